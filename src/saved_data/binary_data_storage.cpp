#include "saved_data/binary_data_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string_view>

#include "core/log.h"
#include "platform/file_io.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/nrbf_writer.h"
#include "saved_data/set_aside.h"

namespace Packs {
namespace {

// The file's bytes, creating it empty (never truncating it) when it does not exist yet.
std::optional<std::string> ReadOrCreate(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

}  // namespace

std::optional<DataDict> BinaryDataStorage::GetDataFromFile(const std::filesystem::path& filePath) {
    if (std::optional<std::string> bytes = ReadOrCreate(filePath)) {
        const auto* data = reinterpret_cast<const std::byte*>(bytes->data());
        std::string error;
        if (std::optional<DataDict> dict = ReadNrbf(std::span(data, bytes->size()), error)) {
            core::Log::Info("Loaded Data:{0}", filePath.string());
            return dict;
        }
        // An empty file is a first start; anything else is a save the next write would lose.
        if (!bytes->empty()) {
            const std::filesystem::path aside = SetAside(filePath);
            if (aside.empty())
                core::Log::Error("Binary Data Unreadable:{0} ({1}); could not move it aside",
                                 filePath.string(), error);
            else
                core::Log::Error("Binary Data Unreadable:{0} ({1}); kept as {2}", filePath.string(),
                                 error, aside.string());
        }
    }
    core::Log::Info("Loaded Default Data!");
    return DataDict{};
}

bool BinaryDataStorage::WriteAllDataToFile(const std::filesystem::path& filePath,
                                           const DataDict& currentData, std::string& error) {
    const std::vector<std::byte> bytes = WriteNrbf(currentData);
    return platform::AtomicWriteFile(
        filePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        &error);
}

}  // namespace Packs
