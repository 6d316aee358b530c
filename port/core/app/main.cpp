// Process entry of the host.
#include "port/core/app/startup.h"
#include "port/core/app/wiring.h"
#include "src/kapu_vex.exe/kapu_vex.h"

int main(int argc, char** argv) {
  port::startup_services& services = port::startup_steps();
  port::wire_all(&services);
  services.main_module = &kapu::kModule;
  return port::startup_main(argc, argv);
}
