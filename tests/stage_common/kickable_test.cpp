// The Kickable on each stage's copy (00, 05, 06, 09, 0A, 0B, 13, 14): its launch,
// its flight with kicks and shatters, the bounce step at the floor and the
// walls, stage 0x0B's break, the speed limit, the landed blink, its frame
// routine and the debris and spark it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/object_services_fixture.h"

namespace kickable_test {

namespace {

using namespace st00_test;
using port_test::any_word;
using port_test::expected_call;

// One stage's copy of the Kickable: its routines and its tables (state
// routines by +8, sprite frames).
struct kickable_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, launch, flight, vanish, landed, rest, fly, velocity_step, spark, debris;
  uint32_t states, frames;
};

const kickable_copy kCopies[] = {
    {"Stage00", &q5_st00::kModule, 0x8010F354, 0x8010F47C, 0x8010F674, 0x8010F8E8, 0x8010F9F4,
     0x8010FC88, 0x8010FDD4, 0x80110070, 0x80110164, 0x801101BC, 0x8011C84C, 0x8011C81C},
    {"Stage05", &q5_st05::kModule, 0x80121A48, 0x80121B70, 0x80121D68, 0x80121FDC, 0x801220E8,
     0x8012237C, 0x801224C8, 0x80122764, 0x80122858, 0x801228B0, 0x80132170, 0x80132140},
    {"Stage06", &q5_st06::kModule, 0x8011D18C, 0x8011D2B4, 0x8011D4AC, 0x8011D720, 0x8011D82C,
     0x8011DAC0, 0x8011DC0C, 0x8011DEA8, 0x8011DF9C, 0x8011DFF4, 0x8012B6C0, 0x8012B690},
    {"Stage09", &q5_st09::kModule, 0x80112B5C, 0x80112C84, 0x80112E7C, 0x801130F0, 0x801131FC,
     0x80113490, 0x801135DC, 0x80113878, 0x8011396C, 0x801139C4, 0x8011E2A8, 0x8011E278},
    {"Stage0A", &q5_st0a::kModule, 0x8011191C, 0x80111A44, 0x80111C3C, 0x80111EB0, 0x80111FBC,
     0x80112250, 0x8011239C, 0x80112638, 0x8011272C, 0x80112784, 0x80116530, 0x80116500},
    {"Stage0B", &q5_st0b::kModule, 0x8011083C, 0x80110964, 0x80110B5C, 0x80110DD0, 0x80110EDC,
     0x80111170, 0x801112BC, 0x80111558, 0x8011164C, 0x801116A4, 0x8011B758, 0x8011B728},
    {"Stage13", &q5_st13::kModule, 0x80101F60, 0x80102088, 0x80102280, 0x801024F4, 0x80102600,
     0x80102894, 0x801029E0, 0x80102C7C, 0x80102D70, 0x80102DC8, 0x8011757C, 0x8011754C},
    {"Stage14", &q5_st14::kModule, 0x8010FA90, 0x8010FBB8, 0x8010FDB0, 0x80110024, 0x80110130,
     0x801103C4, 0x80110510, 0x801107AC, 0x801108A0, 0x801108F8, 0x80115E60, 0x80115E30},
};

constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kStubState = 0x801E0100;

// The Kickable: slot 0 of the 268-byte pool (slot id 96).
constexpr uint32_t kKick = kWork268;
constexpr uint32_t kColourW = kKick + 140;

class KickableTest : public St00Test, public testing::WithParamInterface<kickable_copy> {
 protected:
  KickableTest() : St00Test(GetParam().module), cp(GetParam()) {
    const uint32_t kFrames = cp.frames;
    // The Kickable as its creator leaves it: a work as the allocator hands
    // it out (state 0, counters and subtype bits clear), alive, class 6.
    poke32(kMask268, 0x80000000);
    as_allocated(kKick, true);
    poke8(kKick, 1);
    poke8(kKick + 1, 96);
    poke8(kKick + 2, 6);
    // Frame table: frame f has u = 0x10 + f, v = 0x20 + f; the second set
    // 0x80 higher.
    for (uint32_t f = 0; f < 12; ++f) {
      poke8(kFrames + 4 * f, (f < 6 ? 0x10 : 0x90) + f % 6);
      poke8(kFrames + 4 * f + 2, (f < 6 ? 0x20 : 0xA0) + f % 6);
    }
  }
  uint32_t sprite_effects() {  // 72-byte works handed out
    return peek32(kMask72);
  }
  // The map step's calls on a contact: the bounce sound at the position, a
  // 72-byte work asked for, the velocity reflected by the contact flags.
  static std::vector<expected_call> bounce_calls(uint32_t contact, bool sound = true) {
    std::vector<expected_call> out;
    if (sound) out.push_back({"Sound_call2", {179, kKick + 20}});
    out.push_back({"func_80031618"});
    out.push_back({"func_8004AC8C", {kKick + 68, contact}});
    return out;
  }
  // The launch's and the flight's rounding of the 16.16 positions into
  // their halfwords, the previous one first where `previous_first`.
  // A Kickable under way at (100, -64, 200) (16.16 words to match, their
  // last word 0x13572468, the halfwords' 0x1234), moving (256, 0, 512) and
  // falling by 512 a frame.
  void under_way() {
    put_svector(kKick + 20, 100, -64, 200);
    poke16(kKick + 26, 0x1234);
    put_words(kKick + 28, {100u << 16, uint32_t(-64) << 16, 200u << 16, 0x13572468});
    put_svector(kKick + 68, 256, 0, 512);
    put_svector(kKick + 76, 0, 512, 0);
  }
  // What a frame of flight or landed writes on a Kickable under_way that
  // meets nothing: the previous place kept, the speeds (256, 512, 512) and
  // their move to (101, -62, 202), the sprite 16 above it in frame 0's
  // cell, the hit word cleared.
  static std::vector<field_value> moved_fields() {
    return {{20, 2, 101},        {22, 2, 0xFFC2},         {24, 2, 202},
            {28, 4, 101u << 16}, {32, 4, 0xFFC20000},     {36, 4, 202u << 16},
            {44, 2, 100},        {46, 2, 0xFFC0},         {48, 2, 200},      {50, 2, 0x1234},
            {52, 4, 100u << 16}, {56, 4, uint32_t(-64) << 16}, {60, 4, 200u << 16},
            {64, 4, 0x13572468}, {68, 2, 256},            {70, 2, 512},      {72, 2, 512},
            {144, 2, 101},       {146, 2, 0xFFB2},        {148, 2, 202},
            {150, 1, 0x10},      {151, 1, 0x20},          {156, 4, 0}};
  }
  // A shattered Kickable: the hit word cleared, the work released (the
  // spark's 72-byte work asked for first).
  static std::vector<field_value> shattered_fields() { return {{0, 1, 0}, {156, 4, 0}}; }
  // A struck frame under way: shattered (released), or rounded and moved
  // with the case's own fields as well.
  void expect_struck(bool shatters, std::initializer_list<field_value> also) {
    if (shatters) {
      expect_calls(shatter_calls());
      expect_effect(kKick, shattered_fields());
      return;
    }
    expect_calls(join_calls(rounding(true), {{"func_8004B414", {kKick}}}));
    std::vector<field_value> f = moved_fields();
    f.insert(f.end(), also);
    expect_effect(kKick, f);
  }
  static std::vector<expected_call> shatter_calls() {
    return {{"func_80031618"}, {"func_800318D8", {kKick}}};
  }
  // A kick along the player's facing 1024: the sine and cosine of it.
  static std::vector<expected_call> kick_calls() { return {{"rsin", {1024}}, {"rcos", {1024}}}; }

  static std::vector<expected_call> join_calls(std::vector<expected_call> a,
                                               const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static std::vector<expected_call> rounding(bool previous_first) {
    const expected_call now = {"func_80030150", {kKick + 28, kKick + 20}};
    const expected_call before = {"func_80030150", {kKick + 52, kKick + 44}};
    return previous_first ? std::vector<expected_call>{before, now}
                          : std::vector<expected_call>{now, before};
  }
  static void add_bytes(std::vector<field_value>* f, uint32_t at, const std::vector<uint8_t>& b) {
    for (uint32_t i = 0; i < b.size(); ++i) f->push_back({at + i, 1, b[i]});
  }
  // The bounce flash: flags 1, class 131, the Kickable's +136..+187 (its
  // sprite record and what follows, as they stand at the bounce) at +20.
  static std::vector<field_value> flash(const std::vector<uint8_t>& sprite) {
    std::vector<field_value> f = handed(false, {{0, 1, 1}, {2, 2, 131}});
    add_bytes(&f, 20, sprite);
    return f;
  }
  // The debris of a break: the flash's copy, then flags 1, class 25 and the
  // Kickable's place +20..+27 at +56.
  static std::vector<field_value> debris(const std::vector<uint8_t>& sprite,
                                         const std::vector<uint8_t>& place) {
    std::vector<field_value> f = handed();
    add_bytes(&f, 20, sprite);
    f.insert(f.end(), {{0, 1, 1}, {2, 2, 25}});
    add_bytes(&f, 56, place);
    return f;
  }
  // The spark of a shatter or a vanish: flags 5, class 128, its subtype
  // (2 once kicked, else 66), the Kickable's place +20..+27 at +56.
  static std::vector<field_value> spark(uint32_t subtype, const std::vector<uint8_t>& place) {
    std::vector<field_value> f = handed(false, {{0, 1, 5}, {2, 1, 128}, {3, 1, subtype}});
    add_bytes(&f, 56, place);
    return f;
  }
  // The Kickable's +136..+187 at its bounce in a frame that refreshes the
  // sprite's position only afterwards: as the frame leaves them, with the
  // position +144..+149 as it found it.
  std::vector<uint8_t> sprite_at_bounce(const std::vector<uint8_t>& found) {
    std::vector<uint8_t> s = bytes(kKick + 136, 52);
    std::copy(found.begin() + 8, found.begin() + 14, s.begin() + 8);
    return s;
  }
  const kickable_copy& cp;
};

// Power 32, lift 16, heading 0: no x speed, 32 units a frame along -z,
// 16 a frame up, gravity 2 a frame; the look-back four frames along it.
TEST_P(KickableTest, TheLaunchTurnsPowerLiftAndHeadingIntoAVelocity) {
  put_words(kKick + 28, {0x00640000, 0xFFC00000, 0x00C80000});
  poke16(kKick + 100, 0);
  poke32(kKick + 156, 32);
  poke32(kKick + 160, 16);
  const std::vector<uint8_t> before = bytes(kKick, 268);
  std::vector<expected_call> calls = {{"rsin", {0}}, {"rcos", {0}}};
  for (const expected_call& r : rounding(false)) calls.push_back(r);
  calls.push_back({"func_8004B414", {kKick}});
  expect_calls(calls);
  call(cp.launch, kKick);
  // The whole work: what the launch writes and nothing else.
  EXPECT_TRUE(writes_only(
      kKick, before,
      {{0, 1, 0x03},          {8, 1, 1},          {10, 2, 0},          {12, 1, 0},
       {14, 2, 0},            {20, 2, 100},       {22, 2, 0xFFC0},     {24, 2, 200},
       {44, 2, 100},          {46, 2, 0xFFC0},    {48, 2, 328},        {52, 4, 0x00640000},
       {56, 4, 0xFFC00000},   {60, 4, 0x01480000}, {68, 2, 0},         {70, 2, 0xF000},
       {72, 2, 0xE000},       {76, 4, 0x02000000}, {80, 2, 0},         {116, 1, 1},
       {120, 4, 0},           {124, 2, 0},        {136, 4, 0x3D48000E}, {140, 4, 0x2C808080},
       {144, 2, 100},         {146, 2, 0xFFB0},   {148, 2, 200},       {150, 1, 0x10},
       {151, 1, 0x20},        {152, 2, 32},       {156, 4, 0}}));
  EXPECT_EQ(peek_s16(kKick + 68), 0);
  EXPECT_EQ(peek_s16(kKick + 72), -8192);
  EXPECT_EQ(peek_s16(kKick + 70), -4096);
  EXPECT_EQ(peek32(kKick + 76), 0x02000000u);
  EXPECT_EQ(peek16(kKick + 80), 0u);
  EXPECT_EQ(peek32(kKick + 156), 0u);
  EXPECT_EQ(peek32(kKick + 136), 0x3D48000Eu);
  EXPECT_EQ(peek32(kKick + 140), 0x2C808080u);
  expect_svector(kKick + 20, 100, -64, 200);
  EXPECT_EQ(peek32(kKick + 52), 0x00640000u);
  EXPECT_EQ(peek32(kKick + 56), 0xFFC00000u);
  EXPECT_EQ(peek_s32(kKick + 60), 0x00C80000 + 8192 * 1024);
  expect_svector(kKick + 144, 100, -80, 200);
  EXPECT_EQ(peek8(kKick + 150), 0x10u);
  EXPECT_EQ(peek8(kKick + 151), 0x20u);
  EXPECT_EQ(peek16(kKick + 152), 32u);
  EXPECT_EQ(peek8(kKick) & 2, 2u);
  EXPECT_EQ(peek8(kKick + 116), 1u);
  EXPECT_EQ(peek8(kKick + 8), 1u);
  // Without lift on the floor it rests at once: state 4.
  poke8(kKick + 8, 0);
  poke32(kKick + 160, 0);
  contacts = {0x1000};
  for (const expected_call& b : bounce_calls(0x1000)) calls.push_back(b);
  expect_calls(calls);
  // No speed at all now: the look-back is the position itself, and the
  // floor stops it.
  expect_effect(kKick, {{8, 1, 4},  {13, 1, 0},  {48, 2, 200}, {60, 4, 0x00C80000},
                        {68, 2, 0}, {70, 2, 0},  {72, 2, 0},   {76, 4, 0},
                        {80, 2, 0}});
  const std::vector<uint8_t> fx_before = bytes(kWork72, 72), sprite_found = bytes(kKick + 136, 52);
  call(cp.launch, kKick);
  // The floor's flash in the first free 72-byte work, the sprite record as
  // the launch had set it before its collision step.
  EXPECT_TRUE(writes_only(kWork72, fx_before, flash(sprite_at_bounce(sprite_found))));
  EXPECT_EQ(peek8(kKick + 8), 4u);
  EXPECT_EQ(peek8(kKick + 13), 0u);
}

TEST_P(KickableTest, TheVelocityIsHeldWithin96UnitsAFrame) {
  const struct {
    int32_t v, a, held;
  } cases[] = {{0x5F00, 0x200, 0x6000}, {-0x5F00, -0x200, -0x6000}, {0x5E00, 0x200, 0x6000},
               {0x5D00, 0x200, 0x5F00}, {100, -300, -200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    for (uint32_t axis = 0; axis < 3; ++axis) {
      poke16(kKick + 68 + 2 * axis, uint32_t(c.v));
      poke16(kKick + 76 + 2 * axis, uint32_t(c.a));
      poke32(kKick + 28 + 4 * axis, 0x10000);
    }
    std::vector<field_value> fields;
    for (uint32_t axis = 0; axis < 3; ++axis) {
      fields.push_back({68 + 2 * axis, 2, uint32_t(c.held) & 0xFFFF});
      fields.push_back({28 + 4 * axis, 4, uint32_t(0x10000 + c.held * 256)});
    }
    expect_calls({});
    expect_effect(kKick, fields);
    call(cp.velocity_step, kKick);
    for (uint32_t axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(peek_s16(kKick + 68 + 2 * axis), c.held);
      EXPECT_EQ(peek_s32(kKick + 28 + 4 * axis), 0x10000 + c.held * 256);
    }
  }
}

// At the floor a fall above 2560 bounces back up at 5/8 of its speed with
// half the horizontal speed; 2560 or less rests. Every contact sounds 179
// and leaves a flash of the sprite; no contact changes nothing.
TEST_P(KickableTest, TheFloorBouncesOrStopsTheFall) {
  const struct {
    uint32_t contact;
    int32_t vy;
    uint32_t result;
    int32_t vx_after, vy_after, vz_after;
    bool sound;
  } cases[] = {
      {0x1000, 2561, 0, 50, -1600, -50, true}, {0x1000, 2560, 1, 0, 0, 0, true},
      {0x1000, -2560, 1, 0, 0, 0, true},       {0x0000, 5000, 0, 100, 5000, -100, false},
      {0x0100, 5000, 0, -100, 5000, -100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.contact << " " << c.vy);
    import_calls.clear();
    poke32(kMask72, 0);
    put_words(kKick + 136, {0x11111111, 0x22222222, 0x33333333});
    poke16(kKick + 68, 100);
    poke16(kKick + 70, uint32_t(c.vy));
    poke16(kKick + 72, uint32_t(-100));
    put_words(kKick + 76, {0x02000000, 0x7});
    contacts = {c.contact};
    std::vector<expected_call> calls = {{"func_8004B414", {kKick}}};
    if (c.contact)
      for (const expected_call& b : bounce_calls(c.contact)) calls.push_back(b);
    expect_calls(calls);
    expect_effect(kKick, {{68, 2, uint32_t(c.vx_after) & 0xFFFF},
                          {70, 2, uint32_t(c.vy_after) & 0xFFFF},
                          {72, 2, uint32_t(c.vz_after) & 0xFFFF},
                          {76, 4, c.result ? 0u : 0x02000000u},
                          {80, 2, c.result ? 0u : 7u}});
    const std::vector<uint8_t> fx_before = bytes(kWork72, 72);
    EXPECT_EQ(call(cp.fly, kKick), c.result);
    if (c.contact) {
      EXPECT_TRUE(writes_only(kWork72, fx_before, flash(bytes(kKick + 136, 52))));
    }
    EXPECT_EQ(peek_s16(kKick + 68), c.vx_after);
    EXPECT_EQ(peek_s16(kKick + 70), c.vy_after);
    EXPECT_EQ(peek_s16(kKick + 72), c.vz_after);
    EXPECT_EQ(peek32(kKick + 76), c.result ? 0u : 0x02000000u);
    EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{179} : std::vector<uint32_t>{});
    if (c.contact != 0) {
      EXPECT_EQ(peek16(kWork72 + 2), 131u) << "the flash";
      EXPECT_EQ(peek8(kWork72), 1u);
      EXPECT_EQ(words(kWork72 + 20, 3), (std::vector<uint32_t>{0x11111111, 0x22222222, 0x33333333}));
    } else {
      EXPECT_EQ(sprite_effects(), 0u);
    }
  }
}

// In stage 0x0B the floor at height -1 breaks the Kickable (sound 258, a
// debris work of class 25, the work released); a wall there is silent but
// still flashes.
TEST_P(KickableTest, Stage0BsFloorAtMinusOneBreaksIt) {
  poke8(kStageByte, 0x0B);
  poke16(kKick + 22, uint32_t(-1));
  put_svector(kKick + 20, 30, -1, 40);
  put_words(kKick + 136, {0xAAAA0001, 0xBBBB0002});
  poke16(kKick + 70, 8000);
  contacts = {0x1000};
  // The fall above 2560 bounces (half the horizontal speeds, 5/8 of the
  // fall), the floor turns the fall upward, and the work is released.
  const int32_t vx = peek_s16(kKick + 68) >> 1, vz = peek_s16(kKick + 72) >> 1;
  expect_calls({{"func_8004B414", {kKick}},
                {"func_800318D8", {kKick}},
                {"Sound_call2", {258, kKick + 20}},
                {"func_80031618"},
                {"func_8004AC8C", {kKick + 68, 0x1000}}});
  expect_effect(kKick, {{0, 1, 0},
                        {68, 2, uint32_t(vx) & 0xFFFF},
                        {70, 2, uint32_t(-5000) & 0xFFFF},
                        {72, 2, uint32_t(vz) & 0xFFFF}});
  std::vector<uint8_t> fx_before = bytes(kWork72, 72);
  call(cp.fly, kKick);
  EXPECT_TRUE(writes_only(kWork72, fx_before, debris(bytes(kKick + 136, 52), bytes(kKick + 20, 8))));
  EXPECT_EQ(peek8(kKick), 0u);
  EXPECT_EQ(peek32(kMask268), 0x80000000u) << "free after the frame";
  EXPECT_EQ(sounds(), std::vector<uint32_t>{258});
  EXPECT_EQ(peek16(kWork72 + 2), 25u);
  EXPECT_EQ(peek8(kWork72), 1u);
  EXPECT_EQ(peek32(kWork72 + 20), 0xAAAA0001u);
  expect_svector(kWork72 + 56, 30, -1, 40);
  EXPECT_EQ(peek32(kMask72), 0x80000000u) << "one effect only";
  // A wall at height -1.
  import_calls.clear();
  poke32(kMask72, 0);
  poke8(kKick, 1);
  contacts = {0x0400};
  expect_calls(join_calls({{"func_8004B414", {kKick}}}, bounce_calls(0x0400, false)));
  // The wall at 0x400 turns the z speed negative.
  expect_effect(kKick, {{72, 2, uint32_t(vz < 0 ? vz : -vz) & 0xFFFF}});
  fx_before = bytes(kWork72, 72);
  call(cp.fly, kKick);
  EXPECT_TRUE(writes_only(kWork72, fx_before, flash(bytes(kKick + 136, 52))));
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(peek16(kWork72 + 2), 131u);
  EXPECT_EQ(peek8(kKick), 1u);
}

// Landed: the colour toggles on landed frames 1, 3, ... 13 and every frame
// from 15; the 31st call shatters it into a spark.
TEST_P(KickableTest, ALandedKickableBlinksAndShattersAt30) {
  poke8(kKick + 8, 3);
  poke8(kKick + 13, 0);  // as the landing leaves it
  poke32(kKick + 156, 0);  // no hit: the flight cleared the hit word
  poke32(kColourW, 0x2C808080);
  // Lying still at (100, -64, 200): every frame keeps its place and its
  // sprite 16 above it.
  under_way();
  put_svector(kKick + 68, 0, 0, 0);
  put_svector(kKick + 76, 0, 0, 0);
  const std::vector<field_value> still = {
      {20, 2, 100},        {22, 2, 0xFFC0},         {24, 2, 200},
      {28, 4, 100u << 16}, {32, 4, uint32_t(-64) << 16}, {36, 4, 200u << 16},
      {44, 2, 100},        {46, 2, 0xFFC0},         {48, 2, 200},       {50, 2, 0x1234},
      {52, 4, 100u << 16}, {56, 4, uint32_t(-64) << 16}, {60, 4, 200u << 16},
      {64, 4, 0x13572468}, {68, 4, 0},              {72, 2, 0},
      {144, 2, 100},       {146, 2, 0xFFB0},        {148, 2, 200},      {156, 4, 0}};
  std::vector<int> bright;
  int calls = 0;
  uint32_t colour = 0x2C808080;
  while (peek8(kKick) != 0 && calls < 40) {
    std::vector<expected_call> frame = join_calls(rounding(true), {{"func_8004B414", {kKick}}});
    std::vector<field_value> f = still;
    if (calls == 30) {
      frame = join_calls(frame, shatter_calls());
      f.push_back({0, 1, 0});
    } else {
      if ((calls < 15 && (calls & 1)) || calls >= 15)
        colour = (colour & 0xFF) == 0xFF ? 0x2C808080 : 0x2CFFFFFF;
      f.push_back({13, 1, uint32_t(calls + 1)});
      f.push_back({140, 4, colour});
    }
    expect_calls(frame);
    expect_effect(kKick, f);
    const std::vector<uint8_t> fx_before = bytes(kWork72, 72);
    call(cp.landed, kKick);
    // The 31st shatters it: a spark (not kicked) at its place.
    if (calls == 30) {
      EXPECT_TRUE(writes_only(kWork72, fx_before, spark(66, bytes(kKick + 20, 8))));
    }
    ++calls;
    if (peek8(kKick) != 0 && (peek32(kColourW) & 0xFF) == 0xFF) bright.push_back(calls - 1);
  }
  EXPECT_EQ(calls, 31);
  EXPECT_EQ(bright, (std::vector<int>{1, 2, 5, 6, 9, 10, 13, 14, 16, 18, 20, 22, 24, 26, 28}));
  EXPECT_EQ(peek8(kWork72), 5u);
  EXPECT_EQ(peek8(kWork72 + 2), 0x80u);
  EXPECT_EQ(peek8(kWork72 + 3), 66u);
}

// A landed frame keeps where it started as the previous place, the 16.16
// words included.
TEST_P(KickableTest, ALandedFrameKeepsItsStartAsThePreviousPlace) {
  poke8(kKick + 8, 3);
  poke32(kKick + 156, 0);
  put_svector(kKick + 20, 100, -64, 200);
  poke16(kKick + 26, 0x1234);
  put_words(kKick + 28, {100u << 16, uint32_t(-64) << 16, 200u << 16, 0x13572468});
  // Drifting on: speeds (2, 3, 1) gaining (1, 1, 1), too little to move a
  // whole unit.
  put_svector(kKick + 68, 2, 3, 1);
  put_svector(kKick + 76, 1, 1, 1);
  expect_calls(join_calls(rounding(true), {{"func_8004B414", {kKick}}}));
  expect_effect(kKick, {{13, 1, 1},
                        {28, 4, (100u << 16) + 768},
                        {32, 4, (uint32_t(-64) << 16) + 1024},
                        {36, 4, (200u << 16) + 512},
                        {44, 2, 100}, {46, 2, 0xFFC0}, {48, 2, 200}, {50, 2, 0x1234},
                        {52, 4, 100u << 16}, {56, 4, uint32_t(-64) << 16}, {60, 4, 200u << 16},
                        {64, 4, 0x13572468},
                        {68, 2, 3}, {70, 2, 4}, {72, 2, 2},
                        {144, 2, 100}, {146, 2, 0xFFB0}, {148, 2, 200},
                        {150, 1, 0x10}, {151, 1, 0x20}, {156, 4, 0}});
  call(cp.landed, kKick);
  EXPECT_EQ(words(kKick + 52, 4),
            (std::vector<uint32_t>{100u << 16, uint32_t(-64) << 16, 200u << 16, 0x13572468}));
  EXPECT_EQ(std::vector<int32_t>({peek_s16(kKick + 44), peek_s16(kKick + 46), peek_s16(kKick + 48),
                                  peek_s16(kKick + 50)}),
            (std::vector<int32_t>{100, -64, 200, 0x1234}));
}

// A kick while landed sends it flying again along the player's facing
// (the landed frame still moves it and counts); another attack shatters it
// where it lies, by the kinds its kicked flag gives.
TEST_P(KickableTest, ALandedKickableIsKickedAgainOrShattered) {
  poke16(kPlayerFacing, 1024);
  poke8(kKick + 8, 3);
  poke8(kKick + 10, 0);
  poke8(kKick + 13, 7);
  poke32(kKick + 156, 0x20000000);
  put_svector(kKick + 68, 0, 0, 0);
  put_words(kKick + 76, {0, 0x1234});
  put_svector(kKick + 20, 100, -64, 200);
  poke16(kKick + 26, 0x1234);
  put_words(kKick + 28, {100u << 16, uint32_t(-64) << 16, 200u << 16, 0x13572468});
  poke32(kColourW, 0x2C808080);
  // Kicked along facing 1024 with the fall's first step: 32 units along
  // -x, 14 up; landed frame 7 toggles the colour.
  expect_calls(join_calls(join_calls(kick_calls(), rounding(true)), {{"func_8004B414", {kKick}}}));
  expect_effect(kKick, {{8, 1, 1},          {10, 1, 1},           {13, 1, 8},
                        {20, 2, 68},        {22, 2, 0xFFB2},      {24, 2, 200},
                        {28, 4, 68u << 16}, {32, 4, uint32_t(-78) << 16},
                        {36, 4, 200u << 16}, {44, 2, 100},        {46, 2, 0xFFC0},
                        {48, 2, 200},       {50, 2, 0x1234},      {52, 4, 100u << 16},
                        {56, 4, uint32_t(-64) << 16},             {60, 4, 200u << 16},
                        {64, 4, 0x13572468}, {68, 2, 0xE000},
                        {70, 2, uint32_t(-4096 + 512) & 0xFFFF},  {72, 2, 0},
                        {76, 4, 0x02000000}, {80, 4, 0},          {140, 4, 0x2CFFFFFF},
                        {144, 2, 68},       {146, 2, 0xFFA2},     {148, 2, 200},
                        {150, 1, 0x10},     {151, 1, 0x20},       {156, 4, 0}});
  call(cp.landed, kKick);
  poke16(kKick + 70, uint32_t(-4096 + 512));
  EXPECT_EQ(peek8(kKick + 8), 1u);
  EXPECT_EQ(peek8(kKick + 10), 1u);
  EXPECT_EQ(peek_s16(kKick + 68), -8192);
  EXPECT_EQ(peek_s16(kKick + 70), -4096 + 512) << "and gravity's first step";
  EXPECT_EQ(peek_s16(kKick + 72), 0);
  EXPECT_EQ(peek32(kKick + 76), 0x02000000u);
  EXPECT_EQ(peek32(kKick + 80), 0u);
  EXPECT_EQ(peek32(kKick + 156), 0u);
  EXPECT_EQ(peek8(kKick + 13), 8u);

  const struct {
    uint32_t kicked, hit;
    bool shatters;
    uint32_t spark_subtype;
  } cases[] = {{0, 0x08000000, true, 66}, {0, 0x04000000, false, 0}, {1, 0x04000000, true, 2},
               {1, 0x02000000, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit << " kicked " << c.kicked);
    poke32(kMask72, 0);
    fill_pattern(kWork72, 72);
    poke8(kKick, 1);
    poke8(kKick + 8, 3);
    poke8(kKick + 10, c.kicked);
    poke8(kKick + 13, 7);
    poke32(kKick + 156, c.hit);
    under_way();
    poke32(kColourW, 0x2C808080);
    expect_struck(c.shatters, {{13, 1, 8}, {140, 4, 0x2CFFFFFF}});
    call(cp.landed, kKick);
    EXPECT_EQ(peek8(kKick), c.shatters ? 0u : 1u);
    if (c.shatters) {
      EXPECT_TRUE(pattern_except(kWork72, 72, spark(c.spark_subtype, bytes(kKick + 20, 8))));
    } else {
      EXPECT_TRUE(pattern_except(kWork72, 72, {})) << "no spark";
    }
    EXPECT_EQ(peek8(kKick + 8), 3u);
    EXPECT_EQ(peek8(kKick + 13), c.shatters ? 7u : 8u) << "a shattered one counts no frame";
    EXPECT_EQ(peek32(kKick + 156), 0u);
  }
}

// A kick in flight replaces the velocity along the player's facing and
// stays in flight; other attacks (by the kick state) and solid works
// shatter it; a still one ignores solid works.
TEST_P(KickableTest, KicksAndShattersInFlight) {
  poke16(kPlayerFacing, 1024);
  poke8(kKick + 8, 1);
  poke32(kKick + 156, 0x20000000);
  under_way();
  poke16(kKick + 124, 0);
  // The kick's speeds (-8192, -4096, 0) and the fall's first step carry it
  // 32 units along -x and 14 up.
  expect_calls(join_calls(join_calls(kick_calls(), rounding(true)), {{"func_8004B414", {kKick}}}));
  expect_effect(kKick, {{10, 1, 1},         {12, 1, 1},           {20, 2, 68},
                        {22, 2, 0xFFB2},    {24, 2, 200},         {28, 4, 68u << 16},
                        {32, 4, uint32_t(-78) << 16},             {36, 4, 200u << 16},
                        {44, 2, 100},       {46, 2, 0xFFC0},      {48, 2, 200},
                        {50, 2, 0x1234},    {52, 4, 100u << 16},  {56, 4, uint32_t(-64) << 16},
                        {60, 4, 200u << 16}, {64, 4, 0x13572468}, {68, 2, 0xE000},
                        {70, 2, uint32_t(-4096 + 512) & 0xFFFF},  {72, 2, 0},
                        {118, 1, 0},        {140, 4, 0x2C808080}, {144, 2, 68},
                        {146, 2, 0xFFA2},   {148, 2, 200},        {150, 1, 0x10},
                        {151, 1, 0x20},     {156, 4, 0}});
  call(cp.flight, kKick);
  poke16(kKick + 68, uint32_t(-8192));
  poke16(kKick + 70, uint32_t(-4096));
  EXPECT_EQ(peek_s16(kKick + 68), -8192);
  EXPECT_EQ(peek_s16(kKick + 70), -4096);
  EXPECT_EQ(peek_s16(kKick + 72), 0);
  EXPECT_EQ(peek8(kKick + 10), 1u);
  EXPECT_EQ(peek8(kKick + 8), 1u);
  EXPECT_EQ(peek32(kKick + 156), 0u);
  const struct {
    uint32_t kicked, hit, still;
    int32_t solid;
    bool shatters;
    uint32_t spark_subtype;
  } cases[] = {
      {0, 0x08000000, 0, 0, true, 66},  {0, 0x04000000, 0, 0, false, 0},
      {1, 0x04000000, 0, 0, true, 2},   {1, 0x02000000, 0, 0, false, 0},
      {0, 0, 0, 5, true, 66},           {0, 0, 1, 5, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit << " kicked " << c.kicked);
    poke32(kMask72, 0);
    fill_pattern(kWork72, 72);
    poke8(kKick, 1);
    poke8(kKick + 3, c.still);
    poke8(kKick + 10, c.kicked);
    poke32(kKick + 156, c.hit);
    poke16(kKick + 124, uint32_t(c.solid));
    under_way();
    poke8(kKick + 12, 0);
    expect_struck(c.shatters, {{12, 1, 1}, {118, 1, 0}, {140, 4, 0x2C808080}, {124, 2, 0}});
    call(cp.flight, kKick);
    EXPECT_EQ(peek8(kKick), c.shatters ? 0u : 1u);
    if (c.shatters) {
      EXPECT_TRUE(pattern_except(kWork72, 72, spark(c.spark_subtype, bytes(kKick + 20, 8))));
      EXPECT_EQ(peek8(kWork72), 5u);
    } else {
      EXPECT_TRUE(pattern_except(kWork72, 72, {})) << "no spark";
    }
    EXPECT_EQ(peek32(kKick + 156), 0u);
  }
}

TEST_P(KickableTest, FlightLandsAfter150Frames) {
  poke8(kKick + 8, 1);
  // Nothing met: the launch cleared the hit word and the contact result.
  poke32(kKick + 156, 0);
  poke16(kKick + 124, 0);
  poke8(kKick + 12, 148);
  // In flight at (100, -64, 200), frame 2, moving 1 unit along x and 3
  // along z, its rise just spent.
  put_svector(kKick + 20, 100, -64, 200);
  poke16(kKick + 26, 0x1234);
  put_words(kKick + 28, {100u << 16, uint32_t(-64) << 16, 200u << 16, 0x13572468});
  put_svector(kKick + 68, 256, -512, 768);
  put_svector(kKick + 76, 0, 512, 0);
  poke8(kKick + 15, 2);
  const std::vector<uint8_t> before = bytes(kKick, 268);
  const std::vector<expected_call> frame = join_calls(rounding(true), {{"func_8004B414", {kKick}}});
  expect_calls(frame);
  call(cp.flight, kKick);
  // The frame over the whole work: previous copies, the velocity step and
  // the position, the counter, the sprite.
  EXPECT_TRUE(writes_only(
      kKick, before,
      {{12, 1, 149},        {20, 2, 101},        {22, 2, 0xFFC0},     {24, 2, 203},
       {28, 4, 101u << 16}, {32, 4, 0xFFC00000}, {36, 4, 203u << 16}, {44, 2, 100},
       {46, 2, 0xFFC0},     {48, 2, 200},        {50, 2, 0x1234},     {52, 4, 100u << 16},
       {56, 4, 0xFFC00000}, {60, 4, 200u << 16}, {64, 4, 0x13572468}, {70, 2, 0},
       {118, 1, 0},         {140, 4, 0x2C808080}, {144, 2, 101},      {146, 2, 0xFFB0},
       {148, 2, 203},       {150, 1, 0x12},      {151, 1, 0x22},      {156, 4, 0}}));
  EXPECT_EQ(peek8(kKick + 8), 1u);
  // Gravity 2 a frame: y from -64 up by 0, 2 and 4, x and z on by 1 and 3.
  expect_calls(frame);
  expect_effect(kKick, {{12, 1, 150}, {20, 2, 102}, {22, 2, 0xFFC2}, {24, 2, 206},
                        {28, 4, 102u << 16}, {32, 4, 0xFFC20000}, {36, 4, 206u << 16},
                        {44, 2, 101}, {46, 2, 0xFFC0}, {48, 2, 203},
                        {52, 4, 101u << 16}, {56, 4, 0xFFC00000}, {60, 4, 203u << 16},
                        {70, 2, 512}, {144, 2, 102}, {146, 2, 0xFFB2}, {148, 2, 206}});
  call(cp.flight, kKick);
  EXPECT_EQ(peek8(kKick + 8), 1u);
  EXPECT_EQ(peek8(kKick + 12), 150u);
  expect_calls(frame);
  expect_effect(kKick, {{8, 1, 3}, {13, 1, 0}, {20, 2, 103}, {22, 2, 0xFFC6}, {24, 2, 209},
                        {28, 4, 103u << 16}, {32, 4, 0xFFC60000}, {36, 4, 209u << 16},
                        {44, 2, 102}, {46, 2, 0xFFC2}, {48, 2, 206},
                        {52, 4, 102u << 16}, {56, 4, 0xFFC20000}, {60, 4, 206u << 16},
                        {70, 2, 1024}, {144, 2, 103}, {146, 2, 0xFFB6}, {148, 2, 209}});
  call(cp.flight, kKick);
  EXPECT_EQ(peek8(kKick + 8), 3u);
  EXPECT_EQ(peek8(kKick + 12), 150u);

  // Coming to rest on the floor lands it at once, its velocity and
  // acceleration cleared, the flight frames still counted.
  poke8(kKick + 8, 1);
  poke8(kKick + 12, 5);
  poke8(kKick + 13, 9);
  put_svector(kKick + 68, 256, 0, 768);
  put_words(kKick + 76, {0x02000000, 0x5});
  import_calls.clear();
  contacts = {0x1000};
  expect_calls(join_calls(frame, bounce_calls(0x1000)));
  // One more frame's move (speeds 256, 512, 773) before the floor stops it.
  expect_effect(kKick, {{8, 1, 3}, {12, 1, 6}, {13, 1, 0}, {20, 2, 104}, {22, 2, 0xFFC8},
                        {24, 2, 212}, {28, 4, 104u << 16}, {32, 4, 0xFFC80000},
                        {36, 4, (209u << 16) + 773 * 256},
                        {44, 2, 103}, {46, 2, 0xFFC6}, {48, 2, 209},
                        {52, 4, 103u << 16}, {56, 4, 0xFFC60000}, {60, 4, 209u << 16},
                        {68, 4, 0}, {72, 2, 0}, {76, 4, 0}, {80, 2, 0},
                        {144, 2, 104}, {146, 2, 0xFFB8}, {148, 2, 212}});
  {
    const std::vector<uint8_t> fx_before = bytes(kWork72, 72), sprite_found = bytes(kKick + 136, 52);
    call(cp.flight, kKick);
    // The floor's flash: the sprite record with its colour and cell of this
    // frame, its position still last frame's.
    EXPECT_TRUE(writes_only(kWork72, fx_before, flash(sprite_at_bounce(sprite_found))));
  }
  EXPECT_EQ(peek8(kKick + 8), 3u);
  EXPECT_EQ(peek8(kKick + 13), 0u);
  EXPECT_EQ(peek8(kKick + 12), 6u);
  EXPECT_EQ(peek32(kKick + 68), 0u);
  EXPECT_EQ(peek16(kKick + 72), 0u);
  EXPECT_EQ(peek32(kKick + 76), 0u);
  EXPECT_EQ(peek16(kKick + 80), 0u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{179});
}

// The frame routine: the state's routine, frames 0..5 (of the second set
// with bit 7), the attack volume on the side of the kick, the shadow; a
// still Kickable keeps its frame and has no volume.
TEST_P(KickableTest, TheFrameRoutineAnimatesAndRegistersTheVolume) {
  poke32(cp.states + 4 * 3, kStubState);
  poke8(kKick + 8, 3);
  put_svector(kKick + 144, 301, -82, 503);
  poke8(kKick + 15, 5);
  // The volume's position record as the registration reads it: the sprite
  // position and a zero halfword.
  std::vector<uint32_t> record;
  answer_import("func_800341BC", [&](const port_test::import_call& c) {
    record = words(c.args[0], 2);
    return 1u;
  });
  // The volume's point is a copy on the stack.
  const auto frame_calls = [](bool moving, uint32_t side) {
    std::vector<expected_call> out = {{kStubState, {kKick}}};
    if (moving) {
      out.push_back({"func_800341BC", {any_word, 32, 0, side, 96, kKick + 156, 0x08000000, 0, 128}});
      out.push_back({"func_80051BAC", {kKick}});
    }
    out.push_back({"func_8002C8CC", {kKick, 60, 512, 0}});
    return out;
  };
  expect_calls(frame_calls(true, 0x8000));
  expect_effect(kKick, {{15, 1, 0}});
  call(cp.main, kKick);
  EXPECT_EQ(peek8(kKick + 15), 0u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].args[0], kKick);
  EXPECT_EQ(record, (std::vector<uint32_t>{301u | 0xFFAEu << 16, 503u}));
  auto volumes = calls_of("func_800341BC");
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].args[1], 32u);
  EXPECT_EQ(volumes[0].args[2], 0u);
  EXPECT_EQ(volumes[0].args[3], 0x8000u);
  EXPECT_EQ(volumes[0].args[4], 96u);
  EXPECT_EQ(volumes[0].args[5], kKick + 156);
  EXPECT_EQ(volumes[0].args[6], 0x08000000u);
  EXPECT_EQ(volumes[0].args[7], 0u);
  EXPECT_EQ(volumes[0].args[8], 128u);
  ASSERT_EQ(count_of("func_80051BAC"), 1u);
  EXPECT_EQ(calls_of("func_80051BAC")[0].args[0], kKick);
  poke8(kKick + 10, 1);
  expect_calls(frame_calls(true, 0x4000));
  expect_effect(kKick, {{15, 1, 1}});
  call(cp.main, kKick);
  EXPECT_EQ(peek8(kKick + 15), 1u);
  EXPECT_EQ(calls_of("func_800341BC")[1].args[3], 0x4000u);
  poke8(kKick + 3, 1);
  expect_calls(frame_calls(false, 0));
  expect_effect(kKick, {});
  call(cp.main, kKick);
  EXPECT_EQ(peek8(kKick + 15), 1u);
  EXPECT_EQ(count_of("func_800341BC"), 2u);
  EXPECT_EQ(count_of("func_8002C8CC"), 3u);
  EXPECT_EQ(calls_of("func_8002C8CC")[0].args[0], kKick);
  EXPECT_EQ(calls_of("func_8002C8CC")[0].args[1], 60u);
  EXPECT_EQ(calls_of("func_8002C8CC")[0].args[2], 512u);
  EXPECT_EQ(calls_of("func_8002C8CC")[0].args[3], 0u);
}

// Rest and vanish take the second set's frame; vanish shows the Kickable
// at its 16.16 position, leaves a spark and releases the work.
TEST_P(KickableTest, RestAndVanish) {
  poke8(kKick + 3, 0x80);
  poke8(kKick + 15, 2);
  put_words(kKick + 28, {0x00070000, 0xFFF00000, 0x00090000});
  {
    std::vector<field_value> f = {{0, 1, peek8(kKick) | 0x02}, {20, 2, 7}, {22, 2, 0xFFF0},
                                  {24, 2, 9}, {44, 2, 7}, {46, 2, 0xFFF0}, {48, 2, 9},
                                  {50, 2, peek16(kKick + 26)}, {118, 1, 0}, {124, 2, 0},
                                  {136, 4, 0x3D48000E}, {140, 4, 0x2C808080}, {144, 2, 7},
                                  {146, 2, 0xFFE0}, {148, 2, 9}, {150, 1, 0x92}, {151, 1, 0xA2},
                                  {152, 2, 32}};
    // The 16.16 position and its last word kept as the previous ones.
    for (uint32_t i = 0; i < 8; ++i) {
      f.push_back({52 + i, 1, peek8(kKick + 28 + i)});
      f.push_back({60 + i, 1, peek8(kKick + 36 + i)});
    }
    expect_calls({{"func_80030150", {kKick + 28, kKick + 20}}});
    expect_effect(kKick, f);
  }
  call(cp.rest, kKick);
  expect_svector(kKick + 20, 7, -16, 9);
  expect_svector(kKick + 144, 7, -32, 9);
  EXPECT_EQ(peek8(kKick + 150), 0x92u);
  EXPECT_EQ(peek8(kKick + 151), 0xA2u);
  EXPECT_EQ(peek8(kKick) & 2, 2u);
  put_words(kKick + 28, {0x00080000, 0xFFF10000, 0x000A0000});
  expect_calls({{"func_80031618"}, {"func_800318D8", {kKick}}});
  expect_effect(kKick, {{0, 1, 0}, {20, 2, 8}, {22, 2, 0xFFF1}, {24, 2, 10},
                        {136, 4, 0x3D48000E}, {140, 4, 0x2C808080}, {144, 2, 8},
                        {146, 2, 0xFFF1}, {148, 2, 10}, {150, 1, 0x92}, {151, 1, 0xA2},
                        {152, 2, 32}});
  const std::vector<uint8_t> fx_before = bytes(kWork72, 72);
  call(cp.vanish, kKick);
  EXPECT_TRUE(writes_only(kWork72, fx_before, spark(66, bytes(kKick + 20, 8))));
  expect_svector(kKick + 20, 8, -15, 10);
  expect_svector(kKick + 144, 8, -15, 10);
  EXPECT_EQ(peek8(kKick), 0u);
  EXPECT_EQ(peek8(kWork72 + 2), 0x80u);
  expect_svector(kWork72 + 56, 8, -15, 10);
}

// The debris of a break: flags 1, class 25 with subtype 0 as one halfword,
// the Kickable's position at +56; the spark: flags 5, the common class 0x80,
// subtype 2 once kicked (+10 non-zero) else 66, the position at +56. Nothing
// else of the effect changes.
TEST_P(KickableTest, TheDebrisAndTheSparkTakeTheKickablesPosition) {
  const struct {
    bool spark;
    uint8_t kicked;
    uint8_t flags, cls, subtype;
  } cases[] = {{false, 0, 1, 25, 0}, {false, 3, 1, 25, 0}, {true, 0, 5, 0x80, 66},
               {true, 1, 5, 0x80, 2}, {true, 0x80, 5, 0x80, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spark << " kicked " << int(c.kicked));
    for (uint32_t i = 0; i < 72; ++i) poke8(kWork72 + i, (i * 5 + 1) & 0xFF);
    put_svector(kKick + 20, -321, 654, 987);
    poke16(kKick + 26, 0x1357);
    poke8(kKick + 10, c.kicked);
    std::vector<uint8_t> after = bytes(kWork72, 72);
    const std::vector<uint8_t> before = after;
    expect_calls({});
    expect_effect(kKick, {});
    call(c.spark ? cp.spark : cp.debris, kKick, kWork72);
    after[0] = c.flags;
    after[2] = c.cls;
    after[3] = c.subtype;
    const std::vector<uint8_t> pos = bytes(kKick + 20, 8);
    std::copy(pos.begin(), pos.end(), after.begin() + 56);
    EXPECT_EQ(bytes(kWork72, 72), after);
    std::vector<field_value> fields = {{0, 1, c.flags}, {2, 1, c.cls}, {3, 1, c.subtype}};
    for (uint32_t i = 0; i < 8; ++i) fields.push_back({56 + i, 1, pos[i]});
    EXPECT_TRUE(writes_only(kWork72, before, fields));
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, KickableTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<kickable_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace kickable_test
