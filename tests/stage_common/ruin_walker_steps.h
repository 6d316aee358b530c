// The ruin walker's step routines as stages 1D and 13 carry them, checked
// on a copy's own addresses: the charge's start, aim, run-out and wait, the
// strike's aim, wind, appearance and facing, the wind-up, the landing, the
// half-turn and the withdrawal. Each check runs the step on a 960-byte work
// filled with a pattern and compares the whole work with what the step
// writes, and the calls it makes into the main executable with their
// arguments.
//
//     class St13WalkerStepsTest : public walker_steps::WalkerStepsTest<st13_fixture::St13Test> {};
//     TEST_F(St13WalkerStepsTest, ...) { check_charge_start(kCopy); }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace walker_steps {

constexpr uint32_t kWork = 0x8009F108 + 3 * 960;
constexpr uint32_t kWorkBytes = 960;
constexpr uint8_t kPattern = 0xA5;
constexpr uint32_t kPlayerPoint = 0x800B51C4;
constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80181000;
constexpr uint32_t kClassRecord = 0x80181200;
constexpr uint32_t kClass = 0x2A;

// A copy of the family's steps: its name, the walking and running speeds it
// writes, and the console addresses of its step routines (0: the copy has
// none).
struct walker_copy {
  const char* name;
  int32_t walk, run;
  uint32_t charge_start, charge_aim, turn_back, charge_wait;
  uint32_t strike_aim, strike_wind, strike_appear, strike_face, windup;
  uint32_t jump_land, turn_to;
  uint32_t withdraw_start, withdraw_turn, withdraw_go, withdraw_return;
  // The jump's take-off speed and the distance the withdrawal runs to.
  int32_t jump_speed;
  uint32_t withdraw_reach;
  uint32_t quarter_turn, pause, look_start, look_wait, chase;
  uint32_t strike_extend, strike_retract, strike_end;
  uint32_t jump_start, jump_fly, die, withdraw_run;
  // The behaviour routines that run a sub-state table by +10, with their tables.
  uint32_t patrol, patrol_steps, charge, charge_steps, strike, strike_steps;
  uint32_t withdraw, withdraw_steps;
};

// One field the step is expected to write.
struct write {
  uint32_t offset, size, value;
};

template <class Base>
class WalkerStepsTest : public Base {
 protected:
  WalkerStepsTest() {
    this->record({"func_800322A8", "func_8002FEA4", "Sound_call2"});
    this->answer_import("func_80031BEC",
                        [this](const port_test::import_call&) { return turn_answer; });
    this->by_address = [](const port_test::address_call&) { return 0u; };
    this->poke32(kClassWord, kClassTable);
    this->poke32(kClassTable + 4 * kClass, kClassRecord);
    for (uint32_t i = 0; i < 16; ++i) this->poke8(kClassRecord + i, 0x30 + i);
  }

  // A fresh work full of the pattern, of the plain kind (variant 0) unless
  // told otherwise, of the test class and not blocked.
  void fresh(uint32_t variant = 0) {
    this->fill(kWork, kWorkBytes, kPattern);
    this->poke8(kWork + 2, kClass);
    this->poke8(kWork + 3, variant);
    this->poke8(kWork + 197, 0xA0);
    this->import_calls.clear();
  }

  std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> out(kWorkBytes);
    for (uint32_t i = 0; i < kWorkBytes; ++i) out[i] = uint8_t(this->peek8(kWork + i));
    return out;
  }

  // Runs `address` on the work and compares every byte of the work with the
  // state before the call plus `writes` (little-endian fields); the step
  // makes exactly `calls` (none unless stated).
  void run_and_expect(uint32_t address, const std::vector<write>& writes,
                      std::vector<port_test::expected_call> calls = {}) {
    std::vector<uint8_t> want = snapshot();
    std::vector<port_test::GameTest::field_value> fields;
    for (const write& w : writes) {
      for (uint32_t b = 0; b < w.size; ++b) want[w.offset + b] = uint8_t(w.value >> (8 * b));
      fields.push_back({w.offset, w.size, w.value});
    }
    this->expect_calls(std::move(calls));
    this->expect_effect(kWork, fields);
    this->call(address, kWork);
    const std::vector<uint8_t> got = snapshot();
    for (uint32_t i = 0; i < kWorkBytes; ++i)
      EXPECT_EQ(int(got[i]), int(want[i])) << "work byte +" << i;
  }

  // The calls the steps make, with their words: an animation started
  // (work, animation, 0), a turn toward the player's point (work + 20, the
  // point, heading, rate), a move along the heading (work, speed, vertical
  // speed, 0).
  static port_test::expected_call animation(uint32_t n) { return {"func_800322A8", {kWork, n, 0u}}; }
  static port_test::expected_call turn(uint32_t heading, uint32_t rate) {
    return {"func_80031BEC", {kWork + 20, kPlayerPoint, heading, rate}};
  }
  static port_test::expected_call move(int32_t speed, int32_t vertical = 0) {
    return {"func_8002FEA4", {kWork, speed, vertical, 0u}};
  }

  // The animations started, each (work, animation, 0).
  std::vector<uint32_t> animations() {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : this->calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      out.push_back(c.args[1]);
    }
    return out;
  }

  // The turns toward the player asked for: each (work + 20, the player's
  // point, heading, rate); the rates in order.
  std::vector<uint32_t> turn_rates(uint32_t heading) {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : this->calls_of("func_80031BEC")) {
      EXPECT_EQ(c.args[0], kWork + 20);
      EXPECT_EQ(c.args[1], kPlayerPoint);
      EXPECT_EQ(c.args[2] & 0xFFFF, heading);
      out.push_back(c.args[3] & 0xFFFF);
    }
    return out;
  }

  // The moves along the heading: each (work, speed, 0, 0); the speeds.
  std::vector<int32_t> moves() {
    std::vector<int32_t> out;
    for (const port_test::import_call& c : this->calls_of("func_8002FEA4")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      EXPECT_EQ(c.args[3], 0u);
      out.push_back(int16_t(c.args[1]));
    }
    return out;
  }

  // Charge step 0: animation 0, charge timer 90, aim timer 10, hold 1, step 1.
  void check_charge_start(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh();
    run_and_expect(c.charge_start,
                   {{172, 1, 0}, {478, 1, 90}, {901, 1, 10}, {903, 1, 1}, {10, 1, 1}},
                   {animation(0)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{0});
  }

  // Charge step 1: turns at rate 128 while its timer runs, then runs at the
  // copy's speed; the fading kind stays black for 7 more frames.
  void check_charge_aim(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    // Turning: the heading 0xFF0 turned by 0x30 wraps to 0x020.
    fresh();
    this->poke16(kWork + 86, 0xFF0);
    this->poke8(kWork + 901, 3);
    turn_answer = 0x30;
    run_and_expect(c.charge_aim, {{903, 1, 1}, {901, 1, 2}, {86, 2, 0x020}}, {turn(0xFF0, 128)});
    EXPECT_EQ(turn_rates(0xFF0), std::vector<uint32_t>{128});
    EXPECT_TRUE(animations().empty());

    fresh();
    this->poke8(kWork + 901, 0);
    run_and_expect(c.charge_aim, {{903, 1, 1}, {172, 1, 2}, {10, 1, 2},
                                  {68, 2, uint32_t(c.run)}, {898, 2, 16}},
                   {animation(2)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{2});
    EXPECT_TRUE(this->calls_of("func_80031BEC").empty());

    fresh(2);
    this->poke8(kWork + 901, 0);
    run_and_expect(c.charge_aim, {{172, 1, 2}, {10, 1, 2}, {68, 2, uint32_t(c.run)}, {898, 2, 16},
                                  {100, 1, 0}, {101, 1, 0}, {102, 1, 0}, {903, 1, 7}},
                   {animation(2)});
  }

  // Charge step 3, the run-out: a wall starts the patrol's half-turn at
  // once; the run moves at +68 and counts down; at 0 the moment (event 1)
  // returns to the patrol with the step left at 3.
  void check_turn_back(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    // Blocked with heading 0x900: target 0x100, lower, so animation 14 and
    // the first 128 of the half-turn at once.
    fresh();
    this->poke8(kWork + 197, 0xA3);
    this->poke16(kWork + 86, 0x900);
    this->poke8(kWork + 10, 3);
    run_and_expect(c.turn_back, {{68, 2, uint32_t(c.walk)}, {9, 1, 0}, {10, 1, 5},
                                 {896, 2, 0x100}, {172, 1, 14}, {86, 2, 0x880}},
                   {animation(14)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{14});
    EXPECT_TRUE(moves().empty());

    fresh();
    this->poke8(kWork + 10, 3);
    this->poke16(kWork + 68, 0x01F0);
    this->poke8(kWork + 901, 5);
    run_and_expect(c.turn_back, {{901, 1, 4}}, {move(0x1F0)});
    EXPECT_EQ(moves(), std::vector<int32_t>{0x1F0});

    fresh();
    this->poke8(kWork + 10, 3);
    this->poke8(kWork + 901, 0);
    this->poke8(kWork + 166, 1);
    run_and_expect(c.turn_back, {{68, 2, uint32_t(c.walk)}, {9, 1, 0}});
    EXPECT_TRUE(moves().empty());

    fresh();
    this->poke8(kWork + 10, 3);
    this->poke16(kWork + 68, 0x0150);
    this->poke8(kWork + 901, 0);
    this->poke8(kWork + 166, 2);
    run_and_expect(c.turn_back, {}, {move(0x150)});
    EXPECT_EQ(moves(), std::vector<int32_t>{0x150});
  }

  // Charge step 4: counts its timer down, then the patrol at walking speed.
  void check_charge_wait(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh();
    this->poke8(kWork + 901, 2);
    run_and_expect(c.charge_wait, {{901, 1, 1}});
    fresh();
    this->poke8(kWork + 901, 0);
    run_and_expect(c.charge_wait, {{68, 2, uint32_t(c.walk)}, {9, 1, 0}});
  }

  // Strike step 0: turns at +898; once aligned, animation 3, the arms on,
  // power from the class record's byte 11, step 1.
  void check_strike_aim(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh();
    this->poke16(kWork + 86, 0x7C0);
    this->poke16(kWork + 898, 0x60);
    turn_answer = uint32_t(-0x40);
    run_and_expect(c.strike_aim, {{86, 2, 0x780}}, {turn(0x7C0, 0x60)});
    EXPECT_EQ(turn_rates(0x7C0), std::vector<uint32_t>{0x60});
    EXPECT_TRUE(animations().empty());

    fresh();
    this->poke16(kWork + 86, 0x7C0);
    this->poke16(kWork + 898, 0x60);
    this->poke8(kWork + 202, 0x81);
    turn_answer = 0;
    run_and_expect(c.strike_aim, {{172, 1, 3}, {202, 1, 0x83}, {200, 2, 0x3B}, {10, 1, 1}},
                   {turn(0x7C0, 0x60), animation(3)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{3});
  }

  // Strike step 1: step 2 on a frame whose event is 2.
  void check_strike_wind(const walker_copy& c) {
    const struct {
      uint32_t event;
      bool next;
    } cases[] = {{2, true}, {1, false}, {0, false}};
    for (const auto& e : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " event " << e.event);
      fresh();
      this->poke8(kWork + 10, 1);
      this->poke8(kWork + 166, e.event);
      run_and_expect(c.strike_wind, e.next ? std::vector<write>{{10, 1, 2}} : std::vector<write>{});
    }
  }

  // Strike steps 5 and 6: appears with animation 5, then faces the player at
  // +898 until the animation ends; both fade in: B rises by 1 and +350 is
  // the colour before the rise (B x 1024 + G x 32 + R) with bit 15 set.
  void check_strike_appear_and_face(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    const uint32_t faded = 0x8000 | (3 << 10) | (1 << 5) | 2;
    auto with_fade = [&](std::vector<write> w) {
      w.push_back({102, 1, 4});
      w.push_back({350, 2, faded});
      return w;
    };
    auto dim = [&] {
      this->poke8(kWork + 100, 2);
      this->poke8(kWork + 101, 1);
      this->poke8(kWork + 102, 3);
    };
    fresh(2);
    dim();
    this->poke8(kWork + 10, 5);
    run_and_expect(c.strike_appear, with_fade({{172, 1, 5}, {10, 1, 6}}), {animation(5)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{5});

    fresh(2);
    dim();
    this->poke8(kWork + 10, 6);
    this->poke16(kWork + 86, 0x123);
    this->poke16(kWork + 898, 0x50);
    this->poke8(kWork + 167, 0x04);
    turn_answer = 0x10;
    run_and_expect(c.strike_face, with_fade({{86, 2, 0x133}}), {turn(0x123, 0x50)});
    EXPECT_EQ(turn_rates(0x123), std::vector<uint32_t>{0x50});

    fresh(2);
    dim();
    this->poke8(kWork + 10, 6);
    this->poke16(kWork + 86, 0x123);
    this->poke16(kWork + 898, 0x50);
    this->poke8(kWork + 167, 0xFF);
    turn_answer = 0;
    run_and_expect(c.strike_face, with_fade({{10, 1, 0}}), {turn(0x123, 0x50)});
  }

  // The wind-up: turns at +898; when the animation has ended, the charge
  // (halfword +9 = 1).
  void check_windup(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh();
    this->poke16(kWork + 86, 0xFF8);
    this->poke16(kWork + 898, 16);
    this->poke8(kWork + 167, 0x02);
    turn_answer = 0x10;
    run_and_expect(c.windup, {{86, 2, 0x008}}, {turn(0xFF8, 16)});
    EXPECT_EQ(turn_rates(0xFF8), std::vector<uint32_t>{16});

    fresh();
    this->poke16(kWork + 86, 0xFF8);
    this->poke16(kWork + 898, 16);
    this->poke8(kWork + 167, 0xFF);
    turn_answer = 0;
    run_and_expect(c.windup, {{9, 2, 1}}, {turn(0xFF8, 16)});
  }

  // Jump step 2: when the animation has ended, the patrol at walking speed.
  void check_jump_land(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh();
    this->poke8(kWork + 10, 2);
    this->poke8(kWork + 167, 0x03);
    run_and_expect(c.jump_land, {});
    EXPECT_TRUE(animations().empty());

    fresh();
    this->poke8(kWork + 9, 5);
    this->poke8(kWork + 10, 2);
    this->poke8(kWork + 167, 0xFF);
    this->poke8(kWork + 202, 0xF7);
    run_and_expect(c.jump_land, {{172, 1, 1}, {15, 1, 0}, {9, 2, 0}, {68, 2, uint32_t(c.walk)},
                                 {900, 2, 0x7800}, {202, 1, 0xF4}},
                   {animation(1)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{1});
  }

  // The half-turn compares signed: 0x900 to 0x100 turns down by 128, 0x100
  // to 0x900 up; on arrival the walk resumes.
  void check_turn_to(const walker_copy& c) {
    const struct {
      uint32_t heading, target, after;
    } turning[] = {{0x900, 0x100, 0x880}, {0x100, 0x900, 0x180}, {0xFC0, 0x7C0, 0xF40}};
    for (const auto& t : turning) {
      SCOPED_TRACE(testing::Message() << c.name << " heading " << t.heading);
      fresh();
      this->poke8(kWork + 10, 5);
      this->poke16(kWork + 86, t.heading);
      this->poke16(kWork + 896, t.target);
      run_and_expect(c.turn_to, {{86, 2, t.after}});
    }
    SCOPED_TRACE(c.name);
    fresh();
    this->poke8(kWork + 10, 5);
    this->poke16(kWork + 86, 0x480);
    this->poke16(kWork + 896, 0x480);
    this->poke8(kWork + 202, 0x83);
    run_and_expect(c.turn_to, {{15, 1, 0}, {10, 1, 0}, {68, 2, uint32_t(c.walk)}, {172, 1, 1},
                               {900, 1, 0}, {202, 1, 0x82}},
                   {animation(1)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{1});
  }

  // Withdrawal step 0: sideways by the coin (bit 0 of +474), full colour.
  void check_withdraw_start(const walker_copy& c) {
    const struct {
      uint32_t random, animation, side;
    } coins[] = {{0x5A5A, 14, 1}, {0x5A5B, 13, 0}};
    for (const auto& k : coins) {
      SCOPED_TRACE(testing::Message() << c.name << " coin " << (k.random & 1));
      fresh(2);
      this->poke16(kWork + 474, k.random);
      this->poke16(kWork + 86, 0x3C4);
      run_and_expect(c.withdraw_start, {{172, 1, k.animation}, {14, 1, k.side}, {903, 1, 1},
                                        {10, 1, 1}, {102, 1, 16}, {100, 2, 0x1010},
                                        {896, 2, 0x3C4}},
                     {animation(k.animation)});
      EXPECT_EQ(animations(), std::vector<uint32_t>{k.animation});
    }
  }

  // Withdrawal step 1: the quarter turn by 64 a frame toward +896 +/- 1024,
  // the colour kept full; on arrival step 2 and timer 5.
  void check_withdraw_turn(const walker_copy& c) {
    const struct {
      uint32_t side, heading, after_heading;
      bool arrived;
    } cases[] = {
        {1, 0x300, 0x340, false},  // target 0x700, up by 64
        {0, 0x020, 0xFE0, false},  // target 0xF00, down by 64 through 0
        {1, 0x700, 0x700, true},   // at 0x300 + 1024
    };
    for (const auto& t : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " heading " << t.heading);
      fresh(2);
      this->poke8(kWork + 10, 1);
      this->poke8(kWork + 14, t.side);
      this->poke16(kWork + 896, 0x300);
      this->poke16(kWork + 86, t.heading);
      std::vector<write> w{{86, 2, t.after_heading}, {102, 1, 16}, {100, 2, 0x1010}, {903, 1, 1}};
      if (t.arrived) {
        w.push_back({10, 1, 2});
        w.push_back({901, 1, 5});
      }
      run_and_expect(c.withdraw_turn, w);
    }
  }

  // Withdrawal step 2: runs off at the copy's running speed.
  void check_withdraw_go(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh(2);
    this->poke8(kWork + 10, 2);
    run_and_expect(c.withdraw_go, {{172, 1, 2}, {903, 1, 15}, {898, 2, 16},
                                   {68, 2, uint32_t(c.run)}, {10, 1, 3}, {102, 1, 16},
                                   {100, 2, 0x1010}},
                   {animation(2)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{2});
  }

  // Withdrawal step 4: the half-turn by 128, then the patrol at step 0.
  void check_withdraw_return(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh(2);
    this->poke8(kWork + 9, 8);
    this->poke8(kWork + 10, 4);
    this->poke16(kWork + 86, 0x100);
    this->poke16(kWork + 896, 0x900);
    run_and_expect(c.withdraw_return, {{86, 2, 0x180}});
    EXPECT_TRUE(animations().empty());

    fresh(2);
    this->poke8(kWork + 9, 8);
    this->poke8(kWork + 10, 4);
    this->poke16(kWork + 86, 0x900);
    this->poke16(kWork + 896, 0x900);
    this->poke8(kWork + 202, 0x41);
    run_and_expect(c.withdraw_return, {{15, 1, 0}, {9, 2, 0}, {68, 2, uint32_t(c.walk)},
                                       {172, 1, 1}, {900, 1, 0}, {202, 1, 0x40}},
                   {animation(1)});
    EXPECT_EQ(animations(), std::vector<uint32_t>{1});
  }

  // Patrol step 1: the quarter turn by 64 toward +896 +/- 1024 (side +14);
  // on arrival step 2 with a timer of 5. Step 2, the pause: at the end of
  // its timer the walk at the copy's speed for 120 frames. Step 3 starts the
  // look-around by the coin; step 4 waits and turns again.
  void check_patrol_turns_and_pauses(const walker_copy& c) {
    const struct {
      uint32_t side, heading;
      std::vector<write> w;
    } quarters[] = {
        {1, 0x300, {{86, 2, 0x340}}},
        {0, 0x020, {{86, 2, 0xFE0}}},
        {0, 0xF00, {{86, 2, 0xF00}, {10, 1, 2}, {901, 1, 5}}},
    };
    for (const auto& q : quarters) {
      SCOPED_TRACE(testing::Message() << c.name << " quarter from " << q.heading);
      fresh();
      this->poke8(kWork + 10, 1);
      this->poke8(kWork + 14, q.side);
      this->poke16(kWork + 896, 0x300);
      this->poke16(kWork + 86, q.heading);
      run_and_expect(c.quarter_turn, q.w);
    }
    const struct {
      uint32_t timer;
      std::vector<write> w;
    } pauses[] = {
        {3, {{901, 1, 2}}},
        {0, {{901, 1, 255}}},
        {1, {{901, 1, 120}, {68, 2, uint32_t(c.walk)}, {172, 1, 1}, {10, 1, 0}, {202, 1, 0xC2}}},
    };
    for (const auto& p : pauses) {
      SCOPED_TRACE(testing::Message() << c.name << " pause " << p.timer);
      fresh();
      this->poke8(kWork + 10, 2);
      this->poke8(kWork + 901, p.timer);
      this->poke8(kWork + 202, 0xC3);
      run_and_expect(c.pause, p.w,
                     p.timer == 1 ? std::vector<port_test::expected_call>{animation(1)}
                                  : std::vector<port_test::expected_call>{});
      EXPECT_EQ(animations(), p.timer == 1 ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
    }
    for (uint32_t coin : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << c.name << " look coin " << coin);
      fresh();
      this->poke8(kWork + 10, 3);
      this->poke16(kWork + 474, 0x7A30 | coin);
      run_and_expect(c.look_start, {{10, 1, 1}, {901, 1, 10}, {172, 1, 14 - coin}, {14, 1, coin ^ 1}},
                     {animation(14 - coin)});
      EXPECT_EQ(animations(), std::vector<uint32_t>{14 - coin});
    }
    SCOPED_TRACE(c.name);
    fresh();
    this->poke8(kWork + 10, 4);
    this->poke8(kWork + 901, 2);
    run_and_expect(c.look_wait, {{901, 1, 1}});
    fresh();
    this->poke8(kWork + 10, 4);
    this->poke8(kWork + 901, 0);
    run_and_expect(c.look_wait, {{10, 1, 1}});
  }

  // Patrol step 6 for a plain walker: turns toward the player by at most
  // +898 and moves at +68.
  void check_chase(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh();
    this->poke8(kWork + 9, 0);
    this->poke8(kWork + 10, 6);
    this->poke16(kWork + 86, 0x0FE0);
    this->poke16(kWork + 898, 24);
    this->poke16(kWork + 68, 0x01E0);
    turn_answer = 0x30;
    run_and_expect(c.chase, {{86, 2, 0x010}}, {turn(0xFE0, 24), move(0x1E0)});
    EXPECT_EQ(turn_rates(0xFE0), std::vector<uint32_t>{24});
    EXPECT_EQ(moves(), std::vector<int32_t>{0x1E0});
  }

  // Strike steps 2 to 4: the part scale +917 grows by 8 until event 1,
  // shrinks by 8 back to 32 (the arms off), and at the animation's end the
  // plain walker chases (behaviour 0, sub-state 6) with a cooldown of 60.
  void check_strike_stretch(const walker_copy& c) {
    const struct {
      uint32_t address, step, scale, event;
      std::vector<write> w;
    } cases[] = {
        {c.strike_extend, 2, 48, 0, {{917, 1, 56}}},
        {c.strike_extend, 2, 252, 1, {{917, 1, 4}, {10, 1, 3}}},
        {c.strike_retract, 3, 48, 0, {{917, 1, 40}}},
        {c.strike_retract, 3, 40, 0, {{917, 1, 32}, {10, 1, 4}, {202, 1, 0xC1}}},
    };
    for (const auto& t : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " step " << t.step << " scale " << t.scale);
      fresh();
      this->poke8(kWork + 10, t.step);
      this->poke8(kWork + 917, t.scale);
      this->poke8(kWork + 166, t.event);
      this->poke8(kWork + 202, 0xC3);
      run_and_expect(t.address, t.w);
    }
    SCOPED_TRACE(c.name);
    fresh();
    this->poke8(kWork + 9, 3);
    this->poke8(kWork + 10, 4);
    this->poke8(kWork + 167, 0x05);
    run_and_expect(c.strike_end, {});
    const struct {
      uint32_t variant, flags;
      std::vector<write> w;
    } ends[] = {
        {0, 0x83, {{902, 1, 60}, {9, 1, 0}, {10, 1, 6}, {203, 1, 0}, {172, 1, 1}, {898, 2, 16}}},
        {0, 0x03, {{902, 1, 60}, {9, 1, 0}, {10, 1, 6}, {172, 1, 1}, {898, 2, 16}}},
        {2, 0x03, {{902, 1, 60}, {9, 1, 8}, {10, 1, 0}, {172, 1, 1}, {898, 2, 16}}},
    };
    for (const auto& e : ends) {
      SCOPED_TRACE(testing::Message() << "end variant " << e.variant << " flags " << e.flags);
      fresh(e.variant);
      this->poke8(kWork + 9, 3);
      this->poke8(kWork + 10, 4);
      this->poke8(kWork + 11, 0);  // the family never reads +11; the end may clear it
      this->poke8(kWork + 167, 0xFF);
      this->poke8(kWork + 202, e.flags);
      run_and_expect(c.strike_end, e.w, {animation(1)});
      EXPECT_EQ(animations(), std::vector<uint32_t>{1});
    }
  }

  // Jump steps 0 and 1: the take-off on event 1 at the copy's speed with
  // sound 351; the flight moves along the heading with both speeds, adds the
  // gravity and, once descending, clears the rising bit (turning to the
  // player at 16 after two quick hits).
  void check_jump_start_and_fly(const walker_copy& c) {
    SCOPED_TRACE(c.name);
    fresh();
    this->poke8(kWork + 10, 0);
    this->poke8(kWork + 166, 2);
    run_and_expect(c.jump_start, {});
    EXPECT_TRUE(this->calls_of("Sound_call2").empty());
    fresh();
    this->poke8(kWork + 10, 0);
    this->poke8(kWork + 166, 1);
    run_and_expect(c.jump_start, {{116, 1, 1}, {10, 1, 1}, {70, 2, uint32_t(c.jump_speed)}},
                   {{"Sound_call2", {351u, kWork + 20}}});
    EXPECT_EQ(this->args_of("Sound_call2"), std::vector<uint32_t>{351});
    EXPECT_EQ(this->args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 20});

    const struct {
      int32_t vspeed;
      uint32_t quick_hits;
      std::vector<write> w;
      bool turns;
    } flights[] = {
        {-200, 2, {{70, 2, uint32_t(-200 + 48)}}, false},
        {-40, 1, {{70, 2, 8}, {202, 1, 0x83}}, false},
        {-40, 2, {{70, 2, 8}, {202, 1, 0x83}, {86, 2, 0x1A0}}, true},
    };
    for (const auto& f : flights) {
      SCOPED_TRACE(testing::Message() << "flight " << f.vspeed << " hits " << f.quick_hits);
      fresh();
      this->poke8(kWork + 10, 1);
      this->poke16(kWork + 68, 0x90);
      this->poke16(kWork + 70, uint32_t(f.vspeed));
      this->poke16(kWork + 78, 48);
      this->poke8(kWork + 476, f.quick_hits);
      this->poke8(kWork + 202, 0xC3);
      this->poke16(kWork + 86, 0x180);
      turn_answer = 0x20;
      std::vector<port_test::expected_call> calls{move(0x90, f.vspeed)};
      if (f.turns) calls.push_back(turn(0x180, 16));
      run_and_expect(c.jump_fly, f.w, calls);
      const auto m = this->calls_of("func_8002FEA4");
      ASSERT_EQ(m.size(), 1u);
      EXPECT_EQ(m[0].args[0], kWork);
      EXPECT_EQ(int16_t(m[0].args[1]), 0x90);
      EXPECT_EQ(int16_t(m[0].args[2]), f.vspeed);
      EXPECT_EQ(m[0].args[3], 0u);
      EXPECT_EQ(turn_rates(0x180), f.turns ? std::vector<uint32_t>{16} : std::vector<uint32_t>{});
    }
  }

  // The death: a 72-byte effect work (class 0x4080, flags 5) at the root
  // point, the burst, mode 2 and not drawn; without a free work neither.
  void check_die(const walker_copy& c) {
    constexpr uint32_t kEffect = 0x800A3B40 + 5 * 72;
    for (bool free_work : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << " free " << free_work);
      fresh();
      this->fill(kEffect, 72, 0x3C);
      for (uint32_t i = 0; i < 8; ++i) this->poke8(kWork + 384 + i, 0x61 + i);
      this->poke8(kWork + 0, 0x07);
      this->answer_import("func_80031618", [free_work](const port_test::import_call&) {
        return free_work ? kEffect : 0u;
      });
      this->record({"func_80047148"});
      std::vector<port_test::expected_call> calls{{"func_80031618", {}}};
      if (free_work) calls.push_back({"func_80047148", {kWork, kWork + 384}});
      run_and_expect(c.die, {{8, 1, 2}, {0, 1, 0x05}}, calls);
      const auto bursts = this->calls_of("func_80047148");
      ASSERT_EQ(bursts.size(), free_work ? 1u : 0u);
      if (free_work) {
        EXPECT_EQ(bursts[0].args[0], kWork);
        EXPECT_EQ(bursts[0].args[1], kWork + 384);
        EXPECT_EQ(this->peek16(kEffect + 2), 0x4080u);
        EXPECT_EQ(this->peek8(kEffect + 0), 5u);
        for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(this->peek8(kEffect + 56 + i), 0x61 + i);
      } else {
        EXPECT_EQ(this->peek16(kEffect + 2), 0x3C3Cu);
      }
    }
  }

  // Withdrawal step 3: runs on at +68 up to the copy's reach; past it, or at
  // a wall, it aims about (+896 = heading XOR 0x800) and takes step 4.
  void check_withdraw_run(const walker_copy& c) {
    const struct {
      uint32_t distance, blocked;
      bool runs;
    } cases[] = {{c.withdraw_reach, 0xA0, true},
                 {c.withdraw_reach + 1, 0xA0, false},
                 {0x1000, 0xA4, false}};
    for (const auto& t : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << t.distance << " " << t.blocked);
      fresh(2);
      this->poke8(kWork + 10, 3);
      this->poke32(kWork + 128, t.distance);
      this->poke8(kWork + 197, t.blocked);
      this->poke16(kWork + 68, 0x2D0);
      this->poke16(kWork + 86, 0x1A00);  // heading 0xA00: target 0x200, lower
      if (t.runs) {
        run_and_expect(c.withdraw_run, {}, {move(0x2D0)});
        EXPECT_EQ(moves(), std::vector<int32_t>{0x2D0});
      } else {
        run_and_expect(c.withdraw_run, {{896, 2, 0x200}, {172, 1, 14}, {10, 1, 4}},
                       {animation(14)});
        EXPECT_EQ(animations(), std::vector<uint32_t>{14});
        EXPECT_TRUE(moves().empty());
      }
    }
  }

  // The behaviours that run a sub-state table by +10 read the copy's own table;
  // for a plain walker nothing else changes, while the withdrawal holds the
  // colour at 0x4210 as long as +903 runs.
  void check_step_tables(const walker_copy& c) {
    const struct {
      const char* what;
      uint32_t address, table, step;
      std::vector<write> w;
    } cases[] = {
        {"patrol", c.patrol, c.patrol_steps, 6, {}},
        {"charge", c.charge, c.charge_steps, 4, {}},
        {"strike", c.strike, c.strike_steps, 5, {}},
        {"withdrawal", c.withdraw, c.withdraw_steps, 3, {{350, 2, 0x4210}, {903, 1, 2}}},
    };
    for (const auto& t : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << t.what);
      for (uint32_t i = 0; i < 8; ++i) this->poke32(t.table + 4 * i, 0x801E0600 + 4 * i);
      fresh();
      this->poke8(kWork + 10, t.step);
      this->poke8(kWork + 903, 3);
      this->address_calls.clear();
      run_and_expect(t.address, t.w, {{0x801E0600 + 4 * t.step, {kWork}}});
      ASSERT_EQ(this->address_calls.size(), 1u);
      EXPECT_EQ(this->address_calls[0].address, 0x801E0600 + 4 * t.step);
      EXPECT_EQ(this->address_calls[0].args[0], kWork);
    }
  }

  uint32_t turn_answer = 0;
};

}  // namespace walker_steps
