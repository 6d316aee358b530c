// The player's animation: a main channel for the whole body and a second
// channel for the upper body, each with its own animation number, record and
// tick counter, their animations taken from fixed banks of the player's data
// chosen by animation number and the two bank selector bytes. The pose of
// both channels is unpacked into the scratchpad pose buffer.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_anim.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_anim.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// Animation banks: the record-list entries are indexed by the full number,
// the pose-list entries by the number less the first of its range.
constexpr uint32_t kBankRange64 = 64, kBankRange96 = 96, kBankRange128 = 128;
constexpr uint32_t kPosesBelow64 = 0x800DD604;
constexpr uint32_t kPoses64 = 0x800ED600, kPoses64Alt = 0x800EF600;
constexpr uint32_t kPoses96 = 0x800F1600, kPoses96Alt = 0x800F3600;
constexpr uint32_t kPoses128 = 0x800E9600;

// Player pose streams: the main stream (entries 0..15, 38 values, 18 words
// copied) and the second stream (entries 16..24, 21 values, 12 words).
constexpr uint32_t kMainStaging = 0x1F800164;
constexpr uint32_t kMainCopyWords = 18;
constexpr uint32_t kSecondStaging = 0x1F8001D0;  // scratchpad, reused by other phases
constexpr uint32_t kSecondCopyWords = 12;
constexpr uint32_t kSecondFirstEntry = 16;
constexpr uint32_t kSignBit12 = 0x800;

// The components each entry of a stream stores: bit 0 x, bit 1 y, bit 2 z;
// the others are 0.
constexpr uint8_t kXyz = 7, kX = 1, kYz = 6;
constexpr uint8_t kMainLayout[16] = {kXyz, kXyz, kXyz, kXyz, kX,   kYz, kXyz, kX,
                                     kYz,  kXyz, kXyz, kX,   kXyz, kXyz, kX,  kXyz};
constexpr uint8_t kSecondLayout[9] = {kXyz, kXyz, kXyz, kXyz, kX, kYz, kXyz, kX, kYz};
constexpr uint32_t kMaxStreamValues = 38;

const anim_channel kMainChannel{kObjAnimFirst, kObjAnimRecord, kObjAnimCopy, kObjAnimTicks};
const anim_channel kSecondChannel{kPlAnim2First, kPlAnim2Record, kPlAnim2Copy, kPlAnim2Ticks};

// The address of animation n's record-list entry or pose-list entry.
uint32_t bank_entry(guest_rec w, uint32_t n, bool poses) {
  if (n < kBankRange64) return (poses ? kPosesBelow64 : kAnimBankBase) + 4 * n;
  if (n < kBankRange96) {
    bool alt = w.get(kPlBankSelect64) != 0;
    if (poses) return (alt ? kPoses64Alt : kPoses64) + 4 * (n - kBankRange64);
    return (alt ? kAnimBankSlotA : kAnimBankSlotA0) + 4 * n;
  }
  if (n < kBankRange128) {
    bool alt = w.get(kPlBankSelect96) != 0;
    if (poses) return (alt ? kPoses96Alt : kPoses96) + 4 * (n - kBankRange96);
    return (alt ? kAnimBankSlotB : kAnimBankSlotB0) + 4 * n;
  }
  return (poses ? kPoses128 + 4 * (n - kBankRange128) : kAnimBankHigh + 4 * n);
}

// Copies the current pose of one channel into its staging area.
void stage_pose(module_instance* m, guest_rec w, uint32_t n, uint32_t record, uint32_t staging,
                uint32_t words) {
  uint32_t list = load_u32(m, bank_entry(w, n, true));
  uint32_t pose = load_u32(m, list + 4 * guest_rec{m, record}.get(kAnimRecPose));
  func_80017684(m, pose, staging, words);
}

// Reads every value of a stream first (the staging area overlaps the
// buffer), then writes the entries, 0 where the stream stores nothing.
void unpack_stream(module_instance* m, uint32_t staging, const uint8_t* layout, uint32_t entries,
                   uint32_t first_entry) {
  uint32_t values[kMaxStreamValues];
  uint32_t count = 0;
  for (uint32_t e = 0; e < entries; ++e)
    for (uint32_t c = 0; c < 3; ++c)
      if (layout[e] & (1u << c)) {
        values[count] = pose_value(m, staging, count);
        ++count;
      }
  const port::field<int16_t> axes[3] = {kSvX, kSvY, kSvZ};
  uint32_t k = 0;
  for (uint32_t e = 0; e < entries; ++e) {
    guest_rec entry{m, kPoseBuffer + kPoseEntrySize * (first_entry + e)};
    for (uint32_t c = 0; c < 3; ++c) entry.set(axes[c], (layout[e] & (1u << c)) ? values[k++] : 0);
  }
}

}  // namespace

// Starts animation n on the main channel at record `first`, then shows the
// pose and builds the skeleton.
uint32_t Pl00_anim_set(module_instance* m, uint32_t work, uint32_t n, uint32_t first) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t list = load_u32(m, bank_entry(w, n, false));
  w.set(kObjAnimNumber, n);
  w.set(kObjAnimFirst, list);
  uint32_t rec = list + kAnimRecSize * first;
  w.set(kObjAnimRecord, rec);
  w.set(kObjAnimCopy, guest_rec{m, rec}.get(kAnimRecWord));
  Pl00_pose_set(m, work, 0);
  Pl00_parts_matrix(m, work);
  return 0;
}

// Advances the main channel one tick, then shows the pose and builds the
// skeleton.
uint32_t Pl00_anim_step(module_instance* m, uint32_t work, uint32_t) {
  fn_frame f(m);
  anim_tick(m, work, kMainChannel);
  Pl00_pose_set(m, work, 0);
  Pl00_parts_matrix(m, work);
  return 0;
}

// Stores the upper-body selector and advances the second channel one tick.
uint32_t Pl00_anim2_step(module_instance* m, uint32_t work, uint32_t selector, uint32_t) {
  fn_frame f(m);
  guest_rec{m, work}.set(kPlUpperSelector, selector);
  anim_tick(m, work, kSecondChannel);
  return 0;
}

// Unpacks the current poses of both channels into the pose buffer: the main
// channel into entries 0..15, the second into 16..24.
uint32_t Pl00_pose_set(module_instance* m, uint32_t work, uint32_t) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_pose(m, w, w.get(kObjAnimNumber), w.get(kObjAnimRecord), kMainStaging, kMainCopyWords);
  stage_pose(m, w, w.get(kPlAnim2Number), w.get(kPlAnim2Record), kSecondStaging,
             kSecondCopyWords);
  unpack_stream(m, kMainStaging, kMainLayout, 16, 0);
  unpack_stream(m, kSecondStaging, kSecondLayout, 9, kSecondFirstEntry);
  guest_rec root{m, kPoseBuffer};
  const port::field<int16_t> axes[3] = {kSvX, kSvY, kSvZ};
  for (const auto& c : axes) {
    uint32_t v = uint32_t(root.get(c)) & kPoseValueMask;
    root.set(c, (v ^ kSignBit12) - kSignBit12);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_anim,
    PORT_FN(0x800320B8, Pl00_anim_set),
    PORT_FN(0x8003234C, Pl00_anim_step),
    PORT_FN(0x800323FC, Pl00_anim2_step),
    PORT_FN(0x800329D4, Pl00_pose_set))
