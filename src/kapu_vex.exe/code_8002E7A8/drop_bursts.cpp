// Drop bursts: the money and life pickups a defeated enemy or an opened box
// scatters around a point, and the two entries stage code uses to look up
// what a destroyed work drops in its class record.
#include "src/kapu_vex.exe/code_8002E7A8/drop_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// Value rows: 16 value indexes per row, a pick above 4 makes no pickup.
constexpr uint32_t kValueRows = 0x8008A5A8;
constexpr uint32_t kValueRowBytes = 16;
constexpr uint32_t kValueRowPick = 15;
constexpr uint32_t kValueMax = 4;

// Tables by burst size and by value index.
constexpr uint32_t kAngleSteps = 0x80097EFA;  // u16 by count
constexpr uint32_t kHSpeeds = 0x80097F1C;     // i16 by value
constexpr uint32_t kVSpeeds = 0x80097F24;     // i16 by value

// The two kinds of pickup as the burst writes them.
struct Pickup_kind {
  uint32_t flags;          // alive and drawer kind, not yet shown
  uint32_t class_subtype;  // class 0x87 with the subtype above it
  int32_t lift;            // how much higher than the point it starts
  uint32_t colour;
  bool money;              // colour array by value and a square matrix
};
constexpr Pickup_kind kMoneyPickup = {0x15, 0x0087, 20, 0x02808080, true};
constexpr Pickup_kind kLifePickup = {0x19, 0x0187, 0, 0x02202020, false};

// Class-record arrays by the slot-id range of the destroyed work.
struct Record_source {
  uint32_t first_id, last_id, word;
};
constexpr Record_source kRecordSources[] = {
    {32, 63, kClassRecords960},
    {64, 95, kClassRecords1444},
    {96, 127, kClassRecords268},
    {224, 255, kClassRecords80},
};
constexpr uint32_t kBurstEntryBytes = 16;

uint32_t capped(uint32_t n) { return n < kBurstMaxCount ? n : kBurstMaxCount; }

// One pickup of a burst at `angle`, its value picked from `row`; a pick
// above 4 gives its work straight back.
void spawn_pickup(module_instance* m, uint32_t pos, uint32_t angle, uint32_t row,
                  const Pickup_kind& kind) {
  const uint32_t work = func_80031618(m);
  if (work == 0) return;
  guest_rec w{m, work};
  w.set(kObjFlags, kind.flags);
  w.set(kObjClassSubtype, kind.class_subtype);
  rand(m);  // drawn and not used
  w.set(kDropGlintFrame, 0);
  // The life pickups' one colour array is set before the value is known (a
  // released work keeps it).
  if (!kind.money) w.set(kDropColourArray, kPickupLifeColours);
  w.set(kDropPosXY, load_u32(m, pos));
  w.set(kDropPosZScale, load_u32(m, pos + 4));
  w.set(kDropPosY, uint32_t(int32_t(load_s16(m, pos + 2)) - kind.lift));
  const uint32_t r = rand(m);
  // QUIRK: the row indexes its table without a bound.
  const uint32_t v = load_u8(m, kValueRows + kValueRowBytes * row + (r & kValueRowPick));
  if (v > kValueMax) {
    func_80031988(m, work);
    return;
  }
  w.set(kDropKind, v);
  if (kind.money) w.set(kDropColourArray, kPickupMoneyColours + kPickupMoneyColoursBytes * v);
  const uint32_t size = load_u16(m, kPickupSizes + 2 * v);
  w.set(kDropScale, size);
  // The life pickup builds its matrix in its first frame.
  if (kind.money) drop_set_diag(w, size, size, size);
  drop_launch(m, w, angle, r, load_s16(m, kHSpeeds + 2 * v), load_s16(m, kVSpeeds + 2 * v));
  w.set(kDropAccelXY, kDropGravityWord);
  w.set(kDropAccelZ, 0);
  w.set(kDropColour, kind.colour);
}

// Spreads `count` pickups of one kind by the step for that count from
// `angle`; returns the angle after the last step.
uint32_t spawn_group(module_instance* m, uint32_t pos, uint32_t count, uint32_t row,
                     uint32_t angle, const Pickup_kind& kind) {
  if (count == 0) return angle;
  const uint32_t step = load_u16(m, kAngleSteps + 2 * count);
  for (uint32_t i = 0; i < count; ++i, angle += step) spawn_pickup(m, pos, angle, row, kind);
  return angle;
}

// The burst code of entry n of a destroyed work's class record; false when
// its pool has no class records (nothing drops).
bool burst_code_of(module_instance* m, uint32_t work, uint32_t n, uint32_t* code) {
  guest_rec w{m, work};
  const uint32_t id = w.get(kObjSlotId);
  for (const Record_source& s : kRecordSources) {
    if (id < s.first_id || id > s.last_id) continue;
    // QUIRK: the class byte and the entry number index without a bound.
    const uint32_t records = load_u32(m, s.word);
    const uint32_t record = load_u32(m, records + 4 * w.get(kObjClass));
    *code = load_u32(m, record + kBurstEntryBytes * n);
    return true;
  }
  return false;
}

}  // namespace

// Scatters a burst of money pickups, then of life pickups on the opposite
// side, around the point at `pos`; the burst code gives each group's count
// and value row.
uint32_t Drop_burst_spawn(module_instance* m, uint32_t pos, uint32_t code) {
  fn_frame f(m);
  const uint32_t money = capped(burst_money_count(code));
  const uint32_t start = uint32_t(rand(m)) & kAngleMask;
  const uint32_t end = spawn_group(m, pos, money, burst_money_row(code), start, kMoneyPickup);
  const uint32_t opposite = (end & kAngleMask) ^ uint32_t(kHalfTurn);
  spawn_group(m, pos, capped(burst_life_count(code)), burst_life_row(code), opposite, kLifePickup);
  return 0;
}

// Scatters the burst that a destroyed work's class record names first.
uint32_t func_80047148(module_instance* m, uint32_t work, uint32_t pos) {
  fn_frame f(m);
  uint32_t code;
  if (burst_code_of(m, work, 0, &code)) Drop_burst_spawn(m, pos, code);
  return 0;
}

// Scatters the burst of entry n of a destroyed work's class record.
uint32_t func_80047228(module_instance* m, uint32_t work, uint32_t pos, uint32_t n) {
  fn_frame f(m);
  uint32_t code;
  if (burst_code_of(m, work, n, &code)) Drop_burst_spawn(m, pos, code);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(drop_bursts,
    PORT_FN(0x80046B34, Drop_burst_spawn),
    PORT_FN(0x80047148, func_80047148),
    PORT_FN(0x80047228, func_80047228))
