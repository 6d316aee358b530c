// The main gate ruins' boss event scene steps: sparks from the cast's
// points, the hand-over to the scene's end, emitters and screen pieces, the
// player's walk, the sliding gate cells, the screen shade and empty cast
// slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_boss_scene_steps_test {

using namespace st1a_scene_fixture;

// Entry addresses of the step routines. step() switches on them to pick the model and then calls
// the same address with the event state kEv; kShade further down is called directly with a grey
// level.
constexpr uint32_t kSparks = 0x80103CB8;
constexpr uint32_t kEmitters = 0x80103ECC;
constexpr uint32_t kFaces = 0x80104238;
constexpr uint32_t kRoom2 = 0x801042B0;
constexpr uint32_t kRoom11 = 0x80104378;
constexpr uint32_t kWalk = 0x8010441C;
constexpr uint32_t kRise = 0x80104630;
constexpr uint32_t kDrop = 0x80104740;
constexpr uint32_t kApart = 0x801047D0;
constexpr uint32_t kCue = 0x801048F8;
constexpr uint32_t kShaded = 0x8010493C;
constexpr uint32_t kTogether = 0x80104A80;
constexpr uint32_t kShade = 0x80103B9C;
// The spark step sets bit 7 here in its sub-step 1 and the emitter step clears it once the fade is
// over, so both models change that bit and keep the rest of the word.
constexpr uint32_t kBossFlags = 0x80139710;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kCast0 = 0x801A0000;
constexpr uint32_t kCast1 = 0x801A0800;
constexpr uint32_t kSpark = 0x801B0000;
constexpr uint32_t kEmitterWorks = 0x801B1000;  // emitter i at +0x100 i
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kPrims = 0x80190000;

// Drives one event step per call to step(), which first works out the frame's expected calls and
// writes on an overlay of memory and then runs the routine against them. The tests add literal
// values on top, so a mistake shared by model and routine still has to get past those.
class St1aBossSceneStepsTest : public St1aSceneTest {
 protected:
  St1aBossSceneStepsTest() {
    // The frame's primitive memory: the next-primitive word, the packets
    // from kPrims and the ordering-table entry of the buffer's environment
    // record (0x80191000) that links them.
    also_writes(0x1F800070, 4);
    also_writes(kPrims, 0x1000);
    also_writes(0x80191000 + 116, 4);
    // The cast (1444 and 960 bytes), the spark, the emitters (72-byte works
    // 0x100 apart): works outside the pools.
    declare_work(kCast0, 1444);
    declare_work(kCast1, 960);
    also_writes_works_listed(kEv + 36, 2);
    declare_work(kSpark, 72);
    for (uint32_t k = 0; k < 3; ++k) declare_work(kEmitterWorks + 0x100 * k, 72);
    // The emitter steps run on the emitters the event keeps.
    for (uint32_t k = 0; k < 3; ++k) also_writes(kEmitterWorks + 0x100 * k, 72);
    fill(kCast0, 0x800, 0);
    fill(kCast1, 0x400, 0);
    poke32(cast_slot(0), kCast0);
    poke32(cast_slot(1), kCast1);
    // Fourteen 8-byte points, each carrying its own index in both words, so a copied point tells
    // which one was picked: point 13 reads 0x0001000D, 0x0000010D.
    for (uint32_t k = 0; k < 14; ++k) put_words(kCast0 + 384 + 8 * k, {0x00010000 + k, 0x100 + k});
    fill(kSpark, 72, 0);
    // The pool hands out the same work on each request until a test installs its own answer; the
    // member alloc must name the same address, or the model writes to a different work than the
    // routine does.
    answer("func_80031618", kSpark);
    fill(0x8012FF0C, 0x48, 0);
    poke32(kPrimNext, kPrims);
    fill_pattern(kPrims, 0x1000);
    poke32(0x80098934, 0x80191000);
    // Ordering-table entry 29 (116 / 4) starts with 4 in its top byte and 0x123456 as its link.
    // Linking must carry the link over to the new primitive and leave the 4 in place, and distinct
    // values show both.
    poke32(0x80191000 + 116, 0x04123456);
  }
  void at(int32_t t) { poke32(kEvTimer, uint32_t(t)); }

  // A step's frame as the game plays it, on an overlay of memory:
  // its calls and its whole effects on the event state, the cast, the
  // emitters and the map cells.
  struct model : memory_model<St1aBossSceneStepsTest> {
    // Bit 1 of the work's first byte, with its other bits kept: 3 becomes 1 when switched off. An
    // empty slot yields 0 from cast() and so no write.
    void flag(uint32_t k, bool on) {
      if (const uint32_t w = cast(k)) w8(w, on ? r8(w) | 2 : r8(w) & ~2u);
    }
    // Records just the freeing call named by the caller; the slot's own word is not written by
    // this model, and an empty slot expects no call.
    void release(uint32_t k, const char* free) {
      if (const uint32_t w = cast(k)) calls.push_back({free, {w}});
    }
    void spawn(uint32_t rec) { calls.push_back({"func_8001EAE8", {rec}}); }
    // The cell under x = -249 (first) or 249 moved by dx.
    void cell(bool left, int32_t dx) {
      calls.push_back({"func_80048C60", {port_test::any_word}});
      // Cells lie 12 bytes apart, so cell 4 starts at +48 and cell 5 at +60. The leading halfword
      // is read signed before dx is added, so a cell already at -2 goes on to -4.
      const uint32_t a = 0x8015C000 + 12 * (left ? t->cell_left : t->cell_right);  // as the stand-in names them
      w16(a, uint32_t(int32_t(int16_t(r16(a))) + dx));
    }
    // The cast slot 0 work's place: i16 (0, y, z) and 16.16 (0, y.0, z.0).
    void place(int32_t y, int32_t z) {
      // The same place is kept twice and both copies must agree: y -100 is 0xFF9C as a halfword
      // and 0xFF9C0000 as 16.16. The shift is done on the unsigned value to keep negative places
      // well defined.
      if (const uint32_t w = cast(0)) {
        w16(w + 20, 0);
        w16(w + 22, uint32_t(y));
        w16(w + 24, uint32_t(z));
        w32(w + 28, 0);
        w32(w + 32, uint32_t(y) << 16);
        w32(w + 36, uint32_t(z) << 16);
      }
    }
    // Passing kKeep leaves that speed out of the expected writes, which states that the step must
    // not touch it; passing 0 expects a real write of 0.
    void speeds(int32_t forward, int32_t vertical) {
      if (const uint32_t w = cast(0)) {
        if (forward != kKeep) w16(w + 68, uint32_t(forward));
        if (vertical != kKeep) w16(w + 70, uint32_t(vertical));
      }
    }
    // Lies outside the range of a halfword speed, so it cannot be mistaken for one.
    static constexpr int32_t kKeep = 0x7FFFFFFF;
  };
  // What the stand-ins answer: the allocator, the CD queue and reading.
  uint32_t alloc = kSpark, queue_busy = 0, reading = 0;
  // The map cells the lookup's stand-in names for x < 0 and x > 0.
  uint32_t cell_left = 0, cell_right = 0;
  // The timer must be past 200 and the tick a multiple of 4; otherwise not even the allocation is
  // expected. The tick divided by 4 walks through the points and wraps after fourteen: tick 52
  // gives 13, 56 gives 0 and 60 gives 1.
  void spark_action(model& md) {
    const uint32_t counter = peek16(kFrameCounter);
    if (int32_t(peek32(kEvTimer)) <= 200 || counter % 4 != 0) return;
    if (const uint32_t w = take(md)) {
      const uint32_t k = (counter / 4) % 14;
      md.w8(w, 5);
      md.w8(w + 2, 0x80);
      md.w8(w + 3, 2);
      md.w8(w + 12, 0);
      md.w8(w + 13, 3);
      md.w8(w + 14, 0);
      // This copy needs a work in cast slot 0. The test with empty slots keeps the timer at 150 or
      // less, so it does not get this far.
      for (uint32_t i = 0; i < 8; ++i) md.w8(w + 56 + i, md.r8(md.cast(0) + 384 + 8 * k + i));
    }
  }
  // Allocations the stand-in answers in order before falling back to
  // `alloc`, and works outside the fixture's whose effects are stated.
  std::vector<uint32_t> alloc_plan;
  // Index of the next planned answer. It has to go back to 0 whenever alloc_plan is replaced, or
  // the new plan is entered partway through.
  size_t alloc_used = 0;
  std::vector<std::pair<uint32_t, uint32_t>> extra_areas;
  // The request is recorded whatever the answer, since the routine asks before it knows that the
  // pool is full. A 0 in the plan stands for a full pool on that one request.
  uint32_t take(model& md) {
    md.calls.push_back({"func_80031618", {}});
    return alloc_used < alloc_plan.size() ? alloc_plan[alloc_used++] : alloc;
  }
  // An emitter's spawn with its pre-run (the pool full for its particles).
  uint32_t emitter(model& md, int32_t x, int32_t z, uint32_t b, uint32_t c, uint32_t last) {
    const uint32_t w = take(md);
    if (w == 0) return 0;
    md.w32(w + 24, last);
    md.w8(w + 2, 33);
    md.w8(w + 3, 0);
    md.w8(w, 1);
    md.w8(w + 15, c);
    md.w8(w + 14, b);
    md.w16(w + 12, 0);
    md.w16(w + 28, uint32_t(x));
    md.w16(w + 30, uint32_t(-193));
    md.w16(w + 32, uint32_t(z));
    md.w16(w + 38, 20);
    md.w8(w + 6, md.r8(w + 6) | 0x20);
    md.w32(w + 40, uint32_t(-3));
    // Twenty counts in the spawning frame. From a cleared work, byte 11 goes 0 to 20 and passes 7
    // once, on the eighth round, where a particle is requested. A plan must therefore give each
    // emitter two answers, its work and then 0; a non-zero second answer fails the test because no
    // particle is modelled.
    for (int i = 0; i < 20; ++i) {
      const uint32_t was = md.r8(w + 11);
      md.w8(w + 11, was + 1);
      if (was == 7 && take(md) != 0) ADD_FAILURE() << "the model makes no particles";
    }
    return w;
  }
  // The last three arguments go unchanged into the words at +40, +44 and +48. With a full pool the
  // piece is dropped after its request and is not tried again on a later frame.
  void piece(model& md, int32_t x, int32_t y, uint32_t variant, uint32_t w40, uint32_t w44, uint32_t w48) {
    const uint32_t w = take(md);
    if (w == 0) return;
    md.w16(w + 28, uint32_t(x));
    md.w8(w + 12, variant);
    md.w8(w, 1);
    md.w32(w + 40, w40);
    md.w16(w + 30, uint32_t(y));
    md.w8(w + 2, 33);
    md.w8(w + 3, 2);
    md.w32(w + 48, w48);
    md.w32(w + 44, w44);
    md.w16(w + 38, 0);
  }
  // The sub-step was read before the frame, so at most one of the first three branches runs and
  // the sequence needs at least three frames. The face step and the timer cues below run in any
  // sub-step, which is why the cues still come once the sub-step rests at 3.
  void emitters_step(model& md, int32_t tm, uint32_t sub) {
    if (sub == 0) {
      md.place_player(1500, 128);
      md.face_start(kBossFaces, 1, 0);
      md.face_start(kBossFaces, 0, 0);
      // The order of these three spawns fixes the order of the allocations: the first work goes to
      // slot 31, the last to slot 29. A spawn that fails stores 0, leaving the slot empty.
      md.w32(cast_slot(31), emitter(md, 150, 1500, 10, 1, 1));
      md.w32(cast_slot(30), emitter(md, 0, 2200, 4, 2, 0));
      md.w32(cast_slot(29), emitter(md, -150, 2400, 10, 1, 0));
      md.w8(kEvSubStep, 1);
    } else if (sub == 1) {
      md.player_flags(0, 1);
      md.w8(kEvSubStep, 2);
    } else if (sub == 2 && peek16(kFadeRunning) == 0) {
      md.face_start(kBossFaces, 0, 4);
      md.w8(kEvSubPhase, md.r8(kEvSubPhase) + 1);
      md.w32(kBossFlags, md.r32(kBossFlags) & ~0x80u);
      md.w8(kEvSubStep, 3);
    }
    md.face_step(kBossFaces);
    if (tm == 30) piece(md, 0, 80, 0, 15, 128, 3);
    if (tm == 40) piece(md, 0, 40, 3, 20, 96, 4);
    if (tm == 45) {
      piece(md, 0, 80, 2, 20, 128, 4);
      piece(md, 0, 50, 1, 20, 128, 6);
    }
    if (tm == 65) piece(md, 0, 50, 1, 20, 128, 6);
    // Reads the slot through the overlay, so an emitter stored earlier in this frame is already
    // seen. Timers 31 to 89 add 59 to byte 13, and timer 90 hands the emitter to its release.
    if (const uint32_t e = md.cast(31)) {
      if (tm >= 31 && tm <= 89) md.w8(e + 13, md.r8(e + 13) + 1);
      if (tm == 90) md.calls.push_back({"func_80031988", {e}});
    }
  }
  // The full-screen shade: a subtractive tile and its draw mode from the
  // next primitive, both linked into ordering-table entry 29, the draw mode
  // in front.
  void shade(model& md, uint32_t level) {
    // The tile takes 16 bytes and its draw mode the next 12, hence the advance by 28. The 3 in the
    // tag's top byte counts the words after the tag.
    const uint32_t p = md.r32(kPrimNext);
    md.w8(p + 3, 3);
    for (uint32_t k = 4; k < 7; ++k) md.w8(p + k, level);
    md.w8(p + 7, 0x62);
    md.w16(p + 8, 0);
    md.w16(p + 10, 0);
    md.w16(p + 12, 320);
    md.w16(p + 14, 240);
    md.calls.push_back({"SetDrawMode", {p + 16, 0, 0, 79, 0}});
    md.w32(kPrimNext, p + 28);
    const uint32_t ot = md.r32(0x80098934) + 116;
    // Each primitive takes over the entry's link and the entry then points to it, so the last one
    // linked comes first: entry, draw mode, tile, old link. Swapping the two would put the tile
    // ahead of the mode it depends on. Just the low 24 bits move; the top bytes stay.
    for (const uint32_t prim : {p, p + 16}) {
      md.w32(prim, (md.r32(prim) & 0xFF000000) | (md.r32(ot) & 0xFFFFFF));
      md.w32(ot, (md.r32(ot) & 0xFF000000) | (prim & 0xFFFFFF));
    }
  }
  // The model has to be finished before the routine is called at the end, because it starts from
  // the memory the routine is about to change. Timer and sub-step are taken once at entry, so a
  // sub-step written by the model has no effect until the next call.
  void step(uint32_t routine) {
    model md{{this}};
    const int32_t tm = int32_t(peek32(kEvTimer));
    const uint32_t sub = peek8(kEvSubStep);
    switch (routine) {
      case kSparks:
        if (sub == 0) {
          spark_action(md);
        } else if (sub == 1) {
          md.calls.push_back({"func_80017C30", {15}});
          md.w32(kBossFlags, md.r32(kBossFlags) | 0x80);  // skipping blocked
          md.w8(kEvSubStep, 2);
        } else if (sub == 2) {
          // Sparks go on while the fade runs. The first frame without it makes none; it lets go of
          // cast 0 and starts the pause.
          if (peek16(kFadeRunning) != 0) {
            spark_action(md);
          } else {
            if (const uint32_t w = md.cast(0)) md.calls.push_back({"func_8003187C", {w}});
            md.calls.push_back({"Obj_work_flag_change", {0x60, 0x80}});
            // Sub-step 3 counts this down and leaves on reaching 0, so the pause is 60 further
            // frames, not counting the one that sets it.
            md.w8(kEv + 10, 60);
            md.w8(kEvSubStep, 3);
          }
        } else if (sub == 3) {
          md.w8(kEv + 10, md.r8(kEv + 10) - 1);
          if (md.r8(kEv + 10) == 0) md.w8(kEvSubStep, 4);
        } else if (sub == 4) {
          md.calls.push_back({"Cd_read_comb", {191}});
          md.w8(kEvSubPhase, md.r8(kEvSubPhase) + 1);
          md.w8(kEvSubStep, 5);
        } else if (sub == 5) {
          md.calls.push_back({"Cd_read_sync2", {}});
          // A non-zero answer from the queue repeats the query next frame with nothing else
          // expected. Sub-step 6 waits the other way round, moving on when its answer is non-zero.
          if (queue_busy == 0) {
            md.calls.push_back({"func_8001D58C", {0x20010022}});
            md.w8(kEvSubStep, 6);
          }
        } else if (sub == 6) {
          md.calls.push_back({"func_8001D878", {}});
          if (reading != 0) {
            md.calls.push_back({"func_80017C30", {7}});
            md.calls.push_back({"func_8001F158", {}});
            md.w8(kEvSubStep, 0);
          }
        }
        break;
      case kEmitters:
        emitters_step(md, tm, sub);
        break;
      case kFaces:
        if (tm == 0) {
          md.w8(kEvSubStep, 0);
          md.player_flags(1, 0);
          md.face_start(kBossFaces, 1, 4);
          md.face_start(kBossFaces, 0, 1);
        }
        // The cue comes before the face step, so a newly started script gets its first step in the
        // same frame.
        if (tm == 15) md.face_start(kBossFaces, 1, 1);
        md.face_step(kBossFaces);
        break;
      case kRoom2:
        if (tm == 0) {
          md.room_switch(2, 0, 0, 0, 0);
          md.spawn(0x8012FF78);
        }
        // Timers 1 to 63 add 1 each, so both emitters end 63 higher; timer 64 releases them
        // without another count, slot 30 before slot 29.
        if (tm >= 1 && tm <= 63)
          for (uint32_t k : {30u, 29u})
            if (const uint32_t e = md.cast(k)) md.w8(e + 13, md.r8(e + 13) + 1);
        if (tm == 64) {
          md.release(30, "func_80031988");
          md.release(29, "func_80031988");
        }
        break;
      case kRoom11:
        if (tm == 0) {
          md.room_switch(11, 0, 0, 0, 0);
          md.player_flags(0, 2);
          md.spawn(0x8012FF8C);
          md.place(-100, -200);
          md.speeds(model::kKeep, -24);
        }
        break;
      case kWalk:
        if (sub == 0) {
          md.flag(1, false);
          md.flag(0, false);
          md.speeds(model::kKeep, 0);
          md.room_switch(2, 0, -193, 1920, 2048);
          md.place_player(1920, 129);
          md.face_start(kBossFaces, 1, 2);
          md.face_start(kBossFaces, 0, 2);
          md.w8(kEvSubStep, 1);
        } else if (sub == 1) {
          // Ten units a frame along z, taken as the scripted placement.
          md.w8(kPlayer + 189, md.r8(kPlayer + 189) | 0x10);
          // The position is cut to 16 bits before the 16.16 copy is built from it, so the two stay
          // equal even across a wrap.
          const uint32_t z = uint16_t(md.r16(kPlayer + 1084) + 10);
          md.w16(kPlayer + 1084, z);
          md.w32(kPlayer + 1072, uint32_t(int16_t(z)) << 16);
          if (tm == 16) md.w8(kPlayer + 1096, 130);
          // The move above has already been made on this frame, so timers 1 to 28 give 28 moves:
          // 1920 + 280 = 2200, the same place where the shaded step later puts the player.
          if (tm == 28) md.w8(kEvSubStep, 2);
        } else if (sub == 2 && tm == 40) {
          md.face_start(kBossFaces, 0, 5);
        }
        md.face_step(kBossFaces);
        break;
      case kRise:
        if (tm == 0) {
          md.w8(kEvSubStep, 0);
          md.room_switch(11, 0, 0, 0, 0);
          md.player_flags(0, 2);
          md.flag(1, true);
          md.place(-300, -150);
          md.speeds(0, -24);
          md.flag(0, true);
        }
        // Timers 80 and 110 each change one speed and keep the other, so the vertical movement
        // ends before the forward speed of -24 is set.
        if (tm == 80) md.speeds(model::kKeep, 0);
        if (tm == 110) md.speeds(-24, model::kKeep);
        break;
      case kDrop:
        if (tm == 0) {
          if (const uint32_t w = md.cast(0)) {
            for (uint32_t o : {251u, 259u, 263u}) md.w8(w + o, 255);
          }
          md.place(-400, -80);
          md.speeds(0, 4);
          md.flag(0, true);
        }
        if (tm == 30) md.speeds(model::kKeep, 0);
        break;
      case kApart:
        if (sub == 0) {
          md.release(1, "func_80031A4C");
          md.release(0, "func_80031824");
          md.spawn(0x8012FFA0);
          md.w8(kEvSubStep, 1);
        } else if (sub == 1) {
          // The first frame makes the set-up and moves no cell. With the timer starting at 0, that
          // leaves timers 1 to 149, 149 moves of 2 units, which is 298; timer 150 just ends the
          // step.
          if (tm < 150) {
            md.cell(true, -2);
            md.cell(false, 2);
          } else {
            md.w8(kEvSubStep, 2);
          }
        }
        break;
      case kCue:
        if (tm == 0) md.w8(kEvSubStep, 0);
        if (tm == 150)
          if (const uint32_t w = md.cast(0)) {
            md.w16(w + 12, 0x1501);
            md.w16(w + 68, 80);
          }
        break;
      case kShaded:
        if (tm == 0) {
          md.flag(0, false);
          md.room_switch(2, 0, -193, 2200, 2048);
          md.place_player(2200, 131);
          md.face_start(kBossFaces, 1, 3);
          md.face_start(kBossFaces, 0, 3);
        }
        if (tm == 60) md.face_start(kBossFaces, 0, 6);
        md.face_step(kBossFaces);
        shade(md, 80);
        break;
      case kTogether:
        if (tm == 0) {
          md.room_switch(11, 0, 0, 0, 0);
          md.place(-1, -350);
          md.speeds(0, model::kKeep);
          if (const uint32_t w = md.cast(0)) md.w16(w + 12, 0x1401);
          md.flag(0, true);
        }
        // No sub-step or timer limits these moves: they come on each frame the step is called,
        // timer 0 included.
        md.cell(true, 3);
        md.cell(false, -3);
        break;
      default:
        ADD_FAILURE() << "no model of " << std::hex << routine;
    }
    // The loop below states an expectation for each of these areas, also where the model changed
    // nothing, so a stray write to one of them does not go unnoticed.
    std::vector<std::pair<uint32_t, uint32_t>> areas = stated_records();
    areas.insert(areas.end(), {{kCast0, 1444}, {kCast1, 960}, {kPrimNext, 4}, {kPrims, 0x1000},
                               {0x80191000 + 116, 4}});
    for (uint32_t k = 0; k < 3; ++k) areas.push_back({kEmitterWorks + 0x100 * k, 72});
    areas.push_back({kSpark, 72});
    areas.insert(areas.end(), extra_areas.begin(), extra_areas.end());
    for (const auto& [area, n] : areas) {
      expect_effect(area, n, md.changed_in<field_value>(area, n));
    }
    expect_calls(md.calls);
    call(routine, kEv);
  }
};

TEST_F(St1aBossSceneStepsTest, SparksStartAfterTimer200OnEveryFourthFrameOverFourteenPoints) {
  // Timer 200 with a fitting tick shows that the limit itself is excluded, and tick 9 shows the
  // wait for a multiple of 4. Ticks 52 and 56 lie on either side of the wrap from point 13 to
  // point 0.
  const struct {
    int32_t t;
    uint32_t counter;
    int point;  // -1: no spark
  } cases[] = {{200, 8, -1}, {201, 8, 2}, {201, 9, -1}, {300, 60, 1}, {300, 52, 13}, {300, 56, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "timer " << c.t << " counter " << c.counter);
    reset_calls();
    fill(kSpark, 72, 0);
    at(c.t);
    poke16(kFrameCounter, c.counter);
    step(kSparks);
    if (c.point < 0) {
      EXPECT_TRUE(calls_of("func_80031618").empty());
      continue;
    }
    EXPECT_EQ(bytes(kSpark, 4), (std::vector<uint8_t>{5, 0, 0x80, 2}));
    EXPECT_EQ(bytes(kSpark + 12, 3), (std::vector<uint8_t>{0, 3, 0}));
    EXPECT_EQ(words(kSpark + 56, 2),
              (std::vector<uint32_t>{0x00010000u + c.point, 0x100u + c.point}));
  }
}

TEST_F(St1aBossSceneStepsTest, SparkStepHandsOverAfterTheFadeThePauseAndTheNewStream) {
  poke32(kBossFlags, 0x1234560F);
  poke8(kEvSubStep, 1);
  poke8(kEvSubPhase, 2);
  // Past 200 and with a tick divisible by 4, so a spark is due on each frame whose sub-step allows
  // one; the single allocation counted below then comes from the frame with the fade running.
  at(250);
  poke16(kFrameCounter, 4);
  step(kSparks);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{15});
  EXPECT_EQ(peek32(kBossFlags), 0x1234568Fu) << "bit 7 only";
  poke16(kFadeRunning, 1);
  step(kSparks);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u) << "sparks during the fade";
  poke16(kFadeRunning, 0);
  step(kSparks);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kCast0});
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{0x60});
  // The pause stands at 60, so 59 frames leave 1 and the sub-step unchanged; the next frame brings
  // it to 0.
  for (int i = 0; i < 59; ++i) step(kSparks);
  EXPECT_EQ(peek8(kEvSubStep), 3u);
  step(kSparks);
  EXPECT_EQ(peek8(kEvSubStep), 4u) << "after 60 frames";
  step(kSparks);
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{191});
  EXPECT_EQ(peek8(kEvSubPhase), 3u);
  answer("Cd_read_sync2", 1);
  queue_busy = 1;
  step(kSparks);
  EXPECT_TRUE(calls_of("func_8001D58C").empty());
  answer("Cd_read_sync2", 0);
  queue_busy = 0;
  step(kSparks);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010022});
  answer("func_8001D878", 0x20);
  reading = 0x20;
  step(kSparks);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{15, 7}));
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(peek8(kEvSubStep), 0u);
}

TEST_F(St1aBossSceneStepsTest, EmittersGoToSlots31To29AndTheFirstShortensItsParticlesUntilTimer90) {
  // The pool gives emitter i at kEmitterWorks + 0x100 i and is full for the
  // particles their pre-run would make.
  uint32_t allocations = 0;
  answer_import("func_80031618", [&](const port_test::import_call&) -> uint32_t {
    const uint32_t k = allocations++;
    // Even requests are the emitters' own and odd ones their particles', which are refused.
    // alloc_plan repeats the same sequence for the model.
    return k % 2 == 0 ? kEmitterWorks + 0x100 * (k / 2) : 0;
  });
  fill(kEmitterWorks, 0x300, 0);
  alloc_plan = {kEmitterWorks, 0, kEmitterWorks + 0x100, 0, kEmitterWorks + 0x200, 0};
  at(0);
  step(kEmitters);
  // Three emitters with two requests each. It stops the test here, because the checks that follow
  // would read works that were not handed out as assumed.
  ASSERT_EQ(allocations, 6u);
  const struct {
    uint32_t x, z, size, growth, drift;
  } emitters[] = {{150, 1500, 10, 1, 1}, {0, 2200, 4, 2, 0}, {0xFF6A, 2400, 10, 1, 0}};
  // The halfwords are compared unsigned, so -150 appears as 0xFF6A and the common y of -193 as
  // 0xFF3F.
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const uint32_t e = kEmitterWorks + 0x100 * i;
    EXPECT_EQ(peek8(e), 1u);
    EXPECT_EQ(peek16(e + 2), 33u) << "class 33, the emitter";
    EXPECT_EQ(peek8(e + 6) & 0x20, 0x20u) << "kept through rooms";
    EXPECT_EQ(peek8(e + 14), emitters[i].size);
    EXPECT_EQ(peek8(e + 15), emitters[i].growth);
    EXPECT_EQ(peek32(e + 24), emitters[i].drift);
    EXPECT_EQ(peek16(e + 28), emitters[i].x);
    EXPECT_EQ(peek16(e + 30), 0xFF3Fu);
    EXPECT_EQ(peek16(e + 32), emitters[i].z);
    EXPECT_EQ(peek16(e + 38), 20u) << "the pre-run stays pending while no particle is made";
    EXPECT_EQ(peek32(e + 40), 0xFFFFFFFDu);
    EXPECT_EQ(peek8(e + 11), 20u) << "twenty emission counts run at once";
  }
  EXPECT_EQ(words(cast_slot(29), 3),
            (std::vector<uint32_t>{kEmitterWorks + 0x200, kEmitterWorks + 0x100, kEmitterWorks}));
  EXPECT_EQ(peek16(kPlayer + 1084), 1500u);
  EXPECT_EQ(peek8(kPlayer + 1096), 128u);
  step(kEmitters);
  EXPECT_EQ(peek8(kPlayer) & 1, 0u);
  poke8(kEvSubPhase, 1);
  // Bit 7 is set together with bit 0, so the result 0x01 shows that just the one bit is cleared.
  poke32(kBossFlags, 0x81);
  step(kEmitters);
  EXPECT_EQ(peek8(kEvSubPhase), 2u);
  EXPECT_EQ(peek32(kBossFlags), 0x01u);
  EXPECT_EQ(peek8(kEvSubStep), 3u);
  // Screen pieces: each new work's frame and cell.
  constexpr uint32_t kPieceWorks = 0x801B2000;
  for (uint32_t k = 0; k < 8; ++k) declare_work(kPieceWorks + 0x48 * k, 72);  // the screen pieces
  fill(kPieceWorks, 0x48 * 8, 0);
  extra_areas.clear();
  alloc_plan.clear();
  alloc_used = 0;
  for (uint32_t k = 0; k < 8; ++k) {
    extra_areas.push_back({kPieceWorks + 0x48 * k, 72});
    alloc_plan.push_back(kPieceWorks + 0x48 * k);
  }
  std::vector<uint32_t> given;
  answer_import("func_80031618", [&](const port_test::import_call&) -> uint32_t {
    given.push_back(kPieceWorks + 0x48 * uint32_t(given.size()));
    return given.back();
  });
  std::vector<uint32_t> pieces;
  for (int32_t t = 1; t <= 95; ++t) {
    at(t);
    const size_t before = given.size();
    step(kEmitters);
    for (size_t k = before; k < given.size(); ++k) {
      // Bytes 2 and 3 read as one halfword: 2 * 256 + 33 = 545.
      EXPECT_EQ(peek16(given[k] + 2), 545u) << "class 33, the screen piece";
      // Packs timer and variant into one number, so 4003 is timer 40 with variant 3. The list
      // compared below thus checks frames, variants and their order at once, and that no other
      // frame makes a piece.
      pieces.push_back(uint32_t(t) * 100 + peek8(given[k] + 12));
    }
  }
  EXPECT_EQ(pieces, (std::vector<uint32_t>{3000, 4003, 4502, 4501, 6501}));
  EXPECT_EQ(peek8(kEmitterWorks + 13), 59u);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kEmitterWorks});
}

TEST_F(St1aBossSceneStepsTest, Room2StepRaisesBothEmittersOn63FramesThenReleasesThem) {
  fill(kEmitterWorks, 0x300, 0);
  poke32(cast_slot(30), kEmitterWorks);
  poke32(cast_slot(29), kEmitterWorks + 0x100);
  // Runs on past 64 to show that the counts stop and that the release is not repeated.
  for (int32_t t = 0; t <= 70; ++t) {
    at(t);
    step(kRoom2);
  }
  EXPECT_EQ(peek8(0x800C356F), 2u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8012FF78});
  EXPECT_EQ(peek8(kEmitterWorks + 13), 63u);
  EXPECT_EQ(peek8(kEmitterWorks + 0x100 + 13), 63u);
  EXPECT_EQ(args_of("func_80031988"), (std::vector<uint32_t>{kEmitterWorks, kEmitterWorks + 0x100}));
}

TEST_F(St1aBossSceneStepsTest, WalkMovesThePlayerTenUnitsAFrameUpToTimer28) {
  // Both low bits are set so that the result 1 shows bit 1 cleared and bit 0 kept.
  poke8(kCast0, 3);
  poke8(kCast1, 3);
  at(0);
  step(kWalk);
  EXPECT_EQ(peek8(kCast0), 1u);
  EXPECT_EQ(peek8(kCast1), 1u);
  EXPECT_EQ(peek8(0x800C356F), 2u);
  EXPECT_EQ(peek16(0x800C3564), 1920u);
  EXPECT_EQ(peek16(kPlayer + 1084), 1920u);
  EXPECT_EQ(peek8(kPlayer + 1096), 129u);
  // Timers 29 to 40 are included to show that the player stays at 2200 after the last move.
  for (int32_t t = 1; t <= 40; ++t) {
    at(t);
    step(kWalk);
  }
  EXPECT_EQ(peek16(kPlayer + 1084), 1920u + 280);
  EXPECT_EQ(peek32(kPlayer + 1072), (1920u + 280) << 16);
  EXPECT_EQ(peek8(kPlayer + 1096), 130u);
  EXPECT_EQ(peek8(kEvSubStep), 2u);
}

// Timer 0 of the player's run: the step byte cleared and the player's run
// bit set, its other flags kept; later frames leave both.
TEST_F(St1aBossSceneStepsTest, PlayerRunsAgainOnTimer0) {
  const struct {
    int32_t t;
    uint32_t flags, step;
  } cases[] = {{0, 0x41, 0}, {1, 0x40, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    poke8(kEvSubStep, 5);
    poke8(kPlayer, 0x40);
    at(c.t);
    step(kFaces);
    EXPECT_EQ(peek8(kPlayer), c.flags);
    EXPECT_EQ(peek8(kEvSubStep), c.step);
  }
}

TEST_F(St1aBossSceneStepsTest, GateCellsSlide298UnitsApartAndComeBackThreeAFrame) {
  answer_import("func_80048C60", [this](const port_test::import_call& c) {
    EXPECT_EQ(peek_s16(c.args[0] + 2), -1);
    EXPECT_EQ(peek_s16(c.args[0] + 4), -18) << "the cells under z -18";
    // Picks the cell by the sign of the x it is asked for, -249 or 249; cell_left and cell_right
    // below must give the same numbers to the model.
    return peek_s16(c.args[0]) < 0 ? 4u : 5u;
  });
  cell_left = 4;
  cell_right = 5;
  poke16(0x8015C000 + 48, 0);
  poke16(0x8015C000 + 60, 0);
  for (int32_t t = 0; t <= 200; ++t) {
    at(t);
    step(kApart);
  }
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{kCast1});
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kCast0});
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8012FFA0});
  EXPECT_EQ(peek_s16(0x8015C000 + 48), -298);
  EXPECT_EQ(peek_s16(0x8015C000 + 60), 298);
  EXPECT_EQ(peek8(kEvSubStep), 2u);
  for (int32_t t = 0; t < 10; ++t) {
    at(t);
    step(kTogether);
  }
  // Ten frames of 3 units from where the opening ended: -298 + 30 = -268, and 268 on the other
  // side.
  EXPECT_EQ(peek_s16(0x8015C000 + 48), -268);
  EXPECT_EQ(peek_s16(0x8015C000 + 60), 268);
  EXPECT_EQ(peek16(kCast0 + 12), 0x1401u);
  EXPECT_EQ(peek_s32(kCast0 + 36), -350 * 65536);
}

TEST_F(St1aBossSceneStepsTest, CastSetUpsWriteTheirPositionsAndSpeeds) {
  at(0);
  step(kRoom11);
  EXPECT_EQ(peek_s16(kCast0 + 70), -24);
  expect_svector(kCast0 + 20, 0, -100, -200);
  expect_vector(kCast0 + 28, 0, -100 * 65536, -200 * 65536);
  step(kRise);
  expect_svector(kCast0 + 20, 0, -300, -150);
  EXPECT_EQ(peek8(kCast1) & 2, 2u);
  at(110);
  step(kRise);
  EXPECT_EQ(peek_s16(kCast0 + 68), -24);
  at(0);
  step(kDrop);
  expect_svector(kCast0 + 20, 0, -400, -80);
  EXPECT_EQ(peek_s16(kCast0 + 70), 4);
  EXPECT_EQ(bytes(kCast0 + 251, 1), std::vector<uint8_t>{255});
  at(150);
  step(kCue);
  EXPECT_EQ(peek16(kCast0 + 12), 0x1501u);
  EXPECT_EQ(peek16(kCast0 + 68), 80u);
}

// The rise stops cast 0's vertical speed at timer 80 and the sink at timer
// 30; the frames around them change nothing of the work.
TEST_F(St1aBossSceneStepsTest, RiseAndSinkStopTheirVerticalSpeedOnTheirFrame) {
  const struct {
    uint32_t step;
    int32_t t;
    bool stops;
  } cases[] = {{kRise, 79, false}, {kRise, 80, true},  {kRise, 81, false},
               {kDrop, 29, false}, {kDrop, 30, true}, {kDrop, 31, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step << std::dec << " " << c.t);
    // The work is refilled for each case, so a write in an earlier case cannot hide one in the
    // next. The timers avoid 0 and 110, where these steps write other fields.
    fill_pattern(kCast0, 0x400);
    const std::vector<uint8_t> before = bytes(kCast0, 0x400);
    at(c.t);
    step(c.step);
    if (c.stops) {
      EXPECT_TRUE(writes_only(kCast0, before, {{70, 2, 0}}));
    }
    else
      EXPECT_TRUE(writes_only(kCast0, before, {}));
  }
}

// The face cues of two steps on their frames: the player's run starts face
// B 1 at timer 15, the shaded step face A 6 at timer 60; the frames before
// leave both channels' scripts.
TEST_F(St1aBossSceneStepsTest, FaceCuesOfTheRunAndTheShadedStepComeOnTheirFrames) {
  constexpr uint32_t kTableA = 0x8012FF0C, kTableB = 0x8012FF50;
  // The two channels' script words, A then B (0x80139720).
  constexpr uint32_t kScriptA = 0x8013971C;
  constexpr uint32_t kScripts = 0x801A8000;
  constexpr uint32_t kBefore = kScripts + 0x200;  // a held script before the cue
  poke8(kBefore, 126);
  for (uint32_t n = 0; n < 8; ++n) {
    // Each table entry points to a script of its own, 16 bytes apart, with table B's starting
    // 0x100 later. A channel's script word therefore names both table and entry: kScripts + 96 is
    // A 6. The scripts' byte 126 keeps the word at the start through the face step, which the
    // comparison relies on.
    poke32(kTableA + 4 * n, kScripts + 16 * n);
    poke32(kTableB + 4 * n, kScripts + 0x100 + 16 * n);
    poke8(kScripts + 16 * n, 126);
    poke8(kScripts + 0x100 + 16 * n, 126);
  }
  const struct {
    uint32_t step;
    int32_t t;
    uint32_t a, b;
  } cases[] = {
      {kFaces, 14, kBefore, kBefore},
      {kFaces, 15, kBefore, kScripts + 0x100 + 16 * 1},
      {kShaded, 59, kBefore, kBefore},
      {kShaded, 60, kScripts + 16 * 6, kBefore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step << std::dec << " " << c.t);
    // Puts both channels back on the held script, or a cue from the case before would still be
    // showing.
    put_words(kScriptA, {kBefore, kBefore});
    at(c.t);
    step(c.step);
    EXPECT_EQ(words(kScriptA, 2), (std::vector<uint32_t>{c.a, c.b}));
  }
}

TEST_F(St1aBossSceneStepsTest, ScreenShadeIsASubtractiveTileDrawnAfterItsDrawMode) {
  expect_calls({{"SetDrawMode", {kPrims + 16, 0, 0, 79, 0}}});
  // The tile whole, the draw mode's tag linked behind it (its length byte
  // is the draw-mode builder's), the next-primitive word past both and
  // the entry naming the draw mode.
  expect_effect(kPrims, 28, {{0, 4, 0x03123456}, {4, 4, 0x62505050}, {8, 4, 0}, {12, 4, 0x00F00140},
                             {16, 2, 0x0000}, {18, 1, 0x19}});
  expect_effect(kPrimNext, 4, {{0, 4, kPrims + 28}});
  // The entry keeps its 4 in the top byte and now links to the draw mode, not to the tile.
  expect_effect(0x80191000 + 116, 4, {{0, 4, 0x04000000u | ((kPrims + 16) & 0xFFFFFF)}});
  call(kShade, 80);
  EXPECT_EQ(words(kPrims, 4), (std::vector<uint32_t>{0x03123456, 0x62505050, 0, 0x00F00140}));
  EXPECT_EQ(args_of("SetDrawMode"), std::vector<uint32_t>{kPrims + 16});
  EXPECT_EQ(args_of("SetDrawMode", 3), std::vector<uint32_t>{79});
  EXPECT_EQ(peek32(kPrimNext), kPrims + 28);
  EXPECT_EQ(peek32(0x80191000 + 116), 0x04000000u | ((kPrims + 16) & 0xFFFFFF));
  // Clears the call list so that the count at the end covers the shaded step alone. The primitive
  // memory is not reset, so that step's tile goes to kPrims + 28 and links in front of the first
  // pair.
  reset_calls();
  at(0);
  step(kShaded);
  EXPECT_EQ(peek16(kPlayer + 1084), 2200u);
  EXPECT_EQ(peek8(kPlayer + 1096), 131u);
  EXPECT_EQ(args_of("SetDrawMode").size(), 1u);
}

TEST_F(St1aBossSceneStepsTest, EmptyCastSlotsAreLeftAlone) {
  // 128 bytes cover the 32 slots of 4 bytes, 0 to 31, including the three the emitters use.
  fill(cast_slot(0), 128, 0);
  answer("func_80031618", 0);
  alloc = 0;  // a full pool: no emitter fills its slot
  for (uint32_t routine : {kSparks, kEmitters, kFaces, kRoom2, kRoom11, kWalk, kRise, kDrop, kApart,
                           kCue, kShaded, kTogether}) {
    // These timers include the ones on which the steps reach for a cast slot: 0 for the set-ups, 1
    // and 64 for the room 2 emitters, 80 and 110 for the rise, 90 for the first emitter's release
    // and 150 for the cue.
    for (int32_t t : {0, 1, 64, 80, 90, 110, 150}) {
      poke32(kPrimNext, kPrims);
      poke8(kEvSubStep, 0);
      at(t);
      step(routine);
    }
  }
  // The loop starts each step from sub-step 0, so the spark step's release of cast 0 in sub-step 2
  // needs this extra run.
  poke8(kEvSubStep, 2);
  step(kSparks);
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  EXPECT_TRUE(calls_of("func_80031988").empty());
}

}  // namespace st1a_boss_scene_steps_test
