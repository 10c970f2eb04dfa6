#pragma once

#include <string>

#include "score_server/ServerConfig.h"

namespace score_server {

enum class OptionsResult { Run, Help, Error };

// Reads: --port P --db FILE [--app NAME]... [--host ADDR] [--country NAME]
// [--country-code CODE]. Naming --app at least once replaces the default app list.
OptionsResult parseServerOptions(int argc, const char* const* argv, ServerConfig& config,
                                 std::string& error);

std::string serverUsage();

}  // namespace score_server
