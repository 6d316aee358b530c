// Stage 16's module entries, head, events, exits and script routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st16_events_test {

using port_test::expected_call;

constexpr uint32_t kEventA = 0x801006A8;
constexpr uint32_t kEventB = 0x80100C84;
constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kEvStep = kEv + 4;
constexpr uint32_t kEvOnce = kEv + 5;
constexpr uint32_t kEvMark = kEv + 10;
constexpr uint32_t kEvFrame = kEv + 16;
constexpr uint32_t kEvCast = kEv + 36;
constexpr uint32_t kEvScript = kEv + 164;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kSelector = port_test::kStageRoomEventByte;
constexpr uint32_t kPool960 = 0x8009F108;
constexpr uint32_t kScriptRec = 0x80170000;

class St16EventTest : public port_test::StageLibraryTest {
 protected:
  St16EventTest() : StageLibraryTest({&q5_st16::kModule}) {
    load(&q5_st16::kModule);
    for (const char* n : {"func_8001DDE4", "func_8001E6C0", "func_8001B33C", "func_8001D58C",
                          "func_80017C30", "func_8001EAE8", "func_8001EC0C", "func_8001F070",
                          "func_8001D494", "func_80042314", "Sce_flag_on", "func_80022FD4",
                          "func_8002EA50", "func_800371A0", "func_8005DC10"})
      answer_import(n, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001D878", [](const port_test::import_call&) { return 0x20u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    poke32(kEvScript, kScriptRec);
    also_writes_works_listed(kEvCast, 8);  // the scripts drive the event's cast
  }
  static constexpr uint32_t kReq = 0x800C3558;      // the stage-change request
  static constexpr uint32_t kLiftByte = 0x800C1B8B;  // the byte each event's end writes
  static constexpr uint32_t kPlayerFlags = 0x800B51B0;
  // A room change: request 255 to the room (the stage byte left) at the
  // origin, facing 0, the placement not kept, no fades (room < 0: none).
  void expect_room_change(int room) {
    expect_effect(kReq, 28,
                  room < 0 ? std::vector<field_value>{}
                           : std::vector<field_value>{{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255}, {21, 1, 0},
                                                      {23, 1, uint32_t(room)}, {24, 2, 0xFFFF}});
  }
  // An event's exit: request 2 with fade-out 2 and no fade-in, the
  // placement not kept, to the stage and room at (x, y) word `xy`, z and
  // facing; the lift byte.
  void expect_exit(uint32_t stage, uint32_t room, uint32_t xy, uint32_t z, uint32_t facing, uint32_t lift) {
    expect_effect(kReq, 28, {{8, 4, xy}, {12, 2, z}, {18, 2, facing}, {20, 1, 2}, {21, 1, 0}, {22, 1, stage},
                             {23, 1, room}, {24, 2, 0xFF02}});
    expect_effect(kLiftByte, 1, {{0, 1, lift}});
  }
  // Event A's exit: stage 0x13, room 0x0B at (-64, -1, 192) facing 0x800.
  void expect_exit_a() { expect_exit(0x13, 0x0B, 0xFFFFFFC0, 192, 0x800, 1); }
  void set_flag33() { set_flag(33); }
  static uint32_t work(uint32_t s) { return kPool960 + 960 * s; }
  void cast() {
    for (uint32_t s = 0; s < 3; ++s) {
      poke32(kEvCast + 4 * s, work(s));
      poke8(work(s), 0x40);
    }
  }
  uint32_t skip = 0, random = 0;
};

TEST_F(St16EventTest, EveryEntryAnswersOnce) {
  const uint32_t entries[] = {
      0x8010009C, 0x8010010C, 0x80100270, 0x80100280, 0x801002D4, 0x80100320, 0x80100328,
      0x80100374, 0x801003D8, 0x80100424, 0x80100498, 0x801004D0, 0x80100560, 0x801005E4,
      0x80100668, 0x801006A8, 0x80100970, 0x801009D4, 0x80100A08, 0x80100A74, 0x80100A7C,
      0x80100B24, 0x80100BDC, 0x80100C44, 0x80100C84, 0x80100F60, 0x80100F68, 0x801010CC,
      0x801010D4, 0x801011B4, 0x80101210, 0x80101264, 0x801012A0, 0x801014A4, 0x801014CC,
      0x801014F4, 0x8010163C, 0x801016B0, 0x80101770, 0x80101790, 0x801017F4, 0x801017FC,
      0x80101804, 0x80101B20, 0x80101B88, 0x80101C4C, 0x80101CE0, 0x80101CE8, 0x80101D24,
      0x80101F34, 0x80101F5C, 0x80101F84, 0x80101FAC, 0x80101FD4, 0x8010211C, 0x80102190,
      0x8010223C, 0x8010225C, 0x801022C0, 0x80102404, 0x8010244C, 0x801024B8, 0x801026CC,
      0x80102730, 0x80102788, 0x801028C8, 0x8010291C, 0x8010299C, 0x801029E4, 0x801029F8,
      0x80102BEC, 0x80102C50, 0x80102C58, 0x80102C98, 0x80102CF4, 0x80102D80, 0x80102DBC,
      0x80102E58, 0x80102EC0, 0x801030B4};
  EXPECT_EQ(std::size(entries), 80u);
  const port::fn_entry* rows = q5_st16::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st16::kModule.table.size(); ++i)
    EXPECT_TRUE(seen.insert(rows[i].address).second) << std::hex << rows[i].address;
  for (uint32_t a : entries) EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
  EXPECT_EQ(seen.size(), 80u);
}

// The stage start clears the in-use weapon; each room routine starts its
// event once per room start.
TEST_F(St16EventTest, TheHeadClearsTheWeaponAndStartsEachEventOnce) {
  poke8(0x800B5320, 2);
  // The player's in-use special weapon cleared; the six stage class-table
  // words.
  expect_effect(0x800B5320, 1, {{0, 1, 0}});
  expect_effect(0x1F800058, 24, {{0, 4, 0x801033D0}, {4, 4, 0x80103470}, {8, 4, 0x8010348C},
                                 {12, 4, 0x80103490}, {16, 4, 0x801034AC}, {20, 4, 0x801034C0}});
  call(0x8010009C);
  EXPECT_EQ(peek8(0x800B5320), 0u);
  EXPECT_EQ(peek32(0x1F800058), 0x801033D0u);
  for (uint32_t routine : {0x801002D4u, 0x80100328u}) {
    poke32(0x800989FC, 0);
    expect_calls({{"func_8001DDE4", {routine == 0x801002D4u ? 49u : 50u}}});
    expect_effect(0x800989F8, {{4, 1, 1}});
    call(routine, 0x800989F8);
    for (int i = 1; i < 3; ++i) {
      expect_calls({});
      expect_effect(0x800989F8, {});
      call(routine, 0x800989F8);
    }
  }
  EXPECT_EQ(args_of("func_8001DDE4", 0), (std::vector<uint32_t>{49, 50}));
}

// Event A's file variant comes from rand bits 8-9; variants 1 and 3 share
// a file, variant 2 marks the event state.
TEST_F(St16EventTest, EventAPicksItsFileFromRandBits8And9) {
  struct variant_case {
    uint32_t random;
    uint16_t variant;
    uint32_t file;
    uint8_t mark;
  };
  const variant_case cases[] = {
      {0x0000, 0, 0x20010010, 0}, {0x0100, 1, 0x20010011, 0}, {0x02FF, 2, 0x20010012, 0xFF},
      {0x7300, 3, 0x20010011, 0}, {0x00FF, 0, 0x20010010, 0},
  };
  for (const variant_case& c : cases) {
    import_calls.clear();
    random = c.random;
    poke8(kEvStep, 1);
    poke8(kEvMark, 0x55);
    expect_calls({{"func_8001B33C"}, {"rand"}, {"func_8001D58C", {c.file}}});
    expect_effect(kEv, {{4, 1, 2}, {10, 1, c.mark}});
    expect_effect(0x8010E050, 2, {{0, 2, c.variant}});  // event A's file variant
    call(kEventA, kEv);
    EXPECT_EQ(peek16(0x8010E050), c.variant);
    EXPECT_EQ(args_of("func_8001D58C", 0), (std::vector<uint32_t>{c.file}));
    EXPECT_EQ(peek8(kEvMark), c.mark);
    EXPECT_EQ(peek8(kEvStep), 2u);
  }
  import_calls.clear();
  random = 0x0100;
  poke8(kEvStep, 1);
  poke8(kEvMark, 0x55);
  expect_calls({{"func_8001B33C"}, {"rand"}, {"func_8001D58C", {0x2001001D}}});
  expect_effect(kEv, {{4, 1, 2}});
  call(kEventB, kEv);
  EXPECT_EQ(args_of("func_8001D58C", 0), (std::vector<uint32_t>{0x2001001D}));
  EXPECT_EQ(peek8(kEvMark), 0x55u);
}

// A skip is honoured only in step 6 without a fade; it starts fade 10 and
// sets flag 37 (event A); the stage change waits for the fade.
TEST_F(St16EventTest, TheSkipWorksOnlyInStep6WithoutAFade) {
  struct skip_case {
    const char* what;
    uint8_t step;
    uint16_t fade;
    uint32_t skip;
    uint8_t step_after;
    size_t fades;
  };
  const skip_case cases[] = {
      {"step 6, skip, no fade", 6, 0, 1, 10, 1},
      {"step 6, skip, fading", 6, 1, 1, 6, 0},
      {"step 6, no skip", 6, 0, 0, 6, 0},
      {"step 10, skip", 10, 1, 1, 10, 0},
      {"step 11", 11, 0, 1, 11, 0},
      {"step 8", 8, 0, 1, 8, 0},
  };
  for (const skip_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kEv, 1);
    poke8(kEvStep, c.step);
    poke16(kFade, c.fade);
    poke8(kScriptRec, 0);
    skip = c.skip;
    // Step 6 asks for the skip only while no fade runs; steps 6 and 10
    // then run the script's frame, and the exit follows once no fade runs.
    std::vector<expected_call> calls;
    const bool frame = c.step == 6 || c.step == 10;
    if (c.step == 6 && c.fade == 0) calls.push_back({"func_8001DE84"});
    if (c.fades) {
      calls.push_back({"func_80017C30", {10}});
      calls.push_back({"Sce_flag_on", {37}});
    }
    if (frame) {
      calls.push_back({0x80100668u, {kEv}});
      calls.push_back({"func_8001EC0C"});
      calls.push_back({"func_8001F070"});
    }
    const bool exits = c.step_after == 10 && c.fade == 0;
    if (exits) {
      calls.push_back({"func_8001D494", {0, 1, 0}});
      calls.push_back({"func_80042314", {0x800B51B0}});
    }
    expect_calls(calls);
    if (exits) {
      expect_effect(kEv, {{0, 1, 0}, {4, 1, c.step_after}});
      expect_exit_a();
    } else {
      expect_effect(kEv, {});
    }
    call(kEventA, kEv);
    EXPECT_EQ(peek8(kEvStep), c.step_after);
    EXPECT_EQ(calls_of("func_80017C30").size(), c.fades);
    EXPECT_EQ(calls_of("Sce_flag_on").size(), c.fades);
  }
}

// Step 4 fades in, sets the scene up and plays its first frame at once.
TEST_F(St16EventTest, Step4SetsTheSceneUpInTheSameCall) {
  poke8(kEvStep, 3);
  poke32(kEv + 12, 1);
  expect_calls({});
  expect_effect(kEv, {{4, 1, 4}, {12, 4, 0}});
  call(kEventA, kEv);
  EXPECT_EQ(peek8(kEvStep), 4u);
  poke8(kScriptRec, 0xFF);
  poke16(kFade, 1);
  expect_calls({{"func_80017C30", {2}},
                {0x801005E4u, {kEv}},
                {0x80100668u, {kEv}},
                {"func_8001EC0C"},
                {"func_8001F070"}});
  expect_effect(kEv, {{4, 1, 6}, {164, 4, 0x801038C8}});
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80103738}});  // the event camera key-frame list
  call(kEventA, kEv);
  EXPECT_EQ(peek8(kEvStep), 6u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80103738u);
  EXPECT_EQ(peek32(kEvScript), 0x801038C8u);
  EXPECT_EQ(args_of("func_8001EAE8", 0), (std::vector<uint32_t>{0x801036FC, 0x80103710, 0x80103724}));
  EXPECT_EQ(args_of("func_80017C30", 0), (std::vector<uint32_t>{2}));
}

// The exits: A to 0x13/0x0B; B to 0x1B/6, or with selector 7 and flag 33
// to 0x17/3 at the origin.
TEST_F(St16EventTest, TheExitsWriteTheirRequests) {
  struct exit_case {
    const char* what;
    uint32_t routine;
    uint8_t selector;
    bool flag33;
    uint8_t stage, room;
    uint32_t xy;
    uint16_t z, facing;
    uint8_t exit_byte;
  };
  const exit_case cases[] = {
      {"A", kEventA, 7, true, 0x13, 0x0B, 0xFFFFFFC0, 192, 0x800, 1},
      {"B default", kEventB, 7, false, 0x1B, 6, 0xFFFFFFC0, 192, 0x800, 0},
      {"B selector 6", kEventB, 6, true, 0x1B, 6, 0xFFFFFFC0, 192, 0x800, 0},
      {"B selector 7, flag 33", kEventB, 7, true, 0x17, 3, 0, 0, 0, 0},
  };
  for (const exit_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(0x800C3558, 28);
    fill(kFlagBytes, 8, 0);  // the scenario flags of these events clear
    if (c.flag33) set_flag33();
    poke8(kSelector, c.selector);
    poke8(kEv, 1);
    poke8(kEvStep, 10);
    poke16(kFade, 0);
    poke8(0x800B51B0, 0x80);
    std::vector<expected_call> calls;
    calls.push_back({c.routine == kEventA ? 0x80100668u : 0x80100C44u, {kEv}});
    calls.push_back({"func_8001EC0C"});
    calls.push_back({"func_8001F070"});
    if (c.routine == kEventB && c.selector == 7) calls.push_back({"Sce_flag_test", {33}});
    calls.push_back({"func_8001D494", {0, 1, 0}});
    calls.push_back({"func_80042314", {0x800B51B0}});
    expect_calls(calls);
    expect_effect(kEv, {{0, 1, 0}});
    expect_exit(c.stage, c.room, c.xy, c.z, c.facing, c.exit_byte);
    // Event B's exit lets the player run again.
    expect_effect(kPlayerFlags, 1, c.routine == kEventB ? std::vector<field_value>{{0, 1, 0x81}}
                                                        : std::vector<field_value>{});
    call(c.routine, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
    EXPECT_EQ(peek8(0x800C356C), 2u);
    EXPECT_EQ(peek8(0x800C356D), 0u);
    EXPECT_EQ(peek8(0x800C356E), c.stage);
    EXPECT_EQ(peek8(0x800C356F), c.room);
    EXPECT_EQ(peek32(0x800C3560), c.xy);
    EXPECT_EQ(peek16(0x800C3564), c.z);
    EXPECT_EQ(peek16(0x800C356A), c.facing);
    EXPECT_EQ(peek16(0x800C3570), 0xFF02u);
    EXPECT_EQ(peek8(0x800C1B8B), c.exit_byte);
  }
  EXPECT_EQ(peek8(0x800B51B0), 0x81u);
}

// b4 with selector 7 and flag 33 turns its own record into an end record;
// otherwise it waits for the fade and acts once.
TEST_F(St16EventTest, ScriptB4EndsTheScriptOrActsOnce) {
  cast();
  poke8(kSelector, 7);
  set_flag33();
  expect_calls({{"Sce_flag_test", {33}}});
  expect_effect(kEv, {});
  expect_effect(kScriptRec, 1, {{0, 1, 0xFF}});  // the cut byte of the current script record
  call(0x80100B24, kEv);
  EXPECT_EQ(peek8(kScriptRec), 0xFFu);
  EXPECT_EQ(peek8(kEvOnce), 0u);
  EXPECT_TRUE(calls_of("func_80017C30").empty());

  poke8(kScriptRec, 0);
  poke8(kSelector, 6);
  poke16(kFade, 1);
  expect_calls({});
  expect_effect(kEv, {});
  call(0x80100B24, kEv);
  EXPECT_EQ(peek8(kEvOnce), 0u);
  poke16(kFade, 0);
  expect_calls({{"func_80017C30", {3}}});
  expect_effect(kEv, {{5, 1, 1}});
  // Back to room 0; cast 0 on in its third behaviour.
  expect_room_change(0);
  expect_effect(work(0), {{0, 1, peek8(work(0)) | 3u}, {9, 1, 3}, {10, 1, 0}});
  call(0x80100B24, kEv);
  expect_calls({});
  expect_effect(kEv, {});
  call(0x80100B24, kEv);
  EXPECT_EQ(peek8(kEvOnce), 1u);
  EXPECT_EQ(args_of("func_80017C30", 0), (std::vector<uint32_t>{3}));
  EXPECT_EQ(peek8(work(0) + 9), 3u);
  EXPECT_EQ(peek8(work(0)) & 3, 3u);
  EXPECT_EQ(peek8(0x800C356C), 255u);
  EXPECT_EQ(peek8(0x800C356F), 0u);
  EXPECT_EQ(peek16(0x800C3570), 0xFFFFu);
}

// The scripts' writes to the cast on their frames.
TEST_F(St16EventTest, ScriptsDriveTheCast) {
  // Flags, state, behaviour and sub-state of a slot; each starts idle.
  struct slot_bytes {
    uint8_t flags, state, sub, step;
  };
  constexpr slot_bytes idle{0x40, 0, 0, 0};
  struct script_case {
    const char* what;
    uint32_t routine;
    int32_t frame;
    slot_bytes after[3];
    int room;  // the room change (-1: none)
  };
  // (Taking a slot off or hiding it leaves an idle slot's flags as they are.)
  const script_case cases[] = {
      {"a1", 0x801003D8, 0, {{0x40, 0, 1, 0}, idle, idle}, -1},
      {"a2", 0x80100424, 0, {idle, {0x42, 0, 1, 1}, idle}, 1},
      {"a3 frame 8", 0x80100498, 8, {idle, {0x42, 0, 2, 1}, idle}, -1},
      {"a3 frame 0", 0x80100498, 0, {idle, idle, idle}, -1},
      {"a4", 0x801004D0, 0, {{0x43, 2, 1, 2}, idle, idle}, 0},
      {"b1", 0x801009D4, 0, {{0x43, 0, 1, 0}, idle, idle}, -1},
      {"b3", 0x80100A7C, 0, {{0x43, 0, 2, 0}, idle, idle}, 2},
  };
  for (const script_case& c : cases) {
    SCOPED_TRACE(c.what);
    cast();
    for (uint32_t s = 0; s < 3; ++s) put_words(work(s) + 8, {0});
    poke32(kEvFrame, uint32_t(c.frame));
    for (uint32_t s = 0; s < 3; ++s) {
      const slot_bytes& a = c.after[s];
      expect_effect(work(s), {{0, 1, a.flags}, {8, 1, a.state}, {9, 1, a.sub}, {10, 1, a.step}});
    }
    expect_room_change(c.room);
    // b3 also lets the player rest (its run bit cleared).
    if (c.routine == 0x80100A7C) expect_effect(kPlayerFlags, 1, {{0, 1, peek8(kPlayerFlags) & ~1u}});
    call(c.routine, kEv);
    for (uint32_t s = 0; s < 3; ++s) {
      SCOPED_TRACE(s);
      EXPECT_EQ(peek8(work(s)), c.after[s].flags);
      EXPECT_EQ(peek8(work(s) + 8), c.after[s].state);
      EXPECT_EQ(peek8(work(s) + 9), c.after[s].sub);
      EXPECT_EQ(peek8(work(s) + 10), c.after[s].step);
    }
  }
}

// MENDED in the body: an empty cast slot is skipped.
TEST_F(St16EventTest, AnEmptyCastSlotIsSkipped) {
  poke32(kEvFrame, 0);
  const std::vector<uint8_t> low = bytes(0x80000000, 0x40);
  uint32_t acted = 0;
  // Only the room changes (and b3's player bit) are left: a2 and b2 to
  // room 1, a4 to 0, a5 and b3 to 2.
  const struct {
    uint32_t routine;
    int room;
  } steps[] = {{0x801003D8, -1}, {0x80100424, 1}, {0x801004D0, 0}, {0x80100560, 2},
               {0x801009D4, -1}, {0x80100A08, 1}, {0x80100A7C, 2}, {0x80100B24, -1}};
  for (const auto& st : steps) {
    const uint32_t r = st.routine;
    // a5 acts once (byte +5 = 0, no fade), b4 then finds +5 counted.
    expect_calls(r == 0x80100560u ? std::vector<expected_call>{{"func_80017C30", {3}}}
                                  : std::vector<expected_call>{});
    if (r == 0x80100560u) acted = 1;
    expect_effect(kEv, {{5, 1, acted}});
    expect_room_change(st.room);
    if (r == 0x80100A7C) expect_effect(kPlayerFlags, 1, {{0, 1, peek8(kPlayerFlags) & ~1u}});
    call(r, kEv);
  }
  EXPECT_EQ(bytes(0x80000000, 0x40), low);
}

// Once the skip or the script's end has started fade 10, the stage change
// waits for the fade to end.
TEST_F(St16EventTest, TheStageChangeWaitsForFade10) {
  poke8(kEv, 1);
  poke8(kEvStep, 10);
  poke16(kFade, 1);
  expect_calls({{0x80100668u, {kEv}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEv, {});
  call(kEventA, kEv);
  EXPECT_EQ(peek8(kEv), 1u);
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  poke16(kFade, 0);
  expect_calls({{0x80100668u, {kEv}},
                {"func_8001EC0C"},
                {"func_8001F070"},
                {"func_8001D494", {0, 1, 0}},
                {"func_80042314", {0x800B51B0}}});
  expect_effect(kEv, {{0, 1, 0}});
  expect_exit_a();
  call(kEventA, kEv);
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(peek8(0x800C356E), 0x13u);
}

}  // namespace st16_events_test
