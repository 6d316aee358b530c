#include "src/q5_st14/prelude.h"
#include "src/q5_st14/st14_edge_burst.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

// The stage's parameter rows, 8 bytes per subtype: the ring's growth speed
// (two columns, picked by option bit 0), the ring's acceleration, the
// column's growth speed and acceleration; the ring's fade counts, 2 bytes
// per subtype.
constexpr uint32_t kRingSpeeds = 0x801159F4;
constexpr uint32_t kRingAccels = 0x80115A0C;
constexpr uint32_t kColumnSpeeds = 0x80115A24;
constexpr uint32_t kColumnAccels = 0x80115A3C;
constexpr uint32_t kRowBytes = 8;
constexpr uint32_t kRingFades = 0x80115A54;
constexpr uint32_t kRingFadeBytes = 2;

constexpr uint32_t kClass = 23;
constexpr uint32_t kColumn = 0, kRing = 1;
constexpr uint8_t kSpawnFlags = 5;   // alive, draw kind 1
constexpr uint8_t kVisible = 0x02;

constexpr field<uint8_t> kFadeLevel{10};   // the column's, 128 down by 16
constexpr field<uint8_t> kRingFade{11};    // the ring's, down by 1
constexpr field<uint8_t> kOptions{12};
constexpr uint8_t kOptWide = 0x01;         // speed column 1, width 3/4 (else 1/2)
constexpr uint8_t kOptTurnLeft = 0x02;     // the model turned by +1024 (else -1024)
constexpr uint32_t kMatrix = 24;
constexpr field<int16_t> kRingSpeed{44};
constexpr field<int16_t> kRingAccel{46};   // also the column's width once it turns
constexpr field<int16_t> kRingSize{48};
constexpr field<int16_t> kColumnSpeed{50};
constexpr field<int16_t> kColumnAccel{52};
constexpr field<int16_t> kColumnLength{54};
constexpr uint32_t kPosition = 56;  // x, y, z and the pad
constexpr field<uint32_t> kColour{64};

constexpr uint32_t kStartColour = 0x02808080;
constexpr uint32_t kColourMode = 0x02000000;
constexpr uint8_t kStartFade = 128, kFadeStep = 16;
constexpr int16_t kCollapse = 50, kWiden = 20;
constexpr int16_t kTurn = 1024;

// The frame's rotation vector (three halfwords and a pad) and the scale
// vector (three words).
constexpr uint32_t kRotVec = 0, kScaleVec = 8, kFrameBytes = 20;

int16_t width_of(int32_t n, uint8_t options) {
  return int16_t((options & kOptWide) ? n * 3 / 4 : n / 2);
}

// The model's matrix: turned a quarter about Y by the option's sign, then
// scaled by (sx, sy, sz).
void shape(module_instance* m, uint32_t frame, uint32_t work, int32_t sx, int32_t sy, int32_t sz) {
  guest_rec w{m, work}, rot{m, frame + kRotVec}, scale{m, frame + kScaleVec};
  rot.set(kapu::kSvX, 0);
  rot.set(kapu::kSvY, (w.get(kOptions) & kOptTurnLeft) ? kTurn : int16_t(-kTurn));
  rot.set(kapu::kSvZ, 0);
  RotMatrixYXZ(m, rot.addr, work + kMatrix);
  scale.set(kapu::kVecX, sx);
  scale.set(kapu::kVecY, sy);
  scale.set(kapu::kVecZ, sz);
  ScaleMatrix(m, work + kMatrix, scale.addr);
}

void run_ring(module_instance* m, uint32_t frame, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t g = w.get(kRingFade);
  if (g != 0) w.set(kRingFade, uint8_t(g - 1));
  // QUIRK: the count is ORed in shifted, so 64 and more spill into the
  // next colour byte.
  w.set(kColour, (g << 18) | (g << 10) | (g << 2) | kColourMode);
  if (w.get(kRingSpeed) < 0) {
    func_80031988(m, work);
    return;
  }
  const int32_t size = w.get(kRingSize);
  shape(m, frame, work, size, size, size);
}

void run_column(module_instance* m, uint32_t frame, uint32_t work) {
  guest_rec w{m, work};
  const uint8_t options = w.get(kOptions);
  if (w.get(kColumnSpeed) > 0) {
    w.set(kColumnSpeed, int16_t(w.get(kColumnSpeed) + w.get(kColumnAccel)));
    w.set(kColumnLength, int16_t(w.get(kColumnLength) + w.get(kColumnSpeed)));
    if (w.get(kColumnSpeed) == 0) {
      w.set(kRingAccel, width_of(w.get(kColumnLength), options));
      // No free work: no ring, the column goes on.
      St14_edge_burst_spawn(m, kRing, options, work + kPosition);
    }
  }
  int32_t sx, sz, n;
  if (w.get(kColumnSpeed) > 0) {
    n = w.get(kColumnLength);
    sx = width_of(n, options);
  } else {
    const uint32_t p = w.get(kFadeLevel);
    if (p != 0) w.set(kFadeLevel, uint8_t(p - kFadeStep));
    w.set(kColour, p * 0x010101u | kColourMode);
    w.set(kColumnLength, int16_t(w.get(kColumnLength) - kCollapse));
    w.set(kRingAccel, int16_t(w.get(kRingAccel) + kWiden));
    n = w.get(kColumnLength);
    sx = w.get(kRingAccel);
  }
  sz = 2 * n;
  if (n < 0 || w.get(kFadeLevel) == 0) {
    func_80031988(m, work);
    return;
  }
  shape(m, frame, work, sx, sx, sz);
}

}  // namespace

uint32_t St14_edge_burst_spawn(module_instance* m, uint32_t subtype, uint32_t options,
                               uint32_t position) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kapu::kObjClassSubtype, uint16_t(kClass + 256 * subtype));
  e.set(kapu::kObjFlags, kSpawnFlags);
  e.set(kOptions, uint8_t(options));
  copy8(m, position, fx + kPosition);
  return fx;
}

// State 0: the burst's speeds from its subtype's rows, its model bound,
// its matrix at size 0 (unseen this frame), full colour; then state 1.
uint32_t St14_edge_burst_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  // QUIRK: the subtype indexes the stage's rows unchecked.
  const uint32_t s = w.get(kapu::kObjSubtype);
  const uint32_t column = (w.get(kOptions) & kOptWide) ? 2 : 0;
  w.set(kRingSize, 0);
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kVisible));
  w.set(kRingSpeed, port::load_s16(m, kRingSpeeds + kRowBytes * s + column));
  w.set(kRingAccel, port::load_s16(m, kRingAccels + kRowBytes * s));
  w.set(kColumnSpeed, port::load_s16(m, kColumnSpeeds + kRowBytes * s));
  w.set(kColumnAccel, port::load_s16(m, kColumnAccels + kRowBytes * s));
  w.set(kColumnLength, 0);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  shape(m, f.local(0), work, 0, 0, 0);
  w.set(kColour, kStartColour);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kFadeLevel, kStartFade);
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  w.set(kRingFade, port::load_u8(m, kRingFades + kRingFadeBytes * s));
  return 0;
}

// State 1, one frame: the ring's growth (both kinds), then the ring fades
// until its speed turns negative, or the column stretches, turns (sending
// its ring once its speed reaches exactly 0), collapses and fades; the
// work goes back to its pool at the end.
uint32_t St14_edge_burst_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  w.set(kRingSpeed, int16_t(w.get(kRingSpeed) + w.get(kRingAccel)));
  w.set(kRingSize, int16_t(w.get(kRingSize) + w.get(kRingSpeed)));
  if (w.get(kapu::kObjSubtype) != kColumn) {
    run_ring(m, f.local(0), work);
  } else {
    run_column(m, f.local(0), work);
  }
  return 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_edge_burst,
    PORT_FN(0x801053F0, St14_edge_burst_init),
    PORT_FN(0x80105578, St14_edge_burst_run))
