// fuzz-deps: tt_saved_data
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "saved_data/json_codec.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/nrbf_writer.h"

// Whatever reads must write and read back to the same dictionary.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    std::string error;
    const auto dict = Packs::ReadNrbf(bytes, error);
    // Refusing the input is fine, but only with a message: a failure that leaves `error` empty
    // counts as a bug and traps.
    if (!dict) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const auto again = Packs::ReadNrbf(Packs::WriteNrbf(*dict), error);
    if (!again || !SameContent(*again, *dict)) {
        __builtin_trap();
    }
    // The JSON trip asks less than the NRBF one above: the encoded text must decode, but its
    // content is not compared.
    const auto json = Packs::DecodeJsonStorage(Packs::EncodeJsonStorage(*dict), error);
    if (!json) {
        __builtin_trap();
    }
    return 0;
}
