#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
        errno = EIO;
        return true;
    }
    return false;
}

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
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // Hidden and in the same folder: rename is only atomic within one file system.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();

    if (InjectedFailure(AtomicWriteStep::CreateTemp)) {
        SetError(error, StepError(AtomicWriteStep::CreateTemp, path, errno));
        return false;
    }
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, StepError(AtomicWriteStep::CreateTemp, path, errno));
        return false;
    }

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
    if (!synced) {
        SetError(error, StepError(AtomicWriteStep::SyncFolder, path, errno));
        return false;
    }
    return true;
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
