// The face-animated scene figure: its start held in animation 1 with pair
// 0, the sequences' starts and cues on the event step's frame counter,
// sequence 12's circle and the face channels stepped while held.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st06_face_cast_test {

constexpr uint32_t kWork = 0x800C3580;  // slot 0 of the 1444-byte pool
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kMain = 0x80115F34;
constexpr uint32_t kInit = 0x80115FA8;
constexpr uint32_t kSequences = 0x801255A0;
constexpr uint32_t kScriptsA = 0x801257A4, kScriptsB = 0x80125810;
constexpr uint32_t kStepFrames = 0x800C4C58;
constexpr uint32_t kAngle = 0x8012BA98;
constexpr uint32_t kScriptArea = 0x80170000;  // pair p's scripts at + 0x40 p (A), + 0x20 (B)
constexpr uint32_t kSeqAddr[19] = {0,          0x80116048, 0x801160B4, 0x8011611C, 0x8011620C,
                                   0x80116294, 0x80116304, 0x80116394, 0x80116424, 0x80116488,
                                   0x80116520, 0x80116570, 0x8011661C, 0x80116760, 0x8011680C,
                                   0x801168E0, 0x8011692C, 0x80116994, 0x80116A40};

class St06FaceCastTest : public port_test::StageLibraryTest {
 protected:
  St06FaceCastTest() : StageLibraryTest({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    also_writes(kAngle, 2);  // the circle angle of the face cast
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002D404", "func_8002D320"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call& c) { return c.args[0] == 0 ? 4096u : uint32_t(-2048); });
    answer_import("rsin", [](const port_test::import_call& c) { return c.args[0] == 0 ? 0u : 1024u; });
    as_allocated(kWork, true);
    for (uint32_t p = 0; p < 27; ++p) {
      const uint32_t a = kScriptArea + 0x40 * p;
      poke32(kScriptsA + 4 * p, a);
      poke32(kScriptsB + 4 * p, a + 0x20);
      for (uint32_t i = 0; i < 4; ++i) {
        poke16(a + 2 * i, 100 * p + i);
        poke16(a + 0x20 + 2 * i, 100 * p + 50 + i);
      }
    }
    poke32(kSequences, kInit);
    for (uint32_t n = 1; n <= 18; ++n) poke32(kSequences + 4 * n, kSeqAddr[n]);
    poke32(kStepFrames, 1000);
  }
  // The pair whose scripts the block runs (-1: none of ours).
  int pair() {
    const uint32_t a = peek32(kBlock + 12);
    return a >= kScriptArea && (a - kScriptArea) % 0x40 == 0 ? int((a - kScriptArea) / 0x40) : -1;
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  void select(uint8_t n) {
    import_calls.clear();
    poke8(kWork + 9, n);
    poke8(kWork + 10, 0);
  }

  // A model of the face cast's sequence table and of the event's face
  // block (cells, shown flags, indexes and scripts of channels A and B),
  // from the work's present bytes, for the calls and whole effects the
  // cases state.
  using Calls = std::vector<port_test::expected_call>;
  using Fields = std::map<uint32_t, field_value>;
  struct Block {
    uint16_t h[6];  // cell A, shown A, index A, cell B, shown B, index B
    uint32_t script[2];
  };
  Block read_block() {
    Block b;
    for (uint32_t i = 0; i < 6; ++i) b.h[i] = peek16(kBlock + 2 * i);
    b.script[0] = peek32(kBlock + 12);
    b.script[1] = peek32(kBlock + 16);
    return b;
  }
  void start_pair(Block& b, int p) {
    const uint16_t h[6] = {0, 0xFFFF, 0, 0, 0xFFFF, 0};
    for (int i = 0; i < 6; ++i) b.h[i] = h[i];
    b.script[0] = peek32(kScriptsA + 4 * p);
    b.script[1] = peek32(kScriptsB + 4 * p);
  }
  // One frame of both channels (Cast_uv_script16_step_42x64).
  void step(Block& b, Calls& calls) {
    for (int ch = 0; ch < 2; ++ch) {
      int16_t index = int16_t(b.h[3 * ch + 2]);
      const uint16_t next = peek16(b.script[ch] + 2 * uint32_t(index + 1));
      if (next == 0x7FFF) index = 0;
      else if (next != 0x3FFF) ++index;
      b.h[3 * ch + 2] = uint16_t(index);
      const uint16_t cell = peek16(b.script[ch] + 2 * uint32_t(index));
      b.h[3 * ch] = cell;
      if (cell != b.h[3 * ch + 1]) {
        calls.push_back({"func_8002D404", {uint32_t(int16_t(cell)), 42, 64, 6}});
        calls.push_back({"func_8002D320", {peek32(kWork + 136), ch ? 0x00130012u : 0x00110010u, 0}});
        b.h[3 * ch + 1] = cell;
      }
    }
  }
  static void put_block(const Block& b, Fields& f) {
    for (uint32_t i = 0; i < 6; ++i) f[1248 + 2 * i] = {1248 + 2 * i, 2, b.h[i]};
    f[1260] = {1260, 4, b.script[0]};
    f[1264] = {1264, 4, b.script[1]};
  }
  uint32_t now(const Fields& f, uint32_t off, uint32_t width) {
    auto it = f.find(off);
    if (it != f.end()) return it->second.value;
    return width == 1 ? peek8(kWork + off) : peek16(kWork + off);
  }
  static void put(Fields& f, uint32_t off, uint32_t width, uint32_t v) {
    f[off] = {off, width, width == 1 ? (v & 0xFF) : (v & 0xFFFF)};
  }
  struct Seq {
    int anim;
    std::vector<field_value> writes;
    int pair;
    std::vector<std::pair<int32_t, int>> cues;  // frame, pair (-1: hold)
  };
  static const Seq& seq(uint8_t n) {
    static const Seq kSeqs[19] = {
        {},
        {1, {{268, 1, 20}}, 0, {}},
        {1, {}, 1, {}},
        {2, {{268, 1, 5}}, 2, {{115, 3}, {145, 3}, {370, 3}, {120, 4}, {240, 5}}},
        {3, {}, 6, {{570, 7}}},
        {4, {}, 8, {}},  // and the hold
        {5, {{280, 1, 22}}, 9, {{30, 10}}},
        {6, {{280, 1, 21}}, 11, {{242, 0}}},
        {-1, {{20, 2, 0xFFC7}, {22, 2, 29}, {24, 2, 0xFCAE}}, 12, {}},
        {7, {{20, 2, 0}, {22, 2, 0}, {24, 2, 0xFFCE}}, 13, {{120, 14}}},
        {8, {{280, 1, 8}}, -1, {}},
        {9, {}, 15, {{75, -1}, {92, 17}}},
        {10, {{86, 2, 1024}}, 6, {{270, 19}, {350, 7}}},
        {11, {{24, 2, 0xFF88}, {20, 2, 40}, {22, 2, 0}, {86, 2, 1024}}, 21, {}},
        {12, {{88, 2, 0}, {84, 2, 0}, {86, 2, 0}, {24, 2, 0xFFBA}, {20, 2, 20}, {22, 2, 0}}, 23,
         {{142, 26}, {165, 23}}},
        {13, {}, -1, {}},
        {16, {}, 0, {}},
        {17, {}, 24, {{570, -1}, {600, 25}}},
        {15, {}, -1, {}},
    };
    return kSeqs[n];
  }
  // One call of sequence n: its calls and fields, the block moved on in b.
  void seq_model(uint8_t n, Calls& calls, Fields& f, Block& b) {
    const Seq& s = seq(n);
    uint16_t angle = peek16(kAngle);
    if (now(f, 10, 1) == 0) {
      if (s.anim >= 0) calls.push_back({"func_800322A8", {kWork, uint32_t(s.anim), 0}});
      for (const field_value& w : s.writes) f[w.offset] = w;
      if (n == 5) put(f, 13, 1, now(f, 13, 1) + 1);
      if (n == 12) angle = 1024;
      if (s.pair >= 0) start_pair(b, s.pair);
      if (n == 14) calls.push_back({"func_80032488", {kWork}});
      put(f, 10, 1, now(f, 10, 1) + 1);
    }
    const int32_t frame = int32_t(peek32(kStepFrames));
    for (const auto& c : s.cues) {
      if (frame != c.first) continue;
      if (c.second < 0) put(f, 13, 1, now(f, 13, 1) + 1);
      else start_pair(b, c.second);
    }
    if (n == 13 && frame <= 9) put(f, 20, 2, now(f, 20, 2) - 4);
    if (n == 12) {
      const uint16_t facing = uint16_t(now(f, 86, 2));
      put(f, 86, 2, facing == 0 ? 4080 : facing - 16);
      angle = angle == 4096 ? 0 : angle + 16;
      expect_effect(kAngle, 2, {{0, 2, angle}});  // the shared circle angle
      calls.push_back({"rcos", {angle}});
      calls.push_back({"rsin", {angle}});
      const int32_t c = angle == 0 ? 4096 : -2048, sn = angle == 0 ? 0 : 1024;
      put(f, 20, 2, uint32_t((c >> 5) + 50));
      put(f, 24, 2, uint32_t((sn >> 5) - 250));
    }
  }
  static std::vector<field_value> list(const Fields& f) {
    std::vector<field_value> out;
    for (const auto& kv : f) out.push_back(kv.second);
    return out;
  }
  // States the next direct call of sequence n.
  void expect_seq(uint8_t n) {
    Calls calls;
    Fields f;
    Block b = read_block();
    seq_model(n, calls, f, b);
    put_block(b, f);
    expect_calls(calls);
    expect_effect(kWork, list(f));
  }
  // States the next call of the main routine.
  void expect_main() {
    Calls calls, inner;
    Fields f;
    Block b = read_block();
    const uint8_t n = peek8(kWork + 9);
    calls.push_back({peek32(kSequences + 4 * n), {kWork}});
    if (n == 0) {  // the initial routine
      put(f, 84, 2, 0);
      put(f, 88, 2, 0);
      put(f, 24, 2, uint32_t(-50));
      put(f, 0, 1, peek8(kWork) | 2);
      start_pair(b, 0);
      put(f, 9, 1, 1);
      for (uint32_t o : {344u, 346u, 348u}) put(f, o, 2, 512);
      put(f, 350, 2, 0x4210);
      put(f, 13, 1, peek8(kWork + 13) + 1);
      put(f, 10, 1, peek8(kWork + 10) + 1);
    } else {
      seq_model(n, inner, f, b);  // its calls are its own
    }
    if (now(f, 13, 1) == 0) calls.push_back({"func_80032488", {kWork}});
    step(b, calls);
    put_block(b, f);
    expect_calls(calls);
    expect_effect(kWork, list(f));
  }
};

// Through the frame with +9 = 0: animation 1, pair 0, held, sequence 1
// marked as started; the next frames start nothing and hold the body, but
// the face channels go on.
TEST_F(St06FaceCastTest, AfterTheStartTheFigureIsHeldWithPair0) {
  put_svector(kWork + 84, 0x1357, 0x0123, 0x2468);  // angles
  put_svector(kWork + 344, 0x1111, 0x2222, 0x3333);  // scales
  poke16(kWork + 350, 0x5555);
  expect_main();
  call(kMain, kWork);
  expect_svector(kWork + 84, 0, 0x0123, 0);
  expect_svector(kWork + 344, 512, 512, 512);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{1});
  EXPECT_EQ(pair(), 0);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork + 0), 2u);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(peek_s16(kWork + 24), -50);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  import_calls.clear();
  const uint32_t index = peek16(kBlock + 4);
  expect_main();
  call(kMain, kWork);
  expect_main();
  call(kMain, kWork);
  EXPECT_TRUE(anims().empty());
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_EQ(peek16(kBlock + 4), index + 2) << "the face steps while held";
  EXPECT_EQ(peek16(kBlock + 0), index + 2);
  EXPECT_EQ(peek16(kBlock + 6), 50 + index + 2);
  poke8(kWork + 13, 0);
  expect_main();
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// Each sequence's start: its animation, its writes and its pair.
TEST_F(St06FaceCastTest, EachSequenceStartsItsAnimationAndPair) {
  struct {
    uint8_t n;
    int anim, pair;
  } cases[] = {{1, 1, 0},   {2, 1, 1},   {3, 2, 2},   {4, 3, 6},   {5, 4, 8},   {6, 5, 9},
               {7, 6, 11},  {8, -1, 12}, {9, 7, 13},  {11, 9, 15}, {12, 10, 6}, {13, 11, 21},
               {14, 12, 23}, {16, 16, 0}, {17, 17, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.n));
    select(c.n);
    poke32(kBlock + 12, 0);
    expect_seq(c.n);
    call(kSeqAddr[c.n], kWork);
    EXPECT_EQ(anims(), c.anim < 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{uint32_t(c.anim)});
    EXPECT_EQ(pair(), c.pair);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
  for (uint8_t n : {10, 15, 18}) {
    SCOPED_TRACE(int(n));
    select(n);
    poke32(kBlock + 12, 0);
    expect_seq(n);
    call(kSeqAddr[n], kWork);
    EXPECT_EQ(pair(), -1) << "no pair";
  }
  select(8);
  expect_seq(8);
  call(kSeqAddr[8], kWork);
  EXPECT_EQ(peek32(kWork + 20), 0x001DFFC7u);
  EXPECT_EQ(peek_s16(kWork + 24), -850);
  select(6);
  expect_seq(6);
  call(kSeqAddr[6], kWork);
  EXPECT_EQ(peek8(kWork + 280), 22u);
  select(5);
  poke8(kWork + 13, 0);
  expect_seq(5);
  call(kSeqAddr[5], kWork);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  // Sequence 14 ticks the animation once after its pair.
  select(14);
  expect_seq(14);
  call(kSeqAddr[14], kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(peek_s16(kWork + 20), 20);
  EXPECT_EQ(peek_s16(kWork + 24), -70);
}

// A cue frame: the cued pair (or the hold) on that frame only; on the
// selecting call the own pair first, then the cue in the same call.
TEST_F(St06FaceCastTest, CuesStartPairsOrHoldOnTheirFrames) {
  struct {
    uint8_t n;
    int32_t frame;
    int pair;
    uint32_t hold;
  } cases[] = {{3, 115, 3, 0}, {3, 120, 4, 0},  {3, 240, 5, 0},  {3, 370, 3, 0},  {4, 570, 7, 0},
               {6, 30, 10, 0}, {7, 242, 0, 0},  {9, 120, 14, 0}, {11, 75, 15, 1}, {11, 92, 17, 0},
               {14, 142, 26, 0}, {14, 165, 23, 0}, {17, 570, 24, 1}, {17, 600, 25, 0}, {12, 270, 19, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.n) << " @" << c.frame);
    select(c.n);
    poke8(kWork + 13, 0);
    poke32(kStepFrames, uint32_t(c.frame - 1));
    expect_seq(c.n);
    call(kSeqAddr[c.n], kWork);
    poke32(kStepFrames, uint32_t(c.frame));
    expect_seq(c.n);
    call(kSeqAddr[c.n], kWork);
    EXPECT_EQ(pair(), c.pair);
    EXPECT_EQ(peek8(kWork + 13), c.hold);
    // Selected on the cue frame itself: the cue still comes in that call.
    select(c.n);
    poke8(kWork + 13, 0);
    expect_seq(c.n);
    call(kSeqAddr[c.n], kWork);
    EXPECT_EQ(pair(), c.pair);
  }
}

// Sequence 12 circles: the facing goes down by 16 and wraps from 0 to
// 4080; the angle goes up by 16, shows 4096 for one call, then 0.
TEST_F(St06FaceCastTest, Sequence12CirclesWithItsAngleWrapping) {
  select(12);
  expect_seq(12);
  call(kSeqAddr[12], kWork);
  EXPECT_EQ(peek16(kAngle), 1040u);
  EXPECT_EQ(peek16(kWork + 86), 1008u);
  EXPECT_EQ(peek_s16(kWork + 20), (-2048 >> 5) + 50);
  EXPECT_EQ(peek_s16(kWork + 24), (1024 >> 5) - 250);
  poke16(kWork + 86, 0);
  poke16(kAngle, 4080);
  expect_seq(12);
  call(kSeqAddr[12], kWork);
  EXPECT_EQ(peek16(kWork + 86), 4080u);
  EXPECT_EQ(peek16(kAngle), 4096u);
  expect_seq(12);
  call(kSeqAddr[12], kWork);
  EXPECT_EQ(peek16(kAngle), 0u);
  EXPECT_EQ(peek_s16(kWork + 20), (4096 >> 5) + 50);
  EXPECT_EQ(peek_s16(kWork + 24), -250);
}

// Sequence 13 slides 4 to the left on every call while the step counter
// is at most 9.
TEST_F(St06FaceCastTest, Sequence13SlidesWhileTheCounterIsSmall) {
  select(13);
  poke32(kStepFrames, 0);
  expect_seq(13);
  call(kSeqAddr[13], kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 36);
  EXPECT_EQ(peek_s16(kWork + 24), -120);
  EXPECT_EQ(peek16(kWork + 86), 1024u);
  poke32(kStepFrames, 9);
  expect_seq(13);
  call(kSeqAddr[13], kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 32);
  poke32(kStepFrames, 10);
  expect_seq(13);
  call(kSeqAddr[13], kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 32);
}

}  // namespace st06_face_cast_test
