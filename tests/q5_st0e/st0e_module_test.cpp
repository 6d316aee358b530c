// The stage 0E module as the game finds it: the pieces' flags and the
// see-through blocks' site records in its private area, its entries
// answering by address only at their starts, and no answer while another
// stage's code is loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/binding/overlays.h"
#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_module_test {

using st0e_fixture::St0eTest;

TEST_F(St0eTest, DataSegmentHoldsThePieceFlagsThenTheSiteTextsAndRecords) {
  EXPECT_EQ(words(0x80860000, 3), (std::vector<uint32_t>{1327, 1326, 1328}));
  // Sixteen records, lines 45 to 60: text and key inside the texts' area
  // past the flags, handle -1, a zero word.
  for (uint32_t k = 0; k < 16; ++k) {
    const uint32_t rec = 0x80860734 + 16 * k;
    const uint32_t text = peek32(rec), key = peek32(rec + 4);
    EXPECT_GE(text, 0x8086000Cu) << k;
    EXPECT_LT(text, 0x80860734u) << k;
    EXPECT_GE(key, 0x8086000Cu) << k;
    EXPECT_LT(key, 0x80860734u) << k;
    EXPECT_EQ(peek32(rec + 8), 0xFFFFFFFFu) << k;
    EXPECT_EQ(peek32(rec + 12), 0u) << k;
  }
  // The keys name the library's source stcom19 and lines 45 to 60, in order.
  for (uint32_t k : {0u, 15u}) {
    std::string key;
    for (uint32_t a = peek32(0x80860734 + 16 * k + 4); peek8(a) != 0; ++a) key += char(peek8(a));
    EXPECT_NE(key.find("stcom19"), std::string::npos) << key;
    EXPECT_EQ(key.substr(key.size() - 3), ":" + std::to_string(45 + k)) << key;
  }
  module_instance* inst = overlay(&q5_st0e::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x80860840u) << "the stack starts past the records";
  EXPECT_EQ(inst->globals[1], 0x80860834u);
  EXPECT_EQ(q5_st0e::kModule.import_count, 97u) << "the routines of the main module it calls";
}

TEST_F(St0eTest, EntriesLieInTheStagesCodeOnceAndAnswerOnlyAtTheirStarts) {
  const port::fn_entry* rows = q5_st0e::kModule.table.sorted();
  std::vector<uint32_t> all;
  for (size_t i = 0; i < q5_st0e::kModule.table.size(); ++i) {
    const uint32_t a = rows[i].address;
    EXPECT_GE(a, 0x80100000u) << std::hex << a;
    EXPECT_LT(a, 0x8010ED6Cu) << std::hex << a;
    if (!all.empty()) {
      EXPECT_LT(all.back(), a) << "one row per address";
    }
    all.push_back(a);
  }
  // The room set-up answers at its start; 4 bytes in, nothing does.
  record({"func_8002EA50", "func_800371A0", "func_8005DC10"});
  // The room set-up writes the scratchpad's grid block and exit list word
  // and the special-weapon byte.
  also_writes(0x1F800040, 20);
  also_writes(0x800B55FE, 1);
  // Room 0: its placement list with the signed flag byte 0, its light
  // block 0x8010FE9C + 8 x 0 and environment record 0x8010FE24, its
  // minimap word.
  expect_calls({{"func_8002EA50", {0, 0}},
                {"func_800371A0", {0x8010FE9C, 0x8010FE24}},
                {"func_8005DC10", {0}}});
  // Room 0's map record is all zeros: the grid block 0 but for the map
  // cell table's word; weapons allowed.
  expect_effect(0x1F800040, 20, {{0, 4, 0}, {4, 4, 0}, {8, 4, 0}, {12, 4, 0x8015C000}, {16, 4, 0}});
  expect_effect(0x800B55FE, 1, {{0, 1, 1}});
  call(0x80100174);
  EXPECT_TRUE(address_calls.empty());
  // No entry answers: the call goes out by address as it came.
  expect_calls({{0x80100178u, {}}});
  call(0x80100178);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80100178});
}

TEST_F(St0eTest, BurstSpawnerAnswersByAddressAsOtherStagesCallIt) {
  record({"rand", "func_80031618"});
  // The start angle, one work asked of the 72-byte pool, the next angle's
  // random part.
  expect_calls({{"rand"}, {"func_80031618"}, {"rand"}});
  call(0x8010D9F8, 0, 0, 1, 0x80190000);  // one sprite, the pool full
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
}

TEST_F(St0eTest, AnotherStagesCodeAtTheSlotReachesNoEntry) {
  // The 16 words of another stage's code where stage 0E's were.
  const auto other = image_words(1000);
  for (uint32_t i = 0; i < 16; ++i) poke32(0x80100000 + 4 * i, other[i]);
  for (uint32_t a : {0x8010030Cu, 0x80100370u}) {
    address_calls.clear();
    poke32(st0e_fixture::kRoomStep, 0x12345678);
    expect_calls({{a, {st0e_fixture::kRoomWork}}});
    call(a, st0e_fixture::kRoomWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{a}) << std::hex << a;
    EXPECT_EQ(peek32(st0e_fixture::kRoomStep), 0x12345678u);
  }
}

}  // namespace st0e_module_test
