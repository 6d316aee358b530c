// The burst sprites of q5_st0b and q5_st0e, each copy on its own tables: the ring and arc spawners (headings, the
// sprite's set-up from its record, a full pool keeping the others' places)
// and the sprite's rise, fall and fade, drawn from its sprite record or
// through a primitive record of the frame's list.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace fx_burst_test {

namespace {

// A copy: its entries and its state and record tables.
struct burst_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, start, rise, fall, ring, arc;
  uint32_t records16, records20, states;
};
void PrintTo(const burst_copy& c, std::ostream* os) { *os << c.name; }
const burst_copy kCopies[] = {
    {"q5_st0b", &q5_st0b::kModule, 0x80114E5C, 0x80114F1C, 0x80114F54, 0x80114FB4, 0x80115068,
     0x80115270, 0x8011BD6C, 0x8011BE0C, 0x8011BE20},
    {"q5_st0e", &q5_st0e::kModule, 0x8010D7EC, 0x8010D8AC, 0x8010D8E4, 0x8010D944, 0x8010D9F8,
     0x8010DC00, 0x80110B3C, 0x80110BDC, 0x80110BF0},
};

constexpr uint32_t kWork = 0x80180000;  // works the pool stand-in hands out, 72 bytes apart
constexpr uint32_t kPos = 0x80181000;
constexpr uint32_t kWorksHandedOut = 32;  // room below kPos for 56 of them
constexpr uint32_t kPrim = 0x80182000;
constexpr uint32_t kReleaser = 0x801E0000;  // the overlay's state 3

class FxBurstTest : public testing::WithParamInterface<burst_copy>,
                    public port_test::StageLibraryTest {
 protected:
  FxBurstTest()
      : StageLibraryTest({&q5_st0b::kModule, &q5_st0e::kModule}),
        copy(GetParam()),
        kMain(copy.main),
        kStart(copy.start),
        kRise(copy.rise),
        kFall(copy.fall),
        kRing(copy.ring),
        kArc(copy.arc),
        kRecords16(copy.records16),
        kRecords20(copy.records20),
        kStates(copy.states) {
    load(copy.module);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t r = randoms.empty() ? 0 : randoms.front();
      if (!randoms.empty()) randoms.pop_front();
      return r;
    });
    answer_import("rsin", [](const port_test::import_call&) { return 2048u; });
    answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-4096); });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t n = allocations++;
      return n == full_at ? 0u : kWork + 72 * n;
    });
    // The 72-byte works the pool stand-in hands out.
    for (uint32_t n = 0; n < kWorksHandedOut; ++n) declare_work(kWork + 72 * n, 72);
    answer_import("func_8002D464", [this](const port_test::import_call&) { return prim; });
    declare_work(kPrim, 40);  // the 40-byte primitive the stand-in hands out
    // Record 2 of each table: speed 256, rise -8, gravity 3, size 6.
    put_words(kRecords16 + 32, {0xFFF80100, 0x00060003, 0x3D48000E, 0x00002040});
    put_words(kRecords20 + 40, {0xFFF80100, 0x00060003, 0x11111111, 0x22222222, 0x33334444});
    put_words(kPos, {uint32_t(uint16_t(-100)) | 50u << 16, 700});
  }

  std::vector<uint32_t> angles() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("rsin")) out.push_back(c.args[0]);
    return out;
  }

  const burst_copy& copy;
  const uint32_t kMain, kStart, kRise, kFall, kRing, kArc, kRecords16, kRecords20, kStates;
  std::deque<uint32_t> randoms;
  uint32_t allocations = 0;
  uint32_t full_at = ~0u;
  uint32_t prim = kPrim;
};

// Four sprites a quarter turn apart from a random start, each step with
// its jitter; the second finds the pool full but keeps its place. A
// subtype-0 sprite takes its sprite from the 16-byte record.
TEST_P(FxBurstTest, TheRingSpreadsItsSpritesOverATurn) {
  randoms = {0x5234, 5, 10, 20, 40};
  full_at = 1;
  call(kRing, 0, 2, 4, kPos);
  EXPECT_EQ(angles(), (std::vector<uint32_t>{0x234, 0x234 + 1024 + 5 + 1024 + 10,
                                              0x234 + 3 * 1024 + 5 + 10 + 20}));
  EXPECT_EQ(allocations, 4u);
  for (uint32_t n : {0u, 2u, 3u}) {
    SCOPED_TRACE(n);
    const uint32_t w = kWork + 72 * n;
    EXPECT_EQ(peek8(w), 1u);
    EXPECT_EQ(peek8(w + 2), 17u);
    EXPECT_EQ(peek8(w + 3), 0u);
    EXPECT_EQ(peek8(w + 12), 2u);
    EXPECT_EQ(peek32(w + 20), 0x3D48000Eu);
    EXPECT_EQ(peek32(w + 24), 0x2E808080u);
    expect_svector(w + 28, -100, 50, 700);
    EXPECT_EQ(peek16(w + 34), 0x2040u);
    EXPECT_EQ(peek_s16(w + 36), 6);
    expect_svector(w + 40, 128, -8, -256);
    EXPECT_EQ(peek_s16(w + 46), 3);
  }
  EXPECT_EQ(peek8(kWork + 72 + 2), 0u) << "nothing written for the full pool";
}

// The arc from 0 to 1024 in four: the first at 0, each next a quarter of
// the arc plus its jitter on; the last jitter is returned. Sprites of
// other subtypes take three primitive words from the 20-byte record.
TEST_P(FxBurstTest, TheArcSpreadsItsSpritesFromItsStart) {
  randoms = {3, 7, 11, 13};
  EXPECT_EQ(call(kArc, 1, 2, 4, kPos, 0, 1024), 13u);
  EXPECT_EQ(angles(), (std::vector<uint32_t>{0, 256 + 3, 512 + 3 + 7, 768 + 3 + 7 + 11}));
  EXPECT_EQ(peek8(kWork + 3), 1u);
  EXPECT_EQ(words(kWork + 52, 3), (std::vector<uint32_t>{0x11111111, 0x22222222, 0x33334444}));
  EXPECT_EQ(peek32(kWork + 20), 0u) << "no sprite from the record";
  expect_svector(kWork + 40, 128, -8, -256);
}

TEST_P(FxBurstTest, TheArcWithANegativeCountOnlyReturnsItsStep) {
  EXPECT_EQ(call(kArc, 0, 2, -2, kPos, 0, 1024), uint32_t(-512));
  EXPECT_EQ(allocations, 0u);
  EXPECT_TRUE(calls_of("rand").empty());
}

TEST_P(FxBurstTest, TheArcWithNoSpritesTraps) {
  EXPECT_TRAP(3, call(kArc, 0, 2, 0, kPos, 0, 1024));
}

// A sprite's life: drawn (subtype 0) with life 16, rising while its speed
// is upward, then 16 frames of fall fading from grey 120 to black, then
// the releasing state.
TEST_P(FxBurstTest, TheSpriteRisesThenFallsAndFades) {
  randoms = {0};
  call(kRing, 0, 2, 1, kPos);
  call(kStart, kWork);
  EXPECT_EQ(peek8(kWork), 3u) << "drawn";
  EXPECT_EQ(peek16(kWork + 48), 16u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  // Rise: speeds -5, -2, then 1 ends it (moving that frame).
  const int32_t ys[] = {45, 43, 44};
  for (int32_t y : ys) {
    call(kRise, kWork);
    EXPECT_EQ(peek_s16(kWork + 30), y);
  }
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek_s16(kWork + 28), -100 + 3 * 128);
  EXPECT_EQ(peek_s16(kWork + 32), 700 - 3 * 256);
  for (uint32_t frame = 1; frame <= 16; ++frame) {
    SCOPED_TRACE(frame);
    call(kFall, kWork);
    const uint32_t level = 8 * (16 - frame);
    EXPECT_EQ(peek32(kWork + 24), 0x2E000000 | level << 16 | level << 8 | level);
    EXPECT_EQ(peek8(kWork + 8), frame < 16 ? 2u : 3u);
  }
}

TEST_P(FxBurstTest, ARecordWithoutAnUpwardSpeedRisesOneFrame) {
  for (int32_t rise : {0, 4}) {
    SCOPED_TRACE(rise);
    poke16(kRecords16 + 32 + 2, uint32_t(rise));
    allocations = 0;
    randoms = {0};
    poke8(kWork + 8, 0);  // as the allocation leaves it
    call(kRing, 0, 2, 1, kPos);
    call(kStart, kWork);
    call(kRise, kWork);
    EXPECT_EQ(peek8(kWork + 8), 2u);
    EXPECT_EQ(peek_s16(kWork + 30), 50 + rise + 3);
  }
}

// The frame routine runs the state's routine; a sprite of subtype other
// than 0 is then drawn through a primitive record, subtype 0 never is.
TEST_P(FxBurstTest, TheFrameDrawsOtherSubtypesThroughThePrimitiveList) {
  randoms = {0};
  call(kArc, 4, 2, 1, kPos, 0, 0);
  put_words(kStates, {kStart, kRise, kFall, kReleaser});
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork), 1u) << "not drawn from its sprite record";
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(kPrim + 4, 9),
            (std::vector<uint32_t>{0x2E808080, uint32_t(uint16_t(-100)) | 50u << 16, 0x11111111,
                                   700, 0x22222222, 6, 0x4444, 0, 0x3333}));
  // No primitive record left: nothing drawn that frame.
  fill(kPrim, 40, 0);
  prim = 0;
  call(kMain, kWork);
  EXPECT_EQ(peek_s16(kWork + 30), 45);
  EXPECT_EQ(words(kPrim, 10), std::vector<uint32_t>(10, 0));
  // State 3 is the overlay's releasing routine, reached by address.
  poke8(kWork + 8, 3);
  prim = kPrim;
  call(kMain, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kReleaser);
  // A subtype-0 sprite never asks for a primitive record.
  const size_t asked = calls_of("func_8002D464").size();
  poke8(kWork + 3, 0);
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_8002D464").size(), asked);
}

INSTANTIATE_TEST_SUITE_P(Copies, FxBurstTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<burst_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace fx_burst_test
