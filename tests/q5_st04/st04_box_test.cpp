// Stage 04's treasure boxes: the library's boxes on the stage's tables
// (states, closed-box behaviours, wobble angles, Box2 states, talk blocks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_box_test {

constexpr uint32_t kWork80 = 0x800BF118;
constexpr uint32_t kBox = kWork80 + 80 * 2;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kWork80Pending = 0x80098A4C;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kPlayer = 0x800B51B0;  // the talk target is its word +388

constexpr uint32_t kBoxMain = 0x801090CC;
constexpr uint32_t kTurnPose = 0x80109754;
constexpr uint32_t kBox2Main = 0x80109B28;
constexpr uint32_t kBox2Break = 0x80109EB8;

class St04BoxTest : public port_test::StageLibraryTest {
 protected:
  St04BoxTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    for (const char* r : {"func_8002F9C4", "func_80051B68", "func_80042314", "func_800341BC",
                          "func_80063BC8", "RotMatrixX", "RotMatrixY", "RotMatrixZ"})
      answer_import(r, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8005C150", [this](const port_test::import_call& c) {
      message = {c.args[0], c.args[1], c.args[2], c.args[3]};
      return 0u;
    });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    by_address = [](const port_test::address_call&) { return 0u; };
    // The stage's tables as the disc gives them.
    put_words(0x80111C84, {0x8010901C, 0x80109218, 0x8010919C});
    put_words(0x80111C90, {0x80108FE0, kTurnPose, 0x801097E0});
    put_words(0x80111C9C, {0x80109254, 0x801092F8, 0x801094D8});
    put_words(0x80111CC4, {0x80109BE8, 0x80109C8C, 0x80109CCC, kBox2Break});
    put_words(0x80111CB4, {0xFFB00028, 0xFF600078, 0xFF1000C8, 0xFEC00118});
    poke32(0x800989CC, 0x20000000);  // the box's slot in use
  }
  // A placed box over what its slot held (the pattern), as the allocator
  // hands it out (run flags 3, state 0, no record) and the placement leaves
  // it: flags 1, its slot id 0xE2, class 9, the subtype, the parameter word
  // (content 5, the kind, the value, facing 0), at (-1210, -340, 2260) (also
  // in +28..+33) with the gate flag in +62.
  void place(uint32_t subtype, int16_t gate, uint32_t kind, uint32_t value) {
    fill_pattern(kBox, 80);
    as_allocated(kBox, false);
    put_words(kBox, {0x0009E201 | subtype << 24});
    poke8(kBox + 12, 5);
    poke8(kBox + 13, kind);
    poke8(kBox + 14, value);
    poke8(kBox + 15, 0);
    put_svector(kBox + 56, kX, kY, kZ);
    poke16(kBox + 62, uint16_t(gate));
    put_svector(kBox + 28, kX, kY, kZ);
  }
  static constexpr int16_t kX = -1210, kY = -340, kZ = 2260;
  std::vector<uint32_t> message;
};

struct examine_case {
  const char* what;
  int16_t gate;
  bool gate_on;
  uint32_t kind, value;
  std::vector<uint32_t> message;
  bool taken;
};

// Set up, addressed, held and shown the content's message (set 0 for the
// first kind, 1 for the second); a gate flag that is off makes the box
// empty.
TEST_F(St04BoxTest, BothKindsHandOverTheirContentOnTheStagesTables) {
  const examine_case cases[] = {
      {"gate off", 700, false, 2, 7, {2, 0, 0}, false},
      {"gate on", 700, true, 2, 7, {0, 7, 0}, true},
      {"kind 0x85 value 0x20", 0, false, 0x85, 0x20, {1, 0x520, 0}, true},
  };
  for (bool second : {false, true}) {
    for (const examine_case& c : cases) {
      SCOPED_TRACE(testing::Message() << (second ? "Box2 " : "Box ") << c.what);
      message.clear();
      set_flag(700, c.gate_on);
      set_flag(1029, false);
      place(0, c.gate, c.kind, c.value);
      const uint32_t entry = second ? kBox2Main : kBoxMain;
      poke8(0x80098A5B, 0);  // text window 0 closed
      // The main's calls around the routine it runs (the first kind's by
      // its subtype, the state dispatcher; the second kind's by its state):
      // the solid body, the hit volume at the point 45 above (on the stack)
      // with radius 40 or 50.
      const auto frame = [&](uint32_t routine) {
        const port_test::expected_call body{"func_80051B68", {kBox, 7, 0, 0}};
        const port_test::expected_call volume{
            "func_800341BC",
            {port_test::any_word, second ? 50u : 40u, 0, 0x8000, 0xE2, kBox + 72, 0x4000000, 0, 128}};
        return second ? std::vector<port_test::expected_call>{body, {routine, {kBox}}, volume}
                      : std::vector<port_test::expected_call>{{routine, {kBox}}, body, volume};
      };
      // The set-up: drawn and solid, the gate flag kept in +68, the unit
      // matrix with no translation, its tables, the colour, state 1.
      expect_calls(frame(second ? 0x80109BE8 : 0x80108FE0));
      expect_effect(kBox, {{0, 1, 0x07}, {8, 1, 1}, {16, 4, second ? 0x80111CD4u : 0x80111CA8u},
                           {24, 4, 4096}, {28, 4, 0}, {32, 4, 4096}, {36, 4, 0}, {40, 4, 4096},
                           {44, 4, 0}, {48, 4, 0}, {52, 4, 0}, {62, 2, 0},
                           {64, 4, 0x808080}, {68, 4, uint32_t(c.gate)}, {72, 4, 0}, {76, 4, 0}});
      call(entry, kBox);  // set-up
      EXPECT_EQ(peek32(kBox + 68), uint32_t(c.gate));
      EXPECT_EQ(peek32(kBox + 16), second ? 0x80111CD4u : 0x80111CA8u);
      poke32(kTalkTarget, kBox);
      // Addressed, the player held, the message, the player given back.
      const std::vector<field_value> first_kind[] = {
          {{9, 1, 1}}, {{10, 1, 1}}, {{10, 1, 2}}, {{9, 1, 0}, {10, 1, 0}}};
      const std::vector<field_value> second_kind[] = {
          {{8, 1, 2}}, {{9, 1, 1}}, {{9, 1, 2}}, {{8, 1, 1}, {9, 1, 0}}};
      for (int i = 0; i < 4; ++i) {
        expect_calls(frame(second ? (i == 0 ? 0x80109C8C : 0x80109CCC) : 0x80108FE0));
        expect_effect(kBox, second ? second_kind[i] : first_kind[i]);
        // The hold: the player's state 3, sub-state 0, word +12 and pose 48;
        // the content's flag 1029 when it is taken; the release: the
        // player drawn again and the talk target taken.
        if (i == 1) expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}, {1096, 1, 48}});
        if (i == 2 && c.taken)
          expect_effect(kFlagBytes + 1029 / 8, 1, {{0, 1, peek8(kFlagBytes + 1029 / 8) | (0x80u >> (1029 % 8))}});
        if (i == 3) expect_effect(kPlayer, 1524, {{0, 1, peek8(kPlayer) | 0x02}, {388, 4, 0}});
        call(entry, kBox);
      }
      ASSERT_EQ(message.size(), 4u);
      EXPECT_EQ(message[0], second ? 1u : 0u);
      EXPECT_EQ(std::vector<uint32_t>(message.begin() + 1, message.end()), c.message);
      EXPECT_EQ(flag(1029), c.taken);
    }
  }
}

// The box without its lid poses by the stage's wobble angle of its turn.
TEST_F(St04BoxTest, TheOpenBoxWobblesByTheStagesAngles) {
  place(1, 0, 0, 0);
  poke8(kBox + 11, 10);  // angle 2: 120
  // A matrix the frame before left turned: the reset makes it the identity
  // with no translation. The turns are recorded (the matrix they are given
  // is the reset one, whatever side the library multiplies from).
  for (uint32_t i = 0; i < 9; ++i) poke16(kBox + 24 + 2 * i, 0x1111);
  for (uint32_t i = 0; i < 3; ++i) poke32(kBox + 44 + 4 * i, 0x22222222);
  expect_calls({{"RotMatrixZ", {30, kBox + 24}}, {"RotMatrixY", {640, kBox + 24}}});
  expect_effect(kBox, {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
                       {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0},
                       {44, 4, 0}, {48, 4, 0}, {52, 4, 0}});
  call(kTurnPose, kBox);
  const auto z = calls_of("RotMatrixZ");
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0].args[0], 30u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 640u);
}

// A breaking box retries while the 72-byte pool is full.
TEST_F(St04BoxTest, ABreakingBoxRetriesAFullEffectPool) {
  place(0, 0, 2, 7);
  poke8(kBox + 8, 3);
  poke32(kWork72Mask, 0xFFFFFFFF);
  poke32(kWork72Mask + 4, 0xFFFFFFFF);
  expect_calls({{"func_80031618"}});
  expect_effect(kBox, {});
  call(kBox2Break, kBox);
  EXPECT_EQ(peek8(kBox), 1u);
  EXPECT_EQ(peek32(kWork80Pending), 0u);
  poke32(kWork72Mask + 4, 0xFFFFFFFE);
  // The effect work set up, the box freed (its flags byte cleared).
  expect_calls({{"func_80031618"}, {"func_80031A4C", {kBox}}});
  expect_effect(kBox, {{0, 1, 0}});
  // The effect in the last free work, as the allocator hands it out: flags
  // 5, class 0x80 type 0x41, at the box's point lifted by 40.
  expect_effect(0x800A3B40 + 72 * 63, {{0, 1, 5},
                                       {2, 2, 0x4180},
                                       {4, 4, 0x00030000},
                                       {8, 4, 0},
                                       {12, 4, 0},
                                       {16, 4, 0},
                                       {56, 2, 0xFB46},    // -1210
                                       {58, 2, 0xFE84},    // -340 - 40
                                       {60, 2, 2260},
                                       {62, 2, 0}});
  call(kBox2Break, kBox);
  EXPECT_EQ(peek8(kBox), 0u);
  EXPECT_EQ(peek32(kWork80Pending), 0x20000000u);
}

}  // namespace st04_box_test
