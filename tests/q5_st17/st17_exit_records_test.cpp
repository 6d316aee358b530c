// Stage 17's exit scene records: the in-place room hops, the red tint's
// flicker pattern and its primitive memory, the bursts, the lock and
// countdown of the last room, the carried player with a full pool, and the
// face cues.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_exit_records_test {

using st17_fixture::St17Test;
using port_test::expected_call;

constexpr uint32_t kRoomChange = 0x80119A14, kTint = 0x80119A78, kRoom0 = 0x80119BDC,
                   kBurst2 = 0x80119D28, kBurst3 = 0x80119DE8, kRoom3 = 0x80119EB8,
                   kRide = 0x8011A030, kFaceCues = 0x8011A210;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kCast = 0x80140000;  // cast k at + 0x600 k
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kLock = 0x80122B98;
constexpr uint32_t kEnv = 0x80150000, kPrim = 0x80160000;
constexpr uint32_t kFrame = 0x1F800002;
constexpr uint32_t kFaces = 0x80122B88;  // the player's face channels A and B
constexpr uint32_t kScriptA = 0x80171000, kScriptB = 0x80171100;  // script n at + 0x10 n

class St17ExitRecordsTest : public St17Test {
 protected:
  St17ExitRecordsTest() {
    declare_primitive_memory(kPrim, kEnv);
    for (uint32_t k = 0; k < 4; ++k) declare_work(kCast + 0x600 * k, 1444);  // the cast, 1444-byte works outside the pools
    also_writes_works_listed(kEv + 36, 4);
    declare_scene_records();
    record({"func_8001EAE8", "Obj_work_flag_change", "func_8003187C", "func_80017C30",
            "func_8001F158", "SetDrawMode"});
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (pool.empty()) return 0u;
      const uint32_t a = pool.front();
      pool.erase(pool.begin());
      // A given work comes as its allocator hands it out.
      if (a != 0) as_allocated(a, false);
      return a;
    });
    // The event as its start leaves it; its cast as the cast spawns make
    // them, over what their records held (the pattern).
    event_state_started(5);
    for (uint32_t k = 0; k < 4; ++k) {
      fill_pattern(cast(k), 1444);
      as_cast_spawned(cast(k), 0x30 + k, 0, 0, 0, 0, 0);
      poke32(kEv + 36 + 4 * k, cast(k));
    }
    // The player work as a new game clears it (both player works are
    // cleared whole before the player is set up).
    fill(kPlayer, 1524, 0);
    poke16(kFade, 0);
    // The frame's primitive memory: area 0 of the four, buffer 0.
    poke8(0x1F800000, 0);
    poke32(0x80098864, 0);
    poke32(0x800806EC, kPrim);
    poke32(0x1F800070, kPrim);
    poke32(0x80098934, kEnv);
    poke32(kEnv + 116, 0x00ABCDEF);
    poke16(kFrame, 0x0100);  // a frame of the tint's full red
  }
  // The tint's tile with its packets at p: (red, 100, 100) subtracted.
  void expect_tint(uint32_t p, uint32_t entry_before, uint32_t red) {
    expect_screen_tile(p, kEnv, entry_before, red | 100 << 8 | 100 << 16);
  }
  // Face scripts that show one cell and hold it: A's script n {0x10 + n,
  // 126}, B's {0x20 + n, 126}, named by the channels' tables; both
  // channels hold script 0's cells, shown on the player.
  void holding_faces() {
    for (uint32_t n = 0; n < 4; ++n) {
      put_words(0x801226AC + 4 * n, {kScriptA + 0x10 * n});
      put_words(0x801226D0 + 4 * n, {kScriptB + 0x10 * n});
      put_words(kScriptA + 0x10 * n, {0x7E10u + n});
      put_words(kScriptB + 0x10 * n, {0x7E20u + n});
    }
    put_fields(kFaces, face_channels(0x10, 0, kScriptA, 0x20, 0, kScriptB));
    put_fields(kPlayer + 360, {{0, 1, 0x10}, {1, 1, 0x20}});
  }
  static uint32_t cast(uint32_t k) { return kCast + 0x600 * k; }
  // The carried state the ride puts the player in, over the flags 0x40 and
  // the action byte 0x21 it finds: state 3 / 1 at (2624, -6251, -2876) in
  // its hold block, heading half a turn, the hold byte 132, +118 = 1, +116
  // = 0, flags | 3, action | 0x10, carried by cast 1, no weapon in use, and
  // the face cells `a` and `b` the channels' step stores.
  static std::vector<field_value> carried(uint32_t a, uint32_t b) {
    return {{0, 1, 0x43},          {8, 1, 3},           {9, 1, 1},           {116, 1, 0},
            {118, 1, 1},           {189, 1, 0x31},      {192, 4, cast(1)},   {360, 1, a},
            {361, 1, b},           {368, 1, 0},         {1064, 4, 0x0A400000}, {1068, 4, 0xE7950000},
            {1072, 4, 0xF4C40000}, {1080, 2, 2624},     {1082, 2, uint32_t(-6251) & 0xFFFF},
            {1084, 2, uint32_t(-2876) & 0xFFFF},        {1088, 4, 0x08000000}, {1092, 2, 0},
            {1096, 1, 132}};
  }
  // The player over the pattern, with the flags and action bytes the ride
  // ORs into.
  void patterned_player() {
    fill_pattern(kPlayer, 1524);
    poke8(kPlayer, 0x40);
    poke8(kPlayer + 189, 0x21);
  }
  void frame(int32_t n) { poke32(kEv + 16, uint32_t(n)); }
  std::vector<uint32_t> pool;
  // The tint's draw mode at the frame's primitives p (the tile at p).
  static expected_call tint(uint32_t p) { return {"SetDrawMode", {p + 40, 0, 0, 79, 0}}; }
  // One record call on the event state with its calls and whole effect.
  void run(uint32_t routine, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(calls);
    expect_effect(kEv, fields);
    call(routine, kEv);
  }
  static std::vector<expected_call> with_tint(std::vector<expected_call> calls, uint32_t p) {
    calls.push_back(tint(p));
    return calls;
  }
};

TEST_F(St17ExitRecordsTest, RoomChangeRequestsAnInPlaceHop) {
  fill(kReq, 28, 0x77);
  expect_effect(kReq + 8, 18, hop_to(2));
  call(kRoomChange, 2);
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{0xFF, 0, 0x17, 2, 0xFF, 0xFF}));
  EXPECT_EQ(peek32(kReq + 8), 0u);
  EXPECT_EQ(peek16(kReq + 12), 0u);
  EXPECT_EQ(peek16(kReq + 18), 0u);
}

// The red component by frame of a 32-frame period: 100 on frames 0, 4, 8,
// 12, 16 and 24.
TEST_F(St17ExitRecordsTest, TintFlickersRedOnItsPattern) {
  std::vector<uint32_t> red_frames;
  for (uint32_t f = 0; f < 32; ++f) {
    poke32(0x1F800070, kPrim);
    fill(kPrim, 80, 0x5A);
    poke16(kFrame, 0x100 + f);
    expect_calls({tint(kPrim)});
    const bool red = f == 0 || f == 4 || f == 8 || f == 12 || f == 16 || f == 24;
    expect_tint(kPrim, f == 0 ? 0x00ABCDEF : kPrim + 40, red ? 100 : 0);
    call(kTint);
    if (peek8(kPrim + 4) == 100) red_frames.push_back(f);
  }
  EXPECT_EQ(red_frames, (std::vector<uint32_t>{0, 4, 8, 12, 16, 24}));
  EXPECT_EQ(bytes(kPrim + 3, 5), (std::vector<uint8_t>{3, 0, 100, 100, 0x62}));
  EXPECT_EQ(peek32(kPrim + 8), 0u);
  EXPECT_EQ(peek32(kPrim + 12), 0x00F00140u);
  EXPECT_EQ(peek32(0x1F800070), kPrim + 80);
  EXPECT_EQ(args_of("SetDrawMode").back(), kPrim + 40);
  EXPECT_EQ(args_of("SetDrawMode", 3).back(), 79u);
  // The draw mode is linked last, so it is processed first.
  EXPECT_EQ(peek32(kEnv + 116) & 0xFFFFFF, (kPrim + 40) & 0xFFFFFF);
  EXPECT_EQ(peek32(kPrim + 40) & 0xFFFFFF, kPrim & 0xFFFFFF);
  EXPECT_EQ(peek8(kPrim + 3), 3u) << "the tile keeps its length";
}

TEST_F(St17ExitRecordsTest, TintStopsWithoutPrimitiveMemory) {
  // MENDED: 79 bytes left in the area: nothing is taken or linked.
  poke32(0x1F800070, kPrim + 0x20000 - 79);
  expect_calls({});
  call(kTint);
  EXPECT_EQ(peek32(0x1F800070), kPrim + 0x20000 - 79);
  EXPECT_EQ(peek32(kEnv + 116), 0x00ABCDEFu);
  EXPECT_TRUE(calls_of("SetDrawMode").empty());
  poke32(0x1F800070, kPrim + 0x20000 - 80);
  also_writes(kPrim + 0x20000 - 80, 80);  // the area's last 80 bytes, the tint's two packets
  expect_calls({tint(kPrim + 0x20000 - 80)});
  expect_tint(kPrim + 0x20000 - 80, 0x00ABCDEF, 100);
  call(kTint);
  EXPECT_EQ(calls_of("SetDrawMode").size(), 1u);
}

TEST_F(St17ExitRecordsTest, Room0HopsHidesCast0AndBurstsOnFrame1) {
  poke8(cast(0), 3);
  frame(0);
  // The hop to room 0; cast 0 hidden and on to its next state.
  expect_effect(kReq + 8, 18, hop_to(0));
  expect_effect(cast(0), {{0, 1, 1}, {8, 1, 1}});
  expect_tint(kPrim, 0x00ABCDEF, 100);
  run(kRoom0, with_tint({{"func_8001EAE8", {0x801226F0}}, {"Obj_work_flag_change", {96, 128}}}, kPrim), {});
  EXPECT_EQ(peek8(kReq + 23), 0u);
  EXPECT_EQ(peek8(kReq + 20), 0xFFu);
  EXPECT_EQ(peek8(cast(0)), 1u);
  EXPECT_EQ(peek8(cast(0) + 8), 1u);
  frame(1);
  // Three bursts (the 72-byte pool full: none made).
  expect_tint(kPrim + 80, kPrim + 40, 100);
  run(kRoom0, with_tint({{"func_80031618"}, {"func_80031618"}, {"func_80031618"}}, kPrim + 80), {});
  uint32_t k = 2;
  for (int32_t n : {2, 20, 21, 30, 31, 32}) {
    frame(n);
    // Frames 21 and 31 move cast 1 on.
    expect_effect(cast(1), n == 21 ? std::vector<field_value>{{8, 1, 1}}
                           : n == 31 ? std::vector<field_value>{{8, 1, 2}}
                                     : std::vector<field_value>{});
    expect_tint(kPrim + 80 * k, kPrim + 80 * (k - 1) + 40, 100);
    run(kRoom0, {tint(kPrim + 80 * k++)}, {});
  }
  EXPECT_EQ(peek8(cast(1) + 8), 2u) << "frames 21 and 31";
  EXPECT_EQ(peek32(0x1F800070), kPrim + 80 * 8) << "the tint every frame";
}

TEST_F(St17ExitRecordsTest, BurstRecordsFreeTheirCastAndSpawnTheNext) {
  frame(0);
  // Freeing a cast member is the pool's: its slot and work stay.
  for (uint32_t k = 0; k < 4; ++k) expect_effect(cast(k), {});
  expect_tint(kPrim, 0x00ABCDEF, 100);
  run(kBurst2,
      with_tint({{"func_8003187C", {cast(1)}}, {"func_8001EAE8", {0x80122704}}, {"Obj_work_flag_change", {96, 128}}},
                kPrim),
      {});
  expect_tint(kPrim + 80, kPrim + 40, 100);
  run(kBurst3,
      with_tint({{"func_8003187C", {cast(2)}}, {"func_8001EAE8", {0x80122718}}, {"Obj_work_flag_change", {96, 128}}},
                kPrim + 80),
      {});
  frame(1);
  expect_tint(kPrim + 160, kPrim + 120, 100);
  run(kBurst2, with_tint({{"func_80031618"}, {"func_80031618"}}, kPrim + 160), {});
  expect_tint(kPrim + 240, kPrim + 200, 100);
  run(kBurst3, with_tint({{"func_80031618"}}, kPrim + 240), {});
  frame(20);
  expect_effect(cast(3), {{8, 1, 1}});  // frame 20 moves cast 3 on
  expect_tint(kPrim + 320, kPrim + 280, 100);
  run(kBurst3, {tint(kPrim + 320)}, {});
  EXPECT_EQ(peek8(cast(3) + 8), 1u);
}

TEST_F(St17ExitRecordsTest, EmptyCastSlotsAreSkipped) {
  for (uint32_t k = 0; k < 4; ++k) poke32(kEv + 36 + 4 * k, 0);
  fill(0x80000000, 16, 0);
  frame(0);
  expect_effect(kReq + 8, 18, hop_to(0));
  expect_tint(kPrim, 0x00ABCDEF, 100);
  run(kRoom0, with_tint({{"func_8001EAE8", {0x801226F0}}, {"Obj_work_flag_change", {96, 128}}}, kPrim), {});
  expect_tint(kPrim + 80, kPrim + 40, 100);
  run(kBurst2, with_tint({{"func_8001EAE8", {0x80122704}}, {"Obj_work_flag_change", {96, 128}}}, kPrim + 80), {});
  frame(20);
  expect_tint(kPrim + 160, kPrim + 120, 100);
  run(kBurst3, {tint(kPrim + 160)}, {});
  EXPECT_EQ(bytes(0x80000000, 16), std::vector<uint8_t>(16, 0));
}

TEST_F(St17ExitRecordsTest, Room3LocksAtFrame170AndEndsAfterTheCountdown) {
  poke8(cast(0), 1);
  poke8(kLock, 0x05);  // the lock byte's other bits
  frame(0);
  // The hop to room 3; cast 0 shown and on to its next state.
  expect_effect(kReq + 8, 18, hop_to(3));
  expect_effect(cast(0), {{0, 1, 3}, {8, 1, 1}});
  run(kRoom3, {{"func_8003187C", {cast(3)}}, {"Obj_work_flag_change", {96, 128}}}, {{6, 1, 1}});
  EXPECT_EQ(peek8(kReq + 23), 3u);
  EXPECT_EQ(peek8(cast(0)), 3u);
  EXPECT_EQ(peek8(cast(0) + 8), 1u);
  for (int32_t n : {1, 169, 171}) {
    frame(n);
    run(kRoom3, {}, {});  // only frame 170 locks
  }
  frame(170);
  expect_effect(kLock, 1, {{0, 1, 0x85}});  // skipping refused
  run(kRoom3, {{"func_80017C30", {15}}}, {{6, 1, 2}});
  EXPECT_EQ(peek8(kLock) & 0x80, 0x80u);
  poke16(kFade, 1);
  run(kRoom3, {}, {});
  poke16(kFade, 0);
  poke8(kEv + 10, 7);
  run(kRoom3, {{"func_8003187C", {cast(0)}}}, {{6, 1, 3}, {10, 1, 30}});
  for (uint32_t i = 0; i < 30; ++i) run(kRoom3, {}, {{10, 1, 29 - i}});
  run(kRoom3,
      {{"func_8001EAE8", {0x80122740}}, {"func_8001EAE8", {0x80122754}}, {"func_80017C30", {7}}, {"func_8001F158"}},
      {{6, 1, 0}});
}

TEST_F(St17ExitRecordsTest, RideCarriesThePlayerAndNumbersFollowersWithAFullPool) {
  constexpr uint32_t kW = 0x80170000;
  // The leader and the followers, 72-byte works outside the pools.
  for (uint32_t i = 0; i < 10; ++i) declare_work(kW + 0x100 * i, 72);
  for (uint32_t i = 0; i < 10; ++i) fill_pattern(kW + 0x100 * i, 72);
  // The leader refused, then followers 0..8 with 2 and 5 refused.
  pool = {0, kW, kW + 0x100, 0, kW + 0x200, kW + 0x300, 0, kW + 0x400, kW + 0x500, kW + 0x600};
  // Scripts 0: A {0x12, 127}, B {0x34, 127}: the first step shows their
  // first cells (the restart keeps index 0).
  put_words(0x801226AC, {0x80171000});
  put_words(0x801226D0, {0x80171100});
  put_words(0x80171000, {0x7F12});
  put_words(0x80171100, {0x7F34});
  patterned_player();
  poke8(kPlayer + 368, 4);
  poke8(kLock, 0x80);
  poke16(kFade, 1);
  expect_effect(kPlayer, 1524, carried(0x12, 0x34));
  expect_effect(kFaces, 16, face_channels(0x12, 0, 0x80171000, 0x34, 0, 0x80171100));
  // The followers given, numbered in allocation order: 0, 1, 3, 4, 6, 7, 8.
  const std::vector<uint8_t> indexes{0, 1, 3, 4, 6, 7, 8};
  for (uint32_t i = 0; i < indexes.size(); ++i)
    expect_effect(kW + 0x100 * i, merged({handed_out(false), {{0, 1, 1}, {2, 1, 22}, {12, 1, indexes[i]}}}));
  run(kRide, std::vector<expected_call>(10, expected_call{"func_80031618"}), {{6, 1, 1}});
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
  EXPECT_EQ(peek_s16(kPlayer + 1080), 2624);
  EXPECT_EQ(peek_s16(kPlayer + 1082), -6251);
  EXPECT_EQ(peek_s16(kPlayer + 1084), -2876);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0x0A400000, 0xE7950000, 0xF4C40000}));
  EXPECT_EQ(peek32(kPlayer + 1088), 0x08000000u);
  EXPECT_EQ(peek8(kPlayer + 1096), 132u);
  EXPECT_EQ(peek8(kPlayer + 118), 1u);
  EXPECT_EQ(peek8(kPlayer) & 3, 3u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x10, 0x10u);
  EXPECT_EQ(peek32(kPlayer + 192), cast(1));
  EXPECT_EQ(peek8(kPlayer + 368), 0u);
  EXPECT_EQ(peek32(0x80122B90), 0x80171000u) << "channel A on script 0";
  EXPECT_EQ(peek32(0x80122B94), 0x80171100u) << "channel B on script 0";
  for (uint32_t i = 0; i < indexes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(peek8(kW + 0x100 * i + 12), indexes[i]);
    EXPECT_EQ(peek8(kW + 0x100 * i + 2), 22u);
    EXPECT_EQ(peek8(kW + 0x100 * i), 1u);
  }
  // The channels hold their cells.
  expect_effect(kPlayer, 1524, {});
  expect_effect(kFaces, 16, {});
  run(kRide, {}, {});
  EXPECT_EQ(peek8(kLock), 0x80u) << "locked while the fade runs";
  poke16(kFade, 0);
  expect_effect(kLock, 1, {{0, 1, 0}});
  run(kRide, {}, {{6, 1, 2}});
  EXPECT_EQ(peek8(kLock), 0u);
}

// With a free pool the ride's first work is the leader (class 18), then
// nine followers (class 22) numbered 0 to 8; each keeps the other bytes
// its allocator left.
TEST_F(St17ExitRecordsTest, RideMakesTheLeaderAndNineNumberedFollowers) {
  constexpr uint32_t kW = 0x80170000;
  // The leader and the followers, 72-byte works outside the pools.
  for (uint32_t i = 0; i < 10; ++i) declare_work(kW + 0x100 * i, 72);
  for (uint32_t i = 0; i < 10; ++i) fill_pattern(kW + 0x100 * i, 72);
  for (uint32_t i = 0; i < 10; ++i) pool.push_back(kW + 0x100 * i);
  put_words(0x801226AC, {0x80171000});
  put_words(0x801226D0, {0x80171100});
  put_words(0x80171000, {0x7F12});
  put_words(0x80171100, {0x7F34});
  patterned_player();
  expect_effect(kPlayer, 1524, carried(0x12, 0x34));
  expect_effect(kFaces, 16, face_channels(0x12, 0, 0x80171000, 0x34, 0, 0x80171100));
  expect_effect(kW, merged({handed_out(false), {{0, 1, 1}, {2, 1, 18}}}));
  for (uint32_t i = 1; i < 10; ++i)
    expect_effect(kW + 0x100 * i, merged({handed_out(false), {{0, 1, 1}, {2, 1, 22}, {12, 1, i - 1}}}));
  run(kRide, std::vector<expected_call>(10, expected_call{"func_80031618"}), {{6, 1, 1}});
  EXPECT_TRUE(pool.empty());
}

// The ride past its sub-step 1 does nothing but step the player's face
// channels: the event state and the player keep every byte.
TEST_F(St17ExitRecordsTest, RidePastSubStepOneOnlyStepsTheFaces) {
  holding_faces();
  for (uint8_t sub : {2, 9}) {
    SCOPED_TRACE(int(sub));
    const std::vector<uint8_t> player = bytes(kPlayer, 1524);
    expect_unchanged(
        kEv, 168, [&] { poke8(kEv + 6, sub); }, {},
        [&] {
          // The channels step over their holds: the same cells again.
          expect_effect(kFaces, 16, face_channels(0x10, 0, kScriptA, 0x20, 0, kScriptB));
          expect_effect(kPlayer + 360, 2, {{0, 1, 0x10}, {1, 1, 0x20}});
          call(kRide, kEv);
        });
    EXPECT_EQ(bytes(kPlayer, 1524), player);
    EXPECT_TRUE(pool.empty());
  }
}

TEST_F(St17ExitRecordsTest, FaceCuesStartTheChannelsOnTheirFrames) {
  holding_faces();
  // Each row: the frame; the channels' scripts and cells after it (a
  // started channel shows its script's cell at the step that follows);
  // casts 1 and 2's states.
  const struct {
    int32_t frame;
    uint32_t a, b;
    uint8_t cast1, cast2;
    uint32_t cell_a, cell_b;
  } cases[] = {
      {0, 0x80171000, 0x80171100, 1, 1, 0x10, 0x20},   {10, 0x80171030, 0x80171100, 1, 1, 0x13, 0x20},
      {30, 0x80171030, 0x80171100, 1, 2, 0x13, 0x20},  {160, 0x80171010, 0x80171110, 1, 2, 0x11, 0x21},
      {210, 0x80171020, 0x80171120, 1, 2, 0x12, 0x22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    frame(c.frame);
    expect_effect(kFaces, 16, face_channels(c.cell_a, 0, c.a, c.cell_b, 0, c.b));
    std::vector<field_value> player = {{360, 1, c.cell_a}, {361, 1, c.cell_b}};
    if (c.frame == 160) player.push_back({1096, 1, 131});
    expect_effect(kPlayer, 1524, player);
    expect_effect(cast(1), c.frame == 0 ? std::vector<field_value>{{8, 1, 1}} : std::vector<field_value>{});
    expect_effect(cast(2), c.frame == 0 ? std::vector<field_value>{{8, 1, 1}}
                           : c.frame == 30 ? std::vector<field_value>{{8, 1, 2}}
                                           : std::vector<field_value>{});
    call(kFaceCues, kEv);
    EXPECT_EQ(peek32(0x80122B90), c.a);
    EXPECT_EQ(peek32(0x80122B94), c.b);
    EXPECT_EQ(peek8(cast(1) + 8), c.cast1);
    EXPECT_EQ(peek8(cast(2) + 8), c.cast2);
  }
  EXPECT_EQ(peek8(kPlayer + 1096), 131u);
}

}  // namespace st17_exit_records_test
