/*
 * Moves a shot's work by one frame and turns its path into attack volumes. Position lives in the
 * work as 16.16 words, a whole-unit copy and last frame's copies of both. A frame therefore saves
 * the old position, adds the velocity, derives the whole units and then registers the segment,
 * since each step reads what the one before left. The aim helpers stand apart: they build a
 * direction in scratch memory supplied by the caller.
 */
#include "src/stage_common/weapon_shot.h"

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjPrevPos;
using kapu::kObjPrevPos16;

constexpr uint32_t kPos16Tail = kObjPos16 + 8;  // z and the word after it
constexpr uint32_t kPrevPos16Tail = kObjPrevPos16 + 8;
constexpr int32_t kForwardZ = -4096;  // the unit forward vector (0, 0, -1) in 4.12
constexpr int32_t kVelScale = 256;  // a velocity unit moves the 16.16 position by 256

}  // namespace

void clear_record(module_instance* m, uint32_t record) {
  store_u32(m, record, 0);
  store_u32(m, record + 4, 0);
}

// Must run before shot_move and shot_place, which overwrite the source; afterwards the old
// position would be lost and the back segment would have no length.
void shot_keep_previous(module_instance* m, uint32_t w) {
  copy8(m, w + kObjPos16, w + kObjPrevPos16);
  copy8(m, w + kObjPos, w + kObjPrevPos);
  copy8(m, w + kPos16Tail, w + kPrevPos16Tail);
}

void shot_move(module_instance* m, uint32_t w) {
  guest_rec s{m, w};
  // Velocity 256 adds 65536, one whole unit a frame; velocity 64 adds a quarter, which stays in
  // the low halfword until it carries.
  s.set(kapu::kObjPos16X, s.get(kapu::kObjPos16X) + s.get(kapu::kObjVelX) * kVelScale);
  s.set(kapu::kObjPos16Y, s.get(kapu::kObjPos16Y) + s.get(kapu::kObjVelY) * kVelScale);
  s.set(kapu::kObjPos16Z, s.get(kapu::kObjPos16Z) + s.get(kapu::kObjVelZ) * kVelScale);
}

void shot_place(module_instance* m, uint32_t w, uint32_t mirror) {
  guest_rec s{m, w}, c{m, w + mirror};
  // The shift rounds down, not toward zero: 0x00018000 (1.5) gives 1, and 0xFFFE8000 (-1.5) gives
  // -2.
  const int32_t x = s.get(kapu::kObjPos16X) >> 16, y = s.get(kapu::kObjPos16Y) >> 16,
                z = s.get(kapu::kObjPos16Z) >> 16;
  s.set(kapu::kObjPosX, x);
  s.set(kapu::kObjPosY, y);
  s.set(kapu::kObjPosZ, z);
  c.set(kapu::kSvX, x);
  c.set(kapu::kSvY, y);
  c.set(kapu::kSvZ, z);
}

uint32_t shot_group(module_instance* m, uint32_t w) {
  return guest_rec{m, w}.get(kapu::kShotOwner) != 0 ? kapu::kHitGroupPlayer1
                                                     : kapu::kHitGroupPlayer0;
}

uint32_t shot_segment(module_instance* m, uint32_t w, uint32_t a, uint32_t sa, uint32_t b,
                      uint32_t sb, uint32_t group, uint32_t record, uint32_t hit) {
  return func_8003430C(m, a, sa, b, sb, kapu::kHitSegmentFirst, group,
                       guest_rec{m, w}.get(kapu::kObjSlotId), record, hit, 0, kapu::kShotLinkLow);
}

// Sweeping back to the old position covers the gap a fast shot jumps: moving from x 100 to 160, it
// still meets a target at 130.
uint32_t shot_back_segment(module_instance* m, uint32_t w, uint32_t size, uint32_t hit) {
  return shot_segment(m, w, w + kObjPos, size, w + kObjPrevPos, size, shot_group(m, w),
                      w + kapu::kShotHitRecord, hit);
}

bool shot_touched(module_instance* m, uint32_t w, uint32_t damage) {
  // The check runs on every call, so its effects on the map never depend on the contact flags,
  // which are read only when it returns 0.
  return func_80037694(m, w, damage) != 0 || guest_rec{m, w}.get(kapu::kShotContact) != 0;
}

void copy_xyz(module_instance* m, uint32_t from, uint32_t to) {
  guest_rec a{m, from}, b{m, to};
  b.set(kapu::kSvX, a.get(kapu::kSvX));
  b.set(kapu::kSvY, a.get(kapu::kSvY));
  b.set(kapu::kSvZ, a.get(kapu::kSvZ));
}

uint32_t shot_point(module_instance* m, uint32_t w, uint32_t point, uint32_t size, uint32_t group,
                    uint32_t record, uint32_t hit) {
  return func_800341BC(m, point, size, 0, group, guest_rec{m, w}.get(kapu::kObjSlotId), record,
                       hit, 0, kapu::kShotLinkLow);
}

namespace {

// RotMatrixYXZ of the angles into `matrix`; the forward vector set up
// beside them for the ApplyMatrix that follows.
uint32_t aim_rotate(module_instance* m, uint32_t scratch, int32_t pitch, int32_t heading,
                    int32_t roll, uint32_t matrix) {
  // Scratch layout: angles at 0, forward vector at 8 and, in the scaled form, the factors at 16 to
  // 31.
  const uint32_t angles = scratch, forward = scratch + kapu::kSvectorSize;
  guest_rec r{m, angles}, v{m, forward};
  r.set(kapu::kSvX, pitch);
  r.set(kapu::kSvY, heading);
  r.set(kapu::kSvZ, roll);
  RotMatrixYXZ(m, angles, matrix);
  v.set(kapu::kSvX, 0);
  v.set(kapu::kSvY, 0);
  v.set(kapu::kSvZ, kForwardZ);
  return forward;
}

}  // namespace

void aim_direction(module_instance* m, uint32_t scratch, int32_t pitch, int32_t heading,
                   int32_t roll, uint32_t matrix, uint32_t out) {
  const uint32_t forward = aim_rotate(m, scratch, pitch, heading, roll, matrix);
  // With all angles 0 the matrix is the identity and the result is (0, 0, -4096).
  ApplyMatrix(m, matrix, forward, out);
}

void aim_direction_scaled(module_instance* m, uint32_t scratch, int32_t pitch, int32_t heading,
                          int32_t roll, uint32_t matrix, int32_t s, uint32_t out) {
  const uint32_t forward = aim_rotate(m, scratch, pitch, heading, roll, matrix);
  // The factors go past the forward vector, which ApplyMatrix still needs. The matrix stays scaled
  // for the caller; 4096 is 1.0, so 8192 doubles the direction's length.
  scale_matrix(m, scratch + 2 * kapu::kSvectorSize, matrix, s, s, s);
  ApplyMatrix(m, matrix, forward, out);
}

void scale_matrix(module_instance* m, uint32_t scratch, uint32_t matrix, int32_t sx, int32_t sy,
                  int32_t sz) {
  guest_rec f{m, scratch};
  f.set(kapu::kVecX, sx);
  f.set(kapu::kVecY, sy);
  f.set(kapu::kVecZ, sz);
  ScaleMatrix(m, matrix, scratch);
}

int32_t weapon_level(module_instance* m, uint32_t id, uint32_t k) {
  // Sign extension makes a byte of 0xFF read as -1.
  return load_s8(m, kapu::weapon_level_addr(id, k));
}

// Writes to the work without testing it, so the caller must first rule out a 0 from a full pool.
void burst_setup(module_instance* m, uint32_t e, uint32_t size) {
  guest_rec b{m, e};
  b.set(kapu::kObjClassSubtype, kapu::kFxBurst);
  b.set(kapu::kObjFlags, kapu::kFxBurstFlags);
  b.set(kapu::kFxBurstSide, kapu::kFxSideShot);
  b.set(kapu::kFxBurstSize, size);
}

}  // namespace stage_common
