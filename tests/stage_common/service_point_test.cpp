// Stage 05's service point: the start by its flags (only in stage 05 room
// 01), the frame, the replies by history, strikes from the front and
// negative hits from anywhere, the paid refill with short and exact money,
// the opening's nine effects (retried on a full pool) and the free refill
// at even odds, the breaking and the 544/545 counter, the abort, the reply
// talk, the front test, the reply pick and the talk flag, on the copies of
// stages 05, 08, 10 and 19, each with its own state, behaviour and offset
// tables; stage 08's opening effect and tables.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace service_point_test {

// A copy of the point: its module, routines and tables, and the talk block
// its set-up stores.
struct point_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, idle, sub_dispatch, paid_refill, visit, pair_cycle;
  uint32_t states, behaviours, offsets;
  uint32_t talk_block;
  // The reply talk, the front test, the reply pick and the talk-flag setter
  // (stage 05's setter lies elsewhere: 0).
  uint32_t reply_talk, front_test, reply_pick, talk_flag_on;
};
void PrintTo(const point_copy& c, std::ostream* os) { *os << c.name; }
const point_copy kCopies[] = {
    {"q5_st05", &q5_st05::kModule, 0x80127C48, 0x80127D08, 0x80127E64, 0x80127F1C, 0x801280A8,
     0x801283B0, 0x801289E4, 0x80137658, 0x80137664, 0x80137680, 0x80137674, 0x80127F58,
     0x80128930, 0x8012897C, 0},
    {"q5_st08", &q5_st08::kModule, 0x8010D1A0, 0x8010D260, 0x8010D3BC, 0x8010D474, 0x8010D600,
     0x8010D908, 0x8010DF3C, 0x80114128, 0x80114134, 0x80114150, 0x80114144, 0x8010D4B0,
     0x8010DE88, 0x8010DED4, 0x8010DFE8},
    {"q5_st10", &q5_st10::kModule, 0x8010BD88, 0x8010BE48, 0x8010BFA4, 0x8010C05C, 0x8010C1E8,
     0x8010C4F0, 0x8010CB24, 0x80114914, 0x80114920, 0x8011493C, 0x80114930, 0x8010C098,
     0x8010CA70, 0x8010CABC, 0x8010CBD0},
    {"q5_st19", &q5_st19::kModule, 0x8010C890, 0x8010C950, 0x8010CAAC, 0x8010CB64, 0x8010CCF0,
     0x8010CFF8, 0x8010D62C, 0x80118258, 0x80118264, 0x80118280, 0x80118274, 0x8010CBA0,
     0x8010D578, 0x8010D5C4, 0x8010D6D8},
};
// Stage 05's table of offsets by facing.
constexpr uint32_t kSt05Offsets = 0x80137680;
constexpr uint32_t kPoint = 0x800BF118;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kStageRoom = 0x800C1B60;
constexpr uint32_t kTextMask = 0x80098A58;
constexpr uint32_t kMessageTable = 0x8008CACC;

std::vector<uint32_t> arg_words(const port_test::call_words& c, size_t n) {
  return std::vector<uint32_t>(c.w, c.w + n);
}

// One of the opening's effects as the visit fills the 72-byte work it was
// handed: flags 1, class 11 of type 3, the move word 0x8140000, four frames
// of life in +9 and its place above the point.
template <class field>
std::vector<field> opening_effect(int32_t x, int32_t y, int32_t z) {
  return {{0, 1, 1},          {2, 2, 779},        {9, 1, 4},         {12, 4, 0x8140000},
          {28, 2, uint32_t(x) & 0xFFFF}, {30, 2, uint32_t(y) & 0xFFFF},
          {32, 2, uint32_t(z) & 0xFFFF}};
}

class ServicePointTest : public testing::WithParamInterface<point_copy>,
                         public port_test::StageLibraryTest {
 protected:
  ServicePointTest()
      : StageLibraryTest({GetParam().module}),
        copy(GetParam()),
        kMain(copy.main),
        kInit(copy.init),
        kIdle(copy.idle),
        kSubDispatch(copy.sub_dispatch),
        kPaidRefill(copy.paid_refill),
        kVisit(copy.visit),
        kPairCycle(copy.pair_cycle),
        kStates(copy.states),
        kBehaviours(copy.behaviours),
        kOffsets(copy.offsets) {
    load(copy.module);
    // The point holds the player it serves (its state and action bytes) and
    // takes the talk target that addressed it.
    writes_player_state();
    writes_player_talk_target();
    for (uint32_t n = 200; n <= 220; ++n) poke32(kMessageTable + 4 * n, 0x80200000 + n);
    for (uint32_t k = 0; k < 4; ++k) poke16(kOffsets + 4 * k, 10 * (k + 1));
    answer_import("func_80031EF0", [this](const port_test::import_call&) { return front; });
    answer_import("func_8004327C", [this](const port_test::import_call& c) {
      return uint32_t(money + int32_t(c.args[0]));
    });
    answer_import("rand", [this](const port_test::import_call&) { return rand_value; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera; });
    answer_import("func_8004324C", [this](const port_test::import_call&) { return busy; });
    for (const char* quiet : {"func_80051B68", "func_800341BC", "func_8002F9C4", "RotMatrixY",
                              "func_80031A4C", "MojiTaskExec", "MojiTaskKill", "func_80043294",
                              "func_80043340", "Sound_call2", "func_8001E3F0", "func_8001E390"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    poke16(kStageRoom, 0x0105);
    point(0);
  }

  // Point 2 facing 1 in state 1 as its set-up leaves it (behaviour,
  // sub-state and reply 0, the count 40, the hit words clear), with the
  // history, over what its slot held (the kit's pattern).
  void point(uint32_t history) {
    fill_pattern(kPoint, 80);
    poke8(kPoint + 0, 0x07);
    poke8(kPoint + 1, 0x44);
    poke8(kPoint + 3, 1);
    poke8(kPoint + 8, 1);
    put_fields(kPoint, {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {15, 1, 40}, {72, 4, 0}, {76, 4, 0}});
    poke8(kPoint + 12, history);
    poke8(kPoint + 13, 2);
    poke16(kPoint + 56, 500);
    poke16(kPoint + 58, uint32_t(-100));
    poke16(kPoint + 60, 700);
    import_calls.clear();
  }
  // Runs a behaviour routine at the sub-state, for `frames` frames.
  void run(uint32_t routine, uint32_t step, int frames = 1) {
    poke8(kPoint + 8, 2);
    poke8(kPoint + 10, step);
    for (int i = 0; i < frames; ++i) call(routine, kPoint);
  }
  uint32_t step() { return peek8(kPoint + 10); }
  std::vector<uint32_t> messages() {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("MojiTaskExec")) out.push_back(c.args[1] - 0x80200000);
    return out;
  }
  bool released() { return !calls_of("func_80031A4C").empty(); }

  // What the next frame leaves in the player bytes the point holds: the
  // behaviour byte +9 and its step +10 (+8 kept), the action flags +189,
  // the talk target.
  void expect_player_state(uint32_t state, uint32_t step) {
    expect_effect(kPlayer + 8, 3, {{1, 1, state}, {2, 1, step}});
  }
  void expect_player_flags(uint32_t flags) { expect_effect(kPlayer + 189, 1, {{0, 1, flags}}); }
  void expect_talk_target(uint32_t target) { expect_effect(kTalkTarget, 4, {{0, 4, target}}); }
  // The breaking effect as the visit fills the 72-byte work it was handed:
  // flags 5, class 128 of type 65, the point's place +56..+63 with the
  // height 100 above its foot.
  std::vector<field_value> breaking_effect() {
    return {{0, 1, 5}, {2, 2, 16768}, {56, 2, peek16(kPoint + 56)},
            {58, 2, uint32_t(peek_s16(kPoint + 58) - 100) & 0xFFFF}, {60, 2, peek16(kPoint + 60)},
            {62, 2, peek16(kPoint + 62)}};
  }

  // One frame of a routine on the point: the calls it makes and its whole
  // effect on the point.
  void stated(uint32_t routine, std::vector<port_test::expected_call> calls,
              std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(kPoint, std::move(fields));
    call(routine, kPoint);
  }
  // The same for a behaviour routine at the sub-state (state 2).
  void run_stated(uint32_t routine, uint32_t step, std::vector<port_test::expected_call> calls,
                  std::vector<field_value> fields) {
    poke8(kPoint + 8, 2);
    poke8(kPoint + 10, step);
    stated(routine, std::move(calls), std::move(fields));
  }
  // The rotation the set-up and the opening store: the identity (no
  // translation), which the turn by the facing then takes.
  static std::vector<field_value> identity() {
    return {{24, 2, 0x1000}, {26, 2, 0}, {28, 2, 0},      {30, 2, 0}, {32, 2, 0x1000},
            {34, 2, 0},      {36, 2, 0}, {38, 2, 0},      {40, 2, 0x1000}, {42, 2, 0},
            {44, 4, 0},      {48, 4, 0}, {52, 4, 0}};
  }

  // One frame of a sequence at one step: what the point, the player, the
  // text and the camera show, and what the frame writes and calls.
  struct sequence_frame {
    uint32_t step;
    uint32_t count = 0;   // +14
    uint32_t counter = 0; // +11: the reply, or the opening's effect counter
    uint32_t history = 0; // +12
    bool text_open = false;
    uint32_t answer = 0;  // the low byte of the text mask
    bool pose_done = false;
    uint32_t camera = 0;
    uint32_t busy = 0;
    uint32_t pl_flags_in = 0x81;  // the player's action flags +189
    // Expected: the point's fields written (the step always), the player's
    // behaviour byte and step (5 and 7 kept), its action flags (0x81 kept),
    // the talk target (the point kept) and the calls, in order.
    std::vector<field_value> writes;
    uint32_t pl_state = 5, pl_step = 7, pl_flags = 0x81, talk = kPoint;
    std::vector<port_test::expected_call> calls = {};
  };

  static port_test::expected_call say(uint32_t message) {
    return {"MojiTaskExec", {0, 0x80200000 + message, 0xFFFFFFFF}};
  }
  static port_test::expected_call chime(uint32_t id) { return {"Sound_call2", {id, kPoint + 56}}; }

  // Runs each frame on a pattern-filled point (point 2, facing 1, at (500,
  // -100, 700), in behaviour 1 of state 2) and compares the whole work.
  void run_frames(uint32_t routine, const std::vector<sequence_frame>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const sequence_frame& r = rows[i];
      SCOPED_TRACE(testing::Message() << "row " << i << ", step " << r.step);
      fill_pattern(kPoint, 80);
      put_fields(kPoint, {{3, 1, 1}, {8, 1, 2}, {9, 1, 1}, {10, 1, r.step}, {11, 1, r.counter},
                          {12, 1, r.history}, {13, 1, 2}, {14, 1, r.count}, {56, 2, 500},
                          {58, 2, 0xFF9C}, {60, 2, 700}});
      poke8(kPlayer + 9, 5);
      poke8(kPlayer + 10, 7);
      poke8(kPlayer + 167, r.pose_done ? 0x80 : 0x7F);
      poke8(kPlayer + 189, r.pl_flags_in);
      poke32(kTalkTarget, kPoint);
      // Other windows open: only window 0's bit is the text's.
      poke32(kTextMask, (r.text_open ? 0x08000000u : 0x30000000u) | r.answer);
      camera = r.camera;
      busy = r.busy;
      const std::vector<uint8_t> before = bytes(kPoint, 80);
      expect_calls(r.calls);
      expect_player_state(r.pl_state, r.pl_step);
      expect_player_flags(r.pl_flags);
      expect_talk_target(r.talk);
      call(routine, kPoint);
      EXPECT_TRUE(writes_only(kPoint, before, r.writes));
      EXPECT_EQ(peek8(kPlayer + 9), r.pl_state);
      EXPECT_EQ(peek8(kPlayer + 10), r.pl_step);
      EXPECT_EQ(peek8(kPlayer + 189), r.pl_flags);
      EXPECT_EQ(peek32(kTalkTarget), r.talk);
    }
  }

  const point_copy& copy;
  const uint32_t kMain, kInit, kIdle, kSubDispatch, kPaidRefill, kVisit, kPairCycle;
  const uint32_t kStates, kBehaviours, kOffsets;
  uint32_t front = 1;
  int32_t money = 100;
  uint32_t rand_value = 0;
  uint32_t effect = kEffect;
  uint32_t camera = 0;  // a camera transition runs
  uint32_t busy = 0;    // the player is not free
};

// At stage 05 room 01 the point's flags apply (1665 + 4n broken: released;
// 1666 + 4n opened: the open model; 1667 + 4n bought); elsewhere it starts
// fresh.
TEST_P(ServicePointTest, TheStartAppliesItsFlagsOnlyInStage05Room01) {
  const struct {
    uint32_t room, flag;
    bool released;
    uint32_t history, model;
  } cases[] = {{0x0105, 1673, true, 0, 1}, {0x0105, 1674, false, 0x02, 5},
               {0x0105, 1675, false, 0x01, 1}, {0x0205, 1673, false, 0, 1},
               {0x0106, 1674, false, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.room << std::dec << " " << c.flag);
    for (uint32_t f = 1673; f <= 1675; ++f) set_flag(f, f == c.flag);
    poke16(kStageRoom, c.room);
    point(0x55);
    poke8(kPoint + 0, 0x01);
    poke8(kPoint + 8, 0);
    std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {kPoint, kPoint + 3}},
                                                   {"RotMatrixY", {1024u, kPoint + 24}}};
    if (c.room == 0x0105) {
      calls.push_back({"Sce_flag_test", {1673u}});
      if (c.flag == 1673) {
        calls.push_back({"func_80031A4C", {kPoint}});
      } else {
        calls.push_back({"Sce_flag_test", {1674u}});
        if (c.flag == 1674)
          calls.push_back({"func_8002F9C4", {kPoint, kPoint + 3}});  // the open model
        else
          calls.push_back({"Sce_flag_test", {1675u}});
      }
    }
    std::vector<field_value> f = {{0, 1, 0x07},  {3, 1, c.model},         {8, 1, 1},
                                  {9, 1, 0},     {10, 1, 0},              {12, 1, c.history},
                                  {15, 1, 40},   {16, 4, copy.talk_block}, {64, 4, 0x808080},
                                  {72, 4, 0},    {76, 4, 0}};
    for (const field_value& m : identity()) f.push_back(m);
    stated(kInit, calls, f);
    EXPECT_EQ(released(), c.released);
    EXPECT_EQ(peek8(kPoint + 12), c.history);
    EXPECT_EQ(peek8(kPoint + 3), c.model);
    EXPECT_EQ(peek8(kPoint + 0), 0x07u);
    EXPECT_EQ(peek8(kPoint + 8), 1u);
    EXPECT_EQ(peek32(kPoint + 16), copy.talk_block);
    EXPECT_EQ(peek8(kPoint + 15), 40u);
  }
}

// The frame: drawn, its state routine, the touch volume 80 above its foot
// and the hit word cleared.
TEST_P(ServicePointTest, TheFrameRunsTheStateAndRegistersTheVolume) {
  poke32(kStates + 4, 0x801E0010);
  poke32(kPoint + 72, 0x12345);
  std::vector<int32_t> at;
  answer_import("func_800341BC", [this, &at](const port_test::import_call& c) {
    at = {peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)};
    return 0u;
  });
  stated(kMain,
         {{"func_80051B68", {kPoint, 7u, 0u, 0u}},
          {0x801E0010u, {kPoint}},
          {"func_800341BC",
           {port_test::any_word, 100u, 0u, 0x8000u, 0x44u, kPoint + 72, 0x4000000u, 0u, 128u}}},
         {{72, 4, 0}});
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0010});
  EXPECT_EQ(at, (std::vector<int32_t>{500, -180, 700}));
  const auto v = calls_of("func_800341BC");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(arg_words(v[0].args, 9), (std::vector<uint32_t>{v[0].args[0], 100, 0, 0x8000, 0x44,
                                                             kPoint + 72, 0x4000000, 0, 128}));
  EXPECT_EQ(peek32(kPoint + 72), 0u);
  EXPECT_EQ(arg_words(calls_of("func_80051B68")[0].args, 4),
            (std::vector<uint32_t>{kPoint, 7, 0, 0}));

  poke32(kBehaviours + 4 * 3, 0x801E0020);
  poke8(kPoint + 9, 3);
  stated(kSubDispatch, {{0x801E0020u, {kPoint}}}, {});
  EXPECT_EQ(called().back(), 0x801E0020u);
}

// Talked to from the front: reply 203 (behaviour 0) once opened, 202
// (behaviour 1) once bought, else 204 (behaviour 2); a knock-back strike
// from the front starts behaviour 3 at sub-state 0; a negative hit from
// behind starts it at sub-state 30 marked 0x08; a plain hit from behind does
// nothing; all three at once end in state 2.
TEST_P(ServicePointTest, TheIdlePointAnswersTalkAndStrikes) {
  const struct {
    uint32_t history, front, hit;
    bool talk;
    uint32_t state, sub, step, reply, history_after;
  } cases[] = {
      {0x02, 1, 0, true, 2, 0, 0, 203, 0x02},
      {0x01, 1, 0, true, 2, 1, 0, 202, 0x01},
      {0x00, 1, 0, true, 2, 2, 0, 204, 0x00},
      {0x00, 0, 0, true, 1, 0, 0, 0, 0x00},
      {0x00, 1, 0x20000010, false, 2, 3, 0, 0, 0x00},
      {0x00, 0, 0x80000010, false, 2, 3, 30, 0, 0x08},
      {0x00, 0, 0x20000010, false, 1, 0, 0, 0, 0x00},
      // Talk and both hits in one frame: the state stops at 2, the negative
      // hit's behaviour and sub-state stand.
      {0x00, 1, 0xA0000010, true, 2, 3, 30, 204, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.history << " " << c.front << " " << c.hit);
    point(c.history);
    front = c.front;
    poke32(kTalkTarget, c.talk ? kPoint : 0);
    poke32(kPoint + 72, c.hit);
    poke16(kPlayer + 86, 0x0321);
    // The front test: the point's front (facing 1: 0) against the player's
    // place and facing.
    std::vector<field_value> f;
    if (c.state != 1) f.insert(f.end(), {{8, 1, c.state}, {9, 1, c.sub}, {10, 1, c.step}});
    if (c.reply) f.push_back({11, 1, c.reply});
    if (c.history_after != c.history) f.push_back({12, 1, c.history_after});
    stated(kIdle, {{"func_80031EF0", {kPoint + 56, 0u, 511u, kPlayer + 20, 0x0321u, 511u}}}, f);
    EXPECT_EQ(peek8(kPoint + 8), c.state);
    EXPECT_EQ(peek8(kPoint + 9), c.sub);
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(peek8(kPoint + 11), c.reply);
    EXPECT_EQ(peek8(kPoint + 12), c.history_after);
  }
}

// The offer taken: 9 money gets message 207 and no payment; 10 pays, and
// the refill sets 0x01, adds the maximum life and, in stage 05 room 01
// only, flag 1667 + 4n.
TEST_P(ServicePointTest, ThePaidRefillNeedsTenMoney) {
  poke32(kTextMask, 0);
  money = 9;
  run_stated(kPaidRefill, 3,
             {{"func_8004327C", {uint32_t(-10)}}, say(207)}, {{10, 1, 20}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{207});
  EXPECT_TRUE(calls_of("func_80043294").empty());
  EXPECT_EQ(step(), 20u);

  for (uint32_t room : {0x0105u, 0x0305u}) {
    SCOPED_TRACE(room);
    poke16(kStageRoom, room);
    set_flag(1675, false);
    point(0);
    money = 10;
    run_stated(kPaidRefill, 3,
               {{"func_8004327C", {uint32_t(-10)}}, {"func_80043294", {uint32_t(-10), 0u, 0u}}},
               {{10, 1, 4}, {14, 1, 16}});
    EXPECT_TRUE(messages().empty());
    const auto pay = calls_of("func_80043294");
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(arg_words(pay[0].args, 3), (std::vector<uint32_t>{uint32_t(-10), 0, 0}));
    EXPECT_EQ(step(), 4u);
    poke16(kPlayer + 176, 480);
    std::vector<port_test::expected_call> calls = {say(206), chime(319),
                                                   {"func_80043340", {480u, 0u}}};
    if (room == 0x0105) calls.push_back({"Sce_flag_on", {1675u}});
    expect_player_state(20, 0);
    run_stated(kPaidRefill, 8, calls, {{10, 1, 9}, {12, 1, 0x01}});
    EXPECT_EQ(peek8(kPoint + 12), 0x01u);
    EXPECT_EQ(arg_words(calls_of("func_80043340")[0].args, 2), (std::vector<uint32_t>{480, 0}));
    EXPECT_EQ(peek8(kPlayer + 9), 20u);
    EXPECT_EQ(flag(1675), room == 0x0105);
    EXPECT_EQ(step(), 9u);
  }
}

// A front strike with rand odd opens the point (flag 1666 + 4n, the open
// model, sound 164, nine effects four frames apart above it, the
// allocation retried while the pool is full, message 208); with rand even
// the refill is free and steps the brightness to 0.
TEST_P(ServicePointTest, AStrikeOpensThePointOrRefillsAtEvenOdds) {
  set_flag(1674, false);
  rand_value = 7;
  expect_player_state(16, 0);
  expect_player_flags(peek8(kPlayer + 189) | 0x40);
  run_stated(kVisit, 0, {{"func_8004324C", {kPlayer}}}, {{10, 1, 1}});
  EXPECT_EQ(peek8(kPlayer + 189) & 0x40, 0x40u);
  EXPECT_EQ(peek8(kPlayer + 9), 16u);
  run_stated(kVisit, 1, {{"rand"}, {"Sce_flag_on", {1674u}}}, {{12, 1, 0x02}, {10, 1, 20}});
  EXPECT_TRUE(flag(1674));
  EXPECT_EQ(peek8(kPoint + 12), 0x02u);
  EXPECT_EQ(step(), 20u);
  {
    std::vector<field_value> f = {{3, 1, 5}, {11, 1, 0}, {10, 1, 21}};
    for (const field_value& m : identity()) f.push_back(m);
    run_stated(kVisit, 20,
               {{"func_8002F9C4", {kPoint, kPoint + 3}},
                {"RotMatrixY", {1024u, kPoint + 24}},
                chime(164)},
               f);
  }
  EXPECT_EQ(peek8(kPoint + 3), 5u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 164u);
  effect = 0;
  // The pool full: the allocation is tried again each frame.
  for (int i = 0; i < 3; ++i) run_stated(kVisit, 21, {{"func_80031618"}}, {});
  EXPECT_EQ(step(), 21u);
  effect = kEffect;
  std::vector<int> frames_of_effects;
  int frame = 0;
  while (step() != 23 && frame < 100) {
    const uint32_t before = step(), count = peek8(kPoint + 14), made = peek8(kPoint + 11);
    if (before == 21) {
      fill_pattern(kEffect, 72);
      expect_effect(kEffect, opening_effect<field_value>(500 + 20, -100 - 200, 700));
      stated(kVisit, {{"func_80031618"}}, {{14, 1, 2}, {10, 1, 22}});
    } else if (count != 0) {
      stated(kVisit, {}, {{14, 1, count - 1}});
    } else if (made > 7) {
      stated(kVisit, {}, {{11, 1, 0}, {10, 1, 23}});
    } else {
      stated(kVisit, {}, {{11, 1, made + 1}, {10, 1, 21}});
    }
    if (before == 21 && step() == 22) frames_of_effects.push_back(frame);
    ++frame;
  }
  ASSERT_EQ(frames_of_effects.size(), 9u);
  for (size_t i = 1; i < 9; ++i) EXPECT_EQ(frames_of_effects[i] - frames_of_effects[i - 1], 4);
  EXPECT_EQ(peek16(kEffect + 2), 779u);
  EXPECT_EQ(peek32(kEffect + 12), 0x8140000u);
  EXPECT_EQ(peek_s16(kEffect + 28), 520);  // x + the facing-1 offset 20
  EXPECT_EQ(peek_s16(kEffect + 30), -300);
  EXPECT_EQ(peek8(kEffect + 9), 4u);
  stated(kVisit, {say(208)}, {{10, 1, 24}});
  EXPECT_EQ(messages().back(), 208u);

  point(0);
  rand_value = 8;
  run_stated(kVisit, 1, {{"rand"}}, {{14, 1, 16}, {10, 1, 10}});
  EXPECT_EQ(step(), 10u);
  EXPECT_EQ(peek8(kPoint + 12), 0u);
  poke32(kTextMask, 0);
  run_stated(kVisit, 14, {{"func_8001E3F0", {0u}}}, {{10, 1, 15}});
  EXPECT_EQ(arg_words(calls_of("func_8001E3F0")[0].args, 1), std::vector<uint32_t>{0});
}

// Breaking: from the front it counts on 544/545, steps the brightness to
// 1, sets 1665 + 4n, hides the point behind its effect and, once the effect
// has ended and the camera is still, frees the player and is released; a
// negative hit from behind neither counts nor holds the player.
TEST_P(ServicePointTest, ABrokenPointCountsAndIsReleased) {
  for (bool behind : {false, true}) {
    SCOPED_TRACE(behind);
    set_flag(544, false);
    set_flag(545, false);
    set_flag(1673, false);
    point(behind ? 0x08 : 0x02);
    poke8(kPlayer + 9, 5);
    poke8(kPlayer + 189, 0x40);
    poke32(kTalkTarget, kPoint);
    effect = 0;
    run_stated(kVisit, 30, {{"func_80031618"}}, {});
    EXPECT_EQ(step(), 30u);
    effect = kEffect;
    std::vector<port_test::expected_call> calls = {{"func_80031618"}};
    if (!behind) {  // the 544/545 counter: 0 -> 1
      calls.insert(calls.end(), {{"Sce_flag_test", {544u}},
                                 {"Sce_flag_test", {545u}},
                                 {"Sce_flag_on", {544u}}});
    }
    calls.insert(calls.end(), {{"func_8001E3F0", {1u}}, {"Sce_flag_on", {1673u}}});
    // No longer drawn, the effect linked, broken.
    fill_pattern(kEffect, 72);
    expect_effect(kEffect, breaking_effect());
    stated(kVisit, calls,
           {{0, 1, 0x05}, {68, 4, kEffect}, {12, 1, behind ? 0x0Cu : 0x06u}, {10, 1, 31}});
    EXPECT_EQ(peek16(kEffect + 2), 16768u);
    EXPECT_EQ(peek8(kEffect + 0), 5u);
    EXPECT_EQ(peek_s16(kEffect + 58), -200);
    EXPECT_EQ(peek32(kPoint + 68), kEffect);
    EXPECT_EQ(peek8(kPoint + 0) & 2, 0u);
    EXPECT_EQ(flag(544), !behind);
    EXPECT_TRUE(flag(1673));
    EXPECT_EQ(arg_words(calls_of("func_8001E3F0")[0].args, 1), std::vector<uint32_t>{1});
    stated(kVisit, {}, {});  // the effect runs
    EXPECT_EQ(step(), 31u);
    poke8(kEffect, 0);
    stated(kVisit, {}, {{10, 1, 40}});
    if (!behind) {  // the player let go
      expect_player_state(16, 2);
      expect_player_flags(0x00);
      expect_talk_target(0);
    }
    stated(kVisit, {{"func_8003A13C"}}, {{10, 1, 41}});
    EXPECT_EQ(peek8(kPlayer + 9), behind ? 5u : 16u);
    EXPECT_EQ(peek32(kTalkTarget), behind ? kPoint : 0u);
    EXPECT_FALSE(released());
    stated(kVisit, {{"func_80031A4C", {kPoint}}}, {{10, 1, 0}, {8, 1, 1}, {9, 1, 0}});
    EXPECT_TRUE(released());
    EXPECT_EQ(peek8(kPoint + 8), 1u);
  }
}

// The counter in 544 (low) and 545 (high): 0 -> 1 -> 2 -> 3, and the
// fourth step clears both and sets flag 736 of its group.
TEST_P(ServicePointTest, TheFourthBreakWrapsTheCounter) {
  set_flag(544, false);
  set_flag(545, false);
  const bool expect[4][2] = {{true, false}, {false, true}, {true, true}, {false, false}};
  // Both flags read, then the count's next value stored (the low flag 544
  // first); the wrap from three to none also calls 736.
  const std::vector<port_test::expected_call> read = {{"Sce_flag_test", {544}},
                                                      {"Sce_flag_test", {545}}};
  const std::vector<std::vector<port_test::expected_call>> stores = {
      {{"Sce_flag_on", {544}}},
      {{"Sce_flag_off", {544}}, {"Sce_flag_on", {545}}},
      {{"Sce_flag_on", {544}}},
      {{"Sce_flag_off", {544}}, {"Sce_flag_off", {545}}, {"func_8001E390", {736}}}};
  for (int i = 0; i < 4; ++i) {
    std::vector<port_test::expected_call> calls = read;
    calls.insert(calls.end(), stores[i].begin(), stores[i].end());
    expect_calls(calls);
    call(kPairCycle);
    EXPECT_EQ(flag(544), expect[i][0]) << i;
    EXPECT_EQ(flag(545), expect[i][1]) << i;
    EXPECT_EQ(calls_of("func_8001E390").size(), i == 3 ? 1u : 0u) << i;
  }
  EXPECT_EQ(calls_of("func_8001E390")[0].args[0], 736u);
}

// The player's behaviour 11 or 12 aborts any sequence: the text closed,
// the talk target cleared, back to idle; the visit also lets the player go
// and releases a broken point.
TEST_P(ServicePointTest, TheAbortReleasesABrokenPoint) {
  for (uint32_t behaviour : {11u, 12u}) {
    SCOPED_TRACE(behaviour);
    point(0x04);
    poke8(kPlayer + 9, behaviour);
    poke8(kPlayer + 189, 0x41);
    poke32(kTalkTarget, kPoint);
    poke32(kPoint + 68, kEffect);
    poke8(kEffect, 1);
    // The abort: the text closed, back to state 1, and the broken point
    // released.
    expect_calls({{"MojiTaskKill"}, {"func_80031A4C", {kPoint}}});
    expect_effect(kPoint, {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}});
    expect_player_flags(0x01);
    expect_talk_target(0);
    run(kVisit, 31);
    EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPoint + 8), 1u);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(peek8(kPlayer + 189), 0x01u);
    EXPECT_TRUE(released());
  }
  point(0x04);
  poke8(kPlayer + 9, 11);
  poke32(kTalkTarget, kPoint);
  expect_calls({{"MojiTaskKill"}});
  expect_effect(kPoint, {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}});
  expect_talk_target(0);
  run(kPaidRefill, 20);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kPoint + 8), 1u);
  EXPECT_FALSE(released());
}

// The paid refill frame by frame: each wait holds on its step until the
// text has finished, the player's pose has ended (bit 7 of +167), the
// count has run out or the camera is still, then does its step's work.
TEST_P(ServicePointTest, ThePaidRefillWaitsOnEachStepForItsCondition) {
  const uint32_t max_life = 480;
  const std::vector<sequence_frame> rows = {
      {.step = 0, .writes = {{10, 1, 1}}, .pl_state = 16, .pl_step = 0},
      {.step = 1, .counter = 204, .writes = {{10, 1, 2}}, .calls = {say(204)}},
      {.step = 2, .text_open = true, .writes = {{10, 1, 2}}},
      {.step = 2, .writes = {{10, 1, 3}}},
      {.step = 2, .answer = 0x01, .writes = {{10, 1, 20}}},  // the offer refused
      {.step = 4, .writes = {{10, 1, 5}}, .pl_state = 17, .pl_step = 0},
      {.step = 5, .writes = {{10, 1, 5}}},
      {.step = 5, .pose_done = true, .writes = {{10, 1, 6}, {14, 1, 16}}},
      {.step = 6, .count = 3, .writes = {{10, 1, 6}, {14, 1, 2}}},
      {.step = 6, .writes = {{10, 1, 7}, {14, 1, 16}}, .calls = {chime(318)}},
      {.step = 7, .count = 1, .writes = {{10, 1, 7}, {14, 1, 0}}},
      {.step = 7, .writes = {{10, 1, 8}}, .calls = {say(205)}},
      {.step = 8, .text_open = true, .writes = {{10, 1, 8}}},
      {.step = 8,
       .writes = {{10, 1, 9}, {12, 1, 0x01}},
       .pl_state = 20,
       .pl_step = 0,
       .calls = {say(206), chime(319), {"func_80043340", {max_life, 0}}, {"Sce_flag_on", {1675}}}},
      {.step = 9, .writes = {{10, 1, 9}}},
      {.step = 9, .pose_done = true, .writes = {{10, 1, 10}}},
      {.step = 10, .text_open = true, .pose_done = true, .writes = {{10, 1, 10}}},
      {.step = 10, .writes = {{10, 1, 11}}, .pl_state = 19, .pl_step = 0, .calls = {say(220)}},
      {.step = 11, .text_open = true, .pose_done = true, .writes = {{10, 1, 11}}},
      {.step = 11, .writes = {{10, 1, 11}}},
      {.step = 11, .pose_done = true, .writes = {{10, 1, 20}}},
      {.step = 20, .text_open = true, .writes = {{10, 1, 20}}},
      {.step = 20, .writes = {{10, 1, 21}}},
      {.step = 21, .camera = 1, .writes = {{10, 1, 21}}, .calls = {{"func_8003A13C"}}},
      {.step = 21,
       .writes = {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}},
       .pl_state = 0,
       .pl_step = 0,
       .talk = 0,
       .calls = {{"func_8003A13C"}}},
      {.step = 12, .writes = {{10, 1, 12}}},  // no such step
  };
  poke16(kPlayer + 176, max_life);
  run_frames(kPaidRefill, rows);
  // The reply talk has no step past 3 either.
  run_frames(copy.reply_talk, {{.step = 4, .writes = {{10, 1, 4}}}});
}

// The free refill and the opening's effect count frame by frame, and the
// end: the player let go unless the strike came from behind, and a broken
// point released after it is back to idle.
TEST_P(ServicePointTest, TheVisitWaitsOnEachStepForItsCondition) {
  const uint32_t max_life = 320;
  const std::vector<sequence_frame> rows = {
      {.step = 0, .busy = 1, .writes = {{10, 1, 0}}, .pl_flags = 0xC1,
       .calls = {{"func_8004324C", {kPlayer}}}},
      {.step = 0, .writes = {{10, 1, 1}}, .pl_state = 16, .pl_step = 0, .pl_flags = 0xC1,
       .calls = {{"func_8004324C", {kPlayer}}}},
      {.step = 1, .history = 0x02, .writes = {{10, 1, 30}}},  // already open: it breaks
      {.step = 10, .count = 2, .writes = {{10, 1, 10}, {14, 1, 1}}},
      {.step = 10, .writes = {{10, 1, 11}, {14, 1, 16}}, .calls = {chime(318)}},
      {.step = 11, .count = 5, .writes = {{10, 1, 11}, {14, 1, 4}}},
      {.step = 11, .writes = {{10, 1, 12}}, .calls = {say(205)}},
      {.step = 12, .text_open = true, .writes = {{10, 1, 12}}},
      {.step = 12,
       .writes = {{10, 1, 13}},
       .pl_state = 20,
       .pl_step = 0,
       .calls = {say(206), chime(319), {"func_80043340", {max_life, 0}}}},
      {.step = 13, .writes = {{10, 1, 13}}},
      {.step = 13, .pose_done = true, .writes = {{10, 1, 14}}},
      {.step = 14, .text_open = true, .writes = {{10, 1, 14}}},
      {.step = 15, .text_open = true, .writes = {{10, 1, 15}}},
      {.step = 15, .writes = {{10, 1, 16}}, .pl_state = 19, .pl_step = 0, .calls = {say(220)}},
      {.step = 16, .writes = {{10, 1, 16}}},
      {.step = 16, .text_open = true, .pose_done = true, .writes = {{10, 1, 16}}},
      {.step = 16, .pose_done = true, .writes = {{10, 1, 17}}, .pl_state = 16, .pl_step = 0},
      {.step = 17, .writes = {{10, 1, 17}}},
      {.step = 17, .text_open = true, .pose_done = true, .writes = {{10, 1, 17}}},
      {.step = 17, .pose_done = true, .writes = {{10, 1, 40}}},
      // The opening's gaps: the count runs out, then the eighth effect
      // (counter 7) is followed by a ninth, the ninth (8) ends the row.
      {.step = 22, .count = 1, .counter = 3, .writes = {{10, 1, 22}, {14, 1, 0}, {11, 1, 3}}},
      {.step = 22, .counter = 3, .writes = {{10, 1, 21}, {11, 1, 4}}},
      {.step = 22, .counter = 7, .writes = {{10, 1, 21}, {11, 1, 8}}},
      {.step = 22, .counter = 8, .writes = {{10, 1, 23}, {11, 1, 0}}},
      {.step = 23, .writes = {{10, 1, 24}}, .calls = {say(208)}},
      {.step = 24, .text_open = true, .writes = {{10, 1, 24}}},
      {.step = 24, .writes = {{10, 1, 40}}},
      {.step = 40, .camera = 1, .writes = {{10, 1, 40}}, .calls = {{"func_8003A13C"}}},
      {.step = 40, .pl_flags_in = 0xC1, .writes = {{10, 1, 41}}, .pl_state = 16, .pl_step = 2, .pl_flags = 0x81,
       .talk = 0, .calls = {{"func_8003A13C"}}},
      {.step = 40, .history = 0x0C, .writes = {{10, 1, 41}}, .calls = {{"func_8003A13C"}}},
      {.step = 41, .history = 0x02, .writes = {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}}},
      {.step = 41, .history = 0x04, .writes = {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}},
       .calls = {{"func_80031A4C", {kPoint}}}},
      {.step = 42, .writes = {{10, 1, 42}}},  // no such step
  };
  poke16(kPlayer + 176, max_life);
  run_frames(kVisit, rows);
}

// The reply talk: the player held (+9 = 16, +10 = 0), the reply +11 shown,
// the wait for the text, and once no camera transition runs the talk target
// cleared, the player and the point back to idle.
TEST_P(ServicePointTest, TheReplyTalkShowsTheReplyThenGoesBackToIdle) {
  bool camera_moving = true;
  answer_import("func_8003A13C", [&camera_moving](const port_test::import_call&) {
    return camera_moving ? 1u : 0u;
  });
  point(0);
  poke8(kPoint + 9, 2);
  poke8(kPoint + 11, 204);
  poke8(kPlayer + 9, 5);
  poke8(kPlayer + 10, 7);
  poke32(kTalkTarget, kPoint);
  expect_player_state(16, 0);
  run_stated(copy.reply_talk, 0, {}, {{10, 1, 1}});
  EXPECT_EQ(peek8(kPlayer + 9), 16u);
  EXPECT_EQ(peek8(kPlayer + 10), 0u);
  EXPECT_EQ(step(), 1u);
  stated(copy.reply_talk, {say(204)}, {{10, 1, 2}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{204});
  EXPECT_EQ(arg_words(calls_of("MojiTaskExec")[0].args, 3),
            (std::vector<uint32_t>{0, 0x80200000 + 204, 0xFFFFFFFF}));
  EXPECT_EQ(step(), 2u);
  poke32(kTextMask, 0x08000000);
  stated(copy.reply_talk, {}, {});  // the text is still open
  poke32(kTextMask, 0);
  stated(copy.reply_talk, {}, {{10, 1, 3}});
  stated(copy.reply_talk, {{"func_8003A13C"}}, {});  // the camera still moves
  EXPECT_EQ(peek32(kTalkTarget), kPoint);
  camera_moving = false;
  expect_player_state(0, 0);
  expect_talk_target(0);
  stated(copy.reply_talk, {{"func_8003A13C"}}, {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}});
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  EXPECT_EQ(peek8(kPlayer + 10), 0u);
  EXPECT_EQ(peek8(kPoint + 8), 1u);
  EXPECT_EQ(peek8(kPoint + 9), 0u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(messages(), std::vector<uint32_t>{204}) << "shown once";
}

// The front test by its entry: the point's position, its front ((+3 x 1024
// + 3072) & 0xC00) within 511, the work's position and facing within 511;
// the low byte of the answer.
TEST_P(ServicePointTest, TheFrontTestAsksForThePointsFrontAndTheWorksFacing) {
  constexpr uint32_t kWork = 0x8009F108;
  const struct {
    uint32_t facing_byte, answer, front, result;
  } cases[] = {{2, 0x1201, 0x400, 1}, {5, 0x0100, 0, 0}, {7, 0x00FF, 0x800, 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing_byte);
    import_calls.clear();
    point(0);
    poke8(kPoint + 3, c.facing_byte);
    poke16(kWork + 86, 0x0ABC);
    front = c.answer;
    // The point's place and front against the work's place and facing,
    // each within 511; neither record written.
    expect_calls({{"func_80031EF0", {kPoint + 56, c.front, 511, kWork + 20, 0x0ABC, 511}}});
    expect_effect(kPoint, {});
    expect_effect(kWork, {});
    EXPECT_EQ(call(copy.front_test, kPoint, kWork), c.result);
    const port_test::call_words a = calls_of("func_80031EF0").at(0).args;
    EXPECT_EQ(arg_words(a, 6),
              (std::vector<uint32_t>{kPoint + 56, c.front, 511, kWork + 20, 0x0ABC, 511}));
  }
}

// The reply pick by its entry: only for the point the player talks to; by
// the history opened (203, behaviour 0), bought (202, 1) or fresh (204, 2).
TEST_P(ServicePointTest, TheReplyPickFollowsTheHistory) {
  const struct {
    uint32_t target, history, result, sub, reply;
  } rows[] = {{kPoint, 0x02, 1, 0, 203}, {kPoint, 0x03, 1, 0, 203}, {kPoint, 0x01, 1, 1, 202},
              {kPoint, 0x00, 1, 2, 204}, {kPoint + 80, 0x02, 0, 0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.target << " " << r.history);
    fill_pattern(kPoint, 80);
    poke8(kPoint + 12, r.history);
    poke32(kTalkTarget, r.target);
    expect_calls({});
    if (r.result)
      expect_effect(kPoint, {{9, 1, r.sub}, {11, 1, r.reply}});
    else
      expect_effect(kPoint, {});
    EXPECT_EQ(call(copy.reply_pick, kPoint), r.result);
    // Another point's talk leaves the behaviour and the reply as they were.
    EXPECT_EQ(peek8(kPoint + 9), r.result ? r.sub : pattern_at(9));
    EXPECT_EQ(peek8(kPoint + 11), r.result ? r.reply : pattern_at(11));
  }
}

// The talk-flag setter: flag 1665 + 4a + b in stage 05 room 01 only.
TEST_P(ServicePointTest, TheTalkFlagIsSetOnlyInStage05Room01) {
  if (copy.talk_flag_on == 0) GTEST_SKIP() << "stage 05's setter lies in another file";
  for (uint32_t room : {0x0105u, 0x0205u}) {
    SCOPED_TRACE(room);
    poke16(kStageRoom, room);
    for (uint32_t n : {1673u, 1674u, 1675u, 1677u}) set_flag(n, false);
    const bool here = room == 0x0105;
    expect_calls(here ? std::vector<port_test::expected_call>{{"Sce_flag_on", {1674}}}
                      : std::vector<port_test::expected_call>{});
    call(copy.talk_flag_on, 1, 5);   // 1665 + 4 + 5
    expect_calls(here ? std::vector<port_test::expected_call>{{"Sce_flag_on", {1677}}}
                      : std::vector<port_test::expected_call>{});
    call(copy.talk_flag_on, 3, 0);   // 1665 + 12
    EXPECT_EQ(flag(1674), room == 0x0105);
    EXPECT_EQ(flag(1677), room == 0x0105);
    EXPECT_FALSE(flag(1673));
    EXPECT_FALSE(flag(1675));
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, ServicePointTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<point_copy>& i) {
                           return std::string(i.param.name);
                         });

// Stage 08's copy of the visit opens with an effect placed by stage 08's
// table of offsets by facing (stage 05's, at its own address, says 20).
class ServicePointSt08Test : public port_test::StageLibraryTest {
 protected:
  ServicePointSt08Test() : StageLibraryTest({&q5_st08::kModule}) {
    load(&q5_st08::kModule);
    answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
  }
};

TEST_F(ServicePointSt08Test, TheOpeningEffectTakesStage08sOffsets) {
  constexpr uint32_t kVisit08 = 0x8010D908, kOffsets08 = 0x80114150;
  for (uint32_t k = 0; k < 4; ++k) poke16(kOffsets08 + 4 * k, uint32_t(-35 - 10 * int32_t(k)));
  poke16(kSt05Offsets + 4, 20);
  const struct {
    uint32_t facing;
    int32_t x;
  } cases[] = {{1, 500 - 45}, {2, 500 - 55}, {7, 500 - 65}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    // The visit at its step 21 over what the slot held (the kit's pattern),
    // its count of effects 0; the effect slot as the last effect left it.
    fill_pattern(kPoint, 80);
    poke8(kPoint, 0x07);
    poke8(kPoint + 3, c.facing);
    poke8(kPoint + 8, 2);
    poke8(kPoint + 10, 21);
    poke8(kPoint + 11, 0);
    put_svector(kPoint + 56, 500, -100, 700);
    fill_pattern(kEffect, 72);
    expect_calls({{"func_80031618"}});
    expect_effect(kPoint, {{14, 1, 2}, {10, 1, 22}});
    expect_effect(kEffect, opening_effect<field_value>(c.x, -300, 700));
    call(kVisit08, kPoint);
    EXPECT_EQ(peek8(kPoint + 10), 22u);
    EXPECT_EQ(peek16(kEffect + 2), 779u);
    EXPECT_EQ(peek32(kEffect + 12), 0x8140000u);
    EXPECT_EQ(std::vector<int32_t>({peek_s16(kEffect + 28), peek_s16(kEffect + 30),
                                    peek_s16(kEffect + 32)}),
              (std::vector<int32_t>{c.x, -300, 700}));
    EXPECT_EQ(peek8(kEffect + 9), 4u);
  }
}

// Stage 08's frame runs its state by stage 08's table and its set-up
// keeps stage 08's talk block (outside stage 05 no flags apply).
TEST_F(ServicePointSt08Test, TheFrameAndSetUpReadStage08sTables) {
  for (const char* quiet : {"func_80051B68", "func_800341BC", "func_8002F9C4", "RotMatrixY"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  put_words(0x80114128, {0x801E0100, 0x801E0200, 0x801E0300});
  fill_pattern(kPoint, 80);
  poke8(kPoint, 0x01);
  poke8(kPoint + 1, 0xE0);  // its slot id
  poke8(kPoint + 3, 1);
  poke8(kPoint + 8, 2);
  put_svector(kPoint + 56, 500, -100, 700);
  address_calls.clear();
  expect_calls({{"func_80051B68", {kPoint, 7u, 0u, 0u}},
                {0x801E0300u, {kPoint}},
                {"func_800341BC", {port_test::any_word, 100u, 0u, 0x8000u, 0xE0u, kPoint + 72,
                                   0x4000000u, 0u, 128u}}});
  expect_effect(kPoint, {{72, 4, 0}});
  call(0x8010D1A0, kPoint);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0300u);
  EXPECT_EQ(peek32(kPoint + 72), 0u);

  poke16(kStageRoom, 0x0108);
  expect_calls({{"func_8002F9C4", {kPoint, kPoint + 3}}, {"RotMatrixY", {1024u, kPoint + 24}}});
  // The rotation: the identity, no translation, before the turn.
  expect_effect(kPoint, {{0, 1, 0x07},        {8, 1, 1},        {9, 1, 0},   {10, 1, 0},
                         {12, 1, 0},          {15, 1, 40},      {16, 4, 0x80114144},
                         {24, 2, 0x1000},     {26, 2, 0},       {28, 2, 0},  {30, 2, 0},
                         {32, 2, 0x1000},     {34, 2, 0},       {36, 2, 0},  {38, 2, 0},
                         {40, 2, 0x1000},     {42, 2, 0},       {44, 4, 0},  {48, 4, 0},
                         {52, 4, 0},          {64, 4, 0x808080}, {72, 4, 0}, {76, 4, 0}});
  call(0x8010D260, kPoint);
  EXPECT_EQ(peek32(kPoint + 16), 0x80114144u);
  EXPECT_EQ(peek8(kPoint + 8), 1u);
  EXPECT_EQ(peek8(kPoint + 12), 0u);
}

// Stage 08's behaviour dispatch by +9 on its own table, and its reply
// pick: nothing unless the player addresses this point, else the reply by
// the point's history (opened 203, bought 202, fresh 204).
TEST_F(ServicePointSt08Test, TheSubStateDispatchAndReplyPickRunOnStage08sRows) {
  put_words(0x80114134, {0x801E0100, 0x801E0200, 0x801E0300});
  fill_pattern(kPoint, 80);
  poke8(kPoint + 9, 1);
  address_calls.clear();
  expect_calls({{0x801E0200u, {kPoint}}});
  expect_effect(kPoint, {});
  call(0x8010D474, kPoint);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0200u);

  const struct {
    uint32_t target, history, result, sub, reply;
  } rows[] = {{kPoint, 0x02, 1, 0, 203}, {kPoint, 0x01, 1, 1, 202}, {kPoint, 0x00, 1, 2, 204},
              {kPoint + 80, 0x02, 0, 0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.target << " " << r.history);
    fill_pattern(kPoint, 80);
    poke8(kPoint + 12, r.history);
    poke32(kTalkTarget, r.target);
    expect_calls({});
    if (r.result)
      expect_effect(kPoint, {{9, 1, r.sub}, {11, 1, r.reply}});
    else
      expect_effect(kPoint, {});
    EXPECT_EQ(call(0x8010DED4, kPoint), r.result);
    // Another point's talk leaves the behaviour and the reply as they were.
    EXPECT_EQ(peek8(kPoint + 9), r.result ? r.sub : pattern_at(9));
    EXPECT_EQ(peek8(kPoint + 11), r.result ? r.reply : pattern_at(11));
  }
}

}  // namespace service_point_test
