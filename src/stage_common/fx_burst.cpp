// Burst sprites: up to n small sprites of the stage's effect class 17
// thrown out from a point in a ring or over an arc; each rises until its
// vertical speed turns, falls while it fades out over 16 frames and is
// released.
#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/stage_common/fx_common.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The effect work.
constexpr uint32_t kClassBurst = 17;
constexpr uint32_t kStartColour = 0x2E808080;
constexpr uint32_t kFadeCode = 0x2E000000;
constexpr uint32_t kFadeScale = 8;
constexpr uint32_t kLife = 16;
constexpr field<uint8_t> kRecordIndex = kapu::kFxParam0;
constexpr field<int16_t> kVelX{40};
constexpr field<int16_t> kVelY{42};
constexpr field<int16_t> kVelZ{44};
constexpr field<int16_t> kGravity{46};
constexpr field<int16_t> kLifeLeft{48};
// The record's three primitive words, kept where a work keeps its previous
// position: the sprite's corner-0 texture word and CLUT, its corner-1 word
// and texture page, then corner 3's (high half) and corner 2's (low half)
// texture coordinates.
constexpr field<uint32_t> kKeptUv0Clut{52};
constexpr field<uint32_t> kKeptUv1Tpage{56};
constexpr field<uint32_t> kKeptUv3Uv2{60};

// Records: speeds, gravity and size, then the sprite (subtype 0) or three
// primitive words (other subtypes).
constexpr uint32_t kRecord16Bytes = 16;
constexpr uint32_t kRecord20Bytes = 20;
constexpr field<int16_t> kRecSpeed{0};
constexpr field<int16_t> kRecRise{2};
constexpr field<int16_t> kRecGravity{4};
constexpr field<int16_t> kRecSize{6};
constexpr field<uint32_t> kRecTexture{8};
constexpr field<uint8_t> kRecU{12};
constexpr field<uint8_t> kRecV{13};
constexpr field<uint32_t> kRecPrim0{8};
constexpr field<uint32_t> kRecPrim1{12};
constexpr field<uint32_t> kRecPrim2{16};

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kFullTurn = 4096;
constexpr uint32_t kJitterMask = 63;

int32_t trig_scale(uint32_t trig, int32_t speed) {
  return int32_t(port::mul(trig, uint32_t(speed))) >> 12;
}

// One sprite of a burst, at angle `angle`.
void burst_sprite(module_instance* m, const fx_burst_tables& c, uint32_t work, uint32_t angle,
                  uint32_t subtype, uint32_t record, uint32_t pos) {
  guest_rec w{m, work};
  w.set(kapu::kFxSprColour, kStartColour);
  w.set(kRecordIndex, record);
  w.set(kapu::kObjSubtype, subtype);
  w.set(kapu::kObjClass, kClassBurst);
  w.set(kapu::kObjFlags, kapu::kFxAlive);
  w.set(kapu::kFxSprX, port::load_u16(m, pos));
  w.set(kapu::kFxSprY, port::load_u16(m, pos + 2));
  w.set(kapu::kFxSprZ, port::load_u16(m, pos + 4));
  guest_rec r{m, 0};
  if (subtype != 0) {
    // QUIRK: the record index is not checked against the table's length.
    r = guest_rec{m, c.records20 + kRecord20Bytes * record};
    w.set(kKeptUv0Clut, r.get(kRecPrim0));
    w.set(kKeptUv1Tpage, r.get(kRecPrim1));
    w.set(kKeptUv3Uv2, r.get(kRecPrim2));
  } else {
    r = guest_rec{m, c.records16 + kRecord16Bytes * record};
    w.set(kapu::kFxSprTexture, r.get(kRecTexture));
    w.set(kapu::kFxSprU, r.get(kRecU));
    w.set(kapu::kFxSprV, r.get(kRecV));
  }
  w.set(kVelX, uint32_t(trig_scale(rsin(m, angle), r.get(kRecSpeed))));
  w.set(kVelZ, uint32_t(trig_scale(rcos(m, angle), r.get(kRecSpeed))));
  w.set(kVelY, uint32_t(r.get(kRecRise)));
  w.set(kGravity, uint32_t(r.get(kRecGravity)));
  w.set(kapu::kFxSprHalfSize, uint32_t(r.get(kRecSize)));
}

// Moves the sprite by its velocity, gravity added to the vertical speed;
// returns the new vertical speed.
int32_t move_sprite(guest_rec w) {
  w.set(kapu::kFxSprX, uint32_t(w.get(kapu::kFxSprX) + w.get(kVelX)));
  const int32_t v = port::sext16(uint32_t(w.get(kVelY) + w.get(kGravity)));
  w.set(kVelY, uint32_t(v));
  w.set(kapu::kFxSprZ, uint32_t(w.get(kapu::kFxSprZ) + w.get(kVelZ)));
  w.set(kapu::kFxSprY, uint32_t(w.get(kapu::kFxSprY) + v));
  return v;
}

}  // namespace

// Throws `count` sprites out in a ring from a random start, about a full
// turn / count apart (plus 0..63 each); a full pool skips a sprite but
// keeps its place.
uint32_t Fx_burst_sprites_spawn(module_instance* m, const fx_burst_tables& c, uint32_t subtype,
                                uint32_t record, int32_t count, uint32_t pos) {
  fn_frame f(m);
  uint32_t angle = rand(m) & kAngleMask;
  // A count of 0 traps as the console's division does.
  const uint32_t step = uint32_t(port::div_s(int32_t(kFullTurn), count));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t work = func_80031618(m);
    if (work != 0) burst_sprite(m, c, work, angle, subtype, record, pos);
    angle = angle + step + (rand(m) & kJitterMask);
  }
  return 0;
}

// Throws `count` sprites out over the arc from `start` to `end`, (end -
// start) / count apart (plus 0..63 each); returns the last jitter (the
// step itself, without a sprite, for a negative count).
uint32_t Fx_arc_sprites_spawn(module_instance* m, const fx_burst_tables& c, uint32_t subtype,
                              uint32_t record, int32_t count, uint32_t pos, int32_t start,
                              int32_t end) {
  fn_frame f(m);
  // A count of 0 traps as the console's division does.
  const int32_t step = port::div_s(end - start, count);
  if (count < 0) return uint32_t(step);
  uint32_t angle = uint32_t(start), jitter = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t work = func_80031618(m);
    if (work != 0) burst_sprite(m, c, work, angle, subtype, record, pos);
    jitter = rand(m) & kJitterMask;
    angle = angle + uint32_t(step) + jitter;
  }
  return jitter;
}

// The burst sprite's frame: its state's routine; a sprite of subtype other
// than 0 is drawn through a primitive record of the frame's list.
uint32_t Fx_burst_sprite_main(module_instance* m, const fx_burst_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.states + 4 * w.get(kapu::kObjState)), work);
  if (w.get(kapu::kObjSubtype) == 0) return 0;
  const uint32_t prim = func_8002D464(m);
  if (prim == 0) return 0;
  guest_rec p{m, prim};
  p.set(kapu::kSpriteColour, w.get(kapu::kFxSprColour));
  p.set(kapu::kSpriteXY, load_u32(m, work + kapu::kFxSprPos));
  p.set(kapu::kSpriteZWord, load_u32(m, work + kapu::kFxSprPos + 4));
  p.set(kapu::kSpriteUv0Clut, w.get(kKeptUv0Clut));
  p.set(kapu::kSpriteUv1Tpage, w.get(kKeptUv1Tpage));
  p.set(kapu::kSpriteUv3, w.get(kKeptUv3Uv2) >> 16);
  p.set(kapu::kSpriteUv2, w.get(kKeptUv3Uv2) & 0xFFFF);
  p.set(kapu::kSpriteHalfSize, port::load_u16(m, work + kapu::kFxSprHalfSize.offset));
  return 0;
}

// State 0: drawn from its sprite record (subtype 0), life 16.
uint32_t Fx_burst_sprite_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubtype) == 0) w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kFxVisible);
  w.set(kLifeLeft, kLife);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// State 1: rises under gravity until its vertical speed is 0 or downward.
uint32_t Fx_burst_sprite_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (move_sprite(w) >= 0) w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// State 2: falls and fades to black over its 16 frames of life, then goes
// on to the releasing state.
uint32_t Fx_burst_sprite_fall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = w.get(kLifeLeft);
  w.set(kLifeLeft, uint32_t(t - 1));
  if (t == 1) w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  move_sprite(w);
  const uint32_t level = (uint32_t(w.get(kLifeLeft)) * kFadeScale) & 0xFF;
  w.set(kapu::kFxSprColour, kFadeCode | level << 16 | level << 8 | level);
  return 0;
}

}  // namespace stage_common
