#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_effects.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st19 {
namespace {

using port::load_s16;
using port::load_u16;
using port::store_u16;

constexpr field<uint8_t> kState{8};
constexpr field<uint32_t> kStateWord{8};
constexpr field<uint8_t> kAge{9};
constexpr field<int8_t> kVariant{12};
constexpr field<uint8_t> kVariantByte{12};
constexpr field<uint8_t> kRole{13};
constexpr field<uint8_t> kPhase{14};
constexpr field<int8_t> kLife{14};
constexpr field<uint8_t> kSwitch{15};
constexpr uint32_t kShownState = 2;

// Plume sources.
constexpr uint32_t kPlumeCuts = 0x8011835C;       // {start, end} by variant
constexpr uint32_t kPlumePlaces = 0x80118388;     // {x, y, z} by variant
constexpr field<int16_t> kFootX{28}, kFootY{30}, kFootZ{32};
constexpr field<int16_t> kPlumeSize{36};
constexpr uint32_t kPuffAges = 40;  // puff i's age at +40 + 2i
constexpr uint32_t kPuffs = 16, kPuffAgeStep = 8, kPuffLastAge = 128;
constexpr uint32_t kPhasePerVariant = 4;
constexpr int16_t kPlumeSizeStart = 8;
// A puff's sprite: a 32 x 32 cell at u 64..95, v 0..31, grey 0x40 fading.
constexpr uint32_t kPuffUv3 = 0x1F5F, kPuffTpage = 0x002E005F, kPuffClut = 0x3D480040;
constexpr uint32_t kPuffUv2 = 8000;
constexpr uint32_t kPuffCode = 0x2E000000, kPuffGrey = 0x404040, kPuffFade = 0x040404;

// Props.
constexpr uint32_t kPropCuts = 0x80118370;
constexpr uint32_t kPropRecs = 0x801183C0;
constexpr uint32_t kPropRecBytes = 16;
constexpr uint32_t kPropMatrix = 24;
constexpr field<int16_t> kPropX{56}, kPropY{58}, kPropZ{60};
constexpr field<uint32_t> kPropColour{64};
constexpr uint32_t kNeutral = 0x808080;
constexpr uint32_t kPropBindClass = 22, kPropClass = 27;
constexpr uint32_t kPropShownFlags = 6;
constexpr uint32_t kStillWaiting = 0x80000000;

// Drifting particles.
constexpr uint32_t kDriftTables[] = {0x801184A0, 0x801184A8};  // emitters, particles
constexpr uint32_t kDriftRecs = 0x801184B0;
constexpr uint32_t kDriftRecBytes = 16;
constexpr uint32_t kEmitEvery = 7;  // the age's low three bits
constexpr uint32_t kSwitchedOn = 1;
constexpr int8_t kDriftLife = 64;
constexpr uint32_t kDriftJitter = 0x7F;
constexpr uint32_t kDriftTexture = 0x3D48000E, kDriftColour = 0x2E808080;
constexpr uint16_t kDriftUv = 64;  // u 64, v 0
constexpr uint32_t kDriftFade = 0x010101;
constexpr field<uint32_t> kTexture = kapu::kFxSprTexture;
constexpr field<uint32_t> kColour = kapu::kFxSprColour;
constexpr field<int16_t> kPosX = kapu::kFxSprX, kPosY = kapu::kFxSprY, kPosZ = kapu::kFxSprZ;
constexpr field<int16_t> kSize = kapu::kFxSprHalfSize;

uint32_t cut(module_instance* m) { return guest_rec{m, kapu::kEventState}.get(kapu::kEvCut0); }
uint32_t start_cut(module_instance* m, uint32_t pairs, int32_t v) {
  return port::load_u8(m, pairs + 2 * uint32_t(v));
}
uint32_t end_cut(module_instance* m, uint32_t pairs, int32_t v) {
  return port::load_u8(m, pairs + 2 * uint32_t(v) + 1);
}

void sway_step(module_instance* m, guest_rec& w) {
  if ((load_u16(m, kapu::kFrameCounter) & 1) != 0) w.set(kPhase, w.get(kPhase) + 1);
}

uint32_t drift_rec(module_instance* m, guest_rec& w) {
  return kDriftRecs + kDriftRecBytes * (2 * w.get(kapu::kObjSubtype) + w.get(kVariantByte));
}
int32_t rec_s8(module_instance* m, uint32_t rec, uint32_t at) { return load_s8(m, rec + at); }

}  // namespace

// The plume's set-up: sixteen puffs that rise, widen, sway and fade.
uint32_t St19_plume_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t v = w.get(kVariant);
  w.set(kRole, 1);
  w.set(kStateWord, 1);
  w.set(kSwitch, 0);
  w.set(kPhase, kPhasePerVariant * uint32_t(v));
  const uint32_t place = kPlumePlaces + 6 * uint32_t(v);
  w.set(kFootX, int16_t(load_s16(m, place)));
  w.set(kFootY, int16_t(load_s16(m, place + 2)));
  w.set(kFootZ, int16_t(load_s16(m, place + 4)));
  w.set(kPlumeSize, kPlumeSizeStart);
  for (uint32_t i = 0; i < kPuffs; ++i) store_u8(m, work + kPuffAges + 2 * i, kPuffAgeStep * i);
  return 0;
}

// QUIRK: the start cut is compared unsigned and at least, so cut 255 passes.
uint32_t St19_plume_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  sway_step(m, w);
  if (cut(m) >= start_cut(m, kPlumeCuts, w.get(kVariant))) w.set(kState, kShownState);
  return 0;
}

// The plume's frame: its puffs drawn until the cut ends it.
uint32_t St19_plume_show(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  sway_step(m, w);
  St19_plume_draw(m, work);
  if (cut(m) == end_cut(m, kPlumeCuts, w.get(kVariant))) func_80031988(m, work);
  return 0;
}

// Each puff ages (0 to 128, then 0 again), sways by the plume's phase and
// is drawn as a sprite rising 4 units, widening half a unit and losing a
// grey step every 8 frames of its age.
uint32_t St19_plume_draw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (uint32_t i = 0; i < kPuffs; ++i) {
    const uint32_t at = work + kPuffAges + 2 * i;
    const uint32_t old = port::load_u8(m, at);
    const uint32_t a = old >= kPuffLastAge ? 0 : old + 1;
    store_u8(m, at, a);
    const int32_t phase = w.get(kPhase) & 0x7F;
    const int32_t s = ((int32_t(rsin(m, uint32_t(phase * 32))) * 15) >> 10) + 80;
    const int32_t d = (int32_t(rsin(m, uint32_t(a * 8))) * s) >> 12;
    const uint32_t p = func_8002D464(m);
    // MENDED: the console wrote the puff through whatever the full
    // primitive list gave back (0, low memory); a puff without a primitive
    // is skipped here (St19EffectsTest.PlumeSkipsAPuffWithoutAPrimitive).
    if (p == 0) continue;
    store_u32(m, p + 36, kPuffUv3);
    store_u32(m, p + 20, kPuffTpage);
    store_u32(m, p + 12, kPuffClut);
    store_u32(m, p + 4, kPuffCode | (kPuffGrey - (a >> 3) * kPuffFade));
    store_u32(m, p + 28, kPuffUv2);
    store_u32(m, p + 32, 0);
    store_u32(m, p + 24, a / 2 + 20);
    store_u32(m, p + 16, load_u16(m, work + kFootZ.offset));
    const uint32_t x = uint16_t(w.get(kFootX) + d);
    store_u32(m, p + 8, (uint32_t(w.get(kFootY)) << 16) + x - (a << 18));
  }
  return 0;
}

// The scene prop's set-up: placed, turned and scaled from its table.
uint32_t St19_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);  // the scale vector's three words and its pad
  guest_rec w{m, work};
  const uint32_t r = kPropRecs + kPropRecBytes * uint32_t(w.get(kVariant));
  w.set(kSwitch, 0);
  w.set(kRole, 0);
  w.set(kPhase, 0);
  w.set(kStateWord, 1);
  RotMatrixYXZ(m, r + 8, work + kPropMatrix);
  const int16_t s = int16_t(load_s16(m, r + 6));
  const uint32_t scale = f.local(0);
  store_u32(m, scale, uint32_t(int32_t(s)));
  store_u32(m, scale + 4, uint32_t(int32_t(s)));
  store_u32(m, scale + 8, uint32_t(int32_t(s)));
  ScaleMatrix(m, work + kPropMatrix, scale);
  w.set(kPropX, int16_t(load_s16(m, r)));
  w.set(kPropY, int16_t(load_s16(m, r + 2)));
  w.set(kPropZ, int16_t(load_s16(m, r + 4)));
  w.set(kPropColour, kNeutral);
  w.set(kapu::kObjClass, kPropBindClass);
  func_8002F9C4(m, work, r + 14);
  w.set(kapu::kObjClass, kPropClass);
  return 0;
}

// The scene prop waits for its cut.
uint32_t St19_prop_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (cut(m) < start_cut(m, kPropCuts, w.get(kVariant))) return kStillWaiting;
  w.set(kState, kShownState);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kPropShownFlags);
  return w.get(kapu::kObjFlags);
}

// The scene prop's end.
uint32_t St19_prop_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (cut(m) == end_cut(m, kPropCuts, w.get(kVariant))) func_80031988(m, work);
  return 0;
}

// The drift emitter's frame: a particle every eighth frame while on.
uint32_t St19_drift_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t table = kDriftTables[w.get(kRole) != 0 ? 1 : 0];
  return call_address(m, load_u32(m, table + 4 * w.get(kState)), work, 0u, 0u);
}

// While switched on, a particle on every eighth age (0, 8, 16, ...); a full
// pool skips it.
uint32_t St19_drift_emit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSwitch) != kSwitchedOn) return 0;
  if ((w.get(kAge) & kEmitEvery) == 0) {
    const uint32_t pa = func_80031618(m);
    if (pa != 0) {
      guest_rec p{m, pa};
      p.set(kapu::kObjFlags, 3);
      p.set(kapu::kObjClass, w.get(kapu::kObjClass));
      p.set(kapu::kObjSubtype, w.get(kapu::kObjSubtype));
      p.set(kRole, 1);
      p.set(kLife, kDriftLife);
      p.set(kVariantByte, w.get(kVariantByte));
      p.set(kSwitch, w.get(kSwitch));
      const uint32_t r = drift_rec(m, w);
      p.set(kPosX, int16_t(load_s16(m, r) - int32_t(rand(m) & kDriftJitter)));
      p.set(kPosZ, int16_t(load_s16(m, r + 4) - int32_t(rand(m) & kDriftJitter)));
      p.set(kapu::kFxSprUv, kDriftUv);
      p.set(kTexture, kDriftTexture);
      p.set(kColour, kDriftColour);
      p.set(kPosY, int16_t(load_s16(m, r + 2)));
      p.set(kSize, int16_t(rec_s8(m, r, 8)));
    }
  }
  w.set(kAge, w.get(kAge) + 1);
  return 0;
}

// A drift particle's frame: it rises with jitter, grows and fades.
uint32_t St19_drift_part(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kLife) <= 0) {
    func_80031988(m, work);
    return 0;
  }
  const uint32_t r = drift_rec(m, w);
  w.set(kPosX, int16_t(w.get(kPosX) + rec_s8(m, r, 9) + int32_t(port::load_u8(m, r + 13) & rand(m))));
  w.set(kPosY, int16_t(w.get(kPosY) - (rec_s8(m, r, 10) + int32_t(port::load_u8(m, r + 14) & rand(m)))));
  w.set(kPosZ, int16_t(w.get(kPosZ) + rec_s8(m, r, 11) + int32_t(port::load_u8(m, r + 15) & rand(m))));
  w.set(kColour, w.get(kColour) - kDriftFade);
  w.set(kLife, uint32_t(w.get(kLife) - 1));
  w.set(kSize, int16_t(w.get(kSize) + rec_s8(m, r, 12)));
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_effects,
    PORT_FN(0x8010FB3C, St19_plume_init),
    PORT_FN(0x8010FBF4, St19_plume_wait),
    PORT_FN(0x8010FC58, St19_plume_show),
    PORT_FN(0x8010FCD4, St19_plume_draw),
    PORT_FN(0x8010FEC4, St19_prop_init),
    PORT_FN(0x8010FFB0, St19_prop_wait),
    PORT_FN(0x8010FFF8, St19_prop_end),
    PORT_FN(0x80110040, St19_drift_run),
    PORT_FN(0x801100AC, St19_drift_emit),
    PORT_FN(0x80110220, St19_drift_part))
