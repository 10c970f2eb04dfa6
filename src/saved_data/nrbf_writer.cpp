/*
 * Turns a DataDict into one binary object-graph message, appended byte by byte to a single buffer.
 * The fixed front part comes first: header, library, root object, dictionary and its pairs.
 * Enumerations, records and lists met on the way are only referred to by id and put in a queue,
 * which is then drained in order until nothing new turns up, so deep nesting causes no recursion.
 * The queue holds plain pointers into the dictionary, which must therefore stay unchanged until
 * the message is finished. An id counter, a map of objects already given an id and a map of class
 * shapes already described are shared by all steps.
 */
#include "saved_data/nrbf_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "saved_data/nrbf_format.h"

namespace Packs {

namespace {

using namespace nrbf;

constexpr std::string_view kStringType =
    "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr std::string_view kObjectType =
    "System.Object, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Built once, on first use. Each type argument is a full name with its library, in brackets of its
// own, because such a name contains commas itself.
const std::string& DictionaryType() {
    static const std::string type = std::string("System.Collections.Generic.Dictionary`2[[") +
                                    std::string(kStringType) + "],[" + std::string(kObjectType) +
                                    "]]";
    return type;
}

// String keys compare ordinally with the default comparer of string.
const std::string& ComparerType() {
    static const std::string type =
        std::string("System.Collections.Generic.GenericEqualityComparer`1[[") +
        std::string(kStringType) + "]]";
    return type;
}

const std::string& PairType() {
    static const std::string type = std::string("System.Collections.Generic.KeyValuePair`2[[") +
                                    std::string(kStringType) + "],[" + std::string(kObjectType) +
                                    "]]";
    return type;
}

// The name of a list of `elementType`, in pieces: what ListType would make, without making it.
constexpr std::string_view kListSuffix = "]]";
constexpr std::string_view kListLibrarySeparator = ", ";

// Capacity of a .NET list that grew by adding its items one at a time.
std::int32_t ListCapacity(std::size_t count) {
    if (count == 0) {
        return 0;
    }
    // Rounds up to a power of two, with 4 as the smallest: 3 items give 4, 5 give 8, and 8 stay at
    // 8.
    return static_cast<std::int32_t>(std::max<std::size_t>(4, std::bit_ceil(count)));
}

// Wraps the same list pointer in a type of its own, so that the variant can tell a list's item
// array from the list object. The two are separate records with separate ids.
struct ListItems {
    const RecordList* list;
};
using Pending = std::variant<const EnumValue*, const Record*, const RecordList*, ListItems>;

// Writes into a string (a storage's reused buffer) or a byte vector alike.
template <class Out>
class Writer {
  public:
    // Takes over `out`'s buffer, capacity and all, and gives it back from Run.
    explicit Writer(Out out) : out_(std::move(out)) { out_.clear(); }

    // Can be called once per writer, as it moves the buffer out and leaves the ids and maps
    // filled.
    Out Run(const DataDict& dict) {
        WriteByte(RecordType::SerializedStreamHeader);
        WriteI32(1);  // root id
        WriteI32(-1);
        WriteI32(1);
        WriteI32(0);
        // Has to be the first id taken: the counter starts at 1, which is the root id already
        // written in the header.
        const std::int32_t rootId = NewId();
        libraryId_ = NewId();
        WriteByte(RecordType::BinaryLibrary);
        WriteI32(libraryId_);
        WriteString(kGameLibrary);

        // A class record runs in a fixed order: id, name, member count, member names, one type
        // code per member, further type details, library id, then the values. The root has the
        // single member `_dict`, whose value is a reference to the dictionary that follows.
        WriteByte(RecordType::ClassWithMembersAndTypes);
        WriteI32(rootId);
        WriteString(kDataDictType);
        WriteI32(1);
        WriteString("_dict");
        WriteByte(BinaryType::SystemClass);
        WriteString(DictionaryType());
        WriteI32(libraryId_);
        const std::int32_t dictId = NewId();
        WriteReference(dictId);

        WriteDictionary(dictId, dict);
        // Writing an item may queue further ones, so the entry is taken out and popped before it
        // is written. The loop ends even when records refer to each other in a circle, because
        // ObjectId queues an object only the first time it is met.
        while (!queue_.empty()) {
            auto [id, pending] = std::move(queue_.front());
            queue_.pop_front();
            std::visit([&, id = id](const auto& item) { WritePending(id, item); }, pending);
        }
        WriteByte(RecordType::MessageEnd);
        return std::move(out_);
    }

  private:
    std::int32_t NewId() { return nextId_++; }

    using Byte = typename Out::value_type;
    // Every byte of a save passes here: kept inline in both kinds of writer.
    [[gnu::always_inline]] void WriteByte(std::uint8_t value) {
        out_.push_back(static_cast<Byte>(value));
    }
    template <class E>
    void WriteByte(E code) {
        WriteByte(static_cast<std::uint8_t>(code));
    }
    // The low `size` bytes of `bits`, least significant first.
    void WriteRaw(std::uint64_t bits, int size) {
        // In little-endian memory the low bytes already come first, so they are copied straight
        // from `bits`; otherwise they are shifted out one by one. Either way 300 in 4 bytes
        // becomes 2C 01 00 00. `size` may not exceed 8.
        if constexpr (std::endian::native == std::endian::little) {
            Append(reinterpret_cast<const Byte*>(&bits), static_cast<std::size_t>(size));
        } else {
            Byte little[8];
            for (int i = 0; i < size; ++i) {
                little[i] = static_cast<Byte>(bits >> (8 * i));
            }
            Append(little, static_cast<std::size_t>(size));
        }
    }
    void Append(const Byte* data, std::size_t size) {
        if constexpr (std::is_same_v<Out, std::string>) {
            out_.append(data, size);  // a string's insert goes the long way round
        } else {
            out_.insert(out_.end(), data, data + size);
        }
    }
    void WriteI32(std::int32_t value) { WriteRaw(static_cast<std::uint32_t>(value), 4); }
    // Seven bits go into each byte, lowest group first, with the top bit set while more follow. A
    // length of 300 gives AC 02: the low seven bits are 2C, marked with 80, and 300 >> 7 leaves 2.
    // The loop tests at its end so that length 0 still writes one zero byte.
    void WriteLength(std::size_t size) {
        auto length = static_cast<std::uint32_t>(size);
        do {
            const auto group = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            WriteByte(static_cast<std::uint8_t>(group | (length ? 0x80 : 0)));
        } while (length);
    }
    // The length counts bytes of the text, not characters.
    void WriteString(std::string_view text) {
        WriteLength(text.size());
        Append(reinterpret_cast<const Byte*>(text.data()), text.size());
    }
    // One string written from pieces.
    void WriteString(std::initializer_list<std::string_view> pieces) {
        // The length stands before the text, so the sizes are summed before a piece is appended.
        // The result is the same as for one joined string, without building it.
        std::size_t size = 0;
        for (std::string_view piece : pieces) {
            size += piece.size();
        }
        WriteLength(size);
        for (std::string_view piece : pieces) {
            Append(reinterpret_cast<const Byte*>(piece.data()), piece.size());
        }
    }
    void WriteListType(std::string_view elementType) {
        WriteString({kListPrefix, elementType, kListLibrarySeparator, kGameLibrary, kListSuffix});
    }
    void WriteReference(std::int32_t id) {
        WriteByte(RecordType::MemberReference);
        WriteI32(id);
    }
    // Takes a fresh id on every call, so equal texts become separate string objects and are not
    // shared by reference.
    void WriteStringObject(std::string_view text) {
        WriteByte(RecordType::BinaryObjectString);
        WriteI32(NewId());
        WriteString(text);
    }
    // Uses the shortest record for a run: 1 null takes a single byte, 2 to 255 take a code and a
    // count byte, and from 256 on the count needs four bytes. A count of 0 writes nothing, so
    // callers need not check for an empty run.
    void WriteNulls(std::int64_t count) {
        if (count == 1) {
            WriteByte(RecordType::ObjectNull);
        } else if (count > 1 && count < 256) {
            WriteByte(RecordType::ObjectNullMultiple256);
            WriteByte(static_cast<std::uint8_t>(count));
        } else if (count >= 256) {
            WriteByte(RecordType::ObjectNullMultiple);
            WriteI32(static_cast<std::int32_t>(count));
        }
    }

    // Whether a value is written in place (primitives, strings, null) or by reference to a
    // record that follows later.
    static bool IsPrimitive(const StoredValue& value, PrimitiveType& type) {
        if (std::holds_alternative<std::int32_t>(value)) {
            type = PrimitiveType::Int32;
        } else if (std::holds_alternative<float>(value)) {
            type = PrimitiveType::Single;
        } else if (std::holds_alternative<double>(value)) {
            type = PrimitiveType::Double;
        } else if (std::holds_alternative<bool>(value)) {
            type = PrimitiveType::Boolean;
        } else if (std::holds_alternative<DateTime>(value)) {
            type = PrimitiveType::DateTime;
        } else if (std::holds_alternative<Duration>(value)) {
            type = PrimitiveType::TimeSpan;
        } else {
            // Strings and null also end up here, with `type` left as it was; WriteReferenceValue
            // still writes those two in place.
            return false;
        }
        return true;
    }

    // Must handle the same kinds as IsPrimitive, since any other kind writes nothing and would
    // leave the record short. Floating-point values are copied bit for bit, so negative zero and
    // NaN bits are kept.
    void WritePrimitiveBits(const StoredValue& value) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            WriteI32(*i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            WriteRaw(std::bit_cast<std::uint32_t>(*f), 4);
        } else if (const auto* d = std::get_if<double>(&value)) {
            WriteRaw(std::bit_cast<std::uint64_t>(*d), 8);
        } else if (const auto* b = std::get_if<bool>(&value)) {
            WriteByte(static_cast<std::uint8_t>(*b ? 1 : 0));
        } else if (const auto* t = std::get_if<DateTime>(&value)) {
            WriteRaw(t->Raw(), 8);
        } else if (const auto* span = std::get_if<Duration>(&value)) {
            WriteRaw(static_cast<std::uint64_t>(span->ticks), 8);
        }
    }

    // The id of a record or list: an already-written one keeps its id, a new one is queued.
    template <class T>
    std::int32_t ObjectId(const T* object) {
        // Objects are told apart by address, not content: two values pointing to one record get
        // the same id, while two equal records get one each. The 0 is a placeholder, so that an id
        // is used up only if the object is new.
        const auto [it, isNew] = ids_.emplace(object, 0);
        if (isNew) {
            it->second = NewId();
            queue_.emplace_back(it->second, Pending{object});
        }
        return it->second;
    }

    // A value in a slot declared as object (the dictionary's values).
    void WriteObjectValue(const StoredValue& value) {
        // The slot's declared type says nothing about the value, so a primitive carries its own
        // type code. The int 5 is written as 08 08 05 00 00 00: record code, type code, then four
        // bytes.
        PrimitiveType type;
        if (IsPrimitive(value, type)) {
            WriteByte(RecordType::MemberPrimitiveTyped);
            WriteByte(type);
            WritePrimitiveBits(value);
        } else {
            WriteReferenceValue(value);
        }
    }

    // Strings, nulls and objects: what follows the member types of a non-primitive member.
    void WriteReferenceValue(const StoredValue& value) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            WriteStringObject(*text);
        } else if (const auto* enumValue = std::get_if<EnumValue>(&value)) {
            // An enumeration is held by value, so it has no shared identity and gets a new id each
            // time. The queued pointer leads to the value inside the dictionary or record itself.
            const std::int32_t id = NewId();
            queue_.emplace_back(id, Pending{enumValue});
            WriteReference(id);
        } else if (const auto* record = std::get_if<RecordPtr>(&value); record && *record) {
            WriteReference(ObjectId(record->get()));
        } else if (const auto* list = std::get_if<RecordListPtr>(&value); list && *list) {
            WriteReference(ObjectId(list->get()));
        } else {
            // Null record and list pointers arrive here too, because the branches above also test
            // the pointer they find.
            WriteByte(RecordType::ObjectNull);
        }
    }

    // Writes the class record header, or a ClassWithId when the same shape came before. The
    // shape is `signature_`, made in place by the caller.
    template <class WriteMetadata>
    void WriteClassHeader(std::int32_t id, bool system, const WriteMetadata& writeMetadata) {
        // Looked up before inserting: most records repeat a shape, and an insert that finds
        // the key has already copied it into a new node.
        if (const auto it = metadata_.find(signature_); it != metadata_.end()) {
            WriteByte(RecordType::ClassWithId);
            WriteI32(id);
            // After its own id the record names the earlier one that described the shape. The
            // caller writes the values next, in either case.
            WriteI32(it->second);
            return;
        }
        // The first record of a shape stands for its description, so its id is what later records
        // refer to.
        metadata_.emplace(signature_, id);
        WriteByte(system ? RecordType::SystemClassWithMembersAndTypes
                         : RecordType::ClassWithMembersAndTypes);
        WriteI32(id);
        writeMetadata();
        // The library id comes after the member types, and only for classes that are not system
        // ones.
        if (!system) {
            WriteI32(libraryId_);
        }
    }

    void WriteDictionary(std::int32_t id, const DataDict& dict) {
        // An empty hash table has no KeyValuePairs member. Its name, type code, type detail and
        // value must be left out together, in step with the member count of 3, or a reader would
        // lose its place. HashSize decides this, not Count, so the pair array itself may have
        // length 0.
        const bool hasPairs = dict.HashSize() != 0;
        WriteByte(RecordType::SystemClassWithMembersAndTypes);
        WriteI32(id);
        WriteString(DictionaryType());
        WriteI32(hasPairs ? 4 : 3);
        WriteString("Version");
        WriteString("Comparer");
        WriteString("HashSize");
        if (hasPairs) {
            WriteString("KeyValuePairs");
        }
        WriteByte(BinaryType::Primitive);
        WriteByte(BinaryType::SystemClass);
        WriteByte(BinaryType::Primitive);
        if (hasPairs) {
            WriteByte(BinaryType::SystemClass);
        }
        // Details follow in member order: a primitive gives its type code, a system class its
        // name.
        WriteByte(PrimitiveType::Int32);
        WriteString(ComparerType());
        WriteByte(PrimitiveType::Int32);
        if (hasPairs) {
            WriteString({PairType(), "[]"});
        }
        WriteI32(dict.Version());
        // The ids are taken before the records exist, so the references can go out first. Comparer
        // and pairs then follow directly, without passing through the queue.
        const std::int32_t comparerId = NewId();
        WriteReference(comparerId);
        WriteI32(dict.HashSize());
        const std::int32_t pairsId = hasPairs ? NewId() : 0;
        if (hasPairs) {
            WriteReference(pairsId);
        }

        WriteByte(RecordType::SystemClassWithMembersAndTypes);
        WriteI32(comparerId);
        WriteString(ComparerType());
        // The comparer has no members, so its record ends with this count.
        WriteI32(0);

        if (hasPairs) {
            WritePairs(pairsId, dict);
        }
    }

    void WritePairs(std::int32_t id, const DataDict& dict) {
        WriteByte(RecordType::BinaryArray);
        WriteI32(id);
        WriteByte(BinaryArrayType::Single);
        WriteI32(1);
        // The length is written ahead of the elements, so ForEach has to visit exactly Count()
        // entries.
        WriteI32(static_cast<std::int32_t>(dict.Count()));
        WriteByte(BinaryType::SystemClass);
        WriteString(PairType());
        // Pairs are structs, written in place under negative ids.
        std::int32_t firstPairId = 0;
        dict.ForEach([&](const std::string& key, const StoredValue& value) {
            // Negating an id from the common counter keeps it unique. Ids 1 to 5 went to root,
            // library, dictionary, comparer and pair array, so the first pair is -6 and its key
            // string 7; if its value is an int, the next pair is -8.
            const std::int32_t pairId = -NewId();
            // Pair ids are below zero, so 0 can mean that no pair has been written. Only the first
            // pair describes the members; the others point back to it.
            if (firstPairId == 0) {
                firstPairId = pairId;
                WriteByte(RecordType::SystemClassWithMembersAndTypes);
                WriteI32(pairId);
                WriteString(PairType());
                WriteI32(2);
                WriteString("key");
                WriteString("value");
                WriteByte(BinaryType::String);
                WriteByte(BinaryType::Object);
            } else {
                WriteByte(RecordType::ClassWithId);
                WriteI32(pairId);
                WriteI32(firstPairId);
            }
            WriteStringObject(key);
            WriteObjectValue(value);
        });
    }

    void WritePending(std::int32_t id, const EnumValue* value) {
        // The prefix keeps an enumeration's shape apart from that of a record with the same type
        // name.
        signature_.assign("enum:").append(value->type);
        WriteClassHeader(id, false, [&] {
            WriteString(value->type);
            WriteI32(1);
            WriteString("value__");
            WriteByte(BinaryType::Primitive);
            WriteByte(PrimitiveType::Int32);
        });
        WriteI32(value->value);
    }

    // How a record's member is declared: a primitive by its type, a class or a list by name.
    struct MemberType {
        BinaryType binary = BinaryType::Object;
        PrimitiveType primitive{};
        std::string_view name;  // a class's name, or a list's element type
    };

    void WritePending(std::int32_t id, const Record* record) {
        // Member types follow the values (the record carries no declared types): a primitive
        // by its type, a string as string, a record as its class, a list as a system class,
        // anything else (null, an enumeration) as object.
        signature_.assign("record:").append(record->type);
        types_.clear();
        for (const auto& [name, value] : record->fields) {
            MemberType type;
            signature_.append("|").append(name).append("|");
            if (IsPrimitive(value, type.primitive)) {
                type.binary = BinaryType::Primitive;
            } else if (std::holds_alternative<std::string>(value)) {
                type.binary = BinaryType::String;
            } else if (const auto* r = std::get_if<RecordPtr>(&value); r && *r) {
                type = {BinaryType::Class, {}, (*r)->type};
            } else if (const auto* l = std::get_if<RecordListPtr>(&value); l && *l) {
                type = {BinaryType::SystemClass, {}, (*l)->elementType};
            }
            char code[4];
            const auto end =
                std::to_chars(code, code + sizeof code, static_cast<int>(type.binary)).ptr;
            signature_.append(code, end).append("|");
            if (type.binary == BinaryType::Primitive) {
                signature_.push_back(static_cast<char>(type.primitive));
            } else if (type.binary == BinaryType::Class) {
                signature_.append(type.name);
            } else if (type.binary == BinaryType::SystemClass) {
                signature_.append(kListPrefix)
                    .append(type.name)
                    .append(kListLibrarySeparator)
                    .append(kGameLibrary)
                    .append(kListSuffix);
            }
            types_.push_back(type);
        }
        // Decided by the type name alone; such a record is written without a library id.
        const bool system = record->type.starts_with("System.");
        WriteClassHeader(id, system, [&] {
            WriteString(record->type);
            WriteI32(static_cast<std::int32_t>(record->fields.size()));
            for (const auto& field : record->fields) {
                WriteString(field.first);
            }
            for (const MemberType& type : types_) {
                WriteByte(type.binary);
            }
            // All type codes come first and the details after them, hence the second loop. String
            // and Object members have no details.
            for (const MemberType& type : types_) {
                if (type.binary == BinaryType::Primitive) {
                    WriteByte(type.primitive);
                } else if (type.binary == BinaryType::SystemClass) {
                    WriteListType(type.name);
                } else if (type.binary == BinaryType::Class) {
                    WriteString(type.name);
                    WriteI32(libraryId_);
                }
            }
        });
        // Uses the same `types_` as the signature, so each value matches its declared type.
        // Primitives go out as bare bits here, since the header has already given their type.
        for (std::size_t i = 0; i < record->fields.size(); ++i) {
            const StoredValue& value = record->fields[i].second;
            if (types_[i].binary == BinaryType::Primitive) {
                WritePrimitiveBits(value);
            } else {
                WriteReferenceValue(value);
            }
        }
    }

    void WritePending(std::int32_t id, const RecordList* list) {
        signature_.assign("list:")
            .append(kListPrefix)
            .append(list->elementType)
            .append(kListLibrarySeparator)
            .append(kGameLibrary)
            .append(kListSuffix);
        WriteClassHeader(id, true, [&] {
            WriteListType(list->elementType);
            WriteI32(3);
            WriteString("_items");
            WriteString("_size");
            WriteString("_version");
            WriteByte(BinaryType::Class);
            WriteByte(BinaryType::Primitive);
            WriteByte(BinaryType::Primitive);
            WriteString({list->elementType, "[]"});
            WriteI32(libraryId_);
            WriteByte(PrimitiveType::Int32);
            WriteByte(PrimitiveType::Int32);
        });
        // No lookup is needed for the item array: ObjectId queues each list once, so its items are
        // queued once as well.
        const std::int32_t itemsId = NewId();
        queue_.emplace_back(itemsId, Pending{ListItems{list}});
        WriteReference(itemsId);
        const auto size = static_cast<std::int32_t>(list->items.size());
        WriteI32(size);
        WriteI32(size);  // modification count of a list built by adding its items
    }

    void WritePending(std::int32_t id, ListItems items) {
        const RecordList& list = *items.list;
        // The array is written at full capacity, so its length may exceed the item count that the
        // list record gives as `_size`.
        const std::int32_t capacity = ListCapacity(list.items.size());
        WriteByte(RecordType::BinaryArray);
        WriteI32(id);
        WriteByte(BinaryArrayType::Single);
        WriteI32(1);
        WriteI32(capacity);
        WriteByte(BinaryType::Class);
        WriteString(list.elementType);
        WriteI32(libraryId_);
        // Counts the nulls since the last item written, so that neighbouring ones go out as one
        // run.
        std::int64_t nulls = 0;
        for (const RecordPtr& item : list.items) {
            if (!item) {
                ++nulls;
                continue;
            }
            WriteNulls(nulls);
            nulls = 0;
            WriteReference(ObjectId(item.get()));
        }
        // Joins the nulls at the end of the list with the unused capacity. For a, null, b, null,
        // null the capacity is 8: one null goes out before b, and here 2 + 8 - 5 = 5 more, which
        // fills all 8 slots.
        WriteNulls(nulls + capacity - static_cast<std::int64_t>(list.items.size()));
    }

    Out out_;
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
    std::deque<std::pair<std::int32_t, Pending>> queue_;
    std::unordered_map<const void*, std::int32_t> ids_;
    // Maps a shape to the id of the first record that described it.
    std::unordered_map<std::string, std::int32_t> metadata_;
    // The shape of the record being written and its member types (records that its values
    // reach are queued, never written meanwhile).
    std::string signature_;
    std::vector<MemberType> types_;
};

}  // namespace

// The string moves into the writer and back, so its old content is dropped but its buffer serves
// again for the next save.
void WriteNrbf(const DataDict& dict, std::string& out) {
    out = Writer<std::string>(std::move(out)).Run(dict);
}

std::vector<std::byte> WriteNrbf(const DataDict& dict) {
    return Writer<std::vector<std::byte>>({}).Run(dict);
}

}  // namespace Packs
