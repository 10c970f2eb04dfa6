#pragma once
// A fresh world with a memory log and a headless backend, for tests of game behaviour.
#include <gtest/gtest.h>

#include <memory>

#include "backend/headless/headless_backend.h"
#include "engine/log.h"
#include "engine/world.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : backend(world) {
        engine::Log::ClearSinks();
        engine::Log::SetEnabled(true);
        log = std::make_shared<engine::MemoryLogSink>();
        engine::Log::AddSink(log);
    }
    ~EngineTest() override { engine::Log::ClearSinks(); }

    engine::World world;
    backend::HeadlessBackend backend;
    std::shared_ptr<engine::MemoryLogSink> log;
};

}  // namespace testing_support
