// Stage 03's start-up: its data segment, the room set-up's weapon
// permission and room-1 settings, the room routines' start with its flag
// pairs and the previous visit's emitters, and the room hook handing a room
// to its progress routine in the same frame.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_start_test {

constexpr uint32_t kRoomInit = 0x80100524;
constexpr uint32_t kRoomEventInit = 0x801007B4;
constexpr uint32_t kRoomHook = 0x8010089C;
constexpr uint32_t kEmittersStop = 0x80101B2C;

constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kProgress = 0x800C1B62;
constexpr uint32_t kWeaponByte = 0x800B55FE;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kType17 = 0x800C1B89;
constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kMarker = 0x801152E0;
constexpr uint32_t kEmitters = 0x8011CA70;
constexpr uint32_t kWork72 = 0x800A3B40;

class St03StartTest : public port_test::StageLibraryTest {
 protected:
  St03StartTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The room set-up's grid block and exit list word of the scratchpad,
    // the player's flags and special-weapon byte, the travel point's place
    // and the room routines' step word; the emitters' word and table.
    const std::pair<uint32_t, uint32_t> records[] = {
        {0x1F800040, 20}, {0x800B51B0, 1}, {0x800B55FE, 1}, {0x800C1B89, 3},
        {port_test::kStageRoomStep, 4}, {0x801152E0, 4}, {0x8011CA70, 4 * 4}};
    for (const auto& [address, bytes] : records) also_writes(address, bytes);
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                              "func_8001DEE4", "func_8001E4C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  std::vector<uint32_t> pair_records() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001E4C4")) {
      EXPECT_EQ(c.args[0], 0x801152E4u);
      out.push_back(c.args[1]);
    }
    return out;
  }
};

// The module's data: eight rows of four UV words; its globals lie past it.
TEST_F(St03StartTest, TheDataSegmentHoldsTheUvRows) {
  EXPECT_EQ(bytes(0x80700000, 8), (std::vector<uint8_t>{0xE7, 0xB7, 0xD0, 0xB7, 0xE7, 0xE7, 0xD0, 0xE7}));
  EXPECT_EQ(peek32(0x80700030), 0xB7FFB7E8u);
  EXPECT_EQ(bytes(0x80700078, 8), (std::vector<uint8_t>{0xB8, 0xBF, 0xCF, 0xBF, 0xE8, 0x9F, 0xFF, 0x9F}));
  const port::module_def& def = q5_st03::kModule;
  ASSERT_EQ(def.segment_count, 1u);
  EXPECT_EQ(def.segments[0].size, 128u);
  EXPECT_GE(def.globals[0], 0x80700080u);
}

struct room_case {
  const char* what;
  uint8_t room, progress;
  bool flag26, flag3;
  uint8_t weapon;        // 0xEE: unchanged
  bool type17;           // 3, 1, 0 written
  uint8_t player_flags;  // from 0x84
  std::vector<uint32_t> weapon_flags;  // the flags the weapon's choice reads, in order
};

// The weapon permission and room 1's settings by progress and flags 26
// and 3.
TEST_F(St03StartTest, TheRoomSetUpGivesTheWeaponByProgressAndFlags) {
  const room_case cases[] = {
      {"started, room 0", 0, 2, false, false, 1, false, 0x84, {}},
      {"started, room 1", 1, 2, false, false, 1, true, 0x84, {}},
      {"started, room 2", 2, 5, false, true, 1, false, 0x84, {}},
      {"progress 0, room 0 without 26", 0, 0, false, false, 0, false, 0x84, {26}},
      {"progress 0, room 2 with 26", 2, 0, true, false, 1, false, 0x84, {26}},
      {"progress 0, room 1 with 26", 1, 0, true, true, 1, true, 0x84, {26}},
      {"progress 0, room 1, 26 and 3 clear", 1, 0, false, false, 0, false, 0x87, {26, 3}},
      {"progress 0, room 1, only 3 set", 1, 0, false, true, 0xEE, false, 0x84, {26, 3}},
      {"another room", 3, 2, true, true, 0, false, 0x84, {}},
      {"room byte 0xFF", 0xFF, 2, true, true, 0, false, 0x84, {}},
  };
  // The room's background-model and placed-object words, by the signed room
  // byte, and the stage-change request's entry byte (signed: -2).
  poke8(0x800C356D, 0xFE);
  for (const room_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kRoomByte, c.room);
    poke8(kProgress, c.progress);
    set_flag(26, c.flag26);
    set_flag(3, c.flag3);
    poke8(kWeaponByte, 0xEE);
    put_words(kType17 - 1, {0xEEEEEEEE});
    poke8(kPlayer, 0x84);
    const int32_t r = int8_t(c.room), e = int8_t(c.progress);
    const uint32_t models = 0x80170000 + 16 * c.room, objects = 0x80171000 + 16 * c.room;
    poke32(0x801146C4 + 4 * r, models);
    poke32(0x80114918 + 4 * r, objects);
    // The room's map record (origin (9, 30), 5 by 6 cells) and exit list;
    // the grid block, the room step and the emitters' marker full of a
    // pattern.
    const uint32_t grid = 0x80172000 + 16 * c.room, exits = 0x80173000 + 16 * c.room;
    put_words(0x80164004 + 8 * r, {0x06051E09, grid});
    poke32(0x80114B7C + 4 * r, exits);
    fill_pattern(0x1F800040, 20);
    poke32(port_test::kStageRoomStep, 0x01020304);
    expect_effect(0x1F800040, 20, {{0, 1, 9}, {1, 1, 30}, {2, 1, 14}, {3, 1, 36}, {4, 2, 5},
                                   {6, 2, 6}, {8, 4, grid}, {12, 4, 0x8015C000}, {16, 4, exits}});
    expect_effect(kWeaponByte, 1, c.weapon == 0xEE ? std::vector<field_value>{}
                                                   : std::vector<field_value>{{0, 1, c.weapon}});
    expect_effect(kType17, 3, c.type17 ? std::vector<field_value>{{0, 1, 3}, {1, 1, 1}, {2, 1, 0}}
                                       : std::vector<field_value>{});
    expect_effect(kPlayer, 1, {{0, 1, c.player_flags}});
    expect_effect(kRoomWork, 12, {{4, 4, 0}});  // the room routines start at step 0
    // The background, the weapon's flags, the placed objects, the light
    // record 0 with the room's environment, the minimap off; then the room
    // routines' start: the spawn groups cleared, the step's flag pairs, and
    // at progress 0 the extra records' flags 2, 14 and 0 (all clear here).
    std::vector<port_test::expected_call> calls = {{"func_80022FD4", {models}}};
    for (uint32_t f : c.weapon_flags) calls.push_back({"Sce_flag_test", {f}});
    calls.push_back({"func_8002EA50", {objects, 0xFFFFFFFE}});
    calls.push_back({"func_800371A0", {0x80114D08, uint32_t(0x80114BA0 + 40 * r)}});
    calls.push_back({"func_8005DC10", {0}});
    calls.push_back({"func_8001DEE4"});
    calls.push_back({"func_8001E4C4", {0x801152E4, uint32_t(0x801152EC + 8 * e)}});
    if (e == 0)
      for (uint32_t f : {2u, 14u, 0u}) calls.push_back({"Sce_flag_test", {f}});
    expect_calls(calls);
    EXPECT_EQ(call(kRoomInit), 0u);
    EXPECT_EQ(peek8(kWeaponByte), c.weapon);
    EXPECT_EQ(bytes(kType17, 3), c.type17 ? (std::vector<uint8_t>{3, 1, 0})
                                           : (std::vector<uint8_t>{0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(peek8(kPlayer), c.player_flags);
    EXPECT_EQ(calls_of("func_8005DC10").size(), 1u);
    EXPECT_EQ(calls_of("func_8001DEE4").size(), 1u) << "the room routines' start follows";
  }
}

// The progress step's record, then at progress 0 only the first flagged
// extra record (flags 2, 14, 0 in that order); the step word cleared.
TEST_F(St03StartTest, TheRoomEventInitAppliesTheFlagPairRecords) {
  struct {
    uint8_t progress;
    std::vector<uint32_t> flags;
    std::vector<uint32_t> records;
    std::vector<uint32_t> tested;  // the extra records' flags read, in order
  } cases[] = {
      {0, {}, {0x801152EC}, {2, 14, 0}},
      {0, {2, 14, 0}, {0x801152EC, 0x8011535C}, {2}},
      {0, {14, 0}, {0x801152EC, 0x80115354}, {2, 14}},
      {0, {0}, {0x801152EC, 0x8011534C}, {2, 14, 0}},
      {3, {2, 14, 0}, {0x801152EC + 24}, {}},
      {0xFF, {}, {0x801152EC - 8}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.progress));
    import_calls.clear();
    for (uint32_t n : {0u, 2u, 14u}) set_flag(n, false);
    for (uint32_t n : c.flags) set_flag(n, true);
    poke8(kProgress, c.progress);
    put_words(kRoomWork, {0x11111111, 0x22222222, 0x33333333});
    std::vector<port_test::expected_call> calls = {{"func_8001DEE4"},
                                                   {"func_8001E4C4", {0x801152E4, c.records[0]}}};
    for (uint32_t f : c.tested) calls.push_back({"Sce_flag_test", {f}});
    if (c.records.size() > 1) calls.push_back({"func_8001E4C4", {0x801152E4, c.records[1]}});
    expect_calls(calls);
    expect_effect(kRoomWork, 12, {{4, 4, 0}});
    call(kRoomEventInit);
    EXPECT_EQ(pair_records(), c.records);
    EXPECT_EQ(words(kRoomWork, 3), (std::vector<uint32_t>{0x11111111, 0, 0x33333333}));
  }
}

// A marker of 1 stops the emitters once (the words cleared), 0 touches none;
// the marker is 0 afterwards.
TEST_F(St03StartTest, TheRoomEventInitStopsThePreviousVisitsEmitters) {
  also_writes(kWork72 + 8, 1);  // the listed emitter's state
  for (uint32_t marker : {1u, 0u, 2u}) {
    SCOPED_TRACE(marker);
    // The emitter over what its slot held, as the allocator hands it out
    // (class 0, subtype 0), alive in state 1.
    as_allocated(kWork72, false);
    poke8(kWork72, 1);
    poke8(kWork72 + 8, 1);
    put_words(kEmitters, {kWork72, 0, 0, 0});
    poke32(kMarker, marker);
    // The spawn groups cleared, the step's flag-pair record; at step 0 the
    // record of flag 2, 14 or 0, the first that is set.
    const int8_t e = int8_t(peek8(kProgress));
    std::vector<port_test::expected_call> calls = {
        {"func_8001DEE4"}, {"func_8001E4C4", {0x801152E4, uint32_t(0x801152EC + 8 * e)}}};
    if (e == 0) {
      const struct { uint32_t flag, record; } more[] = {
          {2, 0x8011535C}, {14, 0x80115354}, {0, 0x8011534C}};
      for (const auto& m : more) {
        calls.push_back({"Sce_flag_test", {m.flag}});
        if (flag(m.flag)) {
          calls.push_back({"func_8001E4C4", {0x801152E4, m.record}});
          break;
        }
      }
    }
    expect_calls(calls);
    // A marker of 1: the emitter told to end (state 2) and its word
    // cleared; the marker 0 in every case.
    expect_effect(kWork72 + 8, 1, marker == 1 ? std::vector<field_value>{{0, 1, 2}}
                                              : std::vector<field_value>{});
    expect_effect(kEmitters, 16, marker == 1 ? std::vector<field_value>{{0, 4, 0}}
                                             : std::vector<field_value>{});
    expect_effect(kMarker, 4, {{0, 4, 0}});
    expect_effect(kRoomWork, 12, {{4, 4, 0}});
    call(kRoomEventInit);
    EXPECT_EQ(peek8(kWork72 + 8), marker == 1 ? 2u : 1u);
    EXPECT_EQ(peek32(kEmitters), marker == 1 ? 0u : kWork72);
    EXPECT_EQ(peek32(kMarker), 0u);
  }
}

// Only a work that is still the emitter is told to end: in use, in the
// 72-byte pool, of class 0 subtype 0; every word is cleared.
TEST_F(St03StartTest, TheEmittersStopOnlyTheirOwnWorks) {
  const uint32_t w[4] = {kWork72, kWork72 + 72, kWork72 + 144, 0x8009F108};
  // Each over what its slot held, as the allocator hands it out (class 0,
  // subtype 0), alive in state 1.
  for (uint32_t i = 0; i < 4; ++i) {
    as_allocated(w[i], i == 3);
    poke8(w[i], 1);
    poke8(w[i] + 8, 1);
  }
  poke8(w[1], 0);        // released
  poke8(w[2] + 2, 7);    // another object in its place
  put_words(kEmitters, {w[0], w[1], w[2], w[3]});
  fill(0x80000000, 16, 0x5A);
  also_writes(w[0] + 8, 1);  // the one emitter still its own
  expect_effect(w[0] + 8, 1, {{0, 1, 2}});
  expect_effect(kEmitters, 16, {{0, 4, 0}, {4, 4, 0}, {8, 4, 0}, {12, 4, 0}});
  call(kEmittersStop);
  EXPECT_EQ(peek8(w[0] + 8), 2u);
  EXPECT_EQ(peek8(w[1] + 8), 1u);
  EXPECT_EQ(peek8(w[2] + 8), 1u);
  EXPECT_EQ(peek8(w[3] + 8), 1u) << "a 960-byte work";
  EXPECT_EQ(words(kEmitters, 4), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(peek8(0x80000008), 0x5Au);
}

// A room routine that sets flag 511 sees the progress routine run in the
// same frame; while 511 is set only the progress routine runs.
TEST_F(St03StartTest, TheRoomHookHandsTheRoomToItsProgressRoutineInTheSameFrame) {
  const uint32_t kRoomRoutine = 0x801E0100, kProgressRoutine = 0x801E0200;
  poke8(kRoomByte, 2);
  poke8(kProgress, 1);
  poke32(0x80115124 + 8, kRoomRoutine);
  poke32(0x801150E4 + 4, 0x801E1000);
  poke32(0x801E1000 + 8, kProgressRoutine);
  set_flag(511, false);
  by_address = [this](const port_test::address_call& c) {
    if (c.address == kRoomRoutine) {
      also_writes(kFlagBytes + 511 / 8, 1);  // the flag byte this stand-in sets
      set_flag(511, true);
    }
    return 0u;
  };
  expect_calls({{"Sce_flag_test", {511}}, {kRoomRoutine, {kRoomWork}},
                {"Sce_flag_test", {511}}, {kProgressRoutine, {kRoomWork}}});
  expect_effect(kRoomWork, {});
  expect_effect(kFlagBytes + 511 / 8, 1, {{0, 1, peek8(kFlagBytes + 511 / 8) | 0x01}});
  call(kRoomHook);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoomRoutine, kProgressRoutine}));
  EXPECT_EQ(address_calls[1].args[0], kRoomWork);
  address_calls.clear();
  expect_calls({{"Sce_flag_test", {511}}, {"Sce_flag_test", {511}},
                {kProgressRoutine, {kRoomWork}}});
  expect_effect(kRoomWork, {});
  call(kRoomHook);
  EXPECT_EQ(called(), std::vector<uint32_t>{kProgressRoutine});
}

// The segment's reader, the model panels' start-up, takes variant 2's UV
// words from the module's own data: no test seeds them.
TEST_F(St03StartTest, ThePanelsStartUpReadsTheSegmentsUvColumn) {
  constexpr uint32_t kWork80 = 0x800BF118, kFaces = 0x80090000;
  answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8002D22C", [](const port_test::import_call&) { return kFaces; });
  answer_import("RotMatrixY", [](const port_test::import_call&) { return 0u; });
  // The panel over what its slot held, as the allocator and its placement
  // leave it: flags 1, variant 2, turn 0, its model.
  as_allocated(kWork80, false);
  poke8(kWork80, 1);
  poke8(kWork80 + 3, 2);
  poke8(kWork80 + 12, 0);
  poke32(kWork80 + 20, 0x80150000);
  fill(kFaces, 48, 0xEE);
  declare_work(kFaces, 48);  // the panel's face entries, the lookup's answer
  expect_calls({{"func_8002F9C4", {kWork80, kWork80 + 3}},
                {"RotMatrixY", {0, kWork80 + 24}},
                {"func_8002D22C", {0x80150000, 0x00010000}}});
  // Drawn and solid, the identity's rotation, the colour, state 1, the face
  // entry.
  expect_effect(kWork80, {{0, 1, 7}, {8, 1, 1}, {24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0},
                          {32, 2, 4096}, {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096},
                          {64, 4, 0x00808080}, {68, 4, kFaces}});
  expect_effect(kFaces, 48,
                {{0, 4, 0xA7A0A7B7}, {4, 4, 0x90A090B7}, {12, 4, 0x90CF90B8}, {16, 4, 0xA7CFA7B8},
                 {24, 4, 0xBFA0BFB7}, {28, 4, 0xA8A0A8B7}, {36, 4, 0xA8CFA8B8}, {40, 4, 0xBFCFBFB8}});
  call(0x80112CD0, kWork80);
  EXPECT_EQ(words(kFaces, 12),
            (std::vector<uint32_t>{0xA7A0A7B7, 0x90A090B7, 0xEEEEEEEE, 0x90CF90B8, 0xA7CFA7B8,
                                   0xEEEEEEEE, 0xBFA0BFB7, 0xA8A0A8B7, 0xEEEEEEEE, 0xA8CFA8B8,
                                   0xBFCFBFB8, 0xEEEEEEEE}));
}

}  // namespace st03_start_test
