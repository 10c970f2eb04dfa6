#pragma once

#include <string_view>

namespace platform {

// English name of an ISO 3166-1 alpha-2 region code ("US" -> "United States"); empty when
// the code is unknown. Codes are upper case.
std::string_view RegionEnglishName(std::string_view code);

}  // namespace platform
