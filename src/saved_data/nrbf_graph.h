#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "saved_data/nrbf_format.h"

// The object graph of one binary message, before it is given a meaning. Parsing checks the
// record structure only; references are resolved by whoever walks the graph.
namespace Packs::nrbf {

// A primitive value's bits, zero-extended (Char and Decimal are parsed but not kept).
struct Primitive {
    PrimitiveType type;
    std::uint64_t bits = 0;
};
struct Reference {
    std::int32_t id;
};
struct Null {};
using Member = std::variant<Null, Primitive, Reference>;

struct ClassMeta {
    std::string name;
    std::vector<std::string> memberNames;
    // Per member; empty for the record kinds without member types.
    std::vector<BinaryType> binaryTypes;
    std::vector<PrimitiveType> primitiveTypes;  // meaningful where binaryTypes is Primitive

    // Index of the member, or -1.
    int IndexOf(std::string_view member) const;
};

struct ClassObject {
    std::shared_ptr<const ClassMeta> meta;
    std::vector<Member> values;

    const Member* Get(std::string_view member) const;
};

// Only non-null object elements are kept (in index order): a run of nulls costs a few bytes of
// input but would cost far more memory if spelled out. Primitive arrays keep no elements.
struct ArrayObject {
    std::int64_t length = 0;
    std::vector<std::pair<std::int64_t, Member>> elements;
};

struct StringObject {
    std::string value;
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

struct Graph {
    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, Object> objects;
    std::size_t messageLength = 0;  // bytes up to and including the message end
};

// Parses records from the header up to the message end; bytes after it are ignored.
std::optional<Graph> ParseGraph(std::span<const std::byte> bytes, std::string& error);

}  // namespace Packs::nrbf
