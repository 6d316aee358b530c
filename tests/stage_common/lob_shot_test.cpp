// The thrown sprite shot of q5_st05, the forest's ballistic shot of q5_st0c,
// the lob shots of q5_st0a, q5_st0b (the arc shots), q5_st10, q5_st11,
// q5_st17 and q5_st1d, the dropped shot of q5_st19 and the sprite shot of
// q5_st1a (each copy with its own
// texture coordinate tables): its look,
// size, damage and lifetime by kind bits, the flight with its frames, end by
// lifetime or ground, the burst on the player or the map, and the two burst
// set-ups.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace lob_shot_test {

namespace {

using port_test::expected_call;

// A copy of the shot: its module, routines and texture coordinate tables.
struct lob_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, fly, burst;
  uint32_t frames, frames_alt;
  uint32_t blast_setup, puff_setup;
};
void PrintTo(const lob_copy& c, std::ostream* os) { *os << c.name; }
const lob_copy kCopies[] = {
    {"q5_st05", &q5_st05::kModule, 0x80120560, 0x80120724, 0x8012098C, 0x80131CC4, 0x80131CD0,
     0x801209F8, 0x80120A38},
    {"q5_st0a", &q5_st0a::kModule, 0x8010FD54, 0x8010FF18, 0x80110180, 0x801163D4, 0x801163E0,
     0x801101EC, 0x8011022C},
    {"q5_st0b", &q5_st0b::kModule, 0x8010F534, 0x8010F6F8, 0x8010F960, 0x8011B61C, 0x8011B628,
     0x8010F9CC, 0x8010FA0C},
    {"q5_st0c", &q5_st0c::kModule, 0x80108CDC, 0x80108EA0, 0x80109108, 0x8010D6D8, 0x8010D6E4,
     0x80109174, 0x801091B4},
    {"q5_st10", &q5_st10::kModule, 0x8010A700, 0x8010A8C4, 0x8010AB2C, 0x801148A8, 0x801148B4,
     0x8010AB98, 0x8010ABD8},
    {"q5_st11", &q5_st11::kModule, 0x801071A0, 0x80107364, 0x801075CC, 0x8010A460, 0x8010A46C,
     0x80107638, 0x80107678},
    {"q5_st1d", &q5_st1d::kModule, 0x8010F9B4, 0x8010FB78, 0x8010FDE0, 0x80114EE4, 0x80114EF0,
     0x8010FE4C, 0x8010FE8C},
    {"q5_st17", &q5_st17::kModule, 0x80110774, 0x80110938, 0x80110BA0, 0x8011C0EC, 0x8011C0F8,
     0x80110C0C, 0x80110C4C},
    {"q5_st19", &q5_st19::kModule, 0x80109BB4, 0x80109D78, 0x80109FE0, 0x80118058, 0x80118064,
     0x8010A04C, 0x8010A08C},
    {"q5_st1a", &q5_st1a::kModule, 0x8011F578, 0x8011F73C, 0x8011F9A4, 0x80133060, 0x8013306C,
     0x8011FA10, 0x8011FA50},
};

constexpr uint32_t kWork = 0x8009CF88;  // slot 0 of the 268-byte pool, id 96
constexpr uint32_t kMask268 = 0x800987CC;
constexpr uint32_t kMask72 = 0x80098838;
constexpr uint32_t kWork72 = 0x800A3B40;

class LobShotTest : public testing::WithParamInterface<lob_copy>,
                    public port_test::StageLibraryTest {
 protected:
  LobShotTest()
      : StageLibraryTest({GetParam().module}),
        kInit(GetParam().init),
        kFly(GetParam().fly),
        kBurst(GetParam().burst),
        kFrames(GetParam().frames),
        kFramesAlt(GetParam().frames_alt) {
    load(GetParam().module);
    for (uint32_t k = 0; k < 6; ++k) {
      poke16(kFrames + 2 * k, 0x10 * (k + 1) | (0x10 * (k + 1) + 1) << 8);
      poke16(kFramesAlt + 2 * k, (0x80 + k) | (0xC0 + k) << 8);
    }
    for (const char* quiet : {"func_800341BC", "func_80037738", "func_8002CA10"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return contact; });
    poke32(kMask268, 0x80000000);
    spawn(0x03, 100, -200, 50);
  }
  // The shot as its spawner leaves it (over zeros, or over the kit's
  // pattern where a case checks every byte of it).
  void spawn(uint32_t kind, int32_t x, int32_t y, int32_t z, bool over_pattern = false) {
    if (over_pattern) {
      fill_pattern(kWork, 268);
    } else {
      fill(kWork, 268, 0);
    }
    poke8(kWork, 1);
    poke8(kWork + 1, 96);
    poke8(kWork + 15, kind);
    put_words(kWork + 20, {uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16, uint32_t(uint16_t(z))});
    put_words(kWork + 28, {uint32_t(x) << 16, uint32_t(y) << 16, uint32_t(z) << 16});
    poke32(kWork + 188, 0x12345678);
    poke32(kWork + 120, 0xDEAD);
    poke32(kWork + 16, 0xBEEF);
  }
  // The first n argument words of a recorded call.
  static std::vector<uint32_t> first(const port_test::call_words& a, size_t n) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(a[i]);
    return out;
  }
  // The look a kind starts with: the cell (u, v), the texture and colour
  // words, the size, the damage and the lifetime.
  struct look {
    uint32_t uv, texture, colour, size, damage, life;
  };
  static look look_of(uint32_t kind) {
    const bool animated = kind & 0x01;
    return {animated ? ((kind & 0x08) ? 0xC080u : 0x1110u) : 0x8040u,
            animated ? 0x3D48000Eu : 0x3D08000Eu,
            (!animated && (kind & 0x10)) ? 0x2C6060C0u : 0x2C808080u,
            (kind & 0x02) ? 16u : 32u,
            (kind & 0x02) ? 8u : ((kind & 0x10) ? 32u : 4u),
            (kind & 0x20) ? 75u : 240u};
  }
  // The attack volume at the position (slot 96, the result record +188)
  // and the map move.
  static std::vector<expected_call> volume_calls(uint32_t size, uint32_t damage) {
    return {{"func_800341BC", {kWork + 20, size, 0, 0xA000, 96, kWork + 188, damage | 0x08000000, 0, 128}},
            {"func_80049C24", {kWork}}};
  }
  // The start of a shot of `kind` spawned at (x, y, z), stated whole.
  void expect_start(uint32_t kind, int32_t x, int32_t y, int32_t z) {
    const look l = look_of(kind);
    expect_calls(volume_calls(l.size, l.damage));
    expect_effect(kWork, {{0, 1, 0x23},           {8, 1, contact ? 2u : 1u}, {11, 1, l.life},
                          {14, 1, l.damage},       {16, 4, 0},               {120, 4, 0},
                          {136, 4, l.texture},     {140, 4, l.colour},
                          {144, 2, uint32_t(x) & 0xFFFF}, {146, 2, uint32_t(y) & 0xFFFF},
                          {148, 2, uint32_t(z) & 0xFFFF}, {150, 2, l.uv},
                          {152, 2, l.size},        {154, 2, 0},              {188, 4, 0}});
  }
  void start(uint32_t kind, int32_t x, int32_t y, int32_t z) {
    spawn(kind, x, y, z);
    expect_start(kind, x, y, z);
    call(kInit, kWork);
  }
  // A flight frame's calls: the shadow of an animated shot, the release of
  // a shot that ends or the rounding of its moved position, then (unless
  // the volume reached the player) the volume, the map move and, for
  // kinds that damage cells, the cell damage by the move's result.
  std::vector<expected_call> fly_calls(uint32_t kind, bool ends, bool reached, uint32_t contact_result) {
    std::vector<expected_call> out;
    if (kind & 0x01) out.push_back({"func_8002CA10", {kWork + 20, 48, 512, 0}});
    if (ends) {
      out.push_back({"func_800318D8", {kWork}});
    } else {
      out.push_back({"func_80030150", {kWork + 28, kWork + 20}});
    }
    if (reached) return out;
    const look l = look_of(kind);
    for (const expected_call& v : volume_calls(l.size, l.damage)) out.push_back(v);
    if (!(kind & 0x04)) out.push_back({"func_80037738", {contact_result, 40}});
    return out;
  }
  uint32_t uv() { return peek16(kWork + 150); }
  uint32_t volumes() const { return uint32_t(calls_of("func_800341BC").size()); }
  const uint32_t kInit, kFly, kBurst, kFrames, kFramesAlt;
  uint32_t contact = 0;
};

TEST_P(LobShotTest, TheStartByKindBits) {
  const struct {
    uint32_t kind;
    uint32_t uv, texture, colour;
    uint32_t size, damage, lifetime;
  } cases[] = {
      {0x03, 0x1110, 0x3D48000E, 0x2C808080, 16, 8, 240},  // animated, small
      {0x21, 0x1110, 0x3D48000E, 0x2C808080, 32, 4, 75},   // animated, short life
      {0x09, 0xC080, 0x3D48000E, 0x2C808080, 32, 4, 240},  // the other frame table
      {0x31, 0x1110, 0x3D48000E, 0x2C808080, 32, 32, 75},
      {0x10, 0x8040, 0x3D08000E, 0x2C6060C0, 32, 32, 240},  // fixed cell
      {0x12, 0x8040, 0x3D08000E, 0x2C6060C0, 16, 8, 240},
      {0x00, 0x8040, 0x3D08000E, 0x2C808080, 32, 4, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << std::hex << c.kind);
    spawn(c.kind, 100, -200, 50);
    poke16(kWork + 154, 0x7777);
    const size_t before = volumes();
    expect_calls(volume_calls(c.size, c.damage));
    expect_effect(kWork, {{0, 1, 0x23},        {8, 1, 1},           {11, 1, c.lifetime},
                          {14, 1, c.damage},    {16, 4, 0},          {120, 4, 0},
                          {136, 4, c.texture},  {140, 4, c.colour},  {144, 2, 100},
                          {146, 2, 0xFF38},     {148, 2, 50},        {150, 2, c.uv},
                          {152, 2, c.size},     {154, 2, 0},         {188, 4, 0}});
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork), 0x23u);
    EXPECT_EQ(uv(), c.uv);
    EXPECT_EQ(peek32(kWork + 136), c.texture);
    EXPECT_EQ(peek32(kWork + 140), c.colour);
    expect_svector(kWork + 144, 100, -200, 50);
    EXPECT_EQ(peek16(kWork + 152), c.size);
    EXPECT_EQ(peek16(kWork + 154), 0u);
    EXPECT_EQ(peek8(kWork + 14), c.damage);
    EXPECT_EQ(peek8(kWork + 11), c.lifetime);
    EXPECT_EQ(peek32(kWork + 188) | peek32(kWork + 120) | peek32(kWork + 16), 0u);
    ASSERT_EQ(volumes(), before + 1);
    EXPECT_EQ(first(calls_of("func_800341BC").back().args, 9),
              (std::vector<uint32_t>{kWork + 20, c.size, 0, 0xA000, 96, kWork + 188,
                                     c.damage | 0x08000000, 0, 128}));
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

TEST_P(LobShotTest, MapContactAtTheStartBurstsAtOnce) {
  contact = 0x1000;
  expect_start(0x03, 100, -200, 50);
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
}

// Animated shots step their frame from the lifetime ((240 - life) mod 6)
// and drop a shadow; the others turn their sprite by 8 a frame in 0..63.
TEST_P(LobShotTest, TheFlightsFramesFollowTheLifetime) {
  const struct {
    uint32_t kind;
    std::vector<uint32_t> uvs;
  } cases[] = {
      {0x03, {0x2120, 0x3130, 0x4140, 0x5150, 0x6160, 0x1110, 0x2120}},
      {0x21, {0x5150, 0x6160, 0x1110, 0x2120}},
      {0x09, {0xC181, 0xC282}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << std::hex << c.kind);
    start(c.kind, 100, -200, 50);
    const size_t shadows = calls_of("func_8002CA10").size();
    for (uint32_t i = 0; i < c.uvs.size(); ++i) {
      // Still in the air (no speed): only the lifetime and the cell move.
      expect_calls(fly_calls(c.kind, false, false, 0));
      expect_effect(kWork, {{11, 1, look_of(c.kind).life - 1 - i}, {150, 2, c.uvs[i]},
                            {140, 4, 0x2C808080}, {188, 4, 0}});
      call(kFly, kWork);
      EXPECT_EQ(uv(), c.uvs[i]) << "flight call " << i + 1;
      EXPECT_EQ(peek32(kWork + 140), 0x2C808080u);
    }
    const auto shadow = calls_of("func_8002CA10");
    ASSERT_EQ(shadow.size(), shadows + c.uvs.size());
    EXPECT_EQ(first(shadow.back().args, 4), (std::vector<uint32_t>{kWork + 20, 48, 512, 0}));
  }
  start(0x10, 100, -200, 50);
  const size_t shadows = calls_of("func_8002CA10").size();
  uint32_t life = 240;
  for (uint32_t turn : {8u, 16u, 24u, 32u, 40u, 48u, 56u, 0u, 8u}) {
    expect_calls(fly_calls(0x10, false, false, 0));
    expect_effect(kWork, {{11, 1, --life}, {154, 2, turn}, {188, 4, 0}});
    call(kFly, kWork);
    EXPECT_EQ(peek16(kWork + 154), turn);
    EXPECT_EQ(uv(), 0x8040u);
  }
  EXPECT_EQ(calls_of("func_8002CA10").size(), shadows);
}

// The flight moves by its velocity after adding the acceleration (1/256
// units), and the sprite follows the position.
TEST_P(LobShotTest, TheFlightAcceleratesAndMoves) {
  start(0x10, 100, -200, 50);
  put_words(kWork + 68, {uint32_t(256) | uint32_t(uint16_t(-512)) << 16, 0});
  put_words(kWork + 76, {uint32_t(16) << 16, uint32_t(uint16_t(-128))});
  expect_calls(fly_calls(0x10, false, false, 0));
  expect_effect(kWork, {{11, 1, 239},
                        {154, 2, 8},
                        {20, 2, 101}, {22, 2, uint32_t(-202) & 0xFFFF}, {24, 2, 50},
                        {28, 4, uint32_t(100 * 65536 + 256 * 256)},
                        {32, 4, uint32_t(-200 * 65536 - 496 * 256)},
                        {36, 4, uint32_t(50 * 65536 - 128 * 256)},
                        {70, 2, uint32_t(-496) & 0xFFFF}, {72, 2, uint32_t(-128) & 0xFFFF},
                        {144, 2, 101}, {146, 2, uint32_t(-202) & 0xFFFF}, {148, 2, 50},
                        {188, 4, 0}});
  call(kFly, kWork);
  expect_svector(kWork + 68, 256, -496, -128);
  EXPECT_EQ(peek_s32(kWork + 28), 100 * 65536 + 256 * 256);
  EXPECT_EQ(peek_s32(kWork + 32), -200 * 65536 - 496 * 256);
  EXPECT_EQ(peek_s32(kWork + 36), 50 * 65536 - 128 * 256);
  // Whole units rounded: z 49.5 gives 50.
  expect_svector(kWork + 20, 101, -202, 50);
  expect_svector(kWork + 144, 101, -202, 50);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The lifetime's last frame and ground level end the shot where it is; the
// volume and the map move of that call still follow.
TEST_P(LobShotTest, TheLifetimeOrTheGroundEndsTheShotWithoutMoving) {
  const struct {
    const char* what;
    int32_t y;
    uint32_t life;
    bool ends;
  } cases[] = {
      {"last frame of its life", -5, 1, true},
      {"spawned at ground level", 0, 240, true},
      {"below the ground", 3, 240, true},
      {"one frame left", -5, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(0x10, 100, c.y, 50);
    poke8(kWork + 11, c.life);
    poke16(kWork + 70, 2560);  // downward, 10 units a frame
    const size_t before = volumes();
    expect_calls(fly_calls(0x10, c.ends, false, 0));
    std::vector<field_value> f = {{11, 1, c.life - 1}, {154, 2, 8}, {188, 4, 0}};
    if (c.ends) {
      f.push_back({0, 1, 0});
    } else {
      f.insert(f.end(), {{22, 2, uint32_t(c.y + 10) & 0xFFFF}, {32, 4, uint32_t(c.y + 10) << 16},
                         {146, 2, uint32_t(c.y + 10) & 0xFFFF}});
    }
    expect_effect(kWork, f);
    call(kFly, kWork);
    EXPECT_EQ(peek8(kWork + 11), c.life - 1);
    EXPECT_EQ(peek8(kWork) == 0, c.ends);
    EXPECT_EQ(peek_s16(kWork + 22), c.ends ? c.y : c.y + 10);
    EXPECT_EQ(volumes(), before + 1);
    if (c.ends) {
      EXPECT_EQ(peek32(kMask268), 0x80000000u) << "freed after the frame";
    }
  }
}

// A volume that reached the player bursts the shot with no new volume or
// map move; map contact bursts it and damages the cell unless its kind
// spares cells.
TEST_P(LobShotTest, ThePlayerOrTheMapBurstsTheShot) {
  const struct {
    const char* what;
    uint32_t kind, hit_top, contact;
    uint32_t state;
    bool volume;
    int32_t cell_damage;  // -1: none asked
  } cases[] = {
      {"reached the player", 0x01, 0x02, 0x1000, 2, false, -1},
      {"struck the map", 0x01, 0x00, 0x0100, 2, true, 0x0100},
      {"struck the map, sparing cells", 0x05, 0x00, 0x0100, 2, true, -1},
      {"flies on", 0x01, 0x00, 0, 1, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.kind, 100, -200, 50);
    poke8(kWork + 191, c.hit_top);
    contact = c.contact;
    expect_calls(fly_calls(c.kind, false, !c.volume, c.contact));
    expect_effect(kWork, {{8, 1, c.state}, {11, 1, 239}, {150, 2, 0x2120},
                          {140, 4, 0x2C808080}, {188, 4, 0}});
    const size_t volumes_before = volumes();
    const size_t cells_before = calls_of("func_80037738").size();
    const size_t moves_before = calls_of("func_80049C24").size();
    call(kFly, kWork);
    contact = 0;
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek32(kWork + 188), 0u);
    EXPECT_EQ(volumes(), volumes_before + (c.volume ? 1 : 0));
    EXPECT_EQ(calls_of("func_80049C24").size(), moves_before + (c.volume ? 1 : 0));
    const auto cells = calls_of("func_80037738");
    if (c.cell_damage < 0) {
      EXPECT_EQ(cells.size(), cells_before);
    } else {
      ASSERT_EQ(cells.size(), cells_before + 1);
      EXPECT_EQ(first(cells.back().args, 2), (std::vector<uint32_t>{uint32_t(c.cell_damage), 40}));
    }
  }
}

// The burst: an animated shot leaves the common blast (0x80/0x42) at its
// position, another the common puff (0x83) at its x and z, height -1; a
// full 72-byte pool leaves nothing. The shot is released in every case.
TEST_P(LobShotTest, TheBurstLeavesItsEffectAndReleasesTheShot) {
  const struct {
    const char* what;
    uint32_t kind;
    bool pool_full;
  } cases[] = {{"blast", 0x01, false}, {"puff", 0x00, false}, {"no free work", 0x01, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spawn(c.kind, 100, -200, 50, true);
    poke16(kWork + 26, 0x4321);
    fill_pattern(kWork72, 72);
    const std::vector<uint8_t> fx_before = bytes(kWork72, 72);
    poke32(kMask72, c.pool_full ? 0xFFFFFFFF : 0);
    poke32(kMask72 + 4, c.pool_full ? 0xFFFFFFFF : 0);
    poke32(kMask268, 0x80000000);
    expect_calls({{"func_80031618"}, {"func_800318D8", {kWork}}});
    expect_effect(kWork, {{0, 1, 0}});
    call(kBurst, kWork);
    EXPECT_EQ(peek8(kWork), 0u);
    if (c.pool_full) {
      EXPECT_EQ(bytes(kWork72, 72), fx_before) << "no work handed, none written";
      continue;
    }
    // The work as the allocator hands it out (class and subtype 0, run
    // flags 3, the header words +8, +12, +16 cleared), then set up.
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (c.kind & 1) {
      f.insert(f.end(), {{0, 1, 7}, {2, 1, 0x80}, {3, 1, 0x42}});
      const std::vector<uint8_t> pos = bytes(kWork + 20, 8);
      for (uint32_t i = 0; i < 8; ++i) f.push_back({56 + i, 1, pos[i]});
    } else {
      f.insert(f.end(), {{0, 1, 3}, {2, 1, 0x83}, {3, 1, 0},
                         {28, 2, 100}, {30, 2, 0xFFFF}, {32, 2, 50}});
    }
    EXPECT_TRUE(writes_only(kWork72, fx_before, f));
    if (c.kind & 1) {
      EXPECT_EQ(peek8(kWork72), 7u);
      EXPECT_EQ(peek8(kWork72 + 2), 0x80u);
      EXPECT_EQ(peek8(kWork72 + 3), 0x42u);
      EXPECT_EQ(words(kWork72 + 56, 2), words(kWork + 20, 2));
    } else {
      EXPECT_EQ(peek8(kWork72), 3u);
      EXPECT_EQ(peek8(kWork72 + 2), 0x83u);
      EXPECT_EQ(peek8(kWork72 + 3), 0u);
      expect_svector(kWork72 + 28, 100, -1, 50);
    }
  }
}

// The two set-ups by their entries, on an effect work full of a pattern:
// the blast writes flags 7, class 0x80, subtype 0x42 and the source's 8
// bytes from +20 at +56; the puff flags 3, class 0x83, subtype 0 and the
// source's x, -1 and its z at +28; nothing else changes.
TEST_P(LobShotTest, TheSetUpsWriteOnlyTheirFields) {
  for (bool blast : {true, false}) {
    SCOPED_TRACE(blast);
    spawn(0x01, -321, 654, 987);
    poke16(kWork + 26, 0x4321);
    fill_pattern(kWork72, 72);
    std::vector<uint8_t> after = bytes(kWork72, 72);
    const std::vector<uint8_t> before = after;
    expect_calls({});
    expect_effect(kWork, {});
    call(blast ? GetParam().blast_setup : GetParam().puff_setup, kWork, kWork72);
    after[0] = blast ? 7 : 3;
    after[2] = blast ? 0x80 : 0x83;
    after[3] = blast ? 0x42 : 0;
    if (blast) {
      const std::vector<uint8_t> pos = bytes(kWork + 20, 8);
      std::copy(pos.begin(), pos.end(), after.begin() + 56);
    } else {
      const uint8_t puff[] = {uint8_t(-321 & 0xFF), uint8_t((-321 >> 8) & 0xFF), 0xFF, 0xFF,
                              uint8_t(987 & 0xFF), uint8_t(987 >> 8)};
      std::copy(std::begin(puff), std::end(puff), after.begin() + 28);
    }
    EXPECT_EQ(bytes(kWork72, 72), after);
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 72; ++i)
      if (after[i] != before[i]) f.push_back({i, 1, after[i]});
    f.insert(f.end(), {{0, 1, after[0]}, {2, 1, after[2]}, {3, 1, after[3]}});
    EXPECT_TRUE(writes_only(kWork72, before, f));
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, LobShotTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<lob_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace lob_shot_test
