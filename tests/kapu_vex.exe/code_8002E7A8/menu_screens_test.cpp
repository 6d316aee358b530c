// The menu background, the sound refresh and the world map.
#include <gtest/gtest.h>

#include "tests/support/frame_kit.h"

namespace menu_screens_test {

namespace {

constexpr uint32_t kBgDraw = 0x80062368, kSoundRefresh = 0x80062490, kMapInit = 0x8006259C,
                   kMapStep = 0x800625DC, kPictureDraw = 0x800627D8, kMarkerDraw = 0x80062880;
constexpr uint32_t kTick = 0x1F800002;
constexpr uint32_t kPl = 0x800B51B0;
constexpr uint32_t kSoundQueue = 0x800BE4F8, kSoundWrite = 0x80098938;
constexpr uint32_t kPlain = 0, kPositional = 1;
constexpr uint32_t kMapState = 0x800987F0, kThree = 0x800987F4, kPage = 0x800987F5;
constexpr uint32_t kProgress = 0x800C1B62, kStage = 0x800C1B60, kRoom = 0x800C1B61;
constexpr uint32_t kPressed = 0x800C0C2A;
constexpr uint32_t kCdQueue = 0x800A3A40, kCdWrite = 0x800989A4;

class MenuScreensTest : public port_test::FrameTest {
 protected:
  MenuScreensTest() {
    answer_import("AddPrim", [this](const port_test::import_call& c) {
      // Links the packet in at the head of the entry: it takes over the entry's old 24-bit link,
      // and both top bytes, which hold the packet lengths, are kept. A packet added later is
      // therefore drawn earlier, and the tests rely on that when they look at the front of the
      // list.
      uint32_t e = peek32(c.args[0]);
      poke32(c.args[1], (peek32(c.args[1]) & 0xFF000000) | (e & 0x00FFFFFF));
      poke32(c.args[0], (e & 0xFF000000) | (c.args[1] & 0x00FFFFFF));
      return 0u;
    });
    poke32(kCdWrite, kCdQueue);
    empty_sound_queue();
  }
  // The sound queue's requests as (kind, id): kind 0 plain, 1 positional.
  std::vector<std::pair<uint32_t, uint32_t>> sounds() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    // Each request takes 20 bytes, with the kind in byte 0 and the id at offset 2.
    for (uint32_t at = kSoundQueue; at < peek32(kSoundWrite); at += 20)
      out.push_back({peek8(at), peek16(at + 2)});
    return out;
  }
  int32_t s16(uint32_t a) { return peek_s16(a); }
};

TEST_F(MenuScreensTest, BackgroundTilesScrollWithTheFrameCounter) {
  struct row {
    uint32_t tick;
    // The offset is (tick & 63) - 64, so the pattern moves one pixel a frame and jumps back by a
    // whole tile: 63 gives -1 and 64 gives -64 again.
    int32_t first;
  } rows[] = {{0, -64}, {63, -1}, {64, -64}};
  for (const row& r : rows) {
    poke16(kTick, r.tick);
    uint32_t p = peek32(kPrimNext);
    call(kBgDraw);
    // One draw-mode slot and 7 * 5 tiles, 36 * 20 = 720 bytes.
    EXPECT_EQ(peek32(kPrimNext), p + 720);
    EXPECT_EQ(peek32(p) >> 24, 2u);
    EXPECT_EQ(peek32(p + 4), 0xE100000Du);
    EXPECT_EQ(peek32(p + 8), 0u);
    for (uint32_t j = 0; j < 5; ++j) {
      for (uint32_t i = 0; i < 7; ++i) {
        uint32_t q = p + 20 + 20 * (7 * j + i);
        EXPECT_EQ(peek32(q) >> 24, 4u);
        EXPECT_EQ(peek32(q + 4), 0x64808080u);
        EXPECT_EQ(s16(q + 8), r.first + 64 * int32_t(i));
        EXPECT_EQ(s16(q + 10), r.first + 64 * int32_t(j));
        EXPECT_EQ(peek8(q + 12), 192u);
        EXPECT_EQ(peek8(q + 13), 136u);
        EXPECT_EQ(peek16(q + 14), 0x3E77u);
        EXPECT_EQ(peek16(q + 16), 64u);
        EXPECT_EQ(peek16(q + 18), 64u);
      }
    }
  }
  // The runs are linked into entry 7; the later one is drawn first.
  auto packets = ot_packets(7);
  // The three runs stay in the list together, each in its own writing order. The last tile of a
  // run is at 35 * 20 = 700 from its start.
  ASSERT_EQ(packets.size(), 3u * 36);
  EXPECT_EQ(packets[0], kPrimArea + 1440);
  EXPECT_EQ(packets[36], kPrimArea + 720);
  EXPECT_EQ(packets[72], kPrimArea);
  EXPECT_EQ(packets[35], kPrimArea + 1440 + 700);
}

TEST_F(MenuScreensTest, SoundRefresh) {
  struct row {
    // State 3 with sub-state 4 queues the plain sound 140 whatever the weapon does. The weapon's
    // own sound needs bit 0x40 set, bit 0x80 clear and weapon state 2, and weapon 5 has none.
    uint32_t state, sub, weapon, flags, weapon_state;
    std::vector<std::pair<uint32_t, uint32_t>> sounds;
  } rows[] = {
      {3, 4, 7, 0x40, 2, {{kPlain, 140}, {kPositional, 299}}},
      {3, 5, 4, 0x40, 2, {{kPositional, 291}}},
      {0, 0, 12, 0x40, 2, {{kPositional, 308}}},
      {0, 0, 13, 0x40, 2, {{kPositional, 310}}},
      {0, 0, 5, 0x40, 2, {}},
      {0, 0, 7, 0xC0, 2, {}},
      {3, 4, 7, 0x00, 2, {{kPlain, 140}}},
      {0, 0, 4, 0x40, 1, {}},
  };
  // The sound position is two words in the player's record. A positional request carries a copy of
  // them, a plain one zeros.
  put_words(kPl + 968, {0x00110022, 0x00330044});
  for (const row& r : rows) {
    empty_sound_queue();
    poke8(kPl + 9, r.state);
    poke8(kPl + 10, r.sub);
    poke8(kPl + 368, r.weapon);
    poke8(kPl + 372, r.flags);
    poke8(kPl + 376, r.weapon_state);
    call(kSoundRefresh, kPl);
    EXPECT_EQ(sounds(), r.sounds) << r.weapon << "/" << r.flags;
    for (uint32_t at = kSoundQueue; at < peek32(kSoundWrite); at += 20) {
      bool positional = peek8(at) == kPositional;
      EXPECT_EQ(peek32(at + 4), positional ? 0x00110022u : 0u) << "the player's sound position";
      EXPECT_EQ(peek32(at + 8), positional ? 0x00330044u : 0u);
    }
  }
}

TEST_F(MenuScreensTest, WorldMapPages) {
  // Five file numbers as halfwords: the first two serve the two-page map, the last three the
  // three-page one.
  put_words(0x8008DB28, {33 | 34 << 16, 35 | 36 << 16, 37});
  struct row {
    int32_t progress;
    // Bits 0x80 and 0x400 go back a page, 0x20, 0x800 and 0x4000 go forward, and both directions
    // wrap: from page 0 back is page 1 of two or page 2 of three. Opposite bits together cancel
    // out.
    uint32_t start_page, pressed, page;
    bool turns;
  } rows[] = {
      {8, 0, 0x80, 1, true},   {8, 1, 0x20, 0, true},     {9, 0, 0x80, 2, true},
      {9, 2, 0x4000, 0, true}, {9, 1, 0x800, 2, true},    {9, 1, 0x400, 0, true},
      {8, 0, 0xA0, 0, false},  {8, 0, 0x4400, 0, false},  {8, 0, 0, 0, false},
  };
  for (const row& r : rows) {
    poke8(kProgress, uint32_t(r.progress));
    // Filling the fields with ones first proves that the set-up really writes them.
    poke32(kMapState, 0xFFFFFFFF);
    poke32(kThree, 0xFFFFFFFF);
    call(kMapInit);
    EXPECT_EQ(peek8(kThree), r.progress >= 9 ? 1u : 0u);
    EXPECT_EQ(peek32(kMapState), 0u);
    poke8(kPage, r.start_page);
    poke16(kPressed, r.pressed);
    address_calls.clear();
    EXPECT_EQ(call(kMapStep), 0u);
    EXPECT_EQ(peek8(kPage), r.turns ? r.page : r.start_page) << r.progress << "/" << r.pressed;
    EXPECT_EQ(peek8(kMapState), r.turns ? 1u : 0u);
    if (!r.turns) continue;
    EXPECT_EQ(sounds().back().second, 130u);
    // The page's file is queued next frame; the map waits for the queue.
    poke16(kPressed, 0);
    call(kMapStep);
    EXPECT_EQ(peek8(kMapState), 2u);
    uint32_t file = r.progress >= 9 ? 35 + r.page : 33 + r.page;
    // The word at offset 4 of the queued request is the file number: page 2 of three asks for 35 +
    // 2 = 37.
    EXPECT_EQ(peek32(kCdQueue + 4), file) << r.progress << "/" << r.page;
    uint32_t drawn = peek32(kPrimNext);
    call(kMapStep);
    EXPECT_EQ(peek8(kMapState), 2u) << "the queue holds the request";
    // Moving the write pointer back to the start empties the queue, as if the load had finished.
    poke32(kCdWrite, kCdQueue);
    call(kMapStep);
    EXPECT_EQ(peek8(kMapState), 0u);
    EXPECT_EQ(peek32(kPrimNext), drawn) << "nothing drawn while turning";
  }
}

TEST_F(MenuScreensTest, StartWithRightLeaves) {
  call(kMapInit);
  poke16(kPressed, 0x8 | 0x20);
  EXPECT_EQ(call(kMapStep), 1u);
  // Bit 0x20 alone would turn the page, so leaving takes precedence over it.
  EXPECT_EQ(peek8(kPage), 0u);
  EXPECT_EQ(peek8(kMapState), 0u);
  EXPECT_EQ(sounds().back().second, 131u);
  EXPECT_EQ(ot_packets(2).size(), 2u) << "the map is drawn before leaving";
}

TEST_F(MenuScreensTest, PictureAndMarker) {
  // Entry i holds x 100 + i in the low half and y 50 + i in the high half, so a drawn position
  // tells which entry was used.
  for (uint32_t i = 0; i < 12; ++i) poke32(0x8008DB34 + 4 * i, (100 + i) | (50 + i) << 16);
  struct row {
    uint32_t stage, room;
    // The entry depends on the stage and sometimes on the room: stage 3 uses entry 3 in room 5 but
    // entry 1 in room 1. Stages 23 and 29 have no marker.
    int32_t index;  // -1: no marker
  } rows[] = {{23, 0, -1}, {29, 0, -1}, {3, 5, 3}, {3, 1, 1}, {27, 2, 2}, {15, 0, 6},
              {19, 0, 10}, {28, 0, 8},  {4, 9, 4}};
  for (const row& r : rows) {
    poke8(kStage, r.stage);
    poke8(kRoom, r.room);
    poke16(kTick, 9);
    size_t before = ot_packets(2).size();
    uint32_t p = peek32(kPrimNext);
    call(kMarkerDraw);
    if (r.index < 0) {
      EXPECT_EQ(ot_packets(2).size(), before) << r.stage;
      continue;
    }
    // For entry 3 the position is (103, 53), so the quad runs from (127, 45) to (142, 60).
    int32_t x = 100 + r.index, y = 50 + r.index;
    EXPECT_EQ(ot_packets(2).front(), p) << r.stage;
    EXPECT_EQ(peek32(p + 4), 0x2C808080u);
    EXPECT_EQ(peek32(p) >> 24, 9u);
    EXPECT_EQ(s16(p + 8), x + 24);
    EXPECT_EQ(s16(p + 10), y - 8);
    EXPECT_EQ(s16(p + 16), x + 39);
    EXPECT_EQ(s16(p + 34), y + 7);
    EXPECT_EQ(peek8(p + 12), 16u) << "cell u 16 at counter 9";
    EXPECT_EQ(peek8(p + 13), 240u);
    EXPECT_EQ(peek8(p + 36), 31u);
    EXPECT_EQ(peek8(p + 37), 255u);
    EXPECT_EQ(peek16(p + 14), 0x3E80u);
    // The second corner's texture word also holds the texture page, as the first corner's holds
    // the palette.
    EXPECT_EQ(peek16(p + 22), 0x008Cu);
  }
  uint32_t p = peek32(kPrimNext);
  call(kPictureDraw);
  EXPECT_EQ(peek32(kPrimNext), p + 40);
  EXPECT_EQ(ot_packets(2).front(), p);
  // Corners go top left, top right, bottom left, bottom right. The texture coordinates below span
  // the same 255 by 240, so the picture is drawn unscaled.
  EXPECT_EQ((std::vector<int32_t>{s16(p + 8), s16(p + 10), s16(p + 16), s16(p + 18), s16(p + 24),
                                  s16(p + 26), s16(p + 32), s16(p + 34)}),
            (std::vector<int32_t>{32, 0, 287, 0, 32, 240, 287, 240}));
  EXPECT_EQ((std::vector<uint32_t>{peek8(p + 12), peek8(p + 13), peek8(p + 20), peek8(p + 21),
                                   peek8(p + 28), peek8(p + 29), peek8(p + 36), peek8(p + 37)}),
            (std::vector<uint32_t>{0, 0, 255, 0, 0, 240, 255, 240}));
}

}  // namespace

}  // namespace menu_screens_test
