#pragma once
// A scene component: lives on an entity and receives the lifecycle calls
//   Awake (created) -> OnEnable -> Start (before its first Update) -> Update (every frame)
//   -> OnApplicationPause -> OnDisable -> OnDestroy,
// with enabling following the entity's active-in-hierarchy state. Awake runs the first
// time the entity is active in the hierarchy; a component added to an inactive entity
// waits for that. An error escaping one of these calls is logged, naming the call, the
// component's type and its entity, and the game goes on: one broken component must not end
// the game, as a game engine would have it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"

namespace engine {

class Entity;
class Transform;
class World;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    Entity* entity() const { return entity_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return onEnabled_; }
    // The world's change count (World::changeCount) when a field drawing reads last took a
    // new value, or when the component was added: a drawing made at a later count still
    // shows it as it is.
    std::uint64_t changedAt() const { return changedAt_; }

    // Runs the first step now; see task.h.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle& handle);
    void StopAllTasks();
    int RunningTaskCount() const;

  protected:
    // Writes a field that drawing reads: a new value counts as a change of the world's
    // picture (World::changeCount), the same value as none. Components keep such fields
    // private and write them only through their setters, which call this.
    template <class T>
    void Assign(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        MarkChanged();
    }
    void MarkChanged() const;

    // Update runs every frame until the component says it has nothing to do; woken, it runs
    // again in its place from the frame's next Update on (this frame's too, when its turn
    // has not come yet). Whatever gives a sleeping component work wakes it.
    void SleepUpdates();
    void WakeUpdates();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component without an Update of its own is asked once.
    virtual void Update() { SleepUpdates(); }
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class Entity;
    friend class World;
    void ActivateFromEntity();
    void DeactivateFromEntity();
    void CallEnable();
    void CallDisable();
    // The lifecycle calls as the world makes them, each behind the error boundary.
    void CallAwake();
    void CallStart();
    void CallUpdate();
    void CallPause(bool paused);
    void CallDestroy();
    template <class F>
    void Guarded(const char* call, F&& body);
    void ReportEscapedError(const char* call) const;

    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool onEnabled_ = false;
    bool started_ = false;
    bool listed_ = false;
    bool destroyed_ = false;
    bool updates_ = true;          // wants Update
    bool inUpdates_ = false;       // in the world's list of those that update
    std::uint64_t listOrder_ = 0;  // when the world listed it: the order of Updates
    mutable std::uint64_t changedAt_ = 0;
    std::vector<std::shared_ptr<TaskState>> tasks_;
};

}  // namespace engine
