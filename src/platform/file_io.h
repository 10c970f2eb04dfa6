#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The steps of an atomic replace, in the order they run.
enum class AtomicWriteStep { CreateTemp, Write, SyncFile, Close, Rename, SyncFolder };

// Replaces `path` with `bytes` so that a reader (or the next start after a crash) sees either
// the old content or the new, never a mix: temp file in the same folder, write all, fsync,
// rename over the target, fsync the folder. On failure returns false, fills `error` when
// given, and removes the temp file. A failure at SyncFolder happens after the rename, so the
// target already holds the new bytes; it is still reported because durability is unknown.
// A target that exists but cannot be opened for writing (read-only, another user's) is left
// alone: a rename would replace it in spite of its permissions.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr);

// Whole file as bytes; nullopt when it cannot be opened or read, with `error` filled when given.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         std::string* error = nullptr);

// Whether AtomicWriteFile could replace `path` now: the file, when it exists, opens for
// writing and its folder takes new files. False with the reason in `error` when given.
bool CanReplace(const std::filesystem::path& path, std::string* error = nullptr);

// Removes the temp files AtomicWriteFile leaves beside `path` when the process dies before
// its rename; returns the paths removed. Two processes saving the same file at once are not
// supported: the other one's unfinished temp file would go too.
std::vector<std::filesystem::path> RemoveStaleTempFiles(const std::filesystem::path& path);

// A file that cannot be read is moved aside, never overwritten: the player's data stays on
// disk for a support engineer to recover, and the game starts afresh. Renames `path` to the
// first free "<path>.corrupt-<n>"; the new path, or empty when it could not be moved.
std::filesystem::path SetAside(const std::filesystem::path& path);
// The same name, but a copy: for a file that reads in the main and stays in use.
std::filesystem::path CopyAside(const std::filesystem::path& path);

// Test seam: called before each step of AtomicWriteFile; returning true makes that step fail
// as if the system call had. A failed Write leaves half the bytes in the temp file first, to
// show a torn temp file never becomes the target. Returns the previous hook; empty clears it.
using AtomicWriteFailureHook = std::function<bool(AtomicWriteStep)>;
AtomicWriteFailureHook SetAtomicWriteFailureHook(AtomicWriteFailureHook hook);

std::string_view AtomicWriteStepName(AtomicWriteStep step);

}  // namespace platform
