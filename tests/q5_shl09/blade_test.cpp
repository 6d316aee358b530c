// The blade (q5_shl09) run at its console addresses on a synthetic image:
// the 13-frame swing with its blade and reach segments, the release of the
// wave and the flash, the blade's tip along the arm, the wave's life, its
// start at the muzzle with its previous place, flight and fade, and the
// flash's six frames.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace blade_test {

namespace {

using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kBladeKind = 0x800D8848;
constexpr uint32_t kStart = 0x800D8884;
constexpr uint32_t kSwing = 0x800D896C;
constexpr uint32_t kWaveKind = 0x800D8A5C;
constexpr uint32_t kWaveStart = 0x800D8A98;
constexpr uint32_t kWaveFly = 0x800D8C64;
constexpr uint32_t kWaveFade = 0x800D8D68;
constexpr uint32_t kFlashKind = 0x800D8E2C;
constexpr uint32_t kFlashStart = 0x800D8E68;
constexpr uint32_t kFlashStep = 0x800D8EDC;
constexpr uint32_t kPoseAttack = 0x800D8F50;
constexpr uint32_t kReachAttack = 0x800D922C;
constexpr uint32_t kWaveSpawn = 0x800D942C;
constexpr uint32_t kFlashSpawn = 0x800D947C;

constexpr uint32_t kSizeRecord = 0x800D96F8;
constexpr uint32_t kWaveDamages = 0x800D9704;
constexpr uint32_t kFlashFrames = 0x800D9724;
constexpr uint32_t kKinds = 0x800D9730;
constexpr uint32_t kBladeStates = 0x800D973C;
constexpr uint32_t kWaveStates = 0x800D9744;
constexpr uint32_t kFlashStates = 0x800D9750;
constexpr uint32_t kLengths = 0x800D9758;
constexpr uint32_t kBladeSizes = 0x800D9778;
constexpr uint32_t kGrowths = 0x800D9798;
constexpr uint32_t kReachSizes = 0x800D97D8;

// Player 0: the part-5 matrix, the muzzle point, the model point, the 16.16
// position, the heading.
constexpr uint32_t kArmMatrix = 0x800B51B0 + 584;
constexpr uint32_t kMuzzle = 0x800B5578;
constexpr uint32_t kModelPoint = 0x800B5558;
constexpr uint32_t kPlPos16 = 0x800B51CC;
constexpr uint32_t kHeading = 0x800B5206;

// The shot pool's second work: the first the blade's releases take.
constexpr uint32_t kSecond = 0x800BFB20 + 268;

constexpr uint32_t kPlayer = 0x800B51B0;
// The slot id byte +1 of the blade's work, the shot pool's first (16).
constexpr uint32_t kSeededSlotId = 16;
// The slot id of a work of the shot pool.
constexpr uint32_t slot_id(uint32_t w) { return 16 + (w - 0x800BFB20) / 268; }

// The facing's calls: the pitch, its matrix built and scaled by 1, the
// forward vector through it.
std::vector<expected_call> aim_calls() {
  return {{"func_80039B80"},
          {"RotMatrixYXZ", {any_word, any_word}},
          {"ScaleMatrix", {any_word, any_word}},
          {"ApplyMatrix", {any_word, any_word, any_word}}};
}
void append(std::vector<expected_call>& out, const std::vector<expected_call>& more) {
  out.insert(out.end(), more.begin(), more.end());
}
// The blade segment's calls: the damage (stat 0 of weapon 9), the model's
// matrix at +140 scaled, given the arm's rotation, its axis taken and
// grown, then the segment of size S from the tip to +20.
std::vector<expected_call> pose_calls(uint32_t w, uint32_t size) {
  return {{"func_800375D4", {kPlayer, 9}},
          {"ScaleMatrix", {w + 140, any_word}},
          {"MulMatrix2", {any_word, w + 140}},
          {"ApplyMatrix", {w + 140, any_word, any_word}},
          {"ScaleMatrix", {w + 140, any_word}},
          {"func_8003430C", {any_word, size, w + 20, size, 512, 0x4000, kSeededSlotId, w + 188,
                             0x28000015, 0, 128}}};
}
// The reach segment's: the damage, the facing, the segment of size R.
std::vector<expected_call> reach_calls(uint32_t w, uint32_t size) {
  std::vector<expected_call> out = {{"func_800375D4", {kPlayer, 9}}};
  append(out, aim_calls());
  out.push_back({"func_8003430C", {any_word, size, any_word, size, 512, 0x4000, kSeededSlotId,
                                   w + 196, 0x28000015, 0, 128}});
  return out;
}
// The wave's segment: size 8 here, 92 behind, damage W.
std::vector<expected_call> wave_attack_calls(uint32_t n, uint32_t damage) {
  return {{"func_8003430C", {n + 20, 8, n + 44, 92, 512, 0x4000, slot_id(n), n + 196,
                             0x08000000 | damage, 0, 128}}};
}

class BladeTest : public port_test::WeaponTest {
 protected:
  BladeTest() : WeaponTest(&q5_shl09::kModule, 9) {
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      const bool up = peek_s16(c.args[1] + 2) == 4096;
      const std::array<int32_t, 3> v =
          up ? axis : direction.value_or(std::array<int32_t, 3>{0, 0, -4096});
      put_vector(c.args[2], v[0], v[1], v[2]);
      return c.args[2];
    });
    answer_import("MulMatrix2", [this](const port_test::import_call& c) {
      identity_seen.push_back(bytes(c.args[1], 18) == identity());
      for (uint32_t i = 0; i < 18; i += 2) poke16(c.args[1] + i, peek16(c.args[0] + i));
      return 0u;
    });
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
    // The model's matrix as the library last scaled it, by its address.
    const port_test::import_answer scale = *scripted_answer("ScaleMatrix");
    answer_import("ScaleMatrix", [this, scale](const port_test::import_call& c) {
      const uint32_t r = scale(c);
      scaled[c.args[0]] = bytes(c.args[0], 18);
      return r;
    });
    put_words(kKinds, {kBladeKind, kWaveKind, kFlashKind});
    put_words(kBladeStates, {kStart, kSwing});
    put_words(kWaveStates, {kWaveStart, kWaveFly, kWaveFade});
    put_words(kFlashStates, {kFlashStart, kFlashStep});
    put_words(kLengths, {2, 3});
    put_words(kBladeSizes, {40, 60});
    put_words(kGrowths, {100, 200, 300, 400});
    put_words(kReachSizes, {80, 120});
    put_words(kWaveDamages, {0x11, 0x22});
    for (uint32_t i = 0; i < 12; ++i) poke8(kFlashFrames + i, 0xA0 + i);
    put_svector(kMuzzle, 10, 20, 30);
    put_svector(kModelPoint, 1, 2, 3);
    poke16(kHeading, 0x0123);
    stats(0x15, 100);
    poke16(kRows + 8, 0x15);  // level 1's damage
  }
  static std::vector<uint8_t> identity() {
    std::vector<uint8_t> b(18, 0);
    for (int i : {0, 8, 16}) b[i + 1] = 0x10;
    return b;
  }
  // A work of `kind` as the blade's release leaves it, over what its slot
  // held (the kit's pattern, its slot id kept): the allocator's header, then
  // live, the blade's class 0x89, the kind and the blade's slot 16; in its
  // state `state`.
  void released(uint32_t w, uint32_t kind, uint32_t state) {
    const uint32_t id = peek8(w + 1);
    fill_pattern(w, 268);
    poke8(w + 1, id);
    as_allocated(w, true);
    poke8(w, 1);
    poke8(w + 2, 0x89);
    poke8(w + 3, kind);
    poke8(w + 12, 16);
    poke8(w + 8, state);
  }
  // The blade's work as the spawn leaves it: at the player's muzzle point
  // (10, 20, 30), the player's heading.
  void blade() { spawned(kShot, 10, 20, 30, 0x123); }

  // The 18 bytes of the matrix at w +140 as the library last scaled it.
  std::vector<field_value> model(uint32_t w) {
    std::vector<field_value> out;
    const std::vector<uint8_t>& m = scaled[w + 140];
    EXPECT_EQ(m.size(), 18u);
    for (uint32_t i = 0; i + 1 < m.size(); i += 2)
      out.push_back({140 + i, 2, uint32_t(m[i] | m[i + 1] << 8)});
    return out;
  }
  // The wave start's calls: the pitch for its angles, its model's matrix
  // built at +140 from +84 and scaled, its velocity's facing, its model
  // bound, its first segment (damage W), its life from stat 2.
  static std::vector<expected_call> wave_start_calls(uint32_t n, uint32_t damage) {
    std::vector<expected_call> out = {{"func_80039B80"},
                                      {"RotMatrixYXZ", {n + 84, n + 140}},
                                      {"ScaleMatrix", {n + 140, any_word}}};
    append(out, aim_calls());
    out.push_back({"func_8002F9C4", {n, n + 3}});
    append(out, wave_attack_calls(n, damage));
    out.push_back({"func_80037634", {kPlayer, 9}});
    return out;
  }
  // What the wave's start leaves in a released work whose +44..+67 held
  // `old44`: at the muzzle point g (its four halfwords), velocity v, the
  // angles (0, 0x123, 1664), its matrix, life `life`.
  std::vector<field_value> wave_started(uint32_t n, std::array<uint32_t, 4> g,
                                        std::array<int, 3> v, uint32_t life) {
    const auto h = [](int i) { return uint32_t(i) & 0xFFFF; };
    std::vector<field_value> out = {{0, 1, 7},   {6, 1, 0x23},  {8, 1, 1},   {14, 1, 4},
                                    {15, 1, life}, {64, 4, left32(40)},
                                    {84, 2, 0},  {86, 2, 0x123}, {88, 2, 1664},
                                    {120, 4, kSizeRecord}, {180, 4, 0x02808080},
                                    {196, 4, 0}, {200, 4, 0}};
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t at : {20u, 44u, 172u}) out.push_back({at + 2 * i, 2, g[i]});
    for (uint32_t i = 0; i < 3; ++i) {
      out.push_back({28 + 4 * i, 4, g[i] << 16});
      out.push_back({52 + 4 * i, 4, g[i] << 16});
      out.push_back({68 + 2 * i, 2, h(v[i])});
    }
    add(out, model(n));
    return out;
  }
  // What a swing frame leaves in the blade: the counter, the muzzle point
  // (10, 20, 30) in +20, +28 and +172, the place before it `prev` (the
  // 16.16 words from +28, then +40), the model's matrix the arm's
  // (here all 0) with 0 in the rest of the 32 bytes, both records cleared.
  static std::vector<field_value> swung(uint32_t counter, std::array<uint32_t, 4> prev,
                                        std::array<uint32_t, 4> prev16) {
    std::vector<field_value> out = {{15, 1, counter}, {188, 4, 0}, {192, 4, 0},
                                    {196, 4, 0},      {200, 4, 0}};
    const uint32_t p[3] = {10, 20, 30};
    for (uint32_t i = 0; i < 3; ++i) {
      out.push_back({20 + 2 * i, 2, p[i]});
      out.push_back({172 + 2 * i, 2, p[i]});
      out.push_back({28 + 4 * i, 4, p[i] << 16});
    }
    for (uint32_t i = 0; i < 4; ++i) {
      out.push_back({44 + 2 * i, 2, prev[i]});
      out.push_back({52 + 4 * i, 4, prev16[i]});
    }
    for (uint32_t at = 140; at < 172; at += 4) out.push_back({at, 4, 0});
    return out;
  }
  // A wave (kind 1) or a flash (kind 2) as the blade releases it: a shot
  // work as the allocator hands it out, then live, the blade's class, the
  // kind and the blade's slot id; a flash also its place.
  static std::vector<field_value> released_as(uint32_t kind, uint32_t cls, uint32_t owner,
                                              std::vector<field_value> more = {}) {
    return merged({handed(true), {{0, 1, 1}, {2, 1, cls}, {3, 1, kind}, {12, 1, owner}}, more});
  }
  // A free slot of the shot pool as the pool holds it: patterned, flags 0,
  // its slot id.
  void free_work(uint32_t w) {
    fill_pattern(w, 268);
    poke8(w, 0);
    poke8(w + 1, 16 + (w - kShot) / 268);
  }
  static void add(std::vector<field_value>& out, const std::vector<field_value>& more) {
    out.insert(out.end(), more.begin(), more.end());
  }

  std::array<int32_t, 3> axis{0, 4096, 0};
  std::vector<bool> identity_seen;
  std::map<uint32_t, std::vector<uint8_t>> scaled;
};

// Through the main entry (the link mark cleared, the kind's routine run):
// the blade segment in frames 0 to 12, the reach in 3 to 5, the release in
// 4, the end in 13.
TEST_F(BladeTest, TheSwingRunsThirteenFrames) {
  struct frame_case {
    int frame;
    uint32_t entries;
    bool released;
  };
  const frame_case cases[] = {
      {0, 2, false},  {1, 2, false},  {2, 2, false}, {3, 4, false}, {4, 4, true},
      {5, 4, false},  {6, 2, false},  {7, 2, false}, {8, 2, false}, {9, 2, false},
      {10, 2, false}, {11, 2, false}, {12, 2, false},
  };
  poke8(level_byte(2), 1);
  blade();
  poke8(kShot + 3, 0x80);
  poke8(kShot + 13, 5);  // fired at a target: link slot 5
  poke32(kLinkMask, 0x040000FF);
  effects_not_stated(
      "thirteen frames through the main entry: the link mask, hit list, sound queue and pool mask "
      "the main executable writes for the states are stated by TheBladeReachesAlongTheArm, "
      "TheReachSegmentLiesAheadOfThePlayer and TheWaveAndTheFlashAreReleasedOnlyIntoAFreeShotWork");
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.frame);
    poke32(kHitCount, 0);
    empty_sound_queue();
    // The main entry's own call: the blade kind's routine, with the link
    // mark cleared from +3.
    expect_calls({{kBladeKind, {kShot}}});
    // The place before: the muzzle point with the spawn's +26, and what the
    // slot held at +40.
    std::vector<field_value> effect = swung(uint32_t(13 - c.frame), {10, 20, 30, 1},
                                            {10 << 16, 20 << 16, 30 << 16, left32(40)});
    if (c.frame == 0) {
      add(effect, {{0, 1, 0x07}, {3, 1, 0}, {6, 1, 0x23}, {8, 1, 1}, {14, 1, 0},
                   {120, 4, kSizeRecord}, {180, 4, 0x02808080}});
    }
    expect_effect(kShot, effect);
    if (c.released) {
      // The wave and the flash, 100 units ahead of the model point (1, 2, 3)
      // along -z, of the blade's class 0x89, owned by the blade's slot 16.
      expect_effect(kSecond, released_as(1, 0x89, 16));
      expect_effect(kSecond + 268,
                    released_as(2, 0x89, 16, {{144, 2, 1}, {146, 2, 2}, {148, 2, uint32_t(-97) & 0xFFFF}}));
    }
    call(kMainEntry, kShot);
    EXPECT_EQ(peek8(kShot + 3), 0u);
    EXPECT_EQ(peek8(kShot), 0x07u);
    EXPECT_EQ(peek32(kHitCount), c.entries);
    EXPECT_EQ(peek8(kSecond) != 0, c.frame >= 4);
    EXPECT_EQ(queued_sound_ids(), c.frame == 0 ? std::vector<uint32_t>{302}
                                               : std::vector<uint32_t>{});
    if (c.released) {
      EXPECT_EQ(peek8(kSecond + 3), 1u) << "the wave first";
      EXPECT_EQ(peek8(kSecond + 268 + 3), 2u) << "then the flash";
    }
  }
  EXPECT_EQ(peek32(kLinkMask), 0x000000FFu) << "the link slot given back at the start";
  EXPECT_EQ(peek8(kShot + 15), 1u);
  expect_calls({{kBladeKind, {kShot}}});
  expect_effect(kShot, {{0, 1, 0}, {15, 1, 0}});
  call(kMainEntry, kShot);
  EXPECT_EQ(peek8(kShot), 0u) << "freed in frame 13";
  EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
  EXPECT_EQ(peek32(kShot + 180), 0x02808080u);
}

// Stat-2 level 0: no wave, the flash still made; a full pool skips both.
TEST_F(BladeTest, TheWaveNeedsTheStat2Level) {
  struct release_case {
    uint32_t stat2_level;
    uint32_t flash_at;
  };
  const release_case cases[] = {{0, kSecond}, {3, kSecond + 268}};
  for (const release_case& c : cases) {
    SCOPED_TRACE(c.stat2_level);
    poke32(kShotAlloc, kSlot0Bit);
    free_work(kSecond);
    free_work(kSecond + 268);
    poke8(level_byte(2), c.stat2_level);
    // The wave (level permitting) in the first free work, the flash in the
    // next, 100 units ahead of the model point (1, 2, 3) along -z.
    if (c.stat2_level != 0) expect_effect(kSecond, released_as(1, 0x89, 16));
    expect_effect(c.flash_at,
                  released_as(2, 0x89, 16, {{144, 2, 1}, {146, 2, 2}, {148, 2, uint32_t(-97) & 0xFFFF}}));
    blade();
    poke8(kShot + 8, 1);
    poke8(kShot + 15, 10);
    // Counter 10: the wave (level permitting) and the flash are tried, then
    // the blade segment and, the new counter 9, the reach.
    std::vector<expected_call> calls;
    if (c.stat2_level != 0) calls.push_back({"func_80031598"});
    append(calls, aim_calls());
    calls.push_back({"func_80031598"});
    append(calls, pose_calls(kShot, 40));
    append(calls, reach_calls(kShot, 80));
    expect_calls(calls);
    // The place left: where the spawn put it (the muzzle point and the
    // spawn's +26), its 16.16 words and what the slot held at +40.
    expect_effect(kShot, swung(9, {10, 20, 30, 1}, {10 << 16, 20 << 16, 30 << 16, left32(40)}));
    call(kSwing, kShot);
    EXPECT_EQ(peek8(c.flash_at + 3), 2u);
    EXPECT_EQ(peek8(c.flash_at + 2), 0x89u);
    EXPECT_EQ(peek8(c.flash_at + 12), 16u);
    EXPECT_EQ(peek8(kShot + 15), 9u);
  }
}

// The releases of the wave and the flash: a free shot work becomes one of
// the blade's class owned by the blade's slot; with all sixteen taken,
// nothing is made and nothing written.
TEST_F(BladeTest, TheWaveAndTheFlashAreReleasedOnlyIntoAFreeShotWork) {
  struct spawn_case {
    const char* what;
    uint32_t entry, alloc;
    bool released;
  };
  const spawn_case cases[] = {{"a wave, the second work free", kWaveSpawn, 0x80000000, true},
                              {"a wave, every work taken", kWaveSpawn, 0xFFFF0000, false},
                              {"a flash, the second work free", kFlashSpawn, 0x80000000, true},
                              {"a flash, every work taken", kFlashSpawn, 0xFFFF0000, false}};
  direction = {2048, 0, -4096};
  for (const spawn_case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool flash = c.entry == kFlashSpawn;
    poke32(kShotAlloc, c.alloc);
    free_work(kSecond);
    blade();
    poke8(kShot + 1, 21);
    std::vector<expected_call> calls;
    if (flash) calls = aim_calls();  // 100 units ahead
    calls.push_back({"func_80031598"});
    expect_calls(calls);
    expect_effect(kShot, {});
    // The allocation's clears (+4 0x30000, +8..+19 and +116..+123 0), then
    // the marks: live, the blade's class, the kind, the blade's slot; a
    // flash's place 100 units ahead of the model point (1, 2, 3).
    std::vector<field_value> made;
    if (c.released) {
      made = {{0, 1, 1}, {2, 1, 0x89}, {3, 1, flash ? 2u : 1u}, {4, 4, 0x30000}, {8, 4, 0},
              {12, 1, 21}, {13, 1, 0}, {14, 2, 0}, {16, 4, 0}, {116, 4, 0}, {120, 4, 0}};
      if (flash) add(made, {{144, 2, 51}, {146, 2, 2}, {148, 2, uint32_t(-97) & 0xFFFF}});
    }
    expect_effect(kSecond, made);
    call(c.entry, kShot);
    EXPECT_EQ(peek32(kShotAlloc), c.released ? 0xC0000000u : 0xFFFF0000u);
  }
}

// The tip: the arm's axis x 5 (as i16) x 256 x A[K] about the muzzle point;
// the model the arm's rotation, grown by the level; the segment of S[K].
TEST_F(BladeTest, TheBladeReachesAlongTheArm) {
  struct pose_case {
    int level;
    std::array<int32_t, 3> axis;
    int tip_x, tip_y, tip_z;
    uint32_t size;
    std::array<int32_t, 3> growth;
  };
  const pose_case cases[] = {
      {0, {0, 4096, 0}, 10, 180, 30, 40, {4296, 4196, 4296}},
      {1, {4096, 0, -2048}, 250, 20, -90, 60, {4496, 4396, 4496}},
      {0, {8192, 0, 0}, -182, 20, 30, 40, {4296, 4196, 4296}},  // 5 x 8192 wraps in 16 bits
  };
  for (uint32_t i = 0; i < 18; i += 2) poke16(kArmMatrix + i, 0x100 + i);
  for (const pose_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(level_byte(0), uint32_t(c.level));
    axis = c.axis;
    scales.clear();
    identity_seen.clear();
    poke32(kHitCount, 0);
    blade();
    expect_calls(pose_calls(kShot, c.size));
    // The arm's matrix grown; the rest of the identity's 32 bytes 0; the
    // segment's record cleared after it.
    std::vector<field_value> effect = {{158, 2, 0}, {160, 4, 0}, {164, 4, 0}, {168, 4, 0},
                                       {188, 4, 0}, {192, 4, 0}};
    for (uint32_t i = 0; i < 18; i += 2)
      effect.push_back({140 + i, 2, ((0x100 + i) * uint32_t(c.growth[(i / 2) % 3])) >> 12});
    expect_effect(kShot, effect);
    call(kPoseAttack, kShot);
    EXPECT_EQ(identity_seen, std::vector<bool>{true});
    // The arm's matrix, column j scaled by growth factor j.
    for (uint32_t i = 0; i < 18; i += 2)
      EXPECT_EQ(peek16(kShot + 140 + i), ((0x100 + i) * uint32_t(c.growth[(i / 2) % 3])) >> 12);
    EXPECT_EQ(scales, (std::vector<std::array<int32_t, 3>>{{4096, 4096, 4096}, c.growth}));
    ASSERT_EQ(peek32(kHitCount), 2u);
    expect_svector(kHitList, c.tip_x, c.tip_y, c.tip_z);
    expect_svector(kHitList + 12, 10, 20, 30);
    EXPECT_EQ(peek16(kHitList + 6), 0x4200u | (c.size >> 2));
    EXPECT_EQ(peek32(kHitWords), 0x28000015u);
    EXPECT_EQ(bytes(kShot + 188, 8), std::vector<uint8_t>(8, 0));
  }
}

// The reach: 120 and 60 units ahead along the facing, 80 up, of R[K], in
// group 0x4000 whoever swings.
TEST_F(BladeTest, TheReachSegmentLiesAheadOfThePlayer) {
  put_vector(kPlPos16, 100 << 16, 200 << 16, 300 << 16);
  direction = {2048, 1024, -4096};
  poke8(level_byte(0), 1);
  poke32(kAimFlag, 1);
  poke32(kAimPitch, 0x40);
  blade();
  poke8(kShot + 12, 1);
  expect_calls(reach_calls(kShot, 120));
  expect_effect(kShot, {{196, 4, 0}, {200, 4, 0}});  // the record cleared after it
  call(kReachAttack, kShot);
  EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{0x40, 0x123, 0}}));
  ASSERT_EQ(peek32(kHitCount), 2u);
  // The facing x 60 x 256: (7680, 3840, -15360); 512 and 256 of it.
  expect_svector(kHitList, 160, 150, 180);
  expect_svector(kHitList + 12, 130, 135, 240);
  EXPECT_EQ(peek16(kHitList + 6), 0x4200u | (120 >> 2));
  EXPECT_EQ(bytes(kShot + 196, 8), std::vector<uint8_t>(8, 0));
}

// The wave's life is stat 2 / 50 flight frames, counted before the move:
// 100 moves once, then fades; below 50 the count wraps to 255 moves.
TEST_F(BladeTest, TheWaveFliesForItsLife) {
  struct life_case {
    int stat2;
    uint32_t life;
    int moves;
  };
  const life_case cases[] = {{100, 2, 1}, {49, 0, 255}, {250, 5, 4}};
  for (const life_case& c : cases) {
    SCOPED_TRACE(c.stat2);
    stats(0x15, c.stat2);
    released(kSecond, 1, 0);
    poke8(kSecond + 12, 16);
    angles.clear();
    const std::vector<uint8_t> before = bytes(kSecond, 268);
    expect_calls(wave_start_calls(kSecond, 0x11));
    call(kWaveStart, kSecond);
    EXPECT_TRUE(writes_only(kSecond, before,
                            wave_started(kSecond, {10, 20, 30, 0}, {0, 0, -12800}, c.life)));
    EXPECT_EQ(peek8(kSecond + 15), c.life);
    EXPECT_EQ(peek8(kSecond + 14), 4u);
    EXPECT_EQ(peek8(kSecond + 8), 1u);
    EXPECT_EQ(angles.front(), (std::array<int32_t, 3>{0, 0x123, 1664}));
    expect_svector(kSecond + 68, 0, 0, -12800);
    expect_svector(kSecond + 20, 10, 20, 30);
    int moves = 0;
    map_check(0);
    uint32_t life = c.life;
    while (peek8(kSecond + 8) == 1 && moves < 300) {
      poke32(kHitCount, 0);
      life = (life - 1) & 0xFF;
      if (life == 0) {
        expect_calls({});
        expect_effect(kSecond, {{8, 1, 2}, {15, 1, 0}});
      } else {
        // 50 units along -z a frame; the place left kept behind.
        const uint32_t z = uint32_t(30 - 50 * moves), new_z = z - 50;
        expect_calls({{"func_80037694", {kSecond, 0}}, wave_attack_calls(kSecond, 0x11)[0]});
        expect_effect(kSecond, {{15, 1, life},
                                {20, 2, 10}, {22, 2, 20}, {24, 2, new_z & 0xFFFF},
                                {28, 4, 10 << 16}, {32, 4, 20 << 16}, {36, 4, new_z << 16},
                                {44, 2, 10}, {46, 2, 20}, {48, 2, z & 0xFFFF}, {50, 2, 0},
                                {52, 4, 10 << 16}, {56, 4, 20 << 16}, {60, 4, z << 16},
                                {64, 4, left32(40)},
                                {172, 2, 10}, {174, 2, 20}, {176, 2, new_z & 0xFFFF},
                                {196, 4, 0}, {200, 4, 0}});
      }
      call(kWaveFly, kSecond);
      if (peek32(kHitCount) != 0) ++moves;
    }
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(peek16(kSecond + 24), uint32_t(uint16_t(30 - 50 * c.moves)));
    EXPECT_EQ(peek16(kSecond + 176), peek16(kSecond + 24));
  }
}

// The wave starts at the muzzle point with that point as its previous
// place too (its first segment runs from there), its velocity the facing x
// 50 on every axis; each flight frame keeps the place it leaves.
TEST_F(BladeTest, TheWaveStartsAtTheMuzzleAndKeepsItsPreviousPlace) {
  direction = {1024, -2048, -4096};
  put_words(kMuzzle, {0x0014000A, 0xBEEF001E});  // (10, 20, 30) and its pad
  released(kSecond, 1, 0);
  poke8(kSecond + 12, 16);
  poke32(kHitCount, 0);
  std::vector<uint8_t> before = bytes(kSecond, 268);
  expect_calls(wave_start_calls(kSecond, 0x11));
  call(kWaveStart, kSecond);
  // Stat 2 of 100: a life of 2; 50 x the facing >> 4.
  EXPECT_TRUE(writes_only(kSecond, before,
                          wave_started(kSecond, {10, 20, 30, 0xBEEF}, {3200, -6400, -12800}, 2)));
  EXPECT_EQ(bytes(kSecond + 20, 8), bytes(kMuzzle, 8));
  EXPECT_EQ(bytes(kSecond + 44, 8), bytes(kMuzzle, 8));
  EXPECT_EQ(words(kSecond + 28, 3), (std::vector<uint32_t>{10u << 16, 20u << 16, 30u << 16}));
  EXPECT_EQ(bytes(kSecond + 52, 8), bytes(kSecond + 28, 8));
  EXPECT_EQ(bytes(kSecond + 60, 8), bytes(kSecond + 36, 8));
  expect_svector(kSecond + 68, 3200, -6400, -12800);
  ASSERT_EQ(peek32(kHitCount), 2u);
  expect_svector(kHitList + 12, 10, 20, 30);

  // A flight frame: the place it leaves becomes the previous one.
  map_check(0);
  const std::vector<uint8_t> pos = bytes(kSecond + 20, 8), pos16 = bytes(kSecond + 28, 16);
  expect_calls({{"func_80037694", {kSecond, 0}}, wave_attack_calls(kSecond, 0x11)[0]});
  expect_effect(kSecond, {{15, 1, 1},
                          {20, 2, 22}, {22, 2, 0xFFFB}, {24, 2, 0xFFEC}, {26, 2, 0xBEEF},
                          {28, 4, 0x00168000}, {32, 4, 0xFFFB0000}, {36, 4, 0xFFEC0000},
                          {44, 2, 10}, {46, 2, 20}, {48, 2, 30}, {50, 2, 0xBEEF},
                          {52, 4, 10 << 16}, {56, 4, 20 << 16}, {60, 4, 30 << 16},
                          {64, 4, left32(40)},
                          {172, 2, 22}, {174, 2, 0xFFFB}, {176, 2, 0xFFEC},
                          {196, 4, 0}, {200, 4, 0}});
  call(kWaveFly, kSecond);
  EXPECT_EQ(bytes(kSecond + 44, 8), pos);
  EXPECT_EQ(bytes(kSecond + 52, 16), pos16);
  EXPECT_EQ(words(kSecond + 28, 3),
            (std::vector<uint32_t>{(10u << 16) + 3200 * 256, (20u << 16) - 6400 * 256,
                                   (30u << 16) - 12800 * 256}));
  expect_svector(kSecond + 20, 22, -5, -20);
}

// A hit or map contact sends the wave to its fade at once; its segment is
// 8 here, 92 behind, with the level's damage.
TEST_F(BladeTest, TheWaveEndsOnItsFirstHit) {
  poke8(level_byte(0), 1);
  released(kSecond, 1, 1);
  // In flight as its start and an earlier frame left it: at (5, 6, 7) with
  // the muzzle's halfword 0x4321 after it, moving (3200, -6400, -12800).
  poke8(kSecond + 15, 9);
  put_words(kSecond + 20, {0x00060005, 0x43210007});
  put_words(kSecond + 28, {5 << 16, 6 << 16, 7 << 16});
  put_svector(kSecond + 68, 3200, -6400, -12800);
  map_check(0);
  poke32(kHitCount, 0);
  expect_calls({{"func_80037694", {kSecond, 0}}, wave_attack_calls(kSecond, 0x22)[0]});
  // 256 x the velocity moves it from (5, 6, 7) to (17.5, -19, -43); +44
  // keeps the place, +52 the 16.16 one (and +40, what the slot held).
  expect_effect(kSecond, {{15, 1, 8},
                          {20, 2, 17}, {22, 2, 0xFFED}, {24, 2, 0xFFD5},
                          {28, 4, 0x00118000}, {32, 4, 0xFFED0000}, {36, 4, 0xFFD50000},
                          {44, 2, 5}, {46, 2, 6}, {48, 2, 7}, {50, 2, 0x4321},
                          {52, 4, 5 << 16}, {56, 4, 6 << 16}, {60, 4, 7 << 16}, {64, 4, left32(40)},
                          {172, 2, 17}, {174, 2, 0xFFED}, {176, 2, 0xFFD5},
                          {196, 4, 0}, {200, 4, 0}});
  call(kWaveFly, kSecond);
  ASSERT_EQ(peek32(kHitCount), 2u);
  EXPECT_EQ(peek16(kHitList + 6), 0x4202u);
  EXPECT_EQ(peek16(kHitList + 12 + 6) & 0x1FFu, 92u >> 2);
  EXPECT_EQ(peek32(kHitWords), 0x08000022u);
  map_check(1);
  poke32(kHitCount, 0);
  expect_calls({{"func_80037694", {kSecond, 0}}});
  expect_effect(kSecond, {{8, 1, 2}, {15, 1, 7}});
  call(kWaveFly, kSecond);
  EXPECT_EQ(peek8(kSecond + 8), 2u);
  EXPECT_EQ(peek32(kHitCount), 0u);
}

// The fade: 128, 96, 64, 32 a channel; depth 320 down to 272; freed after
// the fourth frame; no attack.
TEST_F(BladeTest, TheWaveFadesInFourFrames) {
  const uint32_t colours[] = {0x02808080, 0x02606060, 0x02404040, 0x02202020};
  const int depths[] = {320, 304, 288, 272};
  released(kSecond, 1, 2);
  poke8(kSecond + 14, 4);
  put_svector(kSecond + 84, 7, 8, 1664);
  poke32(kHitCount, 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(peek8(kSecond), 0u);
    scales.clear();
    const std::vector<uint8_t> before = bytes(kSecond, 268);
    expect_calls({{kWaveKind, {kSecond}}});
    call(kMainEntry, kSecond);
    std::vector<field_value> effect = {{14, 1, uint32_t(3 - i)}, {180, 4, colours[i]}};
    if (i == 3) effect.push_back({0, 1, 0});
    add(effect, model(kSecond));
    EXPECT_TRUE(writes_only(kSecond, before, effect));
    EXPECT_EQ(peek32(kSecond + 180), colours[i]);
    EXPECT_EQ(scales, (std::vector<std::array<int32_t, 3>>{{512, 512, depths[i]}}));
    EXPECT_EQ(angles.back(), (std::array<int32_t, 3>{7, 8, 1664}));
  }
  EXPECT_EQ(peek8(kSecond), 0u);
  EXPECT_EQ(peek32(kHitCount), 0u);
}

// The flash: 100 units ahead of the model point, then frames 0 to 5 of its
// table, freed at the sixth step.
TEST_F(BladeTest, TheFlashShowsSixFrames) {
  direction = {2048, 0, -4096};
  blade();
  std::vector<expected_call> calls = aim_calls();
  calls.push_back({"func_80031598"});
  expect_calls(calls);
  expect_effect(kShot, {});
  // 100 units ahead of the model point (1, 2, 3): (2048, 0, -4096) x 100 / 16 / 256.
  expect_effect(kSecond, released_as(2, 0x89, 16, {{144, 2, 51}, {146, 2, 2}, {148, 2, uint32_t(-97) & 0xFFFF}}));
  call(kFlashSpawn, kShot);
  EXPECT_EQ(peek8(kSecond), 1u);
  EXPECT_EQ(peek8(kSecond + 3), 2u);
  expect_svector(kSecond + 144, 51, 2, -97);
  EXPECT_EQ(peek8(kSecond + 12), 16u);

  expect_calls({{kFlashKind, {kSecond}}});
  expect_effect(kSecond, {{0, 1, 0x23}, {8, 1, 1}, {13, 1, 0},
                          {136, 2, 0x002C}, {138, 2, 0x3D48}, {140, 4, 0x2E808080},
                          {150, 1, 0xA0}, {151, 1, 0xA1}, {152, 2, 96}, {154, 2, 11}});
  call(kMainEntry, kSecond);
  EXPECT_EQ(peek16(kSecond + 136), 0x002Cu);
  EXPECT_EQ(peek16(kSecond + 138), 0x3D48u);
  EXPECT_EQ(peek32(kSecond + 140), 0x2E808080u);
  EXPECT_EQ(peek16(kSecond + 152), 96u);
  EXPECT_EQ(peek16(kSecond + 154), 11u);
  EXPECT_EQ(peek8(kSecond) & 0x23u, 0x23u);
  for (uint32_t frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(peek8(kSecond + 150), 0xA0 + 2 * frame);
    EXPECT_EQ(peek8(kSecond + 151), 0xA1 + 2 * frame);
    expect_calls({{kFlashKind, {kSecond}}});
    if (frame < 5) {
      expect_effect(kSecond, {{13, 1, frame + 1}, {150, 1, 0xA2 + 2 * frame},
                              {151, 1, 0xA3 + 2 * frame}});
    } else {
      expect_effect(kSecond, {{0, 1, 0}, {13, 1, 6}});
      poke32(kShotPending, 0);
      expect_effect(kShotPending, 4, {{0, 4, 0x40000000}});  // slot 1 released
    }
    call(kMainEntry, kSecond);
  }
  EXPECT_EQ(peek8(kSecond), 0u);
}

}  // namespace

}  // namespace blade_test
