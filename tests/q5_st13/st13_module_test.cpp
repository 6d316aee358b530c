// The stage 13 module's private data (the common effect's sizes, its three
// colour words, then the site texts and keys), the effect and the event
// casts reading that data and the stage's tables, and its dispatchers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st13_module_test {

constexpr uint32_t kRegion = 0x80900000;
constexpr uint32_t kRecords = 0x8090073C;
constexpr uint32_t kFxInit = 0x80104654, kFxFadeIn = 0x80104948;
constexpr uint32_t kCastInit = 0x80114088;
constexpr uint32_t kWork = 0x800A3B40;  // slot 0 of the 72-byte pool
constexpr uint32_t kMask72 = 0x80098838;
constexpr uint32_t kEveWork = 0x80150000;

class St13ModuleTest : public port_test::StageLibraryTest {
 protected:
  St13ModuleTest() : StageLibraryTest({&q5_st13::kModule}) { load(&q5_st13::kModule); }

  std::string text_at(uint32_t a) {
    std::string s;
    while (uint32_t ch = peek8(a++)) s.push_back(char(ch));
    return s;
  }
};

TEST_F(St13ModuleTest, ThePrivateDataHoldsTheEffectTablesThenTheSiteTexts) {
  EXPECT_EQ(bytes(kRegion, 8), (std::vector<uint8_t>{0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0, 0}));
  EXPECT_EQ(words(kRegion + 8, 3), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
  for (uint32_t n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    const uint32_t r = kRecords + 16 * n;
    const uint32_t text = peek32(r), key = peek32(r + 4);
    EXPECT_GE(text, kRegion + 20) << "after the effect's data";
    EXPECT_GE(key, kRegion + 20);
    EXPECT_LT(text + text_at(text).size(), kRecords);
    EXPECT_EQ(text_at(key), "src/stage_common/stcom19:" + std::to_string(45 + n));
  }
}

// Kind 3 takes its size and byte +12 from the module's data; the fade-in
// takes its colour word by byte +12 and its step.
TEST_F(St13ModuleTest, TheEffectReadsTheModulesSizesAndColours) {
  const struct {
    uint32_t index, size, byte12, colour, step;
  } cases[] = {{0, 0x20, 0x08, 0x2E000080, 0x0008},
               {1, 0x20, 0x08, 0x2E008000, 0x0800},
               {2, 0x08, 0x02, 0x2E008080, 0x0808}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    poke32(kMask72, 0x80000000);
    poke8(kWork, 1);
    poke8(kWork + 1, 128);
    poke8(kWork + 3, 3);
    put_words(kWork + 8, {0, c.index});
    // Kind 3: drawn and bit 5, texture and colour words, u/v 0xE0/0x60,
    // size and next byte from the table, no extra, state 4 for 12 steps.
    expect_effect(kWork, {{0, 1, 0x23},
                          {8, 1, 4},
                          {9, 1, 12},
                          {10, 1, 0},
                          {11, 1, 0},
                          {12, 1, c.byte12},
                          {20, 4, 0x3D48002E},
                          {24, 4, 0x2E808080},
                          {34, 2, 0x60E0},
                          {36, 2, c.size},
                          {38, 2, 0}});
    call(kFxInit, kWork);
    EXPECT_EQ(peek16(kWork + 36), c.size);
    EXPECT_EQ(peek8(kWork + 12), c.byte12);
    put_words(kWork + 8, {0, c.index});
    poke16(kWork + 36, 0);
    // The first call: behaviour 1, the colour word and step by the index,
    // then the first growth step (size 0 + 6, colour + step).
    expect_effect(kWork, {{9, 1, 1}, {24, 4, c.colour + c.step}, {36, 2, 6}, {38, 2, c.step}});
    call(kFxFadeIn, kWork);
    EXPECT_EQ(peek32(kWork + 24), c.colour + c.step) << "the first step taken at once";
    EXPECT_EQ(peek16(kWork + 38), c.step);
  }
}

// The cast's sheet id by kind; a missing sheet closes the work, otherwise
// kind 0 takes path 0, kind 2 path 3, others path 1.
TEST_F(St13ModuleTest, TheCastStartUpTakesItsSheetAndPathByKind) {
  put_words(0x801189DC, {0x130010, 0x130020, 0x130030});
  put_words(0x80118A98, {0x80151000, 0x80151010, 0x80151020, 0x80151030});
  for (uint32_t p = 0; p < 4; ++p) poke8(0x80151000 + 16 * p, 40 + p);
  const struct {
    uint8_t kind;
    uint32_t sheet;
    bool closed;
    uint8_t path;
  } cases[] = {{0, 0x80160000, false, 0}, {1, 0x80160000, false, 1},
               {2, 0x80160000, false, 3}, {2, 0, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << (c.closed ? " missing" : ""));
    answer_import("func_8003AC24", [&](const port_test::import_call&) { return c.sheet; });
    answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
    import_calls.clear();
    // The cast's event work as its placement leaves it over the pattern:
    // its kind, state 0.
    fill_pattern(kEveWork, 36);
    poke8(kEveWork + 3, c.kind);
    poke8(kEveWork + 8, 0);
    declare_work(kEveWork, 36);  // the cast's 36-byte event work
    // The kind's data id looked up; a missing sheet closes the work.
    std::vector<port_test::expected_call> calls{{"func_8003AC24", {0x130010u + 0x10u * c.kind}}};
    if (c.closed) calls.push_back({"Close_EVE_WORK", {kEveWork}});
    expect_calls(calls);
    if (c.closed)
      expect_effect(kEveWork, {{32, 4, 0}});
    else
      expect_effect(kEveWork, {{8, 1, 1}, {12, 1, c.path}, {13, 1, 0}, {14, 1, 40u + c.path}, {32, 4, c.sheet}});
    call(kCastInit, kEveWork);
    ASSERT_EQ(calls_of("func_8003AC24").size(), 1u);
    EXPECT_EQ(calls_of("func_8003AC24")[0].args[0], 0x130010u + 0x10u * c.kind);
    EXPECT_EQ(calls_of("Close_EVE_WORK").size(), c.closed ? 1u : 0u);
    if (c.closed) continue;
    EXPECT_EQ(peek32(kEveWork + 32), c.sheet);
    EXPECT_EQ(peek8(kEveWork + 12), c.path);
    EXPECT_EQ(peek8(kEveWork + 14), 40u + c.path);
    EXPECT_EQ(peek8(kEveWork + 8), 1u);
  }
}

// Each dispatcher of the stage runs the routine of its own table.
TEST_F(St13ModuleTest, EachDispatcherReadsItsOwnTable) {
  const struct {
    uint32_t dispatcher, table;
  } cases[] = {{0x80104618, 0x80117630}, {0x80104F54, 0x80117670},
               {0x80114620, 0x80118C34}, {0x80114960, 0x80118C3C}};
  constexpr uint32_t kRoutine = 0x801E0100;
  by_address = [](const port_test::address_call&) { return 0u; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dispatcher);
    address_calls.clear();
    put_words(c.table, {0, 0, kRoutine});
    poke8(kWork + 8, 2);
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {});
    call(c.dispatcher, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  }
  // The casts' dispatcher: the kind's table, then the state.
  put_words(0x80118ABC, {0, 0x80151100});
  put_words(0x80151100, {0, 0, 0, kRoutine});
  address_calls.clear();
  poke8(kWork + 3, 1);
  poke8(kWork + 8, 3);
  expect_calls({{kRoutine, {kWork}}});
  expect_effect(kWork, {});
  call(0x80114040, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
}

// In stage 0x13 the ready test is false, so the request always queues the
// talk request with 34 and sets none of the flags.
TEST_F(St13ModuleTest, TheReadyRequestAlwaysQueuesRequest34) {
  answer_import("func_80063BC8", [](const port_test::import_call&) { return 0u; });
  poke8(0x800C1B60, 0x13);
  for (uint32_t n : {82u, 1314u}) set_flag(n, true);
  for (uint32_t n : {2021u, 2022u, 2023u, 565u, 530u}) set_flag(n, false);
  expect_calls({{"func_80063BC8", {0, 2, 0, 34}}});
  call(0x801144F4);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  const port_test::import_call c = calls_of("func_80063BC8")[0];
  EXPECT_EQ((std::vector<uint32_t>{c.args[0], c.args[1], c.args[2], c.args[3]}),
            (std::vector<uint32_t>{0, 2, 0, 34}));
  for (uint32_t n : {2021u, 2022u, 2023u, 565u, 530u}) EXPECT_FALSE(flag(n)) << n;
}

}  // namespace st13_module_test
