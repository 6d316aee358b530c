// Stage 06's chain shooter: the aim and set-up, the shot out step by step
// with a link per step, the stop on a hit or a wall (head back a step, no
// volume that frame), the hold at full length and the pull-back that
// clears the links' bits as the head passes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_chain_test {

constexpr uint32_t kChain = 0x8009F108;  // 960-byte pool, slot 0
constexpr uint32_t kWork960Mask = 0x800987E8;
constexpr uint32_t kWork960Pending = 0x8009880C;
constexpr uint32_t kLinks = 0x8009CF88;  // 268-byte pool
constexpr uint32_t kLinkMask = 0x800987CC;

constexpr uint32_t kDispatch = 0x8011494C, kInit = 0x80114988, kNext = 0x80114AE8;
constexpr uint32_t kFire = 0x80114AFC, kExtend = 0x80114B30, kHold = 0x80114CFC;
constexpr uint32_t kRetract = 0x80114DC4, kEnd = 0x80114EE4;
constexpr uint32_t kStates = 0x8012551C;

class St06ChainTest : public st06_fixture::St06Test {
 protected:
  St06ChainTest() {
    empty_sound_queue();
    record({"func_8002F9C4", "func_80032304", "func_80032538", "func_800334C4", "func_800341BC",
            "Sound_key_off_voice", "ApplyMatrix"});
    answer_import("func_80049C24", [this](const port_test::import_call&) { return wall; });
    put_words(kStates, {kInit, kNext, kFire, kExtend, kHold, kRetract, kEnd});
  }

  // A chain at (1000, -50, 2000) shooting along +z, in state `state`.
  void chain(uint32_t state, uint32_t steps) {
    as_allocated(kChain, true);
    poke32(kWork960Mask, 0x80000000);
    poke32(kWork960Pending, 0);
    poke32(kLinkMask, 0);
    poke8(kChain, 7);
    poke8(kChain + 1, 0x11);
    poke8(kChain + 8, state);
    poke8(kChain + 11, steps);
    put_svector(kChain + 20, 1000, -50, 2000);
    put_svector(kChain + 712, 1000, -50, 2000);
    put_svector(kChain + 68, 0, 0, 4096);
    put_svector(kChain + 84, 10, 20, 30);
    fill(kChain + 720, 16, 0);  // hit word, flag word, link mask, length: the set-up clears them
    poke8(kChain + 167, 0);     // the animation's control byte: no hold frame
  }
  // One frame through the state table (the state routine's own calls are
  // not stated here) with the state routine's changes.
  void frame(const std::vector<field_value>& fields) {
    expect_calls({{peek32(kStates + 4 * state()), {kChain}}});
    expect_effect(kChain, fields);
    call(kDispatch, kChain);
  }
  // The head's last place kept (+20..+27 into +44).
  std::vector<field_value> kept() {
    return {{44, 4, peek32(kChain + 20)}, {48, 4, peek32(kChain + 24)}};
  }
  static void add(std::vector<field_value>& to, const std::vector<field_value>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  // A step out along +z: the link and its bit (when one was free), the
  // step, the head 100 further; on a hit the head back and the pull-back
  // with the count doubled; at the twentieth step the hold of 15 frames;
  // else the volume (its word cleared) and the length.
  std::vector<field_value> extend(bool hit, bool link = true) {
    const uint32_t h = steps() + 1;
    if (link) {
      // The link, from the lowest free slot of the 268-byte pool: handed
      // out (its header cleared, run flags 3) and filled: alive, class 22,
      // its index, the chain's angles and place, the colour, the chain.
      const uint32_t lmask = peek32(kLinkMask);
      uint32_t n = 0;
      while (n < 32 && (lmask & (0x80000000u >> n))) ++n;
      expect_effect(kLinkMask, 4, {{0, 4, lmask | (0x80000000u >> n)}});
      expect_effect(kLinks + 268 * n,
                    merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                             {116, 4, 0}, {120, 4, 0}},
                            {{0, 1, 1}, {2, 1, 22}, {3, 1, h - 1}, {84, 4, peek32(kChain + 84)},
                             {88, 4, peek32(kChain + 88)}, {172, 4, peek32(kChain + 20)},
                             {176, 4, peek32(kChain + 24)}, {180, 4, 0x00808080},
                             {184, 4, kChain}}}));
    }
    std::vector<field_value> f = kept();
    if (link) f.push_back({728, 4, mask() | (1u << ((h - 1) & 31))});
    f.push_back({11, 1, h});
    if (hit) {
      // Sound 320 at the head where the step took it, before it goes back.
      expect_sounds({{1, 320, 1000u | 0xFFCEu << 16,
                      (2000 + 100 * h) | uint32_t(peek16(kChain + 26)) << 16}});
      f.push_back({8, 1, 5});
      f.push_back({11, 1, 2 * h});
      return f;
    }
    add(f, {{20, 2, 1000}, {22, 2, uint16_t(-50)}, {24, 2, 2000 + 100 * h}});
    if (h >= 20) add(f, {{8, 1, 4}, {10, 1, 15}});
    add(f, {{720, 4, 0}, {732, 4, 2 * h}});
    return f;
  }
  // A pull-back frame: waiting for animation 2 to hold, or one count back
  // at 50 a count with the passed link's bit cleared; the length follows.
  std::vector<field_value> retract() {
    const uint32_t f0 = steps();
    if (!(peek8(kChain + 167) & 0x80)) return {{732, 4, f0}};
    const uint32_t d = f0 - 1;
    std::vector<field_value> f = kept();
    add(f, {{728, 4, mask() & ~(1u << (f0 >> 1))}, {11, 1, d}, {20, 2, 1000},
            {22, 2, uint16_t(-50)}, {24, 2, 2000 + 50 * d}, {732, 4, d}});
    if (d == 0) f.push_back({8, 1, 6});
    return f;
  }
  uint32_t state() { return peek8(kChain + 8); }
  uint32_t steps() { return peek8(kChain + 11); }
  uint32_t mask() { return peek32(kChain + 728); }
  int32_t z() { return peek_s16(kChain + 24); }

  uint32_t wall = 0;
};

// Twenty steps of 100 units with links 0 to 19; the twentieth keys the
// voice off, holds with animation 1 and 15 frames to count.
TEST_F(St06ChainTest, AFullShotLaysTwentyLinksOver2000Units) {
  chain(3, 0);
  for (int i = 0; i < 20; ++i) frame(extend(false));
  EXPECT_EQ(steps(), 20u);
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(z(), 4000);
  EXPECT_EQ(peek_s16(kChain + 20), 1000);
  EXPECT_EQ(peek_s32(kChain + 732), 40);
  EXPECT_EQ(peek8(kChain + 10), 15u);
  EXPECT_EQ(mask(), 0x000FFFFFu);
  EXPECT_EQ(calls_of("func_800341BC").size(), 20u);
  EXPECT_EQ(args_of("Sound_key_off_voice"), std::vector<uint32_t>{18});
  EXPECT_EQ(args_of("func_80032304", 1), std::vector<uint32_t>{1});
  for (uint32_t i : {0u, 7u, 19u}) {
    SCOPED_TRACE(testing::Message() << "link " << i);
    const uint32_t link = kLinks + 268 * i;
    EXPECT_EQ(peek8(link), 1u);
    EXPECT_EQ(peek8(link + 2), 22u);
    EXPECT_EQ(peek8(link + 3), i);
    EXPECT_EQ(peek_s16(link + 84 + 2), 20);
    EXPECT_EQ(peek_s16(link + 172 + 4), int32_t(2000 + 100 * i)) << "where the head was";
    EXPECT_EQ(peek32(link + 180), 0x00808080u);
    EXPECT_EQ(peek32(link + 184), kChain);
  }
  const port_test::import_call v = calls_of("func_800341BC").back();
  EXPECT_EQ(std::vector<uint32_t>({v.args[0], v.args[1], v.args[2], v.args[3], v.args[4],
                                   v.args[5], v.args[6], v.args[7], v.args[8]}),
            (std::vector<uint32_t>{kChain + 416, 32, 0, 0xA000, 0x11, kChain + 720, 0x64000010,
                                   0, 0}));
}

// The pull-back waits for animation 2 to hold, then counts 40 down to 0 at
// 50 units a count, clearing bits 20, 19, 19, 18, ... 0.
TEST_F(St06ChainTest, ThePullBackClearsTheLinksBitsAsTheHeadPassesThem) {
  chain(5, 40);
  poke32(kChain + 728, 0x000FFFFF);
  put_svector(kChain + 20, 1000, -50, 4000);
  frame(retract());
  EXPECT_EQ(steps(), 40u) << "animation 2 not holding yet";
  EXPECT_EQ(peek_s32(kChain + 732), 40);
  EXPECT_EQ(z(), 4000);

  poke8(kChain + 167, 0x80);
  struct {
    uint32_t mask;
    int32_t z;
  } expected[] = {{0x000FFFFF, 3950}, {0x0007FFFF, 3900}, {0x0007FFFF, 3850},
                  {0x0003FFFF, 3800}, {0x0003FFFF, 3750}};
  for (const auto& e : expected) {
    frame(retract());
    EXPECT_EQ(mask(), e.mask);
    EXPECT_EQ(z(), e.z);
  }
  EXPECT_EQ(peek_s32(kChain + 732), 35);
  for (int i = 0; i < 34; ++i) frame(retract());
  EXPECT_EQ(mask(), 0x00000001u);
  EXPECT_EQ(state(), 5u);
  frame(retract());
  EXPECT_EQ(mask(), 0u);
  EXPECT_EQ(z(), 2000);
  EXPECT_EQ(state(), 6u);
  EXPECT_EQ(peek_s32(kChain + 732), 0);
}

// A hit or a wall on the first step: one link, the head back at its
// previous point, no volume that frame, sound 320, the counter doubled to
// 2 and straight to the pull-back, which takes two counts.
TEST_F(St06ChainTest, AFirstStepHitPullsBackOverTwoCounts) {
  for (bool by_wall : {false, true}) {
    SCOPED_TRACE(by_wall ? "wall" : "hit");
    import_calls.clear();
    empty_sound_queue();
    chain(3, 0);
    poke32(kChain + 720, by_wall ? 0x00FFFFFF : 0x01000000);
    wall = by_wall ? 1 : 0;
    frame(extend(true));
    EXPECT_EQ(mask(), 1u);
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(state(), 5u);
    EXPECT_EQ(z(), 2000);
    EXPECT_TRUE(calls_of("func_800341BC").empty());
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{320});
    EXPECT_EQ(args_of("Sound_key_off_voice"), std::vector<uint32_t>{18});
    EXPECT_EQ(args_of("func_80032304", 1), std::vector<uint32_t>{2});
    EXPECT_EQ(peek_s32(kChain + 732), 0);

    wall = 0;
    poke8(kChain + 167, 0x80);
    frame(retract());
    EXPECT_EQ(mask(), 1u) << "count 2 clears bit 1, which no link has";
    frame(retract());
    EXPECT_EQ(mask(), 0u);
    EXPECT_EQ(state(), 6u);
  }
}

// Only hold frames of animation 1 count; the fifteenth starts the
// pull-back with the counter doubled.
TEST_F(St06ChainTest, TheHoldCounts15HoldFrames) {
  chain(4, 20);
  poke8(kChain + 10, 15);
  put_svector(kChain + 20, 1000, -50, 4000);
  frame({{720, 4, 0}});  // not a hold frame: only the volume
  EXPECT_EQ(peek8(kChain + 10), 15u);
  poke8(kChain + 167, 0xFF);
  for (uint32_t i = 0; i < 14; ++i) frame({{10, 1, 14 - i}, {720, 4, 0}});
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(calls_of("func_800341BC").size(), 15u);
  // The fifteenth: the sound, the head's point kept, the pull-back with
  // the count doubled.
  std::vector<field_value> last = kept();
  add(last, {{10, 1, 0}, {8, 1, 5}, {11, 1, 40}});
  expect_sounds({sound_at(320, kChain + 20)});
  frame(last);
  EXPECT_EQ(state(), 5u);
  EXPECT_EQ(steps(), 40u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{320});
  EXPECT_EQ(peek_s16(kChain + 48), 4000) << "the head's point kept";
  EXPECT_EQ(calls_of("func_800341BC").size(), 15u);
}

// With the 268-byte pool full the step has no link and no bit; the shot
// goes on.
TEST_F(St06ChainTest, AFullLinkPoolSkipsTheLinkAndItsBit) {
  chain(3, 0);
  poke32(kLinkMask, 0xFFFFFFFF);
  frame(extend(false, false));
  EXPECT_EQ(mask(), 0u);
  EXPECT_EQ(steps(), 1u);
  EXPECT_EQ(z(), 2100);
}

// The set-up aims (heading by at most 512, pitch from 3072 within 1024),
// keeps the start point and takes the model's forward axis; states 1 and 2
// follow at once, the shot's sound in the second; the end releases.
TEST_F(St06ChainTest, TheSetUpAimsAndTheEndReleases) {
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 100u; });
  answer_import("func_80031CA4", [](const port_test::import_call&) { return 200u; });
  std::vector<int32_t> forward;
  answer_import("ApplyMatrix", [&](const port_test::import_call& c) {
    forward = {peek_s16(c.args[1]), peek_s16(c.args[1] + 2), peek_s16(c.args[1] + 4)};
    EXPECT_EQ(c.args[0], kChain + 352);
    return 0u;
  });
  answer_import("VectorNormalS", [this](const port_test::import_call& c) {
    put_svector(c.args[1], 1, 2, -4096);
    return 0u;
  });
  chain(0, 9);
  poke16(kChain + 86, 4096 + 4000);
  put_words(kChain + 720, {1, 2, 3, 4});
  // The set-up: shown and drawn, no collision record, size and colour,
  // rotation z and +16 cleared, the angles reduced and turned toward the
  // player's target (heading +100, pitch +200), the words +720..+735 and
  // the steps cleared, the start point, state 1, the shot's direction.
  frame({{0, 1, 7}, {120, 4, 0}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210},
         {88, 2, 0}, {16, 4, 0}, {86, 2, 4100}, {84, 2, 210}, {720, 4, 0}, {724, 4, 0},
         {728, 4, 0}, {732, 4, 0}, {11, 1, 0}, {712, 4, peek32(kChain + 20)},
         {716, 4, peek32(kChain + 24)}, {8, 1, 1}, {68, 2, 1}, {70, 2, 2},
         {72, 2, uint16_t(-4096)}, {74, 2, peek16(kChain + 74)}});
  EXPECT_EQ(peek_s16(kChain + 86), 4100);
  EXPECT_EQ(peek_s16(kChain + 84), 210);
  EXPECT_EQ(peek8(kChain), 7u);
  EXPECT_EQ(peek16(kChain + 350), 0x4210u);
  EXPECT_EQ(words(kChain + 720, 4), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(steps(), 0u);
  EXPECT_EQ(forward, (std::vector<int32_t>{0, 0, -4096}));
  EXPECT_EQ(peek_s16(kChain + 72), -4096);
  EXPECT_EQ(peek_s16(kChain + 716), 2000);
  EXPECT_EQ(state(), 1u);
  frame({{8, 1, 2}});
  expect_sounds({sound_at(255, kChain + 20)});
  frame({{8, 1, 3}});
  EXPECT_EQ(state(), 3u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{255});

  chain(6, 0);
  expect_effect(kWork960Pending, 4, {{0, 4, 0x80000000}});  // the release asked for
  frame({{12, 1, 1}, {0, 1, 0}});  // released: the pool clears its flags byte
  EXPECT_EQ(peek8(kChain + 12), 1u);
  EXPECT_EQ(peek32(kWork960Pending), 0x80000000u);
  EXPECT_EQ(args_of("Sound_key_off_voice"), std::vector<uint32_t>{18});
}

}  // namespace st06_chain_test
