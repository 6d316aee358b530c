// Stage 17's boss final phase: the 176-frame entrance and its snap to
// (0, -512, 6656) with part 9 opened, the pods held on the bob and
// released for a 90-frame rest, a missing pod, and the end at a bob
// boundary once part 9 is lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_final_test {

constexpr uint32_t kFinal = 0x8010DA94;
constexpr uint32_t kWork = 0x8009A000;
constexpr uint32_t kExt = kWork + 960;
constexpr uint32_t kPodA = 0x8009C000, kPodB = 0x8009C10C, kPodC = 0x8009C218,
                   kPodD = 0x8009C324;
constexpr uint32_t kSine = 0x800BBCF8;
constexpr uint32_t kPodOffset = 0x8011BEC8;

class St17BossFinalTest : public st17_fixture::St17Test {
 protected:
  St17BossFinalTest() {
    declare_work(kWork, 1444);  // the boss: a 1444-byte work (extension at +960), outside the pools
    // The pods: 268-byte works outside the pools, 268 bytes apart.
    for (uint32_t k = 0; k < 4; ++k) declare_work(kPodA + 268 * k, 268);
    // The boss moves the pods it holds on the frames after their spawn.
    for (uint32_t k = 0; k < 4; ++k) also_writes(kPodA + 268 * k, 268);
    record({"func_800318D8"});
    answer_import("func_80031518", [this](const port_test::import_call&) {
      return next < pods.size() ? pods[next++] : 0u;
    });
    // The boss over what its record held (the pattern), as its pool hands
    // it out.
    fill_pattern(kWork, 1444);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    for (uint32_t k = 0; k < 64; ++k) poke16(kSine + 2 * k, uint16_t(k * 64));
    put_halves(kPodOffset, {1000, 300, -200});
    put_halves(kWork + 20, {50, -3072, 6144});
    put_words(kWork + 28, {50u << 16, uint32_t(-3072) << 16, 6144u << 16});
    poke8(kWork + 9, 10);
    // As the fight enters the phase: defeated (fight flag 0x40), no
    // announcement pending, the counters as the phase's first frame clears
    // them.
    poke16(kExt + 20, 0x0040);
    poke8(kExt + 320, 0);
    put_halves(kExt + 24, {0, 0});
  }
  // The cases that run the phase over many frames and check where it ends:
  // their single frames are the frame rows' (the entrance's at its own
  // entry in the scripts test).
  void frame_run() { effects_not_stated("a run of frames whose single frames the frame rows state"); }
  // One frame of the phase, making exactly `calls`.
  void frame(std::vector<port_test::expected_call> calls = {}) {
    expect_calls(calls);
    call(kFinal, kWork, kExt);
  }
  // The spawn step asks for the two pods' works, left then right.
  const std::vector<port_test::expected_call> kSpawn = {{"func_80031518"}, {"func_80031518"}};
  uint32_t step() { return peek8(kWork + 10); }
  std::vector<uint32_t> pods;
  size_t next = 0;
};

// The entrance runs 176 scripted frames on top of the velocity it began
// with and ends in the 177th call at (0, -512, 6656), part 9 opened, the
// bob starting from that frame.
TEST_F(St17BossFinalTest, EntranceEndsOnItsSpotWithPartNineOpen) {
  frame_run();
  put_halves(kWork + 68, {9, 0, 0});
  uint32_t calls = 0;
  while (step() <= 1 && calls < 300) {
    frame();
    ++calls;
    if (calls == 1) {
      EXPECT_EQ(peek8(kExt + 320), 0x20u);
      EXPECT_EQ(peek_s16(kWork + 22), -3071);
      EXPECT_EQ(peek_s16(kWork + 24), 6145);
    }
  }
  EXPECT_EQ(calls, 177u);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek_s16(kWork + 20), 0);
  EXPECT_EQ(peek_s16(kWork + 22), -512);
  EXPECT_EQ(peek_s16(kWork + 24), 6656);
  EXPECT_EQ(peek32(kWork + 36), 0x1A000000u);
  EXPECT_EQ(peek32(kWork + 28), 50u << 16) << "x's 16.16 word is not rewritten";
  EXPECT_EQ(peek_s16(kWork + 68), 9) << "x is not integrated";
  EXPECT_EQ(peek16(kExt + 20), 0xC0u);  // part 9 open besides the defeat
  EXPECT_EQ(peek_s16(kExt + 28), -512);
  EXPECT_EQ(peek_s16(kExt + 26), 1);
  frame(kSpawn);
  EXPECT_EQ(peek_s16(kWork + 22), -511) << "-512 plus the bob";
}

// Pods spawn either side and follow the bob while held; a finished pod
// starts the rest, whose first frame releases both; 90 frames later a new
// pair comes.
TEST_F(St17BossFinalTest, PodsHeldOnTheBobThenReleasedForTheRest) {
  frame_run();
  pods = {kPodA, kPodB, kPodC, kPodD};
  poke8(kWork + 10, 2);
  poke16(kExt + 28, -512);
  put_halves(kWork + 20, {0, -512, 6656});
  frame(kSpawn);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(peek8(kExt + 320), 0x40u);
  EXPECT_EQ(peek32(kExt + 4), kPodA);
  EXPECT_EQ(peek32(kExt + 8), kPodB);
  EXPECT_EQ(peek16(kPodA + 2), 2u);
  EXPECT_EQ(peek_s16(kPodA + 20), -1000);
  EXPECT_EQ(peek_s16(kPodB + 20), 1000);
  EXPECT_EQ(peek_s16(kPodB + 24), 6456);
  EXPECT_EQ(peek32(kPodB + 28), 1000u << 16);
  for (uint32_t i = 0; i < 5; ++i) frame();
  EXPECT_EQ(peek_s16(kWork + 22), -512 + 5);
  EXPECT_EQ(peek_s16(kPodA + 22), -512 + 5 + 300);
  EXPECT_EQ(peek_s16(kPodB + 22), -512 + 5 + 300);
  poke8(kPodB + 12, 1);
  frame();
  EXPECT_EQ(step(), 4u);
  frame();
  EXPECT_EQ(peek32(kExt + 4), 0u);
  EXPECT_EQ(peek32(kExt + 8), 0u);
  EXPECT_EQ(peek8(kPodA + 12), 0x80u);
  EXPECT_EQ(peek8(kPodB + 12), 0x81u);
  const int16_t pod_y = peek_s16(kPodA + 22);
  uint32_t calls = 1;
  while (step() == 4 && calls < 200) {
    frame();
    ++calls;
  }
  EXPECT_EQ(calls, 91u);
  EXPECT_EQ(peek_s16(kPodA + 22), pod_y) << "a released pod is left alone";
  frame(kSpawn);
  EXPECT_EQ(peek32(kExt + 4), kPodC);
  EXPECT_EQ(peek32(kExt + 8), kPodD);
}

// A missing right pod leaves its slot 0, whatever it held before.
TEST_F(St17BossFinalTest, MissingRightPodLeavesItsSlotEmpty) {
  frame_run();
  pods = {kPodA, 0};
  poke8(kWork + 10, 2);
  poke32(kExt, 0x5A5A5A5A);
  poke32(kExt + 8, 0x12345678);
  frame(kSpawn);
  EXPECT_EQ(peek32(kExt + 4), kPodA);
  EXPECT_EQ(peek32(kExt + 8), 0u);
  EXPECT_EQ(peek32(kExt), 0x5A5A5A5Au);
}

// With one pod missing the wait depends on the other alone.
TEST_F(St17BossFinalTest, MissingPodLeavesTheOtherToFinish) {
  frame_run();
  pods = {0, kPodB};
  poke8(kWork + 10, 2);
  frame(kSpawn);
  EXPECT_EQ(peek32(kExt + 4), 0u);
  EXPECT_EQ(peek32(kExt + 8), kPodB);
  frame();
  EXPECT_EQ(step(), 3u);
  poke8(kPodB + 12, 2);
  frame();
  EXPECT_EQ(step(), 4u);
}

// Part 9 lost: the phase ends at the next multiple of 64 of the bob
// counter, freeing the pods still held (none during the rest); with part 9
// only open the boundary passes.
TEST_F(St17BossFinalTest, PartNineLostEndsThePhaseAtABobBoundary) {
  frame_run();
  const struct {
    uint32_t step;
    bool held;
    uint16_t flags;
  } cases[] = {{3, true, 0x0180}, {4, false, 0x0180}, {3, true, 0x0080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " flags " << c.flags);
    const bool lost = (c.flags & 0x100) != 0;
    import_calls.clear();
    poke8(kWork + 10, uint8_t(c.step));
    poke32(kExt + 4, c.held ? kPodA : 0);
    poke32(kExt + 8, c.held ? kPodB : 0);
    // The pods as the boss spawned them: active, class 2, not finished.
    for (uint32_t pod : {kPodA, kPodB}) {
      fill_pattern(pod, 268);
      as_allocated(pod, true);
      put_words(pod, {0x00000201});
      put_halves(pod + 12, {0});
    }
    poke16(kExt + 24, 5);
    poke16(kExt + 26, 60);
    poke16(kExt + 20, c.flags);
    uint32_t calls = 0;
    // The fourth frame reaches the boundary and frees the pods still held.
    const std::vector<port_test::expected_call> freed = {{"func_800318D8", {kPodA}}, {"func_800318D8", {kPodB}}};
    while ((peek16(kExt + 20) & 1) == 0 && calls < 8) {
      frame(lost && c.held && calls == 3 ? freed : std::vector<port_test::expected_call>{});
      ++calls;
    }
    if (!lost) {
      EXPECT_EQ(calls, 8u) << "part 9 still on: the boundary passes";
      EXPECT_TRUE(calls_of("func_800318D8").empty());
      continue;
    }
    EXPECT_EQ(calls, 4u);
    EXPECT_EQ(peek_s16(kExt + 26), 64);
    EXPECT_EQ(args_of("func_800318D8"),
              c.held ? (std::vector<uint32_t>{kPodA, kPodB}) : std::vector<uint32_t>{});
  }
}

// One frame of the final phase by its step, the boss at (50, -600, 6000)
// at (9, 3, -2) with the accelerations (4, 5, 6), the base height -512 and
// the bob counter 10 (the sine table's entry m >> 6 is m): the first frame
// clears the counters and the y and z accelerations and runs the
// entrance's frame 0 (y and z +1, announcement bit 5), no bob; step 2 asks
// for announcement 6, spawns the pods and bobs; step 3 waits for a pod
// with a non-zero +12; step 4 releases the held pods on its first frame
// and rests 90 frames; the bob at a multiple of 64 with part 9 lost frees
// the pods held and ends the phase. Each row: step, counter, flags, pods
// held, the finished pod's +12; the calls, the boss's fields and each pod's.
TEST_F(St17BossFinalTest, EachFinalFrameOnItsStep) {
  const uint32_t E = 960;
  auto bob = [&](int m) {
    return std::vector<field_value>{{22, 2, uint32_t(-512 + m) & 0xFFFF},
                                    {32, 4, uint32_t(-512 + m) << 16},
                                    {E + 26, 2, uint32_t(m + 1)}};
  };
  const struct {
    const char* what;
    uint32_t step;
    int n, counter;
    uint32_t flags;
    bool held;
    uint32_t done;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    bool bobs;
    // What the frame writes in the left and the right pod.
    std::vector<field_value> pod_a, pod_b;
  } rows[] = {
      {"the first frame", 0, 77, 10, 0x0000, false, 0, {},
       {{10, 1, 1}, {E + 24, 2, 1}, {E + 26, 2, 0}, {78, 2, 1}, {80, 2, 1}, {70, 2, 4}, {72, 2, uint32_t(-1) & 0xFFFF},
        {22, 2, uint32_t(-596) & 0xFFFF}, {24, 2, 5999}, {32, 4, uint32_t(-596) << 16}, {36, 4, 5999u << 16},
        {E + 320, 1, 0x21}},
       false, {}, {}},
      // The pods spawn at the boss's place -+ the offset's x and + its y and
      // z, (-950 | 1050, -300, 5800), active, class 2 in state 0; the bob
      // then lifts them to -502 + 300.
      {"the pods", 2, 5, 10, 0x0080, false, 0, {{"func_80031518"}, {"func_80031518"}},
       {{E + 320, 1, 0x41}, {E + 4, 4, kPodA}, {E + 8, 4, kPodB}, {10, 1, 3}}, true,
       {{0, 1, 1}, {2, 2, 2}, {4, 1, 0}, {13, 1, 0}, {20, 2, uint32_t(-950) & 0xFFFF},
        {22, 2, uint32_t(-202) & 0xFFFF}, {24, 2, 5800}, {28, 4, uint32_t(-950) << 16},
        {32, 4, uint32_t(-300) << 16}, {36, 4, 5800u << 16}},
       {{0, 1, 1}, {2, 2, 2}, {4, 1, 0}, {13, 1, 0}, {20, 2, 1050}, {22, 2, uint32_t(-202) & 0xFFFF},
        {24, 2, 5800}, {28, 4, 1050u << 16}, {32, 4, uint32_t(-300) << 16}, {36, 4, 5800u << 16}}},
      // Held pods follow the bob: -502 + 300.
      {"waiting for a pod", 3, 5, 10, 0x0080, true, 0, {}, {}, true,
       {{22, 2, uint32_t(-202) & 0xFFFF}}, {{22, 2, uint32_t(-202) & 0xFFFF}}},
      {"a pod finished", 3, 5, 10, 0x0080, true, 1, {}, {{E + 24, 2, 0}, {10, 1, 4}}, true,
       {{22, 2, uint32_t(-202) & 0xFFFF}}, {{22, 2, uint32_t(-202) & 0xFFFF}}},
      // Released (bit 7 of +12) before the bob, which no longer moves them.
      {"the rest begins", 4, 0, 10, 0x0080, true, 0, {}, {{E + 4, 4, 0}, {E + 8, 4, 0}, {E + 24, 2, 1}}, true,
       {{12, 1, 0x80}}, {{12, 1, 0x80}}},
      {"resting", 4, 50, 10, 0x0080, false, 0, {}, {{E + 24, 2, 51}}, true, {}, {}},
      {"the rest over", 4, 90, 10, 0x0080, false, 0, {}, {{10, 1, 2}}, true, {}, {}},
      // -512 + 63 + 300 before the pods are freed.
      {"part 9 lost at the boundary", 3, 5, 63, 0x0180, true, 0,
       {{"func_800318D8", {kPodA}}, {"func_800318D8", {kPodB}}}, {{E + 20, 2, 0x0181}}, true,
       {{22, 2, uint32_t(-149) & 0xFFFF}}, {{22, 2, uint32_t(-149) & 0xFFFF}}},
      {"part 9 lost within a bob", 3, 5, 30, 0x0180, true, 0, {}, {}, true,
       {{22, 2, uint32_t(-182) & 0xFFFF}}, {{22, 2, uint32_t(-182) & 0xFFFF}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kWork, 1444);
    poke8(kWork + 9, 10);
    poke8(kWork + 10, r.step);
    put_halves(kWork + 20, {50, -600, 6000});
    put_halves(kWork + 68, {9, 3, -2});
    put_halves(kWork + 76, {4, 5, 6});
    poke16(kExt + 20, r.flags);
    poke16(kExt + 24, uint16_t(r.n));
    poke16(kExt + 26, uint16_t(r.counter));
    poke16(kExt + 28, uint16_t(-512));
    poke8(kExt + 320, 0x01);
    poke32(kExt + 4, r.held ? kPodA : 0);
    poke32(kExt + 8, r.held ? kPodB : 0);
    // The pods as the boss spawned them: active, class 2, not finished.
    for (uint32_t pod : {kPodA, kPodB}) {
      fill_pattern(pod, 268);
      as_allocated(pod, true);
      put_words(pod, {0x00000201});
      put_halves(pod + 12, {0});
    }
    poke8(kPodA + 12, 0);
    poke8(kPodB + 12, r.done);
    pods = {kPodA, kPodB};
    next = 0;
    std::vector<field_value> fields = r.fields;
    if (r.bobs)
      for (const field_value& f : bob(r.counter & 63)) fields.push_back(f);
    expect_calls(r.calls);
    expect_effect(kWork, fields);
    expect_effect(kPodA, r.pod_a);
    expect_effect(kPodB, r.pod_b);
    call(kFinal, kWork, kExt);
  }
}

}  // namespace st17_boss_final_test
