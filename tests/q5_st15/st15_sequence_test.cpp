// Stage 15's module entries, its head, the event's steps, the script
// routines that drive the cast and the play-time screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st15_sequence_test {

using port_test::any_word;

constexpr uint32_t kTableSet = 0x80100034;
constexpr uint32_t kRoomInit = 0x8010009C;
constexpr uint32_t kEventClear = 0x80100200;
constexpr uint32_t kEventStart = 0x80100264;
constexpr uint32_t kRoomChange = 0x801002B8;
constexpr uint32_t kScriptA2 = 0x801003A0;
constexpr uint32_t kScriptA3 = 0x801004A0;
constexpr uint32_t kScriptA6 = 0x80100610;
constexpr uint32_t kScriptA7 = 0x80100758;
constexpr uint32_t kScriptA9 = 0x801007E0;
constexpr uint32_t kCast0Set4 = 0x80100534;
constexpr uint32_t kTimeShow = 0x801008BC;
constexpr uint32_t kEventA = 0x80100B34;

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kStepWord = port_test::kStageRoomStep;
constexpr uint32_t kRoom = port_test::kStageRoomByte;
constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kEvStep = kEv + 4;
constexpr uint32_t kEvSub = kEv + 5;
constexpr uint32_t kEvCut = kEv + 8;
constexpr uint32_t kEvTimer = kEv + 12;
constexpr uint32_t kEvFrame = kEv + 16;
constexpr uint32_t kEvCast = kEv + 36;
constexpr uint32_t kEvScript = kEv + 164;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kWeapon = 0x800B5320;
constexpr uint32_t kRequest = 0x800C356C;
constexpr uint32_t kPool960 = 0x8009F108;
constexpr uint32_t kBg = 0x800BBA90;

const char* const kRecorded[] = {
    "func_80012F78", "func_80017C30", "func_8001D494", "func_8001D58C", "func_8001D878",
    "func_8001DDE4", "func_8001E6C0", "func_8001EAE8", "func_8001EC0C", "func_8001F070",
    "func_8001F20C", "func_80022FD4", "func_8002EA50", "Obj_work_flag_change", "func_800371A0",
    "func_80039820", "func_80042238", "func_80042314", "MojiTaskExec", "MojiTaskKill",
    "func_8005DC10", "func_80067B7C"};

class St15SeqTest : public port_test::StageLibraryTest {
 protected:
  St15SeqTest() : StageLibraryTest({&q5_st15::kModule}) {
    load(&q5_st15::kModule);
    for (const char* n : kRecorded)
      answer_import(n, [this, n](const port_test::import_call&) {
        const std::string name = n;
        if (name == "func_80042238") return hold_answer;
        if (name == "func_8001D878") return cd_answer;
        return 0u;
      });
  }
  // The room change's request: 255 to the room of stage 0x15 at the
  // origin, facing 0, the placement not kept, no fades (room < 0: none).
  void expect_room_change(int room) {
    expect_effect(0x800C3558, 28,
                  room < 0 ? std::vector<field_value>{}
                           : std::vector<field_value>{{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255}, {21, 1, 0},
                                                      {22, 1, 0x15}, {23, 1, uint32_t(room)}, {24, 2, 0xFFFF}});
  }
  // The cast: slot s holds a 960-byte work, behaviour 0xEE at step 0x77.
  void cast(uint32_t slots = 6) {
    also_writes_works_listed(kEvCast, 8);  // the scripts direct the event's cast
    for (uint32_t s = 0; s < slots; ++s) {
      const uint32_t w = work(s);
      poke32(kEvCast + 4 * s, w);
      poke8(w, 0x41);
      poke8(w + 9, 0xEE);
      poke8(w + 10, 0x77);
    }
  }
  static uint32_t work(uint32_t s) { return kPool960 + 960 * s; }
  bool shown(uint32_t s) { return (peek8(work(s)) & 2) != 0; }
  uint32_t hold_answer = 0, cd_answer = 0;
};

// Every entry of the module answers at its address, once.
TEST_F(St15SeqTest, EveryEntryAnswersOnce) {
  const uint32_t entries[] = {
      0x80100034, 0x8010009C, 0x80100200, 0x80100210, 0x80100264, 0x801002B0, 0x801002B8,
      0x8010031C, 0x801003A0, 0x801004A0, 0x801004EC, 0x80100534, 0x8010055C, 0x80100610,
      0x80100758, 0x801007B8, 0x801007E0, 0x801008BC, 0x80100A84, 0x80100AF4, 0x80100B34,
      0x80100CC8, 0x80100D24, 0x80100D80, 0x80100EA8, 0x80100FF0, 0x80101064, 0x801010B0,
      0x801010FC, 0x80101148, 0x801011B8, 0x801011FC, 0x80101258, 0x801012B4, 0x801013DC,
      0x80101524, 0x801015A0, 0x801015EC, 0x80101638, 0x801016E4, 0x80101730, 0x8010177C,
      0x801017C8, 0x80101814, 0x80101898, 0x8010191C, 0x8010198C, 0x801019D0, 0x80101A20,
      0x80101A6C, 0x80101AB8, 0x80101B20, 0x80101B64, 0x80101B8C, 0x80101B94, 0x80101C40,
      0x80101C90, 0x80101D4C, 0x80101DB4, 0x80101DF8, 0x80101E80, 0x80101F3C, 0x80101FA4,
      0x80102080, 0x801020BC, 0x80102158, 0x801021C0, 0x801023B4};
  EXPECT_EQ(std::size(entries), 68u);
  const port::fn_entry* rows = q5_st15::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st15::kModule.table.size(); ++i) {
    EXPECT_GE(rows[i].address, 0x80100034u);
    EXPECT_LT(rows[i].address, 0x801023B8u);
    EXPECT_TRUE(seen.insert(rows[i].address).second) << std::hex << rows[i].address;
  }
  for (uint32_t a : entries) EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
  EXPECT_EQ(seen.size(), 68u);
}

// The stage start writes the six tables and leaves the weapon byte alone;
// the room start-up reads its tables by the signed room byte with 8-bit
// edge sums; the event clear only clears the step word.
TEST_F(St15SeqTest, TheHeadSetsTheStageAndRoomUp) {
  poke8(kWeapon, 0x5A);
  // The six stage class-table words.
  expect_effect(0x1F800058, 24, {{0, 4, 0x80102480}, {4, 4, 0x80102604}, {8, 4, 0x80102634},
                                 {12, 4, 0x80102638}, {16, 4, 0x8010263C}, {20, 4, 0x80102650}});
  call(kTableSet);
  EXPECT_EQ(words(0x1F800058, 6), (std::vector<uint32_t>{0x80102480, 0x80102604, 0x80102634,
                                                         0x80102638, 0x8010263C, 0x80102650}));
  EXPECT_EQ(peek8(kWeapon), 0x5Au);

  poke8(kRoom, 0xFF);  // room -1: the tables' words before their first
  put_words(0x80164004 - 8, {0x0864C8C8u, 0x80170000u});  // x 200, z 200, width 100, depth 8
  poke32(0x80102654 - 4, 0x80171000);
  poke32(0x801026C0 - 4, 0x80172000);
  poke32(0x801026E0 - 4, 0x80173000);
  poke32(0x80102760 - 4, 2);
  poke32(kStepWord, 0xFFFFFFFF);
  expect_calls({{"func_80022FD4", {0x80171000}},
                {"func_8002EA50", {0x80172000, any_word}},
                {"func_800371A0", {0x80102738 + 16, 0x801026E8 - 40}},
                {"func_8005DC10", {0}}});
  // The grid block of the room's record (origin 200, 200; 100 x 8 cells;
  // the sums kept in 8 bits), the map-cell table and the room's exits; the
  // room routine's step word cleared.
  expect_effect(0x1F800040, 20, {{0, 1, 200}, {1, 1, 200}, {2, 1, 44}, {3, 1, 208}, {4, 2, 100}, {6, 2, 8},
                                 {8, 4, 0x80170000}, {12, 4, 0x8015C000}, {16, 4, 0x80173000}});
  expect_effect(kStepWord, 4, {{0, 4, 0}});
  call(kRoomInit);
  EXPECT_EQ(args_of("func_80022FD4"), (std::vector<uint32_t>{0x80171000}));
  EXPECT_EQ(args_of("func_8002EA50"), (std::vector<uint32_t>{0x80172000}));
  EXPECT_EQ(args_of("func_800371A0", 0), (std::vector<uint32_t>{0x80102738 + 16}));
  EXPECT_EQ(args_of("func_800371A0", 1), (std::vector<uint32_t>{0x801026E8 - 40}));
  EXPECT_EQ(bytes(0x1F800040, 4), (std::vector<uint8_t>{200, 200, 44, 208}));
  EXPECT_EQ(peek32(0x1F800050), 0x80173000u);
  EXPECT_EQ(peek32(kStepWord), 0u);

  poke32(kStepWord, 0x01020304);
  expect_effect(kStepWord, 4, {{0, 4, 0}});
  call(kEventClear);
  EXPECT_EQ(peek32(kStepWord), 0u);
}

// Event 74 starts once per room start: step 0 starts it and counts, any
// other step does nothing.
TEST_F(St15SeqTest, TheRoomRoutineStartsEvent74Once) {
  expect_calls({{"func_8001DDE4", {74}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(kEventStart, kRoomWork);
  for (int frame = 1; frame < 3; ++frame) {
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(kEventStart, kRoomWork);
  }
  EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{74}));
  EXPECT_EQ(peek8(kStepWord), 1u);
}

// The room change asks for an immediate change within stage 0x15, at the
// origin, without fades.
TEST_F(St15SeqTest, TheRoomChangeAsksForAnImmediateChange) {
  fill_pattern(0x800C3558, 28);
  expect_room_change(1);
  call(kRoomChange, 1);
  EXPECT_EQ(peek8(kRequest), 255u);
  EXPECT_EQ(peek8(0x800C356E), 0x15u);
  EXPECT_EQ(peek8(0x800C356F), 1u);
  EXPECT_EQ(peek8(0x800C356D), 0u);
  EXPECT_EQ(peek32(0x800C3560), 0u);
  EXPECT_EQ(peek16(0x800C3564), 0u);
  EXPECT_EQ(peek16(0x800C356A), 0u);
  EXPECT_EQ(peek16(0x800C3570), 0xFFFFu);
}

// The event's steps: hold, load, count-down, fade, scene and play; a
// step above 5 does nothing.
TEST_F(St15SeqTest, TheEventStepsThroughHoldLoadFadeAndScene) {
  struct step_case {
    const char* what;
    uint8_t step;
    uint32_t hold, cd;
    uint8_t step_after;
    std::vector<std::string> calls;
  };
  const step_case cases[] = {
      {"hold refused", 0, 0, 0, 0, {"func_80042238"}},
      {"held: load queued", 0, 1, 0, 1, {"func_80042238", "func_8001D58C"}},
      {"load running", 1, 0, 0, 1, {"func_8001D878"}},
      {"load done", 1, 0, 0x20, 2, {"func_8001D878"}},
      {"count-down ends: fade 2", 2, 0, 0, 3, {"func_80017C30"}},
      {"step 6", 6, 1, 0x20, 6, {}},
      {"step 255", 255, 1, 0x20, 255, {}},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    hold_answer = c.hold;
    cd_answer = c.cd;
    poke8(kEvStep, c.step);
    poke8(kPlayer, 0xFF);
    poke32(kEvTimer, 1);
    std::vector<port_test::expected_call> calls;
    for (const std::string& n : c.calls) {
      if (n == "func_80042238") calls.push_back({"func_80042238", {kPlayer}});
      if (n == "func_8001D58C") calls.push_back({"func_8001D58C", {0x2001000A}});
      if (n == "func_8001D878") calls.push_back({"func_8001D878"});
      if (n == "func_80017C30") calls.push_back({"func_80017C30", {2}});
    }
    expect_calls(calls);
    expect_effect(kEv, {{4, 1, c.step_after}, {12, 4, c.step == 2 ? 0u : 1u}});
    // Held: the player neither runs nor draws.
    expect_effect(kPlayer, 1, c.step == 0 && c.hold ? std::vector<field_value>{{0, 1, 0xFC}}
                                                    : std::vector<field_value>{});
    call(kEventA, kEv);
    EXPECT_EQ(peek8(kEvStep), c.step_after);
    EXPECT_EQ(names(), c.calls);
  }
  import_calls.clear();
  hold_answer = 1;
  poke8(kEvStep, 0);
  expect_calls({{"func_80042238", {kPlayer}}, {"func_8001D58C", {0x2001000A}}});
  expect_effect(kEv, {{4, 1, 1}});
  expect_effect(kPlayer, 1, {{0, 1, 0xFC}});
  call(kEventA, kEv);
  EXPECT_EQ(peek8(kPlayer), 0xFCu);
  EXPECT_EQ(args_of("func_8001D58C"), (std::vector<uint32_t>{0x2001000A}));
}

// Step 3 sets the scene up (camera, script, seven spawns) and plays the
// first frame of step 4 in the same call.
TEST_F(St15SeqTest, TheSceneIsSetUpAndPlayedInOneCall) {
  poke8(kEvStep, 3);
  poke8(kEvCut, 255);  // no record to run
  expect_calls({{0x80100A84u}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEv, {{4, 1, 4}});
  call(kEventA, kEv);
  EXPECT_EQ(peek8(kEvStep), 4u);
  EXPECT_EQ(args_of("func_8001F20C", 0), (std::vector<uint32_t>{0x80102A78}));
  EXPECT_EQ(args_of("func_8001F20C", 1), (std::vector<uint32_t>{0x801027B8}));
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x80102A00, 0x80102A14, 0x80102A28,
                                                              0x80102A3C, 0x80102A50, 0x80102A64,
                                                              0x80102A78}));
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001F070").size(), 1u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// Step 5 ends the event once no fade runs: CD stop, player and camera
// given back, game mode cleared, the game loop resumed.
TEST_F(St15SeqTest, StepFiveEndsTheEventOnceTheFadeIsOver) {
  poke8(kEv, 1);
  poke8(kEvStep, 5);
  poke8(kEvCut, 255);
  poke16(kFade, 1);
  expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEv, {});
  call(kEventA, kEv);
  EXPECT_EQ(peek8(kEv), 1u);
  EXPECT_TRUE(calls_of("func_80012F78").empty());

  import_calls.clear();
  poke16(kFade, 0);
  poke8(kPlayer, 0x80);
  poke32(0x80098AA8, 7);
  poke8(0x800C1B92, 0xFF);
  poke8(0x800A395C, 0);
  expect_calls({{"func_8001EC0C"},
                {"func_8001F070"},
                {"func_8001D494", {0, 1, 0}},
                {"func_80042314", {kPlayer}},
                {"func_80039820"},
                {"func_80012F78", {0x80013420}}});
  expect_effect(kEv, {{0, 1, 0}});
  // The player runs again, the camera follows it, the game mode is
  // cleared and the sequence bit of Game_status flags byte +0x82 too.
  expect_effect(kPlayer, 1, {{0, 1, 0x81}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  expect_effect(0x80098AA8, 4, {{0, 4, 0}});
  expect_effect(0x800C1B92, 1, {{0, 1, 0x7F}});
  call(kEventA, kEv);
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(peek8(kPlayer), 0x81u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(peek32(0x80098AA8), 0u);
  EXPECT_EQ(peek8(0x800C1B92), 0x7Fu);
  EXPECT_EQ(args_of("func_8001D494", 1), (std::vector<uint32_t>{1}));
  EXPECT_EQ(args_of("func_80042314"), (std::vector<uint32_t>{kPlayer}));
  EXPECT_EQ(args_of("func_80012F78"), (std::vector<uint32_t>{0x80013420}));
  EXPECT_EQ(calls_of("func_80039820").size(), 1u);
}

// The script routines act on their own frames only: a2's behaviour 1 of
// cast 0 needs frame 150, a3's look needs 210, a9's fade needs 850.
TEST_F(St15SeqTest, ScriptRoutinesActOnTheirFramesOnly) {
  struct frame_case {
    const char* what;
    uint32_t routine;
    int32_t frame;
    uint32_t slot;
    uint8_t behaviour, step;
    std::vector<field_value> also;  // the slot's other stores
  };
  const frame_case cases[] = {
      {"a2 frame 149", kScriptA2, 149, 0, 0xEE, 0x77, {}},
      {"a2 frame 150", kScriptA2, 150, 0, 1, 0, {}},
      {"a2 frame 151", kScriptA2, 151, 0, 0xEE, 0x77, {}},
      {"a3 frame 0", kScriptA3, 0, 1, 0, 0, {}},
      {"a3 frame 210", kScriptA3, 210, 3, 0, 0, {{272, 1, 9}}},  // look 9
      {"a3 frame 209", kScriptA3, 209, 3, 0xEE, 0x77, {}},
      {"a6 frame 115", kScriptA6, 115, 0, 7, 0, {{0, 1, 0x43}}},  // shown
      {"a6 frame 170", kScriptA6, 170, 0, 8, 0, {{0, 1, 0x43}}},
      {"cast 0 set 4", kCast0Set4, 0, 0, 4, 0, {}},
      {"cast 0 set 4, frame 1", kCast0Set4, 1, 0, 0xEE, 0x77, {}},
  };
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.what);
    cast();
    poke32(kEvFrame, uint32_t(c.frame));
    // The slot's behaviour from its first step when it changes, and its
    // other stores; every other slot as it was.
    for (uint32_t s = 0; s < 6; ++s) {
      std::vector<field_value> fields;
      if (s == c.slot) {
        if (c.behaviour != 0xEE) fields = {{9, 1, c.behaviour}, {10, 1, c.step}};
        fields.insert(fields.end(), c.also.begin(), c.also.end());
      }
      expect_effect(work(s), fields);
    }
    call(c.routine, kEv);
    EXPECT_EQ(peek8(work(c.slot) + 9), c.behaviour);
    EXPECT_EQ(peek8(work(c.slot) + 10), c.step);
  }
  cast();
  poke32(kEvFrame, 210);
  expect_effect(work(3), {{9, 1, 0}, {10, 1, 0}, {272, 1, 9}});
  call(kScriptA3, kEv);
  EXPECT_EQ(peek8(work(3) + 272), 9u);
  for (int32_t frame : {849, 850, 851}) {
    import_calls.clear();
    poke32(kEvFrame, uint32_t(frame));
    expect_calls(frame == 850 ? std::vector<port_test::expected_call>{{"func_80017C30", {11}}}
                              : std::vector<port_test::expected_call>{});
    call(kScriptA9, kEv);
    EXPECT_EQ(args_of("func_80017C30"), frame == 850 ? std::vector<uint32_t>{11} : std::vector<uint32_t>{})
        << frame;
  }
}

// a2's first frame: back to room 0, cast 5 given behaviour 1 without its
// step starting over, cast 0 placed and started; 4, 2, 5 hidden; 0, 1, 3
// shown.
TEST_F(St15SeqTest, ScriptA2PlacesTheFirstShot) {
  cast();
  poke32(kEvFrame, 0);
  expect_room_change(0);
  expect_effect(work(0), {{0, 1, 0x43}, {9, 1, 0}, {10, 1, 0}, {28, 4, 0xFF380000}, {36, 4, 0xFF9C0000}});
  expect_effect(work(1), {{0, 1, 0x43}});
  expect_effect(work(2), {});  // hidden already
  expect_effect(work(3), {{0, 1, 0x43}});
  expect_effect(work(4), {});
  expect_effect(work(5), {{9, 1, 1}});
  call(kScriptA2, kEv);
  EXPECT_EQ(peek8(0x800C356F), 0u);
  EXPECT_EQ(peek8(kRequest), 255u);
  EXPECT_EQ(peek8(work(5) + 9), 1u);
  EXPECT_EQ(peek8(work(5) + 10), 0x77u);
  EXPECT_EQ(peek32(work(0) + 28), 0xFF380000u);
  EXPECT_EQ(peek32(work(0) + 36), 0xFF9C0000u);
  EXPECT_EQ(peek8(work(0) + 9), 0u);
  EXPECT_EQ(peek8(work(0) + 10), 0u);
  const bool expect_shown[] = {true, true, false, true, false, false};
  for (uint32_t s = 0; s < 6; ++s) EXPECT_EQ(shown(s), expect_shown[s]) << s;
  EXPECT_EQ(peek8(work(4)) & 0xFD, 0x41u);  // only the drawn bit changes
}

// a9 counts the floaters' step on (1 becomes 2) rather than restarting it;
// a7 holds cast 1 for frames 0 to 9.
TEST_F(St15SeqTest, ScriptA9AdvancesTheFloatersAndA7HoldsCast1) {
  cast();
  poke8(work(4) + 10, 1);
  poke8(work(2) + 10, 1);
  poke32(kEvFrame, 0);
  expect_room_change(1);
  for (uint32_t s : {0u, 1u, 3u, 5u}) expect_effect(work(s), {});  // 0, 1 and 3 hidden already
  expect_effect(work(2), {{0, 1, 0x43}, {10, 1, 2}});
  expect_effect(work(4), {{0, 1, 0x43}, {10, 1, 2}});
  call(kScriptA9, kEv);
  EXPECT_EQ(peek8(work(4) + 10), 2u);
  EXPECT_EQ(peek8(work(2) + 10), 2u);
  EXPECT_TRUE(shown(4));
  EXPECT_FALSE(shown(0));
  EXPECT_EQ(peek8(0x800C356F), 1u);

  expect_effect(work(1), {{9, 1, 1}, {10, 1, 0}, {13, 1, 1}});
  expect_effect(work(3), {});  // hidden already
  call(kScriptA7, kEv);
  EXPECT_EQ(peek8(work(1) + 13), 1u);
  EXPECT_EQ(peek8(work(1) + 9), 1u);
  poke32(kEvFrame, 10);
  expect_effect(work(1), {{13, 1, 0}});
  call(kScriptA7, kEv);
  EXPECT_EQ(peek8(work(1) + 13), 0u);
}

// MENDED in the body: an empty cast slot (word 0) is skipped; nothing is
// written near address 0.
TEST_F(St15SeqTest, AnEmptyCastSlotIsSkipped) {
  poke32(kEvFrame, 0);
  const std::vector<uint8_t> low = bytes(0x80000000, 0x200);
  // Only the room changes: a1 to room 1, a2 and a6 to room 0, a9 to 1.
  const struct {
    uint32_t routine;
    int room;
  } steps[] = {{0x8010031C, 1}, {kScriptA2, 0}, {kScriptA6, 0}, {kScriptA7, -1}, {kScriptA9, 1}};
  for (const auto& r : steps) {
    expect_room_change(r.room);
    call(r.routine, kEv);
  }
  EXPECT_EQ(bytes(0x80000000, 0x200), low);
}

// The play-time screen: swaps after 300 calls, shows the time, accepts
// START in sub-state 4 only, ends at 1500 calls, and raises the event's
// step once the last fade is over.
TEST_F(St15SeqTest, ThePlayTimeScreenRunsItsSubStates) {
  poke8(kBg, 0xFF);
  poke8(kBg + 56, 0x00);
  expect_calls({{"Obj_work_flag_change", {0x56, 0x80}}, {"func_80017C30", {2}}});
  expect_effect(kEv, {{5, 1, 1}, {12, 4, 1}});
  // Background 0 hidden, 1 shown (their animate and draw bits).
  expect_effect(kBg, 1, {{0, 1, 0xFC}});
  expect_effect(kBg + 56, 1, {{0, 1, 3}});
  call(kTimeShow, kEv);
  EXPECT_EQ(peek8(kEvSub), 1u);
  EXPECT_EQ(peek8(kBg), 0xFCu);
  EXPECT_EQ(peek8(kBg + 56), 3u);
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), (std::vector<uint32_t>{0x56}));
  EXPECT_EQ(peek32(kEvTimer), 1u);
  // Every call counts the timer on, also while it waits.
  for (uint32_t t = 1; t < 300; ++t) {
    expect_calls({});
    expect_effect(kEv, {{12, 4, t + 1}});
    call(kTimeShow, kEv);
  }
  EXPECT_EQ(peek8(kEvSub), 1u);
  expect_calls({{"func_80017C30", {10}}});
  expect_effect(kEv, {{5, 1, 2}, {12, 4, 301}});
  call(kTimeShow, kEv);  // timer 300
  EXPECT_EQ(peek8(kEvSub), 2u);

  poke16(kFade, 1);
  expect_calls({});
  expect_effect(kEv, {{12, 4, 302}});
  call(kTimeShow, kEv);
  EXPECT_EQ(peek8(kEvSub), 2u);
  poke16(kFade, 0);
  import_calls.clear();
  expect_calls({{"func_80017C30", {2}}, {"func_80067B7C"}, {"MojiTaskExec", {0, any_word, 0xFFFFFFFF}}});
  expect_effect(kEv, {{5, 1, 3}, {12, 4, 1}});
  // Background 1 hidden, 2 shown.
  expect_effect(kBg + 56, 1, {{0, 1, 0}});
  expect_effect(kBg + 112, 1, {{0, 1, peek8(kBg + 112) | 3u}});
  call(kTimeShow, kEv);
  EXPECT_EQ(peek8(kEvSub), 3u);
  EXPECT_EQ(peek8(kBg + 56), 0u);
  EXPECT_EQ(peek8(kBg + 112) & 3, 3u);
  EXPECT_EQ(names(), (std::vector<std::string>{"func_80017C30", "func_80067B7C", "MojiTaskExec"}));
  EXPECT_EQ(args_of("MojiTaskExec", 2), (std::vector<uint32_t>{0xFFFFFFFF}));

  poke8(0x800C0C2A, 0x08);  // START held in sub-state 3: no effect
  for (uint32_t t = 1; t < 300; ++t) {
    expect_calls({});
    expect_effect(kEv, {{12, 4, t + 1}});
    call(kTimeShow, kEv);
  }
  EXPECT_EQ(peek8(kEvSub), 3u);
  expect_calls({});
  expect_effect(kEv, {{5, 1, 4}, {12, 4, 301}});
  call(kTimeShow, kEv);
  EXPECT_EQ(peek8(kEvSub), 4u);
  expect_calls({{"func_80017C30", {11}}});
  expect_effect(kEv, {{5, 1, 5}, {12, 4, 302}});
  call(kTimeShow, kEv);  // START on the first call of sub-state 4
  EXPECT_EQ(peek8(kEvSub), 5u);

  poke8(kEvStep, 4);
  poke16(kFade, 1);
  expect_calls({});
  expect_effect(kEv, {{12, 4, 303}});
  call(kTimeShow, kEv);
  EXPECT_EQ(peek8(kEvStep), 4u);
  poke16(kFade, 0);
  expect_calls({{"MojiTaskKill"}});
  expect_effect(kEv, {{4, 1, 5}, {12, 4, 304}});
  call(kTimeShow, kEv);
  EXPECT_EQ(peek8(kEvStep), 5u);
  EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
}

// Without START, sub-state 4 ends on its own at the 1500th call.
TEST_F(St15SeqTest, ThePlayTimeScreenTimesOutAt1500) {
  poke8(kEvSub, 4);
  for (uint32_t t : {1499u, 1500u}) {
    poke32(kEvTimer, t);
    expect_calls(t == 1500 ? std::vector<port_test::expected_call>{{"func_80017C30", {11}}}
                           : std::vector<port_test::expected_call>{});
    expect_effect(kEv, {{5, 1, t == 1500 ? 5u : 4u}, {12, 4, t + 1}});
    call(kTimeShow, kEv);
    EXPECT_EQ(peek8(kEvSub), t == 1500 ? 5u : 4u) << t;
  }
}

}  // namespace st15_sequence_test
