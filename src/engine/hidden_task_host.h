#pragma once
// The host of a service's frame tasks. A shared asset cannot run tasks itself, so it keeps
// a component on a hidden entity that survives scene loads, made the first time it is
// needed. Derive an empty class per service so each host is told apart in a debugger:
//
//   class LocationFinderHelper : public engine::HiddenTaskHost {};
//   LocationFinderHelper* host =
//       engine::HiddenTaskHost::Obtain(world(), _helper, "LocationFinderHelper");
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

class HiddenTaskHost : public Component {
  public:
    // The host in `slot`, or a new one in `world` on an entity named `name` that outlives
    // scene loads.
    template <class H>
    static H* Obtain(World& world, Ref<H>& slot, const char* name) {
        if (H* host = slot.Get())
            return host;
        Entity* entity = world.CreateEntity(name);
        world.DontDestroyOnLoad(entity);
        H* host = entity->AddComponent<H>();
        slot = host;
        return host;
    }

    // Stops `handle` on `slot`'s host when there is one; a task without a host is stopped
    // directly.
    template <class H>
    static void Stop(const Ref<H>& slot, TaskHandle handle) {
        if (H* host = slot.Get())
            host->StopTask(handle);
        else
            handle.Stop();
    }
};

}  // namespace engine
