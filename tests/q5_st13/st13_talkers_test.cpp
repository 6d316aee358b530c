// The ruin of stage 13's talking characters and shield enemies on the
// stage's own tables: the short talk's dispatcher at 0x8010AB84 on its
// 3-slot table, a character beyond its range frozen, the set-up running one
// frame at once, the class rules, and the shield's dispatchers on this
// stage's tables rather than stage 09's.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st13/st13_fixture.h"

namespace st13_talkers_test {

using st13_fixture::St13Test;

constexpr uint32_t kWork = 0x8009F108;  // 960-byte slot 0
constexpr uint32_t kHere = 0x80190000, kThere = 0x80190100;
constexpr uint32_t kNpcInit = 0x80108F50, kNpcMain = 0x80109110;
constexpr uint32_t kBehaviours = 0x80118214;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;

class St13TalkersTest : public St13Test {
 protected:
  St13TalkersTest() {
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_80048E6C", "func_8002C8CC",
            "func_80051B68", "func_80030058"});
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    fill_pattern(kWork, 960);
  }
  uint32_t random = 0;
};

// The dispatchers call the routine of their own table for the work's byte;
// the first copy's table, seeded with another routine, is never read.
TEST_F(St13TalkersTest, EachDispatcherReadsStage13sTable) {
  const struct {
    const char* what;
    uint32_t row, here, first, byte;
  } cases[] = {
      {"talker states", 0x80108F14, 0x80118208, 0x800D90EC, 8},
      {"standing", 0x801092EC, 0x80118238, 0x8011C440, 10},
      {"shuttle walk", 0x80109490, 0x80118288, 0x8011C440, 10},
      {"talk", 0x8010A79C, 0x801183EC, 0x8011700C, 843},
      {"short talk", 0x8010AB84, 0x801183FC, 0x8010E3FC, 843},
      {"pose talk", 0x8010B490, 0x80118434, 0x8011700C, 843},
      {"shield knock-back", 0x8010FB74, 0x80118570, 0x8011E134, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, 960);
    address_calls.clear();
    poke8(kWork + c.byte, 2);
    put_words(c.here, {0, 0, kHere});
    put_words(c.first, {0, 0, kThere});
    expect_calls({{kHere, {kWork}}});
    expect_effect(kWork, {});
    call(c.row, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kHere});
  }
}

// A character whose square (half-side +872) does not hold the player runs
// no behaviour, no animation and no drawing, and keeps its bytes.
TEST_F(St13TalkersTest, ACharacterBeyondItsRangeIsFrozen) {
  put_words(kBehaviours, {kHere});
  // A character past its set-up over the pattern: alive, not drawn, on the
  // ground, heading 0, behaviour 0, its contact word clear, its square's
  // half-side 5000 about the origin.
  poke8(kWork, 1);
  poke8(kWork + 9, 0);
  poke8(kWork + 13, 0);
  poke16(kWork + 86, 0);
  poke16(kWork + 840, 0);
  poke16(kWork + 872, 5000);
  put_svector(kWork + 20, 0, 0, 0);
  const struct {
    int16_t px;
    bool runs;
  } cases[] = {{4999, true}, {5000, true}, {-5000, false}, {6000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.px);
    import_calls.clear();
    address_calls.clear();
    poke16(kPlayerX, uint16_t(c.px));
    poke16(kPlayerZ, 0);
    poke8(kWork + 172, 3);
    poke8(kWork + 173, 9);
    // The nearness test turns a zero reach along heading 0 into the vector
    // on the stack; in range the behaviour, the ground, one animation tick
    // (+173 takes +172 first) and the contact entry of kind 3 (+840 = 0).
    std::vector<port_test::expected_call> calls{{"func_80030058", {port_test::any_word, 0, 0, 0}}};
    if (c.runs)
      calls.insert(calls.end(), {{kHere, {kWork}},
                                 {"func_80048E6C", {kWork}},
                                 {"func_80032488", {kWork}},
                                 {"func_80051B68", {kWork, 3, 0xFFFFFFFF, 0}}});
    expect_calls(calls);
    // The frame's copies of the place, the 16.16 place and the angles, the
    // ground height 0.
    if (c.runs)
      expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                                   {{22, 2, 0}, {32, 4, 0}, {173, 1, 3}, {350, 2, 0x4210}}}));
    else
      expect_effect(kWork, {});
    call(kNpcMain, kWork);
    EXPECT_EQ(called().size(), c.runs ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80051B68").size(), c.runs ? 1u : 0u);
    if (!c.runs) {
      EXPECT_EQ(peek8(kWork + 173), 9u);
    }
  }
}

// The set-up's last step is one frame of the character: its first
// behaviour (byte +13 & 7) runs in the same call, once.
TEST_F(St13TalkersTest, TheSetUpRunsOneFrameAtOnce) {
  put_words(kBehaviours, {0, 0, 0, 0, 0, kThere, kHere});
  poke8(kWork + 2, 30);
  poke8(kWork + 13, 0x0E);
  poke16(kPlayerX, 10);
  put_words(0x80117CAC + 12 * 30, {0x11, 0x22, 0x33});  // class 30's shadow row
  // Model bound without subtype, animation 0 started, then one frame of
  // the character: behaviour 6, ground, a tick, the shadow by its class row
  // and the contact entry of kind 1 (addressable).
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_800322A8", {kWork, 0, 0}},
                {"func_80030058", {port_test::any_word, 0, 0, 0}},
                {kHere, {kWork}},
                {"func_80048E6C", {kWork}},
                {"func_80032488", {kWork}},
                {"func_8002C8CC", {kWork, 0x11, 0x22, 0x33}},
                {"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}}});
  effects_not_stated(
      "the start-up's whole effect is the townsfolk family's: NpcRangeTest."
      "TheStartUpWritesItsFieldsAndRunsTheFirstFrame states it on this stage's copy; this case "
      "checks the stage's record, sizes and first behaviour by their fields");
  // Placed without subtype at the origin, facing 0, the player 10 off.
  poke8(kWork + 3, 0);
  put_svector(kWork + 20, 0, 0, 0);
  poke16(kWork + 86, 0);
  call(kNpcInit, kWork);
  // Drawn bit, states, the record word, class 30's sizes 512, the colour
  // halfword, addressable, the activation 5000.
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek16(kWork + 840), 2u);
  EXPECT_EQ(peek16(kWork + 872), 5000u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kHere});
  EXPECT_EQ(peek32(kWork + 16), 0x801181FCu);
}

// The class rules answer from the class number: the idle animation, the
// class-17 test, the walk-animation test and the speed.
TEST_F(St13TalkersTest, TheClassRules) {
  const struct {
    uint32_t cls, random, idle, is17, walks;
  } cases[] = {{0, 0, 0, 0, 1},  {57, 0, 0, 0, 0},  {80, 0, 0, 0, 1},  {17, 0, 1, 1, 1},
               {42, 0, 9, 0, 1}, {83, 0, 8, 0, 1},  {83, 3, 9, 0, 1},  {76, 0, 8, 0, 0},
               {77, 0, 8, 0, 0}, {5, 0, 8, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    random = c.random;
    // Only class 83 draws a random number.
    if (c.cls == 83) expect_calls({{"rand"}});
    EXPECT_EQ(call(0x8010B73C, c.cls), c.idle);
    EXPECT_EQ(call(0x8010B7DC, c.cls), c.is17);
    EXPECT_EQ(call(0x8010B7EC, c.cls), c.walks);
  }
  const struct {
    uint8_t cls;
    uint32_t mode, speed;
  } speeds[] = {{42, 1, 7}, {42, 0, 64}, {5, 2, 320}, {9, 0, 384}};
  poke8(0x8011818C + 42, 7);
  for (const auto& s : speeds) {
    SCOPED_TRACE(int(s.cls));
    poke8(kWork + 2, s.cls);
    EXPECT_EQ(call(0x8010B82C, kWork, s.mode), s.speed);
  }
}

}  // namespace st13_talkers_test
