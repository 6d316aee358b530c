// Stage 03's scripted talkers: their set-up, frame and footsteps, and each
// one's sequence step by step.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_talkers_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kTalker1 = 0x8010AEEC, kTalker2 = 0x8010B370, kTalker3 = 0x8010CC94;
constexpr uint32_t kTalkTarget = 0x800B5334, kRoomStep = 0x800989FC;
constexpr uint32_t kWindowByte = 0x80098A5B, kSubCut = 0x800C4C51;

class St03TalkersTest : public port_test::StageLibraryTest {
 protected:
  St03TalkersTest() : StageLibraryTest({&q5_st03::kModule}) {
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_80051B68", "func_8002FEA4", "Sound_call2", "MojiTaskExec2",
                              "func_8001F158", "func_80031824", "func_80048E6C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return turn; });
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    poke32(kTalkTarget, 0);
    poke8(kWindowByte, 0);
    set_flag(26, false);
  }
  uint32_t step() { return peek8(kWork + 8); }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  uint32_t turn = 0;
};

// Each talker's set-up with its own turn speed and scale: drawn, bound by
// its subtype, grounded at the height under it (here -300), animation 0;
// talker 1 also takes its data word and clears its pause. Nothing else of
// the work changes.
TEST_F(St03TalkersTest, EachTalkerSetUpTakesItsOwnSpeedAndScale) {
  struct init_case {
    uint32_t entry;
    uint16_t speed, scale;
    bool first;
  };
  const init_case cases[] = {{0x8010B2CC, 128, 512, true},
                             {0x8010B63C, 128, 512, false},
                             {0x8010D020, 64, 538, false}};
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-300); });
  for (const init_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x25 + 11 * i));
    poke8(kWork, 0x41);
    std::vector<uint8_t> expect = bytes(kWork, 960);
    import_calls.clear();
    call(c.entry, kWork);
    auto put = [&](uint32_t off, uint32_t v, uint32_t n) {
      for (uint32_t k = 0; k < n; ++k) expect[off + k] = uint8_t(v >> (8 * k));
    };
    put(100, c.speed, 2);
    put(0, 0x43, 1);
    put(120, 0, 4);
    for (uint32_t off : {344u, 346u, 348u}) put(off, c.scale, 2);
    put(350, 0x4210, 2);
    put(176, 0, 4);
    put(110, 0, 2);
    put(22, uint16_t(-300), 2);
    put(32, uint32_t(-300) << 16, 4);
    put(9, 0, 1);
    if (c.first) {
      put(16, 0x801170AC, 4);
      put(10, 0, 1);
    }
    EXPECT_EQ(bytes(kWork, 960), expect);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  }
}

// Talker 3's footstep: sound 268 at its position on frames 7 and 23 only.
TEST_F(St03TalkersTest, Talker3StepsOnFrames7And23) {
  for (const auto& [frame, sounds] : {std::pair<uint8_t, bool>{7, true}, {23, true}, {8, false},
                                      {0, false}, {22, false}}) {
    SCOPED_TRACE(int(frame));
    import_calls.clear();
    poke8(kWork + 164, frame);
    call(0x8010D0B4, kWork);
    const auto calls = calls_of("Sound_call2");
    ASSERT_EQ(calls.size(), sounds ? 1u : 0u);
    if (sounds) {
      EXPECT_EQ(calls[0].args[0], 268u);
      EXPECT_EQ(calls[0].args[1], kWork + 20);
    }
  }
}

// Talker 1 answers only in step 1, pauses five frames, then turns.
TEST_F(St03TalkersTest, Talker1PausesThenTurns) {
  // The class routine, and the talker's own step at its entry.
  for (uint32_t entry : {kTalker1, 0x8010AFC0u}) {
    SCOPED_TRACE(entry);
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    poke32(kTalkTarget, 0);
    poke8(kRoomStep, 0);
    import_calls.clear();
    call(entry, kWork);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek32(kWork + 16), 0x801170ACu);
    poke32(kTalkTarget, kWork);
    call(entry, kWork);
    EXPECT_EQ(step(), 2u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kRoomStep), 4u);
    for (int f = 0; f < 5; ++f) call(entry, kWork);
    EXPECT_TRUE(calls_of("func_80031BEC").empty()) << "the pause";
    turn = 0;
    call(entry, kWork);
    EXPECT_EQ(step(), 3u);
    poke32(kTalkTarget, kWork);
    call(entry, kWork);
    EXPECT_EQ(messages(), std::vector<uint32_t>{13});
    EXPECT_EQ(peek32(kTalkTarget), kWork) << "not answered while speaking";
  }
}

// Talker 2's turns are single full turns summed in 16 bits.
TEST_F(St03TalkersTest, Talker2TurnsWithoutWrap) {
  // The class routine, and the talker's own step at its entry.
  const uint32_t sub_cut = peek8(kSubCut), event = peek8(0x800C4C48);
  for (uint32_t entry : {kTalker2, 0x8010B444u}) {
    SCOPED_TRACE(entry);
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    poke8(kSubCut, sub_cut);
    poke8(0x800C4C48, event);
    import_calls.clear();
    poke32(0x800C4C6C, 0x800A0000);
    poke16(kWork + 86, 4000);
    turn = 200;
    call(entry, kWork);
    EXPECT_EQ(peek16(kWork + 86), 4200u);
    poke8(kSubCut, 3);
    call(entry, kWork);
    EXPECT_EQ(messages(), std::vector<uint32_t>{181});
    call(entry, kWork);
    poke8(kSubCut, 5);
    call(entry, kWork);
    EXPECT_EQ(peek16(kWork + 86), 4400u);
    poke8(0x800C4C48, 0);
    poke8(kWork + 8, 8);
    poke8(kWork + 4, 3);
    call(entry, kWork);
    EXPECT_EQ(peek8(kWork + 12), 92u);
    EXPECT_EQ(peek8(kWork + 4), 0u);
    EXPECT_EQ(step(), 0u);
  }
}

// Talker 3's walk-off lasts 60 frames from the end of message 182, turning
// as it walks.
TEST_F(St03TalkersTest, Talker3WalkOffIncludesTheTurn) {
  // The class routine, and the talker's own step at its entry.
  for (uint32_t entry : {kTalker3, 0x8010CD68u}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    poke8(kWork + 10, 0);
    poke8(kWork + 8, 7);
    turn = 0;
    call(entry, kWork);
    EXPECT_EQ(step(), 8u);
    turn = 16;
    int frames = 0;
    while (step() < 10 && frames < 100) {
      if (frames == 5) turn = 0;
      call(entry, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 60u);
    call(entry, kWork);
    EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  }
}

// The talkers' sequences step by step, each step's calls stated with their
// arguments: what it waits for, what it says and with which gesture, where
// it turns and walks; every frame ends with the solid-body entry (and
// talker 1's test of flag 26).
class St03TalkerScriptTest : public St03TalkersTest {
 protected:
  struct row {
    const char* what;
    uint32_t step;
    bool window_open = false;
    uint32_t sub_cut = 0, count = 0, heading = 0;
    int32_t turn = 0;
    std::vector<port_test::expected_call> calls;
    uint32_t step_after;
    uint32_t count_after = 0, heading_after = 0;
    int32_t advance_after = -1;  // +9 afterwards, when the step writes it
  };
  void run_rows(uint32_t entry, const std::vector<row>& rows, bool flag26_test) {
    for (const row& r : rows) {
      SCOPED_TRACE(r.what);
      for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
      import_calls.clear();
      poke8(kWork + 8, r.step);
      poke8(kWork + 9, 7);
      poke8(kWork + 10, r.count);
      poke16(kWork + 86, r.heading);
      poke16(kWork + 100, entry == 0x8010CD68 ? 64 : 128);
      poke8(kWork + 164, 7);
      poke8(kWork + 166, 1);
      poke8(kWindowByte, r.window_open ? 0x08 : 0xF7);
      poke8(kSubCut, r.sub_cut);
      turn = uint32_t(r.turn);
      std::vector<port_test::expected_call> calls = r.calls;
      if (flag26_test) calls.push_back({"Sce_flag_test", {26}});
      calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
      expect_calls(calls);
      call(entry, kWork);
      EXPECT_EQ(step(), r.step_after);
      EXPECT_EQ(peek8(kWork + 10), r.count_after);
      EXPECT_EQ(peek16(kWork + 86), r.heading_after);
      EXPECT_EQ(peek8(kWork + 9), r.advance_after < 0 ? 7u : uint32_t(r.advance_after));
    }
  }
  static port_test::expected_call says(uint32_t n) { return {"MojiTaskExec2", {0, n}}; }
  static port_test::expected_call gesture() { return {"func_800322A8", {kWork, 8, 0}}; }
  static port_test::expected_call next_record() { return {"func_8001F158"}; }
};

TEST_F(St03TalkerScriptTest, Talker1SaysItsFiveMessagesAndWalksOff) {
  constexpr uint32_t kPlayerPos = 0x800B51C4;
  run_rows(0x8010AFC0,
           {
               {"paused", 2, false, 0, 3, 4000, 0, {}, 2, 2, 4000},
               {"turning, wrapped to 12 bits", 2, false, 0, 0, 4000, 200,
                {{"func_80031BEC", {kWork + 20, kPlayerPos, 4000, 128}}}, 2, 0, 104},
               {"facing", 2, false, 0, 0, 300, 0,
                {{"func_80031BEC", {kWork + 20, kPlayerPos, 300, 128}}}, 3, 0, 300},
               {"message 13", 3, false, 0, 0, 0, 0, {gesture(), says(13)}, 4, 0, 0, 0},
               {"message 13 read", 4, false, 0, 0, 0, 0, {next_record()}, 5},
               {"message 13 open", 4, true, 0, 0, 0, 0, {}, 4},
               {"message 14", 5, false, 0, 0, 0, 0, {says(14)}, 6},
               {"message 14 open", 6, true, 0, 0, 0, 0, {}, 6},
               {"message 14 read", 6, false, 0, 0, 0, 0, {}, 7},
               {"message 15", 7, false, 0, 0, 0, 0, {gesture(), says(15)}, 8, 0, 0, 0},
               {"message 15 open", 8, true, 0, 0, 0, 0, {}, 8},
               {"message 15 read", 8, false, 0, 0, 0, 0, {}, 9},
               {"message 16", 9, false, 0, 0, 0, 0, {says(16)}, 10},
               {"message 16 open", 10, true, 0, 0, 0, 0, {}, 10},
               {"message 16 read", 10, false, 0, 0, 0, 0, {next_record()}, 11},
               {"message 17", 11, false, 0, 0, 0, 0, {gesture(), says(17)}, 12, 0, 0, 0},
               {"message 17 open", 12, true, 0, 0, 0, 0, {}, 12},
               {"message 17 read", 12, false, 0, 0, 0, 0, {next_record()}, 13},
               {"walking on", 14, false, 0, 0, 0, 0,
                {{"Sce_flag_test", {26}}, {"func_8002FEA4", {kWork, 80, 0, 0}},
                 {"Sound_call2", {273, kWork + 20}}},
                14},
               {"past its last step", 15, false, 0, 0, 0, 0, {}, 15},
           },
           true);
}

// Its turn toward the exit point (5687, -1, 20026), kept on its frame; when
// facing it starts walking. Flag 26 stops the walk and frees it, whatever
// its step; the footstep only on marked frames.
TEST_F(St03TalkerScriptTest, Talker1TurnsToItsExitAndGoesWithFlag26) {
  std::vector<int32_t> point;
  answer_import("func_80031BEC", [&](const port_test::import_call& c) {
    point = {peek_s16(c.args[1]), peek_s16(c.args[1] + 2), peek_s16(c.args[1] + 4)};
    return turn;
  });
  for (const int32_t t : {-64, 0}) {
    SCOPED_TRACE(t);
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    import_calls.clear();
    poke8(kWork + 8, 13);
    poke8(kWork + 9, 7);
    poke16(kWork + 86, 1000);
    poke16(kWork + 100, 128);
    turn = uint32_t(t);
    call(0x8010AFC0, kWork);
    EXPECT_EQ(point, (std::vector<int32_t>{5687, -1, 20026}));
    EXPECT_EQ(args_of("func_80031BEC", 0), std::vector<uint32_t>{kWork + 20});
    EXPECT_EQ(args_of("func_80031BEC", 3), std::vector<uint32_t>{128});
    EXPECT_EQ(step(), t == 0 ? 14u : 13u);
    EXPECT_EQ(peek16(kWork + 86), uint32_t(1000 + t));
    EXPECT_EQ(args_of("func_800322A8", 1),
              t == 0 ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 9), t == 0 ? 0u : 7u);
  }
  for (const bool marked : {false, true}) {
    for (const bool gone : {false, true}) {
      SCOPED_TRACE(testing::Message() << marked << gone);
      import_calls.clear();
      poke8(kWork + 8, 14);
      poke8(kWork + 166, marked ? 1 : 0);
      set_flag(26, gone);
      call(0x8010AFC0, kWork);
      EXPECT_EQ(calls_of("func_8002FEA4").size(), gone ? 0u : 1u);
      EXPECT_EQ(calls_of("Sound_call2").size(), !gone && marked ? 1u : 0u);
      EXPECT_EQ(args_of("func_80031824"),
                gone ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    }
  }
  set_flag(26, true);
  poke8(kWork + 8, 5);
  import_calls.clear();
  call(0x8010AFC0, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork}) << "in any step";
}

TEST_F(St03TalkerScriptTest, Talker2SpeaksOnItsSubCutsAndFacesThePlayer) {
  poke8(0x800C4C48, 1);
  run_rows(0x8010B444,
           {
               {"waits for sub-cut 3", 1, false, 2, 0, 0, 0, {}, 1},
               {"message 181", 1, false, 3, 0, 0, 0, {gesture(), says(181)}, 2, 0, 0, 0},
               {"message 181 open", 2, true, 3, 0, 0, 0, {}, 2},
               {"message 181 read", 2, false, 3, 0, 0, 0, {next_record()}, 3},
               {"waits for sub-cut 5", 3, false, 4, 0, 4000, 0, {}, 3, 0, 4000},
               {"faces the player at once", 3, false, 5, 0, 4000, 200,
                {{"func_80031BEC", {kWork + 20, 0x800B51C4, 4000, 2048}}}, 4, 0, 4200},
               {"message 183", 4, false, 5, 0, 0, 0, {gesture(), says(183)}, 5, 0, 0, 0},
               {"message 183 read", 5, false, 5, 0, 0, 0, {next_record()}, 6},
               {"waits for sub-cut 7", 6, false, 6, 0, 0, 0, {}, 6},
               {"message 185", 6, false, 7, 0, 0, 0, {gesture(), says(185)}, 7, 0, 0, 0},
               {"message 185 open", 7, true, 7, 0, 0, 0, {}, 7},
               {"message 185 read", 7, false, 7, 0, 0, 0, {next_record()}, 8},
               {"the event still runs", 8, false, 7, 0, 0, 0, {}, 8},
           },
           false);
}

// Its set-up frame faces the figure in cast slot 0 at once (from that
// figure's position); an empty slot leaves the heading.
TEST_F(St03TalkerScriptTest, Talker2FacesCastSlot0AtItsStart) {
  for (const uint32_t slot : {0x800A0000u, 0u}) {
    SCOPED_TRACE(slot);
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    import_calls.clear();
    poke32(0x800C4C6C, slot);
    poke16(kWork + 86, 100);
    turn = 300;
    call(0x8010B444, kWork);
    EXPECT_EQ(args_of("func_80031BEC", 1),
              slot ? std::vector<uint32_t>{slot + 20} : std::vector<uint32_t>{});
    EXPECT_EQ(peek16(kWork + 86), slot ? 400u : 100u);
  }
}

// Talker 3's first frame: its set-up, then the walk animation started, the
// walk-in counter 70 and step 1.
TEST_F(St03TalkerScriptTest, Talker3StartsItsWalkIn) {
  poke8(kWork + 8, 0);
  poke8(kWork + 9, 7);
  call(0x8010CD68, kWork);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kWork + 10), 70u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{0, 1}))
      << "the set-up's, then the walk";
  EXPECT_EQ(peek16(kWork + 100), 64u);
}

TEST_F(St03TalkerScriptTest, Talker3WalksInSpeaksOnItsSubCutsAndWalksOff) {
  const port_test::expected_call walk{"func_8002FEA4", {kWork, 80, 0, 0}};
  const port_test::expected_call footstep{"Sound_call2", {268, kWork + 20}};
  run_rows(0x8010CD68,
           {
               {"walking in", 1, false, 0, 5, 0, 0, {walk, footstep}, 1, 4},
               {"walked in: message 177", 1, false, 0, 1, 0, 0,
                {walk, footstep, gesture(), says(177)}, 2, 0, 0, 0},
               {"message 177 open", 2, true, 0, 0, 0, 0, {}, 2},
               {"message 178", 2, false, 0, 0, 0, 0, {gesture(), says(178)}, 3, 0, 0, 0},
               {"message 178 open", 3, true, 0, 0, 0, 0, {}, 3},
               {"message 178 read", 3, false, 0, 0, 0, 0, {next_record()}, 4},
               {"waits for sub-cut 2", 4, false, 1, 0, 0, 0, {}, 4},
               {"message 180", 4, false, 2, 0, 0, 0, {gesture(), says(180)}, 5, 0, 0, 0},
               {"message 180 read", 5, false, 2, 0, 0, 0, {next_record()}, 6},
               {"waits for sub-cut 4", 6, false, 3, 0, 0, 0, {}, 6},
               {"message 182", 6, false, 4, 0, 0, 0, {gesture(), says(182)}, 7, 0, 0, 0},
               {"message 182 open", 7, true, 4, 0, 0, 0, {}, 7},
               {"message 182 read: the walk-off", 7, false, 4, 0, 0, 0,
                {{"func_800322A8", {kWork, 1, 0}}}, 8, 60, 0, 0},
               {"turning as it walks, wrapped", 8, false, 4, 60, 4000, 200,
                {{"func_80031D5C", {2100, 4000, 64}}, walk, footstep}, 8, 59, 104},
               {"facing 2100", 8, false, 4, 60, 2100, 0,
                {{"func_80031D5C", {2100, 2100, 64}}, walk, footstep}, 9, 59, 2100},
               {"walked off", 9, false, 4, 1, 0, 0, {walk, footstep, next_record()}, 10},
               {"gone", 10, false, 4, 0, 0, 0, {{"func_80031824", {kWork}}}, 10},
           },
           false);
}

// The frame of each talker: the old values kept, its step, the shadow of 48
// at 512 while shown, the animation advanced unless one was started (then
// the flag is set instead).
TEST_F(St03TalkersTest, ATalkersFrameKeepsItsPlaceShadowsAndAnimates) {
  const struct {
    uint32_t flags, advance;
    bool shadow, advanced;
  } cases[] = {{0x02, 1, true, true}, {0x00, 1, false, true}, {0x02, 0, true, false},
               {0x43, 5, true, true}};
  for (const uint32_t entry : {kTalker1, kTalker2, kTalker3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << " " << c.flags << " " << c.advance);
      fill_pattern(kWork, 960);
      put_fields(kWork, {{0, 1, c.flags}, {8, 1, 20}, {9, 1, c.advance}});
      set_flag(26, false);
      import_calls.clear();
      const std::vector<uint8_t> before = bytes(kWork, 960);
      call(entry, kWork);
      EXPECT_EQ(args_of("func_8002C8CC", 0),
                c.shadow ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
      if (c.shadow) {
        EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{48});
        EXPECT_EQ(args_of("func_8002C8CC", 2), std::vector<uint32_t>{512});
      }
      EXPECT_EQ(args_of("func_80032488"),
                c.advanced ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
      std::vector<field_value> fields;
      for (const auto& [from, to] : std::vector<std::pair<uint32_t, uint32_t>>{
               {20, 44}, {24, 48}, {28, 52}, {32, 56}, {36, 60}, {40, 64}, {84, 92}, {88, 96}})
        fields.push_back({to, 4, uint32_t(before[from]) | uint32_t(before[from + 1]) << 8 |
                                     uint32_t(before[from + 2]) << 16 |
                                     uint32_t(before[from + 3]) << 24});
      if (!c.advanced) fields.push_back({9, 1, 1});
      EXPECT_TRUE(writes_only(kWork, before, fields));
    }
  }
}

}  // namespace st03_talkers_test
