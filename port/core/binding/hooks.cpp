/*
 * Keeps one row for each replaceable game function and decides at every call which code runs for
 * it. Router steps arrive at hook_table_call, which finds the row by address and calls the
 * override, or else the row's trampoline in kRowBodies. The same trampoline is what
 * hook_set_override gives a mod to call on, so it leads to the compiled code and not back into the
 * override. The rows are plain shared state with no locking, changed by the setters and read at
 * the time of each call.
 */
#include "port/core/binding/hooks.h"

#include "port/core/runtime/hook_addresses.h"
#include "port/core/binding/guest_router.h"
#include "port/core/base/log.h"

namespace {

// At most one of body and entry is set, as each setter clears the other. The words field says how
// many argument words are passed; the rest reach the function as 0.
struct hook_row {
  uint32_t address;
  int words;
  const char* name;
  hook_fn body;             // compiled body; null until the game code sets it
  port::game_entry entry;   // or the game function itself, run on the main instance
  hook_fn override;         // a mod's replacement, or null
};

hook_row g_rows[kHookRows] = {
    {port::kHookPl00MoveState, 1, "Pl00_move_state", nullptr, nullptr, nullptr},
    {port::kHookMoveAlongHeading, 4, "func_8002FEA4", nullptr, nullptr, nullptr},
    {port::kHookPl00ControlStep, 1, "Pl00_control_step", nullptr, nullptr, nullptr},
    {port::kHookPl00ActionMain, 1, "Pl00_action_main", nullptr, nullptr, nullptr},
    {port::kHookPl00ShotCheck, 1, "Pl00_shot_check", nullptr, nullptr, nullptr},
    {port::kHookStageModeMain, 1, "Stage_mode_main", nullptr, nullptr, nullptr},
    {port::kHookMoneyAdd, 3, "func_80043294", nullptr, nullptr, nullptr},
    {port::kHookPl00Damage, 1, "func_8004174C", nullptr, nullptr, nullptr},
};

const char kModsCallName[] = "mods_call";

int find_row(uint32_t address) {
  for (int i = 0; i < kHookRows; ++i)
    if (g_rows[i].address == address) return i;
  return -1;
}

// The compiled body of row I as handed to an override: it reads the row at
// the time of the call, so a body set later is still found.
template <int I>
uint32_t row_body(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  const hook_row& r = g_rows[I];
  if (r.entry) {
    const uint32_t words[kArgWords] = {a0, a1, a2, a3};
    return r.entry(port_main_instance(), words);
  }
  // Neither form is set, so the run stops with the function's name in the log before the call
  // below could go through a null pointer.
  if (!r.body) {
    port_log("hooks: the compiled body of %s (0x%08X) is not built", r.name, r.address);
    port_stop(1, "hookable function not built");
  }
  return r.body(a0, a1, a2, a3);
}

const hook_fn kRowBodies[kHookRows] = {row_body<0>, row_body<1>, row_body<2>, row_body<3>,
                                       row_body<4>, row_body<5>, row_body<6>, row_body<7>};

}  // namespace

int hook_table_call(uint32_t address, const port_args* args, uint32_t* result) {
  int i = find_row(address);
  if (i < 0) return 0;
  const hook_row& r = g_rows[i];
  uint32_t w[kHookMaxWords] = {};
  // For a row of 3 words, argument words 5, 6, 7, 8 reach the function as 5, 6, 7, 0.
  for (int k = 0; k < r.words; ++k) w[k] = args->w[k];
  hook_fn fn = r.override ? r.override : kRowBodies[i];
  // The function's return value is dropped; callers get 0 for every hooked call.
  fn(w[0], w[1], w[2], w[3]);
  if (result) *result = 0;
  return 1;
}

// A second override replaces the first and gets the same compiled trampoline back, so overrides do
// not chain. Passing null has the effect of clearing.
hook_fn hook_set_override(uint32_t address, hook_fn override) {
  int i = find_row(address);
  if (i < 0) return nullptr;
  g_rows[i].override = override;
  return kRowBodies[i];
}

void hook_clear_override(uint32_t address) {
  int i = find_row(address);
  if (i >= 0) g_rows[i].override = nullptr;
}

bool hook_set_compiled_body(uint32_t address, hook_fn body) {
  int i = find_row(address);
  if (i < 0) return false;
  g_rows[i].body = body;
  g_rows[i].entry = nullptr;
  return true;
}

bool hook_set_compiled_entry(uint32_t address, port::game_entry entry) {
  int i = find_row(address);
  if (i < 0) return false;
  g_rows[i].entry = entry;
  g_rows[i].body = nullptr;
  return true;
}

void hook_install_module_bodies(const port::module_def* def) {
  // An address the module has no body for leaves its row as it was.
  for (const uint32_t address : port::kHookableAddresses)
    if (const port::fn_entry* e = def->table.hook_body(address))
      hook_set_compiled_entry(address, e->fn);
}

void hook_table_reset_for_tests() {
  for (hook_row& r : g_rows) {
    r.body = r.override = nullptr;
    r.entry = nullptr;
  }
}

uint32_t mods_call(uint32_t address, int count, const uint32_t* words) {
  port_args args;
  // A count of 6 passes the first 4 words, and a count of 0 or less reads none.
  int n = count < kHookMaxWords ? count : kHookMaxWords;
  for (int k = 0; k < n; ++k) args.w[k] = words[k];
  uint32_t result = 0;
  guest_route(guest_order_id::mods_call, nullptr, address, kModsCallName, &args, &result);
  return result;
}
