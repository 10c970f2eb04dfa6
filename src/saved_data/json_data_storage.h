#pragma once
// A storage kept as JSON text.
#include "saved_data/abstract_data_storage.h"

namespace Packs {

class JsonDataStorage : public AbstractDataStorage {
  protected:
    // A missing file is an empty dictionary. A file that cannot be read or parsed is moved
    // aside as "<file>.corrupt-<n>" and the game goes on with an empty dictionary, so one bad
    // save never makes every later start fail, and the bad file is kept for a look.
    std::optional<DataDict> GetDataFromFile(const std::filesystem::path& filePath) override;
    void EncodeData(const DataDict& currentData, std::string& out) override;
};

}  // namespace Packs
