// The floating pickup, on q5_st05's copy and q5_st0e's: its start, the frame (shadow by tilt,
// the lifted attack volume), the rise and bob, the touch, the bounce's
// slowing spin, the hop, the take that sets flag 1553 once, and (on
// q5_st0e's rows) the behaviour routine of its second state.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace pickup_test {

namespace {

// A module's copy: its routines, its state table and shape record, and
// where the module carries it, the behaviour routine with its table.
struct pickup_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, float_, show, bounce, hop, take;
  uint32_t states, body;
  uint32_t prop_main, behaviours;
};
const pickup_copy kCopies[] = {
    {"st05", &q5_st05::kModule, 0x801228EC, 0x80122A9C, 0x80122C54, 0x80122E74, 0x80122E88,
     0x80122FE4, 0x80123094, 0x80132184, 0x801321A8, 0, 0},
    {"st0e", &q5_st0e::kModule, 0x801057F8, 0x801059A8, 0x80105B60, 0x80105D80, 0x80105D94,
     0x80105EF0, 0x80105FA0, 0x801103CC, 0x801103F0, 0x80105AB0, 0x801103D8},
};

constexpr uint32_t kWork = 0x8009CF88;  // slot 0 of the 268-byte pool, id 96
constexpr uint32_t kMask268 = 0x800987CC;
constexpr uint32_t kPending268 = 0x80098808;
constexpr uint32_t kSine = 0x800BBCF8;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kStateRoutine = 0x801E0000;  // a routine no loaded overlay holds

class PickupTest : public port_test::StageLibraryTest,
                   public testing::WithParamInterface<pickup_copy> {
 protected:
  PickupTest()
      : StageLibraryTest({GetParam().module}),
        cp(GetParam()),
        kMain(cp.main),
        kInit(cp.init),
        kFloat(cp.float_),
        kShow(cp.show),
        kBounce(cp.bounce),
        kHop(cp.hop),
        kTake(cp.take),
        kStates(cp.states),
        kBody(cp.body) {
    load(cp.module);
    for (const char* quiet : {"func_8002F9C4", "func_8002C8CC", "Sound_call", "RotMatrixYXZ"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scale = words(c.args[1], 3);
      return 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x1357u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (contacts.empty()) return 0u;
      const uint32_t r = contacts.front();
      contacts.pop_front();
      return r;
    });
    answer_import("func_800341BC", [this](const port_test::import_call&) {
      lifted_y = peek_s16(kWork + 22);
      return 0u;
    });
    poke32(kMask268, 0x80000000);
    poke8(kWork, 1);
    poke8(kWork + 1, 96);
    // Placed at (700, -300, 500), the player far away.
    put_words(kWork + 20, {700u | uint32_t(uint16_t(-300)) << 16, 500});
    put_words(kWork + 28, {700u << 16, uint32_t(-300) << 16, 500u << 16});
    player_at(5000, 0, 5000);
  }
  void player_at(int32_t x, int32_t y, int32_t z) {
    put_words(kPlayerPos, {uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16, uint32_t(uint16_t(z))});
  }
  // The start's calls: the model bound, the model matrix from the angles
  // +84 into +140, scaled by 512.
  std::vector<port_test::expected_call> start_calls() {
    return {{"func_8002F9C4", {kWork, 0u}},
            {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
            {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
  }
  // Every byte the start writes, placed at (700, -300, 500) and facing
  // `heading`.
  std::vector<field_value> start_fields(uint32_t heading) {
    return {{0, 1, 0x07},       {8, 4, 0x00000101}, {16, 4, 0},
            {68, 4, 0},         {72, 4, 0},         {84, 2, 1024},
            {86, 2, heading},   {88, 2, 0},         {90, 2, 0},
            {100, 4, 0},        {110, 2, 1024},     {112, 4, 0},
            {116, 4, 0},        {120, 4, kBody},    {172, 4, 0xFED402BC},
            {176, 4, 0x1F4},    {180, 4, 0x808080}, {188, 2, 0},
            {192, 2, 0},        {194, 2, 0}};
  }
  // The start on the work, placed facing eighth `eighth` (+12 bit 3 set).
  void start(uint32_t eighth) {
    poke8(kWork + 12, 0x08 | eighth);
    expect_calls(start_calls());
    expect_effect(kWork, start_fields(eighth * 512));
    call(kInit, kWork);
  }
  // One frame of the float's turn and bob with phase `phase` around the
  // base +78 at amplitude +70: rx toward 0 and rz toward 1024 by 16, ry
  // on by 32, the next phase, the lift word and y from the sine table.
  std::vector<field_value> bob_fields(uint32_t phase) {
    return bob_fields(phase, peek_s16(kWork + 70), peek_s16(kWork + 78));
  }
  std::vector<field_value> bob_fields(uint32_t phase, int32_t amplitude, int32_t base) {
    const uint32_t rx = peek16(kWork + 84), ry = peek16(kWork + 86), rz = peek16(kWork + 88);
    const int32_t y = int16_t(base +
                              ((int32_t(peek_s16(kSine + 2 * phase)) * amplitude) >> 12));
    return {{84, 2, rx ? (rx - 16) & 0xFFF : 0u},
            {86, 2, (ry + 32) & 0xFFF},
            {88, 2, rz == 1024 ? 1024u : (rz + 16) & 0xFFF},
            {192, 2, (phase + 1) & 63},
            {32, 4, uint32_t(amplitude) << 12},
            {22, 2, uint32_t(y) & 0xFFFF}};
  }
  // 16.16 to whole units, halves up.
  static uint32_t whole(int32_t v) { return uint32_t((v + 0x8000) >> 16) & 0xFFFF; }
  // One frame of the bounce's move (velocity +68 by acceleration +76, the
  // 16.16 place by 256 x velocity, rounded into +20) and, on the floor, the
  // slowing turn: acceleration x and z cleared, velocity x and z halved,
  // the heading on by the spin, the spin down 32, the volume (and with
  // spin 0 the restart) requested.
  std::vector<field_value> bounce_fields(bool floor) {
    std::vector<field_value> out;
    int16_t v[3];
    for (uint32_t i = 0; i < 3; ++i) {
      v[i] = int16_t(peek_s16(kWork + 68 + 2 * i) + peek_s16(kWork + 76 + 2 * i));
      const int32_t place = peek_s32(kWork + 28 + 4 * i) + v[i] * 256;
      out.push_back({28 + 4 * i, 4, uint32_t(place)});
      out.push_back({20 + 2 * i, 2, whole(place)});
    }
    if (floor) {
      v[0] = int16_t(v[0] >> 1);
      v[2] = int16_t(v[2] >> 1);
      const int32_t spin = peek_s16(kWork + 102);
      out.push_back({76, 2, 0});
      out.push_back({80, 2, 0});
      out.push_back({102, 2, uint32_t(spin - 32) & 0xFFFF});
      out.push_back({86, 2, (peek16(kWork + 86) + uint32_t(spin)) & 0xFFF});
      out.push_back({188, 2, peek16(kWork + 188) | (spin == 0 ? 3u : 2u)});
    }
    for (uint32_t i = 0; i < 3; ++i) out.push_back({68 + 2 * i, 2, uint32_t(uint16_t(v[i]))});
    return out;
  }
  // One frame of the hop in step 0 or 1: the speed (-50 at the start, then
  // +70) on by the gravity 4 into +70, y by the speed, the 16.16 y from it;
  // on the floor step 2 and the restart requested.
  std::vector<field_value> hop_fields(bool floor) {
    const uint32_t step = peek8(kWork + 10);
    const int32_t v = step == 0 ? -50 : peek_s16(kWork + 70);
    const int32_t y = int16_t(peek_s16(kWork + 22) + v);
    std::vector<field_value> out = {{70, 2, uint32_t(v + 4) & 0xFFFF},
                                    {22, 2, uint32_t(y) & 0xFFFF},
                                    {32, 4, uint32_t(y) << 16}};
    if (step == 0) {
      out.push_back({10, 1, 1});
      out.push_back({78, 2, 4});
      out.push_back({0, 1, peek8(kWork) | 2u});
    }
    if (floor) {
      out.push_back({10, 1, 2});
      out.push_back({188, 2, peek16(kWork + 188) | 1u});
    }
    return out;
  }
  bool taken_flag() { return flag(1553); }
  int32_t y() { return peek_s16(kWork + 22); }

  const pickup_copy cp;
  const uint32_t kMain, kInit, kFloat, kShow, kBounce, kHop, kTake, kStates, kBody;
  std::deque<uint32_t> contacts;
  std::vector<uint32_t> scale;
  int32_t lifted_y = 0;
};

TEST_P(PickupTest, TheStartTiltsItFacingItsPlacedEighth) {
  poke8(kWork + 12, 0x0B);  // eighth 3
  fill(kWork + 84, 40, 0x55);
  fill(kWork + 112, 8, 0x55);
  fill(kWork + 68, 8, 0x55);
  poke32(kWork + 188, 0xFFFFFFFF);
  put_words(kWork + 192, {0xFFFFFFFF});
  const std::vector<uint8_t> before = bytes(kWork, 268);
  expect_calls(start_calls());
  call(kInit, kWork);
  // Every byte the start writes, and nothing else of the work.
  EXPECT_TRUE(writes_only(kWork, before,
                          {{0, 1, 0x07},       {8, 4, 0x00000101}, {16, 4, 0},
                           {68, 4, 0},         {72, 4, 0},         {84, 2, 1024},
                           {86, 2, 1536},      {88, 2, 0},         {90, 2, 0},
                           {100, 4, 0},        {110, 2, 1024},     {112, 4, 0},
                           {116, 4, 0},        {120, 4, kBody},    {172, 4, 0xFED402BC},
                           {176, 4, 0x1F4},    {180, 4, 0x808080}, {188, 2, 0},
                           {192, 2, 0},        {194, 2, 0}}));
  EXPECT_EQ(peek8(kWork), 0x07u);
  expect_svector(kWork + 84, 1024, 3 * 512, 0);
  EXPECT_EQ(peek16(kWork + 90), 0u);
  EXPECT_EQ(peek32(kWork + 100), 0u);
  EXPECT_EQ(words(kWork + 112, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(words(kWork + 68, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(words(kWork + 172, 2), words(kWork + 20, 2));
  EXPECT_EQ(peek16(kWork + 110), 1024u);
  EXPECT_EQ(peek32(kWork + 120), kBody);
  EXPECT_EQ(peek32(kWork + 180), 0x808080u);
  EXPECT_EQ(peek16(kWork + 188), 0u);
  EXPECT_EQ(peek32(kWork + 192), 0u);
  EXPECT_EQ(peek32(kWork + 8), 0x00000101u);
  EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
  // The model matrix at +140 from the angles at +84, then scaled.
  const auto rotations = calls_of("RotMatrixYXZ");
  ASSERT_EQ(rotations.size(), 1u);
  EXPECT_EQ(rotations[0].args[0], kWork + 84);
  EXPECT_EQ(rotations[0].args[1], kWork + 140);
  const auto scales = calls_of("ScaleMatrix");
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0].args[0], kWork + 140);
  const auto binds = calls_of("func_8002F9C4");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].args[0], kWork);
  EXPECT_EQ(binds[0].args[1], 0u);
}

// The frame: previous copies, a random word, the state's routine, the
// model matrix, a shadow that shrinks with the tilt rz (only while drawn)
// and, when it carries one, the attack volume registered 32 units higher.
TEST_P(PickupTest, TheFramesShadowAndLiftedVolume) {
  const struct {
    uint32_t flags, requests;
    int32_t rz;
    bool shadow;
    uint32_t size, second;
    bool volume;
  } cases[] = {
      {0x03, 0, 1024, true, 34, 512, false},
      {0x03, 2, 0, true, 50, 704, true},
      {0x01, 2, 0, false, 0, 0, true},
      {0x02, 2, 0, true, 50, 704, false},  // not alive
  };
  poke32(kStates + 4, kStateRoutine);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " rz " << c.rz);
    poke8(kWork, c.flags);
    poke8(kWork + 8, 1);
    poke16(kWork + 88, uint32_t(c.rz));
    poke16(kWork + 188, c.requests);
    const size_t shadows = calls_of("func_8002C8CC").size();
    const size_t volumes = calls_of("func_800341BC").size();
    address_calls.clear();
    std::vector<port_test::expected_call> calls = {
        {"rand"},
        {kStateRoutine, {kWork}},
        {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
        {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
    if (c.shadow) calls.push_back({"func_8002C8CC", {kWork, c.size, c.second, 0u}});
    if (c.volume)
      calls.push_back({"func_800341BC", {kWork + 20, 32u, 0u, 0x8000u, 96u, kWork + 196,
                                         0x04880000u, 0u, 128u}});
    expect_calls(calls);
    // The previous copies and the random word; the lift for the volume is
    // put back.
    std::vector<field_value> fields = start_copies(bytes(kWork, 268));
    fields.push_back({190, 2, 0x1357});
    expect_effect(kWork, fields);
    call(kMain, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kStateRoutine);
    EXPECT_EQ(peek16(kWork + 190), 0x1357u);
    EXPECT_EQ(words(kWork + 44, 2), words(kWork + 20, 2));
    EXPECT_EQ(words(kWork + 52, 4), words(kWork + 28, 4));
    const auto s = calls_of("func_8002C8CC");
    ASSERT_EQ(s.size(), shadows + (c.shadow ? 1 : 0));
    if (c.shadow) {
      EXPECT_EQ(s.back().args[0], kWork);
      EXPECT_EQ(s.back().args[1], c.size);
      EXPECT_EQ(s.back().args[2], c.second);
    }
    const auto v = calls_of("func_800341BC");
    ASSERT_EQ(v.size(), volumes + (c.volume ? 1 : 0));
    if (c.volume) {
      EXPECT_EQ(lifted_y, -332);
      EXPECT_EQ(v.back().args[0], kWork + 20);
      EXPECT_EQ(v.back().args[1], 32u);
      EXPECT_EQ(v.back().args[2], 0u);
      EXPECT_EQ(v.back().args[3], 0x8000u);
      EXPECT_EQ(v.back().args[4], 96u);
      EXPECT_EQ(v.back().args[5], kWork + 196);
      EXPECT_EQ(v.back().args[6], 0x04880000u);
      EXPECT_EQ(v.back().args[7], 0u);
      EXPECT_EQ(v.back().args[8], 128u);
      EXPECT_EQ(peek_s32(kWork + 32), -300 * 65536);
    }
    EXPECT_EQ(y(), -300);
  }
}

// The float: rising 2 a frame while its timer runs, then bobbing on the
// sine table around where it stopped, tilting upright and turning.
TEST_P(PickupTest, TheFloatRisesThenBobs) {
  start(1);  // placed facing eighth 1: heading 512
  const std::vector<uint8_t> before = bytes(kWork, 268);
  call(kFloat, kWork);
  // The first frame over the whole work: the rise's step, timer, lift and
  // amplitude word (the start cleared +70), and nothing else.
  EXPECT_TRUE(writes_only(kWork, before,
                          {{0, 1, 0x07}, {10, 1, 1}, {22, 2, 0xFED2}, {32, 4, 0}, {192, 2, 59}}));
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 192), 59u);
  EXPECT_EQ(y(), -302);
  expect_effect(kWork, {{22, 2, uint32_t(-304) & 0xFFFF}, {32, 4, 0}, {192, 2, 58}});
  call(kFloat, kWork);
  EXPECT_EQ(y(), -304);
  EXPECT_EQ(peek16(kWork + 192), 58u);
  poke16(kWork + 192, 1);  // the last rising frame
  expect_effect(kWork, {{22, 2, uint32_t(-306) & 0xFFFF}, {32, 4, 0}, {192, 2, 0}});
  call(kFloat, kWork);
  EXPECT_EQ(y(), -306);
  // The timer runs out: bob from phase 0 around y -306.
  poke16(kSine, 0);
  poke16(kSine + 2, 1024);
  poke16(kSine + 4, uint32_t(-4096));
  // Step 2 with amplitude 16 around y -306, then the bob with phase 0.
  std::vector<field_value> first_bob = bob_fields(0, 16, -306);
  for (const field_value& f : std::vector<field_value>{
           {10, 1, 2}, {70, 2, 16}, {78, 2, uint32_t(-306) & 0xFFFF}})
    first_bob.push_back(f);
  expect_effect(kWork, first_bob);
  call(kFloat, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek16(kWork + 70), 16u);
  EXPECT_EQ(peek16(kWork + 78), uint32_t(uint16_t(-306)));
  EXPECT_EQ(y(), -306);
  EXPECT_EQ(peek16(kWork + 192), 1u);
  expect_svector(kWork + 84, 1008, 512 + 32, 16);
  EXPECT_EQ(peek_s32(kWork + 32), 16 << 12);
  const struct {
    uint32_t phase;
    int32_t y;
    uint32_t next;
  } bob[] = {{1, -302, 2}, {2, -322, 3}, {64, -306, 1}};
  for (const auto& b : bob) {
    SCOPED_TRACE(b.phase);
    poke16(kWork + 192, b.phase);
    expect_effect(kWork, bob_fields(b.phase & 63));
    call(kFloat, kWork);
    EXPECT_EQ(y(), b.y);
    EXPECT_EQ(peek16(kWork + 192), b.next);
  }
  // Upright and turned: rx stays 0, rz stays 1024.
  put_words(kWork + 84, {0 | 4090u << 16, 1024});
  expect_effect(kWork, bob_fields(peek16(kWork + 192) & 63));
  call(kFloat, kWork);
  expect_svector(kWork + 84, 0, (4090 + 32) & 0xFFF, 1024);
}

// The touch: within 127 units of height and less than 32 units away; it
// switches to routine 4 with a fresh step, in any step of the float.
TEST_P(PickupTest, TheTouchNeedsHeightAndReach) {
  const struct {
    const char* what;
    int32_t dx, dy, dz;
    uint32_t step;
    bool touched;
  } cases[] = {
      {"on it", 0, 0, 0, 3, true},
      {"128 above", 0, -128, 0, 3, false},
      {"127 above", 0, -127, 0, 3, true},
      {"127 below", 0, 127, 0, 3, true},
      {"exactly 32 away", 32, 0, 0, 3, false},
      {"31 away", 0, 0, -31, 3, true},
      {"22, 22 (968)", 22, 0, 22, 3, true},
      {"23, 23 (1058)", -23, 0, 23, 3, false},
      {"while rising", 0, 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(0);
    poke8(kWork + 10, c.step);
    poke8(kWork + 11, 9);
    const int32_t at = y();
    player_at(700 + c.dx, at + c.dy, 500 + c.dz);
    const size_t sounds = calls_of("Sound_call").size();
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    // Step 0 starts the rise: step 1, the timer 59, drawn, two units up.
    if (c.step == 0)
      fields = {{0, 1, 0x07}, {10, 1, 1}, {192, 2, 59}, {32, 4, 0},
                {22, 2, uint32_t(at - 2) & 0xFFFF}};
    if (c.touched) {
      calls.push_back({"Sound_call", {5u, 0u, 0u}});
      for (const field_value& f : std::vector<field_value>{{9, 1, 4}, {10, 1, 0}, {11, 1, 0}})
        fields.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kFloat, kWork);
    const auto s = calls_of("Sound_call");
    ASSERT_EQ(s.size(), sounds + (c.touched ? 1 : 0));
    if (c.touched) {
      EXPECT_EQ(s.back().args[0], 5u);
      EXPECT_EQ(peek8(kWork + 9), 4u);
      EXPECT_EQ(peek16(kWork + 10), 0u);
    } else {
      EXPECT_EQ(peek8(kWork + 9), 1u);
    }
    put_words(kWork + 20, {700u | uint32_t(uint16_t(-300)) << 16, 500});
  }
}

TEST_P(PickupTest, TheTakeReleasesAndSetsItsFlagOnce) {
  // As the touch leaves it: routine 4 with a fresh step.
  poke8(kWork + 9, 4);
  poke16(kWork + 10, 0);
  expect_calls({{"func_800318D8", {kWork}}, {"Sce_flag_on", {1553u}}});
  expect_effect(kWork, {{0, 1, 0}, {10, 1, 1}});
  call(kTake, kWork);
  EXPECT_EQ(peek8(kWork), 0u);
  EXPECT_EQ(peek32(kPending268), 0x80000000u);
  EXPECT_TRUE(taken_flag());
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke32(kPending268, 0);
  expect_calls({});
  expect_effect(kWork, {});
  call(kTake, kWork);
  EXPECT_EQ(peek32(kPending268), 0u) << "no second release";
  EXPECT_EQ(calls_of("Sce_flag_on").size(), 1u);
}

// The bounce flies on velocity and acceleration (1/256 units); each frame
// on the floor halves the sideways speed and turns it by a spin slowing by
// 32 from 1024, and carries the attack volume; the 33rd floor frame
// (spin 0) asks for a restart.
TEST_P(PickupTest, TheBounceSpinsDownOnTheFloor) {
  start(3);  // placed facing eighth 3: heading 1536
  poke8(kWork + 9, 2);
  put_words(kWork + 68, {uint32_t(512) | uint32_t(uint16_t(-256)) << 16, uint32_t(uint16_t(-128))});
  put_words(kWork + 76, {uint32_t(64) | 32u << 16, 16});
  const std::vector<port_test::expected_call> move_calls = {
      {"func_80030150", {kWork + 28, kWork + 20}}, {"func_8004B414", {kWork}}};
  expect_calls(move_calls);
  // Step 0: step 1, the spin 1024, drawn; then the first move.
  std::vector<field_value> fields = bounce_fields(false);
  for (const field_value& f : std::vector<field_value>{{0, 1, 0x07}, {10, 1, 1}, {102, 2, 1024}})
    fields.push_back(f);
  expect_effect(kWork, fields);
  call(kBounce, kWork);
  EXPECT_EQ(peek8(kWork), 0x07u);
  expect_svector(kWork + 68, 576, -224, -112);
  EXPECT_EQ(peek_s32(kWork + 28), (700 << 16) + 576 * 256);
  EXPECT_EQ(peek16(kWork + 102), 1024u) << "no floor yet";
  EXPECT_EQ(peek16(kWork + 188), 0u);
  uint32_t heading = 1536;
  for (int32_t frame = 1; frame <= 33; ++frame) {
    SCOPED_TRACE(frame);
    const int32_t spin = peek_s16(kWork + 102);
    EXPECT_EQ(spin, 1024 - 32 * (frame - 1));
    contacts = {0x1000};
    expect_calls(move_calls);
    expect_effect(kWork, bounce_fields(true));
    call(kBounce, kWork);
    heading = (heading + uint32_t(spin)) & 0xFFF;
    EXPECT_EQ(peek16(kWork + 86), heading);
    EXPECT_EQ(peek16(kWork + 188), frame < 33 ? 2u : 3u);
    if (frame == 1) {
      expect_svector(kWork + 76, 0, 32, 0);
      EXPECT_EQ(peek_s16(kWork + 68), 320);
      EXPECT_EQ(peek_s16(kWork + 72), -48);
    }
  }
  EXPECT_EQ(heading, 2048u) << "the floor frames turn it by four turns and an eighth";
}

// The hop rises 50, 46, 42 ... units a frame and ends on the floor with a
// restart request.
TEST_P(PickupTest, TheHopRisesAndLands) {
  start(0);
  poke8(kWork + 9, 3);
  const int32_t ys[] = {-350, -396, -438};
  for (int32_t expected : ys) {
    expect_calls({{"func_8004B414", {kWork}}});
    expect_effect(kWork, hop_fields(false));
    call(kHop, kWork);
    EXPECT_EQ(y(), expected);
    EXPECT_EQ(peek_s32(kWork + 32), expected * 65536);
  }
  EXPECT_EQ(peek_s16(kWork + 70), -38);
  contacts = {0x1000};
  expect_calls({{"func_8004B414", {kWork}}});
  expect_effect(kWork, hop_fields(true));
  call(kHop, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek16(kWork + 188), 1u);
  const int32_t landed = y();
  expect_calls({});
  expect_effect(kWork, {});
  call(kHop, kWork);
  EXPECT_EQ(y(), landed) << "step 2 does nothing";
  // Show only becomes drawn.
  poke8(kWork, 1);
  expect_calls({});
  expect_effect(kWork, {{0, 1, 3}});
  call(kShow, kWork);
  EXPECT_EQ(peek8(kWork), 3u);
}

// The behaviour routine: the behaviour by +9 runs on the work, the
// position is copied for drawing into +172, and a request (bit 0 of +188)
// sends it back to behaviour 0 step 0 after the frame, the other request
// bits kept.
TEST_P(PickupTest, TheBehaviourRoutineRunsItsRowAndHonoursTheRequest) {
  if (cp.prop_main == 0) GTEST_SKIP() << "no behaviour routine among this copy's rows";
  const struct {
    uint32_t request;
    bool back;
  } cases[] = {{0x0003, true}, {0x0002, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    poke32(cp.behaviours + 4 * 2, kStateRoutine);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 2);
    poke16(kWork + 10, 0x0507);
    poke16(kWork + 188, c.request);
    put_words(kWork + 20, {0x0123FED4, 0x00000789});
    fill(kWork + 172, 8, 0x55);
    address_calls.clear();
    expect_calls({{kStateRoutine, {kWork}}});
    expect_effect(kWork, {{172, 4, 0x0123FED4}, {176, 4, 0x00000789},
                          {9, 1, c.back ? 0u : 2u}, {10, 2, c.back ? 0u : 0x0507u},
                          {188, 2, 0x0002}});
    call(cp.prop_main, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kStateRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(words(kWork + 172, 2), (std::vector<uint32_t>{0x0123FED4, 0x00000789}));
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), c.back ? 0u : 2u);
    EXPECT_EQ(peek16(kWork + 10), c.back ? 0u : 0x0507u);
    EXPECT_EQ(peek16(kWork + 188), 0x0002u);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, PickupTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<pickup_copy>& i) { return i.param.name; });

}  // namespace

}  // namespace pickup_test
