/*
 * Binding records the context that the lookups below read and installs the fallback for calls by
 * address.
 */
#include "port/core/module.h"

namespace {
port_context* g_context = nullptr;
}

void port_runtime_bind(port_context* ctx) {
  g_context = ctx;
  ctx->fallback = port_fallback_call;
}

module_instance* port_main_instance() { return g_context ? g_context->main : nullptr; }
port_context* port_context_get() { return g_context; }
