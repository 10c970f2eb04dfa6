/*
 * Turns the bytes of a storage file into readable JSON text. DumpStorageFile loads the file,
 * ReadStorage picks a decoder by the format DetectStorageFormat reports, and DumpJson prints the
 * resulting dictionary. A failure travels up as nullopt, and the callers put their own context in
 * front of the error text.
 */
#include "saved_data/storage_dump.h"

#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "saved_data/json_codec.h"
#include "saved_data/json_values.h"
#include "saved_data/nrbf_reader.h"

namespace Packs {

std::optional<StorageFormat> DetectStorageFormat(std::span<const std::byte> bytes) {
    // A binary message opens with its header record, type 0.
    if (!bytes.empty() && bytes[0] == std::byte{0}) {
        return StorageFormat::Binary;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The mark is not among the blanks skipped below, so it has to go first or the '{' behind it
    // would not be the first character found.
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '{') {
        return StorageFormat::Json;
    }
    // Empty or all-blank input ends here too.
    return std::nullopt;
}

std::optional<DataDict> ReadStorage(std::span<const std::byte> bytes, std::string& error) {
    const auto format = DetectStorageFormat(bytes);
    if (!format) {
        error = "not a binary or JSON storage";
        return std::nullopt;
    }
    std::string detail;
    std::optional<DataDict> dict;
    if (*format == StorageFormat::Binary) {
        dict = ReadNrbf(bytes, detail);
    } else {
        // The decoder gets all the bytes, including a byte order mark that detection skipped.
        dict = DecodeJsonStorage(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), detail);
    }
    if (!dict) {
        error = fmt::format("damaged {} storage: {}",
                            *format == StorageFormat::Binary ? "binary" : "JSON", detail);
    }
    return dict;
}

std::string DumpJson(const DataDict& dict) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    auto& members = document.get_ref<nlohmann::ordered_json::object_t&>();
    dict.ForEach([&](const std::string& key, const StoredValue& value) {
        // Appends straight to the vector beneath the ordered object, which avoids the search for
        // an equal key that the object's own emplace makes on each insert. It relies on the
        // dictionary giving each key once.
        members.Container::emplace_back(key, ToJson(value, JsonStyle::Dump));
    });
    // Invalid UTF-8 in a string comes out as the replacement character; the default handler would
    // throw instead.
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::optional<std::string> DumpStorageFile(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = fmt::format("{}: cannot open the file", path.string());
        return std::nullopt;
    }
    const std::string content{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    if (file.bad()) {
        error = fmt::format("{}: cannot read the file", path.string());
        return std::nullopt;
    }
    std::string detail;
    const auto dict = ReadStorage(std::as_bytes(std::span(content)), detail);
    if (!dict) {
        error = fmt::format("{}: {}", path.string(), detail);
        return std::nullopt;
    }
    return DumpJson(*dict);
}

}  // namespace Packs
