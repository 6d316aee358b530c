#include <vector>

#include "tests/kapu_vex.exe/code_8001F828/render_fixture.h"

namespace room_draw_test {

namespace {

using port_test::address_call;
using port_test::import_call;

constexpr uint32_t kRoomMapDraw = 0x800238B4;
constexpr uint32_t kDrawSets = 0x80023C08;
constexpr uint32_t kOwnViewDraw = 0x80023728;
constexpr uint32_t kCameraViewSet = 0x80037FB4;
constexpr uint32_t kDrawingOff = 0x80098824;
constexpr uint32_t kMode = 0x1F800075;
constexpr uint32_t kEnvMode = 0x800C0DE6;
constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kSeeThrough = 0x1F80007C;
constexpr uint32_t kViewMatrix = 0x1F800008;
constexpr uint32_t kPool268 = 0x8009CF88;

class RoomDrawTest : public port_test::RenderTest {
 protected:
  RoomDrawTest() {
    answer_import("func_8001782C", [](const import_call&) { return 0u; });
    answer_import("VSync", [this](const import_call&) {
      uint32_t v = vsync_values.empty() ? 0 : vsync_values.front();
      if (!vsync_values.empty()) vsync_values.erase(vsync_values.begin());
      return v;
    });
    // The view: identity rotation, 1024 ahead; screen distance 256.
    put_words(kViewMatrix, {4096, 0, 4096, 0, 4096, 0, 0, 1024});
    projection(256);
    grid(64, 64, 0, 0, 0x80110000);
    poke8(kEnvMode, 1);  // every square of the (empty) grid
  }
  std::vector<uint32_t> vsync_values;

  // A lens point of the 268-byte pool in slot i.
  void lens(uint32_t i, int16_t x, int16_t y, int16_t z, uint32_t subtype = 254) {
    uint32_t w = kPool268 + 268 * i;
    poke8(w + 0, 1);
    poke8(w + 2, 51);
    poke8(w + 3, subtype);
    poke8(w + 10, 5);
    poke8(w + 11, 9);
    put_svector(w + 172, x, y, z);
  }
  std::vector<address_call> calls_to(uint32_t address) {
    std::vector<address_call> out;
    for (const auto& c : address_calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
};

TEST_F(RoomDrawTest, WithDrawingOffNothingIsWritten) {
  poke32(kDrawingOff, 1);
  poke8(kMode, 0x77);
  poke8(kEnvMode, 1);
  poke32(0x80098A08, 0x1234);
  call(kRoomMapDraw);
  call(kOwnViewDraw, 0x80100000, 1000, 0, 0);
  EXPECT_EQ(peek8(kMode), 0x77u);
  EXPECT_EQ(peek32(0x80098A08), 0x1234u);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_TRUE(address_calls.empty());
}

struct mode_case {
  uint8_t mode;
  uint16_t split;
  bool second_walker;
  uint32_t far_mode, near_mode;
};

// Cell 1 is marked far and cell 2 near; the drawer table names a drawer per
// mode, so the drawer each cell reaches shows the mode its walker got.
TEST_F(RoomDrawTest, TheMapModeChoosesTheCellWalkerAndSplit) {
  const mode_case cases[] = {
      {1, 0, false, 1, 1}, {2, 0, true, 2, 2},     {3, 0, true, 3, 3},
      {0, 1024, false, 0, 1}, {4, 1024, false, 0, 1}, {255, 1024, false, 0, 1},
  };
  poke32(0x1F80004C, 0x8015C000);
  for (uint32_t c = 1; c <= 2; ++c) {
    put_words(0x8015C000 + 12 * c, {0, 0x00010000, 0x80150000});  // attribute 1
  }
  poke32(0x80150000 + 24, 0x00160000);  // the near model entry, first drawer
  for (uint32_t m = 0; m < 4; ++m) poke32(0x80089890 + 16 * m, 0x80170000 + 16 * m);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    address_calls.clear();
    import_calls.clear();
    poke32(kVisFar, 0x40000000);
    poke32(kVisNear, 0x20000000);
    poke8(kMode, c.mode);
    poke16(kSplit, 0x5555);
    call(kDrawSets);
    EXPECT_EQ(peek16(kSplit), c.split);
    ASSERT_EQ(address_calls.size(), 2u);
    EXPECT_EQ(address_calls[0].address, 0x80170000 + 16 * c.far_mode);
    EXPECT_EQ(address_calls[1].address, 0x80170000 + 16 * c.near_mode);
    EXPECT_EQ(address_calls[0].args.w[0], 0x160000u);
    size_t second = 0;
    for (const auto& i : calls_of("port_asm_run")) second += i.args[0] == 0x804324DC;
    EXPECT_EQ(second, c.second_walker ? 2u : 0u);
  }
}

TEST_F(RoomDrawTest, AFrameSelectsDrawsAndPreparesTheCellDrawersValues) {
  poke8(kEnvMode, 1);
  poke32(0x80098A08, 7);
  poke32(0x800989AC, 7);
  for (uint32_t i = 0; i < 32; ++i) {
    poke8(0x80097C90 + i, 0x40 + i);  // Quad_split_table
    poke8(0x800C0DC0 + i, 0x80 + i);  // the depth table
  }
  put_svector(0x800B51C4, 100, 50, 200);
  vsync_values = {10, 25, 40, 47};
  poke32(kVisFar, 0x80000000);
  poke32(kVisNear, 0x80000000);
  call(kRoomMapDraw);
  EXPECT_EQ(peek8(kMode), 1u);
  EXPECT_EQ(peek32(0x80098A08), 0u);
  EXPECT_EQ(peek32(0x800989AC), 0u);
  EXPECT_EQ(calls_of("VSync").size(), 4u);
  EXPECT_EQ(calls_of("VSync")[0].args[0], 1u);
  EXPECT_EQ(peek32(0x800D9BE4), 40u);
  EXPECT_EQ(peek32(0x800D9BE8), 15u);
  EXPECT_EQ(peek32(0x800D9BEC), 7u);
  EXPECT_EQ(calls_of("func_8001782C").size(), 1u);  // mode 1 selected every square
  EXPECT_EQ(peek32(kVisFar), 0u);  // both sets walked (cell 0's bit cleared)
  EXPECT_EQ(peek32(kVisNear), 0u);
  std::vector<uint8_t> split, depth;
  for (uint32_t i = 0; i < 32; ++i) split.push_back(0x40 + i), depth.push_back(0x80 + i);
  EXPECT_EQ(bytes(0x1F8001D0, 32), split);
  EXPECT_EQ(bytes(0x1F800120, 32), split);
  EXPECT_EQ(bytes(0x1F800100, 32), depth);
  // Player 0 in view space: x, depth + 370, depth.
  EXPECT_EQ(peek_s32(0x1F8001B8), 100);
  EXPECT_EQ(peek_s32(0x1F8001BC), 1224 + 370);
  EXPECT_EQ(peek_s32(0x1F8001C0), 1224);
  EXPECT_EQ(peek32(kSeeThrough), 0x02000000u);
}

TEST_F(RoomDrawTest, DuringAnEventNothingTurnsSeeThrough) {
  poke8(kEvent, 1);
  poke32(kSeeThrough, 0xFFFFFFFF);
  call(kRoomMapDraw);
  EXPECT_EQ(peek32(kSeeThrough), 0u);
}

// The lens test reads the engine's average depth register, which the
// projection of the point leaves as the last drawing set it. Each lens is
// eleven rings of sixteen 40-byte segments; the first segment runs from the
// centre to the inner radius along the first direction (4096, 0).
TEST_F(RoomDrawTest, LensPointsDrawTheirLensWhileTheAverageDepthIsNotZero) {
  answer_import("rsin", [](const import_call&) { return 0u; });
  lens(0, 64, 32, 0);       // screen (176, 128), inner radius 10
  lens(1, -1024, 0, 0);     // screen x -96
  lens(3, 64, 32, 0, 253);  // another subtype
  gte_write_data(7, 5);
  call(kRoomMapDraw);
  EXPECT_EQ(prim_bytes(), 2u * 176 * 40);
  EXPECT_EQ(peek32(kPrimArea + 8), 176u | 128u << 16);
  EXPECT_EQ(peek32(kPrimArea + 24), 186u | 128u << 16);
  EXPECT_EQ(peek32(kPrimArea + 176 * 40 + 8), 0xFFA0u | 120u << 16);

  poke32(kPrimNext, kPrimArea);
  gte_write_data(7, 0);
  call(kRoomMapDraw);
  EXPECT_EQ(prim_bytes(), 0u);
}

TEST_F(RoomDrawTest, TheOwnViewDrawsTheRoomModelAndLeavesSplitOne) {
  poke8(kEnvMode, 2);
  poke32(0x1F800140, 0xAAAA);
  poke32(0x1F800144, 0xBBBB);
  // The room model: no texture word, one empty group using texture word 0.
  put_words(0x801F6080, {0, 0, 0});
  poke32(0x1F8001C8, 0xABCD0123);
  // The camera builds the view from the four values; its geometry is not
  // looked at here.
  for (const char* name : {"ratan2", "rsin", "rcos", "RotMatrixYXZ", "TransposeMatrix", "ApplyMatrixLV"})
    answer_import(name, [](const import_call&) { return 0u; });
  call(kOwnViewDraw, 0x80100000, 3000, 1024, 256);
  EXPECT_TRUE(address_calls.empty());
  ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);  // the view was built
  EXPECT_EQ(peek32(0x1F800158), 0xABCD0000u);  // the room model's group was drawn
  EXPECT_EQ(peek16(kSplit), 1u);
  EXPECT_EQ(peek8(kMode), 2u);
  EXPECT_EQ(peek32(0x1F800140), 0u);
  EXPECT_EQ(peek32(0x1F800144), 0u);
}

}  // namespace

}  // namespace room_draw_test
