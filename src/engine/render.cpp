/*
 * Holds the state behind drawing: texture coordinates, a pulsing scale, interned property names
 * and the parameter blocks that materials carry. A name becomes a small index through one
 * process-wide, mutex-guarded table, and blocks keep their entries sorted by that index. Writes
 * report whether anything really changed, so equal values don't count as a new picture.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace engine {

Vec4 Sprite::UvMinMax() const {
    // Without a texture size there is nothing to divide by, so the whole range is used.
    if (!texture || texture->width == 0 || texture->height == 0)
        return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

float Renderer::Pulse::ScaleAt(double time) const {
    if (!Moving())
        return 1;
    // Reduced to one period in double, so a long-running clock keeps its precision. With period 2,
    // amount 0.1 and time 4.5, phase is 0.25, the sine is 1 and the scale 1.1.
    const double phase = std::fmod(time, static_cast<double>(period)) / period;
    return 1 + amount * static_cast<float>(std::sin(phase * 2 * 3.14159265358979));
}

namespace {

// Every name an id was made for, in the order they were first seen. Worlds on several
// threads may name properties at once; the names stay for the process, as few as the
// shaders have.
struct PropertyNames {
    std::mutex mutex;
    std::deque<std::string> names;  // an id's name stays put while others are added
    std::unordered_map<std::string_view, std::uint32_t> index;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
    PropertyNames& all = Names();
    std::lock_guard lock(all.mutex);
    if (auto it = all.index.find(name); it != all.index.end()) {
        index_ = it->second;
        return;
    }
    index_ = static_cast<std::uint32_t>(all.names.size());
    all.names.emplace_back(name);
    // The key is a view into the stored string, not the caller's, which may be gone later.
    // Appending to a deque leaves that string in place, which also keeps references returned by
    // name() valid after the lock is released.
    all.index.emplace(all.names.back(), index_);
}

const std::string& PropertyId::name() const {
    PropertyNames& all = Names();
    std::lock_guard lock(all.mutex);
    return all.names[index_];
}

bool MaterialPropertyBlock::Set(PropertyId id, Value v) {
    // Finds the id's place in index order, which is the order names were first seen, not
    // alphabetical. Inserting there keeps blocks with equal contents comparing equal, whatever
    // order they were set in.
    auto it = std::lower_bound(values_.begin(), values_.end(), id,
                               [](const Entry& e, PropertyId key) { return e.id < key; });
    if (it == values_.end() || it->id != id) {
        values_.insert(it, Entry{id, v});
        return true;
    }
    // The stored type counts too: replacing int 1 with float 1 is a change.
    if (it->value == v)
        return false;
    it->value = v;
    return true;
}

const MaterialPropertyBlock::Value* MaterialPropertyBlock::Find(PropertyId id) const {
    for (const Entry& e : values_)
        if (e.id == id)
            return &e.value;
    return nullptr;
}

float MaterialPropertyBlock::GetFloat(PropertyId id, float fallback) const {
    const Value* value = Find(id);
    if (!value)
        return fallback;
    if (auto* v = std::get_if<float>(value))
        return *v;
    // An int is converted for a float reader; the other getters return the fallback on a type
    // mismatch.
    if (auto* i = std::get_if<int>(value))
        return static_cast<float>(*i);
    return fallback;
}

int MaterialPropertyBlock::GetInt(PropertyId id, int fallback) const {
    const Value* value = Find(id);
    if (auto* v = value ? std::get_if<int>(value) : nullptr)
        return *v;
    return fallback;
}

Vec4 MaterialPropertyBlock::GetVector(PropertyId id, Vec4 fallback) const {
    const Value* value = Find(id);
    if (auto* v = value ? std::get_if<Vec4>(value) : nullptr)
        return *v;
    return fallback;
}

Color MaterialPropertyBlock::GetColor(PropertyId id, Color fallback) const {
    const Value* value = Find(id);
    if (auto* v = value ? std::get_if<Color>(value) : nullptr)
        return *v;
    return fallback;
}

void Material::SetProperties(const MaterialPropertyBlock& properties) {
    if (properties_ == properties)
        return;
    properties_ = properties;
    if (hasWorld()) {
        // Marked before the count is read, so the stamp is taken after this change was reported.
        world().MarkChanged();
        changedAt_ = world().changeCount();
    } else {
        changedAt_ = ~std::uint64_t{0};  // no count to tell by: never as it was drawn
    }
}

const Texture* MaterialPropertyBlock::GetTexture(PropertyId id) const {
    const Value* value = Find(id);
    if (auto* v = value ? std::get_if<const Texture*>(value) : nullptr)
        return *v;
    return nullptr;
}

}  // namespace engine
