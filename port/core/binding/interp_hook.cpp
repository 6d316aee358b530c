#include "port/core/binding/interp_hook.h"

#include <cstring>

#include "port/core/binding/guest_router.h"
#include "port/core/console/mips_cpu.h"

namespace {
port_interp_fn g_runner = nullptr;

// Routines the interpreter runs as the executable has them even though a
// compiled form exists: the save block's sealer and verifier, whose compiled
// forms take their constants from the executable's own by running these.
constexpr uint32_t kKeptPlain[] = {0x80065384, 0x80065E08};

bool kept_plain(uint32_t address) {
  for (uint32_t a : kKeptPlain)
    if (a == address) return true;
  return false;
}
}  // namespace

void port_interp_set_runner(port_interp_fn fn) { g_runner = fn; }

uint32_t port_interp_run(uint32_t address, const port_args* args) {
  uint64_t r = g_runner ? g_runner(address, args->w) : mips_cpu(address, args->w);
  return uint32_t(r);
}

int port_interp_call_hook(uint32_t address, const uint32_t* args16, uint64_t* result) {
  if (kept_plain(address)) return 0;
  port_args args;
  memcpy(args.w, args16, sizeof args.w);
  uint32_t r = 0;
  if (!guest_route(guest_order_id::interp_call_hook, nullptr, address, nullptr, &args, &r))
    return 0;
  *result = r;
  return 1;
}
