// The block of fifteen status records that the text windows read: restored
// from the save block for a continued game, or set to its defaults.
#include "src/kapu_vex.exe/code_8002E7A8/status_block.h"

#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kStatusSaved = 0x800B7AF0;
constexpr uint32_t kStatusRecords = 15;
constexpr uint32_t kStatusRecordBytes = 16;
constexpr port::field<uint32_t> kStatusValue{0};
constexpr uint32_t kStatusSettings = 4;  // eight bytes
constexpr uint32_t kStatusSettingsBytes = 8;
constexpr port::field<uint32_t> kStatusSpare{12};

// Defaults: the values of records 0..8 and 9..14 lie in two word tables,
// the settings in one table of 8-byte entries.
constexpr uint32_t kStatusValuesLow = 0x8008FF64;
constexpr uint32_t kStatusValuesHighFirst = 9;
constexpr uint32_t kStatusValuesHigh = 0x8009813C;
constexpr uint32_t kStatusSettingsDefaults = 0x8008D034;

}  // namespace

// Restores the status records from the save block (restore non-zero) or sets
// every record to its defaults.
uint32_t Status_block_copy(module_instance* m, uint32_t restore) {
  fn_frame f(m);
  if (restore != 0) {
    func_800176A4(m, kStatusSaved, kGameRecords, kStatusRecords);
    return 0;
  }
  for (uint32_t i = 0; i < kStatusRecords; ++i) {
    guest_rec r{m, kGameRecords + kStatusRecordBytes * i};
    uint32_t value = i < kStatusValuesHighFirst
                         ? load_u32(m, kStatusValuesLow + 4 * i)
                         : load_u32(m, kStatusValuesHigh + 4 * (i - kStatusValuesHighFirst));
    r.set(kStatusValue, value);
    for (uint32_t b = 0; b < kStatusSettingsBytes; ++b)
      store_u8(m, r.at(kStatusSettings + b),
               load_u8(m, kStatusSettingsDefaults + kStatusSettingsBytes * i + b));
    r.set(kStatusSpare, 0);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(status_block,
    PORT_FN(0x80067E6C, Status_block_copy))
