#include "src/stage_common/field/grid_route.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/field_objects.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr field<int8_t> kGroupNo{12};
constexpr field<int8_t> kMemberNo{13};
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kRamp{76};
constexpr field<int16_t> kFacing = kapu::kObjHeading;
constexpr uint32_t kAngles = kapu::kObjAngles;
constexpr uint32_t kMirror = 172;
constexpr uint32_t kMatrix = 140;
constexpr field<uint32_t> kColour{180};
constexpr field<uint32_t> kNodes{204};
constexpr field<uint32_t> kStarts{208};
constexpr field<uint32_t> kSequence{212};
constexpr field<uint8_t> kDir{216};
constexpr field<uint8_t> kNextDir{217};
constexpr field<uint8_t> kNode{218};
constexpr field<uint8_t> kFlags{219};
constexpr uint32_t kCorner = 0x01, kClose = 0x04, kStopRequest = 0x10, kTimed = 0x40;
constexpr field<int16_t> kTarget{220};
constexpr field<int16_t> kArc{222};
constexpr field<int16_t> kFree{224};
constexpr field<int16_t> kPivotX{226};
constexpr field<int16_t> kPivotZ{228};
constexpr field<int16_t> kSeqPos{230};
constexpr field<int16_t> kWait{232};

constexpr uint32_t kRecBytes = 8;
constexpr uint32_t kSequenceMover = 6;
constexpr int32_t kCell = 512;
constexpr int32_t kBias = 64;
constexpr int32_t kQuarter = 1024;
constexpr uint32_t kScaleEighth = 512;
constexpr uint32_t kTiltLength = 256;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kTurnBit = 0x10;

uint32_t start_rec(module_instance* m, uint32_t member) {
  guest_rec w{m, member};
  return w.get(kStarts) + kRecBytes * uint32_t(w.get(kMemberNo));
}
uint32_t node_rec(module_instance* m, uint32_t member, uint32_t node) {
  return guest_rec{m, member}.get(kNodes) + kRecBytes * node;
}
uint32_t byte_at(module_instance* m, uint32_t rec, uint32_t i) { return port::load_u8(m, rec + i); }
uint32_t turn_bit(module_instance* m, uint32_t member) {
  return byte_at(m, node_rec(m, member, guest_rec{m, member}.get(kNode)), 2) & kTurnBit;
}

// The model matrix from the angles, at one eighth of its size.
void pose(module_instance* m, fn_frame& f, uint32_t member, bool yxz) {
  if (yxz)
    RotMatrixYXZ(m, member + kAngles, member + kMatrix);
  else
    RotMatrix(m, member + kAngles, member + kMatrix);
  guest_rec v{m, f.local(0)};
  v.set(kapu::kVecX, kScaleEighth);
  v.set(kapu::kVecY, kScaleEighth);
  v.set(kapu::kVecZ, kScaleEighth);
  ScaleMatrix(m, member + kMatrix, f.local(0));
}
constexpr uint32_t kFrameBytes = 16;

void on_ground(module_instance* m, uint32_t member) {
  guest_rec w{m, member};
  w.set(kapu::kObjPosY, func_8004920C(m, member + kObjPos));
  Grid_mover_tilt(m, member, kTiltLength);
}

// A candidate node is taken when its weight is 0 or the nibble is below it.
bool accepted(module_instance* m, uint32_t member, uint32_t node, uint32_t nibble) {
  const uint32_t k = byte_at(m, node_rec(m, member, node), 2) & 15;
  return k == 0 || nibble < k;
}

}  // namespace

// Member state 0: the group's tables, the start cell and direction, the
// cruise speed as target, on the ground, the model; state 1, behaviour 0.
uint32_t Grid_mover_init(module_instance* m, const grid_route_tables& c, uint32_t member) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, member};
  const int32_t g = w.get(kGroupNo);
  w.set(kNodes, load_u32(m, c.node_tables + 4 * uint32_t(g)));
  w.set(kStarts, load_u32(m, c.start_tables + 4 * uint32_t(g)));
  w.set(kSequence, load_u32(m, c.sequences + 4 * uint32_t(g)));
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  const uint32_t s = start_rec(m, member);
  w.set(kapu::kObjPosY, 0);
  const int32_t x = port::sext16(uint32_t((int32_t(byte_at(m, s, 0)) - kBias) * kCell));
  const int32_t z = port::sext16(uint32_t((int32_t(byte_at(m, s, 1)) - kBias) * kCell));
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPos16X, x << 16);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjPos16Y, 0);
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16Z, z << 16);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kFacing, (byte_at(m, s, 3) & 0x30) << 6);
  for (uint32_t i = 68; i < 84; ++i) store_u8(m, member + i, 0);
  copy8(m, member + kAngles, member + kapu::kObjPrevAngles);
  copy8(m, member + kObjPos, member + kapu::kObjPrevPos);
  copy8(m, member + kapu::kObjPos16 + 8, member + kapu::kObjPrevPos16 + 8);
  copy8(m, member + kapu::kObjPos16, member + kapu::kObjPrevPos16);
  const uint32_t dir = (byte_at(m, s, 3) >> 4) & 3;
  w.set(kDir, dir);
  w.set(kNextDir, dir);
  w.set(kFlags, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kTarget, byte_at(m, s, 2) * 16);
  on_ground(m, member);
  copy8(m, member + kObjPos, member + kMirror);
  w.set(kapu::kObjPos16Y, w.get(kapu::kObjPosY) << 16);
  pose(m, f, member, false);
  w.set(kapu::kObjSubtype, byte_at(m, s, 4));
  w.set(kColour, kGrey);
  func_8002F9C4(m, member, member + kapu::kObjSubtype.offset);
  w.set(kSeqPos, 0);
  w.set(kWait, 0);
  w.set(kBehaviour, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Member state 1: frame-start copies, the behaviour, on the ground, the
// model posed at one eighth and queued for drawing.
uint32_t Grid_mover_main(module_instance* m, const grid_route_tables& c, uint32_t member) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, member};
  copy8(m, member + kObjPos, member + kapu::kObjPrevPos);
  copy8(m, member + kapu::kObjPos16, member + kapu::kObjPrevPos16);
  copy8(m, member + kAngles, member + kapu::kObjPrevAngles);
  copy8(m, member + kapu::kObjPos16 + 8, member + kapu::kObjPrevPos16 + 8);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  call_address(m, load_u32(m, c.behaviours + 4 * w.get(kBehaviour)), member);
  on_ground(m, member);
  copy8(m, member + kObjPos, member + kMirror);
  w.set(kapu::kObjPos16Y, w.get(kapu::kObjPosY) << 16);
  pose(m, f, member, true);
  func_80051B68(m, member, 1, uint32_t(-1), 0x1000008);
  return 0;
}

// Behaviour 0: the first target node, then straight on.
uint32_t Grid_mover_first_pick(module_instance* m, const grid_route_tables& c, uint32_t member) {
  fn_frame f(m);
  Grid_mover_pick_route(m, c, member);
  guest_rec w{m, member};
  w.set(kBehaviour, w.get(kBehaviour) + 1);
  return 0;
}

// The next target node: the group's sequence for a sequence mover (the
// length divides the wrap), else the candidates by weight, two draws on
// the first pick (then the start record's fallback), three later.
uint32_t Grid_mover_pick_route(module_instance* m, const grid_route_tables& c, uint32_t member) {
  fn_frame f(m);
  guest_rec w{m, member};
  const uint32_t s = start_rec(m, member);
  const bool first = w.get(kBehaviour) == 0;
  if (byte_at(m, s, 4) == kSequenceMover) {
    int32_t p = w.get(kSeqPos);
    if (first) {
      p = int32_t(byte_at(m, s, 5));
      w.set(kSeqPos, uint32_t(p));
    }
    w.set(kNode, port::load_u8(m, w.get(kSequence) + uint32_t(p)));
    const int32_t len = port::load_s16(m, c.sequence_rows + kRecBytes * uint32_t(w.get(kGroupNo)));
    // QUIRK: a sequence length of 0 divides by zero and traps, as the
    // game's own does; the stage data never holds one.
    w.set(kSeqPos, uint32_t(port::rem_s(p + 1, len)));
    return 0;
  }
  const uint32_t from = first ? s : node_rec(m, member, w.get(kNode));
  const uint32_t base = first ? 5 : 4;
  const uint32_t c1 = byte_at(m, from, base), c2 = byte_at(m, from, base + 1);
  uint32_t r = rand(m);
  if (accepted(m, member, c1, r & 15)) return w.set(kNode, c1), 0;
  r = rand(m);
  if (accepted(m, member, c2, (r & 0xFF) >> 4)) return w.set(kNode, c2), 0;
  if (first) return w.set(kNode, byte_at(m, s, 7)), 0;
  const uint32_t c3 = byte_at(m, from, 6);
  r = rand(m);
  w.set(kNode, accepted(m, member, c3, (r >> 8) & 15) ? c3 : byte_at(m, from, 7));
  return 0;
}

// The distance to the target node, the corner slow-down and the stop
// request within braking distance, and the speed ramp toward the target
// speed (steps up to 8, or 32 close behind another member).
uint32_t Grid_mover_cell_check(module_instance* m, uint32_t member) {
  fn_frame f(m);
  guest_rec w{m, member};
  const uint32_t n = node_rec(m, member, w.get(kNode));
  const int32_t dx = int32_t(byte_at(m, n, 0)) * kCell - w.get(kapu::kObjPosX) - 32768;
  const int32_t dz = int32_t(byte_at(m, n, 1)) * kCell - w.get(kapu::kObjPosZ) - 32768;
  const int32_t d = (dx < 0 ? -dx : dx) + (dz < 0 ? -dz : dz);
  w.set(kFree, uint32_t(d + 511));
  int32_t v = w.get(kSpeed), r = w.get(kRamp);
  const int32_t t = w.get(kTarget);
  if (!(w.get(kFlags) & (kCorner | kStopRequest))) {
    const uint32_t kind = byte_at(m, n, 2);
    if (kind < 32) {
      if ((((v - 320) * (v - 320)) >> 7) - v + 1344 >= d) {
        w.set(kFlags, w.get(kFlags) | kCorner);
        if (r > 0) r = 0;
        w.set(kRamp, uint32_t(r));
      }
    } else {
      const uint32_t k = kind & 0xE0;
      const int32_t extra = k == 0x40 ? 896 : k == 0x60 ? 1408 : 384;
      if (((v * ((v >> 4) + 6)) >> 4) + extra >= d) {
        r = 0;
        w.set(kRamp, 0);
        w.set(kFlags, w.get(kFlags) | kStopRequest);
      }
    }
  }
  const int32_t limit = (w.get(kFlags) & kClose) ? 32 : 8;
  if (v < t) {
    if (r < 0) {
      r = 1;
      if (v >= t - 13) v = t, r = 0;
    } else if (v < t - 13) {
      if (r < limit) r += 1;
    } else {
      if (r < 3) v = t;
      r = r - 2 < 0 ? 0 : r - 2;
    }
    w.set(kRamp, uint32_t(r));
    v += r;
    if (v > t) {
      w.set(kRamp, 0);
      v = t;
    }
  } else if (v > t) {
    if (r > 0) {
      r = -1;
      if (v <= t + 13) v = t, r = 0;
    } else if (v > t + 13) {
      if (r > -limit) r -= 1;
    } else {
      if (r >= -2) v = t;
      r = r + 2 > 0 ? 0 : r + 2;
    }
    w.set(kRamp, uint32_t(r));
    v += r;
    if (v < t) {
      w.set(kRamp, 0);
      v = t;
    }
  }
  w.set(kSpeed, uint32_t(v));
  return 0;
}

// Behaviour 1: the speed, then into the turn at the node or a step along
// the facing.
uint32_t Grid_mover_straight(module_instance* m, const grid_route_tables& c, uint32_t member) {
  fn_frame f(m);
  guest_rec w{m, member};
  Grid_mover_cell_check(m, member);
  if (Grid_mover_cell_enter(m, c, member) == 1) {
    w.set(kBehaviour, 2);
    w.set(kArc, uint32_t(w.get(kArc)) + ((uint32_t(uint16_t(w.get(kSpeed))) * 3) >> 5));
    Grid_mover_advance(m, member);
  } else {
    func_8002FEA4(m, member, uint32_t(w.get(kSpeed)), 0, 0);
  }
  return 0;
}

// 1 when the member has just crossed its target node's grid line: the
// turn's start (distance run past the node), its pivot and its new
// direction are set; after a timed stop a new node is picked instead.
uint32_t Grid_mover_cell_enter(module_instance* m, const grid_route_tables& c, uint32_t member) {
  fn_frame f(m);
  guest_rec w{m, member};
  if ((w.get(kFlags) & 0xE0) == kTimed) {
    Grid_mover_pick_route(m, c, member);
    w.set(kFlags, w.get(kFlags) & ~kTimed);
    return 0;
  }
  const int32_t facing = w.get(kFacing), d = facing >> 10;
  w.set(kDir, uint32_t(d));
  const uint32_t n = node_rec(m, member, w.get(kNode));
  const int32_t x = w.get(kapu::kObjPosX), z = w.get(kapu::kObjPosZ);
  if (int32_t(byte_at(m, n, 0)) != (x >> 9) + (d == 1 ? 1 : 0) + kBias) return 0;
  if (int32_t(byte_at(m, n, 1)) != (z >> 9) + (facing < kQuarter ? 1 : 0) + kBias) return 0;
  const int32_t q = (z & 511) + (x & 511);
  w.set(kArc, uint32_t(facing < 2 * kQuarter ? 512 - q : q));
  const bool side = (byte_at(m, n, 2) & kTurnBit) != 0;
  const int32_t g = (d + (side ? 2 : 0)) & 2;
  const bool across = (facing & 0x400) != 0;
  const int32_t pz = (z >> 9) + (facing < kQuarter ? 1 : 0) + (across ? ((g ^ 2) - 1) : 0);
  const int32_t px = across ? (x >> 9) + (d == 1 ? 1 : 0) : g + (x >> 9) - (d != 1 ? 1 : 0);
  w.set(kPivotZ, uint32_t((pz & 0xFF) * kCell));
  w.set(kPivotX, uint32_t((px & 0xFF) * kCell));
  w.set(kNextDir, uint32_t(side ? d - 1 : d + 1) & 3);
  return 1;
}

// One point of the quarter-circle turn of radius 512 about the pivot at
// the arc angle, and the facing along it.
uint32_t Grid_mover_advance(module_instance* m, uint32_t member) {
  fn_frame f(m);
  guest_rec w{m, member};
  const int32_t theta = w.get(kArc);
  const int32_t sigma = turn_bit(m, member) ? -1 : 1;
  const int32_t cs = int32_t(rcos(m, uint32_t(theta))) * sigma * 8192;
  const int32_t sn = int32_t(rsin(m, uint32_t(theta))) * 8192;
  const int32_t px = w.get(kPivotX) << 16, pz = w.get(kPivotZ) << 16;
  const uint32_t dir = w.get(kDir);
  int32_t x = 0, z = 0;
  switch (dir & 3) {
    case 0: x = px + cs, z = pz - sn; break;
    case 1: x = px - sn, z = pz - cs; break;
    case 2: x = px - cs, z = pz + sn; break;
    default: x = px + sn, z = pz + cs; break;
  }
  w.set(kapu::kObjPos16X, x);
  w.set(kapu::kObjPos16Z, z);
  func_80030150(m, member + kapu::kObjPos16, member + kObjPos);
  w.set(kFacing, uint32_t(sigma * theta + int32_t(dir) * kQuarter));
  return 0;
}

// Behaviour 2: the speed, the arc run on; past the quarter the member is
// put on the new line by the overshoot, picks its next node and goes
// straight again.
uint32_t Grid_mover_turn(module_instance* m, const grid_route_tables& c, uint32_t member) {
  fn_frame f(m);
  guest_rec w{m, member};
  Grid_mover_cell_check(m, member);
  w.set(kFree, 0x7FFF);
  const int32_t theta = w.get(kArc) + ((uint32_t(uint16_t(w.get(kSpeed))) * 3) >> 5);
  w.set(kArc, uint32_t(theta));
  if (w.get(kArc) <= kQuarter) {
    Grid_mover_advance(m, member);
    return 0;
  }
  const int32_t e = w.get(kArc) - kQuarter;
  const int32_t a = w.get(kDir);
  const bool side = turn_bit(m, member) != 0;
  const int32_t b = port::sext16(uint32_t(side ? -e : e));
  w.set(kFacing, uint32_t(a * kQuarter + (side ? 2048 : 0) + kQuarter) & 0xC00);
  const int32_t px = w.get(kPivotX), pz = w.get(kPivotZ);
  int32_t x = 0, z = 0;
  switch (a & 3) {
    case 0: x = px - b, z = pz - 512; break;
    case 1: x = px - 512, z = pz + b; break;
    case 2: x = px + b, z = pz + 512; break;
    default: x = px + 512, z = pz - b; break;
  }
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16X, x << 16);
  w.set(kapu::kObjPos16Z, z << 16);
  Grid_mover_pick_route(m, c, member);
  w.set(kArc, 0);
  w.set(kBehaviour, 1);
  w.set(kFlags, w.get(kFlags) & ~kCorner);
  return 0;
}

}  // namespace stage_common
