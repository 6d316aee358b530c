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
    for (uint32_t k = 0; k < 4; ++k) declare_work(kCast + 0x600 * k, 1444);  // the cast, 1444-byte works outside the pools
    also_writes_works_listed(kEv + 36, 4);
    declare_scene_records();
    record({"func_8001EAE8", "func_80031824", "func_8003187C"});
    fill(kEv, 200, 0);
    for (uint32_t k = 0; k < 5; ++k) {
      fill(cast(k), 16, 0);
      poke32(kEv + 36 + 4 * k, cast(k));
    }
    fill(kPlayer, 1524, 0);
    fill(kBg0, 112, 0);
    fill(kReq, 28, 0);
    for (uint32_t i = 0; i < 14; ++i) put_halves(0x801219C8 + 8 * i, {int(100 * i), int(i), 0, 0});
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
  } cases[] = {
      {"room2a", 0x80117264, 2, {0x80121278}, {}, {}, 0, 0x11, 9, 9, 0, 0},
      {"room3a", 0x801172F4, 3, {0x801212DC}, {}, {cast(0)}, 0x11, 3, 9, 6, 0, 100},
      {"room2b", 0x80117370, 2, {0x80121278}, {}, {}, 0x11, 0x11, 9, 9, 0, 0},
      {"room3b", 0x801173C4, 3, {}, {}, {cast(0)}, 0x11, 0x11, 9, 9, 0, 0},
      {"bg swap", 0x80117420, 0xEE, {0x8012123C}, {cast(1)}, {}, 0, 3, 9, 9, 0, 200},
      {"room3c", 0x801175B4, 3, {0x8012123C}, {cast(1)}, {cast(0)}, 0x11, 3, 9, 2, 1200, 600},
      {"room2c", 0x80117648, 2, {0x80121278}, {cast(0)}, {}, 0, 0, 9, 9, 0, 0},
      {"room3d", 0x801176A8, 3, {0x80121250}, {}, {cast(0)}, 3, 3, 9, 2, 1300, 700},
      {"cast1 mode4", 0x801178EC, 0xEE, {}, {cast(0)}, {}, 0, 0, 9, 9, 0, 0},
      {"group", 0x80117948, 2,
       {0x80121278, 0x8012128C, 0x801212A0, 0x801212B4, 0x801212C8}, {}, {cast(1)},
       0x11, 0x11, 9, 9, 0, 0},
      {"finale", 0x801179C0, 0xEE, {}, {cast(1), cast(2), cast(3), cast(4)}, {}, 0x11, 0x11, 9,
       9, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    fill(kReq, 28, 0);
    fill(kBg0, 112, 0);
    poke8(kBg0, 0x11);
    poke8(kBg1, 0x11);
    poke8(kBg0 + 47, 9);
    poke8(kBg1 + 47, 9);
    frame(0);
    // The 1444-byte frees, then the 960-byte ones, then the spawns.
    std::vector<port_test::expected_call> calls;
    for (uint32_t w : c.free1444) calls.push_back({"func_8003187C", {w}});
    for (uint32_t w : c.free960) calls.push_back({"func_80031824", {w}});
    for (uint32_t r : c.spawns) calls.push_back({"func_8001EAE8", {r}});
    expect_calls(calls);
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
  call(0x801173C4, kEv);
  EXPECT_EQ(peek8(cast(1)), 0x43u);
}

TEST_F(St17Seq1RecordsTest, RoomChangeAsksForAnInPlaceHopWithoutFades) {
  fill(kReq, 28, 0x77);
  call(0x80117A40, 0x1234, 2);
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{0xFF, 0, 0x17, 2, 0xFF, 0xFF}));
  EXPECT_EQ(peek32(kReq + 8), 0u);
  EXPECT_EQ(peek16(kReq + 12), 0u);
  EXPECT_EQ(peek16(kReq + 18), 0u);
}

TEST_F(St17Seq1RecordsTest, CastModesAndCountersChange) {
  frame(0);
  call(0x801172C0, kEv);
  EXPECT_EQ(bytes(cast(1) + 9, 5), (std::vector<uint8_t>{2, 0, 0, 0, 1}));
  poke8(cast(0) + 10, 7);
  poke8(kBg0, 0x11);
  poke8(kBg1, 0x11);
  call(0x801177F0, kEv);
  EXPECT_EQ(peek8(kBg0), 0u) << "both backdrops off";
  EXPECT_EQ(peek8(kBg1), 0u);
  EXPECT_EQ(bytes(cast(0) + 9, 2), (std::vector<uint8_t>{5, 0}));
  expect_calls({{"func_80031824", {cast(1)}}, {"func_80031824", {cast(2)}},
                {"func_80031824", {cast(3)}}, {"func_80031824", {cast(4)}}});
  call(0x801179C0, kEv);
  EXPECT_EQ(peek8(cast(0) + 9), 6u);
  EXPECT_EQ(peek8(cast(0) + 13), 1u);
}

TEST_F(St17Seq1RecordsTest, CuesFireOnlyOnFrames390_480_530) {
  for (int32_t n : {0, 389, 391, 479, 481, 529, 531}) {
    frame(n);
    call(0x80117058, kEv);
  }
  EXPECT_EQ(peek8(cast(0) + 12), 0u);
  EXPECT_EQ(peek8(cast(1) + 12), 0u);
  frame(390);
  call(0x80117058, kEv);
  EXPECT_EQ(peek8(cast(1) + 12), 1u);
  EXPECT_EQ(peek8(kBg0 + 47), 2u);
  frame(480);
  call(0x80117058, kEv);
  EXPECT_EQ(peek8(cast(0) + 12), 1u);
  frame(530);
  call(0x80117058, kEv);
  EXPECT_EQ(peek8(cast(1) + 12), 2u);
}

TEST_F(St17Seq1RecordsTest, FaceCuesPlaceThePlayerAndRestartTheScripts) {
  put_words(0x801219B0, {0x80171000, 0x80171010, 0x80171020});
  put_words(0x801219BC, {0x80171100, 0x80171110, 0x80171120});
  fill(0x80171000, 0x200, 126);  // hold on the current cell
  frame(0);
  call(0x801170D4, kEv);
  EXPECT_EQ(room_requested(), 1u);
  frame(1);
  poke8(kBg1, 3);
  fill(kPlayer + 1088, 6, 0x5A);
  expect_calls({{"func_80031824", {cast(0)}}, {"func_8003187C", {cast(1)}}});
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
    call(0x801170D4, kEv);
    poke8(0x80122B68 + 2, 9);  // channel A's index moved on
    frame(c.frame);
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
  call(0x8011748C, kEv);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x801212F0, 0x80121304}));
  EXPECT_EQ(room_requested(), 1u);
  std::vector<int32_t> shaken;
  for (int32_t n = 1; n < 100; ++n) {
    poke32(kCameraY, 0x11111111);
    poke16(kFrame, uint32_t(n));
    frame(n);
    expect_effect(kEv, 168, {{6, 1, n >= 30 && n < 80 ? 1u : 0u}});  // the event's shake byte
    call(0x8011748C, kEv);
    if (n == 30) EXPECT_EQ(peek8(kEv + 6), 1u) << "the shake starts";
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
  call(0x80117740, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 2u);
  EXPECT_EQ(peek8(kBg1 + 47), 6u);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{cast(1)});
  frame(123);
  call(0x80117740, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 2u);
  frame(124);
  call(0x80117740, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 6u);
  frame(0);
  expect_calls({{"func_8001EAE8", {0x80121250}}});
  call(0x80117830, kEv);
  EXPECT_EQ(peek8(kBg0 + 47), 2u);
  EXPECT_EQ(peek_s16(kBg0 + 12), 1100);
  EXPECT_EQ(peek_s16(kBg1 + 12), 1000);
  EXPECT_EQ(peek8(cast(0) + 9), 6u);
  frame(122);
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
    call(r, kEv);
  }
  EXPECT_EQ(bytes(0x80000000, 16), std::vector<uint8_t>(16, 0));
  EXPECT_TRUE(calls_of("func_80031824").empty());
}

}  // namespace st17_seq1_records_test
