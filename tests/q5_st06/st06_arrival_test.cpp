// The arrival scene: the class-5 character found for cast 0, the room
// change it rides through, the new cast, the turn toward cast 1, the
// 16-frame camera glide, the skip and the leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_arrival_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

constexpr uint32_t kDriver = 0x801074F0;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPool960 = 0x8009F108;
constexpr uint32_t kLooking = 0x8012BA00;
constexpr uint32_t kRequest = 0x800C356C;
constexpr uint32_t kCamEye = 0x800BC740, kCamAngles = 0x800BC770;
// Works the scripted allocators hand out, in their pools' slots.
constexpr uint32_t kNewCast = kPool960 + 960 * 9;
constexpr uint32_t kFar1 = 0x8009CF88 + 268 * 3, kFar2 = 0x8009CF88 + 268 * 5;

class St06ArrivalTest : public st06_fixture::St06Test {
 protected:
  St06ArrivalTest() {
    player_written();
    cameras_written();
    record({"MojiTaskExec2", "func_80039FFC", "func_80039E50", "func_8001E6C0", "Sound_call",
            "func_80053AA4", "func_8001D494", "func_80042314", "func_80039820"});
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_ ? 1u : 0u; });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (new_cast_ != 0) as_allocated(new_cast_, true);
      return new_cast_;
    });
    std::vector<uint32_t>* far = &far_;
    answer_import("func_80031518", [this, far](const port_test::import_call&) {
      if (far->empty()) return 0u;
      const uint32_t w = far->front();
      far->erase(far->begin());
      as_allocated(w, true);
      return w;
    });
    put_words(0x801245F0, {0x80106AAC, 0x80106B98, 0x80107418});
    poke32(0x80098A58, 0);
    poke16(0x80098A72, 0);
    also_writes_works_listed(st06_fixture::kCastSlots, 8);  // the arrival directs the cast
  }
  uint32_t step2() { return peek8(kEventState + 5); }
  // One frame of the driver: the step routine of e+4 from the table (its
  // own calls are the step routines' cases'), changing the event state's
  // `fields`.
  void drive(const std::vector<field_value>& fields) {
    expect_calls({{peek32(0x801245F0 + 4 * peek8(kEventState + 4)), {kEventState}}});
    expect_effect(kEventState, fields);
    call(kDriver, kEventState);
  }
  // The start's own fields: cast 0, the steps and the cleared bytes.
  static std::vector<field_value> started(uint32_t cast0) {
    return {{36, 4, cast0}, {7, 1, 0}, {5, 1, 0}, {6, 1, 0}, {4, 1, 1}};
  }
  // What the start writes beyond the event: the player's pad input from
  // the recorded pad block, the mission's game status, flags 792 to 794,
  // the camera not on cast 0.
  void expect_start() {
    expect_player({player_bits(189, 0x20, 0x40)});
    expect_effect(0x800C1B88, 3, {{0, 1, 1}, {1, 1, 6}, {2, 1, 0}});
    expect_flags({792, 793, 794});
    expect_effect(kLooking, 1, {{0, 1, 0}});
  }
  // The event camera's eye offsets and angles (whole units).
  void expect_camera(int32_t ex, int32_t ey, int32_t ez, int32_t a, int32_t b, int32_t c) {
    expect_effect(kCamEye, 12, {{0, 4, uint32_t(ex) << 16}, {4, 4, uint32_t(ey) << 16},
                                {8, 4, uint32_t(ez) << 16}});
    expect_effect(kCamAngles, 12, {{0, 4, uint32_t(a) << 16}, {4, 4, uint32_t(b) << 16},
                                   {8, 4, uint32_t(c) << 16}});
  }
  // The request to stage 06 room 00 at (x, y, z) facing f, fades 2 and 10.
  void expect_room00(int32_t x, int32_t y, int32_t z, uint32_t f) {
    expect_effect(0x800C3558, 28, {{8, 2, uint32_t(x) & 0xFFFF}, {10, 2, uint32_t(y) & 0xFFFF},
                                   {12, 2, uint32_t(z) & 0xFFFF}, {18, 2, f}, {20, 1, 1},
                                   {21, 1, 0}, {22, 1, 6}, {23, 1, 0}, {24, 1, 2}, {25, 1, 10}});
  }
  // A far object of class 41 at (x, -769, -1000), coming at 1280 facing
  // 1024.
  static std::vector<field_value> far_object(int32_t x) {
    return merged({handed(true),
                   {{0, 1, 1}, {2, 1, 41}, {20, 2, uint32_t(x)}, {22, 2, 0xFCFF}, {24, 2, 0xFC18},
                    {28, 4, uint32_t(x) << 16}, {32, 4, 0xFCFF0000}, {36, 4, 0xFC180000},
                    {68, 2, 1280}, {86, 2, 1024}}});
  }
  void at(uint32_t step, uint32_t step2) {
    poke8(kEventState + 4, step);
    poke8(kEventState + 5, step2);
  }

  bool skip_ = false;
  uint32_t new_cast_ = kNewCast;
  std::vector<uint32_t> far_ = {kFar1, kFar2};
};

TEST_F(St06ArrivalTest, StartFindsTheClass5CharacterAndMarksTheMission) {
  poke8(kPool960 + 960 * 2 + 2, 5);  // class 5 but free
  poke8(kPool960 + 960 * 4, 1);
  poke8(kPool960 + 960 * 4 + 2, 4);
  poke8(kPool960 + 960 * 6, 1);
  poke8(kPool960 + 960 * 6 + 2, 5);
  poke8(kPool960 + 960 * 9, 1);
  poke8(kPool960 + 960 * 9 + 2, 5);
  poke8(kPlayer + 189, 0x4F);
  put_words(kEventState + 4, {0x77777700});
  expect_start();
  drive(started(kPool960 + 960 * 6));
  EXPECT_EQ(peek32(kCastSlots), kPool960 + 960 * 6);
  EXPECT_EQ(bytes(0x800C1B88, 3), (std::vector<uint8_t>{1, 6, 0}));
  EXPECT_EQ(peek8(kPlayer + 189), 0x2Fu);
  EXPECT_TRUE(flag(792) && flag(793) && flag(794));
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  EXPECT_EQ(bytes(kEventState + 5, 3), (std::vector<uint8_t>{0, 0, 0}));
}

// The search starts at the pool's first work.
TEST_F(St06ArrivalTest, TheClass5CharacterMayStandInTheFirstSlot) {
  poke8(kPool960, 1);
  poke8(kPool960 + 2, 5);
  poke8(kPool960 + 960 * 3, 1);
  poke8(kPool960 + 960 * 3 + 2, 5);
  poke8(kEventState + 4, 0);
  expect_start();
  drive(started(kPool960));
  EXPECT_EQ(peek32(kCastSlots), kPool960);
}

TEST_F(St06ArrivalTest, EmptyCast0SlotIsWrittenZeroAndNotWrittenThrough) {
  poke32(kCastSlots, 0xDEAD);
  poke8(kEventState + 4, 0);
  expect_start();
  drive(started(0));
  EXPECT_EQ(peek32(kCastSlots), 0u) << "no class-5 character";
  fill(0x80000000, 0x60, 0x11);
  at(1, 2);
  drive({{5, 1, 3}});
  EXPECT_EQ(bytes(0x80000000 + 13, 2), (std::vector<uint8_t>{0x11, 0x11})) << "nothing written at 0";
  // A new cast 0 that cannot be made leaves the slot empty too.
  new_cast_ = 0;
  poke32(kCastSlots, kPool960);
  at(1, 5);
  poke8(kRequest, 0);
  // The camera key from the empty slot's record, that is the low bytes at
  // 0 (0x1111 each).
  expect_camera(0x1111, 0x1111 - 132, 0x1111 + 288, 2048, 0, -32);
  drive({{5, 1, 6}, {36, 4, 0}});
  EXPECT_EQ(peek32(kCastSlots), 0u);
  at(1, 6);
  drive({{5, 1, 7}});
  EXPECT_EQ(step2(), 7u);
  EXPECT_EQ(bytes(0x80000000 + 13, 2), (std::vector<uint8_t>{0x11, 0x11}));
}

TEST_F(St06ArrivalTest, RidesToRoom00AndMakesTheNewCast) {
  const uint32_t old = kPool960 + 960;
  poke32(kCastSlots, old);
  put_words(old + 20, {0xFF380064, 0x000001F4});  // x 100, y -200, z 500
  at(1, 1);
  expect_effect(kLooking, 1, {{0, 1, 1}});
  drive({{5, 1, 2}});
  EXPECT_EQ(peek8(kLooking), 1u);
  ASSERT_EQ(calls_of("func_80039FFC").size(), 1u);
  const uint32_t v = calls_of("func_80039FFC")[0].args[0];
  EXPECT_EQ(words(v, 3), (std::vector<uint32_t>{100, uint32_t(-328), 242})) << "the point by cast 0";
  EXPECT_EQ(args_of("func_80039FFC", 1), std::vector<uint32_t>{0});
  expect_effect(old, {{13, 1, 1}, {14, 1, 8}});  // cast 0 talks
  drive({{5, 1, 3}});
  EXPECT_EQ(bytes(old + 13, 2), (std::vector<uint8_t>{1, 8}));
  expect_room00(512, -768, 2529, 0);
  drive({{5, 1, 4}});
  EXPECT_EQ(bytes(kRequest, 6), (std::vector<uint8_t>{1, 0, 6, 0, 2, 10}));
  expect_svector(0x800C3560, 512, -768, 2529);
  poke8(kRequest, 2);
  expect_effect(0x800C3558, 28, {{20, 1, 3}});
  expect_effect(kLooking, 1, {{0, 1, 0}});
  drive({{5, 1, 5}});
  EXPECT_EQ(peek8(kRequest), 3u);
  EXPECT_EQ(peek8(kLooking), 0u);
  poke8(kRequest, 0);
  // The new cast 0: class 5, routine 5, at (706, -769, 2000) facing 2048;
  // the camera on it.
  expect_effect(kNewCast, merged({handed(true),
                                  {{0, 1, 1}, {2, 1, 5}, {3, 1, 0}, {4, 1, 5}, {14, 1, 0},
                                   {20, 2, 706}, {22, 2, 0xFCFF}, {24, 2, 2000},
                                   {28, 4, 706u << 16}, {32, 4, 0xFCFF0000}, {36, 4, 2000u << 16},
                                   {86, 2, 2048}}}));
  expect_camera(706, -769 - 132, 2000 + 288, 2048, 0, -32);
  drive({{5, 1, 6}, {36, 4, kNewCast}});
  EXPECT_EQ(peek32(kCastSlots), kNewCast);
  expect_svector(kNewCast + 20, 706, -769, 2000);
  EXPECT_EQ(bytes(kNewCast, 5), (std::vector<uint8_t>{1, 41, 5, 0, 5}));  // slot 9's id kept
  EXPECT_EQ(peek16(kNewCast + 86), 2048u);
  EXPECT_EQ(words(kCamEye, 3), (std::vector<uint32_t>{706u << 16, uint32_t(-901) << 16, 2288u << 16}));
  EXPECT_EQ(words(kCamAngles, 3), (std::vector<uint32_t>{2048u << 16, 0, uint32_t(-32) << 16}));
}

// The dialogue opens with message 21; in room 00 cast 0 talks once no fade
// runs, then (text closed) the camera takes its second key, the two far
// objects come out at x 7647 and 8507 and cast 0 goes back to animation 0;
// once cast 1 reaches x 2999 the player stands beside cast 0, facing it.
TEST_F(St06ArrivalTest, TheFarObjectsComeNearThenThePlayerStandsBesideCast0) {
  constexpr uint32_t kTalk = 0x80106B98;
  at(1, 0);
  expect_calls({{"MojiTaskExec2", {0, 21}}, {"func_8001DE84"}});
  expect_effect(kEventState, {{5, 1, 1}});
  call(kTalk, kEventState);
  EXPECT_EQ(step2(), 1u);

  fill_pattern(kNewCast, 960);
  poke32(kCastSlots, kNewCast);
  put_halves(kNewCast + 20, {1200, -769, 3300});
  at(1, 6);
  poke16(0x80098A72, 0x0100);
  expect_calls({{"func_8001DE84"}});
  expect_effect(kEventState, {});
  call(kTalk, kEventState);
  EXPECT_EQ(step2(), 6u) << "a fade runs";
  poke16(0x80098A72, 0);
  expect_calls({{"MojiTaskExec2", {0, 108}}, {"func_8001DE84"}});
  expect_effect(kEventState, {{5, 1, 7}});
  expect_effect(kNewCast, {{13, 1, 1}, {14, 1, 8}});  // cast 0 talks
  call(kTalk, kEventState);
  EXPECT_EQ(step2(), 7u);
  EXPECT_EQ(bytes(kNewCast + 13, 2), (std::vector<uint8_t>{1, 8}));

  const uint32_t kOld2 = 0x8009CF88 + 268 * 7;
  poke32(kCastSlots + 4, 0x5A5A5A5A);
  poke32(kCastSlots + 8, kOld2);
  std::vector<std::vector<uint8_t>> before;
  for (uint32_t w : {kFar1, kFar2}) {
    fill_pattern(w, 268);
    as_allocated(w, true);
    before.push_back(bytes(w, 268));
  }
  poke32(0x80098A58, 0x08000000);
  expect_calls({{"func_8001DE84"}});
  expect_effect(kEventState, {});
  call(kTalk, kEventState);
  EXPECT_EQ(step2(), 7u) << "text open";
  poke32(0x80098A58, 0x00800000);
  far_ = {kFar1};  // the second cannot be made
  expect_calls({{"func_80031518"}, {"func_80031518"}, {"Sound_call", {398, 1, 0}},
                {"func_8001DE84"}});
  expect_effect(kEventState, {{5, 1, 8}, {40, 4, kFar1}});
  expect_camera(2352, -1813, 1755, 1552, 340, -32);
  expect_effect(kNewCast, {{13, 1, 1}, {14, 1, 0}});  // cast 0 back to animation 0
  call(kTalk, kEventState);
  EXPECT_EQ(step2(), 8u);
  EXPECT_EQ(words(kCamEye, 3),
            (std::vector<uint32_t>{2352u << 16, uint32_t(-1813) << 16, 1755u << 16}));
  EXPECT_EQ(words(kCamAngles, 3),
            (std::vector<uint32_t>{1552u << 16, 340u << 16, uint32_t(-32) << 16}));
  EXPECT_TRUE(writes_only(kFar1, before[0],
                          {{0, 1, 1}, {2, 1, 41}, {20, 2, 7647}, {22, 2, 0xFCFF},
                           {24, 2, 0xFC18}, {28, 4, 7647u << 16}, {32, 4, 0xFCFF0000},
                           {36, 4, 0xFC180000}, {68, 2, 1280}, {86, 2, 1024}}));
  EXPECT_EQ(peek32(kCastSlots + 4), kFar1);
  EXPECT_EQ(peek32(kCastSlots + 8), kOld2) << "the failed one keeps its slot";
  EXPECT_EQ(bytes(kNewCast + 13, 2), (std::vector<uint8_t>{1, 0}));

  // Cast 1 still beyond x 2999: the scene waits.
  put_halves(kFar1 + 20, {3000});
  expect_calls({{"func_8001DE84"}});
  expect_effect(kEventState, {});
  call(kTalk, kEventState);
  EXPECT_EQ(step2(), 8u);
  put_halves(kFar1 + 20, {2999});
  poke16(kNewCast + 86, 1234);
  poke8(kPlayer + 189, 0x21);
  put_halves(kPlayer + 20, {150, -700, 260});
  fill_pattern(kPlayer + 1064, 34);  // the scripted place the last scene left
  answer_import("func_80031198", [](const port_test::import_call&) { return 0x0321u; });
  expect_calls({{"func_80031198", {kPlayer + 1080, kNewCast + 20}},
                {"Sound_call", {399, 1, 0}},
                {"func_8001DE84"}});
  expect_effect(kEventState, {{5, 1, 9}});
  expect_camera(762, -910, 2246, 2256, 52, -32);
  // The player posed beside cast 0 (x - 100, its own y, z + 100) facing
  // it, standing; cast 0 facing 0.
  expect_player(joined({{{8, 1, 3}, {9, 1, 1}, {189, 1, 0x31}, {1096, 1, 48}},
                        player_at(1100, -700, 3400), player_angles(0, 0x321, 0)}));
  expect_effect(kNewCast, {{86, 2, 0}});
  call(kTalk, kEventState);
  EXPECT_EQ(step2(), 9u);
  EXPECT_EQ(words(kCamEye, 3), (std::vector<uint32_t>{762u << 16, uint32_t(-910) << 16, 2246u << 16}));
  EXPECT_EQ(words(kCamAngles, 3), (std::vector<uint32_t>{2256u << 16, 52u << 16, uint32_t(-32) << 16}));
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
  EXPECT_EQ(peek8(kPlayer + 189), 0x31u);
  expect_svector(kPlayer + 1080, 1100, -700, 3400);
  EXPECT_EQ(words(kPlayer + 1064, 3),
            (std::vector<uint32_t>{1100u << 16, uint32_t(-700) << 16, 3400u << 16}));
  expect_svector(kPlayer + 1088, 0, 0x321, 0);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek16(kNewCast + 86), 0u);
}

// Messages 111 to 114 alternate cast 0's talk and the player's, each once
// the text window has closed; past step 18 the talk does nothing, and the
// leave past its step 1 neither.
TEST_F(St06ArrivalTest, TheLastLinesAlternateBetweenCast0AndThePlayer) {
  constexpr uint32_t kTalk = 0x80106B98;
  fill_pattern(kNewCast, 960);
  poke32(kCastSlots, kNewCast);
  const struct {
    uint32_t step, message;
    bool cast_talks;
  } lines[] = {{12, 111, true}, {13, 112, false}, {14, 113, true}, {15, 114, false}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.step);
    poke8(kNewCast + 13, 0);
    poke8(kNewCast + 14, 0);
    poke8(kPlayer + 1096, 7);
    at(1, l.step);
    poke32(0x80098A58, 0x08000000);
    expect_calls({{"func_8001DE84"}});
    expect_effect(kEventState, {});
    call(kTalk, kEventState);
    EXPECT_EQ(step2(), l.step);
    poke32(0x80098A58, 0);
    expect_calls({{"MojiTaskExec2", {0, l.message}}, {"func_8001DE84"}});
    expect_effect(kEventState, {{5, 1, l.step + 1}});
    // Cast 0's talk, or the player's talk motion 50.
    expect_effect(kNewCast, l.cast_talks ? std::vector<field_value>{{13, 1, 1}, {14, 1, 8}}
                                         : std::vector<field_value>{});
    expect_player(l.cast_talks ? std::vector<field_value>{} : std::vector<field_value>{{1096, 1, 50}});
    call(kTalk, kEventState);
    EXPECT_EQ(step2(), l.step + 1);
    const std::vector<uint8_t> anim = l.cast_talks ? std::vector<uint8_t>{1, 8}
                                                   : std::vector<uint8_t>{0, 0};
    EXPECT_EQ(bytes(kNewCast + 13, 2), anim);
    EXPECT_EQ(peek8(kPlayer + 1096), l.cast_talks ? 7u : 50u);
  }
  at(1, 19);
  expect_calls({{"func_8001DE84"}});
  expect_effect(kEventState, {});
  call(kTalk, kEventState);
  EXPECT_EQ(step2(), 19u);
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  at(2, 2);
  poke8(kRequest, 2);
  expect_calls({});
  expect_effect(kEventState, {});
  call(0x80107418, kEventState);
  EXPECT_EQ(step2(), 2u);
  EXPECT_EQ(peek8(kRequest), 2u);
}

// Step 7: the camera key, the two far objects of class 41 placed at x 7647
// and 8507 (a refused one leaves its slot), cast 0 back to animation 0 and
// the far sound; step 8 waits until cast 1 has come to x 2999.
TEST_F(St06ArrivalTest, TheFarObjectsComeAndCast1NearsTo2999) {
  for (const bool first_refused : {false, true}) {
    SCOPED_TRACE(first_refused);
    import_calls.clear();
    poke32(kCastSlots, kNewCast);
    put_words(kCastSlots + 4, {0x5A5A5A5A, 0x6B6B6B6B});
    uint32_t n = 0;
    answer_import("func_80031518", [&](const port_test::import_call&) {
      const uint32_t w = n++ == 0 ? (first_refused ? 0u : kFar1) : kFar2;
      if (w != 0) as_allocated(w, true);
      return w;
    });
    at(1, 7);
    expect_camera(2352, -1813, 1755, 1552, 340, -32);
    if (!first_refused) expect_effect(kFar1, far_object(7647));
    expect_effect(kFar2, far_object(8507));
    expect_effect(kNewCast, {{13, 1, 1}, {14, 1, 0}});
    if (first_refused) {
      drive({{5, 1, 8}, {44, 4, kFar2}});
    } else {
      drive({{5, 1, 8}, {40, 4, kFar1}, {44, 4, kFar2}});
    }
    EXPECT_EQ(step2(), 8u);
    EXPECT_EQ(words(kCamEye, 3),
              (std::vector<uint32_t>{2352u << 16, uint32_t(-1813) << 16, 1755u << 16}));
    EXPECT_EQ(words(kCamAngles, 3),
              (std::vector<uint32_t>{1552u << 16, 340u << 16, uint32_t(-32) << 16}));
    EXPECT_EQ(words(kCastSlots + 4, 2),
              (std::vector<uint32_t>{first_refused ? 0x5A5A5A5Au : kFar1, kFar2}));
    const struct {
      uint32_t work;
      int32_t x;
    } fars[] = {{kFar1, 7647}, {kFar2, 8507}};
    for (const auto& f : fars) {
      if (f.work == kFar1 && first_refused) continue;
      EXPECT_EQ(peek8(f.work), 1u);
      EXPECT_EQ(peek8(f.work + 2), 41u);
      expect_svector(f.work + 20, f.x, -769, -1000);
      EXPECT_EQ(words(f.work + 28, 3),
                (std::vector<uint32_t>{uint32_t(f.x) << 16, uint32_t(-769) << 16,
                                       uint32_t(-1000) << 16}));
      EXPECT_EQ(peek16(f.work + 68), 1280u);
      EXPECT_EQ(peek16(f.work + 86), 1024u);
    }
    EXPECT_EQ(bytes(kNewCast + 13, 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{398});
  }
  poke32(kCastSlots + 4, kFar1);
  answer_import("func_80031198", [](const port_test::import_call&) { return 0x0321u; });
  for (const auto& [x, next] : {std::pair<int, uint32_t>{3000, 8}, {2999, 9}}) {
    SCOPED_TRACE(x);
    at(1, 8);
    poke16(kFar1 + 20, uint16_t(x));
    if (next == 9) {
      // Near: the camera's last key; the player posed beside cast 0 at its
      // own height, facing it (0x321 here); cast 0 facing 0.
      expect_camera(762, -910, 2246, 2256, 52, -32);
      expect_player(joined({{{8, 1, 3}, {9, 1, 1}, player_bits(189, 0x10), {1096, 1, 48}},
                            player_at(peek_s16(kNewCast + 20) - 100, peek_s16(kPlayer + 22),
                                      peek_s16(kNewCast + 24) + 100),
                            player_angles(0, 0x321, 0)}));
      expect_effect(kNewCast, {{86, 2, 0}});
    }
    drive(next == 9 ? std::vector<field_value>{{5, 1, 9}} : std::vector<field_value>{});
    EXPECT_EQ(step2(), next);
  }
}

// Step 9 turns cast 0 toward cast 1 only in the positive direction.
TEST_F(St06ArrivalTest, Cast0TurnsOnlyForwardUntilItFacesCast1) {
  poke32(kCastSlots, kNewCast);
  poke32(kCastSlots + 4, kFar1);
  const struct {
    int16_t step;
    int16_t heading, after;
    uint32_t next;
  } cases[] = {{64, 0, 64, 9}, {-64, 100, 100, 9}, {0, 300, 300, 9}, {30, 512, 512, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    const int16_t s = c.step;
    answer_import("func_80031BEC", [s](const port_test::import_call&) { return uint32_t(int32_t(s)); });
    at(1, 9);
    poke16(kNewCast + 86, uint16_t(c.heading));
    expect_effect(kNewCast, c.after != c.heading
                                ? std::vector<field_value>{{86, 2, uint32_t(uint16_t(c.after))}}
                                : std::vector<field_value>{});
    drive(c.next == 10 ? std::vector<field_value>{{5, 1, 10}} : std::vector<field_value>{});
    EXPECT_EQ(peek_s16(kNewCast + 86), c.after);
    EXPECT_EQ(step2(), c.next);
  }
}

TEST_F(St06ArrivalTest, CameraGlidesFor16FramesWhileCast0TurnsToThePlayer) {
  poke32(kCastSlots, kNewCast);
  at(1, 10);
  drive({{5, 1, 11}, {16, 4, 16}});
  EXPECT_EQ(step2(), 11u);
  put_words(kCamEye, {0, 0, 0});
  put_words(kCamAngles, {0, 0, 0});
  int turning = 20;
  answer_import("func_80031BEC", [&turning](const port_test::import_call&) {
    return turning-- > 0 ? 10u : 0u;
  });
  poke16(kNewCast + 86, 0);
  for (uint32_t i = 0; i < 16; ++i) {
    // The glide: the eye by (215, 0, -196) and the angles by (787, 32)
    // over 16 frames; cast 0 turns by 10 a frame.
    const uint32_t k = i + 1;
    expect_effect(kCamEye, 12, {{0, 4, 0xD7000 * k}, {8, 4, uint32_t(-int32_t(0xC4000 * k))}});
    expect_effect(kCamAngles, 12, {{0, 4, 0x313000 * k}, {4, 4, 0x20000 * k}});
    expect_effect(kNewCast, {{86, 2, 10 * k}});
    drive({{16, 4, 15 - i}});
  }
  EXPECT_EQ(words(kCamEye, 3), (std::vector<uint32_t>{215u << 16, 0, uint32_t(-196) << 16}));
  EXPECT_EQ(words(kCamAngles, 2), (std::vector<uint32_t>{787u << 16, 32u << 16}));
  EXPECT_EQ(step2(), 11u) << "cast 0 still turns";
  for (uint32_t i = 0; i < 4; ++i) {
    expect_effect(kNewCast, {{86, 2, 170 + 10 * i}});
    drive({});
  }
  EXPECT_EQ(step2(), 11u);
  EXPECT_EQ(words(kCamEye, 1), std::vector<uint32_t>{215u << 16}) << "the glide has stopped";
  expect_player({{1096, 1, 50}});  // the talk motion
  drive({{5, 1, 12}});
  EXPECT_EQ(step2(), 12u);
  EXPECT_EQ(peek16(kNewCast + 86), 200u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{110});
  EXPECT_EQ(peek8(kPlayer + 1096), 50u);
}

TEST_F(St06ArrivalTest, PlayerTurnsHalfAroundAndWalksAway) {
  at(1, 16);
  poke16(kPlayer + 1090, 0);
  put_words(kPlayer + 1080, {0x00000064, 0x00000100});
  expect_player({{1096, 1, 13}});  // the turn motion
  drive({{5, 1, 17}, {16, 4, 16}});
  for (uint32_t i = 0; i < 16; ++i) {
    expect_player({{1090, 2, 128 * (i + 1)}});  // a half turn over 16 frames
    drive({{16, 4, 15 - i}});
  }
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(step2(), 17u);
  expect_player({{1096, 1, 1}});  // the walk motion
  drive({{16, 4, 30}, {5, 1, 18}});
  EXPECT_EQ(peek8(kPlayer + 1096), 1u);
  for (uint32_t i = 0; i < 30; ++i) {
    // 20 a frame toward -x and +z.
    const uint32_t x = 100 - 20 * (i + 1), z = 256 + 20 * (i + 1);
    expect_player({player_bits(189, 0x10), {1064, 4, x << 16}, {1072, 4, z << 16},
                   {1080, 2, x & 0xFFFF}, {1084, 2, z}});
    drive({{16, 4, 29 - i}});
  }
  EXPECT_EQ(peek_s16(kPlayer + 1080), 100 - 600);
  EXPECT_EQ(peek_s16(kPlayer + 1084), 256 + 600);
  EXPECT_EQ(peek_s32(kPlayer + 1072), (256 + 600) * 65536);
  drive({{5, 1, 0}, {4, 1, 2}});
  EXPECT_EQ(peek8(kEventState + 4), 2u);
  EXPECT_EQ(step2(), 0u);
}

// A skip after the camera moved to cast 0 leaves the look byte at 1: the
// leave gives the camera back before the player.
TEST_F(St06ArrivalTest, SkipLeadsThroughTheLeaveAndWaitsForNoChangeAndNoFade) {
  poke32(kCastSlots, kNewCast);
  skip_ = true;
  at(1, 1);
  poke8(kRequest, 2);
  expect_effect(kLooking, 1, {{0, 1, 1}});
  drive({{5, 1, 2}});
  EXPECT_EQ(peek8(kEventState + 4), 1u) << "not while a change is under way";
  poke8(kRequest, 0);
  poke16(0x80098A72, 1);
  at(1, 1);
  drive({{5, 1, 2}});
  EXPECT_EQ(peek8(kEventState + 4), 1u) << "not during a fade";
  poke16(0x80098A72, 0);
  at(1, 1);
  drive({{5, 1, 0}, {4, 1, 2}});
  EXPECT_EQ(peek8(kEventState + 4), 2u);
  EXPECT_EQ(peek8(kLooking), 1u);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});

  skip_ = false;
  expect_room00(425, -769, 6464, 2048);
  drive({{5, 1, 1}});
  expect_svector(0x800C3560, 425, -769, 6464);
  EXPECT_EQ(peek16(0x800C356A), 2048u);
  poke8(kRequest, 2);
  poke8(kEventState, 1);
  expect_effect(0x800C3558, 28, {{20, 1, 3}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  drive({{0, 1, 0}});
  EXPECT_EQ(peek8(kRequest), 3u);
  EXPECT_EQ(calls_of("func_80039E50").size(), 1u);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(peek8(kEventState), 0u);
}

}  // namespace st06_arrival_test
