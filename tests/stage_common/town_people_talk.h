// The townspeople's kit for their talk behaviours: the parameterised suites
// TownPeopleTalk and TownPeopleCameraTalk over one stage's copy
// (`talk_copy`: the five talk dispatches and their tables, the plain talk's
// two copies of its start, listen and turn back, the bow, the side talk's
// close and the camera talk), run at the copy's own console addresses over
// patterned works with the turn, message and facing calls checked with
// their arguments. Stage 12's and stage 1B's copies instantiate it
// (tests/q5_st12/st12_people_talk_test.cpp,
// tests/q5_st1b/st1b_people_talk_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace town_people_talk {

using port_test::any_word;

constexpr uint32_t kWork = 0x8009F4C8;  // 960-byte pool, slot 1
constexpr uint32_t kPlayerPosition = 0x800B51C4;
constexpr uint32_t kTalkActive = 0x800987B0;
constexpr uint32_t kCueByte = 0x80098A5A;
constexpr uint8_t kPattern = 0x5A;

struct talk_copy {
  const char* stage;
  const port::module_def* module;
  uint32_t dispatches[5], tables[5];
  uint32_t starts[2], listens[2], turn_backs[2];  // behaviour 4's steps and behaviour 5's copies
  uint32_t gesture;
  uint32_t bow_start, bow_wait, bow_end;
  uint32_t side_wait, side_end;
  uint32_t cam_start, cam_open, cam_wait, cam_reply, cam_end;  // class 17's talk
};
inline void PrintTo(const talk_copy& c, std::ostream* os) { *os << c.stage; }

class TownPeopleTalk : public port_test::StageLibraryTest,
                       public testing::WithParamInterface<talk_copy> {
 protected:
  TownPeopleTalk() : StageLibraryTest({GetParam().module}) {
    load(GetParam().module);
    // The full turn toward the player (rate 2048) is -800: the rate is 100;
    // a limited turn answers `turn`.
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      return c.args[3] == 2048 ? uint32_t(-800) : turn;
    });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return back; });
    answer_import("func_80063BC8", [](const port_test::import_call&) { return 0u; });
  }

  // A class-40 person facing 3000 with animation 6 saved-to-be, message
  // 0x21, first behaviour 3, the rest of its work a pattern.
  void place(uint32_t flags = 0x03) {
    fill(kWork, 960, kPattern);
    poke8(kWork + 2, 40);
    poke8(kWork + 12, 0x21);
    poke8(kWork + 13, flags);
    poke16(kWork + 86, 3000);
    poke8(kWork + 167, 0);
    poke8(kWork + 172, 6);
    poke8(kWork + 9, 4);
    import_calls.clear();
  }
  // The turn toward the player by `rate` from heading 3000, and the talk
  // request for message 0x21 with `flags`.
  static port_test::expected_call turn_call(uint32_t rate) {
    return {"func_80031BEC", {kWork + 20, kPlayerPosition, 3000, rate}};
  }
  static port_test::expected_call message_call(uint32_t flags) {
    return {"func_80063BC8", {kWork + 20, flags, 0, 0x21}};
  }
  uint32_t step() { return peek8(kWork + 843); }
  uint32_t anim() { return peek8(kWork + 172); }
  void expect_turns(size_t n, uint32_t rate) {
    const std::vector<port_test::import_call> t = calls_of("func_80031BEC");
    ASSERT_EQ(t.size(), n);
    for (const port_test::import_call& c : t) {
      EXPECT_EQ(c.args[0], kWork + 20);
      EXPECT_EQ(c.args[1], 0x800B51C4u);
      EXPECT_EQ(c.args[3], rate);
    }
  }
  void expect_message() {
    const std::vector<port_test::import_call> m = calls_of("func_80063BC8");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args[0], kWork + 20);
    EXPECT_EQ(m[0].args[1], 0u);
    EXPECT_EQ(m[0].args[2], 0u);
    EXPECT_EQ(m[0].args[3], 0x21u);
  }
  // Restored: the saved animation, ready to talk, the first behaviour.
  void expect_restored(uint32_t saved, uint32_t flags_before, uint32_t behaviour) {
    EXPECT_EQ(anim(), saved);
    EXPECT_EQ(peek16(kWork + 840), flags_before | 2);
    EXPECT_EQ(peek8(kWork + 9), behaviour);
  }

  uint32_t turn = 40, back = 0;
};

TEST_P(TownPeopleTalk, EachTalkDispatchCallsTheRoutineOfTheTalkStepFromItsOwnTable) {
  const talk_copy& copy = GetParam();
  for (uint32_t t = 0; t < 5; ++t)
    for (uint32_t i = 0; i < 3; ++i) poke32(copy.tables[t] + 4 * i, 0x801A9000 + 0x100 * t + 0x10 * i);
  for (uint32_t t = 0; t < 5; ++t) {
    for (uint32_t s : {0u, 2u}) {
      SCOPED_TRACE(testing::Message() << "behaviour " << 4 + t << " step " << s);
      place();
      poke8(kWork + 843, s);
      address_calls.clear();
      expect_calls({{0x801A9000 + 0x100 * t + 0x10 * s, {kWork}}});
      expect_effect(kWork, {});
      call(copy.dispatches[t], kWork);
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, 0x801A9000 + 0x100 * t + 0x10 * s);
      EXPECT_EQ(address_calls[0].args[0], kWork);
    }
  }
}

TEST_P(TownPeopleTalk, APlainTalkSavesTheAnimationAndHeadingStandsAndAsksForItsMessage) {
  const talk_copy& copy = GetParam();
  for (uint32_t start : copy.starts) {
    SCOPED_TRACE(testing::Message() << std::hex << start);
    place();
    poke8(kWork + 843, 0);
    expect_calls({turn_call(2048), message_call(0)});
    expect_effect(kWork, {{842, 1, 6}, {844, 2, 3000}, {843, 1, 1}, {172, 1, 0}, {846, 2, 100}});
    call(start, kWork);
    EXPECT_EQ(peek8(kWork + 842), 6u);
    EXPECT_EQ(peek16(kWork + 844), 3000u);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(anim(), 0u);
    EXPECT_EQ(peek16(kWork + 846), 100u) << "an eighth of 800";
    EXPECT_EQ(peek16(kWork + 86), 3000u);
    expect_turns(1, 2048);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[2], 3000u);
    expect_message();
  }
}

// Listening, the person turns to the player and gestures on the script's
// cue; the talk's end wins; flag 0x40 keeps it from turning or gesturing.
TEST_P(TownPeopleTalk, ListeningTurnsGesturesOnTheCueAndEndsWithTheTalk) {
  const talk_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t flags;
    bool cue, talking;
    uint32_t heading_after, step_after, anim_after, talk_flags_after;
    size_t turns;
  } cases[] = {
      {"turning", 0x03, false, true, 3040, 1, 6, 0x5A5E, 1},
      {"the cue: gesture", 0x03, true, true, 3040, 2, 8, 0x5A5E, 1},
      {"the cue and the end: the end wins", 0x03, true, false, 3040, 3, 0, 0x5A5A, 1},
      {"flag 0x40: no turn, no gesture", 0x43, true, true, 3000, 1, 6, 0x5A5E, 0},
      {"flag 0x40 and the end", 0x43, true, false, 3000, 3, 0, 0x5A5A, 0},
  };
  for (uint32_t listen : copy.listens) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << listen << std::dec << ": " << c.what);
      place(c.flags);
      poke16(kWork + 846, 77);
      poke16(kWork + 840, 0x5A5E);
      poke8(kWork + 843, 1);
      poke8(kCueByte, c.cue ? 0x20 : 0xDF);
      poke8(kTalkActive, c.talking ? 1 : 0);
      if (c.turns)
        expect_calls({turn_call(77)});
      else
        expect_calls({});
      expect_effect(kWork, {{86, 2, c.heading_after},
                            {843, 1, c.step_after},
                            {172, 1, c.anim_after},
                            {840, 2, c.talk_flags_after}});
      call(listen, kWork);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 840), c.talk_flags_after);
      expect_turns(c.turns, 77);
    }
  }
}

TEST_P(TownPeopleTalk, TheGestureEndsBackToListeningOrWithTheTalk) {
  const talk_copy& copy = GetParam();
  const struct {
    bool ended, talking;
    uint32_t step_after, anim_after, talk_flags_after;
  } cases[] = {
      {false, true, 2, 8, 0x5A5E}, {true, true, 1, 0, 0x5A5E}, {false, false, 3, 0, 0x5A5A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ended " << c.ended << " talking " << c.talking);
    place();
    poke8(kWork + 172, 8);
    poke16(kWork + 846, 77);
    poke16(kWork + 840, 0x5A5E);
    poke8(kWork + 843, 2);
    poke8(kWork + 167, c.ended ? 0x80 : 0x7F);
    poke8(kTalkActive, c.talking ? 1 : 0);
    expect_calls({turn_call(77)});
    expect_effect(kWork, {{86, 2, 3040},
                          {843, 1, c.step_after},
                          {172, 1, c.anim_after},
                          {840, 2, c.talk_flags_after}});
    call(copy.gesture, kWork);
    EXPECT_EQ(peek16(kWork + 86), 3040u);
    expect_turns(1, 77);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek16(kWork + 840), c.talk_flags_after);
  }
}

// The turn back goes on while there is a difference, unless flag 0x80 or
// the interrupted step was a turning one; then the person is restored.
TEST_P(TownPeopleTalk, TheTurnBackRestoresTheSavedStateWhenFacedOrExcused) {
  const talk_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t flags, back, saved, interrupted;
    bool restored;
  } cases[] = {
      {"turning back", 0x03, 50, 2, 1, false},
      {"faced", 0x03, 0, 2, 1, true},
      {"flag 0x80", 0x83, 50, 2, 1, true},
      {"was turning (animation 1, step 4)", 0x03, 50, 1, 4, true},
      {"was turning (animation 3, step 5)", 0x03, 50, 3, 5, true},
      {"animation 3 at step 8 turns back", 0x03, 50, 3, 8, false},
  };
  for (uint32_t turn_back : copy.turn_backs) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << turn_back << std::dec << ": " << c.what);
      place(c.flags);
      poke16(kWork + 844, 1000);
      poke16(kWork + 846, 90);
      poke16(kWork + 840, 0x5A58);
      poke8(kWork + 842, c.saved);
      poke8(kWork + 10, c.interrupted);
      poke8(kWork + 843, 3);
      back = c.back;
      expect_calls({{"func_80031D5C", {1000, 3000, 90}}});
      if (c.restored)
        expect_effect(kWork, {{86, 2, 3000}, {172, 1, c.saved}, {840, 2, 0x5A5A}, {9, 1, c.flags & 7}});
      else
        expect_effect(kWork, {{86, 2, 3050}, {172, 1, 6}, {840, 2, 0x5A58}, {9, 1, 4}});
      call(turn_back, kWork);
      const std::vector<port_test::import_call> e = calls_of("func_80031D5C");
      ASSERT_EQ(e.size(), 1u);
      EXPECT_EQ(e[0].args[0], 1000u);
      EXPECT_EQ(e[0].args[1], 3000u);
      EXPECT_EQ(e[0].args[2], 90u);
      EXPECT_EQ(peek8(kWork + 10), c.interrupted) << "the behaviour's step is kept";
      if (c.restored) {
        expect_restored(c.saved, 0x5A58, c.flags & 7);
        EXPECT_EQ(peek16(kWork + 86), 3000u);
      } else {
        EXPECT_EQ(peek16(kWork + 86), 3050u);
        EXPECT_EQ(anim(), 6u);
        EXPECT_EQ(peek8(kWork + 9), 4u);
        EXPECT_EQ(peek16(kWork + 840), 0x5A58u);
      }
    }
  }
}

// Class 73 bows (8) as it asks for its message, straightens (9) at the
// talk's end, and is restored when straight and turned back.
TEST_P(TownPeopleTalk, TheBowTalkBowsStraightensAndRestores) {
  const talk_copy& copy = GetParam();
  place();
  expect_calls({turn_call(2048), message_call(0)});
  expect_effect(kWork, {{842, 1, 6}, {172, 1, 8}, {844, 2, 3000}, {843, 1, 1}, {846, 2, 100}});
  call(copy.bow_start, kWork);
  EXPECT_EQ(peek8(kWork + 842), 6u);
  EXPECT_EQ(anim(), 8u);
  EXPECT_EQ(peek16(kWork + 844), 3000u);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek16(kWork + 846), 100u);
  expect_message();

  for (bool talking : {true, false}) {
    SCOPED_TRACE(talking ? "bowing" : "talk over");
    place();
    poke8(kWork + 172, 8);
    poke16(kWork + 846, 77);
    poke16(kWork + 840, 0x5A5E);
    poke8(kWork + 843, 1);
    poke8(kTalkActive, talking ? 1 : 0);
    expect_calls({turn_call(77)});
    expect_effect(kWork, {{86, 2, 3040},
                          {172, 1, talking ? 8u : 9u},
                          {843, 1, talking ? 1u : 2u},
                          {840, 2, talking ? 0x5A5Eu : 0x5A5Au}});
    call(copy.bow_wait, kWork);
    EXPECT_EQ(peek16(kWork + 86), 3040u);
    expect_turns(1, 77);
    EXPECT_EQ(anim(), talking ? 8u : 9u);
    EXPECT_EQ(step(), talking ? 1u : 2u);
    EXPECT_EQ(peek16(kWork + 840), talking ? 0x5A5Eu : 0x5A5Au);
  }

  const struct {
    bool ended;
    uint32_t back;
    bool restored;
    uint32_t heading_after;
  } ends[] = {{true, 0, true, 3000}, {false, 0, false, 3000}, {true, 30, false, 3030}};
  for (const auto& c : ends) {
    SCOPED_TRACE(testing::Message() << "ended " << c.ended << " back " << c.back);
    place();
    poke8(kWork + 172, 9);
    poke8(kWork + 842, 2);
    poke16(kWork + 840, 0x5A58);
    poke8(kWork + 843, 2);
    poke8(kWork + 167, c.ended ? 0x80 : 0);
    back = c.back;
    // The saved heading and the rate are the pattern's.
    expect_calls({{"func_80031D5C", {0x5A5A, 3000, 0x5A5A}}});
    if (c.restored)
      expect_effect(kWork, {{86, 2, c.heading_after}, {172, 1, 2}, {840, 2, 0x5A5A}, {9, 1, 3}});
    else
      expect_effect(kWork, {{86, 2, c.heading_after}, {172, 1, 9}, {840, 2, 0x5A58}, {9, 1, 4}});
    call(copy.bow_end, kWork);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    if (c.restored) {
      expect_restored(2, 0x5A58, 3);
    } else {
      EXPECT_EQ(anim(), 9u);
      EXPECT_EQ(peek8(kWork + 9), 4u);
    }
  }
}

// Spoken to from the side, class 52 turns its head back (5 after a turn to
// one side, 6 to the other) at the talk's end, then is restored.
TEST_P(TownPeopleTalk, TheSideTalkTurnsTheHeadBackThenRestores) {
  const talk_copy& copy = GetParam();
  const struct {
    bool talking;
    uint32_t side;
    uint32_t step_after, anim_after, talk_flags_after;
  } cases[] = {{true, 1, 4, 3, 0x5A5E}, {false, 1, 5, 5, 0x5A5A}, {false, 0, 5, 6, 0x5A5A}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "talking " << c.talking << " side " << c.side);
    place();
    poke8(kWork + 172, 3);
    poke16(kWork + 846, c.side);
    poke16(kWork + 840, 0x5A5E);
    poke8(kWork + 843, 4);
    poke8(kTalkActive, c.talking ? 1 : 0);
    expect_calls({});
    expect_effect(kWork, {{843, 1, c.step_after}, {172, 1, c.anim_after}, {840, 2, c.talk_flags_after}});
    call(copy.side_wait, kWork);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek16(kWork + 840), c.talk_flags_after);
  }
  for (bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "head back" : "turning the head");
    place();
    poke8(kWork + 172, 5);
    poke8(kWork + 842, 2);
    poke16(kWork + 840, 0x5A58);
    poke8(kWork + 843, 5);
    poke8(kWork + 167, ended ? 0x80 : 0);
    expect_calls({});
    if (ended)
      expect_effect(kWork, {{172, 1, 2}, {840, 2, 0x5A5A}, {9, 1, 3}});
    else
      expect_effect(kWork, {{172, 1, 5}, {840, 2, 0x5A58}, {9, 1, 4}});
    call(copy.side_end, kWork);
    if (ended) {
      expect_restored(2, 0x5A58, 3);
    } else {
      EXPECT_EQ(anim(), 5u);
      EXPECT_EQ(peek16(kWork + 840), 0x5A58u);
    }
  }
}

// ---- class 17: the talk under the event camera --------------------------------------------------

class TownPeopleCameraTalk : public TownPeopleTalk {
 protected:
  static constexpr uint32_t kPlayer = 0x800B51B0;
  static constexpr uint32_t kSubMode = 0x800C1B10;
  static constexpr uint32_t kCameraWork = 0x801B0000;
  TownPeopleCameraTalk() {
    for (const char* quiet : {"func_80039E18", "MojiTaskKill", "MojiTaskExec2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return moving; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 1234u; });
    answer_import("func_80039FAC", [this](const port_test::import_call& c) {
      point = {peek32(c.args[0]), peek32(c.args[0] + 4), peek32(c.args[0] + 8)};
      return 0u;
    });
    poke32(0x800A396C, kCameraWork);
    // The talk holds and releases the player: its flags byte +0 and its
    // mode, state and sub-state bytes +8 to +10.
    also_writes(kPlayer + 0, 1);
    also_writes(kPlayer + 8, 3);
  }
  uint32_t moving = 0;
  std::vector<uint32_t> point;
};

// The player held, the event camera on the person's point 48 above its
// feet from the player's side, the person standing and turning at its rate.
TEST_P(TownPeopleCameraTalk, TheStartHoldsThePlayerAndPutsTheCameraOnThePerson) {
  const talk_copy& copy = GetParam();
  place();
  put_svector(kWork + 20, -2100, -64, 3300);
  poke8(kPlayer + 0, 0xFF);
  poke8(kPlayer + 9, 7);
  poke8(kPlayer + 10, 7);
  // The camera point lies on the routine's stack.
  expect_calls({{"func_80031198", {kWork + 20, kPlayerPosition}},
                {"func_80039FAC", {any_word, 256, 1234, kCameraWork + 108}},
                turn_call(2048)});
  expect_effect(kWork, {{842, 1, 6}, {844, 2, 3000}, {172, 1, 0}, {846, 2, 100}, {843, 1, 1}});
  // The player held: hidden (bit 1 of its flags cleared), in state 16 at
  // step 0 (its +8 kept).
  expect_effect(kPlayer + 0, 1, {{0, 1, 0xFD}});
  expect_effect(kPlayer + 8, 3, {{1, 1, 16}, {2, 1, 0}});
  call(copy.cam_start, kWork);
  EXPECT_EQ(peek8(kWork + 842), 6u);
  EXPECT_EQ(peek16(kWork + 844), 3000u);
  EXPECT_EQ(peek8(kPlayer + 9), 16u);
  EXPECT_EQ(peek8(kPlayer + 10), 0u);
  EXPECT_EQ(peek8(kPlayer + 0), 0xFDu);
  const std::vector<port_test::import_call> h = calls_of("func_80031198");
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].args[0], kWork + 20);
  EXPECT_EQ(h[0].args[1], 0x800B51C4u);
  const std::vector<port_test::import_call> cam = calls_of("func_80039FAC");
  ASSERT_EQ(cam.size(), 1u);
  EXPECT_EQ(point, (std::vector<uint32_t>{uint32_t(-2100), uint32_t(-112), 3300}));
  EXPECT_EQ(cam[0].args[1], 256u);
  EXPECT_EQ(cam[0].args[2], 1234u);
  EXPECT_EQ(cam[0].args[3], kCameraWork + 108);
  EXPECT_EQ(anim(), 0u);
  EXPECT_EQ(peek16(kWork + 846), 100u);
  EXPECT_EQ(step(), 1u);
  EXPECT_TRUE(calls_of("func_80063BC8").empty()) << "the message waits for the camera";
}

TEST_P(TownPeopleCameraTalk, TheMessageWaitsForTheCameraAndTheReplyForPlayAgain) {
  const talk_copy& copy = GetParam();
  // Step 1: turning every frame; the message (flags 13) once the camera is there.
  for (uint32_t still_moving : {1u, 0u}) {
    SCOPED_TRACE(testing::Message() << "camera moving " << still_moving);
    place();
    poke16(kWork + 846, 77);
    poke8(kWork + 843, 1);
    moving = still_moving;
    if (still_moving)
      expect_calls({{"func_8003A13C"}, turn_call(77)});
    else
      expect_calls({{"func_8003A13C"}, message_call(13), turn_call(77)});
    expect_effect(kWork, {{86, 2, 3040}, {843, 1, still_moving ? 1u : 2u}});
    call(copy.cam_open, kWork);
    EXPECT_EQ(peek16(kWork + 86), 3040u);
    expect_turns(1, 77);
    EXPECT_EQ(step(), still_moving ? 1u : 2u);
    const std::vector<port_test::import_call> m = calls_of("func_80063BC8");
    ASSERT_EQ(m.size(), still_moving ? 0u : 1u);
    if (!still_moving) {
      EXPECT_EQ(m[0].args[0], kWork + 20);
      EXPECT_EQ(m[0].args[1], 13u);
      EXPECT_EQ(m[0].args[2], 0u);
      EXPECT_EQ(m[0].args[3], 0x21u);
    }
  }
  // Step 2: the talk's end, or sub-mode 6 for the reply.
  const struct {
    bool talking;
    uint32_t sub_mode;
    uint32_t step_after, anim_after, talk_flags_after;
    size_t camera_back;
  } waits[] = {
      {true, 3, 2, 6, 0x5A5E, 0}, {true, 6, 3, 6, 0x5A5E, 0}, {false, 6, 4, 0, 0x5A5A, 1},
  };
  for (const auto& c : waits) {
    SCOPED_TRACE(testing::Message() << "talking " << c.talking << " sub-mode " << c.sub_mode);
    place();
    poke16(kWork + 846, 77);
    poke16(kWork + 840, 0x5A5E);
    poke8(kWork + 843, 2);
    poke8(kTalkActive, c.talking ? 1 : 0);
    poke8(kSubMode, c.sub_mode);
    if (c.camera_back)
      expect_calls({turn_call(77), {"func_80039E18"}});
    else
      expect_calls({turn_call(77)});
    expect_effect(kWork, {{86, 2, 3040},
                          {843, 1, c.step_after},
                          {172, 1, c.anim_after},
                          {840, 2, c.talk_flags_after}});
    call(copy.cam_wait, kWork);
    EXPECT_EQ(peek16(kWork + 86), 3040u);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek16(kWork + 840), c.talk_flags_after);
    EXPECT_EQ(calls_of("func_80039E18").size(), c.camera_back);
  }
  // Step 3: message 220 once the game is back in play (sub-mode 3).
  for (uint32_t sub_mode : {6u, 3u}) {
    SCOPED_TRACE(testing::Message() << "reply at sub-mode " << sub_mode);
    place();
    poke8(kWork + 843, 3);
    poke8(kSubMode, sub_mode);
    if (sub_mode == 3)
      expect_calls({{"MojiTaskKill"}, {"MojiTaskExec2", {0, 220}}});
    else
      expect_calls({});
    expect_effect(kWork, {{843, 1, sub_mode == 3 ? 2u : 3u}});
    call(copy.cam_reply, kWork);
    std::vector<std::string> order;
    for (const port_test::import_call& c : import_calls)
      if (c.name == "MojiTaskKill" || c.name == "MojiTaskExec2") order.push_back(c.name);
    if (sub_mode == 3) {
      EXPECT_EQ(order, (std::vector<std::string>{"MojiTaskKill", "MojiTaskExec2"}));
      EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 0u);
      EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 220u);
      EXPECT_EQ(step(), 2u);
    } else {
      EXPECT_TRUE(order.empty());
      EXPECT_EQ(step(), 3u);
    }
  }
}

// Step 4: turning back every frame; the player released and the person
// restored only when faced (or flag 0x80) and the camera is back.
TEST_P(TownPeopleCameraTalk, TheEndReleasesThePlayerOnlyOnceTheCameraIsBack) {
  const talk_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t flags, back, camera_moving;
    bool released;
    uint32_t heading_after;
  } cases[] = {
      {"faced, camera back", 0x03, 0, 0, true, 3000},
      {"faced, camera moving", 0x03, 0, 1, false, 3000},
      {"turning back", 0x03, 25, 0, false, 3025},
      {"flag 0x80: still turns this frame", 0x83, 25, 0, true, 3025},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.flags);
    poke8(kWork + 842, 2);
    poke16(kWork + 840, 0x5A58);
    poke8(kWork + 843, 4);
    poke8(kPlayer + 0, 0x01);
    poke8(kPlayer + 9, 16);
    poke8(kPlayer + 10, 5);
    back = c.back;
    moving = c.camera_moving;
    // The saved heading and the rate are the pattern's; the camera is asked
    // only once the turn back is over or excused.
    std::vector<port_test::expected_call> calls = {{"func_80031D5C", {0x5A5A, 3000, 0x5A5A}}};
    if (c.back == 0 || (c.flags & 0x80)) calls.push_back({"func_8003A13C"});
    expect_calls(calls);
    if (c.released)
      expect_effect(kWork, {{86, 2, c.heading_after}, {172, 1, 2}, {840, 2, 0x5A5A}, {9, 1, c.flags & 7}});
    else
      expect_effect(kWork, {{86, 2, c.heading_after}, {172, 1, 6}, {840, 2, 0x5A58}, {9, 1, 4}});
    // Released: shown again (bit 1), state 0 at step 0; else held as it was.
    expect_effect(kPlayer + 0, 1, {{0, 1, c.released ? 0x03u : 0x01u}});
    expect_effect(kPlayer + 8, 3, {{1, 1, c.released ? 0u : 16u}, {2, 1, c.released ? 0u : 5u}});
    call(copy.cam_end, kWork);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    if (c.released) {
      EXPECT_EQ(peek8(kPlayer + 9), 0u);
      EXPECT_EQ(peek8(kPlayer + 10), 0u);
      EXPECT_EQ(peek8(kPlayer + 0), 0x03u);
      expect_restored(2, 0x5A58, c.flags & 7);
    } else {
      EXPECT_EQ(peek8(kPlayer + 9), 16u);
      EXPECT_EQ(peek8(kPlayer + 10), 5u);
      EXPECT_EQ(peek8(kPlayer + 0), 0x01u);
      EXPECT_EQ(anim(), 6u);
      EXPECT_EQ(peek8(kWork + 9), 4u);
    }
  }
}

}  // namespace town_people_talk
