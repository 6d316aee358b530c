// Ground distances from the large objects to the two players, the pick of
// the large object that lies best in front of an object, and a player's
// eye matrix.
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/targets.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

constexpr uint32_t kDistFar = 0xFFFFFFFF;
constexpr uint32_t kDistFarSquared = 0x10000000;  // halved axes: about 32768 units
constexpr uint32_t kDistScale = 2;                // undoes the halving of the axes
constexpr uint32_t kLiveBits = 3;                 // run or draw
constexpr int32_t kEyeHeight = 150;

// The ground distance word of one work to one player.
uint32_t ground_distance(module_instance* m, uint32_t work, uint32_t player) {
  guest_rec w{m, work}, p{m, player};
  int32_t dx = (w.get(kObjPosX) - p.get(kObjPosX)) >> 1;
  int32_t dz = (w.get(kObjPosZ) - p.get(kObjPosZ)) >> 1;
  uint32_t q = sq(dx) + sq(dz);
  return q > kDistFarSquared ? kDistFar : q << kDistScale;
}

// Calls fn for every work of the 960-, 1444- and (when `with_268`) 268-byte
// pools in slot order.
template <typename F>
void each_large_work(bool with_268, F&& fn) {
  for (uint32_t n = 0; n < kPoolWork960.count; ++n) fn(kPoolWork960.base + kPoolWork960.size * n);
  for (uint32_t n = 0; n < kPoolWork1444.count; ++n)
    fn(kPoolWork1444.base + kPoolWork1444.size * n);
  if (!with_268) return;
  for (uint32_t n = 0; n < kPoolWork268.count; ++n) fn(kPoolWork268.base + kPoolWork268.size * n);
}

// A forward vector on the ground, each component cut to 16 bits.
struct ground_dir {
  int32_t x, z;
};
ground_dir forward(module_instance* m, uint32_t angle) {
  return {sext16(0u - rsin(m, angle)), sext16(0u - rcos(m, angle))};
}

}  // namespace

// Renews the ground distance words +128 (player 0) and +132 (player 1) of
// every 960-, 1444- and 268-byte work, in use or not.
uint32_t Obj_player_dist_update(module_instance* m) {
  fn_frame f(m);
  const uint32_t players[2] = {kPl00Work, kPl01Work};
  for (uint32_t k = 0; k < 2; ++k)
    each_large_work(true, [&](uint32_t w) {
      store_u32(m, w + kObjDistPl0.offset + 4 * k, ground_distance(m, w, players[k]));
    });
  return 0;
}

// The live large object within a squared distance that lies best along the
// object's facing (and in front relative to the facing turned by an offset);
// a 1444-byte work only when it scored higher than every 960-byte one.
uint32_t Obj_forward_target_pick(module_instance* m, uint32_t obj, uint32_t offset,
                                 uint32_t limit, int32_t min_score) {
  fn_frame f(m, kVectorSize + kSvectorSize);
  uint32_t v = f.local(0), n = f.local(kVectorSize);
  guest_rec a{m, obj};
  uint32_t t1 = a.get(kPlHeadingOffset) + a.get(kObjHeading);
  ground_dir f1 = forward(m, t1), f2 = forward(m, offset + t1);
  int32_t best = 0;
  uint32_t pick960 = 0, pick1444 = 0;
  each_large_work(false, [&](uint32_t work) {
    guest_rec w{m, work};
    if (!(w.get(kObjFlags) & kLiveBits)) return;
    if (limit < w.get(kObjDistPl0)) return;
    guest_rec d{m, v};
    d.set(kVecX, w.get(kObjPosX) - a.get(kObjPosX));
    d.set(kVecY, 0);
    d.set(kVecZ, w.get(kObjPosZ) - a.get(kObjPosZ));
    VectorNormalS(m, v, n);
    guest_rec u{m, n};
    if (f2.z * u.get(kSvZ) + f2.x * u.get(kSvX) < 0) return;
    int32_t s = f1.z * u.get(kSvZ) + f1.x * u.get(kSvX);
    if (s < min_score || s <= best) return;
    best = s;
    (work >= kPoolWork1444.base ? pick1444 : pick960) = work;
  });
  return pick1444 ? pick1444 : pick960;
}

// Builds the view matrix of player p's eye, 150 units above the position,
// looking along the heading plus the heading offset and pitched by `pitch`.
uint32_t Pl_eye_matrix(module_instance* m, uint32_t out, uint32_t p, uint32_t pitch) {
  fn_frame f(m, kSvectorSize + 2 * kMatrixSize + kVectorSize);
  uint32_t angles = f.local(0), r = f.local(kSvectorSize);
  uint32_t t = r + kMatrixSize, v = t + kMatrixSize;
  guest_rec pl{m, kPl00Work + kPlWorkSize * p};
  guest_rec a{m, angles};
  a.set(kSvX, (0u - pitch) & kAngleMask);
  a.set(kSvY, ((pl.get(kObjHeading) + pl.get(kPlHeadingOffset)) & kAngleMask) ^ kHalfTurn);
  a.set(kSvZ, 0);
  RotMatrixYXZ(m, angles, r);
  TransposeMatrix(m, r, t);
  guest_rec vec{m, v};
  vec.set(kVecX, -pl.get(kObjPosX));
  vec.set(kVecY, kEyeHeight - pl.get(kObjPosY));
  vec.set(kVecZ, -pl.get(kObjPosZ));
  ApplyMatrixLV(m, t, v, t + kMatTx.offset);
  for (uint32_t k = 0; k < kMatrixSize; k += 4) store_u32(m, out + k, load_u32(m, t + k));
  return out;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_distances,
    PORT_FN(0x800355F0, Pl_eye_matrix),
    PORT_FN(0x80035C90, Obj_forward_target_pick),
    PORT_FN(0x8003606C, Obj_player_dist_update))
