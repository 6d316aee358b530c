// The ruin gunner's other behaviours on each stage's copy (00, 09, 14, 1A,
// 1D): the idle and its dormant wait, the walk, the approach's choices, the
// close attack, the last rush, the flinch, the forward tumble, and a shot
// with no free work.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/stage_common/ruin_gunner_copies.h"
#include "tests/stage_common/object_services_fixture.h"

namespace ruin_gunner_states_test {

namespace {

using namespace st00_test;
using ruin_gunner_copies::gunner_copy;

// Work fields.
constexpr uint32_t kFlagsW = kWork + 808, kTimer = kWork + 812, kPower = kWork + 816,
                   kHitWord = kWork + 828, kShotCool = kWork + 860, kCloseCool = kWork + 862,
                   kDelay = kWork + 864, kSceFlag = kWork + 866, kTumbleT = kWork + 868,
                   kLastTurn = kWork + 876, kSeen = kWork + 878, kShot = kWork + 884;
constexpr uint32_t kHp = kWork + 110, kFacing = kWork + 86, kAnim = kWork + 172,
                   kBehaviour = kWork + 9, kSubState = kWork + 10, kNext = kWork + 14,
                   kDistance = kWork + 128, kAnimFrame = kWork + 166;

class RuinGunnerStatesTest : public St00Test, public testing::WithParamInterface<gunner_copy> {
 protected:
  RuinGunnerStatesTest() : St00Test(GetParam().module), cp(GetParam()) {
    put_row(0, {4, 40, 12, 6, 50, -2});
    poke8(cp.drop_bounces, 12);
    poke8(cp.drop_bounces + 1, 6);
    poke8(cp.tumble_bounces, 10);
    poke8(cp.tumble_bounces + 1, 5);
  }
  // The gunner in a behaviour, standing on the ground at y -40 with the
  // frame's start copies taken: variant 0 as its set-up left it, and last
  // frame's hit word cleared by the main routine.
  void gunner(uint32_t sub, uint32_t flags) {
    poke16(kWork + 814, 0);
    poke32(kHitWord, 0);
    poke8(kWork + 8, 1);
    poke8(kBehaviour, sub);
    poke16(kSubState, 0);
    poke16(kFlagsW, flags);
    poke16(kHp, 100);
    put_svector(kWork + 20, 100, -40, 200);
    put_svector(kWork + 44, 100, -40, 200);
    ground = -40;
  }
  std::vector<uint32_t> moves(size_t from = 0) const {
    std::vector<uint32_t> out;
    const auto c = calls_of("func_8002FEA4");
    for (size_t i = from; i < c.size(); ++i) out.push_back(c[i].args[1]);
    return out;
  }

  const gunner_copy& cp;
};

// Not dormant: 30 frames after its first, then finished. Dormant: waits
// (woken) until the player is near or a damaging hit arrives, then
// charges; a scripted gunner waits for its flag alone.
TEST_P(RuinGunnerStatesTest, TheIdleWaitsOrStandsDormant) {
  gunner(0, 0x0E);
  poke16(kPower, 12);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}, {812, 2, 29}, {816, 2, 0}});
  call(cp.idle, kWork);
  EXPECT_EQ(peek8(kAnim), 0u);
  EXPECT_EQ(peek16(kPower), 0u);
  EXPECT_EQ(peek8(kSubState), 1u);
  for (int frame = 1; frame <= 30; ++frame) {
    EXPECT_EQ(peek16(kFlagsW) & 1, 0u) << "frame " << frame;
    // The timer counts from 29; the frame it turns negative finishes.
    expect_calls({});
    if (frame < 30)
      expect_effect(kWork, {{812, 2, uint32_t(29 - frame)}});
    else
      expect_effect(kWork, {{808, 2, 0x0F}, {812, 2, 0xFFFF}});
    call(cp.idle, kWork);
  }
  EXPECT_EQ(peek16(kFlagsW) & 1, 1u);

  const struct {
    const char* what;
    uint32_t placed;  // byte +3
    uint32_t distance, hit;
    bool flag;
    bool wakes;
  } cases[] = {
      {"far", 0x80, 0x320000, 0, false, false},
      {"near", 0x80, 0x31FFFF, 0, false, true},
      {"hit from afar", 0x80, 0x900000, 0x00000001, false, true},
      {"kind bits only", 0x80, 0x900000, 0x08000000, false, false},
      {"scripted, near", 0xA0, 0x10000, 0x00000001, false, false},
      {"scripted, its flag", 0xA0, 0x900000, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gunner(0, 0x0E);
    poke8(kWork + 3, c.placed);
    poke16(kSceFlag, 1600);
    set_flag(1600, c.flag);
    expect_calls({});
    expect_effect(kWork, {{3, 1, c.placed & ~0x80u}, {10, 1, 2}, {172, 1, 0}, {812, 2, 29},
                          {816, 2, 0}});
    call(cp.idle, kWork);
    EXPECT_EQ(peek8(kWork + 3), c.placed & ~0x80u);
    EXPECT_EQ(peek8(kSubState), 2u);
    poke32(kDistance, c.distance);
    poke32(kHitWord, c.hit);
    // Woken; a scripted gunner tests its flag; waking charges.
    if (c.placed & 0x20)
      expect_calls({{"Sce_flag_test", {1600}}});
    else
      expect_calls({});
    std::vector<field_value> fields = {{808, 2, 0x2E}};
    if (c.wakes) fields.insert(fields.end(), {{9, 1, 3}, {10, 2, 0}});
    expect_effect(kWork, fields);
    call(cp.idle, kWork);
    EXPECT_EQ(peek16(kFlagsW) & 0x20, 0x20u) << "woken";
    EXPECT_EQ(peek8(kBehaviour), c.wakes ? 3u : 0u);
    EXPECT_EQ(peek16(kSubState), c.wakes ? 0u : 2u);
  }
}

// The walk turns by its step and moves 52 a frame; a ledge (the position
// put back) or a wall turns it to face the player and then shoot (in
// range) or walk again; in range otherwise it finishes.
TEST_P(RuinGunnerStatesTest, TheWalkEndsAtALedgeAWallOrInRange) {
  const struct {
    const char* what;
    uint32_t flags;
    int32_t ground;
    uint32_t contact;
    uint32_t sub, next;
    bool finished, restored;
  } cases[] = {
      {"walks on", 0x0E, -40, 0, 2, 0, false, false},
      {"in range", 0x1E, -40, 0, 2, 0, true, false},
      {"ledge", 0x0E, 0, 0, 1, 2, false, true},
      {"ledge in range", 0x1E, 0, 0, 1, 4, false, true},
      {"step of 32", 0x0E, -8, 0, 2, 0, false, false},
      {"wall", 0x0E, -40, 0x0400, 1, 2, false, false},
      {"floor only", 0x0E, -40, 0x1000, 2, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gunner(2, c.flags);
    poke16(kFacing, 4090);
    poke16(kWork + 102, 16);
    poke8(kAnimFrame, 1);
    poke8(kNext, 0);
    put_svector(kWork + 20, 110, -40, 200);  // moved this frame
    // The frame's start: the place (100, -40, 200, then 0) and its 16.16 words.
    poke16(kWork + 50, 0);
    put_words(kWork + 52, {100u << 16, uint32_t(-40) << 16, 200u << 16, 0});
    ground = c.ground;
    contacts = {c.contact};
    const size_t before = calls_of("func_8002FEA4").size();
    // The footstep, the turn by the step, the ground step at 52 (the map's
    // result kept at +880); a ledge restores the frame's start, a ledge or a
    // wall faces the player, in range it is done.
    expect_calls({{"Sound_call2", {176, kWork + 20}},
                  {"func_8002FEA4", {kWork, 52, 0, 0}},
                  {"func_8004B414", {kWork}},
                  {"func_80048E6C", {kWork}}});
    std::vector<field_value> fields = {{86, 2, 10}, {172, 1, 1}, {816, 2, 0},
                                       {880, 4, c.contact}};
    if (c.restored)
      fields.insert(fields.end(), {{20, 2, 100}, {22, 2, uint32_t(-40) & 0xFFFF}, {24, 2, 200},
                                   {26, 2, 0}, {28, 4, 100u << 16}, {32, 4, uint32_t(-40) << 16},
                                   {36, 4, 200u << 16}, {40, 4, 0}});
    else
      fields.insert(fields.end(), {{22, 2, uint32_t(c.ground) & 0xFFFF},
                                   {32, 4, uint32_t(c.ground) << 16}});
    if (c.sub == 1)
      fields.insert(fields.end(), {{9, 1, 1}, {10, 2, 0}, {14, 1, c.next}});
    else
      fields.push_back({10, 1, 1});
    if (c.finished) fields.push_back({808, 2, c.flags | 1});
    expect_effect(kWork, fields);
    call(cp.walk, kWork);
    EXPECT_EQ(moves(before), std::vector<uint32_t>{52});
    EXPECT_EQ(peek16(kFacing), 10u) << "(4090 + 16) AND 0xFFF";
    EXPECT_EQ(sounds().back(), 176u) << "footstep";
    EXPECT_EQ(peek8(kBehaviour), c.sub);
    EXPECT_EQ(peek8(kNext), c.next);
    EXPECT_EQ(peek16(kFlagsW) & 1, c.finished ? 1u : 0u);
    EXPECT_EQ(peek_s16(kWork + 20), c.restored ? 100 : 110);
    EXPECT_EQ(peek_s16(kWork + 22), c.restored ? -40 : c.ground);
  }
}

// The approach's choices in their order: a far player in range starts the
// charge before any turn or move; then a wall, the close attack, the shot
// (only while nearly done turning and within a quarter turn of the
// player's facing), and finishing when the player left the range.
TEST_P(RuinGunnerStatesTest, TheApproachPicksItsAttack) {
  const struct {
    const char* what;
    uint32_t flags, distance;
    uint32_t close_cool, shot_cool;
    uint32_t facing;         // the player's direction is 0 as seen from the gunner
    uint32_t player_facing;  // the gunner is seen at heading 0
    uint32_t contact;
    uint32_t sub, next;
    bool moved, finished;
  } cases[] = {
      {"far in range charges", 0x1E, 0x480001, 0, 0, 0, 0, 0, 3, 0, false, false},
      {"at 0x480000 walks on", 0x1E, 0x480000, 0, 0, 0, 2048, 0, 9, 0, true, false},
      {"wall", 0x1E, 0x100000, 0, 0, 0, 0, 0x0100, 1, 4, true, false},
      {"close attack", 0x1F, 0x11FFF, 0, 0, 0, 0, 0, 10, 0, true, false},
      {"close attack cooling", 0x1E, 0x11FFF, 5, 0, 0, 0, 0, 4, 0, true, false},
      {"shot", 0x1E, 0x11FFFF, 0, 0, 0, 0, 0, 4, 0, true, false},
      {"too far to shoot", 0x1E, 0x120000, 0, 0, 0, 0, 0, 9, 0, true, false},
      {"shot cooling", 0x1E, 0x100000, 0, 1, 0, 0, 0, 9, 0, true, false},
      {"still turning by 16", 0x1E, 0x100000, 0, 0, 16, 0, 0, 9, 0, true, false},
      {"turning by 15", 0x1E, 0x100000, 0, 0, 15, 0, 0, 4, 0, true, false},
      {"behind the player's quarter", 0x1E, 0x100000, 0, 0, 0, 3072 - 1, 0, 9, 0, true, false},
      {"left the range", 0x0E, 0x100000, 0, 0, 0, 2048, 0, 9, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gunner(9, c.flags);
    poke16(kSubState, 1);
    poke32(kDistance, c.distance);
    poke16(kCloseCool, c.close_cool);
    poke16(kShotCool, c.shot_cool);
    poke16(kFacing, c.facing);
    poke16(kPlayerFacing, c.player_facing);
    heading_to = 0;
    contacts = {c.contact};
    const size_t before = calls_of("func_8002FEA4").size();
    // The gunner as seen from the player first; then the turn by at most
    // 32, the move at 52, the map (kept at +880) and the ground at -40; the
    // behaviour the row names, or done once out of range.
    const uint32_t seen = (0 - c.player_facing) & 0xFFFF;
    std::vector<port_test::expected_call> calls = {{"func_80031198", {0x800B51C4, kWork + 20}}};
    std::vector<field_value> fields = {{878, 2, seen}};
    if (c.moved) {
      calls.insert(calls.end(), {{"func_80031BEC", {kWork + 20, 0x800B51C4, c.facing, 32}},
                                 {"func_8002FEA4", {kWork, 52, 0, 0}},
                                 {"func_8004B414", {kWork}},
                                 {"func_80048E6C", {kWork}}});
      fields.insert(fields.end(), {{22, 2, uint32_t(-40) & 0xFFFF}, {32, 4, uint32_t(-40) << 16},
                                   {86, 2, 0}, {876, 2, uint32_t(-int32_t(c.facing)) & 0xFFFF},
                                   {880, 4, c.contact}});
    }
    if (c.sub != 9) fields.insert(fields.end(), {{9, 1, c.sub}, {10, 2, 0}});
    if (c.sub == 1) fields.push_back({14, 1, c.next});
    if (c.sub == 10) fields.push_back({808, 2, c.flags & ~1u});
    if (c.finished) fields.push_back({808, 2, c.flags | 1});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.approach, kWork);
    EXPECT_EQ(peek8(kBehaviour), c.sub);
    EXPECT_EQ(peek16(kSeen), (0 - c.player_facing) & 0xFFFF);
    EXPECT_EQ(moves(before), c.moved ? std::vector<uint32_t>{52} : std::vector<uint32_t>{});
    if (c.sub != 9) {
      EXPECT_EQ(peek16(kSubState), 0u);
    }
    if (c.sub == 1) {
      EXPECT_EQ(peek8(kNext), c.next);
    }
    EXPECT_EQ(peek16(kFlagsW) & 1, c.finished ? 1u : 0u);
    if (c.moved) {
      EXPECT_EQ(peek16(kLastTurn), uint32_t(-int32_t(c.facing)) & 0xFFFF);
    }
  }
}

// The close attack swings for 45 frames with the row's contact power,
// turning by at most 32 a frame, then finishes with its cool-down.
TEST_P(RuinGunnerStatesTest, TheCloseAttackSwings45Frames) {
  gunner(10, 0x1E);
  poke16(kFacing, 100);
  heading_to = 2100;
  for (int frame = 1; frame <= 45; ++frame) {
    EXPECT_EQ(peek16(kFlagsW) & 1, 0u) << "frame " << frame;
    // Each frame counts the swing down from 45, turns by the limit of 32
    // toward the player and takes the ground step at 52 (ground -40, no
    // contact); the first sets the animation and the row's power, the last
    // the cool-down and done.
    const uint32_t facing = 100 + 32 * uint32_t(frame - 1);
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, facing, 32}},
                  {"func_8002FEA4", {kWork, 52, 0, 0}},
                  {"func_8004B414", {kWork}},
                  {"func_80048E6C", {kWork}}});
    std::vector<field_value> fields = {{22, 2, uint32_t(-40) & 0xFFFF}, {32, 4, uint32_t(-40) << 16},
                                       {86, 2, facing + 32}, {812, 2, uint32_t(45 - frame)},
                                       {876, 2, 32}, {880, 4, 0}};
    if (frame == 1) fields.insert(fields.end(), {{10, 1, 1}, {172, 1, 4}, {816, 2, 12}});
    if (frame == 45) fields.insert(fields.end(), {{808, 2, 0x1F}, {862, 2, 45}});
    expect_effect(kWork, fields);
    call(cp.close_attack, kWork);
  }
  EXPECT_EQ(peek16(kFlagsW) & 1, 1u);
  EXPECT_EQ(peek16(kCloseCool), 45u);
  EXPECT_EQ(peek8(kAnim), 4u);
  EXPECT_EQ(peek16(kPower), 12u) << "kept until the next sub-state";
  EXPECT_EQ(peek16(kFacing), 100u + 45 * 32);
  const auto turns = calls_of("func_80031BEC");
  EXPECT_EQ(turns.back().args[3], 32u);
  EXPECT_EQ(moves(), std::vector<uint32_t>(45, 52));
}

// The last rush stands 15 frames, then runs 32 units a frame along its
// facing, bouncing off walls; reaching the player ends it early; either
// way the gunner kills itself two frames later.
TEST_P(RuinGunnerStatesTest, TheLastRushRunsThenDestroysItself) {
  gunner(5, 0x0E);
  poke16(kFacing, 0);  // rsin 0, rcos 4096
  put_words(kWork + 28, {100u << 16, uint32_t(-40) << 16, 200u << 16});
  poke8(kAnimFrame, 0);
  const std::vector<uint8_t> before = bytes(kWork, 960);
  const port_test::expected_call map{"func_8004B414", {kWork}};
  expect_calls({{"rsin", {0}}, {"rcos", {0}}, map});
  call(cp.last_rush, kWork);
  // The first frame over the whole work: the set-up of the rush and the
  // first standing frame of step 1 (its map contact kept in +880).
  EXPECT_TRUE(writes_only(kWork, before,
                          {{10, 1, 1},
                           {68, 2, 0},
                           {70, 2, 32},
                           {72, 2, 0xFFE0},
                           {78, 2, 16},
                           {172, 1, 4},
                           {808, 2, 0x06},
                           {812, 2, 114},
                           {816, 2, 12},
                           {880, 4, 0}}));
  EXPECT_EQ(peek8(kAnim), 4u);
  EXPECT_EQ(peek16(kFlagsW), 0x06u) << "no longer reactive";
  EXPECT_EQ(peek16(kPower), 12u);
  expect_svector(kWork + 68, 0, 32, -32);
  EXPECT_EQ(peek_s16(kWork + 78), 16);
  EXPECT_EQ(peek16(kTimer), 114u);
  for (int frame = 2; frame <= 15; ++frame) {
    // Standing: the count falls toward 100, the map asked each frame.
    expect_calls({map});
    expect_effect(kWork, {{812, 2, uint32_t(115 - frame)}, {880, 4, 0}});
    call(cp.last_rush, kWork);
  }
  EXPECT_EQ(peek_s32(kWork + 36), 200 << 16) << "stood still";
  contacts = {0x0800};
  // Running: on the ground (speed 32 kept), 32 along -z, the halfword place
  // from the 16.16 one; the wall's sound and z turned positive.
  expect_calls({{"func_80048E6C", {kWork}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                map,
                {"Sound_call2", {222, kWork + 20}}});
  expect_effect(kWork, {{24, 2, 168}, {28, 4, 100u << 16}, {36, 4, 168u << 16}, {70, 2, 32},
                        {72, 2, 32}, {812, 2, 99}, {880, 4, 0x0800}});
  call(cp.last_rush, kWork);
  EXPECT_EQ(peek_s32(kWork + 36), 168 << 16);
  EXPECT_EQ(peek_s16(kWork + 72), 32) << "a wall turned z positive";
  EXPECT_EQ(sounds().back(), 222u);
  EXPECT_EQ(peek_s16(kWork + 70), 32) << "on the ground";
  // Reaching the player ends it.
  poke32(kHitWord, 0x02000000);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {812, 2, 1}, {816, 2, 0}});
  call(cp.last_rush, kWork);
  EXPECT_EQ(peek8(kSubState), 2u);
  EXPECT_EQ(peek16(kPower), 0u);
  EXPECT_EQ(peek16(kTimer), 1u);
  expect_calls({});
  expect_effect(kWork, {{812, 2, 0}});
  call(cp.last_rush, kWork);
  EXPECT_EQ(peek16(kFlagsW) & 0x41, 0u);
  // The count out: no hit points, no death delay, done and dying.
  expect_calls({});
  expect_effect(kWork, {{110, 2, 0}, {808, 2, 0x47}, {812, 2, 0xFFFF}, {864, 2, 0}});
  call(cp.last_rush, kWork);
  EXPECT_EQ(peek16(kFlagsW) & 0x41, 0x41u);
  EXPECT_EQ(peek16(kHp), 0u);
  EXPECT_EQ(peek16(kDelay), 0u);
}

// The rush's frame in the air falls by its speed and gains the gravity; a
// gunner without hit points finishes at once; each wall turns the velocity
// component it meets away from it (x before z in each pair, the sound 222
// on any wall); the cue frame of the animation sounds 181.
TEST_P(RuinGunnerStatesTest, TheLastRushFallsFinishesAndBouncesOffEachWall) {
  const struct {
    const char* what;
    int32_t hp, y, vx, vz;
    uint32_t contact, cue_frame;
    bool finished;
    int32_t vx_after, vz_after, fall_after;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"no hit points", 0, -40, 20, 20, 0, 0, true, 20, 20, 32, {}},
      {"in the air", 100, -90, 20, 20, 0, 0, false, 20, 20, 48, {}},
      {"a wall at -x", 100, -40, 20, 20, 0x0100, 0, false, -20, 20, 32, {222}},
      {"a wall at +x", 100, -40, -20, 20, 0x0200, 0, false, 20, 20, 32, {222}},
      {"both x walls", 100, -40, 20, 20, 0x0300, 0, false, -20, 20, 32, {222}},
      {"a wall at -z", 100, -40, 20, 20, 0x0400, 0, false, 20, -20, 32, {222}},
      {"a wall at +z", 100, -40, 20, -20, 0x0800, 0, false, 20, 20, 32, {222}},
      {"a corner", 100, -40, -20, 20, 0x0600, 1, false, 20, -20, 32, {181, 222}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    gunner(5, 0x06);
    poke8(kSubState, 1);
    poke16(kTimer, 50);
    poke16(kHp, uint32_t(c.hp));
    put_svector(kWork + 20, 100, c.y, 200);
    put_words(kWork + 28, {100u << 16, uint32_t(c.y) << 16, 200u << 16});
    poke16(kWork + 68, uint32_t(c.vx));
    poke16(kWork + 70, 32);
    poke16(kWork + 72, uint32_t(c.vz));
    poke16(kWork + 78, 16);
    poke8(kAnimFrame, c.cue_frame);
    contacts = {c.contact};
    // The cue's sound; with hit points left the run by last frame's
    // velocity (falling from -90 by 32, growing by 16; on the ground 32),
    // the halfword place from the 16.16 one, the map and a wall's sound.
    std::vector<port_test::expected_call> calls;
    if (c.cue_frame == 1) calls.push_back({"Sound_call2", {181, kWork + 20}});
    std::vector<field_value> fields = {{812, 2, 49}};
    if (c.finished) {
      fields.push_back({808, 2, 0x07});
    } else {
      const int32_t y = c.y == -40 ? -40 : c.y + 32;
      calls.insert(calls.end(), {{"func_80048E6C", {kWork}},
                                 {"func_80030150", {kWork + 28, kWork + 20}},
                                 {"func_8004B414", {kWork}}});
      if (c.contact & 0xF00) calls.push_back({"Sound_call2", {222, kWork + 20}});
      fields.insert(fields.end(),
                    {{20, 2, uint32_t(100 + c.vx)}, {22, 2, uint32_t(y) & 0xFFFF},
                     {24, 2, uint32_t(200 + c.vz)}, {28, 4, uint32_t(100 + c.vx) << 16},
                     {32, 4, uint32_t(y) << 16}, {36, 4, uint32_t(200 + c.vz) << 16},
                     {68, 2, uint32_t(c.vx_after) & 0xFFFF}, {70, 2, uint32_t(c.fall_after)},
                     {72, 2, uint32_t(c.vz_after) & 0xFFFF}, {880, 4, c.contact}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.last_rush, kWork);
    EXPECT_EQ(peek16(kTimer), 49u);
    EXPECT_EQ(peek16(kFlagsW), c.finished ? 0x07u : 0x06u);
    EXPECT_EQ(peek_s16(kWork + 68), c.vx_after);
    EXPECT_EQ(peek_s16(kWork + 72), c.vz_after);
    EXPECT_EQ(peek_s16(kWork + 70), c.fall_after);
    EXPECT_EQ(sounds(), c.sounds);
    if (c.finished) {
      EXPECT_EQ(count_of("func_8004B414"), 0u) << "nothing more";
      EXPECT_EQ(peek_s32(kWork + 28), 100 << 16);
    } else {
      EXPECT_EQ(peek_s32(kWork + 28), (100 + c.vx) << 16) << "moved by last frame's velocity";
      EXPECT_EQ(peek_s32(kWork + 32), (c.y + (c.y == -40 ? 0 : 32)) << 16);
      EXPECT_EQ(peek32(kWork + 880), c.contact);
    }
  }
}

// Steps that the shot, the close attack and the last rush do not have
// leave the work alone.
TEST_P(RuinGunnerStatesTest, TheAttacksIgnoreStepsTheyDoNotHave) {
  const struct {
    uint32_t sub, routine, step;
  } cases[] = {{4, cp.shoot, 5}, {10, cp.close_attack, 2}, {5, cp.last_rush, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    import_calls.clear();
    fill_pattern(kWork, 960);
    put_fields(kWork, {{9, 1, c.sub}, {10, 1, c.step}, {828, 4, 0}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    call(c.routine, kWork);
    EXPECT_TRUE(writes_only(kWork, before, {}));
    EXPECT_TRUE(import_calls.empty());
  }
}

// On the ground the flinch presses down ever harder and ends in its 11th
// frame.
TEST_P(RuinGunnerStatesTest, TheFlinchLasts11FramesOnTheGround) {
  // Frame n's calls and whole effect: pressed down by +70 x 128 and the
  // map asked; the first frame starts (press 1, count 9), frames 2 to 10
  // count down pressing 2 to 10, the 11th ends the count and, on the floor,
  // finishes; later frames only press.
  const auto state_frame = [this](int frame, bool floor) {
    const uint32_t press = frame == 1 ? 1 : frame <= 10 ? uint32_t(frame) : 10;
    expect_calls({{"func_8002FEA4", {kWork, 0, press * 128, 0}}, {"func_8004B414", {kWork}}});
    if (frame == 1)
      expect_effect(kWork, {{10, 1, 1}, {70, 2, 1}, {172, 1, 6}, {812, 2, 9}, {816, 2, 0}});
    else if (frame <= 10)
      expect_effect(kWork, {{70, 2, press}, {812, 2, uint32_t(10 - frame)}});
    else if (frame == 11)
      expect_effect(kWork, floor ? std::vector<field_value>{{10, 1, 2}, {808, 2, 0x0F},
                                                            {812, 2, 0xFFFF}}
                                 : std::vector<field_value>{{10, 1, 2}, {812, 2, 0xFFFF}});
    else
      expect_effect(kWork, {});
  };
  gunner(6, 0x0E);
  std::vector<uint32_t> pressed;
  int finished_at = 0;
  for (int frame = 1; frame <= 12 && finished_at == 0; ++frame) {
    contacts = {0x1000};
    state_frame(frame, true);
    call(cp.flinch, kWork);
    pressed.push_back(calls_of("func_8002FEA4").back().args[2]);
    if (peek16(kFlagsW) & 1) finished_at = frame;
  }
  EXPECT_EQ(finished_at, 11);
  EXPECT_EQ(peek8(kAnim), 6u);
  EXPECT_EQ(pressed, (std::vector<uint32_t>{128, 256, 384, 512, 640, 768, 896, 1024, 1152, 1280,
                                            1280}));
  // In the air it only falls.
  gunner(6, 0x0E);
  for (int frame = 1; frame <= 14; ++frame) {
    state_frame(frame, false);
    call(cp.flinch, kWork);
  }
  EXPECT_EQ(peek16(kFlagsW) & 1, 0u);
}

// The forward tumble: 16 units a frame on its own table, or 8 on the
// airborne table with the row's landing power; the hop starts upward.
TEST_P(RuinGunnerStatesTest, TheForwardTumbleByPlacement) {
  const struct {
    const char* what;
    uint32_t placed;
    int32_t hp;
    uint32_t table, power, speed;
    int32_t rise;
    uint32_t flags;
  } cases[] = {
      {"standing", 0x00, 100, cp.tumble_bounces, 0, 256, -4, 0x06},
      {"airborne", 0x40, 100, cp.drop_bounces, 6, 128, -5, 0x06},
      {"killed", 0x00, 0, cp.tumble_bounces, 0, 256, -4, 0x02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gunner(8, 0x0E);
    poke16(kHp, uint32_t(c.hp));
    poke8(kWork + 3, c.placed);
    poke16(kPower, 99);
    contacts = {};
    // The first hop of the table's count (12 airborne, else 10) less one,
    // rising by its next entry (6, else 5) less that; no contact yet.
    const uint32_t count = c.placed & 0x40 ? 11 : 9;
    expect_calls({{"func_8002FEA4", {kWork, c.speed, uint32_t(c.rise * 128), 0}},
                  {"func_8004B414", {kWork}}});
    expect_effect(kWork, {{10, 1, 1}, {68, 2, c.speed / 16}, {70, 2, uint32_t(c.rise * 8) & 0xFFFF},
                          {172, 1, 12}, {808, 2, c.flags}, {812, 2, count}, {816, 2, c.power},
                          {868, 4, c.table}, {880, 4, 0}});
    call(cp.tumble, kWork);
    EXPECT_EQ(peek8(kAnim), 12u);
    EXPECT_EQ(peek8(kSubState), 1u);
    EXPECT_EQ(peek32(kTumbleT), c.table);
    EXPECT_EQ(peek16(kPower), c.power);
    EXPECT_EQ(peek16(kFlagsW), c.flags);
    EXPECT_EQ(peek_s16(kWork + 70), c.rise * 8);
    const auto m = calls_of("func_8002FEA4").back();
    EXPECT_EQ(m.args[1], c.speed);
    EXPECT_EQ(m.args[2], uint32_t(c.rise * 128));
  }
}

// The tumble's later steps: step 2 keeps bouncing on its count (the
// vertical step from the table's top count), step 3 gets up turning toward
// the player by at most 128 until its count runs out, then finishes and
// reacts again; steps past 3 do nothing (nor do the flinch past 2, the
// idle past its dormant wait and the walk past 1).
TEST_P(RuinGunnerStatesTest, TheTumbleBouncesOnGetsUpAndIgnoresLaterSteps) {
  gunner(8, 0x06);
  poke8(kSubState, 2);
  poke8(kWork + 11, 2);
  poke32(kTumbleT, cp.tumble_bounces);
  poke8(cp.tumble_bounces + 3, 9);
  poke16(kTimer, 4);
  poke16(kWork + 68, 16);
  contacts = {};
  // The bounce by the count 4: 3 left, rising by the table's entry 9 less 3.
  expect_calls({{"func_8002FEA4", {kWork, 256, (9 - 3) * 128, 0}}, {"func_8004B414", {kWork}}});
  expect_effect(kWork, {{70, 2, (9 - 3) * 8}, {812, 2, 3}, {880, 4, 0}});
  call(cp.tumble, kWork);
  EXPECT_EQ(peek_s16(kTimer), 3);
  EXPECT_EQ(peek_s16(kWork + 70), (9 - 3) * 8);
  const port_test::call_words move = calls_of("func_8002FEA4").back().args;
  EXPECT_EQ(std::vector<uint32_t>(move.w, move.w + 4),
            (std::vector<uint32_t>{kWork, 256, (9 - 3) * 128, 0}));
  EXPECT_EQ(peek8(kSubState), 2u);

  const struct {
    int32_t timer;
    uint32_t flags_after;
    bool turns;
  } ups[] = {{3, 0x06, true}, {1, 0x06, true}, {0, 0x0F, false}};
  for (const auto& c : ups) {
    SCOPED_TRACE(c.timer);
    import_calls.clear();
    gunner(8, 0x06);
    poke8(kSubState, 3);
    poke32(kTumbleT, cp.tumble_bounces);
    poke16(kTimer, uint32_t(c.timer));
    poke16(kFacing, 0x100);
    heading_to = 0x900;
    // Getting up: the count falls; while it lasts a turn toward the player
    // by the limit of 128; at its end finished and reactive again.
    if (c.turns) {
      expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0x100, 128}}});
      expect_effect(kWork, {{86, 2, 0x180}, {812, 2, uint32_t(c.timer - 1)}, {876, 2, 128}});
    } else {
      expect_calls({});
      expect_effect(kWork, {{808, 2, 0x0F}, {812, 2, 0xFFFF}});
    }
    call(cp.tumble, kWork);
    EXPECT_EQ(peek_s16(kTimer), c.timer - 1);
    EXPECT_EQ(peek16(kFlagsW), c.flags_after);
    if (c.turns) {
      const auto asked = calls_of("func_80031BEC");
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(std::vector<uint32_t>(asked[0].args.w, asked[0].args.w + 4),
                (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 0x100, 128}));
      EXPECT_EQ(peek16(kFacing), 0x180u);
      EXPECT_EQ(peek16(kLastTurn), 128u);
    } else {
      EXPECT_TRUE(calls_of("func_80031BEC").empty());
      EXPECT_EQ(peek16(kFacing), 0x100u);
    }
  }

  for (const auto& [routine, sub, step] :
       {std::tuple{cp.tumble, 8u, 4u}, std::tuple{cp.flinch, 6u, 3u}, std::tuple{cp.idle, 0u, 3u},
        std::tuple{cp.walk, 1u, 2u}}) {
    SCOPED_TRACE(sub);
    import_calls.clear();
    fill_pattern(kWork, 960);
    put_fields(kWork, {{9, 1, sub}, {10, 1, step}, {828, 4, 0}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({});
    call(routine, kWork);
    EXPECT_TRUE(writes_only(kWork, before, {}));
    EXPECT_TRUE(import_calls.empty());
  }
}

// With no free 268-byte work the shot is not made (+884 = 0) and the
// recoil and recovery still run to the finish.
TEST_P(RuinGunnerStatesTest, AShotWithNoFreeWorkStillRecoils) {
  gunner(4, 0x0E);
  poke32(kMask268, 0xFFFFFFFF);
  poke32(kShot, 0x12345678);
  // The first frame over the whole work: the shot's set-up, then the
  // first frame backing off (a move of -112, the ground step).
  const std::vector<uint8_t> before = bytes(kWork, 960);
  // A move at `speed` with the map and the ground (at -40) under it.
  const auto move = [](int32_t speed) -> std::vector<port_test::expected_call> {
    return {{"func_8002FEA4", {kWork, uint32_t(speed), 0, 0}},
            {"func_8004B414", {kWork}},
            {"func_80048E6C", {kWork}}};
  };
  std::vector<port_test::expected_call> first = {{"Sound_call2", {177, kWork + 20}}};
  for (const auto& m : move(-112)) first.push_back(m);
  expect_calls(first);
  call(cp.shoot, kWork);
  EXPECT_TRUE(writes_only(kWork, before,
                          {{10, 1, 1},
                           {22, 2, 0xFFD8},
                           {32, 4, 0xFFD80000},
                           {172, 1, 21},
                           {812, 2, 12},
                           {816, 2, 0}}));
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], uint32_t(-112));
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[2], 0u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{177});
  EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kWork + 20);
  int finished_at = 0;
  for (int frame = 2; frame <= 60 && finished_at == 0; ++frame) {
    // Backing off to frame 13, holding from 15 (15 counts), firing at 29
    // with no work to have, recoiling (1 - f) x 32 for f = 11 to 1, then
    // recovering at 224 for six frames and the cool-down of 50.
    const std::vector<field_value> ground = {{22, 2, 0xFFD8}, {32, 4, 0xFFD80000}};
    std::vector<field_value> fields;
    std::vector<port_test::expected_call> calls;
    if (frame <= 13) {
      fields = {{812, 2, uint32_t(13 - frame)}};
      calls = move(-112);
    } else if (frame == 14) {
      fields = {{10, 1, 2}, {812, 2, 15}};
    } else if (frame <= 28) {
      fields = {{812, 2, uint32_t(29 - frame)}};
    } else if (frame == 29) {
      fields = {{10, 1, 3}, {172, 1, 22}, {812, 2, 11}, {884, 4, 0}};
      calls = {{"func_80031518"}};
    } else if (frame <= 40) {
      fields = {{812, 2, uint32_t(40 - frame)}};
      calls = move((frame - 40) * 32);
    } else if (frame == 41) {
      fields = {{10, 1, 4}, {812, 2, 5}};
      calls = move(224);
    } else if (frame <= 46) {
      fields = {{812, 2, uint32_t(46 - frame)}};
      calls = move(224);
    } else {
      fields = {{808, 2, 0x0F}, {812, 2, 0xFFFF}, {860, 2, 50}};
    }
    if (calls.size() == 3) fields.insert(fields.end(), ground.begin(), ground.end());  // a move
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.shoot, kWork);
    if (peek16(kFlagsW) & 1) finished_at = frame;
  }
  EXPECT_EQ(peek32(kShot), 0u);
  // Fired in frame 29; 11 recoil frames; the frame that enters the recovery
  // only moves; 5 more, and the sixth finishes.
  EXPECT_EQ(finished_at, 29 + 11 + 1 + 6);
  EXPECT_EQ(peek16(kShotCool), 50u);
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinGunnerStatesTest, testing::ValuesIn(ruin_gunner_copies::kCopies),
                         [](const testing::TestParamInfo<gunner_copy>& i) { return i.param.name; });

}  // namespace

}  // namespace ruin_gunner_states_test
