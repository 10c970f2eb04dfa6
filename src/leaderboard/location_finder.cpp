#include "leaderboard/location_finder.h"

#include <chrono>

#include "engine/entity.h"
#include "core/log.h"
#include "core/json_read.h"
#include "platform/device_info.h"
#include "platform/http_client.h"

namespace Packs {


LocationFinderHelper* LocationFinder::Helper() {
    if (!_helper) {
        engine::World& world = engine::World::Current();
        engine::Entity* entity = world.CreateEntity("LocationFinderHelper");
        world.DontDestroyOnLoad(entity);
        _helper = entity->AddComponent<LocationFinderHelper>();
    }
    return _helper.Get();
}

engine::TaskHandle LocationFinder::GetCountry(std::function<void(std::string)> result) {
    LocationFinderHelper* host = Helper();
    host->Client();
    return host->StartTask(IeGetCountry(urlGet, host->client, std::move(result)));
}

engine::Task LocationFinder::IeGetCountry(std::string url,
                                          std::shared_ptr<platform::HttpClient> client,
                                          std::function<void(std::string)> result) {
    platform::HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(timeOut);
    std::shared_ptr<platform::HttpOperation> operation = client->Send(std::move(request));
    // A plain frame loop: g++ 12 frees a WaitUntil predicate twice on some paths.
    while (!operation->IsDone())
        co_await engine::NextFrame{};

    if (operation->Succeeded()) {
        const std::string text = operation->ResponseText();
        operation.reset();
        core::json_read::OrderedJson reply;
        std::string error;
        if (!core::json_read::Parse(text, reply, error) || !reply.is_object())
            co_return;
        if (result)
            result(core::json_read::Text(reply, "country"));
        co_return;
    }
    core::Log::Error("Error When Get: {0}\nError:{1}\nBody:{2}", url, operation->Error(),
               operation->ResponseText());
    operation.reset();
    if (result)
        result(platform::DeviceInfo::RegionEnglishName());
}

}  // namespace Packs
