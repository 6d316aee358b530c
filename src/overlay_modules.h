// The compiled overlay modules: each module's description (kModule in the
// module's namespace, defined by its module.cpp) and the list of all of them
// that start-up installs.
#pragma once

#include <stddef.h>

namespace port {
struct module_def;
}

#define PORT_OVERLAY(name) \
  namespace name {         \
  extern const port::module_def kModule; \
  }
#include "src/overlay_modules.inc"
#undef PORT_OVERLAY

namespace overlay_modules {

// Every overlay module, in the overlay table's order.
extern const port::module_def* const kAll[];
extern const size_t kCount;

}  // namespace overlay_modules
