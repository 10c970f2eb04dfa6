/*
 * Forks a child that gives up root, runs the checks and answers through its exit status, so the
 * test process keeps its own rights.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {

bool PassesAsOrdinaryUser(const std::function<bool()>& checks) {
    // Text still buffered here would be copied by fork and printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Groups go first: after setuid the process may no longer change them.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGroup) != 0 ||
                                 ::setuid(kOrdinaryUser) != 0)) {
            std::fputs("cannot become an ordinary user\n", stderr);
            ::_exit(2);
        }
        const bool passed = checks();
        std::fflush(nullptr);
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    // A child killed by a signal fails too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
