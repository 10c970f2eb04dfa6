/*
 * Gives an ads test its own data folder, an ad network on loopback and an ads manager wired to it.
 * The constructor prepares the folder; StartNetwork then builds the chain in which the manager
 * calls the recording SDK, that passes each call to the HTTP SDK, and the HTTP SDK talks to the
 * server and shows ads on the test presenter. Script and Events speak to the same server directly,
 * so they need the address StartNetwork sets. RunSeconds and RunUntil move the game clock by
 * calling Frame. The destructor takes things down from client to server to folder.
 */
#include "ads_fixture.h"

#include <unistd.h>

#include "platform/http_client.h"

namespace ads_test {

AdsTest::AdsTest() {
    // The process id keeps parallel test processes apart, and the counter keeps fixtures within
    // one process apart.
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("tt_ads_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(dir);
    platform::SetDataFolder(dir);
    platform::PreferenceStore::ResetShared();
}

AdsTest::~AdsTest() {
    // The client goes before the server it talks to, and the folder goes last because the server's
    // database lies in it.
    sdk.reset();
    if (network)
        network->Stop();
    network.reset();
    platform::PreferenceStore::ResetShared();
    platform::SetDataFolder({});
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void AdsTest::StartNetwork(std::function<void(server::ads::AdNetworkConfig&)> configure) {
    server::ServerConfig config;
    config.dbPath = (dir / "network.db").string();
    config.log = [](const std::string&) {};
    network = std::make_unique<server::Server>(config);
    auto module = std::make_unique<server::ads::AdNetworkModule>();
    // Set before configure runs, so a test can still choose its own watch time.
    module->Config().watchSeconds = 0;
    if (configure)
        configure(module->Config());
    // The plain pointer is taken before the move, since the network owns the module afterwards.
    adNetwork = module.get();
    network->AddModule(std::move(module));
    std::string error;
    ASSERT_TRUE(network->Start(error)) << error;
    // The port is read after Start has succeeded, as it becomes part of every later request's
    // address.
    base = "http://127.0.0.1:" + std::to_string(network->Port()) + "/ads";

    platform::HttpAdsSdk::Options options;
    options.baseUrl = base;
    options.deviceId = "device-1";
    options.timeout = std::chrono::milliseconds(4000);
    sdk = std::make_unique<platform::HttpAdsSdk>(options);
    sdk->SetPresenter(&presenter);
    recording = std::make_unique<RecordingSdk>(*sdk, world);

    ads = world.CreateAsset<Packs::AdsManager>("AdsManager");
    ads->sdk = recording.get();
    ads->androidBannerId = "banner-1";
    ads->androidInterstitialId = "inter-1";
    ads->androidRewardId = "reward-1";
    ads->androidRewardInterstitialId = "rinter-1";
    ads->androidAppOpenAdId = "open-1";
    platform::HttpAdsSdk* raw = sdk.get();
    ads->sdkMainThreadWork = [raw] { raw->RunMainThreadWork(); };
}

namespace {

// Sends one request and blocks until it is answered. The wait is a second longer than the
// request's own five-second timeout, so the request gives up first.
std::string Send(platform::HttpRequest request) {
    platform::HttpClient client;
    request.timeout = std::chrono::seconds(5);
    auto op = client.Send(std::move(request));
    client.Wait(*op, std::chrono::seconds(6));
    return op->ResponseText();
}

}  // namespace

void AdsTest::Script(const std::string& unit, const std::vector<std::string>& outcomes) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = base + "/v1/script";
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = nlohmann::json{{"unit", unit}, {"outcomes", outcomes}}.dump();
    Send(std::move(request));
}

std::vector<std::string> AdsTest::Events(const std::string& unit) {
    platform::HttpRequest request;
    request.url = base + "/v1/events?unit=" + unit;
    // With exceptions turned off, a reply that is not JSON parses to a discarded value, which is
    // no object, and the result is an empty list.
    nlohmann::json reply = nlohmann::json::parse(Send(std::move(request)), nullptr, false);
    std::vector<std::string> out;
    if (reply.is_object() && reply.contains("events"))
        for (const auto& e : reply["events"])
            out.push_back(e.value("event", ""));
    return out;
}

void AdsTest::Frame() {
    // Before StartNetwork there is no SDK to wait for, and the frame steps at once.
    if (sdk) {
        EXPECT_TRUE(sdk->WaitIdle(std::chrono::seconds(10)));
    }
    backend.Step();
}

// Runs whole frames, so it can pass the requested time by up to one frame.
void AdsTest::RunSeconds(double seconds) {
    const double until = world.time.time + seconds;
    while (world.time.time < until)
        Frame();
}

// The condition is tested before the limit, so one that is true at entry costs no frame, and one
// that becomes true in the last frame still counts.
bool AdsTest::RunUntil(const std::function<bool()>& done, double limitSeconds) {
    const double until = world.time.time + limitSeconds;
    while (!done()) {
        if (world.time.time >= until)
            return false;
        Frame();
    }
    return true;
}

}  // namespace ads_test
