// The five cast actors: held poses at the block's start frame, actor 1's
// shadow kinds and steps, actor 2's entrance, rematched cue and walk-off
// sound, actor 5's fixed-direction move, slide and walks, actor 4's steps
// and actor 3's states.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_scene_actors_fixture.h"

namespace st1a_cast_actors_test {

using st1a_scene_actors_fixture::kEventState;
using st1a_scene_actors_fixture::kScripts;
using st1a_scene_actors_fixture::kWork;
using std::pair;
using std::vector;

// The model reaches this block through work offsets instead: 1250 there is +2 here, the start
// frame; 1252 and 1256 are the script pointers at +4 and +8; 1266 is the shadow switch at +18. A
// layout change has to be made in both notations.
constexpr uint32_t kBlock = kWork + 1248;
// Actor 1's block is smaller than the one at +1248: start frame at +2 (work 842), one script
// pointer at +4 (844), the cell state from +8 (848) and the shadow kind at +11 (851).
constexpr uint32_t kBlock1 = kWork + 840;
constexpr uint32_t kCast1Main = 0x801125F8;
constexpr uint32_t kCast2Dispatch = 0x8011318C;
constexpr uint32_t kCast3Main = 0x801146D8;
constexpr uint32_t kCast4Main = 0x80114CB8;
constexpr uint32_t kCast5Main = 0x80115970;
// Free spots for actor 2's two form tables, each a pair of routine addresses for states 0 and 1.
// The pointer table at 0x80132370 leads to them, and the byte at work +3 selects between them.
constexpr uint32_t kForm1 = 0x801B4000, kForm2 = 0x801B4008;

// Each frame helper works in the same order: copy the work into a model, play the choreography on
// the copy, register the calls and byte changes it predicts, then run the real routine once. The
// tests afterwards read the work the real routine left, so their hand-written numbers check the
// result apart from the model.
class St1aCastActorsTest : public st1a_scene_actors_fixture::St1aSceneActorsTest {
 protected:
  St1aCastActorsTest() {
    also_writes(0x800B5318, 2);  // the player's face cells A and B
    // Every face script n of every table: {n, 126}; the tables lie next to
    // each other (in address order, each table's own words last) and to the
    // state tables, which are written after them.
    for (uint32_t n = 0; n < 30; ++n) script(0x8013231C, n, n, {uint8_t(n), 126});
    // Every pass writes 30 pointers, more than a table holds, so it runs over its neighbour.
    // 0x801327F8 and 0x8013282C lie 52 bytes apart: entry 13 of the first is entry 0 of the
    // second. Going upwards, the second pass puts script 0 back there; in the other order channel
    // B's cue 0 would start script 13.
    for (uint32_t table : {0x8013258Cu, 0x801325DCu, 0x801326B4u, 0x801326C8u, 0x801327F8u,
                           0x8013282Cu, 0x80132A58u, 0x80132A98u})
      for (uint32_t n = 0; n < 30; ++n) poke32(table + 4 * n, kScripts + 64 * n);
    // State routines of actor 1, indexed by the state byte at +8. cast1_main reads this same table
    // to predict which address is called.
    put_words(0x80132200, {0x8011277C, 0x80112818});
    put_words(0x80132208, {0x80112854, 0x80112954, 0x80112AA0, 0x80112C98, 0x80112D7C,
                           0x80112DF0, 0x80112F48, 0x801130A0});
    // This has to follow the script tables: the 30 entries from 0x8013231C end at 0x80132394 and
    // so cover this pointer pair. The same holds for 0x801326D8 and 0x80132870 below, which the
    // passes from 0x801326C8 and 0x8013282C overwrite.
    put_words(0x80132370, {kForm1, kForm2});
    put_words(kForm1, {0x801131DC, 0x80113460});
    put_words(kForm2, {0x80113E04, 0x80113EE8});
    put_words(0x801326D8, {0x80114DD8, 0x80114E90});
    put_words(0x80132870, {0x80115A90, 0x80115B48});
    // All three channels start on script 0, because the main routines step the face channels in
    // every frame, also in tests whose cues start no script. Without this the step would follow
    // whatever pointer the work holds.
    poke32(kBlock + 4, kScripts);
    poke32(kBlock + 8, kScripts);
    poke32(kBlock1 + 4, kScripts);
  }
  // Runs state 1 in `step` at the timeline point.
  void at_step(uint32_t step, uint32_t cut, int32_t timer) {
    // The sub-step at +10 is left as it is, so a test that calls this twice carries the old
    // sub-step over. Actor 3 has its choreography on +8 itself and therefore sets that byte
    // directly instead of coming through here.
    poke8(kWork + 8, 1);
    poke8(kWork + 9, step);
    timeline(cut, timer);
  }
  // Scripts lie 64 bytes apart, so the pointer gives back its number: kScripts + 64 * 12 reads as
  // 12. Stepping a channel moves its index and leaves this pointer at the script's start, which is
  // why the number can still be read after a whole frame.
  uint32_t script_a() { return (peek32(kBlock + 4) - kScripts) / 64; }
  uint32_t script_b() { return (peek32(kBlock + 8) - kScripts) / 64; }
  // A frame at a cue: the key byte and the hold, with marks that show what
  // the cue changes (animation 40, start frame 0x3333, scripts 29).
  static constexpr int kSame = -1;
  // The marks are values no cue in this class uses: the cues ask for animations up to 33 and
  // scripts up to 26, while 29 is still a real script that the face step can run. A cue that
  // wrongly writes a field is thus told apart from one that leaves it alone.
  void seed_cue_frame(uint8_t frame, bool held) {
    poke8(kWork + 164, frame);
    poke8(kWork + 167, held ? 255 : 0);
    poke8(kWork + 172, 40);
    poke16(kBlock + 2, 0x3333);
    put_words(kBlock + 4, {kScripts + 64 * 29, kScripts + 64 * 29});
  }
  // The scripts started (29: none), the animation asked for and its start
  // frame (kSame: unchanged).
  void expect_cue_effects(int a, int b, int anim, int from) {
    EXPECT_EQ(script_a(), uint32_t(a));
    EXPECT_EQ(script_b(), uint32_t(b));
    // kSame has to be translated to the mark instead of being compared as a number. Start frame 0
    // is a genuine request, so a row with 0 demands that the mark 0x3333 was overwritten, and a
    // row with kSame demands that it survived.
    EXPECT_EQ(peek8(kWork + 172), anim == kSame ? 40u : uint32_t(anim));
    EXPECT_EQ(peek16(kBlock + 2), from == kSame ? 0x3333u : uint32_t(from));
  }
  using starts_t = vector<pair<uint32_t, uint32_t>>;

  // The actors as the game plays them, run on a copy of the work:
  // the calls of the routine called (not those of the routines it reaches
  // by address) and its whole effect on the work.
  struct model : st1a_scene_actors_fixture::actor_model<St1aCastActorsTest> {
    // The fixed direction's displacement the case's stand-ins answer
    // (16.16 x, z and the rounded x, z).
    int32_t fx16 = 0, fz16 = 0, fx = 0, fz = 0;
    // True on the exact timer values, whatever the cut. A cue that must belong to one cut tests
    // cut() beside this or uses at(). Since the match is equality and not a threshold, a timer
    // that jumps over a value skips its cue.
    bool tm(std::initializer_list<int32_t> ts) const {
      for (int32_t x : ts)
        if (timer() == x) return true;
      return false;
    }
    // The animation's key byte, compared for equality: a step that waits for key 14 does not leave
    // on key 15.
    bool frame(uint32_t f) const { return w[164] == f; }
    bool held() const { return w[167] == 255; }
    // With 255 in +173 the animate call at the end of the frame starts the animation again at the
    // block's start frame instead of advancing it. Repeated in every frame of a step, this freezes
    // the pose on that one record.
    void hold() { w[173] = 255; }
    void next() { w[9] = uint8_t(w[9] + 1); }
    // The two-channel block at +1248: its starts (cell 0, shown 255,
    // index 0, the table's script), anim n from f, restarted.
    uint32_t table_a = 0, table_b = 0;
    // Channel A keeps its pointer at block +4 and its cell, shown cell and index at +12, +13 and
    // +14; channel B uses +8 and +15 to +17. The shown cell of 255 equals no cell of the scripts,
    // so even a start on cell 0 counts as a change and is drawn.
    void A(uint32_t n) { start(1248, 4, 12, table_a, n); }
    void B(uint32_t n) { start(1248, 8, 15, table_b, n); }
    // Changes the request and the start frame but not +173. Asking for the animation that already
    // runs therefore does not start it again; it only moves the frame from which a later hold or
    // restart begins.
    void anim(uint32_t n, uint32_t from) {
      w[172] = uint8_t(n);
      s16(1250, int32_t(from));
    }
    // For a start that has to happen even if the number stays the same: actor 2 plays animation
    // 22, and at key 14 restarts 22 from 14.
    void restarted(uint32_t n, uint32_t from) {
      anim(n, from);
      w[173] = 255;
    }
    uint32_t pa = 0, pb = 0, gw = 0, gh = 0, gc = 0;  // the actor's parts and cell grid
    // A goes before B, and the order matters because the drawing calls are compared as a sequence.
    // The parts and the grid come from faces(), so that has to run first.
    void face_step() {
      channel(1248, 4, 12, pa, gw, gh, gc);
      channel(1248, 8, 15, pb, gw, gh, gc);
    }
    // The expected effect is the call alone. The position in the copy stays put, since the walk
    // routine is recorded here and does not move the actor.
    void walk(uint32_t speed) { rec({"func_8002FEA4", {kWork, speed, 0, 0}}); }
    // x 10 on, the 16.16 x on its whole unit.
    void slide() {
      // The whole x is advanced first and the 16.16 x is rebuilt from it, which drops any
      // fraction. From x 100 with 0x00641234 the result is 110 and 0x006E0000; adding 10 to the
      // 16.16 value itself would keep the 0x1234.
      s16(20, g16(20) + 10);
      s32(28, uint32_t(g16(20)) << 16);
    }
  };
  // Takes the work as it is now, so everything a test pokes for the frame has to be in place
  // before the helper is called.
  model start_model() { return model{{{this, bytes(kWork, 1444)}}}; }
  void expect_model(const model& md) {
    expect_calls(md.calls);
    // The work is read a second time as the state before the frame, and the bytes that differ from
    // the model become the expected writes. This must stay ahead of the real call: afterwards the
    // comparison would start from the finished frame.
    expect_effect(kWork, st1a_work_model::changed<field_value>(bytes(kWork, 1444), md.w));
  }
  // Each actor's face channels: tables, parts and cell grid.
  void faces(model& md, int actor) {
    // Needed before any A, B or face_step of actors 2 to 5, since the tables start at 0 and a
    // script would be looked up from address 4 * n. Actor 1 is absent because its one channel has
    // its table and grid written out where they are used.
    switch (actor) {
      case 2: md.table_a = 0x8013258C, md.table_b = 0x801325DC, md.pa = 0x00110010, md.pb = 0x00130012;
              md.gw = 42, md.gh = 51, md.gc = 6; break;
      case 3: md.table_a = 0x801326B4, md.table_b = 0x801326C8, md.pa = 0x00110010, md.pb = 0x00130012;
              md.gw = 51, md.gh = 55, md.gc = 5; break;
      case 4: md.table_a = 0x801327F8, md.table_b = 0x8013282C, md.pa = 0x0010000F, md.pb = 0x00120011;
              md.gw = 51, md.gh = 55, md.gc = 5; break;
      case 5: md.table_a = 0x80132A58, md.table_b = 0x80132A98, md.pa = 0x00110010, md.pb = 0x00130012;
              md.gw = 42, md.gh = 64, md.gc = 6; break;
    }
  }

  // ---- actor 1: one face channel at +840, steps by +9 and +10 ----
  void face1(model& md, uint32_t n) {
    // One halfword sets two bytes: 0 goes to the cell at 848 and 255 to the shown cell at 849. The
    // index at 850 follows separately, and the shadow kind at 851 right behind it must not be
    // touched.
    md.s16(848, 0xFF00);
    md.w[850] = 0;
    md.s32(844, peek32(0x8013231C + 4 * n));
  }
  // The halfword at +9 spans the step and the sub-step, so entering a step also puts the sub-step
  // at +10 back to 0. Storing the step as a byte would let step 3 begin with the sub-step 1 that
  // step 2 ended on.
  void step1(model& md, uint32_t s) { md.s16(9, int32_t(s)); }
  void cast1_state(model& md) {
    // The set-up takes a frame of its own and returns before the steps, so no cue can fire in it.
    if (md.w[8] == 0) {
      md.model_setup();
      md.w[172] = 1;
      md.w[173] = 255;
      md.w[851] = 1;
      // The word covers 840 to 843 and with them the start frame at 842, so animation 1 begins at
      // frame 0.
      md.s32(840, 0);
      face1(md, 1);
      // As a word this gives state 1 and clears the step, the sub-step and +11 in one store.
      md.s32(8, 1);
      return;
    }
    // The sub-step is read once at the top. A cue that changes it takes effect in the next frame,
    // so the branches of one step cannot run one after the other within a frame.
    const uint32_t sub = md.w[10];
    // Each step listens for its own cues and ignores the others. Step 7, entered at cut 34, has no
    // case: the actor stays there with its face and animation still being advanced by the main
    // routine.
    switch (md.w[9]) {
      case 0:
        md.hold();
        if (md.cut() == 21 && md.tm({10, 230})) face1(md, 9);
        if (md.cut() == 21 && md.tm({60, 160})) face1(md, 8);
        if (md.at(21, 110)) face1(md, 1);
        if (md.at(23, 1)) face1(md, 2), step1(md, 1);
        break;
      case 1:
        md.hold();
        if (md.cut() == 23 && md.tm({20, 275})) face1(md, 11);
        if (md.cut() == 23 && md.tm({50, 70, 140, 220})) face1(md, 10);
        if (md.cut() == 23 && md.tm({60, 115, 210, 258})) face1(md, 2);
        if (md.at(24, 1)) face1(md, 1), step1(md, 2);
        break;
      case 2:
        if (sub == 0) {
          md.hold();
          // The timers of this sub-step are tested without a cut. The pose is held until 610,
          // which asks for animation 2 and opens sub-step 1; from then on nothing holds, so the
          // animation plays until cut 26 moves on to step 3.
          if (md.tm({50, 125, 160, 230, 290, 370, 415})) face1(md, 8);
          if (md.tm({110, 130, 202, 272, 340, 390, 465})) face1(md, 1);
          if (md.tm({610})) md.w[172] = 2, face1(md, 12), md.w[10] = 1;
        } else if (sub == 1 && md.at(26, 1)) {
          md.w[172] = 3, face1(md, 3), step1(md, 3);
        }
        break;
      case 3:
        if (sub == 0) {
          // The held test comes first and cut 31 is looked at only in sub-step 1. If cut 31, timer
          // 1 passes while the animation still runs, the step stays until that pair comes round
          // again.
          if (md.held()) face1(md, 4), md.w[10] = 1;
        } else if (sub == 1) {
          if (md.at(26, 30)) face1(md, 13);
          if (md.at(31, 1)) face1(md, 2), step1(md, 4);
        }
        break;
      case 4:
        if (md.at(32, 1)) {
          // Asks for animation 6 from frame 0 and turns the shadow to kind 2, the one cast at a
          // separate point. Step 5 begins with sub-step 0 because step1 clears it.
          md.w[172] = 6, md.s16(842, 0), face1(md, 2), md.w[851] = 2, step1(md, 5);
        }
        break;
      case 5:
        if (sub == 0) {
          md.hold();
          if (md.tm({10})) face1(md, 16);
          if (md.tm({30})) face1(md, 2);
          if (md.tm({60})) md.w[10] = 1;
        } else if (sub == 1) {
          if (md.at(32, 71)) md.w[851] = 0;
          if (md.at(33, 1)) {
            md.w[172] = 6, md.w[173] = 255, md.s16(842, 0);
            // The two words hold three scale values of 409, down from 512, and in the last
            // halfword the colour at 350. That colour is written again as 0x4210, so a changed
            // scale must keep the upper half of the second word.
            md.s32(344, 0x01990199), md.s32(348, 0x42100199);
            face1(md, 5), step1(md, 6);
          }
        }
        break;
      case 6:
        // A freeze in three parts: timer 63 starts animation 7 from frame 0, key 13 sets the start
        // frame to 13 without stopping it, and from the next frame sub-step 2 holds, which shows
        // record 13 until timer 164.
        if (sub == 0 && md.tm({63})) md.w[172] = 7, md.s16(842, 0), md.w[10] = 1;
        else if (sub == 1 && md.frame(13)) md.w[172] = 7, md.s16(842, 13), md.w[10] = 2;
        else if (sub == 2) {
          md.hold();
          if (md.tm({80})) face1(md, 14);
          if (md.tm({125})) face1(md, 5);
          if (md.tm({140})) face1(md, 15);
          if (md.tm({164})) md.w[10] = 3;
        } else if (sub == 3 && md.at(34, 1)) {
          step1(md, 7);
        }
        break;
    }
  }
  void cast1_main() {
    model md = start_model();
    md.copies();
    md.rec({peek32(0x80132200 + 4 * md.w[8]), {kWork, kEventState, kBlock1}});
    // The state routine is reached by address, so the frame's expected calls hold the jump itself
    // and not what runs inside it. Raising the depth keeps those inner calls off the list while
    // their writes still go to the copy.
    ++md.depth;
    cast1_state(md);
    --md.depth;
    md.channel(840, 4, 8, 0x00080007, 45, 60, 5);
    // Runs after the state routine, so a cue's animation and start frame apply in the frame of the
    // cue. The mask undoes the sign extension of g16 and passes sixteen bits.
    md.animate(uint32_t(md.g16(842)) & 0xFFFF);
    // Bit 2 of the first byte says the actor is drawn; without it neither kind casts a shadow.
    // Kind 0 casts none even when drawn. Kind 2 passes a point of the routine's own, whose address
    // cannot be predicted, so any word is accepted.
    if (md.w[0] & 2) {
      if (md.w[851] == 1) md.rec({"func_8002C8CC", {kWork, 36, 512, 0}});
      if (md.w[851] == 2) md.rec({"func_8002CA10", {port_test::any_word, 36, 512, 0}});
    }
    expect_model(md);
    call(kCast1Main, kWork);
  }

  // ---- actors 4 and 5: the set-up and the choreography by +9 ----
  void cast45_init(model& md) {
    // Shared by actors 4 and 5, which differ in their tables alone. The word at 1248 includes the
    // start frame, the halfword at +9 clears step and sub-step, and the shadow stays off until
    // step 2 sets 1266. The first run step comes in the next frame.
    md.model_setup();
    md.restarted(1, 0);
    md.w[1266] = 0;
    md.s32(1248, 0);
    md.A(0);
    md.B(0);
    md.w[11] = 0;
    md.s16(9, 0);
    md.w[8] = uint8_t(md.w[8] + 1);
  }
  // One case runs per frame, so a step change is seen a frame later. Steps 4 and 5 show the usual
  // freeze: key 14 puts 14 into the start frame while animation 5 runs on, then step 5 holds and
  // shows record 14 in every frame. Step 21 has no case and ends the choreography.
  void cast4_run(model& md) {
    const uint32_t c = md.cut();
    switch (md.w[9]) {
      case 0: md.hold(); if (md.at(0, 10)) md.w[9] = 1; break;
      case 1:
        if (c == 1 && md.tm({20})) md.B(11), md.anim(2, 0);
        if (c == 1 && md.tm({40, 65})) md.B(0);
        if (c == 1 && md.tm({45})) md.B(11);
        if (c == 1 && md.tm({290})) md.anim(3, 0), md.next();
        break;
      // Cut 2 is the entrance of the shadow: from here on 1266 is 1 and no later step clears it.
      case 2: if (md.at(2, 1)) md.anim(4, 0), md.A(6), md.B(1), md.w[1266] = 1, md.next(); break;
      case 3:
        if (c == 2 && md.tm({40})) md.A(11), md.B(12);
        if (c == 2 && md.tm({60, 120})) md.B(1);
        if (c == 2 && md.tm({70})) md.B(12);
        if (c == 2 && md.tm({220})) md.A(11);
        if (c == 2 && md.tm({350})) md.anim(5, 0), md.A(6), md.B(12), md.next();
        break;
      case 4: if (md.frame(14)) md.anim(5, 14), md.next(); break;
      case 5:
        md.hold();
        if (md.tm({390})) md.B(1);
        // The hold above has already run in this frame, so animation 5 starts from 14 once more.
        // Step 6 holds no longer, and the animation continues from that record.
        if (md.tm({435})) md.A(1), md.B(12), md.anim(5, 14), md.next();
        break;
      case 6:
        if (md.tm({490})) md.B(1);
        if (md.tm({550})) md.A(8);
        if (md.tm({635})) md.A(1), md.B(2), md.anim(6, 0), md.next();
        break;
      case 7:
        // The slide begins past key 6, and the held test lies inside that branch. A held animation
        // on key 6 neither moves nor leaves the step.
        if (md.w[164] > 6) {
          md.slide();
          if (md.held()) md.w[9] = 8;
        }
        break;
      // Lasts a single frame and slides in it as well, so the motion has no gap between step 7 and
      // step 9: x goes 100, 110, 120 at 10 a frame.
      case 8: md.anim(7, 0), md.s16(86, 3072), md.slide(), md.next(); break;
      // The slide comes before the cue, so the frame of timer 718 still moves by 10.
      case 9: md.slide(); if (md.tm({718})) md.w[9] = 10; break;
      case 10: if (md.at(3, 1)) md.anim(8, 0), md.A(2), md.B(3), md.next(); break;
      case 11:
        md.hold();
        if (md.at(4, 10)) md.B(13);
        if (md.at(4, 50)) md.w[9] = 12;
        break;
      case 12:
        if (md.at(4, 80)) md.B(3);
        if (md.at(5, 1)) md.anim(7, 0), md.A(3), md.B(6), md.next();
        break;
      case 13:
        if (md.at(6, 1)) md.anim(9, 0), md.A(3), md.B(6), md.next();
        else md.walk(164);
        break;
      case 14:
        if (c == 6 && md.tm({30, 65})) md.B(14);
        if (c == 6 && md.tm({55, 75})) md.B(6);
        if (c == 6 && md.tm({285})) md.A(10), md.B(16);
        if (md.at(7, 1)) md.anim(10, 0), md.A(4), md.B(7), md.next();
        break;
      case 15: md.hold(); if (md.at(8, 20)) md.w[9] = 16; break;
      case 16:
        if (md.at(8, 70)) md.A(5), md.B(8);
        if (md.at(9, 1)) md.anim(11, 0), md.A(6), md.B(9), md.next();
        break;
      case 17:
        md.hold();
        if (c == 9 && md.tm({5})) md.A(11);
        if (c == 9 && md.tm({20, 50})) md.B(15);
        if (c == 9 && md.tm({40, 128})) md.B(9);
        // The last frame that holds. Step 18 has no hold, so animation 11 plays on from there
        // until cut 12.
        if (c == 9 && md.tm({165})) md.B(15), md.next();
        break;
      case 18:
        if (c == 9 && md.tm({243})) md.B(9);
        if (c == 9 && md.tm({250, 260})) md.A(11);
        if (md.at(12, 1)) md.anim(12, 0), md.A(7), md.B(10), md.next();
        break;
      case 19:
        md.hold();
        if (md.at(12, 90)) md.A(12);
        if (md.at(12, 185)) md.w[9] = 20;
        break;
      case 20: if (md.at(12, 200)) md.A(12), md.next(); break;
    }
  }
  // The same scheme as actor 4 with 23 steps, 0 to 22. Animation 4 is frozen twice: key 21 sets
  // the start frame for the hold of step 4, key 42 for that of step 6, and steps 3 and 5 let it
  // run in between. Step 22 is the last and keeps answering its timers.
  void cast5_run(model& md) {
    const uint32_t c = md.cut();
    switch (md.w[9]) {
      case 0: md.hold(); if (md.at(0, 20)) md.w[9] = 1; break;
      case 1:
        if (c == 1 && md.tm({1})) md.B(1);
        if (c == 1 && md.tm({10, 150, 263})) md.A(9), md.B(1);
        if (c == 1 && md.tm({40})) md.A(10);
        if (c == 1 && md.tm({90})) md.A(11), md.B(9), md.anim(2, 0);
        if (c == 1 && md.tm({110, 170})) md.A(11), md.B(9);
        if (c == 1 && md.tm({293})) md.anim(3, 0), md.next();
        break;
      case 2: if (md.at(2, 1)) md.anim(4, 0), md.w[1266] = 1, md.next(); break;
      case 3: if (md.frame(21)) md.anim(4, 21), md.next(); break;
      case 4: md.hold(); if (md.at(2, 155)) md.A(12), md.B(10), md.next(); break;
      case 5: if (md.frame(42)) md.anim(4, 42), md.next(); break;
      case 6:
        md.hold();
        if (c == 2 && md.tm({180, 310})) md.A(9), md.B(1);
        if (c == 2 && md.tm({200})) md.A(12), md.B(10);
        if (c == 2 && md.tm({490})) md.A(1), md.B(2);
        if (c == 2 && md.tm({500})) md.w[9] = 7;
        break;
      case 7:
        if (md.tm({530})) md.A(10);
        if (md.tm({540})) md.A(12), md.B(10);
        if (md.tm({580})) md.A(2), md.B(3);
        if (md.tm({590})) md.A(8), md.B(11), md.anim(5, 0), md.next();
        break;
      case 8: if (md.frame(31)) md.anim(5, 31), md.A(3), md.B(3), md.next(); break;
      case 9: md.hold(); if (md.tm({655})) md.A(3), md.B(4), md.next(); break;
      case 10:
        // Unlike the slides this moves by a displacement the two called routines compute from 3072
        // and 164, not from the actor's own heading. The key test guards everything, so a held
        // animation before key 37 does not end the step.
        if (md.w[164] >= 37) {
          md.rec({"func_80030058", {port_test::any_word, 3072, 164, 0}});
          md.rec({"func_80030150", {port_test::any_word, port_test::any_word}});
          // The whole units and the 16.16 values are advanced separately, each by its own
          // displacement, and neither is rebuilt from the other. The fraction is kept here, where
          // the slide of the next step drops it. Height is left alone even if the direction has a
          // y part.
          md.s16(20, md.g16(20) + md.fx);
          md.s16(24, md.g16(24) + md.fz);
          md.s32(28, md.g32(28) + uint32_t(md.fx16));
          md.s32(36, md.g32(36) + uint32_t(md.fz16));
          if (md.held()) md.next();
        }
        break;
      case 11: md.anim(6, 0), md.s16(86, 3072), md.slide(), md.next(); break;
      case 12: md.slide(); if (md.tm({718})) md.w[9] = 13; break;
      // Animation 11 begins at frame 20, and the walk starts in the cue frame itself, so the
      // motion and the new animation set in together.
      case 13: if (md.at(3, 1)) md.anim(11, 20), md.walk(46), md.next(); break;
      case 14:
        // Walks before looking at the key, so the frame that reaches key 39 still moves at 46.
        // Step 15 continues the walk up to and including key 39 of animation 7 and then stands
        // until the animation is held.
        md.walk(46);
        if (md.frame(39)) md.anim(7, 0), md.A(12), md.B(10), md.next();
        break;
      case 15:
        if (md.w[164] <= 39) md.walk(46);
        if (md.held()) md.A(4), md.B(8), md.next();
        break;
      case 16: if (md.at(3, 115)) md.anim(8, 0), md.next(); break;
      case 17:
        if (c == 3 && md.tm({165, 200})) md.A(13), md.B(12);
        if (c == 3 && md.tm({185, 240})) md.A(5), md.B(5);
        if (md.at(5, 1)) md.anim(6, 0), md.A(2), md.B(3), md.next();
        break;
      case 18:
        if (md.at(6, 1)) md.anim(9, 0), md.A(6), md.B(6), md.next();
        else md.walk(164);
        break;
      case 19: md.hold(); if (md.at(7, 20)) md.A(14), md.B(13), md.next(); break;
      case 20:
        if (c == 7 && md.tm({40, 95})) md.A(6), md.B(6);
        if (c == 7 && md.tm({60})) md.A(14), md.B(13);
        if (md.at(12, 1)) md.anim(10, 0), md.A(7), md.B(7), md.next();
        break;
      case 21: md.hold(); if (md.at(12, 30)) md.A(15), md.B(14), md.next(); break;
      case 22:
        if (md.tm({73, 150})) md.A(7), md.B(7);
        if (md.tm({100})) md.A(15), md.B(14);
        break;
    }
  }
  // A frame of actor 4's or 5's main routine.
  void cast45_main(int actor) {
    // The whole frame of either actor in the order it is compared: copies, state routine by
    // address, face channels, animation, shadow. The set-up frame takes the same way, which is how
    // animation 1 starts in the frame that asks for it.
    model md = start_model();
    faces(md, actor);
    md.copies();
    md.rec({peek32((actor == 4 ? 0x801326D8 : 0x80132870) + 4 * md.w[8]), {kWork, kEventState, kBlock}});
    ++md.depth;
    if (md.w[8] == 0) cast45_init(md);
    else if (actor == 4) cast4_run(md);
    else cast5_run(md);
    --md.depth;
    md.face_step();
    md.animate(uint32_t(md.g16(1250)) & 0xFFFF);
    // Tested after the state routine, so the frame that sets 1266 already casts the shadow.
    if (md.w[1266]) md.rec({"func_8002C8CC", {kWork, actor == 4 ? 48 : 64, 512, 0}});
    expect_model(md);
    call(actor == 4 ? kCast4Main : kCast5Main, kWork);
  }
  // Actor 4's or 5's run routine called at its own entry.
  void cast45_run(int actor, int32_t fx16 = 0, int32_t fz16 = 0, int32_t fx = 0, int32_t fz = 0) {
    // Leaves out the copies, the face step, the animation and the shadow, so a test sees just what
    // the step does. The depth stays 0, which means that walk calls are part of the expected calls
    // here, whereas cast45_main hides them behind the jump. The displacements must equal what the
    // test makes the direction routines answer.
    model md = start_model();
    faces(md, actor);
    md.fx16 = fx16, md.fz16 = fz16, md.fx = fx, md.fz = fz;
    if (actor == 4) cast4_run(md);
    else cast5_run(md);
    expect_model(md);
    call(actor == 4 ? 0x80114E90 : 0x80115B48, kWork, kEventState, kBlock);
  }

  // ---- actor 3: its choreography inline on the state byte ----
  void cast3_main() {
    // This actor has no state table: its steps lie on +8, run inside the main routine and record
    // no jump. Its frame also ends without a shadow call. The byte at +9 is cleared in the set-up
    // and not used after that.
    model md = start_model();
    faces(md, 3);
    md.copies();
    const uint32_t c = md.cut();
    switch (md.w[8]) {
      case 0:  // the set-up, called directly
        md.model_setup();
        md.restarted(1, 0);
        md.A(0);
        md.B(0);
        md.w[9] = 0;
        md.w[8] = 1;
        break;
      case 1: md.hold(); if (md.at(27, 5)) md.B(2), md.w[8] = 2; break;
      case 2:
        if (c == 27 && md.tm({20, 50})) md.B(0);
        if (c == 27 && md.tm({30})) md.B(2);
        if (c == 27 && md.tm({60, 250})) md.A(3);
        if (c == 27 && md.tm({100})) md.A(1), md.B(2);
        if (c == 27 && md.tm({215})) md.A(0), md.B(0);
        if (md.at(29, 1)) md.A(2), md.B(1), md.w[8] = 3;
        break;
      case 3: if (md.tm({25})) md.anim(2, 0), md.B(3), md.w[8] = 4; break;
      // Changes the start frame alone. Animation 2 runs on in this frame, and state 5 then freezes
      // it on record 15 through its hold.
      case 4: if (md.frame(15)) md.s16(1250, 15), md.w[8] = 5; break;
      case 5:
        md.hold();
        if (md.tm({95})) md.B(1);
        if (md.tm({110})) md.A(4);
        if (md.tm({130})) md.B(3), md.w[8] = 6;
        break;
      case 6:
        if (md.tm({145, 198})) md.B(1);
        if (md.tm({160})) md.B(3);
        // Timer 198 stands in two lists: the first starts script 1 on channel B, this one leaves
        // the state in the same frame. State 7 has no case, so the last face stays.
        if (md.tm({198})) md.w[8] = 7;
        if (md.tm({240})) md.A(4);
        break;
    }
    md.face_step();
    md.animate(uint32_t(md.g16(1250)) & 0xFFFF);
    expect_model(md);
    call(kCast3Main, kWork);
  }

  // ---- actor 2: two forms, each a set-up and a run ----
  void player_face_step(model& md) {
    // Steps the two channels with no part and no grid, since in this phase the actor has no model
    // of its own to draw on. Table lookups do not happen here; the scripts must have been started
    // before.
    md.channel(1248, 4, 12, 0, 0, 0, 0);
    md.channel(1248, 8, 15, 0, 0, 0, 0);
  }
  // State 0 takes several frames and uses +9 as its step: start the face, talk through cuts 1 and
  // 2, then wait for cut 8. Until then no model is bound, and the faces go through the player's
  // step.
  void cast2_scene1_init(model& md) {
    const uint32_t c = md.cut();
    switch (md.w[9]) {
      case 0:
        md.w[1266] = 0, md.A(0), md.B(0);
        player_face_step(md);
        md.next();
        break;
      case 1:
        if (c == 1 && md.tm({1})) md.B(17);
        if (c == 1 && md.tm({35})) md.B(0);
        if (c == 2 && md.tm({20, 80, 210, 255})) md.B(17);
        if (c == 2 && md.tm({65, 135, 230})) md.B(0);
        if (c == 2 && md.tm({300})) md.B(0), md.next();
        player_face_step(md);
        break;
      case 2:
        // The cut alone decides, without a timer, so the entrance happens in whichever frame of
        // cut 8 comes first. It is reached through step 2, so a cut 8 that comes before the talk
        // has ended does nothing.
        if (c == 8) {
          md.model_setup();
          md.restarted(16, 0);
          md.A(1);
          md.B(0);
          md.face_step();
          md.w[1266] = 1;
          md.w[11] = 0;
          md.s16(9, 0);
          md.w[8] = uint8_t(md.w[8] + 1);
          // The animation is started directly because a state 0 frame of this actor does not reach
          // the animate call, which cast2_dispatch makes for the run state only.
          md.rec({"func_800322A8", {kWork, 16, 0}});
        }
        break;
    }
  }
  void cast2_scene1_run(model& md) {
    const uint32_t c = md.cut();
    switch (md.w[9]) {
      case 0: md.hold(); if (md.at(9, 1)) md.w[9] = 1; break;
      case 1:
        if (c == 9 && md.tm({10, 60})) md.B(17);
        if (c == 9 && md.tm({20, 100})) md.B(1);
        // Cut 12 changes the faces but not the step; the actor waits in step 1 until cut 14, timer
        // 300.
        if (md.at(12, 1)) md.A(2), md.B(0);
        if (md.at(14, 300)) md.A(14), md.B(18), md.anim(17, 0), md.next();
        break;
      case 2: if (md.at(15, 1)) md.A(3), md.B(1), md.anim(18, 0), md.next(); break;
      case 3:
        if (c == 15 && md.tm({5, 40})) md.B(17);
        if (c == 15 && md.tm({20, 80})) md.B(1);
        if (md.at(17, 1)) md.A(2), md.B(3), md.next();
        // Stands behind the cues, so the frame that moves to step 4 still walks at 42 if the
        // animation is running.
        if (!md.held()) md.walk(42);
        break;
      case 4:
        if (md.at(17, 10)) md.A(15);
        if (md.at(17, 30)) md.A(4), md.B(4), md.anim(20, 0);
        if (md.at(18, 1)) md.s16(86, 1792), md.A(2), md.B(2), md.next();
        break;
      case 5: if (md.at(19, 10)) md.A(5), md.B(4), md.anim(21, 0), md.next(); break;
      case 6:
        if (c == 19 && md.tm({15, 40, 80})) md.B(19);
        if (c == 19 && md.tm({30, 55, 120})) md.B(2);
        if (md.at(21, 1)) md.A(2), md.B(2), md.anim(22, 0), md.next();
        break;
      case 7:
        if (md.at(21, 10)) md.A(14), md.B(19);
        // Animation 22 is already playing from step 6. The restart makes it begin again at 14, and
        // step 8 then holds it on that record.
        if (md.frame(14)) md.restarted(22, 14), md.next();
        break;
      case 8:
        md.hold();
        if (md.at(21, 50)) md.A(3), md.B(21);
        if (md.at(21, 70)) md.A(17), md.B(22), md.s16(1250, 14), md.next();
        break;
      case 9:
        if (md.at(21, 120)) md.A(7), md.B(5);
        if (md.at(22, 1)) md.anim(23, 0), md.A(2), md.B(6), md.next();
        break;
      case 10: md.hold(); if (md.at(23, 105)) md.B(17), md.next(); break;
      case 11: if (md.frame(8)) md.restarted(23, 8), md.B(6), md.next(); break;
      case 12:
        md.hold();
        if (md.tm({120, 210})) md.B(17);
        if (md.tm({190, 260})) md.B(6);
        if (md.tm({280})) md.A(8), md.B(23), md.next();
        break;
      case 13:
        if (md.at(23, 290)) md.B(7);
        // Besides the animation and the faces, this sets the two part cells at 276 and 264. They
        // keep their values until another cue writes them; the second form sets the same pair in
        // its set-up.
        if (md.at(24, 1)) md.anim(24, 0), md.w[276] = 21, md.w[264] = 20, md.A(9), md.B(9), md.next();
        break;
      case 14: md.hold(); if (md.at(25, 5)) md.w[9] = 15; break;
      case 15: if (md.at(29, 5)) md.anim(25, 0), md.A(10), md.B(10), md.next(); break;
      case 16:
        if (md.at(32, 30)) md.anim(26, 0), md.A(18), md.B(24);
        if (c == 32 && md.tm({40, 85})) md.B(11);
        if (md.at(32, 60)) md.B(24);
        break;
    }
  }
  // Needs one frame and waits for no cue, unlike the first form. The shadow is on from the start,
  // and the animation is again started directly, as state 0 has no animate call.
  void cast2_scene2_init(model& md) {
    md.model_setup();
    md.restarted(26, 0);
    md.w[1266] = 1;
    md.w[276] = 21;
    md.w[264] = 20;
    md.A(11);
    md.B(12);
    md.face_step();
    md.w[11] = 0;
    md.s16(9, 0);
    md.w[8] = uint8_t(md.w[8] + 1);
    md.rec({"func_800322A8", {kWork, 26, 0}});
  }
  void cast2_scene2_run(model& md) {
    const uint32_t c = md.cut();
    switch (md.w[9]) {
      case 0: if (md.at(5, 1)) md.anim(27, 0), md.next(); break;
      case 1: if (md.at(6, 1)) md.anim(28, 0), md.next(); break;
      case 2: if (md.at(6, 160)) md.anim(29, 0), md.A(19), md.next(); break;
      case 3: if (md.held()) md.B(13), md.next(); break;
      // A step without a condition: it lasts one frame and asks for animation 30 after the held
      // end of 29. Steps 8 and 15 work alike.
      case 4: md.anim(30, 0), md.next(); break;
      case 5:
        if (c == 6 && md.tm({200})) md.A(16), md.B(25);
        if (c == 6 && md.tm({230})) md.A(12), md.B(13);
        if (c == 6 && md.tm({250})) md.B(25);
        if (c == 6 && md.tm({275})) md.B(13);
        if (md.at(7, 1)) md.anim(31, 0), md.w[276] = 7, md.w[264] = 4, md.A(2), md.B(4), md.next();
        break;
      case 6: md.hold(); if (md.at(8, 10)) md.w[9] = 7; break;
      case 7:
        if (md.tm({50})) md.B(19);
        if (md.tm({65})) md.B(4), md.next();
        break;
      case 8: md.anim(32, 0), md.next(); break;
      case 9: if (md.at(10, 1)) md.anim(33, 0), md.A(13), md.B(14), md.next(); break;
      case 10:
        md.hold();
        if (md.at(10, 10)) md.A(6), md.B(26);
        if (md.at(10, 30)) md.B(15);
        if (md.at(10, 60)) md.B(26), md.next();
        break;
      case 11: if (md.frame(13)) md.anim(33, 13), md.w[276] = 22, md.next(); break;
      case 12:
        md.hold();
        if (md.at(10, 85)) md.B(15);
        if (md.at(11, 1)) md.w[276] = 7, md.A(2), md.B(16), md.next();
        break;
      case 13: if (md.frame(18)) md.w[9] = 14; break;
      // Steps 14, 15 and 16 each walk at 512 before anything else, so the walk goes on without a
      // pause while the animation changes to number 1.
      case 14: md.walk(512); if (md.held()) md.next(); break;
      case 15: md.walk(512), md.anim(1, 0), md.next(); break;
      case 16:
        md.walk(512);
        // Decided by the key byte in every frame, without remembering the last one. If key 3 lasts
        // three frames, the sound is queued three times, at the actor's position at +20.
        if (md.w[164] == 3 || md.w[164] == 11) md.rec({"Sound_call2", {145, kWork + 20}});
        if (md.at(12, 1)) md.next();
        break;
    }
  }
  // A frame of actor 2 through its dispatch: the form's routine for the
  // state by address; a run frame saves the copies, runs the step, the
  // face step, the animation and the shadow.
  void cast2_dispatch() {
    model md = start_model();
    faces(md, 2);
    // Two lookups: the form byte at +3 gives a table, the state byte at +8 an entry in it. Both
    // are read from the copy before anything changes, so the frame that ends the set-up still
    // expects the state 0 routine.
    const uint32_t form = peek32(0x80132370 + 4 * md.w[3]);
    md.rec({peek32(form + 4 * md.w[8]), {kWork, kEventState, kBlock}});
    ++md.depth;
    if (md.w[8] == 0) {
      if (md.w[3] == 0) cast2_scene1_init(md);
      else cast2_scene2_init(md);
    } else {
      // The run state does its own copies, faces, animation and shadow, and all of it lies below
      // the jump. The expected calls of the dispatch are therefore the jump alone, while the
      // writes are compared in full.
      md.copies();
      if (md.w[3] == 0) cast2_scene1_run(md);
      else cast2_scene2_run(md);
      md.face_step();
      md.animate(uint32_t(md.g16(1250)) & 0xFFFF);
      if (md.w[1266]) md.rec({"func_8002C8CC", {kWork, 50, 512, 0}});
    }
    --md.depth;
    expect_model(md);
    call(kCast2Dispatch, kWork);
  }
};

// Animation 5 is both asked for and running, yet the two held frames give two starts from 14 and
// no advance. The cue frame at 435 adds the third start, and 436 brings the first advance.
TEST_F(St1aCastActorsTest, HeldPoseAtStartFrame14ShowsRecord14EveryFrame) {
  at_step(5, 2, 400);
  poke8(kWork + 172, 5);
  poke8(kWork + 173, 5);
  poke16(kBlock + 2, 14);
  cast45_main(4);
  cast45_main(4);
  EXPECT_EQ(starts(), (starts_t{{5, 14}, {5, 14}}));
  EXPECT_EQ(ticks(), 0u);
  // Leaving step 5 at timer 435 lets animation 5 play on from record 14.
  timeline(2, 435);
  cast45_main(4);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(script_a(), 1u);
  EXPECT_EQ(script_b(), 12u);
  timeline(2, 436);
  cast45_main(4);
  EXPECT_EQ(starts().size(), 3u);
  EXPECT_EQ(ticks(), 1u);
}

TEST_F(St1aCastActorsTest, Actor4SlidesOnlyPastMarker6AndLeavesStep7WhenHeld) {
  struct row {
    uint32_t marker, control;
    int32_t x;
    uint32_t step;
  };
  const row rows[] = {
      {6, 255, 100, 7},  // held but marker 6: no slide, stays
      {7, 0, 110, 7},    // slides, not held
      {7, 255, 110, 8},  // slides and leaves
  };
  for (const row& r : rows) {
    at_step(7, 2, 600);
    poke16(kWork + 20, 100);
    poke32(kWork + 28, (100u << 16) | 0x1234);
    poke8(kWork + 164, r.marker);
    poke8(kWork + 167, r.control);
    // Uses the run routine alone, so the key and held bytes poked here are not disturbed by an
    // animate call.
    cast45_run(4);
    EXPECT_EQ(peek_s16(kWork + 20), r.x) << r.marker;
    EXPECT_EQ(peek8(kWork + 9), r.step) << r.marker;
    if (r.x == 110) { EXPECT_EQ(peek32(kWork + 28), 110u << 16); }
  }
  cast45_run(4);  // step 8
  EXPECT_EQ(peek8(kWork + 9), 9u);
  EXPECT_EQ(peek8(kWork + 172), 7u);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  EXPECT_EQ(peek_s16(kWork + 20), 120);
}

TEST_F(St1aCastActorsTest, Actor4Step13WalksExceptOnTheCueFrame) {
  at_step(13, 5, 50);
  cast45_run(4);
  timeline(6, 1);
  cast45_run(4);
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>{164});
  EXPECT_EQ(peek8(kWork + 9), 14u);
  EXPECT_EQ(peek8(kWork + 172), 9u);
  EXPECT_EQ(script_a(), 3u);
  EXPECT_EQ(script_b(), 6u);
}

TEST_F(St1aCastActorsTest, Actor4SetUpStartsAnimation1InItsFirstFrame) {
  // A shadow switch left over from before, which the set-up has to clear; that is also why no
  // shadow call is expected in this frame.
  poke8(kBlock + 18, 7);
  cast45_main(4);
  EXPECT_EQ(peek8(kWork), 2u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kBlock + 18), 0u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(starts(), (starts_t{{1, 0}}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  // Both parts are drawn although both channels start on cell 0, because the start marks the shown
  // cell as 255.
  EXPECT_EQ(parts(), (vector<uint32_t>{0x0010000F, 0x00120011}));
  EXPECT_EQ(args_of("func_8002D404", 1), (vector<uint32_t>{51, 51}));
}

TEST_F(St1aCastActorsTest, Actor1ShadowKindsWhileDrawn) {
  poke16(kWork + 20, 10);
  poke16(kWork + 22, 20);
  poke16(kWork + 24, 300);
  poke8(kWork + 8, 1);
  // Step 7 has no cues, so nothing but the flag and the kind differs between the rows.
  poke8(kWork + 9, 7);
  int32_t point_z = 0;
  answer_import("func_8002CA10", [&](const port_test::import_call& c) {
    // The point has to be read during the call, since it belongs to the running routine and may be
    // gone once that returns.
    point_z = peek_s16(c.args[0] + 4);
    return 0u;
  });
  struct row {
    uint32_t flags, kind;
    size_t under, behind;
  };
  for (const row& r : {row{2, 1, 1, 0}, row{2, 2, 0, 1}, row{0, 2, 0, 0}, row{2, 0, 0, 0}}) {
    forget_calls();
    poke8(kWork, r.flags);
    poke8(kBlock1 + 11, r.kind);
    cast1_main();
    EXPECT_EQ(calls_of("func_8002C8CC").size(), r.under) << r.kind;
    EXPECT_EQ(calls_of("func_8002CA10").size(), r.behind) << r.kind;
  }
  // The point lies 112 behind the actor in z: 300 - 112 = 188. The next check makes sure that the
  // actor's own z was not the one changed.
  EXPECT_EQ(point_z, 188);
  EXPECT_EQ(peek_s16(kWork + 24), 300);
}

TEST_F(St1aCastActorsTest, Actor1Step2EndsItsTalkAtTimer610InAnyCut) {
  // Cut 9 appears in no cue of this step, so a hidden cut test on timer 610 would show up here.
  at_step(2, 9, 610);
  cast1_main();
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 172), 2u);
  EXPECT_EQ(peek32(kBlock1 + 4), kScripts + 64 * 12);
  timeline(26, 1);
  cast1_main();
  EXPECT_EQ(peek8(kWork + 9), 3u);
  // The sub-step was 1 a frame earlier; it is back at 0 because the step is stored as a halfword.
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 172), 3u);
}

TEST_F(St1aCastActorsTest, Actor1Step3WaitsForTheHeldRecordAndMissesAnEarlyCut31) {
  // Timer 1 of cut 31 is offered while the animation runs, so the step must let it pass.
  at_step(3, 31, 1);
  poke8(kWork + 167, 0);
  cast1_main();
  EXPECT_EQ(peek8(kWork + 10), 0u);
  poke8(kWork + 167, 255);
  timeline(31, 2);
  cast1_main();
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek32(kBlock1 + 4), kScripts + 64 * 4);
  timeline(31, 3);
  cast1_main();
  EXPECT_EQ(peek8(kWork + 9), 3u);  // cut 31, timer 1 was missed
  timeline(31, 1);                  // a later record of cut 31
  cast1_main();
  EXPECT_EQ(peek8(kWork + 9), 4u);
}

TEST_F(St1aCastActorsTest, Actor1Step5ShrinksInCut33AndKeepsThePointShadow) {
  at_step(5, 32, 60);
  poke8(kWork, 2);
  poke8(kBlock1 + 11, 2);
  cast1_main();
  EXPECT_EQ(peek8(kWork + 10), 1u);
  timeline(33, 1);
  cast1_main();
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  // Both scale words are checked, and then the colour that shares the second one with a scale
  // value.
  EXPECT_EQ(peek16(kWork + 344), 409u);
  EXPECT_EQ(peek16(kWork + 348), 409u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek32(kBlock1 + 4), kScripts + 64 * 5) << "face 5";
  EXPECT_EQ(peek8(kBlock1 + 11), 2u);
  EXPECT_EQ(calls_of("func_8002CA10").size(), 2u);
  EXPECT_EQ(starts().back(), (pair<uint32_t, uint32_t>{6, 0}));
}

// Actor 1 in step 5, sub-step 1: cut 32, timer 71 switches its shadow off
// (kind 0), so from that frame on it casts none, and nothing else changes.
TEST_F(St1aCastActorsTest, Actor1Step5SwitchesItsShadowOffAtCut32Timer71) {
  at_step(5, 32, 60);
  poke8(kWork, 2);
  poke8(kBlock1 + 11, 2);
  cast1_main();
  ASSERT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(calls_of("func_8002CA10").size(), 1u) << "the point shadow before";
  // Clears the recorded calls, so the empty lists at the end speak for the frames from timer 71 on
  // and not for the earlier shadow.
  import_calls.clear();
  const uint32_t face = peek32(kBlock1 + 4);
  put_words(kWork + 344, {0x02000200, 0x42100200});  // scale 512, colour 0x4210
  timeline(32, 71);
  cast1_main();
  EXPECT_EQ(peek8(kBlock1 + 11), 0u);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek32(kBlock1 + 4), face);
  EXPECT_EQ(words(kWork + 344, 2), (vector<uint32_t>{0x02000200, 0x42100200})) << "not shrunk";
  timeline(32, 72);
  cast1_main();
  EXPECT_TRUE(calls_of("func_8002CA10").empty());
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
}

// Actor 4's step 9 slides 10 a frame along x, the 16.16 x following with
// its fraction dropped, until timer 718 moves it to step 10.
TEST_F(St1aCastActorsTest, Actor4SlidesInStep9) {
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 9);
  // A negative x shows the sign handling: 0xFFE7 is -25, and after the slide the 16.16 value must
  // be -15 with a zero fraction, 0xFFF10000.
  poke16(kWork + 20, uint16_t(-25));
  poke32(kWork + 28, 0xFFE7ABCD);
  timeline(3, 5);
  cast45_main(4);
  EXPECT_EQ(peek_s16(kWork + 20), -15);
  EXPECT_EQ(peek32(kWork + 28), uint32_t(-15) << 16);
  EXPECT_EQ(peek8(kWork + 9), 9u);
}

TEST_F(St1aCastActorsTest, Actor2EntersOnlyAfterCut2Timer300) {
  poke8(kWork + 3, 0);
  timeline(1, 0);
  cast2_dispatch();  // step 0
  EXPECT_EQ(peek8(kWork + 9), 1u);
  timeline(8, 1);  // cut 8 before the talk ended: ignored
  cast2_dispatch();
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork), 0u);
  timeline(2, 300);
  cast2_dispatch();
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(script_b(), 0u);
  timeline(2, 301);
  cast2_dispatch();
  EXPECT_EQ(peek8(kWork + 8), 0u);
  // Timer 40 is no listed cue; the entrance depends on the cut alone.
  timeline(8, 40);
  cast2_dispatch();
  EXPECT_EQ(peek8(kWork), 2u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kBlock + 18), 1u);
  EXPECT_EQ(starts(), (starts_t{{16, 0}}));
  EXPECT_EQ(script_a(), 1u);
}

// Actor 2's cue lists in both forms, one frame per cue (and a few near
// misses): the scripts started on channels A and B (29: none), the
// animation asked for and its start frame (-1: unchanged), the step after,
// and the heading and part cells some cues set.
TEST_F(St1aCastActorsTest, Actor2FollowsItsCueListsInBothForms) {
  struct row {
    uint8_t form, step;
    uint32_t cut;
    int timer;
    uint8_t frame;
    bool held;
    int a, b, anim, from;
    uint8_t step_after;
    int heading = kSame, cell276 = kSame, cell264 = kSame;
  };
  // The key 0x70 matches no key cue, so rows with it test the timeline or the held byte. Steps
  // that check no cut get arbitrary ones, such as step 12 in cuts 5 to 9. The step 17 rows lie
  // behind the last step and must change nothing.
  const row rows[] = {
      // The first scene's form.
      {0, 0, 9, 1, 0x70, false, 29, 29, kSame, kSame, 1},
      {0, 0, 9, 2, 0x70, false, 29, 29, kSame, kSame, 0},
      {0, 1, 9, 10, 0x70, false, 29, 17, kSame, kSame, 1},
      {0, 1, 9, 60, 0x70, false, 29, 17, kSame, kSame, 1},
      {0, 1, 9, 20, 0x70, false, 29, 1, kSame, kSame, 1},
      {0, 1, 9, 100, 0x70, false, 29, 1, kSame, kSame, 1},
      {0, 1, 9, 11, 0x70, false, 29, 29, kSame, kSame, 1},
      {0, 1, 12, 1, 0x70, false, 2, 0, kSame, kSame, 1},
      {0, 1, 14, 300, 0x70, false, 14, 18, 17, 0, 2},
      {0, 2, 15, 1, 0x70, false, 3, 1, 18, 0, 3},
      {0, 3, 15, 5, 0x70, true, 29, 17, kSame, kSame, 3},
      {0, 3, 15, 40, 0x70, true, 29, 17, kSame, kSame, 3},
      {0, 3, 15, 20, 0x70, true, 29, 1, kSame, kSame, 3},
      {0, 3, 15, 80, 0x70, true, 29, 1, kSame, kSame, 3},
      {0, 3, 17, 1, 0x70, true, 2, 3, kSame, kSame, 4},
      {0, 4, 17, 10, 0x70, false, 15, 29, kSame, kSame, 4},
      {0, 4, 17, 30, 0x70, false, 4, 4, 20, 0, 4},
      {0, 4, 18, 1, 0x70, false, 2, 2, kSame, kSame, 5, 1792},
      {0, 5, 19, 10, 0x70, false, 5, 4, 21, 0, 6},
      {0, 6, 19, 15, 0x70, false, 29, 19, kSame, kSame, 6},
      {0, 6, 19, 40, 0x70, false, 29, 19, kSame, kSame, 6},
      {0, 6, 19, 80, 0x70, false, 29, 19, kSame, kSame, 6},
      {0, 6, 19, 30, 0x70, false, 29, 2, kSame, kSame, 6},
      {0, 6, 19, 55, 0x70, false, 29, 2, kSame, kSame, 6},
      {0, 6, 19, 120, 0x70, false, 29, 2, kSame, kSame, 6},
      {0, 6, 21, 1, 0x70, false, 2, 2, 22, 0, 7},
      {0, 7, 21, 10, 0x70, false, 14, 19, kSame, kSame, 7},
      {0, 7, 21, 11, 14, false, 29, 29, 22, 14, 8},
      {0, 8, 21, 50, 0x70, false, 3, 21, kSame, kSame, 8},
      {0, 8, 21, 70, 0x70, false, 17, 22, kSame, 14, 9},
      {0, 9, 21, 120, 0x70, false, 7, 5, kSame, kSame, 9},
      {0, 9, 22, 1, 0x70, false, 2, 6, 23, 0, 10},
      {0, 10, 23, 105, 0x70, false, 29, 17, kSame, kSame, 11},
      {0, 11, 23, 106, 8, false, 29, 6, 23, 8, 12},
      {0, 11, 23, 106, 7, false, 29, 29, kSame, kSame, 11},
      {0, 12, 5, 120, 0x70, false, 29, 17, kSame, kSame, 12},
      {0, 12, 6, 210, 0x70, false, 29, 17, kSame, kSame, 12},
      {0, 12, 7, 190, 0x70, false, 29, 6, kSame, kSame, 12},
      {0, 12, 8, 260, 0x70, false, 29, 6, kSame, kSame, 12},
      {0, 12, 9, 280, 0x70, false, 8, 23, kSame, kSame, 13},
      {0, 13, 23, 290, 0x70, false, 29, 7, kSame, kSame, 13},
      {0, 13, 24, 1, 0x70, false, 9, 9, 24, 0, 14, kSame, 21, 20},
      {0, 14, 25, 5, 0x70, false, 29, 29, kSame, kSame, 15},
      {0, 15, 29, 5, 0x70, false, 10, 10, 25, 0, 16},
      {0, 16, 32, 30, 0x70, false, 18, 24, 26, 0, 16},
      {0, 16, 32, 40, 0x70, false, 29, 11, kSame, kSame, 16},
      {0, 16, 32, 85, 0x70, false, 29, 11, kSame, kSame, 16},
      {0, 16, 32, 60, 0x70, false, 29, 24, kSame, kSame, 16},
      {0, 17, 32, 30, 0x70, false, 29, 29, kSame, kSame, 17},
      // The second scene's form.
      {1, 0, 5, 1, 0x70, false, 29, 29, 27, 0, 1},
      {1, 1, 6, 1, 0x70, false, 29, 29, 28, 0, 2},
      {1, 2, 6, 160, 0x70, false, 19, 29, 29, 0, 3},
      {1, 3, 6, 161, 0x70, true, 29, 13, kSame, kSame, 4},
      {1, 3, 6, 161, 0x70, false, 29, 29, kSame, kSame, 3},
      {1, 4, 6, 162, 0x70, false, 29, 29, 30, 0, 5},
      {1, 5, 6, 200, 0x70, false, 16, 25, kSame, kSame, 5},
      {1, 5, 6, 230, 0x70, false, 12, 13, kSame, kSame, 5},
      {1, 5, 6, 250, 0x70, false, 29, 25, kSame, kSame, 5},
      {1, 5, 6, 275, 0x70, false, 29, 13, kSame, kSame, 5},
      {1, 5, 7, 1, 0x70, false, 2, 4, 31, 0, 6, kSame, 7, 4},
      {1, 6, 8, 10, 0x70, false, 29, 29, kSame, kSame, 7},
      {1, 7, 3, 50, 0x70, false, 29, 19, kSame, kSame, 7},
      {1, 7, 3, 65, 0x70, false, 29, 4, kSame, kSame, 8},
      {1, 8, 3, 66, 0x70, false, 29, 29, 32, 0, 9},
      {1, 9, 10, 1, 0x70, false, 13, 14, 33, 0, 10},
      {1, 10, 10, 10, 0x70, false, 6, 26, kSame, kSame, 10},
      {1, 10, 10, 30, 0x70, false, 29, 15, kSame, kSame, 10},
      {1, 10, 10, 60, 0x70, false, 29, 26, kSame, kSame, 11},
      {1, 11, 10, 61, 13, false, 29, 29, 33, 13, 12, kSame, 22},
      {1, 12, 10, 85, 0x70, false, 29, 15, kSame, kSame, 12},
      {1, 12, 11, 1, 0x70, false, 2, 16, kSame, kSame, 13, kSame, 7},
      {1, 13, 11, 2, 18, false, 29, 29, kSame, kSame, 14},
      {1, 14, 11, 3, 0x70, true, 29, 29, kSame, kSame, 15},
      {1, 15, 11, 4, 0x70, false, 29, 29, 1, 0, 16},
      {1, 16, 12, 1, 0x70, false, 29, 29, kSame, kSame, 17},
      {1, 17, 12, 1, 0x70, false, 29, 29, kSame, kSame, 17},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "form " << int(r.form) << " step " << int(r.step) << " at "
                                    << r.cut << ", " << r.timer);
    poke8(kWork + 3, r.form);
    at_step(r.step, r.cut, r.timer);
    seed_cue_frame(r.frame, r.held);
    // All rows share one work, so the marks are set again for each; otherwise a heading or cell
    // set by an earlier row would pass for one set by this row.
    poke16(kWork + 86, 0x0123);
    poke8(kWork + 264, 0x66);
    poke8(kWork + 276, 0x55);
    // The model checks the whole work in this call. The checks that follow compare the same frame
    // with the row's own numbers, so an error made alike in model and routine would still be
    // noticed.
    cast2_dispatch();
    expect_cue_effects(r.a, r.b, r.anim, r.from);
    EXPECT_EQ(peek8(kWork + 9), r.step_after);
    EXPECT_EQ(peek16(kWork + 86), r.heading == kSame ? 0x0123u : uint32_t(r.heading));
    EXPECT_EQ(peek8(kWork + 276), r.cell276 == kSame ? 0x55u : uint32_t(r.cell276));
    EXPECT_EQ(peek8(kWork + 264), r.cell264 == kSame ? 0x66u : uint32_t(r.cell264));
  }
}

// Actors 3, 4 and 5 through their cue lists, one frame per cue (and a few
// near misses): the scripts started on channels A and B (29: none), the
// animation asked for and its start frame (-1: unchanged), the shadow
// switched on, and the state (actor 3) or step (actors 4 and 5) after.
TEST_F(St1aCastActorsTest, Actors3To5FollowTheirCueLists) {
  struct row {
    uint32_t main;
    uint8_t step;
    uint32_t cut;
    int timer;
    uint8_t frame;
    bool held;
    int a, b, anim, from;
    uint8_t step_after;
    bool shadow = false;
  };
  constexpr uint32_t k3 = kCast3Main, k4 = kCast4Main, k5 = kCast5Main;
  // Steps 7, 8 and 13 of actor 4 and 10, 11 and 12 of actor 5 move the actor and have tests of
  // their own. The key 0x70 would not be neutral in two of them, since they ask for a key above 6
  // or of at least 37.
  const row rows[] = {
      // Actor 3, on its state byte.
      {k3, 1, 27, 5, 0x70, false, 29, 2, kSame, kSame, 2},
      {k3, 1, 27, 6, 0x70, false, 29, 29, kSame, kSame, 1},
      {k3, 2, 27, 20, 0x70, false, 29, 0, kSame, kSame, 2},
      {k3, 2, 27, 30, 0x70, false, 29, 2, kSame, kSame, 2},
      {k3, 2, 27, 50, 0x70, false, 29, 0, kSame, kSame, 2},
      {k3, 2, 27, 60, 0x70, false, 3, 29, kSame, kSame, 2},
      {k3, 2, 27, 100, 0x70, false, 1, 2, kSame, kSame, 2},
      {k3, 2, 27, 215, 0x70, false, 0, 0, kSame, kSame, 2},
      {k3, 2, 27, 250, 0x70, false, 3, 29, kSame, kSame, 2},
      {k3, 2, 29, 1, 0x70, false, 2, 1, kSame, kSame, 3},
      {k3, 3, 4, 25, 0x70, false, 29, 3, 2, 0, 4},
      {k3, 4, 4, 26, 15, false, 29, 29, kSame, 15, 5},
      {k3, 4, 4, 26, 14, false, 29, 29, kSame, kSame, 4},
      {k3, 5, 4, 95, 0x70, false, 29, 1, kSame, kSame, 5},
      {k3, 5, 4, 110, 0x70, false, 4, 29, kSame, kSame, 5},
      {k3, 5, 4, 130, 0x70, false, 29, 3, kSame, kSame, 6},
      {k3, 6, 4, 145, 0x70, false, 29, 1, kSame, kSame, 6},
      {k3, 6, 4, 160, 0x70, false, 29, 3, kSame, kSame, 6},
      {k3, 6, 4, 198, 0x70, false, 29, 1, kSame, kSame, 7},
      {k3, 6, 4, 240, 0x70, false, 4, 29, kSame, kSame, 6},
      {k3, 7, 4, 240, 15, true, 29, 29, kSame, kSame, 7},
      // Actor 4.
      {k4, 0, 0, 10, 0x70, false, 29, 29, kSame, kSame, 1},
      {k4, 1, 1, 20, 0x70, false, 29, 11, 2, 0, 1},
      {k4, 1, 1, 40, 0x70, false, 29, 0, kSame, kSame, 1},
      {k4, 1, 1, 65, 0x70, false, 29, 0, kSame, kSame, 1},
      {k4, 1, 1, 45, 0x70, false, 29, 11, kSame, kSame, 1},
      {k4, 1, 1, 290, 0x70, false, 29, 29, 3, 0, 2},
      {k4, 2, 2, 1, 0x70, false, 6, 1, 4, 0, 3, true},
      {k4, 3, 2, 40, 0x70, false, 11, 12, kSame, kSame, 3},
      {k4, 3, 2, 60, 0x70, false, 29, 1, kSame, kSame, 3},
      {k4, 3, 2, 70, 0x70, false, 29, 12, kSame, kSame, 3},
      {k4, 3, 2, 120, 0x70, false, 29, 1, kSame, kSame, 3},
      {k4, 3, 2, 220, 0x70, false, 11, 29, kSame, kSame, 3},
      {k4, 3, 2, 350, 0x70, false, 6, 12, 5, 0, 4},
      {k4, 4, 2, 351, 14, false, 29, 29, 5, 14, 5},
      {k4, 5, 3, 390, 0x70, false, 29, 1, kSame, kSame, 5},
      {k4, 5, 3, 435, 0x70, false, 1, 12, 5, 14, 6},
      {k4, 6, 3, 490, 0x70, false, 29, 1, kSame, kSame, 6},
      {k4, 6, 3, 550, 0x70, false, 8, 29, kSame, kSame, 6},
      {k4, 6, 3, 635, 0x70, false, 1, 2, 6, 0, 7},
      {k4, 9, 3, 717, 0x70, false, 29, 29, kSame, kSame, 9},
      {k4, 9, 3, 718, 0x70, false, 29, 29, kSame, kSame, 10},
      {k4, 10, 3, 1, 0x70, false, 2, 3, 8, 0, 11},
      {k4, 11, 4, 10, 0x70, false, 29, 13, kSame, kSame, 11},
      {k4, 11, 4, 50, 0x70, false, 29, 29, kSame, kSame, 12},
      {k4, 12, 4, 80, 0x70, false, 29, 3, kSame, kSame, 12},
      {k4, 12, 5, 1, 0x70, false, 3, 6, 7, 0, 13},
      {k4, 14, 6, 30, 0x70, false, 29, 14, kSame, kSame, 14},
      {k4, 14, 6, 65, 0x70, false, 29, 14, kSame, kSame, 14},
      {k4, 14, 6, 55, 0x70, false, 29, 6, kSame, kSame, 14},
      {k4, 14, 6, 75, 0x70, false, 29, 6, kSame, kSame, 14},
      {k4, 14, 6, 285, 0x70, false, 10, 16, kSame, kSame, 14},
      {k4, 14, 7, 1, 0x70, false, 4, 7, 10, 0, 15},
      {k4, 15, 8, 20, 0x70, false, 29, 29, kSame, kSame, 16},
      {k4, 16, 8, 70, 0x70, false, 5, 8, kSame, kSame, 16},
      {k4, 16, 9, 1, 0x70, false, 6, 9, 11, 0, 17},
      {k4, 17, 9, 5, 0x70, false, 11, 29, kSame, kSame, 17},
      {k4, 17, 9, 20, 0x70, false, 29, 15, kSame, kSame, 17},
      {k4, 17, 9, 50, 0x70, false, 29, 15, kSame, kSame, 17},
      {k4, 17, 9, 40, 0x70, false, 29, 9, kSame, kSame, 17},
      {k4, 17, 9, 128, 0x70, false, 29, 9, kSame, kSame, 17},
      {k4, 17, 9, 165, 0x70, false, 29, 15, kSame, kSame, 18},
      {k4, 18, 9, 243, 0x70, false, 29, 9, kSame, kSame, 18},
      {k4, 18, 9, 250, 0x70, false, 11, 29, kSame, kSame, 18},
      {k4, 18, 9, 260, 0x70, false, 11, 29, kSame, kSame, 18},
      {k4, 18, 12, 1, 0x70, false, 7, 10, 12, 0, 19},
      {k4, 19, 12, 90, 0x70, false, 12, 29, kSame, kSame, 19},
      {k4, 19, 12, 185, 0x70, false, 29, 29, kSame, kSame, 20},
      {k4, 20, 12, 200, 0x70, false, 12, 29, kSame, kSame, 21},
      {k4, 21, 12, 200, 0x70, false, 29, 29, kSame, kSame, 21},
      // Actor 5.
      {k5, 0, 0, 20, 0x70, false, 29, 29, kSame, kSame, 1},
      {k5, 1, 1, 1, 0x70, false, 29, 1, kSame, kSame, 1},
      {k5, 1, 1, 10, 0x70, false, 9, 1, kSame, kSame, 1},
      {k5, 1, 1, 150, 0x70, false, 9, 1, kSame, kSame, 1},
      {k5, 1, 1, 263, 0x70, false, 9, 1, kSame, kSame, 1},
      {k5, 1, 1, 40, 0x70, false, 10, 29, kSame, kSame, 1},
      {k5, 1, 1, 90, 0x70, false, 11, 9, 2, 0, 1},
      {k5, 1, 1, 110, 0x70, false, 11, 9, kSame, kSame, 1},
      {k5, 1, 1, 170, 0x70, false, 11, 9, kSame, kSame, 1},
      {k5, 1, 1, 293, 0x70, false, 29, 29, 3, 0, 2},
      {k5, 2, 2, 1, 0x70, false, 29, 29, 4, 0, 3, true},
      {k5, 3, 2, 2, 21, false, 29, 29, 4, 21, 4},
      {k5, 4, 2, 155, 0x70, false, 12, 10, kSame, kSame, 5},
      {k5, 5, 2, 156, 42, false, 29, 29, 4, 42, 6},
      {k5, 6, 2, 180, 0x70, false, 9, 1, kSame, kSame, 6},
      {k5, 6, 2, 310, 0x70, false, 9, 1, kSame, kSame, 6},
      {k5, 6, 2, 200, 0x70, false, 12, 10, kSame, kSame, 6},
      {k5, 6, 2, 490, 0x70, false, 1, 2, kSame, kSame, 6},
      {k5, 6, 2, 500, 0x70, false, 29, 29, kSame, kSame, 7},
      {k5, 7, 2, 530, 0x70, false, 10, 29, kSame, kSame, 7},
      {k5, 7, 2, 540, 0x70, false, 12, 10, kSame, kSame, 7},
      {k5, 7, 2, 580, 0x70, false, 2, 3, kSame, kSame, 7},
      {k5, 7, 2, 590, 0x70, false, 8, 11, 5, 0, 8},
      {k5, 8, 2, 591, 31, false, 3, 3, 5, 31, 9},
      {k5, 9, 2, 655, 0x70, false, 3, 4, kSame, kSame, 10},
      {k5, 13, 3, 1, 0x70, false, 29, 29, 11, 20, 14},
      {k5, 14, 3, 2, 39, false, 12, 10, 7, 0, 15},
      {k5, 15, 3, 3, 50, true, 4, 8, kSame, kSame, 16},
      {k5, 15, 3, 3, 50, false, 29, 29, kSame, kSame, 15},
      {k5, 16, 3, 115, 0x70, false, 29, 29, 8, 0, 17},
      {k5, 17, 3, 165, 0x70, false, 13, 12, kSame, kSame, 17},
      {k5, 17, 3, 200, 0x70, false, 13, 12, kSame, kSame, 17},
      {k5, 17, 3, 185, 0x70, false, 5, 5, kSame, kSame, 17},
      {k5, 17, 3, 240, 0x70, false, 5, 5, kSame, kSame, 17},
      {k5, 17, 5, 1, 0x70, false, 2, 3, 6, 0, 18},
      {k5, 18, 6, 1, 0x70, false, 6, 6, 9, 0, 19},
      {k5, 19, 7, 20, 0x70, false, 14, 13, kSame, kSame, 20},
      {k5, 20, 7, 40, 0x70, false, 6, 6, kSame, kSame, 20},
      {k5, 20, 7, 95, 0x70, false, 6, 6, kSame, kSame, 20},
      {k5, 20, 7, 60, 0x70, false, 14, 13, kSame, kSame, 20},
      {k5, 20, 12, 1, 0x70, false, 7, 7, 10, 0, 21},
      {k5, 21, 12, 30, 0x70, false, 15, 14, kSame, kSame, 22},
      {k5, 22, 12, 73, 0x70, false, 7, 7, kSame, kSame, 22},
      {k5, 22, 12, 150, 0x70, false, 7, 7, kSame, kSame, 22},
      {k5, 22, 12, 100, 0x70, false, 15, 14, kSame, kSame, 22},
      {k5, 23, 12, 100, 0x70, false, 29, 29, kSame, kSame, 23},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "actor " << (r.main == k3 ? 3 : r.main == k4 ? 4 : 5)
                                    << " step " << int(r.step) << " at " << r.cut << ", "
                                    << r.timer);
    if (r.main == k3) {
      poke8(kWork + 8, r.step);
      timeline(r.cut, r.timer);
    } else {
      at_step(r.step, r.cut, r.timer);
    }
    seed_cue_frame(r.frame, r.held);
    // Cleared for every row because the step 2 rows of actors 4 and 5 switch it on and nothing
    // would switch it off again.
    poke8(kBlock + 18, 0);
    if (r.main == k3)
      cast3_main();
    else
      cast45_main(r.main == k4 ? 4 : 5);
    expect_cue_effects(r.a, r.b, r.anim, r.from);
    EXPECT_EQ(peek8(kWork + (r.main == k3 ? 8 : 9)), r.step_after);
    EXPECT_EQ(peek8(kBlock + 18), r.shadow ? 1u : 0u);
  }
}

TEST_F(St1aCastActorsTest, Actor2PlayerFaceStepGivesBothCellsToThePlayer) {
  // Script 40 lies outside the 30 that the constructor lays out, and its table entry goes to a
  // spare address, so no actor's table changes. One step leaves channel A on 4, its second cell,
  // and channel B on 7, the cell before the 126.
  script(0x801B3000, 0, 40, {3, 4, 126});
  poke32(kBlock + 4, kScripts + 64 * 40);
  poke32(kBlock + 8, kScripts + 64 * 7);
  {
    // Both channels stepped, each cell current and shown; no model written.
    model md = start_model();
    player_face_step(md);
    expect_model(md);
    // The player's face cells: channel A's 4, channel B's 7.
    expect_effect(0x800B5318, 2, {{0, 1, 4}, {1, 1, 7}});
    // The routine takes the block and not the work, so it knows nothing of the actor's parts.
    call(0x80114610, kBlock);
  }
  EXPECT_EQ(peek8(0x800B5318), 4u);
  EXPECT_EQ(peek8(0x800B5319), 7u);
  EXPECT_EQ(peek8(kBlock + 13), 4u);
  EXPECT_EQ(peek8(kBlock + 16), 7u);
  EXPECT_EQ(cells(), vector<uint32_t>{});
}

// Animation 20 is already the one asked for when the cue matches. The request does not change, so
// the animation advances as usual, and the one visible trace is the start frame going from 5 to 0.
TEST_F(St1aCastActorsTest, Actor2RematchOfCut17Timer30OnlyResetsTheStartFrame) {
  poke8(kWork + 3, 0);
  at_step(4, 17, 30);
  poke8(kWork + 172, 20);
  poke16(kBlock + 2, 5);
  cast2_dispatch();
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek16(kBlock + 2), 0u);
  EXPECT_EQ(starts(), starts_t{});
  EXPECT_EQ(ticks(), 1u);
}

// In the first scene's step 3 actor 2 paces at 42 while its animation runs
// and stands while it is held; a new animation starts at the block's start
// frame the cue set.
TEST_F(St1aCastActorsTest, Actor2PacesOnlyWhileItsAnimationRuns) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held);
    forget_calls();
    poke8(kWork + 3, 0);
    // Timer 7 of cut 15 is no cue of step 3, which leaves the held byte as the only thing that
    // decides about the walk.
    at_step(3, 15, 7);
    seed_cue_frame(0x70, held);
    cast2_dispatch();
    EXPECT_EQ(args_of("func_8002FEA4", 1), held ? vector<uint32_t>{} : vector<uint32_t>{42});
    EXPECT_EQ(peek8(kWork + 9), 3u);
  }
  // Step 7's cue at frame 14 of cut 21, timer 11: animation 22 from frame 14.
  forget_calls();
  at_step(7, 21, 11);
  seed_cue_frame(14, false);
  cast2_dispatch();
  EXPECT_EQ(starts(), (starts_t{{22, 14}}));
}

TEST_F(St1aCastActorsTest, Actor2WalkOffQueuesSound145OnEveryMarkedTick) {
  poke8(kWork + 3, 1);
  at_step(16, 11, 400);
  // Key 3 three times and key 11 once make four sounds; 4 and 0 are silent. The walk call comes in
  // all six frames. Cut 11 keeps the step from ending meanwhile.
  for (uint32_t marker : {3u, 3u, 3u, 4u, 11u, 0u}) {
    poke8(kWork + 164, marker);
    cast2_dispatch();
  }
  EXPECT_EQ(args_of("Sound_call2"), vector<uint32_t>(4, 145));
  EXPECT_EQ(args_of("Sound_call2", 1), vector<uint32_t>(4, kWork + 20));
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>(6, 512));
  timeline(12, 1);
  cast2_dispatch();
  EXPECT_EQ(peek8(kWork + 9), 17u);
}

TEST_F(St1aCastActorsTest, Actor5Step10MovesAlongTheFixedDirectionPastMarker37) {
  answer_import("func_80030058", [&](const port_test::import_call& c) {
    // The y part is deliberately not zero: the check on +32 below shows that it is not added to
    // the height.
    put_words(c.args[0], {0x00A40000, 0x00000123, 0xFF5C0000});
    return 0u;
  });
  answer_import("func_80030150", [&](const port_test::import_call& c) {
    poke16(c.args[1], 164);
    poke16(c.args[1] + 2, 0);
    poke16(c.args[1] + 4, uint16_t(-164));
    return 0u;
  });
  at_step(10, 2, 600);
  poke16(kWork + 20, 1000);
  poke16(kWork + 24, 2000);
  poke16(kWork + 86, 512);
  poke8(kWork + 164, 36);
  // Held from the start, so with key 36 the test shows that the key is needed for leaving the step
  // as well as for moving.
  poke8(kWork + 167, 255);
  cast45_run(5);
  EXPECT_EQ(peek_s16(kWork + 20), 1000);
  EXPECT_EQ(peek8(kWork + 9), 10u);
  poke8(kWork + 164, 37);
  // The stand-ins' displacement: 16.16 (164, -164) on x and z, whole units
  // (164, -164).
  cast45_run(5, 0x00A40000, -0x00A40000, 164, -164);
  EXPECT_EQ(args_of("func_80030058", 1), vector<uint32_t>{3072});
  EXPECT_EQ(args_of("func_80030058", 2), vector<uint32_t>{164});
  EXPECT_EQ(peek_s16(kWork + 20), 1164);
  EXPECT_EQ(peek_s16(kWork + 24), 1836);
  EXPECT_EQ(peek32(kWork + 28), 0x00A40000u);
  EXPECT_EQ(peek32(kWork + 32), 0u);
  EXPECT_EQ(peek32(kWork + 36), 0xFF5C0000u);
  // The actor faces 512 throughout, although the direction asked for was 3072.
  EXPECT_EQ(peek16(kWork + 86), 512u);
  EXPECT_EQ(peek8(kWork + 9), 11u);
}

TEST_F(St1aCastActorsTest, Actor5Steps11And12PutXOnWholeUnits) {
  at_step(11, 2, 700);
  poke16(kWork + 20, 50);
  poke32(kWork + 28, (50u << 16) | 0x7777);
  cast45_run(5);
  EXPECT_EQ(peek8(kWork + 9), 12u);
  EXPECT_EQ(peek8(kWork + 172), 6u);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  EXPECT_EQ(peek32(kWork + 28), 60u << 16);
  // Puts a fraction back between the frames; step 12 has to drop it just as step 11 did, so 60
  // becomes exactly 70. The frame of timer 718 slides once more, to 80.
  poke32(kWork + 28, (60u << 16) | 0x4444);
  cast45_run(5);
  EXPECT_EQ(peek32(kWork + 28), 70u << 16);
  timeline(2, 718);
  cast45_run(5);
  EXPECT_EQ(peek8(kWork + 9), 13u);
  EXPECT_EQ(peek_s16(kWork + 20), 80);
}

TEST_F(St1aCastActorsTest, Actor5Steps15And18Walks) {
  struct row {
    uint32_t marker, control;
    size_t walks;
    uint32_t step;
  };
  // Key 39 is the last that walks and 40 the first that does not. The held byte decides separately
  // about the step, so the last row both walks and leaves.
  for (const row& r : {row{39, 0, 1, 15}, row{40, 0, 0, 15}, row{40, 255, 0, 16}, row{20, 255, 1, 16}}) {
    forget_calls();
    at_step(15, 3, 50);
    poke8(kWork + 164, r.marker);
    poke8(kWork + 167, r.control);
    cast45_run(5);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), r.walks) << r.marker;
    EXPECT_EQ(peek8(kWork + 9), r.step) << r.marker;
  }
  forget_calls();
  at_step(18, 5, 80);
  cast45_run(5);
  timeline(6, 1);
  cast45_run(5);
  // Two frames but one walk: cut 6, timer 1 changes the animation instead of walking.
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>{164});
  EXPECT_EQ(peek8(kWork + 9), 19u);
}

// Actor 3's first frame is its set-up: drawn, the model bound, size 512
// with colour 0x4210, animation 1 restarted from frame 0, start frame 0,
// face scripts 0 on both channels, the step 0 and state 1.
TEST_F(St1aCastActorsTest, Actor3SetsUpInState0) {
  // Bits outside the drawn bit are set so that the check for 0x43 shows they are kept.
  poke8(kWork, 0x41);
  poke8(kWork + 8, 0);
  poke8(kWork + 9, 7);
  poke32(kWork + 120, 0x12345678);
  poke16(kBlock + 2, 0x3333);
  put_words(kBlock + 4, {kScripts + 64 * 29, kScripts + 64 * 29});
  // A pattern in the scale and colour words, so both words must really be written and cannot be
  // right by chance.
  fill(kWork + 344, 8, 0x5A);
  timeline(40, 3);
  cast3_main();
  EXPECT_EQ(peek8(kWork), 0x43u);
  EXPECT_EQ(words(kWork + 344, 2), (vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek16(kBlock + 2), 0u);
  EXPECT_EQ(script_a(), 0u);
  EXPECT_EQ(script_b(), 0u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
}

TEST_F(St1aCastActorsTest, Actor3States4To6) {
  poke8(kWork + 8, 4);
  // Requested and running animation agree, so the first frame advances animation 2 once. The next
  // frame is in state 5, whose hold starts it again from 15.
  poke8(kWork + 172, 2);
  poke8(kWork + 173, 2);
  poke8(kWork + 164, 15);
  timeline(29, 90);
  cast3_main();
  EXPECT_EQ(peek8(kWork + 8), 5u);
  EXPECT_EQ(peek16(kBlock + 2), 15u);
  EXPECT_EQ(ticks(), 1u);  // animation 2 goes on
  timeline(29, 91);
  cast3_main();  // state 5 holds record 15
  EXPECT_EQ(starts(), (starts_t{{2, 15}}));
  timeline(29, 130);
  cast3_main();
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(script_b(), 3u);
  timeline(30, 198);
  cast3_main();
  EXPECT_EQ(peek8(kWork + 8), 7u);
  EXPECT_EQ(script_b(), 1u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  // Channel B is drawn twice, for scripts 3 and 1. Channel A stays on its cell through all four
  // frames and draws nothing.
  EXPECT_EQ(parts(), (vector<uint32_t>{0x00130012, 0x00130012}));
  EXPECT_EQ(args_of("func_8002D404", 1), (vector<uint32_t>{51, 51}));
}

}  // namespace st1a_cast_actors_test
