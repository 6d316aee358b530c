/*
 * Checks three background-layer routines, called by address: one fills layer records from a list,
 * one moves and draws the layers each frame, and one wraps a single record's offsets. The tests
 * share a pattern: poke a 56-byte record, make the call, then read back the record, the ordering
 * table or the primitive area. Current and previous positions sit side by side in a record, so the
 * order in which an update saves and overwrites them matters.
 */
#include <vector>

#include "tests/support/frame_kit.h"

namespace bg_layers_test {

namespace {

using port_test::import_call;

constexpr uint32_t kSetUp = 0x80022FD4;
constexpr uint32_t kUpdate = 0x80023144;
constexpr uint32_t kWrap = 0x8002366C;
constexpr uint32_t kBg = 0x800BBA90;
constexpr uint32_t kList = 0x80108000;
constexpr uint32_t kData = 0x80109000;
constexpr uint32_t kFrames = 0x80098970;
constexpr uint32_t kDrift = 0x80098A78;
constexpr uint32_t kReq = 0x800C356C;
constexpr uint32_t kEvent = 0x800C4C48;

uint32_t bg(uint32_t i) { return kBg + 56 * i; }

class BgLayersTest : public port_test::FrameTest {
 protected:
  // Zero answers keep the camera maths neutral; the camera test installs its own ratan2 and rsin.
  BgLayersTest() {
    answer_import("VSync", [](const import_call&) { return 0u; });
    answer_import("ratan2", [](const import_call&) { return 0u; });
    answer_import("rsin", [](const import_call&) { return 0u; });
  }
  // A free-panning layer in record i: width and height in tiles, offsets in
  // 16.16 pixels, speed in 1/256 pixel a frame.
  void free_layer(uint32_t i, uint32_t switches, int16_t w, int16_t h, int32_t x, int32_t y,
                  int16_t speed = 0) {
    uint32_t r = bg(i);
    poke8(r + 0, switches);
    poke8(r + 1, 1);
    poke32(r + 4, uint32_t(x));
    poke32(r + 8, uint32_t(y));
    poke16(r + 32, uint16_t(speed));
    poke16(r + 36, uint16_t(w));
    poke16(r + 38, uint16_t(h));
  }
  // Valid only after exactly one layer was drawn: its head takes 20 bytes and each sprite another
  // 20, so 1620 bytes means 80 sprites.
  uint32_t sprites_drawn() { return (prim_bytes() - 20) / 20; }
};

struct pan_case {
  const char* what;
  int16_t width, speed;
  int32_t x;
  int32_t want_x;
  int16_t want_pixel;
};

TEST_F(BgLayersTest, AFreeLayerPansByItsSpeedAndWrapsAtItsWidth) {
  // Width 2 spans 64 pixels. Speed is scaled by 256 into 16.16, so 256 adds 1 << 16: 63 becomes
  // 64, which wraps to 0, while -256 takes 0 to -1, which wraps to 63.
  const pan_case cases[] = {
      {"one pixel a frame", 2, 256, 10 << 16, 11 << 16, 11},
      {"wraps at width x 32", 2, 256, 63 << 16, 0, 0},
      {"negative wraps to the right end", 2, -256, 0, 63 << 16, 63},
      {"exactly width x 32 is 0", 2, 0, 64 << 16, 0, 0},
      {"half a pixel", 2, 128, 0, 1 << 15, 0},
      {"a zero width is left unwrapped", 0, 256, 70 << 16, 71 << 16, 71},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    free_layer(0, 1, c.width, 1, c.x, 0, c.speed);
    // Seeds both pixel halves at once; the update must save this word at +24 before it writes the
    // new pixels.
    poke32(bg(0) + 12, 0xABCD1234);
    call(kUpdate);
    EXPECT_EQ(peek_s32(bg(0) + 4), c.want_x);
    EXPECT_EQ(peek_s16(bg(0) + 12), c.want_pixel);
    EXPECT_EQ(peek_s32(bg(0) + 16), c.x);  // the value before
    EXPECT_EQ(peek32(bg(0) + 24), 0xABCD1234u);
  }
}

TEST_F(BgLayersTest, TheWrapBringsBothOffsetsIntoRangeAndAZeroHeightIsLeft) {
  // One tile is 32 pixels, so x -5 becomes 27. The height spans 64, so y 130 has to lose two spans
  // to reach 2, and the fraction 7 must survive.
  free_layer(3, 0, 1, 2, -(5 << 16), (130 << 16) + 7);
  call(kWrap, bg(3));
  EXPECT_EQ(peek_s32(bg(3) + 4), 27 << 16);
  EXPECT_EQ(peek_s32(bg(3) + 8), (2 << 16) + 7);
  EXPECT_EQ(peek_s16(bg(3) + 12), 27);
  EXPECT_EQ(peek_s16(bg(3) + 14), 2);
  free_layer(3, 0, 1, 0, 0, 300 << 16);
  call(kWrap, bg(3));
  EXPECT_EQ(peek_s32(bg(3) + 8), 300 << 16);
}

struct grid_case {
  int32_t px, py;
  uint32_t sprites;
};

TEST_F(BgLayersTest, TheVisibleTilesDependOnThePixelRemainders) {
  // 32-pixel tiles covering 320 by 240 need 10 columns, or 11 when x has a remainder. Eight rows
  // cover 256 lines, so a y remainder of 16 still fits (16 + 240 = 256) and 17 needs a ninth: {5,
  // 17} gives 11 x 9 = 99.
  const grid_case cases[] = {{0, 0, 80}, {64, 32, 80}, {5, 0, 88}, {0, 17, 90}, {0, 16, 80}, {5, 17, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.px * 1000 + c.py);
    // Rewinds the primitive area so that the count covers this case alone.
    poke32(kPrimNext, kPrimArea);
    free_layer(0, 2, 20, 20, c.px << 16, c.py << 16);
    // With only the draw switch set, the update does not derive the pixels from the 16.16 offsets,
    // so they are poked directly.
    poke16(bg(0) + 12, uint16_t(c.px));
    poke16(bg(0) + 14, uint16_t(c.py));
    poke32(bg(0) + 52, 0x80120000);
    call(kUpdate);
    EXPECT_EQ(sprites_drawn(), c.sprites);
  }
}

TEST_F(BgLayersTest, ADrawnLayerIsOneChainInItsLayerEntryWithWrappingTiles) {
  free_layer(0, 2, 3, 2, 0, 0);  // drawn, not animated
  poke16(bg(0) + 12, 0);
  poke16(bg(0) + 14, 0);
  poke16(bg(0) + 40, 1);         // palette step: + 16384
  poke16(bg(0) + 42, 0x0123);
  put_words(bg(0) + 44, {0x05332211});  // colour, entry 5
  poke8(bg(0) + 48, 1);
  poke8(bg(0) + 49, 2);
  poke32(bg(0) + 52, 0x80120000);
  // One word per tile, row by row, three to a row; the palette step is added to it, so 0x100 is
  // drawn as 0x4100.
  put_words(0x80120000, {0x100, 0x101, 0x102, 0x110, 0x111, 0x112});
  call(kUpdate);
  EXPECT_EQ(peek32(bg(0) + 4), 0u);  // not animated
  EXPECT_EQ(peek32(bg(0) + 16), 0u);
  auto p = ot_packets(5);
  // The head plus 10 x 8 sprites. The sprite at a given row and column is p[1 + 10 x row +
  // column], so p[11] opens row 1 and p[21] row 2.
  ASSERT_EQ(p.size(), 81u);
  EXPECT_EQ(p[0], kPrimArea);
  EXPECT_EQ(words(p[0], 3), (std::vector<uint32_t>{0x02000000 | ((kPrimArea + 20) & 0xFFFFFF),
                                                   0xE1000000 | 2 << 5 | 0x0123, 0}));
  // Sprites row by row: columns 0 1 2 0 1 ..., rows 0 1 0 1 ...
  EXPECT_EQ(words(p[1] + 4, 4), (std::vector<uint32_t>{0x66332211, 0, 0x4100, 0x00200020}));
  EXPECT_EQ(packet_len(p[1]), 4u);
  EXPECT_EQ(packet_word(p[4], 3), 0x4100u);           // column 3 is column 0 again
  EXPECT_EQ(packet_word(p[4], 2), 96u);               // x 96, y 0
  EXPECT_EQ(packet_word(p[11], 2), 32u << 16);        // row 1 starts at y 32
  EXPECT_EQ(packet_word(p[11], 3), 0x4110u);
  EXPECT_EQ(packet_word(p[21], 3), 0x4100u);          // row 2 is row 0 again
  EXPECT_EQ(peek32(kPrimNext), kPrimArea + 20 + 80 * 20);
}

TEST_F(BgLayersTest, ACameraLayerFollowsYawPitchTargetHeightAndDrift) {
  uint32_t r = bg(1);
  poke8(r + 0, 1);
  poke8(r + 1, 0);
  poke16(r + 30, 10);  // vertical start
  poke16(r + 36, 2);
  poke16(r + 38, 4);
  poke16(0x800A3A12, 1024);  // yaw
  poke16(0x800A3A10, 4083);  // pitch angle -13
  // The eye moved by (3, 4) since the previous frame, a distance of 5, which is the speed used
  // below.
  put_words(0x800A39F0, {3, 0, 4});    // eye x, z
  put_words(0x800A3A00, {0, 0, 0});    // the previous eye
  // Only the expected arguments get a useful answer. The heading 100 taken from yaw 1024 leaves
  // 924, the one angle whose sine is 4096 here; a wrong argument would leave the drift at 0.
  answer_import("ratan2", [](const import_call& c) { return c.args[0] == 3 && c.args[1] == 4 ? 100u : 0u; });
  answer_import("rsin", [](const import_call& c) { return c.args[0] == 924 ? 4096u : 0u; });
  poke32(kFrames, 7);
  call(kUpdate);
  EXPECT_EQ(peek32(kFrames), 8u);
  // Speed 5: 5 x 4096 / -24 toward zero.
  EXPECT_EQ(peek_s32(kDrift), -853);
  // (0 + 1024 + -853 / 4) x 256 = 811 x 256 = 0x32B00 (the mask keeps it),
  // times width 2 times 2.
  EXPECT_EQ(peek32(r + 4), 0x32B00u * 4);
  // 10 << 16 plus (-13 x 240 / -13 + 0) x 2048.
  EXPECT_EQ(peek_s32(r + 8), (10 << 16) + 240 * 2048);
  // 10 pixels plus 240 x 2048 / 65536 = 7.5 gives 17.5, cut to 17; that is below the height of 4 x
  // 32 = 128, so nothing wraps.
  EXPECT_EQ(peek_s16(r + 14), 17);
}

TEST_F(BgLayersTest, TheSetUpCopiesTheRoomsLayersAndIsSkippedDuringAnEvent) {
  // The list has 11 entries, and a zero entry means that the layer is absent.
  for (uint32_t i = 0; i < 11; ++i) poke32(kList + 4 * i, 0);
  poke32(kList + 0, kData);
  // Halfwords are packed low half first: 0x00030103 holds switches 3, mode 1 and width 3, and
  // 0x00400002 holds height 2 and then 0x40. The tile words start 32 bytes into the data.
  put_words(kData, {0x00030103, 0x00400002, 0x12340056, 0x00100200, 0x05332211,
                    0x00000201});
  // A pattern in record 1 shows that a zero list entry leaves its record untouched instead of
  // clearing it.
  fill(bg(1), 56, 0xEE);
  poke32(kFrames, 9);
  poke32(kDrift, 9);
  // 255 stands for no stage change asked; another value, such as the 3 used below, makes the
  // set-up clear the frame counter and the drift.
  poke8(kReq, 255);
  poke8(kEvent, 1);
  call(kSetUp, kList);
  EXPECT_EQ(peek32(bg(0) + 36), 0u);
  EXPECT_EQ(peek32(kFrames), 9u);

  poke8(kEvent, 0);
  call(kSetUp, kList);
  EXPECT_EQ(peek32(kFrames), 9u);  // kept while no stage change is asked
  EXPECT_EQ(peek32(0x1F800054), kList);
  EXPECT_EQ(peek8(bg(0) + 0), 3u);
  EXPECT_EQ(peek8(bg(0) + 1), 1u);
  EXPECT_EQ(peek16(bg(0) + 36), 3u);
  EXPECT_EQ(peek16(bg(0) + 38), 2u);
  EXPECT_EQ(peek16(bg(0) + 42), 0x40u);
  EXPECT_EQ(peek16(bg(0) + 40), 0x0056u);
  EXPECT_EQ(peek16(bg(0) + 32), 0x1234u);
  EXPECT_EQ(peek16(bg(0) + 34), 0u);
  EXPECT_EQ(peek16(bg(0) + 28), 0x200u);
  EXPECT_EQ(peek16(bg(0) + 30), 0x10u);
  EXPECT_EQ(peek32(bg(0) + 44), 0x05332211u);
  EXPECT_EQ(peek16(bg(0) + 48), 0x0201u);
  EXPECT_EQ(peek32(bg(0) + 52), kData + 32);
  // The start position goes into both the current and the previous fields, in 16.16 and in whole
  // pixels, so a new layer begins with no apparent movement.
  EXPECT_EQ(peek32(bg(0) + 4), 0x200u << 16);
  EXPECT_EQ(peek32(bg(0) + 16), 0x200u << 16);
  EXPECT_EQ(peek32(bg(0) + 8), 0x10u << 16);
  EXPECT_EQ(peek32(bg(0) + 12), 0x00100200u);
  EXPECT_EQ(peek32(bg(0) + 24), 0x00100200u);
  EXPECT_EQ(bytes(bg(1), 56), std::vector<uint8_t>(56, 0xEE));

  poke8(kReq, 3);
  call(kSetUp, kList);
  EXPECT_EQ(peek32(kFrames), 0u);
  EXPECT_EQ(peek32(kDrift), 0u);
}

TEST_F(BgLayersTest, NothingHappensWithDrawingOff) {
  poke32(0x80098824, 1);
  // Both switches and a speed are set, so the layer would move and be drawn if the flag above did
  // not stop the update.
  free_layer(0, 3, 2, 2, 0, 0, 256);
  call(kUpdate);
  EXPECT_EQ(peek32(bg(0) + 4), 0u);
  EXPECT_EQ(prim_bytes(), 0u);
  // The update returns before its first import call, so not even VSync is reached.
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace

}  // namespace bg_layers_test
