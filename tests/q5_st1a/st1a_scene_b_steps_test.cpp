// The main gate ruins' event B scene steps: the companion, the background
// lowering, the glow ramp, the exchanged objects and their ramp words, the
// room changes and the player's placement in room 15.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_scene_b_steps_test {

using namespace st1a_scene_fixture;

constexpr uint32_t kCompanionAttach = 0x8010282C;
constexpr uint32_t kBg0Lower = 0x80102CC8;
constexpr uint32_t kGlowPulse = 0x80102DD8;
constexpr uint32_t kRampA = 0x80102E8C;
constexpr uint32_t kRampB = 0x80102F20;
constexpr uint32_t kRampC = 0x80102FEC;
constexpr uint32_t kRoom10 = 0x801030A8;
constexpr uint32_t kRoom13 = 0x801030EC;
constexpr uint32_t kCast7Release = 0x8010317C;
constexpr uint32_t kRoom15 = 0x801031C8;
constexpr uint32_t kBg = 0x800BBA90;
constexpr uint32_t kCasts = 0x801A0000;
constexpr uint32_t kSpawned = 0x801B8000;
constexpr uint32_t kCompanion = 0x801B9000;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kPrims = 0x80190000;
constexpr uint32_t cast_work(uint32_t k) { return kCasts + 0x400 * k; }

// Each test seeds memory, sets the step timer with at() and runs one frame through step(), which
// works out the expected calls and writes on a model first and then calls the routine. The
// assertions in the tests pin chosen results with literal numbers, so an error shared by model and
// routine can still show.
class St1aSceneBStepsTest : public St1aSceneTest {
 protected:
  St1aSceneBStepsTest() {
    // The cast, works outside the pools 0x400 apart (960 bytes each).
    for (uint32_t k = 0; k < 12; ++k) declare_work(0x801A0000 + 0x400 * k, 960);
    also_writes_works_listed(kEv + 36, 12);
    // The frame's primitive memory: the next-primitive word, the packets
    // from kPrims and the ordering-table entry of the buffer's environment
    // record (0x80191000) that links them.
    also_writes(0x1F800070, 4);
    also_writes(kPrims, 0x1000);
    also_writes(0x80191000 + 116, 4);
    poke32(kPrimNext, kPrims);
    poke32(0x80098934, 0x80191000);
    // A filler of 0xEE, so that a mode of 0 or a cleared word is seen only if the routine really
    // wrote it.
    fill(kBg, 56 * 4, 0xEE);
    declare_work(kSpawned, 960);   // the spawned actor, a 960-byte work outside the pools
    declare_work(kCompanion, 72);  // its companion, a 72-byte work outside the pools
    fill_pattern(kSpawned, 0x100);
    fill_pattern(kCompanion, 72);
    answer("func_8001EAE8", kSpawned);
    // The companion as the allocator hands it out.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (companion) as_allocated(companion, false);
      return companion;
    });
    // glow() hands the same two zeros to glow_disc, so these answers and that call have to change
    // together.
    answer("rcos", 0);
    answer("rsin", 0);
  }
  // Fills eight of the twelve declared works. Byte 0 is 1, and byte +1 is 0x60 + k so that a
  // copied id tells which cast it came from: cast 1 carries 0x61.
  void seed_casts() {
    for (uint32_t k = 0; k < 8; ++k) {
      fill_pattern(cast_work(k), 0x400);
      poke8(cast_work(k), 1);
      poke8(cast_work(k) + 1, 0x60 + k);
      poke32(cast_slot(k), cast_work(k));
    }
  }
  void at(int32_t t) { poke32(kEvTimer, uint32_t(t)); }
  uint32_t bg_mode(uint32_t k) { return peek8(kBg + 56 * k); }

  // The 72-byte work and the spawned works the stand-ins hand out.
  uint32_t companion = kCompanion;
  std::vector<uint32_t> spawned{kSpawned};

  // A step's frame as the game plays it, on an overlay of memory:
  // its calls and its whole effects on the event state and the casts.
  struct model : memory_model<St1aSceneBStepsTest> {
    size_t spawns = 0;
    // An empty slot makes no call. The slot word is left standing, so a later step can release the
    // same cast again; `free` names the routine expected to take it.
    void release(uint32_t k, const char* free) {
      if (const uint32_t w = cast(k)) calls.push_back({free, {w}});
    }
    // Has no check for an empty word, and the word stays after the release. It must come before
    // attach(), which overwrites the pointer it passes.
    void release_companion() { calls.push_back({"func_80031988", {r32(kEv + 160)}}); }
    // The order of the writes matters. The word 0x30000 at +4 puts 3 into byte +6, which the later
    // OR with 0x20 turns into 0x23; clearing the halfword at +2 after setting bytes +2 and +3
    // would lose both. When the allocator answers 0, the old pointer at kEv + 160 is kept.
    void attach(uint32_t n) {
      calls.push_back({"func_80031618", {}});
      if (const uint32_t c = t->companion) {
        w16(c + 2, 0);
        w32(c + 4, 0x30000);
        for (uint32_t o = 8; o < 20; o += 4) w32(c + o, 0);
        w8(c + 2, 32);
        w8(c + 3, n);
        w8(c, 1);
        w8(c + 6, r8(c + 6) | 0x20);
        w32(kEv + 160, c);
      }
    }
    uint32_t spawn(uint32_t rec) {
      calls.push_back({"func_8001EAE8", {rec}});
      return spawns < t->spawned.size() ? t->spawned[spawns++] : t->spawned.back();
    }
    uint32_t spawn_ramped(uint32_t rec) {
      const uint32_t w = spawn(rec);
      if (w) w32(w + 72, 0);
      return w;
    }
    // Added as unsigned, so the word wraps instead of overflowing; an empty slot is skipped.
    void ramp(uint32_t k, int32_t step) {
      if (const uint32_t w = cast(k)) w32(w + 72, r32(w + 72) + uint32_t(step));
    }
    // The angles 0 to 3910 in steps of 170 make 24 segments with four calls each, 96 in all. The
    // draw mode packet sits at +672, behind 24 packets of 28 bytes. The pointer is read from real
    // memory, which still holds the frame's start value because the routine has not run yet.
    void glow(uint32_t level) {
      for (uint32_t a = 0; a < 4080; a += 170)
        calls.insert(calls.end(), {{"rsin", {a}}, {"rcos", {a}}, {"rsin", {a + 170}}, {"rcos", {a + 170}}});
      calls.push_back({"SetDrawMode", {t->peek32(kPrimNext) + 672, 0, 0, 47, 0}});
      glow_disc(170, 108, 30, level, 0, 0);  // the stand-ins' rcos and rsin are 0
    }
    // Background record k in (3) or out (0); `clear` also zeroes its words
    // +4, +8 and +12.
    void bg(uint32_t k, uint32_t mode, bool clear = false) {
      w8(kBg + 56 * k, mode);
      if (clear)
        for (uint32_t o = 4; o < 16; o += 4) w32(kBg + 56 * k + o, 0);
    }
  };
  // The glow's level by step timer.
  static uint32_t glow_level(int32_t t) {
    if (t <= 0 || t >= 96) return 0;
    if (t < 32) return uint32_t(8 * t);
    if (t < 64) return 255;
    return uint32_t(767 - 8 * t);
  }
  // The model must be played before the call, since it starts from the memory the routine is about
  // to change. The expectations are likewise stated first.
  void step(uint32_t routine) {
    model md{{this}};
    const int32_t t = int32_t(peek32(kEvTimer));
    switch (routine) {
      case kBg0Lower:
        if (t == 0) {
          md.room_switch(14, 0, 0, 0, 0);
          md.bg(0, 3);
          md.w32(kBg + 4, 0);
          md.w32(kBg + 8, 0x00E00000);
          md.w32(kBg + 12, 0x00E00000);
          md.attach(0);
          if (const uint32_t w = md.spawn(0x8012F7B8)) md.w16(w + 88, 320);
          if (const uint32_t c = md.cast(0)) md.w8(c, md.r8(c) & ~2u);
          md.player_flags(0, 2);
        }
        // Timer 0 is left out, so the start value 0x00E00000 stands for one whole frame.
        if (t >= 1 && t <= 359) {
          // 43690.88512 off in double precision, truncated toward zero.
          const double v = double(int32_t(md.r32(kBg + 8))) - 43690.88512;
          // Converting a double outside the int32_t range is undefined in C++, so those values are
          // mapped to 0x80000000 by hand.
          md.w32(kBg + 8, v <= -2147483648.0 || v >= 2147483648.0 ? 0x80000000u
                                                                   : uint32_t(int32_t(v)));
        }
        break;
      case kGlowPulse:
        if (t == 0) {
          md.release_companion();
          md.attach(1);
          if (const uint32_t c = md.cast(1)) md.w16(c + 86, 128);
          md.bg(0, 0);
        }
        // Drawn on every frame, also at level 0, so the calls and packets are expected before,
        // during and after the pulse.
        md.glow(glow_level(t));
        break;
      case kRampA:
        if (t == 0) {
          md.release_companion();
          md.attach(2);
          if (const uint32_t c = md.cast(1)) md.w16(c + 86, 2048);
          // The spawned actor takes cast 1's byte +1 into its byte +12, and only when both the
          // spawn and cast 1 exist.
          if (const uint32_t w = md.spawn_ramped(0x8012F7CC))
            if (const uint32_t c = md.cast(1)) md.w8(w + 12, md.r8(c + 1));
        } else {
          // Runs on every timer but 0, with no upper end.
          md.ramp(2, 16);
        }
        break;
      case kRampB:
        if (t == 0) {
          md.release(1, "func_80031824");
          md.release(2, "func_80031A4C");
          md.release_companion();
          md.attach(3);
          if (const uint32_t w = md.spawn_ramped(0x8012F7E0)) md.w8(w + 9, 1);
          md.bg(1, 3, true);
        } else {
          md.ramp(1, 48);
        }
        break;
      case kRampC:
        if (t == 0) {
          md.release(1, "func_80031A4C");
          md.release_companion();
          if (const uint32_t w = md.spawn_ramped(0x8012F7F4)) md.w8(w + 9, 2);
          md.bg(1, 0);
          md.bg(2, 3, true);
        } else {
          md.ramp(1, 8);
        }
        break;
      case kRoom10:
        if (t == 0) {
          md.release(1, "func_80031A4C");
          md.bg(2, 0);
          md.room_switch(10, 0, 0, 0, 0);
        }
        break;
      case kRoom13:
        if (t == 0) {
          md.room_switch(13, 0, 0, 0, 0);
          md.bg(3, 3);
          uint32_t last = 0;
          // Seven spawn records of 20 bytes each. `last` is overwritten every time, so a failed
          // seventh spawn leaves it 0 even if the six before it succeeded.
          for (uint32_t i = 0; i < 7; ++i) last = md.spawn(0x8012F808 + 20 * i);
          if (last) md.w8(last + 9, 3);
        }
        break;
      case kCast7Release:
        if (t == 0) md.release(7, "func_80031A4C");
        if (t == 120) md.calls.push_back({"func_80017C30", {8}});
        break;
      case kRoom15:
        if (t == 1) md.scripted_placement(0, -1, 2200, 48);
        if (t == 0) {
          md.bg(3, 0);
          // Casts 0 and 7 are not released here; cast 0 is shown again below.
          for (uint32_t k = 1; k <= 6; ++k) md.release(k, "func_80031824");
          md.room_switch(15, 0, 0, 0, 0);
          if (const uint32_t c = md.cast(0)) {
            md.w8(c, md.r8(c) | 2);
            md.w8(c + 9, 0);
            md.w16(c + 22, uint16_t(-21));
          }
          md.calls.push_back({"func_80017C30", {2}});
        }
        break;
    }
    // An area the model writes has to be in this list, or its change never becomes an expectation.
    std::vector<std::pair<uint32_t, uint32_t>> areas = stated_records();
    for (uint32_t k = 0; k < 12; ++k) areas.push_back({cast_work(k), 960});
    areas.insert(areas.end(), {{kPrimNext, 4}, {kPrims, 0x1000}, {0x80191000 + 116, 4},
                               {kSpawned, 960}, {kCompanion, 72}});
    for (const auto& [area, n] : areas) {
      expect_effect(area, n, md.changed_in<field_value>(area, n));
    }
    expect_calls(md.calls);
    call(routine, kEv);
  }
};

TEST_F(St1aSceneBStepsTest, CompanionAttachKeepsTheOldWorkWhenThePoolIsFull) {
  // Byte +6 starts as 1 so that the final 0x23 proves the 3 was written first; an OR alone would
  // leave 0x21.
  poke8(kCompanion + 6, 0x01);
  expect_calls({{"func_80031618", {}}});
  expect_effect(kEv, {{160, 4, kCompanion}});
  // Flags 1, class 32 subtype 3 over the allocator's header, kept through
  // room changes.
  expect_effect(kCompanion, merged({handed(), {{0, 1, 1}, {2, 1, 32}, {3, 1, 3}, {6, 1, 0x23}}}));
  call(kCompanionAttach, kEv, 3);
  EXPECT_EQ(peek32(kEv + 160), kCompanion);
  EXPECT_EQ(peek8(kCompanion), 1u);
  // Little-endian: class 32 (0x20) at +2 and subtype 3 at +3 read as 0x0320.
  EXPECT_EQ(peek16(kCompanion + 2), 0x0320u);
  EXPECT_EQ(peek8(kCompanion + 6), 0x23u) << "run flags 3 from the allocator, kept through rooms";
  answer("func_80031618", 0);
  // A marker value, to show that a failed allocation does not touch the pointer.
  poke32(kEv + 160, 0x12345678);
  expect_calls({{"func_80031618", {}}});
  expect_effect(kEv, {});
  expect_effect(kCompanion, {});
  call(kCompanionAttach, kEv, 1);
  EXPECT_EQ(peek32(kEv + 160), 0x12345678u);
}

TEST_F(St1aSceneBStepsTest, BackgroundLoweringRunsOnTimers1To359Only) {
  seed_casts();
  poke8(kPlayer, 3);
  at(0);
  step(kBg0Lower);
  EXPECT_EQ(peek8(0x800C356F), 14u);
  EXPECT_EQ(bg_mode(0), 3u);
  EXPECT_EQ(words(kBg + 4, 3), (std::vector<uint32_t>{0, 0x00E00000, 0x00E00000}));
  EXPECT_EQ(peek16(kSpawned + 88), 320u);
  EXPECT_EQ(peek8(kCompanion + 3), 0u);
  EXPECT_EQ(peek8(cast_work(0)) & 2, 0u);
  EXPECT_EQ(peek8(kPlayer), 1u);
  at(1);
  step(kBg0Lower);
  // 14680064 - 43690.88512 = 14636373.11, cut to 14636373, so a positive result loses 43691.
  EXPECT_EQ(peek32(kBg + 8), 0x00E00000u - 43691);
  for (int32_t t = 2; t <= 400; ++t) {
    at(t);
    step(kBg0Lower);
  }
  // The first 335 steps take 43691 each and leave 43579. The next gives -111.88, cut to -111, and
  // from there truncation toward zero makes each step 43690. After 359 steps the word is -1004981,
  // and timers 360 to 400 leave it there.
  EXPECT_EQ(peek32(kBg + 8), 0xFFF0AA4Bu);
}

TEST_F(St1aSceneBStepsTest, GlowRisesInStepsOf8HoldsAt255AndFallsBack) {
  seed_casts();
  const struct {
    int32_t t;
    uint32_t level;
  } cases[] = {{0, 0},    {1, 8},    {31, 248}, {32, 255}, {63, 255},
               {64, 255}, {65, 247}, {95, 7},   {96, 0},   {500, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.t);
    // Rewound so that each case's first packet lands at kPrims, where the checks below read it.
    poke32(kPrimNext, kPrims);
    at(c.t);
    step(kGlowPulse);
    // The top byte 0x32 is the GPU's code for a semi-transparent shaded triangle; the level is its
    // red byte.
    EXPECT_EQ(peek32(kPrims + 4), 0x32000000u | c.level);
    EXPECT_EQ(peek32(kPrims + 8), (108u << 16) | 170);
  }
  EXPECT_EQ(peek16(cast_work(1) + 86), 128u);
  EXPECT_EQ(bg_mode(0), 0u);
  // One release over ten frames: only timer 0 exchanges the companion.
  EXPECT_EQ(args_of("func_80031988").size(), 1u);
  EXPECT_EQ(peek8(kCompanion + 3), 1u);
}

TEST_F(St1aSceneBStepsTest, RampsSpawnAtZeroAndRaiseTheirCastsWordEveryLaterFrame) {
  const struct {
    uint32_t routine, cast;
    int32_t step;
    uint32_t spawn, spawned_step;
  } cases[] = {
      {kRampA, 2, 16, 0x8012F7CC, 0},
      {kRampB, 1, 48, 0x8012F7E0, 1},
      {kRampC, 1, 8, 0x8012F7F4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    reset_calls();
    seed_casts();
    fill(kSpawned, 0x100, 0);
    // A nonzero start, so the 0 expected below must come from the step.
    poke32(kSpawned + 72, 99);
    at(0);
    step(c.routine);
    EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{c.spawn});
    EXPECT_EQ(peek32(kSpawned + 72), 0u);
    EXPECT_EQ(peek8(kSpawned + 9), c.spawned_step);
    poke32(cast_work(c.cast) + 72, 5);
    for (int32_t t = 1; t <= 3; ++t) {
      at(t);
      step(c.routine);
    }
    EXPECT_EQ(peek_s32(cast_work(c.cast) + 72), 5 + 3 * c.step);
  }
  // The cases share memory and run in order: kRampB turned record 1 on, and kRampC turned it off
  // and record 2 on.
  EXPECT_EQ(bg_mode(1), 0u);
  EXPECT_EQ(bg_mode(2), 3u);
}

TEST_F(St1aSceneBStepsTest, RampStepsReleaseFromTheRightPools) {
  seed_casts();
  at(0);
  // Differs from kCompanion, so the release of the old companion can be told from one of the new.
  poke32(kEv + 160, 0x801B9100);  // the companion before
  step(kRampA);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{0x801B9100}) << "the old companion goes";
  EXPECT_EQ(peek32(kEv + 160), kCompanion);
  EXPECT_EQ(peek8(kSpawned + 12), 0x61u) << "cast 1's slot id";
  EXPECT_EQ(peek16(cast_work(1) + 86), 2048u);
  reset_calls();
  step(kRampB);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{cast_work(1)});
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{cast_work(2)});
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kCompanion});
  EXPECT_EQ(bg_mode(1), 3u);
  EXPECT_EQ(peek8(kCompanion + 3), 3u);
  reset_calls();
  // Cast 1 now goes through func_80031A4C, while kRampB released it through func_80031824.
  step(kRoom10);
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{cast_work(1)});
  EXPECT_EQ(peek8(0x800C356F), 10u);
}

TEST_F(St1aSceneBStepsTest, Room13GivesStep3OnlyToTheLastOfItsSevenSpawns) {
  std::vector<uint32_t> answers = {kSpawned, kSpawned, kSpawned, kSpawned, kSpawned, kSpawned, 0};
  size_t n = 0;
  // The counter wraps after seven calls, so the second step starts at the first answer again.
  // `answers` is captured by reference and `spawned` is a copy, which is why the copy is renewed
  // after the change below.
  answer_import("func_8001EAE8", [&](const port_test::import_call&) { return answers[n++ % 7]; });
  spawned = answers;
  at(0);
  const uint32_t unstepped = peek8(kSpawned + 9);
  step(kRoom13);
  EXPECT_EQ(peek8(kSpawned + 9), unstepped) << "the last spawn failed";
  EXPECT_EQ(args_of("func_8001EAE8").back(), 0x8012F808u + 120);
  EXPECT_EQ(bg_mode(3), 3u);
  EXPECT_EQ(peek8(0x800C356F), 13u);
  answers[6] = kSpawned + 0x80;
  spawned = answers;
  step(kRoom13);
  EXPECT_EQ(peek8(kSpawned + 0x80 + 9), 3u);
  EXPECT_EQ(peek8(kSpawned + 9), unstepped);
}

TEST_F(St1aSceneBStepsTest, Room15ShowsCast0AndPlacesThePlayerOnTheNextFrame) {
  seed_casts();
  poke8(cast_work(0) + 9, 4);
  at(0);
  const uint32_t state = peek16(kPlayer + 8), action = peek8(kPlayer + 189);
  step(kRoom15);
  EXPECT_EQ(bg_mode(3), 0u);
  EXPECT_EQ(args_of("func_80031824"),
            (std::vector<uint32_t>{cast_work(1), cast_work(2), cast_work(3), cast_work(4),
                                   cast_work(5), cast_work(6)}));
  EXPECT_EQ(peek8(0x800C356F), 15u);
  // The seeded 1 with bit 2 set.
  EXPECT_EQ(peek8(cast_work(0)), 3u);
  EXPECT_EQ(peek8(cast_work(0) + 9), 0u);
  EXPECT_EQ(peek_s16(cast_work(0) + 22), -21);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(peek16(kPlayer + 8), state) << "placed on the next frame";
  at(1);
  step(kRoom15);
  EXPECT_EQ(peek16(kPlayer + 8), 0x0103u);
  EXPECT_EQ(peek32(kPlayer + 1072), 2200u << 16);
  EXPECT_EQ(peek16(kPlayer + 1084), 2200u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(kPlayer + 189), action | 0x10);
}

TEST_F(St1aSceneBStepsTest, Cast7ReleaseFadesAtTimer120) {
  seed_casts();
  at(0);
  step(kCast7Release);
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{cast_work(7)});
  // The frame just before the call, to pin the timer to exactly 120.
  at(119);
  step(kCast7Release);
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  at(120);
  step(kCast7Release);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{8});
}

TEST_F(St1aSceneBStepsTest, EmptyCastSlotsAreLeftAlone) {
  fill(cast_slot(0), 4 * 8, 0);
  at(0);
  // kRoom13 is left out because it reads no cast slot.
  for (uint32_t routine : {kBg0Lower, kGlowPulse, kRampA, kRampB, kRampC, kRoom10, kCast7Release,
                           kRoom15}) {
    poke32(kPrimNext, kPrims);
    step(routine);
  }
  // Later frames are run too, since the ramps look up their cast again on each one.
  at(1);
  for (uint32_t routine : {kRampA, kRampB, kRampC}) step(routine);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  EXPECT_TRUE(calls_of("func_80031A4C").empty());
}

}  // namespace st1a_scene_b_steps_test
