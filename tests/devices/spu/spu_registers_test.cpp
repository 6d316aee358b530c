// The register file, the transfer port and DMA into sound RAM, the way the
// I/O registers reach the model, and the key-on trace.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/app/wiring.h"
#include "port/core/console/hwreg.h"
#include "port/core/runtime/guest_memory.h"
#include "tests/devices/spu/spu_fixture.h"
#include "tests/support/test_kit.h"

namespace spu_registers_test {

using namespace spu_test;

namespace {

std::vector<uint8_t> ram_at(uint32_t address, uint32_t count) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(spu_get_ram()[(address + i) & 0x7FFFF]);
  return out;
}

TEST_F(SpuTest, RegistersStoreAndSomeReadFromTheModel) {
  struct row {
    uint32_t offset;
    uint16_t written, read;
  };
  const row rows[] = {
      {0x1C0, 0x1234, 0x1234},      // reverb parameter: plain storage
      {0x3FE, 0xBEEF, 0xBEEF},      // beyond the named registers
      {0x19C, 0xFFFF, 0x0000},      // end flags come from the voices
      {0x19E, 0x00FF, 0x0000},
      {0x1AE, 0xFFFF, 0x0000},      // status is control & 0x3F
      {voice_reg(7, kAdsr2), 0x5678, 0x5678},
  };
  for (const row& r : rows) {
    wr(r.offset, r.written);
    EXPECT_EQ(rd(r.offset), r.read) << std::hex << r.offset;
  }
  wr(kControl, 0xC0FF);
  EXPECT_EQ(rd(kControl), 0xC0FF);
  EXPECT_EQ(rd(kStatus), 0x3F);
  wr(0x181, 0x0042);  // the low address bit is ignored
  EXPECT_EQ(rd(0x180), 0x0042);

  spu_reset();
  for (const row& r : rows) EXPECT_EQ(rd(r.offset), 0) << std::hex << r.offset;
  EXPECT_EQ(rd(kControl), 0);
}

TEST_F(SpuTest, EndFlagsOfTheUpperVoicesReadAt0x19E) {
  put_flat_block(0x1000, 1, kFlagEnd);
  set_voice(2, {});
  set_voice(18, {});
  key_on((1u << 2) | (1u << 18));
  mix(29);
  EXPECT_EQ(rd(kEndFlags), 1u << 2);
  EXPECT_EQ(rd(kEndFlagsHi), 1u << 2);
}

TEST_F(SpuTest, TransferPortWrapsAndKeepsTheAddress) {
  wr(kXferAddr, 0xFFFF);  // byte 0x7FFF8
  for (uint16_t v : {0x1100, 0x3322, 0x5544, 0x7766, 0x9988}) wr(kXferData, v);
  EXPECT_EQ(ram_at(0x7FFF8, 10),
            (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99}));
  wr(kXferData, 0xBBAA);  // continues at byte 2
  EXPECT_EQ(ram_at(2, 2), (std::vector<uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(rd(kXferAddr), 0xFFFF);  // the register keeps what was written
}

TEST_F(SpuTest, DmaWritesWrapAndKeepTheAddress) {
  struct row {
    const char* name;
    uint16_t port_halfwords;  // halfwords written through the port first
    uint32_t first;           // where the DMA starts
  };
  const row rows[] = {{"aligned", 0, 0x7FFF8}, {"two bytes before the end", 3, 0x7FFFE}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    wr(kXferAddr, 0xFFFF);
    for (int i = 0; i < r.port_halfwords; ++i) wr(kXferData, 0xEEEE);
    const uint32_t words[3] = {0x03020100, 0x07060504, 0x0B0A0908};
    spu_dma_write(words, 3);
    EXPECT_EQ(ram_at(r.first, 12), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    uint32_t next = (r.first + 12) & 0x7FFFF;
    wr(kXferData, 0xDDCC);
    EXPECT_EQ(ram_at(next, 2), (std::vector<uint8_t>{0xCC, 0xDD}));
  }
}

TEST_F(SpuTest, DmaReadsWrapAndKeepTheAddress) {
  uint8_t* ram = spu_get_ram();
  for (uint32_t i = 0; i < 8; ++i) ram[0x7FFF8 + i] = uint8_t(0x10 + i);
  for (uint32_t i = 0; i < 8; ++i) ram[i] = uint8_t(0x20 + i);
  wr(kXferAddr, 0xFFFF);
  uint32_t words[3] = {};
  spu_dma_read(words, 3);
  EXPECT_EQ(words[0], 0x13121110u);
  EXPECT_EQ(words[1], 0x17161514u);
  EXPECT_EQ(words[2], 0x23222120u);
  spu_dma_read(words, 1);  // the address kept its final value, byte 4
  EXPECT_EQ(words[0], 0x27262524u);
}

// ---- through the I/O registers -------------------------------------------------------

class SpuPorts : public port_test::GuestTest {
 protected:
  SpuPorts() {
    port::wire_spu_and_mdec();
    hwreg_reset();
    spu_reset();
  }
};

TEST_F(SpuPorts, WordStoresArriveAsTwoHalfwords) {
  hwreg_write(0x1F801C04, 0x12345678, 4);  // voice 0 pitch and start address
  EXPECT_EQ(rd(voice_reg(0, kPitch)), 0x5678);
  EXPECT_EQ(rd(voice_reg(0, kStart)), 0x1234);
  EXPECT_EQ(hwreg_read(0xBF801C04, 4), 0x12345678u);
  EXPECT_EQ(hwreg_read(0x1F801C05, 1), 0x56u);

  // A word store to 0x1A6 sets the transfer address, then the data port.
  hwreg_write(0x1F801DA6, 0x00000200 | (0x4433u << 16), 4);
  EXPECT_EQ(ram_at(0x1000, 2), (std::vector<uint8_t>{0x33, 0x44}));
}

TEST_F(SpuPorts, Channel4MovesWordsBothWays) {
  const uint32_t src = 0x80100000, dst = 0x80100100;
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t w = 0xA0B0C000u + i;
    std::memcpy(guest_ptr(src + 4 * i), &w, 4);
  }
  hwreg_write(0x1F801DA6, 0x0FFF, 2);  // byte 0x7FF8: the copy crosses nothing
  hwreg_write(0x1F8010C0, src, 4);
  hwreg_write(0x1F8010C4, 0x00020004, 4);  // 2 blocks of 4 words
  hwreg_write(0x1F8010C8, 0x01000201, 4);  // from RAM, start
  EXPECT_EQ(ram_at(0x7FF8, 4), (std::vector<uint8_t>{0x00, 0xC0, 0xB0, 0xA0}));
  EXPECT_EQ(ram_at(0x7FF8 + 28, 4), (std::vector<uint8_t>{0x07, 0xC0, 0xB0, 0xA0}));

  hwreg_write(0x1F801DA6, 0x0FFF, 2);
  hwreg_write(0x1F8010C0, dst, 4);
  hwreg_write(0x1F8010C8, 0x01000200, 4);  // to RAM
  uint32_t w = 0;
  std::memcpy(&w, guest_ptr(dst + 4 * 7), 4);
  EXPECT_EQ(w, 0xA0B0C007u);
}

// ---- key-on trace ------------------------------------------------------------------

std::string key_on_voice_2() {
  set_voice(2, {.start = 0x1230, .pitch = 0x0ABC, .adsr1 = 0x1234, .adsr2 = 0x5678,
                .vol_l = 0x0111, .vol_r = 0x0222});
  testing::internal::CaptureStderr();
  key_on(1u << 2);
  return testing::internal::GetCapturedStderr();
}

TEST_F(SpuTest, TraceIsReadAtTheFirstKeyOnAfterAReset) {
  const std::string line = "spu: kon  2 start 01230 pitch 0ABC adsr 1234:5678 vol 0111/0222\n";
  setenv("PORT_SPU_TRACE", "1", 1);
  spu_reset();
  EXPECT_EQ(key_on_voice_2(), line);
  unsetenv("PORT_SPU_TRACE");
  EXPECT_EQ(key_on_voice_2(), line);  // still on until the next reset

  spu_reset();
  EXPECT_EQ(key_on_voice_2(), "");
  setenv("PORT_SPU_TRACE", "1", 1);
  EXPECT_EQ(key_on_voice_2(), "");  // read once: stays off
  unsetenv("PORT_SPU_TRACE");
}

}  // namespace

}  // namespace spu_registers_test
