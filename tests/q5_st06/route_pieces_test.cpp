// The town route actor's pieces in the square: the class routine by
// subtype, the releases of a part, the map strike with its flags and
// sound, and the second kind of part's frame (shadow without a draw
// entry).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace route_pieces_test {

constexpr uint32_t kPart = 0x8009CF88 + 268 * 9;  // slot 9 of the 268-byte pool
constexpr uint32_t kDispatch = 0x8011F504;
constexpr uint32_t kRelease = 0x8011F968, kRelease2 = 0x80120890;
constexpr uint32_t kStrike = 0x80120368;
constexpr uint32_t kPartMain2 = 0x8012047C;
constexpr uint32_t kKinds = 0x8012B848;
constexpr uint32_t kStates2 = 0x8012B874;
constexpr uint32_t kRoutine = 0x801E0100;

class St06RoutePiecesTest : public port_test::StageLibraryTest {
 protected:
  St06RoutePiecesTest() : StageLibraryTest({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    for (const char* quiet : {"func_800318D8", "func_80037738", "Sce_flag_on", "Sound_call2", "RotMatrixYXZ",
                              "ScaleMatrix", "func_80051B68", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return hit; });
    as_allocated(kPart, true);
  }
  uint32_t hit = 0;
};

TEST_F(St06RoutePiecesTest, TheClassRoutineAndReleasesServeThePart) {
  poke8(kPart + 3, 1);
  poke32(kKinds + 4, kRoutine);
  expect_calls({{kRoutine, {kPart}}});
  call(kDispatch, kPart);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  expect_calls({{"func_800318D8", {kPart}}});
  call(kRelease, kPart);
  expect_calls({{"func_800318D8", {kPart}}});
  call(kRelease2, kPart);
  EXPECT_EQ(args_of("func_800318D8"), (std::vector<uint32_t>{kPart, kPart}));
}

// A strike damages the struck cell and records flags 48 and 796 with its
// sound; no contact changes nothing.
TEST_F(St06RoutePiecesTest, AStrikeBreaksTheMapOnlyOnContact) {
  expect_calls({{"func_80049C24", {kPart}}});
  expect_effect(kPart, {});
  call(kStrike, kPart);
  EXPECT_TRUE(args_of("func_80037738").empty());
  EXPECT_TRUE(args_of("Sce_flag_on").empty());
  EXPECT_TRUE(args_of("Sound_call2").empty());
  hit = 0x80123456;
  expect_calls({{"func_80049C24", {kPart}},
                {"func_80037738", {0x80123456, 0x8000}},
                {"Sce_flag_on", {48}},
                {"Sce_flag_on", {796}},
                {"Sound_call2", {383, kPart + 20}}});
  expect_effect(kPart, {});
  call(kStrike, kPart);
  EXPECT_EQ(args_of("func_80037738"), std::vector<uint32_t>{0x80123456});
  EXPECT_EQ(args_of("func_80037738", 1), std::vector<uint32_t>{0x8000});
  EXPECT_EQ(args_of("Sce_flag_on"), (std::vector<uint32_t>{48, 796}));
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{383});
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kPart + 20});
}

// The second kind's frame: its state, the draw entry on bit 0 (word
// 0x20000008), the shadow on bit 1.
TEST_F(St06RoutePiecesTest, TheSecondKindsFrameDrawsAndShadowsByItsFlags) {
  struct {
    uint8_t flags;
    bool drawn, shadow;
  } cases[] = {{0x02, false, true}, {0x01, true, false}, {0x03, true, true}};
  poke32(kStates2, kRoutine);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.flags));
    import_calls.clear();
    address_calls.clear();
    poke8(kPart + 0, c.flags);
    put_words(kPart + 20, {0x00020001, 0x3});
    // The state routine, the matrix scaled 512, then the draw entry and the
    // shadow by the flags.
    std::vector<port_test::expected_call> calls = {
        {kRoutine, {kPart}},
        {"RotMatrixYXZ", {kPart + 84, kPart + 140}},
        {"ScaleMatrix", {kPart + 140, port_test::any_word}}};
    if (c.drawn) calls.push_back({"func_80051B68", {kPart, 1, uint32_t(-1), 0x20000008}});
    if (c.shadow) calls.push_back({"func_8002C8CC", {kPart, 260, 512, 1}});
    expect_calls(calls);
    // The previous position, 16.16 position and angles, and the draw
    // position, copied from the work's own.
    std::vector<field_value> copies;
    for (uint32_t i = 0; i < 24; i += 4) copies.push_back({44 + i, 4, peek32(kPart + 20 + i)});
    for (uint32_t i = 0; i < 8; i += 4) {
      copies.push_back({92 + i, 4, peek32(kPart + 84 + i)});
      copies.push_back({172 + i, 4, peek32(kPart + 20 + i)});
    }
    expect_effect(kPart, copies);
    call(kPartMain2, kPart);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(words(kPart + 172, 2), (std::vector<uint32_t>{0x00020001, 0x3}));
    EXPECT_EQ(args_of("func_80051B68", 3), c.drawn ? std::vector<uint32_t>{0x20000008} : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_8002C8CC", 1), c.shadow ? std::vector<uint32_t>{260} : std::vector<uint32_t>{});
  }
}

}  // namespace route_pieces_test
