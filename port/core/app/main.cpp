// Process entry of the host.
#include "port/core/app/game_modules.h"
#include "port/core/app/startup.h"
#include "port/core/app/wiring.h"

int main(int argc, char** argv) {
  port::startup_services& services = port::startup_steps();
  port::wire_all(&services);
  if (!port::game_modules_install(&services)) return 1;
  return port::startup_main(argc, argv);
}
