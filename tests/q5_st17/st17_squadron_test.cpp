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

using port_test::any_word;
using port_test::expected_call;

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
  using field_value = port_test::GameTest::field_value;
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // The main routine's own writes around the mode routine of a frame that
  // started from `before` with the random word `random`: the colour, the
  // previous copies, the random word and the cleared hit word.
  static std::vector<field_value> frame_fields(const std::vector<uint8_t>& before, uint32_t random) {
    std::vector<field_value> f = start_copies(before);
    f.push_back({173, 1, before[172]});
    f.push_back({350, 2, 0x4210});
    f.push_back({782, 2, random});
    f.push_back({816, 4, 0});
    return f;
  }
  // The frame's calls when flying (animation 0): the mode routine, the pose
  // (started when the frame began from another animation, else advanced),
  // the part matrices and the hit volume of `work` with its power and mark.
  static std::vector<expected_call> flight_calls(uint32_t work, uint32_t mode_routine, bool restarted,
                                                 uint32_t slot, uint32_t power, uint32_t mark) {
    std::vector<expected_call> c = {{"rand"}, {mode_routine, {work, work + 776}}};
    if (restarted)
      c.push_back({"func_80032304", {work, 0, 0}});
    else
      c.push_back({"func_80032538", {work}});
    c.push_back({"func_800334C4", {work}});
    c.push_back({"func_800341BC", {work + 384, 220, 0, 0x8000, slot, work + 816, 0x05880000 + power,
                                   0x800000, mark}});
    return c;
  }
  // The 16.16 position rewritten from (x, y, z).
  static std::vector<field_value> pos16(int x, int y, int z) {
    return {{28, 4, uint32_t(x) << 16}, {32, 4, uint32_t(y) << 16}, {36, 4, uint32_t(z) << 16}};
  }
  static void add(std::vector<field_value>& f, const std::vector<field_value>& more) {
    f.insert(f.end(), more.begin(), more.end());
  }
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
  // The craft over what its slot held, as the allocator hands it out and
  // its owner makes it.
  fill_pattern(kWork, 960);
  as_allocated(kWork, true);
  poke8(kWork + 2, 50);
  poke32(kWork + 776, kOwner);
  poke8(kWork, 0x41);
  const uint32_t between = peek16(kWork + 814);
  expect_calls({{"func_80036478", {kWork + 824, 0, 0}}, {"func_8002F9C4", {kWork, 0}}});
  // Drawn, the other flags kept; mode 1, attack, entry pattern, step 0;
  // the counters and pattern words cleared but the word between home and
  // hit word; the power and 5 x 16 hit points.
  expect_effect(kWork, {{0, 1, 0x43},          {8, 4, 1},           {68, 2, 0},          {70, 2, 0},
                        {72, 2, 0},            {100, 4, 0},         {110, 2, 80},        {120, 4, 0x8011B054},
                        {172, 1, 0},           {173, 1, 255},       {176, 2, 80},        {178, 2, 80},
                        {344, 2, 512},         {346, 2, 512},       {348, 2, 512},       {350, 2, 0x4210},
                        {780, 2, 0},           {784, 2, 0x21},      {786, 2, 0},         {788, 2, 0xFFFF},
                        {790, 2, 0},           {792, 2, 0},         {794, 4, 0},         {798, 4, 0},
                        {802, 4, 0},           {806, 2, 0},         {808, 4, 0},         {812, 2, 0},
                        {816, 4, 0},           {820, 4, 0}});
  call(kInit, kWork, kCtrl);
  EXPECT_EQ(peek16(kWork + 814), between) << "the word between home and hit word is kept";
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
    poke16(kWork + 178, 0x5555);
    if (c.sound)
      expect_calls({{"Sound_call2", {c.sound, kWork + 20}}});
    else
      expect_calls({});
    std::vector<field_value> fields = {{780, 2, c.flags_after}};
    if (c.sound == 160) add(fields, {{178, 2, h(c.hp)}, {110, 2, h(c.hp_after)}, {350, 2, 0x7FFF}});
    expect_effect(kWork, fields);
    EXPECT_EQ(call(kDamage, kWork, kCtrl), c.flags_after);
  }
}

// Before the entry is over the craft is not vulnerable: a hit changes
// nothing, and the hit word is cleared after the volume's registration.
TEST_F(St17SquadronTest, HitBeforeTheEntryIsOverIsIgnored) {
  for (uint32_t i = 0; i < 36; ++i) poke16(0x8011B060 + 2 * i, uint16_t(100 + i));
  poke8(kWork + 1, 21);
  poke8(kWork + 8, 1);
  put_words(0x8011B03C, {kStub, kStub});
  poke16(kHp, 32);
  poke32(kHitWord, 0x08000040);
  poke16(kWork + 784, 0x30);
  poke16(kWobble, 0);
  // No damage step, no animation asked: the wobble plays on, the volume is
  // registered and the hit word cleared.
  std::vector<uint8_t> before = bytes(kWork, 960);
  std::vector<field_value> fields = frame_fields(before, 0x1234);
  add(fields, {{88, 2, 100}, {788, 2, 1}});
  expect_calls(flight_calls(kWork, kAct, false, 21, 0x30, 0));
  expect_effect(kWork, fields);
  call(kMain, kWork);
  // A destroyed craft's volume is no longer a target.
  poke16(kCraftFlags, 0x10);
  before = bytes(kWork, 960);
  fields = frame_fields(before, 0x1234);
  add(fields, {{88, 2, 101}, {788, 2, 2}});
  expect_calls(flight_calls(kWork, kAct, false, 21, 0x30, 0x80));
  expect_effect(kWork, fields);
  call(kMain, kWork);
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
    poke16(kCount, 9);
    put_halves(kVelX, {5, 5, 5});
    // The burst finds no 72-byte work.
    expect_calls({{"func_80031618"}});
    std::vector<field_value> fields = {{10, 1, s.step}, {790, 2, 0}, {68, 2, h(s.side)},
                                       {70, 2, s.step == 2 ? 128u : 0u}, {72, 2, h(s.forward)}};
    if (s.step == 2) fields.push_back({780, 2, 0x20});
    expect_effect(kWork, fields);
    call(kCrash, kWork, kCtrl);
  }
  // Drifting: clear of the path past |x| 1536 or at z 1024.
  const struct {
    int x, z;
    uint32_t step;
  } drift[] = {{1536, 1023, 1}, {-1536, 0, 1}, {1537, 0, 2}, {-1537, 0, 2}, {0, 1024, 2}};
  for (const auto& d : drift) {
    SCOPED_TRACE(testing::Message() << "x " << d.x << " z " << d.z);
    poke8(kWork + 10, 1);
    poke16(kCraftFlags, 0);
    put_halves(kVelX, {256, 0, -128});
    pos(d.x, -2000, d.z);
    std::vector<expected_call> calls = {{"func_8002FEA4", {kWork, uint32_t(-128), 0, 256}}};
    std::vector<field_value> fields;
    if (d.step == 2) {
      calls.push_back({"func_80031618"});  // the burst, no work free
      fields = {{10, 1, 2}, {780, 2, 0x20}, {68, 2, 0}, {70, 2, 128}, {72, 2, h(-512)}};
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kCrash, kWork, kCtrl);
  }
}

TEST_F(St17SquadronTest, FallSpeedsUpAfter60FramesAndEndsNearTheGround) {
  declare_work(0x80170000, 72);  // the burst, a 72-byte work outside the pools
  answer_import("func_80031618", [](const port_test::import_call&) { return 0x80170000u; });
  pos(0, -3000, 2000);
  put_halves(kWork + 26, {0x5151});
  poke16(kCount, 9);
  put_halves(kVelX, {5, 5, 5});
  fill_pattern(0x80170000, 72);
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {{10, 1, 2}, {790, 2, 0}, {780, 2, 0x20}, {68, 2, 0}, {70, 2, 128}, {72, 2, h(-512)}});
  // The burst where the craft is.
  expect_effect(0x80170000, {{0, 1, 5}, {2, 2, 0x4180}, {56, 2, 0}, {58, 2, h(-3000)}, {60, 2, 2000},
                             {62, 2, 0x5151}});
  call(kCrash, kWork, kCtrl);
  // The fall: 4 more a frame downward, forward 1024 from the 61st frame.
  int vy = 128, vz = -512;
  for (int frame = 0; frame < 62; ++frame) {
    SCOPED_TRACE(frame);
    vy += 4;
    std::vector<field_value> fields = {{70, 2, uint32_t(vy)}, {790, 2, uint32_t(frame + 1)}};
    if (frame == 60) {
      vz = -1024;
      fields.push_back({72, 2, h(vz)});
    }
    expect_calls({{"func_8002FEA4", {kWork, uint32_t(vz), uint32_t(vy), 0}}});
    expect_effect(kWork, fields);
    call(kCrash, kWork, kCtrl);
  }
  // Near the ground: from y -127 on the phase is over.
  const struct {
    int y;
    uint32_t flags;
  } ground[] = {{-128, 0x20}, {-127, 0x21}, {200, 0x21}};
  for (const auto& g : ground) {
    SCOPED_TRACE(g.y);
    poke16(kCraftFlags, 0x20);
    poke16(kY, h(g.y));
    poke16(kCount, 100);
    poke16(kVelY, 300);
    expect_calls({{"func_8002FEA4", {kWork, uint32_t(vz), 304, 0}}});
    expect_effect(kWork, {{70, 2, 304}, {790, 2, 101}, {780, 2, g.flags}});
    call(kCrash, kWork, kCtrl);
  }
}

// Each row: bank, sideways speed, frames; the bank after.
TEST_F(St17SquadronTest, BankFollowsSidewaysSpeedAndStopsBeyond95) {
  poke8(kWork + 8, 1);
  put_words(0x8011B030, {kStub, kStub, kStub});
  const struct {
    int bank, side, frames, after;
  } cases[] = {{0, 1, 20, 96}, {95, 1, 3, 103}, {96, 1, 3, 96}, {-95, -1, 3, -103},
               {0, -1, 20, -96}, {40, -1, 1, 32}, {-96, -1, 2, -96}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "bank " << c.bank << " side " << c.side);
    poke16(kBank, uint16_t(c.bank));
    poke16(kVelX, uint16_t(c.side));
    poke16(kWobble, 7);
    int bank = c.bank;
    for (int i = 0; i < c.frames; ++i) {
      // 8 a frame towards the side while within 95; the wobble stopped.
      if (c.side > 0 && bank <= 95) bank += 8;
      if (c.side < 0 && bank >= -95) bank -= 8;
      std::vector<field_value> fields = frame_fields(bytes(kWork, 960), 0x1234);
      add(fields, {{88, 2, h(bank)}, {788, 2, 0xFFFF}});
      expect_calls(flight_calls(kWork, kStub, false, 0, 0, 0));
      expect_effect(kWork, fields);
      call(kMain, kWork);
    }
    EXPECT_EQ(bank, c.after);
  }
}

// Flying again after another animation (+173 not 0): animation 0 started
// at frame 0 and posed, then the part matrices; an animation other than 0
// asked anew starts at frame 0, one kept ticks.
TEST_F(St17SquadronTest, TheFramesAnimationStartsOrTicksByWhatWasAsked) {
  poke8(kWork + 8, 1);
  put_words(0x8011B030, {kStub, kStub, kStub});
  for (uint32_t i = 0; i < 36; ++i) poke16(0x8011B060 + 2 * i, uint16_t(100 + i));
  poke16(kVelX, 0);
  poke16(kBank, 0);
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
    poke16(kWobble, 3);
    by_address = [&](const port_test::address_call&) {
      poke8(kAnim, c.asked);
      return 0u;
    };
    std::vector<port_test::expected_call> calls = {{"rand"}, {kStub, {kWork, kCtrl}}};
    calls.insert(calls.end(), c.anim_calls.begin(), c.anim_calls.end());
    calls.push_back({"func_800341BC", {kWork + 384, 220u}});
    std::vector<field_value> fields = frame_fields(bytes(kWork, 960), 0x1234);
    fields.push_back({172, 1, c.asked});  // what the mode routine asked for
    if (c.asked == 0) add(fields, {{88, 2, 103}, {788, 2, 4}});  // flying: the wobble plays
    expect_calls(calls);
    expect_effect(kWork, fields);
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
    int bank, start;
  } cases[] = {{0, 0x0030, 16, 3}, {0, 0x00C0, 16, 0}, {1, 0x00C0, 16, 21}, {1, 0x0030, 16, 18},
               {3, 0x0040, 16, 19}, {0, 0x0030, -16, 3}};
  auto frame = [&](uint32_t random, int bank, int wobble) {
    std::vector<field_value> fields = frame_fields(bytes(kWork, 960), random);
    add(fields, {{88, 2, h(bank)}, {788, 2, h(wobble)}});
    expect_calls(flight_calls(kWork, kStub, false, 0, 0, 0));
    expect_effect(kWork, fields);
    call(kMain, kWork);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " random " << c.random << " bank " << c.bank);
    record({"rand"}, c.random);
    poke8(kWork + 13, c.side);
    poke16(kVelX, 0);
    poke16(kBank, h(c.bank));
    poke16(kWobble, 0xFFFF);
    frame(c.random, c.bank / 2, -1);          // 8 towards level, not yet level
    frame(c.random, 0, c.start);              // level: the wobble starts
    frame(c.random, 100 + c.start, c.start + 1);  // and plays the table
  }
  // The index wraps at 0x7FFF: 32767 mod 36 is 7, then 0.
  poke16(kWobble, 0x7FFF);
  frame(0x0030, 107, 0);
}

TEST_F(St17SquadronTest, ReleaseTellsTheOwnerWhichCraftIsLost) {
  for (uint32_t i : {0u, 3u, 4u, 37u}) {
    SCOPED_TRACE(i);
    poke8(kOwner + 12, 0x40);
    poke8(kWork + 12, i);
    expect_calls({{"func_80031824", {kWork}}});
    expect_effect(kWork, {});
    expect_effect(kOwner, {{12, 1, 0x40u | (1u << (i & 31))}});
    call(kRelease, kWork, kCtrl);
  }
}

// While the pattern holds the firing flag a pair leaves every fourth frame
// from the first; a hit animation cancels it.
TEST_F(St17SquadronTest, PairsLeaveEveryFourthFrameWhileThePatternFires) {
  put_words(0x8011B044, {kStub, kStub, kStub, kStub});
  poke16(kCraftFlags, 0x08);
  poke16(kWork + 86, 0x0123);
  poke16(kFireCount, 0);
  // A frame: the contact test, the pattern, and while firing the pair on
  // counts 0, 4, 8 (here both 268-byte works are taken: no shot, no
  // sound).
  auto frame = [&](bool pair, std::vector<field_value> fields) {
    std::vector<expected_call> calls = {{"func_8003648C", {kWork + 824, kWork}}, {kStub, {kWork, kCtrl}}};
    if (pair) {
      calls.push_back({"func_80030058", {any_word, 0x0123, 1536, 0, 0}});
      calls.push_back({"func_80030150", {any_word, any_word}});
      calls.push_back({"func_80031518"});
      calls.push_back({"func_80031518"});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kAttack, kWork, kCtrl);
  };
  for (uint32_t n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    frame(n % 4 == 0, {{786, 2, n + 1}});
  }
  // Off for a frame, on again: a pair at once.
  poke16(kCraftFlags, 0);
  frame(false, {{786, 2, 0}});
  poke16(kCraftFlags, 0x08);
  frame(true, {{786, 2, 1}});
  // The hit animation clears the flag and the count.
  poke8(kAnim, 1);
  poke16(kCraftFlags, 0x0108);
  poke16(kFireCount, 6);
  frame(false, {{780, 2, 0x0100}, {786, 2, 0}});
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
  fill_pattern(0x80170000, 268);
  fill_pattern(0x80170200, 268);
  fill_pattern(0x80180000, 40);
  put_words(kWork + 28, {uint32_t(1000) << 16, uint32_t(-2000) << 16, uint32_t(3000) << 16});
  pos(1000, -2000, 3000);
  expect_calls({{"func_80030058", {any_word, 0, 1536, 0, 0}},
                {"func_80030150", {any_word, any_word}},
                {"func_80031518"},
                {"func_80030058", {any_word, 0, 3200, 3328, 1088}},
                {"func_80030150", {0x80170000 + 28, 0x80170000 + 20}},
                {"func_8002D464"},
                {"func_80031518"},
                {"func_80030058", {any_word, 0, 3200, 3328, uint32_t(-1088)}},
                {"func_80030150", {0x80170200 + 28, 0x80170200 + 20}},
                {"func_8002D464"},
                {"Sound_call2", {208, 0x80170200 + 20}}});
  expect_effect(kWork, {});
  // 200 forward (-z here), 208 below and 68 to either side; the speed-1536
  // step of 96 units by 256.
  for (const auto& s : std::vector<std::pair<uint32_t, int>>{{0x80170000, 1068}, {0x80170200, 932}})
    expect_effect(s.first, {{0, 1, 3},
                            {2, 1, 1},
                            {4, 1, 0},
                            {15, 1, 52},
                            {20, 2, uint32_t(s.second)},
                            {22, 2, h(-1792)},
                            {24, 2, 2800},
                            {28, 4, uint32_t(s.second) << 16},
                            {32, 4, uint32_t(-1792) << 16},
                            {36, 4, 2800u << 16},
                            {68, 2, 0},
                            {70, 2, 0},
                            {72, 2, h(-24576)},
                            {74, 2, 0},
                            {76, 2, 0},
                            {78, 2, 0},
                            {80, 2, 0}});
  // The flash of the second shot, the last one written.
  expect_effect(0x80180000, {{4, 4, 0x2C808080},
                             {8, 4, 0xF90003A4},
                             {12, 4, 0x3D0840C0},
                             {16, 4, 2800},
                             {20, 4, 0x000E40DF},
                             {24, 4, 0x40},
                             {28, 4, 0x5FC0},
                             {32, 4, 8},
                             {36, 4, 0x5FDF}});
  call(0x80104900, kWork);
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
    size_t n = 0;
    answer_import("func_80031518", [&c, &n](const port_test::import_call&) { return c.shots[n++]; });
    std::vector<expected_call> calls = {{"func_80030058", {any_word, 0, 1536, 0, 0}},
                                        {"func_80030150", {any_word, any_word}}};
    for (uint32_t k = 0; k < 2; ++k) {
      calls.push_back({"func_80031518"});
      if (c.shots[k]) {
        calls.push_back({"func_80030058", {any_word, 0, 3200, 3328, k ? uint32_t(-1088) : 1088u}});
        calls.push_back({"func_80030150", {c.shots[k] + 28, c.shots[k] + 20}});
        calls.push_back({"func_8002D464"});
      }
    }
    if (!c.sound_at.empty()) calls.push_back({"Sound_call2", {208, c.sound_at[0]}});
    expect_calls(calls);
    expect_effect(kWork, {});
    // From the craft at the origin: 200 forward, 208 below, 68 to the side;
    // no sprite record for the flash.
    for (uint32_t k = 0; k < 2; ++k) {
      if (!c.shots[k]) continue;
      fill_pattern(c.shots[k], 268);
      const int x = k ? -68 : 68;
      expect_effect(c.shots[k], {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 52},
                                 {20, 2, h(x)}, {22, 2, 208}, {24, 2, h(-200)},
                                 {28, 4, uint32_t(x) << 16}, {32, 4, 208u << 16}, {36, 4, uint32_t(-200) << 16},
                                 {68, 2, 0}, {70, 2, 0}, {72, 2, h(-24576)}, {74, 2, 0}, {76, 2, 0},
                                 {78, 2, 0}, {80, 2, 0}});
    }
    call(0x80104900, kWork);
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
  expect_calls({{"func_8002D464"}});
  expect_effect(0x80170000, {});
  call(kFlash, 0x80170014);
  answer_import("func_8002D464", [](const port_test::import_call&) { return 0x80180000u; });
  fill_pattern(0x80180000, 40);
  expect_calls({{"func_8002D464"}});
  expect_effect(0x80170000, {});
  expect_effect(0x80180000, {{4, 4, 0x2C808080},
                             {8, 4, 0x00C80064},
                             {12, 4, 0x3D0840C0},
                             {16, 4, 0xFFFFFED4},
                             {20, 4, 0x000E40DF},
                             {24, 4, 0x40},
                             {28, 4, 0x5FC0},
                             {32, 4, 8},
                             {36, 4, 0x5FDF}});
  call(kFlash, 0x80170014);
}

// The fly-in by formation index: 96 frames of approach, the rise delay,
// 128 frames of rise, the hold; every craft reaches the spread wait on the
// same frame; then the spread and i x 64 frames of back-off.
TEST_F(St17SquadronTest, FlyInTimingFollowsTheFormationTables) {
  calls_not_stated("a run of frames whose single frames the step rows state");
  effects_not_stated("a run of frames whose single frames the step rows state");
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
  // From (0, -1000, 9000), counters 5 and 5; the step's own frame where it
  // stays (step 4 rises 16, step 2 approaches 128 and counts).
  const struct {
    uint32_t step;
    int shortcut;
    uint32_t after;
    int y, z, count;
  } cases[] = {{1, 1, 6, -1000, 9000, 5}, {3, 1, 6, -1000, 9000, 5}, {5, 1, 6, -1000, 9000, 5},
               {4, -1, 4, -1016, 9000, 5}, {2, 0, 2, -1000, 8872, 6}, {6, 1, 6, -1000, 9000, 5},
               {6, 2, 7, -1000, 9000, 5}, {3, 2, 7, -1000, 9000, 5},  {8, 2, 8, -1000, 9000, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " shortcut " << c.shortcut);
    poke8(kWork + 10, 0);
    poke8(kWork + 11, c.step);
    poke8(kWork + 12, 2);
    put_halves(kCount, {5, 5});
    poke8(kOwner + 9, 0);
    poke8(kOwner + 14, uint32_t(c.shortcut));
    pos(0, -1000, 9000);
    std::vector<field_value> fields = {{11, 1, c.after}, {22, 2, h(c.y)}, {24, 2, h(c.z)},
                                       {790, 2, uint32_t(c.count)}};
    add(fields, pos16(0, c.y, c.z));
    expect_calls({});
    expect_effect(kWork, fields);
    call(kEntry, kWork, kCtrl);
  }
  // Released: placed at the table's z, ready for the spread.
  poke8(kWork + 11, 7);
  pos(0, -1000, 9000);
  std::vector<field_value> fields = {{11, 1, 8}, {22, 2, h(-2048)}, {24, 2, 2560}};
  add(fields, pos16(0, -2048, 2560));
  expect_calls({});
  expect_effect(kWork, fields);
  call(kEntry, kWork, kCtrl);
}

TEST_F(St17SquadronTest, WeaveWaitsUntilTheWholeGroupHasWoven) {
  calls_not_stated("a run of frames whose single frames the step rows state");
  effects_not_stated("a run of frames whose single frames the step rows state");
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
    poke16(kWork + 804, 0);
    poke16(kWork + 806, 0);
    poke16(kWork + 44, 0);
    pos(0, 0, c.z);
    // Frame 40 is no cue: the count on; at angle 0 x = 0 (not right of the
    // previous x: side speed -1), y = radius - 1536.
    std::vector<field_value> fields = {{790, 2, 41}, {20, 2, 0}, {22, 2, h(c.radius - 1536)},
                                       {68, 2, h(-1)}, {780, 2, c.after}};
    add(fields, pos16(0, c.radius - 1536, c.z));
    expect_calls({{"rsin", {0}}, {"rcos", {0}}});
    expect_effect(kWork, fields);
    call(kSpiral, kWork, kCtrl);
  }
}

TEST_F(St17SquadronTest, SpiralJumpsFarHalfWayAndEndsOnlyInASmallAssignedGroup) {
  // The loop's end at frame 320: no more acceleration or radius speed, the
  // jump back to (0, -1536, 2048), and the next pattern only in a group of
  // at most two that the owner has assigned.
  const struct {
    int group;
    uint32_t assigned, pattern;
  } ends[] = {{5, 1, 1}, {3, 1, 1}, {2, 0, 1}, {2, 1, 2}, {-1, 1, 2}};
  for (const auto& e : ends) {
    SCOPED_TRACE(testing::Message() << "group " << e.group << " assigned " << e.assigned);
    poke8(kWork + 10, 1);
    poke8(kWork + 11, 1);
    poke16(kCount, 320);
    put_halves(kWork + 798, {5, 7, 0, 0});
    poke16(kVelZ, 0);
    poke16(kWork + 44, 0);
    poke16(kCraftFlags, 0x0100);
    poke32(kWork + 128, 0x300000);
    poke8(kWork + 14, uint32_t(e.group));
    poke8(kWork + 15, e.assigned);
    poke16(kWork + 804, 0);
    pos(300, -700, 5000);
    std::vector<field_value> fields = {{798, 2, 0}, {800, 2, 0}, {10, 1, e.pattern}, {11, 1, 0},
                                       {20, 2, 0}, {22, 2, h(-1536)}, {24, 2, 2048}, {68, 2, h(-1)}};
    add(fields, pos16(0, -1536, 2048));
    expect_calls({{"rsin", {0}}, {"rcos", {0}}});
    expect_effect(kWork, fields);
    call(kSpiral, kWork, kCtrl);
  }

  calls_not_stated("a run of frames whose single frames the spiral's rows state");
  effects_not_stated("a run of frames whose single frames the spiral's rows state");
  poke32(kWork + 128, 0x300000);
  poke8(kWork + 10, 1);
  poke8(kWork + 11, 0);
  poke16(kRandom, 0x0015);  // odd: angle speed (0x15 >> 2) & 7 = 5
  call(kSpiral, kWork, kCtrl);
  EXPECT_EQ(peek16(kWork + 806), 5u);
  EXPECT_EQ(run_until(kSpiral, [&] { return peek16(kCount) == 161; }), 160);
  EXPECT_EQ(position()[2], -2048);
}

// The fly-in's steps on their own frames, formation index 2 (rise delay 8,
// hold 8, z 2560, spread -4/4), from (100, -1000, 9000) at (-4, 4, 4) with
// both counters 5: the start (waiting, or straight on to the approach when
// the owner is already at 2), the approach's last frame, the rise delay,
// the rise up to its end at -2048, the hold, the spread's start on the
// owner's state 3 and a spread frame. Each row: step, counters, y, the
// owner's state; the fields the frame writes besides the 16.16 position.
TEST_F(St17SquadronTest, EachFlyInStepOnItsOwnFrame) {
  const struct {
    const char* what;
    uint32_t step;
    int count, count2, y;
    uint32_t owner;
    int x_after, y_after, z_after;
    std::vector<field_value> fields;
  } rows[] = {
      {"start", 0, 5, 5, -1000, 0, 100, -1000, 9000, {{68, 2, 0}, {790, 2, 0}, {792, 2, 0}, {11, 1, 1}}},
      {"start, owner at 2", 0, 5, 5, -1000, 2, 100, -1000, 9000,
       {{68, 2, 0}, {790, 2, 0}, {792, 2, 0}, {11, 1, 2}}},
      {"approach", 2, 5, 5, -1000, 0, 100, -1000, 8872, {{790, 2, 6}}},
      {"approach's end", 2, 95, 5, -1000, 0, 100, 0, 2560, {{790, 2, 8}, {792, 2, 8}, {11, 1, 3}}},
      {"rise delay", 3, 5, 5, -1000, 0, 100, -1000, 9000, {{790, 2, 4}}},
      {"rise delay over", 3, 0, 5, -1000, 0, 100, -1000, 9000, {{11, 1, 4}}},
      {"rising", 4, 5, 5, -2031, 0, 100, -2047, 9000, {}},
      {"risen", 4, 5, 5, -2032, 0, 100, -2048, 9000, {{11, 1, 5}}},
      {"risen from high", 4, 5, 5, -32752, 0, 100, -2048, 9000, {{11, 1, 5}}},
      {"past the top", 4, 5, 5, -32753, 0, 100, -32769 & 0xFFFF, 9000, {}},
      {"hold", 5, 5, 5, -2048, 0, 100, -2048, 9000, {{792, 2, 4}}},
      {"hold over", 5, 5, 0, -2048, 0, 100, -2048, 9000, {{11, 1, 8}}},
      {"waiting for the spread", 8, 5, 5, -2048, 2, 100, -2048, 9000, {}},
      {"the spread starts", 8, 5, 5, -2048, 3, 100, -2048, 9000,
       {{790, 2, 128}, {70, 2, 4}, {72, 2, 4}, {68, 2, h(-4)}, {11, 1, 9}}},
      {"spreading", 9, 5, 5, -2048, 3, 96, -2044, 9004, {{790, 2, 4}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    poke8(kWork + 10, 0);
    poke8(kWork + 11, r.step);
    poke8(kWork + 12, 2);
    put_halves(kCount, {r.count, r.count2});
    put_halves(kVelX, {-4, 4, 4});
    poke8(kOwner + 9, r.owner);
    poke8(kOwner + 14, 0);
    pos(100, r.y, 9000);
    std::vector<field_value> fields = r.fields;
    add(fields, {{20, 2, h(r.x_after)}, {22, 2, h(r.y_after)}, {24, 2, h(r.z_after)}});
    add(fields, pos16(r.x_after, int16_t(r.y_after), r.z_after));
    expect_calls({});
    expect_effect(kWork, fields);
    call(kEntry, kWork, kCtrl);
  }
}

// The weave's steps on their own frames (side byte non-zero: d = 1), from
// (100, -1000, 2000) at (3, -2, 5) with the accelerations (1, 1, 1): the
// start (firing off, speeds cleared, the first pass's frame 0 at once), the
// first pass's end (the owner's counter down by one), the wait for the
// group and its end, the second pass's marks and end, and the hand-over to
// the dive. Every frame the speeds grow by the accelerations and the craft
// by its speeds. Each row: step, count, the owner's counter; the
// accelerations, speeds and fields after.
TEST_F(St17SquadronTest, EachWeaveStepOnItsOwnFrame) {
  const struct {
    const char* what;
    uint32_t step;
    int e, group;
    int a[3], v[3];
    std::vector<field_value> fields;
    int group_after;
  } rows[] = {
      {"start", 0, 5, 2, {1, -1, 2}, {1, -1, 2}, {{790, 2, 1}, {792, 2, 0}, {780, 2, 0x0100}, {11, 1, 1}}, 2},
      {"first pass over", 1, 64, 2, {0, 0, 0}, {3, -2, 5}, {{11, 1, 2}}, 1},
      {"waiting for the group", 2, 9, 1, {1, 1, 1}, {4, -1, 6}, {}, 1},
      {"the group has woven", 2, 9, 0, {1, 1, 1}, {4, -1, 6}, {{790, 2, 0}, {11, 1, 3}}, 0},
      {"second pass, frame 0", 3, 0, 0, {1, -1, 1}, {4, -3, 6}, {{790, 2, 1}}, 0},
      {"second pass, frame 8", 3, 8, 0, {1, 0, 1}, {4, -2, 6}, {{790, 2, 9}}, 0},
      {"second pass, frame 32", 3, 32, 0, {1, 1, 1}, {4, -1, 6}, {{790, 2, 33}}, 0},
      {"second pass over", 3, 40, 0, {1, 0, 1}, {4, -2, 6}, {{11, 1, 4}}, 0},
      {"hand-over", 4, 9, 0, {1, 1, 1}, {4, -1, 6}, {{11, 1, 0}, {10, 1, 3}}, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    poke8(kWork + 10, 2);
    poke8(kWork + 11, r.step);
    poke8(kWork + 13, 1);
    poke16(kCraftFlags, 0x0108);
    put_halves(kCount, {r.e, 5});
    put_halves(kVelX, {3, -2, 5});
    put_halves(kWork + 794, {1, 1, 1});
    poke8(kOwner + 15, uint32_t(r.group));
    pos(100, -1000, 2000);
    const int x = 100 + r.v[0], y = -1000 + r.v[1], z = 2000 + r.v[2];
    std::vector<field_value> fields = r.fields;
    add(fields, {{794, 2, h(r.a[0])}, {796, 2, h(r.a[1])}, {798, 2, h(r.a[2])},
                 {68, 2, h(r.v[0])}, {70, 2, h(r.v[1])}, {72, 2, h(r.v[2])},
                 {20, 2, h(x)}, {22, 2, h(y)}, {24, 2, h(z)}});
    add(fields, pos16(x, y, z));
    expect_calls({});
    expect_effect(kWork, fields);
    expect_effect(kOwner, {{15, 1, uint32_t(r.group_after)}});
    call(kWeave, kWork, kCtrl);
  }
}

// After a dive script the craft jumps 768 to the other side, 512 up from a
// left start or down from a right one, at the start's z; its velocities
// are kept.
TEST_F(St17SquadronTest, DiveEndsAtTheHomePointOnTheOtherSide) {
  calls_not_stated("a run of frames whose single frames the step rows state");
  effects_not_stated("a run of frames whose single frames the step rows state");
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
      SCOPED_TRACE(frame);
      const int side_x = c.x < 0 || (c.x == 0 && now.frame == 73) ? 1 : -1;
      const int side_y = c.x < 0 ? 1 : -1;
      expect_calls({});
      expect_effect(kWork, {{790, 2, uint32_t(frame + 1)},
                            {794, 2, h(side_x * now.ax)},
                            {796, 2, h(side_y * now.ay)},
                            {798, 2, h(now.az)},
                            {780, 2, now.firing ? 0x0108u : 0x0100u}});
      call(c.entry, kWork, kCtrl);
    }
    // The script moves nothing: only its end.
    expect_calls({});
    expect_effect(kWork, {{790, 2, 0}, {794, 2, 0}, {796, 2, 0}, {798, 2, 0}, {780, 2, 0x0140}, {11, 1, 2}});
    call(c.entry, kWork, kCtrl);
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
    // No bank and no wobble step.
    std::vector<field_value> fields = frame_fields(bytes(kCraft, 960), 0x1234);
    if (c.asked) fields.push_back({172, 1, c.asked});
    expect_calls(calls);
    expect_effect(kCraft, fields);
    call(kMain, kCraft);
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
  // The first frame at angle 0 turned by the angular speed: the sine and
  // cosine there, the radius 20 after its first growth.
  const struct {
    uint32_t random;
    int speed;
    int sine, cosine, x, y;
  } spins[] = {{0x0F3D, 7, 2048, 4000, 10, -1517}, {0x0F3C, -3, -2048, 4000, -10, -1517}};
  for (const auto& c : spins) {
    SCOPED_TRACE(c.random);
    geometry.sine(c.speed, c.sine);
    geometry.sine(c.speed + 1024, c.cosine);
    put_fields(kCraft, {{10, 1, 1}, {11, 1, 0}, {24, 2, 3000}, {44, 2, 0}, {72, 2, 0},
                        {128, 4, 0x300000}, {780, 2, 0x0100}, {782, 2, c.random}, {798, 2, 9},
                        {800, 2, 9}, {804, 2, 0}});
    std::vector<field_value> fields = {{802, 2, 20},   {790, 2, 1},    {792, 2, 0},   {798, 2, h(-1)},
                                       {800, 2, 20},   {806, 2, h(c.speed)},          {804, 2, h(c.speed)},
                                       {11, 1, 1},     {72, 2, h(-1)}, {24, 2, 2999}, {20, 2, h(c.x)},
                                       {22, 2, h(c.y)}, {68, 2, h(c.x > 0 ? 1 : -1)}};
    add(fields, pos16(c.x, c.y, 2999));
    expect_calls({{"rsin", {uint32_t(c.speed)}}, {"rcos", {uint32_t(c.speed)}}});
    expect_effect(kCraft, fields);
    call(kSpiral, kCraft, kCraftCtrl);
  }
  // Frame 32 stops the z acceleration only.
  put_fields(kCraft, {{11, 1, 1}, {24, 2, 3000}, {44, 2, 0}, {72, 2, 0}, {790, 2, 32}, {798, 2, 9},
                      {800, 2, 9}, {802, 2, 100}, {804, 2, 0}, {806, 2, 0}});
  std::vector<field_value> fields = {{798, 2, 0},  {790, 2, 33}, {802, 2, 109}, {20, 2, 0},
                                     {22, 2, h(109 - 1536)}, {68, 2, h(-1)}};
  add(fields, pos16(0, 109 - 1536, 3000));
  expect_calls({{"rsin", {0}}, {"rcos", {0}}});
  expect_effect(kCraft, fields);
  call(kSpiral, kCraft, kCraftCtrl);
  // The dive's start: home on the other side, the script by bit 0 of the
  // random word, its frame 0 at once.
  for (uint32_t random : {0x0006u, 0x0007u}) {
    SCOPED_TRACE(random);
    put_fields(kCraft, {{10, 1, 3}, {11, 1, 0}, {20, 2, 500}, {22, 2, h(-2000)}, {24, 2, 3000},
                        {68, 2, 2}, {70, 2, 3}, {72, 2, 4}, {128, 4, 0x300000}, {780, 2, 0x0100},
                        {782, 2, random}, {790, 2, 0}});
    const int az = random & 1 ? -3 : -4;
    std::vector<field_value> fields = {{798, 2, h(az)}, {794, 2, 0}, {796, 2, 0}, {790, 2, 1},
                                       {808, 2, h(-768)}, {810, 2, h(-1488)}, {812, 2, 3000},
                                       {802, 2, random & 1}, {11, 1, 1}, {20, 2, 502},
                                       {22, 2, h(-1997)}, {72, 2, h(4 + az)}, {24, 2, uint32_t(3004 + az)}};
    add(fields, pos16(502, -1997, 3004 + az));
    expect_calls({});
    expect_effect(kCraft, fields);
    call(kDive, kCraft, kCraftCtrl);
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
    put_fields(kCraft, {{10, 1, 2}, {11, 1, 1}, {13, 1, 4}, {20, 2, 100}, {22, 2, h(-1000)},
                        {24, 2, 2000}, {68, 2, 3}, {70, 2, h(-2)}, {72, 2, 5},
                        {790, 2, uint16_t(r.e)}, {794, 2, 7}, {796, 2, 7}, {798, 2, 7}});
    // The speeds grow by the accelerations and the craft by its speeds.
    const int vx = 3 + r.ax, vy = -2 + r.ay, vz = 5 + r.az;
    std::vector<field_value> fields = {{794, 2, h(r.ax)}, {796, 2, h(r.ay)}, {798, 2, h(r.az)},
                                       {790, 2, uint32_t(r.e + 1)}, {68, 2, h(vx)}, {70, 2, h(vy)},
                                       {72, 2, h(vz)}, {20, 2, h(100 + vx)}, {22, 2, h(-1000 + vy)},
                                       {24, 2, h(2000 + vz)}};
    add(fields, pos16(100 + vx, -1000 + vy, 2000 + vz));
    expect_calls({});
    expect_effect(kCraft, fields);
    call(kWeave, kCraft, kCraftCtrl);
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
    int x = c.x, y = -2000, vx = 0, vy = 0;
    for (int frame = 0; frame < 80; ++frame) {
      if (next < marks.size() && marks[next].frame == frame) now = marks[next++];
      SCOPED_TRACE(frame);
      // The pull, then the speeds grow and the craft moves.
      vx += c.side * now.ax;
      vy += c.side * now.ay;
      x += vx;
      y += vy;
      std::vector<field_value> fields = {{790, 2, uint32_t(frame + 1)}, {794, 2, h(c.side * now.ax)},
                                         {796, 2, h(c.side * now.ay)}, {780, 2, now.firing ? 0x0108u : 0x0100u},
                                         {68, 2, h(vx)}, {70, 2, h(vy)}, {20, 2, h(x)}, {22, 2, h(y)}};
      if (frame == 0) add(fields, {{808, 2, h(c.home_x)}, {810, 2, h(c.home_y)}, {812, 2, 3000}});
      add(fields, pos16(x, y, 3000));
      expect_calls({});
      expect_effect(kCraft, fields);
      call(kDive, kCraft, kCraftCtrl);
    }
    // The run's end: the accelerations stop, the count restarts, the craft
    // is put at its home point; the velocities are kept.
    std::vector<field_value> fields = {{11, 1, 0}, {790, 2, 0}, {794, 2, 0}, {796, 2, 0}, {798, 2, 0},
                                       {780, 2, 0x0100}, {20, 2, h(c.home_x)}, {22, 2, h(c.home_y)},
                                       {24, 2, 3000}, {68, 2, h(vx)}, {70, 2, h(vy)}};
    add(fields, pos16(c.home_x, c.home_y, 3000));
    expect_calls({});
    expect_effect(kCraft, fields);
    call(kDive, kCraft, kCraftCtrl);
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
    put_fields(kCraft, {{10, 1, 3}, {11, 1, 2}, {20, 2, 300}, {22, 2, h(-900)}, {24, 2, 1000},
                        {68, 2, 1}, {70, 2, 2}, {72, 2, 3}, {128, 4, c.dist}, {780, 2, c.flags},
                        {790, 2, 5}, {794, 2, 0}, {796, 2, 0}, {798, 2, 0}});
    if (c.sound)
      expect_calls({{"Sound_call2", {336, kCraft + 20}}});
    else
      expect_calls({});
    std::vector<field_value> fields = {{790, 2, 6}, {780, 2, c.flags_after}, {20, 2, 301},
                                       {22, 2, h(-898)}, {24, 2, 1003}};
    add(fields, pos16(301, -898, 1003));
    expect_effect(kCraft, fields);
    call(kDive, kCraft, kCraftCtrl);
  }
}

}  // namespace st17_squadron_test
