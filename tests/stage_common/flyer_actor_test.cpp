// The flyer on each stage's copy (03 and 0C, each with its own state
// table): its frame routine, start-up and home check; stage 03's talking
// actors' shared behaviours and frame routine.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace flyer_actor_test {

// One stage's copy of the flyer: its routines and its state table.
struct flyer_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, home_check, modes;
};

const flyer_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x8010E4D8, 0x8010E5C8, 0x8010E720, 0x80117178},
    {"Stage0C", &q5_st0c::kModule, 0x801087C8, 0x801088B8, 0x80108A10, 0x8010D6B8},
};

constexpr uint32_t kIdle = 0x8010C954;
constexpr uint32_t kGesture = 0x8010CAB8;
constexpr uint32_t kActorMain = 0x8010E0A8;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kActorModes = 0x80117168;
constexpr uint32_t kCue = 0x80098A5A;
constexpr uint32_t kRoutine = 0x801E0100;

class FlyerFixture : public stage_test::StageLibraryTest {
 protected:
  explicit FlyerFixture(const flyer_copy& copy) : StageLibraryTest({copy.module}), cp(copy) {
    load(cp.module);
    fill(kWork, 960, 0);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values.front();
      if (!rand_values.empty()) rand_values.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_80048DAC", "func_8002F9C4", "func_800322A8",
                              "func_80032488", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
    answer_import("func_800302E4", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 40u; });
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls) out.push_back(c.name);
    return out;
  }

  const flyer_copy& cp;
  std::deque<uint32_t> rand_values;
  uint32_t distance = 0;
};

class FlyerTest : public FlyerFixture, public testing::WithParamInterface<flyer_copy> {
 protected:
  FlyerTest() : FlyerFixture(GetParam()) {}
};

// Stage 03's copy alone: the talking actors.
class FlyerActorTest : public FlyerFixture {
 protected:
  FlyerActorTest() : FlyerFixture(kCopies[0]) {}
};

// Start-up: turn speed 128, angles 0, drawn, a drift of (rand & 15) - 8,
// 100 above the ground (the 16.16 height too) at speed 16, home where it
// starts, an odd timer, animation 0 posed and mode 1.
TEST_P(FlyerTest, AFlyerStartsAHundredAboveTheGround) {
  fill(kWork + 84, 6, 0x33);
  put_words(kWork + 20, {0x02220111, 0x00000333});
  poke32(kWork + 120, 0x1234);
  poke8(kWork + 11, 1);
  rand_values = {0x1F, 0xFF};
  call(cp.init, kWork);
  EXPECT_EQ(peek16(kWork + 100), 128u);
  EXPECT_EQ(bytes(kWork + 84, 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek_s16(kWork + 102), 7);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  expect_svector(kWork + 344, 384, 384, 384);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek_s16(kWork + 22), 900);
  EXPECT_EQ(peek32(kWork + 32), 900u << 16);
  EXPECT_EQ(peek16(kWork + 68), 16u);
  EXPECT_EQ(peek16(kWork + 70), 0u);
  expect_svector(kWork + 868, 0x111, 900, 0x333);
  EXPECT_EQ(peek16(kWork + 844), 0x7Fu);
  const port_test::call_words anim = calls_of("func_800322A8")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(anim.w, anim.w + 3), (std::vector<uint32_t>{kWork, 0, 0}));
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The frame: previous copies, the mode routine by +8, a shadow (12, 512, 0)
// while drawn, and no animation advance on the first frame after start-up.
TEST_P(FlyerTest, AFlyersFirstFrameDoesNotAdvance) {
  poke32(cp.modes + 4 * 3, kRoutine);
  poke8(kWork + 8, 3);
  poke8(kWork, 2);
  put_words(kWork + 20, {0x00020001, 0x3});
  call(cp.main, kWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
  EXPECT_EQ(words(kWork + 44, 2), (std::vector<uint32_t>{0x00020001, 0x3}));
  EXPECT_EQ(names(), (std::vector<std::string>{"func_8002C8CC"}));
  const port_test::call_words shadow = calls_of("func_8002C8CC")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(shadow.w, shadow.w + 4), (std::vector<uint32_t>{kWork, 12, 512, 0}));
  EXPECT_EQ(peek8(kWork + 11), 1u);
  import_calls.clear();
  poke8(kWork, 0);
  call(cp.main, kWork);
  EXPECT_EQ(names(), (std::vector<std::string>{"func_80032488"}));
}

// The home check's decision: leash 0 and leashes of 128 and above never
// send it home (signed byte, unsigned compare); a leash that the distance
// >> 7 reaches does; otherwise a new random drift starts at once.
TEST_P(FlyerTest, TheLeashDecidesTheReturn) {
  struct {
    uint32_t leash, distance;
    bool home;
  } cases[] = {{0, 100000, false}, {128, 100000, false}, {255, 100000, false},
               {2, 256, true},     {2, 255, false},      {127, 127 * 128, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leash << " " << c.distance);
    fill(kWork, 960, 0);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, 0);
    poke8(kWork + 13, c.leash);
    poke16(kWork + 22, 700);
    distance = c.distance;
    rand_values = {0xFF, 0xFF, 0};
    call(cp.home_check, kWork);
    EXPECT_EQ(peek32(kWork + 848), c.distance >> 7);
    EXPECT_EQ(peek8(kWork + 8), c.home ? 3u : 1u);
    EXPECT_EQ(peek8(kWork + 9), c.home ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 844), c.home ? 0u : 0x7Fu);
  }
}

// Returning: the heading turns toward home by func_80031BEC's step (turn
// speed 128) while it flies; within 255 units a new drift starts.
TEST_P(FlyerTest, AReturningFlyerTurnsHomeUntilNear) {
  for (uint32_t d : {384u, 256u, 255u}) {
    SCOPED_TRACE(d);
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, 1);
    poke16(kWork + 86, 1000);
    poke16(kWork + 100, 128);
    poke16(kWork + 22, 700);
    distance = d;
    rand_values = {0xFF, 0xFF, 0};
    call(cp.home_check, kWork);
    EXPECT_EQ(peek16(kWork + 86), 1040u);
    const port_test::call_words turn = calls_of("func_80031BEC")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(turn.w, turn.w + 4),
              (std::vector<uint32_t>{kWork + 20, kWork + 868, 1000, 128}));
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
    const bool near = d < 256;
    EXPECT_EQ(peek8(kWork + 8), near ? 1u : 3u);
    EXPECT_EQ(peek8(kWork + 9), near ? 0u : 1u);
    EXPECT_EQ(calls_of("rand").size(), near ? 3u : 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, FlyerTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<flyer_copy>& i) {
                           return std::string(i.param.name);
                         });

// The standing behaviour requests animation 0 on its first frame only.
TEST_F(FlyerActorTest, TheIdleBehaviourStandsOnce) {
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kWork + 172, 5);
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 172), 5u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// The gesture: stand, gesture 8 on cue 0x20 (also on the first frame),
// stand again after the gesture's last frame, and gesture again while the
// cue stays set.
TEST_F(FlyerActorTest, TheGestureFollowsTheCue) {
  poke8(kWork + 172, 3);
  poke8(kCue, 0xDF);
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kCue, 0x20);
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(kWork + 167, 0x7F);
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u) << "the gesture is not over";
  poke8(kWork + 167, 0x80);
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u) << "again while the cue stays";
  poke8(kWork + 10, 0);
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
}

// The actors' frame: previous copies, the mode routine by +8, a shadow (48,
// 512, 0) while drawn, and no animation advance while the step is 0.
TEST_F(FlyerActorTest, TheActorFrameSkipsTheAdvanceOnStepZero) {
  poke32(kActorModes + 4 * 2, kRoutine);
  poke8(kWork + 8, 2);
  poke8(kWork, 2);
  put_words(kWork + 84, {0x00050004, 0x6});
  call(kActorMain, kWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
  EXPECT_EQ(words(kWork + 92, 2), (std::vector<uint32_t>{0x00050004, 0x6}));
  EXPECT_EQ(names(), (std::vector<std::string>{"func_8002C8CC"}));
  EXPECT_EQ(calls_of("func_8002C8CC")[0].args[1], 48u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  import_calls.clear();
  call(kActorMain, kWork);
  EXPECT_EQ(names(), (std::vector<std::string>{"func_8002C8CC", "func_80032488"}));
}

}  // namespace flyer_actor_test
