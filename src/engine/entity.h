#pragma once
// An entity of a scene: a named node with an own active flag, a parent, children in
// sibling order, a transform and components. Entities are owned by the world and
// created through `World::CreateEntity`.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

class Component;
class Scene;
class World;

// How to build an entity tree again: what makes an entity a copyable template. It builds in
// the world it is handed, under `parent` (null for a root).
using Recipe = std::function<Entity*(World& world, Entity* parent)>;

class Entity final : public Object {
  public:
    Entity(World* world, Scene* scene, std::string name);
    ~Entity() override;

    std::string name;
    // Which cameras draw it (Camera::cullingMask).
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // The world's change count (World::changeCount) when the entity's own placement (its
    // transform, layer or parent) last changed; where it stands also follows its parents'.
    std::uint64_t placedAt() const { return placedAt_; }

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    std::string TypeName() const override { return "engine.Entity"; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return inHierarchy_; }
    void SetActive(bool active);

    Entity* parent() const { return parent_; }
    const std::vector<Entity*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Re-parents; with `worldPositionStays` the entity keeps its world placement.
    void SetParent(Entity* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Entity* ancestor) const;  // true for itself too

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // The first component that is a T (a class or an interface it implements).
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get()))
                out.push_back(t);
        return out;
    }
    // Depth-first, this entity first; inactive entities only with `includeInactive`. The
    // answer is remembered until the tree below changes, so asking every frame walks once.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        Below& below = RememberedBelow(TypeSlot<T>(), includeInactive);
        if (below.version != HierarchyVersion()) {
            below.found.clear();
            Walk([&](const Entity& e) {
                if (!includeInactive && !e.activeInHierarchy())
                    return false;
                for (T* t : e.GetComponents<T>())
                    below.found.push_back(t);
                return true;
            });
            below.version = HierarchyVersion();
        }
        std::vector<T*> out;
        out.reserve(below.found.size());
        for (void* t : below.found)
            out.push_back(static_cast<T*>(t));
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (T* t = e->GetComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Entity* FindChild(const std::string& childName) const;

    void SetRecipe(std::shared_ptr<const Recipe> recipe) { recipe_ = std::move(recipe); }
    const std::shared_ptr<const Recipe>& recipe() const { return recipe_; }

    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  private:
    friend class World;
    friend class Component;
    friend class Transform;
    // Counts a change of the placement.
    void Moved();
    void Attach(std::unique_ptr<Component> component);
    void Propagate();
    bool ComputeActive() const;
    static bool IsLive(const Component* c);
    void Walk(const std::function<bool(const Entity&)>& visit) const;
    void DetachFromParent();
    // A remembered look-up below this entity, good while the world's hierarchy version holds.
    struct Below {
        std::size_t slot;
        bool includeInactive;
        std::uint64_t version;
        std::vector<void*> found;
    };
    Below& RememberedBelow(std::size_t slot, bool includeInactive) const;
    std::uint64_t HierarchyVersion() const;

    World* world_;
    Scene* scene_;
    Transform transform_;
    int layer_ = 0;
    std::uint64_t placedAt_ = 0;
    bool activeSelf_ = true;
    bool inHierarchy_ = false;
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
    Entity* parent_ = nullptr;
    std::vector<Entity*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const Recipe> recipe_;
    mutable std::vector<Below> below_;
};

}  // namespace engine
