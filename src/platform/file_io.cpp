/*
 * Replaces files atomically through a temp file, reads them whole, and moves or copies them to a
 * numbered name beside the original. AtomicWriteFile and CanReplace both ask TargetWriteError
 * first, and RemoveStaleTempFiles recognises leftovers by the name pattern AtomicWriteFile gives
 * its temp files. SetAside and CopyAside share the name search in MoveAside and differ in the move
 * they pass in. Failures travel through errno, which must be read before a cleanup call can
 * overwrite it. The failure hook is the only shared state.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace platform {
namespace {

AtomicWriteFailureHook& FailureHook() {
    static AtomicWriteFailureHook hook;
    return hook;
}

bool InjectedFailure(AtomicWriteStep step) {
    const auto& hook = FailureHook();
    if (hook && hook(step)) {
        // Callers build their message from errno, so an injected failure must leave one there as a
        // real system call would.
        errno = EIO;
        return true;
    }
    return false;
}

// write may take fewer bytes than asked, so the rest is offered again: of 10 bytes with 6 taken,
// the next call gets the last 4. An interrupted call is repeated, and a size of 0 succeeds without
// any call.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

std::string StepError(AtomicWriteStep step, const std::filesystem::path& path, int err) {
    return fmt::format("{} failed for {}: {}", AtomicWriteStepName(step), path.string(),
                       std::strerror(err));
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "save.json" has no parent path; "." gives open and the directory listing
    // a folder they can use.
    return folder.empty() ? "." : folder;
}

// mkstemp's template: hidden, beside the target, six characters filled in.
std::string TempPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".";
}
constexpr std::size_t kTempSuffixLength = 6;

// Empty when the file is missing or opens for writing, else why not. Opening without O_TRUNC
// changes nothing; O_NONBLOCK keeps a FIFO from blocking the call.
std::string TargetWriteError(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // ENOENT also covers a missing folder; mkstemp or faccessat then reports that one.
    if (errno == ENOENT) {
        return {};
    }
    return fmt::format("Cannot write {}: {}", path.string(), std::strerror(errno));
}

// Tries the numbers from 1 to 999 until a name is free, then calls move once; a failed move gives
// an empty path rather than another try. With .corrupt-1 taken, the file goes to .corrupt-2.
template <class Move>
std::filesystem::path MoveAside(const std::filesystem::path& path, Move move) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        // A name whose state cannot be determined counts as taken and is skipped.
        if (std::filesystem::exists(aside, ec) || ec) {
            continue;
        }
        return move(path, aside) ? aside : std::filesystem::path{};
    }
    return {};
}

}  // namespace

std::string_view AtomicWriteStepName(AtomicWriteStep step) {
    switch (step) {
        case AtomicWriteStep::CreateTemp:
            return "CreateTemp";
        case AtomicWriteStep::Write:
            return "Write";
        case AtomicWriteStep::SyncFile:
            return "SyncFile";
        case AtomicWriteStep::Close:
            return "Close";
        case AtomicWriteStep::Rename:
            return "Rename";
        case AtomicWriteStep::SyncFolder:
            return "SyncFolder";
    }
    return "Unknown";
}

AtomicWriteFailureHook SetAtomicWriteFailureHook(AtomicWriteFailureHook hook) {
    return std::exchange(FailureHook(), std::move(hook));
}

bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error) {
    const std::filesystem::path folder = FolderOf(path);
    if (std::string refused = TargetWriteError(path); !refused.empty()) {
        SetError(error, std::move(refused));
        return false;
    }
    // Hidden and in the same folder: rename is only atomic within one file system.
    std::string temp = (folder / (TempPrefix(path) + std::string(kTempSuffixLength, 'X'))).string();

    if (InjectedFailure(AtomicWriteStep::CreateTemp)) {
        SetError(error, StepError(AtomicWriteStep::CreateTemp, path, errno));
        return false;
    }
    // mkstemp writes the chosen characters into temp itself, so the unlink and rename below use
    // the real name.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, StepError(AtomicWriteStep::CreateTemp, path, errno));
        return false;
    }

    // errno is read first because close and unlink may change it. The lambda sees fd by reference,
    // so it closes the file only while fd is not yet -1.
    auto fail = [&](AtomicWriteStep step) {
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        SetError(error, StepError(step, path, err));
        return false;
    };

    if (InjectedFailure(AtomicWriteStep::Write)) {
        // The half write may set errno, so the injected code is put back before fail reads it.
        // With 10 bytes, 5 are written to the temp file.
        const int err = errno;
        WriteAll(fd, bytes.data(), bytes.size() / 2);
        errno = err;
        return fail(AtomicWriteStep::Write);
    }
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        return fail(AtomicWriteStep::Write);
    }
    if (InjectedFailure(AtomicWriteStep::SyncFile) || ::fsync(fd) != 0) {
        return fail(AtomicWriteStep::SyncFile);
    }
    if (InjectedFailure(AtomicWriteStep::Close)) {
        return fail(AtomicWriteStep::Close);
    }
    const int closed = ::close(fd);
    // Cleared even when close fails: the number may already belong to a file another thread
    // opened, and fail must not close that one.
    fd = -1;
    if (closed != 0) {
        return fail(AtomicWriteStep::Close);
    }
    if (InjectedFailure(AtomicWriteStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0) {
        return fail(AtomicWriteStep::Rename);
    }

    // The rename is only durable once the folder entry is on disk.
    bool synced = false;
    if (!InjectedFailure(AtomicWriteStep::SyncFolder)) {
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            synced = ::fsync(dirFd) == 0;
            const int err = errno;
            ::close(dirFd);
            errno = err;
        }
    }
    // fail is not used here: after the rename the temp name is gone and there is nothing to
    // unlink.
    if (!synced) {
        SetError(error, StepError(AtomicWriteStep::SyncFolder, path, errno));
        return false;
    }
    return true;
}

bool CanReplace(const std::filesystem::path& path, std::string* error) {
    if (std::string refused = TargetWriteError(path); !refused.empty()) {
        SetError(error, std::move(refused));
        return false;
    }
    const std::filesystem::path folder = FolderOf(path);
    // Creating a file needs both write and search permission on the folder. AT_EACCESS tests the
    // effective user, the one open and rename are judged by.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        SetError(error, fmt::format("Cannot create files in {}: {}", folder.string(),
                                    std::strerror(errno)));
        return false;
    }
    return true;
}

std::vector<std::filesystem::path> RemoveStaleTempFiles(const std::filesystem::path& path) {
    const std::string prefix = TempPrefix(path);
    auto isTempName = [&](const std::string& name) {
        // The exact length keeps other files' temps apart: for "save" the prefix is ".save." and a
        // match has 12 characters, so ".save.json.Ab12Cd" with 17 is left alone.
        if (name.size() != prefix.size() + kTempSuffixLength || !name.starts_with(prefix)) {
            return false;
        }
        for (char c : std::string_view(name).substr(prefix.size())) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                return false;
            }
        }
        return true;
    };
    std::vector<std::filesystem::path> removed;
    std::error_code ec;
    // A folder that cannot be opened gives an empty range, so the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
        if (entry.is_regular_file(ec) && isTempName(entry.path().filename().string()) &&
            std::filesystem::remove(entry.path(), ec)) {
            removed.push_back(entry.path());
        }
    }
    return removed;
}

std::filesystem::path SetAside(const std::filesystem::path& path) {
    return MoveAside(path, [](const auto& from, const auto& to) {
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        return !ec;
    });
}

std::filesystem::path CopyAside(const std::filesystem::path& path) {
    return MoveAside(path, [](const auto& from, const auto& to) {
        std::error_code ec;
        // Without an overwrite option copy_file fails when the target exists, so a file that
        // appeared there since the check survives.
        return std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec);
    });
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, fmt::format("Cannot open {}: {}", path.string(), std::strerror(errno)));
        return std::nullopt;
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetError(error, fmt::format("Cannot read {}: {}", path.string(), std::strerror(errno)));
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

}  // namespace platform
