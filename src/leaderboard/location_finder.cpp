/*
 * Asks a web service for the player's country and hands the answer to a callback. GetCountry sends
 * the request and starts a coroutine on the hidden helper, which waits for the operation and then
 * reads the reply or falls back to the device's region. If no HTTP service was set, one is created
 * on the first call and kept for later ones.
 */
#include "leaderboard/location_finder.h"

#include <chrono>

#include "core/json_read.h"
#include "core/log.h"
#include "engine/entity.h"
#include "platform/device_info.h"
#include "platform/http_client.h"

namespace Packs {

LocationFinderHelper* LocationFinder::Helper() {
    return engine::HiddenTaskHost::Obtain(world(), _helper, "LocationFinderHelper");
}

engine::TaskHandle LocationFinder::GetCountry(std::function<void(std::string)> result) {
    if (!http)
        http = world().CreateAsset<net::HttpService>("HttpService");
    platform::HttpRequest request;
    request.url = urlGet;
    request.timeout = std::chrono::seconds(timeOut);
    auto operation = http->Client().Send(std::move(request));
    return Helper()->StartTask(IeGetCountry(urlGet, std::move(operation), std::move(result)));
}

engine::Task LocationFinder::IeGetCountry(std::string url,
                                          std::shared_ptr<platform::HttpOperation> operation,
                                          std::function<void(std::string)> result) {
    // Only a raw pointer is awaited; the shared_ptr parameter, held in the coroutine frame, keeps
    // the operation alive meanwhile.
    co_await net::HttpDone{operation.get()};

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
