// Sound system start-up: the library calls in order with their arguments,
// the environment record on the stack, every start value, the flags set
// last; and the bank and sequence lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kapu_vex.exe/main/sound_fixture.h"

namespace sound_init_test {

namespace {

// Runs the routine at kInitAt over memory filled with 0xEE, answers the library routines it calls,
// and compares the calls and the stored values afterwards. Two of the answers also look at the
// machine while start-up is still running, because the stack record and the flags as SsStart sees
// them cannot be read later. The second test runs start-up first too, since the lookups work on
// the numbers it leaves in the unused records.
class SoundInitTest : public port_test::SoundTest {};

TEST_F(SoundInitTest, StartsTheLibraryInOrderAndSetsEveryStartValue) {
  // Garbage everywhere the start-up writes, to show each store.
  fill(0x800AD142, 0x24, 0xEE);
  // Five bank records, four sequence records and four slots, 8 bytes each.
  fill(kBanks, 40, 0xEE);
  fill(kSeqs, 32, 0xEE);
  fill(kSlots, 32, 0xEE);
  poke8(kFadeRequest, 0xEE);
  poke8(kFadeStep, 0xEE);
  poke32(kWritePtr, 0xEEEEEEEE);
  poke32(kFlags, 0xEEEEEEEE);
  poke32(kListener, 0xEEEEEEEE);
  // Nothing beside the fields changes: the CD control halfword before them
  // is the CD driver's, the byte after the fourth sequence record belongs
  // to other code.
  port_test::guard_bytes g = guard({{0x800AD144, 0x20}, {kBanks, 40}, {kSeqs, 32}, {kSlots, 32},
                                    {kFadeRequest, 1}, {kFadeStep, 1}, {kWritePtr, 4}, {kFlags, 4},
                                    {kListener, 4}},
                                   4);
  std::vector<uint32_t> env_record;
  // Starts as a value the check below rejects, so the test also fails if SsStart is not called.
  uint32_t flags_at_start = 0xFFFFFFFF;
  answer_all({"func_8006B594", "SsSetTableSize", "SsSetTickMode", "SsSetSerialAttr", "SsSetSerialVol"});
  // The record has to be copied during the call, as its stack frame is gone once kInitAt returns.
  answer_import("SpuSetEnv", [&](const port_test::import_call& c) {
    env_record = words(c.args[0], 2);
    EXPECT_LT(c.args[0], m()->globals[0] + 0x100) << "the record lies in the caller's frame";
    EXPECT_GE(c.args[0], m()->globals[0]);
    return 0u;
  });
  answer_import("SsStart", [&](const port_test::import_call&) {
    flags_at_start = peek32(kFlags);
    return 0u;
  });

  call(kInitAt);

  // A count of 0 compares the name alone; SpuSetEnv's argument is a stack address and is checked
  // in its answer instead.
  EXPECT_EQ(lib_calls({{"func_8006B594", 0}, {"SsSetTableSize", 3}, {"SsSetTickMode", 1},
                       {"SsSetSerialAttr", 3}, {"SsSetSerialVol", 3}, {"SpuSetEnv", 0}, {"SsStart", 0}}),
            (std::vector<std::string>{"func_8006B594()", "SsSetTableSize(0x800C1010,4,4)", "SsSetTickMode(1)",
                                      "SsSetSerialAttr(0,0,1)", "SsSetSerialVol(0,127,127)", "SpuSetEnv()",
                                      "SsStart()"}));
  EXPECT_EQ(env_record, (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(flags_at_start, 0u) << "the drain stays off until the library has started";

  struct value {
    uint32_t address, width, expected;
  };
  // The CD mix record at 0x800AD154 and the reverb countdown at 0x800AD15B have no entry here, so
  // their values after start-up are not checked.
  const value values[] = {
      {0x800AD144, 2, 127},        {0x800AD146, 2, 127}, {0x800AD148, 2, 64},  {0x800AD14A, 2, 100},
      {0x800AD14C, 2, 127},        {0x800AD14E, 2, 127}, {0x800AD150, 2, 127}, {0x800AD152, 2, 127},
      {0x800AD158, 1, 15},         {0x800AD159, 1, 0},   {0x800AD15A, 1, 0},   {0x800AD15C, 4, 0x800821F8},
      {0x800AD160, 4, 0},          {0x80098788, 1, 0},   {0x80098840, 1, 4},   {0x80098938, 4, 0x800BE4F8},
      {0x80098958, 4, 1},          {0x80098A50, 4, 0x800B51B0},
  };
  for (const value& v : values) {
    SCOPED_TRACE(v.address);
    uint32_t got = v.width == 1 ? peek8(v.address) : v.width == 2 ? peek16(v.address) : peek32(v.address);
    EXPECT_EQ(got, v.expected);
  }
  for (uint32_t b = 0; b < 5; ++b) {
    EXPECT_EQ(peek16(bank(b)), 0xFFFFu) << "bank " << b;
    EXPECT_EQ(peek8(bank(b) + 2), 255u) << "bank " << b;
  }
  for (uint32_t q = 0; q < 4; ++q) EXPECT_EQ(peek8(seq(q)), 255u) << "sequence " << q;
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(peek8(slot(n) + 2), 255u) << "slot " << n;
  EXPECT_TRUE(g.intact());
}

TEST_F(SoundInitTest, LookupsFindTheFirstRecordOfANumber) {
  answer_all({"func_8006B594", "SsSetTableSize", "SsSetTickMode", "SsSetSerialAttr", "SsSetSerialVol",
              "SpuSetEnv", "SsStart"});
  call(kInitAt);
  // Unused records hold number 255, so a search for 255 stops at record 0, while any other number
  // runs through the table and gives -1.
  for (uint32_t n : {0u, 9u, 63u, 255u}) {
    EXPECT_EQ(call(kBankFindAt, n), n == 255 ? 0u : 0xFFFFFFFFu) << "bank number " << n;
    EXPECT_EQ(call(kSeqFindAt, n), n == 255 ? 0u : 0xFFFFFFFFu) << "sequence number " << n;
  }
  // Record 3 is filled before record 1, so the answer 1 below shows that the index decides and not
  // the order of registering.
  register_bank(3, 9, 2);
  register_bank(1, 9, 3);
  register_bank(4, 12, 4);
  register_seq(2, 5, 1, 0x8013B000);
  register_seq(3, 5, 1, 0x8013C000);
  register_seq(0, 7, 1, 0x8013D000);
  EXPECT_EQ(call(kBankFindAt, 9), 1u) << "two records of one number: the lower index";
  EXPECT_EQ(call(kBankFindAt, 12), 4u);
  EXPECT_EQ(call(kBankFindAt, 10), 0xFFFFFFFFu);
  EXPECT_EQ(call(kSeqFindAt, 5), 2u);
  EXPECT_EQ(call(kSeqFindAt, 7), 0u);
  EXPECT_EQ(call(kSeqFindAt, 6), 0xFFFFFFFFu);
}

}  // namespace

}  // namespace sound_init_test
