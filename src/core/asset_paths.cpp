#include "core/asset_paths.h"

#include <cstdlib>

namespace core {

AssetPaths AssetPaths::Default() {
    if (const char* dir = std::getenv("TILETRIO_ASSETS"); dir && *dir)
        return {dir};
    return {std::string(TT_SOURCE_DIR) + "/assets"};
}

}  // namespace core
