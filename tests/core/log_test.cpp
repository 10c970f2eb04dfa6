/*
 * Checks that log messages fill their numbered placeholders with readable names and that a
 * disabled log drops entries, even errors.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/log.h"

namespace {

using namespace core;

enum class Mood { Calm, Angry };
const char* EnumName(Mood m) {
    return m == Mood::Calm ? "Calm" : "Angry";
}

TEST(LogTest, BooleansAndEnumerationsAreWrittenByName) {
    auto sink = std::make_shared<MemoryLogSink>();
    // The sinks are shared by the whole program, so they are cleared before and after the test.
    core::Log::ClearSinks();
    core::Log::AddSink(sink);
    core::Log::SetEnabled(true);
    core::Log::Info("Showing = {0}, mood {1}, n {2}", true, Mood::Angry, 3);
    core::Log::SetEnabled(false);
    core::Log::Error("hidden");
    core::Log::SetEnabled(true);
    core::Log::ClearSinks();
    ASSERT_EQ(sink->entries.size(), 1u);
    EXPECT_EQ(sink->entries[0].message, "Showing = True, mood Angry, n 3");
}

}  // namespace
