// Object animation: an animation is a list of 8-byte frame records, each
// naming a stored pose and how many ticks it shows, with a control byte that
// goes on, jumps back or holds. Poses are not interpolated: the pose shown
// is the current record's, unpacked into the scratchpad pose buffer every
// tick.
#include "src/kapu_vex.exe/code_8002E7A8/obj_anim.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

const port::field<int16_t> kSvAxes[3] = {kSvX, kSvY, kSvZ};

constexpr uint32_t kPoseCopyWords = 32;  // 113 packed bytes, 128 copied
constexpr uint32_t kSignBit12 = 0x800;

const anim_channel kObjChannel{kObjAnimFirst, kObjAnimRecord, kObjAnimCopy, kObjAnimTicks};

// Starts animation n of the work's motion table at record `first`.
void anim_start(module_instance* m, uint32_t work, uint32_t n, uint32_t first) {
  guest_rec w{m, work};
  uint32_t list = load_u32(m, w.get(kObjMotionTable) + 4 * n);
  w.set(kObjAnimNumber, n);
  w.set(kObjAnimFirst, list);
  uint32_t rec = list + kAnimRecSize * first;
  w.set(kObjAnimRecord, rec);
  w.set(kObjAnimCopy, guest_rec{m, rec}.get(kAnimRecWord));
}

}  // namespace

uint32_t pose_value(module_instance* m, uint32_t stream, uint32_t k) {
  uint32_t bit = kPoseValueBits * k;
  uint32_t at = stream + bit / 8;
  uint32_t pair = load_u8(m, at) | load_u8(m, at + 1) << 8;
  return (pair >> (bit % 8)) & kPoseValueMask;
}

void anim_tick(module_instance* m, uint32_t work, const anim_channel& ch) {
  guest_rec w{m, work};
  uint32_t t = w.get(ch.ticks);
  w.set(ch.ticks, t - 1);
  if (t != 1) return;
  uint32_t rec = w.get(ch.record);
  guest_rec r{m, rec};
  uint32_t control = r.get(kAnimRecControl);
  if (control == kAnimHold) {
    w.set(ch.ticks, r.get(kAnimRecTicks));
    return;
  }
  uint32_t next = control >= kAnimJump ? w.get(ch.first) + kAnimRecSize * (control & kAnimJumpMask)
                                       : rec + kAnimRecSize;
  w.set(ch.record, next);
  w.set(ch.copy, guest_rec{m, next}.get(kAnimRecWord));
}

// Starts animation n at record `first`, shows its pose and builds the part
// matrices.
uint32_t func_800322A8(module_instance* m, uint32_t work, uint32_t n, uint32_t first) {
  fn_frame f(m);
  anim_start(m, work, n, first);
  func_80033A28(m, work);
  func_8003346C(m, work);
  return 0;
}

// Starts animation n at record `first` and shows its pose; no matrices.
uint32_t func_80032304(module_instance* m, uint32_t work, uint32_t n, uint32_t first) {
  fn_frame f(m);
  anim_start(m, work, n, first);
  func_80033A28(m, work);
  return 0;
}

// Advances the animation one tick, shows the pose and builds the part
// matrices.
uint32_t func_80032488(module_instance* m, uint32_t work) {
  fn_frame f(m);
  anim_tick(m, work, kObjChannel);
  func_80033A28(m, work);
  func_8003346C(m, work);
  return 0;
}

// Advances the animation one tick and shows the pose; no matrices.
uint32_t func_80032538(module_instance* m, uint32_t work) {
  fn_frame f(m);
  anim_tick(m, work, kObjChannel);
  func_80033A28(m, work);
  return 0;
}

// Unpacks the current record's stored pose (75 values of 12 bits) into the
// pose buffer; the root offset (entry 0) is signed. The packed pose is
// staged in the scratchpad just past the buffer's start and unpacked in
// place: each entry's values are read before its own bytes are written.
uint32_t func_80033A28(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t poses = load_u32(m, w.get(kObjPoseTable) + 4 * w.get(kObjAnimNumber));
  uint32_t index = guest_rec{m, w.get(kObjAnimRecord)}.get(kAnimRecPose);
  func_80017684(m, load_u32(m, poses + 4 * index), kPoseStaging, kPoseCopyWords);
  for (uint32_t e = 0; e < kPoseEntries; ++e) {
    uint32_t v[3];
    for (uint32_t j = 0; j < 3; ++j) v[j] = pose_value(m, kPoseStaging, 3 * e + j);
    guest_rec entry{m, kPoseBuffer + kPoseEntrySize * e};
    entry.set(kSvX, v[0]);
    entry.set(kSvY, v[1]);
    entry.set(kSvZ, v[2]);
  }
  guest_rec root{m, kPoseBuffer};
  for (const auto& c : kSvAxes) {
    uint32_t v = uint32_t(root.get(c));
    root.set(c, (v ^ kSignBit12) - kSignBit12);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_anim,
    PORT_FN(0x800322A8, func_800322A8),
    PORT_FN(0x80032304, func_80032304),
    PORT_FN(0x80032488, func_80032488),
    PORT_FN(0x80032538, func_80032538),
    PORT_FN(0x80033A28, func_80033A28))
