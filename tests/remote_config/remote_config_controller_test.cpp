// The remote configuration cycle over a scripted service: defaults, fetch, activation, the
// order in which listeners are served, refusals and the log lines.
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "board/bottom_tray_view.h"
#include "board/map_shuffle_helper.h"
#include "board/map_view.h"
#include "remote_config/remote_board_tunables.h"
#include "remote_config/remote_config_controller.h"
#include "support/engine_fixture.h"

namespace {

using Packs::DataListener;
using Packs::RemoteConfigController;

// Completions wait for Poll, as a real service's do; values are "served" when activated.
class ScriptedService : public platform::RemoteConfigService {
  public:
    // The lookups see only defaults and active. What a test puts in served stays hidden until
    // Activate copies it over, so a value that reaches a listener from served proves that
    // activation took place.
    platform::RemoteConfigDefaults defaults;
    std::map<std::string, platform::RemoteConfigValue> served, active;
    // Empty text means success. Activation has no such switch and completes without an error.
    std::string defaultsError, fetchError;
    std::vector<std::string> calls;

    void SetDefaults(platform::RemoteConfigDefaults d, platform::RemoteConfigDone done) override {
        calls.push_back("defaults");
        defaults = std::move(d);
        // The error text is copied into the queue here, so a later change to defaultsError does
        // not alter a completion that is already waiting.
        pending_.emplace_back(std::move(done), defaultsError);
    }
    void Fetch(std::chrono::seconds expiry, platform::RemoteConfigDone done) override {
        calls.push_back("fetch " + std::to_string(expiry.count()));
        pending_.emplace_back(std::move(done), fetchError);
    }
    void Activate(platform::RemoteConfigDone done) override {
        calls.push_back("activate");
        // After a failed fetch active stays as it was, so the lookups fall through to the
        // defaults.
        if (fetchError.empty())
            active = served;
        pending_.emplace_back(std::move(done), "");
    }
    // A missing key and a value of another kind look the same to the caller: the getters give
    // empty text, 0 or false.
    std::string GetString(std::string_view key) const override {
        const auto* v = Find(key);
        if (v && std::holds_alternative<std::string>(*v))
            return std::get<std::string>(*v);
        return {};
    }
    std::int64_t GetLong(std::string_view key) const override {
        const auto* v = Find(key);
        return v && std::holds_alternative<std::int64_t>(*v) ? std::get<std::int64_t>(*v) : 0;
    }
    bool GetBool(std::string_view key) const override {
        const auto* v = Find(key);
        return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
    }
    void Poll() override {
        // The queue is moved out before the loop because a completion may ask for the next step,
        // and appending to a vector while walking it would invalidate the walk. New entries wait
        // for the next Poll, so one call advances the cycle by one step.
        auto ready = std::move(pending_);
        pending_.clear();
        for (auto& [done, error] : ready)
            done(error);
    }
    // Polls until nothing is pending.
    void Settle() {
        // The limit turns a cycle that keeps queueing work into a failed expectation rather than a
        // hang. A full cycle needs three rounds: defaults, fetch, activation.
        for (int i = 0; i < 10 && !pending_.empty(); ++i)
            Poll();
    }

  private:
    // Activated values win over defaults. The pointer goes into one of the two maps, so it must be
    // used before SetDefaults or Activate replaces their content.
    const platform::RemoteConfigValue* Find(std::string_view key) const {
        if (auto it = active.find(std::string(key)); it != active.end())
            return &it->second;
        if (auto it = defaults.find(key); it != defaults.end())
            return &it->second;
        return nullptr;
    }
    // Completions in the order of the calls, each with the error text it will be given.
    std::vector<std::pair<platform::RemoteConfigDone, std::string>> pending_;
};

// Listeners of all three kinds append to the one list served, which is what makes the order
// between the kinds visible.
class RemoteConfigTest : public testing_support::EngineTest {
  protected:
    RemoteConfigTest() {
        controller = world.CreateAsset<RemoteConfigController>("RemoteConfigController");
        controller->service = &service;
    }
    template <class T>
    void Listen(std::vector<DataListener<T>>& list, const std::string& key) {
        DataListener<T> l;
        l.key = key;
        // The key is captured by value because the callback outlives this call. A bool passes
        // through std::to_string and shows as 1 or 0, while the controller's own log line writes
        // True.
        l.actionSetValue.AddListener([this, key](T v) {
            if constexpr (std::is_same_v<T, std::string>)
                served.push_back(key + "=" + v);
            else
                served.push_back(key + "=" + std::to_string(v));
        });
        list.push_back(std::move(l));
    }
    std::vector<std::string> UpdatedLines() const {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        for (const auto& m : log->Messages())
            if (m.rfind("Updated ", 0) == 0)
                lines.push_back(m);
        return lines;
    }

    ScriptedService service;
    RemoteConfigController* controller = nullptr;
    std::vector<std::string> served;
};

TEST_F(RemoteConfigTest, StringsThenIntegersThenBoolsThenTheEnd) {
    // Declared bools first: the serving order is fixed whatever the fields' order.
    Listen(controller->boolDataListener, "sound");
    Listen(controller->longDataListener, "gap");
    Listen(controller->stringDataListener, "theme");
    controller->onFetchedAndActive.AddListener([this] { served.push_back("done"); });
    controller->defaultBoolConfigs = {{"sound", true}};
    controller->defaultLongConfigs = {{"gap", 30}};
    controller->defaultStringConfigs = {{"theme", "sea"}};
    // Only gap is served, so 45 must replace its default of 30 while theme and sound keep their
    // defaults.
    service.served = {{"gap", std::int64_t{45}}};
    controller->FetchAndActive();
    service.Settle();
    EXPECT_EQ(served, (std::vector<std::string>{"theme=sea", "gap=45", "sound=1", "done"}));
    EXPECT_EQ(UpdatedLines(), (std::vector<std::string>{"Updated theme=>sea", "Updated gap=>45",
                                                        "Updated sound=>True"}));
    EXPECT_EQ(service.calls, (std::vector<std::string>{"defaults", "fetch 0", "activate"}));
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Remote Config Set Default Success!"));
    EXPECT_FALSE(controller->fetching());
}

TEST_F(RemoteConfigTest, ASecondCallDuringAFetchIsRefused) {
    Listen(controller->longDataListener, "gap");
    controller->FetchAndActive();
    controller->FetchAndActive();
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning,
                              "Fetching, Please Wait Fetch Done Then Call Fetch Again!"));
    service.Settle();
    // Nothing supplies a value for gap, yet its listener is still called, with the 0 that GetLong
    // gives for a missing key. The single entry shows that the refused call started no second
    // cycle.
    EXPECT_EQ(served, (std::vector<std::string>{"gap=0"}));
    EXPECT_EQ(service.calls, (std::vector<std::string>{"defaults", "fetch 0", "activate"}));
    // Once the fetch is over a new cycle may start.
    controller->FetchAndActive();
    service.Settle();
    EXPECT_EQ(served.size(), 2u);
}

TEST_F(RemoteConfigTest, AFailedFetchStillServesTheDefaults) {
    Listen(controller->longDataListener, "gap");
    controller->defaultLongConfigs = {{"gap", 30}};
    service.served = {{"gap", std::int64_t{45}}};
    service.fetchError = "timed out";
    controller->FetchAndActive();
    service.Settle();
    // The 45 is waiting in served, but a failed fetch keeps it from becoming active, so the
    // default is what remains to be found.
    EXPECT_EQ(served, (std::vector<std::string>{"gap=30"}));
}

TEST_F(RemoteConfigTest, AKeyGivenTwiceIsKeptOnceAndTheCycleEnds) {
    Listen(controller->longDataListener, "gap");
    controller->defaultLongConfigs = {{"gap", 30}, {"gap", 60}};
    controller->FetchAndActive();
    service.Settle();
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning,
                              "Remote Config Default gap is given twice; the first value is kept"));
    EXPECT_EQ(served, (std::vector<std::string>{"gap=30"}));
    EXPECT_FALSE(controller->fetching());
}

TEST_F(RemoteConfigTest, AFailureToSetDefaultsIsNotReportedAsSuccess) {
    service.defaultsError = "a default without a key was left out";
    controller->FetchAndActive();
    service.Settle();
    EXPECT_FALSE(log->Contains("Remote Config Set Default Success!"));
    EXPECT_TRUE(
        log->Contains(core::LogLevel::Warning,
                      "Remote Config Set Default Failed: a default without a key was left out"));
    // The failure concerns the defaults alone, so the fetch and the activation must still follow.
    EXPECT_EQ(service.calls, (std::vector<std::string>{"defaults", "fetch 0", "activate"}));
}

TEST_F(RemoteConfigTest, TheFetchFlagClearsBeforeActivation) {
    controller->FetchAndActive();
    service.Poll();  // defaults set
    service.Poll();  // fetched; activation asked
    // The first Poll completed SetDefaults and led to the fetch, the second completed the fetch
    // and queued the activation. That activation is still pending here, so the flag covers the
    // fetch and not the whole cycle.
    EXPECT_FALSE(controller->fetching());
    controller->FetchAndActive();
    EXPECT_FALSE(log->Contains("Fetching, Please Wait Fetch Done Then Call Fetch Again!"));
}

// The starting values 0.5 and 0.25 differ from the accepted 0.8 and 0.3, so a match after ApplyTo
// proves that it wrote the fields.
class BoardTunablesTest : public testing_support::EngineTest {
  protected:
    BoardTunablesTest() {
        engine::Entity* board = world.CreateEntity("Board");
        map = board->AddComponent<GameComponents::MapView>();
        map->bottomTrayView = board->AddComponent<GameComponents::BottomTrayView>();
        map->mapShuffleHelper = board->AddComponent<GameComponents::MapShuffleHelper>();
        map->bottomTrayView->cellMaxSpeed = 0.5f;
        map->mapShuffleHelper->changeTime = 0.25f;
        tunables = world.CreateAsset<Packs::RemoteBoardTunables>("RemoteBoardTunables");
    }
    GameComponents::MapView* map = nullptr;
    Packs::RemoteBoardTunables* tunables = nullptr;
};

TEST_F(BoardTunablesTest, GoodValuesReachTheBoardOthersAreRefused) {
    tunables->SetTrayCellMaxSpeed("0.8");
    // Set as 300 milliseconds, this must arrive in changeTime as 0.3.
    tunables->SetShuffleChangeMillis(300);
    tunables->ApplyTo(map);
    EXPECT_FLOAT_EQ(map->bottomTrayView->cellMaxSpeed, 0.8f);
    EXPECT_FLOAT_EQ(map->mapShuffleHelper->changeTime, 0.3f);
    // In turn: nothing to parse, no number, zero, a negative, not-a-number, a number far too
    // large, and a number with text after it. The warning repeats the text exactly as received.
    for (const char* bad : {"", "fast", "0", "-1", "nan", "1e9", "0.5x"}) {
        tunables->SetTrayCellMaxSpeed(bad);
        EXPECT_TRUE(log->Contains(core::LogLevel::Warning,
                                  std::string("Remote value trayCellMaxSpeed refused: ") + bad))
            << bad;
    }
    tunables->SetShuffleChangeMillis(-1);
    tunables->SetShuffleChangeMillis(5000);
    // Applying again must write the last accepted values, 0.8 and 0.3, so a refused value neither
    // replaces an earlier one nor resets it.
    tunables->ApplyTo(map);
    EXPECT_FLOAT_EQ(map->bottomTrayView->cellMaxSpeed, 0.8f);
    EXPECT_FLOAT_EQ(map->mapShuffleHelper->changeTime, 0.3f);
}

}  // namespace
