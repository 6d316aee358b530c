// Stage 05's hopping actor: its set-up and first choice, the idle actions,
// the hop, the talk and the talk that starts its scene, the walk off, and
// the scene's steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_hopper_test {

constexpr uint32_t kMain = 0x801178EC;
constexpr uint32_t kInit = 0x801179D4;
constexpr uint32_t kIdle = 0x80117AD8;
constexpr uint32_t kHop = 0x80117CFC;
constexpr uint32_t kTalk = 0x80117DFC;
constexpr uint32_t kJingle = 0x80117FC4;
constexpr uint32_t kOpen = 0x80118090;
constexpr uint32_t kPushBack = 0x8011822C;
constexpr uint32_t kMessage = 0x801183FC;
constexpr uint32_t kPerform = 0x80118460;
constexpr uint32_t kSceneFlag = 0x80118640;
constexpr uint32_t kClose = 0x80118684;
constexpr uint32_t kScene = 0x801186FC;
constexpr uint32_t kPlace = 0x80118748;
constexpr uint32_t kWalkOff = 0x801187DC;

constexpr uint32_t kStates = 0x80131868;
constexpr uint32_t kActions = 0x80131890;
constexpr uint32_t kHopperPtr = 0x8013808C;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kActionFlags = 0x800B526D;
constexpr uint32_t kPlayerMode = 0x800B55F8;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kEventState = 0x800C4C48;

class HopperTest : public st05_stage::St05Test {
 protected:
  HopperTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    cd_volume_written();
    event_start_written();
    // The push scene's x and z steps.
    also_writes(0x80138098, 4);
    also_writes(0x801380AC, 4);
    // The hopper as its placement and set-up leave it in a 960-byte slot
    // an earlier work used, off the origin on the ground at -40: shown, its
    // records, the 16.16 place, the scale, heading 1024 and the other
    // angles, speed and acceleration words and action cleared.
    used_slot(kWork, 960);
    poke8(kWork, 3);
    put_svector(kWork + 20, 2300, -40, -1700);
    put_vector(kWork + 28, 2300 << 16, -40 * 65536, -1700 * 65536);
    poke32(kWork + 16, 0x801318C0);
    poke32(kWork + 120, 0x801318CC);
    put_words(kWork + 344, {0x02000200, 0x00000200});
    put_svector(kWork + 84, 0, 1024, 0);
    poke32(kWork + 68, 0);
    poke16(kWork + 72, 0);
    poke32(kWork + 76, 0);
    poke16(kWork + 80, 0);
    poke8(kWork + 13, 0);
    put_words(kStates, {kInit, kIdle, kHop, kTalk, kScene});
    // Actions 0-4: animations 10..14, durations 5, 6, 12, 7, 13.
    put_words(kActions, {10, 5, 11, 6, 12, 12, 13, 7, 14, 13});
    for (const char* quiet :
         {"func_800322A8", "func_80032488", "func_8002F9C4", "func_8002C8CC", "func_80051B68",
          "Sound_call2", "Sound_call", "MojiTaskExec2", "func_80039FAC", "func_80039E18",
          "func_8001D854", "Sce_flag_on", "func_80031BEC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t r = randoms.empty() ? 0 : randoms.front();
      if (!randoms.empty()) randoms.pop_front();
      return r;
    });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera_moving; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return holdable; });
    answer_import("func_80031198", [this](const port_test::import_call& c) {
      return c.args[0] == kWork + 20 ? to_player : to_actor;
    });
    answer_import("SquareRoot0", [this](const port_test::import_call&) { return distance; });
    answer_import("rsin", [](const port_test::import_call&) { return 4096u; });
    answer_import("rcos", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i)
        poke16(c.args[1] + 2 * i, uint32_t((peek_s32(c.args[0] + 4 * i) + 0x8000) >> 16));
      return 0u;
    });
    set_flag(1600, false);
    set_flag(1601, false);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  std::vector<uint32_t> started() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  size_t count_of(const char* name) const { return calls_of(name).size(); }
  void state(uint32_t s, uint32_t step) {
    poke8(kWork + 8, s);
    poke8(kWork + 9, step);
  }
  // A main tick's own stores: the copies of the place and the angles taken
  // at its start, the colour, then what the state routine stores.
  std::vector<field_value> main_tick(const std::vector<field_value>& own) {
    std::vector<field_value> f = start_copies(bytes(kWork, 960));
    f.push_back({350, 2, 0x4210});
    f.insert(f.end(), own.begin(), own.end());
    return f;
  }
  // The shadow (while shown) and the draw-list entry that end every tick
  // (the state routine's own calls are its cases').
  static std::vector<port_test::expected_call> tick_end() {
    return {{"func_8002C8CC", {kWork, 48, 256, 0}}, {"func_80051B68", {kWork, 3, 0xFFFFFFFF, 0}}};
  }
  static port_test::expected_call start(uint32_t animation) {
    return {"func_800322A8", {kWork, animation, 0}};
  }
  static port_test::expected_call advance() { return {"func_80032488", {kWork}}; }
  // The next call's whole effect on the player's work (offsets in it).
  void expect_player(std::vector<field_value> fields) {
    expect_effect(kPlayer, 1100, std::move(fields));
  }

  std::deque<uint32_t> randoms;
  uint32_t camera_moving = 0, holdable = 1, to_player = 0, to_actor = 0, distance = 500;
};

// The set-up leaves action 0 about to end: the first idle tick chooses.
TEST_F(HopperTest, TheFirstIdleTickChooses) {
  struct {
    std::deque<uint32_t> randoms;
    uint32_t state, action;
    std::vector<uint32_t> started, sounds;
  } cases[] = {
      {{4}, 1, 1, {10, 11}, {}},           // rand & 3 = 0: action 1
      {{1, 8}, 2, 4, {10, 14}, {}},        // then rand & 3 = 0: the hop
      {{1, 1}, 1, 0, {10}, {367}},         // else rest again with sound 367
  };
  for (const auto& c : cases) {
    // A work that held another's fields: the set-up writes each of its own.
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 0);
    const int32_t x = peek_s16(kWork + 20), z = peek_s16(kWork + 24);
    poke32(kTalkTarget, 0);
    randoms = c.randoms;
    import_calls.clear();
    // The set-up: shown, its records, on the ground at -40, scale 512 each,
    // heading 1024, action 0 with its count at its duration.
    expect_calls(join({{kInit, {kWork}}}, tick_end()));
    expect_effect(kWork, main_tick({{0, 1, peek8(kWork) | 0x02u},
                                    {16, 4, 0x801318C0},
                                    {120, 4, 0x801318CC},
                                    {22, 2, uint16_t(-40)},
                                    {344, 2, 512},
                                    {346, 2, 512},
                                    {348, 2, 512},
                                    {350, 2, 0},
                                    {88, 2, 0},
                                    {84, 4, 1024u << 16},
                                    {80, 2, 0},
                                    {76, 4, 0},
                                    {72, 2, 0},
                                    {68, 4, 0},
                                    {13, 1, 0},
                                    {32, 4, uint32_t(-40) << 16},
                                    {28, 4, uint32_t(x) << 16},
                                    {36, 4, uint32_t(z) << 16},
                                    {14, 1, 5},
                                    {8, 1, 1}}));
    expect_effect(kHopperPtr, 4, {{0, 4, kWork}});  // the one hopper of the stage
    call(kMain, kWork);
    EXPECT_EQ(peek32(kHopperPtr), kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 14), 5u);
    EXPECT_EQ(peek_s16(kWork + 22), -40);
    EXPECT_EQ(peek16(kWork + 86), 1024u);
    expect_calls(join({{kIdle, {kWork}}}, tick_end()));
    expect_effect(kWork, main_tick({{8, 1, c.state}, {13, 1, c.action}, {14, 1, 0}}));
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 13), c.action);
    EXPECT_EQ(peek8(kWork + 14), 0u);
    EXPECT_EQ(started(), c.started);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(count_of("func_80032488"), 0u);
    // Each tick: the shadow (it is shown) and the draw-list entry.
    for (const char* name : {"func_8002C8CC", "func_80051B68"}) {
      SCOPED_TRACE(name);
      const std::vector<uint32_t> args =
          std::string(name) == "func_8002C8CC" ? std::vector<uint32_t>{kWork, 48, 256, 0}
                                               : std::vector<uint32_t>{kWork, 3, 0xFFFFFFFF, 0};
      ASSERT_EQ(count_of(name), 2u);
      for (const port_test::import_call& k : calls_of(name))
        EXPECT_EQ((std::vector<uint32_t>{k.args[0], k.args[1], k.args[2], k.args[3]}), args);
    }
  }
}

// The endings of actions 1 and 3 and of an action the table does not
// know: 1 goes on to 2, 3 rests again with sound 367, the unknown one
// keeps its number; each starts its animation without a tick and counts
// again from 0.
TEST_F(HopperTest, TheOtherActionsEndings) {
  put_words(kActions + 40, {15, 2});  // an action 5 of duration 2
  const struct {
    uint32_t action, ticks, action_after;
    std::vector<uint32_t> started, sounds;
  } cases[] = {{1, 6, 2, {12}, {}}, {3, 7, 0, {10}, {367}}, {5, 2, 5, {}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    import_calls.clear();
    state(1, 0);
    poke8(kWork + 13, c.action);
    poke8(kWork + 14, c.ticks);
    poke32(kTalkTarget, 0);
    std::vector<port_test::expected_call> calls;
    for (uint32_t a : c.started) calls.push_back(start(a));
    for (uint32_t n : c.sounds) calls.push_back({"Sound_call2", {n, kWork + 20}});
    expect_calls(calls);
    expect_effect(kWork, {{13, 1, c.action_after}, {14, 1, 0}});
    call(kIdle, kWork);
    EXPECT_EQ(peek8(kWork + 13), c.action_after);
    EXPECT_EQ(peek8(kWork + 14), 0u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(started(), c.started);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(count_of("func_80032488"), 0u);
    for (const auto& a : calls_of("func_800322A8")) {
      EXPECT_EQ(a.args[0], kWork);
      EXPECT_EQ(a.args[2], 0u);
    }
  }
}

// Once placed, the placing state only animates; the talk past its step 3
// and the walk off past its step 2 neither move nor change anything.
TEST_F(HopperTest, PlacedTalkedAndWalkedOffStatesHold) {
  const struct {
    uint32_t entry, step;
    size_t ticks;
  } cases[] = {{kPlace, 1, 1}, {kTalk, 4, 1}, {kWalkOff, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork + 9, c.step);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls(c.ticks ? std::vector<port_test::expected_call>{advance()}
                         : std::vector<port_test::expected_call>{});
    call(c.entry, kWork);
    EXPECT_TRUE(writes_only(kWork, before, {}));
    EXPECT_EQ(count_of("func_80032488"), c.ticks);
    EXPECT_EQ(import_calls.size(), c.ticks);
  }
}

// A talk on the tick that chose the hop wins: talk (3), or the scene (4)
// with flag 1600; action 0 restarts, the player is held for the talk.
TEST_F(HopperTest, TheTalkBeatsTheHop) {
  struct {
    bool scene_flag;
    uint32_t state, player_flags;
  } cases[] = {{false, 3, 0x01}, {true, 4, 0x03}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene_flag);
    set_flag(1600, c.scene_flag);
    state(1, 7);
    poke8(kWork + 11, 9);
    poke8(kWork + 13, 0);
    poke8(kWork + 14, 5);
    poke8(kPlayer, 0x03);
    poke8(kActionFlags, 0);
    poke32(kTalkTarget, kWork);
    randoms = {1, 0};
    import_calls.clear();
    expect_calls({{"rand"}, {"rand"}, start(14), start(10), {"Sce_flag_test", {1600}}});
    std::vector<field_value> f = {{8, 1, c.state}, {9, 1, 0}, {13, 1, 0}, {14, 1, 0}};
    if (c.scene_flag) f.push_back({11, 1, 0});
    expect_effect(kWork, f);
    // The talk taken: the target cleared, the player's talk bit; the talk
    // (not the scene) hides the player.
    expect_player({{0, 1, c.player_flags}, {189, 1, 0x20}, {388, 4, 0}});
    call(kIdle, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek8(kWork + 13), 0u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPlayer), c.player_flags);
    EXPECT_EQ(peek8(kActionFlags), 0x20u);
    EXPECT_EQ(started(), (std::vector<uint32_t>{14, 10}));
    if (c.scene_flag) { EXPECT_EQ(peek8(kWork + 11), 0u); }
  }
}

// Action 2 repeats on an odd random, its sound 369 at tick 8 each time.
TEST_F(HopperTest, ARepeatedActionTwoSoundsAgain) {
  state(1, 0);
  poke8(kWork + 13, 2);
  randoms = {1, 0};
  poke32(kTalkTarget, 0);
  // Twelve ticks of action 2 (sound 369 on its 8th), its end on the 13th:
  // an odd random starts it again, an even one goes on to action 3.
  for (int tick = 0; tick < 13 + 13; ++tick) {
    const int t = tick % 13;
    if (t == 12) {
      expect_calls({{"rand"}, start(tick < 13 ? 12 : 13)});
      expect_effect(kWork, {{13, 1, tick < 13 ? 2u : 3u}, {14, 1, 0}});
    } else {
      std::vector<port_test::expected_call> calls;
      if (t + 1 == 8) calls.push_back({"Sound_call2", {369, kWork + 20}});
      calls.push_back(advance());
      expect_calls(calls);
      expect_effect(kWork, {{14, 1, uint32_t(t + 1)}});
    }
    call(kIdle, kWork);
  }
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{369, 369}));
  EXPECT_EQ(started(), (std::vector<uint32_t>{12, 13}));
  EXPECT_EQ(peek8(kWork + 13), 3u);
}

// The hop: 64 up at tick 7, on the ground at tick 11, idle again at the
// end of action 4 (13 ticks).
TEST_F(HopperTest, TheHopPeaksAtTickSeven) {
  state(2, 0);
  poke8(kWork + 13, 4);
  poke16(kWork + 22, uint32_t(-40));
  std::vector<int32_t> ys;
  // Per tick: the vertical speed and acceleration and the height it stores.
  const struct {
    int32_t speed, accel, y;
  } ticks[13] = {{0, 0, -40},   {0, 0, -40},    {-36, 8, -40},  {-28, 8, -68}, {-20, 8, -88},
                 {-12, 8, -100}, {-4, 8, -104}, {4, 8, -100},   {12, 8, -88},  {20, 8, -68},
                 {0, 0, -40},   {0, 0, -40},    {0, 0, -40}};
  for (int tick = 0; tick < 13; ++tick) {
    const uint32_t t = uint32_t(tick + 1);
    std::vector<port_test::expected_call> calls = {advance()};
    if (t == 8) calls.push_back({"Sound_call2", {369, kWork + 20}});
    if (t == 13) calls.push_back(start(10));
    if (t == 11) calls.push_back({"func_80048E6C", {kWork}});
    expect_calls(calls);
    std::vector<field_value> f = {{14, 1, t},
                                  {70, 2, uint16_t(ticks[tick].speed)},
                                  {78, 2, uint16_t(ticks[tick].accel)},
                                  {22, 2, uint16_t(ticks[tick].y)}};
    if (t == 13) f.insert(f.end(), {{13, 2, 0}, {8, 1, 1}});
    expect_effect(kWork, f);
    call(kHop, kWork);
    ys.push_back(peek_s16(kWork + 22));
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{-40, -40, -40, -68, -88, -100, -104, -100, -88, -68, -40, -40, -40}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 13), 0u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{369});
}

// The talk: message 11 only once the camera has arrived, the camera back
// only once window 0 has closed, then idle about to choose.
TEST_F(HopperTest, TheTalkWaitsForCameraAndWindow) {
  state(3, 0);
  poke8(kPlayer, 0x03);
  poke8(kActionFlags, 0x20);
  put_svector(kWork + 384, 10, -100, 30);
  poke32(0x800A396C, 0x1234);
  std::vector<int32_t> point;
  answer_import("func_80039FAC", [&](const port_test::import_call& c) {
    for (uint32_t i = 0; i < 4; ++i) point.push_back(peek_s32(c.args[0] + 4 * i));
    return 0u;
  });
  expect_calls({advance(), {"func_80039FAC", {port_test::any_word, 256, 1024, 0x1274}}});
  expect_effect(kWork, {{9, 1, 1}});
  expect_event({{0, 2, 0xFF01}});  // an event of its own runs
  expect_player({{0, 1, 0x01}});  // bit 1: not drawn
  call(kTalk, kWork);
  EXPECT_EQ(point, (std::vector<int32_t>{10, -132, 30, 0}));
  EXPECT_EQ(peek16(kEventState), 0xFF01u);
  EXPECT_EQ(peek8(kPlayer), 0x01u);
  ASSERT_EQ(calls_of("func_80039FAC").size(), 1u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[1], 256u);
  camera_moving = 1;
  expect_calls({advance(), {"func_8003A13C"}});
  expect_effect(kWork, {});
  call(kTalk, kWork);
  EXPECT_EQ(calls_of("MojiTaskExec2").size(), 0u);
  camera_moving = 0;
  expect_calls({advance(), {"func_8003A13C"}, {"MojiTaskExec2", {0, 11}}});
  expect_effect(kWork, {{9, 1, 2}});
  call(kTalk, kWork);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 11u);
  poke32(kMojiMask, 0x08000000);
  expect_calls({advance()});
  expect_effect(kWork, {});
  call(kTalk, kWork);
  EXPECT_EQ(calls_of("func_80039E18").size(), 0u);
  poke32(kMojiMask, 0);
  expect_calls({advance(), {"func_80039E18"}});
  expect_effect(kWork, {{9, 1, 3}});
  call(kTalk, kWork);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  expect_calls({advance(), {"func_8003A13C"}});
  expect_effect(kWork, {{8, 1, 1}, {14, 1, 5}});
  // The camera's blend bytes and word taken from the stage's words (all 0
  // here), the player given back, the event over.
  expect_effect(0x800A395A, 2, {});
  expect_player({{0, 1, 0x03}, {189, 1, 0}});
  expect_event({{0, 2, 0}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 14), 5u);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  EXPECT_EQ(peek8(kActionFlags), 0u);
  EXPECT_EQ(peek16(kEventState), 0u);
}

// The fixed point, then the walk off: 16 ticks from heading 2048 to 0,
// then about 7 units a tick along -z.
TEST_F(HopperTest, TheWalkOffTurnsSixteenTicks) {
  state(5, 0);
  poke8(kWork, 0xA5);  // shown by the placement, the other bits kept
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, start(10)});
  expect_effect(kWork, {{0, 1, 0xA7},
                        {28, 4, 0x07900000},
                        {36, 4, 0x105F0000},
                        {20, 2, 1936},
                        {22, 2, uint16_t(-40)},  // from the 16.16 y it keeps
                        {24, 2, 4191},
                        {15, 1, 0},
                        {86, 2, 2048},
                        {9, 1, 1}});
  call(kPlace, kWork);
  EXPECT_EQ(peek8(kWork), 0xA7u);
  EXPECT_EQ(peek_s16(kWork + 20), 1936);
  EXPECT_EQ(peek_s16(kWork + 24), 4191);
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  state(6, 0);
  expect_calls({start(20)});
  expect_effect(kWork, {{180, 2, uint16_t(-128)}, {9, 1, 1}});
  call(kWalkOff, kWork);
  int ticks = 0;
  while (peek8(kWork + 9) == 1 && ticks < 40) {
    const int32_t h = 2048 - 128 * (ticks + 1);
    expect_calls({advance()});
    if (h > 0)
      expect_effect(kWork, {{86, 2, uint32_t(h)}});
    else
      expect_effect(kWork, {{86, 2, 0}, {72, 2, uint16_t(-1817)}, {9, 1, 2}});
    call(kWalkOff, kWork);
    ++ticks;
  }
  EXPECT_EQ(ticks, 16);
  EXPECT_EQ(peek16(kWork + 86), 0u);
  const int32_t z = peek_s32(kWork + 36);
  expect_calls({advance(), {"func_80030150", {kWork + 28, kWork + 20}}});
  expect_effect(kWork, {{36, 4, uint32_t(0x105F0000 - 1817 * 256)}, {24, 2, 4184}});
  call(kWalkOff, kWork);
  EXPECT_EQ(peek_s32(kWork + 36), z - 1817 * 256);
}

class HopperSceneTest : public HopperTest {
 protected:
  // The scene's opening tick: the headings both ways between the player
  // and the actor, the camera, the turn toward the player, animation 20,
  // the distance, and the push steps only for a near player.
  static std::vector<port_test::expected_call> opening(uint32_t heading, uint32_t camera_heading,
                                                       uint32_t height, bool near) {
    std::vector<port_test::expected_call> calls = {
        {"func_80031198", {kPlayer + 20, kWork + 20}},
        {"func_80031198", {kWork + 20, kPlayer + 20}},
        {"func_80039FAC", {port_test::any_word, 384, camera_heading, height}},
        {"func_80031BEC", {kWork + 20, kPlayer + 20, heading, 128}},
        start(20),
        {"SquareRoot0"}};
    if (near) calls.insert(calls.end(), {{"rsin", {0}}, {"rcos", {0}}});
    return calls;
  }
};

// The scene opens with the push only when the player stands within 128;
// the push back runs until the camera has arrived and the player is 128
// away.
TEST_F(HopperSceneTest, ThePushBackEndsBeyondOneTwentyEight) {
  state(4, 0);
  put_words(0x80138098, {0x11});
  poke32(0x801380AC, 0x22);
  distance = 200;
  poke16(kWork + 86, 300);
  poke32(0x800A396C, 0x1234);
  expect_calls(opening(300, uint32_t(-1280), 0x1234, false));
  expect_effect(kWork, {{840, 4, 0}, {180, 2, 0}, {9, 1, 1}});
  expect_event({{0, 2, 0xFF01}});
  expect_effect(0x80138098, 4, {});
  expect_effect(0x801380AC, 4, {});
  call(kOpen, kWork);
  EXPECT_EQ(peek32(kWork + 840), 0u);
  EXPECT_EQ(peek32(0x80138098), 0x11u);  // kept
  EXPECT_EQ(peek8(kWork + 9), 1u);
  distance = 100;
  poke8(kWork + 9, 0);
  expect_calls(opening(300, uint32_t(-1280), 0x1234, true));
  expect_effect(kWork, {{840, 4, 1}, {180, 2, 0}, {9, 1, 1}});
  // The push steps from the heading to the player: (4096 x -168) >> 10 in
  // x, (0 x -168) >> 10 in z.
  expect_effect(0x80138098, 4, {{0, 4, uint32_t(-672)}});
  expect_effect(0x801380AC, 4, {{0, 4, 0}});
  call(kOpen, kWork);
  EXPECT_EQ(peek32(kWork + 840), 1u);
  EXPECT_EQ(peek_s32(0x80138098), -672);  // rsin 4096 x -168 >> 10
  EXPECT_EQ(peek_s32(0x801380AC), 0);
  put_vector(kPlayer + 1064, 0x10000, 0, 0);
  expect_calls({{"func_8003A13C"},
                {"SquareRoot0"},
                {"func_80031198", {kWork + 20, kPlayer + 20}},
                {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                {"func_80031198", {kPlayer + 20, kWork + 20}}});
  expect_effect(kWork, {{86, 2, 0}});
  // The player pushed 672 x 256 along x (z by 0), its whole units rounded
  // (-106496 + 0x8000 >> 16 is -2), backing off (13), facing the actor (0).
  expect_player({{1064, 4, uint32_t(0x10000 - 672 * 256)},
                 {1080, 2, uint16_t(-2)},
                 {1082, 2, 0},
                 {1084, 2, 0},
                 {1090, 2, 0},
                 {1096, 1, 13}});
  call(kPushBack, kWork);
  EXPECT_EQ(peek_s32(kPlayer + 1064), 0x10000 - 672 * 256);
  EXPECT_EQ(peek8(kPlayerMode), 13u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  distance = 128;
  camera_moving = 1;
  expect_calls({{"func_8003A13C"},
                {"SquareRoot0"},
                {"func_80031198", {kWork + 20, kPlayer + 20}},
                {"func_80031198", {kWork + 20, kPlayer + 20}}});
  expect_effect(kWork, {{86, 2, 0}});
  call(kPushBack, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  camera_moving = 0;
  to_actor = 100;
  expect_calls({{"func_8003A13C"}, {"SquareRoot0"}, start(10), {"func_80031198", {kPlayer + 20, kWork + 20}}});
  expect_effect(kWork, {{9, 1, 2}, {15, 1, 0}, {86, 2, uint16_t(100 - 2048)}});
  expect_player({{1090, 2, 100}, {1096, 1, 130}});
  call(kPushBack, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek8(kPlayerMode), 130u);
  EXPECT_EQ(peek_s16(kWork + 86), 100 - 2048);
}

// The event camera looks at the point halfway between the player and the
// actor's part 0, 96 units up, from 384 away.
TEST_F(HopperSceneTest, TheCameraLooksAtTheMidpoint) {
  state(4, 0);
  put_svector(kPlayer + 20, 300, -40, 501);
  put_svector(kWork + 384, -101, -200, 700);
  poke32(0x800A396C, 0x1234);
  to_actor = 1500;
  distance = 500;
  std::vector<int32_t> point;
  answer_import("func_80039FAC", [&](const port_test::import_call& c) {
    for (uint32_t i = 0; i < 4; ++i) point.push_back(peek_s32(c.args[0] + 4 * i));
    return 0u;
  });
  poke16(kWork + 86, 700);
  expect_calls(opening(700, 1500 - 1280, 0x1234, false));
  expect_effect(kWork, {{840, 4, 0}, {180, 2, 0}, {9, 1, 1}});
  expect_event({{0, 2, 0xFF01}});
  call(kOpen, kWork);
  EXPECT_EQ(point, (std::vector<int32_t>{99, -216, 600, 0}));
  ASSERT_EQ(calls_of("func_80039FAC").size(), 1u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[1], 384u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[2], 1500u - 1280u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[3], 0x1234u);
  EXPECT_EQ(peek16(kEventState), 0xFF01u);
}

// During the camera's move the actor turns by its fixed step only while
// 131 or more from the player's heading; else it faces the player.
TEST_F(HopperSceneTest, TheTurnStepOnlyFromOneThirtyOne) {
  struct {
    int32_t heading, to_player;
    int32_t after;
  } cases[] = {{1000, 1131, 1050}, {1000, 1130, 1130}, {1131, 1000, 1181}, {100, 4000, 150}};
  camera_moving = 1;
  distance = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    state(4, 1);
    poke16(kWork + 180, 50);
    poke16(kWork + 86, uint32_t(c.heading));
    to_player = uint32_t(c.to_player);
    std::vector<port_test::expected_call> calls = {
        {"func_8003A13C"}, {"SquareRoot0"}, {"func_80031198", {kWork + 20, kPlayer + 20}}};
    if (c.after == c.to_player) calls.push_back({"func_80031198", {kWork + 20, kPlayer + 20}});
    expect_calls(calls);
    expect_effect(kWork, {{86, 2, uint32_t(c.after)}});
    call(kPushBack, kWork);
    EXPECT_EQ(peek_s16(kWork + 86), c.after);
  }
}

// Message 4 on the step's 8th tick; the performance after 170 ticks: the
// hop, actions 2, 2 and 3, rest.
TEST_F(HopperSceneTest, MessageAtTickEightPerformanceAtOneSeventyOne) {
  state(4, 2);
  for (int tick = 1; tick <= 8; ++tick) {
    if (tick < 8) {
      expect_calls({});
      expect_effect(kWork, {{15, 1, uint32_t(tick)}});
    } else {
      expect_calls({{"MojiTaskExec2", {0, 4}}});
      expect_effect(kWork, {{14, 2, 0}, {12, 1, 0}, {9, 1, 3}});
    }
    call(kMessage, kWork);
    EXPECT_EQ(calls_of("MojiTaskExec2").size(), tick == 8 ? 1u : 0u) << tick;
  }
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 4u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  poke16(kWork + 22, uint32_t(-40));
  // The wait only counts.
  for (int tick = 0; tick < 170; ++tick) {
    expect_calls({});
    expect_effect(kWork, {{15, 1, uint32_t(tick + 1)}});
    call(kPerform, kWork);
  }
  EXPECT_EQ(peek8(kWork + 14), 0u);
  // The hop's ticks 1 to 7: the vertical speed, acceleration and height.
  const struct {
    int32_t speed, accel, y;
  } hop[7] = {{0, 0, -40}, {0, 0, -40}, {-36, 8, -40}, {-28, 8, -68},
              {-20, 8, -88}, {-12, 8, -100}, {-4, 8, -104}};
  for (uint32_t g = 1; g <= 7; ++g) {
    expect_calls({});
    expect_effect(kWork, {{15, 1, 170 + g},
                          {14, 1, g},
                          {70, 2, uint16_t(hop[g - 1].speed)},
                          {78, 2, uint16_t(hop[g - 1].accel)},
                          {22, 2, uint16_t(hop[g - 1].y)}});
    call(kPerform, kWork);
    if (g == 1) { EXPECT_EQ(peek8(kWork + 14), 1u); }
  }
  EXPECT_EQ(peek_s16(kWork + 22), -104);  // the hop's peak at its tick 7
  // The hop ends on its 19th tick, actions 2 and 2 again each take 12
  // ticks, action 3 takes 6.
  const struct {
    int ticks;
    size_t started;
  } phases[] = {{12, 1}, {11, 1}, {1, 2}, {11, 2}, {1, 3}, {5, 3}, {1, 4}};
  // The rest of the hop (down 4, 12, 20, landed at 11, ended at 19), then
  // the phases: each tick counts +15 and +14, a phase's end clears +14,
  // sets the phase and action and starts the action's animation.
  const struct {
    int32_t speed, accel, y;
  } down[4] = {{4, 8, -100}, {12, 8, -88}, {20, 8, -68}, {0, 0, -40}};
  uint32_t count = 177, g = 7, phase = 0;
  auto tick = [&]() {
    ++count;
    ++g;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f = {{15, 1, count & 0xFF}, {14, 1, g}};
    if (phase == 0) {
      if (g <= 11) {
        f.insert(f.end(), {{70, 2, uint16_t(down[g - 8].speed)},
                           {78, 2, uint16_t(down[g - 8].accel)},
                           {22, 2, uint16_t(down[g - 8].y)}});
        if (g == 11) calls.push_back({"func_80048E6C", {kWork}});
      }
      if (g == 19) {
        calls.push_back(start(12));
        f.insert(f.end(), {{14, 1, 0}, {12, 2, 0x0201}});
      }
    } else if (phase == 1 && g == 12) {
      calls.push_back(start(12));
      f.insert(f.end(), {{14, 1, 0}, {12, 2, 0x0202}});
      expect_player({{1096, 1, 131}});
    } else if (phase == 2 && g == 12) {
      calls.push_back(start(13));
      f.insert(f.end(), {{14, 1, 0}, {12, 2, 0x0303}});
    } else if (phase == 3 && g == 6) {
      calls.push_back(start(10));
      f.insert(f.end(), {{14, 1, 0}, {12, 2, 0x0004}, {9, 1, 4}});
    }
    expect_calls(calls);
    expect_effect(kWork, f);
    call(kPerform, kWork);
    if (peek8(kWork + 14) == 0) {
      g = 0;
      ++phase;
    }
  };
  int ticks = 0;
  for (const auto& p : phases) {
    for (int t = 0; t < p.ticks; ++t) tick();
    ticks += p.ticks;
    EXPECT_EQ(started().size(), p.started) << "after " << ticks << " ticks past the peak";
  }
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek8(kWork + 12), 4u);
  EXPECT_EQ(peek8(kPlayerMode), 131u);
  EXPECT_EQ(started(), (std::vector<uint32_t>{12, 12, 13, 10}));
}

// The jingle waits for the hold and the fade; flag 1601 only after window
// 0 has closed; the close returns to idle.
TEST_F(HopperSceneTest, FlagSixteenOhOneAfterTheWindowCloses) {
  state(4, 4);
  holdable = 0;
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kWork, {});
  call(kJingle, kWork);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  holdable = 1;
  expect_calls({{"func_80042238", {kPlayer}}, {"func_8001D854", {16}}});
  expect_effect(kWork, {{11, 1, 1}});
  expect_player({{8, 1, 3}, {9, 1, 0}, {1096, 1, 0}});
  expect_effect(0x800AD146, 2, {{0, 2, 100}});
  call(kJingle, kWork);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(peek8(0x800B51B8), 3u);
  EXPECT_EQ(peek16(0x800AD146), 100u);
  poke8(0x80098788, 1);
  expect_calls({});
  expect_effect(kWork, {});
  call(kJingle, kWork);
  EXPECT_EQ(calls_of("Sound_call").size(), 0u);
  poke8(0x80098788, 0);
  expect_calls({{"Sound_call", {11, 0, 0}}});
  expect_effect(kWork, {{11, 1, 0}, {9, 1, 5}});
  call(kJingle, kWork);
  ASSERT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 11u);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  poke32(kMojiMask, 0x08000000);
  for (int i = 0; i < 3; ++i) {
    expect_calls({});
    expect_effect(kWork, {});
    call(kSceneFlag, kWork);
  }
  EXPECT_EQ(calls_of("Sce_flag_on").size(), 0u);
  poke32(kMojiMask, 0);
  expect_calls({{"Sce_flag_on", {1601}}});
  expect_effect(kWork, {{9, 1, 6}});
  call(kSceneFlag, kWork);
  ASSERT_EQ(calls_of("Sce_flag_on").size(), 1u);
  EXPECT_EQ(calls_of("Sce_flag_on")[0].args[0], 1601u);
  poke8(kWork + 13, 3);
  poke8(kActionFlags, 0x21);
  expect_calls({{"func_8003A13C"}});
  expect_effect(kWork, {{8, 1, 1}, {14, 1, 7}});
  expect_effect(kActionFlags, 1, {{0, 1, 0x01}});
  expect_event({{0, 2, 0}});
  call(kClose, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 14), 7u);
  EXPECT_EQ(peek8(kActionFlags), 0x01u);
}

// The scene state advances the animation, then calls its step routine
// (0x801318D8 by +9) with the work; with the stage's message step in the
// table, its eighth tick opens message 4.
TEST_F(HopperSceneTest, TheSceneStateTicksThenRunsItsStep) {
  constexpr uint32_t kSteps = 0x801318D8;
  for (uint32_t step : {0u, 3u, 6u}) {
    SCOPED_TRACE(step);
    import_calls.clear();
    address_calls.clear();
    poke32(kSteps + 4 * step, 0x801E0900 + 16 * step);
    state(4, step);
    expect_calls({advance(), {0x801E0900 + 16 * step, {kWork}}});
    expect_effect(kWork, {});
    call(kScene, kWork);
    ASSERT_EQ(calls_of("func_80032488").size(), 1u);
    EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{0x801E0900 + 16 * step});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(peek8(kWork + 8), 4u);
    EXPECT_EQ(peek8(kWork + 9), step);
  }
  poke32(kSteps + 4 * 2, kMessage);
  state(4, 2);
  poke8(kWork + 15, 7);
  import_calls.clear();
  expect_calls({advance(), {kMessage, {kWork}}});
  expect_effect(kWork, {{14, 2, 0}, {12, 1, 0}, {9, 1, 3}});
  call(kScene, kWork);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 0u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 4u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
}

}  // namespace st05_hopper_test
