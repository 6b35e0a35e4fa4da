// Bounded line reader and the plot-colour line rule.
#include "linereader.h"

#include "installfile.h"
#include "zalloc.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

void FileCloser::operator()(FILE* f) const {
    zfclose("FileCloser", f);
}

bool ReadPiece(FILE* f, size_t limit, std::string* piece) {
    piece->clear();
    // A limit of 0 is read as 1, so each call takes at least one character. Otherwise the loop
    // would read nothing and the call would look like end of file.
    if (limit == 0) limit = 1;
    while (piece->size() < limit) {
        int c = std::fgetc(f);
        if (c == EOF) break;
        piece->push_back(static_cast<char>(c));
        // The line feed stays in the piece. With limit 198, a 250-character line gives a
        // 198-character piece and then a piece of 52 characters plus the LF.
        if (c == '\n') break;
    }
    return !piece->empty();
}

bool ReadCutLine(FILE* f, size_t keep, std::string* line) {
    line->clear();
    bool any = false, cut = false;
    for (;;) {
        int c = std::fgetc(f);
        if (c == EOF) break;
        // An empty line ("\n") still sets any, so it answers true with empty text. Only end of
        // file before any character answers false.
        any = true;
        if (c == '\n') break;
        // From the first CR on, nothing more is kept, but reading goes on to the LF so the next
        // call starts on the next line: "ab\rcd\n" gives "ab".
        if (c == '\r') cut = true;
        if (!cut && line->size() < keep) line->push_back(static_cast<char>(c));
    }
    return any;
}

bool ReadWholeLine(FILE* f, std::string* line) {
    line->clear();
    bool any = false;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        line->push_back(static_cast<char>(c));
    }
    while (!line->empty() && line->back() == '\r') line->pop_back();
    return any;
}

std::string CutAtLineEnd(const std::string& text) {
    size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

UniqueFile OpenUserOrDefault(const std::string& subdir, const std::string& name,
                             std::string* opened) {
    // The usr_data copy wins. def_data is tried only when that one does not open or is not a plain
    // file.
    for (const char* dir : {"/u/qel/usr_data/", "/u/qel/def_data/"}) {
        const std::string path = dir + subdir + "/" + name;
        // Only a plain file: a FIFO would hold the program in its open, a
        // device feed a reader without end.
        const int fd = OpenPlainFile("OpenUserOrDefault", path, O_RDONLY);
        if (fd < 0) continue;
        UniqueFile f(fdopen(fd, "r"));
        // A failed fdopen leaves the descriptor open, so it is closed here before the next folder
        // is tried.
        if (!f) {
            close(fd);
            continue;
        }
        if (opened) *opened = path;
        return f;
    }
    return nullptr;
}

namespace {

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The next white-space separated word from text[*at], or false.
bool NextWord(const std::string& text, size_t* at, std::string* word) {
    size_t i = *at;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // A NUL ends the text as the end of the string does.
    if (i >= text.size() || text[i] == '\0') return false;
    size_t b = i;
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '\0') ++i;
    *word = text.substr(b, i - b);
    *at = i;
    return true;
}

} // namespace

bool ParsePlotColorLine(const std::string& piece, PlotColorLine* out) {
    if (piece.empty() || piece[0] == '!' || piece[0] == '\n' || piece[0] == '\r') return false;
    // Text after an embedded NUL is dropped, so strtol, which stops at the NUL of c_str, and
    // NextWord see the same text.
    const std::string text = piece.substr(0, piece.find('\0'));
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    // strtol skips leading white space, so " 3 RED red" counts.
    long number = std::strtol(begin, &end, 10);
    // No number at the start, as in "RED red", means the piece is not counted.
    if (end == begin) return false;
    // Numbers beyond int are clamped, not refused: "99999999999" reads as INT_MAX where long is
    // 64-bit.
    if (number > INT_MAX) number = INT_MAX;
    if (number < INT_MIN) number = INT_MIN;
    size_t at = static_cast<size_t>(end - begin);
    PlotColorLine line;
    line.number = static_cast<int>(number);
    // Both name and xcolor are required: "3 RED" alone is not counted.
    if (!NextWord(text, &at, &line.name) || !NextWord(text, &at, &line.xcolor)) return false;
    // Only a missing third word gives "*". Words after the fallback are ignored.
    if (!NextWord(text, &at, &line.fallback)) line.fallback = "*";
    *out = line;
    return true;
}

std::vector<PlotColorLine> ReadPlotColorLines(FILE* f) {
    std::vector<PlotColorLine> lines;
    std::string piece;
    PlotColorLine line;
    // Each piece of a long line is parsed on its own. Pieces that do not count do not use up the
    // cap.
    while (static_cast<int>(lines.size()) < kPlotColorMaxLines &&
           ReadPiece(f, kPlotColorPiece, &piece))
        if (ParsePlotColorLine(piece, &line)) lines.push_back(line);
    return lines;
}
