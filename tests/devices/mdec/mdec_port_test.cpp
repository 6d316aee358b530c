// The movie decoder through its ports and DMA: commands, status, tables,
// coefficient decoding, output depths and the limits of the buffers.
#include <vector>

#include "port/core/app/wiring.h"
#include "port/core/console/hwreg.h"
#include "port/core/runtime/guest_memory.h"
#include "tests/devices/mdec/mdec_fixture.h"
#include "tests/support/test_kit.h"

namespace mdec_port_test {

using namespace mdec_test;

namespace {

// ---- coefficients ---------------------------------------------------------------

struct coefficient_case {
  const char* name;
  uint8_t q0, q4;  // quantisation table entries 0 and 4 (others 1)
  std::vector<uint16_t> stream;
  std::vector<std::pair<int, int>> nonzero;  // natural position, value
  uint32_t used;                             // halfwords consumed
};

const coefficient_case kCoefficientCases[] = {
    {"DC 1 at q 1 times Q[0] 2", 2, 1, {0x0401, 0xFE00}, {{0, 2}}, 2},
    {"DC -1 at q 0 doubles, no table", 9, 1, {0x03FF, 0xFE00}, {{0, -2}}, 2},
    {"DC clamps to 1023", 4, 1, {0x05FF, 0xFE00}, {{0, 1023}}, 2},
    {"DC clamps to -1024", 4, 1, {0x0600, 0xFE00}, {{0, -1024}}, 2},
    // Run 3, level 5: zig-zag index 4, natural position 9; (1 x 5 x 8 + 4) >> 3.
    {"AC 0x0C05 lands at 9", 1, 8, {0x0400, 0x0C05, 0xFE00}, {{9, 5}}, 3},
    {"AC rounds (q x level x Q + 4) >> 3", 1, 3, {0x0400, 0x0C05, 0xFE00}, {{9, 2}}, 3},
    {"AC clamps", 1, 200, {0xFC00, 0x0DFF, 0xFE00}, {{9, 1023}}, 3},
    // q = 0: natural order, level x 2, no clamp and no table.
    {"q 0 keeps natural order", 1, 200, {0x0000, 0x0C05, 0x0BFF, 0xFE00}, {{4, 10}, {7, -2}}, 4},
    {"padding before the block is skipped", 2, 1, {0xFE00, 0xFE00, 0x0401, 0xFE00}, {{0, 2}}, 4},
    {"the end of the stream ends the block", 1, 8, {0x0400, 0x0C05}, {{9, 5}}, 2},
    {"a run past 63 ends the block", 1, 8, {0x0400, 0x0C05, 0xEC01, 0x0401}, {{9, 5}}, 3},
};

TEST(MdecCoefficients, RunLevelDecoding) {
  for (const coefficient_case& c : kCoefficientCases) {
    SCOPED_TRACE(c.name);
    std::array<uint8_t, 64> q;
    q.fill(1);
    q[0] = c.q0;
    q[4] = c.q4;
    std::vector<uint32_t> words = pack(c.stream);
    int16_t coefficients[64];
    for (int16_t& v : coefficients) v = 0x5A5A;
    EXPECT_EQ(mdec_decode_block(words.data(), uint32_t(c.stream.size()), q.data(), coefficients),
              c.used);
    int16_t want[64] = {};
    for (auto [at, value] : c.nonzero) want[at] = int16_t(value);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(coefficients[i], want[i]) << "position " << i;
  }
}

TEST(MdecCoefficients, AStreamOfPaddingHoldsNoBlock) {
  std::vector<uint32_t> words = pack({0xFE00, 0xFE00});
  int16_t c[64];
  std::array<uint8_t, 64> q = flat_quant(1);
  EXPECT_EQ(mdec_decode_block(words.data(), 2, q.data(), c), 0u);
  EXPECT_EQ(mdec_decode_block(words.data(), 0, q.data(), c), 0u);
}

// ---- commands and status ---------------------------------------------------------

TEST_F(MdecTest, DecodeOfNoWordsRunsAtOnce) {
  send(kDecode | kDepth15 | kSigned | kMaskBit);
  // Command bits 25-28 (all four set here) show in status bits 23-26.
  EXPECT_EQ(mdec_read_status(), kAllRead | 0x07800000u | 0xFFFF);
  EXPECT_EQ(mdec_read_data(), 0u);
}

TEST_F(MdecTest, StatusCountsTheWordsStillExpected) {
  std::vector<uint32_t> w = pack({0x0404, 0xFE00, 0x0404, 0xFE00, 0x0404, 0xFE00});
  send(kDecode | kDepth8 | 3);
  EXPECT_EQ(mdec_read_status() & 0xFFFF, 2u);
  EXPECT_EQ(mdec_read_status() & 0x07800000, 0x02000000u);  // depth 1: bit 27 -> 25
  send(w[0]);
  EXPECT_EQ(mdec_read_status() & 0xFFFF, 1u);
  send(w[1]);
  EXPECT_EQ(mdec_read_status() & 0xFFFF, 0u);
  send(w[2]);
  uint32_t status = mdec_read_status();
  EXPECT_EQ(status & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(status & kAllRead, 0u);  // 48 words wait
  std::vector<uint32_t> out;
  while (!(mdec_read_status() & kAllRead)) out.push_back(mdec_read_data());
  EXPECT_EQ(out.size(), 48u);
  EXPECT_EQ(mdec_read_data(), 0u);  // after the end
  EXPECT_NE(mdec_read_status() & kAllRead, 0u);
}

TEST_F(MdecTest, ControlResetKeepsTheOutput) {
  std::vector<uint32_t> first = pack({0x0404, 0xFE00});
  send(kDecode | kDepth8 | 1);
  send(first[0]);
  EXPECT_EQ(mdec_read_data(), 0x88888888u);

  send(kDecode | kDepth24 | 10);  // a command cut short by the reset
  send(0x12345678);
  mdec_write_control(0x00000001);  // without bit 31: nothing
  EXPECT_EQ(mdec_read_status() & 0xFFFF, 8u);
  mdec_write_control(0x80000000);
  EXPECT_EQ(mdec_read_status() & 0x0780FFFF, 0xFFFFu);
  // The output of the first decode is still there, 15 words of it.
  int words = 0;
  while (!(mdec_read_status() & kAllRead)) {
    EXPECT_EQ(mdec_read_data(), 0x88888888u);
    ++words;
  }
  EXPECT_EQ(words, 15);
  // The next word is a command again.
  send(kDecode | kDepth8 | 1);
  send(first[0]);
  EXPECT_EQ(mdec_read_data(), 0x88888888u);
}

TEST_F(MdecTest, OtherCommandsRunAtOnceAndDoNothing) {
  for (uint32_t command : {0u, 4u << 29, 7u << 29}) {
    send(command | 5);
    EXPECT_EQ(mdec_read_status() & 0xFFFF, 0xFFFFu) << command;
  }
  // The next word is a command: a decode still works.
  EXPECT_EQ(decode(kDepth8, dc_block(1, 4)).size(), 16u);
}

// ---- output depths ---------------------------------------------------------------

// Q[0] = 16: DC 4 gives c[0] = 64, a block of 8; DC -5 gives -80, a block of -10;
// DC 8 gives 128, a block of 16.
struct depth_case {
  const char* name;
  uint32_t flags;
  std::vector<uint16_t> stream;
  size_t words;
  uint32_t first_word;
};

std::vector<uint16_t> colour_macroblock(int cr, int cb, int y) {
  std::vector<uint16_t> s;
  append(s, dc_block(1, cr));
  append(s, dc_block(1, cb));
  for (int i = 0; i < 4; ++i) append(s, dc_block(1, y));
  return s;
}

const depth_case kDepthCases[] = {
    {"8-bit unsigned: 136", kDepth8, dc_block(1, 4), 16, 0x88888888},
    {"8-bit signed: 8", kDepth8 | kSigned, dc_block(1, 4), 16, 0x08080808},
    {"8-bit unsigned: 118", kDepth8, dc_block(1, -5), 16, 0x76767676},
    {"8-bit signed: -10", kDepth8 | kSigned, dc_block(1, -5), 16, 0xF6F6F6F6},
    {"4-bit unsigned: 136 -> 8", kDepth4, dc_block(1, 4), 8, 0x88888888},
    {"4-bit signed: 8 -> 0", kDepth4 | kSigned, dc_block(1, 4), 8, 0x00000000},
    {"4-bit unsigned: 118 -> 7", kDepth4, dc_block(1, -5), 8, 0x77777777},
    {"4-bit signed: -10 -> F", kDepth4 | kSigned, dc_block(1, -5), 8, 0xFFFFFFFF},
    // Cr 8, Cb 0, Y 8: R = 8 + 11, G = 8 - 6, B = 8; unsigned 147, 130, 136.
    {"24-bit unsigned", kDepth24, colour_macroblock(4, 0, 4), 192, 0x93888293},
    {"24-bit signed", kDepth24 | kSigned, colour_macroblock(4, 0, 4), 192, 0x13080213},
    // 147 >> 3 = 18, 130 >> 3 = 16, 136 >> 3 = 17.
    {"15-bit unsigned", kDepth15, colour_macroblock(4, 0, 4), 128, 0x46124612},
    {"15-bit with bit 25", kDepth15 | kMaskBit, colour_macroblock(4, 0, 4), 128, 0xC612C612},
    // Signed 19, 2, 8: 2 | 0 << 5 | 1 << 10.
    {"15-bit signed", kDepth15 | kSigned, colour_macroblock(4, 0, 4), 128, 0x04020402},
};

TEST_F(MdecTest, WordsPerBlockAndMacroblockInEachDepth) {
  for (const depth_case& c : kDepthCases) {
    SCOPED_TRACE(c.name);
    // Two units back to back.
    std::vector<uint16_t> stream = c.stream;
    append(stream, c.stream);
    std::vector<uint32_t> out = decode(c.flags, stream);
    ASSERT_EQ(out.size(), 2 * c.words);
    bool three_byte_pixels = ((c.flags >> 27) & 3) == 2;  // their words differ
    for (uint32_t w : out) {
      if (!three_byte_pixels) {
        ASSERT_EQ(w, c.first_word);
      }
    }
    EXPECT_EQ(out[0], c.first_word);
    EXPECT_EQ(out[c.words], c.first_word);
  }
}

TEST_F(MdecTest, TwentyFourBitPixelsAreRgbBytesInOrder) {
  std::vector<uint8_t> b = bytes_of(decode(kDepth24, colour_macroblock(4, 0, 4)));
  ASSERT_EQ(b.size(), 768u);
  for (size_t i = 0; i < b.size(); i += 3) {
    ASSERT_EQ(b[i], 147);
    ASSERT_EQ(b[i + 1], 130);
    ASSERT_EQ(b[i + 2], 136);
  }
}

TEST_F(MdecTest, FourBitPacksTheTopNibbleOfEachPixelLowFirst) {
  // c[1] = (1 x 50 x 16 + 4) >> 3 = 100 varies each row from left to right.
  std::vector<uint16_t> stream = {0x0400, 0x0032, 0xFE00};
  std::vector<uint8_t> bytes = bytes_of(decode(kDepth8, stream));
  std::vector<uint32_t> nibbles = decode(kDepth4, stream);
  ASSERT_EQ(bytes.size(), 64u);
  ASSERT_EQ(nibbles.size(), 8u);
  EXPECT_NE(bytes[0], bytes[7]);
  for (int p = 0; p < 64; ++p)
    EXPECT_EQ((nibbles[p / 8] >> (4 * (p % 8))) & 0xF, uint32_t(bytes[p] >> 4)) << p;
}

TEST_F(MdecTest, QuantTableWithoutBit0ChangesOnlyLuminance) {
  std::vector<uint32_t> out = decode(kDepth24 | kSigned, colour_macroblock(4, 0, 4));
  EXPECT_EQ(out[0], 0x13080213u);  // R 19, G 2, B 8
  send(kQuant);
  for (int i = 0; i < 16; ++i) send(i == 0 ? 0x10101020 : 0x10101010);  // Q[0] = 32
  EXPECT_EQ(mdec_read_status() & 0xFFFF, 0xFFFFu);  // 16 words were all it took
  out = decode(kDepth24 | kSigned, colour_macroblock(4, 0, 4));
  // Y doubles to 16, Cr stays 8: R 27, G 10, B 16.
  EXPECT_EQ(out[0], 0x1B100A1Bu);
}

// ---- streams -----------------------------------------------------------------------

TEST_F(MdecTest, PaddingBetweenBlocksIsSkipped) {
  std::vector<uint16_t> padded = {0xFE00, 0xFE00};
  std::vector<uint16_t> plain;
  for (int cr : {4, -5}) {
    std::vector<uint16_t> mb = colour_macroblock(cr, 0, 4);
    append(plain, mb);
    for (size_t i = 0; i < mb.size(); i += 2) {
      append(padded, {mb[i], mb[i + 1], 0xFE00});
    }
  }
  EXPECT_EQ(decode(kDepth24, padded), decode(kDepth24, plain));
  EXPECT_EQ(decode(kDepth24, plain).size(), 384u);
}

TEST_F(MdecTest, ACutStreamGivesWholeUnitsOnly) {
  std::vector<uint16_t> stream = colour_macroblock(4, 0, 4);
  std::vector<uint16_t> cut = colour_macroblock(4, 0, 4);
  cut.resize(7);  // Cr, Cb, Y1 and Y2's DC
  append(stream, cut);
  EXPECT_EQ(decode(kDepth24, stream).size(), 192u);
  EXPECT_EQ(decode(kDepth15, stream).size(), 128u);
  // Monochrome: every block is a unit; the last one ends with the stream.
  EXPECT_EQ(decode(kDepth8, {0x0404, 0xFE00, 0x0404, 0xFE00, 0x0404}).size(), 48u);
}

TEST_F(MdecTest, OutputStopsAtTheBufferSize) {
  // 0xFFFF words, each a whole block (DC and end): 65535 blocks of 16 words
  // would be four times the output buffer.
  send(kDecode | kDepth8 | 0xFFFF);
  std::vector<uint32_t> words(0xFFFF, 0xFE000404);
  mdec_dma_in(words.data(), uint32_t(words.size()));
  EXPECT_EQ(mdec_read_status() & 0xFFFF, 0xFFFFu);
  std::vector<uint32_t> out(0x40000 + 4, 0x12345678);
  mdec_dma_out(out.data(), uint32_t(out.size()));
  EXPECT_EQ(out[0x3FFFF], 0x88888888u);
  EXPECT_EQ(out[0x40000], 0u);
  EXPECT_NE(mdec_read_status() & kAllRead, 0u);
}

// ---- DMA ----------------------------------------------------------------------------

TEST_F(MdecTest, DmaInTakesOnlyTheExpectedWords) {
  std::vector<uint32_t> w = pack({0x0404, 0xFE00, 0x0404, 0xFE00});
  w.push_back(kDecode | kDepth8 | 1);  // beyond the count: not a command
  w.push_back(0xFE000404);
  send(kDecode | kDepth8 | 2);
  mdec_dma_in(w.data(), uint32_t(w.size()));
  EXPECT_EQ(mdec_read_status() & 0x0780FFFF, 0x0200FFFFu);
  std::vector<uint32_t> out(40, 0x12345678);
  mdec_dma_out(out.data(), 40);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(out[i], 0x88888888u) << i;
  for (int i = 32; i < 40; ++i) EXPECT_EQ(out[i], 0u) << i;
  // With nothing expected, DMA in is ignored altogether.
  mdec_dma_in(w.data(), uint32_t(w.size()));
  EXPECT_EQ(mdec_read_status() & 0xFFFF, 0xFFFFu);
}

TEST_F(MdecTest, DmaOutContinuesFromTheDataPort) {
  decode(kDepth8, {});  // clears
  std::vector<uint32_t> w = pack({0x0404, 0xFE00, 0x07FB, 0xFE00});  // 8s, then -10s
  send(kDecode | kDepth8 | 2);
  send_all(w);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(mdec_read_data(), 0x88888888u);
  std::vector<uint32_t> out(30);
  mdec_dma_out(out.data(), 30);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], 0x88888888u) << i;
  for (int i = 6; i < 22; ++i) EXPECT_EQ(out[i], 0x76767676u) << i;
  for (int i = 22; i < 30; ++i) EXPECT_EQ(out[i], 0u) << i;
}

class MdecPorts : public port_test::GuestTest {
 protected:
  MdecPorts() {
    port::wire_spu_and_mdec();
    hwreg_reset();
    mdec_reset();
  }
};

TEST_F(MdecPorts, RegistersAndChannelsReachTheDecoder) {
  const uint32_t src = 0x80100000, dst = 0x80100400;
  std::array<int16_t, 64> s = dct_scale_table();
  hwreg_write(0x1F801820, kScale, 4);
  for (int i = 0; i < 64; i += 2)
    hwreg_write(0x1F801820, uint16_t(s[i]) | uint32_t(uint16_t(s[i + 1])) << 16, 4);
  hwreg_write(0x1F801820, kQuant, 4);
  for (int i = 0; i < 16; ++i) hwreg_write(0x1F801820, 0x10101010, 4);

  std::vector<uint32_t> words = pack({0x0404, 0xFE00, 0x07FB, 0xFE00});
  for (size_t i = 0; i < words.size(); ++i) *reinterpret_cast<uint32_t*>(guest_ptr(src + 4 * i)) = words[i];
  hwreg_write(0x1F801820, kDecode | kDepth8 | 2, 4);
  EXPECT_EQ(hwreg_read(0x1F801824, 4) & 0xFFFF, 1u);
  hwreg_write(0x1F801080, src, 4);          // channel 0: MDEC in
  hwreg_write(0x1F801084, 0x00010002, 4);   // one block of 2 words
  hwreg_write(0x1F801088, 0x01000201, 4);
  EXPECT_EQ(hwreg_read(0x1F801824, 4), 0x0200FFFFu);  // output waits

  hwreg_write(0x1F801090, dst, 4);          // channel 1: MDEC out
  hwreg_write(0x1F801094, 0x00020010, 4);   // two blocks of 16 words
  hwreg_write(0x1F801098, 0x01000200, 4);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(guest_ptr(dst)), 0x88888888u);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(guest_ptr(dst + 4 * 31)), 0x76767676u);
  EXPECT_EQ(hwreg_read(0x1F801824, 4) & kAllRead, kAllRead);

  hwreg_write(0x1F801824, 0x80000000, 4);
  EXPECT_EQ(hwreg_read(0x1F801820, 4), 0u);
}

}  // namespace

}  // namespace mdec_port_test
