// fuzz-deps: tt_saved_data
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "saved_data/json_codec.h"

// Whatever the JSON storage reads must write and read back to the same dictionary: a file the
// game could load, it can save and load again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto dict = Packs::DecodeJsonStorage(text, error);
    if (!dict) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const auto again = Packs::DecodeJsonStorage(Packs::EncodeJsonStorage(*dict), error);
    if (!again || !SameContent(*again, *dict)) {
        __builtin_trap();
    }
    return 0;
}
