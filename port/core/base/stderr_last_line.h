// Standard error's last line: what the fatal box shows when a run ends.
#pragma once

#include <string>

namespace port {

// Standard error keeps its last line from here on (every writer of the C
// library's stderr: the log, the failing steps' own messages, the window
// library's log), so that a fatal end can show its one-line reason.
void stderr_keep_last_line();
// The last whole line written to standard error, without its newline; ""
// before the first one.
std::string stderr_last_line();

}  // namespace port
