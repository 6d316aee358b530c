// The I/O register model: plain registers, the DMA channels with DPCR and
// DICR, the sound-processor and movie-decoder ports, the once-per-address
// reports of what is not modelled, and the completion callbacks.
#include <string>
#include <vector>

#include "port/core/console/vblank.h"
#include "tests/core/console/mips_fixture.h"

namespace hwreg_test {

using namespace mips_asm;
using namespace mips_test;

namespace {

// Drives the register model through hwreg_write and hwreg_read and compares register contents,
// device calls and stderr text with expected values. Tests that need devices install fakes, which
// record what reaches them in globals; the fixture clears g_dev as each test starts. Starting a
// DMA channel calls the fake within the CHCR write itself, so results are checked on the next
// line. Later tests place short MIPS routines in guest memory, so that the same registers are also
// reached through interpreted loads and stores. The last group registers guest callbacks and
// checks when they run, in what order, and which handler addresses are refused.
constexpr uint32_t kMadr1 = 0x1F801090, kBcr1 = 0x1F801094, kChcr1 = 0x1F801098;
constexpr uint32_t kMadr2 = 0x1F8010A0, kChcr2 = 0x1F8010A8;
constexpr uint32_t kMadr4 = 0x1F8010C0, kBcr4 = 0x1F8010C4, kChcr4 = 0x1F8010C8;
constexpr uint32_t kSpuVoice0 = 0x1F801C00;

// What the fake device models saw.
struct device_log {
  std::vector<uint32_t> writes;  // spu: offset << 16 | value
  uint32_t dma_calls = 0;
  const uint32_t* dma_words = nullptr;
  uint32_t dma_count = 0;
  uint32_t mdec_command = 0, mdec_control = 0;
};
// The fake device lambdas capture nothing, so this global is their one way to hand results back to
// a test.
device_log g_dev;

// Counts calls but keeps just the latest pointer and length, so a test that starts several
// transfers must check or clear the log between them. The pointer is a host address, which is why
// tests compare it with guest_ptr.
void note_dma(const uint32_t* words, uint32_t count) {
  ++g_dev.dma_calls;
  g_dev.dma_words = words;
  g_dev.dma_count = count;
}

void install_fake_devices() {
  hwreg_devices& d = hwreg_device_models();
  // The value read names its own offset: offset 0x1AE gives 0xA1AE. A read that goes to the wrong
  // register, or takes the wrong byte of the right one, shows in the result.
  d.spu_read_register = [](uint32_t offset) -> uint16_t { return uint16_t(0xA000 | offset); };
  d.spu_write_register = [](uint32_t offset, uint16_t value) {
    // Packs one store into one word, so a single vector comparison checks offsets, values and
    // order together: 0xAAAA stored at offset 0x1A4 is logged as 0x01A4AAAA.
    g_dev.writes.push_back(offset << 16 | value);
  };
  d.spu_dma_write = [](const uint32_t* w, uint32_t n) { note_dma(w, n); };
  d.spu_dma_read = [](uint32_t* w, uint32_t n) {
    note_dma(w, n);
    // Each word written to RAM carries its index, so a test can tell from one word both the
    // direction of the transfer and how far it got.
    for (uint32_t i = 0; i < n; ++i) w[i] = 0x5A5A0000 | i;
  };
  d.mdec_read_data = []() -> uint32_t { return 0xDA7A; };
  d.mdec_read_status = []() -> uint32_t { return 0x80FFFF; };
  d.mdec_write_command = [](uint32_t w) { g_dev.mdec_command = w; };
  d.mdec_write_control = [](uint32_t w) { g_dev.mdec_control = w; };
  d.mdec_dma_in = [](const uint32_t* w, uint32_t n) { note_dma(w, n); };
  d.mdec_dma_out = [](uint32_t* w, uint32_t n) {
    note_dma(w, n);
    for (uint32_t i = 0; i < n; ++i) w[i] = 0x0D0D0000 | i;
  };
}

class Hwreg : public MipsTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so this runs before every test body.
  // g_port_stores is not cleared here; install_patterned_ports does that.
  Hwreg() { g_dev = {}; }
};

// The search resumes one character after each match, so overlapping matches would count
// separately. An empty `what` would match at each position and at the end, giving text.size() + 1.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Builds the whole expected line with its newline, so a match in captured stderr proves the
// wording, the address and the line end at once.
std::string report(const char* what, uint32_t address) {
  char line[128];
  snprintf(line, sizeof line, "port: hardware register %s at 0x%08X (not modeled; ignored)\n",
           what, address);
  return line;
}

TEST_F(Hwreg, ResetStateAndPlainRegisters) {
  hwreg_write(kDmaDpcr, 0x12345678, 4);
  hwreg_write(kDmaDicr, 0x00FF0000, 4);
  hwreg_write(kMadr1, 0x80100000, 4);
  hwreg_write(0x1F801070, 0xFFFF, 4);
  // All four registers hold nonzero values by now, so the checks below show the reset at work and
  // not merely untouched storage.
  hwreg_reset();
  EXPECT_EQ(hwreg_read(kDmaDpcr, 4), kDpcrReset);
  EXPECT_EQ(hwreg_read(kDmaDicr, 4), 0u);
  EXPECT_EQ(hwreg_read(kMadr1, 4), 0u);
  EXPECT_EQ(hwreg_read(0x1F801070, 4), 0u);

  // A word reads back unchanged; narrower stores merge into it.
  hwreg_write(0x1F801070, 0x11223344, 4);
  EXPECT_EQ(hwreg_read(0x1F801070, 4), 0x11223344u);
  // Bytes are little-endian: 0xAA at byte 1 turns 0x11223344 into 0x1122AA44, and 0xBBCC in the
  // upper half then gives 0xBBCCAA44.
  hwreg_write(0x1F801071, 0xAA, 1);
  hwreg_write(0x1F801072, 0xBBCC, 2);
  EXPECT_EQ(hwreg_read(0x1F801070, 4), 0xBBCCAA44u);
  EXPECT_EQ(hwreg_read(0x1F801072, 2), 0xBBCCu);
  EXPECT_EQ(hwreg_read(0x1F801071, 1), 0xAAu);
  // The backing store covers the whole area, through every segment.
  hwreg_write(0xBF802FFC, 0xCAFE, 4);
  EXPECT_EQ(hwreg_read(0x1F802FFC, 4), 0xCAFEu);
  // The first word of the area is still zero, so the store at its far end did not land here as
  // well.
  EXPECT_EQ(hwreg_read(0x1F801000, 4), 0u);
}

TEST_F(Hwreg, ChannelRegistersKeepWholeValues) {
  hwreg_write(kMadr2, 0x12345678, 1);  // replaces the whole register
  EXPECT_EQ(hwreg_read(kMadr2, 4), 0x12345678u);
  EXPECT_EQ(hwreg_read(kMadr2 + 1, 1) & 0xFF, 0x56u);
  hwreg_write(0x1F8010AC, 0xFFFFFFFF, 4);  // the fourth word
  EXPECT_EQ(hwreg_read(0x1F8010AC, 4), 0u);
  // A CHCR without the start bit starts nothing.
  install_fake_devices();
  // The start bit is 0x01000000. Without it the value is simply stored, and reads back as written.
  hwreg_write(kChcr1, 0x00000200, 4);
  EXPECT_EQ(g_dev.dma_calls, 0u);
  EXPECT_EQ(hwreg_read(kChcr1, 4), 0x200u);
}

TEST_F(Hwreg, MdecOutputTransferMovesItsBlocks) {
  install_fake_devices();
  hwreg_write(kMadr1, 0xA0110003, 4);  // masked to a word in RAM
  // The high half is the block count and the low half the block size: 0x10 blocks of 0x20 words
  // make 512 words.
  hwreg_write(kBcr1, 0x00100020, 4);
  // Bit 24 starts the channel, bit 9 selects counting by blocks, and bit 0 clear means the data
  // goes to RAM.
  hwreg_write(kChcr1, 0x01000200, 4);
  EXPECT_EQ(g_dev.dma_calls, 1u);
  EXPECT_EQ(g_dev.dma_count, 512u);
  EXPECT_EQ(g_dev.dma_words, reinterpret_cast<uint32_t*>(guest_ptr(0x80110000)));
  // The last word carries index 511, which is 0x1FF, so the fake was given room for the full
  // length at the right place.
  EXPECT_EQ(word(0x80110000 + 4 * 511), 0x0D0D01FFu);
  // The start bit is already gone when the write returns: the transfer has completed inside it.
  EXPECT_EQ(hwreg_read(kChcr1, 4), 0x00000200u);
  EXPECT_EQ(hwreg_read(kMadr1, 4), 0xA0110003u) << "the transfer leaves MADR as written";
}

TEST_F(Hwreg, TransferSizesAndDirections) {
  install_fake_devices();
  // `words` is the length the fake should be given. `reads_spu` is true when data should flow from
  // the sound processor into RAM, which the pattern left by spu_dma_read reveals.
  struct size_case {
    const char* name;
    uint32_t chcr, bcr, words;
    bool reads_spu;
  };
  // Mode 0 takes the low half of BCR as a word count, with 0 standing for 0x10000. Mode 1
  // multiplies the halves: 0x00040010 is 4 blocks of 0x10 words, or 0x40. The row that writes to
  // RAM must stay last, because its pattern remains there and would make a later row look like a
  // read.
  const size_case cases[] = {
      {"mode 0 counts words", 0x01000001, 0x00000020, 0x20, false},
      {"mode 0 with 0 words moves 0x10000", 0x01000001, 0x00000000, 0x10000, false},
      {"mode 1 counts blocks", 0x01000201, 0x00040010, 0x40, false},
      {"to RAM", 0x01000200, 0x00010008, 8, true},
  };
  for (const size_case& k : cases) {
    g_dev = {};
    hwreg_write(kMadr4, 0x00120000, 4);
    hwreg_write(kBcr4, k.bcr, 4);
    hwreg_write(kChcr4, k.chcr, 4);
    EXPECT_EQ(g_dev.dma_count, k.words) << k.name;
    EXPECT_EQ(word(0x80120004) == 0x5A5A0001u, k.reads_spu) << k.name;
    // Completion removes the start bit and keeps the mode and direction: 0x01000201 reads back as
    // 0x00000201.
    EXPECT_EQ(hwreg_read(kChcr4, 4), k.chcr & ~0x11000000u) << k.name;
  }
}

TEST_F(Hwreg, DicrFlagsAreSetByTransfersAndClearedByWritingOne) {
  install_fake_devices();
  // Channel n has its enable at bit 16 + n and its flag at bit 24 + n. For channel 1 these are
  // 0x00020000 and 0x02000000, which together make the 0x02020000 expected after the transfer.
  hwreg_write(kDmaDicr, 0x00020000, 4);  // channel 1 raises its flag
  hwreg_write(kBcr1, 0x00010001, 4);
  hwreg_write(kChcr1, 0x01000200, 4);
  EXPECT_EQ(hwreg_read(kDmaDicr, 4), 0x02020000u);
  hwreg_write(kChcr4, 0x01000001, 4);  // channel 4 is not enabled: no flag
  EXPECT_EQ(hwreg_read(kDmaDicr, 4), 0x02020000u);
  // The enable bit is written again along with the flag because bits 0-23 are replaced by each
  // store. Leaving it out would clear the flag but also disable the channel.
  hwreg_write(kDmaDicr, 0x02020000, 4);  // writing 1 clears the flag
  EXPECT_EQ(hwreg_read(kDmaDicr, 4), 0x00020000u);
  hwreg_write(kChcr1, 0x01000200, 4);
  // This store has no enable bits, so it clears channel 1's enable as well; the check below
  // therefore masks out everything but the flag.
  hwreg_write(kDmaDicr, 0x02000000, 4);
  EXPECT_EQ(hwreg_read(kDmaDicr, 4) & 0x02000000u, 0u);
  // Writing ones to the flag bits cannot set them. Bits 0-23 are stored as given, so all ones read
  // back as 0x00FFFFFF.
  hwreg_write(kDmaDicr, 0xFFFFFFFF, 4);  // bit 31 stays clear
  EXPECT_EQ(hwreg_read(kDmaDicr, 4), 0x00FFFFFFu);
}

TEST_F(Hwreg, UnmodelledAccessesAreReportedOncePerAddress) {
  install_fake_devices();
  testing::internal::CaptureStderr();
  // The fakes cover no channel 2. The second, identical start must add no further line.
  hwreg_write(kChcr2, 0x01000201, 4);
  hwreg_write(kChcr2, 0x01000201, 4);
  hwreg_write(kChcr4, 0x01000401, 4);  // a linked list moves nothing, once reported
  hwreg_write(kSpuVoice0, 0x12, 1);
  hwreg_write(0x1F801810, 0x1234, 4);  // a GPU port
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(err, report("DMA channel start", 0x1F8010A8)), 1) << err;
  // A linked list is reported at the channel's first register, 0x1F8010C0, whereas an unmodelled
  // channel start is reported at CHCR.
  EXPECT_EQ(count_of(err, report("DMA linked list", 0x1F8010C0)), 1) << err;
  EXPECT_EQ(count_of(err, report("byte store (SPU)", 0x1F801C00)), 1) << err;
  EXPECT_EQ(count_of(err, report("store (CD or GPU)", 0x1F801810)), 1) << err;
  EXPECT_EQ(hwreg_read(kChcr2, 4), 0x00000201u) << "an unmodelled channel still completes";
  EXPECT_EQ(g_dev.dma_count, 0u);
  EXPECT_EQ(hwreg_read(0x1F801810, 4), 0u) << "CD and GPU stores are not kept";
  EXPECT_TRUE(g_dev.writes.empty()) << "a byte store never reaches the SPU";
}

TEST_F(Hwreg, TheReportListRemembersSixtyFourAddresses) {
  testing::internal::CaptureStderr();
  for (uint32_t i = 0; i < 64; ++i) hwreg_write(kSpuVoice0 + i, 0, 1);
  // These 64 addresses are all remembered from the loop above, so the second pass prints nothing.
  for (uint32_t i = 0; i < 64; ++i) hwreg_write(kSpuVoice0 + i, 0, 1);
  // The list is full, so this address is reported but cannot be remembered, and the same store
  // below is reported again. That gives 64 + 2 lines in all.
  hwreg_write(kSpuVoice0 + 64, 0, 1);
  hwreg_write(kSpuVoice0 + 64, 0, 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(err, "byte store (SPU)"), 64 + 2);
  EXPECT_EQ(count_of(err, report("byte store (SPU)", kSpuVoice0 + 63)), 1);
  EXPECT_EQ(count_of(err, report("byte store (SPU)", kSpuVoice0 + 64)), 2);
}

TEST_F(Hwreg, SoundProcessorPorts) {
  install_fake_devices();
  // A halfword store passes on the low 16 bits alone: the 0xFFFF above them must not reach the
  // device.
  hwreg_write(kSpuVoice0 + 0x188, 0xFFFF0003, 2);
  hwreg_write(kSpuVoice0 + 0x1A4, 0xBBBBAAAA, 4);  // low half, then high half
  // The port window is 0x400 bytes long. The low half 0x7777 goes to offset 0x3FE, and the high
  // half 0x0001 would fall at 0x400, one step past the end.
  hwreg_write(0xBF801FFE, 0x00017777, 4);            // the high half wraps to offset 0
  const std::vector<uint32_t> expected = {0x01880003, 0x01A4AAAA, 0x01A6BBBB, 0x03FE7777,
                                          0x00000001};
  EXPECT_EQ(g_dev.writes, expected);

  EXPECT_EQ(hwreg_read(kSpuVoice0 + 0x1AE, 2), 0xA1AEu);
  EXPECT_EQ(hwreg_read(kSpuVoice0 + 0x1AE, 1), 0xAEu);
  // An odd byte address takes the upper byte of the halfword at the even address below it: offset
  // 0x1AE reads 0xA1AE, so byte 0x1AF is 0xA1.
  EXPECT_EQ(hwreg_read(kSpuVoice0 + 0x1AF, 1), 0xA1u);
  EXPECT_EQ(hwreg_read(kSpuVoice0 + 0x1AC, 4), 0xA1AEA1ACu);
}

TEST_F(Hwreg, MovieDecoderPorts) {
  install_fake_devices();
  // Each port has two roles: the data port takes commands on a store and gives data on a load,
  // while the status port takes control words and gives status.
  hwreg_write(kMdecDataPort, 0x60000000, 4);
  hwreg_write(kMdecStatusPort, 0x80000000, 4);
  EXPECT_EQ(g_dev.mdec_command, 0x60000000u);
  EXPECT_EQ(g_dev.mdec_control, 0x80000000u);
  EXPECT_EQ(hwreg_read(kMdecDataPort, 4), 0xDA7Au);
  EXPECT_EQ(hwreg_read(kMdecStatusPort, 4), 0x80FFFFu);
}

TEST_F(Hwreg, DevicesThatAreNotBuiltAreReportedAsUnmodelled) {
  testing::internal::CaptureStderr();
  hwreg_write(kSpuVoice0 + 0x188, 1, 2);
  hwreg_write(kMdecDataPort, 0x30000000, 4);
  hwreg_write(kBcr1, 1, 4);
  hwreg_write(kChcr1, 0x01000200, 4);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(err, report("store (SPU)", kSpuVoice0 + 0x188)), 1) << err;
  EXPECT_EQ(count_of(err, report("store (MDEC)", kMdecDataPort)), 1) << err;
  EXPECT_EQ(count_of(err, report("DMA channel start", kChcr1)), 1) << err;
  EXPECT_EQ(hwreg_read(kSpuVoice0 + 0x188, 2), 0u);
  // The start bit drops even with no device present, so a guest loop that waits for the channel to
  // finish still ends.
  EXPECT_EQ(hwreg_read(kChcr1, 4), 0x200u);
}

TEST_F(Hwreg, TransfersOutsideConsoleRamEndTheProcess) {
  install_fake_devices();
  struct range_case {
    const char* name;
    uint32_t madr, bcr;
    std::string message;
  };
  // In the first row, 256 words are 0x400 bytes, and 0x1FFF00 + 0x400 passes the 0x200000 end of
  // RAM by 0x300. In the second, 0xFFFF blocks of 0xFFFF words make 4294836225 words; that count
  // fits in 32 bits but its size in bytes does not, so the range check must not wrap.
  const range_case cases[] = {
      {"past the end of RAM", 0x001FFF00, 0x00000100,
       "port: DMA channel 4: 256 words at 0x801FFF00 run outside console RAM"},
      {"a block count beyond any memory", 0x00000000, 0xFFFFFFFF,
       "port: DMA channel 4: 4294836225 words at 0x80000000 run outside console RAM"},
  };
  for (const range_case& k : cases) {
    hwreg_write(kMadr4, k.madr, 4);
    hwreg_write(kBcr4, k.bcr, 4);
    // A BCR above 0xFFFF has a block count in its high half, which matters in mode 1 alone; the
    // other row uses mode 0.
    uint32_t chcr = k.bcr > 0xFFFF ? 0x01000201 : 0x01000001;
    // The death test runs the starting store in a child process, so the parent goes on to the next
    // row with its channel never started.
    EXPECT_DEATH(hwreg_write(kChcr4, chcr, 4), "^" + literal(k.message) + "\n") << k.name;
  }
  // The last word of RAM is fine.
  hwreg_write(kMadr4, 0x001FFFFC, 4);
  hwreg_write(kBcr4, 1, 4);
  // One word at 0x1FFFFC ends exactly at 0x200000, the largest end the range check may accept.
  hwreg_write(kChcr4, 0x01000001, 4);
  EXPECT_EQ(g_dev.dma_words, reinterpret_cast<uint32_t*>(guest_ptr(0x801FFFFC)));
}

TEST_F(Hwreg, DmaCallbackSlots) {
  // The setter returns the slot's previous callback, and 0 empties the slot. Channel 6 is the
  // highest with a slot.
  EXPECT_EQ(hwreg_set_dma_callback(6, 0x80010000), 0u);
  EXPECT_EQ(hwreg_set_dma_callback(6, 0), 0x80010000u);
  EXPECT_EQ(hwreg_set_dma_callback(7, 0x80010000), 0u);
  EXPECT_EQ(hwreg_set_dma_callback(7, 0), 0u) << "nothing is stored for channel 7";
}

// ---- byte and halfword access to word registers -------------------------------------

// Movie-decoder ports whose words have four different bytes, and a log of
// the words stored to them.
std::vector<std::pair<char, uint32_t>> g_port_stores;  // 'c' command, 'k' control

// The plain fakes go in first, since installing them afterwards would overwrite the patterned
// ports. All four bytes of the data word 0xC1D2E3F4 have their top bit set, so signed and unsigned
// loads of any of them differ.
void install_patterned_ports() {
  install_fake_devices();
  hwreg_devices& d = hwreg_device_models();
  d.mdec_read_data = []() -> uint32_t { return 0xC1D2E3F4; };
  d.mdec_read_status = []() -> uint32_t { return 0x8006F1E2; };
  d.mdec_write_command = [](uint32_t w) { g_port_stores.push_back({'c', w}); };
  d.mdec_write_control = [](uint32_t w) { g_port_stores.push_back({'k', w}); };
  g_port_stores.clear();
}

// One load instruction at `slot`, from the address held in t0.
uint32_t load_through_interpreter(uint32_t slot, uint32_t address, int size, bool sign) {
  // `sign` has no effect for a word, which fills the register. Any size other than 4 or 2 is
  // treated as a byte.
  uint32_t op = size == 4 ? lw(v0, 0, t0)
                : size == 2 ? (sign ? lh(v0, 0, t0) : lhu(v0, 0, t0))
                            : (sign ? lb(v0, 0, t0) : lbu(v0, 0, t0));
  code c(slot);
  // The loaded value goes to v0, the routine's return value. The nop fills the delay slot of jr.
  c << li(t0, address) << op << jr(ra) << nop;
  const uint32_t args[8] = {};
  return uint32_t(mips_cpu(c.place(), args));
}

// One store instruction at `slot` of `value` to `address`.
void store_through_interpreter(uint32_t slot, uint32_t address, uint32_t value, int size) {
  uint32_t op = size == 4 ? sw(t1, 0, t0) : size == 2 ? sh(t1, 0, t0) : sb(t1, 0, t0);
  code c(slot);
  c << li(t0, address) << li(t1, value) << op << jr(ra) << nop;
  const uint32_t args[8] = {};
  mips_cpu(c.place(), args);
}

TEST_F(Hwreg, LoadsTakeTheAddressedByteOrHalfwordOfEveryRegister) {
  install_patterned_ports();
  // DPCR keeps its reset value 0x07654321.
  hwreg_write(kDmaDicr, 0x00F1E2D3, 4);
  hwreg_write(kMadr2, 0x80123456, 4);
  hwreg_write(0x1F8010A4, 0x00A0B0C0, 4);  // BCR of channel 2
  hwreg_write(0x1F8010E8, 0x40E2D10F, 4);  // CHCR of channel 6, not started
  hwreg_write(0x1F8010BC, 0x5555AAAA, 4);  // the fourth word of channel 3
  hwreg_write(0x1F801070, 0x9ABCDEF0, 4);  // plain storage

  // One row checks up to three paths: the direct register read, the unsigned load and the signed
  // load. The direct read must come back without stray higher bits, because it is compared with
  // the unsigned value.
  struct load_case {
    const char* what;
    uint32_t address;
    int size;
    uint32_t unsigned_value;  // the register model's read, LBU, LHU, LW
    uint32_t signed_value;    // LB, LH
  };
  const load_case cases[] = {
      {"DPCR byte 0", 0x1F8010F0, 1, 0x21, 0x21},
      {"DPCR byte 1", 0x1F8010F1, 1, 0x43, 0x43},
      {"DPCR byte 2", 0x1F8010F2, 1, 0x65, 0x65},
      {"DPCR byte 3", 0x1F8010F3, 1, 0x07, 0x07},
      {"DPCR low half", 0x1F8010F0, 2, 0x4321, 0x4321},
      {"DPCR high half", 0x1F8010F2, 2, 0x0765, 0x0765},
      {"DPCR word", 0x1F8010F0, 4, 0x07654321, 0x07654321},
      {"DICR byte 0", 0x1F8010F4, 1, 0xD3, 0xFFFFFFD3},
      {"DICR byte 1", 0x1F8010F5, 1, 0xE2, 0xFFFFFFE2},
      {"DICR byte 2", 0x1F8010F6, 1, 0xF1, 0xFFFFFFF1},
      {"DICR byte 3", 0x1F8010F7, 1, 0x00, 0x00},
      {"DICR low half", 0x1F8010F4, 2, 0xE2D3, 0xFFFFE2D3},
      {"DICR high half", 0x1F8010F6, 2, 0x00F1, 0x00F1},
      {"DICR word", 0x1F8010F4, 4, 0x00F1E2D3, 0x00F1E2D3},
      {"MADR byte 0", 0x1F8010A0, 1, 0x56, 0x56},
      {"MADR byte 1", 0x1F8010A1, 1, 0x34, 0x34},
      {"MADR byte 2", 0x1F8010A2, 1, 0x12, 0x12},
      {"MADR byte 3", 0x1F8010A3, 1, 0x80, 0xFFFFFF80},
      {"MADR low half", 0x1F8010A0, 2, 0x3456, 0x3456},
      {"MADR high half", 0x1F8010A2, 2, 0x8012, 0xFFFF8012},
      {"BCR low half", 0x1F8010A4, 2, 0xB0C0, 0xFFFFB0C0},
      {"BCR high half", 0x1F8010A6, 2, 0x00A0, 0x00A0},
      {"CHCR byte 1", 0x1F8010E9, 1, 0xD1, 0xFFFFFFD1},
      {"CHCR high half", 0x1F8010EA, 2, 0x40E2, 0x40E2},
      {"fourth word byte 1", 0x1F8010BD, 1, 0, 0},
      {"fourth word high half", 0x1F8010BE, 2, 0, 0},
      {"MDEC data byte 0", 0x1F801820, 1, 0xF4, 0xFFFFFFF4},
      {"MDEC data byte 1", 0x1F801821, 1, 0xE3, 0xFFFFFFE3},
      {"MDEC data high half", 0x1F801822, 2, 0xC1D2, 0xFFFFC1D2},
      {"MDEC data word", 0x1F801820, 4, 0xC1D2E3F4, 0xC1D2E3F4},
      {"MDEC status low half", 0x1F801824, 2, 0xF1E2, 0xFFFFF1E2},
      {"MDEC status byte 1", 0x1F801825, 1, 0xF1, 0xFFFFFFF1},
      {"MDEC status high half", 0x1F801826, 2, 0x8006, 0xFFFF8006},
      {"MDEC status byte 3", 0x1F801827, 1, 0x80, 0xFFFFFF80},
      {"SPU byte, even", 0x1F801DAE, 1, 0xAE, 0xFFFFFFAE},
      {"SPU byte, odd", 0x1F801DAF, 1, 0xA1, 0xFFFFFFA1},
      {"SPU half", 0x1F801DAE, 2, 0xA1AE, 0xFFFFA1AE},
      {"plain byte 1", 0x1F801071, 1, 0xDE, 0xFFFFFFDE},
      {"plain high half", 0x1F801072, 2, 0x9ABC, 0xFFFF9ABC},
  };
  // The slot moves on by 0x20 bytes, eight instructions, before each call, so each routine gets
  // fresh guest memory and none is written over an earlier one.
  uint32_t slot = kRoutine;
  for (const load_case& k : cases) {
    EXPECT_EQ(hwreg_read(k.address, k.size), k.unsigned_value) << k.what << ": register read";
    EXPECT_EQ(load_through_interpreter(slot += 0x20, k.address, k.size, false), k.unsigned_value)
        << k.what << ": " << (k.size == 1 ? "LBU" : k.size == 2 ? "LHU" : "LW");
    // A word load has no signed form, so `signed_value` is not used in those rows.
    if (k.size == 4) continue;
    EXPECT_EQ(load_through_interpreter(slot += 0x20, k.address, k.size, true), k.signed_value)
        << k.what << ": " << (k.size == 1 ? "LB" : "LH");
  }
  // Through the uncached segment the same registers answer.
  EXPECT_EQ(load_through_interpreter(slot += 0x20, 0xBF8010F1, 1, false), 0x43u);
  EXPECT_EQ(load_through_interpreter(slot += 0x20, 0xBF801826, 2, false), 0x8006u);
}

TEST_F(Hwreg, StoresReachTheRegisterOfEveryByteTheyAddress) {
  // A byte or halfword store puts the register's whole value on the bus,
  // shifted to the lanes it addresses: the register takes that word.
  struct store_case {
    const char* what;
    uint32_t address;
    int size;
    uint32_t value;
    uint32_t reg;       // the register's word address
    uint32_t expected;  // the register afterwards
  };
  // The stored word is the value shifted left by 8 bits per byte of offset: 0x12345678 at byte 1
  // becomes 0x34567800, and at the high half 0x56780000. The bytes not addressed are therefore
  // replaced too. For DICR's high half the bus word is 0xC3D20000, whose top byte can clear flags
  // but not set them, leaving 0x00D20000.
  const store_case cases[] = {
      {"DPCR byte 0", 0x1F8010F0, 1, 0x12345678, 0x1F8010F0, 0x12345678},
      {"DPCR byte 1", 0x1F8010F1, 1, 0x12345678, 0x1F8010F0, 0x34567800},
      {"DPCR byte 2", 0x1F8010F2, 1, 0x12345678, 0x1F8010F0, 0x56780000},
      {"DPCR byte 3", 0x1F8010F3, 1, 0x12345678, 0x1F8010F0, 0x78000000},
      {"DPCR high half", 0x1F8010F2, 2, 0x12345678, 0x1F8010F0, 0x56780000},
      {"DICR byte 1", 0x1F8010F5, 1, 0x000000AB, 0x1F8010F4, 0x0000AB00},
      {"DICR high half keeps bit 31 and the flags clear", 0x1F8010F6, 2, 0x0000C3D2, 0x1F8010F4,
       0x00D20000},
      {"MADR byte 1", 0x1F8010A1, 1, 0x12345678, 0x1F8010A0, 0x34567800},
      {"BCR high half", 0x1F8010A6, 2, 0x1234ABCD, 0x1F8010A4, 0xABCD0000},
      {"fourth word byte 1", 0x1F8010AD, 1, 0x12345678, 0x1F8010AC, 0},
  };
  uint32_t slot = kRoutine;
  for (const store_case& k : cases) {
    hwreg_reset();
    hwreg_write(k.address, k.value, k.size);
    EXPECT_EQ(hwreg_read(k.reg, 4), k.expected) << k.what << ": register write";
    // The second reset puts the register back to its starting value. Without it, an interpreted
    // store that did nothing would pass on the result of the direct write.
    hwreg_reset();
    store_through_interpreter(slot += 0x20, k.address, k.value, k.size);
    EXPECT_EQ(hwreg_read(k.reg, 4), k.expected) << k.what << ": " << (k.size == 1 ? "SB" : "SH");
    EXPECT_EQ(hwreg_read(k.address, 1), (k.expected >> (8 * (k.address & 3))) & 0xFF)
        << k.what << ": the stored byte reads back where it was stored";
  }

  // A byte store to DICR's flag byte clears the flag it names.
  install_patterned_ports();
  // The reset clears registers but leaves the installed devices in place; the transfers below
  // still reach the fakes.
  hwreg_reset();
  hwreg_write(kDmaDicr, 0x00020000, 4);
  hwreg_write(kBcr1, 0x00010001, 4);
  hwreg_write(kChcr1, 0x01000200, 4);
  ASSERT_EQ(hwreg_read(kDmaDicr, 4), 0x02020000u);
  store_through_interpreter(slot += 0x20, 0x1F8010F7, 0x02, 1);
  EXPECT_EQ(hwreg_read(kDmaDicr, 4), 0u) << "flag cleared, bits 0-23 take the bus word's zeros";

  // A byte store of the start bit into CHCR's top byte starts the transfer.
  g_dev = {};
  hwreg_write(kMadr1, 0x00110000, 4);
  hwreg_write(kBcr1, 0x00020008, 4);
  // The byte arrives as the bus word 0x01000000 and replaces the 0x200 left in CHCR by the earlier
  // transfer. The mode falls back to 0, so BCR 0x00020008 means 8 words and not 2 blocks of 8.
  store_through_interpreter(slot += 0x20, kChcr1 + 3, 0x01, 1);
  EXPECT_EQ(g_dev.dma_calls, 1u);
  EXPECT_EQ(g_dev.dma_count, 8u) << "sync mode 0 counts BCR's low half";
  EXPECT_EQ(hwreg_read(kChcr1, 4), 0u);
}

TEST_F(Hwreg, MovieDecoderPortsTakeStoresToAnyOfTheirBytes) {
  install_patterned_ports();
  uint32_t slot = kRoutine;
  store_through_interpreter(slot += 0x20, 0x1F801821, 0x12345678, 1);
  store_through_interpreter(slot += 0x20, 0x1F801826, 0x0000ABCD, 2);
  store_through_interpreter(slot += 0x20, 0x1F801824, 0x87654321, 4);
  // The direct writes shift in the same way as the interpreted stores: 0xE5 at byte 3 becomes
  // 0xE5000000, and 0x81 at byte 1 becomes 0x00008100.
  hwreg_write(0x1F801823, 0x000000E5, 1);
  hwreg_write(0x1F801825, 0x00000081, 1);
  const std::vector<std::pair<char, uint32_t>> expected = {
      {'c', 0x34567800}, {'k', 0xABCD0000}, {'k', 0x87654321}, {'c', 0xE5000000}, {'k', 0x00008100},
  };
  EXPECT_EQ(g_port_stores, expected);
  EXPECT_EQ(hwreg_read(0x1F801820, 4), 0xC1D2E3F4u) << "nothing went to plain storage";
}

// ---- callbacks and handlers on the interpreter ---------------------------------------

constexpr int32_t kMarkerOffset = 0x300;  // from kData: set by the callback
constexpr int32_t kMaskSeenOffset = 0x304;  // what entering a critical section saw there
constexpr uint32_t kMarker = kData + kMarkerOffset;
constexpr uint32_t kMaskSeen = kData + kMaskSeenOffset;
// Placed 0x200 bytes beyond kRoutine, so a test can keep its own routine there without overwriting
// the callback.
constexpr uint32_t kCallback = kRoutine + 0x200;

// The callback notes that it ran and whether interrupts were masked.
void place_marking_callback() {
  code cb(kCallback);
  // A syscall with a0 = 1 enters a critical section and returns 0 in v0 if interrupts were already
  // masked. The marker is stored first, so it shows that the callback ran whatever the syscall
  // reports.
  cb << li(t0, kData) << addiu(t1, zero, 1) << sw(t1, kMarkerOffset, t0)
     << addiu(a0, zero, 1) << syscall() << sw(v0, kMaskSeenOffset, t0) << jr(ra) << nop;
  cb.place();
}

TEST_F(Hwreg, ACallbackRunsAfterTheRoutineThatStartedTheTransfer) {
  install_fake_devices();
  place_marking_callback();
  hwreg_set_dma_callback(1, kCallback);
  // Seeded with a value the syscall does not give, so that the 0 found later must have been stored
  // by the callback.
  set_word(kMaskSeen, 0xFFFFFFFF);
  hwreg_write(kMadr1, 0x00110000, 4);
  code c(kRoutine);
  // The upper half 0x1F80 is loaded once and the registers are reached by their low 16 bits. Those
  // are below 0x8000, so the sign-extended store offsets do not go negative.
  c << lui(t0, 0x1F80) << li(t1, 0x00100020) << sw(t1, kBcr1 & 0xFFFF, t0)  //
    << li(t1, 0x01000200) << sw(t1, kChcr1 & 0xFFFF, t0)                   //
    << li(t2, kData) << lw(v0, kMarkerOffset, t2)                           // not yet run
    << jr(ra) << nop;
  // The routine returns the marker as it stood just after the transfer. Zero means the callback
  // had to wait for the routine to end.
  EXPECT_EQ(run(c.place()), 0u);
  EXPECT_EQ(g_dev.dma_count, 512u);
  EXPECT_EQ(word(kMarker), 1u) << "the callback ran before mips_cpu returned";
  EXPECT_EQ(word(kMaskSeen), 0u) << "with interrupts masked";
  EXPECT_EQ(vblank_mask_interrupts(), 0) << "and the mask given back afterwards";
  // vblank_mask_interrupts returns the earlier state but also masks, so the check above has to be
  // undone.
  vblank_restore_interrupts(0);
}

TEST_F(Hwreg, CallbacksRunInChannelOrderAndServeLaterTransfers) {
  install_fake_devices();
  // Channel 0's callback starts a channel-4 transfer; channel 4's callback
  // records 10 + what channel 0's left in the marker.
  const uint32_t kFirst = kRoutine + 0x100, kSecond = kRoutine + 0x200;
  code first(kFirst);
  first << li(t0, kData) << addiu(t1, zero, 1) << sw(t1, kMarkerOffset, t0)
        << lui(t0, 0x1F80) << addiu(t1, zero, 1) << sw(t1, kBcr4 & 0xFFFF, t0)
        << li(t1, 0x01000001) << sw(t1, kChcr4 & 0xFFFF, t0) << jr(ra) << nop;
  first.place();
  // Adding to the marker makes the order visible: channel 0 stores 1 and channel 4 then makes it
  // 11. In the opposite order the marker would end as 1.
  code second(kSecond);
  second << li(t0, kData) << lw(t1, kMarkerOffset, t0) << addiu(t1, t1, 10)
         << sw(t1, kMarkerOffset, t0) << jr(ra) << nop;
  second.place();
  hwreg_set_dma_callback(0, kFirst);
  hwreg_set_dma_callback(4, kSecond);
  hwreg_write(0x1F801084, 1, 4);  // BCR of channel 0
  hwreg_write(0x1F801088, 0x01000001, 4);
  EXPECT_EQ(word(kMarker), 0u) << "nothing runs before the runner";
  // The channel-4 transfer starts while this call is already running callbacks, and the same call
  // must still serve it.
  hwreg_run_dma_callbacks();
  EXPECT_EQ(word(kMarker), 11u);
  hwreg_run_dma_callbacks();
  EXPECT_EQ(word(kMarker), 11u) << "each completion runs its callback once";
}

TEST_F(Hwreg, KernelRunHandlerRunsOnlyGuestRoutines) {
  place_marking_callback();
  kernel_run_handler(0);
  EXPECT_EQ(word(kMarker), 0u);
  kernel_run_handler(kCallback);
  EXPECT_EQ(word(kMarker), 1u);

  // Values outside console RAM are never called: one notice, then silence.
  set_word(kMarker, 0);
  testing::internal::CaptureStderr();
  // RAM is 0x200000 bytes from 0x80000000, so this is the first address past its end. The notice
  // is given once in all and not once per address: the different address below prints nothing.
  kernel_run_handler(0x80200000);
  kernel_run_handler(0x5555AAAA);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "port: handler 0x80200000 lies outside console RAM; not run\n");
  EXPECT_EQ(word(kMarker), 0u);

  // A DMA callback slot follows the same rule.
  install_fake_devices();
  // The slot is filled with an address just below RAM. It is the run of the callbacks, after the
  // transfer completes, that must refuse to call it.
  hwreg_set_dma_callback(4, 0x7FFFFFF0);
  hwreg_write(kBcr4, 1, 4);
  hwreg_write(kChcr4, 0x01000001, 4);
  hwreg_run_dma_callbacks();
  EXPECT_EQ(word(kMarker), 0u);
}

}  // namespace

}  // namespace hwreg_test
