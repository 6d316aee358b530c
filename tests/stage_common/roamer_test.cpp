// The roaming bird on each stage's copy (03, 0C and 10, each with its own
// collision record): its walk and pause, the player's distance bands, the
// take-off, the flight band, the turn-about after wall contact, the talking
// variant and the flight start; stage 0C's falling step, turn step and
// releases by their entries; the start, set-up and flight start of stages
// 03, 08, 0A, 0C and 10 on their own collision records.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace roamer_test {

using port_test::expected_call;

// One stage's copy of the roamer: its routines, its collision record and
// talk point, and (where the stage has them) its routine tables by subtype
// and by mode with the routines that run them. Stages 03 and 0C reach the
// tables from other files: 0 there.
struct roamer_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, talker_main, watch, rand_turn, flight_start, collision;
  uint32_t init, turn_step, show3, show12, talk_face, talk_point, move_or_vanish, tip_over,
      rise_away;
  uint32_t kinds, kinds_table, by_mode, mode_table;
};

const roamer_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x8010BB0C, 0x8010BF4C, 0x8010C13C, 0x8010C37C, 0x8010C560,
     0x801170D4, 0x8010BA38, 0x8010C0B4, 0x8010C204, 0x8010C224, 0x8010C24C, 0x8011CAA8,
     0x8010C3F0, 0x8010C460, 0x8010C5F4, 0, 0, 0x8010C4C4, 0x801170CC},
    {"Stage05", &q5_st05::kModule, 0x80110D38, 0x80111178, 0x80111368, 0x801115A8, 0x8011178C,
     0x80131374, 0x80110C64, 0x801112E0, 0x80111430, 0x80111450, 0x80111478, 0x80137E80,
     0x8011161C, 0x8011168C, 0x80111820, 0x80110B98, 0x80131364, 0x801116F0, 0x8013136C},
    {"Stage08", &q5_st08::kModule, 0x80106910, 0x80106D50, 0x80106F40, 0x80107180, 0x80107364,
     0x80113AE8, 0x8010683C, 0x80106EB8, 0x80107008, 0x80107028, 0x80107050, 0x80118518,
     0x801071F4, 0x80107264, 0x801073F8, 0x80106770, 0x80113AD8, 0x801072C8, 0x80113AE0},
    {"Stage0A", &q5_st0a::kModule, 0x801077D4, 0x80107C14, 0x80107E04, 0x80108044, 0x80108228,
     0x80116138, 0x80107700, 0x80107D7C, 0x80107ECC, 0x80107EEC, 0x80107F14, 0x8011B608,
     0x801080B8, 0x80108128, 0x801082BC, 0x80107634, 0x80116128, 0x8010818C, 0x80116130},
    {"Stage0C", &q5_st0c::kModule, 0x80105868, 0x80105CA8, 0x80105E98, 0x801060D8, 0x801062BC,
     0x8010D65C, 0x80105794, 0x80105E10, 0x80105F60, 0x80105F80, 0x80105FA8, 0x801129B0,
     0x8010614C, 0x801061BC, 0x80106350, 0, 0, 0x80106220, 0x8010D654},
    {"Stage10", &q5_st10::kModule, 0x8010558C, 0x801059CC, 0x80105BBC, 0x80105DFC, 0x80105FE0,
     0x8011468C, 0x801054B8, 0x80105B34, 0x80105C84, 0x80105CA4, 0x80105CCC, 0x80114A94,
     0x80105E70, 0x80105EE0, 0x80106074, 0x801053EC, 0x8011467C, 0x80105F44, 0x80114684},
    {"Stage11", &q5_st11::kModule, 0x801041A4, 0x801045E4, 0x801047D4, 0x80104A14, 0x80104BF8,
     0x8010A404, 0x801040D0, 0x8010474C, 0x8010489C, 0x801048BC, 0x801048E4, 0x8010E274,
     0x80104A88, 0x80104AF8, 0x80104C8C, 0x80104004, 0x8010A3F4, 0x80104B5C, 0x8010A3FC},
};

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kWindowByte = 0x80098A5B;
constexpr uint32_t kGround = 1000;

// The roamer's fields shared by the family's cases and the stage copies'.
class RoamerFields : public port_test::StageLibraryTest {
 protected:
  explicit RoamerFields(std::vector<const port::module_def*> modules)
      : StageLibraryTest(std::move(modules)) {}
  // The bird stood on the ground at `y`: the height and its 16.16 copy.
  static std::vector<field_value> roamer_on_ground(uint32_t y) {
    return {{22, 2, y & 0xFFFF}, {32, 4, y << 16}};
  }
  // The start-up's fields on a work whose flags byte was `flags` and whose
  // ground lies at `y`: turn speed 64, pitch and tilt 0, drawn, the copy's
  // collision record, scale 512 and colour 0x4210, pitch rate 10, walking
  // speed 128, the rest of the rates, speeds, counters and words cleared,
  // the shadow word 0x80.
  static std::vector<field_value> roamer_start_up(uint8_t flags, uint32_t y, uint32_t collision) {
    std::vector<field_value> f = {
        {0, 1, uint32_t(flags | 0x02)}, {9, 1, 0},      {12, 1, 0},      {16, 4, 0},
        {68, 2, 128},  {70, 2, 0},     {72, 2, 0},      {84, 2, 0},      {88, 2, 0},
        {100, 2, 64},  {110, 2, 0},    {116, 1, 0},     {120, 4, collision},
        {176, 4, 0},   {344, 2, 512},  {346, 2, 512},   {348, 2, 512},   {350, 2, 0x4210},
        {840, 4, 0},   {844, 4, 0},    {848, 4, 0},     {852, 4, 0x80},  {864, 2, 10},
        {866, 2, 0},   {868, 2, 0}};
    for (const field_value& g : roamer_on_ground(y)) f.push_back(g);
    return f;
  }
};

class RoamerFixture : public RoamerFields {
 protected:
  explicit RoamerFixture(const roamer_copy& copy)
      : RoamerFields({copy.module}), cp(copy) {
    load(cp.module);
    fill_pattern(kWork, 960);
    // The talker takes the player's address (flags, action byte, talk
    // target) and writes its talk point, three words.
    writes_player_state();
    writes_player_talk_target();
    also_writes(cp.talk_point, 12);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values.front();
      if (!rand_values.empty()) rand_values.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_8002F9C4", "func_800322A8",
                              "func_80032488", "func_80031824", "Sound_call2", "func_80051B68",
                              "MojiTaskExec2", "func_80039E18", "func_80039FAC",
                              "func_80032538", "func_800334C4", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return outside; });
    answer_import("func_80031198", [this](const port_test::import_call&) { return bearing; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return kGround; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return turn; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera; });
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  std::vector<uint32_t> parts() { return {peek8(kWork + 255), peek8(kWork + 259), peek8(kWork + 263)}; }

  // The calls of a move on the map (the move along the speeds, the grid
  // test of the position, the map step's flags), of the ground height, of
  // the player's distance and of an animation tick, with their words.
  static std::vector<expected_call> move_calls(uint32_t vx, uint32_t vy) {
    return {{"func_8002FEA4", {kWork, vx, vy, 0}},
            {"func_80048DAC", {kWork + 20}},
            {"func_8004B414", {kWork}}};
  }
  static expected_call ground_call() { return {"func_80048E6C", {kWork}}; }
  static expected_call distance_call() { return {"func_80030254", {kPlayer, kWork}}; }
  static expected_call tick_call() { return {"func_80032488", {kWork}}; }
  static std::vector<expected_call> join(std::vector<std::vector<expected_call>> parts) {
    std::vector<expected_call> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  static std::vector<field_value> on_ground(uint32_t y) { return roamer_on_ground(y); }
  // The bird's work over what its slot held (the kit's pattern), alive and
  // drawn, placed off the origin at (1234, 977, -4321) in both forms of its
  // place, at the walking speed its start-up gives (128, no climb).
  void patterned_bird() {
    fill_pattern(kWork, 960);
    poke8(kWork, 0x03);
    put_svector(kWork + 20, 1234, 977, -4321);
    put_words(kWork + 28, {1234u << 16, 977u << 16, uint32_t(-4321) << 16});
    poke16(kWork + 68, 128);
    poke16(kWork + 70, 0);
  }
  std::vector<field_value> start_up(uint8_t flags, uint32_t y) const {
    return roamer_start_up(flags, y, cp.collision);
  }

  // What taking up the player's talk writes outside the work: the player's
  // flags byte and action byte as they become, the talk target cleared and
  // the talk point (three words) from the work's +384, +386 - 32 and +388.
  void expect_talk_taken(uint32_t flags, uint32_t actions, int32_t x, int32_t y, int32_t z) {
    expect_effect(kPlayer, 1, {{0, 1, flags}});
    expect_effect(kPlayer + 189, 1, {{0, 1, actions}});
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(cp.talk_point, 12, {{0, 4, uint32_t(x)}, {4, 4, uint32_t(y)}, {8, 4, uint32_t(z)}});
  }

  const roamer_copy& cp;
  std::deque<uint32_t> rand_values;
  uint32_t contact = 0, distance = 1000, turn = 0, camera = 0, outside = 0, bearing = 0;
};

class RoamerTest : public RoamerFixture, public testing::WithParamInterface<roamer_copy> {
 protected:
  RoamerTest() : RoamerFixture(GetParam()) {}
};

// A walk that finds its counter at 0 pauses; the pause lasts 11 frames and
// ends with a walk of rand & 63 + 2 frames (2 to 65); the word +840 is
// cleared every frame.
TEST_P(RoamerTest, WalksAndPausesByTheirCounters) {
  for (uint32_t r : {0u, 63u}) {
    SCOPED_TRACE(r);
    // Walking its last frame (+9 at 0), tilted by 0x20, heading 0x100 and
    // turning by 12 a frame.
    patterned_bird();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 0);
    poke16(kWork + 84, 0x20);
    poke16(kWork + 86, 0x100);
    poke16(kWork + 864, 10);
    poke16(kWork + 866, 12);
    poke16(kWork + 88, 4094);
    poke16(kWork + 868, 7);
    // The frame counter the random turn step multiplies: 5 x 3 = 15 gives
    // 15 x 4 - 32 = 28.
    poke16(0x1F800002, 3);
    std::vector<field_value> walk_fields = {{8, 1, 2}, {84, 2, 0x2A}, {86, 2, 0x10C},
                                            {88, 2, 5}, {840, 4, 0}};
    for (const field_value& g : on_ground(kGround)) walk_fields.push_back(g);
    expect_calls(join({move_calls(128, 0), {ground_call(), distance_call(), tick_call()}}));
    expect_effect(kWork, walk_fields);
    call(cp.main, kWork);
    EXPECT_EQ(peek16(kWork + 84), 0x2Au) << "the walk tilts rotation x by its step";
    EXPECT_EQ(peek16(kWork + 88), 5u) << "and rotation z by its own, wrapped";
    EXPECT_EQ(peek8(kWork + 8), 2u);
    int pause = 0;
    rand_values = {5, r};  // the new turn step, then the walk
    while (peek8(kWork + 8) == 2 && pause < 100) {
      poke32(kWork + 840, 0xFFFF);
      if (pause < 10) {
        expect_calls({distance_call()});
        expect_effect(kWork, {{9, 1, uint32_t(pause + 1)}, {840, 4, 0}});
      } else {
        expect_calls({{"rand"}, {"rand"}, distance_call()});
        expect_effect(kWork, {{8, 1, 1}, {9, 1, r + 1}, {840, 4, 0},
                              {864, 2, 0}, {866, 2, 28}, {868, 2, 0}});
      }
      call(cp.main, kWork);
      EXPECT_EQ(peek32(kWork + 840), 0u);
      ++pause;
    }
    EXPECT_EQ(pause, 11);
    int walk = 0;
    uint32_t heading = 0x10C;
    while (peek8(kWork + 8) == 1 && walk < 100) {
      heading = (heading + 28) & 0xFFF;
      const bool last = walk == int(r) + 1;
      std::vector<field_value> f = {{8, 1, last ? 2u : 1u}, {9, 1, last ? 0 : r - walk},
                                    {84, 2, 0x2A}, {86, 2, heading}, {88, 2, 5}, {840, 4, 0}};
      for (const field_value& g : on_ground(kGround)) f.push_back(g);
      expect_calls(join({move_calls(128, 0), {ground_call(), distance_call(), tick_call()}}));
      expect_effect(kWork, f);
      call(cp.main, kWork);
      EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround));
      ++walk;
    }
    EXPECT_EQ(walk, int(r) + 2);
  }
}

// The player's distance: below 400 alarmed (mode 4, nothing else), 400 to
// 599 turning away (animation 2, ground pose) unless already, 600 and more
// walking (animation 1) unless walking or pausing.
TEST_P(RoamerTest, ThePlayersDistanceBands) {
  struct {
    uint32_t mode, distance, mode_after;
    std::vector<uint32_t> anims;
  } cases[] = {{2, 399, 4, {}},  {4, 0, 4, {}},   {2, 400, 3, {2}}, {1, 599, 3, {2}},
               {3, 599, 3, {}},  {3, 600, 1, {1}}, {2, 600, 2, {}},  {1, 5000, 1, {}},
               {6, 600, 1, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.distance);
    import_calls.clear();
    fill(kWork + 248, 20, 0x11);
    poke8(kWork + 8, c.mode);
    distance = c.distance;
    std::vector<expected_call> calls = {distance_call()};
    std::vector<field_value> fields = {{8, 1, c.mode_after}};
    for (uint32_t a : c.anims) {
      calls.push_back({"func_800322A8", {kWork, a, 0}});
      fields.insert(fields.end(), {{255, 1, 255}, {259, 1, 255}, {263, 1, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.watch, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.mode_after);
    EXPECT_EQ(anims(), c.anims);
    EXPECT_EQ(parts(), c.anims.empty() ? (std::vector<uint32_t>{0x11, 0x11, 0x11})
                                       : (std::vector<uint32_t>{255, 255, 0}));
    const port_test::call_words d = calls_of("func_80030254")[0].args;
    EXPECT_EQ(d[0], kPlayer);
    EXPECT_EQ(d[1], kWork);
  }
}

// Alarmed, the bird walks on until a frame record's first byte (bit 3
// ignored) is 0, then takes off: wing sound 265, animation 4, all parts
// shown, collision mode 1, climb -256, mode 5; it stays on the ground.
TEST_P(RoamerTest, TakesOffOnAFrameByteOfZero) {
  for (uint32_t first : {0x01u, 0x08u, 0x00u}) {
    SCOPED_TRACE(first);
    import_calls.clear();
    patterned_bird();
    poke8(kWork + 8, 4);
    poke8(kWork + 164, first);
    poke16(kWork + 22, 900);
    fill(kWork + 248, 20, 0xFF);
    std::vector<field_value> fields = {{840, 4, 0}};
    for (const field_value& g : on_ground(kGround)) fields.push_back(g);
    if (first == 0x01) {
      expect_calls(join({{tick_call()}, move_calls(128, 0), {ground_call()}}));
    } else {
      expect_calls(join({{{"Sound_call2", {265, kWork + 20}}, {"func_800322A8", {kWork, 4, 0}}},
                         move_calls(128, uint32_t(-256)),
                         {ground_call()}}));
      fields.insert(fields.end(), {{8, 1, 5}, {70, 2, 0xFF00}, {116, 1, 1},
                                   {255, 1, 0}, {259, 1, 0}, {263, 1, 0}});
    }
    expect_effect(kWork, fields);
    call(cp.main, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround));
    if (first == 0x01) {
      EXPECT_EQ(peek8(kWork + 8), 4u);
      EXPECT_EQ(calls_of("func_80032488").size(), 1u);
      EXPECT_TRUE(calls_of("Sound_call2").empty());
    } else {
      EXPECT_EQ(peek8(kWork + 8), 5u);
      EXPECT_EQ(anims(), (std::vector<uint32_t>{4}));
      EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0}));
      EXPECT_EQ(peek8(kWork + 116), 1u);
      EXPECT_EQ(peek_s16(kWork + 70), -256);
      const port_test::call_words s = calls_of("Sound_call2")[0].args;
      EXPECT_EQ(s[0], 265u);
      EXPECT_EQ(s[1], kWork + 20);
    }
  }
}

// The take-off ends when its animation does (bit 7 of the frame control
// byte +167): animation 3, flight pose (parts 1 and 2 shown, part 3
// hidden), mode 6; until then the animation advances. Either way the bird
// moves and follows a wall it touches (flags 0x1000: turn step 16), but is
// not put on the ground.
TEST_P(RoamerTest, TheTakeOffEndsWithItsAnimationInFlight) {
  const struct {
    uint8_t control;
    bool ends;
  } cases[] = {{0x7F, false}, {0x80, true}, {0xC1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    import_calls.clear();
    patterned_bird();
    poke8(kWork + 8, 5);
    poke8(kWork + 167, c.control);
    poke16(kWork + 68, 0x0123);
    poke16(kWork + 70, uint16_t(-256));
    poke16(kWork + 22, 900);
    contact = 0x1000;
    std::vector<field_value> fields = {{840, 4, 0}, {864, 2, 0}, {866, 2, 16}, {868, 2, 0}};
    const std::vector<port_test::expected_call> moves = {
        {"func_8002FEA4", {kWork, 0x0123, uint32_t(-256), 0}},
        {"func_80048DAC", {kWork + 20}},
        {"func_8004B414", {kWork}}};
    std::vector<port_test::expected_call> calls;
    if (c.ends) {
      calls.push_back({"func_800322A8", {kWork, 3, 0}});
      fields.insert(fields.end(), {{8, 1, 6}, {255, 1, 0}, {259, 1, 0}, {263, 1, 255}});
    } else {
      calls.push_back({"func_80032488", {kWork}});
    }
    calls.insert(calls.end(), moves.begin(), moves.end());
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.main, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.ends ? 6u : 5u);
    EXPECT_EQ(peek_s16(kWork + 22), 900);
  }
}

// In flight the bird climbs (-256) below 600 above the ground, sinks (64)
// above it and holds (0) at it; its heading turns by its step.
TEST_P(RoamerTest, FliesInItsBand) {
  struct {
    int32_t y, climb;
  } cases[] = {{401, -256}, {400, 0}, {399, 64}, {-5, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    patterned_bird();
    poke8(kWork + 8, 6);
    poke8(kWork + 9, 1);
    poke16(kWork + 22, uint32_t(c.y));
    poke16(kWork + 86, 4090);
    poke16(kWork + 866, 10);
    expect_calls(join({{ground_call()}, move_calls(128, uint32_t(c.climb)), {tick_call()}}));
    expect_effect(kWork, {{9, 1, 2}, {70, 2, uint32_t(c.climb) & 0xFFFF}, {86, 2, 4}, {840, 4, 0}});
    call(cp.main, kWork);
    EXPECT_EQ(peek_s16(kWork + 70), c.climb);
    EXPECT_EQ(peek16(kWork + 86), 4u);
    EXPECT_EQ(peek8(kWork + 9), 2u);
  }
}

// Wall contact is counted on flight frames; the 61st turns the bird about
// (mode 8) toward heading + 2000 + (rand & 63) and restarts the count; no
// contact keeps the count.
TEST_P(RoamerTest, SixtyOneWallFramesTurnTheBirdAbout) {
  poke8(kWork + 8, 6);
  poke16(kWork + 86, 3000);
  poke16(kWork + 100, 0);  // the turn speed the turn-about clamps by
  poke8(kWork + 12, 59);
  expect_calls({});
  expect_effect(kWork, {});
  call(cp.rand_turn, kWork, 0);
  EXPECT_EQ(peek8(kWork + 12), 59u);
  expect_calls({});
  expect_effect(kWork, {{12, 1, 60}});
  call(cp.rand_turn, kWork, 0x100);
  EXPECT_EQ(peek8(kWork + 12), 60u);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  rand_values = {0x7F};
  expect_calls({{"rand"}});
  expect_effect(kWork, {{8, 1, 8}, {12, 1, 0}, {102, 2, (3000 + 2000 + 63) & 0xFFF}});
  call(cp.rand_turn, kWork, 0x100);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(peek16(kWork + 102), (3000u + 2000 + 63) & 0xFFF);
  // The turn-about turns by the clamped difference until it is 0.
  turn = 64;
  expect_calls({{"func_80031D5C", {(3000 + 2000 + 63) & 0xFFF, 3000, 0}}, tick_call()});
  expect_effect(kWork, {{86, 2, 3064}, {840, 4, 0}});
  call(cp.main, kWork);
  EXPECT_EQ(peek16(kWork + 86), 3064u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  turn = 0;
  expect_calls({{"func_80031D5C", {(3000 + 2000 + 63) & 0xFFF, 3064, 0}}, tick_call()});
  expect_effect(kWork, {{8, 1, 6}, {840, 4, 0}});
  call(cp.main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 6u);
}

// The talking variant: addressed, it turns to the player and opens message
// 42 only once it faces exactly and no camera transition runs; after the
// text the camera returns and the player is given back.
TEST_P(RoamerTest, TheTalkerSpeaksOnlyFacingThePlayer) {
  // Every frame ends with the bird's draw-list entry.
  const expected_call draw = {"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}};
  const expected_call camera_busy = {"func_8003A13C"};
  poke32(0x800A396C, 0x240);
  poke8(kWork + 8, 1);
  poke8(kPlayer, 0x03);
  poke8(kPlayer + 189, 0x05);
  put_halves(kWork + 384, {-310, 45, 1210});
  poke16(kWork + 86, 0x100);
  expect_calls({draw});
  expect_effect(kWork, {});
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke32(kTalkTarget, kWork);
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0x100, 2048}},
                {"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {cp.talk_point, 256, 2048, 0x240}},
                draw});
  expect_effect(kWork, {{8, 1, 2}, {100, 2, 0}});
  expect_talk_taken(0x01, 0x45, -310, 13, 1210);
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  struct {
    uint32_t turn, camera;
    bool opens;
  } cases[] = {{5, 0, false}, {0, 1, false}, {0, 0, true}};
  uint32_t heading = 0x100;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turn << " " << c.camera);
    turn = c.turn;
    camera = c.camera;
    std::vector<expected_call> calls = {{"func_80031BEC", {kWork + 20, 0x800B51C4, heading, 0}}};
    if (c.turn == 0) calls.push_back(camera_busy);
    if (c.opens) {
      calls.push_back({"MojiTaskExec2", {0, 42}});
      calls.push_back({"func_800322A8", {kWork, 8, 0}});
    }
    calls.push_back(draw);
    heading += c.turn;
    expect_calls(calls);
    std::vector<field_value> fields = {{8, 1, c.opens ? 3u : 2u}, {86, 2, heading}};
    if (c.opens) fields.push_back({9, 1, 0});  // the message's step counter starts at 0
    expect_effect(kWork, fields);
    call(cp.talker_main, kWork);
    EXPECT_EQ(calls_of("MojiTaskExec2").size(), c.opens ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 8), c.opens ? 3u : 2u);
  }
  const port_test::call_words msg = calls_of("MojiTaskExec2")[0].args;
  EXPECT_EQ(msg[0], 0u);
  EXPECT_EQ(msg[1], 42u);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{8}));
  poke8(kWindowByte, 0x08);
  expect_calls({draw});
  expect_effect(kWork, {});
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kWindowByte, 0xF7);
  expect_calls({{"func_80039E18"}, draw});
  expect_effect(kWork, {{8, 1, 4}});
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  poke8(kPlayer, 0);
  poke8(kPlayer + 189, 0xFF);
  camera = 1;
  expect_calls({camera_busy, draw});
  expect_effect(kWork, {});
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  camera = 0;
  expect_calls({camera_busy, draw});
  expect_effect(kWork, {{8, 1, 1}});
  // The player is given back: drawn again, out of the conversation.
  expect_effect(kPlayer, 1, {{0, 1, 2}});
  expect_effect(kPlayer + 189, 1, {{0, 1, 0xBF}});
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xBFu);
  EXPECT_EQ(peek8(kPlayer), 2u);
  const std::vector<port_test::import_call> draws = calls_of("func_80051B68");
  ASSERT_EQ(draws.size(), 9u) << "a draw-list entry every frame";
  EXPECT_EQ(std::vector<uint32_t>(draws[0].args.w, draws[0].args.w + 4),
            (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
}

// The flight start: start-up, animation 3 at frame rand & 3, flight pose,
// collision mode 1, climb -16, 80 above the ground, the next mode, wings.
TEST_P(RoamerTest, TheFlightStartPutsTheBirdInTheAir) {
  poke8(kWork, 0);
  poke8(kWork + 8, 6);
  rand_values = {0x1E};
  std::vector<field_value> fields = start_up(0x00, kGround - 80);
  fields.insert(fields.end(), {{8, 1, 7}, {70, 2, 0xFFF0}, {116, 1, 1},
                               {255, 1, 0}, {259, 1, 0}, {263, 1, 255}});
  expect_calls({{"func_8002F9C4", {kWork, 0}}, ground_call(), {"rand"},
                {"func_800322A8", {kWork, 3, 2}}, {"Sound_call2", {265, kWork + 20}}});
  expect_effect(kWork, fields);
  call(cp.flight_start, kWork);
  const port_test::call_words a = calls_of("func_800322A8")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 3), (std::vector<uint32_t>{kWork, 3, 2}));
  EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 255}));
  EXPECT_EQ(peek8(kWork + 116), 1u);
  EXPECT_EQ(peek_s16(kWork + 70), -16);
  EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround) - 80);
  EXPECT_EQ(peek_s32(kWork + 32), int32_t(kGround - 80) << 16);
  EXPECT_EQ(peek8(kWork + 8), 7u);
  EXPECT_EQ(peek32(kWork + 120), cp.collision);
  EXPECT_EQ(peek16(kWork + 68), 128u);
  EXPECT_EQ(peek16(kWork + 864), 10u);
  EXPECT_EQ(peek8(kWork + 852), 128u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 265u);
}

// The part bytes: part 3 (+263) alone, parts 1 and 2 (+255, +259)
// together; 0 shows them for any non-zero flag, 255 hides them; nothing
// else of the work changes.
TEST_P(RoamerTest, ShowsAndHidesItsParts) {
  const struct {
    bool pair;
    uint32_t flag;
    uint8_t value;
  } cases[] = {{false, 1, 0}, {false, 0x100, 0}, {false, 0, 255},
               {true, 7, 0},  {true, 0x8000, 0}, {true, 0, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pair << " " << c.flag);
    fill_pattern(kWork, 960);
    std::vector<uint8_t> after = bytes(kWork, 960);
    const std::vector<uint8_t> before = after;
    expect_calls({});
    call(c.pair ? cp.show12 : cp.show3, kWork, c.flag);
    if (c.pair) {
      after[255] = after[259] = c.value;
    } else {
      after[263] = c.value;
    }
    EXPECT_EQ(bytes(kWork, 960), after);
    EXPECT_TRUE(writes_only(kWork, before,
                            c.pair ? std::vector<field_value>{{255, 1, c.value}, {259, 1, c.value}}
                                   : std::vector<field_value>{{263, 1, c.value}}));
  }
}

// The turn step by collision flags: 16 on 0x1000, the present one
// otherwise, turned round on 0x2000; without flags a random one,
// ((rand x the frame counter) & 15) x 4 - 32. The rates +864 and +868 are
// cleared either way.
TEST_P(RoamerTest, TheTurnStepByFlagsOrAtRandom) {
  const struct {
    uint32_t flags, rand, frame;
    int16_t step, after;
  } cases[] = {{0x1000, 0, 0, 5, 16},  {0x3000, 0, 0, 5, -16}, {0x2000, 0, 0, 5, -5},
               {0x0400, 0, 0, 7, 7},   {0, 3, 5, 7, 28},       {0, 0x10, 1, 7, -32},
               {0, 6, 0x10003, 9, -24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.rand);
    fill_pattern(kWork, 960);
    poke16(kWork + 866, uint16_t(c.step));
    poke16(0x1F800002, c.frame & 0xFFFF);
    rand_values = {c.rand};
    std::vector<uint8_t> after = bytes(kWork, 960);
    const std::vector<uint8_t> before = after;
    expect_calls(c.flags ? std::vector<expected_call>{} : std::vector<expected_call>{{"rand"}});
    call(cp.turn_step, kWork, c.flags);
    EXPECT_TRUE(writes_only(kWork, before,
                            {{864, 2, 0}, {866, 2, uint16_t(c.after)}, {868, 2, 0}}));
    after[864] = after[865] = after[868] = after[869] = 0;
    after[866] = uint8_t(c.after);
    after[867] = uint8_t(uint16_t(c.after) >> 8);
    EXPECT_EQ(bytes(kWork, 960), after);
  }
}

// The fall: 4 more speed a frame, the pitch 32 more below 992 and at 1024
// from there up to 32735; then the pose and the animation step on the work.
// (A backward pitch is left out: the copies are not yet known to agree on it.)
TEST_P(RoamerTest, TheFallTipsTheBirdOver) {
  const struct {
    int16_t pitch, speed, pitch_after, speed_after;
  } falls[] = {{100, -20, 132, -16}, {991, 7, 1023, 11}, {992, 7, 1024, 11},
               {1024, 0, 1024, 4},   {32735, 0, 1024, 4}};
  for (const auto& f : falls) {
    SCOPED_TRACE(f.pitch);
    fill_pattern(kWork, 960);
    poke16(kWork + 84, uint16_t(f.pitch));
    poke16(kWork + 70, uint16_t(f.speed));
    std::vector<uint8_t> after = bytes(kWork, 960);
    const std::vector<uint8_t> before = after;
    import_calls.clear();
    expect_calls({{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
    call(cp.tip_over, kWork);
    EXPECT_TRUE(writes_only(kWork, before,
                            {{84, 2, uint16_t(f.pitch_after)}, {70, 2, uint16_t(f.speed_after)}}));
    after[84] = uint8_t(f.pitch_after);
    after[85] = uint8_t(uint16_t(f.pitch_after) >> 8);
    after[70] = uint8_t(f.speed_after);
    after[71] = uint8_t(uint16_t(f.speed_after) >> 8);
    EXPECT_EQ(bytes(kWork, 960), after);
    EXPECT_EQ(import_order({"func_80032538", "func_800334C4"}),
              (std::vector<std::string>{"func_80032538", "func_800334C4"}));
    EXPECT_EQ(args_of("func_80032538"), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_800334C4"), std::vector<uint32_t>{kWork});
  }
}

// The move: along the speeds +68 and +70; outside the map grid the work is
// released and 1 returned, else the collision flags go to the word and 0.
TEST_P(RoamerTest, MovesOrVanishesOffTheMap) {
  constexpr uint32_t kOut = 0x800A0F00;
  for (uint32_t off : {0u, 1u}) {
    SCOPED_TRACE(off);
    import_calls.clear();
    patterned_bird();
    poke16(kWork + 68, uint16_t(-300));
    poke16(kWork + 70, 45);
    poke32(kOut, 0xDEADBEEF);
    outside = off;
    contact = 0x0A10;
    if (off) {
      expect_calls({{"func_8002FEA4", {kWork, uint32_t(-300), 45, 0}},
                    {"func_80048DAC", {kWork + 20}},
                    {"func_80031824", {kWork}}});
      expect_effect(kOut, 4, {});
    } else {
      expect_calls(move_calls(uint32_t(-300), 45));
      expect_effect(kOut, 4, {{0, 4, 0x0A10}});
    }
    expect_effect(kWork, {});
    EXPECT_EQ(call(cp.move_or_vanish, kWork, kOut), off);
    const port_test::call_words mv = calls_of("func_8002FEA4")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(mv.w, mv.w + 4),
              (std::vector<uint32_t>{kWork, uint32_t(-300), 45, 0}));
    EXPECT_EQ(args_of("func_80048DAC"), std::vector<uint32_t>{kWork + 20});
    EXPECT_EQ(args_of("func_80031824"), off ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    EXPECT_EQ(peek32(kOut), off ? 0xDEADBEEFu : 0x0A10u);
  }
}

// Rising away: the climb grows by 16 a frame; the bird is released once its
// height, read unsigned, lies below the ground less 2000 (the ground here is
// 1000, so every height from 0 up and below -1000 goes); the move runs and,
// still on the map, the animation steps.
TEST_P(RoamerTest, RisesAwayAndIsReleasedHighUp) {
  const struct {
    int16_t y;
    uint32_t off;
    bool released;
    size_t steps;
  } cases[] = {{-900, 0, false, 1}, {-1001, 0, true, 1}, {250, 0, true, 1}, {-900, 1, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    import_calls.clear();
    patterned_bird();
    poke16(kWork + 22, uint16_t(c.y));
    poke16(kWork + 70, uint16_t(-40));
    poke16(kWork + 68, 12);
    outside = c.off;
    std::vector<expected_call> calls = {ground_call()};
    if (c.released) calls.push_back({"func_80031824", {kWork}});
    calls.push_back({"func_8002FEA4", {kWork, 12, uint32_t(-56), 0}});
    calls.push_back({"func_80048DAC", {kWork + 20}});
    if (c.off) {
      calls.push_back({"func_80031824", {kWork}});
    } else {
      calls.push_back({"func_8004B414", {kWork}});
      calls.push_back(tick_call());
    }
    expect_calls(calls);
    expect_effect(kWork, {{70, 2, 0xFFC8}});
    call(cp.rise_away, kWork);
    EXPECT_EQ(peek_s16(kWork + 70), -56);
    EXPECT_EQ(args_of("func_80048E6C"), std::vector<uint32_t>{kWork});
    EXPECT_EQ(calls_of("func_80031824").size(), size_t(c.released) + c.off);
    const port_test::call_words mv = calls_of("func_8002FEA4")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(mv.w, mv.w + 4),
              (std::vector<uint32_t>{kWork, 12, uint32_t(-56), 0}));
    EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>(c.steps, kWork));
  }
}

// Taken up by the player only when the player's talk target is this work:
// turn speed an eighth of the turn toward the player, the target cleared,
// the player hidden and in conversation, the talk point (+384, +386 - 32,
// +388) written to the copy's own area and the camera sent to it.
TEST_P(RoamerTest, TakesUpThePlayersTalkOntoItsTalkPoint) {
  constexpr uint32_t kPlayerFlags = 0x800B51B0, kPlayerActions = 0x800B526D;
  patterned_bird();
  fill(cp.talk_point, 16, 0xEE);
  poke32(kTalkTarget, kWork + 960);
  poke8(kPlayerFlags, 0xFF);
  poke8(kPlayerActions, 0x01);
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({});
  expect_effect(kWork, {});
  EXPECT_EQ(call(cp.talk_face, kWork), 0u);
  EXPECT_EQ(bytes(kWork, 960), before);
  EXPECT_EQ(peek32(kTalkTarget), kWork + 960);
  EXPECT_TRUE(calls_of("func_80039FAC").empty());

  poke32(kTalkTarget, kWork);
  poke16(kWork + 86, 1500);
  put_halves(kWork + 384, {-1234, 567, 3210});
  poke32(0x800A396C, 0x1C0);
  turn = uint32_t(-83);
  bearing = 700;
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 1500, 2048}},
                {"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {cp.talk_point, 256, 2748, 0x1C0}}});
  expect_effect(kWork, {{100, 2, 10}});
  expect_talk_taken(0xFD, 0x41, -1234, 535, 3210);
  EXPECT_EQ(call(cp.talk_face, kWork), 1u);
  EXPECT_EQ(peek_s16(kWork + 100), 10);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kPlayerFlags), 0xFDu);
  EXPECT_EQ(peek8(kPlayerActions), 0x41u);
  EXPECT_EQ(peek_s32(cp.talk_point), -1234);
  EXPECT_EQ(peek_s32(cp.talk_point + 4), 535);
  EXPECT_EQ(peek_s32(cp.talk_point + 8), 3210);
  EXPECT_EQ(peek32(cp.talk_point + 12), 0xEEEEEEEEu);
  const port_test::call_words t = calls_of("func_80031BEC")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(t.w, t.w + 4),
            (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 1500, 2048}));
  const port_test::call_words h = calls_of("func_80031198")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(h.w, h.w + 2), (std::vector<uint32_t>{0x800B51C4, kWork + 20}));
  const port_test::call_words cam = calls_of("func_80039FAC")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(cam.w, cam.w + 4),
            (std::vector<uint32_t>{cp.talk_point, 256, 2748, 0x1C0}));
}

// The two dispatchers: each first keeps the previous position, the one
// before it, the rotation and the position's last word (8 bytes each, +20
// to +44, +28 to +52, +84 to +92, +36 to +60), then runs its table's
// routine; by subtype (+3) a shadow follows on drawn works, by mode (+8) the
// routine's result is returned.
TEST_P(RoamerTest, TheDispatchersKeepThePreviousPositionAndRunTheirTable) {
  constexpr uint32_t kRoutine = 0x80001230;
  by_address = [](const port_test::address_call&) { return 0x77u; };
  const struct {
    bool by_mode;
    uint8_t flags;
  } cases[] = {{false, 0x02}, {false, 0xFD}, {true, 0x02}};
  for (const auto& c : cases) {
    const uint32_t routine = c.by_mode ? cp.by_mode : cp.kinds;
    const uint32_t table = c.by_mode ? cp.mode_table : cp.kinds_table;
    if (routine == 0) continue;  // stages 03 and 0C keep the subtype table elsewhere
    SCOPED_TRACE(testing::Message() << c.by_mode << " " << int(c.flags));
    import_calls.clear();
    address_calls.clear();
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, (i * 7 + 3) & 0xFF);
    poke8(kWork, c.flags);
    poke8(kWork + 3, 1);
    poke8(kWork + 8, 1);
    poke32(table, 0x80001110);
    poke32(table + 4, kRoutine);
    std::vector<uint8_t> after = bytes(kWork, 960);
    const std::vector<uint8_t> before = after;
    std::vector<expected_call> calls = {{kRoutine, {kWork}}};
    if (!c.by_mode && (c.flags & 0x02)) calls.push_back({"func_8002C8CC", {kWork, 12, 512, 0}});
    expect_calls(calls);
    const uint32_t r = call(routine, kWork);
    std::copy(after.begin() + 20, after.begin() + 28, after.begin() + 44);
    std::copy(after.begin() + 28, after.begin() + 36, after.begin() + 52);
    std::copy(after.begin() + 84, after.begin() + 92, after.begin() + 92);
    std::copy(after.begin() + 36, after.begin() + 44, after.begin() + 60);
    std::vector<field_value> kept;
    for (uint32_t at : {44u, 52u, 60u, 92u})
      for (uint32_t i = 0; i < 8; ++i) kept.push_back({at + i, 1, after[at + i]});
    EXPECT_TRUE(writes_only(kWork, before, kept));
    EXPECT_EQ(bytes(kWork, 960), after);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    if (c.by_mode) {
      EXPECT_EQ(r, 0x77u);
    } else if (c.flags & 0x02) {
      const port_test::call_words sh = calls_of("func_8002C8CC").at(0).args;
      EXPECT_EQ(std::vector<uint32_t>(sh.w, sh.w + 4), (std::vector<uint32_t>{kWork, 12, 512, 0}));
    } else {
      EXPECT_TRUE(calls_of("func_8002C8CC").empty());
    }
  }
}

// The start-up keeps the copy's own collision record and stands the bird on
// the ground.
TEST_P(RoamerTest, TheStartUpKeepsItsCollisionRecord) {
  // A fresh work as its slot held it (the pattern), alive.
  fill_pattern(kWork, 960);
  poke8(kWork, 0x01);
  put_svector(kWork + 20, 1234, -77, -4321);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, ground_call()});
  expect_effect(kWork, start_up(0x01, kGround));
  call(cp.init, kWork);
  EXPECT_EQ(peek32(kWork + 120), cp.collision);
  EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround));
  EXPECT_EQ(peek_s16(kWork + 20), 1234);
  EXPECT_EQ(peek_s16(kWork + 24), -4321);
  EXPECT_EQ(peek32(kWork + 16), 0u) << "no examine box";
}

INSTANTIATE_TEST_SUITE_P(EachStage, RoamerTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<roamer_copy>& i) {
                           return std::string(i.param.name);
                         });

// Stage 0C's copy alone.
class Stage0CRoamerTest : public RoamerFixture {
 protected:
  Stage0CRoamerTest() : RoamerFixture(kCopies[4]) {}
};

// The entries the families also reach by address: the falling step, the
// turn step by its flags and the route actor's two releases to the
// 268-byte pool.
TEST_F(Stage0CRoamerTest, TheFallStepTheTurnStepAndTheReleasesByTheirEntries) {
  for (const char* quiet : {"func_80032538", "func_800334C4", "func_800318D8"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  const struct {
    int16_t pitch, speed, pitch_after, speed_after;
  } falls[] = {{100, -20, 132, -16}, {1000, 7, 1024, 11}, {1024, 0, 1024, 4}};
  for (const auto& f : falls) {
    SCOPED_TRACE(f.pitch);
    fill_pattern(kWork, 960);
    poke16(kWork + 84, uint16_t(f.pitch));
    poke16(kWork + 70, uint16_t(f.speed));
    const std::vector<uint8_t> before = bytes(kWork, 960);
    import_calls.clear();
    expect_calls({{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
    expect_effect(kWork, {{84, 2, uint16_t(f.pitch_after)}, {70, 2, uint16_t(f.speed_after)}});
    call(0x801061BC, kWork);
    std::vector<uint8_t> after = before;
    after[84] = uint8_t(f.pitch_after);
    after[85] = uint8_t(uint16_t(f.pitch_after) >> 8);
    after[70] = uint8_t(f.speed_after);
    after[71] = uint8_t(uint16_t(f.speed_after) >> 8);
    EXPECT_EQ(bytes(kWork, 960), after);
    EXPECT_EQ(args_of("func_80032538"), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_800334C4"), std::vector<uint32_t>{kWork});
  }
  const struct {
    uint32_t flags;
    int16_t step, after;
  } turns[] = {{0x1000, 5, 16}, {0x3000, 5, -16}, {0x2000, 5, -5}, {0x0400, 7, 7}};
  for (const auto& t : turns) {
    SCOPED_TRACE(t.flags);
    fill_pattern(kWork, 960);
    poke16(kWork + 866, uint16_t(t.step));
    expect_effect(kWork, {{864, 2, 0}, {866, 2, uint16_t(t.after)}, {868, 2, 0}});
    call(0x80105E10, kWork, t.flags);
    EXPECT_EQ(peek_s16(kWork + 866), t.after);
    EXPECT_EQ(peek16(kWork + 864), 0u);
    EXPECT_EQ(peek16(kWork + 868), 0u);
  }
  for (uint32_t entry : {0x80109648u, 0x8010A570u}) {
    import_calls.clear();
    expect_calls({{"func_800318D8", {kWork}}});
    expect_effect(kWork, {});
    call(entry, kWork);
    EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kWork}) << std::hex << entry;
  }
}


// Each stage's copy of the frame routine starts a fresh roamer on that
// stage's collision record: drawn, its model bound, on the ground under
// it, animation 1 from frame 0, then walking.
class RoamerCopiesTest : public RoamerFields {
 protected:
  RoamerCopiesTest()
      : RoamerFields({&q5_st03::kModule, &q5_st08::kModule, &q5_st0a::kModule,
                          &q5_st0c::kModule, &q5_st10::kModule}) {
    for (const char* quiet : {"func_8002F9C4", "func_800322A8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-345); });
  }
};

TEST_F(RoamerCopiesTest, EachStagesFrameStartsTheRoamerOnItsCollisionRecord) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t main, collision;
  } cases[] = {
      {"03", &q5_st03::kModule, 0x8010BB0C, 0x801170D4},
      {"08", &q5_st08::kModule, 0x80106910, 0x80113AE8},
      {"0A", &q5_st0a::kModule, 0x801077D4, 0x80116138},
      {"0C", &q5_st0c::kModule, 0x80105868, 0x8010D65C},
      {"10", &q5_st10::kModule, 0x8010558C, 0x8011468C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    import_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork, 0x01);
    poke8(kWork + 8, 0);
    put_svector(kWork + 20, 1234, -77, -4321);
    std::vector<field_value> fields = roamer_start_up(0x01, uint32_t(-345), c.collision);
    // The ground pose: parts 1 and 2 hidden, part 3 shown; walking.
    fields.insert(fields.end(), {{8, 1, 1}, {255, 1, 255}, {259, 1, 255}, {263, 1, 0}});
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_80048E6C", {kWork}},
                  {"func_800322A8", {kWork, 1, 0}}});
    expect_effect(kWork, fields);
    call(c.main, kWork);
    EXPECT_EQ(peek32(kWork + 120), c.collision);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork) & 0x02, 0x02u);
    EXPECT_EQ(peek_s16(kWork + 22), -345);
    EXPECT_EQ(peek_s16(kWork + 20), 1234);
    EXPECT_EQ(peek_s16(kWork + 24), -4321);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    const port_test::call_words a = calls_of("func_800322A8")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 3), (std::vector<uint32_t>{kWork, 1, 0}));
  }
}

// Each stage's set-up and flight start keep that stage's collision record;
// the flight start lifts the bird 80 above the ground with its wings' sound.
TEST_F(RoamerCopiesTest, EachStagesSetUpAndFlightStartKeepItsCollisionRecord) {
  for (const char* quiet : {"rand", "Sound_call2"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t init, flight, collision;
  } cases[] = {
      {"03", &q5_st03::kModule, 0x8010BA38, 0x8010C560, 0x801170D4},
      {"08", &q5_st08::kModule, 0x8010683C, 0x80107364, 0x80113AE8},
      {"0A", &q5_st0a::kModule, 0x80107700, 0x80108228, 0x80116138},
      {"0C", &q5_st0c::kModule, 0x80105794, 0x801062BC, 0x8010D65C},
      {"10", &q5_st10::kModule, 0x801054B8, 0x80105FE0, 0x8011468C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    fill_pattern(kWork, 960);
    poke8(kWork, 0x01);
    put_svector(kWork + 20, 1234, -77, -4321);
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}});
    expect_effect(kWork, roamer_start_up(0x01, uint32_t(-345), c.collision));
    call(c.init, kWork);
    EXPECT_EQ(peek32(kWork + 120), c.collision);
    EXPECT_EQ(peek_s16(kWork + 22), -345);
    EXPECT_EQ(peek8(kWork) & 0x02, 0x02u);

    fill_pattern(kWork, 960);
    poke8(kWork, 0x01);
    poke8(kWork + 8, 6);
    import_calls.clear();
    // rand answers 0: animation 3 from frame 0.
    std::vector<field_value> fields = roamer_start_up(0x01, uint32_t(-345 - 80), c.collision);
    fields.insert(fields.end(), {{8, 1, 7}, {70, 2, 0xFFF0}, {116, 1, 1},
                                 {255, 1, 0}, {259, 1, 0}, {263, 1, 255}});
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_80048E6C", {kWork}},
                  {"rand"},
                  {"func_800322A8", {kWork, 3, 0}},
                  {"Sound_call2", {265, kWork + 20}}});
    expect_effect(kWork, fields);
    call(c.flight, kWork);
    EXPECT_EQ(peek32(kWork + 120), c.collision);
    EXPECT_EQ(peek8(kWork + 8), 7u);
    EXPECT_EQ(peek_s16(kWork + 22), -345 - 80);
    EXPECT_EQ(args_of("Sound_call2", 0), std::vector<uint32_t>{265});
  }
}

}  // namespace roamer_test
