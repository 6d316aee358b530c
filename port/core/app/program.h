// The program as it is built: every services entry wired, the main and boot
// executables' compiled modules, and the main executable's root loop.
#pragma once

#include "port/core/app/startup.h"

namespace port {

// Wires everything the program runs (`wire_all`), the two compiled modules
// and the root loop `Main_frame_loop` that start-up calls last.
void wire_program(startup_services* s);

// Logs each services entry that is still empty, once, as
// "wiring: <struct.entry> is empty"; returns how many there are.
int wire_log_empty();

}  // namespace port
