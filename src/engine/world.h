#pragma once
// The engine's world: entities, scenes, shared assets, time, input, screen, cameras, the
// interface's pointer dispatcher and the frame loop. Several worlds may live at once (the
// simulator plays every level in a world of its own), so nothing is process-wide: code
// reaches its world through what it is handed (a component's, entity's or asset's `world()`,
// the world a recipe builds in, the host of a frame task).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/task.h"

namespace engine {

class Camera;
class Component;
class EventSystem;
class TaskState;
class TextEntry;

// Shared assets: configuration and service objects that outlive scene loads.
class Asset : public Object {
  public:
    std::string name;
    // The world that made the asset; an asset made outside `World::CreateAsset` has none.
    World& world() const;
    bool hasWorld() const { return world_ != nullptr; }

  private:
    friend class World;
    World* world_ = nullptr;
};

struct Time {
    double time = 0;      // scaled seconds since start
    float deltaTime = 0;  // scaled duration of this frame
    float timeScale = 1;
    double realtimeSinceStartup = 0;
    float unscaledDeltaTime = 0;
    long frameCount = 0;
};

struct Application {
    int targetFrameRate = -1;
    int vSyncCount = 1;
    bool runInBackground = true;
    bool isPaused = false;
    bool quitRequested = false;
};

struct Screen {
    int width = 1080;
    int height = 1920;
    Rect safeArea{0, 0, 1080, 1920};
    // Whether the game fills the whole display. The game writes it to ask; the backend
    // brings the window in line and reports back what it got.
    bool fullScreen = false;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Entities. New entities go to the active scene unless a parent is given.
    Entity* CreateEntity(std::string name, Entity* parent = nullptr);
    // Builds an entity tree with `recipe` and remembers it, so the tree can be copied.
    Entity* Build(std::shared_ptr<const Recipe> recipe, Entity* parent = nullptr);
    // A copy of a template: same configuration and internal wiring, the template's active
    // flag and world placement, a new identity. Null when `original` has no recipe.
    Entity* Instantiate(const Entity* original, Entity* parent = nullptr);
    // Takes the object out of play at once; its memory goes at the end of the frame.
    void Destroy(Object* object);
    void DontDestroyOnLoad(Entity* entity);

    // Shared assets.
    template <class T, class... A>
    T* CreateAsset(std::string name, A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        raw->name = std::move(name);
        raw->world_ = this;
        assets_.push_back(std::move(owned));
        return raw;
    }

    // Scenes.
    int RegisterScene(std::string name, SceneBuilder builder);
    Scene* CreateScene(std::string name);  // an empty loaded scene, built from code
    Scene* LoadScene(int buildIndex);      // at once, in addition to the loaded ones; made active
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { activeScene_ = scene; }
    std::vector<Scene*> loadedScenes() const;
    Scene* persistentScene() { return persistent_.get(); }
    // Frames a simulated load takes to reach its activation step.
    int sceneLoadFrames = 10;

    // One frame: pending loads, Start, Update, tasks, end-of-frame waits, drawing,
    // deferred destruction.
    void Step(float deltaSeconds, float realDeltaSeconds);
    std::function<void()> onDraw;
    void SetApplicationPaused(bool paused);

    Time time;
    Application application;
    Screen screen;
    Input input;
    // The text entry opened last (text_entry.h); while visible it takes the pointer first.
    std::shared_ptr<TextEntry> textEntry;

    // A loop may sleep while nothing on screen moves. Whatever needs the next frame anyway
    // (a transfer in flight) asks for it during this one; work handed over from another
    // thread wakes a sleeping loop with `Wake`, which is safe from any thread.
    void RequestFrame() { frameRequested_ = true; }
    bool TakeFrameRequest() { return std::exchange(frameRequested_, false); }
    void Wake() const;
    // What `Wake` calls: the backend's way of ending its sleep (set before other threads
    // start, or left empty by backends that never sleep).
    void SetWakeHandler(void (*handler)()) { wakeHandler_.store(handler); }
    // Seconds until the first task's timed wait ends (on the game clock scaled by the time
    // scale, or the real one), or -1 when some task looks every frame. Large when no task waits.
    double SecondsUntilTasksDue() const;

    // Grows whenever the entity tree changes in a way a look-up below an entity sees: an
    // entity made, destroyed, moved, reordered, shown or hidden, a component added or removed.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void HierarchyChanged() {
        ++hierarchyVersion_;
        MarkChanged();
    }
    // Grows whenever something drawing reads is written with a new value (placements, and
    // the tree itself), so a frame can tell whether anything it shows may have changed.
    std::uint64_t changeCount() const { return changeCount_; }
    void MarkChanged() { ++changeCount_; }

    const std::vector<Camera*>& allCameras() const { return cameras_; }
    // The interface's pointer dispatcher while one is enabled in this world, else null.
    EventSystem* eventSystem() const { return eventSystem_; }

    // Every live component that is enabled and active, in enabling order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const TypeMember& m : Registry(engine::TypeSlot<T>(), &CastTo<T>).members)
            if (IsActive(m.component))
                out.push_back(static_cast<T*>(m.as));
        return out;
    }

  private:
    friend class Entity;
    friend class Component;
    friend class Camera;
    friend class EventSystem;
    friend class TaskHandle;
    friend struct NextFrame;
    static bool IsActive(const Component* c);
    void List(Component* c);
    // Puts a component that wants Update into `updating_`, in listing order.
    void EnlistUpdates(Component* c);
    void RunUpdates();

    // The live components of one type (a class or an interface), kept from its first query
    // on in the order of `live_`, so a query walks its own type only.
    struct TypeMember {
        Component* component;
        void* as;  // the component as the type
    };
    struct TypeList {
        void* (*cast)(Component*);
        std::vector<TypeMember> members;
    };
    template <class T>
    static void* CastTo(Component* c) {
        return dynamic_cast<T*>(c);
    }
    const TypeList& Registry(std::size_t slot, void* (*cast)(Component*)) const;

    // Tasks wait in the list of what they wait for, so a frame looks only at those that may
    // be due: frame waits and conditions every frame, timers once their time has come.
    struct WaitingTask {
        std::uint64_t sequence;  // starting order, the order tasks resume in
        double due;              // timers: when the wait ends on their clock
        std::weak_ptr<TaskState> task;
    };
    // Gives a starting task its place in the order, before its first step.
    void Enlist(TaskState& task) { task.sequence_ = nextTaskSequence_++; }
    // Files a task by its wait after a step (a task that ended is dropped).
    void Schedule(const std::shared_ptr<TaskState>& task);
    void PushTimer(std::vector<WaitingTask>& heap, WaitingTask entry);
    void RunTasks(bool endOfFrame);
    void AdvanceLoads();
    void OfferPointerToTextEntry();
    void FreeDestroyed();
    void DestroyEntity(Entity* entity);
    void DestroyComponent(Component* component);
    void AddRoot(Entity* e);
    void RemoveRoot(Entity* e);
    Scene* BuildScene(int buildIndex);

    std::unordered_map<const Entity*, std::unique_ptr<Entity>> entities_;
    std::vector<std::unique_ptr<Entity>> doomedEntities_;
    std::vector<std::unique_ptr<Component>> doomedComponents_;
    std::vector<std::unique_ptr<Asset>> assets_;
    std::vector<Component*> live_;
    // Of `live_`, in its order: those that have not started, and those that want Update (the
    // ones that fell asleep are taken off after the frame's Updates).
    std::vector<Component*> unstarted_;
    std::vector<Component*> updating_;
    std::uint64_t nextListOrder_ = 0;
    // The Updates under way: the one running, the end of those due this frame, and the
    // listing order from which a component waits for the next frame.
    std::size_t updateAt_ = 0, updateEnd_ = 0;
    std::uint64_t updatesListedBefore_ = 0;
    bool inactiveListed_ = false;  // a listed component stopped since the last clean-up
    mutable std::vector<std::unique_ptr<TypeList>> byType_;  // by type slot
    std::vector<WaitingTask> everyFrame_;
    std::vector<WaitingTask> endOfFrame_;
    std::vector<WaitingTask> gameTimers_;  // heaps, soonest first
    std::vector<WaitingTask> realTimers_;
    std::vector<WaitingTask> dueNow_;  // the tasks one phase looks at, kept for its capacity
    std::uint64_t nextTaskSequence_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t changeCount_ = 0;
    std::size_t timersAtCleanUp_ = 0;
    std::vector<Camera*> cameras_;
    EventSystem* eventSystem_ = nullptr;
    bool frameRequested_ = false;
    std::atomic<void (*)()> wakeHandler_{nullptr};

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> sceneList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
};

inline World& Asset::world() const {
    if (!world_)
        throw std::logic_error("asset '" + name + "' was made outside a world");
    return *world_;
}

}  // namespace engine
