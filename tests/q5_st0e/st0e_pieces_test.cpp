// Stage 0E's pick-up pieces and the drop block: the two frames of a touch,
// the order of finding, the leap and the landing; the block's fall, its
// landing against the frame's start, the settle after an edge, the
// examine, and its break into an effect, rings and the third piece.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_pieces_test {

constexpr uint32_t kPieceInit = 0x80108D30, kPieceRun = 0x80108E00;
constexpr uint32_t kBlockMain = 0x80102064, kBlockInit = 0x80102104, kBlockRun = 0x801021D4;
constexpr uint32_t kBlockFree = 0x80102518;
constexpr uint32_t kBlockStates = 0x801102E0;
constexpr uint32_t kPiece = 0x8009CF88 + 268 * 9;
constexpr uint32_t kBlock = 0x8009F108 + 960 * 6;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kRecords960 = 0x801F0000, kBlockRec = 0x801F1300;
// Pools the break draws on: 72-byte works (slot mask), 268-byte works.
constexpr uint32_t kPool72 = 0x800A3B40, kPool72Mask = 0x80098838;
constexpr uint32_t kPool268 = 0x8009CF88, kPool268Mask = 0x800987CC;
constexpr uint32_t kShape = 0x801102C8;

using port_test::any_word;
using port_test::expected_call;

class St0ePiecesTest : public st0e_fixture::St0eTest {
 protected:
  using field = field_value;
  St0ePiecesTest() {
    record({"func_800341BC", "MojiTaskKill", "MojiTaskExec2", "func_8002F9C4", "func_800322A8",
            "func_80032488", "func_8002FEA4", "func_8004B414", "func_80050C2C", "func_80051B68",
            "func_80052528", "Sound_call2", "func_80031824", "rand", "rsin", "rcos"});
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return flag(c.args[0]) ? 1u : 0u;
    });
    answer_import("Sce_flag_on", [this](const port_test::import_call& c) {
      also_writes(kFlagBytes + c.args[0] / 8, 1);  // the flag byte this stand-in sets
      set_flag(c.args[0]);
      flags_set.push_back(c.args[0]);
      return 0u;
    });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    poke32(0x80098844, kRecords960);
    also_writes(kTalkTarget, 4);  // the player's talk target word, which the pieces clear
    poke32(kRecords960 + 4 * 30, kBlockRec);
    poke8(kBlockRec + 8, 7);
    put_words(kBlockStates, {kBlockInit, kBlockRun, kBlockFree});
  }
  uint32_t piece(uint32_t id, uint32_t start_kind, int32_t y = -1000) {
    // Over what its slot held, as the allocator hands it out (state 0) and
    // its placement leaves it: flags 1, its slot id 0x69, the start kind,
    // its id, its place and the record's fourth halfword.
    fill_pattern(kPiece, 268);
    as_allocated(kPiece, true);
    poke8(kPiece, 1);
    poke8(kPiece + 1, 0x69);
    poke8(kPiece + 3, start_kind);
    poke8(kPiece + 12, id);
    put_halves(kPiece + 20, {500, y, 700, 0x0123});
    expect_calls({});
    // Drawn, running, at rest by the start kind, the leap's velocity and
    // gravity, the sprite fields at the position, the hit word cleared.
    expect_effect(kPiece, {{0, 1, 3},
                           {8, 1, 1},
                           {9, 1, start_kind == 0 ? 1u : 0u},
                           {68, 2, 0xFFD8},
                           {70, 2, 0xFFB0},
                           {72, 2, 0xFFD8},
                           {74, 2, 0},
                           {78, 2, 12},
                           {84, 2, 0},
                           {86, 2, 0},
                           {88, 2, 0},
                           {100, 4, 0},
                           {110, 2, 1},
                           {112, 4, 0},
                           {116, 4, 0},
                           {120, 4, 0},
                           {136, 2, 0x000B},
                           {138, 2, 0x3DC8},
                           {140, 4, 0x2C808080},
                           {144, 2, 500},
                           {146, 2, uint16_t(y)},
                           {148, 2, 700},
                           {150, 2, 0xC0A0},
                           {152, 2, 0x0018},
                           {212, 4, 0}});
    call(kPieceInit, kPiece);
    import_calls.clear();
    flags_set.clear();
    return kPiece;
  }
  uint32_t block(int32_t x = -200) {
    // Over what its slot held, as the allocator hands it out (state 0) and
    // its placement leaves it: flags 1, class 30, its place.
    fill_pattern(kBlock, 960);
    as_allocated(kBlock, true);
    poke8(kBlock, 1);
    poke8(kBlock + 2, 30);
    put_svector(kBlock + 20, x, -300, 100);
    put_svector(kBlock + 392, x, -340, 100);
    return kBlock;
  }
  // The block's set-up fields (the class record's hit points 7).
  static std::vector<field> set_up() {
    return {{0, 1, 3},     {8, 1, 1},        {16, 4, kShape}, {68, 2, 0},      {70, 2, 0},
            {72, 2, 0},    {78, 2, 48},      {84, 2, 0},      {88, 2, 0},      {110, 2, 7},
            {116, 1, 1},   {120, 4, kShape}, {172, 1, 0},     {176, 2, 7},     {178, 2, 7},
            {344, 2, 512}, {346, 2, 512},    {348, 2, 512},   {350, 2, 0x4210}};
  }
  static std::vector<field> with(std::vector<field> a, const std::vector<field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The frame's tail of a standing block: the animation, the trigger test
  // and the draw list.
  static std::vector<expected_call> tail(std::vector<expected_call> before = {}) {
    before.push_back({"func_80032488", {kBlock}});
    before.push_back({"func_80050C2C", {kBlock}});
    before.push_back({"func_80051B68", {kBlock, 1, 0, 0}});
    return before;
  }
  // The set-up's own calls: the model bound without a variant, animation 0.
  static std::vector<expected_call> set_up_calls() {
    return {{"func_8002F9C4", {kBlock, 0}}, {"func_800322A8", {kBlock, 0, 0}}};
  }
  // The break's calls: the effect work, the three rings of 2, 2 and 4
  // sprites (one work each; their angles' rand, rsin and rcos are the ring
  // spawner's, unchecked), the piece work, then the links dropped.
  static std::vector<expected_call> break_calls() {
    std::vector<expected_call> out = set_up_calls();
    for (int n = 0; n < 9; ++n) out.push_back({"func_80031618"});
    out.push_back({"func_80031518"});
    out.push_back({"func_80052528", {kBlock}});
    return out;
  }
  void run(std::vector<expected_call> calls, std::vector<field> fields) {
    expect_calls(std::move(calls));
    expect_effect(kBlock, std::move(fields));
    call(kBlockRun, kBlock);
  }
  // A block standing after its set-up, at y -100.
  uint32_t standing() {
    const uint32_t w = block();
    put_svector(w + 20, -200, -100, 100);
    expect_calls(tail(with_calls(set_up_calls(), {{"Sce_flag_test", {1548}}})));
    expect_effect(w, set_up());
    call(kBlockInit, w);
    import_calls.clear();
    return w;
  }
  static std::vector<expected_call> with_calls(std::vector<expected_call> a,
                                               const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // One frame of a piece at rest or in flight, not touched: the touch
  // volume at its point +204 (the position and its fourth halfword, 32
  // higher) into the hit word, with its slot id.
  void piece_frame(int32_t x, int32_t y, int32_t z, std::vector<field> fields) {
    expect_calls(
        {{"func_800341BC", {kPiece + 204, 32, 0, 0xA000, 0x69, kPiece + 212, 0x4080000, 0, 128}}});
    fields.push_back({204, 2, uint16_t(x)});
    fields.push_back({206, 2, uint16_t(y - 32)});
    fields.push_back({208, 2, uint16_t(z)});
    fields.push_back({210, 2, 0x0123});
    fields.push_back({144, 2, uint16_t(x)});
    fields.push_back({146, 2, uint16_t(y)});
    fields.push_back({148, 2, uint16_t(z)});
    fields.push_back({212, 4, 0});
    expect_effect(kPiece, fields);
    call(kPieceRun, kPiece);
  }
  std::vector<std::vector<uint32_t>> messages() const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back({c.args[0], c.args[1]});
    return out;
  }
  // The flags' bytes the flag stand-in sets (each flag n: bit 0x80 >> (n & 7)
  // of its byte), stated for the next call.
  void expect_flags(const std::vector<uint32_t>& set) {
    std::vector<std::pair<uint32_t, uint32_t>> bytes_set;
    for (uint32_t n : set) {
      const uint32_t a = kFlagBytes + n / 8;
      bool found = false;
      for (auto& [b, v] : bytes_set)
        if (b == a) v |= 0x80u >> (n % 8), found = true;
      if (!found) bytes_set.push_back({a, peek8(a) | (0x80u >> (n % 8))});
    }
    for (const auto& [a, v] : bytes_set) expect_effect(a, 1, {{0, 1, v}});
  }
  // A work as the allocator hands it out: +2..+19 cleared, run flags 3
  // (and for the 268-byte pool +116..+123 too), the maker's fields over it.
  static std::vector<field> allocated(bool large, const std::vector<field>& made) {
    std::vector<field> a = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) a.insert(a.end(), {{116, 4, 0}, {120, 4, 0}});
    return merged({a, made});
  }
  // The break's works in the first free works of their pools: the effect
  // (flags 5, common class 128 kind 64, at the block's point +392), the
  // three rings' sprites of kinds 1, 1, 2, 2, 3, 3, 3, 3 at that point (class
  // 17, the neutral colour; speeds, size and cell zero from the unseeded
  // rows and the sines' 0), the piece (class 42, leaping, id 3, at the
  // block's place) and the pools' masks.
  void expect_break(uint32_t w) {
    uint32_t mask72[2] = {peek32(kPool72Mask), peek32(kPool72Mask + 4)}, mask268 = peek32(kPool268Mask);
    uint32_t slot = 0;
    auto take72 = [&] {
      while (mask72[slot / 32] & (0x80000000u >> (slot % 32))) ++slot;
      mask72[slot / 32] |= 0x80000000u >> (slot % 32);
      return kPool72 + 72 * slot;
    };
    expect_effect(take72(), allocated(false, {{0, 1, 5}, {2, 2, 0x4080}, {56, 4, peek32(w + 392)},
                                              {60, 4, peek32(w + 396)}}));
    for (const uint32_t kind : {1u, 1u, 2u, 2u, 3u, 3u, 3u, 3u})
      expect_effect(take72(), allocated(false, {{24, 4, 0x2E808080}, {12, 1, kind}, {3, 1, 0}, {2, 1, 17},
                                                {0, 1, 1}, {28, 2, peek16(w + 392)}, {30, 2, peek16(w + 394)},
                                                {32, 2, peek16(w + 396)}, {20, 4, 0}, {34, 1, 0}, {35, 1, 0},
                                                {40, 2, 0}, {44, 2, 0}, {42, 2, 0}, {46, 2, 0}, {36, 2, 0}}));
    uint32_t piece_slot = 0;
    while (mask268 & (0x80000000u >> piece_slot)) ++piece_slot;
    mask268 |= 0x80000000u >> piece_slot;
    expect_effect(kPool268 + 268 * piece_slot,
                  allocated(true, {{0, 1, 1}, {2, 2, 0x012A}, {12, 1, 3}, {20, 4, peek32(w + 20)},
                                   {24, 4, peek32(w + 24)}}));
    expect_effect(kPool72Mask, 8, {{0, 4, mask72[0]}, {4, 4, mask72[1]}});
    expect_effect(kPool268Mask, 4, {{0, 4, mask268}});
  }
  std::vector<uint32_t> flags_set;
  int32_t ground = 0;
};

TEST_F(St0ePiecesTest, TouchSetsTheFlagsOnOneFrameAndShowsTheMessageOnTheNext) {
  const uint32_t w = piece(2, 0);
  poke32(w + 212, 1);
  expect_calls({{"Sce_flag_on", {1326}}, {"Sce_flag_test", {1545}}, {"Sce_flag_on", {1545}}});
  expect_effect(w, {{10, 1, 1}, {220, 1, 11}});
  expect_flags({1326, 1545});
  call(kPieceRun, w);
  EXPECT_EQ(flags_set, (std::vector<uint32_t>{1326, 1545}));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(peek8(w + 8), 1u);
  expect_calls({{"Sce_flag_on", {1326}}, {"MojiTaskKill"}, {"MojiTaskExec2", {4, 11}}});
  expect_effect(w, {{8, 1, 2}});
  expect_flags({1326});
  call(kPieceRun, w);
  EXPECT_EQ(import_order({"MojiTaskKill", "MojiTaskExec2"}),
            (std::vector<std::string>{"MojiTaskKill", "MojiTaskExec2"}));
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{4, 11}}));
  EXPECT_EQ(peek8(w + 8), 2u);
}

TEST_F(St0ePiecesTest, OrderFlagFollowsTheOrderOfFindingNotTheId) {
  const struct {
    const char* name;
    uint32_t id;
    std::vector<uint32_t> already;
    std::vector<uint32_t> set;
    uint32_t message;
    std::vector<expected_call> calls;
  } cases[] = {
      {"piece 1 found second",
       1,
       {1545},
       {1327, 1546},
       12,
       {{"Sce_flag_on", {1327}},
        {"Sce_flag_test", {1545}},
        {"Sce_flag_test", {1546}},
        {"Sce_flag_on", {1546}}}},
      {"piece 3 found third",
       3,
       {1545, 1546},
       {1328, 1547},
       13,
       {{"Sce_flag_on", {1328}},
        {"Sce_flag_test", {1545}},
        {"Sce_flag_test", {1546}},
        {"Sce_flag_test", {1547}},
        {"Sce_flag_on", {1547}}}},
      {"id 0 sets no id flag",
       0,
       {},
       {1545},
       11,
       {{"Sce_flag_test", {1545}}, {"Sce_flag_on", {1545}}}},
      {"id 4 sets no id flag",
       4,
       {1545},
       {1546},
       12,
       {{"Sce_flag_test", {1545}}, {"Sce_flag_test", {1546}}, {"Sce_flag_on", {1546}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t f : {1545u, 1546u, 1547u}) set_flag(f, false);
    for (uint32_t f : c.already) set_flag(f);
    const uint32_t w = piece(c.id, 0);
    poke32(w + 212, 1);
    expect_calls(c.calls);
    expect_effect(w, {{10, 1, 1}, {220, 1, c.message}});
    expect_flags(c.set);
    call(kPieceRun, w);
    EXPECT_EQ(flags_set, c.set);
    EXPECT_EQ(peek8(w + 220), c.message);
  }
}

TEST_F(St0ePiecesTest, WithAllOrderFlagsSetATouchedPieceStays) {
  for (uint32_t f : {1545u, 1546u, 1547u}) set_flag(f);
  const uint32_t w = piece(3, 0);
  poke32(w + 212, 1);
  for (int frame = 0; frame < 2; ++frame) {
    expect_calls({{"Sce_flag_on", {1328}},
                  {"Sce_flag_test", {1545}},
                  {"Sce_flag_test", {1546}},
                  {"Sce_flag_test", {1547}}});
    expect_effect(w, {});
    expect_flags({1328});
    call(kPieceRun, w);
  }
  EXPECT_EQ(flags_set, (std::vector<uint32_t>{1328, 1328}));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(peek8(w + 8), 1u);
}

TEST_F(St0ePiecesTest, StillPieceNeverMovesAndCarriesItsTouchVolume) {
  const uint32_t w = piece(1, 0, -500);
  EXPECT_EQ(peek8(w + 9), 1u);
  piece_frame(500, -500, 700, {});
  piece_frame(500, -500, 700, {});
  expect_svector(w + 20, 500, -500, 700);
  const auto v = calls_of("func_800341BC");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(peek_s16(w + 206), -532);
  EXPECT_EQ(v[0].args[1], 32u);
  EXPECT_EQ(v[0].args[3], 0xA000u);
  EXPECT_EQ(v[0].args[6], 0x4080000u);
}

TEST_F(St0ePiecesTest, LeapingPieceRises308InSevenFramesAndLandsAtYZeroOrMore) {
  const uint32_t w = piece(1, 1, -1000);
  EXPECT_EQ(peek8(w + 9), 0u);
  // Up by 80, 68, 56, 44, 32, 20 and 8, 40 towards -x and -z a frame.
  const int32_t ys[7] = {-1080, -1148, -1204, -1248, -1280, -1300, -1308};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const int32_t x = 460 - 40 * i, z = 660 - 40 * i;
    piece_frame(x, ys[i], z,
                {{20, 2, uint16_t(x)},
                 {22, 2, uint16_t(ys[i])},
                 {24, 2, uint16_t(z)},
                 {28, 4, uint32_t(x) << 16},
                 {32, 4, uint32_t(ys[i]) << 16},
                 {36, 4, uint32_t(z) << 16},
                 {70, 2, uint16_t(-68 + 12 * i)}});
  }
  expect_svector(w + 20, 500 - 280, -1308, 700 - 280);
  EXPECT_EQ(peek_s32(w + 32), -1308 * 65536);

  const struct {
    int32_t y, vy;
    uint32_t at_rest;
    int32_t y_after;
  } cases[] = {{-5, 10, 1, -16}, {-10, 10, 1, -16}, {-11, 10, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    const uint32_t p = piece(1, 1, c.y);
    poke16(p + 70, uint32_t(c.vy));
    std::vector<field> fields = {{20, 2, 460},
                                 {22, 2, uint16_t(c.y_after)},
                                 {24, 2, 660},
                                 {28, 4, 460u << 16},
                                 {32, 4, uint32_t(c.y + c.vy) << 16},
                                 {36, 4, 660u << 16},
                                 {70, 2, uint32_t(c.vy + 12)}};
    if (c.at_rest) fields.push_back({9, 1, 1});
    piece_frame(460, c.y_after, 660, fields);
    EXPECT_EQ(peek8(p + 9), c.at_rest);
    EXPECT_EQ(peek_s16(p + 22), c.y_after);
  }
}

TEST_F(St0ePiecesTest, TouchInFlightStopsThePieceWhereItIs) {
  const uint32_t w = piece(2, 1, -400);
  poke32(w + 212, 1);
  expect_calls({{"Sce_flag_on", {1326}}, {"Sce_flag_test", {1545}}, {"Sce_flag_on", {1545}}});
  expect_effect(w, {{10, 1, 1}, {220, 1, 11}});
  expect_flags({1326, 1545});
  call(kPieceRun, w);
  expect_svector(w + 20, 500, -400, 700);
  EXPECT_EQ(peek8(w + 10), 1u);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

TEST_F(St0ePiecesTest, BlockAtXOneBreaksInItsFrameOfCreation) {
  const uint32_t w = block(1);
  expect_calls(break_calls(), {"rand", "rsin", "rcos"});
  expect_effect(w, with(set_up(), {{8, 1, 2}}));
  expect_break(w);
  call(kBlockInit, w);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_TRUE(calls_of("func_80051B68").empty()) << "never drawn";
  EXPECT_EQ(args_of("func_80052528"), std::vector<uint32_t>{w});
  // The effect takes the first 72-byte work, the rings the next eight.
  EXPECT_EQ(peek8(kPool72), 5u);
  EXPECT_EQ(peek16(kPool72 + 2), 0x4080u);
  expect_svector(kPool72 + 56, 1, -340, 100);
  std::vector<uint32_t> kinds;
  for (uint32_t n = 1; n < 32; ++n)
    if ((peek32(kPool72Mask) & (0x80000000u >> n)) && peek8(kPool72 + 72 * n + 2) == 17)
      kinds.push_back(peek8(kPool72 + 72 * n + 12));
  EXPECT_EQ(kinds, (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 3, 3}));
  // The piece: class 42, leaping, id 3, at the block.
  ASSERT_NE(peek32(kPool268Mask) & 0x80000000u, 0u);
  EXPECT_EQ(peek8(kPool268), 1u);
  EXPECT_EQ(peek16(kPool268 + 2), 0x012Au);
  EXPECT_EQ(peek8(kPool268 + 12), 3u);
  expect_svector(kPool268 + 20, 1, -300, 100);
}

TEST_F(St0ePiecesTest, BreakWithFullPoolsStillReleasesTheBlock) {
  answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80031518", [](const port_test::import_call&) { return 0u; });
  const uint32_t w = block(40);
  // Nothing free: the effect refused, each ring's start angle then its
  // refused works with their jitters (2, 2 and 4), the piece refused.
  std::vector<port_test::expected_call> calls = set_up_calls();
  calls.push_back({"func_80031618"});
  for (int count : {2, 2, 4}) {
    calls.push_back({"rand"});
    for (int k = 0; k < count; ++k) {
      calls.push_back({"func_80031618"});
      calls.push_back({"rand"});
    }
  }
  calls.push_back({"func_80031518"});
  calls.push_back({"func_80052528", {kBlock}});
  expect_calls(calls);
  expect_effect(w, with(set_up(), {{8, 1, 2}}));
  call(kBlockInit, w);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(args_of("func_80052528"), std::vector<uint32_t>{w});
}

TEST_F(St0ePiecesTest, BlockLandsAgainstTheYItStartedTheFrameWith) {
  const struct {
    int32_t prev_y;
    uint32_t landed;
  } cases[] = {{-115, 1}, {-116, 0}, {-50, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prev_y);
    set_flag(1548, false);
    const uint32_t w = standing();
    set_flag(1548);
    ground = -100;
    poke16(w + 46, uint32_t(c.prev_y));
    // The move, the speed +48, the collision and the ground; a landing
    // thuds, and the settle that follows finds the ground off the
    // frame's start (+70 then grows by 12).
    std::vector<expected_call> calls = {{"Sce_flag_test", {1548}},
                                        {"func_8002FEA4", {w, 0, 0, 0}},
                                        {"func_8004B414", {w}},
                                        {"func_80048E6C", {w}}};
    if (c.landed) calls.push_back({"Sound_call2", {391, w + 20}});
    calls = tail(calls);
    if (c.landed) calls.push_back({"func_80048E6C", {w}});
    if (c.landed)
      run(calls, {{9, 1, 1}, {22, 2, 0xFF9C}, {32, 4, 0xFF9C0000}, {70, 2, 60}, {116, 1, 0}});
    else
      run(calls, {{70, 2, 48}});
    EXPECT_EQ(peek8(w + 9), c.landed);
    if (c.landed) {
      EXPECT_EQ(peek_s16(w + 22), -100);
      EXPECT_EQ(peek_s32(w + 32), -100 * 65536);
      EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{391});
    } else {
      EXPECT_EQ(peek_s16(w + 70), 48);
    }
  }
  set_flag(1548, false);
  const uint32_t w = standing();
  run(tail({{"Sce_flag_test", {1548}}}), {});
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "stands until flag 1548";
  EXPECT_EQ(calls_of("func_80050C2C").size(), 1u);
}

TEST_F(St0ePiecesTest, BlockCarriedOverAnEdgeSettlesBy12AFrameAndThudsOnce) {
  const uint32_t w = standing();
  set_flag(1548);
  poke8(w + 9, 1);
  poke16(w + 46, uint32_t(-100));
  ground = -30;
  // Landed: the move and the collision, no acceleration; the settle's
  // ground test after the tail.
  auto frame = [&](uint32_t speed, std::vector<expected_call> settle, std::vector<field> fields) {
    std::vector<expected_call> calls = tail(
        {{"Sce_flag_test", {1548}}, {"func_8002FEA4", {w, 0, speed, 0}}, {"func_8004B414", {w}}});
    calls.push_back({"func_80048E6C", {w}});
    for (const auto& e : settle) calls.push_back(e);
    run(calls, fields);
  };
  frame(0, {}, {{70, 2, 12}});
  frame(12, {}, {{70, 2, 24}});
  EXPECT_EQ(peek_s16(w + 70), 24);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  ground = -100;
  frame(24, {{"Sound_call2", {391, w + 20}}}, {{70, 2, 0}});
  frame(0, {}, {});
  EXPECT_EQ(peek_s16(w + 70), 0);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{391});
}

TEST_F(St0ePiecesTest, BlockColourIs4210OnItsFirstFrameAnd4200After) {
  const uint32_t w = block();
  // The previous position (x -200, y -300, z 100), its 16.16 form and
  // the angles copied as the frame finds them, then the set-up by address,
  // standing until flag 1548.
  expect_calls({{kBlockInit, {w}}});
  const std::vector<uint8_t> before = bytes(w, 960);
  expect_effect(w, merged({start_copies(before), set_up()}));
  call(kBlockMain, w);
  EXPECT_EQ(peek16(w + 350), 0x4210u);
  expect_calls({{kBlockRun, {w}}});
  expect_effect(w, merged({start_copies(bytes(w, 960)), {{350, 2, 0x4200}}}));
  call(kBlockMain, w);
  EXPECT_EQ(peek16(w + 350), 0x4200u);
  EXPECT_EQ(peek32(w + 16), 0x801102C8u);
  EXPECT_EQ(peek32(w + 120), 0x801102C8u);
  EXPECT_EQ(peek16(w + 110), 7u);
}

TEST_F(St0ePiecesTest, ExamineWaitsForWindowZeroAndShowsMessage26) {
  const uint32_t w = standing();
  poke32(kTalkTarget, w);
  const std::vector<expected_call> frame = tail({{"Sce_flag_test", {1548}}});
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});  // the talk target taken
  run(frame, {{10, 1, 2}});
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(w + 10), 2u);
  poke32(kMojiMask, 0x88000000);
  run(frame, {});
  EXPECT_TRUE(messages().empty()) << "window 0 busy";
  poke32(kMojiMask, 0x80800000);  // only window 4
  run(with_calls(frame, {{"MojiTaskExec2", {0, 26}}}), {{10, 1, 3}});
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 26}}));
  EXPECT_EQ(peek8(w + 10), 3u);
  poke32(kMojiMask, 0);
  poke32(kTalkTarget, w);
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  run(frame, {{10, 1, 0}});
  EXPECT_EQ(peek8(w + 10), 0u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
}

TEST_F(St0ePiecesTest, ReleaseClearsOnlyItsOwnTalkTarget) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own);
    const uint32_t w = block();
    poke32(kTalkTarget, own ? w : 0x8009F108u);
    expect_calls({{"func_80031824", {w}}});
    expect_effect(w, {});
    expect_effect(kTalkTarget, 4, own ? std::vector<field>{{0, 4, 0}} : std::vector<field>{});
    call(kBlockFree, w);
    EXPECT_EQ(peek32(kTalkTarget), own ? 0u : 0x8009F108u);
  }
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kBlock, kBlock}));
}

}  // namespace st0e_pieces_test
