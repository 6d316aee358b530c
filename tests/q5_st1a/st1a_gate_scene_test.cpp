// The main gate ruins' gate event: set-up, skip rules, wrap-up with the
// change to stage 1B, the screen tint, the scene's room change and its
// steps (the opening's skip window, the second part's load, the final walk
// and sound fade) and empty cast slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/q5_st1a/st1a_gate_model.h"
#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_gate_scene_test {

using namespace st1a_scene_fixture;

constexpr uint32_t kBegin = 0x80105278;
constexpr uint32_t kRun = 0x80105488;
constexpr uint32_t kEnd = 0x80105598;
constexpr uint32_t kRoomChange = 0x80106F38;
constexpr uint32_t kTint = 0x80107110;
constexpr uint32_t kOpening = 0x801056D4;
constexpr uint32_t kBrighten = 0x8010579C;
constexpr uint32_t kDarken = 0x80105818;
constexpr uint32_t kLighten = 0x80105F18;
constexpr uint32_t kSecondPart = 0x80106018;
constexpr uint32_t kFinalWalk = 0x80106E1C;
constexpr uint32_t kWalk = 0x80106BC8;
constexpr uint32_t kTintCounter = 0x80139734;
constexpr uint32_t kSoundLevel = 0x800AD144;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kPrims = 0x80190000;
constexpr uint32_t kCasts = 0x801A0000;
// Cast k's work lies 0x400 bytes on from the one before, so cast 2 is at 0x801A0800. A work is 960
// (0x3C0) bytes long, which leaves a 64-byte gap between neighbours.
constexpr uint32_t cast_work(uint32_t k) { return kCasts + 0x400 * k; }

class St1aGateSceneTest : public St1aSceneTest {
 protected:
  St1aGateSceneTest() {
    also_writes(0x800AD144, 2);  // Music_level, the sound level the end and the walk fade
    // The cast, works outside the pools 0x400 apart (960 bytes each).
    for (uint32_t k = 0; k < 12; ++k) declare_work(0x801A0000 + 0x400 * k, 960);
    also_writes_works_listed(kEv + 36, 12);
    // The frame's primitive memory: the next-primitive word, the packets
    // from kPrims and the ordering-table entry of the buffer's environment
    // record (0x80191000) that links them.
    also_writes(0x1F800070, 4);
    also_writes(kPrims, 0x1000);
    also_writes(0x80191000 + 116, 4);
    // Each tint moves this word on by 80 bytes, so a test that draws many of them must rewind it
    // or declare more packet memory.
    poke32(kPrimNext, kPrims);
    poke32(0x80098934, 0x80191000);
    // The top byte is the entry's length and the low 24 bits its link. The nonzero 4 lets the tint
    // test prove that linking a packet keeps the length.
    poke32(0x80191000 + 116, 0x04000000);
    fill_pattern(kPrims, 0x1000);
    // The face scripts of the scene's channels: script n of table A (n, n +
    // 1, 127), of table B (100 + n, 126); the channels start on script 0.
    for (uint32_t n = 0; n < 24; ++n) {
      // Table A's 24 pointers end at 0x8013154C, exactly where table B starts, so a larger count
      // here would overwrite table B.
      poke32(0x801314EC + 4 * n, kFaceScripts + 8 * n);
      // Scripts are 8 bytes apart, so the 24 of table A take 0xC0 bytes and stay below table B's
      // scripts at +0x100.
      put_bytes(kFaceScripts + 8 * n, {uint8_t(n), uint8_t(n + 1), 127});
      poke32(0x8013154C + 4 * n, kFaceScripts + 0x100 + 8 * n);
      put_bytes(kFaceScripts + 0x100 + 8 * n, {uint8_t(100 + n), 126});
    }
    put_words(0x80139724, {kFaceScripts, kFaceScripts + 0x100});
    poke8(0x8013972E, 1);  // the indexes within the scripts
    poke8(0x80139731, 0);
    // This has to follow the loop above. Table B's 24 pointers run to 0x801315AC, so its last
    // three lie inside the bob table and would otherwise be read as bob heights.
    fill(0x801315A0, 32, 0);  // the bob table
  }
  static constexpr uint32_t kFaceScripts = 0x801A9000;
  void put_bytes(uint32_t a, std::initializer_list<uint8_t> bs) {
    for (uint8_t b : bs) poke8(a++, b);
  }
  // Fills slots 0 to 12. The pattern makes an unexpected write visible, and the leading 3 has bit
  // 1 set, the bit that the steps clear to hide a cast and set to show it.
  void seed_casts() {
    for (uint32_t k = 0; k < 13; ++k) {
      fill_pattern(cast_work(k), 0x400);
      poke8(cast_work(k), 3);
      poke32(cast_slot(k), cast_work(k));
    }
  }
  void at(int32_t t) { poke32(kEvTimer, uint32_t(t)); }
  // The tile's level byte and the draw mode's page of the last tint.
  std::vector<uint32_t> last_tint() {
    // A tint takes 80 bytes, the tile first and the draw mode 40 bytes after it, so the newest
    // tile starts 80 bytes before the next free primitive. At least one tint must have been drawn
    // since the last reset_calls, as back() needs a recorded call.
    const uint32_t tile = peek32(kPrimNext) - 80;
    return {peek8(tile + 4), calls_of("SetDrawMode").back().args[3]};
  }

  // A step's frame as the game plays it, on an overlay of memory:
  // its calls and its whole effects on the event state and the cast.
  struct model : memory_model<St1aGateSceneTest> {
  };
  // What the stand-ins answer: the hold, the skip button, the CD queue and
  // reading.
  uint32_t hold = 0, skip_held = 0, queue_busy = 0, reading = 0, spawn_work = 0;
  // Further address and length pairs whose effects step() has to state, for tests that spawn a
  // work or draw past the usual packet area.
  std::vector<std::pair<uint32_t, uint32_t>> extra_areas;
  // Plays one frame of the begin, run or end routine on the model, recording calls in the order
  // the game must make them. The sub-phase is read once at the top, so a branch that advances it
  // takes effect on the next frame and two branches cannot run in one.
  void phase_body(model& md, uint32_t routine) {
    const uint32_t sub = md.r8(kEvSubPhase);
    const auto skip_action = [&] {
      // Bit 0 is a waiting skip request and bit 7 forbids skipping. Only a request without the ban
      // passes: 0x01 does, 0x81 does not.
      if ((md.r8(kEvSkip) & 0x81) == 0x01) {
        md.rec({"func_80017C30", {8}});
        // The halfword covers both phase and sub-phase, so a skip from sub-phase 2 still enters
        // phase 2 at sub-phase 0.
        md.w16(kEv + 4, 2);
      }
    };
    const auto run_step = [&] {
      // The current script entry's second word is the address of its step routine.
      const uint32_t at = md.r32(md.r32(kEvScript) + 4);
      md.rec({at, {kEv}});
      if (at != kStep) {
        ++md.depth;
        step_body(md, at);
        --md.depth;
      }
    };
    if (routine == kBegin) {
      if (sub == 0) {
        md.rec({"func_80042238", {kPlayer}});
        if (hold != 0) {
          md.w16(kPlayer + 8, 3);
          md.w8(kEvSubPhase, 1);
        }
      } else if (sub == 1) {
        // Both fades must have ended. These are read straight from test memory, as nothing earlier
        // in this frame's model changes them.
        if (peek16(kFadeRunning) == 0 && peek8(0x80098788) == 0) {
          md.rec({"func_8001F580", {192, 1, 1}});
          md.rec({"func_8005D7C0", {}});
          // Skipping is banned from here on. A button press can still add bit 0, giving 0x81,
          // which waits until a step lifts the ban.
          md.w8(kEvSkip, 0x80);
          md.w8(kEvSubPhase, 2);
        }
      } else if (sub == 2) {
        md.rec({"Cd_read_sync2", {}});
        if (queue_busy == 0) {
          md.rec({"func_8001D58C", {0x2000001F}});
          md.w8(kEvSubPhase, 3);
        }
      } else if (sub == 3) {
        md.rec({"func_8001D878", {}});
        // The scene is set up only once the stream reports that it is reading. Until then the
        // sub-phase stays 3 and neither of the two closing calls of this branch is made.
        if (reading != 0) {
          md.rec({"func_8001E6C0", {0, 0, 0}});
          md.w32(0x800BC7F0, 0x80130674);
          md.w32(kEv + 12, 0);
          md.w32(kEvScript, 0x80131270);
          md.scripted_placement(128, -1, 1408, 48);
          md.w8(0x800B5320, 0);  // the in-use weapon
          md.face_start(kGateFaces, 0, 0);
          md.face_start(kGateFaces, 1, 0);
          md.rec({"func_8001EC0C", {}});
          md.rec({"func_8001F070", {}});
          md.w8(kEvSubPhase, 4);
        }
      } else if (sub == 4) {
        md.rec({"func_80017C30", {6}});
        md.face_step(kGateFaces);
        md.rec({"func_8001EC0C", {}});
        md.rec({"func_8001F070", {}});
        // A whole word is written, so the phase becomes 1 while the sub-phase and the two bytes
        // after it become 0.
        md.w32(kEv + 4, 1);
      }
      md.rec({"func_8001DE84", {}});
      // The button is latched after the frame's work, so a press can act on the next frame at the
      // earliest.
      if (skip_held != 0) md.w8(kEvSkip, md.r8(kEvSkip) | 1);
    } else if (routine == kRun) {
      // Sub-phase 0 runs the step and then looks for a skip, 1 runs the step but ignores skips,
      // and 2 first checks for the script's end. Another value runs no step, yet the common calls
      // below still happen.
      if (sub == 0) {
        // The step goes before the skip check, so a step that lifts the ban lets a waiting request
        // through in the same frame.
        run_step();
        skip_action();
      } else if (sub == 1) {
        run_step();
      } else if (sub == 2) {
        // The end mark is tested before the step, so the frame that finds 255 changes to phase 2
        // without running a step or starting the skip's fade.
        if (peek8(kEvCutA) == 0xFF) {
          md.w16(kEv + 4, 2);
        } else {
          run_step();
          skip_action();
        }
      }
      md.rec({"func_8001DE84", {}});
      if (skip_held != 0) md.w8(kEvSkip, md.r8(kEvSkip) | 1);
      md.face_step(kGateFaces);
      md.rec({"func_8001EC0C", {}});
      md.rec({"func_8001F070", {}});
    } else if (routine == kEnd) {
      // While a fade runs the end routine does nothing, so the cast and the player are not
      // released before the fade is over.
      if (sub == 0 && peek16(kFadeRunning) == 0) {
        md.rec({"Obj_work_flag_change", {0x156, 0x80}});
        md.rec({"func_80042314", {kPlayer}});
        md.w8(kPlayer + 172, 0);
        md.w16(0x800B5318, 0);
        md.rec({"func_8003697C", {0}});
        md.w8(0x800A395C, 1);
        md.rec({"func_80039820", {}});
        md.rec({"func_8001D494", {0, 1, 0}});
        md.w16(kSoundLevel, 127);
        md.w8(kEvSubPhase, 1);
      } else if (sub == 1) {
        // Stage 0x1B room 1, a regular change (request 2), no fades.
        md.stage_request(2, 1, 0, 0, 0, 0, 255, 255);
        md.w8(0x800C356E, 0x1B);
        md.rec({"func_8001D974", {}});
        md.w8(kEv, 0);
      }
    }
  }
  // Runs one frame twice, first on the model and then in the game's routine. The model must go
  // first, because its reads have to see memory as it was before the call and the expectations
  // must be stated before they are checked.
  void step(uint32_t routine) {
    model md{{this}};
    if (routine == kBegin || routine == kRun || routine == kEnd) {
      phase_body(md, routine);
    } else {
      step_body(md, routine);
    }
    // The areas whose whole effect is stated: the scene's records, cast works 0 to 11, the sound
    // level and the primitive memory. A test that makes a step write elsewhere adds that place to
    // extra_areas.
    std::vector<std::pair<uint32_t, uint32_t>> areas = stated_records();
    for (uint32_t k = 0; k < 12; ++k) areas.push_back({cast_work(k), 960});
    areas.insert(areas.end(), {{kSoundLevel, 2}, {kPrimNext, 4}, {kPrims, 0x1000},
                               {0x80191000 + 116, 4}});
    areas.insert(areas.end(), extra_areas.begin(), extra_areas.end());
    for (const auto& [area, n] : areas) {
      // An area the model left alone is stated with an empty list of changes.
      expect_effect(area, n, md.changed_in<field_value>(area, n));
    }
    expect_calls(md.calls);
    call(routine, kEv);
  }
  void step_body(model& md, uint32_t routine) {
    // A routine the model does not know fails the test here, so a new step cannot pass merely
    // because nothing was expected of it.
    if (!st1a_gate_model::gate_step(md, routine, {queue_busy, reading, spawn_work}))
      ADD_FAILURE() << "no model of " << std::hex << routine;
  }
};

TEST_F(St1aGateSceneTest, BeginWaitsForHoldFadesDiscAndStreamThenStartsTheScene) {
  step(kBegin);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{0, 0}));
  answer_as("func_80042238", hold, 1);
  step(kBegin);
  EXPECT_EQ(peek16(kPlayer + 8), 3u);
  // The two fade flags are raised one after the other, never together, so each is shown to hold
  // the event back by itself.
  poke8(0x80098788, 1);
  step(kBegin);
  poke8(0x80098788, 0);
  poke16(kFadeRunning, 1);
  step(kBegin);
  EXPECT_TRUE(calls_of("func_8001F580").empty()) << "a music or screen fade runs";
  poke16(kFadeRunning, 0);
  step(kBegin);
  EXPECT_EQ(args_of("func_8001F580"), std::vector<uint32_t>{192});
  EXPECT_EQ(calls_of("func_8005D7C0").size(), 1u);
  EXPECT_EQ(peek8(kEvSkip), 0x80u);
  step(kBegin);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x2000001F});
  step(kBegin);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{0, 3})) << "waits for the stream to read";
  EXPECT_TRUE(calls_of("func_8001EC0C").empty());
  answer_as("func_8001D878", reading, 0x20);
  step(kBegin);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80130674u);
  EXPECT_EQ(peek32(kEvScript), 0x80131270u);
  // The low byte 3 dates from the frame that got the hold, and the scripted placement set the high
  // byte to 1.
  EXPECT_EQ(peek16(kPlayer + 8), 0x0103u);
  EXPECT_EQ(peek16(kPlayer + 1080), 128u);
  EXPECT_EQ(peek16(kPlayer + 1084), 1408u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  step(kBegin);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{6});
  EXPECT_EQ(peek32(kEv + 4), 1u);
}

// Each row gives the sub-phase, cut and skip byte, then the expected phase pair, step calls and
// fade calls. In the second row 0x81 & 0x81 is 0x81, not 0x01, so the step runs and the phase
// stays {1, 0}.
TEST_F(St1aGateSceneTest, RunSkipTable) {
  const struct {
    uint32_t sub, cut, skip;
    std::vector<uint32_t> after;
    size_t steps, fades;
  } cases[] = {
      {0, 0, 0x01, {2, 0}, 1, 1},   {0, 0, 0x81, {1, 0}, 1, 0}, {1, 0, 0x01, {1, 1}, 1, 0},
      {2, 255, 0x00, {2, 0}, 0, 0}, {2, 0, 0x01, {2, 0}, 1, 1}, {3, 0, 0x01, {1, 3}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-phase " << c.sub << " skip " << c.skip);
    reset_calls();
    set_phase(1, c.sub);
    poke8(kEvCutA, c.cut);
    poke8(kEvSkip, c.skip);
    step(kRun);
    EXPECT_EQ(phase(), c.after);
    EXPECT_EQ(step_calls(), c.steps);
    EXPECT_EQ(calls_of("func_80017C30").size(), c.fades);
    // Sub-phase 3 runs no step and a skip leaves the phase, but the frame's closing calls are made
    // in these cases too.
    EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
    EXPECT_EQ(calls_of("Obj_work_flag_change").size(), 0u) << "a skip releases nothing";
  }
}

TEST_F(St1aGateSceneTest, TheOpeningAlwaysPlaysUntilItsFadeHasEnded) {
  answer_as("func_8001DE84", skip_held, 1);
  put_words(kEntry, {0, kOpening});
  set_phase(1, 0);
  poke8(kEvSkip, 0x80);
  poke16(kFadeRunning, 1);
  for (int32_t t = 0; t < 5; ++t) {
    at(t);
    step(kRun);
  }
  EXPECT_EQ(phase(), (std::vector<uint32_t>{1, 0}));
  // The held button left its request beside the ban, 0x80 | 1, and five frames of it have not
  // ended the scene.
  EXPECT_EQ(peek8(kEvSkip), 0x81u);
  poke16(kFadeRunning, 0);
  // With the fade over, the step clears bit 7, turning 0x81 into 0x01, and the skip check that
  // follows it in the same frame moves on to phase 2.
  step(kRun);
  EXPECT_EQ(peek8(kEvSubStep), 1u);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{2, 0})) << "the waiting request is honoured";
}

TEST_F(St1aGateSceneTest, OpeningStepCountsFromTheRecordsStartAndAdvancesAt120) {
  // Sub-step 1 means the wait for the fade is already behind, so only the timer decides here.
  poke8(kEvSubStep, 1);
  at(119);
  step(kOpening);
  EXPECT_TRUE(calls_of("func_8001F158").empty());
  at(120);
  step(kOpening);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80130520});
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(peek8(kEvSubStep), 0u);
}

TEST_F(St1aGateSceneTest, EndReleasesTheSceneRestoresSoundAndAsksForStage1B) {
  set_phase(2, 0);
  poke16(kFadeRunning, 1);
  step(kEnd);
  EXPECT_TRUE(calls_of("Obj_work_flag_change").empty());
  poke16(kFadeRunning, 0);
  // The level, and the two player fields below, start at values the end routine must replace, so
  // an omitted write would show.
  poke16(kSoundLevel, 3);
  poke16(kPlayer + 360, 0x0505);
  poke8(kPlayer + 172, 7);
  step(kEnd);
  EXPECT_EQ(peek8(kPlayer + 172), 0u) << "the player's motion index";
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{0x156});
  EXPECT_EQ(peek16(kSoundLevel), 127u);
  EXPECT_EQ(peek16(kPlayer + 360), 0u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  step(kEnd);
  EXPECT_EQ(peek8(kRequest), 2u);
  EXPECT_EQ(peek8(0x800C356E), 0x1Bu);
  EXPECT_EQ(peek8(0x800C356F), 1u);
  // Two bytes of 255, which ask for no fade out and no fade in.
  EXPECT_EQ(peek16(0x800C3570), 0xFFFFu);
  EXPECT_EQ(calls_of("func_8001D974").size(), 1u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// Types 0 and 2 are ramps of 2 per frame between 0 and 50, returning 1 once the counter has
// reached 25. Types 1 and 3 hold a fixed level and leave the counter alone. For type 2 at counter
// 24 the level is 50 - 48 = 2 and the result 0; at 25 it is 0 and the result 1. A ramp's counter
// stops at 255 instead of wrapping, which would start the ramp again.
TEST_F(St1aGateSceneTest, TintTypesByCounter) {
  const struct {
    uint32_t type, counter, level, page, result, counter_after;
  } cases[] = {
      {0, 0, 0, 79, 0, 1},    {0, 24, 48, 79, 0, 25},   {0, 25, 50, 79, 1, 26},
      {0, 255, 50, 79, 1, 255}, {1, 7, 50, 79, 0, 7},   {2, 0, 50, 79, 0, 1},
      {2, 24, 2, 79, 0, 25},  {2, 25, 0, 79, 1, 26},    {3, 9, 48, 47, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " counter " << c.counter);
    reset_calls();
    // Rewound for each case, so that the packet addresses and the old link are the same in every
    // row.
    poke32(kPrimNext, kPrims);
    poke32(0x80191000 + 116, 0x04000000);
    poke8(kTintCounter, c.counter);
    expect_calls({{"SetDrawMode", {kPrims + 40, 0, 0, c.page, 0}}});
    // The tile whole (linked to the entry's old link), the draw mode's tag
    // linked to the tile (its length byte is the draw-mode builder's), the
    // next primitive 80 bytes on, the entry naming the draw mode, the
    // ramp counter.
    expect_effect(kPrims, 48, {{0, 4, 0x03000000}, {4, 4, 0x62000000 | c.level * 0x010101},
                               {8, 4, 0}, {12, 4, 0x00F00140},
                               {40, 4, peek8(kPrims + 43) << 24 | (kPrims & 0xFFFFFF)}});
    expect_effect(kPrimNext, 4, {{0, 4, kPrims + 80}});
    // The entry leads to the draw mode and the draw mode to the tile, so the blending is set
    // before the tile is drawn. The entry's own length byte 4 stays.
    expect_effect(0x80191000 + 116, 4, {{0, 4, 0x04000000 | ((kPrims + 40) & 0xFFFFFF)}});
    expect_effect(kTintCounter, 1, {{0, 1, c.counter_after}});
    EXPECT_EQ(call(kTint, c.type), c.result);
    EXPECT_EQ(peek32(kPrimNext), kPrims + 80);
    EXPECT_EQ(words(kPrims, 4),
              (std::vector<uint32_t>{0x03000000, 0x62000000 | c.level * 0x010101, 0, 0x00F00140}));
    EXPECT_EQ(args_of("SetDrawMode"), std::vector<uint32_t>{kPrims + 40});
    EXPECT_EQ(args_of("SetDrawMode", 3), std::vector<uint32_t>{c.page});
    EXPECT_EQ(peek8(kTintCounter), c.counter_after);
  }
}

TEST_F(St1aGateSceneTest, RampStepsDarkenOrLightenOver26FramesThenHoldOrStop) {
  seed_casts();
  // Nothing rewinds the next-primitive word in this test. The three loops draw 28 + 26 + 3 = 57
  // tints, or 4560 bytes, which is 464 more than the area declared by the fixture.
  also_writes(kPrims + 0x1000, 57 * 80 - 0x1000);  // the ramps' 57 tints of 80 bytes run past 0x1000 bytes
  extra_areas.push_back({kPrims + 0x1000, 57 * 80 - 0x1000});
  // A stale counter: the step must reset it at timer 0, or the first level would be 50 instead of
  // 0.
  poke8(kTintCounter, 200);
  std::vector<uint32_t> levels;
  // Counters 0 to 25 give 26 ramp frames, with level 50 reached at frame 25. The last two frames
  // draw the fixed tint, which leaves the counter at 26.
  for (int32_t t = 0; t < 28; ++t) {
    at(t);
    step(kDarken);
    levels.push_back(last_tint()[0]);
  }
  EXPECT_EQ(levels[0], 0u);
  EXPECT_EQ(levels[25], 50u);
  EXPECT_EQ(levels[26], 50u);
  EXPECT_EQ(calls_of("SetDrawMode").size(), 28u);
  EXPECT_EQ(peek8(kTintCounter), 26u) << "the hold leaves the counter alone";
  EXPECT_EQ(peek8(cast_work(1)), 1u);
  EXPECT_EQ(args_of("func_8001EAE8").size(), 9u);

  reset_calls();
  // Four frames more than the ramp needs, to show that lightening stops drawing where darkening
  // goes on holding its tint.
  for (int32_t t = 0; t < 30; ++t) {
    at(t);
    step(kLighten);
  }
  EXPECT_EQ(calls_of("SetDrawMode").size(), 26u) << "nothing drawn after the ramp";

  reset_calls();
  poke8(kTintCounter, 3);
  for (int32_t t = 0; t < 3; ++t) {
    at(t);
    step(kBrighten);
    EXPECT_EQ(last_tint(), (std::vector<uint32_t>{48, 47}));
  }
  EXPECT_EQ(peek8(kTintCounter), 3u);
  EXPECT_EQ(peek8(0x800BBB38), 3u);
  EXPECT_EQ(peek8(0x800C356F), 0x0Du);
}

TEST_F(St1aGateSceneTest, RoomChangeKeepsThePlayerAtItsScriptedPlacement) {
  // Two packed coordinate words: 0xFFC10080 is x 128 with y -63 above it, and 0x640 is z 1600.
  put_words(kPlayer + 1080, {0xFFC10080, 0x00000640});
  poke16(kPlayer + 1090, 1024);
  // Request 255, flag 0, stage 0x17, room 0x0F, no fades, the target and
  // facing from the placement.
  expect_effect(0x800C3560, 18, {{0, 4, 0xFFC10080}, {4, 2, 0x640}, {10, 2, 1024},
                                 {12, 4, 0x0F1700FF}, {16, 2, 0xFFFF}});
  call(kRoomChange, 0x0F);
  EXPECT_EQ(peek32(kRequest), 0x0F1700FFu);
  EXPECT_EQ(peek32(0x800C3560), 0xFFC10080u);
  EXPECT_EQ(peek16(0x800C3564), 0x640u);
  EXPECT_EQ(peek16(0x800C356A), 1024u);
  EXPECT_EQ(peek16(0x800C3570), 0xFFFFu);
}

TEST_F(St1aGateSceneTest, SecondPartLoadsAtTimer10AndSlot0CountsDownFrom1280) {
  seed_casts();
  constexpr uint32_t kNew = 0x801B0000;
  declare_work(kNew, 0x100);  // the new cast work the spawn hands out, outside the pools
  fill(kNew, 0x100, 0);
  answer_import("func_8001EAE8", [this](const port_test::import_call&) {
    poke32(cast_slot(0), kNew);
    return kNew;
  });
  // Tells the model which work the spawn returns, so that it plays its writes to the same address.
  spawn_work = kNew;
  extra_areas.push_back({kNew, 0x100});
  // A known fill, so that the bytes of the record the step must not touch can be told from those
  // it clears.
  fill(0x800BBB00, 56, 0x5A);
  at(0);
  step(kSecondPart);
  std::vector<uint8_t> bg2(56, 0x5A);
  bg2[0] = 3;
  for (uint32_t i = 4; i < 16; ++i) bg2[i] = 0;
  EXPECT_EQ(bytes(0x800BBB00, 56), bg2) << "background record 2 drawn, bytes +4 to +15 cleared";
  EXPECT_EQ(args_of("func_80031824"),
            (std::vector<uint32_t>{cast_work(0), cast_work(2), cast_work(3), cast_work(10),
                                   cast_work(11), cast_work(12)}));
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{cast_work(1)});
  EXPECT_EQ(args_of("func_800318D8").size(), 6u);
  EXPECT_EQ(peek32(cast_slot(1)), 0u);
  EXPECT_EQ(peek32(cast_slot(0)), kNew);
  EXPECT_EQ(peek8(kNew + 9), 2u);
  EXPECT_EQ(peek_s32(kNew + 72), 1280);
  EXPECT_EQ(peek8(kEvSkip) & 0x80, 0x80u);
  EXPECT_EQ(peek8(0x800C356F), 0x0Eu);
  EXPECT_TRUE(calls_of("Cd_read_comb").empty()) << "nothing else on the first frame";
  for (int32_t t = 1; t <= 9; ++t) {
    at(t);
    step(kSecondPart);
  }
  EXPECT_TRUE(calls_of("Cd_read_comb").empty());
  // The queue is busy when the load is asked for. The request at timer 10 still goes out, and
  // sub-phase 1 then waits for the queue.
  answer_as("Cd_read_sync2", queue_busy, 1);
  at(10);
  step(kSecondPart);
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{193});
  EXPECT_EQ(peek8(kEvSubPhase), 1u);
  answer_as("Cd_read_sync2", queue_busy, 0);
  // The timer is far past its cue by the time the queue is free. Over these two frames the stream
  // must be started exactly once.
  at(200);
  step(kSecondPart);
  step(kSecondPart);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000021}) << "late, at once";
  answer_as("func_8001D878", reading, 0x20);
  at(201);
  step(kSecondPart);
  // Read as a halfword, so this also checks that the byte after the sub-phase is 0.
  EXPECT_EQ(peek16(kEvSubPhase), 2u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  // The countdown goes by frames, not by the timer. After the first frame came nine at timers 1 to
  // 9, one at 10, two at 200 and one at 201, so 13 frames of 8 bring 1280 down to 1176.
  EXPECT_EQ(peek_s32(kNew + 72), 1280 - 8 * 13);
}

// Timer 1 of the second part: skipping allowed again (the other skip bits
// kept), cast 1 released, the player placed and background record 2 off.
TEST_F(St1aGateSceneTest, SecondPartStartAllowsSkippingAndPlacesThePlayer) {
  seed_casts();
  fill(0x800BBB00, 56, 0x5A);
  // 0xC3 has the ban and three other bits set; clearing bit 7 alone must leave 0x43.
  poke8(kEvSkip, 0xC3);
  at(1);
  step(0x80106278);
  EXPECT_EQ(peek8(kEvSkip), 0x43u);
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{cast_work(1)});
  EXPECT_EQ(peek8(0x800BBB00), 0u);
  // Switching the record off clears its first byte only; the fill next to it survives.
  EXPECT_EQ(peek8(0x800BBB01), 0x5Au);
  EXPECT_EQ(peek_s16(kPlayer + 1080), 128);
  EXPECT_EQ(peek_s16(kPlayer + 1082), -1);
  EXPECT_EQ(peek_s16(kPlayer + 1084), 1600);
  EXPECT_EQ(peek8(kPlayer + 1096), 135u);
  EXPECT_EQ(peek8(0x800C356F), 0x0Fu);
  poke8(kEvSkip, 0x80);
  at(2);
  step(0x80106278);
  EXPECT_EQ(peek8(kEvSkip), 0x80u) << "only on timer 1";
}

TEST_F(St1aGateSceneTest, FinalWalkFadesTheSoundByFiveAndBobsSlot0) {
  seed_casts();
  // Each bob entry holds its own index, so the height found below tells which entry was used.
  for (uint32_t i = 0; i < 16; ++i) poke16(0x801315A0 + 2 * i, i);
  // The fade takes 5 from the level each frame and stops at 0: 6 becomes 1, while 4 becomes 0 and
  // not -1.
  const struct {
    int32_t before, after;
  } levels[] = {{4, 0}, {5, 0}, {6, 1}, {0, 0}, {127, 122}};
  for (const auto& c : levels) {
    poke16(kSoundLevel, uint32_t(c.before));
    at(90);
    step(kFinalWalk);
    EXPECT_EQ(peek_s16(kSoundLevel), c.after) << "from " << c.before;
  }
  EXPECT_EQ(peek8(kEvSkip) & 0x80, 0x80u);
  poke16(kSoundLevel, 100);
  // One frame before the fade's first timer, 90, the level must not move.
  at(89);
  step(kFinalWalk);
  EXPECT_EQ(peek16(kSoundLevel), 100u);
  at(2);
  poke16(kPlayer + 1084, 1000);
  poke16(cast_work(0) + 24, 500);
  step(kFinalWalk);
  EXPECT_EQ(peek8(kPlayer + 1096), 1u);
  // The walk takes 16 off z each frame, 1000 to 984, and cast 0 moves by the same 16 so that the
  // two keep their distance. The next check is the 16.16 copy, which must follow the whole number.
  EXPECT_EQ(peek16(kPlayer + 1084), 984u);
  EXPECT_EQ(peek32(kPlayer + 1072), 984u << 16);
  EXPECT_EQ(peek16(cast_work(0) + 24), 484u);
  EXPECT_EQ(peek_s16(cast_work(0) + 22), -193) << "bob entry 0 at timer 2";
  at(3);
  step(kFinalWalk);
  // Timer 3 uses entry 1, which lifts the base height -193 to -192. The 16.16 height must carry
  // the same value.
  EXPECT_EQ(peek_s16(cast_work(0) + 22), -192);
  EXPECT_EQ(peek_s32(cast_work(0) + 32), -192 * 65536);
}

TEST_F(St1aGateSceneTest, WalkStepMovesFromTimer169) {
  seed_casts();
  at(0);
  step(kWalk);
  EXPECT_EQ(peek16(kPlayer + 1084), 1600u);
  EXPECT_EQ(peek_s16(kPlayer + 1082), -193);
  // Every timer is stepped, but only 169 and 170 move the player, 16 each, which makes the 32
  // checked below.
  for (int32_t t = 1; t <= 170; ++t) {
    at(t);
    step(kWalk);
  }
  EXPECT_EQ(peek16(kPlayer + 1084), 1600u - 32);
  EXPECT_EQ(peek8(kPlayer + 1096), 143u);
}

// Placing the first cast member for its shot: on the step's first frame
// the work of slot 0 gets its position (whole and 16.16), heading 2048 with
// no tilt, and is shown, and nothing else of it changes; the pair's step
// hides slots 1 and 2 first. Later frames leave the works alone.
TEST_F(St1aGateSceneTest, CastSlotZeroIsPlacedFacing2048AndShown) {
  constexpr uint32_t kPoolCast = 0x8009FE08;  // slots 4 to 6 of the 960-byte pool
  constexpr uint32_t kCastStep0 = 0x80106B50, kPairHide = 0x801066A0;
  const struct {
    uint32_t step;
    int32_t t;
    int16_t x, z;
    bool placed, pair;
  } cases[] = {
      {kCastStep0, 0, 0, 1568, true, false},
      {kCastStep0, 1, 0, 1568, false, false},
      {kPairHide, 0, 128, 1472, true, true},
      {kPairHide, 1, 128, 1472, false, false},
  };
  also_writes_works_listed(cast_slot(0), 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step + c.t);
    on_both_patterns([&] {
      for (uint32_t k = 0; k < 3; ++k) {
        // Slot 0 starts hidden and slots 1 and 2 shown, the opposite of what the steps should
        // leave, so a missing show or hide is seen.
        put_fields(kPoolCast + 960 * k, {{0, 1, k == 0 ? 0x01u : 0x03u}});  // slot 0 hidden
        poke32(cast_slot(k), kPoolCast + 960 * k);
      }
      const std::vector<uint8_t> c0 = bytes(kPoolCast, 960), c1 = bytes(kPoolCast + 960, 960),
                                 c2 = bytes(kPoolCast + 1920, 960);
      at(c.t);
      // The player and the request as the step leaves them; the casts are
      // stated below.
      model md{{this}};
      // The model supplies the expectations for the scene records only. The casts are compared
      // with hand-written fields below, so an error in the model's placement cannot hide one in
      // the step.
      st1a_gate_model::gate_step(md, c.step, {});
      for (const auto& [a, n] : stated_records()) expect_effect(a, n, md.changed_in<field_value>(a, n));
      call(c.step, kEv);
      const uint32_t y = uint16_t(-193);
      if (c.placed) {
        // The 16-bit y is 0xFF3F, and shifted up by 16 it is -193 in 16.16. At +84 the two angles
        // share a word: 0x0800, the heading 2048, lies in the upper half above a zero tilt, and
        // the third angle at +88 is zero too.
        EXPECT_TRUE(writes_only(kPoolCast, c0,
                                {{0, 1, 0x03},
                                 {20, 2, uint16_t(c.x)},
                                 {22, 2, y},
                                 {24, 2, uint16_t(c.z)},
                                 {28, 4, uint32_t(uint16_t(c.x)) << 16},
                                 {32, 4, y << 16},
                                 {36, 4, uint32_t(uint16_t(c.z)) << 16},
                                 {84, 4, 0x08000000},
                                 {88, 2, 0}}));
      }
      else
        EXPECT_TRUE(writes_only(kPoolCast, c0, {}));
      // With the pair flag unset the byte must still be 3, so the single placement is shown not to
      // touch its neighbours.
      EXPECT_TRUE(writes_only(kPoolCast + 960, c1, {{0, 1, c.pair ? 0x01u : 0x03u}}));
      EXPECT_TRUE(writes_only(kPoolCast + 1920, c2, {{0, 1, c.pair ? 0x01u : 0x03u}}));
    });
  }
}

// The pair's release on its first frame: cast slot 1 back to the 1444-byte
// pool and slot 2 to the 960-byte pool, both slots cleared, the player and
// cast 0 shown; a later frame releases nothing.
TEST_F(St1aGateSceneTest, ThePairIsReleasedToTheirPoolsAndTheirSlotsCleared) {
  constexpr uint32_t kPairRelease = 0x801069CC;
  record({"func_8003187C"});
  seed_casts();
  // Cast 0 and the player start with bit 1 clear, hidden, so that showing them is a visible
  // change.
  poke8(cast_work(0), 1);
  poke8(kPlayer, 0x40);
  // The later timer is tried first, while both slots are still filled; after the release there
  // would be nothing left to release by mistake.
  at(1);
  step(kPairRelease);
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  EXPECT_TRUE(calls_of("func_80031824").empty());
  at(0);
  step(kPairRelease);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{cast_work(1)});
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{cast_work(2)});
  EXPECT_EQ(peek32(cast_slot(1)), 0u);
  EXPECT_EQ(peek32(cast_slot(2)), 0u);
  EXPECT_EQ(peek32(cast_slot(0)), cast_work(0));
  EXPECT_EQ(peek8(cast_work(0)), 3u);
  EXPECT_EQ(peek8(kPlayer) & 2, 2u);
}

TEST_F(St1aGateSceneTest, EmptyCastSlotsAreLeftAlone) {
  fill(cast_slot(0), 4 * 13, 0);
  // Walks the code range one instruction word at a time and keeps the listed step entries. A step
  // added to the list must also be known to the model, or step() fails.
  for (uint32_t routine = 0x801056D4; routine <= 0x80106E1C; routine += 4) {
    const bool is_step = routine == 0x80105A10 || routine == 0x80105918 || routine == 0x8010599C ||
                      routine == 0x80105DD8 || routine == 0x80105E70 || routine == 0x80105F88 ||
                      routine == 0x80106018 || routine == 0x80106278 || routine == 0x80106628 ||
                      routine == 0x801066A0 || routine == 0x8010693C || routine == 0x801069CC ||
                      routine == 0x80106B50 || routine == 0x80106BC8 || routine == 0x80106E1C ||
                      routine == 0x8010579C || routine == 0x80105818;
    if (!is_step) continue;
    // The first two frames, a middle one, and the two around the start of the walk's movement, so
    // one-time set-up and repeated movement both meet empty slots.
    for (int32_t t : {0, 1, 11, 169, 170}) {
      // Rewound before each frame, so that the steps which draw a tint stay inside the declared
      // packet memory.
      poke32(kPrimNext, kPrims);
      at(t);
      step(routine);
    }
  }
  EXPECT_TRUE(calls_of("func_80031824").empty());
  EXPECT_TRUE(calls_of("func_80031A4C").empty());
}

TEST_F(St1aGateSceneTest, EachDispatcherReadsItsOwnPhaseTable) {
  // The two tables hold different addresses, so the recorded call shows which one a dispatcher
  // read. Phase 1 must pick the second word of each.
  put_words(0x80130508, {0x80172000, 0x80172004, 0x80172008});
  put_words(0x80130514, {0x80173000, 0x80173004, 0x80173008});
  set_phase(1, 0);
  expect_calls({{0x80172004u, {kEv}}});
  // Choosing the phase routine must not itself change any of the event's 168 bytes.
  expect_effect(kEv, 168, {});
  call(0x80105200, kEv);
  expect_calls({{0x80173004u, {kEv}}});
  expect_effect(kEv, 168, {});
  call(0x8010523C, kEv);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, 0x80172004u);
  EXPECT_EQ(address_calls[1].address, 0x80173004u);
}

TEST_F(St1aGateSceneTest, PoseStepsRestartTheirFaceScriptsOnEveryCue) {
  seed_casts();
  for (uint32_t n = 0; n < 16; ++n) {
    // Both tables now point at addresses 4 bytes apart, so an address checked below gives the
    // script's number directly.
    poke32(0x801314EC + 4 * n, 0x801A8000 + 4 * n);
    poke32(0x8013154C + 4 * n, 0x801A8100 + 4 * n);
  }
  // A script_a of 0 means that channel A is left alone, as it starts on script 0. Every row names
  // a nonzero script for channel B, so each of these timers must restart it.
  const struct {
    uint32_t routine;
    int32_t t;
    uint32_t script_a, script_b, anim;
  } cases[] = {
      {0x80105A10, 10, 1, 11, 128}, {0x80105A10, 25, 0, 1, 128},   {0x80105A10, 30, 0, 11, 129},
      {0x80105A10, 60, 0, 1, 129},  {0x80105C10, 510, 0, 3, 129},  {0x80105C10, 520, 0, 13, 129},
      {0x80105C10, 542, 0, 3, 129}, {0x80105C10, 500, 3, 13, 132},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " at " << c.t);
    put_words(0x80139724, {0x801A8000, 0x801A8100});
    poke8(0x8013972E, 5);
    // A nonzero index, so that the return to the script's start is visible. It must happen on
    // every cue.
    poke8(0x80139731, 5);
    at(c.t);
    step(c.routine);
    EXPECT_EQ(peek32(0x80139724), 0x801A8000 + 4 * c.script_a) << "script A 0: untouched";
    EXPECT_EQ(peek32(0x80139728), 0x801A8100 + 4 * c.script_b);
    EXPECT_EQ(peek8(0x80139731), 0u) << "channel B restarted";
    EXPECT_EQ(peek8(kPlayer + 1096), c.anim);
  }
  at(0);
  step(0x80105A10);
  // The heading sits in the upper half of the angle word, here 0x0CE0 or 3296, with the tilt below
  // it at 0. The player's word at +1088 is laid out the same way, with heading 2048.
  EXPECT_EQ(peek32(cast_work(0) + 84), 0x0CE00000u);
  expect_svector(cast_work(0) + 20, 128, 8, 1856);
  EXPECT_EQ(peek32(kPlayer + 1088), 0x08000000u);
  EXPECT_EQ(peek16(kPlayer + 1084), 1728u);
}

}  // namespace st1a_gate_scene_test
