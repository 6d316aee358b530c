// The talking character's moving behaviours in stage 03 (standing, shuttle
// walk, loop walk, area wander) and stage 08's second forms of the two
// choices: timers, leg ends, stops for the player, the home point, the
// loop's sense and the wander rectangle.
#include <deque>

#include "tests/stage_common/npc_copies.h"
#include "tests/support/walker_fixture.h"

namespace npc_walk_test {

namespace {

using namespace port_test::walker;
using port_test::any_word;
using port_test::expected_call;
using port_test::WalkerTest;

using npc_copies::kNpcCopies;
using npc_copies::npc_copy;

constexpr int32_t kFigureX = 600, kFigureZ = -900;
// The wander rectangle's centre, the figure's home.
constexpr int32_t kHomeX = 700, kHomeZ = -300;

class NpcWalkTest : public WalkerTest {
 protected:
  NpcWalkTest() : WalkerTest(with_stage_08()) {}
  static std::vector<const port::module_def*> with_stage_08() {
    std::vector<const port::module_def*> m = npc_copies::npc_modules();
    m.push_back(&q5_st08::kModule);
    return m;
  }

  // Loads the copy and names its rows and tables for the case.
  void use(const npc_copy& c) {
    load(c.module);
    copy = &c;
    gesture_start_at = c.at("Npc_idle_wait");
    gesture_end_at = c.at("Npc_gesture_end");
    gesture_anim_at = c.at("Npc_gesture_anim");
    shuttle_choose_at = c.at("Npc_patrol_choose");
    shuttle_walk_at = c.at("Npc_patrol_walk");
    shuttle_turn_leg_at = c.at("Npc_patrol_resume_turn");
    shuttle_blocked_at = c.at("Npc_patrol_blocked");
    loop_straight_at = c.at("Npc_wander_walk");
    loop_curve_at = c.at("Npc_wander_arc");
    loop_turn_around_at = c.at("Npc_wander_turn");
    wander_choose_at = c.at("Npc_roam_choose");
    wander_walk_at = c.at("Npc_roam_walk");
    wander_circle_at = c.at("Npc_roam_circle");
  }
  const npc_copy* copy = nullptr;
  uint32_t gesture_start_at = 0, gesture_end_at = 0, gesture_anim_at = 0;
  uint32_t shuttle_choose_at = 0, shuttle_walk_at = 0, shuttle_turn_leg_at = 0, shuttle_blocked_at = 0;
  uint32_t loop_straight_at = 0, loop_curve_at = 0, loop_turn_around_at = 0;
  uint32_t wander_choose_at = 0, wander_walk_at = 0, wander_circle_at = 0;

  // A figure of the class at (kFigureX, -15, kFigureZ) facing 0 in a work
  // full of a pattern, in sub-state `sub`, its animation running, on the
  // outward leg; the player far away.
  void seed_figure(uint32_t cls, uint32_t sub) {
    import_calls.clear();
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x3C + 53 * i));
    put_svector(kWork + 20, kFigureX, -15, kFigureZ);
    poke16(kWork + 86, 0);
    poke8(kWork + 167, 0);
    poke16(kWork + 860, 0);
    poke8(kWork + 2, cls);
    poke8(kWork + 10, sub);
    put_player(kFigureX + 5000, kFigureZ + 5000);
  }
  void player_ahead() { put_player(kFigureX, kFigureZ - 64); }
  bool stepped() const { return called("func_8002FEA4"); }

  // One frame of a behaviour on the figure: the calls it makes and its
  // whole effect on the work.
  void frame(uint32_t entry, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(kWork, std::move(fields));
    call(entry, kWork);
  }
  // The move at the figure's speed +68 (as the work holds it).
  expected_call moves() {
    return {"func_8002FEA4", {kWork, uint32_t(peek_s16(kWork + 68)), 0u, 0u}};
  }
  // The look for the player 64 units ahead along the heading.
  static expected_call looks_ahead(uint32_t heading) {
    return {"func_80030058", {any_word, heading, 0x400u, 0u}};
  }
  static expected_call draw() { return {"rand", {}}; }
};

TEST_F(NpcWalkTest, TheGestureAnimationFollowsTheClass) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint32_t cls, rand, anim;
    } cases[] = {{0, 0, 0}, {57, 0, 0}, {80, 0, 0}, {17, 0, 1}, {42, 0, 9},
                 {83, 6, 8}, {83, 7, 9}, {5, 0, 8}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.cls);
      rand_values = {c.rand};
      if (c.cls == 83)
        expect_calls({draw()});
      else
        expect_calls({});
      EXPECT_EQ(call(gesture_anim_at, c.cls), c.anim);
      EXPECT_EQ(rand_values.empty(), c.cls == 83);
    }
  }
}

// Class 73 holds its gesture 120 frames whatever the animation does; the
// others finish once the animation has ended.
TEST_F(NpcWalkTest, ClassPoseHoldsItsGesture120Frames) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    seed_figure(73, 1);
    poke16(kWork + 848, 1);
    frame(gesture_start_at, {}, {{848, 2, 120}, {172, 1, 8}, {10, 1, 2}});
    poke8(kWork + 167, 0x80);
    for (uint32_t i = 1; i < 120; ++i) frame(gesture_end_at, {}, {{848, 2, 120 - i}});
    frame(gesture_end_at, {}, {{848, 2, 0}, {172, 1, 9}, {10, 1, 3}});

    seed_figure(5, 1);
    poke16(kWork + 848, 1);
    frame(gesture_start_at, {}, {{848, 2, 1}, {172, 1, 8}, {10, 1, 2}});
    // The animation runs: the sub-state stays.
    frame(gesture_end_at, {}, {{848, 2, 0}});
    poke8(kWork + 167, 0x80);
    frame(gesture_end_at, {}, {{10, 1, 0}});
  }
}

// A walking frame steps first; the leg's end beats the action timer and
// aims the look from +15 (low nibble at home, high nibble at the far end).
TEST_F(NpcWalkTest, ALegEndBeatsTheTimer) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint16_t leg, left, timer;
      bool ahead;
      uint32_t sub, target, timer_after;
    } cases[] = {
        {0, 1, 1, false, 5, 256 * 5, 1},
        {1, 1, 1, false, 5, 256 * 2, 1},
        {0, 5, 1, false, 1, 0, 0},
        {0, 5, 9, true, 9, 0, 60},
        {0, 5, 9, false, 2, 0, 8},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.leg << " " << c.left << " " << c.timer << " " << c.ahead);
      seed_figure(5, 2);
      poke8(kWork + 15, 0x52);
      poke8(kWork + 172, 1);
      poke16(kWork + 860, c.leg);
      poke16(kWork + 862, c.left);
      poke16(kWork + 848, c.timer);
      if (c.ahead) player_ahead();
      std::vector<expected_call> calls = {moves()};
      std::vector<field_value> f = {{862, 2, c.left - 1u}};
      if (c.sub == 5) {
        f.push_back({100, 2, c.target});
      } else {
        f.push_back({848, 2, c.timer_after});
        if (c.sub != 1) calls.push_back(looks_ahead(0));
      }
      if (c.sub != 2) f.push_back({10, 1, c.sub});
      if (c.ahead) f.push_back({172, 1, 0});  // standing
      frame(shuttle_walk_at, calls, f);
      EXPECT_TRUE(stepped());
      EXPECT_EQ(peek8(kWork + 10), c.sub);
      EXPECT_EQ(peek16(kWork + 862), c.left - 1u);
      if (c.sub == 5) {
        EXPECT_EQ(peek16(kWork + 100), c.target);
      }
      if (c.sub != 1) {
        EXPECT_EQ(peek16(kWork + 848), c.timer_after);
      }
      EXPECT_EQ(peek8(kWork + 172), c.ahead ? 0u : 1u);
    }
  }
}

// The blocked wait turns about only once more than 5 frames of the leg are
// walked; otherwise it waits again while the player stays.
TEST_F(NpcWalkTest, ABlockedFigureTurnsAboutOnlyPastFiveFrames) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint16_t left;
      bool ahead;
      uint32_t sub, timer;
    } cases[] = {{34, true, 4, 0}, {35, true, 9, 60}, {34, false, 1, 0}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.left << " " << c.ahead);
      seed_figure(5, 9);
      poke16(kWork + 86, 0x1000);
      poke16(kWork + 870, 40);
      poke16(kWork + 862, c.left);
      poke16(kWork + 848, 1);
      if (c.ahead) player_ahead();
      std::vector<field_value> f = {{848, 2, c.timer}};
      if (c.sub != 9) f.push_back({10, 1, c.sub});
      if (c.sub == 4) {
        f.push_back({172, 1, 1});  // walking
        f.push_back({100, 2, 0x800});
      }
      frame(shuttle_blocked_at, {looks_ahead(0x1000)}, f);
      EXPECT_EQ(peek8(kWork + 10), c.sub);
      EXPECT_EQ(peek16(kWork + 848), c.timer);
      if (c.sub == 4) {
        EXPECT_EQ(peek16(kWork + 100), 0x800u) << "the reverse of the heading's 12 bits";
        EXPECT_EQ(peek8(kWork + 172), 1u);
      }
    }
  }
}

// Back home after the homeward leg's turn the figure stands exactly on its
// home point and heading, fractions dropped; after the outward one it only
// changes legs.
TEST_F(NpcWalkTest, TheHomewardLegEndsExactlyAtHome) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    for (uint16_t leg : {1, 0}) {
      SCOPED_TRACE(leg);
      seed_figure(5, 8);
      poke16(kWork + 86, 300);
      poke16(kWork + 100, 300);
      poke16(kWork + 850, 1234);
      put_svector(kWork + 852, 100, 7, -50);
      poke16(kWork + 858, 9);
      put_svector(kWork + 20, 103, 8, -49);
      put_words(kWork + 28, {0x00678123, 0x00084567, 0xFFCF89AB});
      poke16(kWork + 860, leg);
      std::vector<field_value> f = {{10, 1, 1}, {860, 2, 1u - leg}};
      if (leg == 1) {
        f.insert(f.end(), {{20, 2, 100}, {22, 2, 7}, {24, 2, uint32_t(-50) & 0xFFFF}, {26, 2, 9},
                           {86, 2, 1234}, {28, 4, 0x00640000}, {32, 4, 0x00070000},
                           {36, 4, 0xFFCE0000}});
      }
      frame(shuttle_turn_leg_at, {{"func_80031D5C", {300u, 300u, 64u}}}, f);
      EXPECT_EQ(peek8(kWork + 10), 1u);
      EXPECT_EQ(peek16(kWork + 860), 1u - leg);
      if (leg == 1) {
        expect_svector(kWork + 20, 100, 7, -50);
        EXPECT_EQ(peek16(kWork + 26), 9u);
        EXPECT_EQ(peek16(kWork + 86), 1234u);
        EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{0x00640000, 0x00070000, 0xFFCE0000}));
      } else {
        expect_svector(kWork + 20, 103, 8, -49);
        EXPECT_EQ(peek16(kWork + 86), 300u);
      }
    }
  }
}

// A choice to turn at the very start of a leg changes only the timer.
TEST_F(NpcWalkTest, ATurnChosenAtALegsStartOnlySetsTheTimer) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    for (uint16_t left : {40, 39}) {
      SCOPED_TRACE(left);
      seed_figure(5, 1);
      poke8(kWork + 13, 0x10);
      poke16(kWork + 870, 40);
      poke16(kWork + 862, left);
      poke16(kWork + 850, 0x100);
      poke8(copy->patrol_choice + 0x10 + 3, 2);
      poke8(copy->patrol_waits + 5, 11);  // go-on timers
      poke8(copy->patrol_waits + 32 + 5, 22);  // turn timers
      rand_values = {3, 5};
      if (left == 40)
        frame(shuttle_choose_at, {draw(), draw()}, {{848, 2, 11}});
      else
        frame(shuttle_choose_at, {draw(), draw()},
              {{172, 1, 1}, {100, 2, 0x900}, {10, 1, 4}, {848, 2, 22}});
      EXPECT_EQ(peek8(kWork + 10), left == 40 ? 1u : 4u);
      EXPECT_EQ(peek16(kWork + 848), left == 40 ? 11u : 22u);
      if (left == 39) {
        EXPECT_EQ(peek16(kWork + 100), 0x900u) << "outward: the home heading reversed";
      }
    }
  }
}

// Reversed, the curves turn the other way; a finished half circle still
// steps; a stop for the player neither turns nor steps.
TEST_F(NpcWalkTest, TheLoopsCurvesTurnBySenseAndStopForThePlayer) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint16_t reversed, target, timer;
      bool ahead;
      uint32_t heading, sub;
      bool step;
    } cases[] = {
        {0, 1000, 10, false, 16, 3, true},
        {1, 1000, 10, false, 4080, 3, true},
        {0, 1000, 1, false, 16, 1, true},
        {0, 1000, 10, true, 0, 6, false},
        {0, 0, 10, false, 0, 1, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.reversed << " " << c.target << " " << c.timer);
      seed_figure(5, 3);
      poke8(kWork + 15, 16);
      poke16(kWork + 100, c.target);
      poke16(kWork + 866, c.reversed);
      poke16(kWork + 848, c.timer);
      poke16(kWork + 870, 30);
      poke16(kWork + 864, 4);
      poke16(kWork + 862, 1);
      if (c.ahead) player_ahead();
      std::vector<expected_call> calls = {{"func_80031D5C", {c.target, 0u, 16u}}};
      std::vector<field_value> f;
      if (c.target == 0) {
        f = {{864, 2, 30}, {860, 2, 1}, {862, 2, 0}, {10, 1, 1}};
      } else if (c.timer == 1) {
        f = {{848, 2, 0}, {10, 1, 1}, {86, 2, c.heading}};
      } else if (c.ahead) {
        calls.push_back(looks_ahead(0));
        f = {{848, 2, 60}, {172, 1, 0}, {10, 1, 6}};
      } else {
        calls.push_back(looks_ahead(0));
        f = {{848, 2, c.timer - 1u}, {86, 2, c.heading}};
      }
      if (c.step) calls.push_back(moves());
      frame(loop_curve_at, calls, f);
      EXPECT_EQ(peek16(kWork + 86), c.heading);
      EXPECT_EQ(peek8(kWork + 10), c.sub);
      EXPECT_EQ(stepped(), c.step);
      if (c.target == 0) {
        EXPECT_EQ(peek16(kWork + 864), 30u);
        EXPECT_EQ(peek16(kWork + 860), 1u);
        EXPECT_EQ(peek16(kWork + 862), 0u);
      }
    }
  }
}

// A turn about on a curve also changes straights, so the curve's end leads
// back to the straight it came from; the sense flips and the straight's
// remaining frames mirror.
TEST_F(NpcWalkTest, ATurnAboutMidCurveFlipsTheStraight) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    for (uint16_t on_curve : {1, 0}) {
      SCOPED_TRACE(on_curve);
      seed_figure(5, 5);
      poke16(kWork + 86, 700);
      poke16(kWork + 868, 700);
      poke16(kWork + 862, on_curve);
      poke16(kWork + 860, 1);
      poke16(kWork + 866, 0);
      poke16(kWork + 870, 30);
      poke16(kWork + 864, 12);
      frame(loop_turn_around_at, {{"func_80031D5C", {700u, 700u, peek16(kWork + 848)}}},
            {{860, 2, on_curve ? 0u : 1u}, {10, 1, 1}, {866, 2, 1}, {864, 2, 19}});
      EXPECT_EQ(peek8(kWork + 10), 1u);
      EXPECT_EQ(peek16(kWork + 860), on_curve ? 0u : 1u);
      EXPECT_EQ(peek16(kWork + 866), 1u);
      EXPECT_EQ(peek16(kWork + 864), 19u);
    }
    // Until done it turns at the rate the timer field holds.
    seed_figure(5, 5);
    poke16(kWork + 868, 1000);
    poke16(kWork + 848, 100);
    frame(loop_turn_around_at, {{"func_80031D5C", {1000u, 0u, 100u}}}, {{86, 2, 100}});
    EXPECT_EQ(peek16(kWork + 86), 100u);
    EXPECT_EQ(peek8(kWork + 10), 5u);
  }
}

// The home straight starts (forward) or ends (reversed) exactly on the home
// point.
TEST_F(NpcWalkTest, TheLoopPutsTheFigureHomeOnTheHomeStraight) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint16_t reversed, left;
      bool home;
      uint32_t heading;
    } cases[] = {{0, 30, true, 0x123}, {1, 1, true, 0x923}, {0, 29, false, 0}, {1, 2, false, 0}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.reversed << " " << c.left);
      seed_figure(5, 2);
      poke16(kWork + 850, 0x123);
      put_svector(kWork + 852, -7, 3, 40);
      put_svector(kWork + 20, 1, 2, 3);
      poke16(kWork + 866, c.reversed);
      poke16(kWork + 870, 30);
      poke16(kWork + 864, c.left);
      poke16(kWork + 848, 50);
      std::vector<field_value> f;
      if (c.home) {
        f = {{20, 2, uint32_t(-7) & 0xFFFF}, {22, 2, 3}, {24, 2, 40}, {26, 2, peek16(kWork + 858)},
             {86, 2, c.heading}, {28, 4, uint32_t(-7) << 16}, {32, 4, 3u << 16},
             {36, 4, 40u << 16}};
      }
      std::vector<expected_call> calls = {moves()};
      if (c.left == 1) {
        f.insert(f.end(), {{864, 2, 0}, {862, 2, (1u - peek16(kWork + 862)) & 0xFFFF},
                           {100, 2, (c.heading & 0xFFF) ^ 0x800}, {10, 1, 1}});
      } else {
        f.insert(f.end(), {{864, 2, c.left - 1u}, {848, 2, 49}});
        calls.push_back(looks_ahead(c.home ? c.heading : 0));
      }
      frame(loop_straight_at, calls, f);
      if (c.home) {
        expect_svector(kWork + 20, -7, 3, 40);
        EXPECT_EQ(peek16(kWork + 86), c.heading);
      } else {
        expect_svector(kWork + 20, 1, 2, 3);
      }
      EXPECT_TRUE(stepped());
    }
  }
}

// The wander rectangle about the home point: both edges clamp in one frame; the z rule's target
// heading stays and the timer gains 20; the 16.16 words drop their
// fractions.
TEST_F(NpcWalkTest, TheWanderClampsXAndZInOneFrame) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      int32_t x, z;
      uint32_t target, timer;
    } cases[] = {{200, -300, 1948, 49}, {200, 50, 3996, 39}, {-200, -50, 3996, 39}, {10, 97, 1948, 39}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
      seed_figure(5, 2);
      poke16(kWork + 86, 100);
      poke16(kWork + 860, 160);
      poke16(kWork + 862, 96);
      poke16(kWork + 848, 30);
      put_svector(kWork + 852, kHomeX, 5, kHomeZ);
      put_svector(kWork + 20, kHomeX + c.x, 5, kHomeZ + c.z);
      put_words(kWork + 28, {0x1234, 0x5678, 0x9ABC});
      const int32_t x = kHomeX + (c.x > 160 ? 160 : c.x < -160 ? -160 : c.x);
      const int32_t z = kHomeZ + (c.z > 96 ? 96 : c.z < -96 ? -96 : c.z);
      frame(wander_walk_at, {looks_ahead(100), moves()},
            {{20, 2, uint32_t(x) & 0xFFFF}, {24, 2, uint32_t(z) & 0xFFFF}, {10, 1, 5}, {870, 2, 2},
             {100, 2, c.target}, {848, 2, c.timer}, {28, 4, uint32_t(x) << 16}, {32, 4, 5u << 16},
             {36, 4, uint32_t(z) << 16}});
      expect_svector(kWork + 20, x, 5, z);
      EXPECT_EQ(peek8(kWork + 10), 5u);
      EXPECT_EQ(peek16(kWork + 870), 2u);
      EXPECT_EQ(peek16(kWork + 100), c.target);
      EXPECT_EQ(peek16(kWork + 848), c.timer);
      EXPECT_EQ(words(kWork + 28, 3),
                (std::vector<uint32_t>{uint32_t(x) << 16, 5u << 16, uint32_t(z) << 16}));
    }
  }
}

// Stopped by the player: class 42 turns about (6) from a walk, the others
// choose again; from a circle every class turns about.
TEST_F(NpcWalkTest, TheWandererStoppedByThePlayerTurnsAboutOrChooses) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint32_t cls, entry, sub_before, sub;
      bool keeps;
    } cases[] = {{42, wander_walk_at, 2, 6, true},
                 {5, wander_walk_at, 2, 1, false},
                 {5, wander_circle_at, 4, 6, true},
                 {42, wander_circle_at, 4, 6, true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.cls << " " << c.sub_before);
      seed_figure(c.cls, c.sub_before);
      poke8(kWork + 172, 2);
      player_ahead();
      std::vector<field_value> f = {{10, 1, c.sub}};
      if (c.keeps) f.insert(f.end(), {{864, 2, c.sub_before}, {866, 2, 2}});
      if (c.entry == wander_circle_at) f.push_back({172, 1, 0});  // standing
      frame(c.entry, {looks_ahead(0)}, f);
      EXPECT_EQ(peek8(kWork + 10), c.sub);
      EXPECT_FALSE(stepped());
      if (c.keeps) {
        EXPECT_EQ(peek16(kWork + 864), c.sub_before);
        EXPECT_EQ(peek16(kWork + 866), 2u);
      }
      EXPECT_EQ(peek8(kWork + 172), c.entry == wander_circle_at ? 0u : 2u);
    }
  }
}

// A circle run is chosen only inside the rectangle's inner half (tested as
// unsigned 16-bit offsets); elsewhere only the timer changes.
TEST_F(NpcWalkTest, NoCircleRunInTheOuterHalf) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      int32_t x, z;
      bool circle;
    } cases[] = {{79, 0, true}, {80, 0, false}, {-80, 79, true}, {-81, 0, false}, {0, -81, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
      seed_figure(5, 1);
      poke16(kWork + 860, 160);
      poke16(kWork + 862, 160);
      put_svector(kWork + 852, kHomeX, 0, kHomeZ);
      put_svector(kWork + 20, kHomeX + c.x, 0, kHomeZ + c.z);
      poke8(kWork + 172, 1);
      poke8(copy->roam_choice + 3, 2);
      poke8(copy->roam_choice + 64 + 9, 33);
      poke8(copy->speeds + 5, 70);
      poke16(kWork + 68, 0x1357);
      rand_values = {3, 9};
      if (c.circle)
        frame(wander_choose_at, {draw(), draw()},
              {{172, 1, 2}, {68, 2, 70}, {10, 1, 4}, {848, 2, 33}});
      else
        frame(wander_choose_at, {draw(), draw()}, {{848, 2, 33}});
      EXPECT_EQ(peek8(kWork + 10), c.circle ? 4u : 1u);
      EXPECT_EQ(peek8(kWork + 172), c.circle ? 2u : 1u);
      EXPECT_EQ(peek16(kWork + 68), c.circle ? 70u : 0x1357u);
      EXPECT_EQ(peek16(kWork + 848), 33u);
    }
  }
}

// Going on (choice 0) the wanderer runs under placement bit 3 (the
// walk-or-run table not drawn) or when that table's byte is non-zero:
// animation 2 at the class's running speed (64 for class 42, which reads
// the tables' second rows, 320 for class 5, else 384). Without bit 3 and on
// a zero byte it walks: the class's walk animation (0 for class 57, else 1)
// at its walk speed from the copy's table. Either way sub-state 2, and the
// timer from the time table.
TEST_F(NpcWalkTest, GoingOnTheWandererWalksOrRunsByPlacementOrByItsTable) {
  const struct {
    uint32_t cls;
    uint8_t placement;
    std::deque<uint32_t> draws;
    uint32_t row, speed, anim;
    bool walks;
  } cases[] = {{7, 0x08, {0x35, 0xF3}, 0, 384, 2, false},
               {5, 0xFF, {0x35, 0xF3}, 0, 320, 2, false},
               {7, 0x37, {0x35, 0x2A, 0xF3}, 0, 384, 2, false},
               {42, 0x07, {0x35, 0x2A, 0xF3}, 16, 64, 2, false},
               {5, 0x37, {0x35, 0x2B, 0xF3}, 0, 55, 1, true},
               {42, 0x00, {0x35, 0x2B, 0xF3}, 16, 66, 1, true},
               {57, 0xF7, {0x35, 0x2B, 0xF3}, 0, 47, 0, true}};
  for (const npc_copy& n : kNpcCopies) {
    SCOPED_TRACE(n.module->name);
    use(n);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.cls << " " << int(c.placement));
      seed_figure(c.cls, 1);
      poke8(kWork + 13, c.placement);
      poke8(copy->roam_choice + c.row + 5, 0);
      poke8(copy->roam_choice + 32 + c.row + 10, 0x80);
      poke8(copy->roam_choice + 32 + c.row + 11, 0);
      poke8(copy->roam_choice + 64 + 3, 77);
      poke8(copy->speeds + c.cls, c.walks ? c.speed : 0xEE);
      rand_values = c.draws;
      std::vector<port_test::expected_call> draws(c.draws.size(), {"rand", {}});
      expect_calls(draws);
      expect_effect(kWork, {{10, 1, 2}, {172, 1, c.anim}, {68, 2, c.speed}, {848, 2, 77}});
      call(wander_choose_at, kWork);
      EXPECT_EQ(peek16(kWork + 68), c.speed);
      EXPECT_EQ(peek8(kWork + 172), c.anim);
    }
  }
}

// Every copy of each choice reads its own overlay's tables: stage 08's
// second forms and each stage's set.
TEST_F(NpcWalkTest, EachChoiceCopyReadsItsOwnTables) {
  struct choice {
    const port::module_def* module;
    uint32_t entry, choices, timers, speeds;
    uint32_t sub;
  };
  std::vector<choice> cases = {
      {&q5_st08::kModule, 0x8010386C, 0x801139AC, 0x801139CC, 0x801137F8, 4},  // pause
      {&q5_st08::kModule, 0x80103ED0, 0x80113A08, 0x80113A48, 0x801137F8, 3},
  };
  for (const npc_copy& n : kNpcCopies) {
    cases.push_back({n.module, n.at("Npc_wander_choose"), n.wander_choice, n.wander_choice + 32, n.speeds, 4});
    cases.push_back({n.module, n.at("Npc_roam_choose"), n.roam_choice, n.roam_choice + 64, n.speeds, 3});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    load(c.module);
    seed_figure(5, 1);
    poke8(kWork + 172, 4);
    poke8(c.choices + 6, 1);
    poke8(c.timers + 2, 44);
    rand_values = {6, 2};
    // Standing: animation 0.
    frame(c.entry, {draw(), draw()}, {{172, 1, 0}, {10, 1, c.sub}, {848, 2, 44}});
    EXPECT_EQ(peek8(kWork + 10), c.sub);
    EXPECT_EQ(peek8(kWork + 172), 0u);
    EXPECT_EQ(peek16(kWork + 848), 44u);
  }
  // Going on: the walk speed of the class, or the run speed with animation 2
  // under placement bit 3.
  struct walk {
    const port::module_def* module;
    uint32_t entry, choices, speeds;
    uint8_t placement;
    uint32_t speed, anim;
  };
  std::vector<walk> walks = {{&q5_st08::kModule, 0x8010386C, 0x801139AC, 0x801137F8, 0, 55, 1},
                             {&q5_st08::kModule, 0x8010386C, 0x801139AC, 0x801137F8, 8, 320, 2}};
  for (const npc_copy& n : kNpcCopies)
    for (uint8_t placement : {0, 8})
      walks.push_back({n.module, n.at("Npc_wander_choose"), n.wander_choice, n.speeds, placement,
                       placement ? 320u : 55u, placement ? 2u : 1u});
  for (const auto& c : walks) {
    SCOPED_TRACE(testing::Message() << c.module->name << " " << int(c.placement));
    load(c.module);
    seed_figure(5, 1);
    poke8(kWork + 13, c.placement);
    poke16(kWork + 862, 0);  // on a straight
    poke8(c.choices + 6, 0);
    poke8(c.speeds + 5, 55);
    poke8(c.choices + 16 + 2, 45);  // the going-on timers
    rand_values = {6, 2};
    frame(c.entry, {draw(), draw()},
          {{10, 1, 2}, {68, 2, c.speed}, {172, 1, c.anim}, {848, 2, 45}});
    EXPECT_EQ(peek8(kWork + 10), 2u);
    EXPECT_EQ(peek16(kWork + 68), c.speed);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
  }
}

}  // namespace

}  // namespace npc_walk_test
