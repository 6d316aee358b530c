// Stage 19's scripted sentry: the point-near-point test, the script
// interpreter's commands as byte scripts, the set-up, the frame step's
// wake range and services, sensing the player and the blocking box.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_sentry_test {

// Runs the sentry's routines by address on memory laid out by the fixture, and checks the work
// area at kWork, the imports called and the fake routines reached. The fixture first leaves the
// work as a finished set-up would. A test then pokes the few fields it cares about, states the
// expected calls and field changes, makes the call and reads the fields back. The expectations
// must be stated before the call they cover, and again before a second call. Script cases go
// through the interpreter alone, while step and sensing cases enter their routine directly, so the
// state that set-up or a script would have left must be poked by hand.
constexpr uint32_t kDispatch = 0x801076E8;
constexpr uint32_t kInit = 0x80107724;
constexpr uint32_t kScriptRun = 0x80107898;
constexpr uint32_t kStep = 0x80107DD4;
constexpr uint32_t kFree = 0x80108018;
constexpr uint32_t kSense = 0x8010896C;
constexpr uint32_t kBoxNear = 0x80108CAC;
constexpr uint32_t kBlockBox = 0x80108DB4;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPlayerX = 0x800B51C4;
constexpr uint32_t kPlayerZ = 0x800B51C8;
constexpr uint32_t kPlayerState = 0x800B51B9;
constexpr uint32_t kModes = 0x80117EBC;
constexpr uint32_t kActions = 0x80117ECC;
constexpr uint32_t kSubtypeRecs = 0x80117C94;
constexpr uint32_t kBlockCentre = 0x80117EF0;
constexpr uint32_t kBlockOn = 0x8011F494;
// The mode routines start at +0x100, past the last action at +0x80, so an address returned by
// called() names one action or one mode.
constexpr uint32_t kFakeRoutines = 0x801E0000;  // action i at +16 i
constexpr uint32_t kScript = 0x80117F10;
constexpr uint32_t kPicks = 0x80117F80;  // a script table of four addresses

class St19SentryTest : public st19_fixture::St19Test {
 protected:
  // Work, tables and player are put in a known state here, so a test that pokes nothing more has
  // an idle sentry with the player far away.
  St19SentryTest() {
    also_writes(0x8011F494, 1);  // the stage's blocking-box byte
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_800341BC", "func_80051B68",
            "func_80031824", "func_8002C8CC", "Sound_call2"});
    // The fixed answer 0x21 is what the step cases later expect in the word at +864.
    answer_import("func_8004B414", [](const port_test::import_call&) { return 0x21u; });
    // Random values are replayed in order and start again at the end of the list. With an empty
    // list the answer is 0, and the call is still counted.
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values[rand_calls % rand_values.size()];
      ++rand_calls;
      return v;
    });
    // Both address tables are overwritten, so that choosing an action or a mode shows up as a call
    // to a known address instead of running the real routine.
    for (uint32_t i = 0; i < 9; ++i) poke32(kActions + 4 * i, kFakeRoutines + 16 * i);
    for (uint32_t i = 0; i < 4; ++i) poke32(kModes + 4 * i, kFakeRoutines + 0x100 + 16 * i);
    fresh();
    place_player(20000, 20000);  // out of the wake range
  }
  // The sentry as the room's spawn list places it, over what its slot held
  // (the pool's pattern), and as its set-up leaves it (in mode 0): no map
  // result, scale 512 and colour 0x4210, the hit record clear, the attack
  // word, the first script from subtype 0's record, attack level 1, the
  // speed, timers and cleared words, animation 0 running, its home on its
  // place and heading; the action fields (targets, random value, table
  // address, flag) as no command has set them yet.
  void fresh() {
    as_placed(kWork, 0x01, 0x25, 0, 0, 0, 0, 0);
    poke32(kWork + 864, 0);
    // Halfwords are little-endian: the set-up test sees these same four as the words 0x02000200
    // and 0x42100200.
    put_halves(kWork + 344, {512, 512, 512, 0x4210});
    fill(kWork + 904, 8, 0);
    put_words(kWork + 892, {0x04800000});
    put_words(kWork + 852, {0x80117C94, 0x80117BF6});
    // The halfword 0x0100 clears the flags at +860 and puts 1, the attack level, at +861. The
    // second halfword clears the timer at +862.
    put_halves(kWork + 860, {0x0100, 0});
    // The word at +120 is cleared here and then given its address by the next line, so the two
    // lines must stay in this order.
    for (uint32_t at : {16u, 120u, 176u}) poke32(kWork + at, 0);
    poke32(kWork + 120, 0x80117EB0);
    for (uint32_t at : {68u, 72u, 110u}) poke16(kWork + at, 0);
    // One halfword clears both the wanted animation at +172 and the running one at +173. As they
    // are equal, a step ticks the animation instead of starting it.
    put_halves(kWork + 172, {0});
    poke8(kWork + 11, 0);
    put_halves(kWork + 840, {0, 0, 0, 0, 0});
    put_halves(kWork + 868, {0, 0, 0});
    poke32(kWork + 884, 0);
    poke16(kWork + 888, 0);
  }
  // Coordinates are stored in 16 bits, so a negative one goes in as its two's complement: -8000
  // becomes 0xE0C0.
  void place_player(int x, int z) {
    poke16(kPlayerX, uint16_t(x));
    poke16(kPlayerZ, uint16_t(z));
  }
  void place_sentry(int x, int z) {
    poke16(kWork + 20, uint16_t(x));
    poke16(kWork + 24, uint16_t(z));
  }
  void put_script(uint32_t at, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < b.size(); ++i) poke8(at + uint32_t(i), b[i]);
  }
  // A record is 56 bytes: the idle table at +0, the table used after noticing the player at +16,
  // the hurt table at +32, and at +48 four halfwords with the half-sizes of the home box and the
  // notice box. Subtype 2 therefore starts 112 bytes in.
  uint32_t rec(uint32_t subtype) { return kSubtypeRecs + 56 * subtype; }
  std::vector<uint32_t> rand_values;
  size_t rand_calls = 0;
};

// Half-sizes c = 100, d = 50 around a = (0, 0): b's differences a - b.
TEST_F(St19SentryTest, BoxNearTakesMinusHalfSizeAsNearAndPlusHalfSizeAsNot) {
  // The range is half open on both axes: a difference d is near when -half <= d < half. With
  // half-size 100, -100 is in and 100 is out.
  const struct {
    int dx, dz;
    uint32_t near;
  } cases[] = {
      {-100, 0, 1}, {100, 0, 0}, {99, 49, 1}, {-101, 0, 0}, {0, -50, 1}, {0, 50, 0}, {0, 0, 1},
  };
  const uint32_t a = 0x80117FA0, b = 0x80117FA8;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
    // The second halfwords, 0x7777 and 0x1111, are far apart, so a test that also compared them
    // would fail the near cases.
    put_halves(a, {0, 0x7777, 0, 0});
    // With a at the origin, storing -dx and -dz makes a - b come out as exactly dx and dz.
    put_halves(b, {-c.dx, 0x1111, -c.dz, 0});
    EXPECT_EQ(call(kBoxNear, a, b, 100, 50), c.near);
  }
}

// Each case: a byte script at kScript run in mode 1 with the player out of
// the wake range (the action does not run), from home (1000, 2000).
TEST_F(St19SentryTest, ScriptCommandsSetTheirActionUpToTheWaitMarker) {
  // A field is given by its offset from kWork, its width of 1, 2 or 4 bytes and the value expected
  // there.
  struct expect {
    uint32_t field, bytes, value;
  };
  const struct {
    const char* what;
    // The first byte is run as an opcode even when it looks like a marker; the marker test comes
    // after a command. The 0x90 jump counts from its operand's address: with the operand at +1, a
    // jump of 2 lands on +3, where 0x41 ends the run.
    std::vector<uint8_t> script;
    // Runs after the common pokes, so a case can override them, as 0x94 does to start out armed.
    std::function<void()> before;
    uint32_t action;  // +9 afterwards
    // The resume point is one past the marker: four script bytes with the marker last give 4.
    uint32_t resumes;  // +856 - kScript
    // Operands are scaled differently by command. Speeds and offsets are signed and times 16: 0xFE
    // gives -32, or 0xFFE0, and 3 added to home x 1000 gives 1048. The timer of 0x01 is also times
    // 16 (3 gives 48), but that of 0x04 is times 8 (10 gives 80), while 0x07 stores its 200
    // unscaled. 0x95 adds 0x800 and wraps at 0x1000, so 0x1234 becomes 0x0A34.
    std::vector<expect> fields;
  } cases[] = {
      {"0x01 animation and timer", {0x01, 5, 3, 0x40}, nullptr, 1, 4, {{172, 1, 5}, {862, 2, 48}}},
      {"0x02 animation 3 kept while another plays", {0x02, 3, 2, 0x40},
       [this] { poke8(kWork + 172, 2); poke16(kWork + 862, 9); }, 2, 4,
       {{172, 1, 2}, {888, 2, 1}, {862, 2, 0}, {884, 4, 0x80117E94}}},
      {"0x02 animation 3 taken from animation 0", {0x02, 3, 0, 0x40}, nullptr, 2, 4,
       {{172, 1, 3}, {888, 2, 1}, {884, 4, 0x80117E8C}}},
      {"0x03 move to home plus offset", {0x03, 4, 0xFE, 3, 0xFF, 0x40}, nullptr, 3, 6,
       {{172, 1, 4}, {68, 2, 0xFFE0}, {868, 2, 1048}, {870, 2, 1984}}},
      {"0x04 timed move", {0x04, 7, 0xFC, 10, 0x40}, nullptr, 4, 5,
       {{172, 1, 7}, {68, 2, 0xFFC0}, {862, 2, 80}}},
      {"0x05 the call sounds, step cleared", {0x05, 0x40},
       [this] { poke8(kWork + 10, 9); }, 5, 2, {{10, 1, 0}}},
      {"0x06 step cleared", {0x06, 0x7F}, [this] { poke8(kWork + 10, 9); }, 6, 2,
       {{10, 1, 0}}},
      {"0x07 animation and parameter", {0x07, 2, 200, 0x40}, nullptr, 7, 4,
       {{172, 1, 2}, {100, 2, 200}}},
      {"0x08 wander with two random values", {0x08, 1, 3, 10, 4, 0x40},
       [this] {
         // The first value leaves its low byte, 0x34, at +870. The second, 0x5678, leaves 0x38,
         // its low six bits, at +872.
         rand_values = {0x1234, 0x5678};
         poke8(kWork + 10, 9);
       },
       8, 6,
       {{172, 1, 1}, {68, 2, 48}, {868, 2, 80}, {870, 2, 0x34}, {872, 2, 0x38}, {888, 2, 1},
        {10, 1, 0}, {884, 4, 0x80117E9C}}},
      {"0x09 move relative to the player is action 3", {0x09, 2, 5, 1, 0xFF, 0x40}, nullptr, 3, 6,
       {{172, 1, 2}, {68, 2, 80}, {868, 2, 20016}, {870, 2, 19984}}},
      {"0x90 rel 1 tests the byte after the jump", {0x90, 0x01, 0x40}, nullptr, 0xAA, 3, {}},
      {"0x90 jumps over a byte", {0x90, 0x02, 0xFF, 0x41}, nullptr, 0xAA, 4, {}},
      {"0x92 arms", {0x92, 0x40}, nullptr, 0xAA, 2, {{892, 4, 0x04800001}, {860, 1, 0x03}}},
      {"0x93 arms strong", {0x93, 0x40}, nullptr, 0xAA, 2, {{892, 4, 0x05800001}, {860, 1, 0x03}}},
      {"0x94 disarms", {0x94, 0x40}, [this] { poke8(kWork + 860, 0x03); }, 0xAA,
       2, {{892, 4, 0x04800000}, {860, 1, 0x01}}},
      {"0x95 turns about", {0x95, 0x40}, [this] { poke16(kWork + 86, 0x1234); },
       0xAA, 2, {{86, 2, 0x0A34}}},
      {"an unknown opcode only sets +9", {0x20, 0x40}, nullptr, 0x20, 2, {}},
      {"a marker byte read as an opcode only sets +9", {0x45, 0x92, 0x40}, nullptr, 0x45, 3,
       {{892, 4, 0x04800001}, {860, 1, 0x03}}},
      {"commands run on until a marker", {0x07, 1, 2, 0x01, 3, 4, 0x40}, nullptr, 1, 7,
       {{172, 1, 3}, {100, 2, 2}, {862, 2, 64}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    import_calls.clear();
    rand_values.clear();
    rand_calls = 0;
    // The sentry stands on its home, and the next line stores the same place at +840, from which
    // command 0x03 measures its target.
    place_sentry(1000, 2000);
    put_halves(kWork + 840, {1000, 0, 2000, 0});
    poke8(kWork + 8, 1);
    // 0xAA is no action, so a command that leaves +9 alone, such as a jump or an arming command,
    // can be told from one that sets it.
    poke8(kWork + 9, 0xAA);
    // Bit 0 is set beforehand so that arming must give 0x03 and disarming must return to 0x01; a
    // command that overwrote the whole byte would show.
    poke8(kWork + 860, 0x01);
    poke32(kWork + 856, kScript);
    put_script(kScript, c.script);
    if (c.before) c.before();
    // The expected imports follow from the first opcode: 0x05 plays two sounds at the sentry's
    // position, 0x08 draws two random values, and the other scripts call nothing.
    if (c.script[0] == 0x05) {
      expect_calls({{"Sound_call2", {429, kWork + 20}}, {"Sound_call2", {430, kWork + 20}}});
    } else if (c.script[0] == 0x08) {
      expect_calls({{"rand"}, {"rand"}});
    } else {
      expect_calls({});
    }
    // The mode, the action, the resume point and the command's fields.
    std::vector<field_value> effect = {{8, 1, 2}, {9, 1, c.action}, {856, 4, kScript + c.resumes}};
    for (const expect& e : c.fields) effect.push_back({e.field, e.bytes, e.value});
    expect_effect(kWork, effect);
    call(kScriptRun, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.action);
    EXPECT_EQ(peek32(kWork + 856), kScript + c.resumes);
    EXPECT_EQ(peek8(kWork + 8), 2u) << "the action's mode";
    for (const expect& e : c.fields) {
      // The read must be as wide as the field, or neighbouring bytes would enter the comparison.
      const uint32_t v = e.bytes == 1 ? peek8(kWork + e.field)
                         : e.bytes == 2 ? peek16(kWork + e.field)
                                        : peek32(kWork + e.field);
      EXPECT_EQ(v, e.value) << "+" << e.field;
    }
    if (c.script[0] == 0x05) {
      EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{429, 430}));
      EXPECT_EQ(args_of("Sound_call2", 1), (std::vector<uint32_t>{kWork + 20, kWork + 20}));
    }
    EXPECT_TRUE(called().empty()) << "the player is out of the wake range";
  }
}

// 0x03 with the player within 100: the command and the byte after it are
// dropped, the next command runs in the same call, +9 stays 3; the step
// then runs action 3.
TEST_F(St19SentryTest, MoveCommandIsDroppedWhileThePlayerIsNear) {
  place_sentry(1000, 2000);
  // The player is 99 away on both axes, just inside the range of 100.
  place_player(1099, 1901);
  poke8(kWork + 8, 1);
  poke32(kWork + 856, kScript);
  // The move takes bytes 0 to 4 and the 0x40 at 5 goes with it, so that marker does not end the
  // run. 0x92 at 6 then arms, and the marker at 7 ends it with the resume point at 8.
  put_script(kScript, {0x03, 4, 2, 3, 1, 0x40, 0x92, 0x40});
  // The marker runs the frame step once: action 3, the animation tick and
  // the attack volume of the set-up's level 1 with the command's word.
  expect_calls({{kFakeRoutines + 3 * 16, {kWork}},
                {"func_80032488", {kWork}},
                {"func_800341BC", {kWork + 896, 60, 0, 0x8000, 32, kWork + 904, 0x04800001, 0, 0}},
                {"func_8004B414", {kWork}}});
  effects_not_stated("the frame step's stores are the awake step case's to state; this case checks the dropped move");
  call(kScriptRun, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 172), 0u) << "the move's animation is not taken";
  EXPECT_EQ(peek16(kWork + 868), 0u);
  // The attack word already holds the armed bit when the step passes it on, which is why the
  // expected volume call above has 0x04800001.
  EXPECT_EQ(peek32(kWork + 892), 0x04800001u) << "the command after the dropped one ran";
  EXPECT_EQ(peek32(kWork + 856), kScript + 8);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFakeRoutines + 3 * 16}) << "action 3 ran once";
}

// 0x91 jumps to entry rand & 3 of the table +852, whose first byte is then
// tested for the marker.
TEST_F(St19SentryTest, PickJumpsToTheTablesEntryByRandom) {
  // Four separate targets, 8 bytes apart, let the resume address tell which entry was taken.
  const uint32_t scripts[] = {0x80117FC0, 0x80117FC8, 0x80117FD0, 0x80117FD8};
  for (uint32_t i = 0; i < 4; ++i) {
    poke32(kPicks + 4 * i, scripts[i]);
    put_script(scripts[i], {0x45});
  }
  // 6 & 3 is 2, so the third entry must be chosen; using 6 unmasked would read beyond the four
  // addresses.
  rand_values = {6};
  poke8(kWork + 8, 1);
  poke32(kWork + 852, kPicks);
  poke32(kWork + 856, kScript);
  put_script(kScript, {0x91});
  expect_calls({{"rand"}});
  // The 0x45 at the target ends the run at once instead of being run as an opcode, because the
  // byte reached by a jump gets the marker test.
  expect_effect(kWork, {{8, 1, 2}, {856, 4, scripts[2] + 1}});
  call(kScriptRun, kWork);
  EXPECT_EQ(peek32(kWork + 856), scripts[2] + 1);
  EXPECT_EQ(peek8(kWork + 8), 2u);
}

// A script whose only path is a pick back to itself never meets a marker:
// each call runs 256 commands and returns in mode 1 at its current byte.
TEST_F(St19SentryTest, JumpToSelfReturnsAfter256Commands) {
  // All four entries lead back to the script, so the loop does not depend on the random value.
  for (uint32_t i = 0; i < 4; ++i) poke32(kPicks + 4 * i, kScript);
  poke8(kWork + 8, 1);
  poke32(kWork + 852, kPicks);
  poke32(kWork + 856, kScript);
  put_script(kScript, {0x91});
  // A pick makes one rand call, so the number of calls counts the commands run. The limit keeps a
  // script without a marker from hanging the frame.
  const std::vector<port_test::expected_call> picks(256, port_test::expected_call("rand"));
  expect_calls(picks);
  expect_effect(kWork, {{8, 1, 1}, {856, 4, kScript}});  // still mode 1 at its own byte
  call(kScriptRun, kWork);
  EXPECT_EQ(rand_calls, 256u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 856), kScript);
  // Nothing is reset between the two calls; the second must go on from the mode and address the
  // first one left.
  expect_calls(picks);
  expect_effect(kWork, {{8, 1, 1}, {856, 4, kScript}});
  call(kScriptRun, kWork);
  EXPECT_EQ(rand_calls, 512u) << "goes on in the next frame";

  // A relative jump to its own operand's byte behaves the same.
  put_script(kScript, {0x90, 0xFF});
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1}, {856, 4, kScript}});
  call(kScriptRun, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_TRUE(called().empty());
}

TEST_F(St19SentryTest, SetUpFillsTheWorkAndSwitchesTheBlockingBoxOnlyForItsRoom) {
  const struct {
    uint8_t a, b, c;
    // The last three rows each differ from the first in one byte, so leaving out any one of the
    // three comparisons would fail a row.
    uint32_t on;
  } rooms[] = {{1, 25, 3, 1}, {0, 25, 3, 0}, {1, 24, 3, 0}, {1, 25, 2, 0}};
  for (const auto& r : rooms) {
    SCOPED_TRACE(testing::Message() << int(r.a) << " " << int(r.b) << " " << int(r.c));
    // The work is filled with a pattern instead of zeros, so a field that set-up must clear cannot
    // pass by having been zero already.
    fill_pattern(kWork, 960);
    import_calls.clear();
    // From here to the heading at +86 come the inputs set-up reads: the status byte, subtype 2,
    // mode 0, the place and the heading.
    poke8(kWork + 0, 0x01);
    poke8(kWork + 3, 2);
    poke8(kWork + 8, 0);
    put_halves(kWork + 20, {100, 5, 200, 7});
    poke16(kWork + 86, 300);
    // The switch is cleared for each room, since the first row turns it on and the later ones
    // expect it off.
    poke8(kBlockOn, 0);
    poke8(0x800C1B88, r.a);
    poke8(0x800C1B89, r.b);
    poke8(0x800C1B8A, r.c);
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
    // The stated changes cover what set-up must derive: the home is a copy of the place and
    // heading, and +852 points to subtype 2's record. The two-byte entry at +9 covers the action
    // and its step together.
    expect_effect(kWork, {{0, 1, 0x03},        {8, 1, 1},          {9, 2, 0},          {68, 2, 0},
                          {72, 2, 0},          {110, 2, 0},        {120, 4, 0x80117EB0}, {172, 1, 0},
                          {344, 4, 0x02000200}, {348, 4, 0x42100200}, {840, 2, 100},     {842, 2, 5},
                          {844, 2, 200},       {846, 2, 7},        {848, 2, 300},      {852, 4, rec(2)},
                          {856, 4, 0x80117BF6}, {860, 1, 0},       {861, 1, 1},        {892, 4, 0x04800000},
                          {904, 4, 0},         {908, 4, 0},        {11, 1, 0},         {16, 4, 0},
                          {84, 2, 0},          {88, 2, 0},         {176, 4, 0},        {862, 2, 0},
                          {864, 4, 0}});
    expect_effect(kBlockOn, 1, {{0, 1, r.on}});
    call(kInit, kWork);
    EXPECT_EQ(peek8(kBlockOn), r.on);
    EXPECT_EQ(peek8(kWork + 0), 0x03u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek16(kWork + 9), 0u);
    EXPECT_EQ(peek32(kWork + 852), rec(2));
    EXPECT_EQ(peek32(kWork + 856), 0x80117BF6u);
    EXPECT_EQ(peek8(kWork + 860), 0u);
    EXPECT_EQ(peek8(kWork + 861), 1u);
    EXPECT_EQ(peek32(kWork + 892), 0x04800000u);
    EXPECT_EQ(words(kWork + 904, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(words(kWork + 840, 2), words(kWork + 20, 2)) << "home";
    EXPECT_EQ(peek16(kWork + 848), 300u);
    EXPECT_EQ(peek32(kWork + 120), 0x80117EB0u);
    EXPECT_EQ(peek8(kWork + 172), 0u);
    EXPECT_EQ(peek16(kWork + 68), 0u);
    EXPECT_EQ(peek16(kWork + 72), 0u);
    EXPECT_EQ(peek16(kWork + 110), 0u);
    EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
    EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{0});
  }
}

TEST_F(St19SentryTest, DispatcherRunsTheModeAndFreeReleasesTheWork) {
  // Mode 2 selects the third table entry, which is the fake routine at +0x100 + 2 * 16.
  poke8(kWork + 8, 2);
  expect_calls({{kFakeRoutines + 0x100 + 32, {kWork}}});
  call(kDispatch, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFakeRoutines + 0x100 + 32});
  expect_calls({{"func_80031824", {kWork}}});
  call(kFree, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
}

TEST_F(St19SentryTest, SentryIsFrozenOutsideTheWakeRange) {
  place_sentry(0, 0);
  // The wake range is half open like the point test: a player at +8000 leaves the sentry frozen,
  // while -8000 further down wakes it.
  place_player(8000, 0);
  poke8(kWork + 0, 0x02);
  poke8(kWork + 861, 1);
  // A y of 0x55 marks the position, so a copy to the start position at +44 would show as 0x55 at
  // +46.
  poke16(kWork + 20 + 2, 0x55);
  expect_calls({});
  // An empty list states that a frozen step changes nothing in the work.
  expect_effect(kWork, {});
  call(kStep, kWork);
  EXPECT_TRUE(called().empty());
  EXPECT_TRUE(import_calls.empty());
  EXPECT_EQ(peek16(kWork + 46), 0u) << "no previous-position copy";

  place_player(-8000, 7999);
  // The attack volume with its slot id 32 and the set-up's attack word.
  expect_calls({{kFakeRoutines, {kWork}},
                {"func_80032488", {kWork}},
                {"func_800341BC", {kWork + 896, 60, 0, 0x8000, 32, kWork + 904, 0x04800000, 0, 0}},
                {"func_80051B68", {kWork, 3, 0xFFFFFFFF, 0}},
                {"func_8004B414", {kWork}},
                {"func_8002C8CC", {kWork, 48, 512, 0}}});
  // The colour, the start copies (the kept y among them), the attack point
  // from part 0, the map's result.
  const std::vector<uint8_t> before = bytes(kWork, 960);
  std::vector<field_value> awake = start_copies(before);
  // The attack point at +896 is expected to be a byte-for-byte copy of the eight bytes of part 0
  // at +384.
  for (uint32_t k = 0; k < 8; ++k) awake.push_back({896 + k, 1, before[384 + k]});
  expect_effect(kWork, merged({awake, {{350, 2, 0x4210}, {44, 4, 0x00550000}, {864, 4, 0x21}, {904, 4, 0}}}));
  call(kStep, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFakeRoutines}) << "awake at -8000";
  EXPECT_EQ(peek16(kWork + 46), 0x55u);
}

TEST_F(St19SentryTest, AwakeStepRunsTheActionAnimatesOffersItsAttackAndCollides) {
  place_sentry(0, 0);
  place_player(5000, 5000);  // outside every box of subtype 0's empty record
  poke8(kWork + 0, 0x02);
  // Slot id 9 must come back as the fifth argument of the attack volume call; the frozen test's
  // awake half expects 32 there instead.
  poke8(kWork + 1, 9);
  poke8(kWork + 9, 4);
  // The wanted animation 6 differs from the running 5, so the step must start it and then record 6
  // at +173.
  poke8(kWork + 172, 6);
  poke8(kWork + 173, 5);
  poke8(kWork + 861, 1);
  poke32(kWork + 892, 0x04800001);
  // Nonzero beforehand, so that the clearing of the hit word can be seen.
  poke32(kWork + 904, 0x12345678);
  // The halves 11, 22 and 33, 44 read as the words 0x0016000B and 0x002C0021 once they are copied
  // to the attack point.
  put_halves(kWork + 384, {11, 22, 33, 44});
  poke16(kWork + 350, 0x7FFF);
  // The blocking box is on but far away: its result (0) joins the map's.
  poke8(kBlockOn, 1);
  put_halves(kBlockCentre, {3000, 0, 3000, 0});
  // The order matters: the action runs first so that the animation, the attack volume and the
  // collision use what it has set for this frame.
  expect_calls({{kFakeRoutines + 4 * 16, {kWork}},
                {"func_800322A8", {kWork, 6, 0}},
                {"func_800341BC", {kWork + 896, 60, 0, 0x8000, 9, kWork + 904, 0x04800001, 0, 0}},
                {"func_80051B68", {kWork, 3, 0xFFFFFFFF, 0}},
                {"func_8004B414", {kWork}},
                {"func_8002C8CC", {kWork, 48, 512, 0}}});
  // The colour, the start copies, the animation, the attack point, the hit
  // word cleared and the map's result.
  expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                               {{350, 2, 0x4210}, {173, 1, 6}, {896, 4, 0x0016000B}, {900, 4, 0x002C0021},
                                {904, 4, 0}, {864, 4, 0x21}}}));
  call(kStep, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFakeRoutines + 4 * 16});
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{6}) << "a new animation starts";
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_EQ(peek8(kWork + 173), 6u);
  EXPECT_EQ(words(kWork + 896, 2), (std::vector<uint32_t>{0x0016000B, 0x002C0021}))
      << "the attack point at part 0";
  EXPECT_EQ(words(kWork + 384, 2), (std::vector<uint32_t>{0x0016000B, 0x002C0021}));
  // This must stop the test on failure, since the loop below indexes the first recorded call.
  ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
  std::vector<uint32_t> attack;
  for (size_t i = 0; i < 9; ++i) attack.push_back(calls_of("func_800341BC")[0].args[i]);
  EXPECT_EQ(attack,
            (std::vector<uint32_t>{kWork + 896, 60, 0, 0x8000, 9, kWork + 904, 0x04800001, 0, 0}));
  EXPECT_EQ(args_of("func_80051B68", 1), std::vector<uint32_t>{3});
  EXPECT_EQ(args_of("func_80051B68", 2), std::vector<uint32_t>{0xFFFFFFFF});
  EXPECT_EQ(peek32(kWork + 904), 0u) << "the hit word is cleared";
  EXPECT_EQ(peek32(kWork + 864), 0x21u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{48});
  EXPECT_EQ(args_of("func_8002C8CC", 2), std::vector<uint32_t>{512});

  // Same animation: one tick; armed: no draw list; no attack level, no
  // volume; not drawn, no shadow.
  import_calls.clear();
  // The work is not laid out again: +173 still holds 6 from the first step, which is what makes
  // this one a tick.
  poke8(kWork + 0, 0x01);
  poke8(kWork + 860, 0x02);
  poke8(kWork + 861, 0);
  expect_calls({{kFakeRoutines + 4 * 16, {kWork}}, {"func_80032488", {kWork}}, {"func_8004B414", {kWork}}});
  expect_effect(kWork, {{864, 4, 0x21}});
  call(kStep, kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_TRUE(calls_of("func_800322A8").empty());
  EXPECT_TRUE(calls_of("func_800341BC").empty());
  EXPECT_TRUE(calls_of("func_80051B68").empty());
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
}

// Subtype 1: home box 1000 x 1000, notice box 500 x 500, home and sentry at
// the origin, the player at (10, 10).
class St19SentrySenseTest : public St19SentryTest {
 protected:
  St19SentrySenseTest() {
    poke8(kWork + 3, 1);
    // The boxes differ in size, so a player can stand inside the home box yet outside the notice
    // box, as at (500, 0).
    put_halves(rec(1) + 48, {1000, 1000, 500, 500});
    place_sentry(0, 0);
    place_player(10, 10);
    poke8(kWork + 8, 2);
    poke8(kWork + 861, 1);
    // This value matches no table of the record, so the tests can tell whether sensing replaced
    // the table or left it alone.
    poke32(kWork + 852, 0xDEAD0000);
    poke32(kWork + 856, kScript);
  }
};

TEST_F(St19SentrySenseTest, SentryInAnimation0NoticesOnlySomePlayerStates) {
  const struct {
    uint32_t anim, state;
    // In animation 0 the states 0, 1, 4, 5 and 6 hide the player. In animation 1 two of those same
    // states, 0 and 5, no longer do.
    bool notices;
  } cases[] = {
      {0, 0, false}, {0, 1, false}, {0, 2, true},  {0, 3, true}, {0, 4, false}, {0, 5, false},
      {0, 6, false}, {0, 7, true},  {0, 12, true}, {1, 0, true}, {1, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "animation " << c.anim << " state " << c.state);
    // A case that notices changes the flags, mode, table and script, so all four are put back
    // before the next one.
    poke8(kWork + 860, 0);
    poke8(kWork + 8, 2);
    poke32(kWork + 852, 0xDEAD0000);
    poke32(kWork + 856, kScript);
    poke8(kWork + 172, c.anim);
    poke8(kPlayerState, c.state);
    expect_calls({});
    // Noticing sets bit 0 of the flags, moves to the table at +16 of the record and returns to
    // mode 1, so that the new script is read from its start. No rand call is expected: the script
    // is not picked at random.
    expect_effect(kWork, {{8, 1, c.notices ? 1u : 2u},
                          {852, 4, c.notices ? rec(1) + 16 : 0xDEAD0000u},
                          {856, 4, c.notices ? 0x80117C54u : kScript},
                          {860, 1, c.notices ? 1u : 0u}});
    call(kSense, kWork);
    EXPECT_EQ(peek8(kWork + 860), c.notices ? 1u : 0u);
    EXPECT_EQ(peek32(kWork + 856), c.notices ? 0x80117C54u : kScript);
    EXPECT_EQ(peek32(kWork + 852), c.notices ? rec(1) + 16 : 0xDEAD0000u);
    EXPECT_EQ(peek8(kWork + 8), c.notices ? 1u : 2u);
  }
}

TEST_F(St19SentrySenseTest, WithAttackLevel0TheSentryNoticesButKeepsItsScript) {
  // Attack level 0 is the one change that matters here; animation 1 makes sure the player's state
  // cannot prevent the noticing.
  poke8(kWork + 861, 0);
  poke8(kWork + 172, 1);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 2}, {856, 4, kScript}, {860, 1, 1}});
  call(kSense, kWork);
  EXPECT_EQ(peek8(kWork + 860), 1u);
  EXPECT_EQ(peek32(kWork + 856), kScript);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  // Outside the notice box but in the home box: not noticed.
  poke8(kWork + 860, 0);
  // 500 is the plus edge of the notice box and so already outside it, but well within the home box
  // of 1000.
  place_player(500, 0);
  expect_calls({});
  expect_effect(kWork, {{860, 1, 0}});
  call(kSense, kWork);
  EXPECT_EQ(peek8(kWork + 860), 0u);
}

TEST_F(St19SentrySenseTest, LeavingTheHomeBoxForgetsThePlayerAndBringsBackTheIdleTable) {
  // Bit 0 is the noticed flag and bit 1 the armed flag. Leaving the home box must clear the first
  // and keep the second, so 0x03 becomes 0x02.
  poke8(kWork + 860, 0x03);
  expect_calls({});
  expect_effect(kWork, {{860, 1, 0x03}});
  call(kSense, kWork);
  EXPECT_EQ(peek8(kWork + 860), 0x03u) << "still in the home box";
  place_player(1000, 0);
  expect_calls({});
  // The table changes but the script address and mode do not, so the idle table takes effect when
  // a later pick reads +852.
  expect_effect(kWork, {{852, 4, rec(1)}, {856, 4, kScript}, {860, 1, 0x02}});
  call(kSense, kWork);
  EXPECT_EQ(peek8(kWork + 860), 0x02u);
  EXPECT_EQ(peek32(kWork + 852), rec(1));
  EXPECT_EQ(peek32(kWork + 856), kScript) << "the running script goes on";
}

// The hurt test reads bit 27 of the hit word: a hit's kind, not its damage.
TEST_F(St19SentrySenseTest, HurtByKindBit27RestartsTheHurtScript) {
  // The last two rows set the bits below 24 and the top byte without bit 27, so a test for any
  // nonzero hit word would fail them. At level 2 the hurt script starts but the table stays as it
  // was.
  const struct {
    uint32_t hit;
    uint32_t level;
    bool hurt;
    uint32_t table;
  } cases[] = {
      {0x08000000, 1, true, rec(1) + 32},
      {0x08000000, 2, true, 0xDEAD0000},
      {0x00FFFFFF, 1, false, 0xDEAD0000},
      {0xF7000000, 1, false, 0xDEAD0000},
  };
  // This is outside both boxes, so noticing the player cannot change the script and hide the
  // result of the hurt test.
  place_player(5000, 5000);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit << " level " << c.level);
    poke8(kWork + 8, 2);
    poke8(kWork + 9, 5);  // the hurt test comes before the action test
    poke32(kWork + 852, 0xDEAD0000);
    poke32(kWork + 856, kScript);
    poke32(kWork + 904, c.hit);
    poke8(kWork + 861, c.level);
    expect_calls({});
    expect_effect(kWork, {{8, 1, c.hurt ? 1u : 2u}, {852, 4, c.table}, {856, 4, c.hurt ? 0x80117C74u : kScript}});
    call(kSense, kWork);
    EXPECT_EQ(peek32(kWork + 856), c.hurt ? 0x80117C74u : kScript);
    EXPECT_EQ(peek8(kWork + 8), c.hurt ? 1u : 2u);
    EXPECT_EQ(peek32(kWork + 852), c.table);
  }
}

// Box centre (0, 0), half-sizes 170 x 250: the axes of the move that lead
// into it are undone, with their 16.16 words.
TEST_F(St19SentryTest, BlockingBoxUndoesTheAxesThatLeadIntoIt) {
  const struct {
    const char* what;
    // px and pz are the place before the move, x and z the place after it, and ex and ez the place
    // expected once the box has acted.
    int px, pz, x, z;
    // Bit 0 stands for x undone and bit 1 for z. From (-200, 0) to (-100, 100), x alone ends
    // inside at (-100, 0), but z alone ends at (-200, 100), outside the 170, so z is kept and the
    // result is 1.
    uint32_t result;
    int ex, ez;
  } cases[] = {
      {"outside", -400, 0, -300, 0, 0, -300, 0},
      {"x leads in", -200, 0, -100, 0, 1, -200, 0},
      {"z leads in", 0, -300, 0, -200, 2, 0, -200 - 100},
      {"diagonal, only x leads in", -200, 0, -100, 100, 1, -200, 100},
      {"diagonal, both lead in", 0, 0, 10, 10, 3, 0, 0},
  };
  put_halves(kBlockCentre, {0, 0, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_halves(kWork + 20, {c.x, 0, c.z, 0});
    // The position is held twice, as a halfword and as a 16.16 word. Converting to unsigned before
    // the shift keeps negatives well defined: -300 becomes 0xFED40000.
    poke32(kWork + 28, uint32_t(c.x) << 16);
    poke32(kWork + 36, uint32_t(c.z) << 16);
    // The start position at +44, with its words at +52 and +60, is where an undone axis gets its
    // value back from.
    put_halves(kWork + 44, {c.px, 0, c.pz, 0});
    poke32(kWork + 52, uint32_t(c.px) << 16);
    poke32(kWork + 60, uint32_t(c.pz) << 16);
    expect_calls({});
    // The cast to 16 bits drops the sign extension, so -200 is expected as 0xFF38 in a two-byte
    // field. Both forms of an axis must be restored together, or halfword and word would disagree.
    expect_effect(kWork, {{20, 2, uint32_t(uint16_t(c.ex))},
                          {24, 2, uint32_t(uint16_t(c.ez))},
                          {28, 4, uint32_t(c.ex) << 16},
                          {36, 4, uint32_t(c.ez) << 16}});
    EXPECT_EQ(call(kBlockBox, kWork), c.result);
    EXPECT_EQ(int16_t(peek16(kWork + 20)), c.ex);
    EXPECT_EQ(int16_t(peek16(kWork + 24)), c.ez);
    EXPECT_EQ(peek32(kWork + 28), uint32_t(c.ex) << 16);
    EXPECT_EQ(peek32(kWork + 36), uint32_t(c.ez) << 16);
  }
}

}  // namespace st19_sentry_test
