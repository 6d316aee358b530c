// The in-game display's frame step: reset, routines, the slide that follows
// the event byte, and the sprite primitive.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/hud_fixture.h"

namespace hud_test {

namespace {

// Runs the display's reset and its whole frame step, then checks which routines ran, what was
// drawn and where. A frame picks each active record's routine from a table of addresses, and the
// tests swap in routines with a visible effect to prove that an entry was called. Changes of the
// event byte drive a slide state that moves the displays off the screen and back. The reset must
// come before the frames, as it puts the records and the slide into their starting state. The last
// tests call the sprite primitive directly.
constexpr uint32_t kInitAt = 0x8005C258;
constexpr uint32_t kUpdateAt = 0x8005C2B8;
constexpr uint32_t kSpriteAt = 0x8005D298;
constexpr uint32_t kSpriteRgbAt = 0x8005D39C;
constexpr uint32_t kLifeExecAt = 0x8005C720;

// The tables lie back to back: three entries for life, then one for the weapon and one for the
// gauges. A fourth life entry would overwrite the weapon's.
constexpr uint32_t kLifeTable = 0x8008D7B4;
constexpr uint32_t kWeaponTable = 0x8008D7C0;
constexpr uint32_t kGaugeTable = 0x8008D7C4;
constexpr uint32_t kLifeNoop = 0x8005C858;
constexpr uint32_t kRecharge = 0x8005C8A4;
constexpr uint32_t kGaugeNoop = 0x8005C9B4;
// This one and the next serve as probes: the first leaves 2 in the life record's byte +13, the
// second 1 in byte +12.
constexpr uint32_t kLightOn = 0x8005D4F8;   // lights the life gauge up
constexpr uint32_t kIconOnce = 0x8005D4C0;  // life icon for one frame

// 1 is sliding out, 2 off the screen, 4 sliding in and 5 at rest in place.
constexpr uint32_t kSlideState = 0x8009800C;
constexpr uint32_t kEventPrev = 0x80098008;
constexpr uint32_t kMinimapX = 0x80098014;
constexpr uint32_t kMinimapY = 0x80098018;
// Set from the first frame of a slide out until the display is back at rest, so it is also 1 while
// the sliding display is still being drawn.
constexpr uint32_t kHidden = 0x8009801C;

class HudUpdateTest : public port_test::HudTest {
 protected:
  HudUpdateTest() {
    put_words(kLifeTable, {kLifeNoop, kLifeNoop, kLifeNoop});
    poke32(kWeaponTable, kRecharge);
    poke32(kGaugeTable, kGaugeNoop);
    put_sprites(0x8008D37C, 25, 0x100);  // life colour sets 0..4
    put_sprites(0x8008D570, 6, 0x200);   // icon pictures
    put_sprite(0x8008D5E8, 0x2C000300);  // life unit
    put_sprite(0x8008D5FC, 0x2C000301);  // part unit
    put_sprites(0x8008D610, 6, 0x400);   // weapon display
    put_sprites(0x8008D688, 5, 0x500);   // object gauge set 0
    put_sprites(0x8008D750, 5, 0x600);   // stage gauge
    // Weapon 0 and 1: one level row each, stat 1 = 32; scale 16.
    put_words(0x80089EAC, {0x80140000, 0x80140010});
    poke16(0x80140002, 32);
    poke16(0x80140012, 32);
    poke8(0x80089A8C, 16);
    poke8(0x80089A8C + 12, 16);
  }
  void init() { call(kInitAt); }
  // The ordering-table entry is emptied before the update, because the update adds to it and the
  // last frame's quads would otherwise be read again.
  void frame() {
    new_frame();
    call(kUpdateAt);
  }
  // The x place that the slide writes; a display at rest is drawn at its fixed place instead.
  int32_t x_of(uint32_t rec_addr) { return peek_s16(rec_addr + 20); }
};

TEST_F(HudUpdateTest, InitClearsTheRecordsAndShowsLifeAndWeaponAtTheirPlaces) {
  // 216 bytes are six records of 36: life, weapon, three object gauges and the stage gauge. They
  // and the state words are made dirty so that a field the reset skips will show.
  fill(0x800BBD78, 216, 0xEE);
  auto g = guard({{0x800BBD78, 216}}, 16, 0xEE);
  put_words(0x80098AF0, {3});
  put_words(kSlideState, {2});
  poke8(kEventByte, 4);
  put_words(kEventPrev, {4});
  put_words(kHidden, {1});
  init();
  EXPECT_TRUE(g.intact());
  std::vector<uint8_t> want(216, 0);
  // 3 sets both the run bit (1) and the draw bit (2).
  want[0] = 3;
  want[36] = 3;
  EXPECT_EQ(bytes(0x800BBD78, 216), want);
  EXPECT_EQ(peek32(kGaugeCount), 0u);
  EXPECT_EQ(peek32(kSlideState), 5u);
  EXPECT_EQ(peek8(kEventByte), 0u);
  EXPECT_EQ(peek32(kEventPrev), 0u);
  EXPECT_EQ(peek32(kHidden), 0u);

  poke8(kHeldWeapon, 1);
  poke16(kMaxLife, 32);  // n = 2, v = 0
  frame();
  std::vector<quad> q = quads();
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q[0].code & 0xFFF, 0x100u);  // P0 of set 0
  EXPECT_EQ(q[0].x, 8);
  EXPECT_EQ(q[0].y, 136);
  // The weapon display: Q0 at (280, 190).
  bool weapon = false;
  for (const quad& k : q)
    if ((k.code & 0xFFF) == 0x400) {
      weapon = true;
      EXPECT_EQ(k.x, 280);
      EXPECT_EQ(k.y, 190);
    }
  EXPECT_TRUE(weapon);
  // Bit 1 for the life display and bit 2 for the weapon.
  EXPECT_EQ(peek32(kDrawn), 3u);
}

// Each step moves 8 pixels, so ten take the life display from 8 to -72 while the weapon and the
// object gauges leave to the right. The first frame of a slide still draws at its starting place.
// When the steps are used up, the state changes one frame later and the hidden or fixed drawing
// follows one frame after that.
TEST_F(HudUpdateTest, AnEventSlidesTheDisplayOutInTenStepsAndBackInTen) {
  init();
  // All three slots are filled so that the check on the third, at kSlot1 + 72, sees a gauge in
  // use.
  for (uint32_t k = 0; k < 3; ++k) call(0x8005D620, 0x80140100, 0, 20 * k, 0, 0);
  call(0x8005D844, 0, 0, 0);
  struct Step {
    uint32_t event;
    int32_t life;  // where the life display is drawn; 999 = not drawn
    int32_t weapon, gauge, stage, minimap;
    uint32_t state, hidden;
  } steps[] = {
      {5, 8, 280, 288, 0, 8, 1, 1},
      {5, 0, 288, 296, -8, 0, 1, 1},
      {5, -8, 296, 304, -16, -8, 1, 1},
      {5, -16, 304, 312, -24, -16, 1, 1},
      {5, -24, 312, 320, -32, -24, 1, 1},
      {5, -32, 320, 328, -40, -32, 1, 1},
      {5, -40, 328, 336, -48, -40, 1, 1},
      {5, -48, 336, 344, -56, -48, 1, 1},
      {5, -56, 344, 352, -64, -56, 1, 1},
      {5, -64, 352, 360, -72, -64, 1, 1},
      {5, -72, 360, 368, -80, -72, 1, 1},
      {5, -72, 360, 368, -80, -72, 2, 1},  // the count has run out: still drawn
      {5, 999, 360, 368, -80, -72, 2, 1},  // hidden
      {0, -72, 360, 368, -80, -72, 4, 1},  // event over: off-screen places
      {0, -64, 352, 360, -72, -64, 4, 1},
      {0, -56, 344, 352, -64, -56, 4, 1},
      {0, -48, 336, 344, -56, -48, 4, 1},
      {0, -40, 328, 336, -48, -40, 4, 1},
      {0, -32, 320, 328, -40, -32, 4, 1},
      {0, -24, 312, 320, -32, -24, 4, 1},
      {0, -16, 304, 312, -24, -16, 4, 1},
      {0, -8, 296, 304, -16, -8, 4, 1},
      {0, 0, 288, 296, -8, 0, 4, 1},
      {0, 8, 280, 288, 0, 8, 4, 1},
      {0, 8, 280, 288, 0, 8, 5, 1},  // the count has run out: still slid
      {0, 8, 280, 288, 0, 8, 5, 0},  // shown at the fixed places
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    poke8(kEventByte, s.event);
    frame();
    std::vector<quad> q = quads();
    if (s.life == 999) {
      EXPECT_TRUE(q.empty());
    } else {
      ASSERT_FALSE(q.empty());
      EXPECT_EQ(q[0].x, s.life);
      EXPECT_EQ(x_of(kWeapon), s.weapon);
      EXPECT_EQ(x_of(kSlot1 + 72), s.gauge);
      EXPECT_EQ(x_of(kStage), s.stage);
    }
    EXPECT_EQ(peek_s32(kMinimapX), s.minimap);
    EXPECT_EQ(peek32(kSlideState), s.state);
    EXPECT_EQ(peek32(kHidden), s.hidden);
  }
  // The sliding mark must be gone at the end, or the displays would go on taking their place from
  // the record.
  EXPECT_EQ(peek8(kLife + 14), 0u);
  EXPECT_EQ(peek8(kStage + 14), 0u);
  EXPECT_EQ(peek_s32(kMinimapY), 96);
}

// A change from one nonzero event to another counts as the end of the first: the display jumps to
// its off-screen place and slides in, although the slide out had barely begun.
TEST_F(HudUpdateTest, AChangeBetweenTwoEventsSlidesIn) {
  init();
  poke8(kEventByte, 5);
  frame();
  poke8(kEventByte, 7);
  frame();
  EXPECT_EQ(peek32(kSlideState), 4u);
  EXPECT_EQ(quads()[0].x, -72);
}

TEST_F(HudUpdateTest, TheEventEndingDuringASlideOutSlidesInFromOffScreen) {
  init();
  poke8(kEventByte, 1);
  // The frames draw at 8, 0, -8 and -16. The slide in does not turn round from there but starts at
  // -72.
  for (int k = 0; k < 4; ++k) frame();  // out at -16
  EXPECT_EQ(x_of(kLife), -16);
  poke8(kEventByte, 0);
  frame();
  EXPECT_EQ(x_of(kLife), -72);
  EXPECT_EQ(quads()[0].x, -72);
  EXPECT_EQ(peek_s32(kMinimapX), -72);
}

TEST_F(HudUpdateTest, WhileHiddenOnlyTheWeaponRoutineAndTheTimersRun) {
  init();
  poke32(kWeaponTable, kLightOn);
  poke32(kLifeTable, kIconOnce);
  // The event byte and its previous value are both 0 after the reset, so no change is seen and the
  // display stays in the hidden state.
  poke32(kSlideState, 2);
  poke16(kLife + 28, 3);  // guard_time
  poke16(kLife + 30, 0);  // effect_time stays at 0
  frame();
  EXPECT_TRUE(quads().empty());
  EXPECT_EQ(peek8(kLife + 13), 2u);  // the weapon routine ran
  EXPECT_EQ(peek8(kLife + 12), 0u);  // the life routine did not
  EXPECT_EQ(peek_s16(kLife + 28), 2);
  // A timer at 0 stays there and does not go on to -1.
  EXPECT_EQ(peek_s16(kLife + 30), 0);
}

TEST_F(HudUpdateTest, RunAndDrawBitsAndTheHeldWeaponDecideWhatHappens) {
  init();
  poke32(kWeaponTable, kLightOn);  // visible proof that the weapon routine ran
  poke32(kLifeTable, kIconOnce);
  poke8(kLife, 1);  // run without draw
  // With no weapon in hand its display is not drawn, but its routine still runs.
  poke8(kHeldWeapon, 0);
  frame();
  EXPECT_TRUE(quads().empty());
  EXPECT_EQ(peek8(kLife + 12), 1u);  // the life routine ran
  EXPECT_EQ(peek8(kLife + 13), 2u);
  EXPECT_EQ(peek32(kDrawn), 0u);

  poke8(kLife, 2);  // draw without run
  // The frame before left 1 here with no draw to use it up, so it is cleared to show that the
  // routine does not run this time.
  poke8(kLife + 12, 0);
  frame();
  EXPECT_EQ(peek8(kLife + 12), 0u);
  EXPECT_EQ(peek32(kDrawn), 1u);

  // An object gauge slot runs its entry of the slots' table.
  poke8(kLife, 0);
  poke32(kGaugeTable, kIconOnce);
  poke8(kSlot1 + 36, 1);
  frame();
  EXPECT_EQ(peek8(kLife + 12), 1u);
  EXPECT_TRUE(quads().empty());
}

TEST_F(HudUpdateTest, TheExecFunctionsCallTheirTablesEntry) {
  // The record's byte +4 is the index into the table, and entries are 4 bytes, so index 1 is at
  // kLifeTable + 4.
  poke32(kLifeTable + 4, kIconOnce);
  poke8(kLife + 4, 1);
  call(kLifeExecAt, kLife);
  EXPECT_EQ(peek8(kLife + 12), 1u);
  poke32(kWeaponTable, kLightOn);
  call(0x8005C868, kWeapon);
  EXPECT_EQ(peek8(kLife + 13), 2u);
  poke32(kGaugeTable, 0x8005D4D4);  // icon animates
  call(0x8005C978, kSlot1);
  EXPECT_EQ(peek8(kLife + 12), 2u);
}

TEST_F(HudUpdateTest, ASpriteIsOneTexturedQuadStretchedByItsSize) {
  put_sprite(0x80140200, 0x2C112233, -3, 5, 24, 10, 100, 200);
  // A size of 0 keeps the descriptor's 24 x 10. Otherwise the low byte is the width and the high
  // byte the height, so 0x0204 gives 4 x 2.
  call(kSpriteAt, 0x80140200, 50, 60, 0);
  call(kSpriteAt, 0x80140200, 50, 60, 0x1010);
  call(kSpriteRgbAt, 0x80140200, 50, 60, 0x0204, 0xAB405060);
  // Three packets of 40 bytes, a tag word and nine data words each.
  EXPECT_EQ(prim_bytes(), 120u);
  std::vector<quad> q = quads();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].code, 0x2C112233u);
  EXPECT_EQ(q[0].x, 47);
  EXPECT_EQ(q[0].y, 65);
  EXPECT_EQ(q[0].w, 24);
  EXPECT_EQ(q[0].h, 10);
  EXPECT_EQ(q[1].w, 16);
  EXPECT_EQ(q[1].h, 16);
  // The colour argument supplies the low 24 bits, while the top byte stays the descriptor's 0x2C
  // and the 0xAB is dropped.
  EXPECT_EQ(q[2].code, 0x2C405060u);
  EXPECT_EQ(q[2].w, 4);
  EXPECT_EQ(q[2].h, 2);
  for (const quad& k : q) {
    EXPECT_EQ(k.tex, 100u | 200u << 8 | 0x7C00u << 16);
    EXPECT_EQ(k.tpage, 0x0100u);
    EXPECT_EQ(k.u3, 124u);  // the texels keep the descriptor's size
    EXPECT_EQ(k.v3, 210u);
  }
  uint32_t p = ot_packets(2).back();  // the first one added
  // These are the texels of the second and third corners, which the quad struct does not carry.
  EXPECT_EQ(peek8(p + 20), 124u);
  EXPECT_EQ(peek8(p + 21), 200u);
  EXPECT_EQ(peek8(p + 28), 100u);
  EXPECT_EQ(peek8(p + 29), 210u);
}

// Texel coordinates are single bytes: 248 + 16 = 264 is stored as 8 and 250 + 16 = 266 as 10.
TEST_F(HudUpdateTest, TexelCornersWrapAt256) {
  put_sprite(0x80140200, 0x2C000001, 0, 0, 16, 16, 248, 250);
  call(kSpriteAt, 0x80140200, 0, 0, 0);
  quad q = quads()[0];
  EXPECT_EQ(q.u3, 8u);
  EXPECT_EQ(q.v3, 10u);
}

}  // namespace

}  // namespace hud_test
