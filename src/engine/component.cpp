#include "engine/component.h"

#include <algorithm>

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

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_)
        return;
    enabled_ = enabled;
    if (!entity_->activeInHierarchy())
        return;
    if (enabled)
        CallEnable();
    else
        CallDisable();
}

void Component::ActivateFromEntity() {
    if (!awakened_) {
        awakened_ = true;
        Awake();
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
    OnEnable();
}

void Component::CallDisable() {
    if (!onEnabled_)
        return;
    onEnabled_ = false;
    OnDisable();
}

TaskHandle Component::StartTask(Task task) {
    auto handle = task.Release();
    if (!handle)
        return {};
    if (destroyed_ || !entity_->activeInHierarchy()) {
        handle.destroy();
        core::Log::Error("Cannot start a task on '{0}': its entity is inactive", entity_->name);
        return {};
    }
    auto state = std::make_shared<TaskState>(handle, this);
    tasks_.push_back(state);
    entity_->world().Schedule(state);
    state->Resume();
    std::erase_if(tasks_, [](const auto& t) { return t->Done(); });
    return TaskHandle(state);
}

void Component::StopTask(TaskHandle& handle) {
    handle.Stop();
}

void Component::StopAllTasks() {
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
