#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The steps of an atomic replace, in the order they run.
enum class AtomicWriteStep { CreateTemp, Write, SyncFile, Close, Rename, SyncFolder };

// Replaces `path` with `bytes` so that a reader (or the next start after a crash) sees either
// the old content or the new, never a mix: temp file in the same folder, write all, fsync,
// rename over the target, fsync the folder. On failure returns false, fills `error` when
// given, and removes the temp file. A failure at SyncFolder happens after the rename, so the
// target already holds the new bytes; it is still reported because durability is unknown.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr);

// Whole file as bytes; nullopt when it cannot be opened or read, with `error` filled when given.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         std::string* error = nullptr);

// Test seam: called before each step of AtomicWriteFile; returning true makes that step fail
// as if the system call had. A failed Write leaves half the bytes in the temp file first, to
// show a torn temp file never becomes the target. Returns the previous hook; empty clears it.
using AtomicWriteFailureHook = std::function<bool(AtomicWriteStep)>;
AtomicWriteFailureHook SetAtomicWriteFailureHook(AtomicWriteFailureHook hook);

std::string_view AtomicWriteStepName(AtomicWriteStep step);

}  // namespace platform
