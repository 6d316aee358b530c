// Stage 1A's one-way gate and seal: flag 87 at entry (the gate inert, no
// seal), the passage (trigger, the player taken over, the 32-frame
// opening, the turn to 2048 or none, the walk ending at z 769, the shut 15
// frames later, flag 87 after the music fade), the seal with its ring and
// particles, its spin wrapping at 4096, and the matrices.
#include <gtest/gtest.h>

#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_gate_test {

using namespace st1a_test;

constexpr uint32_t kGateSetup = 0x80127850, kSealSetup = 0x801278C0,
                   kRingSetup = 0x801279E8, kPassRun = 0x80127AE4, kSpin = 0x80127EE8,
                   kRingFollow = 0x80127F00, kMatrix = 0x80127F3C, kLeafFollow = 0x80127EA4;
constexpr uint32_t kPointA = 0x801336A8, kPointB = 0x801336B0;
constexpr uint32_t kRequests = 0x800C1C84, kScripted = 0x800C0F96, kMusicFade = 0x80098788;
constexpr uint32_t kPlFacing = kPlayer + 86;

class St1aGateTest : public St1aTest {
 protected:
  St1aGateTest() {
    also_writes(0x800B51B8, 2);   // the player's mode and state bytes
    also_writes(0x800B526D, 1);   // its action byte
    also_writes(0x800B55D8, 34);  // its hold block (+1064..+1097)
    also_writes(0x800C0F96, 2);   // the scripted pad's held-button word
    also_writes(0x800C1C84, 10);  // the game status's stage bytes: requests, visit, quake signal
    answer_import("func_80048C60", [](const port_test::import_call& c) { return c.args[0] & 0xFFF; });
    answer_import("func_80031734", [this](const port_test::import_call&) {
      if (companion) as_allocated(companion, false);
      return companion;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (particles.empty()) return 0u;
      const uint32_t p = particles.front();
      particles.erase(particles.begin());
      as_allocated(p, false);
      return p;
    });
    answer_import("func_80042238", [this](const port_test::import_call&) { return taken; });
    answer_import("func_8001D854", [](const port_test::import_call&) { return 0u; });
    gate = take(kPool80, 6, 44);
    companion = take(kPool80, 7);
    fill_pattern(companion + 2, 78);  // what the slot last held
    // The player's state bytes, hold block and the scripted input start
    // patterned, so that a store of 0 shows.
    fill_pattern(0x800B51B8, 2);
    fill_pattern(0x800B55D8, 34);
    fill_pattern(kScripted, 2);
    poke8(kRequests, 0);
    poke8(kMusicFade, 0);
    poke8(kPlActionFlags, 0);
    put_svector(gate + 56, 100, 0, 500);
  }
  std::vector<std::vector<uint32_t>> swaps() const { return leading_args("func_8003AC9C", 2); }
  uint32_t sub() { return peek8(gate + 9); }
  // One frame of the passage with the calls it makes and its whole effect
  // on the gate; what it writes into the player, the scripted input and the
  // request byte follows the behaviour it runs.
  void pass(std::vector<port_test::expected_call> calls, std::vector<field_value> writes) {
    expect_calls(calls);
    expect_effect(gate, writes);
    std::vector<field_value> state, action, hold, input, request;
    const uint32_t sub_state = sub();
    const uint32_t action_byte = peek8(kPlActionFlags);
    const auto placement = [&]() {
      action.push_back({0, 1, action_byte | 0x10});
      input.push_back({0, 2, 0});
      // +20..+27 to +1080, +28..+43 to +1064, facing 2048, +1092 0.
      for (uint32_t i = 0; i < 8; ++i) hold.push_back({16 + i, 1, peek8(kPlayer + 20 + i)});
      for (uint32_t i = 0; i < 16; ++i) hold.push_back({i, 1, peek8(kPlayer + 28 + i)});
      hold.push_back({24, 4, 0x08000000});
      hold.push_back({28, 2, 0});
    };
    const int32_t f = peek_s16(kPlFacing);
    switch (sub_state) {
      case 1:
        if (peek8(kRequests) & 0x20) request.push_back({0, 1, peek8(kRequests) & ~0x20u});
        break;
      case 2:
        if (taken) state = {{0, 1, 3}, {1, 1, 0}};
        break;
      case 3:
        state = {{1, 1, peek8(kPlayer + 9) + 1}};
        break;
      case 4:
        action.push_back({0, 1, action_byte | 0x20});
        input.push_back({0, 2, 0});
        break;
      case 6:
        if ((f & 0xFFF) > 2048) placement();
        else input.push_back({0, 2, peek16(kPlayer + 298)});
        break;
      case 7:
        if (!(f & 0x800)) placement();
        else input.push_back({0, 2, peek16(kPlayer + 296)});
        break;
      case 8:
      case 9:
        input.push_back({0, 2, peek_s16(kPlZ) > 768 ? 0u : peek16(kPlayer + 292)});
        break;
      case 10:
        input.push_back({0, 2, 0});
        break;
    }
    expect_effect(0x800B51B8, 2, state);
    expect_effect(kPlActionFlags, 1, action);
    expect_effect(0x800B55D8, 34, hold);
    expect_effect(kScripted, 2, input);
    expect_effect(kRequests, 10, request);
    call(kPassRun, gate);
  }
  // The second leaf as the set-up makes it: class 55 subtype 1, flags 1,
  // 1024 along x from the gate, linked to it (over the allocator's header).
  std::vector<field_value> leaf() {
    return merged({handed(), {{0, 1, 1}, {2, 2, 0x0137}, {56, 2, uint16_t(peek16(gate + 56) + 1024)},
                                {58, 2, peek16(gate + 58)}, {60, 2, peek16(gate + 60)},
                                {68, 4, gate}}});
  }
  // The gate's set-up: shown, the second leaf asked for and linked.
  void set_up_gate() {
    expect_effect(companion, leaf());
    expect_calls({{"func_8002F9C4", {gate, 0}}, {"func_80031734", {}}});
    expect_effect(gate, {{0, 1, uint8_t(peek8(gate) | 6)}, {8, 4, 1}, {12, 2, 0}, {14, 1, 32},
                         {64, 4, 0x00808080}, {68, 4, companion}});
    call(kGateSetup, gate);
  }
  // The map parts under the gate's two points swapped to the keys.
  static std::vector<port_test::expected_call> swap_parts(uint32_t key_a, uint32_t key_b) {
    return {{"func_80048C60", {kPointA}}, {"func_8003AC9C", {kPointA & 0xFFF, key_a}},
            {"func_80048C60", {kPointB}}, {"func_8003AC9C", {kPointB & 0xFFF, key_b}}};
  }
  // The leaf's 32 frames of opening from width 32: the sounds at its start
  // and end, the open parts, and the behaviour by the facing.
  void opening(uint32_t next_sub) {
    for (uint32_t c = 32; c >= 1; --c) {
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> writes = {{14, 1, c - 1}};
      if (c == 32) calls.push_back({"Sound_call", {261, 0, 0}});
      if (c == 1) {
        calls.push_back({"Sound_call", {389, 0, 0}});
        for (const auto& k : swap_parts(0x10060400, 0x10060500)) calls.push_back(k);
        writes.insert(writes.end(), {{15, 1, 0}, {9, 1, next_sub}});
      }
      pass(calls, writes);
    }
  }
  // The gate set up and run to its open leaf (behaviour 5 done).
  void open_with_facing(int16_t facing, uint32_t next_sub) {
    set_up_gate();
    poke16(kPlFacing, uint32_t(facing));
    poke8(kRequests, 0x20);
    taken = 1;
    pass({{"Sce_flag_test", {87}}}, {{9, 1, 1}});
    pass({}, {{9, 1, 2}});
    pass({{"func_80042238", {kPlayer}}}, {{9, 1, 3}});
    pass({}, {{9, 1, 4}});
    pass({}, {{9, 1, 5}});
    opening(next_sub);
  }
  uint32_t gate = 0, companion = 0, taken = 0;
  std::vector<uint32_t> particles;
};

TEST_F(St1aGateTest, Flag87AtEntryKeepsTheGateShutAndNoSeal) {
  set_flag(87);
  set_up_gate();
  poke8(kRequests, 0x20);
  pass({{"Sce_flag_test", {87}}}, {{9, 1, 255}});
  EXPECT_EQ(sub(), 255u);
  pass({}, {});
  EXPECT_EQ(peek8(kRequests), 0x20u);
  EXPECT_EQ(peek8(gate + 14), 32u);
  for (uint32_t flag : {87u, 88u, 108u}) {
    SCOPED_TRACE(flag);
    set_flag(87, false);
    set_flag(flag);
    const uint32_t seal = take(kPool80, 8);
    poke16(seal + 2, 0x0237);
    std::vector<port_test::expected_call> tests;
    for (uint32_t f : {87u, 88u, 108u}) {
      tests.push_back({"Sce_flag_test", {f}});
      if (f == flag) break;
    }
    expect_calls(tests);
    expect_effect(seal, {{8, 1, 2}});
    call(kSealSetup, seal);
    EXPECT_EQ(peek8(seal + 8), 2u);
    EXPECT_EQ(peek8(seal) & 6, 0u);
    set_flag(flag, false);
  }
}

TEST_F(St1aGateTest, SetUpPlacesTheSecondLeaf1024Along) {
  poke8(gate, 0x41);
  expect_effect(companion, merged({handed(), {{0, 1, 1}, {2, 2, 0x0137}, {56, 2, 1124},
                                                {58, 2, 0}, {60, 2, 500}, {68, 4, gate}}}));
  set_up_gate();
  EXPECT_EQ(peek8(gate + 8), 1u);
  EXPECT_EQ(peek8(gate + 14), 32u);
  EXPECT_EQ(peek32(gate + 68), companion);
  EXPECT_EQ(peek16(companion + 2), 0x0137u);
  expect_svector(companion + 56, 1124, 0, 500);
  EXPECT_EQ(peek32(companion + 68), gate);
  poke8(gate + 14, 0);
  poke8(companion, 3);
  poke8(companion + 14, 9);
  // The gate's state and width, drawn only while the width is not 0.
  expect_effect(companion, {{0, 1, 1}, {8, 1, 1}, {14, 1, 0}});
  call(kLeafFollow, companion);
  EXPECT_EQ(peek8(companion) & 2, 0u);
}

// The player taken over: mode 3, the scripted input on, the leaf opening in
// 32 frames with 261 and 389 and the open parts; facing 2048 walks at once.
TEST_F(St1aGateTest, FacingThroughWalksAtOnceAndTheWalkEndsAt769) {
  set_up_gate();
  poke16(kPlFacing, 2048);
  pass({{"Sce_flag_test", {87}}}, {{9, 1, 1}});
  pass({}, {});  // no request yet
  EXPECT_EQ(sub(), 1u);
  poke8(kRequests, 0x20);
  pass({}, {{9, 1, 2}});
  EXPECT_EQ(peek8(kRequests), 0u);
  pass({{"func_80042238", {kPlayer}}}, {});  // the player not yet held
  EXPECT_EQ(sub(), 2u);
  taken = 1;
  pass({{"func_80042238", {kPlayer}}}, {{9, 1, 3}});
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  pass({}, {{9, 1, 4}});
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  poke16(kScripted, 0x1234);
  pass({}, {{9, 1, 5}});
  EXPECT_EQ(peek8(kPlActionFlags) & 0x20, 0x20u);
  EXPECT_EQ(peek16(kScripted), 0u);
  opening(8);
  EXPECT_EQ(leading_args("Sound_call", 1), (std::vector<std::vector<uint32_t>>{{261}, {389}}));
  EXPECT_EQ(swaps(), (std::vector<std::vector<uint32_t>>{{kPointA & 0xFFF, 0x10060400},
                                                          {kPointB & 0xFFF, 0x10060500}}));
  EXPECT_EQ(sub(), 8u);
  // The walk: forward while z <= 768; music fade asked at its start.
  poke16(kPlayer + 292, 0x0040);
  poke16(kPlZ, 768);
  pass({{"func_8001D854", {16}}}, {{9, 1, 9}});
  EXPECT_EQ(sub(), 9u);
  EXPECT_EQ(peek16(kScripted), 0x0040u);
  EXPECT_EQ(leading_args("func_8001D854", 1), (std::vector<std::vector<uint32_t>>{{16}}));
  poke16(kPlZ, 769);
  pass({}, {{9, 1, 10}});
  EXPECT_EQ(sub(), 10u);
  EXPECT_EQ(peek16(kScripted), 0u);
  // Shut 15 frames later, silently; the flag after the music fade.
  forget_calls();
  for (uint32_t i = 0; i < 14; ++i) pass({}, {{15, 1, i + 1}});
  EXPECT_EQ(sub(), 10u);
  EXPECT_TRUE(swaps().empty());
  pass(swap_parts(0x60400, 0x60500), {{15, 1, 15}, {14, 1, 32}, {9, 1, 11}});
  EXPECT_EQ(sub(), 11u);
  EXPECT_EQ(peek8(gate + 14), 32u);
  EXPECT_EQ(swaps(), (std::vector<std::vector<uint32_t>>{{kPointA & 0xFFF, 0x60400},
                                                          {kPointB & 0xFFF, 0x60500}}));
  EXPECT_TRUE(calls_of("Sound_call").empty());
  poke8(kMusicFade, 1);
  pass({}, {});
  EXPECT_FALSE(flag(87));
  poke8(kMusicFade, 0);
  pass({{"Sce_flag_on", {87}}}, {{9, 1, 255}});
  EXPECT_TRUE(flag(87));
  EXPECT_EQ(sub(), 255u);
}

// Turning: the turn input until the facing passes 2048, then the
// placement step that puts the player back facing 2048.
TEST_F(St1aGateTest, ATurnedPlayerTurnsThenIsPlacedFacing2048) {
  const struct {
    int16_t facing;
    uint32_t sub_state, input_field;
    int16_t done_facing;
  } cases[] = {{1000, 6, 298, 2100}, {3000, 7, 296, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    fill(gate + 8, 8, 0);
    open_with_facing(c.facing, c.sub_state);
    EXPECT_EQ(sub(), c.sub_state);
    poke16(kPlayer + c.input_field, 0x0077);
    pass({}, {});
    EXPECT_EQ(peek16(kScripted), 0x0077u);
    EXPECT_EQ(sub(), c.sub_state);
    poke16(kPlFacing, uint32_t(c.done_facing));
    put_svector(kPlX, 11, 22, 33);
    poke16(kPlayer + 1092, 0x5555);
    pass({}, {{9, 1, 8}});
    EXPECT_EQ(sub(), 8u);
    EXPECT_EQ(peek16(kScripted), 0u);
    EXPECT_EQ(peek8(kPlActionFlags) & 0x10, 0x10u);
    expect_svector(kPlayer + 1080, 11, 22, 33);
    EXPECT_EQ(peek32(kPlayer + 1088), 0x08000000u);
    EXPECT_EQ(peek16(kPlayer + 1092), 0u);
    poke8(kPlActionFlags, 0);
  }
}

// The seal: its model as class 22, its ring, twelve particles (a missing
// one skipped), the spin by 8 wrapping at 4096, the ring's angle.
TEST_F(St1aGateTest, TheSealSpinsWithItsRingAndParticles) {
  const uint32_t seal = take(kPool80, 9, 51);
  poke16(seal + 2, 0x0237);
  put_svector(seal + 56, -300, 12, 777);
  for (uint32_t k = 0; k < 11; ++k) {
    particles.push_back(take(kPool72, 10 + k, 0x8A + k));
    fill_pattern(particles.back() + 2, 70);
  }
  std::vector<uint32_t> models;
  answer_import("func_8002F9C4", [&](const port_test::import_call& k) {
    models.push_back(peek16(k.args[0] + 2));
    EXPECT_EQ(k.args[1], k.args[0] + 3);
    return 1u;
  });
  // Bound as class 22 (the model's key byte its subtype), then its ring and
  // twelve particles, the last one missing.
  std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {87}}, {"Sce_flag_test", {88}},
                                                 {"Sce_flag_test", {108}},
                                                 {"func_8002F9C4", {seal, seal + 3}},
                                                 {"func_80031734", {}}};
  for (int k = 0; k < 12; ++k) calls.push_back({"func_80031618", {}});
  expect_calls(calls);
  expect_effect(seal, {{0, 1, 6}, {8, 4, 1}, {64, 4, 0x02808080}, {68, 4, companion}});
  // The ring: class 55 subtype 3, flags 1, at the seal's place, linked.
  expect_effect(companion, merged({handed(), {{0, 1, 1}, {2, 2, 0x0337}, {56, 2, uint16_t(-300)},
                                                {58, 2, 12}, {60, 2, 777}, {68, 4, seal}}}));
  // Each particle: class 24 subtype 1, flags 1, the seal's slot id.
  for (uint32_t k = 0; k < 11; ++k)
    expect_effect(kPool72.work(10 + k), merged({handed(), {{0, 1, 1}, {2, 2, 0x0118}, {12, 1, 51}}}));
  call(kSealSetup, seal);
  EXPECT_EQ(peek16(seal + 2), 0x0237u);
  EXPECT_EQ(peek32(seal + 64), 0x02808080u);
  EXPECT_EQ(peek32(seal + 8), 1u);
  EXPECT_EQ(peek32(seal + 68), companion);
  EXPECT_EQ(peek16(companion + 2), 0x0337u);
  expect_svector(companion + 56, -300, 12, 777);
  EXPECT_EQ(calls_of("func_80031618").size(), 12u);
  for (uint32_t k = 0; k < 11; ++k) {
    const uint32_t p = kPool72.work(10 + k);
    EXPECT_EQ(peek16(p + 2), 0x0118u);
    EXPECT_EQ(peek8(p), 1u);
    EXPECT_EQ(peek8(p + 12), 51u);
  }
  expect_calls({{"func_8002F9C4", {companion, companion + 3}}});
  expect_effect(companion, {{0, 1, 7}, {8, 4, 1}, {64, 4, 0x2C808080}, {72, 4, 0}});
  call(kRingSetup, companion);
  EXPECT_EQ(models, (std::vector<uint32_t>{0x0016, 0x0116}));
  EXPECT_EQ(peek16(companion + 2), 0x0337u);
  EXPECT_EQ(peek32(companion + 64), 0x2C808080u);
  poke32(seal + 72, 4090);
  expect_effect(seal, {{72, 4, 2}});
  call(kSpin, seal);
  EXPECT_EQ(peek32(seal + 72), 2u);
  expect_effect(companion, {{72, 4, 2}});
  call(kRingFollow, companion);
  EXPECT_EQ(peek32(companion + 72), 2u);
  // The seal's matrix: scale 1536 and its angle.
  std::vector<int32_t> scale;
  answer_import("ScaleMatrix", [&](const port_test::import_call& k) {
    scale = {peek_s32(k.args[1]), peek_s32(k.args[1] + 4), peek_s32(k.args[1] + 8)};
    return 0u;
  });
  forget_calls();
  // The identity (of a cleared matrix only the diagonal changes), scaled
  // and turned by the stand-ins without stores.
  const std::vector<field_value> identity = {{24, 2, 4096}, {32, 2, 4096}, {40, 2, 4096}};
  expect_calls({{"ScaleMatrix", {seal + 24, port_test::any_word}}, {"RotMatrixY", {2, seal + 24}}});
  expect_effect(seal, identity);
  call(kMatrix, seal);
  EXPECT_EQ(scale, (std::vector<int32_t>{1536, 1536, 1536}));
  EXPECT_EQ(leading_args("RotMatrixY", 2), (std::vector<std::vector<uint32_t>>{{2, seal + 24}}));
  poke8(gate + 14, 8);
  poke8(gate + 13, 1);
  expect_calls({{"ScaleMatrix", {gate + 24, port_test::any_word}}, {"RotMatrixY", {2048, gate + 24}}});
  expect_effect(gate, identity);
  call(kMatrix, gate);
  EXPECT_EQ(scale, (std::vector<int32_t>{1024, 4096, 4096}));
  EXPECT_EQ(leading_args("RotMatrixY", 2).back(), (std::vector<uint32_t>{2048, gate + 24}));
}

}  // namespace st1a_gate_test
