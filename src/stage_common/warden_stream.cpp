/*
 * Runs a stream of 24 puffs aimed at the player, and the life of each puff. The stream's set-up
 * fixes the heading and counts, its emit step makes at most one puff a call, and its end step
 * waits until the alive count is back to 0. A puff keeps its stream's slot id, and its own end
 * step uses that to count itself off. Making a puff and ending one must therefore stay paired, or
 * the stream is released too early or not at all.
 */
#include "src/stage_common/warden_stream.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

constexpr uint32_t kPuffs = 24;
constexpr uint32_t kModeEmit = 1, kModeWait = 2;
constexpr uint32_t kPuffClass = 19;  // subtype 0
constexpr uint32_t kCreatedFlags = 1;
constexpr uint32_t kOwnerPart1 = 392;  // the warden's model part 1, as last drawn

constexpr uint32_t kTextureWord = 0x3D08002E;
constexpr uint32_t kSpriteCode = 0x2E000000;
constexpr uint32_t kGrey = 0x010101;
constexpr uint32_t kBright = 128;
constexpr int32_t kFadeFrames = 6;
constexpr uint32_t kFadeStep = 16;
constexpr uint32_t kCells = 7;
constexpr uint32_t kFirstCellMask = 3;
constexpr int32_t kFirstSize = 32, kGrowth = 2;
constexpr uint32_t kStartPhaseLife = 0x240000;  // phase 0, life 36
constexpr uint32_t kStruck = 0x02;              // bit 0x02000000 of the receiver word
constexpr uint32_t kSwingMask = 63, kSwingUnit = 64, kSwingShift = 4;
constexpr int32_t kStride = 40;
constexpr uint32_t kBobStep = 32;
constexpr int32_t kBobHeight = 80;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kVolumeFlags = 0xA000;
constexpr uint32_t kPuffAttack = 0x68000010;
constexpr uint32_t kVolumeMask = 128;
constexpr uint32_t kGroundFrame = 16;  // the ground query's point

int32_t sine(module_instance* m, uint32_t a) { return port::sext16(rsin(m, a)); }
int32_t cosine(module_instance* m, uint32_t a) { return port::sext16(rcos(m, a)); }

void set_look(module_instance* m, const warden_stream_tables& c, guest_rec p) {
  // The product repeats the brightness in the three low bytes and leaves the top byte to the code:
  // 128 gives 0x808080, stored as 0x2E808080.
  p.set(kPuffCode, p.get(kPuffBrightness) * kGrey | kSpriteCode);
  const uint32_t cell = c.cells + 2 * p.get(kPuffCell);
  p.set(kPuffU, port::load_u8(m, cell));
  p.set(kPuffV, port::load_u8(m, cell + 1));
}

void register_volume(module_instance* m, uint32_t work, uint32_t radius) {
  guest_rec p{m, work};
  func_800341BC(m, work + kPuffPos, radius, 0, kVolumeFlags, p.get(kapu::kObjSlotId),
                work + kPuffHitRecord, kPuffAttack, 0, kVolumeMask);
}

void end_puff(guest_rec p) { p.set(kapu::kObjState, p.get(kapu::kObjState) + 1); }

}  // namespace

// The warden's stream set-up.
uint32_t Ruin_warden_stream_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec s{m, work};
  for (uint32_t i = 0; i < 3; ++i) {
    // The upper half of each 16.16 word is its whole part, rounded down: 0xFFFF8000 (-0.5) gives
    // -1.
    const uint32_t whole = port::load_u16(m, work + kapu::kObjPos16 + 4 * i + 2);
    port::store_u16(m, work + kapu::kObjPos + 2 * i, whole);
    port::store_u16(m, work + kStreamStartCopy + 2 * i, whole);
  }
  s.set(kStreamToEmit, kPuffs);
  s.set(kStreamAlive, 0);
  s.set(kStreamCounter, 0);
  // The 32-bit store sets the state to 1 and also clears the three bytes after it.
  store_u32(m, work + kapu::kObjState.offset, kModeEmit);
  // The previous position is copied after the loop above, so it starts equal to the current one in
  // both forms.
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  const int32_t dx = port::load_s16(m, kapu::kPl0Pos) - s.get(kapu::kObjPosX);
  const int32_t dz = port::load_s16(m, kapu::kPl0PosZ) - s.get(kapu::kObjPosZ);
  // With x passed first, heading 0 points along +z and 1024 along +x, which matches the sine on x
  // and cosine on z in the puff's move. The heading is taken once, so the stream does not follow
  // the player afterwards.
  s.set(kStreamHeading, ratan2(m, uint32_t(dx), uint32_t(dz)));
  return 0;
}

// QUIRK: with the puff pool full the stream waits, its counter still
// advancing, until 24 puffs have really been made.
uint32_t Ruin_warden_stream_emit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec s{m, work};
  const uint32_t owner = func_80036294(m, s.get(kStreamOwner));
  const uint32_t puff = func_80031618(m);
  if (puff != 0) {
    guest_rec p{m, puff};
    p.set(kapu::kObjClassSubtype, kPuffClass);
    p.set(kapu::kObjFlags, kCreatedFlags);
    p.set(kPuffStream, s.get(kapu::kObjSlotId));
    // The counter becomes the puff's starting swing phase. Both go up by one a frame, so puffs
    // made on different frames still swing in step, even after a wait for a free work.
    p.set(kPuffSequence, s.get(kStreamCounter));
    p.set(kPuffHeading, uint32_t(s.get(kStreamHeading)));
    for (uint32_t i = 0; i < 3; ++i)
      port::store_u16(m, puff + kPuffPos + 2 * i, port::load_u16(m, owner + kOwnerPart1 + 2 * i));
    s.set(kStreamAlive, s.get(kStreamAlive) + 1);
    s.set(kStreamToEmit, s.get(kStreamToEmit) - 1);
    if (s.get(kStreamToEmit) == 0) s.set(kapu::kObjState, kModeWait);
  }
  s.set(kStreamCounter, s.get(kStreamCounter) + 1);
  return 0;
}

// The stream ends once its puffs are gone.
uint32_t Ruin_warden_stream_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kStreamAlive) == 0) func_800318D8(m, work);
  return 0;
}

// A warden puff's set-up.
uint32_t Ruin_warden_puff_init(module_instance* m, const warden_stream_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec p{m, work};
  store_u32(m, work + kapu::kObjState.offset, 1);
  p.set(kPuffBrightness, kBright);
  p.set(kPuffPhaseLife, kStartPhaseLife);
  p.set(kPuffSwing, p.get(kPuffSequence));
  p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  const uint32_t r = rand(m);
  store_u32(m, work + kPuffHitRecord, 0);
  store_u32(m, work + kPuffHitRecord + 4, 0);
  p.set(kPuffTexture, kTextureWord);
  // Starts on one of cells 0 to 3, so neighbouring puffs need not show the same picture.
  p.set(kPuffCell, r & kFirstCellMask);
  port::store_u16(m, work + kPuffStart, port::load_u16(m, work + kPuffPos));
  store_u32(m, work + kPuffStart + 2, load_u32(m, work + kPuffPos + 2));
  set_look(m, c, p);
  p.set(kPuffSize, kFirstSize);
  register_volume(m, work, kFirstSize);
  return 0;
}

// A warden puff's frame: it ends on a wall or when struck; otherwise it
// fades in its last frames, steps its cell, grows, swings along its heading,
// bobs over its base height (kept above the ground), registers its hit
// volume and ends when its life runs out.
uint32_t Ruin_warden_puff_main(module_instance* m, const warden_stream_tables& c, uint32_t work) {
  fn_frame f(m, kGroundFrame + kapu::kSvectorSize);
  guest_rec p{m, work};
  const uint32_t slot = p.get(kapu::kObjSlotId);
  // The hit flags are read before this frame clears the record, so they hold a strike noted since
  // the last frame. An ending puff registers no new volume.
  if (func_80049C54(m, work + kPuffPos, work + kPuffPos, c.queries, slot) != 0 ||
      (p.get(kPuffHitFlags) & kStruck)) {
    end_puff(p);
    return 0;
  }
  const int32_t life = p.get(kPuffLife);
  // Life 6 or more stays at 128; the last five frames give 80, 64, 48, 32 and 16.
  p.set(kPuffBrightness, life < kFadeFrames ? kFadeStep * uint32_t(life) : kBright);
  const uint32_t next = (p.get(kPuffCell) + 1) & 0xFF;
  p.set(kPuffCell, next < kCells ? next : 0);
  // Comes after the brightness and cell are updated, since it builds the colour word and texture
  // coordinates from them.
  set_look(m, c, p);
  p.set(kPuffSize, uint32_t(p.get(kPuffSize) + kGrowth));
  const uint32_t swing = (p.get(kPuffSwing) + 1) & 0xFFFF;
  p.set(kPuffSwing, swing);
  // The swing repeats every 64 frames and reaches 256 units, a sixteenth of a turn, to either
  // side: phase 16 gives angle 1024, sine 4096, and 4096 >> 4 = 256.
  const uint32_t h =
      (uint32_t(p.get(kPuffHeading)) + uint32_t(sine(m, (swing & kSwingMask) * kSwingUnit) >> kSwingShift)) &
      kAngleMask;
  guest_rec pos{m, work + kPuffPos};
  pos.set(kapu::kSvX, uint32_t(pos.get(kapu::kSvX) + ((sine(m, h) * kStride) >> 12)));
  pos.set(kapu::kSvZ, uint32_t(pos.get(kapu::kSvZ) + ((cosine(m, h) * kStride) >> 12)));
  // From phase 0, a life of 36 frames reaches only 1152, so the offset climbs to 80 at frame 32
  // and never turns negative.
  const uint32_t bob = (p.get(kPuffBob) + kBobStep) & kAngleMask;
  p.set(kPuffBob, bob);
  pos.set(kapu::kSvY, uint32_t(p.get(kPuffBaseY) + ((sine(m, bob) * kBobHeight) >> 12)));
  guest_rec q{m, f.local(kGroundFrame)};
  q.set(kapu::kSvX, uint32_t(pos.get(kapu::kSvX)));
  q.set(kapu::kSvY, uint32_t(pos.get(kapu::kSvY)));
  q.set(kapu::kSvZ, uint32_t(pos.get(kapu::kSvZ)));
  q.set(kapu::kSvPad, 0);
  const int32_t g = port::sext16(func_80048EA4(m, q.addr, c.queries, 0, slot));
  // Y grows downward, so a ground value below the puff's Y means it has sunk under the ground. The
  // next bob starts again from the base height, so this correction does not build up.
  if (g < pos.get(kapu::kSvY)) pos.set(kapu::kSvY, uint32_t(g));
  register_volume(m, work, uint32_t(p.get(kPuffSize)));
  store_u32(m, work + kPuffHitRecord, 0);
  p.set(kPuffLife, uint32_t(life - 1));
  // Tests the life read before the decrement, so a puff starting at 36 gets 36 frames, the last at
  // life 1.
  if (life == 1) end_puff(p);
  return 0;
}

// A warden puff's end: its stream counts it off and the work is released.
uint32_t Ruin_warden_puff_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // The stream's id is read here because the puff's work is released below.
  const uint32_t stream = func_80036294(m, guest_rec{m, work}.get(kPuffStream));
  guest_rec s{m, stream};
  s.set(kStreamAlive, s.get(kStreamAlive) - 1);
  func_80031988(m, work);
  return 0;
}

}  // namespace stage_common
