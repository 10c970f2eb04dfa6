/*
 * Permission states with fixed integer values, and their printable names.
 */
#pragma once
#include <cstdint>

namespace Packs {

enum class PermissionStatus : std::int32_t { NotDetermined = 0, Denied = 1, Authorized = 2 };
const char* EnumName(PermissionStatus status);

}  // namespace Packs
