#pragma once
// The ads SDK's main-thread executor: a hidden component that runs actions posted from any
// thread during its next per-frame update, and hosts the ads manager's frame tasks (the
// manager is a shared asset and cannot host them itself).
#include <deque>
#include <functional>
#include <mutex>

#include "engine/hidden_task_host.h"

namespace Packs {

class AdsMainThreadExecutor : public engine::HiddenTaskHost {
  public:
    // Safe from any thread.
    void Post(std::function<void()> action);
    // Run once a frame before the posted actions: the SDK's own main-thread work.
    std::function<void()> everyFrame;

  protected:
    void Update() override;

  private:
    std::mutex _mutex;
    std::deque<std::function<void()>> _actions;
};

}  // namespace Packs
