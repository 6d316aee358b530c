// The mod framework: the run choice, the enabled set and the options read
// from [mods], switching with write-back, the modded run's cards, the
// relaunch arguments and the in-play test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/base/settings.h"
#include "port/devices/memcard.h"
#include "port/frontend/mods.h"
#include "tests/frontend/mods/mods_fixture.h"

namespace framework_test {

using namespace mods_test;

namespace {

// Registry order, joined by commas without spaces, so that it can be compared directly with
// enabled_ids() and mods_enabled_list().
const char kAllIds[] =
    "fast_skates,skate_shoot,skate_quick_start,teleport,weapon_switch,door_labels,"
    "full_map_reveal,infinite_weapon_energy,dorin_multiplier,hold_to_shoot,unlock_all,"
    "reduced_damage";

// The message lists the whole registry separated by spaces, so adding, renaming or moving a mod
// means changing this text as well as kAllIds.
std::string no_mod_called(const std::string& name) {
  return "port: mods: no mod called \"" + name +
         "\" (there are: fast_skates skate_shoot skate_quick_start teleport weapon_switch "
         "door_labels full_map_reveal infinite_weapon_energy dorin_multiplier hold_to_shoot "
         "unlock_all reduced_damage)\n";
}

// The ids of the mods whose flag is set, in registry order.
std::string enabled_ids() {
  std::string out;
  for (int i = 0; i < mods_count(); ++i)
    if (mod_at(i)->enabled) out += (out.empty() ? "" : ",") + std::string(mod_at(i)->id);
  return out;
}

// The value of a key in a section of an INI text, or "(missing)".
std::string ini_value(const std::string& text, const std::string& section, const std::string& key) {
  // Tracks the section while walking the lines and returns the first match. Section and key are
  // compared with case, and an empty value comes back as "", which stays distinct from
  // "(missing)".
  std::string current;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line[0] == '[') {
      // For "[mods]" the bracket is found at 5, so four characters are taken from position 1,
      // giving "mods".
      current = line.substr(1, line.find(']') - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (current != section || eq == std::string::npos) continue;
    std::string k = line.substr(0, eq);
    while (!k.empty() && k.back() == ' ') k.pop_back();
    if (k != key) continue;
    std::string v = line.substr(eq + 1);
    while (!v.empty() && v.front() == ' ') v.erase(v.begin());
    return v;
  }
  return "(missing)";
}

class FrameworkTest : public ModsTest {};

// What mods_init decides, with [mods] enabled = fast_skates.
struct decision {
  // In the tables below, 0 means the run kind is settled, 1 that the player is still to be asked,
  // and -1 that the choice named an unknown mod.
  int result;
  int kind;
  std::string enabled;
  // The exact stderr text, where "" means that nothing may be printed.
  std::string messages;
};

TEST_F(FrameworkTest, RunChoiceAndStartupSettingDecideTheRunKind) {
  // Without a choice on the command line, [mods] startup decides.
  struct {
    // These rows apply when the choice is null. An unknown word is reported and then handled like
    // "ask".
    const char* startup;
    decision d;
  } startups[] = {
      {"ask", {1, kRunVanilla, "fast_skates", ""}},
      {"vanilla", {0, kRunVanilla, "fast_skates", ""}},
      {"mods", {0, kRunModded, "fast_skates", ""}},
      {"sometimes",
       {1, kRunVanilla, "fast_skates",
        "port: settings: [mods] startup = sometimes: ask, vanilla or mods; asking\n"}},
  };
  // A choice decides alone, whatever [mods] startup holds.
  struct {
    // The null row has an empty decision because the expected one is then taken from the startups
    // table. In the last row the good names around the bad one are still switched on, although the
    // result is -1.
    const char* choice;
    decision d;
  } choices[] = {
      {nullptr, {}},
      {"vanilla", {0, kRunVanilla, "fast_skates", ""}},
      {"VANILLA", {0, kRunVanilla, "fast_skates", ""}},
      {"default", {0, kRunModded, "fast_skates", ""}},
      {"none", {0, kRunModded, "", ""}},
      {"teleport,fast_skates", {0, kRunModded, "fast_skates,teleport", ""}},
      {"bogus", {-1, kRunModded, "", no_mod_called("bogus")}},
      {"hold_to_shoot bogus\tteleport", {-1, kRunModded, "teleport,hold_to_shoot",
                                          no_mod_called("bogus")}},
  };
  // Runs the full cross product, 8 choices by 4 startup values, to show that a given choice makes
  // the startup setting irrelevant, including its warning about an unknown word.
  for (const auto& c : choices) {
    for (const auto& s : startups) {
      SCOPED_TRACE(std::string(c.choice ? c.choice : "(none)") + " / " + s.startup);
      const decision& d = c.choice ? c.d : s.d;
      port::mods_reset_for_tests();
      // The lines are appended to the default settings text, so the enabled list expected here,
      // fast_skates, comes from those defaults.
      load_config(std::string("[mods]\nstartup = ") + s.startup + "\n");
      // 99 is none of the expected results, so a call that never assigned it would show up.
      int result = 99;
      std::string err = stderr_of([&] { result = mods_init(c.choice); });
      EXPECT_EQ(result, d.result);
      EXPECT_EQ(mods_run_kind(), d.kind);
      EXPECT_EQ(enabled_ids(), d.enabled);
      EXPECT_EQ(std::string(mods_enabled_list()), d.enabled);
      EXPECT_EQ(err, d.messages);
      // mods_init only decides. The run becomes active in mods_activate, which is not called here.
      EXPECT_EQ(mods_active(), 0);
    }
  }
}

TEST_F(FrameworkTest, EnabledSettingSwitchesTheListedMods) {
  // 24 names and then one more after the 256th character: every name counts
  // whole however long the list.
  std::string long_list;
  // 24 names of 12 characters with their commas make 288, and four spaces plus "teleport" bring
  // that to 300. Position 256 then falls inside the 22nd name, and the last name starts well
  // beyond it.
  for (int i = 0; i < 24; ++i) long_list += "fast_skates,";
  long_list += "    teleport";
  ASSERT_EQ(long_list.size(), 300u);
  // A bad name from the file gets this second line, which tells the player where it stands. A bad
  // name on the command line gets the first line alone.
  std::string path_line = "port: mods: in " + config_path_ + ", [mods] enabled\n";
  struct {
    // Names may be separated by commas, spaces or tabs and match without case. Empty entries and
    // repeats are dropped, and "all" wins over names listed beside it.
    std::string enabled;
    std::string ids;
    std::string messages;
  } cases[] = {
      {"all", kAllIds, ""},
      {"ALL", kAllIds, ""},
      {"all, teleport", kAllIds, ""},
      {"fast_skates,bogus", "fast_skates", no_mod_called("bogus") + path_line},
      {"Teleport\tREDUCED_damage", "teleport,reduced_damage", ""},
      {"none", "", ""},
      {"", "", ""},
      {" , ,", "", ""},
      {long_list, "fast_skates,teleport", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enabled);
    port::mods_reset_for_tests();
    load_config("[mods]\nenabled = " + c.enabled + "\n");
    int result = 99;
    std::string err = stderr_of([&] { result = mods_init(nullptr); });
    // The result is 1 because startup is left at its default of asking. The same bad name passed
    // as a choice gives -1.
    EXPECT_EQ(result, 1) << "a bad name in config.ini does not end the run";
    EXPECT_EQ(enabled_ids(), c.ids);
    EXPECT_EQ(std::string(mods_enabled_list()), c.ids);
    EXPECT_EQ(err, c.messages);
  }
}

TEST_F(FrameworkTest, OptionValuesMatchWithoutCaseAndUnknownOnesKeepTheDefault) {
  struct {
    const char* line;
    const char* mod;
    // Index into the option's values. The unknown "4x" falls back to index 1, which is "2x", the
    // default of fast_skates.speed.
    int current;
  } cases[] = {
      {"fast_skates.speed = 3X", "fast_skates", 2},
      {"fast_skates.speed = 4x", "fast_skates", 1},
      {"fast_skates.speed = 1.5X", "fast_skates", 0},
      {"FAST_SKATES.SPEED = 3x", "fast_skates", 2},
      {"skate_quick_start.start = instant", "skate_quick_start", 1},
      {"reduced_damage.amount = None", "reduced_damage", 2},
      {"reduced_damage.amount = Nothing", "reduced_damage", 0},
      {"dorin_multiplier.multiplier = 5x", "dorin_multiplier", 1},
      {"weapon_switch.refill = ON", "weapon_switch", 1},
  };
  // The index seeded in each round differs from the expected one: 1 - (current & 1) gives 1 for an
  // expected 0 or 2, and 0 for an expected 1. A pass therefore shows that mods_init wrote the
  // option.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    port::mods_reset_for_tests();
    // A value left from an earlier run is reset to the default first.
    mod_find(c.mod)->options[0].current = 1 - (c.current & 1);
    load_config(std::string("[mods]\n") + c.line + "\n");
    std::string err = stderr_of([] { mods_init(nullptr); });
    EXPECT_EQ(mod_find(c.mod)->options[0].current, c.current);
    // An unknown value is silent too, unlike an unknown mod name.
    EXPECT_EQ(err, "");
  }
}

TEST_F(FrameworkTest, RegistryHoldsTheTwelveModsInOrder) {
  struct {
    const char* id;
    const char* title;
    std::vector<std::string> values;  // of the one option, if any
    int default_index;
  } rows[] = {
      {"fast_skates", "Faster skates", {"1.5x", "2x", "3x"}, 1},
      {"skate_shoot", "Shoot while skating", {}, 0},
      {"skate_quick_start", "Quick skate start", {"Quick", "Instant"}, 0},
      {"teleport", "Teleport", {}, 0},
      {"weapon_switch", "Switch special weapon", {"Off", "On"}, 0},
      {"door_labels", "Door labels", {}, 0},
      {"full_map_reveal", "Full map reveal", {}, 0},
      {"infinite_weapon_energy", "Infinite weapon energy", {}, 0},
      {"dorin_multiplier", "Dorin multiplier", {"2x", "5x"}, 0},
      {"hold_to_shoot", "Hold to shoot", {}, 0},
      {"unlock_all", "Unlock weapons + parts", {}, 0},
      {"reduced_damage", "Reduced damage", {"Half", "Quarter", "None"}, 0},
  };
  // ASSERT, because the loop below takes for granted that mod_at returns a record for each of the
  // 12 indexes.
  ASSERT_EQ(mods_count(), 12);
  for (int i = 0; i < 12; ++i) {
    const mod_record* m = mod_at(i);
    SCOPED_TRACE(rows[i].id);
    EXPECT_STREQ(m->id, rows[i].id);
    EXPECT_STREQ(m->title, rows[i].title);
    // Must stop the test on a mismatch, since the option is read right after this.
    ASSERT_EQ(m->option_count, rows[i].values.empty() ? 0 : 1);
    if (m->option_count) {
      std::vector<std::string> values(m->options[0].values,
                                      m->options[0].values + m->options[0].value_count);
      EXPECT_EQ(values, rows[i].values);
      EXPECT_EQ(m->options[0].default_index, rows[i].default_index);
    }
    // Compares pointers: both lookups lead to the same record, so a change made through one is
    // seen through the other.
    EXPECT_EQ(mod_find(rows[i].id), m);
  }
  // Indexes outside the registry give null at both ends, and 12 is the first one past it.
  EXPECT_EQ(mod_at(12), nullptr);
  EXPECT_EQ(mod_at(-1), nullptr);
  // The id is matched without case but as a whole, so the prefix "fast" finds nothing.
  EXPECT_EQ(mod_find("Fast_Skates"), mod_at(0));
  EXPECT_EQ(mod_find("fast"), nullptr);
  // The two display-only mods change nothing: no hooks, pages or pad hooks.
  for (const char* id : {"door_labels", "full_map_reveal"}) {
    const mod_record* m = mod_find(id);
    EXPECT_EQ(m->set_enabled, nullptr);
    EXPECT_EQ(m->page_draw, nullptr);
    EXPECT_EQ(m->pad_hook, nullptr);
  }
}

// Every option's id, title and default: with no key in [mods], the start
// of a run sets each option to its default whatever it held before.
TEST_F(FrameworkTest, OptionsWithoutAKeyStartAtTheirDefaults) {
  struct {
    const char* mod;
    const char* id;
    const char* title;
    int default_index;
  } rows[] = {
      {"fast_skates", "speed", "Speed", 1},
      {"skate_quick_start", "start", "Start", 0},
      {"weapon_switch", "refill", "Refill energy", 0},
      {"dorin_multiplier", "multiplier", "Multiplier", 0},
      {"reduced_damage", "amount", "Damage taken", 0},
  };
  for (const auto& r : rows) {
    // Taken by reference so that the registry itself is changed. An option whose default is 0 is
    // seeded with 1, and one whose default is 1 with 0.
    mod_option& o = mod_find(r.mod)->options[0];
    o.current = r.default_index == 0 ? 1 : 0;
  }
  // No reset of the mods comes between the seeding and mods_init, so it has to be mods_init that
  // restores the defaults.
  load_config("[mods]\n");
  EXPECT_EQ(stderr_of([] { mods_init(nullptr); }), "");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mod);
    const mod_option& o = mod_find(r.mod)->options[0];
    EXPECT_STREQ(o.id, r.id);
    EXPECT_STREQ(o.title, r.title);
    EXPECT_EQ(o.current, r.default_index);
  }
}

TEST_F(FrameworkTest, SwitchingBeforeActivationOnlyRecordsAndWrites) {
  mod_record* damage = mod_find("reduced_damage");
  std::string err = stderr_of([&] { mod_set_enabled(damage, 1); });
  EXPECT_EQ(err, "port: mods: reduced_damage on\n");
  // The file is updated at once, even though no run has been activated.
  EXPECT_EQ(ini_value(config_file(), "mods", "enabled"), "reduced_damage");
  // No override yet: the game's damage reaction sees the word unchanged.
  poke16(0x800B521E, 10);
  poke32(0x800B5338, 0x05000004);
  // Passed to the game function as its one argument. The two values poked above lie at 0x6E and
  // 0x188 from this address.
  uint32_t work = 0x800B51B0;
  mods_call(0x8004174C, 1, &work);
  EXPECT_EQ(peek32(0x800B5338), 0x05000004u);
  EXPECT_EQ(mod_is_on("reduced_damage"), 0) << "on only while active";

  // Unchanged: nothing at all.
  EXPECT_EQ(stderr_of([&] { mod_set_enabled(damage, 1); }), "");

  // Activation installs it.
  mods_set_run_kind(kRunModded);
  // Switching the mod on earlier only set its flag. Activation goes through the flagged mods, puts
  // them into effect and logs their ids.
  EXPECT_EQ(stderr_of([] { mods_activate(); }),
            "port: mods: a modded run; mods on: reduced_damage\n");
  EXPECT_EQ(mod_is_on("REDUCED_DAMAGE"), 1);
  mods_call(0x8004174C, 1, &work);
  // At the default "Half", the amount 4 in the low part becomes 2, while the 0x05 in the top byte
  // is kept.
  EXPECT_EQ(peek32(0x800B5338), 0x05000002u);

  // Switched off while active: removed at once, written back.
  err = stderr_of([&] { mod_set_enabled(damage, 0); });
  EXPECT_EQ(err, "port: mods: reduced_damage off\n");
  EXPECT_EQ(ini_value(config_file(), "mods", "enabled"), "");
  EXPECT_EQ(std::string(mods_enabled_list()), "");
  // The word still holds 2 from the call before. With the mod gone it stays 2, where another
  // halving would give 1.
  mods_call(0x8004174C, 1, &work);
  EXPECT_EQ(peek32(0x800B5338), 0x05000002u);

  // Two on: the list in registry order.
  stderr_of([] {
    mod_set_enabled(mod_find("teleport"), 1);
    mod_set_enabled(mod_find("fast_skates"), 1);
  });
  // Teleport was switched on first, so the order shows that the list is built from the registry
  // and not from the sequence of switches.
  EXPECT_EQ(ini_value(config_file(), "mods", "enabled"), "fast_skates,teleport");
}

TEST_F(FrameworkTest, ActivationOfAVanillaRunDoesNothing) {
  load_config("[mods]\nenabled = reduced_damage\nstartup = vanilla\n");
  std::string err = stderr_of([] {
    mods_init(nullptr);
    mods_activate();
  });
  // Not even the line announcing a modded run is printed.
  EXPECT_EQ(err, "");
  EXPECT_EQ(mods_active(), 0);
  EXPECT_EQ(mod_is_on("reduced_damage"), 0);
}

TEST_F(FrameworkTest, ActivationWithNoModSaysNone) {
  // The choice "default" below makes the run modded with the mods from this setting, which is an
  // empty set here.
  load_config("[mods]\nenabled = none\n");
  std::string err = stderr_of([] {
    mods_init("default");
    mods_activate();
  });
  EXPECT_EQ(err, "port: mods: a modded run; mods on: none\n");
  // A modded run counts as active even with no mod on. The log spells the empty set "none", while
  // mods_enabled_list() returns "".
  EXPECT_EQ(mods_active(), 1);
}

TEST_F(FrameworkTest, OptionIndexesWrapAndAreWrittenBack) {
  mod_record* skates = mod_find("fast_skates");
  mod_option* speed = &skates->options[0];
  struct {
    // An index below 0 goes to the last value and one past the end to the first, however far out
    // it is. That is not a modulo: -5 gives 2, where a modulo by 3 would give 1.
    int index;
    int current;
    const char* log;
  } steps[] = {
      {-1, 2, "port: mods: fast_skates.speed = 3x\n"},
      {3, 0, "port: mods: fast_skates.speed = 1.5x\n"},
      {0, 0, ""},
      {1, 1, "port: mods: fast_skates.speed = 2x\n"},
      {-5, 2, "port: mods: fast_skates.speed = 3x\n"},
  };
  // The steps build on each other, because the log depends on the index left by the one before.
  // Asking for 0 when 0 is already set logs nothing.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.index);
    std::string err = stderr_of([&] { mod_set_option(skates, speed, s.index); });
    EXPECT_EQ(speed->current, s.current);
    EXPECT_EQ(err, s.log);
    // The file stores the value's text, such as "3x", and not its index.
    EXPECT_EQ(ini_value(config_file(), "mods", "fast_skates.speed"), speed->values[s.current]);
  }
  // Written without callback or log.
  mod_record* damage = mod_find("reduced_damage");
  // Set directly, past mod_set_option, so that the write below is what carries the value to the
  // file.
  damage->options[0].current = 1;
  EXPECT_EQ(stderr_of([&] { mod_write_option(damage, &damage->options[0]); }), "");
  EXPECT_EQ(ini_value(config_file(), "mods", "reduced_damage.amount"), "Quarter");
}

TEST_F(FrameworkTest, AnAddressThatIsNotHookableIsReported) {
  // Starts as a non-null dummy, so the null expected below must come from mod_hook. The dummy is
  // never called.
  hook_fn game = reinterpret_cast<hook_fn>(1);
  std::string err = stderr_of([&] { game = mod_hook(0x80012345, nullptr); });
  EXPECT_EQ(game, nullptr);
  EXPECT_EQ(err, "port: mods: cannot hook the game function at 0x80012345\n");
}

TEST_F(FrameworkTest, ModdedRunsPlayOnTheirOwnCards) {
  std::string data = dir_.path().string() + "/bolto-skyrift/";
  const std::string given = dir_.file("given.mcd");
  struct {
    const char* what;
    const char* cards;  // [cards] lines
    bool card1_given;
    int kind;
    // An empty slot means that no card path is set. The log names card 1 alone, even where slot 2
    // changes as well.
    std::string slot1, slot2, log;
  } cases[] = {
      {"modded, slot1_mods set", "", false, kRunModded, data + "card1-mods.mcd",
       data + "card2-mods.mcd", "port: mods: memory card 1: " + data + "card1-mods.mcd\n"},
      {"modded, slot1_mods empty", "slot1_mods =\n", false, kRunModded, data + "card1.mcd",
       data + "card2-mods.mcd", "port: mods: memory card 1: " + data + "card1.mcd\n"},
      {"modded, --card1", "", true, kRunModded, given, data + "card2-mods.mcd",
       "port: mods: memory card 1: " + given + "\n"},
      {"modded, slot1_mods empty, --card1", "slot1_mods =\n", true, kRunModded, given,
       data + "card2-mods.mcd", "port: mods: memory card 1: " + given + "\n"},
      {"modded, no card at all", "slot1 =\nslot1_mods =\nslot2_mods =\n", false, kRunModded, "",
       data + "card2.mcd", "port: mods: memory card 1: (none)\n"},
      {"vanilla", "", false, kRunVanilla, data + "card1.mcd", data + "card2.mcd", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    card_slots_reset_for_tests();
    load_config(std::string("[cards]\n") + c.cards);
    // As start-up does: the slots from [cards], then --card1.
    port::settings_set_card_slot_function(card_slot_set_path);
    settings_load_cards();
    // Has to come after the slots from [cards], which would otherwise overwrite the given path.
    if (c.card1_given) card_slot_set_path(0, given.c_str(), 1);
    mods_set_run_kind(c.kind);
    std::string err = stderr_of([&] { mods_select_cards(c.card1_given, 0); });
    // A slot without a card gives a null path, which std::string cannot be built from.
    EXPECT_EQ(card_slot_path(0) ? std::string(card_slot_path(0)) : "", c.slot1);
    EXPECT_EQ(card_slot_path(1) ? std::string(card_slot_path(1)) : "", c.slot2);
    EXPECT_EQ(err, c.log);
    // Only in memory: the file keeps the vanilla slots.
    EXPECT_EQ(ini_value(config_file(), "cards", "slot1"), "card1.mcd");
  }
}

TEST_F(FrameworkTest, RelaunchArgumentsCarryTheRunKind) {
  struct {
    const char* what;
    // The old --mods with its value and the old --vanilla are dropped wherever they stand, and the
    // flag for the current run kind goes last. A --mods at the very end has no value to drop.
    std::vector<const char*> args;
    int kind;
    const char* enabled;
    std::vector<std::string> out;
  } cases[] = {
      {"flags in the middle, modded", {"prog", "--mods", "bogus", "--skip-boot", "--vanilla", "x"},
       kRunModded, "fast_skates,teleport",
       {"prog", "--skip-boot", "x", "--mods", "fast_skates,teleport"}},
      {"flags last, vanilla", {"prog", "--skip-boot", "--vanilla", "--mods", "a"}, kRunVanilla,
       "teleport", {"prog", "--skip-boot", "--vanilla"}},
      {"--mods last without its value", {"prog", "--disc", "d", "--mods"}, kRunVanilla, "",
       {"prog", "--disc", "d", "--vanilla"}},
      {"modded with no mod", {"prog"}, kRunModded, "none", {"prog", "--mods", "none"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    port::mods_reset_for_tests();
    // Fills the enabled set that a modded relaunch passes on. With nothing enabled it passes
    // "none", since --mods takes a value.
    stderr_of([&] { mods_apply_enabled(c.enabled); });
    mods_set_run_kind(c.kind);
    std::vector<const char*> args = c.args;
    // The argument list ends with a null pointer, as argv does, and the result keeps that form.
    args.push_back(nullptr);
    std::vector<const char*> out = mods_relaunch_args(args.data());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), nullptr);
    // Leaves out the closing null, which cannot be turned into a std::string.
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.end() - 1), c.out);
  }
}

TEST_F(FrameworkTest, InPlayOnlyInOrdinaryFieldPlay) {
  struct {
    const char* what;
    uint32_t address;
    int width;
    // The text flag rows show bits 24 and 27 each ending play, while 0xF0FFFFFF has bits 24 to 27
    // clear and does not. Life is read as signed 16 bits, so 0xFFFF is -1 and fails where 0
    // passes.
    uint32_t value;
    int in_play;
  } cases[] = {
      {"field play", 0x800C1B10, 1, 3, 1},
      {"pause menu", 0x800C1B10, 1, 4, 0},
      {"field play starting", 0x800C1B11, 1, 1, 0},
      {"an event", 0x800C4C48, 1, 1, 0},
      {"a fade", 0x80098A72, 2, 0x8000, 0},
      {"a text window (bit 24)", 0x80098A58, 4, 0x01000000, 0},
      {"a text window (bit 27)", 0x80098A58, 4, 0x08000000, 0},
      {"other text flags", 0x80098A58, 4, 0xF0FFFFFF, 1},
      {"life 0", 0x800B521E, 2, 0, 1},
      {"life negative", 0x800B521E, 2, 0xFFFF, 0},
      {"held by the game", 0x800B526D, 1, 0x40, 0},
      {"not under pad control", 0x800B51B8, 1, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Guest memory keeps its contents between cases, so the full in-play state is rebuilt before
    // the one value under test is poked. set_in_play covers four of the places, and the pokes
    // after it clear the rest.
    set_in_play();
    poke8(0x800C4C48, 0);
    poke16(0x80098A72, 0);
    poke32(0x80098A58, 0);
    poke8(0x800B526D, 0);
    if (c.width == 1) poke8(c.address, c.value);
    if (c.width == 2) poke16(c.address, c.value);
    if (c.width == 4) poke32(c.address, c.value);
    EXPECT_EQ(mods_in_play(), c.in_play);
  }
}

}  // namespace

}  // namespace framework_test
