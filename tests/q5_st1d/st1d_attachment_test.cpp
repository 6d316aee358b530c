// Stage 1D's guarded attachments and their holder: only the weak point
// hurts, and only unguarded; the owner shares the damage and flashes; the
// stagger piles up; exact 0 hit points is not a wreck; the owner's command
// bits pick the pose; a missing attachment is slot 255.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_attachment_test {

constexpr uint32_t kAct = 0x8010AF10, kPose = 0x8010B5D4, kHolderInit = 0x8010CDE4;
constexpr uint32_t kWork = 0x80150000, kOwner = 0x80151000, kHolder = 0x80152000;
constexpr uint32_t kOwnerSlot = 0x41, kHolderSlot = 0x22, kWorkSlot = 0x23;
constexpr uint32_t kClassTable = 0x80160000, kClassRec = 0x80160400;
constexpr uint32_t kRoutine = 0x801E0100;

class St1dAttachmentTest : public st1d_fixture::St1dTest {
 protected:
  St1dAttachmentTest() {
    record({"Sound_call2", "func_80032538", "func_80033598", "func_8002FFC4", "func_80032304",
            "func_800322A8", "func_8002F9C4"});
    answer_import("func_800341BC", [](const port_test::import_call&) { return 1u; });
    answer_import("func_80036294", [](const port_test::import_call& c) {
      switch (c.args[0]) {
        case kOwnerSlot: return kOwner;
        case kHolderSlot: return kHolder;
        case kWorkSlot: return kWork;
      }
      return 0u;
    });
    by_address = [](const port_test::address_call&) { return 0u; };
    put_words(0x80114D5C, {kRoutine, kRoutine, kRoutine});
    fill(kWork, 960, 0);
    fill(kOwner, 1444, 0);
    fill(kHolder, 960, 0);
    poke8(kWork + 1, kWorkSlot);
    poke8(kWork + 2, 0x48);
    poke8(kWork + 12, kOwnerSlot);
    poke8(kWork + 13, kHolderSlot);
    poke16(kWork + 110, 100);
    poke16(kOwner + 110, 1000);
    poke8(kOwner + 13, kWorkSlot);
    poke8(kHolder + 13, kWorkSlot);
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 0x48, kClassRec);
    poke8(kClassRec + 9, 20);  // stagger threshold
  }
  std::vector<uint32_t> sounds() { return args_of("Sound_call2"); }
  void hit(uint32_t record, uint32_t damage) { poke32(kWork + record, damage); }
};

TEST_F(St1dAttachmentTest, OnlyTheWeakPointHurtsAndOnlyUnguarded) {
  const struct {
    uint32_t record;
    bool guarded;
    int32_t hp;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {808, false, 90, {160}},  {800, false, 100, {163}}, {816, false, 100, {163}},
      {824, false, 100, {163}}, {808, true, 100, {163}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record << (c.guarded ? " guarded" : ""));
    import_calls.clear();
    poke16(kWork + 110, 100);
    poke16(kOwner + 110, 1000);
    poke16(kWork + 842, 0);
    poke8(kOwner + 15, 0);
    poke8(kWork + 14, c.guarded ? 0x02 : 0x00);
    hit(c.record, 0x38000000 | 10);
    call(kAct, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp);
    EXPECT_EQ(peek_s16(kOwner + 110), 1000 - (100 - c.hp));
    EXPECT_EQ(sounds(), c.sounds);
    hit(c.record, 0);
  }
}

TEST_F(St1dAttachmentTest, AGuardedAttachmentFlashesForTheOwnerOrDeflectsEachHit) {
  const struct {
    uint32_t flash;
    std::vector<uint32_t> sounds;
    uint32_t colour, flash_after;
  } cases[] = {{0, {163, 163}, 0x0000, 0}, {2, {}, 0x7FFF, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flash);
    import_calls.clear();
    poke16(kWork + 350, 0);
    poke8(kWork + 14, 0x02);
    poke8(kOwner + 15, c.flash);
    hit(800, 5);
    hit(824, 7);
    call(kAct, kWork);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    EXPECT_EQ(peek8(kOwner + 15), c.flash_after);
    EXPECT_EQ(peek_s16(kWork + 110), 100);
  }
}

TEST_F(St1dAttachmentTest, DamageToExactlyZeroDoesNotWreck) {
  const struct {
    uint32_t k, damage;
    int32_t hp;
    uint32_t sub_state, flash, slot;
  } cases[] = {{0, 100, 0, 0, 1, kWorkSlot}, {0, 101, -1, 2, 1, 255}, {1, 101, -1, 2, 2, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k << " " << c.damage);
    poke8(kWork + 3, c.k);
    poke8(kWork + 9, 0);
    poke16(kWork + 110, 100);
    poke8(kOwner + 13 + c.k, kWorkSlot);
    poke8(kHolder + 13 + c.k, kWorkSlot);
    hit(808, c.damage);
    call(kAct, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp);
    EXPECT_EQ(peek8(kWork + 9), c.sub_state);
    EXPECT_EQ(peek8(kOwner + 15), c.flash);
    EXPECT_EQ(peek8(kOwner + 13 + c.k), c.slot);
    EXPECT_EQ(peek8(kHolder + 13 + c.k), c.slot);
    EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
    if (c.sub_state == 2) {
      EXPECT_EQ(peek8(kWork + 848), 60u);
    }
  }
}

TEST_F(St1dAttachmentTest, TheStaggerPilesUpAndDecays) {
  hit(808, 15);
  call(kAct, kWork);
  EXPECT_EQ(peek16(kWork + 842), 15u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{160});
  hit(808, 0);
  call(kAct, kWork);  // 14
  hit(808, 15);
  call(kAct, kWork);  // 13 + 15 = 28
  EXPECT_EQ(peek16(kWork + 842), 0u);
  EXPECT_EQ(peek8(kOwner + 12) & 0x40, 0x40u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{160, 162}));
}

TEST_F(St1dAttachmentTest, OwnerBit7AdvancesTheAnimationTwice) {
  const struct {
    uint32_t owner_flags;
    size_t ticks, builds;
  } cases[] = {{0x00, 1, 1}, {0x80, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner_flags);
    import_calls.clear();
    poke8(kOwner + 12, c.owner_flags);
    call(kAct, kWork);
    EXPECT_EQ(calls_of("func_80032538").size(), c.ticks);
    EXPECT_EQ(args_of("func_80033598", 1), std::vector<uint32_t>(c.builds, kHolder + 520));
    EXPECT_EQ(calls_of("func_800341BC").size(), 4u);
  }
}

TEST_F(St1dAttachmentTest, TheOwnersCommandPicksThePoseInOrder) {
  const struct {
    uint32_t owner_flags, command, anim;
    bool changes;
  } cases[] = {{0x01, 0x24, 0, true},  {0x01, 0x28, 3, true}, {0x01, 0x30, 4, true},
               {0x01, 0x20, 5, true},  {0x01, 0x40, 9, false}, {0x00, 0x24, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owner_flags << " " << c.command);
    import_calls.clear();
    poke8(kOwner + 12, c.owner_flags);
    poke8(kWork + 14, c.command);
    poke8(kWork + 172, 9);
    poke8(kWork + 173, 9);
    call(kPose, kWork);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(args_of("func_80032304", 1),
              c.changes ? std::vector<uint32_t>{c.anim} : std::vector<uint32_t>{});
  }
}

TEST_F(St1dAttachmentTest, AnAttachmentThePoolCannotGiveIsSlot255) {
  answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
  poke8(kHolder + 1, kHolderSlot);
  poke8(kHolder + 12, kOwnerSlot);
  call(kHolderInit, kHolder);
  EXPECT_EQ(bytes(kHolder + 13, 2), (std::vector<uint8_t>{255, 255}));
  EXPECT_EQ(bytes(kOwner + 13, 2), (std::vector<uint8_t>{255, 255}));
  EXPECT_EQ(peek8(kHolder + 8), 1u);
}

TEST_F(St1dAttachmentTest, SubState1PlaysAnimation5OnceUnlessHeld) {
  constexpr uint32_t kStart = 0x8010B6F8, kWait = 0x8010B75C;
  const struct {
    uint32_t flags14, sub_after, step_after, anim;
    bool started;
  } starts[] = {{0x04, 0, 0, 0x1E, false}, {0x0B, 1, 1, 5, true}};
  for (const auto& c : starts) {
    SCOPED_TRACE(c.flags14);
    import_calls.clear();
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 0);
    poke8(kWork + 14, c.flags14);
    poke8(kWork + 172, 0x1E);
    poke8(kWork + 173, 0x1E);
    call(kStart, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub_after);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek8(kWork + 173), c.anim);
    const auto restarts = calls_of("func_80032304");
    ASSERT_EQ(restarts.size(), c.started ? 1u : 0u);
    if (c.started) {
      EXPECT_EQ(restarts[0].args[0], kWork);
      EXPECT_EQ(restarts[0].args[1], 5u);
      EXPECT_EQ(restarts[0].args[2], 0u);
    }
  }
  const struct {
    uint32_t control, halfword_after;
  } waits[] = {{0x07, 0x0101}, {0xFF, 0}};
  for (const auto& c : waits) {
    SCOPED_TRACE(c.control);
    poke16(kWork + 9, 0x0101);
    poke8(kWork + 167, c.control);
    call(kWait, kWork);
    EXPECT_EQ(peek16(kWork + 9), c.halfword_after);
  }
}

// The wreck: every fourth frame of its timer +848 a spark at the part the
// record (0x80114D70 + 10 x (+846 & 7)) names, offset by the record's
// vector; at 0 the work is released.
TEST_F(St1dAttachmentTest, TheWreckSparksEveryFourthFrameThenReleases) {
  constexpr uint32_t kWreck = 0x8010B77C, kSpark = 0x800A3B40 + 6 * 72;
  answer_import("func_80031618", [](const port_test::import_call&) { return kSpark; });
  // Record 5: part 3, offset (40, -60, 25) and a last halfword 0x1357.
  put_halves(0x80114D70 + 50, {3, 40, -60, 25, 0x1357});
  put_halves(kWork + 384 + 8 * 3, {1000, -200, 3000});
  fill(kSpark, 72, 0xA5);
  const struct {
    uint32_t timer, timer_after, mode_after;
    bool spark;
  } cases[] = {{61, 60, 1, false}, {60, 59, 1, true}, {0, 0xFF, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 848, c.timer);
    poke16(kWork + 846, 0x0D);  // record 5, variant 1
    call(kWreck, kWork);
    EXPECT_EQ(peek8(kWork + 848), c.timer_after);
    EXPECT_EQ(peek8(kWork + 8), c.mode_after);
    EXPECT_EQ(calls_of("func_80031618").size(), c.spark ? 1u : 0u);
  }
  EXPECT_EQ(peek16(kWork + 832), 40u);
  EXPECT_EQ(peek_s16(kWork + 834), -60);
  EXPECT_EQ(peek16(kWork + 836), 25u);
  EXPECT_EQ(peek16(kWork + 838), 0x1357u);
  EXPECT_EQ(peek16(kSpark + 2), 0x4080u);
  EXPECT_EQ(peek8(kSpark + 0), 5u);
  EXPECT_EQ(peek8(kSpark + 13), 1u);
  EXPECT_EQ(peek_s16(kSpark + 56), 1040);
  EXPECT_EQ(peek_s16(kSpark + 58), -260);
  EXPECT_EQ(peek_s16(kSpark + 60), 3025);
}

}  // namespace st1d_attachment_test
