// Stage 17's squadron: the set-up from the class record, the damage step
// and the hit that comes before the entry is over, the crash's drift and
// fall, the bank and wobble, the release to the owner, the shot pairs and
// their flashes, and the four flight patterns' timing against the owner's
// bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_squadron_test {

constexpr uint32_t kWork = 0x80140000;
constexpr uint32_t kCtrl = kWork + 776;
constexpr uint32_t kOwner = 0x80150000;
constexpr uint32_t kClassTable = 0x80160000;
constexpr uint32_t kClassRecord = 0x80160400;
constexpr uint32_t kStub = 0x80900000;  // a routine outside the module

constexpr uint32_t kMain = 0x80103108;
constexpr uint32_t kInit = 0x801033E4;
constexpr uint32_t kAct = 0x80103520;
constexpr uint32_t kRelease = 0x801036B4;
constexpr uint32_t kAttack = 0x801036EC;
constexpr uint32_t kCrash = 0x801037B4;
constexpr uint32_t kEntry = 0x801039E0;
constexpr uint32_t kSpiral = 0x80103E6C;
constexpr uint32_t kWeave = 0x8010421C;
constexpr uint32_t kDive = 0x80104498;
constexpr uint32_t kDamage = 0x8010483C;
constexpr uint32_t kFlash = 0x80104B34;

// Work and control block bytes.
constexpr uint32_t kX = kWork + 20, kY = kWork + 22, kZ = kWork + 24;
constexpr uint32_t kVelX = kWork + 68, kVelY = kWork + 70, kVelZ = kWork + 72;
constexpr uint32_t kBank = kWork + 88;
constexpr uint32_t kHp = kWork + 110;
constexpr uint32_t kAnim = kWork + 172;
constexpr uint32_t kCraftFlags = kWork + 780, kRandom = kWork + 782, kFireCount = kWork + 786;
constexpr uint32_t kWobble = kWork + 788, kCount = kWork + 790, kCount2 = kWork + 792;
constexpr uint32_t kHitWord = kWork + 816;

int16_t s16(uint32_t v) { return int16_t(v); }

class St17SquadronTest : public st17_fixture::St17Test {
 protected:
  St17SquadronTest() {
    declare_work(kWork, 960);  // the craft: a 960-byte work outside the pools
    declare_work(kOwner, 960);  // its owner, outside the pools too
    also_writes(kOwner, 960);   // the craft reports to the owner its word +776 names
    record({"func_80032488", "func_800322A8", "func_80032304", "func_80032538", "func_800334C4",
            "func_800341BC", "func_80036478", "func_8002F9C4", "func_8003648C", "func_80031824",
            "Sound_call2", "func_8002FEA4"});
    record({"rand"}, 0x1234);
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031518", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002D464", [](const port_test::import_call&) { return 0u; });
    // Heading 0 in a simple model: the side along x, the vertical along y,
    // forward along -z; all in 1/16 units into 16.16.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      put_words(c.args[0], {uint32_t(int16_t(c.args[4])) << 12, uint32_t(int16_t(c.args[3])) << 12,
                            uint32_t(-int32_t(int16_t(c.args[2]))) << 12, 0});
      return 0u;
    });
    put_words(0x8011B030, {kInit, kAct, kRelease});
    put_words(0x8011B03C, {kAttack, kCrash});
    put_words(0x8011B044, {kEntry, kSpiral, kWeave, kDive});
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 50, kClassRecord);
    poke8(kWork + 2, 50);
    poke32(kWork + 776, kOwner);
  }
  void pos(int x, int y, int z) {
    put_halves(kX, {x, y, z});
  }
  std::vector<int16_t> position() { return {s16(peek16(kX)), s16(peek16(kY)), s16(peek16(kZ))}; }
  uint32_t step() { return peek8(kWork + 11); }
  uint32_t pattern() { return peek8(kWork + 10); }
  // Calls `routine` until `done` holds, at most `limit` times; the number
  // of calls made.
  template <typename Done>
  int run_until(uint32_t routine, Done done, int limit = 2000) {
    for (int n = 1; n <= limit; ++n) {
      call(routine, kWork, kCtrl);
      if (done()) return n;
    }
    return -1;
  }
};

TEST_F(St17SquadronTest, SetUpTakesPowerAndHitPointsFromTheClassRecord) {
  poke8(kClassRecord + 10, 0x21);
  poke8(kClassRecord + 12, 5);
  fill(kWork + 786, 38, 0x77);
  poke8(kWork, 0x41);
  call(kInit, kWork, kCtrl);
  EXPECT_EQ(peek8(kWork), 0x43u) << "drawn, the other flags kept";
  EXPECT_EQ(peek16(kWork + 784), 0x21u);
  EXPECT_EQ(peek16(kHp), 80u);
  EXPECT_EQ(peek16(kWork + 176), 80u);
  EXPECT_EQ(peek16(kWork + 178), 80u);
  EXPECT_EQ(peek32(kWork + 8), 1u) << "mode 1, attack, entry pattern, step 0";
  EXPECT_EQ(peek16(kCraftFlags), 0u);
  EXPECT_EQ(s16(peek16(kWobble)), -1);
  EXPECT_EQ(bytes(kWork + 790, 24), std::vector<uint8_t>(24, 0)) << "counters, pattern words";
  EXPECT_EQ(peek16(kWork + 814), 0x7777u) << "the word between home and hit word is kept";
  EXPECT_EQ(bytes(kWork + 816, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(peek32(kWork + 120), 0x8011B054u);
  EXPECT_EQ(peek8(kAnim), 0u);
  EXPECT_EQ(peek8(kAnim + 1), 255u);
  EXPECT_EQ(args_of("func_80036478"), std::vector<uint32_t>{kWork + 824});
}

// Each row: hit points, the frame's hit word, flags before; hit points,
// flags and sound after.
TEST_F(St17SquadronTest, DamageStepCountsOnlyDamagingKindsAndZeroIsDestroyed) {
  const struct {
    const char* what;
    int hp;
    uint32_t hit, flags;
    int hp_after;
    uint32_t flags_after, sound;
  } cases[] = {
      {"exactly 0 left", 32, 0x08000020, 0x0A, 0, 0x15, 160},
      {"below 0", 32, 0x10000021, 0x0A, -1, 0x15, 160},
      {"some left", 32, 0x08000010, 0x0A, 16, 0x0E, 160},
      {"a kind that does no harm", 32, 0x04000010, 0x02, 32, 0x06, 163},
      {"no damage this frame", 32, 0x01000000, 0x06, 32, 0x02, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke16(kHp, uint16_t(c.hp));
    poke32(kHitWord, c.hit);
    poke16(kCraftFlags, uint16_t(c.flags));
    poke16(kWork + 350, 0x4210);
    EXPECT_EQ(call(kDamage, kWork, kCtrl), c.flags_after);
    EXPECT_EQ(s16(peek16(kHp)), c.hp_after);
    EXPECT_EQ(peek16(kCraftFlags), c.flags_after);
    EXPECT_EQ(args_of("Sound_call2"), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    if (c.sound == 160) {
      EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
      EXPECT_EQ(s16(peek16(kWork + 178)), c.hp);
    }
  }
}

// Before the entry is over the craft is not vulnerable: a hit changes
// nothing, and the hit word is cleared after the volume's registration.
TEST_F(St17SquadronTest, HitBeforeTheEntryIsOverIsIgnored) {
  poke8(kWork + 8, 1);
  put_words(0x8011B03C, {kStub, kStub});
  poke16(kHp, 32);
  poke32(kHitWord, 0x08000040);
  poke16(kWork + 784, 0x30);
  call(kMain, kWork);
  EXPECT_EQ(peek16(kHp), 32u);
  EXPECT_EQ(peek16(kCraftFlags), 0u);
  EXPECT_EQ(peek8(kAnim), 0u);
  EXPECT_EQ(peek32(kHitWord), 0u);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
  const port_test::call_words v = calls_of("func_800341BC")[0].args;
  std::vector<uint32_t> words9;
  for (size_t i = 0; i < 9; ++i) words9.push_back(v[i]);
  EXPECT_EQ(words9,
            (std::vector<uint32_t>{kWork + 384, 220, 0, 0x8000, peek8(kWork + 1), kHitWord,
                                   0x05880030, 0x800000, 0}));
  // A destroyed craft's volume is no longer a target.
  poke16(kCraftFlags, 0x10);
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_800341BC")[1].args[8], 0x80u);
}

// Shot down low the craft drifts sideways until it is clear, then falls;
// high it falls at once.
TEST_F(St17SquadronTest, CraftShotDownLowDriftsOutBeforeItFalls) {
  const struct {
    int x, z;
    uint32_t step;
    int side, forward;
  } starts[] = {{100, 1023, 1, 256, -128}, {0, 0, 1, 256, -128}, {-100, 500, 1, -256, -128},
                {0, 1024, 2, 0, -512}};
  for (const auto& s : starts) {
    SCOPED_TRACE(testing::Message() << "x " << s.x << " z " << s.z);
    poke8(kWork + 10, 0);
    pos(s.x, -2000, s.z);
    poke16(kCraftFlags, 0);
    call(kCrash, kWork, kCtrl);
    EXPECT_EQ(pattern(), s.step);
    EXPECT_EQ(s16(peek16(kVelX)), s.side);
    EXPECT_EQ(s16(peek16(kVelZ)), s.forward);
    EXPECT_EQ(peek16(kCraftFlags), s.step == 2 ? 0x20u : 0u);
  }
  // Drifting: clear of the path past |x| 1536 or at z 1024.
  const struct {
    int x, z;
    uint32_t step;
  } drift[] = {{1536, 1023, 1}, {-1536, 0, 1}, {1537, 0, 2}, {-1537, 0, 2}, {0, 1024, 2}};
  for (const auto& d : drift) {
    SCOPED_TRACE(testing::Message() << "x " << d.x << " z " << d.z);
    import_calls.clear();
    poke8(kWork + 10, 1);
    put_halves(kVelX, {256, 0, -128});
    pos(d.x, -2000, d.z);
    call(kCrash, kWork, kCtrl);
    EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{0xFFFFFF80});
    EXPECT_EQ(args_of("func_8002FEA4", 3), std::vector<uint32_t>{256});
    EXPECT_EQ(pattern(), d.step);
    if (d.step == 2) {
      EXPECT_EQ(std::vector<int16_t>({s16(peek16(kVelX)), s16(peek16(kVelY)), s16(peek16(kVelZ))}),
                (std::vector<int16_t>{0, 128, -512}));
    }
  }
}

TEST_F(St17SquadronTest, FallSpeedsUpAfter60FramesAndEndsNearTheGround) {
  declare_work(0x80170000, 72);  // the burst, a 72-byte work outside the pools
  answer_import("func_80031618", [](const port_test::import_call&) { return 0x80170000u; });
  pos(0, -3000, 2000);
  put_halves(kWork + 26, {0x5151});
  call(kCrash, kWork, kCtrl);
  EXPECT_EQ(peek16(0x80170002), 0x4180u);
  EXPECT_EQ(peek8(0x80170000), 5u);
  EXPECT_EQ(bytes(0x80170038, 8), bytes(kX, 8)) << "the burst where the craft is";
  for (int frame = 0; frame < 62; ++frame) call(kCrash, kWork, kCtrl);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 62u);
  EXPECT_EQ(moves[0].args[1], 0xFFFFFE00u);
  EXPECT_EQ(moves[0].args[2], 132u);
  EXPECT_EQ(moves[60].args[1], 0xFFFFFC00u) << "the 61st frame of the fall";
  EXPECT_EQ(moves[59].args[1], 0xFFFFFE00u);
  EXPECT_EQ(peek16(kCraftFlags) & 1, 0u);
  poke16(kY, uint16_t(-128));
  call(kCrash, kWork, kCtrl);
  EXPECT_EQ(peek16(kCraftFlags) & 1, 0u);
  poke16(kY, uint16_t(-127));
  call(kCrash, kWork, kCtrl);
  EXPECT_EQ(peek16(kCraftFlags) & 1, 1u);
}

// Each row: bank, sideways speed, frames; the bank after.
TEST_F(St17SquadronTest, BankFollowsSidewaysSpeedAndStopsBeyond95) {
  poke8(kWork + 8, 1);
  put_words(0x8011B030, {kStub, kStub, kStub});
  const struct {
    int bank, side, frames, after;
  } cases[] = {{0, 1, 20, 96}, {95, 1, 3, 103}, {96, 1, 3, 96}, {-95, -1, 3, -103},
               {0, -1, 20, -96}, {40, -1, 1, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "bank " << c.bank << " side " << c.side);
    poke16(kBank, uint16_t(c.bank));
    poke16(kVelX, uint16_t(c.side));
    poke16(kWobble, 7);
    for (int i = 0; i < c.frames; ++i) call(kMain, kWork);
    EXPECT_EQ(s16(peek16(kBank)), c.after);
    EXPECT_EQ(s16(peek16(kWobble)), -1);
  }
}

// Flying again after another animation (+173 not 0): animation 0 started
// at frame 0 and posed, then the part matrices; an animation other than 0
// asked anew starts at frame 0, one kept ticks.
TEST_F(St17SquadronTest, TheFramesAnimationStartsOrTicksByWhatWasAsked) {
  poke8(kWork + 8, 1);
  put_words(0x8011B030, {kStub, kStub, kStub});
  poke16(kVelX, 0);
  poke16(kBank, 0);
  poke16(kWobble, 3);
  const struct {
    uint8_t before, asked;
    std::vector<port_test::expected_call> anim_calls;
  } cases[] = {
      {2, 0, {{"func_80032304", {kWork, 0u, 0u}}, {"func_800334C4", {kWork}}}},
      {1, 3, {{"func_800322A8", {kWork, 3u, 0u}}}},
      {3, 3, {{"func_80032488", {kWork}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.before) * 10 + c.asked);
    poke8(kAnim, c.before);
    by_address = [&](const port_test::address_call&) {
      poke8(kAnim, c.asked);
      return 0u;
    };
    std::vector<port_test::expected_call> calls = {{"rand"}, {kStub, {kWork, kCtrl}}};
    calls.insert(calls.end(), c.anim_calls.begin(), c.anim_calls.end());
    calls.push_back({"func_800341BC", {kWork + 384, 220u}});
    expect_calls(calls);
    call(kMain, kWork);
  }
}

// Level flight: the bank returns 8 a frame to 0, then a wobble starts from
// the random word's bits (18 up with side bit 0 set) and plays the table.
TEST_F(St17SquadronTest, LevelFlightStartsAWobbleOnceTheBankIsZero) {
  poke8(kWork + 8, 1);
  put_words(0x8011B030, {kStub, kStub, kStub});
  for (uint32_t i = 0; i < 36; ++i) poke16(0x8011B060 + 2 * i, uint16_t(100 + i));
  const struct {
    uint32_t side, random;
    int start;
  } cases[] = {{0, 0x0030, 3}, {0, 0x00C0, 0}, {1, 0x00C0, 21}, {1, 0x0030, 18}, {3, 0x0040, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " random " << c.random);
    record({"rand"}, c.random);
    poke8(kWork + 13, c.side);
    poke16(kVelX, 0);
    poke16(kBank, 16);
    poke16(kWobble, 0xFFFF);
    call(kMain, kWork);
    EXPECT_EQ(peek16(kBank), 8u);
    EXPECT_EQ(s16(peek16(kWobble)), -1);
    call(kMain, kWork);
    EXPECT_EQ(peek16(kBank), 0u);
    EXPECT_EQ(s16(peek16(kWobble)), c.start);
    call(kMain, kWork);
    EXPECT_EQ(s16(peek16(kBank)), 100 + c.start);
    EXPECT_EQ(s16(peek16(kWobble)), c.start + 1);
  }
  // The index wraps at 0x7FFF: 32767 mod 36 is 7, then 0.
  poke16(kWobble, 0x7FFF);
  call(kMain, kWork);
  EXPECT_EQ(peek16(kBank), 107u);
  EXPECT_EQ(peek16(kWobble), 0u);
}

TEST_F(St17SquadronTest, ReleaseTellsTheOwnerWhichCraftIsLost) {
  for (uint32_t i : {0u, 3u, 4u}) {
    poke8(kOwner + 12, 0x40);
    poke8(kWork + 12, i);
    call(kRelease, kWork, kCtrl);
    EXPECT_EQ(peek8(kOwner + 12), 0x40u | (1u << i));
  }
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kWork, kWork, kWork}));
}

// While the pattern holds the firing flag a pair leaves every fourth frame
// from the first; a hit animation cancels it.
TEST_F(St17SquadronTest, PairsLeaveEveryFourthFrameWhileThePatternFires) {
  put_words(0x8011B044, {kStub, kStub, kStub, kStub});
  poke16(kCraftFlags, 0x08);
  std::vector<int> fired;
  for (int frame = 0; frame < 10; ++frame) {
    const size_t before = calls_of("func_80031518").size();
    call(kAttack, kWork, kCtrl);
    if (calls_of("func_80031518").size() > before) fired.push_back(frame);
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(calls_of("func_8003648C").size(), 10u);
  // Off for a frame, on again: a pair at once.
  poke16(kCraftFlags, 0);
  call(kAttack, kWork, kCtrl);
  EXPECT_EQ(peek16(kFireCount), 0u);
  poke16(kCraftFlags, 0x08);
  const size_t before = calls_of("func_80031518").size();
  call(kAttack, kWork, kCtrl);
  EXPECT_EQ(calls_of("func_80031518").size(), before + 2);
  // The hit animation clears the flag and the count.
  poke8(kAnim, 1);
  call(kAttack, kWork, kCtrl);
  EXPECT_EQ(peek16(kCraftFlags), 0u);
  EXPECT_EQ(peek16(kFireCount), 0u);
}

TEST_F(St17SquadronTest, ThePairsShotsStartMirroredAboutTheCraft) {
  // The pair's shots (268-byte works) and the flash's sprite record, outside the pools.
  declare_work(0x80170000, 268);
  declare_work(0x80170200, 268);
  declare_work(0x80180000, 40);
  uint32_t next = 0x80170000;
  answer_import("func_80031518", [&next](const port_test::import_call&) {
    const uint32_t s = next;
    next += 0x200;
    return s;
  });
  answer_import("func_8002D464", [](const port_test::import_call&) { return 0x80180000u; });
  put_words(kWork + 28, {uint32_t(1000) << 16, uint32_t(-2000) << 16, uint32_t(3000) << 16});
  pos(1000, -2000, 3000);
  call(0x80104900, kWork);
  const struct {
    uint32_t shot;
    std::vector<int16_t> pos;
  } shots[] = {{0x80170000, {1068, -1792, 2800}}, {0x80170200, {932, -1792, 2800}}};
  for (const auto& s : shots) {
    EXPECT_EQ(std::vector<int16_t>({s16(peek16(s.shot + 20)), s16(peek16(s.shot + 22)),
                                    s16(peek16(s.shot + 24))}),
              s.pos);
    EXPECT_EQ(peek8(s.shot), 3u);
    EXPECT_EQ(peek8(s.shot + 2), 1u);
    EXPECT_EQ(peek8(s.shot + 15), 52u);
    EXPECT_EQ(s16(peek16(s.shot + 68)), 0);
    EXPECT_EQ(s16(peek16(s.shot + 72)), -24576) << "96 units a step, by 256";
  }
  EXPECT_EQ(args_of("func_80030058", 4), (std::vector<uint32_t>{0, 1088, 0xFFFFFBC0}));
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{0x80170200 + 20});
  // The flash of the second shot, the last one written.
  EXPECT_EQ(words(0x80180004, 9),
            (std::vector<uint32_t>{0x2C808080, 0xF90003A4, 0x3D0840C0, 2800, 0x000E40DF, 0x40,
                                   0x5FC0, 8, 0x5FDF}));
}

TEST_F(St17SquadronTest, APairWithOneShotLeftStillSounds) {
  // The pair's shots (268-byte works) and the flash's sprite record, outside the pools.
  declare_work(0x80170000, 268);
  declare_work(0x80170200, 268);
  declare_work(0x80180000, 40);
  const struct {
    std::vector<uint32_t> shots;
    std::vector<uint32_t> sound_at;
  } cases[] = {{{0x80170000, 0}, {0x80170000 + 20}}, {{0, 0}, {}}, {{0, 0x80170200}, {0x80170200 + 20}}};
  for (const auto& c : cases) {
    import_calls.clear();
    size_t n = 0;
    answer_import("func_80031518", [&c, &n](const port_test::import_call&) { return c.shots[n++]; });
    call(0x80104900, kWork);
    EXPECT_EQ(args_of("Sound_call2", 1), c.sound_at);
  }
}

// With no sprite record left the flash is skipped (the console filled
// record 0).
TEST_F(St17SquadronTest, NoSpriteRecordLeftSkipsTheFlash) {
  // The pair's shots (268-byte works) and the flash's sprite record, outside the pools.
  declare_work(0x80170000, 268);
  declare_work(0x80170200, 268);
  declare_work(0x80180000, 40);
  put_halves(0x80170014, {100, 200, -300});
  call(kFlash, 0x80170014);
  EXPECT_EQ(calls_of("func_8002D464").size(), 1u);
  answer_import("func_8002D464", [](const port_test::import_call&) { return 0x80180000u; });
  call(kFlash, 0x80170014);
  EXPECT_EQ(words(0x80180008, 3), (std::vector<uint32_t>{0x00C80064, 0x3D0840C0, 0xFFFFFED4}));
}

// The fly-in by formation index: 96 frames of approach, the rise delay,
// 128 frames of rise, the hold; every craft reaches the spread wait on the
// same frame; then the spread and i x 64 frames of back-off.
TEST_F(St17SquadronTest, FlyInTimingFollowsTheFormationTables) {
  const struct {
    uint32_t index;
    int z, rise_end, spread_x, spread_z, backoff_end;
  } cases[] = {{0, 2048, 226, 0, 0, 132},
               {1, 2560, 234, 512, 0, 196},
               {2, 2560, 234, -512, 512, 260},
               {3, 3072, 242, 1024, 512, 324},
               {4, 3072, 242, -1024, 1024, 388}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index);
    poke32(kWork + 8, 0x00000001);
    poke8(kWork + 12, c.index);
    poke16(kCraftFlags, 0);
    pos(0, -2176, 12000);
    poke8(kOwner + 9, 2);
    poke8(kOwner + 14, 0);
    int approach = run_until(kEntry, [&] { return step() == 3; });
    EXPECT_EQ(approach, 97);
    EXPECT_EQ(position(), (std::vector<int16_t>{0, 0, int16_t(c.z)}));
    EXPECT_EQ(peek32(kWork + 28), 0u);
    EXPECT_EQ(peek32(kWork + 36), uint32_t(c.z) << 16);
    EXPECT_EQ(approach + run_until(kEntry, [&] { return step() == 5; }), c.rise_end);
    EXPECT_EQ(s16(peek16(kY)), -2048);
    EXPECT_EQ(run_until(kEntry, [&] { return step() == 8; }) + c.rise_end, 243);
    EXPECT_EQ(run_until(kEntry, [] { return false; }, 5), -1) << "waits for the owner";
    EXPECT_EQ(step(), 8u);
    poke8(kOwner + 9, 3);
    const int n = run_until(kEntry, [&] { return pattern() == 1; });
    EXPECT_EQ(n, c.backoff_end);
    EXPECT_EQ(position(), (std::vector<int16_t>{int16_t(c.spread_x), int16_t(-2048 + 512),
                                                int16_t(c.z + c.spread_z - 8 * 64 * int(c.index))}));
    EXPECT_EQ(peek16(kCraftFlags), 0x02u) << "vulnerable from the back-off on";
    EXPECT_EQ(step(), 0u);
  }
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>(5, 416));
}

// Each row: the step, the owner's shortcut byte; the step after one call.
TEST_F(St17SquadronTest, OwnersShortcutSendsTheFlyInToItsWait) {
  const struct {
    uint32_t step;
    int shortcut;
    uint32_t after;
  } cases[] = {{1, 1, 6}, {3, 1, 6}, {5, 1, 6}, {4, -1, 4}, {2, 0, 2}, {6, 1, 6}, {6, 2, 7},
               {3, 2, 7}, {8, 2, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " shortcut " << c.shortcut);
    poke8(kWork + 10, 0);
    poke8(kWork + 11, c.step);
    poke8(kWork + 12, 2);
    put_halves(kCount, {5, 5});
    poke8(kOwner + 9, 0);
    poke8(kOwner + 14, uint32_t(c.shortcut));
    pos(0, -1000, 9000);
    call(kEntry, kWork, kCtrl);
    EXPECT_EQ(step(), c.after);
  }
  // Released: placed at the table's z, ready for the spread.
  poke8(kWork + 11, 7);
  call(kEntry, kWork, kCtrl);
  EXPECT_EQ(step(), 8u);
  EXPECT_EQ(position(), (std::vector<int16_t>{0, -2048, 2560}));
}

TEST_F(St17SquadronTest, WeaveWaitsUntilTheWholeGroupHasWoven) {
  poke8(kWork + 10, 2);
  poke8(kOwner + 15, 2);
  poke16(kCraftFlags, 0x08);
  put_halves(kVelX, {5, 5, 5});
  call(kWeave, kWork, kCtrl);
  EXPECT_EQ(peek16(kCraftFlags), 0u) << "the weave stops firing";
  EXPECT_EQ(run_until(kWeave, [&] { return step() == 2; }), 64);
  EXPECT_EQ(peek8(kOwner + 15), 1u);
  EXPECT_EQ(run_until(kWeave, [] { return false; }, 10), -1);
  EXPECT_EQ(step(), 2u);
  poke8(kOwner + 15, 0);
  call(kWeave, kWork, kCtrl);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(run_until(kWeave, [&] { return pattern() == 3; }), 42);
  EXPECT_EQ(step(), 0u);
}

// The corkscrew on the axis (rsin 0, rcos 1): y = radius - 1536. Each row:
// z, the frame's random word, the radius, firing before; firing after.
TEST_F(St17SquadronTest, SpiralFiresOnlyFarHighAndOnAnOddRandomWord) {
  record({"rsin"}, 0);
  record({"rcos"}, 4096);
  const struct {
    int z;
    uint32_t random;
    int radius;
    uint32_t before, after;
  } cases[] = {
      {768, 1, -100, 0, 0x08}, {768, 2, -100, 0, 0},    {767, 1, -100, 0x08, 0},
      {768, 3, -1, 0, 0x08},   {768, 1, 0, 0, 0},       {768, 1, 0, 0x08, 0x08},
      {2000, 2, -100, 0x08, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "z " << c.z << " random " << c.random << " radius " << c.radius);
    poke8(kWork + 11, 1);
    poke16(kCount, 40);
    put_halves(kWork + 798, {0, 0, c.radius});
    poke16(kVelZ, 0);
    poke16(kRandom, uint16_t(c.random));
    poke16(kCraftFlags, uint16_t(c.before));
    poke32(kWork + 128, 0x300000);
    pos(0, 0, c.z);
    call(kSpiral, kWork, kCtrl);
    EXPECT_EQ(s16(peek16(kY)), c.radius - 1536);
    EXPECT_EQ(peek16(kCraftFlags), c.after);
  }
}

TEST_F(St17SquadronTest, SpiralJumpsFarHalfWayAndEndsOnlyInASmallAssignedGroup) {
  record({"rsin"}, 0);
  record({"rcos"}, 4096);
  poke32(kWork + 128, 0x300000);
  poke8(kWork + 10, 1);
  poke16(kRandom, 0x0015);  // odd: angle speed (0x15 >> 2) & 7 = 5
  call(kSpiral, kWork, kCtrl);
  EXPECT_EQ(peek16(kWork + 806), 5u);
  EXPECT_EQ(run_until(kSpiral, [&] { return peek16(kCount) == 161; }), 160);
  EXPECT_EQ(position()[2], -2048);
  const struct {
    int group;
    uint32_t assigned, pattern;
  } ends[] = {{5, 1, 1}, {3, 1, 1}, {2, 0, 1}, {2, 1, 2}, {-1, 1, 2}};
  for (const auto& e : ends) {
    poke8(kWork + 10, 1);
    poke8(kWork + 11, 1);
    poke16(kCount, 320);
    poke8(kWork + 14, uint32_t(e.group));
    poke8(kWork + 15, e.assigned);
    call(kSpiral, kWork, kCtrl);
    EXPECT_EQ(pattern(), e.pattern);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(position(), (std::vector<int16_t>{0, -1536, 2048}));
  }
}

// After a dive script the craft jumps 768 to the other side, 512 up from a
// left start or down from a right one, at the start's z; its velocities
// are kept.
TEST_F(St17SquadronTest, DiveEndsAtTheHomePointOnTheOtherSide) {
  const struct {
    int x;
    uint32_t random;
    std::vector<int16_t> home;
  } cases[] = {{100, 0, {-768, -1488, 3000}},
               {0, 1, {-768, -1488, 3000}},
               {-100, 0, {768, -2512, 3000}},
               {-1, 1, {768, -2512, 3000}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " random " << c.random);
    poke8(kWork + 10, 3);
    poke8(kWork + 11, 0);
    poke16(kRandom, uint16_t(c.random));
    poke32(kWork + 128, 0x300000);
    put_halves(kVelX, {0, 0, 7});
    pos(c.x, -2000, 3000);
    EXPECT_EQ(run_until(kDive, [&] { return step() == 2; }), 139);
    EXPECT_EQ(position(), c.home);
    EXPECT_EQ(peek16(kCraftFlags) & 0x48, 0u);
    EXPECT_EQ(s16(peek16(kVelZ)), 7) << "the scripts change only accelerations";
  }
}

// The two dive scripts called on their own, frame by frame over their 138
// frames: the accelerations (+794, +796, +798) and the firing flag 0x08 at
// each frame follow the script's table, mirrored by the side of x (x <= 0
// counts as left only at frame 73); the 139th call stops the accelerations,
// resets the count, asks for the warp home (0x40) and moves the step on.
TEST_F(St17SquadronTest, EachDiveScriptFollowsItsTimetable) {
  struct mark {
    int frame;
    int16_t ax, ay, az;
    bool firing;
  };
  // For x < 0; x > 0 negates ax and ay; x = 0 negates ay, and ax but at
  // frame 73 (x <= 0 there).
  const std::vector<mark> script_a = {{0, 0, 0, -4, false},  {21, 0, 0, 0, false},
                                      {48, 0, 0, 4, true},   {49, 4, 0, 4, true},
                                      {65, 0, 0, 4, true},   {73, 4, 0, 4, true},
                                      {89, 0, 0, 4, true},   {90, 0, 1, 0, false},
                                      {106, 0, 0, 0, false}, {117, 0, 0, -4, false},
                                      {122, 0, -1, -4, false}};
  const std::vector<mark> script_b = {{0, 0, 0, -3, false},  {32, 0, 0, 0, false},
                                      {37, 0, 0, 3, true},   {49, 4, 0, 3, true},
                                      {65, 0, 0, 3, true},   {73, 4, 0, 3, true},
                                      {89, 0, 0, 3, true},   {90, 0, 1, 3, true},
                                      {101, 0, 1, 0, false}, {106, 0, 0, -3, false},
                                      {122, 0, -1, -3, false}};
  const struct {
    const char* what;
    uint32_t entry;
    const std::vector<mark>& marks;
    int x;
  } cases[] = {{"A, left", 0x80104BBC, script_a, -100}, {"A, right", 0x80104BBC, script_a, 100},
               {"A, x = 0", 0x80104BBC, script_a, 0},   {"B, left", 0x80104D78, script_b, -100},
               {"B, right", 0x80104D78, script_b, 100}, {"B, x = 0", 0x80104D78, script_b, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pos(c.x, -2000, 3000);
    put_halves(kWork + 794, {77, 77, 77});
    poke16(kCraftFlags, 0x0100);
    poke16(kCount, 0);
    poke8(kWork + 11, 1);
    size_t next = 0;
    mark now{-1, 77, 77, 77, false};
    for (int frame = 0; frame < 138; ++frame) {
      if (next < c.marks.size() && c.marks[next].frame == frame) now = c.marks[next++];
      call(c.entry, kWork, kCtrl);
      SCOPED_TRACE(frame);
      const int side_x = c.x < 0 || (c.x == 0 && now.frame == 73) ? 1 : -1;
      const int side_y = c.x < 0 ? 1 : -1;
      ASSERT_EQ(s16(peek16(kCount)), frame + 1);
      ASSERT_EQ(s16(peek16(kWork + 794)), int16_t(side_x * now.ax));
      ASSERT_EQ(s16(peek16(kWork + 796)), int16_t(side_y * now.ay));
      ASSERT_EQ(s16(peek16(kWork + 798)), now.az);
      ASSERT_EQ(peek16(kCraftFlags), now.firing ? 0x0108u : 0x0100u);
      ASSERT_EQ(step(), 1u);
    }
    call(c.entry, kWork, kCtrl);
    EXPECT_EQ(words(kWork + 794, 1), std::vector<uint32_t>{0});
    EXPECT_EQ(peek16(kWork + 798), 0u);
    EXPECT_EQ(peek16(kCount), 0u);
    EXPECT_EQ(peek16(kCraftFlags), 0x0140u);
    EXPECT_EQ(step(), 2u);
    EXPECT_EQ(position(), (std::vector<int16_t>{int16_t(c.x), -2000, 3000})) << "the script moves nothing";
  }
}

// A craft in slot 2 of the 960-byte pool, pattern-filled, for the cases
// that compare the whole work.
constexpr uint32_t kCraft = 0x8009F108 + 2 * 960;
constexpr uint32_t kCraftCtrl = kCraft + 776;

class St17CraftTest : public St17SquadronTest {
 protected:
  St17CraftTest() {
    fill_pattern(kCraft, 960);
    poke8(kCraft + 2, 50);
    poke32(kCraftCtrl, kOwner);
  }
};

// The active mode's animation requests by the running animation, the flags
// and the hold frame, then the phase routine by +9 and the phase's end: one
// call of the phase table's routine with the work and its control block;
// only +8..+11, +172, +173 and the flags change.
TEST_F(St17CraftTest, TheActiveModeAsksForItsAnimationsAndAdvancesThePhase) {
  put_words(0x8011B03C, {kStub, kStub + 0x40});
  const struct {
    const char* what;
    uint8_t anim, phase;
    uint32_t flags;
    bool hold;
    uint8_t anim_after, prev_after, mode_after, phase_after;
    uint32_t flags_after;
  } cases[] = {
      {"flying, crashing", 0, 0, 0x24, false, 2, 0x5C, 1, 0, 0x24},
      {"flying, hit", 0, 0, 0x04, true, 1, 0x5C, 1, 0, 0x04},
      {"flying", 0, 0, 0x00, true, 0, 0x5C, 1, 0, 0x00},
      {"hit, destroyed", 1, 0, 0x34, false, 0, 0x5C, 1, 0, 0x30},
      {"hit, crashing", 1, 0, 0x24, true, 2, 0x5C, 1, 0, 0x24},
      {"hit again on the hold frame", 1, 0, 0x04, true, 1, 255, 1, 0, 0x04},
      {"hit, still running", 1, 0, 0x04, false, 1, 0x5C, 1, 0, 0x04},
      {"hit over on the hold frame", 1, 0, 0x00, true, 0, 0x5C, 1, 0, 0x00},
      {"hit over, still running", 1, 0, 0x00, false, 1, 0x5C, 1, 0, 0x00},
      {"crash on the hold frame", 2, 1, 0x20, true, 3, 0x5C, 1, 1, 0x20},
      {"crash running", 2, 1, 0x20, false, 2, 0x5C, 1, 1, 0x20},
      {"wreck", 3, 1, 0x24, true, 3, 0x5C, 1, 1, 0x24},
      {"attack over", 0, 0, 0x01, false, 0, 0x5C, 1, 1, 0x00},
      {"crash over", 3, 1, 0x21, false, 3, 0x5C, 2, 0, 0x20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool ends = c.flags & 1;
    put_fields(kCraft, {{8, 1, 1}, {9, 1, c.phase}, {10, 1, 2}, {11, 1, 5},
                        {167, 1, c.hold ? 255u : 254u}, {172, 1, c.anim}, {173, 1, 0x5C},
                        {780, 2, c.flags}});
    const std::vector<uint8_t> before = bytes(kCraft, 960);
    expect_calls({{c.phase ? kStub + 0x40 : kStub, {kCraft, kCraftCtrl}}});
    call(kAct, kCraft, kCraftCtrl);
    EXPECT_TRUE(writes_only(kCraft, before,
                            {{8, 1, c.mode_after},
                             {9, 1, c.phase_after},
                             {10, 1, ends ? 0u : 2u},
                             {11, 1, ends ? 0u : 5u},
                             {172, 1, c.anim_after},
                             {173, 1, c.prev_after},
                             {780, 2, c.flags_after}}));
  }
}

// A running animation other than flight: one tick while the mode routine
// left it as the frame began, a start at frame 0 of the new one when the
// routine asked for another; no bank, no pose, then the frame's volume.
TEST_F(St17CraftTest, AnAnimationOtherThanFlightTicksOrStartsAsked) {
  put_words(0x8011B030, {kStub, kStub, kStub});
  const struct {
    const char* what;
    uint8_t asked;
  } cases[] = {{"kept", 0}, {"asked for 3", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    by_address = [&](const port_test::address_call&) {
      if (c.asked) poke8(kCraft + 172, c.asked);
      return 0u;
    };
    put_fields(kCraft, {{8, 1, 1}, {88, 2, 40}, {172, 1, 1}, {173, 1, 0x5C},
                        {780, 2, 0}, {784, 2, 0x31}, {788, 2, 7}});
    std::vector<port_test::expected_call> calls = {{"rand"}, {kStub, {kCraft, kCraftCtrl}}};
    if (c.asked)
      calls.push_back({"func_800322A8", {kCraft, 3, 0}});
    else
      calls.push_back({"func_80032488", {kCraft}});
    calls.push_back({"func_800341BC", {kCraft + 384, 220, 0, 0x8000, peek8(kCraft + 1),
                                       kCraft + 816, 0x05880031, 0x800000, 0}});
    expect_calls(calls);
    call(kMain, kCraft);
    EXPECT_EQ(peek8(kCraft + 173), 1u);
    EXPECT_EQ(peek16(kCraft + 88), 40u) << "no bank";
    EXPECT_EQ(peek16(kCraft + 788), 7u);
    EXPECT_EQ(peek16(kCraft + 782), 0x1234u);
    EXPECT_EQ(peek32(kCraft + 816), 0u);
  }
}

// The crash's steps end at 2: step 3 moves nothing and calls nothing.
TEST_F(St17CraftTest, ACrashStepPastTheFallDoesNothing) {
  put_fields(kCraft, {{10, 1, 3}, {20, 2, 100}, {68, 2, 9}, {790, 2, 12}});
  const std::vector<uint8_t> before = bytes(kCraft, 960);
  expect_calls({});
  call(kCrash, kCraft, kCraftCtrl);
  EXPECT_TRUE(writes_only(kCraft, before, {}));
}

// The fly-in's waiting step goes on only for the owner's state 2; a
// formation index beyond the tables ends the approach with z where it got
// to, 16 frames before the rise and no hold; a step past the back-off only
// rewrites the 16.16 position.
TEST_F(St17CraftTest, TheFlyInWaitsForTheOwnerAndAnIndexBeyondTheTablesKeepsItsZ) {
  const struct {
    uint8_t owner_state, after;
  } waits[] = {{2, 2}, {3, 1}, {1, 1}};
  for (const auto& c : waits) {
    SCOPED_TRACE(int(c.owner_state));
    poke8(kOwner + 9, c.owner_state);
    poke8(kOwner + 14, 0);
    put_fields(kCraft, {{11, 1, 1}, {12, 1, 1}, {20, 2, 300}, {22, 2, 0xFA00}, {24, 2, 5000}});
    const std::vector<uint8_t> before = bytes(kCraft, 960);
    expect_calls({});
    call(kEntry, kCraft, kCraftCtrl);
    EXPECT_TRUE(writes_only(kCraft, before,
                            {{11, 1, c.after}, {28, 4, 300u << 16}, {32, 4, 0xFA000000},
                             {36, 4, 5000u << 16}}));
  }
  put_fields(kCraft, {{11, 1, 2}, {12, 1, 5}, {20, 2, 300}, {22, 2, 0xFA00}, {24, 2, 5000},
                      {790, 2, 95}, {792, 2, 33}});
  std::vector<uint8_t> before = bytes(kCraft, 960);
  call(kEntry, kCraft, kCraftCtrl);
  EXPECT_TRUE(writes_only(kCraft, before,
                          {{11, 1, 3}, {22, 2, 0}, {24, 2, 4872}, {28, 4, 300u << 16},
                           {32, 4, 0}, {36, 4, 4872u << 16}, {790, 2, 16}, {792, 2, 0}}));
  put_fields(kCraft, {{11, 1, 12}, {20, 2, 0xFF00}});
  before = bytes(kCraft, 960);
  call(kEntry, kCraft, kCraftCtrl);
  EXPECT_TRUE(writes_only(kCraft, before,
                          {{28, 4, 0xFF000000}, {32, 4, 0}, {36, 4, 4872u << 16}}));
}

// The fly-in's last steps on a pattern-filled craft: the spread's end
// stops the craft, the back-off's start makes it vulnerable and clears
// its speeds and accelerations with index x 64 frames to go, the
// back-off's end plays sound 416 at the craft, takes the spiral's start
// angle from the random word (& 0xF00) and moves to the next pattern.
TEST_F(St17CraftTest, TheFlyInsSpreadAndBackOffSteps) {
  const struct {
    const char* what;
    uint8_t step;
    int count, count2;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"spread over", 9, 0, 5, {},
       {{11, 1, 10}, {68, 2, 0}, {70, 2, 0}, {72, 2, 0}}},
      {"back-off starts", 10, 9, 5, {},
       {{11, 1, 11}, {780, 2, 0x0302}, {68, 2, 0}, {70, 2, 0}, {72, 2, 0}, {794, 2, 0},
        {796, 2, 0}, {798, 2, 0}, {790, 2, 0}, {792, 2, 192}}},
      {"backing off", 11, 9, 5, {},
       {{72, 2, uint16_t(-8)}, {792, 2, 4}, {24, 2, 4992}}},
      {"back-off over", 11, 9, 0, {{"Sound_call2", {416, kCraft + 20}}},
       {{11, 1, 0}, {10, 1, 1}, {72, 2, 0}, {804, 2, 0x0A00}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    put_fields(kCraft, {{10, 1, 0}, {11, 1, r.step}, {12, 1, 3}, {20, 2, 100},
                        {22, 2, uint16_t(-2000)}, {24, 2, 5000}, {68, 2, 11}, {70, 2, 12},
                        {72, 2, 13}, {780, 2, 0x0300}, {782, 2, 0x7A35}, {790, 2, uint16_t(r.count)},
                        {792, 2, uint16_t(r.count2)}, {794, 2, 1}, {796, 2, 2}, {798, 2, 3},
                        {804, 2, 0x0123}});
    poke8(kOwner + 9, 0);
    poke8(kOwner + 14, 0);
    const std::vector<uint8_t> before = bytes(kCraft, 960);
    expect_calls(r.calls);
    call(kEntry, kCraft, kCraftCtrl);
    std::vector<field_value> writes = r.writes;
    const int z = r.step == 11 && r.count2 != 0 ? 4992 : 5000;
    writes.push_back({28, 4, 100u << 16});
    writes.push_back({32, 4, uint32_t(-2000) << 16});
    writes.push_back({36, 4, uint32_t(z) << 16});
    EXPECT_TRUE(writes_only(kCraft, before, writes));
  }
}

// The spiral's start: the angular speed (R >> 2) & 7 for an odd random
// word, else -((R >> 4) & 7), the first frame's cues (z acceleration -1,
// radius speed 20); frame 32 stops the z acceleration only. The dive's
// start picks its script by bit 0 of the random word.
TEST_F(St17CraftTest, TheSpiralAndDiveStartFromTheRandomWord) {
  record({"rsin"}, 0);
  record({"rcos"}, 4096);
  const struct {
    uint32_t random;
    int speed;
  } spins[] = {{0x0F3D, 7}, {0x0F3C, -3}};
  for (const auto& c : spins) {
    SCOPED_TRACE(c.random);
    put_fields(kCraft, {{10, 1, 1}, {11, 1, 0}, {128, 4, 0x300000}, {782, 2, c.random},
                        {798, 2, 9}, {800, 2, 9}, {804, 2, 0}});
    call(kSpiral, kCraft, kCraftCtrl);
    EXPECT_EQ(peek_s16(kCraft + 806), c.speed);
    EXPECT_EQ(peek_s16(kCraft + 798), -1);
    EXPECT_EQ(peek_s16(kCraft + 800), 20);
    EXPECT_EQ(peek16(kCraft + 790), 1u);
  }
  put_fields(kCraft, {{11, 1, 1}, {790, 2, 32}, {798, 2, 9}, {800, 2, 9}});
  call(kSpiral, kCraft, kCraftCtrl);
  EXPECT_EQ(peek_s16(kCraft + 798), 0);
  EXPECT_EQ(peek_s16(kCraft + 800), 9);
  for (uint32_t random : {0x0006u, 0x0007u}) {
    SCOPED_TRACE(random);
    put_fields(kCraft, {{10, 1, 3}, {11, 1, 0}, {128, 4, 0x300000}, {782, 2, random},
                        {790, 2, 0}});
    call(kDive, kCraft, kCraftCtrl);
    EXPECT_EQ(peek16(kCraft + 802), random & 1);
  }
}

// The weave's first pass, frame by frame at its marks: the accelerations
// (+794, +796, +798) set at frames 0, 12, 16, 32, 48 and 52 (d = 1 for a
// non-zero side byte), kept between them.
TEST_F(St17CraftTest, TheWeavesFirstPassSetsItsAccelerationsAtItsMarks) {
  const struct {
    int e, ax, ay, az;
  } rows[] = {{0, 1, -1, 2},  {11, 7, 7, 7},  {12, 7, 7, 0},  {13, 7, 7, 7},
              {16, 0, 0, 7},  {32, 7, 1, 7},  {48, -1, 0, 7}, {51, 7, 7, 7},
              {52, 7, 7, -2}, {53, 7, 7, 7}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.e);
    put_fields(kCraft, {{10, 1, 2}, {11, 1, 1}, {13, 1, 4}, {790, 2, uint16_t(r.e)},
                        {794, 2, 7}, {796, 2, 7}, {798, 2, 7}});
    call(kWeave, kCraft, kCraftCtrl);
    EXPECT_EQ(peek_s16(kCraft + 794), r.ax);
    EXPECT_EQ(peek_s16(kCraft + 796), r.ay);
    EXPECT_EQ(peek_s16(kCraft + 798), r.az);
    EXPECT_EQ(peek_s16(kCraft + 790), r.e + 1);
  }
}

// The weave's steps end at 4: step 5 only flies on with the accelerations.
TEST_F(St17CraftTest, AWeaveStepPastItsEndOnlyFliesOn) {
  put_fields(kCraft, {{10, 1, 2}, {11, 1, 5}, {20, 2, 100}, {22, 2, 0xFC00}, {24, 2, 2000},
                      {68, 2, 3}, {70, 2, 0xFFFE}, {72, 2, 5}, {790, 2, 7},
                      {794, 2, 1}, {796, 2, 0xFFFF}, {798, 2, 2}});
  const std::vector<uint8_t> before = bytes(kCraft, 960);
  expect_calls({});
  call(kWeave, kCraft, kCraftCtrl);
  EXPECT_TRUE(writes_only(kCraft, before,
                          {{20, 2, 104}, {22, 2, 0xFBFD}, {24, 2, 2007}, {68, 2, 4},
                           {70, 2, 0xFFFD}, {72, 2, 7}, {28, 4, 104u << 16},
                           {32, 4, 0xFBFD0000}, {36, 4, 2007u << 16}}));
}

// The strafing run, frame by frame over its 80 frames: at 0 the home point
// on the other side and the sideways pull toward it, firing from 8 to 71,
// the turns at 32, 48 and 64 mirrored by the side; at 80 the accelerations
// stop, the count restarts and the craft is put at its home point, the
// velocities kept.
TEST_F(St17CraftTest, TheStrafingRunFollowsItsTimetableThenWarpsHome) {
  struct mark {
    int frame, ax, ay;
    bool firing;
  };
  // For x < 0; x > 0 negates both.
  const std::vector<mark> marks = {{0, 1, 0, false},  {8, 1, 0, true},   {32, 0, -1, true},
                                   {48, 1, 0, true},  {64, 1, -1, true}, {72, 1, -1, false}};
  const struct {
    const char* what;
    int x, side, home_x, home_y;
  } cases[] = {{"left", -5000, 1, 768, -2512}, {"right", 5000, -1, -768, -1488}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_fields(kCraft, {{10, 1, 3}, {11, 1, 2}, {20, 2, uint16_t(c.x)}, {22, 2, uint16_t(-2000)},
                        {24, 2, 3000}, {68, 2, 0}, {70, 2, 0}, {72, 2, 0}, {128, 4, 0x300000},
                        {780, 2, 0x0100}, {790, 2, 0}, {794, 2, 77}, {796, 2, 77},
                        {798, 2, 0}});
    size_t next = 0;
    mark now{-1, 77, 77, false};
    for (int frame = 0; frame < 80; ++frame) {
      if (next < marks.size() && marks[next].frame == frame) now = marks[next++];
      SCOPED_TRACE(frame);
      call(kDive, kCraft, kCraftCtrl);
      ASSERT_EQ(peek_s16(kCraft + 790), frame + 1);
      ASSERT_EQ(peek_s16(kCraft + 794), c.side * now.ax);
      ASSERT_EQ(peek_s16(kCraft + 796), c.side * now.ay);
      ASSERT_EQ(peek_s16(kCraft + 798), 0);
      ASSERT_EQ(peek16(kCraft + 780), now.firing ? 0x0108u : 0x0100u);
      ASSERT_EQ(peek8(kCraft + 11), 2u);
    }
    EXPECT_EQ(peek_s16(kCraft + 808), c.home_x);
    EXPECT_EQ(peek_s16(kCraft + 810), c.home_y);
    EXPECT_EQ(peek_s16(kCraft + 812), 3000);
    const int vx = peek_s16(kCraft + 68), vy = peek_s16(kCraft + 70);
    call(kDive, kCraft, kCraftCtrl);
    EXPECT_EQ(peek8(kCraft + 11), 0u);
    EXPECT_EQ(peek16(kCraft + 790), 0u);
    EXPECT_EQ(words(kCraft + 794, 1), std::vector<uint32_t>{0});
    EXPECT_EQ(peek16(kCraft + 780), 0x0100u);
    EXPECT_EQ(peek_s16(kCraft + 20), c.home_x);
    EXPECT_EQ(peek_s16(kCraft + 22), c.home_y);
    EXPECT_EQ(peek_s16(kCraft + 24), 3000);
    EXPECT_EQ(peek_s16(kCraft + 68), vx) << "the velocities are kept";
    EXPECT_EQ(peek_s16(kCraft + 70), vy);
  }
}

// The fly-by sound: once when the player comes within 0x8FFFF, armed
// again beyond 0x240000.
TEST_F(St17CraftTest, TheFlyBySoundPlaysOncePerApproach) {
  const struct {
    uint32_t dist, flags;
    bool sound;
    uint32_t flags_after;
  } cases[] = {{0x8FFFF, 0x0100, true, 0x0180},  {0x8FFFF, 0x0180, false, 0x0180},
               {0x90000, 0x0100, false, 0x0100}, {0x90000, 0x0180, false, 0x0180},
               {0x240000, 0x0180, false, 0x0180}, {0x240001, 0x0180, false, 0x0100},
               {0x240001, 0x0100, false, 0x0100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dist << " " << c.flags);
    put_fields(kCraft, {{10, 1, 3}, {11, 1, 2}, {20, 2, 300}, {128, 4, c.dist},
                        {780, 2, c.flags}, {790, 2, 5}});
    if (c.sound)
      expect_calls({{"Sound_call2", {336, kCraft + 20}}});
    else
      expect_calls({});
    call(kDive, kCraft, kCraftCtrl);
    EXPECT_EQ(peek16(kCraft + 780), c.flags_after);
  }
}

}  // namespace st17_squadron_test
