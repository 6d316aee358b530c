// Stage 1D's street carrier: its start-up and companion, the hits that hurt
// only at the open rear, the route's turns and jumps, the troop drop by
// partner and kind, the stagger with and without a partner, and the death's
// explosions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_carrier_test {

// The routines below are entered by address through call(), with the carrier's work as the
// argument. A routine runs one frame's step, so a test that follows a sequence calls it again with
// changed seeds.
constexpr uint32_t kMain = 0x8010068C;
constexpr uint32_t kInit = 0x80100720;
constexpr uint32_t kAct = 0x80100920;
constexpr uint32_t kCruise = 0x80100E58;
constexpr uint32_t kDrive = 0x8010101C;
constexpr uint32_t kTurn = 0x80101904;
constexpr uint32_t kPick = 0x80101DFC;
constexpr uint32_t kOpen = 0x80101F08;
constexpr uint32_t kSpawn = 0x80102070;
constexpr uint32_t kClose = 0x8010253C;
constexpr uint32_t kEnd = 0x80102614;
constexpr uint32_t kStaggerOpen = 0x801027AC;
constexpr uint32_t kSpeedUp = 0x80102864;
constexpr uint32_t kStaggerEnd = 0x80102A84;
constexpr uint32_t kDeath = 0x80102B54;
// These are data tables, not routines. kPhases is indexed by the carrier's byte +1083 and
// kRouteSteps by byte +9. The two words of kRouteSteps end where kRoute begins, and kRoute's
// 10-byte records end 160 bytes on at kBlasts, which leaves room for 16 waypoints, index 0 to 15.
constexpr uint32_t kPhases = 0x80114A74;
constexpr uint32_t kRouteSteps = 0x80114AA8;
constexpr uint32_t kRoute = 0x80114AB0;
constexpr uint32_t kBlasts = 0x80114B50;
// Tests write this address into the dispatch tables, so running a phase or a step shows up in the
// call list as one call to kStub with kCar. The dispatcher is then checked apart from the routine
// it would run.
constexpr uint32_t kStub = 0x801E0100;

// A work is named elsewhere by its one-byte slot id, not by its address: the 960-byte slots count
// from 32 and the 1444-byte slots from 64. The companion in slot 5 is therefore id 37, partner A
// id 39 and partner B id 41, while 0xFF means none.
constexpr uint32_t kCar = 0x800C3580;  // 1444-byte slot 0, id 64
constexpr uint32_t kPool960 = 0x8009F108;
constexpr uint32_t kCompanionSlot = 5;
constexpr uint32_t kPartnerA = 7, kPartnerB = 9;  // 960-byte slots
constexpr uint32_t kClassWord960 = 0x80098844;
constexpr uint32_t kClassWord1444 = 0x8009884C;
constexpr uint32_t kRecords960 = 0x80181000;
constexpr uint32_t kRecords1444 = 0x80181400;
constexpr uint32_t kRecord72 = 0x80181800;
constexpr uint32_t kOwnRecord = 0x80181900;
constexpr uint32_t kCarClass = 6;
// A halfword that the death reads in its step 2: while it is not 0 the step waits, and at 0 the
// carrier is hidden and the step moves on.
constexpr uint32_t kFade = 0x80098A72;

constexpr uint32_t w960(uint32_t n) { return kPool960 + 960 * n; }

class St1dCarrierTest : public st1d_fixture::St1dTest {
 protected:
  // Builds what the tests share: a live carrier of class 6, the class records its start-up reads,
  // the slot ids, and scripted answers for the imports. Modes, steps, timers and partners are left
  // to running() and to the test itself.
  St1dCarrierTest() {
    poke8(kCar, 1);
    poke8(kCar + 1, 64);
    poke8(kCar + 2, kCarClass);
    // A class record is reached in two hops: the class word holds the address of a pointer table,
    // and the entry at 4 times the class holds the record's address. The start-up uses both the
    // record of class 72 in the 960-byte table and the carrier's own, so both chains must be in
    // place before kInit runs.
    poke32(kClassWord960, kRecords960);
    poke32(kRecords960 + 4 * 72, kRecord72);
    poke32(kClassWord1444, kRecords1444);
    poke32(kRecords1444 + 4 * kCarClass, kOwnRecord);
    put_words(kRecord72, {0, 0, 3});           // factor 3
    put_words(kOwnRecord, {0, 0, 0x00FE1E05});  // factor 5, threshold 30, attack -2
    // The id byte +1 belongs to the slot and survives allocation, so it is set once here. The
    // soldier made in slot 12 is later expected to read 44.
    for (uint32_t n = 0; n < 16; ++n) poke8(w960(n) + 1, 32 + n);
    empty_sound_queue();
    // Turns a slot id into a work address as the three pools are laid out. An id of 0xFF is not
    // refused: it falls through to the 80-byte pool as slot 0xFF - 0xE0 = 31, a real address. A
    // routine must therefore test for 0xFF before it uses the result, which the test with partner
    // 1 alone checks on that very slot.
    answer_import("func_80036294", [](const port_test::import_call& c) {
      const uint32_t id = c.args[0] & 0xFF;
      if (id >= 32 && id < 48) return w960(id - 32);
      if (id >= 64 && id < 68) return 0x800C3580 + 1444 * (id - 64);
      return 0x800BF118 + 80 * (id - 0xE0);
    });
    // The allocators hand out the scripted works as they would.
    answer_import("func_80031418", [this](const port_test::import_call&) {
      // With next_960 at 0 the answer is 0, which is how a full pool looks to the caller.
      // Otherwise the slot's header is cleared first, so that the caller's own stores land on a
      // fresh work, and the flag true selects the larger clear of the 960-byte pool.
      if (next_960) as_allocated(next_960, true);
      return next_960;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (next_72) as_allocated(next_72, false);
      return next_72;
    });
    // A fixed value makes the random word predictable: the main routine must leave 0x1234 at
    // +1074. Tests of other routines write +1074 themselves.
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    record({"func_8002F9C4", "func_800322A8", "func_8005D620", "func_8002FFC4", "func_800341BC",
            "func_80032488", "func_8002FEA4", "func_8003187C", "func_8005D6E8", "func_80017C30"});
  }
  // Picks the animation numbers started on one work out of the recorded calls, in order. The
  // record builds up until import_calls is cleared, so a test that does not clear it sees the
  // whole history, such as {5} after the first step of a drop and {5, 6} after the second.
  std::vector<uint32_t> anims_of(uint32_t work) const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8"))
      if (c.args[0] == work) out.push_back(c.args[1]);
    return out;
  }
  // A carrier that runs: partners as given (0xFF none), its companion.
  void running(uint32_t p0, uint32_t p1) {
    // Sets the mode, partners, companion, speed, soldier limit and route place. It does not touch
    // the route step +9, the drop step +10, the stagger step +11, the flags +12 or the phase
    // +1083, so a test that depends on one of those must set it.
    poke8(kCar + 8, 1);
    poke8(kCar + 13, p0);
    poke8(kCar + 14, p1);
    poke8(kCar + 1081, 32 + kCompanionSlot);
    poke16(kCar + 68, 12);
    poke8(kCar + 1084, 7);
    poke16(kCar + 100, 0);  // the route read forward, from waypoint 0, as the set-up leaves it
    poke8(kCar + 1080, 0);
  }
  // Fills slots from 0 upward, first a soldiers of class 3, then b of class 55. It does not empty
  // the slots beyond them, so a caller that loops has to clear byte +0 of the pool first, or
  // soldiers of the previous round would be counted too.
  void troops(uint32_t a, uint32_t b) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < a; ++i, ++n) { poke8(w960(n), 1); poke8(w960(n) + 2, 3); }
    for (uint32_t i = 0; i < b; ++i, ++n) { poke8(w960(n), 1); poke8(w960(n) + 2, 55); }
  }
  // The running mode's four hit volumes as the calls they make, in order:
  // each moved from the work point along the facing (`facing`, 12 bits) and
  // registered with its radius, slot id 64, hit word and last word; the
  // attack byte is the 0x12 that act_seeds() sets.
  static std::vector<port_test::expected_call> volume_calls(uint32_t facing) {
    // The order of the rows is the order of registration: body, right side, left side, rear. The
    // hit words do not follow that order, since the rear's +1024 comes last. The rear is also the
    // one volume whose last argument is 0 instead of 128.
    const struct {
      int32_t distance, side;
      uint32_t radius, word, last;
    } v[] = {{-800, 0, 200, 1016, 128},
             {-2880, 2080, 70, 1032, 128},
             {-2880, -2080, 70, 1040, 128},
             {-2880, 0, 70, 1024, 0}};
    std::vector<port_test::expected_call> out;
    for (const auto& e : v) {
      // The four volumes share the one centre at +1008, so a move and its registration must stay
      // paired. Grouping the moves first would leave just the last centre for the four
      // registrations.
      out.push_back({"func_8002FFC4", {kCar + 1008, kCar + 992, facing, e.distance, 0u, e.side}});
      out.push_back({"func_800341BC", {kCar + 1008, e.radius, 0u, 0x8000u, 64u, kCar + e.word,
                                       0x04080012u, 0u, e.last}});
    }
    return out;
  }
  // What the running mode's frame needs seeded beyond running(): the facing
  // 0x1234, the body and rear points, the attack byte 0x12, the frame flags.
  void act_seeds(uint32_t frame_flags) {
    // The facing has a bit above the low 12 on purpose: the volume calls must get 0x234, which
    // shows the mask. The points at +384 and +480 differ in x, y and z, so a work point built from
    // the wrong one is noticed. Bit 0x02 of the frame flags is what brings the engine's sound 451.
    poke16(kCar + 86, 0x1234);
    put_halves(kCar + 384, {-111, 22, 333});
    put_halves(kCar + 480, {300, -40, 700});
    poke8(kCar + 115, 0x12);
    poke8(kCar + 166, frame_flags);
  }
  // The work point the volumes leave (the rear point's, y raised by 120)
  // and the four hit words cleared: the running mode's stores every frame
  // that registers its volumes.
  static std::vector<field_value> act_fields() {
    // The rear point (300, -40, 700) gives the work point (300, 80, 700), since -40 + 120 = 80. It
    // is stored twice, as halfwords at +1008 and in 16.16 form at +992, the form the moves read. A
    // hit word is cleared after it was looked at, so one hit counts for one frame.
    return {{1008, 2, 300}, {1010, 2, 80}, {1012, 2, 700}, {992, 4, 300u << 16},
            {996, 4, 80u << 16}, {1000, 4, 700u << 16}, {1016, 4, 0}, {1024, 4, 0},
            {1032, 4, 0}, {1040, 4, 0}};
  }
  // The start-up's calls and its stores in the carrier (hit points
  // 128 x 3 + 64 x 5 = 704; the flags byte +12 seeded 0x10), without the
  // companion's slot.
  static std::vector<port_test::expected_call> init_calls() {
    // The allocator is called whether or not a slot is free, so the same list serves the start-up
    // with a companion and the one without. The animation and the gauge calls do not depend on the
    // result.
    return {{"func_8002F9C4", {kCar, 0u}},
            {"func_800322A8", {kCar, 0u, 0u}},
            {"func_80031418", {}},
            {"func_8005D620", {kCar, 0u, 0u, 81u, 0x2C580048u}}};
  }
  static std::vector<field_value> init_fields() {
    // The flags byte turns from the seeded 0x10 into 0x12, so the armour bit 0x02 is added and the
    // rest kept. The drop timer +1070 begins at 60, the value at which the cruise runs a drop, and
    // not at 0 as after a finished drop. The companion's id at +1081 is left out because it
    // depends on the allocator; the tests add it.
    return {{84, 2, 0},      {88, 2, 0},        {0, 1, 0x03},    {172, 1, 0},
            {8, 1, 1},       {344, 2, 512},     {346, 2, 512},   {348, 2, 512},
            {350, 2, 0x4210}, {120, 4, 0},      {178, 2, 704},   {176, 2, 704},
            {110, 2, 704},   {1066, 2, 2560},   {1068, 2, 0},    {1082, 1, 0xFF},
            {1083, 1, 0},    {13, 1, 0xFF},     {14, 1, 0xFF},   {12, 1, 0x12},
            {1084, 1, 7},    {1070, 2, 60},     {68, 2, 12},     {1080, 1, 0},
            {1058, 2, 0},    {100, 2, 0},       {115, 1, 0xFE},  {1040, 4, 0},
            {1032, 4, 0},    {1024, 4, 0},      {1016, 4, 0}};
  }
  // A work as the allocator hands it out (+2..+19 cleared, run flags 3;
  // the 960-byte pool's +116..+123 cleared too), the maker's fields over it.
  static std::vector<field_value> allocated(bool large, const std::vector<field_value>& made) {
    // Where fields overlap, the maker's value must win, so the header goes first into merged().
    // The word at +4 is 0x00030000, which in little-endian order puts the run flags 3 in byte +6.
    // A soldier's 4-byte store at +2 then replaces +2 to +5 and leaves that 3 standing.
    std::vector<field_value> header = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) header.insert(header.end(), {{116, 4, 0}, {120, 4, 0}});
    return merged({header, made});
  }
  // The companion following the carrier: its angles and place copied from
  // the carrier's bytes as they stand.
  std::vector<field_value> companion_follows() {
    std::vector<field_value> out;
    // The carrier's bytes are read while the expectation is built, not after the run, so the
    // carrier's place and angles must be seeded before this is called. It covers +20 to +27 and
    // +84 to +91, eight bytes each, and not the 16.16 position at +28.
    for (uint32_t i = 0; i < 8; ++i) {
      out.push_back({84 + i, 1, peek8(kCar + 84 + i)});
      out.push_back({20 + i, 1, peek8(kCar + 20 + i)});
    }
    return out;
  }
  void expect_companion_anim(uint32_t n) { expect_effect(w960(kCompanionSlot), {{172, 1, n}}); }
  void expect_partner_flags(uint32_t slot, uint32_t flags) { expect_effect(w960(slot), {{14, 1, flags}}); }
  // A soldier made at (x, y, z) facing `facing`: kind A (class 3, subtype
  // 0x41, +12 16) 256 above the point, kind B (class 55, subtype 1) 192.
  static std::vector<field_value> soldier(bool kind_a, int32_t x, int32_t y, int32_t z, uint32_t facing) {
    // Height is the one coordinate that depends on the kind. For y = -40, kind A stands at 216 and
    // kind B at 152, and the same height must appear in the halfword +22 and, shifted by 16, in
    // the word +32.
    const int32_t h = y + (kind_a ? 256 : 192);
    return allocated(true, {{0, 1, 1},
                            {2, 4, kind_a ? 0x00004103u : 0x00000137u},
                            {12, 4, kind_a ? 16u : 0u},
                            {86, 2, facing},
                            {20, 2, uint32_t(x) & 0xFFFF},
                            {22, 2, uint32_t(h) & 0xFFFF},
                            {24, 2, uint32_t(z) & 0xFFFF},
                            {28, 4, uint32_t(x) << 16},
                            {32, 4, uint32_t(h) << 16},
                            {36, 4, uint32_t(z) << 16}});
  }
  // The works that the next allocations return, 0 for a full pool. A test sets them before call(),
  // and they stay set until changed, so two allocations in a row would return the same slot.
  uint32_t next_960 = 0, next_72 = 0;
};

// Checks the start-up when a slot is free. The companion's id 32 + 5 = 37 ends up in the carrier's
// +1081, which is how later frames find it, and the carrier's own id 64 goes into the companion's
// +12, so the link runs both ways.
TEST_F(St1dCarrierTest, StartUpMakesTheCompanionAndTheGauge) {
  next_960 = w960(kCompanionSlot);
  put_halves(kCar + 20, {1000, -50, 3000});
  poke16(kCar + 86, 1024);
  poke8(kCar + 12, 0x10);
  std::vector<field_value> fields = init_fields();
  fields.push_back({1081, 1, 32 + kCompanionSlot});
  expect_calls(init_calls());
  expect_effect(kCar, fields);
  // The companion: class 89, the carrier's slot id, facing and place.
  std::vector<field_value> made = {{0, 1, 1},  {2, 1, 89}, {3, 1, 0},    {4, 1, 0},
                                   {5, 1, 0},  {86, 2, 1024}, {15, 1, 0}, {13, 1, 0},
                                   {14, 1, 0}, {12, 1, 64},  {28, 4, 1000u << 16},
                                   {32, 4, uint32_t(-50) << 16}, {36, 4, 3000u << 16}};
  // Eight bytes from +20 are taken over as they stand, so they go beyond x, y and z and include
  // the halfword +26, which this test does not seed. Reading them back from the carrier keeps the
  // expectation right whatever that halfword holds.
  for (uint32_t i = 0; i < 8; ++i) made.push_back({20 + i, 1, peek8(kCar + 20 + i)});
  expect_effect(w960(kCompanionSlot), allocated(true, made));
  call(kInit, kCar);
  // The hit points come from two records: 128 times factor 3 is 384, 64 times factor 5 is 320,
  // together 704. The third byte of the carrier's own record, 0xFE, becomes the attack byte +115.
  EXPECT_EQ(peek16(kCar + 110), 128u * 3 + 64 * 5);
  EXPECT_EQ(peek16(kCar + 176), 128u * 3 + 64 * 5);
  EXPECT_EQ(peek8(kCar + 8), 1u);
  EXPECT_EQ(peek8(kCar + 12) & 0x02, 0x02u) << "armoured";
  EXPECT_EQ(bytes(kCar + 13, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
  EXPECT_EQ(peek16(kCar + 1070), 60u);
  EXPECT_EQ(peek8(kCar + 1084), 7u);
  EXPECT_EQ(peek16(kCar + 1066), 2560u);
  EXPECT_EQ(peek8(kCar + 115), 0xFEu);
  EXPECT_EQ(peek8(kCar + 1081), 32 + kCompanionSlot);
  const uint32_t c = w960(kCompanionSlot);
  EXPECT_EQ(bytes(c, 6), (std::vector<uint8_t>{1, uint8_t(32 + kCompanionSlot), 89, 0, 0, 0}));
  EXPECT_EQ(peek8(c + 12), 64u);
  EXPECT_EQ(peek16(c + 86), 1024u);
  EXPECT_EQ(words(c + 28, 3), (std::vector<uint32_t>{1000u << 16, 0xFFCE0000, 3000u << 16}));
  EXPECT_EQ(args_of("func_8005D620", 3), std::vector<uint32_t>{81});
  EXPECT_EQ(args_of("func_8005D620", 4), std::vector<uint32_t>{0x2C580048});
}

TEST_F(St1dCarrierTest, NoCompanionWhenThePoolIsFull) {
  next_960 = 0;
  // Slot 0 is made a live work with a known position before the start-up. With no companion, a
  // routine that still followed or animated one could write into the pool, and the numbers 7 to 10
  // would show it.
  poke8(w960(0), 1);
  put_halves(w960(0) + 20, {7, 8, 9, 10});
  poke8(kCar + 12, 0x10);
  std::vector<field_value> fields = init_fields();
  fields.push_back({1081, 1, 0xFF});
  expect_calls(init_calls());
  expect_effect(kCar, fields);
  call(kInit, kCar);
  EXPECT_EQ(peek8(kCar + 1081), 0xFFu);
  // Running and turning leave every 960-byte work alone.
  poke32(kPhases, kStub);
  put_halves(kCar + 20, {500, 0, 500});
  act_seeds(0);
  poke8(kCar + 15, 0);
  // Unlike the frame with a companion, this list has no lookup through func_80036294 between the
  // phase's routine and the volumes: an id of 0xFF must end the matter before any address is made
  // from it.
  std::vector<port_test::expected_call> calls{{kStub, {kCar}}};
  for (const auto& v : volume_calls(0x234)) calls.push_back(v);
  calls.push_back({"func_80032488", {kCar}});
  expect_calls(calls);
  expect_effect(kCar, act_fields());
  call(kAct, kCar);
  EXPECT_EQ(words(w960(0) + 20, 2), (std::vector<uint32_t>{0x00080007, 0x000A0009}));
  // The 32-bit store sets the turn timer +1068 to 63 and the drop timer +1070 to 0 in one go. The
  // timer's step from 63 to 64 is the one that starts animation 2 on a companion, so this is a
  // frame on which a missing companion matters.
  poke32(kCar + 1068, 63);
  poke16(kCar + 1064, 100);
  poke8(kRoute + 8, 9);  // no kind: the turn only counts
  expect_calls({});
  expect_effect(kCar, {{1062, 2, 4}, {1068, 2, 64}, {1064, 2, 104}});
  call(kTurn, kCar);
  // The count covers the whole test, since the call record was not cleared. The one start allowed
  // is the carrier's own animation 0 from kInit.
  EXPECT_TRUE(calls_of("func_800322A8").size() == 1) << "only the carrier's own start";
}

// Seeds hit words as the collision pass would leave them and runs one frame. Damage counts when
// the rear word is set, the armour bit 0x02 is off and no flash is running. Hit points of exactly
// 0 still lead to the stagger, phase 1, and just a negative value leads to death, phase 2: 100 -
// 100 staggers, 100 - 101 dies.
TEST_F(St1dCarrierTest, HitsHurtOnlyAtTheOpenRear) {
  const struct {
    const char* what;
    uint32_t state, flash;
    uint32_t body, rear, right, left;
    int32_t hp, sum;
    std::vector<uint32_t> sounds;
    int32_t hp_after, sum_after;
    uint32_t phase_after;
    bool flashed;
  } cases[] = {
      {"armoured: every hit 163", 0x02, 0, 5, 5, 5, 5, 100, 0, {163, 163, 163, 163}, 100, 0, 0, false},
      {"armoured, flashing: not looked at", 0x02, 3, 5, 5, 5, 5, 100, 0, {}, 100, 0, 0, true},
      {"open: side and body only 163", 0x00, 0, 5, 0, 5, 5, 100, 0, {163, 163, 163}, 100, 0, 0, false},
      {"open rear hit counts", 0x00, 0, 0, 10, 0, 0, 100, 5, {160}, 90, 15, 0, true},
      {"exactly 0 lives", 0x00, 0, 0, 100, 0, 0, 100, 0, {162}, 0, 0, 1, true},
      {"below 0 dies", 0x00, 0, 0, 101, 0, 0, 100, 0, {}, -1, 0, 2, true},
      {"threshold: 162, the sum reset, stagger now", 0x00, 0, 0, 10, 0, 0, 100, 20, {162}, 90, 0, 1, true},
  };
  // The three phases get the same address, so the call list looks alike whichever phase the hit
  // selects. The phase itself is checked through +1083.
  put_words(kPhases, {kStub, kStub, kStub});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    empty_sound_queue();
    running(0xFF, 0xFF);
    poke8(kCar + 12, c.state);
    poke8(kCar + 15, c.flash);
    poke8(kCar + 1083, 0);
    poke16(kCar + 350, 0x4210);
    poke32(kCar + 1016, c.body);
    poke32(kCar + 1024, c.rear);
    poke32(kCar + 1032, c.right);
    poke32(kCar + 1040, c.left);
    poke16(kCar + 110, uint32_t(c.hp));
    // The running sum decides on the stagger against the threshold 30 in the carrier's record. A
    // hit of 10 on a sum of 5 gives 15 and sound 160. The same hit on a sum of 20 gives 30, which
    // already reaches the threshold, so the sum returns to 0 and sound 162 is heard.
    poke16(kCar + 1076, uint32_t(c.sum));
    act_seeds(0x02);
    // The calls: the hit sounds at the position, the phase's routine, and
    // unless dying the companion, the volumes and the engine's sound 451;
    // then the animation's tick.
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kCar + 20}});
    calls.push_back({kStub, {kCar}});
    std::vector<field_value> fields{{350, 2, c.flashed ? 0x7FFFu : 0x4210u},
                                    {110, 2, uint32_t(c.hp_after) & 0xFFFF},
                                    {1076, 2, uint32_t(c.sum_after)},
                                    {1083, 1, c.phase_after},
                                    {15, 1, c.flash == 0 ? 0u : c.flash - 1}};
    // A rear hit that counts first saves the old hit points in +178, so after a hit of 10 on 100
    // the work holds 90 at +110 and 100 at +178.
    if (c.rear != 0 && c.state == 0) fields.push_back({178, 2, uint32_t(c.hp)});
    if (c.phase_after == 1) fields.push_back({12, 1, 0x40});
    // Dying prepares the death routine: the timer +1068, which counts turns while driving, becomes
    // its countdown from 60, and the step +10, which belongs to the drop until then, restarts at
    // 0. The hit words are still cleared, but the volumes, the companion and sound 451 drop out of
    // the frame.
    if (c.phase_after == 2) {
      fields.push_back({1068, 2, 60});
      fields.push_back({10, 1, 0});
      for (uint32_t at : {1016u, 1024u, 1032u, 1040u}) fields.push_back({at, 4, 0});
    } else {
      calls.push_back({"func_80036294", {32 + kCompanionSlot}});
      for (const auto& v : volume_calls(0x234)) calls.push_back(v);
      calls.push_back({"Sound_call2", {451, kCar + 20}});
      for (const field_value& f : act_fields()) fields.push_back(f);
      expect_effect(w960(kCompanionSlot), companion_follows());
    }
    calls.push_back({"func_80032488", {kCar}});
    expect_calls(calls);
    expect_effect(kCar, fields);
    call(kAct, kCar);
    std::vector<uint32_t> heard = queued_sound_ids();
    // The engine's sound comes from the frame flag 0x02 and not from a hit, so it is taken out
    // before the hit sounds are compared. Its presence and its place in the order were already
    // part of the expected calls.
    std::erase(heard, 451u);
    EXPECT_EQ(heard, c.sounds);
    EXPECT_EQ(peek_s16(kCar + 110), c.hp_after);
    EXPECT_EQ(peek_s16(kCar + 1076), c.sum_after);
    EXPECT_EQ(peek8(kCar + 1083), c.phase_after);
    EXPECT_EQ(peek16(kCar + 350), c.flashed ? 0x7FFFu : 0x4210u);
    for (uint32_t at : {1016u, 1024u, 1032u, 1040u})
      EXPECT_EQ(peek32(kCar + at), 0u) << "hit word +" << at << " cleared";
  }
  // Each volume's centre is moved from the 16.16 scratch vector +992 into
  // the halfwords +1008.
  const auto moves = calls_of("func_8002FFC4");
  // Without this check the loop below would pass on an empty list and prove nothing about the
  // vectors used.
  ASSERT_FALSE(moves.empty());
  for (const auto& c : moves) {
    EXPECT_EQ(c.args[0], kCar + 1008);
    EXPECT_EQ(c.args[1], kCar + 992);
  }
}

TEST_F(St1dCarrierTest, DyingRegistersNoVolumes) {
  put_words(kPhases, {kStub, kStub, kStub});
  running(0xFF, 0xFF);
  act_seeds(0);
  poke8(kCar + 12, 0x02);
  poke8(kCar + 15, 0);
  poke8(kCar + 1083, 0);
  // The hit words are emptied and the frame flags are 0, so neither hit sounds nor sound 451 get
  // into the list. What remains is the plain frame: phase, companion, volumes, tick.
  for (uint32_t at : {1016u, 1024u, 1032u, 1040u}) poke32(kCar + at, 0);
  std::vector<port_test::expected_call> calls{{kStub, {kCar}},
                                              {"func_80036294", {32 + kCompanionSlot}}};
  for (const auto& v : volume_calls(0x234)) calls.push_back(v);
  calls.push_back({"func_80032488", {kCar}});
  expect_calls(calls);
  expect_effect(kCar, act_fields());
  expect_effect(w960(kCompanionSlot), companion_follows());
  call(kAct, kCar);
  EXPECT_EQ(args_of("func_800341BC", 1), (std::vector<uint32_t>{200, 70, 70, 70}));
  EXPECT_EQ(args_of("func_800341BC", 5),
            (std::vector<uint32_t>{kCar + 1016, kCar + 1032, kCar + 1040, kCar + 1024}));
  // The first frame's registrations are dropped from the record here, because the closing check
  // asks for an empty list and would otherwise find those four. In phase 2 the frame is down to
  // the phase's routine and the animation's tick, with no store in the carrier.
  import_calls.clear();
  poke8(kCar + 1083, 2);
  expect_calls({{kStub, {kCar}}, {"func_80032488", {kCar}}});
  expect_effect(kCar, {});
  call(kAct, kCar);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

TEST_F(St1dCarrierTest, CompanionAnimationsFollowTheTurnTimer) {
  running(0xFF, 0xFF);
  // Byte 8 of a 10-byte waypoint record is its kind. The carrier is at index 0 and starts from
  // angle 100, so one step to 104 stays well short of the end at 1024 and the arc goes on in each
  // case.
  poke8(kRoute + 8, 0);  // kind 0, direction 0: on while the angle is below 1024
  const struct {
    int16_t timer;
    std::vector<uint32_t> anims;
  } cases[] = {{63, {2}}, {255, {3}}, {64, {}}, {300, {}}};
  // The arc at angle 104: sine 2048, cosine -1024 (a radius of 300 puts the
  // carrier 150 along x and -75 along z from the centre (400, -500)).
  geometry.sine(104, 2048);
  // The cosine is scripted as the sine a quarter turn on, 1024 units of the 4096 in a circle. With
  // 4096 standing for 1.0, a radius of 300 gives 300 x 2048 / 4096 = 150 and 300 x -1024 / 4096 =
  // -75, so the carrier lands on (550, -575).
  geometry.sine(104 + 1024, -1024);
  poke8(kCar + 12, 0);
  poke16(kCar + 1066, 300);
  poke16(kCar + 1056, 400);
  poke16(kCar + 1060, uint32_t(-500));
  for (const auto& c : cases) {
    import_calls.clear();
    poke16(kCar + 1068, uint32_t(c.timer));
    poke16(kCar + 1064, 100);
    poke16(kCar + 86, 0x777);
    put_halves(kCar + 20, {-50, 60, -70});
    std::vector<port_test::expected_call> calls;
    // An animation starts as the timer reaches a mark, not while it is past it: 63 becomes 64 and
    // starts number 2, 255 becomes 256 and starts number 3. A timer already at 64 starts nothing,
    // which keeps the animation from being restarted frame after frame.
    for (uint32_t n : c.anims) calls.push_back({"func_800322A8", {w960(kCompanionSlot), n, 0u}});
    calls.push_back({"rsin", {104u}});
    calls.push_back({"rcos", {104u}});
    expect_calls(calls, {"func_80036294"});
    for (uint32_t n : c.anims) expect_companion_anim(n);
    expect_effect(kCar, {{1062, 2, 4}, {1068, 2, uint32_t(c.timer + 1)}, {1064, 2, 104},
                         {86, 2, 0x77B}, {20, 2, 550}, {28, 4, 550u << 16}, {32, 4, 60u << 16},
                         {24, 2, uint32_t(-575) & 0xFFFF}, {36, 4, uint32_t(-575) << 16}});
    call(kTurn, kCar);
    EXPECT_EQ(anims_of(w960(kCompanionSlot)), c.anims) << c.timer;
    EXPECT_EQ(peek16(kCar + 1068), uint32_t(c.timer + 1));
  }
  // On the straight: 256 to 319 count on, 320 rests the companion, past it
  // nothing more.
  for (const auto& c : {std::pair<int, int>{256, 257}, {319, 320}, {320, 0}, {321, 321}, {10, 10}}) {
    import_calls.clear();
    poke8(kRoute + 8, 9);
    poke16(kCar + 1068, uint32_t(c.first));
    std::vector<port_test::expected_call> calls{{"func_8002FEA4", {kCar, 12u * 16, 0u, 0u}}};
    if (c.first == 320) calls.push_back({"func_800322A8", {w960(kCompanionSlot), 0u, 0u}});
    expect_calls(calls, {"func_80036294"});
    if (c.first == 320) expect_companion_anim(0);  // the companion rests
    expect_effect(kCar, {{1068, 2, uint32_t(c.second)}});
    call(kDrive, kCar);
    EXPECT_EQ(peek16(kCar + 1068), uint32_t(c.second)) << c.first;
    EXPECT_EQ(anims_of(w960(kCompanionSlot)),
              c.first == 320 ? std::vector<uint32_t>{0} : std::vector<uint32_t>{});
  }
}

// Checks what the drive does on reaching a waypoint: turn there, jump to another index, or go over
// to the other direction. The kind and the direction decide which axis counts. Kind 0 read forward
// is reached at x = 1000 though z is 0, and kind 2 at z = 2000 though x is 0. Where a route
// branches, the low bit of +1074 chooses.
TEST_F(St1dCarrierTest, WaypointsTurnJumpOrChangeOver) {
  const struct {
    const char* what;
    int16_t dir;
    uint8_t kind;
    int16_t x, z;  // the carrier's position; the waypoint is at (1000, 2000)
    uint16_t random;
    uint32_t route_step, index, dir_after;
    int16_t angle;
  } cases[] = {
      {"dir 0 kind 0 short of x", 0, 0, 999, 0, 0, 0, 3, 0, 0},
      {"dir 0 kind 0 reached: turn", 0, 0, 1000, 0, 0, 1, 4, 0, 0},
      {"dir 0 kind 1, bit 1: jump to 13", 0, 1, 1000, 0, 1, 0, 13, 0, 0},
      {"dir 0 kind 6, bit 0: jump to 2", 0, 6, 1000, 0, 0, 0, 2, 0, 0},
      {"dir 0 kind 2, bit 1: change over at 8", 0, 2, 0, 2000, 1, 1, 9, 1, 1024},
      {"dir 1 kind 2, bit 0: jump to 10", 1, 2, 1000, 0, 0, 0, 10, 1, 0},
      {"dir 1 kind 5, bit 0: jump to 5", 1, 5, 1000, 0, 0, 0, 5, 1, 0},
      {"dir 1 kind 1, bit 0: turn back", 1, 1, 0, 2000, 0, 1, 2, 1, 3072},
      {"kind 8: never reached", 0, 8, 1000, 2000, 0, 0, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    running(0xFF, 0xFF);
    poke8(kCar + 9, 0);
    poke8(kCar + 12, 0);
    poke8(kCar + 1080, 3);
    poke16(kCar + 100, uint32_t(c.dir));
    poke16(kCar + 1064, 0);
    poke16(kCar + 1074, c.random);
    put_halves(kCar + 20, {c.x, 0, c.z});
    // Both records get the same corner and kind, because the change-over case goes from index 3 to
    // 8 and turns on that record within the same frame. The snap and the arc's centre must then
    // come out the same as for a turn at 3.
    for (uint32_t r : {3u, 8u}) {
      put_halves(kRoute + 10 * r, {1000, 2000, -2560, 0});
      poke8(kRoute + 10 * r + 8, c.kind);
    }
    // The move at 16 x the speed 12; a turn snaps on the corner (1000, 2000),
    // centre x 1000 - 2560, y's 16.16 word from +22 = 0, and starts the
    // companion's animation 1 (4 once the direction is 1).
    std::vector<port_test::expected_call> calls{{"func_8002FEA4", {kCar, 12u * 16, 0u, 0u}}};
    // On a turn the index has already moved on when the frame ends: 3 becomes 4 forward and 2
    // backward, and the change-over at 8 leaves 9. A jump stores the new index and keeps driving,
    // so +9 stays 0 and the position is not snapped.
    std::vector<field_value> fields{{1080, 1, c.index}, {9, 1, c.route_step},
                                    {100, 2, c.dir_after}, {1064, 2, uint32_t(c.angle)}};
    // The test is on the direction at the start of the frame. The change-over case begins with
    // direction 0 and ends with 1, and its +1062 is therefore not expected to change.
    if (c.dir != 0) fields.push_back({1062, 2, uint32_t(-15) & 0xFFFF});
    if (c.route_step == 1) {
      for (const field_value& f : std::vector<field_value>{{20, 2, 1000},
                                                           {24, 2, 2000},
                                                           {28, 4, 1000u << 16},
                                                           {32, 4, 0},
                                                           {1056, 2, uint32_t(1000 - 2560) & 0xFFFF},
                                                           {1060, 2, 2000}})
        fields.push_back(f);
      calls.push_back({"func_800322A8", {w960(kCompanionSlot), c.dir_after ? 4u : 1u, 0u}});
      expect_companion_anim(c.dir_after ? 4u : 1u);
    }
    expect_calls(calls, {"func_80036294"});
    expect_effect(kCar, fields);
    call(kDrive, kCar);
    EXPECT_EQ(peek8(kCar + 9), c.route_step);
    EXPECT_EQ(peek8(kCar + 1080), c.index);
    // Just zero or not zero matters for the direction here, so the halfword is reduced to 0 or 1
    // before it is compared.
    EXPECT_EQ(peek16(kCar + 100) != 0 ? 1u : 0u, c.dir_after);
    EXPECT_EQ(peek_s16(kCar + 1064), c.angle);
    if (c.route_step == 1) {
      EXPECT_EQ(peek_s16(kCar + 20), 1000) << "snapped on the corner";
      EXPECT_EQ(peek_s16(kCar + 1056), 1000 - 2560);
    }
  }
}

// The cruise works out the soldier limit anew from the partners: 7 with both, 8 with one, 9 with
// none. The drop timer rises while fewer soldiers than that are alive. With no partner, 8 alive
// lets it go from 10 to 11, and 9 alive holds it at 10. The route step runs in either case.
TEST_F(St1dCarrierTest, LimitNineStopsTheDropTimer) {
  put_words(kRouteSteps, {kStub, kStub});
  const struct {
    uint32_t p0, p1, alive;
    uint32_t limit;
    int16_t timer_after;
  } cases[] = {{0xFF, 0xFF, 9, 9, 10}, {0xFF, 0xFF, 8, 9, 11}, {40, 0xFF, 8, 8, 10}, {40, 41, 6, 7, 11}};
  for (const auto& c : cases) {
    for (uint32_t n = 0; n < 16; ++n) poke8(w960(n), 0);
    // An odd number gives the extra soldier to class 55, so 9 becomes 4 and 5. Both classes must
    // count toward the limit for these rows to come out.
    troops(c.alive / 2, c.alive - c.alive / 2);
    running(c.p0, c.p1);
    poke8(kCar + 1084, 7);
    poke16(kCar + 1070, 10);
    poke8(kCar + 9, 0);
    expect_calls({{kStub, {kCar}}});
    expect_effect(kCar, {{1084, 1, c.limit}, {1070, 2, uint32_t(c.timer_after)}});
    call(kCruise, kCar);
    EXPECT_EQ(peek8(kCar + 1084), c.limit);
    EXPECT_EQ(peek_s16(kCar + 1070), c.timer_after) << c.alive;
  }
}

// A drop come due (timer 60) halts the carrier and runs the drop's step of
// +10 from the drop table, with the carrier; no route step runs then.
TEST_F(St1dCarrierTest, ADueDropHaltsTheCarrierAndRunsTheDropsStep) {
  put_words(kRouteSteps, {kStub, kStub});
  // Four different addresses tell the entries apart. Step 2 must run the third one, 0x30 above
  // kStub, and the timer stays at 60 so that the following frames keep running the drop until its
  // end step resets it.
  put_words(0x80114A94, {kStub + 0x10, kStub + 0x20, kStub + 0x30, kStub + 0x40});
  running(0xFF, 0xFF);
  poke16(kCar + 1070, 60);
  poke8(kCar + 10, 2);
  poke8(kCar + 12, 0x00);
  expect_calls({{kStub + 0x30, {kCar}}});
  expect_effect(kCar, {{12, 1, 0x01}});
  call(kCruise, kCar);
  EXPECT_EQ(peek8(kCar + 12), 0x01u);
  EXPECT_EQ(peek16(kCar + 1070), 60u);
}

// The death's steps end at 4: step 5 does nothing and calls nothing.
TEST_F(St1dCarrierTest, ADeathStepPastTheLastDoesNothing) {
  // Patterned memory makes a stray store anywhere in the 1444 bytes visible, and the copy is taken
  // after the step is set, so the seeds do not count as changes. The count at +1068 is 8, at which
  // step 0 would set off an explosion.
  fill_pattern(kCar, 1444);
  put_fields(kCar, {{8, 1, 1}, {10, 1, 5}, {1068, 2, 8}});
  const std::vector<uint8_t> before = bytes(kCar, 1444);
  expect_calls({});
  call(kDeath, kCar);
  EXPECT_TRUE(writes_only(kCar, before, {}));
}

// Follows one drop through the rear over its first three steps. Picking with no partner stores
// 0xFF as the chosen id and starts animation 5, opening takes the armour off and goes on to
// animation 6 once the rear is open, and then the soldier is made.
TEST_F(St1dCarrierTest, DropWithoutPartnersComesOutOfTheRearFacingBack) {
  running(0xFF, 0xFF);
  poke8(kCar + 10, 0);  // the drop starts at its first step
  poke16(kCar + 1074, 0);  // an even random word: with no troops, kind A comes out
  poke8(kCar + 12, 0x03);
  poke16(kCar + 86, 100);
  put_halves(kCar + 480, {300, -40, 700});
  expect_calls({{"func_800322A8", {kCar, 5u, 0u}}});
  expect_effect(kCar, {{1082, 1, 0xFF}, {172, 1, 5}, {10, 1, 1}});
  call(kPick, kCar);
  EXPECT_EQ(peek8(kCar + 1082), 0xFFu);
  EXPECT_EQ(anims_of(kCar), std::vector<uint32_t>{5});
  // The frame flags 0x05 hold two separate events: 0x04 plays sound 452 and 0x01 takes armour bit
  // 0x02 off, so +12 goes from 0x03 to 0x01 with the halt bit kept. Byte +167 turns 0xFF when the
  // animation has ended, and just then does the step advance.
  poke8(kCar + 166, 0x05);
  poke8(kCar + 167, 0x00);
  expect_calls({{"Sound_call2", {452u, kCar + 20}}});
  expect_effect(kCar, {{12, 1, 0x01}});
  call(kOpen, kCar);
  EXPECT_EQ(peek8(kCar + 12), 0x01u) << "armour off";
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{452});
  poke8(kCar + 167, 0xFF);
  expect_calls({{"Sound_call2", {452u, kCar + 20}}, {"func_800322A8", {kCar, 6u, 0u}}});
  expect_effect(kCar, {{172, 1, 6}, {10, 1, 2}});
  call(kOpen, kCar);
  EXPECT_EQ(anims_of(kCar), (std::vector<uint32_t>{5, 6}));
  next_960 = w960(12);
  expect_calls({{"func_80031418", {}}});
  expect_effect(kCar, {{10, 1, 3}, {1072, 2, 0}});
  // Kind A at the rear point, facing back.
  expect_effect(w960(12), soldier(true, 300, -40, 700, 100 ^ 0x800));
  call(kSpawn, kCar);
  EXPECT_EQ(peek8(kCar + 10), 3u);
  EXPECT_EQ(bytes(w960(12), 4), (std::vector<uint8_t>{1, 44, 3, 0x41}));
  EXPECT_EQ(peek32(w960(12) + 12), 16u);
  // Facing back is a half turn, made by flipping bit 0x800 of the 12-bit angle: 100 becomes 2148.
  // The height is -40 + 256 = 216.
  EXPECT_EQ(peek16(w960(12) + 86), 100u ^ 0x800);
  EXPECT_EQ(words(w960(12) + 20, 1), (std::vector<uint32_t>{uint32_t(216 << 16 | 300)}));
  EXPECT_EQ(peek16(w960(12) + 24), 700u);
  EXPECT_EQ(peek32(w960(12) + 32), 216u << 16);
}

TEST_F(St1dCarrierTest, DropThroughPartnersMarksChosenAndNotChosen) {
  const struct {
    uint32_t p0, p1, chosen;
    uint8_t flags0, flags1;
  } cases[] = {
      {32 + kPartnerA, 32 + kPartnerB, 32 + kPartnerB, 0x04, 0x08},
      {0xFF, 32 + kPartnerB, 32 + kPartnerB, 0x00, 0x08},  // only partner 1: none marked not chosen
      {32 + kPartnerA, 0xFF, 32 + kPartnerA, 0x08, 0x00},
  };
  for (const auto& c : cases) {
    // The flag bytes live in the partners and not in the carrier, so running() does not reset
    // them, and marks from the previous row would carry over.
    poke8(w960(kPartnerA) + 14, 0);
    poke8(w960(kPartnerB) + 14, 0);
    running(c.p0, c.p1);
    poke8(kCar + 10, 0);
    expect_calls({{"func_800322A8", {kCar, 0u, 0u}}}, {"func_80036294"});
    expect_effect(kCar, {{172, 1, 0}, {1082, 1, c.chosen}, {10, 1, 1}});
    // An absent partner gets no expected store, but its flags are still read at the end and must
    // be 0. With both listed, the one not chosen gets 0x04 and the chosen one 0x08.
    if (c.p0 != 0xFF) expect_partner_flags(kPartnerA, c.flags0);
    if (c.p1 != 0xFF) expect_partner_flags(kPartnerB, c.flags1);
    call(kPick, kCar);
    EXPECT_EQ(peek8(kCar + 1082), c.chosen);
    EXPECT_EQ(peek8(w960(kPartnerA) + 14), c.flags0);
    EXPECT_EQ(peek8(w960(kPartnerB) + 14), c.flags1);
    EXPECT_EQ(peek8(kCar + 10), 1u);
  }
}

// The opening through a partner, the wait and the closing, and the end
// without a partner, one frame each: the partner's sound 452 and armour
// bit on its frame flags, the step on once its animation has ended with
// the partner marked opened; a partner gone moves the step on; the close
// waits out 60 frames, then shuts the rear (animation 7 started, armoured)
// or the listed partner (flags (b & 0xCD) | 0x22); the end without a
// partner waits for the carrier's closing, with sound 453 on its frame
// flag 0x08.
TEST_F(St1dCarrierTest, TheDropsOpeningClosingAndEndStepByStep) {
  const uint32_t pa = w960(kPartnerA);
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t step, chosen;
    uint8_t partner_frame, partner_end, partner_flags;
    uint8_t car_frame, car_end, car_flags;
    uint32_t wait;
    std::vector<port_test::expected_call> calls;
    uint8_t step_after, partner_flags_after, car_flags_after;
    uint32_t wait_after;
    int anim;  // -1: none asked
  } rows[] = {
      {"open, the partner's frame flags", kOpen, 1, 32 + kPartnerA, 0x05, 0x00, 0xFF, 0, 0, 0x01,
       7, {{"Sound_call2", {452, pa + 20}}}, 1, 0xFD, 0x01, 7, -1},
      {"open, the partner's animation ended", kOpen, 1, 32 + kPartnerA, 0x00, 0xFF, 0x5F, 0, 0,
       0x01, 7, {}, 2, 0x57, 0x01, 7, -1},
      {"open, the partner gone", kOpen, 1, 32 + kPartnerB, 0x05, 0xFF, 0xFF, 0, 0, 0x01, 7, {}, 2,
       0xFF, 0x01, 7, -1},
      {"open the rear, its sound frame", kOpen, 1, 0xFF, 0, 0, 0xFF, 0x04, 0, 0x03, 7,
       {{"Sound_call2", {452, kCar + 20}}}, 1, 0xFF, 0x03, 7, -1},
      {"open the rear, its armour frame", kOpen, 1, 0xFF, 0, 0, 0xFF, 0x01, 0, 0x03, 7, {}, 1,
       0xFF, 0x01, 7, -1},
      {"open the rear, opened", kOpen, 1, 0xFF, 0, 0, 0xFF, 0x00, 0xFF, 0x03, 7,
       {{"func_800322A8", {kCar, 6, 0}}}, 2, 0xFF, 0x03, 7, 6},
      {"close, waiting", kClose, 3, 32 + kPartnerA, 0, 0, 0xFF, 0, 0, 0x01, 59, {}, 3, 0xFF, 0x01,
       60, -1},
      {"close through the partner", kClose, 3, 32 + kPartnerA, 0, 0, 0xFF, 0, 0, 0x01, 60, {}, 4,
       0xEF, 0x01, 0, -1},
      {"close, the partner gone", kClose, 3, 32 + kPartnerB, 0, 0, 0xFF, 0, 0, 0x01, 60, {}, 4,
       0xFF, 0x01, 0, -1},
      {"close the rear", kClose, 3, 0xFF, 0, 0, 0xFF, 0, 0, 0x01, 60,
       {{"func_800322A8", {kCar, 7, 0}}}, 4, 0xFF, 0x03, 0, 7},
      {"end, the rear closing", kEnd, 4, 0xFF, 0, 0, 0xFF, 0x08, 0, 0x01, 7,
       {{"Sound_call2", {453, kCar + 20}}}, 4, 0xFF, 0x01, 7, -1},
      {"end, the rear closed: driving again, no longer halted", kEnd, 4, 0xFF, 0, 0, 0xFF, 0, 0xFF,
       0x03, 7, {{"func_800322A8", {kCar, 1, 0}}}, 0, 0xFF, 0x02, 7, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Partner A is the one listed partner in these rows. A row whose chosen id is partner B's
    // therefore plays a partner that has gone, and the step must move on without touching partner
    // A.
    running(32 + kPartnerA, 0xFF);
    poke8(kCar + 10, r.step);
    poke8(kCar + 12, r.car_flags);
    poke8(kCar + 166, r.car_frame);
    poke8(kCar + 167, r.car_end);
    // 0x3C is not a number these steps start, so finding it unchanged shows that no animation was
    // begun.
    poke8(kCar + 172, 0x3C);
    poke8(kCar + 1082, r.chosen);
    poke16(kCar + 1072, r.wait);
    // Most seeds are 0xFF, so that a cleared bit shows and the others must survive. The opening's
    // armour frame takes 0x02 away and leaves 0xFD. The end of the opening turns 0x5F into 0x57 by
    // taking 0x08. The closing gives (0xFF & 0xCD) | 0x22 = 0xEF.
    poke8(pa + 14, r.partner_flags);
    poke8(pa + 166, r.partner_frame);
    poke8(pa + 167, r.partner_end);
    expect_calls(r.calls, {"func_80036294"});
    std::vector<field_value> fields{{10, 1, r.step_after},
                                    {12, 1, r.car_flags_after},
                                    {1072, 2, r.wait_after}};
    if (r.anim >= 0) fields.push_back({172, 1, uint32_t(r.anim)});
    // A drop that ends sets the cruise's drop timer back to 0.
    if (r.routine == kEnd && r.step_after == 0) fields.push_back({1070, 2, 0});
    expect_effect(kCar, fields);
    expect_partner_flags(kPartnerA, r.partner_flags_after);
    call(r.routine, kCar);
    EXPECT_EQ(peek8(kCar + 10), r.step_after);
    EXPECT_EQ(peek8(pa + 14), r.partner_flags_after);
    EXPECT_EQ(peek8(kCar + 12), r.car_flags_after);
    EXPECT_EQ(peek16(kCar + 1072), r.wait_after);
    EXPECT_EQ(peek8(kCar + 172), r.anim < 0 ? 0x3Cu : uint32_t(r.anim));
  }
}

// The turn's end by the kind of the record it turns at and the direction:
// at the first angle past its limit (the angle after this frame's 4 units)
// the carrier stands on the record, takes the end facing, changes its
// index and drives from the next frame; one angle short it steps along
// the arc. A halted carrier does not turn.
TEST_F(St1dCarrierTest, TheTurnEndsPastItsLimitByKindAndDirection) {
  struct end_row {
    uint32_t dir, kind;
    int ends_at, short_of;  // the angle after this frame's 4 units
    uint32_t facing;
    int index_after;  // from index 5
  };
  // Two limits are inclusive, the others are not: forward kinds 0 and 3 end at 1024 and 2048
  // themselves, while forward kind 1 goes on at 3072 and ends at 3073. The index after a turn is
  // not simply one up or down either, as forward kind 6 goes from 5 to 15 and backward kind 5 to
  // 8. Changing one row's comparison or index would not carry over to the rest.
  const end_row rows[] = {
      {1, 0, 1025, 1024, 1024, 4}, {1, 1, 2047, 2048, 3072, 4}, {1, 2, 3071, 3072, 0, 7},
      {1, 3, 1023, 1024, 2048, 4}, {1, 4, 3071, 3072, 0, 6},    {1, 5, 1023, 1024, 2048, 8},
      {1, 6, 1025, 1024, 1024, 6}, {1, 7, 2047, 2048, 3072, 6}, {0, 0, 1024, 1023, 0, 6},
      {0, 1, 3073, 3072, 2048, 0}, {0, 2, 3071, 3072, 3072, 6}, {0, 3, 2048, 2047, 1024, 6},
      {0, 4, 3071, 3072, 3072, 4}, {0, 5, 2049, 2048, 1024, 4}, {0, 6, 1025, 1024, 0, 15},
      {0, 7, 3073, 3072, 2048, 4},
  };
  for (const auto& r : rows) {
    for (bool ends : {true, false}) {
      SCOPED_TRACE(testing::Message() << "direction " << r.dir << " kind " << r.kind
                                      << (ends ? " ends" : " goes on"));
      running(0xFF, 0xFF);
      poke8(kCar + 9, 1);
      poke8(kCar + 12, 0x00);
      poke16(kCar + 100, r.dir);
      poke16(kCar + 1068, 10);
      poke8(kCar + 1080, 5);
      // Index 5 lies 5 x 10 = 50 bytes into the route. The two offsets are 0 here, and the centre
      // in the carrier is seeded separately, since the turn reads the centre stored when it began.
      put_halves(kRoute + 50, {1234, -2345, 0, 0, int(r.kind)});
      const int after = ends ? r.ends_at : r.short_of;
      // The routine steps the angle before it compares, so the seed is one step back. To end at
      // 1025 in direction 1 the carrier starts from 1029 and the step of -4 brings it there.
      poke16(kCar + 1064, uint16_t((after - (r.dir ? -4 : 4)) & 0xFFF));
      poke16(kCar + 86, 0x0777);
      poke16(kCar + 1066, 300);
      poke16(kCar + 1056, 400);
      poke16(kCar + 1060, uint32_t(-500));
      put_halves(kCar + 20, {-50, 60, -70});
      // The step is kept as a signed halfword, so -4 reads as 0xFFFC. Added to the facing and cut
      // to 12 bits it still goes backward: 0x777 becomes 0x773, and 0x77B for a step of 4.
      const uint32_t step = r.dir ? 0xFFFC : 4;
      std::vector<field_value> fields{
          {1064, 2, uint32_t(after)}, {1062, 2, step}, {1068, 2, 11}};
      std::vector<port_test::expected_call> calls;
      // The frame that ends a turn does no arc work: neither sine nor cosine is asked for, the
      // facing comes from the row and not from adding the step, and the height is left alone.
      if (ends) {
        // On the record (1234, -2345) with the end facing and index.
        for (const field_value& f : std::vector<field_value>{
                 {9, 1, 0}, {1080, 1, uint32_t(r.index_after)}, {86, 2, r.facing},
                 {20, 2, 1234}, {24, 2, uint32_t(-2345) & 0xFFFF}, {28, 4, 1234u << 16},
                 {36, 4, uint32_t(-2345) << 16}})
          fields.push_back(f);
      } else {
        // One step along the arc: sine 2048 and cosine -1024 at this angle
        // put the carrier 150 along x and -75 along z from (400, -500).
        geometry.sine(after, 2048);
        geometry.sine(after + 1024, -1024);
        calls = {{"rsin", {uint32_t(after)}}, {"rcos", {uint32_t(after)}}};
        for (const field_value& f : std::vector<field_value>{
                 {86, 2, (0x0777u + step) & 0xFFF}, {20, 2, 550}, {28, 4, 550u << 16},
                 {32, 4, 60u << 16}, {24, 2, uint32_t(-575) & 0xFFFF},
                 {36, 4, uint32_t(-575) << 16}})
          fields.push_back(f);
      }
      expect_calls(calls, {"func_80036294"});
      expect_effect(kCar, fields);
      call(kTurn, kCar);
      EXPECT_EQ(peek16(kCar + 1064), uint32_t(after));
      EXPECT_EQ(peek_s16(kCar + 1062), r.dir ? -4 : 4);
      EXPECT_EQ(peek16(kCar + 1068), 11u);
      if (ends) {
        EXPECT_EQ(peek8(kCar + 9), 0u);
        EXPECT_EQ(peek8(kCar + 1080), uint32_t(r.index_after));
        EXPECT_EQ(peek16(kCar + 86), r.facing);
        EXPECT_EQ(peek_s16(kCar + 20), 1234);
        EXPECT_EQ(peek_s16(kCar + 24), -2345);
        EXPECT_EQ(peek32(kCar + 28), 1234u << 16);
        EXPECT_EQ(peek32(kCar + 36), uint32_t(-2345) << 16);
      } else {
        EXPECT_EQ(peek8(kCar + 9), 1u);
        EXPECT_EQ(peek8(kCar + 1080), 5u);
        EXPECT_EQ(peek16(kCar + 86), (0x0777u + (r.dir ? 0xFFCu : 4u)) & 0xFFF) << "the arc step";
      }
    }
  }
  // A record of kind 8 or more has no end: the carrier stands where it is
  // on the arc whatever its angle, while the angle and the timer go on.
  for (const int kind : {8, 9}) {
    for (const uint16_t dir : {0, 1}) {
      for (const int after : {0, 1024, 2048, 3072}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " direction " << dir << " at " << after);
        running(0xFF, 0xFF);
        poke8(kCar + 9, 1);
        poke8(kCar + 12, 0x00);
        poke16(kCar + 100, dir);
        poke8(kCar + 1080, 5);
        put_halves(kRoute + 50, {1234, -2345, 0, 0, kind});
        // For an end angle of 0 in direction 0 the seed is (0 - 4) & 0xFFF = 4092, so this row
        // also shows the angle wrapping at 4096. The missing sine and cosine calls show that the
        // arc is not evaluated for these kinds.
        poke16(kCar + 1064, uint16_t((after - (dir ? -4 : 4)) & 0xFFF));
        poke16(kCar + 86, 0x0777);
        poke16(kCar + 1066, 300);
        poke16(kCar + 1068, 10);
        put_halves(kCar + 20, {-50, 60, -70});
        expect_calls({}, {"func_80036294"});
        expect_effect(kCar, {{1064, 2, uint32_t(after)},
                             {1062, 2, dir ? 0xFFFCu : 4u},
                             {1068, 2, 11}});
        call(kTurn, kCar);
        EXPECT_EQ(peek16(kCar + 1064), uint32_t(after));
        EXPECT_EQ(peek16(kCar + 1068), 11u);
        EXPECT_EQ(peek8(kCar + 9), 1u);
        EXPECT_EQ(peek8(kCar + 1080), 5u);
        EXPECT_EQ(peek16(kCar + 86), 0x0777u);
        EXPECT_EQ(peek_s16(kCar + 20), -50);
        EXPECT_EQ(peek_s16(kCar + 24), -70);
      }
    }
  }
  // Halted: nothing.
  running(0xFF, 0xFF);
  poke8(kCar + 9, 1);
  // The halt bit 0x01 stops the angle and the timer as well, unlike a record without an end, so a
  // turn broken off by a drop goes on later from where it stood.
  poke8(kCar + 12, 0x01);
  poke16(kCar + 1064, 100);
  poke16(kCar + 1068, 10);
  expect_calls({});
  expect_effect(kCar, {});
  call(kTurn, kCar);
  EXPECT_EQ(peek16(kCar + 1064), 100u);
  EXPECT_EQ(peek16(kCar + 1068), 10u);
}

// The kind with fewer soldiers alive comes out, and the random bit decides just on a tie. The
// uneven rows carry the bit that would choose the other kind: 1 against 3 gives class 3 though the
// bit is 1, and 3 against 1 gives class 55 though it is 0.
TEST_F(St1dCarrierTest, SoldierKindWithFewerAliveAndTheRandomBitOnATie) {
  const struct {
    uint32_t a, b;
    uint16_t random;
    uint32_t cls;
    int16_t height;
  } cases[] = {{2, 2, 0, 3, 256}, {2, 2, 1, 55, 192}, {1, 3, 1, 3, 256}, {3, 1, 0, 55, 192}};
  for (const auto& c : cases) {
    // Also removes the soldier that the previous row made in slot 12, which would otherwise be
    // counted and upset the balance of this row.
    for (uint32_t n = 0; n < 16; ++n) poke8(w960(n), 0);
    troops(c.a, c.b);
    running(32 + kPartnerA, 0xFF);
    poke8(kCar + 1082, 32 + kPartnerA);
    poke8(kCar + 10, 2);
    poke16(kCar + 1074, c.random);
    poke8(w960(kPartnerA) + 167, 0xFF);
    // With a partner the soldier appears at the partner's point +440 and not at the carrier's rear
    // point +480. The heights follow from y = 20: 276 for class 3 and 212 for class 55.
    put_halves(w960(kPartnerA) + 440, {10, 20, 30});
    next_960 = w960(12);
    poke8(w960(12) + 2, 0);
    expect_calls({{"func_80031418", {}}}, {"func_80036294"});
    expect_effect(kCar, {{10, 1, 3}, {1072, 2, 0}});
    // At the partner's release point, facing away from the partner.
    expect_effect(w960(12), soldier(c.cls == 3, 10, 20, 30, (peek16(w960(kPartnerA) + 86) & 0xFFF) ^ 0x800));
    call(kSpawn, kCar);
    EXPECT_EQ(peek8(w960(12) + 2), c.cls) << c.a << c.b << c.random;
    EXPECT_EQ(peek_s16(w960(12) + 22), 20 + c.height);
    EXPECT_EQ(peek8(w960(12) + 3), c.cls == 3 ? 0x41u : 1u);
  }
}

TEST_F(St1dCarrierTest, DestroyedPartnerYieldsNoSoldierAndAStagger) {
  running(32 + kPartnerA, 0xFF);
  poke8(kCar + 1082, 32 + kPartnerB);  // no longer listed
  poke8(kCar + 10, 2);
  poke8(kCar + 12, 0x01);
  // A slot is on offer, so the missing allocator call means that the spawn gave up by itself and
  // not that the pool was full.
  next_960 = w960(12);
  expect_calls({});
  // The wait is set straight to 60, the value the closing waits for, so the next call of kClose
  // passes at once and nothing is left open for 60 frames.
  expect_effect(kCar, {{1072, 2, 60}, {10, 1, 3}});
  call(kSpawn, kCar);
  EXPECT_TRUE(calls_of("func_80031418").empty());
  EXPECT_EQ(peek8(kCar + 10), 3u);
  EXPECT_EQ(peek16(kCar + 1072), 60u);
  expect_calls({});
  expect_effect(kCar, {{1072, 2, 0}, {10, 1, 4}});
  call(kClose, kCar);  // no wait left
  EXPECT_EQ(peek8(kCar + 10), 4u);
  poke8(w960(kPartnerA) + 14, 0x0C);
  expect_calls({}, {"func_80036294"});
  // The end clears the halt bit and sets the stagger bit 0x40 in the same store. It does not start
  // the driving animation 1, as a normal end does, because the stagger is due instead.
  expect_effect(kCar, {{1070, 2, 0}, {10, 1, 0}, {12, 1, 0x40}});
  expect_partner_flags(kPartnerA, 0x08);  // its not-chosen bit taken
  call(kEnd, kCar);
  EXPECT_EQ(peek8(kCar + 10), 0u);
  EXPECT_EQ(peek8(kCar + 12), 0x40u) << "stagger due, not halted";
  EXPECT_EQ(peek8(w960(kPartnerA) + 14), 0x08u);
  EXPECT_TRUE(anims_of(kCar).empty()) << "no animation change";
}

TEST_F(St1dCarrierTest, DropThroughPartner1WithoutPartner0TouchesNoOtherWork) {
  running(0xFF, 32 + kPartnerB);
  poke8(kCar + 1082, 32 + kPartnerB);
  poke8(kCar + 10, 4);
  poke8(w960(kPartnerB) + 167, 0xFF);
  poke8(w960(kPartnerB) + 14, 0x22);
  // This is the work that id 0xFF leads to in the lookup. Its flags are all set, so taking the
  // not-chosen bit 0x04 from a partner 0 that is not there would turn 0xFF into 0xFB and be seen.
  const uint32_t last80 = 0x800BF118 + 80 * 31;
  poke8(last80 + 14, 0xFF);
  poke8(w960(kPartnerB) + 166, 0);
  poke8(kCar + 12, 0x01);
  expect_calls({{"func_800322A8", {kCar, 1u, 0u}}}, {"func_80036294"});
  expect_effect(kCar, {{1070, 2, 0}, {10, 1, 0}, {172, 1, 1}, {12, 1, 0x00}});
  expect_partner_flags(kPartnerB, 0x02);  // closed: bit 5 taken
  call(kEnd, kCar);
  EXPECT_EQ(peek8(w960(kPartnerB) + 14), 0x02u);
  EXPECT_EQ(peek8(last80 + 14), 0xFFu);
  EXPECT_EQ(anims_of(kCar), std::vector<uint32_t>{1});
  EXPECT_EQ(peek8(kCar + 10), 0u);
}

// With no partner to run with, the stagger goes from step 1 straight to its last step 4, shutting
// the rear with animation 7 and putting the armour back on. The flags go from 0x40 to 0x42, and
// the due bit 0x40 stays until the end step.
TEST_F(St1dCarrierTest, StaggerWithoutAPartnerSkipsTheRun) {
  running(0xFF, 0xFF);
  poke8(kCar + 1082, 0xFF);
  poke8(kCar + 11, 1);
  poke8(kCar + 12, 0x40);
  poke16(kCar + 1062, uint32_t(-15));
  expect_calls({{"func_800322A8", {kCar, 7u, 0u}}});
  expect_effect(kCar, {{172, 1, 7}, {12, 1, 0x42}, {11, 1, 4}});
  call(kStaggerOpen, kCar);
  EXPECT_EQ(peek8(kCar + 11), 4u);
  EXPECT_EQ(peek8(kCar + 12), 0x42u);
  EXPECT_EQ(anims_of(kCar), std::vector<uint32_t>{7});
  poke8(kCar + 167, 0xFF);
  poke8(kCar + 1083, 1);
  expect_calls({{"func_800322A8", {kCar, 1u, 0u}}});
  // The end puts the carrier back to a fresh cruise: phase 0, drop and stagger steps 0, speed 12
  // and the drop timer at 0. The turn step is halved to undo the doubling of the run. For -15 that
  // gives -7, as a division does; an arithmetic shift would give -8.
  expect_effect(kCar, {{172, 1, 1}, {1083, 1, 0}, {10, 1, 0}, {11, 1, 0}, {68, 2, 12},
                       {1070, 2, 0}, {12, 1, 0x02}, {1062, 2, uint32_t(-7) & 0xFFFF}});
  call(kStaggerEnd, kCar);
  EXPECT_EQ(peek8(kCar + 1083), 0u);
  EXPECT_EQ(peek16(kCar + 68), 12u);
  EXPECT_EQ(peek_s16(kCar + 1062), -7) << "halved toward 0";
  EXPECT_EQ(peek8(kCar + 12), 0x02u);
}

// The stagger with a partner waits for two animations, the carrier's and the chosen partner's.
// After the first call of kSpeedUp just the carrier's has ended, so the halt bit is cleared but
// step 2 stays. The second call finds both ended and starts the run.
TEST_F(St1dCarrierTest, StaggerWithAPartnerRunsAtDoubleSpeed) {
  running(32 + kPartnerA, 32 + kPartnerB);
  poke8(kCar + 1082, 32 + kPartnerB);
  poke8(kCar + 11, 1);
  poke16(kCar + 1062, 4);
  poke8(kCar + 12, 0x03);
  poke8(kCar + 166, 0);
  poke8(w960(kPartnerB) + 166, 0);
  poke8(w960(kPartnerB) + 167, 0);
  expect_calls({{"func_800322A8", {kCar, 2u, 0u}}}, {"func_80036294"});
  expect_effect(kCar, {{172, 1, 2}, {11, 1, 2}});
  expect_partner_flags(kPartnerB, 0x42);
  call(kStaggerOpen, kCar);
  EXPECT_EQ(peek8(w960(kPartnerB) + 14), 0x42u);
  EXPECT_EQ(peek8(kCar + 11), 2u);
  poke8(w960(kPartnerA) + 14, 0x04);
  poke8(kCar + 167, 0xFF);
  expect_calls({}, {"func_80036294"});
  expect_effect(kCar, {{12, 1, 0x02}});
  call(kSpeedUp, kCar);
  EXPECT_EQ(peek8(kCar + 11), 2u) << "waits for the partner";
  poke8(w960(kPartnerB) + 167, 0xFF);
  expect_calls({{"func_800322A8", {kCar, 3u, 0u}}}, {"func_80036294"});
  // Speed and turn step are doubled together, 12 to 24 and 4 to 8, so that the carrier keeps to
  // the same arc at twice the pace. Flag 0x80 marks the run, and +1072 is set to 0 for the run's
  // own frame count.
  expect_effect(kCar, {{12, 1, 0x82}, {172, 1, 3}, {1072, 2, 0}, {68, 2, 24}, {1062, 2, 8},
                       {11, 1, 3}});
  expect_partner_flags(kPartnerB, 0x02);
  // Partner A was marked not chosen by the drop that the stagger broke off. Its bit 0x04 is
  // cleared here, as the drop's own end step does not get to do it.
  expect_partner_flags(kPartnerA, 0x00);
  call(kSpeedUp, kCar);
  EXPECT_EQ(peek8(kCar + 11), 3u);
  EXPECT_EQ(peek8(kCar + 172), 3u) << "the run's animation";
  EXPECT_EQ(anims_of(kCar), (std::vector<uint32_t>{2, 3})) << "the open, then the run";
  EXPECT_EQ(peek16(kCar + 68), 24u);
  EXPECT_EQ(peek16(kCar + 1062), 8u);
  EXPECT_EQ(peek8(kCar + 12) & 0x80, 0x80u);
  EXPECT_EQ(peek8(w960(kPartnerB) + 14), 0x02u);
  EXPECT_EQ(peek8(w960(kPartnerA) + 14), 0x00u);
}

TEST_F(St1dCarrierTest, ExplosionsOnlyAtPositiveMultiplesOf4) {
  running(0xFF, 0xFF);
  poke8(kCar + 10, 0);
  poke16(kCar + 1074, 0x000A);  // record 2, variant 2
  // Blast records are 10 bytes long, so record 2 begins at +20: a part number, then an offset of
  // three halfwords and a spare one. The part number 3 selects a point 3 x 8 = 24 bytes into the
  // carrier's points at +384.
  put_halves(kBlasts + 20, {0x0003, 5, -6, 7, 9});
  put_halves(kCar + 384 + 24, {100, 200, 300});
  const uint32_t fx = 0x800A3B40;
  // The explosion: class 0x80 subtype 0x40, flags 5, variant 2, at point 3
  // (100, 200, 300) moved by (5, -6, 7).
  const auto blast = [] {
    return allocated(false, {{0, 1, 5}, {2, 2, 0x4080}, {13, 1, 2}, {56, 2, 105}, {58, 2, 194}, {60, 2, 307}});
  };
  std::vector<int> blasts;
  for (int g = 9; g >= -1; --g) {
    poke16(kCar + 1068, uint32_t(g));
    // The count of 0 moves the death on to step 1, so the step is put back for the round at -1.
    // That round still counts down, to -2, but sets off no explosion and does not advance the
    // step, because the change comes at exactly 0.
    poke8(kCar + 10, 0);
    next_72 = fx;
    const size_t before = calls_of("func_80031618").size();
    // Record 2's offset (5, -6, 7) and its spare 9 kept at +1048 with each
    // explosion.
    std::vector<field_value> fields{{1068, 2, uint32_t(g - 1) & 0xFFFF}};
    if (g == 0) fields.push_back({10, 1, 1});
    if (g > 0 && g % 4 == 0) {
      expect_calls({{"func_80031618", {}}});
      expect_effect(fx, blast());
      for (const field_value& f : std::vector<field_value>{
               {1048, 2, 5}, {1050, 2, uint32_t(-6) & 0xFFFF}, {1052, 2, 7}, {1054, 2, 9}})
        fields.push_back(f);
    } else {
      expect_calls({});
    }
    expect_effect(kCar, fields);
    call(kDeath, kCar);
    if (calls_of("func_80031618").size() > before) blasts.push_back(g);
    EXPECT_EQ(peek_s16(kCar + 1068), g - 1);
    EXPECT_EQ(peek8(kCar + 10), g == 0 ? 1u : 0u);
  }
  EXPECT_EQ(blasts, (std::vector<int>{8, 4}));
  EXPECT_EQ(peek16(fx + 2), 0x4080u);
  EXPECT_EQ(peek8(fx), 5u);
  EXPECT_EQ(peek8(fx + 13), 2u);
  // Reads two halfwords at once: 0x0069 is 105, from 100 + 5, and 0x00C2 is 194, from 200 - 6.
  EXPECT_EQ(words(fx + 56, 1), (std::vector<uint32_t>{0x00C20069}));
  EXPECT_EQ(peek16(fx + 60), 307u);
  // The blast's offset (the record's 8 bytes after its part) is kept at
  // +1048; nothing past it.
  poke32(kCar + 1056, 0x5A5A5A5A);
  poke16(kCar + 1068, 4);
  expect_calls({{"func_80031618", {}}});
  expect_effect(kCar, {{1068, 2, 3}, {1048, 2, 5}, {1050, 2, uint32_t(-6) & 0xFFFF},
                       {1052, 2, 7}, {1054, 2, 9}});
  expect_effect(fx, blast());
  call(kDeath, kCar);
  EXPECT_EQ(peek_s16(kCar + 1048), 5);
  EXPECT_EQ(peek_s16(kCar + 1050), -6);
  EXPECT_EQ(peek_s16(kCar + 1052), 7);
  EXPECT_EQ(peek_s16(kCar + 1054), 9);
  EXPECT_EQ(peek32(kCar + 1056), 0x5A5A5A5Au);
  // A full pool skips the explosion but not the count.
  next_72 = 0;
  poke16(kCar + 1068, 4);
  expect_calls({{"func_80031618", {}}});
  expect_effect(kCar, {{1068, 2, 3}, {1048, 2, 5}, {1050, 2, uint32_t(-6) & 0xFFFF},
                       {1052, 2, 7}, {1054, 2, 9}});
  call(kDeath, kCar);
  EXPECT_EQ(peek16(kCar + 1068), 3u);
}

// Steps 1 to 4 of the death, one per frame apart from the wait. Step 2 is passed when the fade
// halfword is 0, and bit 0x02 of byte +0 is taken off at that moment, so the carrier vanishes
// behind the finished fade. The last step sets mode 2, which the main routine sends to the third
// entry of its mode table.
TEST_F(St1dCarrierTest, DeathFadesOutHidesFadesInAndFrees) {
  running(0xFF, 0xFF);
  poke8(kCar, 0x03);
  poke8(kCar + 10, 1);
  expect_calls({{"func_8005D6E8", {kCar}}, {"func_80017C30", {14u}}});
  expect_effect(kCar, {{10, 1, 2}});
  call(kDeath, kCar);
  EXPECT_EQ(args_of("func_8005D6E8"), std::vector<uint32_t>{kCar});
  poke16(kFade, 1);
  expect_calls({});
  expect_effect(kCar, {});
  call(kDeath, kCar);
  EXPECT_EQ(peek8(kCar + 10), 2u) << "waits for the fade";
  poke16(kFade, 0);
  expect_calls({});
  expect_effect(kCar, {{10, 1, 3}, {0, 1, 0x01}});
  call(kDeath, kCar);
  EXPECT_EQ(peek8(kCar), 0x01u);
  expect_calls({{"func_80017C30", {6u}}});
  expect_effect(kCar, {{10, 1, 4}});
  call(kDeath, kCar);
  expect_calls({});
  expect_effect(kCar, {{8, 1, 2}});
  call(kDeath, kCar);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{14, 6}));
  EXPECT_EQ(peek8(kCar + 8), 2u);
}

// Each frame the main routine keeps last frame's position (+20..+43 to
// +44..+67), resets the colour, draws a random word and runs the mode's
// routine from 0x80114A68 by address; the free mode releases the work.
TEST_F(St1dCarrierTest, TheMainRoutineKeepsThePositionAndRunsTheModeByAddress) {
  put_words(0x80114A68, {0x801E0100, 0x801E0104, 0x801E0108});
  by_address = [](const port_test::address_call&) { return 0x77u; };
  // Rising byte values make a shifted or shortened copy visible, and the 0xEE in the target shows
  // any byte that was left out. Read as a little-endian word, the bytes 0x11 to 0x14 are
  // 0x14131211.
  for (uint32_t i = 0; i < 24; ++i) poke8(kCar + 20 + i, 0x11 + i);
  for (uint32_t i = 0; i < 24; ++i) poke8(kCar + 44 + i, 0xEE);
  poke16(kCar + 350, 0x7FFF);
  // The old random word differs from the scripted 0x1234, so finding the latter shows that a new
  // one was stored. It is drawn before the mode's routine runs, which may therefore use this
  // frame's value.
  poke16(kCar + 1074, 0xBEEF);
  const struct {
    uint32_t mode, routine;
  } modes[] = {{0, 0x801E0100}, {2, 0x801E0108}};
  for (const auto& c : modes) {
    SCOPED_TRACE(c.mode);
    address_calls.clear();
    poke8(kCar + 8, c.mode);
    expect_calls({{"rand", {}}, {c.routine, {kCar}}});
    expect_effect(kCar, {{44, 4, 0x14131211}, {48, 4, 0x18171615}, {52, 4, 0x1C1B1A19},
                         {56, 4, 0x201F1E1D}, {60, 4, 0x24232221}, {64, 4, 0x28272625},
                         {350, 2, 0x4210}, {1074, 2, 0x1234}});
    call(kMain, kCar);
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kCar + 44 + i), 0x11 + i) << "+" << 44 + i;
    EXPECT_EQ(peek16(kCar + 350), 0x4210u);
    EXPECT_EQ(peek16(kCar + 1074), 0x1234u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, c.routine);
    EXPECT_EQ(address_calls[0].args[0], kCar);
  }
  expect_calls({{"func_8003187C", {kCar}}});
  expect_effect(kCar, {});
  // The free mode is entered directly by its address here and is expected to do nothing but hand
  // the work to func_8003187C, without a store of its own in the carrier.
  call(0x80100E38, kCar);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kCar});
}

TEST_F(St1dCarrierTest, TheStaggerStartsOnTheAnimationsEndAndRuns90Frames) {
  constexpr uint32_t kStaggerStart = 0x80102B08, kStaggerRun = 0x801029F4;
  poke8(kCar + 11, 0);
  poke8(kCar + 172, 9);
  // A value other than 0xFF at +167 means that the animation is still running, even when it is not
  // 0. The stagger waits it out, so the animation in progress is not cut short.
  poke8(kCar + 167, 0x03);
  expect_calls({});
  expect_effect(kCar, {});
  call(kStaggerStart, kCar);
  EXPECT_EQ(peek8(kCar + 11), 0u);
  EXPECT_EQ(peek8(kCar + 172), 9u);
  poke8(kCar + 167, 0xFF);
  expect_calls({{"func_800322A8", {kCar, 2u, 0u}}});
  expect_effect(kCar, {{172, 1, 2}, {11, 1, 1}});
  call(kStaggerStart, kCar);
  EXPECT_EQ(peek8(kCar + 11), 1u);
  EXPECT_EQ(peek8(kCar + 172), 2u);
  EXPECT_EQ(anims_of(kCar), std::vector<uint32_t>{2});

  put_words(kRouteSteps, {0x801E0200, 0x801E0204});
  by_address = [](const port_test::address_call&) { return 0u; };
  // The stagger's run borrows the route steps of the cruise, chosen by +9, so a turn begun before
  // it goes on during it. The count at +1072 runs from 0: at 89 the carrier still drives and the
  // count becomes 90, and at 90 it no longer drives but starts animation 4 and goes to step 4.
  const struct {
    uint32_t route_step, timer, timer_after, step_after, routine;
  } runs[] = {{1, 0, 1, 3, 0x801E0204}, {0, 89, 90, 3, 0x801E0200}, {0, 90, 90, 4, 0}};
  for (const auto& c : runs) {
    SCOPED_TRACE(c.timer);
    address_calls.clear();
    import_calls.clear();
    poke8(kCar + 9, c.route_step);
    poke8(kCar + 11, 3);
    poke16(kCar + 1072, c.timer);
    poke8(kCar + 172, 2);
    if (c.routine != 0) {
      expect_calls({{c.routine, {kCar}}});
      expect_effect(kCar, {{1072, 2, c.timer_after}});
    } else {
      expect_calls({{"func_800322A8", {kCar, 4u, 0u}}});
      expect_effect(kCar, {{172, 1, 4}, {11, 1, 4}});
    }
    call(kStaggerRun, kCar);
    EXPECT_EQ(peek16(kCar + 1072), c.timer_after);
    EXPECT_EQ(peek8(kCar + 11), c.step_after);
    if (c.routine != 0) {
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, c.routine);
      EXPECT_EQ(address_calls[0].args[0], kCar);
      EXPECT_EQ(peek8(kCar + 172), 2u);
    } else {
      EXPECT_TRUE(address_calls.empty());
      EXPECT_EQ(peek8(kCar + 172), 4u);
      EXPECT_EQ(anims_of(kCar), std::vector<uint32_t>{4});
    }
  }
}

// The node snap puts the carrier on waypoint +1080: +20 = x, +24 = z and
// their 16.16 forms at +28 and +36; y (+22, +32) and the turn centre stay.
TEST_F(St1dCarrierTest, TheNodeSnapPutsTheCarrierOnItsWaypoint) {
  // The third and fourth halfwords, 300 and -400, are not 0, so that a snap which also worked out
  // the turn centre would overwrite the markers 0x5555 and 0x6666. The height is -200, 0xFF38 as a
  // halfword, and must stay in both of its forms.
  put_halves(kRoute + 10 * 3, {1234, -2345, 300, -400, 2});
  poke16(kCar + 22, 0xFF38);
  poke32(kCar + 32, 0xFF380000);
  poke16(kCar + 1056, 0x5555);
  poke16(kCar + 1060, 0x6666);
  poke8(kCar + 1080, 3);
  expect_calls({});
  expect_effect(kCar, {{20, 2, 1234}, {24, 2, uint32_t(-2345) & 0xFFFF}, {28, 4, 1234u << 16},
                       {36, 4, uint32_t(-2345) << 16}});
  call(0x80102EC0, kCar);
  EXPECT_EQ(peek_s16(kCar + 20), 1234);
  EXPECT_EQ(peek_s16(kCar + 24), -2345);
  EXPECT_EQ(peek32(kCar + 28), uint32_t(1234) << 16);
  EXPECT_EQ(peek32(kCar + 36), uint32_t(-2345) << 16);
  EXPECT_EQ(peek16(kCar + 22), 0xFF38u);
  EXPECT_EQ(peek32(kCar + 32), 0xFF380000u);
  EXPECT_EQ(peek16(kCar + 1056), 0x5555u);
  EXPECT_EQ(peek16(kCar + 1060), 0x6666u);
}

}  // namespace st1d_carrier_test
