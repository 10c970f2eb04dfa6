#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "saved_data/data_dict.h"

namespace Packs {

// The JSON storage file: one object whose members are the keys in enumeration order, each
// {"kind": K, "value": V} (plus "type" for enumerations, records and lists), with every nested
// value tagged the same way, so that every kind comes back exactly: floats to the bit, integer
// vs float, enumeration and record type names, date-time kinds.
//
// The text, UTF-8 with a byte-order mark.
std::string EncodeJsonStorage(const DataDict& dict);
// The same text in place of `out`'s content, keeping its capacity.
void EncodeJsonStorage(const DataDict& dict, std::string& out);

// Reads text with or without a byte-order mark. Bad text gives nullopt and a one-line `error`;
// nothing throws.
std::optional<DataDict> DecodeJsonStorage(std::string_view text, std::string& error);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace Packs
