/*
 * Makes a material the first time a texture is asked for and returns that same one afterwards, so
 * tiles with equal icons share it.
 */
#include "board/material_cache.h"

namespace GameComponents {

engine::Material* MaterialCache::GetMaterial(const engine::Texture* texture) {
    auto it = _cached.find(texture);
    if (it != _cached.end())
        return it->second;
    auto* material = world().CreateAsset<engine::Material>("TileMaterial");
    if (template_)
        material->CopyFrom(*template_);
    // Read after CopyFrom, so the template's other properties survive and only the texture
    // changes.
    engine::MaterialPropertyBlock properties = material->properties();
    properties.SetTexture("_MainTex", texture);
    material->SetProperties(properties);
    _cached[texture] = material;
    return material;
}

}  // namespace GameComponents
