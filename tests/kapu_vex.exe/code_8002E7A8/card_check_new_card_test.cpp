// The card check on a new card: a clear that does not answer 1 starts the
// check over from the information request; a clear whose hardware event is
// not "done" is a card error.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/card_kit.h"

namespace card_check_new_card_test {

namespace {

using port_test::import_call;

constexpr uint32_t kCardCheck = 0x80064A7C;

class CardCheckNewCardTest : public port_test::CardKit {};

TEST_F(CardCheckNewCardTest, AClearRefusedOnceStartsTheCheckOver) {
  insert(0, formatted());  // a new card
  int clears = 0;
  answer_import("_card_clear", [&clears](const import_call& c) {
    return ++clears == 1 ? 0u : serve(c);
  });
  import_calls.clear();
  EXPECT_EQ(call(kCardCheck, 0), 0u) << "ready";
  EXPECT_EQ(calls_of("_card_info").size(), 2u) << "asked again";
  EXPECT_EQ(calls_of("_card_clear").size(), 2u);
  for (const auto& c : calls_of("_card_info")) EXPECT_EQ(c.args[0], 0u) << "channel 0";
  EXPECT_EQ(calls_of("_card_load").size(), 1u);
  EXPECT_EQ(vsyncs(), (std::vector<uint32_t>{0, 72}));
}

TEST_F(CardCheckNewCardTest, AClearAnsweredByAnyHardwareEventButDoneIsAnError) {
  // Error 0x8000, time-out 0x100, new card 0x2000 of the hardware class.
  for (uint32_t spec : {0x8000u, 0x100u, 0x2000u}) {
    SCOPED_TRACE(spec);
    insert(0, formatted());
    answer_import("_card_clear", [spec](const import_call&) {
      kernel_deliver_event(0xF0000011, spec);
      return 1u;
    });
    import_calls.clear();
    EXPECT_EQ(call(kCardCheck, 0), 3u);
    EXPECT_TRUE(calls_of("_card_load").empty()) << "no load after a failed clear";
  }
}

}  // namespace

}  // namespace card_check_new_card_test
