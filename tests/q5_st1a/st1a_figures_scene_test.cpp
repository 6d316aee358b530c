// The figures' set-up and walk, the posed model, the scene puppet's
// requests, the cut-scripted cast's frozen cuts and form B's raised byte,
// and the scripted scene actor's fade, step back, held key frame, darkness
// and every cue of its script.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_scene_actors_fixture.h"

namespace st1a_figures_scene_test {

using st1a_scene_actors_fixture::kEventState;
using st1a_scene_actors_fixture::kScripts;
using st1a_scene_actors_fixture::kWork;
using std::pair;
using std::vector;

constexpr uint32_t kFigureMain = 0x8010FDE0;
constexpr uint32_t kPosedMain = 0x80111E44;
constexpr uint32_t kPuppetMain = 0x8011F3E0;
// Three-byte records, one per variant: the values for the work's bytes +2 and +3, then the shadow
// size. Variant 4's record therefore starts at kVariants + 12.
constexpr uint32_t kVariants = 0x80131EFC;
constexpr uint32_t kCutCastTop = 0x80118404;
constexpr uint32_t kSceneMain = 0x80118440;
// The face block sits at +1248 of the work, so block offset 18 is work offset 1266 in the effect
// lists. The scene actor and the cut-scripted cast lay it out differently. The scene actor keeps a
// counter and a key frame in its first word and its script pointers at +4 and +8; the cast keeps
// its script pointers at +0 and +4, with index and frames left from +8.
constexpr uint32_t kBlock = kWork + 1248;

// The helpers come in two styles. The scene actor's tests list the expected calls and fields by
// hand, while the figures, the posed model, the puppet and the cut-scripted cast are replayed on a
// copy of the work and compared with the real routine. In both styles the expectation is built
// from memory as it stands, so seeding has to be finished before the expectation is made and the
// expectation has to come before the call.
class St1aFiguresSceneTest : public st1a_scene_actors_fixture::St1aSceneActorsTest {
 protected:
  St1aFiguresSceneTest() { also_writes(kEventState + 6, 1); }  // the event's sub-step byte, the form's cue
  using starts_t = vector<pair<uint32_t, uint32_t>>;
  // Sets just the halfword position at +20, +22 and +24. The 16.16 copies stay stale, which lets a
  // test see whether a routine rebuilds them.
  void seed_position(int x, int y, int z) {
    poke16(kWork + 20, uint16_t(x));
    poke16(kWork + 22, uint16_t(y));
    poke16(kWork + 24, uint16_t(z));
  }
  // Gives the scene actor its three modes (start-up, script, idle) and puts both channels on
  // script 0. Script n is {n, 126}, so it holds cell n and a cell seen on the model names the
  // script that put it there.
  void seed_scene_actor() {
    put_words(0x80132C30, {0x80118560, 0x80118638, 0x801190BC});
    poke32(kBlock + 4, kScripts);
    poke32(kBlock + 8, kScripts);
    // Table A has 11 words before table B.
    for (uint32_t n = 0; n < 15; ++n) script(0x80132D64, n, n, {uint8_t(n), 126});
    // Table A is 0x80132D64 - 0x80132D38 = 44 bytes long, which is 11 words. A twelfth entry would
    // overwrite script 0 of table B. Both tables point at the same script bytes, so script n shows
    // cell n on either channel.
    for (uint32_t n = 0; n < 11; ++n) poke32(0x80132D38 + 4 * n, kScripts + 64 * n);
  }

  // One frame of the scene actor's main routine: the mode routine, the
  // face step's shows ({channel, cell}, channel A's first), the animation
  // (a tick, or animation `start` begun at key frame `from`), the shadow;
  // its whole effect: the history copies and `fields`.
  static constexpr uint32_t kTick = 0xFFFFFFFF;
  // The order of the calls is part of the expectation: mode routine, face cells, animation,
  // shadow. The mode routine runs first because the script pointers, animation number and shadow
  // byte it sets take effect in the same frame. The history copies are taken from the work as it
  // is now, so they hold the values from before the frame's own changes.
  void expect_scene_frame(uint32_t mode, const vector<pair<uint32_t, uint32_t>>& shows,
                          uint32_t start, uint32_t from, bool shadow,
                          const std::vector<field_value>& fields) {
    std::vector<port_test::expected_call> calls{{mode, {kWork, kEventState, kBlock}}};
    for (const auto& [channel, cell] : shows) {
      calls.push_back({"func_8002D404", {cell, 62u, 58u, 4u}});
      calls.push_back({"func_8002D320",
                       {st1a_scene_actors_fixture::kModel,
                        channel == 0 ? 0x000E000Du : 0x0010000Fu, cell + 0x100}});
    }
    // kTick cannot be mistaken for an animation number, since those are kept in the single byte
    // +172. The actor ticks when +172 still equals +173 and starts +172 from key frame +1250 when
    // they differ.
    if (start == kTick)
      calls.push_back({"func_80032488", {kWork}});
    else
      calls.push_back({"func_800322A8", {kWork, start, from}});
    if (shadow) calls.push_back({"func_8002C8CC", {kWork, 128u, 512u, 0u}});
    expect_calls(calls);
    std::vector<field_value> f = start_copies(bytes(kWork, 1444));
    f.insert(f.end(), fields.begin(), fields.end());
    expect_effect(kWork, f);
  }
  // The start-up's fields: drawn, mode, script 0 on both channels with no
  // cell shown, the scale, the fade counter and key frame cleared; the
  // scripted form dark in animation 1, the standing form lit with its
  // shadow in animation 0.
  static std::vector<field_value> start_up(uint32_t flags, bool scripted, uint32_t script_b) {
    // Fields are {offset, size, value}. Byte +173 is left at 255, which matches neither animation
    // 0 nor 1, so the same frame starts the animation instead of ticking it. The halfword at +350
    // packs three 5-bit levels: 0x0421 is level 1 in each and 0x4210 is level 16. The four-byte
    // clear at +1248 covers both the fade counter and the start key frame at +1250.
    return {{0, 1, flags},
            {8, 1, scripted ? 1u : 2u},
            {9, 1, 0},
            {10, 1, 0},
            {11, 1, 0},
            {120, 4, 0},
            {172, 1, scripted ? 1u : 0u},
            {173, 1, 255},
            {344, 2, 512},
            {346, 2, 512},
            {348, 2, 512},
            {350, 2, scripted ? 0x0421u : 0x4210u},
            {1248, 4, 0},
            {1252, 4, kScripts},
            {1256, 4, script_b},
            {1266, 1, scripted ? 0u : 1u}};
  }

  // The cut-scripted cast as the game plays it, on a copy of the
  // work (and the event's sub-step byte): the calls of the routine called
  // (those of routines it reaches by address are theirs) and its effect.
  struct model : st1a_work_model::work_model<St1aFiguresSceneTest> {
    // The event's byte +6 lies outside the work copy, so the model carries it separately and
    // expect_model checks it on its own.
    uint32_t ev6;
    // Both 16.16 position copies from the halfword position.
    void rebuild() {
      // Each axis is a little-endian halfword moved into the upper half of a word, which keeps the
      // sign and clears the fraction: 300 becomes 0x012C0000 and -8 becomes 0xFFF80000. The copies
      // lie at +28, +32, +36 and at +52, +56, +60.
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t v = uint32_t(w[20 + 2 * k] | w[21 + 2 * k] << 8) << 16;
        s32(28 + 4 * k, v);
        s32(52 + 4 * k, v);
      }
    }
    // Puts channel A on script n. Clearing the frames left along with the index matters: with a
    // count left over, face_step would go on counting down the old record before it read the new
    // script. Cleared, the first cell shows in the next face step, which the cut cast runs in the
    // same frame.
    void a(uint32_t n) {
      s32(1248, t->peek32(0x80132B2C + 4 * n));
      w[1256] = w[1257] = 0;
    }
    // The same start for channel B, from its own table and with its index and count at +1258 and
    // +1259.
    void b(uint32_t n) {
      s32(1252, t->peek32(0x80132BAC + 4 * n));
      w[1258] = w[1259] = 0;
    }
    // One step of both timed channels over {cell, duration} records. A duration d shows the cell
    // for d + 1 frames, because the frame that loads it is not counted: {11, 1, 12, 0, 127} gives
    // 11, 11, 12 and then 11 again. Unlike the scene actor's byte channels, a loaded cell goes to
    // the model even when it equals the one before.
    void face_step() {
      for (uint32_t ch = 0; ch < 2; ++ch) {
        const uint32_t script = g32(1248 + 4 * ch), ia = 1256 + 2 * ch, ca = ia + 1;
        if (w[ca] != 0) {
          --w[ca];
          continue;
        }
        uint32_t index = w[ia];
        uint32_t cell = t->peek8(script + index);
        // 126 stops the channel where it is. Index and count are left alone, so later steps read
        // the same 126 again and the last cell stays on the model until a start resets the index.
        if (cell == 126) continue;
        // 127 goes back to the first record within the same step, so the restart costs no frame.
        if (cell == 127) {
          index = 0;
          cell = t->peek8(script);
        }
        rec({"func_8002D404", {cell, 62, 58, 4}});
        rec({"func_8002D320", {g32(136), ch == 0 ? 0x000E000Du : 0x0010000Fu, cell + 0x100}});
        // The duration follows the cell, and the stored index moves past both bytes to the next
        // record. After a restart through 127 the index is 0 here, so 2 is stored.
        w[ca] = uint8_t(t->peek8(script + index + 1));
        w[ia] = uint8_t(index + 2);
      }
    }
  };
  int32_t frame() { return int32_t(peek32(st1a_scene_actors_fixture::kStepTimer)); }
  // Replays the two cut routines these tests install; another address fails the test instead of
  // passing unchecked. The second routine is a step machine on work byte +9. Step 0 starts
  // animation 17, step 1 ticks once, and step 2 has no branch here, so the actor stands still
  // until something outside the routine sets step 3.
  void cut_routine(model& md, uint32_t routine) {
    const uint32_t step = md.w[9];
    if (routine == 0x8011801C) {
      md.rec({"func_80032488", {kWork}});
    } else if (routine == 0x80117BCC) {
      if (step == 0) {
        md.rec({"func_800322A8", {kWork, 17, 0}});
        md.w[9] = 1;
      } else if (step == 1) {
        md.rec({"func_80032488", {kWork}});
        md.w[9] = 2;
      } else if (step == 3) {
        // Both starts come before the caller's face_step, so the first cells of script 9 on B and
        // script 5 on A are shown in this same frame. Step 4 then just ticks.
        md.b(9);
        md.a(5);
        md.w[9] = 4;
        md.rec({"func_80032488", {kWork}});
      } else if (step == 4) {
        md.rec({"func_80032488", {kWork}});
      }
    } else {
      ADD_FAILURE() << "no model of " << std::hex << routine;
    }
  }
  // Form B's running mode. The cues compare the frame for equality and keep no record of having
  // fired, so each acts once as long as the frame number passes its value once. The tick is
  // outside the scene test and happens whatever the scene byte holds.
  void form_b_main(model& md) {
    if (peek8(kEventState + 4) == 1) {
      const int32_t f = frame();
      if (f == 70 || f == 115) md.b(8);
      if (f == 100 || f == 175) md.b(7);
      if (f == 230) md.ev6 = (md.ev6 + 1) & 0xFF;
    }
    md.rec({"func_80032488", {kWork}});
  }
  // Work byte +3 selects the form and byte +8 the mode within it. Form A's two mode addresses are
  // at 0x80132C18 and form B's at 0x80132C20, directly before the table of forms at 0x80132C28.
  // Depth goes up around a body reached by address, so its calls are not expected from the outer
  // routine.
  void cut_body(model& md) {
    if (md.w[3] == 0) {
      const uint32_t mode = md.w[8];
      md.rec({peek32(0x80132C18 + 4 * mode), {kWork, kBlock}});
      ++md.depth;
      if (mode != 1) ADD_FAILURE() << "no model of form A's mode " << mode;
      const uint32_t entry = peek32(0x80132BD4 + 4 * peek8(st1a_scene_actors_fixture::kCutByte));
      // A cut whose entry is 0 skips everything below, history copies included. The actor then
      // keeps its pose, its face and its old +44 position.
      if (entry != 0) {
        // Four eight-byte copies: +20 to +44, +28 to +52, +36 to +60 and +84 to +92. They come
        // before the cut routine, so they keep the position and angles the frame began with even
        // if the routine changes them.
        for (uint32_t i = 0; i < 8; ++i) {
          md.w[44 + i] = md.w[20 + i];
          md.w[52 + i] = md.w[28 + i];
          md.w[60 + i] = md.w[36 + i];
          md.w[92 + i] = md.w[84 + i];
        }
        md.rec({entry, {kWork, kBlock}});
        ++md.depth;
        cut_routine(md, entry);
        --md.depth;
        md.face_step();
        md.rec({"func_8002C8CC", {kWork, 100, 512, 0}});
      }
      --md.depth;
    } else {
      const uint32_t mode = md.w[8];
      md.rec({peek32(0x80132C20 + 4 * mode), {kWork, kBlock}});
      ++md.depth;
      if (mode == 0) {
        // Form B's set-up. Seen as halfwords, the two words at +344 store 512 three times and then
        // 0x4210 at +350. Animation 22 is started here, so the set-up frame has no tick. The face
        // step after the branch still runs and shows the first cells of A's script 4 and B's
        // script 7.
        md.w[0] |= 2;
        md.rec({"func_8002F9C4", {kWork, 0}});
        md.s32(120, 0);
        md.s32(344, 0x02000200);
        md.s32(348, 0x42100200);
        md.a(4);
        md.b(7);
        md.rec({"func_800322A8", {kWork, 22, 0}});
        md.w[8] = uint8_t(mode + 1);
      } else {
        form_b_main(md);
      }
      --md.depth;
      md.face_step();
    }
  }
  // Turns the model into expectations: its calls, the bytes in which its copy differs from the
  // live work, and the event byte. The comparison reads live memory, so this must run before the
  // routine is called; afterwards the difference would be empty for a correct routine.
  void expect_model(const model& md) {
    expect_calls(md.calls);
    expect_effect(kWork, st1a_work_model::changed<field_value>(bytes(kWork, 1444), md.w));
    expect_effect(kEventState + 6, 1, {{0, 1, md.ev6}});
  }
  // Runs one frame of the cut-scripted cast through its top routine. The form's dispatcher is
  // recorded at the outer level, and what it does itself is modelled one level down.
  void cut_top() {
    model md{{this, bytes(kWork, 1444)}, peek8(kEventState + 6)};
    const uint32_t form = peek32(0x80132C28 + 4 * md.w[3]);
    md.rec({form, {kWork, kBlock}});
    ++md.depth;
    cut_body(md);
    --md.depth;
    expect_model(md);
    call(kCutCastTop, kWork);
  }
  // The figures' and the posed model's shared set-up, with the binding's
  // subtype pointer.
  static void figure_setup(model& md, uint32_t subtype_pointer, uint32_t class_after) {
    // Setting bit 2 keeps the other flag bits. The binding call comes before byte +2 is replaced,
    // so it still sees the value loaded from the variant record; storing 73 earlier would bind
    // with the wrong value. The posed model passes 0 for both arguments, which leaves +2 as it is.
    md.w[0] |= 2;
    md.rec({"func_8002F9C4", {kWork, subtype_pointer}});
    if (class_after != 0) md.w[2] = uint8_t(class_after);
    // The clear at +84 covers four bytes, the heading at +86 among them, but not the halfword at
    // +88 that the posed model copies out later.
    md.s32(84, 0);
    md.s32(344, 0x02000200);
    md.s32(348, 0x42100200);
    md.s32(112, 0);
    md.s32(116, 0);
    md.s32(100, 0);
    md.s32(68, 0);
    md.s32(72, 0);
    md.rebuild();
    md.rec({"func_800322A8", {kWork, 0, 0}});
  }
  // One frame of a figure, by mode byte +8: 0 sets up, 1 stands, 2 walks. The set-up frame starts
  // the animation and neither ticks it nor draws a shadow. The standing mode rebuilds the 16.16
  // position from the halfwords on each run; the walking mode leaves the position to the move
  // call.
  void figure() {
    model md{{this, bytes(kWork, 1444)}, peek8(kEventState + 6)};
    const uint32_t variant = md.w[12], rec = kVariants + 3 * variant;
    const auto shadow = [&] { md.rec({"func_8002C8CC", {kWork, peek8(rec + 2), 512, 0}}); };
    if (md.w[8] == 0) {
      md.w[2] = uint8_t(peek8(rec));
      md.w[3] = uint8_t(peek8(rec + 1));
      figure_setup(md, kWork + 3, 73);
      // Variant 4 alone goes into the walk, with 64 moves to make. The others stand from their
      // next frame on.
      if (variant == 4) {
        md.w[8] = 2;
        md.w[13] = 64;
      } else {
        md.w[8] = 1;
      }
    } else if (md.w[8] == 1) {
      md.rebuild();
      md.rec({"func_80032488", {kWork}});
      shadow();
    } else if (md.w[8] == 2) {
      // The count drops before it is tested and the move is made regardless, so the frame that
      // reaches 0 still walks: 64 gives exactly 64 moves. Mode 1 takes over on the frame after.
      md.w[13] = uint8_t(md.w[13] - 1);
      md.rec({"func_8002FEA4", {kWork, 32, 0, 0}});
      if (md.w[13] == 0) md.w[8] = 1;
      md.rec({"func_80032488", {kWork}});
      shadow();
    }
    expect_model(md);
    call(kFigureMain, kWork);
  }
  // The set-up falls through to the pose, so the model is already drawn on its first run. No tick
  // is recorded, so animation 0 stays on the frame it was started at.
  void posed() {
    model md{{this, bytes(kWork, 1444)}, peek8(kEventState + 6)};
    if (md.w[8] == 0) {
      figure_setup(md, 0, 0);
      md.w[8] = 1;
    }
    if (md.w[8] == 1) {
      md.rec({"func_80033A28", {kWork}});
      md.rec({"func_8003346C", {}});
    }
    expect_model(md);
    // The two bytes of +88 have to arrive at this scratchpad address, outside the work. A test
    // using this helper must first allow the write with also_writes.
    if (md.w[8] == 1) expect_effect(0x1F80012C, 2, {{0, 1, md.w[88]}, {1, 1, md.w[89]}});
    call(kPosedMain, kWork);
  }
  // The puppet's frame as the game plays it.
  void puppet() {
    // The puppet is driven from outside through its work: a signed speed at +68, a request flag at
    // +12 and an animation number at +13. Its set-up clears the word at +12, so a request placed
    // before the first run is lost.
    model md{{this, bytes(kWork, 1444)}, peek8(kEventState + 6)};
    if (md.w[8] == 0) {
      md.w[0] |= 2;
      md.rec({"func_8002F9C4", {kWork, 0}});
      md.s32(344, 0x02000200);
      md.s32(348, 0x42100200);
      md.s32(68, 0);
      md.s32(72, 0);
      md.s32(120, 0);
      md.rec({"func_800322A8", {kWork, 20, 0}});
      md.s32(12, 0);
      md.w[8] = 1;
    } else if (md.w[8] == 1) {
      const int32_t speed = int16_t(md.w[68] | md.w[69] << 8);
      if (speed != 0) md.rec({"func_8002FEA4", {kWork, speed, 0, 0}});
      // A request replaces that frame's tick, so the new animation shows key frame 0 before it
      // advances. Clearing the flag makes it start once; the number at +13 stays behind without
      // effect.
      if (md.w[12] == 0) {
        md.rec({"func_80032488", {kWork}});
      } else {
        md.rec({"func_800322A8", {kWork, md.w[13], 0}});
        md.w[12] = 0;
      }
    }
    expect_model(md);
    call(kPuppetMain, kWork);
  }
  // Calls form B's running mode directly, without the dispatchers around it. Its tick is therefore
  // expected at the outer level, and no face step follows.
  void form_b_main_call() {
    model md{{this, bytes(kWork, 1444)}, peek8(kEventState + 6)};
    form_b_main(md);
    expect_model(md);
    call(0x801182DC, kWork, kBlock);
  }
};

TEST_F(St1aFiguresSceneTest, Variant4FigureWalks64FramesThenStands) {
  poke8(kVariants + 12, 9);
  poke8(kVariants + 13, 2);
  poke8(kVariants + 14, 40);
  poke8(kWork + 12, 4);
  seed_position(100, -50, 200);
  uint32_t bound_class = 0;
  // Reads byte +2 at the moment of the binding. After the frame it already holds 73, so this is
  // how the test sees that the record's 9 was in place for the call.
  answer_import("func_8002F9C4", [&](const port_test::import_call&) {
    bound_class = peek8(kWork + 2);
    return 1u;
  });
  fill(kWork + 112, 8, 0x5A);
  figure();
  EXPECT_EQ(bytes(kWork + 112, 8), vector<uint8_t>(8, 0)) << "+112 to +119 cleared";
  EXPECT_EQ(bound_class, 9u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), vector<uint32_t>{kWork + 3});
  EXPECT_EQ(peek8(kWork + 2), 73u);
  EXPECT_EQ(peek8(kWork + 3), 2u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 13), 64u);
  EXPECT_EQ(peek32(kWork + 28), 100u << 16);
  EXPECT_EQ(peek32(kWork + 56), uint32_t(-50) << 16);
  EXPECT_EQ(peek32(kWork + 60), 200u << 16);
  EXPECT_EQ(starts(), (starts_t{{0, 0}}));
  EXPECT_EQ(ticks(), 0u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  // The set-up frame does not walk, so these are moves 1 to 63 and the figure is still in mode 2.
  // The next run makes move 64, and the one after that stands. That gives 64 moves, but 65 ticks
  // and 65 shadows.
  for (int frame = 1; frame <= 63; ++frame) figure();
  EXPECT_EQ(peek8(kWork + 8), 2u);
  figure();  // frame 64: the last move
  EXPECT_EQ(peek8(kWork + 8), 1u);
  figure();
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>(64, 32));
  EXPECT_EQ(ticks(), 65u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), vector<uint32_t>(65, 40));
}

TEST_F(St1aFiguresSceneTest, StandingFigureRebuilds1616FromTheHalfwordPosition) {
  poke8(kWork + 12, 1);
  figure();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 2), 73u);
  // The position changes after the set-up, so the new values in the 16.16 copies can come only
  // from the standing mode's own rebuild.
  seed_position(300, 7, -8);
  figure();
  EXPECT_EQ(peek32(kWork + 28), 300u << 16);
  EXPECT_EQ(peek32(kWork + 52), 300u << 16);
  EXPECT_EQ(peek32(kWork + 36), uint32_t(-8) << 16);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 0u);
}

TEST_F(St1aFiguresSceneTest, PosedModelShowsItsFrameWithoutAdvancing) {
  poke16(kWork + 88, 0x0123);
  also_writes(0x1F80012C, 2);  // the pose's angle halfword on the scratchpad
  posed();
  posed();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(0x1F80012C), 0x0123u);
  EXPECT_EQ(calls_of("func_80033A28").size(), 2u);
  EXPECT_EQ(calls_of("func_8003346C").size(), 2u);
  EXPECT_EQ(ticks(), 0u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), vector<uint32_t>{0});
}

TEST_F(St1aFiguresSceneTest, PuppetTakesARequestOnTheNextRunWithoutAdvancing) {
  puppet();
  EXPECT_EQ(starts(), (starts_t{{20, 0}}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork), 2u);
  // The request for animation 7 is served on the next run with no tick; the run after that ticks
  // once. The speed of -48 then has to reach the move call sign-extended to 32 bits, not as
  // 0xFFD0.
  poke8(kWork + 12, 1);
  poke8(kWork + 13, 7);
  puppet();
  EXPECT_EQ(starts(), (starts_t{{20, 0}, {7, 0}}));
  EXPECT_EQ(ticks(), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  puppet();
  EXPECT_EQ(ticks(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 0u);
  poke16(kWork + 68, uint16_t(-48));
  puppet();
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>{uint32_t(-48)});
}

TEST_F(St1aFiguresSceneTest, CutCastFreezesInACutWithoutRoutine) {
  poke32(0x80132C28, 0x80118234);
  put_words(0x80132C18, {0x80117B0C, 0x80118138});
  poke32(0x80132BD4 + 4 * 5, 0);
  poke8(kWork + 8, 1);
  // The position and its history copy are given different values, 33 and 9, so the test can tell
  // whether the copies ran. Cut 5 has no routine and must leave 9; cut 7 has one and must bring
  // 33.
  poke16(kWork + 20, 33);
  poke16(kWork + 44, 9);
  timeline(5, 12);
  cut_top();
  EXPECT_EQ(import_calls.size(), 0u);
  EXPECT_EQ(peek16(kWork + 44), 9u);
  // A cut with a routine runs it, the face step and the shadow of 100.
  poke32(0x80132BD4 + 4 * 7, 0x8011801C);
  poke32(kBlock, kScripts);
  poke32(kBlock + 4, kScripts);
  timeline(7, 12);
  cut_top();
  EXPECT_EQ(ticks(), 1u);
  EXPECT_EQ(peek16(kWork + 44), 33u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), vector<uint32_t>{100});
}

TEST_F(St1aFiguresSceneTest, CutCastStepsReachTheirSecondPhaseOnlyFromOutside) {
  poke32(0x80132C28, 0x80118234);
  put_words(0x80132C18, {0x80117B0C, 0x80118138});
  poke32(0x80132BD4 + 4 * 2, 0x80117BCC);
  poke32(kBlock, kScripts);
  poke32(kBlock + 4, kScripts);
  for (uint32_t n = 0; n < 10; ++n) {
    poke32(0x80132B2C + 4 * n, kScripts + 64 * n);
    script(0x80132BAC, n, n, {uint8_t(n), 0, 126});
  }
  poke8(kWork + 8, 1);
  // Four frames: the first starts animation 17, the second ticks, and the last two wait in step 2
  // doing nothing to the animation. That is why just one tick is counted.
  for (int t = 0; t < 4; ++t) {
    timeline(2, t);
    cut_top();
  }
  EXPECT_EQ(peek8(kWork + 9), 2u);  // waits in step 2
  EXPECT_EQ(starts(), (starts_t{{17, 0}}));
  EXPECT_EQ(ticks(), 1u);
  poke8(kWork + 9, 3);  // the event data raises it
  forget_calls();
  cut_top();
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek32(kBlock + 4), kScripts + 64 * 9);
  EXPECT_EQ(peek32(kBlock), kScripts + 64 * 5);
  EXPECT_EQ(ticks(), 1u);
}

TEST_F(St1aFiguresSceneTest, FormBRaisesTheEventByteOncePerRecordAt230) {
  poke8(kWork + 3, 1);
  put_words(0x80132C28, {0x80118234, 0x801183A4});
  put_words(0x80132C20, {0x80118270, 0x801182DC});
  for (uint32_t n = 0; n < 10; ++n) {
    poke32(0x80132B2C + 4 * n, kScripts + 64 * n);
    script(0x80132BAC, n, n, {uint8_t(n), 0, 126});
  }
  cut_top();  // mode 0: A 4, B 7, animation 22
  EXPECT_EQ(starts(), (starts_t{{22, 0}}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke8(kEventState + 4, 1);
  poke8(kEventState + 6, 5);
  // Frames 228 to 232 pass 230 once, so the byte goes from 5 to 6 and no further. With the frame
  // at 70 and the one under another scene byte this makes 5 + 1 + 1 = 7 ticks; the set-up frame
  // adds none.
  for (int t = 228; t <= 232; ++t) {
    timeline(3, t);
    cut_top();
  }
  EXPECT_EQ(peek8(kEventState + 6), 6u);
  timeline(3, 70);
  cut_top();
  EXPECT_EQ(peek32(kBlock + 4), kScripts + 64 * 8);
  poke8(kEventState + 4, 2);  // another scene byte: no cues
  timeline(3, 230);
  cut_top();
  EXPECT_EQ(peek8(kEventState + 6), 6u);
  EXPECT_EQ(ticks(), 7u);
}

// The scene actor's script from step 2 on, one frame per cue (and a few
// near misses): the scripts started on channels A and B (10: none), the
// animation asked for and its start key frame (-1: unchanged), the
// heading, the shadow and the step after.
TEST_F(St1aFiguresSceneTest, SceneActorFollowsItsScript) {
  seed_scene_actor();
  constexpr int kSame = -1;
  struct row {
    uint8_t step;
    uint32_t cut;
    int timer;
    uint8_t key, flags;
    int a, b, anim, from;
    uint8_t step_after;
    int heading = kSame, shadow = kSame;
  };
  // Script 10 in columns a and b stands for no start, because both channels are seeded on it; the
  // rows that really start script 10 are picked out below. The near misses sit beside their cues:
  // step 2 moves on at cut 10, frame 10 but not 11, step 4 with 0xFF at +167 but not 0x7F, and
  // step 15 at key frame 39 but not 38.
  const row rows[] = {
      {2, 8, 30, 0, 0, 8, 10, kSame, kSame, 2},
      {2, 10, 10, 0, 0, 9, 9, kSame, kSame, 3},
      {2, 10, 11, 0, 0, 10, 10, kSame, kSame, 2},
      {3, 11, 30, 0, 0, 10, 10, 2, 0, 4},
      {4, 11, 31, 0, 0xFF, 10, 10, 3, 0, 5},
      {4, 11, 31, 0, 0x7F, 10, 10, kSame, kSame, 4},
      {5, 13, 1, 0, 0, 10, 10, 4, 0, 6},
      {6, 15, 1, 0, 0, 4, 4, kSame, kSame, 6},
      {6, 13, 30, 0, 0, 10, 10, kSame, kSame, 6},
      {6, 13, 125, 0, 0, 10, 10, kSame, kSame, 6},
      {6, 13, 210, 0, 0, 10, 10, kSame, kSame, 6},
      {6, 13, 260, 0, 0, 10, 10, kSame, kSame, 6},
      {6, 13, 105, 0, 0, 1, 1, kSame, kSame, 6},
      {6, 13, 192, 0, 0, 1, 1, kSame, kSame, 6},
      {6, 13, 235, 0, 0, 1, 1, kSame, kSame, 6},
      {6, 13, 333, 0, 0, 1, 1, kSame, kSame, 6},
      {6, 13, 365, 0, 0, 3, 11, kSame, kSame, 6},
      {6, 13, 380, 0, 0, 10, 12, kSame, kSame, 6},
      {6, 13, 430, 0, 0, 10, 3, kSame, kSame, 6},
      {6, 16, 1, 0, 0, 3, 5, kSame, kSame, 7},
      {7, 16, 10, 0, 0, 10, 12, kSame, kSame, 7},
      {7, 16, 35, 0, 0, 10, 5, kSame, kSame, 7},
      {7, 16, 80, 0, 0, 5, 12, kSame, kSame, 7},
      {7, 16, 130, 0, 0, 5, 12, kSame, kSame, 7},
      {7, 16, 100, 0, 0, 10, 3, kSame, kSame, 7},
      {7, 16, 180, 0, 0, 10, 3, kSame, kSame, 7},
      {7, 16, 200, 0, 0, 6, 12, kSame, kSame, 7},
      {7, 16, 290, 0, 0, 10, 6, kSame, kSame, 7},
      {7, 16, 300, 0, 0, 10, 10, 5, 0, 8},
      {8, 16, 360, 0, 0, 10, 7, kSame, kSame, 8},
      {8, 16, 320, 0, 0, 4, 13, kSame, kSame, 8},
      {8, 18, 1, 0, 0, 4, 4, 4, 0, 9, 256},
      {9, 18, 220, 0, 0, 10, 4, kSame, kSame, 9},
      {9, 18, 120, 0, 0, 10, 10, 6, 0, 9},
      {9, 18, 30, 0, 0, 10, 13, kSame, kSame, 9},
      {9, 20, 1, 0, 0, 1, 1, kSame, kSame, 10},
      {10, 20, 20, 0, 0, 4, 10, kSame, kSame, 10},
      {10, 20, 159, 0, 0, 4, 10, kSame, kSame, 10},
      {10, 20, 278, 0, 0, 4, 10, kSame, kSame, 10},
      {10, 20, 135, 0, 0, 1, 1, kSame, kSame, 10},
      {10, 20, 254, 0, 0, 1, 1, kSame, kSame, 10},
      {10, 20, 420, 0, 0, 1, 1, kSame, kSame, 10},
      {10, 20, 425, 0, 0, 7, 10, 7, 0, 10},
      {10, 20, 430, 0, 0, 10, 13, kSame, kSame, 10},
      {10, 20, 560, 0, 0, 10, 13, kSame, kSame, 10},
      {10, 20, 535, 0, 0, 10, 4, kSame, kSame, 10},
      {10, 21, 1, 0, 0, 4, 8, 4, 0, 11, 1024},
      {11, 22, 10, 0, 0, 10, 14, kSame, kSame, 11},
      {11, 22, 60, 0, 0, 10, 14, kSame, kSame, 11},
      {11, 22, 120, 0, 0, 10, 14, kSame, kSame, 11},
      {11, 22, 200, 0, 0, 10, 14, kSame, kSame, 11},
      {11, 22, 40, 0, 0, 10, 8, kSame, kSame, 11},
      {11, 22, 105, 0, 0, 10, 8, kSame, kSame, 11},
      {11, 22, 190, 0, 0, 10, 8, kSame, kSame, 11},
      {11, 23, 1, 0, 0, 1, 1, 8, 0, 12, 0},
      {12, 24, 10, 0, 0, 10, 10, kSame, kSame, 13},
      {13, 25, 1, 0, 0, 10, 10, 9, 0, 14},
      {14, 30, 30, 0, 0, 10, 10, kSame, kSame, 14},
      {14, 30, 90, 0, 0, 10, 10, kSame, kSame, 14},
      {14, 30, 250, 0, 0, 10, 10, kSame, kSame, 14},
      {14, 30, 410, 0, 0, 10, 10, kSame, kSame, 14},
      {14, 30, 60, 0, 0, 1, 1, kSame, kSame, 14},
      {14, 30, 220, 0, 0, 1, 1, kSame, kSame, 14},
      {14, 30, 400, 0, 0, 1, 1, kSame, kSame, 14},
      {14, 30, 470, 0, 0, 1, 1, kSame, kSame, 14},
      {14, 31, 10, 0, 0, 10, 10, kSame, kSame, 15},
      {15, 31, 20, 0, 0, 1, 1, kSame, kSame, 15},
      {15, 31, 21, 39, 0, 10, 10, 9, 39, 16},
      {15, 31, 21, 38, 0, 10, 10, kSame, kSame, 15},
      {16, 33, 1, 0, 0, 10, 10, kSame, kSame, 17, kSame, 0},
      {17, 33, 1, 39, 0xFF, 10, 10, kSame, kSame, 17},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "step " << int(r.step) << " at " << r.cut << ", " << r.timer);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, r.step);
    timeline(r.cut, r.timer);
    poke8(kWork + 164, r.key);
    poke8(kWork + 167, r.flags);
    // Values no row asks for: animation 40, heading 0x0123 and start key frame 0x3333. Whatever a
    // row leaves unchanged has to come out with these still in place.
    poke8(kWork + 172, 40);
    poke16(kWork + 86, 0x0123);
    poke16(kBlock + 2, 0x3333);
    poke8(kBlock + 18, 1);
    put_words(kBlock + 4, {kScripts + 64 * 10, kScripts + 64 * 10});
    // Both channels on script 10, showing its cell: only a start shows.
    put_fields(kBlock + 12, {{0, 1, 10}, {1, 1, 10}, {2, 1, 0}, {3, 1, 10}, {4, 1, 10}, {5, 1, 0}});
    // The cues that start script 10 itself.
    const bool tens = (r.step == 6 && r.cut == 13 &&
                       (r.timer == 30 || r.timer == 125 || r.timer == 210 || r.timer == 260)) ||
                      (r.step == 14 && r.cut == 30 &&
                       (r.timer == 30 || r.timer == 90 || r.timer == 250 || r.timer == 410)) ||
                      (r.step == 14 && r.cut == 31 && r.timer == 10);
    // In step 10 of cut 20, three frames start script 10 on B while A goes to script 4. The script
    // pointer alone would look like no start, so they are listed here to have their cell shown
    // again.
    const bool b_ten = tens || (r.step == 10 && r.cut == 20 &&
                                (r.timer == 20 || r.timer == 159 || r.timer == 278));
    const bool start_a = r.a != 10 || tens, start_b = r.b != 10 || b_ten;
    // In these steps the script writes 255 to +173, so the animation is started again on each
    // frame and stays on its start key frame. The step that counts is the one the frame began in:
    // the row that leaves step 2 for step 3 still holds.
    const bool hold = r.step <= 2 || r.step == 12 || r.step == 14 || r.step >= 16;
    const uint32_t anim = r.anim == kSame ? 40u : uint32_t(r.anim);
    const uint32_t from = r.from == kSame ? 0x3333u : uint32_t(r.from);
    const uint32_t shadow = r.shadow == kSame ? 1u : uint32_t(r.shadow);
    vector<pair<uint32_t, uint32_t>> shows;
    std::vector<field_value> fields{{9, 1, r.step_after},
                                    {86, 2, r.heading == kSame ? 0x0123u : uint32_t(r.heading)},
                                    {172, 1, anim},
                                    {173, 1, hold ? 255u : 40u},
                                    {1250, 2, from},
                                    {1252, 4, kScripts + 64 * uint32_t(r.a)},
                                    {1256, 4, kScripts + 64 * uint32_t(r.b)},
                                    {1266, 1, shadow}};
    // A start resets the shown byte to 255, so the face step puts the cell on the model even for
    // script 10, whose cell was there already. Script n then holds cell n at index 0, which is
    // what the three bytes at +1260 record.
    if (start_a) {
      shows.push_back({0, uint32_t(r.a)});
      fields.insert(fields.end(), {{1260, 1, uint32_t(r.a)}, {1261, 1, uint32_t(r.a)}, {1262, 1, 0}});
    }
    if (start_b) {
      shows.push_back({1, uint32_t(r.b)});
      fields.insert(fields.end(), {{1263, 1, uint32_t(r.b)}, {1264, 1, uint32_t(r.b)}, {1265, 1, 0}});
    }
    // Without a hold or a new animation number the frame ticks. A hold without a new number
    // restarts animation 40 from the seeded key frame 0x3333.
    const bool starts_anim = hold || r.anim != kSame;
    expect_scene_frame(0x80118638, shows, starts_anim ? anim : kTick, from, shadow != 0, fields);
    call(kSceneMain, kWork);
    EXPECT_EQ((peek32(kBlock + 4) - kScripts) / 64, uint32_t(r.a));
    EXPECT_EQ((peek32(kBlock + 8) - kScripts) / 64, uint32_t(r.b));
    EXPECT_EQ(peek8(kWork + 172), r.anim == kSame ? 40u : uint32_t(r.anim));
    EXPECT_EQ(peek16(kBlock + 2), r.from == kSame ? 0x3333u : uint32_t(r.from));
    EXPECT_EQ(peek8(kWork + 9), r.step_after);
    EXPECT_EQ(peek16(kWork + 86), r.heading == kSame ? 0x0123u : uint32_t(r.heading));
    EXPECT_EQ(peek8(kBlock + 18), r.shadow == kSame ? 1u : uint32_t(r.shadow));
  }
}

TEST_F(St1aFiguresSceneTest, SceneActorFadesInOver120Frames) {
  seed_scene_actor();
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 1);
  timeline(6, 61);
  // Each frame holds animation 0 and counts the fade, grey (f >> 3) + 1;
  // the 120th ends it lit.
  const auto fade_frame = [this](uint32_t f) {
    // Multiplying by 0x421 puts the same level into all three colour fields. Frame 1 gives level
    // 1, frame 119 gives (119 >> 3) + 1 = 15, or 0x3DEF, and frame 120 gives 16, which is the full
    // 0x4210. At 120 the counter goes back to 0 and the step moves to 2. No cells are expected,
    // since script 0's cell already counts as shown.
    expect_scene_frame(0x80118638, {}, 0, 0, false,
                       {{9, 1, f == 120 ? 2u : 1u},
                        {173, 1, 255},
                        {350, 2, ((f >> 3) + 1) * 0x421},
                        {1248, 2, f == 120 ? 0u : f}});
  };
  fade_frame(1);
  call(kSceneMain, kWork);
  EXPECT_EQ(peek16(kWork + 350), 0x0421u);  // grey level 1 on the first frame
  EXPECT_EQ(peek16(kBlock), 1u);
  for (uint32_t f = 2; f <= 119; ++f) {
    fade_frame(f);
    call(kSceneMain, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek16(kWork + 350), 0x3DEFu);  // level 15
  fade_frame(120);
  call(kSceneMain, kWork);  // frame 120
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek16(kBlock), 0u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
}

TEST_F(St1aFiguresSceneTest, SceneActorStepsBackOnceInCut12) {
  seed_scene_actor();
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 4);
  poke16(kWork + 24, 1000);
  // The low half is filled with 0x5555 so the test shows that the 16.16 form is rebuilt from the
  // new halfword, 1000 - 256 = 744 with a zero fraction, and not merely lowered by 256.
  poke32(kWork + 36, (1000u << 16) | 0x5555);
  timeline(12, 1);
  // 256 toward negative z in both forms, the shadow on.
  expect_scene_frame(0x80118638, {}, kTick, 0, true,
                     {{24, 2, 744}, {36, 4, 744u << 16}, {173, 1, 0}, {1266, 1, 1}});
  call(kSceneMain, kWork);
  timeline(12, 2);
  expect_scene_frame(0x80118638, {}, kTick, 0, true, {});
  call(kSceneMain, kWork);
  EXPECT_EQ(peek_s16(kWork + 24), 744);
  EXPECT_EQ(peek32(kWork + 36), 744u << 16);
  EXPECT_EQ(peek8(kBlock + 18), 1u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), (vector<uint32_t>{128, 128}));
  EXPECT_EQ(peek8(kWork + 9), 4u);
  // Step 4 ends on the animation's end byte, not on a cut or frame, so the timeline can stay where
  // it is. Animation 3 starts in this same frame from key frame 0.
  poke8(kWork + 167, 255);  // animation 2 at its end
  expect_scene_frame(0x80118638, {}, 3, 0, true, {{9, 1, 5}, {172, 1, 3}, {1250, 2, 0}});
  call(kSceneMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(peek8(kWork + 172), 3u);
}

TEST_F(St1aFiguresSceneTest, SceneActorEndsHoldingKeyFrame39) {
  seed_scene_actor();
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 15);
  poke8(kWork + 172, 9);
  poke8(kWork + 164, 39);
  // Cut 32 has no part in this exit: step 15 leaves as soon as key frame 39 is reached. From step
  // 17 on, animation 9 is started at 39 on each frame, so the actor stays frozen on that pose.
  timeline(32, 5);
  // Animation 9 asked for again (it runs already: a tick), from key frame 39.
  expect_scene_frame(0x80118638, {}, kTick, 0, false, {{9, 1, 16}, {173, 1, 9}, {1250, 2, 39}});
  call(kSceneMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 16u);
  EXPECT_EQ(peek16(kBlock + 2), 39u);
  poke8(kWork + 9, 17);
  for (int f = 0; f < 3; ++f) {
    expect_scene_frame(0x80118638, {}, 9, 39, false, {{173, 1, 255}});
    call(kSceneMain, kWork);
  }
  EXPECT_EQ(starts(), (starts_t{{9, 39}, {9, 39}, {9, 39}}));
}

TEST_F(St1aFiguresSceneTest, SceneActorStaysDarkWithoutCut6Frame60) {
  seed_scene_actor();
  timeline(5, 60);
  // The start-up, then both channels show script 0's cell 0 and the
  // dark animation 1 starts.
  expect_scene_frame(0x80118560, {{0, 0}, {1, 0}}, 1, 0, false,
                     start_up(2, true, kScripts));
  call(kSceneMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 350), 0x0421u);
  EXPECT_EQ(peek8(kBlock + 18), 0u);
  // Each pair misses cut 6, frame 60 by one cut or one frame. The actor has to stay in step 0,
  // holding animation 1 at key frame 0; with the start-up frame that makes five starts and no
  // tick.
  for (auto [cut, t] : {pair{5, 61}, pair{6, 59}, pair{6, 61}, pair{7, 60}}) {
    timeline(uint32_t(cut), t);
    expect_scene_frame(0x80118638, {}, 1, 0, false, {{173, 1, 255}});
    call(kSceneMain, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 350), 0x0421u);
  EXPECT_EQ(starts(), (starts_t(5, {1, 0})));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
}

// Every cue of the script, at its cut and frame in its step: the face
// scripts it starts on channels A and B, the animation it starts at key
// frame 0, the heading and shadow it sets and whether the step moves on;
// the frame after it does none of that.
TEST_F(St1aFiguresSceneTest, EveryCueOfTheScriptActsAtItsCutAndFrame) {
  constexpr int kNo = -1;
  constexpr uint32_t kTableA = 0x80132D38, kTableB = 0x80132D64;
  constexpr uint32_t kUnstarted = 0x801BF000, kNoAnim = 0x44, kNoHeading = 0x123;
  struct cue_row {
    uint32_t step, cut;
    int32_t frame;
    int a, b, anim, heading;
    uint32_t step_after;
    int shadow = kNo;
  };
  const cue_row rows[] = {
      {2, 8, 30, 8, kNo, kNo, kNo, 2},      {2, 10, 10, 9, 9, kNo, kNo, 3},
      {3, 11, 30, kNo, kNo, 2, kNo, 4},     {5, 13, 1, kNo, kNo, 4, kNo, 6},
      {6, 15, 1, 4, 4, kNo, kNo, 6},        {6, 13, 30, 10, 10, kNo, kNo, 6},
      {6, 13, 125, 10, 10, kNo, kNo, 6},    {6, 13, 210, 10, 10, kNo, kNo, 6},
      {6, 13, 260, 10, 10, kNo, kNo, 6},    {6, 13, 105, 1, 1, kNo, kNo, 6},
      {6, 13, 192, 1, 1, kNo, kNo, 6},      {6, 13, 235, 1, 1, kNo, kNo, 6},
      {6, 13, 333, 1, 1, kNo, kNo, 6},      {6, 13, 365, 3, 11, kNo, kNo, 6},
      {6, 13, 380, kNo, 12, kNo, kNo, 6},   {6, 13, 430, kNo, 3, kNo, kNo, 6},
      {6, 16, 1, 3, 5, kNo, kNo, 7},        {7, 16, 10, kNo, 12, kNo, kNo, 7},
      {7, 16, 35, kNo, 5, kNo, kNo, 7},     {7, 16, 80, 5, 12, kNo, kNo, 7},
      {7, 16, 130, 5, 12, kNo, kNo, 7},     {7, 16, 100, kNo, 3, kNo, kNo, 7},
      {7, 16, 180, kNo, 3, kNo, kNo, 7},    {7, 16, 200, 6, 12, kNo, kNo, 7},
      {7, 16, 290, kNo, 6, kNo, kNo, 7},    {7, 16, 300, kNo, kNo, 5, kNo, 8},
      {8, 16, 360, kNo, 7, kNo, kNo, 8},    {8, 16, 320, 4, 13, kNo, kNo, 8},
      {8, 18, 1, 4, 4, 4, 256, 9},          {9, 18, 220, kNo, 4, kNo, kNo, 9},
      {9, 18, 120, kNo, kNo, 6, kNo, 9},    {9, 18, 30, kNo, 13, kNo, kNo, 9},
      {9, 20, 1, 1, 1, kNo, kNo, 10},       {10, 20, 20, 4, 10, kNo, kNo, 10},
      {10, 20, 159, 4, 10, kNo, kNo, 10},   {10, 20, 278, 4, 10, kNo, kNo, 10},
      {10, 20, 135, 1, 1, kNo, kNo, 10},    {10, 20, 254, 1, 1, kNo, kNo, 10},
      {10, 20, 420, 1, 1, kNo, kNo, 10},    {10, 20, 425, 7, kNo, 7, kNo, 10},
      {10, 20, 430, kNo, 13, kNo, kNo, 10}, {10, 20, 560, kNo, 13, kNo, kNo, 10},
      {10, 20, 535, kNo, 4, kNo, kNo, 10},  {10, 21, 1, 4, 8, 4, 1024, 11},
      {11, 22, 10, kNo, 14, kNo, kNo, 11},  {11, 22, 60, kNo, 14, kNo, kNo, 11},
      {11, 22, 120, kNo, 14, kNo, kNo, 11}, {11, 22, 200, kNo, 14, kNo, kNo, 11},
      {11, 22, 40, kNo, 8, kNo, kNo, 11},   {11, 22, 105, kNo, 8, kNo, kNo, 11},
      {11, 22, 190, kNo, 8, kNo, kNo, 11},  {11, 23, 1, 1, 1, 8, 0, 12},
      {12, 24, 10, kNo, kNo, kNo, kNo, 13}, {13, 25, 1, kNo, kNo, 9, kNo, 14},
      {14, 30, 30, 10, 10, kNo, kNo, 14},   {14, 30, 90, 10, 10, kNo, kNo, 14},
      {14, 30, 250, 10, 10, kNo, kNo, 14},  {14, 30, 410, 10, 10, kNo, kNo, 14},
      {14, 30, 60, 1, 1, kNo, kNo, 14},     {14, 30, 220, 1, 1, kNo, kNo, 14},
      {14, 30, 400, 1, 1, kNo, kNo, 14},    {14, 30, 470, 1, 1, kNo, kNo, 14},
      {14, 31, 10, 10, 10, kNo, kNo, 15},   {15, 31, 20, 1, 1, kNo, kNo, 15},
      {16, 33, 1, kNo, kNo, kNo, kNo, 17, 0},
  };
  // Table B points 0x1000 beyond table A, so a script taken from the wrong table gives a different
  // address. The script bytes do not matter here, because the face step is not run.
  for (uint32_t n = 0; n < 11; ++n) poke32(kTableA + 4 * n, kScripts + 64 * n);
  for (uint32_t n = 0; n < 15; ++n) poke32(kTableB + 4 * n, kScripts + 0x1000 + 64 * n);
  const auto cue_at = [&](uint32_t step, uint32_t cut, int32_t frame) {
    for (const cue_row& r : rows)
      if (r.step == step && r.cut == cut && r.frame == frame) return true;
    return false;
  };
  for (const cue_row& r : rows) {
    for (const bool on : {true, false}) {
      const int32_t frame = on ? r.frame : r.frame + 1;
      // A frame that is a cue of its own in the same step and cut cannot serve as the quiet frame
      // after another cue.
      if (!on && cue_at(r.step, r.cut, frame)) continue;
      SCOPED_TRACE(testing::Message() << "step " << r.step << ", cut " << r.cut << ", frame "
                                      << frame);
      poke8(kWork + 8, 1);
      poke8(kWork + 9, r.step);
      // Key frame and end byte are cleared so that steps that can also end on the animation's
      // progress, such as 15, move on here through the timeline alone.
      poke8(kWork + 164, 0);
      poke8(kWork + 167, 0);
      poke8(kWork + 172, kNoAnim);
      poke16(kWork + 86, kNoHeading);
      put_words(kBlock + 4, {kUnstarted, kUnstarted});
      poke16(kBlock + 2, 0x5555);
      poke8(kBlock + 18, 0x11);
      timeline(r.cut, frame);
      // The face starts and the rest are the script routine's own stores.
      const bool sa = on && r.a != kNo, sb = on && r.b != kNo, sn = on && r.anim != kNo;
      // The same holding steps as in the test above. The routine is called directly, so +173 is
      // listed just for these; in the other steps it must be left untouched.
      const bool hold = r.step == 12 || r.step == 14 || r.step == 16 || r.step <= 2 ||
                        r.step == 17;
      std::vector<field_value> f{{9, 1, on ? r.step_after : r.step},
                                 {86, 2, on && r.heading != kNo ? uint32_t(r.heading) : kNoHeading},
                                 {172, 1, sn ? uint32_t(r.anim) : kNoAnim},
                                 {1250, 2, sn ? 0u : 0x5555u},
                                 {1252, 4, sa ? kScripts + 64 * uint32_t(r.a) : kUnstarted},
                                 {1256, 4, sb ? kScripts + 0x1000 + 64 * uint32_t(r.b) : kUnstarted},
                                 {1266, 1, on && r.shadow != kNo ? uint32_t(r.shadow) : 0x11u}};
      if (hold) f.push_back({173, 1, 255});
      // A channel just started has cell 0, nothing shown (0xFF) and index 0. In a whole frame the
      // face step would replace these at once; calling the routine alone lets them be checked.
      if (sa) f.insert(f.end(), {{1260, 1, 0}, {1261, 1, 0xFF}, {1262, 1, 0}});
      if (sb) f.insert(f.end(), {{1263, 1, 0}, {1264, 1, 0xFF}, {1265, 1, 0}});
      // The script routine makes no calls of its own. It stores what it wants, and the main
      // routine turns that into face, animation and shadow calls.
      expect_calls({});
      expect_effect(kWork, f);
      call(0x80118638, kWork, kEventState, kBlock);
      const bool a = on && r.a != kNo, b = on && r.b != kNo, anim = on && r.anim != kNo;
      EXPECT_EQ(peek32(kBlock + 4), a ? kScripts + 64 * uint32_t(r.a) : kUnstarted);
      EXPECT_EQ(peek32(kBlock + 8), b ? kScripts + 0x1000 + 64 * uint32_t(r.b) : kUnstarted);
      EXPECT_EQ(peek8(kWork + 172), anim ? uint32_t(r.anim) : kNoAnim);
      if (anim) { EXPECT_EQ(peek16(kBlock + 2), 0u); }
      EXPECT_EQ(peek16(kWork + 86), on && r.heading != kNo ? uint32_t(r.heading) : kNoHeading);
      EXPECT_EQ(peek8(kBlock + 18), on && r.shadow != kNo ? uint32_t(r.shadow) : 0x11u);
      EXPECT_EQ(peek8(kWork + 9), on ? r.step_after : r.step);
    }
  }
}

// Form B's cues by the record's frame while the scene byte is 1: B 8 at 70
// and 115, B 7 at 100 and 175, the event's byte +6 raised at 230; the
// frames beside them and another scene byte do nothing; the animation
// advances every frame.
TEST_F(St1aFiguresSceneTest, FormBCuesItsFacesAtItsFramesOnly) {
  constexpr uint32_t kUnstarted = 0x801BF000;
  for (uint32_t n = 0; n < 10; ++n) poke32(0x80132BAC + 4 * n, kScripts + 64 * n);
  const struct {
    uint32_t scene;
    int32_t frame;
    int b;
    uint32_t raised;
  } cases[] = {{1, 69, -1, 5},  {1, 70, 8, 5},   {1, 71, -1, 5},  {1, 99, -1, 5},
               {1, 100, 7, 5},  {1, 101, -1, 5}, {1, 114, -1, 5}, {1, 115, 8, 5},
               {1, 116, -1, 5}, {1, 175, 7, 5},  {1, 176, -1, 5}, {1, 229, -1, 5},
               {1, 230, -1, 6}, {1, 231, -1, 5}, {0, 70, -1, 5},  {2, 100, -1, 5},
               {2, 230, -1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scene " << c.scene << ", frame " << c.frame);
    forget_calls();
    poke8(kEventState + 4, c.scene);
    poke8(kEventState + 6, 5);
    // An address that is no script in the table, so a B pointer still holding it proves that no
    // start took place. The event byte is set back to 5 for each case, so 6 means raised in that
    // very frame.
    poke32(kBlock + 4, kUnstarted);
    timeline(3, c.frame);
    form_b_main_call();
    EXPECT_EQ(peek32(kBlock + 4), c.b < 0 ? kUnstarted : kScripts + 64 * uint32_t(c.b));
    EXPECT_EQ(peek8(kEventState + 6), c.raised);
    EXPECT_EQ(ticks(), 1u);
  }
}

// The scripted actor's start-up: drawn with its other flags kept, both face
// channels on script 0, dark in animation 1 with no shadow, mode 1.
TEST_F(St1aFiguresSceneTest, SceneActorStartsDrawnOnFaceScriptsZero) {
  seed_scene_actor();
  poke32(0x80132D64, kScripts + 0x1000);  // channel B's script 0 apart from A's
  put_words(kBlock, {0x5A5A5A5A, 0x801BF000, 0x801BF000});
  // 0x51 has bit 2 clear and other bits set, so 0x53 shows that the drawn bit is added without
  // losing the rest. The block is filled with junk just above for the same reason: its zeros must
  // come from the start-up.
  poke8(kWork, 0x51);
  expect_calls({{"func_8002F9C4", {kWork, 0u}}});
  std::vector<field_value> f = start_up(0x53, true, kScripts + 0x1000);
  // These channel bytes are missing from start_up because a whole frame runs the face step over
  // them straight away. Here the start-up runs alone and they keep their freshly started values.
  f.insert(f.end(), {{1260, 1, 0}, {1261, 1, 0xFF}, {1262, 1, 0}, {1263, 1, 0}, {1264, 1, 0xFF},
                     {1265, 1, 0}});
  expect_effect(kWork, f);
  call(0x80118560, kWork, kEventState, kBlock);
  EXPECT_EQ(peek8(kWork), 0x53u);
  EXPECT_EQ(peek32(kBlock), 0u) << "the fade counter and start key frame";
  EXPECT_EQ(peek32(kBlock + 4), kScripts) << "channel A on script 0";
  EXPECT_EQ(peek32(kBlock + 8), kScripts + 0x1000) << "channel B on script 0";
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek16(kWork + 350), 0x0421u);
  EXPECT_EQ(peek8(kBlock + 18), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), vector<uint32_t>{0});
}

TEST_F(St1aFiguresSceneTest, StandingSceneActorIsLitWithAShadow) {
  seed_scene_actor();
  // Any lasting difference from the scripted form comes from byte +3. With 2 there, the start-up
  // goes to mode 2, the idle routine, and skips the script. Animation 0 starts once, and on the
  // second frame +173 has taken the value of +172, so it ticks.
  poke8(kWork + 3, 2);
  expect_scene_frame(0x80118560, {{0, 0}, {1, 0}}, 0, 0, true, start_up(2, false, kScripts));
  call(kSceneMain, kWork);
  // Standing: the idle mode, a tick, the shadow.
  expect_scene_frame(0x801190BC, {}, kTick, 0, true, {{173, 1, 0}});
  call(kSceneMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(starts(), (starts_t{{0, 0}}));
  EXPECT_EQ(ticks(), 1u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), (vector<uint32_t>{128, 128}));
}

}  // namespace st1a_figures_scene_test
