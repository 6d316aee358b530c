// Object animation, pose unpacking and part matrices.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "tests/kapu_vex.exe/geom_fixture.h"

namespace obj_anim_test {

namespace {

// Checks how an object's animation advances through its records, how a packed pose becomes angles,
// and how those angles become part matrices and joints. The fixture links one motion to its
// records and poses; a start routine selects a record, copies its first word into the work area
// and unpacks its pose into the shared pose buffer, and the ticks count down and move on. The
// matrix tests mostly skip that path and write the pose buffer by hand before calling a parts
// routine. Work areas come in two sizes, whose matrices and scale records lie at different
// offsets.
constexpr uint32_t kStart = 0x800322A8, kStartNoMat = 0x80032304;
constexpr uint32_t kTick = 0x80032488, kTickNoMat = 0x80032538, kUnpack = 0x80033A28;
constexpr uint32_t kPartsHeading = 0x8003346C, kPartsAll = 0x800334C4, kParts = 0x80033598;
constexpr uint32_t kResetScale1444 = 0x80033500, kResetScale960 = 0x8003354C;
constexpr uint32_t kWork960 = 0x8009F108;            // slot id 32
constexpr uint32_t kWork1444 = 0x800C3580 + 1444;    // slot id 65
constexpr uint32_t kMotion = 0x80140000, kPoseTable = 0x80141000, kPoseList = 0x80142000;
constexpr uint32_t kRecords = 0x80143000, kPoses = 0x80144000, kOffsets = 0x80145000;
constexpr uint32_t kPoseBuf = 0x1F800120, kLevel = 0x1F800074;

// The reference unpack: value k at bits 12 k.. of the stream.
std::array<int32_t, 75> reference_unpack(const std::vector<uint8_t>& stream) {
  // Each value is 12 bits and so spans two bytes: value 1 starts at bit 12, which is byte 1
  // shifted right by 4. The last value starts at byte 111 and also reads byte 112, so the stream
  // needs at least 113 bytes.
  std::array<int32_t, 75> v{};
  for (uint32_t k = 0; k < 75; ++k) {
    uint32_t bit = 12 * k, at = bit / 8;
    v[k] = ((stream[at] | stream[at + 1] << 8) >> (bit % 8)) & 0xFFF;
  }
  // The first three values are signed 12-bit numbers, so 4095 becomes -1; the other 72 stay in
  // 0..4095.
  for (int j = 0; j < 3; ++j) v[j] = v[j] >= 2048 ? v[j] - 4096 : v[j];
  return v;
}

class ObjAnimTest : public port_test::GeomTest {
 protected:
  // Fills entry 3 of both the motion and the pose table, which is why the tests here start motion
  // 3. Pose i lies 128 bytes times i into the pose area.
  ObjAnimTest() {
    poke8(kWork960 + 1, 32);
    poke8(kWork1444 + 1, 65);
    poke32(kWork960 + 144, kMotion);
    poke32(kWork960 + 160, kPoseTable);
    poke32(kMotion + 4 * 3, kRecords);
    poke32(kPoseTable + 4 * 3, kPoseList);
    for (uint32_t i = 0; i < 8; ++i) poke32(kPoseList + 4 * i, kPoses + 128 * i);
  }
  // A record is 8 bytes; its first word packs pose, ticks, event and control from the low byte up.
  // The second word is filler that no expectation refers to.
  void put_record(uint32_t i, uint8_t pose, uint8_t ticks, uint8_t event, uint8_t control) {
    put_words(kRecords + 8 * i, {uint32_t(pose | ticks << 8 | event << 16 | control << 24),
                                 0xDEADBEEF});
  }
  // Turns the work area's current-record pointer back into an index, 8 bytes per record.
  uint32_t current() { return (peek32(kWork960 + 152) - kRecords) / 8; }
  // The parts of `work`: record 0 holds the count, then (parent, index) pairs.
  void put_parts(uint32_t work, std::initializer_list<std::pair<uint8_t, uint8_t>> parts) {
    // The stored count includes record 0, so an empty list still gives a count of 1, which builds
    // part 0 alone.
    poke8(work + 249, uint8_t(parts.size() + 1));
    uint32_t i = 1;
    for (auto [parent, index] : parts) {
      poke8(work + 249 + 4 * i, parent);
      poke8(work + 250 + 4 * i, index);
      ++i;
    }
  }
  void put_entry(uint32_t e, int32_t x, int32_t y, int32_t z) { put_svector(kPoseBuf + 8 * e, x, y, z); }
  void expect_rows(uint32_t mat, const int32_t rows[3][3]) {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j)
        EXPECT_EQ(rec(mat).get(kapu::mat_entry(i, j)), rows[i][j]) << std::hex << mat << " " << i << j;
  }
};

TEST_F(ObjAnimTest, StartCopiesTheRecordAndTicksWalkHoldAndJump) {
  put_record(0, 0, 2, 0x10, 0x00);
  put_record(1, 1, 0, 0x11, 0x00);  // duration 0: 256 ticks
  put_record(2, 2, 1, 0x12, 0x80);  // jump to record 0
  put_record(3, 3, 3, 0x13, 0xFF);  // hold
  call(kStartNoMat, kWork960, 3, 1);
  EXPECT_EQ(peek8(kWork960 + 172), 3u);
  EXPECT_EQ(peek32(kWork960 + 148), kRecords);
  EXPECT_EQ(current(), 1u);
  EXPECT_EQ(peek32(kWork960 + 164), 0x00110001u) << "record 1's word, ticks included";
  // With a duration of 0 the record must survive 255 ticks and give way on the 256th, so the loop
  // stops one short of the change.
  for (int t = 0; t < 255; ++t) call(kTickNoMat, kWork960);
  EXPECT_EQ(current(), 1u);
  call(kTickNoMat, kWork960);
  EXPECT_EQ(current(), 2u);
  call(kTickNoMat, kWork960);
  EXPECT_EQ(current(), 0u) << "0x80 jumps to the first record, not to the start record";
  EXPECT_EQ(peek32(kWork960 + 164), 0x00100200u);

  call(kStartNoMat, kWork960, 3, 3);
  // Overwrites the copied event and control bytes with values the record does not hold, so that a
  // fresh copy during the hold would show. The hold goes on although its control copy no longer
  // reads 0xFF.
  poke8(kWork960 + 166, 0x55);
  poke8(kWork960 + 167, 0x66);
  for (int t = 0; t < 7; ++t) call(kTickNoMat, kWork960);
  EXPECT_EQ(current(), 3u);
  // Starting from 3, the count is reloaded on ticks 3 and 6, and the seventh tick leaves 2.
  EXPECT_EQ(peek8(kWork960 + 165), 2u) << "re-armed at tick 3 and 6";
  EXPECT_EQ(peek8(kWork960 + 166), 0x55u) << "a hold keeps the copies";
  EXPECT_EQ(peek8(kWork960 + 167), 0x66u);
  EXPECT_TRUE(calls_of("RotMatrix").empty()) << "the routines without matrices build none";
}

TEST_F(ObjAnimTest, UnpackingMatchesAReferenceAndKeepsFourthHalfwords) {
  // A fixed seed gives the same stream on every run, so a failure can be repeated.
  std::mt19937 rng(26);
  std::vector<uint8_t> stream(128);
  for (auto& b : stream) b = uint8_t(rng());
  for (uint32_t i = 0; i < 128; ++i) poke8(kPoses + 128 * 2 + i, stream[i]);
  // Marks each fourth halfword with its entry number, since the unpacking writes three halfwords
  // per 8-byte entry and must step over this one.
  for (uint32_t e = 0; e < 25; ++e) poke16(kPoseBuf + 8 * e + 6, 0x7000 + e);
  put_record(0, 2, 5, 0, 0);
  call(kStartNoMat, kWork960, 3, 0);
  auto ref = reference_unpack(stream);
  // The staged stream begins 96 bytes into the pose buffer, exactly at entry 12, so that entry's
  // fourth halfword is stream bytes 6 and 7.
  for (uint32_t e = 0; e < 25; ++e) {
    for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(peek_s16(kPoseBuf + 8 * e + 2 * j), ref[3 * e + j]) << e;
    // Entries 12 and up lie in the staging area: their fourth halfwords
    // hold the staged bytes, which the unpacking leaves there.
    uint32_t fourth = e < 12 ? 0x7000u + e : stream[8 * e + 6 - 96] | stream[8 * e + 7 - 96] << 8;
    EXPECT_EQ(peek16(kPoseBuf + 8 * e + 6), fourth) << e;
  }
}

TEST_F(ObjAnimTest, AllOnesAreMinusOneOnlyInTheRootOffset) {
  for (uint32_t i = 0; i < 128; ++i) poke8(kPoses + i, 0xFF);
  put_record(0, 0, 5, 0, 0);
  call(kStartNoMat, kWork960, 3, 0);
  EXPECT_EQ(peek_s16(kPoseBuf), -1);
  EXPECT_EQ(peek_s16(kPoseBuf + 4), -1);
  // Value 3 is the first after the root offset and value 74 the last of all; both must come out
  // unsigned.
  EXPECT_EQ(peek_s16(kPoseBuf + 8), 4095);
  EXPECT_EQ(peek_s16(kPoseBuf + 8 * 24 + 4), 4095);
}

TEST_F(ObjAnimTest, TheStartAndTickWithMatricesBuildTheParts) {
  put_record(0, 0, 1, 0, 0);
  put_record(1, 0, 1, 0, 0);
  // 4096 stands for 1.0 in this fixed-point format, so the scales leave the matrices unchanged.
  poke16(kWork960 + 344, 4096);
  poke16(kWork960 + 346, 4096);
  poke16(kWork960 + 348, 4096);
  call(kStart, kWork960, 3, 0);
  // The call log accumulates: the start accounts for one multiplication and the tick for the
  // second. That tick also ends the one-tick record 0.
  EXPECT_EQ(calls_of("MulMatrix0").size(), 1u);
  call(kTick, kWork960);
  EXPECT_EQ(calls_of("MulMatrix0").size(), 2u);
  EXPECT_EQ(current(), 1u);
}

TEST_F(ObjAnimTest, PartsComposeDownTheTreeAndJointsFollow) {
  uint32_t w = kWork1444;
  put_parts(w, {{0, 1}, {1, 0}, {0x80, 2}});
  // In joint space the offset (10, 0, 0) is turned by part 0's matrix into (0, 0, -10), which is
  // why the second joint has z 324 - 10 = 314.
  poke32(w + 156, kOffsets);
  put_svector(kOffsets + 8, 10, 0, 0);
  put_svector(w + 20, 100, 200, 300);
  poke16(w + 84, 1024);  // ignored by the heading-only root
  poke16(w + 88, 1024);
  for (uint32_t a : {344u, 346u, 348u}) poke16(w + a, 4096);
  put_entry(0, 1, 2, 3);
  // A full turn is 4096, so 1024 is 90 degrees. Entry 0 is the root offset; entry 1 turns part 0
  // about y, and entry 2 turns part 1 about z on top of its parent.
  put_entry(1, 0, 1024, 0);
  put_entry(2, 0, 0, 1024);
  put_svector(w + 384 + 8 * 3, 7, 7, 7);    // the unbuilt part's joint stays
  // Markers in the translation words of each 32-byte matrix: building the rotations must leave
  // them alone.
  for (uint32_t i = 0; i < 4; ++i) put_vector(w + 576 + 32 * i + 20, 11, 12, 13);

  call(kPartsHeading, w);
  const int32_t ident[3][3] = {{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}};
  const int32_t m0[3][3] = {{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}};
  const int32_t m1[3][3] = {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}};
  expect_rows(w + 352, ident);
  expect_rows(w + 576, m0);
  expect_rows(w + 576 + 32, m1);
  expect_rows(w + 576 + 64, m0);  // index 0 copies part 0, whatever its parent
  // The root offset (1, 2, 3) is multiplied by 8 and added to the position: 100 + 8, 200 + 16, 300
  // + 24.
  expect_svector(w + 384, 108, 216, 324);
  expect_svector(w + 384 + 8, 108, 216, 314);
  expect_svector(w + 384 + 16, 108, 216, 324);
  expect_svector(w + 384 + 24, 7, 7, 7);
  for (uint32_t i = 0; i < 4; ++i) expect_vector(w + 576 + 32 * i + 20, 11, 12, 13);
  expect_svector(kPoseBuf, 8, 16, 24);

  // The multiplication by 8 is done in place in the pose buffer, so a second build without a fresh
  // unpack scales the offset again, from 8 to 64.
  call(kPartsHeading, w);
  expect_svector(kPoseBuf, 64, 128, 192);
  expect_svector(w + 384, 164, 328, 492);  // the offset grew again
}

TEST_F(ObjAnimTest, TheSmallLayoutAndTheThreeAngleRoot) {
  // Eight areas of 960 bytes past slot 32, hence the id 40 poked below.
  uint32_t w = kWork960 + 960 * 8;
  poke8(w + 1, 40);
  put_parts(w, {});
  poke16(w + 84, 1024);
  poke16(w + 86, 0);
  for (uint32_t a : {344u, 346u, 348u}) poke16(w + a, 4096);
  // With no turn of its own, part 0 must equal the root, here 90 degrees about x.
  put_entry(1, 0, 0, 0);
  call(kPartsAll, w);
  const int32_t rx[3][3] = {{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}};
  expect_rows(w + 488, rx);
  expect_rows(w + 352, rx);
  EXPECT_EQ(peek16(w + 576), 0u) << "the large layout's place is untouched";
}

TEST_F(ObjAnimTest, ScaleFactorsByViewLevelWithAndWithoutRecords) {
  std::vector<std::array<int32_t, 4>> seen;  // matrix, x, y, z
  // Stands in for ScaleMatrix and copies the factors out of guest memory during the call, so the
  // list shows what each matrix was to be scaled by.
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    port::guest_rec f = rec(c.args[1]);
    seen.push_back({int32_t(c.args[0]), f.get(kapu::kVecX), f.get(kapu::kVecY), f.get(kapu::kVecZ)});
    return 0u;
  });
  uint32_t w = kWork960;
  poke16(w + 344, 8192);
  poke16(w + 346, 4096);
  poke16(w + 348, uint16_t(-4096));
  poke8(kLevel, 2);
  struct row {
    uint32_t count;
    bool records;
    std::vector<std::array<int32_t, 4>> expected;
  };
  // Level 2 multiplies the scales by 4. Without records the result is cut to 16 bits, so 8192 * 4
  // = 32768 reads as -32768. With records each factor is then taken in 32nds and 32768 survives:
  // the root's y is 16384 * 8 / 32 = 4096, and part 0's z is -16384 * 2 / 32 = -1024.
  const int32_t root = int32_t(w + 352), m0 = int32_t(w + 488);
  const row rows[] = {
      {0, false, {{root, -32768, 16384, -16384}}},
      {1, false, {{root, -32768, 16384, -16384}, {m0, -32768, 16384, -16384}}},
      {1, true, {{root, 32768, 4096, -8192}, {m0, 16384, 0, -1024}}},
  };
  for (const row& r : rows) {
    seen.clear();
    poke8(w + 249, r.count);
    // The two values differ in bit 0x40 alone, which switches the scale records on; without it the
    // bytes poked below have no effect.
    poke8(w + 6, r.records ? 0x43 : 0x03);
    put_words(w + 904, {0x00100820, 0x00020010});  // root 32/8/16, part 0 16/0/2
    call(kParts, w, 0x80150000);
    EXPECT_EQ(seen, r.expected) << r.count << " " << r.records;
  }
}

TEST_F(ObjAnimTest, ScaleResetsSetOnlyThreeBytesOfEachRecord) {
  // The fills cover 25 and 14 four-byte records, each run ending exactly at the end of its work
  // area. The reset value 0x20 is 32, the neutral factor, and the surviving 0x99 shows that the
  // fourth byte is skipped.
  fill(kWork1444 + 1344, 100, 0x99);
  fill(kWork960 + 904, 56, 0x99);
  call(kResetScale1444, kWork1444);
  call(kResetScale960, kWork960);
  EXPECT_EQ(peek32(kWork1444 + 1344), 0x99202020u);
  EXPECT_EQ(peek32(kWork1444 + 1344 + 96), 0x99202020u);
  EXPECT_EQ(peek32(kWork960 + 904 + 52), 0x99202020u);
  EXPECT_EQ(peek8(kWork960 + 960), 0u) << "the next record is untouched";
}

}  // namespace

}  // namespace obj_anim_test
