#pragma once
// A fresh engine world and a fresh, empty data folder per test; the folder and the write
// failure hook are put back afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "support/engine_fixture.h"

namespace Packs::testing {

class StorageTest : public testing_support::EngineTest {
  protected:
    StorageTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tt_storage_XXXXXX");
        folder = ::mkdtemp(pattern.data());
        platform::SetDataFolder(folder);
    }
    ~StorageTest() override {
        platform::SetAtomicWriteFailureHook({});
        platform::SetDataFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path Path(const std::string& fileName) const { return folder / fileName; }

    // Every file name in the data folder, sorted.
    std::vector<std::string> FolderListing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    int ErrorCount() const {
        return static_cast<int>(
            std::count_if(log->entries.begin(), log->entries.end(),
                          [](auto& e) { return e.level == core::LogLevel::Error; }));
    }

    std::filesystem::path folder;
};

}  // namespace Packs::testing
