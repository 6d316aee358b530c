/*
 * Runs a beam that grows from its owner. Each frame St1a_beam_main lengthens it, cuts it at the
 * first wall, picks its colour from the hit slots, takes a new pose from the owner and registers
 * hit segments. These routines share the length, origin and step vector in the work, and
 * step_point turns origin and step into points. The wall clip and the touch test run before the
 * new aim, so they use the origin and step that the previous aim left.
 */
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_beam.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;

constexpr field<int8_t> kOwnerSlot{12};
constexpr field<uint8_t> kEndRequest{14};
constexpr field<int8_t> kLength{15};
constexpr uint32_t kOrigin = 20, kOrigin16 = 28, kOriginCopy = 172;
constexpr uint32_t kStep = 68;
constexpr field<uint32_t> kCollision = kapu::kObjGroundRec;
constexpr uint32_t kMatrix = 140, kMatrixBytes = 32;
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kSlots = 204, kSlotBytes = 8, kSlotCount = 8, kRecordStride = 4;
constexpr field<uint32_t> kStateWord{8};

constexpr uint32_t kInitFlags = 0x46;
constexpr uint32_t kDim = 0x02202020, kBright = 0x02404040;
constexpr int32_t kFullLength = 64, kGrowth = 8, kStepsPerSegment = 8;
constexpr uint32_t kTouched = 0x00FFFFFF;

// The aim.
constexpr uint32_t kQuarterTurn = 1024, kSpinPositions = 15, kSpinUnit = 256;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr int32_t kUnit = 4096, kAxis = -4096;
constexpr int32_t kOriginReach = 15, kStepReach = 47;
constexpr int32_t kWidth = 5120, kLengthUnit = 64;
// The aim's frame: the owner's matrix, the angles, the axis, the result.
constexpr uint32_t kLocalOwner = 0, kLocalAngles = 32, kLocalAxis = 40, kLocalVec = 48,
                   kAimFrame = 64;

// The segments.
constexpr uint32_t kSegmentRadius = 72, kSegmentReach = 512, kHitKind = 0xA000;
constexpr uint32_t kBeamAttack = 0x09000030, kRecordFlags = 128;
constexpr uint32_t kSegmentFirst = 1, kSegmentLast = 6;
constexpr uint32_t kP0 = 0, kP1 = 8, kSegmentFrame = 16;

// The wall flash.
constexpr uint32_t kAnyWall = 0xFFFF;
constexpr uint32_t kFlashClass = 30, kFlashSubtype = 1;
constexpr field<int16_t> kFlashX{28}, kFlashY{30}, kFlashZ{32};

// Point k along the beam, into the 8-byte record at `to`.
void step_point(module_instance* m, uint32_t work, int32_t k, uint32_t to) {
  guest_rec p{m, to};
  for (uint32_t a = 0; a < 3; ++a) {
    const uint32_t o = load_u32(m, work + kOrigin16 + 4 * a);
    // The origin is 16.16 and the step vector counts 1/256 units, so the factor 256 brings both to
    // one scale: a component of 24064 moves the point 94 units per step.
    const uint32_t s = uint32_t(port::load_s16(m, work + kStep + 2 * a)) * 256u;
    port::store_u16(m, to + 2 * a, uint32_t(int32_t(o + uint32_t(k) * s) >> 16));
  }
  p.set(kapu::kSvPad, 0);
}

void segment(module_instance* m, uint32_t work, uint32_t frame, uint32_t index) {
  func_8003430C(m, frame + kP1, kSegmentRadius, frame + kP0, kSegmentRadius, kSegmentReach,
                kHitKind, guest_rec{m, work}.get(kapu::kObjSlotId), work + kSlots + kRecordStride * index,
                kBeamAttack, 0, kRecordFlags);
  // Clearing the slot at each registration keeps an older value from being read again by
  // St1a_beam_touch_test.
  store_u32(m, work + kSlots + kSlotBytes * index, 0);
  store_u32(m, work + kSlots + kSlotBytes * index + 4, 0);
}

}  // namespace

// The beam's set-up (state 0).
uint32_t St1a_beam_init(module_instance* m, const st1a_beam_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The zero length must be in place before St1a_beam_aim, which scales the matrix by it, and
  // St1a_beam_hit_segments, which then registers nothing.
  w.set(kLength, 0);
  // One word store puts 1 into the byte at +8 and clears the three bytes after it.
  w.set(kStateWord, 1);
  w.set(kObjFlags, w.get(kObjFlags) | kInitFlags);
  St1a_beam_aim(m, work);
  w.set(kColour, kDim);
  func_8002F9C4(m, work, 0);
  for (uint32_t k = 0; k < kSlotBytes * kSlotCount; k += 4) store_u32(m, work + kSlots + k, 0);
  w.set(kCollision, c.collision);
  return St1a_beam_hit_segments(m, work);
}

// The beam's frame (state 1).
uint32_t St1a_beam_main(module_instance* m, const st1a_beam_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Growth starts from the last length, clipped or not: a beam cut at 13 reaches for 21 steps and
  // is cut again if the wall is still in its way.
  const int32_t n = w.get(kLength);
  w.set(kLength, uint32_t(n < kFullLength ? n + kGrowth : kFullLength));
  if (w.get(kEndRequest) != 0) {
    func_800318D8(m, work);
    return 0;
  }
  // The clip must come before the aim and the segments, since both use the final length; 0 means
  // no wall and leaves the grown length alone.
  if (const uint32_t clip = St1a_beam_wall_clip(m, c, work)) w.set(kLength, clip);
  // The slots have to be read here, because St1a_beam_hit_segments below clears them for the new
  // segments.
  w.set(kColour, St1a_beam_touch_test(m, work) == 1 ? kBright : kDim);
  St1a_beam_aim(m, work);
  return St1a_beam_hit_segments(m, work);
}

// Aims the beam from its owner.
uint32_t St1a_beam_aim(module_instance* m, uint32_t work) {
  fn_frame f(m, kAimFrame);
  guest_rec w{m, work};
  const uint32_t owner = func_80036294(m, uint32_t(w.get(kOwnerSlot)));
  const uint32_t l = f.local(kLocalOwner), mat = work + kMatrix;
  for (uint32_t k = 0; k < kMatrixBytes; k += 4) store_u32(m, l + k, load_u32(m, owner + kMatrix + k));
  kapu::matrix_set_identity(m, mat);
  guest_rec r{m, f.local(kLocalAngles)};
  r.set(kapu::kSvX, kQuarterTurn);
  r.set(kapu::kSvY, 0);
  // 4096 is a full turn, so the low four bits of the counter give 16 positions of 22.5 degrees: a
  // count of 19 gives 3 * 256 = 768, or 67.5 degrees.
  r.set(kapu::kSvZ, (port::load_u16(m, kFrameCounter) & kSpinPositions) * kSpinUnit);
  r.set(kapu::kSvPad, 0);
  RotMatrixYXZ(m, r.addr, mat);
  guest_rec s{m, f.local(kLocalVec)};
  s.set(kapu::kVecX, uint32_t(kUnit));
  s.set(kapu::kVecY, uint32_t(kUnit));
  s.set(kapu::kVecZ, uint32_t(kUnit));
  ScaleMatrix(m, mat, s.addr);
  // MulMatrix2 leaves its product in the second matrix, so the beam's own matrix becomes the
  // owner's rotation times the beam's.
  MulMatrix2(m, l, mat);
  guest_rec axis{m, f.local(kLocalAxis)};
  axis.set(kapu::kSvX, 0);
  axis.set(kapu::kSvY, 0);
  axis.set(kapu::kSvZ, uint32_t(kAxis));
  axis.set(kapu::kSvPad, 0);
  // This result shares its local with the scale vector, so the loop below must finish with it
  // before the width and length are written there.
  guest_rec v{m, f.local(kLocalVec)};
  ApplyMatrix(m, mat, axis.addr, v.addr);
  const field<int32_t> comps[3] = {kapu::kVecX, kapu::kVecY, kapu::kVecZ};
  for (uint32_t a = 0; a < 3; ++a) {
    // For a component of 1024 the origin lies 15 * 1024 / 256 = 60 units from the owner's, and the
    // step is 47 * 1024 / 2 = 24064, or 94 units.
    const int32_t va = v.get(comps[a]);
    // QUIRK: only the low 16 bits of 15 v and of 47 v / 2 count (|v| from
    // 2185 and from 1395 wrap), as the console computes them.
    const int32_t offset = int32_t(uint32_t(kOriginReach * va) << 16) >> 8;
    const int32_t pos = port::load_s16(m, owner + kOrigin + 2 * a);
    const int32_t o16 = int32_t((uint32_t(pos) << 16) + uint32_t(offset));
    store_u32(m, work + kOrigin16 + 4 * a, uint32_t(o16));
    port::store_u16(m, work + kOrigin + 2 * a, uint32_t(o16 >> 16));
    port::store_u16(m, work + kOriginCopy + 2 * a, uint32_t(o16 >> 16));
    port::store_u16(m, work + kStep + 2 * a, uint32_t((kStepReach * va) >> 1));
  }
  // This runs after the new origin is stored, so the previous position equals the current one and
  // not that of the frame before.
  for (uint32_t k = 0; k < 24; k += 4) store_u32(m, work + kapu::kObjPrevPos + k, load_u32(m, work + kOrigin + k));
  // Width and length are scaled in only now, so that they do not stretch the origin offset and
  // step taken from the matrix above. Against 4096 as one, the width is 1.25 and the length runs
  // from 0.125 at 8 steps to 1 at 64.
  s.set(kapu::kVecX, uint32_t(kWidth));
  s.set(kapu::kVecY, uint32_t(kWidth));
  s.set(kapu::kVecZ, uint32_t(w.get(kLength) * kLengthUnit));
  ScaleMatrix(m, mat, s.addr);
  return 0;
}

// Registers the beam's hit segments.
uint32_t St1a_beam_hit_segments(module_instance* m, uint32_t work) {
  fn_frame f(m, kSegmentFrame);
  const int32_t n = guest_rec{m, work}.get(kLength);
  uint32_t made = 0;
  // QUIRK: segment i hands the hit list the record at +204 + 4 i while the
  // slots cleared here and tested by the touch test lie 8 apart; kept.
  if (n >= kStepsPerSegment) {
    // A full segment spans steps 8i + 1 to 8i + 6 and leaves the ends to its radius. A length of
    // 13 gives one from 1 to 6, and the remainder below adds another from 8 to 13.
    for (int32_t i = 0; i < n / kStepsPerSegment; ++i) {
      step_point(m, work, kStepsPerSegment * i + int32_t(kSegmentLast), f.local(kP1));
      step_point(m, work, kStepsPerSegment * i + int32_t(kSegmentFirst), f.local(kP0));
      segment(m, work, f.base(), uint32_t(i));
      made = uint32_t(i) + 1;
    }
    // A clip at 60 grows to 68 on the next frame; its eight full segments fill the slots, and this
    // return keeps the remaining four steps from becoming a ninth.
    if (made == kSlotCount) return 0;
  }
  const int32_t rest = n % kStepsPerSegment;
  if (rest != 0) {
    step_point(m, work, int32_t(kStepsPerSegment * made), f.local(kP0));
    step_point(m, work, int32_t(kStepsPerSegment * made) + rest, f.local(kP1));
    segment(m, work, f.base(), made);
  }
  return 0;
}

// Clips the beam at walls; the clipped length or 0.
uint32_t St1a_beam_wall_clip(module_instance* m, const st1a_beam_tables& c, uint32_t work) {
  fn_frame f(m, kSegmentFrame);
  const int32_t n = guest_rec{m, work}.get(kLength);
  // Walls are tested one step at a time from the origin outwards, so the nearest one ends the
  // search.
  for (int32_t i = 1; i <= n; ++i) {
    step_point(m, work, i - 1, f.local(kP0));
    step_point(m, work, i, f.local(kP1));
    if (func_80049C54(m, f.local(kP1), f.local(kP0), c.collision, kAnyWall) == 0) continue;
    if (const uint32_t fx = func_80031618(m)) {
      guest_rec e{m, fx}, a{m, f.local(kP0)};
      e.set(kObjFlags, 1);
      e.set(kapu::kObjClass, kFlashClass);
      e.set(kapu::kObjSubtype, kFlashSubtype);
      e.set(kFlashX, uint32_t(a.get(kapu::kSvX)));
      e.set(kFlashY, uint32_t(a.get(kapu::kSvY)));
      e.set(kFlashZ, uint32_t(a.get(kapu::kSvZ)));
    }
    // Counting from 1 keeps a hit on the first step apart from the 0 that means no wall. A failed
    // effect allocation loses the flash but not the clip.
    return uint32_t(i);
  }
  return 0;
}

// Tests the beam's touches.
uint32_t St1a_beam_touch_test(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const int32_t n = guest_rec{m, work}.get(kLength);
  // Only full segments count: length 13 checks slot 0 alone, and below 8 the answer is 0. A slot
  // reports a touch when its top byte is not zero.
  if (n > 7)
    for (int32_t k = 0; k < (n >> 3); ++k)
      if (load_u32(m, work + kSlots + kSlotBytes * uint32_t(k)) > kTouched) return 1;
  return 0;
}

namespace {

constexpr st1a_beam_tables kBeam{0x801330D0};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_beam,
    PORT_LIB_FN(0x80121028, St1a_beam_init, kBeam),
    PORT_LIB_FN(0x801210B8, St1a_beam_main, kBeam),
    PORT_FN(0x80121164, St1a_beam_aim),
    PORT_FN(0x80121418, St1a_beam_hit_segments),
    PORT_LIB_FN(0x80121710, St1a_beam_wall_clip, kBeam),
    PORT_FN(0x801218D0, St1a_beam_touch_test))
