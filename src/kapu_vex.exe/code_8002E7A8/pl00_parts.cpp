// The player's skeleton: 15 parts in a tree fixed in code, walked with a
// running chain matrix in the scratchpad and a small matrix stack for the
// branch points. Two legs hang from a first evaluation of the body part; the
// head and both arms from a second one, whose groups may follow the second
// animation channel. Each part gets a scaled matrix and a joint point in the
// player work, and the head a point above it.
#include "src/kapu_vex.exe/code_8002E7A8/obj_anim.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_anim.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// The running transform of the walk.
constexpr uint32_t kChainMatrix = 0x1F8000C0;  // scratchpad, reused by other phases
// The matrix stack grows down from its empty top; the word holds the top.
constexpr uint32_t kMatrixStackTop = 0x80098A80;
constexpr uint32_t kMatrixStackEmpty = 0x800BC728;
// The player's drawing scale (4.12, before the view level) and the address
// of its part offset table (entry i for part i).
constexpr uint32_t kPlDrawScale = 0x80097CFC;
constexpr uint32_t kPlPartOffsets = 0x800DD600;
constexpr uint32_t kPartOffsetSize = 8;

constexpr uint32_t kJointEighths = 7;  // the joint lies 1/8 of the way to the chain
constexpr uint32_t kJointRound = 4;
constexpr uint32_t kJointShift = 3;
constexpr int32_t kHeadLift = -150;      // the head point, along the head's -y
constexpr int32_t kTurnToHead = 5;       // the upper-body turn counts five times at the head
constexpr uint32_t kSecondChannel = 16;  // pose entry e of the second channel is e + 16

// Upper-body selector: which groups follow the second channel.
constexpr int32_t kSelArmsA = 1, kSelArmsB = 2, kSelAll = 3;

const port::field<int16_t> kSvAxes[3] = {kSvX, kSvY, kSvZ};
const port::field<int32_t> kMatT[3] = {kMatTx, kMatTy, kMatTz};

uint32_t entry(uint32_t e) { return kPoseBuffer + kPoseEntrySize * e; }

void copy_matrix(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < kMatrixSize; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

// Frame of the chain step.
constexpr uint32_t kStepShifted = 0;                        // SVECTOR
constexpr uint32_t kStepMoved = kStepShifted + kSvectorSize;  // VECTOR
constexpr uint32_t kStepRot = kStepMoved + kVectorSize;       // MATRIX
constexpr uint32_t kStepScale = kStepRot + kMatrixSize;       // VECTOR
constexpr uint32_t kStepFrameBytes = kStepScale + kVectorSize;

// Frame of the skeleton walk.
constexpr uint32_t kWalkAngles = 0;                        // SVECTOR
constexpr uint32_t kWalkLift = kWalkAngles + kSvectorSize;  // SVECTOR
constexpr uint32_t kWalkOut = kWalkLift + kSvectorSize;     // VECTOR
constexpr uint32_t kWalkFrameBytes = kWalkOut + kVectorSize;

// Frame of Matrix_child_make.
constexpr uint32_t kChildMoved = 0;                       // VECTOR
constexpr uint32_t kChildRot = kChildMoved + kVectorSize;  // MATRIX
constexpr uint32_t kChildFrameBytes = kChildRot + kMatrixSize;

}  // namespace

// One step of the skeleton walk: move the chain by its rotation of the
// part's offset, turn it by the part's angles, store the part's joint point
// (an eighth of the way from the position to the chain's origin) and its
// matrix scaled by the drawing scale. The chain itself stays unscaled.
uint32_t Pl00_part_chain_step(module_instance* m, uint32_t work, uint32_t part, uint32_t angles,
                              uint32_t offset) {
  fn_frame f(m, kStepFrameBytes);
  uint32_t level = load_u8(m, kViewLevel);
  guest_rec o{m, offset}, s{m, f.local(kStepShifted)}, v{m, f.local(kStepMoved)};
  guest_rec chain{m, kChainMatrix};
  for (const auto& c : kSvAxes) s.set(c, port::shl(uint32_t(o.get(c)), level));
  ApplyMatrix(m, kChainMatrix, s.addr, v.addr);
  RotMatrix(m, angles, f.local(kStepRot));
  MulMatrix(m, kChainMatrix, f.local(kStepRot));
  const port::field<int32_t> moved[3] = {kVecX, kVecY, kVecZ};
  for (uint32_t a = 0; a < 3; ++a) chain.set(kMatT[a], uint32_t(chain.get(kMatT[a])) + uint32_t(v.get(moved[a])));
  guest_rec joint{m, work + kPlJoints + kSvectorSize * part};
  guest_rec pos{m, work + kObjPos};
  for (uint32_t a = 0; a < 3; ++a) {
    int32_t p = sext16(port::shl(uint32_t(pos.get(kSvAxes[a])), level));
    uint32_t t = uint32_t(chain.get(kMatT[a]));
    joint.set(kSvAxes[a], uint32_t(port::sar(int32_t(t + kJointEighths * uint32_t(p) + kJointRound), kJointShift)));
  }
  uint32_t mat = work + kPlPartMatrices + kMatrixSize * part;
  copy_matrix(m, kChainMatrix, mat);
  uint32_t scale = port::shl(load_u32(m, kPlDrawScale), level);
  guest_rec k{m, f.local(kStepScale)};
  k.set(kVecX, scale);
  k.set(kVecY, scale);
  k.set(kVecZ, scale);
  ScaleMatrix(m, mat, k.addr);
  return 0;
}

// Builds the player's 15 part matrices, joint points and head point from the
// pose buffer; the torso and the two arm groups take their angles from the
// channel the upper-body selector names.
uint32_t Pl00_parts_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m, kWalkFrameBytes);
  Matrix_stack_reset(m);
  uint32_t level = load_u8(m, kViewLevel);
  guest_rec w{m, work}, chain{m, kChainMatrix};
  uint32_t offsets = load_u32(m, kPlPartOffsets);
  auto offset = [&](uint32_t i) { return offsets + kPartOffsetSize * i; };
  auto step = [&](uint32_t part, uint32_t angles, uint32_t off) {
    Pl00_part_chain_step(m, work, part, angles, off);
  };

  guest_rec angles{m, f.local(kWalkAngles)};
  angles.set(kSvX, 0);
  angles.set(kSvY, uint32_t(w.get(kObjHeading) - w.get(kPlHeadingOffset)));
  angles.set(kSvZ, 0);
  RotMatrix(m, angles.addr, kChainMatrix);
  chain.set(kMatTx, port::shl(uint32_t(w.get(kObjPosX)), level));
  chain.set(kMatTy, port::shl(uint32_t(w.get(kObjPosY)), level));
  chain.set(kMatTz, port::shl(uint32_t(w.get(kObjPosZ)), level));
  copy_matrix(m, kChainMatrix, work + kPlRootMatrix);

  // Legs, from the first evaluation of part 0 (main channel).
  Matrix_push(m, kChainMatrix);
  step(0, entry(1), entry(0));
  step(8, entry(9), offset(8));
  Matrix_push(m, kChainMatrix);
  for (uint32_t p = 9; p <= 11; ++p) step(p, entry(p + 1), offset(p));
  Matrix_pop(m, kChainMatrix);
  for (uint32_t p = 12; p <= 14; ++p) step(p, entry(p + 1), offset(p));
  Matrix_pop(m, kChainMatrix);

  int32_t s = w.get(kPlUpperSelector);
  bool any = s == kSelArmsA || s == kSelArmsB || s == kSelAll;
  uint32_t torso = any ? kSecondChannel : 0;
  uint32_t arms_a = (s == kSelArmsA || s == kSelAll) ? kSecondChannel : 0;
  uint32_t arms_b = (s == kSelArmsB || s == kSelAll) ? kSecondChannel : 0;

  step(0, entry(1 + torso), entry(0));
  Matrix_push(m, kChainMatrix);
  guest_rec neck{m, entry(2 + torso)};
  angles.set(kSvX, neck.get(kSvX));
  angles.set(kSvY, uint32_t(neck.get(kSvY) + kTurnToHead * w.get(kPlTurnStep)));
  angles.set(kSvZ, neck.get(kSvZ));
  step(1, angles.addr, offset(1));
  guest_rec lift{m, f.local(kWalkLift)}, out{m, f.local(kWalkOut)};
  lift.set(kSvX, 0);
  lift.set(kSvY, kHeadLift);
  lift.set(kSvZ, 0);
  ApplyMatrix(m, kChainMatrix, lift.addr, out.addr);
  guest_rec head{m, work + kPlHeadPoint};
  const port::field<int32_t> outs[3] = {kVecX, kVecY, kVecZ};
  for (uint32_t a = 0; a < 3; ++a)
    head.set(kSvAxes[a], uint32_t(chain.get(kMatT[a])) + uint32_t(out.get(outs[a])));
  Matrix_pop(m, kChainMatrix);

  Matrix_push(m, kChainMatrix);
  for (uint32_t p = 2; p <= 4; ++p) step(p, entry(p + 1 + arms_a), offset(p));
  Matrix_pop(m, kChainMatrix);
  Matrix_push(m, kChainMatrix);
  for (uint32_t p = 5; p <= 7; ++p) step(p, entry(p + 1 + arms_b), offset(p));
  Matrix_pop(m, kChainMatrix);
  return 0;
}

// Empties the matrix stack.
uint32_t Matrix_stack_reset(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kMatrixStackTop, kMatrixStackEmpty);
  return 0;
}

// Pushes a copy of a matrix.
// QUIRK: the stack has no bound; the skeleton walk goes two entries deep.
uint32_t Matrix_push(module_instance* m, uint32_t matrix) {
  fn_frame f(m);
  uint32_t top = load_u32(m, kMatrixStackTop) - kMatrixSize;
  store_u32(m, kMatrixStackTop, top);
  copy_matrix(m, matrix, top);
  return 0;
}

// Copies the top matrix out and drops it.
uint32_t Matrix_pop(module_instance* m, uint32_t matrix) {
  fn_frame f(m);
  uint32_t top = load_u32(m, kMatrixStackTop);
  copy_matrix(m, top, matrix);
  store_u32(m, kMatrixStackTop, top + kMatrixSize);
  return 0;
}

// A child's matrix: the parent moved by its own rotation of the offset (not
// shifted by the view level), then turned by the angles.
uint32_t Matrix_child_make(module_instance* m, uint32_t parent, uint32_t out, uint32_t angles,
                           uint32_t offset) {
  fn_frame f(m, kChildFrameBytes);
  copy_matrix(m, parent, kChainMatrix);
  guest_rec chain{m, kChainMatrix}, v{m, f.local(kChildMoved)};
  ApplyMatrix(m, kChainMatrix, offset, v.addr);
  const port::field<int32_t> moved[3] = {kVecX, kVecY, kVecZ};
  for (uint32_t a = 0; a < 3; ++a)
    chain.set(kMatT[a], uint32_t(chain.get(kMatT[a])) + uint32_t(v.get(moved[a])));
  RotMatrix(m, angles, f.local(kChildRot));
  MulMatrix(m, kChainMatrix, f.local(kChildRot));
  copy_matrix(m, kChainMatrix, out);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_parts,
    PORT_FN(0x800325D4, Pl00_parts_matrix),
    PORT_FN(0x800331A0, Pl00_part_chain_step),
    PORT_FN(0x800333A0, Matrix_stack_reset),
    PORT_FN(0x800333B4, Matrix_push),
    PORT_FN(0x8003340C, Matrix_pop),
    PORT_FN(0x80033D80, Matrix_child_make))
