// Life and weapon displays: gauge sizes, the icon, the highlight and its
// switches, the hit test, the recharge and the refill steps.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/hud_fixture.h"

namespace hud_life_test {

namespace {

// Calls the life and weapon routines one by one and checks the record bytes, the answers and the
// quads. The life gauge's highlight is a small state machine in the mode byte: 0 is unlit, 2
// fading in, 1 lit and 3 fading out. The switches and the hit test start a fade, but drawing the
// gauge is what steps it, so a test must draw to move on. A hold keeps the highlight lit, and a
// running guard time blocks both the hold and the hit test. Life and energy are read from the
// player's and the weapons' own data, which the tests seed first.
constexpr uint32_t kLifeDrawAt = 0x8005C9BC;
constexpr uint32_t kWeaponDrawAt = 0x8005CCF4;
constexpr uint32_t kWatchAt = 0x8005C75C;
constexpr uint32_t kRechargeAt = 0x8005C8A4;
constexpr uint32_t kIconOnceAt = 0x8005D4C0;
constexpr uint32_t kIconAnimAt = 0x8005D4D4;
constexpr uint32_t kIconOffAt = 0x8005D4E8;
constexpr uint32_t kLightOnAt = 0x8005D4F8;
constexpr uint32_t kLightOffAt = 0x8005D528;
constexpr uint32_t kStateAt = 0x8005D8C4;
constexpr uint32_t kHoldTestAt = 0x8005D938;
constexpr uint32_t kHoldGetAt = 0x8005D95C;
constexpr uint32_t kHoldOnAt = 0x8005D98C;
constexpr uint32_t kLetGoAt = 0x8005D9C4;
constexpr uint32_t kFillLetGoAt = 0x8005D9EC;
constexpr uint32_t kHoldClearAt = 0x8005DA1C;
constexpr uint32_t kLifeRefillAt = 0x8005DA78;
constexpr uint32_t kEnergyRefillAt = 0x8005DAEC;
constexpr uint32_t kRestartAt = 0x8005D97C;
constexpr uint32_t kGuardSetAt = 0x8005EBA4;
constexpr uint32_t kEffectSetAt = 0x8005EBB4;
constexpr uint32_t kGuardGetAt = 0x8005EBC4;
constexpr uint32_t kEffectGetAt = 0x8005EBD4;

// Life record bytes.
constexpr uint32_t kAnim = 0x800BBD80;
// Draws left in the running fade; it starts at 28 going in and 6 going out, and also indexes the
// fade's colour table.
constexpr uint32_t kFade = 0x800BBD81;
constexpr uint32_t kIconTime = 0x800BBD82;
constexpr uint32_t kStillTime = 0x800BBD83;
constexpr uint32_t kStyle = 0x800BBD84;
constexpr uint32_t kMode = 0x800BBD85;
constexpr uint32_t kHold = 0x800BBD87;
// A signed halfword, unlike the byte counters above it, since it has to count to 150.
constexpr uint32_t kLitTime = 0x800BBD90;
// A signed halfword; a value above 0 means guarded.
constexpr uint32_t kGuard = 0x800BBD94;
constexpr uint32_t kEffect = 0x800BBD96;
// This byte belongs to the weapon record, at kWeapon + 15, not to the life record.
constexpr uint32_t kRecharge = 0x800BBDAB;

// Three neighbouring bytes name a weapon, and the routines differ in which they read: the weapon
// gauge draws the one at kInUse, the recharge looks at kHeldWeapon and the energy refill at
// kEquipped.
constexpr uint32_t kInUse = 0x800B5320;
constexpr uint32_t kEquipped = 0x800B5322;
constexpr uint32_t kPos = 0x800B51C4;
constexpr uint32_t kPrevPos = 0x800B51DC;

class HudLifeTest : public port_test::HudTest {
 protected:
  HudLifeTest() {
    put_sprites(0x8008D37C, 25, 0x100);  // life colour sets 0..4: set c, sprite k = 0x100 + 5c + k
    for (uint32_t c = 0; c < 5; ++c) poke16(0x8008D37C + 100 * c + 20 + 8, 12);  // P1 width 12
    put_sprites(0x8008D570, 6, 0x200);
    put_sprite(0x8008D5E8, 0x2C000300);
    put_sprite(0x8008D5FC, 0x2C000301);
    put_sprites(0x8008D610, 6, 0x400);
    poke16(0x8008D638 + 8, 6);  // Q2 width 6
    poke16(0x8008D660 + 8, 10);  // Q4 width 10
    // Picture numbers indexed by the animation count, two rounds of the six icon pictures.
    for (uint32_t k = 0; k < 12; ++k) poke8(0x80098020 + k, k % 6);
    // Entry k is the colour set shown with k draws left, so index 28 must exist and the table has
    // 29 bytes. Neighbouring entries differ, which makes an index that is off by one show up as a
    // wrong colour. The fade-out table below is shifted by 2 so that the two tables can be told
    // apart.
    for (uint32_t k = 0; k <= 28; ++k) poke8(0x8008D7C8 + k, k % 5);
    for (uint32_t k = 0; k <= 6; ++k) poke8(0x8009802C + k, (k + 2) % 5);
  }
  // Weapon `id`: level `level`, stat 1 `max` at that level, energy, scale.
  void weapon(uint32_t id, uint32_t level, int32_t max, int32_t energy, uint32_t scale = 16) {
    // Each weapon has a block of 0x100 bytes, enough for 32 level rows of 8 bytes. Just the row of
    // the given level is written, so a routine that reads another level gets a different maximum.
    uint32_t rows = 0x80141000 + 0x100 * id;
    poke32(0x80089EAC + 4 * id, rows);
    poke16(rows + 8 * level + 2, uint32_t(max));
    poke8(0x800B56A4 + 8 * id + 1, level);
    poke16(0x800B56A4 + 8 * id + 6, uint32_t(energy));
    poke8(0x80089A8C + 12 * id, scale);
  }
  int32_t energy(uint32_t id) { return peek_s16(0x800B56A4 + 8 * id + 6); }
  // Every call also advances the fade and the icon animation by one step, so the number of calls
  // matters to the tests.
  void draw_life() {
    new_frame();
    call(kLifeDrawAt, kLife);
  }
};

// The gauge is measured in units of 16 life, rounded down, so 160 and 175 both give 10. The
// stretched part is (10 - 2) * 5 = 40 high, which puts the top at 136 - 40 = 96, and the frame
// adds 16 to make 56.
TEST_F(HudLifeTest, GaugeHeightFollowsTheMaximumLife) {
  for (int32_t max : {160, 175}) {
    SCOPED_TRACE(max);
    poke16(kMaxLife, max);
    poke16(kLifeValue, 0);
    draw_life();
    std::vector<quad> q = quads();
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].code & 0xFFF, 0x100u);  // P0 40 above the base
    EXPECT_EQ(q[0].y, 96);
    EXPECT_EQ(q[1].code & 0xFFF, 0x102u);  // P2 at the base
    EXPECT_EQ(q[1].y, 136);
    EXPECT_EQ(q[2].code & 0xFFF, 0x101u);  // P1 stretched to 40
    EXPECT_EQ(q[2].y, 96);
    EXPECT_EQ(q[2].h, 40);
    EXPECT_EQ(q[2].w, 12);
    EXPECT_EQ(q[3].code & 0xFFF, 0x103u);
    EXPECT_EQ(q[4].code & 0xFFF, 0x104u);  // the frame, 56 high; life 0 draws no unit
    EXPECT_EQ(q[4].h, 56);
  }
}

// Full units of 16 life stack upwards from 136, 5 pixels apart, and any remainder adds one part
// unit on top. Life 33 is two full units at 136 and 131 with 1 left over, hence the part unit at
// 126; 32 leaves nothing over.
TEST_F(HudLifeTest, LifeUnitsAndThePartUnit) {
  poke16(kMaxLife, 160);
  struct Case {
    int32_t life;
    std::vector<int32_t> unit_ys;  // full units
    int32_t part_y;                // 0 = none
  } cases[] = {
      {33, {136, 131}, 126},
      {32, {136, 131}, 0},
      {0, {}, 0},
      {-3, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    poke16(kLifeValue, uint32_t(c.life));
    draw_life();
    std::vector<int32_t> units;
    int32_t part = 0;
    std::vector<quad> q = quads();
    for (const quad& k : q) {
      if ((k.code & 0xFFF) == 0x300) units.push_back(k.y);
      if ((k.code & 0xFFF) == 0x301) part = k.y;
    }
    EXPECT_EQ(units, c.unit_ys);
    EXPECT_EQ(part, c.part_y);
    // The frame comes last: 56 high, 16 wide, from 40 above the base.
    EXPECT_EQ(q.back().code & 0xFFF, 0x104u);
    EXPECT_EQ(q.back().h, 56);
    EXPECT_EQ(q.back().w, 16);
    EXPECT_EQ(q.back().y, 96);
  }
}

TEST_F(HudLifeTest, IconStyle1ShowsForOneDrawAndTheAnimationCounts) {
  poke16(kMaxLife, 32);
  // The count goes up before the picture is chosen, so the draw shows entry 11, picture 5. A draw
  // without an icon sets the count back to 0.
  poke8(kAnim, 10);
  call(kIconOnceAt);
  draw_life();
  EXPECT_EQ(peek8(kAnim), 11u);
  EXPECT_EQ(ids().front(), 0x205u);  // picture 11 % 6
  EXPECT_EQ(peek8(kStyle), 0u);
  draw_life();
  EXPECT_EQ(peek8(kAnim), 0u);
  EXPECT_EQ(ids().front(), 0x100u);  // no icon
  call(kIconAnimAt);
  // The count restarts from 0, so these two draws show pictures 1 and 2. Style 2 survives its
  // draws, where style 1 falls back to 0 after one.
  draw_life();
  draw_life();
  EXPECT_EQ(ids().front(), 0x202u);
  EXPECT_EQ(peek8(kStyle), 2u);
  call(kIconOffAt);
  EXPECT_EQ(peek8(kStyle), 0u);
}

TEST_F(HudLifeTest, FadesStep28And6TimesThroughTheirColourTables) {
  poke16(kMaxLife, 32);
  call(kLightOnAt);
  EXPECT_EQ(peek8(kMode), 2u);
  EXPECT_EQ(peek8(kFade), 28u);
  // A draw uses the current count and then lowers it. The first takes entry 28, colour set 3 (code
  // 0x10F), and the one with count 1 ends the fade by changing the mode. Entry 0 is not reached.
  for (uint32_t k = 28; k >= 1; --k) {
    draw_life();
    EXPECT_EQ(ids()[0], 0x100u + 5 * (k % 5)) << k;
  }
  EXPECT_EQ(peek8(kMode), 1u);
  draw_life();
  EXPECT_EQ(ids()[0], 0x114u);  // set 4 while lit
  call(kLightOffAt);
  EXPECT_EQ(peek8(kMode), 3u);
  EXPECT_EQ(peek8(kFade), 6u);
  for (uint32_t k = 6; k >= 1; --k) {
    draw_life();
    EXPECT_EQ(ids()[0], 0x100u + 5 * ((k + 2) % 5)) << k;
  }
  EXPECT_EQ(peek8(kMode), 0u);
  draw_life();
  EXPECT_EQ(ids()[0], 0x100u);
}

TEST_F(HudLifeTest, LightSwitchesAndTheHold) {
  poke8(kMode, 3);
  call(kLightOnAt);  // only from mode 0
  EXPECT_EQ(peek8(kMode), 3u);
  poke8(kMode, 1);
  poke8(kHold, 1);
  call(kLightOffAt);  // held
  EXPECT_EQ(peek8(kMode), 1u);
  EXPECT_EQ(call(kHoldGetAt), 1u);
  // Letting go clears the hold and starts the fade-out in one call, which the plain switch has
  // just refused to do.
  call(kLetGoAt);
  EXPECT_EQ(peek8(kHold), 0u);
  EXPECT_EQ(peek8(kMode), 3u);

  poke8(kMode, 0);
  poke16(kGuard, 5);
  call(kHoldOnAt);  // guarded: nothing
  EXPECT_EQ(peek8(kHold), 0u);
  poke16(kGuard, 0);
  call(kHoldOnAt);
  EXPECT_EQ(peek8(kHold), 1u);
  EXPECT_EQ(peek8(kMode), 2u);
  EXPECT_EQ(call(kHoldTestAt), 1u);
  // The hold itself is still set; the test answers 0 because the guard is running.
  poke16(kGuard, 1);
  EXPECT_EQ(call(kHoldTestAt), 0u);

  // The guard is still 1 and the mode still 2, a fade-in under way. Neither keeps this call from
  // filling the life, dropping the hold and turning to the fade-out.
  poke16(kLifeValue, 3);
  poke16(kMaxLife, 80);
  call(kFillLetGoAt);
  EXPECT_EQ(peek_s16(kLifeValue), 80);
  EXPECT_EQ(peek8(kHold), 0u);
  EXPECT_EQ(peek8(kMode), 3u);
}

TEST_F(HudLifeTest, HoldClearAnswersAndFadesOutWhateverTheMode) {
  // With no hold set the answer is 1.
  EXPECT_EQ(call(kHoldClearAt, 1), 1u);
  poke8(kHold, 2);
  poke8(kMode, 0);
  // An argument of 0 asks without changing anything.
  EXPECT_EQ(call(kHoldClearAt, 0), 0u);
  EXPECT_EQ(peek8(kHold), 2u);
  // The answer describes the hold as it was before the call, so it is 0 even though this call
  // clears it.
  EXPECT_EQ(call(kHoldClearAt, 1), 0u);
  EXPECT_EQ(peek8(kHold), 0u);
  EXPECT_EQ(peek8(kMode), 3u);
  EXPECT_EQ(peek8(kFade), 6u);
}

// A running guard makes the answer 0 whatever else is set. Otherwise a nonzero amount answers 1,
// and so does a lit gauge with amount 0. A hit in mode 0 also starts the fade-in, while a hit
// during the fade-out leaves mode and fade count alone, so that fade runs on.
TEST_F(HudLifeTest, HitTest) {
  struct Case {
    uint32_t mode;
    int32_t guard;
    uint32_t amount;
    uint32_t answer;
    uint32_t mode_after;
    uint32_t fade_after;
  } cases[] = {
      {0, 0, 0, 0, 0, 9},
      {0, 0, 8, 1, 2, 28},
      {1, 0, 0, 1, 1, 9},
      {2, 0, 8, 1, 2, 9},
      {3, 0, 8, 1, 3, 9},
      {3, 0, 0, 0, 3, 9},
      {1, 4, 8, 0, 1, 9},
      {0, 1, 8, 0, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.amount);
    poke8(kMode, c.mode);
    poke8(kFade, 9);
    poke16(kGuard, uint32_t(c.guard));
    poke8(kIconTime, 7);
    poke8(kStillTime, 7);
    poke16(kLitTime, 7);
    EXPECT_EQ(call(kStateAt, c.amount), c.answer);
    EXPECT_EQ(peek8(kMode), c.mode_after);
    EXPECT_EQ(peek8(kFade), c.fade_after);
    // A hit restarts the three timers in the unlit and fading-out modes; while fading in or lit
    // they keep their values.
    bool restarted = c.amount != 0 && c.guard <= 0 && (c.mode == 0 || c.mode == 3);
    EXPECT_EQ(peek_s16(kLitTime), restarted ? 0 : 7);
    EXPECT_EQ(peek8(kIconTime), restarted ? 0u : 7u);
    EXPECT_EQ(peek8(kStillTime), restarted ? 0u : 7u);
  }
}

// Each call counts the frame first and then compares, so a stored 149 becomes 150 and ends the
// highlight. It ends after 150 lit frames, after 90 frames of standing still, or once the still
// and icon times have both reached 60.
TEST_F(HudLifeTest, WatchFadesOutAtItsLimits) {
  struct Case {
    int32_t lit;
    uint32_t still, icon, style;
    bool moved;
    uint32_t mode_after;
  } cases[] = {
      {148, 0, 0, 0, true, 1},   // 149 lit frames
      {149, 0, 0, 0, true, 3},   // 150
      {0, 88, 0, 0, false, 1},   // still 89
      {0, 89, 0, 0, false, 3},   // still 90
      {0, 89, 0, 0, true, 1},    // moved: still back to 0
      {0, 59, 59, 1, false, 3},  // still 60 and icon 60
      {0, 59, 59, 0, false, 1},  // no icon: icon time back to 0
      {0, 58, 59, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lit * 1000 + c.still * 10 + c.icon);
    poke8(kMode, 1);
    poke8(kHold, 0);
    poke16(kLitTime, uint32_t(c.lit));
    poke8(kStillTime, c.still);
    poke8(kIconTime, c.icon);
    poke8(kStyle, c.style);
    put_svector(kPos, 10, 20, 30);
    // A difference of 1 on a single axis already counts as movement.
    put_svector(kPrevPos, c.moved ? 11 : 10, 20, 30);
    call(kWatchAt, kLife);
    EXPECT_EQ(peek8(kMode), c.mode_after);
  }
  // Held: nothing counts.
  poke8(kHold, 1);
  poke8(kMode, 1);
  // 200 is beyond the limit of 150, so the mode would change here if the hold were not looked at
  // first.
  poke16(kLitTime, 200);
  call(kWatchAt, kLife);
  EXPECT_EQ(peek8(kMode), 1u);
  EXPECT_EQ(peek_s16(kLitTime), 200);
}

// Life rises by 2 a call and stops at the maximum: 97 becomes 99 and is not full yet, 98 becomes
// 100 and answers 1. With flag 0 nothing is added and the call just tells whether the life is
// full.
TEST_F(HudLifeTest, RefillSteps) {
  poke16(kMaxLife, 100);
  struct Case {
    int32_t life;
    uint32_t flag, answer;
    int32_t after;
  } cases[] = {{98, 1, 1, 100}, {97, 1, 0, 99}, {100, 0, 1, 100}, {99, 0, 0, 99}};
  for (const Case& c : cases) {
    poke16(kLifeValue, uint32_t(c.life));
    EXPECT_EQ(call(kLifeRefillAt, c.flag), c.answer) << c.life;
    EXPECT_EQ(peek_s16(kLifeValue), c.after) << c.life;
  }

  poke8(kEquipped, 3);
  weapon(3, 0, 100, 80);
  EXPECT_EQ(call(kEnergyRefillAt, 0), 0u);
  EXPECT_EQ(call(kEnergyRefillAt, 1), 0u);
  // A step adds 16 here, and the next one, 96 + 16 = 112, is cut to the maximum of 100.
  EXPECT_EQ(energy(3), 96);
  EXPECT_EQ(call(kEnergyRefillAt, 1), 1u);
  EXPECT_EQ(energy(3), 100);
  EXPECT_EQ(call(kEnergyRefillAt, 0), 1u);

  // A maximum of 0x7FFF marks an unlimited weapon: it answers as full and its energy is not
  // touched.
  weapon(3, 0, 0x7FFF, 5);
  EXPECT_EQ(call(kEnergyRefillAt, 1), 1u);
  EXPECT_EQ(energy(3), 5);
}

// Scales 16, 17 and 18 divide by 1, 2 and 4. The fill is rounded up, so energy 5 at scale 18 gives
// 5 / 4 = 1.25, drawn as 2 pixels, while the frame is 48 / 4 = 12.
TEST_F(HudLifeTest, WeaponGaugeScales) {
  poke8(kHeldWeapon, 1);
  struct Case {
    uint32_t scale;
    int32_t max, energy;
    int32_t fill;   // filled pixels (0 = none)
    int32_t frame;  // frame height
  } cases[] = {
      {16, 48, 3, 3, 48},
      {17, 48, 3, 2, 24},
      {17, 48, 0, 0, 24},
      {18, 48, 5, 2, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale * 100 + c.energy);
    poke8(kInUse, 2);
    weapon(2, 1, c.max, c.energy, c.scale);
    new_frame();
    call(kWeaponDrawAt, kWeapon);
    std::vector<quad> q = quads();
    std::vector<uint32_t> want = {0x400};
    if (c.fill) want.insert(want.end(), {0x402, 0x403});
    want.insert(want.end(), {0x404, 0x401});
    EXPECT_EQ(ids(), want);
    size_t k = 1;
    if (c.fill) {
      // The edge takes the top pixel of the fill and the body the rest. With a fill of 3 the edge
      // is at 187 and the body covers 188 and 189, down to the base at 190.
      EXPECT_EQ(q[1].y, 190 - c.fill + 1);
      EXPECT_EQ(q[1].h, c.fill - 1);
      EXPECT_EQ(q[1].w, 6);
      EXPECT_EQ(q[2].y, 190 - c.fill);
      k = 3;
    }
    EXPECT_EQ(q[k].y, 190 - c.frame);
    EXPECT_EQ(q[k].h, c.frame);
    EXPECT_EQ(q[k].w, 10);
    EXPECT_EQ(q[k + 1].y, 190 - c.frame);
  }
  EXPECT_EQ(peek32(kDrawn), 2u);
}

TEST_F(HudLifeTest, UnlimitedWeaponShowsItsMarkAndTheOffsetApplies) {
  poke8(kInUse, 4);
  weapon(4, 0, 0x7FFF, 0);
  // Byte +13 turns the offset on. It moves the mark and the top piece but not the bottom piece,
  // which stays at 190.
  poke8(kWeapon + 13, 1);
  poke16(kWeapon + 26, uint32_t(-6));
  call(kWeaponDrawAt, kWeapon);
  std::vector<quad> q = quads();
  EXPECT_EQ(ids(), (std::vector<uint32_t>{0x400, 0x405, 0x401}));
  EXPECT_EQ(q[0].y, 190);
  EXPECT_EQ(q[1].y, 184);
  // The huge maximum is still subtracted as a height: 184 - 32767 = -32583 fits in 16 bits, so the
  // top piece ends up far above the screen.
  EXPECT_EQ(q[2].y, int32_t(int16_t(184 - 0x7FFF)));
}

// A sliding gauge (byte +14 set) is drawn at the record's own place
// (halfwords +20 and +22) instead of the gauge's corner.
TEST_F(HudLifeTest, ASlidingWeaponGaugeTakesTheRecordsPlace) {
  poke8(kInUse, 4);
  weapon(4, 0, 0x7FFF, 0);
  poke8(kWeapon + 14, 1);
  poke16(kWeapon + 20, 77);
  poke16(kWeapon + 22, 150);
  call(kWeaponDrawAt, kWeapon);
  std::vector<quad> q = quads();
  EXPECT_EQ(ids(), (std::vector<uint32_t>{0x400, 0x405, 0x401}));
  for (const quad& k : q) EXPECT_EQ(k.x, 77);
  EXPECT_EQ(q[0].y, 150);
  EXPECT_EQ(q[1].y, 150);
}

TEST_F(HudLifeTest, RechargeOfWeapon1) {
  poke8(kHeldWeapon, 1);
  weapon(1, 7, 40, 3);
  call(kRechargeAt, kWeapon);  // level 7: every frame
  EXPECT_EQ(energy(1), 40);
  EXPECT_EQ(peek8(kRecharge), 0u);

  weapon(1, 2, 40, 3);
  // At level 2 sixteen calls merely count; the seventeenth refills the energy to the maximum in
  // one go and resets the count.
  for (int k = 0; k < 16; ++k) call(kRechargeAt, kWeapon);
  EXPECT_EQ(energy(1), 3);
  EXPECT_EQ(peek8(kRecharge), 16u);
  call(kRechargeAt, kWeapon);
  EXPECT_EQ(energy(1), 40);
  EXPECT_EQ(peek8(kRecharge), 0u);

  // Another weapon in hand, or a maximum of 1 with no energy: nothing counts.
  poke8(kHeldWeapon, 2);
  call(kRechargeAt, kWeapon);
  EXPECT_EQ(peek8(kRecharge), 0u);
  poke8(kHeldWeapon, 1);
  weapon(1, 2, 1, 0);
  call(kRechargeAt, kWeapon);
  EXPECT_EQ(peek8(kRecharge), 0u);
  weapon(1, 2, 1, 1);
  // With energy 1 of 1 the count does run, even though the weapon is full.
  call(kRechargeAt, kWeapon);
  EXPECT_EQ(peek8(kRecharge), 1u);
  call(kRestartAt);
  EXPECT_EQ(peek8(kRecharge), 0u);
}

TEST_F(HudLifeTest, TimerSettersAndGetters) {
  call(kGuardSetAt, 900);
  call(kEffectSetAt, 0x11708);  // 16 bits kept
  EXPECT_EQ(call(kGuardGetAt), 900u);
  EXPECT_EQ(call(kEffectGetAt), 0x1708u);
  // The getter sign-extends the halfword, so 0xFFFF comes back as -1.
  call(kGuardSetAt, 0xFFFF);
  EXPECT_EQ(call(kGuardGetAt), 0xFFFFFFFFu);
}

// The empty routines of the display: the life record's states 1 and 2 and
// the two of the display itself return 0 and write nothing, in console RAM
// or the scratchpad, and call nothing.
TEST_F(HudLifeTest, TheEmptyRoutinesWriteNothing) {
  constexpr uint32_t kRecord = 0x800BBD80;  // the life record
  for (uint32_t at : {0x8005C858u, 0x8005C860u, 0x8005D96Cu, 0x8005D974u}) {
    SCOPED_TRACE(testing::Message() << std::hex << at);
    import_calls.clear();
    address_calls.clear();
    fill(kRecord, 48, 0x5A);
    // The snapshots come after the fill, so the test's own writes do not count as changes.
    const std::vector<uint8_t> ram = bytes(0x80000000, 0x200000);
    const std::vector<uint8_t> scratch = bytes(0x1F800000, 0x400);
    EXPECT_EQ(call(at, kRecord), 0u);
    EXPECT_TRUE(bytes(0x80000000, 0x200000) == ram) << "console RAM changed";
    EXPECT_EQ(bytes(0x1F800000, 0x400), scratch);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace

}  // namespace hud_life_test
