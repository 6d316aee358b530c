// Stage 02's start-up: the event flag's setter, the frame routine that
// starts the stage's event, the immediate room switch and the full-screen
// tint.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st02/st02_fixture.h"

namespace st02_start_test {

constexpr uint32_t kFlagSet = 0x80100204;
constexpr uint32_t kStarter = 0x80100238;
constexpr uint32_t kRoomSwitch = 0x801002C8;
constexpr uint32_t kTint = 0x8010032C;

constexpr uint32_t kOnceByte = 0x800989FC;
constexpr uint32_t kEventTable = 0x80106C28;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kCurEnv = 0x80098934;
constexpr uint32_t kEnvRec = 0x801C0000;
constexpr uint32_t kPrims = 0x801A0000;

class St02StartTest : public st02_fixture::St02Test {
 protected:
  St02StartTest() {
    load(&q5_st02::kModule);
    // The once byte (the room work's step byte, reached without an
    // argument), the room switch's request, and the tint's two primitives at
    // entry +116 of the test's environment.
    also_writes(kOnceByte, 1);
    request_written();
    primitives_written(kEnvRec, 116, kPrims, 80);
    answer_import("func_8001DDE4", [](const port_test::import_call&) { return 0u; });
  }
  std::vector<uint32_t> started() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001DDE4")) out.push_back(c.args[0]);
    return out;
  }
};

// The module answers exactly its 195 entries, the last at 0x801066E4: its
// end one past it.
TEST_F(St02StartTest, TheModuleAnswersIts195Entries) {
  const std::vector<uint32_t> expected{
      0x80100048, 0x801000B0, 0x80100204, 0x80100238, 0x801002C8, 0x8010032C,
      0x80100450, 0x80100524, 0x8010068C, 0x80100694, 0x80100728, 0x80100828,
      0x80100830, 0x8010086C, 0x80100874, 0x801008D8, 0x80100914, 0x80100950,
      0x80100970, 0x801009D4, 0x801009F4, 0x80100A28, 0x80100B6C, 0x80100C90,
      0x80100D78, 0x80100E74, 0x80100EA4, 0x80100EE4, 0x80100F80, 0x80100F88,
      0x801010D4, 0x80101154, 0x80101240, 0x801012A0, 0x801012E8, 0x80101420,
      0x801014BC, 0x80101500, 0x80101588, 0x801015B0, 0x8010176C, 0x80101800,
      0x8010189C, 0x801018DC, 0x801019DC, 0x80101B2C, 0x80101C80, 0x80101CC0,
      0x80101FD8, 0x80102040, 0x80102080, 0x801020B0, 0x801021D0, 0x801021D8,
      0x80102244, 0x80102258, 0x80102270, 0x80102278, 0x801022CC, 0x801022F0,
      0x80102330, 0x80102338, 0x80102394, 0x801023C0, 0x801023F4, 0x80102450,
      0x80102458, 0x80102514, 0x80102538, 0x8010262C, 0x801026E0, 0x801026E8,
      0x801027A8, 0x80102830, 0x80102888, 0x801028C8, 0x80102914, 0x80102970,
      0x80102990, 0x801029F4, 0x80102A68, 0x80102ADC, 0x80102C44, 0x80102D54,
      0x80102DDC, 0x80102E1C, 0x80102EA4, 0x80102ED4, 0x80102F14, 0x80102F1C,
      0x80102F58, 0x80102FA4, 0x80102FF0, 0x8010303C, 0x80103088, 0x801030D4,
      0x80103120, 0x8010316C, 0x801031B8, 0x801031F8, 0x80103230, 0x80103274,
      0x8010327C, 0x801032B8, 0x80103320, 0x80103360, 0x801033A4, 0x80103418,
      0x8010348C, 0x801035F4, 0x80103704, 0x80103788, 0x801037D4, 0x80103818,
      0x80103850, 0x8010388C, 0x80103894, 0x801038E0, 0x80103934, 0x80103988,
      0x80103990, 0x801039CC, 0x80103A20, 0x80103A74, 0x80103A7C, 0x80103AB8,
      0x80103B04, 0x80103B50, 0x80103B9C, 0x80103BE8, 0x80103C28, 0x80103C58,
      0x80103C98, 0x80103CA0, 0x80103CDC, 0x80103D18, 0x80103D8C, 0x80103F08,
      0x80103F5C, 0x80103FEC, 0x80104070, 0x801040D8, 0x80104114, 0x80104154,
      0x80104184, 0x80104210, 0x80104244, 0x80104264, 0x801042A0, 0x801043E8,
      0x80104448, 0x80104550, 0x8010469C, 0x80104870, 0x801048C0, 0x80104A04,
      0x80104A4C, 0x80104AB8, 0x80104CCC, 0x80104D30, 0x80104D88, 0x80104EC8,
      0x80104F1C, 0x80104F9C, 0x80104FE4, 0x80104FF8, 0x801051EC, 0x80105250,
      0x80105258, 0x80105298, 0x801052F4, 0x80105380, 0x80105464, 0x8010554C,
      0x80105618, 0x801056E8, 0x80105724, 0x80105884, 0x8010592C, 0x80105A48,
      0x80105AB8, 0x80105C28, 0x80105D20, 0x80105D5C, 0x80105DF8, 0x80105E60,
      0x80106054, 0x80106108, 0x80106200, 0x8010628C, 0x8010636C, 0x8010644C,
      0x8010652C, 0x801066DC, 0x801066E4,
  };
  const port::module_def& def = q5_st02::kModule;
  const port::fn_entry* rows = def.table.sorted();
  std::vector<uint32_t> got;
  for (size_t i = 0; i < def.table.size(); ++i) got.push_back(rows[i].address);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.back() + 4, 0x801066E8u);
}

// The setter flags 1536 and counts the once byte up on every call, 255
// wrapping to 0.
TEST_F(St02StartTest, TheFlagSetterCountsTheOnceByteUpAndWraps) {
  for (const auto& [before, after] : {std::pair{0u, 1u}, std::pair{7u, 8u}, std::pair{255u, 0u}}) {
    set_flag(1536, false);
    poke8(kOnceByte, before);
    expect_calls({{"Sce_flag_on", {1536}}});
    expect_effect(kOnceByte, 1, {{0, 1, after}});
    call(kFlagSet);
    EXPECT_TRUE(flag(1536));
    EXPECT_EQ(peek8(kOnceByte), after);
  }
}

struct starter_case {
  const char* what;
  uint8_t once;
  std::vector<uint32_t> set;  // flags set before the call
  std::vector<uint32_t> started;
  bool flag_1536_after;
  std::vector<port_test::expected_call> calls;
};

// The first frame flags 1536 (once) and starts the event of the table's
// first set flag; the table is walked from its start every call.
TEST_F(St02StartTest, TheStarterFlagsOnceAndStartsTheFirstFlaggedEvent) {
  // Flags 1600, 1536, 1601 for events 5, 6, 7; then the end.
  put_words(kEventTable, {0xEE050640, 0xEE060600, 0xEE070641, 0xEE08FFFF, 0xEE090602});
  const starter_case cases[] = {
      {"the first frame",
       0,
       {},
       {6},
       true,
       {{"Sce_flag_on", {1536}},
        {"Sce_flag_test", {1600}},
        {"Sce_flag_test", {1536}},
        {"func_8001DDE4", {6}}}},
      {"an earlier entry's flag wins",
       0,
       {1600},
       {5},
       true,
       {{"Sce_flag_on", {1536}}, {"Sce_flag_test", {1600}}, {"func_8001DDE4", {5}}}},
      {"once byte set: no flag of its own",
       1,
       {},
       {},
       false,
       {{"Sce_flag_test", {1600}}, {"Sce_flag_test", {1536}}, {"Sce_flag_test", {1601}}}},
      {"once byte set, a later flag",
       1,
       {1601},
       {7},
       false,
       {{"Sce_flag_test", {1600}},
        {"Sce_flag_test", {1536}},
        {"Sce_flag_test", {1601}},
        {"func_8001DDE4", {7}}}},
      {"nothing past the end",
       1,
       {1538},
       {},
       false,
       {{"Sce_flag_test", {1600}}, {"Sce_flag_test", {1536}}, {"Sce_flag_test", {1601}}}},
  };
  for (const starter_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    for (uint32_t n : {1536u, 1538u, 1600u, 1601u}) set_flag(n, false);
    for (uint32_t n : c.set) set_flag(n, true);
    poke8(kOnceByte, c.once);
    expect_calls(c.calls);
    expect_effect(kOnceByte, 1, {{0, 1, 1}});  // counted once, from 0
    call(kStarter);
    EXPECT_EQ(started(), c.started);
    EXPECT_EQ(flag(1536), c.flag_1536_after);
    EXPECT_EQ(peek8(kOnceByte), 1u);
  }
}

// A kind-255 request for this stage's room, at the origin, no fades; the
// passage words before it are left alone.
TEST_F(St02StartTest, TheRoomSwitchAsksForAnImmediateChange) {
  fill(kRequest, 28, 0xEE);
  // Target x, y and z 0, facing 0, request 255, flag 0, stage 2, room 3,
  // both fades 255; the passage words before it and the two after the
  // target kept.
  expect_effect(0x800C3560, 18, {{0, 4, 0}, {4, 2, 0}, {10, 2, 0}, {12, 1, 255}, {13, 1, 0},
                                 {14, 1, 2}, {15, 1, 3}, {16, 2, 0xFFFF}});
  call(kRoomSwitch, 3u);
  EXPECT_EQ(bytes(kRequest, 28),
            (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,  // passage
                                  0, 0, 0, 0, 0, 0, 0xEE, 0xEE,                    // target x, y, z
                                  0xEE, 0xEE, 0, 0,                                // facing after
                                  255, 0, 2, 3, 255, 255, 0xEE, 0xEE}));
  EXPECT_TRUE(import_calls.empty());
}

// The tile and its draw mode at the head of entry +116, the draw mode
// first; 80 bytes taken.
TEST_F(St02StartTest, TheTintIsAFullScreenTileAfterItsDrawMode) {
  answer_import("SetDrawMode", [this](const port_test::import_call& c) {
    poke32(c.args[0], 0x02000000);
    poke32(c.args[0] + 4, 0xE1000000 | c.args[3]);
    return 0u;
  });
  poke32(kCurEnv, kEnvRec);
  poke32(kEnvRec + 116, 0x07654321);
  poke32(kPrimNext, kPrims);
  fill(kPrims, 88, 0xEE);
  expect_calls({{"SetDrawMode", {kPrims + 40, 0, 0, 79, 0}}});
  // The tile (the entry's link, length 3, the colour, command 0x62, at the
  // origin 320 x 240), the draw mode's words (its stand-in's) linked to the
  // tile, the entry on the draw mode, 80 bytes taken.
  expect_effect(kPrims, 80, {{0, 4, 0x03654321}, {4, 4, 0x62302010}, {8, 4, 0}, {12, 4, 0x00F00140},
                             {40, 4, 0x02000000u | (kPrims & 0xFFFFFF)}, {44, 4, 0xE100004F}});
  expect_effect(kEnvRec + 116, 4, {{0, 4, 0x07000000u | ((kPrims + 40) & 0xFFFFFF)}});
  expect_effect(kPrimNext, 4, {{0, 4, kPrims + 80}});
  call(kTint, 0x10u, 0x20u, 0x30u, 2u);
  EXPECT_EQ(peek32(kPrimNext), kPrims + 80);
  ASSERT_EQ(calls_of("SetDrawMode").size(), 1u);
  const port_test::import_call d = calls_of("SetDrawMode")[0];
  EXPECT_EQ((std::vector<uint32_t>{d.args[0], d.args[1], d.args[2], d.args[3], d.args[4]}),
            (std::vector<uint32_t>{kPrims + 40, 0, 0, 2 * 32 + 15, 0}));
  EXPECT_EQ(peek32(kEnvRec + 116), 0x07000000u | ((kPrims + 40) & 0xFFFFFF));
  EXPECT_EQ(peek32(kPrims + 40), 0x02000000u | (kPrims & 0xFFFFFF));
  EXPECT_EQ(words(kPrims, 4), (std::vector<uint32_t>{0x03654321, 0x62302010, 0, 0x00F00140}));
  EXPECT_EQ(peek32(kPrims + 16), 0xEEEEEEEEu);
  EXPECT_EQ(peek32(kPrims + 80), 0xEEEEEEEEu);
}

}  // namespace st02_start_test
