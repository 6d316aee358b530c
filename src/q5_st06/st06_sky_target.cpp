// The sky target: a flying object at one eighth of its model's size that
// hovers bobbing while the event runs, then flies its set course and
// circles the square for good; shot down, it brightens the screen, smokes,
// wobbles and burns while it keeps circling.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

// Runs one airborne target as a three-state machine: the main routine calls the current state
// through an address table, passes the target's position to a hit-volume call, then clears the hit
// word. The states work on the object and on a record inside it that holds the course angle, bob
// index, life and hit word. Once the hover is over, each frame takes damage first and moves
// second; a shared tail then copies the new position to the 16.16 and drawing fields and rebuilds
// the matrix. The damage stage byte links the damage routine, which raises it, to the matrix
// routine, which wobbles while it is not 0.
uint32_t St06_sky_target_damage(module_instance* m, uint32_t work, uint32_t rec);
uint32_t St06_sky_target_matrix(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::store_u32;

constexpr uint32_t kStates = 0x8012B7CC;  // hover, approach, circle
constexpr uint32_t kGroundParams = 0x8012B7D8;
constexpr uint32_t kWobble = 0x8012B7E4;  // 36 halfwords of rotation z
constexpr uint32_t kWobbleEntries = 36;
constexpr uint32_t kScaleVector = 0x80760000;  // one eighth on each axis
constexpr uint32_t kWaveHigh = 0x800BBCF9;     // high byte of wave entry 0
constexpr uint32_t kBobMask = 0x3F;

// The record lies inside the work, so its hit field at +16 and kHitWord at 204 + 16 = 220 are the
// same word: main clears through one name what the damage routine reads through the other.
constexpr uint32_t kRecord = 204;
constexpr field<uint16_t> kRecFlags{0};
constexpr uint16_t kRecDamageable = 1;
constexpr field<int16_t> kRecAngle{2};
constexpr field<int16_t> kRecBob{4};
constexpr field<int32_t> kRecLife{8};
constexpr field<int32_t> kRecLifeBefore{12};
constexpr field<uint32_t> kRecHit{16};
constexpr field<uint32_t> kHitWord{220};

constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint16_t> kBehaviourAndStage{kapu::kObjBehaviour.offset};
constexpr field<uint8_t> kStage{10};  // 0 intact, 1 smoking, 2 burning
constexpr field<int8_t> kSmokeCount{12};
// Spans the smoke count at 12 and the wobble index at 13, so one halfword write clears both.
constexpr field<uint16_t> kCounters{12};
constexpr field<uint8_t> kWobbleIndex{13};
constexpr field<uint32_t> kPosWord{20};
constexpr field<uint32_t> kRotWord{84};
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kDrawPos = 172;
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kColourNormal = 0x00808080, kColourHit = 0x00FFFFFF;

constexpr uint32_t kVolumeSize = 512, kVolumeMask = 0x8000, kVolumeKind = 0x4880000,
                   kVolumeSource = 128;
constexpr uint32_t kShadowSize = 300, kShadowScale = 512;

constexpr uint32_t kHoverPos = 0xF9F00870;  // x 2160, y -1552
constexpr int16_t kHoverZ = -808;
constexpr uint32_t kHoverRot = 0x04000000;  // heading 1024
constexpr int32_t kHoverBase = -1552, kFlightBase = -3072;
constexpr int32_t kLife = 384;
constexpr uint8_t kSetupFlags = 0x06;
constexpr int32_t kCourseStep = 12, kTurnStep = 2, kRadiusNum = 11;
constexpr int32_t kArcCentreZ = 2008, kCircleCentreZ = 4096, kCourseEndZ = 4096;
constexpr int16_t kArcStart = 2048, kCircleStart = 3072, kArcEndHeading = 2048;
constexpr uint32_t kCircleEntryPos = 0xF400F500;  // x -2816, y -3072
constexpr uint32_t kCircleEntryRot = 0x08000000;  // heading 2048

constexpr uint32_t kHitDamage = 0x00FFFFFF, kHitKinds = 0x38000000;
constexpr uint32_t kSoundHit = 160, kSoundSpent = 155;
constexpr uint32_t kBrighten = 27;
constexpr int32_t kPuffEvery = 5, kPuffLast = 20;
constexpr uint16_t kPuffClass = 0x4180, kFlameClass = 779;
constexpr uint32_t kFlameWord = 0x0C280000;
constexpr field<uint32_t> kFxParamWord{kapu::kFxParam0.offset};  // the four per-class bytes
constexpr int32_t kTrailBack = -8192;
constexpr uint32_t kPointFrame = 24;  // VECTOR then SVECTOR

// Copies two whole words, so the halfword that follows z travels with the three coordinates.
void copy8(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < 8; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

// The states call this before they move the target, so what it saves is the position from before
// the frame's step.
void save(module_instance* m, uint32_t work) {
  stage_common::save_frame_start(m, work, stage_common::frame_start_keep{false, false});
}

// Sets the height afresh from the base instead of adding to it, so the bob cannot drift. The
// signed high byte of a 16-bit wave entry is the entry divided by 256: an entry of 0x0800 gives
// +8, 0xF800 gives -8. The index runs 0 to 63 and wraps.
void bob(module_instance* m, uint32_t work, int32_t base) {
  guest_rec w{m, work}, r{m, work + kRecord};
  const int32_t n = r.get(kRecBob);
  w.set(kapu::kObjPosY, base + int8_t(port::load_u8(m, kWaveHigh + 2 * uint32_t(n))));
  r.set(kRecBob, (n + 1) & kBobMask);
}

// Must come after the frame's movement, since the states change only the whole-unit position. The
// halfwords are loaded unsigned and shifted up, which drops any fraction and keeps the sign: -808
// becomes 0xFCD80000.
void tail(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjPos16X, int32_t(uint32_t(port::load_u16(m, work + kapu::kObjPosX.offset)) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(port::load_u16(m, work + kapu::kObjPosY.offset)) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(port::load_u16(m, work + kapu::kObjPosZ.offset)) << 16));
  St06_sky_target_matrix(m, work);
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
}

// On a circle of radius 2816 about (0, centre z) at the course angle.
void on_circle(module_instance* m, uint32_t work, int32_t centre_z) {
  guest_rec w{m, work}, r{m, work + kRecord};
  const int32_t a = r.get(kRecAngle);
  // Sine and cosine are scaled to 4096, so the largest offset is 4096 * 11 / 16 = 2816.
  w.set(kapu::kObjPosX, (int32_t(rsin(m, a)) * kRadiusNum) >> 4);
  w.set(kapu::kObjPosZ, ((int32_t(rcos(m, a)) * kRadiusNum) >> 4) + centre_z);
}

// Course angle and heading advance by the same amount, so the target keeps its attitude to the
// circle. With 4096 units to a turn and 2 a frame, a full circle takes 2048 frames.
void turn(guest_rec& w, guest_rec& r) {
  r.set(kRecAngle, (r.get(kRecAngle) + kTurnStep) & 0xFFF);
  w.set(kapu::kObjHeading, (w.get(kapu::kObjHeading) + kTurnStep) & 0xFFF);
}

// The smoke and flames' point: 8192 back along the heading (the
// displacement's x and z) at the work's height.
void trail_point(module_instance* m, uint32_t work, uint32_t frame, int32_t& x, int32_t& y,
                 int32_t& z) {
  const guest_rec w{m, work};
  // The frame's first 16 bytes take the long vector and the 8 after them the short one, whose x
  // and z are read below; the caller must reserve all 24.
  func_80030058(m, frame, w.get(kapu::kObjHeading), uint32_t(kTrailBack), 0, 0);
  func_80030150(m, frame, frame + 16);
  const guest_rec d{m, frame + 16};
  x = w.get(kapu::kObjPosX) + d.get(kapu::kSvX);
  y = w.get(kapu::kObjPosY);
  z = w.get(kapu::kObjPosZ) + d.get(kapu::kSvZ);
}

}  // namespace

// The sky target's frame: its state, then its hit volume.
uint32_t St06_sky_target_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Reset before the state runs, so the white that a hit sets during the state lasts for that
  // frame only.
  w.set(kColour, kColourNormal);
  port::call_address(m, load_u32(m, kStates + 4 * w.get(kapu::kObjState)), work, work + kRecord);
  func_800341BC(m, work + kapu::kObjPos, kVolumeSize, 0, kVolumeMask, w.get(kapu::kObjSlotId),
                work + kHitWord.offset, kVolumeKind, 0, kVolumeSource);
  // Cleared after the state has had its chance to read it, so a hit counts once. The hover state
  // never reads it, so hits taken there are dropped here.
  w.set(kHitWord, 0);
  return 0;
}

// State 0: set up at its hover point, then bobs there until the event is
// over; takes no damage meanwhile.
uint32_t St06_sky_target_hover(module_instance* m, uint32_t work, uint32_t rec) {
  fn_frame f(m);
  guest_rec w{m, work}, r{m, rec};
  switch (w.get(kBehaviour)) {
    case 0:
      w.set(kPosWord, kHoverPos);
      w.set(kapu::kObjPosZ, kHoverZ);
      w.set(kRotWord, kHoverRot);
      w.set(kapu::kObjAngleZ, 0);
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSetupFlags);
      copy8(m, work + kapu::kObjPos, work + kDrawPos);
      func_8002F9C4(m, work, 0);
      w.set(kapu::kObjGroundRec, kGroundParams);
      w.set(kColour, kColourNormal);
      w.set(kCounters, 0);
      r.set(kRecBob, 0);
      r.set(kRecFlags, kRecDamageable);
      r.set(kRecLife, kLife);
      r.set(kRecLifeBefore, kLife);
      w.set(kStage, 0);
      w.set(kBehaviour, 1);
      break;
    case 1:
      save(m, work);
      bob(m, work, kHoverBase);
      // The set-up frame does not reach this test, so the target bobs for at least one frame even
      // when no event is running.
      if (port::load_u8(m, kapu::kEventState) == 0) {
        // The next state uses the same behaviour byte for its own steps and has to start at 0.
        w.set(kBehaviourAndStage, 0);
        w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
      }
      break;
    default:
      break;
  }
  tail(m, work);
  func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// State 1: the set course: straight on, a quarter circle, straight again
// into the circle.
uint32_t St06_sky_target_approach(module_instance* m, uint32_t work, uint32_t rec) {
  fn_frame f(m);
  guest_rec w{m, work}, r{m, rec};
  save(m, work);
  St06_sky_target_damage(m, work, rec);
  switch (w.get(kBehaviour)) {
    case 0:
      w.set(kBehaviour, 1);
      // This first frame only lifts the target from about -1552 to -3072; the horizontal course
      // begins on the next one.
      w.set(kapu::kObjPosY, kFlightBase);
      break;
    case 1:
      w.set(kapu::kObjPosX, w.get(kapu::kObjPosX) - kCourseStep);
      bob(m, work, kFlightBase);
      // From x 2160 at 12 a frame, x is exactly 0 after 180 steps, which does not pass this test;
      // step 181 gives -12 and is pulled back to 0.
      if (w.get(kapu::kObjPosX) < 0) {
        w.set(kapu::kObjPosX, 0);
        // At angle 2048 the sine is 0 and the cosine -4096, so the arc begins at x 0, z 2008 -
        // 2816 = -808. That is the hover z, and the straight leg runs into the arc without a jump.
        r.set(kRecAngle, kArcStart);
        w.set(kBehaviour, 2);
      }
      break;
    case 2:
      turn(w, r);
      on_circle(m, work, kArcCentreZ);
      bob(m, work, kFlightBase);
      // The equality test works because the heading starts at 1024 and moves in twos: it meets
      // 2048 after 512 frames, when the course angle is 3072 and the target is at x -2816, z 2008.
      if (w.get(kapu::kObjHeading) == kArcEndHeading) w.set(kBehaviour, 3);
      break;
    case 3:
      w.set(kapu::kObjPosZ, w.get(kapu::kObjPosZ) + kCourseStep);
      bob(m, work, kFlightBase);
      if (w.get(kapu::kObjPosZ) > kCourseEndZ) {
        w.set(kapu::kObjPosZ, kCourseEndZ);
        // Angle 3072 on the circle about z 4096 is the point (-2816, 4096), so this position and
        // the angle set below agree and the circle begins where the leg ends. The word also holds
        // y, so this frame shows the plain base height without the bob.
        w.set(kPosWord, kCircleEntryPos);
        w.set(kRotWord, kCircleEntryRot);
        w.set(kapu::kObjAngleZ, 0);
        r.set(kRecAngle, kCircleStart);
        w.set(kBehaviour, 0);
        w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
      }
      break;
    default:
      break;
  }
  tail(m, work);
  return 0;
}

// State 2: circles the square for good.
uint32_t St06_sky_target_circle(module_instance* m, uint32_t work, uint32_t rec) {
  fn_frame f(m);
  guest_rec w{m, work}, r{m, rec};
  save(m, work);
  // Runs before the move, so smoke and flames start from the position of the previous frame.
  St06_sky_target_damage(m, work, rec);
  turn(w, r);
  on_circle(m, work, kCircleCentreZ);
  bob(m, work, kFlightBase);
  tail(m, work);
  return 0;
}

// Takes a shot's damage (a flash and a sound; destroyed, it brightens the
// screen), then smokes for 21 frames and burns from then on.
uint32_t St06_sky_target_damage(module_instance* m, uint32_t work, uint32_t rec) {
  fn_frame f(m, kPointFrame);
  guest_rec w{m, work}, r{m, rec};
  const uint32_t h = r.get(kRecHit);
  // A hit needs both a damage amount in the low 24 bits and at least one of the three kind bits;
  // with either part missing the word is ignored.
  if ((h & kHitDamage) != 0 && (h & kHitKinds) != 0) {
    if (r.get(kRecFlags) & kRecDamageable) {
      r.set(kRecLifeBefore, r.get(kRecLife));
      // Two hits of 256 take the life from 384 to 128 and then to -128, and the second one
      // destroys the target.
      r.set(kRecLife, r.get(kRecLife) - int32_t(h & kHitDamage));
      if (r.get(kRecLife) <= 0) {
        // Without this flag later hits only play the other sound, so the smoke count and the stage
        // cannot be restarted.
        r.set(kRecFlags, r.get(kRecFlags) & ~uint32_t(kRecDamageable));
        w.set(kStage, 1);
        w.set(kSmokeCount, 0);
        func_8001E3F0(m, kBrighten);
      }
      Sound_call2(m, kSoundHit, work + kapu::kObjPos);
      w.set(kColour, kColourHit);
    } else {
      Sound_call2(m, kSoundSpent, work + kapu::kObjPos);
    }
  }
  int32_t x, y, z;
  if (w.get(kStage) == 1) {
    const int32_t c = w.get(kSmokeCount);
    // Puffs are tried at counts 0, 5, 10, 15 and 20, the first in the same call as the destroying
    // hit. When no effect work is available the puff is skipped, but the count still advances.
    if (c % kPuffEvery == 0) {
      const uint32_t fx = func_80031618(m);
      if (fx != 0) {
        guest_rec e{m, fx};
        e.set(kapu::kFxParam1, 1);
        e.set(kapu::kObjClassSubtype, kPuffClass);
        e.set(kapu::kObjFlags, 5);
        trail_point(m, work, f.local(0), x, y, z);
        // One random number supplies all three offsets: x spreads from -15 to 15 with bit 0 as its
        // sign, y and z from 0 to 15. The y and z fields share bits 8 and 9, so those two are not
        // independent.
        const uint32_t rnd = rand(m);
        int32_t dx = int32_t((rnd >> 2) & 15);
        if (rnd & 1) dx = -dx;
        e.set(kapu::kSvX.within(kapu::kSmallPos2), x + dx);
        e.set(kapu::kSvY.within(kapu::kSmallPos2), y + int32_t((rnd >> 8) & 15));
        e.set(kapu::kSvZ.within(kapu::kSmallPos2), z + int32_t((rnd >> 6) & 15));
      }
    }
    w.set(kSmokeCount, c + 1);
    // Tests the count from before the increment, so stage 1 covers counts 0 to 20. Stage 2 is
    // never left, and a flame is tried on every frame from then on.
    if (c == kPuffLast) w.set(kStage, 2);
  } else if (w.get(kStage) == 2) {
    const uint32_t fx = func_80031618(m);
    if (fx != 0) {
      guest_rec e{m, fx};
      e.set(kapu::kObjClassSubtype, kFlameClass);
      e.set(kapu::kObjFlags, 1);
      e.set(kFxParamWord, kFlameWord);
      trail_point(m, work, f.local(0), x, y, z);
      e.set(kapu::kSvX.within(kapu::kSmallPos), x);
      e.set(kapu::kSvY.within(kapu::kSmallPos), y);
      e.set(kapu::kSvZ.within(kapu::kSmallPos), z);
      e.set(kapu::kObjBehaviour, rand(m) & 15);
    }
  }
  return 0;
}

// The model matrix: one eighth scale, the heading, and the wobble of a
// damaged target.
uint32_t St06_sky_target_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStage) != 0) {
    // The counter runs on past the table's length; the remainder keeps the index within 0 to 35.
    const uint32_t i = w.get(kWobbleIndex) % kWobbleEntries;
    w.set(kapu::kObjAngleZ, port::load_s16(m, kWobble + 2 * i));
    w.set(kWobbleIndex, w.get(kWobbleIndex) + 1);
  }
  // Rebuilt from zero each frame so that scale and rotation do not pile up. The translation words
  // stay 0, as the tail writes the position to the separate drawing field right behind these 32
  // bytes.
  for (uint32_t k = 0; k < 32; k += 4) store_u32(m, work + kMatrix + k, 0);
  // Steps of 8 bytes land on the diagonal of the 3 by 3 halfword matrix, where 4096 stands for
  // 1.0.
  for (uint32_t d = 0; d < 3; ++d) port::store_u16(m, work + kMatrix + 8 * d, 4096);
  ScaleMatrix(m, work + kMatrix, kScaleVector);
  // The rotation about y is applied before the one about z; swapping the calls would change how
  // the wobble tilts the model.
  RotMatrixY(m, w.get(kapu::kObjHeading), work + kMatrix);
  RotMatrixZ(m, w.get(kapu::kObjAngleZ), work + kMatrix);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

// The main routine reaches the three states through addresses loaded from the kStates table, while
// the damage and matrix routines are called directly by name in this code.
PORT_GAME_FILE(st06_sky_target,
    PORT_FN(0x8011E75C, St06_sky_target_main),
    PORT_FN(0x8011E7E8, St06_sky_target_hover),
    PORT_FN(0x8011EA08, St06_sky_target_approach),
    PORT_FN(0x8011ED24, St06_sky_target_circle),
    PORT_FN(0x8011EEBC, St06_sky_target_damage),
    PORT_FN(0x8011F1B4, St06_sky_target_matrix))
