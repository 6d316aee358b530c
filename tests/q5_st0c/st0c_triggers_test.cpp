// The forest's room triggers, every entry of them: the one-shot group and
// map-part spawns with their groups, the cell swap at its point, event 24
// by flag 40, the cast spawn by its three conditions, and the exit scene's
// area set-up with its calls in order and the whole player and event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"

namespace st0c_triggers_test {

using port_test::any_word;

using st0c_fixture::kEventState;
using st0c_fixture::kRoomStep;
using st0c_fixture::kRoomWork;

// Same address as the fixture's kPlayerWork, which declares 1524 bytes there; the exit-area test
// fills and compares only the first 1100 of them.
constexpr uint32_t kPlayer = 0x800B51B0;

class St0cTriggersTest : public st0c_fixture::St0cTest {
 protected:
  // The recorded imports leave only a trace of name and arguments. func_8001EAE8 also has to
  // answer, because the cell swap goes on to use what it returns.
  St0cTriggersTest() {
    record({"func_8001DF10", "func_8003786C", "func_8001DDE4", "func_8001EB98", "func_8001E6C0",
            "Obj_work_flag_change", "func_8003AC9C"});
    // spawned_ is read when the call happens, so a test can change the answer between cases. Left
    // at 0, each spawn answers no object.
    answer_import("func_8001EAE8", [this](const port_test::import_call&) { return spawned_; });
  }
  // The step 53 is odd, so no byte value repeats within 256 bytes and a stray or shifted write is
  // likely to show. Seed 0x31 gives 0x31, 0x66, 0x9B, 0xD0, then 0x05, as the sum wraps at 256.
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 53 * i));
  }
  uint32_t spawned_ = 0;
};

TEST_F(St0cTriggersTest, EachOneShotSpawnsItsGroupOncePerVisit) {
  const struct {
    uint32_t entry, group;
    // Whether the entry follows its spawn with func_8003786C(413). The first two entries share a
    // group and do not.
    bool opens_413;
  } cases[] = {{0x80100F58, 0x8010CB40, false}, {0x80100FAC, 0x8010CB40, false}, {0x801010DC, 0x8010CB48, true},
               {0x80101130, 0x8010CB48, true},  {0x80101184, 0x8010CB50, true},  {0x801011D8, 0x8010CB58, true},
               {0x8010122C, 0x8010CB60, true},  {0x80101280, 0x8010CB68, true}};
  for (const auto& c : cases) {
    pattern(kRoomWork, 8, 0x31);
    // The step byte is byte 4 of the room work, so it must be cleared after the pattern, which
    // would otherwise leave it at 0x05. The snapshot comes after both, so byte 4 is the one
    // difference expected later.
    poke8(kRoomStep, 0);
    const std::vector<uint8_t> before = bytes(kRoomWork, 8);
    import_calls.clear();
    std::vector<port_test::expected_call> calls = {{"func_8001DF10", {c.group}}};
    if (c.opens_413) calls.push_back({"func_8003786C", {413}});
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, 255}});  // acted
    call(c.entry, kRoomWork);
    std::vector<uint8_t> after = before;
    after[4] = 255;
    EXPECT_EQ(bytes(kRoomWork, 8), after) << std::hex << c.entry;
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{c.group}) << std::hex << c.entry;
    EXPECT_EQ(args_of("func_8003786C"), c.opens_413 ? std::vector<uint32_t>{413} : std::vector<uint32_t>{})
        << std::hex << c.entry;
    if (c.opens_413) {
      // The separate argument checks would pass in either order; this one pins the spawn before
      // the 413 call.
      EXPECT_EQ(names(), (std::vector<std::string>{"func_8001DF10", "func_8003786C"}));
    }
    // Acted: the next frames do nothing.
    import_calls.clear();
    expect_calls({});
    expect_effect(kRoomWork, {});
    // The step is deliberately not reset here: the 255 left by the first call is what must hold
    // the routine back.
    call(c.entry, kRoomWork);
    EXPECT_TRUE(import_calls.empty()) << std::hex << c.entry;
    EXPECT_EQ(bytes(kRoomWork, 8), after);
  }
}

TEST_F(St0cTriggersTest, TheEmptyRoomRoutinesDoNothing) {
  for (uint32_t entry : {0x80100FA4u, 0x80100FF8u}) {
    pattern(kRoomWork, 8, 0x44);
    // Step 0 is the state in which the one-shot routines act, so doing nothing here is a property
    // of these entries and not of a step already marked 255.
    poke8(kRoomStep, 0);
    const std::vector<uint8_t> before = bytes(kRoomWork, 8);
    import_calls.clear();
    call(entry, kRoomWork);
    EXPECT_EQ(bytes(kRoomWork, 8), before);
    EXPECT_TRUE(import_calls.empty());
  }
}

TEST_F(St0cTriggersTest, TheCellSwapKeepsItsObjectToTheRoomAndSwapsTheCellUnderItsPoint) {
  constexpr uint32_t kObject = 0x80187320;
  std::vector<int16_t> point;
  // The point is passed by address, and that address is not fixed, hence any_word below. Its three
  // signed halfwords are therefore copied during the call. The answer 77 is arbitrary and must
  // come back as the first argument of func_8003AC9C.
  answer_import("func_80048C60", [this, &point](const port_test::import_call& c) {
    point = {int16_t(peek16(c.args[0])), int16_t(peek16(c.args[0] + 2)), int16_t(peek16(c.args[0] + 4))};
    return 77u;
  });
  // With an answer of 0 there is no object to change: its memory must stay as it was, while the
  // point lookup, the swap and the 255 mark still happen.
  const struct {
    uint32_t object;
  } cases[] = {{kObject}, {0}};
  declare_work(kObject, 16);  // the object the spawn answers, compared whole
  for (const auto& c : cases) {
    pattern(kObject, 16, 0x7B);
    // Set after the pattern so that bit 0x20 is known to be on: 0xF3 without 0x20 is 0xD3, and the
    // other bits must survive.
    poke8(kObject + 6, 0xF3);
    pattern(kRoomWork, 8, 0x12);
    poke8(kRoomStep, 0);
    spawned_ = c.object;
    point.clear();
    import_calls.clear();
    const std::vector<uint8_t> obj = bytes(kObject, 16);
    expect_calls({{"func_8001EAE8", {0x8010CB70}}, {"func_80048C60", {any_word}}, {"func_8003AC9C", {77, 0xE0100}}});
    expect_effect(kRoomWork, {{4, 1, 255}});
    // The spawned object kept to the room: bit 0x20 of its run flags off.
    if (c.object != 0) expect_effect(kObject, {{6, 1, 0xD3}});
    call(0x80100ED4, kRoomWork);
    EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8010CB70});
    std::vector<uint8_t> expect = obj;
    if (c.object != 0) expect[6] = 0xD3;
    EXPECT_EQ(bytes(kObject, 16), expect);
    EXPECT_EQ(point, (std::vector<int16_t>{2816, 0, 2304}));
    ASSERT_EQ(calls_of("func_8003AC9C").size(), 1u);
    EXPECT_EQ(calls_of("func_8003AC9C")[0].args[0], 77u);
    EXPECT_EQ(calls_of("func_8003AC9C")[0].args[1], 0xE0100u);
    EXPECT_EQ(peek8(kRoomStep), 255u);
    import_calls.clear();
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(0x80100ED4, kRoomWork);
    EXPECT_TRUE(import_calls.empty());
  }
}

TEST_F(St0cTriggersTest, Event24StartsEveryFrameWhileFlag40IsSet) {
  set_flag(40, false);
  expect_calls({{"Sce_flag_test", {40}}});
  call(0x801010AC);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  set_flag(40);
  // Two calls in a row both start the event, so the routine keeps no acted mark. import_calls is
  // not cleared in this test, which is why the final check sees 24 twice.
  for (int frame = 0; frame < 2; ++frame) {
    expect_calls({{"Sce_flag_test", {40}}, {"func_8001DDE4", {24}}});
    call(0x801010AC);
  }
  EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{24, 24}));
}

TEST_F(St0cTriggersTest, TheCastSpawnsOnlyOnTheFirstFrameWith539SetAnd554ClearAndAlwaysSets511) {
  const struct {
    uint8_t mark;
    bool f539, f554, spawns;
  } cases[] = {{0, true, false, true}, {0, false, false, false}, {0, true, true, false}, {255, true, false, false}};
  for (const auto& c : cases) {
    poke8(kRoomStep, c.mark);
    set_flag(539, c.f539);
    set_flag(554, c.f554);
    // Cleared for each case, so finding it set afterwards proves that this call set it, even when
    // nothing spawned.
    set_flag(511, false);
    import_calls.clear();
    std::vector<port_test::expected_call> calls;
    // The expected tests follow a short circuit: a nonzero step skips both flags, and 554 is read
    // only once 539 was found set.
    if (c.mark == 0) {
      calls.push_back({"Sce_flag_test", {539}});
      if (c.f539) calls.push_back({"Sce_flag_test", {554}});
      if (c.spawns) calls.push_back({"func_8001EB98", {0x8010D874}});
    }
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    expect_effect(kRoomWork, {});  // the mark is left
    EXPECT_EQ(call(0x801012D4, kRoomWork), 0u);
    EXPECT_EQ(args_of("func_8001EB98"), c.spawns ? std::vector<uint32_t>{0x8010D874} : std::vector<uint32_t>{})
        << int(c.mark) << c.f539 << c.f554;
    EXPECT_TRUE(flag(511));
    EXPECT_EQ(peek8(kRoomStep), c.mark);
  }
}

TEST_F(St0cTriggersTest, TheExitAreaFreesThePoolsSpawnsItsTenObjectsAndScriptsThePlayer) {
  pattern(kPlayer, 1100, 0x29);
  pattern(kEventState, 168, 0x5E);
  // A value unlike the expected path, so the final check cannot pass on what was there before.
  poke32(0x800BC7F0, 0x12345678);
  const std::vector<uint8_t> player = bytes(kPlayer, 1100), event = bytes(kEventState, 168);
  import_calls.clear();
  std::vector<port_test::expected_call> calls = {{"func_8001E6C0", {0, 0, 0}}, {"Obj_work_flag_change", {0x56, 0x80}}};
  // The records lie 20 bytes apart, so k = 9 gives 0x8010CC00 + 180 = 0x8010CCB4. spawned_ is
  // still 0 here, so all ten are asked for even though each spawn answers 0.
  for (uint32_t k = 0; k < 10; ++k) calls.push_back({"func_8001EAE8", {0x8010CC00 + 20 * k}});
  expect_calls(calls);
  expect_effect(kEventState, {{164, 4, 0x8010CE4C}});  // the script pointer
  // The area set-up scripts the player and sets the camera path.
  also_writes(kPlayer, 1100);
  also_writes(0x800BC7F0, 4);
  // The player scripted (state 3, 1, the word +12 cleared); the camera path.
  expect_effect(kPlayer, 1100, {{8, 1, 3}, {9, 1, 1}, {12, 4, 0}});
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x8010CC3C}});
  // Unlike the room routines above, this one is handed the event record, where it writes the
  // script pointer at +164.
  call(0x8010189C, kEventState);
  std::vector<std::string> order = {"func_8001E6C0", "Obj_work_flag_change"};
  for (int k = 0; k < 10; ++k) order.push_back("func_8001EAE8");
  EXPECT_EQ(names(), order);
  EXPECT_EQ((std::vector<uint32_t>{import_calls[0].args[0], import_calls[0].args[1], import_calls[0].args[2]}),
            (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ((std::vector<uint32_t>{import_calls[1].args[0], import_calls[1].args[1]}),
            (std::vector<uint32_t>{0x56, 0x80}));
  EXPECT_EQ(args_of("func_8001EAE8"),
            (std::vector<uint32_t>{0x8010CC00, 0x8010CC14, 0x8010CC28, 0x8010CC3C, 0x8010CC50, 0x8010CC64,
                                   0x8010CC78, 0x8010CC8C, 0x8010CCA0, 0x8010CCB4}));
  EXPECT_EQ(peek32(0x800BC7F0), 0x8010CC3Cu);
  std::vector<uint8_t> p = player;
  p[8] = 3;
  p[9] = 1;
  p[12] = p[13] = p[14] = p[15] = 0;
  EXPECT_EQ(bytes(kPlayer, 1100), p);
  std::vector<uint8_t> e = event;
  // The pointer 0x8010CE4C byte by byte, lowest first, as the little-endian memory holds it.
  e[164] = 0x4C;
  e[165] = 0xCE;
  e[166] = 0x10;
  e[167] = 0x80;
  EXPECT_EQ(bytes(kEventState, 168), e);
}

}  // namespace st0c_triggers_test
