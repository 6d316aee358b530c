// Stage 17's carried-player scene: its phases with the skip windows of
// steps 2 and 4, the file 176 made up by the close after an early skip,
// and its records: the dimming levels, the face cues, the room hops at the
// held player's place and the load record's skip lock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_seq2_test {

using st17_fixture::St17Test;
using port_test::expected_call;

constexpr uint32_t kSeq2 = 0x80117CB0;
constexpr uint32_t kDimStart = 0x80118340, kFaceCues = 0x801184CC, kRoom1 = 0x80118578,
                   kLoad = 0x8011865C, kRoom2 = 0x80118818, kCastStart = 0x80118310,
                   kDim = 0x801189F0, kHere = 0x8011896C;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kCast = 0x80140000;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kEnv = 0x80150000, kPrim = 0x80160000;
constexpr uint32_t kScript = 0x80161000, kRecord = 0x80170000;

class St17Seq2Test : public St17Test {
 protected:
  St17Seq2Test() {
    declare_primitive_memory(kPrim, kEnv);
    for (uint32_t k = 0; k < 4; ++k) declare_work(kCast + 0x600 * k, 1444);  // the cast, 1444-byte works outside the pools
    also_writes_works_listed(kEv + 36, 4);
    declare_scene_records();
    record({"Obj_work_flag_change", "func_8001E6C0", "func_8001EAE8", "func_8001D58C",
            "func_8001F1DC", "func_8001EC0C", "func_8001F070", "func_80017C30", "func_8001D494",
            "func_8003697C", "func_80039820", "func_80042314", "Cd_read_comb", "SetDrawMode",
            "func_80031824", "func_8003187C", "Sound_call", "func_8001F158"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return taken; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    answer_import("Cd_read_sync2", [this](const port_test::import_call&) { return queued; });
    answer_import("func_800316BC", [this](const port_test::import_call&) { return eve; });
    // The event as its start leaves it (its number is the main data's);
    // the cast as the event's cast spawns make them over the pattern, off
    // the origin, and the player over the pattern, its flags and action
    // byte clear; the request's bytes other than a hop's.
    event_state_started(5);
    for (uint32_t k = 0; k < 4; ++k) {
      fill_pattern(cast(k), 1444);
      as_cast_spawned(cast(k), 0x30 + k, 0, 100 * int(k) + 50, -40, 300, 0x400);
      poke32(kEv + 36 + 4 * k, cast(k));
    }
    fill_pattern(kPlayer, 1524);
    poke8(kPlayer, 0);
    poke8(kPlayer + 189, 0);
    fill(kReq, 28, 0x77);
    poke16(kFade, 0);
    put_words(0x80121A38, {0x80117CEC, 0x80117EFC, 0x801180B4});
    poke8(0x1F800000, 0);
    poke32(0x80098864, 0);
    poke32(0x800806EC, kPrim);
    poke32(0x1F800070, kPrim);
    poke32(0x80098934, kEnv);
    poke32(kEnv + 116, 0x00ABCDEF);
  }
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // The second face-channel pair's 16 bytes at 0x80122B78: the two script
  // words, then channel A's cell (twice) and index, channel B's.
  static std::vector<field_value> faces2(uint32_t a_cell, uint32_t a_index, uint32_t a_script, uint32_t b_cell,
                                         uint32_t b_index, uint32_t b_script) {
    return {{0, 4, a_script}, {4, 4, b_script}, {8, 1, a_cell}, {9, 1, a_cell},
            {10, 1, a_index}, {11, 1, b_cell}, {12, 1, b_cell}, {13, 1, b_index}};
  }
  // Face scripts that show one cell and hold it (every byte 126), the
  // tables' scripts n at + 0x10 n, both channels holding script 0.
  void holding_faces() {
    put_words(0x80121FBC, {0x80171000, 0x80171010, 0x80171020});
    put_words(0x80121FCC, {0x80171100, 0x80171110, 0x80171120, 0x80171130});
    fill(0x80171000, 0x200, 126);
    put_fields(0x80122B78, faces2(126, 0, 0x80171000, 126, 0, 0x80171100));
    poke8(kPlayer + 360, 126);
    poke8(kPlayer + 361, 126);
  }
  // The dim record's first frame: cast 1 at (0, -1024, 0) in state 3, cast
  // 0 at (-4096, -5120, 4096) in behaviour 0, both unturned; the player
  // held at (0, -1473, -256) facing 1024 with motion 129 and action bit
  // 0x10, its face cells the channels' `cells`.
  void expect_dim_set_up(uint32_t cells) {
    expect_effect(cast(1), {{20, 2, 0}, {22, 2, h(-1024)}, {24, 2, 0}, {28, 4, 0}, {32, 4, 0xFC000000},
                            {36, 4, 0}, {84, 2, 0}, {86, 2, 0}, {88, 2, 0}, {8, 1, 3}});
    expect_effect(cast(0), {{20, 2, h(-4096)}, {22, 2, h(-5120)}, {24, 2, 4096}, {28, 4, 0xF0000000},
                            {32, 4, 0xEC000000}, {36, 4, 0x10000000}, {84, 2, 0}, {86, 2, 0}, {88, 2, 0},
                            {9, 1, 0}});
    expect_effect(kPlayer, 1524,
                  {{8, 1, 3},          {9, 1, 1},           {1080, 2, 0},          {1082, 2, h(-1473)},
                   {1084, 2, h(-256)}, {1064, 4, 0},        {1068, 4, 0xFA3F0000}, {1072, 4, 0xFF000000},
                   {1088, 2, 0},       {1090, 2, 1024},     {1092, 2, 0},          {1096, 1, 129},
                   {189, 1, 0x10},     {360, 1, cells},     {361, 1, cells}});
  }
  static uint32_t cast(uint32_t k) { return kCast + 0x600 * k; }
  uint32_t phase_step() { return peek8(kEv + 4) * 16 + peek8(kEv + 5); }
  void at(uint32_t phase, uint32_t step) {
    poke8(kEv + 4, phase);
    poke8(kEv + 5, step);
  }
  void frame(int32_t n) { poke32(kEv + 16, uint32_t(n)); }
  void script(uint8_t cut) {
    poke32(kEv + 164, kScript);
    poke32(kScript + 4, kRecord);
    poke8(kEv + 8, cut);
  }
  uint32_t taken = 0, skip = 0, reading = 0, queued = 0, eve = 0;
  // One call of `routine` on the event state with its calls, the calls made
  // beneath it (a phase's, beneath the dispatcher) and the event state's
  // whole effect.
  void run(uint32_t routine, std::vector<expected_call> calls, std::vector<field_value> fields,
           const std::vector<expected_call>& beneath = {}) {
    expect_calls(calls);
    expect_effect(kEv, fields);
    call(routine, kEv);
    expect_beneath(beneath);
  }
  // A frame's tail after its step: the skip test, the camera path and the
  // timers.
  static std::vector<expected_call> tail() {
    return {{"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}};
  }
  static std::vector<expected_call> then(std::vector<expected_call> a,
                                         const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// ---- the phases ------------------------------------------------------------------

TEST_F(St17Seq2Test, OpeningCarriesThePlayerOnCast1) {
  const std::vector<expected_call> open = {{0x80117CECu, {kEv}}};
  // The player's flags and action byte with none of the bits the opening
  // sets (bits 0 and 1, 0x10).
  poke8(kPlayer, 0xA4);
  poke8(kPlayer + 189, 0xA5);
  poke8(kEv + 12, 9);
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80121ABC}});
  // The stage's works freed, the event camera at the origin, the two
  // actors spawned.
  run(kSeq2, open, {{5, 1, 1}, {10, 1, 0x80}, {12, 1, 0}, {164, 4, 0x80121B08}},
      then({{"Obj_work_flag_change", {94, 128}},
            {"func_8001E6C0", {0, 0, 0}},
            {"func_8001EAE8", {0x80121A44}},
            {"func_8001EAE8", {0x80121A58}}},
           tail()));
  EXPECT_EQ(peek32(0x800BC7F0), 0x80121ABCu);
  expect_effect(kPlayer, 1524, {});
  const std::vector<expected_call> take = then({{"func_80042238", {kPlayer}}}, tail());
  run(kSeq2, open, {}, take);  // waits for the player
  taken = 1;
  // Carried by cast 1 at (0, -1473, -256) (z as the word +1084 with its
  // pad) facing 1024, motion 48; alive and shown, action bit 0x10.
  expect_effect(kPlayer, 1524,
                {{8, 1, 3},          {9, 1, 1},           {118, 1, 1},           {116, 1, 0},
                 {189, 1, 0xB5},     {0, 1, 0xA7},        {192, 4, cast(1)},     {1080, 2, 0},
                 {1082, 2, h(-1473)}, {1084, 4, h(-256)}, {1064, 4, 0},          {1068, 4, 0xFA3F0000},
                 {1072, 4, 0xFF000000}, {1088, 2, 0},     {1090, 2, 1024},       {1092, 2, 0},
                 {1096, 1, 48}});
  run(kSeq2, open, {{5, 1, 2}}, take);
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
  EXPECT_EQ(peek8(kPlayer + 118), 1u);
  EXPECT_EQ(peek32(kPlayer + 192), cast(1));
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0, 0xFA3F0000, 0xFF000000}));
  EXPECT_EQ(peek_s16(kPlayer + 1084), -256);
  EXPECT_EQ(peek16(kPlayer + 1090), 1024u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(kPlayer) & 3, 3u);
  poke8(kEv + 6, 5);
  poke8(kEv + 7, 5);
  run(kSeq2, open, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}},
      then({{"func_8001D58C", {0x20010003}}}, tail()));
  // The phase's own calls: the step's, then the skip check and the timers.
  at(0, 0);
  expect_calls({{"Obj_work_flag_change", {94, 128}}, {"func_8001E6C0", {0, 0, 0}}, {"func_8001EAE8", {0x80121A44}},
                {"func_8001EAE8", {0x80121A58}}, {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEv, {{5, 1, 1}, {10, 1, 0x80}, {12, 1, 0}, {164, 4, 0x80121B08}});
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80121ABC}});
  call(0x80117CEC, kEv);
  at(0, 2);
  expect_calls({{"func_8001D58C", {0x20010003}}, {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEv, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}});
  call(0x80117CEC, kEv);
}

// Each row: phase/step, the skip bits of +10, a skip request now, the fade
// running, the cut byte; phase/step after, fade started (0: none), +10
// after, the record called.
TEST_F(St17Seq2Test, ScriptPhaseSkipWindows) {
  const struct {
    const char* name;
    uint32_t from, skip_bits, request, fade, cut;
    uint32_t to, fade_started, skip_after;
    bool record;
  } cases[] = {
      {"fade-in running, earlier request kept", 0x11, 0x81, 0, 1, 2, 0x11, 0, 0x81, true},
      {"fade-in over, earlier request skips", 0x11, 0x81, 0, 0, 2, 0x20, 8, 0x03, true},
      {"step 2 request noted for the next frame", 0x12, 0x00, 1, 0, 2, 0x12, 0, 0x00, true},
      {"step 2 skip", 0x12, 0x01, 0, 0, 2, 0x20, 8, 0x03, true},
      {"step 2 plays on", 0x12, 0x00, 0, 0, 2, 0x12, 0, 0x00, true},
      {"step 2 never ends on 0xFF", 0x12, 0x00, 0, 0, 0xFF, 0x12, 0, 0x00, true},
      {"step 3 only notes the request", 0x13, 0x01, 1, 0, 2, 0x13, 0, 0x01, true},
      {"step 4 skip", 0x14, 0x01, 0, 0, 2, 0x20, 8, 0x01, true},
      {"step 4 blocked", 0x14, 0x81, 0, 0, 2, 0x14, 0, 0x81, true},
      {"step 4 cut 0xFF", 0x14, 0x00, 0, 0, 0xFF, 0x20, 0, 0x00, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    at(c.from >> 4, c.from & 15);
    poke8(kEv + 10, c.skip_bits);
    skip = c.request;
    poke16(kFade, c.fade);
    script(uint8_t(c.cut));
    // The dispatcher's one call; the phase's beneath it, and on its own:
    // the record by address, the fade of a skip, the camera step, the skip
    // check and the timers.
    std::vector<field_value> fields = {
        {4, 1, c.to >> 4}, {5, 1, c.to & 15}, {10, 1, c.skip_after | (c.request ? 1u : 0u)}};
    std::vector<expected_call> calls;
    if (c.record) calls.push_back({kRecord, {kEv}});
    if (c.fade_started) calls.push_back({"func_80017C30", {c.fade_started}});
    calls.push_back({"func_8001EC0C"});  // also on the cut 0xFF end
    calls.push_back({"func_8001DE84"});
    calls.push_back({"func_8001F070"});
    run(kSeq2, {{0x80117EFCu, {kEv}}}, fields, calls);
    at(c.from >> 4, c.from & 15);
    poke8(kEv + 10, c.skip_bits);
    run(0x80117EFC, calls, fields);
  }
}

// Each row: +10 at the close; whether file 176 is queued and the close
// waits for the CD queue.
// The script phase's first step waits for the stream to be read; then it
// starts the camera path and the script, fades in and moves to step 1. Both
// frames end with the skip check and the timers; the event's other fields
// keep their bytes.
TEST_F(St17Seq2Test, ScriptPhaseStartsOnceTheStreamIsRead) {
  constexpr uint32_t kScriptPhase = 0x80117EFC;
  const struct {
    uint32_t reading;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {0, {{"func_8001EC0C"}, {"func_8001D878"}, {"func_8001DE84"}, {"func_8001F070"}}},
      {0x20,
       {{"func_8001EC0C"},
        {"func_8001D878"},
        {"func_8001F1DC"},
        {"func_80017C30", {1u}},
        {"func_8001DE84"},
        {"func_8001F070"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading);
    on_both_patterns([&] {
      fill_pattern(kEv, 168);
      put_fields(kEv, {{4, 1, 1}, {5, 1, 0}, {10, 1, 0x80}});
      poke32(0x800BC7F0, 0x5A5A5A5A);
      const std::vector<uint8_t> before = bytes(kEv, 168);
      reading = c.reading;
      expect_calls(c.calls);
      expect_effect(0x800BC7F0, 4,
                    c.reading ? std::vector<field_value>{{0, 4, 0x80121B18}} : std::vector<field_value>{});
      call(kScriptPhase, kEv);
      if (c.reading == 0) {
        EXPECT_TRUE(writes_only(kEv, before, {}));
        EXPECT_EQ(peek32(0x800BC7F0), 0x5A5A5A5Au);
      } else {
        EXPECT_TRUE(writes_only(kEv, before, {{5, 1, 1}, {164, 4, 0x80121F08}}));
        EXPECT_EQ(peek32(0x800BC7F0), 0x80121B18u);
      }
    });
  }
}

TEST_F(St17Seq2Test, CloseQueuesFile176OnlyAfterAnEarlySkip) {
  const std::vector<expected_call> close = {{0x801180B4u, {kEv}}};
  for (uint32_t bits : {0x03u, 0x01u}) {
    SCOPED_TRACE(bits);
    at(2, 0);
    poke8(kEv, 1);
    poke8(kEv + 10, bits);
    const bool early = (bits & 2) != 0;
    poke16(kFade, 1);
    run(kSeq2, close, {});  // waits for the fade
    poke16(kFade, 0);
    // The player put back; the view and camera; CD request 2; file 176
    // only after an early skip.
    std::vector<expected_call> calls = {{"func_8003697C"}, {"func_80039820"}, {"func_8001D494", {0, 1, 0}}};
    if (early) calls.push_back({"Cd_read_comb", {176}});
    // Held at (0, -1473, 0) facing 2048, no motion, face cells 0, action
    // bit 0x10; the follow camera.
    poke8(kPlayer, 0xA7);
    poke8(kPlayer + 189, 0xA5);
    expect_effect(kPlayer, 1524,
                  {{8, 1, 3},       {9, 1, 1},             {1064, 4, 0},    {1068, 4, 0xFA3F0000},
                   {1072, 4, 0},    {1080, 4, 0xFA3F0000}, {1084, 4, 0},    {1088, 2, 0},
                   {1090, 2, 2048}, {1092, 2, 0},          {1096, 1, 0},    {360, 1, 0},
                   {361, 1, 0},     {189, 1, 0xB5}});
    expect_effect(0x800A395C, 1, {{0, 1, 1}});
    run(0x801180B4, calls, {{5, 1, 1}});
    EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
    // Released: unlinked, flags bits 0 and 1 clear.
    expect_effect(kPlayer, 1524, {{118, 1, 0}, {0, 1, 0xA4}});
    run(0x801180B4, {{"func_80042314", {kPlayer}}, {"Obj_work_flag_change", {94, 128}}}, {{5, 1, early ? 2u : 3u}});
    queued = 1;
    if (early) {
      run(0x801180B4, {{"Cd_read_sync2"}}, {});  // waits for the CD queue
      queued = 0;
      run(0x801180B4, {{"Cd_read_sync2"}}, {{5, 1, 3}});
    }
    // The hop to room 3 at (0, -1473, 0) facing 2048; action bit 0x40.
    expect_effect(kReq + 8, 18, {{0, 4, 0xFA3F0000}, {4, 2, 0}, {10, 2, 2048}, {12, 1, 0xFF}, {13, 1, 0},
                                 {14, 1, 0x17}, {15, 1, 3}, {16, 2, 0xFFFF}});
    expect_effect(kPlayer, 1524, {{189, 1, 0xF5}});
    run(kSeq2, close, {{0, 1, 0}});
    EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{0xFF, 0, 0x17, 3, 0xFF, 0xFF}));
    EXPECT_EQ(peek32(kReq + 8), 0xFA3F0000u);
    queued = 0;
  }
}

// ---- the records ---------------------------------------------------------------

TEST_F(St17Seq2Test, DimLevelRisesFromZeroToThirty) {
  poke8(kEv + 11, 77);
  poke8(kEv + 6, 7);
  holding_faces();
  std::vector<uint32_t> levels;
  for (int32_t n = 0; n < 33; ++n) {
    SCOPED_TRACE(n);
    poke32(0x1F800070, kPrim);
    frame(n);
    // The first frame resets the level; each drawn frame raises it to 30.
    std::vector<field_value> fields = {{11, 1, uint32_t(n < 30 ? n + 1 : 30)}};
    if (n == 0) fields.push_back({6, 1, 0});
    // The tile of the level before its rise; the channels restarted on
    // scripts 0 (frame 0) and 2 (frame 30), holding their cells.
    const uint32_t grey = n == 0 ? 0 : n < 30 ? uint32_t(n) : 30;
    expect_screen_tile(kPrim, kEnv, n == 0 ? 0x00ABCDEF : kPrim + 40, grey * 0x010101u);
    const uint32_t script = n >= 30 ? 0x20 : 0;
    expect_effect(0x80122B78, 16, faces2(126, 0, 0x80171000 + script, 126, 0, 0x80171100 + script));
    if (n == 0) expect_dim_set_up(126);
    run(kDimStart, {{"SetDrawMode", {kPrim + 40, 0, 0, 79, 0}}}, fields);
    levels.push_back(peek8(kPrim + 4));
    EXPECT_EQ(peek8(kPrim + 4), peek8(kPrim + 6));
  }
  EXPECT_EQ(levels[0], 0u);
  EXPECT_EQ(levels[1], 1u);
  EXPECT_EQ(levels[29], 29u);
  EXPECT_EQ(levels[30], 30u);
  EXPECT_EQ(levels[32], 30u);
  EXPECT_EQ(bytes(kPrim + 7, 1)[0], 0x62u);
}

TEST_F(St17Seq2Test, DimStopsWithoutPrimitiveMemory) {
  // MENDED: no room for the 80 bytes: nothing is drawn, the level still rises.
  poke32(0x1F800070, kPrim + 0x20000 - 40);
  poke8(kEv + 11, 5);
  run(kDim, {}, {{11, 1, 6}});
  EXPECT_EQ(peek32(0x1F800070), kPrim + 0x20000 - 40);
  EXPECT_EQ(peek8(kEv + 11), 6u);
}

TEST_F(St17Seq2Test, DimStartPlacesTheActorsAndThePlayer) {
  frame(0);
  poke8(kEv + 6, 3);
  poke8(kEv + 11, 9);
  holding_faces();
  expect_dim_set_up(126);
  expect_screen_tile(kPrim, kEnv, 0x00ABCDEF, 0);
  expect_effect(0x80122B78, 16, faces2(126, 0, 0x80171000, 126, 0, 0x80171100));
  run(kDimStart, {{"SetDrawMode", {kPrim + 40, 0, 0, 79, 0}}}, {{6, 1, 0}, {11, 1, 1}});
  EXPECT_EQ(peek_s16(cast(1) + 22), -1024);
  EXPECT_EQ(peek32(cast(1) + 32), 0xFC000000u);
  EXPECT_EQ(peek8(cast(1) + 8), 3u);
  EXPECT_EQ(words(cast(0) + 28, 3), (std::vector<uint32_t>{0xF0000000, 0xEC000000, 0x10000000}));
  EXPECT_EQ(peek8(kPlayer + 1096), 129u);
  EXPECT_EQ(peek16(kPlayer + 1090), 1024u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0, 0xFA3F0000, 0xFF000000}));
}

TEST_F(St17Seq2Test, FaceCuesAt25And35) {
  holding_faces();
  const struct {
    int32_t frame;
    uint32_t a, b;
  } cases[] = {{24, 0x80171000, 0x80171100}, {25, 0x80171000, 0x80171130}, {35, 0x80171020, 0x80171110},
               {45, 0x80171020, 0x80171130}, {65, 0x80171020, 0x80171110}};
  uint32_t k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    frame(c.frame);
    // The tile of the level before its rise; the channels on their scripts,
    // holding their cells; motion 130 at frame 25.
    expect_screen_tile(kPrim + 80 * k, kEnv, k == 0 ? 0x00ABCDEF : kPrim + 80 * k - 40, k * 0x010101u);
    expect_effect(0x80122B78, 16, faces2(126, 0, c.a, 126, 0, c.b));
    expect_effect(kPlayer, 1524, c.frame == 25 ? std::vector<field_value>{{1096, 1, 130}} : std::vector<field_value>{});
    run(kFaceCues, {{"SetDrawMode", {kPrim + 80 * k + 40, 0, 0, 79, 0}}}, {{11, 1, k + 1}});
    ++k;
    EXPECT_EQ(peek32(0x80122B78), c.a);
    EXPECT_EQ(peek32(0x80122B7C), c.b);
  }
  EXPECT_EQ(peek8(kPlayer + 1096), 130u);
}

TEST_F(St17Seq2Test, RoomHopsKeepTheHeldPlayersPlace) {
  put_halves(kPlayer + 1080, {12, -34, 56});
  poke16(kPlayer + 1090, 777);
  expect_calls({});
  expect_effect(kReq + 8, 18, hop_here(2));
  call(kHere, 0, 2);
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{0xFF, 0, 0x17, 2, 0xFF, 0xFF}));
  EXPECT_EQ(peek32(kReq + 8), peek32(kPlayer + 1080));
  EXPECT_EQ(peek16(kReq + 12), 56u);
  EXPECT_EQ(peek16(kReq + 18), 777u);
  frame(0);
  poke8(kPlayer, 3);
  // The player hidden with no motion, casts 1 and 0 hidden; the hop to
  // room 1 at the held place.
  expect_effect(kPlayer, 1524, {{0, 1, 1}, {1096, 1, 0}});
  expect_effect(cast(1), {{0, 1, peek8(cast(1)) & ~2u}});
  expect_effect(cast(0), {{0, 1, peek8(cast(0)) & ~2u}});
  expect_effect(kReq + 8, 18, hop_here(1));
  run(kRoom1, {{"func_8001EAE8", {0x80121A6C}}, {"func_8001EAE8", {0x80121A80}}}, {});
  EXPECT_EQ(peek8(kReq + 23), 1u);
  EXPECT_EQ(peek8(kPlayer), 1u);
  frame(1);
  run(kRoom1, {{"func_800316BC"}}, {});  // no event work free: nothing
  eve = 0x80180000;
  declare_work(eve, 36);  // the event work, outside the pools
  fill_pattern(eve, 36);  // what its slot held
  const uint32_t eve_slot = peek8(eve + 1);
  answer_import("func_800316BC", [this](const port_test::import_call&) {
    as_allocated(eve, false);  // as the allocator hands it out
    return eve;
  });
  // The event work of class 6.
  expect_effect(eve, merged({handed_out(false), {{0, 1, 1}, {2, 1, 6}, {15, 1, 0}}}));
  run(kRoom1, {{"func_800316BC"}}, {});
  EXPECT_EQ(bytes(eve, 3), (std::vector<uint8_t>{1, uint8_t(eve_slot), 6}));
  EXPECT_EQ(peek8(eve + 15), 0u);
  frame(1);
  expect_effect(cast(0), {{9, 1, 1}});
  expect_effect(cast(1), {{8, 1, 2}});
  run(kCastStart, {}, {});
  EXPECT_EQ(peek8(cast(0) + 9), 1u);
  EXPECT_EQ(peek8(cast(1) + 8), 2u);
}

// The load record past its sub-step 4 does nothing on later frames.
TEST_F(St17Seq2Test, LoadRecordsOtherSubStepsDoNothing) {
  for (uint8_t sub : {5, 200}) {
    SCOPED_TRACE(int(sub));
    expect_unchanged(
        kEv, 168,
        [&] {
          poke8(kEv + 4, 1);
          poke8(kEv + 5, 2);
          poke32(kEv + 16, 20);
          poke8(kEv + 6, sub);
        },
        {}, [&] { call(kLoad, kEv); });
  }
}

TEST_F(St17Seq2Test, LoadRecordLocksSkippingAndQueuesFile176) {
  at(1, 2);
  frame(0);
  poke8(kEv + 6, 9);
  poke8(kPlayer, 0x05);
  poke8(cast(0), 0x01);
  poke8(cast(1), 0x11);
  poke8(cast(1) + 8, 7);
  // Blocked from the first frame; cast 2 and 3 freed and their slots
  // cleared; the player and casts 0 and 1 shown, cast 1 in state 4; the
  // hop to room 3 at the held place.
  expect_effect(kPlayer, 1524, {{0, 1, 0x07}});
  expect_effect(cast(0), {{0, 1, 0x03}});
  expect_effect(cast(1), {{0, 1, 0x13}, {8, 1, 4}});
  expect_effect(kReq + 8, 18, hop_here(3));
  run(kLoad,
      {{"func_8003187C", {cast(2)}}, {"func_80031824", {cast(3)}}, {"Sound_call", {385, 0, 0}}, {"Sound_call", {387, 0, 0}}},
      {{6, 1, 1}, {10, 1, 0x80}, {44, 4, 0}, {48, 4, 0}});
  EXPECT_EQ(peek8(kPlayer), 0x07u) << "the player shown";
  EXPECT_EQ(peek8(cast(0)), 0x03u) << "cast 0 shown";
  EXPECT_EQ(peek8(cast(1)), 0x13u) << "cast 1 shown";
  EXPECT_EQ(peek8(cast(1) + 8), 4u);
  EXPECT_EQ(peek8(kReq + 23), 3u);
  for (int32_t n : {1, 19}) {
    frame(n);
    run(kLoad, {}, {});
  }
  frame(20);
  run(kLoad, {{"Cd_read_comb", {176}}}, {{5, 1, 3}, {6, 1, 2}});  // no skipping from frame 20
  frame(90);
  run(kLoad, {}, {{6, 1, 3}});
  queued = 1;
  run(kLoad, {{"Cd_read_sync2"}}, {});  // file 176 still loading
  queued = 0;
  run(kLoad, {{"Cd_read_sync2"}, {"func_8001D58C", {0x20010004}}}, {{6, 1, 4}});
  reading = 1;
  run(kLoad, {{"func_8001D878"}, {"Sound_call", {386, 0, 0}}, {"Sound_call", {388, 0, 0}}, {"func_8001F158"}},
      {{6, 1, 0}});
  frame(1);
  // Skipping allowed again; the player and cast 1 hidden; the hop to room
  // 2 at the held place.
  expect_effect(kPlayer, 1524, {{0, 1, 0x05}});
  expect_effect(cast(1), {{0, 1, 0x11}});
  expect_effect(kReq + 8, 18, hop_here(2));
  run(kRoom2, {{"func_8003187C", {cast(0)}}, {"func_8001EAE8", {0x80121A94}}}, {{5, 1, 4}, {10, 1, 0}});
  EXPECT_EQ(peek8(kReq + 23), 2u);
}

}  // namespace st17_seq2_test
