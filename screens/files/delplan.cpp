// What the delete screen may remove, and its commands.
#include "delplan.h"

#include "paths.h"
#include "process.h"

namespace {

// The path's components less the empty ones and "."; false when the path
// is not absolute or holds ".." or a NUL.
bool Components(const std::string& path, std::vector<std::string>* parts) {
    // Only absolute paths are split, and the scan starts after the leading slash: "/u//qel/./x/"
    // gives u, qel, x, because the empty and "." parts are skipped.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return false;
    size_t start = 1;
    // The "<=" takes the text after the last slash as a part too, so "/u/qel/a" yields "a" and a
    // trailing slash yields an empty part that is dropped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        // Any ".." rejects the whole path, so "/u/qel/x/../../etc" cannot pass as a path below
        // /u/qel/.
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts->push_back(part);
        start = end + 1;
    }
    return true;
}

std::string CollapseSlashes(std::string path) {
    // Each find resumes at the same place after one slash is erased, so a run such as "a///b"
    // shrinks step by step to "a/b".
    for (size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at))
        path.erase(at, 1);
    return path;
}

std::string Translated(const std::string& path) {
    return ShellQuote(ModifyPath(path));
}

} // namespace

bool DeletionAllowed(const std::string& path, DelScope scope) {
    std::vector<std::string> parts;
    if (!Components(path, &parts)) return false;
    // The first two kept components must be "u" and "qel"; "below" then counts the levels past
    // them.
    if (parts.size() < 2 || parts[0] != "u" || parts[1] != "qel") return false;
    const size_t below = parts.size() - 2; // levels below /u/qel/
    switch (scope) {
    case DelScope::kFile:
        // A single file must sit at least one level down and must not be written as a folder:
        // "/u/qel/x/" and "/u/qel/x/." are refused even though both split to u, qel, x.
        return below >= 1 && path.back() != '/' && path.compare(path.size() - 2, 2, "/.") != 0;
    case DelScope::kWalk:
        return below >= 1;
    case DelScope::kFolder:
        // A folder needs two levels, so "/u/qel/part/p1" passes and "/u/qel/part" does not.
        return below >= 2;
    case DelScope::kPart:
        // Only a direct child of /u/qel/part qualifies, such as "/u/qel/part/p1".
        return below == 2 && parts[2] == "part";
    }
    return false;
}

std::string RmCommand(const std::string& path) {
    return "rm " + Translated(path);
}

std::string CompanionCommand(const std::string& path) {
    // The empty string means there is no companion command for paths outside usr_data/sub/ and
    // def_data/sub/.
    if (path.find("usr_data/sub/") == std::string::npos &&
        path.find("def_data/sub/") == std::string::npos)
        return "";
    // The ".[ELRT]" suffix sits after the quoted path, unquoted, so the shell expands it to the
    // existing .E, .L, .R or .T siblings; -f keeps missing ones from failing.
    return "rm -f " + Translated(path) + ".[ELRT]";
}

std::string RemoveDirCommand(const std::string& folder) {
    std::string path = folder;
    // One trailing slash is dropped, but "/" stays as it is.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return "rm -r " + Translated(path);
}

std::string Files4PartCommand(const std::string& part) {
    // The part's list goes to kNeededList, which ReadNeededFiles reads afterwards.
    return "files4part " + ShellQuote(part) + " > " + ShellQuote(kNeededList);
}

NeededList ReadNeededFiles(FILE* f, std::set<std::string>* needed) {
    needed->clear();
    std::string bytes;
    char buf[4096];
    size_t n;
    // Reading stops as soon as more than kNeededListMax bytes are held, so an oversized file is
    // never read whole.
    while (bytes.size() <= kNeededListMax && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    if (bytes.size() > kNeededListMax) return NeededList::kTooLong;
    std::set<std::string> paths;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // A tool that writes CR LF line ends may double the CR.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        // A single non-blank line not starting with "/" rejects the whole list; " /a" with a
        // leading space counts as such a line.
        if (line[0] != '/' || line.find('\0') != std::string::npos) return NeededList::kNotAList;
        // The set folds duplicates after collapsing, so "/a//b" and "/a/b" become one entry.
        paths.insert(CollapseSlashes(line));
    }
    if (paths.empty()) return NeededList::kEmpty;
    // *needed, cleared at entry, is filled only when the whole list parsed.
    needed->swap(paths);
    return NeededList::kListed;
}
