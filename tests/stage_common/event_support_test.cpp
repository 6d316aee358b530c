// The event support routines in every copy: the event step call, the pass
// over a group's slots, the map collision that records a broken wall, the
// checkpoint's readiness and prompt, and the two flag waits.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace event_support_test {

namespace {

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kStepRecord = 0x801E2000;
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kOtherRoutine = 0x801E0200;
constexpr uint32_t kWork960 = 0x8009F108 + 960;  // slot id 0x21
constexpr uint32_t kWork268 = 0x8009CF88;        // slot id 0x60
constexpr uint32_t kWork80 = 0x800BF118;         // slot id 0xE0
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kSubMode = 0x800C1B10;
constexpr uint32_t kTalkActive = 0x800987B0;
constexpr uint32_t kKind17Spawns = 0x800C1B88;

class EventSupportTest : public port_test::StageLibraryTest {
 protected:
  EventSupportTest()
      : StageLibraryTest({&q5_st00::kModule, &q5_st01::kModule, &q5_st02::kModule,
                          &q5_st03::kModule, &q5_st05::kModule, &q5_st06::kModule,
                          &q5_st07::kModule, &q5_st08::kModule, &q5_st09::kModule,
                          &q5_st0b::kModule, &q5_st0c::kModule, &q5_st10::kModule,
                          &q5_st12::kModule, &q5_st13::kModule, &q5_st15::kModule,
                          &q5_st16::kModule, &q5_st19::kModule, &q5_st1b::kModule}) {}

  // The readiness test's calls: outside stage 0x13 flag 532 (clear), 82 and
  // 1314 (set), then stage 6's map cells 252 and 288, each only while the
  // ones before it hold.
  static std::vector<port_test::expected_call> ready_calls(uint32_t stage, bool f532, bool f82,
                                                          bool f1314, size_t cell_tests) {
    std::vector<port_test::expected_call> v;
    if (stage == 0x13) return v;
    v.push_back({"Sce_flag_test", {532}});
    if (f532) return v;
    v.push_back({"Sce_flag_test", {82}});
    if (!f82) return v;
    v.push_back({"Sce_flag_test", {1314}});
    if (!f1314) return v;
    if (cell_tests > 0) v.push_back({"func_8003B2D4", {6, 252}});
    if (cell_tests > 1) v.push_back({"func_8003B2D4", {6, 288}});
    return v;
  }
  void set_flag(uint32_t n, bool on) {
    const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
};

struct row {
  const port::module_def* module;
  uint32_t entry;
};

// Every copy runs the current step's routine with the record and returns
// its result.
TEST_F(EventSupportTest, EveryEventStepCallRunsTheCurrentStep) {
  const row rows[] = {
      {&q5_st00::kModule, 0x8010190C}, {&q5_st00::kModule, 0x80102018},
      {&q5_st01::kModule, 0x8010045C}, {&q5_st02::kModule, 0x80101C80},
      {&q5_st03::kModule, 0x80104B40},
      {&q5_st03::kModule, 0x80104FB4}, {&q5_st05::kModule, 0x801013E0},
      {&q5_st05::kModule, 0x80101BE4}, {&q5_st05::kModule, 0x80106524},
      {&q5_st05::kModule, 0x801068F4}, {&q5_st07::kModule, 0x801013F0},
      {&q5_st07::kModule, 0x80101DE0}, {&q5_st0b::kModule, 0x80118D00},
      {&q5_st0c::kModule, 0x80101968}, {&q5_st10::kModule, 0x80101178},
      {&q5_st13::kModule, 0x801139A8}, {&q5_st15::kModule, 0x80100AF4},
      {&q5_st16::kModule, 0x80100668}, {&q5_st16::kModule, 0x80100C44},
      {&q5_st19::kModule, 0x80112CC0},
  };
  by_address = [](const port_test::address_call&) { return 0x600Du; };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.module->name << " 0x" << std::hex << r.entry);
    address_calls.clear();
    load(r.module);
    poke8(kEvent + 8, 254);
    poke32(kEvent + 164, kStepRecord);
    put_words(kStepRecord, {0x11, kRoutine});
    expect_calls({{kRoutine, {kEvent}}});
    expect_effect(kEvent, {});
    EXPECT_EQ(call(r.entry, kEvent), 0x600Du);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kEvent);
  }
}

// A cut byte of 255 runs nothing and does not even read the record: a
// record address that points nowhere does no harm.
TEST_F(EventSupportTest, ACutOf255RunsNothing) {
  const row rows[] = {{&q5_st00::kModule, 0x8010190C}, {&q5_st02::kModule, 0x80101C80}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.module->name);
    address_calls.clear();
    load(r.module);
    poke8(kEvent + 8, 255);
    poke32(kEvent + 164, 0xFFFFFFF0);
    EXPECT_EQ(call(r.entry, kEvent), 0x80000000u);
    EXPECT_TRUE(address_calls.empty());
  }
}

// Slot by slot in increasing order: state 2 and one step of the class
// routine (one level for the 268-byte pool, two for the 960-byte pool);
// another kind only loses its bit; bits a routine sets stay until visited.
TEST_F(EventSupportTest, TheGroupPassRunsEveryMemberOnceInSlotOrder) {
  const struct {
    const port::module_def* module;
    uint32_t entry, mask, slots;
  } copies[] = {{&q5_st03::kModule, 0x80103BA0, 0x8011536C, 0x8011CB30},
                {&q5_st05::kModule, 0x80105D08, 0x8012F454, 0x80138038},
                {&q5_st09::kModule, 0x80100BF0, 0x8011DD60, 0x8011EA60}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.module->name);
    address_calls.clear();
    load(c.module);
    fill_pattern(kWork960, 960);
    fill_pattern(kWork268, 268);
    fill_pattern(kWork80, 80);
    poke8(kWork960 + 1, 0x21);
    poke8(kWork960 + 2, 3);
    poke8(kWork960 + 4, 1);
    poke8(kWork268 + 1, 0x60);
    poke8(kWork268 + 2, 2);
    poke8(kWork80 + 1, 0xE0);
    poke8(kWork80 + 8, 7);
    poke32(0x1F800058, 0x801E3000);
    poke32(0x801E3000 + 4 * 3, 0x801E3100);
    poke32(0x801E3100 + 4 * 1, kRoutine);
    poke32(0x1F800060, 0x801E3200);
    poke32(0x801E3200 + 4 * 2, kOtherRoutine);
    poke32(c.slots + 4 * 0, kWork960);
    poke32(c.slots + 4 * 5, kWork268);
    poke32(c.slots + 4 * 7, kWork80);
    poke32(c.mask, 0x84000000);
    forget_also_writes();
    also_writes_works_listed(c.slots, 8);  // the pass runs the members of the slots
    also_writes(c.mask, 4);  // and clears the bits of the slots it releases
    std::vector<uint32_t> masks_seen;
    const uint32_t mask = c.mask;
    by_address = [this, mask, &masks_seen](const port_test::address_call& a) {
      masks_seen.push_back(peek32(mask));
      if (a.address == kRoutine) poke32(mask, peek32(mask) | 0x01000000);  // slot 7 joins
      return 0u;
    };
    // Each marked slot in order: its work's kind, then for a pool with a
    // class routine that routine; the 80-byte work only loses its bit.
    expect_calls({{"func_8002FE74", {0x21}}, {kRoutine, {kWork960}},
                  {"func_8002FE74", {0x60}}, {kOtherRoutine, {kWork268}},
                  {"func_8002FE74", {0xE0}}});
    // The two pools' members in state 2, the 80-byte one untouched, the
    // mask emptied (slot 7's bit too, which the first routine set).
    expect_effect(kWork960, {{8, 1, 2}});
    expect_effect(kWork268, {{8, 1, 2}});
    expect_effect(kWork80, {});
    expect_effect(c.mask, 4, {{0, 4, 0}});
    call(c.entry);
    EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine, kOtherRoutine}));
    EXPECT_EQ(address_calls[0].args[0], kWork960);
    EXPECT_EQ(address_calls[1].args[0], kWork268);
    EXPECT_EQ(masks_seen, (std::vector<uint32_t>{0x84000000, 0x05000000}));
    EXPECT_EQ(peek32(c.mask), 0u);
    EXPECT_EQ(peek8(kWork960 + 8), 2u);
    EXPECT_EQ(peek8(kWork268 + 8), 2u);
    EXPECT_EQ(peek8(kWork80 + 8), 7u);
  }
  // An empty mask visits nothing.
  address_calls.clear();
  poke32(0x8011536C, 0);
  load(&q5_st03::kModule);
  expect_calls({});
  call(0x80103BA0);
  EXPECT_TRUE(address_calls.empty());
}

// A struck map part takes 0x8000 damage and sets flags 48 and 796 with
// sound 383 at the work; nothing struck, nothing happens.
TEST_F(EventSupportTest, EveryCollisionCopyRecordsABrokenWall) {
  const row rows[] = {{&q5_st03::kModule, 0x80111A50}, {&q5_st05::kModule, 0x80123F4C},
                      {&q5_st06::kModule, 0x80120368}, {&q5_st08::kModule, 0x8010B774},
                      {&q5_st0c::kModule, 0x8010A048}, {&q5_st12::kModule, 0x801075FC},
                      {&q5_st19::kModule, 0x8010BD20}, {&q5_st1b::kModule, 0x8010AA54}};
  answer_import("func_80037738", [](const port_test::import_call&) { return 0u; });
  answer_import("Sound_call2", [](const port_test::import_call&) { return 0u; });
  for (const row& r : rows) {
    for (uint32_t hit : {0u, 0x00010005u}) {
      SCOPED_TRACE(testing::Message() << r.module->name << " " << hit);
      import_calls.clear();
      load(r.module);
      set_flag(48, false);
      set_flag(796, false);
      answer_import("func_80049C24", [hit](const port_test::import_call&) { return hit; });
      std::vector<port_test::expected_call> calls = {{"func_80049C24", {kWork960}}};
      if (hit) {
        calls.insert(calls.end(), {{"func_80037738", {hit, 0x8000}},
                                   {"Sce_flag_on", {48}},
                                   {"Sce_flag_on", {796}},
                                   {"Sound_call2", {383, kWork960 + 20}}});
      }
      expect_calls(calls);
      expect_effect(kWork960, {});
      call(r.entry, kWork960);
      EXPECT_EQ(flag(48), hit != 0);
      EXPECT_EQ(flag(796), hit != 0);
      ASSERT_EQ(calls_of("func_80037738").size(), hit ? 1u : 0u);
      if (hit) {
        EXPECT_EQ(calls_of("func_80037738")[0].args[0], hit);
        EXPECT_EQ(calls_of("func_80037738")[0].args[1], 0x8000u);
        ASSERT_EQ(calls_of("Sound_call2").size(), 1u);
        EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 383u);
        EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kWork960 + 20);
      }
    }
  }
}

// Ready: not in stage 0x13, flag 532 clear, flags 82 and 1314 set, map
// cells 252 and 288 of stage 6 in state 3, tested in that order.
TEST_F(EventSupportTest, TheCheckpointIsReadyOnlyWhenEveryConditionHolds) {
  const row rows[] = {{&q5_st03::kModule, 0x80113CF8}, {&q5_st13::kModule, 0x8011459C},
                      {&q5_st1b::kModule, 0x8010BDFC}};
  struct {
    const char* what;
    uint32_t stage;
    bool f532, f82, f1314;
    uint32_t cell252, cell288, ready;
    size_t cell_tests;
  } cases[] = {
      {"ready", 3, false, true, true, 3, 3, 1, 2},
      {"stage 0x13", 0x13, false, true, true, 3, 3, 0, 0},
      {"flag 532", 3, true, true, true, 3, 3, 0, 0},
      {"flag 82", 3, false, false, true, 3, 3, 0, 0},
      {"flag 1314", 3, false, true, false, 3, 3, 0, 0},
      {"cell 252", 3, false, true, true, 2, 3, 0, 1},
      {"cell 288", 3, false, true, true, 3, 1, 0, 2},
  };
  for (const row& r : rows) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << r.module->name << ": " << c.what);
      import_calls.clear();
      load(r.module);
      poke8(kStageByte, c.stage);
      set_flag(532, c.f532);
      set_flag(82, c.f82);
      set_flag(1314, c.f1314);
      const uint32_t a = c.cell252, b = c.cell288;
      answer_import("func_8003B2D4", [a, b](const port_test::import_call& i) {
        EXPECT_EQ(i.args[0], 6u);
        return i.args[1] == 252 ? a : i.args[1] == 288 ? b : 0xEEu;
      });
      expect_calls(ready_calls(c.stage, c.f532, c.f82, c.f1314, c.cell_tests));
      EXPECT_EQ(call(r.entry), c.ready);
      EXPECT_EQ(calls_of("func_8003B2D4").size(), c.cell_tests);
    }
  }
}

// The prompt: message 34 when not ready, 2 when taken before, 1 when taken
// now, which sets flags 2021, 2022, 2023, 565 and 530 and stops kind-17
// spawns, also outside field play where no request is queued.
TEST_F(EventSupportTest, TheCheckpointsPromptSetsItsFlagsInAnySubMode) {
  const row rows[] = {{&q5_st03::kModule, 0x80113C50}, {&q5_st13::kModule, 0x801144F4},
                      {&q5_st1b::kModule, 0x8010BD54}};
  answer_import("func_8003B2D4", [](const port_test::import_call&) { return 3u; });
  struct {
    bool ready, taken;
    uint32_t sub_mode, message;
    bool takes;
  } cases[] = {{false, false, 3, 34, false}, {true, true, 3, 2, false}, {true, false, 3, 1, true},
               {true, false, 6, 1, true}};
  for (const row& r : rows) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << r.module->name << " " << c.ready << c.taken << " "
                                      << c.sub_mode);
      import_calls.clear();
      load(r.module);
      also_writes(0x800C1B88, 1);  // the enable byte of the kind-17 spawns
      poke8(kStageByte, 3);
      poke8(kSubMode, c.sub_mode);
      poke8(kTalkActive, 0);
      poke8(kKind17Spawns, 1);
      for (uint32_t f : {2021u, 2022u, 2023u, 530u}) set_flag(f, false);
      set_flag(532, false);
      set_flag(82, c.ready);
      set_flag(1314, true);
      set_flag(565, c.taken);
      // Ready or not, then (ready) flag 565; the request; taken now, the
      // five flags.
      std::vector<port_test::expected_call> calls = ready_calls(3, false, c.ready, true, c.ready ? 2 : 0);
      if (c.ready) calls.push_back({"Sce_flag_test", {565}});
      calls.push_back({"func_80063BC8", {0, 2, 0, c.message}});
      if (c.takes)
        for (uint32_t f : {2021u, 2022u, 2023u, 565u, 530u}) calls.push_back({"Sce_flag_on", {f}});
      expect_calls(calls);
      expect_effect(kKind17Spawns, 1, {{0, 1, c.takes ? 0u : 1u}});  // cleared when taken now
      call(r.entry);
      ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
      const port_test::call_words a = calls_of("func_80063BC8")[0].args;
      EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{0, 2, 0, c.message}));
      EXPECT_EQ(peek8(kTalkActive), c.sub_mode == 3 ? 1u : 0u);
      for (uint32_t f : {2021u, 2022u, 2023u, 530u}) EXPECT_EQ(flag(f), c.takes) << f;
      EXPECT_EQ(flag(565), c.taken || c.takes);
      EXPECT_EQ(peek8(kKind17Spawns), c.takes ? 0u : 1u);
    }
  }
}

TEST_F(EventSupportTest, TheFlagWaitsMoveOnOnceTheirFlagIsSet) {
  const struct {
    const port::module_def* module;
    uint32_t entry, flag;
    uint32_t state_word_after;  // +8..+11 after, from 0x44330703
  } rows[] = {{&q5_st03::kModule, 0x80113894, 1549, 0x44330004},
              {&q5_st13::kModule, 0x80114138, 1549, 0x44330004},
              {&q5_st1b::kModule, 0x8010B998, 1549, 0x44330004},
              {&q5_st03::kModule, 0x80114104, 1548, 0x44330002},
              {&q5_st13::kModule, 0x801149A8, 1548, 0x44330002},
              {&q5_st1b::kModule, 0x8010C208, 1548, 0x44330002}};
  for (const auto& r : rows) {
    for (bool on : {false, true}) {
      SCOPED_TRACE(testing::Message() << r.module->name << " 0x" << std::hex << r.entry << " " << on);
      load(r.module);
      set_flag(r.flag, on);
      poke32(kWork960 + 8, 0x44330703);
      expect_calls({{"Sce_flag_test", {r.flag}}});
      expect_effect(kWork960, on ? std::vector<field_value>{{8, 4, r.state_word_after}}
                                 : std::vector<field_value>{});
      call(r.entry, kWork960);
      EXPECT_EQ(peek32(kWork960 + 8), on ? r.state_word_after : 0x44330703u);
    }
  }
}

}  // namespace

}  // namespace event_support_test
