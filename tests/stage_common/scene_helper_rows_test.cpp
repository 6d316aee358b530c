// The scene helpers stages 10 and 0C each carry: the player's scripted
// action through each stage's own action table, then both positions
// rounded to halfwords; and stage 10's camera-and-timers step, which
// passes the timers' answer on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace scene_helper_rows_test {

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRoutine = 0x801E0700;  // no loaded overlay holds it

class SceneRowsTest : public port_test::StageLibraryTest {
 protected:
  SceneRowsTest() : StageLibraryTest({&q5_st10::kModule, &q5_st0c::kModule}) {}
};

TEST_F(SceneRowsTest, EachCopyRunsTheActionOfItsOwnTableThenRoundsBothPositions) {
  // The rounding stand-in writes the player's halfword position +20 and its
  // hold position +1080 (the case's own stores), rounded from their 16.16
  // words.
  also_writes(kPlayer + 20, 6);
  also_writes(kPlayer + 1080, 6);
  // The rounding stand-in: each 16.16 component plus 0x8000, shifted down.
  answer_import("func_80030150", [this](const port_test::import_call& c) {
    for (uint32_t i = 0; i < 3; ++i) poke16(c.args[1] + 2 * i, (peek32(c.args[0] + 4 * i) + 0x8000) >> 16);
    return 0u;
  });
  const struct {
    const port::module_def* module;
    uint32_t entry, table;
  } copies[] = {{&q5_st10::kModule, 0x80101068, 0x801101E0}, {&q5_st0c::kModule, 0x801014BC, 0x8010CE3C}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.module->name);
    load(c.module);
    import_calls.clear();
    fill(kPlayer, 1100, 0x6B);
    poke8(kPlayer + 12, 2);
    put_words(c.table, {0x801E0000, 0x801E0100, kRoutine});
    put_words(kPlayer + 1064, {0x0123C000, 0xFFFF4000, 0x00108000});
    put_words(kPlayer + 28, {0xFE0C7FFF, 0x00050000, 0x12348000});
    address_calls.clear();
    // The action of row 2, then the hold place and the position rounded
    // into their halfwords.
    expect_calls({{kRoutine, {kPlayer}},
                  {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                  {"func_80030150", {kPlayer + 28, kPlayer + 20}}});
    // Each 16.16 word (v + 0x8000) >> 16: the hold place and the position.
    expect_effect(kPlayer + 1080, 6, {{0, 2, 0x124}, {2, 2, 0xFFFF}, {4, 2, 0x11}});
    expect_effect(kPlayer + 20, 6, {{0, 2, uint32_t(-500) & 0xFFFF}, {2, 2, 5}, {4, 2, 0x1235}});
    call(c.entry, kPlayer);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kPlayer);
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kPlayer + 1080), peek_s16(kPlayer + 1082), peek_s16(kPlayer + 1084)}),
              (std::vector<int32_t>{0x124, -1, 0x11}));
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kPlayer + 20), peek_s16(kPlayer + 22), peek_s16(kPlayer + 24)}),
              (std::vector<int32_t>{-500, 5, 0x1235}));
    const auto rounds = calls_of("func_80030150");
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{rounds[0].args[0], rounds[0].args[1], rounds[1].args[0], rounds[1].args[1]}),
              (std::vector<uint32_t>{kPlayer + 1064, kPlayer + 1080, kPlayer + 28, kPlayer + 20}));
  }
}

TEST_F(SceneRowsTest, Stage10sCameraStepPlaysTheCameraThenTheTimersAndPassesTheirAnswerOn) {
  load(&q5_st10::kModule);
  answer_import("func_8001EC0C", [](const port_test::import_call&) { return 0x11u; });
  answer_import("func_8001F070", [](const port_test::import_call&) { return 0x2468u; });
  expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(0x800C4C48, {});
  EXPECT_EQ(call(0x80100E38, 0x800C4C48), 0x2468u);
  EXPECT_EQ(import_order({"func_8001EC0C", "func_8001F070"}),
            (std::vector<std::string>{"func_8001EC0C", "func_8001F070"}));
}

}  // namespace scene_helper_rows_test
