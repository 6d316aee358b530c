// The pressure plate in its copies: the flag of each placement byte, the
// press (sound only on a clear flag), the contact that re-arms the hold, the
// spring back in the 129th frame, its hit volume, set-up and matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_plate_test {

namespace {

using namespace ruin_test;

struct plate_copy {
  const port::module_def* module;
  uint32_t top, init, main, nop, press, hold, modes, behaviours;
};
const plate_copy kPlate0E{&q5_st0e::kModule, 0x8010B4CC, 0x8010B554, 0x8010B5D8, 0x8010B6C8,
                          0x8010B6D0, 0x8010B7A0, 0x80110674, 0x80110680};
const plate_copy kPlate13{&q5_st13::kModule, 0x8010713C, 0x801071C4, 0x80107248, 0x80107338,
                          0x80107340, 0x80107410, 0x80117790, 0x8011779C};
const plate_copy kPlate14{&q5_st14::kModule, 0x8010360C, 0x80103694, 0x80103718, 0x80103808,
                          0x80103810, 0x801038E0, 0x80115550, 0x8011555C};

class PlateTest : public RuinTest {
 protected:
  // A running plate, up, with its behaviour table naming its own routines.
  uint32_t plate(const plate_copy& c, uint32_t slot, uint32_t placement) {
    load(c.module);
    put_words(c.behaviours, {c.nop, c.press, c.hold});
    const uint32_t w = take(kPool80, slot, 224 + slot);
    poke8(w, 7);
    poke8(w + 5, placement);
    poke8(w + 8, 1);
    poke32(w + 44, 4096);
    put_svector(w + 56, -500, -40, 900);
    return w;
  }
  // A running plate's frame, from what its work holds: the hit volume 40
  // above and 128 before the plate (size 60, owner its slot id, results in
  // +72/+76, attack word 0x4000000), the behaviour's routine (the press
  // after a contact), the contact word cleared. The press holds the plate
  // down for 128 frames (scale 16); down, the hold counts down, and at 0
  // the plate springs up (scale 4096).
  void expect_frame(const plate_copy& c, uint32_t w) {
    const bool contact = peek32(w + 72) != 0;
    const uint32_t sub = contact ? 1 : peek8(w + 9);
    const uint32_t routine[] = {c.nop, c.press, c.hold};
    expect_calls({{"func_800341BC",
                   {port_test::any_word, 60u, 0u, 0xC000u, peek8(w + 1), w + 72, 0x4000000u, 0u,
                    128u}},
                  {routine[sub], {w}}});
    std::vector<field_value> fields = {{72, 4, 0}};
    // The placement byte's flag (0: 1541, 1: 1542, 2: 1540): the press and
    // the hold, reached by address, set and clear it (and a press on a clear
    // flag queues sound 286).
    const uint32_t placement = peek8(w + 5);
    const int32_t flag_number = placement == 0   ? 1541
                                : placement == 1 ? 1542
                                : placement == 2 ? 1540
                                                 : -1;
    const uint32_t flag_byte = kFlagBytes + uint32_t(flag_number) / 8,
                   flag_bit = 0x80u >> (uint32_t(flag_number) & 7);
    if (sub == 1) {
      fields.insert(fields.end(), {{9, 1, 2}, {11, 1, 128}, {44, 4, 16}});
      if (flag_number >= 0) {
        if (!flag(uint32_t(flag_number))) expect_queued_sound(286, w + 56);
        expect_effect(flag_byte, 1, {{0, 1, peek8(flag_byte) | flag_bit}});
      }
    } else if (sub == 2 && peek8(w + 11) != 0) {
      fields.push_back({11, 1, peek8(w + 11) - 1});
    } else if (sub == 2) {
      fields.insert(fields.end(), {{9, 1, 0}, {44, 4, 4096}});
      if (flag_number >= 0) expect_effect(flag_byte, 1, {{0, 1, peek8(flag_byte) & ~flag_bit}});
    }
    expect_effect(w, fields);
  }
  // A press: the flag's test, on a clear flag sound 286 at the plate, the
  // flag set; held down for 128 frames at scale 16.
  void expect_press(uint32_t w, uint32_t flag, bool clear) {
    if (clear) {
      expect_calls({{"Sce_flag_test", {flag}}, {"Sound_call2", {286u, w + 56}}, {"Sce_flag_on", {flag}}});
    } else {
      expect_calls({{"Sce_flag_test", {flag}}, {"Sce_flag_on", {flag}}});
    }
    expect_effect(w, {{9, 1, 2}, {11, 1, 128}, {44, 4, 16}});
  }
};

// The cases that hold for every copy run on each (its `cp`).
class PlateTestCopy : public PlateTest, public testing::WithParamInterface<plate_copy> {
 protected:
  const plate_copy& cp = GetParam();
};

TEST_F(PlateTest, EachPlacementByteHoldsItsFlag) {
  const struct {
    const plate_copy& copy;
    uint32_t placement;
    int32_t flag;  // -1: none
  } cases[] = {{kPlate0E, 0, 1541}, {kPlate13, 1, 1542}, {kPlate14, 2, 1540},
               {kPlate0E, 3, -1},   {kPlate14, 200, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.copy.module->name << " byte " << c.placement);
    forget_calls();
    fill(kFlagBytes, 256, 0);
    const uint32_t w = plate(c.copy, 4, c.placement);
    // A clear flag sounds 286 at the plate and is set; then the hold count
    // +11, the behaviour +9 and the word +44.
    if (c.flag < 0) {
      expect_calls({});
    } else {
      expect_calls({{"Sce_flag_test", {uint32_t(c.flag)}},
                    {"Sound_call2", {286, w + 56}},
                    {"Sce_flag_on", {uint32_t(c.flag)}}});
    }
    expect_effect(w, {{9, 1, 2}, {11, 1, 128}, {44, 4, 16}});
    call(c.copy.press, w);
    EXPECT_EQ(peek8(w + 11), 128u);
    EXPECT_EQ(peek8(w + 9), 2u);
    EXPECT_EQ(peek32(w + 44), 16u);
    std::vector<uint8_t> set_flags = bytes(kFlagBytes, 256);
    if (c.flag < 0) {
      EXPECT_EQ(set_flags, std::vector<uint8_t>(256, 0));
      EXPECT_TRUE(sounds().empty());
      continue;
    }
    EXPECT_TRUE(flag(uint32_t(c.flag)));
    EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{286, w + 56}}));
    // Springing up clears it.
    poke8(w + 11, 0);
    expect_calls({{"Sce_flag_off", {uint32_t(c.flag)}}});
    expect_effect(w, {{9, 1, 0}, {44, 4, 4096}});
    call(c.copy.hold, w);
    EXPECT_FALSE(flag(uint32_t(c.flag)));
  }
}

TEST_P(PlateTestCopy, APressOnAFlagSetAlreadyIsSilent) {
  const uint32_t w = plate(cp, 4, 0);
  set_flag(1541);
  expect_press(w, 1541, false);
  call(cp.press, w);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(flag(1541));
  EXPECT_EQ(peek8(w + 9), 2u);
}

// A contact reported in the frame before presses the plate: its frame runs
// the press through the behaviour table and clears the contact word after.
TEST_P(PlateTestCopy, AContactPressesThePlateAndIsClearedAfterTheFrame) {
  const uint32_t w = plate(cp, 4, 1);
  std::vector<int32_t> centre;
  answer_import("func_800341BC", [&](const port_test::import_call& c) {
    centre = {peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)};
    return 1u;
  });
  expect_frame(cp, w);
  call(cp.main, w);
  EXPECT_EQ(peek8(w + 9), 0u);  // no contact: up
  poke32(w + 72, 0x04000000);
  expect_frame(cp, w);
  call(cp.main, w);
  EXPECT_EQ(peek8(w + 9), 2u);
  EXPECT_EQ(peek8(w + 11), 128u);
  EXPECT_TRUE(flag(1542));
  EXPECT_EQ(peek32(w + 72), 0u);
  EXPECT_EQ(centre, (std::vector<int32_t>{-500, -80, 772}));
  const auto a = args_of("func_800341BC", 9)[0];
  EXPECT_EQ(std::vector<uint32_t>(a.begin() + 1, a.end()),
            (std::vector<uint32_t>{60, 0, 0xC000, 228, w + 72, 0x4000000, 0, 128}));
}

// Down, a new contact re-arms the full hold; after the last contact the
// plate springs up in the 129th frame.
TEST_P(PlateTestCopy, ContactReArmsTheHoldAndThePlateRisesInThe129thFrame) {
  const uint32_t w = plate(cp, 4, 2);
  const auto frame = [&] {
    expect_frame(cp, w);
    call(cp.main, w);
  };
  poke32(w + 72, 1);
  frame();
  for (int i = 0; i < 50; ++i) frame();
  EXPECT_EQ(peek8(w + 11), 78u);
  poke32(w + 72, 1);
  frame();
  EXPECT_EQ(peek8(w + 11), 128u);
  for (int i = 0; i < 128; ++i) frame();
  EXPECT_EQ(peek8(w + 9), 2u);
  EXPECT_EQ(peek32(w + 44), 16u);
  EXPECT_TRUE(flag(1540));
  frame();
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek32(w + 44), 4096u);
  EXPECT_FALSE(flag(1540));
  EXPECT_EQ(sounds().size(), 1u);  // the first press only
}

// QUIRK kept: two plates of one placement byte share the flag; the first up
// clears it under the other.
TEST_P(PlateTestCopy, PlatesOfOneByteShareTheirFlag) {
  const uint32_t a = plate(cp, 4, 0), b = plate(cp, 5, 0);
  expect_press(a, 1541, true);
  call(cp.press, a);
  expect_press(b, 1541, false);
  call(cp.press, b);
  poke8(a + 11, 0);
  // Springing up clears the flag the other plate still holds down.
  expect_calls({{"Sce_flag_off", {1541u}}});
  expect_effect(a, {{9, 1, 0}, {44, 4, 4096}});
  call(cp.hold, a);
  EXPECT_FALSE(flag(1541));
  EXPECT_EQ(peek8(b + 9), 2u);
}

TEST_P(PlateTestCopy, APlateIsSetUpUpWithItsModel) {
  const uint32_t w = plate(cp, 4, 0);
  fill(w + 8, 4, 0xEE);
  fill(w + 24, 32, 0xEE);
  // The unturned matrix, drawn at its position, its model bound, the
  // colour, running and up at scale 4096 (+11 left as it was).
  expect_calls({{"func_8002F9C4", {w, w + 3}}});
  expect_effect(w, {{0, 1, 7},     {8, 2, 1},     {10, 1, 0},    {24, 4, 4096}, {28, 4, 0},
                    {32, 4, 4096}, {36, 4, 0},    {40, 4, 4096}, {44, 4, 4096}, {48, 4, 0},
                    {52, 4, 0},    {64, 4, 0x2C808080}});
  call(cp.init, w);
  EXPECT_EQ(peek8(w) & 6, 6u);
  EXPECT_EQ(peek16(w + 8), 1u);
  EXPECT_EQ(peek8(w + 10), 0u);
  EXPECT_EQ(peek32(w + 44), 4096u);
  EXPECT_EQ(peek32(w + 64), 0x2C808080u);
  EXPECT_EQ(words(w + 24, 8),
            (std::vector<uint32_t>{4096, 0, 4096, 0, 4096, 4096, 0, 0}));  // +44 set after
  EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{w, w + 3}}));
}

TEST_P(PlateTestCopy, ThePlatesFrameScalesTheUnturnedMatrixByItsHeight) {
  const uint32_t w = plate(cp, 4, 0);
  put_words(cp.modes, {kRoutineA, kRoutineB, kRoutineC});
  poke32(w + 44, 16);
  std::vector<int32_t> rot, scale;
  answer_import("RotMatrixYXZ", [&](const port_test::import_call& c) {
    rot = {peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)};
    return 0u;
  });
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = {peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)};
    return 0u;
  });
  // The mode's routine (mode 1), then the matrix of no turn scaled by the
  // height; the stand-ins leave the matrix as it was.
  expect_calls({{kRoutineB, {w}},
                {"RotMatrixYXZ", {port_test::any_word, w + 24}},
                {"ScaleMatrix", {w + 24, port_test::any_word}}});
  expect_effect(w, {});
  call(cp.top, w);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineB});
  EXPECT_EQ(rot, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(scale, (std::vector<int32_t>{4096, 16, 4096}));
}

// The plate's empty behaviour changes nothing and asks nothing.
TEST_P(PlateTestCopy, TheRestingPlateDoesNothing) {
  const uint32_t w = plate(cp, 5, 0x21);
  fill_pattern(w, 80);
  const std::vector<uint8_t> before = bytes(w, 80);
  forget_calls();
  call(cp.nop, w);
  EXPECT_EQ(bytes(w, 80), before);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_TRUE(address_calls.empty());
}

const plate_copy kCopies[] = {kPlate0E, kPlate13, kPlate14};

INSTANTIATE_TEST_SUITE_P(Copies, PlateTestCopy, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<plate_copy>& i) {
                           return std::string(i.param.module->name);
                         });

}  // namespace

}  // namespace ruin_plate_test
