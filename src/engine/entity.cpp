/*
 * Keeps the tree of entities consistent while it is re-parented, reordered, switched on or off and
 * given components. Each entity caches its active-in-hierarchy state in `inHierarchy_`; changes to
 * the flag or the parent end in `Propagate`, which compares that cache with `ComputeActive` and
 * passes a difference on to components and then children. Structural changes also call the world's
 * `HierarchyChanged`, whose version decides whether look-ups remembered in `below_` still hold.
 * Placement changes are stamped into `placedAt_` from the world's change count.
 */
#include "engine/entity.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

Entity::Entity(World* world, Scene* scene, std::string n)
    : name(std::move(n)), world_(world), scene_(scene), transform_(this) {}

Entity::~Entity() = default;

bool Entity::IsLive(const Component* c) {
    return c->IsAlive();
}

// Reads the parent's cached state instead of climbing the tree, so a parent's `inHierarchy_` must
// be updated before its children are asked.
bool Entity::ComputeActive() const {
    return activeSelf_ && !destroying_ && (parent_ == nullptr || parent_->inHierarchy_);
}

void Entity::SetLayer(int layer) {
    if (layer == layer_)
        return;
    layer_ = layer;
    Moved();
}

void Entity::Moved() {
    world_->MarkChanged();
    placedAt_ = world_->changeCount();
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    world_->HierarchyChanged();
    activeSelf_ = active;
    // Under an inactive parent the own flag changes but the computed state stays false, so this
    // stops at once and no component is called.
    Propagate();
}

// Brings components in line with the active-in-hierarchy state, parents before
// children. Handlers may change the tree meanwhile, so every step re-checks.
void Entity::Propagate() {
    bool now = ComputeActive();
    if (now == inHierarchy_)
        return;
    world_->HierarchyChanged();
    inHierarchy_ = now;
    // Raw pointers are copied first because a handler that adds a component can reallocate
    // `components_` during the loop.
    std::vector<Component*> comps;
    for (auto& c : components_)
        comps.push_back(c.get());
    for (Component* c : comps) {
        if (!c->IsAlive())
            continue;
        if (now)
            c->ActivateFromEntity();
        else
            c->DeactivateFromEntity();
        if (inHierarchy_ != now)
            return;  // a handler flipped us back; that call propagated
    }
    auto kids = children_;
    for (Entity* child : kids)
        if (child->parent_ == this)
            child->Propagate();
}

int Entity::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Entity::SetAsLastSibling() {
    world_->HierarchyChanged();
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    list.push_back(this);
}

void Entity::SetAsFirstSibling() {
    world_->HierarchyChanged();
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    list.insert(list.begin(), this);
}

bool Entity::IsChildOf(const Entity* ancestor) const {
    for (const Entity* e = this; e; e = e->parent_)
        if (e == ancestor)
            return true;
    return false;
}

void Entity::DetachFromParent() {
    world_->HierarchyChanged();
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
    } else if (scene_) {
        world_->RemoveRoot(this);
    }
}

// A new parent inside this entity's own subtree is refused, the entity itself included, since it
// would close a loop that `IsChildOf` and `Walk` never leave.
void Entity::SetParent(Entity* newParent, bool worldPositionStays) {
    if (newParent == parent_ || (newParent && newParent->IsChildOf(this)))
        return;
    // World placement is read while the old parent is still linked; after the detach it could no
    // longer be recovered.
    Vec3 pos = transform_.position();
    float rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    DetachFromParent();
    world_->HierarchyChanged();
    placedAt_ = world_->changeCount();  // under another parent it may stand elsewhere
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        if (newParent->scene_ != scene_) {
            // The whole subtree follows into the new scene, because descendants hold their own
            // `scene_`.
            Walk([&](const Entity& e) {
                const_cast<Entity&>(e).scene_ = newParent->scene_;
                return true;
            });
        }
    } else {
        world_->AddRoot(this);
    }
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent scale of 2 gives local 3; a parent axis of 0 gives 0
        // instead of dividing by zero.
        auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
        transform_.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    Propagate();
}

void Entity::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->entity_ = this;
    world_->HierarchyChanged();
    c->changedAt_ = world_->changeCount();
    components_.push_back(std::move(component));
    // Activation comes last, so a handler already finds its entity set and itself in the component
    // list.
    if (inHierarchy_)
        c->ActivateFromEntity();
}

// The reference points into `below_`, so a later call that adds an entry may invalidate it.
Entity::Below& Entity::RememberedBelow(std::size_t slot, bool includeInactive) const {
    for (Below& b : below_)
        if (b.slot == slot && b.includeInactive == includeInactive)
            return b;
    // Version zero is never current: the world counts its first entity.
    below_.push_back({slot, includeInactive, 0, {}});
    return below_.back();
}

std::uint64_t Entity::HierarchyVersion() const {
    return world_->hierarchyVersion();
}

// A false from `visit` skips only that entity's descendants; its siblings are still visited.
void Entity::Walk(const std::function<bool(const Entity&)>& visit) const {
    if (!visit(*this))
        return;
    for (Entity* child : children_)
        child->Walk(visit);
}

Entity* Entity::FindChild(const std::string& childName) const {
    for (Entity* c : children_)
        if (c->name == childName && c->IsAlive())
            return c;
    return nullptr;
}

}  // namespace engine
