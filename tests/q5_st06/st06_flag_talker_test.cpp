// The figure whose conversation sets flag 1541: its start-up, its frame's
// talk test, behaviour and reset, and its walk and upper-part turn
// behaviours with their flags 1544 and 1545.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_flag_talker_test {

using port_test::walker::kTalkTarget;
using port_test::walker::kWork;

constexpr uint32_t kDispatch = 0x80111EA8;
constexpr uint32_t kInit = 0x80111EE4;
constexpr uint32_t kMain = 0x8011201C;
constexpr uint32_t kTurnToPoint = 0x8011227C;
constexpr uint32_t kWalkTo = 0x8011232C;
constexpr uint32_t kTalkFlag = 0x80112488;
constexpr uint32_t kStates = 0x80125368;
constexpr uint32_t kBehaviours = 0x80125374;
constexpr uint32_t kWaypoints = 0x8012539C;
constexpr uint32_t kRadii = 0x801253B4;
constexpr uint32_t kRoutine = 0x801E0100;

class St06FlagTalkerTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06FlagTalkerTest() : St06Records({&q5_st06::kModule}) {
    player_written();
    pose_slots_written();
    load(&q5_st06::kModule);
    for (const char* quiet : {"Sce_flag_on", "Sound_call", "func_80032304", "func_8003346C", "func_8002FFC4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    as_allocated(kWork, true);
    for (uint32_t i = 0; i < 4; ++i) poke32(kBehaviours + 4 * i, kRoutine + 0x10 * i);
    poke32(kTalkTarget, 0);
  }
  std::vector<uint32_t> flags_set() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sce_flag_on")) out.push_back(c.args[0]);
    return out;
  }
  void reset() {
    import_calls.clear();
    address_calls.clear();
  }
  using field = field_value;
  // A frame's own fields: the colour, the animation of the frame before,
  // the previous position and angles (the angles `x`, `heading`, `z`, pad
  // as the frame finds them), the random word.
  std::vector<field> frame_fields(uint16_t x, uint16_t heading, uint16_t z) {
    std::vector<field> out = {{350, 2, 0x4210}, {173, 1, peek8(kWork + 172)}, {842, 2, 0x1234}};
    for (uint32_t i = 0; i < 24; i += 4) out.push_back({44 + i, 4, peek32(kWork + 20 + i)});
    out.push_back({92, 2, x});
    out.push_back({94, 2, heading});
    out.push_back({96, 2, z});
    out.push_back({98, 2, peek16(kWork + 90)});
    return out;
  }
  // The part angle the pose reads (scratchpad 0x1F800132): +850's `angle`.
  void expect_part_angle(uint32_t angle) { expect_effect(0x1F800128, 56, {{0x0A, 2, angle}}); }
  std::vector<field> frame_fields() {
    return frame_fields(peek16(kWork + 84), peek16(kWork + 86), peek16(kWork + 88));
  }
  // A frame's calls: the random word, the flag when addressed, the
  // behaviour `behaviour`, the animation stepped (or started at `start`),
  // the part matrices, the draw entry and the shadow by the flags byte.
  std::vector<port_test::expected_call> frame_calls(uint32_t behaviour, bool addressed,
                                                    int start = -1) {
    std::vector<port_test::expected_call> out = {{"rand"}};
    if (addressed) out.push_back({"Sce_flag_on", {1541}});
    out.push_back({kRoutine + 0x10 * behaviour, {kWork}});
    if (start < 0) {
      out.push_back({"func_80032538", {kWork}});
    } else {
      out.push_back({"func_80032304", {kWork, uint32_t(start), 0}});
    }
    out.push_back({"func_8003346C", {kWork}});
    if (peek8(kWork) & 1) out.push_back({"func_80051B68", {kWork, 3, uint32_t(-1), 0}});
    if (peek8(kWork) & 2) out.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    return out;
  }
};

// Start-up: records, scale 538, hit points 128, the point ahead; subtype 0
// behaves in 0, others in 1; the first frame runs at once.
TEST_F(St06FlagTalkerTest, TheStartUpPreparesAndRunsTheFirstFrame) {
  for (uint8_t subtype : {0, 4}) {
    SCOPED_TRACE(int(subtype));
    reset();
    as_allocated(kWork, true);
    poke8(kWork + 0, 1);
    poke8(kWork + 3, subtype);
    put_svector(kWork + 20, 10, 20, 30);
    put_words(kWork + 28, {10u << 16, 20u << 16, 30u << 16, 0x55});
    poke16(kWork + 86, 1024);
    poke32(kWork + 68, 0x00100010);
    poke32(kWork + 72, 9);
    poke8(kWork + 10, 3);
    poke32(kStates, kInit);
    // The start-up's fields, then its first frame's (with the angles it
    // cleared).
    std::vector<field> f = frame_fields(0, 1024, 0);
    for (const field& e : std::vector<field>{
             {0, 1, 3},           {8, 1, 1},           {9, 1, subtype ? 1u : 0u},
             {10, 2, 0},          {16, 4, 0x80125390}, {68, 4, 0},
             {72, 4, 0},          {84, 2, 0},          {88, 2, 0},
             {110, 2, 128},       {120, 4, 0x80125384}, {176, 2, 128},
             {178, 2, 128},       {344, 2, 538},       {346, 2, 538},
             {348, 2, 538},       {840, 2, 2},         {844, 4, 0},
             {850, 2, 0},         {852, 4, 0x0014000A}, {856, 4, peek32(kWork + 24)}})
      f.push_back(e);
    expect_calls({{kInit, {kWork}}});
    expect_effect(kWork, f);
    // The 16.16 place kept in the module's vector; the part angle cleared.
    expect_effect(0x8012BA50, 16, {{0, 4, 10u << 16}, {4, 4, 20u << 16}, {8, 4, 30u << 16},
                                   {12, 4, 0x55}});
    expect_part_angle(0);
    call(kDispatch, kWork);
    EXPECT_EQ(peek8(kWork + 0), 3u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), subtype ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(peek16(kWork + 840), 2u);
    EXPECT_EQ(peek32(kWork + 16), 0x80125390u);
    EXPECT_EQ(peek32(kWork + 120), 0x80125384u);
    EXPECT_EQ(peek16(kWork + 344), 538u);
    EXPECT_EQ(peek16(kWork + 348), 538u);
    EXPECT_EQ(peek16(kWork + 110), 128u);
    EXPECT_EQ(peek16(kWork + 176), 128u);
    EXPECT_EQ(peek16(kWork + 178), 128u);
    EXPECT_EQ(peek32(kWork + 68), 0u);
    EXPECT_EQ(peek32(kWork + 72), 0u);
    EXPECT_EQ(words(0x8012BA50, 4), (std::vector<uint32_t>{10u << 16, 20u << 16, 30u << 16, 0x55}));
    EXPECT_EQ(peek_s16(kWork + 852), 10);
    EXPECT_EQ(peek_s16(kWork + 856), 30);
    ASSERT_EQ(calls_of("func_8002FFC4").size(), 1u);
    const port_test::call_words a = calls_of("func_8002FFC4")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 6),
              (std::vector<uint32_t>{kWork + 852, 0x8012BA50, 1024, 256, 0, 0}));
    // The first frame ran: the behaviour, the draw entry and the shadow.
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine + 0x10 * (subtype ? 1u : 0u)});
    EXPECT_EQ(peek16(kWork + 842), 0x1234u);
    EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
    // Running but not drawn: the draw entry without the shadow.
    poke8(kWork + 0, 1);
    expect_calls(frame_calls(subtype ? 1 : 0, false));
    expect_effect(kWork, frame_fields());
    expect_part_angle(peek16(kWork + 850));
    call(kMain, kWork);
    EXPECT_EQ(calls_of("func_80051B68").size(), 2u);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  }
}

// Addressed while addressable: flag 1541 and the target taken back in the
// same frame, so once per approach; not addressable: nothing.
TEST_F(St06FlagTalkerTest, TheFlagIsSetOncePerApproachWhileAddressable) {
  for (uint16_t talk_flags : {0, 2}) {
    SCOPED_TRACE(talk_flags);
    reset();
    poke16(kWork + 840, talk_flags);
    poke32(kTalkTarget, kWork);
    expect_calls(frame_calls(0, talk_flags != 0));
    if (talk_flags) expect_effect(kTalkTarget, 4, {{0, 4, 0}});  // taken back
    expect_effect(kWork, frame_fields());
    expect_part_angle(peek16(kWork + 850));
    call(kMain, kWork);
    expect_calls(frame_calls(0, false));
    expect_effect(kWork, frame_fields());
    expect_part_angle(peek16(kWork + 850));
    call(kMain, kWork);
    EXPECT_EQ(flags_set(), talk_flags ? std::vector<uint32_t>{1541} : std::vector<uint32_t>{});
    EXPECT_EQ(peek32(kTalkTarget), talk_flags ? 0u : kWork);
  }
  // Another work addressed: nothing.
  reset();
  poke32(kTalkTarget, kWork + 960);
  expect_calls(frame_calls(0, false));
  expect_effect(kWork, frame_fields());
  expect_part_angle(peek16(kWork + 850));
  call(kMain, kWork);
  EXPECT_TRUE(flags_set().empty());
  // The stage's own talk-flag behaviour makes the same test and reports 1.
  expect_calls({});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kTalkFlag, kWork), 1u);
  poke32(kTalkTarget, kWork);
  expect_calls({{"Sce_flag_on", {1541}}});
  expect_effect(kWork, {});
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  EXPECT_EQ(call(kTalkFlag, kWork), 1u);
  EXPECT_EQ(flags_set(), std::vector<uint32_t>{1541});
  EXPECT_EQ(peek32(kTalkTarget), 0u);
}

// A reset request takes effect after this frame's behaviour ran; the
// animation is started when the behaviour asked for another, else stepped.
TEST_F(St06FlagTalkerTest, AResetComesAfterTheBehaviourAndTheAnimationFollowsTheRequest) {
  by_address = [this](const port_test::address_call&) {
    EXPECT_EQ(peek8(kWork + 9), 2u) << "the reset waits for the behaviour";
    poke8(kWork + 172, 5);
    return 0u;
  };
  poke8(kWork + 9, 2);
  poke8(kWork + 10, 1);
  poke8(kWork + 11, 1);
  poke16(kWork + 840, 3);
  poke8(kWork + 172, 1);
  poke8(kWork + 173, 7);
  poke16(kWork + 850, 300);
  // The behaviour (its stand-in wants animation 5), then the reset and the
  // new animation started.
  expect_calls(frame_calls(2, false, 5));
  std::vector<field> f = frame_fields();
  for (const field& e : std::vector<field>{{9, 1, 0}, {10, 2, 0}, {172, 1, 5}, {840, 2, 2}})
    f.push_back(e);
  expect_effect(kWork, f);
  expect_part_angle(300);
  call(kMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine + 0x20});
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 840), 2u);
  EXPECT_EQ(peek8(kWork + 173), 1u) << "the wanted animation as the frame began";
  ASSERT_EQ(calls_of("func_80032304").size(), 1u);
  EXPECT_EQ(calls_of("func_80032304")[0].args[1], 5u);
  EXPECT_EQ(peek16(0x1F800132), 300u);
  reset();
  by_address = [](const port_test::address_call&) { return 0u; };
  expect_calls(frame_calls(0, false));
  expect_effect(kWork, frame_fields());
  expect_part_angle(peek16(kWork + 850));
  call(kMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  EXPECT_TRUE(calls_of("func_80032304").empty());
  EXPECT_EQ(calls_of("func_80032538").size(), 1u);
}

// The walk heads for waypoint +13 at 44 with footsteps on event frames
// (also on arrival) and ends on the first frame inside the radius, where
// it stands without snapping.
TEST_F(St06FlagTalkerTest, TheWalkEndsInsideTheRadiusWithFootstepsOnEventFrames) {
  put_words(kWaypoints + 8, {0x0000FF00u | 0u, 0x00400000u | 0x0300u});  // x -256, y 0, z 0x300, limit 64
  put_words(kRadii, {1, 100});
  poke8(kWork + 13, 1);
  poke16(kWork + 86, 100);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {68, 2, 44}, {100, 2, 64}, {172, 1, 1}});
  call(kWalkTo, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek16(kWork + 68), 44u);
  EXPECT_EQ(peek16(kWork + 100), 64u);
  // Frames: far and silent, far with a footstep, arriving on a footstep.
  struct {
    int16_t x;
    uint8_t event;
    bool arrived;
  } frames[] = {{-200, 0, false}, {-240, 1, false}, {-247, 1, true}};
  for (const auto& fr : frames) {
    SCOPED_TRACE(fr.x);
    reset();
    put_svector(kWork + 20, fr.x, 0, 0x300);
    poke16(kWork + 86, 100);
    poke8(kWork + 166, fr.event);
    turn = 4000;
    // The footstep, the turn toward the waypoint, the move with the speeds
    // the work holds; on arrival it stands and sets flag 1544.
    std::vector<port_test::expected_call> calls;
    if (fr.event) calls.push_back({"Sound_call", {215, 0, 0}});
    calls.push_back({"func_80031BEC", {kWork + 20, kWaypoints + 8, 100, 64}});
    calls.push_back({"func_8002FEA4", {kWork, 44, uint32_t(peek_s16(kWork + 70)),
                                       uint32_t(peek_s16(kWork + 72))}});
    if (fr.arrived) calls.push_back({"Sce_flag_on", {1544}});
    expect_calls(calls);
    if (fr.arrived) {
      expect_effect(kWork, {{10, 1, 2}, {68, 2, 0}, {86, 2, 4}, {172, 1, 0}});
    } else {
      expect_effect(kWork, {{86, 2, 4}});
    }
    call(kWalkTo, kWork);
    EXPECT_EQ(calls_of("Sound_call").size(), fr.event ? 1u : 0u);
    if (fr.event) { EXPECT_EQ(calls_of("Sound_call")[0].args[0], 215u); }
    const port_test::call_words t = calls_of("func_80031BEC")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(t.w, t.w + 4), (std::vector<uint32_t>{kWork + 20, kWaypoints + 8, 100, 64}));
    EXPECT_EQ(peek16(kWork + 86), 4u) << "the heading wraps within 12 bits";
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 44u);
    EXPECT_EQ(peek8(kWork + 10), fr.arrived ? 2u : 1u);
    EXPECT_EQ(flags_set(), fr.arrived ? std::vector<uint32_t>{1544} : std::vector<uint32_t>{});
    EXPECT_EQ(peek_s16(kWork + 20), fr.x);
  }
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  reset();
  expect_calls({});
  expect_effect(kWork, {});
  call(kWalkTo, kWork);
  EXPECT_TRUE(import_calls.empty()) << "done: nothing more";
}

// The upper part turns toward the point at most 32 a frame, from its own
// facing (heading plus its angle), and ends with flag 1545 in the frame
// nothing is left to turn.
TEST_F(St06FlagTalkerTest, TheUpperPartTurnsAtMost32AndEndsWhenFacing) {
  poke16(kWork + 86, 4000);
  poke16(kWork + 850, 200);
  turn = -32;
  expect_calls({{"func_80031BEC", {kWork + 20, 0x801253AC, 104, 32}}});
  expect_effect(kWork, {{10, 1, 1}, {100, 2, 32}, {172, 1, 0}, {850, 2, 168}});
  call(kTurnToPoint, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 100), 32u);
  const port_test::call_words a = calls_of("func_80031BEC")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{kWork + 20, 0x801253AC, 104, 32}));
  EXPECT_EQ(peek16(kWork + 850), 168u);
  EXPECT_TRUE(flags_set().empty());
  reset();
  turn = 0x10000;  // nothing left in the low half
  // Facing (4000 + 168) & 0xFFF; the angle stays 168.
  expect_calls({{"func_80031BEC", {kWork + 20, 0x801253AC, 72, 32}}, {"Sce_flag_on", {1545}}});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 0}, {850, 2, 168}});
  call(kTurnToPoint, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(flags_set(), std::vector<uint32_t>{1545});
  reset();
  expect_calls({});
  expect_effect(kWork, {});
  call(kTurnToPoint, kWork);
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace st06_flag_talker_test
