#pragma once
// A fresh world with a memory log and a headless backend, for tests of game behaviour.
#include <gtest/gtest.h>

#include <memory>

#include "backend/headless/headless_backend.h"
#include "core/log.h"
#include "engine/world.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : backend(world) {
        core::Log::ClearSinks();
        core::Log::SetEnabled(true);
        log = std::make_shared<core::MemoryLogSink>();
        core::Log::AddSink(log);
    }
    ~EngineTest() override { core::Log::ClearSinks(); }

    engine::World world;
    backend::HeadlessBackend backend;
    std::shared_ptr<core::MemoryLogSink> log;
};

}  // namespace testing_support
