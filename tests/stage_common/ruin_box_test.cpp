// The ruin boxes on each stage's copy (00, 09, 0E, 13, 14, 1A, 1D): the
// set-up and its offset point, the content and player tests, the treasure
// box's examination and hand-over, the box gun from its message to its
// bursts, its damage, its shot and its break, and the kinds' frame routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/object_services_fixture.h"

namespace ruin_box_test {

namespace {

using namespace st00_test;
using port_test::any_word;
using port_test::expected_call;

// One stage's copy of the boxes: its routines, the gun's mode table, the
// records the set-up stores (+16, +120), and the kinds' frame routine with
// its table (0: the stage has none).
struct box_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, chest, gun_main, msg_run, gun_wait, gun_fire, gun_break, has_item, player_at,
      gun_damage, offset, gun_shot;
  uint32_t gun_modes, record16, record120, kinds_main, kinds;
};

const box_copy kCopies[] = {
    {"Stage00", &q5_st00::kModule, 0x80106974, 0x80106B10, 0x80106F48, 0x80107060, 0x801071C0,
     0x80107230, 0x8010730C, 0x801073A4, 0x801073F0, 0x80107488, 0x801074F0, 0x801075D0,
     0x8011C028, 0x8011C03C, 0x8011C048, 0, 0},
    {"Stage09", &q5_st09::kModule, 0x80109FA0, 0x8010A13C, 0x8010A574, 0x8010A68C, 0x8010A7EC,
     0x8010A85C, 0x8010A938, 0x8010A9D0, 0x8010AA1C, 0x8010AAB4, 0x8010AB1C, 0x8010ABFC,
     0x8011DFC4, 0x8011DFD8, 0x8011DFE4, 0x80109ED4, 0x8011DFBC},
    {"Stage0E", &q5_st0e::kModule, 0x801012F0, 0x8010148C, 0x801018C4, 0x801019DC, 0x80101B3C,
     0x80101BAC, 0x80101C88, 0x80101D20, 0x80101D6C, 0x80101E04, 0x80101E6C, 0x80101F4C,
     0x8011029C, 0x801102B0, 0x801102BC, 0x80101224, 0x80110294},
    {"Stage13", &q5_st13::kModule, 0x8010B9F0, 0x8010BB8C, 0x8010BFC4, 0x8010C0DC, 0x8010C23C,
     0x8010C2AC, 0x8010C388, 0x8010C420, 0x8010C46C, 0x8010C504, 0x8010C56C, 0x8010C64C,
     0x80118448, 0x8011845C, 0x80118468, 0x8010B924, 0x80118440},
    {"Stage14", &q5_st14::kModule, 0x801080F4, 0x80108290, 0x801086C8, 0x801087E0, 0x80108940,
     0x801089B0, 0x80108A8C, 0x80108B24, 0x80108B70, 0x80108C08, 0x80108C70, 0x80108D50,
     0x80115AFC, 0x80115B10, 0x80115B1C, 0x80108028, 0x80115AF4},
    {"Stage1A", &q5_st1a::kModule, 0x8010CA38, 0x8010CBD4, 0x8010D00C, 0x8010D124, 0x8010D284,
     0x8010D2F4, 0x8010D3D0, 0x8010D468, 0x8010D4B4, 0x8010D54C, 0x8010D5B4, 0x8010D694,
     0x80131E18, 0x80131E2C, 0x80131E38, 0x8010C96C, 0x80131E10},
    {"Stage1D", &q5_st1d::kModule, 0x8011309C, 0x80113238, 0x80113670, 0x80113788, 0x801138E8,
     0x80113958, 0x80113A34, 0x80113ACC, 0x80113B18, 0x80113BB0, 0x80113C18, 0x80113CF8,
     0x801155CC, 0x801155E0, 0x801155EC, 0x80112FD0, 0x801155C4},
};

constexpr uint32_t kExamine = 0x800B5334;
constexpr uint32_t kPlayerMode = 0x800B51B8;
constexpr uint32_t kPlayerPose = 0x800B55F8;
constexpr uint32_t kWindowState = 0x80098A5B;
constexpr uint32_t kClosedMessageWord = 0x8008CE74;
constexpr uint32_t kOut = 0x80182000;

class RuinBoxTest : public St00Test, public testing::WithParamInterface<box_copy> {
 protected:
  RuinBoxTest() : St00Test(GetParam().module), cp(GetParam()) {
    put_row(0, {6, 0, 0, 0, 0, 0});
    // The treasure box holds the player for its hand-over (state, pose,
    // examine target); the gun aims through the player's target point.
    writes_player_state();
    writes_player_hold();
    writes_player_talk_target();
    writes_player_target_point();
    for (const char* quiet : {"func_80051B68", "func_8005C150", "func_80063BC8", "Obj_work_flag_change",
                              "func_80042314", "MojiTaskExec", "func_80030418"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold ? 1u : 0u; });
    // The rotation about y by quarter turns, and its product with a vector.
    answer_import("RotMatrixY", [this](const port_test::import_call& c) {
      turn = c.args[0];
      return 0u;
    });
    answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
      const int32_t x = peek_s16(c.args[1]), y = peek_s16(c.args[1] + 2), z = peek_s16(c.args[1] + 4);
      int32_t rx = x, rz = z;
      switch ((turn >> 10) & 3) {
        case 1: rx = z, rz = -x; break;
        case 2: rx = -x, rz = -z; break;
        case 3: rx = -z, rz = x; break;
        default: break;
      }
      put_svector(c.args[2], rx, y, rz);
      return 0u;
    });
  }
  void box(uint32_t state, int32_t number, uint32_t kind, uint32_t content) {
    poke8(kWork + 8, state);
    poke8(kWork + 12, uint32_t(number));
    poke8(kWork + 13, kind);
    poke8(kWork + 14, content);
  }

  // Every frame of the treasure box ends with its contact entry and its
  // hit volume (size 40 at its position, slot 32, the hit word +800).
  static std::vector<expected_call> chest_frame_calls() {
    return {{"func_80051B68", {kWork, 1, 0, 0}},
            {"func_800341BC", {kWork + 20, 40, 0, 0x8000, 32, kWork + 800, 0x04000000, 0, 128}}};
  }
  // The offset's turn about y and its product with the local vector.
  static std::vector<expected_call> offset_calls(uint32_t angle) {
    return {{"RotMatrixY", {angle, any_word}}, {"ApplyMatrixSV", {any_word, any_word, any_word}}};
  }

  // The player test's copy of the player's position (8 bytes) into the
  // player's reference point +196.
  void expect_player_reference() {
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 8; ++i) f.push_back({i, 1, peek8(kPlayerPos + i)});
    expect_effect(kPlayer + 196, 8, f);
  }
  // A work as its pool's allocator hands it out: the halfword +2 cleared,
  // run flags 3 in +6 with +4, +5, +7 and the words +8, +12, +16 cleared,
  // and for a 268-byte work also the words +116 and +120.
  static std::vector<field_value> allocated(bool large) {
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) f.insert(f.end(), {{116, 4, 0}, {120, 4, 0}});
    return f;
  }

  const box_copy& cp;
  bool hold = true;
  uint32_t turn = 0;
};

struct hand_over_case {
  const char* what;
  int32_t number;
  uint32_t kind, content;
  bool opened_before;
  // Expected: the money or item message (variant, value) or a talk request
  // (message), the flag set, the pose.
  int32_t msg_variant;  // -1: a talk request
  uint32_t value;
  int32_t flag;         // -1: none
  bool pose;
};

TEST_P(RuinBoxTest, TheTreasureBoxHandsOverItsContent) {
  const hand_over_case cases[] = {
      {"item, box -1", -1, 2, 9, false, 0, 9, 1023, true},
      {"item, box 127", 127, 3, 4, false, 0, 4, 1151, true},
      {"money 0x81/0x10", 5, 0x81, 0x10, false, 1, 272, 1029, false},
      {"money 0xFF/0xFE", 6, 0xFF, 0xFE, false, 1, 0x7FFE, 1030, false},
      {"empty: kind 5, nothing inside", 7, 5, 255, false, 2, 0, -1, false},
      {"opened before", 8, 2, 9, false, 2, 0, 1032, false},
      {"box 64: message 12", 64, 2, 9, false, -1, 12, 1088, true},
      {"box 66: message 12", 66, 2, 9, false, -1, 12, 1090, true},
      {"box 67: the item", 67, 2, 9, false, 0, 9, 1091, true},
      {"a stage message", 9, 0, 0xFD, false, -1, uint32_t(-3), -1, false},
      {"stage message 0", 10, 1, 44, false, -1, 0, -1, false},
  };
  for (const hand_over_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill(kFlagBytes + 127, 33, 0);
    if (std::string(c.what) == "opened before") set_flag(1032, true);
    poke8(kPlayerPose, 48);
    box(7, c.number, c.kind, c.content);
    std::vector<expected_call> calls = {{"Sce_flag_test", {uint32_t(1024 + c.number)}}};
    if (c.msg_variant >= 0) {
      calls.push_back({"func_8005C150", {2, uint32_t(c.msg_variant), c.value, 0}});
    } else {
      calls.push_back({"func_80063BC8", {kWork + 20, 2, 0, c.value}});
    }
    if (c.flag >= 0 && std::string(c.what) != "opened before")
      calls.push_back({"Sce_flag_on", {uint32_t(c.flag)}});
    for (const expected_call& f : chest_frame_calls()) calls.push_back(f);
    expect_calls(calls);
    expect_effect(kWork, {{8, 1, 8}, {800, 4, 0}});
    if (c.pose) expect_effect(kPlayerPose, 1, {{0, 1, 53}});  // the player takes the item
    call(cp.chest, kWork);
    EXPECT_EQ(peek8(kWork + 8), 8u);
    const auto msgs = calls_of("func_8005C150");
    const auto talks = calls_of("func_80063BC8");
    if (c.msg_variant >= 0) {
      ASSERT_EQ(msgs.size(), 1u);
      EXPECT_TRUE(talks.empty());
      EXPECT_EQ(msgs[0].args[0], 2u) << "message group";
      EXPECT_EQ(msgs[0].args[1], uint32_t(c.msg_variant));
      EXPECT_EQ(msgs[0].args[2], c.value);
      EXPECT_EQ(msgs[0].args[3], 0u) << "window 0";
    } else {
      ASSERT_EQ(talks.size(), 1u);
      EXPECT_TRUE(msgs.empty());
      EXPECT_EQ(talks[0].args[0], kWork + 20);
      EXPECT_EQ(talks[0].args[1], 2u);
      EXPECT_EQ(talks[0].args[2], 0u);
      EXPECT_EQ(talks[0].args[3], c.value);
    }
    for (uint32_t n = 1023; n < 1152; ++n) EXPECT_EQ(flag(n), int32_t(n) == c.flag) << n;
    EXPECT_EQ(peek8(kPlayerPose), c.pose ? 53u : 48u);
  }
}

TEST_P(RuinBoxTest, ThePlayerTestTakesTheForwardSideAndItsPlane) {
  std::vector<uint32_t> shifts;
  uint32_t result = 0;
  answer_import("func_80030418", [&](const port_test::import_call& c) {
    shifts = {peek16(c.args[2]), peek16(c.args[2] + 2), peek16(c.args[2] + 4)};
    EXPECT_EQ(c.args[0], kWork);
    EXPECT_EQ(c.args[1], kPlayer);
    return result;
  });
  put_svector(kWork + 384, 11, 12, 13);
  put_svector(kPlayerPos, 21, 22, 23);
  for (uint32_t r : {0x00u, 0x01u, 0x2Fu, 0x10u, 0x3Fu}) {
    SCOPED_TRACE(r);
    result = r;
    // The box's model point kept as its reference point.
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 8; ++i) f.push_back({196 + i, 1, peek8(kWork + 384 + i)});
    expect_calls({{"func_80030418", {kWork, kPlayer, any_word, any_word}}});
    expect_effect(kWork, f);
    expect_player_reference();
    EXPECT_EQ(call(cp.player_at, kWork), (r & 0x10) ? 0u : 1u);
  }
  EXPECT_EQ(shifts, (std::vector<uint32_t>{2, 9, 4}));
  expect_svector(kWork + 196, 11, 12, 13);
  expect_svector(kPlayer + 196, 21, 22, 23);
}

TEST_P(RuinBoxTest, TheContentTestReadsTheFlagAndTheContent) {
  const struct {
    int32_t number;
    uint32_t content;
    bool flag_set;
    uint32_t has;
  } cases[] = {{-1, 3, false, 1}, {-1, 3, true, 0}, {127, 255, false, 0}, {0, 0, false, 1}};
  for (const auto& c : cases) {
    set_flag(uint32_t(1024 + c.number), c.flag_set);
    box(2, c.number, 2, c.content);
    expect_calls({{"Sce_flag_test", {uint32_t(1024 + c.number)}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(cp.has_item, kWork), c.has);
  }
}

// The offset turned by the facing, as a move along the facing turns it: a
// negative `along` lies behind.
TEST_P(RuinBoxTest, TheOffsetPointTurnsWithTheFacing) {
  declare_work(kOut, 6);  // the point the routine is handed to fill
  expect_calls(offset_calls(2048));
  expect_effect(kOut, {{0, 2, 0}, {2, 2, 0xFFB8}, {4, 2, 48}});
  EXPECT_EQ(call(cp.offset, kOut, 0, uint32_t(-48), uint32_t(-72), 0), kOut);
  EXPECT_EQ(turn, 2048u);
  expect_svector(kOut, 0, -72, 48);
  expect_calls(offset_calls(1024));
  expect_effect(kOut, {{0, 2, uint32_t(-30) & 0xFFFF}, {2, 2, 5}, {4, 2, uint32_t(-7) & 0xFFFF}});
  EXPECT_EQ(call(cp.offset, kOut, 1024, 30, 5, 7), kOut);
  EXPECT_EQ(turn, 1024u);
  expect_svector(kOut, -30, 5, -7);
}

// Facing 0 and a quarter turn: the offset point lies 48 units behind the
// box (the offset turned by the facing plus a half turn) and 72 up.
TEST_P(RuinBoxTest, TheSetUpPutsTheBoxOnTheFloorWithItsOffsetPoint) {
  const struct {
    uint32_t facing, turn;
    int32_t point_x, point_z;
  } cases[] = {{0, 2048, 100, 248}, {1024, 3072, 148, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    import_calls.clear();
    put_svector(kWork + 20, 100, 0, 200);
    poke16(kWork + 86, c.facing);
    ground = -30;
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<expected_call> calls = {{"func_8002F9C4", {kWork, 0}},
                                        {"func_80048E6C", {kWork}},
                                        {"func_80036478", {kWork + 808, 0, uint32_t(-96)}}};
    for (const expected_call& o : offset_calls(c.turn)) calls.push_back(o);
    expect_calls(calls);
    call(cp.init, kWork);
    // The whole work: what the set-up writes and nothing else.
    EXPECT_TRUE(writes_only(
        kWork, before,
        {{0, 1, 0x07},          {9, 1, 0},          {16, 4, cp.record16}, {22, 2, 0xFFE2},
         {32, 4, 0xFFE20000},   {68, 4, 10},        {72, 2, 0},           {84, 2, 0},
         {88, 2, 0},            {100, 2, 64},       {110, 2, 6},          {116, 1, 0},
         {120, 4, cp.record120}, {176, 2, 6},       {178, 2, 6},          {344, 2, 512},
         {346, 2, 512},         {348, 2, 512},      {350, 2, 0x4210},     {776, 4, 0},
         {780, 2, 0},           {782, 2, 0x0888},   {784, 2, uint32_t(c.point_x)},
         {786, 2, 0xFF9A},      {788, 2, uint32_t(c.point_z)}, {790, 2, 0},
         {792, 2, 0xFFD0},      {794, 2, 0xFFB8},   {796, 2, 0},          {798, 2, 72}}));
    EXPECT_EQ(turn, c.turn);
    const auto binds = calls_of("func_8002F9C4");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].args[0], kWork);
    EXPECT_EQ(binds[0].args[1], 0u);
    const auto targets = calls_of("func_80036478");
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].args[0], kWork + 808);
    EXPECT_EQ(targets[0].args[1], 0u);
    EXPECT_EQ(targets[0].args[2], uint32_t(-96));
    EXPECT_EQ(peek_s16(kWork + 22), -30);
    EXPECT_EQ(peek_s32(kWork + 32), -30 * 65536);
    expect_svector(kWork + 784, c.point_x, -30 - 72, c.point_z);
    EXPECT_EQ(peek16(kWork + 790), 0u);
    EXPECT_EQ(peek16(kWork + 798), 72u);
    EXPECT_EQ(peek32(kWork + 780), 0x08880000u);
    EXPECT_EQ(peek32(kWork + 776), 0u);
    EXPECT_EQ(peek32(kWork + 16), cp.record16);
    EXPECT_EQ(peek32(kWork + 120), cp.record120);
    EXPECT_EQ(peek32(kWork + 68), 10u);
    EXPECT_EQ(peek16(kWork + 100), 64u);
    for (uint32_t hp : {110u, 176u, 178u}) EXPECT_EQ(peek16(kWork + hp), 6u);
    EXPECT_EQ(peek8(kWork) & 6, 6u);
  }
}

// An examination: the box holds the player, freezes the others, opens,
// hands over, waits for window 0, closes and lets everything go.
TEST_P(RuinBoxTest, AnExaminationRunsFromHoldToRelease) {
  answer_import("func_80030418", [](const port_test::import_call&) { return 0u; });
  // Starting an animation copies its first record's control byte into
  // +167: the lid's first record goes on to the next (bit 7 clear).
  answer_import("func_800322A8", [this](const port_test::import_call& c) {
    poke8(c.args[0] + 167, 0x01);
    return 0u;
  });
  box(0, 3, 2, 9);
  poke8(kWork, 1);
  // Facing 0 at (100, 0, 200) on a floor at 0.
  put_svector(kWork + 20, 100, 0, 200);
  poke16(kWork + 86, 0);
  // Every frame: the step's own calls, the contact entry and the hit
  // volume; the step's fields and the hit word cleared.
  const auto frame = [this](std::vector<expected_call> calls, std::vector<field_value> fields) {
    for (const expected_call& f : chest_frame_calls()) calls.push_back(f);
    fields.push_back({800, 4, 0});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.chest, kWork);
  };
  const expected_call has_item = {"Sce_flag_test", {1027}};
  const expected_call tick = {"func_80032488", {kWork}};
  {
    std::vector<expected_call> calls = {{"func_8002F9C4", {kWork, 0}},
                                        {"func_80048E6C", {kWork}},
                                        {"func_80036478", {kWork + 808, 0, uint32_t(-96)}}};
    for (const expected_call& o : offset_calls(2048)) calls.push_back(o);
    calls.insert(calls.end(), {has_item, {"func_800322A8", {kWork, 0, 0}}});
    // The set-up (as TheSetUpPutsTheBoxOnTheFloorWithItsOffsetPoint states
    // it), the closed lid's animation and the rest.
    frame(calls, {{0, 1, 0x07},          {8, 1, 2},          {9, 1, 0},
                  {16, 4, cp.record16},   {22, 2, 0},         {32, 4, 0},
                  {68, 4, 10},            {72, 2, 0},         {84, 2, 0},
                  {88, 2, 0},             {100, 2, 64},       {110, 2, 6},
                  {116, 1, 0},            {120, 4, cp.record120}, {167, 1, 0x01},
                  {176, 2, 6},            {178, 2, 6},        {344, 2, 512},
                  {346, 2, 512},          {348, 2, 512},      {350, 2, 0x4210},
                  {776, 4, 0},            {780, 2, 0},        {782, 2, 0x0888},
                  {784, 2, 100},          {786, 2, 0xFFB8},   {788, 2, 248},
                  {790, 2, 0},            {792, 2, 0xFFD0},   {794, 2, 0xFFB8},
                  {796, 2, 0},            {798, 2, 72}});
  }
  EXPECT_EQ(peek8(kWork + 8), 2u) << "set up and resting in one frame";
  // A target on another work is left alone.
  poke32(kExamine, 0x8009F4C8);
  frame({}, {});
  EXPECT_EQ(peek32(kExamine), 0x8009F4C8u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  poke32(kExamine, kWork);
  {
    // The front test's reference point: the box's model point +384.
    std::vector<field_value> f = {{8, 1, 3}};
    for (uint32_t i = 0; i < 8; ++i) f.push_back({196 + i, 1, peek8(kWork + 384 + i)});
    expect_player_reference();
    frame({{"func_80030418", {kWork, kPlayer, any_word, any_word}}}, f);
  }
  EXPECT_EQ(peek8(kWork + 8), 3u);
  hold = false;
  frame({{"func_80042238", {kPlayer}}}, {});
  EXPECT_EQ(peek8(kWork + 8), 3u) << "a refused hold is tried again";
  hold = true;
  poke8(kWork + 6, 0);
  // The held player: mode 3 from sub-state 0, pose 48, its word +12 cleared.
  expect_effect(kPlayer + 8, 3, {{0, 1, 3}, {1, 1, 0}});
  expect_effect(kPlayer + 12, 4, {{0, 4, 0}});
  expect_effect(kPlayerPose, 1, {{0, 1, 48}});
  frame({{"func_80042238", {kPlayer}}, {"Obj_work_flag_change", {1022, 1}}},
        {{0, 1, 0x07}, {6, 1, 0x01}, {8, 1, 4}});
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kPlayerMode), 3u);
  EXPECT_EQ(peek8(kPlayerPose), 48u);
  EXPECT_EQ(peek8(kWork + 6) & 1, 1u);
  ASSERT_EQ(count_of("Obj_work_flag_change"), 1u);
  EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[0], 1022u);
  EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[1], 1u);
  frame({}, {{8, 1, 5}});  // 4 -> 5
  // The lid opens.
  frame({{"func_800322A8", {kWork, 1, 0}}, {"Sound_call2", {259, kWork + 20}}},
        {{8, 1, 6}, {167, 1, 0x01}});
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{259});
  frame({tick}, {});
  EXPECT_EQ(peek8(kWork + 8), 6u) << "the lid still moves";
  poke8(kWork + 167, 0x80);
  frame({tick}, {{8, 1, 7}});
  // The hand-over: the item's message, its flag, the player's pose 53.
  expect_effect(kPlayerPose, 1, {{0, 1, 53}});
  frame({has_item, {"func_8005C150", {2, 0, 9, 0}}, {"Sce_flag_on", {1027}}}, {{8, 1, 8}});
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(count_of("func_8005C150"), 1u);
  poke8(kWindowState, 0x08);
  for (int i = 0; i < 5; ++i) frame({}, {});
  EXPECT_EQ(peek8(kWork + 8), 8u) << "window 0 still open";
  poke8(kWindowState, 0);
  frame({{"func_800322A8", {kWork, 2, 0}}, {"Sound_call2", {260, kWork + 20}}},
        {{8, 1, 9}, {167, 1, 0x01}});
  EXPECT_EQ(peek8(kWork + 8), 9u);
  EXPECT_EQ(sounds().back(), 260u);
  frame({tick}, {});
  EXPECT_EQ(peek8(kWork + 8), 9u) << "the lid still closes";
  poke8(kWork + 167, 0x80);
  frame({tick}, {{8, 1, 10}});  // the lid has closed
  // The release: the player drawn again, the examine target cleared.
  poke8(kPlayer, 0x01);
  expect_effect(kPlayer, 1, {{0, 1, 0x03}});
  expect_effect(kExamine, 4, {{0, 4, 0}});
  frame({{"Obj_work_flag_change", {1022, 2}}, {"func_80042314", {kPlayer}}},
        {{8, 1, 1}, {776, 2, 0}});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kExamine), 0u);
  EXPECT_EQ(calls_of("Obj_work_flag_change").back().args[1], 2u);
  EXPECT_EQ(count_of("func_80042314"), 1u);
  // Opened now: it rests open and the next examination skips both lids.
  frame({has_item, {"func_800322A8", {kWork, 2, 16}}}, {{8, 1, 2}, {167, 1, 0x01}, {776, 2, 2}});
  EXPECT_EQ(peek16(kWork + 776) & 2, 2u);
  EXPECT_EQ(calls_of("func_800322A8").back().args[1], 2u);
  EXPECT_EQ(calls_of("func_800322A8").back().args[2], 16u);
  // The contact shape and hit volume every frame.
  EXPECT_EQ(calls_of("func_800341BC").back().args[6], 0x04000000u);
  EXPECT_EQ(calls_of("func_800341BC").back().args[8], 128u);
}

// An opened box skips its lid both ways: from the opening step straight
// to the hand-over, from the closing step straight to the release, without
// a lid animation or sound; a closed one moves its lid; steps past 10 do
// nothing.
TEST_P(RuinBoxTest, AnOpenedBoxSkipsItsLid) {
  const struct {
    uint32_t state, opened, state_after;
    std::vector<uint32_t> anims, sounds;
  } cases[] = {{5, 0x02, 7, {}, {}},  {5, 0x00, 6, {1}, {259}}, {8, 0x02, 10, {}, {}},
               {8, 0x00, 9, {2}, {260}}, {11, 0x00, 11, {}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.opened);
    box(0, 3, 2, 9);
    import_calls.clear();
    poke8(kWork + 8, c.state);
    poke16(kWork + 776, c.opened);
    poke8(kWindowState, 0);
    std::vector<expected_call> calls;
    for (uint32_t a : c.anims) calls.push_back({"func_800322A8", {kWork, a, 0}});
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kWork + 20}});
    for (const expected_call& f : chest_frame_calls()) calls.push_back(f);
    expect_calls(calls);
    expect_effect(kWork, {{8, 1, c.state_after}, {800, 4, 0}});
    call(cp.chest, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    std::vector<uint32_t> anims;
    for (const auto& a : calls_of("func_800322A8")) anims.push_back(a.args[1]);
    EXPECT_EQ(anims, c.anims);
    EXPECT_EQ(sounds(), c.sounds);
  }
}

TEST_P(RuinBoxTest, AnExaminationFromBehindClearsTheTarget) {
  answer_import("func_80030418", [](const port_test::import_call&) { return 0x10u; });
  box(2, 3, 2, 9);
  poke32(kExamine, kWork);
  {
    std::vector<expected_call> calls = {{"func_80030418", {kWork, kPlayer, any_word, any_word}}};
    for (const expected_call& f : chest_frame_calls()) calls.push_back(f);
    expect_calls(calls);
    // The front test's reference point: the box's model point +384.
    std::vector<field_value> f = {{800, 4, 0}};
    for (uint32_t i = 0; i < 8; ++i) f.push_back({196 + i, 1, peek8(kWork + 384 + i)});
    expect_effect(kWork, f);
    expect_player_reference();
    expect_effect(kExamine, 4, {{0, 4, 0}});  // the examination used up
  }
  call(cp.chest, kWork);
  EXPECT_EQ(peek32(kExamine), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u);

  // The closed gun box waiting for the player (behaviour 1) does the same
  // and keeps waiting.
  import_calls.clear();
  box(0, 3, 2, 9);
  poke8(kWork + 9, 1);
  poke8(kWork + 10, 7);
  poke32(kExamine, kWork);
  // The front test's reference point: the box's offset point +384.
  put_words(kWork + 384, {0x00300140, 0x0000FFB0});
  expect_calls({{"func_80030418", {kWork, 0x800B51B0u, port_test::any_word, port_test::any_word}}});
  expect_effect(kWork, {{196, 4, 0x00300140}, {200, 4, 0x0000FFB0}});
  expect_player_reference();
  expect_effect(kExamine, 4, {{0, 4, 0}});
  call(cp.msg_run, kWork);
  EXPECT_EQ(peek32(kExamine), 0u);
}

// The box gun: its message, arming in the next frame, 45 frames of rest,
// a burst of three shots five frames apart when the player is reported,
// then 30 frames of rest.
TEST_P(RuinBoxTest, TheBoxGunArmsRestsAndFiresBursts) {
  put_words(cp.gun_modes, {cp.msg_run, cp.gun_wait, 0, cp.gun_fire, cp.gun_break});
  poke32(kClosedMessageWord, 0x8008D000);
  answer_import("func_80030418", [](const port_test::import_call&) { return 0u; });
  box(0, 0, 0, 0);
  poke16(kWork + 8, 0);
  // Facing 0 at (100, 0, 200) on a floor at 0.
  put_svector(kWork + 20, 100, 0, 200);
  poke16(kWork + 86, 0);
  // Every frame: the plain colour and the animation kept; with a mode the
  // player test, the mode's routine by address (its own calls are its
  // own), then the closed box's contact entry or the armed turret's hit
  // volume (its size 72 at its offset point, the hit word +780), the
  // animation tick; the hit word cleared.
  const uint32_t modes[] = {cp.msg_run, cp.gun_wait, 0, cp.gun_fire};
  const auto frame = [this, &modes](bool tests, bool armed, std::vector<field_value> fields) {
    std::vector<expected_call> calls;
    if (tests) calls.push_back({"func_8003648C", {kWork + 808, kWork}});
    calls.push_back({modes[peek8(kWork + 8) & 3], {kWork}});
    if (armed) {
      calls.push_back({"func_800341BC", {kWork + 784, 72, 0, 0x8000, 32, kWork + 800, 0x048C0002, 0, 0}});
    } else {
      calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0x1000000}});
    }
    calls.push_back({"func_80032488", {kWork}});
    fields.insert(fields.end(), {{173, 1, peek8(kWork + 172)}, {350, 2, 0x4210}, {800, 4, 0}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.gun_main, kWork);
  };
  {
    // The set-up (as TheSetUpPutsTheBoxOnTheFloorWithItsOffsetPoint states
    // it) and the closed lid.
    frame(false, false,
          {{0, 1, peek8(kWork) | 6}, {9, 1, 1},          {16, 4, cp.record16},
           {22, 2, 0},               {32, 4, 0},         {68, 4, 10},
           {72, 2, 0},               {84, 2, 0},         {88, 2, 0},
           {100, 2, 64},             {110, 2, 6},        {116, 1, 0},
           {120, 4, cp.record120},   {176, 2, 6},        {178, 2, 6},
           {344, 2, 512},            {346, 2, 512},      {348, 2, 512},
           {776, 4, 0},              {780, 2, 0},        {782, 2, 0x0888},
           {784, 2, 100},            {786, 2, 0xFFB8},   {788, 2, 248},
           {790, 2, 0},              {792, 2, 0xFFD0},   {794, 2, 0xFFB8},
           {796, 2, 0},              {798, 2, 72}});
  }
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke32(kExamine, kWork);
  {
    // 1 -> 2: the front test's reference point, the box's model point +384.
    std::vector<field_value> f = {{9, 1, 2}};
    for (uint32_t i = 0; i < 8; ++i) f.push_back({196 + i, 1, peek8(kWork + 384 + i)});
    expect_player_reference();
    frame(false, false, f);
  }
  frame(false, false, {{9, 1, 3}});  // 2 -> 3
  // The message, the lid, and the count to arming; the examine target
  // cleared.
  expect_effect(kExamine, 4, {{0, 4, 0}});
  frame(false, false, {{9, 1, 5}, {10, 1, 1}});
  const auto moji = calls_of("MojiTaskExec");
  ASSERT_EQ(moji.size(), 1u);
  EXPECT_EQ(moji[0].args[0], 4u);
  EXPECT_EQ(moji[0].args[1], 0x8008D000u);
  EXPECT_EQ(moji[0].args[2], uint32_t(-1));
  EXPECT_EQ(peek32(kExamine), 0u);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(count_of("func_800341BC"), 0u) << "closed: a contact shape only";
  frame(false, true, {{8, 1, 1}, {9, 1, 0}, {10, 1, 45}, {780, 4, 0x048C0002}});
  EXPECT_EQ(peek8(kWork + 8), 1u) << "armed in the next frame";
  EXPECT_EQ(peek32(kWork + 780), 0x048C0002u);
  EXPECT_EQ(calls_of("func_800341BC").back().args[6], 0x048C0002u);
  // A rest of `frames` frames from mode 1, behaviour 0.
  const auto rest_for = [&](uint32_t frames) {
    int rest = 0;
    while (peek8(kWork + 8) == 1 && rest < 100) {
      ++rest;
      std::vector<field_value> f = {{9, 1, 1}, {10, 1, frames - uint32_t(rest)}};
      if (uint32_t(rest) == frames) f = {{8, 1, 3}, {9, 1, 0}, {10, 1, 0}};
      frame(true, true, f);
    }
    return rest;
  };
  EXPECT_EQ(rest_for(45), 45);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  for (int i = 0; i < 3; ++i) frame(true, true, {});
  EXPECT_EQ(peek32(kMask268), 0u) << "no shot while the player is not reported";
  in_range = true;
  std::vector<int> shot_frames;
  int frame_count = 0;
  while (peek8(kWork + 8) == 3 && frame_count < 100) {
    const uint32_t before = peek32(kMask268);
    const uint32_t sub = peek8(kWork + 9), count = peek8(kWork + 10);
    std::vector<field_value> f = {{776, 2, 1}};
    if (sub == 0) {
      f.push_back({9, 1, 1});
    } else if (sub == 7) {
      f.insert(f.end(), {{8, 1, 1}, {9, 1, 0}, {10, 1, 30}});
    } else if (sub & 1) {
      // A shot: the box, moved ahead to start it, is put back from its
      // kept previous place.
      f.insert(f.end(), {{9, 1, sub + 1}, {10, 1, 4}});
      for (uint32_t i = 0; i < 24; ++i) f.push_back({20 + i, 1, peek8(kWork + 44 + i)});
      // The shot in the first free 268-byte slot (its bit set by the fire
      // routine, reached by address): class 6, flags 3, at the box's place
      // 60 up (the move's stand-in leaves it), the box's facing, +156 32
      // and +160 16, over the allocator's header.
      uint32_t n = 0;
      while (before & (0x80000000u >> n)) ++n;
      expect_effect(kMask268, 4, {{0, 4, before | (0x80000000u >> n)}});
      const uint32_t y = uint32_t(peek_s16(kWork + 22) - 60);
      expect_effect(kWork268 + 268 * n,
                    merged({allocated(true),
                            {{0, 1, 3},
                             {2, 2, 6},
                             {20, 2, peek16(kWork + 20)},
                             {22, 2, y & 0xFFFF},
                             {24, 2, peek16(kWork + 24)},
                             {26, 2, peek16(kWork + 26)},
                             {28, 4, peek16(kWork + 20) << 16},
                             {32, 4, y << 16},
                             {36, 4, peek16(kWork + 24) << 16},
                             {100, 2, peek16(kWork + 86)},
                             {156, 4, 32},
                             {160, 4, 16}}}));
    } else {
      f.push_back({10, 1, count - 1});
      if (count == 1) f.push_back({9, 1, sub + 1});
    }
    frame(true, true, f);
    ++frame_count;
    if (peek32(kMask268) != before) shot_frames.push_back(frame_count);
  }
  EXPECT_EQ(shot_frames, (std::vector<int>{2, 7, 12}));
  EXPECT_EQ(rest_for(30), 30);
}

// Hit points equal to the damage break the gun (mode 4) in that frame; one
// more keeps it firing, flashed; a hit without kind bits is ignored.
TEST_P(RuinBoxTest, TheBoxGunsDamage) {
  const struct {
    uint32_t hit;
    int32_t hp;
    uint32_t mode;
    int32_t hp_after;
    bool flash;
  } cases[] = {{0x08000006, 6, 4, 0, true},
               {0x08000006, 7, 3, 1, true},
               {0x00000006, 6, 3, 6, false},
               {0x38000000, 6, 3, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hp);
    import_calls.clear();
    poke16(kWork + 8, 3 | 2 << 8);
    poke16(kWork + 110, uint32_t(c.hp));
    poke16(kWork + 350, 0x4210);
    poke16(kWork + 778, 0);
    poke32(kWork + 800, c.hit);
    std::vector<field_value> f = {{8, 1, c.mode}, {9, 1, c.mode == 4 ? 0u : 2u},
                                  {110, 2, uint32_t(c.hp_after) & 0xFFFF},
                                  {350, 2, c.flash ? 0x7FFFu : 0x4210u},
                                  {778, 2, c.flash ? 10u : 0u}};
    // A damaging hit keeps the hit points it found.
    if (c.flash) f.push_back({178, 2, uint32_t(c.hp)});
    expect_calls({});
    expect_effect(kWork, f);
    EXPECT_EQ(call(cp.gun_damage, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 8), c.mode);
    EXPECT_EQ(peek8(kWork + 9), c.mode == 4 ? 0u : 2u);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp_after);
    EXPECT_EQ(peek16(kWork + 350), c.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(peek16(kWork + 778), c.flash ? 10u : 0u);
    EXPECT_TRUE(sounds().empty());
  }
}

// The shot starts 110 sixteenths ahead and 60 units up; the box itself is
// put back where it was. A full pool gives 0.
TEST_P(RuinBoxTest, TheBoxGunsShotStartsAheadAndAbove) {
  answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
    poke16(c.args[0] + 20, peek16(c.args[0] + 20) + 7);  // the move along the facing
    poke32(c.args[0] + 28, peek32(c.args[0] + 28) + 0x70000);
    return 0u;
  });
  put_svector(kWork + 20, 100, -10, 200);
  put_svector(kWork + 44, 100, -10, 200);
  put_words(kWork + 28, {100 << 16, uint32_t(-10 * 65536), 200 << 16, 0x1234});
  put_words(kWork + 52, {100 << 16, uint32_t(-10 * 65536), 200 << 16, 0x1234});
  poke16(kWork + 86, 777);
  poke16(kWork + 26, 0x4321);
  poke16(kWork + 50, 0x4321);
  // The shot's slot as its allocator will hand it out, to see every byte
  // the shot's set-up writes.
  as_allocated(kWork268, true);
  const std::vector<uint8_t> shot_before = bytes(kWork268, 268);
  const std::vector<uint8_t> box_before = bytes(kWork, 960);
  expect_calls({{"func_80031518"}, {"func_8002FEA4", {kWork, 110, 0, 0}},
                {"Sound_call2", {178, kWork + 20}}});
  EXPECT_EQ(call(cp.gun_shot, kWork), 1u);
  EXPECT_TRUE(writes_only(kWork268, shot_before,
                          {{0, 1, 3},
                           {2, 2, 6},
                           {20, 2, 107},
                           {22, 2, 0xFFBA},
                           {24, 2, 200},
                           {26, 2, 0x4321},
                           {28, 4, 107u << 16},
                           {32, 4, 0xFFBA0000},
                           {36, 4, 200u << 16},
                           {100, 2, 777},
                           {156, 4, 32},
                           {160, 4, 16}}));
  EXPECT_TRUE(writes_only(kWork, box_before, {})) << "the box is put back whole";
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].args[1], 110u);
  EXPECT_EQ(moves[0].args[2], 0u);
  EXPECT_EQ(peek8(kWork268), 3u);
  EXPECT_EQ(peek16(kWork268 + 2), 6u);
  expect_svector(kWork268 + 20, 107, -70, 200);
  EXPECT_EQ(peek_s32(kWork268 + 28), 107 * 65536);
  EXPECT_EQ(peek_s32(kWork268 + 32), -70 * 65536);
  EXPECT_EQ(peek_s32(kWork268 + 36), 200 * 65536);
  EXPECT_EQ(peek32(kWork268 + 156), 32u);
  EXPECT_EQ(peek32(kWork268 + 160), 16u);
  EXPECT_EQ(peek16(kWork268 + 100), 777u);
  expect_svector(kWork + 20, 100, -10, 200);
  EXPECT_EQ(peek_s32(kWork + 28), 100 * 65536);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{178});
  poke32(kMask268, 0xFFFFFFFF);
  expect_calls({{"func_80031518"}});
  expect_effect(kWork, {});
  EXPECT_EQ(call(cp.gun_shot, kWork), 0u);
}

// The break leaves a blast at the offset point and the burst at the box;
// a full 72-byte pool keeps the box for another try.
TEST_P(RuinBoxTest, TheBrokenGunLeavesABlastAndIsReleased) {
  put_svector(kWork + 784, 5, 6, 7);
  poke32(kMask72, 0xFFFFFFFF);
  poke32(kMask72 + 4, 0xFFFFFFFF);
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {});
  call(cp.gun_break, kWork);
  EXPECT_EQ(peek8(kWork), 1u);
  EXPECT_EQ(count_of("func_80047148"), 0u);
  poke32(kMask72, 0);
  expect_calls({{"func_80031618"}, {"func_80047148", {kWork, kWork + 20}},
                {"func_80031824", {kWork}}});
  expect_effect(kWork, {{0, 1, 0}});
  // The blast: a 72-byte work as its allocator hands it out (+4 0x30000,
  // +8..+19 cleared), of common class 0x80, flags 5, at the offset point.
  {
    std::vector<field_value> blast = {{0, 1, 5}, {2, 2, 0x80}};
    for (uint32_t i = 0; i < 8; ++i) blast.push_back({56 + i, 1, peek8(kWork + 784 + i)});
    expect_effect(kWork72, merged({allocated(false), blast}));
  }
  call(cp.gun_break, kWork);
  EXPECT_EQ(peek8(kWork), 0u);
  EXPECT_EQ(peek16(kWork72 + 2), 0x80u);
  EXPECT_EQ(peek8(kWork72), 5u);
  expect_svector(kWork72 + 56, 5, 6, 7);
  ASSERT_EQ(count_of("func_80047148"), 1u);
  EXPECT_EQ(calls_of("func_80047148")[0].args[1], kWork + 20);
}


// The kinds' frame routine (the stages that have one): the previous
// position saved in four 8-byte copies, the routine of this stage's table
// by +3 run, then the drop shadow only when the routine left the work drawn.
TEST_P(RuinBoxTest, TheKindsFrameRunsThisStagesKindAndItsShadow) {
  if (cp.kinds_main == 0) GTEST_SKIP() << "no kinds' frame routine on this stage";
  for (bool drawn : {true, false}) {
    SCOPED_TRACE(drawn);
    fill_pattern(kWork, 120);
    poke8(kWork + 3, 2);
    put_words(cp.kinds, {0x801E0100, 0x801E0200, 0x801E0300});
    const std::vector<uint8_t> before = bytes(kWork, 120);
    import_calls.clear();
    address_calls.clear();
    by_address = [this, drawn](const port_test::address_call&) {
      poke8(kWork, drawn ? 0x02 : 0xFD);
      return 0u;
    };
    std::vector<expected_call> calls = {{0x801E0300u, {kWork}}};
    if (drawn) calls.push_back({"func_8002C8CC", {kWork, 12, 512, 0}});
    expect_calls(calls);
    call(cp.kinds_main, kWork);
    {
      std::vector<field_value> f = {{0, 1, drawn ? 0x02u : 0xFDu}};
      for (const auto& [from, to] : {std::pair<uint32_t, uint32_t>{20, 44}, {28, 52}, {84, 92}, {36, 60}})
        for (uint32_t b = 0; b < 8; ++b) f.push_back({to + b, 1, before[from + b]});
      EXPECT_TRUE(writes_only(kWork, before, f));
    }
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0300u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    const std::vector<uint8_t> after = bytes(kWork, 120);
    const struct {
      uint32_t from, to;
    } saved[] = {{20, 44}, {28, 52}, {84, 92}, {36, 60}};
    for (const auto& s : saved)
      for (uint32_t b = 0; b < 8; ++b) EXPECT_EQ(after[s.to + b], before[s.from + b]) << s.to + b;
    const auto shadows = calls_of("func_8002C8CC");
    if (drawn) {
      ASSERT_EQ(shadows.size(), 1u);
      EXPECT_EQ(shadows[0].args[0], kWork);
      EXPECT_EQ(shadows[0].args[1], 12u);
      EXPECT_EQ(shadows[0].args[2], 512u);
      EXPECT_EQ(shadows[0].args[3], 0u);
    } else {
      EXPECT_TRUE(shadows.empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinBoxTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<box_copy>& i) { return i.param.name; });

}  // namespace

}  // namespace ruin_box_test
