// Stage 01's own rows of its event set-up, its script step call and its
// empty routines: run by their console addresses on pattern-filled
// records, with the calls into the main executable checked with their
// arguments and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st01_rows_test {

constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kCameraPaths = 0x800BC7F0;
constexpr uint32_t kWork = 0x8009F108 + 960 * 3;
constexpr uint32_t kStepRoutine = 0x801E0200;  // a routine no loaded module holds

class St01RowsTest : public port_test::StageLibraryTest {
 protected:
  St01RowsTest() : StageLibraryTest({&q5_st01::kModule}) {
    load(&q5_st01::kModule);
    by_address = [](const port_test::address_call&) { return 0x1234u; };
    record({"func_8001E6C0", "func_8001EAE8"});
    fill_pattern(kEvent, 168);
    fill_pattern(kWork, 960);
    poke32(kCameraPaths, 0x5A5A5A5A);
  }
};

// The six empty routines change nothing and call nothing.
TEST_F(St01RowsTest, TheEmptyRoutinesDoNothing) {
  const std::vector<uint8_t> work = bytes(kWork, 960), event = bytes(kEvent, 168);
  for (uint32_t a : {0x801002BCu, 0x801002C4u, 0x801002CCu, 0x801002D4u, 0x801002DCu, 0x801006A0u}) {
    SCOPED_TRACE(testing::Message() << std::hex << a);
    call(a, kWork);
    EXPECT_TRUE(bytes(kWork, 960) == work);
    EXPECT_TRUE(bytes(kEvent, 168) == event);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// The set-up: the event's camera and script, then the drifting model; the
// cut bytes are left as they were.
TEST_F(St01RowsTest, TheEventSetUpPointsAtTheScript) {
  also_writes(kCameraPaths, 4);  // the camera path list word
  const std::vector<uint8_t> before = bytes(kEvent, 168);
  expect_calls({{"func_8001E6C0", {0, 0, 0}}, {"func_8001EAE8", {0x80100F1C}}});
  expect_effect(kEvent, {{164, 4, 0x80100F7C}});
  expect_effect(kCameraPaths, 4, {{0, 4, 0x80100F30}});
  call(0x80100400, kEvent);
  EXPECT_EQ(import_order({"func_8001E6C0", "func_8001EAE8"}),
            (std::vector<std::string>{"func_8001E6C0", "func_8001EAE8"}));
  const port_test::import_call start = calls_of("func_8001E6C0")[0];
  EXPECT_EQ(start.args[0], 0u);
  EXPECT_EQ(start.args[1], 0u);
  EXPECT_EQ(start.args[2], 0u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80100F1C});
  EXPECT_EQ(peek32(kCameraPaths), 0x80100F30u);
  std::vector<uint8_t> want = before;
  for (uint32_t b = 0; b < 4; ++b) want[164 + b] = uint8_t(0x80100F7Cu >> (8 * b));
  EXPECT_TRUE(bytes(kEvent, 168) == want) << "only the script pointer written";
}

// The step call runs the current record's routine with the event and
// returns its result; at the script's end it calls nothing.
TEST_F(St01RowsTest, TheStepCallRunsTheRecordsRoutine) {
  const uint32_t record = 0x801E0400;
  put_words(record, {0x00030001, kStepRoutine});
  poke32(kEvent + 164, record);
  poke8(kEvent + 8, 4);
  expect_calls({{kStepRoutine, {kEvent}}});
  EXPECT_EQ(call(0x8010045C, kEvent), 0x1234u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kStepRoutine);
  EXPECT_EQ(address_calls[0].args[0], kEvent);

  address_calls.clear();
  poke8(kEvent + 8, 255);
  EXPECT_EQ(call(0x8010045C, kEvent), 0x80000000u);
  EXPECT_TRUE(address_calls.empty());
}

}  // namespace st01_rows_test
