#pragma once
// The desktop's own helper programs, run without a shell: arguments go to the program as
// they are, whatever characters they hold.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The full path of `program` found on $PATH (or `program` itself when it holds a '/' and is
// executable); empty when there is none.
std::filesystem::path FindProgram(const std::string& program);

// Runs `argv` (argv[0] looked up on $PATH) and returns what it printed on standard output
// when it exits with status 0 within `timeout`; nullopt otherwise (it is killed on time-out).
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout);

// Starts `argv` on its own, not waiting for it (a mail composer may stay open for long).
// False when the program cannot be found or started.
bool StartDetached(const std::vector<std::string>& argv);

// The player's pictures folder as `xdg-user-dir PICTURES` names it, created when missing;
// the data folder when the desktop names none (or only the home folder).
std::filesystem::path PicturesFolder();

// Opens a new mail in the desktop's mail program through `xdg-email`, with the picture
// attached when one is given. False when there is no `xdg-email` to run.
bool ComposeMail(const std::string& subject, const std::string& body,
                 const std::filesystem::path& attachment);

}  // namespace platform
