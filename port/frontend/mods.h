// The mod framework: the registry of the twelve mods and their options, the
// [mods] settings and the choice of the run kind (vanilla or modded), the
// modded run's own memory cards, switching mods and options (written back
// into config.ini), hooking game functions through the hook table, and the
// per-blank pad filter that keeps the mod panel's buttons from the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "port/core/binding/hooks.h"

struct pad_record;
struct text_screen;
struct mod_record;

// One option of a mod: its values by name, the default and the current one.
struct mod_option {
  const char* id;      // settings key part: "<mod id>.<option id>"
  const char* title;   // shown in the menus
  const char* const* values;
  int32_t value_count;
  int32_t default_index;
  int32_t current;
};

// One mod. Fields a mod does not use are null.
struct mod_record {
  const char* id;           // settings and log name
  const char* title;        // shown in the menus
  const char* description;  // shown on the mod's panel page
  mod_option* options;
  int32_t option_count;
  // Installs (on = 1) or removes the mod's hooks.
  void (*set_enabled)(mod_record* mod, int on);
  void (*option_changed)(mod_record* mod, mod_option* option, int index);
  // A page of its own in the panel: drawn in rows first..last; `focused`
  // when the panel's selection is on it.
  void (*page_draw)(mod_record* mod, text_screen* screen, int first, int last, int focused);
  // Input of that page (new presses); non-zero hands the focus back.
  int32_t (*page_input)(mod_record* mod, uint16_t presses);
  int32_t enabled;
  // Every vertical blank of a modded run, with pad 1's record for the game.
  void (*pad_hook)(mod_record* mod, pad_record* pad);
  // Every frame while the panel is closed.
  void (*frame_hook)(mod_record* mod);
};

enum mods_run_kind_t : int { kRunVanilla = 0, kRunModded = 1 };

constexpr int kModsCount = 12;
constexpr size_t kModsListMax = 511;   // characters of the enabled list
constexpr size_t kModsKeySize = 96;    // "<mod id>.<option id>" and its NUL

// ---- the registry ----

int mods_count();
// The mod at a registry index (0..11), or null.
mod_record* mod_at(int index);
// The mod whose id matches without regard to case, or null.
mod_record* mod_find(const char* id);
// 1 when the mod exists, is enabled and the framework is active.
int mod_is_on(const char* id);

// ---- run kind and start-up ----

int mods_run_kind();
// The start-up menu's choice.
void mods_set_run_kind(int kind);
// 1 once mods_activate ran.
int mods_active();

// Reads the options and the enabled set from [mods] and decides the run
// kind. The choice is "vanilla" (--vanilla), the --mods list, or null. 1:
// the start-up menu must ask; 0: decided; -1: a --mods name no mod bears.
int mods_init(const char* choice);
// Switches exactly the listed mods on (flags only). "none", empty or null
// switch every mod off, "all" every mod on. 0, or -1 when a name is unknown
// (the others still apply).
int mods_apply_enabled(const char* list);
// A modded run plays on its own cards ([cards] slot1_mods, slot2_mods)
// unless the command line named the card.
void mods_select_cards(int card1_given, int card2_given);
// Switches the enabled mods' hooks on and marks the framework active
// (modded runs only).
void mods_activate();

// ---- switching ----

// Records the flag, installs or removes the hooks while active, logs and
// writes [mods] enabled.
void mod_set_enabled(mod_record* mod, int on);
// Sets the option's value (a negative index is the last value, an index past
// the end the first), logs and writes its key.
void mod_set_option(mod_record* mod, mod_option* option, int index);
// Writes the option's current value to its key, without callback or log.
void mod_write_option(mod_record* mod, mod_option* option);

// Installs an override of a hookable game function and returns the function
// that runs the game's own behaviour; null after a log line when the address
// is not hookable.
hook_fn mod_hook(uint32_t address, hook_fn override);
void mod_unhook(uint32_t address);

// ---- state for the mods and the menus ----

// 1 only while the player is in ordinary field play.
int mods_in_play();
// The enabled mods' ids in registry order, joined by ",".
const char* mods_enabled_list();
// A relaunch's arguments: `args` (null-terminated) without --vanilla and
// without --mods and its value, then "--mods" and the enabled list (or
// "none") in a modded run, else "--vanilla"; null-terminated. The strings
// are the caller's and the framework's own.
std::vector<const char*> mods_relaunch_args(const char* const* args);

// ---- the pad filter ----

// Pad 1's copy for this blank: remembers the raw buttons for the panel,
// hides every button while the panel is open and those held through its
// closing, then runs the enabled mods' pad hooks.
void mods_pad_filter(pad_record* pad1);
// Pad 1's raw buttons and extra byte as the last blank saw them.
uint16_t mods_pad_raw_buttons();
uint8_t mods_pad_raw_extra();
// The buttons kept from the game until released.
uint16_t mods_held_mask();
void mods_set_held_mask(uint16_t mask);

namespace port {
// Test support: every mod off with default options, vanilla, inactive, the
// pad filter, the panel and every mod's own state as at process start.
void mods_reset_for_tests();
}  // namespace port
