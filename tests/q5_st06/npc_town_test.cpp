// The square's copy of the town NPC family on its own tables: the
// activation box, the talk check and its draw type, the walk choice at a
// leg's start, kind 73's long idle gesture and the blocked walker's turn
// back.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace npc_town_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kMain = 0x80109544;
constexpr uint32_t kBehaviours = 0x80124F04;
constexpr uint32_t kWalkChoose = 0x80109958;
constexpr uint32_t kIdleGesture = 0x801097CC;
constexpr uint32_t kWalkBlocked = 0x80109EC8;
constexpr uint32_t kChoices = 0x80124FA4;
constexpr uint32_t kAfterWalk = 0x80124FE4;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kBehaviour = 0x801E0100;
constexpr int16_t kNpcX = 1200, kNpcZ = -2300;  // where the NPC stands

class St06NpcTownTest : public port_test::StageLibraryTest {
 protected:
  St06NpcTownTest() : StageLibraryTest({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t r = draws.empty() ? 0u : draws.front();
      if (!draws.empty()) draws.pop_front();
      return r;
    });
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      fill(c.args[0], 12, 0);
      return 0u;
    });
    for (const char* quiet : {"func_80048E6C", "func_80032488", "func_800322A8", "func_8002C8CC",
                              "func_80051B68", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    as_allocated(kWork, true);
    poke8(kWork + 0, 1);
    poke16(kWork + 20, uint16_t(kNpcX));
    poke16(kWork + 24, uint16_t(kNpcZ));
    poke16(kWork + 872, 5000);
    poke32(kTalkTarget, 0);
    for (uint32_t i = 0; i < 9; ++i) poke32(kBehaviours + 4 * i, kBehaviour + 0x10 * i);
  }
  // The player at (x, z) from the NPC.
  void put_player(int32_t x, int32_t z) {
    poke16(kPlayerX, uint32_t(kNpcX + x));
    poke16(kPlayerZ, uint32_t(kNpcZ + z));
  }
  std::deque<uint32_t> draws;
  using field = field_value;
  // A running frame's calls: the activation test, the behaviour, the
  // ground, the animation step, the draw entry (type 1 while addressable,
  // else 3).
  std::vector<port_test::expected_call> frame_calls(uint32_t behaviour, bool addressable) {
    return {{0x8010BCB0u, {kWork, 0, 5000}},
            {kBehaviour + 0x10 * behaviour, {kWork}},
            {"func_80048E6C", {kWork}},
            {"func_80032488", {kWork}},
            {"func_80051B68", {kWork, addressable ? 1u : 3u, uint32_t(-1), 0}}};
  }
  // A running frame's fields: the colour, the animation of the frame
  // before, the previous position, 16.16 position and angles, then the
  // ground height 0.
  std::vector<field> frame_fields() {
    std::vector<field> out = {{350, 2, 0x4210}, {173, 1, peek8(kWork + 172)}};
    for (uint32_t i = 0; i < 24; i += 4) out.push_back({44 + i, 4, peek32(kWork + 20 + i)});
    for (uint32_t i = 0; i < 8; i += 4) out.push_back({92 + i, 4, peek32(kWork + 84 + i)});
    out.push_back({22, 2, 0});
    out.push_back({32, 4, 0});
    return out;
  }
};

// The NPC runs only while -range <= NPC - player < range on x and z.
TEST_F(St06NpcTownTest, TheActivationTestIsABox) {
  struct {
    int32_t px, pz;
    bool runs;
  } cases[] = {{-5000, 0, false}, {5000, 0, true},  {-4999, 0, true},
               {0, -5000, false}, {0, 5000, true},  {4000, 4000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << " " << c.pz);
    address_calls.clear();
    import_calls.clear();
    put_player(c.px, c.pz);
    if (c.runs) {
      expect_calls(frame_calls(0, (peek16(kWork + 840) & 2) != 0));
      expect_effect(kWork, frame_fields());
    } else {
      expect_calls({{0x8010BCB0u, {kWork, 0, 5000}}});
      expect_effect(kWork, {});
    }
    call(kMain, kWork);
    EXPECT_EQ(called(), c.runs ? std::vector<uint32_t>{kBehaviour} : std::vector<uint32_t>{});
    EXPECT_EQ(calls_of("func_80051B68").size(), c.runs ? 1u : 0u);
  }
}

// Addressed, the NPC takes its kind's talk behaviour that frame and is
// drawn with type 3 instead of 1.
TEST_F(St06NpcTownTest, TheTalkCheckSwitchesBehaviourAndDrawType) {
  struct {
    uint8_t kind;
    bool addressed;
    uint32_t behaviour, draw;
  } cases[] = {{0, false, 0, 1}, {0, true, 4, 3}, {73, true, 8, 3}, {52, true, 6, 3}, {17, true, 7, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.addressed);
    import_calls.clear();
    address_calls.clear();
    put_player(0, 0);
    poke8(kWork + 2, c.kind);
    poke8(kWork + 9, 0);
    poke16(kWork + 840, 2);
    poke32(kTalkTarget, c.addressed ? kWork : 0);
    expect_calls(frame_calls(c.behaviour, !c.addressed));
    std::vector<field> f = frame_fields();
    f.push_back({9, 1, c.behaviour});
    f.push_back({840, 2, c.addressed ? 4u : 2u});
    if (c.addressed) f.push_back({843, 1, 0});
    expect_effect(kWork, f);
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(called(), std::vector<uint32_t>{kBehaviour + 0x10 * c.behaviour});
    EXPECT_EQ(peek16(kWork + 840), c.addressed ? 4u : 2u);
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[1], c.draw);
  }
}

// A choice of 2 or more at a leg's start only sets the walk timer and
// chooses again.
TEST_F(St06NpcTownTest, AChoiceOfTwoAtTheLegsStartChoosesAgain) {
  fill(kChoices, 64, 2);
  fill(kAfterWalk, 16, 33);
  poke8(kWork + 10, 1);
  poke16(kWork + 862, 40);
  poke16(kWork + 870, 40);
  draws = {5, 5};
  // The choice and the timer each at a random column.
  expect_calls({{"rand"}, {"rand"}});
  expect_effect(kWork, {{848, 2, 33}});
  call(kWalkChoose, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 848), 33u);
}

// Kind 73 holds its idle gesture 120 frames, the others one.
TEST_F(St06NpcTownTest, Kind73HoldsItsIdleGesture120Frames) {
  for (uint8_t kind : {73, 5}) {
    SCOPED_TRACE(int(kind));
    poke8(kWork + 2, kind);
    poke8(kWork + 10, 1);
    poke16(kWork + 848, 1);
    // The gesture animation 8 of both kinds.
    expect_calls({});
    expect_effect(kWork, {{10, 1, 2}, {172, 1, 8}, {848, 2, kind == 73 ? 120u : 1u}});
    call(kIdleGesture, kWork);
    EXPECT_EQ(peek16(kWork + 848), kind == 73 ? 120u : 1u);
    EXPECT_EQ(peek8(kWork + 10), 2u);
  }
}

// Blocked by the player: a turn back once more than 5 frames of the leg
// are walked, else another 60 frames of waiting; gone: choose again.
TEST_F(St06NpcTownTest, TheBlockedWalkerTurnsBackOnlyAfterFiveFrames) {
  struct {
    int16_t left;
    bool near;
    uint8_t step;
    uint16_t timer;
  } cases[] = {{34, true, 4, 0}, {35, true, 9, 60}, {40, true, 9, 60}, {10, false, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    put_player(c.near ? 0 : 900, 0);
    poke8(kWork + 10, 9);
    poke16(kWork + 848, 1);
    poke16(kWork + 870, 40);
    poke16(kWork + 862, uint32_t(c.left));
    poke16(kWork + 86, 0x1100);
    expect_calls({{0x8010BCB0u, {kWork, 64, 100}}});
    if (c.step == 4) {
      // Turning back: the walking animation 1 of kind 0, the reverse heading.
      expect_effect(kWork, {{10, 1, 4}, {100, 2, 0x900}, {172, 1, 1}, {848, 2, 0}});
    } else {
      expect_effect(kWork, {{10, 1, c.step}, {848, 2, c.timer}});
    }
    call(kWalkBlocked, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.step);
    EXPECT_EQ(peek16(kWork + 848), c.timer);
    if (c.step == 4) { EXPECT_EQ(peek16(kWork + 100), 0x900u); }
  }
}

}  // namespace npc_town_test
