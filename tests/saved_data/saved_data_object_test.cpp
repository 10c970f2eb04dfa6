/*
 * Checks the saved-value assets, which read and write one entry of a storage asset under a key and
 * raise events when assigned. The tests use an in-memory storage whose dictionary they can inspect
 * directly, so they see both what a value returns and what was stored. The last tests cover
 * InterfaceObject, which turns an asset or entity reference into the IDataStorage behind it and
 * logs an error when it cannot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saved_data/saved_data_object.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

using namespace Packs;
using testing_support::MakeSavedValue;
using testing_support::MemoryDataStorage;

namespace {

class SavedDataObjectTest : public testing_support::EngineTest {
  protected:
    // Created by the member initialiser, which works because the base class, and with it the
    // world, is constructed first.
    MemoryDataStorage* storage = world.CreateAsset<MemoryDataStorage>("storage");
};

TEST_F(SavedDataObjectTest, NeverWrittenValueReturnsDefaultAndStoresIt) {
    auto* level = MakeSavedValue<SavedDataIntObject>(world, storage, "LevelIndex");
    level->defaultValue = 5;
    EXPECT_EQ(level->Value(), 5);
    // Reading has a side effect: the default of 5 is now an entry in the storage, so changing
    // defaultValue later would not affect this key.
    ASSERT_TRUE(storage->data.Contains("LevelIndex"));
    EXPECT_EQ(std::get<int>(*storage->data.Find("LevelIndex")), 5);
}

TEST_F(SavedDataObjectTest, KeyIsDataKeyOrAssetNameAndEqualNamesShareAnEntry) {
    auto* a = MakeSavedValue<SavedDataIntObject>(world, storage, "Score");
    auto* b = MakeSavedValue<SavedDataIntObject>(world, storage, "Score");
    auto* keyed = MakeSavedValue<SavedDataIntObject>(world, storage, "Other");
    // Once dataKey is set the asset name is no longer used, which is why "Other" never shows up in
    // the storage below.
    keyed->dataKey = "custom";
    a->SetValue(12);
    EXPECT_EQ(b->Value(), 12);
    keyed->SetValue(3);
    EXPECT_TRUE(storage->data.Contains("custom"));
    EXPECT_FALSE(storage->data.Contains("Other"));
}

TEST_F(SavedDataObjectTest, AssigningRaisesBothEventsInOrderEvenWhenUnchanged) {
    auto* level = MakeSavedValue<SavedDataIntObject>(world, storage, "LevelIndex");
    std::vector<std::string> order;
    // The listener reads the storage while the event is being raised, which proves the entry is
    // written before anyone is told. A listener may therefore read the storage and find the new
    // value.
    auto changed = level->OnDataChanged.Subscribe([&](int v) {
        EXPECT_EQ(std::get<int>(*storage->data.Find("LevelIndex")), v) << "written first";
        order.push_back("changed " + std::to_string(v));
    });
    auto objectChanged = level->OnDataObjectChanged.Subscribe([&] { order.push_back("object"); });
    // 0 is also what a never-written int reads as, so even the first assignment changes nothing
    // visible, yet both assignments must raise both events.
    level->SetValue(0);
    level->SetValue(0);
    EXPECT_EQ(order, (std::vector<std::string>{"changed 0", "object", "changed 0", "object"}));
}

TEST_F(SavedDataObjectTest, TypedHelpers) {
    auto* sound = MakeSavedValue<SavedDataBoolObject>(world, storage, "Sound");
    std::vector<bool> seen;
    auto seeing = sound->OnDataChanged.Subscribe([&](bool v) { seen.push_back(v); });
    // A never-written bool reads as false, so inverting it stores true and raises the event once.
    sound->InvertValue();
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_TRUE(sound->Value());
    EXPECT_EQ(sound->GetValueString(), "True");

    auto* level = MakeSavedValue<SavedDataIntObject>(world, storage, "LevelIndex");
    level->SetValue(41);
    EXPECT_EQ(level->GetValueString(), "42") << "one more than the index";
    // Only the text is shifted by one. The object value remains the stored index, 41.
    EXPECT_EQ(std::get<int>(level->GetObjectValue()), 41);
    level->SetValue(2);
    // 2 + (-3) gives -1: the sum is not held at zero.
    level->AddInt(-3);
    EXPECT_EQ(level->Value(), -1);

    auto* speed = MakeSavedValue<SavedDataFloatObject>(world, storage, "Speed");
    speed->SetFloat(0.5f);
    speed->AddFloat(0.25f);
    // 0.5, 0.25 and 0.75 are exact in binary, so the text has no stray digits.
    EXPECT_FLOAT_EQ(speed->Value(), 0.75f);
    EXPECT_EQ(speed->GetValueString(), "0.75");

    auto* money = MakeSavedValue<MoneyStoreObject>(world, storage, "Money");
    int moneyEvents = 0;
    auto counting = money->OnMoneyChanged.Subscribe([&] { ++moneyEvents; });
    money->AddMoney(30);
    EXPECT_DOUBLE_EQ(money->Money(), 30);
    EXPECT_EQ(moneyEvents, 1);

    auto* tint = MakeSavedValue<SavedDataColorObject>(world, storage, "Tint");
    tint->SetValue({0.1f, 0.2f, 0.3f, 1});
    engine::Color c = tint->Value();
    EXPECT_FLOAT_EQ(c.g, 0.2f);
}

TEST_F(SavedDataObjectTest, MissingStorageLogsTheInterfaceError) {
    InterfaceObject<IDataStorage> empty;
    EXPECT_EQ(empty.Value(), nullptr);
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "IDataStorage cannot be null!"));

    // A plain asset is a valid reference that does not implement the interface, so the error names
    // both types instead of reporting a null.
    InterfaceObject<IDataStorage> wrong(world.CreateAsset<engine::Asset>("plain"));
    EXPECT_EQ(wrong.Value(), nullptr);
    EXPECT_TRUE(
        log->Contains(core::LogLevel::Error, "Can't cast engine.Asset to Packs.IDataStorage"));
}

// The least a component needs to count as a storage: writes are dropped and a read hands back the
// default it was given.
class StorageComponent : public engine::Component, public IDataStorage {
  public:
    void SaveData(bool) override {}
    void LoadData() override {}
    void DeleteAllData() override {}
    void DeleteData(const std::string&) override {}
    StoredValue GetDataValue(const std::string&, StoredValue d) override { return d; }
    void SetData(const std::string&, StoredValue) override {}
};

TEST_F(SavedDataObjectTest, EntityReferenceYieldsItsComponent) {
    engine::Entity* e = world.CreateEntity("holder");
    auto* c = e->AddComponent<StorageComponent>();
    InterfaceObject<IDataStorage> ref(e);
    // IDataStorage is the second base class, so its address can differ from the component's. The
    // cast makes both sides point to the same base.
    EXPECT_EQ(ref.Value(), static_cast<IDataStorage*>(c));
}

}  // namespace
