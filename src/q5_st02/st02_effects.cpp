#include "src/q5_st02/prelude.h"
#include "src/q5_st02/st02_effects.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/stage_common/imports.h"

namespace q5_st02 {

using port::load_s16;
using port::load_u8;
using port::store_u16;

namespace {

// Quads taken from the frame's primitive memory, linked before entry +120
// of the frame record: nine words, semi-transparent textured code 0x2E.
constexpr uint32_t kQuadBytes = 40;
constexpr uint32_t kQuadOtEntry = 120;
constexpr uint32_t kQuadWords = 9;
constexpr uint8_t kQuadCode = 0x2E;

// The flare: ten element records at 0x8010A628 (8 bytes: on, cell, i16
// placement in percent, half-size, colour), eight written at every start.
constexpr uint32_t kFlareRecords = 0x8010A628;
constexpr uint32_t kFlareRecordCount = 10;
constexpr uint32_t kFlareRecordBytes = 8;
struct flare_element {
  uint8_t cell;
  int16_t f;
  uint8_t s, r, g, b;
};
constexpr flare_element kFlareElements[] = {
    {2, 80, 40, 0x40, 0x20, 0x20},    {1, 30, 8, 0x38, 0x28, 0x28},
    {1, -20, 4, 0x10, 0x10, 0x10},    {2, -30, 8, 0x38, 0x38, 0x38},
    {1, -50, 10, 0x40, 0x40, 0x40},   {2, -100, 18, 0x30, 0x20, 0x20},
    {1, -130, 26, 0x10, 0x10, 0x10},  {2, -150, 36, 0x28, 0x28, 0x28},
};
constexpr field<uint8_t> kFlareOn{13};
constexpr field<int16_t> kLightX{28};
constexpr field<int16_t> kLightY{30};
constexpr int32_t kCentreX = 160, kCentreY = 120;
constexpr uint16_t kFlareClut = 0x7F48;
constexpr uint16_t kFlarePage = 0x003B;
constexpr uint8_t kFlareV0 = 192, kFlareV1 = 255;
constexpr uint32_t kFlareCellWidth = 64;

// The screen sparkles: four 12-byte entries (cell, dx, dy, height, width).
constexpr uint32_t kSparkleEntries = 0x80107B14;
constexpr uint32_t kSparkleEntryCount = 4;
constexpr uint32_t kSparkleEntryBytes = 12;
constexpr uint32_t kSpriteColour = 0x2E202020;
constexpr uint16_t kSpriteClut = 0x3C48;
constexpr uint16_t kSpritePage = 0x002E;
constexpr uint8_t kSpriteV0 = 0, kSpriteV1 = 31;
constexpr uint32_t kSpriteCellWidth = 32;
constexpr field<uint8_t> kSpriteCell{0};
constexpr field<int16_t> kSpriteX{4};
constexpr field<int16_t> kSpriteY{6};
constexpr field<int16_t> kSpriteH{8};
constexpr field<int16_t> kSpriteW{10};
constexpr uint32_t kSpriteRecordBytes = 12;

// The class-7 kinds' sprite fields: position (screen x, y for the screen
// kinds), texture, colour, cell and size.
constexpr field<int16_t> kSprX{28};
constexpr field<int16_t> kSprY{30};
constexpr field<int16_t> kSprZ{32};
constexpr uint8_t kClassAttached = 6, kClass7 = 7, kSparklesSubtype = 3;
constexpr field<uint32_t> kTexture{20};
constexpr field<uint32_t> kGpuWord{24};
constexpr field<uint32_t> kUvSize{34};  // u, v and the i16 size in one word
constexpr field<uint8_t> kU{34};
constexpr field<uint8_t> kV{35};
constexpr field<int16_t> kSize{36};
constexpr field<int16_t> kLevel{38};
constexpr field<uint32_t> kTarget{40};
constexpr field<int32_t> kOffsetX{44};
constexpr field<int32_t> kOffsetY{48};
constexpr field<int32_t> kOffsetZ{52};
constexpr field<uint8_t> kAttachDetached{13};
constexpr field<int16_t> kAttachX{44};
constexpr field<int16_t> kAttachY{46};
constexpr field<int16_t> kAttachZ{48};
// The integer halves of a work's 16.16 position.
constexpr uint32_t kWholeX = kapu::kObjPos16 + 2, kWholeY = kapu::kObjPos16 + 6,
                   kWholeZ = kapu::kObjPos16 + 10;
constexpr uint32_t kGreyStep = 0x010101;
constexpr uint32_t kCodeWord = 0x2E000000;
constexpr int32_t kLevelStep = 128;
constexpr uint8_t kReleaseState = 2;

constexpr uint32_t kSmokeUvSize = 0x00400040;
constexpr uint32_t kSmokeTexture = 0x3D08002E;
constexpr int32_t kSmokeGrowth = 6;
constexpr uint32_t kSmokeLevelBase = 0x3000;
constexpr uint32_t kPuffTexture = 0x3D48004E;
constexpr int16_t kPuffStartSize = 16;
constexpr int32_t kPuffGrowth = 8, kPuffRise = 8;
constexpr uint32_t kPuffLevelBase = 0x2000;
constexpr uint32_t kFollowUvSize = 0x0064A000;
constexpr uint32_t kFollowTexture = 0x3C80000F;
constexpr uint32_t kFollowColour = 0x2E808080;

// The falling model.
constexpr uint8_t kDrawnModel = 0x06;
constexpr field<int16_t> kModelHeading{14};
constexpr field<int16_t> kModelTilt{16};
constexpr uint32_t kModelMatrix = 24;
constexpr uint32_t kMatrixBytes = 32;
constexpr field<int16_t> kModelX{56};
constexpr field<int16_t> kModelY{58};
constexpr field<int16_t> kModelZ{60};
constexpr uint32_t kModelPos = 56;
constexpr field<int32_t> kModelSpeed{68};
constexpr int32_t kModelStartSpeed = int32_t(0xFFF00000);
constexpr int16_t kModelStartHeading = 2048;
constexpr int32_t kModelScale = 512;
constexpr int32_t kModelGravity = 0x53A0;
constexpr int16_t kModelDriftX = 23, kModelDriftZ = 52, kModelTurn = 64, kModelTumble = 40;
constexpr uint32_t kShadowSize = 500, kShadowScale = 512;
constexpr int16_t kOne = 4096;

void next_state(guest_rec& w) { w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1)); }

void show(guest_rec& w) {
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn));
}

uint32_t grey(int32_t level) { return kCodeWord | uint32_t(level >> 8) * kGreyStep; }

// A screen quad with its colour word, corners (x0, y0)-(x1, y1), u range
// and v range, palette and page, linked at the head of entry +120.
void add_quad(module_instance* m, uint32_t colour, int16_t x0, int16_t y0, int16_t x1, int16_t y1,
              uint8_t u0, uint8_t u1, uint8_t v0, uint8_t v1, uint16_t clut, uint16_t page) {
  const uint32_t p = load_u32(m, kapu::kPrimNext);
  store_u32(m, kapu::kPrimNext, p + kQuadBytes);
  store_u32(m, p + 4, colour);
  const int16_t xs[4] = {x0, x1, x0, x1};
  const int16_t ys[4] = {y0, y0, y1, y1};
  const uint8_t us[4] = {u0, u1, u0, u1};
  const uint8_t vs[4] = {v0, v0, v1, v1};
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t corner = p + 8 + 8 * k;
    store_u16(m, corner, uint16_t(xs[k]));
    store_u16(m, corner + 2, uint16_t(ys[k]));
    store_u8(m, corner + 4, us[k]);
    store_u8(m, corner + 5, vs[k]);
  }
  store_u16(m, p + 14, clut);
  store_u16(m, p + 22, page);
  const uint32_t entry = load_u32(m, kapu::kCurBufferEnv) + kQuadOtEntry;
  const uint32_t head = load_u32(m, entry);
  store_u32(m, p, kQuadWords << 24 | (head & kapu::kTagLinkMask));
  store_u32(m, entry, (head & kapu::kTagLenMask) | (p & kapu::kTagLinkMask));
}

// An identity matrix in the frame at `matrix`.
void identity(module_instance* m, uint32_t matrix) {
  port::clear_bytes(m, matrix, kMatrixBytes);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, matrix + 8 * i, uint16_t(kOne));
}

}  // namespace

// The flare's eight elements (records 8 and 9 off); nothing drawn.
uint32_t St02_lens_flare_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  store_u8(m, kFlareRecords + 9 * kFlareRecordBytes, 0);
  store_u8(m, kFlareRecords + 8 * kFlareRecordBytes, 0);
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t r = kFlareRecords + kFlareRecordBytes * i;
    const flare_element& e = kFlareElements[i];
    store_u8(m, r, 1);
    store_u8(m, r + 1, e.cell);
    store_u16(m, r + 2, uint16_t(e.f));
    store_u8(m, r + 4, e.s);
    store_u8(m, r + 5, e.r);
    store_u8(m, r + 6, e.g);
    store_u8(m, r + 7, e.b);
  }
  guest_rec w{m, work};
  next_state(w);
  return 0;
}

// Each element on: a quad of twice its half-size at f percent of the way
// from the screen centre to the light point.
uint32_t St02_lens_flare_draw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFlareOn) == 0) return 0;
  const int32_t lx = w.get(kLightX), ly = w.get(kLightY);
  for (uint32_t i = 0; i < kFlareRecordCount; ++i) {
    const uint32_t r = kFlareRecords + kFlareRecordBytes * i;
    if (load_u8(m, r) == 0) continue;
    const int32_t pf = load_s16(m, r + 2);
    const int32_t s = load_u8(m, r + 4);
    const uint32_t k = load_u8(m, r + 1);
    const uint32_t colour = uint32_t(kQuadCode) << 24 | uint32_t(load_u8(m, r + 7)) << 16 |
                            uint32_t(load_u8(m, r + 6)) << 8 | load_u8(m, r + 5);
    // QUIRK: 16-bit corners wrap for light points far off screen.
    const int16_t x0 = int16_t(port::div_s(pf * (lx - kCentreX), 100) - s + kCentreX);
    const int16_t y0 = int16_t(port::div_s(pf * (ly - kCentreY), 100) - s + kCentreY);
    const uint8_t u0 = uint8_t(kFlareCellWidth * k + kFlareCellWidth);
    add_quad(m, colour, x0, y0, int16_t(x0 + 2 * s), int16_t(y0 + 2 * s), u0, uint8_t(u0 + 63),
             kFlareV0, kFlareV1, kFlareClut, kFlarePage);
  }
  return 0;
}

// While on: the set-up on the first frame, then the drawing.
uint32_t St02_lens_flare_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFlareOn) == 0) return 0;
  if (w.get(kapu::kObjState) == 0) return St02_lens_flare_init(m, work);
  return St02_lens_flare_draw(m, work);
}

// An attached effect of `kind` at an offset from its parent; 0 when the
// pool is full.
uint32_t St02_fx_attach_spawn(module_instance* m, uint32_t parent, uint32_t x, uint32_t y,
                              uint32_t z, uint32_t kind) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec w{m, fx};
  w.set(kAttachZ, int16_t(z));
  w.set(kAttachX, int16_t(x));
  w.set(kTarget, parent);
  w.set(kAttachDetached, 0);
  w.set(kapu::kObjSubtype, uint8_t(kind));
  w.set(kapu::kObjClass, kClassAttached);
  w.set(kapu::kObjFlags, 1);
  w.set(kAttachY, int16_t(y));
  return fx;
}

// Smoke: from height 0 it rises a unit a frame, growing and fading.
uint32_t St02_effect_smoke_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t c;
  if (w.get(kapu::kObjState) == 0) {
    w.set(kUvSize, kSmokeUvSize);
    w.set(kTexture, kSmokeTexture);
    show(w);
    const uint32_t r = rand(m);
    w.set(kSprY, 0);
    next_state(w);
    w.set(kLevel, int16_t(((r & 15) << 8) | kSmokeLevelBase));
    c = w.get(kLevel) - kLevelStep;
  } else {
    c = w.get(kLevel) - kLevelStep;
    if (c == 0) return func_80031988(m, work);
  }
  w.set(kLevel, int16_t(c));
  w.set(kSprY, int16_t(w.get(kSprY) - 1));
  w.set(kSize, int16_t(w.get(kSize) + kSmokeGrowth));
  w.set(kGpuWord, grey(c));
  return 0;
}

// A puff: rises eight units a frame, growing and fading.
uint32_t St02_effect_puff_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t level;
  if (w.get(kapu::kObjState) == 0) {
    w.set(kTexture, kPuffTexture);
    show(w);
    const uint32_t r1 = rand(m);
    w.set(kSize, kPuffStartSize);
    w.set(kV, 0);
    w.set(kU, uint8_t(((r1 << 5) & 0x60) + 32));
    const uint32_t r2 = rand(m);
    next_state(w);
    level = int32_t(((r2 & 15) << 8) | kPuffLevelBase);
    w.set(kLevel, int16_t(level));
  } else {
    level = w.get(kLevel);
  }
  w.set(kSize, int16_t(w.get(kSize) + kPuffGrowth));
  w.set(kSprY, int16_t(w.get(kSprY) - kPuffRise));
  if (level - kLevelStep == 0) return func_80031988(m, work);
  w.set(kLevel, int16_t(level - kLevelStep));
  w.set(kGpuWord, grey(level - kLevelStep));
  return 0;
}

// A sprite at its target's position plus its offsets; state 2 ends it.
uint32_t St02_effect_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) {
    w.set(kUvSize, kFollowUvSize);
    w.set(kapu::kObjState, 1);
    w.set(kTexture, kFollowTexture);
    w.set(kGpuWord, kFollowColour);
    show(w);
  } else if (w.get(kapu::kObjState) == kReleaseState) {
    return func_80031988(m, work);
  }
  const uint32_t t = w.get(kTarget);
  w.set(kSprX, int16_t(load_s16(m, t + kWholeX) + w.get(kOffsetX)));
  w.set(kSprY, int16_t(load_s16(m, t + kWholeY) + w.get(kOffsetY)));
  w.set(kSprZ, int16_t(load_s16(m, t + kWholeZ) + w.get(kOffsetZ)));
  return 0;
}

// The sparkle group climbs a line a frame and ends at the top.
uint32_t St02_screen_sparkles(module_instance* m, uint32_t work) {
  fn_frame f(m, kSpriteRecordBytes);
  guest_rec w{m, work};
  const int32_t y = w.get(kSprY);
  w.set(kSprY, int16_t(y - 1));
  if (y - 2 < 0) return func_80031988(m, work);
  const uint32_t rec = f.local(0);
  guest_rec r{m, rec};
  for (uint32_t i = 0; i < kSparkleEntryCount; ++i) {
    const uint32_t e = kSparkleEntries + kSparkleEntryBytes * i;
    r.set(kSpriteCell, load_u8(m, e));
    r.set(kSpriteX, int16_t(w.get(kSprX) + load_s16(m, e + 4)));
    r.set(kSpriteY, int16_t(y - 1 + load_s16(m, e + 6)));
    r.set(kSpriteH, load_s16(m, e + 8));
    r.set(kSpriteW, load_s16(m, e + 10));
    St02_screen_sprite_add(m, rec);
  }
  return 0;
}

// One grey sprite quad centred on the record's point.
uint32_t St02_screen_sprite_add(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  const int32_t w = r.get(kSpriteW), h = r.get(kSpriteH);
  const int16_t x0 = int16_t(r.get(kSpriteX) - (w >> 1));
  const int16_t y0 = int16_t(r.get(kSpriteY) - (h >> 1));
  const uint8_t u0 = uint8_t(kSpriteCellWidth * r.get(kSpriteCell) + kSpriteCellWidth);
  add_quad(m, kSpriteColour, x0, y0, int16_t(x0 + w), int16_t(y0 + h), u0, uint8_t(u0 + 31),
           kSpriteV0, kSpriteV1, kSpriteClut, kSpritePage);
  return 0;
}

// Spawns a screen sparkle effect (class 7, subtype 3) at a screen point.
uint32_t St02_screen_sparkles_spawn(module_instance* m, uint32_t x, uint32_t y, uint32_t v) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec w{m, fx};
  w.set(kLevel, int16_t(v));
  w.set(kSprY, int16_t(y));
  w.set(kSprX, int16_t(x));
  w.set(kapu::kFxParam0, kClass7);
  w.set(kapu::kObjClassSubtype, uint16_t(kSparklesSubtype << 8 | kClass7));
  w.set(kapu::kObjFlags, 1);
  return 0;
}

// The tumbling model: it rises, then falls, drifting and turning, with a
// drop shadow under it.
uint32_t St02_falling_model(module_instance* m, uint32_t work) {
  fn_frame f(m, kMatrixBytes + 16);
  const uint32_t selector = f.local(kMatrixBytes + 12);
  const uint32_t matrix = f.local(0), scale = f.local(kMatrixBytes);
  store_u8(m, selector, 0);
  guest_rec w{m, work};
  int32_t tilt;
  if (w.get(kapu::kObjState) == 0) {
    w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kDrawnModel));
    func_8002F9C4(m, work, selector);
    w.set(kModelSpeed, kModelStartSpeed);
    w.set(kModelHeading, kModelStartHeading);
    w.set(kModelTilt, 0);
    next_state(w);
    tilt = 0;
  } else {
    tilt = w.get(kModelTilt);
  }
  identity(m, matrix);
  RotMatrixZ(m, uint32_t(tilt), matrix);
  RotMatrixY(m, uint32_t(w.get(kModelHeading)), matrix);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, scale + 4 * i, uint32_t(kModelScale));
  ScaleMatrix(m, matrix, scale);
  for (uint32_t i = 0; i < kMatrixBytes; i += 4)
    store_u32(m, work + kModelMatrix + i, load_u32(m, matrix + i));
  const int32_t speed = w.get(kModelSpeed) + kModelGravity;
  w.set(kModelSpeed, speed);
  w.set(kModelX, int16_t(w.get(kModelX) - kModelDriftX));
  w.set(kModelZ, int16_t(w.get(kModelZ) - kModelDriftZ));
  w.set(kModelHeading, int16_t(w.get(kModelHeading) + kModelTurn));
  w.set(kModelTilt, int16_t(w.get(kModelTilt) - kModelTumble));
  w.set(kModelY, int16_t(w.get(kModelY) + (speed >> 16)));
  func_8002CA10(m, work + kModelPos, kShadowSize, kShadowScale, 0);
  return 0;
}

}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(st02_effects,
    PORT_FN(0x80104550, St02_lens_flare_init),
    PORT_FN(0x8010469C, St02_lens_flare_draw),
    PORT_FN(0x80104870, St02_lens_flare_main),
    PORT_FN(0x801052F4, St02_fx_attach_spawn),
    PORT_FN(0x80105380, St02_effect_smoke_rise),
    PORT_FN(0x80105464, St02_effect_puff_rise),
    PORT_FN(0x8010554C, St02_effect_follow),
    PORT_FN(0x80105618, St02_screen_sparkles),
    PORT_FN(0x8010592C, St02_screen_sprite_add),
    PORT_FN(0x80105A48, St02_screen_sparkles_spawn),
    PORT_FN(0x80105AB8, St02_falling_model))
