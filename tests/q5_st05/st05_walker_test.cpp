// Stage 05's walking townsperson: its set-up, the standing blink, the
// gesture and startle, the walk to its destination with its arrival
// signal, and the request that returns it to standing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_walker_test {

constexpr uint32_t kClass = 0x8010BBC0;
constexpr uint32_t kInit = 0x8010BBFC;
constexpr uint32_t kMain = 0x8010BD0C;
constexpr uint32_t kRelease = 0x8010BE44;
constexpr uint32_t kIdle = 0x8010BE64;
constexpr uint32_t kGesture = 0x8010BF3C;
constexpr uint32_t kStartle = 0x8010BFA4;
constexpr uint32_t kWalk = 0x8010BFF8;

constexpr uint32_t kStates = 0x80130AFC;
constexpr uint32_t kBehaviours = 0x80130B08;
constexpr uint32_t kDestinations = 0x80130B24;
constexpr uint32_t kWork = 0x8009F108;

class St05WalkerTest : public st05_stage::St05Test {
 protected:
  St05WalkerTest() : St05Test() {
    load(&q5_st05::kModule);
    fill(kWork, 960, 0);
    put_words(kStates, {kInit, kMain, kRelease});
    put_words(kBehaviours, {kIdle, kGesture, kStartle, kWalk});
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_8002FFC4", "func_8002FEA4", "func_80031BEC", "Sound_call2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x0145u; });
    for (uint32_t n = 1562; n < 1566; ++n) set_flag(n, false);
  }
  void destination(uint32_t s, int32_t x, int32_t unused, int32_t z, int32_t turn) {
    const uint32_t a = kDestinations + 8 * s;
    poke16(a, uint32_t(x));
    poke16(a + 2, uint32_t(unused));
    poke16(a + 4, uint32_t(z));
    poke16(a + 6, uint32_t(turn));
  }
  void behaviour(uint32_t b) {
    poke8(kWork + 9, b);
    poke8(kWork + 10, 0);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
};

// The class routine runs the set-up: drawn, 128 hit points, the point 256
// ahead, standing in state 1 with its first frame run (face open).
TEST_F(St05WalkerTest, TheSetUpStandsAndRunsItsFirstFrame) {
  put_words(kWork + 8, {0x03020100});
  put_words(kWork + 20, {0x00200010, 0x00000030});
  poke16(kWork + 86, 0x400);
  call(kClass, kWork);
  EXPECT_EQ(words(kWork + 8, 1), (std::vector<uint32_t>{0x00010001}));  // standing, step 1
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek16(kWork + 110), 128u);
  EXPECT_EQ(peek32(kWork + 120), 0x80130B18u);
  EXPECT_EQ(peek8(kWork + 272), 9u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));  // scale 512
  ASSERT_EQ(calls_of("func_8002FFC4").size(), 1u);
  const port_test::call_words a = calls_of("func_8002FFC4")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 6),
            (std::vector<uint32_t>{kWork + 884, kWork + 28, 0x400, 256, 0, 0}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
}

// Standing blinks: open 10 frames, shut 5, open 16 + (random & 63).
TEST_F(St05WalkerTest, StandingBlinks) {
  behaviour(0);
  std::vector<uint32_t> faces;
  for (int i = 0; i < 11 + 6 + 1; ++i) {
    call(kMain, kWork);
    faces.push_back(peek8(kWork + 272));
  }
  EXPECT_EQ(faces[10], 9u);
  EXPECT_EQ(faces[11], 10u);
  EXPECT_EQ(faces[16], 10u);
  EXPECT_EQ(faces[17], 9u);
  EXPECT_EQ(peek16(kWork + 876), 16u + 5);  // 0x145 & 63
}

// The gesture holds its animation until a hold frame, the startle sounds
// once; in step 2 both stand without blinking.
TEST_F(St05WalkerTest, GestureAndStartleEndStandingStill) {
  behaviour(1);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 172), 19u);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kWork + 167, 0x80);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  for (int i = 0; i < 40; ++i) call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 272), 9u);

  behaviour(2);
  import_calls.clear();
  for (int i = 0; i < 5; ++i) call(kMain, kWork);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{218}));
  EXPECT_EQ(peek8(kWork + 172), 33u);
  EXPECT_EQ(peek8(kWork + 272), 7u);
}

// The walk turns toward the destination by its turn step and arrives on x
// and z alone (the second halfword is not read), raising flag 1562 +
// subtype once and standing without blinking.
TEST_F(St05WalkerTest, TheWalkArrivesOnXAndZOnce) {
  struct {
    int32_t x, z;
    bool arrives;
  } cases[] = {{1031, 1031, true}, {1032, 1032, false}, {1000 - 44, 1000, true}, {1000, 1000 + 46, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
    import_calls.clear();
    fill(kWork, 960, 0);
    set_flag(1564, false);
    poke8(kWork + 3, 2);
    destination(2, 1000, -5000, 1000, 40);
    put_words(kWork + 20, {uint32_t(c.x) & 0xFFFF, uint32_t(c.z) & 0xFFFF});
    poke16(kWork + 86, 0xFF0);
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0x20u; });
    behaviour(3);
    call(kMain, kWork);
    EXPECT_EQ(peek16(kWork + 100), 40u);
    EXPECT_EQ(peek16(kWork + 68), 128u);
    call(kMain, kWork);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 40u);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], kDestinations + 16);
    EXPECT_EQ(peek16(kWork + 86), 0x010u);  // 0xFF0 turned by 0x20 wraps within the circle
    EXPECT_EQ(flag(1564), c.arrives);
    EXPECT_EQ(peek8(kWork + 10), c.arrives ? 2u : 1u);
    if (!c.arrives) continue;
    EXPECT_EQ(peek16(kWork + 68), 0u);
    set_flag(1564, false);
    const uint32_t face = peek8(kWork + 272);
    for (int i = 0; i < 40; ++i) call(kMain, kWork);
    EXPECT_FALSE(flag(1564));
    EXPECT_EQ(peek8(kWork + 272), face);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  }
}

// The walk blinks on its own timer: open eyes shut for 5 frames, shut ones
// open for 16 + (random & 31); an idle walker past its step 2 does nothing.
TEST_F(St05WalkerTest, TheWalkBlinks) {
  destination(0, 5000, 0, 5000, 40);
  poke8(kWork + 3, 0);
  poke8(kWork + 9, 3);
  poke8(kWork + 10, 1);
  poke16(kWork + 874, 0x0145);
  const struct {
    uint32_t face;
    int32_t timer;
    uint32_t face_after;
    int32_t timer_after;
  } cases[] = {{9, 0, 10, 5}, {10, 0, 9, 16 + 5}, {9, 3, 9, 2}, {10, 1, 10, 0}};
  for (const auto& c : cases) {
    poke8(kWork + 272, c.face);
    poke16(kWork + 876, uint32_t(c.timer));
    call(kWalk, kWork);
    EXPECT_EQ(peek8(kWork + 272), c.face_after) << c.face << " " << c.timer;
    EXPECT_EQ(peek_s16(kWork + 876), c.timer_after);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
  import_calls.clear();
  poke8(kWork + 9, 0);
  poke8(kWork + 10, 3);
  poke8(kWork + 272, 9);
  poke16(kWork + 876, 0);
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork + 272), 9u);
  EXPECT_EQ(peek16(kWork + 876), 0u);
  EXPECT_TRUE(import_calls.empty());
}

// The request bit in the middle of a walk returns the walker to standing
// at the end of that frame; the forward speed keeps its value.
TEST_F(St05WalkerTest, TheStandRequestStopsAWalk) {
  destination(0, 5000, 0, 5000, 16);
  behaviour(3);
  call(kMain, kWork);
  call(kMain, kWork);
  poke16(kWork + 872, 0x01);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 872), 0u);
  EXPECT_EQ(peek16(kWork + 68), 128u);
  import_calls.clear();
  call(kMain, kWork);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

}  // namespace st05_walker_test
