// Every room routine entry of the harbour in one table (its step byte, its
// spawn list, its map-part kind or room flags), the map-part swap's object
// compared whole by kind, the first visit, the stage-change request and the
// player's carried placement, on pattern-filled records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"
#include "tests/support/field_puts.h"

namespace st0d_rooms_test {

using st0d_fixture::kRoomWork;

// Slot 6 comes to 0x8009CF88 + 1608 = 0x8009D5D0. The tests read it only as the place `pool_`
// names, so the address handed out and the bytes compared stay the same slot.
constexpr uint32_t kSwapWork = 0x8009CF88 + 6 * 268;  // slot 6 of the 268-byte pool
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRequest = 0x800C3558;

using port_test::put;
using port_test::puts;
using port_test::with;

// The recorded calls, `points_` and the guest memory carry over from one table row to the next
// inside a test, so each loop seeds its bytes again and clears the calls before it calls the
// routine.
class St0dRoomRoutinesTest : public st0d_fixture::St0dTest {
 protected:
  St0dRoomRoutinesTest() {
    record({"func_8001DF10", "func_8003AC9C", "func_8001DDE4", "func_8001E390"});
    // The point is copied while the call is being answered, because it lies in the caller's stack
    // frame and may be gone once the routine returns. The 0x2B answered here must come back as the
    // first argument of func_8003AC9C, which ties the two calls together.
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      points_.push_back({int16_t(peek16(c.args[0])), int16_t(peek16(c.args[0] + 2)), int16_t(peek16(c.args[0] + 4))});
      return 0x2Bu;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) { return pool_; });
  }
  // Byte i is seed + 41 * i modulo 256. As 41 is odd, no value repeats within 256 bytes, so a
  // stray or shifted write shows. With seed 0x35 the room work's bytes 4 and 5 are 0xD9 and 0x02,
  // both nonzero, which is why a test must clear the step byte it wants to run.
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 41 * i));
  }
  // A list of writes as the kit's fields.
  static std::vector<field_value> fields_of(const puts& p) {
    std::vector<field_value> out;
    for (const put& x : p) out.push_back({x.off, x.width, uint32_t(x.value)});
    return out;
  }
  // The swap object as the swap fills its work: class 18 subtype 3 at the
  // carrier's place (1792, -1, -1194), unturned, its kind's byte +13.
  static puts swap_object(int byte13) {
    // The words at +28, +32 and +36 are the three coordinates again in 16.16: 1792 gives
    // 0x07000000, -1 gives 0xFFFF0000 and -1194 gives 0xFB560000. The negative one is shifted as
    // unsigned and cast back, which avoids shifting a negative number.
    return {{0, 1, 1},
            {2, 1, 18},
            {3, 1, 3},
            {12, 1, 0},
            {13, 1, byte13},
            {20, 2, 1792},
            {22, 2, -1},
            {24, 2, -1194},
            {28, 4, 1792 << 16},
            {32, 4, int32_t(0xFFFF0000)},
            {36, 4, int32_t(uint32_t(-1194) << 16)},
            {84, 2, 0},
            {86, 2, 0},
            {88, 2, 0}};
  }
  uint32_t pool_ = kSwapWork;
  std::vector<std::vector<int16_t>> points_;
};

TEST_F(St0dRoomRoutinesTest, EachRoomEntrySpawnsItsListOncePerVisitOnItsStepByte) {
  // The two swaps differ in their calls: kSwap3 takes a work from the pool and passes 0x1200,
  // kSwap0 takes none and passes 0x1100. kNone is an entry that spawns its list and does no more.
  enum act { kSwap0, kSwap3, kFlags, kNone };
  const struct {
    uint32_t entry;
    // This is also the byte's offset in the room work. In the table the swap entries use 4 and the
    // others 5, and the byte not named must keep its patterned value.
    uint32_t step;  // 4: byte A, 5: byte B
    uint32_t list;
    act what;
  } cases[] = {
      {0x801003F8, 4, 0x8010C770, kSwap0}, {0x80100454, 5, 0x8010C778, kFlags}, {0x801004D8, 4, 0x8010C770, kSwap0},
      {0x80100534, 5, 0x8010C778, kFlags}, {0x80100668, 5, 0x8010C778, kFlags}, {0x801007B0, 5, 0x8010C790, kFlags},
      {0x80100834, 4, 0x8010C798, kSwap3}, {0x80100890, 5, 0x8010C7A0, kNone},  {0x801008E4, 4, 0x8010C798, kSwap3},
      {0x80100940, 5, 0x8010C7A0, kNone},  {0x80100994, 4, 0x8010C7A8, kSwap3}, {0x801009F0, 5, 0x8010C7B0, kNone},
      {0x80100A44, 4, 0x8010C7B8, kSwap3}, {0x80100AA0, 5, 0x8010C7C0, kNone},  {0x80100AF4, 4, 0x8010C7C8, kSwap3},
      {0x80100B50, 5, 0x8010C7D0, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    pattern(kRoomWork, 8, 0x35);
    poke8(kRoomWork + c.step, 0);
    pattern(kSwapWork, 268, 0x90);
    set_flag(49, false);
    set_flag(50, false);
    // An earlier flags row leaves 2017 and 2019 on; uncleared, they would fail the flag checks of
    // the swap and plain rows that follow.
    set_flag(2017, false);
    set_flag(2019, false);
    const std::vector<uint8_t> room = bytes(kRoomWork, 8), swap = bytes(kSwapWork, 268);
    import_calls.clear();
    // The stub appends to this list, and a swap row expects exactly one point in it.
    points_.clear();
    // The swap's point lies on the stack; 0x2B is the cell this fixture
    // answers under it.
    std::vector<port_test::expected_call> made = {{"func_8001DF10", {c.list}}};
    if (c.what == kSwap3) made.push_back({"func_80031518"});
    if (c.what == kSwap0 || c.what == kSwap3) {
      made.push_back({"func_80048C60", {port_test::any_word}});
      made.push_back({"func_8003AC9C", {0x2Bu, c.what == kSwap3 ? 0x1200u : 0x1100u}});
    }
    if (c.what == kFlags)
      for (uint32_t f : {0u, 1u}) {
        made.push_back({"Sce_flag_test", {49u + f}});
        made.push_back({"Sce_flag_on", {2017u + 2 * f}});
      }
    expect_calls(made);
    expect_effect(kRoomWork, 8, {{c.step, 1, 1}});
    call(c.entry, kRoomWork);
    EXPECT_EQ(bytes(kRoomWork, 8), with(room, {{c.step, 1, 1}}));
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{c.list});
    const bool swaps = c.what == kSwap0 || c.what == kSwap3;
    const std::vector<std::string> order =
        c.what == kSwap3   ? std::vector<std::string>{"func_8001DF10", "func_80031518", "func_80048C60", "func_8003AC9C"}
        : c.what == kSwap0 ? std::vector<std::string>{"func_8001DF10", "func_80048C60", "func_8003AC9C"}
        : c.what == kFlags ? std::vector<std::string>{"func_8001DF10", "Sce_flag_test", "Sce_flag_on", "Sce_flag_test",
                                                      "Sce_flag_on"}
                           : std::vector<std::string>{"func_8001DF10"};
    EXPECT_EQ(names(), order);
    if (c.what == kFlags) {
      EXPECT_EQ(args_of("Sce_flag_test"), (std::vector<uint32_t>{49, 50}));
      EXPECT_EQ(args_of("Sce_flag_on"), (std::vector<uint32_t>{2017, 2019}));
    }
    if (swaps) {
      EXPECT_EQ(points_, (std::vector<std::vector<int16_t>>{{256, 0, 0}}));
      ASSERT_EQ(calls_of("func_8003AC9C").size(), 1u);
      EXPECT_EQ(calls_of("func_8003AC9C")[0].args[0], 0x2Bu);
      EXPECT_EQ(calls_of("func_8003AC9C")[0].args[1], c.what == kSwap3 ? 0x1200u : 0x1100u);
      EXPECT_EQ(calls_of("func_80031518").size(), c.what == kSwap3 ? 1u : 0u);
    }
    // Kind 3's object (+13 2) in the work the pool handed out; nothing
    // else writes the work.
    EXPECT_TRUE(writes_only(kSwapWork, swap, c.what == kSwap3 ? fields_of(swap_object(2)) : std::vector<field_value>{}));
    EXPECT_EQ(flag(2017), c.what == kFlags);
    EXPECT_EQ(flag(2019), c.what == kFlags);
    // Acted: nothing more this visit.
    import_calls.clear();
    expect_calls({});
    expect_effect(kRoomWork, 8, {});
    call(c.entry, kRoomWork);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_EQ(bytes(kRoomWork, 8), with(room, {{c.step, 1, 1}}));
  }
}

TEST_F(St0dRoomRoutinesTest, TheSwapObjectIsClass18Subtype3AtTheCarriersPlaceWithItsKindsByte13) {
  const struct {
    uint32_t kind;
    bool flag18;
    int byte13;  // -1: no object
    uint32_t model;
  } cases[] = {{0, false, -1, 0x1100}, {1, true, -1, 0x1100}, {2, false, 1, 0x1200},
               {2, true, 0, 0x1200},   {3, false, 2, 0x1200}, {7, false, -1, 0x1100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.flag18);
    pattern(kSwapWork, 268, 0x1F);
    set_flag(18, c.flag18);
    const std::vector<uint8_t> before = bytes(kSwapWork, 268);
    import_calls.clear();
    std::vector<port_test::expected_call> made;
    // The work is taken before flag 18 is asked, and both come before the point's lookup.
    if (c.byte13 >= 0) made.push_back({"func_80031518"});
    if (c.kind == 2) made.push_back({"Sce_flag_test", {18u}});
    made.push_back({"func_80048C60", {port_test::any_word}});
    made.push_back({"func_8003AC9C", {0x2Bu, c.model}});
    expect_calls(made);
    call(0x80100BA4, c.kind);
    ASSERT_EQ(calls_of("func_8003AC9C").size(), 1u);
    EXPECT_EQ(calls_of("func_8003AC9C")[0].args[1], c.model);
    // Without an object the slot must be untouched and the pool not even asked, though the model
    // call above is still made.
    if (c.byte13 < 0) {
      EXPECT_EQ(bytes(kSwapWork, 268), before);
      EXPECT_TRUE(calls_of("func_80031518").empty());
      continue;
    }
    EXPECT_TRUE(writes_only(kSwapWork, before, fields_of(swap_object(c.byte13))));
  }
}

TEST_F(St0dRoomRoutinesTest, TheFirstVisitStartsEvent32AndSetsFlag746OnlyWhileFlag17IsClear) {
  set_flag(17, false);
  expect_calls({{"Sce_flag_test", {17u}}, {"Sce_flag_on", {17u}}, {"func_8001DDE4", {32u}},
                {"func_8001E390", {746u}}});
  expect_effect(kRoomWork, {});
  call(0x801006EC, kRoomWork);
  EXPECT_TRUE(flag(17));
  EXPECT_EQ(names(), (std::vector<std::string>{"Sce_flag_test", "Sce_flag_on", "func_8001DDE4", "func_8001E390"}));
  EXPECT_EQ(args_of("Sce_flag_on"), std::vector<uint32_t>{17});
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{32});
  EXPECT_EQ(args_of("func_8001E390"), std::vector<uint32_t>{746});
  // Flag 17 stays on from the first call, so the second ends after its test; the clearing keeps
  // the first call's names out of that comparison.
  import_calls.clear();
  expect_calls({{"Sce_flag_test", {17u}}});
  expect_effect(kRoomWork, {});
  call(0x801006EC, kRoomWork);
  EXPECT_EQ(names(), std::vector<std::string>{"Sce_flag_test"});
}

TEST_F(St0dRoomRoutinesTest, TheChangeRequestIsAFadedChangeToTheGivenStageAndRoomAtTheOrigin) {
  // With this seed the bytes expected to become 0 start nonzero, so a missing zero write is
  // caught.
  pattern(kRequest, 28, 0x6D);
  also_writes(kRequest, 28);  // compared whole below
  const std::vector<uint8_t> before = bytes(kRequest, 28);
  call(0x80100D54, 0x17, 6);
  // The two arguments land at +22 (0x17) and +23 (6). Bytes 0 to 7, 14 to 17, 26 and 27 are not
  // listed and must keep their pattern.
  EXPECT_TRUE(writes_only(kRequest, before, fields_of({{8, 2, 0},
                                               {10, 2, 0},
                                               {12, 2, 0},
                                               {18, 2, 0},
                                               {20, 1, 2},
                                               {21, 1, 0},
                                               {22, 1, 0x17},
                                               {23, 1, 6},
                                               {24, 1, 2},
                                               {25, 1, 10}})));
}

TEST_F(St0dRoomRoutinesTest, ThePlayerIsCarriedAtTheArrivalPlace) {
  pattern(kPlayer, 1100, 0x4A);
  also_writes(kPlayer, 1100);  // compared whole below
  const std::vector<uint8_t> before = bytes(kPlayer, 1100);
  call(0x80101E74);
  // Byte 189 is patterned 0x8F, so the expected value is 0x9F: bit 0x10 is added and the other
  // bits stay. The place is held twice, as 16.16 words from +1064 (-415 is 0xFE610000) and as
  // halves from +1080, and the two must agree.
  EXPECT_TRUE(writes_only(kPlayer, before, fields_of({{8, 1, 3},
                                                {9, 1, 1},
                                                {189, 1, int32_t(before[189] | 0x10)},
                                                {1064, 4, int32_t(uint32_t(-415) << 16)},
                                                {1068, 4, int32_t(uint32_t(-129) << 16)},
                                                {1072, 4, int32_t(uint32_t(-237) << 16)},
                                                {1080, 2, -415},
                                                {1082, 2, -129},
                                                {1084, 2, -237},
                                                {1088, 2, 0},
                                                {1090, 2, 1024},
                                                {1092, 2, 0},
                                                {1096, 1, 0}})));
}

}  // namespace st0d_rooms_test
