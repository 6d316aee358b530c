#include "src/stage_common/field/particle_rows.h"

#include <iterator>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The effect's 960-byte work.
constexpr field<uint8_t> kKind = kapu::kObjSubtype;
constexpr field<uint16_t> kClassKind{2};  // class and kind as one halfword
constexpr field<uint8_t> kEnable{12};     // row enable bits
constexpr field<uint8_t> kEnableHigh{13};  // rows 3-5 of the split kind
constexpr field<uint32_t> kEnableWord{12};
constexpr uint32_t kRecord = 136;
constexpr uint32_t kClass = 18;
constexpr uint32_t kKindTimedRows = 2;
constexpr uint8_t kKeepBit = 0x20;  // of the run flags: survives a room change

// Particle_row_rec, at work +136.
constexpr field<int8_t> kMotion{0};
constexpr field<uint16_t> kMotionMask{0};  // motion and draw mask as one halfword
constexpr field<uint8_t> kDrawMask{1};
constexpr field<uint8_t> kCreator{2};
constexpr field<uint8_t> kRowCount{3};
constexpr uint32_t kCounters = 4;  // one byte per row
constexpr field<int8_t> kDraw{11};
constexpr field<int32_t> kFrames{12};
constexpr field<uint32_t> kColour{16};
constexpr uint32_t kRows = 20;
constexpr uint32_t kRowBytes = 128;
constexpr uint32_t kParticleBytes = 16;
constexpr uint32_t kMembers = 8;
constexpr uint32_t kMaxRows = 6;
constexpr uint32_t kAllRows = 63;
constexpr uint32_t kAnchorBytes = 8;
constexpr uint32_t kRowStart = 7;
constexpr uint32_t kRowFull = 64;
constexpr uint32_t kSplitHalf = 3;

// Particle.
constexpr field<uint32_t> kAnchor{0};
constexpr field<uint8_t> kState{4};
constexpr field<uint16_t> kStateAge{4};  // state and age as one halfword
constexpr field<uint32_t> kStateWord{4};  // state, age and life
constexpr field<uint8_t> kAge{5};
constexpr field<int16_t> kLife{6};
constexpr field<int16_t> kSize{8};
constexpr field<int16_t> kX{10};
constexpr field<int16_t> kY{12};
constexpr field<int16_t> kZ{14};
constexpr uint32_t kAlive = 1;
constexpr uint32_t kRetired = 2;
constexpr int32_t kRetireAfter = 300;

// The hit points of the vehicle the player rides, and their maximum.

// The set-ups of the kinds the first spawner makes.
struct kind_setup {
  uint32_t motion, colour, draw, rows;
};
constexpr kind_setup kSetups[] = {
    {0, 0x2E808080, 1, 3}, {1, 0x2E404040, 1, 6}, {0, 0, 0, 0}, {4, 0x2E404040, 2, 6}};
constexpr uint32_t kTimedRowsMotion = 3;
constexpr uint32_t kTimedRowsColour = 0x2E808080;

// One value from the random number r: base + sign * ((r >> shift) & mask).
struct term {
  int32_t sign;
  uint32_t shift, mask;
  int32_t base;
  int32_t of(uint32_t r) const { return base + sign * int32_t((r >> shift) & mask); }
};
constexpr term kNone{0, 0, 0, 0};

// A particle motion: what an alive particle adds each frame, and what a
// free one is born with (its position relative to the anchor).
struct motion {
  uint32_t age_step, size_step;
  term x, y, z;
  term life, size, born_x, born_y, born_z;
  bool retires;  // the slow motion: only state 1 moves, retired after frame 300
};
constexpr motion kUpZ{2, 2, kNone, {-1, 0, 7, -8}, {1, 2, 7, 16}, {-1, 0, 7, 64}, {-1, 2, 7, 64},
                      {-1, 4, 31, 0}, kNone, {-1, 6, 31, 0}, false};
constexpr motion kUpXneg{1, 3, {-1, 0, 7, -12}, {-1, 2, 7, -12}, {1, 4, 7, 16}, {-1, 0, 7, 64},
                         {-1, 1, 7, 196}, {-1, 2, 63, 0}, kNone, {-1, 4, 63, 0}, false};
constexpr motion kUpXpos{1, 3, {1, 0, 7, 12}, {-1, 2, 7, -12}, {1, 4, 7, 16}, {-1, 0, 7, 64},
                         {-1, 2, 7, 196}, {1, 4, 63, 0}, kNone, {-1, 6, 63, 0}, false};
constexpr motion kUp{2, 2, kNone, {-1, 0, 7, -8}, kNone, {-1, 0, 7, 64}, {-1, 2, 7, 64},
                     {-1, 4, 31, 0}, kNone, {-1, 6, 31, 0}, false};
constexpr motion kSlow{1, 0, kNone, {0, 0, 0, -1}, kNone, {-1, 0, 3, 64}, {-1, 2, 1, 7},
                       {-1, 4, 3, 0}, {-1, 6, 3, 0}, {-1, 8, 3, 0}, true};

void add16(const guest_rec& p, field<int16_t> f, int32_t v) { p.set(f, uint32_t(p.get(f) + v)); }

// One frame of a particle: a random number drawn first whatever its state;
// a free particle is born at its anchor, an alive one moves, grows, ages and
// loses a frame of life, becoming free (or retired) at 0.
uint32_t move(module_instance* m, const motion& k, uint32_t record, uint32_t particle) {
  fn_frame f(m);
  const uint32_t r = rand(m);
  guest_rec p{m, particle};
  const uint32_t state = p.get(kState);
  if (state == 0) {
    guest_rec a{m, p.get(kAnchor)};
    p.set(kStateAge, kAlive);
    p.set(kLife, uint32_t(k.life.of(r)));
    p.set(kSize, uint32_t(k.size.of(r)));
    p.set(kX, uint32_t(a.get(kapu::kSvX) + k.born_x.of(r)));
    p.set(kY, uint32_t(a.get(kapu::kSvY) + k.born_y.of(r)));
    p.set(kZ, uint32_t(a.get(kapu::kSvZ) + k.born_z.of(r)));
    return 0;
  }
  if (k.retires && state != kAlive) return 0;
  p.set(kAge, p.get(kAge) + k.age_step);
  add16(p, kSize, int32_t(k.size_step));
  add16(p, kX, k.x.of(r));
  add16(p, kY, k.y.of(r));
  add16(p, kZ, k.z.of(r));
  add16(p, kLife, -1);
  if (p.get(kLife) != 0) return 0;
  const bool retire = k.retires && guest_rec{m, record}.get(kFrames) > kRetireAfter;
  p.set(kState, retire ? kRetired : 0);
  return 0;
}

// The frame's sprite of a particle, dimmed by its age; a sprite the frame
// has no room for is not drawn.
constexpr field<uint32_t> kPrimColour{4};
constexpr field<uint32_t> kPrimXY{8};
constexpr field<uint32_t> kPrimUv0Clut{12};
constexpr field<int32_t> kPrimZ{16};
constexpr field<uint32_t> kPrimUv1Page{20};
constexpr field<uint32_t> kPrimSize{24};
constexpr field<uint32_t> kPrimUv2{28};
constexpr field<uint32_t> kPrimFlags{32};
constexpr field<uint32_t> kPrimUv3{36};
constexpr uint32_t kNoDepthCue = 8;
constexpr uint32_t kAgeDim = 0x010101;
constexpr uint32_t kClutWord = 0x3D480000;
constexpr uint32_t kSubtractPage = 0x004E0000;
constexpr uint32_t kAddPage = 0x002E0000;
constexpr uint32_t kCellEdge = 31;       // the last texel of a 32-texel cell
constexpr uint32_t kCellBottom = 0x1F00;  // v 31
constexpr uint32_t kFixedCell = 64;      // u of the fixed cell

void draw(module_instance* m, uint32_t particle, uint32_t colour, uint32_t page, uint32_t u) {
  const uint32_t prim = func_8002D464(m);
  if (prim == 0) return;
  guest_rec p{m, particle}, s{m, prim};
  s.set(kPrimColour, colour - p.get(kAge) * kAgeDim);
  s.set(kPrimXY, port::shl(uint32_t(p.get(kY)), 16) | (uint32_t(p.get(kX)) & 0xFFFF));
  s.set(kPrimZ, uint32_t(p.get(kZ)));
  s.set(kPrimSize, uint32_t(p.get(kSize)) & 0xFFFF);
  s.set(kPrimFlags, kNoDepthCue);
  s.set(kPrimUv0Clut, kClutWord + u);
  s.set(kPrimUv1Page, page + kCellEdge + u);
  s.set(kPrimUv2, kCellBottom + u);
  s.set(kPrimUv3, (u + kCellEdge) | kCellBottom);
}

// The u of the cell for the particle's remaining life.
uint32_t life_cell(module_instance* m, const particle_rows_tables& c, uint32_t particle) {
  // QUIRK: the life is not checked; a negative one reads before the table.
  const int32_t life = guest_rec{m, particle}.get(kLife);
  return port::load_u8(m, c.cells + uint32_t(port::sar(life, 2)));
}

uint32_t particle_of(uint32_t record, uint32_t row, uint32_t member) {
  return record + kRows + kRowBytes * row + kParticleBytes * member;
}

// A row's frame: from counter 8 on, its first counter / 8 particles run;
// the counter then counts on up to 64.
void run_row(module_instance* m, const particle_rows_tables& c, uint32_t record, uint32_t row) {
  const uint32_t counter = record + kCounters + row;
  const uint32_t count = port::load_u8(m, counter);
  if (count >= kMembers) {
    for (uint32_t member = 0; member < (count >> 3); ++member)
      Particle_rows_member_call(m, c, record, row, member);
    if (port::load_u8(m, counter) >= kRowFull) return;
  }
  store_u8(m, counter, port::load_u8(m, counter) + 1);
}

// A switched-off row that has started restarts from 7 with every particle
// free; one that has not is left alone.
void reset_row(module_instance* m, uint32_t record, uint32_t row) {
  const uint32_t counter = record + kCounters + row;
  if (port::load_u8(m, counter) < kMembers) return;
  store_u8(m, counter, kRowStart);
  for (uint32_t member = 0; member < kMembers; ++member)
    guest_rec{m, particle_of(record, row, member)}.set(kStateWord, 0);
}

// Every row's particles on its anchor, free, the row at counter 7.
void start_rows(module_instance* m, uint32_t record, uint32_t rows, uint32_t anchors) {
  for (uint32_t row = 0; row < rows; ++row) {
    store_u8(m, record + kCounters + row, kRowStart);
    for (uint32_t member = 0; member < kMembers; ++member) {
      guest_rec p{m, particle_of(record, row, member)};
      p.set(kAnchor, anchors + kAnchorBytes * row);
      p.set(kStateWord, 0);
    }
  }
}

}  // namespace

// Creates an effect of kind 0 (three rows), 1 or 3 (six rows) on the
// creator's anchors; any other kind gives the work back and returns 0.
uint32_t Particle_rows_spawn(module_instance* m, uint32_t parent, uint32_t kind, uint32_t anchors) {
  fn_frame f(m);
  const uint32_t work = func_80031418(m);
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjRoutine, 0);
  w.set(kapu::kObjClass, kClass);
  w.set(kapu::kObjFlags, 1);
  w.set(kEnableWord, 0);
  w.set(kKind, kind);
  const uint32_t k = kind & 0xFF;
  if (k >= std::size(kSetups) || kSetups[k].rows == 0) {
    func_80031824(m, work);
    return 0;
  }
  const kind_setup& s = kSetups[k];
  guest_rec r{m, work + kRecord};
  r.set(kMotion, s.motion);
  r.set(kColour, s.colour);
  r.set(kDraw, s.draw);
  r.set(kRowCount, s.rows);
  r.set(kDrawMask, kAllRows);
  r.set(kFrames, 0);
  r.set(kCreator, guest_rec{m, parent}.get(kapu::kObjSlotId));
  start_rows(m, work + kRecord, s.rows, anchors);
  return work;
}

// Creates a kind 2 effect of 1 to 6 rows that survives room changes; any
// other row count gives the work back and returns 0.
uint32_t Particle_rows_spawn2(module_instance* m, uint32_t parent, uint32_t rows, uint32_t anchors) {
  fn_frame f(m);
  const uint32_t work = func_80031418(m);
  if (work == 0) return 0;
  const uint32_t count = rows & 0xFF;
  if (count < 1 || count > kMaxRows) {
    func_80031824(m, work);
    return 0;
  }
  guest_rec w{m, work}, r{m, work + kRecord};
  w.set(kapu::kObjRoutine, 0);
  w.set(kapu::kObjFlags, 1);
  r.set(kMotionMask, kTimedRowsMotion | kAllRows << 8);
  w.set(kEnableWord, 0);
  w.set(kapu::kObjExamineBox, 0);  // the word after the enable bits: +12..+19 start clear
  w.set(kClassKind, kClass | kKindTimedRows << 8);
  w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kKeepBit);
  r.set(kDraw, 0);
  r.set(kRowCount, count);
  r.set(kCreator, guest_rec{m, parent}.get(kapu::kObjSlotId));
  r.set(kFrames, 0);
  r.set(kColour, kTimedRowsColour);
  start_rows(m, work + kRecord, count, anchors);
  return work;
}

// Which rows are drawn.
uint32_t Particle_rows_mask_set(module_instance* m, uint32_t work, uint32_t mask) {
  fn_frame f(m);
  guest_rec{m, work + kRecord}.set(kDrawMask, mask & kAllRows);
  return 0;
}

// Class 18's frame: the kind's row routine.
uint32_t Particle_rows_main(module_instance* m, const particle_rows_tables& c, uint32_t work) {
  fn_frame f(m);
  call_address(m, load_u32(m, c.kinds + 4 * guest_rec{m, work}.get(kKind)), work, work + kRecord);
  return 0;
}

// Rows by the ridden vehicle's hit points: three at a quarter or less, two
// at half or less, one at three quarters or less, none above; rows not run
// keep where they are.
uint32_t Particle_rows_by_hp(module_instance* m, const particle_rows_tables& c, uint32_t work,
                             uint32_t record) {
  fn_frame f(m);
  (void)work;
  const int32_t hp = port::load_s16(m, kapu::kRideLife);
  const int32_t max = port::load_s16(m, kapu::kRideMaxLife);
  const int32_t quarter = max / 4;
  const uint32_t rows = hp <= quarter                                  ? 3
                        : hp <= max / 2                                ? 2
                        : hp <= port::sext16(uint32_t(3 * quarter)) ? 1
                                                                       : 0;
  for (uint32_t row = 0; row < rows; ++row) run_row(m, c, record, row);
  return 0;
}

// Six rows in two halves: rows 0-2 on the first motion and the low enable
// bits, rows 3-5 on the second motion and the next byte's bits.
uint32_t Particle_rows_split(module_instance* m, const particle_rows_tables& c, uint32_t work,
                             uint32_t record) {
  fn_frame f(m);
  guest_rec w{m, work}, r{m, record};
  for (uint32_t row = 0; row < kMaxRows; ++row) {
    const bool low = row < kSplitHalf;
    r.set(kMotion, low ? 1 : 2);
    const uint32_t bits = low ? w.get(kEnable) >> row : w.get(kEnableHigh) >> (row - kSplitHalf);
    if (bits & 1)
      run_row(m, c, record, row);
    else
      reset_row(m, record, row);
  }
  return 0;
}

// The record's rows, each run while its enable bit is set, else reset.
uint32_t Particle_rows_by_bits(module_instance* m, const particle_rows_tables& c, uint32_t work,
                               uint32_t record) {
  fn_frame f(m);
  const uint32_t rows = guest_rec{m, record}.get(kRowCount);
  for (uint32_t row = 0; row < rows; ++row) {
    if (port::shr(guest_rec{m, work}.get(kEnable), row) & 1)
      run_row(m, c, record, row);
    else
      reset_row(m, record, row);
  }
  return 0;
}

// All six rows, whatever the row count, counting the frames.
uint32_t Particle_rows_timed(module_instance* m, const particle_rows_tables& c, uint32_t work,
                             uint32_t record) {
  fn_frame f(m);
  (void)work;
  for (uint32_t row = 0; row < kMaxRows; ++row) run_row(m, c, record, row);
  guest_rec r{m, record};
  r.set(kFrames, uint32_t(r.get(kFrames) + 1));
  return 0;
}

// One particle's frame through the record's motion, drawn when its row's
// bit of the draw mask is set.
uint32_t Particle_rows_member_call(module_instance* m, const particle_rows_tables& c,
                                   uint32_t record, uint32_t row, uint32_t member) {
  fn_frame f(m);
  guest_rec r{m, record};
  const uint32_t particle = particle_of(record, row, member);
  call_address(m, load_u32(m, c.motions + 4 * uint32_t(r.get(kMotion))), record, particle);
  if (port::shr(r.get(kDrawMask), row) & 1)
    call_address(m, load_u32(m, c.draws + 4 * uint32_t(r.get(kDraw))), particle, r.get(kColour));
  return 0;
}

// Rises, drifting towards +z.
uint32_t Particle_move_up_z(module_instance* m, uint32_t record, uint32_t particle) {
  return move(m, kUpZ, record, particle);
}
// Rises, drifting towards -x and +z, and grows fast.
uint32_t Particle_move_up_xneg(module_instance* m, uint32_t record, uint32_t particle) {
  return move(m, kUpXneg, record, particle);
}
// Rises, drifting towards +x and +z, and grows fast.
uint32_t Particle_move_up_xpos(module_instance* m, uint32_t record, uint32_t particle) {
  return move(m, kUpXpos, record, particle);
}
// Rises straight up.
uint32_t Particle_move_up(module_instance* m, uint32_t record, uint32_t particle) {
  return move(m, kUp, record, particle);
}
// Creeps up a unit a frame; a particle dying after frame 300 retires.
uint32_t Particle_move_slow(module_instance* m, uint32_t record, uint32_t particle) {
  return move(m, kSlow, record, particle);
}

// A subtractive sprite on the fixed cell.
uint32_t Particle_draw_cell(module_instance* m, uint32_t particle, uint32_t colour) {
  fn_frame f(m);
  draw(m, particle, colour, kSubtractPage, kFixedCell);
  return 0;
}

// A subtractive sprite on the cell of the remaining life.
uint32_t Particle_draw_anim(module_instance* m, const particle_rows_tables& c, uint32_t particle,
                            uint32_t colour) {
  fn_frame f(m);
  draw(m, particle, colour, kSubtractPage, life_cell(m, c, particle));
  return 0;
}

// An additive sprite on the cell of the remaining life; retired particles
// are not drawn.
uint32_t Particle_draw_anim_add(module_instance* m, const particle_rows_tables& c,
                                uint32_t particle, uint32_t colour) {
  fn_frame f(m);
  if (guest_rec{m, particle}.get(kState) > kAlive) return 0;
  draw(m, particle, colour, kAddPage, life_cell(m, c, particle));
  return 0;
}

// The same on a subtractive sprite (stage 17's second form of the rows).
uint32_t Particle_draw_anim_live(module_instance* m, const particle_rows_tables& c,
                                 uint32_t particle, uint32_t colour) {
  fn_frame f(m);
  if (guest_rec{m, particle}.get(kState) > kAlive) return 0;
  draw(m, particle, colour, kSubtractPage, life_cell(m, c, particle));
  return 0;
}

}  // namespace stage_common
