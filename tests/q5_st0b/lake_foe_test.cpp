// The lake's large foe: start-up by subtype (and without a free core work),
// the class routine clearing the received hit words, the fight frame's own
// turn, bob and text windows, the entrance frame's change requests, the
// wake, and the damage intake over the five volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0b/lake_foe_fixture.h"

namespace lake_foe_test {

using namespace lake_foe_fixture;
using port_test::expected_call;

TEST_F(LakeFoeTest, StartBySubtype) {
  const struct {
    uint32_t subtype, state, behaviour, flags, text;
    std::vector<expected_call> text_calls;  // the start-up's fight frame's windows
  } cases[] = {
      {0, 3, 1, 0x467C, 0, {}},
      {1, 1, 0, 0x667C, 9, {{"MojiTaskExec2", {4, 13}}}},
  };
  // The start-up's own fields are stated whole by AFull960PoolReleasesTheBody
  // (no frame runs there); here its last act, a fight frame, runs over them.
  effects_not_stated("the start-up's fields are AFull960PoolReleasesTheBody's to state; the frame "
                     "it ends with is the fight frame cases'");
  for (const auto& c : cases) {
    placed_body();
    used(kCore, 960, 32, true);
    poke8(kCore + 4, 0xA5);
    poke8(kBody + 3, c.subtype);
    poke8(kBody + 0x0E, 9);
    poke16(kBody + 0xB0, 777);                       // the entry value the core takes
    put_words(kBody + 0x43C, {0x00000302});          // channel 3 is kept
    poke8(kBody + 0xAC, 3);  // the animation the entrance left, at its frame record 2
    poke8(kBody + 0xA4, 2);
    import_calls.clear();
    // The start-up, then its fight frame: behaviour, both turrets, the
    // volley, the model, the four outer volumes, the windows and the wake.
    std::vector<expected_call> calls = {
        {"func_8002F9C4", {kBody, 0}},
        {"func_80036478", {kBody + 0x3B8, 0, uint32_t(-96)}},
        {"func_80036294", {0}},
        // The fight start goes on with the animation wanted from its frame
        // record's first byte; the entrance start plays animation 0 from 0.
        {"func_800322A8", {kBody, c.subtype == 1 ? 3u : 0u, c.subtype == 1 ? 2u : 0u}},
        {"func_80031418"},
        {"rand"},
        {"func_8005D4C0"},
        {kTables + 0x100 + 4 * c.behaviour, {kBody}},
        {kTables + 0x300, {kBody}},
        {kTables + 0x300, {kBody}},
        {kTables + 0x400, {kBody}},
        {"func_80032538", {kBody}},
        {"func_8003346C", {kBody}},
        {"func_80051B68", {kBody, 1, 0, 0}},
        {"func_800341BC", {kBody + 0x390, 160, 0, 0x8000, 0x40, kBody + 0x398, 0x04080000, 0, 0}},
        {"func_800341BC", {kBody + 0x3A4, 160, 0, 0x8000, 0x40, kBody + 0x3AC, 0x04080000, 0, 0}},
        {"func_800341BC", {kBody + 0x3E8, 96, 0, 0x8000, 0x40, kBody + 0x3F0, 0x04080000, 0, 0}},
        {"func_800341BC", {kBody + 0x3FC, 96, 0, 0x8000, 0x40, kBody + 0x404, 0x04080000, 0, 0}}};
    calls.insert(calls.end(), c.text_calls.begin(), c.text_calls.end());
    calls.push_back({"func_80031618"});
    expect_calls(calls);
    call(kStart, kBody);
    EXPECT_EQ(peek8(kBody + 8), c.state);
    EXPECT_EQ(peek8(kBody + 9), c.behaviour);
    EXPECT_EQ(control(), c.flags);
    EXPECT_EQ(peek8(kBody + 0x0E), c.text);
    EXPECT_EQ(peek_s16(kBody + 0x45A), -1);
    EXPECT_EQ(peek32(kBody + 0x43C), 0x00000302u);
    EXPECT_EQ(peek32(kBody + 0x460), 0x8011AAF0u);
    EXPECT_EQ(peek32(kBody + 0x450), kCore);
    EXPECT_EQ(peek32(kBody + 0x3E0), 0x8009CF88u);
    EXPECT_EQ(peek16(kBody + 0x6E), 320u);
    EXPECT_EQ(peek16(kBody + 0xB0), 320u);
    EXPECT_EQ(peek16(kBody + 0x420), 777u);
    EXPECT_EQ(peek16(kBody + 0x422), 777u);
    EXPECT_EQ(peek16(kBody + 0x3A0), 96u);
    EXPECT_EQ(peek16(kBody + 0x3B4), 96u);
    EXPECT_EQ(peek16(kBody + 0x3F8), 64u);
    EXPECT_EQ(peek16(kBody + 0x40C), 64u);
    EXPECT_EQ(words(kBody + 0x158, 2), (std::vector<uint32_t>{0x02800280, 0x00000280}))
        << "scale, then the body colour 0 (the frame resets the part colours only)";
    EXPECT_EQ(peek16(kBody + 0x186 + 8 * 8), 0x4210u);
    EXPECT_EQ(peek16(kCore + 2), 49u);
    EXPECT_EQ(peek8(kCore + 0x0C), 0x40u);
    EXPECT_EQ(peek8(kCore + 4), 0u);
    const auto anim = calls_of("func_800322A8");
    ASSERT_EQ(anim.size(), 1u);
    EXPECT_EQ(calls_of("func_8005D4C0").size(), 1u) << "one fight frame runs";
  }
}

// Without a core no fight frame runs after the start-up, so the start-up's
// whole effect shows over a body filled with 0x5A (then 0xA5), for both
// subtypes.
TEST_F(LakeFoeTest, AFull960PoolReleasesTheBody) {
  core_answer = 0;
  const struct {
    uint32_t subtype;
    std::vector<field_value> by_subtype;
  } cases[] = {
      {1, {{0x08, 4, 1}, {0x380, 2, 0x667C}}},
      {0, {{0x08, 4, 0x103}, {0x0E, 1, 0}, {0x380, 2, 0x467C}}},
  };
  for (const auto& c : cases) {
    for (const uint32_t fillv : {0x5Au, 0xA5u}) {
      SCOPED_TRACE(c.subtype * 1000 + fillv);
      import_calls.clear();
      fill(kBody + 3, 1400, uint8_t(fillv));
      poke8(kBody + 3, c.subtype);
      const uint32_t half = fillv * 0x101;  // +0xB0 on entry: the core's hit points
      const uint32_t slot = uint32_t(int32_t(int8_t(fillv)));  // byte +0x0C read signed
      const uint32_t anim = c.subtype == 1 ? fillv : 0;
      std::vector<field_value> fields = {
          {0x00, 1, 3}, {0x06, 1, fillv | 0x20}, {0x0D, 1, 0}, {0x10, 4, 0},
          {0x44, 4, 0}, {0x48, 4, 0}, {0x54, 2, 0}, {0x58, 2, 0}, {0x64, 4, 0},
          {0x6E, 2, 320}, {0x78, 4, 0x8011AB48}, {0xB0, 2, 320}, {0xB2, 2, 320},
          {0x158, 2, 0x280}, {0x15A, 2, 0x280}, {0x15C, 2, 0x280}, {0x15E, 2, 0},
          {0x384, 4, 0}, {0x388, 4, 0}, {0x38C, 2, 0}, {0x38E, 2, 0},
          {0x398, 4, 0}, {0x39C, 4, 0}, {0x3A0, 2, 96}, {0x3A2, 2, 96},
          {0x3AC, 4, 0}, {0x3B0, 4, 0}, {0x3B4, 2, 96}, {0x3B6, 2, 96},
          {0x3E0, 4, 0x8009CF88}, {0x3E4, 4, 0},
          {0x3F0, 4, 0}, {0x3F4, 4, 0}, {0x3F8, 2, 64}, {0x3FA, 2, 64},
          {0x404, 4, 0}, {0x408, 4, 0}, {0x40C, 2, 64}, {0x40E, 2, 64},
          {0x418, 4, 0}, {0x41C, 4, 0}, {0x420, 2, half}, {0x422, 2, half},
          {0x424, 4, 0}, {0x42C, 4, 0}, {0x434, 4, 0}, {0x44C, 4, 0}, {0x458, 2, 0},
          {0x45A, 2, 0xFFFF}, {0x45C, 2, 0}, {0x460, 4, 0x8011AAF0}, {0x464, 4, 0},
          {0x468, 4, 0}};
      for (uint32_t j = 0; j < 9; ++j) fields.push_back({0x186 + 8 * j, 2, 0x4210});
      fields.insert(fields.end(), c.by_subtype.begin(), c.by_subtype.end());
      expect_calls({{"func_8002F9C4", {kBody, 0}},
                    {"func_80036478", {kBody + 0x3B8, 0, uint32_t(-96)}},
                    {"func_80036294", {slot}},
                    {"func_800322A8", {kBody, anim, anim}},
                    {"func_80031418"},
                    {"func_8003187C", {kBody}}});
      expect_effect(kBody, fields);
      call(kStart, kBody);
      EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kBody});
      EXPECT_TRUE(calls_of("func_8005D4C0").empty()) << "no frame runs without a core";
    }
  }
}

TEST_F(LakeFoeTest, ClassRoutineClearsTheSixReceivedHitWords) {
  poke8(kBody + 8, 2);
  for (uint32_t at : {0x418u, 0x464u, 0x404u, 0x3F0u, 0x3ACu, 0x398u}) poke32(kBody + at, 0x08000010);
  expect_calls({{kTables + 8, {kBody}}});
  expect_effect(kBody, {{0x418, 4, 0}, {0x464, 4, 0}, {0x404, 4, 0}, {0x3F0, 4, 0}, {0x3AC, 4, 0}, {0x398, 4, 0}});
  call(kClassMain, kBody);
  EXPECT_EQ(called(), std::vector<uint32_t>{kTables + 8});
  for (uint32_t at : {0x418u, 0x464u, 0x404u, 0x3F0u, 0x3ACu, 0x398u})
    EXPECT_EQ(peek32(kBody + at), 0u) << std::hex << at;
}

TEST_F(LakeFoeTest, RemovesReleaseBodyThenCore) {
  for (uint32_t entry : {kRemove, kRemove2}) {
    import_calls.clear();
    poke32(kBody + 0x450, kCore);
    expect_calls({{"func_8003187C", {kBody}}, {"func_80031824", {kCore}}});
    expect_effect(kBody, {});
    call(entry, kBody);
    EXPECT_EQ(import_order({"func_8003187C", "func_80031824"}),
              (std::vector<std::string>{"func_8003187C", "func_80031824"}));
    EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kCore});
  }
}

TEST_F(LakeFoeTest, Anim0StepStartOnlyOnStep0) {
  poke8(kBody + 0xAC, 5);
  poke8(kBody + 0x0A, 2);
  expect_calls({});
  expect_effect(kBody, {});
  call(kAnim0Start, kBody);
  EXPECT_EQ(peek8(kBody + 0xAC), 5u);
  poke8(kBody + 0x0A, 0);
  expect_calls({});
  expect_effect(kBody, {{0xAC, 1, 0}, {0x0A, 1, 1}});
  call(kAnim0Start, kBody);
  EXPECT_EQ(peek8(kBody + 0xAC), 0u);
  EXPECT_EQ(peek8(kBody + 0x0A), 1u);
}

// The fight turns by -2 a frame on its own; the bob follows the sine
// table's high byte and wraps its phase from 63 to 0.
TEST_F(LakeFoeTest, FightFrameTurnsAndBobs) {
  fight_body();
  poke16(kBody + 0x56, 1);
  poke32(kBody + 0x44C, 63);
  poke16(0x800BBCF8 + 2 * 63, 0xF400);  // high byte -12
  // Where the model code put parts 4, 6, 7 and 8 last frame.
  put_halves(kBody + 0x1A0, {100, -200, 300});
  put_halves(kBody + 0x1B0, {110, -210, 310});
  put_halves(kBody + 0x1B8, {120, -220, 320});
  put_halves(kBody + 0x1C0, {130, -230, 330});
  const std::vector<uint8_t> before = bytes(kBody, 1444);
  std::vector<field_value> fields = start_copies(before);
  fields.insert(fields.end(),
                {{0x16, 2, uint32_t(-13)}, {0x20, 4, uint32_t(-13 * 65536)}, {0x56, 2, 0xFFF},
                 {0xAD, 1, before[0xAC]}, {0x15E, 2, 0}, {0x382, 2, 0}, {0x38E, 1, 1},
                 {0x44C, 4, 0}, {0x45C, 2, 2},
                 // the outer volumes on parts 4, 6, 8 and 7 with the part's
                 // colour, the turrets' 64 up
                 {0x390, 4, 0xFF380064}, {0x394, 4, 0x4210012C}, {0x3A4, 4, 0xFF2E006E},
                 {0x3A8, 4, 0x42100136}, {0x3E8, 4, 0xFEDA0082}, {0x3EC, 4, 0x4210014A},
                 {0x3FC, 4, 0xFEE40078}, {0x400, 4, 0x42100140}});
  for (uint32_t j = 0; j < 9; ++j) fields.push_back({0x186 + 8 * j, 2, 0x4210});
  expect_effect(kBody, fields);
  expect_calls({{"rand"},
                {"func_8005D4C0"},
                {kTables + 0x100, {kBody}},
                {kTables + 0x300, {kBody}},
                {kTables + 0x300, {kBody}},
                {kTables + 0x400, {kBody}},
                {"func_80032538", {kBody}},
                {"func_8003346C", {kBody}},
                {"func_80051B68", {kBody, 1, 0, 0}},
                {"func_800341BC", {kBody + 0x390, 160, 0, 0x8000, 0x40, kBody + 0x398, 0x04080000, 0, 0}},
                {"func_800341BC", {kBody + 0x3A4, 160, 0, 0x8000, 0x40, kBody + 0x3AC, 0x04080000, 0, 0}},
                {"func_800341BC", {kBody + 0x3E8, 96, 0, 0x8000, 0x40, kBody + 0x3F0, 0x04080000, 0, 0}},
                {"func_800341BC", {kBody + 0x3FC, 96, 0, 0x8000, 0x40, kBody + 0x404, 0x04080000, 0, 0}}});
  call(kFightMain, kBody);
  EXPECT_EQ(peek16(kBody + 0x56), 0xFFFu);
  EXPECT_EQ(peek32(kBody + 0x44C), 0u);
  EXPECT_EQ(peek_s16(kBody + 0x16), -13);
  EXPECT_EQ(peek_s32(kBody + 0x20), -13 * 65536);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kTables + 0x100, kTables + 0x300, kTables + 0x300,
                                             kTables + 0x400}))
      << "behaviour 0, both turrets, the volley";
}

// The colours: with 0x4000 the nine parts get the normal colour, else the
// body alone; the core always. The model: with 0x0200 the animation runs
// (a tick while the number stays) and the turret angles go to the
// renderer; without it the model is only posed. `now` is the animation
// number the behaviour routine leaves.
TEST_F(LakeFoeTest, TheFightFrameResetsColoursAndPosesTheModel) {
  const struct {
    uint32_t control;
    uint32_t anim, now;
    std::vector<std::string> calls;
    bool turrets;
  } cases[] = {
      {0x4200, 3, 3, {"func_80032538", "func_8003346C", "func_80051B68"}, true},
      {0x0200, 3, 4, {"func_80032304", "func_8003346C", "func_80051B68"}, true},
      {0x4000, 3, 3, {"func_80033A28", "func_8003346C", "func_80051B68"}, false},
      {0x0000, 4, 3, {"func_80033A28", "func_8003346C", "func_80051B68"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    fight_body();
    poke16(kBody + 0x380, c.control);
    poke8(kBody, 0);  // no hit volumes
    poke8(kBody + 0x0E, 0);
    poke8(kBody + 0xAC, c.anim);
    poke8(kBody + 0xAD, 0x77);
    poke8(kBody + 9, 0);
    by_address = [this, now = c.now](const port_test::address_call& a) {
      if (a.address == kTables + 0x100) poke8(kBody + 0xAC, now);
      return 0u;
    };
    poke16(kBody + 0x15E, 0x1111);
    poke16(kCore + 0x15E, 0x2222);
    for (uint32_t j = 0; j < 9; ++j) poke16(kBody + 0x186 + 8 * j, 0x3333);
    poke16(kBody + 0x428, 0x0123);
    poke16(kBody + 0x430, 0x0456);
    poke16(0x1F80016A, 0x5A5A);
    poke16(0x1F800162, 0x5A5A);
    const expected_call anim =
        c.calls[0] == std::string("func_80032304")
            ? expected_call{"func_80032304", {kBody, c.now, 0}}
            : expected_call{c.calls[0].c_str(), {kBody}};
    expect_calls(fight_calls(c.control, 0, anim, false));
    call(kFightMain, kBody);
    const bool parts = (c.control & 0x4000) != 0;
    EXPECT_EQ(peek16(kBody + 0x15E), parts ? 0x1111u : 0x4210u);
    for (uint32_t j = 0; j < 9; ++j)
      EXPECT_EQ(peek16(kBody + 0x186 + 8 * j), parts ? 0x4210u : 0x3333u) << j;
    EXPECT_EQ(peek16(kCore + 0x15E), 0x4210u);
    const std::vector<std::string> got = import_order(
        {"func_80032538", "func_80032304", "func_80033A28", "func_8003346C", "func_80051B68"});
    EXPECT_EQ(got, c.calls);
    EXPECT_EQ(peek8(kBody + 0xAD), c.anim);
    EXPECT_EQ(calls_of(c.calls[0])[0].args[0], kBody);
    if (c.calls[0] == std::string("func_80032304")) {
      EXPECT_EQ(calls_of(c.calls[0])[0].args[1], c.now);
      EXPECT_EQ(calls_of(c.calls[0])[0].args[2], 0u);
    }
    EXPECT_EQ(peek16(0x1F80016A), c.turrets ? 0x0123u : 0x5A5Au);
    EXPECT_EQ(peek16(0x1F800162), c.turrets ? 0x0456u : 0x5A5Au);
    const auto draw = calls_of("func_80051B68");
    EXPECT_EQ(draw[0].args[1], 1u);
    EXPECT_EQ(draw[0].args[2], 0u);
    EXPECT_EQ(draw[0].args[3], 0u);
  }
}

// Each outer volume sits on its own part while its flag is set: volumes 1
// and 2 on parts 4 and 6 (size 160), the turret volumes 3 and 4 on parts
// 8 and 7, 64 higher (size 96).
TEST_F(LakeFoeTest, EachOuterVolumeSitsOnItsPartWhileItsFlagIsSet) {
  const struct {
    uint32_t flag, volume, part;
    int32_t raise;
    uint32_t size;
  } cases[] = {{0x04, 0x390, 4, 0, 160},
               {0x08, 0x3A4, 6, 0, 160},
               {0x10, 0x3E8, 8, 64, 96},
               {0x20, 0x3FC, 7, 64, 96}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    fight_body();
    poke16(kBody + 0x380, c.flag);
    poke8(kBody, 1);
    for (uint32_t j = 0; j < 9; ++j)
      put_halves(kBody + 0x180 + 8 * j, {int(100 * j + 1), int(100 * j + 2), int(100 * j + 3), 0});
    import_calls.clear();
    expect_calls(fight_calls(c.flag, 0, {"func_80033A28", {kBody}}, true));
    call(kFightMain, kBody);
    const auto volumes = calls_of("func_800341BC");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(volumes[0].args.w, volumes[0].args.w + 9),
              (std::vector<uint32_t>{kBody + c.volume, c.size, 0, 0x8000, 0x40,
                                     kBody + c.volume + 8, 0x04080000, 0, 0}));
    EXPECT_EQ((std::vector<int>{peek_s16(kBody + c.volume), peek_s16(kBody + c.volume + 2),
                                peek_s16(kBody + c.volume + 4)}),
              (std::vector<int>{int(100 * c.part + 1), int(100 * c.part + 2) - c.raise,
                                int(100 * c.part + 3)}));
  }
}

TEST_F(LakeFoeTest, ChangeRequestsByFrameRoutine) {
  const struct {
    uint32_t entry, behaviour, want_behaviour, want_state, want_subtype;
  } cases[] = {
      {kFightMain, 0, 2, 1, 1}, {kFightMain, 2, 0, 1, 1}, {kFightMain, 3, 0, 1, 1},
      {kEntryMain, 1, 3, 1, 1}, {kEntryMain, 3, 3, 0, 1}, {kEntryMain, 2, 2, 1, 1},
  };
  for (const auto& c : cases) {
    fight_body();
    poke8(kBody + 9, c.behaviour);
    poke16(kBody + 0x0A, 0x0302);
    poke16(kBody + 0x380, control() | 1);
    // The frame before the change: the entrance runs only the volley channel
    // and registers no volume.
    if (c.entry == kFightMain)
      expect_calls(fight_calls(control(), c.behaviour, {"func_80032538", {kBody}}, true));
    else
      expect_calls(fight_calls(control() & ~0x32u, c.behaviour, {"func_80032538", {kBody}}, false));
    call(c.entry, kBody);
    EXPECT_EQ(peek8(kBody + 9), c.want_behaviour) << c.behaviour;
    EXPECT_EQ(peek8(kBody + 8), c.want_state);
    EXPECT_EQ(peek8(kBody + 3), c.want_subtype);
    EXPECT_EQ(peek16(kBody + 0x0A), 0u);
    EXPECT_EQ(control() & 1, 0u);
  }
}

TEST_F(LakeFoeTest, EntranceFrameBobsAtItsDepthWithoutTurning) {
  fight_body();
  poke16(kBody + 0x56, 100);
  poke16(kBody + 0x45A, 1119);
  poke32(kBody + 0x44C, 0);
  poke16(0x800BBCF8, 0x0500);
  expect_calls(fight_calls(0x0400, 0, {"func_80032538", {kBody}}, false));
  call(kEntryMain, kBody);
  EXPECT_EQ(peek16(kBody + 0x56), 100u);
  EXPECT_EQ(peek_s16(kBody + 0x16), 1124);
  EXPECT_TRUE(calls_of("func_800341BC").empty()) << "no volumes in the entrance";
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  EXPECT_EQ(called(), (std::vector<uint32_t>{kTables + 0x100, kTables + 0x400}));
}

TEST_F(LakeFoeTest, TextWindowsByPhaseCount) {
  const struct {
    int count;
    uint32_t flags_before;
    std::vector<uint32_t> messages;
    uint32_t flags_after;
  } cases[] = {
      {0, 0, {13}, 0x1},   {1, 0, {10}, 0x3},  {1, 0x3, {}, 0x3}, {2, 0x1, {}, 0x1},
      {3, 0x3, {14}, 0x7}, {4, 0, {16}, 0xF},  {7, 0x7, {16}, 0xF},
  };
  for (const auto& c : cases) {
    fight_body();
    poke8(kBody + 0x0E, 1);
    poke8(kBody + 0x0D, uint32_t(c.count));
    poke16(kBody + 0x458, c.flags_before);
    std::vector<expected_call> text;
    for (uint32_t m : c.messages) text.push_back({"MojiTaskExec2", {4, m}});
    expect_calls(fight_calls(control(), 0, {"func_80032538", {kBody}}, true, text));
    call(kFightMain, kBody);
    expect_calls(fight_calls(control(), 0, {"func_80032538", {kBody}}, true));
    call(kFightMain, kBody);
    EXPECT_EQ(args_of("MojiTaskExec2", 1), c.messages) << c.count;
    EXPECT_EQ(peek16(kBody + 0x458), c.flags_after);
    if (c.count >= 4) { EXPECT_EQ(control() & 0x2000, 0u); }
  }
  // Messages never open while the text is off, or while a window is open.
  fight_body();
  poke8(kBody + 0x0E, 0);
  expect_calls(fight_calls(control(), 0, {"func_80032538", {kBody}}, true));
  call(kFightMain, kBody);
  poke8(kBody + 0x0E, 1);
  poke32(0x80098A58, 0x80000000);
  expect_calls(fight_calls(control(), 0, {"func_80032538", {kBody}}, true));
  call(kFightMain, kBody);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  poke32(0x80098A58, 0);
}

TEST_F(LakeFoeTest, WakeEvery16FramesKindByDepth) {
  fx_answer = kFx;
  const struct {
    int depth;
    uint32_t kind;
  } cases[] = {{-1, 2}, {300, 1}};
  for (const auto& c : cases) {
    poke16(kBody + 0x45A, uint32_t(c.depth));
    poke16(kBody + 0x45C, 15);
    put_halves(kBody + 0x14, {10, 20, 30, 40});
    expect_calls({});
    expect_effect(kBody, {{0x45C, 2, 0}});
    const uint32_t fx_flags = peek8(kFx);
    call(kWakeTick, kBody);
    EXPECT_EQ(peek16(kBody + 0x45C), 0u);
    EXPECT_EQ(peek8(kFx), fx_flags) << "no wake on count 15";
    // The wake at the body's x and z on the surface (y -1), of the depth's
    // kind.
    expect_calls({{"func_80031618"}});
    expect_effect(kBody, {{0x45C, 2, 1}});
    expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x110}, {12, 1, c.kind}, {0x38, 4, 0xFFFF000A}, {0x3C, 4, 0x0028001E}});
    call(kWakeTick, kBody);
    EXPECT_EQ(peek16(kFx + 2), 0x110u);
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(peek8(kFx + 0x0C), c.kind);
    EXPECT_EQ(words(kFx + 0x38, 2), (std::vector<uint32_t>{0xFFFF000A, 0x0028001E}));
    EXPECT_EQ(peek16(kBody + 0x45C), 1u);
    used(kFx, 72, 128, false);
  }
  fx_answer = 0;  // a full pool skips the wake; the count goes on
  poke16(kBody + 0x45C, 0);
  expect_calls({{"func_80031618"}});
  expect_effect(kBody, {{0x45C, 2, 1}});
  call(kWakeTick, kBody);
  EXPECT_EQ(peek16(kBody + 0x45C), 1u);
}

TEST_F(LakeFoeTest, DamageByVolume) {
  // Threshold 40, volumes 1/2 at 96 and 3/4 at 64, rear limit 5; volume 1
  // flashes parts 4 and 3, volume 2 parts 6 and 5, volume 3 part 8.
  const struct {
    const char* name;
    uint32_t volume, hit, control_extra;
    int hp_after;
    std::vector<uint32_t> sounds;
    std::vector<uint32_t> lost;  // handlers run
    std::vector<field_value> fields;
  } cases[] = {
      {"kind-less", 0x390, 0x00000010, 0, 96, {163}, {}, {}},
      {"plain", 0x390, 0x08000010, 0, 80, {160}, {},
       {{0x3A0, 2, 80}, {0x19E, 2, 0x7FFF}, {0x1A6, 2, 0x7FFF}}},
      {"knock-back mark", 0x390, 0x20000010, 0x80, 80, {162}, {},
       {{0x3A0, 2, 80}, {0x19E, 2, 0x7FFF}, {0x1A6, 2, 0x7FFF}, {0x38A, 2, 0}}},
      {"below threshold", 0x390, 0x08000010, 0x80, 80, {160}, {},
       {{0x3A0, 2, 80}, {0x19E, 2, 0x7FFF}, {0x1A6, 2, 0x7FFF}, {0x38A, 2, 16}}},
      {"killing hit sounds as knock-back", 0x3A4, 0x08000100, 0x80, 0, {162}, {kTables + 0x208},
       {{0x3B4, 2, 0}, {0x380, 2, 0x66F4}, {0x45E, 2, 5}, {0x38A, 2, 0}, {0x1AE, 2, 0x7FFF},
        {0x1B6, 2, 0x7FFF}}},
      {"killing hit plain", 0x3E8, 0x08000100, 0, 0, {160}, {kTables + 0x20C},
       {{0x3F8, 2, 0}, {0x380, 2, 0x666C}, {0x45E, 2, 5}, {0x1C6, 2, 0x7FFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fight_body();
    poke16(kBody + 0x380, control() | c.control_extra);
    poke32(kBody + c.volume + 8, c.hit);
    std::vector<expected_call> calls;
    for (uint32_t h : c.lost) calls.push_back({h, {kBody}});
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kBody + 0x14}});
    expect_calls(calls);
    expect_effect(kBody, c.fields);
    call(kDamage, kBody);
    EXPECT_EQ(volume_hp(c.volume), c.hp_after) << c.name;
    EXPECT_EQ(args_of("Sound_call2"), c.sounds) << c.name;
    if (c.sounds == std::vector<uint32_t>{163}) {
      EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kBody + 0x14}) << "at the body";
    }
    EXPECT_EQ(called(), c.lost) << c.name;
    if (!c.lost.empty()) {
      const uint32_t k = c.volume == 0x3A4 ? 2 : 3;
      EXPECT_EQ(control() & (0x2u << k), 0u) << c.name;
      EXPECT_EQ(peek16(kBody + 0x45E), 5u) << "the rear count set to the limit";
    }
  }
}

TEST_F(LakeFoeTest, DamageSkipsDeadVolumesAndFlashesTheStruckParts) {
  fight_body();
  poke16(kBody + 0x390 + 0x10, 0);  // volume 1 already lost
  poke32(kBody + 0x390 + 8, 0x08000010);
  poke32(kBody + 0x3A4 + 8, 0x08000010);  // volume 2 at part 6: parts 6 and 5 flash
  poke32(kBody + 0x3FC + 8, 0x08000010);  // volume 4 at part 7
  expect_calls({{"Sound_call2", {160, kBody + 0x14}}, {"Sound_call2", {160, kBody + 0x14}}});
  expect_effect(kBody, {{0x3B4, 2, 80}, {0x40C, 2, 48}, {0x1AE, 2, 0x7FFF}, {0x1B6, 2, 0x7FFF},
                        {0x1BE, 2, 0x7FFF}});
  EXPECT_EQ(call(kDamage, kBody), 1u) << "the entry reports 1";
  EXPECT_EQ(volume_hp(0x390), 0);
  EXPECT_EQ(args_of("Sound_call2").size(), 2u);
  EXPECT_EQ(peek16(kBody + 0x186 + 8 * 6), 0x7FFFu);
  EXPECT_EQ(peek16(kBody + 0x186 + 8 * 5), 0x7FFFu);
  EXPECT_EQ(peek16(kBody + 0x186 + 8 * 7), 0x7FFFu);
  EXPECT_EQ(peek16(kBody + 0x186 + 8 * 8), 0x4210u);
}

TEST_F(LakeFoeTest, FourthOuterLossSetsTheAimTestAndTheCoreHitSetsTheBodyHp) {
  fight_body();
  poke16(kBody + 0x380, (control() & ~0x3Cu) | 0x20);  // only volume 4 left
  poke32(kBody + 0x3FC + 8, 0x08000100);
  // Volume 4 lost: its handler, the rear count at the limit, the aim test
  // on, part 7 flashed.
  expect_calls({{kTables + 0x210, {kBody}}, {"Sound_call2", {160, kBody + 0x14}}});
  expect_effect(kBody, {{0x40C, 2, 0}, {0x380, 2, 0x7640}, {0x45E, 2, 5}, {0x1BE, 2, 0x7FFF}});
  call(kDamage, kBody);
  EXPECT_EQ(control() & 0x1000, 0x1000u);
  EXPECT_EQ(control() & 0x0002, 0u) << "the core opens only when the aim test passes";
  aim_answer = 1;
  // The aim test from the heading before the frame's turn; the core exposed:
  // the rear channel, the core moved to its offset (0 here) along the
  // turned heading and its volume registered.
  {
    const uint32_t heading = peek16(kBody + 0x56);
    std::vector<expected_call> calls = {
        {"rand"}, {"func_8005D4C0"},
        {"func_80031EF0", {kBody + 0x14, heading, 32, 0x800B51C4, 0, 2048}},
        {kTables + 0x100, {kBody}}, {kTables + 0x500, {kBody}}, {kTables + 0x400, {kBody}},
        {"func_80032538", {kBody}}, {"func_8003346C", {kBody}}, {"func_80051B68", {kBody, 1, 0, 0}},
        {"func_8002FFC4", {kCore + 0x14, kCore + 0x1C, (heading - 2) & 0xFFF, 0, 0, 0}},
        {"func_800341BC", {kBody + 0x410, 96, 0, 0x8000, 0x40, kBody + 0x418, 0x04080000, 0, 0x80}}};
    expect_calls(calls);
  }
  call(kFightMain, kBody);
  EXPECT_EQ(control() & 0x1002, 0x0002u);
  EXPECT_EQ(peek8(kCore) & 2, 2u) << "the core is drawn";
  poke16(kBody + 0x410 + 0x10, 300);
  poke32(kBody + 0x410 + 8, 0x08000020);
  expect_calls({{"Sound_call2", {160, kBody + 0x14}}});
  call(kDamage, kBody);
  EXPECT_EQ(peek16(kBody + 0x6E), 268u);
  EXPECT_EQ(peek16(kCore + 0x15E), 0x7FFFu);
  EXPECT_EQ(peek16(kBody + 0x15E), 0x7FFFu);
}

TEST_F(LakeFoeTest, RearObjectGoesAtTheHitLimit) {
  fight_body();
  poke16(kBody + 0x380, control() | 0x0800);
  poke32(kBody + 0x3E0, 0x8009D000);
  poke16(kBody + 0x45E, 3);
  for (int i = 0; i < 2; ++i) {
    poke32(kBody + 0x390 + 8, 0x08000001);
    // The rear count reaches the limit 5 in the second hit: the rear object
    // released.
    if (i == 0) expect_calls({{"Sound_call2", {160, kBody + 0x14}}});
    else expect_calls({{"func_800318D8", {0x8009D000}}, {"Sound_call2", {160, kBody + 0x14}}});
    call(kDamage, kBody);
  }
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{0x8009D000});
  EXPECT_EQ(control() & 0x0800, 0u);
  EXPECT_EQ(peek16(kBody + 0x45E), 0u);
}

TEST_F(LakeFoeTest, PartLostHandlersHideTheirPartsAndCount) {
  const struct {
    uint32_t entry, part;
    std::vector<uint32_t> hidden;
  } cases[] = {
      {0x80106838, 4, {4, 3}}, {0x801068C8, 6, {6, 5}}, {0x80106958, 8, {8}}, {0x801069E4, 7, {7}},
  };
  for (const auto& c : cases) {
    // Every part shown (its display byte 0), the records' other bytes as
    // the body held them.
    for (uint32_t j = 0; j < 10; ++j) poke8(kBody + 0xFB + 4 * j, 0);
    poke8(kBody + 0x0D, 1);
    fx_answer = kFx;
    used(kFx, 72, 128, false);
    put_halves(kBody + 0x180 + 8 * c.part, {100, 200, 300, 0});
    // The parts hidden, one more lost; the explosion at the part.
    std::vector<field_value> hidden = {{0x0D, 1, 2}};
    for (uint32_t j : c.hidden) hidden.push_back({0xFB + 4 * j, 1, 255});
    expect_calls({{"func_80031618"}});
    expect_effect(kBody, hidden);
    expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x4280}, {12, 1, 1}, {13, 1, 2}, {0x38, 4, 0x00C80064}, {0x3C, 4, 0x0000012C}});
    call(c.entry, kBody);
    for (uint32_t j = 0; j < 9; ++j) {
      const bool hide = std::find(c.hidden.begin(), c.hidden.end(), j) != c.hidden.end();
      EXPECT_EQ(peek8(kBody + 0xFB + 4 * j), hide ? 255u : 0u) << c.part << " " << j;
    }
    EXPECT_EQ(peek8(kBody + 0x0D), 2u);
    EXPECT_EQ(peek16(kFx + 2), 0x4280u);
    EXPECT_EQ(bytes(kFx + 0x0C, 2), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(words(kFx + 0x38, 2), (std::vector<uint32_t>{0x00C80064, 0x0000012C}));
  }
  // A full pool drops only the explosion.
  fx_answer = 0;
  poke8(kBody + 0x0D, 0);
  expect_calls({{"func_80031618"}});
  expect_effect(kBody, {{0x0D, 1, 1}, {0xFB + 4 * 8, 1, 255}});
  call(0x80106958, kBody);
  EXPECT_EQ(peek8(kBody + 0x0D), 1u);
  // The core lost: no longer drawn; the count stays.
  poke32(kBody + 0x450, kCore);
  poke8(kCore, 3);
  // An explosion asked for at the core (the pool is full here).
  expect_calls({{"func_80031618"}});
  expect_effect(kBody, {});
  expect_effect(kCore, {{0, 1, 1}});
  call(0x80106A70, kBody);
  EXPECT_EQ(peek8(kCore), 1u);
  EXPECT_EQ(peek8(kBody + 0x0D), 1u);
}

}  // namespace lake_foe_test
