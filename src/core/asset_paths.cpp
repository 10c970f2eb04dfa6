#include "core/asset_paths.h"

#include <cstdlib>
#include <filesystem>

namespace core {

AssetPaths AssetPaths::Default() {
    if (const char* dir = std::getenv("TILETRIO_ASSETS"); dir && *dir)
        return {dir};
    // An installed game keeps its content beside its programs: PREFIX/bin, PREFIX/share.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed =
            self.parent_path().parent_path() / "share/tiletrio/assets";
        if (std::filesystem::is_directory(installed, ec))
            return {installed.string()};
    }
    return {std::string(TT_SOURCE_DIR) + "/assets"};
}

}  // namespace core
