// Process entry of the host.
#include "port/core/app/program.h"

int main(int argc, char** argv) {
  port::startup_services& services = port::startup_steps();
  port::wire_program(&services);
  port::wire_log_empty();
  return port::startup_main(argc, argv);
}
