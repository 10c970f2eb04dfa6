#pragma once
// A world with a memory log, a scratch data folder and a leaderboard client; the reference
// score server starts on demand on a free loopback port with a fresh database.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/location_finder.h"
#include "platform/data_folder.h"
#include "platform/preference_store.h"
#include "server/core/server.h"
#include "server/leaderboard/leaderboard_module.h"
#include "support/engine_fixture.h"

namespace leaderboard_test {

inline constexpr const char* kApp = "tiletrio";

class LeaderboardTest : public testing_support::EngineTest {
  protected:
    LeaderboardTest() {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("tt_leaderboard_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(dir);
        platform::SetDataFolder(dir);
        platform::PreferenceStore::ResetShared();
        http = world.CreateAsset<net::HttpService>("HttpService");
        manager = MakeManager("device-1");
    }
    ~LeaderboardTest() override {
        // Close the clients' kept-alive connections first, or the server's stop waits them out.
        http->Close();
        backend.Step();
        server.reset();
        platform::PreferenceStore::ResetShared();
        platform::SetDataFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    Packs::LeaderboardManager* MakeManager(const std::string& device) {
        auto* m = world.CreateAsset<Packs::LeaderboardManager>("LeaderboardManager");
        m->http = http;
        m->appName = kApp;
        m->deviceId = device;
        m->timeOut = 5;
        return m;
    }

    // Starts the reference server and points `m` (the fixture's manager by default) at it.
    // Its clock runs `serverClockAhead` milliseconds ahead of the real one. The tests here
    // post round numbers at once from one address, so the score bound and the login limits
    // are lifted unless a test sets `board` otherwise.
    void StartServer(const std::string& country = "Chile") {
        ::server::ServerConfig config;
        config.dbPath = (dir / "scores.db").string();
        config.clock = [this] {
            using namespace std::chrono;
            return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() +
                   serverClockAhead.load();
        };
        config.log = [](const std::string&) {};
        board.apps = {kApp, "tile trio/2"};
        board.countryName = country;
        server = std::make_unique<::server::Server>(config);
        server->AddModule(std::make_unique<::server::leaderboard::LeaderboardModule>(board));
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        PointAtServer(manager);
    }
    static ::server::leaderboard::LeaderboardConfig LiftedLimits() {
        ::server::leaderboard::LeaderboardConfig config;
        config.loginsPerMinute = 0;
        config.accountsPerMinute = 0;
        config.levelBonus = ::server::leaderboard::ScoreApi::kMaxScore;
        return config;
    }
    std::string ServerUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server->Port()) + path;
    }
    void PointAtServer(Packs::LeaderboardManager* m) const {
        m->urlLogin = ServerUrl("/login");
        m->urlUpdateUser = ServerUrl("/update");
        m->urlGetTop = ServerUrl("/top");
    }
    template <class Server>
    static void PointAt(Packs::LeaderboardManager* m, const Server& s) {
        m->urlLogin = s.Url("/login");
        m->urlUpdateUser = s.Url("/update");
        m->urlGetTop = s.Url("/top");
    }

    // Frames in real time: HTTP completes on its own clock, so each frame yields a little.
    bool Run(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            backend.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    // Runs a task of the manager's host to its end.
    bool Await(engine::TaskHandle handle, int maxFrames = 3000) {
        return Run([&] { return !handle.IsRunning(); }, maxFrames);
    }
    bool LoginAndWait(Packs::LeaderboardManager* m) {
        bool result = false;
        Await(m->Login([&](bool ok) { result = ok; }));
        return result;
    }
    // A message of that level that contains `part`.
    bool LogHas(core::LogLevel level, const std::string& part) const {
        for (const auto& e : log->entries)
            if (e.level == level && e.message.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path dir;
    ::server::leaderboard::LeaderboardConfig board = LiftedLimits();
    std::atomic<int64_t> serverClockAhead{0};
    std::unique_ptr<::server::Server> server;
    net::HttpService* http = nullptr;
    Packs::LeaderboardManager* manager = nullptr;
};

}  // namespace leaderboard_test
