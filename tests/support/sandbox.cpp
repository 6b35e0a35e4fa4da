// Sandbox fixtures.
#include "sandbox.h"

#include "proc.h"
#include "process.h"
#include "queues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QEL_MSGSIM_PATH
#define QEL_MSGSIM_PATH "qel-msgsim"
#endif
#ifndef QEL_SOURCE_DIR
#define QEL_SOURCE_DIR "."
#endif

// Records whether the variable was set and its old value before changing it, so the destructor can
// put back exactly that; a null value unsets the variable for the object's lifetime.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (old) old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// A variable that was unset before is unset again rather than left set to an empty string.
ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

namespace {
// The consoles a sandbox may hold: the program's, a forked child's, the
// simulators'.
const std::vector<std::string> kConsoles = {"/vok.out", "/child.out", "/sim/msgserver.out",
                                            "/sim/ctlsim.out"};

// A child of this process, as /proc shows it (an ended one keeps its name
// but no command line).
struct Child {
    pid_t pid;
    std::string name;
    bool ended;
    std::string cmdline;
};

// Lists the direct children of this process by scanning /proc. An entry whose stat cannot be read,
// such as a process that ended during the scan, is skipped. A zombie counts as ended and has an
// empty command line.
std::vector<Child> Children() {
    std::vector<Child> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string dir = entry.path().filename().string();
        // Keeps only numeric entries, so names such as "self" are skipped.
        if (dir.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat, cmdline;
        if (!ReadFileBytes(entry.path().string() + "/stat", &stat)) continue;
        // pid (name) state ppid ...
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        // For example, "1234 (qel-msgsim) Z 999 ..." gives state 'Z' and ppid 999; the entry is
        // kept only when 999 is this process.
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2 ||
            ppid != getpid())
            continue;
        // A failed read leaves cmdline empty and the child is still listed.
        ReadFileBytes(entry.path().string() + "/cmdline", &cmdline);
        out.push_back({static_cast<pid_t>(std::stol(dir)), stat.substr(open + 1, close - open - 1),
                       state == 'Z', cmdline});
    }
    return out;
}

// mkdtemp fills in the XXXXXX in place and makes the folder private to the user; a failure throws,
// so no Sandbox exists without its root.
std::string MakeRoot() {
    char tmpl[] = "/tmp/qel-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}
} // namespace

SandboxOptions Sandbox::DefaultOptions() {
    SandboxOptions o;
    o.msgsim = QEL_MSGSIM_PATH;
    // The server ends with the test, however the test ends.
    o.owner = static_cast<int>(getpid());
    return o;
}

SandboxOptions Sandbox::WithSuiteTools() {
    SandboxOptions o = DefaultOptions();
    o.suiteTools = true;
    return o;
}

std::string Sandbox::ToolsOnPath() const {
    const char* path = std::getenv("PATH");
    return SuiteToolsPath(root_) + ":" + (path ? path : "/usr/bin:/bin");
}

// env_ takes root_.c_str(), so this relies on root_ being declared before env_; members are
// initialised in declaration order, not in list order.
Sandbox::Sandbox(SandboxOptions options) : root_(MakeRoot()), env_("QEL_SANDBOX", root_.c_str()) {
    // The program starts the simulated server in the background: orphaned,
    // it becomes a child of this process, which reaps it at the end (below)
    // instead of leaving it to the machine's init.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The server's queue and the folder go with the test, also when the test
    // is killed.
    GuardFolder(root_, kConsoles);
    // Both guards are registered before the layout. If LayOutSandbox throws, the destructor never
    // runs, and the watcher removes the folder and queue when the test process ends.
    GuardKeyFileQueue(Path("/usr/bin/XSRVR"));
    std::string error;
    if (!LayOutSandbox(root_, options, &error)) throw std::runtime_error(error);
}

Sandbox::~Sandbox() {
    // The consoles are printed before the folder that holds them is removed below.
    if (testing::Test::HasFailure()) PrintConsoles();
    // The sandbox's servers that this process took up: each ends without
    // its queue and is reaped once it has, as is any that ended before.
    const std::string keyFile = Path("/usr/bin/XSRVR");
    // Only live servers match, because a zombie's command line is empty; those are reaped further
    // down by name.
    std::vector<pid_t> servers;
    for (const Child& c : Children())
        if (c.cmdline.find(keyFile) != std::string::npos) servers.push_back(c.pid);
    // The exit status is ignored. A queue that is already gone, or a key file that is missing,
    // must not fail the tear-down.
    std::string cmd = std::string("\"") + QEL_MSGSIM_PATH + "\" remove --key-file \"" + keyFile +
                      "\" >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
    }
    // Polls until every listed server is reaped, for at most kBusyMs. waitpid gives the pid once
    // the server is reaped, or -1 when it is no longer a child; both mark the entry done with 0.
    // An empty list succeeds at once.
    WaitUntil(
        [&] {
            for (pid_t& pid : servers)
                if (pid != 0 && waitpid(pid, nullptr, WNOHANG) != 0) pid = 0;
            return std::count(servers.begin(), servers.end(), 0) ==
                   static_cast<long>(servers.size());
        },
        kBusyMs);
    // Reaps simulators that had already ended, and so had no command line to match, without
    // blocking on any.
    for (const Child& c : Children())
        if (c.ended && c.name == "qel-msgsim") waitpid(c.pid, nullptr, WNOHANG);
    // The queue leaves the watcher's list only after the remove command has run. The folder leaves
    // the list only after remove_all, whose errors are ignored.
    ReleaseKeyFileQueue(keyFile);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    ReleaseFolder(root_);
}

// Prints each console that exists, framed by start and end lines. The flush keeps this output
// ahead of later output from other processes.
void Sandbox::PrintConsoles() const {
    for (const std::string& file : kConsoles) {
        if (!Exists(file)) continue;
        std::printf("---- %s of the failed test ----\n%s---- end of %s ----\n", file.c_str(),
                    Read(file).c_str(), file.c_str());
    }
    std::fflush(stdout);
}

// Missing parent folders are made first; a failed write throws and names the full path.
void Sandbox::Write(const std::string& logical, const std::string& bytes) const {
    std::filesystem::path p(Path(logical));
    std::filesystem::create_directories(p.parent_path());
    if (!WriteFileBytes(p.string(), bytes)) throw std::runtime_error("cannot write " + p.string());
}

// A missing or unreadable file gives an empty string.
std::string Sandbox::Read(const std::string& logical) const {
    std::string bytes;
    ReadFileBytes(Path(logical), &bytes);
    return bytes;
}

// lstat does not follow a final symlink, so a dangling link still counts as existing.
bool Sandbox::Exists(const std::string& logical) const {
    struct stat st {};
    return lstat(Path(logical).c_str(), &st) == 0;
}

// Removes files and folders recursively; a path that is already gone is not an error.
void Sandbox::Remove(const std::string& logical) const {
    std::error_code ec;
    std::filesystem::remove_all(Path(logical), ec);
}

void Sandbox::WriteSysgen(const std::map<int, SysgenItem>& items, int records, int extra) const {
    WriteSysgenFile(Path("/u/qel/sys_data/files/sysgen.bin"), items, records, extra);
}

bool Sandbox::LayOutDemo(std::string* error, bool online, char family) const {
    // The tree generator is built beside the message-server simulator.
    const std::string mktree =
        (std::filesystem::path(QEL_MSGSIM_PATH).parent_path() / "qel-mktree").string();
    // Standard error goes to sim/mktree.err inside the sandbox so that a failure can report it.
    // Only 'B' adds a family flag; any other letter adds nothing.
    const std::string cmd = "\"" + mktree + "\" --source \"" + std::string(QEL_SOURCE_DIR) +
                            "/demo\" --msgsim \"" + QEL_MSGSIM_PATH + "\" " +
                            (online ? "--online " : "") + (family == 'B' ? "--family B " : "") +
                            "--owner " + std::to_string(getpid()) + " " + "\"" + root_ +
                            "\" >/dev/null 2>\"" + root_ + "/sim/mktree.err\"";
    if (std::system(cmd.c_str()) == 0) return true;
    *error = "qel-mktree failed: " + Read("/sim/mktree.err");
    return false;
}

void Sandbox::WriteUart(const std::vector<UartEntry>& entries, int records) const {
    Write("/u/qel/sys_data/files/uart.bin", EncodeUartFile(entries, records));
}

UartEntry ServoEntry(const std::string& type, const std::string& path) {
    UartEntry e;
    e.name = "SERVO";
    e.mode = 'S';
    e.cflag = 0x8BD;
    e.path = path;
    e.type = type;
    e.description = "controller";
    return e;
}

void Sandbox::SetServerArgs(const std::string& args) const {
    Write("/sim/msgserver.args", args + "\n");
}

std::vector<std::string> Sandbox::ScriptsLog() const {
    return SplitLines(Read("/sim/scripts.log"));
}
std::vector<std::string> Sandbox::ServerLog() const {
    return SplitLines(Read("/sim/msgserver.jsonl"));
}

SysgenItem IntItem(long long v) {
    SysgenItem i;
    i.kind = SysgenItem::Int;
    i.i = v;
    return i;
}
SysgenItem RealItem(double v) {
    SysgenItem i;
    i.kind = SysgenItem::Real;
    i.r = v;
    return i;
}
SysgenItem StrItem(const std::string& v) {
    SysgenItem i;
    i.kind = SysgenItem::Str;
    i.s = v;
    return i;
}

// A trailing newline adds no empty last line, while empty lines in between are kept: "a\n\nb\n"
// gives {"a", "", "b"}, and "" gives none.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Looks for the first "key": with no space after the colon. def is returned only when the key is
// absent; a value that is not a number gives 0. For example, {"n":42} with key n gives 42.
long JsonInt(const std::string& line, const std::string& key, long def) {
    std::string k = "\"" + key + "\":";
    size_t at = line.find(k);
    if (at == std::string::npos) return def;
    return std::strtol(line.c_str() + at + k.size(), nullptr, 10);
}

// Takes the text up to the next double quote, with no handling of escapes. With no closing quote,
// substr runs to the end of the line. For example, {"op":"send"} gives "send".
std::string JsonStr(const std::string& line, const std::string& key) {
    std::string k = "\"" + key + "\":\"";
    size_t at = line.find(k);
    if (at == std::string::npos) return "";
    size_t end = line.find('"', at + k.size());
    return line.substr(at + k.size(), end - at - k.size());
}
