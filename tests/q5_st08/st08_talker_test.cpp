// Downtown's talker: the flags that decide an address, the idle list's
// timing, the conversation's four steps, the cast's ground snap and the
// partner search.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_talker_test {

// Works are 960 bytes apart. kFind's result for no match, 0x800A2D08, is kPool + 16 * 960, so the
// search covers 16 slots.
constexpr uint32_t kPool = 0x8009F108;
// The slots are chosen so that the talker (3) comes before the partner (5). A search in slot order
// therefore passes the live talker and must reject it by its class, 60.
constexpr uint32_t kTalker = kPool + 960 * 3;
constexpr uint32_t kPartner = kPool + 960 * 5;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kPlayerFlags = 0x800B51B0;
// This byte lies 189 bytes past kPlayerFlags, so the {189, 1, ...} entries in the player block's
// expected effects describe the same byte as the peeks here.
constexpr uint32_t kActionFlags = 0x800B526D;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kInit = 0x80108040, kIdle = 0x80108180, kTalk = 0x801082F0;
constexpr uint32_t kCast = 0x801084C0, kFind = 0x80107FF8, kMain = 0x8010859C;

// Holds a pool with one talker and one partner candidate. Tests either enter through kMain, which
// picks the routine from the talker's state, or call one behaviour directly after poking the bytes
// it reads.
class St08TalkerTest : public st08_fixture::St08Test {
 protected:
  St08TalkerTest() {
    // The talk holds the player and puts the pair in the event's first two
    // cast slots.
    also_writes(0x800B51B0, 1524);
    // Two work pointers: the talker goes at 0x800C4C6C and its partner at 0x800C4C70.
    also_writes(0x800C4C6C, 8);
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_80051B68", "func_8002C8CC",
            "func_80063BC8", "func_8001DDE4", "func_80039FAC", "func_80039E18", "func_8002FEA4"});
    // Reads moving_ at each call, so a test can hold the conversation on a step and release it
    // later without installing a new answer.
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return moving_; });
    // The ground height given for any place. It differs from the heights the tests start at (-40
    // and -5), so a snap can't be mistaken for the old y.
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-77); });
    poke32(kTalkTarget, 0);
    // Bit 2 is the one the conversation clears and sets again to hide and show the player. Bit 1
    // is set as well, to show that it survives.
    poke8(kPlayerFlags, 0x03);
    poke8(kActionFlags, 0);
    poke8(kTalkReq, 0);
    clear_flags({54, 1353});
    // Idle pairs: (4, 2), (7, 0), (9, 1), end.
    put_words(0x80113B1C, {0x00070204, 0x00FF0109});
    // Indexed by the state byte at +8: 0 runs the set-up, which leaves 1 there, and later frames
    // run 0x80108540.
    put_words(0x80113B3C, {kInit, 0x80108540});
    // Indexed by the behaviour byte at +9: 0 idle, 1 conversation, 2 cast. These are the values
    // the address test expects to find there.
    put_words(0x80113B30, {kIdle, kTalk, kCast});
    // The talker and its partner as the allocator and their placement leave
    // them over what their slots held (the rest of the pool free).
    as_allocated(kTalker, true);
    // Bit 2 is left clear, so the set-up's change of this byte to 3 is visible.
    poke8(kTalker, 1);
    poke8(kTalker + 2, 60);
    as_allocated(kPartner, true);
    // Off the origin, so that the set-up's copies of the place show.
    put_halves(kTalker + 20, {300, -40, -200});
    poke16(kTalker + 86, 768);
  }
  // Argument 1 of func_800322A8 is the animation number, so this lists the animations started
  // since the record was last cleared.
  std::vector<uint32_t> anims() const { return args_of("func_800322A8", 1); }
  // The set-up's whole effect on the talker at (300, -40, -200), heading
  // 768: shown, running, its block, the copies of its place and angles, the
  // scale and colour and the first idle pair (4, 2).
  std::vector<field_value> init_fields() {
    // Places are kept twice, as i16 and as 16.16. For example, y -40 is 0xFFD8 at +46 and -40 *
    // 65536 at +32 and +56. Build this list before the set-up runs, because the entry for +50
    // reads the halfword at +26 at that moment.
    const uint32_t x = 300u << 16, y = uint32_t(-40 * 65536), z = uint32_t(-200 * 65536);
    return {{0, 1, 3},          {8, 1, 1},          {16, 4, 0x80113B24}, {28, 4, x},
            {32, 4, y},         {36, 4, z},         {44, 2, 300},        {46, 2, 0xFFD8},
            {48, 2, 0xFF38},    {50, 2, peek16(kTalker + 26)}, {52, 4, x}, {56, 4, y},
            {60, 4, z},         {68, 4, 0},         {72, 4, 0},          {84, 2, 0},
            {86, 2, 768},       {88, 4, 0},         {92, 2, 0},          {94, 2, 768},
            {96, 4, 0},         {100, 4, 0},        {112, 4, 0},         {116, 4, 0},
            {120, 4, 0},        {344, 2, 512},      {346, 2, 512},       {348, 2, 512},
            {350, 2, 0x4210},   {840, 4, 0},        {856, 1, 4},         {857, 1, 2},
            {858, 1, 0}};
  }
  uint32_t moving_ = 0;
};

// The frame count is tested for zero before it is lowered, which gives the extra frame. Pair (4,
// 2) goes 2, 1, 0 and gives way on the next frame, while (7, 0) starts with 0 left and lasts one
// frame.
TEST_F(St08TalkerTest, IdlePairOfNFramesLastsNPlusOneAndTheListWraps) {
  expect_calls({{kInit, {kTalker}}, {"func_8002C8CC", {kTalker, 60, 512, 0}}});
  expect_effect(kTalker, init_fields());
  call(kMain, kTalker);
  EXPECT_EQ(peek8(kTalker + 8), 1u);
  EXPECT_EQ(peek32(kTalker + 16), 0x80113B24u);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{4}));
  std::vector<uint32_t> started;  // the pair started in each frame, or 99
  // The pair index, animation and frames left after each frame.
  const uint32_t after[9][3] = {{0, 4, 1}, {0, 4, 0}, {1, 7, 0}, {2, 9, 1}, {2, 9, 0},
                                {0, 4, 2}, {0, 4, 1}, {0, 4, 0}, {1, 7, 0}};
  // One round takes 3 + 1 + 2 = 6 frames including the set-up's, so nine more frames pass the end
  // mark at i = 5 and reach pair 1 again at i = 8.
  for (int i = 0; i < 9; ++i) {
    import_calls.clear();
    expect_calls({{0x80108540, {kTalker}}, {"func_8002C8CC", {kTalker, 60, 512, 0}}});
    // The columns are reordered here: +856 holds the animation, +857 the frames left and +858 the
    // pair index.
    expect_effect(kTalker, {{856, 1, after[i][1]}, {857, 1, after[i][2]}, {858, 1, after[i][0]}});
    call(kMain, kTalker);
    started.push_back(anims().empty() ? 99 : anims()[0]);
    EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
  }
  // 4 for 3 frames (set-up + 2), 7 for 1, 9 for 2, then 4 again.
  EXPECT_EQ(started, (std::vector<uint32_t>{99, 99, 7, 9, 99, 4, 99, 99, 7}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u) << "shadow while shown";
}

// Flag 54 outranks 1353: when it is set, message 26 is shown, the talker stays idle and 1353 isn't
// even tested. Otherwise 1353 starts event 87 and the cast behaviour, and with neither flag the
// conversation begins.
TEST_F(St08TalkerTest, AddressedTheFlagsDecideFlag54First) {
  const struct {
    bool f54, f1353;
    uint32_t behaviour;
    std::vector<uint32_t> messages, events;
  } cases[] = {
      {true, true, 0, {26}, {}},
      {true, false, 0, {26}, {}},
      {false, true, 2, {}, {87}},
      {false, false, 1, {}, {}},
  };
  // The event case needs a live work of class 80, or the second cast slot would not receive
  // kPartner.
  poke8(kPartner, 1);
  poke8(kPartner + 2, 80);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f54 << c.f1353);
    import_calls.clear();
    set_flag(54, c.f54);
    set_flag(1353, c.f1353);
    // Each case changes some of these, so they are reset to keep one case's result from passing
    // for the next one's.
    poke8(kTalker + 9, 0);
    poke8(kActionFlags, 0);
    poke32(0x800C4C6C, 0);
    poke32(kTalkTarget, kTalker);
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {54}}};
    if (c.f54) {
      calls.push_back({"func_80063BC8", {kTalker + 20, 0, 0, 26}});
    } else {
      calls.push_back({"Sce_flag_test", {1353}});
      if (c.f1353) calls.push_back({"func_8001DDE4", {87}});
    }
    expect_calls(calls);
    if (c.behaviour == 0)
      expect_effect(kTalker, {});
    else
      expect_effect(kTalker, {{9, 1, c.behaviour}});
    // The event's cast slots take the pair; a plain address marks the
    // player's action flags with 0x40.
    if (c.events.empty())
      expect_effect(0x800C4C6C, 8, {});
    else
      expect_effect(0x800C4C6C, 8, {{0, 4, kTalker}, {4, 4, kPartner}});
    // The block also contains kTalkTarget, at +388, so this expects the address itself to be left
    // in place.
    expect_effect(kPlayerFlags, 1524,
                  c.behaviour == 1 ? std::vector<field_value>{{189, 1, 0x40}}
                                   : std::vector<field_value>{});
    call(kIdle, kTalker);
    EXPECT_EQ(peek8(kTalker + 9), c.behaviour);
    EXPECT_EQ(args_of("func_80063BC8", 3), c.messages);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    // The idle frames call func_80051B68 once each; a frame that answers an address skips it.
    EXPECT_TRUE(calls_of("func_80051B68").empty());
    if (!c.events.empty()) {
      EXPECT_EQ(peek32(0x800C4C6C), kTalker);
      EXPECT_EQ(peek32(0x800C4C70), kPartner);
    }
    EXPECT_EQ(peek8(kActionFlags), c.behaviour == 1 ? 0x40u : 0u);
  }
}

// Walks the step byte at +10 from 0 to 3 and back to 0. Step 1 waits for func_8003A13C to return
// 0, and step 2 waits for kTalkReq to clear.
TEST_F(St08TalkerTest, ConversationFramesThePartnerHidesBothAndRestartsTheList) {
  poke8(kPartner, 1);
  poke8(kPartner + 2, 80);
  poke16(kPartner + 20, 100);
  poke16(kPartner + 22, uint32_t(-10));
  poke16(kPartner + 24, 200);
  poke16(kPartner + 86, 512);
  expect_calls({{"func_8002F9C4", {kTalker, 0}}, {"func_800322A8", {kTalker, 4, 0}}});
  expect_effect(kTalker, init_fields());
  call(kInit, kTalker);
  // The set-up left index 0, so it is moved to 2 to make the restart at pair 0 show.
  poke8(kTalker + 858, 2);
  poke8(kTalker + 9, 1);
  poke8(kTalker + 10, 0);
  std::vector<uint32_t> eye;
  // The first argument is a pointer, which the expected call accepts as any word, so the three
  // coordinates behind it are read here, during the call.
  answer_import("func_80039FAC", [&](const port_test::import_call& c) {
    eye = {peek32(c.args[0]), peek32(c.args[0] + 4), peek32(c.args[0] + 8), c.args[1], c.args[2],
           c.args[3]};
    return 0u;
  });
  expect_calls({{"func_80039FAC", {port_test::any_word, 263, uint32_t(512 - 2048), 18}}});
  expect_effect(kTalker, {{0, 1, 1}, {10, 1, 1}});  // hidden, step 1
  expect_effect(kPlayerFlags, 1524, {{0, 1, 0x01}});  // the player hidden too
  call(kTalk, kTalker);
  // The point is the partner's place (100, -10, 200) plus (32, -121, 24) at heading 512. The angle
  // is that heading less half a turn of 2048.
  EXPECT_EQ(eye, (std::vector<uint32_t>{132, uint32_t(-131), 224, 263, uint32_t(512 - 2048), 18}));
  EXPECT_EQ(peek8(kPlayerFlags), 0x01u);
  EXPECT_EQ(peek8(kTalker) & 2, 0u);
  EXPECT_EQ(peek8(kTalker + 10), 1u);
  // While the answer is nonzero, step 1 polls and changes nothing.
  moving_ = 1;
  expect_calls({{"func_8003A13C"}});
  expect_effect(kTalker, {});
  call(kTalk, kTalker);
  EXPECT_EQ(peek8(kTalker + 10), 1u);
  moving_ = 0;
  expect_calls({{"func_8003A13C"}, {"func_80063BC8", {kTalker + 20, 1, 0, 20}}});
  expect_effect(kTalker, {{10, 1, 2}});
  call(kTalk, kTalker);
  EXPECT_EQ(args_of("func_80063BC8", 1), (std::vector<uint32_t>{1}));
  EXPECT_EQ(args_of("func_80063BC8", 3), (std::vector<uint32_t>{20}));
  // A set request holds step 2 without a single recorded call.
  poke8(kTalkReq, 1);
  expect_calls({});
  expect_effect(kTalker, {});
  call(kTalk, kTalker);
  EXPECT_EQ(peek8(kTalker + 10), 2u);
  poke8(kTalkReq, 0);
  expect_calls({{"func_80039E18"}});
  expect_effect(kTalker, {{0, 1, 3}, {10, 1, 3}});  // shown, step 3
  expect_effect(kPlayerFlags, 1524, {{0, 1, 0x03}});
  call(kTalk, kTalker);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  EXPECT_EQ(peek8(kPlayerFlags), 0x03u);
  EXPECT_EQ(peek8(kTalker) & 2, 2u);
  // Bit 1 is set beside 0x40 to prove that the end of the talk clears just the one bit.
  poke8(kActionFlags, 0x41);
  // With the record emptied, anims() below can hold only the restart's animation.
  import_calls.clear();
  expect_calls({{"func_8003A13C"}, {"func_800322A8", {kTalker, 4, 0}}});
  // The list restarts at pair 0 (4, 2); back to idle.
  expect_effect(kTalker, {{9, 1, 0}, {10, 1, 0}, {856, 1, 4}, {857, 1, 2}, {858, 1, 0}});
  expect_effect(kPlayerFlags, 1524, {{189, 1, 0x01}});  // bit 0x40 of the action flags cleared
  call(kTalk, kTalker);
  EXPECT_EQ(peek8(kActionFlags), 0x01u);
  EXPECT_EQ(peek8(kTalker + 858), 0u);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{4}));
  EXPECT_EQ(peek8(kTalker + 10), 0u);
  EXPECT_EQ(peek8(kTalker + 9), 0u);
}

// The two halves are separate: a request at +14 starts the animation at +13 once and is cleared,
// and a nonzero speed at +68 moves the work and then snaps its y.
TEST_F(St08TalkerTest, CastSnapsToTheGroundOnlyWhileMovingAndTakesTheScriptsAnimation) {
  poke16(kTalker + 22, uint32_t(-5));
  poke16(kTalker + 68, 0);
  // The animation byte is read as signed: 0xFE must reach func_800322A8 as -2, not 254.
  poke8(kTalker + 13, 0xFE);
  poke8(kTalker + 14, 1);
  expect_calls({{"func_800322A8", {kTalker, uint32_t(-2), 0}}});
  expect_effect(kTalker, {{14, 1, 0}});
  call(kCast, kTalker);
  EXPECT_EQ(peek_s16(kTalker + 22), -5);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(anims(), (std::vector<uint32_t>{uint32_t(-2)}));
  EXPECT_EQ(peek8(kTalker + 14), 0u);
  poke16(kTalker + 68, 40);
  expect_calls({{"func_8002FEA4", {kTalker, 40, 0, 0}},
                {"func_80048E6C", {kTalker}},
                {"func_80032488", {kTalker}}});
  // Both forms of y must follow the ground: 0xFFB3 is -77 as i16, and +32 takes it in 16.16.
  expect_effect(kTalker, {{22, 2, 0xFFB3}, {32, 4, uint32_t(-77 * 65536)}});
  call(kCast, kTalker);
  EXPECT_EQ(peek_s16(kTalker + 22), -77);
  EXPECT_EQ(peek_s32(kTalker + 32), -77 * 65536);
  EXPECT_EQ(args_of("func_8002FEA4", 1), (std::vector<uint32_t>{40}));
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// A match needs both class 80 and a nonzero byte 0. Callers get the end of the pool rather than
// null when there is none.
TEST_F(St08TalkerTest, PartnerIsTheFirstLiveClass80WorkElseJustPastThePool) {
  EXPECT_EQ(call(kFind), 0x800A2D08u);
  poke8(kPartner + 2, 80);
  EXPECT_EQ(call(kFind), 0x800A2D08u) << "not running";
  poke8(kPartner, 1);
  // A second match in slot 9 shows that the lower slot, 5, wins.
  poke8(kPool + 960 * 9, 1);
  poke8(kPool + 960 * 9 + 2, 80);
  EXPECT_EQ(call(kFind), kPartner);
}

// The talk past its last step does nothing.
TEST_F(St08TalkerTest, TheTalkPastItsLastStepDoesNothing) {
  // Step 4 is one past the last, and the whole 960-byte work must keep its bytes.
  expect_unchanged(kTalker, 960, [&] { poke8(kTalker + 10, 4); }, {},
                   [&] { call(kTalk, kTalker); });
}

}  // namespace st08_talker_test
