/*
 * Serves three kinds of ruins object: a part that belongs to a giant, a tile that has changed its
 * map cell, and a breakable. The part's set-up runs straight into its main routine, while its
 * damage routine changes hit points, colour and behaviour and leaves what follows to that
 * behaviour. The breakable's frame goes through damage, behaviour, drawing and hit volume in that
 * order, and stops early once its alive bit is gone.
 */
#include "src/stage_common/ruin_members.h"

#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/rot_tile.h"
#include "src/stage_common/ruin_breakable.h"
#include "src/stage_common/ruin_giant.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

// The giant part's set-up.
constexpr field<uint32_t> kPartAnimData = kapu::kObjGroundRec;  // +120
constexpr uint32_t kPartHitRecord = 224;
constexpr uint32_t kPartTimers = 192;   // +192..+199
constexpr field<int32_t> kPartScaleX{244};
constexpr field<int32_t> kPartScaleZ{252};
constexpr int32_t kFullScale = 4096;
constexpr int16_t kPartHitPoints = 1024;
constexpr int16_t kPartBehaviourAtSetUp = 16;
constexpr uint32_t kModeOne = 1;  // the state word +8: mode 1, behaviour and sub-state 0
constexpr uint32_t kStartHidden = 0x01;

constexpr uint32_t kPartHurtingKinds = 0x38000000;
constexpr uint32_t kPartBroken = 1;  // behaviour
constexpr uint32_t kFlashWhite = 0x00FFFFFF;
constexpr uint32_t kPartDamageResult = 1;  // whatever the hit did

// The breakable's frame.
constexpr uint32_t kBreaking = 1;  // behaviour
constexpr uint32_t kDrawKind = 5;
constexpr uint32_t kDrawB = 0xFFFFFFFF;  // -1
constexpr uint32_t kVolumeSize = 160;
constexpr int32_t kVolumeRise = 128;
constexpr uint32_t kVolumeLinkBits = 128;
constexpr uint32_t kHitClassShift = 4;


}  // namespace

// A giant's part: set up under its giant.
uint32_t Ruin_giant_part_init(module_instance* m, const giant_part_setup& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The giant has to be looked up first, since the part copies its model from it below. The
  // parameter is read as a signed byte.
  w.set(kPartGiant, func_80036294(m, uint32_t(int32_t(load_s8(m, work + kapu::kObjParam.offset)))));
  if (!(w.get(kPartFlags) & kStartHidden))
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  port::clear_bytes(m, work + kapu::kObjGroundBlock, 8);
  w.set(stage_common::kWorkFamilyWord, 0);
  port::clear_bytes(m, work + kapu::kObjAngles, 8);
  w.set(kapu::kObjModel, guest_rec{m, w.get(kPartGiant)}.get(kapu::kObjModel));
  w.set(kPartHitWord, 0);
  port::clear_bytes(m, work + kPartTimers, 8);
  w.set(kPartBehaviour, kPartBehaviourAtSetUp);
  w.set(kPartDrawJoint, int16_t(w.get(kPartJoint)));
  func_80036470(m, work + kPartHitRecord);
  w.set(kPartScaleZ, kFullScale);
  w.set(kPartScaleX, kFullScale);
  w.set(kPartScaleY, kFullScale);
  w.set(kPartAnimData, c.animation);
  w.set(kWorkHitPoints, kPartHitPoints);
  w.set(kPartColour, kColour268Normal);
  // The record must be complete by this point, because the main routine runs within this same call
  // and not a frame later.
  w.set(kapu::kObjStateWord, kModeOne);
  return Ruin_giant_part_main(m, c.tables, work);
}

// A blow on a giant's part: its hit points fall.
uint32_t Ruin_giant_part_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kPartHitWord);
  if ((hit & kHitDamageBits) == 0) return kPartDamageResult;
  // Any one of bits 27..29 is enough for the blow to count; without them hit points and colour
  // stay as they were.
  if (!(hit & kPartHurtingKinds)) {
    Sound_call2(m, kSoundBlowIgnored, work + kapu::kObjPos);
    return kPartDamageResult;
  }
  // The hit points keep to 16 bits: the whole hit word is subtracted.
  const int16_t left = int16_t(uint16_t(uint32_t(uint16_t(w.get(kWorkHitPoints))) - hit));
  // From 1024, a hit word of 0x08000064 leaves 924, as the upper half is lost in the cast.
  w.set(kWorkHitPoints, left);
  uint32_t sound = kSoundBlowCounts;
  if (left <= 0) {
    w.set(kObjSubStateStep, 0);
    w.set(kObjBehaviour, kPartBroken);
    sound = kSoundKnockBack;
  }
  Sound_call2(m, sound, work + kapu::kObjPos);
  w.set(kPartColour, kFlashWhite);
  return kPartDamageResult;
}

// Puts the tile's map cell back as it was.
uint32_t Rot_tile_restore(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The saved word is written back unchecked, so kTileFirstData has to be filled before this runs.
  const uint32_t cell = kapu::map_cell(uint32_t(w.get(kTileCell)));
  store_u32(m, cell + kapu::kCellDataWord.offset, w.get(kTileFirstData));
  w.set(kObjState, 0);
  return 0;
}

// The breakable's frame: its colour, its damage and its hit volume.
uint32_t Ruin_breakable_main(module_instance* m, const breakable_frame_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kBlockBits) & kBlockColourReset) w.set(kW80Colour, kColour268Normal);
  w.set(kBlockRandom, int16_t(rand(m)));
  if (w.get(kBlockBits) & kBlockTakesDamage) Ruin_breakable_damage(m, work);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  // Bit 0 is read afresh after the behaviour and again after the drawing, so a breakable that
  // loses it in either call places no hit volume.
  const auto alive = [&] { return (w.get(kapu::kObjFlags) & 1) != 0; };
  if (!alive()) return 0;
  if (w.get(kObjBehaviour) != kBreaking) {
    func_80051B68(m, work, kDrawKind, kDrawB, 0);
    if (!alive()) return 0;
  }
  if (!(w.get(kBlockBits) & kBlockHasVolume)) return 0;
  // The subtype from bit 4 up picks the entry in both word tables: 0x23 gives entry 2, 8 bytes in.
  const uint32_t k = uint32_t(w.get(kapu::kObjSubtype)) >> kHitClassShift;
  // Y is moved for the call alone and put back after it; a return added in between would leave the
  // breakable 128 units off.
  w.set(kW80PosY, int16_t(w.get(kW80PosY) - kVolumeRise));
  func_800341BC(m, work + kW80Pos, kVolumeSize, 0, load_u32(m, c.hit_group + 4 * k),
                w.get(kapu::kObjSlotId), work + kBlockHitWord.offset,
                load_u32(m, c.hit_word + 4 * k), 0, kVolumeLinkBits);
  w.set(kW80PosY, int16_t(w.get(kW80PosY) + kVolumeRise));
  return 0;
}

}  // namespace stage_common
