/*
 * Default handling of a value of the wrong kind: logs it, then overwrites it through the storage's
 * own SetData.
 */
#include "saved_data/data_storage.h"

#include "core/log.h"

namespace Packs {

void IDataStorage::ResetDamagedValue(const std::string& key, std::string_view problem,
                                     StoredValue defaultValue) {
    core::Log::Error("Saved Data Wrong Kind:\"{0}\" {1}; using its default", key, problem);
    SetData(key, std::move(defaultValue));
}

}  // namespace Packs
