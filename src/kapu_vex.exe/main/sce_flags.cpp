// Scenario flags: test, set and clear by number, with the effects linked to
// some numbers (the held-item list, "obtained" twins, follow-up flags and the
// counter of flags 1338..1340); the new-game seed and the saved-game restore;
// the per-stage reset; and the two little-endian halfword readers.
#include "src/kapu_vex.exe/main/sce_flags.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// Player 0's armour flag count is kept up to date only once something has
// made it nonzero.
constexpr int32_t kFlagCounterFirst = 1338;
constexpr int32_t kFlagCounterLast = 1340;
constexpr uint32_t kSceCounterByte = kSceFlagArray + kFlagCounterFirst / 8;  // 0x800BE41F
constexpr uint32_t kSceCounterBits[] = {0x20, 0x10, 0x08};                  // 1338, 1339, 1340

// Flags with follow-ups.
constexpr int32_t kFlagSwitchRangeLast = 1343;  // 1312..1343: only the numbers below act
// Marks items 3..8 as ever obtained (1410..1415) with the twins 1473, 1474.
constexpr int32_t kFlagGrantsItems3To8 = 1320;
constexpr int32_t kFlagGrantsItems3To8FollowUps[] = {1410, 1411, 1412, 1413,
                                                     1414, 1415, 1473, 1474};
constexpr int32_t kFlagStep1 = 1338;  // 1338 -> 1467 -> 1468 -> none moves one bit along
constexpr int32_t kFlagStep2 = 1339;
constexpr int32_t kFlagStep3 = 1340;
constexpr int32_t kFlagStepMark0 = 1466;
constexpr int32_t kFlagStepMark1 = 1467;
constexpr int32_t kFlagStepMark2 = 1468;
constexpr int32_t kFlagPlainFirst = 1348;  // 1348..1367: no follow-up
constexpr int32_t kFlagPlainLast = 1367;
// Starts the mark at 1466 and marks items 9 and 10 as ever obtained.
constexpr int32_t kFlagGrantsItems9And10 = 81;
constexpr int32_t kFlagGrantsItems9And10FollowUps[] = {1466, 1416, 1417};
// Marks items 1 and 2 as ever obtained, with the twin 1475.
constexpr int32_t kFlagGrantsItems1And2 = 42;
constexpr int32_t kFlagGrantsItems1And2FollowUps[] = {1408, 1409, 1475};

constexpr uint32_t kSceBlockCount = kSceFlagArrayBytes / 32;  // 32-byte blocks of the copy

// Cleared at every stage load.
constexpr uint32_t kSceStageLocalBytes = kSceFlagArray + kFlagStageLocalFirst / 8;  // 0x800BE438
constexpr uint32_t kSceStageLocalCount = 64;

// Halfword readers: the script byte pointer and the halfword the two bytes
// are assembled in.
constexpr uint32_t kScriptReadPtr = 0x80098B60;
constexpr uint32_t kS16Assembly = 0x80098198;

uint32_t flag_byte(uint32_t n) { return kSceFlagArray + uint32_t(port::sar(int32_t(n), 3)); }
uint32_t flag_bit(uint32_t n) { return port::shr(0x80, n & 7); }

void flag_set(module_instance* m, uint32_t n) {
  uint32_t a = flag_byte(n);
  port::store_u8(m, a, port::load_u8(m, a) | flag_bit(n));
}

void flag_clear(module_instance* m, uint32_t n) {
  uint32_t a = flag_byte(n);
  port::store_u8(m, a, port::load_u8(m, a) & ~flag_bit(n));
}

bool in_range(int32_t n, int32_t first, int32_t last) { return n >= first && n <= last; }

// QUIRK: the two bytes go through a fixed halfword of RAM, which keeps the
// last value read.
uint32_t read_s16_at(module_instance* m, uint32_t p) {
  port::store_u8(m, kS16Assembly, port::load_u8(m, p));
  port::store_u8(m, kS16Assembly + 1, port::load_u8(m, p + 1));
  return uint32_t(port::load_s16(m, kS16Assembly));
}

}  // namespace

// 1 when scenario flag n is set, else 0.
// QUIRK: flag numbers are trusted here and in the other flag routines; a
// number of 2048 or more reads and writes past the array.
uint32_t Sce_flag_test(module_instance* m, uint32_t n) {
  port::fn_frame f(m);
  return port::shr(port::load_u8(m, flag_byte(n)), 7 - (n & 7)) & 1;
}

// Sets scenario flag n with its linked effects: a held key item enters the
// held-item list and marks its "obtained" twin, flags 1338..1340 update the
// counter and move the mark through 1466..1468, and some flags set
// follow-up flags.
uint32_t Sce_flag_on(module_instance* m, uint32_t n) {
  port::fn_frame f(m);
  int32_t k = int32_t(n);
  flag_set(m, n);

  // A held key item goes into the first free byte of the list (unless the
  // list is full) and marks its "ever obtained" twin.
  if (in_range(k, kFlagHeldItemFirst, kFlagHeldItemLast)) {
    for (uint32_t i = 0; i < kHeldItemListBytes; ++i) {
      if (port::load_u8(m, kPl0PartList + i) != 0) continue;
      port::store_u8(m, kPl0PartList + i, (n + 1) & 0xFF);  // the item number n - 1279
      break;
    }
    Sce_flag_on(m, n | kFlagObtainedBit);
    return 0;
  }

  if (in_range(k, kFlagCounterFirst, kFlagCounterLast) && port::load_u8(m, kPl0ArmourFlagCount) != 0) {
    uint32_t bits = port::load_u8(m, kSceCounterByte);
    uint32_t count = 0;
    for (uint32_t b : kSceCounterBits)
      if (bits & b) ++count;
    port::store_u8(m, kPl0ArmourFlagCount, count);
  }

  if (in_range(k, kFlagHeldItemFirst, kFlagItemRangeLast)) {
    if (k <= kFlagSwitchRangeLast) {
      if (k == kFlagGrantsItems3To8) {
        for (int32_t follow : kFlagGrantsItems3To8FollowUps) Sce_flag_on(m, follow);
      } else if (k == kFlagStep1) {
        flag_clear(m, kFlagStepMark0);
        Sce_flag_on(m, kFlagStepMark1);
      } else if (k == kFlagStep2) {
        flag_clear(m, kFlagStepMark1);
        Sce_flag_on(m, kFlagStepMark2);
      } else if (k == kFlagStep3) {
        flag_clear(m, kFlagStepMark2);
      }
      return 0;
    }
    // 1344..1347 and 1368..1407 set their twin n | 0x80 (1472..1475 and
    // 1496..1535); 1348..1367 have none.
    if (in_range(k, kFlagPlainFirst, kFlagPlainLast)) return 0;
    Sce_flag_on(m, n | kFlagObtainedBit);
  }

  if (k == kFlagGrantsItems9And10) {
    for (int32_t follow : kFlagGrantsItems9And10FollowUps) Sce_flag_on(m, follow);
  } else if (k == kFlagGrantsItems1And2) {
    for (int32_t follow : kFlagGrantsItems1And2FollowUps) Sce_flag_on(m, follow);
  }
  return 0;
}

// Clears scenario flag n; a held key item also leaves the held-item list and
// the first equipment byte that holds it.
uint32_t Sce_flag_off(module_instance* m, uint32_t n) {
  port::fn_frame f(m);
  flag_clear(m, n);
  if (!in_range(int32_t(n), kFlagHeldItemFirst, kFlagHeldItemLast)) return 0;

  // The item leaves the list (leaving a hole the next gain fills) and the
  // first equipment byte that holds it.
  uint32_t item = n - (kFlagHeldItemFirst - 1);
  for (uint32_t i = 0; i < kHeldItemListBytes; ++i) {
    if (port::load_u8(m, kPl0PartList + i) != item) continue;
    port::store_u8(m, kPl0PartList + i, 0);
    break;
  }
  for (uint32_t i = 0; i < kEquipItemsBytes; ++i) {
    if (port::load_u8(m, kPl0PartSlots + i) != item) continue;
    port::store_u8(m, kPl0PartSlots + i, 0);
    break;
  }
  return 0;
}

// Restore nonzero: the flags of the loaded saved game; 0: the new-game flags.
uint32_t Sce_flag_init(module_instance* m, uint32_t restore) {
  port::fn_frame f(m);
  if (restore) {
    func_800176DC(m, kSceFlagSaved, kSceFlagArray, kSceBlockCount);
    return 0;
  }
  port::clear_bytes(m, kSceFlagArray, kSceFlagArrayBytes);
  for (uint32_t i = 0; i < sizeof kSceSeed / sizeof kSceSeed[0]; ++i)
    port::store_u32(m, kSceSeedWords + 4 * i, kSceSeed[i]);
  Sce_flag_on(m, kFlagNewGame);
  return 0;
}

// At every stage load: the stage-local flags go unless the caller keeps
// them; the event state and the stage overlays' room-hook work always go.
uint32_t Stage_flags_reset(module_instance* m, uint32_t keep) {
  port::fn_frame f(m);
  if (keep == 0) port::clear_bytes(m, kSceStageLocalBytes, kSceStageLocalCount);
  port::store_u32(m, kEventState, 0);
  port::clear_bytes(m, kRoomHookWork, kRoomHookWorkBytes);
  return 0;
}

// The signed little-endian halfword at the script pointer, which moves past it.
uint32_t Script_read_s16(module_instance* m) {
  port::fn_frame f(m);
  uint32_t p = port::load_u32(m, kScriptReadPtr);
  uint32_t v = read_s16_at(m, p);
  port::store_u32(m, kScriptReadPtr, p + 2);
  return v;
}

// The signed little-endian halfword at any address, aligned or not.
uint32_t Mem_read_s16(module_instance* m, uint32_t address) {
  port::fn_frame f(m);
  return read_s16_at(m, address);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(sce_flags,
    PORT_FN(0x8001D8C0, Sce_flag_init),
    PORT_FN(0x8001D928, Stage_flags_reset),
    PORT_FN(0x8001DA58, Sce_flag_test),
    PORT_FN(0x8001DA8C, Sce_flag_on),
    PORT_FN(0x8001DCD0, Sce_flag_off),
    PORT_FN(0x8001DD88, Script_read_s16),
    PORT_FN(0x8001DDC0, Mem_read_s16))
