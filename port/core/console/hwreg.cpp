// The I/O register model: the seven DMA channels with DPCR and DICR, the
// sound-processor and movie-decoder ports, and plain storage for every other
// register. Transfers complete at once; their completion callbacks wait until
// the interpreted routine that started them has returned.
#include "port/core/console/hwreg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/runtime/guest_memory.h"
#include "port/core/base/log.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"

namespace {

constexpr uint32_t kBackingWords = 2048;  // 8 KiB over 0x1F801000-0x1F802FFF
constexpr uint32_t kBackingIndexMask = 0x7FF;
constexpr uint32_t kBackingIndexFlip = 0x400;
constexpr int kMaxReported = 64;

constexpr uint32_t kSyncModeWords = 0;   // BCR bits 0-15 words (0 = 0x10000)
constexpr uint32_t kSyncModeBlocks = 1;  // BCR bits 16-31 blocks of bits 0-15 words
constexpr uint32_t kBcrWordsMask = 0xFFFF;  // words (mode 0) or words per block (mode 1)
constexpr uint32_t kBcrBlocksShift = 16;     // block count (mode 1)
constexpr uint32_t kBcrZeroWords = 0x10000;
constexpr uint32_t kDmaAddressMask = 0x1FFFFC;

struct dma_channel {
  uint32_t reg[4];  // MADR, BCR, CHCR, and a fourth word that reads 0
};

struct hw_state {
  dma_channel channel[kDmaChannels];
  uint32_t callback[kDmaChannels];
  uint32_t dpcr;
  uint32_t dicr;
  uint32_t pending;  // bit c: channel c finished and its callback has not run
  uint32_t backing[kBackingWords];
};

hw_state g_hw = {{}, {}, kDpcrReset, 0, 0, {}};
hwreg_devices g_devices;

uint32_t g_reported[kMaxReported];
int g_reported_count = 0;

uint32_t backing_index(uint32_t address) {
  return ((address >> 2) & kBackingIndexMask) ^ kBackingIndexFlip;
}

uint32_t size_mask(int size) {
  return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

// Reports an unmodelled access once per address; with the list full, new
// addresses are reported every time.
void report(const char* what, uint32_t address) {
  for (int i = 0; i < g_reported_count; ++i)
    if (g_reported[i] == address) return;
  if (g_reported_count < kMaxReported) g_reported[g_reported_count++] = address;
  port_log("hardware register %s at 0x%08X (not modeled; ignored)", what, address);
}

bool in_spu(uint32_t phys) { return phys >= kSpuBase && phys < kSpuEnd; }
bool in_dma_channels(uint32_t phys) { return phys >= kDmaBase && phys < kDmaEnd; }
uint32_t dma_channel_of(uint32_t phys) { return (phys - kDmaBase) / kDmaChannelStride; }
uint32_t dma_register_of(uint32_t phys) { return (phys >> 2) & 3; }
uint32_t dma_register_address(uint32_t channel, uint32_t reg) {
  return kDmaBase + kDmaChannelStride * channel + 4 * reg;
}

// The RAM words a transfer touches, as a host pointer. A transfer that would
// run past the console's RAM (or the current guest memory) ends the process:
// the device models must never be handed host memory outside the guest.
uint32_t* dma_words(uint32_t channel, uint32_t address, uint32_t words) {
  uint64_t bytes = uint64_t(words) * 4;
  uint8_t* p = nullptr;
  if (uint64_t(address) + bytes <= port::kRamEnd) p = guest_range_ptr(address, uint32_t(bytes));
  if (!p) {
    fprintf(stderr, "port: DMA channel %u: %u words at 0x%08X run outside console RAM\n",
            channel, words, address);
    fflush(stderr);
    abort();
  }
  return reinterpret_cast<uint32_t*>(p);
}

void dma_start(uint32_t c) {
  dma_channel& ch = g_hw.channel[c];
  uint32_t chcr = ch.reg[kDmaChcr];
  uint32_t bcr = ch.reg[kDmaBcr];
  uint32_t address = (ch.reg[kDmaMadr] & kDmaAddressMask) | port::kRamBase;

  uint32_t words = 0;
  uint32_t mode = (chcr >> kChcrSyncShift) & kChcrSyncMask;
  if (mode == kSyncModeWords) {
    words = bcr & kBcrWordsMask;
    if (words == 0) words = kBcrZeroWords;
  } else if (mode == kSyncModeBlocks) {
    words = (bcr >> kBcrBlocksShift) * (bcr & kBcrWordsMask);
  } else {
    report("DMA linked list", dma_register_address(c, kDmaMadr));
  }

  const hwreg_devices& d = g_devices;
  bool moved = false;
  if (c == kDmaChannelMdecIn && d.mdec_dma_in) {
    d.mdec_dma_in(dma_words(c, address, words), words);
    moved = true;
  } else if (c == kDmaChannelMdecOut && d.mdec_dma_out) {
    d.mdec_dma_out(dma_words(c, address, words), words);
    moved = true;
  } else if (c == kDmaChannelSpu && (chcr & kChcrFromRam) && d.spu_dma_write) {
    d.spu_dma_write(dma_words(c, address, words), words);
    moved = true;
  } else if (c == kDmaChannelSpu && !(chcr & kChcrFromRam) && d.spu_dma_read) {
    d.spu_dma_read(dma_words(c, address, words), words);
    moved = true;
  }
  if (!moved) report("DMA channel start", dma_register_address(c, kDmaChcr));

  ch.reg[kDmaChcr] = chcr & ~(kChcrStart | kChcrTrigger);
  if (g_hw.dicr & (1u << (kDicrEnableShift + c))) g_hw.dicr |= 1u << (kDicrFlagShift + c);
  if (g_hw.callback[c]) g_hw.pending |= 1u << c;
}

uint32_t spu_read(uint32_t address, int size) {
  uint32_t offset = address & kSpuOffsetMask;
  uint32_t half = g_devices.spu_read_register(offset);
  if (size == 1) return (address & 1) ? half >> 8 : half & 0xFF;
  if (size == 2) return half;
  uint32_t high = g_devices.spu_read_register((offset + 2) & kSpuOffsetMask);
  return half | high << 16;
}

void spu_write(uint32_t address, uint32_t value, int size) {
  uint32_t offset = address & kSpuOffsetMask;
  g_devices.spu_write_register(offset, uint16_t(value));
  if (size == 4) g_devices.spu_write_register((offset + 2) & kSpuOffsetMask, uint16_t(value >> 16));
}

// The word of a register that answers loads at the word address `reg_address`
// (a DMA channel register, DPCR, DICR, or a port of a built movie decoder);
// false for plain storage.
// MENDED: loads of these registers returned the whole word, so an unsigned
// byte or halfword load (LBU, LHU) gave 0x07654321 for DPCR instead of its low
// byte 0x21, and DPCR, DICR and the movie-decoder ports answered only at their
// exact word address (a byte load at DPCR+1 read the plain storage beside it).
// Every register now answers for its four bytes and the read is cut to the
// size, as the plain storage always was.
bool register_word(uint32_t reg_address, uint32_t* word) {
  if (in_dma_channels(reg_address)) {
    uint32_t reg = dma_register_of(reg_address);
    *word = reg == kDmaUnused ? 0 : g_hw.channel[dma_channel_of(reg_address)].reg[reg];
    return true;
  }
  if (reg_address == kDmaDpcr) {
    *word = g_hw.dpcr;
    return true;
  }
  if (reg_address == kDmaDicr) {
    *word = g_hw.dicr;
    return true;
  }
  if (reg_address == kMdecDataPort && g_devices.mdec_read_data) {
    *word = g_devices.mdec_read_data();
    return true;
  }
  if (reg_address == kMdecStatusPort && g_devices.mdec_read_status) {
    *word = g_devices.mdec_read_status();
    return true;
  }
  return false;
}

}  // namespace

hwreg_devices& hwreg_device_models() { return g_devices; }

uint32_t hwreg_read(uint32_t address, int size) {
  uint32_t phys = address & kHwregPhysMask;
  if (in_spu(phys) && g_devices.spu_read_register) return spu_read(address, size);
  uint32_t word = 0;
  if (!register_word(phys & ~3u, &word)) word = g_hw.backing[backing_index(phys)];
  // The loads of the console pick the addressed byte or halfword out of the
  // word the register puts on the bus; the interpreter extends it.
  return (word >> (8 * (address & 3))) & size_mask(size);
}

void hwreg_write(uint32_t address, uint32_t value, int size) {
  uint32_t phys = address & kHwregPhysMask;
  if (in_spu(phys)) {
    if (size == 1)
      report("byte store (SPU)", address);
    else if (g_devices.spu_write_register)
      spu_write(address, value, size);
    else
      report("store (SPU)", address);
    return;
  }
  // A store puts the whole register word on the bus, shifted to the byte
  // lanes it addresses; a register takes all of that word, whatever the size.
  // MENDED: DPCR, DICR and the movie-decoder ports were reached only at their
  // exact word address, so a byte or halfword store at +1..+3 went to plain
  // storage beside them and a channel register took the value unshifted; every
  // register now takes the bus word of a store to any of its four bytes.
  uint32_t reg_address = phys & ~3u;
  uint32_t bus = value << (8 * (address & 3));
  if (in_dma_channels(reg_address)) {
    uint32_t c = dma_channel_of(reg_address);
    uint32_t reg = dma_register_of(reg_address);
    if (reg == kDmaUnused) return;
    g_hw.channel[c].reg[reg] = bus;
    if (reg == kDmaChcr && (bus & kChcrStart)) dma_start(c);
    return;
  }
  if (reg_address == kDmaDpcr) {
    g_hw.dpcr = bus;
    return;
  }
  if (reg_address == kDmaDicr) {
    // Flag bits 24-30 are cleared by writing 1; bits 0-23 take the value.
    g_hw.dicr = (g_hw.dicr & ~bus & kDicrFlagBits) | (bus & kDicrWritableBits);
    return;
  }
  if (reg_address == kMdecDataPort || reg_address == kMdecStatusPort) {
    void (*port_write)(uint32_t) =
        reg_address == kMdecDataPort ? g_devices.mdec_write_command : g_devices.mdec_write_control;
    if (port_write)
      port_write(bus);
    else
      report("store (MDEC)", address);
    return;
  }
  if (phys >= kCdGpuPortBase && phys < kCdGpuPortEnd) {
    report("store (CD or GPU)", address);
    return;
  }
  uint32_t shift = 8 * (address & 3);
  uint32_t mask = size_mask(size) << shift;
  uint32_t& word = g_hw.backing[backing_index(phys)];
  word = (word & ~mask) | ((value << shift) & mask);
}

uint32_t hwreg_set_dma_callback(uint32_t channel, uint32_t handler) {
  if (channel >= kDmaChannels) return 0;
  uint32_t old = g_hw.callback[channel];
  g_hw.callback[channel] = handler;
  return old;
}

void hwreg_run_dma_callbacks() {
  while (g_hw.pending) {
    uint32_t c = uint32_t(__builtin_ctz(g_hw.pending));
    g_hw.pending &= ~(1u << c);
    int masked = vblank_mask_interrupts();
    if (uint32_t handler = g_hw.callback[c]) kernel_run_handler(handler);
    vblank_restore_interrupts(masked);
  }
}

void hwreg_reset() {
  g_hw = hw_state{{}, {}, kDpcrReset, 0, 0, {}};
}

void hwreg_forget_reports_for_tests() {
  g_reported_count = 0;
  kernel_forget_foreign_handler_for_tests();
}
