// The serpent and its base, on each stage's copy: the head's yaw limits, the next
// behaviour of each mode, the lethal hit that always knocks back and the
// removal five frames later, the attack weights, the knock-back's floor
// search, the drop onto a floor, and the base's set-up, pool exhaustion,
// serpent run, frame (attack volume, orbiting glows), mode 1, shots and
// damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace serpent_test {

using namespace ruin_test;

// One stage's copy of the serpent and its base: the routines, the
// serpent's behaviour and mode tables, attack weights and knock-back
// origin, the base's mode and behaviour tables and its placement records.
// Stage 1D reaches the serpent's damage rules and the base's through
// entries that answer 1.
struct serpent_copy {
  const char* name;
  const port::module_def* module;
  uint32_t act, thrash, free, knock_back, knock_forward, drop, face, turn_about, rest, pick,
      damage, subs, weights, knock_origin, serpent_main, serpent_modes;
  uint32_t base_main, base_init, base_sub_main, base_idle, base_fire, base_damage, base_modes,
      base_subs, places;
  bool damage_entries_answer_1;
  uint32_t base_orbits, base_collision;  // the glows' two i16 distances; the collision record
  uint32_t base_scratch;  // 24 bytes in which the base's frame saves its positions
  uint32_t serpent_scratch;  // 24 bytes in which the serpent's frame saves its own
};

const serpent_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x801012B4, 0x80101580, 0x80101740, 0x80102050, 0x80102288,
     0x80102844, 0x80101EA8, 0x80101FC8, 0x80101780, 0x80103170, 0x801031E8, 0x8011DDE8,
     0x8011DE30, 0x8011DE34, 0x80100DF4, 0x8011DDD4, 0x80106FCC, 0x80107334, 0x801076FC,
     0x80107828, 0x80107870, 0x80107C28, 0x8011DF0C, 0x8011DF18, 0x8011C9A0, false,
     0x8011DF30, 0x8011DF24, 0x8011E950, 0x8011E930},
    {"Stage1D", &q5_st1d::kModule, 0x801033E4, 0x801036B0, 0x80103870, 0x80104180, 0x801043B8,
     0x80104974, 0x80103FD8, 0x801040F8, 0x801038B0, 0x801052A0, 0x80105318, 0x80114BB4,
     0x80114BFC, 0x80114C00, 0x80102F24, 0x80114BA0, 0x80107788, 0x80107AF0, 0x80107EB8,
     0x80107FE4, 0x8010802C, 0x801083E4, 0x80114C7C, 0x80114C88, 0x80113FC0, true,
     0x80114CA0, 0x80114C94, 0x8011A6B0, 0x8011A698},
};

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kSerpentClass = 7;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kHeading = 86, kHp = 110, kAnim = 172,
                   kWorkFlags = 808, kRandom = 810, kTimer = 812, kMeter = 818, kHitWord = 828,
                   kAttackerSelf = 842, kDying = 864, kYaw = 868, kOwner = 872, kGlowA = 876,
                   kGlowB = 880, kScratch = 884, kLink = 15;

class SerpentTest : public RuinTest, public testing::WithParamInterface<serpent_copy> {
 protected:
  SerpentTest() : c_(GetParam()) {
    load(c_.module);
    work = take(kPool960, 6, 0x26);
    base = take(kPool960, 7, 0x27);
    glow_a = take(kPool72, 3);
    glow_b = take(kPool72, 4);
    poke8(work, 3);
    poke8(work + 2, kSerpentClass);
    poke8(base + 2, kSerpentClass);
    poke32(work + kOwner, base);
    poke32(work + kGlowA, glow_a);
    poke32(work + kGlowB, glow_b);
    also_writes_works_listed(work + kOwner, 3);  // the serpent moves its base and glows
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kSerpentClass, kClassRecord);
    // Hit points 4 x 16, knock-back threshold 20.
    put_words(kClassRecord, {0, 0, 0x00001404});
    for (uint32_t i = 0; i < 14; ++i) poke32(c_.subs + 4 * i, kRoutineA);
    answer_import("func_800364B0", [this](const port_test::import_call&) { return contact; });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (collisions.empty()) return 0u;
      const uint32_t v = collisions.front();
      collisions.pop_front();
      return v;
    });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 50u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031198", [this](const port_test::import_call&) { return towards; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effects.empty()) return 0u;
      const uint32_t v = effects.front();
      effects.pop_front();
      return v;
    });
    answer_import("func_80031418", [this](const port_test::import_call&) { return serpent_work; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shot; });
    answer_import("rand", [](const port_test::import_call&) { return 0x55u; });
    for (const char* quiet : {"func_8002FEA4", "func_8002C8CC", "func_80047228", "func_80017684",
                              "func_8003346C", "func_8002FFC4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void serpent(uint32_t mode, uint32_t sub, uint32_t step = 0) {
    poke8(work + 8, mode);
    poke8(work + kBehaviour, sub);
    poke8(work + kSubState, step);
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }
  std::vector<int32_t> verticals() const {
    std::vector<int32_t> out;
    for (const auto& c : calls_of("func_8002FEA4")) out.push_back(int32_t(c.args[2]));
    return out;
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;

  // One frame's calls and its whole effect on the serpent's work, as the
  // behaviours, the damage and the death run it.
  struct frame {
    calls called;
    fields put;
    // A field stored over any earlier one at its bytes.
    void set(uint32_t off, uint32_t width, uint32_t value) {
      fields kept;
      for (const field_value& f : put)
        if (f.offset + f.width <= off || f.offset >= off + width) kept.push_back(f);
      kept.push_back({off, width, value});
      put = kept;
    }
  };
  uint32_t next_contact() const { return collisions.empty() ? 0u : collisions.front(); }
  // A move (scripted) and the map contact.
  void move(frame* f, int32_t speed, int32_t vertical) {
    f->called.push_back({"func_8002FEA4", {work, uint32_t(speed), uint32_t(vertical), 0u}});
    f->called.push_back({"func_8004B414", {work}});
  }
  // The timer +812 down by one; true while it has not run out.
  bool count(frame* f) {
    const int32_t t = int16_t(peek16(work + kTimer) - 1);
    f->set(kTimer, 2, uint32_t(t) & 0xFFFF);
    return t >= 0;
  }
  void finish(frame* f) { f->set(kWorkFlags, 2, peek16(work + kWorkFlags) | 1); }
  // A turn step toward the player by at most `limit` (the scripted turn).
  void turn_step(frame* f, int32_t limit) {
    const uint32_t heading = peek16(work + kHeading);
    f->called.push_back({"func_80031BEC", {work + 20, 0x800B51C4, heading,
                                           uint32_t(limit < 0 ? -limit : limit)}});
    f->set(kHeading, 2, (heading + uint32_t(turn)) & 0xFFF);
  }
  // The knock-back hop (back: animations 32 and 33 and the backward push;
  // forward: 30 and 31, the other way).
  frame knock_frame(bool back) {
    frame f;
    const int32_t sign = back ? -1 : 1;
    const uint32_t anim = back ? 32 : 30;
    switch (peek8(work + kSubState)) {
      case 0: {
        f.set(kAnim, 1, anim);
        f.set(kSubState, 1, 1);
        f.set(816, 2, 0);
        uint32_t flags = peek16(work + kWorkFlags) & ~0x20u;
        if (peek_s16(work + kHp) < 1) flags &= ~4u;
        f.set(kWorkFlags, 2, flags);
        f.set(kHeading + 1, 1, peek8(work + kHeading + 1) & 0x0F);
        move(&f, sign * 1120, 0);
        break;
      }
      case 1:
        f.set(68, 2, uint32_t(sign * 400) & 0xFFFF);
        f.set(70, 2, 0);
        f.set(kSubState, 1, 2);
        f.set(kTimer, 2, 3);
        move(&f, sign * 400, -2400);
        break;
      case 2:
        if (!count(&f)) {
          f.set(kSubState, 1, 3);
          f.set(70, 2, 344);
          fall_frame(&f, sign, anim + 1, peek_s16(work + 68), 344);
        }
        break;
      case 3:
        fall_frame(&f, sign, anim + 1, peek_s16(work + 68), peek_s16(work + 70));
        break;
      case 4: {
        const int32_t t = int16_t(peek16(work + kTimer));
        int32_t v = 48;
        if (t != 0) {
          f.set(kTimer, 2, uint32_t(t - 1) & 0xFFFF);
          v = 48 - 16 * (t - 1);
        }
        f.set(70, 2, uint32_t(v) & 0xFFFF);
        move(&f, peek_s16(work + 68), v * 16);
        const uint32_t contact = next_contact();
        f.set(900, 4, contact);
        if (contact & 0x0F00) f.set(68, 2, 0);
        if (contact & 0x1000) {
          f.set(kTimer, 2, 10);
          f.set(kSubState, 1, 5);
        }
        break;
      }
      case 5:
        if (!count(&f)) finish(&f);
        break;
    }
    return f;
  }
  // The knock-back's flight (step 3): at a wall no more push; on the floor
  // the settling push, the bounce's animation and its timer.
  void fall_frame(frame* f, int32_t sign, uint32_t anim, int32_t speed, int32_t vertical) {
    move(f, speed, vertical);
    const uint32_t contact = next_contact();
    f->set(900, 4, contact);
    if (contact & 0x0F00) f->set(68, 2, 0);
    if (contact & 0x1000) {
      f->set(68, 2, uint32_t(sign * 160) & 0xFFFF);
      f->set(70, 2, 0);
      f->set(kSubState, 1, 4);
      f->set(kAnim, 1, anim);
      f->set(kTimer, 2, 6);
    }
  }
  // The drop: the player its target; the fall speeding up to 10 x 128,
  // the landing, then the turn toward the player.
  frame drop_frame() {
    frame f;
    f.set(896, 4, kPlayer);
    const uint32_t step = peek8(work + kSubState);
    const int32_t t = int16_t(peek16(work + kTimer));
    int32_t fall = peek_s16(work + 70);
    if (step == 0) {
      f.set(kAnim, 1, 17);
      f.set(kSubState, 1, 1);
      f.set(816, 2, 0);
      f.set(kTimer, 2, 9);
      f.set(70, 2, fall = 1);
    } else if (step == 1) {
      f.set(kTimer, 2, uint32_t(t - 1) & 0xFFFF);
      if (t - 1 < 0) f.set(kSubState, 1, 2);
      else f.set(70, 2, uint32_t(fall = 11 - t) & 0xFFFF);
    }
    if (step <= 2) {
      move(&f, 0, fall * 128);
      if (next_contact() & 0x1000) {
        f.set(kAnim, 1, 18);
        f.set(kSubState, 1, 3);
        f.set(kTimer, 2, 2);
      }
    } else if (step == 3) {
      if (!count(&f)) {
        f.set(kSubState, 1, 4);
        f.called.push_back({"func_80031BEC", {work + 20, 0x800B51C4, peek16(work + kHeading), 2048u}});
        f.set(kTimer, 2, 2);
        f.set(102, 2, uint32_t(turn / 3) & 0xFFFF);
        turn_step(&f, turn / 3);
      }
    } else if (step == 4) {
      if (!count(&f)) finish(&f);
      turn_step(&f, peek_s16(work + 102));
    }
    return f;
  }
  // The death: the effect work where it stood, the serpent and its eyes
  // released (the serpent's byte +0 cleared), the base told, the burst of
  // `burst` and sound 161 at the body point.
  // Beside the serpent's own work: the effect work (flags 5, class 128,
  // byte +3 65, at its +20..+27), the eyes' flag bytes cleared by their
  // release, and the base's bit 1 of +15 (it stops running the serpent).
  void die(frame* f, uint32_t burst) {
    const uint32_t fx = effects.empty() ? 0u : effects.front();
    if (fx) {
      std::vector<field_value> e = {{0, 1, 5}, {2, 1, 128}, {3, 1, 65}};
      for (uint32_t i = 0; i < 8; ++i) e.push_back({56 + i, 1, peek8(work + 20 + i)});
      expect_effect(fx, e);
    }
    for (uint32_t g : {glow_a, glow_b}) expect_effect(g, {{0, 1, 0}});
    expect_effect(base, {{kLink, 1, peek8(base + kLink) | 2u}});
    f->called.push_back({"func_80031618"});
    f->set(888, 4, fx);
    f->called.push_back({"func_80031824", {work}});
    f->set(0, 1, 0);
    f->called.push_back({"func_80031988", {glow_a}});
    f->called.push_back({"func_80031988", {glow_b}});
    f->called.push_back({"func_80047228", {work, work + 384, burst}});
    f->called.push_back({"Sound_call2", {161u, work + 384}});
  }
  // The rest (30 frames of animation 0), the face (the turn toward the
  // player in 5 frames, telling the base and putting out the eyes) and the
  // turn about (128 a frame for 16 frames).
  frame simple_frame(uint32_t routine) {
    frame f;
    const bool first = peek8(work + kSubState) == 0;
    if (routine == c_.rest) {
      if (first) {
        f.set(kAnim, 1, 0);
        f.set(816, 2, 0);
        f.set(kTimer, 2, 29);
        f.set(kSubState, 1, 1);
      } else if (!count(&f)) {
        finish(&f);
      }
    } else if (routine == c_.face) {
      int32_t limit = peek_s16(work + 102);
      if (first) {
        // The base told (bit 0 of its +15) and both eyes' +9 cleared.
        expect_effect(base, {{kLink, 1, peek8(base + kLink) | 1u}});
        for (uint32_t g : {glow_a, glow_b}) expect_effect(g, {{9, 1, 0}});
        f.set(896, 4, kPlayer);
        f.set(kAnim, 1, 5);
        f.called.push_back({"func_80031BEC", {work + 20, 0x800B51C4, peek16(work + kHeading), 2048u}});
        f.set(816, 2, 0);
        f.set(kTimer, 2, 4);
        f.set(102, 2, uint32_t(limit = turn >> 2) & 0xFFFF);
        f.set(kSubState, 1, 1);
      }
      const int32_t t = int16_t((first ? 4 : peek16(work + kTimer)) - 1);
      f.set(kTimer, 2, uint32_t(t) & 0xFFFF);
      if (t < 0) finish(&f);
      turn_step(&f, limit);
    } else {
      f.set(kHeading, 2, peek16(work + kHeading) + 128);
      if (first) {
        f.set(kAnim, 1, 5);
        f.set(816, 2, 0);
        f.set(kTimer, 2, 15);
        f.set(kSubState, 1, 1);
      } else {
        const uint32_t t = peek16(work + kTimer) - 1;
        f.set(kTimer, 2, t & 0xFFFF);
        if (t == 0) finish(&f);
      }
    }
    return f;
  }
  void step(uint32_t routine, const frame& f) {
    expect_calls(f.called);
    expect_effect(work, f.put);
    call(routine, work);
  }

  const serpent_copy& c_;
  uint32_t work = 0, base = 0, glow_a = 0, glow_b = 0;
  uint32_t contact = 0, towards = 0, serpent_work = 0, shot = 0;
  int32_t turn = 0;
  std::deque<uint32_t> collisions, effects;
};

// The head turns toward the player only while its yaw stays within
// -1280..+1279.
TEST_P(SerpentTest, TheHeadYawStaysWithinItsLimits) {
  const struct {
    int32_t yaw, step, after;
  } cases[] = {{1215, 64, 1279}, {1216, 64, 1216}, {-1216, -64, -1280}, {-1217, -64, -1217},
               {0, -30, -30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    serpent(1, 3);
    poke16(work + kYaw, uint32_t(c.yaw));
    turn = c.step;
    // The target check along the head, the turn toward the player by at
    // most 64, the behaviour's routine; the step kept in +100.
    const uint32_t line = uint32_t(c.yaw) & 0xFFF;
    expect_calls({{"func_800364B0", {work + 844, work, line}},
                  {"func_80031BEC", {work + 20, 0x800B51C4, line, 64}},
                  {kRoutineA, {work}}});
    expect_effect(work, {{kYaw, 2, uint32_t(c.after) & 0xFFFF}, {100, 2, uint32_t(c.step) & 0xFFFF}});
    call(c_.act, work);
  }
}

// An ended behaviour leads to the next by the mode: the normal mode by its
// table (4 on head contact after 0, 3, 11, 13), the thrashing mode to 2.
TEST_P(SerpentTest, TheNextSubStatePerMode) {
  by_address = [this](const port_test::address_call&) {
    poke16(work + kWorkFlags, peek16(work + kWorkFlags) | 1);
    return 0u;
  };
  const struct {
    uint32_t sub;
    uint32_t contact, act, thrash;
  } cases[] = {{0, 0, 0, 2},  {0, 1, 4, 2},  {3, 1, 4, 2}, {11, 0, 0, 2}, {13, 1, 4, 2},
               {8, 0, 4, 2},  {9, 0, 4, 2},  {4, 0, 1, 2}, {6, 0, 8, 8},  {7, 0, 9, 9},
               {12, 0, 3, 2}, {1, 1, 0, 2},  {10, 0, 0, 2}};
  // The normal mode: the target check (bit 8 on contact), the head's turn
  // (no step here), the behaviour's routine, which ends it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    serpent(1, c.sub, 5);
    poke8(work + 11, 7);
    poke16(work + kWorkFlags, 0);
    poke16(work + kYaw, 0);
    contact = c.contact;
    expect_calls({{"func_800364B0", {work + 844, work, 0}},
                  {"func_80031BEC", {work + 20, 0x800B51C4, 0, 64}},
                  {kRoutineA, {work}}});
    expect_effect(work, {{kBehaviour, 1, c.act}, {kSubState, 2, 0},
                         {kWorkFlags, 2, c.contact ? 0x100u : 0u}});
    call(c_.act, work);
  }
  // The thrashing mode: its behaviour's routine, then the next behaviour.
  // Its head also turns by the random byte, by an amount not fixed here,
  // so its effect is checked by the fields below only.
  effects_not_stated("the thrashing head's turn by the random byte is not given exactly");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    serpent(4, c.sub, 5);
    poke8(work + 11, 7);
    poke16(work + kWorkFlags, 0);
    contact = c.contact;
    expect_calls({{kRoutineA, {work}}});
    call(c_.thrash, work);
    EXPECT_EQ(peek8(work + kBehaviour), c.thrash);
    EXPECT_EQ(peek16(work + kSubState), 0u);
    EXPECT_EQ(peek16(work + kWorkFlags) & 1, 0u);
  }
}

// A lethal hit knocks the serpent back with 162 even when knock-back was
// not armed; it is removed in the fifth frame counting that one, with its
// eyes, and the base is told.
TEST_P(SerpentTest, ALethalHitKnocksBackAndTheSerpentGoesInTheFifthFrame) {
  serpent(1, 3);
  poke16(work + kHp, 10);
  poke16(work + kDying, 4);
  poke16(work + kWorkFlags, 0x0006);
  poke32(work + kHitWord, 0x1000000C);
  poke8(work + kAttackerSelf, 1);
  poke16(work + kHeading, 0);
  towards = 0x100;  // in front: within a quarter turn
  const uint32_t burst = 0x800A3B40 + 72 * 5;
  effects = {burst};
  fill_pattern(burst, 72);
  // The head contact check, the damage: a lethal 12 (10 to -2, the old 10
  // kept) arms the knock-back and sets dying (the hit pending cleared), the
  // meter takes the threshold 20 and knocks back with 162 from the
  // attacker's heading 0x100 (in front: behaviour 6 facing it), the meter
  // cleared, the flash; the head's turn (none), the behaviour's routine;
  // the dying delay from 4 to 3.
  frame f;
  f.called = {{"func_800364B0", {work + 844, work, 0u}},
              {"Sound_call2", {162u, work + 20}},
              {"func_80031198", {work + 20, work + 836}},
              {"func_80031BEC", {work + 20, 0x800B51C4, 0x100u, 64u}},
              {kRoutineA, {work}}};
  f.put = {{kHp, 2, uint32_t(-2) & 0xFFFF}, {178, 2, 10}, {kWorkFlags, 2, 0x0824},
           {kScratch, 4, 20}, {kMeter, 2, 0}, {100, 2, 0}, {kBehaviour, 1, 6}, {kSubState, 2, 0},
           {kHeading, 2, 0x100}, {350, 2, 0x7FFF}, {kYaw, 2, 0}, {kDying, 2, 3}};
  step(c_.act, f);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{162});
  EXPECT_EQ(peek8(work + kBehaviour), 6u) << "the attacker in front";
  EXPECT_EQ(peek16(work + kHeading), 0x100u);
  EXPECT_EQ(peek16(work + kMeter), 0u);
  EXPECT_EQ(peek16(work + kWorkFlags), 0x0824u) << "dying, armed, hit pending cleared";
  EXPECT_EQ(peek_s16(work + kHp), -2);
  EXPECT_EQ(peek16(work + kDying), 3u);
  // The next frames: the contact check and the turn along the head, the
  // behaviour's routine, the delay down; below 0 the death.
  const calls each = {{"func_800364B0", {work + 844, work, 0x100u}},
                      {"func_80031BEC", {work + 20, 0x800B51C4, 0x100u, 64u}},
                      {kRoutineA, {work}}};
  for (uint32_t n = 2; n <= 4; ++n) {
    step(c_.act, {each, {{100, 2, 0}, {kYaw, 2, 0}, {kDying, 2, 4 - n}}});
    EXPECT_FALSE(released(kPool960, 6)) << n;
  }
  forget_calls();
  frame last{each, {{100, 2, 0}, {kYaw, 2, 0}, {kDying, 2, 0xFFFF}}};
  die(&last, 0);
  step(c_.act, last);
  EXPECT_TRUE(released(kPool960, 6));
  EXPECT_TRUE(released(kPool72, 3));
  EXPECT_TRUE(released(kPool72, 4));
  EXPECT_EQ(peek8(base + kLink), 2u);
  EXPECT_EQ(peek8(burst), 5u);
  EXPECT_EQ(peek8(burst + 2), 128u);
  EXPECT_EQ(peek8(burst + 3), 65u);
  const auto fx = calls_of("func_80047228");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(fx[0].args[1], work + 384);
  EXPECT_EQ(fx[0].args[2], 0u);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{161});
}

// Damage while knock-back is not armed only sounds and flashes; armed, it
// fills the meter to the threshold; a heavy blow knocks back at once; a blow
// without a kind only sounds 163. The heading is measured from the fixed
// point when the hit did not record the serpent.
TEST_P(SerpentTest, TheKnockBackMeter) {
  const struct {
    uint32_t flags, meter, hit, self, towards;
    uint32_t sub, meter_after, hp_after;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {0x02, 0, 0x00000005, 0, 0, 3, 0, 64, {163}},
      {0x02, 0, 0x10000005, 0, 0, 3, 0, 59, {160}},
      {0x02, 25, 0x10000005, 0, 0, 3, 25, 59, {162}},
      {0x02, 0, 0x30000005, 0, 0, 3, 0, 59, {162}},
      {0x22, 10, 0x10000005, 0, 0, 3, 15, 59, {160}},
      {0x22, 15, 0x10000005, 0, 0x800, 6, 0, 59, {162}},
      {0x22, 15, 0x10000005, 0, 0x100, 7, 0, 59, {162}},
      {0x22, 0, 0x30000001, 1, 0x900, 7, 0, 63, {162}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.hit);
    forget_calls();
    serpent(1, 3);
    poke16(work + kHp, 64);
    poke16(work + kHeading, 0);
    poke16(work + kWorkFlags, c.flags);
    poke16(work + kMeter, c.meter);
    poke32(work + kHitWord, c.hit);
    poke8(work + kAttackerSelf, c.self);
    towards = c.towards;
    // The damage into +884; a blow of a kind: the hit points down (the old
    // kept), the meter while armed, the flash; at the threshold (or a heavy
    // blow while armed) the knock-back along the heading +100 to the
    // attacker, the meter cleared.
    frame f;
    const uint32_t damage = c.hit & 0xFFFFFF;
    f.set(kScratch, 4, damage);
    for (uint32_t id : c.sounds) f.called.push_back({"Sound_call2", {id, work + 20}});
    if (c.hit & 0x38000000) {
      f.set(178, 2, 64);
      f.set(kHp, 2, c.hp_after);
      if (c.flags & 0x20) f.set(kMeter, 2, c.meter + damage);
      f.set(350, 2, 0x7FFF);
    }
    if (c.sub != 3) {
      f.called.push_back({"func_80031198", {c.self ? work + 20 : c_.knock_origin, work + 836}});
      // In front (behaviour 6 from the serpent's side) it faces the line,
      // else its opposite.
      const bool faces_line = c.self ? c.sub == 6 : c.sub == 7;
      f.set(100, 2, c.towards);
      f.set(kMeter, 2, 0);
      f.set(kBehaviour, 1, c.sub);
      f.set(kSubState, 2, 0);
      f.set(kHeading, 2, faces_line ? c.towards : (c.towards & 0xFFF) ^ 0x800);
    }
    step(c_.damage, f);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub);
    EXPECT_EQ(peek16(work + kMeter), c.meter_after);
    EXPECT_EQ(peek16(work + kHp), c.hp_after);
    EXPECT_EQ(sound_ids(), c.sounds);
    const auto from = calls_of("func_80031198");
    if (c.sub != 3) {
      ASSERT_EQ(from.size(), 1u);
      EXPECT_EQ(from[0].args[0], c.self ? work + 20 : c_.knock_origin);
      EXPECT_EQ(from[0].args[1], work + 836);
    }
  }
}

// The attack choice by the two weights and the random word's low bits.
TEST_P(SerpentTest, TheAttackWeights) {
  const struct {
    uint32_t w0, w1, random, choice;
  } cases[] = {{0, 0, 0, 2},  {0, 0, 15, 2},  {16, 0, 15, 0}, {16, 9, 0xF0, 0},
               {4, 4, 3, 0},  {4, 4, 4, 1},   {4, 4, 7, 1},   {4, 4, 8, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w0 << " " << c.w1 << " " << c.random);
    poke8(c_.weights, c.w0);
    poke8(c_.weights + 1, c.w1);
    poke16(work + kRandom, c.random);
    poke16(work + 100, 0x77);
    poke32(work + kScratch, 0x55);
    // +100 the weight reached (the first, or the sum past it), +884 the
    // choice.
    const uint32_t reached = c.choice == 0 ? c.w0 : c.w0 + c.w1;
    expect_calls({});
    expect_effect(work, {{100, 2, reached}, {kScratch, 4, c.choice}});
    EXPECT_EQ(call(c_.pick, work), c.choice);
  }
}

// The knock-back looks for the floor only from its third step on; the
// bounce rises -32 .. 48; the forward copy pushes the other way; a dying
// serpent stops biting.
TEST_P(SerpentTest, TheKnockBackHop) {
  for (uint32_t routine : {c_.knock_back, c_.knock_forward}) {
    SCOPED_TRACE(routine);
    const int32_t sign = routine == c_.knock_back ? -1 : 1;
    forget_calls();
    serpent(1, 6, 0);
    poke16(work + kWorkFlags, 0x0024);
    poke16(work + kHp, 0);
    poke16(work + kHeading, 0x1234);
    collisions = {0x1000, 0x1000, 0, 0, 0, 0x1000, 0, 0, 0, 0, 0, 0, 0x1000};
    int frames = 0;
    while ((peek16(work + kWorkFlags) & 1) == 0 && frames < 40) {
      step(routine, knock_frame(routine == c_.knock_back));
      ++frames;
    }
    EXPECT_EQ(peek16(work + kWorkFlags), 0x0001u) << "bite and knock-back cleared";
    EXPECT_EQ(peek16(work + kHeading), 0x234u);
    const auto mv = calls_of("func_8002FEA4");
    ASSERT_GE(mv.size(), 4u);
    EXPECT_EQ(int32_t(mv[0].args[1]), sign * 1120);
    EXPECT_EQ(int32_t(mv[1].args[1]), sign * 400);
    EXPECT_EQ(int32_t(mv[1].args[2]), -2400);
    EXPECT_EQ(int32_t(mv[2].args[2]), 344) << "the floor seen in the first two frames is ignored";
    const std::vector<int32_t> v = verticals();
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(std::vector<int32_t>(v.begin() + 6, v.end()),
              (std::vector<int32_t>{-32 * 16, -16 * 16, 0, 16 * 16, 32 * 16, 48 * 16, 48 * 16}));
    EXPECT_EQ(int32_t(mv[6].args[1]), sign * 160);
    EXPECT_EQ(frames, 27) << "push, hop, 3 waiting, 4 falling, 7 bouncing, 11 settling";
  }
}

// The drop from a floor it stands on lands in its first frame and turns;
// else the fall speeds up to 10 x 128.
TEST_P(SerpentTest, TheDrop) {
  serpent(1, 10, 0);
  collisions = {0x1000};
  turn = 300;
  step(c_.drop, drop_frame());
  EXPECT_EQ(peek8(work + kAnim), 18u);
  EXPECT_EQ(peek8(work + kSubState), 3u);
  EXPECT_EQ(peek32(work + 896), 0x800B51B0u);
  for (int i = 0; i < 3; ++i) step(c_.drop, drop_frame());
  EXPECT_EQ(peek8(work + kSubState), 4u);
  EXPECT_EQ(peek16(work + 102), 100u) << "a third of the whole turn";

  forget_calls();
  serpent(1, 10, 0);
  collisions = {};
  for (int i = 0; i < 12; ++i) step(c_.drop, drop_frame());
  EXPECT_EQ(verticals(), (std::vector<int32_t>{128, 256, 384, 512, 640, 768, 896, 1024, 1152,
                                               1280, 1280, 1280}));
}

// The drop's last step turns toward the player by at most the third of
// the whole turn taken at landing, and ends once its timer runs out.
TEST_P(SerpentTest, TheDropsLastStepTurnsThenEnds) {
  for (int32_t timer : {2, 1, 0}) {
    SCOPED_TRACE(timer);
    forget_calls();
    serpent(1, 10, 4);
    poke16(work + kTimer, uint32_t(timer));
    poke16(work + 102, uint32_t(-100));
    poke16(work + kWorkFlags, 0);
    poke16(work + kHeading, 0x200);
    turn = -60;
    // The turn limited by the size of the third taken at landing (100); a
    // frame less; ended once the timer has run out.
    expect_calls({{"func_80031BEC", {work + 20, 0x800B51C4, 0x200, 100}}});
    // The player taken as its target (+896), as in every frame of the drop.
    fields f = {{kTimer, 2, uint32_t(timer - 1) & 0xFFFF}, {kHeading, 2, 0x200u - 60},
                {896, 4, 0x800B51B0}};
    if (timer == 0) f.push_back({kWorkFlags, 2, 1});
    expect_effect(work, f);
    call(c_.drop, work);
  }
}

// A thrashing serpent that is dying counts its delay +862 down and dies
// once it falls below 0, with burst number 1: the effect where it stood,
// the serpent and both eyes released, the base told, sound 161.
TEST_P(SerpentTest, AThrashingSerpentDiesWhenItsDelayRunsOut) {
  constexpr uint32_t kFx = 0x800A3B40 + 72 * 9;
  for (int32_t delay : {1, 0}) {
    SCOPED_TRACE(delay);
    forget_calls();
    serpent(4, 3, 0);
    poke16(work + kWorkFlags, 0x0800);
    poke16(work + 862, uint32_t(delay));
    put_svector(work + 20, 120, -40, 360);
    poke8(base + kLink, 0);
    effects = {kFx};
    // The head spun by 128 and the random byte (0), the behaviour's
    // routine, the delay down; below 0 the death with burst 1.
    frame f;
    f.called.push_back({kRoutineA, {work}});
    f.set(kYaw, 2, (peek16(work + kYaw) - (peek16(work + kRandom) & 0xFF) - 128) & 0xFFF);
    f.set(862, 2, uint32_t(delay - 1) & 0xFFFF);
    if (delay == 0) die(&f, 1);
    step(c_.thrash, f);
    EXPECT_EQ(peek_s16(work + 862), delay - 1);
    const bool dies = delay == 0;
    EXPECT_EQ(released(kPool960, 6), dies);
    EXPECT_EQ(released(kPool72, 3), dies);
    EXPECT_EQ(released(kPool72, 4), dies);
    EXPECT_EQ(peek8(base + kLink) & 2, dies ? 2u : 0u);
    if (dies) {
      EXPECT_EQ(peek8(kFx), 5u);
      EXPECT_EQ(peek8(kFx + 2), 128u);
      EXPECT_EQ(peek8(kFx + 3), 65u);
      expect_svector(kFx + 56, 120, -40, 360);
      const auto bursts = args_of("func_80047228", 3);
      ASSERT_EQ(bursts.size(), 1u);
      EXPECT_EQ(bursts[0][1], work + 384);
      EXPECT_EQ(bursts[0][2], 1u) << "the thrashing mode's burst";
      EXPECT_EQ(sound_ids(), std::vector<uint32_t>{161});
    } else {
      EXPECT_TRUE(sound_ids().empty());
    }
  }
}

// The simple behaviours: the rest ends in its 31st frame, the face in its
// 5th (telling the base and putting out the eyes), the turn about after 16
// frames of 128.
TEST_P(SerpentTest, TheSimpleSubStatesEndOnTime) {
  const struct {
    uint32_t routine;
    int frames;
  } cases[] = {{c_.rest, 31}, {c_.face, 5}, {c_.turn_about, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    serpent(1, 0, 0);
    poke16(work + kWorkFlags, 0);
    poke16(work + kHeading, 0);
    poke8(glow_a + 9, 7);
    turn = 0;
    int frames = 0;
    while ((peek16(work + kWorkFlags) & 1) == 0 && frames < 50) {
      step(c.routine, simple_frame(c.routine));
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    if (c.routine == c_.face) {
      EXPECT_EQ(peek8(base + kLink) & 1, 1u);
      EXPECT_EQ(peek8(glow_a + 9), 0u);
    }
    if (c.routine == c_.turn_about) {
      EXPECT_EQ(peek16(work + kHeading), 2048u);
    }
  }
}

class SerpentBaseTest : public SerpentTest {
 protected:
  SerpentBaseTest() {
    put_words(c_.base_modes, {c_.base_init, c_.base_sub_main, kRoutineB});
    put_words(c_.base_subs, {c_.base_idle, kRoutineC, c_.base_fire});
    poke8(base, 1);
    poke8(base + 3, 0x50);
    poke8(base + 12, 0xFF);  // record -1
    // The serpent's placement record at index -1.
    put_words(c_.places - 20, {0x04030201, 0x80000605, 0xAABBCCDD, 0x00C80064, 0x0000012C});
    also_writes_works_listed(base + 884, 5);  // the base runs its serpent and glows
    also_writes(c_.base_scratch, 24);  // where it saves its positions placing the glows
  }
  uint32_t glows(uint32_t n) { return 0x800A3B40 + 72 * (10 + n); }
  // One frame of a set-up base in mode 1, idle, armed and drawn, its
  // serpent run unless gone: the frame start, the random word, the mode
  // routine (by address, so its idle's calls are its own), the block for
  // the scratchpad, the part matrices, the shadow, the attack volume at part
  // 1's place, the serpent's frame, the two orbiting glows placed; the idle
  // turns the glows' angle on by 64 on the floor; the reset request taken
  // back (`link_after`), the hit word cleared.
  void expect_base_frame(bool serpent_runs, uint32_t link_after) {
    const std::vector<uint8_t> before = bytes(base, 960);
    const int16_t orbit_a = int16_t(peek16(c_.base_orbits)),
                  orbit_b = int16_t(peek16(c_.base_orbits + 2));
    calls out = {{"rand"},
                 {c_.base_sub_main, {base}},
                 {"func_80017684", {base + 860, 0x1F800120u, 6u}},
                 {"func_8003346C", {base}},
                 {"func_8002C8CC", {base, 48u, 512u, 0u}},
                 {"func_800341BC", {base + 820, 80u, 0u, 0x8000u, 0x27u, base + 828,
                                    0x04880000u | peek16(base + 816), 0x800000u, 0u}}};
    if (serpent_runs) out.push_back({c_.serpent_main, {serpent_work}});
    out.push_back({"func_8002FEA4", {base, uint32_t(orbit_a), uint32_t(-2208), 0u}});
    out.push_back({"func_8002FEA4", {base, uint32_t(orbit_b), uint32_t(-2208), 0u}});
    expect_calls(out);
    fields f = start_copies(before);
    for (uint32_t k = 0; k < 8; ++k) f.push_back({820 + k, 1, before[392 + k]});
    f.insert(f.end(), {{173, 1, before[172]}, {350, 2, 0x4210}, {810, 2, 0x55}, {828, 4, 0},
                       {kLink, 1, link_after}, {816, 2, 0},
                       {878, 2, (peek16(base + 878) + 64) & 0xFFF}, {22, 2, 50},
                       {32, 4, 50u << 16}});
    expect_effect(base, f);
  }
  // A blow's sounds at the base.
  void calls_expected_for_blow(const std::vector<uint32_t>& sounds) {
    std::vector<port_test::expected_call> out;
    for (uint32_t id : sounds) out.push_back({"Sound_call2", {id, base + 20}});
    expect_calls(out);
  }
};

// Idle, the glows turn by 64 a frame, wrapping at the full turn.
TEST_P(SerpentBaseTest, TheIdleTurnsTheGlowsOnAndWraps) {
  const struct {
    uint32_t angle, after;
  } cases[] = {{100, 164}, {4050, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    poke16(base + 878, c.angle);
    poke16(base + 816, 9);
    // No attack power; the glows' angle on by 64; on the floor (50).
    expect_calls({{"func_80048E6C", {base}}});
    expect_effect(base, {{816, 2, 0}, {878, 2, c.after}, {22, 2, 50}, {32, 4, 50u << 16}});
    call(c_.base_idle, base);
  }
}

// A base placed alone takes nothing and runs only itself; with too few
// glow works, or no serpent work, it releases all it took.
TEST_P(SerpentBaseTest, SetUpTakesFourGlowsAndTheSerpentOrNothing) {
  // Too few glow works, or no serpent work: all it took is released.
  for (uint32_t free_glows : {2u, 4u}) {
    SCOPED_TRACE(free_glows);
    forget_calls();
    poke32(kPool960.pending, 0);
    poke32(kPool72.pending, 0);
    base = take(kPool960, 7, 0x27);
    poke8(base, 1);
    poke8(base + 2, kSerpentClass);
    poke8(base + 3, 0x50);
    poke8(base + 12, 0xFF);
    for (uint32_t i = 0; i < free_glows; ++i) {
      take(kPool72, 10 + i, 0x40 + i);
      effects.push_back(glows(i));
    }
    serpent_work = 0;
    std::vector<port_test::expected_call> expected;
    std::vector<field_value> f = {{0, 1, 0}};
    for (uint32_t i = 0; i < free_glows; ++i) {
      expected.push_back({"func_80031618", {}});
      f.push_back({888 + 4 * i, 4, glows(i)});
      // Each glow taken: class 15, subtype 1, +12 the base's +3 >> 4;
      // released again.
      expect_effect(glows(i), {{0, 1, 0}, {2, 1, 15}, {3, 1, 1}, {12, 1, 5}});
    }
    if (free_glows < 4) {
      expected.push_back({"func_80031618", {}});
    } else {
      f.push_back({13, 1, 0x42});  // the eyes' slot ids
      f.push_back({14, 1, 0x43});
      expected.push_back({"func_80031418", {}});
    }
    expected.push_back({"func_80031824", {base}});
    for (uint32_t i = 0; i < free_glows; ++i) expected.push_back({"func_80031988", {glows(i)}});
    expect_calls(expected);
    expect_effect(base, f);
    call(c_.base_init, base);
    EXPECT_TRUE(released(kPool960, 7));
    for (uint32_t i = 0; i < free_glows; ++i) EXPECT_TRUE(released(kPool72, 10 + i)) << i;
  }

  // A base placed alone takes nothing and runs only itself.
  poke32(kPool960.pending, 0);
  base = take(kPool960, 7, 0x27);
  poke8(base, 1);
  poke8(base + 2, kSerpentClass);
  poke8(base + 3, 0x50);
  poke8(base + 12, 0xFF);
  poke8(base + kLink, 0x40);
  // Alone: only the common part (the model, the floor), behaviour 2.
  expect_calls({{"func_8002F9C4", {base, 0}}, {"func_80048E6C", {base}}});
  expect_effect(base, {{0, 1, 3},        {8, 1, 1},           {9, 1, 2},
                       {22, 2, 50},      {32, 4, 50u << 16},  {kHp, 2, 64},
                       {120, 4, c_.base_collision},           {176, 2, 64},
                       {178, 2, 64},     {344, 4, 0x02000200}, {348, 4, 0x42100200},
                       {kWorkFlags, 2, 6}});
  call(c_.base_init, base);
  forget_calls();
  calls_not_stated("the base's frame is stated by AFrameArmsTheVolumeAndPutsEachGlowOnItsOrbit");
  effects_not_stated("the base's frame is stated by AFrameArmsTheVolumeAndPutsEachGlowOnItsOrbit");
  call(c_.base_main, base);
  for (const auto& a : address_calls) EXPECT_NE(a.address, c_.serpent_main);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "no glows to place";
}

// A whole set-up: the glows, the eyes' slot ids, the serpent from its
// placement record; each frame the serpent's frame routine runs by address
// unless it is gone; the glows reset on request unless broken.
TEST_P(SerpentBaseTest, TheBaseRunsItsSerpentEachFrameUntilItIsGone) {
  for (int i = 0; i < 4; ++i) {
    take(kPool72, 10 + i, 0x40 + i);
    effects.push_back(glows(i));
  }
  serpent_work = take(kPool960, 8, 0x28);
  // The four glows, the serpent's work, the model and the floor; the
  // set-up's fields with the works it took and the eyes' slot ids, in
  // behaviour 0 (a base with a serpent).
  expect_calls({{"func_80031618"}, {"func_80031618"}, {"func_80031618"}, {"func_80031618"},
                {"func_80031418"}, {"func_8002F9C4", {base, 0u}}, {"func_80048E6C", {base}}});
  expect_effect(base, {{0, 1, 3},          {8, 1, 1},          {9, 1, 0},
                       {10, 1, 0},         {11, 1, 0},         {13, 1, 0x42},
                       {14, 1, 0x43},      {22, 2, 50},        {32, 4, 50 << 16},
                       {68, 4, 0},         {72, 4, 0},         {84, 2, 0},
                       {88, 2, 0},         {100, 4, 0},        {110, 2, 64},
                       {120, 4, c_.base_collision},            {176, 2, 64},
                       {178, 2, 64},       {344, 4, 0x02000200},
                       {348, 4, 0x200},    {350, 2, 0x4210},   {808, 2, 6},
                       {812, 4, 0},        {816, 4, 0},        {828, 4, 0},
                       {832, 4, 0},        {848, 4, 0},        {860, 4, 0},
                       {864, 4, 0},        {868, 4, 0},        {872, 4, 0},
                       {876, 4, 0},        {880, 4, 0},        {884, 4, serpent_work},
                       {888, 4, glows(0)}, {892, 4, glows(1)}, {896, 4, glows(2)},
                       {900, 4, glows(3)}});
  // Each glow: flags 9, class 15 of subtype 1, +12 the base's +3 >> 4.
  for (int i = 0; i < 4; ++i)
    expect_effect(glows(i), {{0, 1, 9}, {2, 1, 15}, {3, 1, 1}, {12, 1, 5}});
  {
    // The serpent from its placement record: its bytes +0, +2..+5, the
    // record's word with the base's slot id in byte +13, the place (and the
    // frame's copies) in whole and 16.16 units, the facing 0x80 x 16 (and
    // its copy), the other angles 0.
    std::vector<field_value> f = {{0, 1, 1},       {2, 1, 3},       {3, 1, 4},        {4, 1, 5},
                                  {5, 1, 6},       {12, 4, 0xAABB27DD}};
    for (uint32_t at : {20u, 44u})
      f.insert(f.end(), {{at, 2, 100}, {at + 2, 2, 200}, {at + 4, 2, 300}, {at + 6, 2, 0}});
    for (uint32_t at : {28u, 52u})
      f.insert(f.end(), {{at, 4, 100u << 16}, {at + 4, 4, 200u << 16}, {at + 8, 4, 300u << 16}});
    for (uint32_t at : {84u, 92u}) f.insert(f.end(), {{at, 2, 0}, {at + 2, 2, 2048}, {at + 4, 2, 0}});
    expect_effect(serpent_work, f);
  }
  call(c_.base_init, base);
  EXPECT_EQ(peek32(base + 888), glows(0));
  EXPECT_EQ(peek32(base + 900), glows(3));
  EXPECT_EQ(peek8(base + 13), 0x42u);
  EXPECT_EQ(peek8(base + 14), 0x43u);
  EXPECT_EQ(peek8(glows(1)), 9u);
  EXPECT_EQ(peek8(glows(1) + 2), 15u);
  EXPECT_EQ(peek8(glows(1) + 3), 1u);
  EXPECT_EQ(peek8(glows(1) + 12), 5u);
  const uint32_t s = serpent_work;
  EXPECT_EQ(peek8(s), 1u);
  EXPECT_EQ(peek8(s + 2), 3u);
  EXPECT_EQ(peek8(s + 5), 6u);
  EXPECT_EQ(peek32(s + 12), 0xAABB27DDu) << "the record's word, byte +13 the base's slot id";
  EXPECT_EQ(peek16(s + 20), 100u);
  EXPECT_EQ(peek16(s + 22), 200u);
  EXPECT_EQ(peek16(s + 24), 300u);
  EXPECT_EQ(peek32(s + 36), 300u << 16);
  EXPECT_EQ(peek32(s + 60), 300u << 16);
  EXPECT_EQ(peek16(s + 86), 0x80u * 16);
  EXPECT_EQ(peek8(s + 13), 0x27u);
  EXPECT_EQ(peek16(base + 22), 50u);
  EXPECT_EQ(peek16(base + kWorkFlags), 6u);

  // From here the frames: the base's own fields (expect_base_frame), its
  // orbiting glows and scratch stated; what the serpent's own frame routine
  // (reached by address) writes in the serpent, its eyes and its scratch is
  // SerpentBodyTest.TheGlowsFollowTheHeadAndTheSerpentStaysPut's to state.
  forget_also_writes();
  const port_test::unstated serpents_frame{
      "the serpent's own frame: SerpentBodyTest.TheGlowsFollowTheHeadAndTheSerpentStaysPut states it"};
  also_writes_works_listed(base + 884, 1, serpents_frame);
  also_writes_works_listed(base + 888, 2);
  also_writes_works_listed(base + 896, 2, serpents_frame);
  also_writes(c_.base_scratch, 24);
  also_writes(c_.serpent_scratch, 24, serpents_frame);
  also_writes(0x1F80013A, 2, serpents_frame);
  // The orbiting glows where the base stands (the moves' stand-in leaves
  // it), on the floor at 50 after the idle, their state byte `state`; the
  // base's place saved in its scratch.
  const auto expect_glows_placed = [&](uint32_t state0, uint32_t state1) {
    const uint32_t x = peek16(base + 20), z = peek16(base + 24);
    const uint32_t state[2] = {state0, state1};
    for (int i = 0; i < 2; ++i)
      expect_effect(glows(i), {{9, 1, state[i]}, {28, 2, x}, {30, 2, 50}, {32, 2, z}});
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 24; ++i) f.push_back({i, 1, peek8(base + 20 + i)});
    f[2] = {2, 1, 50};
    f[3] = {3, 1, 0};
    for (uint32_t i = 0; i < 4; ++i) f[8 + 4 + i] = {12 + i, 1, ((50u << 16) >> (8 * i)) & 0xFF};
    expect_effect(c_.base_scratch, 24, f);
  };
  // The serpent's frame routine runs its mode routine from its mode table.
  poke32(c_.serpent_modes + 4 * peek8(s + 8), kRoutineB);
  poke8(glows(0) + 9, 3);
  poke8(base + kLink, 1);
  forget_calls();
  expect_base_frame(true, 0);
  expect_glows_placed(0, 0);  // the serpent's reset request clears their state
  call(c_.base_main, base);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineB});
  EXPECT_EQ(address_calls[0].args[0], s);
  EXPECT_EQ(peek8(glows(0) + 9), 0u);
  EXPECT_EQ(peek8(base + kLink), 0u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 4u)
      << "the two orbiting glows and the serpent's two head glows placed";

  poke8(glows(0) + 9, 3);
  poke8(base + kLink, 1 | 4);
  forget_calls();
  expect_base_frame(true, 4);
  expect_glows_placed(3, peek8(glows(1) + 9));
  call(c_.base_main, base);
  EXPECT_EQ(peek8(glows(0) + 9), 3u) << "no reset once broken";

  poke8(base + kLink, 2);
  forget_calls();
  expect_base_frame(false, 2);
  expect_glows_placed(peek8(glows(0) + 9), peek8(glows(1) + 9));
  call(c_.base_main, base);
  for (const auto& a : address_calls) EXPECT_NE(a.address, kRoutineB);
}

// The fire behaviour fires a pair of opposite shots every 31 frames; a
// facing that is no multiple of 64 never lines up.
TEST_P(SerpentBaseTest, TheBaseFiresEvery31Frames) {
  poke8(base + 8, 1);
  poke8(base + kBehaviour, 2);
  poke16(base + kHeading, 0);
  poke16(base + 878, 0);
  put_words(base + 20, {0x00C80064, 0x5A5A012C, 0x00640000, 0x00C80000, 0x012C0000, 0x12345678});
  shot = kPool268.work(3);  // its neighbours guarded
  fill_pattern(shot, 268);
  std::vector<int> fired;
  std::vector<uint32_t> headings;
  uint32_t angle = 0, step = 0;
  int32_t timer = 0;
  for (int frame = 1; frame <= 70; ++frame) {
    SCOPED_TRACE(frame);
    forget_calls();
    // Each frame: no attack power, the floor (50) at the end. Turning: the
    // angle on by 64 until it lines up (a multiple of 1024 with the facing
    // 0), then 14 frames held; below 0 the two shots, opposite, and
    // turning again.
    std::vector<port_test::expected_call> expected;
    std::vector<field_value> f = {{816, 2, 0}, {22, 2, 50}, {32, 4, 50u << 16}};
    if (step == 0) {
      angle = (angle + 64) & 0xFFF;
      f.push_back({878, 2, angle});
      if ((angle & 0x3FF) == 0) {
        step = 1;
        timer = 14;
        f.push_back({kSubState, 1, 1});
        f.push_back({812, 2, 14});
      }
    } else {
      --timer;
      f.push_back({812, 2, uint32_t(timer) & 0xFFFF});
      if (timer < 0) {
        step = 0;
        f.push_back({kSubState, 1, 0});
        for (uint32_t heading : {angle, (0x800 + angle) & 0xFFF}) {
          expected.push_back({"func_80031518", {}});
          expected.push_back({"func_8002FFC4", {shot + 20, shot + 28, heading, 1536,
                                                uint32_t(-1984), 0}});
        }
        // The shot (the same work twice): alive, class 9 subtype 1, the
        // base's places, the second heading.
        expect_effect(shot, {{0, 1, 1}, {2, 2, 265}, {20, 4, 0x00320064}, {24, 4, 0x5A5A012C},
                             {28, 4, 0x00640000}, {32, 4, 0x00320000}, {36, 4, 0x012C0000},
                             {40, 4, 0x12345678}, {100, 2, (0x800 + angle) & 0xFFF}});
      }
    }
    expected.push_back({"func_80048E6C", {base}});
    expect_calls(expected);
    expect_effect(base, f);
    call(c_.base_fire, base);
    const auto shots = calls_of("func_8002FFC4");
    if (shots.empty()) continue;
    fired.push_back(frame);
    for (const auto& c : shots) {
      headings.push_back(c.args[2]);
      EXPECT_EQ(c.args[3], 1536u);
      EXPECT_EQ(c.args[4], uint32_t(-1984));
    }
  }
  EXPECT_EQ(fired, (std::vector<int>{31, 62}));
  EXPECT_EQ(headings, (std::vector<uint32_t>{1024, 3072, 2048, 0}));
  EXPECT_EQ(peek16(shot + 2), 265u);
  EXPECT_EQ(peek16(shot + 100), 0u);
  EXPECT_EQ(words(shot + 20, 6), words(base + 20, 6)) << "the base's +20, +28 and +36";

  poke16(base + kHeading, 32);
  poke8(base + kSubState, 0);
  poke16(base + 878, 0);
  forget_calls();
  for (uint32_t frame = 1; frame <= 200; ++frame) {
    SCOPED_TRACE(frame);
    expect_calls({{"func_80048E6C", {base}}});
    expect_effect(base, {{878, 2, (64 * frame) & 0xFFF}});
    call(c_.base_fire, base);
  }
  EXPECT_TRUE(calls_of("func_8002FFC4").empty());
}

// The base's damage: a hit without damage does nothing, one without a
// weapon kind only sounds 163; otherwise the hit points (old ones kept at
// +178) lose the damage, sound 160 or, at none left, 162 and the breaking
// behaviour 1 with the hit-pending bit cleared; the base flashes.
TEST_P(SerpentBaseTest, TheBaseTakesWeaponBlowsUntilItBreaks) {
  const struct {
    const char* what;
    uint32_t hit, hp;
    uint32_t hp_after, old_hp, sub, flags, colour;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"no damage", 0x38000000, 40, 40, 0x5A5A, 3, 0x0006, 0x1234, {}},
      {"no weapon kind", 0x00000005, 40, 40, 0x5A5A, 3, 0x0006, 0x1234, {163}},
      {"a blow", 0x08000005, 40, 35, 40, 3, 0x0006, 0x7FFF, {160}},
      {"a blow of another kind", 0x20000011, 40, 23, 40, 3, 0x0006, 0x7FFF, {160}},
      {"the last blow", 0x10000030, 40, 0xFFF8, 40, 1, 0x0004, 0x7FFF, {162}},
      {"exactly the rest", 0x08000028, 40, 0, 40, 1, 0x0004, 0x7FFF, {162}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke8(base + kBehaviour, 3);
    poke8(base + kSubState, 0x44);
    poke8(base + kSubState + 1, 0x55);
    poke16(base + kWorkFlags, 0x0006);
    poke16(base + kHp, c.hp);
    poke16(base + 178, 0x5A5A);
    poke16(base + 350, 0x1234);
    poke32(base + kHitWord, c.hit);
    poke16(base + 20, 0x0123);
    calls_expected_for_blow(c.sounds);
    expect_effect(base, {{kHp, 2, c.hp_after},
                         {178, 2, c.old_hp},
                         {kBehaviour, 1, c.sub},
                         {kSubState, 2, c.sub == 1 ? 0u : 0x5544u},
                         {kWorkFlags, 2, c.flags},
                         {350, 2, c.colour}});
    const uint32_t answer = call(c_.base_damage, base);
    if (c_.damage_entries_answer_1) {
      EXPECT_EQ(answer, 1u);
    }
    EXPECT_EQ(peek16(base + kHp), c.hp_after);
    EXPECT_EQ(peek16(base + 178), c.old_hp);
    EXPECT_EQ(peek8(base + kBehaviour), c.sub);
    EXPECT_EQ(peek16(base + kSubState), c.sub == 1 ? 0u : 0x5544u);
    EXPECT_EQ(peek16(base + kWorkFlags), c.flags);
    EXPECT_EQ(peek16(base + 350), c.colour);
    EXPECT_EQ(sound_ids(), c.sounds);
    for (const auto& snd : sounds()) EXPECT_EQ(snd[1], base + 20);
  }
}

// The glows and the set-up over patterns: what the routines write is all
// they write.
class SerpentBaseFrameTest : public SerpentBaseTest {
 protected:
  // An armed, drawn base of slot id 0x27 with its four glows (taken and
  // pattern-filled) and mode 2 (a table routine that does nothing), its
  // serpent gone; the orbit distances 600 and -400.
  void seed_base() {
    put_halves(c_.base_orbits, {600, -400});
    base = take(kPool960, 7, 0x27);
    fill_pattern(base, 960);
    for (uint32_t i = 0; i < 4; ++i) {
      take(kPool72, 10 + i, 0x40 + i);
      fill_pattern(glows(i), 72);
    }
    put_fields(base, {{0, 1, 3}, {1, 1, 0x27}, {8, 1, 2}, {kLink, 1, 2}, {86, 2, 4000},
                      {808, 2, 4}, {816, 2, 0x12}, {878, 2, 200}, {888, 4, glows(0)},
                      {892, 4, glows(1)}, {896, 4, glows(2)}, {900, 4, glows(3)}});
    // Moving the base: its halfword position by the distance, the vertical
    // and 7 across, its 16.16 position to something else altogether.
    moves.clear();
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      moves.push_back({c.args[0], c.args[1], c.args[2], c.args[3], peek16(base + kHeading)});
      poke16(base + 20, peek16(base + 20) + c.args[1]);
      poke16(base + 22, peek16(base + 22) + c.args[2]);
      poke16(base + 24, peek16(base + 24) + 7);
      fill(base + 28, 16, 0x11);
      return 0u;
    });
  }
  static uint32_t word_of(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  }
  static uint32_t half_of(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
  }
  // The base's scratch while it places its glows: its +20, +28 and +36
  // blocks (8 bytes each) as it stands when the frame comes to them.
  void expect_scratch_saved() {
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 24; ++i) f.push_back({i, 1, peek8(base + 20 + i)});
    expect_effect(c_.base_scratch, 24, f);
  }
  // The two orbiting glows placed where the moves' stand-in leaves the base
  // (600 and -400 along x, 2208 up, 7 across), their state byte `state`.
  void expect_orbits(uint32_t state) {
    const uint32_t x = peek16(base + 20), y = peek16(base + 22), z = peek16(base + 24);
    const int32_t dist[2] = {600, -400};
    for (uint32_t i = 0; i < 2; ++i)
      expect_effect(glows(i), {{9, 1, state}, {28, 2, (x + dist[i]) & 0xFFFF},
                               {30, 2, (y - 2208) & 0xFFFF}, {32, 2, (z + 7) & 0xFFFF}});
    expect_scratch_saved();
  }
  std::vector<std::vector<uint32_t>> moves;  // work, distance, vertical, side, facing then
};

// A frame: the enemy frame start, the mode routine, the 24-byte block for
// the scratchpad, the part matrices, the shadow, the attack volume at part
// 1's place with the power + 0x4880000; each orbiting glow goes where the
// base stands when moved its distance along its facing turned by the glow
// angle and 2208 up, and the base then stands where it stood.
TEST_P(SerpentBaseFrameTest, AFrameArmsTheVolumeAndPutsEachGlowOnItsOrbit) {
  on_both_patterns([&] {
    seed_base();
    const std::vector<uint8_t> before = bytes(base, 960);
    expect_calls({{kRoutineB, {base}},
                  {"func_80017684", {base + 860, 0x1F800120, 6}},
                  {"func_8003346C", {base}},
                  {"func_8002C8CC", {base, 48, 512, 0}},
                  {"func_800341BC", {base + 820, 80, 0, 0x8000, 0x27, base + 828, 0x04880012,
                                     0x800000, 0}},
                  {"func_8002FEA4", {base, 600, uint32_t(-2208), 0}},
                  {"func_8002FEA4", {base, uint32_t(-400), uint32_t(-2208), 0}}},
                 {"rand"});
    expect_scratch_saved();  // the glows' placing keeps its place there
    call(c_.base_main, base);
    const uint32_t facing = (4000 + 200) & 0xFFF;
    EXPECT_EQ(moves, (std::vector<std::vector<uint32_t>>{
                         {base, 600, uint32_t(-2208), 0, facing},
                         {base, uint32_t(-400), uint32_t(-2208), 0, facing}}));
    const uint32_t x = half_of(before, 20), y = half_of(before, 22), z = half_of(before, 24);
    EXPECT_TRUE(pattern_except(glows(0), 72, {{28, 2, (x + 600) & 0xFFFF},
                                              {30, 2, (y - 2208) & 0xFFFF},
                                              {32, 2, (z + 7) & 0xFFFF}}));
    EXPECT_TRUE(pattern_except(glows(1), 72, {{28, 2, (x - 400) & 0xFFFF},
                                              {30, 2, (y - 2208) & 0xFFFF},
                                              {32, 2, (z + 7) & 0xFFFF}}));
    EXPECT_TRUE(pattern_except(glows(2), 72, {}));
    EXPECT_TRUE(pattern_except(glows(3), 72, {}));
    // The frame start (+20, +28, +36 and +84 blocks to +44, +52, +60 and
    // +92; +172 to +173), colour 0x4210, the random word, the volume's place
    // from part 1 and the hit word cleared: the rest of the base as it was.
    std::vector<field_value> fields;
    for (const auto& [from, to] : std::vector<std::pair<uint32_t, uint32_t>>{
             {20, 44}, {28, 52}, {36, 60}, {84, 92}, {392, 820}})
      for (uint32_t k : {0u, 4u}) fields.push_back({to + k, 4, word_of(before, from + k)});
    fields.push_back({173, 1, before[172]});
    fields.push_back({350, 2, 0x4210});
    fields.push_back({810, 2, 0x55});
    fields.push_back({828, 4, 0});
    EXPECT_TRUE(writes_only(base, before, fields));
  });
}

// What a frame does follows the base's bits: the shadow only drawn, the
// rest only alive; the volume only armed, and a volume whose hit ends the
// base ends the frame; a base alone places nothing; the serpent's reset
// request clears the orbiting glows' state byte unless the base is broken,
// and is taken back. The hit word is cleared every frame.
TEST_P(SerpentBaseFrameTest, WhatAFrameDoesFollowsTheBasesBits) {
  const struct {
    const char* what;
    uint32_t flags, armed, link;
    bool volume_ends_it;
    std::vector<std::string> calls;
    uint32_t link_after, glow_state;
  } cases[] = {
      {"armed", 3, 4, 2, false,
       {"func_8002C8CC", "func_800341BC", "func_8002FEA4", "func_8002FEA4"}, 2, 0x33},
      {"not armed", 3, 0, 2, false, {"func_8002C8CC", "func_8002FEA4", "func_8002FEA4"}, 2, 0x33},
      {"not drawn", 1, 4, 2, false, {"func_800341BC", "func_8002FEA4", "func_8002FEA4"}, 2, 0x33},
      {"ended by its volume", 3, 4, 2, true, {"func_8002C8CC", "func_800341BC"}, 2, 0x33},
      {"not alive", 2, 4, 2, false, {"func_8002C8CC"}, 2, 0x33},
      {"alone", 3, 0, 0x42, false, {"func_8002C8CC"}, 0x42, 0x33},
      {"reset asked", 3, 0, 3, false, {"func_8002C8CC", "func_8002FEA4", "func_8002FEA4"}, 2, 0},
      {"reset asked once broken", 3, 0, 7, false,
       {"func_8002C8CC", "func_8002FEA4", "func_8002FEA4"}, 6, 0x33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seed_base();
    forget_calls();
    put_fields(base,
               {{0, 1, c.flags}, {808, 2, c.armed}, {kLink, 1, c.link}, {828, 4, 0x0800000F}});
    for (uint32_t i = 0; i < 4; ++i) poke8(glows(i) + 9, 0x33);
    answer_import("func_800341BC", [&](const port_test::import_call&) {
      if (c.volume_ends_it) poke8(base, peek8(base) & ~1u);
      return 1u;
    });
    // The calls named in the case's order, with their words (as the frame
    // above has them); the frame start, the random word, the volume's place
    // when it is registered, the link and the hit word cleared; the base
    // otherwise as it was (the moves' stand-in's changes put back).
    const std::vector<uint8_t> before = bytes(base, 960);
    std::vector<port_test::expected_call> calls = {
        {"rand"},
        {kRoutineB, {base}},
        {"func_80017684", {base + 860, 0x1F800120u, 6u}},
        {"func_8003346C", {base}}};
    bool volume = false;
    for (const std::string& name : c.calls) {
      if (name == "func_8002C8CC") calls.push_back({"func_8002C8CC", {base, 48u, 512u, 0u}});
      if (name == "func_800341BC") {
        volume = true;
        calls.push_back({"func_800341BC", {base + 820, 80u, 0u, 0x8000u, 0x27u, base + 828,
                                           0x04880012u, 0x800000u, 0u}});
      }
    }
    if (std::count(c.calls.begin(), c.calls.end(), "func_8002FEA4") == 2) {
      calls.push_back({"func_8002FEA4", {base, 600u, uint32_t(-2208), 0u}});
      calls.push_back({"func_8002FEA4", {base, uint32_t(-400), uint32_t(-2208), 0u}});
    }
    expect_calls(calls);
    std::vector<field_value> fields = start_copies(before);
    if (volume)
      for (uint32_t k = 0; k < 8; ++k) fields.push_back({820 + k, 1, before[392 + k]});
    fields.insert(fields.end(), {{173, 1, before[172]}, {350, 2, 0x4210}, {810, 2, 0x55},
                                 {828, 4, 0}, {kLink, 1, c.link_after}});
    if (c.volume_ends_it) fields.push_back({0, 1, c.flags & ~1u});
    expect_effect(base, fields);
    if (std::count(c.calls.begin(), c.calls.end(), "func_8002FEA4") == 2) expect_orbits(c.glow_state);
    call(c_.base_main, base);
    EXPECT_EQ(import_order({"func_8002C8CC", "func_800341BC", "func_8002FEA4"}), c.calls);
    EXPECT_EQ(peek8(base + kLink), c.link_after);
    EXPECT_EQ(peek8(glows(0) + 9), c.glow_state);
    EXPECT_EQ(peek8(glows(1) + 9), c.glow_state);
    EXPECT_EQ(peek8(glows(2) + 9), 0x33u) << "an eye keeps its state";
    EXPECT_EQ(peek32(base + kHitWord), 0u);
  }
}

// Mode 1: a pending hit first, then the behaviour routine; the flash timer
// counts down while not 0; the draw entry unless bit 3 of +808.
TEST_P(SerpentBaseFrameTest, ModeOneTakesTheHitRunsTheSubStateCountsTheFlashAndDraws) {
  const struct {
    uint32_t flags, flash, flash_after;
    bool hit, drawn;
  } cases[] = {{0x0000, 5, 4, false, true}, {0x0000, 1, 0, false, true},
               {0x0000, 0, 0, false, true}, {0x0000, 0xFFFF, 0xFFFE, false, true},
               {0x0002, 2, 1, true, true},  {0x0008, 3, 2, false, false},
               {0x000A, 0, 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " / " << c.flash);
    seed_base();
    forget_calls();
    put_fields(base, {{8, 1, 1}, {kBehaviour, 1, 1}, {808, 2, c.flags}, {818, 2, c.flash},
                      {kHitWord, 4, 0x00000005}});
    std::vector<port_test::expected_call> calls;
    if (c.hit) calls.push_back({"Sound_call2", {163, base + 20}});
    calls.push_back({kRoutineC, {base}});
    if (c.drawn) calls.push_back({"func_80051B68", {base, 3, 0xFFFFFFFF, 0}});
    expect_calls(calls);
    expect_effect(base, {{818, 2, c.flash_after}});
    call(c_.base_sub_main, base);
    EXPECT_EQ(peek16(base + 818), c.flash_after);
  }
}

// The set-up of a base placed alone: it takes nothing, and writes what the
// set-up's common part names, nothing else.
TEST_P(SerpentBaseFrameTest, SetUpAloneWritesItsFieldsAndNothingElse) {
  on_both_patterns([&] {
    base = take(kPool960, 7, 0x27);
    fill_pattern(base, 960);
    put_fields(base, {{0, 1, 1}, {1, 1, 0x27}, {2, 1, kSerpentClass}, {3, 1, 0x50}, {8, 1, 0},
                      {kLink, 1, 0x40}});
    const std::vector<uint8_t> before = bytes(base, 960);
    // The model, the floor under it (50).
    expect_calls({{"func_8002F9C4", {base, 0}}, {"func_80048E6C", {base}}});
    call(c_.base_init, base);
    EXPECT_TRUE(writes_only(
        base, before,
        {{0, 1, 3},          {8, 1, 1},         {9, 1, 2},
         {10, 1, 0},         {11, 1, 0},        {22, 2, 50},
         {32, 4, 50 << 16},  {68, 4, 0},        {72, 4, 0},
         {84, 2, 0},         {88, 2, 0},        {100, 4, 0},
         {110, 2, 64},       {120, 4, c_.base_collision},
         {176, 2, 64},       {178, 2, 64},      {344, 4, 0x02000200},
         {348, 4, 0x200},    {350, 2, 0x4210},  {808, 2, 6},
         {812, 4, 0},        {816, 4, 0},       {828, 4, 0},
         {832, 4, 0},        {848, 4, 0},       {860, 4, 0},
         {864, 4, 0},        {868, 4, 0},       {872, 4, 0},
         {876, 4, 0},        {880, 4, 0}}));
    EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{base, 0}}));
  });
}

INSTANTIATE_TEST_SUITE_P(EachStage, SerpentTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<serpent_copy>& i) {
                           return std::string(i.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(EachStage, SerpentBaseTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<serpent_copy>& i) {
                           return std::string(i.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(EachStage, SerpentBaseFrameTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<serpent_copy>& i) {
                           return std::string(i.param.name);
                         });

// Both knock-back hops have no step past 5.
TEST_P(SerpentTest, TheKnockBacksIgnoreStepsPastTheirLast) {
  for (uint32_t entry : {c_.knock_back, c_.knock_forward}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    forget_calls();
    serpent(1, 6, 6);
    expect_calls({});
    expect_effect(work, {});
    call(entry, work);
  }
}

}  // namespace serpent_test
