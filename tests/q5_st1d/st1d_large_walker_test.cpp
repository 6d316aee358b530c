// Stage 1D's large walker: class 55's model made class 103 at scale 384,
// its speeds, and its distance thresholds, each 2.25 times the family's.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_large_walker_test {

constexpr uint32_t kWork = 0x8009F108;  // slot 0 of the 960-byte pool
constexpr uint32_t kInit = 0x8010D27C, kWake = 0x8010DD58, kChoice = 0x8010E5AC;
constexpr uint32_t kWalkOn = 0x8010F738, kJumpStart = 0x8010F02C;
// This build's behaviour table, and a routine no loaded overlay holds.
constexpr uint32_t kBehaviours = 0x80114E54, kStub = 0x801E0100;

class St1dLargeWalkerTest : public st1d_fixture::St1dTest {
 protected:
  St1dLargeWalkerTest() {
    record({"func_8003354C", "func_80036478", "func_800322A8", "func_80032488", "func_8003648C",
            "func_800341BC", "func_8004B414", "func_8002C8CC", "Sound_call2", "func_8002FEA4",
            "func_80031BEC", "ApplyMatrix"});
    record({"func_80048E6C"}, uint32_t(-260));  // the ground under it
    by_address = [](const port_test::address_call&) { return 0u; };
    placed();
    poke16(0x800C1B60, 0x011D);
  }
  // The walker over what its slot held (the pattern), as the allocator
  // hands it out (mode 0) and its placement leaves it: alive, at
  // (-1500, -260, 2300) in both forms, its previous y the same, no footstep
  // marker in its animation record.
  void placed() {
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 1, 0x20);  // slot 0's id
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    poke16(kWork + 46, uint16_t(-260));
    poke8(kWork + 166, 0);
  }
  // What the set-up and the frames before leave: upright, heading 0, in
  // mode 1, walking at 128 (chase turn rate 16), its colour parts, body
  // value and power 0, no contact, no bits in +202, no damage counted, the windows
  // closed, no hit word.
  void set_up_left() {
    put_halves(kWork + 84, {0, 0, 0});
    poke8(kWork + 8, 1);
    poke16(kWork + 68, 128);
    put_words(kWork + 100, {0});
    poke8(kWork + 115, 0);
    poke32(kWork + 196, 0);  // no map contact last frame
    poke16(kWork + 200, 0);
    poke8(kWork + 202, 0);
    poke16(kWork + 472, 0);
    poke16(kWork + 476, 0);
    poke32(kWork + 848, 0);
    poke16(kWork + 898, 16);
    poke8(kWork + 902, 0);
  }
};

TEST_F(St1dLargeWalkerTest, SetUpBindsClass55sModelThenBecomesClass103) {
  std::vector<uint32_t> bound_class;
  answer_import("func_8002F9C4", [&](const port_test::import_call&) {
    bound_class.push_back(peek8(kWork + 2));
    return 1u;
  });
  poke32(0x80098844, 0x80160000);
  poke32(0x80160000 + 4 * 103, 0x80160400);
  poke8(0x80160400 + 8, 5);  // life 5 x 16
  poke8(0x80160400 + 10, 0x12);  // the body value
  poke8(0x80160400 + 11, 0x34);  // the strike power
  for (uint32_t i = 0; i < 9; ++i) poke32(kBehaviours + 4 * i, kStub);
  const struct {
    uint32_t subtype, mode, speed, anim;
  } cases[] = {{0, 1, 128, 1}, {1, 3, 720, 0}, {2, 3, 720, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    bound_class.clear();
    import_calls.clear();
    placed();
    record({"func_80048E6C"}, uint32_t(-260));  // the ground under it
    poke8(kWork + 2, 0x30);  // the placement's class
    poke8(kWork + 3, c.subtype);
    poke32(kWork + 128, 0xFFFFFFFF);
    // The set-up's calls, then the main routine's of the same frame: the
    // sight test, the behaviour's routine, the step (animation, collision,
    // ground), the body volume of radius 120 and, but for the fading kind,
    // the shadow.
    std::vector<port_test::expected_call> calls{
        {"func_8003354C", {kWork}},
        {"func_8002F9C4", {kWork, 0u}},
        {"func_80036478", {kWork + 872, 5u, uint32_t(-96)}},
        {"func_800322A8", {kWork, c.anim, 0u}},
        {"func_8003648C", {kWork + 872, kWork}},
        {kStub, {kWork}},
        {"func_80032488", {kWork}},
        {"func_8004B414", {kWork}},
        {"func_80048E6C", {kWork}},
        {"func_800341BC", {kWork + 840, 120u, 0u, 0x8000u, 0x20u, kWork + 848, 0x04080012u,
                           0x800000u, 0u}}};
    if (c.subtype != 2) calls.push_back({"func_8002C8CC", {kWork, 160u, 512u, 0u}});
    expect_calls(calls);
    // The set-up's stores (the quick-hit window 30 already counted down by
    // the main routine to 29), then the main's: the map contact (the
    // recorder's 0), standing on its ground, the body volume at the root
    // point.
    std::vector<field_value> effect = {
        {0, 1, 0x03},   {2, 1, 103},    {84, 2, 0},      {88, 2, 0},     {344, 2, 384},
        {346, 2, 384},  {348, 2, 384},  {350, 2, 0x4210}, {120, 4, 0x80114E38}, {902, 1, 0},
        {112, 4, 0},    {116, 4, 0},    {100, 4, 0},     {115, 1, 0x12}, {200, 2, 0x34},
        {476, 1, 0},    {477, 1, 29},   {472, 2, 0},     {202, 1, 0},    {8, 1, c.mode},
        {110, 2, 80},   {176, 2, 80},   {178, 2, 80},    {68, 2, c.speed}, {172, 1, c.anim},
        {900, 2, 0x7800}, {78, 2, 96},  {848, 4, 0},     {196, 4, 0},    {22, 2, uint16_t(-260)},
        {32, 4, uint32_t(-260) << 16}};
    if (c.subtype == 0) effect.insert(effect.end(), {{15, 1, 0}, {9, 1, 0}, {10, 1, 0}});
    for (uint32_t i = 0; i < 8; ++i) effect.push_back({840 + i, 1, peek8(kWork + 384 + i)});
    expect_effect(kWork, effect);
    call(kInit, kWork);
    EXPECT_EQ(bound_class, std::vector<uint32_t>{55});
    EXPECT_EQ(peek8(kWork + 2), 103u);
    EXPECT_EQ(peek16(kWork + 344), 384u);
    EXPECT_EQ(peek16(kWork + 346), 384u);
    EXPECT_EQ(peek16(kWork + 348), 384u);
    EXPECT_EQ(peek_s16(kWork + 110), 80);
    EXPECT_EQ(peek32(kWork + 120), 0x80114E38u);
    EXPECT_EQ(peek16(kWork + 78), 96u);
    EXPECT_EQ(peek8(kWork + 8), c.mode);
    EXPECT_EQ(peek16(kWork + 68), c.speed);
    EXPECT_EQ(args_of("func_800322A8", 1).front(), c.anim);
  }
}

TEST_F(St1dLargeWalkerTest, AWaitingWalkerWakesWithin0x120000OrInRoom2) {
  const struct {
    uint32_t stage_room, distance;
    bool wakes;
  } cases[] = {{0x011D, 0x120000, true}, {0x011D, 0x120001, false}, {0x021D, 0xFFFFFFFF, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    placed();
    set_up_left();
    poke8(kWork + 8, 3);
    poke16(0x800C1B60, c.stage_room);
    poke32(kWork + 128, c.distance);
    // Awake: animation 6 started, sub-state 0, mode 1 and behaviour 5 in one
    // halfword, bit 6 of +202; else the animation only ticks.
    if (c.wakes) {
      expect_calls({{"func_800322A8", {kWork, 6u, 0u}}});
      expect_effect(kWork, {{172, 1, 6}, {10, 1, 0}, {8, 2, 0x0501}, {202, 1, 0x40}});
    } else {
      expect_calls({{"func_80032488", {kWork}}});
      expect_effect(kWork, {});
    }
    call(kWake, kWork);
    EXPECT_EQ(peek16(kWork + 8), c.wakes ? 0x0501u : 3u);
  }
}

TEST_F(St1dLargeWalkerTest, TheChoiceChasesAbove179999AndStrikesWithoutASound) {
  answer_import("func_80031DCC", [](const port_test::import_call&) { return 1u; });
  poke32(0x80098844, 0x80160000);
  poke32(0x80160000 + 4 * 103, 0x80160400);
  poke8(0x80160400 + 12, 0x21);  // the arms' attack kind
  poke16(0x800B5206, 0x0123);    // the player's facing
  const struct {
    uint32_t distance, sub_state;
  } cases[] = {{180000, 0}, {179999, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    import_calls.clear();
    placed();
    set_up_left();
    poke8(kWork + 2, 103);
    poke8(kWork + 9, 1);
    poke8(kWork + 478, 10);
    poke32(kWork + 128, c.distance);
    // Both face each other (the stand-in's 1): the charge timer drops; far
    // off the chase turns at +898 and moves at +68, close the attack starts
    // with animation 4 and the arms on and runs its first frame at once
    // (turn rate 32).
    std::vector<port_test::expected_call> calls{
        {"func_80031DCC", {kWork + 28, 0u, 1024u, 0x800B51CCu, 0x0123u, 1024u}}};
    std::vector<field_value> fields{{478, 1, 9}};
    if (c.sub_state == 2) {
      calls.push_back({"func_800322A8", {kWork, 4u, 0u}});
      calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4u, 0u, 32u}});
      for (const field_value& f : std::vector<field_value>{
               {9, 1, 2}, {172, 1, 4}, {202, 1, 0x02}, {200, 2, 0x21}, {898, 2, 32}})
        fields.push_back(f);
    } else {
      calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4u, 0u, 16u}});
    }
    calls.push_back({"func_8002FEA4", {kWork, 128u, 0u, 0u}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kChoice, kWork);
    if (c.sub_state == 2) {
      EXPECT_EQ(peek8(kWork + 9), 2u);
      EXPECT_EQ(peek8(kWork + 172), 4u);
    } else {
      EXPECT_EQ(peek8(kWork + 9), 1u);
    }
    EXPECT_TRUE(calls_of("Sound_call2").empty());
  }
}

TEST_F(St1dLargeWalkerTest, TheWalkOnLastsTo0x480000) {
  const struct {
    uint32_t distance;
    bool walks;
  } cases[] = {{0x480000, true}, {0x480001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    import_calls.clear();
    placed();
    set_up_left();
    poke8(kWork + 10, 3);
    poke32(kWork + 128, c.distance);
    // On at +68, or the turn about: heading 0x800, not below the facing 0,
    // so animation 13, step 4.
    if (c.walks) {
      expect_calls({{"func_8002FEA4", {kWork, 128u, 0u, 0u}}});
      expect_effect(kWork, {});
    } else {
      expect_calls({{"func_800322A8", {kWork, 13u, 0u}}});
      expect_effect(kWork, {{896, 2, 0x800}, {172, 1, 13}, {10, 1, 4}});
    }
    call(kWalkOn, kWork);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.walks ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 10), c.walks ? 3u : 4u);
  }
}

TEST_F(St1dLargeWalkerTest, TheJumpLeavesAt768Up) {
  set_up_left();
  poke8(kWork + 166, 1);
  expect_calls({{"Sound_call2", {351u, kWork + 20}}});
  expect_effect(kWork, {{116, 1, 1}, {10, 1, 1}, {70, 2, uint32_t(-768) & 0xFFFF}});
  call(kJumpStart, kWork);
  EXPECT_EQ(peek_s16(kWork + 70), -768);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{351});
}

// The main routine: a heavy blow throws it at 288 / -288; its body volume
// has radius 120, its arms reach (0, 1848, -48) with radius 60.
TEST_F(St1dLargeWalkerTest, TheMainRoutineThrowsAndReachesHalfAsFarAgain) {
  record({"func_80031F84", "func_80031DCC"});
  poke32(0x80098844, 0x80160000);
  poke32(0x80160000 + 4 * 103, 0x80160400);
  poke8(0x80160400 + 9, 200);  // stagger threshold
  std::vector<std::vector<int32_t>> reaches;
  // The turn by a part's matrix, as the identity turns it.
  answer_import("ApplyMatrix", [&](const port_test::import_call& c) {
    reaches.push_back({peek_s16(c.args[1]), peek_s16(c.args[1] + 2), peek_s16(c.args[1] + 4)});
    put_words(c.args[2], {uint32_t(peek_s16(c.args[1])), uint32_t(peek_s16(c.args[1] + 2)),
                          uint32_t(peek_s16(c.args[1] + 4))});
    return 0u;
  });
  set_up_left();
  poke8(kWork + 2, 103);
  poke16(kWork + 110, 500);
  poke32(kWork + 848, 0x20000000 | 10);  // a heavy blow of 10
  poke8(kWork + 202, 0x02);               // arms out
  for (uint32_t i = 0; i < 9; ++i) poke32(kBehaviours + 4 * i, kStub);
  // The heavy blow: sound 162, the throw away from the blow's direction
  // (the stand-in's 0: heading 0x800) with animation 8; the thrown walker
  // takes no step and registers only its body.
  expect_calls({{"func_8003648C", {kWork + 872, kWork}},
                {"Sound_call2", {162u, kWork + 20}},
                {"func_80031F84", {kWork + 20, kWork + 856, 0u, 0u}},
                {"func_800322A8", {kWork, 8u, 0u}},
                {kStub, {kWork}},
                {"func_800341BC", {kWork + 840, 120u, 0u, 0x8000u, 0x20u, kWork + 848, 0x04080000u,
                                   0x800000u, 0u}}});
  // The throw, and the body volume at the root point.
  std::vector<field_value> thrown = {{178, 2, 500}, {110, 2, 490}, {350, 2, 0x7FFF}, {476, 2, 0x1E00},
                                     {472, 2, 0}, {9, 1, 6}, {202, 1, 0x10}, {68, 4, 0xFEE00120},
                                     {86, 2, 0x800}, {172, 1, 8}, {10, 1, 0}};
  for (uint32_t i = 0; i < 8; ++i) thrown.push_back({840 + i, 1, peek8(kWork + 384 + i)});
  expect_effect(kWork, thrown);
  call(0x8010D424, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u) << "thrown";
  EXPECT_EQ(peek_s16(kWork + 68), 288);
  EXPECT_EQ(peek_s16(kWork + 70), -288);
  const std::vector<uint32_t> sizes = args_of("func_800341BC", 1);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.front(), 120u);
  EXPECT_TRUE(reaches.empty()) << "a thrown walker has its arms in";

  import_calls.clear();
  placed();
  set_up_left();
  poke8(kWork + 2, 103);
  poke16(kWork + 110, 500);
  poke8(kWork + 202, 0x02);
  // The body, then each arm's reach turned by its part's matrix and
  // registered with radius 60 and the power +200 (0).
  const port_test::expected_call arm{"func_800341BC", {kWork + 840, 60u, 0u, 0x8000u, 0x20u,
                                                       kWork + 864, 0x05080000u, 0u, 128u}};
  expect_calls({{"func_8003648C", {kWork + 872, kWork}},
                {kStub, {kWork}},
                {"func_80032488", {kWork}},
                {"func_8004B414", {kWork}},
                {"func_80048E6C", {kWork}},
                {"func_800341BC", {kWork + 840, 120u, 0u, 0x8000u, 0x20u, kWork + 848, 0x04080000u,
                                   0x800000u, 0u}},
                {"ApplyMatrix", {kWork + 552}},
                arm,
                {"ApplyMatrix", {kWork + 616}},
                arm});
  // The map contact (the recorder's 0); the volumes' point, last the second
  // arm's: part 4's position moved by its reach, over the root point's
  // fourth halfword the body's copy left.
  expect_effect(kWork, {{196, 4, 0},
                        {840, 2, uint16_t(peek_s16(kWork + 416) + 0)},
                        {842, 2, uint16_t(peek_s16(kWork + 418) + 1848)},
                        {844, 2, uint16_t(peek_s16(kWork + 420) - 48)},
                        {846, 2, peek16(kWork + 390)}});
  call(0x8010D424, kWork);
  EXPECT_EQ(args_of("func_800341BC", 1), (std::vector<uint32_t>{120, 60, 60}));
  EXPECT_EQ(reaches, (std::vector<std::vector<int32_t>>{{0, 1848, -48}, {0, 1848, -48}}));
}

}  // namespace st1d_large_walker_test
