// The lake's gunship: start-up, the altitude band (climb steps 16, 24, 32
// to -2000 and the step restarting at the lake's edge), banking and the
// wobble's wrap, hits (a kind-less one still flinches), the gun's pitch
// and pairs, sound 336 once per approach, the behaviour changes, the
// cruise's timer and the hunter, and the wreck on ground or water.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0b/st0b_fixture.h"

namespace gunship_test {

using port_test::any_word;

constexpr uint32_t kMain = 0x8010CEE0;
constexpr uint32_t kInit = 0x8010D118;
constexpr uint32_t kAct = 0x8010D288;
constexpr uint32_t kDamage = 0x8010D494;
constexpr uint32_t kGun = 0x8010D558;
constexpr uint32_t kBank = 0x8010D8D0;
constexpr uint32_t kAltitude = 0x8010DA20;
constexpr uint32_t kFacing = 0x8010DB7C;
constexpr uint32_t kCruise = 0x8010DC28;
constexpr uint32_t kLineUp = 0x8010DDD8;
constexpr uint32_t kWreck = 0x8010DEF4;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kExt = kWork + 776;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kTables = 0x801E0000;

class GunshipTest : public st0b_fixture::St0bTest {
 protected:
  GunshipTest() {
    also_writes(0x1F800128, 8);  // the part-1 angle entry of the pose scratch (pitch and bank)
    record({"func_80036478", "func_8002F9C4", "func_8002FEA4", "Sound_call2", "func_80032538",
            "func_80032304", "func_8003346C", "func_80032488", "func_800322A8", "func_800341BC",
            "func_80036470", "rand"});
    answer_import("func_80031618", [this](const port_test::import_call&) { return fx_answer; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return seen; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return move; });
    // The gunship as the lake battle's spawner places it in a 960-byte
    // slot an earlier work used, and the effect work the allocator hands
    // out: the kit's pattern, the slot ids, the header the allocators
    // clear; the gunship running (+0 = 1), class 50, routine 2.
    used(kWork, 960, 32, true);
    used(kFx, 72, 128, false);
    poke8(kWork, 1);
    poke8(kWork + 2, 50);
    poke8(kWork + 4, 2);
    // Its place from the spawn record, in whole units and 16.16, its
    // heading, pitch and bank 0.
    put_halves(kWork + 20, {1000, -1500, 2000});
    put_vector(kWork + 28, 1000 << 16, -1500 * 65536, 2000 << 16);
    put_halves(kWork + 84, {0, 0x300, 0});
    poke32(0x80098844 + 4 * 50, 0x80170000);
    put_words(0x80170000 + 8, {0x05090000});  // byte 10 = 9, byte 11 = 5 (80 hit points)
    for (uint32_t i = 0; i < 3; ++i) poke32(0x8011B448 + 4 * i, kTables + 4 * i);
    for (uint32_t i = 0; i < 3; ++i) poke32(0x8011B43C + 4 * i, kTables + 0x100 + 4 * i);
  }
  void used(uint32_t work, uint32_t bytes, uint32_t id, bool large) {
    fill_pattern(work, bytes);
    poke8(work + 1, id);
    as_allocated(work, large);
  }
  uint32_t flags() { return peek16(kWork + 796); }
  uint32_t fx_answer = 0, seen = 0, turn = 0, ground = 0xFFFF, move = 0;
};

TEST_F(GunshipTest, StartUp) {
  put_words(kWork + 12, {0x00FE0301});  // delayed, 3 x 512, height -2
  expect_calls({{"func_80036478", {kWork + 840, 11, 0}}, {"func_8002F9C4", {kWork, 0}}});
  expect_effect(kWork, {{0, 1, 3},                                  // visible
                        {8, 1, 1}, {9, 1, 0}, {10, 1, 0},           // mode 1, behaviour 0, step 0
                        {100, 4, 0},
                        {110, 2, 80},
                        {120, 4, 0x8011B454},
                        {172, 1, 0}, {173, 1, 0xFF},
                        {176, 2, 80}, {178, 2, 80},
                        {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210},
                        {796, 2, 2},
                        {800, 4, 0},
                        {806, 2, 9}, {808, 2, 8}, {810, 2, 8},
                        {814, 2, 1536}, {816, 2, 0xF7CC}, {818, 2, 0xFFFF},
                        {820, 4, 0}, {824, 4, 0}, {828, 4, 0}, {832, 4, 0}, {836, 4, 0}});
  call(kInit, kWork, kExt);
  EXPECT_EQ(flags(), 2u);
  EXPECT_EQ(peek16(kWork + 806), 9u);
  EXPECT_EQ(peek16(kWork + 814), 1536u);
  EXPECT_EQ(peek_s16(kWork + 816), -2 * 200 - 1700);
  EXPECT_EQ(peek_s16(kWork + 818), -1);
  EXPECT_EQ(peek16(kWork + 110), 80u);
  EXPECT_EQ(peek32(kWork + 120), 0x8011B454u);
  EXPECT_EQ(bytes(kWork + 8, 3), (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_EQ(peek8(kWork) & 2, 2u);
}

TEST_F(GunshipTest, ClimbsBy16_24_32AndStopsAt2000OutsideTheLake) {
  put_halves(kWork + 20, {20000, -1500, 0});
  poke16(kWork + 808, 8);
  poke16(kWork + 810, 8);
  // Each frame: the climb step grown by 8 (to 32) and kept, the descent
  // step back at 8, and y in both forms.
  auto climb = [this](int y, uint32_t up, uint32_t down) {
    expect_calls({});
    expect_effect(kWork, {{22, 2, uint32_t(y) & 0xFFFF}, {32, 4, uint32_t(y) << 16},
                          {808, 2, up}, {810, 2, down}});
  };
  const int want[] = {-1516, -1540, -1572, -1604, -1636, -1668, -1700, -1732, -1764,
                      -1796, -1828, -1860, -1892, -1924, -1956, -1988, -2000};
  std::vector<int> ys;
  for (int i = 0; i < 20 && peek_s16(kWork + 22) != -2000; ++i) {
    SCOPED_TRACE(i);
    if (i < 17) climb(want[i], i == 0 ? 16 : i == 1 ? 24 : 32, 8);
    call(kAltitude, kWork, kExt);
    ys.push_back(peek_s16(kWork + 22));
  }
  EXPECT_EQ(std::vector<int>(ys.begin(), ys.begin() + 4), (std::vector<int>{-1516, -1540, -1572, -1604}));
  EXPECT_EQ(ys.back(), -2000);
  EXPECT_EQ(peek_s32(kWork + 32), -2000 * 65536);
  // Into the lake: the cruising height -1700 lies below; the descent
  // restarts from 8 (first move 16).
  put_halves(kWork + 20, {15871, -2000, 9215});
  poke16(kWork + 816, uint32_t(-1700));
  climb(-1984, 8, 16);
  call(kAltitude, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 22), -1984);
  EXPECT_EQ(peek16(kWork + 808), 8u);
  put_halves(kWork + 20, {15872, -1984, 9215});
  climb(-2000, 16, 8);
  call(kAltitude, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 22), -2000) << "outside by one: back up, the climb from 8";
}

TEST_F(GunshipTest, BankingAndTheWobble) {
  // A turn right banks by 8 to -128 and drops the wobble.
  poke16(kWork + 796, 0x0010);
  poke16(kWork + 86, 4090);
  poke16(kWork + 88, uint32_t(-124));
  poke16(kWork + 818, 5);
  expect_calls({});
  expect_effect(kWork, {{86, 2, 26}, {88, 2, 0xFF7C}, {818, 2, 0xFFFF}});
  call(kBank, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 86), 26u);
  EXPECT_EQ(peek_s16(kWork + 88), -132) << "from -124, not a multiple of 8";
  expect_calls({});
  expect_effect(kWork, {{86, 2, 58}, {88, 2, 0xFF7C}, {818, 2, 0xFFFF}});
  call(kBank, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 88), -132);
  EXPECT_EQ(peek_s16(kWork + 818), -1);
  // Levelling from a non-multiple of 8 swings about 0 and never wobbles.
  poke16(kWork + 796, 0);
  poke16(kWork + 88, 4);
  expect_calls({});
  expect_effect(kWork, {{88, 2, 0xFFFC}, {818, 2, 0xFFFF}});
  call(kBank, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 88), -4);
  expect_calls({});
  expect_effect(kWork, {{88, 2, 4}, {818, 2, 0xFFFF}});
  call(kBank, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 88), 4);
  EXPECT_EQ(peek_s16(kWork + 818), -1);
  // From 8: level, then the wobble starts at (random >> 4) & 3.
  poke16(kWork + 88, 8);
  poke16(kWork + 798, 0x30);
  expect_calls({});
  expect_effect(kWork, {{88, 2, 0}, {818, 2, 3}});
  call(kBank, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 818), 3u);
  // The index wraps from 32767 to 0: table position 7 to 0.
  poke16(0x8011B460 + 2 * 7, 77);
  poke16(0x8011B460, 11);
  poke16(kWork + 818, 32767);
  expect_calls({});
  expect_effect(kWork, {{88, 2, 77}, {818, 2, 0}});
  call(kBank, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 88), 77u);
  EXPECT_EQ(peek16(kWork + 818), 0u);
  expect_calls({});
  expect_effect(kWork, {{88, 2, 11}, {818, 2, 1}});
  call(kBank, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 88), 11u);
}

TEST_F(GunshipTest, HitsFlinchEvenWithoutKind) {
  const struct {
    uint32_t hit;
    int hp;
    std::vector<uint32_t> sounds;
    uint32_t flags;
  } cases[] = {
      {0, 80, {}, 0x003A},
      {0x00000005, 80, {163}, 0x003E},
      {0x08000005, 75, {160}, 0x003E},
      {0x10000050, 0, {160}, 0x0085},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke16(kWork + 110, 80);
    poke16(kWork + 796, 0x003E);
    poke32(kWork + 832, c.hit);
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kWork + 20}});
    expect_calls(calls);
    // A kinded hit keeps the hit points before it in +178 and flashes white.
    if (c.hit & 0x18000000)
      expect_effect(kWork, {{110, 2, uint32_t(c.hp) & 0xFFFF}, {178, 2, 80}, {350, 2, 0x7FFF},
                            {796, 2, c.flags}});
    else
      expect_effect(kWork, {{110, 2, 80}, {796, 2, c.flags}});
    call(kDamage, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp);
    EXPECT_EQ(args_of("Sound_call2"), c.sounds);
    EXPECT_EQ(flags(), c.flags) << std::hex << c.hit;
  }
}

TEST_F(GunshipTest, GunPitchesUpThenFiresEveryFourthFrame) {
  poke16(kWork + 796, 0x0020);
  poke16(kWork + 802, 0);  // the shot counter as the start-up leaves it
  poke32(kWork + 128, 0x100000);  // between 768 and 1536: the approach bit stays
  for (uint32_t i = 1; i <= 16; ++i) {
    expect_calls({});
    expect_effect(kWork, {{84, 2, 32 * i}});
    call(kGun, kWork, kExt);
  }
  EXPECT_EQ(peek16(kWork + 84), 512u);
  EXPECT_EQ(flags() & 0x40, 0u);
  expect_calls({});
  expect_effect(kWork, {{84, 2, 512}, {796, 2, 0x0060}});
  call(kGun, kWork, kExt);
  EXPECT_EQ(flags() & 0x40, 0x40u);
  // Each volley aims once along the facing, then asks the pool for its two
  // shots (an empty pool here, so nothing is launched).
  answer_import("func_80030058", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80030150", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80031518", [](const port_test::import_call&) { return 0u; });
  import_calls.clear();
  // The pair: the flight vector along the facing 0x300 (on the stack),
  // made whole, and two shot works asked for.
  const std::vector<port_test::expected_call> pair = {
      {"func_80030058", {any_word, 0x300, 1536, 0, 0}},
      {"func_80030150", {any_word, any_word}},
      {"func_80031518"},
      {"func_80031518"}};
  for (uint32_t i = 0; i < 8; ++i) {
    expect_calls(i % 4 == 0 ? pair : std::vector<port_test::expected_call>{});
    expect_effect(kWork, {{802, 2, i + 1}});
    call(kGun, kWork, kExt);
  }
  EXPECT_EQ(calls_of("func_80030058").size(), 2u) << "frames 0 and 4 of firing";
  EXPECT_EQ(calls_of("func_80031518").size(), 4u);
  poke16(kWork + 796, 0);
  expect_calls({});
  expect_effect(kWork, {{84, 2, 480}, {802, 2, 0}});
  call(kGun, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 84), 480u);
  EXPECT_EQ(peek16(kWork + 802), 0u);
}

TEST_F(GunshipTest, Sound336OncePerApproach) {
  // The approach bit 0x0200 after each frame, and whether the sound came.
  const struct {
    uint32_t distance, flags_after;
    bool sound;
  } frames[] = {{0x8FFFF, 0x0202, true},   {0x8FFFF, 0x0202, false}, {0x100000, 0x0202, false},
                {0x8FFFF, 0x0202, false},  {0x240001, 0x0002, false}, {0x100000, 0x0002, false},
                {0x10, 0x0202, true}};
  // Hit handling on, as the start-up leaves it; not aiming: the shot
  // counter cleared.
  poke16(kWork + 796, 0x0002);
  for (const auto& f : frames) {
    poke32(kWork + 128, f.distance);
    if (f.sound)
      expect_calls({{"Sound_call2", {336, kWork + 20}}});
    else
      expect_calls({});
    expect_effect(kWork, {{796, 2, f.flags_after}, {802, 2, 0}});
    call(kGun, kWork, kExt);
  }
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{336, 336}));
}

TEST_F(GunshipTest, BehaviourChanges) {
  const struct {
    uint32_t behaviour, flags, next, mode;
  } cases[] = {{0, 0x0003, 1, 1}, {0, 0x0083, 2, 1}, {1, 0x0003, 0, 1}, {1, 0x0081, 2, 1},
               {2, 0x0081, 0, 2}};
  uint32_t wobble = 0;
  // No hit this frame (the word the frame cleared), the player near, level
  // at its cruising height, a wobble running from index 0.
  poke32(kWork + 832, 0);
  poke32(kWork + 128, 0x400);
  poke16(kWork + 816, uint32_t(-1500));
  poke16(kWork + 818, 0);
  for (const auto& c : cases) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, c.behaviour);
    poke8(kWork + 10, 5);
    poke16(kWork + 796, c.flags);
    // Alive, the gun (the player near: sound 336 and the approach bit),
    // the wobble's next index and the altitude's steps run first.
    const bool alive = (c.flags & 0x0080) == 0;
    std::vector<port_test::expected_call> calls;
    if (alive) calls.push_back({"Sound_call2", {336, kWork + 20}});
    calls.push_back({kTables + 4 * c.behaviour, {kWork, kExt}});
    expect_calls(calls);
    std::vector<field_value> fields = {{8, 1, c.mode}, {9, 1, c.next},
                                       {10, 2, 0}};
    if (alive) {
      fields.push_back({796, 2, 0x0202});
      fields.push_back({802, 2, 0});
      fields.push_back({808, 2, 8});
      fields.push_back({810, 2, 8});
      fields.push_back({818, 2, ++wobble});  // the wobble runs on from index 0
    } else {
      fields.push_back({796, 2, c.flags & ~0x0005u});
    }
    expect_effect(kWork, fields);
    call(kAct, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 9), c.next);
    EXPECT_EQ(peek8(kWork + 8), c.mode);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(flags() & 1, 0u);
  }
}

TEST_F(GunshipTest, CruiseTimerAndTheHunter) {
  const struct {
    int random;
    int timer;
  } timers[] = {{0, 90}, {39, 129}, {32767, 90 + 32767 % 40}};
  // Each frame: the detection test, the fast move, and the timer's count.
  auto cruise_calls = [this](bool hunts) {
    std::vector<port_test::expected_call> calls = {{"func_8003648C", {kWork + 840, kWork}},
                                                   {"func_8002FEA4", {kWork, 768, 0, 0}}};
    if (hunts) calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, 0x0345, 2048}});
    expect_calls(calls);
  };
  for (const auto& t : timers) {
    poke8(kWork + 10, 0);
    poke16(kWork + 798, uint32_t(t.random));
    poke16(kWork + 814, uint32_t(-1));
    cruise_calls(false);
    expect_effect(kWork, {{10, 1, 1}, {800, 2, uint32_t(t.timer - 1)}});
    call(kCruise, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 800), t.timer - 1);
  }
  // A hunter past its timer turns toward the player; with +15 = 1 never.
  const struct {
    uint32_t no_hunt;
    int t;
    uint32_t flags;
  } hunts[] = {{0, -5, 0x0009}, {0, 5, 0x0011}, {1, -5, 0}};
  for (const auto& h : hunts) {
    poke8(kWork + 12, 2);
    poke8(kWork + 15, h.no_hunt);
    poke8(kWork + 10, 1);
    poke16(kWork + 800, uint32_t(-1));
    poke16(kWork + 796, 0);
    poke16(kWork + 86, 0x0345);
    put_words(kWork + 20, {0x00020001, 0x00000003});
    turn = uint32_t(h.t);
    import_calls.clear();
    cruise_calls(h.no_hunt == 0);
    expect_effect(kWork, {{796, 2, h.flags}, {800, 2, 0xFFFE}});
    call(kCruise, kWork, kExt);
    EXPECT_EQ(flags(), h.flags);
    const auto turns = calls_of("func_80031BEC");
    if (h.no_hunt == 0) {
      ASSERT_EQ(turns.size(), 1u);
      EXPECT_EQ(std::vector<uint32_t>(turns[0].args.w, turns[0].args.w + 4),
                (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 0x0345, 2048}));
    } else {
      EXPECT_TRUE(turns.empty());
    }
  }
  // A delayed gunship with delay 0 ends its cruise on the first frame.
  poke8(kWork + 12, 1);
  poke8(kWork + 10, 0);
  poke16(kWork + 814, 0);
  poke16(kWork + 796, 0x0020);
  // Timer 90 + 32767 mod 40 = 97, less one; the delay 0 falls to -48.
  cruise_calls(false);
  expect_effect(kWork, {{10, 1, 1}, {796, 2, 0x0009}, {800, 2, 96}, {814, 2, uint32_t(-48)}});
  call(kCruise, kWork, kExt);
  EXPECT_EQ(flags(), 0x0009u);
  // Seen by the detection: aim, no hunt that frame.
  poke8(kWork + 12, 2);
  poke8(kWork + 15, 0);
  poke16(kWork + 796, 0);
  seen = 1;
  cruise_calls(false);
  expect_effect(kWork, {{796, 2, 0x0020}, {800, 2, 95}});
  call(kCruise, kWork, kExt);
  EXPECT_EQ(flags(), 0x0020u);
}

TEST_F(GunshipTest, LineUpEndsADelayedPassAsPlain) {
  poke8(kWork + 12, 1);
  poke16(kWork + 796, 0x0008);
  // Timer 64 for a delayed pass, counted down with the slow move and the
  // detection off; at 0 the pass ends (turn bits cleared) and it is plain.
  int frames = 0;
  while ((flags() & 1) == 0 && frames < 100) {
    ++frames;
    expect_calls({{"func_8002FEA4", {kWork, 288, 0, 0}}, {"func_80036470", {kWork + 840}}});
    if (frames == 1) expect_effect(kWork, {{10, 1, 1}, {800, 2, 63}});
    else if (frames < 65) expect_effect(kWork, {{800, 2, uint32_t(64 - frames)}});
    else expect_effect(kWork, {{12, 1, 0}, {796, 2, 0x0001}, {800, 2, 0xFFFF}});
    call(kLineUp, kWork, kExt);
  }
  EXPECT_EQ(frames, 65);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(flags(), 0x0001u);
  EXPECT_EQ(calls_of("func_80036470").size(), 65u);
}

TEST_F(GunshipTest, WreckOnGroundExplodesAt0And4) {
  used(kFx, 72, 128, false);
  used(kFx + 72, 72, 129, false);
  poke8(kWork + 10, 0);
  poke16(kWork + 796, 0x0080);  // dying, as the wreck is entered
  poke32(kWork + 820, 0);       // the frame's move not stopped
  uint32_t next = kFx;
  answer_import("func_80031618", [&](const port_test::import_call&) {
    const uint32_t fx = next;
    next = next == kFx ? kFx + 72 : 0;
    return fx;
  });
  poke32(kWork + 828, 1);
  poke16(kWork + 798, 0x01A7);  // the random halfword: the puff's +9 takes its low four bits
  put_words(kWork + 20, {0x00220011, 0x5A5A0033});
  // The frame of destruction: the blast at the gunship, sound 161, the
  // fall set up, the wreck animation, and a smoke puff.
  expect_calls({{"func_80031618"}, {"Sound_call2", {161, kWork + 20}}, {"func_80031618"}});
  expect_effect(kWork, {{10, 1, 1}, {796, 2, 0x0180}, {800, 2, 120}, {804, 2, 1}, {812, 2, 8}});
  expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x4180}, {56, 4, 0x00220011}, {60, 4, 0x5A5A0033}});
  expect_effect(kFx + 72, {{0, 1, 1}, {2, 2, 0x030B}, {9, 1, 7}, {12, 4, 0x08140000},
                           {28, 2, 0x11}, {30, 2, 0x22}, {32, 2, 0x33}});
  call(kWreck, kWork, kExt);
  EXPECT_EQ(words(kFx + 56, 2), (std::vector<uint32_t>{0x00220011, 0x5A5A0033})) << "the blast";
  EXPECT_EQ(peek16(kFx + 2), 0x4180u) << "the blast";
  EXPECT_EQ(peek16(kFx + 72 + 2), 0x030Bu) << "then a smoke puff";
  EXPECT_EQ(peek32(kFx + 72 + 12), 0x08140000u);
  EXPECT_EQ(peek8(kFx + 72 + 9), 7u);
  EXPECT_EQ(flags() & 0x100, 0x100u);
  poke32(kWork + 824, 1);
  // Landed: one more drift and fall by 8, then down (no puff).
  expect_calls({{"func_8002FEA4", {kWork, 256, 0, 0}}});
  expect_effect(kWork, {{10, 1, 2}, {22, 2, 0x2A}, {32, 4, 0x2Au << 16}, {800, 2, 0},
                        {804, 2, 2}});
  call(kWreck, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  import_calls.clear();
  poke8(kWork, 3);
  // Down on the ground: an explosion (none free: the sound at the wreck) on
  // frames 0 and 4, hidden at 2, step 3 at 7.
  for (uint32_t t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    if (t % 4 == 0) expect_calls({{"func_80031618"}, {"Sound_call2", {161, kWork + 20}}});
    else expect_calls({});
    std::vector<field_value> fields = {{800, 2, t + 1}, {804, 2, t + 3}};
    if (t == 2) fields.push_back({0, 1, 1});
    if (t == 7) fields.push_back({10, 1, 3});
    expect_effect(kWork, fields);
    call(kWreck, kWork, kExt);
  }
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{161, 161}));
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork) & 2, 0u);
  expect_calls({});
  expect_effect(kWork, {{796, 2, 0x0181}, {804, 2, 11}});
  call(kWreck, kWork, kExt);
  EXPECT_EQ(flags() & 1, 1u);
  // Past step 3 only the wreck's frame counter runs.
  import_calls.clear();
  poke8(kWork + 10, 4);
  poke16(kWork + 796, 0x0180);
  poke16(kWork + 804, 41);
  expect_calls({});
  expect_effect(kWork, {{804, 2, 42}});
  call(kWreck, kWork, kExt);
  EXPECT_EQ(flags(), 0x0180u);
  EXPECT_EQ(peek16(kWork + 804), 42u);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_TRUE(import_calls.empty());
}

TEST_F(GunshipTest, WreckOnWaterExplodesAndSplashesOnce) {
  fx_answer = kFx;
  poke8(kWork + 10, 2);
  poke32(kWork + 828, 0);
  poke16(kWork + 796, 0x0180);  // dying with the wreck animation
  poke16(kWork + 800, 0);       // the landing's timer
  poke16(kWork + 804, 20);      // 20 frames of the wreck so far
  // Frame 0: an explosion (rand 0 each way) and the splash over it, its
  // address kept, sound 333 at the explosion; then only the count.
  for (uint32_t t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    std::vector<field_value> fields = {{800, 2, t + 1}, {804, 2, t + 21}};
    if (t == 0) {
      expect_calls({{"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"func_80031618"},
                    {"Sound_call2", {333, kFx + 56}}});
      fields.push_back({780, 4, kFx});
      expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x0510}, {56, 2, 1000}, {58, 2, 0}, {60, 2, 2000}});
    } else {
      expect_calls({});
    }
    if (t == 7) fields.push_back({10, 1, 3});
    expect_effect(kWork, fields);
    call(kWreck, kWork, kExt);
  }
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{333});
  EXPECT_EQ(peek16(kFx + 2), 0x0510u) << "the splash last";
  EXPECT_EQ(peek32(kWork + 780), kFx);
}

TEST_F(GunshipTest, WreckFallsFasterAndDriftsOnlyFor59Frames) {
  poke8(kWork + 10, 1);
  poke16(kWork + 812, 4);  // not the start's 8, so the change at frame 10 shows
  poke16(kWork + 804, 1);
  poke16(kWork + 796, 0x0180);  // dying with the wreck animation
  put_words(kWork + 820, {0, 0});  // in the air: the moves not stopped, no ground
  std::vector<int> falls;
  int y = -1500;
  for (uint32_t n = 1; n <= 70; ++n) {
    SCOPED_TRACE(n);
    // The fall speed as the frame counter passes 10, 30 and 50; the drift
    // below 60; then a smoke puff (none free).
    const int speed = n >= 50 ? 16 : n >= 30 ? 12 : n >= 10 ? 8 : 4;
    y += speed;
    std::vector<port_test::expected_call> calls;
    if (n < 60) calls.push_back({"func_8002FEA4", {kWork, 256, 0, 0}});
    calls.push_back({"func_80031618"});
    expect_calls(calls);
    expect_effect(kWork, {{22, 2, uint32_t(y) & 0xFFFF}, {32, 4, uint32_t(y) << 16}, {804, 2, n + 1},
                          {812, 2, uint32_t(speed)}});
    call(kWreck, kWork, kExt);
    falls.push_back(peek_s16(kWork + 812));
  }
  EXPECT_EQ(falls[8], 4);
  EXPECT_EQ(falls[9], 8);
  EXPECT_EQ(falls[28], 8);
  EXPECT_EQ(falls[29], 12);
  EXPECT_EQ(falls[49], 16);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 59u);
}

// A turn left: the heading down by 32 within 12 bits, the bank up by 8
// while below 128, the wobble dropped.
TEST_F(GunshipTest, ATurnLeftBanksTowards128) {
  const struct {
    uint32_t heading, heading_after;
    int bank, bank_after;
  } cases[] = {{10, 4074, 120, 128}, {2000, 1968, 128, 128}, {32, 0, 124, 132},
               {4095, 4063, 127, 135}, {0, 4064, -128, -120}};
  for (const auto& c : cases) {
    poke16(kWork + 796, 0x0008);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 88, uint32_t(c.bank));
    poke16(kWork + 818, 7);
    expect_calls({});
    expect_effect(kWork, {{86, 2, c.heading_after},
                          {88, 2, uint32_t(c.bank_after) & 0xFFFF},
                          {818, 2, 0xFFFF}});
    call(kBank, kWork, kExt);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after) << c.heading;
    EXPECT_EQ(peek_s16(kWork + 88), c.bank_after) << c.bank;
    EXPECT_EQ(peek_s16(kWork + 818), -1);
  }
}

// The animation before the behaviour: the wreck's 2 becomes 3 at its end;
// an ended flinch starts again while hit, else flying; flying flinches when
// hit; the wreck bit gives 2 after those. A decide in an unknown behaviour
// keeps it.
TEST_F(GunshipTest, TheActChoosesTheAnimation) {
  const struct {
    uint32_t anim, end, flags, half_after;
  } cases[] = {
      {2, 0xFF, 0x0000, 0xFF03}, {2, 0xFE, 0x0000, 0xFF02}, {2, 0xFF, 0x0104, 0xFF03},
      {1, 0xFF, 0x0004, 0xFF01}, {1, 0xFF, 0x0000, 0xFF00}, {1, 0x00, 0x0000, 0xFF01},
      {0, 0x00, 0x0004, 0xFF01}, {0, 0x00, 0x0000, 0xFF00}, {0, 0xFF, 0x0100, 0xFF02},
      {1, 0xFF, 0x0104, 0xFF02}, {3, 0xFF, 0x0104, 0xFF03},
  };
  for (const auto& c : cases) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 0);
    poke16(kWork + 172, 0xFF00 | c.anim);
    poke8(kWork + 167, c.end);
    poke16(kWork + 796, 0x0080 | c.flags);  // dying: no gun, bank or height
    expect_calls({{kTables, {kWork, kExt}}});
    expect_effect(kWork, {{172, 2, c.half_after}});
    call(kAct, kWork, kExt);
    EXPECT_EQ(peek16(kWork + 172), c.half_after) << c.anim << " " << c.end << " " << c.flags;
  }
  poke8(kWork + 9, 3);
  poke8(kWork + 10, 4);
  poke16(kWork + 796, 0x0081);
  poke32(0x8011B448 + 12, kTables + 12);  // a behaviour past the table's three
  expect_calls({{kTables + 12, {kWork, kExt}}});
  expect_effect(kWork, {{10, 2, 0}, {796, 2, 0x0080}});
  call(kAct, kWork, kExt);
  EXPECT_EQ(bytes(kWork + 8, 3), (std::vector<uint8_t>{1, 3, 0}));
  EXPECT_EQ(flags(), 0x0080u);
}

// The frame's animation: dying or flinching does both in one call; else
// the animation is posed, part 0 gets the pitch and (at pitch 0 only) the
// bank, and the matrices are built.
TEST_F(GunshipTest, TheFramePosesPitchAndBank) {
  // The animation number before the frame and as the mode routine leaves it.
  const struct {
    uint32_t flags, anim, now;
    int pitch, bank;
    std::vector<std::string> calls;
    uint32_t angle_x, angle_z;
  } cases[] = {
      {0x0080, 0, 5, 0, 40, {"func_800322A8"}, 0x5A5A, 0x5A5A},
      {0x0080, 0, 0, 0, 40, {"func_80032488"}, 0x5A5A, 0x5A5A},
      {0x0000, 0, 1, 0, 40, {"func_800322A8"}, 0x5A5A, 0x5A5A},
      {0x0000, 1, 1, 0, 40, {"func_80032488"}, 0x5A5A, 0x5A5A},
      {0x0000, 1, 2, 0, 40, {"func_80032304", "func_8003346C"}, 0, 40},
      {0x0000, 0, 0, 0, 40, {"func_80032538", "func_8003346C"}, 0, 40},
      {0x0000, 0, 5, 96, 40, {"func_80032304", "func_8003346C"}, 96, 0},
      {0x0000, 3, 3, 0, -24, {"func_80032538", "func_8003346C"}, 0, 0xFFE8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.anim << " " << c.now);
    import_calls.clear();
    fill_pattern(kWork, 960);  // every field the frame leaves alone shows
    poke8(kWork, 1);
    poke8(kWork + 2, 50);
    poke16(kWork + 806, 9);  // the class record's byte 10, as the start-up copied it
    poke8(kWork + 8, 1);
    poke8(kWork + 172, c.anim);
    poke16(kWork + 796, c.flags);
    poke16(kWork + 84, uint32_t(c.pitch));
    poke16(kWork + 88, uint32_t(c.bank));
    fill_pattern(0x1F800128, 8);
    poke16(0x1F800128, 0x5A5A);
    poke16(0x1F80012C, 0x5A5A);
    by_address = [this, now = c.now](const port_test::address_call&) {
      poke8(kWork + 172, now);
      return 0u;
    };
    std::vector<port_test::expected_call> calls = {{"rand"}, {kTables + 0x104, {kWork, kExt}}};
    for (const std::string& name : c.calls) {
      if (name == "func_800322A8" || name == "func_80032304")
        calls.push_back({name.c_str(), {kWork, c.now, 0}});
      else
        calls.push_back({name.c_str(), {kWork}});
    }
    calls.insert(calls.end(),
                 {{"func_80048E6C", {kWork}},
                  {"func_8004B414", {kWork}},
                  {"func_800341BC",
                   {kWork + 384, 192, 0, 0x8000, peek8(kWork + 1), kWork + 832,
                    0x5880009, 0x800000, c.flags & 0x80}}});
    expect_calls(calls);
    // Part 0's x and z angles of the pose scratch: the pitch, and the bank
    // while the pitch is 0 (0x5A5A: not written).
    expect_effect(0x1F800128, 8, {{0, 2, c.angle_x}, {4, 2, c.angle_z}});
    // The colour reset, the previous-frame copies (the pitch and bank among
    // them), the animation numbers, the random word; no ground (0xFFFF).
    std::vector<field_value> fields = start_copies(bytes(kWork, 960));
    fields.insert(fields.end(), {{172, 1, c.now}, {173, 1, c.anim}, {350, 2, 0x4210},
                                 {798, 2, 0}, {820, 4, 0}, {824, 4, 0}, {828, 4, 0}, {832, 4, 0}});
    expect_effect(kWork, fields);
    call(kMain, kWork);
    const std::vector<std::string> anim = import_order(
        {"func_80032538", "func_80032304", "func_8003346C", "func_80032488", "func_800322A8"});
    EXPECT_EQ(anim, c.calls);
    EXPECT_EQ(peek8(kWork + 173), c.anim);
    const auto first = calls_of(c.calls[0]);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].args[0], kWork);
    if (c.now != c.anim) {
      EXPECT_EQ(first[0].args[1], c.now);
      EXPECT_EQ(first[0].args[2], 0u);
    }
    EXPECT_EQ(peek16(0x1F800128), c.angle_x);
    EXPECT_EQ(peek16(0x1F80012C), c.angle_z);
  }
}

// A hunter's line-up runs 64 + (random & 31) frames with the detection
// test, ending early once it faces the player (within 80 of the heading to
// it); a hunter with +15 = 1 lines up as a delayed one (on the hunter's
// timer); a plain one never ends its line-up.
TEST_F(GunshipTest, AHuntersLineUpEndsFacingThePlayer) {
  uint32_t to_player = 1000;
  answer_import("func_800310CC", [&to_player](const port_test::import_call&) { return to_player; });
  const struct {
    uint32_t variant, no_hunt, heading, to_player;
    int frames;
    uint32_t variant_after;
    size_t tests, offs;
  } cases[] = {
      {2, 0, 1079, 1000, 1, 2, 1, 0},   {2, 0, 921, 1000, 1, 2, 1, 0},
      {2, 0, 1080, 1000, 70, 2, 70, 0}, {2, 0, 920, 1000, 70, 2, 70, 0},
      {2, 1, 1000, 1000, 70, 0, 0, 70}, {0, 0, 1000, 1000, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.no_hunt << " " << c.heading);
    import_calls.clear();
    poke8(kWork + 10, 0);
    poke8(kWork + 12, c.variant);
    poke8(kWork + 15, c.no_hunt);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 798, 0x7FE5);  // & 31 = 5
    poke16(kWork + 796, 0x0032);
    to_player = c.to_player;
    int frames = 0;
    while ((flags() & 1) == 0 && frames < 100) {
      ++frames;
      // The slow move; the hunter's detection test and facing test, or the
      // detection off; the timer 69 counted down.
      std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {kWork, 288, 0, 0}}};
      if (c.variant == 2 && c.no_hunt == 0)
        calls.insert(calls.end(), {{"func_8003648C", {kWork + 840, kWork}},
                                   {"func_800310CC", {kWork + 28, 0x800B51CC}}});
      else if (c.variant == 2)
        calls.push_back({"func_80036470", {kWork + 840}});
      expect_calls(calls);
      std::vector<field_value> fields = {{800, 2, uint32_t(69 - frames) & 0xFFFF}};
      if (frames == 1) fields.push_back({10, 1, 1});
      if (frames == c.frames) {
        fields.push_back({796, 2, 0x0023});
        fields.push_back({12, 1, c.variant_after});
      }
      expect_effect(kWork, fields);
      call(kLineUp, kWork, kExt);
    }
    EXPECT_EQ(c.frames == 0 ? 100 : frames, c.frames == 0 ? 100 : c.frames);
    EXPECT_EQ(flags(), c.frames == 0 ? 0x0032u : 0x0023u);
    EXPECT_EQ(peek8(kWork + 12), c.variant_after);
    EXPECT_EQ(calls_of("func_8003648C").size(), c.tests);
    for (const auto& t : calls_of("func_8003648C")) {
      EXPECT_EQ(t.args[0], kWork + 840);
      EXPECT_EQ(t.args[1], kWork);
    }
    EXPECT_EQ(calls_of("func_80036470").size(), c.offs);
    ASSERT_FALSE(calls_of("func_8002FEA4").empty());
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 288u);
  }
}

TEST_F(GunshipTest, FrameRunsItsModeAndRegistersItsTarget) {
  poke8(kWork + 8, 1);
  poke16(kWork + 806, 9);
  poke16(kWork + 796, 0x0080);
  poke16(kWork + 22, 120);
  ground = 120;
  // Dying: the plain animation step; the target as a whole record.
  expect_calls({{"rand"},
                {kTables + 0x104, {kWork, kExt}},
                {"func_80032488", {kWork}},
                {"func_80048E6C", {kWork}},
                {"func_8004B414", {kWork}},
                {"func_800341BC",
                 {kWork + 384, 192, 0, 0x8000, 32, kWork + 832, 0x5880009, 0x800000, 0x80}}});
  // The colour, the history (with the previous height), the random word,
  // the ground words and the hit word.
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_effect(kWork, merged({start_copies(before),
                               {{173, 1, before[172]},
                                {350, 2, 0x4210},
                                {46, 2, 120},
                                {798, 2, 0},
                                {820, 4, 0},
                                {824, 4, 1},
                                {828, 4, 1},
                                {832, 4, 0}}}));
  call(kMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kTables + 0x104});
  const auto reg = calls_of("func_800341BC");
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0].args[6], 0x5880009u);
  EXPECT_EQ(reg[0].args[7], 0x800000u);
  EXPECT_EQ(reg[0].args[8], 0x80u);
  EXPECT_EQ(peek32(kWork + 824), 1u);
  EXPECT_EQ(peek32(kWork + 828), 1u);
}

}  // namespace gunship_test
