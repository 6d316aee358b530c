// The ruin lift on each stage's copy (0E, 13, 14): the exit room test, the
// exit lift's arrival, the heights kept in the status slots, the examine
// window, messages and answers, the kind-0 and kind-1 rides and travels,
// the exit rise, the stage-change request and its wait, the frame routine.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_lift_test {

namespace {

using namespace ruin_test;
using port_test::expected_call;

// One stage's copy of the lift: its routines, its behaviour table, the
// probe record and the two examine records.
struct lift_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, main, idle, travel, ride, exit_request, exit_wait, text_wait;
  uint32_t behaviours, probe, examine_a, examine_b;
  // Stage 14's kinds of lift: the dispatch by +3, its table and two empty
  // kind routines (0: the stage has none).
  uint32_t kinds_main = 0, kinds = 0, empty_a = 0, empty_b = 0;
};

const lift_copy kCopies[] = {
    {"Stage0E", &q5_st0e::kModule, 0x80109DEC, 0x8010A228, 0x8010A2A4, 0x8010A5D8, 0x8010A798,
     0x8010AA3C, 0x8010ABC4, 0x8010AC1C, 0x80110630, 0x801105E0, 0x801105EC, 0x801105F8},
    {"Stage13", &q5_st13::kModule, 0x80105A5C, 0x80105E98, 0x80105F14, 0x80106248, 0x80106408,
     0x801066AC, 0x80106834, 0x8010688C, 0x8011774C, 0x801176FC, 0x80117708, 0x80117714},
    {"Stage14", &q5_st14::kModule, 0x80101F2C, 0x80102368, 0x801023E4, 0x80102718, 0x801028D8,
     0x80102B7C, 0x80102D04, 0x80102D5C, 0x8011550C, 0x801154BC, 0x801154C8, 0x801154D4,
     0x80101EB4, 0x801154E0, 0x801032E0, 0x80103604},
};

// Status slots.
constexpr uint32_t kArrivalHandled = 0x800C1CA4;
constexpr uint32_t kUp0 = 0x800C1CA6;
constexpr uint32_t kUp1 = 0x800C1CA8;
constexpr uint32_t kDown1 = 0x800C1CAA;

constexpr uint32_t kRequest = 0x800C356C;

class LiftTest : public RuinTest, public testing::WithParamInterface<lift_copy> {
 protected:
  LiftTest() : cp(GetParam()) {
    // The player's records the lift writes, and its status slots, hold the
    // pattern, so that a store of 0 or a clear left out shows; a case seeds
    // what the routine reads.
    for (const auto& [a, n] : {std::pair<uint32_t, uint32_t>{kPlMode, 3}, {kPlayer + 12, 4},
                               {kPlActionFlags, 1}, {kPlX, 6}, {kPl16X, 12}, {kPlFacing, 2},
                               {kPlTalkTarget, 4}, {kPlHold16X, 33}, {kArrivalHandled, 8}})
      fill_pattern(a, n);
    poke8(kPlayer, 3);
    poke8(kPlMode, 1);
    load(cp.module);
    // The lift takes the player into its hold, carries and faces it and
    // answers its addressing; it keeps its heights in the status slots
    // 0x800C1CA4..0x800C1CAB and fills the stage-change request (its
    // position, facing, request byte, stage, room and fade bytes).
    writes_player_state();
    writes_player_place();
    writes_player_hold();
    writes_player_talk_target();
    also_writes(kArrivalHandled, 8);
    writes_stage_change_request();
  }
  // A lift as placed over the pattern (its slot as the allocator hands it
  // out): state byte +5, lift index +13, facing / 16 +15.
  uint32_t lift(uint32_t state, int32_t y, uint32_t index = 0, uint32_t facing16 = 0) {
    const uint32_t w = take_patterned(kPool80, 6, 230);
    put_fields(w, allocated(kPool80));
    poke8(w, 1);
    poke8(w + 5, state);
    poke8(w + 13, index);
    poke8(w + 15, facing16);
    put_svector(w + 56, 1000, y, 2000);
    put_words(cp.behaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA});
    return w;
  }
  // A lift set up already: mode 1 at y with its base, state and speed.
  uint32_t running(uint32_t state, int32_t y, int32_t base, uint32_t sub_state = 0,
                   uint32_t step = 0, int32_t speed = 0) {
    const uint32_t w = lift(state, y);
    poke8(w + 8, 1);
    poke8(w + 9, sub_state);
    poke8(w + 10, step);
    poke8(w + 14, uint32_t(speed));
    poke32(w + 44, uint32_t(base));
    return w;
  }
  void player_at(int32_t x, int32_t y, int32_t z, int32_t facing = 0) {
    put_svector(kPlX, x, y, z);
    put_vector(kPl16X, x * 65536, y * 65536, z * 65536);
    poke16(kPlFacing, uint32_t(facing));
  }
  void hold_answers(uint32_t v) {
    answer_import("func_80042238", [v](const port_test::import_call&) { return v; });
  }
  int32_t y(uint32_t w) { return peek_s16(w + 58); }
  size_t holds() { return calls_of("func_80042238").size(); }
  size_t lets_go() { return calls_of("func_80042314").size(); }
  // The player let go, and the draw entry every frame ends with.
  static expected_call let_go_call() { return {"func_80042314", {kPlayer}}; }
  static expected_call flag_test(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static expected_call hold_call() { return {"func_80042238", {kPlayer}}; }
  // The start of an ordinary kind-0 lift that is up, with flag 73 set: the
  // hold, the flag, the hold asked again, the ride down at 12 with its
  // sound.
  static std::vector<expected_call> ride_down_calls(uint32_t w) {
    return {hold_call(), flag_test(73), hold_call(), {"Sound_call2", {374, w + 56}}};
  }
  // The set-up's own fields on a lift as placed (facing 0): drawn, the
  // identity turn at +24 with its rotation +48 cleared, the word +44, the
  // index kept in +11; `finished`: the colour, mode 1 and the count 120.
  std::vector<field_value> set_up_fields(uint32_t w, uint32_t word44, bool finished) {
    std::vector<field_value> f = {{0, 1, peek8(w) | 6}, {11, 1, peek8(w + 13)}, {24, 4, 4096},
                                  {28, 4, 0},           {32, 4, 4096},          {36, 4, 0},
                                  {40, 4, 4096},        {44, 4, word44},        {48, 4, 0},
                                  {52, 4, 0}};
    if (finished) f.insert(f.end(), {{8, 1, 1}, {13, 1, 120}, {64, 4, 0x2C808080}});
    return f;
  }
  // The set-up's calls: the turn, the model bound (by the sub-id byte but
  // in stage 0E), `middle`, then (`runs`) the first frame's behaviour and
  // draw entry.
  static std::vector<expected_call> set_up_calls(uint32_t w, uint32_t sub_id,
                                                 std::vector<expected_call> middle, bool runs,
                                                 uint32_t routine = kRoutineA) {
    std::vector<expected_call> out = {{"RotMatrixYXZ", {w + 48, w + 24}}, {"func_8002F9C4", {w, sub_id}}};
    out.insert(out.end(), middle.begin(), middle.end());
    if (runs) {
      out.push_back({routine, {w}});
      out.push_back({"func_80051B68", {w, 5, 0xFFFFFFFF, 0}});
    }
    return out;
  }
  static expected_call draw_call(uint32_t w) { return {"func_80051B68", {w, 5, 0xFFFFFFFF, 0}}; }

  // What the lift writes in the player's record and the status slots.
  static uint32_t half(int32_t v) { return uint32_t(v) & 0xFFFF; }
  // The player's action byte as it becomes.
  void expect_actions(uint32_t v) { expect_effect(kPlActionFlags, 1, {{0, 1, v}}); }
  // The examine taken: the talk target cleared, the conversation bit set.
  void expect_examined() {
    expect_effect(kPlTalkTarget, 4, {{0, 4, 0}});
    expect_actions(peek8(kPlActionFlags) | 0x40);
  }
  // The conversation bit cleared (a cancel, a stop, a ride's end).
  void expect_talk_ended() { expect_actions(peek8(kPlActionFlags) & ~0x40u); }
  // Status slot `slot` (of 0x800C1CA4..0x800C1CAB) as it becomes.
  void expect_slot(uint32_t slot, int32_t v) {
    expect_effect(kArrivalHandled, 8, {{slot - kArrivalHandled, 2, half(v)}});
  }
  // The player taken into the lift's hold: state 3 from sub-state 1, the
  // hold bit 0x10, the hold place (x, y, z) as halfwords and 16.16 words,
  // the hold facing, +1088, +1092 and +1096 cleared.
  void expect_held(int32_t x, int32_t y, int32_t z, uint32_t facing) {
    expect_effect(kPlMode, 3, {{0, 1, 3}, {1, 1, 1}});
    expect_actions(peek8(kPlActionFlags) | 0x10);
    expect_effect(kPlHold16X, 33, {{0, 4, uint32_t(x) << 16}, {4, 4, uint32_t(y) << 16},
                                   {8, 4, uint32_t(z) << 16}, {16, 2, half(x)}, {18, 2, half(y)},
                                   {20, 2, half(z)}, {24, 2, 0}, {26, 2, facing}, {28, 2, 0},
                                   {32, 1, 0}});
  }
  // The player held where it stands, facing its way.
  void expect_held_in_place(uint32_t facing) {
    expect_held(peek_s16(kPlX), peek_s16(kPlY), peek_s16(kPlZ), facing);
  }
  // An exit lift's arrival, the lift facing `lift_facing` (its placed
  // facing / 16 x 16): the player put on the lift (x, y, z) facing away from
  // it, in its place and its hold's; `held`: taken into the hold as well,
  // and the arrival handled.
  void expect_arrival(uint32_t w, bool held, uint32_t lift_facing = 0) {
    const int32_t x = peek_s16(w + 56), y = peek_s16(w + 58), z = peek_s16(w + 60);
    const uint32_t facing = (lift_facing & 0xFFF) ^ 0x800;
    expect_effect(kPlX, 6, {{0, 2, half(x)}, {2, 2, half(y)}, {4, 2, half(z)}});
    expect_effect(kPlFacing, 2, {{0, 2, facing}});
    if (held) {
      expect_held(x, y, z, facing);
      expect_slot(kArrivalHandled, 1);
      return;
    }
    expect_effect(kPlHold16X, 33, {{0, 4, uint32_t(x) << 16}, {4, 4, uint32_t(y) << 16},
                                   {8, 4, uint32_t(z) << 16}, {16, 2, half(x)}, {18, 2, half(y)},
                                   {20, 2, half(z)}, {26, 2, facing}});
  }
  // A moving frame of a ride: the hold's y (and its 16.16 word) on by s.
  void expect_hold_moves(int32_t s) {
    const int32_t y = peek_s16(kPlHoldY) + s;
    expect_effect(kPlHold16X, 33, {{4, 4, uint32_t(y) << 16}, {18, 2, half(y)}});
  }

  const lift_copy& cp;
};

TEST_P(LiftTest, TheExitLiftStandsInStages0EAnd14AndRoom0OfStage13) {
  const struct {
    uint32_t stage, room;
    bool exit;
    int32_t rest_y;
    int32_t player_x, player_z;
  } cases[] = {{0x0E, 0, true, -385, 1000, 1990}, {0x14, 3, true, -1, 1010, 2000},
               {0x13, 0, true, -1, 1000, 1990},   {0x13, 1, false, 0, 1000, 2000},
               {0x09, 0, false, 0, 1000, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " room " << c.room);
    forget_calls();
    poke16(kArrivalHandled, 0);
    poke16(kUp0, 0);
    stage(c.stage, c.room);
    // Off the lift in x or in z only: no arrival; the ordinary lift takes
    // no player, standing on it or not.
    player_at(c.player_x, -50, c.player_z);
    const uint32_t w = lift(0, -700, 0, 2);
    // Facing 32: the turn about y with sine 201 and cosine 4091.
    geometry.sine(32, 201);
    geometry.sine(1056, 4091);
    expect_calls(set_up_calls(w, c.stage == 0x0E ? 0 : w + 12, {}, true));
    std::vector<field_value> f;
    for (const field_value& g : set_up_fields(w, c.exit ? 0 : uint32_t(-700), true))
      if (g.offset < 24 || g.offset > 40) f.push_back(g);
    f.insert(f.end(), {{24, 4, 4091}, {28, 4, 201}, {32, 4, 4096}, {36, 4, uint32_t(-201) & 0xFFFF},
                       {40, 4, 4091}, {50, 2, 32}, {9, 1, 0}, {10, 1, 0},
                       {16, 4, c.exit ? cp.examine_a : cp.examine_b}});
    if (c.exit) {
      f.insert(f.end(), {{14, 1, 8}, {58, 2, uint32_t(c.rest_y) & 0xFFFF}});
      expect_slot(kArrivalHandled, 1);  // no arrival: handled all the same
    }
    expect_effect(w, f);
    call(cp.init, w);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(peek8(w + 13), 120u);
    EXPECT_EQ(peek32(w + 64), 0x2C808080u);
    EXPECT_EQ(peek16(w + 50), 32u);
    EXPECT_EQ(peek8(w) & 6, 6u);
    if (c.exit) {
      EXPECT_EQ(y(w), c.rest_y);
      EXPECT_EQ(peek8(w + 14), 8u);
      EXPECT_EQ(peek16(kArrivalHandled), 1u);
      EXPECT_EQ(peek32(w + 16), cp.examine_a);
    } else {
      EXPECT_EQ(y(w), -700);
      EXPECT_EQ(peek_s32(w + 44), -700);
      EXPECT_EQ(peek16(kArrivalHandled), 0u);
      EXPECT_EQ(peek32(w + 16), cp.examine_b);  // placed with a facing
    }
    const uint32_t sub_id = c.stage == 0x0E ? 0 : w + 12;
    EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{w, sub_id}}));
    // Its first frame at once: the idle routine, then the draw entry.
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});
    EXPECT_EQ(args_of("func_80051B68", 4),
              (std::vector<std::vector<uint32_t>>{{w, 5, 0xFFFFFFFF, 0}}));
  }
}

TEST_P(LiftTest, AnArrivingPlayerIsTakenDownToTheGround) {
  stage(0x0E);
  poke16(kArrivalHandled, 0);
  player_at(1000, -50, 2000, 100);
  put_words(kPlHold1088, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  answer_import("func_80048EA4", [](const port_test::import_call&) { return uint32_t(-100); });
  const uint32_t w = lift(0, -700, 0, 0x20);
  // Facing 512: the turn about y by an eighth, sine and cosine 2896.
  geometry.sine(512, 2896);
  geometry.sine(1536, 2896);
  expect_calls(set_up_calls(w, 0,
                            {hold_call(), {"func_80048EA4", {w + 56, cp.probe, 0, 0xFFFF}},
                             {"Sound_call2", {374, w + 56}}},
                            true));
  std::vector<field_value> f;
  for (const field_value& g : set_up_fields(w, uint32_t(-100), true))
    if (g.offset < 24 || g.offset > 40) f.push_back(g);
  f.insert(f.end(), {{24, 4, 2896}, {28, 4, 2896}, {32, 4, 4096}, {36, 4, uint32_t(-2896) & 0xFFFF},
                     {40, 4, 2896}, {50, 2, 512}, {9, 1, 2}, {14, 1, 8}, {16, 4, cp.examine_a}});
  expect_effect(w, f);
  expect_arrival(w, true, 512);
  call(cp.init, w);
  expect_svector(kPlX, 1000, -700, 2000);
  expect_svector(kPlHoldX, 1000, -700, 2000);
  expect_vector(kPlHold16X, 1000 * 65536, -700 * 65536, 2000 * 65536);
  EXPECT_EQ(peek16(kPlFacing), 2560u);  // 512 reversed
  EXPECT_EQ(peek16(kPlHoldFacing), 2560u);
  EXPECT_EQ(peek16(kPlHold1088), 0u);
  EXPECT_EQ(peek16(kPlHold1092), 0u);
  EXPECT_EQ(peek8(kPlHold1096), 0u);
  EXPECT_EQ(peek8(kPlMode), 3u);
  EXPECT_EQ(peek8(kPlState), 1u);
  EXPECT_EQ(peek8(kPlActionFlags) & 0x10, 0x10u);
  EXPECT_EQ(peek8(w + 9), 2u);
  EXPECT_EQ(peek8(w + 14), 8u);
  EXPECT_EQ(peek_s32(w + 44), -100);
  EXPECT_EQ(args_of("func_80048EA4", 4),
            (std::vector<std::vector<uint32_t>>{{w + 56, cp.probe, 0, 0xFFFF}}));
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{374, w + 56}}));
  EXPECT_EQ(peek16(kArrivalHandled), 1u);
  EXPECT_EQ(peek8(w + 8), 1u);
}

// A refused hold, or a player already held, keeps the lift in mode 0; the
// next frame tries again.
TEST_P(LiftTest, AnArrivalThatCannotHoldThePlayerWaitsInMode0) {
  const struct {
    const char* name;
    uint32_t hold, player_mode;
  } cases[] = {{"hold refused", 0, 1}, {"player held already", 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forget_calls();
    stage(0x14);
    poke16(kArrivalHandled, 0);
    player_at(1000, 0, 2000);
    poke8(kPlMode, c.player_mode);
    hold_answers(c.hold);
    const uint32_t w = lift(0, -700);
    expect_calls(set_up_calls(w, w + 12, {hold_call()}, false));
    std::vector<field_value> f = set_up_fields(w, 0, false);
    f.push_back({16, 4, cp.examine_a});
    expect_effect(w, f);
    expect_arrival(w, false);  // put on the lift before the hold is asked
    call(cp.init, w);
    EXPECT_EQ(peek8(w + 8), 0u);
    EXPECT_EQ(peek16(kArrivalHandled), 0u);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(address_calls.empty());
    poke8(kPlMode, 1);
    hold_answers(1);
    // The ground under the lift (1 here) and the ride down.
    expect_calls(set_up_calls(w, w + 12,
                              {hold_call(), {"func_80048EA4", {w + 56, cp.probe, 0, 0xFFFF}},
                               {"Sound_call2", {374, w + 56}}},
                              true));
    f = set_up_fields(w, 1, true);
    f.insert(f.end(), {{9, 1, 2}, {14, 1, 8}, {16, 4, cp.examine_a}});
    expect_effect(w, f);
    expect_arrival(w, true);
    call(cp.init, w);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(peek8(w + 9), 2u);
    EXPECT_EQ(peek8(kPlMode), 3u);
  }
}

TEST_P(LiftTest, AnExitLiftArrivesOnlyOnceAndOnlyAsPlaced) {
  const struct {
    const char* name;
    uint32_t state, handled;
  } cases[] = {{"arrival handled", 0, 1}, {"not as placed", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage(0x0E);
    poke16(kArrivalHandled, c.handled);
    player_at(1000, 0, 2000);
    const uint32_t w = lift(c.state, -700);
    expect_calls(set_up_calls(w, 0, {}, true));
    std::vector<field_value> f = set_up_fields(w, 0, true);
    f.insert(f.end(), {{9, 1, 0}, {10, 1, 0}, {14, 1, 8}, {16, 4, cp.examine_a},
                       {58, 2, uint32_t(-385) & 0xFFFF}});
    expect_effect(w, f);
    call(cp.init, w);
    EXPECT_EQ(peek8(w + 9), 0u);
    EXPECT_EQ(y(w), -385);
    EXPECT_EQ(peek8(kPlMode), 1u);
    EXPECT_EQ(peek16(kArrivalHandled), c.handled);
  }
}

// An ordinary lift comes back where it was left: a kind-0 lift up at its
// index's slot, a lift placed up as the down kind-1 lift of slot
// 0x800C1CAA.
TEST_P(LiftTest, TheStatusSlotsBringBackAnOrdinaryLiftsHeight) {
  const struct {
    const char* name;
    uint32_t state, index;
    int32_t up0, up1, down1;
    uint32_t state_after;
    int32_t y_after;
  } cases[] = {
      {"index 0 up", 0x00, 0, -1000, -1200, 0, 0x02, -1000},
      {"index 1 up", 0x01, 1, -1000, -1200, 0, 0x02, -1200},
      {"kind 1 kept", 0x10, 0, -1000, 0, 0, 0x12, -1000},
      {"not up", 0x10, 1, -1000, 0, 0, 0x10, -700},
      {"placed up, kind-1 slot", 0x02, 0, -1000, 0, -500, 0x11, -500},
      {"kind-1 slot over any high nibble", 0x22, 0, 0, 0, -500, 0x11, -500},
      {"placed up, no slot", 0x02, 0, -1000, 0, 0, 0x02, -700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage(0x09);
    poke16(kUp0, uint32_t(c.up0));
    poke16(kUp1, uint32_t(c.up1));
    poke16(kDown1, uint32_t(c.down1));
    const uint32_t w = lift(c.state, -700, c.index);
    expect_calls(set_up_calls(w, w + 12, {}, true));
    std::vector<field_value> f = set_up_fields(w, uint32_t(-700), true);
    f.insert(f.end(), {{5, 1, c.state_after}, {9, 1, 0}, {10, 1, 0}, {16, 4, cp.examine_a},
                       {58, 2, uint32_t(c.y_after) & 0xFFFF}});
    expect_effect(w, f);
    call(cp.init, w);
    EXPECT_EQ(peek8(w + 5), c.state_after);
    EXPECT_EQ(y(w), c.y_after);
    EXPECT_EQ(peek_s32(w + 44), -700);
    EXPECT_EQ(peek8(w + 11), c.index);
    EXPECT_EQ(peek32(w + 16), cp.examine_a);
  }
}

// The player's facing must lie strictly between the lift's facing + 1568
// and + 2528, both taken modulo 4096 and compared plainly, and the player
// must have addressed this lift.
TEST_P(LiftTest, TheExamineWindowAndItsNeverOpeningFacings) {
  const struct {
    int32_t lift_facing, player_facing;
    bool addressed, opens;
  } cases[] = {
      {0, 1568, true, false},    {0, 1569, true, true},     {0, 2527, true, true},
      {0, 2528, true, false},    {0, 2000, false, false},   {-1088, 480, true, false},
      {-1088, 481, true, true},  {-1088, 1439, true, true}, {-1088, 1440, true, false},
      {1792, 3500, true, false}, {1792, 100, true, false},  {1792, 4095, true, false},
  };
  stage(0x09);
  set_flag(73);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lift_facing << " / " << c.player_facing);
    const uint32_t w = running(1, -700, -700);
    poke16(w + 50, uint32_t(c.lift_facing));
    player_at(0, 0, 0, c.player_facing);
    poke32(kPlTalkTarget, c.addressed ? w : w + 80);
    poke8(kPlActionFlags, 0);
    // Stage 09's lift placed down (state 1) with flag 73 set opens no message.
    expect_calls(c.opens ? std::vector<expected_call>{flag_test(73)} : std::vector<expected_call>{});
    expect_effect(w, c.opens ? std::vector<field_value>{{10, 1, 1}} : std::vector<field_value>{});
    if (c.opens) expect_examined();
    call(cp.idle, w);
    EXPECT_EQ(peek8(w + 10), c.opens ? 1u : 0u);
    EXPECT_EQ(peek32(kPlTalkTarget), c.opens ? 0u : (c.addressed ? w : w + 80));
    EXPECT_EQ(peek8(kPlActionFlags), c.opens ? 0x40u : 0u);
  }
}

TEST_P(LiftTest, TheExaminedLiftsMessageByStageStateAndFlag73) {
  const struct {
    uint32_t stage, room, state;
    bool flag73;
    std::vector<std::vector<uint32_t>> shown;
  } cases[] = {
      {0x0E, 0, 0, false, {{0, 19}}}, {0x14, 0, 2, true, {{0, 19}}},
      {0x13, 0, 0, true, {{0, 23}}},  {0x13, 0, 1, false, {{0, 6}}},
      {0x09, 0, 0, true, {{0, 23}}},  {0x09, 0, 1, false, {{0, 6}}},
      {0x09, 0, 2, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " state " << c.state);
    forget_calls();
    stage(c.stage, c.room);
    set_flag(73, c.flag73);
    const uint32_t w = running(c.state, -700, -700);
    player_at(0, 0, 0, 2000);
    poke32(kPlTalkTarget, w);
    std::vector<expected_call> calls;
    if (c.stage == 0x13) calls.push_back(flag_test(1611));
    if (c.stage != 0x0E && c.stage != 0x14 && c.state != 0) calls.push_back(flag_test(73));
    for (const auto& m : c.shown) calls.push_back({"MojiTaskExec2", {m[0], m[1]}});
    expect_calls(calls);
    expect_effect(w, {{10, 1, 1}});
    expect_examined();
    call(cp.idle, w);
    EXPECT_EQ(messages(), c.shown);
    EXPECT_EQ(peek8(w + 10), 1u);
  }
}

// The answer is read once the windows are closed: the first answer starts
// the lift, another cancels; with no question of its own the lift reads
// the last question's answer.
TEST_P(LiftTest, TheAnswerStartsOrCancelsOnceTheWindowsClose) {
  stage(0x09);
  set_flag(73);
  const struct {
    const char* name;
    uint32_t mask;
    bool starts;
    uint32_t step_after;
  } cases[] = {{"window running", kWindowBusy, false, 1},
               {"first answer", 0, true, 1},
               {"second answer", 1, false, 0},
               {"answer 5", 5, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forget_calls();
    const uint32_t w = running(2, -1400, -700, 0, 1);
    poke8(kPlActionFlags, 0x40);
    player_at(150, -1400, 250, 700);
    poke32(kMojiMask, c.mask);
    expect_calls(c.starts ? ride_down_calls(w) : std::vector<expected_call>{});
    expect_effect(w, c.starts ? std::vector<field_value>{{9, 1, 2}, {14, 1, 12}}
                              : std::vector<field_value>{{10, 1, c.step_after}});
    if (c.starts) expect_held_in_place(700);
    else if (c.step_after == 0) expect_talk_ended();  // cancelled
    call(cp.idle, w);
    EXPECT_EQ(holds() > 0, c.starts);
    EXPECT_EQ(peek8(w + 9), c.starts ? 2u : 0u);
    EXPECT_EQ(peek8(w + 10), c.step_after);
    EXPECT_EQ(peek8(kPlActionFlags) & 0x40, c.mask & 0xFF ? 0u : 0x40u);
  }
}

TEST_P(LiftTest, AnExamineWithoutAQuestionTakesTheLastAnswer) {
  stage(0x09);
  set_flag(73);
  const uint32_t w = running(2, -1400, -700);
  player_at(0, 0, 0, 2000);
  poke32(kPlTalkTarget, w);
  poke32(kMojiMask, 1);  // left by an earlier question
  // Placed up with flag 73 set: no message.
  expect_calls({flag_test(73)});
  expect_effect(w, {{10, 1, 1}});
  expect_examined();
  call(cp.idle, w);
  EXPECT_TRUE(messages().empty());
  expect_calls({});
  expect_effect(w, {{10, 1, 0}});
  expect_talk_ended();  // the last question's second answer cancels
  call(cp.idle, w);
  EXPECT_EQ(peek8(w + 10), 0u);
  EXPECT_EQ(holds(), 0u);
}

// Steps past 1 start at once while flag 73 is set (the answer is not read),
// else they read the answer; stage 13 does nothing while flag 1611 is set.
TEST_P(LiftTest, OtherStepsStartWhileFlag73IsSetAndStage13WaitsFor1611) {
  const struct {
    const char* name;
    uint32_t stage;
    bool flag73, flag1611;
    uint32_t mask;
    bool starts;
  } cases[] = {{"flag 73 set", 0x09, true, false, kWindowBusy | 1, true},
               {"flag 73 clear, answer 0", 0x09, false, false, 0, true},
               {"flag 73 clear, window busy", 0x09, false, false, kWindowBusy, false},
               {"stage 13, flag 1611", 0x13, true, true, 0, false},
               {"stage 09, flag 1611", 0x09, true, true, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forget_calls();
    stage(c.stage, 1);
    set_flag(73, c.flag73);
    set_flag(1611, c.flag1611);
    poke32(kMojiMask, c.mask);
    const uint32_t w = running(2, -1400, -700, 0, 2);
    player_at(150, -1400, 250, 700);
    poke8(kPlActionFlags, 0x40);
    std::vector<expected_call> calls;
    std::vector<field_value> f;
    if (c.stage == 0x13) calls.push_back(flag_test(1611));
    if (!(c.stage == 0x13 && c.flag1611)) {
      calls.push_back(flag_test(73));
      if (c.flag73) {
        for (const expected_call& r : ride_down_calls(w)) calls.push_back(r);
        f = {{9, 1, 2}, {14, 1, 12}};
        expect_held_in_place(700);
      } else if (!(c.mask & kWindowBusy)) {
        // The answer 0 starts, and flag 73 clear cancels the start.
        calls.insert(calls.end(), {hold_call(), flag_test(73)});
        f = {{10, 1, 0}};
        expect_talk_ended();
      }
    }
    expect_calls(calls);
    expect_effect(w, f);
    call(cp.idle, w);
    EXPECT_EQ(holds() > 0, c.starts);
  }
}

// A refused hold leaves everything as it was; the start is tried again on
// the next frame with the question already answered.
TEST_P(LiftTest, ARefusedHoldIsTriedAgainNextFrame) {
  stage(0x09);
  set_flag(73);
  const uint32_t w = running(2, -1400, -700, 0, 1);
  hold_answers(0);
  expect_calls({hold_call()});
  expect_effect(w, {});
  call(cp.idle, w);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek8(w + 10), 1u);
  EXPECT_EQ(peek8(kPlMode), 1u);
  EXPECT_TRUE(sounds().empty());
  hold_answers(1);
  player_at(150, -1400, 250, 700);
  expect_calls(ride_down_calls(w));
  expect_effect(w, {{9, 1, 2}, {14, 1, 12}});
  expect_held_in_place(700);
  call(cp.idle, w);
  EXPECT_EQ(peek8(w + 9), 2u);
  EXPECT_EQ(peek8(kPlMode), 3u);
}

TEST_P(LiftTest, AnOrdinaryLiftWithFlag73ClearCancelsItsStart) {
  stage(0x09);
  const uint32_t w = running(2, -1400, -700, 0, 1);
  poke8(kPlActionFlags, 0x40);
  expect_calls({hold_call(), flag_test(73)});
  expect_effect(w, {{10, 1, 0}});
  expect_talk_ended();
  call(cp.idle, w);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek8(w + 10), 0u);
  EXPECT_EQ(peek8(kPlActionFlags), 0u);
  EXPECT_EQ(peek8(kPlMode), 1u);
}

// A kind-0 lift travels up empty to 736 above its base and keeps that
// height in its slot; examined up, it carries the player back down to its
// base, frees the slot and is down.
TEST_P(LiftTest, AKind0LiftTravelsUp736AndRidesThePlayerDown) {
  const struct {
    uint32_t index, slot;
  } cases[] = {{0, kUp0}, {2, kUp1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    forget_calls();
    empty_sound_queue();
    stage(0x09);
    set_flag(73);
    poke8(kPlMode, 1);
    player_at(990, -1300, 1990, 300);
    const uint32_t w = running(0x01, -500, -500, 0, 2);
    poke8(w + 11, c.index);
    // Not up: it travels up empty at 12 a frame.
    expect_calls({flag_test(73), hold_call(), flag_test(73), {"Sound_call2", {376, w + 56}}});
    expect_effect(w, {{9, 1, 1}, {14, 1, uint32_t(-12) & 0xFF}});
    call(cp.idle, w);
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(int8_t(peek8(w + 14)), -12);
    int frames = 0;
    while (peek8(w + 9) == 1 && frames < 100) {
      const int32_t at = -500 - 12 * (frames + 1);
      if (at > -500 - 736) {
        expect_calls({});
        expect_effect(w, {{58, 2, uint32_t(at) & 0xFFFF}});
      } else {
        // 736 above its base it stops, up, its height kept in its slot.
        expect_calls({{"Sound_call2", {377, w + 56}}});
        expect_effect(w, {{5, 1, 0x02}, {9, 1, 0}, {10, 1, 0}, {58, 2, uint32_t(-1236) & 0xFFFF}});
        expect_talk_ended();
        expect_slot(c.slot, -1236);
      }
      call(cp.travel, w);
      ++frames;
    }
    EXPECT_EQ(frames, 62);
    EXPECT_EQ(y(w), -1236);
    EXPECT_EQ(peek_s16(c.slot), -1236);
    EXPECT_EQ(peek8(w + 5), 0x02u);
    EXPECT_EQ(peek8(w + 10), 0u);

    poke8(w + 10, 2);
    std::vector<expected_call> calls = {flag_test(73)};
    for (const expected_call& r : ride_down_calls(w)) calls.push_back(r);
    expect_calls(calls);
    expect_effect(w, {{9, 1, 2}, {14, 1, 12}});
    expect_held_in_place(300);
    call(cp.idle, w);
    EXPECT_EQ(peek8(w + 9), 2u);
    EXPECT_EQ(peek8(w + 14), 12u);
    EXPECT_EQ(peek8(kPlMode), 3u);
    EXPECT_EQ(peek8(kPlState), 1u);
    EXPECT_EQ(peek8(kPlActionFlags) & 0x10, 0x10u);
    expect_svector(kPlHoldX, 990, -1300, 1990);
    expect_vector(kPlHold16X, 990 * 65536, -1300 * 65536, 1990 * 65536);
    EXPECT_EQ(peek16(kPlHoldFacing), 300u);
    EXPECT_EQ(holds(), 3u);  // once for the travel, twice for the ride (the second unused)
    frames = 0;
    while (peek8(w + 9) == 2 && frames < 100) {
      const int32_t at = -1236 + 12 * (frames + 1);
      expect_hold_moves(12);
      if (at < -500) {
        expect_calls({});
        expect_effect(w, {{58, 2, uint32_t(at) & 0xFFFF}});
      } else {
        // At its base: the player let go, the lift down, its slot freed.
        expect_calls({let_go_call(), {"Sound_call2", {375, w + 56}}});
        expect_effect(w, {{5, 1, 0x01}, {9, 1, 0}, {10, 1, 0}, {58, 2, uint32_t(at) & 0xFFFF}});
        expect_talk_ended();
        expect_slot(c.slot, 0);
      }
      call(cp.ride, w);
      ++frames;
    }
    EXPECT_EQ(frames, 62);
    EXPECT_EQ(y(w), -492);  // left where the last step put it
    EXPECT_EQ(peek_s16(kPlHoldY), -1300 + 62 * 12);
    EXPECT_EQ(peek_s32(kPlHold16Y), (-1300 + 62 * 12) * 65536);
    EXPECT_EQ(peek_s16(c.slot), 0);
    EXPECT_EQ(peek8(w + 5), 0x01u);
    EXPECT_EQ(lets_go(), 1u);
    EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{376, 377, 374, 375}));
  }
}

// A kind-1 lift's first ride shows message 19 first and rides on with
// message 27 once window 0 is closed; later rides start at once.
TEST_P(LiftTest, AKind1LiftsFirstRideWaitsForItsMessage) {
  stage(0x09);
  set_flag(73);
  const uint32_t w = running(0x12, -800, -800, 0, 2);
  player_at(150, -1400, 250, 700);
  // Started with flag 73 set, held twice, the first ride's flag 107 set
  // with its message.
  const std::vector<expected_call> start = {flag_test(73), hold_call(), flag_test(73), hold_call(),
                                            flag_test(107)};
  std::vector<expected_call> calls = start;
  calls.insert(calls.end(), {{"Sce_flag_on", {107}}, {"MojiTaskExec2", {0, 19}}});
  expect_calls(calls);
  expect_effect(w, {{9, 1, 5}, {14, 1, 12}});
  expect_held_in_place(2047);  // the hold facing 2047 for the kind-1 ride
  call(cp.idle, w);
  EXPECT_TRUE(flag(107));
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 19}}));
  EXPECT_EQ(peek8(w + 9), 5u);
  EXPECT_EQ(peek8(w + 14), 12u);
  EXPECT_EQ(peek16(kPlHoldFacing), 2047u);
  EXPECT_TRUE(sounds().empty());
  poke32(kMojiMask, kWindowBusy | kWindow0Open);
  expect_calls({});
  expect_effect(w, {});
  call(cp.text_wait, w);
  EXPECT_EQ(peek8(w + 9), 5u);
  poke32(kMojiMask, kWindowBusy | kWindow4Open);
  expect_calls({{"Sound_call2", {374, w + 56}}, {"MojiTaskExec2", {0, 27}}});
  expect_effect(w, {{9, 1, 2}, {14, 1, 4}});
  call(cp.text_wait, w);
  EXPECT_EQ(peek8(w + 9), 2u);
  EXPECT_EQ(peek8(w + 14), 4u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{374, w + 56}}));
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 19}, {0, 27}}));

  forget_calls();
  const uint32_t again = running(0x12, -800, -800, 0, 2);
  calls = start;
  calls.push_back({"Sound_call2", {374, again + 56}});
  expect_calls(calls);
  expect_effect(again, {{9, 1, 2}, {14, 1, 4}});
  expect_held_in_place(2047);
  call(cp.idle, again);
  EXPECT_EQ(peek8(again + 9), 2u);
  EXPECT_EQ(peek8(again + 14), 4u);
  EXPECT_EQ(peek16(kPlHoldFacing), 2047u);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{374, again + 56}}));
}

// A kind-1 lift moves only while the player faces 2047 and ends its ride
// once it is 1120 or more from its base, moving or not.
TEST_P(LiftTest, AKind1RideMovesAtFacing2047AndEnds1120Down) {
  const struct {
    int32_t from;
    int32_t facing;
    int32_t to;
    bool ends;
  } cases[] = {{0, 2046, 0, false},       {0, 2047, 4, false},       {1112, 2047, 1116, false},
               {1116, 2047, 1120, true},  {1120, 0, 1120, true},     {1116, 2046, 1116, false}};
  stage(0x09);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " facing " << c.facing);
    forget_calls();
    poke16(kDown1, 0);
    player_at(0, 0, 0, c.facing);
    poke16(kPlHoldY, uint32_t(-900 + c.from));
    const uint32_t w = running(0x12, -800 + c.from, -800, 2, 1, 4);
    std::vector<field_value> f = {{58, 2, uint32_t(-800 + c.to) & 0xFFFF}};
    if (c.facing == 2047) expect_hold_moves(4);
    if (c.ends) {
      expect_calls({let_go_call(), {"Sound_call2", {375, w + 56}}});
      f.insert(f.end(), {{5, 1, 0x11}, {9, 1, 0}, {10, 1, 0}});
      expect_talk_ended();
      expect_slot(kDown1, -800 + c.to);  // the down height kept
    } else {
      expect_calls({});
    }
    expect_effect(w, f);
    call(cp.ride, w);
    EXPECT_EQ(y(w), -800 + c.to);
    EXPECT_EQ(peek_s16(kPlHoldY), -900 + c.to);
    EXPECT_EQ(lets_go(), c.ends ? 1u : 0u);
    EXPECT_EQ(peek8(w + 9), c.ends ? 0u : 2u);
    EXPECT_EQ(peek_s16(kDown1), c.ends ? -800 + c.to : 0);
    EXPECT_EQ(peek8(w + 5), c.ends ? 0x11u : 0x12u);
    EXPECT_EQ(sounds().size(), c.ends ? 1u : 0u);
  }
}

// Travelling up, a kind-1 lift stops once it reaches its base, at
// 2y - base + 16, and frees the down slot.
TEST_P(LiftTest, AKind1LiftTravellingUpStopsAt2YLessBasePlus16) {
  const struct {
    int32_t from;
    bool stops;
    int32_t at;
  } cases[] = {{17, false, 5}, {12, true, 16}, {5, true, 2}};
  stage(0x09);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    forget_calls();
    poke16(kDown1, uint32_t(-800 + 1120));
    const uint32_t w = running(0x11, -800 + c.from, -800, 1, 1, -12);
    if (c.stops) {
      expect_calls({{"Sound_call2", {377, w + 56}}});
      expect_effect(w, {{5, 1, 0x12}, {9, 1, 0}, {10, 1, 0}, {58, 2, uint32_t(-800 + c.at) & 0xFFFF}});
      expect_talk_ended();
      expect_slot(kDown1, 0);  // no longer down
    } else {
      expect_calls({});
      expect_effect(w, {{58, 2, uint32_t(-800 + c.at) & 0xFFFF}});
    }
    call(cp.travel, w);
    EXPECT_EQ(y(w), -800 + c.at);
    EXPECT_EQ(peek8(w + 9), c.stops ? 0u : 1u);
    EXPECT_EQ(peek_s16(kDown1), c.stops ? 0 : -800 + 1120);
    EXPECT_EQ(peek8(w + 5), c.stops ? 0x12u : 0x11u);
  }
}

// The exit lift answered: it rises 8 a frame for 111 frames, then starts
// fade 10 and goes to the request.
TEST_P(LiftTest, TheExitLiftRises111FramesThenFades) {
  stage(0x14, 1);
  const uint32_t w = running(0, -1, -1, 0, 1, 8);
  expect_calls({hold_call(), {"Sound_call2", {376, w + 56}}});
  expect_effect(w, {{9, 1, 1}, {13, 1, 159}, {14, 1, uint32_t(-8) & 0xFF}});
  call(cp.idle, w);
  EXPECT_EQ(peek8(w + 13), 159u);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{376, w + 56}}));
  for (int i = 0; i < 111; ++i) {
    expect_calls({});
    expect_effect(w, {{13, 1, uint32_t(158 - i)}, {58, 2, uint32_t(-1 - 8 * (i + 1)) & 0xFFFF}});
    call(cp.travel, w);
  }
  EXPECT_EQ(y(w), -1 - 888);
  EXPECT_EQ(peek8(w + 13), 48u);
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  expect_calls({{"func_80017C30", {10}}});
  expect_effect(w, {{9, 1, 3}});
  call(cp.travel, w);
  EXPECT_EQ(args_of("func_80017C30", 1), (std::vector<std::vector<uint32_t>>{{10}}));
  EXPECT_EQ(peek8(w + 9), 3u);
  EXPECT_EQ(y(w), -1 - 888);
}

// The exit lift ends its ride on the ground under it.
TEST_P(LiftTest, TheExitLiftsRideEndsOnTheGround) {
  stage(0x0E);
  const uint32_t w = running(0, -110, -100, 2, 1, 8);
  poke16(kPlHoldY, uint32_t(-210));
  expect_calls({});
  expect_effect(w, {{58, 2, uint32_t(-102) & 0xFFFF}});
  expect_hold_moves(8);
  call(cp.ride, w);
  EXPECT_EQ(y(w), -102);
  EXPECT_EQ(lets_go(), 0u);
  expect_calls({let_go_call(), {"Sound_call2", {375, w + 56}}});
  expect_effect(w, {{9, 1, 0}, {10, 1, 0}, {58, 2, uint32_t(-100) & 0xFFFF}});
  expect_hold_moves(8);  // the frame moves before it finds the ground
  expect_talk_ended();
  call(cp.ride, w);
  EXPECT_EQ(y(w), -100);
  EXPECT_EQ(lets_go(), 1u);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{375, w + 56}}));
}

TEST_P(LiftTest, TheExitRequestNamesTheStagesTarget) {
  const struct {
    uint32_t stage, status_8b;
    uint32_t target_stage, room;
    int32_t x, y, z, facing;
  } cases[] = {{0x14, 0, 0x0B, 2, -512, -257, -625, 0},
               {0x0E, 1, 0x0C, 0, 3052, -1, 5117, 0},
               {0x13, 1, 0x13, 12, 0, -1, -448, 2048},
               {0x13, 0, 0x0A, 0, -6656, -1537, 6112, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << ", 0x800C1B8B " << c.status_8b);
    forget_calls();
    stage(c.stage);
    poke8(0x800C1B8B, c.status_8b);
    fill(0x800C3558, 28, 0xEE);
    const uint32_t w = running(0, -889, -1, 3);
    expect_calls({{"Sound_call2", {377, w + 56}}});
    expect_effect(w, {{9, 1, 4}});
    // The request: the target place and facing, request 1, flag byte 0,
    // the stage and room, fades 2 (arrival) and 0xFF (departure).
    expect_effect(0x800C3560, 18, {{0, 2, half(c.x)}, {2, 2, half(c.y)}, {4, 2, half(c.z)},
                                   {10, 2, half(c.facing)}, {12, 1, 1}, {13, 1, 0},
                                   {14, 1, c.target_stage}, {15, 1, c.room}, {16, 1, 2},
                                   {17, 1, 0xFF}});
    call(cp.exit_request, w);
    EXPECT_EQ(peek8(kRequest), 1u);
    EXPECT_EQ(peek8(0x800C356E), c.target_stage);
    EXPECT_EQ(peek8(0x800C356F), c.room);
    expect_svector(0x800C3560, c.x, c.y, c.z);
    EXPECT_EQ(peek_s16(0x800C356A), c.facing);
    EXPECT_EQ(peek8(0x800C356D), 0u);
    EXPECT_EQ(peek8(0x800C3570), 2u);     // arrival fade
    EXPECT_EQ(peek8(0x800C3571), 0xFFu);  // no departure fade
    EXPECT_EQ(peek8(w + 9), 4u);
    EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{377, w + 56}}));
  }
}

// The request goes from 2 to 3 (and the player is let go) only once no fade
// runs.
TEST_P(LiftTest, TheExitWaitLetsTheChangeGoOnceNoFadeRuns) {
  const struct {
    uint32_t request, fade;
    bool goes;
  } cases[] = {{2, 0, true}, {2, 1, false}, {1, 0, false}, {3, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.request << " / " << c.fade);
    forget_calls();
    poke8(kRequest, c.request);
    poke16(kFadeWord, c.fade);
    const uint32_t w = running(0, -889, -1, 4);
    expect_calls(c.goes ? std::vector<expected_call>{let_go_call()} : std::vector<expected_call>{});
    expect_effect(w, {});
    if (c.goes) expect_effect(kRequest, 1, {{0, 1, 3}});  // the change let go
    call(cp.exit_wait, w);
    EXPECT_EQ(peek8(kRequest), c.goes ? 3u : c.request);
    EXPECT_EQ(lets_go(), c.goes ? 1u : 0u);
    EXPECT_EQ(peek8(w + 9), 4u);
  }
}

// Each copy reads its own tables: set up in stage 13's room 4 with its
// examine record, running its own behaviour table.
TEST_P(LiftTest, EachCopyReadsItsOwnTables) {
  stage(0x13, 4);
  poke16(kUp0, 0);
  const uint32_t w = lift(0, -700);
  put_words(cp.behaviours, {kRoutineB});
  forget_calls();
  expect_calls(set_up_calls(w, w + 12, {}, true, kRoutineB));
  std::vector<field_value> f = set_up_fields(w, uint32_t(-700), true);
  f.insert(f.end(), {{9, 1, 0}, {10, 1, 0}, {16, 4, cp.examine_a}, {58, 2, uint32_t(-700) & 0xFFFF}});
  expect_effect(w, f);
  call(cp.init, w);
  EXPECT_EQ(peek32(w + 16), cp.examine_a);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineB});
}

// The frame routine: the behaviour of this copy's table by +9, called with
// the work, then the draw entry.
TEST_P(LiftTest, TheFrameRunsItsSubStateThenDraws) {
  const uint32_t w = running(2, -300, -300, 3);
  put_words(cp.behaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineC, kRoutineA, kRoutineA});
  forget_calls();
  expect_calls({{kRoutineC, {w}}, draw_call(w)});
  expect_effect(w, {});
  call(cp.main, w);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutineC);
  EXPECT_EQ(address_calls[0].args[0], w);
  EXPECT_EQ(args_of("func_80051B68", 4),
            (std::vector<std::vector<uint32_t>>{{w, 5, 0xFFFFFFFF, 0}}));
}

// Stage 14's kinds: the routine of its table by +3, called with the work;
// the two empty kinds change nothing and ask nothing.
TEST_P(LiftTest, TheKindsRunByTheirTable) {
  if (cp.kinds_main == 0) GTEST_SKIP() << "no kinds' dispatch on this stage";
  const uint32_t w = lift(0, -300);
  fill_pattern(w, 80);
  poke8(w + 3, 2);
  put_words(cp.kinds, {kRoutineA, kRoutineB, kRoutineC});
  forget_calls();
  by_address = [](const port_test::address_call&) { return 0x5A5A0001u; };
  expect_calls({{kRoutineC, {w}}});
  expect_effect(w, {});
  EXPECT_EQ(call(cp.kinds_main, w), 0x5A5A0001u) << "the kind routine's result";
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutineC);
  EXPECT_EQ(address_calls[0].args[0], w);
  for (uint32_t empty : {cp.empty_a, cp.empty_b}) {
    SCOPED_TRACE(empty);
    const std::vector<uint8_t> before = bytes(w, 80);
    forget_calls();
    expect_calls({});
    expect_effect(w, {});
    call(empty, w);
    EXPECT_EQ(bytes(w, 80), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, LiftTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<lift_copy>& i) { return i.param.name; });

}  // namespace

}  // namespace ruin_lift_test
