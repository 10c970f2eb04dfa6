#include "icons/icon_store.h"

#include "core/log.h"

namespace GameComponents {

engine::Sprite* IconStore::GetIconByIndex(int index) {
    int count = static_cast<int>(icons.size());
    if (index >= count)
        core::Log::Error("Request Index: {0} But Icons Count: {1}", index, count);
    // An empty set is a content error; answer with no picture rather than dividing by zero.
    if (count == 0)
        return nullptr;
    if (index < 0)
        return icons.front();
    return icons[static_cast<std::size_t>(index % count)];
}

}  // namespace GameComponents
