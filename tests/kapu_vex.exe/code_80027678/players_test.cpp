#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/support/game_harness.h"

namespace players_test {

namespace {

using port_test::address_call;

constexpr uint32_t kPrepare = 0x80027F78;
constexpr uint32_t kModelDraw = 0x8002786C;
constexpr uint32_t kWork = 0x800B51B0;
constexpr uint32_t kPlOt = 0x8009BF88;   // player 0, buffer 0
constexpr uint32_t kWorld = 0x800A4D40;  // buffer 0's 3D table
constexpr uint32_t kView = 0x1F800008;
constexpr uint32_t kFar = 0x1F800006;
constexpr uint32_t kColour = 0x1F8000E4;
constexpr uint32_t kFog = 0x1F8000E0;
constexpr uint32_t kBase = 0x80098550;

class PlayersTest : public port_test::GameTest {
 protected:
  PlayersTest() {
    port_asm_reset_for_tests();
    gte_reset();
    pass_through({"port_asm_run"});
    // Clear both tables as the root loop does (entry j links to j - 1).
    poke32(kPlOt, 0x00FFFFFF);
    for (uint32_t j = 1; j < 512; ++j) poke32(kPlOt + 4 * j, (kPlOt + 4 * (j - 1)) & 0xFFFFFF);
    poke32(kWorld, 0x00FFFFFF);
    for (uint32_t k = 1; k < 4096; ++k) poke32(kWorld + 4 * k, (kWorld + 4 * (k - 1)) & 0xFFFFFF);
    poke16(kFar, 3584);
  }
  ~PlayersTest() override { port_asm_reset_for_tests(); }

  // The view: identity rotation, the player's part 0 joint `depth` ahead.
  void player_at_depth(int32_t depth) {
    put_words(kView, {4096, 0, 4096, 0, 4096, 0, 0, uint32_t(depth)});
    put_svector(kWork + 936, 0, 0, 0);
  }
  // Entries linked into world entry k, down to entry k - 1.
  std::vector<uint32_t> world_chain(uint32_t k) {
    const uint32_t end = k == 0 ? 0x00FFFFFF : ((kWorld + 4 * (k - 1)) & 0xFFFFFF);
    std::vector<uint32_t> out;
    uint32_t link = peek32(kWorld + 4 * k) & 0xFFFFFF;
    while (link != end && out.size() < 1000) {
      out.push_back(0x80000000u | link);
      link = peek32(0x80000000u | link) & 0xFFFFFF;
    }
    return out;
  }
  static uint32_t P(uint32_t j) { return kPlOt + 4 * j; }
};

TEST_F(PlayersTest, APlayerIsDrawnUpToTheFarDistance) {
  poke16(kFar, 1000);
  player_at_depth(4000);  // depth / 4 = 1000
  EXPECT_EQ(call(kPrepare, kWork, kPlOt), 1u);
  EXPECT_EQ(peek_s32(kBase), 1000 - 256);
  player_at_depth(4004);
  poke32(kBase, 0x1234);
  EXPECT_EQ(call(kPrepare, kWork, kPlOt), 0u);
  EXPECT_EQ(peek32(kBase), 0x1234u);
}

struct colour_case {
  const char* what;
  uint8_t event;
  int16_t a, b;
  uint16_t frame;
  uint32_t colour;
};

TEST_F(PlayersTest, TheCountdownsPulseOrFadeThePlayer) {
  const colour_case cases[] = {
      {"no countdown", 0, 0, 0, 4, 0x24808080},
      {"A on an even frame pulses", 0, 50, 0, 4, 0x24DFDFDF},
      {"A below 90 on an odd frame", 0, 50, 0, 5, 0x24808080},
      {"A at 90 on an odd frame", 0, 90, 0, 5, 0x24FFFFFF},
      {"B alone: grey, see-through", 0, 0, 50, 4, 0x26808080},
      {"B at 90 on an odd frame", 0, 0, 90, 5, 0x26808080},
      {"A and B: pulsing, see-through", 0, 50, 50, 4, 0x26DFDFDF},
      {"during an event", 1, 50, 50, 4, 0x24808080},
  };
  poke16(0x800BBCF8 + 2 * 8, 2048);   // sine entry 8: g = 32 + 191
  poke16(0x800BBCF8 + 2 * 10, 4096);  // sine entry 10: g = 64 + 191
  player_at_depth(1000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(0x800C4C48, c.event);
    poke16(0x800BBD94, uint16_t(c.a));
    poke16(0x800BBD96, uint16_t(c.b));
    poke16(0x1F800002, c.frame);
    call(kPrepare, kWork, kPlOt);
    EXPECT_EQ(peek32(kColour), c.colour);  // no depth cue in this view
  }
}

TEST_F(PlayersTest, TheFogFollowsTheDepthInBandsOf128) {
  poke8(0x800C0DC0 + 7, 0x0B);
  player_at_depth(4000);  // q 1000
  call(kPrepare, kWork, kPlOt);
  EXPECT_EQ(peek32(kFog), 0x000B0000u);
}

// The lowest world entry takes four player entries for an even base u and
// three for an odd one; entries below depth 0 are cut off.
TEST_F(PlayersTest, ThePrivateTableIsSplicedIntoTheWorldTable) {
  player_at_depth(1200);  // q 300, u 44
  call(kPrepare, kWork, kPlOt);
  EXPECT_EQ(world_chain(23), (std::vector<uint32_t>{P(3), P(2), P(1), P(0)}));
  EXPECT_EQ(world_chain(24), (std::vector<uint32_t>{P(5), P(4)}));
  EXPECT_EQ(world_chain(276), (std::vector<uint32_t>{P(509), P(508)}));
  EXPECT_EQ(world_chain(278), (std::vector<uint32_t>{P(511), P(510)}));
}

TEST_F(PlayersTest, AnOddBaseSplicesThreeEntriesAtTheBottom) {
  player_at_depth(1204);  // q 301, u 45
  call(kPrepare, kWork, kPlOt);
  EXPECT_EQ(world_chain(23), (std::vector<uint32_t>{P(2), P(1), P(0)}));
}

TEST_F(PlayersTest, EntriesBelowDepthZeroAreCutOff) {
  player_at_depth(800);  // q 200, u -56
  call(kPrepare, kWork, kPlOt);
  EXPECT_EQ(world_chain(0), (std::vector<uint32_t>{P(57), P(56)}));
}

// Part tables: variant e's group 0 holds one part record (a polygon set) at
// 0x80130000 + 0x1000 e; part numbers start with part 2. Each set has one
// triangle and one quad of its own over vertices at the part's origin; the
// view looks down z from 1000 away, so the triangle's depth is 249 and the
// quad's 250 (the projection as the game sets it up: H 1000).
class PlayerPartsTest : public PlayersTest {
 protected:
  static constexpr uint32_t kVerts = 0x80138000;
  static uint32_t record(uint32_t e) { return 0x80130000 + 0x1000 * e; }
  static uint32_t tri_packet(uint32_t e) { return record(e) + 0x100; }
  static uint32_t quad_packet(uint32_t e) { return record(e) + 0x200; }
  PlayerPartsTest() {
    gte_init_geom();
    for (uint32_t e = 0; e < 3; ++e) {
      for (uint32_t g = 0; g < 5; ++g) poke32(0x800898EC + 20 * e + 4 * g, record(e) + 0x100 * g);
      poke8(0x80089928 + 5 * e + 0, 1);
      put_words(record(e), {0x00000101, tri_packet(e), quad_packet(e), kVerts});
      poke32(tri_packet(e) + 64, 0x00020100);
      poke32(quad_packet(e) + 80, 0x03020100);
    }
    poke8(0x80089938, 2);
    put_svector(kVerts + 0, 0, 0, 0);
    put_svector(kVerts + 8, 100, 0, 0);
    put_svector(kVerts + 16, 0, 100, 0);
    put_svector(kVerts + 24, 100, 100, 0);
    put_words(kView, {4096, 0, 4096, 0, 4096, 0, 0, 1000});
    put_words(kWork + 456 + 32 * 2, {4096, 0, 4096, 0, 4096});
    put_svector(kWork + 936 + 8 * 2, 0, 0, 0);
    poke32(kBase, 0);
    poke32(kColour, 0x24808080);
  }
  // The packet at the head of player table entry j.
  uint32_t head(uint32_t j) { return 0x80000000u | (peek32(P(j)) & 0xFFFFFF); }
};

TEST_F(PlayerPartsTest, TheVariantChoosesThePartRecords) {
  struct { uint8_t a, b; uint32_t variant; } const cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    poke8(kWork + 369, c.a);
    poke8(kWork + 368, c.b);
    call(kModelDraw, kWork, kPlOt);
    EXPECT_TRUE(address_calls.empty());
    // The chosen set's triangle and quad, not the others', are linked.
    EXPECT_EQ(head(249), tri_packet(c.variant));
    EXPECT_EQ(head(250), quad_packet(c.variant));
    EXPECT_EQ(peek32(tri_packet(c.variant) + 8), 0u) << "screen point (0, 0)";
    EXPECT_EQ(peek32(tri_packet(c.variant) + 16), 100u) << "screen point (100, 0)";
    EXPECT_EQ(peek32(quad_packet(c.variant) + 32), 100u << 16 | 100u) << "screen point (100, 100)";
    EXPECT_EQ(peek32(0x1F8000E8), record(c.variant) + 0x400);  // group 4's records, none drawn
  }
}

// The part's matrix: the view (a quarter turn about y) times the part's
// rotation (a quarter turn about x), translated by the scaled view
// translation plus the joint point turned by the view.
TEST_F(PlayerPartsTest, APartsMatrixIsTheViewTimesItsRotationAtItsTurnedJoint) {
  put_words(kView, {0, 4096, 4096, 0xF000, 0, 1000, 2000, 3000});  // rows (0 0 1) (0 1 0) (-1 0 0)
  // The rotation rows of part 2 (1 0 0) (0 0 -1) (0 1 0); its joint (100, 200, 300).
  uint32_t rot = kWork + 456 + 32 * 2;
  const int16_t r[9] = {4096, 0, 0, 0, 0, -4096, 0, 4096, 0};
  for (uint32_t i = 0; i < 9; ++i) poke16(rot + 2 * i, uint16_t(r[i]));
  put_svector(kWork + 936 + 8 * 2, 100, 200, 300);
  for (uint32_t e = 0; e < 3; ++e) poke8(record(e), 0);  // no polygons
  call(kModelDraw, kWork, kPlOt);
  std::vector<int32_t> m;
  for (uint32_t i = 0; i < 9; ++i) m.push_back(peek_s16(0x1F8000C0 + 2 * i));
  EXPECT_EQ(m, (std::vector<int32_t>{0, 4096, 0, 0, 0, -4096, -4096, 0, 0}));
  EXPECT_EQ(words(0x1F8000D4, 3), (std::vector<uint32_t>{1300, 2200, 2900}));
  // The engine is left holding the part's matrix, the one the drawers ran with.
  std::vector<uint32_t> engine;
  for (uint32_t n = 0; n < 8; ++n) engine.push_back(gte_read_control(n));
  EXPECT_EQ(engine, (std::vector<uint32_t>{0x10000000, 0, 0xF0000000, 0xF000, 0, 1300, 2200, 2900}));
}

}  // namespace

}  // namespace players_test
