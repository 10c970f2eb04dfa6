/*
 * Moves a file to a numbered sibling name, trying the suffixes upward from 1.
 */
#include "saved_data/set_aside.h"

#include <string>
#include <system_error>

namespace Packs {

std::filesystem::path SetAside(const std::filesystem::path& path) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        // With 1 and 2 taken the file gets 3; a name that cannot be checked is skipped too.
        if (std::filesystem::exists(aside, ec) || ec)
            continue;
        std::filesystem::rename(path, aside, ec);
        return ec ? std::filesystem::path{} : aside;
    }
    return {};
}

}  // namespace Packs
