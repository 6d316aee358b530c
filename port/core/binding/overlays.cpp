#include "port/core/binding/overlays.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/binding/guest_router.h"
#include "port/core/base/log.h"

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// Table order fixes each overlay's region.
const char* const kOverlayNames[kOverlayCount] = {
    "q5_shl04", "q5_shl02", "q5_shl03", "q5_shl05", "q5_shl06", "q5_shl07", "q5_shl08",
    "q5_shl09", "q5_shl0d", "q5_shl0c", "q5_shl0b", "q5_shl0a", "q5_st00",  "q5_st01",
    "q5_st02",  "q5_st03",  "q5_st04",  "q5_st05",  "q5_st06",  "q5_st07",  "q5_st08",
    "q5_st09",  "q5_st0a",  "q5_st0b",  "q5_st0c",  "q5_st0d",  "q5_st0e",  "q5_st0f",
    "q5_st10",  "q5_st11",  "q5_st12",  "q5_st13",  "q5_st14",  "q5_st15",  "q5_st16",
    "q5_st17",  "q5_st18",  "q5_st19",  "q5_st1a",  "q5_st1b",  "q5_st1c",  "q5_st1d",
    "q5_st1e",  "q5_sup",
};

// Where a row's check value comes from.
enum class check_state { from_desc, set, unset };

struct overlay_row {
  const overlay_desc* desc;
  overlay_desc own;  // the descriptor of an installed module
  bool bound;
  bool announced;
  check_state check_from;
  uint64_t check;  // when set
  port_context ctx;  // the main context with this overlay's stack-pointer global
  module_instance instance;
};

overlay_row g_rows[kOverlayCount];
int (*g_test_answer)(uint32_t, const char*, const port_args*, uint32_t*) = nullptr;
void (*g_call_observer)(int, uint32_t) = nullptr;
// False when PORT_OVERLAY_NATIVE=0 sends every overlay call to the
// interpreter, or before the overlays are bound. The context is the current
// run's (port_context_get).
bool g_enabled = false;

[[noreturn]] void outgrows_region(const char* name, uint32_t region) {
  fprintf(stderr, "game64: overlay %s does not fit its region 0x%08X-0x%08X\n", name, region,
          region + kOverlayRegionBytes);
  port::abnormal_end();
}

// The overlay's data segments and the globals that describe its layout (all
// but the last, the memory's end) must lie inside its region.
void check_region(const overlay_desc* d, uint32_t region) {
  const uint64_t end = uint64_t(region) + kOverlayRegionBytes;
  const port::module_def* m = d->module;
  for (size_t i = 0; i < m->segment_count; ++i) {
    const port::data_segment& s = m->segments[i];
    if (s.address < region || uint64_t(s.address) + s.size > end) outgrows_region(d->name, region);
  }
  for (int i = 0; i < kModuleGlobals - 1; ++i)
    if (m->globals[i] < region || m->globals[i] > end) outgrows_region(d->name, region);
}

void instantiate(int index, port_context* main_ctx) {
  overlay_row& r = g_rows[index];
  check_region(r.desc, overlay_region_base(index));
  r.ctx = *main_ctx;
  r.ctx.caller_sp = &r.instance.globals[0];
  port::module_instantiate(&r.instance, r.desc->module, &r.ctx, module_memory_get(main_ctx->main));
  r.bound = true;
}

bool row_check(const overlay_row& r, uint64_t* check) {
  switch (r.check_from) {
    case check_state::set:
      *check = r.check;
      return true;
    case check_state::unset:
      return false;
    case check_state::from_desc:
      break;
  }
  if (!r.desc) return false;
  *check = r.desc->check;
  return true;
}

uint64_t check_in_memory(module_instance* main, uint32_t load_address) {
  uint32_t words[kOverlayCheckWords];
  for (int i = 0; i < kOverlayCheckWords; ++i)
    words[i] = port::load_u32(main, load_address + uint32_t(i) * 4);
  return overlay_check_value(words);
}

// An overlay's call through a guest function pointer (the router's "overlay
// call by address" order): the main module's call by address, on the
// overlay's stack pointer handed over to the main module.
uint32_t call_by_address_through_main(port_context* ctx, uint32_t address, const port_args* args) {
  module_instance* main = ctx->main;
  port::sp_handover hand(ctx->caller_sp, &main->globals[0]);
  uint32_t result = 0;
  guest_route(guest_order_id::overlay_call_by_address, ctx, address, nullptr, args, &result);
  return result;
}

}  // namespace

const char* overlay_name(int index) {
  return index >= 0 && index < kOverlayCount ? kOverlayNames[index] : nullptr;
}

int overlay_index(const char* name) {
  for (int i = 0; i < kOverlayCount; ++i)
    if (strcmp(kOverlayNames[i], name) == 0) return i;
  return -1;
}

uint32_t overlay_region_base(int index) {
  return kOverlayRegionBase + uint32_t(index) * kOverlayRegionBytes;
}

bool overlay_install(const overlay_desc* desc) {
  int i = overlay_index(desc->name);
  if (i < 0) return false;
  g_rows[i].desc = desc;
  return true;
}

bool overlay_install_module(const port::module_def* def) {
  int i = overlay_index(def->name);
  if (i < 0) return false;
  overlay_row& r = g_rows[i];
  r.own = {def->name, def->load_address, port::module_entry_end(def), 0, def};
  r.desc = &r.own;
  // The check value follows from the player's disc: unset until it is set.
  if (r.check_from == check_state::from_desc) r.check_from = check_state::unset;
  return true;
}

const overlay_desc* overlay_descriptor(int index) {
  return index >= 0 && index < kOverlayCount ? g_rows[index].desc : nullptr;
}

module_instance* overlay_instance(int index) {
  if (index < 0 || index >= kOverlayCount || !g_rows[index].bound) return nullptr;
  return &g_rows[index].instance;
}

void overlay_set_check(int index, uint64_t check) {
  if (index < 0 || index >= kOverlayCount) return;
  g_rows[index].check_from = check_state::set;
  g_rows[index].check = check;
}

void overlay_unset_check(int index) {
  if (index < 0 || index >= kOverlayCount) return;
  g_rows[index].check_from = check_state::unset;
}

bool overlay_check_of(int index, uint64_t* check) {
  if (index < 0 || index >= kOverlayCount) return false;
  return row_check(g_rows[index], check);
}

uint64_t overlay_check_value(const uint32_t* words) {
  uint64_t h = kFnvOffset;
  for (int i = 0; i < kOverlayCheckWords; ++i) h = (h ^ words[i]) * kFnvPrime;
  return h;
}

wasm_rt_memory_t* module_memory_get(module_instance* instance) {
  return instance->ctx->main->memory;
}

void overlays_bind(port_context* ctx) {
  const char* native = getenv("PORT_OVERLAY_NATIVE");
  if (native && strcmp(native, "0") == 0) {
    g_enabled = false;
    return;
  }
  g_enabled = true;
  for (int i = 0; i < kOverlayCount; ++i)
    if (g_rows[i].desc && !g_rows[i].bound) instantiate(i, ctx);
}

int overlay_call(uint32_t address, const port_args* args, uint32_t* result) {
  module_instance* main = port_main_instance();
  if (!g_enabled || !main) return 0;
  bool checked = false;
  uint32_t checked_load = 0;
  uint64_t check = 0;
  for (overlay_row& r : g_rows) {
    if (!r.bound) continue;
    const overlay_desc* d = r.desc;
    if (address < d->load_address || address >= d->end_address) continue;
    // Overlays that share a load address share one computation.
    if (!checked || d->load_address != checked_load) {
      check = check_in_memory(main, d->load_address);
      checked_load = d->load_address;
      checked = true;
    }
    uint64_t expected;
    if (!row_check(r, &expected) || check != expected) continue;
    int ran;
    {
      port::sp_handover hand(&main->globals[0], &r.instance.globals[0]);
      ran = port::module_dispatch(&r.instance, address, args, result);
    }
    // MENDED: the first module whose check value matched was the only one
    // asked, and an address it does not serve went to the interpreter even
    // when another module of the same check value serves it (two overlay
    // files that begin alike), so that module's code never ran. Every
    // module whose check value matches is asked in table order.
    if (!ran) continue;
    if (g_call_observer) g_call_observer(int(&r - g_rows), address);
    if (!r.announced) {
      port_log("game64: running compiled %s overlay", d->name);
      r.announced = true;
    }
    return 1;
  }
  return 0;
}

uint32_t overlay_call_main(port_context* ctx, uint32_t address, const char* name,
                           const port_args* args) {
  module_instance* main = ctx->main;
  port::sp_handover hand(ctx->caller_sp, &main->globals[0]);
  uint32_t result = 0;
  guest_route(guest_order_id::overlay_to_main, main->ctx, address, name, args, &result);
  return result;
}

uint32_t overlay_module_call_by_address(module_instance* m, uint32_t address,
                                        const port_args* args) {
  return call_by_address_through_main(m->ctx, address, args);
}

uint32_t overlay_call_by_address(port_context* ctx, uint32_t address, uint32_t a0, uint32_t a1,
                                 uint32_t a2) {
  port_args args = port_args_of(a0, a1, a2);
  return call_by_address_through_main(ctx, address, &args);
}

void overlay_set_call_observer(void (*fn)(int, uint32_t)) { g_call_observer = fn; }

void overlay_set_test_answer(int (*fn)(uint32_t, const char*, const port_args*, uint32_t*)) {
  g_test_answer = fn;
}

bool overlay_test_answer_set() { return g_test_answer != nullptr; }

int overlay_test_answer(uint32_t address, const char* name, const port_args* args,
                        uint32_t* result) {
  return g_test_answer && g_test_answer(address, name, args, result);
}

void overlays_reset_for_tests() {
  for (overlay_row& r : g_rows) r = overlay_row{};
  g_enabled = false;
  g_test_answer = nullptr;
  g_call_observer = nullptr;
}
