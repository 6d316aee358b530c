// The town route actor and its parked form on each stage's copy (q5_st06,
// q5_st12 and q5_st1B; synthetic images loaded; behaviour and state tables
// seeded with the copy's real routine addresses): the speeds, the stops and their links, the route's end, the
// ride, the warnings and messages, and the parked vehicle's answers.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace route_actor_town_test {

constexpr uint32_t kWork = 0x8009CF88;  // slot 0 of the 268-byte pool: its fields reach +242
// One stage's copy: its routines and its tables.
struct route_copy {
  const char* name;
  const port::module_def* module;
  uint32_t frame, parked_frame, init, main, ride, aim, drive, turn, run, reverse, link_mask,
      parked_init, board_check, parked_talk;
  uint32_t states, parked_states, behaviours, flag_messages, animations, word16;
  uint32_t waypoints;  // 14 records of 8 bytes
};

void PrintTo(const route_copy& c, std::ostream* os) { *os << c.name; }

const route_copy kCopies[] = {
    {"Stage06", &q5_st06::kModule, 0x8011F540, 0x8012047C, 0x8011F688, 0x8011F7A0, 0x8011F988,
     0x8011FABC, 0x8011FB34, 0x8011FC94, 0x8011FE3C, 0x80120248, 0x801203D4, 0x801205C4,
     0x8012067C, 0x801207D4, 0x8012B850, 0x8012B874, 0x8012B860, 0x8012B8F4, 0x8012B8F8,
     0x8012B904, 0x8012B884},
    {"Stage12", &q5_st12::kModule, 0x801067D4, 0x80107710, 0x8010691C, 0x80106A34, 0x80106C1C,
     0x80106D50, 0x80106DC8, 0x80106F28, 0x801070D0, 0x801074DC, 0x80107668, 0x80107858,
     0x80107910, 0x80107A68, 0x801093FC, 0x80109420, 0x8010940C, 0x801094A0, 0x801094A4,
     0x801094B0, 0x80109430},
    {"Stage1B", &q5_st1b::kModule, 0x80109C2C, 0x8010AB68, 0x80109D74, 0x80109E8C, 0x8010A074,
     0x8010A1A8, 0x8010A220, 0x8010A380, 0x8010A528, 0x8010A934, 0x8010AAC0, 0x8010ACB0,
     0x8010AD68, 0x8010AEC0, 0x8010EA64, 0x8010EA88, 0x8010EA74, 0x8010EB08, 0x8010EB0C,
     0x8010EB18, 0x8010EA98},
};

constexpr uint32_t kLink = 0x800BF200;  // a linked work
constexpr uint32_t kTextFlags = 0x80098A5B;
constexpr uint32_t kAnswer = 0x80098A58;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kRequest = 0x800C356C;
constexpr uint32_t kStageByte = 0x800C1B60;

class RouteActorTownTest : public port_test::StageLibraryTest,
                           public testing::WithParamInterface<route_copy> {
 protected:
  RouteActorTownTest()
      : StageLibraryTest({GetParam().module}),
        cp(GetParam()),
        kFrame(cp.frame),
        kParkedFrame(cp.parked_frame),
        kInit(cp.init),
        kMain(cp.main),
        kRide(cp.ride),
        kAim(cp.aim),
        kDrive(cp.drive),
        kTurn(cp.turn),
        kRun(cp.run),
        kReverse(cp.reverse),
        kParkedInit(cp.parked_init),
        kBoardCheck(cp.board_check),
        kParkedTalk(cp.parked_talk),
        kStates(cp.states),
        kParkedStates(cp.parked_states),
        kBehaviours(cp.behaviours),
        kFlagMessages(cp.flag_messages) {
    load(cp.module);
    // The actor takes the player's address (the talk target, the action
    // byte), asks for boarding (the screen request byte 0x800C1B91), and
    // its exit fills the stage-change request with the travel destination
    // bytes 0x800C1B89/0x800C1B8A.
    writes_player_state();
    writes_player_talk_target();
    also_writes(0x800C1B91, 1);
    also_writes(0x800C1B89, 2);
    writes_stage_change_request();
    put_words(kStates, {kInit, kMain, 0, kRide});
    put_words(kParkedStates, {kParkedInit, kBoardCheck, 0, kParkedTalk});
    put_words(kBehaviours, {kAim, kDrive, kTurn, kRun, kReverse});
    put_words(kFlagMessages, {0x00332211});
    for (const char* quiet : {"func_8002FEA4", "func_8002FFC4", "func_80049C24", "Sound_call2",
                              "MojiTaskExec2", "func_8001D648", "func_80042238", "func_80042314",
                              "func_80017C30", "func_80051B68", "func_8002C8CC", "func_8002F9C4",
                              "RotMatrixYXZ", "ScaleMatrix", "func_80063BC8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_800302E4", [this](const port_test::import_call&) {
      if (distances.empty()) return 1000u;
      const uint32_t d = distances.front();
      distances.pop_front();
      return d;
    });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x1100u; });
    poke8(kLink, 0x33);
    fresh_work();
  }
  // The work over the kit's pattern, its four link words naming the
  // linked work (present: +0 reads 0x33).
  void fresh_work() {
    fill_pattern(kWork, 268);
    put_words(kWork + 204, {kLink, kLink, kLink, kLink});
  }
  const route_copy& cp;
  const uint32_t kFrame, kParkedFrame, kInit, kMain, kRide, kAim, kDrive, kTurn, kRun, kReverse,
      kParkedInit, kBoardCheck, kParkedTalk, kStates, kParkedStates, kBehaviours, kFlagMessages;
  std::vector<uint32_t> sounds() {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  std::vector<uint32_t> messages() {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  // A running actor as the placement, its set-up and the frames before
  // leave it, in `behaviour` and heading for `waypoint`: placed active
  // (byte +12 0), no stop under way (step +10 0, stop latch +239 0), at
  // rest (+68 0: the set-up's, and each stop's) with the set-up's
  // acceleration 2 and top speed 320, every link still present (+238 15),
  // neither the low-life warning nor a flag message shown yet (+240, +241,
  // +242 0).
  void running(uint32_t behaviour, uint32_t waypoint) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, behaviour);
    poke8(kWork + 10, 0);
    poke8(kWork + 12, 0);
    poke16(kWork + 68, 0);
    poke16(kWork + 76, 2);
    poke16(kWork + 234, 320);
    poke8(kWork + 236, waypoint);
    poke8(kWork + 238, 15);
    put_fields(kWork, {{239, 1, 0}, {240, 1, 0}, {241, 1, 0}, {242, 1, 0}});
  }
  // A parked vehicle as the placement spawner leaves it in a freshly
  // allocated work (state bytes and the parameter word cleared, then the
  // record's fields its routines read): flags byte `flags`, message byte
  // +12 and mode byte +13 from the parameter word, at (1200, -64, -2750)
  // (fourth halfword 0x0123) facing 1000, angles x and z 0.
  void parked(uint32_t flags, uint32_t message, uint32_t mode) {
    as_allocated(kWork, true);
    poke8(kWork + 0, flags);
    poke8(kWork + 12, message);
    poke8(kWork + 13, mode);
    put_svector(kWork + 20, 1200, -64, -2750);
    poke16(kWork + 26, 0x0123);
    put_fields(kWork, {{84, 2, 0}, {86, 2, 1000}, {88, 2, 0}});
  }
  // The parked set-up's copy of that place to +172.
  static std::vector<field_value> parked_place() {
    return {{172, 2, 1200}, {174, 2, uint32_t(-64) & 0xFFFF}, {176, 2, uint32_t(-2750) & 0xFFFF},
            {178, 2, 0x0123}};
  }
  bool called_fade() const { return !calls_of("func_80017C30").empty(); }
  std::deque<uint32_t> distances;

  using expected_call = port_test::expected_call;
  uint32_t waypoint(uint32_t n) const { return cp.waypoints + 8 * n; }
  // One frame of a routine on the actor: its calls and its whole effect.
  void frame(uint32_t routine, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(kWork, std::move(fields));
    EXPECT_EQ(call(routine, kWork), 0u);
  }
  // The move at the speed and its map test (no contact here).
  static std::vector<expected_call> moves(uint32_t speed) {
    return {{"func_8002FEA4", {kWork, speed, 0u, 0u}}, {"func_80049C24", {kWork}}};
  }
  expected_call heading_to(uint32_t n) const {
    return {"func_80031198", {kWork + 20, waypoint(n)}};
  }
  expected_call distance_to(uint32_t n) const {
    return {"func_800302E4", {kWork + 20, waypoint(n)}};
  }
  // The aim at waypoint n: its heading (0x1100 here, 0x100 in 12 bits) and
  // the leg's length (1000 unless scripted).
  std::vector<expected_call> aims(uint32_t n) const {
    return {heading_to(n), {"func_800302E4", {waypoint(n - 1), waypoint(n)}}};
  }
  static std::vector<field_value> aimed(uint32_t length = 1000) {
    return {{86, 2, 0x100}, {9, 1, 1}, {220, 4, length}, {224, 4, length}};
  }
  static void add(std::vector<field_value>& to, const std::vector<field_value>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  static void add(std::vector<expected_call>& to, const std::vector<expected_call>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  // The class routine's own share of a frame: the state routine by +8,
  // the model matrix, and the draw and shadow requests by the flags.
  std::vector<expected_call> frame_calls(uint32_t state_routine, bool drawn, bool shadowed,
                                         uint32_t draw_word) const {
    std::vector<expected_call> c = {{state_routine, {kWork}},
                                    {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                                    {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
    if (drawn) c.push_back({"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, draw_word}});
    if (shadowed) c.push_back({"func_8002C8CC", {kWork, 260u, 512u, 1u}});
    return c;
  }
  // The parked set-up's fields (its position copied to +172 by the caller;
  // the heading +86 kept for the facing test).
  std::vector<field_value> parked_setup(uint32_t flags, uint32_t state) const {
    return {{0, 1, flags},  {8, 1, state},   {10, 1, 0},  {16, 4, cp.word16}, {68, 4, 0},
            {72, 4, 0},     {84, 2, 0},      {88, 2, 0},  {100, 4, 0},        {112, 4, 0},
            {116, 4, 0},    {120, 4, cp.animations},      {180, 4, 0x808080}};
  }
};

TEST_P(RouteActorTownTest, TheSetUpAimsAtWaypointOneAndTheSpeedSettlesOnlyOnTheTopSpeed) {
  // A new actor in mode 0, neither drawn nor paused, at its placement
  // (-310, 27, 4400).
  poke8(kWork, 0);
  poke8(kWork + 8, 0);
  poke8(kWork + 12, 0);
  put_svector(kWork + 20, -310, 27, 4400);
  poke16(kWork + 26, 0);
  {
    // The set-up, its main and the aim in the same frame, after the frame's
    // start copies; the position copied to +172.
    std::vector<field_value> f = start_copies(bytes(kWork, 268));
    add(f, {{8, 1, 1},       {16, 4, cp.word16}, {68, 4, 0},   {72, 4, 0},  {76, 2, 2},
            {84, 2, 0},      {88, 2, 0},         {100, 4, 0},  {110, 2, 1024}, {112, 4, 0},
            {116, 4, 0},     {120, 4, cp.animations}, {172, 2, uint32_t(-310) & 0xFFFF},
            {174, 2, 27},    {176, 2, 4400},     {178, 2, 0},
            {180, 4, 0x808080}, {234, 2, 320},   {236, 1, 1},  {238, 1, 15}, {239, 1, 0},
            {240, 1, 0},     {241, 1, 0},        {242, 1, 0}});
    add(f, aimed());
    frame(kFrame, frame_calls(kInit, false, false, 0), f);
  }
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 1u) << "aimed in the same frame";
  EXPECT_EQ(peek16(kWork + 86), 0x100u);
  EXPECT_EQ(peek8(kWork + 236), 1u);
  EXPECT_EQ(peek8(kWork + 238), 15u);
  EXPECT_EQ(peek16(kWork + 76), 2u);
  EXPECT_EQ(peek16(kWork + 234), 320u);
  EXPECT_EQ(peek32(kWork + 16), cp.word16);
  EXPECT_EQ(peek32(kWork + 120), cp.animations);
  // Up by 2 from 0 to 320, then kept; the waypoint not yet passed.
  for (uint32_t n = 1; n <= 170; ++n) {
    const uint32_t speed = n < 160 ? 2 * n : 320;
    std::vector<expected_call> c = moves(speed);
    c.push_back(distance_to(1));
    frame(kDrive, c, {{68, 2, speed}, {224, 4, 1000}, {220, 4, 1000}});
  }
  EXPECT_EQ(peek16(kWork + 68), 320u);
  // Each drive step goes straight along the heading.
  ASSERT_FALSE(calls_of("func_8002FEA4").empty());
  for (const auto& c : calls_of("func_8002FEA4")) {
    EXPECT_EQ(c.args[0], kWork);
    EXPECT_EQ(c.args[2], 0u);
    EXPECT_EQ(c.args[3], 0u);
  }
  // The drive-out: 15 a frame never lands on 1024.
  poke16(kWork + 68, 0);
  poke16(kWork + 76, 15);
  poke16(kWork + 234, 1024);
  for (uint32_t n = 1; n <= 70; ++n) {
    std::vector<expected_call> c = moves(15 * n);
    c.push_back(distance_to(1));
    frame(kDrive, c, {{68, 2, 15 * n}, {224, 4, 1000}, {220, 4, 1000}});
  }
  EXPECT_EQ(peek16(kWork + 68), 1050u);
}

TEST_P(RouteActorTownTest, PassingAWaypointTurnsAndTheFirstStopWaitsForItsLink) {
  running(1, 1);
  poke16(kWork + 86, 0x180);
  poke32(kWork + 220, 500);
  distances = {501};
  {
    std::vector<expected_call> c = moves(2);
    c.insert(c.end(), {distance_to(1), heading_to(2)});
    frame(kDrive, c,
          {{68, 2, 2}, {224, 4, 500}, {220, 4, 501}, {236, 1, 2}, {9, 1, 2}, {228, 2, 0x100},
           {230, 2, 0x80}, {232, 2, 0x40}});
  }
  EXPECT_EQ(peek8(kWork + 236), 2u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 228), 0x100u);
  EXPECT_EQ(peek16(kWork + 230), 0x80u);
  EXPECT_EQ(peek16(kWork + 232), 0x40u);
  // Turning down by 20 a frame, braking; done at the target.
  for (uint32_t n = 1; n <= 6; ++n) {
    const uint32_t speed = (2 - 2 * n) & 0xFFFF;
    std::vector<expected_call> c = moves(uint32_t(int32_t(2 - 2 * n)));
    c.push_back(heading_to(2));
    frame(kTurn, c, {{86, 2, 0x180 - 20 * n}, {68, 2, speed}, {228, 2, 0x100}});
  }
  EXPECT_EQ(peek8(kWork + 9), 2u);
  import_calls.clear();
  {
    // Done: the stop at waypoint 2 runs at once (message 23, stopped),
    // then the frame's brake and move.
    std::vector<expected_call> c = {{"MojiTaskExec2", {0u, 23u}}};
    add(c, moves(uint32_t(-2)));
    c.push_back(heading_to(2));
    frame(kTurn, c, {{86, 2, 0x100}, {9, 1, 3}, {10, 1, 1}, {68, 2, 0xFFFE}, {228, 2, 0x100}});
  }
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek16(kWork + 86), 0x100u);
  EXPECT_EQ(messages(), std::vector<uint32_t>{23}) << "the stop ran at once";
  EXPECT_EQ(peek8(kWork + 10), 1u);
  // Waits while the link is present or window 0 is open.
  for (int n = 0; n < 3; ++n) frame(kRun, {}, {});
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kLink, 0);
  frame(cp.link_mask, {}, {{238, 1, 0}});  // all four links name the gone work
  poke8(kTextFlags, 0x08);
  frame(kRun, {}, {});
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kTextFlags, 0);
  import_calls.clear();
  frame(kRun, {{"func_8001D648", {0x140006u}}}, {{10, 1, 2}});
  EXPECT_EQ(peek8(kWork + 10), 2u);
  ASSERT_EQ(calls_of("func_8001D648").size(), 1u);
  EXPECT_EQ(calls_of("func_8001D648")[0].args[0], 0x140006u);
  frame(kRun, {{"MojiTaskExec2", {0u, 22u}}}, {{10, 1, 3}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{22});
  poke16(kWork + 68, 40);
  {
    std::vector<expected_call> c = {{"Sound_call2", {380u, kWork + 20}}};
    add(c, aims(2));
    std::vector<field_value> f = aimed();
    add(f, {{68, 2, 0}, {10, 1, 0}});
    frame(kRun, c, f);
  }
  EXPECT_EQ(sounds(), std::vector<uint32_t>{380});
  EXPECT_EQ(peek8(kWork + 9), 1u) << "aimed at the next waypoint";
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
}

// The turn by 20 a frame toward the target, the short way: upward and
// downward without crossing 0, and across 0 either way, done only once the
// heading has reached the target from its side (the target then taken as
// the heading and the waypoint run at once); a waypoint without an event
// (3) just aims on.
TEST_P(RouteActorTownTest, TheTurnTakesTheShortWayAndEndsOnceItReachesTheTarget) {
  const struct {
    int32_t h, t;
    uint32_t heading_after, behaviour_after;
  } cases[] = {
      {100, 200, 120, 2},    {190, 200, 200, 1},    {300, 200, 280, 2},   {210, 200, 200, 1},
      {4000, 50, 4020, 2},   {4090, 5, 5, 1},       {10, 4000, 4086, 2},  {5, 4090, 4090, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << " to " << c.t);
    import_calls.clear();
    running(2, 3);  // the next waypoint, 3, has no event: the run aims on
    poke16(kWork + 86, uint32_t(c.h));
    poke16(kWork + 228, uint32_t(c.t));
    poke16(kWork + 230, 0x80);
    poke16(kWork + 232, 0x40);
    poke16(kWork + 68, 100);
    // Every frame brakes by 2 and moves; done, the run aims at waypoint 3
    // first.
    std::vector<expected_call> calls;
    std::vector<field_value> f = {{68, 2, 98}, {228, 2, 0x100}};
    if (c.behaviour_after == 1) {
      calls = aims(3);
      add(f, aimed());
    } else {
      f.push_back({86, 2, c.heading_after});
    }
    add(calls, moves(98));
    calls.push_back(heading_to(3));
    frame(kTurn, calls, f);
    if (c.behaviour_after == 2) {
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    }
    // Done: the run's aim at waypoint 3 takes its heading (0x1100 & 0xFFF).
    EXPECT_EQ(peek8(kWork + 9), c.behaviour_after);
    EXPECT_EQ(peek8(kWork + 236), 3u);
    if (c.behaviour_after == 1) {
      EXPECT_EQ(peek16(kWork + 86), 0x100u);
    } else {
      EXPECT_EQ(peek16(kWork + 68), 98u) << "braking while it turns";
    }
  }
}

TEST_P(RouteActorTownTest, TheLaterStopsHoldOnlyWhileTheirLinkIsSet) {
  struct {
    uint32_t waypoint, mask, step, speed;
    bool stops, restarts;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {5, 0x2, 0, 50, true, false, {381}},   {5, 0x2, 1, 50, true, true, {381, 380}},
      {5, 0xD, 0, 50, false, true, {}},      {5, 0xD, 0, 0, false, true, {380}},
      {7, 0x4, 0, 50, true, false, {381}},   {7, 0xB, 3, 50, false, true, {}},
      {10, 0x8, 0, 50, true, false, {381}},  {10, 0x7, 0, 50, false, true, {}},
      {10, 0x7, 255, 50, false, false, {}},  // the step wraps; nothing more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "waypoint " << c.waypoint << " mask " << c.mask << " step "
                                    << c.step << " speed " << c.speed);
    fresh_work();
    running(3, c.waypoint);
    poke8(kWork + 238, c.mask);
    poke8(kWork + 10, c.step);
    poke16(kWork + 68, c.speed);
    import_calls.clear();
    std::vector<expected_call> calls;
    std::vector<field_value> f;
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kWork + 20}});
    if (c.stops) add(f, {{239, 1, 1}, {68, 2, 0}});
    if (c.restarts) {
      add(calls, aims(c.waypoint));
      if (c.waypoint == 10) calls.push_back({"func_8001D648", {0x140009u}});
      add(f, aimed());
      add(f, {{239, 1, 0}, {10, 1, 0}});
    }
    if (c.step == 255) f.push_back({10, 1, 0});  // wrapped
    frame(kRun, calls, f);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(peek8(kWork + 9), c.restarts ? 1u : 3u);
    if (c.stops) {
      EXPECT_EQ(peek16(kWork + 68), 0u);
    }
    EXPECT_EQ(peek8(kWork + 239), c.stops && !c.restarts ? 1u : 0u) << "stop latch";
    EXPECT_EQ(calls_of("func_8001D648").size(), c.waypoint == 10 && c.restarts ? 1u : 0u);
    if (c.step == 255) {
      EXPECT_EQ(peek8(kWork + 10), 0u);
    }
  }
}

TEST_P(RouteActorTownTest, TheRouteEndBacksUpWaitsSixtyDrivesOutBrakesAndHalts) {
  running(3, 12);
  poke16(kWork + 68, 300);
  // The stop sound once, message 24 with the length from waypoint 11 to 13.
  frame(kRun,
        {{"Sound_call2", {381u, kWork + 20}},
         {"MojiTaskExec2", {0u, 24u}},
         {"func_800302E4", {waypoint(11), waypoint(13)}}},
        {{239, 1, 1}, {10, 1, 1}, {220, 4, 1000}, {224, 4, 1000}, {68, 2, 0}});
  frame(kRun, {{"Sound_call2", {379u, kWork + 20}}}, {{9, 1, 4}, {10, 1, 2}});
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{381, 379})) << "the stop sound once";
  EXPECT_EQ(messages(), std::vector<uint32_t>{24});
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  // Backing up toward waypoint 13 until within 604.
  poke16(kWork + 86, 2060);
  distances = {605};
  frame(kReverse,
        {{"func_8002FFC4", {kWork + 20, kWork + 28, 4098u, 2u, 0u, 0u}},
         {"func_80049C24", {kWork}},
         distance_to(13)},
        {{68, 2, 2}, {86, 2, 2050}, {220, 4, 605}});
  EXPECT_EQ(peek16(kWork + 86), 2050u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  ASSERT_FALSE(calls_of("func_8002FFC4").empty());
  EXPECT_EQ(calls_of("func_8002FFC4").back().args[2], 4098u);
  distances = {604, 700};
  frame(kReverse,
        {{"func_8002FFC4", {kWork + 20, kWork + 28, 4096u, 4u, 0u, 0u}},
         {"func_80049C24", {kWork}},
         distance_to(13),
         distance_to(12)},
        {{86, 2, 2048}, {220, 4, 700}, {224, 4, 700}, {237, 1, 60}, {9, 1, 3}, {234, 2, 1024},
         {68, 2, 0}});
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 237), 60u);
  EXPECT_EQ(peek16(kWork + 234), 1024u);
  EXPECT_EQ(peek32(kWork + 220), 700u);
  import_calls.clear();
  for (uint32_t n = 1; n <= 60; ++n) frame(kRun, {}, {{237, 1, 60 - n}});
  EXPECT_EQ(peek8(kWork + 9), 3u);
  frame(kRun, {{"Sound_call2", {382u, kWork + 20}}}, {{76, 2, 15}, {9, 1, 1}, {10, 1, 0}});
  EXPECT_EQ(sounds(), std::vector<uint32_t>{382});
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek16(kWork + 76), 15u);
  // Past waypoint 12: braking by 512 to a halt.
  poke32(kWork + 220, 10);
  poke16(kWork + 68, 1000);
  poke16(kWork + 234, 1000);
  distances = {11};
  import_calls.clear();
  {
    std::vector<expected_call> c = moves(1000);
    c.insert(c.end(), {distance_to(12), {"Sound_call2", {384u, kWork + 20}}});
    frame(kDrive, c, {{224, 4, 10}, {220, 4, 11}, {236, 1, 13}, {76, 2, 512}, {9, 1, 3}});
  }
  EXPECT_EQ(sounds(), std::vector<uint32_t>{384});
  EXPECT_EQ(peek16(kWork + 76), 512u);
  EXPECT_EQ(peek8(kWork + 236), 13u);
  // The brake moves without the map test.
  frame(kRun, {{"func_8002FEA4", {kWork, 1000u, 0u, 0u}}}, {{68, 2, 488}});
  frame(kRun, {{"func_8002FEA4", {kWork, 488u, 0u, 0u}}}, {{68, 2, uint32_t(-24) & 0xFFFF}});
  EXPECT_EQ(peek_s16(kWork + 68), -24);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  expect_effect(0x800C1B89, 2, {{0, 1, 12}, {1, 1, 0}});  // the route's end for the spawner
  frame(kRun, {}, {{68, 2, 0}, {3, 1, 1}, {10, 1, 0}, {8, 1, 0}, {9, 1, 0}});
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(peek8(kWork + 3), 1u);
  EXPECT_EQ(peek8(0x800C1B89), 12u);
  EXPECT_EQ(peek8(0x800C1B8A), 0u);
}

TEST_P(RouteActorTownTest, TheRideFadesAsksForStage03AndReleasesThePlayerOnTheHandshake) {
  running(0, 3);
  poke8(kWork + 8, 3);
  poke8(kTextFlags, 0x08);
  frame(kRide, {}, {});
  EXPECT_FALSE(called_fade());
  poke8(kTextFlags, 0);
  frame(kRide, {{"func_80017C30", {10u}}}, {{9, 1, 1}});
  ASSERT_EQ(calls_of("func_80017C30").size(), 1u);
  EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 10u);
  // The request: stage 3, room 1 at (-3232, -1, 1536) facing 3072, flag
  // byte 0, fades 2 and 0xFF; the travel bytes 3 and 1.
  expect_effect(0x800C3560, 18, {{0, 2, uint32_t(-3232) & 0xFFFF}, {2, 2, 0xFFFF}, {4, 2, 1536},
                                 {10, 2, 3072}, {12, 1, 1}, {13, 1, 0}, {14, 1, 3}, {15, 1, 1},
                                 {16, 1, 2}, {17, 1, 0xFF}});
  expect_effect(0x800C1B89, 2, {{0, 1, 3}, {1, 1, 1}});
  frame(kRide, {}, {{9, 1, 2}});
  EXPECT_EQ(peek8(kRequest), 1u);
  EXPECT_EQ(peek_s16(0x800C3560), -3232);
  EXPECT_EQ(peek_s16(0x800C3562), -1);
  EXPECT_EQ(peek16(0x800C3564), 1536u);
  EXPECT_EQ(peek16(0x800C356A), 3072u);
  EXPECT_EQ(peek8(0x800C356E), 3u);
  EXPECT_EQ(peek8(0x800C356F), 1u);
  EXPECT_EQ(peek8(0x800C3570), 2u);
  EXPECT_EQ(peek8(0x800C3571), 0xFFu);
  EXPECT_EQ(peek8(0x800C1B89), 3u);
  EXPECT_EQ(peek8(0x800C1B8A), 1u);
  frame(kRide, {}, {});
  EXPECT_EQ(peek8(kRequest), 1u) << "until the handler answers 2";
  poke8(kRequest, 2);
  poke16(0x80098A72, 1);
  frame(kRide, {}, {});
  EXPECT_EQ(peek8(kRequest), 2u) << "while the fade runs";
  poke16(0x80098A72, 0);
  expect_effect(kRequest, 1, {{0, 1, 3}});  // the handshake answered
  frame(kRide, {{"func_80042314", {0x800B51B0u}}}, {});
  EXPECT_EQ(peek8(kRequest), 3u);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
}

TEST_P(RouteActorTownTest, WarningsFlagMessagesAndTheTalk) {
  running(5, 3);  // behaviour 5: a routine not served, answered by the test
  by_address = [](const port_test::address_call&) { return 0u; };
  put_words(kBehaviours + 20, {0x801E0100});
  poke16(0x800B521E, 49);
  poke16(0x800B5260, 99);  // half: 49
  const expected_call behaviour{0x801E0100u, {kWork}};
  frame(kMain, {behaviour}, {});
  EXPECT_TRUE(messages().empty()) << "49 is not below 49";
  poke16(0x800B521E, 48);
  poke8(kTextFlags, 0x08);
  frame(kMain, {behaviour}, {});
  EXPECT_TRUE(messages().empty()) << "window 0 open: tried again";
  poke8(kTextFlags, 0);
  frame(kMain, {behaviour, {"MojiTaskExec2", {0u, 21u}}}, {{240, 1, 1}});
  frame(kMain, {behaviour}, {});
  EXPECT_EQ(messages(), std::vector<uint32_t>{21}) << "once";
  // The flag messages: each rise the next, the third from then on.
  import_calls.clear();
  const uint32_t shown[] = {0x11, 0x22, 0x33, 0x33};
  for (uint32_t rise = 0; rise < 4; ++rise) {
    poke8(0x800B5221, 0x80);
    frame(kMain, {behaviour, {"MojiTaskExec2", {0u, shown[rise]}}},
          {{241, 1, 1}, {242, 1, rise < 2 ? rise + 1 : 2}});
    frame(kMain, {behaviour}, {});
    poke8(0x800B5221, 0);
    frame(kMain, {behaviour}, {{241, 1, 0}});
  }
  EXPECT_EQ(messages(), (std::vector<uint32_t>{0x11, 0x22, 0x33, 0x33}));
  // The talk: the target cleared even with window 0 open.
  import_calls.clear();
  poke32(kTalkTarget, kWork);
  poke8(kTextFlags, 0x08);
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  frame(kMain, {behaviour}, {});
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_TRUE(messages().empty());
  poke8(kTextFlags, 0);
  poke32(kTalkTarget, kWork);
  poke8(0x800B526D, 0x05);
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(0x800B526D, 1, {{0, 1, 0x45}});  // in conversation
  frame(kMain, {behaviour, {"func_80042238", {0x800B51B0u}}, {"MojiTaskExec2", {0u, 19u}}},
        {{8, 1, 3}, {9, 1, 0}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{19});
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(0x800B526D) & 0x40, 0x40u);
  ASSERT_EQ(calls_of("func_80042238").size(), 1u);
  EXPECT_EQ(calls_of("func_80042238")[0].args[0], 0x800B51B0u);
  // An inactive actor does nothing.
  poke8(kWork + 12, 1);
  poke32(kTalkTarget, kWork);
  frame(kMain, {}, {});
  EXPECT_EQ(peek32(kTalkTarget), kWork);
}

// The parked set-up keeps its place as the drawing position.
TEST_P(RouteActorTownTest, TheParkedSetUpDrawsItWhereItStands) {
  // Placed drawn (bit 0): the set-up adds bits 1 and 2 to it.
  parked(0x01, 77, 0);
  put_svector(kWork + 20, 321, -45, 678);
  poke16(kWork + 26, 0x5A5A);
  fill(kWork + 172, 8, 0xC3);
  {
    std::vector<field_value> f = parked_setup(0x07, 1);
    add(f, {{172, 2, 321}, {174, 2, uint32_t(-45) & 0xFFFF}, {176, 2, 678}, {178, 2, 0x5A5A}});
    frame(kParkedInit, {{"func_8002F9C4", {kWork, 0u}}}, f);
  }
  EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
  EXPECT_EQ(peek_s16(kWork + 20), 321);
}

TEST_P(RouteActorTownTest, TheParkedVehicleAnswersAPlayerFacingItsWay) {
  parked(0x00, 0, 0);
  {
    // The set-up shows its shadow in the same frame (bits 1 and 2 set).
    std::vector<field_value> f = start_copies(bytes(kWork, 268));
    add(f, parked_setup(0x06, 1));
    add(f, parked_place());
    frame(kParkedFrame, frame_calls(kParkedInit, false, true, 0), f);
  }
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 0), 6u);
  EXPECT_TRUE(calls_of("func_80051B68").empty()) << "bit 0 clear";
  ASSERT_EQ(calls_of("func_8002C8CC").size(), 1u);
  EXPECT_EQ(calls_of("func_8002C8CC")[0].args[1], 260u);
  poke8(kWork + 0, 7);
  frame(kParkedFrame, frame_calls(kBoardCheck, true, true, 0x20000008),
        start_copies(bytes(kWork, 268)));
  ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
  EXPECT_EQ(calls_of("func_80051B68")[0].args[3], 0x20000008u);
  struct {
    int32_t player_heading;
    bool asks;
  } facings[] = {{1000 - 384, true}, {1000 + 383, true}, {1000 - 385, false}, {1000 + 384, false}};
  for (const auto& c : facings) {
    SCOPED_TRACE(c.player_heading);
    poke16(kWork + 86, 1000);
    poke16(0x800B5206, uint32_t(c.player_heading));
    poke8(kStageByte, 5);
    poke8(0x800C1B91, 0);
    poke32(kTalkTarget, kWork);
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(0x800C1B91, 1, {{0, 1, c.asks ? 1u : 0u}});
    frame(kBoardCheck, {}, {});
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(0x800C1B91), c.asks ? 1u : 0u);
  }
  // Stage 0x1B: question 210 first, then by the answer.
  struct {
    uint32_t answer;
    uint32_t step_after, request;
  } answers[] = {{0, 0, 1}, {1, 0, 0}, {2, 1, 0}};
  for (const auto& c : answers) {
    SCOPED_TRACE(c.answer);
    import_calls.clear();
    poke8(kStageByte, 0x1B);
    poke8(0x800C1B91, 0);
    poke16(0x800B5206, 1000);
    poke8(kWork + 10, 0);
    poke32(kTalkTarget, kWork);
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    frame(kBoardCheck, {{"func_80063BC8", {0x800B51B0u, 0u, 0u, 210u}}}, {{10, 1, 1}});
    ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
    EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 210u);
    EXPECT_EQ(peek8(kWork + 10), 1u);
    poke8(kTextFlags, 0x08);
    frame(kBoardCheck, {}, {});  // window 0 open
    poke8(kTextFlags, 0);
    poke8(kAnswer, c.answer);
    expect_effect(0x800C1B91, 1, {{0, 1, c.request}});  // boarding asked for on the answer 0
    frame(kBoardCheck, {}, {{10, 1, c.step_after}});
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    EXPECT_EQ(peek8(0x800C1B91), c.request);
  }
}

TEST_P(RouteActorTownTest, TheParkedTalkerTalksAgainOnlyAfterTheRequestEnds) {
  parked(0x00, 77, 1);  // talk mode, message 77
  {
    std::vector<field_value> f = start_copies(bytes(kWork, 268));
    add(f, parked_setup(0x06, 3));
    add(f, parked_place());
    frame(kParkedFrame, frame_calls(kParkedInit, false, true, 0), f);
  }
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 0) & 6, 6u);
  frame(kParkedTalk, {}, {{10, 1, 1}, {68, 4, 0}, {72, 4, 0}});
  poke32(kTalkTarget, kWork);
  frame(kParkedTalk, {{"func_80063BC8", {kWork + 20, 0u, 0u, 77u}}}, {{10, 1, 2}});
  EXPECT_EQ(peek8(kWork + 10), 2u);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 77u);
  EXPECT_EQ(peek32(kTalkTarget), kWork) << "left for the request to clear";
  poke8(0x800987B0, 1);
  frame(kParkedTalk, {}, {});
  poke8(0x800987B0, 0);
  frame(kParkedTalk, {}, {{10, 1, 1}});
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

INSTANTIATE_TEST_SUITE_P(Copies, RouteActorTownTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<route_copy>& i) { return i.param.name; });

}  // namespace route_actor_town_test
