// Binding of the host to a run: after the main module is instantiated, the
// context gets its fallback chain, the overlays are instantiated, and the
// interpreter, kernel and graphics library learn the run's entry points.
#pragma once

#include "port/core/runtime/module.h"

// Binds the host to the run's context (after the main module is instantiated).
void port_runtime_bind(port_context* ctx);
