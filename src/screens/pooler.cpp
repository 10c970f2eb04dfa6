/*
 * Hands out copies of a template, reusing a hidden one before instantiating another. A store first
 * drops destroyed elements, then takes the first whose status is Inactive, so the status and not
 * the entity's own active flag decides what is free. There is no call to return an element:
 * turning it Inactive is enough.
 */
#include "screens/pooler.h"

namespace Packs {

IObjPooler* Pooler::PoolerStore::GetObj(IObjPooler* templ) {
    if (templ == nullptr)
        return nullptr;
    // Elements destroyed with their scene or parent are gone for good.
    std::erase_if(_listObj, [](const Element& e) { return e.Get() == nullptr; });
    // A reused element stays Inactive until its owner shows it, so a second request before that
    // returns the same element.
    for (const Element& e : _listObj)
        if (e.element->GetPoolerStatus() == ObjPoolerStatus::Inactive)
            return e.element;
    engine::Entity* source = templ->GetEntity();
    engine::Entity* copy = source->world().Instantiate(source);
    if (copy == nullptr)
        return nullptr;
    IObjPooler* element = copy->GetComponent<IObjPooler>();
    if (element == nullptr)
        return nullptr;
    // A new copy counts as neither free nor active until its owner shows or hides it.
    element->SetPoolerStatus(ObjPoolerStatus::DontKnow);
    _listObj.push_back(
        {engine::Ref<engine::Object>(dynamic_cast<engine::Object*>(element)), element});
    return element;
}

IObjPooler* Pooler::PoolerStore::GetObj(IObjPooler* templ, engine::Entity* parent) {
    IObjPooler* element = GetObj(templ);
    if (element == nullptr)
        throw std::logic_error("pooled element is null");
    element->GetEntity()->SetParent(parent, true);
    return element;
}

Pooler::PoolerStore::ActiveRange Pooler::PoolerStore::ListActive() const {
    return ActiveRange(&_listObj);
}

void Pooler::PoolerStore::InactiveAll() {
    for (const Element& e : _listObj)
        if (IObjPooler* element = e.Get();
            element && element->GetPoolerStatus() != ObjPoolerStatus::Inactive)
            element->Inactive();
}

void Pooler::InActiveAll() {
    for (auto& [id, store] : _dict)
        store.InactiveAll();
}

// The first request for an id creates an empty store. Map nodes do not move, so the reference
// stays valid as other stores are added.
Pooler::PoolerStore& Pooler::GetPooler(int id) {
    return _dict[id];
}

}  // namespace Packs
