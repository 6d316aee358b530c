// The talker's flap through cut 14, the crowd's held stages and repeated
// turn cue, the spark actor's behaviours and sparks, and the hovering
// actor's bob, frozen cuts and rise.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_scene_actors_fixture.h"

namespace st1a_talker_spark_test {

using st1a_scene_actors_fixture::kEventState;
using st1a_scene_actors_fixture::kWork;
using st1a_scene_actors_fixture::kWork2;
using std::vector;

constexpr uint32_t kTalkerMain = 0x8010BF50;
constexpr uint32_t kCrowdMain = 0x8010C2B0;
// The crowd tables are indexed by the subtype at work +3. Cues, kinds and shadows use four-byte
// entries and the animations two-byte ones. The cue table ends where the kind table starts, 20
// bytes on, so subtypes 0 to 4 fit.
constexpr uint32_t kCrowdCues = 0x80131DC8, kCrowdKinds = 0x80131DDC;
constexpr uint32_t kCrowdAnims = 0x80131DF0, kCrowdShadows = 0x80131DFC;
constexpr uint32_t kTurnCue = 0x8010C484, kCellCue = 0x8010C530;
constexpr uint32_t kPoseCue = 0x8010C688, kAnimCue = 0x8010C784;

constexpr uint32_t kSparkTop = 0x8011146C, kSparkPerform = 0x80111658;
constexpr uint32_t kSparkModes = 0x80131F80, kSparkOffsets = 0x80132130;
constexpr uint32_t kSparkTableA = 0x801320F0, kSparkTableB = 0x80132100;
constexpr uint32_t kFx = 0x801A1000;

constexpr uint32_t kHoverTop = 0x8011259C, kBobStep = 0x801120E4;
// The cut table is indexed by cut number and starts 40 bytes below the mode table, so cuts 0 to 9
// stay inside it. A zero entry means the cut has no routine.
constexpr uint32_t kHoverModes = 0x801321F8, kHoverCuts = 0x801321D0;
constexpr uint32_t kFrameCounter = 0x1F800002;

// Each helper follows the same order: copy the work into a model, play the expected frame on the
// copy, register the calls and changed bytes, then run the real routine. The tests add direct
// checks of chosen fields, so an error shared by model and routine can still show. State carries
// over from one call to the next within a test, which is how multi-frame cues are played.
class St1aTalkerSparkTest : public st1a_scene_actors_fixture::St1aSceneActorsTest {
 protected:
  St1aTalkerSparkTest() {
    declare_work(kFx, 72);  // the spark, a 72-byte work outside the pools
    fill(kFx, 72, 0);
  }
  // Writes the subtype into kWork and fills only that subtype's row of the four tables. A cue
  // routine run on another work with another subtype reads its own row, which this leaves alone.
  void seed_crowd(uint32_t subtype, uint32_t cue, uint32_t kind, uint32_t anim, uint32_t shadow) {
    poke8(kWork + 3, subtype);
    poke32(kCrowdCues + 4 * subtype, cue);
    poke32(kCrowdKinds + 4 * subtype, kind);
    poke8(kCrowdAnims + 2 * subtype, anim);
    poke32(kCrowdShadows + 4 * subtype, shadow);
  }
  // Must run before a test puts its own markers in +844 and +848, because it points both script
  // words at the first script.
  void seed_spark() {
    put_words(kSparkModes, {0x801115A0, 0x80111658});
    // Table A has room for 4 words before table B, B for 12 before the
    // offsets.
    for (uint32_t n = 0; n < 12; ++n) script(kSparkTableB, n, n, {uint8_t(n), 126});
    // Table A's entry n points at the same script as table B's entry n, so a test tells the
    // channels apart by which word changed, not by the script address.
    for (uint32_t n = 0; n < 4; ++n) poke32(kSparkTableA + 4 * n, st1a_scene_actors_fixture::kScripts + 64 * n);
    poke32(kWork + 844, st1a_scene_actors_fixture::kScripts);
    poke32(kWork + 848, st1a_scene_actors_fixture::kScripts);
    // Record k is (10(k + 1), -5k, k) in an eight-byte slot, so record 0 is (10, 0, 0) and record
    // 3 is (40, -15, 3). Every record differs in its first value, which shows which one a spark
    // used.
    for (uint32_t k = 0; k < 5; ++k)
      put_halves(kSparkOffsets + 8 * k, {int(10 * (k + 1)), int(-5 * int(k)), int(k)});
  }

  // The actors as the game plays them, run on a copy of the work:
  // the calls of the routine called (a routine it reaches by address is
  // stated as that call, its own calls are its own) and its whole effect.
  struct model : st1a_scene_actors_fixture::actor_model<St1aTalkerSparkTest> {
    // A second copy, for the spark's 72 bytes, so that writes outside the actor's own work are
    // predicted too.
    std::vector<uint8_t> fx;
    // Has to agree with what the test's answer to func_80031618 returns: true when it returns 0,
    // false when it returns kFx.
    bool pool_full = false;
    // A timed channel's step (script word +p, index +i, frames left +i + 1
    // of the block at +840).
    void timed_step(uint32_t p, uint32_t i, uint32_t parts) {
      // A duration of d keeps a cell for d + 1 frames: with 5, the cell is set on one frame, five
      // frames count down to 0, and the next frame reads on.
      if (w[840 + i + 1] > 0) {
        --w[840 + i + 1];
        return;
      }
      const uint32_t script = g32(840 + p);
      uint32_t cell = t->peek8(script + w[840 + i]);
      // 126 ends the script without moving the index, so later frames read the same mark again and
      // the last cell stays.
      if (cell == 126) return;
      // 127 loops within the same frame: the index returns to 0 and the first cell is used at
      // once. With {4, 0, 6, 0, 127} three frames give 4, 6, 4.
      if (cell == 127) {
        w[840 + i] = 0;
        cell = t->peek8(script);
      }
      rec({"func_8002D404", {cell, 62, 58, 4}});
      rec({"func_8002D320", {g32(136), parts, cell + 0x100}});
      // The duration is read at the old index, after any wrap, so it must be taken before the
      // index moves past the pair.
      w[840 + i + 1] = uint8_t(t->peek8(script + w[840 + i] + 1));
      w[840 + i] = uint8_t(w[840 + i] + 2);
    }
  };
  // Takes the snapshot from memory as it is now, so pokes made after this point are not in the
  // model.
  model start_model(uint32_t base = kWork) { return model{{{this, bytes(base, 1444)}, base}, bytes(kFx, 72)}; }
  // Compares the model with memory that the routine has not touched yet. It therefore has to run
  // before the real call; afterwards the differences would already be gone.
  void expect_model(const model& md) {
    expect_calls(md.calls);
    expect_effect(md.base, st1a_work_model::changed<field_value>(bytes(md.base, 1444), md.w));
    expect_effect(kFx, st1a_work_model::changed<field_value>(bytes(kFx, 72), md.fx));
  }

  // The talker's frame.
  void talker() {
    // Byte +8 is the stage: 0 sets up, 1 follows the cues, 2 ignores them. Halfword +842 is the
    // flap flag and byte +14 counts flapping frames. The set-up frame reads no cue but still
    // flaps, since the flag it sets is tested further down.
    model md = start_model();
    md.copies();
    if (md.w[8] == 0) {
      md.model_setup();
      md.w[172] = 1;
      md.w[173] = 255;
      md.s16(840, 0);
      md.s16(842, 1);
      md.w[8] = 1;
    } else if (md.w[8] == 1) {
      const int32_t tm = md.timer();
      // Leaving for stage 2 does not touch the flap flag, so whatever it held at cut 15 stays for
      // good.
      if (md.cut() == 15) {
        md.w[8] = 2;
      } else if (md.cut() == 14) {
        // The cues match exact timer values. A frame that jumps over one leaves the flag as it was
        // until the next cue.
        for (int32_t f : {30, 70, 110, 168, 355, 648, 800, 898})
          if (tm == f) md.s16(842, 0);
        for (int32_t f : {60, 80, 125, 185, 390, 690, 820})
          if (tm == f) md.s16(842, 1);
      }
    }
    // Tested after the cues, so a cue acts on its own frame: at timer 30 the flag clears, the cell
    // becomes 7 and +14 does not advance.
    if (md.g16(842) != 0) {
      // The cell changes on counts divisible by 4. Anything other than 7 becomes 7, so the first
      // change gives 7 unless 7 was already there. The count is a byte, and as 256 is a multiple
      // of 4 the rhythm survives its wrap to 0.
      if (md.w[14] % 4 == 0) md.w[276] = md.w[276] == 7 ? 8 : 7;
      md.w[14] = uint8_t(md.w[14] + 1);
    } else {
      md.w[276] = 7;
    }
    md.animate(uint32_t(md.g16(840)) & 0xFFFF);
    // Bit 2 of the flags byte marks the actor as drawn, and without it the shadow call is not
    // expected.
    if (md.w[0] & 2) md.rec({"func_8002C8CC", {kWork, 36, 512, 0}});
    expect_model(md);
    call(kTalkerMain, kWork);
  }
  // The crowd's flicker on the model.
  static void flicker(model& md) {
    // Byte +13 is a wait that runs first, then +14 counts the flickering frames. Where either runs
    // out the model would need a random word, so it reports a failure instead of inventing one. A
    // case must therefore start with +13 at 2 or more, or with +13 at 0 and +14 above 0.
    if (int8_t(md.w[13]) > 0) {
      md.w[13] = uint8_t(md.w[13] - 1);
      if (md.w[13] == 0) ADD_FAILURE() << "the cases give no random words";
    } else if (int8_t(md.w[14]) <= 0) {
      ADD_FAILURE() << "the cases give no random words";
    } else {
      // The part cell alternates between 11 and 1 every four counts of +15. Any value but 11
      // becomes 11 first, including the 12 left by the set-up.
      if ((md.w[15] & 3) == 0) md.w[252] = md.w[252] == 11 ? 1 : 11;
      md.w[15] = uint8_t(md.w[15] + 1);
      md.w[14] = uint8_t(md.w[14] - 1);
    }
  }
  // A crowd cue routine on the model.
  void cue(model& md, uint32_t routine) {
    // The stage is read once, before anything changes it. The tests on it below therefore move at
    // most one stage per call, and the hold and flicker go by the stage the frame began in.
    const uint32_t stage = md.w[8];
    const uint32_t subtype = md.w[3];
    if (stage == 0) {
      md.w[0] |= 2;
      // The kind is in +2 only while the model is bound; 48 replaces it right after the call.
      // Swapping these steps would bind with the wrong class.
      md.w[2] = peek8(kCrowdKinds + 4 * subtype);
      md.rec({"func_8002F9C4", {md.base, 0}});
      md.s32(344, 0x02000200);
      md.s32(348, 0x42100200);
      md.w[2] = 48;
      md.s32(120, 0);
      md.w[173] = 255;
      md.w[172] = peek8(kCrowdAnims + 2 * subtype);
      md.s16(840, 0);
      // A word write, so it sets the stage byte +8 to 1 and also clears the turn count at +9 and
      // the two bytes after it.
      md.s32(8, 1);
      if (routine == kCellCue) {
        md.w[15] = 0;
        md.w[13] = 0;
        md.w[14] = 30;
        md.w[252] = 12;
      }
      // The set-up frame ends here and reads no cue, even if the timeline stands on one.
      return;
    }
    if (routine == kTurnCue) {
      // The stage at +8 is not advanced, so the turn happens again whenever cut 17 is at timer 1.
      // Only the count at +9 records how often.
      if (md.at(17, 1)) {
        if (subtype == 0) {
          md.s16(20, md.g16(20) - 40);
          // The word at +28 keeps the same coordinate with 16 fraction bits. Both forms move by 40
          // so they agree, and the fraction is kept: 100.5 becomes 60.5.
          md.s32(28, md.g32(28) - (40u << 16));
          md.s16(86, 1024);
        } else {
          md.s16(86, 2048);
        }
        md.w[9] = uint8_t(md.w[9] + 1);
      }
    } else if (routine == kCellCue) {
      // 255 in +173 makes the next animate start the animation again instead of ticking it, so a
      // held stage shows its start frame. It is written before the cue is tested, so the frame
      // that leaves stage 2 is still held and the first tick comes one frame later.
      if (stage == 1 || stage == 2 || stage == 5) md.w[173] = 255;
      if (stage == 5 || stage == 6) flicker(md);
      if (stage == 1 && md.at(5, 1)) md.w[8] = 2;
      if (stage == 2 && md.at(5, 10)) md.w[8] = 3;
      if (stage == 3 && md.at(6, 1)) md.w[8] = 4;
      if (stage == 4 && md.at(16, 1)) {
        // The new animation is requested with start frame 0 but without the hold, so stage 4
        // leaves +173 alone on this frame.
        md.w[172] = 25;
        md.s16(840, 0);
        md.w[8] = 5;
      }
      if (stage == 5 && md.at(16, 30)) md.w[8] = 6;
      if (stage == 6 && md.at(17, 1)) md.w[8] = 7;
    } else if (routine == kPoseCue) {
      st1a_scene_actors_fixture::pose_cue(md);
    } else {
      st1a_scene_actors_fixture::anim_cue(md);
    }
  }
  // Runs one cue routine directly, without the copies, animation and shadow of the crowd's frame.
  // The block pointer is derived from the work, so a second actor can be passed as well.
  void cue_call(uint32_t routine, uint32_t work = kWork) {
    model md = start_model(work);
    cue(md, routine);
    expect_model(md);
    call(routine, work, kEventState, work + 840);
  }
  void crowd() {
    model md = start_model();
    md.copies();
    const uint32_t subtype = md.w[3];
    const uint32_t routine = peek32(kCrowdCues + 4 * subtype);
    md.rec({routine, {kWork, kEventState, kWork + 840}});
    // While the depth is raised, calls belong to the routine reached through the table and not to
    // the crowd's own frame. It must drop back before animate, whose calls are the crowd's own.
    ++md.depth;
    cue(md, routine);
    --md.depth;
    // Runs after the cue, so a stage's new animation, hold and start frame take effect in the same
    // frame.
    md.animate(uint32_t(md.g16(840)) & 0xFFFF);
    if (md.w[0] & 2) md.rec({"func_8002C8CC", {kWork, peek32(kCrowdShadows + 4 * subtype), 512, 0}});
    expect_model(md);
    call(kCrowdMain, kWork);
  }

  // The spark actor's modes on the model.
  void spark_init(model& md) { st1a_scene_actors_fixture::spark_init(md); }
  // Asks for a work, fills it at the actor's position plus an offset record, then advances the
  // record number at +12. The five sparks of sub-state 6 use records 0 to 4 when +12 starts at 0.
  void spark(model& md) {
    md.rec({"func_80031618", {}});
    md.fx.assign(72, 0);  // what the cases' allocator leaves in it
    if (!md.pool_full) {
      md.fx[13] = 3;
      md.fx[2] = 0x80;
      md.fx[3] = 0x41;
      md.fx[0] = 5;
      const uint32_t rec = kSparkOffsets + 8 * md.w[12];
      for (uint32_t k = 0; k < 3; ++k) {
        const int32_t v = md.g16(20 + 2 * k) + int16_t(peek16(rec + 2 * k));
        // The coordinate is stored as two bytes, low byte first, so only its low 16 bits are kept
        // and negative values survive: -215 is stored as 0x29, 0xFF.
        md.fx[56 + 2 * k] = uint8_t(v);
        md.fx[57 + 2 * k] = uint8_t(v >> 8);
      }
    }
    // Outside the pool test on purpose of the count: a spark that got no work still uses up its
    // record.
    md.w[12] = uint8_t(md.w[12] + 1);
  }
  // Byte +9 is the sub-state. It is read once at the start, so a frame that changes it does not
  // also play the next sub-state's cues.
  void spark_perform(model& md) {
    const uint32_t sub = md.w[9];
    const auto anim = [&](uint32_t k) {
      md.w[172] = uint8_t(k);
      md.s16(842, 0);
    };
    // Channel A keeps its script at +844 and channel B at +848; each start replaces the script of
    // its own channel only.
    const auto a = [&](uint32_t n) { md.start(840, 4, 12, kSparkTableA, n); };
    const auto b = [&](uint32_t n) { md.start(840, 8, 15, kSparkTableB, n); };
    const auto in = [](int32_t v, std::initializer_list<int32_t> l) {
      for (int32_t x : l)
        if (x == v) return true;
      return false;
    };
    const int32_t tm = md.timer();
    const uint32_t c = md.cut();
    if (sub == 0) {
      if (md.at(2, 20)) {
        anim(1);
        md.w[9] = 1;
      }
    } else if (sub == 1) {
      // The exit is tested first and depends only on cut 7, timer 1. Missing the cut 2 cues does
      // not block it, and the animation stays whatever it was.
      if (md.at(7, 1)) {
        b(7);
        md.w[9] = 2;
      } else if (c == 2 && in(tm, {34, 122, 240, 320})) {
        b(6);
      } else if (c == 2 && in(tm, {110, 200, 295, 385})) {
        b(1);
      } else if (c == 2 && tm == 270) {
        anim(2);
      }
    } else if (sub >= 2 && sub <= 4) {
      st1a_scene_actors_fixture::spark_cues(md);
    } else if (sub == 5) {
      // Sub-state 5 looks at the timer alone, so these cues fire in whichever cut reaches them.
      if (tm == 248) b(2);
      if (tm == 280) b(11);
      if (tm == 289) {
        a(2);
        b(4);
        md.w[9] = 6;
      }
    } else if (sub == 6 && c == 11) {
      if (in(tm, {25, 30, 35})) spark(md);
      if (tm == 40) {
        // The drawn bit and the shadow flag at +858 are cleared before the spark is requested, so
        // the allocator already sees the actor hidden.
        md.w[0] &= uint8_t(~2);
        md.w[858] = 0;
        spark(md);
      }
      if (tm == 45) {
        spark(md);
        md.w[9] = 7;
      }
    }
  }
  void spark_init_call() {
    model md = start_model();
    spark_init(md);
    expect_model(md);
    call(0x801115A0, kWork, kEventState, kWork + 840);
  }
  // The argument only sets the model's expectation. The test's own answer to func_80031618 decides
  // what the real routine gets.
  void perform(bool pool_full = false) {
    model md = start_model();
    md.pool_full = pool_full;
    spark_perform(md);
    expect_model(md);
    call(kSparkPerform, kWork, kEventState, kWork + 840);
  }
  void spark_top() {
    model md = start_model();
    md.copies();
    // The routine's address is recorded before the mode is played, because the set-up changes +8
    // and would select the other table entry.
    md.rec({peek32(kSparkModes + 4 * md.w[8]), {kWork, kEventState, kWork + 840}});
    ++md.depth;
    if (md.w[8] == 0) {
      spark_init(md);
    } else {
      spark_perform(md);
    }
    --md.depth;
    // The closing step runs after the mode, so a spark actor hidden on this frame gets no shadow
    // on this frame either.
    st1a_scene_actors_fixture::spark_end(md);
    expect_model(md);
    call(kSparkTop, kWork);
  }

  // The hovering actor on the model.
  void bob_step_call(uint32_t work, uint32_t s) {
    // The caller supplies the sine the rsin answer will give, so the model and the routine work
    // from the same value.
    model md = start_model(work);
    st1a_scene_actors_fixture::bob_step(md, s);
    expect_model(md);
    call(kBobStep, work);
  }
  void hover_cut(model& md, uint32_t routine) {
    const int32_t tm = md.timer();
    // The two timed channels sit at different places: A has its script at +840 and index at +848,
    // B has its script at +844 and index at +850. Each channel's frames-left byte follows its
    // index.
    const auto a = [&](uint32_t n) { md.timed_start(0, 8, 0x80132164, n); };
    const auto b = [&](uint32_t n) { md.timed_start(4, 10, 0x801321B8, n); };
    if (routine == 0x801121AC) {
      st1a_scene_actors_fixture::hover_first_cut(md);
    } else if (routine == 0x801123AC || routine == 0x80112420) {
      if (tm == 1) {
        b(routine == 0x801123AC ? 5 : 1);
        a(1);
      }
      // The two routines differ here in one argument: 0x801123AC passes 0 where 0x80112420 passes
      // the speed at +68. Both speeds are read as signed halfwords, so 0xFFF0 is passed as -16.
      md.rec({"func_8002FEA4", {kWork, routine == 0x801123AC ? 0 : md.g16(68), md.g16(70), 0}});
      md.rec({"func_80032488", {kWork}});
    } else {
      ADD_FAILURE() << "no model of " << std::hex << routine;
    }
  }
  void hover_top() {
    model md = start_model();
    md.rec({peek32(kHoverModes + 4 * md.w[8]), {kWork, kWork + 840}});
    ++md.depth;
    // The set-up does not return: it advances +8 and goes on to the cut, so the actor moves on its
    // first frame.
    if (md.w[8] == 0) {
      md.model_setup();
      md.w[8] = uint8_t(md.w[8] + 1);
    }
    const uint32_t entry = peek32(kHoverCuts + 4 * md.cut());
    // With a zero entry neither the copies nor the cut routine runs, so the position stays frozen.
    if (entry != 0) {
      md.start_copies();
      md.rec({entry, {kWork, kWork + 840}});
      ++md.depth;
      hover_cut(md, entry);
      --md.depth;
    }
    --md.depth;
    // Outside the cut test, so the cells keep running while the actor is frozen. It also follows
    // the cut, so a script started on this frame shows its first cell at once.
    md.timed_step(0, 8, 0x00050004);
    md.timed_step(4, 10, 0x00070006);
    expect_model(md);
    call(kHoverTop, kWork);
  }
  void hover_routine(uint32_t routine) {
    model md = start_model();
    hover_cut(md, routine);
    expect_model(md);
    call(routine, kWork, kWork + 840);
  }
  void timed_start_call(uint32_t routine, uint32_t n) {
    model md = start_model();
    if (routine == 0x80111F40) {
      md.timed_start(0, 8, 0x80132164, n);
    } else {
      md.timed_start(4, 10, 0x801321B8, n);
    }
    expect_model(md);
    call(routine, kWork + 840, n);
  }
};

// Frames 0 to 29 each count once, including the set-up frame, which leaves +14 at 30. Frame 30
// clears the flag before the flap is tested.
TEST_F(St1aTalkerSparkTest, TalkerFlapsFromItsFirstFrameUntilFrame30OfCut14) {
  timeline(14, 0);
  talker();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 842), 1u);
  vector<uint32_t> cells{peek8(kWork + 276)};
  for (int t = 1; t <= 34; ++t) {
    timeline(14, t);
    talker();
    cells.push_back(peek8(kWork + 276));
  }
  // Changes on counts 0, 4, 8, ...: 7, then 8 from frame 4, 7 from 8 ...
  EXPECT_EQ(cells[0], 7u);
  EXPECT_EQ(cells[3], 7u);
  EXPECT_EQ(cells[4], 8u);
  EXPECT_EQ(cells[8], 7u);
  EXPECT_EQ(cells[28], 8u);
  EXPECT_EQ(cells[29], 8u);
  EXPECT_EQ(cells[30], 7u);  // flag cleared at frame 30: cell 7
  EXPECT_EQ(cells[34], 7u);
  EXPECT_EQ(peek8(kWork + 14), 30u);  // the counter keeps its value
  EXPECT_EQ(peek16(kWork + 842), 0u);
  // One start in 35 frames: animation 1 is asked for at set-up and then only ticks.
  EXPECT_EQ(starts(), (vector<std::pair<uint32_t, uint32_t>>{{1, 0}}));
  EXPECT_EQ(args_of("func_8002C8CC", 1), vector<uint32_t>(35, 36));
}

TEST_F(St1aTalkerSparkTest, TalkerStillFlappingAtCut15FlapsOn) {
  timeline(14, 0);
  talker();
  timeline(14, 30);
  talker();
  timeline(14, 60);  // talking again
  talker();
  timeline(15, 0);
  talker();
  EXPECT_EQ(peek8(kWork + 8), 2u);
  timeline(14, 70);  // no longer read
  talker();
  EXPECT_EQ(peek16(kWork + 842), 1u);
  EXPECT_EQ(peek8(kWork + 14), 4u);  // counted on frames 0, 60, cut 15 and 70
}

TEST_F(St1aTalkerSparkTest, CrowdHoldStagesShowFrameZeroOfTheirAnimation) {
  seed_crowd(2, kCellCue, 61, 6, 44);
  uint32_t bound_class = 0;
  // The class is captured inside the bind call, as it holds 61 only at that moment and is 48 again
  // when the frame ends.
  answer_import("func_8002F9C4", [&](const port_test::import_call&) {
    bound_class = peek8(kWork + 2);
    return 1u;
  });
  timeline(4, 0);
  crowd();
  EXPECT_EQ(bound_class, 61u);
  EXPECT_EQ(peek8(kWork + 2), 48u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 252), 12u);
  EXPECT_EQ(peek8(kWork + 14), 30u);
  for (int t = 1; t <= 3; ++t) {
    timeline(4, t);
    crowd();
  }
  timeline(5, 1);
  crowd();  // stage 2, still held
  EXPECT_EQ(peek8(kWork + 8), 2u);
  // Five starts: the set-up frame, three frames of cut 4, and cut 5 at timer 1. No tick occurs
  // between them.
  EXPECT_EQ(starts(), (vector<std::pair<uint32_t, uint32_t>>(5, {6, 0})));
  EXPECT_EQ(ticks(), 0u);
  timeline(5, 10);
  crowd();  // stage 3: the animation plays on
  timeline(5, 11);
  crowd();
  EXPECT_EQ(peek8(kWork + 8), 3u);
  // Timer 10 was entered in stage 2 and still restarts the animation; timer 11 is the first frame
  // entered in stage 3 and gives the single tick.
  EXPECT_EQ(ticks(), 1u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), vector<uint32_t>(7, 44));
}

// The crowd's cell, pose and animation cues, one frame per stage at its
// cue (and near misses): the stage after, the hold (+173 = 255), the
// animation asked for, its start frame +840, the part cell +252 and the
// flicker (its still timer +13 counting down) where the tables name them.
TEST_F(St1aTalkerSparkTest, CrowdCueRoutinesFollowTheirStageTables) {
  // Marks a field the row expects to be left alone. It cannot be 0, since 0 is a real expected
  // animation and start frame.
  constexpr int kSame = -1;
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t stage;
    uint32_t cut;
    int timer;
    bool held_record;
    uint8_t stage_after;
    bool hold;
    int anim, from, cell;
    bool flickers;
  } rows[] = {
      {"cell 1", kCellCue, 1, 5, 1, false, 2, true, kSame, kSame, kSame, false},
      {"cell 1, early", kCellCue, 1, 5, 0, false, 1, true, kSame, kSame, kSame, false},
      {"cell 2", kCellCue, 2, 5, 10, false, 3, true, kSame, kSame, kSame, false},
      {"cell 2, another cut", kCellCue, 2, 4, 10, false, 2, true, kSame, kSame, kSame, false},
      {"cell 3", kCellCue, 3, 6, 1, false, 4, false, kSame, kSame, kSame, false},
      {"cell 4", kCellCue, 4, 16, 1, false, 5, false, 25, 0, kSame, false},
      {"cell 4, waiting", kCellCue, 4, 16, 2, false, 4, false, kSame, kSame, kSame, false},
      {"cell 5", kCellCue, 5, 16, 30, false, 6, true, kSame, kSame, kSame, true},
      {"cell 5, waiting", kCellCue, 5, 16, 29, false, 5, true, kSame, kSame, kSame, true},
      {"cell 6", kCellCue, 6, 17, 1, false, 7, false, kSame, kSame, kSame, true},
      {"cell 7", kCellCue, 7, 17, 1, true, 7, false, kSame, kSame, kSame, false},
      {"pose 1", kPoseCue, 1, 6, 5, false, 2, true, kSame, kSame, kSame, false},
      {"pose 1, waiting", kPoseCue, 1, 6, 4, false, 1, true, kSame, kSame, kSame, false},
      {"pose 2", kPoseCue, 2, 7, 1, false, 3, true, 20, 0, kSame, false},
      {"pose 2, waiting", kPoseCue, 2, 6, 1, false, 2, false, kSame, kSame, kSame, false},
      {"pose 3", kPoseCue, 3, 19, 5, false, 4, true, kSame, kSame, 15, false},
      {"pose 3, waiting", kPoseCue, 3, 19, 6, false, 3, true, kSame, kSame, kSame, false},
      {"pose 4", kPoseCue, 4, 19, 5, true, 4, false, kSame, kSame, kSame, false},
      {"anim 1", kAnimCue, 1, 27, 150, false, 2, false, 8, kSame, kSame, false},
      {"anim 1, waiting", kAnimCue, 1, 27, 151, false, 1, false, kSame, kSame, kSame, false},
      {"anim 2 at 230", kAnimCue, 2, 27, 230, false, 2, false, 19, kSame, kSame, false},
      {"anim 2 in cut 27", kAnimCue, 2, 27, 1, false, 2, false, kSame, kSame, kSame, false},
      {"anim 2 at cut 29", kAnimCue, 2, 29, 1, false, 3, false, 0, kSame, kSame, false},
      {"anim 2, another cut", kAnimCue, 2, 28, 230, false, 2, false, kSame, kSame, kSame, false},
      {"anim 3", kAnimCue, 3, 29, 205, false, 4, false, 8, kSame, kSame, false},
      {"anim 4, running", kAnimCue, 4, 29, 206, false, 4, false, kSame, kSame, kSame, false},
      {"anim 4, held record", kAnimCue, 4, 29, 206, true, 5, true, kSame, kSame, kSame, false},
      {"anim 5", kAnimCue, 5, 29, 205, true, 5, false, kSame, kSame, kSame, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    poke8(kWork + 8, r.stage);
    // Starting the wait at 5 lets a flickering stage count it to 4 without reaching the point
    // where a random word is needed.
    poke8(kWork + 13, 5);
    poke8(kWork + 14, 30);
    poke8(kWork + 167, r.held_record ? 255 : 0);
    poke8(kWork + 172, 40);
    // This and the other odd fillers differ from the values the cues write, so an untouched field
    // can be told from one that was set. They are written again for each row because the rows
    // share one work.
    poke8(kWork + 173, 0x5A);
    poke8(kWork + 252, 0x44);
    poke16(kWork + 840, 0x3333);
    timeline(r.cut, r.timer);
    cue_call(r.routine);
    EXPECT_EQ(peek8(kWork + 8), r.stage_after);
    EXPECT_EQ(peek8(kWork + 173), r.hold ? 255u : 0x5Au);
    EXPECT_EQ(peek8(kWork + 172), r.anim == kSame ? 40u : uint32_t(r.anim));
    EXPECT_EQ(peek16(kWork + 840), r.from == kSame ? 0x3333u : uint32_t(r.from));
    EXPECT_EQ(peek8(kWork + 252), r.cell == kSame ? 0x44u : uint32_t(r.cell));
    EXPECT_EQ(peek8(kWork + 13), r.flickers ? 4u : 5u);
  }
}

// Stage 0 of every crowd cue routine is the crowd's set-up: drawn, its
// model bound, size 512 and colour 0x4210, class 48, the subtype's first
// animation asked for from nothing, the start frame 0 and cue stage 1.
TEST_F(St1aTalkerSparkTest, EveryCrowdCueRoutineSetsTheMemberUpInStageZero) {
  for (uint32_t routine : {kTurnCue, kCellCue, kPoseCue, kAnimCue}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    // Fills the fields with leftovers, so a field the set-up fails to write is noticed. The flags
    // start without the drawn bit and the stage word is put back to 0 for each routine.
    fill_pattern(kWork, 960);
    put_fields(kWork, {{0, 1, 0x01}, {8, 4, 0}});
    seed_crowd(1, routine, 61, 7, 30);
    // Cleared on each pass so that the count of one bind call below applies to this routine alone.
    import_calls.clear();
    timeline(40, 3);
    cue_call(routine);
    EXPECT_EQ(peek8(kWork) & 2, 2u);
    EXPECT_EQ(peek8(kWork + 2), 48u);
    EXPECT_EQ(peek32(kWork + 8), 1u);
    EXPECT_EQ(peek32(kWork + 120), 0u);
    EXPECT_EQ(words(kWork + 344, 2), (vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(peek8(kWork + 172), 7u);
    EXPECT_EQ(peek8(kWork + 173), 255u);
    EXPECT_EQ(peek16(kWork + 840), 0u) << "start frame 0";
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  }
}

// Two passes over cut 17, timer 1 take the position from 100 to 60 and then 20, while timer 2
// changes nothing. Subtype 1 on the second work turns to 2048 and stays at 100.
TEST_F(St1aTalkerSparkTest, CrowdTurnCueRepeatsAtEveryCut17Record) {
  seed_crowd(0, kTurnCue, 61, 3, 30);
  poke16(kWork + 20, 100);
  poke32(kWork + 28, 100u << 16 | 0x8000);
  poke8(kWork + 8, 1);
  timeline(17, 1);
  cue_call(kTurnCue);
  EXPECT_EQ(peek_s16(kWork + 20), 60);
  EXPECT_EQ(peek32(kWork + 28), 60u << 16 | 0x8000);
  EXPECT_EQ(peek16(kWork + 86), 1024u);
  timeline(17, 2);
  cue_call(kTurnCue);
  timeline(17, 1);  // a later record of cut 17
  cue_call(kTurnCue);
  EXPECT_EQ(peek_s16(kWork + 20), 20);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek8(kWork + 8), 1u);

  poke8(kWork2 + 3, 1);
  poke8(kWork2 + 8, 1);
  poke16(kWork2 + 20, 100);
  cue_call(kTurnCue, kWork2);
  EXPECT_EQ(peek16(kWork2 + 86), 2048u);
  EXPECT_EQ(peek_s16(kWork2 + 20), 100);
}

// The spark actor's set-up: drawn, scale 512 with colour 0x4210, the
// shadow on, scripts 1 on both channels, mode 1.
TEST_F(St1aTalkerSparkTest, SparkActorSetUpShowsItAtScale512) {
  seed_spark();
  poke8(kWork, 0x41);
  fill(kWork + 344, 8, 0x5A);
  spark_init_call();
  EXPECT_EQ(peek8(kWork), 0x43u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork + 840 + 18), 1u);
  EXPECT_EQ(peek32(kWork + 840), 0u);
  EXPECT_EQ(peek32(kWork + 844), st1a_scene_actors_fixture::kScripts + 64 * 1);
  EXPECT_EQ(peek32(kWork + 8), 1u);
}

TEST_F(St1aTalkerSparkTest, SparkActorLeavesSubState1AtCut7WithoutCut2s270) {
  seed_spark();
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 1);
  poke8(kWork + 172, 1);
  timeline(2, 270);  // in time: animation 2 from frame 0
  perform();
  EXPECT_EQ(peek8(kWork + 172), 2u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  // Put back to 1 so that the next two steps can show that neither cut 7 nor the late cut 2 cue
  // selects animation 2.
  poke8(kWork + 172, 1);
  timeline(7, 1);
  perform();
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek32(kWork + 848), st1a_scene_actors_fixture::kScripts + 64 * 7);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  timeline(2, 270);  // too late: behaviour 2 ignores it
  perform();
  EXPECT_EQ(peek8(kWork + 172), 1u);
}

// The spark actor's behaviour 0 starts animation 1 at cut 2, timer 20 and
// moves on; behaviour 5 changes its scripts on its timers in any cut and
// moves on at 289; behaviour 7 does nothing. Script n is kScripts + 64 n.
TEST_F(St1aTalkerSparkTest, SparkActorsFirstAndFifthSubStatesFollowTheirTimers) {
  constexpr uint32_t kScripts = st1a_scene_actors_fixture::kScripts;
  constexpr uint32_t kNone = 0x5A5A5A5A;
  const struct {
    uint8_t sub;
    uint32_t cut;
    int timer;
    uint32_t anim, from, a, b;
    uint8_t sub_after;
  } cases[] = {
      {0, 2, 20, 1, 0, kNone, kNone, 1},
      {0, 2, 19, 40, 0x3333, kNone, kNone, 0},
      {0, 3, 20, 40, 0x3333, kNone, kNone, 0},
      {5, 8, 248, 40, 0x3333, kNone, kScripts + 64 * 2, 5},
      {5, 2, 280, 40, 0x3333, kNone, kScripts + 64 * 11, 5},
      {5, 12, 289, 40, 0x3333, kScripts + 64 * 2, kScripts + 64 * 4, 6},
      {5, 12, 288, 40, 0x3333, kNone, kNone, 5},
      {7, 11, 40, 40, 0x3333, kNone, kNone, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.sub) << " " << c.cut << " " << c.timer);
    seed_spark();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, c.sub);
    poke8(kWork + 172, 40);
    poke16(kWork + 842, 0x3333);
    // Follows seed_spark, which writes these two words itself; the filler then shows which channel
    // a cue changed.
    put_words(kWork + 844, {kNone, kNone});
    timeline(c.cut, c.timer);
    perform();
    EXPECT_EQ(peek8(kWork + 9), c.sub_after);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek16(kWork + 842), c.from);
    EXPECT_EQ(words(kWork + 844, 2), (std::vector<uint32_t>{c.a, c.b}));
  }
}

TEST_F(St1aTalkerSparkTest, SparkActorHidesAtTimer40BeforeItsSpark) {
  seed_spark();
  put_halves(kWork + 20, {1000, -200, 500});
  poke8(kWork, 3);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 6);
  poke8(kWork + 840 + 18, 1);
  poke8(kWork + 12, 3);
  // Holds the flags as they were when the work was requested, which is the only way to see that
  // hiding comes before the spark.
  uint32_t flags_at_spark = 0;
  answer_import("func_80031618", [&](const port_test::import_call&) {
    flags_at_spark = peek8(kWork);
    fill(kFx, 72, 0);
    return kFx;
  });
  timeline(11, 35);
  spark_top();
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  forget_calls();
  poke8(kWork, 1);  // hidden: no shadow though the flag is on
  timeline(11, 36);
  spark_top();
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  poke8(kWork, 3);
  forget_calls();
  // The spark at timer 35 advanced +12 to 4, so it is set back to 3 to have timer 40 use record 3.
  poke8(kWork + 12, 3);
  timeline(11, 40);
  spark_top();
  EXPECT_EQ(flags_at_spark, 1u);
  EXPECT_EQ(peek8(kWork + 840 + 18), 0u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  EXPECT_EQ(peek8(kWork + 12), 4u);
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ(peek16(kFx + 2), 0x4180u);
  EXPECT_EQ(peek8(kFx + 13), 3u);
  EXPECT_EQ(peek_s16(kFx + 56), 1040);  // record 3: (40, -15, 3)
  EXPECT_EQ(peek_s16(kFx + 58), -215);
  EXPECT_EQ(peek_s16(kFx + 60), 503);
}

TEST_F(St1aTalkerSparkTest, ASkippedSparkStillCountsSoTheNextUsesTheNextRecord) {
  seed_spark();
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 6);
  bool full = true;
  // Captures the variable by reference, so clearing it below makes the same answer start handing
  // out the work.
  answer_import("func_80031618", [&](const port_test::import_call&) {
    fill(kFx, 72, 0);
    return full ? 0u : kFx;
  });
  timeline(11, 25);
  perform(full);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  full = false;
  timeline(11, 30);
  perform(full);
  // The spark at timer 25 got no work but used record 0, so this one takes the first value of
  // record 1, 20, and not 10.
  EXPECT_EQ(peek_s16(kFx + 56), 20);  // record 1
  timeline(11, 45);
  perform(full);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek8(kWork + 12), 3u);
}

TEST_F(St1aTalkerSparkTest, HoverBobFollowsTheGlobalCounterInStep) {
  answer_import("rsin", [](const port_test::import_call& c) {
    switch (c.args[0]) {
      case 1024: return 4096u;
      case 3072: return uint32_t(-4096);
      default: return 0u;
    }
  });
  struct row {
    uint32_t counter;
    int32_t y;
  };
  // Counter 0x10 gives angle 1024, sine 4096 and height -303, four below the rest value -299; 0x30
  // gives 3072 and -295. 0x13 matches 0x10 because the mask drops the low two bits, so the angle
  // changes every four counts. One full bob takes 64 counts.
  for (const row& r : {row{0x10, -303}, row{0x13, -303}, row{0x30, -295}, row{0x00, -299}}) {
    poke16(kFrameCounter, r.counter);
    const uint32_t angle = (r.counter & 0x7C) << 6;
    const uint32_t s = angle == 1024 ? 4096u : angle == 3072 ? uint32_t(-4096) : 0u;
    bob_step_call(kWork, s);
    // The second work gets the same counter, so both actors must end at the same height.
    bob_step_call(kWork2, s);
    EXPECT_EQ(peek_s16(kWork + 22), r.y) << r.counter;
    EXPECT_EQ(peek_s16(kWork2 + 22), r.y) << r.counter;
    EXPECT_EQ(peek32(kWork + 32), peek32(kWork2 + 32));
  }
  EXPECT_EQ(args_of("rsin"), (vector<uint32_t>{1024, 1024, 1024, 1024, 3072, 3072, 0, 0}));
}

// The first form's bob starts animation 0 from frame 0 on timer 1 and only
// ticks it on other frames.
TEST_F(St1aTalkerSparkTest, HoverBobStartsItsAnimationOnTimer1) {
  answer_import("rsin", [](const port_test::import_call&) { return 0u; });
  timeline(3, 1);
  hover_routine(0x801121AC);
  EXPECT_EQ(starts(), (vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));
  EXPECT_EQ(ticks(), 0u);
  forget_calls();
  timeline(3, 2);
  hover_routine(0x801121AC);
  EXPECT_TRUE(starts().empty());
  EXPECT_EQ(ticks(), 1u);
}

TEST_F(St1aTalkerSparkTest, HoverCutWithoutRoutineFreezesItWhileCellsRun) {
  put_words(kHoverModes, {0x80112134, 0x801124D0});
  // Entry 3 of the cut table is zero, so cut 3 has no routine.
  poke32(kHoverCuts + 12, 0);
  script(0x80132164, 0, 0, {4, 0, 6, 0, 127});
  script(0x801321B8, 0, 1, {9, 0, 126});
  timed_start_call(0x80111F40, 0);
  timed_start_call(0x80111F60, 0);
  poke8(kWork + 8, 1);
  // The values at +20 and +44 differ, so a copy of one into the other would show in the check of
  // +44.
  poke16(kWork + 20, 77);
  poke16(kWork + 44, 5);
  timeline(3, 5);
  hover_top();
  hover_top();
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 0u);
  EXPECT_EQ(ticks(), 0u);
  EXPECT_EQ(peek16(kWork + 44), 5u);
  // The first call sets cells 4 and 9. On the second, channel A moves on to 6 while channel B
  // meets 126 and keeps 9 without another call.
  EXPECT_EQ(cells(), (vector<uint32_t>{4, 9, 6}));
}

TEST_F(St1aTalkerSparkTest, HoverRiseMovesOnlyByItsVerticalSpeed) {
  put_words(kHoverModes, {0x80112134, 0x801124D0});
  poke32(kHoverCuts + 8, 0x801123AC);
  script(0x80132164, 0, 0, {1, 0, 126});
  // Points channel B's first script at the one channel A uses, as this test does not look at the
  // cells.
  poke32(0x801321B8, st1a_scene_actors_fixture::kScripts);
  timed_start_call(0x80111F40, 0);
  timed_start_call(0x80111F60, 0);
  poke8(kWork + 8, 1);
  // A nonzero sideways speed that the rise has to ignore: the first speed argument stays 0 in both
  // frames.
  poke16(kWork + 68, 100);
  timeline(2, 5);
  hover_top();
  poke16(kWork + 70, 0xFFF0);
  hover_top();
  EXPECT_EQ(args_of("func_8002FEA4", 1), (vector<uint32_t>{0, 0}));
  EXPECT_EQ(args_of("func_8002FEA4", 2), (vector<uint32_t>{0, 0xFFFFFFF0}));
  EXPECT_EQ(ticks(), 2u);
}

// Stage 0 at cut 1, timer 1 covers set-up, script start, movement and the first cells in one call.
// Both channels start their script 1, giving cells 2 and 3, and the speed 48 at +68 reaches the
// move call.
TEST_F(St1aTalkerSparkTest, HoverInitPlaysItsCutInTheSameCall) {
  put_words(kHoverModes, {0x80112134, 0x801124D0});
  poke32(kHoverCuts + 4, 0x80112420);  // fly_a
  script(0x80132164, 1, 0, {2, 5, 126});
  script(0x801321B8, 1, 1, {3, 5, 126});
  poke16(kWork + 68, 48);
  timeline(1, 1);
  hover_top();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork), 2u);
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>{48});
  EXPECT_EQ(cells(), (vector<uint32_t>{2, 3}));
}

}  // namespace st1a_talker_spark_test
