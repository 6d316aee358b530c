// The combined-file unpacker over hostile chunks: the input is a run of
// 2048-byte sectors fed through the CD stream's ten slots as the ready
// callback fills them, from the state of a fresh file (header expected, the
// whole length still to read). A damaged file stops the run, which here
// ends the input. Every chunk goes where its header says, so the areas it
// may reach (RAM, the palette image) are reset before each input.
#include <cstddef>
#include <cstdint>

#include "fuzz/game_fuzz.h"
#include "src/kapu_vex.exe/main/cd_driver.h"
#include "src/kapu_vex.exe/main/cd_files.h"

void port_game_file__kapu_vex__cd_files(port::fn_registry& r);

namespace {

constexpr uint32_t kSectorBytes = 2048;
constexpr size_t kMaxSectors = 64;
// Console RAM below the stack, where chunks are unpacked to.
constexpr uint32_t kRamStart = 0x80000000;
constexpr uint32_t kRamBytes = 0x200000;

void register_files(port::fn_registry& r) { port_game_file__kapu_vex__cd_files(r); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_fuzz::instance g(register_files);
  size_t sectors = size / kSectorBytes;
  if (sectors == 0 || sectors > kMaxSectors) return 0;
  g.clear(kRamStart, kRamBytes);
  g.put_u32(kapu::kCdSecondState, 0);
  g.put_u32(kapu::kCdBytesLeft, uint32_t(sectors * kSectorBytes));
  g.put_u32(kapu::kCdStreamParseSlot, 0);
  g.put_u32(kapu::kCdStreamWriteSlot, 0);
  for (size_t s = 0; s < sectors; s += kapu::kCdStreamSlotCount) {
    size_t batch = sectors - s < kapu::kCdStreamSlotCount ? sectors - s : kapu::kCdStreamSlotCount;
    uint32_t slot = 0;
    for (uint32_t k = 0; k < kapu::kCdStreamSlotCount; ++k) g.at(kapu::kCdStreamFull)[k] = 0;
    for (size_t i = 0; i < batch; ++i) {
      slot = (uint32_t(i) + g.at(kapu::kCdStreamParseSlot)[0]) % kapu::kCdStreamSlotCount;
      g.put(kapu::cd_stream_slot(slot), data + (s + i) * kSectorBytes, kSectorBytes);
      g.at(kapu::kCdStreamFull)[slot] = 1;
    }
    int32_t left = 0;
    memcpy(&left, g.at(kapu::kCdBytesLeft), 4);
    left -= int32_t(batch * kSectorBytes);
    g.put_u32(kapu::kCdBytesLeft, uint32_t(left));
    bool stopped = true;
    g.run([&](module_instance* m) {
      kapu::cd_unpack_slots(m);
      stopped = false;
    });
    if (stopped) break;
  }
  return 0;
}
