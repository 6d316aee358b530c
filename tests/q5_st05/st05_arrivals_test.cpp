// Stage 05's conversation scene, second half: the held player's walk and
// the three arrival relays that wake a carrier, raise its figure above it
// toward the player, show its message and send it off.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/q5_st05/st05_conversation_fixture.h"

namespace st05_arrivals_test {

using namespace st05_conversation_fixture;

class St05ArrivalsTest : public ConversationTest {
 protected:
  // Calls the task's routine `n` times: its step reaches `s` in the last
  // call and not before. Each call before the last counts the task's
  // countdown down and makes `each`; the last one makes `last`, its whole
  // effect stated by `last_effect`.
  void run_frames(uint32_t routine, uint32_t k, int n, uint32_t s,
                  const std::vector<port_test::expected_call>& each,
                  const std::vector<port_test::expected_call>& last,
                  const std::function<void()>& last_effect) {
    for (int i = 0; i < n; ++i) {
      ASSERT_NE(step_of(k), s) << "reached after " << i << " calls";
      if (i + 1 == n) {
        last_effect();
      } else {
        expect_tasks({tick(k)});
      }
      expect_calls(i + 1 == n ? last : each);
      run_task(routine, k);
    }
    EXPECT_EQ(step_of(k), s);
  }
  // One call of the task's routine that makes `calls`, its effect on the
  // task table `tasks`.
  void run_once(uint32_t routine, uint32_t k, const std::vector<port_test::expected_call>& calls,
                const std::vector<task_put>& tasks) {
    expect_tasks(tasks);
    expect_calls(calls);
    run_task(routine, k);
  }
  // Figure f raised above carrier c: step byte 1, the carrier's place
  // copied (x, y, z and the 16.16 words), 396 units higher, turned by the
  // heading to the player (the stand-in answers 0x0321).
  std::vector<field_value> raised(uint32_t c) {
    const uint32_t cw = slot(c);
    const int32_t y = int16_t(peek16(cw + 22)) - 396;
    std::vector<field_value> copies;
    for (uint32_t at = 20; at < 44; at += 4) copies.push_back({at, 4, peek32(cw + at)});
    return merged({copies, {{10, 1, 1}, {22, 2, uint16_t(y)}, {32, 4, uint32_t(y) << 16},
                            {86, 2, 0x0321}}});
  }
  // Carrier c's byte +15 with `bits` set.
  field_value carrier_set(uint32_t c, uint32_t bits) { return {15, 1, carrier_bits(c) | bits}; }
  static port_test::expected_call move(uint32_t speed) {
    return {"func_8002FF34", {kPlayer, speed, 0u, 0u}};
  }
  static port_test::expected_call test(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static port_test::expected_call flag_on(uint32_t n) { return {"Sce_flag_on", {n}}; }
  static port_test::expected_call flag_off(uint32_t n) { return {"Sce_flag_off", {n}}; }
  static port_test::expected_call message(uint32_t n) { return {"MojiTaskExec2", {0u, n}}; }
  // Raising figure f: the heading from its place to the player's.
  static port_test::expected_call aim(uint32_t f) {
    return {"func_80031198", {f + 20, 0x800B51C4}};
  }
  const port_test::expected_call next_record{"func_8001F158"};
  uint32_t carrier_bits(uint32_t carrier_slot) { return peek8(slot(carrier_slot) + 15); }
};

// The walk: placed on the street with motion 1 and 160 frames; then 160
// more, moving at 512 until the countdown reaches 124, which ends with 123
// and motion 48; standing until 100, which ends with 99, motion 12 and a
// move of 80; moving at 80 until 30: motion 48 and arrival 0 started in
// task 1. 35 moves at 512, 23 calls standing, 69 at 80.
TEST_F(St05ArrivalsTest, TheWalkMovesStopsStepsOnAndStartsTheFirstArrival) {
  at_step(0, 0);
  expect_player(merged({placed(1016, 0xFFFFFFFF, 6122), {{1090, 2, 2048}, {1096, 1, 1}}}));
  run_once(kCueWalk, 0, {{"func_80030150", {kPlayer + 1064, kPlayer + 1080}}},
           {step_put(0, 1), count_put(0, 160)});
  EXPECT_EQ(peek32(kPlayer + 1064), 1016u << 16);
  EXPECT_EQ(peek32(kPlayer + 1068), 0xFFFFFFFFu);
  EXPECT_EQ(peek32(kPlayer + 1072), 6122u << 16);
  EXPECT_EQ(peek16(kPlayer + 1084), 6122u);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(peek8(kPlayer + 1096), 1u);
  EXPECT_EQ(countdown(0), 160);
  run_frames(kCueWalk, 0, 160, 2, {}, {}, [&] {
    expect_tasks({step_put(0, 2), count_put(0, 160)});
    expect_player({});
  });
  EXPECT_EQ(countdown(0), 160);
  EXPECT_TRUE(moves.empty());

  run_frames(kCueWalk, 0, 36, 3, {move(512)}, {}, [&] {
    expect_tasks({step_put(0, 3), count_put(0, 123)});
    expect_player({{1096, 1, 48}});
  });
  EXPECT_EQ(countdown(0), 123) << "124, then 123 in the same call";
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(moves, std::vector<uint32_t>(35, 512));

  run_frames(kCueWalk, 0, 23, 4, {}, {move(80)}, [&] {
    expect_tasks({step_put(0, 4), count_put(0, 99)});
    expect_player({{1096, 1, 12}});
  });
  EXPECT_EQ(countdown(0), 99) << "100, then 99 in the same call";
  EXPECT_EQ(peek8(kPlayer + 1096), 12u);
  EXPECT_EQ(moves.size(), 36u);
  EXPECT_EQ(moves.back(), 80u);

  EXPECT_FALSE(peek8(task(1)) & 1);
  run_frames(kCueWalk, 0, 69, 5, {move(80)}, {}, [&] {
    std::vector<task_put> puts = started(1, kCueArrival0);
    puts.push_back(step_put(0, 5));
    puts.push_back(count_put(0, 30));
    expect_tasks(puts);
    expect_player({{1096, 1, 48}});
  });
  EXPECT_EQ(countdown(0), 30);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  std::vector<uint32_t> expected(35, 512);
  expected.insert(expected.end(), 69, 80);
  EXPECT_EQ(moves, expected);
  EXPECT_EQ(bytes(task(1), 4), (std::vector<uint8_t>{1, 1, 0, 0}));
  EXPECT_EQ(peek32(task(1) + 4), kCueArrival0);
  expect_player({});
  run_once(kCueWalk, 0, {}, {});
  EXPECT_EQ(moves.size(), 104u) << "it rests in step 5";
  EXPECT_EQ(step_of(0), 5u);
}

// Arrival 0: carrier slot 5 woken, after 35 frames the next record and
// arrival 1 in task 2; a 1543 raised meanwhile is not lost; the carrier's
// signal, 16 frames, figure 0 raised 396 above the carrier and turned to
// the player, 16 frames, message 0; when it closes the next record and
// 1544; on 1543 (left set) the figure leaves, the carrier is signalled
// again and task 1 stops.
TEST_F(St05ArrivalsTest, TheFirstArrivalRaisesItsFigureAndHandsOn) {
  const uint32_t carrier = slot(5), figure = slot(0);
  put_words(carrier + 20, {0xFF9C0064, 0x000000C8});  // (100, -100, 200)
  put_words(carrier + 28, {0x00648000, 0xFF9C4000, 0x00C82000, 0x11223344});
  poke8(carrier + 15, 0x40);
  poke32(kEvent + 164, kScript);
  at_step(1, 0);
  expect_slot(5, {{15, 1, 0x48}});
  run_once(kCueArrival0, 1, {}, {step_put(1, 1), count_put(1, 35)});
  EXPECT_EQ(carrier_bits(5), 0x48u);
  EXPECT_EQ(countdown(1), 35);
  set_flag(1543, true);
  run_frames(kCueArrival0, 1, 35, 2, {}, {next_record}, [&] {
    std::vector<task_put> puts = started(2, kCueArrival1);
    puts.push_back(step_put(1, 2));
    puts.push_back(count_put(1, 0));
    expect_tasks(puts);
  });
  EXPECT_EQ(peek32(kEvent + 164), kScript + 8);
  EXPECT_EQ(bytes(task(2), 4), (std::vector<uint8_t>{1, 2, 0, 0}));
  EXPECT_EQ(peek32(task(2) + 4), kCueArrival1);
  expect_slot(5, {{15, 1, 0x58}});
  run_once(kCueArrival0, 1, {test(1543), flag_off(1543)}, {step_put(1, 3), count_put(1, 16)});
  EXPECT_EQ(step_of(1), 3u) << "the early cue is taken";
  EXPECT_FALSE(flag(1543));
  EXPECT_EQ(carrier_bits(5), 0x58u);

  run_frames(kCueArrival0, 1, 16, 4, {}, {aim(figure)}, [&] {
    expect_tasks({step_put(1, 4), count_put(1, 16)});
    expect_slot(0, raised(5));
    expect_slot(5, {});
  });
  EXPECT_EQ(peek8(figure + 10), 1u);
  EXPECT_EQ(std::vector<uint32_t>({peek16(figure + 20), peek16(figure + 22), peek16(figure + 24)}),
            (std::vector<uint32_t>{100, uint16_t(-496), 200}));
  EXPECT_EQ(peek32(figure + 28), 0x00648000u);
  EXPECT_EQ(peek32(figure + 32), uint32_t(-496) << 16);
  EXPECT_EQ(peek32(figure + 36), 0x00C82000u);
  EXPECT_EQ(peek32(figure + 40), 0x11223344u);
  EXPECT_EQ(peek16(figure + 86), 0x0321u);
  const std::vector<port_test::import_call> aims = calls_of("func_80031198");
  ASSERT_EQ(aims.size(), 1u);
  EXPECT_EQ(aims[0].args[0], figure + 20);
  EXPECT_EQ(aims[0].args[1], 0x800B51C4u);

  run_frames(kCueArrival0, 1, 16, 5, {}, {message(0)}, [&] {
    expect_tasks({step_put(1, 5), count_put(1, 0)});
    expect_window_opened();
  });
  EXPECT_EQ(messages, std::vector<uint32_t>{0});
  run_once(kCueArrival0, 1, {}, {});
  EXPECT_EQ(step_of(1), 5u) << "window 0 open";
  close_windows();
  run_once(kCueArrival0, 1, {next_record, flag_on(1544)}, {step_put(1, 6)});
  EXPECT_EQ(step_of(1), 6u);
  EXPECT_TRUE(flag(1544));
  EXPECT_EQ(peek32(kEvent + 164), kScript + 16);
  run_once(kCueArrival0, 1, {test(1543)}, {});
  EXPECT_EQ(peek8(task(1)), 1u);
  poke8(carrier + 15, 0x48);
  set_flag(1543, true);
  expect_slot(0, {{10, 1, 4}});
  expect_slot(5, {{15, 1, 0x58}});
  run_once(kCueArrival0, 1, {test(1543)}, {{1, 0, 1, 0}});
  EXPECT_EQ(peek8(figure + 10), 4u);
  EXPECT_EQ(carrier_bits(5), 0x58u);
  EXPECT_EQ(peek8(task(1)), 0u);
  EXPECT_TRUE(flag(1543)) << "left set";
}

// Arrival 1: 14 frames, carrier slot 3 woken, 20 frames, the next record
// and arrival 2 in task 3; then like arrival 0 with 1544, message 1 and
// 1545, and 10 frames after its second 1544 the figure leaves. The
// carriers' and figures' works hold what the pool left in them.
TEST_F(St05ArrivalsTest, TheSecondArrivalWaitsThenRelaysToTheThird) {
  const uint32_t bits3 = carrier_bits(3);
  poke32(kEvent + 164, kScript);
  at_step(2, 0);
  run_once(kCueArrival1, 2, {}, {step_put(2, 1), count_put(2, 14)});
  run_frames(kCueArrival1, 2, 14, 2, {}, {}, [&] {
    expect_tasks({step_put(2, 2), count_put(2, 20)});
    expect_slot(3, {carrier_set(3, 0x08)});
  });
  EXPECT_EQ(carrier_bits(3), bits3 | 0x08u);
  run_frames(kCueArrival1, 2, 20, 3, {}, {next_record}, [&] {
    std::vector<task_put> puts = started(3, kCueArrival2);
    puts.push_back(step_put(2, 3));
    puts.push_back(count_put(2, 0));
    expect_tasks(puts);
  });
  EXPECT_EQ(peek32(task(3) + 4), kCueArrival2);
  EXPECT_EQ(peek8(task(3)), 1u);
  set_flag(1544, true);
  expect_slot(3, {carrier_set(3, 0x10)});
  run_once(kCueArrival1, 2, {test(1544), flag_off(1544)}, {step_put(2, 4), count_put(2, 16)});
  EXPECT_EQ(carrier_bits(3), bits3 | 0x18u);
  run_frames(kCueArrival1, 2, 16, 5, {}, {aim(slot(1))}, [&] {
    expect_tasks({step_put(2, 5), count_put(2, 16)});
    expect_slot(1, raised(3));
  });
  EXPECT_EQ(peek8(slot(1) + 10), 1u);
  run_frames(kCueArrival1, 2, 16, 6, {}, {message(1)}, [&] {
    expect_tasks({step_put(2, 6), count_put(2, 0)});
    expect_window_opened();
  });
  EXPECT_EQ(messages, std::vector<uint32_t>{1});
  close_windows();
  run_once(kCueArrival1, 2, {next_record, flag_on(1545)}, {step_put(2, 7)});
  EXPECT_TRUE(flag(1545));
  set_flag(1544, true);
  run_once(kCueArrival1, 2, {test(1544)}, {step_put(2, 8), count_put(2, 10)});
  EXPECT_EQ(step_of(2), 8u);
  for (int n = 0; n < 9; ++n) run_once(kCueArrival1, 2, {}, {tick(2)});
  EXPECT_EQ(peek8(slot(1) + 10), 1u);
  expect_slot(1, {{10, 1, 4}});
  expect_slot(3, {carrier_set(3, 0x10)});
  run_once(kCueArrival1, 2, {}, {{2, 0, 1, 0}, count_put(2, 0)});
  EXPECT_EQ(peek8(slot(1) + 10), 4u);
  EXPECT_EQ(peek8(task(2)), 0u);
  EXPECT_TRUE(flag(1544));
}

// Arrival 2: carrier slot 4 woken at once; on 1545 its figure rises and
// shows messages 2 and 3 (the next record between), then raises 1543, 1544
// and 1545 together; 15 frames after that the figure leaves, task 3 stops
// and 1551 ends the half. The three cues stay set.
TEST_F(St05ArrivalsTest, TheLastArrivalCuesAllThreeAndEndsTheHalf) {
  const uint32_t bits4 = carrier_bits(4);
  poke32(kEvent + 164, kScript);
  at_step(3, 0);
  expect_slot(4, {carrier_set(4, 0x08)});
  run_once(kCueArrival2, 3, {}, {step_put(3, 1)});
  EXPECT_EQ(carrier_bits(4), bits4 | 0x08u);
  run_once(kCueArrival2, 3, {test(1545)}, {});
  EXPECT_EQ(step_of(3), 1u);
  set_flag(1545, true);
  expect_slot(4, {carrier_set(4, 0x10)});
  run_once(kCueArrival2, 3, {test(1545), flag_off(1545)}, {step_put(3, 2), count_put(3, 16)});
  EXPECT_EQ(carrier_bits(4), bits4 | 0x18u);
  run_frames(kCueArrival2, 3, 16, 3, {}, {aim(slot(2))}, [&] {
    expect_tasks({step_put(3, 3), count_put(3, 16)});
    expect_slot(2, raised(4));
  });
  EXPECT_EQ(peek8(slot(2) + 10), 1u);
  run_frames(kCueArrival2, 3, 16, 4, {}, {message(2)}, [&] {
    expect_tasks({step_put(3, 4), count_put(3, 0)});
    expect_window_opened();
  });
  EXPECT_EQ(messages, std::vector<uint32_t>{2});
  close_windows();
  expect_window_opened();
  run_once(kCueArrival2, 3, {next_record, message(3)}, {step_put(3, 5)});
  EXPECT_EQ(messages, (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(peek32(kEvent + 164), kScript + 8);
  run_once(kCueArrival2, 3, {}, {});
  EXPECT_EQ(step_of(3), 5u) << "message 3 still shown";
  close_windows();
  run_once(kCueArrival2, 3, {flag_on(1543), flag_on(1544), flag_on(1545)}, {step_put(3, 6)});
  for (uint32_t n : {1543u, 1544u, 1545u}) EXPECT_TRUE(flag(n)) << n;
  run_frames(kCueArrival2, 3, 1, 7, {}, {test(1545)},
             [&] { expect_tasks({step_put(3, 7), count_put(3, 15)}); });
  EXPECT_EQ(countdown(3), 15);
  for (int n = 0; n < 14; ++n) run_once(kCueArrival2, 3, {}, {tick(3)});
  EXPECT_FALSE(flag(1551));
  expect_slot(2, {{10, 1, 4}});
  expect_slot(4, {carrier_set(4, 0x10)});
  run_once(kCueArrival2, 3, {flag_on(1551)}, {{3, 0, 1, 0}, count_put(3, 0)});
  EXPECT_EQ(peek8(slot(2) + 10), 4u);
  EXPECT_EQ(carrier_bits(4), bits4 | 0x18u);
  EXPECT_EQ(peek8(task(3)), 0u);
  EXPECT_TRUE(flag(1551));
  for (uint32_t n : {1543u, 1544u, 1545u}) EXPECT_TRUE(flag(n)) << n << " left set";
}

}  // namespace st05_arrivals_test
