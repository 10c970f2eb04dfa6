/*
 * Loads a storage from its JSON file and encodes one back to text, both through the codec. Loading
 * yields a dictionary whatever state the file is in: one that fails to read or parse is moved
 * aside and an empty dictionary takes its place.
 */
#include "saved_data/json_data_storage.h"

#include <system_error>

#include "core/log.h"
#include "platform/file_io.h"
#include "saved_data/json_codec.h"

namespace Packs {

std::optional<DataDict> JsonDataStorage::GetDataFromFile(const std::filesystem::path& filePath) {
    std::error_code ec;
    if (!std::filesystem::exists(filePath, ec)) {
        core::Log::Info("Json Loaded Default Data!");
        return DataDict{};
    }
    // Passed to both the read and the parse, so the log lines below can give the reason of
    // whichever step failed.
    std::string error;
    if (std::optional<std::string> text = platform::ReadFileBytes(filePath, &error)) {
        if (std::optional<DataDict> dict = DecodeJsonStorage(*text, error)) {
            core::Log::Info("Json Loaded Data:{0}", filePath.string());
            return dict;
        }
    }
    const std::filesystem::path aside = platform::SetAside(filePath);
    if (aside.empty()) {
        core::Log::Error("Json Data Unreadable:{0} ({1}); could not move it aside, starting empty",
                         filePath.string(), error);
    } else {
        core::Log::Error("Json Data Unreadable:{0} ({1}); kept as {2}, starting empty",
                         filePath.string(), error, aside.string());
    }
    return DataDict{};
}

void JsonDataStorage::EncodeData(const DataDict& currentData, std::string& out) {
    EncodeJsonStorage(currentData, out);
}

}  // namespace Packs
