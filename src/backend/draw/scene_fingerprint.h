#pragma once
// A hash of everything drawing reads from the world: cameras, renderers with their
// parameters, particles and the interface. Equal hashes mean an identical frame, so an
// idle game skips building and drawing it altogether.
#include <cstdint>

namespace engine {
class World;
}

namespace backend {

std::uint64_t SceneFingerprint(engine::World& world, int width, int height);

}  // namespace backend
