#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "saved_data/data_dict.h"

namespace Packs {

// Reads the DataDict graph of a binary storage file. Reading stops at the message end; anything
// after it is ignored. A damaged, truncated or foreign file gives nullopt and, in `error`, one
// line saying what was wrong.
std::optional<DataDict> ReadNrbf(std::span<const std::byte> bytes, std::string& error);
std::optional<DataDict> ReadNrbf(std::span<const std::byte> bytes);

}  // namespace Packs
