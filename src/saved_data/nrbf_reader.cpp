/*
 * Turns the bytes of one binary message into a DataDict in two passes. ParseGraph first builds a
 * flat table of objects keyed by id, and a Converter then walks that table from the root,
 * following references recursively through Value, ClassValue, RecordValue and ListValue. Finished
 * records and lists are cached by id, so shared references stay shared, while the set of ids under
 * construction exposes cycles. Failures travel upwards as nullopt, null or false, and the first
 * message recorded is the one reported. Depth and memory budgets keep a small input from demanding
 * a huge result.
 */
#include "saved_data/nrbf_reader.h"

#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <unordered_set>

#include "saved_data/nrbf_graph.h"

namespace Packs {

namespace {

using namespace nrbf;

// Bounds the recursion of Value. Dictionary values start at depth 0 and a record or list adds one
// for its contents, so depth 64 is still accepted and 65 is refused.
constexpr int kMaxDepth = 64;

// "System.Collections.Generic.List`1[[Elem, Library]]" -> "Elem"; empty when not a list type.
std::string ListElementType(std::string_view listType) {
    if (!listType.starts_with(kListPrefix)) {
        return {};
    }
    // What remains starts with the element name itself, because the prefix already covers the
    // opening brackets.
    const std::string_view rest = listType.substr(kListPrefix.size());
    int depth = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // Brackets are counted so that a generic element name survives whole. For "A`1[[B, L]],
        // Lib]]" the comma after B is seen at depth 2 and skipped, and the one after "]]" is at
        // depth 0, giving "A`1[[B, L]]".
        if (c == '[') {
            ++depth;
        } else if (c == ']' && depth > 0) {
            --depth;
        } else if ((c == ',' || c == ']') && depth == 0) {
            return std::string(rest.substr(0, i));
        }
    }
    // Without a terminator at depth 0 the name counts as no list type, and ClassValue falls back
    // to reading a record.
    return {};
}

// Gives the parsed graph its meaning: DataDict -> dictionary -> pairs -> stored values.
class Converter {
  public:
    // Both budgets grow with the input and have a fixed floor. A 1000-byte input allows 66536
    // empty list items and 73536 bytes of copied string values. The graph is held by reference, so
    // it must outlive the converter.
    Converter(const Graph& graph, std::size_t inputSize)
        : graph_(graph), nullItemBudget_(inputSize + 65536), stringBudget_(8 * inputSize + 65536) {}

    std::optional<DataDict> Run(std::string& error) {
        auto dict = ReadRoot();
        if (!dict) {
            error = error_;
        }
        return dict;
    }

  private:
    // Keeps the first message only: the innermost check reports first, and the broader messages
    // its callers add on the way out are dropped. The constant false result lets bool methods
    // write "return Fail(...)".
    bool Fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
        }
        return false;
    }

    // The pointer refers into the graph's own map, which stays unmodified throughout the
    // conversion.
    const Object* Lookup(std::int32_t id) {
        const auto it = graph_.objects.find(id);
        if (it == graph_.objects.end()) {
            Fail(fmt::format("reference to missing object {}", id));
            return nullptr;
        }
        return &it->second;
    }

    // Accepts a null member and reports it as a failure, so the result of Get can be passed
    // without a check of its own.
    const ClassObject* ClassAt(const Member* member, std::string_view what) {
        const auto* reference = member ? std::get_if<Reference>(member) : nullptr;
        if (!reference) {
            Fail(fmt::format("{} is not an object", what));
            return nullptr;
        }
        const Object* object = Lookup(reference->id);
        const auto* record = object ? std::get_if<ClassObject>(object) : nullptr;
        if (object && !record) {
            Fail(fmt::format("{} is not a class record", what));
        }
        return record;
    }

    // Demands exactly Int32; other integer widths are refused rather than converted. On failure
    // value is left unassigned, so callers must test the result before using it.
    bool Int32At(const Member* member, std::string_view what, std::int32_t& value) {
        const auto* primitive = member ? std::get_if<Primitive>(member) : nullptr;
        if (!primitive || primitive->type != PrimitiveType::Int32) {
            return Fail(fmt::format("{} is not a 32-bit integer", what));
        }
        // The bits are zero-extended, so -1 arrives as 0x00000000FFFFFFFF. Cutting to 32 bits
        // before the signed cast restores -1.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(primitive->bits));
        return true;
    }

    std::optional<DataDict> ReadRoot() {
        const Object* root = Lookup(graph_.rootId);
        if (!root) {
            return std::nullopt;
        }
        const auto* dataDict = std::get_if<ClassObject>(root);
        // The root is recognised by having a "_dict" member; its class name is not compared.
        if (!dataDict || !dataDict->Get("_dict")) {
            Fail("the root object is not a DataDict");
            return std::nullopt;
        }
        const ClassObject* dict = ClassAt(dataDict->Get("_dict"), "_dict");
        std::int32_t version;
        std::int32_t hashSize;
        // The order matters: the null test on dict must come before the Get calls that dereference
        // it.
        if (!dict || !Int32At(dict->Get("Version"), "Version", version) ||
            !Int32At(dict->Get("HashSize"), "HashSize", hashSize)) {
            return std::nullopt;
        }
        std::vector<std::pair<std::string, StoredValue>> pairs;
        // A HashSize of 0 means the dictionary was stored without a KeyValuePairs member, so the
        // member is not looked for and the pairs stay empty.
        if (hashSize != 0 && !ReadPairs(dict->Get("KeyValuePairs"), pairs)) {
            return std::nullopt;
        }
        std::string error;
        auto result = DataDict::Restore(version, hashSize, std::move(pairs), error);
        if (!result) {
            Fail(error);
        }
        return result;
    }

    bool ReadPairs(const Member* member, std::vector<std::pair<std::string, StoredValue>>& pairs) {
        const auto* reference = member ? std::get_if<Reference>(member) : nullptr;
        if (!reference) {
            return Fail("KeyValuePairs is missing");
        }
        const Object* object = Lookup(reference->id);
        const auto* array = object ? std::get_if<ArrayObject>(object) : nullptr;
        if (!array) {
            // Both outcomes are false. When object is null, Lookup has already recorded the
            // reason.
            return object && Fail("KeyValuePairs is not an array");
        }
        // The graph leaves nulls out of elements, so a length of 3 with 2 elements means one slot
        // was null. An array of primitives keeps no elements and fails here too unless its length
        // is 0.
        if (static_cast<std::int64_t>(array->elements.size()) != array->length) {
            return Fail("KeyValuePairs has an empty slot");
        }
        pairs.reserve(array->elements.size());
        for (const auto& [index, element] : array->elements) {
            const ClassObject* pair = ClassAt(&element, "a key/value pair");
            if (!pair) {
                return false;
            }
            const auto* keyMember = pair->Get("key");
            const auto* keyRef = keyMember ? std::get_if<Reference>(keyMember) : nullptr;
            const Object* keyObject = keyRef ? Lookup(keyRef->id) : nullptr;
            const auto* key = keyObject ? std::get_if<StringObject>(keyObject) : nullptr;
            if (!key) {
                return Fail("a dictionary key is not a string");
            }
            const Member* valueMember = pair->Get("value");
            if (!valueMember) {
                return Fail(fmt::format("key \"{}\" has no value", key->value));
            }
            // Depth restarts for each pair, but the caches and budgets carry on, so a record
            // stored under two keys is converted once and shared.
            auto value = Value(*valueMember, 0);
            if (!value) {
                return false;
            }
            pairs.emplace_back(key->value, std::move(*value));
        }
        return true;
    }

    std::optional<StoredValue> Value(const Member& member, int depth) {
        if (depth > kMaxDepth) {
            Fail("values nested too deeply");
            return std::nullopt;
        }
        if (std::holds_alternative<Null>(member)) {
            return StoredValue{};
        }
        if (const auto* primitive = std::get_if<Primitive>(&member)) {
            return PrimitiveValue(*primitive);
        }
        const std::int32_t id = std::get<Reference>(member).id;
        const Object* object = Lookup(id);
        if (!object) {
            return std::nullopt;
        }
        if (const auto* string = std::get_if<StringObject>(object)) {
            // Each reference to a string copies it; many references to one long string must not
            // multiply the input into gigabytes.
            if (string->value.size() > stringBudget_) {
                Fail("strings referenced too often");
                return std::nullopt;
            }
            // Charged per reference, not per string. With a budget of 73536, a 900-byte string can
            // be copied 81 times; the 82nd finds only 636 left and fails.
            stringBudget_ -= string->value.size();
            return StoredValue{string->value};
        }
        if (std::holds_alternative<ArrayObject>(*object)) {
            Fail(fmt::format("object {} is an array, which a stored value cannot be", id));
            return std::nullopt;
        }
        // The get cannot throw: strings and arrays have returned above, which leaves ClassObject
        // as the only alternative.
        return ClassValue(id, std::get<ClassObject>(*object), depth);
    }

    std::optional<StoredValue> PrimitiveValue(const Primitive& primitive) {
        const auto low32 = static_cast<std::uint32_t>(primitive.bits);
        switch (primitive.type) {
            case PrimitiveType::Int32:
                return StoredValue{static_cast<std::int32_t>(low32)};
            case PrimitiveType::Single:
                // Reinterprets the low half of the bits and does not convert the number:
                // 0x3F800000 becomes 1.0f.
                return StoredValue{std::bit_cast<float>(low32)};
            case PrimitiveType::Double:
                return StoredValue{std::bit_cast<double>(primitive.bits)};
            case PrimitiveType::Boolean:
                return StoredValue{primitive.bits != 0};
            case PrimitiveType::TimeSpan:
                return StoredValue{Duration{static_cast<std::int64_t>(primitive.bits)}};
            case PrimitiveType::DateTime: {
                const DateTime time = DateTime::FromRaw(primitive.bits);
                // The raw bits come straight from the input, so they are checked before a DateTime
                // is let into the result.
                if (!time.Valid()) {
                    Fail("a date-time is out of range");
                    return std::nullopt;
                }
                return StoredValue{time};
            }
            default:
                Fail(
                    fmt::format("unsupported primitive type {}", static_cast<int>(primitive.type)));
                return std::nullopt;
        }
    }

    std::optional<StoredValue> ClassValue(std::int32_t id, const ClassObject& object, int depth) {
        const ClassMeta& meta = *object.meta;
        // The class kinds are told apart by shape, most specific first: a sole "value__" member is
        // an enumeration, a list type name with "_items" and "_size" is a list, and the rest
        // become records.
        if (meta.memberNames.size() == 1 && meta.memberNames[0] == "value__") {
            const auto* primitive = std::get_if<Primitive>(&object.values[0]);
            if (!primitive || primitive->type != PrimitiveType::Int32) {
                Fail(fmt::format("enumeration {} is not 32-bit", meta.name));
                return std::nullopt;
            }
            return StoredValue{EnumValue{
                meta.name, static_cast<std::int32_t>(static_cast<std::uint32_t>(primitive->bits))}};
        }
        std::string elementType = ListElementType(meta.name);
        if (!elementType.empty() && object.Get("_items") && object.Get("_size")) {
            auto list = ListValue(id, object, std::move(elementType), depth);
            // The null pointer has to be turned into nullopt here. Wrapped directly, it would
            // become a StoredValue holding an empty list pointer, and the failure would pass for a
            // value. The record branch below does the same.
            return list ? std::optional<StoredValue>(std::move(list)) : std::nullopt;
        }
        auto record = RecordValue(id, object, depth);
        return record ? std::optional<StoredValue>(std::move(record)) : std::nullopt;
    }

    // The same object reached twice is one shared record, as it was in the writer's memory.
    RecordPtr RecordValue(std::int32_t id, const ClassObject& object, int depth) {
        if (const auto it = records_.find(id); it != records_.end()) {
            return it->second;
        }
        // An id that is already present belongs to an object further up the current path. Records
        // and lists share the set, so a cycle through both is caught as well. Error returns leave
        // the id behind, which has no effect because an error ends the whole conversion.
        if (!inProgress_.insert(id).second) {
            Fail(fmt::format("object {} contains itself", id));
            return nullptr;
        }
        auto record = std::make_shared<Record>();
        record->type = object.meta->name;
        record->fields.reserve(object.values.size());
        for (std::size_t i = 0; i < object.values.size(); ++i) {
            auto value = Value(object.values[i], depth + 1);
            if (!value) {
                return nullptr;
            }
            record->fields.emplace_back(object.meta->memberNames[i], std::move(*value));
        }
        inProgress_.erase(id);
        // Cached only when complete, so a second reference cannot pick up a half-filled record.
        records_.emplace(id, record);
        return record;
    }

    RecordListPtr ListValue(std::int32_t id, const ClassObject& object, std::string elementType,
                            int depth) {
        if (const auto it = lists_.find(id); it != lists_.end()) {
            return it->second;
        }
        if (!inProgress_.insert(id).second) {
            Fail(fmt::format("object {} contains itself", id));
            return nullptr;
        }
        std::int32_t size;
        if (!Int32At(object.Get("_size"), "_size", size)) {
            return nullptr;
        }
        // ClassValue has checked that both members exist, but not their kinds; a null or primitive
        // "_items" ends in the error below.
        const auto* itemsRef = std::get_if<Reference>(object.Get("_items"));
        const Object* itemsObject = itemsRef ? Lookup(itemsRef->id) : nullptr;
        const auto* items = itemsObject ? std::get_if<ArrayObject>(itemsObject) : nullptr;
        if (!items) {
            Fail("a list's _items is not an array");
            return nullptr;
        }
        // The array may have spare capacity: a size of 3 in 4 slots is normal and the last slot is
        // ignored. Refusing negative sizes here also makes the casts to size_t below valid.
        if (size < 0 || size > items->length) {
            Fail(fmt::format("a list's _size {} does not fit its {} slots", size, items->length));
            return nullptr;
        }
        // Empty items are free to write (a run of nulls) but not to hold in memory.
        const auto present = static_cast<std::size_t>(
            std::count_if(items->elements.begin(), items->elements.end(),
                          [&](const auto& element) { return element.first < size; }));
        // With a size of 5 and elements at 0, 3 and 6, two are present and three items are null.
        const std::size_t nulls = static_cast<std::size_t>(size) - present;
        // Must come before the resize, which is what allocates the memory. The budget is shared by
        // the lists of the message, so many moderate lists are limited as well as one huge one.
        if (nulls > nullItemBudget_) {
            Fail("a list holds too many empty items");
            return nullptr;
        }
        nullItemBudget_ -= nulls;
        auto list = std::make_shared<RecordList>();
        list->elementType = std::move(elementType);
        // Fills the list with null pointers; the loop then overwrites just the slots that have an
        // element.
        list->items.resize(static_cast<std::size_t>(size));
        for (const auto& [index, element] : items->elements) {
            // Elements are in index order, so the first one past the size ends the loop.
            if (index >= size) {
                break;
            }
            auto value = Value(element, depth + 1);
            if (!value) {
                return nullptr;
            }
            // Strings, enumerations and nested lists are refused, since a RecordList holds record
            // pointers only.
            auto* record = std::get_if<RecordPtr>(&*value);
            if (!record) {
                Fail(fmt::format("a list item is {}, not a record", KindName(*value)));
                return nullptr;
            }
            list->items[static_cast<std::size_t>(index)] = std::move(*record);
        }
        inProgress_.erase(id);
        lists_.emplace(id, list);
        return list;
    }

    const Graph& graph_;
    std::size_t nullItemBudget_;
    std::size_t stringBudget_;
    std::string error_;
    std::unordered_map<std::int32_t, RecordPtr> records_;
    std::unordered_map<std::int32_t, RecordListPtr> lists_;
    // Ids of the records and lists now being built, from the outermost inwards.
    std::unordered_set<std::int32_t> inProgress_;
};

}  // namespace

std::optional<DataDict> ReadNrbf(std::span<const std::byte> bytes, std::string& error) {
    auto graph = ParseGraph(bytes, error);
    if (!graph) {
        return std::nullopt;
    }
    // The graph stays in a local variable until Run returns, because the converter only refers to
    // it.
    return Converter(*graph, bytes.size()).Run(error);
}

std::optional<DataDict> ReadNrbf(std::span<const std::byte> bytes) {
    std::string ignored;
    return ReadNrbf(bytes, ignored);
}

}  // namespace Packs
