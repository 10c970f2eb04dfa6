#pragma once
// Reuse of copies of an object template. One store per template entity; elements are
// handed out hidden and never destroyed by the pool.
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "screens/obj_pooler.h"

namespace Packs {

class Pooler {
  public:
    class PoolerStore {
      public:
        IObjPooler* GetObj(IObjPooler* templ);
        IObjPooler* GetObj(IObjPooler* templ, engine::Entity* parent);
        // A live filter: the elements that are Active when walked, in creation order.
        class ActiveRange;
        ActiveRange ListActive() const;
        void InactiveAll();

      private:
        // An element made by the pool. Elements are scene entities that go with their scene
        // or parent, so each is kept with a weak reference and reads as absent once destroyed.
        struct Element {
            engine::Ref<engine::Object> object;
            IObjPooler* element = nullptr;
            IObjPooler* Get() const { return object ? element : nullptr; }
        };
        std::vector<Element> _listObj;
    };

    template <class T>
    T* GetObj(T* templ, engine::Entity* parent) {
        if (templ == nullptr)
            return nullptr;
        PoolerStore& store = GetPooler(templ->GetEntity()->GetInstanceID());
        IObjPooler* got = store.GetObj(templ, parent);
        if (got == nullptr)
            return nullptr;
        T* typed = dynamic_cast<T*>(got);
        if (!typed)
            throw std::bad_cast();
        return typed;
    }
    template <class T>
    PoolerStore& GetPooler(T* templ) {
        return GetPooler(templ->GetEntity()->GetInstanceID());
    }
    void InActiveAll();
    std::size_t StoreCount() const { return _dict.size(); }

  private:
    PoolerStore& GetPooler(int id);
    std::map<int, PoolerStore> _dict;
};

// Defined here, not inside Pooler: C++ allows a qualified nested-class definition only at
// namespace scope (clang insists).
class Pooler::PoolerStore::ActiveRange {
  public:
    class iterator {
      public:
        iterator(const std::vector<Element>* list, std::size_t i) : list_(list), i_(i) { Skip(); }
        IObjPooler* operator*() const { return (*list_)[i_].Get(); }
        iterator& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        bool operator!=(const iterator& o) const { return i_ != o.i_; }

      private:
        void Skip() {
            while (i_ < list_->size()) {
                IObjPooler* element = (*list_)[i_].Get();
                if (element && element->GetPoolerStatus() == ObjPoolerStatus::Active)
                    break;
                ++i_;
            }
        }
        const std::vector<Element>* list_;
        std::size_t i_;
    };
    explicit ActiveRange(const std::vector<Element>* list) : list_(list) {}
    iterator begin() const { return {list_, 0}; }
    iterator end() const { return {list_, list_->size()}; }
    // A copy, for callers that show or hide elements while walking.
    std::vector<IObjPooler*> ToList() const {
        std::vector<IObjPooler*> out;
        for (IObjPooler* p : *this)
            out.push_back(p);
        return out;
    }

  private:
    const std::vector<Element>* list_;
};

}  // namespace Packs
