// The console's I/O registers as the interpreter sees them: backing store,
// sound-processor and movie-decoder ports, DMA channels and their callbacks.
#pragma once

#include <cstdint>

// The byte, halfword or word (size 1, 2, 4) at `address`, zero-extended: a
// register answers for each of its four bytes.
uint32_t hwreg_read(uint32_t address, int size);
// A store of `size` bytes of `value`; a register takes the whole bus word
// (value shifted to the addressed byte lanes), plain storage only the bytes.
void hwreg_write(uint32_t address, uint32_t value, int size);
uint32_t hwreg_set_dma_callback(uint32_t channel, uint32_t handler);
void hwreg_run_dma_callbacks();
void hwreg_reset();

// ---- register addresses -------------------------------------------------------

constexpr uint32_t kHwregBase = 0x1F801000;  // physical; the backing store's start
constexpr uint32_t kHwregEnd = 0x1F803000;
constexpr uint32_t kHwregPhysMask = 0x1FFFFFFF;

constexpr uint32_t kDmaBase = 0x1F801080;  // channel c at kDmaBase + 16 * c
constexpr uint32_t kDmaChannelStride = 16;
constexpr uint32_t kDmaChannels = 7;
constexpr uint32_t kDmaMadr = 0;  // register index inside a channel
constexpr uint32_t kDmaBcr = 1;
constexpr uint32_t kDmaChcr = 2;
constexpr uint32_t kDmaUnused = 3;
constexpr uint32_t kDmaEnd = 0x1F8010F0;
constexpr uint32_t kDmaDpcr = 0x1F8010F0;
constexpr uint32_t kDmaDicr = 0x1F8010F4;
constexpr uint32_t kDpcrReset = 0x07654321;

constexpr uint32_t kDmaChannelMdecIn = 0;
constexpr uint32_t kDmaChannelMdecOut = 1;
constexpr uint32_t kDmaChannelSpu = 4;

constexpr uint32_t kChcrFromRam = 1u << 0;
constexpr uint32_t kChcrSyncShift = 9;
constexpr uint32_t kChcrSyncMask = 3;
constexpr uint32_t kChcrStart = 1u << 24;
constexpr uint32_t kChcrTrigger = 1u << 28;
constexpr uint32_t kDicrEnableShift = 16;  // bit 16 + c: channel c raises its flag
constexpr uint32_t kDicrFlagShift = 24;    // bit 24 + c: channel c finished
constexpr uint32_t kDicrFlagBits = 0x7F000000;
constexpr uint32_t kDicrWritableBits = 0x00FFFFFF;

constexpr uint32_t kCdGpuPortBase = 0x1F801800;  // CD and GPU ports: not modelled
constexpr uint32_t kCdGpuPortEnd = 0x1F801830;
constexpr uint32_t kMdecDataPort = 0x1F801820;    // command/parameters in, data out
constexpr uint32_t kMdecStatusPort = 0x1F801824;  // control in, status out
constexpr uint32_t kSpuBase = 0x1F801C00;
constexpr uint32_t kSpuEnd = 0x1F802000;
constexpr uint32_t kSpuOffsetMask = 0x3FE;

// True for the addresses the interpreter sends to this model: the first
// 512 MiB, KSEG0 and KSEG1 whose physical address lies in the register area.
inline bool hwreg_is_register(uint32_t address) {
  bool low = address < 0x20000000u;
  bool kseg01 = address >= 0x80000000u && address < 0xC0000000u;
  if (!low && !kseg01) return false;
  uint32_t phys = address & kHwregPhysMask;
  return phys >= kHwregBase && phys < kHwregEnd;
}

// ---- device models behind the ports -------------------------------------------

// The sound-processor and movie-decoder models install their entries here
// when they exist. A device whose entry is empty is not modelled: its port
// stores and DMA starts are reported once per address and ignored, and its
// port reads come from the backing store.
struct hwreg_devices {
  uint16_t (*spu_read_register)(uint32_t offset) = nullptr;  // offset = address & 0x3FE
  void (*spu_write_register)(uint32_t offset, uint16_t value) = nullptr;
  void (*spu_dma_write)(const uint32_t* words, uint32_t count) = nullptr;
  void (*spu_dma_read)(uint32_t* words, uint32_t count) = nullptr;
  uint32_t (*mdec_read_data)() = nullptr;
  uint32_t (*mdec_read_status)() = nullptr;
  void (*mdec_write_command)(uint32_t word) = nullptr;
  void (*mdec_write_control)(uint32_t word) = nullptr;
  void (*mdec_dma_in)(const uint32_t* words, uint32_t count) = nullptr;
  void (*mdec_dma_out)(uint32_t* words, uint32_t count) = nullptr;
};
hwreg_devices& hwreg_device_models();

// Test support: forgets which addresses were reported and the one-time
// notice of kernel_run_handler.
void hwreg_forget_reports_for_tests();
