/*
 * Turns a DataDict into JSON text and back without losing a value's kind. Each value is an object
 * holding its "kind" and "value", plus a "type" for enumerations, records and lists, and "bits"
 * for NaNs. Encoding walks the dictionary and appends to the caller's buffer, recursing through
 * records and lists. Decoding parses the text into a document first, then rebuilds the values by
 * the same recursion and gives up on the whole text at the first bad entry. The two directions
 * must agree on kind names, member names and the spelling of non-finite numbers, so a change to
 * one needs the same change in the other.
 */
#include "saved_data/json_codec.h"

#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "saved_data/float_text.h"
#include "saved_data/utf8.h"

namespace Packs {

namespace {

using Json = nlohmann::ordered_json;

// Deepest value accepted, counting a top-level value as 0 and adding one for each record field or
// list item. Depth 64 still decodes and 65 is refused, which bounds the recursion of Value through
// RecordValue and ListValue.
constexpr int kMaxDepth = 64;

// Rebuilds the dictionary from a parsed document. One object serves one Run, because the error
// text is kept and never cleared.
class Decoder {
  public:
    std::optional<DataDict> Run(const Json& document, std::string& error) {
        if (!document.is_object()) {
            error = "a JSON storage must be an object";
            return std::nullopt;
        }
        DataDict dict;
        // The ordered document yields its members as they stand in the text, and a fresh
        // dictionary has no freed slots to reuse, so the keys enumerate in file order. The
        // modification count and bucket size are not part of the JSON and come from these
        // insertions.
        for (const auto& [key, entry] : document.items()) {
            auto value = Value(entry, key, 0);
            if (!value) {
                // Nothing decoded so far is returned: a half-read dictionary would look like a
                // complete one, and the next save would drop the remaining keys.
                error = error_;
                return std::nullopt;
            }
            dict.SetData(key, std::move(*value));
        }
        return dict;
    }

  private:
    // Records the message and returns nullopt_t, which converts to whatever optional the caller
    // returns. The first message wins. Callers that get nullopt from a nested Value just pass it
    // on, so the text names the innermost field that failed, not the path to it.
    std::nullopt_t Fail(std::string_view where, std::string_view what) {
        if (error_.empty()) {
            error_ = fmt::format("\"{}\": {}", where, what);
        }
        return std::nullopt;
    }

    // A null pointer means the member is absent; a member that is present with a JSON null gives a
    // valid pointer. The pointer refers into the document and lives only as long as it does.
    static const Json* Member(const Json& object, const char* name) {
        const auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    // Accepts integers only, so 5 passes while 5.0 and "5" do not. The unsigned test has to come
    // first: the parser stores non-negative integers as unsigned, and is_number_integer is true
    // for those too. A value above INT64_MAX returns false, and `out` is then not to be used.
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

    // Reads the "bits" member: "0x" and 1 to 16 hex digits in either case, hence a length of 3 to
    // 18, which just fits 64 bits. Each digit shifts the earlier ones up by four, so "0x1F" goes
    // from 1 to 1 * 16 + 15 = 31. On false `bits` may hold a partial result.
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

    // JSON has no literals for these three, so they travel as strings with exactly the spelling
    // that Encoder::Number writes.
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

    // Decodes one tagged entry and dispatches on its kind. `where` is only used in error messages,
    // and `depth` is this entry's own nesting level. Members it does not look up are ignored.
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
            // Read at 64 bits and then range-checked, so that 3000000000 is refused instead of
            // wrapping to a negative number. The comparisons run only once Int64 has filled
            // `number`.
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
                // "NaN" alone does not say which NaN it was, so the bits are restored when
                // present: "0x7FC00001" gives back that exact float. With missing or malformed
                // bits the plain NaN goes on to the ordinary conversion below. Bits beside a
                // number that is not NaN are ignored.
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

    // Both kinds wrap their count in an object with "ticks". A duration takes the full 64-bit
    // range, negative included, while a date-time must also pass Valid.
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
        // Starts as Unspecified, which is why that name needs no assignment below. The "kind" read
        // here sits inside the value object and is separate from the entry's own "kind".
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
            // The field's name becomes the new `where`. A failure has already left its message, so
            // nullopt is returned without another Fail.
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
            // Items have no names, so errors inside one are reported under the list's own name
            // unless a record field within it fails.
            auto itemValue = Value(item, where, depth + 1);
            if (!itemValue) {
                return std::nullopt;
            }
            // A null item is kept as a null pointer, not skipped, so the positions of the items
            // after it stay the same.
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

namespace {

// Writes the storage text straight into the buffer, with no document in between: the bytes a
// document of ToJson(value, JsonStyle::Tagged) objects dumps compactly, number formatting and
// escapes included.
class Encoder {
  public:
    explicit Encoder(std::string& out) : out_(out) {}

    void Run(const DataDict& dict) {
        // Replaces whatever the buffer held and keeps its capacity. An empty dictionary comes out
        // as the byte-order mark followed by {}.
        out_.assign(kUtf8Bom);
        out_ += '{';
        bool first = true;
        dict.ForEach([&](const std::string& key, const StoredValue& value) {
            if (!first) {
                out_ += ',';
            }
            first = false;
            String(key);
            out_ += ':';
            Tagged(value);
        });
        out_ += '}';
    }

  private:
    // Writes one entry with its members in the order kind, type, value, bits, for example
    // {"kind":"int32","value":5}. KindName's text goes out unescaped and has to be a name that
    // Decoder::Value knows. The pointer checks keep a null record or list from being dereferenced
    // for its type.
    void Tagged(const StoredValue& value) {
        out_ += R"({"kind":")";
        out_ += KindName(value);
        out_ += '"';
        if (const auto* e = std::get_if<EnumValue>(&value)) {
            Type(e->type);
        } else if (const auto* r = std::get_if<RecordPtr>(&value); r && *r) {
            Type((*r)->type);
        } else if (const auto* l = std::get_if<RecordListPtr>(&value); l && *l) {
            Type((*l)->elementType);
        }
        out_ += R"(,"value":)";
        std::visit([this](const auto& v) { Payload(v); }, value);
        // A NaN's payload is part of its bits; keep it.
        if (const auto* f = std::get_if<float>(&value); f && std::isnan(*f)) {
            fmt::format_to(std::back_inserter(out_), R"(,"bits":"0x{:08X}")",
                           std::bit_cast<std::uint32_t>(*f));
        } else if (const auto* d = std::get_if<double>(&value); d && std::isnan(*d)) {
            fmt::format_to(std::back_inserter(out_), R"(,"bits":"0x{:016X}")",
                           std::bit_cast<std::uint64_t>(*d));
        }
        out_ += '}';
    }

    void Type(const std::string& type) {
        out_ += R"(,"type":)";
        String(type);
    }

    void Payload(std::monostate) { out_ += "null"; }
    void Payload(std::int32_t v) { Integer(v); }
    void Payload(float v) { Number(v); }
    void Payload(double v) { Number(v); }
    void Payload(bool v) { out_ += v ? "true" : "false"; }
    void Payload(const std::string& v) { String(v); }
    void Payload(const EnumValue& v) { Integer(v.value); }
    void Payload(const DateTime& v) {
        out_ += R"({"ticks":)";
        Integer(v.ticks);
        out_ += R"(,"kind":")";
        out_ += v.kind == DateTimeKind::Local ? "Local"
                : v.kind == DateTimeKind::Utc ? "Utc"
                                              : "Unspecified";
        out_ += R"("})";
    }
    void Payload(const Duration& v) {
        out_ += R"({"ticks":)";
        Integer(v.ticks);
        out_ += '}';
    }
    void Payload(const RecordPtr& record) {
        if (!record) {
            out_ += "null";
            return;
        }
        // An object keeps one member per name: where the name came first, with its last value.
        const auto& fields = record->fields;
        out_ += '{';
        bool first = true;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string& name = fields[i].first;
            // For fields a=1, b=2, a=3 the second a is skipped because an earlier field has its
            // name, and the first a is written with the value found from the back, giving a=3,
            // b=2.
            const auto sameName = [&](const auto& field) { return field.first == name; };
            if (std::any_of(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(i),
                            sameName)) {
                continue;
            }
            const auto last = std::find_if(fields.rbegin(), fields.rend(), sameName);
            if (!first) {
                out_ += ',';
            }
            first = false;
            String(name);
            out_ += ':';
            Tagged(last->second);
        }
        out_ += '}';
    }
    void Payload(const RecordListPtr& list) {
        if (!list) {
            out_ += "null";
            return;
        }
        out_ += '[';
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            if (i > 0) {
                out_ += ',';
            }
            // The record pointer converts to a StoredValue, so each item carries its own tag and
            // ListValue can read it through the same Value as everything else.
            Tagged(list->items[i]);
        }
        out_ += ']';
    }

    template <class I>
    void Integer(I v) {
        // The longest 64-bit value, the negative minimum, takes 20 characters, so the conversion
        // cannot run out of room.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        out_.append(digits, end);
    }

    // Non-finite numbers are strings in JSON; a float goes as the double that prints as its
    // shortest text.
    template <class F>
    void Number(F v) {
        if (std::isnan(v)) {
            out_ += R"("NaN")";
        } else if (std::isinf(v)) {
            out_ += v > 0 ? R"("Infinity")" : R"("-Infinity")";
        } else {
            // Widening 0.1f directly would print 0.10000000149011612; ShortestDouble makes it 0.1.
            // The library's own formatter keeps the text equal to what a document dump gives, such
            // as 1.0 for a whole number. It takes finite values only, so the two branches above
            // must come first.
            double number;
            if constexpr (std::is_same_v<F, float>) {
                number = ShortestDouble(v);
            } else {
                number = v;
            }
            char text[64];
            const char* end = nlohmann::detail::to_chars(text, text + sizeof text, number);
            out_.append(text, static_cast<std::size_t>(end - text));
        }
    }

    void String(std::string_view text) {
        // Ill-formed text gets the document's replacement characters, where they fall.
        if (!IsWellFormedUtf8(text)) {
            // The dump brings its own quotes, hence the early return. The replace handler is
            // needed because the default one throws on ill-formed text.
            out_ += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
        }
        out_ += '"';
        std::size_t plain = 0;  // start of the bytes not yet written
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Made unsigned so that bytes of multi-byte characters, 0x80 and up, compare as large
            // values and are copied unchanged instead of passing for control characters where char
            // is signed.
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\') {
                continue;
            }
            // Unescaped bytes are copied in runs. For a"b the quote at index 1 first flushes a,
            // then its escape is written and `plain` becomes 2; the append after the loop adds b.
            out_.append(text.substr(plain, i - plain));
            plain = i + 1;
            switch (c) {
                case '"':
                    out_ += R"(\")";
                    break;
                case '\\':
                    out_ += R"(\\)";
                    break;
                case '\b':
                    out_ += R"(\b)";
                    break;
                case '\t':
                    out_ += R"(\t)";
                    break;
                case '\n':
                    out_ += R"(\n)";
                    break;
                case '\f':
                    out_ += R"(\f)";
                    break;
                case '\r':
                    out_ += R"(\r)";
                    break;
                default:
                    fmt::format_to(std::back_inserter(out_), "\\u{:04x}", c);
            }
        }
        out_.append(text.substr(plain));
        out_ += '"';
    }

    std::string& out_;
};

}  // namespace

// Passing the same string on every save reuses its memory, since the old content is replaced and
// not appended to.
void EncodeJsonStorage(const DataDict& dict, std::string& out) {
    Encoder(out).Run(dict);
}

std::string EncodeJsonStorage(const DataDict& dict) {
    std::string out;
    EncodeJsonStorage(dict, out);
    return out;
}

// Returns nullopt with `error` filled when the text is not JSON or an entry cannot be decoded; on
// success `error` is left as it was. The byte-order mark that encoding writes is optional here.
std::optional<DataDict> DecodeJsonStorage(std::string_view text, std::string& error) {
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    // With exceptions turned off a syntax error gives a discarded document instead of a throw.
    // Empty text ends up there as well, so it is an error and not an empty dictionary.
    const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return Decoder().Run(document, error);
}

}  // namespace Packs
