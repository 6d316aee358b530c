// Solid and mover lists and the per-frame solid collision: registration by
// the run and draw bits, the mover's own entry, an empty list, the limit of
// nine contacts, kinds 4-7 through the proxy, kinds above 7, the riding
// links cleared before an object goes, and the list capacities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "tests/kapu_vex.exe/code_8002E7A8/solid_fixture.h"

namespace solids_test {

namespace {

using namespace port_test;

// Drives one frame of solid collision through two lists in guest memory. Solids and movers are
// registered first, the collide call then tests the movers against the solids, leaves a result at
// +124 of the mover and empties both lists. Registration clears that result, so a test that
// watches it plants its pattern afterwards. The remaining tests cover the clearing of riding links
// by carrier address and what happens when a list is full.
constexpr uint32_t kAddSolidAt = 0x80051B68;
constexpr uint32_t kAddMoverAt = 0x80051BAC;
constexpr uint32_t kListsResetAt = 0x80051B40;
constexpr uint32_t kCollideAllAt = 0x80051BE4;
constexpr uint32_t kLinksClearAt = 0x80052528;
constexpr uint32_t kLinkClearAt = 0x80052644;

// An entry takes 12 bytes: the work's address, a word with the kind in its low half and the point
// index in its high half, and a word of flags. The end word holds the address of the next free
// entry.
constexpr uint32_t kSolidList = 0x800BC058;
constexpr uint32_t kSolidListEnd = 0x80098894;
// Entries are plain work addresses, 4 bytes each. The list starts 8 bytes after the 64th solid
// entry ends.
constexpr uint32_t kMoverList = 0x800BC360;
constexpr uint32_t kMoverListEnd = 0x80098898;
constexpr uint32_t kProxy = 0x8009A770;
constexpr uint32_t kWork72 = 0x800A3B40;  // 72-byte work 0

class SolidsTest : public SolidTest {
 protected:
  // The full-list tests count log lines, so the log starts afresh, and both end words must point
  // at their lists before anything is registered.
  SolidsTest() {
    port::log_reset_for_tests();
    call(kListsResetAt);
  }
  // The block the movers meet: x and z -100..100 around (1000, 0, 1000),
  // y -50..0, pushed out sideways only.
  std::vector<group_spec> block() { return {{-100, 100, -100, 100, {{-50, 0, 2, 0}}}}; }
  // Just 16 bits are kept, so the top bit of a give-up code cannot show here.
  int32_t result(uint32_t work) { return peek_s16(work + 124); }
};

// Either of the two low flag bits is enough: 0xFD has bit 0 without bit 1, while 4 has neither.
TEST_F(SolidsTest, RegistrationNeedsTheRunOrDrawBit) {
  const struct {
    uint32_t flags;
    bool registered;
  } cases[] = {{0, false}, {4, false}, {1, true}, {2, true}, {0xFD, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // Without the reset, entries of earlier cases would move the end words that are compared
    // below.
    call(kListsResetAt);
    poke8(kSolid, c.flags);
    poke8(kMover, c.flags);
    // Planted before registration to show that the result is cleared even for a mover that is
    // refused.
    poke16(kMover + 124, 0x1234);
    call(kAddSolidAt, kSolid, 5, 0xFFFFFFFF, 0x20000008);
    call(kAddMoverAt, kMover);
    EXPECT_EQ(peek32(kSolidListEnd), c.registered ? kSolidList + 12 : kSolidList);
    EXPECT_EQ(peek32(kMoverListEnd), c.registered ? kMoverList + 4 : kMoverList);
    EXPECT_EQ(result(kMover), 0) << "cleared in any case";
    if (c.registered) {
      // Kind 5 and point 0xFFFFFFFF share one word: the index is cut to 0xFFFF and stands above
      // the kind, giving 0xFFFF0005.
      EXPECT_EQ(words(kSolidList, 3), (std::vector<uint32_t>{kSolid, 0xFFFF0005, 0x20000008}));
      EXPECT_EQ(peek32(kMoverList), kMover);
    }
  }
}

TEST_F(SolidsTest, AMoverIsPushedOutOfASolid) {
  make_solid(kSolid, 1000, 0, 1000, block());
  make_mover(kMover, 33, 1050, -10, 1000);
  call(kAddSolidAt, kSolid, 2, 0xFFFFFFFF, 0);
  call(kAddMoverAt, kMover);
  call(kCollideAllAt);
  EXPECT_EQ(result(kMover), 0x202);
  EXPECT_EQ(peek_s32(kMover + 28), 1102 << 16) << "2 units beyond the face";
  expect_svector(kMover + 20, 1102, -10, 1000);
  // The frame leaves both lists empty, so works must register again for the next one.
  EXPECT_EQ(peek32(kSolidListEnd), kSolidList);
  EXPECT_EQ(peek32(kMoverListEnd), kMoverList);
}

// The same work is registered as solid and mover. It stands inside its own model, so testing it
// against itself would push it out and change its bytes.
TEST_F(SolidsTest, AMoverNeverMeetsItsOwnEntry) {
  // Its own model holds it: a block 50 units above and below it.
  make_mover(kMover, 33, 1050, -10, 1000);
  const uint32_t resource = alloc(4);
  poke32(resource, groups({{-100, 100, -100, 100, {{-50, 50, 2, 0}}}}));
  poke32(kMover + 136, resource);
  call(kAddSolidAt, kMover, 2, 0xFFFFFFFF, 0);
  call(kAddMoverAt, kMover);
  // Taken after registration, which itself writes the result at +124.
  const std::vector<uint8_t> before = bytes(kMover, 960);
  call(kCollideAllAt);
  EXPECT_EQ(bytes(kMover, 960), before);
}

TEST_F(SolidsTest, AnEmptySolidListLeavesTheMovers) {
  make_mover(kMover, 33, 1050, -10, 1000);
  call(kAddMoverAt, kMover);
  // The pattern stays because a frame without solids does not write the mover's result.
  poke16(kMover + 124, 0x55);
  call(kCollideAllAt);
  EXPECT_EQ(result(kMover), 0x55);
}

TEST_F(SolidsTest, NineContactsAMoverAFrame) {
  // A volume answers every push: each push test gives up (0x80000000)
  // after nine restarts and counts as a contact with +124 = 0. The
  // footprint test (by console address, counted here) runs once in the top
  // test and once in each of the nine scans.
  constexpr uint32_t kCountedFootprint = 0x80172000;
  poke32(kFootprintTable, kCountedFootprint);
  // Answers 1 for each footprint query, so the mover counts as inside on every scan.
  by_address = [](const address_call&) { return 1u; };
  make_solid(kSolid, 1000, 0, 1000, {{-100, 100, -100, 100, {{-50, 0, 0, 0}}}});
  make_mover(kMover, 33, 1050, -10, 1000);
  call(kAddSolidAt, kSolid, 2, 0xFFFFFFFF, 0);
  call(kAddMoverAt, kMover);
  poke16(kMover + 124, 0x55);
  call(kCollideAllAt);
  EXPECT_EQ(result(kMover), 0);
  // Nine contacts with one top test and nine scans each make 9 * (1 + 9) = 90 queries.
  EXPECT_EQ(address_calls.size(), 9u * 10u);
  for (const address_call& c : address_calls) EXPECT_EQ(c.address, kCountedFootprint);
}

// Kinds 4 to 7 name a small work without the fields of a full solid, so its position and model are
// copied to a proxy, which is then collided with. Kind 8 must leave both proxy and mover alone.
TEST_F(SolidsTest, SmallWorksCollideThroughTheProxy) {
  for (uint32_t kind : {4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(kind);
    call(kListsResetAt);
    // The 72-byte work: its second position block and data pointer.
    poke8(kWork72, 3);
    put_pos(kWork72 + 56, 1000, 0, 1000);
    uint32_t resource = alloc(4);
    poke32(resource, groups(block()));
    poke32(kWork72 + 20, resource);
    poke32(kWork72 + 68, 0);
    // The pattern shows which proxy fields are written, and for kind 8 that none are.
    fill(kProxy, 140, 0xCC);
    make_mover(kMover, 33, 1050, -10, 1000);
    call(kAddSolidAt, kWork72, kind, 0, 0);
    call(kAddMoverAt, kMover);
    call(kCollideAllAt);
    if (kind == 8) {
      EXPECT_EQ(result(kMover), 0);
      EXPECT_EQ(bytes(kProxy, 140), std::vector<uint8_t>(140, 0xCC));
      continue;
    }
    EXPECT_EQ(result(kMover), 0x202);
    expect_svector(kProxy + 20, 1000, 0, 1000);
    // Current and previous position are equal, and speeds and angles are zero, so the proxy counts
    // as a solid at rest.
    expect_svector(kProxy + 44, 1000, 0, 1000);
    EXPECT_EQ(words(kProxy + 28, 3), (std::vector<uint32_t>{1000u << 16, 0, 1000u << 16}));
    EXPECT_EQ(words(kProxy + 52, 3), (std::vector<uint32_t>{1000u << 16, 0, 1000u << 16}));
    expect_svector(kProxy + 68, 0, 0, 0);
    expect_svector(kProxy + 84, 0, 0, 0);
    EXPECT_EQ(peek32(kProxy + 120), 0u);
    // +136 is the model field of a full work, filled here from the data pointer at +20 of the
    // small one.
    EXPECT_EQ(peek32(kProxy + 136), resource);
  }
}

// A link is cleared when the work's pool is scanned, its slot bit is set, its riding byte is not 0
// and its carrier is the given address. All cases are prepared before the single call, so clearing
// a neighbour by mistake would show.
TEST_F(SolidsTest, RidingLinksAreClearedOnlyInTheScannedPools) {
  constexpr uint32_t kRecord = 0x80123450;
  struct work_case {
    const char* what;
    uint32_t work;
    uint32_t mask_addr, bit;  // allocation or presence
    uint32_t riding, carrier;
    bool cleared;
  };
  // Slot n has the bit 0x80000000 >> n: slot 3 is 0x10000000, slot 5 is 0x04000000 and slot 31 is
  // 1.
  const work_case cases[] = {
      {"player 0 present", 0x800B51B0, 0x8009888C, 0x80000000, 1, kRecord, true},
      {"player 1 absent", 0x800B57A4, 0x8009888C, 0, 1, kRecord, false},
      {"960 slot 3 not riding", 0x8009F108 + 3 * 960, 0x800987E8, 0x10000000, 0, kRecord, false},
      {"960 slot 5", 0x8009F108 + 5 * 960, 0x800987E8, 0x04000000, 2, kRecord, true},
      {"960 slot 6 on another", 0x8009F108 + 6 * 960, 0x800987E8, 0x02000000, 1, kRecord + 4,
       false},
      {"1444 slot 1", 0x800C3580 + 1444, 0x80098B20, 0x40000000, 1, kRecord, true},
      {"268 slot 31", 0x8009CF88 + 31 * 268, 0x800987CC, 0x00000001, 1, kRecord, true},
      {"268b slot 0 is not scanned", 0x800BFB20, 0x800989F0, 0x80000000, 1, kRecord, false},
      {"72 slot 0 is not scanned", 0x800A3B40 + 72 * 0, 0x80098838, 0x80000000, 1, kRecord, false},
  };
  for (const work_case& c : cases) {
    // Several cases share a mask word, so the bits are added to what is already there.
    poke32(c.mask_addr, peek32(c.mask_addr) | c.bit);
    poke8(c.work + 118, c.riding);
    poke32(c.work + 192, c.carrier);
  }
  call(kLinksClearAt, kRecord);
  for (const work_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(peek8(c.work + 118), c.cleared ? 0u : c.riding);
    EXPECT_EQ(peek32(c.work + 192), c.cleared ? 0u : c.carrier);
  }
  // One work by itself.
  poke8(kMover + 118, 1);
  poke32(kMover + 192, kRecord);
  // A carrier address that does not match must leave the link as it is.
  call(kLinkClearAt, kRecord + 4, kMover);
  EXPECT_EQ(peek32(kMover + 192), kRecord);
  call(kLinkClearAt, kRecord, kMover);
  EXPECT_EQ(peek32(kMover + 192), 0u);
  EXPECT_EQ(peek8(kMover + 118), 0u);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The same solid is added 66 times, since repeated entries are not merged. Two are dropped, but
// the message appears once.
TEST_F(SolidsTest, SolidListDropsThe65thSolid) {
  poke8(kSolid, 3);
  // The 64 entries end 8 bytes before the mover list, so writing a 65th would run into it.
  auto g = guard({{kSolidList, 64 * 12}}, 16, 0x5A);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 66; ++i) call(kAddSolidAt, kSolid, 1, 0xFFFFFFFF, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(peek32(kSolidListEnd), kSolidList + 64 * 12);
  EXPECT_TRUE(g.intact()) << "the mover list after the entries is untouched";
  EXPECT_EQ(count_of(err, "port: solid list full"), 1) << err;
}

// Of 244 calls the last two are dropped, again with one message.
TEST_F(SolidsTest, MoverListDropsThe243rdMover) {
  poke8(kMover, 3);
  auto g = guard({{kMoverList, 242 * 4}}, 16, 0x5A);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 244; ++i) {
    // Planted before each call, so the final check sees what a dropped registration did.
    poke16(kMover + 124, 0x77);
    call(kAddMoverAt, kMover);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(peek32(kMoverListEnd), kMoverList + 242 * 4);
  EXPECT_TRUE(g.intact()) << "the event camera state after the list is untouched";
  EXPECT_EQ(result(kMover), 0) << "a dropped mover's result is cleared all the same";
  EXPECT_EQ(count_of(err, "port: mover list full"), 1) << err;
}

}  // namespace

}  // namespace solids_test
