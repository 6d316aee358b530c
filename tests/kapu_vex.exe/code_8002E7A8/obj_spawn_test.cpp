// Spawning from placement lists.
#include <gtest/gtest.h>

#include "tests/support/game_harness.h"

namespace obj_spawn_test {

namespace {

// The spawner takes the address of a placement list and a flag that says whether player records
// count. It walks the 20-byte records up to the end marker, takes a work from the pool that a
// record's kind selects, and copies the record's fields into it.
constexpr uint32_t kSpawn = 0x8002EA50;
constexpr uint32_t kList = 0x80150000;
constexpr uint32_t kWork960 = 0x8009F108, kAlloc960 = 0x800987E8;
constexpr uint32_t kWork268 = 0x8009CF88, kAlloc268 = 0x800987CC;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kEveWork = 0x800A2D08;
constexpr uint32_t kPresence = 0x8009888C;
// The second player work follows the first directly: 0x800B51B0 + 1524 = 0x800B57A4.
constexpr uint32_t kPlayer0 = 0x800B51B0, kPlayer1 = 0x800B57A4;

struct place {
  uint8_t flags, kind, cls, sub;
  uint16_t routine;
  // Heading in steps of 16 angle units: 0x40 becomes 1024, a quarter turn, and 0x20 becomes 512.
  uint8_t heading16;
  int32_t param;
  int16_t x, y, z, w;
};

class ObjSpawnTest : public port_test::GameTest {
 protected:
  // Writes the records and the end marker.
  void put_list(std::initializer_list<place> recs) {
    uint32_t a = kList;
    for (const place& p : recs) {
      poke8(a + 0, p.flags);
      poke8(a + 1, p.kind);
      poke8(a + 2, p.cls);
      poke8(a + 3, p.sub);
      poke16(a + 4, p.routine);
      // A filler for the record byte at the same offset as a work's run flags. If it were copied
      // along with its neighbours, the run flags would read 0xEE and not 3.
      poke8(a + 6, 0xEE);
      poke8(a + 7, p.heading16);
      poke32(a + 8, uint32_t(p.param));
      poke16(a + 12, uint16_t(p.x));
      poke16(a + 14, uint16_t(p.y));
      poke16(a + 16, uint16_t(p.z));
      poke16(a + 18, uint16_t(p.w));
      a += 20;
    }
    // The end marker sits in the flags byte of the record after the last one, so no real record
    // may have flags 0xFF.
    poke8(a, 0xFF);
  }
};

TEST_F(ObjSpawnTest, ALargeWorkTakesEveryFieldOfItsRecord) {
  put_list({{0x43, 0x20, 7, 2, 0x0105, 0x40, -5, -100, 20, 300, 0x1234}});
  // The allocator overwrites this with 3, so finding 3 later shows both that it ran and that the
  // spawner left the byte alone.
  poke8(kWork960 + 6, 0x55);  // the allocator's own start values
  call(kSpawn, kList, 0);
  EXPECT_EQ(peek32(kAlloc960), 0x80000000u);
  EXPECT_EQ(peek8(kWork960 + 0), 0x43u);
  EXPECT_EQ(peek8(kWork960 + 2), 7u);
  EXPECT_EQ(peek8(kWork960 + 3), 2u);
  EXPECT_EQ(peek16(kWork960 + 4), 0x0105u);
  EXPECT_EQ(peek8(kWork960 + 6), 3u) << "run flags as the allocator left them";
  EXPECT_EQ(peek_s32(kWork960 + 12), -5);
  // The halfword position is stored twice, at +20 and at +44, each time with the fourth halfword
  // behind it.
  for (uint32_t pos : {20u, 44u}) {
    EXPECT_EQ(peek_s16(kWork960 + pos), -100);
    EXPECT_EQ(peek_s16(kWork960 + pos + 2), 20);
    EXPECT_EQ(peek_s16(kWork960 + pos + 4), 300);
    EXPECT_EQ(peek16(kWork960 + pos + 6), 0x1234u);
  }
  // The same place in 16.16 form, also stored twice: -100 becomes 0xFF9C0000, 20 becomes
  // 0x00140000 and 300 becomes 0x012C0000.
  for (uint32_t pos : {28u, 52u}) {
    EXPECT_EQ(peek32(kWork960 + pos), 0xFF9C0000u);
    EXPECT_EQ(peek32(kWork960 + pos + 4), 0x00140000u);
    EXPECT_EQ(peek32(kWork960 + pos + 8), 0x012C0000u);
  }
  // The heading goes to both angle fields: 0x40 * 16 = 1024.
  EXPECT_EQ(peek16(kWork960 + 86), 1024u);
  EXPECT_EQ(peek16(kWork960 + 94), 1024u);
}

TEST_F(ObjSpawnTest, SmallAndEventWorksTakeTheirOwnPositionFields) {
  put_list({{0x01, 0x80, 9, 1, 0, 0x10, 77, 10, -20, 30, 0x0404},
            {0x02, 0xC0, 4, 0, 0x0201, 0, 88, 1, 2, 3, 4}});
  call(kSpawn, kList, 0);
  EXPECT_EQ(peek8(kWork72), 0x01u);
  EXPECT_EQ(peek8(kWork72 + 2), 9u);
  EXPECT_EQ(peek_s32(kWork72 + 12), 77);
  // A small work has its place at +28 and a copy at +56, where the fourth halfword lands at +62.
  // An event work has a single one at +20.
  EXPECT_EQ(peek_s16(kWork72 + 28), 10);
  EXPECT_EQ(peek_s16(kWork72 + 30), -20);
  EXPECT_EQ(peek_s16(kWork72 + 32), 30);
  EXPECT_EQ(peek_s16(kWork72 + 56), 10);
  EXPECT_EQ(peek_s16(kWork72 + 60), 30);
  EXPECT_EQ(peek16(kWork72 + 62), 0x0404u);
  EXPECT_EQ(peek8(kEveWork), 0x02u);
  EXPECT_EQ(peek16(kEveWork + 4), 0x0201u);
  EXPECT_EQ(peek_s16(kEveWork + 20), 1);
  EXPECT_EQ(peek_s16(kEveWork + 26), 4);
}

// Kind 0x40 takes a 1444-byte work (the large record's fields), kind 0xE0
// an 80-byte work (the small record's): each pool's first slot, its
// allocation bit set.
TEST_F(ObjSpawnTest, The1444AndThe80BytePoolsTakeTheirKinds) {
  const struct {
    uint8_t kind;
    uint32_t work, alloc;
    bool large;
  } pools[] = {{0x40, 0x800C3580, 0x80098B20, true}, {0xE0, 0x800BF118, 0x800989CC, false}};
  for (const auto& c : pools) {
    SCOPED_TRACE(c.kind);
    put_list({{0x41, c.kind, 5, 3, 0x0102, 0x20, -9, -100, 20, 300, 0x0404}});
    call(kSpawn, kList, 0);
    EXPECT_EQ(peek32(c.alloc), 0x80000000u);
    EXPECT_EQ(peek8(c.work), 0x41u);
    EXPECT_EQ(peek8(c.work + 2), 5u);
    EXPECT_EQ(peek_s32(c.work + 12), -9);
    // The large record's place at +20 (and 16.16 at +28), the small one's
    // at +28 with its last halfword at +62.
    const uint32_t place = c.large ? 20 : 28;
    EXPECT_EQ(peek_s16(c.work + place), -100);
    EXPECT_EQ(peek_s16(c.work + place + 2), 20);
    EXPECT_EQ(peek_s16(c.work + place + 4), 300);
    if (c.large) {
      EXPECT_EQ(peek8(c.work + 3), 3u);
      EXPECT_EQ(peek16(c.work + 4), 0x0102u);
      EXPECT_EQ(peek32(c.work + 28), 0xFF9C0000u);
      EXPECT_EQ(peek16(c.work + 86), 512u);
    } else {
      EXPECT_EQ(peek16(c.work + 62), 0x0404u);
    }
  }
}

TEST_F(ObjSpawnTest, AListStartingWithTheEndSpawnsNothing) {
  poke8(kList, 0xFF);
  // A valid kind follows the marker, so a spawner that looked at the kind before the end marker
  // would create a work here.
  poke8(kList + 1, 0x20);
  call(kSpawn, kList, 1);
  EXPECT_EQ(peek32(kAlloc960), 0u);
  EXPECT_EQ(peek32(kPresence), 0u);
}

TEST_F(ObjSpawnTest, UnknownKindsAndAFullPoolDropOnlyTheirRecords) {
  std::vector<place> recs;
  // 0x21 differs from a valid kind only in its lowest bit, which shows that the whole byte has to
  // match. 0xA0 belongs to no pool either.
  recs.push_back({1, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  recs.push_back({1, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Seventeen records for sixteen slots, each with its index as the class, so the contents of a
  // slot tell which record filled it.
  for (int i = 0; i < 17; ++i) recs.push_back({1, 0x20, uint8_t(i), 0, 0, 0, 0, 0, 0, 0, 0});
  recs.push_back({1, 0x60, 5, 0, 0, 0, 0, 0, 0, 0, 0});
  uint32_t a = kList;
  for (const place& p : recs) {
    poke8(a, p.flags);
    poke8(a + 1, p.kind);
    poke8(a + 2, p.cls);
    a += 20;
  }
  poke8(a, 0xFF);
  call(kSpawn, kList, 0);
  // The sixteen slots are the top half of the mask word.
  EXPECT_EQ(peek32(kAlloc960), 0xFFFF0000u);
  EXPECT_EQ(peek8(kWork960 + 960 * 15 + 2), 15u) << "the 17th record is dropped";
  EXPECT_EQ(peek32(kAlloc268), 0x80000000u) << "later records still spawn";
  EXPECT_EQ(peek8(kWork268 + 2), 5u);
}

TEST_F(ObjSpawnTest, PlayerRecordsFillAPlayerWorkOnlyWithPlayers) {
  // For kind 0 the subtype picks the player, here the second one.
  put_list({{0x03, 0x00, 0, 1, 0, 0x20, 9, 5, 6, 7, 0}});
  // Both fields are set beforehand because a player work does not come from a pool allocator: the
  // state word must be cleared by the spawner itself, and the run flags must survive.
  poke32(kPlayer1 + 8, 0xFFFFFFFF);
  poke8(kPlayer1 + 6, 0x21);
  call(kSpawn, kList, 0);
  EXPECT_EQ(peek32(kPresence), 0u);
  EXPECT_EQ(peek8(kPlayer1), 0u);

  call(kSpawn, kList, 1);
  // Player 1 is the second bit from the top, 0x80000000 >> 1.
  EXPECT_EQ(peek32(kPresence), 0x40000000u);
  EXPECT_EQ(peek8(kPlayer1), 0x03u);
  EXPECT_EQ(peek32(kPlayer1 + 8), 0u) << "state bytes cleared";
  EXPECT_EQ(peek8(kPlayer1 + 6), 0x21u) << "run flags kept";
  EXPECT_EQ(peek_s16(kPlayer1 + 20), 5);
  EXPECT_EQ(peek32(kPlayer1 + 36), 0x00070000u);
  EXPECT_EQ(peek16(kPlayer1 + 86), 512u);
  EXPECT_EQ(peek8(kPlayer0), 0u);
}

TEST_F(ObjSpawnTest, Class17SpawnsOnlyInTheRoomItsGateNames) {
  struct row {
    uint8_t open, stage, room;
    bool spawns;
  };
  // The first row meets all three conditions; each of the others breaks just one: the gate is
  // shut, the room differs, or the stage differs.
  const row rows[] = {{1, 4, 2, true}, {0, 4, 2, false}, {1, 4, 3, false}, {1, 5, 2, false}};
  for (const row& r : rows) {
    // Frees the slot taken by the row before, so that the mask shows the result of this row alone.
    poke32(kAlloc268, 0);
    poke8(0x800C1B60, 4);  // current stage
    poke8(0x800C1B61, 2);  // current room
    poke8(0x800C1B88, r.open);
    poke8(0x800C1B89, r.stage);
    poke8(0x800C1B8A, r.room);
    put_list({{1, 0x60, 17, 0, 0, 0, 0, 0, 0, 0, 0}});
    call(kSpawn, kList, 0);
    EXPECT_EQ(peek32(kAlloc268), r.spawns ? 0x80000000u : 0u)
        << int(r.open) << " " << int(r.stage) << " " << int(r.room);
  }
}

}  // namespace

}  // namespace obj_spawn_test
