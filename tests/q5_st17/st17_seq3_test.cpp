// Stage 17's room-hopping scene: the opening on the carrier, the skip
// windows of script steps 1 and 3 with file 177 made up by the close, and
// the records: the load record's wait for frame 180, the finish record,
// the room hops and the lock-and-fade records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_seq3_test {

using st17_fixture::St17Test;
using port_test::expected_call;

constexpr uint32_t kSeq3 = 0x80118C94;
constexpr uint32_t kLoad = 0x80119474, kFinish = 0x8011961C, kRoom3 = 0x80119398,
                   kRoom3b = 0x80119778, kRoom0 = 0x801196A8, kCast0Next = 0x80119444,
                   kFreeCast5 = 0x801188F8, kFadeAt340 = 0x8011892C, kHere = 0x80119838;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kCast = 0x80140000;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kScript = 0x80161000, kRecord = 0x80170000;

class St17Seq3Test : public St17Test {
 protected:
  St17Seq3Test() {
    for (uint32_t k = 0; k < 4; ++k) declare_work(kCast + 0x600 * k, 1444);  // the cast, 1444-byte works outside the pools
    also_writes_works_listed(kEv + 36, 4);
    declare_scene_records();
    record({"Obj_work_flag_change", "func_8001E6C0", "func_8001EAE8", "func_8001D58C",
            "func_8001F1DC", "func_8001EC0C", "func_8001F070", "func_80017C30", "func_8001D494",
            "func_8003697C", "func_80039820", "func_80042314", "Cd_read_comb", "func_80031824",
            "func_8003187C", "func_8001F158"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return taken; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    answer_import("Cd_read_sync2", [this](const port_test::import_call&) { return queued; });
    // The event as its start leaves it (its number is the main data's);
    // the cast as the event's cast spawns make them over the pattern, off
    // the origin, and the player over the pattern, its flags and action
    // byte clear; the request's bytes other than a hop's.
    event_state_started(5);
    for (uint32_t k = 0; k < 6; ++k) {
      fill_pattern(cast(k), 1444);
      as_cast_spawned(cast(k), 0x30 + k, 0, 100 * int(k) + 50, -40, 300, 0x400);
      poke32(kEv + 36 + 4 * k, cast(k));
    }
    fill_pattern(kPlayer, 1524);
    poke8(kPlayer, 0);
    poke8(kPlayer + 189, 0);
    fill(kReq, 28, 0x77);
    poke16(kFade, 0);
    put_words(0x80121FDC, {0x80118CD0, 0x80118EC0, 0x80119068});
  }
  static uint32_t cast(uint32_t k) { return kCast + 0x600 * k; }
  uint32_t phase_step() { return peek8(kEv + 4) * 16 + peek8(kEv + 5); }
  void at(uint32_t phase, uint32_t step) {
    poke8(kEv + 4, phase);
    poke8(kEv + 5, step);
  }
  void frame(int32_t n) { poke32(kEv + 16, uint32_t(n)); }
  void script(uint8_t cut) {
    poke32(kEv + 164, kScript);
    poke32(kScript + 4, kRecord);
    poke8(kEv + 8, cut);
  }
  uint32_t taken = 0, skip = 0, reading = 0, queued = 0;
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // The close's hold: state 3 / 1 at (0, -1473, 0) heading 2048, no
  // motion, action bit 0x10.
  std::vector<field_value> close_hold() {
    return {{8, 1, 3},    {9, 1, 1},      {1080, 2, 0},         {1082, 2, h(-1473)}, {1084, 2, 0},
            {1064, 4, 0}, {1068, 4, 0xFA3F0000}, {1072, 4, 0},  {1088, 4, 0x08000000}, {1092, 2, 0},
            {1096, 1, 0}, {189, 1, peek8(kPlayer + 189) | 0x10u}};
  }
  // One call on the event state with its calls, the calls made beneath it
  // (a phase's, beneath the dispatcher) and the event state's whole effect.
  void run(uint32_t routine, std::vector<expected_call> calls, std::vector<field_value> fields,
           const std::vector<expected_call>& beneath = {}) {
    expect_calls(calls);
    expect_effect(kEv, fields);
    call(routine, kEv);
    expect_beneath(beneath);
  }
  // A frame's tail after its step: the skip test, the camera path and the
  // timers.
  static std::vector<expected_call> tail() {
    return {{"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}};
  }
  static std::vector<expected_call> then(std::vector<expected_call> a,
                                         const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(St17Seq3Test, OpeningPutsThePlayerOnTheCarrier) {
  const std::vector<expected_call> open = {{0x80118CD0u, {kEv}}};
  // The player's flags and action byte with none of the bits the opening
  // sets (bits 0 and 1, 0x10).
  poke8(kPlayer, 0xA4);
  poke8(kPlayer + 189, 0xA5);
  poke8(kEv + 12, 9);
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80122088}});
  // The stage's works freed, the event camera at the origin, the first
  // cast spawned.
  run(kSeq3, open, {{5, 1, 1}, {10, 1, 0x80}, {12, 1, 0}, {164, 4, 0x801220D4}},
      then({{"Obj_work_flag_change", {94, 128}},
            {"func_8001E6C0", {0, 0, 0}},
            {"func_8001EAE8", {0x80121FE8}}},
           tail()));
  EXPECT_EQ(peek32(0x800BC7F0), 0x80122088u);
  taken = 1;
  // Carried by cast 0 at (0, -10689, -256) heading a quarter turn, motion
  // 48; alive and shown, action bit 0x10.
  expect_effect(kPlayer, 1524,
                {{8, 1, 3},            {9, 1, 1},            {118, 1, 1},          {116, 1, 0},
                 {189, 1, 0xB5},       {0, 1, 0xA7},         {192, 4, cast(0)},    {1080, 2, 0},
                 {1082, 2, h(-10689)}, {1084, 2, h(-256)},   {1064, 4, 0},         {1068, 4, 0xD63F0000},
                 {1072, 4, 0xFF000000}, {1088, 4, 0x04000000}, {1092, 2, 0},       {1096, 1, 48}});
  // Step 2 runs in the frame of step 1: the second cast, the player taken,
  // the fade-in.
  run(kSeq3, open, {{5, 1, 3}},
      then({{"func_8001EAE8", {0x80121FFC}}, {"func_80042238", {kPlayer}}, {"func_80017C30", {1}}},
           tail()));
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x80121FE8, 0x80121FFC}));
  EXPECT_EQ(peek32(kPlayer + 192), cast(0));
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0, 0xD63F0000, 0xFF000000}));
  EXPECT_EQ(peek32(kPlayer + 1088), 0x04000000u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{1});
  poke8(kEv + 6, 4);
  poke8(kEv + 7, 4);
  run(kSeq3, open, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}},
      then({{"func_8001D58C", {0x20010006}}}, tail()));
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010006});
  reading = 1;
  import_calls.clear();
  // Skipping allowed once the script starts.
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x801220E4}});
  run(kSeq3, {{0x80118EC0u, {kEv}}}, {{5, 1, 1}, {10, 1, 0}, {164, 4, 0x80122628}},
      {{"func_8001EC0C"},
       {"func_8001D878"},
       {"func_8001F1DC"},
       {"func_8001DE84"},
       {"func_8001F070"}});
  EXPECT_EQ(peek32(0x800BC7F0), 0x801220E4u) << "the camera path";
  EXPECT_EQ(import_order({"func_8001EC0C", "func_8001F1DC", "func_8001F070"}),
            (std::vector<std::string>{"func_8001EC0C", "func_8001F1DC", "func_8001F070"}));
  // The opening's own calls: step 0's, then the skip check and the timers.
  at(0, 0);
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80122088}});
  run(0x80118CD0,
      {{"Obj_work_flag_change", {94, 128}}, {"func_8001E6C0", {0, 0, 0}}, {"func_8001EAE8", {0x80121FE8}},
       {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}},
      {{5, 1, 1}, {10, 1, 0x80}, {164, 4, 0x801220D4}});
  run(0x80118CD0,
      {{"func_8001EAE8", {0x80121FFC}}, {"func_80042238", {kPlayer}}, {"func_80017C30", {1}}, {"func_8001DE84"},
       {"func_8001EC0C"}, {"func_8001F070"}},
      {{5, 1, 3}});
  run(0x80118CD0, {{"func_8001D58C", {0x20010006}}, {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}},
      {{4, 1, 1}, {5, 1, 0}});
}

// Each row: step, +10, cut; phase/step after, fade, +10 after.
TEST_F(St17Seq3Test, ScriptSkipWindows) {
  const struct {
    const char* name;
    uint32_t from, bits, cut, to, fade, bits_after;
    bool record;
  } cases[] = {
      {"step 1 latched skip", 0x11, 0x01, 2, 0x20, 8, 0x03, true},
      {"step 1 blocked", 0x11, 0x81, 2, 0x11, 0, 0x81, true},
      {"step 2 no skip test", 0x12, 0x01, 2, 0x12, 0, 0x01, true},
      {"step 3 skip, bit 1 clear", 0x13, 0x01, 2, 0x20, 8, 0x01, true},
      {"step 3 cut 0xFF", 0x13, 0x00, 0xFF, 0x20, 0, 0x00, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    at(c.from >> 4, c.from & 15);
    poke8(kEv + 10, c.bits);
    script(uint8_t(c.cut));
    const std::vector<field_value> fields = {
        {4, 1, c.to >> 4}, {5, 1, c.to & 15}, {10, 1, c.bits_after}};
    // The phase's calls, beneath the dispatcher and on its own: the record
    // by address, the fade of a skip, the camera step, the skip check and
    // the timers.
    std::vector<expected_call> calls;
    if (c.record) calls.push_back({kRecord, {kEv}});
    if (c.fade) calls.push_back({"func_80017C30", {c.fade}});
    calls.push_back({"func_8001EC0C"});
    calls.push_back({"func_8001DE84"});
    calls.push_back({"func_8001F070"});
    run(kSeq3, {{0x80118EC0u, {kEv}}}, fields, calls);
    at(c.from >> 4, c.from & 15);
    poke8(kEv + 10, c.bits);
    run(0x80118EC0, calls, fields);
  }
}

TEST_F(St17Seq3Test, CloseLoadsFile177OnlyAfterAStep1Skip) {
  const std::vector<expected_call> close = {{0x80119068u, {kEv}}};
  for (uint32_t bits : {0x03u, 0x01u}) {
    SCOPED_TRACE(bits);
    import_calls.clear();
    const bool early = (bits & 2) != 0;
    at(2, 0);
    poke8(kEv, 1);
    poke8(kEv + 10, bits);
    poke8(kPlayer, 0xA7);  // alive and shown; the action byte without 0x10 and 0x40
    poke8(kPlayer + 189, 0xA5);
    expect_effect(kPlayer, 1524, close_hold());
    expect_effect(0x800A395C, 1, {{0, 1, 1}});
    // The view distance, the follow camera, CD request 2, file 177 only
    // after the early skip.
    std::vector<expected_call> put_back = {
        {"func_8003697C"}, {"func_80039820"}, {"func_8001D494", {0, 1, 0}}};
    if (early) put_back.push_back({"Cd_read_comb", {177}});
    run(kSeq3, close, {{5, 1, 1}}, put_back);
    EXPECT_EQ(args_of("Cd_read_comb"), early ? std::vector<uint32_t>{177} : std::vector<uint32_t>{});
    EXPECT_EQ(peek32(kPlayer + 1068), 0xFA3F0000u);
    EXPECT_EQ(peek32(kPlayer + 1088), 0x08000000u);
    queued = 1;
    // Released: unlinked, flags bits 0 and 1 clear.
    expect_effect(kPlayer, 1524, {{118, 1, 0}, {0, 1, 0xA4}});
    run(kSeq3, close, {{5, 1, early ? 2u : 3u}},
        {{"func_80042314", {kPlayer}}, {"Obj_work_flag_change", {94, 128}}});
    // The hop to room 3 at (0, -1473, 0) facing 2048, action bit 0x40.
    const auto ends = [&] {
      expect_effect(kReq + 8, 18, {{0, 4, 0xFA3F0000}, {4, 2, 0}, {10, 2, 2048}, {12, 1, 0xFF}, {13, 1, 0},
                                   {14, 1, 0x17}, {15, 1, 3}, {16, 2, 0xFFFF}});
      expect_effect(kPlayer, 1524, {{189, 1, peek8(kPlayer + 189) | 0x40u}});
    };
    // The early close waits for the CD queue; the other ends the event.
    const std::vector<expected_call> sync =
        early ? std::vector<expected_call>{{"Cd_read_sync2"}} : std::vector<expected_call>{};
    if (!early) ends();
    run(kSeq3, close, early ? std::vector<field_value>{} : std::vector<field_value>{{0, 1, 0}},
        sync);
    queued = 0;
    if (!early) ends();
    run(kSeq3, close,
        early ? std::vector<field_value>{{5, 1, 3}} : std::vector<field_value>{{0, 1, 0}}, sync);
    ends();
    run(kSeq3, close, {{0, 1, 0}});
    EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{0xFF, 0, 0x17, 3, 0xFF, 0xFF}));
  }
  // The close's own calls at its steps.
  at(2, 0);
  poke8(kEv + 10, 0x03);
  poke8(kPlayer, 0xA7);
  poke8(kPlayer + 189, 0xA5);
  expect_effect(kPlayer, 1524, close_hold());
  run(0x80119068, {{"func_8003697C"}, {"func_80039820"}, {"func_8001D494", {0, 1, 0}}, {"Cd_read_comb", {177}}},
      {{5, 1, 1}});
  expect_effect(kPlayer, 1524, {{118, 1, 0}, {0, 1, 0xA4}});
  run(0x80119068, {{"func_80042314", {kPlayer}}, {"Obj_work_flag_change", {94, 128}}}, {{5, 1, 2}});
  run(0x80119068, {{"Cd_read_sync2"}}, {{5, 1, 3}});
  poke8(kEv, 1);
  expect_effect(kPlayer, 1524, {{189, 1, 0xF5}});
  run(0x80119068, {}, {{0, 1, 0}});
}

TEST_F(St17Seq3Test, LoadRecordWaitsForFrame180ThenLoadsAndStreams) {
  at(1, 1);
  frame(0);
  poke8(kPlayer, 3);
  poke8(cast(0), 3);
  poke8(cast(0) + 8, 0);
  // The player and cast 0 hidden, cast 0 on to its next state, cast 1 at
  // (-4096, -10240, 1024) keeping its turn.
  expect_effect(kPlayer, 1524, {{0, 1, 1}});
  expect_effect(cast(0), {{0, 1, 1}, {8, 1, 1}});
  expect_effect(cast(1), {{20, 2, h(-4096)}, {22, 2, h(-10240)}, {24, 2, 1024}, {28, 4, 0xF0000000},
                          {32, 4, 0xD8000000}, {36, 4, 0x04000000}});
  run(kLoad, {}, {{6, 1, 1}});
  EXPECT_EQ(peek8(cast(0) + 8), 1u);
  EXPECT_EQ(words(cast(1) + 28, 3), (std::vector<uint32_t>{0xF0000000, 0xD8000000, 0x04000000}));
  frame(79);
  run(kLoad, {}, {});
  frame(80);
  run(kLoad, {{"func_80017C30", {14}}}, {{5, 1, 2}, {6, 1, 2}, {10, 1, 0x80}});
  frame(90);
  // The fade is over early: every 1444-byte work freed, cast slot 1 cleared.
  run(kLoad, {{"Obj_work_flag_change", {4, 128}}}, {{6, 1, 3}, {40, 4, 0}});
  for (int32_t n : {91, 179}) {
    frame(n);
    run(kLoad, {}, {});  // waits for frame 180
  }
  frame(180);
  run(kLoad, {}, {{6, 1, 4}});
  run(kLoad, {{"Cd_read_comb", {177}}}, {{6, 1, 5}});
  queued = 1;
  run(kLoad, {{"Cd_read_sync2"}}, {});
  queued = 0;
  run(kLoad, {{"Cd_read_sync2"}, {"func_8001D58C", {0x20010007}}}, {{6, 1, 6}});
  reading = 1;
  run(kLoad, {{"func_8001D878"}, {"func_80017C30", {7}}, {"func_8001F158"}}, {{6, 1, 0}});
}

TEST_F(St17Seq3Test, FinishMovesToStep3AfterTheFade) {
  at(1, 2);
  poke8(kEv + 10, 0x81);
  run(kFinish, {{"func_8001EAE8", {0x80122038}}}, {{6, 1, 1}});
  poke16(kFade, 1);
  run(kFinish, {}, {});
  poke16(kFade, 0);
  run(kFinish, {}, {{5, 1, 3}, {10, 1, 0x01}});
}

TEST_F(St17Seq3Test, RoomRecordsHopAtTheHeldPlace) {
  put_halves(kPlayer + 1080, {5, -6, 7});
  frame(0);
  poke8(cast(0), 0x41);
  poke8(cast(0) + 8, 0);
  poke8(cast(1), 0x41);
  // The player and casts 0 and 1 shown, cast 0 on to its next state; the
  // hop to room 3 at the held place.
  expect_effect(kPlayer, 1524, {{0, 1, 2}});
  expect_effect(cast(0), {{0, 1, 0x43}, {8, 1, 1}});
  expect_effect(cast(1), {{0, 1, 0x43}});
  expect_effect(kReq + 8, 18, hop_here(3));
  run(kRoom3, {{"func_8003187C", {cast(2)}}, {"func_80031824", {cast(3)}}}, {{44, 4, 0}, {48, 4, 0}});
  EXPECT_EQ(peek8(kReq + 23), 3u);
  EXPECT_EQ(peek16(kReq + 12), 7u);
  EXPECT_EQ(peek8(cast(0)) & 2, 2u);
  EXPECT_EQ(peek8(cast(0) + 8), 1u);
  expect_effect(cast(1), {{0, 1, 0x41}});
  expect_effect(kReq + 8, 18, hop_here(0));
  run(kRoom0, {{"func_8001EAE8", {0x8012204C}}}, {});
  EXPECT_EQ(peek8(kReq + 23), 0u);
  expect_effect(cast(0), {{8, 1, 2}});
  run(kCast0Next, {}, {});
  EXPECT_EQ(peek8(cast(0) + 8), 2u);
  expect_calls({});
  expect_effect(kReq + 8, 18, hop_here(1));
  call(kHere, 0x99, 1);
  EXPECT_EQ(peek8(kReq + 23), 1u) << "the first argument is ignored";
}

TEST_F(St17Seq3Test, Room3bAndFadeRecordsLockAndFade) {
  poke32(kEv + 44, cast(2));
  frame(0);
  poke8(cast(1), 0x41);
  // Cast 1 at (0, -256, 0) keeping its turn, and shown; the hop to room 3
  // at the held place.
  expect_effect(cast(1), {{0, 1, 0x43}, {20, 2, 0}, {22, 2, h(-256)}, {24, 2, 0}, {28, 4, 0},
                          {32, 4, 0xFF000000}, {36, 4, 0}});
  expect_effect(kReq + 8, 18, hop_here(3));
  run(kRoom3b, {{"func_8003187C", {cast(2)}}, {"func_8003187C", {cast(3)}}, {"func_8003187C", {cast(4)}}},
      {{44, 4, 0}, {48, 4, 0}, {52, 4, 0}});
  EXPECT_EQ(peek32(cast(1) + 32), 0xFF000000u);
  frame(200);
  run(kRoom3b, {{"func_80017C30", {10}}}, {{10, 1, 0x80}});
  poke8(kEv + 10, 0);
  frame(339);
  run(kFadeAt340, {}, {});
  frame(340);
  run(kFadeAt340, {{"func_80017C30", {10}}}, {{10, 1, 0x80}});
  frame(0);
  run(kFreeCast5, {{"func_8003187C", {cast(5)}}}, {});
}

}  // namespace st17_seq3_test
