// Stage 02's event-scene cast: the texture-cell channels (cues, counts,
// holds and jumps), the behaviours' steps, cast 3's behaviours and the prop
// cast 2 steers.
#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st02/st02_fixture.h"

namespace st02_cast_test {

constexpr uint32_t kRiseCount27 = 0x80102E1C;
constexpr uint32_t kWaitKey28 = 0x80103818;
constexpr uint32_t kPartnerCue = 0x80103850;
constexpr uint32_t kKey34Anim4 = 0x80103934;
constexpr uint32_t kAdvanceWaitKey23 = 0x80103C58;
constexpr uint32_t kPropFollow = 0x80103D8C;
constexpr uint32_t kCast3Idle = 0x80103F5C;
constexpr uint32_t kCast3Act = 0x80103FEC;
constexpr uint32_t kCast1MainUv = 0x80103360;

// A cast's pair of channels: its start of channel A, its step and its
// sync; channel A's record pointer, counter, cue pointer and script table;
// channel B's record and cue pointers; the grid its cells are cut from.
struct channels {
  const char* name;
  uint32_t start_a, step, sync;
  uint32_t rec_a, count_a, cue_a, scripts_a, rec_b, cue_b;
  uint32_t cell_w, cell_h, columns;
};
const channels kCasts[] = {
    {"cast 1", 0x801029F4, 0x80102ADC, 0x80102C44, 0x8010A5F8, 0x8010A5FC, 0x8010A608, 0x801075F0,
     0x8010A600, 0x8010A60C, 42, 51, 6},
    {"cast 2", 0x801033A4, 0x8010348C, 0x801035F4, 0x8010A610, 0x8010A614, 0x8010A620, 0x8010781C,
     0x8010A618, 0x8010A624, 51, 55, 5},
};
constexpr uint32_t kScript = 0x80180000;
constexpr uint32_t kCues = 0x80180100;
constexpr uint32_t kHold = 0x80180200;  // a held record for channel B

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPartner = kWork + 960;
constexpr uint32_t kProp = kWork + 2 * 960;
constexpr uint32_t kFrameRec = 0x80181000;
constexpr uint32_t kModel = 0x80182000;
constexpr uint32_t kCastSlot4 = 0x800C4C7C;

class St02CastTest : public st02_fixture::St02Test {
 protected:
  St02CastTest() {
    load(&q5_st02::kModule);
    channels_written();
    for (const char* quiet : {"func_8002D320", "func_800322A8", "func_80032488", "func_80030150"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The cell's offset: the cell number itself, so the call shows which.
    answer_import("func_8002D404", [](const port_test::import_call& c) { return c.args[0]; });
    // The cast work over what its slot held, as the allocator hands it out
    // (state 0) and its spawn leaves it: alive, at (-1500, -260, 2300) in
    // both forms; its model and frame record.
    fill_pattern(kWork, 360);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    poke32(kWork + 136, kModel);
    poke32(kWork + 152, kFrameRec);
    by_address = [](const port_test::address_call&) { return 0u; };
  }
  void key(uint32_t k) { poke8(kFrameRec, k); }

  // The channel globals of a cast (cast 1's or cast 2's by its start
  // routine): each channel's script table, record pointer, counter and cue
  // pointer.
  struct channel_globals {
    uint32_t table, rec, count, cue;
  };
  static std::array<channel_globals, 2> globals_of(const channels& ch) {
    if (ch.start_a == 0x801029F4)
      return {{{0x801075F0, 0x8010A5F8, 0x8010A5FC, 0x8010A608},
               {0x80107614, 0x8010A600, 0x8010A604, 0x8010A60C}}};
    return {{{0x8010781C, 0x8010A610, 0x8010A614, 0x8010A620},
             {0x80107844, 0x8010A618, 0x8010A61C, 0x8010A624}}};
  }
  // A channel as it stands: record pointer, counter, cue pointer.
  struct channel_now {
    uint32_t rec, count, cue;
  };
  // One step of a channel: a record of 0 frames or less jumps back by
  // them with the count restarted; the count goes on; at the record's
  // frames the next record, the count from 0.
  void step(channel_now& c) {
    const int32_t d = peek_s16(c.rec + 2);
    if (d <= 0) {
      c.count = 0;
      c.rec += uint32_t(4 * d);
    }
    c.count = (c.count + 1) & 0xFFFF;
    if (uint32_t(peek16(c.rec + 2)) == c.count) {
      c.rec += 4;
      c.count = 0;
    }
  }
  // The whole effect on the channel globals of a call: a start of channel
  // A on script `started` (or none), then with `sync` each channel's cue
  // taken when it is due, then with `stepped` both channels' steps.
  void expect_channels(const channels& ch, int started, bool sync, bool stepped) {
    const auto g = globals_of(ch);
    channel_now c[2];
    for (int i = 0; i < 2; ++i) c[i] = {peek32(g[i].rec), peek16(g[i].count), peek32(g[i].cue)};
    if (started >= 0) c[0] = {peek32(g[0].table + 4 * uint32_t(started)), 0, c[0].cue};
    if (sync)
      for (int i = 0; i < 2; ++i) {
        const uint32_t q = c[i].cue;
        if (peek8(q) != 255 && peek16(q) == peek16(0x800C4C50) && peek16(q + 2) == peek32(0x800C4C64)) {
          c[i].rec = peek32(g[i].table + 4 * peek16(q + 4));
          c[i].count = 0;
          c[i].cue = q + 6;
        }
      }
    if (stepped)
      for (int i = 0; i < 2; ++i) step(c[i]);
    const uint32_t base = 0x8010A5F8;
    std::vector<field_value> f;
    for (int i = 0; i < 2; ++i) {
      f.push_back({g[i].rec - base, 4, c[i].rec});
      f.push_back({g[i].count - base, 2, c[i].count});
      f.push_back({g[i].cue - base, 4, c[i].cue});
    }
    expect_effect(base, 0x30, f);
  }
  // Cells shown on channel A (part 16 from 17) of the work's model since
  // the last clear, each cut from the cast's grid.
  std::vector<uint32_t> cells_a(const channels& ch) const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8002D320")) {
      EXPECT_EQ(c.args[0], kModel);
      if (c.args[1] == 0x00110010) out.push_back(c.args[2]);
    }
    for (const port_test::import_call& c : calls_of("func_8002D404"))
      EXPECT_EQ((std::vector<uint32_t>{c.args[1], c.args[2], c.args[3]}),
                (std::vector<uint32_t>{ch.cell_w, ch.cell_h, ch.columns}));
    return out;
  }
  // The calls that show `cells` on channel A: each cell's offset in the
  // cast's grid, then part 16 of the model from part 17 by it.
  std::vector<port_test::expected_call> showing(const channels& ch,
                                                const std::vector<uint32_t>& cells) const {
    std::vector<port_test::expected_call> out;
    for (uint32_t cell : cells) {
      out.push_back({"func_8002D404", {cell, ch.cell_w, ch.cell_h, ch.columns}});
      out.push_back({"func_8002D320", {kModel, 0x00110010, cell}});
    }
    return out;
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  // Script `n` of channel A: records {cell, frames}.
  void put_script(const channels& ch, uint32_t n,
                  std::initializer_list<std::pair<uint8_t, int16_t>> recs) {
    const uint32_t at = kScript + 0x40 * n;
    poke32(ch.scripts_a + 4 * n, at);
    uint32_t i = 0;
    for (const auto& [cell, frames] : recs) {
      poke8(at + 4 * i, cell);
      poke16(at + 4 * i + 2, uint16_t(frames));
      ++i;
    }
  }
  // Runs `frames` channel steps through `entry` (the sync with no cue due,
  // or the step) and returns the cells shown.
  std::vector<uint32_t> run(const channels& ch, uint32_t entry, int frames) {
    import_calls.clear();
    poke32(ch.cue_a, kCues + 0x50);
    poke32(ch.cue_b, kCues + 0x50);
    poke8(kCues + 0x50, 255);
    // The cells a frame shows are the case's, stated over all its frames
    // by cells_a with their arguments; each frame makes no other call.
    for (int i = 0; i < frames; ++i) {
      expect_calls({}, {"func_8002D404", "func_8002D320"});
      expect_channels(ch, -1, entry == ch.sync, true);
      call(entry, kWork);
    }
    return cells_a(ch);
  }
};

struct channel_case {
  const char* what;
  std::initializer_list<std::pair<uint8_t, int16_t>> script;
  int frames;
  std::vector<uint32_t> started;  // cells shown by the start
  std::vector<uint32_t> shown;    // cells shown by the steps
};

// A started script shows its first cell at once; each record for its
// frames; 0 frames holds; a jump back restarts the count on the record it
// lands on without showing it and shows the record after it. Each cast's
// channels, through the sync and through the step alone.
TEST_F(St02CastTest, ChannelsShowCellsForTheirFramesHoldAndJumpBack) {
  const channel_case cases[] = {
      {"counts", {{1, 2}, {2, 3}, {3, 0}}, 6, {1}, {2, 3}},
      {"a count of 1 gives way on the next step", {{1, 1}, {2, 0}}, 1, {1}, {2}},
      {"frames 0 holds the first cell", {{4, 0}, {5, 1}}, 10, {4}, {}},
      {"a jump back", {{1, 2}, {2, 1}, {3, -2}, {6, 0}}, 7, {1}, {2, 3, 2, 3}},
  };
  for (const channels& ch : kCasts)
    for (const bool through_sync : {true, false})
      for (const channel_case& c : cases) {
        SCOPED_TRACE(testing::Message() << ch.name << (through_sync ? " sync " : " step ") << c.what);
        poke32(ch.rec_b, kHold);
        put_words(kHold, {0x00000009});  // channel B held on cell 9
        put_script(ch, 2, c.script);
        poke16(ch.count_a, 0x5A5A);
        import_calls.clear();
        expect_calls(showing(ch, c.started));
        expect_channels(ch, 2, false, false);
        call(ch.start_a, kWork, 2u);
        EXPECT_EQ(cells_a(ch), c.started);
        EXPECT_EQ(peek16(ch.count_a), 0u);
        EXPECT_EQ(run(ch, through_sync ? ch.sync : ch.step, c.frames), c.shown);
        EXPECT_EQ(peek32(ch.rec_b), kHold);
      }
}

// A cue is taken on its exact cut, sub-cut and frame, one a frame; its
// script's first cell shows and the step of the same frame follows.
TEST_F(St02CastTest, CuesStartScriptsOnTheirExactFrame) {
  for (const channels& ch : kCasts) {
    SCOPED_TRACE(ch.name);
    put_script(ch, 0, {{1, 1}, {2, 0}});
    put_script(ch, 1, {{7, 5}, {8, 0}});
    // Cut 2, sub-cut 3, frame 10: script 1; then the same frame: script 0.
    put_words(kCues, {0x000A0302, 0x03020001, 0x0000000A, 0x000000FF});
    poke32(ch.cue_a, kCues);
    poke32(ch.cue_b, kCues + 0x50);
    poke8(kCues + 0x50, 255);
    poke32(ch.rec_b, kHold);
    put_words(kHold, {0});
    poke16(0x800C4C50, 0x0302);
    for (const auto& [frame, cells, next_cue] :
         {std::tuple{9u, std::vector<uint32_t>{}, kCues},
          std::tuple{10u, std::vector<uint32_t>{7}, kCues + 6},
          std::tuple{10u, std::vector<uint32_t>{1, 2}, kCues + 12},
          std::tuple{10u, std::vector<uint32_t>{}, kCues + 12}}) {
      import_calls.clear();
      poke32(0x800C4C64, frame);
      expect_calls(showing(ch, cells));
      expect_channels(ch, -1, true, true);
      call(ch.sync, kWork);
      EXPECT_EQ(cells_a(ch), cells) << frame;
      EXPECT_EQ(peek32(ch.cue_a), next_cue);
    }
  }
}

// The rise counts the frames spent on key 27, not its passes; at 4 it
// starts animation 17 and ends its step.
TEST_F(St02CastTest, TheRiseCountsFramesOnKey27) {
  poke8(kWork + 10, 1);
  poke8(kWork + 11, 0);
  const uint32_t keys[] = {26, 27, 27, 27, 28, 27};
  const uint32_t y = peek32(kWork + 32);
  int i = 0;
  uint32_t count = 0;
  for (uint32_t k : keys) {
    key(k);
    // Each frame rises 2.2; a frame on key 27 counts; the 4th ends the step.
    std::vector<field_value> effect{{32, 4, y + uint32_t(i + 1) * 144179u}};
    if (k == 27) effect.push_back({11, 1, ++count});
    if (count == 4) {
      effect.push_back({10, 1, 2});
      expect_calls({{"func_800322A8", {kWork, 17, 0}}});
    }
    expect_effect(kWork, effect);
    call(kRiseCount27, kWork);
    ++i;
  }
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{17});
  EXPECT_EQ(peek32(kWork + 32), y + 6u * 144179u);
}

// The partner's cue counts +12 down every frame and bumps the partner's
// state each time it reaches 0, also after wrapping.
TEST_F(St02CastTest, ThePartnerCueBumpsThePartnerAtZeroAndAgainAfterTheWrap) {
  poke32(kWork + 68, kPartner);
  also_writes_work(kPartner);  // the partner it bumps
  poke8(kPartner + 8, 3);
  poke8(kWork + 12, 2);
  poke8(kWork + 10, 4);
  expect_effect(kWork, {{12, 1, 1}});
  call(kPartnerCue, kWork);
  EXPECT_EQ(peek8(kPartner + 8), 3u);
  expect_effect(kWork, {{12, 1, 0}});
  expect_effect(kPartner, {{8, 1, 4}});  // the partner's state bumped
  call(kPartnerCue, kWork);
  EXPECT_EQ(peek8(kPartner + 8), 4u);
  for (int i = 0; i < 255; ++i) {
    expect_effect(kWork, {{12, 1, uint32_t(255 - i)}});
    call(kPartnerCue, kWork);
  }
  EXPECT_EQ(peek8(kPartner + 8), 4u);
  expect_effect(kWork, {{12, 1, 0}});
  expect_effect(kPartner, {{8, 1, 5}});  // and again after the wrap
  call(kPartnerCue, kWork);
  EXPECT_EQ(peek8(kPartner + 8), 5u);
  EXPECT_EQ(peek8(kWork + 10), 4u) << "its own step never ends";
}

struct step_case {
  const char* what;
  uint32_t entry;
  uint32_t key;
  uint8_t sub_after;
  std::vector<uint32_t> anims;
  uint8_t count12;
  uint32_t z;
};

// The waits: each move or count every call, the step ends on its key.
TEST_F(St02CastTest, StepsEndOnTheirKeyFrames) {
  const step_case cases[] = {
      {"key 28 counting down, not yet", kWaitKey28, 27, 1, {}, 9, 0},
      {"key 28", kWaitKey28, 28, 2, {}, 9, 0},
      {"key 34 starts animation 4", kKey34Anim4, 34, 2, {4}, 10, 0},
      {"key 34 not yet", kKey34Anim4, 33, 1, {}, 10, 0},
      {"advance to key 23", kAdvanceWaitKey23, 22, 1, {}, 10, 0x2C0000},
      {"key 23", kAdvanceWaitKey23, 23, 2, {}, 10, 0x2C0000},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kWork + 10, 1);
    poke8(kWork + 12, 10);
    poke32(kWork + 36, 0);
    key(c.key);
    std::vector<port_test::expected_call> calls;
    for (uint32_t a : c.anims) calls.push_back({"func_800322A8", {kWork, a, 0}});
    expect_calls(calls);
    expect_effect(kWork, {{10, 1, c.sub_after}, {12, 1, c.count12}, {36, 4, c.z}});
    call(c.entry, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.sub_after);
    EXPECT_EQ(anims(), c.anims);
    EXPECT_EQ(peek8(kWork + 12), c.count12);
    EXPECT_EQ(peek32(kWork + 36), c.z);
  }
}

// Cast 3 idles 30 frames after starting animation 1, then acts until key
// 71 and idles again.
TEST_F(St02CastTest, Cast3AlternatesIdleAndAct) {
  const port_test::expected_call place{"func_80030150", {kWork + 28, kWork + 20}};
  const port_test::expected_call tick{"func_80032488", {kWork}};
  poke8(kWork + 9, 0);
  poke8(kWork + 10, 0);
  expect_calls({{"func_800322A8", {kWork, 1, 0}}, place});
  expect_effect(kWork, {{12, 1, 0}, {10, 1, 1}});
  call(kCast3Idle, kWork);
  EXPECT_EQ(anims(), std::vector<uint32_t>{1});
  for (int i = 1; i < 30; ++i) {
    expect_calls({tick, place});
    expect_effect(kWork, {{12, 1, uint32_t(i)}});
    call(kCast3Idle, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 0u);
  expect_calls({tick, place});
  expect_effect(kWork, {{12, 1, 30}, {9, 1, 1}, {10, 1, 0}});
  call(kCast3Idle, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  key(70);
  expect_calls({{"func_800322A8", {kWork, 2, 0}}, place});
  expect_effect(kWork, {{10, 1, 1}});
  call(kCast3Act, kWork);
  expect_calls({tick, place});
  expect_effect(kWork, {});
  call(kCast3Act, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  key(71);
  expect_calls({tick, place});
  expect_effect(kWork, {{9, 1, 0}, {10, 1, 0}});
  call(kCast3Act, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{1, 2}));
}

struct prop_case {
  uint8_t anim, key;
  int16_t angle_before;
  int16_t angle;
  uint8_t held;
};

// The prop is held and turned by cast 2's animation and key; an empty slot
// is left alone.
TEST_F(St02CastTest, ThePropFollowsAnimationAndKey) {
  poke16(0x801079E4 + 2 * 5, 100);
  poke16(0x80107A26 + 2 * 5, uint16_t(-40));
  poke16(0x80107A6C + 2 * 30, 7);
  const prop_case cases[] = {
      {2, 5, 0, -100, 1}, {4, 5, 0, 40, 1},  {5, 0, 0, 318, 1},   {6, 0, 0, -63, 1},
      {7, 30, 0, -7, 1},  {7, 31, 1000, 716, 0}, {8, 0, 0, -318, 1}, {9, 17, 0, -318, 1},
      {9, 18, 0, -318, 0}, {0, 0, 55, 55, 1}, {10, 0, 55, 55, 1},
  };
  poke32(kCastSlot4, kProp);
  also_writes_work(kProp);  // the prop of cast slot 4, which follows the animation
  for (const prop_case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.anim) << " key " << int(c.key));
    fill_pattern(kProp, 96);
    poke8(kProp, 1);
    poke16(kProp + 88, uint16_t(c.angle_before));
    poke8(kWork + 172, c.anim);
    key(c.key);
    expect_effect(kProp, {{12, 1, c.held}, {88, 2, uint16_t(c.angle)}});
    call(kPropFollow, kWork);
    EXPECT_EQ(peek_s16(kProp + 88), c.angle);
    EXPECT_EQ(peek8(kProp + 12), c.held);
  }
  for (uint32_t slot : {0u, kProp}) {
    fill_pattern(kProp, 96);
    poke8(kProp, 0);  // released
    fill(0x80000000, 96, 0x5A);
    poke32(kCastSlot4, slot);
    poke8(kWork + 172, 5);
    expect_effect(kProp, {});  // an empty slot, or a work no longer in use
    call(kPropFollow, kWork);
    EXPECT_EQ(peek8(kProp + 12), pattern_at(12));
    EXPECT_EQ(peek8(0x8000000C), 0x5Au);
  }
}

// Only the first of cast 1 (subtype 0) runs.
TEST_F(St02CastTest, Cast1WithChannelsRunsOnlyForSubtypeZero) {
  poke8(kWork + 3, 1);
  EXPECT_EQ(call(kCast1MainUv, kWork), 0u);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_EQ(peek8(kWork + 8), 0u);
}

// The first of cast 1 (subtype 0) past its set-up: the behaviour of byte +9
// from cast 1's table, the position and animation unless held (+13), then
// its channels: no cue (end marks), channel A counts on in its record,
// channel B stays on its last record.
TEST_F(St02CastTest, Cast1WithChannelsRunsItsBehaviourThenItsChannels) {
  constexpr uint32_t kBehaviour = 0x801E7000;
  const struct {
    uint8_t hold;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {0,
       {{kBehaviour, {kWork}},
        {"func_80030150", {kWork + 28, kWork + 20}},
        {"func_80032488", {kWork}}}},
      {1, {{kBehaviour, {kWork}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.hold));
    poke8(kWork + 3, 0);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 2);
    poke8(kWork + 13, c.hold);
    put_words(0x80107720, {0x801E7100, 0x801E7200, kBehaviour, 0x801E7300});
    put_words(kScript, {0x00050007});  // cell 7 for 5 frames
    put_words(kHold, {0x00000009});    // cell 9 for good
    put_words(0x8010A5F8, {kScript, 1, kHold, 0, kCues, kCues});
    poke8(kCues, 255);
    expect_calls(c.calls);
    expect_channels(kCasts[0], -1, true, true);
    EXPECT_EQ(call(kCast1MainUv, kWork), 0u);
    EXPECT_EQ(words(0x8010A5F8, 6), (std::vector<uint32_t>{kScript, 2, kHold, 1, kCues, kCues}));
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

}  // namespace st02_cast_test
