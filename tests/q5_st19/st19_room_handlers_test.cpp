// Stage 19's own room handlers: the finale after the walking machine's
// wreck, the first-visit event, and the spawn lists with the spawn slots
// they end, chosen by flag 82.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_room_handlers_test {

using st19_fixture::kRoomStep;
using st19_fixture::kRoomWork;

// Drives the stage's room handlers one frame at a time and checks the exact calls made and the
// progress byte at +4 of the room record. Tests set the flags and fade values, then state the
// calls and the step they expect before the handler runs. Frames build on each other, since each
// starts from the step the last one left. Step 0 is a fresh entry; the finale and the spawn
// handlers finish at 255, the event 65 handler at 1.
constexpr uint32_t kSpawnEnd2 = 0x80100AD0;
constexpr uint32_t kFinale = 0x80100B2C;
constexpr uint32_t kEvent65 = 0x80100C6C;
constexpr uint32_t kSpawnByFlag = 0x80100CD0;
constexpr uint32_t kSpawnEndByFlag = 0x80100D34;
constexpr uint32_t kPlayerByte = 0x800B526D;
constexpr uint32_t kScreenFade = 0x80098A72;
constexpr uint32_t kMusicFade = 0x80098788;

class St19RoomHandlersTest : public st19_fixture::St19Test {
 protected:
  St19RoomHandlersTest() {
    also_writes(0x800B526D, 1);  // the player's action byte (the conversation bit)
    record({"func_8001E068", "func_8001E460", "func_8001E20C", "func_8001DF10", "func_8001DDE4",
            "func_8001D854", "func_80017C30", "MojiTaskKill"});
    poke32(kRoomStep, 0);
    // Bit 0x01 is on beforehand, so holding the player must add 0x40 and give 0x41; overwriting
    // the byte would show.
    poke8(kPlayerByte, 0x01);
  }
  void frame(uint32_t handler) { call(handler, kRoomWork); }
  // One frame that makes exactly `calls` and leaves the progress byte at
  // `step` (the record's other bytes kept).
  void frame(uint32_t handler, std::vector<port_test::expected_call> calls, uint32_t step) {
    expect_calls(std::move(calls));
    expect_effect(kRoomWork, {{4, 1, step}});
    call(handler, kRoomWork);
  }
  // The handlers' calls other than the flag tests, in order.
  std::vector<std::string> work_done() const {
    // Sce_flag_test is not in the list, so a frame that merely polls a flag counts as no work,
    // while turning one on does count.
    return import_order({"func_8001E068", "func_8001E460", "func_8001E20C", "func_8001DF10",
                         "func_8001DDE4", "func_8001D854", "func_80017C30", "MojiTaskKill",
                         "Sce_flag_on"});
  }
  // Arguments of the n-th func_8001E460 call in the log, counted from 0. With too few calls it
  // returns an empty list, so the comparison fails instead of indexing past the end.
  std::vector<uint32_t> pair_call(size_t n) {
    const auto calls = calls_of("func_8001E460");
    if (n >= calls.size()) return {};
    return {calls[n].args[0], calls[n].args[1], calls[n].args[2]};
  }
};

TEST_F(St19RoomHandlersTest, FinaleEndsInItsFirstFrameWhenTheMachineIsAlreadyWrecked) {
  // Flag 82 is tested first and ends the finale at once, so flag 52 is not even tested here. At
  // 255 the next frame tests neither.
  set_flag(82);
  set_flag(52);
  frame(kFinale, {{"Sce_flag_test", {82}}}, 255);
  EXPECT_EQ(peek8(kRoomStep), 255u);
  EXPECT_EQ(peek8(kPlayerByte), 0x01u) << "the player is not held";
  EXPECT_TRUE(work_done().empty());
  frame(kFinale, {}, 255);
  EXPECT_TRUE(work_done().empty()) << "done";
}

TEST_F(St19RoomHandlersTest, FinaleWaitsWithBothFlagsOff) {
  // Step 0 polls both flags in every frame, 82 before 52, and stays at 0 while both are off.
  for (int i = 0; i < 3; ++i) frame(kFinale, {{"Sce_flag_test", {82}}, {"Sce_flag_test", {52}}}, 0);
  EXPECT_EQ(peek8(kRoomStep), 0u);
  EXPECT_TRUE(work_done().empty());
}

// Flag 52 on, 82 off: the spawn-slot works retired in the first frame, then
// a wait for flag 82; the fades; event 66 only once both fades are over.
TEST_F(St19RoomHandlersTest, FinaleRetiresTheSlotsWaitsForTheWreckAndTheFadesThenStartsEvent66) {
  set_flag(52);
  frame(kFinale,
        {{"Sce_flag_test", {82}}, {"Sce_flag_test", {52}}, {"func_8001E068"}, {"func_8001E460", {0, 1, 0}}},
        1);
  EXPECT_EQ(calls_of("func_8001E068").size(), 1u);
  EXPECT_EQ(pair_call(0), (std::vector<uint32_t>{0, 1, 0}));
  EXPECT_EQ(peek8(kRoomStep), 1u);
  // Step 1 tests flag 82 alone; flag 52 no longer matters once the slots are retired.
  frame(kFinale, {{"Sce_flag_test", {82}}}, 1);
  frame(kFinale, {{"Sce_flag_test", {82}}}, 1);
  EXPECT_EQ(peek8(kRoomStep), 1u) << "waits for flag 82";
  EXPECT_EQ(peek8(kPlayerByte), 0x01u);
  EXPECT_EQ(calls_of("func_8001E068").size(), 1u) << "retired once";

  set_flag(82);
  // 0x01 with 0x40 added; the bit that was already on is kept.
  expect_effect(kPlayerByte, 1, {{0, 1, 0x41}});  // the player held
  frame(kFinale, {{"Sce_flag_test", {82}}}, 2);
  EXPECT_EQ(peek8(kPlayerByte), 0x41u) << "the player held";
  EXPECT_EQ(peek8(kRoomStep), 2u);
  EXPECT_TRUE(calls_of("func_8001D854").empty()) << "fades start in the next frame";

  // The screen fade already reads 1, yet step 2 still moves on to 3: it starts the fades without
  // looking at these values, and only step 3 waits on them.
  poke16(kScreenFade, 1);
  poke8(kMusicFade, 0);
  frame(kFinale, {{"func_8001D854", {16}}, {"func_80017C30", {13}}, {"MojiTaskKill"}}, 3);
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{13});
  EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
  EXPECT_EQ(peek8(kRoomStep), 3u);

  // The rows run in order on the same step 3. Either value being nonzero holds the step there, so
  // the row with both at 0 has to come last: it moves the finale to step 4, where the fades are no
  // longer waited for.
  const struct {
    uint16_t screen;
    uint8_t music;
    bool event;
  } fades[] = {{1, 0, false}, {0, 4, false}, {1, 4, false}, {0, 0, true}};
  for (const auto& c : fades) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen << " music " << int(c.music));
    poke16(kScreenFade, c.screen);
    poke8(kMusicFade, c.music);
    if (c.event) {
      frame(kFinale, {{"func_8001DDE4", {66}}, {"func_8001E460", {0, 0, 0}}}, 4);
    } else {
      frame(kFinale, {}, 3);
    }
    // The call log is not cleared between rows, so the list stays empty until the last row adds
    // the one 66.
    EXPECT_EQ(args_of("func_8001DDE4"), c.event ? std::vector<uint32_t>{66} : std::vector<uint32_t>{});
  }
  // The second call differs from the one made in step 0 only in its middle argument, now 0 instead
  // of 1.
  EXPECT_EQ(pair_call(1), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(peek8(kRoomStep), 4u);
  // Step 4 makes no calls and just moves on to 255.
  frame(kFinale, {}, 255);
  EXPECT_EQ(peek8(kRoomStep), 255u);
  const size_t calls = work_done().size();
  frame(kFinale, {}, 255);
  EXPECT_EQ(work_done().size(), calls) << "nothing after 255";
  // Values without a step of their own, such as 5 and 100, are neither reset nor advanced, and no
  // calls are made.
  for (uint8_t step : {5, 100, 255}) {
    SCOPED_TRACE(int(step));
    poke8(kRoomStep, step);
    frame(kFinale, {}, step);
    EXPECT_EQ(peek8(kRoomStep), step) << "a step past the finale's stays";
  }
  EXPECT_EQ(work_done().size(), calls);
}

TEST_F(St19RoomHandlersTest, Event65StartsOncePerEntryAndNeverWithFlag52On) {
  set_flag(52);
  // A set flag leaves the step at 0 rather than finishing the handler, so clearing flag 52 below
  // is enough to let the event start.
  frame(kEvent65, {{"Sce_flag_test", {52}}}, 0);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  EXPECT_EQ(peek8(kRoomStep), 0u);

  set_flag(52, false);
  // The handler turns flag 52 on itself, before starting the event. Step 1 stops repeats within
  // this entry, and the flag stops them in later ones.
  frame(kEvent65, {{"Sce_flag_test", {52}}, {"Sce_flag_on", {52}}, {"func_8001DDE4", {65}}}, 1);
  for (int i = 0; i < 2; ++i) frame(kEvent65, {}, 1);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{65});
  EXPECT_TRUE(flag(52));
  EXPECT_EQ(peek8(kRoomStep), 1u) << "1, not 255";

  // A later entry (progress cleared) finds flag 52 set.
  poke32(kRoomStep, 0);
  frame(kEvent65, {{"Sce_flag_test", {52}}}, 0);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{65});
}

// Every one-shot handler: its list, the slots it ends in order, once per
// entry.
TEST_F(St19RoomHandlersTest, SpawnHandlersSpawnTheirListAndEndTheirSlotsOnce) {
  // Flag 82 picks the list in kSpawnByFlag, but in kSpawnEndByFlag it picks only the slots, with
  // the list the same either way. Slots are in calling order, so 6 comes last in the final row
  // though it is the lowest.
  const struct {
    const char* what;
    uint32_t handler;
    bool flag82;
    uint32_t list;
    std::vector<uint32_t> slots;
  } cases[] = {
      {"spawn, end 10 and 11", kSpawnEnd2, false, 0x80117198, {10, 11}},
      {"by flag, 82 off", kSpawnByFlag, false, 0x801171B8, {}},
      {"by flag, 82 on", kSpawnByFlag, true, 0x801171C0, {}},
      {"end by flag, 82 on", kSpawnEndByFlag, true, 0x80117198, {0, 1, 6, 7, 8, 9}},
      {"end by flag, 82 off", kSpawnEndByFlag, false, 0x80117198, {10, 11, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    set_flag(82, c.flag82);
    poke32(kRoomStep, 0);
    std::vector<port_test::expected_call> calls;
    // The place of the flag test follows from what it decides: before the spawn where it chooses
    // the list, after it where it chooses the slots. kSpawnEnd2 tests no flag.
    if (c.handler == kSpawnByFlag) calls.push_back({"Sce_flag_test", {82}});
    calls.push_back({"func_8001DF10", {c.list}});
    if (c.handler == kSpawnEndByFlag) calls.push_back({"Sce_flag_test", {82}});
    for (uint32_t slot : c.slots) calls.push_back({"func_8001E20C", {slot}});
    frame(c.handler, calls, 255);
    // The second frame starts at 255 and must make no calls, so the argument lists below cover
    // both frames and still hold one run.
    frame(c.handler, {}, 255);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{c.list});
    EXPECT_EQ(args_of("func_8001E20C"), c.slots);
    EXPECT_EQ(peek8(kRoomStep), 255u);
    // The list is spawned before the first slot is ended. Rows without slots have no such order to
    // check.
    if (!c.slots.empty()) {
      EXPECT_EQ(import_order({"func_8001DF10", "func_8001E20C"}).front(), "func_8001DF10");
    }
  }
}

}  // namespace st19_room_handlers_test
