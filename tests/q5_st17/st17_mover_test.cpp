// Stage 17's circling flyer: its start, the one hit volume that counts a
// frame, the death's smoke, the hit volumes at the parts, the circle's drops
// and its chance to leave, the excursions' starts and the home reset, and
// the attack run's timetable, fire range and spread levels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_mover_test {

using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kClassTable = 0x80160000;
constexpr uint32_t kClassRecord = 0x80160400;
constexpr uint32_t kHits = 0x80122AC8;
constexpr uint32_t kVolumes = 0x80122A88;
constexpr uint32_t kDrop = 0x80170000;  // the 268-byte drop or shot

constexpr uint32_t kInit = 0x8010A530;
constexpr uint32_t kMain = 0x8010A6D0;
constexpr uint32_t kDamage = 0x8010A7E4;
constexpr uint32_t kHitRegister = 0x8010A884;
constexpr uint32_t kCircle = 0x8010A9CC;
constexpr uint32_t kRunSteps = 0x8010AB3C;
constexpr uint32_t kRunOut = 0x8010AB78;
constexpr uint32_t kRunTurn = 0x8010AC6C;
constexpr uint32_t kRunAttack = 0x8010AE0C;
constexpr uint32_t kRunTurn2 = 0x8010AF08;
constexpr uint32_t kRunBack = 0x8010B094;
constexpr uint32_t kHomeReset = 0x8010B520;
constexpr uint32_t kRunStart = 0x8010B58C;
constexpr uint32_t kSwoopStart = 0x8010B5DC;
constexpr uint32_t kDie = 0x8010B68C;
constexpr uint32_t kFireCheck = 0x8010B968;
constexpr uint32_t kShotSpawn = 0x8010BA40;
constexpr uint32_t kDropRow = 0x8010BE04;

constexpr uint32_t kHeading = kWork + 86;
constexpr uint32_t kHp = kWork + 110;
constexpr uint32_t kAnim = kWork + 172;
constexpr uint32_t kTimer = kWork + 1250, kDropTimer = kWork + 1252, kDropCount = kWork + 1254;

int16_t s16(uint32_t v) { return int16_t(v); }
uint32_t u16(int v) { return uint32_t(v) & 0xFFFF; }

class St17MoverTest : public st17_fixture::St17Test {
 protected:
  using field_value = port_test::GameTest::field_value;
  St17MoverTest() {
    declare_stage_storage();  // the mover keeps its hit volumes and records there
    declare_work(kDrop, 268);  // the shot or drop it spawns, a 268-byte work outside the pools
    record({"func_8002F9C4", "func_8005D4D4", "func_800322A8", "func_80032488", "Sound_call",
            "Sound_key_off_voice", "func_800341BC", "func_8002FEA4", "func_8002FFC4"});
    answer_import("rand", [this](const port_test::import_call&) {
      return next_rand < rands.size() ? rands[next_rand++] : 1u;
    });
    // The drop's turn and scale: the vectors they are handed, kept for the
    // case (the matrix itself is the library's).
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      turned = {s16(peek16(c.args[0])), s16(peek16(c.args[0] + 2)), s16(peek16(c.args[0] + 4))};
      return 0u;
    });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scaled = {peek32(c.args[1]), peek32(c.args[1] + 4), peek32(c.args[1] + 8)};
      return 0u;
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
    // Heading h in a simple model: the speed's 1/16 units along x, h in y,
    // and -h/256 units along z.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      put_words(c.args[0], {uint32_t(int16_t(c.args[2])) << 12, c.args[1] << 16,
                            uint32_t(-int32_t(c.args[1] << 8)), 0});
      return 0u;
    });
    poke32(0x8009884C, kClassTable);
    poke32(kClassTable + 4 * 15, kClassRecord);
    seed();
  }
  // The work's slot number and class, seeded again on each pattern.
  void seed() {
    poke8(kWork + 2, 15);
    poke8(kWork + 1, 33);
  }
  std::vector<uint32_t> rands;
  size_t next_rand = 0;
  uint32_t shot268 = 0;
  std::vector<uint32_t> free72;
  size_t next72 = 0;
  std::vector<int16_t> turned;
  std::vector<uint32_t> scaled;
  std::vector<int16_t> position() {
    return {s16(peek16(kWork + 20)), s16(peek16(kWork + 22)), s16(peek16(kWork + 24))};
  }
  // The allocator's header over a 268-byte work it hands out.
  static std::vector<field_value> allocated268() {
    return {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}, {116, 4, 0}, {120, 4, 0}};
  }
  // The hit-volume tables: volume i on part 2i + 1 with radius 100 + i.
  void seed_volumes() {
    for (uint32_t i = 0; i < 8; ++i) {
      poke8(0x8011BCF0 + i, 2 * i + 1);
      poke16(0x8011BCF8 + 2 * i, uint16_t(100 + i));
    }
  }
  static std::vector<expected_call> volume_calls() {
    std::vector<expected_call> v;
    for (uint32_t i = 0; i < 8; ++i)
      v.push_back({"func_800341BC", {kVolumes + 8 * i, 100 + i, 0, 0x8000, 33, kHits + 8 * i,
                                     0x04080000, 0, i == 0 ? 0u : 0x80u}});
    return v;
  }
  // A frame of a half turn with the timer running: the flyer stands on the
  // pivot moved along the pivot angle (the move is the stand-in's: none), its
  // 16.16 place the pivot's, and the pivot angle and the heading turn by -32,
  // wrapping at 4096.
  static std::vector<field_value> turn_frame(uint32_t anim, int timer) {
    return {{20, 2, 500},
            {22, 2, u16(-600)},
            {24, 2, 700},
            {26, 2, 0x5A5A},
            {28, 4, 500u << 16},
            {32, 4, uint32_t(-600) << 16},
            {36, 4, 700u << 16},
            {40, 4, 0},
            {1282, 2, 0xFF0},
            {86, 2, 0xFF0},
            {1250, 2, u16(timer - 1)},
            {172, 1, anim}};
  }
  // The death's calls and fields, the four emitters `e` (0: the 72-byte
  // pool was full).
  static std::vector<expected_call> death_calls_full_pool() {
    return {{"func_800322A8", {kWork, 9, 0}}, {"Sound_key_off_voice", {17}},
            {"Sound_key_off_voice", {19}},    {"func_80031618"},
            {"func_80031618"},                {"func_80031618"},
            {"func_80031618"}};
  }
  // The hit volumes' frame in the stage's storage: position slot i a copy
  // of part 2i + 1's 8 bytes (from the work as it was before the call), hit
  // word i cleared, its mark word left.
  static std::vector<field_value> volume_slots(const std::vector<uint8_t>& before) {
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 8; ++i) {
      for (uint32_t b = 0; b < 8; ++b) f.push_back({8 * i + b, 1, before[384 + 8 * (2 * i + 1) + b]});
      f.push_back({64 + 8 * i, 4, 0});
    }
    return f;
  }
  // A smoke emitter as the death's burst spawn leaves it at (x, y, z):
  // start size 128, growth 1, not kept across rooms, rising 8, its
  // emission counter and pre-run count after the sixteen pre-run steps.
  static std::vector<field_value> smoke_emitter(int x, int y, int z, uint32_t counter, uint32_t prerun) {
    return merged({handed_out(false),
                   {{0, 1, 1}, {11, 1, counter}, {12, 1, 0}, {14, 1, 0x80}, {15, 1, 1}, {28, 2, u16(x)},
                    {30, 2, u16(y)}, {32, 2, u16(z)}, {38, 2, prerun}, {40, 4, 0xFFFFFFF8}}});
  }
  // A particle of that emitter born with rand 1 at (x, y, z): subtype 1,
  // life 0x42, one unit on in x and z, column 64, the emitter's start size
  // byte 128 as its size, growth 1, and what its state runs did since.
  static std::vector<field_value> smoke_particle(uint32_t emitter, int x, int y, int z,
                                                 std::vector<field_value> since) {
    return merged({handed_out(false),
                   {{0, 1, 1}, {3, 1, 1}, {13, 1, 0x42}, {15, 1, 1}, {20, 4, 0x3D48004E}, {28, 2, u16(x + 1)},
                    {30, 2, u16(y)}, {32, 2, u16(z + 1)}, {34, 1, 64}, {35, 1, 0}, {36, 2, 128},
                    {40, 4, 0xFFFFFFF8}, {44, 4, emitter}},
                   since});
  }
  static std::vector<field_value> death_fields(const std::vector<uint32_t>& e) {
    return {{9, 1, 3},         {10, 1, 0},         {68, 4, 0x00010280}, {1250, 4, 150},
            {1284, 4, e[0]},   {1288, 4, e[1]},    {1292, 4, e[2]},     {1296, 4, e[3]}};
  }
};

TEST_F(St17MoverTest, StartPlacesTheFlyerAndClearsEveryHitRecord) {
  on_both_patterns([&] {
    seed();
    poke8(kClassRecord + 8, 6);
    // The hit records hold what earlier frames left (the pattern); the
    // work's centre record what its slot held.
    fill_pattern(kHits, 64);
    poke8(kWork + 12, 1);
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_8005D4D4"},
                  {"func_800322A8", {kWork, 0, 0}}});
    {
      std::vector<field_value> cleared;  // all sixteen words of the hit records
      for (uint32_t i = 0; i < 16; ++i) cleared.push_back({4 * i, 4, 0});
      expect_effect(kHits, 64, cleared);
    }
    // Drawn; running, circling; at (0, -2048, -3584) heading 1024, the
    // circle angle a quarter turn on; 96 hit points; the centre record
    // cleared but for its last halfword, and home a copy of it (that
    // halfword as the slot held it).
    expect_effect(kWork, {{0, 1, peek8(kWork) | 2},
                          {8, 4, 1},
                          {12, 1, 0},
                          {20, 2, 0},
                          {22, 4, 0xF200F800},
                          {28, 4, 0},
                          {32, 4, 0xF8000000},
                          {36, 4, 0xF2000000},
                          {68, 4, 0},
                          {72, 2, 0},
                          {76, 4, 0},
                          {80, 2, 0},
                          {84, 4, 0x04000000},
                          {88, 2, 0},
                          {110, 2, 96},
                          {116, 1, 1},
                          {120, 4, 0},
                          {176, 2, 96},
                          {178, 2, 0},
                          {344, 2, 512},
                          {346, 2, 512},
                          {348, 2, 512},
                          {350, 2, 0x4210},
                          {1248, 2, 2048},
                          {1250, 4, 0x003C0080},
                          {1254, 2, 0},
                          {1256, 4, 0},
                          {1260, 2, 0},
                          {1264, 4, 0},
                          {1268, 2, 0},
                          {1270, 2, peek16(kWork + 1262)}});
    call(kInit, kWork);
    EXPECT_EQ(bytes(kHits, 64), std::vector<uint8_t>(64, 0));
  });
}

// Each row: hit points, the hit words of volumes 2 and 5; whether a hit
// counted, hit points after and whether the death began (with the 72-byte
// pool full, so that no emitter is made).
TEST_F(St17MoverTest, OnlyTheFirstVolumeHitCountsAndZeroHitPointsKill) {
  const struct {
    int hp;
    uint32_t hit2, hit5;
    bool hit;
    int after;
    bool dies;
  } cases[] = {{6, 0x08000005, 0x08000007, true, 1, false},
               {5, 0x08000005, 0x08000007, true, 0, true},
               {30, 0, 0x01000007, true, 23, false},
               {30, 0x01000000, 0, false, 30, false},
               {30, 0x00010000, 0x01000007, true, 30, false},  // a hit of no damage
               {1, 0x00010001, 0, true, 0, true},
               {2, 0x00000001, 0, true, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "hp " << c.hp << " hit2 " << c.hit2);
    poke8(kWork + 9, 0);
    poke16(kHp, uint16_t(c.hp));
    fill(kHits, 64, 0);  // the records as the start clears them
    poke32(kHits + 16, c.hit2);
    poke32(kHits + 40, c.hit5);
    std::vector<expected_call> calls;
    std::vector<field_value> fields;
    if (c.hit) {
      calls.push_back({"Sound_call", {160, 0, 0}});
      fields = {{110, 2, u16(c.after)}, {350, 2, 0x7FFF}};
    }
    if (c.dies) {
      for (const auto& d : death_calls_full_pool()) calls.push_back(d);
      for (const auto& f : death_fields({0, 0, 0, 0})) fields.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kDamage, kWork);
    EXPECT_EQ(peek32(kHits + 16), c.hit2) << "the hit words are left";
    EXPECT_EQ(peek32(kHits + 40), c.hit5);
  }
  // Dying, hits count no more.
  poke32(kHits, 0x08000005);
  poke16(kHp, 20);
  poke8(kWork + 9, 3);
  expect_calls({});
  expect_effect(kWork, {});
  call(kDamage, kWork);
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
  // The death's calls, then each emitter's work and its sixteen pre-run
  // steps: emitter 0's particle at step 8 (life, x, z and column drawn, its
  // start and fifteen steps by address, the next count drawn) and the next
  // at step 15 (fresh); emitter 1 finds no work; emitter 2's first particle
  // finds none, so no more come; emitter 3 finds no work.
  std::vector<expected_call> calls = {{"func_800322A8", {kWork, 9, 0}},
                                      {"Sound_key_off_voice", {17}},
                                      {"Sound_key_off_voice", {19}},
                                      {"func_80031618"},
                                      {"func_80031618"},
                                      {"rand"},
                                      {"rand"},
                                      {"rand"},
                                      {"rand"},
                                      {0x801052F8u, {0x800A3B88}}};
  for (int i = 0; i < 15; ++i) calls.push_back({0x8010526Cu, {0x800A3B88}});
  for (const char* n : {"rand", "func_80031618", "rand", "rand", "rand", "rand", "rand", "func_80031618",
                        "func_80031618", "func_80031618", "func_80031618"})
    calls.push_back({n});
  expect_calls(calls);
  expect_effect(kWork, death_fields({0x800A3B40, 0, 0x800A3C18, 0}));
  // Emitter 0 under part 3, 10 up: its counter 2 after the second birth at
  // step 15; its first particle started and stepped 16 times (life 50,
  // size 144, 16 x 8 higher, grey 50), the second fresh. Emitter 2 under
  // part 7 found no particle at step 8: its counter ran on to 16 and its
  // pre-run count stays.
  expect_effect(0x800A3B40, smoke_emitter(300, -510, 30, 2, 0));
  expect_effect(0x800A3B88, smoke_particle(0x800A3B40, 300, -638, 30,
                                           {{0, 1, 3}, {8, 1, 1}, {13, 1, 50}, {24, 4, 0x2E323232},
                                            {36, 2, 144}}));
  expect_effect(0x800A3BD0, smoke_particle(0x800A3B40, 300, -510, 30, {}));
  expect_effect(0x800A3C18, smoke_emitter(700, -500, 70, 16, 16));
  call(kDie, kWork);
  EXPECT_EQ(peek32(kWork + 1300), 0x5A5A5A5Au) << "four emitters only";
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{9});
  EXPECT_EQ(args_of("Sound_key_off_voice"), (std::vector<uint32_t>{17, 19}));
  // Emitter 0's sixteen pre-run steps make two particles (steps 8 and 15
  // with rand 1); emitter 1 finds the pool empty and its word is 0; emitter
  // 2 takes the next work; emitter 3 none.
  const uint32_t e = 0x800A3B40;
  EXPECT_EQ(std::vector<int16_t>({s16(peek16(e + 28)), s16(peek16(e + 30)), s16(peek16(e + 32))}),
            (std::vector<int16_t>{300, -510, 30}));
  EXPECT_EQ(peek8(e + 14), 128u);
  EXPECT_EQ(peek8(e + 15), 1u);
  EXPECT_EQ(peek32(e + 40), 0xFFFFFFF8u);
  EXPECT_EQ(peek8(e + 6) & 0x20, 0u);
}

TEST_F(St17MoverTest, HitVolumesSitOnTheirPartsAndOnlyTheFirstIsATarget) {
  seed_volumes();
  for (uint32_t i = 0; i < 8; ++i)
    put_halves(kWork + 384 + 8 * (2 * i + 1), {int(i), int(10 * i), int(100 * i), 7});
  fill_pattern(kHits, 64);  // what the hit list left in the records
  const std::vector<uint8_t> hits = bytes(kHits, 64);
  expect_calls(volume_calls());
  expect_effect(kWork, {});
  expect_effect(kVolumes, 128, volume_slots(bytes(kWork, 1444)));
  call(kHitRegister, kWork);
  for (uint32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(peek32(kHits + 8 * i), 0u);
    EXPECT_EQ(bytes(kHits + 8 * i + 4, 4), std::vector<uint8_t>(hits.begin() + 8 * i + 4, hits.begin() + 8 * i + 8))
        << "the mark words are the hit list's";
    EXPECT_EQ(bytes(kVolumes + 8 * i, 8), bytes(kWork + 384 + 8 * (2 * i + 1), 8));
  }
}

// The frame: colour, previous copies, the mode by address, the animation
// ticked while the mode keeps it or the new one started from frame 0, and
// the hit volumes unless done (state 2) or dying (mode 3). Each row: state,
// mode, the animation the mode asks for (0: none), whether the volumes are
// registered.
TEST_F(St17MoverTest, TheFrameTicksOrStartsTheModesAnimation) {
  const struct {
    uint32_t state, mode, asked;
    bool volumes;
  } cases[] = {{1, 0, 0, true}, {1, 0, 6, true}, {2, 0, 0, false}, {1, 3, 0, false}, {1, 3, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " mode " << c.mode << " asked " << c.asked);
    const uint32_t mode_routine = 0x80900000 + 0x100 * c.mode;
    put_words(0x8011BCE0, {0x80900000, 0x80900100, 0x80900200, 0x80900300});
    seed_volumes();
    // No hit this frame; the hit words' top bytes and the mark words set.
    for (uint32_t i = 0; i < 8; ++i) put_words(kHits + 8 * i, {0xAB000000, 0xABABABAB});
    by_address = [this, &c, mode_routine](const port_test::address_call& a) -> uint32_t {
      EXPECT_EQ(a.address, mode_routine);
      if (c.asked) poke8(kAnim, c.asked);
      return 0;
    };
    poke8(kWork + 8, c.state);
    poke8(kWork + 9, c.mode);
    poke8(kAnim, 4);
    poke8(kAnim + 1, 2);
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    std::vector<expected_call> calls = {{mode_routine, {kWork}}};
    if (c.asked)
      calls.push_back({"func_800322A8", {kWork, c.asked, 0}});
    else
      calls.push_back({"func_80032488", {kWork}});
    if (c.volumes)
      for (const auto& v : volume_calls()) calls.push_back(v);
    std::vector<field_value> fields = start_copies(before);
    fields.push_back({173, 1, 4});
    fields.push_back({350, 2, 0x4210});
    if (c.asked) fields.push_back({172, 1, c.asked});
    expect_calls(calls);
    expect_effect(kWork, fields);
    expect_effect(kVolumes, 128, c.volumes ? volume_slots(before) : std::vector<field_value>{});
    call(kMain, kWork);
  }
}

// From the start: drops on frames 61, 77 and 93, the next 201 frames after
// the third; the chance to leave is first drawn on frame 129. Full pools
// make no drop but the timers run on.
TEST_F(St17MoverTest, CircleDropsInThreesAndMayLeaveFromFrame129) {
  calls_not_stated("a run of 300 frames whose single frames the circle frame's rows state");
  effects_not_stated("a run of 300 frames whose single frames the circle frame's rows state");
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

// One circle frame from heading 700: the circle angle 3760, the heading
// 688, the point 7/8 of the sine and cosine out at height +1258 - 2048; the
// drop timer counts or drops (in threes: 15 apart, 200 after the third; a
// full pool drops nothing but counts on); the mode timer counts, and at 0
// a random word with low bits 0 leaves: the next word odd for the swoop,
// even for the attack run. Each row: drop timer, drop count, mode timer,
// the random words, whether the 268-byte pool has a work; drop timer,
// count and mode timer after, and the mode left for (0: none, 1: the run,
// 2: the swoop).
TEST_F(St17MoverTest, ACircleFrameMovesRoundAndCountsItsDropsAndItsChanceToLeave) {
  geometry.sine(3760, -1234);
  geometry.sine(3760 + 1024 - 4096, 3001);
  geometry.sine(1712, 3800);   // the swoop's home angle (2736 + 3072)
  geometry.sine(2736, -2900);  // and its cosine
  const struct {
    int drop_timer, count, timer;
    std::vector<uint32_t> rands;
    bool pool;
    int drop_after, count_after, timer_after;
    uint32_t leave;
  } cases[] = {
      {5, 1, 7, {}, true, 4, 1, 6, 0},
      {0, 0, 7, {0x1234, 0x5678}, true, 15, 1, 6, 0},
      {0, 1, 7, {0x1234, 0x5678}, true, 15, 2, 6, 0},
      {0, 2, 7, {0x1234, 0x5678}, true, 200, 0, 6, 0},
      {0, 1, 7, {}, false, 15, 2, 6, 0},
      {3, 0, 0, {0x41}, true, 2, 0, 0, 0},
      {3, 0, 0, {0x40, 1}, true, 2, 0, 0, 2},
      {3, 0, 0, {0x80, 2}, true, 2, 0, 64, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "drop timer " << c.drop_timer << " count " << c.count
                                    << " timer " << c.timer << " leave " << c.leave);
    seed();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 0);
    poke16(kHeading, 700);
    poke16(kWork + 1258, 300);
    poke16(kDropTimer, uint16_t(c.drop_timer));
    poke16(kDropCount, uint16_t(c.count));
    poke16(kTimer, uint16_t(c.timer));
    put_halves(kWork + 464, {100, -300, 500});
    shot268 = c.pool ? kDrop : 0;
    fill_pattern(kDrop, 268);
    rands = c.rands;
    next_rand = 0;
    turned.clear();
    scaled.clear();
    const uint32_t spare = peek16(kWork + 26);

    std::vector<expected_call> calls = {{"rsin", {3760}}, {"rcos", {3760}}};
    if (c.drop_timer == 0) {
      calls.push_back({"func_80031518"});
      if (c.pool) {
        calls.push_back({"rand"});
        calls.push_back({"rand"});
        calls.push_back({"RotMatrixYXZ", {any_word, kDrop + 140}});
        calls.push_back({"ScaleMatrix", {kDrop + 140, any_word}});
      }
      calls.push_back({"Sound_call", {419, 0, 0}});
    }
    if (c.timer == 0) {
      calls.push_back({"rand"});
      if (c.leave) calls.push_back({"rand"});
      if (c.leave == 2) {
        calls.push_back({"rsin", {1712}});
        calls.push_back({"rcos", {1712}});
        calls.push_back({"Sound_call", {422, 0, 0}});
      }
    }
    std::vector<field_value> fields = {{1248, 2, c.leave == 2 ? 1712u : 3760u},
                                       {86, 2, 688},
                                       {20, 2, u16(-1080)},
                                       {22, 2, u16(-1748)},
                                       {24, 2, 2625},
                                       {28, 4, uint32_t(-1080) << 16},
                                       {32, 4, uint32_t(-1748) << 16},
                                       {36, 4, 2625u << 16},
                                       {1250, 2, u16(c.timer_after)},
                                       {1252, 2, u16(c.drop_after)},
                                       {1254, 2, u16(c.count_after)}};
    if (c.leave == 2) {
      // The swoop: home facing the other way at the circle point of its
      // angle, rising, animation 5.
      for (const field_value& f : std::vector<field_value>{{1272, 2, 2736},
                                                           {1264, 2, 3325},
                                                           {1266, 2, u16(-1748)},
                                                           {1268, 2, u16(-2538)},
                                                           {172, 1, 5},
                                                           {72, 2, 0},
                                                           {68, 4, 0xFA000000},
                                                           {9, 1, 2},
                                                           {10, 1, 0}})
        fields.push_back(f);
    } else if (c.leave == 1) {
      // The run: home where it leaves, with its heading.
      for (const field_value& f : std::vector<field_value>{{1272, 2, 688},
                                                           {1264, 2, u16(-1080)},
                                                           {1266, 2, u16(-1748)},
                                                           {1268, 2, 2625},
                                                           {1270, 2, spare},
                                                           {72, 2, 0},
                                                           {68, 4, 1536},
                                                           {9, 1, 1},
                                                           {10, 1, 0}})
        fields.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    if (c.drop_timer == 0 && c.pool)
      // The drop from part 10, 256 above it, heading for the player.
      expect_effect(kDrop, {{0, 1, 1},
                            {2, 2, 0x0600},
                            {4, 4, 0x00030000},
                            {8, 4, 0},
                            {12, 4, 0},
                            {16, 4, 0},
                            {20, 2, 100},
                            {22, 2, u16(-556)},
                            {24, 2, 500},
                            {28, 4, 100u << 16},
                            {32, 4, uint32_t(-556) << 16},
                            {36, 4, 500u << 16},
                            {116, 4, 0},
                            {120, 4, 0},
                            {184, 4, 0x800B5558}});
    call(kCircle, kWork);
    if (c.drop_timer == 0 && c.pool) {
      EXPECT_EQ(turned, (std::vector<int16_t>{-(0x1234 & 0x3FF), 0x5678 & 0xFFF, 0}));
      EXPECT_EQ(scaled, (std::vector<uint32_t>{512, 512, 512}));
    }
  }
}

// The drop at its own row: the same dropped object from part 10, and with
// the 268-byte pool full nothing is made.
TEST_F(St17MoverTest, TheDropRowMakesOneObjectOrNoneWithAFullPool) {
  on_both_patterns([&] {
    seed();
    shot268 = kDrop;
    fill_pattern(kDrop, 268);
    put_halves(kWork + 464, {100, -300, 500});
    rands = {0x1234, 0x5678};
    next_rand = 0;
    expect_calls({{"func_80031518"},
                  {"rand"},
                  {"rand"},
                  {"RotMatrixYXZ", {any_word, kDrop + 140}},
                  {"ScaleMatrix", {kDrop + 140, any_word}}});
    expect_effect(kWork, {});
    expect_effect(kDrop, {{0, 1, 1},
                          {2, 2, 0x0600},
                          {4, 4, 0x00030000},
                          {8, 4, 0},
                          {12, 4, 0},
                          {16, 4, 0},
                          {20, 2, 100},
                          {22, 2, u16(-556)},
                          {24, 2, 500},
                          {28, 4, 100u << 16},
                          {32, 4, uint32_t(-556) << 16},
                          {36, 4, 500u << 16},
                          {116, 4, 0},
                          {120, 4, 0},
                          {184, 4, 0x800B5558}});
    call(kDropRow, kWork);
    EXPECT_EQ(turned, (std::vector<int16_t>{-0x234, 0x678, 0}));
    EXPECT_EQ(scaled, (std::vector<uint32_t>{512, 512, 512}));
    shot268 = 0;
    fill_pattern(kDrop, 268);
    expect_calls({{"func_80031518"}});
    expect_effect(kWork, {});
    expect_effect(kDrop, {});
    call(kDropRow, kWork);
  });
}

// The swoop's home: the reversed heading, and the circle point of that
// heading + 3072 at height +1258 - 2048. Each row: the heading; the home
// heading, the home angle and its sine and cosine, and the home x and z.
TEST_F(St17MoverTest, SwoopStartSetsAHomeFacingTheOtherWay) {
  const struct {
    uint32_t heading, home_heading, angle;
    int sine, cosine, x, z;
  } cases[] = {{0x1100, 0x900, 1280, 3900, -1500, 3412, -1313},
               {0x0A00, 0x200, 3584, -2800, 2800, -2450, 2450}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    geometry.sine(int32_t(c.angle), c.sine);
    geometry.sine(int32_t(c.angle) + 1024, c.cosine);
    poke16(kHeading, c.heading);
    put_halves(kWork + 1256, {0, 500});
    expect_calls({{"rsin", {c.angle}}, {"rcos", {c.angle}}, {"Sound_call", {422, 0, 0}}});
    expect_effect(kWork, {{1272, 2, c.home_heading},
                          {1248, 2, c.angle},
                          {1264, 2, u16(c.x)},
                          {1266, 2, u16(-1548)},
                          {1268, 2, u16(c.z)},
                          {172, 1, 5},
                          {72, 2, 0},
                          {68, 4, 0xFA000000},
                          {9, 1, 2},
                          {10, 1, 0}});
    call(kSwoopStart, kWork);
  }
}

TEST_F(St17MoverTest, RunStartKeepsWhereAndHowItLeavesTheCircle) {
  on_both_patterns([&] {
    seed();
    put_halves(kWork + 20, {1200, -2048, 3000, 0x1111});
    poke16(kHeading, 700);
    expect_calls({});
    expect_effect(kWork, {{72, 2, 0},
                          {68, 4, 1536},
                          {9, 1, 1},
                          {10, 1, 0},
                          {1264, 2, 1200},
                          {1266, 2, u16(-2048)},
                          {1268, 2, 3000},
                          {1270, 2, 0x1111},
                          {1250, 2, 64},
                          {1272, 2, 700}});
    call(kRunStart, kWork);
  });
}

// The attack run: 65 frames out, 65 turning, 89 back, 65 turning, 25 out;
// then the flyer is back where it left with its heading, circling.
TEST_F(St17MoverTest, AttackRunKeepsItsTimetableAndEndsWhereItLeft) {
  calls_not_stated("a run of 309 frames whose single frames the sub-states' cases state");
  effects_not_stated("a run of 309 frames whose single frames the sub-states' cases state");
  put_words(0x8011BD08, {0x8010AB78, 0x8010AC6C, 0x8010AE0C, 0x8010AF08, 0x8010B094});
  poke32(kWork + 8, 1);
  put_halves(kWork + 20, {1200, -2048, 3000, 0x1111});
  poke16(kHeading, 700);
  poke32(kWork + 128, 0xFFFFFFFF);
  call(kRunStart, kWork);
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
// pair leaves, its spread level's angle, and the timer after. The pool is
// full: the timer and the sound follow the pair all the same.
TEST_F(St17MoverTest, FireRangeAndSpreadLevelsFollowTheDistance) {
  put_halves(0x8011BD64, {100, 200, 300, 400});
  shot268 = 0;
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
    poke16(kHeading, 1000);
    poke32(kWork + 128, c.dist);
    poke16(kDropTimer, uint16_t(c.timer));
    std::vector<expected_call> calls;
    if (c.fires) {
      for (uint32_t angle : {1000 - c.spread, 1000 + c.spread}) {
        calls.push_back({"func_80030058", {any_word, angle, 1024, 0, 0}});
        calls.push_back({"func_80030150", {any_word, any_word}});
        calls.push_back({"func_80031518"});
      }
      calls.push_back({"Sound_call", {421, 0, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, {{1252, 2, u16(c.timer_after)}});
    call(kFireCheck, kWork);
  }
}

// Muzzle 1 at level 0: the step of 64 along the heading turned by the
// level's spread, from part 6 8 above it, moved by muzzle 1's offset along
// the heading; then muzzle 0 with a full pool makes nothing.
TEST_F(St17MoverTest, ShotLeavesTheMuzzleWithItsStep) {
  on_both_patterns([&] {
    seed();
    put_halves(0x8011BD64, {100, 200, 300, 400});
    poke8(0x8011BD60, 4);
    poke8(0x8011BD61, 6);
    put_halves(0x8011BD6C, {320, -48, 320, 48});
    put_halves(kWork + 384 + 8 * 6, {10, -20, 30});
    poke16(kHeading, 2000);
    shot268 = kDrop;
    fill_pattern(kDrop, 268);
    expect_calls({{"func_80030058", {any_word, 2100, 1024, 0, 0}},
                  {"func_80030150", {any_word, any_word}},
                  {"func_80031518"},
                  {"func_8002FFC4", {kDrop + 20, kDrop + 28, 2000, 320, 0, 48}}});
    expect_effect(kWork, {});
    // The step model's (64, 2100, -8): +68 = 64 x 256, +72 = -8 x 256.
    expect_effect(kDrop, {{0, 1, 3},
                          {2, 1, 1},
                          {3, 1, 0},
                          {4, 4, 0x00030000},
                          {8, 4, 0},
                          {12, 2, 0},
                          {14, 1, 0},
                          {15, 1, 4},
                          {16, 4, 0},
                          {20, 2, 10},
                          {22, 2, u16(-28)},
                          {24, 2, 30},
                          {28, 4, 10u << 16},
                          {32, 4, uint32_t(-28) << 16},
                          {36, 4, 30u << 16},
                          {68, 2, 64 * 256},
                          {70, 2, 0x3000},
                          {72, 2, u16(-8 * 256)},
                          {76, 2, 0},
                          {78, 2, 0},
                          {80, 2, 0},
                          {116, 4, 0},
                          {120, 4, 0}});
    call(kShotSpawn, kWork, 1, 0);
    // A full pool: no shot.
    shot268 = 0;
    expect_calls({{"func_80030058", {any_word, 1900, 1024, 0, 0}},
                  {"func_80030150", {any_word, any_word}},
                  {"func_80031518"}});
    expect_effect(kWork, {});
    expect_effect(kDrop, {});
    call(kShotSpawn, kWork, 0, 0);
  });
}

// Each row: the wanted animation, the frame's control byte and the timer;
// the wanted animation after. At timer 0 the first half turn ends: the
// straight animation, the turn's sound, the fire timer cleared, the attack
// leg next with 88.
TEST_F(St17MoverTest, HalfTurnAnimationsFollowTheTimer) {
  const struct {
    uint32_t anim, control;
    int timer;
    uint32_t after;
  } cases[] = {{1, 1, 30, 3}, {1, 0, 30, 1}, {1, 0, 20, 2}, {3, 0, 20, 2}, {3, 1, 20, 0},
               {2, 1, 10, 0}, {2, 0, 10, 2}, {3, 0, 10, 3}, {3, 0, 0, 0}, {2, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "anim " << c.anim << " timer " << c.timer);
    poke8(kWork + 10, 1);
    poke8(kAnim, c.anim);
    poke8(kWork + 167, c.control);
    poke16(kTimer, uint16_t(c.timer));
    poke16(kDropTimer, 9);
    put_halves(kWork + 1274, {500, -600, 700, 0x5A5A});
    poke16(kWork + 1282, 16);
    poke16(kHeading, 16);
    if (c.timer) {
      expect_calls({{"func_8002FFC4", {any_word, any_word, 16, 0x7000, 0, 0}}});
      expect_effect(kWork, turn_frame(c.after, c.timer));
    } else {
      expect_calls({{"Sound_call", {420, 0, 0}}});
      expect_effect(kWork, {{172, 1, c.after}, {1252, 2, 0}, {10, 1, 2}, {1250, 2, 88}});
    }
    call(kRunTurn, kWork);
  }
}

// The frame's move: the pivot copy it moves and the 16.16 pivot it moves it
// from.
TEST_F(St17MoverTest, HalfTurnFramesCircleThePivot) {
  std::vector<uint32_t> vector;
  uint32_t copy = 0;
  answer_import("func_8002FFC4", [&](const port_test::import_call& c) {
    copy = c.args[0];
    vector = words(c.args[1], 4);
    EXPECT_EQ(bytes(c.args[0], 8), bytes(kWork + 1274, 8)) << "a copy of the pivot";
    return 0u;
  });
  const struct {
    uint32_t routine;
  } routines[] = {{kRunTurn}, {kRunTurn2}};
  for (const auto& r : routines) {
    SCOPED_TRACE(r.routine);
    poke8(kWork + 10, 1);
    poke8(kAnim, 2);
    poke8(kWork + 167, 0);
    poke16(kTimer, 10);
    put_halves(kWork + 1274, {500, -600, 700, 0x5A5A});
    poke16(kWork + 1282, 16);
    poke16(kHeading, 16);
    fill_pattern(kWork + 20, 24);  // the place over what it held
    expect_calls({{"func_8002FFC4", {any_word, any_word, 16, 0x7000, 0, 0}}});
    expect_effect(kWork, turn_frame(2, 10));
    call(r.routine, kWork);
    EXPECT_NE(copy, kWork + 1274) << "the pivot itself stays";
    EXPECT_EQ(vector, (std::vector<uint32_t>{500u << 16, uint32_t(-600) << 16, 700u << 16, 0}));
  }
}

// The second half turn at its timer's end: straight flight, the last leg
// with 24, no sound, the fire timer kept.
TEST_F(St17MoverTest, TheSecondHalfTurnEndsInTheLastLeg) {
  poke8(kWork + 10, 3);
  poke8(kAnim, 3);
  poke8(kWork + 167, 0);
  poke16(kTimer, 0);
  poke16(kDropTimer, 9);
  expect_calls({});
  expect_effect(kWork, {{172, 1, 0}, {10, 1, 4}, {1250, 2, 24}});
  call(kRunTurn2, kWork);
}

// The straight legs: each frame a step by the work's speeds, then the
// timer counts; at 0 the way out and the attack leg set the pivot (the way
// out clearing the fire timer), the way back resets the flyer home. The
// attack leg checks fire while its timer runs. Each row: the leg, its
// sub-state, the timer, the player's squared distance and the fire timer;
// the fire timer after.
TEST_F(St17MoverTest, StraightLegsStepCountAndEndAtAPivotOrHome) {
  const struct {
    uint32_t routine, sub;
    int timer;
    uint32_t dist;
    int fire, fire_after;
  } cases[] = {
      {kRunOut, 0, 3, 100, 77, 77},         {kRunOut, 0, 0, 100, 77, 0},
      {kRunAttack, 2, 3, 16000001, 77, 77}, {kRunAttack, 2, 3, 100, 77, 76},
      {kRunAttack, 2, 0, 100, 77, 77},      {kRunBack, 4, 3, 100, 77, 77},
      {kRunBack, 4, 0, 100, 77, 30},
  };
  std::vector<uint32_t> vector;
  answer_import("func_8002FFC4", [&](const port_test::import_call& c) {
    vector = words(c.args[1], 4);
    return 0u;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "routine " << std::hex << c.routine << std::dec << " timer " << c.timer);
    vector.clear();
    poke8(kWork + 9, 1);
    poke8(kWork + 10, c.sub);
    put_halves(kWork + 68, {1536, -20, 7});
    put_halves(kWork + 20, {1200, -2048, 3000, 0x1111});
    poke16(kHeading, 700);
    poke16(kTimer, uint16_t(c.timer));
    poke32(kWork + 128, c.dist);
    poke16(kDropTimer, uint16_t(c.fire));
    put_halves(kWork + 1264, {-700, -1900, 900, 5});
    poke16(kWork + 1272, 3333);
    poke16(kDropCount, 2);
    std::vector<expected_call> calls = {{"func_8002FEA4", {kWork, 1536, uint32_t(-20), 7}}};
    std::vector<field_value> fields;
    if (c.timer) {
      fields = {{1250, 2, u16(c.timer - 1)}, {1252, 2, u16(c.fire_after)}};
    } else if (c.routine != kRunBack) {
      // The pivot a quarter turn to the side (700 + 3072), moved 1792
      // along it by the stand-in (not at all), the angle then reversed.
      calls.push_back({"func_8002FFC4", {kWork + 1274, any_word, 3772, 0x7000, 0, 0}});
      fields = {{172, 1, 1},
                {1274, 2, 1200},
                {1276, 2, u16(-2048)},
                {1278, 2, 3000},
                {1280, 2, 0x1111},
                {1282, 2, 3772 ^ 0x800},
                {10, 1, c.sub + 1},
                {1250, 2, 64},
                {1252, 2, u16(c.fire_after)}};
    } else {
      fields = {{1254, 2, 0},
                {9, 1, 0},
                {10, 1, 0},
                {1250, 4, 0x001E0080},
                {20, 2, u16(-700)},
                {22, 2, u16(-1900)},
                {24, 2, 900},
                {26, 2, 5},
                {86, 2, 3333},
                {28, 4, uint32_t(-700) << 16},
                {32, 4, uint32_t(-1900) << 16},
                {36, 4, 900u << 16}};
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(c.routine, kWork);
    if (c.timer == 0 && c.routine != kRunBack) {
      EXPECT_EQ(vector, (std::vector<uint32_t>{1200u << 16, uint32_t(-2048) << 16, 3000u << 16, 0}));
    }
  }
}

TEST_F(St17MoverTest, HomeResetRestoresPointAndHeading) {
  on_both_patterns([&] {
    seed();
    put_halves(kWork + 1264, {-700, -2048, 900, 5});
    poke16(kWork + 1272, 3333);
    put_halves(kWork + 20, {1, 2, 3, 4});
    poke16(kWork + 8, 0x0201);
    poke8(kWork + 10, 4);
    poke16(kDropCount, 2);
    expect_calls({});
    expect_effect(kWork, {{1254, 2, 0},
                          {9, 1, 0},
                          {10, 1, 0},
                          {1250, 4, 0x001E0080},
                          {20, 2, u16(-700)},
                          {22, 2, u16(-2048)},
                          {24, 2, 900},
                          {26, 2, 5},
                          {86, 2, 3333},
                          {28, 4, uint32_t(-700) << 16},
                          {32, 4, uint32_t(-2048) << 16},
                          {36, 4, 900u << 16}});
    call(kHomeReset, kWork);
  });
}

}  // namespace st17_mover_test
