#pragma once
// A storage kept in the binary object-graph format.
#include "saved_data/abstract_data_storage.h"

namespace Packs {

class BinaryDataStorage : public AbstractDataStorage {
  protected:
    // Creates the file empty when it is missing. A file that cannot be read or understood is
    // moved aside as "<file>.corrupt-<n>" and gives an empty dictionary. The file is only
    // read here, so a save the player may not write still loads.
    std::optional<DataDict> GetDataFromFile(const std::filesystem::path& filePath) override;
    void EncodeData(const DataDict& currentData, std::string& out) override;
};

}  // namespace Packs
