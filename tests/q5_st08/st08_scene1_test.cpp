// Downtown's scripted scene: the spawn and the hold, the script's cuts
// with START and at the end of the script, the fade step, the exit to room
// 01 and the script's fade cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_scene1_test {

// Runs the scene's routines by address on an event work set up by hand, then checks the calls they
// make and the bytes they leave. Byte +4 of the event holds the step and +5 the sub-step within
// it, while the script's fade cut keeps its own progress in +6. A test pokes these bytes to enter
// a state and makes one call for each frame it plays. Expected calls and effects are stated before
// the call they apply to, and memory and the recorded calls are read after it.
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kObject = 0x8009F108 + 8 * 960;  // a 960-byte work, slot 8
constexpr uint32_t kCutRoutine = 0x801E0500;
constexpr uint32_t kEntry = 0x801E0600;  // a script entry: cut 3, routine kCutRoutine

// Each test starts with an event whose script pointer at +0xA4 names a single entry and with the
// halfword at kFade at 0, which the scene takes as no fade running.
class St08Scene1Test : public st08_fixture::St08Test {
 protected:
  St08Scene1Test() {
    // The scene holds and shows the player, sets the camera and fills the
    // change request.
    scene_records_written();
    record({"func_8001E6C0", "func_8001F158", "func_8001EC0C", "func_8001F070", "func_80017C30",
            "func_8003697C", "func_80042314", "func_80039820"});
    // These answers read the fixture's fields when the call arrives, so a test can change one
    // between two frames and the next frame sees it.
    answer_import("func_8001EAE8", [this](const port_test::import_call&) { return spawned_; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold_; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_; });
    event_started();
    put_words(kEntry, {0x03, kCutRoutine});
    poke32(kEv + 0xA4, kEntry);
    poke16(kFade, 0);
    poke32(0x80113228 + 4, 0x801020C4);  // the scene's step 1: the script step
  }
  uint32_t spawned_ = kObject, hold_ = 0, skip_ = 0;
};

// Each round plays three frames: the spawn with a refused hold, a second refusal, then a granted
// hold. Sub-step 1 is what keeps the spawn from being repeated, as the later frames only ask for
// the hold again. The second round has the spawn return 0.
TEST_F(St08Scene1Test, InitSpawnsOnceWhileTheHoldRetries) {
  for (uint32_t object : {kObject, 0u}) {
    SCOPED_TRACE(object);
    import_calls.clear();
    spawned_ = object;
    hold_ = 0;
    event_started();
    // All bits are set so that the one the scene clears stands out: 0xFF without 0x20 is 0xDF.
    poke8(kObject + 6, 0xFF);
    put_words(kPlayer + 8, {0x00000505});
    poke8(kPlayer, 0x07);
    expect_calls({{"func_8001EAE8", {0x80113238}},
                  {"func_8001E6C0", {0, 0, 0}},
                  {"func_80042238", {kPlayer}}});
    expect_effect(kEv, {{5, 1, 1}, {0xA4, 4, 0x801132EC}});
    // The spawned object no longer kept across a room change; the camera's
    // path.
    if (object) expect_effect(kObject, {{6, 1, 0xDF}});
    expect_effect(0x800BC7F0, 4, {{0, 4, 0x8011324C}});
    call(0x80101FE0, kEv);
    EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80113238});
    // When the spawn returns 0 there is no work to mark, so slot 8 must keep its 0xFF.
    EXPECT_EQ(peek8(kObject + 6), object ? 0xDFu : 0xFFu);
    EXPECT_EQ(peek32(0x800BC7F0), 0x8011324Cu);
    EXPECT_EQ(peek32(kEv + 0xA4), 0x801132ECu);
    EXPECT_EQ(peek8(kEv + 5), 1u);
    EXPECT_EQ(peek8(kEv + 4), 0u);
    expect_calls({{"func_80042238", {kPlayer}}});
    expect_effect(kEv, {});
    call(0x80101FE0, kEv);
    EXPECT_EQ(calls_of("func_8001EAE8").size(), 1u);
    EXPECT_TRUE(calls_of("func_8001F158").empty());
    hold_ = 1;
    // Nonzero values here make the clearing of +6 and +7 visible when the scene moves to step 1.
    poke8(kEv + 6, 9);
    poke8(kEv + 7, 9);
    expect_calls({{"func_80042238", {kPlayer}}, {"func_8001F158"}});
    expect_effect(kEv, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}});
    // The player held (3, 0), its draw bit cleared.
    expect_effect(kPlayer, 1524, {{0, 1, 0x05}, {8, 1, 3}, {9, 1, 0}});
    call(0x80101FE0, kEv);
    EXPECT_EQ(calls_of("func_8001EAE8").size(), 1u);
    EXPECT_EQ(bytes(kEv + 4, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 0}));
    EXPECT_EQ(peek8(kPlayer), 0x05u) << "the player's shadow bit is cleared";
    EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  }
}

// Cut 255 marks the end of the script and is tested before START: the step goes straight to 3,
// without a cut routine, a fade or even a call to the START test. Any other cut runs its routine
// first, and START then begins a fade of 10 and selects step 2.
TEST_F(St08Scene1Test, ScriptStepSkipsOnStartButNotAtTheEndOfTheScript) {
  const struct {
    const char* what;
    uint32_t cut, skip;
    uint32_t step;
    std::vector<uint32_t> routines, fades;
  } cases[] = {
      {"a cut, no START", 3, 0, 1, {kCutRoutine}, {}},
      {"a cut with START", 3, 1, 2, {kCutRoutine}, {10}},
      {"cut 255 with START held", 255, 1, 3, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    address_calls.clear();
    skip_ = c.skip;
    poke8(kEv + 4, 1);
    // The 7 shows whether the sub-step was touched: it survives while the step stays 1 and becomes
    // 0 when the step changes.
    poke8(kEv + 5, 7);
    poke8(kEv + 8, c.cut);
    expect_calls({{0x801020C4, {kEv}}});
    if (c.step == 1)
      expect_effect(kEv, {});
    else
      expect_effect(kEv, {{4, 1, c.step}, {5, 1, 0}});
    call(0x80101FA4, kEv);  // the scene's step table: step 1 is the script step
    EXPECT_EQ(peek8(kEv + 4), c.step);
    // The step table's own call to the script step is logged among the address calls, so it is
    // dropped to leave just the cut routines.
    std::vector<uint32_t> routines;
    for (uint32_t a : called())
      if (a != 0x801020C4) routines.push_back(a);
    EXPECT_EQ(routines, c.routines);
    EXPECT_EQ(args_of("func_80017C30"), c.fades);
    EXPECT_EQ(peek8(kEv + 5), c.step == 1 ? 7u : 0u);
    EXPECT_EQ(calls_of("func_8001DE84").size(), c.cut == 255 ? 0u : 1u);
    EXPECT_EQ(import_order({"func_8001EC0C", "func_8001F070"}),
              (std::vector<std::string>{"func_8001EC0C", "func_8001F070"}));
  }
}

// The cut's routine keeps running while the fade does, and the step moves from 1 to 2 only once
// kFade reads 0. Cut 255 has no routine to run but still moves on.
TEST_F(St08Scene1Test, FadeStepRunsTheCutAndStepsOnWhenNoFadeRuns) {
  const struct {
    uint32_t cut, fade;
    size_t routines;
    uint32_t step;
  } cases[] = {{3, 0, 1, 2}, {3, 1, 1, 1}, {255, 0, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cut << " fade " << c.fade);
    // Calls to plain addresses such as kCutRoutine are logged here, apart from the named imports.
    address_calls.clear();
    poke8(kEv + 4, 1);
    poke8(kEv + 8, c.cut);
    poke16(kFade, c.fade);
    std::vector<port_test::expected_call> calls;
    if (c.cut != 255) calls.push_back({kCutRoutine, {kEv}});
    calls.insert(calls.end(), {{"func_8001EC0C"}, {"func_8001F070"}});
    expect_calls(calls);
    expect_effect(kEv, {{4, 1, c.step}});
    call(0x80102158, kEv);
    EXPECT_EQ(address_calls.size(), c.routines);
    EXPECT_EQ(peek8(kEv + 4), c.step);
  }
}

// Four frames walk the end: sub-step 0 just advances, sub-step 1 waits while kFade is nonzero and
// then restores the player and camera, and sub-step 2 files the room request and ends the event by
// clearing its first byte.
TEST_F(St08Scene1Test, EndShowsThePlayerSets558AndRequestsRoom01) {
  constexpr uint32_t kReq = 0x800C3558;
  poke8(kEv, 1);
  poke8(kEv + 5, 0);
  expect_calls({});
  expect_effect(kEv, {{5, 1, 1}});
  call(0x801021D8, kEv);
  EXPECT_EQ(peek8(kEv + 5), 1u);
  poke16(kFade, 1);
  expect_calls({});
  expect_effect(kEv, {});
  call(0x801021D8, kEv);
  EXPECT_EQ(peek8(kEv + 5), 1u);
  EXPECT_TRUE(calls_of("func_80042314").empty());
  poke16(kFade, 0);
  poke8(0x800A395C, 0);
  expect_calls({{"func_8003697C"}, {"func_80042314", {kPlayer}}, {"func_80039820"}});
  expect_effect(kEv, {{5, 1, 2}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera mode behind the player
  call(0x801021D8, kEv);
  EXPECT_EQ(import_order({"func_8003697C", "func_80042314", "func_80039820"}),
            (std::vector<std::string>{"func_8003697C", "func_80042314", "func_80039820"}));
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(peek8(kEv + 5), 2u);
  set_flag(558, false);
  poke8(kPlayer, 0x04);
  // Filling the request with 0xEE tells written bytes from untouched ones; the step sets +8 to +13
  // and +18 to +25.
  fill(kReq, 28, 0xEE);
  expect_calls({{"Sce_flag_on", {558}}});
  expect_effect(kEv, {{0, 1, 0}});  // the event ends
  // The request to stage 08 room 01 at (-256, -1, 128), facing 0.
  expect_effect(kReq, 28, {{8, 2, 0xFF00}, {10, 2, 0xFFFF}, {12, 2, 128}, {18, 2, 0},
                           {20, 1, 2}, {21, 1, 0}, {22, 1, 8}, {23, 1, 1}, {24, 1, 2},
                           {25, 1, 255}});
  expect_effect(kPlayer, 1524, {{0, 1, 0x07}});  // run and draw bits set
  call(0x801021D8, kEv);
  EXPECT_EQ(peek8(kReq + 20), 2u);
  EXPECT_EQ(bytes(kReq + 22, 4), (std::vector<uint8_t>{8, 1, 2, 255}));
  EXPECT_EQ(peek16(kReq + 8), 0xFF00u);  // -256
  EXPECT_EQ(peek16(kReq + 10), 0xFFFFu);
  EXPECT_EQ(peek16(kReq + 12), 128u);
  EXPECT_EQ(peek16(kReq + 18), 0u);
  EXPECT_EQ(peek8(kReq + 21), 0u);
  EXPECT_EQ(peek8(kPlayer), 0x07u);
  EXPECT_TRUE(flag(558));
  EXPECT_EQ(peek8(kEv), 0u);
}

// Byte +6 goes from 0 to 1 when the fade starts, so later frames wait on kFade instead of starting
// it again. It is still 1 after the next entry is asked for.
TEST_F(St08Scene1Test, FadeCutFadesThenTakesTheNextEntryAfterTheFade) {
  expect_calls({{"func_80017C30", {10}}});
  expect_effect(kEv, {{6, 1, 1}});
  call(0x80102328, kEv);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kEv + 6), 1u);
  poke16(kFade, 1);
  expect_calls({});
  expect_effect(kEv, {});
  call(0x80102328, kEv);
  EXPECT_TRUE(calls_of("func_8001F158").empty());
  poke16(kFade, 0);
  expect_calls({{"func_8001F158"}});
  expect_effect(kEv, {});
  call(0x80102328, kEv);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(peek8(kEv + 6), 1u);
  EXPECT_EQ(calls_of("func_80017C30").size(), 1u);
  // The log is emptied first so that the check below covers this one routine, which makes no calls
  // and leaves the event as it was.
  import_calls.clear();
  expect_calls({});
  expect_effect(kEv, {});
  call(0x80102320, kEv);
  EXPECT_TRUE(import_calls.empty());
}

// The end past its last sub-step does nothing.
TEST_F(St08Scene1Test, TheEndPastItsLastSubStepDoesNothing) {
  // The range of 0xA8 bytes reaches through the script pointer at +0xA4, so that must stay
  // unchanged too.
  expect_unchanged(
      kEv, 0xA8,
      [&] {
        poke8(kEv + 4, 2);
        poke8(kEv + 5, 3);
      },
      {}, [&] { call(0x801021D8, kEv); });
}

}  // namespace st08_scene1_test
