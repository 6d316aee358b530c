// The common class routines: dispatch through each class's state table by
// console address, the shot's entry into the model contact list, the empty
// and release routines, and the blast's hit volume with its ground shock.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace fx_classes_test {

namespace {


constexpr uint32_t kPlShotMain = 0x800437A8;
constexpr uint32_t kFxBlastRun = 0x800441CC;
constexpr uint32_t kBlastSubStates = 0x8008A214;
// The volume tests put this routine in the sub-state table as an empty behaviour, so whatever they
// observe comes from the run routine around it.
constexpr uint32_t kBlastSubNone1 = 0x8004492C;

// A routine outside the module: the call leaves through the fallback and is
// recorded with its words.
constexpr uint32_t kElsewhere = 0x80120040;

// The stub answers kElsewhere with 0x5150 plus its first argument and every other address with 0.
// One return value therefore shows that the right routine was reached, that it was handed the
// work, and that its result came back unchanged.
class FxClassesTest : public port_test::FxTest {
 protected:
  void SetUp() override {
    by_address = [](const port_test::address_call& c) {
      return c.address == kElsewhere ? 0x5150u + c.args[0] : 0u;
    };
  }
};

// Each row seeds the class's table so that only entry 3 gives a recognisable answer, then runs the
// class routine once. The blast's run routine is the one row that dispatches on byte +9; the
// others use byte +8.
TEST_F(FxClassesTest, EachMemberRunsItsTableEntryByItsStateByte) {
  struct row { const char* name; uint32_t at; uint32_t state_byte; uint32_t table; uint32_t pool; };
  const row rows[] = {
      {"Pl_strike_main", 0x800433C0, 8, 0x8008A0CC, kPool268b},
      {"Pl_shot_main", 0x800437A8, 8, 0x8008A0D8, kPool268b},
      {"Fx_blast_main", 0x80043F34, 8, 0x8008A208, kPool72},
      {"Fx_blast_run", 0x800441CC, 9, 0x8008A214, kPool72},
      {"Fx_swell_main", 0x8004495C, 8, 0x8008A220, kPool72},
      {"Fx_flash_main", 0x80044AB0, 8, 0x8008A250, kPool72},
      {"Fx_puff_main", 0x80044C58, 8, 0x8008A258, kPool72},
      {"Fx_spark_main", 0x80045074, 8, 0x8008A288, kPool72},
      {"Fx_sprite_main", 0x80045238, 8, 0x8008A290, kPool72},
      {"Item_drop_main", 0x8004569C, 8, 0x8008A358, kPool72},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    uint32_t work = r.pool + 72 * 3;
    fill(work, 72, 0);
    poke8(work, 3);
    poke8(work + 14, 2);  // a blast with no hit volume
    // The other state byte names a different entry: only the right one runs.
    poke8(work + 8, 2);
    // Both state bytes get 2 first and the row's own byte is then raised to 3, so reading the
    // wrong one reaches entry 2, where the stub answers 0.
    poke8(work + 9, 2);
    poke8(work + r.state_byte, 3);
    table(r.table, {0, 0, 0x80120080, kElsewhere});
    // The log carries over from row to row, and the size check below would count earlier calls
    // without this.
    address_calls.clear();
    // For Fx_blast_main the work is 0x800A3C18, so the expected result is 0x800A8D68.
    EXPECT_EQ(call(r.at, work), 0x5150u + work);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kElsewhere);
    EXPECT_EQ(address_calls[0].args[0], work);
  }
}

// The order under test is state routine first, then listing and clearing. The routine must still
// see the contact result of the previous frame at +124, and its own return value must survive the
// listing.
TEST_F(FxClassesTest, TheShotEntersTheContactListAfterItsStateRoutine) {
  uint32_t shot = kPool268b + 268;
  table(0x8008A0D8, {kElsewhere});
  // This replaces the stub from SetUp. The check inside it runs in the middle of the call, which
  // is the one moment when the order of routine and clearing can be seen.
  by_address = [this, shot](const port_test::address_call&) {
    EXPECT_EQ(peek16(shot + 124), 0x4444u) << "the contact result is cleared after the routine";
    return 7u;
  };
  poke8(shot, 3);
  poke16(shot + 124, 0x4444);
  EXPECT_EQ(call(kPlShotMain, shot), 7u);
  EXPECT_EQ(peek32(kContactListEnd), kContactList + 4);
  EXPECT_EQ(peek32(kContactList), shot);
  EXPECT_EQ(peek16(shot + 124), 0u);
  // A shot that released itself (byte +0 = 0) is not listed.
  poke8(shot, 0);
  // The stub runs for this call too and expects the old contact value, so it has to be written
  // again after the first call cleared it.
  poke16(shot + 124, 0x4444);
  call(kPlShotMain, shot);
  // The end pointer still stands one word past the start, which is the entry made by the first
  // call.
  EXPECT_EQ(peek32(kContactListEnd), kContactList + 4);
}

// An empty routine must return 0 and leave the first 72 bytes as they were, with no release
// pending and no hit volume registered. Each is reached through its class routine, so the
// wrapper's own side effects are checked as well.
TEST_F(FxClassesTest, EmptyRoutinesKeepTheWorkAliveAndVisible) {
  struct row { const char* name; uint32_t main, table, state_byte, empty; };
  const row rows[] = {
      {"Pl_shot_state_none", 0x800437A8, 0x8008A0D8, 8, 0x80043DF8},
      {"Fx_swell_state_none1", 0x8004495C, 0x8008A220, 8, 0x80044AA0},
      {"Fx_swell_state_none2", 0x8004495C, 0x8008A220, 8, 0x80044AA8},
      {"Fx_blast_sub_none1", 0x800441CC, 0x8008A214, 9, 0x8004492C},
      {"Fx_blast_sub_none2", 0x800441CC, 0x8008A214, 9, 0x80044934},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    uint32_t work = kPool268b + 268 * 2;  // lies inside no list the routines touch
    // A nonzero filler makes a stray write of zero show up in the comparison.
    fill(work, 72, 0x5A);
    poke8(work, 0x07);
    poke8(work + 6, 0x03);
    poke8(work + 8, 1);
    poke8(work + 9, 1);
    poke8(work + 14, 2);  // no blast volume
    poke16(work + 124, 0);
    // Both state bytes hold 1, so the routine goes in entry 1 whichever byte the class reads.
    table(r.table, {0, r.empty});
    auto before = bytes(work, 72);
    EXPECT_EQ(call(r.main, work), 0u);
    EXPECT_EQ(bytes(work, 72), before);
    EXPECT_EQ(peek32(kPendingMask268b), 0u);
    EXPECT_EQ(hit_count(), 0u);
  }
}

// Release happens in two steps: the routine clears byte +0 and sets the slot's pending bit, while
// the allocation bit stays set. A slot is therefore not handed out again within the frame that
// released it.
TEST_F(FxClassesTest, ReleaseRoutinesFreeTheSlotAfterTheFrame) {
  struct row { const char* name; uint32_t at; };
  const row rows[] = {
      {"Fx_blast_release", 0x8004493C},
      {"Fx_swell_release", 0x80044A80},
      {"Fx_sprite_release", 0x8004557C},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Clearing both masks makes the allocator start over, so every row gets slots 0 and 1 again.
    put_words(kAllocMask72, {0, 0});
    put_words(kPendingMask72, {0, 0});
    uint32_t a = alloc72(), b = alloc72();
    ASSERT_EQ(b, kPool72 + 72);
    poke8(a, 0x07);
    poke8(b, 0x27);
    call(r.at, b);
    EXPECT_EQ(peek8(b), 0u);
    EXPECT_EQ(peek8(a), 0x07u);
    // Slot n is bit 31 - n, so slot 1 is 0x40000000; slots 0 and 1 together make the 0xC0000000
    // expected in the allocation mask.
    EXPECT_EQ(words(kPendingMask72, 2), (std::vector<uint32_t>{0x40000000, 0}));
    EXPECT_EQ(peek32(kAllocMask72), 0xC0000000u) << "still taken until the commit";
  }
}

// ---- the blast's hit volume -------------------------------------------------------

class BlastVolumeTest : public port_test::FxTest {
 protected:
  static constexpr uint32_t kBlast = kPool72 + 72 * 5;  // slot id 133
  static constexpr uint32_t kPl0 = 0x800B51B0;
  void SetUp() override {
    // Only entry 0 is filled, so these tests rely on byte +9 of the blast being 0.
    table(kBlastSubStates, {kBlastSubNone1});
    // The word is little-endian, so size column 2, set at +13 below, picks 0x33. That is the low
    // byte of the 0x10000033 expected for ordinary volumes.
    put_words(0x80097DDC, {0x44332211});  // attack bytes by size column
    poke8(kBlast, 0x07);
    poke8(kBlast + 1, 133);
    poke8(kBlast + 2, 0x80);
    poke8(kBlast + 8, 1);
    poke8(kBlast + 13, 2);
    put_svector(kBlast + 56, 1000, -200, 3000);
    poke16(kBlast + 62, 201);  // radius 100
  }
};

// Choice 1 gives side 0x4000 outright. Choice 0 lets bit 6 of the subtype decide between 0xA000
// and 0xC000, and the tested values 2 and 255 register nothing. Subtype 6 with shock level 0 still
// makes a volume, but with a fixed effect word instead of the attack byte.
TEST_F(BlastVolumeTest, TheSideAndAttackFollowTheChoiceAndSubtype) {
  struct row {
    const char* name;
    uint32_t choice, subtype, shock;
    bool volume;
    uint32_t side, value;
  };
  const row rows[] = {
      {"player's side", 1, 0x40, 0, true, 0x4000, 0x10000033},
      {"side by subtype: bit 6", 0, 0x42, 0, true, 0xA000, 0x10000033},
      {"side by subtype: default", 0, 0x02, 0, true, 0xC000, 0x10000033},
      {"shock subtype without a level", 0, 6, 0, true, 0xC000, 0x31000000},
      {"choice 2: no volume", 2, 0x02, 0, false, 0, 0},
      {"choice 255: no volume", 255, 0x40, 0, false, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // With the count back at 0, each row's volume lands in entry 0, where hit(0) reads it.
    poke32(kHitCountAt, 0);
    poke32(0x800986C4, 0);
    poke8(kBlast + 3, r.subtype);
    poke8(kBlast + 14, r.choice);
    poke8(kBlast + 15, r.shock);
    call(kFxBlastRun, kBlast);
    if (!r.volume) {
      EXPECT_EQ(hit_count(), 0u);
      continue;
    }
    ASSERT_EQ(hit_count(), 1u);
    hit_entry h = hit(0);
    EXPECT_EQ(h.x, 1000);
    EXPECT_EQ(h.y, -200);
    EXPECT_EQ(h.z, 3000);
    // The low bits hold a quarter of the radius: 201 halves to 100, and 100 / 4 is 25.
    EXPECT_EQ(h.flags, r.side | 25u);
    // The slot id sits in the top byte above the low 24 bits of address 0x800986C0, giving
    // 0x850986C0.
    EXPECT_EQ(h.link, 133u << 24 | 0x0986C0u);
    EXPECT_EQ(h.effect, r.value);
    EXPECT_EQ(peek32(0x800986C4), 128u);
  }
}

// Subtype 6 with a nonzero level acts on the player directly instead of registering a volume.
// Levels 1, 2 and 3 add 0x20, 0x30 and 0x40 to the damage in the word at +392 and set 0x11 in its
// top byte. The edge counts as inside: 60 and 80 give 10000, equal to 100 squared, while 61 and 80
// give 10121 and miss.
TEST_F(BlastVolumeTest, TheGroundShockHurtsPlayer0OnTheGroundInsideTheSphere) {
  struct row { const char* name; uint32_t level; int dx, dz; uint32_t airborne; uint32_t flags; };
  const row rows[] = {
      {"level 1, distance 100", 1, 60, 80, 0, 0x11000030},
      {"level 2", 2, 0, 0, 0, 0x11000040},
      {"level 3", 3, -80, 60, 0, 0x11000050},
      {"level 4 counts as 1", 4, 0, 0, 0, 0x11000030},
      {"just outside", 3, 61, 80, 0, 0x00000010},
      {"airborne", 3, 0, 0, 1, 0x00000010},
      {"far on both axes (squares beyond 32 bits)", 3, 32000, -32000, 0, 0x00000010},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke32(kHitCountAt, 0);
    poke8(kBlast + 3, 6);
    poke8(kBlast + 14, 0);
    poke8(kBlast + 15, r.level);
    // In the far row x becomes 33000, which a signed halfword holds as -32536. The squares of
    // -33536 and -32000 then add up to 2148663296, past the signed 32-bit limit; a wrapped
    // negative sum would count as inside the sphere.
    put_svector(kPl0 + 20, 1000 + r.dx, -200, 3000 + r.dz);
    poke8(kPl0 + 116, r.airborne);
    // The shock adds to this word, so every row has to start from the same 0x10.
    poke32(kPl0 + 392, 0x00000010);
    call(kFxBlastRun, kBlast);
    EXPECT_EQ(peek32(kPl0 + 392), r.flags);
    EXPECT_EQ(hit_count(), 0u) << "the shock registers no volume";
  }
}

TEST_F(BlastVolumeTest, TheShockKeepsOnlyTheMaskedKindBits) {
  poke8(kBlast + 3, 6);
  poke8(kBlast + 15, 3);
  put_svector(kPl0 + 20, 1000, -200, 3000);
  // Level 3 adds 0x40 to the low 24 bits: 0xFFFFF0 becomes 0x1000030. The kind bits must be
  // combined with OR, because adding them to that carry would give 0x52 in the top byte.
  poke32(kPl0 + 392, 0x51FFFFF0);
  call(kFxBlastRun, kBlast);
  // 0x51 & 0xEE = 0x40, plus the blast and knock-down bits; the damage sum
  // carries into bit 24, which is set anyway.
  EXPECT_EQ(peek32(kPl0 + 392), 0x51000030u);
}

TEST_F(BlastVolumeTest, TheVolumeFollowsTheSizeCurveOfTheSameFrame) {
  // The behaviour routine runs first and grows the blast; the volume has the
  // new radius and the run returns the routine's result.
  table(kBlastSubStates, {kElsewhere});
  by_address = [this](const port_test::address_call&) {
    // 401 halves to 200 and a quarter of that is 50; a volume built before the routine ran would
    // still show 25.
    poke16(kBlast + 62, 401);
    return 0x77u;
  };
  poke8(kBlast + 3, 0x02);
  poke8(kBlast + 14, 0);
  EXPECT_EQ(call(kFxBlastRun, kBlast), 0x77u);
  ASSERT_EQ(hit_count(), 1u);
  EXPECT_EQ(hit(0).flags, 0xC000u | 50u);  // radius 200
}

}  // namespace

}  // namespace fx_classes_test
