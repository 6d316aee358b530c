// Binding values of the settings: the item splitter, the gamepad input names
// and the key-name lookup over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "port/frontend/bindings.h"
#include "port/frontend/sdl_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string value(reinterpret_cast<const char*>(data), size);
  char items[kBindingSlots][kBindingItemMax + 1];
  int n = binding_value_items(value.c_str(), items);
  if (n < 0 || n > kBindingSlots) __builtin_trap();
  for (int i = 0; i < n; ++i) {
    size_t length = strlen(items[i]);
    if (length == 0 || length > kBindingItemMax) __builtin_trap();
    char first = items[i][0], last = items[i][length - 1];
    if (first == ' ' || first == '\t' || last == ' ' || last == '\t') __builtin_trap();
    int code = gamepad_input_code(items[i]);
    if (code < kNoGamepadInput || code > kCodeStickLast) __builtin_trap();
    sdl_input_scancode_from_name(items[i]);
  }
  return 0;
}
