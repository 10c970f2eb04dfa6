/*
 * Runs a world of entities, components, scenes and tasks, and drives it one frame at a time. Step
 * moves the clock, then goes through loads, Starts, Updates, the two task phases and drawing, and
 * ends by freeing what was destroyed. Enabled components sit as plain pointers in shared lists
 * ordered by the number they got when listed, and one that stops is only swept out at the end of a
 * step. Destroying is likewise split: the object is marked and told at once, while its memory
 * moves to a doomed list until FreeDestroyed. Callbacks may therefore create, destroy or load in
 * mid-frame, which is why many loops here walk a copy or an index.
 */
#include "engine/world.h"

#include <algorithm>

#include "core/log.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/task.h"
#include "engine/text_entry.h"

namespace engine {

// The persistent scene is held apart from scenes_, so loadedScenes does not return it and the
// choice of a new active scene after an unload passes it over.
World::World() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    persistent_->loaded_ = true;
}

World::~World() {
    // Tear down in one go: no lifecycle calls, tasks die with their hosts.
    everyFrame_.clear();
    endOfFrame_.clear();
    gameTimers_.clear();
    realTimers_.clear();
    byType_.clear();
    live_.clear();
    unstarted_.clear();
    updating_.clear();
    cameras_.clear();
    doomedComponents_.clear();
    doomedEntities_.clear();
    // The owners go after the lists above that hold plain pointers into them.
    entities_.clear();
    assets_.clear();
}

// A child joins its parent's scene; a root joins the active one. With neither, a scene "Main" is
// made, which CreateScene also makes active, so the next root lands there too.
Entity* World::CreateEntity(std::string name, Entity* parent) {
    Scene* scene = parent ? parent->scene_ : activeScene_;
    if (!scene)
        scene = CreateScene("Main");
    HierarchyChanged();
    auto owned = std::make_unique<Entity>(this, scene, std::move(name));
    Entity* e = owned.get();
    // Keyed by the entity's own address, which is how DestroyEntity finds the owning pointer
    // again.
    entities_.emplace(e, std::move(owned));
    if (parent) {
        e->parent_ = parent;
        parent->children_.push_back(e);
    } else {
        scene->roots_.push_back(e);
    }
    e->inHierarchy_ = e->ComputeActive();
    return e;
}

// Runs the recipe and leaves it on the root it returns, which is what lets Instantiate run it
// again. A recipe may return null, and then nothing is kept.
Entity* World::Build(std::shared_ptr<const Recipe> recipe, Entity* parent) {
    Entity* root = (*recipe)(*this, parent);
    if (root)
        root->SetRecipe(std::move(recipe));
    return root;
}

// A copy is a fresh run of the original's recipe, not a field by field clone: only the name,
// transform and own active flag are taken from the original as it is now. An original without a
// recipe gives null.
Entity* World::Instantiate(const Entity* original, Entity* parent) {
    if (IsNullOrDestroyed(original) || !original->recipe_) {
        core::Log::Error("Cannot copy an entity that is not a template");
        return nullptr;
    }
    // Build out of play, so nothing wakes before the copy is placed and configured.
    Entity* staging = CreateEntity("staging");
    staging->SetActive(false);
    Entity* copy = Build(original->recipe_, staging);
    if (!copy) {
        Destroy(staging);
        return nullptr;
    }
    bool active = original->activeSelf();
    // Switched off by itself before it leaves the inactive staging parent; otherwise the move to
    // the real parent could wake it before SetActive below.
    copy->activeSelf_ = false;
    copy->Propagate();
    copy->name = original->name;
    copy->transform_.SetLocalScale(original->transform_.lossyScale());
    copy->transform_.SetLocalRotation(original->transform_.rotation());
    copy->transform_.SetLocalPosition(original->transform_.position());
    copy->SetParent(parent, true);
    // Only after the copy has moved out, since destroying an entity takes everything below it
    // along.
    Destroy(staging);
    copy->SetActive(active);
    return copy;
}

void World::DontDestroyOnLoad(Entity* entity) {
    if (!entity)
        return;
    if (entity->parent_)
        entity->SetParent(nullptr, true);
    // Must come before scene_ changes: RemoveRoot finds the list to search through the entity's
    // current scene.
    RemoveRoot(entity);
    HierarchyChanged();
    entity->Walk([&](const Entity& e) {
        auto& m = const_cast<Entity&>(e);
        m.scene_ = persistent_.get();
        m.dontDestroyOnLoad_ = true;
        return true;
    });
    persistent_->roots_.push_back(entity);
}

// An entity without a scene adopts the active one; if there is none either, it ends up on no root
// list.
void World::AddRoot(Entity* e) {
    HierarchyChanged();
    if (!e->scene_)
        e->scene_ = activeScene_;
    if (e->scene_)
        e->scene_->roots_.push_back(e);
}

void World::RemoveRoot(Entity* e) {
    HierarchyChanged();
    if (!e->scene_)
        return;
    auto& r = e->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), e), r.end());
}

// Null and already destroyed objects are ignored, and an object that is neither an entity nor a
// component is left alone.
void World::Destroy(Object* object) {
    if (IsNullOrDestroyed(object))
        return;
    if (auto* e = dynamic_cast<Entity*>(object)) {
        DestroyEntity(e);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponent(c);
    }
}

void World::DestroyEntity(Entity* entity) {
    if (entity->destroying_)
        return;
    HierarchyChanged();
    // The whole subtree is flagged before any callback runs, so a callback that destroys an entity
    // in it returns at the check above.
    entity->Walk([](const Entity& e) {
        const_cast<Entity&>(e).destroying_ = true;
        return true;
    });
    entity->Propagate();  // disables everything below, stops tasks
    // Gathered after the disabling above, so the list shows the tree as those callbacks left it.
    std::vector<Entity*> all;
    entity->Walk([&](const Entity& e) {
        all.push_back(const_cast<Entity*>(&e));
        return true;
    });
    for (Entity* e : all) {
        for (auto& c : e->components_) {
            if (c->destroyed_)
                continue;
            c->destroyed_ = true;
            // Notes that a listed component has stopped; without this FreeDestroyed would skip its
            // sweep and keep a pointer to freed memory.
            inactiveListed_ = inactiveListed_ || c->listed_;
            c->StopAllTasks();
            // A component that never awoke gets no destroy call.
            if (c->awakened_)
                c->CallDestroy();
            c->MarkDestroyed();
            HierarchyChanged();
        }
    }
    entity->DetachFromParent();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Entity* e = *it;
        e->MarkDestroyed();
        auto found = entities_.find(e);
        if (found != entities_.end()) {
            // Ownership moves to the doomed list, so the entity and the components it still holds
            // stay allocated until FreeDestroyed.
            doomedEntities_.push_back(std::move(found->second));
            entities_.erase(found);
        }
    }
}

void World::DestroyComponent(Component* c) {
    if (c->destroyed_)
        return;
    HierarchyChanged();
    // Disabled while not yet marked destroyed; the mark is then set before CallDestroy, so
    // destroying it again from that callback does nothing.
    c->CallDisable();
    c->StopAllTasks();
    c->destroyed_ = true;
    inactiveListed_ = inactiveListed_ || c->listed_;
    if (c->awakened_)
        c->CallDestroy();
    c->MarkDestroyed();
    HierarchyChanged();
    auto& list = c->entity_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // The entity drops the component now, but the memory lives on until FreeDestroyed, because
        // lists such as live_ and updating_ may still point to it.
        doomedComponents_.push_back(std::move(*it));
        list.erase(it);
    }
}

bool World::IsActive(const Component* c) {
    return c->onEnabled_ && !c->destroyed_;
}

// Enters a component in every list that concerns it. One disabled and enabled again before the
// sweep is still listed and keeps its place; after a sweep it gets a new, later number.
void World::List(Component* c) {
    if (c->listed_)
        return;
    c->listed_ = true;
    c->listOrder_ = nextListOrder_++;
    live_.push_back(c);
    if (!c->started_)
        unstarted_.push_back(c);
    if (c->updates_)
        EnlistUpdates(c);
    for (auto& list : byType_)
        if (list)
            if (void* as = list->cast(c))
                list->members.push_back({c, as});
}

// Builds the list for a type on first request from the live components; from then on List adds to
// it and FreeDestroyed trims it. Each list has its own allocation, so a returned reference
// survives the growth of byType_.
const World::TypeList& World::Registry(std::size_t slot, void* (*cast)(Component*)) const {
    if (slot >= byType_.size())
        byType_.resize(slot + 1);
    std::unique_ptr<TypeList>& list = byType_[slot];
    if (!list) {
        list = std::make_unique<TypeList>();
        list->cast = cast;
        for (Component* c : live_)
            if (void* as = cast(c))
                list->members.push_back({c, as});
    }
    return *list;
}

namespace {
// Heap order for timers: the soonest on top, ties in starting order.
template <class Entry>
bool LaterTimer(const Entry& a, const Entry& b) {
    // Reversed on purpose: the standard heap keeps the greatest element in front, so calling the
    // later timer smaller brings the soonest there.
    if (a.due != b.due)
        return a.due > b.due;
    return a.sequence > b.sequence;
}
}  // namespace

// Files a task by what it waits for: end of frame, game time, real time, or else a check each
// frame. A negative due time means that clock is not used. The entry does not keep the task alive.
void World::Schedule(const std::shared_ptr<TaskState>& task) {
    // A task that is running is filed by the step that runs it, once that step returns.
    if (task->Done() || task->running_)
        return;
    const Task::promise_type& p = task->handle_.promise();
    WaitingTask entry{task->sequence_, 0, task};
    if (p.endOfFrame) {
        endOfFrame_.push_back(std::move(entry));
    } else if (p.dueTime >= 0) {
        entry.due = p.dueTime;
        PushTimer(gameTimers_, std::move(entry));
    } else if (p.dueRealtime >= 0) {
        entry.due = p.dueRealtime;
        PushTimer(realTimers_, std::move(entry));
    } else {
        everyFrame_.push_back(std::move(entry));
    }
}

void World::PushTimer(std::vector<WaitingTask>& heap, WaitingTask entry) {
    heap.push_back(std::move(entry));
    std::push_heap(heap.begin(), heap.end(), LaterTimer<WaitingTask>);
    // Stopped tasks leave their timers behind until they come due; sweep them out once the
    // timers have doubled since the last sweep, which keeps the cost per timer constant.
    const std::size_t timers = gameTimers_.size() + realTimers_.size();
    // If 40 timers were left by the last sweep, the next comes at 80; if 10 were left, it comes at
    // 64. Both heaps count together.
    if (timers < 64 || timers < 2 * timersAtCleanUp_)
        return;
    for (auto* h : {&gameTimers_, &realTimers_}) {
        std::erase_if(*h, [](const WaitingTask& w) {
            auto s = w.task.lock();
            return !s || s->Done();
        });
        // Erasing from the middle breaks the heap order, so it is rebuilt.
        std::make_heap(h->begin(), h->end(), LaterTimer<WaitingTask>);
    }
    timersAtCleanUp_ = gameTimers_.size() + realTimers_.size();
}

// Resumes the tasks of one phase in the order of their sequence numbers, whichever list they came
// from, then files each again by its new wait.
void World::RunTasks(bool endOfFrame) {
    // The tasks this phase may resume, taken out of their lists first: tasks started or
    // filed again meanwhile wait for a later phase.
    std::vector<WaitingTask>& due = dueNow_;
    due.clear();
    if (endOfFrame) {
        due.swap(endOfFrame_);
    } else {
        due.swap(everyFrame_);
        auto takeDue = [&due](std::vector<WaitingTask>& heap, double now) {
            while (!heap.empty() && heap.front().due <= now) {
                std::pop_heap(heap.begin(), heap.end(), LaterTimer<WaitingTask>);
                due.push_back(std::move(heap.back()));
                heap.pop_back();
            }
        };
        takeDue(gameTimers_, time.time);
        takeDue(realTimers_, time.realtimeSinceStartup);
    }
    auto bySequence = [](const WaitingTask& a, const WaitingTask& b) {
        return a.sequence < b.sequence;
    };
    if (!std::is_sorted(due.begin(), due.end(), bySequence))
        std::sort(due.begin(), due.end(), bySequence);
    // Steps may start, stop and wait for tasks, and may even run a frame of their own: walk
    // a list of our own.
    std::vector<WaitingTask> taken;
    // A nested frame would clear and refill dueNow_, so the entries move to a local list before
    // any task runs.
    taken.swap(due);
    for (WaitingTask& w : taken) {
        auto s = w.task.lock();
        // Checked at its turn, because an earlier task in this pass may have stopped it.
        if (!s || s->Done())
            continue;
        if (s->ReadyToResume(time.frameCount))
            s->Resume();
        // Also files again a task that was not ready yet; one that has finished is dropped by
        // Schedule.
        Schedule(s);
    }
    taken.clear();
    // Hands the larger buffer back, so later frames need not allocate again.
    if (dueNow_.capacity() < taken.capacity())
        dueNow_.swap(taken);
}

void World::Wake() const {
    // Loaded once into a local, so the pointer tested is the one called even if the handler is
    // changed in between.
    if (auto handler = wakeHandler_.load())
        handler();
}

// Real seconds until some task needs a step: -1 if one wants every frame, 0 if one is overdue, 1e9
// if none waits. It looks through whole lists, as the top of a heap may be a stopped task.
double World::SecondsUntilTasksDue() const {
    double soonest = 1e9;
    for (const auto* list : {&everyFrame_, &endOfFrame_, &gameTimers_, &realTimers_}) {
        for (const WaitingTask& w : *list) {
            auto s = w.task.lock();
            if (!s || s->Done())
                continue;
            const TaskState::Due due = s->NextDue();
            if (due.everyFrame)
                return -1;
            // Game time is turned into real time: due at 12, now 10, scale 0.5 gives 4 seconds. At
            // scale 0 game timers cannot come due and are left out.
            if (due.time >= 0 && time.timeScale > 0)
                soonest = std::min(soonest, (due.time - time.time) / time.timeScale);
            if (due.realtime >= 0)
                soonest = std::min(soonest, due.realtime - time.realtimeSinceStartup);
        }
    }
    return std::max(0.0, soonest);
}

// The returned build index is the position in the scene list, so the order of registration
// matters.
int World::RegisterScene(std::string name, SceneBuilder builder) {
    sceneList_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(sceneList_.size()) - 1;
}

Scene* World::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), -1));
    Scene* s = scenes_.back().get();
    s->loaded_ = true;
    if (!activeScene_)
        activeScene_ = s;
    return s;
}

Scene* World::BuildScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        core::Log::Error("Scene with build index {0} is not in the scene list", buildIndex);
        return nullptr;
    }
    scenes_.push_back(std::make_unique<Scene>(sceneList_[buildIndex].name, buildIndex));
    Scene* s = scenes_.back().get();
    // Done before the active scene is remembered below, so that a first scene stays active after
    // the builder instead of giving way to null.
    if (!activeScene_)
        activeScene_ = s;
    // The builder's entities land in the new scene.
    Scene* previous = activeScene_;
    activeScene_ = s;
    sceneList_[buildIndex].builder(*s);
    activeScene_ = previous;
    // Set only after the builder returns; until then loadedScenes leaves the scene out.
    s->loaded_ = true;
    return s;
}

// Scenes already loaded stay loaded; the new one is only made active as well.
Scene* World::LoadScene(int buildIndex) {
    Scene* s = BuildScene(buildIndex);
    if (s)
        activeScene_ = s;
    return s;
}

// Only queues the load; AdvanceLoads does the work in later steps. Unlike LoadScene, it leaves an
// existing active scene in place.
std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    loads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    op->unload_ = true;
    op->scene_ = scene;
    loads_.push_back(op);
    return op;
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_)
            out.push_back(s.get());
    return out;
}

void World::AdvanceLoads() {
    // A copy, since scene builders and destroy callbacks may queue more operations; those wait for
    // the next call.
    auto loads = loads_;
    for (auto& op : loads) {
        if (op->done_)
            continue;
        if (op->unload_) {
            Scene* s = op->scene_;
            if (s && s->loaded_) {
                for (Entity* root : s->GetRootEntities())
                    DestroyEntity(root);
                s->loaded_ = false;
                if (activeScene_ == s) {
                    activeScene_ = nullptr;
                    // The earliest created scene still loaded takes over. If none is left, the
                    // next root entity brings a new "Main" into being.
                    for (auto& other : scenes_)
                        if (other->loaded_) {
                            activeScene_ = other.get();
                            break;
                        }
                }
            }
            op->progress_ = 1;
            op->done_ = true;
            continue;
        }
        // Progress climbs to 0.9 over about sceneLoadFrames calls, and the scene is built in a
        // later call. With 1 frame, the first call reaches 0.9 and the second builds.
        float step = 0.9f / static_cast<float>(std::max(1, sceneLoadFrames));
        if (op->progress_ < 0.9f) {
            op->progress_ = std::min(0.9f, op->progress_ + step);
        } else if (op->allowSceneActivation) {
            op->scene_ = BuildScene(op->buildIndex_);
            op->progress_ = 1;
            op->done_ = true;
        }
    }
    std::erase_if(loads_, [](const auto& op) { return op->done_; });
}

void World::Step(float deltaSeconds, float realDeltaSeconds) {
    ++time.frameCount;
    // Only game time follows the scale: a delta of 0.02 at scale 0.5 advances it by 0.01, while
    // the real clock adds its own delta in full.
    time.deltaTime = deltaSeconds * time.timeScale;
    time.time += static_cast<double>(deltaSeconds) * time.timeScale;
    time.unscaledDeltaTime = realDeltaSeconds;
    time.realtimeSinceStartup += realDeltaSeconds;

    AdvanceLoads();
    OfferPointerToTextEntry();

    // Start before the first Update; components enabled by a Start start too.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        // Read by index, because a Start may list more components and so move the storage of
        // unstarted_.
        Component* c = unstarted_[i];
        if (IsActive(c) && !c->started_) {
            c->started_ = true;
            c->CallStart();
        }
    }
    // One that was disabled before its Start waits for it while it stays listed.
    std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
    RunUpdates();
    // End-of-frame tasks come second, so a task that starts to wait for the end of the frame in
    // the first phase is looked at again in this step.
    RunTasks(false);
    RunTasks(true);
    if (onDraw)
        onDraw();
    FreeDestroyed();
    input.EndFrame();
}

// An open field lies above the whole game: a press inside it stays with it, a press
// outside it ends the entry, and neither reaches the game.
void World::OfferPointerToTextEntry() {
    TextEntry* entry = TextEntry::Visible(*this);
    if (!entry)
        return;
    if (input.GetMouseButtonDown(0) &&
        !TextEntry::FieldRect(screen.width, screen.height).Contains(input.mousePosition))
        entry->LoseFocus();
    // Comes last, since the press has to be read above before it is taken from the game.
    input.SwallowPointer();
}

// Inserts by list order, so a component that turns its updates on late still runs in its listed
// place and not at the end.
void World::EnlistUpdates(Component* c) {
    if (c->inUpdates_)
        return;
    c->inUpdates_ = true;
    const auto at = std::upper_bound(
        updating_.begin(), updating_.end(), c->listOrder_,
        [](std::uint64_t order, const Component* other) { return order < other->listOrder_; });
    const auto index = static_cast<std::size_t>(at - updating_.begin());
    updating_.insert(at, c);
    // Updates under way: one listed since they began waits for the next frame, as it would
    // at the end of the list; another one whose turn is still to come gets it.
    if (updateAt_ < updateEnd_) {
        // With slot 2 running out of 5, an insertion at 4 makes the end 6 and gets its turn; one
        // at 1 also moves the current slot to 3, so the running component is not called twice.
        if (c->listOrder_ < updatesListedBefore_)
            ++updateEnd_;
        if (index <= updateAt_)
            ++updateAt_;
    }
}

void World::RunUpdates() {
    updateEnd_ = updating_.size();
    updatesListedBefore_ = nextListOrder_;
    for (updateAt_ = 0; updateAt_ < updateEnd_; ++updateAt_) {
        Component* c = updating_[updateAt_];
        // Judged at its turn, so one disabled or destroyed by an earlier update is skipped.
        if (c->updates_ && IsActive(c) && c->started_)
            c->CallUpdate();
    }
    updateAt_ = updateEnd_ = 0;
    // Those that gave up updates leave only after the loop, which keeps its indices valid.
    std::erase_if(updating_, [](Component* c) {
        if (c->updates_)
            return false;
        c->inUpdates_ = false;
        return true;
    });
}

void World::FreeDestroyed() {
    // The lists are looked through only when something listed has stopped.
    const std::size_t listed = live_.size();
    if (inactiveListed_)
        std::erase_if(live_, [](Component* c) {
            if (IsActive(c))
                return false;
            // The lists below go by this flag, so live_ has to be swept first, and all of them
            // before the memory is freed.
            c->listed_ = false;
            return true;
        });
    inactiveListed_ = false;
    if (live_.size() != listed) {
        for (auto& list : byType_)
            if (list)
                std::erase_if(list->members,
                              [](const TypeMember& m) { return !m.component->listed_; });
        // A component disabled before its Start is not lost: List files it here again when it is
        // next enabled.
        std::erase_if(unstarted_, [](const Component* c) { return !c->listed_; });
        std::erase_if(updating_, [](Component* c) {
            if (c->listed_)
                return false;
            c->inUpdates_ = false;
            return true;
        });
    }
    // Freeing may free more (components own tasks), so swap lists out first.
    while (!doomedComponents_.empty() || !doomedEntities_.empty()) {
        auto comps = std::move(doomedComponents_);
        auto ents = std::move(doomedEntities_);
        comps.clear();
        ents.clear();
    }
}

void World::SetApplicationPaused(bool paused) {
    // Set before the callbacks, so they already see the new state. They run over a copy because
    // they may list more components.
    application.isPaused = paused;
    auto snapshot = live_;
    for (Component* c : snapshot)
        if (IsActive(c))
            c->CallPause(paused);
}

// Returns a copy, which lets AdvanceLoads destroy the roots while it walks them.
std::vector<Entity*> Scene::GetRootEntities() const {
    return roots_;
}

}  // namespace engine
