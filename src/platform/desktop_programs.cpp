/*
 * Finds and runs helper programs with fork and execve. Exec resolves the program and builds its
 * argument array before the fork; RunForOutput then collects the output through a pipe under a
 * deadline, while StartDetached lets the program go through a second fork. PicturesFolder and
 * ComposeMail are built on these two.
 */
#include "platform/desktop_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "core/log.h"
#include "platform/data_folder.h"

// execve takes the environment as an argument, and POSIX leaves this declaration to the program.
extern char** environ;

namespace platform {

namespace fs = std::filesystem;

namespace {

// stat follows symbolic links, so a link to a program counts. A folder also carries execute bits,
// hence the test for a regular file.
bool Executable(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// Everything the child needs, made before fork: after it only async-signal-safe calls.
struct Exec {
    // The file to execute; args[0] keeps the name as the caller gave it.
    std::string path;
    std::vector<std::string> args;
    // Points into the strings of args and ends with a null pointer, as execve requires. Changing
    // args or copying the struct would leave these pointers aimed at the wrong strings.
    std::vector<char*> argv;

    // Call it once per object, since argv is appended to and not cleared first.
    bool Prepare(const std::vector<std::string>& a) {
        if (a.empty())
            return false;
        path = FindProgram(a[0]).string();
        if (path.empty())
            return false;
        args = a;
        for (std::string& s : args)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        return true;
    }
};

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

}  // namespace

fs::path FindProgram(const std::string& program) {
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos)
        return Executable(program) ? fs::path(program) : fs::path();
    // The fixed list applies only when PATH is unset; a PATH that is set but empty finds nothing.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // A shell reads an empty PATH element as the current folder; here it is skipped.
        if (dir.empty())
            continue;
        fs::path candidate = fs::path(dir) / program;
        if (Executable(candidate))
            return candidate;
    }
    return {};
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout) {
    Exec exec;
    if (!exec.Prepare(argv))
        return std::nullopt;
    int out[2];
    // Close-on-exec keeps both pipe ends out of the started program. The copy that dup2 makes as
    // standard output does not inherit the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, STDIN_FILENO);
            ::dup2(devnull, STDERR_FILENO);
        }
        ::execve(exec.path.c_str(), exec.argv.data(), environ);
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has just closed its write end. While it held one, read would not report end of
    // file after the child finished.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool timedOut = false;
    while (true) {
        // The remaining time is worked out anew each round, so steady output cannot stretch the
        // limit: with 2000 ms allowed and 1500 gone, the next poll waits 500 at most.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        // A signal only interrupts the wait; the loop goes round with the time that is left.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        // Reading goes on even when the text is full, because a child blocked on a full pipe would
        // not finish. The size is tested before appending, so the text can pass 64 KiB by up to
        // 511 bytes.
        char buf[512];
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        // Plenty for a folder name; more is not what we asked for.
        if (text.size() < 64 * 1024)
            text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    // Collects the child after a kill as well, otherwise it would remain as a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

bool StartDetached(const std::vector<std::string>& argv) {
    Exec exec;
    if (!exec.Prepare(argv))
        return false;
    // Twice forked, so the program belongs to init and never lingers as our zombie.
    pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::setsid();
        // The child now leads a session of its own, and the grandchild inherits it without being
        // its leader.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, STDIN_FILENO);
                ::dup2(devnull, STDOUT_FILENO);
            }
            ::execve(exec.path.c_str(), exec.argv.data(), environ);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    // This wait is short: the middle child exits right after its fork, with 0 when that fork
    // succeeded.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path PicturesFolder() {
    std::optional<std::string> named =
        RunForOutput({"xdg-user-dir", "PICTURES"}, std::chrono::seconds(2));
    if (named) {
        // The program ends its answer with a newline, which would otherwise become part of the
        // folder name.
        fs::path folder = Trimmed(*named);
        const char* home = std::getenv("HOME");
        // Without a pictures folder of its own the desktop answers with the home folder.
        bool isHome = home && fs::path(home).lexically_normal() == folder.lexically_normal();
        // An empty answer makes an empty path, which is not absolute, and so ends at the data
        // folder too.
        if (folder.is_absolute() && !isHome) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (!ec)
                return folder;
            core::Log::Warning("Cannot use the pictures folder {0}: {1}", folder.string(),
                               ec.message());
        }
    }
    return DataFolder();
}

// True tells that the program was launched, not that a mail was written or sent.
bool ComposeMail(const std::string& subject, const std::string& body, const fs::path& attachment) {
    std::vector<std::string> argv{"xdg-email", "--utf8", "--subject", subject, "--body", body};
    if (!attachment.empty()) {
        argv.push_back("--attach");
        argv.push_back(attachment.string());
    }
    return StartDetached(argv);
}

}  // namespace platform
