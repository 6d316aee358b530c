// The seeker orb: its start-up (40 units a frame, 180 frames of life), the
// turn of at most 64 a frame, the trail spreading over five frames, the
// first hum, the end tests (struck, raised ground, the player within 256
// on the second frame), and the double burst when the end test and the
// life end in one frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0b/st0b_fixture.h"

namespace seeker_orb_test {

constexpr uint32_t kMain = 0x80112CA8;
constexpr uint32_t kInit = 0x80112D10;
constexpr uint32_t kFly = 0x80112F18;
constexpr uint32_t kEndTest = 0x80113120;
constexpr uint32_t kOrb = 0x8009CF88 + 268 * 3;  // slot 3 of the 268-byte pool
constexpr uint32_t kPending = 0x80098808;
constexpr uint32_t kPrims = 0x80170800;
constexpr uint32_t kAllocated = 0x800987CC;
constexpr uint32_t kSlotBit = 0x80000000u >> 3;

class SeekerOrbTest : public st0b_fixture::St0bTest {
 protected:
  SeekerOrbTest() {
    record({"func_800341BC", "Sound_call2", "func_80031618", "rand"});
    answer_import("rsin", [](const port_test::import_call& c) { return trig(c.args[0], false); });
    answer_import("rcos", [](const port_test::import_call& c) { return trig(c.args[0], true); });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80048EA4", [this](const port_test::import_call&) { return ground; });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      const uint32_t p = next_prim;
      declare_work(p, 40);  // the trail sprite this stand-in hands out
      next_prim += 40;
      return p;
    });
    fill_pattern(kOrb, 268);  // a store of 0 and a field left alone both show
    poke8(kOrb, 1);
    poke8(kOrb + 1, 0x63);
    poke8(kOrb + 2, 32);
    poke8(kOrb + 8, 0);  // as the volley makes it: state 0
    put_halves(kOrb + 20, {1000, -1, 2000, 0});
    poke16(kOrb + 86, 0);  // the heading the volley gave it
    poke32(0x80098928, 0x80170000);
    poke32(0x80170000 + 4 * 32, 0x80170100);
    poke8(0x80170100 + 9, 6);
    poke32(0x8011BC58, kInit);
    poke32(0x8011BC5C, kFly);
    poke32(kOrb + 128, 0x7FFFFFFF);
    poke32(kAllocated, kSlotBit);  // the orb's slot is allocated
    // The orb's texture cell.
    poke8(0x8011BC4C, 0x12);
    poke8(0x8011BC4D, 0x34);
    // The sprites the stand-in hands out lie over a pattern: a word the
    // trail leaves out shows.
    fill_pattern(kPrims, 0x2000);
  }
  // Allocations a burst asks for: two water works and eight sprites.
  static constexpr size_t kPerBurst = 10;
  // A sine or cosine of 0 or a quarter turn, exactly.
  static uint32_t trig(uint32_t angle, bool cosine) {
    const uint32_t a = (angle + (cosine ? 1024 : 0)) & 0xFFF;
    return a == 1024 ? 4096u : a == 3072 ? uint32_t(-4096) : 0u;
  }
  uint32_t turn = 0;
  uint32_t ground = 0;
  uint32_t next_prim = kPrims;
  // The burst's calls with no 72-byte work to be had: the two water works,
  // the ring's random start, each sprite's work and jitter.
  static std::vector<port_test::expected_call> burst_calls() {
    std::vector<port_test::expected_call> calls = {{"func_80031618"}, {"func_80031618"}, {"rand"}};
    for (int i = 0; i < 8; ++i) {
      calls.push_back({"func_80031618"});
      calls.push_back({"rand"});
    }
    return calls;
  }
  static port_test::expected_call registration() {
    return {"func_800341BC", {kOrb + 20, 100, 0, 0x8000, 0x63, kOrb + 196, 0x04000006, 0, 0}};
  }
  // The orb as its rules move it from the fixture's place (1000, -1, 2000):
  // the 16.16 place, the velocity, heading, life, hum and trail.
  struct flight {
    int32_t x16 = 1000 << 16, y16 = -(1 << 16), z16 = 2000 << 16;
    int32_t vx = 0, vz = 0, heading = 0;
    uint32_t life = 180, hum = 0;
    int16_t trail[5][4] = {};
    static int32_t velocity(uint32_t t) { return int32_t(int32_t(t) * -5) >> 1; }
    void aim() {
      vx = velocity(trig(uint32_t(heading) & 0xFFF, false));
      vz = velocity(trig(uint32_t(heading) & 0xFFF, true));
    }
    std::vector<field_value> place() const {
      const uint32_t x = uint16_t(x16 >> 16), y = uint16_t(y16 >> 16), z = uint16_t(z16 >> 16);
      std::vector<field_value> out = {{20, 2, x},   {22, 2, y},   {24, 2, z},   {28, 4, uint32_t(x16)},
                                      {32, 4, uint32_t(y16)},     {36, 4, uint32_t(z16)},
                                      {144, 2, x},  {146, 2, y},  {148, 2, z},  {86, 2, uint16_t(heading)},
                                      {68, 2, uint16_t(vx)},      {70, 2, 0},   {72, 2, uint16_t(vz)},
                                      {10, 1, hum}, {11, 1, life}};
      for (uint32_t k = 0; k < 5; ++k)
        for (uint32_t i = 0; i < 4; ++i) out.push_back({204 + 8 * k + 2 * i, 2, uint16_t(trail[k][i])});
      return out;
    }
  };
  flight orb;
  // The set-up at heading h: the 16.16 place, the record, the sprite, the
  // trail and previous places at the place, the velocity, 180 frames,
  // state 1; its own calls (the trig and the registration).
  std::vector<field_value> init_fields(int32_t h) {
    orb.heading = h;
    orb.aim();
    for (auto& slot : orb.trail) {
      slot[0] = 1000;
      slot[1] = -1;
      slot[2] = 2000;
      slot[3] = 0;
    }
    std::vector<field_value> out = orb.place();
    for (field_value f : std::vector<field_value>{
             {0, 1, 3}, {8, 1, 1}, {44, 2, 1000}, {46, 2, uint16_t(-1)}, {48, 2, 2000}, {50, 2, 0},
             {52, 4, 1000u << 16}, {56, 4, uint32_t(-(1 << 16))}, {60, 4, 2000u << 16}, {64, 4, peek32(kOrb + 40)},
             {76, 4, 0}, {80, 2, 0}, {124, 2, 0}, {196, 4, 0}, {200, 4, 0},
             {120, 4, 0x8011BC40}, {136, 4, 0x3DC8002A}, {140, 4, 0x2E808080}, {150, 1, 0x12},
             {151, 1, 0x34}, {152, 2, 100}})
      out.push_back(f);
    return out;
  }
  std::vector<port_test::expected_call> init_calls(int32_t h) {
    return {{"rsin", {uint32_t(h)}}, {"rcos", {uint32_t(h)}}, registration()};
  }
  // A flight frame: the trail shifted, the move, the turn by the answer
  // `turn`, the new velocity, a frame of life, the hum, the trail drawn.
  std::vector<port_test::expected_call> fly(std::vector<field_value>* fields) {
    trail_drawn = false;
    for (int k = 4; k > 0; --k)
      for (int i = 0; i < 4; ++i) orb.trail[k][i] = orb.trail[k - 1][i];
    orb.trail[0][0] = int16_t(orb.x16 >> 16);
    orb.trail[0][1] = int16_t(orb.y16 >> 16);
    orb.trail[0][2] = int16_t(orb.z16 >> 16);
    orb.trail[0][3] = 0;
    orb.x16 += orb.vx * 256;
    orb.z16 += orb.vz * 256;
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kOrb + 20, 0x800B5558, uint32_t(orb.heading) & 0xFFF, 64}}};
    orb.heading += int32_t(turn);
    // The new velocity takes the heading as it stands (the turn is not
    // wrapped).
    calls.push_back({"rsin", {uint32_t(orb.heading)}});
    calls.push_back({"rcos", {uint32_t(orb.heading)}});
    orb.aim();
    orb.life -= 1;
    if (orb.life == 0) {
      // Its life is out: the burst, the release, nothing more.
      for (const auto& b : burst_calls()) calls.push_back(b);
      calls.push_back({"func_800318D8", {kOrb}});
      *fields = orb.place();
      return calls;
    }
    if (orb.life <= 156 && ++orb.hum == 10) {
      orb.hum = 0;
      calls.push_back({"Sound_call2", {331, kOrb + 20}});
    }
    for (int k = 0; k < 5; ++k) calls.push_back({"func_8002D464"});
    *fields = orb.place();
    trail_drawn = true;
    return calls;
  }
  // The whole effect of the frame fly() modelled on the five trail sprites
  // the stand-in hands out from next_prim, when the frame draws them: the
  // command and colour, trail slot k's place, the 32 x 32 cell (u, v) of
  // trail cell k with the CLUT and page, the size 100; +32 is left alone.
  void expect_trail() {
    if (!trail_drawn) return;
    for (uint32_t k = 0; k < 5; ++k) {
      const uint32_t u = peek8(0x8011BC4E + 2 * k), v = peek8(0x8011BC4F + 2 * k);
      expect_effect(next_prim + 40 * k, 40,
                    {{4, 4, 0x2E808080},
                     {8, 2, uint16_t(orb.trail[k][0])},
                     {10, 2, uint16_t(orb.trail[k][1])},
                     {12, 4, (v << 8 | u) | 0x3DC8u << 16},
                     {16, 2, uint16_t(orb.trail[k][2])},
                     {18, 2, uint16_t(orb.trail[k][3])},
                     {20, 4, (v << 8 | (u + 31)) | 0x2Au << 16},
                     {24, 4, 100},
                     {28, 4, ((v + 31) << 8) | u},
                     {36, 4, ((v + 31) << 8) | (u + 31)}});
    }
  }
  bool trail_drawn = false;
  void init_frame(int32_t h) {
    poke16(kOrb + 86, uint32_t(h));
    expect_calls(init_calls(h));
    expect_effect(kOrb, init_fields(h));
    call(kInit, kOrb);
  }
  void fly_frame() {
    std::vector<field_value> fields;
    expect_calls(fly(&fields));
    expect_effect(kOrb, fields);
    expect_trail();
    call(kFly, kOrb);
  }
  // A struck frame of the main routine: `calls` (the end test's), then the
  // release, the flight's frame and the registration; the work ends freed.
  void expect_struck_frame(std::vector<port_test::expected_call> calls) {
    calls.push_back({"func_800318D8", {kOrb}});
    calls.push_back({kFly, {kOrb}});
    calls.push_back(registration());
    expect_calls(calls);
    std::vector<field_value> fields;
    (void)fly(&fields);
    fields.push_back({0, 1, 0});
    expect_effect(kOrb, fields);
    expect_trail();
  }
};

TEST_F(SeekerOrbTest, StartsAt40UnitsAFrameWith180FramesOfLife) {
  poke16(kOrb + 86, 1024);  // rsin 4096: x velocity -40 x 256
  expect_calls({{kInit, {kOrb}}, registration()});
  expect_effect(kOrb, init_fields(1024));
  call(kMain, kOrb);
  EXPECT_EQ(peek8(kOrb + 8), 1u);
  EXPECT_EQ(peek_s16(kOrb + 68), -10240);
  EXPECT_EQ(peek_s16(kOrb + 72), 0);
  EXPECT_EQ(bytes(kOrb + 10, 2), (std::vector<uint8_t>{0, 180}));
  EXPECT_EQ(peek32(kOrb + 136), 0x3DC8002Au);
  EXPECT_EQ(peek16(kOrb + 152), 100u);
  EXPECT_EQ(peek8(kOrb) & 2, 2u);
  const auto reg = calls_of("func_800341BC");
  ASSERT_EQ(reg.size(), 2u) << "the init's and the frame's";
  EXPECT_EQ(reg[0].args[6], 0x04000006u);
  EXPECT_EQ(reg[0].args[5], kOrb + 196);
  // The end test (the ground under it, the previous places kept), the
  // flight, the registration.
  std::vector<field_value> fields;
  (void)fly(&fields);  // the flight's own calls are its case's
  expect_calls({{"func_80048EA4", {kOrb + 20, 0, 0, 0xFFFF}}, {kFly, {kOrb}}, registration()});
  expect_effect(kOrb, fields);
  expect_trail();
  call(kMain, kOrb);
  EXPECT_EQ(peek_s16(kOrb + 20), 1000 - 40);
}

TEST_F(SeekerOrbTest, TurnsAtMost64AFrameUnwrapped) {
  init_frame(0);
  poke16(kOrb + 86, 4090);
  orb.heading = 4090;
  turn = 64;
  fly_frame();
  EXPECT_EQ(peek16(kOrb + 86), 4154u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[2], 4090u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], 0x800B5558u);
  fly_frame();
  EXPECT_EQ(calls_of("func_80031BEC")[1].args[2], 4154u & 0xFFF);
}

TEST_F(SeekerOrbTest, TrailSpreadsOverFiveFrames) {
  poke16(kOrb + 86, 1024);
  init_frame(1024);
  for (int i = 0; i < 5; ++i) fly_frame();
  std::vector<int> xs;
  for (uint32_t k = 0; k < 5; ++k) xs.push_back(peek_s16(kOrb + 204 + 8 * k));
  EXPECT_EQ(xs, (std::vector<int>{1000 - 160, 1000 - 120, 1000 - 80, 1000 - 40, 1000}));
  // Each trail sprite: the slot's words and the 32 x 32 cell.
  put_halves(0x8011BC4E, {0x2010});
  next_prim = kPrims;
  const uint32_t untouched = peek32(kPrims + 32);
  fly_frame();
  EXPECT_EQ(words(kPrims + 4, 9), (std::vector<uint32_t>{0x2E808080, peek32(kOrb + 204), 0x3DC82010,
                                                          peek32(kOrb + 208), 0x002A202F, 100,
                                                          0x00003F10, untouched, 0x00003F2F}));
}

TEST_F(SeekerOrbTest, FirstHumAfter33Frames) {
  init_frame(0);
  int frame = 0;
  while (calls_of("Sound_call2").empty() && frame < 60) {
    fly_frame();
    ++frame;
  }
  EXPECT_EQ(frame, 33);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{331});
}

TEST_F(SeekerOrbTest, EndTests) {
  const struct {
    uint32_t struck;
    int ground;
    uint32_t ended;
    uint32_t distance;
    bool bursts;
  } cases[] = {
      {0x02, 0, 0, 0x7FFFFFFF, true},  {0x04, 0, 0, 0x7FFFFFFF, false},
      {0, -17, 0, 0x7FFFFFFF, true},   {0, -16, 0, 0x7FFFFFFF, false},
      {0, 0, 1, 0x7FFFFFFF, true},     {0, 0, 0, 0xFFFF, true},
      {0, 0, 0, 0x10000, false},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke8(kPending, 0);
    poke32(kPending, 0);
    poke8(kOrb, 3);
    poke8(kOrb + 199, c.struck);
    ground = uint32_t(c.ground);
    poke16(kOrb + 124, c.ended);
    poke32(kOrb + 128, c.distance);
    // Struck ends it before the ground is looked up; an end bursts and
    // releases the work, else the previous place is kept.
    std::vector<port_test::expected_call> calls;
    if ((c.struck & 0x1A) == 0) calls.push_back({"func_80048EA4", {kOrb + 20, 0, 0, 0xFFFF}});
    if (c.bursts) {
      for (const auto& b : burst_calls()) calls.push_back(b);
      calls.push_back({"func_800318D8", {kOrb}});
      expect_effect(kOrb, {{0, 1, 0}});
    } else {
      // The previous place: +20, +28 and +36 (8 bytes each) into +44, +52, +60.
      expect_effect(kOrb, {{44, 2, 1000}, {46, 2, uint16_t(-1)}, {48, 2, 2000}, {50, 2, 0},
                           {52, 4, peek32(kOrb + 28)}, {56, 4, peek32(kOrb + 32)},
                           {60, 4, peek32(kOrb + 36)}, {64, 4, peek32(kOrb + 40)}});
    }
    expect_calls(calls);
    call(kEndTest, kOrb);
    EXPECT_EQ(calls_of("func_80031618").size(), c.bursts ? kPerBurst : 0u)
        << c.struck << " " << c.ground << " " << c.ended << " " << c.distance;
    EXPECT_EQ(peek32(kPending), c.bursts ? kSlotBit : 0u);
  }
}

TEST_F(SeekerOrbTest, BurstsOnTheSecondFrameNearThePlayer) {
  poke32(kOrb + 128, 0x100);
  expect_calls({{kInit, {kOrb}}, registration()});
  expect_effect(kOrb, init_fields(0));
  call(kMain, kOrb);
  EXPECT_TRUE(calls_of("func_80031618").empty()) << "no end test on the first frame";
  // The end test bursts and releases it; the flight and the registration
  // still run in that frame.
  std::vector<port_test::expected_call> calls = {{"func_80048EA4", {kOrb + 20, 0, 0, 0xFFFF}}};
  for (const auto& b : burst_calls()) calls.push_back(b);
  expect_struck_frame(calls);
  call(kMain, kOrb);
  EXPECT_EQ(calls_of("func_80031618").size(), kPerBurst);
  EXPECT_EQ(calls_of("func_800341BC").size(), 3u) << "registered once more after the burst";
}

// The end test and the life end in one frame: two bursts, one pending bit.
TEST_F(SeekerOrbTest, EndTestAndLifeInOneFrameBurstTwice) {
  expect_calls({{kInit, {kOrb}}, registration()});
  expect_effect(kOrb, init_fields(0));
  call(kMain, kOrb);
  poke8(kOrb + 11, 1);
  orb.life = 1;
  poke8(kOrb + 199, 0x10);
  poke32(kPending, 0);
  poke32(kAllocated, kSlotBit | 0x1);
  import_calls.clear();
  // Struck: the end test's burst and release; then the flight's last frame
  // (its own burst and release) and the registration.
  expect_struck_frame(burst_calls());
  call(kMain, kOrb);
  EXPECT_EQ(calls_of("func_80031618").size(), 2 * kPerBurst) << "two bursts";
  EXPECT_EQ(calls_of("func_800318D8").size(), 2u);
  EXPECT_EQ(peek32(kPending), kSlotBit) << "one pending bit";
  EXPECT_EQ(peek32(kAllocated), kSlotBit | 0x1) << "the pool otherwise intact";
  EXPECT_EQ(peek8(kOrb), 0u);
}

// The three helpers called at their own rows. Registration: the orb's
// position, radius 100, its slot id, its hit word and the kind word of its
// class record (class 32 -> record 0x80170100, byte +9 = 6).
TEST_F(SeekerOrbTest, TheRegistrationRowPassesTheOrbsSlotHitWordAndKind) {
  expect_calls({{"func_800341BC", {kOrb + 20, 100, 0, 0x8000, 0x63, kOrb + 196, 0x04000006, 0, 0}}});
  expect_effect(kOrb, {});
  call(0x801131F0, kOrb);
  const auto reg = calls_of("func_800341BC");
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(reg[0].args.w, reg[0].args.w + 9),
            (std::vector<uint32_t>{kOrb + 20, 100, 0, 0x8000, 0x63, kOrb + 196, 0x04000006, 0, 0}));
}

// The burst: two 72-byte effect works (class 16, subtypes 0 and 1, flags
// 5, +12 cleared, the orb's position at +56), then eight burst sprites of
// subtype 1 at the orb's position; a work the pool cannot give is skipped.
TEST_F(SeekerOrbTest, TheBurstRowPlacesTwoEffectsAndEightSprites) {
  constexpr uint32_t kFx0 = 0x800A3B40 + 72 * 5, kFx1 = 0x800A3B40 + 72 * 9;
  put_halves(kOrb + 20, {-1234, 567, 2345, 0x7ABC});
  fill_pattern(kFx0, 72);
  fill_pattern(kFx1, 72);
  const std::vector<uint8_t> before0 = bytes(kFx0, 72), before1 = bytes(kFx1, 72);
  size_t asked = 0;
  answer_import("func_80031618", [&asked](const port_test::import_call&) {
    ++asked;
    return asked == 1 ? kFx0 : asked == 2 ? kFx1 : 0u;
  });
  // The two water works, then the ring of eight sprites from a random
  // start, each asked for a work (none is handed out here) and its jitter.
  std::vector<port_test::expected_call> calls = {{"func_80031618"}, {"func_80031618"}, {"rand"}};
  for (int i = 0; i < 8; ++i) {
    calls.push_back({"func_80031618"});
    calls.push_back({"rand"});
  }
  expect_calls(calls);
  expect_effect(kOrb, {});
  call(0x8011325C, kOrb);
  EXPECT_EQ(asked, kPerBurst);
  EXPECT_TRUE(writes_only(kFx0, before0,
                          {{0, 1, 5}, {2, 2, 0x0010}, {12, 1, 0}, {56, 4, peek32(kOrb + 20)},
                           {60, 4, peek32(kOrb + 24)}}));
  for (const auto& [work, subtype] : {std::pair{kFx0, 0u}, std::pair{kFx1, 1u}}) {
    SCOPED_TRACE(subtype);
    EXPECT_EQ(peek8(work), 5u);
    EXPECT_EQ(peek16(work + 2), 0x0010u | subtype << 8);
    EXPECT_EQ(peek8(work + 12), 0u);
    EXPECT_EQ(words(work + 56, 2), words(kOrb + 20, 2));
  }
  EXPECT_TRUE(writes_only(kFx1, before1,
                          {{0, 1, 5}, {2, 2, 0x0110}, {12, 1, 0}, {56, 4, peek32(kOrb + 20)},
                           {60, 4, peek32(kOrb + 24)}}));
}

// The trail row on its own: five sprites, one per trail slot and cell,
// a sprite the frame cannot give skipped.
TEST_F(SeekerOrbTest, TheTrailRowDrawsOneSpritePerSlot) {
  for (uint32_t k = 0; k < 5; ++k) {
    put_halves(kOrb + 204 + 8 * k, {int(100 * k + 11), int(-7 - int(k)), int(3000 + k), 0x55});
    poke8(0x8011BC4E + 2 * k, uint8_t(0x20 * k + 1));
    poke8(0x8011BC4F + 2 * k, uint8_t(0x40 + k));
  }
  uint32_t n = 0;
  answer_import("func_8002D464", [this, &n](const port_test::import_call&) {
    const uint32_t p = n == 2 ? 0u : kPrims + 40 * n;
    if (p != 0) declare_work(p, 40);  // the sprite this stand-in hands out
    ++n;
    return p;
  });
  fill_pattern(kPrims, 40 * 5);
  expect_calls(std::vector<port_test::expected_call>(5, {"func_8002D464"}));
  expect_effect(kOrb, {});
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t u = 0x20 * k + 1, v = 0x40 + k;
    if (k == 2) {
      expect_effect(kPrims + 80, 40, {});  // the sprite the frame could not give
      continue;
    }
    expect_effect(kPrims + 40 * k, 40,
                  {{4, 4, 0x2E808080},
                   {8, 4, peek32(kOrb + 204 + 8 * k)},
                   {12, 4, (v << 8 | u) | 0x3DC8u << 16},
                   {16, 4, peek32(kOrb + 208 + 8 * k)},
                   {20, 4, (v << 8 | (u + 31)) | 0x2Au << 16},
                   {24, 4, 100},
                   {28, 4, ((v + 31) << 8) | u},
                   {36, 4, ((v + 31) << 8) | (u + 31)}});
  }
  call(0x80113324, kOrb);
  EXPECT_EQ(n, 5u);
  for (uint32_t k : {0u, 1u, 3u, 4u}) {
    SCOPED_TRACE(k);
    const uint32_t p = kPrims + 40 * k, u = 0x20 * k + 1, v = 0x40 + k;
    EXPECT_EQ(peek32(p + 4), 0x2E808080u);
    EXPECT_EQ(peek32(p + 8), peek32(kOrb + 204 + 8 * k));
    EXPECT_EQ(peek32(p + 12), (v << 8 | u) | 0x3DC8u << 16);
    EXPECT_EQ(peek32(p + 16), peek32(kOrb + 208 + 8 * k));
    EXPECT_EQ(peek32(p + 20), (v << 8 | (u + 31)) | 0x2Au << 16);
    EXPECT_EQ(peek32(p + 24), 100u);
    EXPECT_EQ(peek32(p + 28), ((v + 31) << 8) | u);
    EXPECT_EQ(peek32(p + 36), ((v + 31) << 8) | (u + 31));
  }
}

}  // namespace seeker_orb_test
