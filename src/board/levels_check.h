#pragma once
// Content check of the level table and the map files, run before shipping new levels. Every
// problem is one line naming the file and the row, layer or tile; a summary table follows.
#include <ostream>
#include <string>

namespace GameComponents {

// Returns 0 when everything is sound, 1 otherwise. `iconCount` is the number of pictures of the
// icon set (a difficulty above it is reported); a negative count skips that check.
int RunLevelsCheck(const std::string& levelsFile, const std::string& mapsDir, std::ostream& out,
                   int iconCount = -1);

// The number of pictures of an icon atlas file; -1 when it cannot be read.
int IconCountOfAtlasFile(const std::string& atlasFile);

}  // namespace GameComponents
