// Stage 00's trigger zones: the runner's start over every room's list, its
// frame (the player's cell, the room's scripts in order), the zone test's
// edges, the message scripts' table of gates, freezes and close effects,
// and the ledge, landing, delayed, clear-room and weapon-choice scripts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_zones_test {

constexpr uint32_t kRunnerMain = 0x80114424, kRunnerInit = 0x80114460, kRunnerRun = 0x80114504,
                   kRunnerRelease = 0x801145D4, kTest = 0x801159F8;
constexpr uint32_t kSeekStart = 0x801145F4, kMsg1552 = 0x8011466C, kMsg1554 = 0x80114774,
                   kMsg1555 = 0x80114838, kMsgFacing = 0x801148F4, kSeek1557 = 0x80114A34,
                   kClearRoom = 0x80114AAC, kMsg1558 = 0x80114C88, kMsg1559 = 0x80114D90,
                   kLedge = 0x80114E98, kMsg1561 = 0x80114FE0, kLanding = 0x801150CC,
                   kMsg1563 = 0x80115210, kMsg1564 = 0x80115330, kExamine = 0x80115480,
                   kMsgLast = 0x801155A4, kDelayed = 0x801156C8, kWeapon = 0x80115848;
constexpr uint32_t kRunnerStates = 0x8011CB18, kScripts = 0x8011CB24, kRooms = 0x8011CC9C,
                   kFiles = 0x8011CCC0, kDelay = 0x8011CCE0;
constexpr uint32_t kRunner = 0x800BF118 + 80 * 3;
constexpr uint32_t kLists = 0x80170000;
constexpr uint32_t kRecord = 0x80170400;
constexpr uint32_t kRoom = port_test::kStageRoomByte;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kHoldByte = 0x800B526D;
constexpr uint32_t kMoji = 0x80098A58;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kWeaponInUse = 0x800B5320;
constexpr uint32_t kRoutineA = 0x801E0100, kRoutineB = 0x801E0200;

class St00ZonesTest : public st00_stage::St00Test {
 protected:
  St00ZonesTest() : St00Test() {
    player_written();
    also_writes(kDelay, 4);  // the zone's delay word
    // The test's zone lists of 16-byte records and its record.
    also_writes(kLists, 0x200);
    declare_work(kRecord, 16);
    load(&q5_st00::kModule);
    for (const char* quiet : {"MojiTaskExec2", "Obj_work_flag_change", "func_8001D648",
                              "func_80017C30", "Cd_read_comb", "Cd_read_sync"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    fill(kFlagBytes + 1536 / 8, 8, 0);  // the stage's scenario flags all clear
    // The runner in its slot over what the slot held (the pool's pattern),
    // as the allocator hands it out, in use.
    as_allocated(kRunner, false);
    poke8(kRunner, 1);
    put_record(kRecord, 0, 9, 4, 6, 2, 3);
  }
  void put_record(uint32_t at, uint32_t kind, uint32_t message, int32_t x0, int32_t z0,
                  uint32_t w, uint32_t d) {
    // Over what the data holds (the pattern), as the runner's start leaves
    // it: the state word +8..+11 cleared; the counter +12 at 0.
    fill_pattern(at, 16);
    fill(at + 8, 6, 0);
    poke8(at, kind);
    poke8(at + 1, message);
    poke8(at + 2, uint32_t(x0));
    poke8(at + 3, uint32_t(z0));
    poke16(at + 4, w);
    poke16(at + 6, d);
  }
  // The runner's player cell.
  void cell(int32_t x, int32_t z) {
    poke16(kRunner + 56, uint32_t(x));
    poke16(kRunner + 58, uint32_t(z));
  }
  void inside() { cell(5, 7); }
  void outside() { cell(20, 20); }
  void window(bool open) { poke32(kMoji, open ? 0x08000000 : 0); }
  uint32_t state() { return peek8(kRecord + 8); }
  bool held() { return (peek8(kHoldByte) & 0x40) != 0; }
  uint32_t run(uint32_t script) { return call(script, kRunner, kRecord); }
  // The control hold the next frame sets or releases: bit 0x40 of the
  // player's byte +189, its other bits kept.
  void expect_hold(bool on) {
    const uint32_t b = peek8(kHoldByte);
    expect_effect(kHoldByte, 1, {{0, 1, on ? (b | 0x40) : (b & ~0x40u)}});
  }
  // A frame of a script whose calls are stated, "name(word,word)" each in
  // order. The scripts' flag tests are their gates: the gate cases check
  // which flags they read by what the scripts do.
  // The record's fields the frame writes (its state +8, its counter +12)
  // are stated with it; no field: the record is left as it was.
  uint32_t run(uint32_t script, const std::vector<std::string>& made,
               std::vector<field_value> record = {}) {
    expect_calls(stated(made), {"Sce_flag_test"});
    expect_effect(kRecord, record);
    return call(script, kRunner, kRecord);
  }
  static std::vector<port_test::expected_call> stated(const std::vector<std::string>& made) {
    std::vector<port_test::expected_call> out;
    for (const std::string& m : made) {
      const size_t open = m.find('(');
      std::vector<port_test::expected_word> words;
      size_t at = open + 1;
      while (at < m.size() && m[at] != ')') {
        const size_t end = m.find_first_of(",)", at);
        words.push_back(uint32_t(std::stol(m.substr(at, end - at))));
        at = m[end] == ',' ? end + 1 : end;
      }
      out.push_back(port_test::expected_call(m.substr(0, open).c_str(), words));
    }
    return out;
  }

  // The calls with effects, in order: "name(arg, arg)".
  std::vector<std::string> effects() const {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls) {
      if (c.name == "Sce_flag_on" || c.name == "Sce_flag_off" || c.name == "func_8001D648" ||
          c.name == "func_80017C30" || c.name == "Cd_read_comb")
        out.push_back(c.name + "(" + std::to_string(c.args[0]) + ")");
      else if (c.name == "MojiTaskExec2" || c.name == "Obj_work_flag_change")
        out.push_back(c.name + "(" + std::to_string(c.args[0]) + "," +
                      std::to_string(int32_t(c.args[1])) + ")");
    }
    return out;
  }

  uint32_t ground = 0;
};

using strings = std::vector<std::string>;

// ---- the runner ----------------------------------------------------------------

TEST_F(St00ZonesTest, TheRunnersStartClearsEveryRecordOfEveryListedRoom) {
  // Room 0: two records; room 1: none; room 2: one; then the end; a list
  // past the end is not touched.
  const uint32_t a = kLists, b = kLists + 0x100, past = kLists + 0x200;
  for (uint32_t r : {a, a + 16, b, past}) {
    put_record(r, 1, 0, 0, 0, 1, 1);
    poke32(r + 8, 0x01020304);
  }
  poke8(a + 32, 0xFF);
  poke32(a + 32 + 8, 0x55);
  poke8(b + 16, 0xFF);
  poke8(past + 16, 0xFF);
  put_words(kRooms, {a, 0, b, 0xFFFFFFFF, past});
  poke32(kRunner + 8, 0x09090900);
  expect_effect(kRunner, {{8, 4, 1}});  // the runner's state word: running
  // The state words of the listed rooms' records, up to their end marks.
  expect_effect(kLists, 0x200, {{8, 4, 0}, {16 + 8, 4, 0}, {0x100 + 8, 4, 0}});
  call(kRunnerInit, kRunner);
  EXPECT_EQ(peek32(kRunner + 8), 1u);
  EXPECT_EQ(peek32(a + 8), 0u);
  EXPECT_EQ(peek32(a + 16 + 8), 0u);
  EXPECT_EQ(peek32(b + 8), 0u);
  EXPECT_EQ(peek32(a + 32 + 8), 0x55u);  // the end mark's record is left alone
  EXPECT_EQ(peek32(past + 8), 0x01020304u);
}

TEST_F(St00ZonesTest, TheRunnersFrameFindsThePlayersCellAndRunsTheRoomsScriptsInOrder) {
  put_words(kScripts, {kRoutineA, kRoutineB});
  put_record(kLists, 1, 0, 0, 0, 1, 1);
  put_record(kLists + 16, 0, 0, 0, 0, 1, 1);
  poke8(kLists + 32, 0xFF);
  put_words(kRooms, {0, kLists});
  poke8(kRoom, 1);
  put_svector(kPlayer + 20, -1, 0, 1023);
  // The main row runs the state routine of +8: state 1 is the run.
  put_words(kRunnerStates, {kRunnerInit, kRunnerRun, kRunnerRelease});
  poke8(kRunner + 8, 1);
  expect_calls({{kRunnerRun, {kRunner}}});
  expect_effect(kRunner, {{56, 2, 0xFFFF}, {58, 2, 1}});  // the player's cell (-1, 1)
  call(kRunnerMain, kRunner);
  EXPECT_EQ(peek_s16(kRunner + 56), -1);
  EXPECT_EQ(peek_s16(kRunner + 58), 1);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, kRoutineB);
  EXPECT_EQ((std::vector<uint32_t>{address_calls[0].args[0], address_calls[0].args[1]}),
            (std::vector<uint32_t>{kRunner, kLists}));
  EXPECT_EQ(address_calls[1].address, kRoutineA);
  EXPECT_EQ(address_calls[1].args[1], kLists + 16);
}

TEST_F(St00ZonesTest, ARoomWithoutAListRunsNoScript) {
  put_words(kRooms, {0});
  poke8(kRoom, 0);
  put_svector(kPlayer + 20, 1536, -40, -700);
  expect_effect(kRunner, {{56, 2, 3}, {58, 2, 0xFFFE}});  // the player's cell (3, -2) all the same
  call(kRunnerRun, kRunner);
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(St00ZonesTest, TheZoneTestCoversTheRectanglesCellsOnly) {
  const struct {
    int32_t x, z, x0, z0;
    uint32_t w, d, inside;
  } cases[] = {
      {4, 6, 4, 6, 2, 3, 1},    {5, 8, 4, 6, 2, 3, 1},   {6, 6, 4, 6, 2, 3, 0},
      {4, 9, 4, 6, 2, 3, 0},    {3, 6, 4, 6, 2, 3, 0},   // one short of x0
      {4, 6, 4, 6, 0, 3, 0},    {4, 6, 4, 6, 2, 0, 0},   // width or depth 0
      {-3, -2, -4, -3, 2, 2, 1},                          // signed corner bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z << " in " << c.x0 << "," << c.z0);
    put_record(kRecord, 0, 0, c.x0, c.z0, c.w, c.d);
    cell(c.x, c.z);
    EXPECT_EQ(call(kTest, kRunner, kRecord) != 0, c.inside != 0);
  }
}

// ---- message scripts ---------------------------------------------------------------

TEST_F(St00ZonesTest, EachMessageScriptShowsItsMessageAndOnCloseSetsItsFlags) {
  const struct {
    uint32_t script;
    strings start, close;
    uint32_t done;
  } cases[] = {
      {kMsg1552, {"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)"},
       {"func_8001D648(5)", "Sce_flag_on(1552)", "Obj_work_flag_change(638,2)"}, 1552},
      {kMsg1554, {"MojiTaskExec2(0,9)"}, {"func_8001D648(6)", "Sce_flag_on(1554)"}, 1554},
      {kMsg1555, {"MojiTaskExec2(0,9)"}, {"Sce_flag_on(1555)"}, 1555},
      {kMsg1558, {"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)"},
       {"func_8001D648(14)", "Sce_flag_on(1558)", "Obj_work_flag_change(638,2)"}, 1558},
      {kMsg1559, {"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)"},
       {"func_8001D648(7)", "Sce_flag_on(1559)", "Obj_work_flag_change(638,2)"}, 1559},
      {kMsg1563, {"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)"},
       {"Sce_flag_on(1563)", "Obj_work_flag_change(638,2)"}, 1563},
      {kMsgLast, {"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)"},
       {"Sce_flag_on(1566)", "Sce_flag_on(1570)", "Obj_work_flag_change(638,2)"}, 1566},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.done);
    fill(kFlagBytes + 1536 / 8, 8, 0);
    poke8(kRecord + 8, 0);
    poke8(kHoldByte, 0);
    const bool freezes = c.start.size() > 1;
    // Outside: nothing.
    outside();
    import_calls.clear();
    run(c.script, {});
    EXPECT_EQ(effects(), strings{});
    // Inside: the message (and the freeze with the hold).
    inside();
    window(true);
    if (freezes) expect_hold(true);
    run(c.script, c.start, {{8, 1, 1}});
    EXPECT_EQ(effects(), c.start);
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(held(), freezes);
    // Open window: waits.
    import_calls.clear();
    run(c.script, {});
    EXPECT_EQ(effects(), strings{});
    // Closed: the close effects in order, the hold released.
    window(false);
    if (freezes) expect_hold(false);
    run(c.script, c.close);
    EXPECT_EQ(effects(), c.close);
    EXPECT_FALSE(held());
    EXPECT_TRUE(flag(c.done));
    // Its own flag turns it off.
    import_calls.clear();
    run(c.script, {});
    EXPECT_EQ(effects(), strings{});
  }
}

TEST_F(St00ZonesTest, MessagesOffAndThePairOfGeneratorsGateTheirScripts) {
  const struct {
    const char* what;
    uint32_t script;
    std::vector<uint32_t> flags;
    bool starts;
    strings made;
    std::vector<field_value> record;
  } cases[] = {
      {"1570 stops a message", kMsg1552, {1570}, false, {}},
      {"1570 stops the ledge", kLedge, {1570}, false, {}},
      {"both generators stop 1563", kMsg1563, {1544, 1545}, false, {}},
      {"one generator does not", kMsg1563, {1545}, true,
       {"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)"}, {{8, 1, 1}}},
      {"both generators stop 1564 from starting", kMsg1564, {1544, 1545}, false, {}},
      {"1570 does not stop the delayed message", kDelayed, {1570, 1568}, true,
       {"Obj_work_flag_change(598,1)", "Sce_flag_off(1568)"}, {{8, 1, 1}, {12, 2, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kFlagBytes + 1536 / 8, 8, 0);
    for (uint32_t f : c.flags) set_flag(f);
    poke8(kRecord + 8, 0);
    poke16(kRecord + 12, 90);
    poke16(kPlayer + 22, 0xFF3F);
    inside();
    if (c.starts) expect_hold(true);  // both starts hold the player
    run(c.script, c.made, c.record);
    EXPECT_EQ(state() != 0, c.starts);
  }
}

TEST_F(St00ZonesTest, TheScriptForTheSecondGeneratorClosesEvenAfterBothAreDown) {
  inside();
  window(true);
  expect_hold(true);
  run(kMsg1564, {"MojiTaskExec2(0,10)", "Obj_work_flag_change(638,1)"}, {{8, 1, 1}});
  EXPECT_EQ(state(), 1u);
  set_flag(1544);
  set_flag(1545);
  window(false);
  import_calls.clear();
  expect_hold(false);
  run(kMsg1564, {"Sce_flag_on(1564)", "Obj_work_flag_change(638,2)"});
  EXPECT_EQ(effects(), (strings{"Sce_flag_on(1564)", "Obj_work_flag_change(638,2)"}));
}

TEST_F(St00ZonesTest, TheMessageNumberFollowsHeadingOrFlag1563) {
  const struct {
    const char* what;
    uint32_t script, heading;
    bool flag1563;
    int32_t message;
  } cases[] = {
      {"heading 511", kMsgFacing, 511, false, 10},   {"heading 512", kMsgFacing, 512, false, 9},
      {"heading 1535", kMsgFacing, 1535, false, 9},  {"heading 1536", kMsgFacing, 1536, false, 10},
      {"heading 4096 + 600", kMsgFacing, 4696, false, 9},
      {"1564 before 1563", kMsg1564, 0, false, 10}, {"1564 after 1563", kMsg1564, 0, true, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kFlagBytes + 1536 / 8, 8, 0);
    set_flag(1563, c.flag1563);
    poke16(kPlayer + 86, c.heading);
    poke8(kRecord + 8, 0);
    inside();
    import_calls.clear();
    expect_hold(true);
    run(c.script, {"MojiTaskExec2(0," + std::to_string(c.message) + ")", "Obj_work_flag_change(638,1)"},
        {{8, 1, 1}});
    const auto shown = calls_of("MojiTaskExec2");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(int32_t(shown[0].args[1]), c.message);
  }
}

// ---- other scripts --------------------------------------------------------------------

TEST_F(St00ZonesTest, TheLedgeHintHoldsWithoutFreezingAndSetsItsFlagsAtOnce) {
  inside();
  window(true);
  expect_hold(true);
  run(kMsg1561, {"MojiTaskExec2(0,9)", "Sce_flag_on(1560)", "Sce_flag_on(1547)"}, {{8, 1, 1}});
  EXPECT_EQ(effects(), (strings{"MojiTaskExec2(0,9)", "Sce_flag_on(1560)", "Sce_flag_on(1547)"}));
  EXPECT_TRUE(held());
  window(false);
  import_calls.clear();
  expect_hold(false);
  run(kMsg1561, {"Sce_flag_on(1561)"});
  EXPECT_EQ(effects(), strings{"Sce_flag_on(1561)"});
  EXPECT_FALSE(held());
}

TEST_F(St00ZonesTest, TheExamineMessageStartsOnFlag1550WhereverThePlayerIs) {
  outside();
  run(kExamine, {});
  EXPECT_EQ(state(), 0u);
  set_flag(1550);
  window(true);
  expect_hold(true);
  run(kExamine, {"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)", "Sce_flag_off(1550)"},
      {{8, 1, 1}});
  EXPECT_EQ(state(), 1u);
  EXPECT_FALSE(flag(1550));
  EXPECT_TRUE(held());
  window(false);
  expect_hold(false);
  run(kExamine, {"Sce_flag_on(1565)", "Obj_work_flag_change(638,2)"});
  EXPECT_EQ(effects(), (strings{"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)",
                                "Sce_flag_off(1550)", "Sce_flag_on(1565)",
                                "Obj_work_flag_change(638,2)"}));
  EXPECT_FALSE(held());
}


TEST_F(St00ZonesTest, TheSeeksAreQueuedEveryFrameThePlayerStaysInside) {
  const struct {
    uint32_t script, gate, file;
  } cases[] = {{kSeekStart, 1552, 0}, {kSeek1557, 1557, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fill(kFlagBytes + 1536 / 8, 8, 0);
    poke8(kRecord + 8, 0);
    import_calls.clear();
    const std::string seek = "func_8001D648(" + std::to_string(c.file) + ")";
    inside();
    run(c.script, {seek}, {{8, 1, 1}});
    run(c.script, {seek});
    outside();
    run(c.script, {});
    EXPECT_EQ(effects(), (strings{seek, seek}));
    EXPECT_EQ(state(), 1u);
    set_flag(c.gate);
    inside();
    import_calls.clear();
    run(c.script, {});
    EXPECT_EQ(effects(), strings{});
  }
}

TEST_F(St00ZonesTest, TheLedgeMessageComesOnThe91stFrameInARowAtItsHeight) {
  inside();
  poke16(kPlayer + 22, 0xFF3F);  // y -193
  // Each frame at the height inside counts; any other frame resets.
  for (uint32_t i = 1; i <= 50; ++i) run(kLedge, {}, {{12, 2, i}});
  poke16(kPlayer + 22, 0xFF40);  // one frame off the height: back to 0
  run(kLedge, {}, {{12, 2, 0}});
  EXPECT_EQ(peek_s16(kRecord + 12), 0);
  poke16(kPlayer + 22, 0xFF3F);
  for (uint32_t i = 1; i <= 90; ++i) run(kLedge, {}, {{12, 2, i}});
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(peek_s16(kRecord + 12), 90);
  outside();  // leaving the zone also resets it
  run(kLedge, {}, {{12, 2, 0}});
  EXPECT_EQ(peek_s16(kRecord + 12), 0);
  inside();
  for (uint32_t i = 1; i <= 90; ++i) run(kLedge, {}, {{12, 2, i}});
  import_calls.clear();
  expect_hold(true);
  run(kLedge, {"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)"}, {{8, 1, 1}});
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(effects(), (strings{"MojiTaskExec2(0,9)", "Obj_work_flag_change(638,1)"}));
  EXPECT_TRUE(held());
  import_calls.clear();
  expect_hold(false);
  run(kLedge, {"func_8001D648(21)", "Sce_flag_on(1560)", "Obj_work_flag_change(638,2)"});
  EXPECT_EQ(effects(), (strings{"func_8001D648(21)", "Sce_flag_on(1560)",
                                "Obj_work_flag_change(638,2)"}));
  EXPECT_FALSE(held());
}

TEST_F(St00ZonesTest, TheLandingMessageWaitsForThePlayerOnTheGround) {
  inside();
  expect_hold(true);
  run(kLanding, {"Obj_work_flag_change(598,1)"}, {{8, 1, 1}});
  EXPECT_EQ(state(), 1u);
  EXPECT_TRUE(held());
  EXPECT_EQ(effects(), strings{"Obj_work_flag_change(598,1)"});
  poke16(kPlayer + 22, uint32_t(-300));
  ground = uint32_t(-200);
  import_calls.clear();
  // The ground under the player, not yet reached.
  const std::string ground_read = "func_80048E6C(" + std::to_string(kPlayer) + ")";
  run(kLanding, {ground_read});
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(calls_of("func_80048E6C")[0].args[0], kPlayer);
  ground = uint32_t(-300);
  window(true);
  run(kLanding, {ground_read, "MojiTaskExec2(0,9)"}, {{8, 1, 2}});
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(effects(), strings{"MojiTaskExec2(0,9)"});
  run(kLanding, {});
  window(false);
  import_calls.clear();
  expect_hold(false);
  run(kLanding, {"Sce_flag_on(1562)", "Obj_work_flag_change(598,2)"});
  EXPECT_EQ(effects(), (strings{"Sce_flag_on(1562)", "Obj_work_flag_change(598,2)"}));
  EXPECT_FALSE(held());
}

TEST_F(St00ZonesTest, TheDelayedMessageDropsARequestWhileIdleAndShowsOn61stFrame) {
  // A request while the player is outside is lost.
  outside();
  set_flag(1568);
  run(kDelayed, {"Sce_flag_off(1568)"});
  EXPECT_FALSE(flag(1568));
  inside();
  run(kDelayed, {"Sce_flag_off(1568)"});  // cleared on every idle frame
  EXPECT_EQ(state(), 0u);
  // Asked while inside: started, and the request cleared.
  set_flag(1568);
  expect_hold(true);
  run(kDelayed, {"Obj_work_flag_change(598,1)", "Sce_flag_off(1568)"}, {{8, 1, 1}, {12, 2, 60}});
  EXPECT_EQ(state(), 1u);
  EXPECT_FALSE(flag(1568));
  EXPECT_TRUE(held());
  int frames = 0;
  while (state() == 1 && frames < 100) {
    window(true);
    // The 61st frame stops the common effects and shows the message.
    // The count from 60 down; below 0 on the 61st frame: state 2.
    run(kDelayed, frames == 60 ? strings{"Obj_work_flag_change(32,1)", "MojiTaskExec2(0,9)"}
                               : strings{},
        frames == 60 ? std::vector<field_value>{{8, 1, 2}, {12, 2, 0xFFFF}}
                     : std::vector<field_value>{{12, 2, uint32_t(59 - frames)}});
    ++frames;
  }
  EXPECT_EQ(frames, 61);
  import_calls.clear();
  run(kDelayed, {});
  EXPECT_EQ(effects(), strings{});
  window(false);
  expect_hold(false);
  run(kDelayed, {"Sce_flag_on(1569)", "Obj_work_flag_change(630,2)"});
  EXPECT_EQ(effects(), (strings{"Sce_flag_on(1569)", "Obj_work_flag_change(630,2)"}));
  EXPECT_FALSE(held());
}

TEST_F(St00ZonesTest, TheDelayedMessageFreezesTheWorldThenStopsTheCommonEffects) {
  inside();
  set_flag(1568);
  expect_hold(true);
  poke8(kRecord + 8, 0);
  run(kDelayed, {"Obj_work_flag_change(598,1)", "Sce_flag_off(1568)"}, {{8, 1, 1}, {12, 2, 60}});
  poke16(kRecord + 12, 0);
  run(kDelayed, {"Obj_work_flag_change(32,1)", "MojiTaskExec2(0,9)"}, {{8, 1, 2}, {12, 2, 0xFFFF}});
  EXPECT_EQ(effects(), (strings{"Obj_work_flag_change(598,1)", "Sce_flag_off(1568)",
                                "Obj_work_flag_change(32,1)", "MojiTaskExec2(0,9)"}));
}

class St00ClearRoomTest : public St00ZonesTest {
 protected:
  static constexpr uint32_t kEnemy = 0x8009F108 + 960 * 5;
  St00ClearRoomTest() {
    for (uint32_t k = 0; k < 16; ++k) poke8(0x8009F108 + 960 * k, 0);
    poke8(kEnemy, 1);
    put_svector(kEnemy + 20, 5 * 512, 0, 7 * 512 + 511);
    set_flag(1543);
    inside();
  }
};

TEST_F(St00ClearRoomTest, TheRoomIsClearWhenNoLivingEnemyStandsInTheZone) {
  window(true);
  run(kClearRoom, {"Sce_flag_on(1557)", "MojiTaskExec2(0,9)"}, {{8, 1, 1}});
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(effects(), (strings{"Sce_flag_on(1557)", "MojiTaskExec2(0,9)"}));
  window(false);
  run(kClearRoom, {});
  EXPECT_EQ(state(), 1u);  // the enemy is inside
  put_svector(kEnemy + 20, 5 * 512, 0, 9 * 512);  // z cell 9 is past the depth of 3
  import_calls.clear();
  run(kClearRoom, {"MojiTaskExec2(0,10)", "Sce_flag_on(1567)"}, {{8, 1, 2}});
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(effects(), (strings{"MojiTaskExec2(0,10)", "Sce_flag_on(1567)"}));
  window(true);
  run(kClearRoom, {});
  EXPECT_EQ(state(), 2u);
  window(false);
  run(kClearRoom, {}, {{8, 1, 3}});
  EXPECT_EQ(state(), 3u);
}

TEST_F(St00ClearRoomTest, WithMessagesOffItShowsNothingAndWaitsForNoWindow) {
  set_flag(1570);
  poke8(kEnemy, 0);  // a dead enemy does not count
  window(true);
  run(kClearRoom, {"Sce_flag_on(1557)"}, {{8, 1, 1}});
  run(kClearRoom, {"Sce_flag_on(1567)"}, {{8, 1, 2}});
  run(kClearRoom, {}, {{8, 1, 3}});
  EXPECT_EQ(state(), 3u);
  EXPECT_EQ(effects(), (strings{"Sce_flag_on(1557)", "Sce_flag_on(1567)"}));
}

TEST_F(St00ClearRoomTest, ItWaitsForTheSwitchAndStopsOnceTheBlockSank) {
  set_flag(1543, false);
  run(kClearRoom, {});
  EXPECT_EQ(state(), 0u);
  set_flag(1543);
  set_flag(1546);
  run(kClearRoom, {});
  EXPECT_EQ(state(), 0u);
}

TEST_F(St00ZonesTest, TheWeaponChoiceLoadsTheChosenModuleBetweenTwoFades) {
  put_words(kFiles, {0x100, 0x201, 0x302});
  poke32(kDelay, 59);
  outside();
  expect_hold(true);
  expect_effect(kDelay, 4, {{0, 4, 60}});
  run(kWeapon, {}, {{8, 1, 1}});  // the delay counts while the player is anywhere
  EXPECT_TRUE(held());
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek32(kDelay), 60u);
  expect_effect(kDelay, 4, {{0, 4, 61}});
  run(kWeapon, {});
  EXPECT_EQ(peek32(kDelay), 61u);
  run(kWeapon, {});
  EXPECT_EQ(state(), 1u);  // delay done, the player not inside
  inside();
  run(kWeapon, {"func_80017C30(10)"}, {{8, 1, 2}});
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(peek32(kDelay), 61u);
  poke16(kFade, 1);
  run(kWeapon, {});
  EXPECT_EQ(state(), 2u);
  poke16(kFade, 0);
  window(true);
  run(kWeapon, {"MojiTaskExec2(0,9)", "Obj_work_flag_change(767,5)"}, {{8, 1, 3}});
  EXPECT_EQ(state(), 3u);
  run(kWeapon, {});
  window(false);
  poke32(kMoji, 0x00000000);  // answer 0
  // The chosen module's file read between the stops of the world; the
  // weapon in use row 1's.
  expect_effect(kWeaponInUse, 1, {{0, 1, 1}});
  run(kWeapon, {"Cd_read_comb(513)", "Cd_read_sync()",
                "Obj_work_flag_change(767,10)", "func_80017C30(2)"},
      {{8, 1, 4}});
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(peek8(kWeaponInUse), 1u);
  poke16(kFade, 1);
  run(kWeapon, {});
  EXPECT_FALSE(flag(1544));
  poke16(kFade, 0);
  expect_hold(false);
  run(kWeapon, {"Sce_flag_on(1544)"});
  EXPECT_TRUE(flag(1544));
  EXPECT_FALSE(held());
  EXPECT_EQ(effects(), (strings{"func_80017C30(10)", "MojiTaskExec2(0,9)",
                                "Obj_work_flag_change(767,5)", "Cd_read_comb(513)",
                                "Obj_work_flag_change(767,10)", "func_80017C30(2)",
                                "Sce_flag_on(1544)"}));
  EXPECT_EQ(calls_of("Cd_read_sync").size(), 1u);
}

}  // namespace st00_zones_test
