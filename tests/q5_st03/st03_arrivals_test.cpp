// Stage 03's arrival and departure events.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_arrivals_test {

constexpr uint32_t kEv = 0x800C4C48, kCast0 = 0x800C4C6C;
constexpr uint32_t kArrival = 0x80104328, kDeparture = 0x8010489C;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPad = 0x800C0F96;
constexpr uint32_t kWork = 0x8009F108 + 960 * 3;
constexpr uint32_t kWindowByte = 0x80098A5B;

class St03ArrivalsTest : public port_test::StageLibraryTest {
 protected:
  St03ArrivalsTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The arrivals hold, turn and place the player (with the scripted held
    // buttons) and set the camera mode and the event camera's two vectors.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800C0F96, 6);  // its held buttons and the halfword 0x800C0F9A
    also_writes(0x800A395C, 1);
    also_writes(0x800BC740, 12);
    also_writes(0x800BC770, 12);
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_80042238", "func_80042314", "MojiTaskExec2", "func_8001E6C0",
                              "func_80039820", "func_80053AA4", "func_8001D974", "func_80031198",
                              "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (pool) as_allocated(pool, true);
      return pool;
    });
    put_words(0x801166A8, {0x80103DC4, 0x80103EBC, 0x801041C8});
    put_words(0x801166B4, {0x80104364, 0x801044A4, 0x80104778});
    // The event state as the event's start leaves it over what it held:
    // running, its private words, counters, cast slots 0..15 and script
    // pointer cleared.
    fill_pattern(kEv, 168);
    poke8(kEv, 1);
    fill(kEv + 4, 28, 0);
    fill(kEv + 36, 64, 0);
    poke32(kEv + 164, 0);
    fill_pattern(kWork, 960);  // its slot as the last work left it
    poke8(kWork, 0);
    poke8(kWindowByte, 0);
    poke16(kPlayer + 296, 0x2000);
    poke16(kPlayer + 298, 0x8000);
    also_writes_work(kWork);  // the walker the arrival spawns and then directs
  }
  uint32_t skip = 0, pool = kWork;
  int16_t block(uint32_t i) { return int16_t(peek16(kPlayer + 1080 + 2 * i)); }
  // One frame of an event: its dispatcher runs the routine of step +4 (its
  // own calls are that routine's), and the event state's fields after it.
  void frame(uint32_t dispatcher, uint32_t routine, std::vector<field_value> fields) {
    expect_calls({{routine, {kEv}}});
    expect_effect(kEv, std::move(fields));
    call(dispatcher, kEv);
  }
  // The routines' start: step 1, sub-step and step byte +7 cleared, the
  // work in cast slot 0.
  static std::vector<field_value> started(uint32_t work) {
    return {{4, 1, 1}, {5, 2, 0}, {7, 1, 0}, {36, 4, work}};
  }
  // The work the arrival makes of the one the allocator hands it: alive,
  // routine 4, class 36, at (6276, -1, 23775) facing 0, +14 cleared.
  static std::vector<field_value> arriving() {
    return merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                    {116, 4, 0}, {120, 4, 0}},
                   {{0, 1, 1}, {2, 2, 36}, {4, 1, 4}, {14, 1, 0}, {20, 4, 0xFFFF1884},
                    {24, 2, 23775}, {28, 4, 0x18840000}, {32, 4, 0xFFFF0000},
                    {36, 4, 23775u << 16}, {86, 2, 0}}});
  }
  // The player's scripted block at (x, -1, z): halfwords and 16.16 words.
  static std::vector<field_value> block(int32_t x, int32_t z) {
    return {{1064, 4, uint32_t(x) << 16}, {1068, 4, 0xFFFF0000}, {1072, 4, uint32_t(z) << 16},
            {1080, 2, uint32_t(x) & 0xFFFF}, {1082, 2, 0xFFFF}, {1084, 2, uint32_t(z) & 0xFFFF}};
  }
  // Byte +189 of the player with bits set, as it holds now.
  field_value control(uint8_t set, uint8_t keep = 0xFF) {
    return {189, 1, uint32_t((peek8(kPlayer + 189) & keep) | set)};
  }
  // The scripted pad's two halfwords after a frame.
  void expect_pad(uint32_t held, uint32_t other = 0) {
    expect_effect(kPad, 6, {{0, 2, held}, {4, 2, other}});
  }
  // The arrival's meeting: the player posed and placed at (6276, 16510)
  // facing 2048, standing; the camera's eye and angles.
  void expect_meeting() {
    expect_effect(kPlayer, 1524,
                  merged({block(6276, 16510),
                          {{8, 1, 3}, {9, 1, 1}, {1088, 2, 0}, {1090, 2, 2048}, {1092, 2, 0},
                           {1096, 1, 48}, control(0x10)}}));
    expect_effect(0x800BC740, 12, {{0, 4, 6561u << 16}, {4, 4, uint32_t(-140) << 16},
                                   {8, 4, 16818u << 16}});
    expect_effect(0x800BC770, 12, {{0, 4, 2702u << 16}, {4, 4, 64u << 16}, {8, 4, 0}});
  }
  // The arrival's set-up: the player's pad from the scripted pad, the pads
  // and the skip byte cleared.
  void expect_arrival_set_up() {
    expect_effect(kPlayer, 1524, {control(0x20, 0x9F)});
    expect_pad(0);
    expect_effect(0x8011CA88, 1, {{0, 1, 0}});
  }
};

constexpr uint32_t kArrivalInit = 0x80103DC4, kArrivalMain = 0x80103EBC, kArrivalEnd = 0x801041C8;
constexpr uint32_t kDepartureInit = 0x80104364, kDepartureMain = 0x801044A4;

// A player already facing 2048: the pad bits are +296's, cleared in the
// first frame of the turn; the step still waits for the work to stop.
TEST_F(St03ArrivalsTest, ArrivalWithThePlayerFacing2048) {
  poke16(kPlayer + 86, 2048);
  put_words(kPad, {0x11111111, 0x2222});
  poke8(0x8011CA88, 0x5A);
  expect_arrival_set_up();
  expect_effect(kWork, arriving());
  frame(kArrival, kArrivalInit, started(kWork));
  EXPECT_EQ(peek32(kCast0), kWork);
  EXPECT_EQ(peek16(kWork + 2), 36u);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), 23775);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x60u, 0x20u);
  frame(kArrival, kArrivalMain, {{5, 1, 1}});  // message 109
  // The walk in at 800; the pad turns right (+296's bits: not below 2048).
  expect_effect(kWork, {{13, 1, 1}, {14, 1, 2}, {68, 2, 800}});
  expect_pad(0x2000);
  frame(kArrival, kArrivalMain, {{5, 1, 2}});
  EXPECT_EQ(peek16(kPad), 0x2000u);
  EXPECT_EQ(peek16(kWork + 68), 800u);
  expect_pad(0);  // facing 2048 already: the turn ends at once
  expect_effect(kWork, {});
  frame(kArrival, kArrivalMain, {});
  EXPECT_EQ(peek16(kPad), 0u);
  EXPECT_EQ(peek8(kEv + 5), 2u) << "the work still walks";
  poke16(kWork + 24, 17799);
  expect_effect(kWork, {{13, 1, 1}, {14, 1, 0}, {68, 2, 0}});  // stopped, standing
  frame(kArrival, kArrivalMain, {{5, 1, 3}});
  EXPECT_EQ(peek8(kEv + 5), 3u);
  fill(0x800BC73C, 16, 0xA5);
  fill(0x800BC76C, 16, 0xA5);
  expect_meeting();
  expect_effect(kWork, {{13, 1, 1}, {14, 1, 8}, {24, 2, 16700}, {36, 4, 16700u << 16}});
  frame(kArrival, kArrivalMain, {{5, 1, 4}});
  // The camera's eye (6561, -140, 16818) and angles (2702, 64, 0), 16.16.
  EXPECT_EQ(words(0x800BC73C, 4), (std::vector<uint32_t>{0xA5A5A5A5, 6561u << 16,
                                                         uint32_t(-140) << 16, 16818u << 16}));
  EXPECT_EQ(words(0x800BC76C, 4), (std::vector<uint32_t>{0xA5A5A5A5, 2702u << 16, 64u << 16, 0}));
  EXPECT_EQ(block(0), 6276);
  EXPECT_EQ(block(2), 16510);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), 16700);
}

// A skip in sub-step 0 or 1 ends the arrival with the meeting places.
TEST_F(St03ArrivalsTest, ArrivalSkipPlacesAsAFullRun) {
  expect_arrival_set_up();
  expect_effect(kWork, arriving());
  frame(kArrival, kArrivalInit, started(kWork));
  skip = 1;
  // Message 109 shown, then the skip: sub-step 0 again, the end's step.
  expect_effect(0x8011CA88, 1, {{0, 1, 1}});
  frame(kArrival, kArrivalMain, {{4, 1, 2}, {5, 1, 0}});
  EXPECT_EQ(peek8(kEv + 4), 2u);
  skip = 0;
  // The meeting places after the skip; the work handed on to routine 0
  // with +12 = 105 and standing; the pads cleared.
  expect_effect(kPlayer, 1524,
                merged({block(6276, 16510), {{1088, 4, 0x08000000}, {1092, 2, 0}, control(0x10)}}));
  expect_effect(kWork, {{4, 1, 0}, {8, 1, 0}, {12, 1, 105}, {13, 1, 0}, {24, 2, 16700},
                        {36, 4, 16700u << 16}});
  expect_pad(0);
  frame(kArrival, kArrivalEnd, {{5, 1, 1}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera follows again
  frame(kArrival, kArrivalEnd, {{0, 1, 0}});  // the end
  EXPECT_EQ(block(0), 6276);
  EXPECT_EQ(block(2), 16510);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), 16700);
  EXPECT_EQ(peek32(kWork + 36), uint32_t(16700) << 16);
  EXPECT_EQ(peek8(kWork + 12), 105u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// MENDED: with a full pool slot 0 stays empty; the event writes to no work
// yet still places the player and ends.
TEST_F(St03ArrivalsTest, FullPoolStillPlacesThePlayer) {
  pool = 0;
  poke16(kPlayer + 86, 1000);
  const uint32_t low = peek32(0x80000044);
  // The routines' frames through to the end, no work in cast slot 0.
  // What each frame writes beyond the event: the set-up's pads, the turn
  // right (+296's bits: facing 2048 from the first frame on) ended at
  // once, the meeting, the camera handed back.
  const struct {
    uint32_t routine;
    std::vector<field_value> fields;
    std::function<void()> effects;
  } frames[] = {{kArrivalInit, started(0), [&] { expect_arrival_set_up(); }},
                {kArrivalMain, {{5, 1, 1}}, {}},
                {kArrivalMain, {{5, 1, 2}}, [&] { expect_pad(0x2000); }},
                {kArrivalMain, {{5, 1, 3}}, [&] { expect_pad(0); }},
                {kArrivalMain, {{5, 1, 4}}, [&] { expect_meeting(); }},
                {kArrivalMain, {{4, 1, 2}, {5, 1, 0}}, {}},
                {kArrivalEnd, {{5, 1, 1}}, [&] { expect_pad(0); }},
                {kArrivalEnd, {{0, 1, 0}}, [&] { expect_effect(0x800A395C, 1, {{0, 1, 1}}); }}};
  for (const auto& f : frames) {
    if (f.effects) f.effects();
    frame(kArrival, f.routine, f.fields);
    poke16(kPlayer + 86, 2048);
  }
  EXPECT_EQ(peek32(kCast0), 0u);
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(block(0), 6276);
  EXPECT_EQ(peek32(0x80000044), low);
}

// The departure turns its work to 3072 once z is -15139 or more and
// releases it only after it passes x 300 with that heading.
TEST_F(St03ArrivalsTest, DepartureTurnsThenReleases) {
  poke8(kWork, 1);
  poke8(kWork + 2, 9);
  poke8(kWork + 4, 2);
  poke16(kWork + 86, 2048);
  put_halves(kWork + 20, {0, -1, -16000});
  // The player off the origin, facing 1500.
  put_halves(kPlayer + 20, {-2000, -5, 3000});
  poke16(kPlayer + 86, 1500);
  poke8(0x8011CA90, 0x5A);
  // The scripted block from its own place and heading, the angles beside
  // the heading cleared; the skip byte cleared.
  expect_effect(kPlayer, 1524,
                {{1064, 4, uint32_t(-2000) << 16}, {1068, 4, uint32_t(-5) << 16},
                 {1072, 4, 3000u << 16}, {1080, 2, uint32_t(-2000) & 0xFFFF},
                 {1082, 2, uint32_t(-5) & 0xFFFF}, {1084, 2, 3000}, {1088, 2, 0},
                 {1090, 2, 1500}, {1092, 2, 0}, control(0x10)});
  expect_effect(0x8011CA90, 1, {{0, 1, 0}});
  frame(kDeparture, kDepartureInit, started(kWork));
  EXPECT_EQ(peek32(kCast0), kWork);
  // The player placed at (-2834, -1, -21129) facing the work (the heading
  // stand-in answers 0), hidden; the camera's eye and angles.
  expect_effect(kPlayer, 1524,
                merged({block(-2834, -21129),
                        {{0, 1, peek8(kPlayer) & ~2u}, {1088, 2, 0}, {1090, 2, 0}, {1092, 2, 0},
                         control(0x10)}}));
  expect_effect(0x800BC740, 12, {{0, 4, uint32_t(-2496) << 16}, {4, 4, uint32_t(-132) << 16},
                                 {8, 4, uint32_t(-20807) << 16}});
  expect_effect(0x800BC770, 12, {{0, 4, 2048u << 16}, {4, 4, 0}, {8, 4, 0}});
  expect_effect(kWork, {{13, 1, 1}, {14, 1, 8}});
  frame(kDeparture, kDepartureMain, {{5, 1, 1}});  // message 112
  // Shown again, the work walking off at 800, the camera following.
  expect_effect(kPlayer, 1524, {{0, 1, peek8(kPlayer) | 2u}});
  expect_effect(kWork, {{13, 1, 1}, {14, 1, 2}, {68, 2, 800}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  frame(kDeparture, kDepartureMain, {{5, 1, 2}});  // the window closed
  EXPECT_EQ(peek8(kEv + 5), 2u);
  EXPECT_EQ(peek16(kWork + 68), 800u);
  // Facing 2048: the player's heading follows the work (0 here).
  expect_effect(kPlayer, 1524, {{1090, 2, 0}, control(0x10)});
  expect_effect(kWork, {});
  frame(kDeparture, kDepartureMain, {});
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  poke16(kWork + 24, uint16_t(-15139));
  expect_effect(kWork, {{86, 2, 3072}});  // at the line it turns
  frame(kDeparture, kDepartureMain, {});
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  poke16(kWork + 20, 300);
  expect_effect(kWork, {});
  frame(kDeparture, kDepartureMain, {});
  EXPECT_TRUE(calls_of("func_80031824").empty()) << "x 300 is not past";
  poke16(kWork + 20, 301);
  frame(kDeparture, kDepartureMain, {});
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  poke8(kWork, 0);
  frame(kDeparture, kDepartureMain, {{4, 1, 2}, {5, 1, 0}});
  EXPECT_EQ(peek8(kEv + 4), 2u);
}

// The departure's end by its own entry. Sub-step 0 after a skip places
// the player at (-2834, -1, -21129) facing 2048, shown, with its placement
// bit, releases the event's work and hands the camera back; without the
// skip it only moves on. Sub-step 1 releases the player and ends the
// event; later sub-steps do nothing.
TEST_F(St03ArrivalsTest, TheDepartureEndPlacesThePlayerOnlyAfterASkip) {
  struct end_case {
    const char* what;
    uint8_t sub, skipped;
    std::vector<std::string> calls;
    uint8_t sub_after, active_after;
    bool placed;
  };
  const end_case cases[] = {
      {"skipped", 0, 1, {"func_80031824", "func_80039820"}, 1, 1, true},
      {"run to its end", 0, 0, {}, 1, 1, false},
      {"release", 1, 1, {"func_80042314", "func_8001D974"}, 1, 0, false},
      {"over", 2, 1, {}, 2, 1, false},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill_pattern(kPlayer + 1064, 32);
    poke8(kPlayer, 0x41);
    poke8(kPlayer + 189, 0x21);
    poke8(0x800A395C, 0x5A);
    poke8(0x8011CA90, c.skipped);
    poke32(kCast0, kWork);
    poke8(kEv, 1);
    poke8(kEv + 4, 2);
    poke8(kEv + 5, c.sub);
    const std::vector<uint8_t> block_before = bytes(kPlayer + 1064, 32);
    std::vector<port_test::expected_call> calls;
    for (const std::string& n : c.calls) {
      if (n == "func_80031824") calls.push_back({n.c_str(), {kWork}});
      else if (n == "func_80042314") calls.push_back({n.c_str(), {kPlayer}});
      else calls.push_back({n.c_str()});
    }
    expect_calls(calls);
    expect_effect(kEv, {{5, 1, c.sub_after}, {0, 1, c.active_after}});
    if (c.placed) {
      // At (-2834, -1, -21129) facing 2048, shown, with its placement bit;
      // the camera following.
      expect_effect(kPlayer, 1524,
                    merged({block(-2834, -21129),
                            {{0, 1, 0x43}, {189, 1, 0x31}, {1088, 4, 0x08000000}, {1092, 2, 0}}}));
      expect_effect(0x800A395C, 1, {{0, 1, 1}});
    } else {
      expect_effect(kPlayer, 1524, {});
      expect_effect(0x800A395C, 1, {});
    }
    call(0x80104778, kEv);
    std::vector<std::string> names;
    for (const port_test::import_call& i : import_calls) names.push_back(i.name);
    EXPECT_EQ(names, c.calls);
    for (const port_test::import_call& i : import_calls) {
      if (i.name == "func_80031824") { EXPECT_EQ(i.args[0], kWork); }
      if (i.name == "func_80042314") { EXPECT_EQ(i.args[0], kPlayer); }
    }
    EXPECT_EQ(peek8(kEv + 5), c.sub_after);
    EXPECT_EQ(peek8(kEv), c.active_after);
    EXPECT_EQ(peek8(kEv + 4), 2u);
    if (c.placed) {
      EXPECT_TRUE(writes_only(kPlayer + 1064, block_before,
                              {{0, 4, uint32_t(-2834) << 16}, {4, 4, 0xFFFF0000},
                               {8, 4, uint32_t(-21129) << 16}, {16, 4, 0xFFFFF4EE},
                               {20, 2, uint16_t(-21129)}, {24, 4, 0x08000000}, {28, 2, 0}}));
      EXPECT_EQ(peek8(kPlayer), 0x43u);
      EXPECT_EQ(peek8(kPlayer + 189), 0x31u);
      EXPECT_EQ(peek8(0x800A395C), 1u);
    } else {
      EXPECT_EQ(bytes(kPlayer + 1064, 32), block_before);
      EXPECT_EQ(peek8(kPlayer + 189), 0x21u);
      EXPECT_EQ(peek8(0x800A395C), 0x5Au);
    }
  }
}

// The arrival's turn by the scripted pad (sub-step 2): a turn to the right
// (the pad holds +296's bits) ends once the heading is 2048 or less, one to
// the left once it is 2048 or more; the step waits while the pad turns or
// the work moves, and the work stops once z is 17799 or less.
TEST_F(St03ArrivalsTest, TheArrivalTurnsThePlayerBySideAndWaitsForTheWork) {
  struct turn_case {
    const char* what;
    uint16_t pad;
    int16_t heading, speed, z;
    uint16_t pad_after;
    bool goes_on, stops;
  };
  const turn_case cases[] = {
      {"turning right, still right of 2048", 0x2000, 2049, 0, 17000, 0x2000, false, false},
      {"turning right, at 2048", 0x2000, 2048, 0, 17000, 0, true, false},
      {"turning right, past 2048", 0x2000, 1900, 0, 17000, 0, true, false},
      {"turning left, still left of 2048", 0x8000, 2047, 0, 17000, 0x8000, false, false},
      {"turning left, at 2048", 0x8000, 2048, 0, 17000, 0, true, false},
      {"turning left, past 2048", 0x8000, 2200, 0, 17000, 0, true, false},
      {"no turn left of 2048", 0, 1000, 0, 17000, 0, true, false},
      {"turned, the work still coming", 0, 2048, 800, 17800, 0, false, false},
      {"turned, the work near", 0, 2048, 800, 17799, 0, true, true},
      {"turning, the work near", 0x2000, 2049, 800, 17799, 0x2000, false, true},
  };
  for (const turn_case& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      fill_pattern(kEv, 180);
      poke8(kEv + 4, 1);
      poke8(kEv + 5, 2);
      poke32(kCast0, kWork);
      poke16(kPlayer + 86, uint16_t(c.heading));
      poke16(kWork + 68, uint16_t(c.speed));
      poke16(kWork + 24, uint16_t(c.z));
      poke16(kPad, c.pad);
      const std::vector<uint8_t> work = bytes(kWork, 960), ev = bytes(kEv, 180);
      expect_calls({{"func_8001DE84"}});
      expect_effect(kPad, 6, {{0, 2, c.pad_after}});
      call(0x80103EBC, kEv);
      EXPECT_EQ(peek16(kPad), c.pad_after);
      std::vector<field_value> fields;
      if (c.stops) fields.push_back({68, 2, 0});
      if (c.goes_on) {
        fields.push_back({13, 1, 1});
        fields.push_back({14, 1, 0});
      }
      EXPECT_TRUE(writes_only(kWork, work, fields));
      EXPECT_TRUE(writes_only(kEv, ev, c.goes_on ? std::vector<field_value>{{5, 1, 3}}
                                                 : std::vector<field_value>{}));
    });
  }
}

// Sub-steps past the last do nothing but the skip test; the departure's
// first sub-step without a work keeps the scripted heading.
TEST_F(St03ArrivalsTest, LaterSubStepsAndAMissingWork) {
  struct idle_case {
    uint32_t entry;
    uint8_t sub;
    bool skip_test;
  };
  for (const idle_case& c : {idle_case{0x80103EBC, 5, true}, idle_case{0x801041C8, 2, false},
                             idle_case{0x801044A4, 3, true}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    fill_pattern(kEv, 180);
    poke8(kEv + 4, uint8_t(c.entry == 0x801041C8 ? 2 : 1));
    poke8(kEv + 5, c.sub);
    poke32(kCast0, kWork);
    const std::vector<uint8_t> ev = bytes(kEv, 180);
    expect_calls(c.skip_test ? std::vector<port_test::expected_call>{{"func_8001DE84"}}
                             : std::vector<port_test::expected_call>{});
    call(c.entry, kEv);
    EXPECT_TRUE(writes_only(kEv, ev, {}));
  }
  fill_pattern(kPlayer, 1100);
  poke16(kPlayer + 1090, 1234);
  fill_pattern(kEv, 180);
  poke8(kEv + 4, 1);
  poke8(kEv + 5, 0);
  poke32(kCast0, 0);
  expect_calls({{"MojiTaskExec2", {0, 112}}, {"func_8001E6C0", {0, 0, 0}}, {"func_8001DE84"}});
  expect_effect(kEv, {{5, 1, 1}});  // the next sub-step; no cast work to place
  // The player placed and hidden, its scripted heading kept; the camera's
  // eye and angles.
  expect_effect(kPlayer, 1524,
                merged({block(-2834, -21129),
                        {{0, 1, peek8(kPlayer) & ~2u}, {1088, 2, 0}, {1092, 2, 0}, control(0x10)}}));
  expect_effect(0x800BC740, 12, {{0, 4, uint32_t(-2496) << 16}, {4, 4, uint32_t(-132) << 16},
                                 {8, 4, uint32_t(-20807) << 16}});
  expect_effect(0x800BC770, 12, {{0, 4, 2048u << 16}, {4, 4, 0}, {8, 4, 0}});
  call(0x801044A4, kEv);
  EXPECT_EQ(peek16(kPlayer + 1090), 1234u);
  EXPECT_EQ(peek8(kEv + 5), 1u);
}

}  // namespace st03_arrivals_test
