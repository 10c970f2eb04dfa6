#pragma once
// A hash of everything drawing reads from the world: cameras, renderers with their
// parameters, particles and the interface. Equal hashes mean an identical frame: the judge
// of whether World::changeCount moved when it had to.
#include <cstdint>

namespace engine {
class World;
}

namespace test_support {

std::uint64_t SceneFingerprint(engine::World& world, int width, int height);

}  // namespace test_support
