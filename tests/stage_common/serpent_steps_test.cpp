// The serpent's approach and lunge, on each stage's copy: the approach by subtype
// (weighed attacks, shots, close-range lunges), its ledge and wall exits,
// and the lunge's dash, leap, landing shot and quarter turn.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace serpent_steps_test {

using namespace ruin_test;

// One stage's copy: its approach and lunge, its attack weights, and
// whether its walking behaviours take the ground height as 16 bits.
struct serpent_copy {
  const char* name;
  const port::module_def* module;
  uint32_t approach, lunge, weights;
  bool ground16;
};

const serpent_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x801017F0, 0x80102B4C, 0x8011DE30, false},
    {"Stage1D", &q5_st1d::kModule, 0x80103920, 0x80104C7C, 0x80114BFC, true},
};

constexpr uint32_t kBehaviour = 9, kSubState = 10, kWorkFlags = 808, kTimer = 812, kShotPause = 860,
                   kChoiceDelay = 862, kAnim = 172, kKey = 164, kDist = 128;

class SerpentStepsTest : public RuinTest, public testing::WithParamInterface<serpent_copy> {
 protected:
  SerpentStepsTest()
      : approach_(GetParam().approach), lunge_(GetParam().lunge), weights_(GetParam().weights) {
    load(GetParam().module);
    // The serpent, its owner, its glows and the shot slot hold the kit's
    // pattern, so that every store shows; the serpent stands on its first
    // frame of the approach, at a place with parts on every axis.
    work = take_patterned(kPool960, 6, 0x26);
    owner = take_patterned(kPool960, 7, 0x27);
    glow_a = take_patterned(kPool72, 10, 0x8A);
    glow_b = take_patterned(kPool72, 11, 0x8B);
    shot = take_patterned(kPool268, 5, 0x65);
    poke8(work, 3);
    poke16(work + kSubState, 0);
    poke32(work + 872, owner);
    poke32(work + 876, glow_a);
    poke32(work + 880, glow_b);
    also_writes_works_listed(work + 872, 3);  // the serpent moves its owner and glows
    poke8(work + kBehaviour, 1);
    poke16(work + 22, 50);
    poke16(work + 46, 50);
    poke32(work + 56, 50u << 16);
    poke32(work + kDist, 0x100000);  // far
    poke8(weights_, 4);
    poke8(weights_ + 1, 4);
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (collisions.empty()) return 0u;
      const uint32_t v = collisions.front();
      collisions.pop_front();
      return v;
    });
    answer_import("func_80031DCC", [this](const port_test::import_call& c) {
      return c.args[2] == 256 ? uint32_t(attack_cone) : uint32_t(aim_cone);
    });
    answer_import("func_80031518", [this](const port_test::import_call&) { return pool_shot; });
    for (const char* quiet : {"func_8002FEA4", "func_80031BEC", "func_8002FFC4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  uint32_t shots() const { return uint32_t(calls_of("func_8002FFC4").size()); }

  // One frame's calls and its whole effect on the serpent's work, as the
  // approach and the lunge run it from the step +10 and timer +812.
  struct frame {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    // What it does to other works (the shot, the owner, the glows).
    std::vector<std::pair<uint32_t, std::vector<field_value>>> others;
    // A field stored over any earlier one at its bytes.
    void set(uint32_t off, uint32_t width, uint32_t value) {
      std::vector<field_value> kept;
      for (const field_value& f : fields)
        if (f.offset + f.width <= off || f.offset >= off + width) kept.push_back(f);
      kept.push_back({off, width, value});
      fields = kept;
    }
  };
  uint32_t next_contact() const { return collisions.empty() ? 0u : collisions.front(); }
  // The ground under the serpent after a move (16 bits of it on stage 1D):
  // its height, or at a ledge (more than 32 from where it stood) the drop,
  // with the height put back. False at a ledge.
  bool ground_step(frame* f) {
    const uint32_t g = GetParam().ground16 ? uint32_t(int16_t(ground)) : ground;
    f->calls.push_back({"func_80048E6C", {work}});
    f->set(22, 2, g & 0xFFFF);
    f->set(32, 4, g << 16);
    const int32_t rise = int32_t(g) - peek_s16(work + 46);
    if (rise <= 32 && rise >= -32) return true;
    f->set(22, 2, peek16(work + 46));
    f->set(kSubState, 2, 0);
    f->set(kBehaviour, 1, 10);
    f->set(32, 4, peek32(work + 56));
    return false;
  }
  // The head's aim cone on the player.
  port_test::expected_call aim_test() {
    return {"func_80031DCC", {work + 28, (peek16(work + 868) + peek16(work + 86)) & 0xFFF, 24u,
                              kPlayer + 28, peek16(kPlayer + 86), 768u}};
  }
  // A shot from the pool, launched along the head: flags 1, class 9 of
  // subtype 0, the serpent's three positions and its heading; the owner
  // told to restart its glows (bit 0 of +15) and both eye glows cleared.
  // The launch displacement itself is the stand-in's (it moves nothing).
  void fire(frame* f) {
    f->calls.push_back({"func_80031518"});
    f->set(892, 4, pool_shot);
    if (pool_shot == 0) return;
    f->calls.push_back({"func_8002FFC4", {pool_shot + 20, pool_shot + 28,
                                          (peek16(work + 868) + peek16(work + 86)) & 0xFFF, 1760u,
                                          uint32_t(-3328), 0u}});
    std::vector<field_value> launched = {{0, 1, 1}, {2, 1, 9}, {3, 1, 0},
                                         {100, 2, peek16(work + 86) & 0xFFF}};
    // The positions as this frame's move and ground step leave them.
    std::vector<uint8_t> at = bytes(work + 20, 24);
    for (const field_value& v : f->fields)
      for (uint32_t b = 0; b < v.width; ++b)
        if (v.offset + b >= 20 && v.offset + b < 44) at[v.offset + b - 20] = uint8_t(v.value >> (8 * b));
    for (uint32_t i = 0; i < 24; ++i) launched.push_back({20 + i, 1, at[i]});
    f->others.push_back({pool_shot, launched});
    f->others.push_back({owner, {{15, 1, peek8(owner + 15) | 1u}}});
    f->others.push_back({glow_a, {{9, 1, 0}}});
    f->others.push_back({glow_b, {{9, 1, 0}}});
  }
  // The close lunge: behaviour 12, the side by the frame's key byte.
  void lunge_now(frame* f) {
    const uint32_t flags = peek16(work + kWorkFlags);
    f->set(kSubState, 2, 0);
    f->set(kBehaviour, 1, 12);
    f->set(kWorkFlags, 2, peek8(work + kKey) < 15 ? (flags | 8) : (flags & ~8u));
  }
  frame approach_frame() {
    frame f;
    f.set(896, 4, kPlayer);
    const bool touched = (peek8(work + 831) & 2) != 0;
    if (touched) f.set(816, 2, 0);
    const uint32_t step = peek8(work + kSubState), subtype = peek8(work + 3);
    if (step >= 2) return f;
    uint32_t patience = peek16(work + kShotPause), delay = peek16(work + kChoiceDelay);
    if (step == 0) {
      f.set(kAnim, 1, 1);
      f.set(kSubState, 1, 1);
      f.set(816, 2, 0);
      delay = 16 + (peek16(work + 810) & 31);
      f.set(kChoiceDelay, 2, delay);
      if (subtype == 0) f.set(kShotPause, 2, patience = 300);
    }
    if (peek8(work + 166) == 2) f.calls.push_back({"Sound_call2", {182u, work + 20}});
    // The turn toward the player (scripted: no turn).
    const uint32_t heading = uint32_t(peek_s16(work + 86));
    f.calls.push_back({"func_80031BEC", {work + 20, kPlayer + 20, heading, 16u}});
    f.set(100, 2, 0);
    f.set(86, 2, heading & 0xFFF);
    f.calls.push_back({"func_8002FEA4", {work, 256u, 0u, 0u}});
    f.calls.push_back({"func_8004B414", {work}});
    const uint32_t contact = next_contact();
    f.set(900, 4, contact);
    if (!ground_step(&f)) return f;
    if ((contact >> 8) & 0xF) {
      f.set(kSubState, 2, 0);
      f.set(kBehaviour, 1, 11);
      for (uint32_t i = 0; i < 24; ++i) f.set(20 + i, 1, peek8(work + 44 + i));
      return f;
    }
    const bool close = peek32(work + kDist) < 0x20000;
    if (subtype != 0) {
      if (close) {
        lunge_now(&f);
        return f;
      }
    } else {
      if (patience == 0) {
        f.set(kSubState, 2, 0);
        f.set(kBehaviour, 1, 4);
        return f;
      }
      if (close) {
        lunge_now(&f);
        return f;
      }
      if (delay == 0) {
        f.calls.push_back({"func_80031DCC", {work + 28, heading & 0xFFF, 256u, kPlayer + 28,
                                             peek16(kPlayer + 86), 256u}});
        if (attack_cone) {
          // The weighed pick: 0 below the first weight, 1 below both, else 2;
          // +100 holds the sum of the weights tried.
          const uint32_t h = peek16(work + 810) & 15, w0 = peek8(weights_), w1 = peek8(weights_ + 1);
          const uint32_t pick = h < w0 ? 0 : h < w0 + w1 ? 1 : 2;
          f.set(100, 2, pick == 0 ? w0 : w0 + w1);
          f.set(884, 4, pick);
          if (pick < 2) {
            const uint32_t flags = peek16(work + kWorkFlags) | (pick == 0 ? 0x40u : 0u);
            f.set(kSubState, 2, 0);
            f.set(kBehaviour, 1, 12);
            f.set(kWorkFlags, 2,
                  peek8(work + kKey) < 15 ? (flags | 0x208) : ((flags & ~0x208u) | 0x200));
          }
        }
      }
    }
    if (subtype == 1 && patience == 0) {
      f.calls.push_back(aim_test());
      if (aim_cone) {
        fire(&f);
        f.set(kShotPause, 2, 60);
      }
    }
    return f;
  }
  // The finish: the quarter turn with bit 6 (to the side of bit 3), bits 0
  // and 6 to the end request.
  void lunge_finish(frame* f) {
    const uint32_t flags = peek16(work + kWorkFlags);
    if (flags & 0x40)
      f->set(86, 2, (peek16(work + 86) - ((flags & 8) ? 2048u : 0u) - 1024) & 0xFFF);
    f->set(kWorkFlags, 2, (flags & ~0x41u) | 1);
  }
  void dash(frame* f) {
    f->calls.push_back({"func_8002FEA4", {work, 512u, 0u, 0u}});
    f->calls.push_back({"func_8004B414", {work}});
    ground_step(f);
  }
  frame lunge_frame() {
    frame f;
    f.set(896, 4, kPlayer);
    const int32_t t = int16_t(peek16(work + kTimer));
    const uint32_t flags = peek16(work + kWorkFlags);
    switch (peek8(work + kSubState)) {
      case 0:
        f.set(kSubState, 1, 1);
        f.set(816, 2, 0);
        f.set(kTimer, 2, 4);
        f.set(kAnim, 1, (flags & 8) ? 24 : 20);
        f.set(72, 2, (flags & 8) ? uint32_t(-28) & 0xFFFF : 28u);
        dash(&f);
        break;
      case 1:
        if (t - 1 < 0) {
          f.set(kSubState, 1, 2);
          f.set(kTimer, 2, 10);
          f.set(kAnim, 1, peek8(work + kAnim) + 1);
          f.calls.push_back({"Sound_call2", {183u, work + 20}});
        } else {
          f.set(kTimer, 2, uint32_t(t - 1) & 0xFFFF);
          dash(&f);
        }
        break;
      case 2: {
        const int32_t v = 24 - 4 * t;
        f.set(kTimer, 2, uint32_t(t - 1) & 0xFFFF);
        f.set(70, 2, uint32_t(v) & 0xFFFF);
        f.calls.push_back({"func_8002FEA4", {work, 0u, uint32_t(v * 16),
                                             uint32_t(peek_s16(work + 72) * 16)}});
        f.calls.push_back({"func_8004B414", {work}});
        if (next_contact() & 0x1000) {
          f.calls.push_back({"Sound_call2", {184u, work + 20}});
          if (flags & 0x200) {
            f.calls.push_back(aim_test());
            if (aim_cone) {
              f.set(kWorkFlags, 2, flags & ~0x200u);
              fire(&f);
            }
          }
          f.set(kSubState, 1, 3);
          f.set(kTimer, 2, 4);
          f.set(kAnim, 1, peek8(work + kAnim) + 1);
        }
        break;
      }
      case 3:
        if (t - 1 < 0 && (flags & 0x40)) {
          f.set(kSubState, 1, 4);
          f.set(kTimer, 2, 14);
        } else {
          f.set(kTimer, 2, uint32_t(t - 2) & 0xFFFF);
          if (t - 2 < 0) lunge_finish(&f);
        }
        break;
      case 4:
        f.set(kTimer, 2, uint32_t(t - 1) & 0xFFFF);
        if (t - 1 < 0) lunge_finish(&f);
        break;
    }
    return f;
  }
  // One frame of the approach or the lunge, its calls and effect stated.
  void step(uint32_t entry) {
    const frame f = entry == approach_ ? approach_frame() : lunge_frame();
    expect_calls(f.calls);
    expect_effect(work, f.fields);
    for (const auto& [at, fields] : f.others) expect_effect(at, fields);
    call(entry, work);
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }

  const uint32_t approach_, lunge_, weights_;
  uint32_t work = 0, owner = 0, glow_a = 0, glow_b = 0, shot = 0, pool_shot = 0;
  uint32_t ground = 50;
  bool attack_cone = false, aim_cone = false;
  std::deque<uint32_t> collisions;
};

struct approach_case {
  const char* what;
  uint32_t subtype;
  int16_t shot_pause, choice_delay;
  bool close, attack_cone, aim_cone;
  uint32_t random, key;
  uint32_t sub, flags;  // after the frame (flags before: 0x0004)
  bool fired;
};

// One frame of the approach (past its first) by subtype.
TEST_P(SerpentStepsTest, TheApproachAttacksByItsSubtype) {
  const approach_case cases[] = {
      {"weighed: patience over", 0, 0, 0, true, true, true, 0, 0, 4, 0x0004, false},
      {"weighed: close lunges, key < 15 side bit", 0, 5, 0, true, false, false, 0, 3, 12, 0x000C, false},
      {"weighed: close lunges, key 15 clears it", 0, 5, 0, true, false, false, 0, 15, 12, 0x0004, false},
      {"weighed: choice 0 turns after, shoots on landing", 0, 5, 0, false, true, false, 2, 3, 12, 0x024C, false},
      {"weighed: choice 1, key 15", 0, 5, 0, false, true, false, 5, 15, 12, 0x0204, false},
      {"weighed: choice 2 keeps approaching", 0, 5, 0, false, true, true, 9, 3, 1, 0x0004, false},
      {"weighed: choice delay running", 0, 5, 1, false, true, true, 2, 3, 1, 0x0004, false},
      {"weighed: out of the attack cone", 0, 5, 0, false, false, true, 2, 3, 1, 0x0004, false},
      {"shooter: fires in the aim cone", 1, 0, 0, false, true, true, 2, 3, 1, 0x0004, true},
      {"shooter: pause running", 1, 1, 0, false, true, true, 2, 3, 1, 0x0004, false},
      {"shooter: out of the aim cone", 1, 0, 0, false, true, false, 2, 3, 1, 0x0004, false},
      {"shooter: close lunges without a shot", 1, 0, 0, true, true, true, 2, 3, 12, 0x000C, false},
      {"subtype 2: never weighs nor fires", 2, 0, 0, false, true, true, 2, 3, 1, 0x0004, false},
      {"subtype 2: close lunges", 2, 0, 0, true, true, true, 2, 20, 12, 0x0004, false},
  };
  pool_shot = shot;
  for (const approach_case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke8(work + 3, c.subtype);
    poke8(work + kBehaviour, 1);
    poke16(work + kSubState, 1);
    poke16(work + kWorkFlags, 0x0004);
    poke16(work + kShotPause, uint32_t(c.shot_pause));
    poke16(work + kChoiceDelay, uint32_t(c.choice_delay));
    poke32(work + kDist, c.close ? 0x1FFFF : 0x20000);
    poke16(work + 810, c.random);
    poke8(work + kKey, c.key);
    attack_cone = c.attack_cone;
    aim_cone = c.aim_cone;
    step(approach_);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub);
    EXPECT_EQ(peek16(work + kWorkFlags), c.flags);
    EXPECT_EQ(peek32(work + 896), kPlayer) << "the target";
    ASSERT_EQ(shots(), c.fired ? 1u : 0u);
    if (c.sub != 1) { EXPECT_EQ(peek16(work + kSubState), 0u); }
    if (c.fired) {
      EXPECT_EQ(peek16(work + kShotPause), 60u);
      EXPECT_EQ(peek32(work + 892), shot);
      EXPECT_EQ(peek8(shot + 2), 9u);
    }
  }
}

// The first frame sets its timers (patience only for subtype 0); a shooter
// fires at once, then at most every 60 frames while the act routine counts
// the pause down; a full shot pool only marks no shot.
TEST_P(SerpentStepsTest, TheShooterFiresAtOnceThenEverySixtyFrames) {
  poke8(work + 3, 0);
  poke16(work + 810, 0x25);
  step(approach_);
  EXPECT_EQ(peek8(work + kAnim), 1u);
  EXPECT_EQ(peek16(work + kShotPause), 300u);
  EXPECT_EQ(peek16(work + kChoiceDelay), 16u + 5u);

  poke8(work + 3, 1);
  poke16(work + kSubState, 0);
  poke16(work + kShotPause, 0);
  aim_cone = true;
  pool_shot = shot;
  std::vector<int> fired_on;
  for (int frame = 0; frame < 125; ++frame) {
    const uint32_t before = shots();
    step(approach_);
    if (shots() != before) fired_on.push_back(frame);
    const int16_t pause = int16_t(peek16(work + kShotPause));
    if (pause != 0) poke16(work + kShotPause, uint32_t(pause - 1));
  }
  EXPECT_EQ(fired_on, (std::vector<int>{0, 60, 120}));
  EXPECT_EQ(peek8(owner + 15) & 1, 1u) << "the base's glows restart";
  EXPECT_EQ(peek8(glow_a + 9), 0u);

  pool_shot = 0;
  poke32(work + 892, 0xDEAD);
  poke16(work + kShotPause, 0);
  step(approach_);
  EXPECT_EQ(peek32(work + 892), 0u);
}

// A move over a ledge drops (behaviour 10) with its height back; a wall
// backs off with the frame's start position back.
TEST_P(SerpentStepsTest, LedgesDropAndWallsBackOff) {
  poke16(work + kSubState, 1);
  poke16(work + 20, 900);
  poke16(work + 44, 800);
  ground = 83;  // 33 below
  step(approach_);
  EXPECT_EQ(peek8(work + kBehaviour), 10u);
  EXPECT_EQ(peek16(work + 22), 50u);
  EXPECT_EQ(peek32(work + 32), 50u << 16);

  poke8(work + kBehaviour, 1);
  poke16(work + kSubState, 1);
  ground = 82;  // 32 below: a step down
  collisions = {0x0400};
  step(approach_);
  EXPECT_EQ(peek8(work + kBehaviour), 11u);
  EXPECT_EQ(peek16(work + 20), 800u) << "the position put back";
  EXPECT_EQ(peek16(work + 22), 50u) << "the height put back too";

  // The lunge's dash drops too.
  poke8(work + kBehaviour, 12);
  poke16(work + kSubState, 0);
  ground = 0;
  step(lunge_);
  EXPECT_EQ(peek8(work + kBehaviour), 10u);
}

// A ground word past 16 bits: stage 1D's copy keeps its low half (a step
// 32 down, walked), stage 09's takes it whole (a ledge: the drop).
TEST_P(SerpentStepsTest, TheGroundHeightsWidth) {
  poke16(work + kSubState, 1);
  poke16(work + 20, 900);
  poke16(work + 44, 800);
  ground = 0x00010052;
  step(approach_);
  if (GetParam().ground16) {
    EXPECT_NE(peek8(work + kBehaviour), 10u);
    EXPECT_EQ(peek16(work + 22), 82u);
    EXPECT_EQ(peek32(work + 32), 82u << 16);
  } else {
    EXPECT_EQ(peek8(work + kBehaviour), 10u);
    EXPECT_EQ(peek16(work + 22), 50u);
    EXPECT_EQ(peek32(work + 32), 50u << 16);
  }
}

struct lunge_case {
  const char* what;
  uint32_t flags;
  bool aim_cone;
  uint32_t dash_anim;
  int32_t side;
  uint32_t frames_after_landing;
  uint32_t heading, flags_after;
  bool fired;
};

// The lunge frame by frame: 5 dash frames, the leap (sound 183) until the
// floor (sound 184, the pending shot if aimed), then 3 frames, or with bit
// 6 18 frames and a quarter turn to the side of bit 3.
TEST_P(SerpentStepsTest, TheLungeDashesLeapsLandsAndTurns) {
  const lunge_case cases[] = {
      {"plain", 0x0004, false, 20, 28, 3, 1000, 0x0005, false},
      {"other side", 0x000C, false, 24, -28, 3, 1000, 0x000D, false},
      {"turning", 0x0044, false, 20, 28, 18, 1000 - 1024 + 4096, 0x0005, false},
      {"turning, other side", 0x004C, false, 24, -28, 18, 1000 - 3072 + 4096, 0x000D, false},
      {"pending shot aimed", 0x0204, true, 20, 28, 3, 1000, 0x0005, true},
      {"pending shot not aimed", 0x0204, false, 20, 28, 3, 1000, 0x0205, false},
  };
  pool_shot = shot;
  for (const lunge_case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke8(work + kBehaviour, 12);
    poke16(work + kSubState, 0);
    poke16(work + kWorkFlags, c.flags);
    poke16(work + 86, 1000);
    aim_cone = c.aim_cone;
    collisions = {0, 0, 0, 0, 0, 0, 0, 0x1000};  // 5 dash frames, leap frames 1-2, landing on 3
    int frames = 0;
    for (; frames < 40 && (peek16(work + kWorkFlags) & 1) == 0; ++frames) step(lunge_);
    const auto moves = args_of("func_8002FEA4", 4);
    ASSERT_EQ(moves.size(), 8u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(moves[i], (std::vector<uint32_t>{work, 512, 0, 0}));
    EXPECT_EQ(moves[5], (std::vector<uint32_t>{work, 0, uint32_t(-256), uint32_t(c.side * 16)}));
    EXPECT_EQ(moves[7], (std::vector<uint32_t>{work, 0, uint32_t(-128), uint32_t(c.side * 16)}));
    EXPECT_EQ(peek8(work + kAnim), c.dash_anim + 2);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{183, 184}));
    EXPECT_EQ(uint32_t(frames), 6 + 3 + c.frames_after_landing);
    EXPECT_EQ(peek16(work + 86), c.heading);
    EXPECT_EQ(peek16(work + kWorkFlags), c.flags_after);
    EXPECT_EQ(shots(), c.fired ? 1u : 0u);
    EXPECT_EQ(peek16(work + kTimer) & 0x8000, 0x8000u) << "the timer ran out";
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, SerpentStepsTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<serpent_copy>& i) {
                           return std::string(i.param.name);
                         });

// The lunge has no step past 4 (it takes the player as its target, as it
// does every frame).
TEST_P(SerpentStepsTest, TheLungeIgnoresStepsPastItsLast) {
  forget_calls();
  poke8(work + kBehaviour, 5);
  poke8(work + kSubState, 5);
  const std::vector<uint8_t> before = bytes(work, 960);
  step(lunge_);
  EXPECT_TRUE(writes_only(work, before, {{896, 4, 0x800B51B0}}));
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace serpent_steps_test
