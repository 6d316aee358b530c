/*
 * Joins the host to the compiled game: wire_program fills the services entries, then sets the
 * modules and root loop that start-up and the boot runner use. wire_log_empty reports what is
 * still empty, so it belongs after the wiring.
 */
#include "port/core/app/program.h"

#include "port/core/app/boot_runner.h"
#include "port/core/app/wiring.h"
#include "port/core/base/log.h"
#include "src/boot/boot.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/overlay_modules.h"

namespace port {

void wire_program(startup_services* s) {
  wire_all(s);
  s->main_module = &kapu::kModule;
  s->main_frame_loop = kapu::Main_frame_loop;
  s->overlay_modules = overlay_modules::kAll;
  s->overlay_module_count = overlay_modules::kCount;
  boot_set_module({&boot::kModule, boot::Boot_main});
}

int wire_log_empty() {
  return wire_list_empty([](const char* name, void*) { port_log("wiring: %s is empty", name); },
                         nullptr);
}

}  // namespace port
