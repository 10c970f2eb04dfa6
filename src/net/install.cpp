#include "net/install.h"

namespace net {

void NetInstaller::Create(engine::Installation& installation) {
    assets.http = installation.world().CreateAsset<HttpService>("HttpService");
}

}  // namespace net
