#include <cmath>
#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"
#include "tests/support/game_harness.h"

namespace draw_passes_test {

namespace {

using port_test::address_call;
using port_test::import_call;

constexpr uint32_t kSceneDrawPlayers = 0x80027678;
constexpr uint32_t kDraw268 = 0x80029A38;
constexpr uint32_t kDraw72 = 0x80029B10;
constexpr uint32_t kDraw80 = 0x80029B94;
constexpr uint32_t kDraw1444 = 0x80028DE0;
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

TEST_F(DrawPassesTest, NothingIsDrawnWithDrawingOff) {
  poke32(0x80098824, 1);
  drawable(kPl0);
  drawable(0x800C3580);
  call(kSceneDrawPlayers);
  call(kDraw1444);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_TRUE(import_calls.empty());
}

// The passes with the landed drawers running on the geometry engine.
class DrawPassesEffectsTest : public port_test::DrawTest {
 protected:
  DrawPassesEffectsTest() {
    answer_import("VSync", [this](const import_call&) { return vsync_next++; });
    for (uint32_t k = 0; k < 8; ++k) poke32(kRoutines + 4 * k, 0x80120000 + 16 * k);
  }
  uint32_t vsync_next = 100;
  void drawable(uint32_t work, uint32_t flags = 2, uint32_t run = 2) {
    poke8(work, flags);
    poke8(work + 6, run);
  }
};

// Model works: one part with a quad over (0..100, 0..100) at the work's
// depth z; averaged as a quarter of the summed depths (ZSF4 1024) its OTZ is
// z and it lands at object table entry z / 2.
class ModelPoolsTest : public DrawPassesEffectsTest {
 protected:
  static constexpr uint32_t kSet = 0x80110000;
  static constexpr uint32_t kModel = 0x80111000;
  static constexpr uint32_t kQuads = 0x80114100;
  static constexpr uint32_t kVerts = 0x80114200;
  ModelPoolsTest() {
    depth_cue(0);
    gte_write_control(30, 1024);
    for (uint32_t s = 0; s < 3; ++s) poke32(kSet + 112 + 4 * s, kModel);
    put_words(kModel + 20, {0x00040100, 0, kQuads, 0x7F001234, kVerts});
    put_words(kQuads, {0x66665555, 0x88887777, 0x03020100});
    put_svector(kVerts + 0, 0, 0, 0);
    put_svector(kVerts + 8, 100, 0, 0);
    put_svector(kVerts + 16, 0, 100, 0);
    put_svector(kVerts + 24, 100, 100, 0);
  }
  // A drawable model work of one part at depth z; a 1444-byte work keeps its
  // part matrices at +576, a 960-byte one at +488.
  void model_work(uint32_t work, bool large, int32_t z) {
    drawable(work, 0x02, 0x02);
    poke8(work + 1, large ? 0x41 : 32);
    poke32(work + 136, kSet);
    poke32(work + 248, 1 << 8);
    identity(work + (large ? 576 : 488));
    poke16(work + 350, 0x4210);
    poke16(work + 390, 0x4210);
    put_svector(work + 20, 0, 0, z);
    put_svector(work + 384, 0, 0, z);
  }
};

// The 1444-byte pool is drawn before the 960-byte one, each from its highest
// slot down, so the primitive memory is taken in that order. The stage-0x17
// drawer keeps to the first half of the table (OTZ below 4096): a work at
// depth 6000 takes its memory but is not linked or coloured.
TEST_F(ModelPoolsTest, ModelPoolsAreDrawnFromTheirHighestSlotAndStage0x17UsesTheOtherDrawer) {
  model_work(0x800C3580 + 1444 * 0, true, 2000);
  model_work(0x800C3580 + 1444 * 3, true, 1000);
  model_work(0x8009F108 + 960 * 2, false, 6000);
  model_work(0x8009F108 + 960 * 15, false, 3000);
  for (uint32_t stage : {0x16u, 0x17u}) {
    SCOPED_TRACE(stage);
    for (uint32_t k : used_entries()) poke32(kObjectOt + 4 * k, kOtEnd);
    poke32(kSpPrimNext, kPrimArea);
    fill(kPrimArea, 160, 0xEE);
    poke8(0x800C1B60, stage);
    call(kDraw1444);
    EXPECT_TRUE(address_calls.empty());
    EXPECT_EQ(prim_bytes(), 160u);
    EXPECT_EQ(linked(500), std::vector<uint32_t>{kPrimArea});       // 1444 slot 3
    EXPECT_EQ(linked(1000), std::vector<uint32_t>{kPrimArea + 40});  // 1444 slot 0
    EXPECT_EQ(linked(1500), std::vector<uint32_t>{kPrimArea + 80});  // 960 slot 15
    if (stage == 0x17) {
      EXPECT_EQ(used_entries(), (std::vector<uint32_t>{500, 1000, 1500}));
      EXPECT_EQ(peek32(kPrimArea + 124), 0xEEEEEEEEu);
    } else {
      EXPECT_EQ(linked(3000), std::vector<uint32_t>{kPrimArea + 120});  // 960 slot 2
      EXPECT_EQ(peek32(kPrimArea + 124), 0x2C808080u);
    }
  }
  EXPECT_EQ(peek32(0x800D9BFC), 1u);
  EXPECT_EQ(peek32(0x800D9C00), 1u);
}

// Player 0 lies within the far distance and its part's triangle is drawn
// into its table of display buffer 1; player 1 lies beyond it and is not
// drawn. The view looks down z from 1000 away: the triangle's depth is 249
// and player 0's base 250 - 256, so it lands at entry 255.
TEST_F(DrawPassesEffectsTest, PlayersArePreparedThenDrawnUnlessRejected) {
  constexpr uint32_t kSet = 0x80130000, kTris = 0x80130100, kVerts = 0x80130800;
  constexpr uint32_t kPl0Ot1 = 0x8009BF88 + 2048, kPl1Ot1 = 0x8009AE48 + 2048;
  for (uint32_t j = 0; j < 512; ++j) {
    poke32(kPl0Ot1 + 4 * j, kOtEnd);
    poke32(kPl1Ot1 + 4 * j, kOtEnd);
  }
  drawable(kPl0);
  drawable(kPl1);
  poke8(0x1F800000, 1);
  poke16(0x1F800006, 500);
  put_words(0x1F800008, {4096, 0, 4096, 0, 4096, 0, 0, 1000});
  put_svector(kPl1 + 936, 0, 0, 2000);
  for (uint32_t pl : {kPl0, kPl1}) identity(pl + 456);  // part 0's rotation
  poke32(0x800898EC, kSet);  // variant 0, group 0: one part
  poke8(0x80089928, 1);
  put_words(kSet, {0x00000001, kTris, 0, kVerts});
  poke32(kTris + 64, 0x00020100);
  put_svector(kVerts + 0, 0, 0, 0);
  put_svector(kVerts + 8, 100, 0, 0);
  put_svector(kVerts + 16, 0, 100, 0);
  call(kSceneDrawPlayers);
  EXPECT_EQ(peek_s32(0x80098550), 250 - 256);  // player 0's base
  EXPECT_EQ(peek32(kPl0Ot1 + 4 * 255) & 0xFFFFFF, (kTris + 32) & 0xFFFFFF);
  EXPECT_EQ(peek32(kTris + 32 + 4), 0x24808080u);
  uint32_t pl1_links = 0;
  for (uint32_t j = 0; j < 512; ++j)
    if ((peek32(kPl1Ot1 + 4 * j) & 0xFFFFFF) == ((kTris + 32) & 0xFFFFFF)) ++pl1_links;
  EXPECT_EQ(pl1_links, 0u);
}

// The object passes run in order (their routines seen as calls), then the
// shadows take their primitive memory, then the deferred list is flushed;
// each pass is timed.
TEST_F(DrawPassesEffectsTest, ThePassesRunInOrderEachTimed) {
  for (const char* name : {"rsin", "rcos"}) {
    bool sine = name[1] == 's';
    answer_import(name, [sine](const import_call& c) {
      double a = double(int32_t(c.args[0])) * 2 * M_PI / 4096;
      return uint32_t(int32_t(std::lround(4096 * (sine ? std::sin(a) : std::cos(a)))));
    });
  }
  drawable(0x8009CF88, 2);                     // a 268-byte work, kind 0
  drawable(0x800A3B40, 6);                     // a 72-byte work, kind 4
  drawable(0x800BF118, 0x1A);                  // an 80-byte work, kind 24
  poke32(0x800987D8, 1);                      // one queued shadow, 1000 ahead
  put_words(0x1F800030, {0, 0, 1000});
  put_words(kSpView + 20, {0, 0, 1000});
  poke32(0x800988FC, 1);                      // one deferred line, behind the eye
  poke32(0x800BE6D8, 0x80140000);
  std::vector<uint32_t> prim_at_call;
  by_address = [&](const address_call&) {
    prim_at_call.push_back(prim_bytes());
    return 0u;
  };
  vsync_next = 10;
  call(kSceneDrawPlayers);
  std::vector<uint32_t> routines;
  for (const auto& c : address_calls) routines.push_back(c.address);
  EXPECT_EQ(routines, (std::vector<uint32_t>{0x80120000, 0x80120010, 0x80120060}));
  EXPECT_EQ(prim_at_call, (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(prim_bytes(), 40u) << "the shadow's packet";
  EXPECT_EQ(peek32(0x800987D8), 0u);
  EXPECT_EQ(peek32(0x800988FC), 0u);                         // the list was flushed
  EXPECT_EQ(peek32(0x80140000 + 20), 0x02140000u);           // after the shadows
  EXPECT_EQ(calls_of("VSync").size(), 10u);
  for (uint32_t w : {0x800D9BF0u, 0x800D9BF4u, 0x800D9BF8u, 0x800D9BECu, 0x800D9BE8u})
    EXPECT_EQ(peek32(w), 1u) << std::hex << w;
  EXPECT_EQ(peek32(0x800D9BE4), 18u);
}

}  // namespace

}  // namespace draw_passes_test
