// The boxes at q5_st05's first copies (synthetic image loaded): set-up,
// the content tests, the frame with its draw entry and touch volume, talk
// against strikes, the hand-over of each content kind, the spin, the lid's
// flight with the class-16 works, the burst and the hit-clearing dispatch;
// and the same boxes on every stage's copy (04, 05, 08, 0D, 10, 19) with
// their own tables and talk records (the harbour's also with its effect
// work release).
#include <gtest/gtest.h>

#include <array>

#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace box_test {

namespace {

constexpr uint32_t kWork80 = 0x800BF118;
constexpr uint32_t kWork80Mask = 0x800989CC;
constexpr uint32_t kWork80Pending = 0x80098A4C;
constexpr uint32_t kBox = kWork80 + 80 * 2;  // slot 2
constexpr uint32_t kWork960 = 0x8009F108;
constexpr uint32_t kWork960Mask = 0x800987E8;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTextMask = 0x80098A58;

// q5_st05's copies and data.
constexpr uint32_t kBoxInit = 0x80128B0C;
constexpr uint32_t kBoxMain = 0x80128BBC;
constexpr uint32_t kBoxBurst = 0x80128C8C;
constexpr uint32_t kClosedBox = 0x80128D08;
constexpr uint32_t kBoxWait = 0x80128D44;
constexpr uint32_t kBoxOpenTalk = 0x80128DE8;
constexpr uint32_t kBoxSpin = 0x80128FC8;
constexpr uint32_t kBoxInitWithLid = 0x8012916C;
constexpr uint32_t kBoxOpenPose = 0x80129244;
constexpr uint32_t kBoxLidFly = 0x801292D0;
constexpr uint32_t kBoxHasContent = 0x801294C8;
constexpr uint32_t kBoxInitParts = 0x80129550;
constexpr uint32_t kBox2Main = 0x80129618;
constexpr uint32_t kBox2Init = 0x801296D8;
constexpr uint32_t kBox2Idle = 0x8012977C;
constexpr uint32_t kBox2OpenTalk = 0x801297BC;
constexpr uint32_t kBox2HasContent = 0x80129A24;
constexpr uint32_t kHitClear = 0x8012A920;
constexpr uint32_t kBoxTypes = 0x8013769C;
constexpr uint32_t kClosedSteps = 0x801376A8;
constexpr uint32_t kWobble = 0x801376C0;
constexpr uint32_t kBox2States = 0x801376D0;
constexpr uint32_t kHitClearStates = 0x80137754;

// A routine no loaded overlay holds.
constexpr uint32_t kRoutine = 0x801E0100;

// A rotation call: which routine, its angle and its matrix.
struct rotation {
  std::string axis;
  int32_t angle;
  uint32_t matrix;
  bool operator==(const rotation& o) const {
    return axis == o.axis && angle == o.angle && matrix == o.matrix;
  }
};
std::ostream& operator<<(std::ostream& os, const rotation& r) {
  return os << r.axis << "(" << r.angle << ", 0x" << std::hex << r.matrix << std::dec << ")";
}

// The set-up's whole effect on an 80-byte box: drawn with its shadow, the
// next state, the talk record, the identity matrix (turned by the stand-in
// only through the calls), the placement's gating flag moved to +68 for the
// closed kind, grey, the hit words cleared.
// Each field: offset, width, value.
std::vector<std::array<uint32_t, 3>> set_up_fields(uint32_t record, bool moves_gate) {
  std::vector<std::array<uint32_t, 3>> f = {
      {0, 1, 7},     {8, 1, 1},     {16, 4, record}, {24, 2, 4096}, {26, 2, 0},  {28, 2, 0},
      {30, 2, 0},    {32, 2, 4096}, {34, 2, 0},      {36, 2, 0},    {38, 2, 0},  {40, 2, 4096},
      {42, 2, 0},    {44, 4, 0},    {48, 4, 0},      {52, 4, 0},    {64, 4, 0x808080},
      {72, 4, 0},    {76, 4, 0}};
  if (moves_gate) {
    f.push_back({62, 2, 0});
    f.push_back({68, 4, 0xFFFFFFFD});
  }
  return f;
}

// The frame that opens an empty struck box: the content test, the lid from
// the 80-byte pool's first slot, the box rebound and turned by +15 = 0,
// sound 317 at +56; the box's rotation rows, the lid's link and the next
// behaviour (offset, width, value).
std::vector<port_test::expected_call> opening_calls() {
  return {{"Sce_flag_test", {1029u}},
          {"func_80031734"},
          {"func_8002F9C4", {kWork80, kWork80 + 3}},
          {"func_8002F9C4", {kBox, kBox + 3}},
          {"RotMatrixY", {0u, kBox + 24}},
          {"Sound_call2", {317u, kBox + 56}}};
}
std::vector<std::array<uint32_t, 3>> opening_fields() {
  std::vector<std::array<uint32_t, 3>> f;
  for (const auto& r : set_up_fields(0, false))
    if (r[0] >= 24 && r[0] < 56) f.push_back(r);
  f.push_back({3, 1, 1});
  f.push_back({9, 1, 0});
  return f;
}

// The works the boxes are handed by the pools' allocators, as each
// allocator hands a work out and the box then sets it up (offset, width,
// value; a later field's bytes over an earlier one's).
using fields3 = std::vector<std::array<uint32_t, 3>>;
// An 80-byte, 72-byte or 960-byte work as handed out: the halfword +2 and
// the words +8, +12, +16 cleared, the word +4 0x30000 (run flags 3), and in
// the 960-byte pool the words +116 and +120 cleared.
fields3 as_handed(bool large) {
  fields3 f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
  if (large) f.insert(f.end(), {{116, 4, 0}, {120, 4, 0}});
  return f;
}
// The lid of a box of class 9 with flags 7 at (100, -100, 300): the box's
// flags and class, type 2, state and step 0 (its set-up next), turn 0, the
// box's place with its placement halfword `pad` and 80 higher, the box's
// address.
fields3 lid_made(uint32_t box, uint32_t pad) {
  fields3 f = as_handed(false);
  f.insert(f.end(), {{0, 1, 7}, {2, 1, 9}, {3, 1, 2}, {9, 1, 0}, {11, 1, 0}, {56, 2, 100},
                     {58, 2, uint32_t(-180) & 0xFFFF}, {60, 2, 300}, {62, 2, pad}, {68, 4, box}});
  return f;
}
// One of the three class-16 works a kind 1 item 16 box lets out: flags 1,
// class 16, routine 1, at the box's place (x 100, y -100, z 300 and its
// placement halfword `pad`) in both forms, facing `facing`.
fields3 part_made(uint32_t pad, uint32_t facing) {
  fields3 f = as_handed(true);
  f.insert(f.end(), {{0, 1, 1}, {2, 1, 16}, {4, 1, 1}, {20, 2, 100}, {22, 2, uint32_t(-100) & 0xFFFF},
                     {24, 2, 300}, {26, 2, pad}, {28, 4, 100u << 16}, {32, 4, uint32_t(-100) << 16},
                     {36, 4, 300u << 16}, {86, 2, facing}});
  return f;
}
// The burst's 72-byte effect: class 128 type 65 (16768), flags 5, at the
// box's place 40 higher with its placement halfword `pad`.
fields3 burst_made(uint32_t pad) {
  fields3 f = as_handed(false);
  f.insert(f.end(), {{0, 1, 5}, {2, 2, 16768}, {56, 2, 100}, {58, 2, uint32_t(-140) & 0xFFFF},
                     {60, 2, 300}, {62, 2, pad}});
  return f;
}

class BoxTest : public port_test::StageLibraryTest {
 protected:
  BoxTest() : StageLibraryTest({&q5_st05::kModule}) {
    load(&q5_st05::kModule);
    // The hand-over holds the player (state, the word +12, the pose byte)
    // and takes the talk target that addressed the box.
    writes_player_state();
    writes_player_hold();
    writes_player_talk_target();
    empty_sound_queue();
    for (const char* r : {"RotMatrixX", "RotMatrixY", "RotMatrixZ"})
      answer_import(r, [this](const port_test::import_call& c) {
        rotations.push_back({c.name.substr(9), int32_t(c.args[0]), c.args[1]});
        return 0u;
      });
    for (const char* r : {"func_8002F9C4", "func_80051B68", "func_80042314", "func_8005C150",
                          "func_80063BC8"})
      answer_import(r, [this](const port_test::import_call& c) {
        order.push_back(c.name);
        return 0u;
      });
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      order.push_back(c.name);
      volume_point = bytes(c.args[0], 8);
      return 1u;
    });
    answer_import("func_80042238", [this](const port_test::import_call&) { return holds; });
    // Wobble angles 40, -80, 120, -160, 200, -240, 280, -320.
    put_words(kWobble, {0xFFB00028, 0xFF600078, 0xFF1000C8, 0xFEC00118});
    poke32(kWork80Mask, 0x20000000);
  }


  // A set-up box of class 9, number 5, at (100, -100, 300), turn 60, over
  // what its slot held (the pattern): as the pool hands it out (run flags
  // 3), the placement sets it (target turn 0) and its set-up leaves it
  // (shown, state 1, its talk block, grey, no gate, its hit words clear).
  void box(uint32_t type, uint32_t kind, uint32_t item) {
    fill_pattern(kBox, 80);
    put_words(kBox, {0x00090207 | type << 24, 0x00030000, 0x3C000001});  // state 1, +11 = 60
    poke8(kBox + 12, 5);
    poke8(kBox + 13, kind);
    poke8(kBox + 14, item);
    poke8(kBox + 15, 0);
    put_svector(kBox + 56, 100, -100, 300);
    poke32(kBox + 16, 0x801376B4);
    poke32(kBox + 64, 0x808080);
    put_words(kBox + 68, {0, 0, 0});
  }
  uint32_t u8(uint32_t off) { return peek8(kBox + off); }
  std::vector<field_value> set_up_effect(uint32_t record, bool moves_gate) {
    std::vector<field_value> out;
    for (const auto& f : set_up_fields(record, moves_gate)) out.push_back({f[0], f[1], f[2]});
    return out;
  }
  static std::vector<field_value> as_fields(const fields3& f) {
    std::vector<field_value> out;
    for (const auto& r : f) out.push_back({r[0], r[1], r[2]});
    return out;
  }
  // The hand-over's hold: the player in state 3, step 0, its word +12
  // cleared and its event pose 48.
  void expect_player_held() {
    expect_effect(kPlayer + 8, 3, {{0, 1, 3}, {1, 1, 0}});
    expect_effect(kPlayer + 12, 4, {{0, 4, 0}});
    expect_effect(kPlayer + 1064, 33, {{32, 1, 48}});
  }
  // The hand-over's end: the player (flags 1) drawn again, the talk target
  // cleared.
  void expect_player_let_go() {
    expect_effect(kPlayer, 1, {{0, 1, 0x03}});
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  }

  std::vector<std::string> order;
  std::vector<rotation> rotations;
  std::vector<uint8_t> volume_point;
  uint32_t holds = 1;
  // The placement halfword +62 that box() leaves (the pattern's).
  const uint32_t box_pad = uint32_t(port_test::pattern_byte(62)) | uint32_t(port_test::pattern_byte(63)) << 8;
};

// ---- set-up and content ---------------------------------------------------------

TEST_F(BoxTest, TheSetUpsMoveTheGateFlagBindTheModelAndFaceTheBox) {
  struct {
    const char* what;
    uint32_t entry;
    uint32_t type;
    uint32_t gate_after;
    uint32_t placement_after;
    int32_t angle;
    uint32_t talk_block;
  } cases[] = {
      {"closed Box", kBoxInit, 0, 0xFFFFFFFD, 0, -64, 0x801376B4},
      {"open Box", kBoxInit, 1, 0x11111111, 0xFFFD, -64, 0x801376B4},
      {"Box2", kBox2Init, 3, 0xFFFFFFFD, 0, 255 * 1024, 0x801376E0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    order.clear();
    rotations.clear();
    import_calls.clear();
    fill(kBox, 80, 0xEE);
    put_words(kBox, {0x00090201 | c.type << 24, 0, 0});
    poke8(kBox + 15, 0xFF);
    poke16(kBox + 62, 0xFFFD);
    poke32(kBox + 68, 0x11111111);
    // The model by the subtype byte, the matrix turned about y.
    expect_calls({{"func_8002F9C4", {kBox, kBox + 3}}, {"RotMatrixY", {c.angle, kBox + 24}}});
    expect_effect(kBox, set_up_effect(c.talk_block, c.gate_after != 0x11111111));
    EXPECT_EQ(call(c.entry, kBox), 0u);
    EXPECT_EQ(u8(0), 7u);
    EXPECT_EQ(peek32(kBox + 68), c.gate_after);
    EXPECT_EQ(peek16(kBox + 62), c.placement_after);
    EXPECT_EQ(u8(8), 1u);
    EXPECT_EQ(words(kBox + 72, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(peek32(kBox + 16), c.talk_block);
    EXPECT_EQ(peek32(kBox + 64), 0x808080u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kBox + 3);
    EXPECT_EQ(peek16(kBox + 24), 4096u) << "identity first";
    EXPECT_EQ(peek16(kBox + 24 + 2), 0u);
    EXPECT_EQ(rotations, (std::vector<rotation>{{"Y", c.angle, kBox + 24}}));
  }
}

TEST_F(BoxTest, ABoxHasContentUnlessKindOneItemSixteenGatedTakenOrEmpty) {
  struct {
    const char* what;
    uint32_t kind, item, gate;
    bool gate_open, taken;
    uint32_t box, box2;
  } cases[] = {
      {"plain", 2, 7, 0, false, false, 1, 1},
      {"kind 1 item 16", 1, 16, 0, false, false, 0, 1},
      {"kind 1 item 15", 1, 15, 0, false, false, 1, 1},
      {"gate closed", 2, 7, 600, false, false, 0, 0},
      {"gate open", 2, 7, 600, true, false, 1, 1},
      {"taken", 2, 7, 0, false, true, 0, 0},
      {"item 255", 0, 255, 0, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    box(0, c.kind, c.item);
    poke32(kBox + 68, c.gate);
    set_flag(600, c.gate_open);
    set_flag(1024 + 5, c.taken);
    // The gating flag when there is one, then the box's taken flag (1024 +
    // its number 5) unless the gate is shut (the item is read after them);
    // nothing for the Box's kind 1 item 16.
    auto tests = [&](bool skipped) {
      std::vector<port_test::expected_call> calls;
      if (skipped) return calls;
      if (c.gate) calls.push_back({"Sce_flag_test", {c.gate}});
      if (!c.gate || c.gate_open) calls.push_back({"Sce_flag_test", {1029u}});
      return calls;
    };
    expect_calls(tests(c.kind == 1 && c.item == 16));
    expect_effect(kBox, {});
    EXPECT_EQ(call(kBoxHasContent, kBox), c.box);
    expect_calls(tests(false));
    expect_effect(kBox, {});
    EXPECT_EQ(call(kBox2HasContent, kBox), c.box2);
  }
}

// ---- the frame -----------------------------------------------------------------------

TEST_F(BoxTest, TheFramesDrawAndRegisterTheTouchVolumeButNotForTheLid) {
  struct {
    const char* what;
    uint32_t entry;
    uint32_t type;
    uint32_t table;  // the routine table the frame reads
    uint32_t byte;
    uint32_t size;  // 0: no volume
    std::vector<std::string> order;
  } cases[] = {
      {"closed", kBoxMain, 0, kBoxTypes, 3, 40, {"routine", "func_80051B68", "func_800341BC"}},
      {"open", kBoxMain, 1, kBoxTypes, 3, 40, {"routine", "func_80051B68", "func_800341BC"}},
      {"lid", kBoxMain, 2, kBoxTypes, 3, 0, {"routine"}},
      {"Box2", kBox2Main, 0, kBox2States, 8, 50, {"func_80051B68", "routine", "func_800341BC"}},
  };
  by_address = [this](const port_test::address_call& a) {
    order.push_back("routine");
    EXPECT_EQ(a.args[0], kBox);
    return 0u;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    order.clear();
    import_calls.clear();
    box(c.type, 2, 7);
    poke8(kBox + 1, 0xE2);
    poke16(kBox + 62, 0x0BAD);
    poke32(kBox + 72, 0x80000001);
    poke32(c.table + 4 * peek8(kBox + c.byte), kRoutine);
    // The table's routine, the draw-list entry (7) and the touch volume of
    // the size at the box (the point on the stack), whose hit word is then
    // cleared; the lid only runs its routine.
    {
      const port_test::expected_call routine = {kRoutine, {kBox}};
      const port_test::expected_call draw = {"func_80051B68", {kBox, 7u, 0u, 0u}};
      const port_test::expected_call volume = {
          "func_800341BC",
          {port_test::any_word, c.size, 0u, 0x8000u, 0xE2u, kBox + 72, 0x4000000u, 0u, 128u}};
      if (!c.size) {
        expect_calls({routine});
        expect_effect(kBox, {});
      } else {
        expect_calls(c.entry == kBox2Main
                         ? std::vector<port_test::expected_call>{draw, routine, volume}
                         : std::vector<port_test::expected_call>{routine, draw, volume});
        expect_effect(kBox, {{72, 4, 0}});
      }
    }
    EXPECT_EQ(call(c.entry, kBox), 0u);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(peek32(kBox + 72), c.size ? 0u : 0x80000001u);
    if (!c.size) continue;
    const port_test::import_call draw = calls_of("func_80051B68")[0];
    EXPECT_EQ(std::vector<uint32_t>({draw.args[0], draw.args[1], draw.args[2], draw.args[3]}),
              (std::vector<uint32_t>{kBox, 7, 0, 0}));
    const port_test::import_call v = calls_of("func_800341BC")[0];
    EXPECT_EQ(std::vector<uint32_t>({v.args[1], v.args[2], v.args[3], v.args[4], v.args[5],
                                     v.args[6], v.args[7], v.args[8]}),
              (std::vector<uint32_t>{c.size, 0, 0x8000, 0xE2, kBox + 72, 0x4000000, 0, 128}));
    EXPECT_EQ(volume_point, (std::vector<uint8_t>{100, 0, 0x6F, 0xFF, 0x2C, 0x01, 0xAD, 0x0B}))
        << "(100, -145, 300) and the placement halfword";
  }
}

// ---- talk and strikes ---------------------------------------------------------------

TEST_F(BoxTest, TheWaitingBoxPrefersTalkThenAKnockBackThenANegativeHit) {
  struct {
    const char* what;
    bool addressed;
    uint32_t hit;
    uint32_t item;
    uint32_t state, sub, type;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"talk beats a strike", true, 0xA0000001, 7, 1, 1, 0, {}},
      {"knock-back, with content", false, 0x20000001, 7, 1, 2, 0, {}},
      {"knock-back, empty", false, 0x20000001, 255, 1, 0, 1, {317}},
      {"knock-back beats the sign", false, 0xA0000001, 7, 1, 2, 0, {}},
      {"negative hit", false, 0x80000001, 7, 2, 0, 0, {}},
      {"nothing", false, 0x00000001, 7, 1, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    empty_sound_queue();
    poke32(kWork80Mask, 0x20000000);
    box(0, 2, c.item);
    poke8(kBox + 10, 3);
    poke32(kBox + 72, c.hit);
    poke32(kTalkTarget, c.addressed ? kBox : 0);
    {
      // The talk (behaviour 1 over the struck one), the knock-back after the
      // content test (over the hit's sign too), the opening when empty (the
      // lid from the 80-byte pool's first slot, the box rebound and turned
      // by +15 = 0, sound 317 at +56), the hit (the next state).
      const size_t i = size_t(&c - cases);
      const port_test::expected_call content = {"Sce_flag_test", {1029u}};
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> fields;
      switch (i) {
        case 0: fields = {{9, 2, 1}}; break;
        case 1:
        case 3:
          calls = {content};
          fields = {{9, 1, 2}};
          break;
        case 2:
          calls = opening_calls();
          for (const auto& f : opening_fields()) fields.push_back({f[0], f[1], f[2]});
          expect_effect(kWork80, as_fields(lid_made(kBox, box_pad)));
          break;
        case 4: fields = {{8, 1, 2}, {9, 1, 0}}; break;
        default: break;
      }
      expect_calls(calls);
      expect_effect(kBox, fields);
    }
    EXPECT_EQ(call(kBoxWait, kBox), 0u);
    EXPECT_EQ(u8(8), c.state);
    EXPECT_EQ(u8(9), c.sub);
    EXPECT_EQ(u8(3), c.type);
    EXPECT_EQ(u8(10), c.addressed ? 0u : 3u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
  }
}

TEST_F(BoxTest, TheIdleBox2PrefersANegativeHitToTalk) {
  struct {
    bool addressed;
    uint32_t hit;
    uint32_t state;
  } cases[] = {{true, 0x80000000, 3}, {true, 0x20000000, 2}, {false, 0xFFFFFFFF, 3}, {false, 0x7FFFFFFF, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.addressed ? "addressed" : "not addressed") << " hit "
                                    << std::hex << c.hit);
    box(0, 2, 7);
    poke32(kBox + 72, c.hit);
    poke32(kTalkTarget, c.addressed ? kBox : 0);
    // The state is the frame's only change (from 1).
    expect_calls({});
    expect_effect(kBox, c.state == 1 ? std::vector<field_value>{}
                                     : std::vector<field_value>{{8, 1, c.state}});
    EXPECT_EQ(call(kBox2Idle, kBox), 0u);
    EXPECT_EQ(u8(8), c.state);
  }
}

// The closed box's behaviour runs through the box's own dispatch copies.
TEST_F(BoxTest, TheClosedBoxRunsItsSubStateThroughTheCopysTables) {
  put_words(kClosedSteps, {kBoxWait, kBoxOpenTalk, kBoxSpin});
  put_words(kBoxTypes, {kClosedBox, kBoxOpenPose, kBoxLidFly});
  box(0, 2, 7);
  poke32(kTalkTarget, kBox);
  // The closed box's routine (its wait takes the talk), the draw-list entry
  // and the touch volume.
  expect_calls({{kClosedBox, {kBox}},
                {"func_80051B68", {kBox, 7u, 0u, 0u}},
                {"func_800341BC",
                 {port_test::any_word, 40u, 0u, 0x8000u, 2u, kBox + 72, 0x4000000u, 0u, 128u}}});
  expect_effect(kBox, {{9, 2, 1}});
  EXPECT_EQ(call(kBoxMain, kBox), 0u);
  EXPECT_EQ(u8(9), 1u) << "Box_wait ran";
  EXPECT_TRUE(address_calls.empty());
}

// The hand-over: the player held (step 0 waits for the hold); the content's
// message by kind; the end when the text has closed.
TEST_F(BoxTest, TheHandOverOpensTheMessageOfTheContentKind) {
  struct {
    const char* what;
    uint32_t kind, item;
    std::vector<uint32_t> box_call;   // {routine, words...}: 0 talk request, 1 bank message
    std::vector<uint32_t> box2_call;
    bool taken;
  } cases[] = {
      {"kind 0", 0, 7, {0, 2, 0, 7}, {0, 2, 0, 7}, false},
      {"kind 1", 1, 7, {}, {}, false},
      {"kind 1 item 16", 1, 16, {1, 0, 2, 0, 0}, {}, false},
      {"kind 2", 2, 7, {1, 0, 0, 7, 0}, {1, 1, 0, 7, 0}, true},
      {"kind 2 item 255", 2, 255, {1, 0, 2, 0, 0}, {1, 1, 2, 0, 0}, false},
      {"kind 130", 130, 7, {1, 0, 1, 0x0207, 0}, {1, 1, 1, 0x0207, 0}, true},
      {"kind 255", 255, 0x40, {1, 0, 1, 0x7F40, 0}, {1, 1, 1, 0x7F40, 0}, true},
  };
  for (bool second : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (second ? "Box2 " : "Box ") << c.what);
      import_calls.clear();
      box(0, c.kind, c.item);
      const uint32_t step = second ? kBox + 9 : kBox + 10;
      if (second) {
        poke8(kBox + 8, 2);
      } else {
        poke8(kBox + 9, 1);
      }
      set_flag(1024 + 5, false);
      fill(kPlayer, 16, 0xEE);
      poke8(kPlayer + 1096, 0);
      const uint32_t entry = second ? kBox2OpenTalk : kBoxOpenTalk;
      const uint32_t at = step - kBox;
      const port_test::expected_call hold = {"func_80042238", {kPlayer}};
      holds = 0;
      expect_calls({hold});
      expect_effect(kBox, {});
      call(entry, kBox);
      EXPECT_EQ(peek8(step), 0u) << "waits for the hold";
      holds = 1;
      expect_calls({hold});
      expect_effect(kBox, {{at, 1, 1}});
      expect_player_held();
      call(entry, kBox);
      EXPECT_EQ(peek8(step), 1u);
      EXPECT_EQ(peek8(kPlayer + 8), 3u);
      EXPECT_EQ(peek8(kPlayer + 9), 0u);
      EXPECT_EQ(peek32(kPlayer + 12), 0u);
      EXPECT_EQ(peek8(kPlayer + 1096), 48u);
      {
        // The content test (the taken flag 1024 + 5; not for the Box's kind
        // 1 item 16), the case's message, and the taken flag set when given.
        std::vector<port_test::expected_call> calls;
        if (second || !(c.kind == 1 && c.item == 16))
          calls.push_back({"Sce_flag_test", {1029u}});
        const std::vector<uint32_t>& w = second ? c.box2_call : c.box_call;
        if (!w.empty() && w[0] == 0) calls.push_back({"func_80063BC8", {kBox + 56, w[1], w[2], w[3]}});
        if (!w.empty() && w[0] == 1) calls.push_back({"func_8005C150", {w[1], w[2], w[3], w[4]}});
        if (c.taken) calls.push_back({"Sce_flag_on", {1029u}});
        expect_calls(calls);
        expect_effect(kBox, {{at, 1, 2}});
      }
      call(entry, kBox);
      EXPECT_EQ(peek8(step), 2u);
      std::vector<uint32_t> made;
      for (const port_test::import_call& i : import_calls) {
        if (i.name == "func_80063BC8") {
          made = {0, i.args[1], i.args[2], i.args[3]};
          EXPECT_EQ(i.args[0], kBox + 56);
        }
        if (i.name == "func_8005C150") made = {1, i.args[0], i.args[1], i.args[2], i.args[3]};
      }
      EXPECT_EQ(made, second ? c.box2_call : c.box_call);
      EXPECT_EQ(flag(1024 + 5), c.taken);

      // The end waits for window 0 to close.
      poke32(kTextMask, 0x08000000);
      poke32(kTalkTarget, kBox);
      expect_calls({});
      expect_effect(kBox, {});
      call(entry, kBox);
      EXPECT_EQ(peek8(step), 2u);
      poke32(kTextMask, 0x10000000);
      poke8(kPlayer, 0x01);
      // The player let go; the box back in its wait.
      expect_calls({{"func_80042314", {kPlayer}}});
      expect_effect(kBox, second ? std::vector<field_value>{{8, 1, 1}, {9, 1, 0}}
                                 : std::vector<field_value>{{9, 1, 0}, {10, 1, 0}});
      expect_player_let_go();
      call(entry, kBox);
      EXPECT_EQ(calls_of("func_80042314").size(), 1u);
      EXPECT_EQ(peek32(kTalkTarget), 0u);
      EXPECT_EQ(peek8(kPlayer), 0x03u);
      EXPECT_EQ(peek8(kBox + 8), second ? 1u : 1u);
      EXPECT_EQ(peek8(kBox + 9), 0u);
      EXPECT_EQ(peek8(kBox + 10), 0u);
    }
  }
}

// ---- the spin ----------------------------------------------------------------------

// From turn 60: sixteen turn steps, one a frame, to turn 12 (a quarter turn
// on, wrapping at 64); each step tilts by a quarter of the wobble and turns
// by 64 a 64th.
TEST_F(BoxTest, TheSpinTurnsAQuarterTurnInSixteenSteps) {
  for (uint32_t kind : {2u, 1u}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    empty_sound_queue();
    rotations.clear();
    import_calls.clear();
    box(0, kind, 9);
    poke8(kBox + 9, 2);
    poke32(kBox + 72, 0x20000000);
    int frames = 0;
    const int32_t quarter[] = {10, -20, 30, -40, 50, -60, 70, -80};
    while (peek8(kBox + 10) != 3 && frames < 40) {
      // Frames 1 to 16 pose the box at the turn step and advance it from 60
      // to 12 (the first also sets the target 12, with sound 316 but for
      // kind 1); the 17th finds it there.
      const uint32_t frame = uint32_t(frames) + 1;
      const uint32_t turn = (59 + frame) & 63;
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> fields;
      if (frame == 1) {
        if (kind != 1) calls.push_back({"Sound_call2", {316u, kBox + 56}});
        for (const auto& f : set_up_fields(0, false))
          if (f[0] >= 24 && f[0] < 56) fields.push_back({f[0], f[1], f[2]});
        fields.push_back({10, 1, 2});  // through step 1 into the posing step 2
        fields.push_back({15, 1, 12});
      }
      if (frame <= 16) {
        calls.push_back({"RotMatrixZ", {quarter[turn & 7], kBox + 24}});
        calls.push_back({"RotMatrixY", {turn * 64, kBox + 24}});
        fields.push_back({11, 1, (turn + 1) & 63});
      } else {
        fields.push_back({10, 1, 3});
      }
      if (frame <= 17) {
        expect_calls(calls);
        expect_effect(kBox, fields);
      }
      call(kBoxSpin, kBox);
      ++frames;
    }
    EXPECT_EQ(frames, 17) << "sixteen turn steps, then the frame that sees the turn reached";
    EXPECT_EQ(u8(11), 12u);
    EXPECT_EQ(u8(15), 12u);
    ASSERT_EQ(rotations.size(), 32u);
    const int32_t tilt[] = {10, -20, 30, -40, 50, -60, 70, -80};
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t turn = (60 + i) & 63;
      EXPECT_EQ(rotations[2 * i], (rotation{"Z", tilt[turn & 7], kBox + 24}));
      EXPECT_EQ(rotations[2 * i + 1], (rotation{"Y", int32_t(turn * 64), kBox + 24}));
    }
    EXPECT_EQ(queued_sound_ids(), kind == 1 ? std::vector<uint32_t>{} : std::vector<uint32_t>{316});
    // Kind 1 shows its message (+14 = 9) at the box.
    expect_calls(kind == 1 ? std::vector<port_test::expected_call>{{"func_80063BC8",
                                                                   {kBox + 56, 2u, 0u, 9u}}}
                           : std::vector<port_test::expected_call>{});
    expect_effect(kBox, {{10, 1, 4}});
    call(kBoxSpin, kBox);
    EXPECT_EQ(u8(10), 4u);
    const std::vector<port_test::import_call> talks = calls_of("func_80063BC8");
    ASSERT_EQ(talks.size(), kind == 1 ? 1u : 0u);
    if (kind == 1) {
      EXPECT_EQ(talks[0].args[3], 9u);
    }
    poke32(kTextMask, 0x08000000);
    expect_calls({});
    expect_effect(kBox, {});
    call(kBoxSpin, kBox);
    EXPECT_EQ(u8(10), 4u) << "waits for the text";
    poke32(kTextMask, 0);
    expect_calls({});
    expect_effect(kBox, {{72, 4, 0}, {9, 1, 0}, {10, 1, 0}});
    call(kBoxSpin, kBox);
    EXPECT_EQ(peek32(kBox + 8), 0x0C000001u) << "back to waiting";
    EXPECT_EQ(peek32(kBox + 72), 0u);
  }
}

// Step 1 goes on to step 2 with a turn step, or to step 3 once the turn is
// reached; kind 1 with no item (255) shows no message; steps past 4 do
// nothing.
TEST_F(BoxTest, TheSpinsOtherStepsTurnOrWait) {
  const struct {
    const char* what;
    uint32_t step, kind, item, target;
    uint32_t step_after, turn_after;
    size_t talks;
  } cases[] = {
      {"step 1, turning", 1, 2, 9, 12, 2, 61, 0},
      {"step 1, reached", 1, 2, 9, 60, 3, 60, 0},
      {"step 3, kind 1 without an item", 3, 1, 255, 60, 4, 60, 0},
      {"step 3, kind 1 item 0", 3, 1, 0, 60, 4, 60, 1},
      {"step 5", 5, 1, 9, 12, 5, 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rotations.clear();
    import_calls.clear();
    box(0, c.kind, c.item);
    poke8(kBox + 9, 2);
    poke8(kBox + 10, c.step);
    poke8(kBox + 15, c.target);
    poke32(kBox + 72, 0x20000000);
    // Turning: posed at step 60 (a quarter of wobble 4 about z, the step
    // about y) and the step advanced; at the target the next behaviour; the
    // kind 1 box's message +14 at the box unless there is none.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{10, 1, c.step_after}};
    if (c.turn_after != 60) {
      calls = {{"RotMatrixZ", {50u, kBox + 24}}, {"RotMatrixY", {60u * 64, kBox + 24}}};
      for (const auto& f : set_up_fields(0, false))
        if (f[0] >= 24 && f[0] < 56) fields.push_back({f[0], f[1], f[2]});
      fields.push_back({11, 1, c.turn_after});
    }
    if (c.talks) calls.push_back({"func_80063BC8", {kBox + 56, 2u, 0u, c.item}});
    expect_calls(calls);
    expect_effect(kBox, fields);
    call(kBoxSpin, kBox);
    EXPECT_EQ(u8(10), c.step_after);
    EXPECT_EQ(u8(11), c.turn_after);
    EXPECT_EQ(rotations.size(), c.turn_after != 60 ? 2u : 0u);
    EXPECT_EQ(calls_of("func_80063BC8").size(), c.talks);
    EXPECT_EQ(peek32(kBox + 72), 0x20000000u);
  }
}

TEST_F(BoxTest, TheOpenBoxWobblesByItsTurn) {
  box(1, 2, 7);
  poke8(kBox + 11, 13);
  expect_calls({{"RotMatrixZ", {-60, kBox + 24}}, {"RotMatrixY", {13u * 64, kBox + 24}}});
  {
    std::vector<field_value> fields;
    for (const auto& f : set_up_fields(0, false))
      if (f[0] >= 24 && f[0] < 56) fields.push_back({f[0], f[1], f[2]});
    expect_effect(kBox, fields);
  }
  call(kBoxOpenPose, kBox);
  EXPECT_EQ(rotations, (std::vector<rotation>{{"Z", -60, kBox + 24}, {"Y", 13 * 64, kBox + 24}}))
      << "a quarter of wobble 5";
  EXPECT_EQ(peek16(kBox + 24), 4096u);
}

// ---- the lid --------------------------------------------------------------------------

// A kind 1 item 16 box counts as empty: struck, it throws its lid, which
// lets out three class-16 works facing 0, 1536 and 3072 in its first frame;
// the lid rises 32 units, falls back under a pull of 4 a frame and, in the
// frame it falls below its box's y - 80, closes the box and is released.
TEST_F(BoxTest, AKindOneItemSixteenBoxThrowsItsLidAndLetsOutThreeWorks) {
  constexpr uint32_t kLid = kWork80;  // slot 0, the first free
  also_writes_works_listed(kLid + 68, 1);  // the lid counts down its box's timer
  box(0, 1, 16);
  poke32(kBox + 72, 0x20000001);
  poke8(kBox + 15, 4);
  poke32(kWork960Mask, 0);
  std::vector<field_value> identity;
  for (const auto& f : set_up_fields(0, false))
    if (f[0] >= 24 && f[0] < 56) identity.push_back({f[0], f[1], f[2]});
  // Struck with nothing to give (kind 1 item 16): the lid from the 80-byte
  // pool's first slot, the box open, rebound and turned by +15 = 4, sound
  // 317.
  expect_calls({{"func_80031734"},
                {"func_8002F9C4", {kLid, kLid + 3}},
                {"func_8002F9C4", {kBox, kBox + 3}},
                {"RotMatrixY", {4u * 64, kBox + 24}},
                {"Sound_call2", {317u, kBox + 56}}});
  {
    std::vector<field_value> fields = identity;
    fields.push_back({3, 1, 1});
    expect_effect(kBox, fields);
  }
  expect_effect(kLid, as_fields(lid_made(kBox, box_pad)));
  EXPECT_EQ(call(kBoxWait, kBox), 0u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{317});
  EXPECT_EQ(peek8(kLid + 3), 2u);
  EXPECT_EQ(peek8(kLid + 0), 7u);
  EXPECT_EQ(peek8(kLid + 2), 9u);
  EXPECT_EQ(peek32(kLid + 68), kBox);
  EXPECT_EQ(peek_s16(kLid + 56), 100);
  EXPECT_EQ(peek_s16(kLid + 58), -180);
  EXPECT_EQ(peek_s16(kLid + 60), 300);
  EXPECT_EQ(peek8(kLid + 8), 0u) << "the lid starts at its set-up";
  EXPECT_EQ(u8(3), 1u) << "the box is open";
  EXPECT_EQ(u8(9), 0u);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 2u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kLid + 3);
  EXPECT_EQ(calls_of("func_8002F9C4")[1].args[1], kBox + 3);
  EXPECT_EQ(rotations, (std::vector<rotation>{{"Y", 4 * 64, kBox + 24}}));

  rotations.clear();
  poke8(kLid + 15, 2);
  // Thrown: the three parts (kind 1 item 16) in the same frame, 32 up with
  // the speed then 4 less, the pose by the box's step 60 and its own 2.
  expect_calls({{"func_80031418"},
                {"func_80031418"},
                {"func_80031418"},
                {"RotMatrixZ", {200u, kLid + 24}},
                {"RotMatrixY", {2u * 64, kLid + 24}}});
  {
    std::vector<field_value> fields = identity;
    for (const field_value& f : std::vector<field_value>{
             {9, 1, 2}, {58, 2, uint32_t(-212) & 0xFFFF}, {72, 4, 0xFF2C0000}, {76, 4, 0x1C0000}})
      fields.push_back(f);
    expect_effect(kLid, fields);
  }
  // The box's turn advanced; the three works at the box facing 0, 1536 and
  // 3072, from the 960-byte pool's first slots.
  expect_effect(kBox, {{11, 1, 61}});
  for (uint32_t i = 0; i < 3; ++i) expect_effect(kWork960 + 960 * i, as_fields(part_made(box_pad, 1536 * i)));
  call(kBoxLidFly, kLid);
  EXPECT_EQ(peek8(kLid + 9), 2u);
  EXPECT_EQ(peek_s16(kLid + 58), -212) << "32 units up";
  EXPECT_EQ(u8(11), 61u);
  ASSERT_EQ(rotations.size(), 2u);
  EXPECT_EQ(rotations[0], (rotation{"Z", 200, kLid + 24})) << "the full wobble of turn 60";
  EXPECT_EQ(rotations[1], (rotation{"Y", 2 * 64, kLid + 24}));
  const uint32_t facings[] = {0, 1536, 3072};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "work " << i);
    const uint32_t w = kWork960 + 960 * i;
    EXPECT_EQ(peek8(w + 0), 1u);
    EXPECT_EQ(peek8(w + 2), 16u);
    EXPECT_EQ(peek8(w + 4), 1u);
    EXPECT_EQ(bytes(w + 20, 8), bytes(kBox + 56, 8));
    EXPECT_EQ(peek_s32(w + 28), 100 * 65536);
    EXPECT_EQ(peek_s32(w + 32), -100 * 65536);
    EXPECT_EQ(peek_s32(w + 36), 300 * 65536);
    EXPECT_EQ(peek16(w + 86), facings[i]);
  }
  EXPECT_EQ(peek32(kWork960Mask), 0xE0000000u);

  int flying = 1;
  // Each frame the height falls by the speed, the speed by 4 (16.16), from
  // -212 and 28; until it passes 80 above the box the lid takes its pose
  // by the box's advancing step (the wobble's angle about z, its own 2
  // about y); then the box closes (model rebound, matrix reset about x, y
  // by its step 77, z) and the lid is released.
  int32_t height = -212 * 65536, speed = 28 * 65536;
  const int32_t wobble[] = {40, -80, 120, -160, 200, -240, 280, -320};
  while (peek8(kLid) != 0 && flying < 40) {
    EXPECT_EQ(peek_s16(kLid + 58) <= -180, true) << "frame " << flying;
    height -= speed;
    speed -= 4 * 65536;
    const int32_t y = height >> 16;
    std::vector<field_value> fields = {{58, 2, uint32_t(y) & 0xFFFF},
                                       {72, 4, uint32_t(height)},
                                       {76, 4, uint32_t(speed)}};
    if (y > -180) {
      expect_calls({{"func_8002F9C4", {kBox, kBox + 3}},
                    {"RotMatrixX", {0u, kBox + 24}},
                    {"RotMatrixY", {77u * 64, kBox + 24}},
                    {"RotMatrixZ", {0u, kBox + 24}},
                    {"func_80031A4C", {kLid}}});
      fields.push_back({0, 1, 0});
      // The box closed: its hit words cleared, state 1, behaviour 0, type
      // 0 again, its matrix the identity (turned through the calls).
      std::vector<field_value> closed = identity;
      for (const field_value& f : std::vector<field_value>{
               {3, 1, 0}, {8, 1, 1}, {9, 1, 0}, {72, 4, 0}, {76, 4, 0}})
        closed.push_back(f);
      expect_effect(kBox, closed);
    } else {
      expect_calls({{"RotMatrixZ", {wobble[(60 + flying) & 7], kLid + 24}},
                    {"RotMatrixY", {2u * 64, kLid + 24}}});
      expect_effect(kBox, {{11, 1, (61u + uint32_t(flying)) & 0xFF}});  // the box's turn on
    }
    expect_effect(kLid, fields);
    call(kBoxLidFly, kLid);
    ++flying;
  }
  EXPECT_EQ(flying, 18) << "17 frames up and back, then past y - 80";
  EXPECT_EQ(peek_s16(kLid + 58), -180 + 36);
  EXPECT_EQ(peek32(kWork960Mask), 0xE0000000u) << "the works are made once";
  EXPECT_EQ(peek32(kWork80Pending), 0x80000000u) << "the lid released";
  EXPECT_EQ(u8(3), 0u);
  EXPECT_EQ(u8(8), 1u);
  EXPECT_EQ(u8(9), 0u);
  const uint32_t turn = u8(11);
  EXPECT_EQ(turn, (61u + 16) & 0xFF);
  EXPECT_EQ(std::vector<rotation>(rotations.end() - 3, rotations.end()),
            (std::vector<rotation>{{"X", 0, kBox + 24}, {"Y", int32_t(turn * 64), kBox + 24},
                                   {"Z", 0, kBox + 24}}));
}

TEST_F(BoxTest, ThePartsSkipAWorkThePoolCannotGive) {
  box(0, 1, 16);
  poke32(kWork960Mask, 0xFFFF3FFF);  // slots 16 and 17... of 16: slots 0..15 hold; two free
  poke32(kWork960Mask, 0x7FFEFFFF & 0xFFFF0000 ? 0xBFFE0000 | 0xFFFF : 0);
  poke32(kWork960Mask, 0xDFFFFFFF & ~(0x80000000u >> 9));  // slots 2 and 9 free
  expect_calls({{"func_80031418"}, {"func_80031418"}, {"func_80031418"}});
  expect_effect(kBox, {});
  // The two free slots take the first two works; the third is left out.
  expect_effect(kWork960 + 960 * 2, as_fields(part_made(box_pad, 0)));
  expect_effect(kWork960 + 960 * 9, as_fields(part_made(box_pad, 1536)));
  call(kBoxInitParts, kBox);
  EXPECT_EQ(peek16(kWork960 + 960 * 2 + 86), 0u);
  EXPECT_EQ(peek16(kWork960 + 960 * 9 + 86), 1536u);
  EXPECT_EQ(peek32(kWork960Mask), 0xFFFFFFFFu);
}

TEST_F(BoxTest, WithoutAFreeWorkNoLidIsMadeAndTheBoxStaysClosed) {
  box(0, 1, 16);
  poke32(kWork80Mask, 0xFFFFFFFF);
  expect_calls({{"func_80031734"}});
  expect_effect(kBox, {});
  EXPECT_EQ(call(kBoxInitWithLid, kBox), 0u);
  EXPECT_EQ(u8(3), 0u);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());
}

// ---- the burst and the hit-clearing dispatch -------------------------------------------

TEST_F(BoxTest, TheBurstWaitsForAFreeEffectWorkThenReleasesTheBox) {
  // The box's burst, and the same burst the stage keeps as the vanishing puff.
  for (uint32_t entry : {kBoxBurst, 0x801299A8u}) {
    SCOPED_TRACE(entry);
    poke32(kWork80Pending, 0);
    box(0, 2, 7);
    poke8(kBox + 8, 2);
    poke32(kWork72Mask, 0xFFFFFFFF);
    poke32(kWork72Mask + 4, 0xFFFFFFFF);
    expect_calls({{"func_80031618"}});
    expect_effect(kBox, {});
    EXPECT_EQ(call(entry, kBox), 0u);
    EXPECT_EQ(u8(0), 7u) << "tries again next frame";
    EXPECT_EQ(peek32(kWork80Pending), 0u);
    poke32(kWork72Mask + 4, 0xFFFFFFFE);  // slot 63 free
    const uint32_t fx = kWork72 + 72 * 63;
    // The burst at the box, then the box released.
    expect_calls({{"func_80031618"}, {"func_80031A4C", {kBox}}});
    expect_effect(kBox, {{0, 1, 0}});
    expect_effect(fx, as_fields(burst_made(box_pad)));
    EXPECT_EQ(call(entry, kBox), 0u);
    EXPECT_EQ(peek16(fx + 2), 16768u);
    EXPECT_EQ(peek8(fx + 0), 5u);
    EXPECT_EQ(peek_s16(fx + 56), 100);
    EXPECT_EQ(peek_s16(fx + 58), -140);
    EXPECT_EQ(peek_s16(fx + 60), 300);
    EXPECT_EQ(u8(0), 0u);
    EXPECT_EQ(peek32(kWork80Pending), 0x20000000u);
  }
}

TEST_F(BoxTest, TheHitClearingDispatchClearsTheHitWordAfterTheStateRoutine) {
  box(0, 2, 7);
  poke8(kBox + 8, 3);
  poke32(kHitClearStates + 12, kRoutine);
  by_address = [this](const port_test::address_call& a) {
    EXPECT_EQ(peek32(kBox + 72), 0x12345678u) << "the routine still sees the hit";
    poke32(kBox + 72, 0x87654321);
    return a.address == kRoutine ? 7u : 0u;
  };
  poke32(kBox + 72, 0x12345678);
  expect_calls({{kRoutine, {kBox}}});
  expect_effect(kBox, {{72, 4, 0}, {76, 4, 0}});
  EXPECT_EQ(call(kHitClear, kBox), 0u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  EXPECT_EQ(peek32(kBox + 72), 0u);
  EXPECT_EQ(peek32(kBox + 76), 0u);
}

// ---- the later stages' copies ------------------------------------------------------

// The copies of stages 04, 05, 08, 10, 19 and the harbour (0D), each on its
// own tables and talk records (only the harbour has an effect work release:
// 0 elsewhere).
struct box_rows_copy {
  const char* name;
  const port::module_def* module;
  uint32_t box_init, box_main, box_vanish, closed_box, box_wait, box_give, box_turn;
  uint32_t box_init_with_lid, box_turn_pose, box_lid_fly, box_has_content;
  uint32_t box2_init_parts, box2_main, box2_init, box2_wait, box2_give, box2_vanish;
  uint32_t box2_has_content, fx_release;
  uint32_t box_types, closed_steps, box_record, tilt, box2_states, box2_record;
  // The state routine by +8 and its table.
  uint32_t state_dispatch, states;
};
void PrintTo(const box_rows_copy& c, std::ostream* os) { *os << c.name; }
const box_rows_copy kRowCopies[] = {
    {"q5_st0d", &q5_st0d::kModule, 0x8010A010, 0x8010A0C0, 0x8010A190, 0x8010A20C, 0x8010A248,
     0x8010A2EC, 0x8010A4CC, 0x8010A670, 0x8010A748, 0x8010A7D4, 0x8010A9CC, 0x8010AA54,
     0x8010AB1C, 0x8010ABDC, 0x8010AC80, 0x8010ACC0, 0x8010AEAC, 0x8010AF28, 0x8010B27C,
     0x80112458, 0x80112464, 0x80112470, 0x8011247C, 0x8011248C, 0x8011249C, 0x80109FD4,
     0x8011244C},
    {"q5_st10", &q5_st10::kModule, 0x8010CC4C, 0x8010CCFC, 0x8010CDCC, 0x8010CE48, 0x8010CE84,
     0x8010CF28, 0x8010D108, 0x8010D2AC, 0x8010D384, 0x8010D410, 0x8010D608, 0x8010D690,
     0x8010D758, 0x8010D818, 0x8010D8BC, 0x8010D8FC, 0x8010DAE8, 0x8010DB64, 0,
     0x80114958, 0x80114964, 0x80114970, 0x8011497C, 0x8011498C, 0x8011499C, 0x8010CC10,
     0x8011494C},
    {"q5_st04", &q5_st04::kModule, 0x8010901C, 0x801090CC, 0x8010919C, 0x80109218, 0x80109254,
     0x801092F8, 0x801094D8, 0x8010967C, 0x80109754, 0x801097E0, 0x801099D8, 0x80109A60,
     0x80109B28, 0x80109BE8, 0x80109C8C, 0x80109CCC, 0x80109EB8, 0x80109F34, 0,
     0x80111C90, 0x80111C9C, 0x80111CA8, 0x80111CB4, 0x80111CC4, 0x80111CD4, 0x80108FE0,
     0x80111C84},
    {"q5_st05", &q5_st05::kModule, 0x80128B0C, 0x80128BBC, 0x80128C8C, 0x80128D08, 0x80128D44,
     0x80128DE8, 0x80128FC8, 0x8012916C, 0x80129244, 0x801292D0, 0x801294C8, 0x80129550,
     0x80129618, 0x801296D8, 0x8012977C, 0x801297BC, 0x80128C8C, 0x80129A24, 0,
     0x8013769C, 0x801376A8, 0x801376B4, 0x801376C0, 0x801376D0, 0x801376E0, 0x80128AD0,
     0x80137690},
    {"q5_st08", &q5_st08::kModule, 0x8010E064, 0x8010E114, 0x8010E1E4, 0x8010E260, 0x8010E29C,
     0x8010E340, 0x8010E520, 0x8010E6C4, 0x8010E79C, 0x8010E828, 0x8010EA20, 0x8010EAA8,
     0x8010EB70, 0x8010EC30, 0x8010ECD4, 0x8010ED14, 0x8010EF00, 0x8010EF7C, 0,
     0x8011416C, 0x80114178, 0x80114184, 0x80114190, 0x801141A0, 0x801141B0, 0x8010E028,
     0x80114160},
    {"q5_st19", &q5_st19::kModule, 0x8010D754, 0x8010D804, 0x8010D8D4, 0x8010D950, 0x8010D98C,
     0x8010DA30, 0x8010DC10, 0x8010DDB4, 0x8010DE8C, 0x8010DF18, 0x8010E110, 0x8010E198,
     0x8010E260, 0x8010E320, 0x8010E3C4, 0x8010E404, 0x8010E5F0, 0x8010E66C, 0,
     0x8011829C, 0x801182A8, 0x801182B4, 0x801182C0, 0x801182D0, 0x801182E0, 0x8010D718,
     0x80118290},
};

class BoxRowsTest : public testing::WithParamInterface<box_rows_copy>,
                    public port_test::StageLibraryTest {
 protected:
  BoxRowsTest()
      : StageLibraryTest({GetParam().module}),
        kBoxInit(GetParam().box_init),
        kBoxMain(GetParam().box_main),
        kBoxVanish(GetParam().box_vanish),
        kClosedBox(GetParam().closed_box),
        kBoxWait(GetParam().box_wait),
        kBoxGive(GetParam().box_give),
        kBoxTurn(GetParam().box_turn),
        kBoxInitWithLid(GetParam().box_init_with_lid),
        kBoxTurnPose(GetParam().box_turn_pose),
        kBoxLidFly(GetParam().box_lid_fly),
        kBoxHasContent(GetParam().box_has_content),
        kBox2InitParts(GetParam().box2_init_parts),
        kBox2Main(GetParam().box2_main),
        kBox2Init(GetParam().box2_init),
        kBox2Wait(GetParam().box2_wait),
        kBox2Give(GetParam().box2_give),
        kBox2Vanish(GetParam().box2_vanish),
        kBox2HasContent(GetParam().box2_has_content),
        kFxRelease(GetParam().fx_release),
        kBoxTypes(GetParam().box_types),
        kClosedSteps(GetParam().closed_steps),
        kBoxRecord(GetParam().box_record),
        kTilt(GetParam().tilt),
        kBox2States(GetParam().box2_states),
        kBox2Record(GetParam().box2_record) {
    // The hand-over holds the player (state, the word +12, the pose byte)
    // and takes the talk target that addressed the box.
    writes_player_state();
    writes_player_hold();
    writes_player_talk_target();
    load(GetParam().module);
    empty_sound_queue();
    for (const char* r : {"RotMatrixX", "RotMatrixY", "RotMatrixZ"})
      answer_import(r, [this](const port_test::import_call& c) {
        rotations.push_back({c.name.substr(9), int32_t(c.args[0]), c.args[1]});
        return 0u;
      });
    for (const char* r : {"func_8002F9C4", "func_80051B68", "func_80042314", "func_8005C150", "func_80063BC8"})
      answer_import(r, [this](const port_test::import_call& c) {
        order.push_back(c.name);
        return 0u;
      });
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      order.push_back(c.name);
      volume_point = bytes(c.args[0], 8);
      return 1u;
    });
    answer_import("func_80042238", [this](const port_test::import_call&) { return holds; });
    // Tilt angles 40, -80, 120, -160, 200, -240, 280, -320.
    put_words(kTilt, {0xFFB00028, 0xFF600078, 0xFF1000C8, 0xFEC00118});
    poke32(kWork80Mask, 0x20000000);
  }
  // A set-up box of class 9, number 5, at (100, -100, 300), turn 60.
  void box(uint32_t type, uint32_t kind, uint32_t item) {
    fill(kBox, 80, 0x5D);
    put_words(kBox, {0x00090207 | type << 24, 0, 0x3C000001});  // state 1, +11 = 60
    poke8(kBox + 12, 5);
    poke8(kBox + 13, kind);
    poke8(kBox + 14, item);
    poke8(kBox + 15, 0);
    put_words(kBox + 16, {kBoxRecord});
    put_svector(kBox + 56, 100, -100, 300);
    put_words(kBox + 68, {0, 0, 0});
  }
  uint32_t u8(uint32_t off) { return peek8(kBox + off); }
  std::vector<field_value> set_up_effect(uint32_t record, bool moves_gate) {
    std::vector<field_value> out;
    for (const auto& f : set_up_fields(record, moves_gate)) out.push_back({f[0], f[1], f[2]});
    return out;
  }
  static std::vector<field_value> as_fields(const fields3& f) {
    std::vector<field_value> out;
    for (const auto& r : f) out.push_back({r[0], r[1], r[2]});
    return out;
  }
  // The hand-over's hold: the player in state 3, step 0, its word +12
  // cleared and its event pose 48.
  void expect_player_held() {
    expect_effect(kPlayer + 8, 3, {{0, 1, 3}, {1, 1, 0}});
    expect_effect(kPlayer + 12, 4, {{0, 4, 0}});
    expect_effect(kPlayer + 1064, 33, {{32, 1, 48}});
  }
  // The hand-over's end: the player (flags 1) drawn again, the talk target
  // cleared.
  void expect_player_let_go() {
    expect_effect(kPlayer, 1, {{0, 1, 0x03}});
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  }

  const uint32_t kBoxInit, kBoxMain, kBoxVanish, kClosedBox, kBoxWait, kBoxGive, kBoxTurn;
  const uint32_t kBoxInitWithLid, kBoxTurnPose, kBoxLidFly, kBoxHasContent;
  const uint32_t kBox2InitParts, kBox2Main, kBox2Init, kBox2Wait, kBox2Give, kBox2Vanish;
  const uint32_t kBox2HasContent, kFxRelease;
  const uint32_t kBoxTypes, kClosedSteps, kBoxRecord, kTilt, kBox2States, kBox2Record;
  std::vector<std::string> order;
  std::vector<rotation> rotations;
  std::vector<uint8_t> volume_point;
  uint32_t holds = 1;
  // The placement halfword +62 that box() leaves (its fill).
  const uint32_t box_pad = 0x5D5D;
};

TEST_P(BoxRowsTest, TheSetUpsTakeThisStagesTalkRecords) {
  const struct {
    const char* what;
    uint32_t entry, type, gate_after, placement_after;
    int32_t angle;
    uint32_t record;
  } cases[] = {
      {"closed Box", kBoxInit, 0, 0xFFFFFFFD, 0, -64, kBoxRecord},
      {"open Box", kBoxInit, 1, 0x11111111, 0xFFFD, -64, kBoxRecord},
      {"Box2", kBox2Init, 3, 0xFFFFFFFD, 0, 255 * 1024, kBox2Record},
  };
  for (const auto& c : cases) {
    if (c.entry == 0) continue;  // a copy without Box2
    SCOPED_TRACE(c.what);
    rotations.clear();
    import_calls.clear();
    fill(kBox, 80, 0xEE);
    put_words(kBox, {0x00090201 | c.type << 24, 0, 0});
    poke8(kBox + 15, 0xFF);
    poke16(kBox + 62, 0xFFFD);
    poke32(kBox + 68, 0x11111111);
    // The model by the subtype byte, the matrix turned about y.
    expect_calls({{"func_8002F9C4", {kBox, kBox + 3}}, {"RotMatrixY", {c.angle, kBox + 24}}});
    expect_effect(kBox, set_up_effect(c.record, c.gate_after != 0x11111111));
    EXPECT_EQ(call(c.entry, kBox), 0u);
    EXPECT_EQ(u8(0), 7u);
    EXPECT_EQ(peek32(kBox + 68), c.gate_after);
    EXPECT_EQ(peek16(kBox + 62), c.placement_after);
    EXPECT_EQ(u8(8), 1u);
    EXPECT_EQ(words(kBox + 72, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(peek32(kBox + 16), c.record);
    EXPECT_EQ(peek32(kBox + 64), 0x808080u);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kBox + 3);
    EXPECT_EQ(rotations, (std::vector<rotation>{{"Y", c.angle, kBox + 24}}));
  }
}

TEST_P(BoxRowsTest, BothContentTestsByKindItemGateAndTaken) {
  const struct {
    const char* what;
    uint32_t kind, item, gate;
    bool gate_open, taken;
    uint32_t box, box2;
  } cases[] = {
      {"plain", 2, 7, 0, false, false, 1, 1},          {"kind 1 item 16", 1, 16, 0, false, false, 0, 1},
      {"kind 1 item 15", 1, 15, 0, false, false, 1, 1}, {"gate closed", 2, 7, 600, false, false, 0, 0},
      {"gate open", 2, 7, 600, true, false, 1, 1},      {"taken", 2, 7, 0, false, true, 0, 0},
      {"item 255", 0, 255, 0, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    box(0, c.kind, c.item);
    poke32(kBox + 68, c.gate);
    set_flag(600, c.gate_open);
    set_flag(1024 + 5, c.taken);
    // The gating flag when there is one, then the box's taken flag (1024 +
    // its number 5) unless the gate is shut (the item is read after them);
    // nothing for the Box's kind 1 item 16.
    auto tests = [&](bool skipped) {
      std::vector<port_test::expected_call> calls;
      if (skipped) return calls;
      if (c.gate) calls.push_back({"Sce_flag_test", {c.gate}});
      if (!c.gate || c.gate_open) calls.push_back({"Sce_flag_test", {1029u}});
      return calls;
    };
    expect_calls(tests(c.kind == 1 && c.item == 16));
    expect_effect(kBox, {});
    EXPECT_EQ(call(kBoxHasContent, kBox), c.box);
    if (kBox2HasContent) {
      expect_calls(tests(false));
      expect_effect(kBox, {});
      EXPECT_EQ(call(kBox2HasContent, kBox), c.box2);
    }
  }
}

TEST_P(BoxRowsTest, TheFramesRunThisStagesTypeAndStateTables) {
  const struct {
    const char* what;
    uint32_t entry, type, table, byte, size;
    std::vector<std::string> order;
  } cases[] = {
      {"closed", kBoxMain, 0, kBoxTypes, 3, 40, {"routine", "func_80051B68", "func_800341BC"}},
      {"open", kBoxMain, 1, kBoxTypes, 3, 40, {"routine", "func_80051B68", "func_800341BC"}},
      {"lid", kBoxMain, 2, kBoxTypes, 3, 0, {"routine"}},
      {"Box2", kBox2Main, 0, kBox2States, 8, 50, {"func_80051B68", "routine", "func_800341BC"}},
  };
  by_address = [this](const port_test::address_call& a) {
    order.push_back("routine");
    EXPECT_EQ(a.address, kRoutine);
    EXPECT_EQ(a.args[0], kBox);
    return 0u;
  };
  for (const auto& c : cases) {
    if (c.entry == 0) continue;  // a copy without Box2
    SCOPED_TRACE(c.what);
    order.clear();
    import_calls.clear();
    box(c.type, 2, 7);
    poke8(kBox + 1, 0xE2);
    poke16(kBox + 62, 0x0BAD);
    poke32(kBox + 72, 0x80000001);
    put_words(c.table, {0x801E0000, 0x801E0040, 0x801E0080});
    poke32(c.table + 4 * peek8(kBox + c.byte), kRoutine);
    // The table's routine, the draw-list entry (7) and the touch volume of
    // the size at the box (the point on the stack), whose hit word is then
    // cleared; the lid only runs its routine.
    {
      const port_test::expected_call routine = {kRoutine, {kBox}};
      const port_test::expected_call draw = {"func_80051B68", {kBox, 7u, 0u, 0u}};
      const port_test::expected_call volume = {
          "func_800341BC",
          {port_test::any_word, c.size, 0u, 0x8000u, 0xE2u, kBox + 72, 0x4000000u, 0u, 128u}};
      if (!c.size) {
        expect_calls({routine});
        expect_effect(kBox, {});
      } else {
        expect_calls(c.entry == kBox2Main
                         ? std::vector<port_test::expected_call>{draw, routine, volume}
                         : std::vector<port_test::expected_call>{routine, draw, volume});
        expect_effect(kBox, {{72, 4, 0}});
      }
    }
    EXPECT_EQ(call(c.entry, kBox), 0u);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(peek32(kBox + 72), c.size ? 0u : 0x80000001u);
    if (!c.size) continue;
    const auto draw = calls_of("func_80051B68")[0];
    EXPECT_EQ(std::vector<uint32_t>({draw.args[0], draw.args[1], draw.args[2], draw.args[3]}),
              (std::vector<uint32_t>{kBox, 7, 0, 0}));
    const auto v = calls_of("func_800341BC")[0];
    EXPECT_EQ(std::vector<uint32_t>({v.args[1], v.args[2], v.args[3], v.args[4], v.args[5], v.args[6], v.args[7],
                                     v.args[8]}),
              (std::vector<uint32_t>{c.size, 0, 0x8000, 0xE2, kBox + 72, 0x4000000, 0, 128}));
    EXPECT_EQ(volume_point, (std::vector<uint8_t>{100, 0, 0x6F, 0xFF, 0x2C, 0x01, 0xAD, 0x0B}));
  }
}

TEST_P(BoxRowsTest, TheWaitsPreferTalkOrAKnockBackOrANegativeHit) {
  const struct {
    const char* what;
    uint32_t entry;
    bool addressed;
    uint32_t hit, item, state, sub, type;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"Box: talk beats a strike", kBoxWait, true, 0xA0000001, 7, 1, 1, 0, {}},
      {"Box: knock-back", kBoxWait, false, 0x20000001, 7, 1, 2, 0, {}},
      {"Box: knock-back, empty", kBoxWait, false, 0x20000001, 255, 1, 0, 1, {317}},
      {"Box: negative hit", kBoxWait, false, 0x80000001, 7, 2, 0, 0, {}},
      {"Box: nothing", kBoxWait, false, 0x00000001, 7, 1, 0, 0, {}},
      {"Box2: negative hit beats talk", kBox2Wait, true, 0x80000000, 7, 3, 0, 0, {}},
      {"Box2: talk", kBox2Wait, true, 0x20000000, 7, 2, 0, 0, {}},
      {"Box2: nothing", kBox2Wait, false, 0x7FFFFFFF, 7, 1, 0, 0, {}},
  };
  for (const auto& c : cases) {
    if (c.entry == 0) continue;  // a copy without Box2
    SCOPED_TRACE(c.what);
    empty_sound_queue();
    poke32(kWork80Mask, 0x20000000);
    box(0, 2, c.item);
    poke8(kBox + 10, 3);
    poke32(kBox + 72, c.hit);
    poke32(kTalkTarget, c.addressed ? kBox : 0);
    {
      // What each case's frame does: the Box's talk (behaviour 1 over the
      // struck one), its knock-back after the content test, its opening
      // when empty (the lid from the 80-byte pool's first slot, the box
      // rebound and turned by +15 = 0, sound 317 at +56), its hit (the next
      // state); Box2's hit (state 3) and talk (state 2).
      const size_t i = size_t(&c - cases);
      const port_test::expected_call content = {"Sce_flag_test", {1029u}};
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> fields;
      switch (i) {
        case 0: fields = {{9, 2, 1}}; break;
        case 1:
          calls = {content};
          fields = {{9, 1, 2}};
          break;
        case 2:
          calls = opening_calls();
          for (const auto& f : opening_fields()) fields.push_back({f[0], f[1], f[2]});
          expect_effect(kWork80, as_fields(lid_made(kBox, box_pad)));
          break;
        case 3: fields = {{8, 1, 2}, {9, 1, 0}}; break;
        case 4: break;
        case 5: fields = {{8, 1, 3}}; break;
        case 6: fields = {{8, 1, 2}}; break;
        default: break;
      }
      expect_calls(calls);
      expect_effect(kBox, fields);
    }
    EXPECT_EQ(call(c.entry, kBox), 0u);
    EXPECT_EQ(u8(8), c.state);
    if (c.entry == kBoxWait) {
      EXPECT_EQ(u8(9), c.sub);
      EXPECT_EQ(u8(3), c.type);
      EXPECT_EQ(u8(10), c.addressed ? 0u : 3u);
    }
    EXPECT_EQ(queued_sound_ids(), c.sounds);
  }
}

TEST_P(BoxRowsTest, TheClosedBoxRunsItsSubStateThroughThisStagesTable) {
  put_words(kClosedSteps, {kBoxWait, kBoxGive, kBoxTurn});
  put_words(kBoxTypes, {kClosedBox, kBoxTurnPose, kBoxLidFly});
  box(0, 2, 7);
  poke32(kTalkTarget, kBox);
  // The closed box's routine (its wait takes the talk), the draw-list entry
  // and the touch volume.
  expect_calls({{kClosedBox, {kBox}},
                {"func_80051B68", {kBox, 7u, 0u, 0u}},
                {"func_800341BC",
                 {port_test::any_word, 40u, 0u, 0x8000u, 2u, kBox + 72, 0x4000000u, 0u, 128u}}});
  expect_effect(kBox, {{9, 2, 1}});
  EXPECT_EQ(call(kBoxMain, kBox), 0u);
  EXPECT_EQ(u8(9), 1u) << "the wait ran";
  EXPECT_TRUE(address_calls.empty());
}

// The state routine runs the entry of the box's state (+8) in this stage's
// table with the work, and returns its result; the box itself is left as it
// was.
TEST_P(BoxRowsTest, TheStateRoutineRunsTheEntryOfThisStagesTable) {
  by_address = [](const port_test::address_call&) { return 0x5Cu; };
  for (uint32_t state : {0u, 2u}) {
    SCOPED_TRACE(state);
    address_calls.clear();
    put_words(GetParam().states, {kRoutine, kRoutine + 0x40, kRoutine + 0x80});
    box(0, 2, 7);
    poke8(kBox + 8, state);
    const std::vector<uint8_t> before = bytes(kBox, 80);
    expect_calls({{kRoutine + 0x40 * state, {kBox}}});
    expect_effect(kBox, {});
    EXPECT_EQ(call(GetParam().state_dispatch, kBox), 0x5Cu);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine + 0x40 * state});
    EXPECT_EQ(address_calls[0].args[0], kBox);
    EXPECT_EQ(bytes(kBox, 80), before);
  }
}

// The content (kind 2: item 7 on list 0 for the Box, 1 for Box2, and the
// box's taken flag 1024 + 5), or with no item (255) the empty message of
// the list and no flag.
TEST_P(BoxRowsTest, TheHandOverHoldsThePlayerGivesTheContentAndEndsWhenTheTextCloses) {
  const struct {
    uint32_t item;
    bool second;
  } cases[] = {{7, false}, {7, true}, {255, false}, {255, true}};
  for (const auto& c : cases) {
    const uint32_t item = c.item;
    const bool second = c.second;
    if (second && kBox2Give == 0) continue;  // a copy without Box2
    SCOPED_TRACE(testing::Message() << (second ? "Box2" : "Box") << " item " << item);
    const bool given = item != 255;
    import_calls.clear();
    box(0, 2, item);
    const uint32_t step = second ? kBox + 9 : kBox + 10;
    if (second) {
      poke8(kBox + 8, 2);
    } else {
      poke8(kBox + 9, 1);
    }
    set_flag(1024 + 5, false);
    fill(kPlayer, 16, 0xEE);
    poke8(kPlayer + 1096, 0);
    const uint32_t entry = second ? kBox2Give : kBoxGive;
    holds = 0;
    const uint32_t at = step - kBox;
    const port_test::expected_call hold = {"func_80042238", {kPlayer}};
    expect_calls({hold});
    expect_effect(kBox, {});
    call(entry, kBox);
    EXPECT_EQ(peek8(step), 0u) << "waits for the hold";
    holds = 1;
    expect_calls({hold});
    expect_effect(kBox, {{at, 1, 1}});
    expect_player_held();
    call(entry, kBox);
    EXPECT_EQ(peek8(step), 1u);
    EXPECT_EQ(peek8(kPlayer + 8), 3u);
    EXPECT_EQ(peek8(kPlayer + 1096), 48u);
    const std::vector<uint32_t> message =
        given ? std::vector<uint32_t>{second ? 1u : 0u, 0, 7, 0}
              : std::vector<uint32_t>{second ? 1u : 0u, 2, 0, 0};
    std::vector<port_test::expected_call> calls = {
        {"Sce_flag_test", {1029u}}, {"func_8005C150", {message[0], message[1], message[2], message[3]}}};
    if (given) calls.push_back({"Sce_flag_on", {1029u}});
    expect_calls(calls);
    expect_effect(kBox, {{at, 1, 2}});
    call(entry, kBox);
    EXPECT_EQ(peek8(step), 2u);
    ASSERT_EQ(calls_of("func_8005C150").size(), 1u);
    const auto msg = calls_of("func_8005C150")[0];
    EXPECT_EQ((std::vector<uint32_t>{msg.args[0], msg.args[1], msg.args[2], msg.args[3]}), message);
    EXPECT_EQ(flag(1024 + 5), given);
    poke32(kTextMask, 0x08000000);
    expect_calls({});
    expect_effect(kBox, {});
    call(entry, kBox);
    EXPECT_EQ(peek8(step), 2u);
    poke32(kTextMask, 0x10000000);
    poke32(kTalkTarget, kBox);
    poke8(kPlayer, 0x01);
    // The player let go; the box back in its wait.
    expect_calls({{"func_80042314", {kPlayer}}});
    expect_effect(kBox, second ? std::vector<field_value>{{8, 1, 1}, {9, 1, 0}}
                               : std::vector<field_value>{{9, 1, 0}, {10, 1, 0}});
    expect_player_let_go();
    call(entry, kBox);
    EXPECT_EQ(calls_of("func_80042314").size(), 1u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    EXPECT_EQ(peek8(kBox + 8), 1u);
    EXPECT_EQ(peek8(kBox + 9), 0u);
    EXPECT_EQ(peek8(kBox + 10), 0u);
  }
}

TEST_P(BoxRowsTest, TheTurnStepsAQuarterTurnByThisStagesTiltTable) {
  box(0, 2, 9);
  poke8(kBox + 9, 2);
  poke32(kBox + 72, 0x20000000);
  int frames = 0;
  const int32_t quarter[] = {10, -20, 30, -40, 50, -60, 70, -80};
  while (peek8(kBox + 10) != 3 && frames < 40) {
    // Frames 1 to 16 pose the box at the turn step (the wobble's quarter
    // about z, the step about y) and advance the step from 60 to 12 (the
    // first also sounds 316 and sets the target 12); the 17th finds it
    // there.
    const uint32_t frame = uint32_t(frames) + 1;
    const uint32_t turn = (59 + frame) & 63;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    if (frame == 1) {
      calls.push_back({"Sound_call2", {316u, kBox + 56}});
      for (const auto& f : set_up_fields(0, false))
        if (f[0] >= 24 && f[0] < 56) fields.push_back({f[0], f[1], f[2]});
      fields.push_back({10, 1, 2});  // through step 1 into the posing step 2
      fields.push_back({15, 1, 12});
    }
    if (frame <= 16) {
      calls.push_back({"RotMatrixZ", {quarter[turn & 7], kBox + 24}});
      calls.push_back({"RotMatrixY", {turn * 64, kBox + 24}});
      fields.push_back({11, 1, (turn + 1) & 63});
    } else {
      fields.push_back({10, 1, 3});
    }
    if (frame <= 17) {
      expect_calls(calls);
      expect_effect(kBox, fields);
    }
    call(kBoxTurn, kBox);
    ++frames;
  }
  EXPECT_EQ(frames, 17);
  EXPECT_EQ(u8(11), 12u);
  ASSERT_EQ(rotations.size(), 32u);
  const int32_t tilt[] = {10, -20, 30, -40, 50, -60, 70, -80};
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t turn = (60 + i) & 63;
    EXPECT_EQ(rotations[2 * i], (rotation{"Z", tilt[turn & 7], kBox + 24}));
    EXPECT_EQ(rotations[2 * i + 1], (rotation{"Y", int32_t(turn * 64), kBox + 24}));
  }
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{316});
  // The open box's pose: a quarter of tilt 5 and the turn.
  rotations.clear();
  box(1, 2, 7);
  poke8(kBox + 11, 13);
  expect_calls({{"RotMatrixZ", {-60, kBox + 24}}, {"RotMatrixY", {13u * 64, kBox + 24}}});
  {
    std::vector<field_value> fields;
    for (const auto& f : set_up_fields(0, false))
      if (f[0] >= 24 && f[0] < 56) fields.push_back({f[0], f[1], f[2]});
    expect_effect(kBox, fields);
  }
  call(kBoxTurnPose, kBox);
  EXPECT_EQ(rotations, (std::vector<rotation>{{"Z", -60, kBox + 24}, {"Y", 13 * 64, kBox + 24}}));
}

TEST_P(BoxRowsTest, AStruckKindOneItemSixteenBoxThrowsItsLidWhichLetsOutThreeWorks) {
  constexpr uint32_t kLid = kWork80;  // slot 0, the first free
  also_writes_works_listed(kLid + 68, 1);  // the lid counts down its box's timer
  box(0, 1, 16);
  poke32(kBox + 72, 0x20000001);
  poke8(kBox + 15, 4);
  poke32(kWork960Mask, 0);
  std::vector<field_value> identity;
  for (const auto& f : set_up_fields(0, false))
    if (f[0] >= 24 && f[0] < 56) identity.push_back({f[0], f[1], f[2]});
  // Struck with nothing to give (kind 1 item 16): the lid from the 80-byte
  // pool's first slot, the box open, rebound and turned by +15 = 4, sound
  // 317.
  expect_calls({{"func_80031734"},
                {"func_8002F9C4", {kLid, kLid + 3}},
                {"func_8002F9C4", {kBox, kBox + 3}},
                {"RotMatrixY", {4u * 64, kBox + 24}},
                {"Sound_call2", {317u, kBox + 56}}});
  {
    std::vector<field_value> fields = identity;
    fields.push_back({3, 1, 1});
    expect_effect(kBox, fields);
  }
  expect_effect(kLid, as_fields(lid_made(kBox, box_pad)));
  EXPECT_EQ(call(kBoxWait, kBox), 0u);
  EXPECT_EQ(peek8(kLid + 3), 2u);
  EXPECT_EQ(peek32(kLid + 68), kBox);
  EXPECT_EQ(peek_s16(kLid + 58), -180);
  EXPECT_EQ(u8(3), 1u) << "the box is open";
  poke8(kLid + 15, 2);
  // Thrown: the three parts (kind 1 item 16) in the same frame, 32 up with
  // the speed then 4 less, the pose by the box's step 60 and its own 2.
  expect_calls({{"func_80031418"},
                {"func_80031418"},
                {"func_80031418"},
                {"RotMatrixZ", {200u, kLid + 24}},
                {"RotMatrixY", {2u * 64, kLid + 24}}});
  {
    std::vector<field_value> fields = identity;
    for (const field_value& f : std::vector<field_value>{
             {9, 1, 2}, {58, 2, uint32_t(-212) & 0xFFFF}, {72, 4, 0xFF2C0000}, {76, 4, 0x1C0000}})
      fields.push_back(f);
    expect_effect(kLid, fields);
  }
  // The box's turn advanced; the three works at the box facing 0, 1536 and
  // 3072, from the 960-byte pool's first slots.
  expect_effect(kBox, {{11, 1, 61}});
  for (uint32_t i = 0; i < 3; ++i) expect_effect(kWork960 + 960 * i, as_fields(part_made(box_pad, 1536 * i)));
  call(kBoxLidFly, kLid);
  EXPECT_EQ(peek_s16(kLid + 58), -212) << "32 units up";
  const uint32_t facings[] = {0, 1536, 3072};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t w = kWork960 + 960 * i;
    EXPECT_EQ(peek8(w + 2), 16u) << i;
    EXPECT_EQ(peek16(w + 86), facings[i]) << i;
    EXPECT_EQ(peek_s32(w + 36), 300 * 65536) << i;
  }
  // Box2's parts: the same three works, skipping a slot the pool cannot give.
  if (kBox2InitParts) {
    box(0, 1, 16);
    poke32(kWork960Mask, 0xDFFFFFFF & ~(0x80000000u >> 9));  // slots 2 and 9 free
    expect_calls({{"func_80031418"}, {"func_80031418"}, {"func_80031418"}});
    expect_effect(kBox, {});
    expect_effect(kWork960 + 960 * 2, as_fields(part_made(box_pad, 0)));
    expect_effect(kWork960 + 960 * 9, as_fields(part_made(box_pad, 1536)));
    call(kBox2InitParts, kBox);
    EXPECT_EQ(peek16(kWork960 + 960 * 2 + 86), 0u);
    EXPECT_EQ(peek16(kWork960 + 960 * 9 + 86), 1536u);
    EXPECT_EQ(peek32(kWork960Mask), 0xFFFFFFFFu);
  }
  // No free 80-byte work: no lid, the box stays closed.
  box(0, 1, 16);
  import_calls.clear();
  poke32(kWork80Mask, 0xFFFFFFFF);
  expect_calls({{"func_80031734"}});
  expect_effect(kBox, {});
  EXPECT_EQ(call(kBoxInitWithLid, kBox), 0u);
  EXPECT_EQ(u8(3), 0u);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());
}

TEST_P(BoxRowsTest, BothBurstsWaitForAFreeEffectWorkThenReleaseTheBox) {
  for (uint32_t entry : {kBoxVanish, kBox2Vanish}) {
    if (entry == 0) continue;  // a copy without Box2
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    poke32(kWork80Mask, 0x20000000);
    poke32(kWork80Pending, 0);
    box(0, 2, 7);
    poke8(kBox + 8, 2);
    poke32(kWork72Mask, 0xFFFFFFFF);
    poke32(kWork72Mask + 4, 0xFFFFFFFF);
    expect_calls({{"func_80031618"}});
    expect_effect(kBox, {});
    EXPECT_EQ(call(entry, kBox), 0u);
    EXPECT_EQ(u8(0), 7u) << "tries again next frame";
    EXPECT_EQ(peek32(kWork80Pending), 0u);
    poke32(kWork72Mask + 4, 0xFFFFFFFE);  // slot 63 free
    const uint32_t fx = kWork72 + 72 * 63;
    // The burst at the box, then the box released.
    expect_calls({{"func_80031618"}, {"func_80031A4C", {kBox}}});
    expect_effect(kBox, {{0, 1, 0}});
    expect_effect(fx, as_fields(burst_made(box_pad)));
    EXPECT_EQ(call(entry, kBox), 0u);
    EXPECT_EQ(peek16(fx + 2), 16768u);
    EXPECT_EQ(peek_s16(fx + 56), 100);
    EXPECT_EQ(peek_s16(fx + 58), -140);
    EXPECT_EQ(peek_s16(fx + 60), 300);
    EXPECT_EQ(u8(0), 0u);
    EXPECT_EQ(peek32(kWork80Pending), 0x20000000u);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, BoxRowsTest, testing::ValuesIn(kRowCopies),
                         [](const testing::TestParamInfo<box_rows_copy>& i) {
                           return std::string(i.param.name);
                         });

// The harbour's effect work release, reached here on its copy only.
class BoxFxReleaseTest : public BoxRowsTest {};

TEST_P(BoxFxReleaseTest, TheEffectWorkReleasesItselfToItsPool) {
  answer_import("func_80031988", [](const port_test::import_call&) { return 0u; });
  const uint32_t fx = kWork72 + 72 * 5;
  fill(fx, 72, 0x3A);
  expect_calls({{"func_80031988", {fx}}});
  expect_effect(fx, {});
  call(kFxRelease, fx);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{fx});
  EXPECT_EQ(bytes(fx, 72), std::vector<uint8_t>(72, 0x3A));
}

INSTANTIATE_TEST_SUITE_P(Copies, BoxFxReleaseTest, testing::Values(kRowCopies[0]),
                         [](const testing::TestParamInfo<box_rows_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace box_test
