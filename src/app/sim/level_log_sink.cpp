#include "app/sim/level_log_sink.h"

namespace app::sim {

void LevelLogSink::Write(const engine::LogEntry& entry) {
    _out << "[level " << _level << "] [" << engine::EnumName(entry.level) << "] " << entry.message
         << '\n';
}

}  // namespace app::sim
