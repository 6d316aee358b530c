#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_particle_rows9.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st17::st17 {
namespace {

// The stage's tables: motion kinds by block +0, draw routines by +14.
constexpr uint32_t kKindRoutines = 0x8011B50C;
constexpr uint32_t kDrawRoutines = 0x8011B524;

// The trail work (1444 bytes).
constexpr uint32_t kBlock = 136;
constexpr uint32_t kClass = 3;
constexpr uint8_t kKeepBit = 0x20;
constexpr field<uint8_t> kKindMask{12};  // the three-kind runner's kinds
// +12..+19 cleared at creation as two words (the kind mask among them).
constexpr field<uint32_t> kClearedFirst{kKindMask.offset};
constexpr field<uint32_t> kClearedSecond{kKindMask.offset + 4};
constexpr uint32_t kSubtypes = 4;

// The block.
constexpr field<uint8_t> kKind{0};
constexpr field<uint8_t> kOwner{1};
constexpr field<uint8_t> kRowCount{2};
constexpr uint32_t kCounters = 3;
constexpr field<uint16_t> kDrawMask{12};
constexpr field<uint8_t> kDraw{14};
constexpr field<int16_t> kFrames{18};
constexpr field<uint32_t> kColour{20};
constexpr uint32_t kRows = 24;
constexpr uint32_t kRowBytes = 128, kParticleBytes = 16, kMembers = 8;
constexpr uint32_t kNineRows = 9, kSevenRows = 7, kKinds = 3;
constexpr uint32_t kRowStart = 7, kRowFull = 64;
constexpr uint16_t kAllRows = 0x3FF;

// The particle.
constexpr field<uint32_t> kOrigin{0};
constexpr field<uint8_t> kState{4};
constexpr field<uint16_t> kStateAge{4};
constexpr field<uint32_t> kStateWord{4};
constexpr field<uint8_t> kAge{5};
constexpr field<int16_t> kLife{6};
constexpr field<int16_t> kSize{8};
constexpr field<int16_t> kX{10};
constexpr field<int16_t> kY{12};
constexpr field<int16_t> kZ{14};
constexpr uint8_t kLive = 1, kSpent = 2;
constexpr int32_t kSpendAfter = 180;  // kind e's particles die for good after this frame

struct trail_setup {
  uint8_t kind, draw;
  uint32_t colour;
};
constexpr trail_setup kSetups[kSubtypes] = {
    {0, 1, 0x2E404040}, {3, 1, 0x2E404040}, {4, 2, 0x2E808080}, {5, 3, 0x2E808080}};
// Subtype 0's rows take points 2, 0, 1, 14, 10, 11, 15, 12, 13 of the array.
constexpr uint32_t kSubtype0Points[kNineRows] = {2, 0, 1, 14, 10, 11, 15, 12, 13};
constexpr uint32_t kPointBytes = 8;

uint32_t particle_of(uint32_t block, uint32_t row, uint32_t member) {
  return block + kRows + kRowBytes * row + kParticleBytes * member;
}

// One row: its first counter / 8 particles run, then the counter counts on
// up to 64.
void run_row(module_instance* m, uint32_t block, uint32_t row) {
  const uint32_t counter = block + kCounters + row;
  const uint32_t n = port::load_u8(m, counter) >> 3;
  for (uint32_t member = 0; member < n; ++member) St17_particle_member_call(m, block, row, member);
  if (port::load_u8(m, counter) < kRowFull) store_u8(m, counter, port::load_u8(m, counter) + 1);
}

int16_t next_frame(module_instance* m, uint32_t block) {
  guest_rec b{m, block};
  b.set(kFrames, int16_t(b.get(kFrames) + 1));
  return b.get(kFrames);
}

// One value from the random number q: base + sign * ((q >> shift) & mask).
struct term {
  int32_t sign;
  uint32_t shift, mask;
  int32_t base;
  int32_t of(uint32_t q) const { return base + sign * int32_t((q >> shift) & mask); }
};
constexpr term kZero{0, 0, 0, 0};

struct motion {
  uint32_t age_step;
  int32_t size_step;
  term x, y, z;
  term size, start_x, start_y, start_z;
  bool rise_while_young;  // kind a: y steps only while the new life is above 52
  bool spends;            // kind e: only live particles move; spent after frame 180
};
constexpr int32_t kYoungLife = 52;
constexpr term kLifeTerm{-1, 0, 7, 64};

constexpr motion kMoveA{1, 3, kZero, {1, 4, 3, 8}, {1, 6, 7, 16}, {-1, 2, 7, 256},
                        kZero, kZero, kZero, true, false};
constexpr motion kMoveB{1, 3, {-1, 0, 7, -12}, {-1, 2, 7, -12}, {1, 4, 7, 16}, {-1, 2, 7, 256},
                        kZero, kZero, kZero, false, false};
constexpr motion kMoveC{1, 3, {1, 0, 7, 12}, {-1, 2, 7, -12}, {1, 4, 7, 16}, {-1, 2, 7, 256},
                        kZero, kZero, kZero, false, false};
constexpr motion kMoveD{1, 3, {1, 2, 7, 10}, {-1, 4, 7, -10}, {1, 6, 15, 42}, {-1, 2, 31, 300},
                        {1, 4, 15, 0}, {-1, 6, 31, 0}, {1, 8, 31, 0}, false, false};
constexpr motion kMoveE{2, 2, kZero, {-1, 4, 7, -2}, {1, 6, 15, 24}, {-1, 2, 31, 200},
                        kZero, {-1, 6, 31, 0}, {-1, 8, 31, 0}, false, true};
constexpr motion kMoveF{2, 4, kZero, {-1, 4, 7, -2}, {0, 0, 0, 24}, {-1, 2, 31, 80},
                        kZero, kZero, kZero, false, false};

void add16(const guest_rec& p, field<int16_t> f, int32_t v) { p.set(f, int16_t(p.get(f) + v)); }

// One update: a random number drawn first; an idle particle restarts at
// its origin, a live one ages, shrinks its life, grows and moves, and goes
// idle (kind e: spent after frame 180) when its life runs out.
uint32_t move(module_instance* m, const motion& k, uint32_t block, uint32_t particle) {
  fn_frame f(m);
  const uint32_t q = rand(m);
  guest_rec p{m, particle};
  const uint8_t state = p.get(kState);
  if (state == 0) {
    guest_rec o{m, p.get(kOrigin)};
    p.set(kStateAge, kLive);
    p.set(kLife, int16_t(kLifeTerm.of(q)));
    p.set(kSize, int16_t(k.size.of(q)));
    p.set(kX, int16_t(o.get(kapu::kSvX) + k.start_x.of(q)));
    p.set(kY, int16_t(o.get(kapu::kSvY) + k.start_y.of(q)));
    p.set(kZ, int16_t(o.get(kapu::kSvZ) + k.start_z.of(q)));
    return 0;
  }
  if (k.spends && state != kLive) return 0;
  p.set(kAge, uint8_t(p.get(kAge) + k.age_step));
  add16(p, kLife, -1);
  add16(p, kSize, k.size_step);
  add16(p, kX, k.x.of(q));
  if (!k.rise_while_young || p.get(kLife) > kYoungLife) add16(p, kY, k.y.of(q));
  add16(p, kZ, k.z.of(q));
  if (p.get(kLife) != 0) return 0;
  const bool spent = k.spends && guest_rec{m, block}.get(kFrames) > kSpendAfter;
  p.set(kState, spent ? kSpent : 0);
  return 0;
}

}  // namespace

// Takes a 1444-byte work for a trail of subtype t: its kind, draw routine
// and colour by t, all rows drawn, every row at counter 7 with its eight
// particles idle on the row's point.
uint32_t St17_ribbon9_spawn(module_instance* m, uint32_t owner, uint32_t subtype, uint32_t points) {
  fn_frame f(m);
  const uint32_t work = func_80031498(m);
  if (work == 0) return 0;
  guest_rec w{m, work}, b{m, work + kBlock};
  w.set(kapu::kObjRoutine, 0);
  w.set(kapu::kObjClass, kClass);
  w.set(kapu::kObjFlags, 1);
  w.set(kClearedFirst, 0);
  w.set(kClearedSecond, 0);
  w.set(kapu::kObjSubtype, uint8_t(subtype));
  w.set(kapu::kObjRunFlags, uint8_t(w.get(kapu::kObjRunFlags) | kKeepBit));
  if (subtype >= kSubtypes) {
    // Kept: the work is taken for the check and given back at once; the
    // pool frees it after the frame.
    func_8003187C(m, work);
    return 0;
  }
  const trail_setup& s = kSetups[subtype];
  b.set(kKind, s.kind);
  b.set(kDraw, s.draw);
  b.set(kColour, s.colour);
  b.set(kDrawMask, kAllRows);
  b.set(kRowCount, uint8_t(kNineRows));
  b.set(kFrames, 0);
  b.set(kOwner, guest_rec{m, owner}.get(kapu::kObjSlotId));
  for (uint32_t row = 0; row < kNineRows; ++row) {
    store_u8(m, work + kBlock + kCounters + row, kRowStart);
    const uint32_t point = subtype == 0 ? kSubtype0Points[row] : row;
    for (uint32_t member = 0; member < kMembers; ++member) {
      guest_rec p{m, particle_of(work + kBlock, row, member)};
      p.set(kStateWord, 0);
      p.set(kOrigin, points + kPointBytes * point);
    }
  }
  return work;
}

// Sets which ribbon rows are shown.
uint32_t St17_ribbon9_mask_set(module_instance* m, uint32_t work, uint32_t mask) {
  fn_frame f(m);
  guest_rec{m, work + kBlock}.set(kDrawMask, uint16_t(mask & kAllRows));
  return 0;
}

// Rows 0 to 8 take kinds 0, 1, 2 in turn; a row runs only while its
// kind's bit of byte +12 is set. The frame counter always counts.
uint32_t St17_particle_rows_run3(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  for (uint32_t row = 0; row < kNineRows; ++row) {
    const uint32_t kind = row % kKinds;
    guest_rec{m, block}.set(kKind, uint8_t(kind));
    if ((guest_rec{m, work}.get(kKindMask) >> kind) & 1) run_row(m, block, row);
  }
  next_frame(m, block);
  return 0;
}

// All nine rows on the block's kind.
uint32_t St17_particle_rows_run9(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  (void)work;
  for (uint32_t row = 0; row < kNineRows; ++row) run_row(m, block, row);
  next_frame(m, block);
  return 0;
}

// Rows 0 to 6 on the block's kind; the new frame counter.
uint32_t St17_particle_rows_run7(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  (void)work;
  for (uint32_t row = 0; row < kSevenRows; ++row) run_row(m, block, row);
  return uint32_t(next_frame(m, block));
}

// Moves one particle of a row and draws it when its row is shown.
uint32_t St17_particle_member_call(module_instance* m, uint32_t block, uint32_t row,
                                   uint32_t member) {
  fn_frame f(m);
  guest_rec b{m, block};
  const uint32_t particle = particle_of(block, row, member);
  call_address(m, load_u32(m, kKindRoutines + 4 * b.get(kKind)), block, particle);
  if ((b.get(kDrawMask) >> (row & 31)) & 1)
    call_address(m, load_u32(m, kDrawRoutines + 4 * b.get(kDraw)), particle, b.get(kColour));
  return 0;
}

// Rises for its first frames and drifts along +z.
uint32_t St17_particle_move_a(module_instance* m, uint32_t block, uint32_t particle) {
  return move(m, kMoveA, block, particle);
}
// Rises, drifting to -x and +z.
uint32_t St17_particle_move_b(module_instance* m, uint32_t block, uint32_t particle) {
  return move(m, kMoveB, block, particle);
}
// Rises, drifting to +x and +z.
uint32_t St17_particle_move_c(module_instance* m, uint32_t block, uint32_t particle) {
  return move(m, kMoveC, block, particle);
}
// Starts scattered about its origin and streams fast along +z.
uint32_t St17_particle_move_d(module_instance* m, uint32_t block, uint32_t particle) {
  return move(m, kMoveD, block, particle);
}
// Rises slowly along +z; spent at its death after frame 180.
uint32_t St17_particle_move_e(module_instance* m, uint32_t block, uint32_t particle) {
  return move(m, kMoveE, block, particle);
}
// Small, rises slowly along +z and grows fast.
uint32_t St17_particle_move_f(module_instance* m, uint32_t block, uint32_t particle) {
  return move(m, kMoveF, block, particle);
}

}  // namespace q5_st17::st17

namespace q5_st17 {
namespace {
using namespace q5_st17::st17;

constexpr auto St17_particle_rows_run9b = St17_particle_rows_run9;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_particle_rows9,
    PORT_FN(0x80105A0C, St17_ribbon9_spawn),
    PORT_FN(0x80105CF8, St17_ribbon9_mask_set),
    PORT_FN(0x80105D40, St17_particle_rows_run3),
    PORT_FN(0x80105EC8, St17_particle_rows_run9),
    PORT_FN(0x80105F90, St17_particle_rows_run9b),
    PORT_FN(0x80106058, St17_particle_rows_run7),
    PORT_FN(0x80106120, St17_particle_member_call),
    PORT_FN(0x801061CC, St17_particle_move_a),
    PORT_FN(0x801062CC, St17_particle_move_b),
    PORT_FN(0x801063D8, St17_particle_move_c),
    PORT_FN(0x801064E4, St17_particle_move_d),
    PORT_FN(0x80106618, St17_particle_move_e),
    PORT_FN(0x80106760, St17_particle_move_f))
