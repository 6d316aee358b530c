// The stage library's state dispatchers and common object routines, each
// run at its console address in its overlay (synthetic images loaded): the
// routine a state byte picks from the copy's table, the steps around it, and
// the one-line state routines in every copy.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace state_dispatch_test {

namespace {

// Works in the pools: a 960-byte work (its talk step +843 included) and a
// weapon shot work.
constexpr uint32_t kWork = 0x8009FC48;
constexpr uint32_t kShotWork = 0x800BFB20;
// State routines of the tables: addresses in the stage window that no
// loaded overlay holds, so the calls are recorded and answered.
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kOtherRoutine = 0x801E0200;
constexpr uint32_t kSubtypeTable = 0x801E1000;
// The frame's list of moving works and its write pointer.
constexpr uint32_t kMoverList = 0x800BC360;
constexpr uint32_t kMoverListEnd = 0x80098898;

class StateDispatchTest : public port_test::StageLibraryTest {
 protected:
  StateDispatchTest()
      : StageLibraryTest({&q5_shl02::kModule, &q5_shl04::kModule, &q5_shl0a::kModule,
                          &q5_shl0c::kModule, &q5_st00::kModule, &q5_st02::kModule,
                          &q5_st03::kModule, &q5_st04::kModule, &q5_st05::kModule,
                          &q5_st06::kModule, &q5_st07::kModule, &q5_st08::kModule,
                          &q5_st0a::kModule, &q5_st0c::kModule, &q5_st10::kModule,
                          &q5_st12::kModule,
                          &q5_st15::kModule, &q5_st1b::kModule, &q5_st0d::kModule,
                          &q5_st0e::kModule, &q5_st13::kModule, &q5_st14::kModule,
                          &q5_st16::kModule, &q5_st19::kModule, &q5_st1a::kModule,
                          &q5_st1d::kModule, &q5_st0b::kModule, &q5_st11::kModule}) {
    by_address = [](const port_test::address_call& c) { return c.address == kRoutine ? 0x600Du : 0; };
  }

  // The work's position fields (+20..+43) and angles (+84..+91) as
  // counting bytes from `base`; saved_position reads the previous-frame
  // copies (+44..+67, +92..+99) in the same order.
  void seed_position(uint8_t base) {
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, uint8_t(base + i));
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, uint8_t(base + 24 + i));
  }
  // The bytes seed_position(base) stores, as fields of the work.
  static std::vector<field_value> position_fields(uint8_t base) {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 24; ++i) out.push_back({20 + i, 1, uint8_t(base + i)});
    for (uint32_t i = 0; i < 8; ++i) out.push_back({84 + i, 1, uint8_t(base + 24 + i)});
    return out;
  }
  // The previous-frame copies (+44..+67, +92..+99) holding the position
  // seed_position(base) stored.
  static std::vector<field_value> saved_fields(uint8_t base) {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 24; ++i) out.push_back({44 + i, 1, uint8_t(base + i)});
    for (uint32_t i = 0; i < 8; ++i) out.push_back({92 + i, 1, uint8_t(base + 24 + i)});
    return out;
  }
  static std::vector<field_value> joined(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  std::vector<uint8_t> saved_position() {
    std::vector<uint8_t> out = bytes(kWork + 44, 24);
    std::vector<uint8_t> angles = bytes(kWork + 92, 8);
    out.insert(out.end(), angles.begin(), angles.end());
    return out;
  }
};

struct dispatch_case {
  const port::module_def* module;
  uint32_t entry;
  uint32_t byte;  // offset of the state byte in the work
  uint32_t table;
};

// Every dispatcher's first copy and the listed copies whose tables are
// known: for the first entry, a middle one and one past a short table, the
// routine at table + 4 x byte gets the work, and its result is returned.
TEST_F(StateDispatchTest, EachDispatcherRunsTheRoutineItsByteSelects) {
  const dispatch_case cases[] = {
      {&q5_shl0c::kModule, 0x800D8804, 8, 0x800D90EC},  // Obj_state_dispatch
      {&q5_shl04::kModule, 0x800D8804, 8, 0x800D8C44},  // Obj_state_dispatch2
      {&q5_st03::kModule, 0x801133B4, 8, 0x8011C7FC},   // Obj_state_dispatch3
      {&q5_st05::kModule, 0x801169F0, 8, 0x801317FC},
      {&q5_st07::kModule, 0x801043B4, 8, 0x80106BFC},
      {&q5_st0e::kModule, 0x80105FF4, 8, 0x801103FC},
      {&q5_st0e::kModule, 0x80109058, 8, 0x80110538},   // the placement control's
      {&q5_st08::kModule, 0x80109710, 8, 0x80113FC4},   // the grid movers'
      {&q5_st08::kModule, 0x8010EFE8, 8, 0x80114214},   // the mover group's
      {&q5_st08::kModule, 0x80111608, 8, 0x8011833C},   // the palette's
      {&q5_st0a::kModule, 0x80113A68, 8, 0x80116574},   // the particles'
      {&q5_st14::kModule, 0x80104EDC, 8, 0x801159E0},   // the common effect's
      {&q5_st15::kModule, 0x80102080, 8, 0x8010318C},
      {&q5_st06::kModule, 0x80119EC0, 8, 0x80125A5C},   // Obj_state_dispatch2: the mover group's
      {&q5_st1b::kModule, 0x8010BE80, 8, 0x80113E48},   // the cell animator's
      {&q5_st1b::kModule, 0x8010C1C0, 8, 0x80113E50},   // the recovery spot's
      {&q5_st05::kModule, 0x80128AD0, 8, 0x80137690},   // the box's
      {&q5_st00::kModule, 0x80113010, 9, 0x8011CA10},   // Obj_state9_dispatch
      {&q5_st05::kModule, 0x80128D08, 9, 0x801376A8},   // the closed box's
      {&q5_st02::kModule, 0x80103CDC, 9, 0x801079BC},   // Obj_state9_dispatch2
      {&q5_st00::kModule, 0x8010CDA8, 10, 0x8011C440},  // Obj_substate_dispatch
      {&q5_st05::kModule, 0x80125FBC, 11, 0x801323CC},  // Obj_state11_dispatch
      {&q5_st1d::kModule, 0x80100FE0, 11, 0x80114A80},
      {&q5_st00::kModule, 0x80113EA4, 3, 0x8011CAC0},   // Obj_state3_dispatch
      {&q5_st02::kModule, 0x801056E8, 3, 0x80107B44},   // Obj_state3_dispatch2
      {&q5_st03::kModule, 0x80101D18, 4, 0x80115370},   // Obj_state4_dispatch
      {&q5_st04::kModule, 0x80101B44, 4, 0x8010AFC0},   // Obj_state4_dispatch2
      {&q5_st14::kModule, 0x80100748, 4, 0x80115088},   // the face scene's
      {&q5_st14::kModule, 0x80100CC4, 4, 0x80115244},
      {&q5_st0d::kModule, 0x80107540, 843, 0x8010E3FC}, // Obj_state843_dispatch
      {&q5_st13::kModule, 0x8010AB84, 843, 0x801183FC},
      // Stages 08, 0E and 13: the UV grid's, the pillar's, the nest's, the
      // switch lamp's, the map parts', the palette's; by +3 the kinds of
      // stage 0E's objects and stage 13's gimmicks.
      {&q5_st08::kModule, 0x80111D24, 8, 0x80118508},
      {&q5_st0e::kModule, 0x80107C58, 8, 0x801104D4},
      {&q5_st0e::kModule, 0x801085D4, 8, 0x80110508},
      {&q5_st0e::kModule, 0x8010BCA0, 8, 0x801106B0},
      {&q5_st13::kModule, 0x80107DA0, 8, 0x80117838},
      {&q5_st13::kModule, 0x80113C58, 8, 0x801189D4},
      {&q5_st0e::kModule, 0x8010BC64, 3, 0x801106A0},
      {&q5_st13::kModule, 0x801059E4, 3, 0x80117720},
      {&q5_st02::kModule, 0x801040D8, 9, 0x80107AAC},   // cast 3's behaviours
      // Stage 08's second scene's steps and crossing target's behaviours,
      // stage 0A's aftermath scene's steps, stage 0E's lift objects by +3
      // and its curtain's states.
      {&q5_st08::kModule, 0x80102B58, 4, 0x8011330C},
      {&q5_st08::kModule, 0x801066D8, 9, 0x80113AC4},
      {&q5_st0a::kModule, 0x80101178, 4, 0x801154C0},
      {&q5_st0e::kModule, 0x80109D74, 3, 0x80110604},
      {&q5_st0e::kModule, 0x8010BF78, 8, 0x801106C4},
      // Stage 10's projectile, stage 11's strip animator, stage 13's trio
      // fight steps (by +9).
      {&q5_st10::kModule, 0x80109A6C, 8, 0x8011489C},
      {&q5_st11::kModule, 0x80109050, 8, 0x8010E26C},
      {&q5_st13::kModule, 0x80114CF0, 9, 0x80118C60},
      // Stage 0C's event routines (by the event's step +4), route actor's
      // forms, townsfolk's states, common effect's states and the movers'
      // two step tables.
      {&q5_st0c::kModule, 0x8010012C, 4, 0x8010BE80},
      {&q5_st0c::kModule, 0x801091E4, 3, 0x8010D6FC},
      {&q5_st0c::kModule, 0x80102CB8, 8, 0x8010D414},
      {&q5_st0c::kModule, 0x8010B028, 8, 0x8010D808},
      {&q5_st0c::kModule, 0x8010B580, 9, 0x8010D81C},
      {&q5_st0c::kModule, 0x8010B640, 9, 0x8010D82C},
      // Stage 0D's two directors, townsfolk, pad-moved model, palette works,
      // type-1 box, closed box (by +9), wake, ripples and ripple ahead.
      {&q5_st0d::kModule, 0x80100DB4, 4, 0x8010C840},
      {&q5_st0d::kModule, 0x80101608, 4, 0x8010CF54},
      {&q5_st0d::kModule, 0x801053CC, 8, 0x8010E1E4},
      {&q5_st0d::kModule, 0x80109BB0, 8, 0x8010E4D4},
      {&q5_st0d::kModule, 0x80109BEC, 8, 0x8010E7A4},
      {&q5_st0d::kModule, 0x80109FD4, 8, 0x8011244C},
      {&q5_st0d::kModule, 0x8010A20C, 9, 0x80112464},
      {&q5_st0d::kModule, 0x8010B010, 8, 0x801124CC},
      {&q5_st0d::kModule, 0x8010B508, 8, 0x801124D8},
      {&q5_st0d::kModule, 0x8010B97C, 8, 0x801124E4},
      // Stage 12's shutter and stage 1B's fold panel (Obj_state_dispatch2).
      {&q5_st12::kModule, 0x801012B8, 8, 0x80108B68},
      {&q5_st1b::kModule, 0x8010B278, 8, 0x8010EB24},
  };
  for (const dispatch_case& c : cases) {
    load(c.module);
    for (uint32_t state : {0u, 2u, 5u}) {
      SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry << std::dec
                                      << " state " << state);
      address_calls.clear();
      fill_pattern(kWork, 960);
      fill(c.table, 32, 0xEE);
      poke8(kWork + c.byte, state);
      poke32(c.table + 4 * state, kRoutine);
      expect_calls({{kRoutine, {kWork}}});
      expect_effect(kWork, {});
      EXPECT_EQ(call(c.entry, kWork), 0x600Du);
      ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
      EXPECT_EQ(address_calls[0].args[0], kWork);
    }
  }
}

TEST_F(StateDispatchTest, TheTwoLevelFormTakesTheSubtypesTableThenTheState) {
  const struct {
    const port::module_def* module;
    uint32_t entry, subtypes;
  } cases[] = {{&q5_st03::kModule, 0x8011379C, 0x8011C8E4},
               {&q5_st1b::kModule, 0x8010B8A0, 0x80113CD0}};  // the face cast's
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module->name);
    load(c.module);
    address_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork + 3, 2);
    poke8(kWork + 8, 1);
    poke32(c.subtypes + 4 * 2, kSubtypeTable);
    poke32(kSubtypeTable + 4 * 1, kRoutine);
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(c.entry, kWork), 0x600Du);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

TEST_F(StateDispatchTest, ARoutineThatSetsTheStateRunsTheNewOneOnTheNextCallOnly) {
  load(&q5_shl0c::kModule);
  as_allocated(kShotWork, true);  // a fresh shot: state 0
  poke32(0x800D90EC, kRoutine);
  poke32(0x800D90EC + 4, kOtherRoutine);
  by_address = [this](const port_test::address_call&) {
    poke8(kShotWork + 8, 1);
    return 0u;
  };
  expect_calls({{kRoutine, {kShotWork}}});
  expect_effect(kShotWork, {{8, 1, 1}});
  call(0x800D8804, kShotWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  expect_calls({{kOtherRoutine, {kShotWork}}});
  expect_effect(kShotWork, {{8, 1, 1}});
  call(0x800D8804, kShotWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine, kOtherRoutine}));
}

// The draw forms offer the work to the frame's list of moving works after
// its routine ran: a work the routine freed is not listed.
TEST_F(StateDispatchTest, TheDrawFormsListTheWorkUnlessItsRoutineFreedIt) {
  struct {
    const port::module_def* module;
    uint32_t table;
    bool frees;
  } cases[] = {{&q5_shl02::kModule, 0x800D9014, false},
               {&q5_shl02::kModule, 0x800D9014, true},
               {&q5_shl0a::kModule, 0x800D8F50, false},
               {&q5_shl0a::kModule, 0x800D8F50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << (c.frees ? ", freed" : ", live"));
    address_calls.clear();
    load(c.module);
    poke8(kShotWork, 1);
    poke8(kShotWork + 8, 0);
    poke32(c.table, kRoutine);
    poke32(kMoverListEnd, kMoverList);
    const bool frees = c.frees;
    by_address = [this, frees](const port_test::address_call&) {
      if (frees) poke8(kShotWork, 0);
      return 0u;
    };
    // The contact step's entry runs either way: it clears the contact
    // result +124 and lists only a work still run or drawn.
    expect_calls({{kRoutine, {kShotWork}}, {"func_80051BAC", {kShotWork}}});
    expect_effect(kShotWork, {{0, 1, c.frees ? 0u : 1u}, {124, 2, 0}});
    call(0x800D8804, kShotWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
    if (c.frees) {
      EXPECT_EQ(peek32(kMoverListEnd), kMoverList);
    } else {
      EXPECT_EQ(peek32(kMoverListEnd), kMoverList + 4);
      EXPECT_EQ(peek32(kMoverList), kShotWork);
    }
  }
}

std::vector<uint8_t> counting(uint8_t base) {
  std::vector<uint8_t> out;
  for (uint8_t i = 0; i < 32; ++i) out.push_back(uint8_t(base + i));
  return out;
}

TEST_F(StateDispatchTest, SaveposKeepsThePositionBeforeTheStateRoutineMovesIt) {
  const struct {
    const port::module_def* module;
    uint32_t entry, states;
  } rows[] = {{&q5_st03::kModule, 0x8010C4C4, 0x801170CC},
              {&q5_st1d::kModule, 0x8010F918, 0x80114EFC},
              {&q5_st0b::kModule, 0x8010F498, 0x8011B634},
              {&q5_st10::kModule, 0x8010AC08, 0x801148CC},
              {&q5_st0c::kModule, 0x80106220, 0x8010D654},   // the flying-off roamer's
              {&q5_st0c::kModule, 0x80108C40, 0x8010D6F0}};  // the ballistic shot's
  for (const auto& r : rows) {
    SCOPED_TRACE(r.module->name);
    load(r.module);
    address_calls.clear();
    seed_position(0x10);
    poke8(kWork + 8, 2);
    poke32(r.states + 8, kRoutine);
    by_address = [this](const port_test::address_call&) {
      seed_position(0x80);
      return 0x77u;
    };
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, joined(saved_fields(0x10), position_fields(0x80)));
    EXPECT_EQ(call(r.entry, kWork), 0x77u);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls.at(0).args[0], kWork);
    EXPECT_EQ(saved_position(), counting(0x10));
  }
}

// The actor's frame: behaviour first, then the saved position (the moved
// one), then the pose from the frame (byte +13 set) or an animation tick.
TEST_F(StateDispatchTest, MainPoseSavesThePositionAfterTheBehaviourAndPoses) {
  answer_import("func_80032488", [](const port_test::import_call&) { return 0x32u; });
  answer_import("func_80033A28", [](const port_test::import_call&) { return 0x33u; });
  answer_import("func_8003346C", [](const port_test::import_call&) { return 0x34u; });
  struct {
    uint8_t pose_from_frame;
    std::vector<std::string> imports;
    uint32_t result;
  } cases[] = {{0, {"func_80032488"}, 0x32}, {1, {"func_80033A28", "func_8003346C"}, 0x34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.pose_from_frame));
    import_calls.clear();
    load(&q5_st14::kModule);
    seed_position(0x10);
    poke8(kWork + 9, 4);
    poke8(kWork + 13, c.pose_from_frame);
    poke32(0x80115D9C + 16, kRoutine);
    by_address = [this](const port_test::address_call&) {
      seed_position(0x80);
      return 0u;
    };
    std::vector<port_test::expected_call> calls = {{kRoutine, {kWork}}};
    for (const std::string& name : c.imports) calls.push_back({name.c_str(), {kWork}});
    expect_calls(calls);
    expect_effect(kWork, joined(saved_fields(0x80), position_fields(0x80)));
    EXPECT_EQ(call(0x8010E728, kWork), c.result);
    EXPECT_EQ(saved_position(), counting(0x80));
    std::vector<std::string> names;
    for (const port_test::import_call& i : import_calls) {
      names.push_back(i.name);
      EXPECT_EQ(i.args[0], kWork) << i.name;
    }
    EXPECT_EQ(names, c.imports);
  }
}

// Stage 00's copy and stage 07's two puppets'.
TEST_F(StateDispatchTest, MoveAnimRoundsThePositionAndAdvancesTheAnimation) {
  answer_import("func_80030150", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80032488", [](const port_test::import_call&) { return 0x32u; });
  const struct {
    const port::module_def* module;
    uint32_t entry, table;
  } copies[] = {{&q5_st00::kModule, 0x80104808, 0x8011BF24},
                {&q5_st07::kModule, 0x80102CCC, 0x801066D4},
                {&q5_st07::kModule, 0x80103080, 0x801066E4}};
  for (const auto& cp : copies) {
    SCOPED_TRACE(testing::Message() << cp.module->name << " 0x" << std::hex << cp.entry);
    load(cp.module);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 9, 1);
    poke32(cp.table + 4, kRoutine);
    expect_calls({{kRoutine, {kWork}}, {"func_80030150", {kWork + 28, kWork + 20}},
                  {"func_80032488", {kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(cp.entry, kWork), 0x32u);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls.at(0).args[0], kWork);
    ASSERT_EQ(import_calls.size(), 2u);
    EXPECT_EQ(import_calls[0].name, "func_80030150");
    EXPECT_EQ(import_calls[0].args[0], kWork + 28);
    EXPECT_EQ(import_calls[0].args[1], kWork + 20);
    EXPECT_EQ(import_calls[1].name, "func_80032488");
  }
}

// The shadow follows the drawn bit as the subtype's routine leaves it.
TEST_F(StateDispatchTest, TheShadowFormDropsAShadowOnlyForAWorkStillDrawn) {
  answer_import("func_8002C8CC", [](const port_test::import_call&) { return 0u; });
  struct {
    uint8_t before, after;
    bool shadow;
  } cases[] = {{0x03, 0x03, true}, {0x03, 0x01, false}, {0x01, 0x03, true}, {0x01, 0x01, false}};
  // Stage 00's copy and stage 0C's (the grunt's shadow kinds).
  const struct {
    const port::module_def* module;
    uint32_t entry, table;
  } copies[] = {{&q5_st00::kModule, 0x801068A8, 0x8011C020},
                {&q5_st0c::kModule, 0x801056C8, 0x8010D64C}};
  for (const auto& cp : copies)
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << cp.module->name << " " << int(c.before) << " -> "
                                    << int(c.after));
    import_calls.clear();
    address_calls.clear();
    load(cp.module);
    seed_position(0x10);
    poke8(kWork, c.before);
    poke8(kWork + 3, 1);
    poke32(cp.table + 4, kRoutine);
    const uint8_t after = c.after;
    by_address = [this, after](const port_test::address_call&) {
      poke8(kWork, after);
      seed_position(0x80);
      return 0u;
    };
    std::vector<port_test::expected_call> calls = {{kRoutine, {kWork}}};
    if (c.shadow) calls.push_back({"func_8002C8CC", {kWork, 12u, 512u, 0u}});
    expect_calls(calls);
    expect_effect(kWork, joined(joined(saved_fields(0x10), position_fields(0x80)),
                                {{0, 1, c.after}}));
    call(cp.entry, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(saved_position(), counting(0x10)) << "saved before the routine";
    ASSERT_EQ(import_calls.size(), c.shadow ? 1u : 0u);
    if (c.shadow) {
      EXPECT_EQ(import_calls[0].name, "func_8002C8CC");
      EXPECT_EQ(std::vector<uint32_t>(import_calls[0].args.w, import_calls[0].args.w + 4),
                (std::vector<uint32_t>{kWork, 12, 512, 0}));
    }
  }
}

// The prop's frame: behaviour +9, the draw copy of its position, and the
// reset request (bit 0 of +188) that clears +9, +10 and +11 for the next
// frame, keeping the request's other bits.
TEST_F(StateDispatchTest, ThePropsResetRequestClearsItsStateBytesAfterTheBehaviour) {
  struct {
    uint16_t request;
    uint16_t request_after;
    std::vector<uint8_t> state_after;  // +9, +10, +11
  } cases[] = {{0x8005, 0x8004, {0, 0, 0}}, {0x8004, 0x8004, {2, 3, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    address_calls.clear();
    load(&q5_st03::kModule);
    fill_pattern(kWork, 960);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 20 + i, 0x40 + i);
    poke8(kWork + 8, 7);
    poke8(kWork + 9, 2);
    poke8(kWork + 10, 3);
    poke8(kWork + 11, 4);
    poke16(kWork + 188, c.request);
    poke32(0x80117420 + 8, kRoutine);
    expect_calls({{kRoutine, {kWork}}});
    std::vector<field_value> fields = {{9, 1, c.state_after[0]},
                                       {10, 1, c.state_after[1]},
                                       {11, 1, c.state_after[2]},
                                       {188, 2, c.request_after}};
    for (uint32_t i = 0; i < 8; ++i) fields.push_back({172 + i, 1, 0x40 + i});
    expect_effect(kWork, fields);
    EXPECT_EQ(call(0x80112190, kWork), 0x600Du);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine}) << "behaviour 2 ran once more";
    EXPECT_EQ(bytes(kWork + 9, 3), c.state_after);
    EXPECT_EQ(peek8(kWork + 8), 7u);
    EXPECT_EQ(peek16(kWork + 188), c.request_after);
    EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
    EXPECT_EQ(peek8(kWork + 171), pattern_at(171));
    EXPECT_EQ(peek8(kWork + 180), pattern_at(180));
  }
}

// The one-line state routines, every copy.
TEST_F(StateDispatchTest, TheOneLineRoutinesInEveryCopy) {
  struct {
    const port::module_def* module;
    uint32_t entry;
    uint32_t offset;  // the byte it changes
    uint8_t before, after;
  } cases[] = {
      // Obj_state_next: +8 += 1.
      {&q5_st00::kModule, 0x80115E34, 8, 4, 5},
      {&q5_st00::kModule, 0x80116A54, 8, 4, 5},
      {&q5_st00::kModule, 0x80116A68, 8, 4, 5},
      {&q5_st00::kModule, 0x801182AC, 8, 255, 0},
      {&q5_st05::kModule, 0x801253EC, 8, 0, 1},
      {&q5_st16::kModule, 0x801029E4, 8, 0, 1},
      {&q5_st1a::kModule, 0x801226A8, 8, 1, 2},
      {&q5_st1a::kModule, 0x801226BC, 8, 1, 2},
      {&q5_st1a::kModule, 0x801226D0, 8, 1, 2},
      // Obj_state_set1: +8 = 1.
      {&q5_st03::kModule, 0x801140F8, 8, 6, 1},
      {&q5_st13::kModule, 0x8011499C, 8, 6, 1},
      {&q5_st19::kModule, 0x80108038, 8, 0, 1},
      {&q5_st1a::kModule, 0x8012C1B4, 8, 6, 1},
      {&q5_st1d::kModule, 0x80111D6C, 8, 6, 1},
      // Obj_draw_off: byte +0 loses bit 0x02 only.
      {&q5_st03::kModule, 0x801071E0, 0, 0xFF, 0xFD},
      {&q5_st05::kModule, 0x80109E70, 0, 0x07, 0x05},
      {&q5_st05::kModule, 0x80122E60, 0, 0x07, 0x05},
      {&q5_st0e::kModule, 0x80105D6C, 0, 0x01, 0x01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    load(c.module);
    fill_pattern(kWork, 960);
    poke8(kWork + c.offset, c.before);
    auto g = guard({{kWork + c.offset, 1}}, 16, 0x5A);
    expect_effect(kWork, {{c.offset, 1, c.after}});
    call(c.entry, kWork);
    EXPECT_EQ(peek8(kWork + c.offset), c.after);
    EXPECT_TRUE(g.intact());
  }
  EXPECT_TRUE(address_calls.empty());
}

// The empty routines of the state tables: called with a work, they change
// nothing and call nothing.
TEST_F(StateDispatchTest, TheEmptyRoutinesLeaveTheWorkAlone) {
  const struct {
    const port::module_def* module;
    uint32_t entry;
  } cases[] = {
      {&q5_st06::kModule, 0x80103238}, {&q5_st06::kModule, 0x80103384},
      {&q5_st06::kModule, 0x80103A84}, {&q5_st06::kModule, 0x80103BDC},
      {&q5_st06::kModule, 0x80103DC0}, {&q5_st06::kModule, 0x80103F34},
      {&q5_st06::kModule, 0x801043F4}, {&q5_st06::kModule, 0x801045AC},
      {&q5_st06::kModule, 0x80104D20}, {&q5_st06::kModule, 0x801052E8},
      {&q5_st06::kModule, 0x801054A0}, {&q5_st06::kModule, 0x80105C34},
      {&q5_st06::kModule, 0x801067BC}, {&q5_st06::kModule, 0x801067C4},
      {&q5_st06::kModule, 0x80107AE8}, {&q5_st06::kModule, 0x80107F1C},
      {&q5_st06::kModule, 0x8011A1FC}, {&q5_st06::kModule, 0x8011C5D8},
      {&q5_st08::kModule, 0x80109B3C}, {&q5_st08::kModule, 0x8010A8E8},
      {&q5_st08::kModule, 0x8010F324}, {&q5_st16::kModule, 0x80102C50},
      {&q5_st0c::kModule, 0x80100FA4}, {&q5_st0c::kModule, 0x80100FF8},
      {&q5_st14::kModule, 0x80100C94},
      // Stage 0A's boss row, stage 0E's still props and resting slab, stage
      // 13's two empty rows among its gimmicks.
      {&q5_st0a::kModule, 0x8010CBB4}, {&q5_st0e::kModule, 0x80107C40},
      {&q5_st0e::kModule, 0x80107C48}, {&q5_st0e::kModule, 0x80107C50},
      {&q5_st0e::kModule, 0x80108574}, {&q5_st0e::kModule, 0x8010859C},
      {&q5_st0e::kModule, 0x801085A4}, {&q5_st0e::kModule, 0x801085AC},
      {&q5_st13::kModule, 0x80106E10}, {&q5_st13::kModule, 0x80107134},
      {&q5_st10::kModule, 0x8010093C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    load(c.module);
    fill_pattern(kWork, 960);
    expect_effect(kWork, {});
    call(c.entry, kWork);
    EXPECT_TRUE(pattern_except(kWork, 960, {}));
  }
  EXPECT_TRUE(address_calls.empty());
  EXPECT_TRUE(import_calls.empty());
}

// Stage 06's position syncs: the action of the work's byte +12 from the
// copy's own table, then the place (+1064) and the position (+28), as they
// stand after the action, rounded into their halfwords (+1080, +20).
TEST_F(StateDispatchTest, ThePositionSyncRunsTheActionThenRoundsBothPlaces) {
  constexpr uint32_t kPlayer = 0x801E8000;
  const struct {
    uint32_t entry, table;
  } cases[] = {{0x80106720, 0x801245AC}, {0x80108074, 0x80124954}};
  by_address = [this](const port_test::address_call& c) {
    if (c.address == kRoutine) put_words(c.args[0] + 28, {1234u << 16, uint32_t(-56) << 16, 789u << 16});
    return 0u;
  };
  load(&q5_st06::kModule);
  declare_work(kPlayer, 1522);  // a player work (1522 bytes), seeded off the pools
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    address_calls.clear();
    fill_pattern(kPlayer, 1522);
    fill(c.table, 32, 0xEE);
    poke8(kPlayer + 12, 3);
    poke32(c.table + 12, kRoutine);
    put_words(kPlayer + 28, {1000u << 16, uint32_t(-200) << 16, 3000u << 16});
    put_words(kPlayer + 1064, {77u << 16, 88u << 16, uint32_t(-99) << 16});
    expect_calls({{kRoutine, {kPlayer}},
                  {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                  {"func_80030150", {kPlayer + 28, kPlayer + 20}}});
    expect_effect(kPlayer, {{28, 4, 1234u << 16}, {32, 4, uint32_t(-56) << 16},
                            {36, 4, 789u << 16}, {20, 2, 1234}, {22, 2, uint32_t(-56) & 0xFFFF},
                            {24, 2, 789}, {1080, 2, 77}, {1082, 2, 88},
                            {1084, 2, uint32_t(-99) & 0xFFFF}});
    call(c.entry, kPlayer);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kPlayer);
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kPlayer + 20), peek_s16(kPlayer + 22), peek_s16(kPlayer + 24)}),
              (std::vector<int32_t>{1234, -56, 789}));
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kPlayer + 1080), peek_s16(kPlayer + 1082),
                                    peek_s16(kPlayer + 1084)}),
              (std::vector<int32_t>{77, 88, -99}));
    EXPECT_EQ(peek16(kPlayer + 26), uint32_t(pattern_at(26)) | uint32_t(pattern_at(27)) << 8);
  }
}

// Stage 0C's hit-clearing dispatch: the state routine of its table sees the
// frame's hit word +72, which is cleared afterwards; nothing else changes.
// Stage 0C's form clears word +72 after the state; stage 10's grunt form
// clears its received-hit word +860.
TEST_F(StateDispatchTest, TheHitClearingDispatchClearsItsWordAfterTheState) {
  const struct {
    const port::module_def* module;
    uint32_t entry, table, cleared;
  } copies[] = {{&q5_st0c::kModule, 0x8010B7EC, 0x8010D848, 72},
                {&q5_st10::kModule, 0x80101338, 0x80113E84, 860}};
  for (const auto& cp : copies) {
    SCOPED_TRACE(cp.module->name);
    load(cp.module);
    address_calls.clear();
    fill_pattern(kWork, 960);
    fill(cp.table, 16, 0xEE);
    poke8(kWork + 8, 2);
    poke32(cp.table + 8, kRoutine);
    poke32(kWork + cp.cleared, 0x20000001);
    uint32_t seen = 0;
    by_address = [this, &seen, &cp](const port_test::address_call& c) {
      seen = peek32(c.args[0] + cp.cleared);
      return 0u;
    };
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {{cp.cleared, 4, 0}});
    call(cp.entry, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(seen, 0x20000001u);
    EXPECT_EQ(peek32(kWork + cp.cleared), 0u);
    EXPECT_TRUE(pattern_except(kWork, 960, {{8, 1, 2}, {cp.cleared, 4, 0}}));
  }
}

TEST_F(StateDispatchTest, TheZStepOfTheFirstCopyMovesFiveUnits) {
  load(&q5_st00::kModule);
  poke32(kWork + 36, 0xFFFE0000);  // -2.0
  auto g = guard({{kWork + 36, 4}});
  expect_effect(kWork, {{36, 4, 0x30000}});
  call(0x8010CE2C, kWork);
  EXPECT_EQ(peek_s32(kWork + 36), 0x30000);
  EXPECT_TRUE(g.intact());
}

}  // namespace

}  // namespace state_dispatch_test
