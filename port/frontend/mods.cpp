/*
 * Holds the registry of mods with their options, decides whether a run is vanilla or modded, and
 * carries the mods through the run. At start-up mods_init reads the settings and the caller's
 * choice, then mods_select_cards and mods_activate act on the run kind, so it must be settled
 * before them. Once g_active is set, mods_pad_filter hands each pad record to the enabled mods,
 * and switching a mod calls its handler at once. The enabled flags are the truth; g_enabled_list
 * is a text copy for the settings, the log and a relaunch, rebuilt after the flags change.
 */
#include "port/frontend/mods.h"

#include <strings.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/core/console/vblank.h"
#include "port/core/runtime/guest_memory.h"
#include "port/devices/memcard.h"
#include "port/devices/pads.h"
#include "port/frontend/mods_impl.h"
#include "port/frontend/mods_panel.h"

namespace {

// ---- the registry ----

const char* const kSpeedValues[] = {"1.5x", "2x", "3x"};
const char* const kStartValues[] = {"Quick", "Instant"};
const char* const kOffOn[] = {"Off", "On"};
const char* const kMultiplierValues[] = {"2x", "5x"};
const char* const kAmountValues[] = {"Half", "Quarter", "None"};

// After the value names come their count and two indexes, the default and the current one, which
// start equal. Speed starts at index 1 (2x), the other options at their first value.
mod_option g_speed{"speed", "Speed", kSpeedValues, 3, 1, 1};
mod_option g_start{"start", "Start", kStartValues, 2, 0, 0};
mod_option g_refill{"refill", "Refill energy", kOffOn, 2, 0, 0};
mod_option g_multiplier{"multiplier", "Multiplier", kMultiplierValues, 2, 0, 0};
mod_option g_amount{"amount", "Damage taken", kAmountValues, 3, 0, 0};

using namespace mods;

// The order here is also the order in which handlers are switched on, pad hooks run and ids are
// listed. The callers skip a null set_enabled or pad_hook; a mod with neither still has its
// enabled flag, which mod_is_on reports.
mod_record g_mods[kModsCount] = {
    {"fast_skates", "Faster skates",
     "Bolto skates faster on the Jet Skates (hold Circle). Walking, running and enemies are "
     "unchanged.",
     &g_speed, 1, fast_skates_set_enabled, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {"skate_shoot", "Shoot while skating",
     "The buster (and a special weapon that can fire on the move) fires on the Jet Skates, as in "
     "a jump: same shots, rate and energy.",
     nullptr, 0, skate_shoot_set_enabled, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {"skate_quick_start", "Quick skate start",
     "Holding Circle starts the Jet Skates sooner. Quick: in half the time. Instant: at once, "
     "straight into cruising.",
     &g_start, 1, quick_start_set_enabled, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {"teleport", "Teleport",
     "Moves Bolto to any room, through the game's own door path. Choose an area, then a place.",
     nullptr, 0, teleport_set_enabled, nullptr, teleport_page_draw, teleport_page_input, 0,
     nullptr, nullptr},
    {"weapon_switch", "Switch special weapon",
     "Equips any special weapon you own from the pause menu, as Tansy does. The new weapon loads "
     "when you unpause.",
     &g_refill, 1, nullptr, nullptr, weapon_switch_page_draw, weapon_switch_page_input, 0, nullptr,
     nullptr},
    {"door_labels", "Door labels",
     "Labels each door on the bottom-screen map with where it leads. Display only.", nullptr, 0,
     nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {"full_map_reveal", "Full map reveal",
     "Shows every floor of the current room at full brightness on the bottom-screen map. Display "
     "only; no game flags change.",
     nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {"infinite_weapon_energy", "Infinite weapon energy",
     "Keeps every owned special weapon's energy full while you are playing.", nullptr, 0, nullptr,
     nullptr, nullptr, nullptr, 0, infinite_energy_pad, nullptr},
    {"dorin_multiplier", "Dorin multiplier",
     "Multiplies Dorin you gain. Spending is never multiplied, and the game's own maximum still "
     "applies.",
     &g_multiplier, 1, dorin_set_enabled, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {"hold_to_shoot", "Hold to shoot",
     "Hold the buster button to keep firing. Special weapons keep their normal hold behaviour.",
     nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0, hold_to_shoot_pad, nullptr},
    {"unlock_all", "Unlock weapons + parts",
     "Unlocks every special weapon and Buster Part in this modded run. Your equipped parts stay "
     "equipped.",
     nullptr, 0, unlock_all_set_enabled, nullptr, nullptr, nullptr, 0, unlock_all_pad, nullptr},
    {"reduced_damage", "Reduced damage",
     "Take half, quarter, or no damage from hits. Knockback still happens, and cutscenes are "
     "untouched.",
     &g_amount, 1, reduced_damage_set_enabled, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
};

// ---- framework state ----

int g_run_kind = kRunVanilla;
// Stays 0 until mods_activate runs in a modded run. While it is 0, switching a mod changes its
// record and the settings but calls no handler, and the pad reaches the game unchanged.
int g_active = 0;
char g_enabled_list[kModsListMax + 1] = "";

// Written by the pad filter inside a blank (possibly on the clock's
// watchdog thread), read by the panel at the frame end.
std::atomic<uint16_t> g_raw_buttons{0};
std::atomic<uint8_t> g_raw_extra{0};
// Buttons withheld from the game until they are released; each pass of the filter narrows it to
// those still down.
std::atomic<uint16_t> g_held_mask{0};

const char kSeparators[] = ", \t";
const char kNone[] = "none";
const char kAll[] = "all";
const char kModsSection[] = "mods";

// In-play conditions.
constexpr uint32_t kSubModeField = 3;
constexpr uint32_t kStepPlay = 2;
constexpr uint32_t kTextFlagWord = 0x80098A58;
// Bits 24 to 27 of the flag word: one of them set is enough for mods_in_play to answer 0.
constexpr uint32_t kTextWindowBits = 0x0F000000;

bool same(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Rebuilds the enabled list: the ids of the enabled mods in registry order,
// whole ids only, within kModsListMax characters.
void rebuild_enabled_list() {
  size_t used = 0;
  g_enabled_list[0] = '\0';
  for (const mod_record& m : g_mods) {
    if (!m.enabled) continue;
    size_t need = strlen(m.id) + (used ? 1 : 0);
    // `need` already counts the comma, and the array's extra byte takes the terminator. The first
    // id that does not fit ends the list, even if a shorter one later would.
    if (used + need > kModsListMax) break;
    if (used) g_enabled_list[used++] = ',';
    memcpy(g_enabled_list + used, m.id, strlen(m.id) + 1);
    used += strlen(m.id);
  }
}

// Taking the array by reference keeps its size, so sizeof gives the whole buffer and not a
// pointer's size. A key reads like "fast_skates.speed".
void option_key(const mod_record* mod, const mod_option* option, char (&key)[kModsKeySize]) {
  snprintf(key, sizeof key, "%s.%s", mod->id, option->id);
}

void report_unknown(const std::string& name) {
  std::string line = "mods: no mod called \"" + name + "\" (there are:";
  for (const mod_record& m : g_mods) line += std::string(" ") + m.id;
  line += ")";
  port_log("%s", line.c_str());
}

}  // namespace

// ---- guest access for the mods ----

namespace mods {

namespace {
// Both ends of the access checked: a field never runs off the memory.
uint8_t* guest(uint32_t address, uint32_t length) {
  // `length` must be at least 1: with 0 the second check would test the byte before the field.
  uint8_t* p = boot64_check(address);
  boot64_check(address + length - 1);
  return p;
}
}  // namespace

uint32_t peek8(uint32_t a) { return *guest(a, 1); }
int32_t peek_s8(uint32_t a) { return int8_t(*guest(a, 1)); }
uint32_t peek16(uint32_t a) {
  uint8_t* p = guest(a, 2);
  // The value is put together from its low byte up, so neither the host's byte order nor the
  // address's alignment matters.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
// The sign comes from bit 15: 0xFFFF reads as -1. The life test in mods_in_play needs this.
int32_t peek_s16(uint32_t a) { return int16_t(peek16(a)); }
uint32_t peek32(uint32_t a) {
  uint8_t* p = guest(a, 4);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void poke8(uint32_t a, uint32_t v) { *guest(a, 1) = uint8_t(v); }
void poke16(uint32_t a, uint32_t v) {
  uint8_t* p = guest(a, 2);
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void poke32(uint32_t a, uint32_t v) {
  uint8_t* p = guest(a, 4);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool sce_flag(uint32_t flag) {
  // Flags count from the top bit of each byte: flag 10 is in byte 1 under the mask 0x80 >> 2 =
  // 0x20.
  return (peek8(kSceFlagArray + flag / 8) & (0x80u >> (flag & 7))) != 0;
}
void sce_flag_set(uint32_t flag) {
  uint32_t a = kSceFlagArray + flag / 8;
  poke8(a, peek8(a) | (0x80u >> (flag & 7)));
}

uint32_t call(uint32_t address, std::initializer_list<uint32_t> words) {
  // Words not given stay zero, and those beyond kHookMaxWords are dropped instead of running off
  // the array.
  uint32_t w[kHookMaxWords] = {};
  int n = 0;
  for (uint32_t v : words)
    if (n < kHookMaxWords) w[n++] = v;
  return mods_call(address, n, w);
}

}  // namespace mods

// ---- the registry ----

int mods_count() { return kModsCount; }

mod_record* mod_at(int index) { return index >= 0 && index < kModsCount ? &g_mods[index] : nullptr; }

mod_record* mod_find(const char* id) {
  if (!id) return nullptr;
  for (mod_record& m : g_mods)
    if (same(m.id, id)) return &m;
  return nullptr;
}

int mod_is_on(const char* id) {
  const mod_record* m = mod_find(id);
  return g_active && m && m->enabled ? 1 : 0;
}

int mods_run_kind() { return g_run_kind; }
// Has to be called before mods_select_cards and mods_activate, which read the kind when they run.
void mods_set_run_kind(int kind) { g_run_kind = kind ? kRunModded : kRunVanilla; }
int mods_active() { return g_active; }
const char* mods_enabled_list() { return g_enabled_list; }

// ---- start-up ----

int mods_apply_enabled(const char* list) {
  // The new list replaces the old choice, so every mod goes off first, and a null list or "none"
  // leaves it so. Only flags change here; the handlers are left to mods_activate.
  for (mod_record& m : g_mods) m.enabled = 0;
  int result = 0;
  if (list && !same(list, kNone)) {
    // The whole list is split: a long list keeps every name whole.
    std::string text(list);
    size_t at = 0;
    while (at < text.size()) {
      size_t start = text.find_first_not_of(kSeparators, at);
      // Nothing but separators is left, as after a trailing comma.
      if (start == std::string::npos) break;
      size_t end = text.find_first_of(kSeparators, start);
      if (end == std::string::npos) end = text.size();
      std::string name = text.substr(start, end - start);
      at = end;
      if (same(name.c_str(), kAll)) {
        for (mod_record& m : g_mods) m.enabled = 1;
      } else if (mod_record* m = mod_find(name.c_str())) {
        m->enabled = 1;
      } else {
        report_unknown(name);
        // The loop goes on after an unknown name, so the good names around it still take effect.
        result = -1;
      }
    }
  }
  rebuild_enabled_list();
  return result;
}

int mods_init(const char* choice) {
  for (mod_record& m : g_mods) {
    for (int i = 0; i < m.option_count; ++i) {
      mod_option& o = m.options[i];
      // The default stands when the setting is absent or its text matches none of the option's
      // values.
      o.current = o.default_index;
      char key[kModsKeySize];
      option_key(&m, &o, key);
      const char* value = settings_get_string(kModsSection, key);
      if (!value) continue;
      for (int v = 0; v < o.value_count; ++v)
        if (same(value, o.values[v])) o.current = v;
    }
  }

  // The saved list is applied whatever the choice turns out to be, so "default" and startup = mods
  // can return without touching the flags. A bad name in it is logged but does not stop the start.
  if (mods_apply_enabled(settings_get_string(kModsSection, "enabled")) != 0) {
    const char* path = settings_path();
    port_log("mods: in %s, [mods] enabled", path ? path : "config.ini");
  }

  if (choice) {
    if (same(choice, "vanilla")) {
      g_run_kind = kRunVanilla;
      return 0;
    }
    g_run_kind = kRunModded;
    if (same(choice, "default")) return 0;
    // An explicit list replaces the saved one, and a bad name in it reaches the caller as -1.
    return mods_apply_enabled(choice);
  }

  const char* startup = settings_get_string(kModsSection, "startup");
  if (startup && same(startup, "vanilla")) {
    g_run_kind = kRunVanilla;
    return 0;
  }
  if (startup && same(startup, "mods")) {
    g_run_kind = kRunModded;
    return 0;
  }
  if (startup && !same(startup, "ask"))
    port_log("settings: [mods] startup = %s: ask, vanilla or mods; asking", startup);
  g_run_kind = kRunVanilla;
  // 1 says that the player still has to be asked; until mods_set_run_kind is called the run counts
  // as vanilla.
  return 1;
}

void mods_select_cards(int card1_given, int card2_given) {
  if (g_run_kind != kRunModded) return;
  // A card named on the command line stays in its slot in a modded run too;
  // the reconfiguration below would otherwise put [cards] slot1 back.
  std::string given1;
  bool keep1 = card1_given && card_slot_path(0);
  if (keep1) given1 = card_slot_path(0);

  const char* slot1 = settings_get_string("cards", "slot1_mods");
  // The modded run's card must be put in the settings before settings_load_cards below; without a
  // slot1_mods value, slot1 stays as it was.
  if (slot1 && *slot1 && !card1_given) settings_set("cards", "slot1", slot1);
  const char* slot2 = settings_get_string("cards", "slot2_mods");
  if (slot2 && *slot2 && !card2_given) settings_set("cards", "slot2", slot2);
  settings_load_cards();
  if (keep1) card_slot_set_path(0, given1.c_str(), 1);

  const char* path = card_slot_path(0);
  port_log("mods: memory card 1: %s", path ? path : "(none)");
}

void mods_activate() {
  if (g_run_kind != kRunModded) return;
  port_log("mods: a modded run; mods on: %s", g_enabled_list[0] ? g_enabled_list : kNone);
  for (mod_record& m : g_mods)
    if (m.enabled && m.set_enabled) m.set_enabled(&m, 1);
  // Set last, so mod_is_on still answers 0 while the handlers above run.
  g_active = 1;
}

// ---- switching ----

void mod_set_enabled(mod_record* mod, int on) {
  // Brought to 0 or 1 so that the comparison with the stored flag holds for any nonzero value.
  on = on ? 1 : 0;
  if (!mod || mod->enabled == on) return;
  mod->enabled = on;
  if (g_active && mod->set_enabled) mod->set_enabled(mod, on);
  port_log("mods: %s %s", mod->id, on ? "on" : "off");
  // Must come before the write, which saves this text.
  rebuild_enabled_list();
  settings_write(kModsSection, "enabled", g_enabled_list);
}

void mod_set_option(mod_record* mod, mod_option* option, int index) {
  if (!mod || !option || option->value_count <= 0) return;
  // Stepping past either end wraps round: with three values, 3 becomes 0 and -1 becomes 2. With a
  // single value the index lands where it was and nothing is written.
  if (index < 0) index = option->value_count - 1;
  if (index >= option->value_count) index = 0;
  if (index == option->current) return;
  option->current = index;
  // Unlike set_enabled, this is called even when the mod is off or the run is not active.
  if (mod->option_changed) mod->option_changed(mod, option, index);
  port_log("mods: %s.%s = %s", mod->id, option->id, option->values[index]);
  mod_write_option(mod, option);
}

void mod_write_option(mod_record* mod, mod_option* option) {
  if (!mod || !option) return;
  char key[kModsKeySize];
  option_key(mod, option, key);
  // The value's text is saved, not its index: index 1 of the speed option is written as "2x",
  // which mods_init matches again at the next start.
  settings_write(kModsSection, key, option->values[option->current]);
}

hook_fn mod_hook(uint32_t address, hook_fn override) {
  // A null result is logged and passed on, so the mod must check it before calling through it.
  hook_fn game = hook_set_override(address, override);
  if (!game) port_log("mods: cannot hook the game function at 0x%08X", address);
  return game;
}

void mod_unhook(uint32_t address) { hook_clear_override(address); }

// ---- state ----

int mods_in_play() {
  // All the conditions must hold together. Life is read as signed: 0 still counts as in play, a
  // negative value does not.
  return peek8(kStatusSubMode) == kSubModeField && peek8(kStatusStep) == kStepPlay &&
                 peek8(kEventActive) == 0 && peek16(kFadeWord) == 0 &&
                 (peek32(kTextFlagWord) & kTextWindowBits) == 0 && peek_s16(kPlayerLife) >= 0 &&
                 peek8(kPlayerActionByte) == 0 && peek8(kPlayerControlState) == 1
             ? 1
             : 0;
}

std::vector<const char*> mods_relaunch_args(const char* const* args) {
  std::vector<const char*> out;
  for (size_t i = 0; args && args[i]; ++i) {
    if (strcmp(args[i], "--vanilla") == 0) continue;
    if (strcmp(args[i], "--mods") == 0) {
      // The test keeps a last "--mods" without a value from stepping onto the closing null, which
      // the loop would then run past.
      if (args[i + 1]) ++i;  // and its value
      continue;
    }
    out.push_back(args[i]);
  }
  if (g_run_kind == kRunModded) {
    out.push_back("--mods");
    // The vector holds a pointer to g_enabled_list, not a copy, so it has to be used before the
    // list is rebuilt. "none" stands in for an empty list because "--mods" takes a value.
    out.push_back(g_enabled_list[0] ? g_enabled_list : kNone);
  } else {
    out.push_back("--vanilla");
  }
  out.push_back(nullptr);
  return out;
}

// ---- the pad filter ----

void mods_pad_filter(pad_record* pad) {
  if (!pad) return;
  // Seen in a vanilla run too: the panel tells a press of its key there.
  g_raw_buttons.store(pad->buttons, std::memory_order_relaxed);
  // Both are stored before anything below clears a button, so the panel reads the real pad even
  // while the game is shown an idle one.
  g_raw_extra.store(pad->extra, std::memory_order_relaxed);
  if (!g_active) return;
  if (mods_panel_is_open()) {
    // The early return also keeps the pad hooks from running while the panel is open.
    pad->buttons = 0;
    pad->left_x = pad->left_y = pad->right_x = pad->right_y = kPadStickCentre;
    return;
  }
  uint16_t mask = g_held_mask.load(std::memory_order_relaxed);
  if (mask) {
    // A button held through the panel's closing leaves the mask once it is
    // released, and reaches the game again at its next press.
    g_held_mask.store(pad->buttons & mask, std::memory_order_relaxed);
    // The old mask is applied, so a button released in this pass is withheld once more. With mask
    // 0x0060 and buttons 0x0021 the stored mask becomes 0x0020 and the game sees 0x0001.
    pad->buttons &= uint16_t(~mask);
  }
  // A blank the watchdog delivers runs beside the game thread: the pad
  // hooks run game code, so they wait for the game's own blanks.
  if (vblank_on_watchdog_thread()) return;
  // Hooks get the pad after the masking, and each one sees what the hooks before it changed.
  for (mod_record& m : g_mods)
    if (m.enabled && m.pad_hook) m.pad_hook(&m, pad);
}

uint16_t mods_pad_raw_buttons() { return g_raw_buttons.load(std::memory_order_relaxed); }
uint8_t mods_pad_raw_extra() { return g_raw_extra.load(std::memory_order_relaxed); }
uint16_t mods_held_mask() { return g_held_mask.load(std::memory_order_relaxed); }
// Replaces the mask outright; buttons withheld before and not in the new mask reach the game
// again.
void mods_set_held_mask(uint16_t mask) { g_held_mask.store(mask, std::memory_order_relaxed); }

namespace port {

void mods_reset_for_tests() {
  for (mod_record& m : g_mods) {
    // Flags are cleared without calling set_enabled(0); the reset calls at the end deal with the
    // mods' own state.
    m.enabled = 0;
    for (int i = 0; i < m.option_count; ++i) m.options[i].current = m.options[i].default_index;
  }
  g_run_kind = kRunVanilla;
  g_active = 0;
  g_enabled_list[0] = '\0';
  g_raw_buttons = 0;
  g_raw_extra = 0;
  g_held_mask = 0;
  mods_panel_reset_for_tests();
  mods::movement_reset();
  mods::teleport_reset();
  mods::weapons_reset();
}

}  // namespace port
