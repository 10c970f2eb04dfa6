#pragma once
// The faces every text of the window is drawn in (Debian's fonts-dejavu-core): they cover
// Latin with Vietnamese, Greek and Cyrillic.
namespace backend {

inline constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace backend
