// What stage 0A's large foe sends out of its back bay, run at the stage's
// console addresses: the minion's flight, load and damage, the seekers'
// states and burst, and the foe's two launches with the bay's polygons.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_launches_test {

constexpr uint32_t kMinionRun = 0x80103FE4;
constexpr uint32_t kMinionInit = 0x80104030;
constexpr uint32_t kMinionMain = 0x80104154;
constexpr uint32_t kMinionThrow = 0x801043F8;
constexpr uint32_t kMinionRecoil = 0x80104740;
constexpr uint32_t kMinionHitCall = 0x8010490C;
constexpr uint32_t kIdle = 0x801043D8;
constexpr uint32_t kMinionModes = 0x80115970;
constexpr uint32_t kMinionSubStates = 0x8011597C;

constexpr uint32_t kSeekerMain = 0x8011105C;
constexpr uint32_t kSeekerRise = 0x801112C0;
constexpr uint32_t kSeekerHover = 0x801113CC;
constexpr uint32_t kSeekerDash = 0x801114D0;
constexpr uint32_t kSeekerFall = 0x80111680;
constexpr uint32_t kSeekerBurst = 0x801118B4;
constexpr uint32_t kSeekerStates = 0x801164EC;

constexpr uint32_t kLaunchMinion = 0x8010D2F4;
constexpr uint32_t kLaunchScatter = 0x8010D6C0;

// The works: the foe (1444-byte pool), the minion (960), the carried work
// and the seekers (268), the burst (72).
constexpr uint32_t kBoss = 0x800C3580;
constexpr uint32_t kMinion = 0x8009F108;
constexpr uint32_t kCarried = 0x8009CF88;
constexpr uint32_t kSeeker = 0x8009D094;
constexpr uint32_t kBurst = 0x800A3B40;
constexpr uint32_t kClassWord960 = 0x80098844;
constexpr uint32_t kClassTable = 0x80181000;
constexpr uint32_t kRecord = 0x80181100;
constexpr uint32_t kLockOn = 0x800B5226;
constexpr uint32_t kLockWork = 0x800B5270;
constexpr uint32_t kFrameClock = 0x1F800002;
// A state routine no module holds: recorded and answered.
constexpr uint32_t kElsewhere = 0x801E0100;

class St0aLaunchTest : public port_test::StageLibraryTest {
 protected:
  St0aLaunchTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    for (const char* quiet :
         {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC", "func_8002CA10",
          "func_800341BC", "func_8002FFC4", "func_8002FEA4", "Sound_call2", "func_80036478",
          "func_8003648C", "func_80030150", "func_800318D8", "func_80031824", "func_80049C24",
          "func_80051BAC", "RotMatrixYXZ", "ScaleMatrix", "rcos", "rsin"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) { return random++; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80036294", [](const port_test::import_call&) { return kBoss; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return free72; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return free960; });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (free268.empty()) return 0u;
      const uint32_t w = free268.front();
      free268.erase(free268.begin());
      return w;
    });
    fill(kBoss, 1444, 0);
    fill(kMinion, 960, 0);
    fill(kCarried, 268, 0);
    fill(kSeeker, 268, 0);
    fill(kBurst, 72, 0);
    // The minion throws its load (+868) and signals its boss (+872).
    also_writes_works_listed(kMinion + 868, 2);
    poke8(kBoss, 1);
    poke8(kBoss + 1, 64);
    poke8(kLockOn, 0);
    poke16(kFrameClock, 0);
    poke32(kClassWord960, kClassTable);
    poke32(kClassTable, kRecord);
    poke8(kRecord + 40, 9);   // hit points
    poke8(kRecord + 41, 20);  // knock-back threshold
  }
  // A running minion of the foe, knock-back allowed, in the given behaviour.
  void minion(uint32_t sub, uint32_t flags = 0x0E) {
    poke8(kMinion, 3);
    poke8(kMinion + 8, 1);
    poke8(kMinion + 9, sub);
    poke16(kMinion + 808, flags);
    poke32(kMinion + 872, kBoss);
    for (uint32_t i = 0; i < 3; ++i) poke32(kMinionSubStates + 4 * i, kElsewhere);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  size_t moves() const { return calls_of("func_8002FEA4").size(); }
  // Fields byte by byte, a later one over an earlier: a frame's stores in
  // their order.
  static std::vector<field_value> in_order(const std::vector<field_value>& stores) {
    std::map<uint32_t, uint32_t> out;
    for (const field_value& f : stores)
      for (uint32_t b = 0; b < f.width; ++b) out[f.offset + b] = (f.value >> (8 * b)) & 0xFF;
    std::vector<field_value> fields;
    for (const auto& [offset, value] : out) fields.push_back({offset, 1, value});
    return fields;
  }
  // The minion main's kept values: +173 from +172, the position and angles
  // (+44..+67 from +20..+43, +92..+99 from +84..+91).
  std::vector<field_value> minion_kept(const std::vector<uint8_t>& at) {
    std::vector<field_value> out = {{173, 1, at[172]}};
    for (uint32_t i = 0; i < 24; ++i) out.push_back({44 + i, 1, at[20 + i]});
    for (uint32_t i = 0; i < 8; ++i) out.push_back({92 + i, 1, at[84 + i]});
    return out;
  }
  int32_t s16(uint32_t a) { return int16_t(peek16(a)); }
  // `frames` frames of the minion's count +812 from `from` that make no
  // calls; the last one writes `last` besides the count.
  void count_frames(uint32_t routine, uint32_t from, uint32_t frames, std::vector<field_value> last) {
    for (uint32_t i = 0; i < frames; ++i) {
      expect_calls({});
      std::vector<field_value> f = {{812, 2, (from - 1 - i) & 0xFFFF}};
      if (i + 1 == frames) f.insert(f.end(), last.begin(), last.end());
      expect_effect(kMinion, f);
      call(routine, kMinion);
    }
  }

  uint32_t random = 0;
  uint32_t turn = 0;
  uint32_t free72 = 0;
  uint32_t free960 = 0;
  std::vector<uint32_t> free268;
};

// ---- the minion --------------------------------------------------------------

// The set-up on a work full of a pattern: drawn, bound, the fields it
// clears, scale and colour, the contact record, the home point and the
// foe's work, the hit points of its class record, mode 1 behaviour 2 with
// animation 0 from its first frame, then one frame of the main.
TEST_F(St0aLaunchTest, TheMinionsSetUpWritesItsFieldsThenRunsOneFrame) {
  fill(kMinion, 960, 0x5A);
  poke8(kMinion, 1);
  poke8(kMinion + 2, 0);
  poke8(kMinion + 12, uint8_t(-3));
  put_svector(kMinion + 20, -1200, 340, 2500);
  poke32(kMinion + 232, 0);
  for (uint32_t i = 0; i < 3; ++i) poke32(kMinionSubStates + 4 * i, kElsewhere);
  {
    // The set-up's stores, then one frame of the main: colour, kept values,
    // the random word, behaviour 2's routine, the animation running on, the
    // shadow of a drawn work and the target volume at y - 40.
    std::vector<uint8_t> at = bytes(kMinion, 960);
    std::vector<field_value> stores = {
        {0, 1, 3},           {100, 4, 0},         {88, 2, 0},          {84, 2, 0},
        {344, 2, 512},       {346, 2, 512},       {348, 2, 512},       {350, 2, 0x4210},
        {828, 4, 0},         {832, 4, 0},         {812, 2, 0},         {814, 2, 0},
        {816, 2, 0},         {818, 2, 0},         {808, 2, 14},        {68, 4, 0},
        {72, 4, 0},          {868, 4, 0},         {860, 4, peek32(kMinion + 20)},
        {864, 4, peek32(kMinion + 24)},           {872, 4, kBoss},     {120, 4, 0x80115988},
        {16, 4, 0},          {178, 2, 9},         {176, 2, 9},         {110, 2, 9},
        {8, 4, 0x201}};
    for (const field_value& f : stores)
      for (uint32_t b = 0; b < f.width; ++b) at[f.offset + b] = uint8_t(f.value >> (8 * b));
    const std::vector<field_value> kept = minion_kept(at);
    stores.insert(stores.end(), kept.begin(), kept.end());
    stores.push_back({810, 2, random});
    stores.push_back({820, 4, peek32(kMinion + 20)});
    stores.push_back({824, 4, peek32(kMinion + 24)});
    stores.push_back({822, 2, 300});
    expect_calls({{"func_8002F9C4", {kMinion, 0}},
                  {"func_80036478", {kMinion + 844, 0, uint32_t(-96)}},
                  {"func_80036294", {uint32_t(-3)}},
                  {"func_800322A8", {kMinion, 0, 0}},
                  {"rand"},
                  {"func_8003648C", {kMinion + 844, kMinion}},
                  {kElsewhere, {kMinion, 0, 0}},
                  {"func_80032488", {kMinion}},
                  {"func_8002C8CC", {kMinion, 48, 512, 0}},
                  {"func_800341BC",
                   {kMinion + 820, 40, 0, 0x8000, 0x5A, kMinion + 828, 0x4000000, 0x800000, 0}}});
    expect_effect(kMinion, in_order(stores));
  }
  call(kMinionInit, kMinion);
  EXPECT_EQ(peek8(kMinion) & 3, 3u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kMinion);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(peek32(kMinion + 100), 0u);
  EXPECT_EQ(peek16(kMinion + 84), 0u);
  EXPECT_EQ(peek16(kMinion + 88), 0u);
  EXPECT_EQ(words(kMinion + 344, 2), (std::vector<uint32_t>{512u | 512u << 16, 512u | 0x4210u << 16}));
  EXPECT_EQ(peek32(kMinion + 828), 0u);
  EXPECT_EQ(peek32(kMinion + 832), 0u);
  EXPECT_EQ(peek16(kMinion + 812), 0u);
  EXPECT_EQ(peek16(kMinion + 814), 0u);
  EXPECT_EQ(peek16(kMinion + 816), 0u);
  EXPECT_EQ(words(kMinion + 68, 2), (std::vector<uint32_t>{0, 0}));
  ASSERT_EQ(calls_of("func_80036478").size(), 1u);
  const port_test::call_words contact = calls_of("func_80036478")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(contact.w, contact.w + 3),
            (std::vector<uint32_t>{kMinion + 844, 0, uint32_t(-96)}));
  EXPECT_EQ(peek32(kMinion + 868), 0u);
  EXPECT_EQ(words(kMinion + 860, 2), words(kMinion + 20, 2));
  ASSERT_EQ(calls_of("func_80036294").size(), 1u);
  EXPECT_EQ(calls_of("func_80036294")[0].args[0], uint32_t(-3));
  EXPECT_EQ(peek32(kMinion + 872), kBoss);
  EXPECT_EQ(peek32(kMinion + 120), 0x80115988u);
  EXPECT_EQ(peek16(kMinion + 16), 0u);
  EXPECT_EQ(peek16(kMinion + 110), 9u);
  EXPECT_EQ(peek16(kMinion + 176), 9u);
  EXPECT_EQ(peek16(kMinion + 178), 9u);
  EXPECT_EQ(peek8(kMinion + 8), 1u);
  EXPECT_EQ(peek8(kMinion + 9), 2u);
  EXPECT_EQ(calls_of("func_800322A8").at(0).args[0], kMinion);
  EXPECT_EQ(calls_of("func_800322A8").at(0).args[1], 0u);
  EXPECT_EQ(calls_of("func_800322A8").at(0).args[2], 0u);
  ASSERT_EQ(address_calls.size(), 1u) << "one frame of the main: behaviour 2's routine";
  EXPECT_EQ(address_calls[0].address, kElsewhere);
  EXPECT_EQ(address_calls[0].args[0], kMinion);
}

// Undisturbed, the minion flies out 11 frames, aims, winds up, turns home
// and flies back 11 frames; then it reports to the foe and asks to end.
TEST_F(St0aLaunchTest, TheMinionFliesOutElevenFramesAndHomeEleven) {
  minion(2);
  const port_test::expected_call fly = {"func_8002FEA4", {kMinion, 192u, 0u, 0u}};
  int frames = 0;
  while (peek8(kMinion + 10) != 2 && frames < 50) {
    // Step 0 asks for a load (none free) and flies in its frame; the count
    // from 10 runs below 0 on the eleventh frame out.
    const uint32_t k = uint32_t(frames);
    if (k == 0) {
      expect_calls({{"func_80031518"}, fly});
      expect_effect(kMinion, {{10, 1, 1}, {172, 1, 9}, {812, 2, 9}, {814, 2, 1}});
    } else {
      expect_calls({fly});
      std::vector<field_value> f = {{812, 2, (9 - k) & 0xFFFF}, {814, 2, k + 1}};
      if (k == 10) f.push_back({10, 1, 2});
      expect_effect(kMinion, f);
    }
    call(kMinionThrow, kMinion);
    ++frames;
  }
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(moves(), 11u);
  EXPECT_EQ(s16(kMinion + 814), 11);
  EXPECT_EQ(peek8(kMinion + 172), 9u);
  // Aimed at once (no turn): animation 48, the wind-up's 15 frames.
  expect_calls({{"func_80031BEC", {kMinion + 20, 0x800B51C4, 0u, 128u}}});
  expect_effect(kMinion, {{10, 1, 3}, {172, 1, 48}, {812, 2, 15}});
  call(kMinionThrow, kMinion);  // aimed at once: wind-up
  EXPECT_EQ(peek8(kMinion + 10), 3u);
  EXPECT_EQ(peek8(kMinion + 172), 48u);
  // No load to throw: at 0, step 4 and animation 9.
  count_frames(kMinionThrow, 15, 15, {{10, 1, 4}, {172, 1, 9}});
  EXPECT_EQ(peek8(kMinion + 10), 4u);
  expect_calls({{"func_80031BEC", {kMinion + 20, kMinion + 860, 0u, 128u}}});
  expect_effect(kMinion, {{10, 1, 5}, {812, 2, 10}});
  call(kMinionThrow, kMinion);  // facing home already
  EXPECT_EQ(peek8(kMinion + 10), 5u);
  frames = 0;
  while (peek8(kMinion + 10) == 5 && frames < 50) {
    // Home: both counts down, the count from 10 below 0 on the eleventh.
    const uint32_t k = uint32_t(frames);
    expect_calls({fly});
    std::vector<field_value> f = {{812, 2, (9 - k) & 0xFFFF}, {814, 2, 10 - k}};
    if (k == 10) f.push_back({10, 1, 6});
    expect_effect(kMinion, f);
    call(kMinionThrow, kMinion);
    ++frames;
  }
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(moves(), 22u);
  EXPECT_EQ(s16(kMinion + 814), 0);
  EXPECT_EQ(peek8(kBoss + 15), 0u);
  // The report: the finish bit, and bit 1 of the foe's byte +15.
  expect_calls({});
  expect_effect(kMinion, {{808, 2, 0x0F}});
  expect_effect(kBoss, {{15, 1, 2}});
  call(kMinionThrow, kMinion);
  EXPECT_EQ(peek8(kBoss + 15), 2u);
  EXPECT_EQ(peek16(kMinion + 808) & 1, 1u);
}

// The load rides 100 units above the minion and is thrown along its
// heading at the wind-up's end; without a load nothing is carried or
// thrown.
TEST_F(St0aLaunchTest, TheMinionCarriesItsLoadAndThrowsIt) {
  minion(2);
  poke16(kMinion + 22, 300);
  poke32(kMinion + 28, 0x00070000);
  poke32(kMinion + 36, 0x00090000);
  poke16(kMinion + 86, 0x345);
  free268 = {kCarried};
  // Step 0 takes a load (class 6, subtype 129, state 4) and runs step 1 in
  // its frame: the counters, the move, the load carried 100 above.
  expect_calls({{"func_80031518"},
                {"func_8002FEA4", {kMinion, 192, 0, 0}},
                {"func_80030150", {kCarried + 28, kCarried + 20}}});
  expect_effect(kMinion, {{10, 1, 1}, {172, 1, 9}, {812, 2, 9}, {814, 2, 1}, {868, 4, kCarried}, {808, 2, 0x2E}});
  expect_effect(kCarried, {{0, 1, 1},
                           {2, 1, 6},
                           {3, 1, 129},
                           {8, 1, 4},
                           {28, 4, 0x00070000},
                           {32, 4, 200u << 16},
                           {36, 4, 0x00090000},
                           {40, 4, peek32(kMinion + 40)}});
  call(kMinionThrow, kMinion);
  EXPECT_EQ(peek32(kMinion + 868), kCarried);
  EXPECT_EQ(peek16(kMinion + 808) & 0x20, 0x20u);
  EXPECT_EQ(bytes(kCarried, 4), (std::vector<uint8_t>{1, 0, 6, 129}));
  EXPECT_EQ(peek8(kCarried + 8), 4u);
  EXPECT_EQ(peek32(kCarried + 28), 0x00070000u);
  EXPECT_EQ(peek32(kCarried + 32), uint32_t(200 << 16));
  EXPECT_EQ(peek32(kCarried + 36), 0x00090000u);
  ASSERT_EQ(calls_of("func_80030150").size(), 1u);
  EXPECT_EQ(calls_of("func_80030150")[0].args[0], kCarried + 28);

  poke8(kMinion + 10, 3);
  poke16(kMinion + 812, 1);
  // The wind-up's last frame throws the load along the heading.
  expect_calls({});
  expect_effect(kMinion, {{812, 2, 0}, {808, 2, 0x0E}, {10, 1, 4}, {172, 1, 9}});
  expect_effect(kCarried, {{3, 1, 128}, {8, 1, 0}, {100, 2, 0x345}, {156, 4, 32}, {160, 4, 12}});
  call(kMinionThrow, kMinion);
  EXPECT_EQ(peek8(kCarried + 3), 128u);
  EXPECT_EQ(peek8(kCarried + 8), 0u);
  EXPECT_EQ(peek16(kCarried + 100), 0x345u);
  EXPECT_EQ(peek32(kCarried + 156), 32u);
  EXPECT_EQ(peek32(kCarried + 160), 12u);
  EXPECT_EQ(peek16(kMinion + 808) & 0x20, 0u);
  EXPECT_EQ(peek8(kMinion + 10), 4u);

  // Without a load (a full pool) the course goes on, nothing carried.
  fill(kCarried, 268, 0);
  fill(kMinion + 800, 160, 0);
  minion(2);
  poke8(kMinion + 10, 0);
  expect_calls({{"func_80031518"}, {"func_8002FEA4", {kMinion, 192, 0, 0}}});
  expect_effect(kMinion, {{10, 1, 1}, {172, 1, 9}, {812, 2, 9}, {814, 2, 1}, {868, 4, 0}});
  call(kMinionThrow, kMinion);
  EXPECT_EQ(peek32(kMinion + 868), 0u);
  EXPECT_EQ(peek16(kMinion + 808) & 0x20, 0u);
  EXPECT_EQ(calls_of("func_80030150").size(), 1u);
  poke8(kMinion + 10, 3);
  poke16(kMinion + 812, 1);
  expect_calls({});
  expect_effect(kMinion, {{812, 2, 0}, {10, 1, 4}, {172, 1, 9}});
  call(kMinionThrow, kMinion);
  EXPECT_EQ(peek8(kMinion + 10), 4u);
  EXPECT_EQ(bytes(kCarried, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// The damage entry reports 1 and sorts the hits: none, kind-less (163
// only), knock-back not allowed (160 and a flash), below the threshold
// (160 and a flash, counted), the knock-back bit (162 at once).
TEST_F(St0aLaunchTest, TheMinionSortsItsHits) {
  struct hit_case {
    uint32_t flags, hit;
    int32_t sum_before;
    std::vector<uint32_t> sounds;
    uint32_t colour, sub, sum_after;
  };
  const hit_case cases[] = {
      {0x0E, 0, 0, {}, 0x4210, 2, 0},
      {0x0E, 0x00000005, 0, {163}, 0x4210, 2, 0},
      {0x06, 0x08000030, 0, {160}, 0x7FFF, 2, 0},
      {0x0E, 0x0800000A, 5, {160}, 0x7FFF, 2, 15},
      {0x0E, 0x0800000A, 10, {162}, 0x7FFF, 1, 0},
      {0x0E, 0x28000001, 0, {162}, 0x7FFF, 1, 0},
  };
  for (const hit_case& c : cases) {
    SCOPED_TRACE(c.hit);
    fill(kMinion, 960, 0);
    minion(2, c.flags);
    poke16(kMinion + 350, 0x4210);
    poke16(kMinion + 818, uint32_t(c.sum_before));
    poke32(kMinion + 828, c.hit);
    poke16(kMinion + 10, 0x0304);
    poke16(kBoss + 86, 0x1234);
    poke16(kMinion + 86, 7);
    import_calls.clear();
    std::vector<port_test::expected_call> calls;
    for (const uint32_t snd : c.sounds) calls.push_back({"Sound_call2", {snd, kMinion + 20}});
    expect_calls(calls);
    // The sum, the flash and, knocked back, the recoil facing away from the
    // foe's heading 0x1234 with its step 0.
    std::vector<field_value> fields = {{350, 2, c.colour}, {818, 2, c.sum_after}, {9, 1, c.sub}};
    if (c.sub == 1) {
      fields.push_back({10, 2, 0});
      fields.push_back({86, 2, 0xA34});
    }
    expect_effect(kMinion, fields);
    EXPECT_EQ(call(kMinionHitCall, kMinion), 1u);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(peek16(kMinion + 350), c.colour);
    EXPECT_EQ(peek8(kMinion + 9), c.sub);
    EXPECT_EQ(peek16(kMinion + 818), c.sum_after);
    if (c.sub == 1) {
      EXPECT_EQ(peek16(kMinion + 10), 0u);
      // Opposite to the foe's heading, not toward the attacker.
      EXPECT_EQ(peek16(kMinion + 86), 0xA34u);
    }
  }
}

// Hits add up within the decay of one a frame: 10 + 10 a frame apart stay
// below 20; a third hit of 2 reaches it.
TEST_F(St0aLaunchTest, KnockBackNeedsTheSumWithinTheDecay) {
  minion(2);
  // A frame of the alive, drawn minion: colour, kept values, the random
  // word, the hit's sound and flash, the behaviour's routine, the
  // animation on, the shadow and the target volume at y - 40.
  auto frame = [this](uint32_t sound, std::vector<field_value> stores) {
    std::vector<field_value> all = minion_kept(bytes(kMinion, 960));
    all.insert(all.end(), {{810, 2, random},
                           {820, 4, peek32(kMinion + 20)},
                           {824, 4, peek32(kMinion + 24)},
                           {822, 2, (peek16(kMinion + 22) - 40) & 0xFFFF},
                           {350, 2, 0x7FFF}});
    all.insert(all.end(), stores.begin(), stores.end());
    expect_calls({{"rand"},
                  {"func_8003648C", {kMinion + 844, kMinion}},
                  {"Sound_call2", {sound, kMinion + 20}},
                  {kElsewhere, {kMinion, 0, 0}},
                  {"func_80032488", {kMinion}},
                  {"func_8002C8CC", {kMinion, 48, 512, 0}},
                  {"func_800341BC", {kMinion + 820, 40, 0, 0x8000, 0, kMinion + 828, 0x4000000, 0x800000, 0}}});
    expect_effect(kMinion, in_order(all));
    call(kMinionMain, kMinion);
  };
  // Sums 10 and 19 stay below the class's 20: sound 160; the sum decays
  // by 1 each frame.
  for (const uint32_t sum : {10u, 19u}) {
    poke32(kMinion + 828, 0x0800000A);
    frame(160, {{818, 2, sum - 1}});
    EXPECT_EQ(peek8(kMinion + 9), 2u);
  }
  EXPECT_EQ(s16(kMinion + 818), 18);
  poke32(kMinion + 828, 0x08000002);
  // 18 + 2 reaches 20: the knock-back (sound 162, recoil, facing away from
  // the foe's heading 0).
  frame(162, {{818, 2, 0}, {10, 2, 0}, {9, 1, 1}, {86, 2, 0x800}});
  EXPECT_EQ(peek8(kMinion + 9), 1u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{160, 160, 162}));
}

// The recoil forbids further knock-backs (hits still flash), drops the
// load along the foe's heading, backs away as far as it came and reports
// both the return and the lost load.
TEST_F(St0aLaunchTest, TheRecoilDropsTheLoadAndBacksAway) {
  minion(1);
  poke16(kBoss + 86, 0x1100);
  poke16(kMinion + 814, 3);
  poke32(kMinion + 868, kCarried);
  poke16(kMinion + 808, 0x2E);
  // Step 0: animation 37, mark 7, no further knock-back, 4 frames, away
  // from the foe's heading, sound 218.
  expect_calls({{"Sound_call2", {218u, kMinion + 20}}});
  expect_effect(kMinion, {{10, 1, 1}, {86, 2, 0x900}, {172, 1, 37}, {272, 1, 7}, {808, 2, 0x26},
                          {812, 2, 4}});
  call(kMinionRecoil, kMinion);
  EXPECT_EQ(peek8(kMinion + 172), 37u);
  EXPECT_EQ(peek8(kMinion + 272), 7u);
  EXPECT_EQ(peek16(kMinion + 808) & 8, 0u);
  EXPECT_EQ(peek16(kMinion + 86), 0x900u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{218}));

  poke32(kMinion + 828, 0x28000001);
  poke16(kMinion + 350, 0x4210);
  // No knock-back any more: sound 160 and the flash.
  expect_calls({{"Sound_call2", {160u, kMinion + 20}}});
  expect_effect(kMinion, {{350, 2, 0x7FFF}});
  call(kMinionHitCall, kMinion);
  EXPECT_EQ(peek8(kMinion + 9), 1u);
  EXPECT_EQ(peek16(kMinion + 350), 0x7FFFu);

  // The count runs from 4 below 0: step 2, animation 38, the load dropped
  // along the foe's heading (state 0, +156 32, +160 4).
  count_frames(kMinionRecoil, 4, 4, {});
  expect_calls({});
  expect_effect(kMinion, {{812, 2, 0xFFFF}, {10, 1, 2}, {172, 1, 38}});
  expect_effect(kCarried, {{8, 1, 0}, {100, 2, 0x1100}, {156, 4, 32}, {160, 4, 4}});
  call(kMinionRecoil, kMinion);
  EXPECT_EQ(peek8(kMinion + 10), 2u);
  EXPECT_EQ(peek8(kMinion + 172), 38u);
  EXPECT_EQ(peek8(kCarried + 8), 0u);
  EXPECT_EQ(peek16(kCarried + 100), 0x1100u);
  EXPECT_EQ(peek32(kCarried + 160), 4u);
  int frames = 0;
  while (peek8(kMinion + 10) == 2 && frames < 20) {
    // Backing away from 3 below 0: then step 3, the carried work freed.
    const uint32_t left = uint32_t(2 - frames) & 0xFFFF;
    std::vector<port_test::expected_call> calls;
    if (frames == 3) calls.push_back({"func_800318D8", {kCarried}});
    calls.push_back({"func_8002FEA4", {kMinion, uint32_t(-176), 0u, 0u}});
    expect_calls(calls);
    if (frames < 3) {
      expect_effect(kMinion, {{814, 2, left}});
    } else {
      expect_effect(kMinion, {{10, 1, 3}, {808, 2, 0x06}, {814, 2, 0xFFFF}});
      expect_effect(kBoss, {{15, 1, 4}});  // the lost load reported
    }
    call(kMinionRecoil, kMinion);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(peek8(kBoss + 15), 4u);
  ASSERT_EQ(calls_of("func_800318D8").size(), 1u);
  EXPECT_EQ(calls_of("func_800318D8")[0].args[0], kCarried);
  expect_calls({});
  expect_effect(kMinion, {{808, 2, 0x0F}});
  expect_effect(kBoss, {{15, 1, 6}});  // and the return
  call(kMinionRecoil, kMinion);
  EXPECT_EQ(peek8(kBoss + 15), 6u);
  EXPECT_EQ(peek16(kMinion + 808) & 9, 9u);
}

// The frame entry runs the mode's routine and clears the hit word; a
// finish request frees the work in behaviours 1 and 2 only; the idle
// behaviour requests animation 0 once.
TEST_F(St0aLaunchTest, TheMinionsEntriesAndFinish) {
  minion(2);
  poke32(kMinionModes + 4, kElsewhere);
  poke32(kMinion + 828, 0x08000001);
  // Mode 1's routine, then the hit word cleared.
  expect_calls({{kElsewhere, {kMinion, 0u, 0u}}});
  expect_effect(kMinion, {{828, 4, 0}});
  call(kMinionRun, kMinion);
  EXPECT_EQ(peek32(kMinion + 828), 0u);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls.back().address, kElsewhere);

  for (const uint32_t sub : {0u, 1u, 2u}) {
    SCOPED_TRACE(sub);
    import_calls.clear();
    minion(sub, 0x01);
    poke16(kMinion + 10, 0x0505);
    // The finish bit: in behaviours 1 and 2 the work is freed; the sub-state
    // halfword and the bit are cleared in every behaviour.
    std::vector<port_test::expected_call> calls = {{"rand"},
                                                   {"func_8003648C", {kMinion + 844, kMinion}},
                                                   {kElsewhere, {kMinion, 0u, 0u}}};
    if (sub != 0) calls.push_back({"func_80031824", {kMinion}});
    calls.push_back({"func_80032488", {kMinion}});
    calls.push_back({"func_8002C8CC", {kMinion, 48u, 512u, 0u}});
    expect_calls(calls);
    std::vector<field_value> stores = minion_kept(bytes(kMinion, 960));
    stores.insert(stores.begin(), {350, 2, 0x4210});
    stores.push_back({810, 2, random});
    stores.push_back({808, 2, 0});
    stores.push_back({10, 2, 0});
    expect_effect(kMinion, in_order(stores));
    call(kMinionMain, kMinion);
    EXPECT_EQ(calls_of("func_80031824").size(), sub == 0 ? 0u : 1u);
    EXPECT_EQ(peek16(kMinion + 10), 0u);
    EXPECT_EQ(peek16(kMinion + 808) & 1, 0u);
  }

  poke8(kMinion + 10, 0);
  poke8(kMinion + 172, 5);
  expect_calls({});
  expect_effect(kMinion, {{10, 1, 1}, {172, 1, 0}});
  call(kIdle, kMinion);
  EXPECT_EQ(peek8(kMinion + 172), 0u);
  EXPECT_EQ(peek8(kMinion + 10), 1u);
  poke8(kMinion + 172, 5);
  expect_calls({});
  expect_effect(kMinion, {});
  call(kIdle, kMinion);
  EXPECT_EQ(peek8(kMinion + 172), 5u);
}

// The main frame draws the shadow (size 48, scale 512) only while the
// minion is drawn.
TEST_F(St0aLaunchTest, TheMinionsShadowFollowsItsDrawnFlag) {
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn);
    import_calls.clear();
    minion(2, 0);
    poke8(kMinion, drawn ? 0x02 : 0x01);
    poke32(kMinionSubStates + 8, kElsewhere);
    // Colour, kept values, the random word, the behaviour's routine, the
    // animation on, and the shadow only while drawn.
    std::vector<port_test::expected_call> calls = {{"rand"},
                                                   {"func_8003648C", {kMinion + 844, kMinion}},
                                                   {kElsewhere, {kMinion, 0, 0}},
                                                   {"func_80032488", {kMinion}}};
    if (drawn) calls.push_back({"func_8002C8CC", {kMinion, 48, 512, 0}});
    std::vector<field_value> stores = minion_kept(bytes(kMinion, 960));
    stores.insert(stores.begin(), {350, 2, 0x4210});
    stores.push_back({810, 2, random});
    expect_calls(calls);
    expect_effect(kMinion, in_order(stores));
    call(kMinionMain, kMinion);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), drawn ? 1u : 0u);
    if (drawn) {
      EXPECT_EQ(std::vector<uint32_t>(shadows[0].args.w, shadows[0].args.w + 4),
                (std::vector<uint32_t>{kMinion, 48, 512, 0}));
    }
  }
}

// Turning home wraps the heading past 4095 and asks for at most 128 from
// the current heading; flying home moves at 192, straight and level.
TEST_F(St0aLaunchTest, TheMinionTurnsHomeWrappedAndFliesHomeAt192) {
  minion(2);
  poke8(kMinion + 10, 4);
  poke16(kMinion + 86, 4000);
  turn = 128;
  expect_calls({{"func_80031BEC", {kMinion + 20, kMinion + 860, 4000, 128}}});
  expect_effect(kMinion, {{86, 2, 32}});
  call(kMinionThrow, kMinion);
  EXPECT_EQ(peek16(kMinion + 86), 32u);
  EXPECT_EQ(peek8(kMinion + 10), 4u) << "still turning";
  const auto turns = calls_of("func_80031BEC");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].args[1], kMinion + 860);
  EXPECT_EQ(turns[0].args[2], 4000u);
  EXPECT_EQ(turns[0].args[3], 128u);

  import_calls.clear();
  poke8(kMinion + 10, 5);
  poke16(kMinion + 814, 5);
  // Home: the counters down, the last one below 0 ends the step; the move.
  expect_calls({{"func_8002FEA4", {kMinion, 192, 0, 0}}});
  expect_effect(kMinion, {{814, 2, 4}, {812, 2, 0xFFFF}, {10, 1, 6}});
  call(kMinionThrow, kMinion);
  const auto flights = calls_of("func_8002FEA4");
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(flights[0].args.w, flights[0].args.w + 4),
            (std::vector<uint32_t>{kMinion, 192, 0, 0}));
}

// ---- the seekers -------------------------------------------------------------

// The set-up frame (state 0) makes no map test; later frames do, and a map
// contact bursts and releases the work.
TEST_F(St0aLaunchTest, TheSeekerSkipsItsMoveStepInStateZero) {
  poke32(kSeekerStates, kElsewhere);
  poke32(kSeekerStates + 4, kElsewhere);
  answer_import("func_80049C24", [](const port_test::import_call&) { return 1u; });
  free72 = kBurst;
  put_svector(kSeeker + 20, 140, -260, 380);
  poke8(kSeeker + 1, 0x21);
  // The state's routine, the hit volume, the model of frame 0 (+204, 0
  // here) and the shadow 800 below (a point on the routine's stack).
  const port_test::expected_call volume = {
      "func_800341BC", {kSeeker + 20, 32, 0, 0x8000, 0x21, kSeeker + 196, 0x04000005, 0, 0}};
  const port_test::expected_call shadow = {"func_8002CA10", {port_test::any_word, 32, 512, 0}};
  expect_calls({{kElsewhere, {kSeeker}}, volume, shadow});
  expect_effect(kSeeker, {{136, 4, 0}});
  call(kSeekerMain, kSeeker);
  EXPECT_TRUE(calls_of("func_80049C24").empty());
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  poke8(kSeeker + 8, 1);
  // The map step strikes: the burst at the seeker's position, the release;
  // the frame's other steps still run.
  expect_calls({{"func_80049C24", {kSeeker}},
                {"func_80031618"},
                {"func_800318D8", {kSeeker}},
                {kElsewhere, {kSeeker}},
                volume,
                shadow});
  expect_effect(kSeeker, {{136, 4, 0}});
  expect_effect(kBurst, {{0, 1, 5}, {2, 2, 0x4280}, {56, 4, 0xFEFC008C}, {60, 4, 0x0000017C}});
  call(kSeekerMain, kSeeker);
  EXPECT_EQ(calls_of("func_80049C24").size(), 1u);
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  EXPECT_EQ(peek16(kBurst + 2), 0x4280u);
}

// The set-up: hit record cleared, the four models bound by subtype and
// listed, the 16.16 position and launch point from the short one, the
// speed away from the heading, the upward pull, state 1 with its timer and
// near distance drawn, the hit volume and the launch sound.
TEST_F(St0aLaunchTest, TheSeekerSetUpBindsItsModelsAndShootsAwayFromItsHeading) {
  fill(kSeeker, 268, 0x5A);
  poke8(kSeeker, 0x41);
  put_svector(kSeeker + 20, 300, -120, -450);
  poke16(kSeeker + 86, 1000);
  std::vector<uint32_t> subtypes;
  answer_import("func_8002F9C4", [this, &subtypes](const port_test::import_call& c) {
    EXPECT_EQ(c.args[0], kSeeker);
    subtypes.push_back(peek8(c.args[1]));
    poke32(kSeeker + 136, 0x80190000 + 0x100 * peek8(kSeeker + 3));
    return 0u;
  });
  answer_import("rcos", [](const port_test::import_call& c) { return c.args[0] == 1000 ? 2000u : 0u; });
  answer_import("rsin", [](const port_test::import_call& c) {
    return c.args[0] == 1000 ? uint32_t(-1000) : 0u;
  });
  random = 13;
  const port_test::expected_call volume = {
      "func_800341BC", {kSeeker + 20, 32, 0, 0x8000, 0x5A, kSeeker + 196, 0x04000005, 0, 0}};
  {
    using port_test::any_word;
    // Four model binds (a byte on the routine's stack holds the subtype),
    // the draw matrix from the angles, the speeds by the heading, the two
    // random words, the volume and the launch sound.
    expect_calls({{"func_8002F9C4", {kSeeker, any_word}},
                  {"func_8002F9C4", {kSeeker, any_word}},
                  {"func_8002F9C4", {kSeeker, any_word}},
                  {"func_8002F9C4", {kSeeker, any_word}},
                  {"RotMatrixYXZ", {kSeeker + 84, kSeeker + 140}},
                  {"ScaleMatrix", {kSeeker + 140, any_word}},
                  {"rcos", {1000}},
                  {"rsin", {1000}},
                  {"rand"},
                  {"rand"},
                  volume,
                  {"Sound_call2", {249, kSeeker + 20}}});
    std::vector<field_value> fields = {
        {196, 4, 0},           {200, 4, 0},           {120, 4, 0x801164E0},   {0, 1, 0x47},
        {3, 1, 3},             {136, 4, 0x80190300},  {204, 4, 0x80190000},   {208, 4, 0x80190100},
        {212, 4, 0x80190200},  {216, 4, 0x80190300},  {26, 2, 0},             {180, 4, 0x808080},
        {28, 4, 300u << 16},   {32, 4, uint32_t(-120) << 16},                 {36, 4, uint32_t(-450) << 16},
        {172, 2, 300},         {174, 2, uint32_t(-120) & 0xFFFF},             {176, 2, uint32_t(-450) & 0xFFFF},
        {178, 2, 0},           {68, 2, uint32_t(-2500) & 0xFFFF},             {70, 2, 0},
        {72, 2, 1250},         {76, 2, 0},            {78, 2, uint32_t(-384) & 0xFFFF},
        {80, 2, 0},            {10, 1, 0},            {8, 1, 1},              {11, 1, 13 % 8 + 20},
        {124, 2, 0},           {12, 1, 14 % 32 + 10}};
    expect_effect(kSeeker, fields);
  }
  call(0x80111118, kSeeker);
  EXPECT_EQ(bytes(kSeeker + 196, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(peek32(kSeeker + 120), 0x801164E0u);
  EXPECT_EQ(peek8(kSeeker), 0x47u);
  EXPECT_EQ(subtypes, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(words(kSeeker + 204, 4), (std::vector<uint32_t>{0x80190000, 0x80190100, 0x80190200, 0x80190300}));
  EXPECT_EQ(peek16(kSeeker + 26), 0u);
  EXPECT_EQ(peek32(kSeeker + 180), 0x808080u);
  EXPECT_EQ(words(kSeeker + 28, 3),
            (std::vector<uint32_t>{300u << 16, uint32_t(-120) << 16, uint32_t(-450) << 16}));
  EXPECT_EQ(bytes(kSeeker + 172, 8), bytes(kSeeker + 20, 8));
  EXPECT_EQ(peek_s16(kSeeker + 68), -2500);
  EXPECT_EQ(peek_s16(kSeeker + 70), 0);
  EXPECT_EQ(peek_s16(kSeeker + 72), 1250);
  EXPECT_EQ(peek_s16(kSeeker + 76), 0);
  EXPECT_EQ(peek_s16(kSeeker + 78), -384);
  EXPECT_EQ(peek_s16(kSeeker + 80), 0);
  EXPECT_EQ(peek8(kSeeker + 10), 0u);
  EXPECT_EQ(peek8(kSeeker + 8), 1u);
  EXPECT_EQ(peek8(kSeeker + 11), 13u % 8 + 20);
  EXPECT_EQ(peek16(kSeeker + 124), 0u);
  EXPECT_EQ(peek8(kSeeker + 12), 14u % 32 + 10);
  ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
  const port_test::import_call vol = calls_of("func_800341BC")[0];
  EXPECT_EQ(vol.args[0], kSeeker + 20);
  EXPECT_EQ(vol.args[5], kSeeker + 196);
  EXPECT_EQ(vol.args[6], 0x04000005u);
  ASSERT_EQ(calls_of("Sound_call2").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 249u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kSeeker + 20);

  // The hit entry only registers the volume again.
  import_calls.clear();
  const std::vector<uint8_t> before = bytes(kSeeker, 268);
  expect_calls({volume});
  expect_effect(kSeeker, {});
  call(0x80111864, kSeeker);
  ASSERT_EQ(import_calls.size(), 1u);
  EXPECT_EQ(import_calls[0].name, "func_800341BC");
  EXPECT_EQ(import_calls[0].args[0], kSeeker + 20);
  EXPECT_EQ(import_calls[0].args[6], 0x04000005u);
  EXPECT_EQ(bytes(kSeeker, 268), before);
}

// The move step on its own: a live seeker keeps its previous place and
// angles and rebuilds its matrix; an end request or a hit of the ending
// kinds bursts and releases it before anything is kept.
TEST_F(St0aLaunchTest, TheSeekerMoveKeepsThePreviousPlaceOrBursts) {
  const struct {
    const char* what;
    uint8_t kinds;
    uint16_t end;
    bool bursts;
  } rows[] = {{"live", 0x05, 0, false}, {"hit", 0x08, 0, true}, {"ended", 0x00, 3, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    fill(kSeeker, 268, 0x5A);
    poke8(kSeeker + 199, r.kinds);
    poke16(kSeeker + 124, r.end);
    put_svector(kSeeker + 20, 300, -120, -450);
    free72 = kBurst;
    fill(kBurst, 72, 0);
    // Live: the map step, the kept position (+44 from +20; +52 and +60
    // hold the pattern already), the draw matrix from the angles. Else the
    // burst at the position and the release.
    using port_test::any_word;
    std::vector<port_test::expected_call> calls;
    if (r.kinds == 0) calls.push_back({"func_80049C24", {kSeeker}});
    if (r.bursts) {
      calls.push_back({"func_80031618"});
      calls.push_back({"func_800318D8", {kSeeker}});
      expect_effect(kSeeker, {});
      expect_effect(kBurst, {{0, 1, 5}, {2, 2, 0x4280}, {56, 4, 0xFF88012C}, {60, 4, 0x5A5AFE3E}});
    } else {
      calls.push_back({"func_80049C24", {kSeeker}});
      calls.push_back({"RotMatrixYXZ", {kSeeker + 84, kSeeker + 140}});
      calls.push_back({"ScaleMatrix", {kSeeker + 140, any_word}});
      expect_effect(kSeeker, {{44, 4, 0xFF88012C}, {48, 4, 0x5A5AFE3E}});
    }
    expect_calls(calls);
    call(0x80111788, kSeeker);
    EXPECT_EQ(calls_of("func_800318D8").size(), r.bursts ? 1u : 0u);
    EXPECT_EQ(peek16(kBurst + 2), r.bursts ? 0x4280u : 0u);
    if (r.bursts) {
      EXPECT_EQ(bytes(kBurst + 56, 8), bytes(kSeeker + 20, 8));
      EXPECT_EQ(bytes(kSeeker + 44, 8), std::vector<uint8_t>(8, 0x5A));
    } else {
      EXPECT_EQ(bytes(kSeeker + 44, 8), bytes(kSeeker + 20, 8));
      EXPECT_EQ(bytes(kSeeker + 52, 8), bytes(kSeeker + 28, 8));
      EXPECT_EQ(bytes(kSeeker + 60, 8), bytes(kSeeker + 36, 8));
      EXPECT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
    }
  }
}

// A timer of 1 ends each state in that frame; a timer of 2 does not.
TEST_F(St0aLaunchTest, ASeekersTimerOfOneEndsTheStateThatFrame) {
  struct state_case {
    uint32_t routine, state, next;
  };
  const state_case cases[] = {
      {kSeekerRise, 1, 2},
      {kSeekerHover, 2, 3},
      {kSeekerDash, 3, 4},
  };
  for (const state_case& c : cases) {
    for (const uint32_t timer : {1u, 2u}) {
      SCOPED_TRACE(c.state * 10 + timer);
      fill(kSeeker, 268, 0);
      poke8(kSeeker + 8, c.state);
      poke8(kSeeker + 11, timer);
      poke32(kSeeker + 128, 0xFFFFFF);
      // At rest at the origin, heading 0 and no turn (clock 0: no buzz):
      // each state turns toward the player's point, the dash takes its
      // velocity from the heading; the model frame goes 0 to 1. A timer of 1
      // ends the state: the next one's timer from rand, or the dash's stop.
      const bool ends = timer == 1;
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> fields = {{10, 1, 1}, {11, 1, timer - 1}};
      if (c.state != 1) calls.push_back({"func_80031BEC", {kSeeker + 20, 0x800B5558, 0u, c.state == 2 ? 64u : 32u}});
      if (c.state == 3) {
        calls.push_back({"rcos", {0u}});
        calls.push_back({"rsin", {0u}});
      }
      if (ends) {
        fields.push_back({8, 1, c.next});
        if (c.state == 1) {
          calls.push_back({"rand"});
          fields.push_back({11, 1, (random & 15) + 40});
        } else if (c.state == 2) {
          calls.push_back({"rand"});
          calls.push_back({"func_80031BEC", {kSeeker + 20, 0x800B5558, 0u, 2048u}});
          fields.push_back({11, 1, (random & 31) + 100});
        } else {
          calls.push_back({"Sound_call2", {251u, kSeeker + 20}});
          fields.push_back({11, 1, 240});
          fields.push_back({78, 2, 384});
        }
      }
      expect_calls(calls);
      std::vector<field_value> last;
      for (const field_value& f : fields) {
        std::vector<field_value> kept;
        for (const field_value& k : last)
          if (k.offset != f.offset) kept.push_back(k);
        kept.push_back(f);
        last = kept;
      }
      expect_effect(kSeeker, last);
      call(c.routine, kSeeker);
      EXPECT_EQ(peek8(kSeeker + 8), timer == 1 ? c.next : c.state);
    }
  }
  fill(kSeeker, 268, 0);
  poke8(kSeeker + 8, 4);
  poke8(kSeeker + 11, 2);
  // Falling on: the fall model and the draw list; a timer of 1 bursts (no
  // 72-byte work free) and releases the work.
  expect_calls({{"func_80051BAC", {kSeeker}}});
  expect_effect(kSeeker, {{10, 1, 3}, {11, 1, 1}});
  call(kSeekerFall, kSeeker);
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  EXPECT_EQ(peek8(kSeeker + 10), 3u);
  poke8(kSeeker + 11, 1);
  expect_calls({{"func_80031618"}, {"func_800318D8", {kSeeker}}});
  expect_effect(kSeeker, {{11, 1, 0}});
  call(kSeekerFall, kSeeker);
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
}

// The dash stops near the player (nearer than 4 x +12 units): it falls
// from rest with the stop sound.
TEST_F(St0aLaunchTest, TheDashStopsNearThePlayer) {
  for (const uint32_t distance : {1599u, 1600u}) {
    SCOPED_TRACE(distance);
    fill(kSeeker, 268, 0);
    import_calls.clear();
    poke8(kSeeker + 8, 3);
    poke8(kSeeker + 11, 50);
    poke8(kSeeker + 12, 10);
    poke32(kSeeker + 128, distance);
    const bool stops = distance < 1600;
    // Heading 0 and sines 0: no speed. The timer, then near the player the
    // stop (falling acceleration, timer 240, state 4, sound 251); the next
    // model frame; no buzz on clock 0.
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kSeeker + 20, 0x800B5558, 0, 32}}, {"rcos", {0}}, {"rsin", {0}}};
    std::vector<field_value> fields = {{86, 2, 0}, {68, 2, 0}, {70, 2, 0}, {72, 2, 0},
                                       {10, 1, 1}, {11, 1, 49}};
    if (stops) {
      calls.push_back({"Sound_call2", {251, kSeeker + 20}});
      fields.insert(fields.end(), {{76, 2, 0}, {78, 2, 384}, {80, 2, 0}, {11, 1, 240}, {8, 1, 4}});
    }
    expect_calls(calls);
    expect_effect(kSeeker, in_order(fields));
    call(kSeekerDash, kSeeker);
    EXPECT_EQ(peek8(kSeeker + 8), stops ? 4u : 3u);
    if (stops) {
      EXPECT_EQ(peek8(kSeeker + 11), 240u);
      EXPECT_EQ(s16(kSeeker + 78), 384);
      EXPECT_EQ(sounds(), (std::vector<uint32_t>{251}));
    }
  }
}

// A rising frame moves the 16.16 place by the speed from before the frame
// (x256), copies the whole place twice, then adds the acceleration; the
// model frame runs 0, 1, 2 and back to 0.
TEST_F(St0aLaunchTest, TheRiseMovesByTheOldSpeedAndCyclesTheFrames) {
  const struct {
    uint8_t frame, next;
  } cases[] = {{0, 1}, {1, 2}, {2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.frame));
    fill(kSeeker, 268, 0);
    poke8(kSeeker + 8, 1);
    poke8(kSeeker + 10, c.frame);
    poke8(kSeeker + 11, 5);
    put_words(kSeeker + 28, {0x01230000, 0xFFFB8000, 0x00400000});
    put_words(kSeeker + 68, {uint32_t(uint16_t(3)) | uint32_t(uint16_t(-7)) << 16, 5});
    put_words(kSeeker + 76, {uint32_t(uint16_t(1)) | uint32_t(uint16_t(-384)) << 16, 2});
    // Moved by the old speeds, the speeds on by the accelerations, the
    // short position and its copy, the timer, the next model frame.
    std::vector<field_value> fields = {{28, 4, 0x01230300}, {32, 4, 0xFFFB7900}, {36, 4, 0x00400500},
                                       {68, 2, 4},          {70, 2, uint32_t(-391) & 0xFFFF},
                                       {72, 2, 7},          {10, 1, c.next},    {11, 1, 4}};
    for (const uint32_t at : {20u, 172u}) {
      fields.push_back({at, 2, 0x123});
      fields.push_back({at + 2, 2, uint32_t(-5) & 0xFFFF});
      fields.push_back({at + 4, 2, 0x40});
    }
    expect_calls({});
    expect_effect(kSeeker, fields);
    call(kSeekerRise, kSeeker);
    EXPECT_EQ(words(kSeeker + 28, 3),
              (std::vector<uint32_t>{0x01230300, 0xFFFB7900, 0x00400500}));
    for (const uint32_t at : {kSeeker + 20, kSeeker + 172}) {
      EXPECT_EQ(s16(at), 0x123);
      EXPECT_EQ(s16(at + 2), -5);
      EXPECT_EQ(s16(at + 4), 0x40);
    }
    EXPECT_EQ(s16(kSeeker + 68), 4);
    EXPECT_EQ(s16(kSeeker + 70), -391);
    EXPECT_EQ(s16(kSeeker + 72), 7);
    EXPECT_EQ(peek8(kSeeker + 10), c.next);
    EXPECT_EQ(peek8(kSeeker + 11), 4u);
  }
}

// The hover buzzes (sound 250 at the seeker) on the frames whose clock has
// bit 1 set, and not on the others.
TEST_F(St0aLaunchTest, TheHoverBuzzesOnAlternateClockBits) {
  for (const uint32_t clock : {0x02u, 0xFDu}) {
    SCOPED_TRACE(clock);
    import_calls.clear();
    fill(kSeeker, 268, 0);
    poke8(kSeeker + 8, 2);
    poke8(kSeeker + 11, 5);
    poke8(kFrameClock, clock);
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kSeeker + 20, 0x800B5558, 0, 64}}};
    if (clock == 0x02) calls.push_back({"Sound_call2", {250, kSeeker + 20}});
    expect_calls(calls);
    expect_effect(kSeeker, {{86, 2, 0}, {11, 1, 4}, {10, 1, 1}});
    call(kSeekerHover, kSeeker);
    const auto buzzes = calls_of("Sound_call2");
    ASSERT_EQ(buzzes.size(), clock == 0x02 ? 1u : 0u);
    if (!buzzes.empty()) {
      EXPECT_EQ(buzzes[0].args[0], 250u);
      EXPECT_EQ(buzzes[0].args[1], kSeeker + 20);
    }
  }
}

// The dash's stop leaves the seeker at rest: the speed it aimed along the
// heading this frame is cleared.
TEST_F(St0aLaunchTest, TheDashsStopClearsTheAimedSpeed) {
  answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
  answer_import("rsin", [](const port_test::import_call&) { return 2048u; });
  for (const uint32_t distance : {1599u, 1600u}) {
    SCOPED_TRACE(distance);
    fill(kSeeker, 268, 0);
    poke8(kSeeker + 8, 3);
    poke8(kSeeker + 11, 50);
    poke8(kSeeker + 12, 10);
    poke32(kSeeker + 128, distance);
    {
      // Speeds -5120 and -2560 by the sines: the position moves by them
      // (x -20, z -10, the copy at +172 too), then the stop clears them.
      const bool stops = distance < 1600;
      std::vector<port_test::expected_call> calls = {
          {"func_80031BEC", {kSeeker + 20, 0x800B5558, 0, 32}}, {"rcos", {0}}, {"rsin", {0}}};
      std::vector<field_value> fields = {
          {86, 2, 0},   {68, 2, uint32_t(-5120) & 0xFFFF}, {70, 2, 0}, {72, 2, uint32_t(-2560) & 0xFFFF},
          {11, 1, 49},  {28, 4, uint32_t(-5120 * 256)},    {32, 4, 0}, {36, 4, uint32_t(-2560 * 256)},
          {20, 2, uint32_t(-20) & 0xFFFF},                 {22, 2, 0}, {24, 2, uint32_t(-10) & 0xFFFF},
          {172, 2, uint32_t(-20) & 0xFFFF},                {174, 2, 0}, {176, 2, uint32_t(-10) & 0xFFFF}};
      if (stops) {
        calls.push_back({"Sound_call2", {251, kSeeker + 20}});
        fields.insert(fields.end(), {{68, 2, 0}, {70, 2, 0}, {72, 2, 0}, {76, 2, 0}, {78, 2, 384},
                                     {80, 2, 0}, {11, 1, 240}, {8, 1, 4}});
      }
      fields.push_back({10, 1, 1});
      expect_calls(calls);
      expect_effect(kSeeker, in_order(fields));
    }
    call(kSeekerDash, kSeeker);
    if (distance < 1600) {
      EXPECT_EQ(bytes(kSeeker + 68, 6), std::vector<uint8_t>(6, 0));
    } else {
      EXPECT_EQ(s16(kSeeker + 68), -5120);
      EXPECT_EQ(s16(kSeeker + 72), -2560);
    }
  }
}

// Ruling: with the 72-byte pool full the burst is left out but the seeker
// is released all the same.
TEST_F(St0aLaunchTest, AFullEffectPoolLeavesOutOnlyTheBurst) {
  poke8(kSeeker + 8, 4);
  poke8(kSeeker + 11, 1);
  free72 = 0;
  fill(kBurst, 72, 0xAA);
  // The timer's last frame: no burst from a full pool, the release.
  expect_calls({{"func_80031618"}, {"func_800318D8", {kSeeker}}});
  expect_effect(kSeeker, {{11, 1, 0}});
  call(kSeekerFall, kSeeker);
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  EXPECT_EQ(peek32(kBurst), 0xAAAAAAAAu);

  free72 = kBurst;
  put_svector(kSeeker + 20, 100, -200, 300);
  poke16(kSeeker + 26, 0x0777);
  expect_calls({{"func_80031618"}});
  expect_effect(kSeeker, {});
  // The burst: common class 0x80, subtype 0x42, flags 5, at the seeker's
  // place (its 8 bytes).
  expect_effect(kBurst, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 100}, {58, 2, uint32_t(-200) & 0xFFFF},
                         {60, 2, 300}, {62, 2, 0x0777}});
  call(kSeekerBurst, kSeeker);
  EXPECT_EQ(peek8(kBurst), 5u);
  EXPECT_EQ(peek16(kBurst + 2), 0x4280u);
  expect_svector(kBurst + 56, 100, -200, 300);
}

// ---- the launches ------------------------------------------------------------

// Three models' bay entries, answered by their packed ids.
class St0aBayTest : public St0aLaunchTest {
 protected:
  static constexpr uint32_t kEntries = 0x80182000;
  St0aBayTest() {
    also_writes(kEntries, 0xC0);  // the three models' polygon and edge entries the bay moves
    answer_import("func_8002D22C", [](const port_test::import_call& c) {
      return kEntries + 0x40 * (c.args[1] >> 24);
    });
    answer_import("func_8002D2DC", [](const port_test::import_call& c) {
      return kEntries + 0x40 * (c.args[1] >> 24) + 0x10 + 8 * ((c.args[1] & 0xFF) - 4);
    });
    fill(kEntries, 0xC0, 0);
    for (uint32_t k = 0; k < 3; ++k) {
      poke8(kEntries + 0x40 * k + 5, 10);
      poke8(kEntries + 0x40 * k + 7, 20);
      poke16(kEntries + 0x40 * k + 0x12, 2000);
      poke16(kEntries + 0x40 * k + 0x1A, 3000);
    }
    poke8(kBoss + 8, 1);
  }
  std::array<int32_t, 4> bay(uint32_t k) {
    const uint32_t e = kEntries + 0x40 * k;
    return {int32_t(peek8(e + 5)), int32_t(peek8(e + 7)), s16(e + 0x12), s16(e + 0x1A)};
  }
  // One frame of a launch with its calls and its whole effect on the foe,
  // step by step as the launch runs: the turn away from the player (step
  // 0, then step 1 unless the player targets the foe), the counts, the
  // bay's steps (three models' entries, the last model's addresses kept),
  // the sending out (the minion 208 ahead and 738 up; four scatter tries
  // from the point 208 ahead and 800 up) and the sounds 247 and 248.
  void launch_frame(uint32_t routine) {
    const bool minion = routine == kLaunchMinion;
    uint32_t step = peek8(kBoss + 10), flags = peek16(kBoss + 1088);
    int32_t timer = s16(kBoss + 1092);
    uint32_t heading = peek16(kBoss + 86), body = peek16(kBoss + 1154), link = peek8(kBoss + 15);
    const bool targeted = peek8(kLockOn) != 0 && peek32(kLockWork) == kBoss;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    // The bay's step on each model's entries: opening (step 2) the two
    // edges' second halfwords -88 and the polygon's bytes +5 and +7 +4,
    // closing (step 5) the other way.
    const auto bay_step = [&] {
      const uint32_t model = peek32(kBoss + 136);
      const bool opening = peek8(kBoss + 10) == 2;
      const int32_t e = opening ? -88 : 88, u = opening ? 4 : -4;
      std::vector<field_value> moved;
      for (uint32_t k = 0; k < 3; ++k) {
        calls.push_back({"func_8002D22C", {model, k << 24 | 0x010E01}});
        calls.push_back({"func_8002D2DC", {model, k << 24 | 0x010E04}});
        calls.push_back({"func_8002D2DC", {model, k << 24 | 0x010E05}});
        const uint32_t poly = 0x40 * k;
        for (const uint32_t edge : {poly + 0x12, poly + 0x1A})
          moved.push_back({edge, 2, uint32_t(s16(kEntries + edge) + e) & 0xFFFF});
        for (const uint32_t b : {poly + 5, poly + 7})
          moved.push_back({b, 1, uint32_t(int32_t(peek8(kEntries + b)) + u) & 0xFF});
      }
      expect_effect(kEntries, 0xC0, moved);
      fields.push_back({1140, 4, kEntries + 0x80});
      fields.push_back({1144, 4, kEntries + 0x90});
      fields.push_back({1148, 4, kEntries + 0x98});
    };
    const auto sound = [&](uint32_t n) { calls.push_back({"Sound_call2", {n, kBoss + 20}}); };
    bool ended = false;
    if (step != 0) ended = --timer < 0;
    switch (step) {
      case 0:
        step = 1, timer = 15, flags |= 0x2000;
        calls.push_back({"func_80031BEC", {0x800B51C4, kBoss + 20, heading, 512u}});
        fields.push_back({172, 1, 0});
        fields.push_back({1198, 2, uint32_t((int32_t(turn) < 0 ? -int32_t(turn) : int32_t(turn)) >> 4)});
        break;
      case 1:
        if (targeted) {
          timer = 11, step = 2, flags |= 0x0002;
          sound(247);
          break;
        }
        if (ended) timer = 11, step = 2, flags |= 0x0002;
        calls.push_back({"func_80031BEC", {0x800B51C4, kBoss + 20, heading, peek16(kBoss + 1198)}});
        heading = (heading + turn) & 0xFFF, body = (body - turn) & 0xFFF;
        break;
      case 2:
        if (ended) timer = 10, step = 3;
        bay_step();
        break;
      case 3:
        if (!ended) break;
        if (minion) {
          calls.push_back({"func_80031418"});
          if (free960 != 0) {
            calls.push_back({"func_8002FFC4", {free960 + 20, free960 + 28, heading, 3328u,
                                               uint32_t(-11808), 0u}});
            // The minion: routine 6, alive, stage class 0, linked to the
            // foe's slot, at the foe's place, facing back.
            std::vector<field_value> sent = {{4, 1, 6}, {0, 1, 1}, {2, 2, 0}, {15, 1, 1},
                                             {12, 1, peek8(kBoss + 1)}, {86, 2, (heading & 0xFFF) ^ 0x800}};
            for (uint32_t b = 0; b < 24; b += 4) sent.push_back({20 + b, 4, peek32(kBoss + 20 + b)});
            expect_effect(free960, sent);
          } else {
            link |= 2;  // no minion to wait for
          }
        } else {
          std::vector<uint32_t> left = free268;
          for (int i = 0; i < 4; ++i) {
            calls.push_back({"func_80031518"});
            const uint32_t w = left.empty() ? 0 : left.front();
            if (!left.empty()) left.erase(left.begin());
            if (w == 0) continue;
            calls.push_back({"func_8002FFC4", {kBoss + 1192, kBoss + 1200, heading, 3328u,
                                               uint32_t(-12800), 0u}});
            calls.push_back({"rand"});
            for (uint32_t b = 0; b < 8; b += 2) fields.push_back({1192 + b, 2, peek16(kBoss + 20 + b)});
            for (uint32_t a = 0; a < 3; ++a)
              fields.push_back({1200 + 4 * a, 4, peek16(kBoss + 20 + 2 * a) << 16});
          }
        }
        step = 4, timer = peek8(kLockOn) != 0 ? 45 : 105;
        break;
      case 4:
        if (minion && (link & 2) == 0) {
          ++timer;  // no count while the minion is out
          break;
        }
        if (ended) {
          timer = 11, step = 5;
          sound(248);
        }
        break;
      case 5:
        if (ended) {
          step = 6, timer = 15, flags &= ~0x0002u;
          if (minion) link &= ~2u;
        }
        bay_step();
        break;
      case 6:
        if (ended) flags = (flags & 0xDFFE) | 0x0001;
        break;
    }
    for (const field_value& v : std::vector<field_value>{
             {10, 1, step}, {15, 1, link}, {86, 2, heading}, {1088, 2, flags},
             {1092, 2, uint32_t(timer) & 0xFFFF}, {1154, 2, body}})
      fields.push_back(v);
    expect_calls(calls);
    expect_effect(kBoss, fields);
    call(routine, kBoss);
  }
  // Runs the launch until it asks for the next behaviour.
  int run(uint32_t routine) {
    int frames = 0;
    while ((peek16(kBoss + 1088) & 1) == 0 && frames < 400) {
      launch_frame(routine);
      ++frames;
    }
    return frames;
  }
};

// A complete scatter launch opens the bay in 12 steps and closes it in 12:
// the polygons end where they started; the weak spot holds and the body
// volume is off again at the end.
TEST_F(St0aBayTest, AfterALaunchTheBayIsBackWhereItStarted) {
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(bay(k), (std::array<int32_t, 4>{10, 20, 2000, 3000}));
  int frames = 0;
  while (peek8(kBoss + 10) != 3 && frames < 100) {
    launch_frame(kLaunchScatter);
    ++frames;
  }
  EXPECT_EQ(peek16(kBoss + 1088) & 0x2002, 0x2002u);
  for (uint32_t k = 0; k < 3; ++k)
    EXPECT_EQ(bay(k), (std::array<int32_t, 4>{58, 68, 2000 - 1056, 3000 - 1056}));
  frames += run(kLaunchScatter);
  // 1 + 16 + 12 + 11 + 106 + 12 + 16 frames.
  EXPECT_EQ(frames, 174);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(bay(k), (std::array<int32_t, 4>{10, 20, 2000, 3000}));
  EXPECT_EQ(peek16(kBoss + 1088), 0x0001u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{248}));
}

// Targeted from the start, the foe does not turn: the second frame plays
// 247 and the bay starts opening in the third; with the targeting flag on
// (whatever the target) the wait after sending is 45.
TEST_F(St0aBayTest, ATargetedFoeOpensAtOnceAndWaitsShort) {
  poke8(kLockOn, 1);
  poke32(kLockWork, kBoss);
  poke16(kBoss + 86, 0x100);
  turn = 300;
  launch_frame(kLaunchScatter);
  EXPECT_EQ(s16(kBoss + 1198), 18);
  EXPECT_TRUE(sounds().empty());
  launch_frame(kLaunchScatter);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{247}));
  EXPECT_EQ(peek16(kBoss + 86), 0x100u);
  EXPECT_EQ(peek8(kBoss + 10), 2u);
  EXPECT_EQ(bay(0)[0], 10);

  poke32(kLockWork, kSeeker);  // another target
  poke8(kBoss + 10, 3);
  poke16(kBoss + 1092, 0);
  launch_frame(kLaunchScatter);
  EXPECT_EQ(peek8(kBoss + 10), 4u);
  EXPECT_EQ(s16(kBoss + 1092), 45);
  poke8(kLockOn, 0);
  poke8(kBoss + 10, 3);
  poke16(kBoss + 1092, 0);
  launch_frame(kLaunchScatter);
  EXPECT_EQ(s16(kBoss + 1092), 105);
}

// Untargeted, the foe turns its back at the step found on the first frame,
// the turning part keeping its world direction.
TEST_F(St0aBayTest, AnUntargetedFoeTurnsItsBackFirst) {
  poke16(kBoss + 86, 0xFF0);
  poke16(kBoss + 1154, 0x010);
  turn = uint32_t(-100);
  // Step 0: animation 0, timer 15, the weak-spot floor flag and the turn
  // step 100 >> 4 from the turn away from the player.
  expect_calls({{"func_80031BEC", {0x800B51C4, kBoss + 20, 0xFF0, 512}}});
  expect_effect(kBoss, {{10, 1, 1},
                        {172, 1, 0},
                        {1092, 2, 15},
                        {1088, 2, peek16(kBoss + 1088) | 0x2000},
                        {1198, 2, 6}});
  call(kLaunchMinion, kBoss);
  EXPECT_EQ(s16(kBoss + 1198), 6);
  turn = 32;
  // Step 1: the count, and the turn by its step (the stand-in answers 32),
  // the turning part the other way.
  expect_calls({{"func_80031BEC", {0x800B51C4, kBoss + 20, 0xFF0, 6}}});
  expect_effect(kBoss, {{1092, 2, 14}, {86, 2, 0x010}, {1154, 2, 0xFF0}});
  call(kLaunchMinion, kBoss);
  EXPECT_EQ(peek16(kBoss + 86), 0x010u);
  EXPECT_EQ(peek16(kBoss + 1154), 0xFF0u);
  EXPECT_EQ(calls_of("func_80031BEC")[1].args[3], 6u);
}

// The four scatter works start at one point, 208 along the heading and 800
// up, with headings behind the foe that differ; a slot missing leaves out
// only that work.
TEST_F(St0aBayTest, TheScatterSendsFourWorksFromOnePoint) {
  constexpr uint32_t kWorks[] = {0x8009D1A0, 0x8009D2AC, 0x8009D3B8, 0x8009D4C4};
  free268 = {kWorks[0], kWorks[1], kWorks[2], kWorks[3]};
  for (const uint32_t w : kWorks) fill(w, 268, 0);
  put_svector(kBoss + 20, 50, 60, 70);
  poke16(kBoss + 86, 0x200);
  answer_import("func_8002FFC4", [this](const port_test::import_call& c) {
    poke16(c.args[0], peek16(c.args[0]) + 1);
    return 0u;
  });
  random = 0x100;
  poke8(kBoss + 10, 3);
  poke16(kBoss + 1092, 0);
  // The count ends: four works from the point 208 along the heading and
  // 800 up (the stand-in moves x by 1), each behind the foe by its random
  // word; step 4 with the long wait (no targeting).
  const port_test::expected_call point = {
      "func_8002FFC4", {kBoss + 1192, kBoss + 1200, 0x200, 3328, uint32_t(-12800), 0}};
  const std::vector<field_value> launched = {{10, 1, 4},           {1092, 2, 105},       {1192, 2, 51},
                                             {1194, 2, 60},        {1196, 2, 70},        {1198, 2, 0},
                                             {1200, 4, 50u << 16}, {1204, 4, 60u << 16}, {1208, 4, 70u << 16}};
  auto sent = [&](uint32_t w, uint32_t heading) {
    expect_effect(w, {{0, 1, 1}, {2, 1, 3}, {20, 2, 51}, {22, 2, 60}, {24, 2, 70}, {26, 2, 0}, {86, 2, heading}});
  };
  {
    std::vector<port_test::expected_call> calls;
    for (uint32_t i = 0; i < 4; ++i) {
      calls.insert(calls.end(), {{"func_80031518"}, point, {"rand"}});
      sent(kWorks[i], 0x900 + i);
    }
    expect_calls(calls);
    expect_effect(kBoss, launched);
  }
  call(kLaunchScatter, kBoss);
  std::set<uint32_t> headings;
  for (const uint32_t w : kWorks) {
    EXPECT_EQ(peek8(w), 1u);
    EXPECT_EQ(peek8(w + 2), 3u);
    expect_svector(w + 20, 51, 60, 70);
    headings.insert(peek16(w + 86));
  }
  EXPECT_EQ(headings, (std::set<uint32_t>{0x900, 0x901, 0x902, 0x903}));
  const auto place = calls_of("func_8002FFC4");
  ASSERT_EQ(place.size(), 4u);
  EXPECT_EQ(place[0].args[3], 3328u);
  EXPECT_EQ(place[0].args[4], uint32_t(-12800));
  EXPECT_EQ(peek32(kBoss + 1204), 60u << 16);

  free268 = {0, kWorks[1]};
  fill(kWorks[1], 268, 0);
  poke8(kBoss + 10, 3);
  poke16(kBoss + 1092, 0);
  // Only the second try finds a work; the pool is empty after it.
  expect_calls({{"func_80031518"}, {"func_80031518"}, point, {"rand"}, {"func_80031518"}, {"func_80031518"}});
  expect_effect(kBoss, launched);
  sent(kWorks[1], 0x904);
  call(kLaunchScatter, kBoss);
  EXPECT_EQ(peek8(kWorks[1] + 2), 3u);
}

// The minion is sent 208 along the heading and 738 up, facing back, linked
// to the foe; the foe closes only once the minion has reported.
TEST_F(St0aBayTest, TheMinionLaunchWaitsForTheMinion) {
  free960 = kMinion;
  fill(kMinion, 960, 0xEE);
  put_svector(kBoss + 20, 5, 6, 7);
  poke16(kBoss + 86, 0x123);
  poke8(kBoss + 10, 3);
  poke16(kBoss + 1092, 0);
  launch_frame(kLaunchMinion);
  EXPECT_EQ(bytes(kMinion, 5), (std::vector<uint8_t>{1, 0xEE, 0, 0, 6}));
  EXPECT_EQ(peek8(kMinion + 12), 64u);
  EXPECT_EQ(peek8(kMinion + 15), 1u);
  expect_svector(kMinion + 20, 5, 6, 7);
  EXPECT_EQ(peek16(kMinion + 86), 0x923u);
  const auto place = calls_of("func_8002FFC4");
  ASSERT_EQ(place.size(), 1u);
  EXPECT_EQ(place[0].args[4], uint32_t(-11808));
  for (int i = 0; i < 200; ++i) launch_frame(kLaunchMinion);
  EXPECT_EQ(peek8(kBoss + 10), 4u);
  poke8(kBoss + 15, 3);
  const int frames = run(kLaunchMinion);
  EXPECT_EQ(frames, 106 + 12 + 16);
  EXPECT_EQ(peek8(kBoss + 15), 1u);
}

// A full 960-byte pool sends no minion, and the launch still ends.
TEST_F(St0aBayTest, AFullPoolSendsNoMinionAndTheLaunchStillEnds) {
  free960 = 0;
  poke8(kBoss + 10, 3);
  poke16(kBoss + 1092, 0);
  const int frames = run(kLaunchMinion);
  EXPECT_TRUE(calls_of("func_8002FFC4").empty());
  EXPECT_EQ(frames, 1 + 106 + 12 + 16);
}

// The minion's throw and recoil past their last behaviours do nothing; its
// frame starts an animation its behaviour asks for.
TEST_F(St0aLaunchTest, TheMinionsLaterSubStatesAndANewAnimation) {
  for (const auto& [entry, sub] : {std::pair<uint32_t, uint8_t>{kMinionThrow, 7},
                                   {kMinionRecoil, 4}}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    fill(kMinion, 960, 0);
    poke8(kMinion + 10, sub);
    const std::vector<uint8_t> before = bytes(kMinion, 960);
    expect_calls({});
    call(entry, kMinion);
    EXPECT_EQ(bytes(kMinion, 960), before);
  }
  fill(kMinion, 960, 0);
  poke8(kMinion + 8, 1);
  poke32(kMinionModes + 4, kMinionMain);
  poke32(kMinionSubStates, kElsewhere);
  by_address = [this](const port_test::address_call&) {
    poke8(kMinion + 172, 6);
    return 0u;
  };
  import_calls.clear();
  {
    // The behaviour's routine asks for animation 6 (its stand-in's store),
    // which starts at frame 0.
    std::vector<field_value> stores = minion_kept(bytes(kMinion, 960));
    stores.insert(stores.begin(), {350, 2, 0x4210});
    stores.push_back({810, 2, random});
    stores.push_back({172, 1, 6});
    expect_calls({{"rand"},
                  {"func_8003648C", {kMinion + 844, kMinion}},
                  {kElsewhere, {kMinion, 0, 0}},
                  {"func_800322A8", {kMinion, 6, 0}}});
    expect_effect(kMinion, in_order(stores));
  }
  call(kMinionMain, kMinion);
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args[0], kMinion);
  EXPECT_EQ(starts[0].args[1], 6u);
}

}  // namespace st0a_launches_test
