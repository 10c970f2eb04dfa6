#pragma once
// Persisted values on an in-memory storage, for tests of what sits on top.
#include "engine/world.h"
#include "saved_data/memory_data_storage.h"

namespace testing_support {

using MemoryDataStorage = Packs::MemoryDataStorage;

// A persisted value of type T on `storage`, named `name`.
template <class T>
T* MakeSavedValue(engine::World& world, MemoryDataStorage* storage, const std::string& name) {
    T* value = world.CreateAsset<T>(name);
    value->sourceData.SetValue(storage);
    return value;
}

}  // namespace testing_support
