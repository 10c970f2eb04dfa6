#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "saved_data/data_dict.h"

namespace Packs {

enum class StorageFormat { Binary, Json };

// The storage format the content is in, judged by its first bytes; nullopt for neither.
std::optional<StorageFormat> DetectStorageFormat(std::span<const std::byte> bytes);

// Reads either format.
std::optional<DataDict> ReadStorage(std::span<const std::byte> bytes, std::string& error);

// The dictionary as one JSON object: its keys in enumeration order, each
// {"kind": K, ["type": T,] "value": V}; record fields and list items are plain JSON values
// (a date-time {"ticks", "kind"}, a duration {"ticks"}). Ends with a newline.
std::string DumpJson(const DataDict& dict);

// `tiletrio save dump FILE`: the dump of a binary or JSON storage file, or nullopt and one line
// of `error` for a file that cannot be read, is damaged, or is not a storage.
std::optional<std::string> DumpStorageFile(const std::filesystem::path& path, std::string& error);

}  // namespace Packs
