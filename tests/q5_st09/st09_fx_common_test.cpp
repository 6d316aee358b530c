// Stage 09's copy of the common sprite effect's states 1 to 4 at this
// stage's addresses: the flash, the growth, the shrink and the fading
// growth, each on a pattern-filled 72-byte work, the whole work compared
// with what the state writes and the releases checked with their argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st09_fx_common_test {

// Slot 9 of the 72-byte pool, 648 bytes in, at 0x800A3DC8.
constexpr uint32_t kFx = 0x800A3B40 + 72 * 9;
constexpr uint32_t kFlash = 0x80116EA4, kGrow = 0x80116F08, kShrink = 0x80116FEC,
                   kFadeGrow = 0x80117040;

// One field as its offset in the work, its size in bytes and its value, lowest byte first: {36, 2,
// 48} stands for 0x30 at +36 and 0 at +37.
struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St09FxCommonTest : public port_test::StageLibraryTest {
 protected:
  St09FxCommonTest() : StageLibraryTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    record({"func_80031988"});
  }
};

TEST_F(St09FxCommonTest, EachStateWritesWhatItsFrameCalls) {
  struct Case {
    const char* what;
    uint32_t routine;
    // A field named only in before must come out unchanged, so an empty after means the state
    // writes nothing at all.
    Fs before, after;
    bool released;
  };
  // The flash takes 0x20 from each colour byte (0x806040 to 0x604020) and adds 8 to +36; its last
  // frame only counts +11 down to 0. The growth adds 6 to +36 and the halfword +38 to the colour
  // (0x0810 + 0x0808 = 0x1018); from 32 it would pass its limit, so +36 returns to 0 and +9
  // becomes 2. The shrink tests +36 before taking 8, so 0 and -3 both release without a write. The
  // fading growth adds +12 as a signed byte: 20 + 0xFE gives 18.
  const Case cases[] = {
      {"flash", kFlash, {{11, 1, 3}, {24, 4, 0x2E806040}, {36, 2, 48}},
       {{11, 1, 2}, {24, 4, 0x2E604020}, {36, 2, 56}}, false},
      {"flash, last", kFlash, {{11, 1, 1}, {24, 4, 0x2E806040}, {36, 2, 48}}, {{11, 1, 0}}, true},
      {"grow", kGrow, {{9, 1, 1}, {36, 2, 13}, {24, 4, 0x2E000810}, {38, 2, 0x0808}},
       {{36, 2, 19}, {24, 4, 0x2E001018}}, false},
      {"grow, full", kGrow, {{9, 1, 1}, {36, 2, 32}, {24, 4, 0x2E000810}, {38, 2, 0x0808}},
       {{36, 2, 0}, {9, 1, 2}}, false},
      {"grow, done", kGrow, {{9, 1, 2}, {36, 2, 5}}, {}, false},
      {"grow, first with the spawner's colour", kGrow,
       {{9, 1, 0}, {12, 1, 7}, {36, 2, 1}, {24, 4, 0x2E000080}, {38, 2, 0x0008}},
       {{9, 1, 1}, {36, 2, 7}, {24, 4, 0x2E000088}}, false},
      {"shrink", kShrink, {{36, 2, 16}, {24, 4, 0x2E000060}, {38, 2, 16}},
       {{36, 2, 8}, {24, 4, 0x2E000050}}, false},
      {"shrink, gone", kShrink, {{36, 2, 0}, {24, 4, 0x2E000060}}, {}, true},
      {"shrink, below 0", kShrink, {{36, 2, uint32_t(-3)}}, {}, true},
      {"fade grow", kFadeGrow, {{9, 1, 4}, {24, 4, 0x2E505050}, {36, 2, 20}, {12, 1, 0xFE}},
       {{9, 1, 3}, {24, 4, 0x2E464646}, {36, 2, 18}}, false},
      {"fade grow, over", kFadeGrow, {{9, 1, 0}, {24, 4, 0x2E505050}}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kFx, 72);
    poke8(kFx, 3);
    for (const F& f : c.before)
      for (uint32_t b = 0; b < f.size; ++b) poke8(kFx + f.off + b, f.v >> (8 * b));
    // The release check at the end must see this case's calls alone.
    import_calls.clear();
    // Copied after the before fields are in place, so each byte outside after is expected to keep
    // its pattern.
    std::vector<uint8_t> want = bytes(kFx, 72);
    for (const F& f : c.after)
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
    const std::vector<uint8_t> was = bytes(kFx, 72);
    std::vector<field_value> fields;
    for (const F& f : c.after) fields.push_back({f.off, f.size, f.v});
    // A release frees the work with the 72-byte pool's service.
    if (c.released) expect_calls({{"func_80031988", {kFx}}});
    else expect_calls({});
    call(c.routine, kFx);
    EXPECT_TRUE(writes_only(kFx, was, fields));
    const std::vector<uint8_t> got = bytes(kFx, 72);
    for (uint32_t i = 0; i < 72; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        break;
      }
    // Comparing the whole argument list also catches a second release, or one in a case that
    // should keep its work.
    EXPECT_EQ(args_of("func_80031988"), c.released ? std::vector<uint32_t>{kFx} : std::vector<uint32_t>{});
  }
}

}  // namespace st09_fx_common_test
