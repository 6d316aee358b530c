// Stage 07's sequence event: its start, START remembered until skipping is
// allowed, the normal end, the end routine's two frames, the layer timer,
// and the steps' placements and room changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_sequence_test {

constexpr uint32_t kBegin = 0x8010036C;
constexpr uint32_t kPlay = 0x80100598;
constexpr uint32_t kEnd = 0x801006D8;
constexpr uint32_t kLayerTimerStep = 0x801007E0;
constexpr uint32_t kFxRow = 0x8010086C;
constexpr uint32_t kToRoom1 = 0x80100944;
constexpr uint32_t kToRoom2 = 0x801009B8;

constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kStepFrames = 0x800C4C58;
constexpr uint32_t kPadPressed = 0x800C0C2A;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kLayers = 0x800BBA90;
constexpr uint32_t kLayerTimer = 0x80108C0C;
constexpr uint32_t kRecord = 0x80170000;  // the test's script record
constexpr uint32_t kStepRoutine = 0x80160000;
constexpr uint32_t kPool72 = 0x800A3B40;

class St07SequenceTest : public port_test::StageLibraryTest {
 protected:
  St07SequenceTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    for (const char* name : {"func_8001E6C0", "func_8001D58C", "func_8001F1DC", "func_8001EC0C",
                             "func_8001F070", "Obj_work_flag_change", "func_8003697C", "func_8001D494",
                             "func_80039820", "func_80012F78", "func_80031824", "func_80031988",
                             "func_8001EAE8", "func_80022FD4"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80017C30", [this](const port_test::import_call& c) {
      fades.push_back(c.args[0]);
      return 0u;
    });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return cd_done; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (free_slots.empty()) return 0u;
      const uint32_t w = free_slots.front();
      free_slots.erase(free_slots.begin());
      as_allocated(w, false);  // as the allocator hands it out
      return w;
    });
    started();
    poke32(kRecord + 4, kStepRoutine);
    // The camera path word; the eight background layers' flags and speeds,
    // and layer 7's vertical position (+8, +14); the layer timer's frame
    // counter; the room change's request from x (+8) to the fade-in type
    // (+25); the end's camera mode, start flags and game mode bytes.
    also_writes(0x800BC7F0, 4);
    for (uint32_t i = 0; i < 8; ++i) {
      also_writes(kLayers + 56 * i, 1);
      also_writes(kLayers + 56 * i + 32, 4);
    }
    also_writes(kLayers + 56 * 7 + 8, 4);
    also_writes(kLayers + 56 * 7 + 14, 2);
    also_writes(kLayerTimer, 4);
    also_writes(0x800C3560, 18);
    also_writes(0x800A395C, 1);
    also_writes(0x800C1B92, 1);
    also_writes(0x80098AA8, 2);
  }
  // The event state as the event's start leaves it over what it held:
  // running, its private words, counters, cast slots 0 to 15 and script
  // pointer cleared.
  void started() {
    fill_pattern(kEv, 168);
    poke8(kEv, 1);
    fill(kEv + 4, 28, 0);
    fill(kEv + 36, 64, 0);
    poke32(kEv + 164, 0);
  }
  void frame(uint32_t routine, bool start = false) {
    poke8(kPadPressed, start ? 0x08 : 0);
    call(routine, kEv);
  }
  // Background layers' flag bytes set as given (layer, flags).
  void expect_layers(const std::vector<std::pair<uint32_t, uint32_t>>& layers) {
    for (const auto& [i, flags] : layers) expect_effect(kLayers + 56 * i, 1, {{0, 1, flags}});
  }
  // The room change's request from x (+8): the place and facing 0,
  // request 255, stage 7 and the room, both fades 0xFF.
  void expect_room_change(uint32_t room) {
    expect_effect(0x800C3560, 18, {{0, 4, 0}, {4, 2, 0}, {10, 2, 0}, {12, 1, 255}, {13, 1, 0},
                                   {14, 1, 7}, {15, 1, room}, {16, 2, 0xFFFF}});
  }
  // The routine the event state now selects.
  uint32_t routine() { return peek8(kEv + 4); }
  size_t count(const char* name) { return calls_of(name).size(); }
  std::vector<uint32_t> fades;
  std::vector<uint32_t> free_slots;
  uint32_t cd_done = 0;
};

// Routine 0 sets up the first script, waits for the load, fades in at its
// frame 10 and hands over at 30; START pressed meanwhile acts only once
// routine 1's first fade has ended: fade 10, routine 2.
TEST_F(St07SequenceTest, StartDuringTheFirstScriptSkipsAfterTheFirstFade) {
  put_words(0x80106124, {0x00000003, 0x00020001});  // layer 0: shown, speeds 1, 2
  poke8(kLayers + 8 * 56, 0x5A);
  using calls = std::vector<port_test::expected_call>;
  const port_test::expected_call step{kStepRoutine, {kEv}}, camera{"func_8001EC0C"},
      timers{"func_8001F070"};
  expect_calls({{"func_8001E6C0", {0, 0, 0}},
                {"func_8001EAE8", {0x80105B8C}},
                {"func_8001D58C", {0x20000005}},
                camera,
                timers});
  expect_effect(kEv, {{5, 1, 1}, {10, 2, 0x80}, {12, 4, 0}, {164, 4, 0x80105E1C}});
  // The first script's camera path; the eight layers from the layer table
  // (layer 0 as seeded here), layer 7 240 pixels down; the layer timer 0.
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80105DD0}});
  for (uint32_t i = 0; i < 8; ++i) {
    expect_layers({{i, peek8(0x80106124 + 8 * i)}});
    expect_effect(kLayers + 56 * i + 32, 4, {{0, 4, peek32(0x80106124 + 8 * i + 4)}});
  }
  expect_effect(kLayers + 56 * 7 + 8, 4, {{0, 4, 0x00F00000}});
  expect_effect(kLayers + 56 * 7 + 14, 2, {{0, 2, 240}});
  expect_effect(kLayerTimer, 4, {{0, 4, 0}});
  frame(kBegin);
  EXPECT_EQ(peek8(kLayers + 8 * 56), 0x5Au) << "eight layers set up, no ninth";
  EXPECT_EQ(peek32(kEv + 164), 0x80105E1Cu);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80105DD0u);
  EXPECT_EQ(peek16(kEv + 10), 0x80u);
  EXPECT_EQ(peek8(kLayers), 3u);
  EXPECT_EQ(words(kLayers + 32, 1), (std::vector<uint32_t>{0x00020001}));
  EXPECT_EQ(peek16(kLayers + 7 * 56 + 14), 240u);
  EXPECT_EQ(peek32(kLayers + 7 * 56 + 8), 0x00F00000u);
  EXPECT_EQ(calls_of("func_8001D58C").at(0).args[0], 0x20000005u);
  poke32(kEv + 164, kRecord);

  expect_calls({step, {"func_8001D878"}, camera, timers});
  expect_effect(kEv, {{10, 1, 0x81}});
  frame(kBegin, true);  // the load is still running
  EXPECT_EQ(peek8(kEv + 5), 1u);
  EXPECT_EQ(peek8(kEv + 10), 0x81u) << "START remembered";
  cd_done = 1;
  expect_calls({step, {"func_8001D878"}, camera, timers});
  expect_effect(kEv, {{5, 1, 2}});
  frame(kBegin);
  // Sub-step 2 by its frame counter +11: the fade-in at 10, the hand-over
  // to routine 1 with the second script at 30.
  for (uint32_t c = 0; c < 31; ++c) {
    if (routine() != 0) break;
    calls want{step};
    if (c == 10) want.push_back({"func_80017C30", {2}});
    if (c == 30) want.push_back({"func_8001F1DC"});
    want.push_back(camera);
    want.push_back(timers);
    expect_calls(want);
    if (c == 30) {
      expect_effect(kEv, {{4, 1, 1}, {5, 1, 0}, {11, 1, c + 1}, {164, 4, 0x801060D4}});
      expect_effect(0x800BC7F0, 4, {{0, 4, 0x80105E2C}});  // the second script's path
    } else
      expect_effect(kEv, {{11, 1, c + 1}});
    frame(kBegin);
  }
  EXPECT_EQ(fades, (std::vector<uint32_t>{2}));
  EXPECT_EQ(routine(), 1u);
  EXPECT_EQ(peek8(kEv + 5), 0u);
  EXPECT_EQ(peek32(kEv + 164), 0x801060D4u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80105E2Cu);
  EXPECT_EQ(count("func_8001F1DC"), 1u);

  poke32(kEv + 164, kRecord);
  poke16(kFadeWord, 1);
  address_calls.clear();
  expect_calls({step, camera, timers});
  frame(kPlay);
  // The record's step routine (its word +4) runs with the event state.
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls[0].address, kStepRoutine);
  EXPECT_EQ(address_calls[0].args[0], kEv);
  EXPECT_EQ(routine(), 1u) << "the first fade still runs";
  poke16(kFadeWord, 0);
  expect_calls({step, camera, timers});
  expect_effect(kEv, {{5, 1, 1}, {10, 1, 0x01}});
  frame(kPlay);
  EXPECT_EQ(peek8(kEv + 10), 0x01u);
  expect_calls({step, {"func_80017C30", {10}}, camera, timers});
  expect_effect(kEv, {{4, 1, 2}, {5, 1, 0}});
  frame(kPlay);
  EXPECT_EQ(fades, (std::vector<uint32_t>{2, 10}));
  EXPECT_EQ(routine(), 2u);
}

// The second script's end fades out with 20 and locks skipping, so the
// end routine does not move the camera under its fade; a skip does.
TEST_F(St07SequenceTest, TheScriptsEndFadesOutWithoutTheCamera) {
  for (bool skipped : {false, true}) {
    SCOPED_TRACE(skipped ? "skipped" : "ended");
    started();
    import_calls.clear();
    fades.clear();
    poke32(kEv + 164, kRecord);
    poke8(kEv + 4, 1);
    poke8(kEv + 5, 1);
    poke8(kEv + 8, skipped ? 3 : 255);
    const port_test::expected_call step{kStepRoutine, {kEv}}, camera{"func_8001EC0C"},
        timers{"func_8001F070"};
    if (skipped) {
      expect_calls({step, camera, timers});
      expect_effect(kEv, {{10, 1, 0x01}});
    } else {
      expect_calls({{"func_80017C30", {20}}, camera, timers});
      expect_effect(kEv, {{4, 1, 2}, {5, 1, 0}, {10, 1, 0x80}});
    }
    frame(kPlay, skipped);  // START seen in this frame acts on the next
    if (skipped) {
      expect_calls({step, {"func_80017C30", {10}}, camera, timers});
      expect_effect(kEv, {{4, 1, 2}, {5, 1, 0}});
      frame(kPlay);
    }
    EXPECT_EQ(fades, (std::vector<uint32_t>{skipped ? 10u : 20u}));
    EXPECT_EQ(peek8(kEv + 10), skipped ? 0x01u : 0x80u);
    const size_t camera_before = count("func_8001EC0C");
    poke16(kFadeWord, 1);
    expect_calls(skipped ? std::vector<port_test::expected_call>{camera}
                         : std::vector<port_test::expected_call>{});
    frame(kEnd);
    EXPECT_EQ(count("func_8001EC0C") - camera_before, skipped ? 1u : 0u);
    EXPECT_EQ(count("func_8001F070"), skipped ? 2u : 1u) << "no timers in the end routine";
  }
}

// The end: after the fade the works are released; the next frame ends the
// event, clears bit 7 of the start flags and runs the next game mode.
TEST_F(St07SequenceTest, TheEndAdvancesTheGameMode) {
  poke8(kEv + 0, 1);
  poke8(kEv + 4, 2);
  poke8(0x800C1B92, 0x81);
  poke16(0x80098AA8, 0x0304);
  poke8(0x800A395C, 0);
  expect_calls({{"Obj_work_flag_change", {0x56, 0x80}}, {"func_8003697C"}, {"func_8001D494", {0, 1, 0}}});
  expect_effect(kEv, {{5, 1, 1}});
  frame(kEnd);
  EXPECT_EQ(calls_of("Obj_work_flag_change").at(0).args[0], 0x56u);
  EXPECT_EQ(calls_of("Obj_work_flag_change").at(0).args[1], 0x80u);
  EXPECT_EQ(peek8(kEv + 5), 1u);
  EXPECT_EQ(peek8(kEv + 0), 1u);
  expect_calls({{"func_80039820"}, {"func_80012F78", {0x80013420}}});
  expect_effect(kEv, {{0, 1, 0}});
  // The follow camera's mode, bit 7 of the start flags taken, the next
  // game mode from its first step.
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  expect_effect(0x800C1B92, 1, {{0, 1, 0x01}});
  expect_effect(0x80098AA8, 2, {{0, 1, 5}, {1, 1, 0}});
  frame(kEnd);
  EXPECT_EQ(peek8(kEv + 0), 0u);
  EXPECT_EQ(peek8(0x800C1B92), 0x01u);
  EXPECT_EQ(peek16(0x80098AA8), 0x0005u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(calls_of("func_80012F78").at(0).args[0], 0x80013420u);
}

// The layer timer switches layers 2, 4, 5 and 6 off on the call that finds
// 222, once; it counts on.
TEST_F(St07SequenceTest, TheLayerTimerSwitchesTheLayersOffOnce) {
  poke32(kLayerTimer, 221);
  for (uint32_t i = 0; i < 8; ++i) poke8(kLayers + 56 * i, 3);
  expect_effect(kLayerTimer, 4, {{0, 4, 222}});
  call(kLayerTimerStep, kEv);
  EXPECT_EQ(peek8(kLayers + 56 * 2), 3u);
  expect_effect(kLayerTimer, 4, {{0, 4, 223}});
  expect_layers({{2, 0}, {4, 0}, {5, 0}, {6, 0}});
  call(kLayerTimerStep, kEv);
  std::vector<uint32_t> flags;
  for (uint32_t i = 0; i < 8; ++i) flags.push_back(peek8(kLayers + 56 * i));
  EXPECT_EQ(flags, (std::vector<uint32_t>{3, 3, 0, 3, 0, 0, 0, 3}));
  poke8(kLayers + 56 * 2, 3);
  expect_effect(kLayerTimer, 4, {{0, 4, 224}});
  call(kLayerTimerStep, kEv);
  EXPECT_EQ(peek8(kLayers + 56 * 2), 3u);
  EXPECT_EQ(peek32(kLayerTimer), 224u);
}

// Frame 130's smoke row: four emitters in order; a full pool skips the
// rest; a record shorter than 131 frames places nothing.
TEST_F(St07SequenceTest, TheSmokeRowIsPlacedAtFrame130) {
  // Two free slots, as the pool keeps them.
  const uint32_t a = kPool72 + 72 * 5, b = kPool72 + 72 * 9;
  free_slots = {a, b};
  for (int32_t t = 0; t < 130; ++t) {
    poke32(kStepFrames, uint32_t(t));
    if (t == 0) expect_layers({{3, 0}, {7, 0}});  // the frame-0 layers off
    call(kFxRow, kEv);
  }
  EXPECT_EQ(count("func_80031618"), 0u);
  poke32(kStepFrames, 130);
  expect_calls(std::vector<port_test::expected_call>(4, {"func_80031618"}));
  // The first two emitters as the allocator hands them out, subtype 0,
  // kept across rooms (over their run flags 3): (-256, -672, 280) from
  // counter 6 and (-256, -704, 343) from 4.
  const auto emitter = [](int32_t y, int32_t z, uint32_t counter) {
    return merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                   {{0, 1, 1},
                    {2, 2, 8},
                    {6, 1, 0x23},
                    {9, 1, counter},
                    {12, 2, 0},
                    {28, 4, (uint32_t(-256) & 0xFFFF) | uint32_t(y) << 16},
                    {32, 2, uint32_t(z)}}});
  };
  expect_effect(a, emitter(-672, 280, 6));
  expect_effect(b, emitter(-704, 343, 4));
  call(kFxRow, kEv);
  EXPECT_EQ(count("func_80031618"), 4u) << "two placed, two skipped";
  EXPECT_EQ(bytes(a, 14), (std::vector<uint8_t>{1, 0x85, 8, 0, 0, 0, 0x23, 0, 0, 6, 0, 0, 0, 0}));
  EXPECT_EQ(peek32(a + 28), 0xFD60FF00u);
  EXPECT_EQ(peek16(a + 32), 0x118u);
  EXPECT_EQ(peek8(b + 9), 4u);
  EXPECT_EQ(int16_t(peek16(b + 30)), -704);
}

// To room 1: only cast 0 released, three members, request 255 for room 1;
// to room 2: casts 0 to 2 and all 64 effect slots released.
TEST_F(St07SequenceTest, TheRoomStepsReleaseTheirCastAndChangeRoom) {
  put_words(kEv + 36, {0x80140000, 0x80140400, 0x80140800, 0x80140C00});
  poke32(kStepFrames, 0);
  expect_calls({{"func_80031824", {0x80140000}},
                {"func_8001EAE8", {0x80105BA0}},
                {"func_8001EAE8", {0x80105BB4}},
                {"func_8001EAE8", {0x80105BC8}}});
  expect_layers({{1, 0}});
  expect_room_change(1);
  call(kToRoom1, kEv);
  std::vector<uint32_t> freed;
  for (const auto& c : calls_of("func_80031824")) freed.push_back(c.args[0]);
  EXPECT_EQ(freed, (std::vector<uint32_t>{0x80140000}));
  std::vector<uint32_t> spawned;
  for (const auto& c : calls_of("func_8001EAE8")) spawned.push_back(c.args[0]);
  EXPECT_EQ(spawned, (std::vector<uint32_t>{0x80105BA0, 0x80105BB4, 0x80105BC8}));
  EXPECT_EQ(bytes(0x800C3558 + 20, 4), (std::vector<uint8_t>{255, 0, 7, 1}));

  import_calls.clear();
  {
    std::vector<port_test::expected_call> want;
    for (uint32_t k = 0; k < 3; ++k) want.push_back({"func_80031824", {0x80140000 + 0x400 * k}});
    for (uint32_t k = 0; k < 64; ++k) want.push_back({"func_80031988", {kPool72 + 72 * k}});
    for (uint32_t r : {0x80105BDCu, 0x80105BF0u, 0x80105C04u}) want.push_back({"func_8001EAE8", {r}});
    expect_calls(want);
  }
  expect_room_change(2);
  call(kToRoom2, kEv);
  EXPECT_EQ(count("func_80031824"), 3u);
  const auto effects = calls_of("func_80031988");
  ASSERT_EQ(effects.size(), 64u);
  EXPECT_EQ(effects.front().args[0], kPool72);
  EXPECT_EQ(effects.back().args[0], kPool72 + 72 * 63);
  EXPECT_EQ(peek8(0x800C3558 + 23), 2u);
}

// The later room steps on their first frame: the casts they release, the
// effects pool cleared or not, the records they spawn in order, layer 0
// shown for room 4 and the room asked for; nothing on frame 1.
TEST_F(St07SequenceTest, TheLaterRoomStepsSwapTheirCastOnTheFirstFrame) {
  auto records = [](uint32_t first, uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(first + 20 * i);
    return out;
  };
  const struct {
    const char* what;
    uint32_t step;
    uint32_t freed;
    bool effects;
    std::vector<uint32_t> spawns;
    int room;  // -1: no change asked
    uint8_t layer0;
  } rows[] = {
      {"to room 3", 0x80100B14, 3, false, records(0x80105C18, 5), 3, 0x5A},
      {"to room 4", 0x80100B98, 5, true, {0x80105C7C, 0x80105C90, 0x80105CA4}, 4, 3},
      {"room 4's cast", 0x80100C4C, 3, false, records(0x80105CB8, 14), -1, 0x5A},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    put_words(kEv + 36, {0x80140000, 0x80140400, 0x80140800, 0x80140C00, 0x80141000, 0x80141400});
    fill(0x800C3558, 28, 0xA5);
    for (uint32_t i = 0; i < 8; ++i) poke8(kLayers + 56 * i, 0x5A);
    poke32(kStepFrames, 1);
    call(r.step, kEv);
    EXPECT_TRUE(import_calls.empty());
    poke32(kStepFrames, 0);
    std::vector<port_test::expected_call> want;
    for (uint32_t k = 0; k < r.freed; ++k) want.push_back({"func_80031824", {0x80140000 + 0x400 * k}});
    if (r.effects)
      for (uint32_t k = 0; k < 64; ++k) want.push_back({"func_80031988", {kPool72 + 72 * k}});
    for (uint32_t s : r.spawns) want.push_back({"func_8001EAE8", {s}});
    expect_calls(want);
    if (r.layer0 != 0x5A) expect_layers({{0, r.layer0}});
    if (r.room >= 0) expect_room_change(uint32_t(r.room));
    call(r.step, kEv);
    std::vector<uint32_t> freed, spawned;
    for (const auto& c : calls_of("func_80031824")) freed.push_back(c.args[0]);
    for (const auto& c : calls_of("func_8001EAE8")) spawned.push_back(c.args[0]);
    EXPECT_EQ(freed.size(), r.freed);
    for (uint32_t k = 0; k < freed.size(); ++k) EXPECT_EQ(freed[k], 0x80140000 + 0x400 * k) << k;
    EXPECT_EQ(count("func_80031988"), r.effects ? 64u : 0u);
    EXPECT_EQ(spawned, r.spawns);
    EXPECT_EQ(peek8(kLayers), r.layer0);
    for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(peek8(kLayers + 56 * i), 0x5Au) << i;
    if (r.room < 0) {
      EXPECT_EQ(bytes(0x800C3558 + 20, 4), std::vector<uint8_t>(4, 0xA5));
    }
    else
      EXPECT_EQ(bytes(0x800C3558 + 20, 4), (std::vector<uint8_t>{255, 0, 7, uint8_t(r.room)}));
  }
}

// Layers on: on the first frame only, layer 0 off and 1, 3 and 7 shown.
TEST_F(St07SequenceTest, TheLayersComeOnOnTheFirstFrame) {
  for (uint32_t i = 0; i < 8; ++i) poke8(kLayers + 56 * i, 0x5A);
  poke32(kStepFrames, 1);
  call(0x80100834, kEv);
  std::vector<uint32_t> flags;
  for (uint32_t i = 0; i < 8; ++i) flags.push_back(peek8(kLayers + 56 * i));
  EXPECT_EQ(flags, std::vector<uint32_t>(8, 0x5A));
  poke32(kStepFrames, 0);
  expect_layers({{0, 0}, {1, 3}, {3, 3}, {7, 3}});
  call(0x80100834, kEv);
  flags.clear();
  for (uint32_t i = 0; i < 8; ++i) flags.push_back(peek8(kLayers + 56 * i));
  EXPECT_EQ(flags, (std::vector<uint32_t>{0, 3, 0x5A, 3, 0x5A, 0x5A, 0x5A, 3}));
}

}  // namespace st07_sequence_test
