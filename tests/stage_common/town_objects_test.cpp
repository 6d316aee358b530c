// The town stages' object mains, the town flyer and the kind-textured model
// object, run at their copies (synthetic images loaded): the gate of the
// animation tick, the shadow of a drawn work, the flyer's leash and return,
// and the texture words by kind.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace town_objects_test {

constexpr uint32_t kWork = 0x8009F4C8;     // 960-byte pool, slot 1
constexpr uint32_t kRoutine = 0x801E0100;  // a table routine no loaded overlay holds
constexpr uint32_t kPolygons = 0x801C0000;

// q5_st06's flyer movement step (a routine not served here) and randomiser.
constexpr uint32_t kFlyerInit = 0x80115BAC;
constexpr uint32_t kFlyerLeash = 0x80115D04;

class TownObjectsTest : public port_test::StageLibraryTest {
 protected:
  TownObjectsTest()
      : StageLibraryTest({&q5_st04::kModule, &q5_st06::kModule, &q5_st0f::kModule,
                          &q5_st10::kModule, &q5_st12::kModule, &q5_st1b::kModule}) {
    for (const char* r : {"func_8002C8CC", "func_80032488", "func_8002F9C4", "func_800322A8"})
      answer_import(r, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
  }
};

// ---- the mains -----------------------------------------------------------------

// Each copy of the mains: its state table, the byte that picks the routine,
// the shadow's size and the gate byte of the animation tick.
struct main_copy {
  const port::module_def* module;
  uint32_t address, table, byte, shadow, gate;
};

const main_copy kMains[] = {
    {&q5_st04::kModule, 0x80104F7C, 0x8010C984, 3, 48, 9},   // Obj_state3_main_anim
    {&q5_st04::kModule, 0x80105B18, 0x8010C9CC, 3, 48, 9},   // the scene actor's copy
    {&q5_st04::kModule, 0x801078A0, 0x8010CAA8, 3, 48, 9},   // actor B's copy
    {&q5_st06::kModule, 0x80113CF4, 0x8012544C, 8, 48, 10},  // Obj_state_main_anim
    {&q5_st06::kModule, 0x80115ABC, 0x80125580, 8, 12, 11},  // Obj_state_main_anim2
    {&q5_st0f::kModule, 0x80103984, 0x801060F4, 8, 48, 10},  // the hall's talker
    {&q5_st0f::kModule, 0x80103E70, 0x8010612C, 3, 48, 9},   // the hall's story figure
    {&q5_st04::kModule, 0x801060E8, 0x8010CA2C, 3, 48, 9},   // the scene's lead
    {&q5_st12::kModule, 0x80105218, 0x80109394, 8, 12, 11},  // the town flyer's
    {&q5_st1b::kModule, 0x80107244, 0x8010E7C0, 8, 12, 11},  // the town flyer's
};

TEST_F(TownObjectsTest, EachMainRunsItsRoutineShadowsADrawnWorkAndSkipsOneTickAfterItsGate) {
  for (const main_copy& c : kMains) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    load(c.module);
    for (bool drawn : {true, false}) {
      // Over what the slot held (the kit's pattern), the gate clear.
      fill_pattern(kWork, 960);
      poke8(kWork + c.gate, 0);
      for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x40 + i);
      put_svector(kWork + 84, 1, 2, 3);
      poke8(kWork + 0, drawn ? 3 : 1);
      poke8(kWork + c.byte, 2);
      poke32(c.table + 8, kRoutine);
      for (uint32_t frame = 0; frame < 2; ++frame) {
        import_calls.clear();
        address_calls.clear();
        // The frame's start copies, the state's routine, the shadow while
        // drawn, the tick once the gate is set; the gate set.
        std::vector<port_test::expected_call> calls = {{kRoutine, {kWork}}};
        if (drawn) calls.push_back({"func_8002C8CC", {kWork, c.shadow, 512, 0}});
        if (frame == 1) calls.push_back({"func_80032488", {kWork}});
        expect_calls(calls);
        std::vector<field_value> fields = start_copies(bytes(kWork, 960));
        fields.push_back({c.gate, 1, 1});
        expect_effect(kWork, fields);
        EXPECT_EQ(call(c.address, kWork), 0u);
        EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
        EXPECT_EQ(address_calls[0].args[0], kWork);
        const std::vector<port_test::import_call> shadows = calls_of("func_8002C8CC");
        ASSERT_EQ(shadows.size(), drawn ? 1u : 0u);
        if (drawn) {
          EXPECT_EQ(std::vector<uint32_t>({shadows[0].args[0], shadows[0].args[1],
                                           shadows[0].args[2], shadows[0].args[3]}),
                    (std::vector<uint32_t>{kWork, c.shadow, 512, 0}));
        }
        EXPECT_EQ(calls_of("func_80032488").size(), frame == 0 ? 0u : 1u)
            << "no tick in the frame that finds the gate clear";
        EXPECT_EQ(peek8(kWork + c.gate), 1u);
      }
      EXPECT_EQ(bytes(kWork + 44, 8), bytes(kWork + 20, 8));
      EXPECT_EQ(bytes(kWork + 52, 8), bytes(kWork + 28, 8));
      EXPECT_EQ(bytes(kWork + 60, 8), bytes(kWork + 36, 8));
      EXPECT_EQ(bytes(kWork + 92, 8), bytes(kWork + 84, 8));
    }
  }
}

// Over a patterned work: the previous frame's position and angles kept, the
// routine of the state byte called with the work, the shadow only while the
// drawn bit (bit 1) is set, whatever the other flag bits, and the tick only
// when the gate was already set; the gate is set afterwards.
TEST_F(TownObjectsTest, EachMainKeepsThePreviousFrameAndGatesOnAPatternedWork) {
  const uint32_t routines[] = {0x801E8000, 0x801E8100};
  const struct {
    uint32_t state, flags, gate;
    size_t shadows, ticks;
  } cases[] = {{1, 0x02, 1, 1, 1}, {0, 0xFD, 0, 0, 0}};
  for (const main_copy& copy : kMains) {
    load(copy.module);
    poke32(copy.table, routines[0]);
    poke32(copy.table + 4, routines[1]);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << copy.address << std::dec << " state "
                                      << c.state);
      fill_pattern(kWork, 960);
      for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x90 + i);
      for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x30 + i);
      poke8(kWork + 0, c.flags);
      poke8(kWork + copy.byte, c.state);
      poke8(kWork + copy.gate, c.gate);
      import_calls.clear();
      address_calls.clear();
      std::vector<port_test::expected_call> calls = {{routines[c.state], {kWork}}};
      if (c.shadows) calls.push_back({"func_8002C8CC", {kWork, copy.shadow, 512, 0}});
      if (c.ticks) calls.push_back({"func_80032488", {kWork}});
      expect_calls(calls);
      std::vector<field_value> fields = start_copies(bytes(kWork, 960));
      fields.push_back({copy.gate, 1, 1});
      expect_effect(kWork, fields);
      call(copy.address, kWork);
      for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x90 + i) << "+" << 44 + i;
      for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(kWork + 92 + i), 0x30 + i) << "+" << 92 + i;
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, routines[c.state]);
      EXPECT_EQ(address_calls[0].args[0], kWork);
      const std::vector<port_test::import_call> shadows = calls_of("func_8002C8CC");
      ASSERT_EQ(shadows.size(), c.shadows);
      if (c.shadows) {
        EXPECT_EQ(std::vector<uint32_t>({shadows[0].args[0], shadows[0].args[1],
                                         shadows[0].args[2], shadows[0].args[3]}),
                  (std::vector<uint32_t>{kWork, copy.shadow, 512, 0}));
      }
      EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
      EXPECT_EQ(peek8(kWork + copy.gate), 1u);
    }
  }
}

// ---- the town flyer ------------------------------------------------------------------

// The town flyer's set-up on every copy (stage 06's, stage 12's and stage
// 1B's): 100 above the ground (the 16.16 height too), speed 16 and no
// climb, size 384 with its colour word, home where it starts, every angle
// and the pad after them cleared, a drift of (first draw & 15) - 8 and an
// odd timer from the second draw, drawn (bit 1 added to the flags), mode 1
// and the main's gate clear; nothing else of the patterned work written.
// Its calls: the model bound (second word 0), the ground read, animation 0
// posed.
TEST_F(TownObjectsTest, TheFlyerStartsAHundredUnitsAboveTheGroundWithItsHomeWhereItStands) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t init;
  } copies[] = {{"06", &q5_st06::kModule, kFlyerInit},
                {"12", &q5_st12::kModule, 0x80105308},
                {"1B", &q5_st1b::kModule, 0x80107334}};
  const struct {
    uint8_t flags, flags_after;
    int16_t x, y, z, ground, y_after;
    uint32_t draws[2];
    uint16_t drift, timer;
  } cases[] = {
      {0x55, 0x57, 1700, 320, -600, 500, 400, {0x1235, 0x1234}, 0xFFFD, 0x35},
      {0x01, 0x03, 700, -90, -300, 300, 200, {5, 0x7F}, 0xFFFD, 0x7F},
  };
  for (const auto& copy : copies)
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << copy.stage << " flags " << int(c.flags));
    load(copy.module);
    fill_pattern(kWork, 960);
    poke8(kWork + 0, c.flags);
    poke8(kWork + 8, 0);
    put_svector(kWork + 20, c.x, c.y, c.z);
    std::vector<uint32_t> draws(std::begin(c.draws), std::end(c.draws));
    answer_import("rand", [&](const port_test::import_call&) {
      EXPECT_FALSE(draws.empty()) << "an unscripted rand";
      if (draws.empty()) return 0u;
      const uint32_t r = draws.front();
      draws.erase(draws.begin());
      return r;
    });
    const int16_t ground = c.ground;
    answer_import("func_80048E6C", [ground](const port_test::import_call&) {
      return uint32_t(int32_t(ground));
    });
    std::vector<uint8_t> expected = bytes(kWork, 960);
    auto put = [&](uint32_t off, uint64_t v, uint32_t width) {
      for (uint32_t i = 0; i < width; ++i) expected[off + i] = uint8_t(v >> (8 * i));
    };
    put(0, c.flags_after, 1);
    put(8, 1, 1);
    put(11, 0, 1);
    put(22, uint16_t(c.y_after), 2);
    put(32, uint32_t(c.y_after) << 16, 4);
    put(68, 16, 4);  // forward 16, vertical 0
    put(72, 0, 2);
    put(84, 0, 4);
    put(88, 0, 4);  // the words +84 and +88: every angle and the pad after them
    put(100, 128, 2);
    put(102, c.drift, 2);
    put(110, 0, 2);
    put(120, 0, 4);
    put(176, 0, 4);
    put(344, 384, 2);
    put(346, 384, 2);
    put(348, 384, 2);
    put(350, 0x4210, 2);
    put(844, c.timer, 2);
    put(868, uint16_t(c.x), 2);  // home: the position with the new height
    put(870, uint16_t(c.y_after), 2);
    put(872, uint16_t(c.z), 2);
    put(874, uint16_t(peek16(kWork + 26)), 2);
    import_calls.clear();
    expect_calls({{"rand"}, {"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}, {"rand"},
                  {"func_800322A8", {kWork, 0, 0}}});
    EXPECT_EQ(call(copy.init, kWork), 0u);
    EXPECT_TRUE(writes_only(kWork, expected, {})) << "the set-up's whole work";
    const std::vector<uint8_t> after = bytes(kWork, 960);
    std::vector<uint32_t> wrong;  // the offsets that differ
    for (uint32_t i = 0; i < 960; ++i)
      if (after[i] != expected[i]) wrong.push_back(i);
    EXPECT_EQ(wrong, std::vector<uint32_t>{});
    EXPECT_TRUE(draws.empty());
    std::vector<std::string> order;
    for (const port_test::import_call& k : import_calls)
      if (k.name != "rand") order.push_back(k.name);
    EXPECT_EQ(order, (std::vector<std::string>{"func_8002F9C4", "func_80048E6C", "func_800322A8"}));
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  }
}

// Leash 3 (384 units); back home within 256. A leash byte of 128 or more
// reads as negative and never starts the return. Every copy: stage 06's,
// stage 12's and stage 1B's, each over its own move step and randomiser.
TEST_F(TownObjectsTest, TheFlyerTurnsHomePastItsLeashAndIsFreedWithin256Units) {
  const struct {
    const port::module_def* module;
    uint32_t leash, bob;  // the home check and the copy's bob table
    uint32_t random_set, move_step;  // the copy's routines it reaches by address
  } copies[] = {{&q5_st06::kModule, kFlyerLeash, 0x80125590, 0x80115EE0, 0x80115E04},
                {&q5_st12::kModule, 0x80105460, 0x801093A4, 0x8010563C, 0x80105560},
                {&q5_st1b::kModule, 0x8010748C, 0x8010E7D0, 0x80107668, 0x8010758C}};
  struct {
    uint32_t mode, leash, distance;
    uint32_t mode_after;
    bool randomised, turned;
  } cases[] = {
      {0, 3, 383, 0, true, false},   {0, 3, 384, 1, false, false},
      {0, 0, 60000, 0, true, false}, {1, 3, 256, 1, false, true},
      {1, 3, 255, 0, true, true},    {2, 3, 255, 2, false, false},
      {5, 0, 9999, 5, false, false}, {0, 200, 60000, 0, true, false},
  };
  for (const auto& copy : copies)
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << copy.module->name << " mode " << c.mode << " leash "
                                    << c.leash << " distance " << c.distance);
    load(copy.module);
    // Flying at 16 without a climb over what the slot held (the kit's
    // pattern), at height 0 off the origin at (0x230, 0, -0x180), home at
    // (0x200, -100, -0x1A0).
    fill_pattern(kWork, 960);
    put_svector(kWork + 20, 0x230, 0, -0x180);
    put_words(kWork + 28, {0x230u << 16, 0, uint32_t(-0x180) << 16});
    put_halves(kWork + 68, {16, 0});
    put_halves(kWork + 868, {0x200, -100, -0x1A0, 0});
    poke8(kWork + 8, 1);
    poke8(kWork + 9, c.mode);
    poke8(kWork + 13, c.leash);
    poke16(kWork + 86, 4090);
    poke16(kWork + 100, 128);
    poke16(kWork + 844, 0xEEEE);
    answer_import("func_800302E4", [&](const port_test::import_call&) { return c.distance; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 100u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    // The stage's move step runs compiled: its move is recorded, the work
    // stays on the grid.
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048DAC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    import_calls.clear();
    address_calls.clear();
    // The distance home; the turn home while returning; a new drift by the
    // copy's randomiser (timer (0x1234 & 0x7E) | 1, climb 4 + 8, drift 4 -
    // 8); then the copy's step: over the ground 0 the flyer at 0 is put at
    // its band's lower edge (100 above it), climbing 16, with the bob.
    std::vector<port_test::expected_call> calls = {{"func_800302E4", {kWork + 20, kWork + 868}}};
    if (c.turned) calls.push_back({"func_80031BEC", {kWork + 20, kWork + 868, 4090, 128}});
    if (c.randomised) calls.push_back({copy.random_set, {kWork}});
    calls.push_back({copy.move_step, {kWork}});
    expect_calls(calls);
    const int32_t bob = peek_s16(copy.bob + 2 * (peek16(0x1F800002) & 7));
    std::vector<field_value> fields = {{9, 1, c.mode_after},
                                       {22, 2, uint32_t(-100 + bob) & 0xFFFF},
                                       {70, 2, 0xFFF0},
                                       {848, 4, c.distance >> 7}};
    if (c.turned) fields.push_back({86, 2, 94});
    if (c.randomised) fields.insert(fields.end(), {{102, 2, 0xFFFC}, {844, 2, 0x35}});
    expect_effect(kWork, fields);
    EXPECT_EQ(call(copy.leash, kWork), 0u);
    EXPECT_EQ(peek32(kWork + 848), c.distance >> 7);
    EXPECT_EQ(peek8(kWork + 9), c.mode_after);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek16(kWork + 844) != 0xEEEEu, c.randomised);
    EXPECT_TRUE(called().empty());
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u) << "moves once";
    const std::vector<port_test::import_call> turns = calls_of("func_80031BEC");
    ASSERT_EQ(turns.size(), c.turned ? 1u : 0u);
    if (c.turned) {
      EXPECT_EQ(std::vector<uint32_t>({turns[0].args[0], turns[0].args[1], turns[0].args[2],
                                       turns[0].args[3]}),
                (std::vector<uint32_t>{kWork + 20, kWork + 868, 4090, 128}));
      EXPECT_EQ(peek16(kWork + 86), 94u) << "4090 + 100, wrapped";
    }
  }
}

// ---- the kind-textured model object ---------------------------------------------------------

// The texture words: rows of four kinds.
constexpr uint32_t kTextureWords[8][4] = {
    {0xB7D0B7E7, 0xE7D0E7E7, 0xA7A0A7B7, 0x87D087E7}, {0xA0D0A0E7, 0xD0D0D0E7, 0x90A090B7, 0x70D070E7},
    {0xA0FFA0E8, 0xD0FFD0E8, 0x90CF90B8, 0x70FF70E8}, {0xB7FFB7E8, 0xE7FFE7E8, 0xA7CFA7B8, 0x87FF87E8},
    {0xCFD0CFE7, 0xFFD0FFE7, 0xBFA0BFB7, 0x9FD09FE7}, {0xB8D0B8E7, 0xE8D0E8E7, 0xA8A0A8B7, 0x88D088E7},
    {0xB8FFB8E8, 0xE8FFE8E8, 0xA8CFA8B8, 0x88FF88E8}, {0xCFFFCFE8, 0xFFFFFFE8, 0xBFCFBFB8, 0x9FFF9FE8},
};

TEST_F(TownObjectsTest, ThePanelWritesItsKindsTextureWordsAndTurnsByQuarterTurns) {
  struct {
    const port::module_def* module;
    uint32_t address, table;
  } copies[] = {
      {&q5_st10::kModule, 0x8010B79C, 0x808A0014},  // Panel_obj_init
      {&q5_st06::kModule, 0x80118EEC, 0x80760010},  // Panel_obj_init2
  };
  for (const auto& copy : copies) {
    load(copy.module);
    for (uint32_t row = 0; row < 8; ++row)
      for (uint32_t kind = 0; kind < 4; ++kind)
        poke32(copy.table + 16 * row + 4 * kind, kTextureWords[row][kind]);
    for (uint32_t kind : {0u, 1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(testing::Message() << std::hex << copy.address << std::dec << " kind " << kind);
      const uint32_t turns = kind == 4 ? 4 : 3;
      fill_pattern(kWork, 80);
      poke8(kWork + 0, 0x01);
      poke8(kWork + 3, kind);
      poke8(kWork + 8, 0);
      poke8(kWork + 12, turns);
      poke32(kWork + 20, 0x800A0000);
      fill_pattern(kPolygons, 48);
      std::vector<uint32_t> matrix_at_turn;
      answer_import("RotMatrixY", [&](const port_test::import_call&) {
        for (uint32_t i = 0; i < 10; ++i) matrix_at_turn.push_back(peek16(kWork + 24 + 2 * i));
        return 0u;
      });
      answer_import("func_8002D22C", [](const port_test::import_call&) { return kPolygons; });
      declare_work(kPolygons, 48);  // the four 12-byte polygons the lookup hands out
      import_calls.clear();
      expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                    {"RotMatrixY", {turns * 1024, kWork + 24}},
                    {"func_8002D22C", {0x800A0000, 0x00010000}}});
      // Drawn, the identity (and the halfword after it) before the turn,
      // grey, state 1, the polygons' address; the kind's texture words.
      expect_effect(kWork, {{0, 1, 0x07}, {8, 1, 1},
                            {24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
                            {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0},
                            {64, 4, 0x808080}, {68, 4, kPolygons}});
      std::vector<field_value> words_of_kind;
      const uint32_t at[] = {0, 4, 12, 16, 24, 28, 36, 40};
      if (kind < 4)
        for (uint32_t row = 0; row < 8; ++row) words_of_kind.push_back({at[row], 4, kTextureWords[row][kind]});
      expect_effect(kPolygons, words_of_kind);
      EXPECT_EQ(call(copy.address, kWork), 0u);
      EXPECT_EQ(peek8(kWork + 0), 0x07u);
      EXPECT_EQ(peek8(kWork + 8), 1u);
      EXPECT_EQ(peek32(kWork + 64), 0x808080u);
      EXPECT_EQ(peek32(kWork + 68), kPolygons);
      const std::vector<port_test::import_call> binds = calls_of("func_8002F9C4");
      ASSERT_EQ(binds.size(), 1u);
      EXPECT_EQ(binds[0].args[1], kWork + 3);
      const std::vector<port_test::import_call> finds = calls_of("func_8002D22C");
      ASSERT_EQ(finds.size(), 1u);
      EXPECT_EQ(finds[0].args[0], 0x800A0000u);
      EXPECT_EQ(finds[0].args[1], 0x00010000u);
      const std::vector<port_test::import_call> rot = calls_of("RotMatrixY");
      ASSERT_EQ(rot.size(), 1u);
      EXPECT_EQ(rot[0].args[0], turns * 1024) << "unmasked quarter turns";
      EXPECT_EQ(rot[0].args[1], kWork + 24);
      EXPECT_EQ(matrix_at_turn,
                (std::vector<uint32_t>{4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 0}))
          << "identity before the turn";
      const uint32_t offsets[] = {0, 4, 12, 16, 24, 28, 36, 40};
      for (uint32_t row = 0; row < 8; ++row)
        EXPECT_EQ(peek32(kPolygons + offsets[row]),
                  kind < 4 ? kTextureWords[row][kind] : pattern_word_at(offsets[row]))
            << "row " << row;
      for (uint32_t other : {8u, 20u, 32u, 44u})
        EXPECT_EQ(peek32(kPolygons + other), pattern_word_at(other));
    }
  }
}

}  // namespace town_objects_test
