/*
 * Locates and loads the fixtures that the storage tests share. A bare file name is resolved under
 * the source tree and the whole file comes back as raw bytes, while the name list lets a test loop
 * over the binary fixtures.
 */
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Packs::testing {

// The repository's own copy of the binary fixtures (also in ../shared/fixtures/nrbf).
inline std::string FixturePath(const std::string& name) {
    return std::string(TT_SOURCE_DIR) + "/tests/saved_data/fixtures/" + name;
}

inline std::vector<std::byte> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields no characters, so the caller gets an empty vector rather
    // than an error.
    const std::string content{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    const auto* data = reinterpret_cast<const std::byte*>(content.data());
    return {data, data + content.size()};
}

inline std::vector<std::byte> ReadFixture(const std::string& name) {
    return ReadBytes(FixturePath(name));
}

inline const std::vector<std::string>& BinaryFixtureNames() {
    static const std::vector<std::string> names = {"empty.bin", "scalars.bin", "enum_color.bin",
                                                   "sessions.bin", "long_then_short.bin"};
    return names;
}

}  // namespace Packs::testing
