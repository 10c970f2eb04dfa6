#include "platform/md5.h"

#include "platform/md5_portable.h"

namespace platform {

// The portable digest serves the desktop too: a few signatures a minute need no OpenSSL,
// whose start-up would cost every launch.
std::string Md5Hex(std::string_view bytes) {
    return PortableMd5Hex(bytes);
}

}  // namespace platform
