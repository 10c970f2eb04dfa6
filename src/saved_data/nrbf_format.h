/*
 * Names the one-byte codes that open records and declare member and array types, along with the
 * type-name strings a storage file carries. The numbers go into files as they are, so changing one
 * breaks existing files. BinaryType gives the kind of a member, and PrimitiveType narrows it down
 * where that kind is Primitive.
 */
#pragma once

#include <cstdint>
#include <string_view>

// Record and type codes of the binary object-graph format, and the type names our files use.
namespace Packs::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// No member has the value 4, so a range check alone does not prove a byte to be a valid code.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

inline constexpr std::string_view kDataDictType = "Packs.DataManager.BaseDataStorage.DataDict";
inline constexpr std::string_view kGameLibrary =
    "GameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// Only the start of the name: element type, separator, library and closing brackets follow it.
inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

}  // namespace Packs::nrbf
