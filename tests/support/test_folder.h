#pragma once
// A folder of the build tree for one test's files: tests run side by side, so each has its
// own, named after the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

inline std::filesystem::path TestFolder(const std::string& area) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::path(TT_BINARY_DIR) / "tests" / area /
           (std::string(info->test_suite_name()) + "." + info->name());
}

}  // namespace testing_support
