// Stage 03's camera-path events: ends, skips and the player's walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_path_events_test {

constexpr uint32_t kEv = 0x800C4C48, kCast0 = 0x800C4C6C, kCast1 = 0x800C4C70;
constexpr uint32_t kEvent1 = 0x80104B80, kEvent2 = 0x80104FF4, kWalk = 0x801048E0;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kScript = 0x80190000;
// The event's two cast works: slots 4 and 5 of the 960-byte pool.
constexpr uint32_t kWork0 = 0x8009F108 + 960 * 4, kWork1 = 0x8009F108 + 960 * 5;

class St03PathEventsTest : public port_test::StageLibraryTest {
 protected:
  St03PathEventsTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The events direct the player, set the camera path and mode and the
    // screen request byte.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800A395C, 1);
    also_writes(0x800C1B91, 1);
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_80042238", "func_80042314", "func_8001EC0C", "func_8001F070",
                              "func_80053AA4", "func_8001D494", "func_8003697C", "func_80039820",
                              "func_8003A264", "func_80031824", "func_8002FF34", "func_8001E6C0"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    by_address = [](const port_test::address_call&) { return 0u; };
    // The event state as the event's start leaves it over what it held:
    // running, its private words, counters, cast slots 0..15 and script
    // pointer cleared; then in step 1 on its script with its two cast works.
    fill_pattern(kEv, 168);
    poke8(kEv, 1);
    fill(kEv + 4, 28, 0);
    fill(kEv + 36, 64, 0);
    poke8(kEv + 4, 1);
    poke32(kEv + 164, kScript);
    poke32(kScript, 0);
    poke32(kCast0, kWork0);
    poke32(kCast1, kWork1);
    // Slot 0's work over what its slot held, as its spawn leaves it: alive,
    // running and drawn (run flags 3), in state 1.
    as_allocated(kWork0, true);
    poke8(kWork0, 1);
    poke8(kWork0 + 8, 1);
    poke8(kCameraMode, 7);
    for (uint32_t n : {69u, 1322u}) set_flag(n, false);
    poke8(0x800C1B91, 0);
  }
  uint32_t skip = 0;
  // Step 1's calls: the skip test, then the run: the cut routine, the
  // player's position from its scripted block, the event camera and timers.
  static std::vector<port_test::expected_call> step1(uint32_t entry) {
    const bool first = entry == kEvent1;
    return {{"func_8001DE84"},
            {first ? 0x80104B40u : 0x80104FB4u, {kEv}},
            {first ? 0x80104A74u : 0x80104EBCu, {kPlayer}},
            {"func_8001EC0C"},
            {"func_8001F070"}};
  }
};

// The script's end: the first event ends without touching the camera mode
// (flag 69, byte 0x800C1B91); the second hands the camera back.
TEST_F(St03PathEventsTest, ScriptEndEndsEachEventItsWay) {
  for (uint32_t entry : {kEvent1, kEvent2}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    poke8(kEv, 1);
    poke8(kEv + 4, 1);
    poke8(kCameraMode, 7);
    poke8(kScript, 0xFF);
    const bool first = entry == kEvent1;
    expect_calls(step1(entry));
    expect_effect(kEv, {{4, 1, 11}});
    call(entry, kEv);
    EXPECT_EQ(peek8(kEv + 4), 11u);
    // The release of the player, then the end: the first event's flag 69,
    // the second's stored camera.
    if (first)
      expect_calls({{"func_80042314", {kPlayer}}, {"Sce_flag_on", {69}}});
    else
      expect_calls({{"func_80042314", {kPlayer}}, {"func_8003A264"}});
    expect_effect(kEv, {{0, 1, 0}});
    // The first event marks the screen request byte; the second hands the
    // camera back.
    expect_effect(0x800C1B91, 1, first ? std::vector<field_value>{{0, 1, 1}}
                                       : std::vector<field_value>{});
    expect_effect(kCameraMode, 1, first ? std::vector<field_value>{}
                                        : std::vector<field_value>{{0, 1, 1}});
    call(entry, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
    EXPECT_EQ(peek8(kCameraMode), first ? 7u : 1u);
    EXPECT_EQ(calls_of("func_8003A264").size(), first ? 0u : 1u);
    if (first) {
      EXPECT_TRUE(flag(69));
      EXPECT_EQ(peek8(0x800C1B91), 1u);
    }
  }
}

// A skip of the second event releases slot 1's work, puts slot 0's into
// state 8 and sets flag 1322; the first stops slot 0's work.
TEST_F(St03PathEventsTest, SkipsByEvent) {
  // The skips stop the event's cast.
  also_writes_work(kWork0);
  also_writes_work(kWork1);
  skip = 1;
  expect_calls(step1(kEvent2));
  expect_effect(kEv, {{4, 1, 10}});
  call(kEvent2, kEv);
  EXPECT_EQ(peek8(kEv + 4), 10u);
  skip = 0;
  // The window closed, the camera path stopped, slot 1's work released,
  // flag 1322.
  expect_calls({{"func_80053AA4", {0}},
                {"func_8001D494", {0, 1, 0}},
                {"func_80039820"},
                {"func_80031824", {kWork1}},
                {"Sce_flag_on", {1322}}});
  expect_effect(kEv, {{4, 1, 11}});
  expect_effect(kCameraMode, 1, {{0, 1, 1}});
  expect_effect(kWork0, {{8, 1, 8}});  // slot 0's work to state 8
  expect_effect(kWork1, {});           // released by the stand-in
  call(kEvent2, kEv);
  EXPECT_EQ(peek8(kEv + 4), 11u);
  EXPECT_TRUE(flag(1322));
  EXPECT_EQ(peek8(kWork0 + 8), 8u);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork1);

  poke8(kEv + 4, 1);
  skip = 1;
  expect_calls(step1(kEvent1));
  expect_effect(kEv, {{4, 1, 10}});
  call(kEvent1, kEv);
  skip = 0;
  expect_calls(
      {{"func_80053AA4", {0}}, {"func_8001D494", {0, 1, 0}}, {"func_8003697C"}, {"func_80039820"}});
  expect_effect(kEv, {{4, 1, 11}});
  expect_effect(kCameraMode, 1, {{0, 1, 1}});
  expect_effect(kWork0, {{6, 1, peek8(kWork0 + 6) & 0xFEu}});  // slot 0's work stops running
  call(kEvent1, kEv);
  EXPECT_EQ(peek8(kWork0 + 6) & 1u, 0u);
  EXPECT_EQ(peek8(kCameraMode), 1u);
}

// The first event's player walks forward at speed 80 every frame from
// sub-step 5 on.
TEST_F(St03PathEventsTest, WalkOutAt80) {
  poke8(kPlayer + 13, 5);
  for (int f = 0; f < 3; ++f) {
    expect_calls({{"func_8002FF34", {kPlayer, 80}}});  // the walk at 80
    call(kWalk, kPlayer);
  }
  const auto moves = calls_of("func_8002FF34");
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].args[0], kPlayer);
  EXPECT_EQ(moves[0].args[1], 80u);
  poke8(kPlayer + 13, 0);
  expect_calls({});
  // Placed at (5963, -1, 19872) facing 1316, the talk target cleared, the
  // stand animation; sub-steps 0 and 1 in the one frame.
  expect_effect(kPlayer, 1524,
                {{13, 1, 2}, {388, 4, 0}, {1064, 4, 5963u << 16}, {1068, 4, 0xFFFF0000},
                 {1072, 4, 19872u << 16}, {1080, 4, 0xFFFF174B}, {1084, 2, 19872},
                 {1088, 4, 0x05240000}, {1092, 2, 0}, {1096, 1, 48}});
  call(kWalk, kPlayer);
  EXPECT_EQ(peek8(kPlayer + 13), 2u);
  EXPECT_EQ(peek16(kPlayer + 1090), 1316u);
  EXPECT_EQ(peek16(kPlayer + 1084), 19872u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
}

// The first event's set-up at its own entry: the event camera reset, the
// camera path and the script from stage 03's data, the player in mode 3,
// state 0 with its word +1036 cleared; the player's other bytes kept.
TEST_F(St03PathEventsTest, TheFirstSetUpPointsAtItsPathAndScript) {
  for (uint32_t a = 0; a < 1100; a += 4) poke32(kPlayer + a, 0x5A5A5A5A);
  poke32(0x800BC7F0, 0x11111111);
  poke32(kEv + 164, 0x22222222);
  expect_calls({{"func_8001E6C0", {0, 0, 0}}});
  expect_effect(kEv, {{164, 4, 0x80116768}});  // the script
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x801166C0}});  // the key frames
  expect_effect(kPlayer, 1524, {{8, 2, 3}, {1036, 4, 0}});
  call(0x80104AD4, kEv);
  const auto reset = calls_of("func_8001E6C0");
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{reset[0].args[0], reset[0].args[1], reset[0].args[2]}),
            (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(peek32(0x800BC7F0), 0x801166C0u);
  EXPECT_EQ(peek32(kEv + 164), 0x80116768u);
  EXPECT_EQ(peek16(kPlayer + 8), 3u);
  EXPECT_EQ(peek32(kPlayer + 1036), 0u);
  EXPECT_EQ(peek16(kPlayer + 10), 0x5A5Au);
  EXPECT_EQ(peek32(kPlayer + 1032), 0x5A5A5A5Au);
  EXPECT_EQ(peek32(kPlayer + 1040), 0x5A5A5A5Au);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty()) << "the first event spawns nothing";
}

// The second event's set-up at its own entry: the event camera reset, its
// path and script, its two works spawned (the first not kept across a
// room change), the player in mode 3, state 0 with +1036 cleared; the
// player's other bytes and the works' other flags kept.
TEST_F(St03PathEventsTest, TheSecondSetUpSpawnsItsTwoWorks) {
  fill_pattern(kPlayer, 1100);
  const std::vector<uint8_t> player = bytes(kPlayer, 1100);
  poke8(kWork0 + 6, 0xFF);
  poke8(kWork1 + 6, 0xFF);
  std::vector<uint32_t> spawned = {kWork0, kWork1};
  answer_import("func_8001EAE8", [&](const port_test::import_call&) {
    const uint32_t w = spawned.front();
    spawned.erase(spawned.begin());
    return w;
  });
  poke32(kEv + 164, 0x22222222);
  expect_calls({{"func_8001E6C0", {0, 0, 0}}, {"func_8001EAE8", {0x801167E8}},
                {"func_8001EAE8", {0x801167FC}}});
  expect_effect(kEv, {{164, 4, 0x80116810}});  // the script
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80116794}});  // the key frames
  expect_effect(kWork0, {{6, 1, 0xDF}});  // not kept across a room change
  expect_effect(kWork1, {});
  call(0x80104F1C, kEv);
  std::vector<std::string> names;
  for (const port_test::import_call& c : import_calls) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"func_8001E6C0", "func_8001EAE8", "func_8001EAE8"}));
  const auto reset = calls_of("func_8001E6C0");
  EXPECT_EQ((std::vector<uint32_t>{reset[0].args[0], reset[0].args[1], reset[0].args[2]}),
            (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x801167E8, 0x801167FC}));
  EXPECT_EQ(peek32(0x800BC7F0), 0x80116794u);
  EXPECT_EQ(peek32(kEv + 164), 0x80116810u);
  EXPECT_EQ(peek8(kWork0 + 6), 0xDFu);
  EXPECT_EQ(peek8(kWork1 + 6), 0xFFu);
  EXPECT_TRUE(writes_only(kPlayer, player, {{8, 1, 3}, {9, 1, 0}, {1036, 4, 0}}));
}

// The second event's player routine by sub-step: the placement, the turn
// to slot 1's work and on to the first message on sub-cut 1, the window
// waits, the turn to slot 0's work on sub-cut 5, message 184 on sub-cut 6.
TEST_F(St03PathEventsTest, TheSecondEventsPlayerTurnsAndTalks) {
  struct talk_case {
    const char* what;
    uint8_t sub, sub_cut;
    bool window_open;
    uint8_t sub_after;
    std::vector<std::string> calls;
    uint32_t turned_to;  // the turn's target point, 0 for none
    uint32_t message;
  };
  const talk_case cases[] = {
      {"turn to slot 1, sub-cut 0", 1, 0, false, 2, {"func_80031BEC"}, kWork1 + 20, 0},
      {"turn to slot 1, then message 179", 1, 1, false, 3, {"func_80031BEC", "MojiTaskExec2"},
       kWork1 + 20, 179},
      {"waiting for sub-cut 1", 2, 2, false, 2, {}, 0, 0},
      {"message 179", 2, 1, false, 3, {"MojiTaskExec2"}, 0, 179},
      {"window open", 3, 1, true, 3, {}, 0, 0},
      {"window closed", 3, 1, false, 4, {"func_8001F158"}, 0, 0},
      {"waiting for sub-cut 5", 4, 4, false, 4, {}, 0, 0},
      {"turn to slot 0", 4, 5, false, 5, {"func_80031BEC"}, kWork0 + 20, 0},
      {"message 184", 5, 6, false, 6, {"MojiTaskExec2"}, 0, 184},
      {"last window open", 6, 6, true, 6, {}, 0, 0},
      {"last window closed", 6, 6, false, 7, {"func_8001F158"}, 0, 0},
      {"done", 7, 6, false, 7, {}, 0, 0},
  };
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 0x123u; });
  for (const char* quiet : {"MojiTaskExec2", "func_8001F158"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  for (const talk_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kPlayer + 13, c.sub);
    poke8(0x800C4C51, c.sub_cut);
    poke8(0x80098A5B, c.window_open ? 0x08 : 0xF7);
    poke16(kPlayer + 86, 0x321);
    poke16(kPlayer + 1090, 0xF80);
    // The turn toward the target work in one frame, the message in window
    // 0, the script's advance.
    std::vector<port_test::expected_call> expected;
    for (const std::string& n : c.calls) {
      if (n == "func_80031BEC")
        expected.push_back(
            port_test::expected_call(n.c_str(), {kPlayer + 20, c.turned_to, 0x321, 2048}));
      else if (n == "MojiTaskExec2")
        expected.push_back(port_test::expected_call(n.c_str(), {0, c.message}));
      else
        expected.push_back(port_test::expected_call(n.c_str()));
    }
    expect_calls(expected);
    std::vector<field_value> writes;
    if (c.sub_after != c.sub) writes.push_back({13, 1, c.sub_after});
    if (c.turned_to) writes.push_back({1090, 2, (0xF80u + 0x123u) & 0xFFF});
    expect_effect(kPlayer, 1524, writes);
    call(0x80104D04, kPlayer);
    EXPECT_EQ(peek8(kPlayer + 13), c.sub_after);
    std::vector<std::string> names;
    for (const port_test::import_call& i : import_calls) names.push_back(i.name);
    EXPECT_EQ(names, c.calls);
    if (c.turned_to) {
      const port_test::import_call t = calls_of("func_80031BEC")[0];
      EXPECT_EQ((std::vector<uint32_t>{t.args[0], t.args[1], t.args[2], t.args[3]}),
                (std::vector<uint32_t>{kPlayer + 20, c.turned_to, 0x321, 2048}));
      EXPECT_EQ(peek16(kPlayer + 1090), (0xF80u + 0x123u) & 0xFFF);
    } else {
      EXPECT_EQ(peek16(kPlayer + 1090), 0xF80u);
    }
    if (c.message) {
      const port_test::import_call m = calls_of("MojiTaskExec2")[0];
      EXPECT_EQ(m.args[0], 0u);
      EXPECT_EQ(m.args[1], c.message);
    }
  }
}

// Sub-step 0 places the player's scripted block at (5879, -1, 20122)
// facing 3100 and moves on; the player's other bytes are kept.
TEST_F(St03PathEventsTest, TheSecondEventsPlayerIsPlacedFirst) {
  fill_pattern(kPlayer, 1100);
  poke8(kPlayer + 13, 0);
  const std::vector<uint8_t> before = bytes(kPlayer, 1100);
  call(0x80104D04, kPlayer);
  EXPECT_TRUE(writes_only(kPlayer, before,
                          {{13, 1, 1}, {388, 4, 0}, {1064, 4, 5879u << 16}, {1068, 4, 0xFFFF0000},
                           {1072, 4, 20122u << 16}, {1080, 4, 0xFFFF16F7}, {1084, 2, 20122},
                           {1088, 4, 0x0C1C0000}, {1092, 2, 0}, {1096, 1, 48}}));
  EXPECT_TRUE(import_calls.empty());
}

// Step 0 of each event: a refused hold waits; the hold runs the event's
// set-up (the second event also the event camera) and goes on to step 1.
// Steps 3 to 9 and those past 11 do nothing.
TEST_F(St03PathEventsTest, TheFirstStepHoldsAndSetsUp) {
  struct step0_case {
    uint32_t entry;
    bool second;
  };
  bool hold = true;
  answer_import("func_80042238", [&](const port_test::import_call&) { return hold ? 1u : 0u; });
  answer_import("func_8001EAE8", [](const port_test::import_call&) { return 0u; });
  for (const step0_case& c : {step0_case{kEvent1, false}, step0_case{kEvent2, true}}) {
    SCOPED_TRACE(c.second ? "second event" : "first event");
    for (const bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "held" : "hold refused");
      on_both_patterns([&] {
        fill_pattern(kEv, 180);
        poke8(kEv + 4, 0);
        fill_pattern(kPlayer, 1100);
        hold = ok;
        const std::vector<uint8_t> ev = bytes(kEv, 180), player = bytes(kPlayer, 1100);
        poke32(0x800BC7F0, 0x5A5A5A5A);
        const std::vector<uint8_t> keys = bytes(0x800BC7F0, 4);
        std::vector<port_test::expected_call> calls = {{"func_80042238", {kPlayer}}};
        if (ok) {
          // The set-up at its own entry (its calls are its own).
          calls.push_back({c.second ? 0x80104F1Cu : 0x80104AD4u, {kEv}});
          if (c.second) calls.push_back({"func_8001EC0C"});
        }
        expect_calls(calls, {});
        call(c.entry, kEv);
        if (!ok) {
          EXPECT_TRUE(writes_only(kEv, ev, {}));
          EXPECT_TRUE(writes_only(kPlayer, player, {}));
          return;
        }
        EXPECT_TRUE(writes_only(kEv, ev, {{4, 1, 1}, {164, 4, c.second ? 0x80116810u : 0x80116768u}}));
        EXPECT_EQ(peek32(0x800BC7F0), c.second ? 0x80116794u : 0x801166C0u);
        EXPECT_TRUE(writes_only(0x800BC7F0, keys, {{0, 4, c.second ? 0x80116794u : 0x801166C0u}}));
        if (c.second) {
          EXPECT_TRUE(writes_only(kPlayer, player, {{8, 1, 3}, {9, 1, 0}, {1036, 4, 0}}));
        }
        else
          EXPECT_TRUE(writes_only(kPlayer, player, {{8, 2, 3}, {1036, 4, 0}}));
      });
    }
    for (const uint8_t idle : {3, 9, 12}) {
      SCOPED_TRACE(int(idle));
      fill_pattern(kEv, 180);
      poke8(kEv + 4, idle);
      const std::vector<uint8_t> ev = bytes(kEv, 180);
      expect_calls({});
      call(c.entry, kEv);
      EXPECT_TRUE(writes_only(kEv, ev, {}));
    }
  }
}

// The first event's player by sub-step: the wait for sub-cut 3, the turn
// toward (5687, -1, 20026) by at most 64, the ten frames of the walk
// animation before the walk at speed 80.
TEST_F(St03PathEventsTest, TheFirstEventsPlayerTurnsThenWalksOut) {
  struct walk_case {
    const char* what;
    uint8_t sub, sub_cut, frames;
    uint32_t turn;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  };
  const port_test::expected_call turn_call{"func_80031BEC", {kPlayer + 20, port_test::any_word,
                                                             0x321, 64}};
  const walk_case cases[] = {
      {"sub-step 2 before sub-cut 3", 2, 2, 7, 0, {}, {}},
      {"sub-step 2 at sub-cut 3", 2, 3, 7, 0, {}, {{13, 1, 3}}},
      {"sub-step 3 turns, wrapped", 3, 3, 7, 0x100, {turn_call}, {{1090, 2, 0x080}}},
      {"sub-step 3 faces the point", 3, 3, 7, 0, {turn_call},
       {{1090, 2, 0xF80}, {14, 1, 10}, {1096, 1, 12}, {13, 1, 4}}},
      {"sub-step 4 counts", 4, 3, 2, 0, {}, {{14, 1, 1}}},
      {"sub-step 4's last frame", 4, 3, 1, 0, {}, {{14, 1, 0}, {13, 1, 5}}},
      {"sub-step 4 from 0 wraps", 4, 3, 0, 0, {}, {{14, 1, 255}}},
      {"sub-step 5 walks", 5, 3, 7, 0, {{"func_8002FF34", {kPlayer, 80, 0, 0}}}, {}},
      {"sub-step 6 does nothing", 6, 3, 7, 0, {}, {}},
  };
  std::vector<uint32_t> point;
  uint32_t turn = 0;
  answer_import("func_80031BEC", [&](const port_test::import_call& c) {
    point = words(c.args[1], 2);
    return turn;
  });
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kPlayer, 1100);
      poke8(kPlayer + 13, c.sub);
      poke8(kPlayer + 14, c.frames);
      poke16(kPlayer + 86, 0x321);
      poke16(kPlayer + 1090, 0xF80);
      poke8(0x800C4C51, c.sub_cut);
      turn = c.turn;
      const std::vector<uint8_t> before = bytes(kPlayer, 1100);
      expect_calls(c.calls);
      call(kWalk, kPlayer);
      EXPECT_TRUE(writes_only(kPlayer, before, c.writes));
    });
  }
  EXPECT_EQ(point, (std::vector<uint32_t>{0xFFFF1637u, 20026}));
}

}  // namespace st03_path_events_test
