#pragma once
// A colour kept in a storage as a record of four floats.
#include <optional>

#include "engine/math.h"
#include "saved_data/stored_value.h"

namespace Packs {

struct SerializedColor {
    static constexpr const char* kTypeName = "Packs.DataManager.BaseDataStorage.SerializedColor";
    float r = 0, g = 0, b = 0, a = 0;

    operator engine::Color() const { return {r, g, b, a}; }
    static SerializedColor From(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
    bool operator==(const SerializedColor&) const = default;

    RecordPtr ToRecord() const;
    // A null record reads as the zero colour; a record without the four float channels
    // throws StoredValueCastError, or gives nullopt from TryFromRecord.
    static SerializedColor FromRecord(const RecordPtr& record);
    static std::optional<SerializedColor> TryFromRecord(const RecordPtr& record);
};

}  // namespace Packs
