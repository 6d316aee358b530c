// The route actor on each stage's copy (03, 05, 08, 0C and 19, each with its own
// waypoints, behaviour, mode and parked tables, hints, collision record and
// data word): the legs and turns of its route, the waypoint events, the
// warnings, hints and address of its run, the reverse into its final place,
// the exit to stage 03, the parked form, the start-up, the aim at a
// waypoint, the routine by subtype and the releases.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace route_actor_test {

// One stage's copy of the route actor: its routines and its tables.
struct route_copy {
  const char* name;
  const port::module_def* module;
  uint32_t frame, frame_parked, main, exit, leg, turn, run, reverse, link_mask, parked_init, board,
      talk;
  uint32_t waypoints, behaviours, hints, modes, parked_modes, collision, data_word;
  // The start-up, the aim at a waypoint, the routine by subtype with its
  // table and the two releases to the 268-byte pool (stage 03 keeps the
  // last three elsewhere: 0).
  uint32_t init, aim, by_subtype, subtypes, release, release2;
};

const route_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x80110C28, 0x80111B64, 0x80110E88, 0x80111070, 0x8011121C,
     0x8011137C, 0x80111524, 0x80111930, 0x80111ABC, 0x80111CAC, 0x80111D64, 0x80111EBC,
     0x80117388, 0x80117364, 0x801173F8, 0x80117354, 0x80117378, 0x801173FC, 0x80117408,
     0x80110D70, 0x801111A4, 0, 0, 0, 0},
    {"Stage05", &q5_st05::kModule, 0x80123124, 0x80124060, 0x80123384, 0x8012356C, 0x80123718,
     0x80123878, 0x80123A20, 0x80123E2C, 0x80123FB8, 0x801241A8, 0x80124260, 0x801243B8,
     0x801321F0, 0x801321CC, 0x80132260, 0x801321BC, 0x801321E0, 0x80132264, 0x80132270,
     0x8012326C, 0x801236A0, 0x801230E8, 0x801321B4, 0x8012354C, 0x80124474},
    {"Stage08", &q5_st08::kModule, 0x8010A94C, 0x8010B888, 0x8010ABAC, 0x8010AD94, 0x8010AF40,
     0x8010B0A0, 0x8010B248, 0x8010B654, 0x8010B7E0, 0x8010B9D0, 0x8010BA88, 0x8010BBE0,
     0x80114034, 0x80114010, 0x801140A4, 0x80114000, 0x80114024, 0x801140A8, 0x801140B4,
     0x8010AA94, 0x8010AEC8, 0x8010A910, 0x80113FF8, 0x8010AD74, 0x8010BC9C},
    {"Stage0C", &q5_st0c::kModule, 0x80109220, 0x8010A15C, 0x80109480, 0x80109668, 0x80109814,
     0x80109974, 0x80109B1C, 0x80109F28, 0x8010A0B4, 0x8010A2A4, 0x8010A35C, 0x8010A4B4,
     0x8010D738, 0x8010D714, 0x8010D7A8, 0x8010D704, 0x8010D728, 0x8010D7AC, 0x8010D7B8,
     0x80109368, 0x8010979C, 0x801091E4, 0x8010D6FC, 0x80109648, 0x8010A570},
    {"Stage19", &q5_st19::kModule, 0x8010AEF8, 0x8010BE34, 0x8010B158, 0x8010B340, 0x8010B4EC,
     0x8010B64C, 0x8010B7F4, 0x8010BC00, 0x8010BD8C, 0x8010BF7C, 0x8010C034, 0x8010C18C,
     0x801181A0, 0x8011817C, 0x80118210, 0x8011816C, 0x80118190, 0x80118214, 0x80118220,
     0x8010B040, 0x8010B474, 0x8010AEBC, 0x80118164, 0x8010B320, 0x8010C248},
};

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kLinked = 0x8009F4C8;  // the next 960-byte work
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kWindowByte = 0x80098A5B;
constexpr uint32_t kRoutine = 0x801E0100;

class RouteActorTest : public port_test::StageLibraryTest,
                       public testing::WithParamInterface<route_copy> {
 protected:
  RouteActorTest() : StageLibraryTest({GetParam().module}) {
    load(cp.module);
    started();
    // The actor takes the player's address (the talk target, the action
    // byte), asks for boarding (the screen request byte 0x800C1B91), and
    // its exit fills the stage-change request with the travel destination
    // bytes 0x800C1B89/0x800C1B8A.
    writes_player_state();
    writes_player_talk_target();
    also_writes(0x800C1B91, 1);
    also_writes(0x800C1B89, 2);
    writes_stage_change_request();
    for (const char* quiet :
         {"func_8002FEA4", "func_80049C24", "Sound_call2", "MojiTaskExec2", "func_8001D648",
          "func_80042238", "func_80042314", "func_80017C30", "func_8002FFC4", "func_80063BC8",
          "func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // Distances: to the work's position by the waypoint, between waypoints
    // by the pair.
    answer_import("func_800302E4", [this](const port_test::import_call& c) {
      const auto it = distances.find(c.args[0] == kWork + 20 ? c.args[1] : c.args[0] ^ c.args[1]);
      return it == distances.end() ? 0u : it->second;
    });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading; });
    poke8(kLinked, 0x33);
  }
  // The actor as its start-up leaves it, over the pattern: mode 1 from
  // behaviour and sub-state 0, at rest at waypoint 1 with acceleration 2 and
  // limit 320, its step, pause, latches and hint index 0, all four links
  // live.
  void started() {
    fill_pattern(kWork, 960);
    put_fields(kWork, {{8, 1, 1},    {9, 1, 0},   {10, 1, 0},   {12, 1, 0},    {68, 4, 0},
                       {72, 4, 0},   {76, 2, 2},  {84, 2, 0},   {88, 2, 0},    {100, 4, 0},
                       {112, 4, 0},  {116, 4, 0}, {234, 2, 320}, {236, 1, 1},  {237, 1, 0},
                       {239, 1, 0},  {240, 1, 0}, {241, 1, 0},  {242, 1, 0}});
    for (uint32_t i = 0; i < 4; ++i) poke32(kWork + 204 + 4 * i, kLinked);
    poke8(kWork + 238, 15);
  }
  uint32_t wp(uint32_t n) const { return cp.waypoints + 8 * n; }
  std::vector<uint32_t> sounds() const { return first_args("Sound_call2"); }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  std::vector<uint32_t> first_args(const char* name) const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[0]);
    return out;
  }
  void window(bool open) { poke8(kWindowByte, open ? 0x08 : 0xF7); }

  const route_copy& cp = GetParam();
  std::map<uint32_t, uint32_t> distances;
  uint32_t heading = 0;
};

// A leg's speed grows by the acceleration only while it differs from the
// limit: 2 stops at 320, 15 steps over 1024 and keeps growing.
TEST_P(RouteActorTest, ALegSpeedsUpToItsLimitExactly) {
  struct {
    int32_t accel, limit, speed;
    std::vector<int32_t> after;
  } cases[] = {{2, 320, 316, {318, 320, 320}}, {15, 1024, 1010, {1025, 1040, 1055}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accel);
    poke16(kWork + 76, uint32_t(c.accel));
    poke16(kWork + 234, uint32_t(c.limit));
    poke16(kWork + 68, uint32_t(c.speed));
    poke8(kWork + 236, 4);
    poke8(kWork + 9, 1);
    std::vector<int32_t> speeds;
    for (int i = 0; i < 3; ++i) {
      poke32(kWork + 220, 5000);
      // The move at the new speed, the map collision and the distance to
      // waypoint 4 (answered 0: still closing in).
      expect_calls({{"func_8002FEA4", {kWork, c.after[i], 0, 0}},
                    {"func_80049C24", {kWork}},
                    {"func_800302E4", {kWork + 20, wp(4)}}});
      expect_effect(kWork, {{68, 2, uint32_t(c.after[i])}, {220, 4, 0}, {224, 4, 5000}});
      call(cp.leg, kWork);
      speeds.push_back(peek_s16(kWork + 68));
    }
    EXPECT_EQ(speeds, c.after);
    EXPECT_EQ(peek8(kWork + 9), 1u) << "still closing in";
  }
}

// Passing a waypoint (the distance grows) aims at the next: behaviour 2,
// the target heading and the turn angle folded into 0..2048 with its half;
// passing waypoint 12 brakes (512) into the end with sound 384.
TEST_P(RouteActorTest, PassingAWaypointStartsTheTurn) {
  poke8(kWork + 236, 4);
  poke8(kWork + 9, 1);
  poke16(kWork + 86, 100);
  poke32(kWork + 220, 40);
  distances[wp(4)] = 41;
  heading = 4000;
  // From rest the leg speeds up by the start-up's acceleration 2.
  expect_calls({{"func_8002FEA4", {kWork, 2u, 0u, 0u}},
                {"func_80049C24", {kWork}},
                {"func_800302E4", {kWork + 20, wp(4)}},
                {"func_80031198", {kWork + 20, wp(5)}}});
  expect_effect(kWork, {{236, 1, 5}, {9, 1, 2}, {68, 2, 2}, {220, 4, 41}, {224, 4, 40},
                        {228, 2, 4000}, {230, 2, 196}, {232, 2, 98}});
  call(cp.leg, kWork);
  EXPECT_EQ(peek8(kWork + 236), 5u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 228), 4000u);
  EXPECT_EQ(peek16(kWork + 230), 196u);
  EXPECT_EQ(peek16(kWork + 232), 98u);
  EXPECT_EQ(peek32(kWork + 224), 40u);

  poke8(kWork + 236, 12);
  poke8(kWork + 9, 1);
  poke32(kWork + 220, 40);
  distances[wp(12)] = 41;
  expect_calls({{"func_8002FEA4", {kWork, 4u, 0u, 0u}},
                {"func_80049C24", {kWork}},
                {"func_800302E4", {kWork + 20, wp(12)}},
                {"Sound_call2", {384u, kWork + 20}}});
  expect_effect(kWork,
                {{236, 1, 13}, {9, 1, 3}, {68, 2, 4}, {76, 2, 512}, {220, 4, 41}, {224, 4, 40}});
  call(cp.leg, kWork);
  EXPECT_EQ(peek8(kWork + 236), 13u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek16(kWork + 76), 512u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{384}));
}

// The turn goes 20 a frame the shorter way, across 0 when that is shorter,
// until it reaches or passes the target; a turn angle above its half slows,
// none speeds up; the frame the event stops the actor still adds it.
TEST_P(RouteActorTest, TurnsTheShorterWayAcrossZero) {
  struct {
    int32_t from, to, first, frames, angle, half, speed_after;
  } cases[] = {{4000, 100, 4020, 10, 196, 98, 20 - 10 * 2},
               {50, 4000, 30, 8, 146, 73, 20 - 8 * 2},
               {1000, 1100, 1020, 5, 0, 0, 20 + 5 * 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    started();
    poke8(kWork + 236, 4);  // no event: the next leg is aimed at once
    poke8(kWork + 9, 2);
    poke16(kWork + 86, uint32_t(c.from));
    poke16(kWork + 228, uint32_t(c.to));
    poke16(kWork + 230, uint32_t(c.angle));
    poke16(kWork + 232, uint32_t(c.half));
    poke16(kWork + 76, 2);
    poke16(kWork + 68, 20);
    heading = uint32_t(c.to);
    int frames = 0;
    // The turn's direction (the shorter way) and its speed change: slower
    // while the angle is above its half.
    const int32_t way = ((c.to - c.from + 4096) % 4096) < 2048 ? 1 : -1;
    const int32_t change = c.half < c.angle ? -2 : 2;
    while (peek8(kWork + 9) == 2 && frames < 400) {
      const int32_t frame = frames + 1;
      const bool ends = frame == c.frames;
      const int32_t speed = 20 + change * frame;
      // Each frame: 20 the shorter way (the target on the frame it is
      // reached or passed, when waypoint 4's run re-aims: heading, behaviour
      // 1, the leg's length 0), the move at the new speed, the collision and
      // the heading to the waypoint again.
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> fields = {
          {86, 2, ends ? uint32_t(c.to) : uint32_t((c.from + way * 20 * frame + 4096 * 2) % 4096)},
          {68, 2, uint32_t(speed) & 0xFFFF},
          {228, 2, uint32_t(c.to)}};
      if (ends) {
        calls.push_back({"func_80031198", {kWork + 20, wp(4)}});
        calls.push_back({"func_800302E4", {wp(3), wp(4)}});
        for (const field_value& f :
             std::vector<field_value>{{9, 1, 1}, {220, 4, 0}, {224, 4, 0}})
          fields.push_back(f);
      }
      calls.push_back({"func_8002FEA4", {kWork, speed, 0, 0}});
      calls.push_back({"func_80049C24", {kWork}});
      calls.push_back({"func_80031198", {kWork + 20, wp(4)}});
      if (frame <= c.frames) {
        expect_calls(calls);
        expect_effect(kWork, fields);
      }
      call(cp.turn, kWork);
      ++frames;
      if (frames == 1) {
        EXPECT_EQ(peek16(kWork + 86), uint32_t(c.first));
      }
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(peek16(kWork + 86), uint32_t(c.to));
    EXPECT_EQ(peek8(kWork + 9), 1u) << "waypoint 4 has no event";
    EXPECT_EQ(peek_s16(kWork + 68), c.speed_after);
  }
  // The frame the turn ends at a held stop: speed 0 from the event, then
  // the turn's -2.
  started();
  poke8(kWork + 238, 2);
  poke8(kWork + 236, 5);
  poke8(kWork + 9, 2);
  poke16(kWork + 86, 100);
  poke16(kWork + 228, 110);
  poke16(kWork + 230, 10);
  poke16(kWork + 232, 5);
  poke16(kWork + 76, 2);
  poke16(kWork + 68, 300);
  // Stopped at waypoint 5 while link 1 holds (sound 381, once), then
  // slowed by 2, moved, and aimed at waypoint 5 again (answered 1100).
  expect_calls({{"Sound_call2", {381u, kWork + 20}},
                {"func_8002FEA4", {kWork, -2, 0, 0}},
                {"func_80049C24", {kWork}},
                {"func_80031198", {kWork + 20, wp(5)}}});
  expect_effect(kWork, {{86, 2, 110}, {9, 1, 3}, {68, 2, 0xFFFE}, {228, 2, 1100}, {239, 1, 1}});
  call(cp.turn, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek_s16(kWork + 68), -2);
}

// Waypoint 2: message 23 once the window is closed, a wait for link 0 and
// the window, disc request 0x140006, message 22, and once it is read sound
// 380 and the next leg.
TEST_P(RouteActorTest, TheFirstStopSpeaksAndWaitsForItsLink) {
  poke8(kWork + 236, 2);
  poke8(kWork + 9, 3);
  poke16(kWork + 68, 200);
  window(true);
  expect_calls({});
  expect_effect(kWork, {});
  call(cp.run, kWork);
  EXPECT_TRUE(messages().empty());
  window(false);
  expect_calls({{"MojiTaskExec2", {0u, 23u}}});
  expect_effect(kWork, {{68, 2, 0}, {10, 1, 1}});
  call(cp.run, kWork);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{23}));
  EXPECT_EQ(peek16(kWork + 68), 0u);
  poke8(kWork + 238, 1);
  expect_calls({});
  expect_effect(kWork, {});
  call(cp.run, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kWork + 238, 0);
  expect_calls({{"func_8001D648", {0x140006u}}});
  expect_effect(kWork, {{10, 1, 2}});
  call(cp.run, kWork);
  EXPECT_EQ(first_args("func_8001D648"), (std::vector<uint32_t>{0x140006}));
  expect_calls({{"MojiTaskExec2", {0u, 22u}}});
  expect_effect(kWork, {{10, 1, 3}});
  call(cp.run, kWork);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{23, 22}));
  window(true);
  expect_calls({});
  expect_effect(kWork, {});
  call(cp.run, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  window(false);
  heading = 1234;
  // Sound 380 and the aim at waypoint 2 over the leg from waypoint 1
  // (length 0 here).
  expect_calls({{"Sound_call2", {380u, kWork + 20}},
                {"func_80031198", {kWork + 20, wp(2)}},
                {"func_800302E4", {wp(1), wp(2)}}});
  expect_effect(kWork, {{86, 2, 1234}, {9, 1, 1}, {10, 1, 0}, {220, 4, 0}, {224, 4, 0}});
  call(cp.run, kWork);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{380}));
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek16(kWork + 86), 1234u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
}

// Waypoints 5, 7 and 10 stop while link bit 1, 2 or 3 is set (sound 381
// once per stop) and go on with sound 380 once it clears; 10 also requests
// 0x140009. A link gone before the arrival costs no stop and no 380.
TEST_P(RouteActorTest, LinkedStopsHoldTheActor) {
  struct {
    uint32_t n, bit;
    std::vector<uint32_t> requests;
  } cases[] = {{5, 2, {}}, {7, 4, {}}, {10, 8, {0x140009}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    import_calls.clear();
    poke8(kWork + 236, c.n);
    poke8(kWork + 9, 3);
    poke8(kWork + 10, 0);
    poke8(kWork + 239, 0);
    poke16(kWork + 68, 200);
    poke8(kWork + 238, c.bit);
    // Stopped with sound 381 once (its latch set), then held quietly.
    expect_calls({{"Sound_call2", {381u, kWork + 20}}});
    expect_effect(kWork, {{68, 2, 0}, {239, 1, 1}});
    call(cp.run, kWork);
    expect_calls({});
    expect_effect(kWork, {});
    call(cp.run, kWork);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{381}));
    EXPECT_EQ(peek16(kWork + 68), 0u);
    EXPECT_EQ(peek8(kWork + 9), 3u);
    poke8(kWork + 238, 0);
    // Sound 380 and the aim at the waypoint over the leg from the one
    // before (heading and length 0 here), the latch cleared.
    std::vector<port_test::expected_call> calls = {{"Sound_call2", {380u, kWork + 20}},
                                                   {"func_80031198", {kWork + 20, wp(c.n)}},
                                                   {"func_800302E4", {wp(c.n - 1), wp(c.n)}}};
    for (uint32_t r : c.requests) calls.push_back({"func_8001D648", {r}});
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, 1}, {239, 1, 0}, {86, 2, 0}, {220, 4, 0}, {224, 4, 0}});
    call(cp.run, kWork);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{381, 380}));
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(peek8(kWork + 239), 0u);
    EXPECT_EQ(first_args("func_8001D648"), c.requests);
  }
  import_calls.clear();
  poke8(kWork + 236, 7);
  poke8(kWork + 9, 3);
  poke16(kWork + 68, 300);
  expect_calls({{"func_80031198", {kWork + 20, wp(7)}}, {"func_800302E4", {wp(6), wp(7)}}});
  expect_effect(kWork, {{9, 1, 1}, {68, 2, 300}});
  call(cp.run, kWork);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

// Waypoint 12: sound 381, message 24 and the leg 11 -> 13, then the reverse
// with sound 379; after the countdown the run to the end (acceleration 15,
// sound 382). Waypoint 13 brakes by 512 a frame to the route's end.
TEST_P(RouteActorTest, TheLastWaypointsEndTheRoute) {
  poke8(kWork + 236, 12);
  poke8(kWork + 9, 3);
  poke16(kWork + 68, 100);
  distances[wp(11) ^ wp(13)] = 777;
  window(true);
  expect_calls({{"Sound_call2", {381u, kWork + 20}}});
  expect_effect(kWork, {{239, 1, 1}});
  call(cp.run, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(cp.run, kWork);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{381}));
  window(false);
  // Message 24, stopped, the leg from waypoint 11 to 13 measured.
  expect_calls({{"MojiTaskExec2", {0u, 24u}}, {"func_800302E4", {wp(11), wp(13)}}});
  expect_effect(kWork, {{10, 1, 1}, {68, 2, 0}, {220, 4, 777}, {224, 4, 777}});
  call(cp.run, kWork);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{24}));
  EXPECT_EQ(peek32(kWork + 220), 777u);
  EXPECT_EQ(peek32(kWork + 224), 777u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  expect_calls({{"Sound_call2", {379u, kWork + 20}}});
  expect_effect(kWork, {{9, 1, 4}, {10, 1, 2}});
  call(cp.run, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{381, 379}));
  poke8(kWork + 9, 3);
  poke8(kWork + 237, 2);
  // The pause counts down, then the run to the end with sound 382.
  expect_calls({});
  expect_effect(kWork, {{237, 1, 1}});
  call(cp.run, kWork);
  expect_calls({});
  expect_effect(kWork, {{237, 1, 0}});
  call(cp.run, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  expect_calls({{"Sound_call2", {382u, kWork + 20}}});
  expect_effect(kWork, {{9, 1, 1}, {10, 1, 0}, {76, 2, 15}});
  call(cp.run, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek16(kWork + 76), 15u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{381, 379, 382}));

  poke8(kWork + 236, 13);
  poke8(kWork + 9, 3);
  poke8(kWork + 8, 1);
  poke16(kWork + 68, 600);
  poke16(kWork + 76, 512);
  poke8(0x800C1B89, 0xEE);
  poke8(0x800C1B8A, 0xEE);
  // Each frame moves at the speed in force, then brakes by 512.
  expect_calls({{"func_8002FEA4", {kWork, 600u, 0u, 0u}}});
  expect_effect(kWork, {{68, 2, 88}});
  call(cp.run, kWork);
  EXPECT_EQ(peek16(kWork + 68), 88u);
  expect_calls({{"func_8002FEA4", {kWork, 88u, 0u, 0u}}});
  expect_effect(kWork, {{68, 2, uint32_t(-424) & 0xFFFF}});
  call(cp.run, kWork);
  EXPECT_EQ(peek_s16(kWork + 68), -424);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  // At 0 or past it: the route's end (subtype 1, mode 0).
  expect_calls({});
  expect_effect(kWork, {{3, 1, 1}, {8, 1, 0}, {9, 1, 0}, {68, 2, 0}});
  expect_effect(0x800C1B89, 2, {{0, 1, 12}, {1, 1, 0}});  // the route's end for the stage code
  call(cp.run, kWork);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 2u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_EQ(peek8(kWork + 3), 1u);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(0x800C1B89), 12u);
  EXPECT_EQ(peek8(0x800C1B8A), 0u);
}

// The reverse turns the heading down to 2048 by 10 (moving along heading
// + 2048, then 4096) and ends within 604 of waypoint 13.
TEST_P(RouteActorTest, TheReverseEndsWithin604) {
  poke8(kWork + 236, 12);
  poke8(kWork + 9, 4);
  poke16(kWork + 86, 2055);
  poke16(kWork + 68, 318);
  poke16(kWork + 76, 2);
  distances[wp(13)] = 605;
  // Backwards along the heading turned about at the speed limit 320, the
  // map collision, and the distance to waypoint 13.
  expect_calls({{"func_8002FFC4", {kWork + 20, kWork + 28, 4096u, 320u, 0u, 0u}},
                {"func_80049C24", {kWork}},
                {"func_800302E4", {kWork + 20, wp(13)}}});
  expect_effect(kWork, {{68, 2, 320}, {86, 2, 2048}, {220, 4, 605}});
  call(cp.reverse, kWork);
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  EXPECT_EQ(peek16(kWork + 68), 320u);
  const port_test::call_words a = calls_of("func_8002FFC4")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 6),
            (std::vector<uint32_t>{kWork + 20, kWork + 28, 4096, 320, 0, 0}));
  EXPECT_EQ(peek8(kWork + 9), 4u);
  poke16(kWork + 86, 2100);
  distances[wp(13)] = 604;
  distances[wp(12)] = 900;
  // Within 604: the leg back to waypoint 12 measured, the pause of 60, the
  // next limit 1024, stopped.
  expect_calls({{"func_8002FFC4", {kWork + 20, kWork + 28, 2090u + 2048, 320u, 0u, 0u}},
                {"func_80049C24", {kWork}},
                {"func_800302E4", {kWork + 20, wp(13)}},
                {"func_800302E4", {kWork + 20, wp(12)}}});
  expect_effect(kWork, {{86, 2, 2090}, {68, 2, 0}, {220, 4, 900}, {224, 4, 900}, {237, 1, 60},
                        {9, 1, 3}, {234, 2, 1024}});
  call(cp.reverse, kWork);
  EXPECT_EQ(calls_of("func_8002FFC4")[1].args[2], 2090u + 2048);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 237), 60u);
  EXPECT_EQ(peek16(kWork + 234), 1024u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_EQ(peek32(kWork + 220), 900u);
  EXPECT_EQ(peek32(kWork + 224), 900u);
}

// The run's frame: nothing while paused; the low-life warning once; hints
// 0, 1, 2 and 2 again, one per episode of the status bit; an address while
// the window is open is used up; one with it closed holds the player.
TEST_P(RouteActorTest, TheRunWarnsHintsAndTakesTheAddress) {
  for (uint32_t i = 0; i < 5; ++i) poke32(cp.behaviours + 4 * i, kRoutine);
  put_words(cp.hints, {0x00212019});
  poke8(kWork + 12, 1);
  expect_calls({});
  expect_effect(kWork, {});
  call(cp.main, kWork);
  EXPECT_TRUE(called().empty());
  poke8(kWork + 12, 0);

  // Each frame runs the behaviour's routine first; then, when the frame
  // says so, a message on window 0.
  const port_test::expected_call routine = {kRoutine, {kWork}};
  auto frame = [&](std::vector<uint32_t> said, std::vector<field_value> fields) {
    std::vector<port_test::expected_call> calls = {routine};
    for (uint32_t m : said) calls.push_back({"MojiTaskExec2", {0u, m}});
    expect_calls(calls);
    expect_effect(kWork, std::move(fields));
    call(cp.main, kWork);
  };
  poke16(kPlayer + 176, 101);
  poke16(kPlayer + 110, 50);
  frame({}, {});
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
  EXPECT_TRUE(messages().empty()) << "50 is half of 101";
  address_calls.clear();
  poke16(kPlayer + 110, 49);
  window(true);
  frame({}, {});
  EXPECT_TRUE(messages().empty());
  window(false);
  // The warning, once (its latch +240).
  frame({21}, {{240, 1, 1}});
  frame({}, {});
  EXPECT_EQ(messages(), (std::vector<uint32_t>{21}));

  import_calls.clear();
  // One hint per rise of the status bit (its latch +241), the index +242
  // held at the last.
  const uint32_t hint[] = {0x19, 0x20, 0x21, 0x21};
  for (uint32_t episode = 0; episode < 4; ++episode) {
    SCOPED_TRACE(episode);
    poke8(kPlayer + 113, 0x80);
    frame({hint[episode]}, {{241, 1, 1}, {242, 1, episode < 2 ? episode + 1 : 2u}});
    frame({}, {});
    poke8(kPlayer + 113, 0x7F);
    frame({}, {{241, 1, 0}});
  }
  EXPECT_EQ(messages(), (std::vector<uint32_t>{0x19, 0x20, 0x21, 0x21}));

  import_calls.clear();
  poke32(kTalkTarget, kWork);
  window(true);
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});  // the address used up
  frame({}, {});
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u) << "the mode stays";
  window(false);
  poke32(kTalkTarget, kWork);
  poke8(kPlayer + 189, 0);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  // The player held, message 19, the talk state from its start.
  expect_calls({routine, {"func_80042238", {kPlayer}}, {"MojiTaskExec2", {0u, 19u}}});
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 0}});
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(kPlayer + 189, 1, {{0, 1, 0x40}});  // in conversation
  call(cp.main, kWork);
  EXPECT_EQ(peek8(kPlayer + 189), 0x40u);
  EXPECT_EQ(first_args("func_80042238"), (std::vector<uint32_t>{kPlayer}));
  EXPECT_EQ(messages(), (std::vector<uint32_t>{19}));
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

// Link bits are cleared for good once their work leaves 0x33.
TEST_P(RouteActorTest, LinkBitsOnlyClear) {
  poke32(kWork + 208, kLinked + 960);
  poke8(kLinked + 960, 0x31);
  expect_calls({});
  expect_effect(kWork, {{238, 1, 0x0D}});
  call(cp.link_mask, kWork);
  EXPECT_EQ(peek8(kWork + 238), 0x0Du);
  poke8(kLinked + 960, 0x33);
  expect_calls({});
  expect_effect(kWork, {{238, 1, 0x0D}});
  call(cp.link_mask, kWork);
  EXPECT_EQ(peek8(kWork + 238), 0x0Du);
}

// The frame routine: its mode table (the parked copy its own), the matrix
// turned and scaled by 512, the draw position, a draw-list entry on bit 0
// and a shadow (260, 512, 1) on bit 1; the parked copy marks its entry
// 0x20000008.
TEST_P(RouteActorTest, TheFrameRunsItsCopysModeTable) {
  struct {
    uint32_t entry, table, draw;
  } cases[] = {{cp.frame, cp.modes, 0x1000008}, {cp.frame_parked, cp.parked_modes, 0x20000008}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    import_calls.clear();
    address_calls.clear();
    poke32(c.table + 4, kRoutine);
    poke8(kWork + 8, 1);
    poke8(kWork, 3);
    put_words(kWork + 20, {0x00050004, 0x00000006});
    // The mode's routine, the matrix from the angles scaled (the scale on
    // the stack), the draw-list entry and the shadow.
    const std::vector<port_test::expected_call> frame = {
        {kRoutine, {kWork}},
        {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
        {"ScaleMatrix", {kWork + 140, port_test::any_word}},
        {"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, c.draw}}};
    std::vector<port_test::expected_call> calls = frame;
    calls.push_back({"func_8002C8CC", {kWork, 260u, 512u, 1u}});
    expect_calls(calls);
    // Last frame's place, 16.16 place and angles, and the draw position.
    const std::vector<field_value> kept =
        merged({start_copies(bytes(kWork, 960)), {{172, 4, 0x00050004}, {176, 4, 6}}});
    expect_effect(kWork, kept);
    call(c.entry, kWork);
    EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
    EXPECT_EQ(words(kWork + 172, 2), (std::vector<uint32_t>{0x00050004, 6}));
    const port_test::call_words s = calls_of("ScaleMatrix")[0].args;
    EXPECT_EQ(s[0], kWork + 140);
    EXPECT_EQ(words(s[1], 3), (std::vector<uint32_t>{512, 512, 512}));
    const port_test::call_words d = calls_of("func_80051B68")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(d.w, d.w + 4),
              (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, c.draw}));
    const port_test::call_words sh = calls_of("func_8002C8CC")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(sh.w, sh.w + 4), (std::vector<uint32_t>{kWork, 260, 512, 1}));
    // Bit 0 alone: the draw-list entry without the shadow.
    poke8(kWork, 1);
    import_calls.clear();
    expect_calls(frame);
    expect_effect(kWork, kept);
    call(c.entry, kWork);
    EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_TRUE(calls_of("func_8002C8CC").empty());
  }
}

// The exit: nothing while the window is open; fade 10; the request for
// stage 03, room 01 at (-3232, -1, 1536) facing 3072 with fades 2 and 255;
// the player let go only once the request reads 2 and no fade runs.
TEST_P(RouteActorTest, TheExitRequestsStage03) {
  constexpr uint32_t kReq = 0x800C3558;
  poke8(kWork + 8, 3);
  window(true);
  expect_calls({});
  expect_effect(kWork, {});
  call(cp.exit, kWork);
  EXPECT_TRUE(import_calls.empty());
  window(false);
  expect_calls({{"func_80017C30", {10u}}});
  expect_effect(kWork, {{9, 1, 1}});
  call(cp.exit, kWork);
  EXPECT_EQ(first_args("func_80017C30"), (std::vector<uint32_t>{10}));
  fill(kReq, 28, 0xEE);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}});
  // The request: stage 03, room 01 at (-3232, -1, 1536) facing 3072, fades
  // 2 and 255; the travel bytes 3 and 1.
  expect_effect(kReq + 8, 18, {{0, 4, 0xFFFFF360}, {4, 2, 1536}, {10, 2, 3072}, {12, 1, 1},
                               {13, 1, 0}, {14, 1, 3}, {15, 1, 1}, {16, 1, 2}, {17, 1, 255}});
  expect_effect(0x800C1B89, 2, {{0, 1, 3}, {1, 1, 1}});
  call(cp.exit, kWork);
  EXPECT_EQ(peek32(kReq + 8), 0xFFFFF360u);
  EXPECT_EQ(peek16(kReq + 12), 1536u);
  EXPECT_EQ(peek16(kReq + 18), 3072u);
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{1, 0, 3, 1, 2, 255}));
  EXPECT_EQ(peek8(0x800C1B89), 3u);
  EXPECT_EQ(peek8(0x800C1B8A), 1u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  poke8(kReq + 20, 2);
  poke16(0x80098A72, 1);
  expect_calls({});
  expect_effect(kWork, {});
  call(cp.exit, kWork);
  EXPECT_EQ(peek8(kReq + 20), 2u);
  poke16(0x80098A72, 0);
  expect_calls({{"func_80042314", {kPlayer}}});
  expect_effect(kWork, {});
  expect_effect(kReq + 20, 1, {{0, 1, 3}});  // the change under way
  call(cp.exit, kWork);
  EXPECT_EQ(peek8(kReq + 20), 3u);
  EXPECT_EQ(first_args("func_80042314"), (std::vector<uint32_t>{kPlayer}));
  EXPECT_EQ(peek8(kWork + 9), 2u);
}

// The parked start-up keeps the placement's heading and picks the talking
// form (mode 3) on +13, else the boarding form (mode 1).
TEST_P(RouteActorTest, TheParkedFormPicksItsMode) {
  for (uint32_t talking : {0u, 4u}) {
    // A new actor over what its slot held (the kit's pattern).
    fill_pattern(kWork, 960);
    poke8(kWork, 0);
    poke8(kWork + 13, talking);
    poke16(kWork + 86, 777);
    put_halves(kWork + 20, {-310, 27, 4400, 0x5C});
    expect_calls({{"func_8002F9C4", {kWork, 0u}}});
    // Drawn with its shadow, the speeds, angles and timers cleared, the
    // draw position from the place, the copy's records, grey.
    expect_effect(kWork, {{0, 1, 6},           {8, 1, talking ? 3u : 1u},
                          {10, 1, 0},          {16, 4, cp.data_word},
                          {68, 4, 0},          {72, 4, 0},
                          {84, 2, 0},          {88, 2, 0},
                          {100, 4, 0},         {112, 4, 0},
                          {116, 4, 0},         {120, 4, cp.collision},
                          {172, 2, uint32_t(-310) & 0xFFFF},
                          {174, 2, 27},        {176, 2, 4400},
                          {178, 2, 0x5C},      {180, 4, 0x808080}});
    call(cp.parked_init, kWork);
    EXPECT_EQ(peek8(kWork + 8), talking ? 3u : 1u);
    EXPECT_EQ(peek8(kWork), 6u);
    EXPECT_EQ(peek16(kWork + 86), 777u);
    EXPECT_EQ(peek32(kWork + 120), cp.collision);
    EXPECT_EQ(peek32(kWork + 16), cp.data_word);
    EXPECT_EQ(peek32(kWork + 180), 0x808080u);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(words(kWork + 68, 2), (std::vector<uint32_t>{0, 0}));
  }
}

// Boarding: the player addressing it while facing its way (-384 .. +383)
// asks to board; from any other side the address is used up. In stage 0x1B
// the question 210 comes first: answer 0 boards, 1 declines, another value
// keeps it waiting.
TEST_P(RouteActorTest, BoardingNeedsThePlayersFacing) {
  poke8(0x800C1B60, 3);
  poke8(kWork + 8, 1);
  poke16(kWork + 86, 1000);
  struct {
    int32_t player;
    bool boards;
  } cases[] = {{1000 - 384, true}, {1000 + 383, true}, {1000 + 384, false}, {1000 - 385, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    poke16(kPlayer + 86, uint32_t(c.player));
    poke8(0x800C1B91, 0);
    poke32(kTalkTarget, kWork);
    expect_calls({});
    expect_effect(kWork, {});
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(0x800C1B91, 1, {{0, 1, c.boards ? 1u : 0u}});
    call(cp.board, kWork);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(0x800C1B91), c.boards ? 1u : 0u);
  }
  poke8(0x800C1B60, 0x1B);
  poke16(kPlayer + 86, 1000);
  struct {
    uint32_t answer, step_after, request;
  } answers[] = {{5, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.answer);
    import_calls.clear();
    poke8(0x800C1B91, 0);
    poke8(kWork + 10, 0);
    poke32(kTalkTarget, kWork);
    // The question 210 for the player, then its answer once the window
    // has closed.
    expect_calls({{"func_80063BC8", {kPlayer, 0u, 0u, 210u}}});
    expect_effect(kWork, {{10, 1, 1}});
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    call(cp.board, kWork);
    ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
    const port_test::call_words q = calls_of("func_80063BC8")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(q.w, q.w + 4), (std::vector<uint32_t>{kPlayer, 0, 0, 210}));
    EXPECT_EQ(peek8(kWork + 10), 1u);
    poke8(0x80098A58, a.answer);
    window(true);
    expect_calls({});
    expect_effect(kWork, {});
    call(cp.board, kWork);
    EXPECT_EQ(peek8(kWork + 10), 1u);
    window(false);
    expect_calls({});
    expect_effect(kWork, {{10, 1, a.step_after}});
    expect_effect(0x800C1B91, 1, {{0, 1, a.request}});  // boarding asked for on the answer 0
    call(cp.board, kWork);
    EXPECT_EQ(peek8(kWork + 10), a.step_after);
    EXPECT_EQ(peek8(0x800C1B91), a.request);
  }
}

// The talking form asks for its placement's talk when addressed and takes
// the next address only after the pending request has ended.
TEST_P(RouteActorTest, TheTalkWaitsForThePendingRequest) {
  poke8(kWork + 8, 3);
  poke8(kWork + 12, 77);
  poke16(kWork + 68, 40);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {68, 2, 0}});
  call(cp.talk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  poke32(kTalkTarget, kWork);
  // The placement's talk (77) at the work's place.
  const port_test::expected_call talk = {"func_80063BC8", {kWork + 20, 0u, 0u, 77u}};
  expect_calls({talk});
  expect_effect(kWork, {{10, 1, 2}});
  call(cp.talk, kWork);
  const port_test::call_words t = calls_of("func_80063BC8")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(t.w, t.w + 4), (std::vector<uint32_t>{kWork + 20, 0, 0, 77}));
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek32(kTalkTarget), kWork) << "the talk form leaves the target word";
  poke8(0x800987B0, 1);
  for (int i = 0; i < 2; ++i) {
    expect_calls({});
    expect_effect(kWork, {});
    call(cp.talk, kWork);
  }
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(calls_of("func_80063BC8").size(), 1u);
  poke8(0x800987B0, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}});
  call(cp.talk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  expect_calls({talk});
  expect_effect(kWork, {{10, 1, 2}});
  call(cp.talk, kWork);
  EXPECT_EQ(calls_of("func_80063BC8").size(), 2u);
}

// The start-up (mode 0): angles, +100 and +112..+119 cleared, speeds and
// accelerations cleared then acceleration 2, the draw position from the
// position, limit 320, waypoint 1, the copy's collision record and data
// word, +110 = 1024, the hint index and latches 0, all four links held,
// grey, mode 1 with behaviour 0; then the frame of mode 1 runs at once
// (here the behaviour's routine from the copy's table).
// Steps past those the forms have leave the actor alone: the first stop's
// and the last leg's runs, the boarding question's in stage 0x1B and the
// talk.
TEST_P(RouteActorTest, StepsTheFormsDoNotHaveDoNothing) {
  const struct {
    const char* what;
    uint32_t routine, waypoint, step, stage;
  } cases[] = {{"the first stop, step 4", cp.run, 2, 4, 0x05},
               {"the last leg, step 3", cp.run, 12, 3, 0x05},
               {"boarding, step 2", cp.board, 0, 2, 0x1B},
               {"the talk, step 3", cp.talk, 0, 3, 0x05}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill_pattern(kWork, 960);
    put_fields(kWork, {{8, 1, 1}, {9, 1, 3}, {10, 1, c.step}, {236, 1, c.waypoint}});
    poke8(0x800C1B60, c.stage);
    window(false);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    call(c.routine, kWork);
    EXPECT_TRUE(writes_only(kWork, before, {}));
    EXPECT_TRUE(import_calls.empty());
  }
}

TEST_P(RouteActorTest, TheStartUpPlacesTheActorAtTheRoutesStartAndRunsAFrame) {
  fill_pattern(kWork, 960);
  for (uint32_t i = 0; i < 4; ++i) poke32(kWork + 204 + 4 * i, kLinked);
  poke8(kWork + 8, 0);
  poke8(kWork + 12, 0);
  put_svector(kWork + 20, -700, 45, 2300);
  poke32(cp.behaviours, kRoutine);
  std::vector<uint8_t> expected = bytes(kWork, 960);
  std::vector<field_value> fields;
  auto put = [&](uint32_t at, uint32_t n, uint32_t v) {
    for (uint32_t k = 0; k < n; ++k) expected[at + k] = uint8_t(v >> (8 * k));
    fields.push_back({at, n, v});
  };
  put(8, 2, 0x0001);
  put(16, 4, cp.data_word);
  put(68, 4, 0);
  put(72, 4, 0);
  put(76, 2, 2);
  put(84, 4, 0);
  put(88, 2, 0);
  put(100, 4, 0);
  put(110, 2, 1024);
  put(112, 4, 0);
  put(116, 4, 0);
  put(120, 4, cp.collision);
  std::copy(expected.begin() + 20, expected.begin() + 28, expected.begin() + 172);
  put(180, 4, 0x808080);
  put(234, 2, 320);
  put(236, 1, 1);
  put(238, 4, 15);
  put(242, 1, 0);
  // The draw position: the place, its pad halfword as the pattern left it.
  for (const field_value& f : std::vector<field_value>{
           {172, 2, uint32_t(-700) & 0xFFFF},
           {174, 2, 45},
           {176, 2, 2300},
           {178, 2, uint32_t(pattern_at(26)) | uint32_t(pattern_at(27)) << 8}})
    fields.push_back(f);
  // The model bound, the matrix from the angles scaled (the scale on the
  // stack), then the frame of mode 1: the behaviour's routine.
  expect_calls({{"func_8002F9C4", {kWork, 0u}},
                {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, port_test::any_word}},
                {kRoutine, {kWork}}});
  expect_effect(kWork, fields);
  call(cp.init, kWork);
  std::vector<uint8_t> after = bytes(kWork, 960);
  // The matrix (+140..+171) is built by the stand-ins; the rest must match.
  for (uint32_t i = 0; i < 960; ++i) {
    if (i >= 140 && i < 172) continue;
    if (after[i] != expected[i])
      ADD_FAILURE() << "byte +" << i << ": " << int(after[i]) << ", expected " << int(expected[i]);
  }
  const port_test::call_words model = calls_of("func_8002F9C4").at(0).args;
  EXPECT_EQ(std::vector<uint32_t>(model.w, model.w + 2), (std::vector<uint32_t>{kWork, 0}));
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  EXPECT_EQ(address_calls[0].args[0], kWork);
}

// The aim at waypoint n (+236): the heading toward W[n] (masked to 12
// bits), behaviour 1, both distances the leg's length from W[n - 1] to W[n].
TEST_P(RouteActorTest, TheAimHeadsForTheWaypointOverTheLegsLength) {
  fill_pattern(kWork, 960);
  poke8(kWork + 236, 3);
  put_svector(kWork + 20, -700, 45, 2300);
  heading = 0x1ABC;
  distances[wp(2) ^ wp(3)] = 0x2345;
  std::vector<uint8_t> expected = bytes(kWork, 960);
  expect_calls({{"func_80031198", {kWork + 20, wp(3)}}, {"func_800302E4", {wp(2), wp(3)}}});
  expect_effect(kWork, {{86, 2, 0xABC}, {9, 1, 1}, {220, 4, 0x2345}, {224, 4, 0x2345}});
  call(cp.aim, kWork);
  expected[86] = 0xBC;
  expected[87] = 0x0A;
  expected[9] = 1;
  for (uint32_t at : {220u, 224u}) {
    expected[at] = 0x45;
    expected[at + 1] = 0x23;
    expected[at + 2] = expected[at + 3] = 0;
  }
  EXPECT_EQ(bytes(kWork, 960), expected);
  const port_test::call_words h = calls_of("func_80031198").at(0).args;
  EXPECT_EQ(std::vector<uint32_t>(h.w, h.w + 2), (std::vector<uint32_t>{kWork + 20, wp(3)}));
  const port_test::call_words d = calls_of("func_800302E4").at(0).args;
  EXPECT_EQ(std::vector<uint32_t>(d.w, d.w + 2), (std::vector<uint32_t>{wp(2), wp(3)}));
}

// The routine by subtype (+3) from the copy's table, with the work; and the
// two releases, each handing the work to the 268-byte pool.
TEST_P(RouteActorTest, TheSubtypeRoutineAndTheReleases) {
  if (cp.by_subtype == 0) GTEST_SKIP() << "stage 03 keeps these in other files";
  answer_import("func_800318D8", [](const port_test::import_call&) { return 0u; });
  fill_pattern(kWork, 960);
  poke8(kWork + 3, 1);
  put_words(cp.subtypes, {kRoutine + 0x40, kRoutine});
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{kRoutine, {kWork}}});
  expect_effect(kWork, {});
  call(cp.by_subtype, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(bytes(kWork, 960), before);
  for (uint32_t entry : {cp.release, cp.release2}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    expect_calls({{"func_800318D8", {kWork}}});
    expect_effect(kWork, {});
    call(entry, kWork);
    EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kWork});
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, RouteActorTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<route_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace route_actor_test
