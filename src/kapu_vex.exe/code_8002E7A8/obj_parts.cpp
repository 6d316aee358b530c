// Object part matrices: after a pose is unpacked, every part of the model
// gets a rotation-and-scale matrix and a joint position in the work, composed
// down the tree of part records from the root matrix. The part records, the
// matrices and the joints sit in one of two layouts chosen by the slot id.
#include "src/kapu_vex.exe/code_8002E7A8/obj_anim.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

const port::field<int16_t> kSvAxes[3] = {kSvX, kSvY, kSvZ};

// Model_part_rec i at +248 + 4 i: record 0's byte +1 is the part count;
// record i's byte +1 the parent (bit 7: not built) and byte +2 the pose index.
constexpr uint32_t kPartRecSize = 4;
constexpr port::field<uint8_t> kObjPartCount{kObjPartRecs + 1};
constexpr port::field<uint8_t> kPartParent{kObjPartRecs + 1};
constexpr port::field<uint8_t> kPartIndex{kObjPartRecs + 2};
constexpr uint32_t kPartNotBuilt = 0x80;
constexpr uint32_t kMatrixRotationBytes = 20;  // 3x3 and the pad
constexpr uint32_t kPartOffsetSize = 8;

// Slot ids of the 1444-byte pool take the large layout.
constexpr uint32_t kLargeIdFirst = 64;
constexpr uint32_t kLargeIdEnd = 96;
constexpr uint32_t kUseScaleRecs = 0x40;  // run flags +6
constexpr uint32_t kScaleRecSize = 4;
constexpr uint32_t kScaleRecShift = 5;  // 32 = 1.0
constexpr uint32_t kScaleRecCount960 = 14;
constexpr uint32_t kScaleRecCount1444 = 25;
constexpr uint8_t kScaleRecOne = 0x20;
constexpr uint32_t kRootOffsetScale = 3;  // the root offset is stored in eighths

// Frame of the part builder.
constexpr uint32_t kRot = 0;                       // MATRIX from RotMatrix
constexpr uint32_t kFactors = kRot + kMatrixSize;  // VECTOR of scale factors
constexpr uint32_t kOut = kFactors + kVectorSize;  // VECTOR from ApplyMatrix
constexpr uint32_t kPartsFrameBytes = kOut + kVectorSize;

// Frame of the root builders.
constexpr uint32_t kRootMatrixLocal = 0;
constexpr uint32_t kRootAngles = kRootMatrixLocal + kMatrixSize;
constexpr uint32_t kRootFrameBytes = kRootAngles + kSvectorSize;

uint32_t pose_entry(uint32_t e) { return kPoseBuffer + kPoseEntrySize * e; }

bool large_layout(guest_rec w) {
  uint32_t id = w.get(kObjSlotId);
  return id >= kLargeIdFirst && id < kLargeIdEnd;
}

void scale(module_instance* m, uint32_t matrix, uint32_t factors, int32_t x, int32_t y, int32_t z) {
  guest_rec v{m, factors};
  v.set(kVecX, x);
  v.set(kVecY, y);
  v.set(kVecZ, z);
  ScaleMatrix(m, matrix, factors);
}

void set_scale_recs(module_instance* m, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t b = 0; b < 3; ++b) store_u8(m, first + kScaleRecSize * i + b, kScaleRecOne);
}

}  // namespace

// Builds the part matrices with the root turned by the heading alone.
uint32_t func_8003346C(module_instance* m, uint32_t work) {
  fn_frame f(m, kRootFrameBytes);
  uint32_t mat = f.local(kRootMatrixLocal), angles = f.local(kRootAngles);
  clear_bytes(m, mat, kMatrixSize);  // translation 0
  guest_rec a{m, angles};
  a.set(kSvX, 0);
  a.set(kSvY, guest_rec{m, work}.get(kObjHeading));
  a.set(kSvZ, 0);
  RotMatrix(m, angles, mat);
  func_80033598(m, work, mat);
  return 0;
}

// Builds the part matrices with the root turned by all three angles (y, x,
// then z).
uint32_t func_800334C4(module_instance* m, uint32_t work) {
  fn_frame f(m, kRootFrameBytes);
  uint32_t mat = f.local(kRootMatrixLocal);
  clear_bytes(m, mat, kMatrixSize);  // translation 0
  RotMatrixYXZ(m, work + kObjAngles, mat);
  func_80033598(m, work, mat);
  return 0;
}

// Composes every part's matrix down the tree (rotations unscaled), then
// scales the root and the parts, then places the joints: the root at the
// position plus the turned root offset, each child at its parent's joint
// plus its offset turned by the parent's scaled matrix.
uint32_t func_80033598(module_instance* m, uint32_t work, uint32_t matrix) {
  fn_frame f(m, kPartsFrameBytes);
  uint32_t rot = f.local(kRot), factors = f.local(kFactors), out = f.local(kOut);
  guest_rec w{m, work};
  for (uint32_t i = 0; i < kMatrixSize; i += 4)
    store_u32(m, work + kObjRootMatrix + i, load_u32(m, matrix + i));
  bool large = large_layout(w);
  uint32_t base = work + (large ? kObjPartMatrix : kObjPartMatrixSmall);
  auto part_matrix = [&](uint32_t i) { return base + kMatrixSize * i; };
  uint32_t n = w.get(kObjPartCount);

  RotMatrix(m, pose_entry(1), rot);
  MulMatrix0(m, matrix, rot, part_matrix(0));
  // QUIRK: part records are not checked against the layout's part count.
  for (uint32_t i = 1; i < n; ++i) {
    uint32_t p = w.get(kPartParent.nth(i, kPartRecSize));
    uint32_t k = w.get(kPartIndex.nth(i, kPartRecSize));
    if (p & kPartNotBuilt) continue;
    if (k) {
      RotMatrix(m, pose_entry(k + 1), rot);
      MulMatrix0(m, part_matrix(p), rot, part_matrix(i));
    } else {
      for (uint32_t b = 0; b < kMatrixRotationBytes; b += 4)
        store_u32(m, part_matrix(i) + b, load_u32(m, part_matrix(0) + b));
    }
  }

  uint32_t level = load_u8(m, kViewLevel);
  int32_t sx = w.get(kObjScaleX), sy = w.get(kObjScaleY), sz = w.get(kObjScaleZ);
  if (w.get(kObjRunFlags) & kUseScaleRecs) {
    uint32_t q = work + (large ? kObjScaleRecsLarge : kObjScaleRecsSmall);
    auto factor = [&](int32_t s, uint32_t rec, uint32_t b) {
      return port::sar(int32_t(port::shl(uint32_t(s * int32_t(load_u8(m, rec + b))), level)),
                       kScaleRecShift);
    };
    scale(m, work + kObjRootMatrix, factors, factor(sx, q, 0), factor(sy, q, 1), factor(sz, q, 2));
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t rec = q + kScaleRecSize * (i + 1);
      scale(m, part_matrix(i), factors, factor(sx, rec, 0), factor(sy, rec, 1), factor(sz, rec, 2));
    }
  } else {
    // QUIRK: the shifted scale is cut to 16 bits (8192 at level 2 becomes -32768).
    int32_t fx = sext16(port::shl(uint32_t(sx), level));
    int32_t fy = sext16(port::shl(uint32_t(sy), level));
    int32_t fz = sext16(port::shl(uint32_t(sz), level));
    scale(m, work + kObjRootMatrix, factors, fx, fy, fz);
    for (uint32_t i = 0; i < n; ++i) scale(m, part_matrix(i), factors, fx, fy, fz);
  }

  // The root offset is multiplied in the buffer itself: a second build
  // without a new unpack multiplies it again.
  guest_rec root{m, pose_entry(0)};
  for (const auto& c : kSvAxes) root.set(c, uint32_t(root.get(c)) << kRootOffsetScale);
  ApplyMatrix(m, work + kObjRootMatrix, pose_entry(0), out);
  guest_rec v{m, out};
  guest_rec joint0{m, work + kObjJoints};
  joint0.set(kSvX, port::shl(uint32_t(w.get(kObjPosX)), level) + uint32_t(v.get(kVecX)));
  joint0.set(kSvY, port::shl(uint32_t(w.get(kObjPosY)), level) + uint32_t(v.get(kVecY)));
  joint0.set(kSvZ, port::shl(uint32_t(w.get(kObjPosZ)), level) + uint32_t(v.get(kVecZ)));
  for (uint32_t i = 1; i < n; ++i) {
    int32_t p = sext8(w.get(kPartParent.nth(i, kPartRecSize)));
    uint32_t k = w.get(kPartIndex.nth(i, kPartRecSize));
    if (p < 0) continue;
    guest_rec joint{m, work + kObjJoints + kSvectorSize * i};
    if (!k) {
      joint.set(kSvX, joint0.get(kSvX));
      joint.set(kSvY, joint0.get(kSvY));
      joint.set(kSvZ, joint0.get(kSvZ));
      continue;
    }
    ApplyMatrix(m, part_matrix(uint32_t(p)), w.get(kObjPartOffsets) + kPartOffsetSize * k, out);
    guest_rec parent{m, work + kObjJoints + kSvectorSize * uint32_t(p)};
    joint.set(kSvX, uint32_t(parent.get(kSvX)) + uint32_t(v.get(kVecX)));
    joint.set(kSvY, uint32_t(parent.get(kSvY)) + uint32_t(v.get(kVecY)));
    joint.set(kSvZ, uint32_t(parent.get(kSvZ)) + uint32_t(v.get(kVecZ)));
  }
  return 0;
}

// Resets the 25 scale records of a 1444-byte work to 1.0.
uint32_t func_80033500(module_instance* m, uint32_t work) {
  fn_frame f(m);
  set_scale_recs(m, work + kObjScaleRecsLarge, kScaleRecCount1444);
  return 0;
}

// Resets the 14 scale records of a 960-byte work to 1.0.
uint32_t func_8003354C(module_instance* m, uint32_t work) {
  fn_frame f(m);
  set_scale_recs(m, work + kObjScaleRecsSmall, kScaleRecCount960);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_parts,
    PORT_FN(0x8003346C, func_8003346C),
    PORT_FN(0x800334C4, func_800334C4),
    PORT_FN(0x80033500, func_80033500),
    PORT_FN(0x8003354C, func_8003354C),
    PORT_FN(0x80033598, func_80033598))
