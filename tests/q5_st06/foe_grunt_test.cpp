// Stage 06's small fleeing enemy: its rows on the stage's data block (the
// behaviour table, the collision record, the smoke and debris joints), the
// damage entry that reports 1, the release row, hits and their sounds, the
// city's own fall (settling on a zero frame byte, smoke rows held after the
// third explosion), fleeing and the distance release.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace foe_grunt_test {

constexpr uint32_t kGrunt = 0x8009F108;  // 960-byte pool, slot 0
constexpr uint32_t kWork960Mask = 0x800987E8;
constexpr uint32_t kWork960Pending = 0x8009880C;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kClassRecords = 0x80098844;
constexpr uint32_t kClassTable = 0x80150000;
constexpr uint32_t kClassRecord = 0x80150100;
constexpr uint32_t kClass = 7;

constexpr uint32_t kInit = 0x80108394;
constexpr uint32_t kMain = 0x80108520;
constexpr uint32_t kRelease = 0x801087A4;
constexpr uint32_t kWait = 0x801087C4;
constexpr uint32_t kLeapForward = 0x80108830;
constexpr uint32_t kLeapBack = 0x80108A00;
constexpr uint32_t kDown = 0x80108BF8;
constexpr uint32_t kFlee = 0x80108F6C;
constexpr uint32_t kDamage = 0x801090F0;
constexpr uint32_t kData = 0x80124964;
constexpr uint32_t kCollision = 0x80124978;
constexpr uint32_t kSmokeClock = 0x80124984;
constexpr uint32_t kSmokeJoints = 0x80124988;
constexpr uint32_t kDebrisJoints = 0x80124998;
constexpr uint32_t kElsewhere = 0x801E0100;  // a behaviour nothing serves

constexpr uint32_t kAlert = 270;  // hit volume, hits, stagger, awake
constexpr uint32_t kFalling = 0x020;

class St06FoeGruntTest : public st06_fixture::St06Test {
 protected:
  St06FoeGruntTest() {
    empty_sound_queue();
    poke32(kClassRecords, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    poke8(kClassRecord + 24, 20);  // hit points
    poke8(kClassRecord + 25, 10);  // stagger threshold
    put_words(kData, {kWait, kLeapForward, kLeapBack, kDown, kFlee});
    put_words(kDebrisJoints, {0x01070502});
    record({"func_80032488", "func_800322A8", "func_8002C8CC", "func_800341BC", "func_8002F9C4",
            "func_80036478", "func_80047228", "func_8002FEA4"});
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (contacts.empty()) return 0u;
      const uint32_t r = contacts.front();
      contacts.pop_front();
      return r;
    });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return source; });
    answer_import("abs", [](const port_test::import_call& c) {
      return int32_t(c.args[0]) < 0 ? 0u - c.args[0] : c.args[0];
    });
  }

  // A live grunt of class 7 at (1000, 0, 2000) facing 1000 in the given
  // behaviour, 20 hit points.
  void grunt(uint32_t behaviour, uint32_t flags) {
    as_allocated(kGrunt, true);
    poke32(kWork960Mask, 0x80000000);
    poke32(kWork960Pending, 0);
    put_words(kGrunt, {0x00070003, 0, 0x00000001 | behaviour << 8});
    put_svector(kGrunt + 20, 1000, 0, 2000);
    poke16(kGrunt + 86, 1000);
    poke16(kGrunt + 110, 20);
    poke16(kGrunt + 178, 20);
    poke16(kGrunt + 840, flags);
    poke16(kGrunt + 894, 100);
    for (uint32_t j = 0; j < 10; ++j) put_svector(kGrunt + 384 + 8 * j, 100 + j, -200 - j, 300 + j);
  }
  uint32_t u8(uint32_t off) { return peek8(kGrunt + off); }
  int32_t s16(uint32_t off) { return peek_s16(kGrunt + off); }

  std::deque<uint32_t> contacts;
  uint32_t random = 1;
  uint32_t ground = 0;
  uint32_t source = 0;
};

// The set-up keeps the stage's collision record and runs the frame, whose
// behaviour comes from the stage's table; the damage entry reports 1 and
// the release row frees the work.
TEST_F(St06FoeGruntTest, TheRowsRunOnTheStagesDataBlock) {
  // Stage 06's copy of the field grunt: the family's table of copies
  // (tests/stage_common/foe_grunt_test.cpp) states this routine's calls and
  // effects on every copy; the case checks the stage's data block here.
  calls_not_stated("stage 06's copy of the grunt family, whose family test states it");
  effects_not_stated("stage 06's copy of the grunt family, whose family test states it");
  grunt(0, 0);
  poke8(kGrunt + 8, 0);
  EXPECT_EQ(call(kInit, kGrunt), 0u);
  EXPECT_EQ(peek32(kGrunt + 120), kCollision);
  EXPECT_EQ(peek16(kGrunt + 840), kAlert);
  EXPECT_EQ(u8(8), 1u);
  EXPECT_EQ(u8(10), 1u) << "the wait behaviour ran in the set-up's frame";
  EXPECT_EQ(s16(894), 299);

  grunt(4, kAlert);
  poke32(kGrunt + 860, 0x08000003);
  EXPECT_EQ(call(kDamage, kGrunt), 1u);
  EXPECT_EQ(s16(110), 17);

  grunt(4, kAlert);
  EXPECT_EQ(call(kRelease, kGrunt), 0u);
  EXPECT_EQ(peek32(kWork960Pending), 0x80000000u);
}

// Through the frame: a hit without kind only sounds 163; a lethal hit
// sounds 160 and falls; a staggering hit from the front leaps back facing
// the source, from behind leaps forward facing away.
TEST_F(St06FoeGruntTest, HitsByKindAmountAndSide) {
  // Stage 06's copy of the field grunt: the family's table of copies
  // (tests/stage_common/foe_grunt_test.cpp) states this routine's calls and
  // effects on every copy; the case checks the stage's data block here.
  calls_not_stated("stage 06's copy of the grunt family, whose family test states it");
  effects_not_stated("stage 06's copy of the grunt family, whose family test states it");
  struct {
    const char* what;
    uint32_t hit;
    uint32_t stagger;
    uint32_t source;
    std::vector<uint32_t> sounds;
    int32_t life;
    uint32_t behaviour;
    uint32_t colour;
    int32_t heading;
  } cases[] = {
      {"no kind", 0x00000005, 0, 0, {163}, 20, 4, 0x4210, 1000},
      {"lethal", 0x08000014, 9, 0x300, {160}, -1, 3, 0x7FFF, 1000},
      {"front", 0x08000003, 7, 0x0300, {162}, 17, 2, 0x7FFF, 0x0B00},
      {"behind", 0x08000003, 7, 0x10100, {162}, 17, 1, 0x7FFF, 0x0900},
  };
  put_words(kData, {kElsewhere, kElsewhere, kElsewhere, kElsewhere, kElsewhere});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    empty_sound_queue();
    grunt(4, kAlert);
    poke16(kGrunt + 850, c.stagger);
    poke32(kGrunt + 860, c.hit);
    poke32(kWork72Mask, 0x0FFFFFFF);
    source = c.source;
    EXPECT_EQ(call(kMain, kGrunt), 0u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(s16(110), c.life);
    EXPECT_EQ(u8(9), c.behaviour);
    EXPECT_EQ(peek16(kGrunt + 350), c.colour);
    EXPECT_EQ(s16(86), c.heading);
  }
}

// Four class-131/3 effects at the stage's debris joints, each 12 higher.
TEST_F(St06FoeGruntTest, AKillingHitThrowsFourEffectsAtTheDebrisJoints) {
  // Stage 06's copy of the field grunt: the family's table of copies
  // (tests/stage_common/foe_grunt_test.cpp) states this routine's calls and
  // effects on every copy; the case checks the stage's data block here.
  calls_not_stated("stage 06's copy of the grunt family, whose family test states it");
  effects_not_stated("stage 06's copy of the grunt family, whose family test states it");
  put_words(kData, {kElsewhere, kElsewhere, kElsewhere, kElsewhere, kElsewhere});
  grunt(4, kAlert);
  poke32(kGrunt + 860, 0x08000020);
  poke32(kWork72Mask, 0x0FFFFFFF);
  EXPECT_EQ(call(kMain, kGrunt), 0u);
  const uint32_t joints[] = {2, 5, 7, 1};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(testing::Message() << "effect " << k);
    const uint32_t fx = kWork72 + 72 * k;
    EXPECT_EQ(peek16(fx + 2), 899u);
    EXPECT_EQ(peek8(fx + 0), 1u);
    EXPECT_EQ(peek_s16(fx + 28), int32_t(100 + joints[k]));
    EXPECT_EQ(peek_s16(fx + 30), -200 - int32_t(joints[k]) - 12 * int32_t(k));
    EXPECT_EQ(peek_s16(fx + 32), int32_t(300 + joints[k]));
  }
}

// The settling body lies down once the frame record's first byte is 0.
TEST_F(St06FoeGruntTest, TheBodySettlesOnAZeroFrameByte) {
  for (uint32_t frame_byte : {0u, 3u}) {
    SCOPED_TRACE(testing::Message() << "frame byte " << frame_byte);
    grunt(3, kFalling);
    poke8(kGrunt + 10, 3);
    poke8(kGrunt + 172, 4);  // the throw's animation
    poke8(kGrunt + 164, frame_byte);
    // The burnt colour; on a zero frame byte the body settles (step 4,
    // animation 5).
    expect_calls({});
    if (frame_byte == 0) {
      expect_effect(kGrunt, {{10, 1, 4}, {172, 1, 5}, {350, 2, 0x190C}});
    } else {
      expect_effect(kGrunt, {{350, 2, 0x190C}});
    }
    EXPECT_EQ(call(kDown, kGrunt), 0u);
    EXPECT_EQ(u8(10), frame_byte == 0 ? 4u : 3u);
    EXPECT_EQ(u8(172), frame_byte == 0 ? 5u : 4u);
    EXPECT_EQ(peek16(kGrunt + 350), 0x190Cu);
  }
}

// Smoke at the clock's value while at most two explosions happened; after
// the third neither smoke nor a new row.
TEST_F(St06FoeGruntTest, TheLyingBodySmokesOnlyUntilItsThirdExplosion) {
  put_words(kSmokeClock, {0x28140A02});
  put_words(kSmokeJoints, {0x03020100, 0x07060504, 0x09080706, 0x01010101});
  for (uint32_t blasts : {2u, 3u}) {
    SCOPED_TRACE(testing::Message() << blasts << " explosions");
    grunt(3, kFalling);
    poke8(kGrunt + 10, 4);
    poke16(kGrunt + 844, 2);
    poke16(kGrunt + 892, blasts);
    poke32(kWork72Mask, 0);
    // The burnt colour and the smoke clock counted; at the clock's value 2
    // four smoke works at the row's joints and the next row, unless the
    // third explosion has passed.
    expect_calls(blasts < 3 ? std::vector<port_test::expected_call>(4, {"func_80031618"})
                            : std::vector<port_test::expected_call>{});
    if (blasts < 3) {
      expect_effect(kGrunt, {{350, 2, 0x190C}, {844, 2, 3}, {11, 1, 1}});
      // Slots 0-3 taken; each smoke as the pool hands it out (class and
      // subtype 0, run flags 3, the header words cleared), then class 131,
      // flags 3, at its joint raised by 12 a smoke.
      expect_effect(kWork72Mask, 4, {{0, 4, 0xF0000000}});
      for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t j = kGrunt + 384 + 8 * peek8(kSmokeJoints + k);
        expect_effect(kWork72 + 72 * k,
                      merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                              {{2, 2, 131}, {0, 1, 3}, {28, 2, peek16(j)},
                               {30, 2, uint16_t(peek_s16(j + 2) - 12 * int32_t(k))},
                               {32, 2, peek16(j + 4)}}}));
      }
    } else {
      expect_effect(kGrunt, {{350, 2, 0x190C}, {844, 2, 3}});
    }
    EXPECT_EQ(call(kDown, kGrunt), 0u);
    EXPECT_EQ(s16(844), 3);
    if (blasts == 3) {
      EXPECT_EQ(u8(11), 0u);
      EXPECT_EQ(peek32(kWork72Mask), 0u);
      continue;
    }
    EXPECT_EQ(u8(11), 1u);
    EXPECT_EQ(peek32(kWork72Mask), 0xF0000000u);
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(peek16(kWork72 + 72 * k + 2), 131u);
      EXPECT_EQ(peek8(kWork72 + 72 * k), 3u);
      EXPECT_EQ(peek_s16(kWork72 + 72 * k + 30), -200 - int32_t(k) - 12 * int32_t(k));
    }
  }
}

// A wall, or ground more than 16 above or below, undoes the step and turns
// the fleeing grunt round.
TEST_F(St06FoeGruntTest, TheFleeIsRefusedByAWallOrAStepOfMoreThan16) {
  // Stage 06's copy of the field grunt: the family's table of copies
  // (tests/stage_common/foe_grunt_test.cpp) states this routine's calls and
  // effects on every copy; the case checks the stage's data block here.
  calls_not_stated("stage 06's copy of the grunt family, whose family test states it");
  effects_not_stated("stage 06's copy of the grunt family, whose family test states it");
  struct {
    uint32_t contact;
    int32_t ground;
    bool refused;
  } cases[] = {{0x1000, 16, false}, {0, -16, false}, {0x0100, 0, true}, {0, 17, true},
               {0, -17, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "contact " << c.contact << " ground " << c.ground);
    grunt(4, kAlert);
    poke8(kGrunt + 10, 1);
    put_svector(kGrunt + 44, 990, 0, 1990);
    contacts = {c.contact};
    ground = uint32_t(c.ground);
    poke16(kGrunt + 842, 1);
    EXPECT_EQ(call(kFlee, kGrunt), 0u);
    EXPECT_EQ(s16(20), c.refused ? 990 : 1000);
    EXPECT_EQ(s16(86), c.refused ? (1000 ^ 0x800) : 1000);
  }
}

// A grunt whose life is over stays while within 0x800000 (squared) of the
// player.
TEST_F(St06FoeGruntTest, AnExpiredGruntNearThePlayerStays) {
  // Stage 06's copy of the field grunt: the family's table of copies
  // (tests/stage_common/foe_grunt_test.cpp) states this routine's calls and
  // effects on every copy; the case checks the stage's data block here.
  calls_not_stated("stage 06's copy of the grunt family, whose family test states it");
  effects_not_stated("stage 06's copy of the grunt family, whose family test states it");
  put_words(kData, {kElsewhere, kElsewhere, kElsewhere, kElsewhere, kElsewhere});
  for (uint32_t distance : {0x800000u, 0x800001u}) {
    grunt(4, kAlert);
    poke16(kGrunt + 894, 0);
    poke32(kGrunt + 128, distance);
    EXPECT_EQ(call(kMain, kGrunt), 0u);
    EXPECT_EQ(peek32(kWork960Pending), distance == 0x800000 ? 0u : 0x80000000u);
  }
}

}  // namespace foe_grunt_test
