// The splitting pieces of downtown's piece game: pieces of three sizes that
// fall, slide, spin, bounce off walls and each other and are pushed by the
// player; a strike splits a piece into two of the next size, and the
// smallest piece leaves the game and is credited to its owner.
#include <cstdint>

#include "src/q5_st08/st08_kick_game.h"

namespace q5_st08 {

using namespace kick;

uint32_t St08_splitter_matrix(module_instance* m, uint32_t work);
uint32_t St08_splitter_hit_register(module_instance* m, uint32_t work);
uint32_t St08_splitter_split(module_instance* m, uint32_t parent, uint32_t heading);

namespace {

constexpr uint32_t kStates = 0x801140F4;
constexpr uint32_t kCollisionRecords = 0x801140D0;
constexpr uint32_t kCollisionRecordBytes = 12;
// Scale by size: sizes 0 and 1 in one word, size 2 in the halfword after.
constexpr uint32_t kScales01 = 0x801001D8;
constexpr uint32_t kScale2 = 0x801001DC;
constexpr uint32_t kFrameCounter = 0x1F800002;

constexpr uint32_t kPieceClass = 38;
constexpr field<uint8_t> kVariant{12};
constexpr field<int8_t> kSize{13};
constexpr field<uint8_t> kAnimating{14};
constexpr field<uint8_t> kOwnerSlot{15};
constexpr uint32_t kModelMatrix = 140;
constexpr uint32_t kDrawPos = 172;
constexpr field<uint32_t> kColour{180};
constexpr field<uint32_t> kHitWord{188};
constexpr uint32_t kContact = 196;  // x at +196, z at +200
constexpr field<int32_t> kSpeed{204};
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kShown = 0x06;
constexpr int32_t kGravity = 16;
constexpr int32_t kHeading = 1024, kSpinStep = 8;
constexpr uint32_t kSmallest = 2;
constexpr uint32_t kSubtypesPerVariant = 4;
constexpr uint32_t kAnimSteps = 3;

// The owner: pieces of a non-zero variant counted, variant 0 adds frames.
constexpr field<uint8_t> kOwnerRemoved{12};
constexpr field<uint32_t> kOwnerFrames{72};
constexpr uint32_t kVariant0Frames = 30;
constexpr uint32_t kMessageWindow = 4, kMessage = 44;
constexpr uint32_t kSoundSplit = 363, kSoundSplit0 = 364;

// Speeds: a fresh half, a strike of the player's attack.
constexpr int32_t kHalfSpeed = 100, kHalfSpeed0Less = 50, kPushSpeed = 300;
constexpr uint32_t kQuarterTurn = 1024;

int32_t size_of(module_instance* m, uint32_t work) { return guest_rec{m, work}.get(kSize); }

void collision_record(module_instance* m, uint32_t work) {
  guest_rec{m, work}.set(kapu::kObjCollExtent,
                         kCollisionRecords + kCollisionRecordBytes * uint32_t(size_of(m, work)));
}

// Speeds along heading h at the piece's speed.
void speeds_along(module_instance* m, uint32_t work, uint32_t h, bool flag_between) {
  guest_rec w{m, work};
  const int32_t speed = w.get(kSpeed);
  w.set(kapu::kObjVelX, uint32_t((int32_t(rsin(m, h)) * speed) >> 12));
  if (flag_between) w.set(kAnimating, 1);
  w.set(kapu::kObjVelZ, uint32_t((int32_t(rcos(m, h)) * speed) >> 12));
}

// Away from the point, at the current speed; the model animates.
void steer_away(module_instance* m, uint32_t work, uint32_t point) {
  speeds_along(m, work, func_80031198(m, work + kapu::kObjPos, point), true);
}

// The smallest piece struck: its owner is credited and the piece goes.
void credit_owner(module_instance* m, uint32_t work, uint32_t owner) {
  guest_rec o{m, owner};
  if (guest_rec{m, work}.get(kVariant) != 0) {
    o.set(kOwnerRemoved, o.get(kOwnerRemoved) + 1);
  } else {
    o.set(kOwnerFrames, o.get(kOwnerFrames) + kVariant0Frames);
    MojiTaskExec2(m, kMessageWindow, kMessage);
  }
  func_800318D8(m, work);
}

// A strike splits the piece: it shrinks and flies off across the line from
// the player, the new half the other way. False when the piece is gone.
bool split(module_instance* m, uint32_t work, uint32_t owner) {
  guest_rec w{m, work};
  Sound_call2(m, w.get(kVariant) != 0 ? kSoundSplit : kSoundSplit0, work + kapu::kObjPos);
  if (uint32_t(size_of(m, work)) == kSmallest) {
    credit_owner(m, work, owner);
    return false;
  }
  w.set(kAnimating, 1);
  w.set(kSize, uint32_t(size_of(m, work) + 1));
  collision_record(m, work);
  const uint32_t h = func_80031198(m, work + kapu::kObjPos, kapu::kPl0Pos);
  speeds_along(m, work, h + kQuarterTurn, false);
  St08_splitter_split(m, work, h);
  return true;
}

}  // namespace

// The model matrix: drawn at the position, turned by the angles and scaled
// by the size's scale.
uint32_t St08_splitter_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m, 8 + kapu::kVectorSize);
  const uint32_t scales = f.local(0), scale = f.local(8);
  store_u32(m, scales, load_u32(m, kScales01));
  port::store_u16(m, scales + 4, load_u16(m, kScale2));
  stage_common::copy8(m, work + kapu::kObjPos, work + kDrawPos);
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kModelMatrix);
  // QUIRK: the size is not checked against the three scales.
  const int32_t s = port::load_s16(m, scales + 2 * uint32_t(size_of(m, work)));
  guest_rec v{m, scale};
  v.set(kapu::kVecX, uint32_t(s));
  v.set(kapu::kVecY, uint32_t(s));
  v.set(kapu::kVecZ, uint32_t(s));
  ScaleMatrix(m, work + kModelMatrix, scale);
  return 0;
}

// The piece's volume, 120 less 30 a size, with its hit word at +188; the
// hit word cleared.
uint32_t St08_splitter_hit_register(module_instance* m, uint32_t work) {
  fn_frame f(m);
  register_volume(m, work, 0, uint32_t(120 - 30 * size_of(m, work)), work + kHitWord.offset,
                  kOwnerPiece, kAskContact);
  return 0;
}

// The second half of a split: a new piece of the parent's variant, size
// and owner at its place, flying off a quarter turn from `heading` at a
// fresh speed. A full pool makes none.
uint32_t St08_splitter_split(module_instance* m, uint32_t parent, uint32_t heading) {
  fn_frame f(m);
  const uint32_t piece = func_80031518(m);
  if (piece == 0) return 0;
  guest_rec p{m, parent}, w{m, piece};
  w.set(kapu::kObjClass, kPieceClass);
  w.set(kapu::kObjFlags, 1);
  w.set(kVariant, p.get(kVariant));
  w.set(kSize, uint32_t(p.get(kSize)));
  w.set(kOwnerSlot, p.get(kOwnerSlot));
  stage_common::copy8(m, parent + kapu::kObjPos, piece + kapu::kObjPos);
  w.set(kAnimating, 1);
  int32_t speed = kHalfSpeed + 10 * int32_t(rand(m) & 3);
  if (p.get(kVariant) == 0) speed -= kHalfSpeed0Less;
  w.set(kSpeed, uint32_t(speed));
  speeds_along(m, piece, heading - kQuarterTurn, false);
  return 0;
}

// Set-up: grey, falling, heading 1024, the size's collision record and
// matrix, the variant's model at rest, its volume.
uint32_t St08_splitter_init(module_instance* m, uint32_t work, uint32_t owner) {
  fn_frame f(m);
  guest_rec w{m, work};
  port::clear_bytes(m, work + 112, 8);
  port::clear_bytes(m, work + 100, 4);
  w.set(kColour, kGrey);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjAccelX, 0);
  w.set(kapu::kObjAccelY, uint32_t(kGravity));
  w.set(kapu::kObjVelY, 0);
  port::clear_bytes(m, work + kapu::kObjAngles, 8);
  w.set(kapu::kObjHeading, uint32_t(kHeading));
  stage_common::copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShown);
  position16_from_position(m, work);
  stage_common::copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  w.set(kapu::kObjPrevPos16Z, uint32_t(w.get(kapu::kObjPos16Z)));
  collision_record(m, work);
  St08_splitter_matrix(m, work);
  w.set(kapu::kObjSubtype, w.get(kVariant) * kSubtypesPerVariant);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  St08_splitter_hit_register(m, work);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Each frame: the model's animation, the reaction to the frame's hits
// (first match: the player's attack pushes hard, the player's body pushes,
// a strike splits, a touch bounces off), gravity, spin, the move and map
// collision, matrix, volume and shadow.
uint32_t St08_splitter_move(module_instance* m, uint32_t work, uint32_t owner) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  if (w.get(kAnimating) != 0 && (load_u16(m, kFrameCounter) & 3) == 0) {
    const uint32_t rest = w.get(kVariant) * kSubtypesPerVariant;
    w.set(kapu::kObjSubtype, w.get(kapu::kObjSubtype) + 1);
    if (w.get(kapu::kObjSubtype) > rest + kAnimSteps) {
      w.set(kAnimating, 0);
      w.set(kapu::kObjSubtype, rest);
    }
    func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  }
  const uint32_t hit = w.get(kHitWord);
  if (hit & kHitAttack) {
    w.set(kSpeed, uint32_t(kPushSpeed + 10 * int32_t(rand(m) & 3)));
    steer_away(m, work, kapu::kPl0Pos);
  } else if (hit & kHitBody) {
    steer_away(m, work, kapu::kPl0Pos);
  } else if (hit & kHitStrike) {
    if (!split(m, work, owner)) return 0;
  } else if (hit & kHitTouch) {
    steer_away(m, work, work + kContact);
  }
  w.set(kapu::kObjVelY, uint32_t(w.get(kapu::kObjVelY) + w.get(kapu::kObjAccelY)));
  w.set(kapu::kObjHeading, uint32_t((w.get(kapu::kObjHeading) + kSpinStep) & 0xFFF));
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X) + w.get(kapu::kObjVelX) * 4096));
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z) + w.get(kapu::kObjVelZ) * 4096));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y) + w.get(kapu::kObjVelY) * 4096));
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  const uint32_t c = func_8004B414(m, work);
  if (c != 0) {
    w.set(kAnimating, 1);
    func_8004AC8C(m, work + kapu::kObjVel, c);
  }
  St08_splitter_matrix(m, work);
  St08_splitter_hit_register(m, work);
  func_8002C8CC(m, work, uint32_t(100 - 20 * size_of(m, work)), kShadowC, 0);
  return 0;
}

// The pieces' class routine: the state routine with the owner's work.
uint32_t St08_splitter_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t owner = func_80036294(m, guest_rec{m, work}.get(kOwnerSlot));
  const uint32_t state = guest_rec{m, work}.get(kapu::kObjState);
  return call_address(m, load_u32(m, kStates + 4 * state), work, owner);
}

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_splitter,
    PORT_FN(0x8010C3D8, St08_splitter_matrix),
    PORT_FN(0x8010C4AC, St08_splitter_hit_register),
    PORT_FN(0x8010C544, St08_splitter_split),
    PORT_FN(0x8010C670, St08_splitter_init),
    PORT_FN(0x8010C784, St08_splitter_move),
    PORT_FN(0x8010CB24, St08_splitter_main))
