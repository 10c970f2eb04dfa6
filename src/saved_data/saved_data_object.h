#pragma once
// Persisted values: shared assets that each stand for one typed value kept in a storage
// under one key (the asset's name unless `dataKey` is set). The truth is the storage
// entry: nothing is cached, and every assignment writes and raises the change events.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/event.h"
#include "engine/world.h"
#include "saved_data/data_storage.h"
#include "saved_data/interface_object.h"
#include "saved_data/serialized_color.h"

namespace Packs {

class IEventDataObject {
  public:
    virtual ~IEventDataObject() = default;
    virtual std::string GetValueString() = 0;
};

// How a value kind is kept in a storage; SerializedColor travels as a record. TryFrom gives
// nullopt for a stored value of another kind.
template <class T>
struct StoredTraits {
    static StoredValue To(const T& v) { return detail::ToStored(v); }
    static std::optional<T> TryFrom(const StoredValue& s) { return detail::TryReadAs<T>(s); }
    static std::string_view Kind() { return detail::WantedKind<T>(); }
};
template <>
struct StoredTraits<SerializedColor> {
    static StoredValue To(const SerializedColor& v) { return v.ToRecord(); }
    static std::optional<SerializedColor> TryFrom(const StoredValue& s) {
        const std::optional<RecordPtr> record = detail::TryReadAs<RecordPtr>(s);
        return record ? SerializedColor::TryFromRecord(*record) : std::nullopt;
    }
    static std::string_view Kind() { return SerializedColor::kTypeName; }
};

template <class T>
class AbstractSavedDataObject : public engine::Asset, public IEventDataObject {
  public:
    InterfaceObject<IDataStorage> sourceData;
    engine::Event<> OnDataObjectChanged;
    engine::Event<T> OnDataChanged;
    std::string dataKey;
    T defaultValue{};

    // A stored value of another kind reads as the default, which replaces it (see
    // IDataStorage::ResetDamagedValue).
    T Value() {
        return sourceData.Value()->template ReadValue<T>(
            DataKey(), defaultValue, StoredTraits<T>::To(defaultValue),
            [](const StoredValue& s) { return StoredTraits<T>::TryFrom(s); },
            StoredTraits<T>::Kind());
    }
    void SetValue(T value) {
        sourceData.Value()->SetData(DataKey(), StoredTraits<T>::To(value));
        if (!OnDataChanged.Empty())
            OnDataChanged.Raise(value);
        if (!OnDataObjectChanged.Empty())
            OnDataObjectChanged.Raise();
    }
    StoredValue GetObjectValue() { return StoredTraits<T>::To(Value()); }
    std::string GetValueString() override { return ValueText(Value()); }

  protected:
    static std::string ValueText(bool v) { return v ? "True" : "False"; }
    static std::string ValueText(int v) { return std::to_string(v); }
    static std::string ValueText(float v) { return fmt::format("{}", v); }
    static std::string ValueText(double v) { return fmt::format("{}", v); }
    static std::string ValueText(const std::string& v) { return v; }
    static std::string ValueText(const SerializedColor&) { return SerializedColor::kTypeName; }

  private:
    std::string DataKey() const { return dataKey.empty() ? name : dataKey; }
};

class SavedDataIntObject : public AbstractSavedDataObject<int> {
  public:
    void AddInt(int value) { SetValue(value + Value()); }
    // One more than the value: a level index of 0 reads as level 1.
    std::string GetValueString() override { return std::to_string(Value() + 1); }
};

class SavedDataFloatObject : public AbstractSavedDataObject<float> {
  public:
    void SetFloat(float value) { SetValue(value); }
    void AddFloat(float bonus) { SetValue(Value() + bonus); }
};

class SavedDataDoubleObject : public AbstractSavedDataObject<double> {};

class SavedDataBoolObject : public AbstractSavedDataObject<bool> {
  public:
    void InvertValue() { SetValue(!Value()); }
};

class SavedDataStringObject : public AbstractSavedDataObject<std::string> {};

class SavedDataColorObject : public AbstractSavedDataObject<SerializedColor> {};

class MoneyStoreObject : public SavedDataDoubleObject {
  public:
    double Money() { return Value(); }
    void SetMoney(double money) { SetValue(money); }
    // The same subscriber list as OnDataObjectChanged.
    engine::Event<>& OnMoneyChanged = OnDataObjectChanged;
    void AddMoney(int bonus) { SetMoney(Money() + bonus); }

  private:
    void MaxMoney() { SetMoney(Money() + 1000000); }
    void ResetMoney() { SetMoney(0); }
};

}  // namespace Packs
