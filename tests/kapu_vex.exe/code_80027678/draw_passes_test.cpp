#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/support/game_harness.h"

namespace {

using port_test::address_call;
using port_test::import_call;

constexpr uint32_t kSceneDrawPlayers = 0x80027678;
constexpr uint32_t kDraw268 = 0x80029A38;
constexpr uint32_t kDraw72 = 0x80029B10;
constexpr uint32_t kDraw80 = 0x80029B94;
constexpr uint32_t kDraw1444 = 0x80028DE0;
constexpr uint32_t kTriDraw = 0x80027BE0;
constexpr uint32_t kShadowDraw = 0x8002CBDC;
constexpr uint32_t kObjModel = 0x80028F90;
constexpr uint32_t kObjModelAlt = 0x8002831C;
constexpr uint32_t kRoutines = 0x800898D0;
constexpr uint32_t kPl0 = 0x800B51B0;
constexpr uint32_t kPl1 = 0x800B57A4;

class DrawPassesTest : public port_test::GameTest {
 protected:
  DrawPassesTest() {
    port_asm_reset_for_tests();
    gte_reset();
    pass_through({"port_asm_run"});
    answer_import("VSync", [this](const import_call&) { return vsync_next++; });
    // Draw routines of the eight kinds at 0x80120000 + 16 k.
    for (uint32_t k = 0; k < 8; ++k) poke32(kRoutines + 4 * k, 0x80120000 + 16 * k);
  }
  ~DrawPassesTest() override { port_asm_reset_for_tests(); }
  uint32_t vsync_next = 100;
  void drawable(uint32_t work, uint32_t flags = 2, uint32_t run = 2) {
    poke8(work, flags);
    poke8(work + 6, run);
  }
  std::vector<uint32_t> called() {
    std::vector<uint32_t> out;
    for (const auto& c : address_calls) out.push_back(c.address);
    return out;
  }
};

TEST_F(DrawPassesTest, AWorkIsDrawnOnlyWithTheDrawBitInBothBytes) {
  drawable(0x800A3B40 + 72 * 0, 2, 0);
  drawable(0x800A3B40 + 72 * 1, 0, 2);
  drawable(0x800A3B40 + 72 * 2, 3, 0xFE);
  drawable(0x800A3B40 + 72 * 3, 1, 1);
  call(kDraw72);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].args.w[0], 0x800A3B40u + 72 * 2 + 20);
}

TEST_F(DrawPassesTest, EachPoolCallsItsKindsRoutineWithTheResourceFieldAndFlags) {
  drawable(0x800BFB20 + 268 * 15, 0x86);  // second pool, slot 15, kind 4
  drawable(0x8009CF88 + 268 * 0, 0x0A);   // first pool, slot 0, kind 8
  call(kDraw268);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, 0x80120000u + 16 * 1);
  EXPECT_EQ(address_calls[0].args.w[0], 0x800BFB20u + 268 * 15 + 136);
  EXPECT_EQ(address_calls[0].args.w[1], 0xFFFFFF86u);
  EXPECT_EQ(address_calls[0].args.w[2], 0u);
  EXPECT_EQ(address_calls[1].address, 0x80120000u + 16 * 2);
  EXPECT_EQ(address_calls[1].args.w[0], 0x8009CF88u + 136);
  EXPECT_EQ(address_calls[1].args.w[1], 0x0Au);

  address_calls.clear();
  drawable(0x800BF118 + 80 * 31, 0x1E);
  call(kDraw80);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x80120000u + 16 * 7);
  EXPECT_EQ(address_calls[0].args.w[0], 0x800BF118u + 80 * 31 + 20);
  EXPECT_EQ(address_calls[0].args.w[1], 0x1Eu);
}

TEST_F(DrawPassesTest, ModelPoolsAreDrawnFromTheirHighestSlotAndStage0x17UsesTheOtherDrawer) {
  drawable(0x800C3580 + 1444 * 0);
  drawable(0x800C3580 + 1444 * 3);
  drawable(0x8009F108 + 960 * 2);
  drawable(0x8009F108 + 960 * 15);
  for (uint32_t stage : {0x16u, 0x17u}) {
    SCOPED_TRACE(stage);
    address_calls.clear();
    poke8(0x800C1B60, stage);
    call(kDraw1444);
    uint32_t drawer = stage == 0x17 ? kObjModelAlt : kObjModel;
    EXPECT_EQ(called(), std::vector<uint32_t>(4, drawer));
    ASSERT_EQ(address_calls.size(), 4u);
    EXPECT_EQ(address_calls[0].args.w[0], 0x800C3580u + 1444 * 3);
    EXPECT_EQ(address_calls[1].args.w[0], 0x800C3580u);
    EXPECT_EQ(address_calls[2].args.w[0], 0x8009F108u + 960 * 15);
    EXPECT_EQ(address_calls[3].args.w[0], 0x8009F108u + 960 * 2);
  }
  EXPECT_EQ(peek32(0x800D9BFC), 1u);
  EXPECT_EQ(peek32(0x800D9C00), 1u);
}

// Player 0 lies within the far distance and is drawn into its table of
// display buffer 1; player 1 lies beyond it and is not drawn.
TEST_F(DrawPassesTest, PlayersArePreparedThenDrawnUnlessRejected) {
  drawable(kPl0);
  drawable(kPl1);
  poke8(0x1F800000, 1);
  poke16(0x1F800006, 500);
  put_words(0x1F800008, {4096, 0, 4096, 0, 4096, 0, 0, 1000});
  put_svector(kPl1 + 936, 0, 0, 2000);
  poke32(0x800898EC, 0x80130000);  // variant 0, group 0: one part
  poke8(0x80089928, 1);
  call(kSceneDrawPlayers);
  std::vector<address_call> parts;
  for (const auto& c : address_calls)
    if (c.address == kTriDraw) parts.push_back(c);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].args.w[1], 0x8009BF88u + 2048);
  EXPECT_EQ(peek_s32(0x80098550), 250 - 256);  // player 0's base
}

TEST_F(DrawPassesTest, ThePassesRunInOrderEachTimed) {
  drawable(0x8009CF88, 2);                     // a 268-byte work, kind 0
  drawable(0x800A3B40, 6);                     // a 72-byte work, kind 4
  drawable(0x800BF118, 0x1A);                  // an 80-byte work, kind 24
  poke32(0x800987D8, 1);                      // one queued shadow
  poke32(0x800988FC, 1);                      // one deferred line, behind the eye
  poke32(0x800BE6D8, 0x80140000);
  vsync_next = 10;
  call(kSceneDrawPlayers);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80120000, 0x80120010, 0x80120060, kShadowDraw}));
  EXPECT_EQ(peek32(0x800988FC), 0u);                         // the list was flushed
  EXPECT_EQ(peek32(0x80140000 + 20), 0x02140000u);           // after the shadows
  EXPECT_EQ(calls_of("VSync").size(), 10u);
  for (uint32_t w : {0x800D9BF0u, 0x800D9BF4u, 0x800D9BF8u, 0x800D9BECu, 0x800D9BE8u})
    EXPECT_EQ(peek32(w), 1u) << std::hex << w;
  EXPECT_EQ(peek32(0x800D9BE4), 18u);
}

TEST_F(DrawPassesTest, NothingIsDrawnWithDrawingOff) {
  poke32(0x80098824, 1);
  drawable(kPl0);
  drawable(0x800C3580);
  call(kSceneDrawPlayers);
  call(kDraw1444);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace
