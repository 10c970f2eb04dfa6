/*
 * Builds the JSON form of a stored value. ToJson writes the wrapper with kind and type, and
 * Payload writes the content by visiting the variant. For nested values Payload goes back to
 * ToJson in the Tagged style, or to Bare in the Dump style.
 */
#include "saved_data/json_values.h"

#include <fmt/format.h>
#include <bit>
#include <cmath>

#include "saved_data/float_text.h"

namespace Packs {

namespace {

using Json = nlohmann::ordered_json;

// These names must stay equal to the ones the decoder compares against, or stored date-times stop
// loading.
std::string_view TimeKindName(DateTimeKind kind) {
    switch (kind) {
        case DateTimeKind::Local:
            return "Local";
        case DateTimeKind::Utc:
            return "Utc";
        default:
            return "Unspecified";
    }
}

// NaN and the infinities become strings because the JSON library would print them as null, losing
// which one it was.
template <class F>
Json NumberJson(F number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (std::isinf(number)) {
        return number > 0 ? "Infinity" : "-Infinity";
    }
    // Widening a float directly would print 0.1f as 0.10000000149011612.
    if constexpr (std::is_same_v<F, float>) {
        return ShortestDouble(number);
    } else {
        return number;
    }
}

// Declared early because Payload and Bare call each other.
Json Bare(const StoredValue& value);

// Writes only the content of a value. An enumeration is just its number here, and a record just
// its fields; their type names are added by ToJson.
Json Payload(const StoredValue& value, JsonStyle style) {
    struct Visitor {
        JsonStyle style;
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(std::int32_t v) const { return v; }
        Json operator()(float v) const { return NumberJson(v); }
        Json operator()(double v) const { return NumberJson(v); }
        Json operator()(bool v) const { return v; }
        Json operator()(const std::string& v) const { return v; }
        Json operator()(const EnumValue& v) const { return v.value; }
        Json operator()(const DateTime& v) const {
            Json time = Json::object();
            time["ticks"] = v.ticks;
            time["kind"] = TimeKindName(v.kind);
            return time;
        }
        Json operator()(const Duration& v) const {
            Json duration = Json::object();
            duration["ticks"] = v.ticks;
            return duration;
        }
        Json operator()(const RecordPtr& record) const {
            if (!record) {
                return nullptr;
            }
            Json fields = Json::object();
            for (const auto& [name, field] : record->fields) {
                // Assigning by name means that a repeated field name leaves one member, holding
                // the last value.
                fields[name] = style == JsonStyle::Tagged ? ToJson(field, style) : Bare(field);
            }
            return fields;
        }
        Json operator()(const RecordListPtr& list) const {
            if (!list) {
                return nullptr;
            }
            Json items = Json::array();
            for (const RecordPtr& item : list->items) {
                items.push_back(style == JsonStyle::Tagged ? ToJson(item, style) : Bare(item));
            }
            return items;
        }
    };
    return std::visit(Visitor{style}, value);
}

// A field or list item in a dump: plain JSON where the kind is plain to see, tagged otherwise.
Json Bare(const StoredValue& value) {
    // A bare number or array would not show its enumeration or element type, so these two keep
    // their tags.
    if (std::holds_alternative<EnumValue>(value) || std::holds_alternative<RecordListPtr>(value)) {
        return ToJson(value, JsonStyle::Dump);
    }
    return Payload(value, JsonStyle::Dump);
}

}  // namespace

// The ordered JSON type keeps the members as inserted: kind, type, value, bits. A null record or
// list has no type to read and gets none.
Json ToJson(const StoredValue& value, JsonStyle style) {
    Json tagged = Json::object();
    tagged["kind"] = KindName(value);
    if (const auto* e = std::get_if<EnumValue>(&value)) {
        tagged["type"] = e->type;
    } else if (const auto* r = std::get_if<RecordPtr>(&value); r && *r) {
        tagged["type"] = (*r)->type;
    } else if (const auto* l = std::get_if<RecordListPtr>(&value); l && *l) {
        tagged["type"] = (*l)->elementType;
    }
    tagged["value"] = Payload(value, style);
    // A NaN's payload is part of its bits; keep it.
    if (const auto* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        // Eight hex digits for a float and sixteen for a double, for example 0x7FC00000 for a
        // common quiet NaN. The decoder reads either length.
        tagged["bits"] = fmt::format("0x{:08X}", std::bit_cast<std::uint32_t>(*f));
    } else if (const auto* d = std::get_if<double>(&value); d && std::isnan(*d)) {
        tagged["bits"] = fmt::format("0x{:016X}", std::bit_cast<std::uint64_t>(*d));
    }
    return tagged;
}

}  // namespace Packs
