/*
 * Parses a binary stream of typed records into a table of objects keyed by id, with the links
 * between objects left as ids. After the header, ReadBody takes value records until the end
 * marker; ReadValue dispatches on the record code and calls the class and array readers, which
 * call it again for nested values. The readers share one position and one error text, and a false
 * result from any of them ends the parse. Libraries and class layouts must appear in the stream
 * before records that refer to them.
 */
#include "saved_data/nrbf_graph.h"

#include <fmt/format.h>

#include "saved_data/utf8.h"

namespace Packs::nrbf {

// Linear search that returns the first match, or -1 when no member has that name.
int ClassMeta::IndexOf(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Relies on `values` having the same order and length as the member names, which ReadClass
// ensures. Gives null for an unknown member; otherwise the pointer leads into this object.
const Member* ClassObject::Get(std::string_view member) const {
    const int index = meta->IndexOf(member);
    return index < 0 ? nullptr : &values[static_cast<std::size_t>(index)];
}

namespace {

// Inline records nest (a struct inside a struct inside an array...); real files nest a few
// levels, a hostile one could nest until the stack runs out.
constexpr int kMaxDepth = 64;
// Limits how many dimension lengths and lower bounds an array header can make the parser read.
constexpr std::int32_t kMaxRank = 32;

// Includes ClassWithId, which carries no layout of its own. Codes outside the enumeration simply
// match nothing and are refused later in ReadValue.
bool IsClassRecord(std::uint8_t code) {
    const auto type = static_cast<RecordType>(code);
    return type == RecordType::ClassWithId || type == RecordType::SystemClassWithMembers ||
           type == RecordType::ClassWithMembers ||
           type == RecordType::SystemClassWithMembersAndTypes ||
           type == RecordType::ClassWithMembersAndTypes;
}

// BinaryArray has the general header with rank and element type; the other three have just an id
// and a length, plus an element type for primitives.
bool IsArrayRecord(std::uint8_t code) {
    const auto type = static_cast<RecordType>(code);
    return type == RecordType::BinaryArray || type == RecordType::ArraySinglePrimitive ||
           type == RecordType::ArraySingleObject || type == RecordType::ArraySingleString;
}

// Bytes of a fixed-size primitive, 0 for the variable-size ones, -1 for codes that are not a
// primitive value.
int PrimitiveSize(PrimitiveType type) {
    // Char is stored as one UTF-8 sequence and Decimal as text, so their length is known only
    // while reading.
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
            return 0;
        default:
            return -1;
    }
}

// Meant for a single Run, which moves the graph out. It only views the input bytes, so the buffer
// must outlive the parser. The position never passes the end, because every advance follows a
// successful Need.
class Parser {
  public:
    explicit Parser(std::span<const std::byte> bytes) : bytes_(bytes) {}

    std::optional<Graph> Run(std::string& error) {
        if (!ReadHeader() || !ReadBody()) {
            error = error_;
            return std::nullopt;
        }
        // The end marker is counted, so this is the offset of the first byte after the message.
        // Bytes beyond it are not looked at.
        graph_.messageLength = pos_;
        return std::move(graph_);
    }

  private:
    // Returns false so that checks can be written as `condition || Fail(...)`. The first message
    // wins, and its offset is the position reached when the problem was noticed, which may lie
    // after the bad bytes.
    bool Fail(std::string_view message) {
        if (error_.empty()) {
            error_ = fmt::format("{} at offset {}", message, pos_);
        }
        return false;
    }

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    // Checks without consuming. Comparing with the remaining size avoids adding a large count to
    // the position, which could overflow.
    bool Need(std::uint64_t count) {
        return count <= Remaining() || Fail("unexpected end of data");
    }

    // Assembles up to eight bytes, lowest first: 2A 01 gives 0x2A + (0x01 << 8) = 298. On short
    // input the position stays where it was.
    bool ReadRaw(std::size_t size, std::uint64_t& bits) {
        if (!Need(size)) {
            return false;
        }
        bits = 0;
        for (std::size_t i = 0; i < size; ++i) {
            bits |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        }
        pos_ += size;
        return true;
    }

    bool ReadU8(std::uint8_t& value) {
        std::uint64_t bits;
        if (!ReadRaw(1, bits)) {
            return false;
        }
        value = static_cast<std::uint8_t>(bits);
        return true;
    }

    bool ReadI32(std::int32_t& value) {
        std::uint64_t bits;
        if (!ReadRaw(4, bits)) {
            return false;
        }
        // Going through the unsigned 32-bit type keeps the sign: FF FF FF FF becomes -1.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        return true;
    }

    // Checks the sign only. Callers that allocate by the count must still compare it with the
    // bytes left.
    bool ReadCount(std::int32_t& value, std::string_view what) {
        if (!ReadI32(value)) {
            return false;
        }
        return value >= 0 || Fail(fmt::format("negative {}", what));
    }

    // A length-prefixed string: 7 bits of length per byte, low groups first.
    bool ReadString(std::string& value) {
        // The high bit of a byte says that another follows. For AC 02 the length is 0x2C + (0x02
        // << 7) = 44 + 256 = 300.
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t byte;
            if (!ReadU8(byte)) {
                return false;
            }
            // The fifth byte may add only three bits, which caps the length at INT32_MAX. The test
            // also refuses a set continuation bit, so the loop ends after five bytes at the
            // latest.
            if (shift == 28 && byte > 0x07) {
                return Fail("bad string length");
            }
            length |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        if (!Need(length)) {
            return false;
        }
        const auto* data = reinterpret_cast<const char*>(bytes_.data() + pos_);
        value = SanitizeUtf8(std::string_view(data, length));
        // Advances by the length given in the stream, not by the size of the sanitized text.
        pos_ += length;
        return true;
    }

    // Refuses codes that have no primitive value, so later code can rely on a size of zero or
    // more.
    bool ReadPrimitiveType(PrimitiveType& type) {
        std::uint8_t code;
        if (!ReadU8(code)) {
            return false;
        }
        type = static_cast<PrimitiveType>(code);
        return PrimitiveSize(type) >= 0 || Fail(fmt::format("bad primitive type {}", code));
    }

    // Fixed-size values keep their raw bits without interpretation. Decimal and Char are only
    // stepped over, and their `bits` stay 0.
    bool ReadPrimitive(PrimitiveType type, Primitive& out) {
        out = Primitive{type, 0};
        const int size = PrimitiveSize(type);
        if (size > 0) {
            return ReadRaw(static_cast<std::size_t>(size), out.bits);
        }
        if (type == PrimitiveType::Decimal) {
            std::string text;
            return ReadString(text);
        }
        if (type == PrimitiveType::Char) {
            std::uint8_t lead;
            if (!ReadU8(lead)) {
                return false;
            }
            // The lead byte tells how many bytes follow. E2, the first byte of the three-byte euro
            // sign, is at least 0xE0 and below 0xF0, so two more are skipped.
            const std::size_t more = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
            if (!Need(more)) {
                return false;
            }
            pos_ += more;
            return true;
        }
        return Fail(fmt::format("bad primitive type {}", static_cast<int>(type)));
    }

    // The root id is kept in the graph; the header id is read only to reach the version numbers.
    // Versions other than 1.0 are refused.
    bool ReadHeader() {
        std::uint8_t code;
        if (!ReadU8(code)) {
            return false;
        }
        if (code != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            return Fail("no serialization header");
        }
        std::int32_t headerId;
        std::int32_t major;
        std::int32_t minor;
        if (!ReadI32(graph_.rootId) || !ReadI32(headerId) || !ReadI32(major) || !ReadI32(minor)) {
            return false;
        }
        return (major == 1 && minor == 0) ||
               Fail(fmt::format("unsupported format version {}.{}", major, minor));
    }

    bool ReadBody() {
        for (;;) {
            if (!Need(1)) {
                return false;
            }
            // The marker is looked at before being consumed, because ReadValue would refuse it as
            // an unexpected record.
            if (bytes_[pos_] == std::byte{static_cast<std::uint8_t>(RecordType::MessageEnd)}) {
                ++pos_;
                return true;
            }
            Member member;
            std::int64_t nullRun;
            // The returned member can be dropped: objects enter the graph through Register while
            // they are being read.
            if (!ReadValue(1, member, nullRun)) {
                return false;
            }
        }
    }

    // The name is stored, but later records only check that the id is known.
    bool ReadLibrary() {
        std::int32_t id;
        std::string name;
        if (!ReadI32(id) || !ReadString(name)) {
            return false;
        }
        return libraries_.emplace(id, std::move(name)).second ||
               Fail(fmt::format("duplicate library id {}", id));
    }

    // Ids are unique across strings, classes and arrays alike, as they share one table. Class and
    // array readers call this last, so nested objects are registered before the object that
    // contains them.
    bool Register(std::int32_t id, Object object) {
        return graph_.objects.emplace(id, std::move(object)).second ||
               Fail(fmt::format("duplicate object id {}", id));
    }

    // One value record. A run of nulls (only meaningful in arrays) comes back as Null with its
    // length in `nullRun`; every other value has a nullRun of 0.
    bool ReadValue(int depth, Member& out, std::int64_t& nullRun) {
        if (depth > kMaxDepth) {
            return Fail("records nested too deeply");
        }
        nullRun = 0;
        // Repeats only after a library record, which is not a value itself; every other record
        // returns.
        for (;;) {
            std::uint8_t code;
            if (!ReadU8(code)) {
                return false;
            }
            if (IsClassRecord(code) || IsArrayRecord(code)) {
                std::int32_t id;
                const auto type = static_cast<RecordType>(code);
                if (!(IsClassRecord(code) ? ReadClass(type, depth, id)
                                          : ReadArray(type, depth, id))) {
                    return false;
                }
                // The object was read in place, yet the caller gets a reference, the same as for
                // an object written elsewhere in the stream.
                out = Reference{id};
                return true;
            }
            switch (static_cast<RecordType>(code)) {
                case RecordType::BinaryLibrary:
                    // A library is written just before the first record that needs it.
                    if (!ReadLibrary()) {
                        return false;
                    }
                    continue;
                case RecordType::BinaryObjectString: {
                    std::int32_t id;
                    StringObject string;
                    if (!ReadI32(id) || !ReadString(string.value) || !Register(id, string)) {
                        return false;
                    }
                    out = Reference{id};
                    return true;
                }
                case RecordType::MemberPrimitiveTyped: {
                    PrimitiveType type;
                    Primitive primitive;
                    if (!ReadPrimitiveType(type) || !ReadPrimitive(type, primitive)) {
                        return false;
                    }
                    out = primitive;
                    return true;
                }
                case RecordType::MemberReference: {
                    std::int32_t id;
                    if (!ReadI32(id)) {
                        return false;
                    }
                    // The id is not looked up, since the object may come later in the stream or
                    // still be under construction. Code that follows references must handle an id
                    // with no entry in the graph.
                    out = Reference{id};
                    return true;
                }
                case RecordType::ObjectNull:
                    out = Null{};
                    return true;
                case RecordType::ObjectNullMultiple256: {
                    std::uint8_t count;
                    if (!ReadU8(count)) {
                        return false;
                    }
                    out = Null{};
                    // One byte holds the count, so this form covers at most 255 nulls; the next
                    // one uses four bytes.
                    nullRun = count;
                    return true;
                }
                case RecordType::ObjectNullMultiple: {
                    std::int32_t count;
                    if (!ReadCount(count, "null count")) {
                        return false;
                    }
                    out = Null{};
                    nullRun = count;
                    return true;
                }
                default:
                    return Fail(fmt::format("unexpected record type {}", code));
            }
        }
    }

    // Takes two passes because the stream holds all type codes first and then, in the same order,
    // the extra information for those members that need it.
    bool ReadMemberTypes(ClassMeta& meta) {
        const std::size_t count = meta.memberNames.size();
        // Every member has a one-byte code, so this check covers the first pass and comes before
        // the arrays are sized.
        if (!Need(count)) {
            return false;
        }
        meta.binaryTypes.resize(count);
        // Null marks the members for which no primitive type is given.
        meta.primitiveTypes.resize(count, PrimitiveType::Null);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t code;
            if (!ReadU8(code)) {
                return false;
            }
            if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                return Fail(fmt::format("bad member type {}", code));
            }
            meta.binaryTypes[i] = static_cast<BinaryType>(code);
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!ReadAdditionalInfo(meta.binaryTypes[i], meta.primitiveTypes[i])) {
                return false;
            }
        }
        return true;
    }

    // Only the primitive type is kept. Class names and library ids are read to move past them, and
    // the remaining kinds have nothing to read.
    bool ReadAdditionalInfo(BinaryType type, PrimitiveType& primitive) {
        std::string name;
        std::int32_t libraryId;
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                return ReadPrimitiveType(primitive);
            case BinaryType::SystemClass:
                return ReadString(name);
            case BinaryType::Class:
                return ReadString(name) && ReadI32(libraryId);
            default:
                return true;
        }
    }

    // Reads one object: its layout, either new or taken from an earlier object, then one value per
    // member.
    bool ReadClass(RecordType type, int depth, std::int32_t& id) {
        ClassObject object;
        if (type == RecordType::ClassWithId) {
            std::int32_t metadataId;
            if (!ReadI32(id) || !ReadI32(metadataId)) {
                return false;
            }
            // The layout is found by the id of the object that introduced it, and is then shared
            // rather than copied.
            const auto it = metas_.find(metadataId);
            if (it == metas_.end()) {
                return Fail(fmt::format("unknown class metadata {}", metadataId));
            }
            object.meta = it->second;
        } else {
            auto meta = std::make_shared<ClassMeta>();
            std::int32_t count;
            // Each member name takes at least its length byte, so a count above the remaining
            // bytes cannot be right. Checking this before the resize keeps a wrong count from
            // causing a huge allocation.
            if (!ReadI32(id) || !ReadString(meta->name) || !ReadCount(count, "member count") ||
                !Need(static_cast<std::uint64_t>(count))) {
                return false;
            }
            meta->memberNames.resize(static_cast<std::size_t>(count));
            for (auto& name : meta->memberNames) {
                if (!ReadString(name)) {
                    return false;
                }
            }
            const bool withTypes = type == RecordType::ClassWithMembersAndTypes ||
                                   type == RecordType::SystemClassWithMembersAndTypes;
            if (withTypes && !ReadMemberTypes(*meta)) {
                return false;
            }
            // System classes have no library id in the stream; reading one for them would shift
            // everything that follows.
            if (type == RecordType::ClassWithMembersAndTypes ||
                type == RecordType::ClassWithMembers) {
                std::int32_t libraryId;
                if (!ReadI32(libraryId)) {
                    return false;
                }
                if (!libraries_.contains(libraryId)) {
                    return Fail(fmt::format("unknown library id {}", libraryId));
                }
            }
            // Stored before the member values are read, so a nested object of the same class can
            // already refer to this layout.
            metas_.emplace(id, meta);
            object.meta = std::move(meta);
        }
        const ClassMeta& meta = *object.meta;
        object.values.reserve(meta.memberNames.size());
        for (std::size_t i = 0; i < meta.memberNames.size(); ++i) {
            // A member declared primitive is written as plain bytes without a record code. Layouts
            // without types leave `binaryTypes` empty, so that test must come first, and each of
            // their members is a full record.
            if (!meta.binaryTypes.empty() && meta.binaryTypes[i] == BinaryType::Primitive) {
                Primitive primitive;
                if (!ReadPrimitive(meta.primitiveTypes[i], primitive)) {
                    return false;
                }
                object.values.emplace_back(primitive);
                continue;
            }
            Member member;
            std::int64_t nullRun;
            if (!ReadValue(depth + 1, member, nullRun)) {
                return false;
            }
            // A run would stand for several members at once and break the pairing of values with
            // member names that ClassObject::Get depends on.
            if (nullRun > 0) {
                return Fail("run of nulls among class members");
            }
            object.values.push_back(member);
        }
        return Register(id, std::move(object));
    }

    // Primitive arrays keep only their length, with the content skipped. Other arrays keep their
    // non-null elements.
    bool ReadArray(RecordType type, int depth, std::int32_t& id) {
        ArrayObject array;
        std::optional<PrimitiveType> primitive;
        if (type == RecordType::BinaryArray) {
            if (!ReadBinaryArrayHeader(id, array, primitive)) {
                return false;
            }
        } else {
            std::int32_t length;
            if (!ReadI32(id) || !ReadCount(length, "array length")) {
                return false;
            }
            array.length = length;
            if (type == RecordType::ArraySinglePrimitive) {
                PrimitiveType element;
                if (!ReadPrimitiveType(element)) {
                    return false;
                }
                primitive = element;
            }
        }
        if (primitive) {
            if (!SkipPrimitives(*primitive, array.length)) {
                return false;
            }
        } else if (!ReadElements(array, depth)) {
            return false;
        }
        return Register(id, std::move(array));
    }

    bool ReadBinaryArrayHeader(std::int32_t& id, ArrayObject& array,
                               std::optional<PrimitiveType>& primitive) {
        std::uint8_t arrayType;
        std::int32_t rank;
        if (!ReadI32(id) || !ReadU8(arrayType) || !ReadI32(rank)) {
            return false;
        }
        if (arrayType > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
            return Fail(fmt::format("bad array type {}", arrayType));
        }
        if (rank < 1 || rank > kMaxRank) {
            return Fail(fmt::format("bad array rank {}", rank));
        }
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            std::int32_t length;
            if (!ReadCount(length, "array length")) {
                return false;
            }
            // `total` is at most INT32_MAX before each step, so the 64-bit product cannot
            // overflow. Dimensions 3 and 4 give 12 elements, and a zero length makes the whole
            // array empty.
            total *= length;
            if (total > INT32_MAX) {
                return Fail("array too large");
            }
        }
        const auto kind = static_cast<BinaryArrayType>(arrayType);
        if (kind == BinaryArrayType::SingleOffset || kind == BinaryArrayType::JaggedOffset ||
            kind == BinaryArrayType::RectangularOffset) {
            // Lower bounds are read only to get past them; elements are numbered from 0 in the
            // order they are stored.
            for (std::int32_t i = 0; i < rank; ++i) {
                std::int32_t lowerBound;
                if (!ReadI32(lowerBound)) {
                    return false;
                }
            }
        }
        array.length = total;
        std::uint8_t code;
        if (!ReadU8(code)) {
            return false;
        }
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            return Fail(fmt::format("bad array element type {}", code));
        }
        const auto elementType = static_cast<BinaryType>(code);
        PrimitiveType elementPrimitive = PrimitiveType::Null;
        if (!ReadAdditionalInfo(elementType, elementPrimitive)) {
            return false;
        }
        // Only directly stored primitives are skipped in bulk. An element that is itself a
        // primitive array comes as its own record and goes through ReadElements.
        if (elementType == BinaryType::Primitive) {
            primitive = elementPrimitive;
        }
        return true;
    }

    // Moves past the elements without storing them. For fixed sizes one check covers them all:
    // 1000 Int32 elements need 4000 bytes.
    bool SkipPrimitives(PrimitiveType type, std::int64_t count) {
        const int size = PrimitiveSize(type);
        if (size > 0) {
            if (!Need(static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(size))) {
                return false;
            }
            pos_ += static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
            return true;
        }
        // Variable-size elements take at least a byte each, so the loop ends with the input.
        Primitive ignored;
        for (std::int64_t i = 0; i < count; ++i) {
            if (!ReadPrimitive(type, ignored)) {
                return false;
            }
        }
        return true;
    }

    // Keeps a sparse list of index and value. No space is reserved from the declared length,
    // because five bytes of input can stand for a run of millions of nulls.
    bool ReadElements(ArrayObject& array, int depth) {
        std::int64_t index = 0;
        while (index < array.length) {
            Member member;
            std::int64_t nullRun;
            if (!ReadValue(depth + 1, member, nullRun)) {
                return false;
            }
            if (nullRun > 0) {
                // With length 10 and index 4, a run of 6 ends the array exactly, while a run of 7
                // is refused.
                if (nullRun > array.length - index) {
                    return Fail("run of nulls past the end of the array");
                }
                index += nullRun;
                continue;
            }
            // Nulls are left out, so an index missing from `elements` means a null at that place.
            if (!std::holds_alternative<Null>(member)) {
                array.elements.emplace_back(index, member);
            }
            ++index;
        }
        return true;
    }

    std::span<const std::byte> bytes_;
    // Offset of the next unread byte.
    std::size_t pos_ = 0;
    std::string error_;
    Graph graph_;
    // Layouts keyed by the id of the object that first carried them; ClassWithId records look them
    // up here.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassMeta>> metas_;
    std::unordered_map<std::int32_t, std::string> libraries_;
};

}  // namespace

// `error` is written only on failure, when the result is nullopt.
std::optional<Graph> ParseGraph(std::span<const std::byte> bytes, std::string& error) {
    return Parser(bytes).Run(error);
}

}  // namespace Packs::nrbf
