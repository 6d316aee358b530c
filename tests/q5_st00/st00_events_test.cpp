// q5_st00's three event scenes over the one event routine: the waits up to
// the set-up (fade, hold, sound file, CD, countdown), the end tests and
// skips, the request a frame after the fade-out, the end's order, the
// opening's tint; and the scripts' one-cue and empty steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_events_test {

using port_test::expected_call;
using calls = std::vector<expected_call>;

constexpr uint32_t kOpening = 0x801010C4;
constexpr uint32_t kDefeat = 0x80102058;
constexpr uint32_t kClosing = 0x8010194C;

constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kScript = 0x80121000;
constexpr uint32_t kScriptStep = 0x8011F000;  // a step routine not built here
constexpr uint32_t kCast0 = 0x801E8000, kCast1 = 0x801E8100, kCast3 = 0x801E8300;
constexpr uint32_t kGiantMode = 0x800C3588;  // of the first work of the 1444-byte pool

// Tint words and the drawing's memory.
constexpr uint32_t kTint = 0x80122428;  // on, red, green, blue, mode
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kDrawRecordWord = 0x80098934;
constexpr uint32_t kDrawRecord = 0x800E0000;
constexpr uint32_t kPrims = 0x800E1000;

struct scene {
  const char* name;
  uint32_t entry;
  uint32_t first_step;  // the hold's step byte
  bool hides;
  bool clears_popups;
  uint32_t file;
  uint32_t countdown;
  bool fades_in;
  uint32_t setup;
  uint32_t script;  // where the set-up points the script
  uint32_t leave_step;
  uint32_t step_call;  // the play step's script step call
  uint32_t camera_path;  // the set-up's camera path list
};

const scene kScenes[] = {
    {"opening", kOpening, 1, true, false, 0x20000003, 55, true, 0x80100EFC, 0x8011B2E8, 7, 0x8010102C,
     0x8011AF4C},
    {"defeat", kDefeat, 0, false, true, 0x20000001, 30, false, 0x80101F7C, 0x8011BE44, 6, 0x80102018,
     0x8011BB3C},
    {"closing", kClosing, 1, true, false, 0x20000002, 30, true, 0x80101888, 0x8011BA4C, 7, 0x8010190C,
     0x8011B4B4},
};

class St00EventsTest : public st00_stage::St00Test {
 protected:
  St00EventsTest() : St00Test() {
    event_outputs();
    load(&q5_st00::kModule);
    // The set-ups' camera, spawns and works: none made.
    for (const char* quiet : {"func_8001B33C", "func_8001D58C", "func_8001EC0C", "func_8001F070",
                              "func_8005D7C0", "func_8005D9EC", "Sce_flag_off", "func_8001E6C0",
                              "func_8001EAE8", "func_80031618"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return read_done; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    // A fade started runs until the test ends it.
    answer_import("func_80017C30", [this](const port_test::import_call&) {
      poke16(kFade, 1);
      return 0u;
    });
    // The end's calls see the event's active byte and the player's flags.
    for (const char* seen : {"func_8001D494", "func_80042314"})
      answer_import(seen, [this](const port_test::import_call&) {
        seen_active.push_back(peek8(kEvent));
        seen_player.push_back(peek8(kPlayer));
        return 0u;
      });
    event_state_started(2);
    fill(kRequest, 28, 0xAA);
    poke16(kFade, 0);
    poke32(kEvent + 164, kScript);
    put_words(kScript, {0x00100000, kScriptStep});
    poke32(kTint, 0);
  }
  void run(const scene& s) { call(s.entry, kEvent); }
  // A frame whose calls are stated.
  // The event state's fields the frame writes are stated with it (none:
  // the state is left as it was).
  // A fade started (the stand-in's store) shows in the fade halfword.
  void run(const scene& s, const calls& made, std::vector<field_value> state = {}) {
    expect_calls(made);
    expect_effect(kEvent, state);
    const bool fades = std::any_of(made.begin(), made.end(),
                                   [](const expected_call& c) { return c.name == "func_80017C30"; });
    expect_effect(kFade, 2, fades ? std::vector<field_value>{{0, 2, 1}} : std::vector<field_value>{});
    call(s.entry, kEvent);
  }
  static field_value step_is(uint32_t n) { return {4, 1, n}; }
  // The play step: the script step call, the camera path, the timers.
  static calls play(const scene& s) {
    return {{s.step_call, {kEvent}}, {"func_8001EC0C", {}}, {"func_8001F070", {}}};
  }
  static calls operator_plus(calls a, const calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // What the scenes write beside the event state.
  void event_outputs() {
    // The cast, seeded outside the pools 0x100 apart, directed through the
    // event's cast table.
    for (uint32_t k = 0; k < 4; ++k) declare_work(kCast0 + 0x100 * k, 0x100);
    also_writes_works_listed(kEvent + 36, 32);
    player_written();
    request_written();
    scene_variables_written();
    also_writes(kFade, 2);  // the fade stand-in's store
    // The tint's primitives: the pointer, the test's buffer and the head of
    // entry +116 of the draw record.
    also_writes(kPrimNext, 4);
    also_writes(kPrims, 0x100);
    also_writes(kDrawRecord + 116, 4);
  }
  uint32_t step() { return peek8(kEvent + 4); }
  // `count` bytes as fill_pattern leaves them.
  std::vector<uint8_t> patterned(uint32_t count) const {
    std::vector<uint8_t> out(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = pattern_at(i);
    return out;
  }

  uint32_t hold = 1, read_done = 1, skip = 0;
  std::vector<uint32_t> seen_active, seen_player;
};

// From the event's start to its set-up: the opening and the closing wait
// for a running fade; the hold is retried (the defeat clears the popups on
// every try and keeps the player's flags); the scene's sound file; the CD;
// the countdown, whose end fades in (not in the defeat); the set-up, after
// which only the defeat plays in the same call (its first step sees +16 =
// 0).
TEST_F(St00EventsTest, EachSceneWaitsHoldsReadsCountsDownAndSetsUp) {
  for (const scene& s : kScenes) {
    SCOPED_TRACE(s.name);
    forget_also_writes();
    event_outputs();
    if (s.entry == kDefeat) also_writes(kGiantMode, 1);  // its set-up sets the giant's mode
    import_calls.clear();
    address_calls.clear();
    poke8(kEvent + 4, 0);
    poke16(kFade, 1);
    poke8(kPlayer, 0xFF);
    if (s.first_step == 1) {
      run(s, {});
      EXPECT_EQ(step(), 0u) << "a fade runs";
      poke16(kFade, 0);
      run(s, {}, {step_is(1)});
      EXPECT_EQ(step(), 1u);
    }
    poke16(kFade, 0);
    hold = 0;
    // The defeat clears the popups on every try of the hold.
    const calls hold_try = s.clears_popups
                               ? calls{{"func_8005D7C0", {}}, {"func_80042238", {kPlayer}}}
                               : calls{{"func_80042238", {kPlayer}}};
    run(s, hold_try);
    run(s, hold_try);
    EXPECT_EQ(step(), s.first_step) << "the hold refused";
    EXPECT_EQ(calls_of("func_8005D7C0").size(), s.clears_popups ? 2u : 0u);
    EXPECT_EQ(peek8(kPlayer), 0xFFu);
    hold = 1;
    // The opening and the closing hide and stop the player they hold.
    expect_effect(kPlayer, 1, {{0, 1, s.hides ? 0xFCu : 0xFFu}});
    run(s, hold_try, {step_is(s.first_step + 1)});
    EXPECT_EQ(step(), s.first_step + 1);
    EXPECT_EQ(args_of("func_80042238"), (std::vector<uint32_t>{kPlayer, kPlayer, kPlayer}));
    EXPECT_EQ(peek8(kPlayer), s.hides ? 0xFCu : 0xFFu);
    EXPECT_TRUE(calls_of("func_8001D58C").empty());
    run(s, {{"func_8001B33C", {}}, {"func_8001D58C", {s.file}}}, {step_is(s.first_step + 2)});
    EXPECT_EQ(calls_of("func_8001B33C").size(), 1u);
    EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{s.file});
    read_done = 0;
    run(s, {{"func_8001D878", {}}});
    EXPECT_EQ(step(), s.first_step + 2) << "the CD has not reported";
    read_done = 1;
    run(s, {{"func_8001D878", {}}}, {step_is(s.first_step + 3), {12, 4, s.countdown}});
    EXPECT_EQ(step(), s.first_step + 3);
    EXPECT_EQ(peek32(kEvent + 12), s.countdown);
    for (uint32_t n = 1; n < s.countdown; ++n) run(s, {}, {{12, 4, s.countdown - n}});
    EXPECT_EQ(step(), s.first_step + 3);
    EXPECT_TRUE(calls_of("func_80017C30").empty());
    run(s, s.fades_in ? calls{{"func_80017C30", {2}}} : calls{},
        {step_is(s.first_step + 4), {12, 4, 0}});
    EXPECT_EQ(step(), s.first_step + 4);
    EXPECT_EQ(peek32(kEvent + 12), 0u);
    EXPECT_EQ(args_of("func_80017C30"), s.fades_in ? std::vector<uint32_t>{2} : std::vector<uint32_t>{});
    poke16(kFade, 0);
    EXPECT_TRUE(address_calls.empty());
    put_words(s.script, {0x00100000, kScriptStep});
    poke32(kEvent + 164, 0);
    // The set-up's camera path; the defeat's set-up also stops and hides
    // the player and puts the giant into its mode 2.
    expect_effect(0x800BC7F0, 4, {{0, 4, s.camera_path}});
    if (s.entry == kDefeat) {
      poke8(kPlayer, 0xFF);
      expect_effect(kPlayer, 1, {{0, 1, 0xFC}});
      expect_effect(kGiantMode, 1, {{0, 1, 2}});
    }
    // The defeat goes on in the same call to its end test (no fade, cut 0:
    // the skip asked) and its first play step.
    if (s.entry == kDefeat)
      run(s, operator_plus({{s.setup, {kEvent}}, {"func_8001DE84", {}}}, play(s)),
          {step_is(5), {10, 2, 0}, {12, 4, 0}, {164, 4, s.script}});
    else
      // The opening's set-up puts what its allocation gave (none) in cast
      // slot 16.
      run(s, {{s.setup, {kEvent}}},
          s.entry == kOpening ? std::vector<field_value>{step_is(6), {100, 4, 0}, {164, 4, s.script}}
                              : std::vector<field_value>{step_is(6), {164, 4, s.script}});
    EXPECT_EQ(peek32(kEvent + 164), s.script) << "the set-up's script";
    if (s.entry == kDefeat) {
      EXPECT_EQ(called(), (std::vector<uint32_t>{kScriptStep}));
      EXPECT_EQ(step(), 5u) << "set-up, end test and play in one call";
      EXPECT_EQ(peek32(kEvent + 16), 0u);
    } else {
      EXPECT_TRUE(address_calls.empty());
      EXPECT_EQ(step(), 6u);
      // The opening plays, then tests its end (not met: the skip asked);
      // the closing asks for the skip, then plays.
      if (s.entry == kOpening)
        run(s, operator_plus(play(s), {{"func_8001DE84", {}}}));
      else
        run(s, operator_plus({{"func_8001DE84", {}}}, play(s)));
      EXPECT_EQ(called(), std::vector<uint32_t>{kScriptStep}) << "the first play step";
    }
    EXPECT_EQ(address_calls[0].args[0], kEvent);
    EXPECT_TRUE(calls_of("func_8001F070").size() >= 1u);
  }
}

struct end_case {
  const char* what;
  uint32_t cut, sub_cut, frame, skip, fade;
  bool ends;
};

// The opening ends after its play step at sub-cut 19, step frame 44; the
// defeat and the closing before it at cut 255; a skip ends any, but only
// with no fade running; the end starts fade 10 and the request waits.
TEST_F(St00EventsTest, TheEndTestsStartTheFadeOut) {
  const end_case opening[] = {
      {"sub-cut 19 at frame 44", 0, 19, 44, 0, 0, true},
      {"frame 43", 0, 19, 43, 0, 0, false},
      {"sub-cut 18", 0, 18, 44, 0, 0, false},
      {"cut 255", 255, 0, 0, 0, 0, false},
      {"a skip", 0, 3, 0, 1, 0, true},
      {"a skip in a fade", 0, 19, 44, 1, 1, false},
  };
  const end_case others[] = {
      {"cut 255", 255, 0, 0, 0, 0, true},
      {"sub-cut 19 at frame 44", 0, 19, 44, 0, 0, false},
      {"a skip", 3, 0, 0, 1, 0, true},
      {"a skip in a fade", 255, 0, 0, 1, 1, false},
  };
  for (const scene& s : kScenes) {
    for (const end_case& c : s.entry == kOpening ? std::vector<end_case>(std::begin(opening), std::end(opening))
                                                 : std::vector<end_case>(std::begin(others), std::end(others))) {
      SCOPED_TRACE(testing::Message() << s.name << ": " << c.what);
      import_calls.clear();
      address_calls.clear();
      poke8(kEvent + 4, s.leave_step - 1);
      poke8(kEvent + 8, c.cut);
      poke8(kEvent + 9, c.sub_cut);
      poke32(kEvent + 16, c.frame);
      poke16(kFade, c.fade);
      skip = c.skip;
      // The skip is asked only with no fade running: the opening after its
      // play step and only when its sub-cut and frame do not end it, the
      // defeat only when the cut is not 255, the closing always first.
      calls test;
      if (c.fade == 0) {
        const bool asks = s.entry == kOpening   ? !(c.sub_cut == 19 && c.frame == 44)
                          : s.entry == kDefeat ? c.cut != 255
                                               : true;
        if (asks) test.push_back({"func_8001DE84", {}});
      }
      if (c.ends) test.push_back({"func_80017C30", {10}});
      run(s, s.entry == kOpening ? operator_plus(play(s), test) : operator_plus(test, play(s)),
          c.ends ? std::vector<field_value>{step_is(s.leave_step)} : std::vector<field_value>{});
      EXPECT_EQ(step(), c.ends ? s.leave_step : s.leave_step - 1);
      EXPECT_EQ(args_of("func_80017C30"), c.ends ? std::vector<uint32_t>{10} : std::vector<uint32_t>{});
      EXPECT_EQ(peek8(kRequest + 20), 0xAAu) << "no request while the fade runs";
      EXPECT_EQ(peek8(kEvent), 1u);
      EXPECT_EQ(calls_of("func_8001F070").size(), 1u) << "played once";
    }
  }
}

// At the script's end the closing has asked for a skip first, the defeat
// not at all.
TEST_F(St00EventsTest, TheClosingAsksForASkipBeforeTestingTheCut) {
  for (const scene& s : {kScenes[1], kScenes[2]}) {
    SCOPED_TRACE(s.name);
    import_calls.clear();
    poke8(kEvent + 4, s.leave_step - 1);
    poke8(kEvent + 8, 255);
    poke16(kFade, 0);
    calls test;
    if (s.entry == kClosing) test.push_back({"func_8001DE84", {}});
    test.push_back({"func_80017C30", {10}});
    run(s, operator_plus(test, play(s)), {step_is(s.leave_step)});
    EXPECT_EQ(step(), s.leave_step);
    EXPECT_EQ(calls_of("func_8001DE84").size(), s.entry == kClosing ? 1u : 0u);
  }
}

struct leave_case {
  const char* name;
  uint32_t entry, leave_step;
  std::vector<uint8_t> request;  // +8 .. +25
  uint32_t flag;
  std::vector<std::string> order;
  // The event's active byte and the player's flags as the end's calls of
  // func_8001D494 and func_80042314 see them, in call order.
  std::vector<uint32_t> active_seen, player_seen;
  uint8_t player;
  calls end_calls;  // the end's calls with their words
};

// Once the fade-out has ended: the request for the scene's destination,
// the trigger flag cleared, the event ended and the player given back, in
// each scene's order.
TEST_F(St00EventsTest, TheRequestFollowsTheFadeOut) {
  const leave_case cases[] = {
      {"opening", kOpening, 7,
       {0x06, 0x0B, 0xFF, 0xFF, 0x1F, 0xED, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 2, 0, 0, 1, 2, 0xFF},
       1540, {"Sce_flag_off", "func_80042314", "func_8001D494"}, {1, 0}, {1, 1}, 0x01,
       {{"Sce_flag_off", {1540}}, {"func_80042314", {kPlayer}}, {"func_8001D494", {0, 1, 0}}}},
      {"defeat", kDefeat, 6,
       {0, 0, 0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 2, 0, 0, 4, 0xFF, 0xFF},
       1542, {"func_8005D9EC", "Sce_flag_off", "func_8001D494", "func_80042314"}, {0, 0}, {0, 1}, 0x01,
       {{"func_8005D9EC", {}}, {"Sce_flag_off", {1542}}, {"func_8001D494", {0, 1, 0}},
        {"func_80042314", {kPlayer}}}},
      {"closing", kClosing, 7,
       {0, 0, 0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 2, 0, 2, 0, 0xFF, 0xFF},
       1541, {"Sce_flag_off", "func_8001D494", "func_80042314"}, {0, 0}, {0, 0}, 0x00,
       {{"Sce_flag_off", {1541}}, {"func_8001D494", {0, 1, 0}}, {"func_80042314", {kPlayer}}}},
  };
  for (const leave_case& c : cases) {
    SCOPED_TRACE(c.name);
    const scene& s = *std::find_if(std::begin(kScenes), std::end(kScenes),
                                   [&](const scene& x) { return x.entry == c.entry; });
    import_calls.clear();
    address_calls.clear();
    seen_active.clear();
    seen_player.clear();
    fill(kRequest, 28, 0xAA);
    poke8(kEvent, 1);
    poke8(kEvent + 4, c.leave_step);
    poke8(kPlayer, 0x00);
    poke16(kFade, 1);
    run(s, play(s));
    EXPECT_EQ(called(), std::vector<uint32_t>{kScriptStep}) << "played in the fade";
    EXPECT_EQ(peek8(kRequest + 20), 0xAAu);
    poke16(kFade, 0);
    // The request of the scene's destination, the player as the end leaves
    // it.
    std::vector<field_value> request;
    for (uint32_t i = 0; i < 18; ++i) request.push_back({i, 1, c.request[i]});
    expect_effect(kRequest + 8, 18, request);
    expect_effect(kPlayer, 1, {{0, 1, c.player}});
    run(s, operator_plus(play(s), c.end_calls), {{0, 1, 0}});  // the event ended
    EXPECT_EQ(called(), (std::vector<uint32_t>{kScriptStep, kScriptStep})) << "played once more";
    EXPECT_EQ(bytes(kRequest + 8, 18), c.request);
    EXPECT_EQ(peek8(kRequest + 20), 2u);
    EXPECT_EQ(peek8(kEvent), 0u);
    EXPECT_EQ(args_of("Sce_flag_off"), std::vector<uint32_t>{c.flag});
    std::vector<std::string> order;
    for (const std::string& n : names())
      if (n == "Sce_flag_off" || n == "func_8001D494" || n == "func_80042314" || n == "func_8005D9EC")
        order.push_back(n);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(seen_active, c.active_seen);
    EXPECT_EQ(seen_player, c.player_seen);
    ASSERT_EQ(calls_of("func_8001D494").size(), 1u);
    const port_test::call_words a = calls_of("func_8001D494")[0].args;
    EXPECT_EQ((std::vector<uint32_t>{a[0], a[1], a[2]}), (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
    EXPECT_EQ(peek8(kPlayer), c.player);
  }
}

// The opening's play steps draw the tint after the step's work while it is
// on, in its mode; nothing before them.
TEST_F(St00EventsTest, TheOpeningDrawsItsTintInItsPlaySteps) {
  answer_import("SetDrawMode", [](const port_test::import_call&) { return 0u; });
  put_words(kTint, {1, 64, 48, 32, 2});
  poke32(kDrawRecordWord, kDrawRecord);
  poke32(kDrawRecord + 116, 0x00ABCDEF);
  for (uint32_t at : {5u, 6u, 7u}) {
    SCOPED_TRACE(at);
    import_calls.clear();
    fill_pattern(kPrims, 96);
    poke32(kPrimNext, kPrims);
    poke8(kEvent, 1);
    poke8(kEvent + 4, at);
    poke16(kFade, 1);
    // The set-up frame, then the play steps with the tint drawn after them
    // (its draw mode: texture page mode 2 x 32 + 15; where in the frame's
    // primitives it lies is the drawing's).
    if (at == 5) {
      // The set-up: its camera path, the tint off.
      expect_effect(0x800BC7F0, 4, {{0, 4, 0x8011AF4C}});
      expect_effect(0x80122424, 44, {{4, 1, 0}});
    } else {
      // The tile (64, 48, 32) over the picture at the frame's primitives.
      expect_screen_tile(kPrims, kDrawRecord, at == 6 ? 0x00ABCDEF : kPrims + 40, 64 | 48 << 8 | 32 << 16);
    }
    if (at == 5)
      run(kScenes[0], {{0x80100EFCu, {kEvent}}}, {step_is(6), {100, 4, 0}, {164, 4, 0x8011B2E8}});
    else
      run(kScenes[0], operator_plus(play(kScenes[0]),
                                    {{"SetDrawMode", {port_test::any_word, 0, 0, 2 * 32 + 15}}}));
    if (at == 5) {
      EXPECT_TRUE(calls_of("SetDrawMode").empty()) << "the set-up frame";
      EXPECT_EQ(peek32(kTint), 0u) << "the set-up switches the tint off";
      put_words(kTint, {1, 64, 48, 32, 2});
      poke32(kEvent + 164, kScript);
      continue;
    }
    ASSERT_EQ(calls_of("SetDrawMode").size(), 1u);
    EXPECT_EQ(calls_of("SetDrawMode")[0].args[3], 2u * 32 + 15);
    EXPECT_EQ(bytes(kPrims + 4, 3), (std::vector<uint8_t>{64, 48, 32}));
  }
  poke32(kTint, 0);
  import_calls.clear();
  poke8(kEvent + 4, 7);
  run(kScenes[0], play(kScenes[0]));
  EXPECT_TRUE(calls_of("SetDrawMode").empty()) << "the tint off";
}

struct cue_case {
  uint32_t entry;
  uint32_t frame, slot, state;
};

// Each one-cue step puts its cast slot's work into its state, step cleared,
// on its frame only; the empty steps touch nothing.
TEST_F(St00EventsTest, OneCueStepsActOnTheirFrameOnly) {
  const cue_case cases[] = {
      {0x8010086C, 30, 0, 2}, {0x801008A4, 0, 0, 0},  {0x80100D04, 0, 3, 3},
      {0x80100E9C, 0, 0, 0},  {0x80100ECC, 0, 0, 11}, {0x8010148C, 0, 0, 4},
      {0x801014BC, 0, 0, 5},  {0x80101598, 0, 0, 6},  {0x80101680, 30, 0, 9},
      {0x8010180C, 0, 1, 2},  {0x80101B6C, 15, 1, 1}, {0x80101DAC, 0, 0, 1},
      {0x80101F44, 0, 0, 0},
  };
  const uint32_t works[4] = {kCast0, kCast1, 0x801E8200, kCast3};
  for (uint32_t i = 0; i < 4; ++i) poke32(kEvent + 36 + 4 * i, works[i]);
  for (const cue_case& c : cases) {
    for (uint32_t frame : {c.frame - 1, c.frame, c.frame + 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.entry << std::dec << " frame " << int32_t(frame));
      fill_pattern(kCast0, 0x400);
      poke32(kEvent + 16, frame);
      expect_effect(works[c.slot], frame == c.frame ? std::vector<field_value>{{9, 1, c.state}, {10, 1, 0}}
                                                    : std::vector<field_value>{});
      call(c.entry, kEvent);
      std::vector<uint8_t> expected = patterned(0x400);
      if (frame == c.frame) {
        expected[works[c.slot] - kCast0 + 9] = uint8_t(c.state);
        expected[works[c.slot] - kCast0 + 10] = 0;
      }
      EXPECT_EQ(bytes(kCast0, 0x400), expected);
    }
  }
  fill_pattern(kCast0, 0x400);
  for (uint32_t entry : {0x8010089Cu, 0x80101618u, 0x80101660u, 0x80101668u, 0x80101670u,
                         0x80101678u, 0x8010178Cu, 0x8010183Cu, 0x80101880u, 0x80101D80u,
                         0x80101DDCu, 0x80101F74u}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    import_calls.clear();
    poke32(kEvent + 16, 0);
    EXPECT_EQ(call(entry, kEvent), 0u);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
  EXPECT_EQ(bytes(kCast0, 0x400), patterned(0x400));
}

// A cue for an empty cast slot writes nothing (not through address 0).
TEST_F(St00EventsTest, EmptySlotCueIsSkipped) {
  poke32(kEvent + 36, 0);
  poke32(kEvent + 16, 0);
  fill(0x80000000, 16, 0x55);
  call(0x80100ECC, kEvent);
  EXPECT_EQ(bytes(0x80000000, 16), std::vector<uint8_t>(16, 0x55));
}

}  // namespace st00_events_test
