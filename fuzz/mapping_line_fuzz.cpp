// Gamepad mapping files: the line splitter, the platform field, the
// database-form check and the library's own mapping parser behind them.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "port/frontend/bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = SDL_Init(SDL_INIT_GAMECONTROLLER) == 0;
  (void)started;
  std::string text(reinterpret_cast<const char*>(data), size);
  char reason[64];
  mapping_line_check(text.c_str(), reason, sizeof reason);
  mapping_line_platform(text.c_str(), "Linux");
  input_load_mapping_text("fuzz", text);
  return 0;
}
