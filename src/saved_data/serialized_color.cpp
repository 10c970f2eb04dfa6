/*
 * Converts a colour to and from a record with one float field per channel. Reading goes through
 * TryFromRecord, and FromRecord turns its nullopt into an exception.
 */
#include "saved_data/serialized_color.h"

#include <stdexcept>

namespace Packs {

RecordPtr SerializedColor::ToRecord() const {
    return MakeRecord(kTypeName, std::pair<std::string, StoredValue>{"r", r},
                      std::pair<std::string, StoredValue>{"g", g},
                      std::pair<std::string, StoredValue>{"b", b},
                      std::pair<std::string, StoredValue>{"a", a});
}

SerializedColor SerializedColor::FromRecord(const RecordPtr& record) {
    if (std::optional<SerializedColor> c = TryFromRecord(record))
        return *c;
    throw StoredValueCastError("record is not a SerializedColor");
}

std::optional<SerializedColor> SerializedColor::TryFromRecord(const RecordPtr& record) {
    SerializedColor c;
    if (!record)
        return c;
    // Channels are found by name, so field order is free and extra fields are ignored. One channel
    // held as a double or int32 fails the whole read.
    for (auto [name, channel] :
         {std::pair{"r", &c.r}, std::pair{"g", &c.g}, std::pair{"b", &c.b}, std::pair{"a", &c.a}}) {
        const StoredValue* v = record->Find(name);
        if (!v || !std::holds_alternative<float>(*v))
            return std::nullopt;
        *channel = std::get<float>(*v);
    }
    return c;
}

}  // namespace Packs
