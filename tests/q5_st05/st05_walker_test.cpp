// Stage 05's walking townsperson: its set-up, the standing blink, the
// gesture and startle, the walk to its destination with its arrival
// signal, and the request that returns it to standing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_walker_test {

constexpr uint32_t kClass = 0x8010BBC0;
constexpr uint32_t kInit = 0x8010BBFC;
constexpr uint32_t kMain = 0x8010BD0C;
constexpr uint32_t kRelease = 0x8010BE44;
constexpr uint32_t kIdle = 0x8010BE64;
constexpr uint32_t kGesture = 0x8010BF3C;
constexpr uint32_t kStartle = 0x8010BFA4;
constexpr uint32_t kWalk = 0x8010BFF8;

constexpr uint32_t kStates = 0x80130AFC;
constexpr uint32_t kBehaviours = 0x80130B08;
constexpr uint32_t kDestinations = 0x80130B24;
constexpr uint32_t kWork = 0x8009F108;

class St05WalkerTest : public st05_stage::St05Test {
 protected:
  St05WalkerTest() : St05Test() {
    load(&q5_st05::kModule);
    set_up();
    put_words(kStates, {kInit, kMain, kRelease});
    put_words(kBehaviours, {kIdle, kGesture, kStartle, kWalk});
    for (const char* quiet : {"func_8002F9C4", "func_80032488", "func_8002C8CC",
                              "func_8002FFC4", "func_8002FEA4", "func_80031BEC", "Sound_call2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // Starting an animation writes it into +172, as the console's does.
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke8(c.args[0] + 172, c.args[1]);
      return 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x0145u; });
    for (uint32_t n = 1562; n < 1566; ++n) set_flag(n, false);
  }
  // The walker as its placement and set-up leave it in a 960-byte slot an
  // earlier work used, off the origin and not shown (no shadow): the
  // blink timer, request bits, speeds, the tilt angles and +16 cleared, the
  // scale and colour, 128 hit points, the probe record, the point 256
  // ahead, standing at step 0 in animation 0, its frame record no hold and
  // no footstep.
  void set_up() {
    used_slot(kWork, 960);
    poke8(kWork, 1);
    put_svector(kWork + 20, 700, -30, -1200);
    put_vector(kWork + 28, 700 << 16, -30 * 65536, -1200 * 65536);
    put_svector(kWork + 84, 0, 0x300, 0);
    poke32(kWork + 876, 0);
    poke16(kWork + 872, 0);
    put_words(kWork + 344, {0x02000200, 0x42100200});
    put_svector(kWork + 884, 700 - 256, -30, -1200);
    for (uint32_t at : {110u, 176u, 178u}) poke16(kWork + at, 128);
    poke32(kWork + 120, 0x80130B18);
    poke32(kWork + 16, 0);
    put_words(kWork + 68, {0, 0});
    put_words(kWork + 8, {0x00000001});
    poke8(kWork + 172, 0);
    poke8(kWork + 173, 0);
    poke8(kWork + 166, 0);
    poke8(kWork + 167, 0);
  }
  void destination(uint32_t s, int32_t x, int32_t unused, int32_t z, int32_t turn) {
    const uint32_t a = kDestinations + 8 * s;
    poke16(a, uint32_t(x));
    poke16(a + 2, uint32_t(unused));
    poke16(a + 4, uint32_t(z));
    poke16(a + 6, uint32_t(turn));
  }
  void behaviour(uint32_t b) {
    poke8(kWork + 9, b);
    poke8(kWork + 10, 0);
  }
  // One frame of the main routine on a work not drawn: the random word,
  // the behaviour of +9 by address, then the animation call.
  void frame(const port_test::expected_call& anim) {
    expect_calls({{"rand"}, {peek32(kBehaviours + 4 * peek8(kWork + 9)), {kWork}}, anim});
    call(kMain, kWork);
  }
  void frames(int n, const port_test::expected_call& anim) {
    for (int i = 0; i < n; ++i) frame(anim);
  }
  static port_test::expected_call start(uint32_t anim) {
    return {"func_800322A8", {kWork, anim, 0u}};
  }
  const port_test::expected_call tick{"func_80032488", {kWork}};
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
};

// The class routine runs the set-up: drawn, 128 hit points, the point 256
// ahead, standing in state 1 with its first frame run (face open).
TEST_F(St05WalkerTest, TheSetUpStandsAndRunsItsFirstFrame) {
  // The walker as its placement leaves it, before the set-up.
  const auto placed = [&] {
    used_slot(kWork, 960);
    poke8(kWork, 1);
    put_words(kWork + 8, {0x03020100});
    put_words(kWork + 20, {0x00200010, 0x00000030});
    poke16(kWork + 86, 0x400);
  };
  placed();
  // The set-up's fields, then its first frame's: the previous place and
  // the 16.16 place and angles (the tilt cleared), the random word and the
  // idle's first step (face open, blink timer 10).
  std::vector<uint8_t> cleared = bytes(kWork, 960);
  for (uint32_t at : {84u, 85u, 88u, 89u}) cleared[at] = 0;
  const std::vector<field_value> set_up = merged({start_copies(cleared), {
      {0, 1, 3},         {8, 4, 0x00010001}, {16, 4, 0},       {44, 4, 0x00200010},
      {48, 4, 0x30},     {68, 4, 0},         {72, 4, 0},       {84, 2, 0},
      {88, 2, 0},        {110, 2, 128},      {120, 4, 0x80130B18}, {172, 1, 0},
      {173, 1, 0},       {176, 2, 128},      {178, 2, 128},    {272, 1, 9},
      {344, 2, 512},     {346, 2, 512},      {348, 2, 512},    {350, 2, 0x4210},
      {872, 2, 0},       {874, 2, 0x145},    {876, 4, 10},     {884, 4, 0x00200010},
      {888, 4, 0x30},    {92, 4, 0x04000000}}});
  expect_effect(kWork, set_up);
  expect_calls({{kInit, {kWork}}});
  call(kClass, kWork);
  EXPECT_EQ(words(kWork + 8, 1), (std::vector<uint32_t>{0x00010001}));  // standing, step 1
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek16(kWork + 110), 128u);
  EXPECT_EQ(peek32(kWork + 120), 0x80130B18u);
  EXPECT_EQ(peek8(kWork + 272), 9u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));  // scale 512
  ASSERT_EQ(calls_of("func_8002FFC4").size(), 1u);
  const port_test::call_words a = calls_of("func_8002FFC4")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 6),
            (std::vector<uint32_t>{kWork + 884, kWork + 28, 0x400, 256, 0, 0}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);

  // The set-up by its own entry: the model, the point ahead, animation 0,
  // then the main routine at once (drawn: with its shadow).
  placed();
  expect_effect(kWork, set_up);
  expect_calls({{"func_8002F9C4", {kWork, 0u}},
                {"func_8002FFC4", {kWork + 884, kWork + 28, 0x400u, 256u, 0u, 0u}},
                start(0),
                {"rand"},
                {kIdle, {kWork}},
                tick,
                {"func_8002C8CC", {kWork, 48u, 512u, 0u}}});
  call(kInit, kWork);
}

// Standing blinks: open 10 frames, shut 5, open 16 + (random & 63).
TEST_F(St05WalkerTest, StandingBlinks) {
  effects_not_stated("a run of frames: TheBehavioursOneFrameEach states the single frames");
  behaviour(0);
  std::vector<uint32_t> faces;
  for (int i = 0; i < 11 + 6 + 1; ++i) {
    frame(tick);
    faces.push_back(peek8(kWork + 272));
  }
  EXPECT_EQ(faces[10], 9u);
  EXPECT_EQ(faces[11], 10u);
  EXPECT_EQ(faces[16], 10u);
  EXPECT_EQ(faces[17], 9u);
  EXPECT_EQ(peek16(kWork + 876), 16u + 5);  // 0x145 & 63
}

// The gesture holds its animation until a hold frame, the startle sounds
// once; in step 2 both stand without blinking.
TEST_F(St05WalkerTest, GestureAndStartleEndStandingStill) {
  effects_not_stated("a run of frames: TheBehavioursOneFrameEach states the single frames");
  behaviour(1);
  frame(start(19));
  EXPECT_EQ(peek8(kWork + 172), 19u);
  frame(tick);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kWork + 167, 0x80);
  frame(start(0));
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  frames(40, tick);
  EXPECT_EQ(peek8(kWork + 272), 9u);

  behaviour(2);
  import_calls.clear();
  frame(start(33));
  frames(4, tick);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{218}));
  EXPECT_EQ(peek8(kWork + 172), 33u);
  EXPECT_EQ(peek8(kWork + 272), 7u);
}

// The walk turns toward the destination by its turn step and arrives on x
// and z alone (the second halfword is not read), raising flag 1562 +
// subtype once and standing without blinking.
TEST_F(St05WalkerTest, TheWalkArrivesOnXAndZOnce) {
  effects_not_stated("a run of frames: TheBehavioursOneFrameEach states the single frames");
  struct {
    int32_t x, z;
    bool arrives;
  } cases[] = {
      {1031, 1031, true}, {1032, 1032, false}, {1000 - 44, 1000, true}, {1000, 1000 + 46, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
    import_calls.clear();
    set_up();
    set_flag(1564, false);
    poke8(kWork + 3, 2);
    destination(2, 1000, -5000, 1000, 40);
    put_words(kWork + 20, {uint32_t(c.x) & 0xFFFF, uint32_t(c.z) & 0xFFFF});
    poke16(kWork + 86, 0xFF0);
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0x20u; });
    behaviour(3);
    frame(start(2));
    EXPECT_EQ(peek16(kWork + 100), 40u);
    EXPECT_EQ(peek16(kWork + 68), 128u);
    frame(c.arrives ? start(0) : tick);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 40u);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], kDestinations + 16);
    EXPECT_EQ(peek16(kWork + 86), 0x010u);  // 0xFF0 turned by 0x20 wraps within the circle
    EXPECT_EQ(flag(1564), c.arrives);
    EXPECT_EQ(peek8(kWork + 10), c.arrives ? 2u : 1u);
    if (!c.arrives) continue;
    EXPECT_EQ(peek16(kWork + 68), 0u);
    set_flag(1564, false);
    const uint32_t face = peek8(kWork + 272);
    frames(40, tick);
    EXPECT_FALSE(flag(1564));
    EXPECT_EQ(peek8(kWork + 272), face);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  }
}

// The walk blinks on its own timer: open eyes shut for 5 frames, shut ones
// open for 16 + (random & 31); an idle walker past its step 2 does nothing.
TEST_F(St05WalkerTest, TheWalkBlinks) {
  destination(0, 5000, 0, 5000, 40);
  poke8(kWork + 3, 0);
  poke8(kWork + 9, 3);
  poke8(kWork + 10, 1);
  poke16(kWork + 874, 0x0145);
  poke16(kWork + 100, 24);  // the turn step and the speed its step 0 set
  poke16(kWork + 68, 128);
  const struct {
    uint32_t face;
    int32_t timer;
    uint32_t face_after;
    int32_t timer_after;
  } cases[] = {{9, 0, 10, 5}, {10, 0, 9, 16 + 5}, {9, 3, 9, 2}, {10, 1, 10, 0}};
  for (const auto& c : cases) {
    poke8(kWork + 272, c.face);
    poke16(kWork + 876, uint32_t(c.timer));
    // Far from its destination: the turn (none) from the heading 0x300 by
    // the turn step 24 and the move at the work's speeds, no footstep (+166
    // is 0).
    expect_effect(kWork, {{272, 1, c.face_after}, {876, 2, uint16_t(c.timer_after)}});
    expect_calls({{"func_80031BEC", {kWork + 20, kDestinations, 0x300u, 24u}},
                  {"func_8002FEA4", {kWork, 128u, 0u, 0u}}});
    call(kWalk, kWork);
    EXPECT_EQ(peek8(kWork + 272), c.face_after) << c.face << " " << c.timer;
    EXPECT_EQ(peek_s16(kWork + 876), c.timer_after);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
  import_calls.clear();
  poke8(kWork + 9, 0);
  poke8(kWork + 10, 3);
  poke8(kWork + 272, 9);
  poke16(kWork + 876, 0);
  expect_effect(kWork, {});
  expect_calls({});
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork + 272), 9u);
  EXPECT_EQ(peek16(kWork + 876), 0u);
  EXPECT_TRUE(import_calls.empty());
}

// The request bit in the middle of a walk returns the walker to standing
// at the end of that frame; the forward speed keeps its value.
TEST_F(St05WalkerTest, TheStandRequestStopsAWalk) {
  effects_not_stated("a run of frames: TheBehavioursOneFrameEach states the single frames");
  destination(0, 5000, 0, 5000, 16);
  behaviour(3);
  frame(start(2));
  frame(tick);
  poke16(kWork + 872, 0x01);
  frame(tick);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 872), 0u);
  EXPECT_EQ(peek16(kWork + 68), 128u);
  import_calls.clear();
  frame(start(0));
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// Single frames over a pattern-filled work: the main routine around a test
// behaviour, and each step of the four behaviours, with their calls and
// every field they write.
TEST_F(St05WalkerTest, TheBehavioursOneFrameEach) {
  constexpr uint32_t kStub = 0x801E0100;  // the test's behaviour
  // The main routine: colour, the animation kept, the previous place, the
  // random word, the behaviour, the request, the animation, the shadow.
  const struct {
    const char* what;
    uint8_t flags;
    uint16_t request;
    bool new_animation;  // the behaviour asks for animation 5
    std::vector<port_test::expected_call> after;
    std::vector<field_value> writes;
  } mains[] = {
      {"drawn, animation kept", 0x02, 0x0000, false,
       {{"func_80032488", {kWork}}, {"func_8002C8CC", {kWork, 48u, 512u, 0u}}}, {}},
      {"hidden, a new animation", 0xFD, 0x8000, true, {{"func_800322A8", {kWork, 5u, 0u}}},
       {{172, 1, 5}}},
      {"the request: back to standing", 0x00, 0x8001, false, {{"func_80032488", {kWork}}},
       {{9, 1, 0}, {10, 2, 0}, {872, 2, 0x8000}}},
  };
  for (const auto& c : mains) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      poke8(kWork, c.flags);
      poke8(kWork + 9, 1);
      poke32(kBehaviours + 4, kStub);
      poke8(kWork + 172, 3);
      poke16(kWork + 872, c.request);
      by_address = [&](const port_test::address_call&) {
        if (c.new_animation) poke8(kWork + 172, 5);
        return 0u;
      };
      std::vector<field_value> writes = start_copies(bytes(kWork, 960));
      writes.insert(writes.end(), {{173, 1, 3}, {350, 2, 0x4210}, {874, 2, 0x145}});
      writes.insert(writes.end(), c.writes.begin(), c.writes.end());
      expect_effect(kWork, writes);
      std::vector<port_test::expected_call> calls{{"rand"}, {kStub, {kWork}}};
      calls.insert(calls.end(), c.after.begin(), c.after.end());
      expect_calls(calls);
      call(kMain, kWork);
    });
  }
  by_address = nullptr;
  put_words(kBehaviours, {kIdle, kGesture, kStartle, kWalk});

  // The behaviours. The random word +874 is 0x0145; the walker of
  // subtype 1 walks to (1000, 2000) with turn step 24, from (100, 300).
  destination(1, 1000, -7, 2000, 24);
  const port_test::expected_call turn{"func_80031BEC",
                                      {kWork + 20, kDestinations + 8, 0x100u, 24u}};
  const port_test::expected_call walk{"func_8002FEA4", {kWork, 128u, 3u, 4u}};
  const port_test::expected_call footstep{"Sound_call2", {215u, kWork + 20}};
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t step, face, mark;
    int16_t timer;
    int16_t x, z;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
    bool arrived;
  } cases[] = {
      {"stand, step 0", kIdle, 0, 10, 0, 7, 100, 300, {},
       {{10, 1, 1}, {172, 1, 0}, {272, 1, 9}, {876, 2, 10}}, false},
      {"stand, open", kIdle, 1, 9, 0, 3, 100, 300, {}, {{876, 2, 2}}, false},
      {"stand, shut the eyes", kIdle, 1, 9, 0, 0, 100, 300, {},
       {{10, 1, 2}, {272, 1, 10}, {876, 2, 5}}, false},
      {"stand, shut", kIdle, 2, 10, 0, 4, 100, 300, {}, {{876, 2, 3}}, false},
      {"stand, open the eyes", kIdle, 2, 10, 0, 0, 100, 300, {},
       {{10, 1, 1}, {272, 1, 9}, {876, 2, 16 + 5}}, false},
      {"gesture, step 0", kGesture, 0, 9, 0, 3, 100, 300, {},
       {{10, 1, 1}, {172, 1, 19}, {272, 1, 10}}, false},
      {"gesture playing", kGesture, 1, 10, 0x7F, 3, 100, 300, {}, {}, false},
      {"gesture at a hold frame", kGesture, 1, 10, 0x80, 3, 100, 300, {},
       {{10, 1, 2}, {172, 1, 0}, {272, 1, 9}}, false},
      {"gesture, step 2 stands", kGesture, 2, 10, 0x80, 0, 100, 300, {}, {}, false},
      {"startle, step 0", kStartle, 0, 9, 0, 3, 100, 300, {{"Sound_call2", {218u, kWork + 20}}},
       {{10, 1, 1}, {172, 1, 33}, {272, 1, 7}}, false},
      {"startle, later", kStartle, 1, 7, 0, 3, 100, 300, {}, {}, false},
      {"walk, step 0", kWalk, 0, 10, 0, 3, 100, 300, {},
       {{10, 1, 1}, {68, 2, 128}, {100, 2, 24}, {172, 1, 2}, {272, 1, 9}, {876, 2, 10}}, false},
      {"walk, far", kWalk, 1, 9, 0, 3, 100, 300, {turn, walk}, {{86, 2, 0x107}, {876, 2, 2}},
       false},
      {"walk, eyes shut", kWalk, 1, 9, 0, 0, 100, 300, {turn, walk},
       {{86, 2, 0x107}, {272, 1, 10}, {876, 2, 5}}, false},
      {"walk, eyes open", kWalk, 1, 10, 0, 0, 100, 300, {turn, walk},
       {{86, 2, 0x107}, {272, 1, 9}, {876, 2, 16 + 5}}, false},
      {"walk, a footstep frame", kWalk, 1, 9, 1, 3, 100, 300, {footstep, turn, walk},
       {{86, 2, 0x107}, {876, 2, 2}}, false},
      {"walk, arrived (44 along x)", kWalk, 1, 9, 0, 3, 1000 - 44, 2000, {turn, walk},
       {{10, 1, 2}, {68, 2, 0}, {86, 2, 0x107}, {172, 1, 0}, {876, 2, 2}}, true},
      {"walk, step 2 stands", kWalk, 2, 9, 1, 0, 100, 300, {}, {}, false},
  };
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 7u; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      set_flag(1563, false);
      fill_pattern(kWork, 960);
      put_fields(kWork, {{3, 1, 1},
                         {9, 1, 1},
                         {10, 1, c.step},
                         {20, 2, uint16_t(c.x)},
                         {24, 2, uint16_t(c.z)},
                         {68, 2, 128},
                         {70, 2, 3},
                         {72, 2, 4},
                         {86, 2, 0x100},
                         {100, 2, 24},
                         {166, 1, c.step == 1 && c.routine == kWalk ? c.mark : 0u},
                         {167, 1, c.routine == kGesture ? c.mark : 0u},
                         {272, 1, c.face},
                         {874, 2, 0x0145},
                         {876, 2, uint16_t(c.timer)}});
      expect_effect(kWork, c.writes);
      std::vector<port_test::expected_call> calls = c.calls;
      if (c.arrived) calls.push_back({"Sce_flag_on", {1563u}});
      expect_calls(calls);
      call(c.routine, kWork);
      EXPECT_EQ(flag(1563), c.arrived);
    });
  }
}

}  // namespace st05_walker_test
