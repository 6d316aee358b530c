// Stage 05's face-channel scene actor: the face channels after a start
// (entry 1 first, holding on 0x3FFF), the opening's set-up and steps, the
// signal wait, the walk's end, the rise counter's byte, the exit and the
// effect placed at height -132.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_face_actor_test {

constexpr uint32_t kMain = 0x8011F660;
constexpr uint32_t kWaitSignal = 0x8011FBA4;
constexpr uint32_t kWalk = 0x8011FC88;
constexpr uint32_t kRise = 0x8011FD90;
constexpr uint32_t kExit = 0x80120050;
constexpr uint32_t kStart3 = 0x801200DC;
constexpr uint32_t kStep = 0x80120120;
constexpr uint32_t kFxSingle = 0x80120434;
constexpr uint32_t kStates = 0x80131B9C;
constexpr uint32_t kStateAnims = 0x80131BBC;
constexpr uint32_t kEyeSeqs = 0x80131C64;
constexpr uint32_t kMouthSeqs = 0x80131C80;
constexpr uint32_t kSignal = 0x800C4C4F;
constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kModel = 0x80090000;
constexpr uint32_t kEyeData = 0x80090100;
constexpr uint32_t kMouthData = 0x80090200;
constexpr uint32_t kFx = 0x800A3B40;

class St05FaceActorTest : public st05_stage::St05Test {
 protected:
  St05FaceActorTest() : St05Test() {
    load(&q5_st05::kModule);
    also_writes(port_test::kStageEventState + 7, 1);  // the event's signal byte
    // The actor as the scene's spawn leaves it in a 1444-byte slot an
    // earlier work used: the allocator's cleared header, running, off the
    // origin, its model bound.
    used_slot(kWork, 1444);
    poke8(kWork, 1);
    put_svector(kWork + 20, 300, -260, -500);
    put_vector(kWork + 28, 300 << 16, -260 * 65536, -500 * 65536);
    poke32(kWork + 136, kModel);
    put_words(kStates, {0, 0, 0, kWaitSignal, kWalk, kRise, 0, kExit});
    put_words(kStateAnims, {0x13121110, 0x17161514});  // state n plays 0x10 + n
    for (uint32_t k = 0; k < 7; ++k) {
      poke32(kEyeSeqs + 4 * k, kEyeData + 0x10 * k);
      poke32(kMouthSeqs + 4 * k, kMouthData + 0x10 * k);
    }
    for (const char* quiet : {"func_800322A8", "func_80032488", "func_8002C8CC", "Sound_call",
                              "func_8003187C", "func_8002D320"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002D404", [](const port_test::import_call& c) { return 0x1000 + c.args[0]; });
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t r = rands.empty() ? 0 : rands.front();
      if (!rands.empty()) rands.pop_front();
      return r;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) { return fx; });
  }
  void sequence(uint32_t at, std::vector<uint32_t> cells) {
    for (size_t i = 0; i < cells.size(); ++i) poke16(at + 2 * uint32_t(i), cells[i]);
  }
  std::vector<uint32_t> cells_put() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8002D320")) out.push_back(c.args[2] - 0x1000);
    return out;
  }
  // The block's offset in the work.
  static constexpr uint32_t B = 1248;
  // Face pair k started: the cells and indexes cleared, its two sequences.
  static std::vector<field_value> pair(uint32_t k) {
    return {{B + 0, 4, 0}, {B + 4, 4, 0}, {B + 8, 4, 0}, {B + 12, 4, kEyeData + 0x10 * k},
            {B + 16, 4, kMouthData + 0x10 * k}};
  }
  static std::vector<field_value> plus(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static port_test::expected_call anim(uint32_t n, uint32_t record = 0) {
    return {"func_800322A8", {kWork, n, record}};
  }
  static port_test::expected_call advance() { return {"func_80032488", {kWork}}; }
  static port_test::expected_call shadow() { return {"func_8002C8CC", {kWork, 48, 512, 0}}; }
  // A cell's texture coordinates put on the model's parts.
  static std::vector<port_test::expected_call> uv(uint32_t cell, uint32_t parts) {
    return {{"func_8002D404", {cell, 51, 55, 5}}, {"func_8002D320", {kModel, parts, 0x1000 + cell}}};
  }
  // The rings: per effect the allocation and its randoms (the low ring's
  // height and phase, the high ring's phase).
  static std::vector<port_test::expected_call> ring(bool high) {
    std::vector<port_test::expected_call> calls;
    for (int k = 0; k < 8; ++k) {
      calls.push_back({"func_80031618"});
      calls.push_back({"rand"});
      if (!high) calls.push_back({"rand"});
    }
    return calls;
  }
  // A ring's effect of class 11 subtype 1 at (x, y, z), its phase.
  static std::vector<field_value> effect(int32_t x, int32_t y, int32_t z, uint32_t phase) {
    return {{0, 1, 1}, {2, 2, 0x010B}, {12, 2, 0}, {9, 1, phase},
            {28, 2, uint16_t(x)}, {30, 2, uint16_t(y)}, {32, 2, uint16_t(z)}};
  }
  std::deque<uint32_t> rands;
  uint32_t fx = kFx;
};

// After a start both cells are 0; the first step shows entry 1 (entry 0
// when entry 1 is 0x3FFF, with no edit when that cell is 0); 0x3FFF keeps
// the cell without further edits, 0x7FFF goes back to entry 0.
TEST_F(St05FaceActorTest, AStartShowsEntryOneAndHoldsOnTheStopCode) {
  struct seq_case {
    const char* what;
    std::vector<uint32_t> eyes;
    std::vector<uint32_t> cells;   // eye cells after three steps
    std::vector<uint32_t> edits;   // eye cells put on the model
    std::vector<uint32_t> indexes;  // the eye sequence's index after each step
  };
  const seq_case cases[] = {
      {"plays", {4, 5, 6, 0x3FFF}, {5, 6, 6}, {5, 6}, {1, 2, 2}},
      {"entry 1 stops", {0, 0x3FFF}, {0, 0, 0}, {}, {0, 0, 0}},
      {"entry 1 stops on a cell", {8, 0x3FFF}, {8, 8, 8}, {8}, {0, 0, 0}},
      {"restarts", {4, 5, 0x7FFF}, {5, 4, 5}, {5, 4, 5}, {1, 0, 1}},
  };
  for (const seq_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill_pattern(kBlock, 20);
    sequence(kEyeData + 0x30, c.eyes);
    sequence(kMouthData + 0x30, {0, 0x3FFF});
    expect_calls({});
    expect_effect(kWork, pair(3));
    call(kStart3, kBlock, 3);
    EXPECT_EQ(peek32(kBlock), 0u);
    EXPECT_EQ(bytes(kBlock + 4, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(peek32(kBlock + 12), kEyeData + 0x30);
    EXPECT_EQ(peek32(kBlock + 16), kMouthData + 0x30);
    std::vector<uint32_t> cells;
    for (int i = 0; i < 3; ++i) {
      // The eye channel's cell, previous cell and index; the mouth holds on
      // its entry 0 (cell 0, no edit).
      const uint32_t cell = c.cells[i], previous = i ? c.cells[i - 1] : 0;
      const uint32_t index = c.indexes[i];
      expect_calls(cell != previous ? uv(cell, 0x0010000F) : std::vector<port_test::expected_call>{});
      expect_effect(kWork, {{B + 0, 2, cell}, {B + 2, 2, previous}, {B + 4, 2, index},
                            {B + 6, 2, 0}, {B + 8, 2, 0}, {B + 10, 2, 0}});
      call(kStep, kWork, kBlock);
      cells.push_back(peek16(kBlock));
    }
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(cells_put(), c.edits);
  }
}

// The frame steps the channels after the state; the previous cell is kept.
TEST_F(St05FaceActorTest, TheFrameKeepsThePreviousCell) {
  poke8(kWork + 8, 3);
  poke8(kSignal, 0);
  sequence(kEyeData + 0x30, {4, 5, 6, 0x3FFF});
  sequence(kMouthData + 0x30, {1, 2, 0x3FFF});
  // Each frame the wait starts face pair 3 again, then both channels step
  // from it to their entry 1.
  for (int frame = 0; frame < 2; ++frame) {
    expect_calls(join(join({{kWaitSignal, {kWork, kBlock, 0}}}, uv(5, 0x0010000F)), uv(2, 0x00120011)));
    expect_effect(kWork, plus(plus(start_copies(bytes(kWork, 1444)), pair(3)),
                              {{B + 0, 2, 5}, {B + 2, 2, 0}, {B + 4, 2, 1},
                               {B + 6, 2, 2}, {B + 8, 2, 0}, {B + 10, 2, 1}}));
    call(kMain, kWork);
  }
  EXPECT_EQ(peek16(kBlock + 0), 5u);
  EXPECT_EQ(peek16(kBlock + 2), 0u);  // restarted this frame again
  EXPECT_EQ(peek16(kBlock + 6), 2u);
}

// The wait restarts its animation until the signal turns 3, which it
// consumes (4) and advances in that frame; a signal already 3 on the first
// call starts neither face pair 3 nor the animation.
TEST_F(St05FaceActorTest, TheSignalWaitConsumesSignalThree) {
  poke8(kWork + 8, 3);
  poke8(kSignal, 1);
  for (int i = 0; i < 2; ++i) {
    expect_calls({anim(0x13), shadow()});
    expect_effect(kWork, pair(3));
    call(kWaitSignal, kWork, kBlock);
  }
  ASSERT_EQ(calls_of("func_800322A8").size(), 2u);
  EXPECT_EQ(calls_of("func_800322A8")[1].args[1], 0x13u);
  EXPECT_EQ(peek32(kBlock + 12), kEyeData + 0x30);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  poke8(kSignal, 3);
  import_calls.clear();
  fill_pattern(kBlock, 20);
  const uint32_t eyes = peek32(kBlock + 12);
  expect_calls({advance(), shadow()});
  expect_effect(kWork, {{9, 1, 1}});
  expect_effect(kSignal, 1, {{0, 1, 4}});  // signal 3 consumed
  call(kWaitSignal, kWork, kBlock);
  EXPECT_EQ(peek8(kSignal), 4u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_TRUE(calls_of("func_800322A8").empty());
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(peek32(kBlock + 12), eyes) << "no face pair started";
  // At the end record: the next state, turned 128.
  poke8(kWork + 167, 0xFF);
  poke16(kWork + 86, 1000);
  expect_calls({advance(), shadow()});
  expect_effect(kWork, {{9, 1, 0}, {8, 1, 4}, {86, 2, 1128}});
  call(kWaitSignal, kWork, kBlock);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 86), 1128u);
}

// The walk ends on the second frame that finds a jump or end record, that
// frame without a move; a marked frame asks for sound 273.
TEST_F(St05FaceActorTest, TheWalkEndsOnTheSecondJumpRecord) {
  poke8(kWork + 8, 4);
  poke8(kWork + 166, 0);  // no step mark on the frame record
  expect_calls({anim(0x14), shadow()});
  expect_effect(kWork, {{86, 2, 2048}, {B + 20, 1, 0}, {9, 1, 1}});
  call(kWalk, kWork, kBlock);
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  std::vector<uint32_t> z;
  uint32_t moves = 0;
  for (uint32_t control : {0u, 0x80u, 0u, 0xFFu}) {
    poke8(kWork + 167, control);
    expect_calls({advance(), shadow()});
    if (control == 0xFF) {
      expect_effect(kWork, {{9, 1, 0}, {8, 1, 5}});
    } else {
      ++moves;
      // Along +z from its place, z -500.
      std::vector<field_value> f = {{36, 4, uint32_t(-500 * 65536) + moves * 0x43E1D},
                                    {24, 2, uint16_t(-500 + 4 * int32_t(moves))}};
      if (control == 0x80) f.push_back({B + 20, 1, 1});
      expect_effect(kWork, f);
    }
    call(kWalk, kWork, kBlock);
    z.push_back(peek16(kWork + 24));
  }
  EXPECT_EQ(z, (std::vector<uint32_t>{uint16_t(-496), uint16_t(-492), uint16_t(-488), uint16_t(-488)}));
  EXPECT_EQ(peek32(kWork + 36), uint32_t(-500 * 65536) + 3u * 0x43E1D);
  EXPECT_EQ(peek8(kWork + 8), 5u);
  EXPECT_TRUE(calls_of("Sound_call").empty());
  poke8(kWork + 166, 1);
  // Called again in state 5: its step 0 plays state 5's animation.
  expect_calls({anim(0x15), {"Sound_call", {273, 0, 0}}, shadow()});
  expect_effect(kWork, {{86, 2, 2048}, {B + 20, 1, 0}, {9, 1, 1}});
  call(kWalk, kWork, kBlock);
  ASSERT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 273u);
}

// The rise moves on counts 0-39 (odd counts higher), counts on without
// moving, and its byte wraps after 255 so the move starts over; the shadow
// shows while the count is at most 7.
TEST_F(St05FaceActorTest, TheRiseCounterIsAByte) {
  struct rise_case {
    uint32_t count;
    int32_t dy16;
    int32_t dx;
    uint32_t after;
    bool shadow;
  };
  const rise_case cases[] = {
      {0, -0x40000, 3, 1, true},  {1, -0x68000, 3, 2, true},   {7, -0x68000, 3, 8, false},
      {39, -0x68000, 3, 40, false}, {40, 0, 0, 41, false}, {255, 0, 0, 0, true},
  };
  for (const rise_case& c : cases) {
    SCOPED_TRACE(c.count);
    import_calls.clear();
    poke8(kWork + 9, 1);
    poke8(kWork + 167, 0);
    poke32(kWork + 28, 0);
    poke32(kWork + 32, 0);
    poke16(kWork + 20, 0);
    poke16(kWork + 22, 0);
    poke8(kBlock + 21, c.count);
    std::vector<port_test::expected_call> calls = {advance()};
    if (c.shadow) calls.push_back(shadow());
    expect_calls(calls);
    std::vector<field_value> f = {{B + 21, 1, c.after}};
    if (c.count < 40)
      f.insert(f.end(), {{28, 4, 0x30000},
                         {20, 2, uint32_t(c.dx)},
                         {32, 4, uint32_t(c.dy16)},
                         {22, 2, uint16_t(c.count & 1 ? -3 : -4)}});
    expect_effect(kWork, f);
    call(kRise, kWork, kBlock);
    EXPECT_EQ(int32_t(peek32(kWork + 32)), c.dy16);
    EXPECT_EQ(int32_t(int16_t(peek16(kWork + 20))), c.dx);
    EXPECT_EQ(peek8(kBlock + 21), c.after);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), c.shadow ? 1u : 0u);
  }
}

// The rise's first frame starts the state's animation and clears its count
// (with the shadow); at the animation's end the next state follows; the
// exit's first frame starts face pair 3 and its animation, without the
// release or a tick.
TEST_F(St05FaceActorTest, TheRiseAndTheExitStartTheirAnimations) {
  poke8(kWork + 8, 5);
  poke8(kWork + 9, 0);
  poke8(kBlock + 21, 30);
  expect_calls({anim(0x15), shadow()});
  expect_effect(kWork, {{B + 21, 1, 0}, {9, 1, 1}});
  call(kRise, kWork, kBlock);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{0x15});
  EXPECT_EQ(peek8(kBlock + 21), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(calls_of("func_80032488").size(), 0u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  import_calls.clear();
  poke8(kWork + 167, 0xFF);
  poke8(kBlock + 21, 3);
  poke32(kWork + 28, 0);
  expect_calls({advance(), shadow()});
  expect_effect(kWork, {{9, 1, 0}, {8, 1, 6}});
  call(kRise, kWork, kBlock);
  EXPECT_EQ(bytes(kWork + 8, 2), (std::vector<uint8_t>{6, 0}));
  EXPECT_EQ(peek8(kBlock + 21), 3u);
  EXPECT_EQ(peek32(kWork + 28), 0u) << "no rise on the last frame";
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);

  import_calls.clear();
  poke8(kWork + 8, 7);
  poke8(kWork + 9, 0);
  poke8(kWork + 167, 0xFF);
  fill_pattern(kBlock, 64);
  expect_calls({anim(0x17)});
  expect_effect(kWork, plus(pair(3), {{9, 1, 1}}));
  call(kExit, kWork, kBlock);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{0x17});
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
  // Face pair 3: the cells and indexes cleared, pair 3's two sequences.
  EXPECT_EQ(bytes(kBlock, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(peek32(kBlock + 12), kEyeData + 0x30);
  EXPECT_EQ(peek32(kBlock + 16), kMouthData + 0x30);
  EXPECT_EQ(peek8(kBlock + 21), port_test::pattern_byte(21)) << "the rise counter kept";
}

// The exit releases the work at the end record and still advances it.
TEST_F(St05FaceActorTest, TheExitReleasesAndStillAdvances) {
  poke8(kWork + 9, 1);
  poke8(kWork + 167, 0xFF);
  expect_calls({{"func_8003187C", {kWork}}, advance()});
  expect_effect(kWork, {});
  call(kExit, kWork, kBlock);
  ASSERT_EQ(calls_of("func_8003187C").size(), 1u);
  EXPECT_EQ(calls_of("func_8003187C")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// The single effect: class 11 at height -132 whatever the actor's height,
// x from the first rand, z from the second; none from a full pool.
TEST_F(St05FaceActorTest, TheSingleEffectSitsAtHeightMinus132) {
  poke16(kWork + 20, 100);
  poke16(kWork + 22, 0xFE00);
  poke16(kWork + 24, 50);
  used_slot(kFx, 72);
  rands = {1, 0};
  expect_calls({{"func_80031618"}, {"rand"}, {"rand"}});
  expect_effect(kWork, {});
  expect_effect(kFx, {{0, 1, 1}, {2, 2, 11}, {12, 2, 0}, {9, 1, 0},
                      {28, 2, 93}, {30, 2, 0xFF7C}, {32, 2, 35}});
  call(kFxSingle, kWork);
  EXPECT_EQ(peek8(kFx), 1u);
  EXPECT_EQ(peek16(kFx + 2), 11u);
  EXPECT_EQ(peek16(kFx + 12), 0u);
  EXPECT_EQ(peek8(kFx + 9), 0u);
  EXPECT_EQ(peek16(kFx + 28), 93u);
  EXPECT_EQ(peek16(kFx + 30), 0xFF7Cu);
  EXPECT_EQ(peek16(kFx + 32), 35u);
  fx = 0;
  import_calls.clear();
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {});
  call(kFxSingle, kWork);
  EXPECT_TRUE(calls_of("rand").empty());
}

// The rings: eight effects of class 11 subtype 1 at the ring's offsets,
// the low ring 32 below a random height of 0..63, the high one 120 up.
TEST_F(St05FaceActorTest, TheRingsPlaceEightEffectsAroundTheActor) {
  struct ring_case {
    uint32_t entry;
    std::deque<uint32_t> rands;  // the first effect's
    int32_t y;
  };
  const ring_case cases[] = {{0x80120268, {0x47, 0x13}, 100 + 7 - 32},
                             {0x80120348, {0x13}, 100 - 5 - 120}};
  put_words(0x80131C9C, {0x000000FE, 0, 0x00000003, 0});  // low x -2, low z 3
  put_words(0x80131CAC, {0x00000004, 0, 0x000000FB, 0, 0x00000006, 0});  // high x 4, y -5, z 6
  for (const ring_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    poke16(kWork + 20, 10);
    poke16(kWork + 22, 100);
    poke16(kWork + 24, 20);
    rands = c.rands;
    // Only the first effect finds room; the others are skipped.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      return calls_of("func_80031618").size() == 1 ? kFx : 0u;
    });
    const bool high = c.entry == 0x80120348;
    std::vector<port_test::expected_call> calls = {{"func_80031618"}};
    for (size_t r = 0; r < c.rands.size(); ++r) calls.push_back({"rand"});
    for (int k = 1; k < 8; ++k) calls.push_back({"func_80031618"});
    expect_calls(calls);
    expect_effect(kWork, {});
    expect_effect(kFx, effect(high ? 14 : 8, c.y, high ? 26 : 23, 3));
    call(c.entry, kWork);
    EXPECT_EQ(calls_of("func_80031618").size(), 8u);
    EXPECT_EQ(calls_of("rand").size(), c.rands.size());
    EXPECT_EQ(peek16(kFx + 2), 0x010Bu);
    EXPECT_EQ(peek16(kFx + 28), c.entry == 0x80120268 ? 8u : 14u);
    EXPECT_EQ(peek16(kFx + 32), c.entry == 0x80120268 ? 23u : 26u);
    EXPECT_EQ(peek8(kFx + 9), 3u);
    EXPECT_EQ(peek16(kFx + 30), uint32_t(uint16_t(c.y)));
  }
}

// The opening's set-up: drawn, its model, full scale and grey, its height
// taken as a height above the ground, face pair 0, the state's animation
// and a low ring of effects around its feet; the shadow every call.
TEST_F(St05FaceActorTest, TheOpeningSetsUpOnTheGroundWithALowRing) {
  constexpr uint32_t kOpen = 0x8011F720;
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
  answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
  fill_pattern(kWork, 1444);
  poke8(kWork, 0x01);
  poke8(kWork + 8, 0);
  poke16(kWork + 9, 0);
  put_svector(kWork + 20, 300, -260, -500);
  fill(0x80131C9C, 40, 0);  // the rings' offsets: every effect at the actor's x and z
  rands = {};
  expect_calls(join(join({{"func_8002F9C4", {kWork, kWork + 3}}, {"func_80048E6C", {kWork}}, anim(0x10)},
                         ring(false)),
                    {shadow()}));
  expect_effect(kWork, plus(pair(0), {{0, 1, 0x03},
                                      {120, 4, 0},
                                      {344, 2, 0x200},
                                      {346, 2, 0x200},
                                      {348, 2, 0x200},
                                      {350, 2, 0x4210},
                                      {22, 2, uint16_t(-300)},
                                      {32, 4, uint32_t(-300) << 16},
                                      {B + 21, 1, 0},
                                      {10, 1, 1}}));
  expect_effect(kFx, effect(300, -332, -500, 0));
  call(kOpen, kWork, kBlock, 0);
  EXPECT_EQ(peek8(kWork), 0x03u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(std::vector<uint32_t>({peek16(kWork + 344), peek16(kWork + 346), peek16(kWork + 348),
                                   peek16(kWork + 350)}),
            (std::vector<uint32_t>{0x200, 0x200, 0x200, 0x4210}));
  EXPECT_EQ(peek_s16(kWork + 22), -300);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-300) << 16);
  EXPECT_EQ(peek8(kBlock + 21), 0u);
  EXPECT_EQ(peek32(kBlock), 0u);
  EXPECT_EQ(bytes(kBlock + 4, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(words(kBlock + 12, 2), (std::vector<uint32_t>{kEyeData, kMouthData}));
  EXPECT_EQ(args_of("func_800322A8", 0), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{0x10});
  EXPECT_EQ(args_of("func_800322A8", 2), std::vector<uint32_t>{0});
  EXPECT_EQ(calls_of("func_80031618").size(), 8u);
  EXPECT_EQ(peek_s16(kFx + 30), -332);  // the ring: 32 above the feet
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(args_of("func_8002C8CC", 0), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{48});
  EXPECT_EQ(args_of("func_8002C8CC", 2), std::vector<uint32_t>{512});
  EXPECT_EQ(args_of("func_8002C8CC", 3), std::vector<uint32_t>{0});
}

// The opening's later calls by step: rings on the pose's even frames, a
// ring every other call of step 2, the high ring at pose 9 of step 3, and
// the next state only on the event's cue (state 4, cut 0, timer 1).
TEST_F(St05FaceActorTest, TheOpeningsStepsRingAndEndOnTheEventsCue) {
  constexpr uint32_t kOpen = 0x8011F720;
  const struct {
    const char* what;
    uint32_t step, entered, pose, count;
    uint32_t ev_state, ev_cut, ev_timer;
    std::vector<uint32_t> anims;
    uint32_t effects, advances;
    int32_t effect_y;
    uint32_t step_after, entered_after, state_after, count_after;
  } rows[] = {
      {"step 0 again, even pose", 0, 1, 2, 9, 0, 0, 0, {}, 8, 1, -292, 0, 1, 2, 9},
      {"step 1, odd pose", 1, 1, 3, 9, 0, 0, 0, {}, 0, 1, 0, 1, 1, 2, 9},
      {"step 1, first call", 1, 0, 3, 9, 0, 0, 0, {25}, 8, 0, -292, 1, 1, 2, 9},
      {"step 2, odd count", 2, 1, 3, 5, 0, 0, 0, {26}, 8, 0, -292, 2, 1, 2, 6},
      {"step 2, even count", 2, 1, 3, 4, 0, 0, 0, {26}, 0, 0, 0, 2, 1, 2, 5},
      {"step 3, first call", 3, 0, 9, 9, 4, 0, 1, {26}, 0, 0, 0, 3, 1, 2, 9},
      {"step 3, the cue at pose 9", 3, 1, 9, 9, 4, 0, 1, {}, 8, 1, -380, 0, 0, 3, 9},
      {"step 3, timer 2", 3, 1, 8, 9, 4, 0, 2, {}, 0, 1, 0, 3, 1, 2, 9},
      {"step 3, cut 1", 3, 1, 8, 9, 4, 1, 1, {}, 0, 1, 0, 3, 1, 2, 9},
      {"step 3, event state 3", 3, 1, 8, 9, 3, 0, 1, {}, 0, 1, 0, 3, 1, 2, 9},
      {"step 5", 5, 1, 2, 9, 4, 0, 1, {}, 0, 0, 0, 5, 1, 2, 9},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    poke8(kWork, 0x03);
    poke8(kWork + 8, 2);
    poke8(kWork + 9, r.step);
    poke8(kWork + 10, r.entered);
    poke8(kWork + 164, r.pose);
    poke8(kBlock + 21, r.count);
    put_svector(kWork + 20, 300, -260, -500);
    poke8(0x800C4C4D, r.ev_state);
    poke8(0x800C4C51, r.ev_cut);
    poke32(0x800C4C58, r.ev_timer);
    used_slot(kFx, 72);
    fill(0x80131C9C, 40, 0);  // the rings' offsets: every effect at the actor's x and z
    // The calls in the step's order: a first call of step 1 starts its
    // animation before its ring, step 2 its ring before the animation, the
    // others their animation, ring and advance in that order.
    const bool high = r.step == 3;
    std::vector<port_test::expected_call> calls;
    if (r.step == 1 && r.entered == 0) {
      calls = join({anim(25)}, ring(false));
    } else if (r.step == 2) {
      if (r.effects) calls = ring(false);
      calls.push_back(anim(26));
    } else {
      for (uint32_t a : r.anims) calls.push_back(anim(a));
      if (r.effects) calls = join(calls, ring(high));
      if (r.advances) calls.push_back(advance());
    }
    calls.push_back(shadow());
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, r.step_after}, {10, 1, r.entered_after}, {8, 1, r.state_after},
                          {B + 21, 1, r.count_after}});
    if (r.effects) expect_effect(kFx, effect(300, r.effect_y, -500, 0));
    call(kOpen, kWork, kBlock, 0);
    std::vector<uint32_t> anims;
    for (const auto& c : calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      anims.push_back(c.args[1]);
    }
    EXPECT_EQ(anims, r.anims);
    EXPECT_EQ(calls_of("func_80031618").size(), r.effects);
    if (r.effects != 0) {
      EXPECT_EQ(peek_s16(kFx + 30), r.effect_y);
    }
    EXPECT_EQ(calls_of("func_80032488").size(), r.advances);
    EXPECT_EQ(peek8(kWork + 9), r.step_after);
    EXPECT_EQ(peek8(kWork + 10), r.entered_after);
    EXPECT_EQ(peek8(kWork + 8), r.state_after);
    EXPECT_EQ(peek8(kBlock + 21), r.count_after);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  }
}

// The face clock (a byte in B+22): pair 5 and the state's animation at its
// start, then pair 2 at 5, 20 and 80 and pair 5 at 10, 70 and 135, with the
// shadow every call; after 255 the clock wraps. The hold turns by 512,
// starts pair 6, then by its own clock pair 4 at 0, 65 and 170 and pair 6
// at 60, 165 and 255; it holds pose 14 at most 170 times and ends at the
// animation's end record, without a shadow.
TEST_F(St05FaceActorTest, TheFaceClocksStartTheirPairsOnTime) {
  struct clock_case {
    const char* what;
    uint32_t entry, state;
    uint32_t first_pair;
    std::vector<std::pair<uint32_t, uint32_t>> starts;  // (clock, pair)
    bool shadow;
  };
  const clock_case cases[] = {
      {"face clock", 0x8011FA7C, 2, 5, {{5, 2}, {10, 5}, {20, 2}, {70, 5}, {80, 2}, {135, 5}}, true},
      {"hold", 0x8011FEC8, 6, 6, {{0, 4}, {60, 6}, {65, 4}, {165, 6}, {170, 4}, {255, 6}}, false},
  };
  for (const clock_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 32; ++i) poke8(kBlock + i, uint8_t(0x91 + i));
    poke8(kWork + 8, c.state);
    poke8(kWork + 9, 0);
    poke16(kWork + 86, 0x0F00);
    poke8(kWork + 164, 3);
    poke8(kWork + 167, 0);
    import_calls.clear();
    std::vector<port_test::expected_call> first = {anim(0x10 + c.state)};
    if (c.shadow) first.push_back(shadow());
    expect_calls(first);
    std::vector<field_value> f = plus(pair(c.first_pair), {{9, 1, 1}});
    if (c.shadow)
      f.push_back({B + 22, 1, 0});
    else
      f.insert(f.end(), {{B + 21, 2, 0}, {86, 2, 0x1100}});
    expect_effect(kWork, f);
    call(c.entry, kWork, kBlock);
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(peek32(kBlock + 12), kEyeData + 0x10 * c.first_pair);
    EXPECT_EQ(peek32(kBlock + 16), kMouthData + 0x10 * c.first_pair);
    EXPECT_EQ(peek8(kBlock + 22), 0u);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0x10u + c.state);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), c.shadow ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 86), c.shadow ? 0x0F00u : 0x1100u);

    std::vector<std::pair<uint32_t, uint32_t>> starts;
    for (uint32_t t = 0; t < 260; ++t) {
      const uint32_t clock = peek8(kBlock + 22);
      poke8(kBlock + 4, 0x77);
      poke32(kBlock + 12, 0);
      import_calls.clear();
      expect_calls(c.shadow ? std::vector<port_test::expected_call>{advance(), shadow()}
                            : std::vector<port_test::expected_call>{advance()});
      std::vector<field_value> tick = {{B + 22, 1, (clock + 1) & 0xFF}};
      for (const auto& st : c.starts)
        if (st.first == clock) tick = plus(pair(st.second), tick);
      expect_effect(kWork, tick);
      call(c.entry, kWork, kBlock);
      if (peek8(kBlock + 4) == 0) starts.emplace_back(clock, (peek32(kBlock + 12) - kEyeData) / 0x10);
      EXPECT_EQ(peek8(kBlock + 22), (clock + 1) & 0xFF);
      EXPECT_EQ(calls_of("func_8002C8CC").size(), c.shadow ? 1u : 0u);
      EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    }
    std::vector<std::pair<uint32_t, uint32_t>> expect = c.starts;
    for (const auto& s : c.starts)
      if (s.first < 4) expect.push_back(s);  // the wrapped clock's second round
    EXPECT_EQ(starts, expect);
    EXPECT_EQ(peek8(kWork + 8), c.state) << "ended by other code";
  }

  // The hold's pose 14: re-started at record 14 instead of advancing while
  // its count is at most 169; at the end record the state moves on.
  poke8(kWork + 8, 6);
  poke8(kWork + 9, 1);
  poke8(kWork + 164, 14);
  for (const auto& [count, holds] : {std::pair<uint8_t, bool>{169, true}, {170, false}}) {
    SCOPED_TRACE(int(count));
    poke8(kBlock + 21, count);
    poke8(kBlock + 22, 1);
    import_calls.clear();
    expect_calls({holds ? anim(0x16, 14) : advance()});
    expect_effect(kWork, {{B + 22, 1, 2}, {B + 21, 1, 170}});
    call(0x8011FEC8, kWork, kBlock);
    EXPECT_EQ(calls_of("func_80032488").size(), holds ? 0u : 1u);
    ASSERT_EQ(calls_of("func_800322A8").size(), holds ? 1u : 0u);
    if (holds) {
      EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0x16u);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 14u);
    }
    EXPECT_EQ(peek8(kBlock + 21), 170u) << "counted only while held";
  }
  poke8(kWork + 167, 0xFF);
  poke8(kWork + 164, 3);
  expect_calls({advance()});
  expect_effect(kWork, {{9, 1, 0}, {8, 1, 7}, {B + 22, 1, 3}});
  call(0x8011FEC8, kWork, kBlock);
  EXPECT_EQ(peek8(kWork + 8), 7u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

// The cued state: at its start B+20..B+21 cleared, pair 0, the high ring of
// eight and the state's animation; then on the event's cut 0 at timer 14,
// 24 and 40 pair 1 with a single effect; the shadow every call.
TEST_F(St05FaceActorTest, TheCuedStateFollowsTheEventTimer) {
  for (uint32_t i = 0; i < 32; ++i) poke8(kBlock + i, uint8_t(0x91 + i));
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 0);
  poke8(0x800C4C51, 0);
  poke32(0x800C4C58, 13);
  fill(0x80131C9C, 40, 0);  // the rings' offsets: every effect at the actor's x and z
  put_svector(kWork + 20, 300, -260, -500);
  import_calls.clear();
  expect_calls(join(ring(true), {anim(0x11), shadow()}));
  expect_effect(kWork, plus(pair(0), {{B + 20, 2, 0}, {9, 1, 1}}));
  expect_effect(kFx, effect(300, -380, -500, 0));
  call(0x8011F988, kWork, kBlock);
  EXPECT_EQ(peek16(kBlock + 20), 0u);
  EXPECT_EQ(peek32(kBlock + 12), kEyeData);
  EXPECT_EQ(calls_of("func_80031618").size(), 8u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0x11u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);

  struct cue_case {
    uint32_t cut, timer;
    bool cued;
  };
  const cue_case cases[] = {{0, 14, true},  {0, 24, true},  {0, 40, true}, {0, 15, false},
                            {0, 39, false}, {1, 14, false}, {0, 0, false}};
  for (const cue_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cut << " " << c.timer);
    poke8(0x800C4C51, c.cut);
    poke32(0x800C4C58, c.timer);
    poke32(kBlock + 12, 0);
    import_calls.clear();
    used_slot(kFx, 72);
    if (c.cued) {
      // The single effect: x - 8 and z - 15 with random 0, at -132.
      expect_calls({advance(), {"func_80031618"}, {"rand"}, {"rand"}, shadow()});
      expect_effect(kWork, pair(1));
      expect_effect(kFx, {{0, 1, 1}, {2, 2, 11}, {12, 2, 0}, {9, 1, 0},
                          {28, 2, 292}, {30, 2, 0xFF7C}, {32, 2, uint16_t(-515)}});
    } else {
      expect_calls({advance(), shadow()});
      expect_effect(kWork, {});
    }
    call(0x8011F988, kWork, kBlock);
    EXPECT_EQ(peek32(kBlock + 12), c.cued ? kEyeData + 0x10 : 0u);
    EXPECT_EQ(calls_of("func_80031618").size(), c.cued ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

}  // namespace st05_face_actor_test
