#include "src/stage_common/kickable.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/sprite_shot_fields.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;

// The sprite (the shots' sprite record at the same place): texture,
// colour (and the landed blink's), size and lift.
constexpr uint32_t kTexture = 0x3D48000E;
constexpr uint32_t kColour = 0x2C808080;
constexpr uint32_t kColourBright = 0x2CFFFFFF;
constexpr uint32_t kColourLowMask = 0xFF;
constexpr uint32_t kSize = 32;
constexpr int32_t kSpriteLift = 16;

// The frame table: six frames per set.
constexpr uint32_t kFrames = 6;
constexpr uint32_t kFrameEntryBytes = 4;
constexpr uint32_t kSecondSetBytes = 24;

// The attack volume: size 32, its side before and after the kick, and the
// hit word it deals; the shadow.
constexpr uint32_t kVolumeSize = 32;
constexpr uint32_t kSideBeforeKick = 0x8000;
constexpr uint32_t kSideAfterKick = 0x4000;
constexpr uint32_t kVolumeHitWord = 0x08000000;
constexpr uint32_t kVolumeTargetFlags = 128;
constexpr uint32_t kShadowSize = 60;
constexpr uint32_t kShadowB = 512;

// Hit kinds: the kick, and what shatters it before and after the kick.
constexpr uint32_t kHitKick = 0x20000000;
constexpr uint32_t kShatterUnkicked = 0x1A000000;
constexpr uint32_t kShatterKicked = 0x1C000000;

// Motion: gravity (+76 = 0, +78 = 512 in one word), the kick's speeds,
// the launch's lift scale and its look-back of four frames.
constexpr uint32_t kGravityWord = 0x02000000;
constexpr int32_t kKickRise = -4096;
constexpr int32_t kKickSpeed = -2;
constexpr int32_t kLiftScale = -256;
constexpr uint32_t kLaunchShift = 4;
constexpr int32_t kLookBack = 1024;
constexpr uint32_t kLaunchAirborne = 1;
constexpr uint32_t kRestedAtLaunch = 4;
constexpr uint32_t kStateFlight = 1;
constexpr uint32_t kStateLanded = 3;
constexpr uint32_t kFlightLimit = 150;
constexpr int32_t kLandedLimit = 30;
constexpr int32_t kBlinkEveryFrame = 15;
constexpr uint32_t kBits14Cleared = 0x04;

// The velocity limit (96 units a frame) and the rest test at the floor.
constexpr int32_t kSpeedLimit = 0x6000;
constexpr int32_t kRestSpeed = 2560;
constexpr uint32_t kFloor = 0x1000;

// Stage 0x0B breaks a Kickable on its floor at height -1.
constexpr uint32_t kBreakStage = 0x0B;
constexpr int32_t kBreakHeight = -1;

// Sounds and effect works.
constexpr uint32_t kSoundBounce = 179;
constexpr uint32_t kSoundBreak = 258;
constexpr uint32_t kFlashClassSubtype = 131;
constexpr uint32_t kFlashFlags = 1;
constexpr uint32_t kDebrisClassSubtype = 25;
constexpr uint32_t kDebrisFlags = 1;
constexpr uint32_t kSparkFlags = 5;
constexpr uint32_t kSparkSubtypeKicked = 2;
constexpr uint32_t kSparkSubtype = 66;

// The sprite's cell from the frame table by frame +15 and the set bit.
void refresh_cell(module_instance* m, const kickable_tables& c, uint32_t work) {
  guest_rec w{m, work};
  uint32_t entry = c.frames + kFrameEntryBytes * w.get(kKickFrame);
  if (w.get(kapu::kObjSubtype) & kKickSecondSet) entry += kSecondSetBytes;
  w.set(kShotSprU, port::load_u8(m, entry));
  w.set(kShotSprV, port::load_u8(m, entry + 2));
}

// The sprite drawn 16 units above the position.
void sprite_at_position(guest_rec w) {
  w.set(kShotSprX, uint32_t(w.get(kapu::kObjPosX)));
  w.set(kShotSprY, uint32_t(w.get(kapu::kObjPosY) - kSpriteLift));
  w.set(kShotSprZ, uint32_t(w.get(kapu::kObjPosZ)));
}

void neutral_sprite(guest_rec w) {
  w.set(kShotSprTexture, kTexture);
  w.set(kShotSprColour, kColour);
}

// Copies the sprite record and what follows it into an effect work.
void copy_sprite_block(module_instance* m, uint32_t work, uint32_t effect) {
  for (uint32_t i = 0; i < kKickSpriteBlock; i += 4)
    store_u32(m, effect + kapu::kFxRecord72 + i, load_u32(m, work + kKickSprite + i));
}

// Shatters the Kickable: a spark where it was, and the work released.
void shatter(module_instance* m, uint32_t work) {
  const uint32_t spark = func_80031618(m);
  if (spark != 0) Kickable_spark_setup(m, work, spark);
  store_u8(m, work, 0);
  func_800318D8(m, work);
}

// A kick: thrown along player 0's facing, rising.
void kicked(module_instance* m, guest_rec w) {
  const uint32_t facing = uint32_t(port::load_s16(m, kapu::kPl0Facing));
  const int32_t s = int32_t(rsin(m, facing));
  w.set(kapu::kObjVelY, uint32_t(kKickRise));
  w.set(kapu::kObjVelX, uint32_t(s * kKickSpeed));
  const int32_t cs = int32_t(rcos(m, facing));
  w.set(kKickKicked, 1);
  w.set(kapu::kObjVelZ, uint32_t(cs * kKickSpeed));
}

// Other attacks shatter it (their kinds depend on whether it was kicked).
bool shattered_by(module_instance* m, guest_rec w, uint32_t hit) {
  const uint32_t kinds = w.get(kKickKicked) == 0 ? kShatterUnkicked : kShatterKicked;
  if ((hit & kinds) == 0) return false;
  w.set(kKickHitWord, 0);
  shatter(m, w.addr);
  return true;
}

// Moves the previous copies and the position by the velocity.
void move_on(module_instance* m, uint32_t work) {
  Kickable_velocity_step(m, work);
  func_80030150(m, work + kapu::kObjPrevPos16, work + kapu::kObjPrevPos);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
}

int32_t clamp_speed(int32_t v) {
  return v < -kSpeedLimit ? -kSpeedLimit : (v > kSpeedLimit ? kSpeedLimit : v);
}

}  // namespace

// The Kickable's frame: its state's routine, the sprite frame (0..5), its
// attack volume and the contact test (not for a still one), its shadow.
uint32_t Kickable_main(module_instance* m, const kickable_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  const uint32_t pos = f.local(0);
  port::clear_bytes(m, pos, kapu::kSvectorSize);
  call_address(m, load_u32(m, c.states + 4 * w.get(kapu::kObjState)), work);
  uint32_t frame = w.get(kKickFrame);
  const bool still = (w.get(kapu::kObjSubtype) & kKickStill) != 0;
  if (!still) {
    frame += 1;
    w.set(kKickFrame, frame);
  }
  if (frame == kFrames) w.set(kKickFrame, 0);
  guest_rec p{m, pos};
  p.set(kapu::kSvX, uint32_t(w.get(kShotSprX)));
  p.set(kapu::kSvY, uint32_t(w.get(kShotSprY)));
  p.set(kapu::kSvZ, uint32_t(w.get(kShotSprZ)));
  p.set(kapu::kSvPad, 0);
  if (!still) {
    func_800341BC(m, pos, kVolumeSize, 0, w.get(kKickKicked) != 0 ? kSideAfterKick : kSideBeforeKick,
                  w.get(kapu::kObjSlotId), work + kKickHitWord.offset, kVolumeHitWord, 0,
                  kVolumeTargetFlags);
    func_80051BAC(m, work);
  }
  func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
  return 0;
}

// State 0: turns the launch power, lift and heading into a velocity, sets
// the sprite up and makes the first collision step.
uint32_t Kickable_launch(module_instance* m, const kickable_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjSolidResult, 0);
  w.set(kKickBitsHalf, 0);
  w.set(kKickFlightFrames, 0);
  w.set(kKickKickedHalf, 0);
  const uint32_t heading = uint32_t(w.get(kKickHeading));
  const int32_t s = int32_t(rsin(m, heading));
  w.set(kapu::kObjVelY, uint32_t(w.get(kKickLift) * kLiftScale));
  w.set(kapu::kObjVelX, uint32_t(port::sar(-int32_t(port::mul(uint32_t(s), uint32_t(w.get(kKickPower)))),
                                           kLaunchShift)));
  const int32_t cs = int32_t(rcos(m, heading));
  w.set(kapu::kObjAccelZ, 0);
  w.set(field<uint32_t>{kapu::kObjAccelX.offset}, kGravityWord);
  neutral_sprite(w);
  const uint32_t power = uint32_t(w.get(kKickPower));
  w.set(kKickHitWord, 0);
  w.set(kapu::kObjVelZ, uint32_t(port::sar(-int32_t(port::mul(uint32_t(cs), power)), kLaunchShift)));
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  w.set(kapu::kObjPrevPos16Y, uint32_t(w.get(kapu::kObjPos16Y)));
  w.set(kapu::kObjPrevPos16X,
        uint32_t(w.get(kapu::kObjPos16X)) - uint32_t(w.get(kapu::kObjVelX) * kLookBack));
  w.set(kapu::kObjPrevPos16Z,
        uint32_t(w.get(kapu::kObjPos16Z)) - uint32_t(w.get(kapu::kObjVelZ) * kLookBack));
  func_80030150(m, work + kapu::kObjPrevPos16, work + kapu::kObjPrevPos);
  w.set(kapu::kObjGroundRec, 0);
  refresh_cell(m, c, work);
  w.set(kShotSprSize, kSize);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kapu::kObjAirborne, kLaunchAirborne);
  if (Kickable_fly(m, work) == 1) {
    w.set(kKickLandedFrames, 0);
    w.set(kapu::kObjState, kRestedAtLaunch);
  } else {
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  }
  w.set(kShotSprX, uint32_t(w.get(kapu::kObjPosX)));
  w.set(kShotSprZ, uint32_t(w.get(kapu::kObjPosZ)));
  w.set(kKickBits, w.get(kKickBits) & ~kBits14Cleared);
  w.set(kShotSprY, uint32_t(w.get(kapu::kObjPosY) - kSpriteLift));
  return 0;
}

// State 1: a kick replaces the velocity, other attacks or a solid work
// shatter it; otherwise it flies, and lands when it comes to rest or after
// 150 flight frames.
uint32_t Kickable_flight(module_instance* m, const kickable_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kKickHitWord);
  if (hit & kHitKick) {
    kicked(m, w);
  } else if (shattered_by(m, w, hit)) {
    return 0;
  }
  w.set(kKickHitWord, 0);
  if (w.get(kapu::kObjSubtype) & kKickStill) {
    w.set(kapu::kObjSolidResult, 0);
  } else if (w.get(kapu::kObjSolidResult) != 0) {
    shatter(m, work);
    return 0;
  }
  w.set(kShotSprColour, kColour);
  fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  refresh_cell(m, c, work);
  move_on(m, work);
  if (Kickable_fly(m, work) == 1) {
    w.set(kKickLandedFrames, 0);
    w.set(kapu::kObjState, kStateLanded);
  }
  if (w.get(kKickFlightFrames) >= kFlightLimit) {
    w.set(kKickLandedFrames, 0);
    w.set(kapu::kObjState, kStateLanded);
  } else {
    w.set(kKickFlightFrames, w.get(kKickFlightFrames) + 1);
  }
  w.set(kKickRiding, 0);
  sprite_at_position(w);
  return 0;
}

// State 3: keeps moving on its remaining velocity, blinks (landed frames 1,
// 3, ... 13, then every frame from 15) and shatters on its 30th landed
// frame; a kick sends it flying again.
uint32_t Kickable_landed(module_instance* m, const kickable_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kKickHitWord);
  if (hit & kHitKick) {
    kicked(m, w);
    w.set(kapu::kObjAccelZ, 0);
    w.set(field<uint32_t>{kapu::kObjAccelX.offset}, kGravityWord);
    w.set(kapu::kObjState, kStateFlight);
  } else if (shattered_by(m, w, hit)) {
    return 0;
  }
  w.set(kKickHitWord, 0);
  if (w.get(field<uint32_t>{kapu::kObjVel}) != 0 || w.get(kapu::kObjVelZ) != 0)
    refresh_cell(m, c, work);
  fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  move_on(m, work);
  Kickable_fly(m, work);
  sprite_at_position(w);
  const int32_t landed = w.get(kKickLandedFrames);
  if (landed >= kLandedLimit) {
    shatter(m, work);
    return 0;
  }
  if ((landed < kBlinkEveryFrame && (landed & 1)) || landed >= kBlinkEveryFrame) {
    const uint32_t colour = w.get(kShotSprColour);
    w.set(kShotSprColour, (colour & kColourLowMask) == kColourLowMask ? kColour : kColourBright);
  }
  w.set(kKickLandedFrames, uint32_t(landed + 1));
  return 0;
}

// Shows the Kickable at its last 16.16 position, leaves a spark there and
// releases the work.
uint32_t Kickable_vanish(module_instance* m, const kickable_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  neutral_sprite(w);
  const field<int16_t> whole_x{kapu::kObjPos16X.offset + 2}, whole_y{kapu::kObjPos16Y.offset + 2},
      whole_z{kapu::kObjPos16Z.offset + 2};
  w.set(kapu::kObjPosX, uint32_t(w.get(whole_x)));
  w.set(kShotSprX, uint32_t(w.get(whole_x)));
  w.set(kapu::kObjPosY, uint32_t(w.get(whole_y)));
  w.set(kShotSprY, uint32_t(w.get(whole_y)));
  w.set(kapu::kObjPosZ, uint32_t(w.get(whole_z)));
  w.set(kShotSprZ, uint32_t(w.get(whole_z)));
  refresh_cell(m, c, work);
  w.set(kShotSprSize, kSize);
  shatter(m, work);
  return 0;
}

// Holds the Kickable still with its sprite refreshed; reads no hit.
uint32_t Kickable_rest(module_instance* m, const kickable_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjSolidResult, 0);
  w.set(kKickRiding, 0);
  neutral_sprite(w);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  w.set(kShotSprX, uint32_t(w.get(kapu::kObjPosX)));
  w.set(kShotSprZ, uint32_t(w.get(kapu::kObjPosZ)));
  fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  w.set(kShotSprY, uint32_t(w.get(kapu::kObjPosY) - kSpriteLift));
  refresh_cell(m, c, work);
  w.set(kShotSprSize, kSize);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  return 0;
}

// Adds the acceleration to the velocity, holds each component within 96
// units a frame, and moves the 16.16 position by it.
uint32_t Kickable_velocity_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const field<int16_t> vel[] = {kapu::kObjVelX, kapu::kObjVelY, kapu::kObjVelZ};
  const field<int16_t> acc[] = {kapu::kObjAccelX, kapu::kObjAccelY, kapu::kObjAccelZ};
  const field<int32_t> pos[] = {kapu::kObjPos16X, kapu::kObjPos16Y, kapu::kObjPos16Z};
  for (uint32_t i = 0; i < 3; ++i) {
    const int32_t v = clamp_speed(port::sext16(uint32_t(w.get(vel[i]) + w.get(acc[i]))));
    w.set(vel[i], uint32_t(v));
    w.set(pos[i], uint32_t(w.get(pos[i])) + (uint32_t(v) << 8));
  }
  return 0;
}

// Moves the Kickable against the map: a contact bounces it with sound 179
// and a flash of its sprite; at the floor it keeps 5/8 of its fall speed
// and half its horizontal speed, or comes to rest (1) at 2560 or less; in
// stage 0x0B a floor at height -1 breaks it with sound 258 and debris.
uint32_t Kickable_fly(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t contact = func_8004B414(m, work);
  if (contact == 0) return 0;
  const bool break_floor =
      port::load_u8(m, kapu::kStageByte) == kBreakStage && w.get(kapu::kObjPosY) == kBreakHeight;
  uint32_t result = 0;
  bool flash = true;
  if (contact & kFloor) {
    const int32_t fall = w.get(kapu::kObjVelY);
    const int32_t speed = fall < 0 ? -fall : fall;
    if (speed <= kRestSpeed) {
      w.set(field<uint32_t>{kapu::kObjAccelX.offset}, 0);
      w.set(field<uint32_t>{kapu::kObjVel}, 0);
      w.set(kapu::kObjAccelZ, 0);
      w.set(kapu::kObjVelZ, 0);
      result = 1;
    } else {
      w.set(kapu::kObjVelX, uint32_t(w.get(kapu::kObjVelX) >> 1));
      w.set(kapu::kObjVelZ, uint32_t(w.get(kapu::kObjVelZ) >> 1));
      w.set(kapu::kObjVelY, uint32_t((speed * 5) >> 3));
    }
    if (break_floor) {
      store_u8(m, work, 0);
      func_800318D8(m, work);
      Sound_call2(m, kSoundBreak, work + kapu::kObjPos);
      const uint32_t debris = func_80031618(m);
      if (debris != 0) {
        copy_sprite_block(m, work, debris);
        Kickable_debris_setup(m, work, debris);
      }
      flash = false;
    } else {
      Sound_call2(m, kSoundBounce, work + kapu::kObjPos);
    }
  } else if (!break_floor) {
    Sound_call2(m, kSoundBounce, work + kapu::kObjPos);
  }
  if (flash) {
    const uint32_t effect = func_80031618(m);
    if (effect != 0) {
      guest_rec e{m, effect};
      e.set(kapu::kObjClassSubtype, kFlashClassSubtype);
      e.set(kapu::kObjFlags, kFlashFlags);
      copy_sprite_block(m, work, effect);
    }
  }
  func_8004AC8C(m, work + kapu::kObjVel, contact);
  return result;
}

// Sets an effect work up as the debris of a broken Kickable at its
// position (the stage's class 25).
uint32_t Kickable_debris_setup(module_instance* m, uint32_t work, uint32_t effect) {
  fn_frame f(m);
  guest_rec e{m, effect};
  e.set(kapu::kObjClassSubtype, kDebrisClassSubtype);
  e.set(kapu::kObjFlags, kDebrisFlags);
  fx_copy8(m, work + kapu::kObjPos, effect + kapu::kFxModelPos);
  return 0;
}

// Sets an effect work up as the spark a shattered or vanished Kickable
// leaves at its position (the common class 0x80).
uint32_t Kickable_spark_setup(module_instance* m, uint32_t work, uint32_t effect) {
  fn_frame f(m);
  guest_rec e{m, effect};
  e.set(kapu::kObjClass, kapu::kFxClassBlast);
  e.set(kapu::kObjFlags, kSparkFlags);
  e.set(kapu::kObjSubtype, guest_rec{m, work}.get(kKickKicked) != 0 ? kSparkSubtypeKicked : kSparkSubtype);
  fx_copy8(m, work + kapu::kObjPos, effect + kapu::kFxModelPos);
  return 0;
}

}  // namespace stage_common
