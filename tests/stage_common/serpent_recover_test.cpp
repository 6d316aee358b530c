// The serpent's rush, burst, back-off and recoveries: the rush's
// exits (touch, wall, far and heading away, the failed target check), the
// burst's wall without restore and its fixed turn limit, and every
// sequence's frames, moves and end.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace serpent_recover_test {

using namespace ruin_test;

// One stage's copy of the serpent's sequences. Stage 1D's take the ground
// height as a 16-bit value; the fixture's ground fits in either.
struct serpent_copy {
  const char* name;
  const port::module_def* module;
  uint32_t rush, recover_a, recover_b, back_off, burst;
};

const serpent_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x80101C3C, 0x801024C0, 0x8010265C, 0x801029F0, 0x80102F30},
    {"Stage1D", &q5_st1d::kModule, 0x80103D6C, 0x801045F0, 0x8010478C, 0x80104B20, 0x80105060},
};

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kSerpentClass = 7;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kWorkFlags = 808, kTimer = 812, kBite = 816,
                   kEvent = 166, kAnim = 172;

class SerpentRecoverTest : public RuinTest, public testing::WithParamInterface<serpent_copy> {
 protected:
  SerpentRecoverTest()
      : rush_(GetParam().rush),
        recover_a_(GetParam().recover_a),
        recover_b_(GetParam().recover_b),
        back_off_(GetParam().back_off),
        burst_(GetParam().burst) {
    load(GetParam().module);
    work = take(kPool960, 6, 0x26);
    poke8(work, 3);
    poke8(work + 2, kSerpentClass);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kSerpentClass, kClassRecord);
    put_words(kClassRecord, {0, 0, 0x00230000});  // attack value 0x23
    poke16(work + 22, 50);
    poke16(work + 46, 50);
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 50u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (collisions.empty()) return 0u;
      const uint32_t v = collisions.front();
      collisions.pop_front();
      return v;
    });
    answer_import("func_80031E60", [this](const port_test::import_call&) { return uint32_t(away); });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      limits.push_back(c.args[3]);
      return uint32_t(turn);
    });
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
  }
  void start(uint32_t sub, uint32_t flags) {
    forget_calls();
    poke8(work + kBehaviour, sub);
    poke16(work + kSubState, 0);
    poke16(work + kWorkFlags, flags);
  }
  // One frame's calls and its whole effect on the work, as each sequence
  // runs it from the work's step +10 and timer +812.
  struct frame {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    // A field stored over any earlier one at its bytes.
    void set(uint32_t off, uint32_t width, uint32_t value) {
      std::vector<field_value> kept;
      for (const field_value& f : fields)
        if (f.offset + f.width <= off || f.offset >= off + width) kept.push_back(f);
      kept.push_back({off, width, value});
      fields = kept;
    }
  };
  // A move at `speed`, the map contact (kept in +900 where `keep`) and the
  // ground step on the fixture's level ground (50, where it stood).
  void move(frame* f, int32_t speed, bool keep, uint32_t contact) {
    f->calls.push_back({"func_8002FEA4", {work, uint32_t(speed), 0u, 0u}});
    f->calls.push_back({"func_8004B414", {work}});
    if (keep) f->set(900, 2, contact);
    f->calls.push_back({"func_80048E6C", {work}});
    f->set(22, 2, 50);
    f->set(32, 4, 50u << 16);
  }
  // The timer +812 down by one; true while it has not run out.
  bool count(frame* f) {
    const int32_t t = int16_t(peek16(work + kTimer) - 1);
    f->set(kTimer, 2, uint32_t(t) & 0xFFFF);
    return t >= 0;
  }
  void finish(frame* f, uint32_t bits) { f->set(kWorkFlags, 2, peek16(work + kWorkFlags) | bits); }
  void to(frame* f, uint32_t step, uint32_t timer) {
    f->set(kSubState, 1, step);
    f->set(kTimer, 2, timer);
  }
  uint32_t next_contact() const { return collisions.empty() ? 0u : collisions.front(); }
  frame back_off_frame() {
    frame f;
    switch (peek8(work + kSubState)) {
      case 0:
        f.set(kAnim, 1, 19);
        f.set(kBite, 2, 0);
        to(&f, 1, 12);
        move(&f, -240, false, 0);
        break;
      case 1:
        if (count(&f)) {
          move(&f, -240, false, 0);
        } else {
          f.set(kAnim, 1, 0);
          to(&f, 2, 5);
        }
        break;
      case 2:
        if (!count(&f)) finish(&f, 1);
        break;
    }
    return f;
  }
  frame recover_a_frame() {
    frame f;
    switch (peek8(work + kSubState)) {
      case 0:
        f.set(kAnim, 1, 28);
        f.set(kBite, 2, 0);
        to(&f, 1, 6);
        break;
      case 1:
        if (!count(&f)) to(&f, 2, 5);
        break;
      case 2:
        if (!count(&f)) {
          to(&f, 3, 9);
          move(&f, 240, false, 0);
        }
        break;
      case 3:
        if (count(&f)) move(&f, 240, false, 0);
        else to(&f, 4, 6);
        break;
      case 4:
        if (!count(&f)) finish(&f, 0x21);
        break;
    }
    return f;
  }
  frame recover_b_frame() {
    frame f;
    switch (peek8(work + kSubState)) {
      case 0:
        f.set(kAnim, 1, 29);
        f.set(kBite, 2, 0);
        to(&f, 1, 12);
        move(&f, -80, false, 0);
        break;
      case 1:
        if (count(&f)) move(&f, -80, false, 0);
        else to(&f, 2, 2);
        break;
      case 2:
        if (!count(&f)) to(&f, 3, 7);
        break;
      case 3:
        if (!count(&f)) to(&f, 4, 4);
        break;
      case 4:
        if (!count(&f)) finish(&f, 0x21);
        move(&f, -128, false, 0);
        break;
    }
    return f;
  }
  // The burst's run at 384; a wall backs off where it stands.
  void burst_run(frame* f) {
    const uint32_t contact = next_contact();
    move(f, 384, true, contact);
    if ((contact >> 8) & 0xF) {
      f->set(kSubState, 2, 0);
      f->set(kBehaviour, 1, 11);
    }
  }
  // The turn toward the target (the player) by at most |+102|.
  void burst_turn(frame* f, uint32_t heading, int32_t limit) {
    f->calls.push_back({"func_80031BEC", {work + 20, kPlayer + 20, heading,
                                          uint32_t(limit < 0 ? -limit : limit)}});
    f->set(86, 2, (heading + uint32_t(turn)) & 0xFFF);
  }
  frame burst_frame() {
    frame f;
    f.set(896, 4, kPlayer);
    const uint32_t heading = peek16(work + 86);
    switch (peek8(work + kSubState)) {
      case 0:
        f.set(kBite, 2, 0);
        f.set(kAnim, 1, (peek16(work + kWorkFlags) & 8) ? 27 : 23);
        to(&f, 1, 5);
        burst_run(&f);
        break;
      case 1:
        if (count(&f)) burst_run(&f);
        else to(&f, 2, 3);
        break;
      case 2:
        if (!count(&f)) {
          // The whole angle once, a third of it the limit.
          f.calls.push_back({"func_80031BEC", {work + 20, 0x800B51C4u, heading, 2048u}});
          to(&f, 3, 2);
          f.set(102, 2, uint32_t(turn / 3) & 0xFFFF);
          burst_turn(&f, heading, turn / 3);
        }
        break;
      case 3:
        if (!count(&f)) finish(&f, 1);
        burst_turn(&f, heading, int16_t(peek16(work + 102)));
        break;
    }
    return f;
  }
  // The rush: the target, the bite cleared by a touch of the player, the
  // first frame's animation and the class's attack value, the run at 512
  // while the target check holds, then its exits.
  frame rush_frame() {
    frame f;
    f.set(896, 4, kPlayer);
    const bool touched = (peek8(work + 831) & 2) != 0;
    if (touched) f.set(kBite, 2, 0);
    const uint32_t step = peek8(work + kSubState);
    if (step >= 2) return f;
    if (step == 0) {
      f.set(kAnim, 1, 2);
      f.set(kSubState, 1, 1);
      f.set(kBite, 2, 0x23);
    }
    const uint32_t event = peek8(work + kEvent);
    if (event == 2) f.calls.push_back({"Sound_call2", {182u, work + 20}});
    const uint32_t flags = peek16(work + kWorkFlags);
    if ((flags & 0x100) == 0) {
      finish(&f, 1);
      return f;
    }
    const uint32_t contact = next_contact();
    move(&f, 512, true, contact);
    if (((contact >> 8) & 0xF) == 0 && !touched) {
      if (peek32(work + 128) > 0x480000) {
        f.calls.push_back({"func_80031E60", {0x800B51CCu, peek16(kPlayer + 86), 2048u, work + 28,
                                             peek16(work + 86), 1024u}});
        if (away) {
          f.set(kSubState, 2, 0);
          f.set(kBehaviour, 1, 13);
          f.set(kWorkFlags, 2, event == 1 ? (flags | 8) : (flags & ~8u));
        }
      }
      return f;
    }
    // A wall or the player: back off from the frame's start.
    f.set(kSubState, 2, 0);
    f.set(kBehaviour, 1, 11);
    for (uint32_t i = 0; i < 24; ++i) f.set(20 + i, 1, peek8(work + 44 + i));
    return f;
  }
  frame frame_of(uint32_t entry) {
    if (entry == back_off_) return back_off_frame();
    if (entry == recover_a_) return recover_a_frame();
    if (entry == recover_b_) return recover_b_frame();
    if (entry == burst_) return burst_frame();
    return rush_frame();
  }
  // One frame of the sequence at `entry`, its calls and effect stated.
  void step(uint32_t entry) {
    const frame f = frame_of(entry);
    expect_calls(f.calls);
    expect_effect(work, f.fields);
    call(entry, work);
  }
  // Runs frames until the end request (at most `limit`); the forward speed
  // of each frame's move, 0 on a frame without one.
  std::vector<int32_t> run(uint32_t entry, int limit = 60) {
    std::vector<int32_t> speeds;
    for (int frame = 0; frame < limit && (peek16(work + kWorkFlags) & 1) == 0; ++frame) {
      const size_t before = calls_of("func_8002FEA4").size();
      step(entry);
      const auto& moves = calls_of("func_8002FEA4");
      speeds.push_back(moves.size() == before ? 0 : int32_t(moves.back().args[1]));
    }
    return speeds;
  }

  const uint32_t rush_, recover_a_, recover_b_, back_off_, burst_;
  uint32_t work = 0;
  bool away = false;
  int32_t turn = 0;
  std::vector<uint32_t> limits;
  std::deque<uint32_t> collisions;
};

// Frames as runs of (count, speed).
std::vector<int32_t> frames(std::initializer_list<std::pair<int, int32_t>> runs) {
  std::vector<int32_t> out;
  for (const auto& r : runs) out.insert(out.end(), size_t(r.first), r.second);
  return out;
}

// Each sequence frame by frame, its animation, and its end: the
// recoveries arm the stagger again (+808 bit 5), the others do not.
TEST_P(SerpentRecoverTest, EachSequenceMovesItsFramesAndEnds) {
  const struct {
    const char* what;
    uint32_t entry, sub, anim;
    std::vector<int32_t> speeds;
    uint32_t flags_after;
  } cases[] = {
      {"back-off", back_off_, 11, 0, frames({{13, -240}, {7, 0}}), 0x0001},
      {"recovery a", recover_a_, 8, 28, frames({{13, 0}, {10, 240}, {8, 0}}), 0x0021},
      {"recovery b", recover_b_, 9, 29, frames({{13, -80}, {12, 0}, {5, -128}}), 0x0021},
      {"burst", burst_, 13, 23, frames({{6, 384}, {8, 0}}), 0x0001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.sub, 0);
    EXPECT_EQ(run(c.entry), c.speeds);
    EXPECT_EQ(peek8(work + kAnim), c.anim);
    EXPECT_EQ(peek16(work + kWorkFlags), c.flags_after);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub);
    EXPECT_EQ(peek16(work + kBite), 0u);
  }
}

// The burst measures the whole angle once when it starts turning and turns
// by at most a third of it (toward zero) on each of its four turning
// frames; bit 3 picks animation 27.
TEST_P(SerpentRecoverTest, TheBurstTurnsByAThirdOfTheAngleItFirstMeasured) {
  for (int32_t angle : {100, -100}) {
    SCOPED_TRACE(angle);
    start(13, 0x0008);
    limits.clear();
    turn = angle;
    poke16(work + 86, 2000);
    run(burst_);
    EXPECT_EQ(peek8(work + kAnim), 27u);
    EXPECT_EQ(limits, (std::vector<uint32_t>{2048, 33, 33, 33, 33}));
    EXPECT_EQ(int16_t(peek16(work + 102)), angle / 3);
    EXPECT_EQ(peek16(work + 86), uint32_t(2000 + 4 * angle));
    EXPECT_EQ(peek32(work + 896), kPlayer);
  }
}

// A wall in the burst backs off from where the serpent stands; in the rush
// from the frame's start.
TEST_P(SerpentRecoverTest, TheBurstsWallKeepsThePositionTheRushsPutsItBack) {
  for (uint32_t entry : {burst_, rush_}) {
    SCOPED_TRACE(entry == burst_ ? "burst" : "rush");
    start(entry == burst_ ? 13 : 2, 0x0100);
    poke16(work + 20, 700);
    poke16(work + 44, 600);
    collisions = {0x0100};
    step(entry);
    EXPECT_EQ(peek8(work + kBehaviour), 11u);
    EXPECT_EQ(peek16(work + kSubState), 0u);
    EXPECT_EQ(peek16(work + 20), entry == burst_ ? 700u : 600u);
  }
}

struct rush_case {
  const char* what;
  uint32_t flags, hit_top, collision, dist, event;
  bool away;
  uint32_t sub, flags_after, bite;
  bool moved;
};

// One rush frame past its first: the failed target check ends it without
// a move; touching the player or a wall backs off; far and heading away it
// bursts, to the other side on event byte 1; otherwise it runs on.
TEST_P(SerpentRecoverTest, TheRushRunsOnOrLeavesByItsExits) {
  const rush_case cases[] = {
      {"target check failed", 0x0000, 0, 0, 0x500000, 0, true, 2, 0x0001, 0x23, false},
      {"touched the player", 0x0100, 0x02, 0, 0x500000, 0, true, 11, 0x0100, 0, true},
      {"far and away", 0x0100, 0, 0, 0x480001, 0, true, 13, 0x0100, 0x23, true},
      {"far and away, event 1", 0x0100, 0, 0, 0x480001, 1, true, 13, 0x0108, 0x23, true},
      {"far and away, other events clear bit 3", 0x0108, 0, 0, 0x480001, 2, true, 13, 0x0100, 0x23, true},
      {"at 0x480000 not far", 0x0100, 0, 0, 0x480000, 0, true, 2, 0x0100, 0x23, true},
      {"far, not heading away", 0x0100, 0, 0, 0x500000, 0, false, 2, 0x0100, 0x23, true},
  };
  for (const rush_case& c : cases) {
    SCOPED_TRACE(c.what);
    start(2, c.flags);
    poke16(work + kSubState, 1);
    poke16(work + kBite, 0x23);
    poke8(work + 831, c.hit_top);
    poke32(work + 128, c.dist);
    poke8(work + kEvent, c.event);
    away = c.away;
    collisions = {c.collision};
    step(rush_);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub);
    EXPECT_EQ(peek16(work + kWorkFlags), c.flags_after);
    EXPECT_EQ(peek16(work + kBite), c.bite);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.moved ? 1u : 0u);
  }
}

// The rush's first frame: animation 2 and the class's attack value, also
// when the hit word shows a touch of the player (which backs off).
TEST_P(SerpentRecoverTest, TheRushTakesTheClassesAttackValueOnItsFirstFrame) {
  for (uint32_t touch : {0u, 2u}) {
    SCOPED_TRACE(touch);
    start(2, 0x0100);
    poke8(work + 831, touch);
    step(rush_);
    EXPECT_EQ(peek8(work + kAnim), 2u);
    EXPECT_EQ(peek16(work + kBite), 0x23u);
    EXPECT_EQ(peek8(work + kBehaviour), touch != 0 ? 11u : 2u) << "a touch backs off at once";
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, SerpentRecoverTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<serpent_copy>& i) {
                           return std::string(i.param.name);
                         });

// Steps past each sequence's last leave the serpent alone (the burst still
// takes the player as its target, as it does every frame).
TEST_P(SerpentRecoverTest, StepsPastTheLastDoNothing) {
  const struct {
    uint32_t entry, sub, step;
    bool target;
  } cases[] = {{burst_, 13, 4, true},
               {back_off_, 11, 3, false},
               {recover_a_, 12, 5, false},
               {recover_b_, 13, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    forget_calls();
    fill_pattern(work, 960);
    put_fields(work, {{0, 1, 3}, {1, 1, 0x26}, {2, 1, kSerpentClass}, {kBehaviour, 1, c.sub},
                      {kSubState, 1, c.step}, {828, 4, 0}});
    const std::vector<uint8_t> before = bytes(work, 960);
    expect_calls({});
    call(c.entry, work);
    EXPECT_TRUE(writes_only(work, before,
                            c.target ? std::vector<field_value>{{896, 4, 0x800B51B0}}
                                     : std::vector<field_value>{}));
    EXPECT_TRUE(import_calls.empty());
  }
}

}  // namespace serpent_recover_test
