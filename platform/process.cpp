// posix_spawn-based children with SIGCHLD handled around the wait.
#include "process.h"

#include "ospath.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// SIGCHLD at its default while we wait for our own child, restored after.
class ChildSignalDefault {
  public:
    ChildSignalDefault() {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        // While SIGCHLD is ignored, finished children are reaped by the kernel and waitpid cannot
        // report their status. The caller's setting is saved here and comes back in the
        // destructor.
        sigaction(SIGCHLD, &dfl, &saved_);
    }
    ~ChildSignalDefault() { sigaction(SIGCHLD, &saved_, nullptr); }
    ChildSignalDefault(const ChildSignalDefault&) = delete;
    ChildSignalDefault& operator=(const ChildSignalDefault&) = delete;

  private:
    struct sigaction saved_ {};
};

// SIGINT and SIGQUIT ignored while the shell runs a command, restored after,
// as system() does: a Ctrl-C at the console ends the command, not the
// caller. The child gets the defaults back (SpawnAttr).
class ShellSignalsIgnored {
  public:
    ShellSignalsIgnored() {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGINT, &ign, &savedInt_);
        sigaction(SIGQUIT, &ign, &savedQuit_);
    }
    ~ShellSignalsIgnored() {
        sigaction(SIGINT, &savedInt_, nullptr);
        sigaction(SIGQUIT, &savedQuit_, nullptr);
    }
    ShellSignalsIgnored(const ShellSignalsIgnored&) = delete;
    ShellSignalsIgnored& operator=(const ShellSignalsIgnored&) = delete;

  private:
    struct sigaction savedInt_ {};
    struct sigaction savedQuit_ {};
};

class SpawnAttr {
  public:
    SpawnAttr() {
        posix_spawnattr_init(&attr_);
        sigset_t all;
        sigfillset(&all);
        // Every signal is reset to its default in the child, so the SIGINT and SIGQUIT ignored
        // here are not ignored in the shell.
        posix_spawnattr_setsigdefault(&attr_, &all);
        sigset_t none;
        sigemptyset(&none);
        // The child starts with no signals blocked, whatever the caller's mask is.
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttr() { posix_spawnattr_destroy(&attr_); }
    SpawnAttr(const SpawnAttr&) = delete;
    SpawnAttr& operator=(const SpawnAttr&) = delete;
    const posix_spawnattr_t* get() const { return &attr_; }

  private:
    posix_spawnattr_t attr_;
};

pid_t Spawn(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers stay valid while args lives, which covers the posix_spawn call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    SpawnAttr attr;
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), nullptr, attr.get(), argv.data(), environ);
    // posix_spawn answers an error number instead of setting errno. It is negated so callers can
    // tell it from a pid: ENOENT gives -2.
    if (rc != 0) return -rc;
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A wait cut short by a signal is retried. Any other failure answers -1.
        if (errno != EINTR) return -1;
    }
    return status;
}

} // namespace

int RunShellCommand(const std::string& command) {
    return RunShellCommandWhile(command, nullptr);
}

int RunShellCommandWhile(const std::string& command, const std::function<void()>& meanwhile) {
    // Both guards are set before the spawn and undone in reverse order after the wait, so the
    // child cannot finish before SIGCHLD is back at its default.
    ChildSignalDefault keep;
    ShellSignalsIgnored protect;
    pid_t pid = Spawn("/bin/sh", {"sh", "-c", OsCommand(command)});
    if (pid < 0) {
        // meanwhile runs even when no shell started.
        if (meanwhile) meanwhile();
        return -1;
    }
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            // The shell is waited for before the exception goes on, so the guards restore the
            // signals only after the child is reaped.
            Wait(pid);
            throw;
        }
    }
    return Wait(pid);
}

pid_t RunProgram(const std::string& path, const std::vector<std::string>& argv, int* status) {
    ChildSignalDefault keep;
    pid_t pid = Spawn(OsPath(path), argv);
    // The negated error number is passed on, and *status is left as it was.
    if (pid < 0) return pid;
    int st = Wait(pid);
    if (status) *status = st;
    return pid;
}

std::string ShellQuote(const std::string& word) {
    // An empty word is not plain, so it becomes '' and the shell still sees one empty argument.
    bool plain = !word.empty();
    for (char c : word) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./:@%+=,-", c))) {
            plain = false;
            break;
        }
    }
    if (plain) return word;
    std::string out = "'";
    for (char c : word) {
        // A quote closes the quoting, adds an escaped quote and reopens: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += "'";
    return out;
}

std::string ShellEscapeInDoubleQuotes(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Only these four characters are special inside double quotes: a$b becomes a\$b.
        if (c == '\\' || c == '"' || c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

bool ProcessGone(pid_t pid) {
    if (pid <= 0) return false;
    // Signal 0 only tests whether the process exists. EPERM (another user's process) answers
    // false, so that process counts as running.
    if (kill(pid, 0) != 0) return errno == ESRCH;
    // The state follows the name in brackets, which may itself hold blanks.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // A stat file that cannot be read counts as running.
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    // The last ')' is used because the name may hold ')'. "12 (a b) Z 1" matches " Z " and counts
    // as gone.
    return close != std::string::npos && line.compare(close + 1, 3, " Z ") == 0;
}
