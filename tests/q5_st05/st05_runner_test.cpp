// Stage 05's street runners: set-up, driving the route, hits, contact and
// jolt, the effect spawner, and the lead runner's stop sequence with the
// player's chain.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_runner_test {

constexpr uint32_t kMatrixSet = 0x80124E28;
constexpr uint32_t kMain = 0x80125678;
constexpr uint32_t kInit = 0x80125724;
constexpr uint32_t kRun = 0x80125880;
constexpr uint32_t kRelease = 0x80125C54;
constexpr uint32_t kDraw = 0x80125C8C;
constexpr uint32_t kGo = 0x80125D5C;
constexpr uint32_t kDrive = 0x80125D68;
constexpr uint32_t kTurn = 0x80125E58;
constexpr uint32_t kBrake = 0x8012603C;
constexpr uint32_t kBumpWait = 0x801260D0;
constexpr uint32_t kCrash = 0x80126160;
constexpr uint32_t kWreckWait = 0x80126440;
constexpr uint32_t kPlayerRelease = 0x8012649C;
constexpr uint32_t kPlayerHold = 0x80126508;
constexpr uint32_t kPlayerDodge = 0x8012656C;
constexpr uint32_t kCameraSet = 0x801266F0;
constexpr uint32_t kPuff = 0x801267B0;

constexpr uint32_t kWaypoints = 0x801322CC;
constexpr uint32_t kRoute = 0x801322E4;
constexpr uint32_t kStartRows = 0x8013231C;
constexpr uint32_t kJoltOffsets = 0x80132390;
constexpr uint32_t kLeadMessages = 0x801323A0;
constexpr uint32_t kPartnerMessages = 0x801323A8;
constexpr uint32_t kStates = 0x801323AC;
constexpr uint32_t kBehaviours = 0x801323C0;
constexpr uint32_t kStopSteps = 0x801323CC;
constexpr uint32_t kPlayerSteps = 0x801323E4;
constexpr uint32_t kStepStub = 0x801E0000;  // the test's step routines

constexpr uint32_t kLead = 0x8009CF88;  // 268-byte works
constexpr uint32_t kPartner = 0x8009D094;
constexpr uint32_t kPiece = 0x8009F108;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kMojiMask = 0x80098A58;

class RunnerTest : public st05_stage::St05Test {
 protected:
  RunnerTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    cameras_written();
    scripted_pad_written();
    // The runners as their placement leaves them in 268-byte slots earlier
    // works used, and the works the scripted spawner and effect allocator
    // hand out: the kit's pattern, the slot ids, the header words the
    // allocators clear.
    for (uint32_t k = 0; k < 2; ++k) used(kLead + 268 * k, 268, 96 + k, true);
    for (uint32_t k = 0; k < 4; ++k) used(kPiece + 960 * k, 960, 32 + k, true);
    for (uint32_t k = 0; k < 4; ++k) used(kFx + 72 * k, 72, 128 + k, false);
    poke8(kLead, 1);
    poke8(kPartner, 1);
    poke8(kPartner + 3, 1);
    poke32(kLead + 184, kPartner);
    put_words(kStates, {kInit, kRun, kDraw, 0, kDraw});
    put_words(kBehaviours, {kGo, kDrive, kTurn});
    for (uint32_t i = 0; i < 6; ++i) poke32(kStopSteps + 4 * i, kStepStub + 16 * i);
    for (uint32_t i = 0; i < 4; ++i) poke32(kPlayerSteps + 4 * i, kStepStub + 0x100 + 16 * i);
    // Waypoints 0-3: (4, 0), (4, 4), (0, 4), (-2, -2) x 256.
    put_words(kWaypoints, {0x04040004, 0xFEFE0400});
    for (uint32_t r = 0; r < 14; ++r) put_words(kRoute + 4 * r, {(r % 4) | (((r + 1) % 4) << 24)});
    put_words(kLeadMessages, {0x0C0B0A00, 0x0E0D});   // 0, 10, 11, 12, 13, 14
    put_words(kPartnerMessages, {0x17001615});        // 21, 22, 0, 23
    for (uint32_t i = 0; i < 8; ++i) poke16(kJoltOffsets + 2 * i, 10 * i);
    for (const char* quiet :
         {"RotMatrix", "RotMatrixYXZ", "ScaleMatrix", "func_8002F9C4", "func_80051B68",
          "func_800341BC", "MojiTaskExec2", "func_8001E3F0", "Sound_call2", "func_8002FEA4",
          "func_80039820", "func_8001E6C0", "func_80042314", "func_80052528", "func_800318D8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004920C", [](const port_test::import_call&) { return uint32_t(-20); });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      targets.push_back({peek_s16(c.args[1]), peek_s16(c.args[1] + 4)});
      return turn;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx.empty()) return 0u;
      const uint32_t r = fx.front();
      fx.pop_front();
      return r;
    });
    answer_import("func_8001EB98", [this](const port_test::import_call&) {
      if (pieces.empty()) return 0u;
      const uint32_t r = pieces.front();
      pieces.pop_front();
      return r;
    });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return wall; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return holdable; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera_moving; });
    answer_import("func_80030604", [this](const port_test::import_call&) { return side; });
  }
  void used(uint32_t work, uint32_t bytes, uint32_t id, bool large) {
    fill_pattern(work, bytes);
    poke8(work + 1, id);
    as_allocated(work, large);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  // A running frame's calls: those of its behaviour and steps (`before`),
  // then the move at `speed`, the matrix, the draw entry and the volume.
  static std::vector<port_test::expected_call> frame_calls(
      uint32_t work, std::vector<port_test::expected_call> before, uint32_t speed = 0) {
    before.insert(before.end(), {{"func_8002FEA4", {work, speed, 0u, 0u}},
                                 {"RotMatrixYXZ", {work + 84, work + 140}},
                                 {"ScaleMatrix", {work + 140, port_test::any_word}},
                                 {"func_80051B68", {work, 1u, 0xFFFFFFFFu, 0x1000008u}},
                                 {"func_800341BC", {port_test::any_word, 128u, 0u, 0x8000u}}});
    return before;
  }
  // A crash frame's calls: the four pieces' spawns, the throw of the piece
  // at `thrown`, then `requests` requests for an effect work.
  static std::vector<port_test::expected_call> crash_calls(uint32_t thrown, int requests) {
    std::vector<port_test::expected_call> calls{
        {"func_8001EB98", {0x80132354}},
        {"func_8001EB98", {0x80132354}},
        {"func_8001EB98", {0x80132368}},
        {"func_8001EB98", {0x8013237C}},
        {"func_8002FEA4", {thrown, 0, 0, uint32_t(-3200)}}};
    for (int i = 0; i < requests; ++i) calls.push_back({"func_80031618"});
    return calls;
  }
  // The spark runner w's spawner puts in the effect work e: common class
  // 0x83, flags 3, 80 above w, offset toward the player on x and z (100 for
  // 16 or more, the difference below, -100 when the player's is smaller).
  void expect_spark(uint32_t e, uint32_t w) {
    auto toward = [](int32_t player, int32_t own) {
      const int32_t d = int16_t(player - own);
      return d >= 16 ? 100 : d < 0 ? -100 : d;
    };
    const int32_t x = peek_s16(w + 20), y = peek_s16(w + 22), z = peek_s16(w + 24);
    expect_effect(e, {{0, 1, 3},
                      {2, 2, 0x0083},
                      {28, 2, uint16_t(x + toward(peek_s16(kPlayer + 20), x))},
                      {30, 2, uint16_t(y - 80)},
                      {32, 2, uint16_t(z + toward(peek_s16(kPlayer + 24), z))}});
  }
  // The puff of smoke: class byte 0x0B subtype 3, flags 1, its word +12
  // and byte +9, 80 above w and 40 toward -z.
  void expect_puff(uint32_t e, uint32_t w) {
    expect_effect(e, {{0, 1, 1},
                      {2, 2, 0x030B},
                      {9, 1, 4},
                      {12, 4, 0x08140000},
                      {28, 2, uint16_t(peek_s16(w + 20))},
                      {30, 2, uint16_t(peek_s16(w + 22) - 80)},
                      {32, 2, uint16_t(peek_s16(w + 24) - 40)}});
  }
  // A piece thrown off the wreck: the runner's place, 16.16 position and
  // angles copied (8 bytes each), 192 upward, the heading given.
  void expect_debris(uint32_t w, uint32_t runner, uint32_t heading) {
    std::vector<field_value> copies;
    for (uint32_t at : {20u, 24u, 28u, 32u, 36u, 40u, 84u, 88u})
      copies.push_back({at, 4, peek32(runner + at)});
    expect_effect(w, merged({copies, {{70, 2, 0xFF40}, {86, 2, heading & 0xFFFF}}}));
  }
  // The panel piece: the runner's place at +56 and the quadrant of the
  // heading's low byte.
  void expect_panel(uint32_t w, uint32_t runner) {
    expect_effect(w, {{56, 4, peek32(runner + 20)},
                      {60, 4, peek32(runner + 24)},
                      {15, 1, (peek8(runner + 86) >> 6) & 3}});
  }
  // The piece at the partner: the partner's place, position and angles.
  void expect_partner_piece(uint32_t w, uint32_t partner) {
    std::vector<field_value> copies;
    for (uint32_t at : {20u, 24u, 28u, 32u, 36u, 40u, 84u, 88u})
      copies.push_back({at, 4, peek32(partner + at)});
    expect_effect(w, copies);
  }
  // The explosion: common class 0x80 subtype 0x41, flags 5, at the
  // runner's place 100 higher.
  void expect_explosion(uint32_t e, uint32_t runner) {
    expect_effect(e, merged({{{0, 1, 5}, {2, 2, 0x4180}},
                             {{56, 4, peek32(runner + 20)}, {60, 4, peek32(runner + 24)}},
                             {{58, 2, uint16_t(peek_s16(runner + 22) - 100)}}}));
  }
  // The next call's whole effect on the player's work (offsets in it).
  void expect_player(std::vector<field_value> fields) {
    expect_effect(kPlayer, 1100, std::move(fields));
  }
  // The next call's whole effect on the two scripted pad halfwords.
  void expect_pads(uint32_t value) {
    expect_effect(0x800C0F96, 2, {{0, 2, value}});
    expect_effect(0x800C0F9A, 2, {{0, 2, value}});
  }
  // A runner as its set-up leaves it, then in state 1 with the behaviour:
  // shown, at (500, -10, 300) with the drawing copy of the place, heading
  // 0x200, standing with the acceleration 16 and the turn step 64, its
  // other angles, speed words, spin and hit word cleared, grey.
  void running(uint32_t work, uint32_t behaviour) {
    poke8(work, peek8(work) | 6);
    put_svector(work + 20, 500, -10, 300);
    put_vector(work + 28, 500 << 16, -10 * 65536, 300 << 16);
    for (uint32_t i = 0; i < 8; ++i) poke8(work + 172 + i, peek8(work + 20 + i));
    poke32(work + 68, 0);
    poke16(work + 72, 0);
    poke16(work + 76, 16);
    poke32(work + 78, 0);
    put_svector(work + 84, 0, 0x200, 0);
    poke16(work + 100, 64);
    poke32(work + 120, 0);
    poke32(work + 180, 0x808080);
    poke32(work + 188, 0);
    poke32(work + 204, 0);
    poke8(work + 8, 1);
    poke8(work + 9, behaviour);
  }

  uint32_t turn = 0, wall = 0, holdable = 1, camera_moving = 0, side = 0;
  std::deque<uint32_t> fx = {kFx, kFx + 72, kFx + 144, kFx + 216};
  std::deque<uint32_t> pieces = {kPiece, kPiece + 960, kPiece + 1920, kPiece + 2880};
  std::vector<std::pair<int32_t, int32_t>> targets;
};

// Arrival: within 511 of the row's first waypoint on x and on z (signed
// waypoint bytes times 256).
TEST_F(RunnerTest, ArrivalIsWithin511OnBothAxes) {
  struct arrival_case {
    uint32_t row;
    int16_t x, z;
    uint32_t arrived;
  };
  const arrival_case cases[] = {
      {1, 1024 + 511, 1024 - 511, 1}, {1, 1024 - 511, 1024 + 511, 1}, {1, 1024 + 512, 1024, 0},
      {1, 1024, 1024 - 512, 0},       {3, -1023, -1, 1},              {3, -1024, -512, 0},
      {3, -512, -1024, 0},            {5, 1024, 1024, 1},
  };
  for (const arrival_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.x << " " << c.z);
    for (uint32_t i = 0; i < 268; ++i) poke8(kLead + i, uint8_t(0x61 + 7 * i));
    poke8(kLead + 10, c.row);
    poke16(kLead + 20, uint16_t(c.x));
    poke16(kLead + 24, uint16_t(c.z));
    const std::vector<uint8_t> before = bytes(kLead, 268);
    expect_effect(kLead, {});
    expect_calls({});
    EXPECT_EQ(call(0x80125F34, kLead), c.arrived);
    EXPECT_EQ(bytes(kLead, 268), before);
  }
}

// The player chain's dispatcher calls the routine of 0x801323E4 at the
// signed byte +12 (-1 reads the word before the table); the empty states
// do nothing.
TEST_F(RunnerTest, ThePlayerStepDispatcherReadsASignedIndex) {
  poke32(kPlayerSteps - 4, kStepStub + 0x80);
  for (const auto& [index, routine] : {std::pair<uint8_t, uint32_t>{2, kStepStub + 0x120},
                                       std::pair<uint8_t, uint32_t>{0xFF, kStepStub + 0x80}}) {
    SCOPED_TRACE(int(index));
    address_calls.clear();
    poke8(kLead + 12, index);
    expect_effect(kLead, {});
    expect_calls({{routine, {kLead}}});
    call(0x80125FF8, kLead);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routine);
    EXPECT_EQ(address_calls[0].args[0], kLead);
  }
  for (const uint32_t nop : {0x80125C84u, 0x80126034u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    for (uint32_t i = 0; i < 268; ++i) poke8(kLead + i, uint8_t(0x61 + 7 * i));
    const std::vector<uint8_t> before = bytes(kLead, 268);
    import_calls.clear();
    address_calls.clear();
    call(nop, kLead);
    EXPECT_EQ(bytes(kLead, 268), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// The set-up: the subtype's start row, on the ground, running from row 0.
TEST_F(RunnerTest, TheSetUpStartsOnItsRow) {
  put_words(kStartRows + 8, {0xFFCE0064, 0x000000C8});  // (100, -50, 200)
  poke16(kPartner + 86, 0x300);
  poke32(kPartner + 68, 0x5A5A5A5A);  // the speeds, cleared
  poke32(kPartner + 36, 0x5A5A5A5A);
  // The frame's previous place, then the set-up: on the ground at its
  // start row (100, -50, 200), the speeds and angles x and z cleared,
  // acceleration 16, turn step 64, no spin, the drawing copy of the place
  // (its fourth halfword as the work held it), grey, shown, running from
  // row 0; the hit word cleared after it.
  const auto set_up_fields = [&]() {
    std::vector<field_value> f = start_copies(bytes(kPartner, 268));
    f.insert(f.end(), {{0, 1, 7},          {8, 4, 1},           {20, 2, 100},
                       {22, 2, 0xFFEC},    {24, 2, 200},        {28, 4, 100u << 16},
                       {32, 4, uint32_t(-50) << 16}, {36, 4, 200u << 16}, {68, 4, 0},
                       {72, 2, 0},         {76, 2, 16},         {78, 4, 0},
                       {84, 2, 0},         {88, 2, 0},          {100, 2, 64},
                       {120, 4, 0},        {172, 4, 0xFFEC0064}, {176, 2, 200},
                       {178, 2, peek16(kPartner + 26)}, {180, 4, 0x808080}, {188, 4, 0},
                       {204, 4, 0}});
    return f;
  };
  expect_effect(kPartner, set_up_fields());
  expect_calls({{0x80125724u, {kPartner}}});
  call(kMain, kPartner);
  EXPECT_EQ(peek32(kPartner + 68), 0u);
  EXPECT_EQ(peek32(kPartner + 36), 200u << 16);
  EXPECT_EQ(args_of("func_8004920C"), (std::vector<uint32_t>{kPartner + 20}));
  EXPECT_EQ(peek32(kPartner + 8), 1u);
  EXPECT_EQ(peek_s16(kPartner + 20), 100);
  EXPECT_EQ(peek_s16(kPartner + 22), -20);
  EXPECT_EQ(peek32(kPartner + 32), uint32_t(-50) << 16);
  EXPECT_EQ(peek16(kPartner + 86), 0x300u);
  EXPECT_EQ(peek16(kPartner + 76), 16u);
  EXPECT_EQ(peek16(kPartner + 100), 64u);
  EXPECT_EQ(peek32(kPartner + 180), 0x808080u);
  EXPECT_EQ(peek8(kPartner) & 6, 6u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kPartner + 3);
}

// The drawn matrix takes the spin as an extra heading for that frame only;
// the spin decays by the turn step; the shared matrix routine scales by
// its argument.
TEST_F(RunnerTest, TheMatrixTakesTheSpin) {
  std::vector<uint32_t> headings, scales;
  answer_import("RotMatrixYXZ", [this, &headings](const port_test::import_call& c) {
    headings.push_back(peek16(c.args[0] + 2));
    return 0u;
  });
  answer_import("ScaleMatrix", [this, &scales](const port_test::import_call& c) {
    scales = {peek32(c.args[1]), peek32(c.args[1] + 4), peek32(c.args[1] + 8),
              peek32(c.args[1] + 12)};
    return 0u;
  });
  running(kPartner, 0);
  poke16(kPartner + 86, 100);
  poke16(kPartner + 100, 64);
  poke32(kPartner + 204, 0x1234);
  expect_effect(kPartner, {{9, 1, 1}, {204, 4, 0x1234 - 64}});
  expect_calls(frame_calls(kPartner, {{0x80125D5Cu, {kPartner}}}));
  call(kRun, kPartner);
  EXPECT_EQ(headings, std::vector<uint32_t>{100 + 0x234});
  EXPECT_EQ(peek16(kPartner + 86), 100u);
  EXPECT_EQ(peek32(kPartner + 204), 0x1234u - 64);
  EXPECT_EQ(scales, (std::vector<uint32_t>{512, 512, 512, 0}));
  poke32(kPartner + 204, 63);
  // Now driving: 16 faster, and the spin below the step gone.
  expect_effect(kPartner, {{68, 2, 16}, {204, 4, 0}});
  expect_calls(frame_calls(kPartner, {{0x80125D68u, {kPartner}}}, 16));
  call(kRun, kPartner);
  EXPECT_EQ(peek32(kPartner + 204), 0u);
  expect_effect(kPartner, {});
  expect_calls({{"RotMatrixYXZ", {kPartner + 84, kPartner + 140}},
                {"ScaleMatrix", {kPartner + 140, port_test::any_word}}});
  call(kMatrixSet, kPartner, 2048);
  EXPECT_EQ(scales, (std::vector<uint32_t>{2048, 2048, 2048, 0}));
  EXPECT_EQ(calls_of("RotMatrixYXZ").back().args[1], kPartner + 140);
}

// Driving gains 16 a frame up to exactly 768, steers toward the row's
// waypoint and turns on arrival within 511; the turn keeps the speed, and
// after row 13 comes row 0.
TEST_F(RunnerTest, DrivingTheRoute) {
  running(kLead, 1);
  poke16(kLead + 76, 16);
  poke16(kLead + 100, 64);
  poke16(kLead + 68, 740);
  expect_effect(kLead, {{68, 2, 756}});
  expect_calls({{"func_80031BEC", {kLead + 20, port_test::any_word, 0x200u, 64u}}});
  call(kDrive, kLead);
  EXPECT_EQ(peek16(kLead + 68), 756u);
  expect_effect(kLead, {{68, 2, 768}});
  expect_calls({{"func_80031BEC", {kLead + 20, port_test::any_word, 0x200u, 64u}}});
  call(kDrive, kLead);
  EXPECT_EQ(peek16(kLead + 68), 768u);
  EXPECT_EQ(targets.back(), (std::pair<int32_t, int32_t>{1024, 0}));
  EXPECT_EQ(peek8(kLead + 9), 1u);
  put_svector(kLead + 20, 1024 - 511, 0, 511);
  expect_effect(kLead, {{9, 1, 2}});
  expect_calls({{"func_80031BEC", {kLead + 20, port_test::any_word, 0x200u, 64u}}});
  call(kDrive, kLead);
  EXPECT_EQ(peek8(kLead + 9), 2u);
  put_svector(kLead + 20, 1024 - 512, 0, 0);
  poke8(kLead + 9, 1);
  expect_effect(kLead, {});
  expect_calls({{"func_80031BEC", {kLead + 20, port_test::any_word, 0x200u, 64u}}});
  call(kDrive, kLead);
  EXPECT_EQ(peek8(kLead + 9), 1u);
  // The turn: toward row 0's byte 3 (waypoint 1), the speed kept.
  poke8(kLead + 9, 2);
  turn = 40;
  expect_effect(kLead, {{86, 2, 0x228}});
  expect_calls({{"func_80031BEC", {kLead + 20, port_test::any_word, 0x200u, 64u}}});
  call(kTurn, kLead);
  EXPECT_EQ(targets.back(), (std::pair<int32_t, int32_t>{1024, 1024}));
  EXPECT_EQ(peek8(kLead + 9), 2u);
  turn = 0;
  poke8(kLead + 10, 13);
  expect_effect(kLead, {{9, 1, 1}, {10, 1, 0}});
  expect_calls({{"func_80031BEC", {kLead + 20, port_test::any_word, 0x228u, 64u}}});
  call(kTurn, kLead);
  EXPECT_EQ(peek8(kLead + 9), 1u);
  EXPECT_EQ(peek8(kLead + 10), 0u);
  EXPECT_EQ(peek16(kLead + 68), 768u);
}

// Damaging hits: spin 256; a message by the message index (0 opens none);
// the lead runner's count from 1 to 0 starts the stop sequence silently;
// with window 0 open only the spin.
TEST_F(RunnerTest, DamagingHitsCountAndSpeak) {
  struct {
    uint32_t work;
    uint32_t count, message_no;
    bool window;
    uint32_t count_after, message_no_after, stop;
    std::vector<uint32_t> messages;
    size_t brighten;
  } cases[] = {
      {kLead, 5, 1, false, 4, 2, 0, {10}, 0},
      {kLead, 5, 0, false, 4, 1, 0, {}, 0},
      {kLead, 5, 5, false, 4, 0, 0, {14}, 0},
      {kLead, 1, 2, false, 0, 3, 1, {}, 0},
      {kLead, 5, 1, true, 5, 1, 0, {}, 0},
      {kPartner, 5, 3, false, 5, 0, 0, {23}, 1},
      {kPartner, 5, 2, false, 5, 3, 0, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count * 100 + c.message_no * 10 + c.window);
    running(c.work, 0);
    poke8(c.work + 11, 0);
    poke8(c.work + 12, c.count);
    poke8(c.work + 15, c.message_no);
    poke32(c.work + 204, 0);
    poke16(c.work + 100, 64);
    poke16(c.work + 88, 7);
    poke32(kMojiMask, c.window ? 0x08000000 : 0);
    poke32(c.work + 188, 0x08000010);
    import_calls.clear();
    // The frame: behaviour 0 (the set-off) by address, the partner's
    // brightening, the message, the move, the matrix, the draw entry and
    // the volume.
    std::vector<port_test::expected_call> calls{{0x80125D5Cu, {c.work}}};
    if (c.brighten) calls.push_back({"func_8001E3F0", {28u}});
    for (uint32_t m : c.messages) calls.push_back({"MojiTaskExec2", {0u, m}});
    expect_calls(frame_calls(c.work, calls));
    std::vector<field_value> writes{{9, 1, 1},  {11, 1, c.stop},   {12, 1, c.count_after},
                                    {15, 1, c.message_no_after}, {188, 4, 0}, {204, 4, 0xC0}};
    if (c.stop) writes.push_back({88, 2, 0});
    expect_effect(c.work, writes);
    call(kRun, c.work);
    EXPECT_EQ(peek8(c.work + 12), c.count_after);
    EXPECT_EQ(peek8(c.work + 15), c.message_no_after);
    EXPECT_EQ(peek8(c.work + 11), c.stop);
    if (c.stop) { EXPECT_EQ(peek16(c.work + 88), 0u); }
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(calls_of("func_8001E3F0").size(), c.brighten);
    EXPECT_EQ(peek32(c.work + 204), 256u - 64);  // the spin, less one frame's decay
    EXPECT_EQ(peek32(c.work + 188), 0u);
  }
  // The knock-away kind is no damaging hit: the spin left by the hits
  // above only decays.
  running(kLead, 0);
  poke32(kLead + 204, 0xC0);
  poke8(kLead + 12, 5);
  poke32(kLead + 188, 0x28000010);
  expect_effect(kLead, {{9, 1, 1}, {188, 4, 0}, {204, 4, 0x80}});
  expect_calls(frame_calls(kLead, {{0x80125D5Cu, {kLead}}}));
  call(kRun, kLead);
  EXPECT_EQ(peek8(kLead + 12), 5u);
}

// Contact hits: within 15 of the player's height they jolt (sound 393) or,
// on the lead runner's last count, stop it; 16 away nothing.
TEST_F(RunnerTest, ContactWithinFifteenOfThePlayersHeight) {
  struct {
    uint32_t work;
    int32_t player_y;
    uint32_t count;
    uint32_t jolt, stop, count_after;
    size_t sounds;
  } cases[] = {
      {kLead, -15, 3, 24, 0, 2, 1},  {kLead, 15, 3, 24, 0, 2, 1},  {kLead, 16, 3, 0, 0, 3, 0},
      {kLead, -16, 3, 0, 0, 3, 0},   {kLead, 0, 1, 0, 1, 0, 1},    {kPartner, 5, 3, 24, 0, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player_y);
    running(c.work, 0);
    poke8(c.work + 11, 0);
    poke8(c.work + 12, c.count);
    poke8(c.work + 14, 0);
    poke16(kPlayer + 22, uint32_t(c.player_y - 10));  // the runner's height is -10
    poke32(c.work + 188, 0x02000000);
    import_calls.clear();
    // The frame: behaviour 0 (the set-off) by address, the contact's
    // sound, the move, the matrix, the draw entry and the volume.
    std::vector<port_test::expected_call> calls{{0x80125D5Cu, {c.work}}};
    if (c.sounds) calls.push_back({"Sound_call2", {393u, c.work + 20}});
    expect_calls(frame_calls(c.work, calls));
    expect_effect(c.work, {{9, 1, 1}, {11, 1, c.stop}, {12, 1, c.count_after}, {14, 1, c.jolt},
                           {188, 4, 0}});
    call(kRun, c.work);
    EXPECT_EQ(peek8(c.work + 14), c.jolt);
    EXPECT_EQ(peek8(c.work + 11), c.stop);
    EXPECT_EQ(peek8(c.work + 12), c.count_after);
    EXPECT_EQ(sounds().size(), c.sounds);
  }
  // While the jolt runs, contacts are not looked at.
  running(kLead, 0);
  poke8(kLead + 11, 0);
  poke8(kLead + 12, 3);
  poke8(kLead + 14, 5);
  poke32(kLead + 188, 0x02000000);
  expect_effect(kLead, {{9, 1, 1}, {14, 1, 4}, {188, 4, 0}});
  expect_calls(frame_calls(kLead, {{0x80125D5Cu, {kLead}}}));
  call(kRun, kLead);
  EXPECT_EQ(peek8(kLead + 12), 3u);
  EXPECT_EQ(peek8(kLead + 14), 4u);
}

// The jolt: offsets on timer values 24 down to 9 with a spark each (after
// its cooldown of 2), then 8 frames without.
TEST_F(RunnerTest, TheJoltTurnsSixteenFramesWithSparks) {
  running(kPartner, 0);
  poke8(kPartner + 14, 24);
  poke16(kPartner + 86, 1000);
  fx = {kFx, kFx + 72, kFx + 144, kFx + 216, kFx, kFx + 72};
  int32_t expected = 1000;
  for (uint32_t j = 24; j >= 9; --j) expected += 10 * int32_t(j & 7);
  int32_t heading = 1000;
  for (int i = 0; i < 24; ++i) {
    // Behaviour 0 sets off, then the drive gains 16 a frame; the jolt's
    // offset 10 x (j & 7) for j from 24 down to 9 with a spark every third
    // frame, then the timer alone.
    const uint32_t j = uint32_t(24 - i);
    const uint32_t speed = 16 * uint32_t(i);
    std::vector<port_test::expected_call> calls{{i == 0 ? 0x80125D5Cu : 0x80125D68u, {kPartner}}};
    if (j >= 9 && i % 3 == 0) {
      calls.push_back({"func_80031618"});
      expect_spark(fx.front(), kPartner);
    }
    expect_calls(frame_calls(kPartner, calls, speed));
    std::vector<field_value> writes{{14, 1, j - 1}};
    if (i == 0) writes.push_back({9, 1, 1});
    if (i > 0) writes.push_back({68, 2, speed});
    if (j >= 9) {
      heading += 10 * int32_t(j & 7);
      writes.insert(writes.end(), {{13, 1, i % 3 == 0 ? 2u : i % 3 == 1 ? 1u : 0u},
                                   {86, 2, uint32_t(heading)}});
    }
    expect_effect(kPartner, writes);
    call(kRun, kPartner);
  }
  EXPECT_EQ(peek16(kPartner + 86), uint32_t(expected));
  EXPECT_EQ(peek8(kPartner + 14), 0u);
  EXPECT_EQ(calls_of("func_80031618").size(), 6u);  // frames 1, 4, 7, 10, 13, 16
}

// The spark's offset toward the player: +100 from 16 on, the exact
// difference below, -100 when the player's coordinate is smaller.
TEST_F(RunnerTest, SparkOffsetsTowardThePlayer) {
  struct {
    int32_t player_x, player_z;
    int32_t dx, dz;
  } cases[] = {{516, 300, 100, 0}, {515, 290, 15, -100}, {499, 310, -100, 10}, {500, 1000, 0, 100}};
  put_svector(kLead + 20, 500, -10, 300);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player_x);
    poke8(kLead + 13, 0);
    poke16(kPlayer + 20, uint32_t(c.player_x));
    poke16(kPlayer + 24, uint32_t(c.player_z));
    fx = {kFx};
    expect_effect(kLead, {{13, 1, 2}});
    expect_spark(kFx, kLead);
    expect_calls({{"func_80031618"}});
    call(kPuff, kLead, 0);
    EXPECT_EQ(peek_s16(kFx + 28), 500 + c.dx);
    EXPECT_EQ(peek_s16(kFx + 30), -90);
    EXPECT_EQ(peek_s16(kFx + 32), 300 + c.dz);
    EXPECT_EQ(peek16(kFx + 2), 0x0083u);
    EXPECT_EQ(peek8(kLead + 13), 2u);
  }
  // A puff: cooldown 8; none free leaves the cooldown at 0.
  poke8(kLead + 13, 0);
  fx = {kFx};
  expect_effect(kLead, {{13, 1, 8}});
  expect_puff(kFx, kLead);
  expect_calls({{"func_80031618"}});
  call(kPuff, kLead, 1);
  EXPECT_EQ(peek16(kFx + 2), 0x030Bu);
  EXPECT_EQ(peek_s16(kFx + 32), 260);
  EXPECT_EQ(peek8(kLead + 13), 8u);
  poke8(kLead + 13, 0);
  expect_effect(kLead, {});
  expect_calls({{"func_80031618"}});
  call(kPuff, kLead, 1);
  EXPECT_EQ(peek8(kLead + 13), 0u);
}

using RunnerStopTest = RunnerTest;

// The stop chains run instead of the hits: the stop step by +11, then the
// player step by signed +12.
TEST_F(RunnerStopTest, TheStopChainsReplaceTheHits) {
  running(kLead, 0);
  poke8(kLead + 11, 2);
  poke8(kLead + 12, 3);
  poke32(kLead + 188, 0x08000010);
  expect_effect(kLead, {{9, 1, 1}, {188, 4, 0}});
  expect_calls(frame_calls(kLead, {{0x80125D5Cu, {kLead}},
                                   {kStepStub + 32, {kLead}},
                                   {kStepStub + 0x100 + 48, {kLead}}}));
  call(kRun, kLead);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kStepStub + 32, kStepStub + 0x100 + 48}));
  EXPECT_EQ(peek32(kLead + 204), 0u);
}

// Braking from 768 while driving: sound 395 once on the 32nd frame, the
// end on the 48th.
TEST_F(RunnerStopTest, BrakingWhileDriving) {
  put_words(kStopSteps, {0, kBrake});
  running(kLead, 1);
  poke8(kLead + 11, 1);
  poke16(kLead + 68, 768);
  poke16(kLead + 76, 16);
  poke16(kLead + 100, 64);
  poke8(kLead + 13, 200);  // no puffs
  int frames = 0;
  int sound_frame = 0;
  while (peek8(kLead + 11) == 1 && frames < 100) {
    // The drive adds 16 (up to 768), then the brake takes 32 or ends.
    const int s = std::min(peek_s16(kLead + 68) + 16, 768);
    // (sound 395, made inside the brake, is the brake's call: counted below)
    std::vector<port_test::expected_call> calls{{kDrive, {kLead}}, {kBrake, {kLead}}};
    calls.push_back({kStepStub + 0x100, {kLead}});
    expect_calls(frame_calls(kLead, calls, uint32_t(s < 32 ? 0 : s - 32)));
    const uint8_t cool = peek8(kLead + 13) - 1;  // the puff counts down
    if (s < 32) {
      expect_effect(kLead, {{11, 1, 2}, {13, 1, cool}, {68, 2, 0}, {76, 2, 0}});
    } else {
      expect_effect(kLead, {{13, 1, cool}, {68, 2, uint32_t(s - 32)}});
    }
    call(kRun, kLead);
    ++frames;
    if (!sounds().empty() && sound_frame == 0) sound_frame = frames;
  }
  EXPECT_EQ(frames, 48);
  EXPECT_EQ(sound_frame, 32);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{395});
  EXPECT_EQ(peek16(kLead + 68), 0u);
  EXPECT_EQ(peek16(kLead + 76), 0u);
}

// The bump: only a kind-8 touch without damage; the partner stops, the
// runner shoots off at 768; the skid lasts at most 24 frames.
TEST_F(RunnerStopTest, TheBumpAndTheSkid) {
  struct {
    uint32_t hit;
    bool bumps;
  } cases[] = {{0x08000001, false}, {0x04000000, false}, {0xF7000000u | 0x08000000, true}};
  also_writes_work(kPartner);  // the bump stops the lead's partner (+184)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    poke8(kLead + 11, 2);
    poke32(kLead + 188, c.hit);
    if (c.bumps) {
      // The runner shoots off at 768 without acceleration; the partner
      // stops.
      expect_effect(kLead, {{11, 1, 3}, {13, 1, 6}, {68, 2, 768}, {76, 4, 0}, {80, 2, 0}});
      expect_effect(kPartner, {{8, 1, 4}, {68, 2, 0}, {76, 2, 0}});
      expect_calls({{"Sound_call2", {394u, kLead + 20}}});
    } else if (peek8(kLead + 13) == 0) {  // the puff: a new one, cooldown 8
      expect_effect(kLead, {{13, 1, 8}});
      expect_puff(kFx, kLead);
      expect_calls({{"func_80031618"}});
    } else {
      expect_effect(kLead, {{13, 1, 7}});
      expect_calls({});
    }
    call(kBumpWait, kLead);
    EXPECT_EQ(peek8(kLead + 11), c.bumps ? 3u : 2u);
  }
  EXPECT_EQ(peek8(kPartner + 8), 4u);
  EXPECT_EQ(peek16(kLead + 68), 768u);
  EXPECT_EQ(peek32(kLead + 76), 0u);
  EXPECT_EQ(sounds().back(), 394u);
  fx.clear();  // no explosion yet: the crash waits
  poke16(kLead + 86, 0xF00);
  int frames = 0;
  while (peek16(kLead + 68) >= 32 && frames < 40) {
    // The skid: 32 slower, 64 further round; the puff counts down, then
    // finds no free work.
    const uint8_t cool = peek8(kLead + 13);
    std::vector<field_value> skid{
        {68, 2, uint32_t(peek16(kLead + 68) - 32)}, {86, 2, (peek16(kLead + 86) + 64u) & 0xFFF}};
    if (cool != 0) skid.push_back({13, 1, uint32_t(cool - 1)});
    expect_effect(kLead, skid);
    if (cool != 0) {
      expect_calls({{"func_8004B414", {kLead}}});
    } else {
      expect_calls({{"func_8004B414", {kLead}}, {"func_80031618"}});
    }
    call(kCrash, kLead);
    ++frames;
  }
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(peek16(kLead + 86), 0x500u);  // 64 a frame, round the circle
  EXPECT_EQ(peek8(kLead + 11), 3u);
}

// The crash: two debris pieces symmetric by the frame counter, the panel,
// a piece at the partner, the explosion linked and the runner hidden; a
// piece the spawner cannot make is skipped.
TEST_F(RunnerStopTest, AFailedSpawnIsSkipped) {
  poke8(kLead + 11, 3);
  poke8(kLead, 7);
  poke16(kLead + 68, 16);  // below 32: the skid is over
  put_svector(kLead + 20, 100, -30, 200);
  poke16(kLead + 86, 0x4C0);
  poke16(0x1F800002, 0x0234);
  pieces = {kPiece, 0, kPiece + 960, kPiece + 1920};
  fx = {kFx};
  expect_effect(kLead, {{0, 1, 5}, {11, 1, 4}, {68, 2, 0}, {184, 4, kFx}});
  // The first piece turned by the frame counter's 0x34, the second not
  // made, the panel, the partner's piece, the explosion.
  expect_debris(kPiece, kLead, 0x4C0 + 0x34);
  expect_panel(kPiece + 960, kLead);
  expect_partner_piece(kPiece + 1920, kPartner);
  expect_explosion(kFx, kLead);
  expect_calls(crash_calls(kPiece + 1920, 2));
  call(kCrash, kLead);
  EXPECT_EQ(peek16(kPiece + 86), 0x4C0u + 0x34);
  EXPECT_EQ(peek_s16(kPiece + 70), -192);
  EXPECT_EQ(peek_s16(kPiece + 20), 100);
  EXPECT_EQ(peek_s16(kPiece + 960 + 56), 100);  // the panel
  EXPECT_EQ(peek8(kPiece + 960 + 15), 3u);      // 0xC0 >> 6
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[0], kPiece + 1920);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[3], uint32_t(-3200));
  EXPECT_EQ(peek32(kLead + 184), kFx);
  EXPECT_EQ(peek16(kFx + 2), 0x4180u);
  EXPECT_EQ(peek_s16(kFx + 58), -130);
  EXPECT_EQ(peek8(kLead) & 2, 0u);
  EXPECT_EQ(peek8(kLead + 11), 4u);
  EXPECT_EQ(peek32(0), 0u);  // nothing written through the failed spawn
}

// Without a free effect work for the explosion the crash puffs and waits:
// the runner keeps its speed, link, drawing and stop step, and the next
// frame runs the whole step again, pieces and all.
TEST_F(RunnerStopTest, WithoutAnExplosionTheCrashIsRetriedInFull) {
  poke8(kLead + 11, 3);
  poke8(kLead, 7);
  poke8(kLead + 13, 5);  // the puff's cooldown: the puff only counts it down
  poke16(kLead + 68, 16);
  put_svector(kLead + 20, 100, -30, 200);
  poke16(kLead + 86, 0x4C0);
  poke16(0x1F800002, 0x0234);
  fx.clear();
  // Both frames make the whole step's calls, pieces and all.
  const std::vector<port_test::expected_call> crash = crash_calls(kPiece + 2880, 1);
  const auto pieces_made = [&] {
    expect_debris(kPiece, kLead, 0x4C0 + 0x34);
    expect_debris(kPiece + 960, kLead, 0x4C0 - 0x34);
    expect_panel(kPiece + 1920, kLead);
    expect_partner_piece(kPiece + 2880, kPartner);
  };
  pieces_made();
  expect_calls(crash);
  expect_effect(kLead, {{13, 1, 4}});
  call(kCrash, kLead);
  EXPECT_EQ(peek8(kLead + 11), 3u);
  EXPECT_EQ(peek16(kLead + 68), 16u);
  EXPECT_EQ(peek32(kLead + 184), kPartner);
  EXPECT_EQ(peek8(kLead), 7u);
  EXPECT_EQ(peek8(kLead + 13), 4u);
  EXPECT_EQ(peek16(kPiece + 86), 0x4C0u + 0x34);

  pieces = {kPiece, kPiece + 960, kPiece + 1920, kPiece + 2880};
  fx = {kFx};
  import_calls.clear();
  expect_effect(kLead, {{0, 1, 5}, {11, 1, 4}, {13, 1, 3}, {68, 2, 0}, {184, 4, kFx}});
  pieces_made();
  expect_explosion(kFx, kLead);
  expect_calls(crash);
  call(kCrash, kLead);
  EXPECT_EQ(calls_of("func_8001EB98").size(), 4u);
  EXPECT_EQ(peek32(kLead + 184), kFx);
  EXPECT_EQ(peek16(kFx + 2), 0x4180u);
  EXPECT_EQ(peek16(kLead + 68), 0u);
  EXPECT_EQ(peek8(kLead), 5u);
  EXPECT_EQ(peek8(kLead + 11), 4u);
}

// The wreck wait and the player's chain: hold, dodge (two frames of
// buttons away from the runner, done ten frames later), the camera only
// from stop step 4, the release once the camera has arrived.
TEST_F(RunnerStopTest, ThePlayersChain) {
  poke32(kLead + 184, kFx);
  poke8(kFx, 5);
  poke8(kLead + 11, 4);
  expect_effect(kLead, {});
  expect_calls({});
  call(kWreckWait, kLead);
  EXPECT_EQ(peek8(kLead + 11), 4u);
  poke8(kFx, 0);
  expect_effect(kLead, {{11, 1, 5}});
  expect_effect(0x800A395A, 3, {{2, 1, 1}});  // the camera mode: follow
  expect_calls({{"func_80039820"}});
  call(kWreckWait, kLead);
  EXPECT_EQ(peek8(kLead + 11), 5u);
  EXPECT_EQ(peek8(0x800A395C), 1u);

  poke8(kLead + 12, 0);
  holdable = 0;
  expect_effect(kLead, {});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kPlayerHold, kLead);
  EXPECT_EQ(peek8(kLead + 12), 0u);
  holdable = 1;
  expect_effect(kLead, {{12, 1, 1}});
  expect_player({{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kPlayerHold, kLead);
  EXPECT_EQ(peek8(kLead + 12), 1u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);

  poke16(kPlayer + 296, 0x0100);
  poke16(kPlayer + 298, 0x0200);
  poke16(kPlayer + 312, 0x0040);
  side = 0;
  std::vector<uint32_t> held;
  int frames = 0;
  while (peek8(kLead + 12) == 1 && frames < 40) {
    if (peek8(kPlayer + 12) == 2) {  // the side test
      expect_calls({{"func_80030604", {kLead, kPlayer, port_test::any_word, port_test::any_word}}});
    } else {
      expect_calls({});
    }
    if (frames == 13) {
      expect_effect(kLead, {{12, 1, 2}});
    } else {
      expect_effect(kLead, {});
    }
    // The player's steps: its sub-state on, the scripted pad on, the side
    // test (away: step 20 with +298 | +312), two frames of buttons, the
    // count to 11, the word +12 cleared.
    if (frames == 0) {
      expect_player({{9, 1, 1}, {12, 1, 1}});
    } else if (frames == 1) {
      expect_player({{12, 1, 2}, {189, 1, 0x20}});
    } else if (frames == 2) {
      expect_player({{12, 1, 20}});
    } else if (frames == 3) {
      expect_player({{12, 1, 21}, {13, 1, 1}});
    } else if (frames < 13) {
      expect_player({{13, 1, uint32_t(frames - 2)}});
    } else {
      expect_player({{12, 4, 0}});
    }
    expect_pads(frames == 2 || frames == 3 ? 0x0240 : 0);
    call(kPlayerDodge, kLead);
    held.push_back(peek16(0x800C0F96));
    ++frames;
  }
  EXPECT_EQ(frames, 3 + 1 + 10);
  EXPECT_EQ(held[2], 0x0240u);
  EXPECT_EQ(held[3], 0x0240u);
  EXPECT_EQ(held[4], 0u);
  EXPECT_EQ(peek16(0x800C0F9A), 0u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x20, 0x20u);
  EXPECT_EQ(peek32(kPlayer + 12), 0u);

  poke8(kLead + 11, 3);
  expect_effect(kLead, {});
  expect_calls({});
  call(kCameraSet, kLead);
  EXPECT_EQ(peek8(kLead + 12), 2u);
  poke8(kLead + 11, 4);
  put_svector(kLead + 20, 10, -20, 30);
  poke16(kLead + 86, 0x100);
  expect_effect(kLead, {{12, 1, 3}});
  // The event camera: the wreck's point 300 higher, and the heading + 1536,
  // 256 and 768 (16.16).
  expect_effect(0x800BC740, 12,
                {{0, 4, 10u << 16}, {4, 4, (uint32_t(-20) << 16) - 0x12C0000}, {8, 4, 30u << 16}});
  expect_effect(0x800BC770, 12,
                {{0, 4, (0x100u << 16) + 0x6000000}, {4, 4, 0x1000000}, {8, 4, 0x3000000}});
  expect_calls({{"func_8001E6C0", {0u, 0u, 0u}}});
  call(kCameraSet, kLead);
  EXPECT_EQ(peek8(kLead + 12), 3u);
  EXPECT_EQ(peek32(0x800BC744), uint32_t(-320) << 16);
  EXPECT_EQ(peek32(0x800BC770), (0x100u + 1536) << 16);
  EXPECT_EQ(peek32(0x800BC778), 768u << 16);

  camera_moving = 1;
  poke8(kLead + 8, 1);
  expect_effect(kLead, {});
  expect_calls({{"func_8003A13C"}});
  call(kPlayerRelease, kLead);
  EXPECT_EQ(peek8(kLead + 8), 1u);
  camera_moving = 0;
  poke8(kPlayer, 0);
  expect_effect(kLead, {{8, 4, 3}});
  expect_player({{0, 1, 2}});  // shown again
  expect_calls({{"func_8003A13C"}, {"func_80042314", {kPlayer}}});
  call(kPlayerRelease, kLead);
  EXPECT_EQ(peek32(kLead + 8), 3u);
  EXPECT_EQ(peek8(kPlayer) & 2, 2u);
  // The release of the work drops every link to it first.
  expect_effect(kLead, {});
  expect_calls({{"func_80052528", {kLead}}, {"func_800318D8", {kLead}}});
  call(kRelease, kLead);
  EXPECT_EQ(calls_of("func_80052528")[0].args[0], kLead);
  EXPECT_EQ(calls_of("func_800318D8")[0].args[0], kLead);

  // The side test's sizes (2, 9, 2 as halfwords) and its answer record are
  // cleared first, whatever the stack held before.
  uint32_t sizes = 0;
  std::vector<uint8_t> asked;
  answer_import("func_80030604", [this, &sizes, &asked](const port_test::import_call& c) {
    sizes = c.args[2];
    asked = bytes(c.args[2], 24);
    return side;
  });
  poke8(kLead + 12, 1);
  poke8(kPlayer + 12, 2);
  expect_effect(kLead, {});
  expect_player({{12, 1, 20}});
  expect_pads(0x0240);
  expect_calls({{"func_80030604", {kLead, kPlayer, port_test::any_word, port_test::any_word}}});
  call(kPlayerDodge, kLead);
  ASSERT_NE(sizes, 0u);
  fill(sizes, 24, 0xEE);
  poke32(kPlayer + 12, 2);
  expect_effect(kLead, {});
  expect_player({{12, 1, 20}});
  expect_pads(0x0240);
  expect_calls({{"func_80030604", {kLead, kPlayer, port_test::any_word, port_test::any_word}}});
  call(kPlayerDodge, kLead);
  std::vector<uint8_t> clean(24, 0);
  clean[0] = 2;
  clean[2] = 9;
  clean[4] = 2;
  EXPECT_EQ(asked, clean);
}

// The stopped state by its own entry: the draw entry, then the hit volume
// 80 above the runner with its attack word, and the hit word cleared;
// nothing else of the work changes.
TEST_F(RunnerTest, TheStoppedStateOnlyDrawsAndOffersItsVolume) {
  fill_pattern(kLead, 268);
  put_fields(kLead, {{1, 1, 0x67}, {8, 1, 2}, {20, 2, 900}, {22, 2, uint16_t(-30)},
                     {24, 2, uint16_t(-1700)}});
  const std::vector<uint8_t> before = bytes(kLead, 268);
  std::vector<uint8_t> volume;
  answer_import("func_800341BC", [&](const port_test::import_call& c) {
    volume = bytes(c.args[0], 8);
    return 0u;
  });
  expect_effect(kLead, {{188, 4, 0}});
  expect_calls({{"func_80051B68", {kLead, 1u, 0xFFFFFFFFu, 0u}},
                {"func_800341BC", {port_test::any_word, 128u, 0u, 0x8000u}}});
    call(kDraw, kLead);
  EXPECT_TRUE(writes_only(kLead, before, {{188, 4, 0}}));
  std::vector<std::string> order;
  for (const port_test::import_call& c : import_calls) order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"func_80051B68", "func_800341BC"}));
  const port_test::import_call draw = calls_of("func_80051B68")[0];
  EXPECT_EQ((std::vector<uint32_t>{draw.args[0], draw.args[1], draw.args[2], draw.args[3]}),
            (std::vector<uint32_t>{kLead, 1, 0xFFFFFFFF, 0}));
  const port_test::import_call hit = calls_of("func_800341BC")[0];
  EXPECT_EQ((std::vector<uint32_t>{hit.args[1], hit.args[2], hit.args[3], hit.args[4],
                                   hit.args[5], hit.args[6], hit.args[7], hit.args[8]}),
            (std::vector<uint32_t>{128, 0, 0x8000, 0x67, kLead + 188, 0x08880000, 0, 128}));
  std::vector<uint8_t> expected(before.begin() + 20, before.begin() + 28);
  expected[2] = uint8_t(-110);
  expected[3] = 0xFF;
  EXPECT_EQ(volume, expected) << "the position with y - 80";
}

}  // namespace st05_runner_test
