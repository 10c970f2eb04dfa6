#pragma once

#include <nlohmann/json.hpp>

#include "saved_data/stored_value.h"

namespace Packs {

enum class JsonStyle {
    // Every value, nested ones too, as {"kind", ["type",] "value"}: exact, for storage.
    Tagged,
    // Top-level values tagged, record fields and list items bare: for reading by people.
    Dump,
};

// A stored value as its tagged JSON object {"kind": K, ["type": T,] "value": V}.
nlohmann::ordered_json ToJson(const StoredValue& value, JsonStyle style);

}  // namespace Packs
