// Stage 0E's props: the pillar's blows, its fall and the ground under its
// two places, its shudder; the tipping slab's reach, its place and its 13
// frames; the spinner's volumes on the z axis and its damage byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_props_test {

// Routines of the stage called by address; the calls and effects they make are checked against
// lists stated beforehand.
constexpr uint32_t kPillarInit = 0x80107C94, kPillarRun = 0x80107DE0;
constexpr uint32_t kPillarFall = 0x801080AC, kPillarRock = 0x801081AC;
constexpr uint32_t kPillarSubStates = 0x801104E0;
constexpr uint32_t kSlabInit = 0x8010834C, kSlabWait = 0x80108448, kSlabTip = 0x80108540;
constexpr uint32_t kSpinnerInit = 0x801078A8, kSpinnerRun = 0x801079BC;
// The pool's slot 7, at 0x8009D6DC. The list builders below name kProp rather than a parameter, so
// they hold for a prop in this slot only.
constexpr uint32_t kProp = 0x8009CF88 + 268 * 7;
// Free addresses where the spinner test lays out its record table and one record. Class 9 is read
// from 0x801F0800 + 36.
constexpr uint32_t kRecords268 = 0x801F0800, kSpinnerRec = 0x801F1200;
constexpr uint32_t kSpinnerClass = 9;
// The first entry of the sub-state table, run while +9 is 0.
constexpr uint32_t kPillarRest = 0x801080A4;
constexpr uint32_t kPlayer = 0x800B51B0;

using port_test::any_word;
using port_test::expected_call;

// One volume as registered: its point and its owner word.
struct volume {
  int32_t x, y, z;
  uint32_t owner;
  bool operator==(const volume&) const = default;
};
// The map point named to the grid query, and the data id given the record.
struct ground {
  uint32_t grid;
  int32_t x, y, z;
  // Stays 0 until the second call of the exchange fills it in, so a query without its follow-up
  // does not compare equal.
  uint32_t data;
  bool operator==(const ground&) const = default;
};

// Fixture for the three props. Its import hooks copy what a routine passes by pointer, and answer
// from members that a test may change between calls. The static builders give call and effect
// lists that the tests join before each routine runs.
class St0ePropsTest : public st0e_fixture::St0eTest {
 protected:
  using field = field_value;
  St0ePropsTest() {
    record({"func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68", "Sound_call2",
            "func_80030254", "func_80031DCC", "func_80031F84"});
    // The point is read during the call because the routines reuse the one at +204 for each
    // volume. Afterwards only the last volume's point is left there.
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      volumes.push_back({peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4),
                         c.args[6]});
      return 0u;
    });
    // The answer 77 stands for the record found. The next hook expects it as its first argument,
    // which ties the two calls into one exchange.
    answer_import("func_80048D08", [this](const port_test::import_call& c) {
      grounds.push_back({c.args[0], peek_s16(c.args[1]), peek_s16(c.args[1] + 2),
                         peek_s16(c.args[1] + 4), 0});
      return 77u;
    });
    answer_import("func_8003AC9C", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 77u);
      if (!grounds.empty()) grounds.back().data = c.args[1];
      return 0u;
    });
    // These three read the members at the time of the call, so a test steers a routine's choice by
    // setting direction, distance or side first.
    answer_import("func_80031F84", [this](const port_test::import_call&) { return direction; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return side; });
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return flag(c.args[0]) ? 1u : 0u;
    });
    // Indexed by +9: 0 is rest, 1 is the fall, 2 is the shudder.
    put_words(kPillarSubStates, {0x801080A4, 0x801080AC, 0x801081AC});
  }
  // The pattern goes in first, so that a field a set-up leaves alone keeps old bytes rather than a
  // convenient zero. The id 0x67 comes back as the fifth argument of every volume call.
  uint32_t prop(int32_t facing = 0) {
    // Over what its slot held, as the allocator hands it out (state 0) and
    // its placement leaves it: flags 1, its slot id, at (1000, -200, 3000)
    // with the record's fourth halfword, the facing.
    fill_pattern(kProp, 268);
    as_allocated(kProp, true);
    poke8(kProp, 1);
    poke8(kProp + 1, 0x67);
    put_halves(kProp + 20, {1000, -200, 3000, 0x0456});
    poke16(kProp + 86, uint32_t(facing));
    return kProp;
  }
  // Takes the first list by value, so the result is a copy with b after it and the caller's list
  // is unchanged.
  static std::vector<expected_call> calls_then(std::vector<expected_call> a,
                                               const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static std::vector<field> with(std::vector<field> a, const std::vector<field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The model matrix from the angles +84 into +140, scaled by (4096,
  // 4096, 4096) from the stack.
  static std::vector<expected_call> matrix() {
    return {{"RotMatrixYXZ", {kProp + 84, kProp + 140}}, {"ScaleMatrix", {kProp + 140, any_word}}};
  }
  // A place's map record exchanged: the record under the point (on the
  // stack) in `grid`, then its data id.
  static std::vector<expected_call> exchange(uint32_t grid, uint32_t data) {
    // The point lies on the routine's stack, so its address can be any word. Its coordinates are
    // checked through `grounds` instead.
    return {{"func_80048D08", {grid, any_word}}, {"func_8003AC9C", {77, data}}};
  }
  // The prop set-up's clears and the copy of the position (1000, -200,
  // 3000, its fourth halfword) into +172, the flags 0x06.
  static std::vector<field> set_up_clears() {
    // Each entry is offset, size in bytes, value. Byte 0 goes from 1 to 7 as the bits 0x06 join
    // the 1 that prop() put there, and 0xFF38 is -200 in 16 bits.
    return {{0, 1, 7},      {68, 4, 0},       {72, 4, 0},     {84, 2, 0},
            {88, 2, 0},     {100, 4, 0},      {112, 4, 0},    {116, 4, 0},
            {172, 2, 1000}, {174, 2, 0xFF38}, {176, 2, 3000}, {178, 2, 0x0456}};
  }
  void init_pillar(uint32_t w, int32_t facing) {
    expect_calls(calls_then(calls_then({{"func_8002F9C4", {w, w + 3}}}, matrix()),
                            exchange(1, facing == 0 ? 0x31802 : 0x31702)));
    // The speed at +76 is not among the writes, so it keeps what the slot held. Tests that depend
    // on it must set it themselves.
    expect_effect(
        w,
        with(set_up_clears(),
             {{8, 1, 1}, {110, 2, 1}, {120, 4, 0}, {180, 4, 0x808080}, {212, 4, 0}, {251, 1, 1}}));
    call(kPillarInit, w);
  }
  // The pillar's frame after its hit step: the behaviour routine, the
  // matrix, the object list, and (carrying them) the two volumes 120 and
  // 360 above it.
  static std::vector<expected_call> pillar_frame(uint32_t sub_state_routine, bool volumes) {
    // Both volume calls have identical arguments, since they pass the same address. The two
    // heights show only in `volumes`.
    std::vector<expected_call> out = calls_then({{sub_state_routine, {kProp}}}, matrix());
    out.push_back({"func_80051B68", {kProp, 1, 0xFFFFFFFF, 0}});
    if (volumes)
      for (int n = 0; n < 2; ++n)
        out.push_back({"func_800341BC",
                       {kProp + 204, 120, 0, 0x8000, 0x67, kProp + 212, 0x4080000, 0x800000, 128}});
    return out;
  }
  static std::vector<field> volume_point() {
    // The point as the second volume leaves it: -200 - 360 = -560, which is 0xFDD0. The hit word
    // at +212 is cleared in the same frame.
    return {{204, 2, 1000}, {206, 2, 0xFDD0}, {208, 2, 3000}, {210, 2, 0x0456}, {212, 4, 0}};
  }
  // A pillar ready to run. What the set-up recorded is dropped, so a test sees only the calls of
  // its own routine.
  uint32_t pillar(int32_t facing = 0) {
    const uint32_t w = prop(facing);
    init_pillar(w, facing);
    grounds.clear();
    volumes.clear();
    import_calls.clear();
    return w;
  }
  // The slab's set-up: the clears, the model of its subtype, mode 1 with
  // behaviour 0, the colour, +13 = 40 and +14 = 120.
  void init_slab(uint32_t w) {
    // No ground exchange is expected here, unlike the pillar's set-up; the slab's ground changes
    // when it starts to tip.
    expect_calls({{"func_8002F9C4", {w, w + 3}}});
    // The two-byte write of 1 at +8 sets mode 1 and, in its high byte at +9, behaviour 0.
    expect_effect(
        w, with(set_up_clears(), {{8, 2, 1}, {13, 1, 40}, {14, 1, 120}, {180, 4, 0x2C808080}}));
    call(kSlabInit, w);
  }
  std::vector<uint32_t> sound_ids() { return args_of("Sound_call2", 0); }
  // The defaults let a blow count as coming from the front and a player count as near and at the
  // slab's side.
  uint32_t direction = 0x00000400;
  uint32_t distance = 0;
  uint32_t side = 1;
  std::vector<volume> volumes;
  std::vector<ground> grounds;
};

// Facings 5 and -2048 both give the second place, so the choice is zero against anything else, not
// a range or a sign.
TEST_F(St0ePropsTest, PillarStandsItsPlaceByFacingAndCarriesTwoVolumes) {
  const struct {
    int32_t facing;
    ground standing;
  } cases[] = {{0, {1, -2816, -385, -3328, 0x31802}}, {5, {1, -6912, -385, -4352, 0x31702}},
               {-2048, {1, -6912, -385, -4352, 0x31702}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    grounds.clear();
    const uint32_t w = prop(c.facing);
    init_pillar(w, c.facing);
    EXPECT_EQ(grounds, std::vector<ground>{c.standing});
    EXPECT_EQ(peek16(w + 110), 1u);
    EXPECT_EQ(peek8(w + 251), 1u);
    EXPECT_EQ(peek8(w + 8), 1u);
  }
  const uint32_t w = pillar();
  expect_calls(pillar_frame(kPillarRest, true));
  expect_effect(w, volume_point());
  call(kPillarRun, w);
  // Heights from y = -200: -200 - 120 = -320 and -200 - 360 = -560.
  EXPECT_EQ(volumes, (std::vector<volume>{{1000, -320, 3000, 0x4080000}, {1000, -560, 3000, 0x4080000}}));
}

TEST_F(St0ePropsTest, PillarAnswersBlowsFromItsFrontHalf) {
  // The two directions differ only in bit 16. A hit of 0x20000000 fells without sound and leaves
  // life alone. With 0x08000000 the lower bits are damage: 1 takes life from 1 to 0 and fells the
  // pillar. In 0x08010000 the damage is not zero, so it sounds and shudders, but its low 16 bits
  // are 0 and life stays 1.
  const struct {
    const char* name;
    uint32_t hit, direction;
    uint32_t sub_state, life;
    std::vector<uint32_t> sounds;
    bool asks;  // the direction test
    std::vector<field> fields;
  } cases[] = {
      {"felling blow", 0x20000000, 0x400, 1, 1, {}, true, {{9, 1, 1}}},
      {"felling blow from behind", 0x20000000, 0x10400, 0, 1, {}, true, {}},
      {"blow empties life",
       0x08000001,
       0x400,
       1,
       0,
       {160},
       true,
       {{9, 1, 1}, {76, 2, 0}, {110, 2, 0}}},
      {"blow from behind", 0x08000005, 0x10400, 0, 1, {160}, true, {}},
      {"damage only above 16 bits",
       0x08010000,
       0x400,
       2,
       1,
       {160},
       true,
       {{9, 1, 2},
        {10, 1, 0},
        {76, 2, 5},
        {84, 2, 0},
        {92, 2, 0},
        {244, 2, 0},
        {250, 1, 0},
        {110, 2, 1}}},
      {"no damage", 0x08000000, 0x400, 0, 1, {}, false, {}},
  };
  // All three table entries are the rest routine during the call. A blow that sets +9 to 1 or 2
  // therefore does not also move the angle or speed in that frame, and the fields show the hit
  // step alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t w = pillar();
    // 33 is a marker: emptied life must turn it into 0, the shudder into 5, and the other cases
    // must leave it.
    poke16(w + 76, 33);
    direction = c.direction;
    poke32(w + 212, c.hit);
    // The fall's behaviour routine is seen by the next frame only.
    put_words(kPillarSubStates, {0x801080A4, 0x801080A4, 0x801080A4});
    // The expected order is sound, direction test, then the rest of the frame. A damaging blow
    // from behind is still heard, though it takes no life.
    std::vector<expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, w + 20}});
    if (c.asks) calls.push_back({"func_80031F84", {w + 20, w + 220, 0, 0}});
    expect_calls(calls_then(calls, pillar_frame(kPillarRest, true)));
    expect_effect(w, with(c.fields, volume_point()));
    call(kPillarRun, w);
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    EXPECT_EQ(peek16(w + 110), c.life);
    EXPECT_EQ(sound_ids(), c.sounds);
    if (c.sub_state == 2) { EXPECT_EQ(peek_s16(w + 76), 5) << "the shudder restarts"; }
    if (c.life == 0) { EXPECT_EQ(peek_s16(w + 76), 0); }
    EXPECT_EQ(peek32(w + 212), 0u);
    put_words(kPillarSubStates, {0x801080A4, 0x801080AC, 0x801081AC});
  }
}

TEST_F(St0ePropsTest, PillarFallsFromRestIn14FramesAndTheGroundTakesTheFallenForm) {
  for (const int32_t facing : {0, 1}) {
    SCOPED_TRACE(facing);
    const uint32_t w = pillar(facing);
    poke8(w + 9, 1);
    // From rest: the set-up leaves the speed +76 as the slot held it, so a
    // pillar felled from rest falls from that; here 0.
    poke16(w + 76, 0);
    // The speed drops by 10 each frame and is added to the angle, which wraps at 4096. After n
    // frames the angle is 4096 - 10 * n(n + 1) / 2: 4086 after the first, 4096 - 910 = 3186 after
    // the thirteenth.
    const uint32_t angles[13] = {4086, 4066, 4036, 3996, 3946, 3886, 3816,
                                 3736, 3646, 3546, 3436, 3316, 3186};
    for (int frame = 1; frame <= 13; ++frame) {
      SCOPED_TRACE(frame);
      expect_calls({});
      expect_effect(w, {{76, 2, uint16_t(-10 * frame)}, {84, 2, angles[frame - 1]}});
      call(kPillarFall, w);
      if (frame == 1) { EXPECT_EQ(peek_s16(w + 84), 4086); }
    }
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(peek_s16(w + 84), 3186);
    EXPECT_TRUE(grounds.empty());
    // Lies down: the model of subtype 8, the thud, the fallen form.
    expect_calls(calls_then({{"func_8002F9C4", {w, w + 3}}, {"Sound_call2", {263, w + 20}}},
                            exchange(1, facing == 0 ? 0x30802 : 0x30702)));
    // Frame 14 has speed -140, and 3186 - 140 = 3046 has passed 3072, a quarter turn back from
    // 4096. The angle is reset to 0 because the model of subtype 8 takes over, while the speed
    // stays at -140.
    expect_effect(w, {{3, 1, 8}, {9, 1, 0}, {76, 2, uint16_t(-140)}, {84, 2, 0}, {251, 1, 0}});
    call(kPillarFall, w);
    EXPECT_EQ(peek8(w + 9), 0u);
    EXPECT_EQ(peek8(w + 3), 8u);
    EXPECT_EQ(peek8(w + 251), 0u);
    EXPECT_EQ(peek_s16(w + 84), 0);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{263});
    const ground fallen = facing == 0 ? ground{1, -2816, -385, -3328, 0x30802}
                                      : ground{1, -6912, -385, -4352, 0x30702};
    EXPECT_EQ(grounds, std::vector<ground>{fallen});
  }
}

TEST_F(St0ePropsTest, FellingBlowDuringTheShudderLiesDownOnTheFirstFallFrame) {
  // Here the table holds the real fall routine, so the blow and the first fall step happen in one
  // call. From rest the angle would wrap to 4086, above 3072; from 100 it goes to 95, which
  // already counts as past it.
  const uint32_t w = pillar();
  poke8(w + 9, 2);
  poke16(w + 84, 100);
  poke16(w + 76, 5);
  poke32(w + 212, 0x20000000);
  // Speed 5 - 10 takes the angle to 95: it lies down at once.
  expect_calls(
      calls_then({{"func_80031F84", {w + 20, w + 220, 0, 0}}}, pillar_frame(kPillarFall, false)));
  expect_effect(w, {{3, 1, 8}, {9, 1, 0}, {76, 2, 0xFFFB}, {84, 2, 0}, {212, 4, 0}, {251, 1, 0}});
  call(kPillarRun, w);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek8(w + 3), 8u);
  EXPECT_TRUE(volumes.empty()) << "no volumes once it lies";
}

// QUIRK kept: an x angle of exactly 3072 stops the fall routine.
TEST_F(St0ePropsTest, PillarAtExactly3072StaysFalling) {
  const uint32_t w = pillar();
  poke8(w + 9, 1);
  poke16(w + 84, 3072);
  // An ordinary step from here would give speed -60 and angle 3012. The empty effect list shows
  // that neither is written.
  poke16(w + 76, uint32_t(-50));
  expect_calls({});
  expect_effect(w, {});
  call(kPillarFall, w);
  EXPECT_EQ(peek_s16(w + 84), 3072);
  EXPECT_EQ(peek_s16(w + 76), -50);
  EXPECT_EQ(peek8(w + 9), 1u);
}

TEST_F(St0ePropsTest, ShudderSwingsFor26FramesAndSettlesAtZero) {
  const uint32_t w = pillar();
  // The shudder as a damaging hit restarts it.
  poke8(w + 9, 2);
  poke8(w + 10, 0);
  poke16(w + 76, 5);
  poke16(w + 84, 0);
  poke16(w + 92, 0);
  poke16(w + 244, 0);
  poke8(w + 250, 0);
  std::vector<int32_t> turning_points;
  int32_t before = 0, dir = 0;
  int frames = 0;
  // The first frame is a crossing at angle 0: the direction toggles, the
  // speed 5 is kept for the next crossing, and the step turns by -4.
  expect_calls({});
  // +76 holds the size of the step and +250 its direction, so the turn by -4 appears as speed 4
  // and angle 4092. The 5 saved at +244 is the speed before this frame's step.
  expect_effect(w, {{76, 2, 4}, {84, 2, 4092}, {92, 2, 0}, {244, 2, 5}, {250, 1, 1}});
  call(kPillarRock, w);
  ++frames;
  // Seeds the tracking with the first frame's result, so the loop can recognise the first
  // reversal.
  before = -4;
  dir = -1;
  effects_not_stated("the swing's later frames are checked by its turning points and length");
  // The limit of 40 ends the loop if the routine never leaves sub-state 2; the frame count below
  // then fails instead of the test hanging.
  while (peek8(w + 9) == 2 && frames < 40) {
    call(kPillarRock, w);
    ++frames;
    // Angles above 2048 are read as negative, 4092 as -4. Without this, crossing zero would look
    // like a jump of almost a full turn.
    const int32_t a = peek_s16(w + 84), s = a > 2048 ? a - 4096 : a;
    const int32_t d = s > before ? 1 : s < before ? -1 : 0;
    // A reversal is noticed one frame late, so the peak is the previous angle. A frame without
    // movement keeps the old direction and does not count as a reversal.
    if (d != 0 && dir != 0 && d != dir) turning_points.push_back(before);
    if (d != 0) dir = d;
    before = s;
  }
  EXPECT_EQ(frames, 26);
  EXPECT_EQ(peek_s16(w + 84), 0);
  // Each swing is one step shorter than the last: 4 + 3 + 2 + 1 = 10, 3 + 2 + 1 = 6, 2 + 1 = 3,
  // then 1, on alternating sides.
  EXPECT_EQ(turning_points, (std::vector<int32_t>{-10, 6, -3, 1}));
}

TEST_F(St0ePropsTest, SlabTipsForAPlayerNearerThan900AtItsSide) {
  const struct {
    uint32_t distance, side;
    uint32_t sub_state;
  } cases[] = {{899, 1, 1}, {900, 1, 0}, {0, 0, 0}};
  // The limit is strict: 899 tips and 900 does not. The third case is near but not at the slab's
  // side, so both conditions are needed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    const uint32_t w = prop(1000);
    init_slab(w);
    grounds.clear();
    import_calls.clear();
    distance = c.distance;
    side = c.side;
    std::vector<expected_call> calls = {{"func_80030254", {kPlayer, w}}};
    // The side is asked only once the distance has passed. The angle is the facing plus 1024, here
    // 1000 + 1024 = 2024, and 0x800B51CC is the player's own +28.
    if (c.distance < 900)
      calls.push_back({"func_80031DCC", {w + 28, 2024, 256, 0x800B51CC, 0, 2048}});
    if (c.sub_state) calls = calls_then(calls, exchange(2, 0x60302));
    expect_calls(calls);
    expect_effect(w, c.sub_state ? std::vector<field>{{9, 1, 1}} : std::vector<field>{});
    call(kSlabWait, w);
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    EXPECT_EQ(grounds.size(), c.sub_state);
  }
  // The recorded calls are cleared in each case, so this one belongs to the last case, at distance
  // 0.
  const auto dcc = calls_of("func_80031DCC");
  ASSERT_EQ(dcc.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(dcc[0].args.w, dcc[0].args.w + 6),
            (std::vector<uint32_t>{kProp + 28, 2024, 256, 0x800B51CC, 0, 2048}));
}

TEST_F(St0ePropsTest, SlabChangesTheGroundOfItsPlace13FramesBeforeItLiesFlat) {
  const struct {
    uint32_t place;
    // The byte at +12 picks the place: 0 and 4 differ in both the point and the data id.
    ground tipped;
  } cases[] = {{0, {2, -2304, -299, -8960, 0x60302}}, {4, {2, -5888, -683, -8960, 0x60402}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    const uint32_t w = prop(0);
    init_slab(w);
    EXPECT_TRUE(grounds.empty()) << "the set-up leaves the ground";
    poke8(w + 12, c.place);
    distance = 10;
    expect_calls(calls_then({{"func_80030254", {kPlayer, w}},
                             {"func_80031DCC", {w + 28, 1024, 256, 0x800B51CC, 0, 2048}}},
                            exchange(2, c.tipped.data)));
    expect_effect(w, {{9, 1, 1}});
    call(kSlabWait, w);
    EXPECT_EQ(grounds, std::vector<ground>{c.tipped});
    // Unlike the pillar, the slab turns at a steady 80 a frame, from 0 by way of 4096: 4016 after
    // the first and 4096 - 960 = 3136 after the twelfth.
    for (uint32_t frame = 1; frame <= 12; ++frame) {
      expect_calls({});
      expect_effect(w, {{88, 2, 4096 - 80 * frame}});
      call(kSlabTip, w);
    }
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(peek_s16(w + 88), 3136);
    expect_calls({});
    // Another 80 would give 3056, so the angle is held at 3072 and +9 moves on to 2.
    expect_effect(w, {{9, 1, 2}, {88, 2, 3072}});
    call(kSlabTip, w);
    EXPECT_EQ(peek8(w + 9), 2u);
    EXPECT_EQ(peek_s16(w + 88), 3072);
    // Needed for the next case, which checks that its set-up has recorded no ground.
    grounds.clear();
  }
}

TEST_F(St0ePropsTest, SpinnerVolumesStayOnTheZAxisWhileStillOrTurning) {
  // The set-up reaches its record through this pointer, then the table entry for the class at +2.
  // The record's byte +8 becomes the life at +110 and byte +10 the damage at +115.
  poke32(0x80098928, kRecords268);
  poke32(kRecords268 + 4 * kSpinnerClass, kSpinnerRec);
  const struct {
    bool turning;
    uint32_t damage;
    int32_t angle;
    uint32_t owner;
  } cases[] = {{false, 20, 4080, 0x5000014}, {true, 20, 14, 0x5000014}, {true, 128, 14, 0xFFFFFF80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    volumes.clear();
    poke8(kSpinnerRec + 10, c.damage);
    set_flag(1551, c.turning);
    const uint32_t w = prop(1000);
    poke8(w + 2, kSpinnerClass);
    poke8(kSpinnerRec + 8, 3);
    expect_calls(calls_then({{"func_8002F9C4", {w, 0}}}, matrix()));
    expect_effect(w, with(set_up_clears(), {{8, 1, 1},
                                            {110, 2, 3},
                                            {115, 1, c.damage},
                                            {120, 4, 0},
                                            {180, 4, 0x808080},
                                            {212, 4, 0}}));
    call(kSpinnerInit, w);
    // Set after the set-up, which clears both fields. The hit word is made nonzero so that its
    // clearing by the frame can be seen.
    poke16(w + 84, 4080);
    poke32(w + 212, 0x12345);
    // Its flag, the matrix, then the three volumes at the position and 180
    // to each side along z.
    std::vector<expected_call> calls = calls_then({{"Sce_flag_test", {1551}}}, matrix());
    for (int n = 0; n < 3; ++n)
      calls.push_back({"func_800341BC", {w + 204, 120, 0, 0x8000, 0x67, w + 212, c.owner, 0, 128}});
    expect_calls(calls);
    // The angle is expected as a write even when the spinner is still. The point is left at the
    // third volume, z = 3000 - 180 = 2820.
    expect_effect(w, {{84, 2, uint32_t(c.angle)},
                      {204, 2, 1000},
                      {206, 2, 0xFF38},
                      {208, 2, 2820},
                      {210, 2, 0x0456},
                      {212, 4, 0}});
    call(kSpinnerRun, w);
    EXPECT_EQ(peek_s16(w + 84), c.angle);
    // x stays 1000 in all three although the prop faces 1000 and may be turning, so neither angle
    // moves the volumes off the z axis.
    EXPECT_EQ(volumes, (std::vector<volume>{{1000, -200, 3000, c.owner},
                                             {1000, -200, 3180, c.owner},
                                             {1000, -200, 2820, c.owner}}));
    EXPECT_EQ(peek32(w + 212), 0u);
  }
}

}  // namespace st0e_props_test
