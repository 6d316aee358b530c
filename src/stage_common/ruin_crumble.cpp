#include "src/stage_common/ruin_crumble.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kSubtypeCracked = 2;  // the cracked model
constexpr uint32_t kBehaviourCracked = 1;
constexpr uint32_t kCrackFrames = 30;
constexpr uint32_t kModeRelease = 2;
constexpr uint32_t kSoundCrack = 275;
constexpr uint32_t kSoundBreak = 276;

// The puffs: sprite flavour 0, one sprite each, 769 above the block, at
// these offsets from its x and z with these sprite kinds.
constexpr uint32_t kPuffFlavour = 0;
constexpr uint32_t kPuffCount = 1;
constexpr int32_t kPuffRise = 769;
struct puff {
  int32_t dx, dz;
  uint32_t kind;
};
constexpr puff kPuffs[] = {
    {-62, -62, 4},  {-124, -124, 5}, {-186, -124, 6}, {-248, -124, 6},
    {62, 62, 6},    {124, 124, 5},   {186, 124, 4},   {248, 124, 6},
    {-62, 62, 5},   {-124, 124, 6},  {-186, 124, 6},  {-248, 124, 4},
    {62, -62, 6},   {124, -124, 4},  {186, -124, 5},  {248, -124, 4},
};

// Ruin_crumble_break's frame: the puffs' position vector (x, y, z, pad).
constexpr uint32_t kPuffPos = 0;
constexpr uint32_t kBreakFrameBytes = kapu::kSvectorSize;

}  // namespace

// MENDED: the block of stages 13 and 14 calls stage 0E's spawner at
// 0x8010D9F8, where neither stage's overlay starts a routine: the call fell
// to the interpreter, which ran whatever the loaded overlay holds there (the
// middle of an unrelated routine). Neither stage has burst sprites of its
// own (the sprites' class 17 routine and their sprite records are stage
// 0E's data), so their blocks burst through this spawner, which throws no
// sprite and touches nothing; the block still drops its riders, sets its
// flag and plays its sound (CrumbleTest.EachCopyBurstsThroughACompiledSpawner).
uint32_t burst_without_sprites(module_instance*, uint32_t, uint32_t, uint32_t, uint32_t) {
  return 0;
}

// The block's set-up: identity matrix, drawn, its model (sub-id +3), then
// its first frame at once.
uint32_t Ruin_crumble_init(module_instance* m, const state_table& behaviours, uint32_t work) {
  fn_frame f(m);
  work80_matrix_reset(m, work);
  work80_setup_flags(m, work);
  RotMatrixYXZ(m, work + kW80Rot, work + kW80Matrix);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  guest_rec w{m, work};
  w.set(kW80Colour, kW80ColourPlain);
  w.set(kObjStateBehaviour, 1);
  Ruin_crumble_main(m, behaviours, work);
  return 0;
}

// The whole block: cracks when the player's ride link names it (cracked
// model, sound 275, 30 frames to go); drawn.
uint32_t Ruin_crumble_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec pl{m, kapu::kPl00Work}, w{m, work};
  if (pl.get(kapu::kPl00Riding) != 0 && pl.get(kapu::kPl00Carrier) == work) {
    w.set(kapu::kObjSubtype, kSubtypeCracked);
    w.set(kObjBehaviour, kBehaviourCracked);
    Sound_call2(m, kSoundCrack, work + kW80Pos);
    func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
    w.set(kapu::kObjParamByte1, kCrackFrames);
  }
  work80_draw(m, work);
  return 0;
}

// The cracked block: drawn while its counter runs down; at 0 it bursts into
// sixteen puffs, drops its riders, sets flag 1548 when placed so (+5),
// plays sound 276 and goes to release, not drawn in that frame.
uint32_t Ruin_crumble_break(module_instance* m, const ruin_crumble_burst& c, uint32_t work) {
  fn_frame f(m, kBreakFrameBytes);
  guest_rec w{m, work};
  if (const uint32_t left = w.get(kapu::kObjParamByte1)) {
    w.set(kapu::kObjParamByte1, left - 1);
    work80_draw(m, work);
    return 0;
  }
  const uint32_t pos = f.local(kPuffPos);
  guest_rec p{m, pos};
  work80_pos_copy(m, work, pos);
  p.set(kapu::kSvY, w.get(kW80PosY) - kPuffRise);
  const int32_t x = w.get(kW80PosX), z = w.get(kW80PosZ);
  for (const puff& q : kPuffs) {
    p.set(kapu::kSvX, x + q.dx);
    p.set(kapu::kSvZ, z + q.dz);
    c.spawn(m, kPuffFlavour, q.kind, kPuffCount, pos);
  }
  func_80052528(m, work);
  if (w.get(kWorkPlaceParam) != 0) Sce_flag_on(m, kFlagFloorBroken);
  w.set(kObjState, kModeRelease);
  Sound_call2(m, kSoundBreak, work + kW80Pos);
  return 0;
}

}  // namespace stage_common
