/*
 * Carries a component through its lifecycle and owns the tasks it starts. The entity drives
 * activation and deactivation, SetEnabled covers the component's own switch, and both end in
 * CallEnable and CallDisable, where onEnabled_ keeps the two calls paired. Each lifecycle call
 * runs through Guarded, which logs an escaping error.
 */
#include "engine/component.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/log.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace engine {

Component::~Component() {
    // Destroying the owner destroys its suspended frames.
    tasks_.clear();
}

Transform& Component::transform() const {
    return entity_->transform();
}
World& Component::world() const {
    return entity_->world();
}

void Component::MarkChanged() const {
    world().MarkChanged();
    // Read after the world has counted the change, so the stamp is the new count and not the one
    // before it.
    changedAt_ = world().changeCount();
}

void Component::SleepUpdates() {
    // Taken off the world's list after the frame's Updates.
    updates_ = false;
}

void Component::WakeUpdates() {
    if (updates_)
        return;
    updates_ = true;
    // A component the world has not listed only notes the wish here.
    if (listed_)
        entity_->world().EnlistUpdates(this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_)
        return;
    enabled_ = enabled;
    // Under an inactive entity only the flag changes, and ActivateFromEntity reads it later.
    if (!entity_->activeInHierarchy())
        return;
    MarkChanged();
    if (enabled)
        CallEnable();
    else
        CallDisable();
}

template <class F>
void Component::Guarded(const char* call, F&& body) {
    try {
        body();
    } catch (...) {
        ReportEscapedError(call);
    }
}

void Component::ReportEscapedError(const char* call) const {
    std::string what = "an unknown error";
    try {
        // Rethrows the error being handled to learn its type, so this may be called only from
        // inside a catch block. With no error in flight, a bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    core::Log::ErrorWithContext(this, "{0} of {1} on '{2}' ended by an error: {3}", call,
                                TypeName(), entity_ != nullptr ? entity_->name : std::string(),
                                what);
}

void Component::CallAwake() {
    Guarded("Awake", [this] { Awake(); });
}
void Component::CallStart() {
    Guarded("Start", [this] { Start(); });
}
void Component::CallUpdate() {
    Guarded("Update", [this] { Update(); });
}
void Component::CallPause(bool paused) {
    Guarded("OnApplicationPause", [this, paused] { OnApplicationPause(paused); });
}
void Component::CallDestroy() {
    Guarded("OnDestroy", [this] { OnDestroy(); });
}

void Component::ActivateFromEntity() {
    if (!awakened_) {
        // Set before the call, so an Awake that switches its entity off and on does not run a
        // second time.
        awakened_ = true;
        CallAwake();
        // Awake may itself have deactivated the entity or destroyed the component, and then
        // OnEnable must not follow.
        if (!entity_->activeInHierarchy() || destroyed_)
            return;
    }
    if (enabled_)
        CallEnable();
}

void Component::DeactivateFromEntity() {
    CallDisable();
    // A hidden entity runs no frame tasks.
    StopAllTasks();
}

void Component::CallEnable() {
    if (onEnabled_)
        return;
    onEnabled_ = true;
    entity_->world().List(this);
    Guarded("OnEnable", [this] { OnEnable(); });
}

void Component::CallDisable() {
    if (!onEnabled_)
        return;
    onEnabled_ = false;
    // The component stays in the world's list here, and the flag tells the world that the list
    // holds an inactive one.
    if (listed_)
        entity_->world().inactiveListed_ = true;
    Guarded("OnDisable", [this] { OnDisable(); });
}

TaskHandle Component::StartTask(Task task) {
    // Release hands over the coroutine frame, so the refusal below has to destroy it or it would
    // leak.
    auto handle = task.Release();
    if (!handle)
        return {};
    if (destroyed_ || !entity_->activeInHierarchy()) {
        handle.destroy();
        core::Log::Error("Cannot start a task on '{0}': its entity is inactive", entity_->name);
        return {};
    }
    auto state = std::make_shared<TaskState>(handle, this);
    // Recorded before the first step runs, so a StopAllTasks called within that step reaches this
    // task too.
    tasks_.push_back(state);
    World& world = entity_->world();
    world.Enlist(*state);
    state->Resume();
    world.Schedule(state);
    // A task may finish in its first step, and such tasks are dropped here along with earlier
    // finished ones.
    std::erase_if(tasks_, [](const auto& t) { return t->Done(); });
    return TaskHandle(state);
}

void Component::StopTask(TaskHandle& handle) {
    handle.Stop();
}

void Component::StopAllTasks() {
    // Walks a copy, since stopping a task may run code that changes tasks_. The copy also keeps
    // each state alive through the loop.
    auto tasks = tasks_;
    for (auto& t : tasks)
        t->Stop();
    std::erase_if(tasks_, [](const auto& t) { return t->Done(); });
}

int Component::RunningTaskCount() const {
    return static_cast<int>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->Done(); }));
}

}  // namespace engine
