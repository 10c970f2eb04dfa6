#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "saved_data/data_dict.h"

namespace Packs {

// The DataDict graph as a .NET general object-graph serialiser lays it out with default
// settings: same records, same order, same object ids. Shared records and lists are written
// once and referenced after that.
std::vector<std::byte> WriteNrbf(const DataDict& dict);
// The same bytes in place of `out`'s content; its capacity stays, so a save made again and
// again allocates nothing once the buffer has grown to the file's size.
void WriteNrbf(const DataDict& dict, std::string& out);

}  // namespace Packs
