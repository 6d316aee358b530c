// The grenade (q5_shl05) run at its console addresses on a synthetic image:
// the throw, the fall and the spin, the bounces and the rest, the fuse's
// blinking and burst, the water of stage 0x0B and the floors of stages 0x10
// and 0x11, the contact volume and shadow of every frame, and the module's
// distance word.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/field_puts.h"
#include "tests/support/weapon_fixture.h"

namespace grenade_test {

namespace {

using port_test::any_word;
using calls_t = std::vector<port_test::expected_call>;

// Entries.
constexpr uint32_t kStart = 0x800D8928;
constexpr uint32_t kFly = 0x800D8B90;
constexpr uint32_t kDetonate = 0x800D8D60;
constexpr uint32_t kGround = 0x800D8DF4;
constexpr uint32_t kHold = 0x800D8FEC;
constexpr uint32_t kBounce = 0x800D90B0;
constexpr uint32_t kMove = 0x800D935C;
constexpr uint32_t kBlastSpawn = 0x800D9450;
constexpr uint32_t kDistUpdate = 0x800D94C0;
constexpr uint32_t kSplashSpawn = 0x800D9574;
// Overlay data and the module's word.
constexpr uint32_t kSizeRecord = 0x800D95B0;
constexpr uint32_t kSpinFrames = 0x800D95BC;
constexpr uint32_t kStateTable = 0x800D95EC;
constexpr uint32_t kDistance = 0x800D9600;
// The grenade's level rows, read by address; weapon 5's level bytes.
constexpr uint32_t kGrenadeRows = 0x80089C6C;
constexpr uint32_t kDamageLevel = 0x800B56CC;
constexpr uint32_t kSpeedLevel = 0x800B56CE;
constexpr uint32_t kStage = 0x800C1B60;
constexpr uint32_t kPlayerPos = 0x800B51C4;

constexpr uint32_t effect(uint32_t k) { return 0x800A3B40 + 72 * k; }

class GrenadeTest : public port_test::WeaponTest {
 protected:
  GrenadeTest() : WeaponTest(&q5_shl05::kModule, 5) {
    // The module's distance word, which the start, flight, ground and
    // bounce store every frame; each case states its value (expect_distance).
    also_writes(kDistance, 4);
    poke32(kDistance, 0xDDDDDDDD);
    answer_import("func_8004B414", [this](const port_test::import_call& c) {
      probe_at_collision.push_back(peek8(c.args[0] + 116));
      if (contacts.empty()) return 0u;
      const uint32_t f = contacts.front();
      contacts.pop_front();
      return f;
    });
    answer_import("func_8002C8CC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (next_effect >= free_effects) return 0u;
      return effect(next_effect++);
    });
    map_check(0);
    // Spin frame k: u word 0x1111xx20 + k, v word 0x2222xx40 + k.
    for (uint32_t k = 0; k < 6; ++k)
      put_words(kSpinFrames + 8 * k, {0x11117700 | (0x20 + k), 0x22228800 | (0x40 + k)});
    // Level 0: damage 0x21, speed 64; level 1: damage 0x33, speed 100.
    put_words(kGrenadeRows, {0x7FFF0021, 0x00000040, 0x7FFF0033, 0x00000064});
  }

  // The module's distance word after the call: the distance to the player
  // in sixty-fourths below 7168, else 128.
  void expect_distance(uint32_t word) { expect_effect(kDistance, 4, {{0, 4, word}}); }
  // The first effect work as a free slot of the pool holds it: patterned,
  // its flags 0.
  void free_effect() {
    fill_pattern(effect(0), 72);
    poke8(effect(0), 0);
  }
  // The blast a burst hands its 72-byte work: common class 0x80 subtype 2,
  // flags 5, its size, an active volume, at the grenade's +20..+27 (x, y, z
  // and the mark +26).
  static std::vector<field_value> blast(uint32_t size, int x, int y, int z, uint32_t mark) {
    return {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 2}, {13, 1, size}, {14, 1, 1},
            {56, 2, uint16_t(x)}, {58, 2, uint16_t(y)}, {60, 2, uint16_t(z)}, {62, 2, mark}};
  }
  // The after-image a bounce hands its 72-byte work: common class 0x83
  // subtype 0, in use, +20..+71 the grenade's +136..+187 (`sprite`).
  static std::vector<field_value> after_image(const std::vector<uint8_t>& sprite) {
    std::vector<field_value> out = {{0, 1, 1}, {2, 1, 0x83}, {3, 1, 0}};
    for (uint32_t i = 0; i < 52; ++i) out.push_back({20 + i, 1, sprite.at(i)});
    return out;
  }
  // The splash of stage 0x0B: the copy of the after-image, then class 25
  // subtype 0, in use, and +56..+63 the grenade's +20..+27.
  static std::vector<field_value> splash(const std::vector<uint8_t>& sprite, int x, int y, int z,
                                         uint32_t mark) {
    std::vector<field_value> out = {{0, 1, 1}, {2, 1, 25}, {3, 1, 0}};
    for (uint32_t i = 0; i < 52; ++i)
      if (i < 36 || i >= 44) out.push_back({20 + i, 1, sprite.at(i)});
    for (const field_value& f : std::vector<field_value>{
             {56, 2, uint16_t(x)}, {58, 2, uint16_t(y)}, {60, 2, uint16_t(z)}, {62, 2, mark}})
      out.push_back(f);
    return out;
  }
  // The bytes pattern_sprite puts at +136..+187.
  static std::vector<uint8_t> patterned_sprite() {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < 52; ++i) out.push_back(uint8_t(0x90 + i));
    return out;
  }

  // A grenade in the air at (x, y, z) with velocity (vx, vy, vz), falling
  // by 512 a frame, in state `state`, spin 0, age 0.
  void thrown(int x, int y, int z, int vx, int vy, int vz, uint32_t state = 1) {
    flying(kShot, x, y, z, vx, vy, vz, 0);
    put_svector(kShot + 76, 0, 512, 0);
    poke8(kShot + 8, state);
    poke8(kShot + 9, 0);
    poke8(kShot + 10, 0);
    poke8(kShot + 13, 0);
    poke32(kShot + 140, 0x2C808080);
  }
  // The sprite record and what follows it, +136..+187, as a pattern.
  void pattern_sprite() {
    const std::vector<uint8_t> sprite = patterned_sprite();
    for (uint32_t i = 0; i < 52; ++i) poke8(kShot + 136 + i, sprite[i]);
  }
  bool freed() { return peek8(kShot) == 0 && (peek32(kShotPending) & kSlot0Bit) != 0; }

  // The distance word's update: the root of the squared distance `sq` from
  // player 0 to the grenade.
  static port_test::expected_call distance(uint32_t sq) { return {"SquareRoot0", {sq}}; }
  // A map collision with contact `f` (0: nothing met) on land: the update,
  // the collision, then for a contact the sound, the after-image's
  // allocation and the turn of the velocity.
  static calls_t bounce_calls(uint32_t sq, uint32_t f) {
    calls_t out = {distance(sq), {"func_8004B414", {kShot}}};
    if (f == 0) return out;
    out.push_back({"Sound_call2", {297, kShot + 20}});
    out.push_back({"func_80031618"});
    out.push_back({"func_8004AC8C", {kShot + 68, f}});
    return out;
  }
  // A frame of the ground state that neither bursts nor vanishes, the
  // grenade at `sq` from the player after its move and meeting `f`.
  static calls_t ground_calls(uint32_t sq, uint32_t f) {
    calls_t out = {{"func_80037694", {kShot, 0}},
                   {"func_80030150", {kShot + 52, kShot + 44}},
                   {"func_80030150", {kShot + 28, kShot + 20}}};
    out = joined(out, bounce_calls(sq, f));
    out.push_back(distance(sq));
    return out;
  }
  // The copy of a grenade at (x, y, z), thrown(), to its previous position
  // (with the spawn's +26 and what the slot held at +40..+43).
  std::vector<field_value> previous(int x, int y, int z) const {
    const auto h = [](int v) { return uint32_t(v) & 0xFFFF; };
    return {{44, 2, h(x)}, {46, 2, h(y)}, {48, 2, h(z)}, {50, 2, 1},
            {52, 4, uint32_t(x) << 16}, {56, 4, uint32_t(y) << 16}, {60, 4, uint32_t(z) << 16},
            {64, 4, left32(40)}};
  }
  static std::vector<field_value> with(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static calls_t joined(calls_t a, const calls_t& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  std::deque<uint32_t> contacts;          // func_8004B414's answers, then 0
  std::vector<uint32_t> probe_at_collision;  // +116 at each map collision
  uint32_t next_effect = 0, free_effects = 64;
};

// ---- the throw --------------------------------------------------------------------------

TEST_F(GrenadeTest, StartThrowsTheGrenadeAlongTheAim) {
  struct start_case {
    const char* name;
    int speed_level;
    std::array<int32_t, 3> dir;
    uint32_t contact;
    std::array<int, 3> vel;
    std::array<int, 3> prev;  // the previous position, four frames back
    uint32_t state, link_byte;
    std::vector<uint32_t> sounds;
  };
  const start_case cases[] = {
      {"upward aim, level 0", 0, {0, -2048, -4096}, 0, {0, -8192, -16384}, {3, 4, 261}, 1, 1,
       {295}},
      {"sideways, level 1", 1, {4096, 0, 0}, 0, {25600, 0, 0}, {-397, 4, 5}, 1, 1, {295}},
      {"starts on a floor and bounces", 0, {0, -2048, -4096}, 0x1000, {0, -5120, -8192},
       {3, 4, 261}, 1, 1, {295, 297}},
      {"starts on a floor and rests", 0, {0, 0, -4096}, 0x1000, {0, 0, 0}, {3, 4, 261}, 3, 0,
       {295, 297}},
  };
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 200);
  put_svector(kPlayerPos, 3, 3004, 4005);  // 5000 away: 5000 >> 6
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.name);
    poke8(kSpeedLevel, uint32_t(c.speed_level));
    direction = c.dir;
    contacts = {c.contact};
    angles.clear();
    next_effect = 0;
    empty_sound_queue();
    poke32(kLinkMask, 0xC00000FF);  // slots 0 and 1 taken
    spawned(kShot, 3, 4, 5, 0x1234);
    poke8(kShot + 13, 1);
    poke32(kDistance, 0xDDDDDDDD);
    free_effect();
    expect_distance(78);  // 5000 >> 6
    if (c.contact != 0) {
      // The after-image of the sprite the start just set up over what the
      // slot held: at (3, 4 - 8, 5), spin frame 0, size 24.
      expect_effect(effect(0), after_image(port_test::with(
                                   left_bytes(136, 52),
                                   {{0, 4, 0x3D48000E}, {4, 4, 0x2C808080}, {8, 2, 3}, {10, 2, -4},
                                    {12, 2, 5}, {14, 1, 0x20}, {15, 1, 0x40}, {16, 2, 24}})));
    }
    // 5000 from the player: 3000 and 4000 apart.
    expect_calls(joined({{"func_800354E0", {1}},
                         {"func_80039B80"},
                         {"RotMatrixYXZ", {any_word, any_word}},
                         {"ApplyMatrix", {any_word, any_word, any_word}},
                         {"func_80030150", {kShot + 28, kShot + 20}},
                         {"func_80030150", {kShot + 52, kShot + 44}},
                         distance(25000000),
                         {"Sound_call2", {295, kShot + 20}}},
                        bounce_calls(25000000, c.contact)));
    const bool rests = c.state == 3;
    const auto h = [](int v) { return uint32_t(v) & 0xFFFF; };
    expect_effect(kShot, {{0, 1, 3}, {6, 1, 0x23}, {8, 1, c.state},
                          {9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {13, 1, c.link_byte}, {14, 1, 0},
                          {20, 2, 3}, {22, 2, 4}, {24, 2, 5},
                          {44, 2, h(c.prev[0])}, {46, 2, h(c.prev[1])}, {48, 2, h(c.prev[2])},
                          {52, 4, uint32_t(c.prev[0]) << 16}, {56, 4, 4 << 16},
                          {60, 4, uint32_t(c.prev[2]) << 16},
                          {68, 2, h(c.vel[0])}, {70, 2, h(c.vel[1])}, {72, 2, h(c.vel[2])},
                          {76, 2, 0}, {78, 2, rests ? 0u : 512u}, {80, 2, 0},
                          {116, 1, 1}, {120, 4, kSizeRecord}, {124, 2, 0},
                          {136, 4, 0x3D48000E}, {140, 4, 0x2C808080},
                          {144, 2, 3}, {146, 2, h(-4)}, {148, 2, 5},
                          {150, 1, 0x20}, {151, 1, 0x40}, {152, 2, 24},
                          {196, 4, 0}, {200, 4, 0}});
    call(kStart, kShot);

    EXPECT_EQ(peek32(kLinkMask), 0x800000FFu) << "slot 1 given back";
    EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{200, 0x234, 0}}));
    expect_svector(kShot + 68, c.vel[0], c.vel[1], c.vel[2]);
    expect_svector(kShot + 20, 3, 4, 5);
    expect_svector(kShot + 44, c.prev[0], c.prev[1], c.prev[2]);
    EXPECT_EQ(peek_s32(kShot + 56), 4 << 16) << "the previous height is this one";
    EXPECT_EQ(peek8(kShot), 0x03u);
    EXPECT_EQ(peek8(kShot + 6), 0x23u);
    EXPECT_EQ(peek8(kShot + 8), c.state);
    EXPECT_EQ(peek8(kShot + 13), c.link_byte);
    EXPECT_EQ(bytes(kShot + 9, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(peek8(kShot + 14), 0u);
    EXPECT_EQ(peek8(kShot + 116), 1u);
    EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
    EXPECT_EQ(peek16(kShot + 124), 0u);
    EXPECT_EQ(words(kShot + 196, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(words(kShot + 136, 2), (std::vector<uint32_t>{0x3D48000E, 0x2C808080}));
    expect_svector(kShot + 144, 3, -4, 5);
    EXPECT_EQ(peek8(kShot + 150), 0x20u);
    EXPECT_EQ(peek8(kShot + 151), 0x40u);
    EXPECT_EQ(peek16(kShot + 152), 24u);
    EXPECT_EQ(peek32(kDistance), 78u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(probe_at_collision.back(), 1u);
  }
  expect_svector(kShot + 76, 0, 0, 0);  // a grenade at rest falls no more
}

// A level throw starts with no fall; gravity adds 512 a frame, the age
// counts and the spin turns.
TEST_F(GrenadeTest, ALevelThrowFallsFasterEachFrame) {
  poke32(kStateTable, kStart);
  poke32(kStateTable + 4, kFly);
  direction = {0, 0, -4096};
  calls_not_stated(
      "the every-frame case states the main entry's calls, the start's and the flight's theirs");
  effects_not_stated("the start's and the flight's cases state their effects");
  spawned(kShot, 30, -40, 50, 0);
  call(kMainEntry, kShot);
  expect_svector(kShot + 68, 0, 0, -16384);
  const int fall[] = {512, 1024, 1536};
  const int height[] = {-40 + 2, -40 + 6, -40 + 12};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    call(kMainEntry, kShot);
    EXPECT_EQ(peek_s16(kShot + 70), fall[i]);
    EXPECT_EQ(peek_s16(kShot + 22), height[i]);
    EXPECT_EQ(peek_s16(kShot + 20), 30);
    EXPECT_EQ(peek_s16(kShot + 24), 50 - 64 * (i + 1));
    EXPECT_EQ(peek8(kShot + 10), uint32_t(i + 1));
    EXPECT_EQ(peek8(kShot + 9), uint32_t(i + 1));
  }
}

// ---- the flight -------------------------------------------------------------------------

// The age counts to 150 and the spin runs 0..5 and round; at 150 the
// grenade goes to the ground state with its fuse at 0 and its spin kept.
TEST_F(GrenadeTest, TheFlightSpinsUntilItsAgeRunsOut) {
  struct age_case {
    uint32_t spin, age, new_spin, new_age, state, fuse;
  };
  const age_case cases[] = {
      {0, 0, 1, 1, 1, 0x55},   {4, 10, 5, 11, 1, 0x55},  {5, 20, 0, 21, 1, 0x55},
      {2, 149, 3, 150, 1, 0x55}, {2, 150, 2, 150, 3, 0}, {2, 200, 2, 200, 3, 0},
  };
  for (const age_case& c : cases) {
    SCOPED_TRACE(c.age);
    thrown(10, -100, 20, 256, 0, 0);
    poke8(kShot + 9, c.spin);
    poke8(kShot + 10, c.age);
    poke8(kShot + 13, 0x55);
    poke32(kShot + 140, 0x2CFFFFFF);
    // From (10, -100, 20) to (11, -98, 20), the player at the origin.
    expect_calls(joined({distance(10500),
                         {"func_80037694", {kShot, 0}},
                         {"func_80030150", {kShot + 52, kShot + 44}},
                         {"func_80030150", {kShot + 28, kShot + 20}}},
                        bounce_calls(10125, 0)));
    std::vector<field_value> fields = {
        {8, 1, c.state}, {9, 1, c.new_spin}, {10, 1, c.new_age}, {13, 1, c.fuse},
        {20, 2, 11}, {22, 2, 0xFF9E}, {24, 2, 20},
        {28, 4, 11 << 16}, {32, 4, uint32_t(-98 << 16)},
        // the previous position
        {44, 2, 10}, {46, 2, 0xFF9C}, {48, 2, 20}, {50, 2, 1},
        {52, 4, 10 << 16}, {56, 4, uint32_t(-100 << 16)}, {60, 4, 20 << 16},
        {64, 4, left32(40)},
        {70, 2, 512}, {116, 1, 1}, {140, 4, 0x2C808080},
        {144, 2, 11}, {146, 2, 0xFF96}, {148, 2, 20},
        {150, 1, 0x20 + c.new_spin}, {151, 1, 0x40 + c.new_spin}};
    expect_effect(kShot, fields);
    expect_distance(1);  // 100 from the player after the move
    call(kFly, kShot);
    EXPECT_EQ(peek8(kShot + 9), c.new_spin);
    EXPECT_EQ(peek8(kShot + 10), c.new_age);
    EXPECT_EQ(peek8(kShot + 8), c.state);
    EXPECT_EQ(peek8(kShot + 13), c.fuse);
    EXPECT_EQ(peek8(kShot + 150), 0x20 + c.new_spin);
    EXPECT_EQ(peek8(kShot + 151), 0x40 + c.new_spin);
    EXPECT_EQ(peek32(kShot + 140), 0x2C808080u) << "the flight shows the plain tint";
    expect_svector(kShot + 20, 11, -98, 20);
    expect_svector(kShot + 44, 10, -100, 20);
    expect_svector(kShot + 144, 11, -106, 20);
  }
}

TEST_F(GrenadeTest, TheMoveHoldsTheVelocityWithinItsLimit) {
  struct move_case {
    int v, a, new_v;
  };
  const move_case cases[] = {
      {100, 512, 612},          {0x5F00, 0x100, 0x6000},   {0x5FFF, 0x200, 0x6000},
      {0x6000, 0, 0x6000},      {-0x5FFF, -0x200, -0x6000}, {-0x6000, -1, -0x6000},
  };
  for (const move_case& c : cases) {
    SCOPED_TRACE(c.v);
    thrown(5, -6, 7, c.v, 0, 0);
    put_svector(kShot + 76, c.a, 0, 0);
    expect_effect(kShot, {{68, 2, uint32_t(c.new_v) & 0xFFFF}, {28, 4, uint32_t((5 << 16) + c.new_v * 256)}});
    call(kMove, kShot);
    EXPECT_EQ(peek_s16(kShot + 68), c.new_v);
    EXPECT_EQ(peek_s32(kShot + 28), (5 << 16) + c.new_v * 256);
  }
  // Each axis with its own acceleration.
  thrown(5, -6, 7, 10, 20, 30);
  put_svector(kShot + 76, 1, 2, 3);
  expect_effect(kShot, {{68, 2, 11}, {70, 2, 22}, {72, 2, 33},
                        {28, 4, (5 << 16) + 11 * 256}, {32, 4, uint32_t((-6 << 16) + 22 * 256)},
                        {36, 4, (7 << 16) + 33 * 256}});
  call(kMove, kShot);
  expect_svector(kShot + 68, 11, 22, 33);
  EXPECT_EQ(words(kShot + 28, 3), (std::vector<uint32_t>{(5 << 16) + 11 * 256, uint32_t((-6 << 16) + 22 * 256),
                                                         (7 << 16) + 33 * 256}));
}

// ---- bounces ----------------------------------------------------------------------------

TEST_F(GrenadeTest, ABounceFollowsTheContact) {
  struct bounce_case {
    const char* name;
    uint32_t contact;
    std::array<int, 3> vel, new_vel;
    uint32_t rests;
    bool sounds;
  };
  const bounce_case cases[] = {
      {"nothing met", 0, {100, 5000, -100}, {100, 5000, -100}, 0, false},
      {"a floor at 4096 rests", 0x1000, {100, 4096, -100}, {0, 0, 0}, 1, true},
      {"rising at 4096 rests", 0x1000, {100, -4096, -100}, {0, 0, 0}, 1, true},
      {"a floor at 4097 bounces", 0x1000, {1001, 4097, -1001}, {500, -2560, -501}, 0, true},
      {"a fast floor bounce", 0x1000, {0, 8000, 0}, {0, -5000, 0}, 0, true},
      {"a wall in x", 0x100, {300, 700, 40}, {-300, 700, 40}, 0, true},
  };
  put_svector(kPlayerPos, 100, -200, 300);
  for (const bounce_case& c : cases) {
    SCOPED_TRACE(c.name);
    thrown(100, -200, 300 + 7167, c.vel[0], c.vel[1], c.vel[2]);
    put_svector(kShot + 76, 7, 512, 9);
    pattern_sprite();
    poke8(kShot + 116, 0);
    contacts = {c.contact};
    next_effect = 0;
    free_effect();
    empty_sound_queue();
    poke32(kDistance, 0xDDDDDDDD);
    expect_distance(111);  // 7167 >> 6
    if (c.sounds) expect_effect(effect(0), after_image(patterned_sprite()));
    expect_calls(bounce_calls(7167 * 7167, c.contact));
    const auto h = [](int v) { return uint32_t(v) & 0xFFFF; };
    std::vector<field_value> fields = {{68, 2, h(c.new_vel[0])}, {70, 2, h(c.new_vel[1])},
                                       {72, 2, h(c.new_vel[2])}, {116, 1, 1}};
    if (c.rests) {
      for (uint32_t k = 0; k < 3; ++k) fields.push_back({76 + 2 * k, 2, 0});
    }
    expect_effect(kShot, fields);
    EXPECT_EQ(call(kBounce, kShot), c.rests);
    EXPECT_EQ(probe_at_collision.back(), 1u);
    EXPECT_EQ(peek32(kDistance), 111u);
    expect_svector(kShot + 68, c.new_vel[0], c.new_vel[1], c.new_vel[2]);
    if (c.rests) expect_svector(kShot + 76, 0, 0, 0);
    else expect_svector(kShot + 76, 7, 512, 9);
    EXPECT_EQ(peek16(kShot + 82), left16(82));
    EXPECT_EQ(peek8(kShot), 1u) << "a bounce frees nothing";
    EXPECT_EQ(queued_sound_ids(), c.sounds ? std::vector<uint32_t>{297} : std::vector<uint32_t>{});
    if (c.sounds) {
      // The after-image: common class 0x83, subtype 0, the grenade's sprite.
      ASSERT_EQ(next_effect, 1u);
      EXPECT_EQ(peek8(effect(0)), 1u);
      EXPECT_EQ(peek16(effect(0) + 2), 0x0083u);
      EXPECT_EQ(bytes(effect(0) + 20, 52), bytes(kShot + 136, 52));
    } else {
      EXPECT_EQ(next_effect, 0u);
    }
  }
}

// Without a free 72-byte work the bounce is the same, without an
// after-image.
TEST_F(GrenadeTest, ABounceWithoutAFreeWorkLeavesNoAfterImage) {
  free_effects = 0;
  put_svector(kPlayerPos, 40, -50, 60);
  thrown(40, -50, 60, 0, 8000, 0);
  contacts = {0x1000};
  expect_calls(bounce_calls(0, 0x1000));
  expect_effect(kShot, {{70, 2, 0xEC78}, {116, 1, 1}});  // -5000
  expect_distance(0);  // at the player
  EXPECT_EQ(call(kBounce, kShot), 0u);
  expect_svector(kShot + 68, 0, -5000, 0);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{297});
  EXPECT_EQ(peek8(effect(0)), 0u);
}

// Stage 0x0B's water at y = -1 swallows a grenade that comes down on it,
// with a splash; its walls there are silent.
TEST_F(GrenadeTest, TheWaterOfStage0BSwallowsTheGrenade) {
  enum kind { kAfterImage, kSplash, kNone };
  struct water_case {
    const char* name;
    uint32_t stage;
    int y;
    uint32_t contact, free_effects;
    bool freed;
    std::vector<uint32_t> sounds;
    kind made;
  };
  const water_case cases[] = {
      {"floor at the water line", 0x0B, -1, 0x1000, 64, true, {258}, kSplash},
      {"no work for the splash", 0x0B, -1, 0x1000, 0, true, {258}, kNone},
      {"wall at the water line", 0x0B, -1, 0x400, 64, false, {}, kAfterImage},
      {"floor above the water line", 0x0B, 0, 0x1000, 64, false, {297}, kAfterImage},
      {"another stage", 0x0A, -1, 0x1000, 64, false, {297}, kAfterImage},
  };
  for (const water_case& c : cases) {
    SCOPED_TRACE(c.name);
    poke8(kStage, c.stage);
    thrown(40, c.y, 50, 64, 5000, 128);
    poke16(kShot + 26, 0x4208);
    pattern_sprite();
    contacts = {c.contact};
    free_effects = c.free_effects;
    next_effect = 0;
    free_effect();
    poke32(kShotPending, 0);
    empty_sound_queue();
    expect_distance(1);  // 64 from the player
    if (c.made == kSplash) expect_effect(effect(0), splash(patterned_sprite(), 40, c.y, 50, 0x4208));
    if (c.made == kAfterImage) expect_effect(effect(0), after_image(patterned_sprite()));
    // (40, y, 50) from the player at the origin.
    const uint32_t sq = uint32_t(1600 + c.y * c.y + 2500);
    if (c.freed)
      expect_calls({distance(sq),
                    {"func_8004B414", {kShot}},
                    {"func_80031930", {kShot}},
                    {"Sound_call2", {258, kShot + 20}},
                    {"func_80031618"},
                    {"func_8004AC8C", {kShot + 68, c.contact}}});
    else if (c.sounds.empty())  // the silent wall
      expect_calls({distance(sq),
                    {"func_8004B414", {kShot}},
                    {"func_80031618"},
                    {"func_8004AC8C", {kShot + 68, c.contact}}});
    else
      expect_calls(bounce_calls(sq, c.contact));
    std::vector<field_value> fields = {{116, 1, 1}};
    if (c.contact == 0x1000)
      fields = with(fields, {{68, 2, 32}, {70, 2, 0xF3CB}, {72, 2, 64}});  // (32, -3125, 64)
    else
      fields.push_back({72, 2, 0xFF80});  // -128
    if (c.freed) fields.push_back({0, 1, 0});
    expect_effect(kShot, fields);
    EXPECT_EQ(call(kBounce, kShot), 0u);
    EXPECT_EQ(freed(), c.freed);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    if (c.contact == 0x1000) expect_svector(kShot + 68, 32, -3125, 64);
    else expect_svector(kShot + 68, 64, 5000, -128);
    switch (c.made) {
      case kSplash:
        EXPECT_EQ(peek8(effect(0)), 1u);
        EXPECT_EQ(peek16(effect(0) + 2), 25u);
        EXPECT_EQ(bytes(effect(0) + 56, 8), bytes(kShot + 20, 8));
        EXPECT_EQ(bytes(effect(0) + 20, 36), bytes(kShot + 136, 36));
        EXPECT_EQ(bytes(effect(0) + 64, 8), bytes(kShot + 180, 8));
        break;
      case kAfterImage:
        EXPECT_EQ(peek16(effect(0) + 2), 0x0083u);
        EXPECT_EQ(bytes(effect(0) + 20, 52), bytes(kShot + 136, 52));
        break;
      case kNone:
        EXPECT_EQ(peek8(effect(0)), 0u);
        break;
    }
  }
}

// In stages 0x10 and 0x11 a grenade that comes down to y = -1 vanishes,
// in the air or on its fuse, with no burst and no bounce.
TEST_F(GrenadeTest, StagesTenAndElevenTakeTheGrenadeAtTheirFloor) {
  struct floor_case {
    uint32_t stage, state;
    int y;  // before the frame; the frame's fall is 2
    bool vanishes;
  };
  const floor_case cases[] = {
      {0x10, 1, -3, true},  {0x11, 1, -3, true},  {0x11, 1, 5, true},  {0x11, 1, -4, false},
      {0x12, 1, -3, false}, {0x0F, 1, -3, false}, {0x10, 3, -3, true}, {0x10, 3, -4, false},
  };
  for (const floor_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " " << c.state << " " << c.y);
    poke8(kStage, c.stage);
    put_svector(kPlayerPos, 30, 0, -40);
    thrown(30, c.y, -40, 0, 0, 0, c.state);
    poke32(kShotPending, 0);
    next_effect = 0;
    probe_at_collision.clear();
    empty_sound_queue();
    // From (30, y, -40) to (30, y + 2, -40), the player at (30, 0, -40).
    const uint32_t before = uint32_t(c.y * c.y), after = uint32_t((c.y + 2) * (c.y + 2));
    calls_t calls;
    if (c.state == 1) calls.push_back(distance(before));
    calls.push_back({"func_80037694", {kShot, 0}});
    calls.push_back({"func_80030150", {kShot + 52, kShot + 44}});
    calls.push_back({"func_80030150", {kShot + 28, kShot + 20}});
    if (c.vanishes) {
      calls.push_back({"func_80031930", {kShot}});
    } else {
      calls = joined(calls, bounce_calls(after, 0));
      if (c.state == 3) calls.push_back(distance(after));
    }
    expect_calls(calls);
    const auto h = [](int v) { return uint32_t(v) & 0xFFFF; };
    std::vector<field_value> fields = {
        {22, 2, h(c.y + 2)}, {32, 4, uint32_t(c.y + 2) << 16}, {70, 2, 512},
        // the previous position
        {44, 2, 30}, {46, 2, h(c.y)}, {48, 2, h(-40)}, {50, 2, 1},
        {52, 4, 30 << 16}, {56, 4, uint32_t(c.y) << 16}, {60, 4, uint32_t(-40 << 16)}, {64, 4, left32(40)}};
    if (c.vanishes) {
      fields.push_back({0, 1, 0});
    } else {
      const uint32_t spin = c.state == 1 ? 1 : 0;  // the flight's age turns the spin
      for (const field_value& f : std::vector<field_value>{
               {116, 1, 1}, {144, 2, 30}, {146, 2, h(c.y + 2 - 8)}, {148, 2, h(-40)},
               {150, 1, 0x20 + spin}, {151, 1, 0x40 + spin}})
        fields.push_back(f);
      if (c.state == 1) {
        fields.push_back({9, 1, 1});
        fields.push_back({10, 1, 1});
      } else {
        fields.push_back({13, 1, 1});  // the fuse counts
      }
    }
    expect_effect(kShot, fields);
    expect_distance(0);  // a few units from the player, where the word stores one
    call(c.state == 1 ? kFly : kGround, kShot);
    EXPECT_EQ(peek_s16(kShot + 22), c.y + 2);
    EXPECT_EQ(freed(), c.vanishes);
    EXPECT_EQ(probe_at_collision.size(), c.vanishes ? 0u : 1u);
    EXPECT_EQ(next_effect, 0u) << "no blast";
    EXPECT_TRUE(queued_sound_ids().empty());
  }
}

// ---- the burst --------------------------------------------------------------------------

TEST_F(GrenadeTest, AnyTouchBurstsTheGrenadeWithABlastOfItsLevel) {
  struct burst_case {
    const char* name;
    uint32_t routine, map, contact, level, free_effects, size;
  };
  const burst_case cases[] = {
      {"flight, map contact, level 0", kFly, 1, 0, 0, 64, 1},
      {"flight, solid contact, level 1", kFly, 0, 4, 1, 64, 2},
      {"ground, hit, level -1", kGround, 0x7FFF, 0, 0xFF, 64, 2},
      {"flight, no free work", kFly, 1, 0, 0, 0, 0},
  };
  for (const burst_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_check(c.map);
    poke8(kDamageLevel, c.level);
    thrown(100, -200, 300, 50, 60, 70, c.routine == kFly ? 1 : 3);
    poke16(kShot + 26, 0x4208);
    poke16(kShot + 124, c.contact);
    poke32(kShot + 156, 0xFFFFFFFF);
    free_effects = c.free_effects;
    next_effect = 0;
    free_effect();
    poke32(kShotPending, 0);
    if (c.size != 0) expect_effect(effect(0), blast(c.size, 100, -200, 300, 0x4208));
    if (c.routine == kFly) expect_distance(5);  // 374 from the player
    calls_t calls;
    if (c.routine == kFly) calls.push_back(distance(140000));  // (100, -200, 300)
    calls.push_back({"func_80037694", {kShot, 0}});
    calls.push_back({"func_80031618"});
    calls.push_back({"func_80031930", {kShot}});
    expect_calls(calls);
    expect_effect(kShot, {{0, 1, 0}, {156, 4, 0}});
    call(c.routine, kShot);
    EXPECT_TRUE(freed());
    EXPECT_EQ(peek32(kShot + 156), 0u);
    expect_svector(kShot + 20, 100, -200, 300);  // no move
    if (c.size == 0) {
      EXPECT_EQ(peek8(effect(0)), 0u);
      EXPECT_EQ(peek8(effect(0) + 2), pattern_at(2)) << "no blast";
      continue;
    }
    EXPECT_EQ(peek8(effect(0)), 5u);
    EXPECT_EQ(peek16(effect(0) + 2), 0x0280u);
    EXPECT_EQ(peek8(effect(0) + 13), c.size);
    EXPECT_EQ(peek8(effect(0) + 14), 1u);
    EXPECT_EQ(bytes(effect(0) + 56, 8), bytes(kShot + 20, 8));
  }
  for (const port_test::import_call& c : calls_of("func_80037694")) EXPECT_EQ(c.args[1], 0u);
}

// On the ground the tint changes at fuse counts 1, 3, ..., 13 and at every
// count from 15 to 29; count 30 bursts.
TEST_F(GrenadeTest, TheFuseBlinksFasterThenBursts) {
  poke8(kDamageLevel, 0);
  put_svector(kPlayerPos, 30, 0, -40);
  thrown(30, -50, -40, 0, 0, 0, 3);
  put_svector(kShot + 76, 0, 0, 0);
  poke8(kShot + 13, 0);
  std::vector<int> toggles;
  const std::vector<int> kToggles = {1,  3,  5,  7,  9,  11, 13, 15, 16, 17, 18,
                                     19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
  for (int u = 0; u < 30; ++u) {
    const uint32_t before = peek32(kShot + 140);
    const bool toggles_now = std::find(kToggles.begin(), kToggles.end(), u) != kToggles.end();
    const uint32_t other = before == 0x2C808080u ? 0x2CFFFFFFu : 0x2C808080u;
    expect_calls(ground_calls(2500, 0));  // 50 below the player
    expect_effect(kShot, with(previous(30, -50, -40),
                              {{13, 1, uint32_t(u + 1)}, {116, 1, 1},
                               {140, 4, toggles_now ? other : before},
                               {144, 2, 30}, {146, 2, 0xFFC6}, {148, 2, 0xFFD8},
                               {150, 1, 0x20}, {151, 1, 0x40}}));
    expect_distance(0);  // 50 from the player
    call(kGround, kShot);
    ASSERT_EQ(peek8(kShot), 1u) << u;
    EXPECT_EQ(peek8(kShot + 13), uint32_t(u + 1));
    if (peek32(kShot + 140) != before) {
      toggles.push_back(u);
      EXPECT_EQ(peek32(kShot + 140), before == 0x2C808080u ? 0x2CFFFFFFu : 0x2C808080u);
    }
  }
  EXPECT_EQ(toggles, (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 16, 17, 18, 19, 20, 21, 22,
                                        23, 24, 25, 26, 27, 28, 29}));
  EXPECT_EQ(next_effect, 0u);
  expect_calls(joined(ground_calls(2500, 0), {{"func_80031618"}, {"func_80031930", {kShot}}}));
  expect_effect(kShot, {{0, 1, 0}, {156, 4, 0}});
  expect_effect(effect(0), blast(1, 30, -50, -40, 1));  // level 0's size
  call(kGround, kShot);
  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(peek16(effect(0) + 2), 0x0280u);
}

// On the ground the sprite shows the current spin frame, and the spin turns
// on while the grenade slides sideways.
TEST_F(GrenadeTest, TheGroundedGrenadeSpinsWhileItSlides) {
  struct slide_case {
    int vx;
    uint32_t spin, shown, new_spin;
  };
  const slide_case cases[] = {{0, 3, 3, 3}, {5, 3, 3, 4}, {-5, 5, 5, 0}};
  for (const slide_case& c : cases) {
    SCOPED_TRACE(c.vx);
    put_svector(kPlayerPos, 30, 0, -40);
    thrown(30, -50, -40, c.vx, 0, 0, 3);
    put_svector(kShot + 76, 0, 0, 0);
    poke8(kShot + 9, c.spin);
    poke8(kShot + 13, 0);
    expect_calls(ground_calls(2500, 0));  // 50 below the player
    expect_effect(kShot, with(previous(30, -50, -40),
                              {{9, 1, c.new_spin}, {13, 1, 1}, {28, 4, uint32_t((30 << 16) + c.vx * 256)},
                               {116, 1, 1}, {144, 2, 30}, {146, 2, 0xFFC6}, {148, 2, 0xFFD8},
                               {150, 1, 0x20 + c.shown}, {151, 1, 0x40 + c.shown}}));
    expect_distance(0);  // 50 from the player
    call(kGround, kShot);
    EXPECT_EQ(peek8(kShot + 150), 0x20 + c.shown);
    EXPECT_EQ(peek8(kShot + 151), 0x40 + c.shown);
    EXPECT_EQ(peek8(kShot + 9), c.new_spin);
    expect_svector(kShot + 144, 30, -58, -40);
  }
}

TEST_F(GrenadeTest, TheGroundStateKeepsBouncing) {
  put_svector(kPlayerPos, 30, 0, -40);
  thrown(30, -50, -40, 0, 6000, 0, 3);
  contacts = {0x1000};
  // -50 + 6512 x 256 / 65536: -24.5625, at -25, 25 below the player.
  expect_calls(ground_calls(625, 0x1000));
  expect_effect(kShot, with(previous(30, -50, -40),
                            {{13, 1, 1}, {22, 2, 0xFFE7}, {32, 4, uint32_t(-1609728)},
                             {70, 2, 0xF01A}, {116, 1, 1},
                             {144, 2, 30}, {146, 2, 0xFFDF}, {148, 2, 0xFFD8},
                             {150, 1, 0x20}, {151, 1, 0x40}}));
  expect_distance(0);  // 25 from the player
  // The after-image of the sprite as the throw left it: what the slot held
  // but the plain tint.
  free_effect();
  expect_effect(effect(0), after_image(port_test::with(left_bytes(136, 52),
                                                       {{4, 4, 0x2C808080}})));
  call(kGround, kShot);
  EXPECT_EQ(peek_s16(kShot + 70), -4070) << "(6512 x 160) >> 8, turned upward";
  EXPECT_EQ(peek8(kShot + 8), 3u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{297});
}

TEST_F(GrenadeTest, DetonateBurstsWhereTheGrenadeIs) {
  poke8(kDamageLevel, 0);
  thrown(0, 0, 0, 0, 0, 0, 2);
  put_words(kShot + 28, {0x0012FFFF, 0xFFEE0001, 0x00348000});
  expect_calls({{"func_80031618"}, {"func_80031930", {kShot}}});
  expect_effect(effect(0), blast(1, 0x12, -0x12, 0x34, 1));  // level 0's size
  expect_effect(kShot, {{0, 1, 0}, {20, 2, 0x12}, {22, 2, 0xFFEE}, {24, 2, 0x34},
                        {136, 4, 0x3D48000E}, {140, 4, 0x2C808080},
                        {144, 2, 0x12}, {146, 2, 0xFFEE}, {148, 2, 0x34},
                        {150, 1, 0xD8}, {151, 1, 0xD8}, {152, 2, 32}});
  call(kDetonate, kShot);
  EXPECT_EQ(words(kShot + 136, 2), (std::vector<uint32_t>{0x3D48000E, 0x2C808080}));
  EXPECT_EQ(words(kShot + 150, 1), std::vector<uint32_t>{0x0020D8D8});
  expect_svector(kShot + 20, 0x12, -0x12, 0x34);
  expect_svector(kShot + 144, 0x12, -0x12, 0x34);
  EXPECT_TRUE(freed());
  EXPECT_EQ(peek8(effect(0) + 13), 1u);
  EXPECT_EQ(bytes(effect(0) + 56, 6), bytes(kShot + 20, 6));
}

TEST_F(GrenadeTest, HoldKeepsTheGrenadeInPlace) {
  thrown(1, 2, 3, 0, 0, 0, 4);
  put_words(kShot + 28, {0x00108000, 0x00207FFF, 0xFFFF8000});
  poke8(kShot, 1);
  expect_calls({{"func_80030150", {kShot + 28, kShot + 20}}});
  expect_effect(kShot, {{0, 1, 3}, {20, 2, 0x11}, {22, 2, 0x20}, {24, 2, 0},
                        {44, 2, 0x11}, {46, 2, 0x20}, {48, 2, 0}, {50, 2, 1},
                        {52, 4, 0x00108000}, {56, 4, 0x00207FFF}, {60, 4, 0xFFFF8000},
                        {64, 4, left32(40)},
                        {136, 4, 0x3D48000E}, {140, 4, 0x2C808080},
                        {144, 2, 0x11}, {146, 2, 0x10}, {148, 2, 0},
                        {150, 1, 0xD8}, {151, 1, 0xD8}, {152, 2, 32}});
  call(kHold, kShot);
  expect_svector(kShot + 20, 0x11, 0x20, 0);
  expect_svector(kShot + 144, 0x11, 0x10, 0);
  EXPECT_EQ(bytes(kShot + 44, 8), bytes(kShot + 20, 8));
  EXPECT_EQ(bytes(kShot + 52, 16), bytes(kShot + 28, 16));
  EXPECT_EQ(words(kShot + 136, 2), (std::vector<uint32_t>{0x3D48000E, 0x2C808080}));
  EXPECT_EQ(words(kShot + 150, 1), std::vector<uint32_t>{0x0020D8D8});
  EXPECT_EQ(peek8(kShot), 3u);
  EXPECT_EQ(peek8(kShot + 8), 4u);
}

// ---- every frame ------------------------------------------------------------------------

// After the state's routine (even one that freed the grenade): the contact
// volume of size 8 at the sprite with the level's damage, the shadow and the
// solid-object entry.
TEST_F(GrenadeTest, EveryFrameCarriesTheContactVolumeAndTheShadow) {
  struct frame_case {
    const char* name;
    uint32_t state, routine, owner, level, group, hit;
    std::array<int, 3> point;
  };
  const frame_case cases[] = {
      {"held, player 0, level 0", 4, kHold, 0, 0, 0x4002, 0x08000021, {5, -10, 7}},
      {"detonated, player 1, level 1", 2, kDetonate, 1, 1, 0x6002, 0x08000033, {5, 6, 7}},
  };
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.name);
    poke32(kStateTable + 4 * c.state, c.routine);
    poke8(kDamageLevel, c.level);
    thrown(5, 6, 7, 0, 0, 0, c.state);
    poke8(kShot + 12, c.owner);
    poke16(kShot + 150, 0xABCD);
    poke32(kHitCount, 0);
    poke32(kMoverListEnd, kMoverList);
    poke32(kShotPending, 0);
    if (c.routine == kDetonate) {
      // The detonation, reached through the state table, frees the
      // grenade and bursts it at (5, 6, 7) with level 1's size.
      free_effect();
      expect_effect(effect(0), blast(2, 5, 6, 7, 1));
      expect_effect(kShotPending, 4, {{0, 4, kSlot0Bit}});
    }
    const size_t shadows = calls_of("func_8002C8CC").size();
    expect_calls({{c.routine, {kShot}},
                  {"func_800341BC",
                   {any_word, 8, 0, c.group & 0xFF00, 16, kShot + 196, c.hit, 0, 128}},
                  {"func_8002C8CC", {kShot, 24, 512, 0}},
                  {"func_80051BAC", {kShot}}});
    const std::vector<field_value> sprite = {{136, 4, 0x3D48000E}, {140, 4, 0x2C808080},
                                             {150, 1, 0xD8}, {151, 1, 0xD8}, {152, 2, 32},
                                             {144, 2, 5}, {148, 2, 7},
                                             {200, 4, 128}};  // the volume's target flags
    if (c.routine == kHold)
      expect_effect(kShot, with(with(sprite, previous(5, 6, 7)), {{0, 1, 3}, {146, 2, 0xFFF6}}));
    else
      expect_effect(kShot, with(sprite, {{0, 1, 0}, {146, 2, 6}}));
    call(kMainEntry, kShot);
    ASSERT_EQ(peek32(kHitCount), 1u);
    expect_svector(kHitList, c.point[0], c.point[1], c.point[2]);
    EXPECT_EQ(peek16(kHitList + 6), c.group);
    EXPECT_EQ(peek32(kHitWords), c.hit);
    const std::vector<port_test::import_call> shadow = calls_of("func_8002C8CC");
    ASSERT_EQ(shadow.size(), shadows + 1);
    EXPECT_EQ(shadow.back().args[0], kShot);
    EXPECT_EQ(shadow.back().args[1], 24u);
    EXPECT_EQ(shadow.back().args[2], 512u);
    EXPECT_EQ(shadow.back().args[3], 0u);
    EXPECT_EQ(calls_of("func_80051BAC").back().args[0], kShot);
  }
}

// ---- the module's word and the small spawns ---------------------------------------------

TEST_F(GrenadeTest, TheDistanceWordCountsSixtyFourthsUpTo7168) {
  struct distance_case {
    std::array<int, 3> player, grenade;
    uint32_t squared, word;
  };
  const distance_case cases[] = {
      {{7, -8, 9}, {7, -8, 9}, 0, 0},
      {{10, 20, 30}, {10, 20, 7197}, 51365889, 111},
      {{0, 0, 0}, {7168, 0, 0}, 51380224, 128},
      {{-3000, 0, 0}, {0, 4000, 0}, 25000000, 78},
      {{0, 20000, 0}, {0, 0, 0}, 400000000, 128},
  };
  for (const distance_case& c : cases) {
    SCOPED_TRACE(c.word);
    put_svector(kPlayerPos, c.player[0], c.player[1], c.player[2]);
    put_svector(kShot + 20, c.grenade[0], c.grenade[1], c.grenade[2]);
    expect_calls({distance(c.squared)});
    expect_effect(kShot, {});
    expect_distance(c.word);
    EXPECT_EQ(call(kDistUpdate, kShot), c.word);
    EXPECT_EQ(peek32(kDistance), c.word);
  }
}

TEST_F(GrenadeTest, TheSpawnRoutinesFillTheirEffect) {
  thrown(11, 12, 13, 0, 0, 0);
  poke16(kShot + 26, 0x4208);
  fill_pattern(effect(1), 72);
  poke8(kDamageLevel, 3);
  expect_effect(kShot, {});
  expect_effect(effect(1), {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 2}, {13, 1, 2}, {14, 1, 1},
                            {56, 4, 0x000C000B}, {60, 4, 0x4208000D}});
  call(kBlastSpawn, kShot, effect(1));
  EXPECT_EQ(peek8(effect(1)), 5u);
  EXPECT_EQ(peek16(effect(1) + 2), 0x0280u);
  EXPECT_EQ(peek8(effect(1) + 13), 2u);
  EXPECT_EQ(peek8(effect(1) + 14), 1u);
  EXPECT_EQ(words(effect(1) + 56, 2), (std::vector<uint32_t>{0x000C000B, 0x4208000D}));

  fill_pattern(effect(2), 72);
  expect_effect(kShot, {});
  expect_effect(effect(2),
                {{0, 1, 1}, {2, 1, 25}, {3, 1, 0}, {56, 4, 0x000C000B}, {60, 4, 0x4208000D}});
  call(kSplashSpawn, kShot, effect(2));
  EXPECT_EQ(peek8(effect(2)), 1u);
  EXPECT_EQ(peek16(effect(2) + 2), 25u);
  EXPECT_EQ(words(effect(2) + 56, 2), (std::vector<uint32_t>{0x000C000B, 0x4208000D}));
  EXPECT_EQ(peek8(effect(2) + 13), pattern_at(13)) << "the splash sets nothing else";
}

}  // namespace

}  // namespace grenade_test
