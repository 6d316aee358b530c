// The hook table: the eight game functions of the main executable that a mod
// may replace. Their compiled bodies stay out of the main module's dispatch,
// so every call to them, however it comes, passes through this table, which
// runs the mod's override when one is set and the compiled body otherwise.
// mods_call is the mods' way to call any game function by its address.
#pragma once

#include <cstdint>

#include "port/core/runtime/module.h"

// A hooked function as the table calls it: the words a0..a(n-1) of its n
// arguments, the rest 0. Overrides and compiled bodies have this shape.
using hook_fn = uint32_t (*)(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3);

constexpr int kHookRows = 8;
constexpr int kHookMaxWords = 4;

// 1 when the address is hookable: the override or the compiled body ran with
// the record's words and the result is 0. 0 for any other address.
int hook_table_call(uint32_t address, const port_args* args, uint32_t* result);

// Installs an override and returns the function's compiled body (for the
// override to call on); null, with nothing stored, when the address is not
// hookable.
hook_fn hook_set_override(uint32_t address, hook_fn override);
// Removes the override (nothing for other addresses).
void hook_clear_override(uint32_t address);

// Calls the game function at the address with min(count, 4) words (the rest
// 0): a hookable one through the table (result 0), else the main module's
// dispatch, else the import dispatcher under the name "mods_call".
uint32_t mods_call(uint32_t address, int count, const uint32_t* words);

// Sets the compiled body of a hookable function to a host function (tests;
// the game code registers its bodies with PORT_HOOK_BODY, installed by
// hook_install_module_bodies). A body that is still missing names the
// function and stops the run when it is called. Returns false for an address
// that is not hookable.
bool hook_set_compiled_body(uint32_t address, hook_fn body);

// The same with the compiled game function itself (a PORT_HOOK_BODY entry
// of a module's table): it runs on port_main_instance() with the row's words.
bool hook_set_compiled_entry(uint32_t address, port::game_entry entry);
// Makes every hook body a module registered (PORT_HOOK_BODY) the compiled
// body of its row; run when the runtime is bound.
void hook_install_module_bodies(const port::module_def* def);

// Test support: removes every override and compiled body.
void hook_table_reset_for_tests();
