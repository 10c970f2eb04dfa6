/*
 * Reads the "http" section, then creates the shared HttpService asset and hands it the size limit.
 */
#include "net/install.h"

#include "core/json_read.h"

namespace net {

void NetConfig::Read(const nlohmann::json& section) {
    core::json_read::Read(section, "maxResponseBytes", maxResponseBytes);
}

void NetInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("http"));
    assets.http = installation.world().CreateAsset<HttpService>("HttpService");
    // Zero or a negative setting leaves the service's own default in place.
    if (config.maxResponseBytes > 0)
        assets.http->maxResponseBytes = static_cast<std::size_t>(config.maxResponseBytes);
}

}  // namespace net
