// The museum's curator and exhibits: the greeting at the first talk, the
// taking over of the lowest item brought on a yes, and the exhibits' place,
// size, colour code and text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1c/st1c_fixture.h"

namespace st1c_curator_test {

constexpr uint32_t kCuratorMain = 0x8010345C;
constexpr uint32_t kCuratorInit = 0x80102E3C;
constexpr uint32_t kPendingItem = 0x80102DF8;
constexpr uint32_t kExhibit = 0x801034C8;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kExhibitWork = 0x800BF118;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kPlayerFlags = 0x800B51B0;
constexpr uint32_t kPlayerAction = 0x800B526D;
constexpr uint32_t kTalkPending = 0x800987B0;
constexpr uint32_t kChoice = 0x80098A58;

class St1cCuratorTest : public st1c_fixture::St1cTest {
 protected:
  St1cCuratorTest() {
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_80039FAC", "func_80039E18",
            "func_80051B68", "func_8002C8CC", "func_80063BC8", "func_8001E3F0", "RotMatrixYXZ",
            "ScaleMatrix"});
    answer_import("func_8003A13C", [this](const port_test::import_call&) {
      return camera_moving ? 1u : 0u;
    });
    answer_import("func_80039FAC", [this](const port_test::import_call& c) {
      camera_point = words(c.args[0], 3);
      return 0u;
    });
    // The state table (set-up, behaviours) and the behaviours.
    put_words(0x80104478, {kCuratorInit, 0x80103400});
    put_words(0x8010446C, {0x80102F50, 0x80102FD0, 0x80103178});
    as_allocated(kWork, true);
    as_allocated(kExhibitWork, false);
  }
  // A curator that is set up and idle at (100, -20, 300).
  void idle_curator() {
    put_halves(kWork + 20, {100, -20, 300});
    poke8(kWork, 0x03);
    poke32(kWork + 8, 0x00000001);
    poke32(kTalkTarget, kWork);
  }
  // A frame of the curator: its state's routine (reached by address) and,
  // while drawn, its shadow of size 60; and the behaviour's steps in +9,
  // +10 and the counter +12, as the idle, greeting and taking over give
  // them from what the frame finds (the camera, the talk-pending byte, flag
  // 64 and the items brought). A case that states its own says so.
  void frame(bool stated = false) {
    if (!stated) {
      std::vector<port_test::expected_call> calls = {
          {peek32(0x80104478 + 4 * peek8(kWork + 8)), {kWork}}};
      if (peek8(kWork) & 2) calls.push_back({"func_8002C8CC", {kWork, 60, 512, 0}});
      expect_calls(calls);
      expect_effect(kWork, step_fields());
      expect_player_and_flags();
    }
    call(kCuratorMain, kWork);
  }
  // What the curator's frame does to the player and the scenario flags, by
  // what it finds: addressed while idle, the player is held in the talk
  // (bit 6 of its action byte); the camera's turn to the curator hides the
  // player, its turn back (the greeting's) or the answer (the taking
  // over's) shows it; a yes hands the item brought over (flag 56 + item
  // on, 1355 + item off); the talk's end lets the player go and marks the
  // greeting heard (flag 64).
  void expect_player_and_flags() {
    uint32_t flags = peek8(kPlayerFlags), action = peek8(kPlayerAction);
    std::vector<std::pair<uint32_t, bool>> set;
    if (peek8(kWork + 8) == 1) {
      const uint32_t b = peek8(kWork + 9), st = peek8(kWork + 10);
      const bool pending = peek8(kTalkPending) != 0, greet = b == 1, accept = b == 2;
      if (b == 0 && peek32(kTalkTarget) == kWork) action |= 0x40;
      if ((greet || accept) && st == 0) flags &= ~2u;
      if (greet && st == 2 && !pending) flags |= 2;
      if (accept && st == 4 && !pending) {
        flags |= 2;
        uint32_t item = 255;
        for (uint32_t i = 0; i < 8 && item == 255; ++i)
          if (flag(1355 + i)) item = i;
        if (item != 255 && peek8(kChoice) == 0) set.insert(set.end(), {{56 + item, true}, {1355 + item, false}});
      }
      if (((greet && st == 3) || (accept && st == 5)) && !camera_moving) {
        action &= ~0x40u;
        set.push_back({64, true});
      }
    }
    expect_effect(kPlayerFlags, 1524, {{0, 1, flags}, {189, 1, action}});
    for (const auto& [n, on] : set) {
      const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
      expect_effect(a, 1, {{0, 1, on ? peek8(a) | bit : peek8(a) & ~bit}});
    }
  }
  std::vector<field_value> step_fields() {
    if (peek8(kWork + 8) != 1) return {};
    const uint32_t b = peek8(kWork + 9), st = peek8(kWork + 10), n = peek8(kWork + 12);
    const bool pending = peek8(kTalkPending) != 0;
    std::vector<field_value> out;
    if (b == 0) {
      if (peek32(kTalkTarget) == kWork) out.push_back({9, 1, flag(64) ? 2u : b + 1});
    } else if (b == 1) {
      if (st == 0) out.push_back({10, 1, 1});
      if (st == 1 && !camera_moving) out.push_back({10, 1, 2});
      if (st == 2 && !pending) out.push_back({10, 1, 3});
      if (st == 3 && !camera_moving) out = {{9, 1, b - 1}, {10, 1, 0}};
    } else if (b == 2) {
      uint32_t p = 255;
      for (uint32_t i = 0; i < 8 && p == 255; ++i)
        if (flag(1355 + i)) p = i;
      if (st == 0) out.push_back({10, 1, 1});
      if (st == 1 && !camera_moving)
        out = p == 255 ? std::vector<field_value>{{12, 1, 1}, {10, 1, 3}}
                       : std::vector<field_value>{{12, 1, 30}, {10, 1, 2}};
      if (st == 2)
        out = n == 1 ? std::vector<field_value>{{12, 1, 15}, {10, 1, 3}}
                     : std::vector<field_value>{{12, 1, (n - 1) & 0xFF}};
      if (st == 3)
        out = n == 1 ? std::vector<field_value>{{12, 1, 0}, {10, 1, 4}}
                     : std::vector<field_value>{{12, 1, (n - 1) & 0xFF}};
      if (st == 4 && !pending) out.push_back({10, 1, 5});
      if (st == 5 && !camera_moving) out = {{9, 1, 0}, {10, 1, 0}};
    }
    return out;
  }
  // An exhibit's frame: its turn and scale on the matrix +24 (after the
  // model's binding in its first frame), its text while addressed.
  static std::vector<port_test::expected_call> exhibit_calls(bool first, uint32_t text = 0) {
    std::vector<port_test::expected_call> out;
    if (first) out.push_back({"func_8002F9C4", {kExhibitWork, kExhibitWork + 3}});
    out.push_back({"RotMatrixYXZ", {port_test::any_word, kExhibitWork + 24}});
    out.push_back({"ScaleMatrix", {kExhibitWork + 24, port_test::any_word}});
    if (text != 0) out.push_back({"func_80063BC8", {kExhibitWork + 56, 0, 0, text}});
    return out;
  }
  // An exhibit's set-up for item i: drawn, the item's model byte and
  // place from the stage's rows, its colour code, its talk box, state 1.
  std::vector<field_value> exhibit_set_up(uint32_t i, uint32_t colour) {
    const uint32_t t = 0x80104484 + 8 * i;
    return {{0, 1, peek8(kExhibitWork) | 6}, {3, 1, peek8(0x801044C4 + i)}, {8, 1, 1},
            {16, 4, 0x801044CC}, {56, 2, peek16(t)}, {58, 2, peek16(t + 2)},
            {60, 2, peek16(t + 4)}, {64, 4, colour}};
  }
  // Frames until the curator is idle again (at most `limit`).
  int run_talk(int limit = 80) {
    frame();  // idle: addressed
    int n = 0;
    while (peek8(kWork + 9) != 0 && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
  std::vector<uint32_t> animations() const { return args_of("func_800322A8", 1); }
  std::vector<uint32_t> messages() const { return args_of("func_80063BC8", 3); }
  void bring(std::initializer_list<uint32_t> items) {
    for (uint32_t i : items) set_flag(1355 + i);
  }
  bool camera_moving = false;
  std::vector<uint32_t> camera_point;
};

TEST_F(St1cCuratorTest, SetUpBindsTheModelAndPlacesTheWorkAtItsPosition) {
  put_halves(kWork + 20, {100, -20, 300});
  // Speeds, angles and words the set-up clears, holding what the slot held
  // (the allocator's +116 and +120 too).
  fill_pattern(kWork + 68, 56);
  // The set-up is the state table's routine, reached by address; the
  // shadow of size 60 follows it while drawn.
  expect_calls({{kCuratorInit, {kWork}}, {"func_8002C8CC", {kWork, 60, 512, 0}}});
  expect_effect(kWork, {{0, 1, peek8(kWork) | 2}, {8, 1, peek8(kWork + 8) + 1},
                        {16, 4, 0x80104460},
                        {28, 4, 100u << 16}, {32, 4, 0xFFEC0000}, {36, 4, 300u << 16},
                        // the previous position and angles, the angles cleared first
                        {44, 2, 100}, {46, 2, 0xFFEC}, {48, 2, 300}, {50, 2, peek16(kWork + 26)},
                        {52, 4, 100u << 16}, {56, 4, 0xFFEC0000}, {60, 4, 300u << 16},
                        {68, 4, 0}, {72, 4, 0}, {84, 2, 0}, {88, 4, 0},
                        {92, 2, 0}, {94, 2, peek16(kWork + 86)}, {96, 4, 0}, {100, 4, 0},
                        {112, 4, 0}, {116, 4, 0}, {120, 4, 0},
                        {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  call(kCuratorMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork) & 0x02, 0x02u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{100u << 16, 0xFFEC0000, 300u << 16}));
  EXPECT_EQ(words(kWork + 52, 3), (std::vector<uint32_t>{100u << 16, 0xFFEC0000, 300u << 16}));
  EXPECT_EQ(bytes(kWork + 44, 6), bytes(kWork + 20, 6));
  EXPECT_EQ(words(kWork + 68, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek16(kWork + 84), 0u);
  EXPECT_EQ(peek32(kWork + 88), 0u);
  EXPECT_EQ(peek32(kWork + 100), 0u);
  EXPECT_EQ(words(kWork + 112, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek32(kWork + 16), 0x80104460u);
  EXPECT_EQ(animations(), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{60}) << "the shadow while drawn";
}

TEST_F(St1cCuratorTest, PendingItemIsTheLowestBroughtOne) {
  // The brought flags 1355 + item asked from item 0 up to the first set.
  const auto asks_up_to = [this](uint32_t last) {
    std::vector<port_test::expected_call> calls;
    for (uint32_t i = 0; i <= last; ++i) calls.push_back({"Sce_flag_test", {1355 + i}});
    expect_calls(calls);
  };
  asks_up_to(7);
  EXPECT_EQ(call(kPendingItem) & 0xFF, 255u);
  bring({6, 3});
  asks_up_to(3);
  EXPECT_EQ(call(kPendingItem) & 0xFF, 3u);
  set_flag(1355 + 3, false);
  asks_up_to(6);
  EXPECT_EQ(call(kPendingItem) & 0xFF, 6u);
}

TEST_F(St1cCuratorTest, FirstTalkGreetsEvenWithAnItemBrought) {
  idle_curator();
  bring({4});
  run_talk();
  EXPECT_EQ(messages(), std::vector<uint32_t>{1});
  EXPECT_EQ(args_of("func_80063BC8", 0), std::vector<uint32_t>{kWork + 20});
  EXPECT_EQ(args_of("func_80063BC8", 1), std::vector<uint32_t>{1});
  EXPECT_EQ(animations(), (std::vector<uint32_t>{8, 0}));
  EXPECT_TRUE(flag(64));
  EXPECT_TRUE(flag(1359)) << "the item is offered at the next talk";
  EXPECT_FALSE(flag(60));
  EXPECT_EQ(peek8(kPlayerAction) & 0x40, 0u);
  EXPECT_EQ(peek8(kPlayerFlags) & 0x02, 0x02u);
}

TEST_F(St1cCuratorTest, CameraAimsAboveTheCuratorAndThePlayerIsHiddenUntilItReturns) {
  idle_curator();
  camera_moving = true;
  // Each frame the running state's routine (reached by address) and the
  // shadow; the behaviour's steps show in +9 and +10.
  const auto stated_frame = [this](std::vector<field_value> fields) {
    expect_calls({{0x80103400u, {kWork}}, {"func_8002C8CC", {kWork, 60, 512, 0}}});
    expect_effect(kWork, std::move(fields));
    expect_player_and_flags();
    frame(true);
  };
  stated_frame({{9, 1, 1}});  // addressed: the greeting
  EXPECT_EQ(peek8(kPlayerAction) & 0x40, 0x40u) << "the player is held";
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kPlayerFlags, 0x03);
  stated_frame({{10, 1, 1}});  // the camera on its way
  EXPECT_EQ(camera_point, (std::vector<uint32_t>{100, 0xFFFFFF5A, 300}));  // y - 146
  EXPECT_EQ(args_of("func_80039FAC", 1), std::vector<uint32_t>{212});
  EXPECT_EQ(args_of("func_80039FAC", 2), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kPlayerFlags), 0x01u);
  stated_frame({});  // waiting for the camera
  EXPECT_TRUE(messages().empty()) << "no talk while the camera moves";
}

TEST_F(St1cCuratorTest, NothingBroughtSkipsTheReceivingAnimations) {
  idle_curator();
  set_flag(64);
  frame();  // addressed: taking over
  EXPECT_EQ(peek8(kWork + 9), 2u);
  frame();  // step 0: camera
  frame();  // step 1: the camera is there, nothing brought
  EXPECT_TRUE(messages().empty());
  frame();  // the next frame: message 2
  EXPECT_EQ(messages(), std::vector<uint32_t>{2});
  EXPECT_EQ(animations(), std::vector<uint32_t>{8});
  run_talk();
  EXPECT_TRUE(calls_of("func_8001E3F0").empty());
}

TEST_F(St1cCuratorTest, EachAcceptedTalkTakesOverTheLowestItemBrought) {
  idle_curator();
  set_flag(64);
  bring({2, 5});
  run_talk();
  EXPECT_EQ(messages(), std::vector<uint32_t>{5});
  EXPECT_EQ(animations(), (std::vector<uint32_t>{11, 12, 8, 0}));
  EXPECT_TRUE(flag(58));
  EXPECT_FALSE(flag(1357));
  EXPECT_FALSE(flag(61));
  EXPECT_TRUE(flag(1360)) << "one item per talk";
  EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{25});

  import_calls.clear();
  poke32(kTalkTarget, kWork);
  run_talk();
  EXPECT_EQ(messages(), std::vector<uint32_t>{8});
  EXPECT_TRUE(flag(61));
  EXPECT_FALSE(flag(1360));
}

TEST_F(St1cCuratorTest, ReceivingAndHoldingTakeThirtyAndFifteenFrames) {
  idle_curator();
  set_flag(64);
  bring({0});
  frame();  // addressed
  frame();  // step 0
  frame();  // step 1: animation 11
  for (int i = 0; i < 29; ++i) frame();
  EXPECT_EQ(animations(), std::vector<uint32_t>{11});
  frame();
  EXPECT_EQ(animations(), (std::vector<uint32_t>{11, 12}));
  for (int i = 0; i < 14; ++i) frame();
  EXPECT_TRUE(messages().empty());
  frame();
  EXPECT_EQ(messages(), std::vector<uint32_t>{3});
}

TEST_F(St1cCuratorTest, DecliningChangesNothing) {
  idle_curator();
  set_flag(64);
  bring({7});
  poke8(kChoice, 1);
  run_talk();
  EXPECT_EQ(messages(), std::vector<uint32_t>{10});
  EXPECT_TRUE(flag(1362));
  EXPECT_FALSE(flag(63));
  EXPECT_TRUE(calls_of("func_8001E3F0").empty());
}

TEST_F(St1cCuratorTest, TheAnswerWaitsForTheTalkToEnd) {
  idle_curator();
  set_flag(64);
  bring({1});
  poke8(kTalkPending, 1);
  run_talk(60);
  EXPECT_EQ(peek8(kWork + 10), 4u) << "held at the talk";
  EXPECT_FALSE(flag(57));
  poke8(kTalkPending, 0);
  frame();
  EXPECT_TRUE(flag(57));
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
}

TEST_F(St1cCuratorTest, CuratorStaysInTheDrawListWhileItTalks) {
  idle_curator();
  set_flag(64);
  bring({3});
  const int frames = run_talk();
  // Every frame: the idle one and each of the taking over's.
  EXPECT_EQ(calls_of("func_80051B68").size(), size_t(frames + 1));
  EXPECT_EQ(args_of("func_80051B68", 1), std::vector<uint32_t>(frames + 1, 1));
  EXPECT_EQ(args_of("func_80051B68", 2), std::vector<uint32_t>(frames + 1, 0xFFFFFFFF));

  import_calls.clear();
  set_flag(64, false);
  poke32(kTalkTarget, kWork);
  const int greeting = run_talk();
  EXPECT_EQ(calls_of("func_80051B68").size(), size_t(greeting + 1));
}

TEST_F(St1cCuratorTest, ExhibitShowsItsItemAnEighthOfItsSize) {
  std::vector<uint32_t> turn, scale;
  answer_import("RotMatrixYXZ", [&](const port_test::import_call& c) {
    turn = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4)};  // x, y, z
    return 0u;
  });
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = words(c.args[1], 3);
    return 0u;
  });
  put_words(0x80104484 + 8 * 5, {0xFFF00040, 0x04000200});  // (64, -16, 512), turn 1024
  poke8(0x801044C4 + 5, 0x17);
  poke8(kExhibitWork, 0x01);
  poke8(kExhibitWork + 12, 5);
  expect_calls(exhibit_calls(true));
  expect_effect(kExhibitWork, {{0, 1, 0x07}, {3, 1, 0x17}, {8, 1, 1}, {16, 4, 0x801044CC},
                               {56, 2, 0x0040}, {58, 2, 0xFFF0}, {60, 2, 0x0200},
                               {64, 4, 0x02808080}});
  call(kExhibit, kExhibitWork);
  EXPECT_EQ(peek8(kExhibitWork), 0x07u);
  EXPECT_EQ(peek8(kExhibitWork + 3), 0x17u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kExhibitWork + 3});
  EXPECT_EQ(peek32(kExhibitWork + 64), 0x02808080u) << "item 5's code byte";
  EXPECT_EQ(words(kExhibitWork + 56, 1), (std::vector<uint32_t>{0xFFF00040}));
  EXPECT_EQ(peek16(kExhibitWork + 60), 0x200u);
  EXPECT_EQ(peek32(kExhibitWork + 16), 0x801044CCu);
  EXPECT_EQ(peek8(kExhibitWork + 8), 1u);
  EXPECT_EQ(turn, (std::vector<uint32_t>{0, 0x400, 0}));
  EXPECT_EQ(args_of("RotMatrixYXZ", 1), std::vector<uint32_t>{kExhibitWork + 24});
  EXPECT_EQ(args_of("ScaleMatrix", 0), std::vector<uint32_t>{kExhibitWork + 24});
  EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
  EXPECT_TRUE(messages().empty());
}

TEST_F(St1cCuratorTest, ExhibitColourCodeIsZeroButForItem5) {
  for (uint32_t item : {0u, 4u, 6u, 7u}) {
    poke8(kExhibitWork + 8, 0);
    poke8(kExhibitWork + 12, uint8_t(item));
    expect_calls(exhibit_calls(true));
    expect_effect(kExhibitWork, exhibit_set_up(item, 0x00808080));
    call(kExhibit, kExhibitWork);
    EXPECT_EQ(peek32(kExhibitWork + 64), 0x00808080u) << item;
  }
}

TEST_F(St1cCuratorTest, AddressedExhibitTellsItsTextEveryFrame) {
  poke8(kExhibitWork + 12, 2);
  poke8(kExhibitWork + 8, 1);
  poke32(kTalkTarget, kExhibitWork);
  for (int i = 0; i < 2; ++i) {
    expect_calls(exhibit_calls(false, 62));  // message 60 + item 2
    expect_effect(kExhibitWork, {});
    call(kExhibit, kExhibitWork);
  }
  EXPECT_EQ(messages(), (std::vector<uint32_t>{62, 62}));
  EXPECT_EQ(args_of("func_80063BC8", 0), (std::vector<uint32_t>{kExhibitWork + 56, kExhibitWork + 56}));
  EXPECT_EQ(args_of("func_80063BC8", 1), (std::vector<uint32_t>{0, 0}));
  poke8(kExhibitWork + 8, 2);  // no such state
  import_calls.clear();
  expect_calls({});
  expect_effect(kExhibitWork, {});
  call(kExhibit, kExhibitWork);
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace st1c_curator_test
