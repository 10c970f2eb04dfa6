/*
 * Gives each engine object an id and a liveness flag shared with its Refs, and supplies readable
 * type names and per-type slot numbers.
 */
#include "engine/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

namespace engine {

namespace {
InstanceId g_nextId = 1;
}

Object::Object() : id_(g_nextId++), alive_(std::make_shared<bool>(true)) {}

// Refs co-own the flag, so it outlives the object and they read as empty afterwards.
Object::~Object() {
    *alive_ = false;
}

std::string Object::TypeName() const {
    return DemangledName(typeid(*this));
}

std::size_t NextTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // A failed demangling falls back to the raw name; free accepts the null.
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    // C++ scopes read as the dotted names the game's messages use.
    std::string dotted;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == ':' && i + 1 < out.size() && out[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += out[i];
        }
    }
    return dotted;
}

}  // namespace engine
