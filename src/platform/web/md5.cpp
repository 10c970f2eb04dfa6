#include "platform/md5.h"

#include "platform/md5_portable.h"

namespace platform {

// The browser build has no OpenSSL.
std::string Md5Hex(std::string_view bytes) {
    return PortableMd5Hex(bytes);
}

}  // namespace platform
