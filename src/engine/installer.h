#pragma once
// Composition of the game from subsystems. Each subsystem has one installer: it reads its
// own section of the game's configuration, creates the shared assets it owns (`Create`), and
// puts its components into the game scene (`Wire`). The app lists the installers in order;
// an installer reaches those listed before it through `Get`:
//
//   class LeaderboardInstaller : public engine::Installer {
//     public:
//       LeaderboardConfig config;   // plain data, read in Create
//       LeaderboardAssets assets;   // what Create made
//       void Create(engine::Installation& in) override {
//           config.Read(in.Section("server"));
//           assets.totalScore = in.Get<Packs::SavedDataInstaller>().Value<...>(...);
//       }
//   };
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/asset_paths.h"

namespace engine {

class Entity;
class Installation;
class World;

// Where the game scene takes what installers wire into it.
struct SceneSlots {
    Entity* root = nullptr;       // the scene's root: services and controllers
    Entity* hud = nullptr;        // the in-play interface canvas
    Entity* popups = nullptr;     // the popup manager's entity: every popup goes below it
    Entity* hudBottom = nullptr;  // the in-play bottom band, which a bottom banner lifts
};

class Installer {
  public:
    virtual ~Installer() = default;
    virtual void Create(Installation& installation) = 0;
    virtual void Wire(Installation&, const SceneSlots&) {}
};

class Installation {
  public:
    // `config` is the whole configuration file (an object); `paths` names the content.
    Installation(World& world, nlohmann::json config, core::AssetPaths paths);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    World& world() const { return world_; }
    const core::AssetPaths& paths() const { return paths_; }
    const nlohmann::json& config() const { return config_; }
    // A section of the configuration; an empty object when absent.
    const nlohmann::json& Section(const char* name) const;

    // Appends an installer and runs its Create at once, so later installers find its assets.
    template <class T, class... A>
    T& Add(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& installer = *owned;
        installers_.push_back({std::type_index(typeid(T)), std::move(owned)});
        installer.Create(*this);
        return installer;
    }

    // An installer added earlier; a missing one is a composition error of the app.
    template <class T>
    T& Get() const {
        if (T* found = Find<T>())
            return *found;
        throw std::logic_error(std::string("installer missing or added later: ") +
                               typeid(T).name());
    }
    template <class T>
    T* Find() const {
        for (const auto& entry : installers_)
            if (entry.type == std::type_index(typeid(T)))
                return static_cast<T*>(entry.installer.get());
        return nullptr;
    }

    // Every installer's Wire, in the order they were added.
    void Wire(const SceneSlots& slots);

  private:
    struct Entry {
        std::type_index type;
        std::unique_ptr<Installer> installer;
    };
    World& world_;
    nlohmann::json config_;
    core::AssetPaths paths_;
    std::vector<Entry> installers_;
};

}  // namespace engine
