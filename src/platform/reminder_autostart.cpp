/*
 * Writes and removes the desktop entry that starts the reminder agent at login. The command is
 * built as an argument list, turned into an Exec line by DesktopExecLine, and escaped once more
 * when it is placed in the file. These two layers of escaping are separate, and both are needed
 * for a path with special characters to survive.
 */
#include "platform/reminder_autostart.h"

#include <system_error>

#include "platform/app_info.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"

namespace platform {

namespace {

// An empty path means no override, so setting an empty program goes back to the running one.
std::filesystem::path& ProgramOverride() {
    static std::filesystem::path program;
    return program;
}

// On Linux /proc/self/exe links to the running executable. If the link cannot be read, the bare
// program name is used, which relies on the search path.
std::filesystem::path RunningProgram() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("tiletrio") : self;
}

}  // namespace

std::filesystem::path ReminderAutostartEntry() {
    return ConfigFolder() / "autostart" / "tiletrio-reminders.desktop";
}

void SetReminderAgentProgram(std::filesystem::path program) {
    ProgramOverride() = std::move(program);
}

std::vector<std::string> ReminderAgentCommand() {
    const std::filesystem::path program =
        ProgramOverride().empty() ? RunningProgram() : ProgramOverride();
    return {program.string(), "reminders", "--daemon", "--data-dir", DataFolder().string()};
}

std::string DesktopExecLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty())
            line += ' ';
        // An empty argument has to be quoted as well, or it would vanish from the line.
        const bool plain =
            !arg.empty() && arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`=%") == std::string::npos;
        if (plain) {
            line += arg;
            continue;
        }
        // Inside quotes ", `, $ and \ take a backslash; a literal % is written %%.
        line += '"';
        for (char c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                line += '\\';
            if (c == '%')
                line += '%';
            line += c;
        }
        line += '"';
    }
    return line;
}

bool WriteReminderAutostart(std::string* error) {
    // The desktop entry itself is read with backslash escapes, so each backslash doubles.
    std::string exec;
    // An argument a$b leaves DesktopExecLine as "a\$b" and stands in the file as "a\\$b"; reading
    // the entry undoes one layer and parsing Exec the other.
    for (char c : DesktopExecLine(ReminderAgentCommand())) {
        if (c == '\\')
            exec += '\\';
        exec += c;
    }
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        std::string(ProductName()) +
        " reminders\n"
        "Comment=Daily reminders at the times you usually play\n"
        "Exec=" +
        exec +
        "\n"
        "Terminal=false\n"
        "NoDisplay=true\n"
        "X-GNOME-Autostart-enabled=true\n";
    const std::filesystem::path path = ReminderAutostartEntry();
    std::error_code ec;
    // The folder may not exist yet on a fresh account. The error code only keeps this from
    // throwing; the result returned is that of the write.
    std::filesystem::create_directories(path.parent_path(), ec);
    return AtomicWriteFile(path, entry, error);
}

bool RemoveReminderAutostart(std::string* error) {
    std::error_code ec;
    // Removing a file that does not exist sets no error code, so that case returns true.
    std::filesystem::remove(ReminderAutostartEntry(), ec);
    if (ec && error != nullptr)
        *error = ec.message();
    return !ec;
}

}  // namespace platform
