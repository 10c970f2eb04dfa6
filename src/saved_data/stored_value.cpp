/*
 * Packs date-times into 64 bits and back, finds record fields by name, names the kind of a value
 * and compares values in depth. SameValue and SameRecord lead into each other to walk nested
 * records and lists, and SameValue relies on KindName to spot nulls.
 */
#include "saved_data/stored_value.h"

#include <bit>

namespace Packs {

// The kind takes the top two bits and the ticks the lower 62, so ticks must lie between 0 and 2^62
// - 1, or they would run into the kind. Ticks of 5 with a kind numbered 1 give 2^62 + 5.
std::uint64_t DateTime::Raw() const {
    return static_cast<std::uint64_t>(ticks) | (static_cast<std::uint64_t>(kind) << 62);
}

DateTime DateTime::FromRaw(std::uint64_t raw) {
    const auto kindBits = static_cast<unsigned>(raw >> 62);
    DateTime result;
    result.ticks = static_cast<std::int64_t>(raw & ((std::uint64_t{1} << 62) - 1));
    // Top bits of 2 and 3 both read as Local, so the difference between them is lost.
    result.kind = kindBits == 0   ? DateTimeKind::Unspecified
                  : kindBits == 1 ? DateTimeKind::Utc
                                  : DateTimeKind::Local;
    return result;
}

// Searches from the front, so the first of several fields with the same name wins. The pointer
// leads into the record itself and is good only while its fields stay in place.
const StoredValue* Record::Find(std::string_view name) const {
    for (const auto& [fieldName, value] : fields) {
        if (fieldName == name) {
            return &value;
        }
    }
    return nullptr;
}

StoredValue* Record::Find(std::string_view name) {
    return const_cast<StoredValue*>(std::as_const(*this).Find(name));
}

std::string_view KindName(const StoredValue& value) {
    struct Visitor {
        std::string_view operator()(std::monostate) const { return "null"; }
        std::string_view operator()(std::int32_t) const { return "int32"; }
        std::string_view operator()(float) const { return "float"; }
        std::string_view operator()(double) const { return "double"; }
        std::string_view operator()(bool) const { return "bool"; }
        std::string_view operator()(const std::string&) const { return "string"; }
        std::string_view operator()(const EnumValue&) const { return "enum"; }
        std::string_view operator()(const DateTime&) const { return "datetime"; }
        std::string_view operator()(const Duration&) const { return "duration"; }
        std::string_view operator()(const RecordPtr& r) const { return r ? "record" : "null"; }
        std::string_view operator()(const RecordListPtr& l) const { return l ? "list" : "null"; }
    };
    return std::visit(Visitor{}, value);
}

namespace {

bool SameRecordPtr(const RecordPtr& a, const RecordPtr& b) {
    if (!a || !b) {
        return !a && !b;
    }
    return a == b || SameRecord(*a, *b);
}

}  // namespace

// Field order counts: the same two fields in swapped order make different records.
bool SameRecord(const Record& a, const Record& b) {
    if (a.type != b.type || a.fields.size() != b.fields.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        if (a.fields[i].first != b.fields[i].first ||
            !SameValue(a.fields[i].second, b.fields[i].second)) {
            return false;
        }
    }
    return true;
}

bool SameValue(const StoredValue& a, const StoredValue& b) {
    // A null record pointer and a null list pointer are both just "null" once written.
    if (KindName(a) == "null" || KindName(b) == "null") {
        return KindName(a) == KindName(b);
    }
    // No conversion between kinds: an int32 1 and a double 1.0 differ. Past this check, std::get
    // on b with a's type cannot throw.
    if (a.index() != b.index()) {
        return false;
    }
    // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN equal a NaN with the same bits; ==
    // would do the opposite in both cases.
    if (const auto* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    if (const auto* d = std::get_if<double>(&a)) {
        return std::bit_cast<std::uint64_t>(*d) ==
               std::bit_cast<std::uint64_t>(std::get<double>(b));
    }
    if (const auto* r = std::get_if<RecordPtr>(&a)) {
        return SameRecordPtr(*r, std::get<RecordPtr>(b));
    }
    if (const auto* l = std::get_if<RecordListPtr>(&a)) {
        // Neither pointer is null here, because null lists were settled by the first check.
        const auto& la = **l;
        const auto& lb = *std::get<RecordListPtr>(b);
        if (la.elementType != lb.elementType || la.items.size() != lb.items.size()) {
            return false;
        }
        for (std::size_t i = 0; i < la.items.size(); ++i) {
            if (!SameRecordPtr(la.items[i], lb.items[i])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

}  // namespace Packs
