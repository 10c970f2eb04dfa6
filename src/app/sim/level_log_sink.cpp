/*
 * Prefixes each entry with the level last set; zero or less counts as setup.
 */
#include "app/sim/level_log_sink.h"

namespace app::sim {

void LevelLogSink::Write(const core::LogEntry& entry) {
    if (_level > 0)
        _out << "[level " << _level << "] ";
    else
        _out << "[setup] ";
    _out << "[" << core::EnumName(entry.level) << "] " << entry.message << '\n';
}

}  // namespace app::sim
