// Skate turn sparks (common class 0x89): while the player skates and holds
// a turn button, eight fans of short glowing line segments spray in arcs from
// the skating foot on that side, re-randomised every frame, with a looping
// spark sound. The segments are listed line primitives for the frame's list
// drawer; the work itself is never drawn.
#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

constexpr uint32_t kStateTable = 0x8008A724;
constexpr uint32_t kStateRun = 1;
constexpr uint32_t kStateEnd = 2;

// The work: spray origin, fan directions and fan lengths.
constexpr uint32_t kOrigin = 28;  // i16 x, y, z
constexpr port::field<int16_t> kOriginX = kSvX.within(kOrigin);
constexpr port::field<int16_t> kOriginY = kSvY.within(kOrigin);
constexpr port::field<int16_t> kOriginZ = kSvZ.within(kOrigin);
constexpr uint32_t kFanDirs = 40;     // u16 per fan
constexpr uint32_t kFanLengths = 56;  // i16 per fan
constexpr uint32_t kFans = 8;
constexpr int32_t kLengthWrapAbove = 6;
constexpr int32_t kLengthHeld = 0x7FFF;

// The player: state 3 is skating; the two turn buttons and their feet (the
// positions of parts 14 and 11).
constexpr uint32_t kStateSkate = 3;
constexpr uint32_t kPartPosBytes = 8;
constexpr uint32_t kFootSide0 = kPl00PartPos + kPartPosBytes * 14;  // i16 x, y, z
constexpr uint32_t kFootSide1 = kPl00PartPos + kPartPosBytes * 11;

// Directions: side 0 sprays just behind the facing on one side, the other
// side just ahead on the other.
constexpr uint32_t kSide0Offset = 3712;
constexpr uint32_t kDirBase = 128;
constexpr uint32_t kDirRandMask = 0xFF;

// Arcs: amplitude and radius step per fan, the height angle per segment.
constexpr uint32_t kAmpRandMask = 0x3F;
constexpr int32_t kAmpScale = 16;
constexpr int32_t kAmpBase = 640;
constexpr uint32_t kStepRandMask = 7;
constexpr int32_t kStepBase = 16;
constexpr int32_t kInnerRadius = 5;
constexpr int32_t kHeightAngleStep = 64;
constexpr int32_t kHeightBias = 0x100000;
constexpr uint32_t kHeightShift = 16;
constexpr uint32_t kTrigShift = 12;

// The listed line record (LINE_G2, two world points and a draw mode).
constexpr port::field<uint32_t> kLineStartXY{0};
constexpr port::field<uint32_t> kLineStartColour{4};
constexpr port::field<uint32_t> kLineEndXY{8};
constexpr port::field<uint32_t> kLineEndColour{12};
constexpr port::field<uint32_t> kLineZs{16};
constexpr port::field<uint32_t> kLineDrawMode{24};
constexpr uint32_t kSparkStart = 0x52104080;  // semi-transparent LINE_G2, orange start
constexpr uint32_t kSparkEndLit = 0x00104080;
constexpr uint32_t kSparkEndDark = 0x00010101;
constexpr uint32_t kAdditiveMode = 0xE1000020;

constexpr uint32_t kSoundSparks = 141;
constexpr uint32_t kSoundSparksEnd = 143;

guest_rec player(module_instance* m) { return guest_rec{m, kPl00Work}; }

bool side_other(guest_rec& w) { return w.get(kObjSubtype) != 0; }

// A fan's new direction around the player's facing.
uint32_t fan_direction(module_instance* m, guest_rec& w) {
  const uint32_t facing = uint32_t(player(m).get(kPl00Heading));
  const uint32_t offset = side_other(w) ? 0 : kSide0Offset;
  return (facing + offset + kDirBase + (uint32_t(rand(m)) & kDirRandMask)) & kAngleMask;
}

// Packs two coordinates as the list drawer reads them: the first as a
// sign-extended halfword plus the second in the high half.
uint32_t pack(int32_t low, int32_t high) {
  return uint32_t(sext16(uint32_t(low))) + (uint32_t(high) << 16);
}

// The height of an arc point above the origin's y (y grows downward).
int32_t arc_height(module_instance* m, int32_t angle, int32_t amp) {
  return int32_t(uint32_t(int32_t(rsin(m, uint32_t(angle)))) * uint32_t(amp) - kHeightBias) >>
         kHeightShift;
}

}  // namespace

uint32_t Skate_sparks_hold_test(module_instance* m, uint32_t work);

// Class routine of the skate sparks: runs the routine of the work's state.
uint32_t Skate_sparks_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return fx_class_run(m, work, kObjState, kStateTable);
}

// State 0: unless the hold test stops it, keeps the work through room
// changes, gives fan i the length i and a random direction, and starts the
// spark sound.
uint32_t Skate_sparks_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (Skate_sparks_hold_test(m, work) == 1) return 0;
  guest_rec w{m, work};
  w.set(kObjRunFlags, w.get(kObjRunFlags) | kFxKeepThroughRooms);
  for (uint32_t i = 0; i < kFans; ++i) {
    store_u16(m, work + kFanLengths + 2 * i, i);
    store_u16(m, work + kFanDirs + 2 * i, fan_direction(m, w));
  }
  Sound_call(m, kSoundSparks, 0, 0);
  w.set(kObjState, kStateRun);
  return 0;
}

// State 1: while the hold test passes, sprays the eight fans from the foot:
// each frame a fan grows by one length (wrapping after 7) and takes a new
// direction, and about half its segments are left out as gaps.
uint32_t Skate_sparks_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (Skate_sparks_hold_test(m, work) == 1) return 0;
  guest_rec w{m, work};
  const uint32_t foot = kPl00Work + (side_other(w) ? kFootSide1 : kFootSide0);
  w.set(kOriginX, load_u16(m, foot));
  w.set(kOriginY, load_u16(m, foot + 2));
  w.set(kOriginZ, load_u16(m, foot + 4));
  const int32_t ox = w.get(kOriginX), oy = w.get(kOriginY), oz = w.get(kOriginZ);
  for (uint32_t i = 0; i < kFans; ++i) {
    const uint32_t a = rand(m);
    const uint32_t b = rand(m);
    const uint32_t len_at = work + kFanLengths + 2 * i;
    int32_t n = load_s16(m, len_at);
    n = (n > kLengthWrapAbove && n < kLengthHeld) ? 0 : n + 1;
    store_u16(m, len_at, uint32_t(n));
    n = sext16(uint32_t(n));
    const uint32_t theta = fan_direction(m, w);
    store_u16(m, work + kFanDirs + 2 * i, theta);
    const int32_t amp = int32_t(b & kAmpRandMask) * kAmpScale + kAmpBase;
    const int32_t step = int32_t(a & kStepRandMask) + kStepBase;
    const int32_t sin_t = int32_t(rsin(m, theta)), cos_t = int32_t(rcos(m, theta));
    int32_t r0 = kInnerRadius, p = 0;
    bool emitted = false;
    for (int32_t k = 0; k < 2 * n; ++k) {
      const int32_t r1 = r0 + step, q = kHeightAngleStep * (k + 1);
      const int32_t x0 = ox + (r0 * sin_t >> kTrigShift), z0 = oz + (r0 * cos_t >> kTrigShift);
      const int32_t x1 = ox + (r1 * sin_t >> kTrigShift), z1 = oz + (r1 * cos_t >> kTrigShift);
      const int32_t y0 = oy - arc_height(m, p, amp), y1 = oy - arc_height(m, q, amp);
      const bool lit = (uint32_t(rand(m)) & 1) != 0;
      if (lit) {
        const uint32_t prim = func_8002D4B8(m);
        if (prim != 0) {
          guest_rec l{m, prim};
          l.set(kLineStartXY, pack(x0, y0));
          l.set(kLineStartColour, kSparkStart);
          l.set(kLineEndXY, pack(x1, y1));
          l.set(kLineEndColour, emitted ? kSparkEndLit : kSparkEndDark);
          l.set(kLineZs, pack(z1, z0));
          l.set(kLineDrawMode, kAdditiveMode);
        }
      }
      // A segment counts as emitted also when the list was full.
      emitted = lit;
      r0 = r1;
      p = q;
    }
  }
  Sound_call(m, kSoundSparks, 0, 0);
  return 0;
}

// State 2: the closing spark sound, and the work is given back.
uint32_t Skate_sparks_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Sound_call(m, kSoundSparksEnd, 0, 0);
  guest_rec{m, work}.set(kObjFlags, 0);
  func_80031988(m, work);
  return 0;
}

// 0 while the player skates holding this side's turn button alone; 1 with
// both turn buttons held (a pause); otherwise 1 and the spray ends next
// frame.
uint32_t Skate_sparks_hold_test(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, pl = player(m);
  if (pl.get(kPl00State) == kStateSkate) {
    const uint32_t held = pl.get(kPl00Held);
    const uint32_t own = side_other(w) ? pl.get(kPl00BtnTurn3) : pl.get(kPl00BtnTurn1);
    const uint32_t other = side_other(w) ? pl.get(kPl00BtnTurn1) : pl.get(kPl00BtnTurn3);
    if (held & own) return (held & other) ? 1 : 0;
  }
  w.set(kObjState, kStateEnd);
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(skate_sparks,
    PORT_FN(0x80047D9C, Skate_sparks_main),
    PORT_FN(0x80047DD8, Skate_sparks_init),
    PORT_FN(0x80047EC8, Skate_sparks_run),
    PORT_FN(0x80048268, Skate_sparks_end),
    PORT_FN(0x800482A8, Skate_sparks_hold_test))
