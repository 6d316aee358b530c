// The frame's hit list: registering points and segments, the receiver slots
// that follow a hit record, the per-frame pair step that writes contacts
// into hit records, and the player's interaction target pick.
#include "src/kapu_vex.exe/code_80027678/draw_passes.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/slot_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/targets.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// Frame-timing words shared with the drawing of the players (Draw_profile
// words that the draw passes fill for their own sections).
constexpr uint32_t kTimeWalkStart = 0x800D9BF4;
constexpr uint32_t kTimeWalkEnd = 0x800D9BF8;
constexpr uint32_t kTimeMask = 0xFFFF;
constexpr uint32_t kVSyncNow = 1;

// Interaction reach: 2000 units per axis and 2000 squared overall.
constexpr int32_t kReachAxis = 2000;
constexpr int32_t kReachSquared = 4000000;
constexpr uint32_t kTargetHoldFrames = 24;

// Segments are sampled in eighths of their length.
constexpr uint32_t kEighths = 8;
constexpr uint32_t kSingleSample = 9;  // a point: one sample, the loop ends
constexpr uint32_t kEndRadiusMask = 0x7FC;

uint32_t entry_addr(uint32_t i) { return kHitList + kHitEntrySize * i; }
uint32_t effect_addr(uint32_t i) { return kHitEffects + 4 * i; }
uint32_t record_of(uint32_t link) { return (link & kLinkRecordMask) | kHitRecordBase; }
uint32_t seg_code(uint32_t flags) { return (flags >> kHitSegShift) & kHitSegMask; }
uint32_t type_of(uint32_t flags) { return flags >> kHitTypeShift; }
bool types_meet(module_instance* m, uint32_t row, uint32_t type) {
  return (load_u8(m, kHitTypeMatrix + row) & (0x80u >> type)) != 0;
}

// Copies the 8 bytes of a position (fourth halfword included).
void copy_point(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// Fills one list entry; the flags overwrite the copied fourth halfword.
void put_entry(module_instance* m, uint32_t i, uint32_t pos, uint32_t radius, uint32_t flags,
               uint32_t link, uint32_t effect) {
  uint32_t e = entry_addr(i);
  copy_point(m, pos, e);
  store_u32(m, e + kHitLink.offset, link);
  // QUIRK: a radius of 2048 or more spills into the segment code and type.
  store_u16(m, e + kHitFlags.offset, flags | (radius >> kHitRadiusShift));
  store_u32(m, effect_addr(i), effect);
}

// The receiver slots now in use among `follow`, slot n as bit (31 - n).
template <typename F>
void each_receiver(uint32_t follow, F&& fn) {
  for (uint32_t n = 0; n < kRecvSlots; ++n)
    if (follow & (kSlotBit0 >> n)) fn(n);
}

uint32_t receiver_work(module_instance* m, uint32_t n) { return load_u32(m, kRecvTable + 4 * n); }

// The index of the first entry after the party starting at entry i.
uint32_t party_next(module_instance* m, uint32_t i) {
  return i + (seg_code(load_u16(m, entry_addr(i) + kHitFlags.offset)) ? 2 : 1);
}

// One side of a touching pair: what party `to` takes from party `from`.
void take_contact(module_instance* m, uint32_t to, uint32_t from) {
  guest_rec et{m, entry_addr(to)}, ef{m, entry_addr(from)};
  uint32_t link = et.get(kHitLink);
  uint32_t own_effect = load_u32(m, effect_addr(to));
  uint32_t other_effect = load_u32(m, effect_addr(from));
  uint32_t other_flags = ef.get(kHitFlags);
  guest_rec rec{m, record_of(link)};
  uint32_t power = (own_effect >> (kEffectIgnoreTop - type_of(other_flags))) & 1
                       ? 0
                       : other_effect & kEffectPowerMask;
  rec.set(kHitRecReceived,
          (rec.get(kHitRecReceived) | (other_effect & kEffectKindMask)) + power);
  if (!(link & kLinkDetails)) return;
  if (seg_code(other_flags)) {
    guest_rec end{m, entry_addr(from + 1)};
    rec.set(kHitRecDetailX, ef.get(kHitX) - end.get(kHitX));
    rec.set(kHitRecDetailY, ef.get(kHitY) - end.get(kHitY));
    rec.set(kHitRecDetailZ, ef.get(kHitZ) - end.get(kHitZ));
    rec.set(kHitRecDetailIsPoint, 0);
  } else {
    rec.set(kHitRecDetailX, ef.get(kHitX));
    rec.set(kHitRecDetailY, ef.get(kHitY));
    rec.set(kHitRecDetailZ, ef.get(kHitZ));
    rec.set(kHitRecDetailIsPoint, 1);
  }
}

// A party's sampling: its step in eighths, its travel per eighth along the
// segment and the change of its radius per eighth (times 8).
struct party_steps {
  uint32_t step = kSingleSample;
  int32_t dx = 0, dy = 0, dz = 0, dr = 0;
};

party_steps steps_of(module_instance* m, uint32_t i, uint32_t flags) {
  party_steps p;
  uint32_t code = seg_code(flags);
  if (!code) return p;
  guest_rec a{m, entry_addr(i)}, b{m, entry_addr(i + 1)};
  p.step = kEighths >> code;
  p.dx = b.get(kHitX) - a.get(kHitX);
  p.dy = b.get(kHitY) - a.get(kHitY);
  p.dz = b.get(kHitZ) - a.get(kHitZ);
  int32_t end_radius = int32_t((b.get(kHitFlags) << kHitRadiusShift) & kEndRadiusMask);
  p.dr = end_radius - int32_t((flags & kHitRadiusMask) << kHitRadiusShift);
  return p;
}

}  // namespace

// Empties the hit list, frees every receiver slot and marked-target record
// and forgets the remembered interaction target (room change).
uint32_t Hit_list_reset(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kHitCount, 0);
  store_u32(m, kRecvMask, kRecvFreeMask);
  for (uint32_t k = 0; k < kMarkedRecCount; ++k)
    store_u8(m, kMarkedRecs + kMarkedRecSize * k + kMarkedSlot, 0);
  store_u32(m, kMarkedCount, 0);
  store_u32(m, kRememberedTarget, 0);
  store_u32(m, kTargetHold, 0);
  return 0;
}

// Registers a point volume for this frame's pair step and hands its position
// to every receiver that follows the record; 0 when the list is full.
uint32_t func_800341BC(module_instance* m, uint32_t pos, uint32_t radius, uint32_t flags1,
                       uint32_t flags2, uint32_t slot, uint32_t record, uint32_t effect,
                       uint32_t link_bits, uint32_t target_flags) {
  fn_frame f(m);
  uint32_t i = load_u32(m, kHitCount);
  if (i > kHitCapacity - 1) return 0;
  uint32_t link = (slot << kLinkSlotShift) | (record & kLinkRecordMask) | link_bits;
  put_entry(m, i, pos, radius, flags1 | flags2, link, effect);
  store_u32(m, kHitCount, i + 1);
  guest_rec rec{m, record};
  uint32_t follow = load_u32(m, kRecvMask) & rec.get(kHitRecFollow);
  if (follow & kNotATarget) follow &= ~kTargetFlagsMask;
  rec.set(kHitRecFollow, target_flags | follow);
  each_receiver(follow, [&](uint32_t n) { copy_point(m, pos, receiver_work(m, n) + kRecvPoint); });
  return 1;
}

// Registers a segment volume (two entries, start point first); receivers
// that follow the record get its midpoint. 0 when fewer than two entries
// are free.
uint32_t func_8003430C(module_instance* m, uint32_t pos1, uint32_t radius1, uint32_t pos2,
                       uint32_t radius2, uint32_t flags1, uint32_t flags2, uint32_t slot,
                       uint32_t record, uint32_t effect, uint32_t link_bits,
                       uint32_t target_flags) {
  fn_frame f(m);
  uint32_t i = load_u32(m, kHitCount);
  if (i > kHitCapacity - 2) return 0;
  uint32_t link = (slot << kLinkSlotShift) | (record & kLinkRecordMask) | link_bits;
  put_entry(m, i, pos1, radius1, flags1 | flags2, link, effect);
  put_entry(m, i + 1, pos2, radius2, flags1 | flags2, link, effect);
  store_u32(m, kHitCount, i + 2);
  guest_rec rec{m, record};
  uint32_t follow = load_u32(m, kRecvMask) & rec.get(kHitRecFollow);
  rec.set(kHitRecFollow, target_flags | follow);
  guest_rec a{m, pos1}, b{m, pos2};
  each_receiver(follow, [&](uint32_t n) {
    guest_rec r{m, receiver_work(m, n)};
    r.set(kRecvPointX, (a.get(kSvX) + b.get(kSvX)) >> 1);
    r.set(kRecvPointY, (a.get(kSvY) + b.get(kSvY)) >> 1);
    r.set(kRecvPointZ, (a.get(kSvZ) + b.get(kSvZ)) >> 1);
    r.set(kRecvPointPad, 0);
  });
  return 1;
}

// Makes a work follow a hit record: every registration of the record's
// owner copies its position to the work's target point. Returns the slot,
// or -1 when all 24 are taken.
uint32_t Hit_receiver_claim(module_instance* m, uint32_t receiver, uint32_t record) {
  fn_frame f(m);
  uint32_t mask = load_u32(m, kRecvMask);
  if ((mask & kRecvSlotBits) == kRecvSlotBits) return uint32_t(-1);
  uint32_t n = 0;
  while (mask & (kSlotBit0 >> n)) ++n;
  store_u32(m, kRecvMask, mask | (kSlotBit0 >> n));
  guest_rec rec{m, record};
  rec.set(kHitRecFollow, rec.get(kHitRecFollow) | (kSlotBit0 >> n));
  store_u32(m, kRecvTable + 4 * n, receiver);
  return n;
}

// Releases a receiver slot; the record drops it at its next registration.
uint32_t func_800354E0(module_instance* m, uint32_t slot) {
  fn_frame f(m);
  store_u32(m, kRecvMask, load_u32(m, kRecvMask) & ~(kSlotBit0 >> (slot & 31)));
  return 0;
}

// Zeroes the target point of every receiver in use, so a receiver whose
// target does not register this frame reads all zeros.
uint32_t Hit_receiver_points_clear(module_instance* m) {
  fn_frame f(m);
  uint32_t mask = load_u32(m, kRecvMask);
  if (!(mask & kRecvSlotBits)) return 0;
  each_receiver(mask, [&](uint32_t n) {
    uint32_t w = receiver_work(m, n);
    store_u32(m, w + kRecvPoint, 0);
    store_u32(m, w + kRecvPoint + 4, 0);
  });
  return 0;
}

// Tests one pair of parties (points or sampled segments) and, when they
// touch, writes power, kind bits and contact details into both hit records.
// A segment party advances its index word to its second entry.
uint32_t Hit_pair_test(module_instance* m, uint32_t i_word, uint32_t j_word) {
  fn_frame f(m);
  uint32_t i = load_u32(m, i_word), j = load_u32(m, j_word);
  guest_rec ei{m, entry_addr(i)}, ej{m, entry_addr(j)};
  uint32_t fi = ei.get(kHitFlags), fj = ej.get(kHitFlags);
  uint32_t si = fi & kHitRadiusMask, sj = fj & kHitRadiusMask;
  uint32_t sum = si + sj;
  party_steps pi = steps_of(m, i, fi), pj = steps_of(m, j, fj);
  if (seg_code(fi)) store_u32(m, i_word, i + 1);
  if (seg_code(fj)) store_u32(m, j_word, j + 1);

  int32_t dx = ei.get(kHitX) - ej.get(kHitX);
  int32_t dy = ei.get(kHitY) - ej.get(kHitY);
  int32_t dz = ei.get(kHitZ) - ej.get(kHitZ);
  auto near = [&](int32_t d) { return uint32_t(d) + 4 * sum <= 8 * sum; };
  if (!near(dx) || !near(dy) || !near(dz)) return 0;

  dx *= 8, dy *= 8, dz *= 8;
  int32_t r = int32_t(sum << 5);
  for (uint32_t s = 0; s <= kEighths; s += pi.step) {
    int32_t qx = dx, qy = dy, qz = dz, q_r = r;
    for (uint32_t t = 0; t <= kEighths; t += pj.step) {
      uint32_t reach = uint32_t(q_r) >> 3;
      // QUIRK: the squares and their sum wrap in 32 bits.
      uint32_t dist = uint32_t(sq(qx / 8)) + uint32_t(sq(qy / 8)) + uint32_t(sq(qz / 8));
      if (int32_t(reach * reach) >= int32_t(dist)) {
        take_contact(m, i, j);
        take_contact(m, j, i);
        return 0;
      }
      qx -= int32_t(pj.step) * pj.dx;
      qy -= int32_t(pj.step) * pj.dy;
      qz -= int32_t(pj.step) * pj.dz;
      q_r += int32_t(pj.step) * pj.dr;
    }
    dx += int32_t(pi.step) * pi.dx;
    dy += int32_t(pi.step) * pi.dy;
    dz += int32_t(pi.step) * pi.dz;
    r += int32_t(pi.step) * pi.dr;
  }
  return 0;
}

// The frame's hit step: the player's shot and interaction targets, then
// every pair of registered volumes whose types meet and whose owners differ.
// The list is empty afterwards.
uint32_t Hit_list_process(module_instance* m) {
  fn_frame f(m, 8);
  uint32_t i_word = f.local(0), j_word = f.local(4);
  uint32_t t0 = VSync(m, kVSyncNow);
  store_u32(m, kProfileStart, t0);
  Pl_shot_target_step(m);
  store_u32(m, kInteractTarget, Pl_interact_target_pick(m, kPl00Work));
  uint32_t n = load_u32(m, kHitCount);
  store_u32(m, kHitCount, 0);
  if (int32_t(n) <= 1) return 0;
  store_u32(m, kTimeWalkStart, (VSync(m, kVSyncNow) - t0) & kTimeMask);
  for (uint32_t i = 0; i < n - 1; i = party_next(m, i)) {
    guest_rec ei{m, entry_addr(i)};
    uint32_t row = type_of(ei.get(kHitFlags));
    for (uint32_t j = party_next(m, i); j < n; j = party_next(m, j)) {
      guest_rec ej{m, entry_addr(j)};
      if (!types_meet(m, row, type_of(ej.get(kHitFlags)))) continue;
      if ((ei.get(kHitLink) ^ ej.get(kHitLink)) < (1u << kLinkSlotShift)) continue;
      store_u32(m, i_word, i);
      store_u32(m, j_word, j);
      Hit_pair_test(m, i_word, j_word);
    }
  }
  store_u32(m, kTimeWalkEnd, (VSync(m, kVSyncNow) - t0) & kTimeMask);
  return 0;
}

// Steps the four target markers, hands every sensed object in reach to
// them, and returns the work of the nearest interaction target of this
// player within 2000 units (0 for none); a new choice holds for 24 frames.
uint32_t Pl_interact_target_pick(module_instance* m, uint32_t player) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kMarkedRecCount; ++k)
    Marked_target_step(m, kMarkedRecs + kMarkedRecSize * k);
  int32_t best = kReachSquared;
  int32_t chosen = -1;
  uint32_t n = load_u32(m, kHitCount);
  guest_rec p{m, player};
  uint32_t slot = p.get(kObjSlotId);
  if (n != 0) {
    uint32_t row = slot == 0 ? kHitRowPlayer0 : kHitRowPlayer1;
    int32_t px = p.get(kObjPosX), py = p.get(kObjPosY), pz = p.get(kObjPosZ);
    for (uint32_t i = 0; i < n; ++i) {
      guest_rec e{m, entry_addr(i)};
      uint32_t flags = e.get(kHitFlags), link = e.get(kHitLink);
      if (!types_meet(m, row, type_of(flags))) continue;
      if (link & kSlotBit0) continue;
      uint32_t follow = load_u32(m, record_of(link) + kHitRecFollow.offset);
      if (follow & kNotATarget) continue;
      int32_t x = e.get(kHitX), y = e.get(kHitY), z = e.get(kHitZ);
      if (seg_code(flags)) {
        guest_rec b{m, entry_addr(i + 1)};
        x = (x + b.get(kHitX)) >> 1;
        y = (y + b.get(kHitY)) >> 1;
        z = (z + b.get(kHitZ)) >> 1;
        ++i;
      }
      int32_t dx = px - x, dy = py - y, dz = pz - z;
      if (abs32(dx) > uint32_t(kReachAxis) || abs32(dy) > uint32_t(kReachAxis) ||
          abs32(dz) > uint32_t(kReachAxis))
        continue;
      int32_t q = sq(dx) + sq(dy) + sq(dz);
      if (q > kReachSquared) continue;
      if (follow & (slot + 1)) {
        if (q < best) best = q, chosen = int32_t(i);
      } else {
        Marked_target_add(m, link >> kLinkSlotShift, link & kLinkRecordMask);
      }
    }
  }
  uint32_t k = load_u32(m, kTargetHold);
  bool hold = false;
  if (k != 0) {
    store_u32(m, kTargetHold, k - 1);
    hold = k != 1;
  }
  if (chosen < 0) return 0;
  uint32_t s = load_u32(m, entry_addr(uint32_t(chosen)) + kHitLink.offset) >> kLinkSlotShift;
  if (s != load_u32(m, kRememberedTarget)) {
    if (hold) return 0;
    store_u32(m, kTargetHold, kTargetHoldFrames);
    store_u32(m, kRememberedTarget, s);
  }
  return func_80036294(m, s);
}

// An empty step reachable by console address.
uint32_t Hit_step_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(hit_list,
    PORT_FN(0x80033EBC, Hit_list_reset),
    PORT_FN(0x800341BC, func_800341BC),
    PORT_FN(0x8003430C, func_8003430C),
    PORT_FN(0x8003450C, Hit_list_process),
    PORT_FN(0x800346AC, Hit_pair_test),
    PORT_FN(0x8003545C, Hit_receiver_claim),
    PORT_FN(0x800354E0, func_800354E0),
    PORT_FN(0x80035508, Hit_receiver_points_clear),
    PORT_FN(0x800358E8, Hit_step_nop),
    PORT_FN(0x800358F0, Pl_interact_target_pick))
