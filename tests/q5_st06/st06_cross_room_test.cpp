// The scene drivers and the cross-room scene: the script-record caller at
// a script's end, the player-routine runner, the room 00 request, and the
// cross-room scene's set-up, its ride through the room change, its skips
// and its endings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_cross_room_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

constexpr uint32_t kScene = 0x80105D20;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRequest = 0x800C356C;
constexpr uint32_t kFade = 0x80098A72;
// Sixteen blocks of 0x400 bytes start here. Blocks 0 to 5 fill the six cast slots at the start,
// and blocks 8 and up are handed out one by one as the scene spawns casts, so a block's number
// tells whether a cast was there from the start or spawned later.
constexpr uint32_t kCastWorks = 0x80180000;
constexpr uint32_t kPad = 0x800C0F96;

class St06CrossRoomTest : public st06_fixture::St06Test {
 protected:
  St06CrossRoomTest() {
    player_written();
    cameras_written();
    request_written();
    also_writes(kPad, 2);  // the recorded pad halfword
    cast_works(kCastWorks, 16);
    record({"func_80017C30", "func_8001E6C0", "func_8001F158", "func_8001EC0C", "func_8001F070",
            "func_80053AA4", "func_8001D494", "func_80031824", "func_8003697C", "func_80039820",
            "func_80042314", "func_8001D974"});
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    // The scene asks this import whether to skip. The answer follows start_held_, so a test turns
    // the skip on by setting that member before the frame.
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return start_held_ ? 1u : 0u; });
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const uint32_t slot = peek8(c.args[0]);
      const uint32_t w = kCastWorks + 0x400 * (8 + spawned_++);
      poke32(kCastSlots + 4 * slot, w);
      return w;
    });
    for (uint32_t n = 0; n < 16; ++n) fill_pattern(kCastWorks + 0x400 * n, 0x400);
    // These pointers lie inside the event state, slot n at offset 36 + 4n. That is why the tests
    // expect a spawn into slot 4 as a write at offset 52 of the event state.
    for (uint32_t n = 0; n < 6; ++n) poke32(kCastSlots + 4 * n, kCastWorks + 0x400 * n);
    poke16(kFade, 0);
    poke32(0x80098A58, 0);
    // The scripts' current record: a running cut whose routine is a
    // stand-in.
    put_words(0x801242C4, {0x00000003, 0x801E0100});
    put_words(0x80124374, {0x00000003, 0x801E0100});
    poke32(kEventState + 164, 0x801242C4);
    poke8(kEventState + 8, 3);
  }
  using calls = std::vector<port_test::expected_call>;
  // One frame of the scene with `made` and the event state's `fields`;
  // `timers` adds the frame's camera path and timers.
  void frame(calls made, const std::vector<field_value>& fields, bool timers = true) {
    // The camera path and timer calls come after everything else in a frame, so they are appended
    // to the caller's list. Frames that return early pass false and must show neither call.
    if (timers) {
      made.push_back({"func_8001EC0C"});
      made.push_back({"func_8001F070"});
    }
    expect_calls(made);
    expect_effect(kEventState, fields);
    call(kScene, kEventState);
  }
  static port_test::expected_call script() { return {0x801E0100u, {kEventState}}; }
  // Starting in the middle of the scene sets just the step byte. The test must also set whatever
  // that step reads, such as the script's cut at +8, the skip permission at +10, the request byte
  // or the fade.
  void step(uint32_t s) { poke8(kEventState + 4, s); }
  uint32_t step() { return peek8(kEventState + 4); }
  size_t count(const char* name) const { return calls_of(name).size(); }
  uint32_t work(uint32_t n) const { return kCastWorks + 0x400 * n; }
  // The request block's bytes from the request byte on: request, 0,
  // stage 6, `room`, and the arrival and departure fades.
  void expect_request(uint32_t room, uint32_t arrival, uint32_t departure) {
    // Six single bytes are expected from the request byte on. The fades differ by caller, for
    // instance 255 and 9 when the scene is skipped, so they are parameters while stage 6 is fixed.
    expect_effect(0x800C356C, 6, {{0, 1, 1}, {1, 1, 0}, {2, 1, 6}, {3, 1, room},
                                  {4, 1, arrival}, {5, 1, departure}});
  }
  void expect_request_byte(uint32_t value) { expect_effect(kRequest, 1, {{0, 1, value}}); }
  // Cast 0 placed at 111, -1, -101 facing 0, starting animation 0.
  static std::vector<field_value> cast0_placed() {
    // The position is held twice: as halfwords at +20 to +24 and as 16.16 fixed point at +28 to
    // +36. For z, -101 is 0xFF9B in the halfword and 0xFF9B0000 in the word. Both copies have to
    // change together.
    return {{20, 2, 111}, {22, 2, 0xFFFF}, {24, 2, uint16_t(-101)}, {28, 4, 111u << 16},
            {32, 4, 0xFFFF0000u}, {36, 4, uint32_t(-101) << 16}, {86, 2, 0}, {14, 1, 0},
            {13, 1, 1}, {68, 2, 0}};
  }

  bool start_held_ = false;
  // Counts the spawns of one test and is not set back between frames, so the expected block
  // numbers depend on every spawn made earlier in the same test.
  uint32_t spawned_ = 0;
};

// Five entry points must behave alike. With cut 255 each returns 0x80000000 and calls nothing;
// otherwise each follows the record pointer at +164, calls the address in the record's second word
// with the event state, and passes that routine's result back.
TEST_F(St06CrossRoomTest, ScriptCallerStopsAtCut255AndRunsTheRecordsRoutineOtherwise) {
  for (uint32_t caller : {0x80105CE0u, 0x8010687Cu, 0x80107B54u, 0x80108170u, 0x801033F8u}) {
    SCOPED_TRACE(testing::Message() << std::hex << caller);
    address_calls.clear();
    poke8(kEventState + 8, 255);
    expect_calls({});
    expect_effect(kEventState, {});
    EXPECT_EQ(call(caller, kEventState), 0x80000000u);
    EXPECT_TRUE(address_calls.empty());
    poke8(kEventState + 8, 3);
    poke32(kEventState + 164, 0x80172000);
    poke32(0x80172004, 0x801E0100);
    by_address = [](const port_test::address_call&) { return 0x5EEDu; };
    expect_calls({{0x801E0100u, {kEventState}}});
    expect_effect(kEventState, {});
    EXPECT_EQ(call(caller, kEventState), 0x5EEDu);
    EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
  }
}

TEST_F(St06CrossRoomTest, RoomZeroRequestWritesTheBlock) {
  // The 0xEE filling makes untouched bytes visible: the halfword at 0x800C3566 lies between
  // written fields and must still read 0xEEEE afterwards.
  fill(0x800C3558, 28, 0xEE);
  expect_calls({});
  expect_effect(0x800C3558, 28, {{8, 2, 0x100}, {10, 2, 0x22}, {12, 2, 0xFFF0}, {18, 2, 0x800},
                                 {20, 1, 1}, {21, 1, 0}, {22, 1, 6}, {23, 1, 0}, {24, 1, 2},
                                 {25, 1, 10}});
  // The first and third arguments carry extra high bits to show that just the low halfword is
  // stored: 0xFFFF0100 becomes 0x0100 and 0x10FFF0 becomes 0xFFF0.
  call(0x80106A44, 0xFFFF0100, 0x22, 0x10FFF0, 0x800);
  EXPECT_EQ(peek16(0x800C3560), 0x100u);
  EXPECT_EQ(peek16(0x800C3562), 0x22u);
  EXPECT_EQ(peek16(0x800C3564), 0xFFF0u);
  EXPECT_EQ(peek16(0x800C356A), 0x800u);
  EXPECT_EQ(bytes(kRequest, 6), (std::vector<uint8_t>{1, 0, 6, 0, 2, 10}));
  EXPECT_EQ(peek16(0x800C3566), 0xEEEEu);
}

TEST_F(St06CrossRoomTest, SetUpPicksTheScriptByFlag1577) {
  const struct {
    bool second;
    uint32_t path, script;
  } cases[] = {{false, 0x80123F74, 0x801242C4}, {true, 0x8012411C, 0x80124374}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    set_flag(1577, c.second);
    set_flag(737, false);
    set_flag(1324, false);
    // The bytes at +10 and +11 and the word at +12 start nonzero so that their clearing shows. The
    // bytes at +8 and +9 are not among the expected changes and must survive the set-up.
    put_words(kEventState + 8, {0x0101FFFF, 0x12345678});
    calls made = {{"func_8001E6C0", {0, 0, 0}}, {"Sce_flag_test", {1577}}};
    // Flag 737 is raised just for the second script, and through func_8001E390 instead of
    // Sce_flag_on, while flag 1324 is raised in both cases.
    if (c.second) made.push_back({"func_8001E390", {737}});
    made.push_back({"Sce_flag_on", {1324}});
    expect_calls(made);
    expect_effect(kEventState, {{164, 4, c.script}, {12, 4, 0}, {10, 1, 0}, {11, 1, 0}});
    path_is(c.path);
    call(0x80105C3C, kEventState);
    EXPECT_EQ(peek32(0x800BC7F0), c.path);
    EXPECT_EQ(peek32(kEventState + 164), c.script);
    EXPECT_EQ(flag(737), c.second);
    EXPECT_TRUE(flag(1324));
    EXPECT_EQ(peek32(kEventState + 12), 0u);
    EXPECT_EQ(bytes(kEventState + 10, 2), (std::vector<uint8_t>{0, 0}));
  }
}

TEST_F(St06CrossRoomTest, TakesThePlayerAndWaitsForTheScriptsSignal) {
  step(0);
  set_flag(1577, false);
  path_is(0x80123F74);
  expect_player({player_bits(0, 3)});
  frame({{"func_80017C30", {2}}, {"func_8001E6C0", {0, 0, 0}}, {"Sce_flag_test", {1577}},
         {"Sce_flag_on", {1324}}},
        {{164, 4, 0x801242C4}, {12, 4, 0}, {10, 1, 0}, {11, 1, 0}, {4, 1, 1}});
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kPlayer) & 3, 3u);
  expect_player(joined({{{8, 1, 3}, {9, 1, 1}, player_bits(189, 0x10), {1096, 1, 48}},
                        player_at(512, -769, 744), player_angles(0, 2048, 0)}));
  frame({{"func_80042238", {kPlayer}}}, {{4, 1, 2}});
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  expect_svector(kPlayer + 1080, 512, -769, 744);
  EXPECT_EQ(peek_s32(kPlayer + 1068), -769 * 65536);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  poke16(kFade, 1);
  frame({}, {});
  EXPECT_EQ(step(), 2u) << "waits for the fade";
  poke16(kFade, 0);
  frame({}, {{4, 1, 3}});
  poke16(kPad, 0x5A5A);
  expect_effect(kPad, 2, {{0, 2, 0}});
  expect_player({player_bits(189, 0x20)});  // the recorded pad
  // Step 3 opens the skip by setting +10 to 1, which is why func_8001DE84 is first asked in the
  // next step. The pad halfword was made nonzero beforehand so that its clearing can be seen.
  frame({{"func_8001F158"}}, {{10, 1, 1}, {4, 1, 4}});
  EXPECT_EQ(step(), 4u);
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  // Bit 0x10 came from step 1 and bit 0x20 from step 3; the later step must add its bit without
  // dropping the earlier one.
  EXPECT_EQ(peek8(kPlayer + 189) & 0x30, 0x30u);
  EXPECT_EQ(count("func_8001F158"), 1u) << "the first record passed over";

  // Step 4 runs the script until the signal; the signal's frame returns
  // without the camera and timers.
  poke8(kEventState + 8, 255);
  const size_t timers = count("func_8001F070");
  frame({{"func_8001DE84"}}, {});  // the script has run out: the step call does nothing
  EXPECT_EQ(step(), 4u);
  EXPECT_EQ(count("func_8001F070"), timers + 1);
  // The byte at +11 is the script's signal. It is looked at before the skip, so the frame that
  // sees it does not call func_8001DE84 either.
  poke8(kEventState + 11, 1);
  frame({}, {{4, 1, 5}}, false);
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(count("func_8001F070"), timers + 1);
}

// The request byte paces the room change. At 1 the scene stays in step 5; at 2 it releases cast 0,
// answers with 3 and goes to step 6; at 0 it takes up the new room and goes to step 7. The
// script's routine keeps running in all three frames.
TEST_F(St06CrossRoomTest, RidesThroughTheRoomChangeAndStep7PassesARecord) {
  step(5);
  poke8(kRequest, 1);
  frame({script()}, {});
  EXPECT_EQ(step(), 5u);
  poke8(kRequest, 2);
  expect_request_byte(3);
  frame({{"func_80031824", {work(0)}}, script()}, {{4, 1, 6}});
  EXPECT_EQ(peek8(kRequest), 3u);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{work(0)});
  poke8(kRequest, 0);
  frame({{"func_80017C30", {2}}, {"func_8001E6C0", {0, 0, 0}}, {"func_8001F158"}, script()},
        {{4, 1, 7}});
  EXPECT_EQ(step(), 7u);
  EXPECT_EQ(count("func_8001F158"), 1u);
  address_calls.clear();
  const size_t timers = count("func_8001F070");
  frame({{"func_8001F158"}}, {{4, 1, 8}}, false);
  EXPECT_EQ(step(), 8u);
  EXPECT_EQ(count("func_8001F158"), 2u);
  EXPECT_TRUE(address_calls.empty()) << "no script routine runs";
  EXPECT_EQ(count("func_8001F070"), timers) << "and no timers";
}

// Skips before the change (room 04 with flag 1577, else 01) and the ignored
// skip while +10 is 0.
TEST_F(St06CrossRoomTest, SkipBeforeTheChangeRequestsTheRoomAndPlacesTheCast) {
  // The button counts as held from the first frame on, yet with +10 at 0 the scene does not even
  // ask func_8001DE84, so the expected calls hold just the script and the timers.
  start_held_ = true;
  step(4);
  poke8(kEventState + 10, 0);
  frame({script()}, {});
  EXPECT_EQ(step(), 4u) << "the skip is ignored with +10 at 0";
  EXPECT_EQ(count("func_80053AA4"), 0u);

  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    set_flag(1577, second);
    step(4);
    poke8(kEventState + 10, 1);
    // The frame that accepts the skip still runs the script and the timers. The room is requested
    // one frame later, from step 12, where flag 1577 is tested.
    frame({{"func_8001DE84"}, {"func_80053AA4", {0}}, {"func_8001D494", {0, 1, 0}}, script()},
          {{4, 1, 12}});
    EXPECT_EQ(step(), 12u);
    expect_request(second ? 4 : 1, 255, 9);  // no position
    frame({{"Sce_flag_test", {1577}}}, {{4, 1, 13}}, false);
    EXPECT_EQ(bytes(kRequest, 6), (std::vector<uint8_t>{1, 0, 6, uint8_t(second ? 4 : 1), 255, 9}));
  }
  EXPECT_EQ(args_of("func_8001D494", 1), (std::vector<uint32_t>{1, 1}));

  poke8(kRequest, 2);
  expect_request_byte(3);
  camera_mode_is(1);
  frame({{"func_80031824", {work(0)}}, {"func_8003697C"}, {"func_80039820"}}, {{4, 1, 14}},
        false);
  EXPECT_EQ(peek8(kRequest), 3u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  poke8(0x80123EFC, 0);
  poke8(0x80123F38, 3);
  poke8(0x80123F4C, 4);
  poke8(0x80123F60, 5);
  poke8(kRequest, 0);
  // The skip placement: the player, cast 0 spawned again and placed, the
  // other three spawned (slots 4, 5 and 3 by the stand-in's works 9 to
  // 11), their marks, the fade-in.
  expect_player(joined({player_at(-78, -1, -81),
                        {{1090, 2, 2048}, {20, 2, uint16_t(-78)}, {22, 2, 0xFFFF},
                         {24, 2, uint16_t(-81)}, {28, 4, uint32_t(-78) << 16},
                         {32, 4, 0xFFFF0000u}, {36, 4, uint32_t(-81) << 16}, {86, 2, 2048},
                         {1096, 1, 48}, player_bits(0, 2)}}));
  expect_effect(work(8), joined({cast0_placed(), {{3, 1, 1}, {8, 1, 0}, {12, 1, 70}}}));
  // Cast 3's x is moved by 10 from whatever the block holds, so the expected value is worked out
  // from the block's pattern before the frame runs. Its z is set to -317 outright.
  expect_effect(work(11), {{3, 1, 1}, {20, 2, uint16_t(peek16(work(11) + 20) + 10)},
                           {24, 2, uint16_t(-317)}, {8, 1, 0}, {12, 1, 71}, {86, 2, 2048},
                           {68, 2, 0}});
  expect_effect(work(1), {{86, 2, 0}, {68, 2, 0}});
  expect_effect(work(2), {{86, 2, 0}, {68, 2, 0}});
  frame({{"func_8001EAE8", {0x80123EFC}}, {"func_8001EAE8", {0x80123F4C}},
         {"func_8001EAE8", {0x80123F60}}, {"func_8001EAE8", {0x80123F38}},
         {"func_80017C30", {1}}},
        {{36, 4, work(8)}, {52, 4, work(9)}, {56, 4, work(10)}, {48, 4, work(11)}, {4, 1, 15}},
        false);
  EXPECT_EQ(step(), 15u);
  expect_svector(kPlayer + 20, -78, -1, -81);
  expect_svector(kPlayer + 1080, -78, -1, -81);
  EXPECT_EQ(peek16(kPlayer + 86), 2048u);
  const uint32_t c0 = peek32(kCastSlots), c3 = peek32(kCastSlots + 12);
  expect_svector(c0 + 20, 111, -1, -101);
  EXPECT_EQ(bytes(c0 + 12, 3), (std::vector<uint8_t>{70, 1, 0}));
  EXPECT_EQ(peek8(c3 + 12), 71u);
  EXPECT_EQ(peek16(c3 + 24), uint32_t(-317 & 0xFFFF));
  EXPECT_EQ(peek16(c3 + 86), 2048u);

  poke16(kFade, 1);
  poke8(kEventState, 1);
  frame({}, {}, false);
  EXPECT_EQ(peek8(kEventState), 1u) << "waits for the fade";
  poke16(kFade, 0);
  set_flag(2016);
  // The final step releases blocks 9 to 11, then spawns slots 4 and 5 afresh. Four spawns came
  // before, so the new blocks are 12 and 13, and cast 0 in block 8 stays.
  frame({{"Sce_flag_on", {44}}, {"func_80042314", {kPlayer}}, {"func_80031824", {work(9)}},
         {"func_80031824", {work(10)}}, {"func_80031824", {work(11)}},
         {"func_8001EAE8", {0x80123F4C}}, {"func_8001EAE8", {0x80123F60}},
         {"Sce_flag_off", {2016}}, {"func_8001D974"}},
        {{52, 4, work(12)}, {56, 4, work(13)}, {0, 1, 0}}, false);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_TRUE(flag(44));
  EXPECT_FALSE(flag(2016));
  EXPECT_EQ(count("func_8001D974"), 1u);
}

// In the new room the scene waits for the fade before it allows the skip;
// a skip there ends the scene at once: the camera back, cast 0 placed and
// starting animation 0, casts 0 and 3 staying with their marks, casts 1 to
// 3 released twice (the second time what the slots then name), the two
// who stay spawned, flag 44 on and flag 2016 off.
TEST_F(St06CrossRoomTest, ASkipInTheNewRoomEndsTheSceneThere) {
  step(8);
  poke8(kEventState + 10, 0);
  poke16(kFade, 1);
  frame({script()}, {});
  EXPECT_EQ(step(), 8u);
  EXPECT_EQ(count("func_8001F158"), 0u);
  poke16(kFade, 0);
  frame({{"func_8001F158"}, script()}, {{4, 1, 9}, {10, 1, 1}});
  EXPECT_EQ(step(), 9u);
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  EXPECT_EQ(count("func_8001F158"), 1u);

  start_held_ = true;
  poke8(kEventState + 8, 3);
  frame({{"func_8001DE84"}, {"func_80053AA4", {0}}, {"func_8001D494", {0, 1, 0}}, script()},
        {{4, 1, 16}});
  EXPECT_EQ(step(), 16u);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});

  poke8(0x80123F4C, 4);
  poke8(0x80123F60, 5);
  poke8(kPlayer, 0x01);
  poke8(0x800A395C, 7);
  poke8(kEventState, 1);
  set_flag(2016);
  set_flag(44, false);
  // Known coordinates replace the pattern so the result can be written as numbers: x goes from 300
  // to 310 and z from 400 to -317, while y stays -1.
  put_halves(work(3) + 20, {300, -1, 400});
  const std::vector<uint8_t> c1 = bytes(work(1), 0x400), c2 = bytes(work(2), 0x400);
  // The spawns fill slots 4 and 5 and leave slots 1 to 3 alone, so the second round of releases
  // names the same three blocks as the first.
  expect_calls({{"func_8003697C"},
                {"func_80039820"},
                {"func_80031824", {work(1)}},
                {"func_80031824", {work(2)}},
                {"func_80031824", {work(3)}},
                {"func_8001EAE8", {0x80123F4C}},
                {"func_8001EAE8", {0x80123F60}},
                {"Sce_flag_on", {44}},
                {"func_80042314", {kPlayer}},
                {"func_80031824", {work(1)}},
                {"func_80031824", {work(2)}},
                {"func_80031824", {work(3)}},
                {"Sce_flag_off", {2016}},
                {"func_8001D974"}});
  // The two who stay, spawned into slots 4 and 5 (the stand-in's works 8
  // and 9); the scene ends.
  expect_effect(kEventState, {{52, 4, work(8)}, {56, 4, work(9)}, {0, 1, 0}});
  expect_player({{0, 1, 0x03}});
  camera_mode_is(1);
  expect_effect(work(0), joined({cast0_placed(), {{3, 1, 1}, {8, 1, 0}, {12, 1, 70}}}));
  expect_effect(work(3), {{3, 1, 1}, {20, 2, 310}, {24, 2, uint16_t(-317)}, {8, 1, 0},
                          {12, 1, 71}, {86, 2, 2048}, {68, 2, 0}});
  call(kScene, kEventState);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  const uint32_t c0 = work(0), c3 = work(3);
  expect_svector(c0 + 20, 111, -1, -101);
  EXPECT_EQ(words(c0 + 28, 3), (std::vector<uint32_t>{111u << 16, 0xFFFF0000u, uint32_t(-101) << 16}));
  EXPECT_EQ(peek16(c0 + 86), 0u);
  EXPECT_EQ(peek16(c0 + 68), 0u);
  EXPECT_EQ(bytes(c0 + 12, 3), (std::vector<uint8_t>{70, 1, 0}));
  EXPECT_EQ(peek8(c0 + 3), 1u);
  EXPECT_EQ(peek8(c0 + 8), 0u);
  EXPECT_EQ(peek8(c3 + 3), 1u);
  EXPECT_EQ(peek8(c3 + 8), 0u);
  EXPECT_EQ(peek8(c3 + 12), 71u);
  expect_svector(c3 + 20, 310, -1, -317);
  EXPECT_EQ(peek16(c3 + 86), 2048u);
  EXPECT_EQ(peek16(c3 + 68), 0u);
  EXPECT_EQ(bytes(work(1), 0x400), c1) << "released, not written";
  EXPECT_EQ(bytes(work(2), 0x400), c2);
  EXPECT_TRUE(flag(44));
  EXPECT_FALSE(flag(2016));
  EXPECT_EQ(peek8(kEventState), 0u);

  // Past step 16 a frame does nothing.
  step(17);
  poke8(kEventState, 1);
  expect_calls({});
  expect_effect(kEventState, {});
  call(kScene, kEventState);
  EXPECT_EQ(step(), 17u);
  EXPECT_EQ(peek8(kEventState), 1u);
}

TEST_F(St06CrossRoomTest, EndsNormallyOnceTheWindowClosesAfterTheScript) {
  step(9);
  // Cut 255 marks the script as finished and takes the scene from step 9 to 10. The next frame
  // passes to step 11 without a call, and step 11 holds until the window word is 0.
  poke8(kEventState + 8, 255);
  frame({}, {{4, 1, 10}}, false);
  EXPECT_EQ(step(), 10u);
  frame({}, {{4, 1, 11}}, false);
  poke32(0x80098A58, 0x88000000);
  poke8(kEventState, 1);
  frame({}, {}, false);
  EXPECT_EQ(peek8(kEventState), 1u) << "waits for window 0";
  poke32(0x80098A58, 0);
  // These starting values show which coordinates depend on the old place: cast 0's z ends at 30
  // and cast 3's x goes from 7 to 17, again a move of 10.
  poke16(work(0) + 24, 50);
  poke16(work(3) + 20, 7);
  expect_player({player_bits(0, 2)});
  camera_mode_is(1);
  expect_effect(work(0), {{3, 1, 1}, {8, 1, 0}, {12, 1, 70}, {20, 2, 111}, {24, 2, 30}});
  expect_effect(work(3), {{3, 1, 1}, {8, 1, 0}, {12, 1, 71}, {20, 2, 17}, {24, 2, uint16_t(-317)}});
  frame({{"func_80042314", {kPlayer}}, {"func_8003697C"}, {"func_80039820"},
         {"func_80031824", {work(1)}}, {"func_80031824", {work(2)}},
         {"func_80031824", {work(3)}}, {"func_8001EAE8", {0x80123F4C}},
         {"func_8001EAE8", {0x80123F60}}, {"Sce_flag_on", {44}}, {"Sce_flag_off", {2016}},
         {"func_8001D974"}},
        // Both records name cast slot 0 here (their slot bytes 0): the
        // stand-in's works 8 and then 9 land there.
        {{36, 4, work(9)}, {0, 1, 0}}, false);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek16(work(0) + 20), 111u);
  EXPECT_EQ(peek16(work(0) + 24), 30u);
  EXPECT_EQ(peek16(work(3) + 20), 17u);
  // On the normal ending casts 1 to 3 are released once, unlike the skip in the new room, where
  // the same three are released twice.
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{work(1), work(2), work(3)}));
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x80123F4C, 0x80123F60}));
  EXPECT_TRUE(flag(44));
}

}  // namespace st06_cross_room_test
