// Process entry of the host.
#include "port/core/startup.h"
#include "src/kapu_vex.exe/kapu_vex.h"

// Wires the startup services, then returns startup_main's result as the exit status.
int main(int argc, char** argv) {
  port::startup_services& services = port::port_startup_services();
  port::startup_wire_built_services(&services);
  // Assigned after the wiring call, so that call cannot overwrite it.
  services.main_module = &kapu::kModule;
  return port::startup_main(argc, argv);
}
