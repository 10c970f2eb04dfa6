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
    SerializedColor c;
    if (!record)
        return c;
    auto channel = [&](const char* name) {
        const StoredValue* v = record->Find(name);
        if (!v || !std::holds_alternative<float>(*v))
            throw StoredValueCastError("record is not a SerializedColor");
        return std::get<float>(*v);
    };
    c.r = channel("r");
    c.g = channel("g");
    c.b = channel("b");
    c.a = channel("a");
    return c;
}

}  // namespace Packs
