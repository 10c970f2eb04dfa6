#pragma once
// Scenes: named sets of root entities, loaded additively and asynchronously.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Entity;
class World;

class Scene {
  public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<Entity*> GetRootEntities() const;

  private:
    friend class World;
    friend class Entity;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<Entity*> roots_;
};

// The progress of an asynchronous load. Progress stops at 0.9 while activation is held
// back; once allowed, the scene is built and becomes loaded in a following frame.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    Scene* scene() const { return scene_; }

  private:
    friend class World;
    float progress_ = 0;
    bool done_ = false;
    bool unload_ = false;
    int buildIndex_ = -1;
    Scene* scene_ = nullptr;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
