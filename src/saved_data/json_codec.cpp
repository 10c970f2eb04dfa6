#include "saved_data/json_codec.h"

#include <fmt/format.h>
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "saved_data/float_text.h"
#include "saved_data/json_values.h"

namespace Packs {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxDepth = 64;

class Decoder {
  public:
    std::optional<DataDict> Run(const Json& document, std::string& error) {
        if (!document.is_object()) {
            error = "a JSON storage must be an object";
            return std::nullopt;
        }
        DataDict dict;
        for (const auto& [key, entry] : document.items()) {
            auto value = Value(entry, key, 0);
            if (!value) {
                error = error_;
                return std::nullopt;
            }
            dict.SetData(key, std::move(*value));
        }
        return dict;
    }

  private:
    std::nullopt_t Fail(std::string_view where, std::string_view what) {
        if (error_.empty()) {
            error_ = fmt::format("\"{}\": {}", where, what);
        }
        return std::nullopt;
    }

    static const Json* Member(const Json& object, const char* name) {
        const auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    static bool Int64(const Json& number, std::int64_t& out) {
        if (number.is_number_unsigned()) {
            const auto value = number.get<std::uint64_t>();
            out = static_cast<std::int64_t>(value);
            return value <= static_cast<std::uint64_t>(INT64_MAX);
        }
        if (number.is_number_integer()) {
            out = number.get<std::int64_t>();
            return true;
        }
        return false;
    }

    static bool Bits(const Json& entry, std::uint64_t& bits) {
        const Json* text = Member(entry, "bits");
        if (!text || !text->is_string()) {
            return false;
        }
        const auto& s = text->get_ref<const std::string&>();
        if (!s.starts_with("0x") || s.size() < 3 || s.size() > 18) {
            return false;
        }
        bits = 0;
        for (char c : s.substr(2)) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            bits = bits << 4 | static_cast<std::uint64_t>(digit);
        }
        return true;
    }

    static bool NonFinite(const Json& text, double& out) {
        if (!text.is_string()) {
            return false;
        }
        const auto& s = text.get_ref<const std::string&>();
        if (s == "NaN") {
            out = NAN;
        } else if (s == "Infinity") {
            out = INFINITY;
        } else if (s == "-Infinity") {
            out = -INFINITY;
        } else {
            return false;
        }
        return true;
    }

    std::optional<StoredValue> Value(const Json& entry, std::string_view where, int depth) {
        if (depth > kMaxDepth) {
            return Fail(where, "nested too deeply");
        }
        if (!entry.is_object()) {
            return Fail(where, "a value must be an object with \"kind\" and \"value\"");
        }
        const Json* kindMember = Member(entry, "kind");
        const Json* value = Member(entry, "value");
        if (!kindMember || !kindMember->is_string() || !value) {
            return Fail(where, "a value must be an object with \"kind\" and \"value\"");
        }
        const auto& kind = kindMember->get_ref<const std::string&>();
        if (kind == "null") {
            return value->is_null() ? std::optional<StoredValue>(StoredValue{})
                                    : Fail(where, "null with a value");
        }
        if (kind == "int32" || kind == "enum") {
            std::int64_t number;
            if (!Int64(*value, number) || number < INT32_MIN || number > INT32_MAX) {
                return Fail(where, "not a 32-bit integer");
            }
            const auto int32 = static_cast<std::int32_t>(number);
            if (kind == "int32") {
                return StoredValue{int32};
            }
            const Json* type = Member(entry, "type");
            if (!type || !type->is_string()) {
                return Fail(where, "an enumeration needs its \"type\"");
            }
            return StoredValue{EnumValue{type->get<std::string>(), int32}};
        }
        if (kind == "float" || kind == "double") {
            double number;
            std::uint64_t bits;
            if (value->is_number()) {
                number = value->get<double>();
            } else if (!NonFinite(*value, number)) {
                return Fail(where, "not a number");
            }
            if (kind == "float") {
                if (std::isnan(number) && Bits(entry, bits)) {
                    return StoredValue{std::bit_cast<float>(static_cast<std::uint32_t>(bits))};
                }
                return StoredValue{FloatFromJson(number)};
            }
            if (std::isnan(number) && Bits(entry, bits)) {
                return StoredValue{std::bit_cast<double>(bits)};
            }
            return StoredValue{number};
        }
        if (kind == "bool") {
            return value->is_boolean() ? std::optional<StoredValue>(value->get<bool>())
                                       : Fail(where, "not a boolean");
        }
        if (kind == "string") {
            return value->is_string() ? std::optional<StoredValue>(value->get<std::string>())
                                      : Fail(where, "not a string");
        }
        if (kind == "datetime" || kind == "duration") {
            return TimeValue(kind, *value, where);
        }
        if (kind == "record") {
            return RecordValue(entry, *value, where, depth);
        }
        if (kind == "list") {
            return ListValue(entry, *value, where, depth);
        }
        return Fail(where, fmt::format("unknown kind \"{}\"", kind));
    }

    std::optional<StoredValue> TimeValue(std::string_view kind, const Json& value,
                                         std::string_view where) {
        const Json* ticks = value.is_object() ? Member(value, "ticks") : nullptr;
        std::int64_t count;
        if (!ticks || !Int64(*ticks, count)) {
            return Fail(where, "needs integer \"ticks\"");
        }
        if (kind == "duration") {
            return StoredValue{Duration{count}};
        }
        DateTime time{count, DateTimeKind::Unspecified};
        const Json* timeKind = Member(value, "kind");
        const std::string name =
            timeKind && timeKind->is_string() ? timeKind->get<std::string>() : "";
        if (name == "Local") {
            time.kind = DateTimeKind::Local;
        } else if (name == "Utc") {
            time.kind = DateTimeKind::Utc;
        } else if (name != "Unspecified") {
            return Fail(where, "a date-time kind is Local, Utc or Unspecified");
        }
        if (!time.Valid()) {
            return Fail(where, "date-time ticks out of range");
        }
        return StoredValue{time};
    }

    std::optional<StoredValue> RecordValue(const Json& entry, const Json& value,
                                           std::string_view where, int depth) {
        const Json* type = Member(entry, "type");
        if (!type || !type->is_string() || !value.is_object()) {
            return Fail(where, "a record needs a \"type\" and an object of fields");
        }
        auto record = std::make_shared<Record>();
        record->type = type->get<std::string>();
        for (const auto& [name, field] : value.items()) {
            auto fieldValue = Value(field, name, depth + 1);
            if (!fieldValue) {
                return std::nullopt;
            }
            record->fields.emplace_back(name, std::move(*fieldValue));
        }
        return StoredValue{std::move(record)};
    }

    std::optional<StoredValue> ListValue(const Json& entry, const Json& value,
                                         std::string_view where, int depth) {
        const Json* type = Member(entry, "type");
        if (!type || !type->is_string() || !value.is_array()) {
            return Fail(where, "a list needs a \"type\" and an array of items");
        }
        auto list = MakeRecordList(type->get<std::string>());
        list->items.reserve(value.size());
        for (const Json& item : value) {
            auto itemValue = Value(item, where, depth + 1);
            if (!itemValue) {
                return std::nullopt;
            }
            if (std::holds_alternative<std::monostate>(*itemValue)) {
                list->items.push_back(nullptr);
            } else if (auto* record = std::get_if<RecordPtr>(&*itemValue)) {
                list->items.push_back(std::move(*record));
            } else {
                return Fail(where, "list items are records or null");
            }
        }
        return StoredValue{std::move(list)};
    }

    std::string error_;
};

}  // namespace

void EncodeJsonStorage(const DataDict& dict, std::string& out) {
    Json document = Json::object();
    // Keys are unique already; appending skips the ordered map's linear search for each key.
    auto& members = document.get_ref<Json::object_t&>();
    dict.ForEach([&](const std::string& key, const StoredValue& value) {
        members.Container::emplace_back(key, ToJson(value, JsonStyle::Tagged));
    });
    out.assign(kUtf8Bom);
    // What dump() does, into `out` instead of a new string.
    nlohmann::detail::serializer<Json> text(
        nlohmann::detail::output_adapter<char, std::string>(out), ' ',
        Json::error_handler_t::replace);
    text.dump(document, false, false, 0);
}

std::string EncodeJsonStorage(const DataDict& dict) {
    std::string out;
    EncodeJsonStorage(dict, out);
    return out;
}

std::optional<DataDict> DecodeJsonStorage(std::string_view text, std::string& error) {
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return Decoder().Run(document, error);
}

}  // namespace Packs
