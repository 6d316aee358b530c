// Stage 17's circling flyer: its start, the one hit volume that counts a
// frame, the death's smoke, the hit volumes at the parts, the circle's drops
// and its chance to leave, the excursions' starts and the home reset, and
// the attack run's timetable, fire range and spread levels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_mover_test {

constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kClassTable = 0x80160000;
constexpr uint32_t kClassRecord = 0x80160400;
constexpr uint32_t kHits = 0x80122AC8;
constexpr uint32_t kVolumes = 0x80122A88;

constexpr uint32_t kInit = 0x8010A530;
constexpr uint32_t kMain = 0x8010A6D0;
constexpr uint32_t kDamage = 0x8010A7E4;
constexpr uint32_t kHitRegister = 0x8010A884;
constexpr uint32_t kCircle = 0x8010A9CC;
constexpr uint32_t kRunSteps = 0x8010AB3C;
constexpr uint32_t kRunTurn = 0x8010AC6C;
constexpr uint32_t kHomeReset = 0x8010B520;
constexpr uint32_t kRunStart = 0x8010B58C;
constexpr uint32_t kDie = 0x8010B68C;
constexpr uint32_t kFireCheck = 0x8010B968;

constexpr uint32_t kHeading = kWork + 86;
constexpr uint32_t kHp = kWork + 110;
constexpr uint32_t kAnim = kWork + 172;
constexpr uint32_t kTimer = kWork + 1250, kDropTimer = kWork + 1252, kDropCount = kWork + 1254;

int16_t s16(uint32_t v) { return int16_t(v); }

class St17MoverTest : public st17_fixture::St17Test {
 protected:
  St17MoverTest() {
    declare_stage_storage();  // the mover keeps its hit volumes and records there
    declare_work(0x80170000, 268);  // the shot or drop it spawns, a 268-byte work outside the pools
    record({"func_8002F9C4", "func_8005D4D4", "func_800322A8", "func_80032488", "Sound_call",
            "Sound_key_off_voice", "func_800341BC", "RotMatrixYXZ", "ScaleMatrix",
            "func_8002FEA4", "func_8002FFC4", "rsin", "rcos"});
    answer_import("rand", [this](const port_test::import_call&) {
      return next_rand < rands.size() ? rands[next_rand++] : 1u;
    });
    // The allocators hand out the scripted works as they would.
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (shot268) as_allocated(shot268, true);
      return shot268;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t w = next72 < free72.size() ? free72[next72++] : 0u;
      if (w) as_allocated(w, false);
      return w;
    });
    // Heading h in a simple model: the speed's 1/16 units along x, h in y.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      put_words(c.args[0], {uint32_t(int16_t(c.args[2])) << 12, c.args[1] << 16, 0, 0});
      return 0u;
    });
    poke32(0x8009884C, kClassTable);
    poke32(kClassTable + 4 * 15, kClassRecord);
    poke8(kWork + 2, 15);
    poke8(kWork + 1, 33);
  }
  std::vector<uint32_t> rands;
  size_t next_rand = 0;
  uint32_t shot268 = 0;
  std::vector<uint32_t> free72;
  size_t next72 = 0;
  std::vector<int16_t> position() {
    return {s16(peek16(kWork + 20)), s16(peek16(kWork + 22)), s16(peek16(kWork + 24))};
  }
};

TEST_F(St17MoverTest, StartPlacesTheFlyerAndClearsEveryHitRecord) {
  poke8(kClassRecord + 8, 6);
  fill(kHits, 64, 0xFF);
  fill(kWork + 1256, 8, 0x44);
  poke8(kWork + 12, 1);
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 12), 0u) << "not ended";
  EXPECT_EQ(peek16(kHp), 96u);
  EXPECT_EQ(peek16(kWork + 176), 96u);
  EXPECT_EQ(position(), (std::vector<int16_t>{0, -2048, -3584}));
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{0, 0xF8000000, 0xF2000000}));
  EXPECT_EQ(peek16(kHeading), 1024u);
  EXPECT_EQ(peek16(kWork + 1248), 2048u);
  EXPECT_EQ(peek16(kTimer), 128u);
  EXPECT_EQ(peek16(kDropTimer), 60u);
  EXPECT_EQ(bytes(kHits, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(bytes(kWork + 1256, 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(bytes(kWork + 1264, 6), std::vector<uint8_t>(6, 0)) << "home is the centre record";
  EXPECT_EQ(peek32(kWork + 8), 1u);
  EXPECT_EQ(bytes(kWork + 344, 8), (std::vector<uint8_t>{0, 2, 0, 2, 0, 2, 0x10, 0x42}));
  EXPECT_EQ(calls_of("func_8005D4D4").size(), 1u);
}

// Each row: hit points, the hit words of volumes 2 and 5; hit points after
// and whether the death began.
TEST_F(St17MoverTest, OnlyTheFirstVolumeHitCountsAndZeroHitPointsKill) {
  const struct {
    int hp;
    uint32_t hit2, hit5;
    int after;
    bool dies;
  } cases[] = {{6, 0x08000005, 0x08000007, 1, false},
               {5, 0x08000005, 0x08000007, 0, true},
               {30, 0, 0x01000007, 23, false},
               {30, 0x01000000, 0, 30, false},
               {1, 0x00010001, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "hp " << c.hp);
    import_calls.clear();
    poke8(kWork + 9, 0);
    poke16(kHp, uint16_t(c.hp));
    poke32(kHits + 16, c.hit2);
    poke32(kHits + 40, c.hit5);
    call(kDamage, kWork);
    EXPECT_EQ(s16(peek16(kHp)), c.after);
    EXPECT_EQ(peek32(kHits + 16), c.hit2) << "the hit words are left";
    EXPECT_EQ(peek32(kHits + 40), c.hit5);
    EXPECT_EQ(peek8(kWork + 9), c.dies ? 3u : 0u);
    EXPECT_EQ(calls_of("Sound_call").size(), c.after == c.hp ? 0u : 1u);
  }
  // Dying, hits count no more.
  poke32(kHits, 0x08000005);
  poke16(kHp, 20);
  call(kDamage, kWork);
  EXPECT_EQ(peek16(kHp), 20u);
}

// The death: four smoke emitters at their parts, raised by their bytes; a
// full pool leaves that word 0.
TEST_F(St17MoverTest, DeathStartsFourSmokeColumnsAtTheParts) {
  put_words(0x8011B0AC, {0x801052F8, 0x8010526C, 0x8010532C});
  const uint8_t points[] = {3, 10, 5, 20, 7, 0, 9, 255};
  for (uint32_t i = 0; i < 8; ++i) poke8(0x8011BCC8 + i, points[i]);
  for (uint32_t p : {3u, 5u, 7u, 9u}) put_halves(kWork + 384 + 8 * p, {int(100 * p), -500, int(10 * p)});
  free72 = {0x800A3B40, 0x800A3B88, 0x800A3BD0, 0, 0x800A3C18};
  poke32(kWork + 1300, 0x5A5A5A5A);
  call(kDie, kWork);
  EXPECT_EQ(peek32(kWork + 1300), 0x5A5A5A5Au) << "four emitters only";
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{9});
  EXPECT_EQ(peek16(kTimer), 150u);
  EXPECT_EQ(peek16(kDropTimer), 0u);
  EXPECT_EQ(peek32(kWork + 68), 0x00010280u);
  EXPECT_EQ(args_of("Sound_key_off_voice"), (std::vector<uint32_t>{17, 19}));
  // Emitter 0's sixteen pre-run steps make two particles (steps 8 and 15
  // with rand 1); emitter 1 finds the pool empty and its word is 0; emitter
  // 2 takes the next work; emitter 3 none.
  const std::vector<uint32_t> emitters = words(kWork + 1284, 4);
  EXPECT_EQ(emitters, (std::vector<uint32_t>{0x800A3B40, 0, 0x800A3C18, 0}));
  const uint32_t e = emitters[0];
  EXPECT_EQ(std::vector<int16_t>({s16(peek16(e + 28)), s16(peek16(e + 30)), s16(peek16(e + 32))}),
            (std::vector<int16_t>{300, -510, 30}));
  EXPECT_EQ(peek8(e + 14), 128u);
  EXPECT_EQ(peek8(e + 15), 1u);
  EXPECT_EQ(peek32(e + 40), 0xFFFFFFF8u);
  EXPECT_EQ(peek8(e + 6) & 0x20, 0u);
}

TEST_F(St17MoverTest, HitVolumesSitOnTheirPartsAndOnlyTheFirstIsATarget) {
  for (uint32_t i = 0; i < 8; ++i) {
    poke8(0x8011BCF0 + i, 2 * i + 1);
    poke16(0x8011BCF8 + 2 * i, uint16_t(100 + i));
    put_halves(kWork + 384 + 8 * (2 * i + 1), {int(i), int(10 * i), int(100 * i), 7});
  }
  fill(kHits, 64, 0xAB);
  call(kHitRegister, kWork);
  const auto regs = calls_of("func_800341BC");
  ASSERT_EQ(regs.size(), 8u);
  for (uint32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(regs[i].args[0], kVolumes + 8 * i);
    EXPECT_EQ(regs[i].args[1], 100 + i);
    EXPECT_EQ(regs[i].args[3], 0x8000u);
    EXPECT_EQ(regs[i].args[4], 33u);
    EXPECT_EQ(regs[i].args[5], kHits + 8 * i);
    EXPECT_EQ(regs[i].args[6], 0x04080000u);
    EXPECT_EQ(regs[i].args[8], i == 0 ? 0u : 0x80u);
    EXPECT_EQ(peek32(kHits + 8 * i), 0u);
    EXPECT_EQ(peek32(kHits + 8 * i + 4), 0xABABABABu) << "the mark words are the hit list's";
    EXPECT_EQ(bytes(kVolumes + 8 * i, 8), bytes(kWork + 384 + 8 * (2 * i + 1), 8));
  }
  // Dying, no volumes.
  put_words(0x8011BCE0, {0x80900000, 0x80900000, 0x80900000, 0x80900000});
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 3);
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_800341BC").size(), 8u);
}

// The frame's animation: one tick while the mode keeps the animation, the
// new one started from frame 0 when the mode asks for another.
TEST_F(St17MoverTest, TheFrameTicksOrStartsTheModesAnimation) {
  put_words(0x8011BCE0, {0x80900000, 0x80900000, 0x80900000, 0x80900000});
  uint32_t asked = 0;
  by_address = [this, &asked](const port_test::address_call& c) -> uint32_t {
    EXPECT_EQ(c.address, 0x80900000u);
    if (asked) poke8(kAnim, asked);
    return 0;
  };
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 0);
  poke8(kAnim, 4);
  poke8(kAnim + 1, 2);
  call(kMain, kWork);
  EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>{kWork});
  EXPECT_TRUE(calls_of("func_800322A8").empty());
  EXPECT_EQ(peek8(kAnim + 1), 4u);
  import_calls.clear();
  asked = 6;
  call(kMain, kWork);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 6u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
}

// From the start: drops on frames 61, 77 and 93, the next 201 frames after
// the third; the chance to leave is first drawn on frame 129. Full pools
// make no drop but the timers run on.
TEST_F(St17MoverTest, CircleDropsInThreesAndMayLeaveFromFrame129) {
  poke8(kClassRecord + 8, 1);
  call(kInit, kWork);
  std::vector<int> drops;
  int first_rand = 0;
  for (int frame = 1; frame <= 300; ++frame) {
    const size_t d = calls_of("func_80031518").size();
    call(kCircle, kWork);
    if (calls_of("func_80031518").size() > d) drops.push_back(frame);
    if (first_rand == 0 && !calls_of("rand").empty()) first_rand = frame;
  }
  EXPECT_EQ(drops, (std::vector<int>{61, 77, 93, 294}));
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>(4, 419));
  EXPECT_EQ(first_rand, 129);
  EXPECT_EQ(peek8(kWork + 9), 0u) << "odd random words never leave";
  // Heading 1024 - 12 per frame; the circle angle leads it.
  EXPECT_EQ(peek16(kHeading), uint32_t((1024 - 12 * 300) & 0xFFF));
}

TEST_F(St17MoverTest, DropLeavesFromPart10TurnedAtRandom) {
  shot268 = 0x80170000;
  put_halves(kWork + 464, {100, -300, 500});
  poke16(kDropTimer, 0);
  poke16(kTimer, 5);
  rands = {0x1234, 0x5678};
  call(kCircle, kWork);
  EXPECT_EQ(peek32(0x80170000 + 184), 0x800B5558u);
  EXPECT_EQ(peek8(0x80170000), 1u);
  EXPECT_EQ(peek16(0x80170002), 0x0600u);
  EXPECT_EQ(std::vector<int16_t>({s16(peek16(0x80170014)), s16(peek16(0x80170016)),
                                  s16(peek16(0x80170018))}),
            (std::vector<int16_t>{100, -556, 500}));
  EXPECT_EQ(peek32(0x80170020), uint32_t(-556) << 16);
  EXPECT_EQ(args_of("RotMatrixYXZ", 1), std::vector<uint32_t>{0x80170000 + 140});
  EXPECT_EQ(args_of("ScaleMatrix", 0), std::vector<uint32_t>{0x80170000 + 140});
}

// The drop at its own row: the same dropped object from part 10, and with
// the 268-byte pool full nothing is made.
TEST_F(St17MoverTest, TheDropRowMakesOneObjectOrNoneWithAFullPool) {
  shot268 = 0x80170000;
  fill_pattern(0x80170000, 268);
  put_halves(kWork + 464, {100, -300, 500});
  rands = {0x1234, 0x5678};
  call(0x8010BE04, kWork);
  EXPECT_EQ(peek32(0x80170000 + 184), 0x800B5558u);
  EXPECT_EQ(peek8(0x80170000), 1u);
  EXPECT_EQ(peek16(0x80170002), 0x0600u);
  EXPECT_EQ(std::vector<int16_t>({s16(peek16(0x80170014)), s16(peek16(0x80170016)),
                                  s16(peek16(0x80170018))}),
            (std::vector<int16_t>{100, -556, 500}));
  EXPECT_EQ(peek32(0x8017001C), 100u << 16);
  EXPECT_EQ(peek32(0x80170020), uint32_t(-556) << 16);
  EXPECT_EQ(peek32(0x80170024), 500u << 16);
  EXPECT_EQ(args_of("RotMatrixYXZ", 1), std::vector<uint32_t>{0x80170000 + 140});
  EXPECT_EQ(args_of("ScaleMatrix", 0), std::vector<uint32_t>{0x80170000 + 140});
  EXPECT_TRUE(calls_of("Sound_call").empty()) << "the circle sounds the drop, not the row";
  import_calls.clear();
  shot268 = 0;
  call(0x8010BE04, kWork);
  EXPECT_TRUE(calls_of("RotMatrixYXZ").empty());
}

// The mode timer at 0: a random word with low bits 0 leaves; the next one
// picks the swoop (odd) or the attack run (even).
TEST_F(St17MoverTest, LeavingPicksTheSwoopOrTheAttackRun) {
  const struct {
    std::vector<uint32_t> rands;
    uint32_t mode;
  } cases[] = {{{0x40, 1}, 2}, {{0x80, 2}, 1}, {{0x41}, 0}};
  for (const auto& c : cases) {
    poke32(kWork + 8, 1);
    poke16(kHeading, 1000);
    poke16(kTimer, 0);
    poke16(kDropTimer, 10);
    rands = c.rands;
    next_rand = 0;
    call(kCircle, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.mode);
  }
}

TEST_F(St17MoverTest, SwoopStartSetsAHomeFacingTheOtherWay) {
  answer_import("rsin", [](const port_test::import_call&) { return 4096u; });
  answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-2048); });
  poke16(kHeading, 0x1100);
  put_halves(kWork + 1256, {0, 500});
  call(0x8010B5DC, kWork);
  EXPECT_EQ(peek16(kWork + 1272), 0x900u);
  EXPECT_EQ(peek16(kWork + 1248), (0x900u + 3072) & 0xFFF);
  EXPECT_EQ(std::vector<int16_t>({s16(peek16(kWork + 1264)), s16(peek16(kWork + 1266)),
                                  s16(peek16(kWork + 1268))}),
            (std::vector<int16_t>{3584, -1548, -1792}));
  EXPECT_EQ(peek8(kAnim), 5u);
  EXPECT_EQ(peek32(kWork + 68), 0xFA000000u);
  EXPECT_EQ(peek16(kWork + 9), 2u);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{422});
}

// The attack run: 65 frames out, 65 turning, 89 back, 65 turning, 25 out;
// then the flyer is back where it left with its heading, circling.
TEST_F(St17MoverTest, AttackRunKeepsItsTimetableAndEndsWhereItLeft) {
  put_words(0x8011BD08, {0x8010AB78, 0x8010AC6C, 0x8010AE0C, 0x8010AF08, 0x8010B094});
  poke32(kWork + 8, 1);
  put_halves(kWork + 20, {1200, -2048, 3000, 0x1111});
  poke16(kHeading, 700);
  poke32(kWork + 128, 0xFFFFFFFF);
  call(kRunStart, kWork);
  EXPECT_EQ(peek16(kWork + 9), 1u);
  EXPECT_EQ(peek32(kWork + 68), 1536u);
  std::vector<int> lengths;
  int n = 0;
  uint32_t sub = 0;
  while (peek8(kWork + 9) == 1 && n < 1000) {
    call(kRunSteps, kWork);
    ++n;
    if (peek8(kWork + 10) != sub || peek8(kWork + 9) != 1) {
      lengths.push_back(n);
      n = 0;
      sub = peek8(kWork + 10);
    }
  }
  EXPECT_EQ(lengths, (std::vector<int>{65, 65, 89, 65, 25}));
  EXPECT_EQ(bytes(kWork + 20, 8), (std::vector<uint8_t>{0xB0, 0x04, 0x00, 0xF8, 0xB8, 0x0B, 0x11, 0x11}));
  EXPECT_EQ(peek16(kHeading), 700u);
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{1200u << 16, uint32_t(-2048) << 16, 3000u << 16}));
  EXPECT_EQ(peek16(kTimer), 128u);
  EXPECT_EQ(peek16(kDropTimer), 30u);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{420});
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 65u + 89 + 25);
}

// Each row: the player's squared distance and the fire timer; whether a
// pair leaves, its spread level's angle, and the timer after.
TEST_F(St17MoverTest, FireRangeAndSpreadLevelsFollowTheDistance) {
  put_halves(0x8011BD64, {100, 200, 300, 400});
  shot268 = 0x80170000;
  const struct {
    uint32_t dist;
    int timer;
    bool fires;
    uint32_t spread;
    int timer_after;
  } cases[] = {
      {16000000, 0, true, 100, 2}, {16000001, 0, false, 0, 0}, {16000001, 1, false, 0, 1},
      {16000000, 1, false, 0, 0},  {2250000, 0, true, 400, 2}, {2250001, 0, true, 300, 2},
      {5600000, 0, true, 300, 2},  {5600001, 0, true, 100, 2}, {0, 0, true, 400, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.dist << " timer " << c.timer);
    import_calls.clear();
    poke16(kHeading, 1000);
    poke32(kWork + 128, c.dist);
    poke16(kDropTimer, uint16_t(c.timer));
    call(kFireCheck, kWork);
    EXPECT_EQ(s16(peek16(kDropTimer)), c.timer_after);
    if (c.fires) {
      EXPECT_EQ(args_of("func_80030058", 1), (std::vector<uint32_t>{1000 - c.spread, 1000 + c.spread}));
      EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{421});
    } else {
      EXPECT_TRUE(calls_of("func_80030058").empty());
      EXPECT_TRUE(calls_of("Sound_call").empty());
    }
  }
}

TEST_F(St17MoverTest, ShotLeavesTheMuzzleWithItsStep) {
  poke8(0x8011BD60, 4);
  poke8(0x8011BD61, 6);
  put_halves(0x8011BD6C, {320, -48, 320, 48});
  put_halves(kWork + 384 + 8 * 6, {10, -20, 30});
  poke16(kHeading, 2000);
  shot268 = 0x80170000;
  call(0x8010BA40, kWork, 1, 0);
  EXPECT_EQ(peek8(0x80170000), 3u);
  EXPECT_EQ(peek8(0x80170002), 1u);
  EXPECT_EQ(peek8(0x8017000F), 4u);
  EXPECT_EQ(std::vector<int16_t>({s16(peek16(0x80170014)), s16(peek16(0x80170016)),
                                  s16(peek16(0x80170018))}),
            (std::vector<int16_t>{10, -28, 30}));
  EXPECT_EQ(peek32(0x80170020), uint32_t(-28) << 16);
  const auto moves = calls_of("func_8002FFC4");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].args[0], 0x80170014u);
  EXPECT_EQ(moves[0].args[1], 0x8017001Cu);
  EXPECT_EQ(moves[0].args[2], 2000u);
  EXPECT_EQ(moves[0].args[3], 320u);
  EXPECT_EQ(moves[0].args[5], 48u);
  ASSERT_EQ(calls_of("func_80030058").size(), 1u);
  EXPECT_EQ(calls_of("func_80030058")[0].args[2], 1024u);
  EXPECT_EQ(calls_of("func_80030058")[0].args[3], 0u);
  EXPECT_EQ(calls_of("func_80030058")[0].args[4], 0u);
  EXPECT_EQ(s16(peek16(0x80170044)), 64 * 256) << "the speed-1024 step of 64 units";
  EXPECT_EQ(peek16(0x80170046), 0x3000u);
  // A full pool: no shot.
  shot268 = 0;
  fill(0x80170000, 8, 0);
  call(0x8010BA40, kWork, 0, 0);
  EXPECT_EQ(peek8(0x80170000), 0u);
}

// Each row: the wanted animation, the frame's control byte and the timer;
// the wanted animation after.
TEST_F(St17MoverTest, HalfTurnAnimationsFollowTheTimer) {
  const struct {
    uint32_t anim, control;
    int timer;
    uint32_t after;
  } cases[] = {{1, 1, 30, 3}, {1, 0, 30, 1}, {1, 0, 20, 2}, {3, 0, 20, 2}, {3, 1, 20, 0},
               {2, 1, 10, 0}, {2, 0, 10, 2}, {3, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "anim " << c.anim << " timer " << c.timer);
    poke8(kWork + 10, 1);
    poke8(kAnim, c.anim);
    poke8(kWork + 167, c.control);
    poke16(kTimer, uint16_t(c.timer));
    call(kRunTurn, kWork);
    EXPECT_EQ(peek8(kAnim), c.after);
  }
}

// A frame of the half turn with the timer running: the flyer stands on the
// pivot moved along the pivot angle (the move is the stand-in's: none), and
// the pivot angle and the heading turn by -32, wrapping at 4096.
TEST_F(St17MoverTest, HalfTurnFramesCircleThePivot) {
  poke8(kWork + 10, 1);
  poke8(kAnim, 2);
  poke8(kWork + 167, 0);
  poke16(kTimer, 10);
  put_halves(kWork + 1274, {500, -600, 700, 0x5A5A});
  poke16(kWork + 1282, 16);
  poke16(kHeading, 16);
  fill(kWork + 20, 24, 0x77);
  call(kRunTurn, kWork);
  EXPECT_EQ(position(), (std::vector<int16_t>{500, -600, 700}));
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{500u << 16, uint32_t(-600) << 16, 700u << 16}));
  EXPECT_EQ(peek16(kWork + 1282), 0xFF0u);
  EXPECT_EQ(peek16(kHeading), 0xFF0u);
  EXPECT_EQ(peek16(kTimer), 9u);
  const auto moves = calls_of("func_8002FFC4");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].args[2], 16u);
  EXPECT_EQ(moves[0].args[3], 0x7000u) << "1792 units from the pivot";
}

// The way out counts its timer down; at 0 it sets the pivot for the turn
// and the fire timer starts again from 0.
TEST_F(St17MoverTest, TheWayOutTurnsAtItsTimersEndWithTheFireTimerCleared) {
  const struct {
    int timer, drop_after;
  } cases[] = {{3, 77}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    poke16(kTimer, uint16_t(c.timer));
    poke16(kDropTimer, 77);
    call(0x8010AB78, kWork);
    EXPECT_EQ(s16(peek16(kDropTimer)), c.drop_after);
  }
}

TEST_F(St17MoverTest, HomeResetRestoresPointAndHeading) {
  put_halves(kWork + 1264, {-700, -2048, 900, 5});
  poke16(kWork + 1272, 3333);
  put_halves(kWork + 20, {1, 2, 3, 4});
  poke16(kWork + 8, 0x0201);
  poke8(kWork + 10, 4);
  poke16(kDropCount, 2);
  call(kHomeReset, kWork);
  EXPECT_EQ(position(), (std::vector<int16_t>{-700, -2048, 900}));
  EXPECT_EQ(peek16(kWork + 26), 5u);
  EXPECT_EQ(peek16(kHeading), 3333u);
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{uint32_t(-700) << 16, uint32_t(-2048) << 16, 900u << 16}));
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek16(kDropCount), 0u);
  EXPECT_EQ(peek16(kTimer), 128u);
  EXPECT_EQ(peek16(kDropTimer), 30u);
}

}  // namespace st17_mover_test
