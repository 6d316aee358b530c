// More cues of the scene actors: the crowd's flicker, pose and animation
// cues, the spark actor's first frame, the hovering actor's bob cues, the
// scene actor's turns and actor 5's shadow.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_scene_actors_fixture.h"

namespace st1a_actor_cues_test {

using st1a_scene_actors_fixture::kEventState;
using st1a_scene_actors_fixture::kScripts;
using st1a_scene_actors_fixture::kWork;
using std::pair;
using std::vector;

// Checks actor routines by predicting each call on a model and then running the real routine. A
// test pokes the work area, sets the cut and timer with timeline(), and calls one of the class's
// helpers. The helper copies the work into a model, applies the expected steps to that copy,
// registers the model's calls and changed fields, and calls the routine last. That order matters,
// because the prediction must start from the state the routine will see. The tests then compare
// chosen bytes with literal values, so the model itself is checked too.
constexpr uint32_t kFlicker = 0x8010C8A0;
constexpr uint32_t kPoseCue = 0x8010C688, kAnimCue = 0x8010C784;

class St1aActorCuesTest : public st1a_scene_actors_fixture::St1aSceneActorsTest {
 protected:
  using starts_t = vector<pair<uint32_t, uint32_t>>;
  // Turns a script pointer held in the work back into its table index: scripts lie 64 bytes apart,
  // so kScripts + 576 gives 9. The word must point at or above kScripts, or the unsigned
  // subtraction wraps.
  uint32_t block_script(uint32_t offset) { return (peek32(kWork + offset) - kScripts) / 64; }

  // The actors as the game plays them, run on a copy of the work:
  // the calls of the routine called and its whole effect on the work.
  using model = st1a_scene_actors_fixture::actor_model<St1aActorCuesTest>;
  model start_model() { return model{{this, bytes(kWork, 1444)}}; }
  // Must run before the routine is called: it reads the work as it stands and sets it against the
  // model's copy, so a later read would already hold the result.
  void expect_model(const model& md) {
    expect_calls(md.calls);
    expect_effect(kWork, st1a_work_model::changed<field_value>(bytes(kWork, 1444), md.w));
  }
  // The crowd's flicker, with the random words `randoms` (taken in order).
  vector<uint32_t> flicker_randoms;
  // Byte 13 counts down the rest and byte 14 the flicker time. Both are tested as signed, so 128
  // to 255 count as run out. A running rest comes first; with neither running, a new rest is
  // drawn.
  void flicker() {
    model md = start_model();
    if (int8_t(md.w[13]) > 0) {
      md.w[13] = uint8_t(md.w[13] - 1);
      if (md.w[13] == 0) {
        md.rec({"rand", {}});
        // Gives a flicker time of 30 to 61 frames: 0x45 & 31 is 5, so 35.
        md.w[14] = uint8_t((flicker_randoms.front() & 31) + 30);
        flicker_randoms.erase(flicker_randoms.begin());
      }
    } else if (int8_t(md.w[14]) <= 0) {
      md.rec({"rand", {}});
      // Gives a rest of 15 to 30 frames. The cell in byte 252 keeps its last value meanwhile.
      md.w[13] = uint8_t((flicker_randoms.front() & 15) + 15);
      flicker_randoms.erase(flicker_randoms.begin());
    } else {
      // The cell changes when the count in byte 15 is a multiple of 4, tested before the count
      // goes up. Any cell but 11 becomes 11, so a starting 12 goes to 11 and later changes
      // alternate 1 and 11.
      if ((md.w[15] & 3) == 0) md.w[252] = md.w[252] == 11 ? 1 : 11;
      md.w[15] = uint8_t(md.w[15] + 1);
      md.w[14] = uint8_t(md.w[14] - 1);
    }
    expect_model(md);
    call(kFlicker, kWork);
  }
  void pose_cue() {
    model md = start_model();
    st1a_scene_actors_fixture::pose_cue(md);
    expect_model(md);
    call(kPoseCue, kWork, kEventState, kWork + 840);
  }
  void anim_cue() {
    model md = start_model();
    st1a_scene_actors_fixture::anim_cue(md);
    expect_model(md);
    call(kAnimCue, kWork, kEventState, kWork + 840);
  }
  // The spark actor's frame.
  void spark_top() {
    model md = start_model();
    md.copies();
    // The handler is picked from a table by byte 8. The test must fill that table first, as the
    // expected address is read from the same memory.
    md.rec({peek32(0x80131F80 + 4 * md.w[8]), {kWork, kEventState, kWork + 840}});
    ++md.depth;
    if (md.w[8] == 0) {
      st1a_scene_actors_fixture::spark_init(md);
    } else {
      st1a_scene_actors_fixture::spark_cues(md);
    }
    --md.depth;
    // Runs after either handler, so the first frame also gets the closing calls.
    st1a_scene_actors_fixture::spark_end(md);
    expect_model(md);
    call(0x8011146C, kWork);
  }
  // A hovering actor's bob routine, called with the work and its block.
  void bob(uint32_t routine) {
    model md = start_model();
    const int32_t tm = md.timer();
    // The two starters work on neighbouring words of the block: the first sets the script at work
    // + 840, the second the one at work + 844.
    const auto a = [&](uint32_t n) { md.timed_start(0, 8, 0x80132164, n); };
    const auto b = [&](uint32_t n) { md.timed_start(4, 10, 0x801321B8, n); };
    if (routine == 0x801121AC) {
      st1a_scene_actors_fixture::hover_first_cut(md);  // the stand-in's sine is 0
    } else {
      st1a_scene_actors_fixture::bob_step(md, 0);
      md.rec({"func_80032488", {kWork}});
      if (tm == 1) {
        b(4);
        a(0);
      }
      // The timer is matched exactly, so between these frames the scripts stay as they are. At 140
      // the second script becomes 0, and at 150 it becomes 4.
      if (tm == 50 || tm == 140 || tm == 210 || tm == 290) b(0);
      if (tm == 60 || tm == 150 || tm == 220 || tm == 320) b(4);
    }
    expect_model(md);
    call(routine, kWork, kWork + 840);
  }
  // The scene actor's script at its turns of cuts 18, 21 and 23.
  void scene_turn() {
    model md = start_model();
    const uint32_t step = md.w[9];
    // Choosing an animation also clears the halfword at 1250, so the new one begins from 0 and not
    // from where the last one stood.
    const auto anim = [&](uint32_t k) {
      md.w[172] = uint8_t(k);
      md.s16(1250, 0);
    };
    const auto a = [&](uint32_t n) { md.start(1248, 4, 12, 0x80132D38, n); };
    const auto b = [&](uint32_t n) { md.start(1248, 8, 15, 0x80132D64, n); };
    // A turn needs both its step and timer 1 of its cut. In any other state the model is left
    // untouched, which makes the test expect no change at all.
    if (step == 8 && md.at(18, 1)) {
      md.s16(86, 256);
      a(4);
      b(4);
      anim(4);
      md.w[9] = 9;
    } else if (step == 10 && md.at(21, 1)) {
      anim(4);
      md.s16(86, 1024);
      a(4);
      b(8);
      md.w[9] = 11;
    } else if (step == 11 && md.at(23, 1)) {
      anim(8);
      md.s16(86, 0);
      a(1);
      b(1);
      md.w[9] = 12;
    }
    expect_model(md);
    call(0x80118638, kWork, kEventState, kWork + 1248);
  }
  // Actor 5's frame.
  void cast5() {
    model md = start_model();
    md.copies();
    md.rec({peek32(0x80132870 + 4 * md.w[8]), {kWork, kEventState, kWork + 1248}});
    ++md.depth;
    if (md.w[8] == 0) {
      md.model_setup();
      md.w[172] = 1;
      md.w[173] = 255;
      md.w[1266] = 0;
      // Clears four bytes, which takes in the halfword at 1250 that is passed to animate() below.
      md.s32(1248, 0);
      md.start(1248, 4, 12, 0x80132A58, 0);
      md.start(1248, 8, 15, 0x80132A98, 0);
      md.w[11] = 0;
      // A halfword write, so it clears bytes 9 and 10 together; with byte 11 above, all three
      // start at 0.
      md.s16(9, 0);
      md.w[8] = 1;
    } else if (md.w[9] == 2 && md.at(2, 1)) {
      md.w[172] = 4;
      md.s16(1250, 0);
      md.w[1266] = 1;
      md.w[9] = 3;
    }
    --md.depth;
    md.channel(1248, 4, 12, 0x00110010, 42, 64, 6);
    md.channel(1248, 8, 15, 0x00130012, 42, 64, 6);
    // The mask keeps the low 16 bits, dropping any sign bits the widening could bring in.
    md.animate(uint32_t(md.g16(1250)) & 0xFFFF);
    // The flag is read after the handler has run, so the shadow call already comes on the frame
    // that sets it, at timer 1 of cut 2.
    if (md.w[1266]) md.rec({"func_8002C8CC", {kWork, 64, 512, 0}});
    expect_model(md);
    call(0x80115970, kWork);
  }
};

TEST_F(St1aActorCuesTest, CrowdFlickerAlternatesRestsAndFlickersAgain) {
  vector<uint32_t> randoms{0x23, 0x45};
  answer_import("rand", [&](const port_test::import_call&) {
    const uint32_t r = randoms.front();
    randoms.erase(randoms.begin());
    return r;
  });
  flicker_randoms = randoms;
  poke8(kWork + 14, 2);
  poke8(kWork + 252, 12);
  flicker();
  EXPECT_EQ(peek8(kWork + 252), 11u);
  flicker();  // count 1: no change
  EXPECT_EQ(peek8(kWork + 252), 11u);
  EXPECT_EQ(peek8(kWork + 14), 0u);
  flicker();  // flicker time out: rest (0x23 & 15) + 15
  EXPECT_EQ(peek8(kWork + 13), 18u);
  poke8(kWork + 13, 1);
  flicker();  // rest ends: flicker (0x45 & 31) + 30
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek8(kWork + 14), 35u);
  EXPECT_EQ(peek8(kWork + 252), 11u);
  // Two flicker frames have run, at counts 0 and 1, and just the first changed the cell.
  EXPECT_EQ(peek8(kWork + 15), 2u);
}

TEST_F(St1aActorCuesTest, CrowdPoseCueStartsAnimation20AndLateCell15) {
  poke8(kWork + 8, 2);
  // A value other than 0, so that the check below proves the cue resets it.
  poke16(kWork + 840, 9);
  timeline(7, 1);
  pose_cue();
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 172), 20u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
  EXPECT_EQ(peek16(kWork + 840), 0u);
  timeline(19, 5);
  pose_cue();
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kWork + 252), 15u);
}

TEST_F(St1aActorCuesTest, CrowdAnimCueFollowsCuts27And29) {
  poke8(kWork + 8, 1);
  struct row {
    uint32_t cut;
    int32_t timer;
    uint32_t stage, anim;
  };
  const row rows[] = {
      {27, 150, 2, 8},
      {28, 1, 2, 8},     // stage 2 waits
      {27, 230, 2, 19},  // 230 of cut 27: animation 19 within the stage
      {29, 1, 3, 0},
      {29, 205, 4, 8},
  };
  // The rows build on each other: byte 8 is not poked again, so each row begins in the stage the
  // last one left.
  for (const row& r : rows) {
    timeline(r.cut, r.timer);
    anim_cue();
    EXPECT_EQ(peek8(kWork + 8), r.stage) << r.cut << " " << r.timer;
    EXPECT_EQ(peek8(kWork + 172), r.anim) << r.cut << " " << r.timer;
  }
  // The timeline still stands at cut 29, 205, so this byte alone moves stage 4 on to 5.
  poke8(kWork + 167, 255);
  anim_cue();
  EXPECT_EQ(peek8(kWork + 8), 5u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
}

TEST_F(St1aActorCuesTest, SparkActorFirstFrameStartsScripts1AndAnimation0) {
  put_words(0x80131F80, {0x801115A0, 0x80111658});
  script(0x801320F0, 1, 1, {6, 126});
  script(0x80132100, 1, 2, {2, 3, 126});
  spark_top();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork), 2u);
  EXPECT_EQ(peek8(kWork + 858), 1u);
  EXPECT_EQ(cells(), (vector<uint32_t>{6, 3}));
  EXPECT_EQ(parts(), (vector<uint32_t>{0x00050004, 0x00070006}));
  EXPECT_EQ(starts(), (starts_t{{0, 0}}));
  EXPECT_EQ(args_of("func_8002C8CC", 1), vector<uint32_t>{38});
}

TEST_F(St1aActorCuesTest, SparkActorHoldsTheFirstFrameOfAnimation3InCuts9And10) {
  put_words(0x80131F80, {0x801115A0, 0x80111658});
  for (uint32_t n = 0; n < 12; ++n) poke32(0x80132100 + 4 * n, kScripts + 64 * n);
  // Four entries fill the 16 bytes up to the table at 0x80132100; a fifth would overwrite that
  // table's first word.
  for (uint32_t n = 0; n < 4; ++n) poke32(0x801320F0 + 4 * n, kScripts + 64 * n);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  poke8(kWork + 172, 2);
  timeline(9, 1);
  spark_top();  // anim 3, B 2, behaviour 3
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(block_script(848), 2u);
  timeline(9, 10);
  spark_top();
  timeline(10, 1);
  spark_top();  // B 2, behaviour 4, still held
  timeline(10, 17);
  spark_top();
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(block_script(848), 11u);
  // Four frames give four starts of animation 3 at frame 0 and no ticks: the pose is held by
  // starting it again on each frame.
  EXPECT_EQ(starts(), (starts_t(4, {3, 0})));
  EXPECT_EQ(ticks(), 0u);
}

TEST_F(St1aActorCuesTest, HoverBobRoutinesStartTheirScriptsOnTheirFrames) {
  record({"rsin"});
  for (uint32_t n = 0; n < 6; ++n) {
    poke32(0x80132164 + 4 * n, kScripts + 64 * n);
    poke32(0x801321B8 + 4 * n, kScripts + 64 * n);
  }
  struct row {
    uint32_t routine;
    int32_t timer;
    uint32_t a, b;
    size_t starts;
  };
  const row rows[] = {
      {0x801121AC, 1, 0, 0, 1},  // bob_a: animation 0 starts, B 0 and A 0
      {0x801121AC, 60, 9, 4, 0},
      {0x801121AC, 170, 9, 0, 0},
      {0x80112284, 1, 0, 4, 0},  // bob_b: B 4 and A 0
      {0x80112284, 140, 9, 0, 0},
      {0x80112284, 320, 9, 4, 0},
  };
  for (const row& r : rows) {
    forget_calls();
    // Index 9 lies outside the six table entries, so a 9 in a row means that the routine left that
    // script alone.
    put_words(kWork + 840, {kScripts + 64 * 9, kScripts + 64 * 9});
    timeline(5, r.timer);
    bob(r.routine);
    EXPECT_EQ(block_script(840), r.a) << r.timer;
    EXPECT_EQ(block_script(844), r.b) << r.timer;
    EXPECT_EQ(starts().size(), r.starts) << r.timer;
    // A frame either starts an animation or ticks it once, so the two counts add up to 1.
    EXPECT_EQ(ticks(), 1 - r.starts) << r.timer;
  }
}

TEST_F(St1aActorCuesTest, SceneActorTurnsAtTheStartsOfCuts18To23) {
  put_words(0x80132C30, {0x80118560, 0x80118638, 0x801190BC});
  // Table A has 11 words before table B.
  for (uint32_t n = 0; n < 11; ++n) poke32(0x80132D38 + 4 * n, kScripts + 64 * n);
  for (uint32_t n = 0; n < 15; ++n) poke32(0x80132D64 + 4 * n, kScripts + 64 * n);
  struct row {
    uint32_t step, cut;
    uint32_t heading, anim, a, b;
  };
  const row rows[] = {
      {8, 18, 256, 4, 4, 4},
      {10, 21, 1024, 4, 4, 8},
      {11, 23, 0, 8, 1, 1},
  };
  for (const row& r : rows) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, r.step);
    // The 77 here and the 5 below differ from all expected results, so even the zero heading of
    // cut 23 has to be written by the routine.
    poke16(kWork + 86, 77);
    poke16(kWork + 1250, 5);
    timeline(r.cut, 1);
    scene_turn();
    EXPECT_EQ(peek8(kWork + 9), r.step + 1) << r.step;
    EXPECT_EQ(peek16(kWork + 86), r.heading) << r.step;
    EXPECT_EQ(peek8(kWork + 172), r.anim) << r.step;
    EXPECT_EQ(peek16(kWork + 1250), 0u) << r.step;
    EXPECT_EQ(block_script(1252), r.a) << r.step;
    EXPECT_EQ(block_script(1256), r.b) << r.step;
  }
}

TEST_F(St1aActorCuesTest, Actor5CastsItsShadowFromCut2) {
  put_words(0x80132870, {0x80115A90, 0x80115B48});
  // Sixteen words fill the first table exactly up to the second, 64 bytes further on.
  for (uint32_t n = 0; n < 16; ++n) {
    poke32(0x80132A58 + 4 * n, kScripts + 64 * n);
    poke32(0x80132A98 + 4 * n, kScripts + 64 * n);
  }
  timeline(0, 0);
  cast5();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(starts(), (starts_t{{1, 0}}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  // The first frame left byte 9 at 0, and the cue of cut 2 is taken only from step 2.
  poke8(kWork + 9, 2);
  timeline(2, 1);
  cast5();
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), vector<uint32_t>{64});
  EXPECT_EQ(args_of("func_8002D404", 1), (vector<uint32_t>{42, 42}));
  EXPECT_EQ(args_of("func_8002D404", 2), (vector<uint32_t>{64, 64}));
}

}  // namespace st1a_actor_cues_test
