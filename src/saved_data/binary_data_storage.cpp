#include "saved_data/binary_data_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <span>
#include <string_view>
#include <system_error>

#include "core/log.h"
#include "platform/file_io.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/nrbf_writer.h"

namespace Packs {

std::optional<DataDict> BinaryDataStorage::GetDataFromFile(const std::filesystem::path& filePath) {
    std::error_code ec;
    if (!std::filesystem::exists(filePath, ec)) {
        // A first start: the file is made empty at once, as a sign of where saves will go.
        const int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        core::Log::Info("Loaded Default Data!");
        return DataDict{};
    }
    // Read only: a save that cannot be written is still the player's progress.
    std::string error;
    if (std::optional<std::string> bytes = platform::ReadFileBytes(filePath, &error)) {
        const auto* data = reinterpret_cast<const std::byte*>(bytes->data());
        if (std::optional<DataDict> dict = ReadNrbf(std::span(data, bytes->size()), error)) {
            core::Log::Info("Loaded Data:{0}", filePath.string());
            return dict;
        }
        // An empty file is a first start that saved nothing yet.
        if (bytes->empty()) {
            core::Log::Info("Loaded Default Data!");
            return DataDict{};
        }
    }
    // Anything else is a save the next write would lose.
    const std::filesystem::path aside = platform::SetAside(filePath);
    if (aside.empty())
        core::Log::Error("Binary Data Unreadable:{0} ({1}); could not move it aside",
                         filePath.string(), error);
    else
        core::Log::Error("Binary Data Unreadable:{0} ({1}); kept as {2}", filePath.string(), error,
                         aside.string());
    core::Log::Info("Loaded Default Data!");
    return DataDict{};
}

void BinaryDataStorage::EncodeData(const DataDict& currentData, std::string& out) {
    WriteNrbf(currentData, out);
}

}  // namespace Packs
