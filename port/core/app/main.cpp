// Process entry of the host.
#include "port/core/app/boot_runner.h"
#include "port/core/app/startup.h"
#include "port/core/app/wiring.h"
#include "src/boot/boot.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/overlay_modules.h"

int main(int argc, char** argv) {
  port::startup_services& services = port::startup_steps();
  port::wire_all(&services);
  services.main_module = &kapu::kModule;
  services.overlay_modules = overlay_modules::kAll;
  services.overlay_module_count = overlay_modules::kCount;
  port::boot_set_module({&boot::kModule, boot::Boot_main});
  return port::startup_main(argc, argv);
}
