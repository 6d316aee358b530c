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
constexpr uint32_t kSizes = 0x80097EE0;       // i16 by value
constexpr uint32_t kHSpeeds = 0x80097F1C;     // i16 by value
constexpr uint32_t kVSpeeds = 0x80097F24;     // i16 by value

// The two kinds of pickup as the burst writes them.
constexpr uint32_t kMoneyFlags = 0x15;  // alive, drawer kind 5, not yet shown
constexpr uint32_t kLifeFlags = 0x19;   // alive, drawer kind 6
constexpr uint32_t kMoneyClass = 0x0087;
constexpr uint32_t kLifeClass = 0x0187;
constexpr uint32_t kMoneyColour = 0x02808080;
constexpr uint32_t kLifeColour = 0x02202020;
constexpr uint32_t kMoneyColourArrays = 0x8009A6C0;  // one of 20 bytes per value
constexpr uint32_t kMoneyColourArrayBytes = 20;
constexpr uint32_t kLifeColourArray = 0x8009A710;
constexpr int32_t kMoneyLift = 20;  // money pickups start this much higher

constexpr uint32_t kSpeedJitter = 3;
constexpr uint32_t kSpinMask = 0xFFF;
constexpr uint32_t kTumbleShift = 4;
constexpr uint32_t kTrigShift = 12;

// Class-record arrays by the slot-id range of the destroyed work.
struct Record_source {
  uint32_t first_id, last_id, word;
};
constexpr Record_source kRecordSources[] = {
    {32, 63, 0x80098844},    // 960-byte works
    {64, 95, 0x8009884C},    // 1444-byte works
    {96, 127, 0x80098928},   // 268-byte works
    {224, 255, 0x8009892C},  // 80-byte works
};
constexpr uint32_t kBurstEntryBytes = 16;

uint32_t capped(uint32_t n) { return n < kBurstMaxCount ? n : kBurstMaxCount; }

// The value index a pickup of `row` takes for its random number.
uint32_t value_pick(module_instance* m, uint32_t row, uint32_t r) {
  // QUIRK: the row indexes its table without a bound.
  return load_u8(m, kValueRows + kValueRowBytes * row + (r & kValueRowPick));
}

// Launch speed along one axis: the trigonometric value times the value's
// speed plus the jitter, kept to 16 bits.
uint32_t launch(int32_t trig, int32_t speed, uint32_t r) {
  return uint32_t(int32_t(uint32_t(trig) * uint32_t(int32_t(r & kSpeedJitter) + speed)) >> kTrigShift);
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
  uint32_t angle = uint32_t(rand(m)) & kAngleMask;
  if (money > 0) {
    const uint32_t step = load_u16(m, kAngleSteps + 2 * money);
    const uint32_t row = burst_money_row(code);
    for (uint32_t i = 0; i < money; ++i, angle += step) {
      const uint32_t work = func_80031618(m);
      if (work == 0) continue;
      guest_rec w{m, work};
      w.set(kObjFlags, kMoneyFlags);
      w.set(kObjClassSubtype, kMoneyClass);
      rand(m);  // drawn and not used
      w.set(kDropGlintFrame, 0);
      w.set(kDropPosXY, load_u32(m, pos));
      w.set(kDropPosZScale, load_u32(m, pos + 4));
      w.set(kDropPosY, uint32_t(int32_t(load_s16(m, pos + 2)) - kMoneyLift));
      const uint32_t r = rand(m);
      const uint32_t v = value_pick(m, row, r);
      if (v > kValueMax) {
        func_80031988(m, work);
        continue;
      }
      w.set(kDropKind, v);
      w.set(kDropColourArray, kMoneyColourArrays + kMoneyColourArrayBytes * v);
      w.set(kDropTumble, r >> kTumbleShift);
      w.set(kDropSpin, r & kSpinMask);
      const int32_t size = load_s16(m, kSizes + 2 * v);
      w.set(kDropScale, uint32_t(size));
      const int32_t speed = load_s16(m, kHSpeeds + 2 * v);
      w.set(kDropVelX, launch(int32_t(rcos(m, angle)), speed, r));
      w.set(kDropVelY, uint32_t(load_s16(m, kVSpeeds + 2 * v) + int32_t(r & kSpeedJitter)));
      w.set(kDropColour, kMoneyColour);
      w.set(kDropAccelZ, 0);
      w.set(kDropAccelXY, kDropGravityWord);
      // The matrix: the size on the diagonal, nothing else.
      for (uint32_t row_i = 0; row_i < 3; ++row_i)
        for (uint32_t col = 0; col < 3; ++col)
          w.set(drop_mat(row_i, col), row_i == col ? uint32_t(size) : 0u);
      w.set(kDropVelZ, launch(int32_t(rsin(m, angle)), speed, r));
    }
  }
  const uint32_t life = capped(burst_life_count(code));
  if (life == 0) return 0;
  const uint32_t step = load_u16(m, kAngleSteps + 2 * life);
  const uint32_t row = burst_life_row(code);
  uint32_t angle2 = (angle & kAngleMask) ^ uint32_t(kHalfTurn);
  for (uint32_t i = 0; i < life; ++i, angle2 += step) {
    const uint32_t work = func_80031618(m);
    if (work == 0) continue;
    guest_rec w{m, work};
    w.set(kObjFlags, kLifeFlags);
    w.set(kObjClassSubtype, kLifeClass);
    rand(m);  // drawn and not used
    w.set(kDropGlintFrame, 0);
    w.set(kDropColourArray, kLifeColourArray);
    w.set(kDropPosXY, load_u32(m, pos));
    w.set(kDropPosZScale, load_u32(m, pos + 4));
    const uint32_t r = rand(m);
    const uint32_t v = value_pick(m, row, r);
    if (v > kValueMax) {
      func_80031988(m, work);
      continue;
    }
    w.set(kDropKind, v);
    w.set(kDropTumble, r >> kTumbleShift);
    w.set(kDropSpin, r & kSpinMask);
    w.set(kDropScale, load_u16(m, kSizes + 2 * v));
    const int32_t speed = load_s16(m, kHSpeeds + 2 * v);
    w.set(kDropVelX, launch(int32_t(rcos(m, angle2)), speed, r));
    w.set(kDropVelY, uint32_t(load_s16(m, kVSpeeds + 2 * v) + int32_t(r & kSpeedJitter)));
    w.set(kDropAccelZ, 0);
    w.set(kDropColour, kLifeColour);
    w.set(kDropAccelXY, kDropGravityWord);
    // The life pickup builds its matrix in its first frame.
    w.set(kDropVelZ, launch(int32_t(rsin(m, angle2)), speed, r));
  }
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
