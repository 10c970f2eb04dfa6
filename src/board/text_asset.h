#pragma once
// A text file shipped with the game (level table, maps, atlases), read once into memory.
#include <string>

#include "engine/world.h"

namespace GameComponents {

class TextAsset : public engine::Asset {
  public:
    std::string text;
    std::string path;  // where it came from, for messages; empty for texts made in code

    // Reads the file at `path`; a missing file is logged and gives an empty text.
    static TextAsset* Load(engine::World& world, const std::string& path);
    static TextAsset* FromText(engine::World& world, std::string name, std::string text);
};

}  // namespace GameComponents
