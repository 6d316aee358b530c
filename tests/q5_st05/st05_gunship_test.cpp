// Stage 05's gunship: set-up, damage, the gun's pitch and shots, the
// approach sound, banking and sway, the cruising height, the course test,
// the flight phases and the crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_gunship_test {

constexpr uint32_t kMain = 0x80118DE0;
constexpr uint32_t kInit = 0x80118FF8;
constexpr uint32_t kFly = 0x80119188;
constexpr uint32_t kDamage = 0x801193C8;
constexpr uint32_t kHoldCourse = 0x8011948C;
constexpr uint32_t kCourseTest = 0x8011953C;
constexpr uint32_t kGun = 0x80119718;
constexpr uint32_t kTurnBank = 0x80119A90;
constexpr uint32_t kHeight = 0x80119BE0;
constexpr uint32_t kWait = 0x80119E3C;
constexpr uint32_t kAttackRun = 0x80119EE8;
constexpr uint32_t kTurn = 0x8011A094;
constexpr uint32_t kCrash = 0x8011A194;

constexpr uint32_t kStates = 0x801318F4;
constexpr uint32_t kPhases = 0x80131900;
constexpr uint32_t kPlaces = 0x80131910;
constexpr uint32_t kSway = 0x8013192C;
constexpr uint32_t kWaveTable = 0x800BBCF8;
constexpr uint32_t kPhaseStub = 0x801E0000;  // the test's phase routines

constexpr uint32_t kWork = 0x8009F108;  // the 960-byte pool's first work
constexpr uint32_t kExt = kWork + 808;
constexpr uint32_t kWreck = 0x8009F4C8;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kClassTableWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80090000;
constexpr uint32_t kClassRecord = 0x80090100;
constexpr uint32_t kClass = 7;

class GunshipTest : public st05_stage::St05Test {
 protected:
  GunshipTest() : St05Test() {
    load(&q5_st05::kModule);
    pose_slots_written();
    // The gunship as the room's placement leaves it in a 960-byte slot an
    // earlier work used, and the wreck and effect works as the allocators
    // hand them out: the kit's pattern, the slot ids, the header words the
    // allocators clear.
    placed();
    set_up();
    used_slot(kWreck, 960);
    for (uint32_t i = 0; i < 8; ++i) used_slot(kFx + 72 * i, 72);
    poke32(kClassTableWord, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    put_words(kClassRecord + 8, {0x00300006});  // 6 x 16 hit points, radius 48
    for (uint32_t p = 0; p < 4; ++p) poke32(kPhases + 4 * p, kPhaseStub + 16 * p);
    for (const char* quiet :
         {"func_800322A8", "func_80032488", "func_80032304", "func_80032538", "func_8003346C",
          "func_8004B414", "func_800341BC", "func_80036478", "func_8002F9C4", "func_80036470",
          "func_8002FEA4", "func_80047148", "Sound_call2", "func_80031518"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_80048E6C",
                  [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_80048EA4",
                  [this](const port_test::import_call&) { return uint32_t(ahead); });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_box; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_800310CC", [this](const port_test::import_call&) { return to_player; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return wreck; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx.empty()) return 0u;
      const uint32_t r = fx.front();
      fx.pop_front();
      return r;
    });
    // The displacement: the test's, along +x.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      put_words(c.args[0], {uint32_t(ahead_x) << 16, 0, 0});
      return 0u;
    });
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i)
        poke16(c.args[1] + 2 * i, (peek32(c.args[0] + 4 * i) + 0x8000) >> 16);
      return 0u;
    });
    for (uint32_t i = 0; i < 8; ++i) fx.push_back(kFx + 72 * i);
  }
  // Running (+0 = 1), class 7.
  void placed() {
    used_slot(kWork, 960);
    poke8(kWork, 1);
    poke8(kWork + 2, kClass);
  }
  // The gunship as its set-up and an earlier frame leave it: drawn, flying
  // (state 1, phase 0), at (1200, -832, 2400) heading 0 level and
  // unpitched, the frame copies taken, 96 hit points, its probe record,
  // the size words and colour, animation 0 running, the extension's
  // timers, counters and contact words cleared, no sway, the hit radius
  // 48 and the climb and descent speeds 8, vulnerable with the course
  // check on; the player 256 away.
  void set_up() {
    poke8(kWork, peek8(kWork) | 2);
    put_words(kWork + 8, {0x00000001});
    place(1200, -832, 2400);
    put_svector(kWork + 84, 0, 0, 0);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 44 + i, peek8(kWork + 20 + i));
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 92 + i, peek8(kWork + 84 + i));
    poke32(kWork + 100, 0);
    for (uint32_t at : {110u, 176u, 178u}) poke16(kWork + at, 96);
    poke32(kWork + 120, 0x80131920);
    poke32(kWork + 128, 0x10000);
    poke8(kWork + 167, 0);
    poke8(kWork + 172, 0);
    poke8(kWork + 173, 0);
    put_words(kWork + 344, {0x02000200, 0x42100200});
    set_flags(0x000A);
    for (uint32_t at : {812u, 814u, 816u, 818u}) poke16(kWork + at, 0);
    poke16(kWork + 820, 0xFFFF);
    poke16(kWork + 824, 48);
    poke16(kWork + 826, 8);
    poke16(kWork + 828, 8);
    for (uint32_t at : {832u, 836u, 840u, 844u}) poke32(kWork + at, 0);
  }
  void set_flags(uint32_t f) { poke16(kWork + 808, f); }
  uint32_t flags() { return peek16(kWork + 808); }
  void place(int32_t x, int32_t y, int32_t z) {
    put_svector(kWork + 20, x, y, z);
    put_vector(kWork + 28, x << 16, y << 16, z << 16);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  size_t count(const char* name) const { return calls_of(name).size(); }
  static port_test::expected_call sound(uint32_t id) { return {"Sound_call2", {id, kWork + 20}}; }
  // The smoke the crash puts in the effect work e: class 11 subtype 3,
  // flags 1, its word +12, at the gunship's place, +9 from the random word.
  void expect_smoke(uint32_t e) {
    expect_effect(e, {{0, 1, 1},
                      {2, 2, 0x030B},
                      {9, 1, peek8(kWork + 810) & 0x0F},
                      {12, 4, 0x08140000},
                      {28, 2, peek16(kWork + 20)},
                      {30, 2, peek16(kWork + 22)},
                      {32, 2, peek16(kWork + 24)}});
  }
  // The next 72-byte work the allocator stand-in hands out, 0 for none.
  uint32_t next_fx() const { return fx.empty() ? 0 : fx.front(); }
  // The height's probe on the stack: the displacement along the heading
  // (speed 6144, or 768 while turning), its whole units, the ground there.
  // The crash's probe 960 ahead on the heading.
  static std::vector<port_test::expected_call> crash_probe(uint32_t heading) {
    return {{"func_80030058", {port_test::any_word, heading, 15360u, 0u}},
            {"func_80030150", {port_test::any_word, port_test::any_word}}};
  }
  static std::vector<port_test::expected_call> probe(uint32_t heading, uint32_t speed) {
    return {{"func_80030058", {port_test::any_word, heading, speed, 0u}},
            {"func_80030150", {port_test::any_word, port_test::any_word}},
            {"func_80048EA4", {port_test::any_word, 0x80131920u, 0u, 0xFFFFu}}};
  }

  uint32_t random = 0, in_box = 0, turn = 0, to_player = 0;
  uint32_t wreck = kWreck;
  int32_t ground = 0, ahead = 0, ahead_x = 0;
  std::deque<uint32_t> fx;
};

// The set-up: flags, class hit points and radius, the placement record
// (a signed index), animation 0 to start, state 1.
TEST_F(GunshipTest, TheSetUpTakesItsPlacementRecord) {
  put_svector(kPlaces + 8, 100, -900, 300);
  poke16(kPlaces + 14, 0x400);
  put_svector(kPlaces - 8, -5, -6, -7);
  poke16(kPlaces - 2, 0x800);
  struct {
    uint32_t index;
    int32_t x, z, heading;
  } cases[] = {{1, 100, 300, 0x400}, {0xFF, -5, -7, 0x800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    poke8(kWork + 12, c.index);
    poke8(kWork, 0xA5);  // the drawn bit clear, the others kept
    expect_effect(kWork, {{0, 1, 0xA7},
                          {8, 1, 1},
                          {9, 1, 0},
                          {10, 1, 0},
                          {20, 2, uint16_t(c.x)},
                          {22, 2, uint16_t(c.index == 1 ? -900 : -6)},
                          {24, 2, uint16_t(c.z)},
                          {28, 4, uint32_t(c.x) << 16},
                          {32, 4, uint32_t(c.index == 1 ? -900 : -6) << 16},
                          {36, 4, uint32_t(c.z) << 16},
                          {84, 2, 0},
                          {86, 2, uint32_t(c.heading)},
                          {88, 2, 0},
                          {100, 4, 0},
                          {110, 2, 96},
                          {120, 4, 0x80131920},
                          {172, 1, 0},
                          {173, 1, 0xFF},
                          {176, 2, 96},
                          {178, 2, 96},
                          {344, 2, 512},
                          {346, 2, 512},
                          {348, 2, 512},
                          {350, 2, 0x4210},
                          {808, 2, 0x000A},
                          {812, 2, 0},
                          {814, 2, 0},
                          {816, 2, 0},
                          {820, 2, 0xFFFF},
                          {824, 2, 48},
                          {826, 2, 8},
                          {828, 2, 8},
                          {832, 4, 0},
                          {836, 4, 0},
                          {840, 4, 0},
                          {844, 4, 0}});
    expect_calls({{"func_80036478", {kWork + 848, 11u, 0u}}, {"func_8002F9C4", {kWork, 0u}}});
    call(kInit, kWork, kExt);
    EXPECT_EQ(peek8(kWork), 0xA7u);
    EXPECT_EQ(peek_s16(kWork + 20), c.x);
    EXPECT_EQ(peek_s16(kWork + 24), c.z);
    EXPECT_EQ(peek32(kWork + 36), uint32_t(c.z) << 16);
    EXPECT_EQ(peek_s16(kWork + 86), c.heading);
    EXPECT_EQ(flags(), 0x000Au);
    EXPECT_EQ(peek16(kWork + 110), 96u);
    EXPECT_EQ(peek16(kWork + 824), 48u);
    EXPECT_EQ(peek_s16(kWork + 820), -1);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 173), 0xFFu);
    EXPECT_EQ(peek32(kWork + 120), 0x80131920u);
  }
}

// The frame: the state routine with the work and its extension, the posed
// model with the pitch or the bank on its first part, map contact, the
// hit volume (mode 0x80 once destroyed) and the hit word cleared.
TEST_F(GunshipTest, TheFramePosesAndRegistersItsVolume) {
  poke32(kStates + 4, kPhaseStub);
  struct {
    uint32_t flags, anim, prev;
    int32_t pitch, bank;
    uint32_t contact;
    const char* routine;
    bool posed;
    uint32_t on_ground, mode;
  } cases[] = {
      {0x0000, 0, 0, 0, 24, 0, "func_80032538", true, 1, 0},
      {0x0000, 3, 0, 64, 24, 0x1000, "func_80032304", true, 0, 0},
      {0x0000, 1, 1, 0, 24, 0, "func_80032488", false, 1, 0},
      {0x0200, 3, 2, 0, 24, 0, "func_800322A8", false, 1, 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    poke8(kWork + 8, 1);
    set_flags(c.flags);
    poke8(kWork + 172, c.anim);
    poke8(kWork + 173, 9);
    address_calls.clear();
    by_address = [this, c](const port_test::address_call&) {
      poke8(kWork + 173, c.prev);  // the frame start's copy, as the state left the request
      return 0u;
    };
    poke16(kWork + 84, uint32_t(c.pitch));
    poke16(kWork + 88, uint32_t(c.bank));
    poke16(kWork + 22, uint32_t(ground));
    poke16(kWork + 824, 48);
    poke32(kWork + 840, 0x08000010);
    answer_import("func_8004B414", [c](const port_test::import_call&) { return c.contact; });
    poke32(0x1F800128, 0xFFFFFFFF);
    import_calls.clear();
    std::vector<field_value> writes = start_copies(bytes(kWork, 960));
    writes.insert(writes.end(), {{173, 1, c.prev},
                                 {350, 2, 0x4210},
                                 {810, 2, 0},
                                 {832, 4, c.contact},
                                 {836, 4, c.on_ground},
                                 {840, 4, 0}});
    expect_effect(kWork, writes);
    // Posed: the first part's x angle the pitch, its z angle the bank while
    // the pitch is 0.
    expect_pose(c.posed ? std::vector<field_value>{{0, 2, uint16_t(c.pitch)},
                                                   {4, 2, c.pitch == 0 ? uint16_t(c.bank) : 0u}}
                        : std::vector<field_value>{});
    const std::string routine = c.routine;
    std::vector<port_test::expected_call> calls{{"rand"}, {kPhaseStub, {kWork, kExt}}};
    if (routine == "func_80032304" || routine == "func_800322A8")
      calls.push_back({c.routine, {kWork, c.anim, 0u}});
    else
      calls.push_back({c.routine, {kWork}});
    if (c.posed) calls.push_back({"func_8003346C", {kWork}});
    calls.push_back({"func_8004B414", {kWork}});
    if (!(c.contact & 0x1000)) calls.push_back({"func_80048E6C", {kWork}});
    calls.push_back(
        {"func_800341BC",
         {kWork + 384, 192u, 0u, 0x8000u, 32u, kWork + 840, 0x05880030u, 0x800000u, c.mode}});
    expect_calls(calls);
    call(kMain, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(address_calls[0].args[1], kExt);
    EXPECT_EQ(calls_of(c.routine).size(), 1u);
    EXPECT_EQ(calls_of("func_8003346C").size(), c.posed ? 1u : 0u);
    if (c.posed) {
      EXPECT_EQ(peek_s16(0x1F800128), c.pitch);
      EXPECT_EQ(peek_s16(0x1F80012C), c.pitch == 0 ? c.bank : 0);
    }
    EXPECT_EQ(peek32(kWork + 836), c.on_ground);
    const auto v = calls_of("func_800341BC");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].args[0], kWork + 384);
    EXPECT_EQ(v[0].args[1], 192u);
    EXPECT_EQ(v[0].args[5], kWork + 840);
    EXPECT_EQ(v[0].args[6], 0x05880030u);
    EXPECT_EQ(v[0].args[8], c.mode);
    EXPECT_EQ(peek32(kWork + 840), 0u);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  }
}

// Damage: exactly the remaining hit points destroy it; other kinds only
// sound; no hit clears the hit flag.
TEST_F(GunshipTest, DamageDestroysAtZero) {
  struct {
    uint32_t hit;
    int32_t life;
    uint32_t flags, colour;
    std::vector<uint32_t> sounds;
    bool hurt;  // the life before the hit kept in +178
  } cases[] = {
      {0x08000064, 0, 0x020D, 0x7FFF, {160}, true},
      {0x10000063, 1, 0x00EE, 0x7FFF, {160}, true},
      {0x20000064, 100, 0x00EE, 0x4210, {163}, false},
      {0x18000000, 100, 0x00EA, 0x4210, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    set_flags(0x00EA);
    poke16(kWork + 110, 100);
    poke16(kWork + 350, 0x4210);
    poke32(kWork + 840, c.hit);
    poke16(kWork + 178, 0x5A5A);
    import_calls.clear();
    std::vector<field_value> writes{
        {110, 2, uint16_t(c.life)}, {350, 2, c.colour}, {808, 2, c.flags}};
    if (c.hurt) writes.push_back({178, 2, 100});
    expect_effect(kWork, writes);
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back(sound(id));
    expect_calls(calls);
    call(kDamage, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 110), c.life);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    EXPECT_EQ(sounds(), c.sounds);
  }
}

// The gun: the pitch rises 32 a frame to 512, then pairs of shots on the
// counter values 0, 4, 8; the hit animation drops the attack and the pitch
// sinks.
TEST_F(GunshipTest, ShotsOnCountersZeroFourEight) {
  set_flags(0x0080);
  int frames = 0;
  // The pitch up by 32 to 512, then reared up in the frame after; the
  // approach sound (distance 0) in the first frame.
  while (!(flags() & 0x0100) && frames < 40) {
    const uint32_t i = uint32_t(frames + 1);
    expect_effect(kWork, {{84, 2, std::min(32 * i, 512u)}, {808, 2, i == 17 ? 0x0980u : 0x0880u}});
    expect_calls(i == 1 ? std::vector<port_test::expected_call>{sound(336)}
                        : std::vector<port_test::expected_call>{});
    call(kGun, kWork, kExt);
    ++frames;
  }
  EXPECT_EQ(frames, 17);
  EXPECT_EQ(peek16(kWork + 84), 512u);
  EXPECT_EQ(count("func_80031518"), 0u);
  // The pair on the counts 0, 4, 8: the flight vector, then the two shot
  // works asked for (the pool is full here, so no sound).
  const std::vector<port_test::expected_call> pair{
      {"func_80030058", {port_test::any_word, 0u, 1536u, 0u}},
      {"func_80030150", {port_test::any_word, port_test::any_word}},
      {"func_80031518"},
      {"func_80031518"}};
  for (uint32_t n = 0; n < 9; ++n) {
    expect_effect(kWork, {{816, 2, n + 1}});
    expect_calls(n % 4 == 0 ? pair : std::vector<port_test::expected_call>{});
    call(kGun, kWork, kExt);
  }
  EXPECT_EQ(count("func_80031518"), 6u);  // three pairs
  poke8(kWork + 172, 1);
  expect_effect(kWork, {{84, 2, 480}, {808, 2, 0x0800}, {816, 2, 0}});
  expect_calls({});
  call(kGun, kWork, kExt);
  EXPECT_EQ(flags() & 0x0180, 0u);
  EXPECT_EQ(peek16(kWork + 84), 480u);
  EXPECT_EQ(peek16(kWork + 816), 0u);
}

// The approach sound within 768 (0x8FFFF), again only after 1536 (0x240001).
TEST_F(GunshipTest, TheApproachSoundOncePerApproach) {
  const uint32_t distances[] = {0x90000, 0x8FFFF, 0x10000, 0x240000, 0x8FFFF, 0x240001, 0x8FFFF};
  // The approach flag 0x0800 after each distance, and the frames it sounds.
  const uint32_t given[] = {0, 0x0800, 0x0800, 0x0800, 0x0800, 0, 0x0800};
  const bool sounds_on[] = {false, true, false, false, false, false, true};
  std::vector<size_t> heard;
  for (size_t i = 0; i < 7; ++i) {
    const uint32_t d = distances[i];
    poke32(kWork + 128, d);
    expect_effect(kWork, {{808, 2, 0x000A | given[i]}});  // beside the set-up's flags
    expect_calls(sounds_on[i] ? std::vector<port_test::expected_call>{sound(336)}
                              : std::vector<port_test::expected_call>{});
    call(kGun, kWork, kExt);
    heard.push_back(count("Sound_call2"));
  }
  EXPECT_EQ(heard, (std::vector<size_t>{0, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{336, 336}));
}

// The cruising height: 1216 up over high ground ahead, else 832; climbing
// at 16 then 24 a frame, the speeds reset once the height is reached.
TEST_F(GunshipTest, CruisingHeightByTheGroundAhead) {
  effects_not_stated("a run of the height: TheHeightOneFrameEach states its single frames");
  place(0, -832, 0);
  poke16(kWork + 826, 8);  // as the set-up leaves them
  poke16(kWork + 828, 8);
  ahead = -640;
  std::vector<int32_t> ys;
  for (int i = 0; i < 18; ++i) {
    expect_calls(probe(0, 6144));
    call(kHeight, kWork, kExt);
    ys.push_back(peek_s16(kWork + 22));
  }
  EXPECT_EQ(ys[0], -848);
  EXPECT_EQ(ys[1], -872);
  EXPECT_EQ(ys[2], -896);
  EXPECT_EQ(ys.back(), -1216);
  EXPECT_EQ(peek16(kWork + 826), 8u);
  ahead = -639;
  expect_calls(probe(0, 6144));
  call(kHeight, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 22), -1200);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-1200) << 16);
  // The probe: 384 ahead, or 48 and 128 to the side while turning.
  const auto probes = calls_of("func_80030058");
  EXPECT_EQ(probes.back().args[2], 6144u);
  set_flags(0x0020);
  poke16(kWork + 86, 100);
  expect_calls(probe(228, 768));
  call(kHeight, kWork, kExt);
  EXPECT_EQ(calls_of("func_80030058").back().args[1], 228u);
  EXPECT_EQ(calls_of("func_80030058").back().args[2], 768u);
}

// Single frames of the height: the target -1216 over high ground ahead
// (below -639), else -832; the climb or descent speed ramps 8, 16, 24 and
// the other is 8; at the target both are 8.
TEST_F(GunshipTest, TheHeightOneFrameEach) {
  const struct {
    const char* what;
    int16_t y, climb, descent;
    int32_t ground;
    int16_t y_after, climb_after, descent_after;
  } cases[] = {
      {"climbing from 8", -832, 8, 8, -640, -848, 16, 8},
      {"climbing at 24", -900, 24, 16, -640, -924, 24, 8},
      {"the last step to the height", -1200, 24, 8, -640, -1216, 24, 8},
      {"at the height", -1216, 24, 16, -640, -1216, 8, 8},
      {"down over street level", -1216, 16, 8, -639, -1200, 8, 16},
      {"down at 24", -1000, 8, 24, -639, -976, 8, 24},
      {"the last step down", -840, 8, 24, -639, -832, 8, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      set_flags(0x0008);
      poke16(kWork + 86, 0x0123);
      poke16(kWork + 22, uint16_t(c.y));
      poke16(kWork + 826, uint16_t(c.climb));
      poke16(kWork + 828, uint16_t(c.descent));
      ahead = c.ground;
      expect_effect(kWork, {{22, 2, uint16_t(c.y_after)},
                            {32, 4, uint32_t(c.y_after) << 16},
                            {826, 2, uint16_t(c.climb_after)},
                            {828, 2, uint16_t(c.descent_after)}});
      expect_calls(probe(0x0123, 6144));
      call(kHeight, kWork, kExt);
    });
  }
}

// The course test by region and heading quadrant.
TEST_F(GunshipTest, TheCourseTestByQuadrant) {
  struct {
    int32_t x, z;
    uint32_t quadrant, off;
  } cases[] = {
      {0, 4095, 0, 1},    {0, 4096, 0, 0},    {-2121, 5000, 0, 1}, {0, 8373, 1, 1},
      {0, 4095, 1, 1},    {0, 8372, 2, 0},    {0, 8373, 2, 1},     {-2121, 5000, 3, 0},
      {0, 4000, 3, 1},    {6657, 5000, 0, 1}, {6657, 5000, 1, 0},  {600, 8373, 1, 1},
      {6657, 100, 0, 1},  {600, -513, 0, 1},  {6657, 100, 1, 0},   {600, -513, 1, 1},
      {600, -513, 2, 0},  {6657, 100, 2, 1},  {6656, -512, 3, 0},
      {6657, 5000, 3, 1}, {600, 8373, 3, 1},  {6656, 8372, 3, 0},  {6657, 5000, 2, 1},
      {600, 8373, 2, 1},  {6656, 8372, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x * 100000 + c.z * 10 + int32_t(c.quadrant));
    EXPECT_EQ(call(kCourseTest, uint32_t(c.x), uint32_t(c.z), c.quadrant), c.off);
  }
  // The quadrant of the heading: 3584..4095 and 0..511 are quadrant 0.
  set_flags(0x0008);
  place(0, -800, 4000);
  for (int32_t heading : {3584, 511}) {
    poke16(kWork + 86, uint32_t(heading));
    set_flags(0x0008);
    expect_effect(kWork, {{808, 2, 0}});
    call(kHoldCourse, kWork, kExt);
    EXPECT_EQ(flags(), 0u) << heading;
  }
  poke16(kWork + 86, 512);  // quadrant 1: z 4000 outside 4096..8372 too
  set_flags(0x0018);
  poke16(kWork + 814, 1);
  expect_effect(kWork, {{814, 2, 0}});
  call(kHoldCourse, kWork, kExt);
  EXPECT_EQ(flags(), 0x0018u);  // the hold counts first
  expect_effect(kWork, {{808, 2, 0}});
  call(kHoldCourse, kWork, kExt);
  EXPECT_EQ(flags(), 0u);
}

// Banking: into a turn by 8 a frame; straight ahead back to 0, then a sway
// from the table at (random >> 4) & 3.
TEST_F(GunshipTest, BankingAndTheIdleSway) {
  for (uint32_t i = 0; i < 36; ++i) poke16(kSway + 2 * i, 100 + i);
  set_flags(0x0040);
  for (int i = 0; i < 20; ++i) {
    // Left: +32 a frame, the bank down by 8 to -128, no sway.
    expect_effect(kWork, {{86, 2, uint32_t(32 * (i + 1))},
                          {88, 2, uint16_t(-std::min(8 * (i + 1), 128))},
                          {820, 2, 0xFFFF}});
    expect_calls({});
    call(kTurnBank, kWork, kExt);
  }
  EXPECT_EQ(peek_s16(kWork + 88), -128);
  EXPECT_EQ(peek16(kWork + 86), 640u);
  // Straight ahead the bank returns to 0 from either side.
  for (int32_t side : {1, -1}) {
    SCOPED_TRACE(side);
    set_flags(0);
    poke16(kWork + 88, uint32_t(16 * side));
    poke16(kWork + 820, 0xFFFF);
    poke16(kWork + 810, 0x0030);
    expect_effect(kWork, {{88, 2, uint16_t(8 * side)}});
    expect_calls({});
    call(kTurnBank, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 88), 8 * side);
    EXPECT_EQ(peek_s16(kWork + 820), -1);
    expect_effect(kWork, {{88, 2, 0}, {820, 2, 3}});
    expect_calls({});
    call(kTurnBank, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 88), 0);
    EXPECT_EQ(peek_s16(kWork + 820), 3);
    expect_effect(kWork, {{88, 2, 103}, {820, 2, 4}});
    expect_calls({});
    call(kTurnBank, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 88), 103);
    EXPECT_EQ(peek_s16(kWork + 820), 4);
  }
}

// Phase 0: bobbing on the wave table; flag 1552 puts it at exactly -1024.
TEST_F(GunshipTest, HoveringUntilFlag1552) {
  poke16(kWaveTable + 2 * 5, 4096);
  poke16(kWork + 812, 5);
  set_flag(1552, false);
  // -1024 + 3 * 4096 >> 9; the timer on; the set-up's flags 0x000A kept.
  expect_effect(kWork, {{22, 2, uint16_t(-1000)}, {32, 4, uint32_t(-1000) << 16}, {812, 2, 6}});
  expect_calls({{"Sce_flag_test", {1552u}}});
  call(kWait, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 22), -1000);
  EXPECT_EQ(flags(), 0x000Au);
  set_flag(1552, true);
  expect_effect(kWork, {{22, 2, uint16_t(-1024)},
                        {32, 4, uint32_t(-1024) << 16},
                        {808, 2, 0x000B},
                        {812, 2, 0}});
  expect_calls({{"Sce_flag_test", {1552u}}});
  call(kWait, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 22), -1024);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-1024) << 16);
  EXPECT_EQ(flags(), 0x000Bu);
  EXPECT_EQ(peek16(kWork + 812), 0u);
}

// Phase changes: 0 -> 1 -> 2 -> 1, destroyed to 3, 3 ends in state 2.
TEST_F(GunshipTest, PhasesFollowInOrder) {
  struct {
    uint32_t phase, flags;
    uint32_t next, state;
  } cases[] = {{0, 0x0001, 1, 1}, {1, 0x0001, 2, 1}, {2, 0x0001, 1, 1}, {1, 0x0201, 3, 1},
               {3, 0x0201, 0, 2}, {1, 0x0000, 1, 1}};
  // The sub-routines find nothing to do: no hit, no hold, no course
  // check; the gun, the bank and the height run while not destroyed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase * 0x10000 + c.flags);
    placed();
    set_up();
    poke16(kWork + 810, 0x0010);  // the frame's random word: a sway from index 1
    poke8(kWork + 8, 1);
    poke8(kWork + 9, c.phase);
    poke16(kWork + 10, 0x0102);
    set_flags(c.flags);
    address_calls.clear();
    const bool destroyed = c.flags & 0x0200;
    const bool done = c.flags & 0x0001;
    std::vector<field_value> writes;
    if (done) writes = {{8, 1, c.state}, {9, 1, c.next}, {10, 2, 0}};
    std::vector<port_test::expected_call> calls;
    if (destroyed) {
      writes.push_back({808, 2, c.flags & ~1u});
    } else {
      // The approach sound (the player 256 away); level, no sway running:
      // one starts at index 1 of the random word; at the cruising height
      // -832 already, the speeds stay 8.
      writes.insert(writes.end(), {{808, 2, (c.flags & ~1u) | 0x0800},
                                   {820, 2, 1},
                                   {826, 2, 8},
                                   {828, 2, 8}});
      calls.push_back(sound(336));
      const std::vector<port_test::expected_call> p = probe(0, 6144);
      calls.insert(calls.end(), p.begin(), p.end());
    }
    calls.push_back({kPhaseStub + 16 * c.phase, {kWork, kExt}});
    expect_effect(kWork, writes);
    expect_calls(calls);
    call(kFly, kWork, kExt);
    EXPECT_EQ(called(), std::vector<uint32_t>{kPhaseStub + 16 * c.phase});
    EXPECT_EQ(peek8(kWork + 9), c.next);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(flags() & 1, 0u);
  }
}

// The attack run: a player in the box keeps the attack wanted and the
// timer still; the timer out turns toward the player (0 counts as right);
// leaving the course turns left when reared up.
TEST_F(GunshipTest, TheAttackRunEndsInATurn) {
  poke8(kWork + 10, 0);
  poke16(kWork + 810, 45);
  set_flags(0x0008);
  in_box = 1;
  const port_test::expected_call box{"func_8003648C", {kWork + 848, kWork}};
  const port_test::expected_call ahead512{"func_8002FEA4", {kWork, 512u, 0u, 0u}};
  const port_test::expected_call to_player_turn{"func_80031BEC",
                                                {kWork + 20, 0x800B51C4, 0u, 2048u}};
  expect_effect(kWork, {{10, 1, 1}, {808, 2, 0x0088}, {812, 2, 95}});
  expect_calls({box, ahead512});
  call(kAttackRun, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 812), 95u);
  EXPECT_EQ(flags(), 0x0088u);
  set_flags(0x0008);
  in_box = 0;
  poke16(kWork + 812, 0);
  expect_effect(kWork, {{812, 2, 0xFFFF}});
  expect_calls({box, ahead512});
  call(kAttackRun, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 812), -1);
  turn = 0;
  expect_effect(kWork, {{808, 2, 0x0029}, {812, 2, 0xFFFE}});
  expect_calls({box, ahead512, to_player_turn});
  call(kAttackRun, kWork, kExt);
  EXPECT_EQ(flags(), 0x0029u);
  set_flags(0x0008);
  turn = 5;
  expect_effect(kWork, {{808, 2, 0x0049}, {812, 2, 0xFFFD}});
  expect_calls({box, ahead512, to_player_turn});
  call(kAttackRun, kWork, kExt);
  EXPECT_EQ(flags(), 0x0049u);
  struct {
    uint32_t flags, after;
  } off_course[] = {{0x0180, 0x0141}, {0x0080, 0x0021}};
  for (const auto& c : off_course) {
    set_flags(c.flags);
    expect_effect(kWork, {{808, 2, c.after}});
    expect_calls({{"func_80036470", {kWork + 848}}, {"func_8002FEA4", {kWork, 192u, 0u, 0u}}});
    call(kAttackRun, kWork, kExt);
    EXPECT_EQ(flags(), c.after);
  }
}

// The turn phase: its first frame sets a 64..95 frame timer; it flies on
// at 192 each frame; on the course it ends facing the player or when the
// timer is out (turn flags off); off the course it drops the attack
// record, and with the timer out holds the course check for 32 frames.
TEST_F(GunshipTest, TheTurnEndsFacingThePlayerOrOnItsTimer) {
  struct turn_case {
    const char* what;
    uint8_t step;
    uint32_t flags;
    int32_t timer;
    int32_t to_player;  // relative to the heading
    uint32_t flags_after;
    int32_t timer_after;
    uint32_t hold_after;
    bool attack_off;
  };
  const turn_case cases[] = {
      {"first frame", 0, 0x0048, 0x7777, 500, 0x0048, 83, 0x5A5A, false},
      {"turning", 1, 0x0048, 20, 500, 0x0048, 19, 0x5A5A, false},
      {"facing", 1, 0x0048, 20, 50, 0x0009, 19, 0x5A5A, false},
      {"timer out", 1, 0x0068, 0, -500, 0x0009, -1, 0x5A5A, false},
      {"off the course", 1, 0x0040, 5, 50, 0x0040, 4, 0x5A5A, true},
      {"off the course, timer out", 1, 0x0160, 0, 500, 0x0119, -1, 32, true},
  };
  place(1200, -300, -2500);
  poke16(kWork + 86, 1000);
  for (const turn_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kWork + 10, c.step);
    poke16(kWork + 810, 0x1234);  // (0x34 & 31) | 64 = 84
    poke16(kWork + 812, uint32_t(c.timer));
    poke16(kWork + 814, 0x5A5A);
    set_flags(c.flags);
    to_player = uint32_t(1000 + c.to_player);
    std::vector<field_value> writes{
        {10, 1, 1}, {808, 2, c.flags_after}, {812, 2, uint16_t(c.timer_after)}};
    if (c.hold_after != 0x5A5A) writes.push_back({814, 2, c.hold_after});
    expect_effect(kWork, writes);
    std::vector<port_test::expected_call> calls{{"func_8002FEA4", {kWork, 192u, 0u, 0u}}};
    if (c.attack_off)
      calls.push_back({"func_80036470", {kWork + 848}});
    else
      calls.insert(calls.end(), {{"func_8003648C", {kWork + 848, kWork}},
                                 {"func_800310CC", {kWork + 28, 0x800B51CC}}});
    expect_calls(calls);
    call(kTurn, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(flags(), c.flags_after);
    EXPECT_EQ(peek_s16(kWork + 812), c.timer_after);
    EXPECT_EQ(peek16(kWork + 814), c.hold_after);
    ASSERT_EQ(count("func_8002FEA4"), 1u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 192u);
    EXPECT_EQ(count("func_80036470"), c.attack_off ? 1u : 0u);
    if (c.attack_off) {
      EXPECT_EQ(calls_of("func_80036470")[0].args[0], kWork + 848);
    }
    EXPECT_EQ(count("func_8003648C"), c.attack_off ? 0u : 1u);
    EXPECT_EQ(peek16(kWork + 86), 1000u) << "the bank turns it, not this phase";
  }
}

// The crash off the course for 120 frames explodes in the air.
TEST_F(GunshipTest, TheCrashOffCourseExplodesAfterItsTimer) {
  place(10000, -1000, -1000);  // every probe lies east and north of the course
  poke8(kWork + 10, 0);
  set_flags(0x0208);  // destroyed, the course check kept, the phase changed
  const port_test::expected_call smoke{"func_80031618"};
  // The effect at the start, sound 161, the fall speed 8, the 120-frame
  // timer, the hit pose; the probe off the course: the turn away; smoke.
  expect_effect(kWork, {{10, 1, 1}, {808, 2, 0x020C}, {812, 2, 120}, {818, 2, 1}, {830, 2, 8}});
  // The effect at the start (class 128 subtype 65 at the gunship), then
  // the smoke in the next work.
  expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x4180}, {56, 4, peek32(kWork + 20)},
                      {60, 4, peek32(kWork + 24)}});
  expect_smoke(kFx + 72);
  expect_calls(join({{{"func_80031618"}, sound(161)}, crash_probe(0), {smoke}}));
  call(kCrash, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{161});
  EXPECT_EQ(peek16(kFx + 2), 0x4180u);
  EXPECT_EQ(peek16(kFx + 72 + 2), 0x030Bu);  // smoke
  int frames = 0;
  while (peek8(kWork + 10) == 1 && frames < 200) {
    // Turning away by 32 a frame, forward 192, the timer down with smoke;
    // at 0 the explosion's step, without smoke.
    const uint32_t k = uint32_t(frames + 1);
    const uint32_t heading = (32 * k) & 0xFFF;
    std::vector<field_value> writes{{86, 2, heading}, {818, 2, k + 1}};
    if (k <= 120)
      writes.push_back({812, 2, 120 - k});
    else
      writes.push_back({10, 1, 4});
    expect_effect(kWork, writes);
    if (k <= 120 && next_fx() != 0) expect_smoke(next_fx());
    std::vector<port_test::expected_call> calls =
        join({{{"func_8002FEA4", {kWork, 192u, 0u, 0u}}}, crash_probe(heading)});
    if (k <= 120) calls.push_back(smoke);
    expect_calls(calls);
    call(kCrash, kWork, kExt);
    ++frames;
  }
  EXPECT_EQ(frames, 121);
  EXPECT_EQ(peek8(kWork + 10), 4u);
}

// The crash's turn away finds the course again: the timer back at 120,
// the course flag, the smoking run. The run: off the course it turns on
// its timer, on it street level ahead starts the descent; the timer ends
// either way in the explosion. Past step 5 only the frame count runs.
TEST_F(GunshipTest, TheCrashTurnsBackRunsAndDives) {
  const auto smoke_at = [this](uint32_t fx, int32_t x, int32_t y, int32_t z) {
    EXPECT_EQ(peek16(fx + 2), 0x030Bu);
    EXPECT_EQ(peek8(fx), 1u);
    EXPECT_EQ(peek32(fx + 12), 0x08140000u);
    expect_svector(fx + 28, x, y, z);
    EXPECT_EQ(peek8(fx + 9), 0x0Du);
  };
  poke16(kWork + 810, 0x7F3D);
  place(0, -1000, 4096);
  poke16(kWork + 86, 100);
  poke8(kWork + 10, 1);
  poke16(kWork + 812, 50);
  set_flags(0x0004);
  expect_effect(kWork, {{10, 1, 2}, {86, 2, 132}, {808, 2, 0x000C}, {812, 2, 120}, {818, 2, 1}});
  expect_smoke(kFx);
  expect_calls(
      join({{{"func_8002FEA4", {kWork, 192u, 0u, 0u}}}, crash_probe(132), {{"func_80031618"}}}));
  call(kCrash, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 86), 132u);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{192});
  EXPECT_EQ(peek16(kWork + 812), 120u);
  EXPECT_EQ(flags(), 0x000Cu);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  smoke_at(kFx, 0, -1000, 4096);
  // The probe 960 ahead on the heading just turned.
  ASSERT_FALSE(calls_of("func_80030058").empty());
  EXPECT_EQ(calls_of("func_80030058")[0].args[1], 132u);
  EXPECT_EQ(calls_of("func_80030058")[0].args[2], 15360u);

  const struct {
    const char* what;
    int32_t x, z, ahead;
    int16_t timer;
    uint32_t step_after;
    int16_t timer_after;
    std::vector<uint32_t> moves;
    bool smoke;
    uint32_t flags_after;
  } runs[] = {
      {"off course", 10000, -1000, 0, 5, 2, 4, {256, 192}, true, 0x0008},
      {"off course, timer out", 10000, -1000, 0, 0, 4, 0, {256, 192}, false, 0x0008},
      {"street level ahead", 0, 4096, -639, 5, 3, 5, {256}, true, 0x0408},
      {"high ground ahead", 0, 4096, -640, 3, 2, 2, {256}, true, 0x0008},
      {"high ground, timer out", 0, 4096, -640, 0, 4, 0, {256}, false, 0x0008},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    fx.clear();
    fx.push_back(kFx + 72);
    used_slot(kFx + 72, 72);
    place(r.x, -1000, r.z);
    poke16(kWork + 86, 0);
    poke8(kWork + 10, 2);
    poke16(kWork + 812, uint32_t(r.timer));
    poke16(kWork + 818, 40);
    set_flags(0x0008);
    ahead = r.ahead;
    expect_effect(kWork, {{10, 1, r.step_after},
                          {86, 2, r.x == 0 ? 0u : 32u},
                          {808, 2, r.flags_after},
                          {812, 2, uint16_t(r.timer_after)},
                          {818, 2, r.step_after == 3 ? 1u : 41u}});
    if (r.smoke) {
      expect_smoke(kFx + 72);
    } else {
      expect_effect(kFx + 72, {});
    }
    std::vector<port_test::expected_call> calls =
        join({{{"func_8002FEA4", {kWork, 256u, 0u, 0u}}}, crash_probe(0)});
    if (r.x == 0)
      calls.push_back({"func_80048EA4", {port_test::any_word, 0x80131920u, 0u, 0xFFFFu}});
    else
      calls.push_back({"func_8002FEA4", {kWork, 192u, 0u, 0u}});
    if (r.smoke) calls.push_back({"func_80031618"});
    expect_calls(calls);
    call(kCrash, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 10), r.step_after);
    EXPECT_EQ(peek_s16(kWork + 812), r.timer_after);
    EXPECT_EQ(args_of("func_8002FEA4", 1), r.moves);
    EXPECT_EQ(peek16(kWork + 86), r.x == 0 ? 0u : 32u);
    EXPECT_EQ(flags(), r.flags_after);
    EXPECT_EQ(peek16(kWork + 818), r.step_after == 3 ? 1u : 41u) << "the descent counts from 0";
    if (r.smoke) {
      smoke_at(kFx + 72, r.x, -1000, r.z);
    } else {
      EXPECT_EQ(peek16(kFx + 72 + 2), 0u);
    }
    if (r.x == 0) {
      ASSERT_EQ(count("func_80048EA4"), 1u);
      EXPECT_EQ(calls_of("func_80048EA4")[0].args[1], 0x80131920u);
      EXPECT_EQ(calls_of("func_80048EA4")[0].args[3], 0xFFFFu);
    }
  }
  import_calls.clear();
  poke8(kWork + 10, 6);
  poke16(kWork + 818, 7);
  set_flags(0x0008);
  expect_effect(kWork, {{818, 2, 8}});
  expect_calls({});
  call(kCrash, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 10), 6u);
  EXPECT_EQ(peek16(kWork + 818), 8u);
  EXPECT_EQ(flags(), 0x0008u);
  EXPECT_TRUE(import_calls.empty());
}

// The animation asked for before the phase routine: the wreck's 2 becomes
// 3 at its end; an ended hit restarts while hit, else flying; flying turns
// to the hit while hit; the crash pose asks for 2 after those; others stay.
// A phase above 3 that is done stays, with its steps cleared.
TEST_F(GunshipTest, TheFlightChoosesTheAnimationAndKeepsAnUnknownPhase) {
  const struct {
    uint32_t anim, end, flags, anim_after, prev_after;
  } cases[] = {
      {2, 0xFF, 0x0200, 3, 0x77}, {2, 0x00, 0x0200, 2, 0x77}, {1, 0xFF, 0x0204, 1, 0xFF},
      {1, 0xFF, 0x0200, 0, 0x77}, {1, 0x00, 0x0200, 1, 0x77}, {1, 0xFF, 0x0600, 2, 0x77},
      {0, 0x00, 0x0204, 1, 0x77}, {0, 0x00, 0x0200, 0, 0x77}, {0, 0xFF, 0x0600, 2, 0x77},
      {0, 0x00, 0x0604, 2, 0x77}, {3, 0xFF, 0x0604, 3, 0x77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anim << " " << c.end << " " << c.flags);
    poke8(kWork + 9, 0);
    poke8(kWork + 172, c.anim);
    poke8(kWork + 173, 0x77);
    poke8(kWork + 167, c.end);
    set_flags(c.flags);
    expect_effect(kWork, {{172, 1, c.anim_after}, {173, 1, c.prev_after}});
    expect_calls({{kPhaseStub, {kWork, kExt}}});
    call(kFly, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 172), c.anim_after);
    EXPECT_EQ(peek8(kWork + 173), c.prev_after);
  }
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 4);
  poke16(kWork + 10, 0x0303);
  set_flags(0x0201);
  expect_effect(kWork, {{10, 2, 0}, {808, 2, 0x0200}});
  expect_calls({{peek32(kPhases + 16), {kWork, kExt}}});  // the word past the table
  call(kFly, kWork, kExt);
  EXPECT_EQ(bytes(kWork + 8, 4), (std::vector<uint8_t>{1, 4, 0, 0}));
  EXPECT_EQ(flags() & 1, 0u);
}

// A right turn: the heading down by 32 within 12 bits, the bank up by 8
// while below 128, the sway dropped.
TEST_F(GunshipTest, ARightTurnBanksTowards128) {
  const struct {
    uint32_t heading, heading_after;
    int bank, bank_after;
  } cases[] = {{10, 4074, 120, 128}, {500, 468, 128, 128}, {32, 0, 124, 132}, {0, 4064, -7, 1}};
  for (const auto& c : cases) {
    set_flags(0x0020);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 88, uint32_t(c.bank));
    poke16(kWork + 820, 9);
    expect_effect(kWork,
                  {{86, 2, c.heading_after}, {88, 2, uint16_t(c.bank_after)}, {820, 2, 0xFFFF}});
    expect_calls({});
    call(kTurnBank, kWork, kExt);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after) << c.heading;
    EXPECT_EQ(peek_s16(kWork + 88), c.bank_after) << c.bank;
    EXPECT_EQ(peek_s16(kWork + 820), -1);
  }
}

// The dive ends above -192 or on the ground.
TEST_F(GunshipTest, TheDiveEndsNearTheGround) {
  struct {
    int32_t y;
    uint32_t contact;
    int32_t on_ground;
    uint32_t step;
  } cases[] = {{-200, 0, 0, 3}, {-199, 0, 0, 4}, {-1000, 0x1000, 0, 4}, {-1000, 0, 1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    poke8(kWork + 10, 3);
    place(0, c.y, 0);
    poke16(kWork + 830, 8);
    poke16(kWork + 818, 70);
    poke32(kWork + 832, c.contact);
    poke32(kWork + 836, uint32_t(c.on_ground));
    // Straight down from frame 60 on; smoke while still high.
    std::vector<field_value> writes{{10, 1, c.step},
                                    {22, 2, uint16_t(c.y + 8)},
                                    {32, 4, uint32_t(c.y + 8) << 16},
                                    {818, 2, 71}};
    if (c.step == 4) writes.push_back({812, 2, 0});
    expect_effect(kWork, writes);
    // Still high: smoke at the place after the fall.
    if (c.step == 3) {
      const uint32_t e = next_fx();
      expect_effect(e, {{0, 1, 1},
                        {2, 2, 0x030B},
                        {9, 1, peek8(kWork + 810) & 0x0F},
                        {12, 4, 0x08140000},
                        {28, 2, peek16(kWork + 20)},
                        {30, 2, uint16_t(c.y + 8)},
                        {32, 2, peek16(kWork + 24)}});
    }
    expect_calls(c.step == 3 ? std::vector<port_test::expected_call>{{"func_80031618"}}
                             : std::vector<port_test::expected_call>{});
    call(kCrash, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 10), c.step);
    EXPECT_EQ(peek_s16(kWork + 22), c.y + 8);
  }
}

// The dive falls faster on its 10th, 30th and 50th frame (8, 12, 16 a
// frame) and moves on at 256 before its 60th.
TEST_F(GunshipTest, TheDiveFallsFasterOnItsFrames) {
  struct {
    int32_t frame, fall;
    std::vector<uint32_t> moves;
  } cases[] = {{0, 4, {256}},   {9, 4, {256}},   {10, 8, {256}},  {11, 4, {256}}, {30, 12, {256}},
               {31, 4, {256}},  {50, 16, {256}}, {59, 4, {256}},  {60, 4, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    import_calls.clear();
    fx.clear();
    poke8(kWork + 10, 3);
    place(300, -3000, 700);
    poke16(kWork + 830, 4);
    poke16(kWork + 818, uint32_t(c.frame));
    poke32(kWork + 832, 0);
    poke32(kWork + 836, 0);
    // The smoke finds no free work.
    expect_effect(kWork, {{22, 2, uint16_t(-3000 + c.fall)},
                          {32, 4, uint32_t(-3000 + c.fall) << 16},
                          {818, 2, uint32_t(c.frame + 1)},
                          {830, 2, uint32_t(c.fall)}});
    std::vector<port_test::expected_call> calls;
    if (!c.moves.empty()) calls.push_back({"func_8002FEA4", {kWork, 256u, 0u, 0u}});
    calls.push_back({"func_80031618"});
    expect_calls(calls);
    call(kCrash, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 10), 3u);
    EXPECT_EQ(peek_s16(kWork + 830), c.fall);
    EXPECT_EQ(peek_s16(kWork + 22), -3000 + c.fall);
    EXPECT_EQ(args_of("func_8002FEA4", 1), c.moves);
  }
}

// The explosion: blasts on d = 0, 4, 8, the wreck on d = 4 (no longer
// drawn), then the end; a blast without a free work still sounds, at the
// gunship.
TEST_F(GunshipTest, TheWreckOnTheFifthExplosionFrame) {
  poke8(kWork + 10, 4);
  poke16(kWork + 812, 0);
  poke8(kWork, 3);
  place(500, -100, 700);
  poke16(kWork + 86, 0x321);
  poke16(kWork + 830, 16);
  set_flags(0x0608);  // destroyed in the crash pose, the course check kept
  fx = {kFx, 0};
  for (uint32_t d = 0; d < 10; ++d) {
    // Falling 16 a frame; the wreck on 4 (the gunship no longer drawn);
    // a blast on 0, 4 and 8 (only the first finds a work); 9 ends.
    const int32_t y = -100 + 16 * int32_t(d + 1);
    std::vector<field_value> writes{
        {22, 2, uint16_t(y)}, {32, 4, uint32_t(y) << 16}, {818, 2, d + 1}};
    writes.push_back(d == 9 ? field_value{10, 1, 5} : field_value{812, 2, d + 1});
    if (d == 4) writes.push_back({0, 1, 1});
    expect_effect(kWork, writes);
    // The blast of d = 0 (class 128 subtype 66) at the place after the
    // fall, the random draws 0; the wreck on d = 4: alive, class 0 subtype
    // 1, routine 1, at the gunship's place with its angles.
    if (d == 0) {
      expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 500}, {58, 2, uint16_t(y)},
                          {60, 2, 700}});
    }
    if (d == 4) {
      expect_effect(kWreck, {{0, 1, 1},
                             {2, 2, 0x0100},
                             {4, 1, 1},
                             {8, 4, 0},
                             {12, 4, 0},
                             {20, 2, 500},
                             {22, 2, uint16_t(y)},
                             {24, 4, peek32(kWork + 24)},
                             {28, 4, 500u << 16},
                             {32, 4, uint32_t(y) << 16},
                             {36, 4, 700u << 16},
                             {84, 4, peek32(kWork + 84)},
                             {88, 4, peek32(kWork + 88)}});
    }
    std::vector<port_test::expected_call> calls;
    if (d == 4)
      calls = {{"func_80031418"},
               {"func_8002FEA4", {kWreck, uint32_t(-768), uint32_t(-1024), 0u}},
               {"func_80047148", {kWork, kWork + 20}}};
    if (d == 0)
      calls.insert(
          calls.end(),
          {{"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"Sound_call2", {161u, kFx + 56}}});
    if (d == 4 || d == 8) calls.insert(calls.end(), {{"func_80031618"}, sound(161)});
    expect_calls(calls);
    call(kCrash, kWork, kExt);
    if (d == 3) { EXPECT_EQ(peek8(kWork) & 2, 2u); }
    if (d == 4) { EXPECT_EQ(peek8(kWork) & 2, 0u); }
  }
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(count("func_80031418"), 1u);
  EXPECT_EQ(peek16(kWreck + 2), 0x0100u);
  EXPECT_EQ(peek8(kWreck + 4), 1u);
  EXPECT_EQ(peek8(kWreck), 1u);
  EXPECT_EQ(peek_s16(kWreck + 20), 500);
  EXPECT_EQ(peek_s16(kWreck + 22), -100 + 5 * 16);
  EXPECT_EQ(peek16(kWreck + 86), 0x321u);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().args[0], kWreck);
  EXPECT_EQ(moves.back().args[1], uint32_t(-768));
  EXPECT_EQ(moves.back().args[2], uint32_t(-1024));
  EXPECT_EQ(peek16(kFx + 2), 0x4280u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{161, 161, 161}));
  const auto s = calls_of("Sound_call2");
  EXPECT_EQ(s[0].args[1], kFx + 56);
  EXPECT_EQ(s[1].args[1], kWork + 20);
  expect_effect(kWork, {{808, 2, 0x0609}, {818, 2, 11}});
  expect_calls({});
  call(kCrash, kWork, kExt);
  EXPECT_EQ(flags() & 1, 1u);
}

}  // namespace st05_gunship_test
