#pragma once
// The XDG autostart entry that starts the reminder agent with the desktop session, written
// when the player allows reminders and removed when they refuse.
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// $XDG_CONFIG_HOME/autostart/tiletrio-reminders.desktop (else under ~/.config).
std::filesystem::path ReminderAutostartEntry();

// The agent's command line: this program with "reminders --daemon --data-dir <data folder>",
// so the agent reads the reminders of the data folder in use.
std::vector<std::string> ReminderAgentCommand();
// The program the entry starts; the running program unless set (tests).
void SetReminderAgentProgram(std::filesystem::path program);

// `args` as the Exec key of a desktop entry wants them: each argument that needs it quoted,
// with the reserved characters escaped.
std::string DesktopExecLine(const std::vector<std::string>& args);

bool WriteReminderAutostart(std::string* error = nullptr);
// An absent entry is already what was asked for.
bool RemoveReminderAutostart(std::string* error = nullptr);

}  // namespace platform
