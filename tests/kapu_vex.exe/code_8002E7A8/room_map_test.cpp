// Room maps: the room table, the visit bitmaps, the minimap and the map
// screen.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/hud_fixture.h"

namespace room_map_test {

namespace {

// Calls the game's room map routines at their fixed addresses and checks the RAM they leave and
// the packets they put into ordering table entry 2. Tests that mark or draw go through on_room,
// which fills the room table, sets stage and room and calls kRoomMapAt. That call publishes the
// entry's index, its visit bitmap and the flags the later calls depend on: bit 0 lets visits be
// recorded, bit 1 lets the map screen draw. A cleared bitmap bit means a visited cell, and one
// kind byte per cell picks its tile.
constexpr uint32_t kResetAt = 0x8005DBB4;
constexpr uint32_t kRoomMapAt = 0x8005DC10;
constexpr uint32_t kFrameAt = 0x8005DCB4;
constexpr uint32_t kVisitAt = 0x8005DCDC;
constexpr uint32_t kMinimapAt = 0x8005DE28;
constexpr uint32_t kShiftResetAt = 0x8005DF3C;
constexpr uint32_t kScreenAt = 0x8005DF4C;
constexpr uint32_t kScreenBackAt = 0x8005EAA8;

constexpr uint32_t kRooms = 0x8008D19C;
constexpr uint32_t kMapState = 0x800BC9B8;
constexpr uint32_t kSaved = 0x800B7030;
constexpr uint32_t kFlags = 0x80098004;
constexpr uint32_t kKindData = 0x8009878C;
constexpr uint32_t kRoomIndex = 0x80098794;
// Holds an address, not the bits: kRoomMapAt copies it from offset 4 of the matching table entry.
constexpr uint32_t kVisitBits = 0x8009882C;
constexpr uint32_t kCellPx = 0x80098034;
// Nine signed bytes of column offsets; entry i pairs with entry i of kOffRow to name one cell near
// the player.
constexpr uint32_t kOffCol = 0x80098038;
constexpr uint32_t kOffRow = 0x80098044;
constexpr uint32_t kOption = 0x800C1B69;
constexpr uint32_t kStageNo = 0x800C1B60;
constexpr uint32_t kRoomNo = 0x800C1B61;
constexpr uint32_t kPlX = 0x800B51C4;
constexpr uint32_t kPlZ = 0x800B51C8;
constexpr uint32_t kFacing = 0x800B5206;
constexpr uint32_t kHidden = 0x8009801C;
constexpr uint32_t kMinimapX = 0x80098014;
constexpr uint32_t kMinimapY = 0x80098018;
constexpr uint32_t kShiftX = 0x800986F8;
constexpr uint32_t kShiftY = 0x800986FC;
constexpr uint32_t kPadHeld = 0x800C0C26;
constexpr uint32_t kFullRects = 0x80098050;

// Lies 72 bytes into the 2560-byte block at kMapState, so a call of kResetAt would overwrite it.
constexpr uint32_t kBits = 0x800BCA00;   // the test room's bitmap
constexpr uint32_t kKinds = 0x80142000;  // the test room's kind bytes

// The sine and cosine imports return values chosen by the test, so the arrow's corners can be
// worked out by hand. Both are 0 until set, which puts all four corners on the arrow's centre.
class RoomMapTest : public port_test::HudTest {
 protected:
  RoomMapTest() {
    answer_import("rsin", [this](const port_test::import_call& c) {
      sin_args.push_back(int32_t(c.args[0]));
      return sin_value;
    });
    answer_import("rcos", [this](const port_test::import_call&) { return cos_value; });
    // Offsets: the 3 x 3 cells around the player.
    for (uint32_t i = 0; i < 9; ++i) {
      // Entry 0 is (-1, -1), entry 4 the player's own cell and entry 8 (1, 1); the bytes are
      // signed, so -1 is stored as 0xFF.
      poke8(kOffCol + i, uint32_t(int32_t(i % 3) - 1));
      poke8(kOffRow + i, uint32_t(int32_t(i / 3) - 1));
    }
    // Two rectangles, one per display buffer, with the low halfword first: 0x00F00140 is 320 wide
    // and 240 high, and 0x01000000 puts the second one at y = 256.
    put_words(kFullRects, {0x00000000, 0x00F00140, 0x01000000, 0x00F00140});
  }
  // Room entry i.
  void room(uint32_t i, uint32_t stage, uint32_t rm, uint32_t w, uint32_t h, uint32_t bits,
            int32_t ox = 0, int32_t oz = 0) {
    // Entries are 12 bytes: stage, room, width and height as bytes, the bitmap's address, then the
    // signed world origin in two halfwords.
    uint32_t e = kRooms + 12 * i;
    poke8(e, stage);
    poke8(e + 1, rm);
    poke8(e + 2, w);
    poke8(e + 3, h);
    poke32(e + 4, bits);
    poke16(e + 8, uint32_t(ox));
    poke16(e + 10, uint32_t(oz));
  }
  // A room of w x h cells with nothing visited, switched on, player in cell (cx, cz).
  void on_room(uint32_t w, uint32_t h, int32_t cx, int32_t cz) {
    room(0, 2, 3, w, h, kBits, -1000, 2000);
    room(1, 255, 0, 0, 0, 0);
    // A set bit is an unvisited cell. The 64 bytes cover 512 cells, so a test room must not have
    // more than that.
    fill(kBits, 64, 0xFF);
    poke8(kStageNo, 2);
    poke8(kRoomNo, 3);
    // Must follow the table and the stage and room numbers, because this call searches for them.
    // It leaves the flags at 3, so tests that want no marking change them afterwards.
    call(kRoomMapAt, kKinds);
    // Cells are 512 units wide. The 100 lies well inside the cell and the 511 on its last unit, so
    // a routine that rounded up instead of down would land in the next row.
    poke16(kPlX, uint32_t(-1000 + 512 * cx + 100));
    poke16(kPlZ, uint32_t(2000 + 512 * cz + 511));
  }
  // The byte comes from the cell number but the bit from the column alone. In a room 12 wide, cell
  // (0, 1) is number 12: byte 1, bit 0x80, not the 0x08 its number would give.
  void visit(uint32_t w, uint32_t col, uint32_t row) {
    uint32_t n = col + w * row;
    poke8(kBits + n / 8, peek8(kBits + n / 8) & ~(0x80u >> (col & 7)));
  }
  // The tiles (FT4 packets of code 0x2E) of entry 2 in drawing order: their
  // (x0, y0) and (u0, v0).
  struct tile {
    int32_t x, y;
    uint32_t u, v;
  };
  std::vector<tile> tiles() {
    std::vector<tile> out;
    for (uint32_t p : ot_packets(2))
      if (peek8(p + 7) == 0x2E)
        out.push_back({peek_s16(p + 8), peek_s16(p + 10), peek8(p + 12), peek8(p + 13)});
    return out;
  }

  std::vector<int32_t> sin_args;
  uint32_t sin_value = 0, cos_value = 0;
};

TEST_F(RoomMapTest, TheRoomTableSwitchesTheMapOn) {
  room(0, 1, 1, 8, 8, 0x800BC9B8);
  room(1, 2, 3, 12, 4, 0x800BCA00);
  room(2, 4, 0, 8, 8, 0x800BCB00);
  room(3, 255, 0, 0, 0, 0);
  room(4, 5, 5, 8, 8, 0x800BCC00);  // behind the end
  struct Case {
    uint32_t stage, rm, kinds;
    uint32_t flags, index;
  } cases[] = {
      {2, 3, kKinds, 3, 1},
      {4, 0, kKinds, 3, 2},
      {2, 4, kKinds, 0, 0},  // missing room
      {5, 5, kKinds, 0, 0},  // after the end
      {2, 3, 0, 0, 0},       // no kinds: off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage * 10 + c.rm);
    // Starts with bit 2 set as well, so the expected 3 and 0 show that the whole word is replaced
    // and not merely added to.
    poke32(kFlags, 7);
    poke32(kRoomIndex, 0);
    poke8(kStageNo, c.stage);
    poke8(kRoomNo, c.rm);
    call(kRoomMapAt, c.kinds);
    EXPECT_EQ(peek32(kFlags), c.flags);
    if (c.flags) {
      EXPECT_EQ(peek32(kRoomIndex), c.index);
      EXPECT_EQ(peek32(kKindData), kKinds);
      EXPECT_EQ(peek32(kVisitBits), peek32(kRooms + 12 * c.index + 4));
    }
  }
}

TEST_F(RoomMapTest, RoomNumbersOf128AndMoreNeverMatch) {
  // The entry and the stage number agree on 130, yet the search must not take it. The 255 entry
  // behind it ends the table.
  room(0, 130, 1, 8, 8, kBits);
  room(1, 255, 0, 0, 0, 0);
  poke8(kStageNo, 130);
  poke8(kRoomNo, 1);
  call(kRoomMapAt, kKinds);
  EXPECT_EQ(peek32(kFlags), 0u);
}

TEST_F(RoomMapTest, AFullTableOf64EntriesIsSearchedToItsEnd) {
  // No entry holds the 255 end mark, so only the limit of 64 can stop the search. Entry 63 must
  // still be found, while the matching entry 64 must not.
  for (uint32_t i = 0; i < 64; ++i) room(i, 9, i, 8, 8, kBits);
  room(64, 1, 1, 8, 8, kBits);  // past the table
  poke8(kStageNo, 9);
  poke8(kRoomNo, 63);
  call(kRoomMapAt, kKinds);
  EXPECT_EQ(peek32(kRoomIndex), 63u);
  poke8(kStageNo, 1);
  poke8(kRoomNo, 1);
  call(kRoomMapAt, kKinds);
  EXPECT_EQ(peek32(kFlags), 0u);
}

TEST_F(RoomMapTest, ResetFillsOrRestoresTheVisitBlock) {
  auto g = guard({{kMapState, 2560}}, 16, 0x5A);
  // Argument 0 starts afresh with every cell unvisited; argument 1 copies the block back from the
  // saved state.
  call(kResetAt, 0);
  EXPECT_EQ(bytes(kMapState, 2560), std::vector<uint8_t>(2560, 0xFF));
  EXPECT_TRUE(g.intact());
  for (uint32_t i = 0; i < 2560; ++i) poke8(kSaved + i, i * 7);
  call(kResetAt, 1);
  EXPECT_EQ(bytes(kMapState, 2560), bytes(kSaved, 2560));
  EXPECT_TRUE(g.intact());
}

TEST_F(RoomMapTest, VisitsAtTheCornerCellMarkOnlyCellsInsideTheMap) {
  on_room(8, 8, 0, 0);
  // Five of the nine offsets lead to column or row -1 and must be dropped. Without that check,
  // column -1 would clear a bit belonging to another cell.
  call(kVisitAt);
  // Cells (0,0), (1,0) in byte 0 and (0,1), (1,1) in byte 1.
  EXPECT_EQ(bytes(kBits, 4), (std::vector<uint8_t>{0x3F, 0x3F, 0xFF, 0xFF}));
  EXPECT_EQ(bytes(kBits + 4, 60), std::vector<uint8_t>(60, 0xFF));
}

TEST_F(RoomMapTest, VisitBitsFollowTheRoomsWidthCellsSharingABitIncluded) {
  // Width 12: cell (8, 0) is bit 7 of byte 1, the same bit as cell (0, 1).
  on_room(12, 4, 8, 0);
  poke8(kOffCol, 0);
  poke8(kOffRow, 0);
  for (uint32_t i = 1; i < 9; ++i) poke8(kOffCol + i, 100);  // off the map
  call(kVisitAt);
  EXPECT_EQ(bytes(kBits, 3), (std::vector<uint8_t>{0xFF, 0x7F, 0xFF}));
  // Kind bytes are numbered by column + 12 * row, without the sharing of the bitmap: index 12 is
  // cell (0, 1) and index 8 is cell (8, 0).
  poke8(kKinds + 12, 1);
  poke8(kKinds + 8, 2);
  // The minimap shows cell (0, 1) visited too.
  poke16(kPlX, uint32_t(-1000 + 100));
  poke16(kPlZ, uint32_t(2000 + 511));
  call(kMinimapAt);
  std::vector<tile> t = tiles();
  // Cell (8, 0) is visited too but is not drawn: the 54-pixel square shows 9 cells of 6 pixels,
  // four on each side of the player.
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].u, 1u);  // kind 1 of cell (0, 1)
}

TEST_F(RoomMapTest, WithoutTheRecordBitNothingIsMarked) {
  on_room(8, 8, 3, 3);
  poke32(kFlags, 2);
  call(kVisitAt);
  EXPECT_EQ(bytes(kBits, 8), std::vector<uint8_t>(8, 0xFF));
}

TEST_F(RoomMapTest, MinimapAtRestClipsToItsSquareAndCentresThePlayer) {
  on_room(16, 16, 6, 6);
  visit(16, 6, 6);
  // Start away from the resting place, so that the 8 and 96 below must come from the call.
  poke32(kMinimapX, 50);
  poke32(kMinimapY, 50);
  call(kFrameAt);
  EXPECT_EQ(peek32(kMinimapX), 8u);
  EXPECT_EQ(peek32(kMinimapY), 96u);
  EXPECT_EQ(peek32(kCellPx), 6u);
  std::vector<uint32_t> ps = ot_packets(2);
  // Drawn: background, clip area, cells (the player's and the ones the
  // frame's visit marked), full-frame area, arrow.
  ASSERT_EQ(ps.size(), 1u + 1u + 9u + 1u + 1u);
  uint32_t back = ps[0];
  EXPECT_EQ(packet_len(back), 5u);
  // The square's corner is the anchor plus 6 across and minus 60 down: (8, 96) gives (14, 36), and
  // 54 more gives the far corner (68, 90).
  EXPECT_EQ(peek32(back + 4), 0x2A808080u);
  EXPECT_EQ(peek_s16(back + 8), 14);
  EXPECT_EQ(peek_s16(back + 10), 36);
  EXPECT_EQ(peek_s16(back + 20), 68);
  EXPECT_EQ(peek_s16(back + 22), 90);
  EXPECT_EQ(peek32(ps[1] + 4), area_top_left(14, 36));
  EXPECT_EQ(peek32(ps[1] + 8), area_bottom_right(14, 36, 54, 54));
  EXPECT_EQ(peek32(ps[11] + 4), area_top_left(0, 0));
  EXPECT_EQ(peek32(ps[11] + 8), area_bottom_right(0, 0, 320, 240));
  uint32_t arrow = ps[12];
  EXPECT_EQ(packet_len(arrow), 8u);
  EXPECT_EQ(peek32(arrow + 4), 0x3800FFFFu);
  EXPECT_EQ(peek32(arrow + 12), 0x0000FFFFu);
  EXPECT_EQ(peek32(arrow + 20), 0x000000FFu);
  EXPECT_EQ(peek32(arrow + 28), 0x000000FFu);
  for (uint32_t k = 0; k < 4; ++k) {
    // The sine and cosine are 0 here, so every corner falls on the square's centre, 14 + 27 = 41
    // and 36 + 27 = 63.
    EXPECT_EQ(peek_s16(arrow + 8 + 8 * k), 41);
    EXPECT_EQ(peek_s16(arrow + 10 + 8 * k), 63);
  }
  // The player's cell: (38, 60) to (44, 66).
  bool found = false;
  for (uint32_t p : ps)
    if (peek8(p + 7) == 0x2E && peek_s16(p + 8) == 38 && peek_s16(p + 10) == 60) {
      found = true;
      EXPECT_EQ(peek32(p + 4), 0x2EC0C0C0u);
      EXPECT_EQ(peek_s16(p + 32), 44);
      EXPECT_EQ(peek_s16(p + 34), 66);
      // In a textured quad, halfword 14 is the palette and halfword 22 the texture page.
      EXPECT_EQ(peek16(p + 14), 0x3E74u);
      EXPECT_EQ(peek16(p + 22), 0x000Du);
    }
  EXPECT_TRUE(found);
}

TEST_F(RoomMapTest, ArrowVerticesTurnWithTheFacing) {
  on_room(16, 16, 6, 6);
  poke16(kFacing, 1000);
  // 4096 is 1.0 in the game's 12-bit fixed point, so each corner moves by its full radius, right
  // by the sine and up by the negative cosine.
  sin_value = 4096;
  cos_value = uint32_t(-4096);
  call(kMinimapAt);
  // The angles are the negated facing, -1000, plus -64, 64, 1536 and -1536, in units of 4096 to a
  // turn.
  EXPECT_EQ(sin_args, (std::vector<int32_t>{-1064, -936, 536, -2536}));
  uint32_t arrow = ot_packets(2).back();
  EXPECT_EQ(peek_s16(arrow + 8), 47);   // 41 + 6
  EXPECT_EQ(peek_s16(arrow + 10), 57);  // 63 - 6 (-24576 + 2048 >> 12 = -7: rounded)
  EXPECT_EQ(peek_s16(arrow + 24), 45);  // 41 + 4
  EXPECT_EQ(peek_s16(arrow + 26), 59);
}

TEST_F(RoomMapTest, TilesByKind) {
  on_room(8, 8, 0, 0);
  struct Case {
    uint32_t kind, u, v;
  } cases[] = {{0, 9, 129}, {1, 1, 129}, {9, 73, 129}, {10, 9, 137}, {11, 1, 137},
               {19, 73, 137}, {20, 9, 129}, {255, 9, 129}};
  // Tiles are 8 texels apart and ten to a row: kind 19 is column 9 of row 1, so u = 1 + 72 and v =
  // 129 + 8. Kinds ending in 0 and 1 have their columns swapped, and from 20 on the tile of kind 0
  // is used.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    new_frame();
    fill(kBits, 8, 0xFF);
    visit(8, 2, 2);
    poke8(kKinds + 2 + 8 * 2, c.kind);
    poke32(kFlags, 2);  // no marking
    call(kMinimapAt);
    std::vector<tile> t = tiles();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].u, c.u);
    EXPECT_EQ(t[0].v, c.v);
    // Packets 0 and 1 are the background and the clip area, so the only visited cell comes at
    // index 2.
    uint32_t p = ot_packets(2)[2];
    EXPECT_EQ(peek8(p + 36), c.u + 6);
    EXPECT_EQ(peek8(p + 37), c.v + 6);
  }
}

TEST_F(RoomMapTest, TheOptionByteHidesTheMinimapButVisitsCount) {
  on_room(8, 8, 3, 3);
  poke8(kOption, 1);
  call(kFrameAt);
  EXPECT_TRUE(ot_packets(2).empty());
  EXPECT_NE(bytes(kBits, 8), std::vector<uint8_t>(8, 0xFF));
}

TEST_F(RoomMapTest, WhileSlidingTheMinimapFollowsTheAnchorAndLeavesTheScreen) {
  on_room(8, 8, 3, 3);
  // With this set, the anchor poked below is kept, and the square moves with it: -40 + 6 = -34.
  poke32(kHidden, 1);
  poke32(kMinimapX, uint32_t(-40));
  poke32(kMinimapY, 96);
  call(kMinimapAt);
  EXPECT_EQ(peek32(ot_packets(2)[1] + 4), area_top_left(-34, 36));
  new_frame();
  poke32(kMinimapX, uint32_t(-61));  // -55 + 54 < 0
  call(kMinimapAt);
  std::vector<uint32_t> ps = ot_packets(2);
  ASSERT_EQ(ps.size(), 1u);  // the background only
  EXPECT_EQ(peek_s32(kMinimapX), -61);
}

TEST_F(RoomMapTest, TheMapScreenCentresTheRoom) {
  on_room(20, 10, 0, 0);
  visit(20, 0, 0);
  visit(20, 19, 9);
  poke32(kFlags, 2);
  call(kShiftResetAt);
  put_words(0x8009806C, {0xAA000001, 2, 3, 4, 5, 6, 7, 0xFF000008});
  call(kScreenAt);
  std::vector<tile> t = tiles();
  // At 6 pixels a cell the room is 120 x 60, centred on (160, 120), so it spans x 100 to 220 and y
  // 90 to 150. Rows count upward, which puts row 0 at the bottom.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].x, 100);  // cell (0, 0): lower-left corner (100, 150)
  EXPECT_EQ(t[1].y, 144);
  EXPECT_EQ(t[0].x, 214);  // cell (19, 9): upper-right corner (220, 90)
  EXPECT_EQ(t[0].y, 90);
  std::vector<uint32_t> ps = ot_packets(2);
  // Background halves first (lower, then upper), then the clip area.
  EXPECT_EQ(peek32(ps[0] + 4), 0x38000005u);
  EXPECT_EQ(peek_s16(ps[0] + 10), 120);
  EXPECT_EQ(peek32(ps[0] + 28), 0x00000008u);
  EXPECT_EQ(peek_s16(ps[0] + 34), 240);
  EXPECT_EQ(peek32(ps[1] + 4), 0x38000001u);
  EXPECT_EQ(peek32(ps[1] + 12), 2u);
  EXPECT_EQ(peek_s16(ps[1] + 16), 320);
  EXPECT_EQ(peek32(ps[2] + 4), area_top_left(0, 0));
  EXPECT_EQ(peek32(ps[2] + 8), area_bottom_right(0, 0, 320, 240));
}

TEST_F(RoomMapTest, TheMapScreenShiftsByHeldDirectionsUpTo32) {
  on_room(4, 4, 0, 0);
  poke32(kFlags, 2);
  call(kShiftResetAt);
  poke16(kPadHeld, 0x20);  // right
  // A call moves the shift by 2, so 20 calls would reach 40; the limit holds it at 32.
  for (int k = 0; k < 20; ++k) call(kScreenAt);
  EXPECT_EQ(peek_s16(kShiftX), 32);
  poke16(kPadHeld, 0x10 | 0x40 | 0x80);  // up and down, left
  call(kScreenAt);
  EXPECT_EQ(peek_s16(kShiftY), 0);
  EXPECT_EQ(peek_s16(kShiftX), 30);
  poke16(kPadHeld, 0x10);
  // Sixteen calls reach -32, and the seventeenth must not go beyond it.
  for (int k = 0; k < 17; ++k) call(kScreenAt);
  EXPECT_EQ(peek_s16(kShiftY), -32);
  // Without a map nothing is read or drawn.
  new_frame();
  // Only the recording bit is left. The up button is still held, so an unchanged shift shows that
  // the pad is ignored as well.
  poke32(kFlags, 1);
  call(kScreenAt);
  EXPECT_EQ(peek_s16(kShiftY), -32);
  EXPECT_TRUE(ot_packets(2).empty());
  call(kShiftResetAt);
  EXPECT_EQ(peek16(kShiftX), 0u);
  EXPECT_EQ(peek16(kShiftY), 0u);
}

TEST_F(RoomMapTest, TheSecondBufferClipsItsOwnLines) {
  on_room(8, 8, 3, 3);
  // This scratchpad byte selects the display buffer. Drawing areas are given in video memory
  // lines, so those of the second buffer lie 256 lines lower.
  poke8(0x1F800000, 1);
  call(kMinimapAt);
  std::vector<uint32_t> ps = ot_packets(2);
  EXPECT_EQ(peek32(ps[1] + 4), area_top_left(14, 36 + 256));
  EXPECT_EQ(peek32(ps[ps.size() - 2] + 4), area_top_left(0, 256));
}

}  // namespace

}  // namespace room_map_test
