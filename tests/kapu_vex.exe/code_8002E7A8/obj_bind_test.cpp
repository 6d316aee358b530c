// Model binding to resource tables.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/game_harness.h"

namespace obj_bind_test {

namespace {

// Guest addresses of the binders under test. Each looks up a work's kind and class in a resource
// table, plus a subtype when it gets a pointer to one, and stores words of the matching entry in
// the work. kBind takes the table as an argument; the other three get only the work and the
// subtype pointer, so the tests must put their tables at the addresses those functions read.
constexpr uint32_t kBind = 0x8002FA38, kBindStage = 0x8002F9C4;
constexpr uint32_t kBindCommon = 0x8002F9EC, kBindExtra = 0x8002FA10;
constexpr uint32_t kTable = 0x8016C000;
constexpr uint32_t kWork960 = 0x8009F108, kWork1444 = 0x800C3580;
constexpr uint32_t kWork268 = 0x8009CF88, kWork72 = 0x800A3B40;
constexpr uint32_t kEveWork = 0x800A2D08, kPlayer0 = 0x800B51B0;
constexpr uint32_t kSubByte = 0x80150000;

// In guest memory an entry takes 16 bytes: three key bytes, a spare byte at +3, then three words
// from +4. put_table writes it field by field.
struct entry {
  uint8_t kind, cls, sub;
  uint32_t data, pose_block, motion;
};

class ObjBindTest : public port_test::GameTest {
 protected:
  // INT32_MIN stands for the list's own length, which leaves 0 and -1 free to be written as real
  // counts.
  static constexpr int32_t kCountOfEntries = INT32_MIN;
  void put_table(uint32_t table, std::initializer_list<entry> es, int32_t count = kCountOfEntries) {
    poke32(table, uint32_t(count != kCountOfEntries ? count : int32_t(es.size())));
    uint32_t a = table + 4;
    for (const entry& e : es) {
      poke8(a, e.kind);
      poke8(a + 1, e.cls);
      poke8(a + 2, e.sub);
      poke8(a + 3, 0xCC);
      poke32(a + 4, e.data);
      poke32(a + 8, e.pose_block);
      poke32(a + 12, e.motion);
      a += 16;
    }
  }
  void work(uint32_t w, uint32_t id, uint32_t cls, uint32_t sub) {
    poke8(w + 1, id);
    poke8(w + 2, cls);
    poke8(w + 3, sub);
  }
};

TEST_F(ObjBindTest, ALargeWorkTakesPartsOffsetsPosesAndMotions) {
  work(kWork960, 32, 9, 3);
  // The last two entries match equally well, so the 0x8018 values expected below show that the
  // first match wins.
  put_table(kTable, {{0x20, 9, 1, 0x80170000, 0x80171000, 0x80172000},
                     {0x20, 9, 3, 0x80180000, 0x80181000, 0x80182000},
                     {0x20, 9, 3, 0x80190000, 0x80191000, 0x80192000}});
  for (uint32_t i = 0; i < 24; ++i) poke32(0x80180010 + 4 * i, 0x11110000 + i);
  // The block's first word goes to +156 of the work, and the address just past that word,
  // 0x80181004, goes to +160.
  poke32(0x80181000, 0x80183000);
  poke8(kSubByte, 3);
  EXPECT_EQ(call(kBindStage, kWork960, kSubByte), 1u);
  EXPECT_EQ(peek32(kWork960 + 136), 0x80180000u);
  EXPECT_EQ(peek32(kWork960 + 144), 0x80182000u);
  EXPECT_EQ(peek32(kWork960 + 156), 0x80183000u);
  EXPECT_EQ(peek32(kWork960 + 160), 0x80181004u);
  for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek32(kWork960 + 248 + 4 * i), 0x11110000 + i);
  EXPECT_EQ(peek32(kWork960 + 344), 0u) << "nothing past the part records";
}

TEST_F(ObjBindTest, WithoutASubtypeTheFirstEntryOfKindAndClassWins) {
  work(kWork1444, 65, 4, 7);
  // The second entry must win although the third has the work's own subtype 7: with a null pointer
  // the byte at +3 of the work plays no part.
  put_table(0x80190000, {{0x40, 5, 0, 1, 0x80171000, 0}, {0x40, 4, 2, 0x80175000, 0x80171000, 0},
                         {0x40, 4, 7, 0x80176000, 0x80171000, 0}});
  EXPECT_EQ(call(kBindCommon, kWork1444, 0), 1u);
  EXPECT_EQ(peek32(kWork1444 + 136), 0x80175000u);
}

TEST_F(ObjBindTest, CommonClass268WorksUseTheSecond268PoolsEntries) {
  struct row {
    uint8_t cls, kind_used;
  };
  for (const row& r : {row{0x85, 0x10}, row{0x05, 0x60}}) {
    work(kWork268, 96, r.cls, 0);
    poke32(kWork268 + 136, 0);
    // The decoy comes first and has the other kind (0x10 ^ 0x70 = 0x60 and the reverse), so a
    // wrong choice of kind would bind 0x801A0000.
    put_table(0x801F2000, {{uint8_t(r.kind_used ^ 0x70), r.cls, 0, 0x801A0000, 0, 0},
                           {r.kind_used, r.cls, 0, 0x801B0000, 0, 0}});
    EXPECT_EQ(call(kBindExtra, kWork268, 0), 1u);
    EXPECT_EQ(peek32(kWork268 + 136), 0x801B0000u) << int(r.cls);
    EXPECT_EQ(peek32(kWork268 + 144), 0u);
  }
}

TEST_F(ObjBindTest, SmallWorksGetTheirDataWordOnlyAndEventAndPlayerWorksNothing) {
  work(kWork72 + 72 * 40, 168, 2, 0);
  work(kEveWork, 192, 2, 0);
  work(kPlayer0, 0, 2, 0);
  put_table(kTable, {{0x80, 2, 0, 0x80170000, 0x80171000, 0x80172000},
                     {0xC0, 2, 0, 0x80170000, 0, 0},
                     {0x00, 2, 0, 0x80170000, 0, 0}});
  // A large work's write at +136 would land at +64 of this next record, since 136 - 72 = 64.
  fill(kWork72 + 72 * 41, 72, 0xA5);
  auto before_eve = bytes(kEveWork, 36);
  auto before_pl = bytes(kPlayer0, 1524);
  EXPECT_EQ(call(kBind, kWork72 + 72 * 40, kTable, 0), 1u);
  EXPECT_EQ(peek32(kWork72 + 72 * 40 + 20), 0x80170000u);
  EXPECT_EQ(bytes(kWork72 + 72 * 41, 72), std::vector<uint8_t>(72, 0xA5));
  EXPECT_EQ(call(kBind, kEveWork, kTable, 0), 1u);
  EXPECT_EQ(call(kBind, kPlayer0, kTable, 0), 1u);
  EXPECT_EQ(bytes(kEveWork, 36), before_eve);
  EXPECT_EQ(bytes(kPlayer0, 1524), before_pl);
}

TEST_F(ObjBindTest, NoEntryStopsTheRunAfterOneLine) {
  struct row {
    int32_t count;
    uint8_t sub;
  };
  // Subtype 9 is in no entry; the other two rows have a match lying beyond the count. Read as
  // unsigned, -1 would let the search reach it, so the count has to be taken as signed.
  for (const row& r : {row{2, 9}, row{0, 1}, row{-1, 1}}) {
    work(kWork960, 32, 9, 1);
    put_table(kTable, {{0x20, 9, 1, 0x80170000, 0x80171000, 0}, {0x60, 9, 1, 0, 0, 0}},
              r.count);
    poke8(kSubByte, r.sub);
    testing::internal::CaptureStderr();
    EXPECT_TRAP(port::kTrapOutOfBounds, call(kBind, kWork960, kTable, kSubByte));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("kind 0x20 class 0x09 subtype " + std::to_string(r.sub) +
                       " in table 0x8016C000"),
              std::string::npos)
        << err;
    EXPECT_EQ(peek32(kWork960 + 136), 0u);
  }
}

}  // namespace

}  // namespace obj_bind_test
