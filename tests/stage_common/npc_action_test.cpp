// The field people's action pick, in both compiled forms and in every
// stage's copy of the talking townsfolk's patrol choice: the choice row by
// the flags, walking on, standing, turning back (and the turn back a leg
// that has not begun cannot take), the animations of the odd classes.
#include <gtest/gtest.h>

#include <deque>

#include "src/overlay_modules.h"
#include "tests/stage_common/npc_copies.h"
#include "tests/support/stage_library_test.h"

namespace npc_action_test {

constexpr uint32_t kWork = 0x8009F108;  // a 960-byte work

// A form's entry and its tables.
// The set's own patrol choice (not the action pick) sets the sub-state
// outright; its one caller is sub-state 1, where the two agree, so its
// rows start there.
struct form {
  const port::module_def* module;
  uint32_t entry, choices, speeds, walk, stand, turn;
  uint32_t start;  // the sub-state the pick runs in
};
std::vector<form> all_forms() {
  std::vector<form> out = {
      {&q5_st08::kModule, 0x801031A4, 0x80113920, 0x801137F8, 0x80113960, 0x80113970, 0x80113980, 4},
      {&q5_st0c::kModule, 0x801032C8, 0x8010D4C0, 0x8010D398, 0x8010D500, 0x8010D510, 0x8010D520, 4},
  };
  for (const npc_copies::npc_copy& c : npc_copies::kNpcCopies)
    if (c.module != &q5_st0c::kModule)
      out.push_back({c.module, c.at("Npc_patrol_choose"), c.patrol_choice, c.speeds, c.patrol_waits,
                     c.patrol_waits + 16, c.patrol_waits + 32, c.patrol_pick_adds ? 4u : 1u});
  return out;
}
const std::vector<form> kForms = all_forms();

class NpcActionTest : public port_test::StageLibraryTest {
 protected:
  NpcActionTest() : StageLibraryTest(modules()) {
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rands.empty() ? 0 : rands.front();
      if (!rands.empty()) rands.pop_front();
      return v;
    });
  }

  static std::vector<const port::module_def*> modules() {
    std::vector<const port::module_def*> m = npc_copies::npc_modules();
    m.push_back(&q5_st08::kModule);
    return m;
  }

  // The form's tables: every choice byte 9 but the one at `index`, speeds
  // 40 + class, durations 100 + i (walk), 120 + i (stand), 140 + i (turn).
  void seed(const form& f, uint32_t index, uint32_t action) {
    fill(f.choices, 64, 9);
    poke8(f.choices + index, action);
    for (uint32_t c = 0; c < 100; ++c) poke8(f.speeds + c, 40 + c);
    for (uint32_t i = 0; i < 16; ++i) {
      poke8(f.walk + i, 100 + i);
      poke8(f.stand + i, 120 + i);
      poke8(f.turn + i, 140 + i);
    }
  }

  // A person of the class in a work full of a pattern with flags +13, the
  // form's sub-state, animation 7, speed 3, heading to take 0x123, home
  // heading 0x1A00 (wider than 12 bits), the leg 5 of 9 and +860 as given.
  void person(const form& f, uint32_t cls, uint32_t flags, uint32_t forward, uint32_t left = 5) {
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x71 + 43 * i));
    poke8(kWork + 2, cls);
    poke8(kWork + 10, f.start);
    poke8(kWork + 13, flags);
    poke8(kWork + 172, 7);
    poke16(kWork + 68, 3);
    poke16(kWork + 100, 0x123);
    poke16(kWork + 850, 0x1A00);
    poke16(kWork + 860, forward);
    poke16(kWork + 862, left);
    poke16(kWork + 870, 9);
  }

  std::deque<uint32_t> rands;
};

// The first draw picks within the flags' row (bits 0x30 of +13), the second
// the duration; the sub-state moves on by the action code + 1 (the sub-state
// column is for a pick run in sub-state 4).
TEST_F(NpcActionTest, EachActionSetsItsAnimationSpeedHeadingAndDuration) {
  struct {
    uint32_t cls, flags, forward, rand1, action;
    uint32_t anim, speed, heading, duration, sub;
  } cases[] = {
      // walk on: the class's speed, walking animation 1 (0 for 57, 76, 77)
      {5, 0x20, 1, 0x35, 0, 1, 45, 0x123, 103, 5},
      {57, 0x00, 1, 0x05, 0, 0, 97, 0x123, 103, 5},
      {76, 0x10, 1, 0x05, 0, 0, 116, 0x123, 103, 5},
      {77, 0x30, 1, 0x05, 0, 0, 117, 0x123, 103, 5},
      // stand: animation 0, 1 for class 17 alone
      {5, 0x10, 1, 0x05, 1, 0, 3, 0x123, 123, 6},
      {17, 0x10, 1, 0x05, 1, 1, 3, 0x123, 123, 6},
      // turn back: the home heading, reversed (12 bits) when +860 is 0
      {5, 0x00, 1, 0x05, 3, 1, 3, 0x1A00, 143, 8},
      {5, 0x00, 0, 0x05, 3, 1, 3, 0x200, 143, 8},
      {76, 0x00, 0, 0x05, 6, 0, 3, 0x200, 143, 11},
  };
  for (const form& f : kForms) {
    load(f.module);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << f.entry << " class " << std::dec << c.cls
                                      << " action " << c.action);
      seed(f, (c.flags & 0x30) | (c.rand1 & 15), c.action);
      person(f, c.cls, c.flags, c.forward);
      rands = {c.rand1 | 0x7F0, 0x33};
      // Two draws; the sub-state, the speed, the heading, the animation and
      // the duration.
      expect_calls({{"rand"}, {"rand"}});
      expect_effect(kWork, {{10, 1, c.sub - 4 + f.start}, {68, 2, c.speed}, {100, 2, c.heading},
                            {172, 1, c.anim}, {848, 2, c.duration}});
      call(f.entry, kWork);
      EXPECT_EQ(peek8(kWork + 172), c.anim);
      EXPECT_EQ(peek16(kWork + 68), c.speed);
      EXPECT_EQ(peek16(kWork + 100), c.heading);
      EXPECT_EQ(peek16(kWork + 848), c.duration);
      EXPECT_EQ(peek8(kWork + 10), c.sub - 4 + f.start);
      EXPECT_TRUE(rands.empty());
    }
  }
}

// A turn back drawn before the leg has begun (+862 = +870) changes neither
// the sub-state nor the heading nor the animation, but a walk-on duration is
// stored: the pick runs again next time.
TEST_F(NpcActionTest, ATurnBackBeforeTheLegBeginsPicksAgain) {
  for (const form& f : kForms) {
    SCOPED_TRACE(f.entry);
    load(f.module);
    seed(f, 2, 4);
    person(f, 5, 0, 0, 9);
    rands = {2, 7};
    expect_calls({{"rand"}, {"rand"}});
    expect_effect(kWork, {{848, 2, 107}});
    call(f.entry, kWork);
    EXPECT_EQ(peek8(kWork + 10), f.start);
    EXPECT_EQ(peek8(kWork + 172), 7u);
    EXPECT_EQ(peek16(kWork + 100), 0x123u);
    EXPECT_EQ(peek16(kWork + 68), 3u);
    EXPECT_EQ(peek16(kWork + 848), 107u);
  }
}

}  // namespace npc_action_test
