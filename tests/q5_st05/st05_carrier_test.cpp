// Stage 05's street machine: the carrier's and the gunner's start-ups and
// frames (variants, gunner, crew, ball, following the carrier, wheels), and
// the carrier's way over its waypoints.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st05/st05_fixture.h"

namespace st05_carrier_test {

using namespace st05_fixture;

// The gunner frame's own calls around its state routine: the random word,
// the state, the animation (advanced, or animation `restart` started at
// frame 0), the part matrices; `tail` after them (shadow, draw list, crew).
std::vector<port_test::expected_call> gunner_frame(uint32_t state,
                                                   std::vector<port_test::expected_call> tail,
                                                   int restart = -1) {
  std::vector<port_test::expected_call> calls{{"rand", {}}, {state, {kGunner}}};
  if (restart < 0)
    calls.push_back({"func_80032538", {kGunner}});
  else
    calls.push_back({"func_80032304", {kGunner, uint32_t(restart), 0u}});
  calls.push_back({"func_8003346C", {kGunner}});
  calls.insert(calls.end(), tail.begin(), tail.end());
  return calls;
}
const port_test::expected_call kGunnerShadow{"func_8002C8CC", {kGunner, 128u, 512u, 1u}};
const port_test::expected_call kGunnerDrawn{"func_80051B68",
                                            {kGunner, 1u, uint32_t(-1), 0x1000008u}};
const port_test::expected_call kCrewPlaced{"func_80030150", {kCrew + 28, kCrew + 20}};

// ---- start-up ---------------------------------------------------------------------

// The variants by the subtype byte: state, behaviour, flags, and whether
// the route, speeds and registries are set up.
TEST_F(St05CarrierTest, EachSubtypeStartsItsVariant) {
  // The start-up's calls: the gunner's work, the ground under the carrier,
  // its model, its hit record (class-record byte 15, -512), the ball for
  // the third route's carrier, animation 0 at frame 0.
  const auto init_calls = [](bool ball) {
    std::vector<port_test::expected_call> calls{{"func_80031418", {}},
                                                {"func_80048E6C", {kCarrier}},
                                                {"func_8002F9C4", {kCarrier, kCarrier + 3}},
                                                {"func_80036478", {kCarrier + 812, 0x33u, uint32_t(-512)}}};
    if (ball) calls.push_back({"func_80031518", {}});
    calls.push_back({"func_800322A8", {kCarrier, 0u, 0u}});
    return calls;
  };
  struct variant_case {
    uint32_t subtype, state, behaviour, flags;
    bool routed;
  };
  const variant_case cases[] = {
      {0x22, 6, 0, 0x000E, true},
      {0x41, 4, 0, 0x020E, false},
      {0x81, 5, 0, 0x0006, true},
      {0x01, 1, 5, 0x000E, true},
  };
  for (const variant_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    placed_carrier();
    used_work(kGunner);
    used_work(kCrew);
    used_ball();
    fill(kGunnerSlots, 36, 0);  // no carrier registered yet
    works = {kGunner, kCrew};
    poke8(kCarrier + 3, c.subtype);
    poke8(kCarrier + 12, 0x53);  // heading 3 eighths, high nibble 5
    poke8(kCarrier, 0xA5);       // drawn by the start-up, the other bits kept
    put_words(kCarrier + 384, {0x00C80064, 0x0000012C});  // root 100, 200, 300
    const uint32_t s = c.subtype & 0x1F;
    const uint32_t life = (8 + 2 * s) * 32;  // class-record byte 10 + s, times 32
    // The carrier: the variant, the subtype index, heading 3 eighths, the
    // life, the probe record, the ground -40 in +22 and +32, the scale, the
    // cleared timers and hit words, the gunner, the alarm life 320.
    std::vector<field_value> carrier{{0, 1, 0xA7},          {3, 1, s},
                                     {8, 1, c.state},       {9, 1, c.behaviour},
                                     {10, 1, 0},            {11, 1, 0},
                                     {12, 1, 0x50},         {16, 2, 0},
                                     {22, 2, 0xFFD8},       {32, 4, 0xFFD80000},
                                     {84, 2, 0},            {86, 2, 0x600},
                                     {88, 2, 0},            {100, 4, 0},
                                     {110, 2, life},        {120, 4, 0x8013143C},
                                     {176, 2, life},        {178, 2, life},
                                     {344, 2, 0x200},       {346, 2, 0x200},
                                     {348, 2, 0x200},       {350, 2, 0},
                                     {776, 2, c.flags},     {780, 4, 0},
                                     {784, 4, 0},           {796, 4, 0},
                                     {800, 4, 0},           {828, 4, kGunner},
                                     {848, 1, 0},           {851, 1, 0},
                                     {852, 4, 0},           {856, 4, 0},
                                     {860, 4, 320}};
    // The route's carriers: speed, acceleration and turn of the subtype,
    // next waypoint 1 (its place the target), current waypoint 0, coming
    // from 3, direction 2.
    if (c.routed) {
      carrier = with(carrier, {{68, 2, 8 + 2 * s}, {76, 2, 2 + 2 * s}, {102, 2, 16 * (s + 1)}});
      carrier = with(carrier, leg(kRoute + 20, kRoute, 100, uint32_t(-50) & 0xFFFF, 3, 2));
    }
    expect_calls(init_calls(s == 2));
    expect_effect(kCarrier, carrier);
    // The gunner stands on the root, with the placement word and the slot id.
    expect_effect(kGunner, {{0, 1, 1},
                            {2, 1, 26},
                            {3, 1, c.subtype},
                            {8, 4, 0},
                            {12, 1, 0x53},
                            {13, 1, 32},
                            {14, 2, 0},
                            {20, 4, 0x00C80064},
                            {24, 4, 0x0000012C},
                            {28, 4, 100u << 16},
                            {32, 4, 200u << 16},
                            {36, 4, 300u << 16}});
    // The third route's carrier makes the ball (class 13); nobody holds it
    // here, for the second route has no gunner.
    if (s == 2) expect_effect(kBall, {{0, 1, 1}, {2, 1, 13}, {3, 1, 0}});
    if (c.routed) {
      expect_registered(s, kGunner, kCarrier);
    } else {
      expect_not_registered();
    }
    // The third route's ball in the ball word.
    expect_effect(kBallWord, 4, s == 2 ? std::vector<field_value>{{0, 4, kBall}}
                                       : std::vector<field_value>{});
    // The variant without a route keeps what the work held there.
    const std::vector<uint8_t> before = bytes(kCarrier, 960);
    const auto held16 = [&](uint32_t o) { return uint32_t(before[o] | before[o + 1] << 8); };
    const auto held32 = [&](uint32_t o) { return held16(o) | held16(o + 2) << 16; };
    call(kCarrierInit, kCarrier);
    EXPECT_EQ(peek8(kCarrier), 0xA7u);
    EXPECT_EQ(peek16(kCarrier + 176), (8 + 2 * s) * 32);
    EXPECT_EQ(peek16(kCarrier + 178), (8 + 2 * s) * 32);
    EXPECT_EQ(peek8(kCarrier + 8), c.state);
    EXPECT_EQ(peek8(kCarrier + 9), c.behaviour);
    EXPECT_EQ(peek16(kCarrier + 776), c.flags);
    EXPECT_EQ(peek8(kCarrier + 3), s);
    EXPECT_EQ(peek8(kCarrier + 12), 0x50u);
    EXPECT_EQ(peek16(kCarrier + 86), 0x600u);
    EXPECT_EQ(peek32(kCarrier + 828), kGunner);
    EXPECT_EQ(peek16(kCarrier + 110), (8 + 2 * s) * 32);
    EXPECT_EQ(peek32(kCarrier + 860), 320u);
    EXPECT_EQ(peek16(kCarrier + 68), c.routed ? 8 + 2 * s : held16(68));
    EXPECT_EQ(peek32(kGunnerSlots + 4 * s), c.routed ? kGunner : 0u);
    EXPECT_EQ(peek32(kCarrierSlots + 4 * s), c.routed ? kCarrier : 0u);
    EXPECT_EQ(peek32(kCarrier + 832), c.routed ? kRoute + 20 : held32(832));
    EXPECT_EQ(peek32(kCarrier + 836), c.routed ? kRoute : held32(836));
    EXPECT_EQ(peek16(kCarrier + 840), c.routed ? 100u : held16(840));
    EXPECT_EQ(peek8(kCarrier + 850), c.routed ? 2u : before[850]);
    // The gunner: class 26, the full subtype, the placement word, the slot id.
    EXPECT_EQ(peek8(kGunner + 2), 26u);
    EXPECT_EQ(peek8(kGunner + 3), c.subtype);
    EXPECT_EQ(peek8(kGunner + 12), 0x53u);
    EXPECT_EQ(peek8(kGunner + 13), 32u);
  }
}

// The third carrier creates the ball, held first by the second gunner; with
// no free 268-byte work the ball word is 0 and nobody holds it; placed
// before the second carrier, it marks no holder (no gunner there yet).
TEST_F(St05CarrierTest, TheThirdCarrierCreatesTheBallForTheSecondGunner) {
  constexpr uint32_t kOtherGunner = 0x8009FC48;
  struct ball_case {
    uint32_t ball, second_gunner, ball_word;
    bool held;
  };
  const ball_case cases[] = {
      {kBall, kOtherGunner, kBall, true},
      {0, kOtherGunner, 0, false},
      {kBall, 0, kBall, false},
  };
  also_writes_work(kOtherGunner);  // the second gunner is told it holds the ball
  for (const ball_case& c : cases) {
    placed_carrier();
    used_work(kGunner);
    used_work(kOtherGunner);
    poke8(kOtherGunner + 15, 0x01);  // alert: the holder's bit joins it
    used_ball();
    poke32(kGunnerSlots + 4, c.second_gunner);
    poke8(kCarrier + 3, 0x02);
    put_words(kCarrier + 384, {0xFFF60014, 0x0000001E});  // root 20, -10, 30
    works = {kGunner, kCrew};
    ball = c.ball;
    // The start-up of the third route's carrier on a plain subtype: state
    // 1, behaviour 5, heading 0 of placement 0, the cleared angles, words
    // and timers, the life, the route.
    expect_calls({{"func_80031418", {}},
                  {"func_80048E6C", {kCarrier}},
                  {"func_8002F9C4", {kCarrier, kCarrier + 3}},
                  {"func_80036478", {kCarrier + 812, 0x33u, uint32_t(-512)}},
                  {"func_80031518", {}},
                  {"func_800322A8", {kCarrier, 0u, 0u}}});
    expect_effect(kCarrier, {{0, 1, 3},          {3, 1, 2},          {8, 1, 1},
                             {9, 1, 5},          {10, 1, 0},         {11, 1, 0},
                             {12, 1, 0},         {16, 4, 0},         {22, 2, 0xFFD8},
                             {32, 4, 0xFFD80000}, {68, 2, 12},       {76, 2, 6},
                             {84, 2, 0},         {86, 2, 0},         {88, 2, 0},
                             {100, 4, 0},        {102, 2, 0x30},     {110, 2, 12 * 32},
                             {120, 4, 0x8013143C}, {176, 2, 12 * 32}, {178, 2, 12 * 32},
                             {344, 2, 0x200},    {346, 2, 0x200},    {348, 2, 0x200},
                             {350, 2, 0},        {776, 2, 0x000E},   {780, 4, 0},
                             {784, 4, 0},        {796, 4, 0},        {800, 4, 0},
                             {828, 4, kGunner},  {832, 4, kRoute + 20}, {836, 4, kRoute},
                             {840, 2, 100},      {842, 2, 0},        {844, 2, uint32_t(-50) & 0xFFFF},
                             {848, 1, 0},        {849, 1, 3},        {850, 1, 2},
                             {851, 1, 0},        {852, 4, 0},        {856, 4, 0},
                             {860, 4, 320}});
    // The gunner on the carrier's root, with the placement word 0 and the
    // carrier's slot id.
    expect_effect(kGunner, {{0, 1, 1},
                            {2, 1, 26},
                            {3, 1, 2},
                            {8, 4, 0},
                            {12, 1, 0},
                            {13, 1, 32},
                            {14, 2, 0},
                            {20, 4, 0xFFF60014},
                            {24, 4, 0x0000001E},
                            {28, 4, 20u << 16},
                            {32, 4, 0xFFF60000},
                            {36, 4, 30u << 16}});
    if (c.ball != 0) expect_effect(kBall, {{0, 1, 1}, {2, 1, 13}, {3, 1, 0}});
    // The second route's gunner, when there is one, holds the ball first.
    expect_effect(kOtherGunner, c.held ? std::vector<field_value>{{15, 1, 0x41}}
                                       : std::vector<field_value>{});
    expect_registered(2, kGunner, kCarrier);
    expect_effect(kBallWord, 4, {{0, 4, c.ball_word}});
    call(kCarrierInit, kCarrier);
    EXPECT_EQ(peek32(kBallWord), c.ball_word);
    if (c.ball != 0) { EXPECT_EQ(peek8(kBall + 2), 13u); }
    EXPECT_EQ(peek8(kOtherGunner + 15), c.held ? 0x41u : 0x01u);
  }
}

// No gunner: the carrier releases itself and its frame ends after the
// start-up, without running a state.
TEST_F(St05CarrierTest, ACarrierWithoutAGunnerReleasesItselfAndEndsItsFrame) {
  works.clear();
  poke8(kCarrier + 3, 0x01);
  // The start-up (its own case states its calls) stops after choosing the
  // variant and storing the gunner word 0: state 1, behaviour 5, flags
  // 0x0008 without bits 1 and 2.
  expect_calls({{kCarrierInit, {kCarrier}}});
  expect_effect(kCarrier,
                {{8, 1, 1}, {9, 1, 5}, {10, 1, 0}, {11, 1, 0}, {776, 2, 0x0008}, {828, 4, 0}});
  call(kCarrierMain, kCarrier);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kCarrier);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

// The gunner's first frame: the start-up and then the state it chose;
// the ambush bit of the carrier, the subtype that opens with a volley, the
// subtype bit that makes the gunner free itself.
TEST_F(St05CarrierTest, TheGunnersFirstFrameStartsUpAndRunsItsState) {
  struct gunner_case {
    uint32_t subtype, carrier_signals, state, behaviour, flags, routine;
  };
  const gunner_case cases[] = {
      {0x00, 0x00, 1, 1, 0x00B2, kActing},
      {0x02, 0x00, 1, 3, 0x00B2, kActing},
      {0x41, 0x04, 5, 4, 0x02B2, kAmbush},
  };
  for (const gunner_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    used_work(kGunner);
    used_work(kCrew);
    address_calls.clear();
    works = {kCrew};
    poke32(kVolleyTurn, 7);
    poke8(kCarrier + 15, c.carrier_signals);
    put_words(kCarrier + 384, {0xFFF60014, 0x0000001E});  // the carrier's root 20, -10, 30
    poke16(kCarrier + 86, 1000);
    poke16(kCarrier + 94, 1000);  // the carrier did not turn in this frame
    created_gunner(c.subtype, 0x35 | c.carrier_signals << 24);
    put_words(kGunner + 384, {0x00C80064, 0x0000012C});  // root 100, 200, 300
    poke8(kGunner, 0xA5);  // drawn by the start-up, the other bits kept
    import_calls.clear();
    // The start-up (by address), then the frame: the carrier's root carries
    // the gunner, the state chosen runs, the shadow, the draw list and the
    // crew under the gunner's root.
    std::vector<port_test::expected_call> calls{{kGunnerInit, {kGunner}}};
    for (const auto& f : gunner_frame(c.routine, {kGunnerShadow, kGunnerDrawn, kCrewPlaced}))
      calls.push_back(f);
    expect_calls(calls);
    // The history took the ground -40 and the heading the start-up set,
    // before the carrier's root replaced the place.
    const std::vector<uint8_t> before = bytes(kGunner, 960);
    const std::vector<field_value> started = gunner_started(
        0xA5, c.subtype & 0x1F, 0x30, 0xA00, c.flags, c.state, c.behaviour, kCrew);
    expect_effect(kGunner, merged({started,
                                   start_copies(laid(before, started)),
                                   {{20, 4, 0xFFF60014},
                                    {24, 4, 0x0000001E},
                                    {28, 4, 20u << 16},
                                    {32, 4, 0xFFF60000},
                                    {36, 4, 30u << 16},
                                    {173, 1, before[172]},
                                    {350, 2, 0x4210},
                                    {810, 2, 0x1234},
                                    {828, 4, 0}}}));
    // The crew: class 0, subtype 0x40, 384 units above the root, the
    // gunner's 8 angle bytes (its heading already set).
    expect_effect(kCrew, {{0, 1, 1},
                          {2, 1, 0},
                          {3, 1, 0x40},
                          {8, 4, 0},
                          {12, 4, 0},
                          {28, 4, 100u << 16},
                          {32, 4, (200u << 16) - 0x1800000u},
                          {36, 4, 300u << 16},
                          {84, 2, 0},
                          {86, 2, 0xA00},
                          {88, 2, 0},
                          {90, 2, uint32_t(before[90] | before[91] << 8)}});
    // The subtype that opens with a volley takes the turn.
    expect_effect(kSharedWords, 20, {{4, 4, c.subtype == 2 ? 2u : 7u}});
    call(kGunnerMain, kGunner);
    EXPECT_EQ(peek8(kGunner), 0xA7u);
    // The hit record takes its kind from the carrier's class record.
    ASSERT_EQ(calls_of("func_80036478").size(), 1u);
    const port_test::import_call h = calls_of("func_80036478")[0];
    EXPECT_EQ((std::vector<uint32_t>{h.args[0], h.args[1], h.args[2]}),
              (std::vector<uint32_t>{kGunner + 844, 0x33, uint32_t(-96)}));
    ASSERT_EQ(calls_of("func_8002C8CC").size(), 1u) << "drawn: its shadow";
    const port_test::import_call sh = calls_of("func_8002C8CC")[0];
    EXPECT_EQ((std::vector<uint32_t>{sh.args[0], sh.args[1], sh.args[2], sh.args[3]}),
              (std::vector<uint32_t>{kGunner, 128, 512, 1}));
    EXPECT_EQ(peek8(kGunner + 8), c.state);
    EXPECT_EQ(peek8(kGunner + 9), c.behaviour);
    EXPECT_EQ(peek16(kGunner + 808), c.flags);
    EXPECT_EQ(peek8(kGunner + 3), c.subtype & 0x1F);
    EXPECT_EQ(peek8(kGunner + 12), 0x30u);
    EXPECT_EQ(peek16(kGunner + 86), 0xA00u);
    EXPECT_EQ(peek32(kGunner + 860), kCarrier);
    EXPECT_EQ(peek32(kGunner + 868), kGunner + 872);
    EXPECT_EQ(peek32(kVolleyTurn), c.subtype == 2 ? 2u : 7u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, c.routine);
    // The crew: class 0, subtype 0x40, 384 units above the root.
    EXPECT_EQ(peek32(kGunner + 876), kCrew);
    EXPECT_EQ(peek8(kCrew + 3), 0x40u);
    EXPECT_EQ(peek32(kCrew + 28), 100u << 16);
    EXPECT_EQ(peek32(kCrew + 32), (200u << 16) - 0x1800000u);
    EXPECT_EQ(peek32(kCrew + 36), 300u << 16);
  }
}

// A gunner without a crew keeps bit 7 of +808 clear: its frames and its
// removal never touch a crew at address 0.
TEST_F(St05CarrierTest, AGunnerWithoutACrewNeverTouchesAddressZero) {
  works.clear();
  put_words(kCarrier + 384, {0xFFF60014, 0x0000001E});  // the carrier's root 20, -10, 30
  poke16(kCarrier + 86, 1100);
  poke16(kCarrier + 94, 1000);  // the carrier turns by 100 a frame
  created_gunner(0x00, 0x12);   // placement: heading 2 eighths
  std::vector<port_test::expected_call> first{{kGunnerInit, {kGunner}}};
  for (const auto& f : gunner_frame(kActing, {kGunnerShadow, kGunnerDrawn})) first.push_back(f);
  expect_calls(first);
  // The start-up without a crew (bit 7 of +808 cleared), then the frame on
  // the carrier's root (its height over the ground's), turned by the
  // carrier's 100.
  const std::vector<uint8_t> before = bytes(kGunner, 960);
  const std::vector<field_value> started =
      gunner_started(1, 0, 0x10, 0x400, 0x0032, 1, 1, 0);
  expect_effect(kGunner, merged({started,
                                 start_copies(laid(before, started)),
                                 {{22, 2, uint32_t(-10) & 0xFFFF},
                                  {32, 4, 0xFFF60000},
                                  {86, 2, 0x464},
                                  {173, 1, before[172]},
                                  {810, 2, 0x1234}}}));
  call(kGunnerMain, kGunner);
  EXPECT_EQ(peek32(kGunner + 876), 0u);
  EXPECT_EQ(peek16(kGunner + 808) & 0x80, 0u);
  // The next frame: no crew to place.
  expect_calls(gunner_frame(kActing, {kGunnerShadow, kGunnerDrawn}));
  expect_effect(kGunner, merged({start_copies(bytes(kGunner, 960)),
                                 {{86, 2, 0x4C8}, {350, 2, 0x4210}, {810, 2, 0x1234}}}));
  call(kGunnerMain, kGunner);
  EXPECT_TRUE(calls_of("func_80030150").empty());
  expect_calls({{"func_80031824", {kGunner}}});
  expect_effect(kGunner, {});
  call(kGunnerRemove, kGunner);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kGunner);
}

// ---- frames -----------------------------------------------------------------------

// A following gunner stands on the carrier's root and turns by what the
// carrier turned, whatever its own heading; the crew is kept under it.
TEST_F(St05CarrierTest, AFollowingGunnerTurnsByTheCarriersTurn) {
  poke8(kGunner + 0, 3);
  poke8(kGunner + 8, 1);
  poke16(kGunner + 808, 0x00A0);
  poke32(kGunner + 860, kCarrier);
  poke32(kGunner + 876, kCrew);
  poke16(kGunner + 86, 4050);
  poke16(kCarrier + 94, 1000);
  poke16(kCarrier + 86, 1100);
  put_words(kCarrier + 384, {0xFFF60014, 0x0000001E});  // root 20, -10, 30
  poke32(kCrew + 32, 0x12345678);
  put_words(kGunner + 384, {0x00320028, 0x0000003C});  // the gunner's own root 40, 50, 60
  put_words(kCrew + 28, {0x5A5A5A5A});
  put_words(kCrew + 36, {0x5A5A5A5A});
  expect_calls(gunner_frame(kActing, {kGunnerShadow, kGunnerDrawn, kCrewPlaced}));
  // The carrier turned by 100: 4050 + 100 wraps to 54; the history took
  // the place and heading from before.
  const std::vector<uint8_t> before = bytes(kGunner, 960);
  expect_effect(kGunner, merged({start_copies(before),
                                 {{20, 2, 20},
                                  {22, 2, uint32_t(-10) & 0xFFFF},
                                  {24, 2, 30},
                                  {26, 2, 0},
                                  {28, 4, 20u << 16},
                                  {32, 4, 0xFFF60000},
                                  {36, 4, 30u << 16},
                                  {86, 2, 54},
                                  {94, 2, 4050},
                                  {173, 1, before[172]},
                                  {350, 2, 0x4210},
                                  {810, 2, 0x1234},
                                  {828, 4, 0}}}));
  // The crew under the gunner's root, its height kept.
  expect_effect(kCrew, {{28, 4, 40u << 16}, {32, 4, 0x12345678}, {36, 4, 60u << 16}});
  call(kGunnerMain, kGunner);
  EXPECT_EQ(peek16(kGunner + 86), (4050u + 100) & 0xFFF);
  EXPECT_EQ(peek16(kGunner + 20), 20u);
  EXPECT_EQ(peek32(kGunner + 32), 0xFFF60000u);
  EXPECT_EQ(peek32(kGunner + 36), 30u << 16);
  EXPECT_EQ(peek32(kCrew + 32), 0x12345678u);
  ASSERT_EQ(calls_of("func_80030150").size(), 1u);
  EXPECT_EQ(calls_of("func_80030150")[0].args[0], kCrew + 28);
}

// A hit flash (bit 1 of +15) shows one frame in colour 0x7FFF and is
// taken; an alive gunner with bit 3 of +808 registers its hit volume 56
// units above the root under its slot id (+1), and the hit word is cleared
// after it.
TEST_F(St05CarrierTest, TheFlashIsTakenAndTheHitVolumeStandsAboveTheRoot) {
  poke8(kGunner + 0, 3);
  poke8(kGunner + 8, 1);
  poke8(kGunner + 15, 0x86);
  poke16(kGunner + 808, 0x0048);  // the volume, not drawn
  poke16(kGunner + 816, 0x0013);
  poke32(kGunner + 828, 0x5A5A5A5A);
  poke16(kGunner + 350, 0x4210);
  put_words(kGunner + 384, {0x00C80064, 0x0007012C});  // root 100, 200, 300, 7
  expect_calls(gunner_frame(
      kActing, {kGunnerShadow,
                {"func_800341BC",
                 {kGunner + 820, 256u, 0u, 0x8000u, 33u, kGunner + 828, 0x4880013u, 0x800000u,
                  0u}}}));
  const std::vector<uint8_t> before = bytes(kGunner, 960);
  expect_effect(kGunner, merged({start_copies(before),
                                 {{15, 1, 0x84},
                                  {173, 1, before[172]},
                                  {350, 2, 0x7FFF},
                                  {810, 2, 0x1234},
                                  {820, 2, 100},
                                  {822, 2, 256},
                                  {824, 2, 300},
                                  {826, 2, 7},
                                  {828, 4, 0}}}));
  call(kGunnerMain, kGunner);
  EXPECT_EQ(peek8(kGunner + 15), 0x84u);
  EXPECT_EQ(peek16(kGunner + 350), 0x7FFFu);
  EXPECT_EQ(words(kGunner + 820, 2), (std::vector<uint32_t>{0x01000064, 0x0007012C}));
  const auto volumes = calls_of("func_800341BC");
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>(volumes[0].args.w, volumes[0].args.w + 9)),
            (std::vector<uint32_t>{kGunner + 820, 256, 0, 0x8000, 33, kGunner + 828, 0x4880013,
                                   0x800000, 0}));
  EXPECT_EQ(peek32(kGunner + 828), 0u);
  EXPECT_TRUE(calls_of("func_80051B68").empty()) << "bit 6: not drawn";

  // The next frame: no flash, colour 0x4210; dead (bit 0 clear) or without
  // bit 3 no volume, and the hit word is still cleared.
  for (uint32_t flags0 : {2u, 3u}) {
    SCOPED_TRACE(flags0);
    import_calls.clear();
    poke8(kGunner + 0, flags0);
    poke16(kGunner + 808, flags0 == 2 ? 0x0048 : 0x0040);
    poke32(kGunner + 828, 0x5A5A5A5A);
    expect_calls(gunner_frame(kActing, {kGunnerShadow}));
    expect_effect(kGunner, merged({start_copies(bytes(kGunner, 960)),
                                   {{15, 1, 0x84}, {350, 2, 0x4210}, {810, 2, 0x1234}, {828, 4, 0}}}));
    call(kGunnerMain, kGunner);
    EXPECT_EQ(peek8(kGunner + 15), 0x84u);
    EXPECT_EQ(peek16(kGunner + 350), 0x4210u);
    EXPECT_TRUE(calls_of("func_800341BC").empty());
    EXPECT_EQ(peek32(kGunner + 828), 0u);
  }
}

// Joints 3 and 5 are pitched only with bit 2 of +808; a new animation
// request starts at frame 0, an unchanged one advances.
TEST_F(St05CarrierTest, TheJointsTurnOnlyWhenAskedAndNewAnimationsRestart) {
  poke8(kGunner + 0, 1);  // alive, not shown
  poke8(kGunner + 8, 1);
  poke8(kGunner + 172, 4);
  poke8(kGunner + 173, 4);
  poke16(kGunner + 808, 0);  // no joints, no ride, drawn, no crew, no volume
  fill_pattern(0x1F800138, 8);
  expect_calls(gunner_frame(kActing, {kGunnerDrawn}));
  expect_effect(kGunner, merged({start_copies(bytes(kGunner, 960)),
                                 {{173, 1, 4}, {350, 2, 0x4210}, {810, 2, 0x1234}, {828, 4, 0}}}));
  expect_pose({});
  call(kGunnerMain, kGunner);
  EXPECT_TRUE(calls_of("MulMatrix0").empty());
  EXPECT_TRUE(pattern_except(0x1F800138, 8, {})) << "the pose's joint entry left alone";
  EXPECT_EQ(calls_of("func_80032538").size(), 1u);
  EXPECT_TRUE(calls_of("func_80032304").empty());

  poke16(kGunner + 808, 0x0004);
  poke16(kGunner + 872, 0x123);
  poke16(kGunner + 874, 0x456);
  by_address = [this](const port_test::address_call&) {  // the state asks for animation 9
    poke8(kGunner + 172, 9);
    return 0u;
  };
  // Animation 9 starts at frame 0; then joints 3 and 5 each: the root
  // slot's matrix, its transpose and the joint slot's matrix in the
  // scratch matrices, and the part matrix turned about the root's axes.
  std::vector<port_test::expected_call> joints;
  for (uint32_t u : {3u, 5u}) {
    const uint32_t part = kGunner + 488 + 32 * u;
    joints.insert(joints.end(), {{"RotMatrix", {0x1F800120u, 0x80137E90u}},
                                 {"TransposeMatrix", {0x80137E90u, 0x80137EB0u}},
                                 {"RotMatrix", {0x1F800120u + 8 * u, 0x80137ED0u}},
                                 {"MulMatrix0", {0x80137E90u, 0x80137ED0u, 0x80137EF0u}},
                                 {"MulMatrix0", {0x80137EB0u, part, 0x80137F10u}},
                                 {"MulMatrix0", {0x80137EF0u, 0x80137F10u, part}}});
  }
  std::vector<port_test::expected_call> calls = gunner_frame(kActing, {kGunnerDrawn}, 9);
  calls.insert(calls.begin() + 3, joints.begin(), joints.end());
  expect_calls(calls);
  expect_effect(kGunner, merged({start_copies(bytes(kGunner, 960)),
                                 {{172, 1, 9}, {173, 1, 4}, {880, 4, 7}, {350, 2, 0x4210},
                                  {810, 2, 0x1234}, {828, 4, 0}}}));
  // Pose slots 3 and 5: the pitch angle in x, y and z cleared.
  expect_pose({{16, 2, 0x123}, {18, 2, 0}, {20, 2, 0}, {32, 2, 0x456}, {34, 2, 0}, {36, 2, 0}});
  call(kGunnerMain, kGunner);
  EXPECT_EQ(calls_of("MulMatrix0").size(), 6u);
  EXPECT_EQ(peek16(0x1F800138), 0x123u);
  EXPECT_EQ(peek16(0x1F800148), 0x456u);
  EXPECT_EQ(peek32(kGunner + 880), 7u);
  EXPECT_EQ(calls_of("MulMatrix0")[5].args[2], kGunner + 488 + 32 * 5);
  EXPECT_EQ(calls_of("func_80032538").size(), 1u);
  ASSERT_EQ(calls_of("func_80032304").size(), 1u);
  EXPECT_EQ(calls_of("func_80032304")[0].args[1], 9u);
  EXPECT_EQ(calls_of("func_80032304")[0].args[2], 0u);
}

// The wheels turn by a quarter of the speed (twice that on the second
// pair), backward with bit 8; the arithmetic shift rounds down.
TEST_F(St05CarrierTest, TheWheelsTurnByAQuarterOfTheSpeed) {
  struct wheel_case {
    int32_t speed;
    bool backward;
    uint32_t slot3, slot5;
  };
  const wheel_case cases[] = {
      {8, false, 2, 4}, {8, true, 0xFFE, 0x1FFC}, {5, true, 0xFFE, 0x1FFC}, {5, false, 1, 2}};
  for (const wheel_case& c : cases) {
    poke16(kCarrier + 854, 0);
    poke8(kCarrier + 8, 1);
    poke32(kCarrier + 828, kGunner);
    poke16(kCarrier + 68, uint32_t(c.speed));
    poke16(kCarrier + 776, c.backward ? 0x100 : 0);
    // Not drawn and no volume: the colour, the random word, the state, the
    // animation step and the part positions; then the wheel angle.
    expect_calls({{"rand", {}},
                  {kActing, {kCarrier}},
                  {"func_80032538", {kCarrier}},
                  {"func_8003346C", {kCarrier}}});
    const std::vector<uint8_t> before = bytes(kCarrier, 960);
    expect_effect(kCarrier, merged({start_copies(before),
                                    {{173, 1, before[172]},
                                     {350, 2, 0x4210},
                                     {778, 2, 0x1234},
                                     {796, 4, 0},
                                     {848, 1, 0},
                                     {854, 2, c.slot3}}}));
    // The x halfwords of pose slots 3 and 5: the angle and twice it.
    expect_pose({{16, 2, c.slot3}, {32, 2, c.slot5 & 0xFFFF}});
    call(kCarrierMain, kCarrier);
    EXPECT_EQ(peek16(kCarrier + 854), c.slot3) << c.speed;
    EXPECT_EQ(peek16(0x1F800138), c.slot3) << c.speed;
    EXPECT_EQ(peek16(0x1F800148), c.slot5 & 0xFFFF) << c.speed;
  }
}

// The carrier's hit volume: only alive with bit 3, at the root 64 higher;
// the hit word is cleared every frame.
TEST_F(St05CarrierTest, TheCarrierRegistersItsVolumeAndClearsItsHitWord) {
  poke8(kCarrier + 0, 1);
  poke8(kCarrier + 8, 1);
  poke32(kCarrier + 828, kGunner);
  poke16(kCarrier + 776, 0x0008);
  poke16(kCarrier + 784, 0x0011);
  put_words(kCarrier + 384, {0x00C80064, 0x0000012C});
  poke32(kCarrier + 796, 0x08000020);
  poke16(kCarrier + 68, 12);    // driving at 12: the wheels on by 3
  poke16(kCarrier + 854, 0x123);
  expect_calls({{"rand", {}},
                {kActing, {kCarrier}},
                {"func_80032538", {kCarrier}},
                {"func_8003346C", {kCarrier}},
                {"func_800341BC",
                 {kCarrier + 788, 200u, 0u, 0x8000u, 32u, kCarrier + 796, 0x4880011u, 0x800000u,
                  0u}}});
  const std::vector<uint8_t> before = bytes(kCarrier, 960);
  expect_effect(kCarrier, merged({start_copies(before),
                                  {{173, 1, before[172]},
                                   {350, 2, 0x4210},
                                   {778, 2, 0x1234},
                                   {788, 2, 100},
                                   {790, 2, 136},
                                   {792, 2, 300},
                                   {794, 2, 0},
                                   {796, 4, 0},
                                   {848, 1, 0},
                                   {854, 2, 0x126}}}));
  expect_pose({{16, 2, 0x126}, {32, 2, 0x24C}});
  call(kCarrierMain, kCarrier);
  ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
  const port_test::import_call v = calls_of("func_800341BC")[0];
  EXPECT_EQ(v.args[0], kCarrier + 788);
  EXPECT_EQ(v.args[1], 200u);
  EXPECT_EQ(v.args[4], 32u);
  EXPECT_EQ(v.args[5], kCarrier + 796);
  EXPECT_EQ(v.args[6], 0x4880011u);
  EXPECT_EQ(peek16(kCarrier + 790), 136u);
  EXPECT_EQ(peek32(kCarrier + 796), 0u);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());  // not drawn: no shadow
  EXPECT_EQ(called(), std::vector<uint32_t>{kActing}) << "past the start-up the state runs once";
}

// ---- the waypoints ----------------------------------------------------------------

struct pick_case {
  const char* what;
  uint32_t subtype;
  std::vector<uint32_t> exits;
  uint32_t came_from, blocked, random, to_player, answer;
};

// The exit pick at the reached waypoint (waypoint 1): dead ends, the way
// back and blocked exits do not qualify; the random bits choose among the
// rest; the second carrier heads for the player's side, the first avoids
// it while another exit remains.
TEST_F(St05CarrierTest, TheExitPickSkipsDeadEndsTheWayBackAndBlockedExits) {
  const pick_case cases[] = {
      {"all dead ends", 0, {255, 255, 255, 255}, 9, 0, 0, 0, 4},
      {"only the way back", 2, {3, 255, 255, 255}, 3, 0, 0, 0, 4},
      {"only blocked", 2, {255, 4, 255, 255}, 9, 0x4000, 0, 0, 4},
      {"three exits, bits 3", 2, {2, 255, 3, 4}, 9, 0, 3, 0, 0},
      {"three exits, bits 1", 2, {2, 255, 3, 4}, 9, 0, 1, 0, 2},
      {"three exits, bits 2", 2, {2, 255, 3, 4}, 9, 0, 0x12, 0, 3},
      {"second carrier heads for the player", 1, {2, 3, 4, 5}, 9, 0, 0, 0x800, 2},
      {"player's exit blocked", 1, {2, 3, 4, 5}, 9, 0x2000, 1, 0x800, 1},
      {"first carrier avoids the player", 0, {2, 3, 255, 255}, 9, 0, 0, 0x0, 1},
      {"first carrier's only exit", 0, {2, 255, 255, 255}, 9, 0, 0, 0x0, 0},
      {"heading rounds to a quarter", 0, {2, 3, 255, 255}, 9, 0, 0, 0xE00, 1},
  };
  for (const pick_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kCarrier + 3, c.subtype);
    waypoint(1, 0, 0, c.exits, 0);
    poke32(kCarrier + 832, kRoute + 20);
    poke8(kCarrier + 849, c.came_from);
    poke16(kCarrier + 856, c.blocked);
    poke16(kCarrier + 778, c.random);
    to_player = c.to_player;
    // The first two carriers take the heading to the player once; the
    // blocked exits are cleared whatever the pick.
    if (c.subtype < 2)
      expect_calls({{"func_80031198", {kCarrier + 20, 0x800B51C4u}}});
    else
      expect_calls({});
    expect_effect(kCarrier, {{856, 2, 0}});
    EXPECT_EQ(call(kPickExit, kCarrier), c.answer);
    EXPECT_EQ(peek16(kCarrier + 856), 0u);
  }
}

// The side-road test: a side road only where the straight road goes on;
// nothing is changed.
TEST_F(St05CarrierTest, TheSideRoadTestNeedsTheStraightRoad) {
  struct side_case {
    std::vector<uint32_t> exits;
    uint32_t direction, random, answer;
  };
  const side_case cases[] = {
      {{255, 2, 255, 3}, 0, 0, 4},    // both sides, no straight road
      {{2, 3, 255, 255}, 0, 0, 1},    // straight and the right side
      {{2, 3, 255, 4}, 0, 1, 3},      // both sides, the second one
      {{255, 255, 2, 255}, 2, 0, 4},  // straight only
      {{5, 255, 255, 5}, 3, 0, 0},    // direction 3: its sides 2 and 0
  };
  for (const side_case& c : cases) {
    waypoint(1, 0, 0, c.exits, 0);
    poke32(kCarrier + 832, kRoute + 20);
    poke8(kCarrier + 850, c.direction);
    poke16(kCarrier + 778, c.random);
    poke8(kCarrier + 849, 77);
    poke16(kCarrier + 856, 0xF000);
    expect_calls({});
    expect_effect(kCarrier, {});
    EXPECT_EQ(call(kSideExit, kCarrier), c.answer);
    EXPECT_EQ(peek8(kCarrier + 849), 77u);
    EXPECT_EQ(peek16(kCarrier + 856), 0xF000u);
  }
}

// Reversing the route: the waypoint last reached becomes the target, the
// direction the opposite one; two reversals restore the route.
TEST_F(St05CarrierTest, TwoReversalsRestoreTheRoute) {
  poke32(kCarrier + 832, kRoute + 20 * 4);
  poke32(kCarrier + 836, kRoute + 20 * 3);
  poke16(kCarrier + 840, 400);
  poke16(kCarrier + 844, uint32_t(-200));
  poke8(kCarrier + 850, 0xF1);
  poke16(kCarrier + 842, 0x77);
  expect_calls({});
  expect_effect(kCarrier, leg(kRoute + 60, kRoute + 80, 300, uint32_t(-150) & 0xFFFF, 4, 3));
  call(kReverse, kCarrier);
  EXPECT_EQ(peek32(kCarrier + 832), kRoute + 60);
  EXPECT_EQ(peek32(kCarrier + 836), kRoute + 80);
  EXPECT_EQ(peek16(kCarrier + 840), 300u);
  EXPECT_EQ(peek16(kCarrier + 844), uint32_t(-150) & 0xFFFF);
  EXPECT_EQ(peek8(kCarrier + 849), 4u);
  EXPECT_EQ(peek8(kCarrier + 850), 3u);
  expect_calls({});
  expect_effect(kCarrier, leg(kRoute + 80, kRoute + 60, 400, uint32_t(-200) & 0xFFFF, 3, 1));
  call(kReverse, kCarrier);
  EXPECT_EQ(peek32(kCarrier + 832), kRoute + 80);
  EXPECT_EQ(peek32(kCarrier + 836), kRoute + 60);
  EXPECT_EQ(peek16(kCarrier + 840), 400u);
  EXPECT_EQ(peek16(kCarrier + 844), uint32_t(-200) & 0xFFFF);
  EXPECT_EQ(peek8(kCarrier + 849), 3u);
  EXPECT_EQ(peek8(kCarrier + 850), 1u);
}

}  // namespace st05_carrier_test
