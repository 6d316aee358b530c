// Stage 17's moving-background scene records: the first-frame hops and cast
// changes, the cue frames 390/480/530, the face scripts restarting, the
// camera shake of frames 30 to 79 and the layer changes at 124 and 122.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_seq1_records_test {

using st17_fixture::St17Test;

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kBg0 = 0x800BBA90, kBg1 = 0x800BBAC8;
constexpr uint32_t kCast = 0x80140000;  // cast k at + 0x600 k
constexpr uint32_t kCameraY = 0x800BC7D4;
constexpr uint32_t kFrame = 0x1F800002;

class St17Seq1RecordsTest : public St17Test {
 protected:
  St17Seq1RecordsTest() {
    for (uint32_t k = 0; k < 5; ++k) declare_work(kCast + 0x600 * k, 1444);  // the cast, 1444-byte works outside the pools
    also_writes_works_listed(kEv + 36, 4);
    declare_scene_records();
    record({"func_8001EAE8", "func_80031824", "func_8003187C"});
    // The event as its start leaves it (its number is the main data's);
    // its cast as the cast spawns make them.
    event_state_started(5);
    for (uint32_t k = 0; k < 5; ++k) {
      fresh_cast(k);
      poke32(kEv + 36 + 4 * k, cast(k));
    }
    // The player and the background records over the pattern, the player
    // alive and shown; the request's bytes other than a hop's.
    fill_pattern(kPlayer, 1524);
    poke8(kPlayer, 0x43);
    fill_pattern(kBg0, 112);
    fill(kReq, 28, 0x77);
    for (uint32_t i = 0; i < 14; ++i) put_halves(0x801219C8 + 8 * i, {int(100 * i), int(i), 0, 0});
  }
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // Cast member k as the event's cast spawn makes it over what its work
  // held: class 0x30 + k, off the origin.
  void fresh_cast(uint32_t k) {
    fill_pattern(cast(k), 1444);
    as_cast_spawned(cast(k), 0x30 + k, 0, 100 * int(k) + 50, -40, 300, 0x400);
  }
  // Pose i (x 100i, x speed i, y speed 0) set into the background record
  // whose bytes were `before`: x and its 16.16 word, the previous x/y pair
  // and 16.16 words copied from the new ones, the two speeds.
  static std::vector<field_value> posed(uint32_t i, const std::vector<uint8_t>& before) {
    const uint32_t x = 100 * i;
    const uint32_t y = uint32_t(before[14]) | uint32_t(before[15]) << 8;
    const uint32_t y32 = uint32_t(before[8]) | uint32_t(before[9]) << 8 | uint32_t(before[10]) << 16 |
                         uint32_t(before[11]) << 24;
    return {{12, 2, x}, {4, 4, x << 16}, {24, 4, x | y << 16}, {16, 4, x << 16}, {20, 4, y32},
            {32, 2, i}, {34, 2, 0}};
  }
  // Background b's statement: pose `pose` (-1: none) with its flags and
  // layer byte after.
  void expect_background(uint32_t b, int pose, uint32_t flags, uint32_t layer) {
    const uint32_t r = kBg0 + 56 * b;
    expect_effect(r, 56, merged({pose >= 0 ? posed(uint32_t(pose), bytes(r, 56)) : std::vector<field_value>{},
                                 {{0, 1, flags}, {47, 1, layer}}}));
  }
  static uint32_t cast(uint32_t k) { return kCast + 0x600 * k; }
  void frame(int32_t n) { poke32(kEv + 16, uint32_t(n)); }
  uint32_t room_requested() { return peek8(kReq + 20) == 0xFF ? peek8(kReq + 23) : 0xEE; }
};

// Each row: the record, the room requested (0xEE: none), the spawns, the
// 960- and 1444-byte frees, background flags 0/1 and layers 0/1 after
// (starting from flags 0x11 and layers 9).
TEST_F(St17Seq1RecordsTest, FirstFrameRecordsHopAndChangeTheCast) {
  const struct {
    const char* name;
    uint32_t routine;
    uint32_t room;
    std::vector<uint32_t> spawns, free960, free1444;
    uint8_t flags0, flags1, layer0, layer1;
    int16_t x0, x1;
    int pose0, pose1;  // the poses set (-1: none)
    // What it changes in cast 0 and cast 1 (as their spawn made them, then
    // shown with flags 0x43 and in sub-state +10 7) and in the player
    // (flags 0x43 before).
    std::vector<field_value> cast0, cast1, player;
  } cases[] = {
      {"room2a", 0x80117264, 2, {0x80121278}, {}, {}, 0, 0x11, 9, 9, 0, 0, -1, -1, {}, {}, {{0, 1, 0x41}}},
      {"room3a", 0x801172F4, 3, {0x801212DC}, {}, {cast(0)}, 0x11, 3, 9, 6, 0, 100, -1, 1, {}, {}, {}},
      {"room2b", 0x80117370, 2, {0x80121278}, {}, {}, 0x11, 0x11, 9, 9, 0, 0, -1, -1, {}, {{0, 1, 0x41}}, {}},
      {"room3b", 0x801173C4, 3, {}, {}, {cast(0)}, 0x11, 0x11, 9, 9, 0, 0, -1, -1, {}, {}, {}},
      {"bg swap", 0x80117420, 0xEE, {0x8012123C}, {cast(1)}, {}, 0, 3, 9, 9, 0, 200, -1, 2, {}, {}, {}},
      {"room3c", 0x801175B4, 3, {0x8012123C}, {cast(1)}, {cast(0)}, 0x11, 3, 9, 2, 1200, 600, 12, 6, {}, {}, {}},
      {"room2c", 0x80117648, 2, {0x80121278}, {cast(0)}, {}, 0, 0, 9, 9, 0, 0, -1, -1, {}, {}, {}},
      {"room3d", 0x801176A8, 3, {0x80121250}, {}, {cast(0)}, 3, 3, 9, 2, 1300, 700, 13, 7, {}, {}, {}},
      {"cast1 mode4", 0x801178EC, 0xEE, {}, {cast(0)}, {}, 0, 0, 9, 9, 0, 0, -1, -1, {}, {{9, 1, 4}, {10, 1, 0}}, {}},
      {"group", 0x80117948, 2,
       {0x80121278, 0x8012128C, 0x801212A0, 0x801212B4, 0x801212C8}, {}, {cast(1)},
       0x11, 0x11, 9, 9, 0, 0, -1, -1, {}, {}, {}},
      {"finale", 0x801179C0, 0xEE, {}, {cast(1), cast(2), cast(3), cast(4)}, {}, 0x11, 0x11, 9,
       9, 0, 0, -1, -1, {{9, 1, 6}, {13, 1, 1}}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    fill(kReq, 28, 0x77);
    fill_pattern(kBg0, 112);
    poke8(kBg0, 0x11);
    poke8(kBg1, 0x11);
    poke8(kBg0 + 47, 9);
    poke8(kBg1 + 47, 9);
    // Records 0 and 1 at x 0.
    poke16(kBg0 + 12, 0);
    poke16(kBg1 + 12, 0);
    for (uint32_t k = 0; k < 5; ++k) {
      fresh_cast(k);
      poke8(cast(k), 0x43);
      poke8(cast(k) + 10, 7);
    }
    poke8(kPlayer, 0x43);
    frame(0);
    // The 1444-byte frees, then the 960-byte ones, then the spawns.
    std::vector<port_test::expected_call> calls;
    for (uint32_t w : c.free1444) calls.push_back({"func_8003187C", {w}});
    for (uint32_t w : c.free960) calls.push_back({"func_80031824", {w}});
    for (uint32_t r : c.spawns) calls.push_back({"func_8001EAE8", {r}});
    expect_calls(calls);
    expect_effect(kReq + 8, 18, c.room == 0xEE ? std::vector<field_value>{} : hop_to(c.room));
    expect_background(0, c.pose0, c.flags0, c.layer0);
    expect_background(1, c.pose1, c.flags1, c.layer1);
    expect_effect(cast(0), c.cast0);
    expect_effect(cast(1), c.cast1);
    expect_effect(kPlayer, 1524, c.player);
    call(c.routine, kEv);
    EXPECT_EQ(room_requested(), c.room);
    EXPECT_EQ(args_of("func_8001EAE8"), c.spawns);
    EXPECT_EQ(args_of("func_80031824"), c.free960);
    EXPECT_EQ(args_of("func_8003187C"), c.free1444);
    EXPECT_EQ(bytes(kBg0, 1)[0], c.flags0);
    EXPECT_EQ(bytes(kBg1, 1)[0], c.flags1);
    EXPECT_EQ(peek8(kBg0 + 47), c.layer0);
    EXPECT_EQ(peek8(kBg1 + 47), c.layer1);
    EXPECT_EQ(peek_s16(kBg0 + 12), c.x0);
    EXPECT_EQ(peek_s16(kBg1 + 12), c.x1);
    // Later frames of these records do nothing.
    import_calls.clear();
    frame(1);
    expect_calls({});
    call(c.routine, kEv);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The second room-3 record shows cast 1, keeping its other flags.
TEST_F(St17Seq1RecordsTest, Room3bShowsCast1) {
  poke8(cast(1), 0x41);
  frame(0);
  expect_calls({{"func_8003187C", {cast(0)}}});
  expect_effect(cast(1), {{0, 1, 0x43}});
  expect_effect(kReq + 8, 18, hop_to(3));
  call(0x801173C4, kEv);
  EXPECT_EQ(peek8(cast(1)), 0x43u);
}

TEST_F(St17Seq1RecordsTest, RoomChangeAsksForAnInPlaceHopWithoutFades) {
  fill(kReq, 28, 0x77);
  expect_effect(kReq + 8, 18, hop_to(2));
  call(0x80117A40, 0x1234, 2);
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{0xFF, 0, 0x17, 2, 0xFF, 0xFF}));
  EXPECT_EQ(peek32(kReq + 8), 0u);
  EXPECT_EQ(peek16(kReq + 12), 0u);
  EXPECT_EQ(peek16(kReq + 18), 0u);
}

TEST_F(St17Seq1RecordsTest, CastModesAndCountersChange) {
  frame(0);
  poke8(cast(1) + 10, 7);
  expect_effect(cast(1), {{9, 1, 2}, {10, 1, 0}, {13, 1, 1}});
  call(0x801172C0, kEv);
  EXPECT_EQ(bytes(cast(1) + 9, 5), (std::vector<uint8_t>{2, 0, 0, 0, 1}));
  poke8(cast(0) + 10, 7);
  poke8(kBg0, 0x11);
  poke8(kBg1, 0x11);
  expect_effect(kBg0, 56, {{0, 1, 0}});
  expect_effect(kBg1, 56, {{0, 1, 0}});
  expect_effect(cast(0), {{9, 1, 5}, {10, 1, 0}});
  call(0x801177F0, kEv);
  EXPECT_EQ(peek8(kBg0), 0u) << "both backdrops off";
  EXPECT_EQ(peek8(kBg1), 0u);
  EXPECT_EQ(bytes(cast(0) + 9, 2), (std::vector<uint8_t>{5, 0}));
  expect_calls({{"func_80031824", {cast(1)}}, {"func_80031824", {cast(2)}},
                {"func_80031824", {cast(3)}}, {"func_80031824", {cast(4)}}});
  expect_effect(cast(0), {{9, 1, 6}, {13, 1, 1}});
  call(0x801179C0, kEv);
  EXPECT_EQ(peek8(cast(0) + 9), 6u);
  EXPECT_EQ(peek8(cast(0) + 13), 1u);
}

TEST_F(St17Seq1RecordsTest, CuesFireOnlyOnFrames390_480_530) {
  auto cue = [&](std::vector<field_value> c0, std::vector<field_value> c1, std::vector<field_value> bg0) {
    expect_effect(cast(0), c0);
    expect_effect(cast(1), c1);
    expect_effect(kBg0, 56, bg0);
    expect_effect(kBg1, 56, {});
    call(0x80117058, kEv);
  };
  for (int32_t n : {0, 389, 391, 479, 481, 529, 531}) {
    frame(n);
    cue({}, {}, {});
  }
  EXPECT_EQ(peek8(cast(0) + 12), 0u);
  EXPECT_EQ(peek8(cast(1) + 12), 0u);
  frame(390);
  cue({}, {{12, 1, 1}}, {{47, 1, 2}});
  EXPECT_EQ(peek8(cast(1) + 12), 1u);
  EXPECT_EQ(peek8(kBg0 + 47), 2u);
  frame(480);
  cue({{12, 1, 1}}, {}, {});
  EXPECT_EQ(peek8(cast(0) + 12), 1u);
  frame(530);
  cue({}, {{12, 1, 2}}, {});
  EXPECT_EQ(peek8(cast(1) + 12), 2u);
}

TEST_F(St17Seq1RecordsTest, FaceCuesPlaceThePlayerAndRestartTheScripts) {
  constexpr uint32_t kGlobal = 0x80122B68;  // the scene's face channels
  put_words(0x801219B0, {0x80171000, 0x80171010, 0x80171020});
  put_words(0x801219BC, {0x80171100, 0x80171110, 0x80171120});
  fill(0x80171000, 0x200, 126);  // hold on the current cell
  // Both channels on script 0, holding.
  put_fields(kGlobal, face_channels(126, 0, 0x80171000, 126, 0, 0x80171100));
  poke8(kPlayer + 360, 126);
  poke8(kPlayer + 361, 126);
  frame(0);
  expect_effect(kReq + 8, 18, hop_to(1));
  expect_effect(kGlobal, 16, face_channels(126, 0, 0x80171000, 126, 0, 0x80171100));
  expect_effect(kPlayer, 1524, {});
  call(0x801170D4, kEv);
  EXPECT_EQ(room_requested(), 1u);
  frame(1);
  poke8(kBg1, 3);
  expect_calls({{"func_80031824", {cast(0)}}, {"func_8003187C", {cast(1)}}});
  // Record 1 off; pose 5 into record 0, on, layer 6; the player held at
  // (-420, 20, -300) facing 1024 with motion 128, shown; the channels
  // started on script 0 and stepped onto its held cell.
  expect_effect(kBg1, 56, {{0, 1, 0}});
  expect_effect(kBg0, 56, merged({posed(5, bytes(kBg0, 56)), {{0, 1, 3}, {47, 1, 6}}}));
  expect_effect(kPlayer, 1524,
                {{1096, 1, 128},          {1064, 4, 0xFE5C0000}, {1068, 4, 0x00140000}, {1072, 4, 0xFED40000},
                 {1080, 2, h(-420)},      {1082, 2, 20},         {1084, 2, h(-300)},     {1088, 2, 0},
                 {1090, 2, 1024},         {1092, 2, 0},          {0, 1, 0x43}});
  expect_effect(kGlobal, 16, face_channels(126, 0, 0x80171000, 126, 0, 0x80171100));
  call(0x801170D4, kEv);
  EXPECT_EQ(peek16(kPlayer + 1088), 0u);
  EXPECT_EQ(peek16(kPlayer + 1092), 0u);
  EXPECT_EQ(peek8(kBg1), 0u);
  EXPECT_EQ(peek8(kBg0), 3u);
  EXPECT_EQ(peek8(kBg0 + 47), 6u);
  EXPECT_EQ(peek_s16(kBg0 + 12), 500);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0xFE5C0000, 0x00140000, 0xFED40000}));
  EXPECT_EQ(peek_s16(kPlayer + 1080), -420);
  EXPECT_EQ(peek16(kPlayer + 1090), 1024u);
  EXPECT_EQ(peek8(kPlayer + 1096), 128u);
  EXPECT_EQ(peek8(kPlayer) & 2, 2u);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{cast(0)});
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{cast(1)});
  EXPECT_EQ(peek32(0x80122B70), 0x80171000u);
  const struct {
    int32_t frame;
    uint32_t script_a;
  } cues[] = {{15, 0x80171010}, {30, 0x80171010}, {50, 0x80171020}, {70, 0x80171000}};
  for (const auto& c : cues) {
    SCOPED_TRACE(c.frame);
    frame(c.frame - 1);
    expect_effect(kGlobal, 16, {});
    call(0x801170D4, kEv);
    poke8(0x80122B68 + 2, 9);  // channel A's index moved on
    frame(c.frame);
    // Both channels restarted on the cue's scripts and on their first
    // held cell.
    expect_effect(kGlobal, 16,
                  face_channels(126, 0, c.script_a, 126, 0, c.script_a + 0x100));
    expect_effect(kPlayer, 1524, {});
    call(0x801170D4, kEv);
    EXPECT_EQ(peek32(0x80122B70), c.script_a);
    EXPECT_LT(peek8(0x80122B68 + 2), 9u) << "restarted from its beginning";
  }
}

TEST_F(St17Seq1RecordsTest, ShakeRunsOnFrames30To79) {
  put_halves(0x80121978, {3, 5, 7, 9});
  poke32(cast(0), 0);
  frame(0);
  expect_calls({{"func_80031824", {cast(0)}}, {"func_8001EAE8", {0x801212F0}}, {"func_8001EAE8", {0x80121304}}});
  // Record 1 off; pose 3 into record 0, on, layer 6; the hop to room 1.
  expect_effect(kBg1, 56, {{0, 1, 0}});
  expect_effect(kBg0, 56, merged({posed(3, bytes(kBg0, 56)), {{0, 1, 3}, {47, 1, 6}}}));
  expect_effect(kReq + 8, 18, hop_to(1));
  call(0x8011748C, kEv);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x801212F0, 0x80121304}));
  EXPECT_EQ(room_requested(), 1u);
  std::vector<int32_t> shaken;
  for (int32_t n = 1; n < 100; ++n) {
    poke32(kCameraY, 0x11111111);
    poke16(kFrame, uint32_t(n));
    frame(n);
    expect_effect(kEv, 168, {{6, 1, n >= 30 && n < 80 ? 1u : 0u}});  // the event's shake byte
    // While it shakes the camera point's y takes the table's value of the
    // frame counter's low bits; frame 80 sets it to 0.
    const uint32_t table[] = {3, 5, 7, 9};
    expect_effect(kCameraY, 4,
                  n >= 30 && n < 80 ? std::vector<field_value>{{0, 4, table[n & 3] << 16}}
                  : n == 80         ? std::vector<field_value>{{0, 4, 0}}
                                    : std::vector<field_value>{});
    call(0x8011748C, kEv);
    if (n == 30) { EXPECT_EQ(peek8(kEv + 6), 1u) << "the shake starts"; }
    if (peek32(kCameraY) != 0x11111111) {
      shaken.push_back(n);
      if (n < 80) {
        const uint32_t expected[] = {3, 5, 7, 9};
        EXPECT_EQ(peek32(kCameraY), expected[n & 3] << 16) << n;
      }
    }
  }
  ASSERT_EQ(shaken.size(), 51u);
  EXPECT_EQ(shaken.front(), 30);
  EXPECT_EQ(shaken[49], 79);
  EXPECT_EQ(shaken.back(), 80);
  EXPECT_EQ(peek8(kEv + 6), 0u);
}

TEST_F(St17Seq1RecordsTest, LayerOfBackground0MovesAt124And122) {
  frame(0);
  expect_calls({{"func_8003187C", {cast(1)}}, {"func_8001EAE8", {0x8012123C}}});
  // Pose 8 into record 0 on layer 2, pose 9 into record 1 on layer 6.
  expect_effect(kBg0, 56, merged({posed(8, bytes(kBg0, 56)), {{0, 1, 3}, {47, 1, 2}}}));
  expect_effect(kBg1, 56, merged({posed(9, bytes(kBg1, 56)), {{0, 1, 3}, {47, 1, 6}}}));
  call(0x80117740, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 2u);
  EXPECT_EQ(peek8(kBg1 + 47), 6u);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{cast(1)});
  frame(123);
  expect_effect(kBg0, 56, {});
  call(0x80117740, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 2u);
  frame(124);
  expect_effect(kBg0, 56, {{47, 1, 6}});
  expect_effect(kBg1, 56, {});
  call(0x80117740, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 6u);
  frame(0);
  poke8(cast(0) + 10, 7);
  expect_calls({{"func_8001EAE8", {0x80121250}}});
  // Pose 11 into record 0 on layer 2, pose 10 into record 1 on layer 6;
  // cast 0 in mode 6 from its start.
  expect_effect(kBg0, 56, merged({posed(11, bytes(kBg0, 56)), {{0, 1, 3}, {47, 1, 2}}}));
  expect_effect(kBg1, 56, merged({posed(10, bytes(kBg1, 56)), {{0, 1, 3}, {47, 1, 6}}}));
  expect_effect(cast(0), {{9, 1, 6}, {10, 1, 0}});
  call(0x80117830, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 2u);
  EXPECT_EQ(peek_s16(kBg0 + 12), 1100);
  EXPECT_EQ(peek_s16(kBg1 + 12), 1000);
  EXPECT_EQ(peek8(cast(0) + 9), 6u);
  frame(122);
  expect_effect(kBg0, 56, {{47, 1, 6}});
  expect_effect(kBg1, 56, {});
  call(0x80117830, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 6u);
}

TEST_F(St17Seq1RecordsTest, EmptyCastSlotsAreLeftAlone) {
  for (uint32_t k = 0; k < 5; ++k) poke32(kEv + 36 + 4 * k, 0);
  fill(0x80000000, 16, 0);
  frame(0);
  for (uint32_t r : {0x801172C0u, 0x801179C0u, 0x80117370u, 0x801173C4u}) {
    // Only the room-2 hop's spawn is no cast slot's.
    expect_calls(r == 0x80117370u ? std::vector<port_test::expected_call>{{"func_8001EAE8", {0x80121278}}}
                                  : std::vector<port_test::expected_call>{});
    // The room records hop all the same.
    expect_effect(kReq + 8, 18,
                  r == 0x80117370u   ? hop_to(2)
                  : r == 0x801173C4u ? hop_to(3)
                                     : std::vector<field_value>{});
    call(r, kEv);
  }
  EXPECT_EQ(bytes(0x80000000, 16), std::vector<uint8_t>(16, 0));
  EXPECT_TRUE(calls_of("func_80031824").empty());
}

}  // namespace st17_seq1_records_test
