// Stage 05's copies of the library families on the stage's own tables:
// every dispatcher copy reads its own table, the NPC speed and hover mine
// set-up read stage 05's data, the route model's draw flags, the palette
// work's release and signed counter, the talk flag of room 01, the
// grid-mover group's speed rule, the panels' texture layouts and the hinge.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_library_sets_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kSmall = 0x800BF118;  // an 80-byte work
constexpr uint32_t kEve = 0x800A2D08;    // an EVE_WORK
constexpr uint32_t kRoutine = 0x801E0000;

class St05LibrarySetsTest : public st05_stage::St05Test {
 protected:
  St05LibrarySetsTest() : St05Test() {
    load(&q5_st05::kModule);
    // The hinge's scale vector (three words) and angle halfword, and the
    // byte list of a group's members.
    also_writes(0x80137FA0, 12);
    also_writes(0x80137FB0, 2);
    also_writes(0x80138008, 8);
    // The works as the allocators hand them out of slots earlier works used.
    used_slot(kWork, 960);
    used_slot(kSmall, 80);
    for (const char* quiet :
         {"func_8002F9C4", "func_80036478", "func_80048E6C", "rand", "RotMatrix", "RotMatrixX",
          "RotMatrixY", "RotMatrixYXZ", "ScaleMatrix", "func_8002C8CC", "func_80051B68",
          "Close_EVE_WORK"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
};

// Each dispatcher copy calls the routine its own table names for the byte
// it reads.
TEST_F(St05LibrarySetsTest, EachDispatcherCopyReadsItsOwnTable) {
  struct dispatch_case {
    uint32_t entry, table, byte;
  };
  const dispatch_case cases[] = {
      {0x8010D7D8, 0x80131118, 10}, {0x8010D97C, 0x80131168, 10}, {0x8010E068, 0x80131204, 10},
      {0x8010E6A4, 0x80131260, 10}, {0x8010EC88, 0x801312CC, 843}, {0x8010F070, 0x801312DC, 843},
      {0x8010F330, 0x801312E8, 843}, {0x8010F574, 0x80131300, 843}, {0x8010F97C, 0x80131314, 843},
      {0x80117344, 0x80131830, 8},  {0x801230E8, 0x801321B4, 3},  {0x80125354, 0x801322A0, 9},
      {0x801253B0, 0x801322A8, 8},  {0x80125600, 0x801322B8, 8},  {0x8012B078, 0x801378A0, 8},
      {0x801272B0, 0x80137618, 8},  {0x801278D8, 0x80137644, 8},  {0x801279D0, 0x8013764C, 8},
      {0x80120A68, 0x80132124, 8},  {0x80127154, 0x80132408, 8},  {0x80129A90, 0x80137744, 8},
      {0x8012D4DC, 0x80137D98, 8},
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    address_calls.clear();
    used_slot(kWork, 960);
    poke8(kWork + c.byte, 3);
    poke32(c.table + 12, kRoutine);
    expect_effect(kWork, {});
    expect_calls({{kRoutine, {kWork}}});
    call(c.entry, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    poke32(c.table + 12, 0);
  }
}

// The streets' other frame forms on their own tables: the effect group's
// main keeps the previous position (+44 = +20) before its state routine;
// the held object's dispatcher then hands the work to the draw-pointer
// entry and returns its answer; the prop main runs its behaviour (+9),
// copies the position to +172 and honours the reset request of +188. The
// self-releases give the work back as a 268-byte work; the empty routines
// touch nothing.
TEST_F(St05LibrarySetsTest, TheStreetsFrameFormsRunTheirOwnTables) {
  auto pattern = [&]() {
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x31 + 7 * i));
  };
  answer_import("func_80051BAC", [](const port_test::import_call&) { return 0x5EEDu; });

  pattern();
  poke8(kWork + 8, 2);
  poke32(0x80131CDC + 8, kRoutine);
  const std::vector<uint8_t> pos = bytes(kWork + 20, 8);
  expect_effect(kWork, start_copies(bytes(kWork, 960)));
  expect_calls({{kRoutine, {kWork}}});
  call(0x801204C4, kWork);
  ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(bytes(kWork + 44, 8), pos);
  EXPECT_EQ(bytes(kWork + 20, 8), pos);

  pattern();
  address_calls.clear();
  import_calls.clear();
  poke8(kWork + 8, 5);
  poke32(0x80132400 + 20, kRoutine);
  expect_effect(kWork, {});
  expect_calls({{kRoutine, {kWork}}, {"func_80051BAC", {kWork}}});
  EXPECT_EQ(call(0x80126940, kWork), 0x5EEDu);
  ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
  EXPECT_EQ(address_calls[0].args[0], kWork);
  ASSERT_EQ(calls_of("func_80051BAC").size(), 1u);
  EXPECT_EQ(calls_of("func_80051BAC")[0].args[0], kWork);

  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset requested" : "no reset");
    pattern();
    address_calls.clear();
    poke8(kWork + 9, 4);
    poke8(kWork + 10, 6);
    poke16(kWork + 188, reset ? 0x8421 : 0x8420);
    poke32(0x80132190 + 16, kRoutine);
    const std::vector<uint8_t> at = bytes(kWork + 20, 8);
    std::vector<field_value> writes;
    for (uint32_t i = 0; i < 8; ++i) writes.push_back({172 + i, 1, at[i]});
    if (reset) writes.insert(writes.end(), {{9, 1, 0}, {10, 2, 0}, {188, 2, 0x8420}});
    expect_effect(kWork, writes);
    expect_calls({{kRoutine, {kWork}}});
    call(0x80122BA4, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(bytes(kWork + 172, 8), at);
    EXPECT_EQ(peek8(kWork + 9), reset ? 0u : 4u);
    EXPECT_EQ(peek8(kWork + 10), reset ? 0u : 6u);
    EXPECT_EQ(peek16(kWork + 188), 0x8420u);
  }

  answer_import("func_800318D8", [](const port_test::import_call&) { return 0u; });
  for (const uint32_t release : {0x80120E74u, 0x80122C34u}) {
    SCOPED_TRACE(testing::Message() << std::hex << release);
    import_calls.clear();
    expect_calls({{"func_800318D8", {kWork}}});
    call(release, kWork);
    ASSERT_EQ(calls_of("func_800318D8").size(), 1u);
    EXPECT_EQ(calls_of("func_800318D8")[0].args[0], kWork);
  }

  pattern();
  const std::vector<uint8_t> before = bytes(kWork, 960);
  for (const uint32_t nop :
       {0x80120E94u, 0x801272A0u, 0x801272A8u, 0x80129DCCu, 0x8011B52Cu, 0x8011B8F0u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    import_calls.clear();
    address_calls.clear();
    call(nop, kWork);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
    EXPECT_EQ(bytes(kWork, 960), before);
  }
}

// Both of the street grunt's damage entries say 1; a lethal hit ends the
// grunt (life and its copy -1, flags 0x004 and 0x008 cleared, behaviour 3
// at step 0, the hit colour) and throws four debris puffs 12 units apart
// from the model parts its own copy's bytes name (0x80130AEC for the
// first copy, 0x80130B88 for the second), with the plain hit sound 160.
TEST_F(St05LibrarySetsTest, EachGruntDamageEntryThrowsDebrisFromItsOwnParts) {
  struct copy_case {
    uint32_t entry, parts;
  };
  const copy_case copies[] = {{0x8010B5BC, 0x80130AEC}, {0x8010D1A8, 0x80130B88}};
  const uint8_t first[] = {1, 2, 3, 4}, second[] = {6, 0, 7, 5};
  for (uint32_t k = 0; k < 4; ++k) {
    poke8(0x80130AEC + k, first[k]);
    poke8(0x80130B88 + k, second[k]);
  }
  const uint32_t fx = 0x800A3B40 + 72 * 5;
  for (const copy_case& c : copies) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x29 + 3 * i));
    for (uint32_t p = 0; p < 8; ++p) {
      poke16(kWork + 384 + 8 * p, 0x0100 + 16 * p);
      poke16(kWork + 386 + 8 * p, uint16_t(-0x0200 + p));
      poke16(kWork + 388 + 8 * p, 0x0300 + 32 * p);
    }
    poke32(kWork + 860, 0x08000009);
    poke16(kWork + 110, 7);
    poke16(kWork + 840, 0x00FE);
    for (uint32_t k = 0; k < 4; ++k) used_slot(fx + 72 * k, 72);
    empty_sound_queue();
    uint32_t next = 0;
    answer_import("func_80031618", [&](const port_test::import_call&) { return fx + 72 * next++; });
    expect_effect(kWork, {{9, 1, 3},
                          {10, 2, 0},
                          {110, 2, 0xFFFF},
                          {178, 2, 0xFFFF},
                          {350, 2, 0x7FFF},
                          {840, 2, 0x00F2}});
    // Each puff: alive, class 0x83 subtype 3, at its part's place, 12 units
    // higher than the one before.
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t p = peek8(c.parts + k);
      expect_effect(fx + 72 * k, {{0, 1, 1},
                                  {2, 2, 0x0383},
                                  {28, 2, 0x0100 + 16 * p},
                                  {30, 2, uint16_t(-0x0200 + int32_t(p) - 12 * int32_t(k))},
                                  {32, 2, 0x0300 + 32 * p}});
    }
    expect_calls({{"func_80031618"},
                  {"func_80031618"},
                  {"func_80031618"},
                  {"func_80031618"},
                  {"Sound_call2", {160u, kWork + 20}}});
    EXPECT_EQ(call(c.entry, kWork), 1u);
    EXPECT_EQ(peek16(kWork + 110), 0xFFFFu);
    EXPECT_EQ(peek16(kWork + 178), 0xFFFFu);
    EXPECT_EQ(peek16(kWork + 840), 0x00F2u);
    EXPECT_EQ(peek8(kWork + 9), 3u);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{160});
    ASSERT_EQ(next, 4u);
    const std::vector<uint8_t> parts = bytes(c.parts, 4);
    for (uint32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const uint32_t e = fx + 72 * k, p = parts[k];
      EXPECT_EQ(peek8(e), 1u);
      EXPECT_EQ(peek16(e + 2), 0x0383u);
      EXPECT_EQ(peek16(e + 28), 0x0100u + 16 * p);
      EXPECT_EQ(peek16(e + 30), uint16_t(-0x0200 + p - 12 * k));
      EXPECT_EQ(peek16(e + 32), 0x0300u + 32 * p);
    }
  }
}

// The NPC's walking speed comes from stage 05's byte per kind; the hover
// mine's set-up stores stage 05's map-query record.
TEST_F(St05LibrarySetsTest, TheSetsReadStageFivesData) {
  poke8(kWork + 2, 7);
  poke8(0x8013106C + 7, 23);
  expect_effect(kWork, {});
  expect_calls({});
  EXPECT_EQ(call(0x8010FD18, kWork, 1), 23u);
  calls_not_stated(
      "stage 05's copy of the hover mine: the drifter family's test states its set-up");
  effects_not_stated(
      "stage 05's copy of the hover mine: the drifter family's test states its set-up");
  call(0x801244DC, kWork);
  EXPECT_EQ(peek32(kWork + 120), 0x8013227Cu);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The Kickable's rest takes its sprite cell from stage 05's cells by the
// frame byte, in the second row for subtype bit 7.
TEST_F(St05LibrarySetsTest, TheKickableReadsStageFivesSpriteCells) {
  calls_not_stated("stage 05's copy of the kickable: the kickable family's test states its calls");
  effects_not_stated(
      "stage 05's copy of the kickable: the kickable family's test states its effects");
  answer_import("func_80030150", [](const port_test::import_call&) { return 0u; });
  for (uint32_t i = 0; i < 12; ++i) poke32(0x80132140 + 4 * i, 0x00200010 + 0x00010001 * i);
  struct cell_case {
    uint32_t subtype, frame, u, v;
  };
  const cell_case cases[] = {{0x00, 2, 0x12, 0x22}, {0x80, 2, 0x18, 0x28}};
  for (const cell_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    used_slot(kWork, 960);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 15, c.frame);
    call(0x8012237C, kWork);
    EXPECT_EQ(peek8(kWork + 150), c.u);
    EXPECT_EQ(peek8(kWork + 151), c.v);
  }
}

// The route model's second frame routine marks its draw entry 0x20000008,
// the first 0x1000008; each runs its own mode table.
TEST_F(St05LibrarySetsTest, TheSecondRouteModelMarksItsDrawEntryDifferently) {
  calls_not_stated(
      "stage 05's copies of the route model: the route actor family's test states them");
  effects_not_stated(
      "stage 05's copies of the route model: the route actor family's test states them");
  struct model_case {
    uint32_t entry, modes, flags;
  };
  const model_case cases[] = {{0x80123124, 0x801321BC, 0x1000008},
                              {0x80124060, 0x801321E0, 0x20000008}};
  for (const model_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork, 1);
    poke32(c.modes, kRoutine);
    call(c.entry, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[3], c.flags);
  }
}

// A script whose first entry lasts 0 frames and ends (255) releases the
// work with Close_EVE_WORK at once; the run steps only when the signed
// counter exceeds the signed duration.
TEST_F(St05LibrarySetsTest, ThePaletteWorkIsAnEventWork) {
  calls_not_stated(
      "stage 05's copy of the palette work: the palette family's test states its calls");
  effects_not_stated(
      "stage 05's copy of the palette work: the palette family's test states its effects");
  used_slot(kEve, 36);
  poke32(0x80137C88, 0x80090000);
  put_words(0x80090000, {0xFF000201});
  call(0x8012D518, kEve);
  ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kEve);
  EXPECT_EQ(peek8(kEve + 8), 1u);
  struct count_case {
    uint32_t counter, duration;
    bool steps;
  };
  const count_case cases[] = {{5, 5, true}, {4, 5, false}, {0x7F, 0x10, false}, {0, 0x80, true}};
  for (const count_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " " << c.duration);
    put_words(0x80090000, {0x00030201, 0x00030405});
    poke32(kEve + 28, 0x80090000);
    poke32(kEve + 32, 0x80090000);
    poke8(kEve + 12, c.duration);
    poke8(kEve + 13, c.counter);
    call(0x8012D5B4, kEve);
    EXPECT_EQ(peek32(kEve + 32), c.steps ? 0x80090004u : 0x80090000u);
  }
}

// Flag 1665 + 4a + b, only in stage 05 room 01.
TEST_F(St05LibrarySetsTest, TheTalkFlagIsSetOnlyInRoomOne) {
  struct flag_case {
    uint32_t stage_room, a, b;
    int32_t flag;
  };
  const flag_case cases[] = {
      {0x0105, 0, 1, 1666}, {0x0005, 0, 1, -1}, {0x0108, 0, 1, -1}, {0x0105, 2, 3, 1676}};
  for (const flag_case& c : cases) {
    SCOPED_TRACE(c.stage_room);
    fill(0x800BE378 + 1664 / 8, 4, 0);  // flags 1664 to 1695 clear
    poke16(0x800C1B60, c.stage_room);
    if (c.flag < 0)
      expect_calls({});
    else
      expect_calls({{"Sce_flag_on", {uint32_t(c.flag)}}});
    call(0x80128A90, c.a, c.b);
    for (int32_t n = 1664; n < 1680; ++n) EXPECT_EQ(flag(uint32_t(n)), n == c.flag) << n;
  }
}

// The group step sets each member's speed after that frame's pair checks
// (which clear the blocked bit first) and passes over a member the pool
// could not give.
TEST_F(St05LibrarySetsTest, TheGroupStepSetsSpeedsAfterThePairChecks) {
  const uint32_t member = 0x8009CF88 + 268 * 5;
  const uint32_t missing = 0x8009CF88 + 268 * 255;
  used_slot(member, 268);
  also_writes_work(member);  // the group's member, whose speed it sets
  fill_pattern(missing + 216, 8);
  poke8(kWork + 3, 1);
  poke16(0x801376EC + 8, 2);
  poke8(kWork + 20, 5);
  poke8(kWork + 21, 0xFF);
  poke8(member + 219, 0x02);
  poke32(member + 208, 0x80090000);
  poke8(0x80090002, 20);
  // The member list copied from the group work's bytes +20 and +21 (the
  // group counts two); the member's flags rebuilt and its target speed the
  // cruise speed 20 x 16.
  expect_effect(0x80138008, 8, {{0, 1, 5}, {1, 1, 0xFF}});
  expect_effect(member, {{219, 1, 0}, {220, 2, 320}});
  call(0x80129CE4, kWork);
  EXPECT_EQ(peek8(0x80138008), 5u);
  EXPECT_EQ(peek8(member + 219), 0u);
  EXPECT_EQ(peek16(member + 220), 320u);
  EXPECT_TRUE(pattern_except(missing + 216, 8, {})) << "nothing written where no member is";
}

// Subtypes 0-3 take the stage's texture layout; 4 and up keep the model's.
TEST_F(St05LibrarySetsTest, PanelsOfSubtypeFourKeepTheirTexture) {
  calls_not_stated("stage 05's copy of the panels: the panel family's test states its calls");
  effects_not_stated("stage 05's copy of the panels: the panel family's test states its effects");
  const uint32_t faces = 0x80090000;
  answer_import("func_8002D22C", [](const port_test::import_call&) { return 0x80090000u; });
  declare_work(faces, 48);  // the model's face records the lookup hands over
  for (uint32_t subtype : {1u, 4u}) {
    SCOPED_TRACE(subtype);
    used_slot(kSmall, 80);
    fill_pattern(faces, 48);
    poke8(kSmall + 3, subtype);
    call(0x801272EC, kSmall);
    if (subtype == 1) {
      EXPECT_EQ(peek32(faces), 0xE7D0E7E7u);
      EXPECT_EQ(peek32(faces + 4), 0xD0D0D0E7u);
      EXPECT_EQ(peek32(faces + 40), 0xFFFFFFE8u);
    } else {
      EXPECT_TRUE(pattern_except(faces, 48, {})) << "the model's own texture kept";
    }
  }
}

// The simple models in 80-byte works: the eighth-size set-up (identity,
// shown, scaled by 512 in every axis, model bound, grey, next state), the
// draw entry (7, 0, 0) with its answer, the release as an 80-byte work and
// the two empty states.
TEST_F(St05LibrarySetsTest, TheSimpleModelsSetUpDrawAndRelease) {
  auto pattern = [&]() {
    for (uint32_t i = 0; i < 80; ++i) poke8(kSmall + i, uint8_t(0x3B + 9 * i));
  };
  std::vector<uint32_t> scale;
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    EXPECT_EQ(c.args[0], kSmall + 24);
    for (uint32_t k = 0; k < 3; ++k) scale.push_back(peek32(c.args[1] + 4 * k));
    return 0u;
  });
  pattern();
  poke8(kSmall, 0x41);
  poke8(kSmall + 8, 0x12);
  std::vector<uint8_t> expect = bytes(kSmall, 80);
  // The identity (the scaling is the stand-in's to leave; the word after
  // the nine entries is written 0 with the last), no translation; the
  // scale vector lies in the routine's frame.
  const std::vector<field_value> identity_fields = {
      {24, 4, 0x1000}, {28, 4, 0}, {32, 4, 0x1000}, {36, 4, 0}, {40, 4, 0x1000},
      {44, 4, 0},      {48, 4, 0}, {52, 4, 0}};
  std::vector<field_value> set_up = identity_fields;
  set_up.insert(set_up.end(), {{0, 1, 0x47}, {8, 1, 0x13}, {64, 4, 0x808080}});
  expect_effect(kSmall, set_up);
  expect_calls(
      {{"ScaleMatrix", {kSmall + 24, port_test::any_word}}, {"func_8002F9C4", {kSmall, 0u}}});
  call(0x80127914, kSmall);
  EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kSmall);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  const uint16_t identity[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
  for (uint32_t k = 0; k < 9; ++k) {
    expect[24 + 2 * k] = uint8_t(identity[k]);
    expect[25 + 2 * k] = uint8_t(identity[k] >> 8);
  }
  for (uint32_t k = 44; k < 56; ++k) expect[k] = 0;
  expect[0] = 0x47;
  expect[8] = 0x13;
  for (uint32_t k = 0; k < 4; ++k) expect[64 + k] = uint8_t(0x808080u >> (8 * k));
  std::vector<uint8_t> after = bytes(kSmall, 80);
  after[42] = expect[42];  // the matrix's padding
  after[43] = expect[43];
  EXPECT_EQ(after, expect);

  answer_import("func_80051B68", [](const port_test::import_call&) { return 0x77u; });
  import_calls.clear();
  expect_calls({{"func_80051B68", {kSmall, 7u, 0u, 0u}}});
  EXPECT_EQ(call(0x801279A8, kSmall), 0x77u);
  ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
  const port_test::call_words draw = calls_of("func_80051B68")[0].args;
  EXPECT_EQ((std::vector<uint32_t>{draw[0], draw[1], draw[2], draw[3]}),
            (std::vector<uint32_t>{kSmall, 7, 0, 0}));

  answer_import("func_80031A4C", [](const port_test::import_call&) { return 0u; });
  import_calls.clear();
  expect_calls({{"func_80031A4C", {kSmall}}});
  call(0x80127C28, kSmall);
  ASSERT_EQ(calls_of("func_80031A4C").size(), 1u);
  EXPECT_EQ(calls_of("func_80031A4C")[0].args[0], kSmall);

  for (const uint32_t nop : {0x801278C8u, 0x801278D0u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    pattern();
    const std::vector<uint8_t> before = bytes(kSmall, 80);
    import_calls.clear();
    address_calls.clear();
    call(nop, kSmall);
    EXPECT_EQ(bytes(kSmall, 80), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// Without its trigger the hinge stays in its set-up; a trigger set during
// the opening waits for it to end, then the closing starts at once.
TEST_F(St05LibrarySetsTest, TheHingeWaitsForItsTriggers) {
  // The matrix the hinge rebuilds: the identity (the turn and scaling are
  // the stand-ins' to leave), no translation.
  const std::vector<field_value> identity = {{24, 4, 0x1000}, {28, 4, 0},      {32, 4, 0x1000},
                                             {36, 4, 0},      {40, 4, 0x1000}, {44, 4, 0},
                                             {48, 4, 0},      {52, 4, 0}};
  poke8(kSmall + 8, 0);
  const uint32_t flags = peek8(kSmall);
  expect_effect(kSmall, {});
  expect_calls({});
  call(0x80127A0C, kSmall);
  EXPECT_EQ(peek8(kSmall + 8), 0u);
  EXPECT_EQ(peek8(kSmall), flags);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());
  poke8(kSmall + 15, 1);
  poke16(0x80137FB0, 500);
  std::vector<field_value> set_up = identity;
  set_up.insert(set_up.end(), {{0, 1, flags | 6u}, {8, 1, 1}, {9, 1, 0}, {14, 2, 16}, {64, 4, 0x808080}});
  expect_effect(kSmall, set_up);
  // The family's scale vector (1024 on every axis) and its angle word 0.
  expect_effect(0x80137FA0, 12, {{0, 4, 1024}, {4, 4, 1024}, {8, 4, 1024}});
  expect_effect(0x80137FB0, 2, {{0, 2, 0}});
  expect_calls({{"ScaleMatrix", {kSmall + 24, 0x80137FA0}}, {"func_8002F9C4", {kSmall, 0u}}});
  call(0x80127A0C, kSmall);
  EXPECT_EQ(peek8(kSmall + 8), 1u);
  EXPECT_EQ(peek8(kSmall), flags | 6u);
  EXPECT_EQ(peek16(0x80137FB0), 0u);
  EXPECT_EQ(words(0x80137FA0, 3), (std::vector<uint32_t>{1024, 1024, 1024}));
  EXPECT_EQ(peek8(kSmall + 14), 16u);
  std::vector<uint32_t> steps;
  for (int i = 0; i < 20; ++i) {
    if (i == 3) poke8(kSmall + 15, 1);
    // Opening 16 frames of -64, the frame that finds the count at 0, the
    // trigger's frame (count 8, trigger cleared), then closing by 128.
    const int32_t angle = i < 16 ? -64 * (i + 1) : i < 18 ? -1024 : -1024 + 128 * (i - 17);
    const uint32_t step = i < 16 ? 0 : i == 16 ? 1 : 2;
    const uint32_t count = i < 16 ? uint32_t(15 - i) : i == 16 ? 0u : uint32_t(8 - (i - 17));
    std::vector<field_value> frame = identity;
    frame.insert(frame.end(), {{9, 1, step}, {14, 1, count}, {15, 1, i >= 3 && i < 17 ? 1u : 0u}});
    expect_effect(kSmall, frame);
    expect_effect(0x80137FB0, 2, {{0, 2, uint16_t(angle)}});
    expect_effect(0x80137FA0, 12, {});
    expect_calls({{"RotMatrixX", {uint32_t(angle), kSmall + 24}},
                  {"ScaleMatrix", {kSmall + 24, 0x80137FA0}}});
    call(0x80127AD0, kSmall);
    steps.push_back(peek8(kSmall + 9));
  }
  EXPECT_EQ(peek16(0x80137FB0), uint32_t(uint16_t(-1024 + 2 * 128)));
  EXPECT_EQ(steps[15], 0u);
  EXPECT_EQ(steps[16], 1u);
  EXPECT_EQ(steps[17], 2u);
  EXPECT_EQ(peek8(kSmall + 15), 0u);
  EXPECT_EQ(calls_of("RotMatrixX").back().args[0], uint32_t(-768));
}

}  // namespace st05_library_sets_test
