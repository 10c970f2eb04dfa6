#include "saved_data/json_data_storage.h"

#include <system_error>

#include "engine/log.h"
#include "platform/file_io.h"
#include "saved_data/json_codec.h"

namespace Packs {
namespace {

// Renames a file that cannot be loaded to the first free "<file>.corrupt-<n>"; the path it
// went to, or empty when it could not be moved.
std::filesystem::path SetAside(const std::filesystem::path& path) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec) || ec)
            continue;
        std::filesystem::rename(path, aside, ec);
        return ec ? std::filesystem::path{} : aside;
    }
    return {};
}

}  // namespace

std::optional<DataDict> JsonDataStorage::GetDataFromFile(const std::filesystem::path& filePath) {
    std::error_code ec;
    if (!std::filesystem::exists(filePath, ec)) {
        engine::Log::Info("Json Loaded Default Data!");
        return DataDict{};
    }
    std::string error;
    if (std::optional<std::string> text = platform::ReadFileBytes(filePath, &error)) {
        if (std::optional<DataDict> dict = DecodeJsonStorage(*text, error)) {
            engine::Log::Info("Json Loaded Data:{0}", filePath.string());
            return dict;
        }
    }
    const std::filesystem::path aside = SetAside(filePath);
    if (aside.empty()) {
        engine::Log::Error(
            "Json Data Unreadable:{0} ({1}); could not move it aside, starting empty",
            filePath.string(), error);
    } else {
        engine::Log::Error("Json Data Unreadable:{0} ({1}); kept as {2}, starting empty",
                           filePath.string(), error, aside.string());
    }
    return DataDict{};
}

bool JsonDataStorage::WriteAllDataToFile(const std::filesystem::path& filePath,
                                         const DataDict& currentData, std::string& error) {
    return platform::AtomicWriteFile(filePath, EncodeJsonStorage(currentData), &error);
}

}  // namespace Packs
