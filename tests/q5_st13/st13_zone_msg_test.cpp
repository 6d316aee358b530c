// The ruins' zone-message object on q5_st13: the zone scan's edges, the
// run of the entered kind's handler, and the four handlers' messages.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st13_zone_msg_test {

constexpr uint32_t kWatch = 0x801078D4, kRun = 0x80107D40;
constexpr uint32_t kOnce = 0x801079DC, kLanding = 0x80107A38, kHold = 0x80107B1C,
                   kFight = 0x80107C48;
// Both tables hold four-byte addresses. The first is indexed by the room byte and gives that
// room's zone list, zero meaning it has none; the second is indexed by the zone's kind and gives
// its handler.
constexpr uint32_t kZoneTable = 0x801177FC, kHandlers = 0x80117828;
constexpr uint32_t kList = 0x80150000;
constexpr uint32_t kWork = 0x80150400;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerY = 0x800B51C6, kPlayerZ = 0x800B51C8;
constexpr uint32_t kAirborne = 0x800B5224;
constexpr uint32_t kEventActive = 0x800C4C48;
constexpr uint32_t kMojiMask = 0x80098A58;
// The fight handler is shown foes as bit 31 alone and as bit 0 alone, and both count. Zero means
// there are none.
constexpr uint32_t kMask1444 = 0x80098B20;

class ZoneMsgTest : public port_test::StageLibraryTest {
 protected:
  ZoneMsgTest() : StageLibraryTest({&q5_st13::kModule}) {
    load(&q5_st13::kModule);
    // The lambda reads hold at call time, so a test can refuse the player's hold with 0 and later
    // grant it with 1 without installing a new answer.
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    for (const char* quiet : {"MojiTaskExec2", "func_80042314", "func_80031A4C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
    // Clear flags let the handlers pass their opening tests. Flag 76 set stops the one-shot, and
    // 1604, 1605, 1607 and 1610 record that a handler's message has been shown.
    for (uint32_t n : {76u, 83u, 1604u, 1605u, 1607u, 1610u}) set_flag(n, false);
    // Room 3 selects the zone table's word at 3 * 4 = 12, so this write and the next belong
    // together.
    poke8(kRoomByte, 3);
    poke32(kZoneTable + 12, kList);
    fresh();
    poke32(kEventActive, 0);
    poke32(kMojiMask, 0);
    poke32(kMask1444, 0);
    declare_work(kWork, 80);  // the zone-message object's 80-byte work
  }
  // The zone-message object as its placement leaves it over the pattern:
  // on its first frame (state, kind and the handler's step 0).
  void fresh() {
    // The pattern has to go in first, since it would overwrite the three zeroed bytes. The other
    // bytes keep it, so a stray write has something to disturb.
    fill_pattern(kWork, 80);
    poke8(kWork + 8, 0);
    poke8(kWork + 9, 0);
    poke8(kWork + 10, 0);
  }
  // A zone record: x0, z0, width, depth, kind.
  void zone(uint32_t i, int16_t x, int16_t z, uint16_t w, uint16_t d, uint8_t kind) {
    // Records are 10 bytes apart, so index 3 lies at kList + 30. Byte +8 is left unwritten, and
    // kind 0xFF ends the list instead of describing a zone.
    const uint32_t r = kList + 10 * i;
    poke16(r, uint16_t(x));
    poke16(r + 2, uint16_t(z));
    poke16(r + 4, w);
    poke16(r + 6, d);
    poke8(r + 9, kind);
  }
  void player(int16_t x, int16_t z) {
    poke16(kPlayerX, uint16_t(x));
    poke16(kPlayerZ, uint16_t(z));
  }
  std::vector<std::vector<uint32_t>> messages() const {
    std::vector<std::vector<uint32_t>> out;
    // Keeps the window and the message number of the calls logged so far; tests clear import_calls
    // where earlier messages would otherwise count.
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back({c.args[0], c.args[1]});
    return out;
  }
  uint32_t hold = 1;
};

// The zone covers x0 .. x0 + extent - 1; one unit below is far outside;
// the earlier of two overlapping zones wins.
TEST_F(ZoneMsgTest, TheWatchEntersTheFirstZoneHoldingThePlayer) {
  // Zone 0 spans x 100 to 149 and z 200 to 239, zone 1 x 120 to 169 over the same depth. The point
  // (149, 239) lies in both and must give index 0, while (150, 200) is past zone 0's last column
  // and gives 1.
  zone(0, 100, 200, 50, 40, 2);
  zone(1, 120, 200, 50, 40, 3);
  zone(2, 0, 0, 0, 0, 0xFF);
  const struct {
    int16_t x, z;
    int index;  // -1: none
    uint8_t kind;
  } cases[] = {{100, 200, 0, 2}, {149, 239, 0, 2}, {150, 200, 1, 3}, {169, 239, 1, 3},
               {170, 200, -1, 0}, {99, 200, -1, 0}, {100, 199, -1, 0}, {100, 240, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    // An entered zone leaves state 1 behind, so the next case has to start again from state 0.
    fresh();
    player(c.x, c.z);
    expect_calls({});
    // Scanning from its first frame; a zone entered: its index, the kind,
    // the handler's state.
    if (c.index < 0)
      expect_effect(kWork, {{9, 1, 1}});
    else
      expect_effect(kWork, {{8, 1, 1}, {9, 1, c.kind}, {12, 1, uint32_t(c.index)}});
    call(kWatch, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.index < 0 ? 0u : 1u);
    // Byte 9 has two uses: in state 0 the value 1 marks the scan as begun, and in state 1 it is
    // the kind that picks the handler.
    EXPECT_EQ(peek8(kWork + 9), c.index < 0 ? 1u : c.kind);
    if (c.index >= 0) {
      EXPECT_EQ(peek8(kWork + 12), uint32_t(c.index));
    }
  }
}

TEST_F(ZoneMsgTest, ARoomWithoutZonesReleasesTheWorkAndAnEmptyListWaits) {
  poke32(kZoneTable + 12, 0);
  expect_calls({{"func_80031A4C", {kWork}}});
  expect_effect(kWork, {});  // the release is the stand-in's
  call(kWatch, kWork);
  ASSERT_EQ(calls_of("func_80031A4C").size(), 1u);
  EXPECT_EQ(calls_of("func_80031A4C")[0].args[0], kWork);
  // The release was only recorded and the work is unchanged, so it can serve again for the empty
  // list.
  poke32(kZoneTable + 12, kList);
  // The player at (10, 10) would lie inside this 100 by 100 record, so staying in state 0 shows
  // that the kind 0xFF is what ends the scan.
  zone(0, 0, 0, 100, 100, 0xFF);
  player(10, 10);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 1}});
  call(kWatch, kWork);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  // Another behaviour does nothing.
  zone(0, 0, 0, 100, 100, 1);
  // The zone now has a real kind and holds the player, so only the 5 in byte 9 keeps the watch
  // from entering it.
  poke8(kWork + 9, 5);
  expect_calls({});
  expect_effect(kWork, {});
  call(kWatch, kWork);
  EXPECT_EQ(peek8(kWork + 8), 0u);
}

TEST_F(ZoneMsgTest, TheRunCallsTheKindsHandlerWithTheEnteredZone) {
  // Kind 2 reads the third word. Entries 0 and 1 are zero, so an index that is one too low would
  // miss the expected address.
  put_words(kHandlers, {0, 0, 0x801E0100});
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  poke8(kWork + 12, 3);
  expect_calls({{0x801E0100, {kWork, kList + 30, 0}}});
  expect_effect(kWork, {});
  call(kRun, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0100u);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(address_calls[0].args[1], kList + 30);
  EXPECT_EQ(address_calls[0].args[2], 0u);
}

TEST_F(ZoneMsgTest, TheOneShotShowsItsHintOnce) {
  // The gated pass comes first because the open pass sets flag 1604, on which the call after the
  // loop relies. With flag 76 set the handler stops after one flag test.
  for (bool gate : {true, false}) {
    SCOPED_TRACE(gate);
    set_flag(76, gate);
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 4);
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {76}}};
    if (!gate)
      calls.insert(calls.end(), {{"Sce_flag_test", {1604}}, {"Sce_flag_on", {1604}},
                                 {"MojiTaskExec2", {4, 7}}});
    expect_calls(calls);
    // Only the state changes here, while the landing, hold and fight handlers also zero byte 9
    // when they finish.
    expect_effect(kWork, {{8, 1, 0}});
    call(kOnce, kWork);
    EXPECT_EQ(messages(), (gate ? std::vector<std::vector<uint32_t>>{}
                                : std::vector<std::vector<uint32_t>>{{4, 7}}));
    EXPECT_EQ(flag(1604), !gate);
    EXPECT_EQ(peek8(kWork + 8), 0u);
    EXPECT_EQ(peek8(kWork + 9), 4u) << "the kind kept";
  }
  import_calls.clear();
  expect_calls({{"Sce_flag_test", {76}}, {"Sce_flag_test", {1604}}});
  expect_effect(kWork, {{8, 1, 0}});
  call(kOnce, kWork);
  EXPECT_TRUE(messages().empty());
}

// The landing counts at y -34 and below, not at -35 and above.
TEST_F(ZoneMsgTest, TheLandingShowsItsMessageOnlyForALowLanding) {
  // Negative y is up, so -34 is the highest landing that still shows the message, -35 is one unit
  // too high and 0 is well below.
  for (int16_t y : {-34, -35, 0}) {
    SCOPED_TRACE(y);
    set_flag(1605, false);
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 10, 0);
    poke8(kAirborne, 0);
    // The two flags are tested only in step 0, so a call that starts with byte 10 at 1 expects
    // neither.
    const std::vector<port_test::expected_call> flags{{"Sce_flag_test", {76}},
                                                      {"Sce_flag_test", {1605}}};
    expect_calls(flags);
    expect_effect(kWork, {{8, 1, 0}, {9, 1, 0}});  // watch again
    call(kLanding, kWork);
    EXPECT_EQ(peek8(kWork + 8), 0u) << "on the ground: watch again";
    poke8(kWork + 8, 1);
    poke8(kAirborne, 1);
    expect_calls(flags);
    expect_effect(kWork, {{10, 1, 1}});
    call(kLanding, kWork);
    EXPECT_EQ(peek8(kWork + 10), 1u);
    expect_calls({});
    expect_effect(kWork, {});
    call(kLanding, kWork);
    EXPECT_EQ(peek8(kWork + 10), 1u) << "still in the air";
    poke8(kAirborne, 0);
    poke16(kPlayerY, uint16_t(y));
    if (y >= -34)
      expect_calls({{"Sce_flag_on", {1605}}, {"MojiTaskExec2", {4, 9}}});
    else
      expect_calls({});
    // Both outcomes end the landing the same way; the height decides only whether flag 1605 is set
    // and message 9 shown.
    expect_effect(kWork, {{8, 1, 0}, {9, 1, 0}, {10, 1, 0}});
    call(kLanding, kWork);
    const bool low = y >= -34;
    EXPECT_EQ(messages(), (low ? std::vector<std::vector<uint32_t>>{{4, 9}}
                               : std::vector<std::vector<uint32_t>>{}));
    EXPECT_EQ(flag(1605), low);
    EXPECT_EQ(peek8(kWork + 8), 0u);
    EXPECT_EQ(peek8(kWork + 10), 0u);
  }
}

// The hold waits for the event's end, retries the hold, shows message 11
// and releases the player once window 0 closes.
TEST_F(ZoneMsgTest, TheHoldZoneWaitsForTheEventThenHoldsForItsMessage) {
  const std::vector<port_test::expected_call> flags{{"Sce_flag_test", {76}},
                                                    {"Sce_flag_test", {1607}}};
  // The argument is the start of the player's work: kPlayerX lies 20 bytes into it.
  const port_test::expected_call grab{"func_80042238", {0x800B51B0}};
  poke8(kWork + 8, 1);
  poke8(kEventActive, 1);
  expect_calls(flags);
  expect_effect(kWork, {{10, 1, 1}});
  call(kHold, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_TRUE(calls_of("func_80042238").empty());
  poke8(kEventActive, 0);
  // With the event over, step 1 asks for the hold at once. A refusal moves the handler to step 2,
  // where the next call asks again; flag 1607 and the message wait for a nonzero answer.
  hold = 0;
  expect_calls({grab});
  expect_effect(kWork, {{10, 1, 2}});
  call(kHold, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  hold = 1;
  expect_calls({grab, {"Sce_flag_on", {1607}}, {"MojiTaskExec2", {0, 11}}});
  expect_effect(kWork, {{10, 1, 3}});
  call(kHold, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 11}}));
  EXPECT_TRUE(flag(1607));
  // This bit stands for window 0 still being open. While it is set, step 3 neither releases the
  // player nor goes back to watching.
  poke32(kMojiMask, 0x08000000);
  expect_calls({});
  expect_effect(kWork, {});
  call(kHold, kWork);
  EXPECT_TRUE(calls_of("func_80042314").empty());
  poke32(kMojiMask, 0);
  expect_calls({{"func_80042314", {0x800B51B0}}});
  expect_effect(kWork, {{8, 1, 0}, {9, 1, 0}, {10, 1, 0}});  // watch again
  call(kHold, kWork);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  // Entered again: flag 1607 set, back to watching at once.
  poke8(kWork + 8, 1);
  import_calls.clear();
  expect_calls(flags);
  expect_effect(kWork, {{8, 1, 0}, {9, 1, 0}});
  call(kHold, kWork);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_TRUE(calls_of("func_80042238").empty());
}

TEST_F(ZoneMsgTest, TheFightZoneWaitsForLargeFoesThenForNone) {
  // This handler is gated by flag 83, where the other three test flag 76.
  const std::vector<port_test::expected_call> flags{{"Sce_flag_test", {83}},
                                                    {"Sce_flag_test", {1610}}};
  poke8(kWork + 8, 1);
  expect_calls(flags);
  expect_effect(kWork, {{10, 1, 1}});
  call(kFight, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  // Step 1 waits for foes to appear and step 2 for them to be gone, so a room that is still empty
  // does not count as a finished fight.
  expect_calls({});
  expect_effect(kWork, {});
  call(kFight, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u) << "none yet";
  poke32(kMask1444, 0x80000000);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}});
  call(kFight, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  expect_calls({});
  expect_effect(kWork, {});
  call(kFight, kWork);
  EXPECT_TRUE(messages().empty());
  poke32(kMask1444, 0);
  expect_calls({{"Sce_flag_on", {1610}}, {"MojiTaskExec2", {0, 16}}});
  expect_effect(kWork, {{8, 1, 0}, {9, 1, 0}, {10, 1, 0}});  // watch again
  call(kFight, kWork);
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 16}}));
  EXPECT_TRUE(flag(1610));
  EXPECT_EQ(peek8(kWork + 8), 0u);
  // With foes already there the first step goes to 2 at once.
  set_flag(1610, false);
  poke32(kMask1444, 1);
  poke8(kWork + 8, 1);
  expect_calls(flags);
  expect_effect(kWork, {{8, 1, 1}, {10, 1, 2}});
  call(kFight, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
}

}  // namespace st13_zone_msg_test
