// The ruin gunner on each stage's copy (00, 09, 14, 1A, 1D): its damage
// handler, the act's follow-up and death, the weighted choice, the
// face-player turn, the charge, the shot and the bounce of its knock-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/stage_common/ruin_gunner_copies.h"
#include "tests/stage_common/object_services_fixture.h"

namespace ruin_gunner_test {

namespace {

using namespace st00_test;
using ruin_gunner_copies::gunner_copy;

// A behaviour routine no loaded overlay holds.
constexpr uint32_t kStubState = 0x801E0100;

// Work fields.
constexpr uint32_t kFlagsW = kWork + 808, kRandomW = kWork + 810, kTimer = kWork + 812,
                   kVariant = kWork + 814, kPower = kWork + 816, kAccum = kWork + 818,
                   kHitWord = kWork + 828, kHitKind = kWork + 842, kDelay = kWork + 864,
                   kBlast = kWork + 872, kLastTurn = kWork + 876, kShot = kWork + 884;
constexpr uint32_t kHp = kWork + 110, kPrevHp = kWork + 178, kFacing = kWork + 86,
                   kColour = kWork + 350, kBehaviour = kWork + 9, kSubState = kWork + 10;

class RuinGunnerTest : public St00Test, public testing::WithParamInterface<gunner_copy> {
 protected:
  RuinGunnerTest() : St00Test(GetParam().module), cp(GetParam()) {
    put_row(0, {4, 40, 12, 6, 50, -2});
    put_row(1, {5, 30, 14, 7, 60, 3});
  }
  // The gunner in a behaviour as its set-up and the frames before left it:
  // placed on the ground (neither airborne, scripted nor dormant, variant
  // 0), standing at y -40 with the frame's start copies taken, and last
  // frame's hit word cleared by the main routine.
  void gunner(uint32_t sub, uint32_t flags, int32_t hp) {
    poke8(kWork + 3, 0);
    poke8(kWork + 8, 1);
    poke8(kBehaviour, sub);
    poke16(kSubState, 0);
    poke16(kFlagsW, flags);
    poke16(kHp, uint32_t(hp));
    poke16(kColour, 0x4210);
    poke16(kVariant, 0);
    poke32(kHitWord, 0);
    put_svector(kWork + 20, 300, -40, 500);
    put_svector(kWork + 44, 300, -40, 500);
    ground = -40;
  }

  // A work as its pool's allocator hands it out: the halfword +2 cleared,
  // run flags 3 in +6 with +4, +5, +7 and the words +8, +12, +16 cleared,
  // and for a 268-byte work also the words +116 and +120.
  static std::vector<field_value> allocated(bool large) {
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) f.insert(f.end(), {{116, 4, 0}, {120, 4, 0}});
    return f;
  }

  const gunner_copy& cp;
};

struct damage_case {
  const char* what;
  uint32_t hit;           // the hit word
  uint32_t point_kind;    // bit 0: the hit point is the attacker
  uint32_t heading;       // what func_80031198 reports
  uint32_t variant;
  uint32_t sub;
  uint32_t flags;
  int32_t hp, accumulator;
  // Expected.
  uint32_t sound;
  uint32_t sub_after;
  int32_t hp_after, accumulator_after;
  uint32_t flags_after;
  uint32_t facing_after;  // the facing starts at 1000
  bool flash;
};

// The facing starts at 1000: an attacker at heading 1200 lies ahead
// (knocked back, facing it), one at 4000 behind (tumbling forward, its back
// to it).
TEST_P(RuinGunnerTest, TheDamageHandlerTakesLastFramesHit) {
  const damage_case cases[] = {
      {"no kind bits", 0x00000030, 0, 0, 0, 2, 0x0E, 100, 0, 163, 2, 100, 0, 0x0E, 1000, false},
      {"no damage", 0x38000000, 0, 0, 0, 2, 0x0E, 100, 0, 0, 2, 100, 0, 0x0E, 1000, false},
      {"light hit flinches", 0x08000005, 0, 0, 0, 2, 0x0E, 100, 10, 160, 6, 95, 15, 0x0E, 1000, true},
      {"variant 1 keeps its behaviour", 0x08000005, 0, 0, 1, 2, 0x0E, 100, 10, 160, 2, 95, 15, 0x0E, 1000, true},
      {"heavy hit below the limit", 0x28000005, 1, 1200, 0, 2, 0x0E, 100, 0, 162, 7, 95, 0, 0x0E, 1200, true},
      {"full accumulator", 0x08000006, 1, 4000, 0, 2, 0x0E, 100, 34, 162, 8, 94, 0, 0x0E, 4000 ^ 0x800, true},
      {"direction ahead tumbles", 0x28000001, 0, 1200, 0, 2, 0x0E, 100, 0, 162, 8, 99, 0, 0x0E, 1200, true},
      {"direction behind knocks back", 0x28000001, 0, 4000, 0, 2, 0x0E, 100, 0, 162, 7, 99, 0, 0x0E, 4000 ^ 0x800, true},
      {"killed facing the attacker", 0x08000064, 1, 1200, 0, 2, 0x0E, 100, 0, 162, 7, 0, 0, 0x4C, 1200, true},
      {"killed with its back to it", 0x08000064, 1, 4000, 0, 2, 0x0E, 100, 0, 162, 8, 0, 0, 0x4C, 4000 ^ 0x800, true},
      {"killed in the last rush", 0x08000064, 1, 1200, 0, 5, 0x0E, 100, 0, 160, 5, 0, 40, 0x4C, 1000, true},
      {"not reactive, light", 0x08000005, 0, 0, 0, 2, 0x06, 100, 0, 160, 2, 95, 0, 0x06, 1000, true},
      {"not reactive, heavy", 0x28000005, 0, 0, 0, 2, 0x06, 100, 0, 162, 2, 95, 0, 0x06, 1000, true},
      {"not reactive in the rush", 0x28000005, 0, 0, 0, 5, 0x06, 100, 0, 160, 5, 95, 0, 0x06, 1000, true},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    gunner(c.sub, c.flags, c.hp);
    poke16(kSubState, 0x0303);
    poke16(kFacing, 1000);
    poke16(kVariant, c.variant);
    poke16(kAccum, uint32_t(c.accumulator));
    poke32(kHitWord, c.hit);
    poke16(kHitKind, c.point_kind);
    poke8(kWork + 3, 0x40);
    heading_to = c.heading;
    const std::vector<uint8_t> before = bytes(kWork, 960);
    // The reaction's sound at the gunner, then for a knock-back or a tumble
    // the direction from the gunner to the attacker (or from the copy's
    // reference point) toward the hit point +836.
    std::vector<port_test::expected_call> calls;
    if (c.sound) calls.push_back({"Sound_call2", {c.sound, kWork + 20}});
    if (c.sub_after == 7 || c.sub_after == 8)
      calls.push_back({"func_80031198", {c.point_kind ? kWork + 20 : cp.hit_origin, kWork + 836}});
    expect_calls(calls);
    EXPECT_EQ(call(cp.damage, kWork), 1u) << "the entry returns 1";
    {
      // Over the whole work: only the reaction's fields.
      const bool switched = c.sub_after != c.sub;
      std::vector<field_value> fields = {{9, 1, c.sub_after},
                                         {86, 2, c.facing_after},
                                         {110, 2, uint32_t(c.hp_after) & 0xFFFF},
                                         {808, 2, c.flags_after},
                                         {818, 2, uint32_t(c.accumulator_after) & 0xFFFF},
                                         {350, 2, c.flash ? 0x7FFFu : 0x4210u},
                                         {3, 1, c.flash ? 0u : 0x40u},
                                         {10, 2, switched ? 0u : 0x0303u}};
      if (c.flash) fields.push_back({178, 2, uint32_t(c.hp)});
      if (c.sub_after == 7 || c.sub_after == 8) fields.push_back({876, 2, c.heading});
      EXPECT_TRUE(writes_only(kWork, before, fields));
    }
    EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kBehaviour), c.sub_after);
    EXPECT_EQ(peek_s16(kHp), c.hp_after);
    EXPECT_EQ(peek_s16(kAccum), c.accumulator_after);
    EXPECT_EQ(peek16(kFlagsW), c.flags_after);
    EXPECT_EQ(peek16(kFacing), c.facing_after);
    EXPECT_EQ(peek16(kColour), c.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(peek8(kWork + 3), c.flash ? 0u : 0x40u) << "airborne bit";
    if (c.flash) {
      EXPECT_EQ(peek_s16(kPrevHp), c.hp);
    }
    const bool switched = c.sub_after != c.sub;
    EXPECT_EQ(peek16(kSubState), switched ? 0u : 0x0303u);
    if (c.sub_after == 7 || c.sub_after == 8) {
      EXPECT_EQ(peek16(kLastTurn), c.heading);
      // From the gunner to the attacker, or from the copy's reference point
      // along the reported direction.
      const auto h = calls_of("func_80031198");
      ASSERT_EQ(h.size(), 1u);
      EXPECT_EQ(h[0].args[0], c.point_kind ? kWork + 20 : cp.hit_origin);
      EXPECT_EQ(h[0].args[1], kWork + 836);
    }
  }
}

// After a finished behaviour: a flinch at 50 hit points or fewer turns into
// the last rush; in range the approach follows; else the choice.
TEST_P(RuinGunnerTest, TheFollowUpOfAFinishedSubState) {
  put_words(cp.weights, {0x00000010});  // every draw walks straight
  poke32(cp.subs + 4 * 6, kStubState);
  poke32(cp.subs + 4 * 1, kStubState);
  poke32(cp.subs + 4 * 2, kStubState);
  by_address = [this](const port_test::address_call&) {
    poke16(kFlagsW, peek16(kFlagsW) | 1);
    return 0u;
  };
  const struct {
    uint32_t sub;
    int32_t hp;
    bool in_range;
    uint32_t next;
  } cases[] = {{6, 50, true, 5},  {6, 51, true, 9},  {6, 51, false, 2}, {6, -3, false, 5},
               {1, 80, true, 7},  {2, 80, true, 9},  {2, 80, false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub << " at " << c.hp);
    gunner(c.sub, 0x04, c.hp);  // not damageable
    poke16(kSubState, 0x0202);
    poke8(kWork + 14, 7);
    poke8(kWork + 3, 0x40);
    in_range = c.in_range;
    // The detection check, the behaviour's routine (it finishes), then the
    // next behaviour; the choice walks straight (turn step +102 = 0). The
    // cooldowns +860, +862 and the accumulator +818 count down by one
    // from what the frame found.
    expect_calls({{"func_8003648C", {kWork + 844, kWork}}, {kStubState, {kWork}}});
    std::vector<field_value> fields = {{3, 1, 0}, {9, 1, c.next}, {10, 2, 0},
                                       {808, 2, c.in_range ? 0x14u : 0x04u}};
    for (uint32_t at : {860u, 862u, 818u}) {
      const uint32_t v = peek16(kWork + at);
      fields.push_back({at, 2, v ? (v - 1) & 0xFFFF : 0u});
    }
    if (c.next == 2) fields.push_back({102, 2, 0});
    expect_effect(kWork, fields);
    call(cp.act, kWork);
    EXPECT_EQ(peek8(kBehaviour), c.next);
    EXPECT_EQ(peek16(kSubState), 0u);
    EXPECT_EQ(peek16(kFlagsW), c.in_range ? 0x14u : 0x04u) << "finish cleared";
    EXPECT_EQ(peek8(kWork + 3), 0u);
  }
}

// The killing hit sets the death delay running in that same act; the work
// is released in the fifth, with its blast, burst and sound.
TEST_P(RuinGunnerTest, AKilledGunnerIsReleasedInTheFifthAct) {
  poke32(cp.subs + 4 * 7, kStubState);
  poke32(cp.subs + 4 * 8, kStubState);
  gunner(2, 0x0E, 10);
  poke16(kDelay, 4);
  poke16(kVariant, 1);
  put_svector(kWork + 20, 300, -40, 500);
  poke16(kWork + 26, 9);
  poke32(cp.subs + 4 * 2, kStubState);
  // The killing hit from an attacker ahead (at 1200, facing 1000): knocked
  // back facing it.
  poke16(kAccum, 0);
  poke16(kHitKind, 1);
  poke16(kFacing, 1000);
  heading_to = 1200;
  poke32(kHitWord, 0x0800000A);
  for (int act = 1; act <= 5; ++act) {
    SCOPED_TRACE(act);
    EXPECT_EQ(peek8(kWork), 1u) << "still alive";
    if (act == 2) { EXPECT_EQ(peek8(kBehaviour), 7u); }
    // Each act: the detection check, the behaviour's routine; the first
    // takes the killing hit (sound 162, the direction to the attacker, the
    // knock-back, the flash, dying); the fifth, the delay run out, releases
    // the work with the blast's effect work, the explosion of the variant's
    // row and sound 161 at the body.
    std::vector<port_test::expected_call> calls = {{"func_8003648C", {kWork + 844, kWork}}};
    if (act == 1)
      calls.insert(calls.end(), {{"Sound_call2", {162u, kWork + 20}},
                                 {"func_80031198", {kWork + 20, kWork + 836}}});
    calls.push_back({kStubState, {kWork}});
    if (act == 5)
      calls.insert(calls.end(), {{"func_80031618", {}},
                                 {"func_80031824", {kWork}},
                                 {"func_80047228", {kWork, kWork + 384, 1u}},
                                 {"Sound_call2", {161u, kWork + 384}}});
    expect_calls(calls);
    std::vector<field_value> fields;
    if (act == 1)
      fields = {{9, 1, 7},        {10, 2, 0},    {86, 2, 1200},   {876, 2, 1200}, {110, 2, 0},
                {178, 2, 10},     {350, 2, 0x7FFF}, {808, 2, 0x4C}, {818, 2, 0}};
    for (uint32_t at : {860u, 862u}) {
      const uint32_t v = peek16(kWork + at);
      fields.push_back({at, 2, v ? (v - 1) & 0xFFFF : 0u});
    }
    fields.push_back({864, 2, uint32_t(4 - act) & 0xFFFF});
    if (act == 5) {
      fields.insert(fields.end(), {{0, 1, 0}, {872, 4, kWork72}});
      // The death's effect work: flags 5, common class 0x80 of subtype
      // 0x41, at the gunner's +20..+27, over the allocator's header.
      std::vector<field_value> blast = {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 0x41}};
      for (uint32_t i = 0; i < 8; ++i) blast.push_back({56 + i, 1, peek8(kWork + 20 + i)});
      expect_effect(kWork72, merged({allocated(false), blast}));
    }
    expect_effect(kWork, fields);
    call(cp.act, kWork);
    poke32(kHitWord, 0);
  }
  EXPECT_EQ(peek8(kWork), 0u);
  EXPECT_EQ(peek32(kBlast), kWork72);
  EXPECT_EQ(peek8(kWork72), 5u);
  EXPECT_EQ(peek8(kWork72 + 2), 0x80u);
  EXPECT_EQ(peek8(kWork72 + 3), 0x41u);
  expect_svector(kWork72 + 56, 300, -40, 500);
  ASSERT_EQ(count_of("func_80047228"), 1u);
  EXPECT_EQ(calls_of("func_80047228")[0].args[1], kWork + 384);
  EXPECT_EQ(calls_of("func_80047228")[0].args[2], 1u) << "the variant's row";
  EXPECT_EQ(sounds().back(), 161u);
  EXPECT_EQ(calls_of("Sound_call2").back().args[1], kWork + 384);
}

TEST_P(RuinGunnerTest, TheChoiceDrawsAWalkOrTheIdle) {
  const struct {
    uint32_t weights;  // w0, w1, w2 in the low three bytes
    uint32_t r;
    uint32_t sub;
    int32_t turn;  // -99: unchanged
  } cases[] = {
      {0x060505, 0, 2, 0},   {0x060505, 4, 2, 0},    {0x060505, 5, 2, 16},  {0x060505, 9, 2, 16},
      {0x060505, 10, 2, -16}, {0x060505, 15, 2, -16}, {0x050505, 15, 0, -99}, {0x000000, 0x3F0, 0, -99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.weights << " r " << c.r);
    poke32(cp.weights, c.weights);
    poke16(kRandomW, c.r);
    poke16(kWork + 102, 0x55);
    poke16(kSubState, 0x0101);
    std::vector<field_value> fields = {{9, 1, c.sub}, {10, 2, 0}};
    if (c.turn != -99) fields.push_back({102, 2, uint32_t(c.turn) & 0xFFFF});
    expect_calls({});
    expect_effect(kWork, fields);
    EXPECT_EQ(call(cp.choose, kWork), 1u) << "the entry returns 1";
    EXPECT_EQ(peek8(kBehaviour), c.sub);
    EXPECT_EQ(peek_s16(kWork + 102), c.turn == -99 ? 0x55 : c.turn);
    EXPECT_EQ(peek16(kSubState), 0u);
  }
}

// A player straight behind: the whole angle (2048) spread over eight
// frames, 256 each; the ninth finishes.
TEST_P(RuinGunnerTest, TheFacePlayerTurnSpreadsTheAngleOverEightFrames) {
  gunner(1, 0x0E, 50);
  poke16(kFacing, 1000);
  heading_to = (1000 + 2048) & 0xFFF;
  std::vector<int32_t> turns;
  for (int frame = 1; frame <= 9; ++frame) {
    EXPECT_EQ(peek16(kFlagsW) & 1, 0u) << "frame " << frame;
    // The first frame measures the whole angle (a turn of at most 2048),
    // keeps an eighth of it (+102 and +876) and starts the turning
    // animation with its count of 7; each frame turns by that eighth and
    // counts down; the ninth finds the player ahead and finishes.
    const uint32_t facing = 1000 + 256 * uint32_t(frame - 1);
    std::vector<port_test::expected_call> calls;
    if (frame == 1) calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4u, 1000u, 0x800u}});
    calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4u, facing, 0x100u}});
    expect_calls(calls);
    if (frame == 1)
      expect_effect(kWork, {{10, 1, 1}, {86, 2, facing + 256}, {102, 2, 256}, {172, 1, 1},
                            {812, 2, 7}, {816, 2, 0}, {876, 2, 256}});
    else if (frame < 9)
      expect_effect(kWork, {{86, 2, facing + 256}, {812, 2, uint32_t(8 - frame)}});
    else
      expect_effect(kWork, {{808, 2, 0x0F}, {812, 2, 0xFFFF}, {876, 2, 0}});
    call(cp.face_player, kWork);
    turns.push_back(peek_s16(kLastTurn));
  }
  EXPECT_EQ(turns, (std::vector<int32_t>{256, 256, 256, 256, 256, 256, 256, 256, 0}));
  EXPECT_EQ(peek16(kFacing), heading_to);
  EXPECT_EQ(peek16(kFlagsW) & 1, 1u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
}

// The run of a charge: the frame a strike, a wall or a ledge ends it.
TEST_P(RuinGunnerTest, AChargeEndsAtAStrikeAWallOrALedge) {
  const struct {
    const char* what;
    uint32_t hit;
    uint32_t contact;
    int32_t ground;
    uint32_t sub, step;
    int32_t timer;
    uint32_t power;
    bool runs;                  // turned toward the player and moved on
    std::vector<field_value> fields;  // the whole effect on the work
  } cases[] = {
      {"strike: a flinch", 0x02000000, 0, 0, 6, 0, 19, 0, false,
       {{9, 1, 6}, {10, 2, 0}, {812, 2, 19}, {816, 2, 0}}},
      // Turned by its limit (0x80 kept in +876), on the ground, the wall's
      // contact kept in +880 for the next frame.
      {"a wall: the run stops next frame", 0, 0x0100, 0, 3, 3, -1, 12, true,
       {{22, 2, 0}, {32, 4, 0}, {86, 2, 0x480}, {812, 2, 0xFFFF}, {876, 2, 0x80}, {880, 4, 0x100}}},
      // The ledge puts the place back to the frame's start and tumbles.
      {"a ledge: a tumble", 0, 0, 40, 8, 0, -1, 12, true,
       {{3, 1, 0x40}, {9, 1, 8}, {10, 2, 0}, {20, 4, 0x00000122}, {24, 4, 0x444401FE},
        {28, 4, 0x01220000}, {32, 4, 0}, {36, 4, 0x01FE0000}, {40, 4, 0x55556666},
        {86, 2, 0x480}, {812, 2, 0xFFFF}, {876, 2, 0x80}, {880, 4, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gunner(3, 0x0E, 50);
    poke8(kSubState, 3);
    poke16(kTimer, 20);
    poke16(kPower, 12);
    poke16(kWork + 46, 0);  // the frame's start height
    poke8(kWork + 3, 0);
    poke32(kHitWord, c.hit);
    // Facing 0x400 with the turn limit 256 toward the player at 0x480; the
    // place and the frame's start copies apart.
    poke16(kFacing, 0x400);
    poke16(kWork + 100, 256);
    heading_to = 0x480;
    put_words(kWork + 20, {0xFFD8012C, 0x111101F4, 0x012C0000, 0xFFD80000, 0x01F40000, 0x22223333});
    put_words(kWork + 44, {0x00000122, 0x444401FE, 0x01220000, 0x00000000, 0x01FE0000, 0x55556666});
    poke16(kLastTurn, 0x0DBF);
    poke32(kWork + 880, 0x12345678);
    contacts = {c.contact};
    ground = c.ground;
    if (c.runs)
      expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, 0x400u, 0x100u}},
                    {"func_8002FEA4", {kWork, 768u, 0u, 0u}},
                    {"func_8004B414", {kWork}},
                    {"func_80048E6C", {kWork}}});
    else
      expect_calls({});
    expect_effect(kWork, c.fields);
    call(cp.charge, kWork);
    EXPECT_EQ(peek8(kBehaviour), c.sub);
    EXPECT_EQ(peek8(kSubState), c.step);
    EXPECT_EQ(peek_s16(kTimer), c.timer);
    EXPECT_EQ(peek16(kPower), c.power);
    EXPECT_EQ(peek8(kWork + 3), c.sub == 8 ? 0x40u : 0u);
  }
  // The wall's stop in the next frame: 10 frames of stop begin at once.
  gunner(3, 0x0E, 50);
  poke8(kSubState, 3);
  poke16(kTimer, 0xFFFF);
  poke16(kPower, 12);
  poke8(kWork + 172, 2);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 5}, {172, 1, 3}, {812, 2, 9}, {816, 2, 0}});
  call(cp.charge, kWork);
  EXPECT_EQ(peek8(kSubState), 5u);
  EXPECT_EQ(peek_s16(kTimer), 9);
  EXPECT_EQ(peek16(kPower), 0u);
  EXPECT_EQ(peek8(kWork + 172), 3u);
}

// The charge's start and stop frame by frame: the wind-up (animation 2,
// the row's contact power, 4 frames, then 4 more), the run's start with
// sound 180 for 45 frames (not woken), and the stop's count to the shot
// cool-down of 30 and the finish; a scripted gunner is released in its
// stop. A strike drops the power on any step; steps past 5 do nothing.
TEST_P(RuinGunnerTest, TheChargeWindsUpAndStopsFrameByFrame) {
  const struct {
    const char* what;
    uint32_t step;
    int32_t timer;
    uint32_t subtype, hit;
    std::vector<field_value> writes;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {"the start", 0, 7, 0, 0, {{10, 1, 1}, {172, 1, 2}, {100, 2, 0}, {816, 2, 12}, {812, 2, 4}},
       {}},
      {"the wind-up counts", 1, 4, 0, 0, {{812, 2, 3}}, {}},
      {"the wind-up's end", 1, 0, 0, 0, {{10, 1, 2}, {812, 2, 4}}, {}},
      {"a strike drops the power", 1, 3, 0, 0x02000000, {{812, 2, 2}, {816, 2, 0}}, {}},
      {"the second wait", 2, 2, 0, 0, {{812, 2, 1}}, {}},
      {"the run starts", 2, 1, 0, 0, {{10, 1, 3}, {812, 2, 45}},
       {{"Sound_call2", {180, kWork + 20}}}},
      {"the stop counts", 5, 3, 0, 0, {{812, 2, 2}}, {}},
      {"the stop ends", 5, 0, 0, 0, {{812, 2, 0xFFFF}, {860, 2, 30}, {808, 2, 0x0F}}, {}},
      {"a scripted gunner goes", 5, 3, 0x20, 0, {{0, 1, 0}, {812, 2, 2}},
       {{"func_80031824", {kWork}}}},
      {"an unknown step", 6, 3, 0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, 960);
    put_fields(kWork, {{0, 1, 1}, {1, 1, 32}, {2, 1, kClass}, {3, 1, c.subtype}, {9, 1, 3},
                       {10, 1, c.step}, {808, 2, 0x0E}, {812, 2, uint32_t(c.timer)},
                       {814, 2, 0}, {816, 2, 12}, {828, 4, c.hit}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls(c.calls);
    call(cp.charge, kWork);
    EXPECT_TRUE(writes_only(kWork, before, c.writes));
  }
}

// A woken gunner runs for its placed length: 0 to 3 home in at once (turn
// limit 256), 0 stops in the first run frame.
TEST_P(RuinGunnerTest, AWokenChargeRunsForItsPlacedLength) {
  for (int32_t length = 0; length <= 3; ++length) {
    SCOPED_TRACE(length);
    import_calls.clear();
    gunner(3, 0x0E | 0x20, 50);
    poke8(kSubState, 2);
    poke16(kTimer, 1);
    poke8(kWork + 13, uint32_t(length));
    poke16(kFacing, 0x400);
    heading_to = 0x480;
    poke16(kLastTurn, 0x0DBF);
    poke32(kWork + 880, 0x12345678);
    put_words(kWork + 28, {0x012C0000, 0xFFD80000, 0x01F40000});
    poke16(kWork + 100, 0x155);
    poke16(kPower, 12);
    poke8(kWork + 172, 2);
    // The run starts (sound 180) with the placed length, the woken bit
    // cleared.
    expect_calls({{"Sound_call2", {180u, kWork + 20}}});
    expect_effect(kWork, {{10, 1, 3}, {808, 2, 0x0E}, {812, 2, uint32_t(length)}});
    call(cp.charge, kWork);
    EXPECT_EQ(peek8(kSubState), 3u);
    EXPECT_EQ(peek_s16(kTimer), length);
    EXPECT_EQ(peek16(kFlagsW), 0x0Eu) << "woken cleared";
    EXPECT_EQ(sounds(), std::vector<uint32_t>{180});
    int moves = 0;
    for (int frame = 0; frame < 6 && peek8(kSubState) != 5; ++frame) {
      // Within three frames of the end the turn limit becomes 256 (step
      // 4); each frame turns toward the player (0x480, reached at once)
      // and runs 768 along the facing on the ground; past the length the
      // stop's ten frames begin in the same frame, the power dropped, the
      // next animation.
      const uint32_t k = peek16(kTimer);
      std::vector<field_value> f;
      if (frame == 0) f.insert(f.end(), {{100, 2, 256}, {10, 1, 4}});
      if (k == 0) {
        expect_calls({});
        f.insert(f.end(), {{10, 1, 5}, {812, 2, 9}, {816, 2, 0}, {172, 1, 3}});
      } else {
        expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, frame == 0 ? 0x400u : 0x480u, 256u}},
                      {"func_8002FEA4", {kWork, 768u, 0u, 0u}},
                      {"func_8004B414", {kWork}},
                      {"func_80048E6C", {kWork}}});
        f.insert(f.end(), {{812, 2, k - 1}, {86, 2, 0x480}, {876, 2, frame == 0 ? 0x80u : 0u},
                           {880, 4, 0}});
      }
      expect_effect(kWork, f);
      call(cp.charge, kWork);
      EXPECT_EQ(peek16(kWork + 100), 256u);
      if (peek8(kSubState) != 5) ++moves;
    }
    EXPECT_EQ(moves, length);
    EXPECT_EQ(count_of("func_8002FEA4"), size_t(length));
  }
}

// Variant 0 fires in frame 29 (a thrown shot, class 6, 60 units up, power
// 32 and lift 16, sound 178), variant 1 in frame 14 (class 9, 80 units up);
// both 1760 sixteenths ahead along the facing.
TEST_P(RuinGunnerTest, TheShotLeavesInFrame29OrFrame14) {
  const struct {
    uint32_t variant;
    int frame;
    uint32_t cls, subtype;
    int32_t lift;
    bool sound;
  } cases[] = {{0, 29, 6, 0, 60, true}, {1, 14, 9, 3, 80, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    import_calls.clear();
    fill_pattern(kWork268, 268);
    poke8(kWork268, 0);
    poke32(kMask268, 0);
    gunner(4, 0x0E, 50);
    ground = -40;
    poke16(kWork + 46, uint32_t(-40));
    poke16(kVariant, c.variant);
    poke16(kFacing, 1234);
    poke32(kWork + 28, 0x00640000);
    poke32(kWork + 32, 0xFFD80000);  // y -40
    poke32(kWork + 36, 0x00C80000);
    // Frame 1 starts the shot's animation 21 with sound 177 and backs off
    // (112 a frame) for 13 frames; then variant 1 fires at once, variant 0
    // holds 15 frames first. The shot: recoil count 11, the next
    // animation, the shot work (variant 0's sound 178), its rounded place
    // and its start ahead.
    const std::vector<port_test::expected_call> back_off = {
        {"func_8002FEA4", {kWork, uint32_t(-112), 0u, 0u}},
        {"func_8004B414", {kWork}},
        {"func_80048E6C", {kWork}}};
    std::vector<port_test::expected_call> shot = {{"func_80031518", {}}};
    if (c.sound) shot.push_back({"Sound_call2", {178u, kWork + 20}});
    shot.push_back({"func_80030150", {kWork268 + 28, kWork268 + 20}});
    shot.push_back({"func_8002FFC4", {kWork268 + 20, kWork268 + 28, 1234u, 1760u, 0u, 0u}});
    const std::vector<field_value> fire_fields = {
        {10, 1, 3}, {812, 2, 11}, {172, 1, 22}, {884, 4, kWork268}};
    int fired = 0;
    for (int frame = 1; frame <= 40 && fired == 0; ++frame) {
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> f;
      bool fires = false;
      if (frame == 1) {
        calls.push_back({"Sound_call2", {177u, kWork + 20}});
        f = {{172, 1, 21}, {10, 1, 1}, {816, 2, 0}};
      }
      if (frame <= 13) {
        calls.insert(calls.end(), back_off.begin(), back_off.end());
        f.push_back({812, 2, uint32_t(13 - frame)});
      } else if (frame == 14 && c.variant == 1) {
        calls = shot;
        f = fire_fields;
        fires = true;
      } else if (frame == 14) {
        f = {{10, 1, 2}, {812, 2, 15}};
      } else if (frame < 29) {
        f = {{812, 2, uint32_t(29 - frame)}};
      } else {
        calls = shot;
        f = fire_fields;
        fires = true;
      }
      if (fires) {
        // The shot: alive, its class and subtype by the variant, lifted
        // above the gunner's 16.16 place (its halfwords rounded from it),
        // the gunner's facing; variant 0 also +156 32 and +160 16.
        const uint32_t y16 = 0xFFD80000u - (uint32_t(c.lift) << 16);
        std::vector<field_value> sf = {{0, 1, 1},         {2, 1, c.cls},      {3, 1, c.subtype},
                                       {20, 2, 100},      {22, 2, (y16 >> 16)}, {24, 2, 200},
                                       {28, 4, 0x00640000}, {32, 4, y16},     {36, 4, 0x00C80000},
                                       {100, 2, 1234}};
        if (c.sound) sf.insert(sf.end(), {{156, 4, 32}, {160, 4, 16}});
        expect_effect(kWork268, merged({allocated(true), sf}));
      }
      expect_calls(calls);
      expect_effect(kWork, f);
      call(cp.shoot, kWork);
      if (peek32(kMask268) != 0) fired = frame;
    }
    EXPECT_EQ(fired, c.frame);
    EXPECT_EQ(peek32(kShot), kWork268);
    EXPECT_EQ(peek8(kWork268), 1u);
    EXPECT_EQ(peek8(kWork268 + 2), c.cls);
    EXPECT_EQ(peek8(kWork268 + 3), c.subtype);
    EXPECT_EQ(peek_s32(kWork268 + 32), (-40 - c.lift) * 65536);
    EXPECT_EQ(peek_s16(kWork268 + 22), -40 - c.lift);
    EXPECT_EQ(peek16(kWork268 + 100), 1234u);
    // Variant 1 leaves both words as the slot held them.
    EXPECT_EQ(peek32(kWork268 + 156), c.sound ? 32u : pattern_word_at(156));
    EXPECT_EQ(peek32(kWork268 + 160), c.sound ? 16u : pattern_word_at(160));
    const auto ahead = calls_of("func_8002FFC4");
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(ahead[0].args[2], 1234u);
    EXPECT_EQ(ahead[0].args[3], 1760u);
    const std::vector<uint32_t> s = sounds();
    EXPECT_EQ(s.front(), 177u);
    EXPECT_EQ(std::count(s.begin(), s.end(), 178u), c.sound ? 1 : 0);
  }
}

// The knock-back's hops on its bounce table: a wall ends the slide for the
// rest of that hop, each landing starts the next hop at full speed, the
// fifth gets the gunner up.
TEST_P(RuinGunnerTest, TheKnockBackBouncesFiveTimesThenGetsUp) {
  put_words(cp.knock_bounces, {0x04040306, 0x01020203, 0x00000101});
  gunner(7, 0x0E, 50);
  poke8(kWork + 172, 0);
  contacts = {0x0200, 0x1000, 0x1000, 0x1000, 0x1000, 0x1000};
  poke16(kFacing, 0x400);
  heading_to = 0x480;
  poke32(kWork + 880, 0x12345678);
  // The five hops frame by frame: each a move back (256 while no wall
  // stops it) at the hop's vertical step, the map contact kept in +880;
  // each landing sounds 222, steps the table index +11 by two and the
  // animation on; the fifth gets it up (step 3, 18 frames, animation 17).
  const auto hop = [this](int32_t back, int32_t up, bool lands) {
    std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {kWork, back, up, 0u}},
                                                   {"func_8004B414", {kWork}}};
    if (lands) calls.push_back({"Sound_call2", {222u, kWork + 20}});
    return calls;
  };
  const struct {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
  } hops[] = {
      {hop(-256, -256, false),
       {{10, 1, 1}, {68, 2, 0}, {70, 2, 0xFFF0}, {172, 1, 7}, {808, 2, 0x06}, {812, 2, 5},
        {816, 2, 0}, {880, 4, 0x0200}}},
      {hop(0, -128, true),
       {{11, 1, 2}, {68, 2, 0xFFF0}, {70, 2, 0xFFF8}, {172, 1, 8}, {808, 2, 0x0E}, {812, 2, 4},
        {880, 4, 0x1000}}},
      {hop(-256, 128, true), {{11, 1, 4}, {70, 2, 8}, {172, 1, 9}, {812, 2, 3}}},
      {hop(-256, 0, true), {{11, 1, 6}, {70, 2, 0}, {172, 1, 10}, {812, 2, 2}}},
      {hop(-256, 0, true), {{11, 1, 8}, {172, 1, 11}, {812, 2, 1}}},
      {hop(-256, 128, true), {{10, 1, 3}, {11, 1, 10}, {70, 2, 8}, {172, 1, 17}, {812, 2, 18}}},
  };
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    expect_calls(hops[frame].calls);
    expect_effect(kWork, hops[frame].fields);
    call(cp.knock_back, kWork);
    if (frame == 0) {
      EXPECT_EQ(peek_s16(kWork + 68), 0) << "the wall ends the slide";
      EXPECT_EQ(peek16(kFlagsW), 0x06u) << "no reactions while down";
    }
  }
  std::vector<uint32_t> speeds;
  for (const port_test::import_call& c : calls_of("func_8002FEA4")) speeds.push_back(c.args[1]);
  const uint32_t back = uint32_t(-16 * 16);
  EXPECT_EQ(speeds, (std::vector<uint32_t>{back, 0, back, back, back, back}));
  // The vertical speed of the first frame: the hop's top minus the count.
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[2], uint32_t((3 - 5) * 128));
  EXPECT_EQ(peek8(kSubState), 3u);
  EXPECT_EQ(peek_s16(kTimer), 18);
  EXPECT_EQ(peek8(kWork + 172), 17u);
  EXPECT_EQ(peek8(kWork + 11), 10u);
  EXPECT_EQ(peek16(kFlagsW), 0x0Eu) << "reactive again";
  const std::vector<uint32_t> s = sounds();
  EXPECT_EQ(std::count(s.begin(), s.end(), 222u), 5);
  // Getting up: 18 frames turning to the player, then finished.
  // 18 frames turning toward the player by at most 128 (0x480 reached in
  // the first), counting +812 down; the 19th finishes (and reacts again).
  for (int frame = 0; frame < 19; ++frame) {
    SCOPED_TRACE(frame);
    if (frame < 18) {
      expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, frame == 0 ? 0x400u : 0x480u, 0x80u}}});
      std::vector<field_value> f = {{812, 2, uint32_t(17 - frame)}, {876, 2, frame == 0 ? 0x80u : 0u}};
      if (frame == 0) f.push_back({86, 2, 0x480});
      expect_effect(kWork, f);
    } else {
      expect_calls({});
      expect_effect(kWork, {{808, 2, 0x0F}, {812, 2, 0xFFFF}});
    }
    call(cp.knock_back, kWork);
  }
  EXPECT_EQ(peek16(kFlagsW), 0x0Fu);
}

// The set-up over the whole work, placed on the ground (variant 0, level
// 2) and placed airborne and scripted (variant 1, level 0): what it writes
// and nothing else.
TEST_P(RuinGunnerTest, TheSetUpWritesItsFieldsAndNothingElse) {
  // Starting an animation stores its number in +172.
  answer_import("func_800322A8", [this](const port_test::import_call& c) {
    poke8(c.args[0] + 172, c.args[1]);
    return 0u;
  });
  const struct {
    const char* what;
    uint32_t placed, params, level;
    uint32_t states, y, anim, flags, timer_variant, hp;
  } cases[] = {
      {"on the ground", 0x00, 0x00, 0x82, 0x00000001, 0xFFF4, 0, 0x0E, 0x00000000, 4 * 3 * 16},
      {"airborne, scripted", 0x60, 0x10, 0x00, 0x00000801, 0xFFBC, 12, 0x00, 0x00010000,
       5 * 1 * 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork + 8, 960 - 8);
    as_allocated(kWork, true);
    poke8(kWork + 2, kClass);
    poke8(kWork + 3, c.placed);
    poke8(kWork + 12, c.params);
    poke8(kWork + 15, c.level);
    put_svector(kWork + 20, 300, -100, 500);
    poke16(kWork + 26, 1600);
    ground = -12;
    import_calls.clear();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    // The model bound, the detection record set up with the row's target
    // kind (byte 15: -2, the variant's 3), the ground height for a gunner
    // on the ground, the animation started.
    const bool variant = (c.params & 0x10) != 0, airborne = (c.placed & 0x40) != 0;
    std::vector<port_test::expected_call> calls = {
        {"func_8002F9C4", {kWork, 0u}},
        {"func_80036478", {kWork + 844, variant ? 3u : 0xFFFFFFFEu, uint32_t(-96)}}};
    if (!airborne) calls.push_back({"func_80048E6C", {kWork}});
    calls.push_back({"func_800322A8", {kWork, c.anim, 0u}});
    expect_calls(calls);
    call(cp.init, kWork);
    const auto starts = calls_of("func_800322A8");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args[0], kWork);
    EXPECT_EQ(starts[0].args[1], c.anim);
    EXPECT_EQ(starts[0].args[2], 0u);
    EXPECT_TRUE(writes_only(
        kWork, before,
        {{0, 1, 0x03},        {8, 4, c.states},   {16, 4, 0},          {22, 2, c.y},
         {32, 4, c.y << 16},  {68, 4, 0},         {72, 4, 0},          {84, 2, 0},
         {88, 2, 0},          {100, 4, 0},        {110, 2, c.hp},      {120, 4, cp.body},
         {172, 1, c.anim},    {176, 2, c.hp},     {178, 2, c.hp},      {344, 2, 512},
         {346, 2, 512},       {348, 2, 512},      {350, 2, 0x4210},    {808, 2, c.flags},
         {812, 4, c.timer_variant}, {816, 4, 0},  {828, 4, 0},         {832, 4, 0},
         {860, 4, 0},         {864, 2, 4},        {866, 2, 1600},      {872, 4, 0},
         {876, 4, 0},         {880, 4, 0}}));
  }
}

// The main routine and the set-up run the gunner's first frame: hit points
// from the row and the level, idle on the ground; the body volume carries
// 0x04880000 plus the contact power.
TEST_P(RuinGunnerTest, TheFirstFrameSetsUpAndRegistersTheBody) {
  put_words(cp.modes, {cp.init, cp.act});
  poke32(cp.subs, kStubState);
  // A fresh work as the placement leaves it: mode 0, a gunner placed on the
  // ground (+3 0: not scripted, not airborne) of variant 0 (+12 bit 0x10
  // clear).
  as_allocated(kWork, true);
  poke8(kWork, 1);
  poke8(kWork + 2, kClass);
  poke8(kWork + 3, 0);
  poke8(kWork + 12, 0);
  poke8(kWork + 15, 0x82);  // level 2 (bit 7 not counted)
  poke16(kWork + 26, 1600);
  ground = -12;
  random_word = 0xBEEF;
  // The frame: the colour, the animation byte and the place kept, the
  // random word; the set-up through the mode table (its fields, as the
  // set-up's own case states them: idle on the ground at -12, hit points
  // 4 x 3 x 16, drawn); the running animation advanced, the shadow and the
  // body volume (the part-0 point +384 copied to +820), the hit word
  // cleared.
  {
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<field_value> f = start_copies(before);
    f.insert(f.end(),
             {{0, 1, 0x03},       {8, 4, 1},          {16, 4, 0},       {22, 2, 0xFFF4},
              {32, 4, 0xFFF40000}, {68, 4, 0},        {72, 4, 0},       {84, 2, 0},
              {88, 2, 0},         {100, 4, 0},        {110, 2, 192},    {120, 4, cp.body},
              {173, 1, before[172]}, {176, 2, 192},   {178, 2, 192},    {344, 2, 512},
              {346, 2, 512},      {348, 2, 512},      {350, 2, 0x4210}, {808, 2, 0x0E},
              {810, 2, 0xBEEF},   {812, 4, 0},        {816, 4, 0},      {828, 4, 0},
              {832, 4, 0},        {860, 4, 0},        {864, 2, 4},      {866, 2, 1600},
              {872, 4, 0},        {876, 4, 0},        {880, 4, 0}});
    for (uint32_t i = 0; i < 8; ++i) f.push_back({820 + i, 1, before[384 + i]});
    expect_calls({{"rand"},
                  {cp.init, {kWork}},
                  {"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork, 48u, 512u, 0u}},
                  {"func_800341BC", {kWork + 820, 80u, 0u, 0x8000u, 32u, kHitWord, 0x04880000u,
                                     0x800000u, 0u}}});
    expect_effect(kWork, f);
  }
  call(cp.main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kBehaviour), 0u);
  EXPECT_EQ(peek16(kHp), 4u * 3 * 16);
  EXPECT_EQ(peek16(kWork + 176), 4u * 3 * 16);
  EXPECT_EQ(peek16(kFlagsW), 0x0Eu);
  EXPECT_EQ(peek16(kDelay), 4u);
  EXPECT_EQ(peek16(kWork + 866), 1600u);
  EXPECT_EQ(peek32(kWork + 120), cp.body);
  EXPECT_EQ(peek_s16(kWork + 22), -12);
  EXPECT_EQ(peek16(kRandomW), 0xBEEFu);
  EXPECT_EQ(peek16(kColour), 0x4210u);
  const auto target = calls_of("func_80036478");
  ASSERT_EQ(target.size(), 1u);
  EXPECT_EQ(target[0].args[1] & 0xFF, 0xFEu);
  EXPECT_EQ(target[0].args[2], uint32_t(-96));
  poke16(kPower, 12);
  put_svector(kWork + 384, 1, 2, 3);
  {
    // The next frame runs the act (mode 1); the body volume carries the
    // contact power.
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<field_value> f = start_copies(before);
    f.insert(f.end(), {{820, 2, 1}, {822, 2, 2}, {824, 2, 3}, {826, 2, peek16(kWork + 390)}});
    expect_calls({{"rand"},
                  {cp.act, {kWork}},
                  {"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork, 48u, 512u, 0u}},
                  {"func_800341BC", {kWork + 820, 80u, 0u, 0x8000u, 32u, kHitWord,
                                     0x04880000u + 12, 0x800000u, 0u}}});
    expect_effect(kWork, f);
  }
  call(cp.main, kWork);
  const auto volumes = calls_of("func_800341BC");
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[1].args[0], kWork + 820);
  EXPECT_EQ(volumes[1].args[1], 80u);
  EXPECT_EQ(volumes[1].args[5], kHitWord);
  EXPECT_EQ(volumes[1].args[6], 0x04880000u + 12);
  expect_svector(kWork + 820, 1, 2, 3);
}

// An animation the mode routine changed is started afresh (animation 5,
// from the first frame), not advanced: the frame's start copies, the random
// word and the hit word cleared as every frame.
TEST_P(RuinGunnerTest, AChangedAnimationStartsAfresh) {
  put_words(cp.modes, {kStubState, kStubState});
  gunner(0, 0, 40);
  poke8(kWork, 1);  // alive, not drawn; no body volume
  poke16(kColour, 0x1234);
  poke8(kWork + 172, 2);
  poke8(kWork + 173, 9);
  poke32(kHitWord, 0x01020304);
  put_words(kWork + 20, {0x11112222, 0x33334444});
  put_words(kWork + 28, {0x55556666, 0x77778888});
  put_words(kWork + 36, {0x9999AAAA, 0xBBBBCCCC});
  put_words(kWork + 84, {0x0123DDDD, 0x0456EEEE});
  random_word = 0x5A5A;
  by_address = [this](const port_test::address_call&) {
    poke8(kWork + 172, 5);
    return 0u;
  };
  expect_calls({{"rand"}, {kStubState, {kWork}}, {"func_800322A8", {kWork, 5u, 0u}}});
  expect_effect(kWork, {{350, 2, 0x4210},
                        {173, 1, 2},
                        {172, 1, 5},
                        {44, 4, 0x11112222},
                        {48, 4, 0x33334444},
                        {52, 4, 0x55556666},
                        {56, 4, 0x77778888},
                        {60, 4, 0x9999AAAA},
                        {64, 4, 0xBBBBCCCC},
                        {92, 4, 0x0123DDDD},
                        {96, 4, 0x0456EEEE},
                        {810, 2, 0x5A5A},
                        {828, 4, 0}});
  call(cp.main, kWork);
}

// The fire routine called by its own address: a shot work from the pool
// placed above the gunner (60 units for variant 0, 80 for variant 1), its
// class and subtype, the facing, variant 0's power, lift and sound, and
// the start 1760 sixteenths ahead; with no shot work free, only its null
// address is kept.
TEST_P(RuinGunnerTest, TheFireRoutinePlacesTheShot) {
  const struct {
    uint32_t variant, cls, subtype;
    int32_t lift;
    std::vector<uint32_t> sounds;
  } cases[] = {{0, 6, 0, 60, {178}}, {1, 9, 3, 80, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    import_calls.clear();
    fill_pattern(kWork268, 268);
    poke32(kMask268, 0);
    gunner(4, 0x0E, 50);
    poke16(kVariant, c.variant);
    poke16(kFacing, 0x0A31);
    poke32(kWork + 28, 0x01230000);
    poke32(kWork + 32, 0xFF380000);  // y -200
    poke32(kWork + 36, 0x00560000);
    poke32(kShot, 0x12345678);
    as_allocated(kWork268, true);  // as the allocator will hand it out
    const std::vector<uint8_t> shot_before = bytes(kWork268, 268);
    // A shot work, variant 0's sound, the shot's rounded position, its
    // start ahead; the gunner keeps the shot's address.
    std::vector<port_test::expected_call> calls = {{"func_80031518", {}}};
    if (c.variant == 0) calls.push_back({"Sound_call2", {178u, kWork + 20}});
    calls.push_back({"func_80030150", {kWork268 + 28, kWork268 + 20}});
    calls.push_back({"func_8002FFC4", {kWork268 + 20, kWork268 + 28, 0x0A31u, 1760u, 0u, 0u}});
    expect_calls(calls);
    expect_effect(kWork, {{884, 4, kWork268}});
    call(cp.fire, kWork);
    // The shot's whole work: what the fire routine writes and nothing else.
    std::vector<field_value> fields = {
        {0, 1, 1},           {2, 1, c.cls},       {3, 1, c.subtype},
        {20, 2, 0x123},      {22, 2, uint32_t(-200 - c.lift) & 0xFFFF}, {24, 2, 0x56},
        {28, 4, 0x01230000}, {32, 4, uint32_t(-200 - c.lift) << 16},   {36, 4, 0x00560000},
        {100, 2, 0x0A31}};
    if (c.variant == 0) {
      fields.push_back({156, 4, 32});
      fields.push_back({160, 4, 16});
    }
    EXPECT_TRUE(writes_only(kWork268, shot_before, fields));
    EXPECT_EQ(peek32(kShot), kWork268);
    EXPECT_EQ(peek8(kWork268), 1u);
    EXPECT_EQ(peek8(kWork268 + 2), c.cls);
    EXPECT_EQ(peek8(kWork268 + 3), c.subtype);
    EXPECT_EQ(peek32(kWork268 + 28), 0x01230000u);
    EXPECT_EQ(peek_s32(kWork268 + 32), (-200 - c.lift) * 65536);
    EXPECT_EQ(peek32(kWork268 + 36), 0x00560000u);
    EXPECT_EQ(peek_s16(kWork268 + 20), 0x123);
    EXPECT_EQ(peek_s16(kWork268 + 22), -200 - c.lift);
    EXPECT_EQ(peek_s16(kWork268 + 24), 0x56);
    EXPECT_EQ(peek16(kWork268 + 100), 0x0A31u);
    if (c.variant == 0) {
      EXPECT_EQ(peek32(kWork268 + 156), 32u);
      EXPECT_EQ(peek32(kWork268 + 160), 16u);
    }
    EXPECT_EQ(sounds(), c.sounds);
    for (const auto& s : calls_of("Sound_call2")) EXPECT_EQ(s.args[1], kWork + 20);
    const auto ahead = calls_of("func_8002FFC4");
    ASSERT_EQ(ahead.size(), 1u);
    const uint32_t want[] = {kWork268 + 20, kWork268 + 28, 0x0A31, 1760, 0, 0};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(ahead[0].args[i], want[i]) << "argument " << i;
  }
  import_calls.clear();
  poke32(kMask268, 0xFFFFFFFF);
  expect_calls({{"func_80031518", {}}});
  expect_effect(kWork, {{884, 4, 0}});
  call(cp.fire, kWork);
  EXPECT_EQ(peek32(kShot), 0u);
  EXPECT_TRUE(calls_of("func_8002FFC4").empty());
  EXPECT_TRUE(sounds().empty());
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinGunnerTest, testing::ValuesIn(ruin_gunner_copies::kCopies),
                         [](const testing::TestParamInfo<gunner_copy>& i) { return i.param.name; });

}  // namespace

}  // namespace ruin_gunner_test
