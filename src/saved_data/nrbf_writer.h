#pragma once

#include <cstddef>
#include <vector>

#include "saved_data/data_dict.h"

namespace Packs {

// The DataDict graph as a .NET general object-graph serialiser lays it out with default
// settings: same records, same order, same object ids. Shared records and lists are written
// once and referenced after that.
std::vector<std::byte> WriteNrbf(const DataDict& dict);

}  // namespace Packs
