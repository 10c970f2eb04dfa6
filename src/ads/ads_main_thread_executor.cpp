/*
 * Queues posted actions under a lock and runs them in order from the next Update.
 */
#include "ads/ads_main_thread_executor.h"

namespace Packs {

void AdsMainThreadExecutor::Post(std::function<void()> action) {
    {
        std::lock_guard lock(_mutex);
        _actions.push_back(std::move(action));
    }
    world().Wake();
}

void AdsMainThreadExecutor::Update() {
    if (everyFrame)
        everyFrame();
    std::deque<std::function<void()>> actions;
    {
        std::lock_guard lock(_mutex);
        // Swapped out so actions run unlocked and may themselves Post.
        actions.swap(_actions);
    }
    for (auto& action : actions)
        if (action)
            action();
}

}  // namespace Packs
