#pragma once
// A checked reference to an engine object that must implement the interface T: a shared
// asset, a scene component, or an entity carrying such a component. Resolved on every
// read; nothing is cached.
#include <string>
#include <typeinfo>

#include "core/log.h"
#include "engine/entity.h"
#include "engine/object.h"

namespace Packs {

class AbstractInterfaceObject {
  public:
    virtual ~AbstractInterfaceObject() = default;
};

template <class T>
class InterfaceObject : public AbstractInterfaceObject {
  public:
    InterfaceObject() = default;
    explicit InterfaceObject(engine::Object* target) { SetValue(target); }

    engine::Ref<engine::Object> objTarget;

    T* Value() const {
        engine::Object* target = objTarget.Get();
        if (target == nullptr) {
            core::Log::Error("{0} cannot be null!", SimpleName());
            return nullptr;
        }
        if (auto* t = dynamic_cast<T*>(target))
            return t;
        if (auto* e = dynamic_cast<engine::Entity*>(target)) {
            if (T* c = e->GetComponent<T>())
                return c;
        }
        core::Log::ErrorWithContext(target, "Can't cast {0} to {1}", target->TypeName(),
                                    engine::DemangledName(typeid(T)));
        return nullptr;
    }
    // Null is ignored; any engine object is kept.
    void SetValue(engine::Object* value) {
        if (value != nullptr)
            objTarget.Reset(value);
    }
    T* operator->() const { return Value(); }

  private:
    static std::string SimpleName() {
        std::string full = engine::DemangledName(typeid(T));
        auto dot = full.rfind('.');
        return dot == std::string::npos ? full : full.substr(dot + 1);
    }
};

}  // namespace Packs
