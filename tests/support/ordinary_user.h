#pragma once
// File permissions hold for an ordinary user only: root reads and writes whatever it likes.
// Tests of what the game does with a file it may not write run their checks as one.
#include <sys/types.h>
#include <functional>

namespace testing_support {

// The user the checks run as when the tests run as root ("nobody").
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

// Runs `checks` in a child process, as kOrdinaryUser when this process is root and as the
// current user otherwise; true when the child ran them and they returned true. Files the
// child must own are chowned to kOrdinaryUser beforehand by the caller (when root).
bool PassesAsOrdinaryUser(const std::function<bool()>& checks);

}  // namespace testing_support
