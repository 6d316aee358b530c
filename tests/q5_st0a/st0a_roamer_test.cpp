// Stage 0A's copies of the roaming walker read the stage's data: the two
// main routines' tables and the collision record the start-up stores, each
// call's whole effect on a pattern-filled work.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_roamer_test {

constexpr uint32_t kBySubtype = 0x80107634;
constexpr uint32_t kByState = 0x8010818C;
constexpr uint32_t kInit = 0x80107700;
constexpr uint32_t kSubtypes = 0x80116128;
constexpr uint32_t kStates = 0x80116130;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kElsewhere = 0x801E0100;

class St0aRoamerTest : public port_test::StageLibraryTest {
 protected:
  St0aRoamerTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_8002C8CC", "func_800322A8", "func_80032488"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0x0123u; });
    fill_pattern(kWork, 960);
  }
  // The frame's start position kept: +20..+43 into +44..+67 and the angles
  // +84..+91 into +92..+99.
  std::vector<field_value> kept_position(const std::vector<uint8_t>& before) {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 24; ++i) out.push_back({44 + i, 1, before[20 + i]});
    for (uint32_t i = 0; i < 8; ++i) out.push_back({92 + i, 1, before[84 + i]});
    return out;
  }
};

TEST_F(St0aRoamerTest, TheMainRoutinesAndStartUpReadTheStagesData) {
  poke8(kWork + 0, 0x02);
  poke8(kWork + 3, 1);
  poke8(kWork + 8, 1);
  poke32(kSubtypes + 4, kElsewhere);
  poke32(kStates + 4, kElsewhere + 4);
  // The subtype's routine, then the drop shadow of a drawn work.
  expect_calls({{kElsewhere, {kWork, 0, 0}}, {"func_8002C8CC", {kWork, 12, 512, 0}}});
  expect_effect(kWork, kept_position(bytes(kWork, 960)));
  call(kBySubtype, kWork);
  expect_calls({{kElsewhere + 4, {kWork, 0, 0}}});
  expect_effect(kWork, kept_position(bytes(kWork, 960)));
  call(kByState, kWork);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
  EXPECT_EQ(address_calls[1].address, kElsewhere + 4);

  // The start-up, on the ground 0x123 under the work.
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}});
  expect_effect(kWork, {{0, 1, 0x02},     {100, 2, 64},         {84, 2, 0},     {88, 2, 0},
                        {120, 4, 0x80116138}, {344, 2, 512},    {346, 2, 512},  {348, 2, 512},
                        {350, 2, 0x4210}, {864, 2, 10},         {22, 2, 0x123}, {176, 4, 0},
                        {110, 2, 0},      {68, 2, 128},         {866, 2, 0},    {868, 2, 0},
                        {16, 4, 0},       {840, 4, 0},          {844, 4, 0},    {116, 1, 0},
                        {848, 4, 0},      {852, 4, 128},        {70, 2, 0},     {72, 2, 0},
                        {12, 1, 0},       {9, 1, 0},            {32, 4, 0x01230000}});
  call(kInit, kWork);
  EXPECT_EQ(peek32(kWork + 120), 0x80116138u);
}

}  // namespace st0a_roamer_test
