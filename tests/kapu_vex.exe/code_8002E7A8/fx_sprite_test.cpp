// The table-driven sprite: the kind row, the particle program (burst,
// launch, flight to a contact or to its sixteenth fading frame) and a cell
// sequence with its sound, run through the class routine.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace fx_sprite_test {

namespace {

constexpr uint32_t kMainAt = 0x80045238;
constexpr uint32_t kInitAt = 0x80045274;
constexpr uint32_t kBurstAt = 0x80045338;
constexpr uint32_t kLaunchAt = 0x80045400;
constexpr uint32_t kFallAt = 0x8004548C;
constexpr uint32_t kReleaseAt = 0x8004557C;
constexpr uint32_t kFrameSoundAt = 0x8004559C;
constexpr uint32_t kFrameAt = 0x80045608;
constexpr uint32_t kFrameLastAt = 0x80045650;
constexpr uint32_t kStateTable = 0x8008A290;
constexpr uint32_t kKindRows = 0x80097DF0;

class FxSpriteTest : public port_test::FxTest {
 protected:
  FxSpriteTest() {
    // The order here is the state number, not the address order: 1 to 3 are burst, launch and
    // flight, 4 is the release, and 5 to 7 are the cell sequence with the sound in state 6.
    table(kStateTable, {kInitAt, kBurstAt, kLaunchAt, kFallAt, kReleaseAt, kFrameAt,
                        kFrameSoundAt, kFrameLastAt});
    // Square (1, 1) of this room (world 512..1023) is flat ground at -1.
    room(64, 64, 3, 3);
    square(1, 1, 0x8000);
  }
  // Writes one 12-byte kind row. Its last byte is the state the sprite enters after its start,
  // which decides between the particle program (1) and the cell sequence (5).
  void kind(uint32_t k, uint32_t texture, uint32_t colour, uint32_t u, uint32_t v, uint32_t size,
            uint32_t first) {
    uint32_t r = kKindRows + 12 * k;
    put_words(r, {texture, colour});
    poke8(r + 8, u);
    poke8(r + 9, v);
    poke8(r + 10, size);
    poke8(r + 11, first);
  }
  uint32_t sprite(uint32_t k) {
    uint32_t w = spawn72(0x85, k, 1);
    put_svector(w + 28, 768, -1000, 768);
    return w;
  }
};

TEST_F(FxSpriteTest, StartLoadsTheKindRow) {
  kind(6, 0x11112222, 0x2E102030, 0x40, 0x50, 24, 1);
  kind(15, 0x33334444, 0x2E000080, 0x60, 0x70, 200, 5);
  struct start_case {
    uint32_t kind, kind_after, texture, size, state;
  };
  // Bit 4 of the kind only forces the size to 64; the low four bits choose the row. Kind 22
  // therefore loads row 6 and is stored back as 6.
  const start_case cases[] = {{6, 6, 0x11112222, 24, 1},
                              {22, 6, 0x11112222, 64, 1},  // 16..31: size 64
                              {15, 15, 0x33334444, 200, 5},
                              {31, 15, 0x33334444, 64, 5}};
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.kind);
    uint32_t w = sprite(c.kind);
    poke8(w + 10, 0x77);
    call(kMainAt, w);
    EXPECT_EQ(peek8(w + 3), c.kind_after);
    EXPECT_EQ(peek32(w + 20), c.texture);
    EXPECT_EQ(peek16(w + 36), c.size);
    EXPECT_EQ(peek8(w + 8), c.state);
    EXPECT_EQ(peek8(w), 0x23u);
    EXPECT_EQ(peek8(w + 10), 0u);
  }
  uint32_t w = sprite(6);
  call(kMainAt, w);
  EXPECT_EQ(peek32(w + 24), 0x2E102030u);
  // u is the low byte and v the high byte, so 0x40 and 0x50 read as 0x5040.
  EXPECT_EQ(peek16(w + 34), 0x5040u);
}

struct burst_case {
  const char* what;
  uint32_t size;
  int32_t vx, vy, vz;
  int32_t x, y, z;  // position after, from (100, 200, 300)
  uint32_t size_after;
};

// A size of 64 or more moves the sprite back by velocity / 256, rounded toward zero: -300 gives -1
// and y goes from 200 to 201, where a plain shift would give 202. Size 0x8000 must compare and
// halve as unsigned, ending at 0x4000.
TEST_F(FxSpriteTest, BurstPushesLargeSpritesBackAndHalvesTheSize) {
  const burst_case cases[] = {
      {"size 64: pushed back, toward zero", 64, 300, -300, 256, 99, 201, 299, 32},
      {"size 63: not moved", 63, 300, -300, 256, 100, 200, 300, 31},
      {"size as unsigned", 0x8000, -512, 0, 0, 102, 200, 300, 0x4000},
  };
  for (const burst_case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t w = alloc72();
    poke8(w, 1);
    // Setting state 1 by hand skips the start, so no kind row is needed.
    poke8(w + 8, 1);
    put_svector(w + 28, 100, 200, 300);
    put_svector(w + 48, c.vx, c.vy, c.vz);
    poke16(w + 36, c.size);
    poke32(w + 64, 0x0400);
    call(kMainAt, w);
    expect_svector(w + 28, c.x, c.y, c.z);
    EXPECT_EQ(peek16(w + 36), c.size_after);
    EXPECT_EQ(peek16(w + 34), 0x40A0u);
    EXPECT_EQ(peek8(w + 8), 2u);
    EXPECT_FALSE(released(w));
  }
}

TEST_F(FxSpriteTest, NoLaunchAngleReleasesAtTheBurst) {
  uint32_t w = alloc72();
  poke8(w, 1);
  poke8(w + 8, 1);
  poke16(w + 34, 0x1234);
  poke16(w + 36, 64);
  // 0xFFFF in the angle word means no launch. The work is released before its cell, size or state
  // changes.
  poke32(w + 64, 0xFFFF);
  call(kMainAt, w);
  EXPECT_TRUE(released(w));
  EXPECT_EQ(peek16(w + 34), 0x1234u);
  EXPECT_EQ(peek16(w + 36), 64u);
  EXPECT_EQ(peek8(w + 8), 1u);
}

TEST_F(FxSpriteTest, LaunchAlongTheAngleWithARandomLift) {
  std::vector<uint32_t> angles;
  answer_import("rsin", [&](const port_test::import_call& c) {
    angles.push_back(c.args[0]);
    return 1000u;
  });
  answer_import("rcos", [&](const port_test::import_call& c) {
    angles.push_back(c.args[0]);
    return uint32_t(-1000);
  });
  rand_values.assign({0x1247, 0x0002});
  uint32_t w = alloc72();
  poke8(w + 8, 2);
  poke32(w + 64, 0x0123);
  // Garbage in the acceleration shows that the launch writes all four halfwords, leaving only y at
  // 5.
  fill(w + 40, 8, 0x99);
  call(kLaunchAt, w);
  EXPECT_EQ(peek8(w + 10), 16u);
  EXPECT_EQ(peek16(w + 38), 0x07u);
  EXPECT_EQ(peek8(w + 8), 3u);
  EXPECT_EQ(angles, (std::vector<uint32_t>{0x0123, 0x0123}));
  // Cosine drives x and sine drives z. Each is shifted right by 9, so 1000 gives 1 and -1000 gives
  // -2.
  expect_svector(w + 48, -2, -18, 1);  // -1000 >> 9 rounds down
  EXPECT_EQ(words(w + 40, 2), (std::vector<uint32_t>{0x00050000, 0}));
  EXPECT_EQ(calls_of("rand").size(), 2u);
}

TEST_F(FxSpriteTest, FlightFadesSixteenFramesThenStops) {
  uint32_t w = alloc72();
  poke8(w + 1, 130);
  poke8(w + 8, 3);
  poke8(w + 10, 16);
  poke16(w + 38, 3);
  put_svector(w + 28, 768, -1000, 768);
  put_svector(w + 40, 0, 5, 0);
  put_svector(w + 48, -2, -18, 1);
  for (uint32_t k = 1; k <= 16; ++k) {
    call(kFallAt, w);
    // The colour comes from the countdown before it is lowered: frame 1 shows 0x808080 and frame
    // 16 shows 0x080808.
    ASSERT_EQ(peek32(w + 24), (17 - k) * 0x080808 | 0x2E000000) << k;
    EXPECT_EQ(peek32(w + 20), 0x3D48002Eu);
    EXPECT_EQ(peek8(w + 8), 3u);
  }
  // Gravity is added before the move, so the y steps run from -13 to 62 and sum to 392; moving
  // first would give 312.
  expect_svector(w + 28, 768 - 32, -1000 + 392, 768 + 16);
  expect_svector(w + 48, -2, 62, 1);
  EXPECT_EQ(peek16(w + 38), 3u + 8 * 16);
  // With the countdown at 0, this frame only blackens the colour and passes to the release state;
  // the position stays.
  call(kFallAt, w);
  EXPECT_EQ(peek8(w + 8), 4u);
  EXPECT_EQ(peek32(w + 24), 0x2E000000u);
  expect_svector(w + 28, 768 - 32, -1000 + 392, 768 + 16);
}

// The contact is tested at the old position before moving. The first frame starts above the ground
// at -20 and moves by 20 + 5 to y 5, below the floor at -1. The second finds the contact and stops
// without moving or lowering the countdown.
TEST_F(FxSpriteTest, AContactStopsTheFlightAtOnce) {
  uint32_t w = alloc72();
  poke8(w + 8, 3);
  poke8(w + 10, 16);
  put_svector(w + 28, 768, -20, 768);
  put_svector(w + 40, 0, 5, 0);
  put_svector(w + 48, 0, 20, 0);
  call(kFallAt, w);
  expect_svector(w + 28, 768, 5, 768);
  EXPECT_EQ(peek8(w + 8), 3u);
  call(kFallAt, w);
  EXPECT_EQ(peek8(w + 8), 4u) << "in the floor";
  EXPECT_EQ(peek8(w + 10), 15u) << "no fading on the contact frame";
  expect_svector(w + 28, 768, 5, 768);
}

TEST_F(FxSpriteTest, ACellSequencePlaysStateByStateWithItsSound) {
  kind(5, 0x3D48002E, 0x2E808080, 1, 2, 16, 5);
  // Cells of states 5, 6 and 7.
  put_words(0x80097E08, {0x00B000A0, 0x00B100A1, 0x00B200A2});
  uint32_t w = sprite(5);
  call(kMainAt, w);
  EXPECT_EQ(peek8(w + 8), 5u);
  // The start call above is not counted, so the four frames are states 5, 6, 7 and 4.
  uint32_t frames = run(kMainAt, w, 10);
  EXPECT_EQ(frames, 4u) << "three cells, then the release state";
  EXPECT_TRUE(released(w));
  EXPECT_EQ(peek16(w + 34), 0xB2A2u) << "the last cell";
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{289});
  // The queued position is the sprite's own: y -1000 is 0xFC18 and x 768 is 0x0300.
  EXPECT_EQ(sound_words(0)[0], 0xFC180300u);
}

}  // namespace

}  // namespace fx_sprite_test
