// View distance levels, the room environment and fog, the default lights,
// loading the lights and baking them into the map's quads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/kapu_vex.exe/geom_types.h"
#include "tests/support/game_harness.h"

namespace view_env_test {

using namespace kapu;

namespace {

// Guest addresses of the routines under test, each run through call() or, for the reads of memory,
// checked by peeking afterwards.
constexpr uint32_t kLevelFarAt = 0x8003697C;
constexpr uint32_t kLevelMidAt = 0x800369C0;
constexpr uint32_t kLevelNearAt = 0x80036A1C;
constexpr uint32_t kFarSetAt = 0x80036A78;
constexpr uint32_t kFogSetAt = 0x80036A88;
constexpr uint32_t kFogGetAt = 0x80036B00;
constexpr uint32_t kFogRestoreAt = 0x80036B40;
constexpr uint32_t kEnvSetAt = 0x800371A0;
constexpr uint32_t kPrepareAt = 0x8003A3B4;
constexpr uint32_t kDefaultsAt = 0x8003A480;
constexpr uint32_t kBakeAllAt = 0x8003A538;
constexpr uint32_t kMatrixSetAt = 0x8003A744;
constexpr uint32_t kPolyGroupAt = 0x8003A918;

// The three environment copies share a 40-byte layout, as the tests below show: bytes 32 to 34 are
// the far colour, byte 35 is copied to kDrawFlags, and the halfword at 36 is the fog distance.
constexpr uint32_t kRoomEnv = 0x800BC7F8;
constexpr uint32_t kActiveEnv = 0x8009A350;
constexpr uint32_t kDrawEnv = 0x800C0DC0;
constexpr uint32_t kFlatTex = 0x800BADB0;
constexpr uint32_t kLevel = 0x1F800074;
constexpr uint32_t kFar = 0x1F800006;
constexpr uint32_t kFarLimit = 0x1F800076;
constexpr uint32_t kDrawFlags = 0x1F800078;

// Colours are three bytes at a stride of 4, directions three halfwords at a stride of 8, and the
// back colour three full words, so the three tables need different strides when poked or read.
constexpr uint32_t kColours = 0x80098858;
constexpr uint32_t kDirs = 0x80098870;
constexpr uint32_t kBack = 0x80098900;
constexpr uint32_t kDataDir = 0x8013A000;
constexpr uint32_t kCells = 0x8015C000;
constexpr uint32_t kResident = 0x801F6048;

class ViewEnvTest : public port_test::GameTest {
 protected:
  // An import without an answer fails the test, so the three register setters get one that does
  // nothing. Their calls are still recorded, and args_of reads the arguments back.
  ViewEnvTest() {
    for (const char* name : {"SetFogNear", "SetFarColor", "SetBackColor"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
  }
  // Returns the first `count` arguments of the n-th recorded call, counted from 0. If there was no
  // such call the expectation fails and the result stays empty, so the caller's comparison fails
  // too, without an index past the end of the list.
  std::vector<uint32_t> args_of(const char* name, size_t n, size_t count) {
    auto calls = calls_of(name);
    EXPECT_GT(calls.size(), n) << name;
    std::vector<uint32_t> out;
    if (calls.size() <= n) return out;
    for (size_t i = 0; i < count; ++i) out.push_back(calls[n].args[i]);
    return out;
  }
};

// The far level passes the room's fog unchanged, the middle one doubles it and the near one
// multiplies it by four, but only while the fog is small: 5000 becomes 10000 at the middle level
// and 3276 becomes 13104 at the near one, while 6554 and 5000 respectively pass through as they
// are.
TEST_F(ViewEnvTest, LevelsScaleTheFogWhileItStaysSmall) {
  struct row { uint32_t at; uint32_t fog; uint32_t level, far, passed; };
  const row rows[] = {
      {kLevelFarAt, 5000, 0, 3584, 5000},   {kLevelMidAt, 5000, 1, 1664, 10000},
      {kLevelMidAt, 6554, 1, 1664, 6554},   {kLevelNearAt, 5000, 2, 768, 5000},
      {kLevelNearAt, 3276, 2, 768, 13104},  {kLevelFarAt, 3276, 0, 3584, 3276},
  };
  for (const row& r : rows) {
    // Dropping the earlier rows' calls makes index 0 below mean the call made by this row.
    import_calls.clear();
    poke16(kRoomEnv + 36, r.fog);
    call(r.at);
    EXPECT_EQ(peek8(kLevel), r.level);
    EXPECT_EQ(peek16(kFar), r.far);
    EXPECT_EQ(peek16(kFarLimit), r.far);
    EXPECT_EQ(args_of("SetFogNear", 0, 2), (std::vector<uint32_t>{r.passed, 384})) << r.fog;
  }
}

// The level and the far distance start as the near level leaves them, so a routine that also
// rewrote either of them would show up here.
TEST_F(ViewEnvTest, FarSetChangesOnlyTheCellLimit) {
  poke8(kLevel, 2);
  poke16(kFar, 768);
  call(kFarSetAt, 2500);
  EXPECT_EQ(peek16(kFarLimit), 2500u);
  EXPECT_EQ(peek16(kFar), 768u);
  EXPECT_EQ(peek8(kLevel), 2u);
}

// The full arguments reach the library, but the stored record is narrower: the red value 300 is
// kept as a byte and reads back as 300 - 256 = 44, and the fog 70000 is kept as a halfword and
// reads back as 70000 - 65536 = 4464.
TEST_F(ViewEnvTest, TemporaryFogReadsBackCut) {
  call(kFogSetAt, 300, 20, 10, 70000);
  EXPECT_EQ(args_of("SetFarColor", 0, 3), (std::vector<uint32_t>{300, 20, 10}));
  EXPECT_EQ(args_of("SetFogNear", 0, 2), (std::vector<uint32_t>{70000, 384}));
  call(kFogGetAt, 0x80120000);
  EXPECT_EQ(peek16(0x80120000), 44u);
  EXPECT_EQ(peek16(0x80120002), 20u);
  EXPECT_EQ(peek16(0x80120004), 10u);
  EXPECT_EQ(peek16(0x80120006), 4464u);
}

TEST_F(ViewEnvTest, RestoreBringsBackTheWholeRoomRecord) {
  for (uint32_t k = 0; k < 40; ++k) poke8(kRoomEnv + k, k + 1);
  // The room bytes run from 1 to 40, so any 0xEE left in the active record marks a byte the
  // restore did not copy.
  fill(kActiveEnv, 40, 0xEE);
  call(kFogRestoreAt);
  EXPECT_EQ(bytes(kActiveEnv, 40), bytes(kRoomEnv, 40));
  EXPECT_EQ(args_of("SetFarColor", 0, 3), (std::vector<uint32_t>{33, 34, 35}));
  // Bytes 36 and 37 hold 37 and 38, that is 0x25 and 0x26, which read as the little-endian
  // halfword 0x2625.
  EXPECT_EQ(args_of("SetFogNear", 0, 2), (std::vector<uint32_t>{0x2625, 384}));
}

TEST_F(ViewEnvTest, RoomSetUpKeepsThreeCopies) {
  // Both sources hold values that differ from byte to byte, so a shifted or shortened copy cannot
  // compare equal.
  for (uint32_t k = 0; k < 256; ++k) poke8(0x80120000 + k, k ^ 0x5A);
  for (uint32_t k = 0; k < 40; ++k) poke8(0x80121000 + k, 200 - k);
  poke8(kLevel, 1);
  auto g = guard({{kFlatTex, 256}, {kRoomEnv, 40}, {kActiveEnv, 40}, {kDrawEnv, 40},
                  {kDrawFlags, 1}}, 2);
  call(kEnvSetAt, 0x80120000, 0x80121000);
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(bytes(kFlatTex, 256), bytes(0x80120000, 256));
  for (uint32_t copy : {kRoomEnv, kActiveEnv, kDrawEnv})
    EXPECT_EQ(bytes(copy, 40), bytes(0x80121000, 40));
  EXPECT_EQ(peek8(kDrawFlags), 200u - 35);
  EXPECT_EQ(args_of("SetFarColor", 0, 3), (std::vector<uint32_t>{168, 167, 166}));
  // Bytes 36 and 37 are 200 - 36 = 164 and 200 - 37 = 163, giving a fog of 41892. That is well
  // above the values level 1 doubles, so it arrives unscaled.
  EXPECT_EQ(args_of("SetFogNear", 0, 2), (std::vector<uint32_t>{(163u << 8) | 164u, 384}));
  EXPECT_EQ(peek8(kLevel), 1u);
}

// ---- lights ----------------------------------------------------------------------------

class LightsTest : public ViewEnvTest {
 protected:
  // Replaces the lighting part of the geometry library with simple models. The two matrix setters
  // copy their argument during the call, so the tests see what was loaded even if the game reuses
  // that memory later.
  LightsTest() {
    answer_import("SetLightMatrix", [this](const port_test::import_call& c) {
      light_matrix = matrix(c.args[0]);
      return 0u;
    });
    answer_import("SetColorMatrix", [this](const port_test::import_call& c) {
      colour_matrix = matrix(c.args[0]);
      return 0u;
    });
    answer_import("OuterProduct0", [this](const port_test::import_call& c) {
      // The plain cross product, without a fixed-point shift. All six components are read before
      // the result is written, so the output may overlap an input.
      auto a = rec(c.args[0]), b = rec(c.args[1]);
      int32_t ax = a.get(kVecX), ay = a.get(kVecY), az = a.get(kVecZ);
      int32_t bx = b.get(kVecX), by = b.get(kVecY), bz = b.get(kVecZ);
      put_vector(c.args[2], ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
      return 0u;
    });
    answer_import("VectorNormal", [this](const port_test::import_call& c) {
      auto in = rec(c.args[0]);
      double x = in.get(kVecX), y = in.get(kVecY), z = in.get(kVecZ);
      // The input is recorded before normalising because the tests check the length the game
      // passes in, which the unit result no longer shows.
      normal_inputs.push_back({int32_t(x), int32_t(y), int32_t(z)});
      double len = std::sqrt(x * x + y * y + z * z);
      // A zero vector would divide by zero; with a length of 1 it comes out as zero, which the
      // collinear quad relies on.
      if (len == 0) len = 1;
      put_vector(c.args[1], int32_t(std::lround(x * 4096 / len)),
                 int32_t(std::lround(y * 4096 / len)), int32_t(std::lround(z * 4096 / len)));
      return 0u;
    });
    // The lit colour: the normal's components as a colour (128 + n / 32),
    // to show which normal was lit; the input colour and code are recorded.
    answer_import("NormalColorCol", [this](const port_test::import_call& c) {
      auto n = rec(c.args[0]);
      lit_inputs.push_back(peek32(c.args[1]));
      // A zero component gives 128 and -4096 gives 128 - 128 = 0, so the normal (0, -4096, 0)
      // becomes the bytes 0x80, 0x00, 0x80.
      poke8(c.args[2], uint8_t(128 + (n.get(kSvX) >> 5)));
      poke8(c.args[2] + 1, uint8_t(128 + (n.get(kSvY) >> 5)));
      poke8(c.args[2] + 2, uint8_t(128 + (n.get(kSvZ) >> 5)));
      // A code byte no test expects: the baked quads must keep their own top byte, so 0x99 in a
      // result would mean the whole word was copied.
      poke8(c.args[2] + 3, 0x99);
      return 0u;
    });
  }
  // Reads nine signed halfwords in a row, three per matrix row. The direction table has a fourth
  // halfword after each direction, so only its first entries line up with this.
  std::vector<int32_t> matrix(uint32_t a) {
    std::vector<int32_t> out;
    for (uint32_t k = 0; k < 9; ++k) out.push_back(peek_s16(a + 2 * k));
    return out;
  }
  // A quad whose vertices 0, 1, 2 are given as (x, up, z) offsets.
  void quad(uint32_t at, uint32_t flags, std::vector<std::vector<int>> v) {
    // A quad takes 16 bytes: the word with flags and colour, then four vertices of three bytes.
    // Vertices missing from `v` repeat vertex 0. The game reads x and z as signed bytes but the
    // height as unsigned, which is why 250 is a valid height beside an x of -120.
    poke32(at, flags);
    for (uint32_t i = 0; i < 4; ++i) {
      const auto& p = v[i < v.size() ? i : 0];
      poke8(at + 4 + 3 * i, uint8_t(p[0]));
      poke8(at + 5 + 3 * i, uint8_t(p[1]));
      poke8(at + 6 + 3 * i, uint8_t(p[2]));
    }
  }
  // A Cell_model at `at` with `tex` texture words and one group of quads.
  void model(uint32_t at, uint32_t tex, uint32_t quads, uint32_t count, uint32_t attr = 0) {
    // The group follows the header and the texture words, at 4 + 4 * tex, and its quad word is 4
    // bytes into it: with two texture words that is offset 16. The word packs the quad count into
    // the top byte and the low 24 bits of the address below it.
    poke8(at, tex);
    poke8(at + 1, count ? 0xC1 : 0xC0);  // bits 6-7 are not the count
    poke16(at + 2, attr);
    poke32(at + 4 + 4 * tex + 4, (count << 24) | (quads & 0xFFFFFF));
  }
  std::vector<int32_t> light_matrix, colour_matrix;
  std::vector<std::vector<int32_t>> normal_inputs;
  std::vector<uint32_t> lit_inputs;
};

TEST_F(LightsTest, Defaults) {
  // The guarded ranges leave out the padding after each colour and direction, so a store into a
  // gap is caught; the 0xA5 seen between the colours below is that untouched filler.
  auto g = guard({{kColours, 3}, {kColours + 4, 3}, {kColours + 8, 3}, {kDirs, 6}, {kDirs + 8, 6},
                  {kDirs + 16, 6}, {kBack, 12}}, 16, 0xA5);
  call(kDefaultsAt);
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(bytes(kColours, 11), (std::vector<uint8_t>{160, 160, 160, 0xA5, 96, 96, 96, 0xA5, 0, 0, 0}));
  EXPECT_EQ(matrix(kDirs)[0], 2364);
  std::vector<int32_t> dirs;
  for (uint32_t j = 0; j < 3; ++j)
    for (uint32_t c = 0; c < 3; ++c) dirs.push_back(peek_s16(kDirs + 8 * j + 2 * c));
  // 2364 is 4096 / sqrt(3) cut to an integer, so the first two directions have a length of about
  // 1.0 in 4.12 and differ only in the sign of z. The third light is off, with both direction and
  // colour zero.
  EXPECT_EQ(dirs, (std::vector<int32_t>{2364, 2364, 2364, 2364, 2364, -2364, 0, 0, 0}));
  EXPECT_EQ(words(kBack, 3), (std::vector<uint32_t>{160, 160, 160}));
}

// Every input value is different, so swapped rows and columns show. Light 0's red of 255 becomes
// 255 * 16 = 4080 in the first column, and the first row then holds the reds of lights 1 and 2, 3
// * 16 = 48 and 6 * 16 = 96. The back colour is passed without scaling.
TEST_F(LightsTest, LoadingPutsDirectionsInRowsAndColoursTimesSixteenInColumns) {
  const uint8_t colours[3][3] = {{255, 1, 2}, {3, 4, 5}, {6, 7, 8}};
  for (uint32_t j = 0; j < 3; ++j)
    for (uint32_t c = 0; c < 3; ++c) {
      poke8(kColours + 4 * j + c, colours[j][c]);
      poke16(kDirs + 8 * j + 2 * c, 100 * j + c);
    }
  put_words(kBack, {7, 8, 9});
  // The resident block's six entries name models without groups.
  model(0x80130000, 0, 0, 0);
  for (uint32_t e = 0; e < 6; ++e) poke32(kResident + 4 * e, 0x80130000 | 0x80000000);
  call(kMatrixSetAt);
  EXPECT_EQ(args_of("SetBackColor", 0, 3), (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_EQ(light_matrix, (std::vector<int32_t>{0, 1, 2, 100, 101, 102, 200, 201, 202}));
  EXPECT_EQ(colour_matrix, (std::vector<int32_t>{4080, 48, 96, 16, 64, 112, 32, 80, 128}));
  EXPECT_TRUE(calls_of("NormalColorCol").empty());
}

TEST_F(LightsTest, QuadsAreBakedUnlessMarkedToKeepTheirColour) {
  const uint32_t q = 0x80132000;
  // Vertices (0,0,0), (16,0,0), (0,0,16): normal along -y (up is -y).
  const std::vector<std::vector<int>> flat = {{0, 0, 0}, {16, 0, 0}, {0, 0, 16}};
  quad(q, 0x05123456, flat);       // bits 26 and 24: baked
  quad(q + 16, 0x04ABCDEF, flat);  // bit 26 alone: kept
  quad(q + 32, 0x00000000, flat);  // neither: baked
  // The group is built by hand here because the routine takes a group's address, not a model's;
  // only its second word matters to the test.
  poke32(0x80131004, (3u << 24) | (q & 0xFFFFFF));
  call(kPolyGroupAt, 0x80131000);
  ASSERT_EQ(normal_inputs.size(), 2u);
  // The edges from vertex 0 are (16, 0, 0) and (0, 0, 16), whose cross product has y = 0 * 0 - 16
  // * 16 = -256.
  EXPECT_EQ(normal_inputs[0], (std::vector<int32_t>{0, -256, 0}));
  // Both baked quads are lit from neutral grey, so the colour a quad held before, such as
  // 0x123456, has no influence and baking twice gives the same result.
  EXPECT_EQ(lit_inputs, (std::vector<uint32_t>{0x00808080, 0x00808080}));
  EXPECT_EQ(peek32(q), 0x05800080u);  // the normal (0, -4096, 0) as the colour
  EXPECT_EQ(peek32(q + 16), 0x04ABCDEFu);
  EXPECT_EQ(peek32(q + 32), 0x00800080u);
}

// The first quad has edges (240, 0, 0) and (0, -250, 0), giving z = -60000, which does not fit a
// signed halfword; it reaches VectorNormal divided by four, as -15000. The third quad's -10000
// fits and is passed unchanged.
TEST_F(LightsTest, NormalsAreScaledDownAndCollinearQuadsLitWithAZeroNormal) {
  const uint32_t q = 0x80132000;
  quad(q, 0, {{-120, 0, 0}, {120, 0, 0}, {-120, 250, 0}});  // cross z = -60000
  quad(q + 16, 0, {{0, 0, 0}, {10, 10, 10}, {20, 20, 20}});  // on one line
  quad(q + 32, 0, {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}});   // 10000: not scaled
  poke32(0x80131004, (3u << 24) | (q & 0xFFFFFF));
  call(kPolyGroupAt, 0x80131000);
  ASSERT_EQ(normal_inputs.size(), 3u);
  EXPECT_EQ(normal_inputs[0], (std::vector<int32_t>{0, 0, -15000}));
  EXPECT_EQ(normal_inputs[1], (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(normal_inputs[2], (std::vector<int32_t>{0, -10000, 0}));
  // The zero normal makes every component 128, so a degenerate quad still gets a defined colour.
  EXPECT_EQ(peek32(q + 16), 0x00808080u);
}

TEST_F(LightsTest, AnEmptyGroupIsSkipped) {
  // The address is set but the count in the top byte is 0, so the count has to be tested before
  // the first quad is touched.
  poke32(0x80131004, 0x00132000);
  call(kPolyGroupAt, 0x80131000);
  EXPECT_TRUE(normal_inputs.empty());
}

TEST_F(LightsTest, PrepareRefreshesAttributesOfLoadedCellsAndBakesTheDirectory) {
  // 513 directory pairs of blocks whose draw entries name a model without
  // quads; the block of pair 3 names a model with attribute 0x1234 and one
  // quad, the block of pair 512 one with attribute 0x4321.
  const uint32_t blocks = 0x80160000, empty_model = 0x80150000;
  model(empty_model, 0, 0, 0, 0x0777);
  for (uint32_t k = 0; k < 513; ++k) {
    const uint32_t b = blocks + 64 * k;
    poke32(kDataDir + 8 * k, 1000 + k);
    poke32(kDataDir + 8 * k + 4, b);
    // All six draw entries need a readable model because baking follows them for the blocks it
    // visits.
    for (uint32_t e = 0; e < 6; ++e) poke32(b + 24 + 4 * e, empty_model);
  }
  const uint32_t q = 0x80152000;
  quad(q, 0, {{0, 0, 0}, {16, 0, 0}, {0, 0, 16}});
  // Two texture words put the group at offset 12, so the quad is found only if the walk skips
  // them.
  model(0x80151000, 2, q, 1, 0x1234);
  // Only the first draw entry is replaced; the other five keep attribute 0x0777, so reading 0x1234
  // later shows that the first entry's model supplies the attribute.
  poke32(blocks + 64 * 3 + 24, 0x80151000);
  model(0x80151100, 0, 0, 0, 0x4321);
  poke32(blocks + 64 * 512 + 24, 0x80151100);
  // Cells: 0 in pair 3's block (bits 24-31 of the data word ignored), 5 in
  // pair 512's, 9 in a block that is not loaded, 11 without data.
  poke32(kCells + 8, 0x7F000000 | ((blocks + 64 * 3) & 0xFFFFFF));
  poke16(kCells + 12 * 5 + 6, 0xAAAA);
  poke32(kCells + 12 * 5 + 8, (blocks + 64 * 512) & 0xFFFFFF);
  poke16(kCells + 12 * 9 + 6, 0xBBBB);
  // The blocks end just past 0x80168000, so this address matches no directory pair.
  poke32(kCells + 12 * 9 + 8, 0x00170000);
  poke16(kCells + 12 * 11 + 6, 0xCCCC);
  call(kPrepareAt);
  EXPECT_EQ(peek16(kCells + 6), 0x1234u);
  // Pair 512 lies beyond the pairs searched, so its cell keeps the old value although the block is
  // listed; the last pair that can match is 511 at most.
  EXPECT_EQ(peek16(kCells + 12 * 5 + 6), 0xAAAAu);
  EXPECT_EQ(peek16(kCells + 12 * 9 + 6), 0xBBBBu);
  EXPECT_EQ(peek16(kCells + 12 * 11 + 6), 0xCCCCu);
  // The default lights were set and loaded, and the quad baked.
  EXPECT_EQ(peek8(kColours), 160u);
  EXPECT_EQ(light_matrix[0], 2364);
  // The default colours times 16: 160 gives 2560, 96 gives 1536 and the dark third light gives 0,
  // the same in each row because the lights are grey.
  EXPECT_EQ(colour_matrix, (std::vector<int32_t>{2560, 1536, 0, 2560, 1536, 0, 2560, 1536, 0}));
  EXPECT_EQ(peek32(q), 0x00800080u);
  // One normal in total means the quad was baked once, not again through another path.
  EXPECT_EQ(normal_inputs.size(), 1u);
}

}  // namespace

}  // namespace view_env_test
