#include "engine/render.h"

namespace engine {

Vec4 Sprite::UvMinMax() const {
    if (!texture || texture->width == 0 || texture->height == 0)
        return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

float MaterialPropertyBlock::GetFloat(const std::string& name, float fallback) const {
    auto it = values_.find(name);
    if (it == values_.end())
        return fallback;
    if (auto* v = std::get_if<float>(&it->second))
        return *v;
    if (auto* i = std::get_if<int>(&it->second))
        return static_cast<float>(*i);
    return fallback;
}

int MaterialPropertyBlock::GetInt(const std::string& name, int fallback) const {
    auto it = values_.find(name);
    if (it == values_.end())
        return fallback;
    if (auto* v = std::get_if<int>(&it->second))
        return *v;
    return fallback;
}

Vec4 MaterialPropertyBlock::GetVector(const std::string& name, Vec4 fallback) const {
    auto it = values_.find(name);
    if (it == values_.end())
        return fallback;
    if (auto* v = std::get_if<Vec4>(&it->second))
        return *v;
    return fallback;
}

Color MaterialPropertyBlock::GetColor(const std::string& name, Color fallback) const {
    auto it = values_.find(name);
    if (it == values_.end())
        return fallback;
    if (auto* v = std::get_if<Color>(&it->second))
        return *v;
    return fallback;
}

bool MaterialPropertyBlock::Set(const std::string& name, Value v) {
    auto [it, added] = values_.try_emplace(name, v);
    if (added)
        return true;
    if (it->second == v)
        return false;
    it->second = v;
    return true;
}

void Material::SetProperties(const MaterialPropertyBlock& properties) {
    if (properties_ == properties)
        return;
    properties_ = properties;
    if (hasWorld())
        world().MarkChanged();
}

const Texture* MaterialPropertyBlock::GetTexture(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end())
        return nullptr;
    if (auto* v = std::get_if<const Texture*>(&it->second))
        return *v;
    return nullptr;
}

}  // namespace engine
