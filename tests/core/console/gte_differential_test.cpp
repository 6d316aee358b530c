// The command word path and the direct entries must agree: the same random
// register files through gte_execute and through gte_rtps & co. leave
// identical register files. Also: bits outside the command fields are ignored.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/console/gte_test_util.h"

namespace gte_differential_test {

using namespace gte_test;

namespace {

class GteDifferential : public GteTest {};

struct rng {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 32);
  }
  // Words of mixed magnitude and sign, so that some results stay inside the
  // limits and others saturate.
  uint32_t word() {
    static const uint32_t masks[] = {0xFF, 0xFFF, 0x1FFF, 0xFFFF, 0xFFFFF, 0xFFFFFFFF};
    uint32_t v = next() & masks[next() % 6];
    return (next() & 1) ? static_cast<uint32_t>(-static_cast<int32_t>(v)) : v;
  }
};

// A random register file, written through the moves as a program would.
void load_random_file(uint64_t seed) {
  rng r{seed};
  gte_reset();
  for (uint32_t n = 0; n < 32; ++n) gte_write_control(n, r.word());
  for (uint32_t n = 0; n < 32; ++n) gte_write_data(n, r.word());
}

// Runs `a` and `b` on the same register file and compares the files whole.
::testing::AssertionResult same_result(uint64_t seed, const std::function<void()>& a,
                                       const std::function<void()>& b) {
  load_random_file(seed);
  a();
  gte_register_file first = gte_registers();
  load_random_file(seed);
  b();
  const gte_register_file& second = gte_registers();
  if (std::memcmp(&first, &second, sizeof first) == 0) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "seed " << seed << std::hex;
  for (uint32_t n = 0; n < 32; ++n) {
    if (first.data[n] != second.data[n])
      failure << " " << reg_name(false, n) << " 0x" << first.data[n] << " vs 0x" << second.data[n];
  }
  if (first.flag != second.flag) failure << " FLAG 0x" << first.flag << " vs 0x" << second.flag;
  return failure;
}

// Bits of a command word that belong to no field: 6-9, 11-12 and 20-24.
constexpr uint32_t kUnusedBits = 0x01F01BC0;

TEST_F(GteDifferential, CommandWordsAndDirectEntriesAgree) {
  constexpr int kFiles = 300;
  for (uint64_t seed = 1; seed <= kFiles; ++seed) {
    for (uint32_t sf = 0; sf < 2; ++sf) {
      for (uint32_t lm = 0; lm < 2; ++lm) {
        SCOPED_TRACE(testing::Message() << "sf " << sf << ", lm " << lm);
        ASSERT_TRUE(same_result(seed, [&] { gte_execute(cmd(kGteRtps, sf, lm)); }, [&] { gte_rtps(sf, lm); }));
        ASSERT_TRUE(same_result(seed, [&] { gte_execute(cmd(kGteRtpt, sf, lm)); }, [&] { gte_rtpt(sf, lm); }));
        ASSERT_TRUE(same_result(seed, [&] { gte_execute(cmd(kGteDpcs, sf, lm)); }, [&] { gte_dpcs(sf, lm); }));
        for (uint32_t mx = 0; mx < 4; ++mx)
          for (uint32_t v = 0; v < 4; ++v)
            for (uint32_t cv = 0; cv < 4; ++cv)
              ASSERT_TRUE(same_result(seed, [&] { gte_execute(cmd(kGteMvmva, sf, lm, mx, v, cv)); },
                                      [&] { gte_mvmva(sf, mx, v, cv, lm); }))
                  << "mx " << mx << ", v " << v << ", cv " << cv;
      }
    }
    ASSERT_TRUE(same_result(seed, [] { gte_execute(cmd(kGteNclip, 0, 0)); }, [] { gte_nclip(); }));
    ASSERT_TRUE(same_result(seed, [] { gte_execute(cmd(kGteAvsz3, 0, 0)); }, [] { gte_avsz3(); }));
    ASSERT_TRUE(same_result(seed, [] { gte_execute(cmd(kGteAvsz4, 0, 0)); }, [] { gte_avsz4(); }));
  }
}

TEST_F(GteDifferential, BitsOutsideTheFieldsAreIgnored) {
  // The command words as a program encodes them carry the coprocessor's
  // opcode bits 20-24; sf, lm and the MVMVA fields are the only other inputs.
  const uint32_t codes[] = {kGteRtps, kGteNclip, kGteOp,   kGteDpcs, kGteIntpl, kGteMvmva,
                            kGteNcds, kGteCdp,   kGteNcdt, kGteNccs, kGteCc,    kGteNcs,
                            kGteNct,  kGteSqr,   kGteDcpl, kGteDpct, kGteAvsz3, kGteAvsz4,
                            kGteRtpt, kGteGpf,   kGteGpl,  kGteNcct};
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    for (uint32_t code : codes) {
      for (uint32_t fields = 0; fields < 16; ++fields) {
        uint32_t word = cmd(code, fields & 1, fields >> 1 & 1, fields >> 2 & 3, fields & 3, fields >> 1 & 3);
        ASSERT_TRUE(same_result(seed, [&] { gte_execute(word); }, [&] { gte_execute(word | kUnusedBits); }))
            << "code 0x" << std::hex << code;
      }
    }
  }
}

// Commands that do not read sf and lm give the same result whatever they say.
TEST_F(GteDifferential, CommandsWithoutShiftOrLimitIgnoreThoseFields) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    for (uint32_t code : {kGteNclip, kGteAvsz3, kGteAvsz4}) {
      ASSERT_TRUE(same_result(seed, [&] { gte_execute(cmd(code, 0, 0)); },
                              [&] { gte_execute(cmd(code, 1, 1, 3, 3, 3)); }));
    }
  }
}

// The direct entries take whole words from the inline-assembly parser: sf
// and lm count as set when not 0, and mx, v and cv are two-bit fields.
TEST_F(GteDifferential, DirectEntryParametersAreFieldSized) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    ASSERT_TRUE(same_result(seed, [] { gte_rtps(1, 1); }, [] { gte_rtps(12, 0x80000000); }));
    ASSERT_TRUE(same_result(seed, [] { gte_rtpt(1, 1); }, [] { gte_rtpt(0xFFFFFFFF, 2); }));
    ASSERT_TRUE(same_result(seed, [] { gte_dpcs(1, 0); }, [] { gte_dpcs(99, 0); }));
    ASSERT_TRUE(same_result(seed, [] { gte_mvmva(1, 1, 2, 3, 1); }, [] { gte_mvmva(7, 5, 6, 7, 9); }));
    ASSERT_TRUE(same_result(seed, [] { gte_mvmva(0, 3, 3, 0, 0); }, [] { gte_mvmva(0, 0xFFFFFFFF, 0xFFFFFFFF, 4, 0); }));
  }
}

}  // namespace

}  // namespace gte_differential_test
