#include "screens/pooler.h"

namespace Packs {

IObjPooler* Pooler::PoolerStore::GetObj(IObjPooler* templ) {
    if (templ == nullptr)
        return nullptr;
    for (IObjPooler* element : _listObj)
        if (element->GetPoolerStatus() == ObjPoolerStatus::Inactive)
            return element;
    engine::Entity* source = templ->GetEntity();
    engine::Entity* copy = source->world().Instantiate(source);
    if (copy == nullptr)
        return nullptr;
    IObjPooler* element = copy->GetComponent<IObjPooler>();
    if (element == nullptr)
        return nullptr;
    element->SetPoolerStatus(ObjPoolerStatus::DontKnow);
    _listObj.push_back(element);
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
    for (IObjPooler* element : _listObj)
        if (element->GetPoolerStatus() != ObjPoolerStatus::Inactive)
            element->Inactive();
}

void Pooler::InActiveAll() {
    for (auto& [id, store] : _dict)
        store.InactiveAll();
}

Pooler::PoolerStore& Pooler::GetPooler(int id) {
    return _dict[id];
}

}  // namespace Packs
