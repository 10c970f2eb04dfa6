#pragma once

#include <string>
#include <string_view>

namespace Packs {

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD, as a .NET decoder reads it.
std::string SanitizeUtf8(std::string_view bytes);

// Whether the text holds no ill-formed sequence (SanitizeUtf8 would leave it as it is).
bool IsWellFormedUtf8(std::string_view bytes);

}  // namespace Packs
