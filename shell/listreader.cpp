// Scratch listings read as whole lines, and the list loaders' name rules.
#include "listreader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// What one read of a listing takes at a time.
constexpr size_t kReadChunk = 64 * 1024;

} // namespace

// Reads the file in chunks of kReadChunk bytes, and the line text carries over between chunks, so
// a line split by a chunk boundary still reaches take whole.
void ForEachListLine(FILE* f, const std::function<void(std::string& name)>& take) {
    if (!f) return;
    std::string line;
    auto end = [&] {
        // Only one carriage return is taken off: "a\r\r" reaches take as "a\r".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && std::memchr(line.data(), '\0', line.size()) == nullptr) take(line);
        // Clearing after take gives a defined empty line even when take moved the text away.
        line.clear();
    };
    std::vector<char> buf(kReadChunk);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
        const char* p = buf.data();
        const char* const stop = p + n;
        while (p < stop) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', stop - p));
            if (!nl) {
                // The rest of the chunk has no line feed: it waits in line for the next read.
                line.append(p, static_cast<size_t>(stop - p));
                break;
            }
            line.append(p, static_cast<size_t>(nl - p));
            end();
            p = nl + 1;
        }
    }
    // A last line without its line end is a whole line too.
    if (!line.empty()) end();
}

std::vector<std::string> ReadListLines(FILE* f) {
    std::vector<std::string> lines;
    // Moving out is allowed because end() clears the line right after take.
    ForEachListLine(f, [&lines](std::string& name) { lines.push_back(std::move(name)); });
    return lines;
}

bool HiddenInDirList(const std::string& name) {
    // Each "." followed by one of E, L, R, T: one scan for all four.
    for (size_t dot = name.find('.'); dot != std::string::npos && dot + 1 < name.size();
         dot = name.find('.', dot + 1)) {
        const char next = name[dot + 1];
        if (next == 'E' || next == 'L' || next == 'R' || next == 'T') return true;
    }
    return false;
}

bool HiddenInEditList(const std::string& name) {
    for (const char* word : {"stat", "buffer", "feature", "formraw"})
        if (name.find(word) != std::string::npos) return true;
    const size_t n = name.size();
    // For "x.E1", n is 4: name[1] is '.' and name[2] is 'E', so it is hidden. The '\0' test is
    // needed because strchr would find the string's terminator.
    return n >= 3 && name[n - 3] == '.' && name[n - 2] != '\0' && std::strchr("BELRT", name[n - 2]);
}

bool HasText(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    // A leading tab is not skipped and has code 9, so "\tX" gives false.
    const unsigned char c = static_cast<unsigned char>(line[first]);
    return c >= 33 && c <= 127;
}

void RemoveBlanks(std::string& text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' '; }),
               text.end());
}

void StrUpper(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

int StrCaseCmp(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // Equal over the shorter length: the shorter text sorts first, so "ab" against "ABC" gives -1.
    return a.size() < b.size() ? -1 : 1;
}
