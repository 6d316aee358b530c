// Stage 15's event script routines a4, a5 and a8 and its actors' set-ups,
// called at their own entries: the cast slots' drawn bits, behaviours and
// steps, the room change, and the set-ups' scale, cue lists and animation.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st15_rows_test {

using std::vector;

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kCast = 0x80140000;
constexpr uint32_t kRequest = 0x800C356C, kStage = 0x800C356E, kRoom = 0x800C356F;
// Marks a field or room the routine must leave as it was; INT_MIN can't clash with a real
// expectation, so 0 stays usable for "hidden", behaviour 0 or room 0.
constexpr int kKeep = INT_MIN;

// Slots sit 1024 bytes apart while each work is 960, so neighbouring works never overlap; slot(7)
// is 0x80141C00.
constexpr uint32_t slot(uint32_t k) { return kCast + 0x400 * k; }

// An empty {} means the slot is untouched. Otherwise shown is 0 or 1 for the drawn bit, and
// behaviour is the new value of byte +9.
struct slot_after {
  int shown = kKeep, behaviour = kKeep;
};
struct script_case {
  const char* name;
  uint32_t routine;
  int32_t f;
  int room;
  // The test indexes 0 to 5 without a bounds check, so every row must list all six, untouched ones
  // included.
  vector<slot_after> slots;  // slots 0 to 5
};

// Each routine has rows for the frames it acts on and one where it must do nothing: a4 acts at 0
// and 41 but not at 40.
const script_case kScripts[] = {
    {"a4 at 0", 0x801004EC, 0, kKeep, {{kKeep, 2}, {}, {}, {}, {}, {}}},
    {"a4 at 41", 0x801004EC, 41, kKeep, {{kKeep, 3}, {}, {}, {}, {}, {}}},
    {"a4 at 40", 0x801004EC, 40, kKeep, {{}, {}, {}, {}, {}, {}}},
    {"a5 at 0", 0x8010055C, 0, 1, {{0, kKeep}, {0, kKeep}, {1, kKeep}, {0, kKeep}, {1, kKeep}, {}}},
    {"a5 at 1", 0x8010055C, 1, kKeep, {{}, {}, {}, {}, {}, {}}},
    {"a8 at 0", 0x801007B8, 0, kKeep, {{}, {kKeep, 2}, {}, {}, {}, {}}},
    {"a8 at 5", 0x801007B8, 5, kKeep, {{}, {}, {}, {}, {}, {}}},
};

// The script test reaches slots 0 to 5 through pointers it plants in the event state; the set-up
// test passes slot 7 straight to the entry.
class St15RowsTest : public port_test::StageLibraryTest {
 protected:
  St15RowsTest() : StageLibraryTest({&q5_st15::kModule}) {
    load(&q5_st15::kModule);
    for (const char* n : {"func_8002F9C4", "func_800322A8"})
      answer_import(n, [](const port_test::import_call&) { return 0u; });
    // The cast works lie outside the pools, 960 bytes each; the scripts
    // reach them through the event's cast slots.
    for (uint32_t k : {0u, 1u, 2u, 3u, 4u, 5u, 7u}) declare_work(slot(k), 960);
    also_writes_works_listed(kEvent + 36, 6);
  }
  // Gives each slot its own bytes, wrapped to 8 bits. Byte 0 is 0x63, 0x84, 0xA5, 0xC6, 0xE7, 0x08
  // for slots 0 to 5, so the drawn bit starts set in 0, 3 and 4 and clear in 1, 2 and 5. In a5
  // that covers real changes (slot 0: 0x63 to 0x61) as well as slots already in the wanted state
  // (slot 4 stays 0xE7).
  static uint8_t pat(uint32_t k, uint32_t i) { return uint8_t(0x21 * k + 0x63 + 5 * i); }
};

TEST_F(St15RowsTest, ScriptRoutinesShowHideAndMoveTheCastOnOnTheirFrames) {
  for (const script_case& c : kScripts) {
    SCOPED_TRACE(c.name);
    // Refilled for every case, so one row's writes can't satisfy or spoil the next.
    for (uint32_t k = 0; k < 6; ++k) {
      for (uint32_t i = 0; i < 64; ++i) poke8(slot(k) + i, pat(k, i));
      poke32(kEvent + 36 + 4 * k, slot(k));
    }
    // Neither 0x11 nor 0x33 is a value the room change writes here, so a stray request shows up.
    poke8(kRequest, 0x11);
    poke8(kRoom, 0x33);
    poke32(kEvent + 16, uint32_t(c.f));
    // Each slot's drawn bit, and a behaviour set with its step from 0.
    for (uint32_t k = 0; k < 6; ++k) {
      const slot_after& e = c.slots[k];
      std::vector<field_value> fields;
      if (e.shown != kKeep) fields.push_back({0, 1, e.shown ? (pat(k, 0) | 2u) : (pat(k, 0) & 0xFDu)});
      // A behaviour change must also zero the step at +10; the pattern leaves 0x95 there in slot
      // 0, so a missing reset is caught.
      if (e.behaviour != kKeep) fields.insert(fields.end(), {{9, 1, uint32_t(e.behaviour)}, {10, 1, 0}});
      expect_effect(slot(k), fields);
    }
    // The room change: request 255 to the room of stage 0x15 at the
    // origin, facing 0, the placement not kept, no fades.
    expect_effect(0x800C3558, 28,
                  c.room == kKeep
                      ? std::vector<field_value>{}
                      : std::vector<field_value>{{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255}, {21, 1, 0},
                                                 {22, 1, 0x15}, {23, 1, uint32_t(c.room)}, {24, 2, 0xFFFF}});
    call(c.routine, kEvent);
    for (uint32_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(testing::Message() << "slot " << k);
      const slot_after& e = c.slots[k];
      const uint32_t flags = pat(k, 0);
      EXPECT_EQ(peek8(slot(k)), e.shown == kKeep ? flags : e.shown ? (flags | 2u) : (flags & 0xFDu));
      EXPECT_EQ(peek8(slot(k) + 9), e.behaviour == kKeep ? pat(k, 9) : uint32_t(e.behaviour));
      EXPECT_EQ(peek8(slot(k) + 10), e.behaviour == kKeep ? pat(k, 10) : 0u);
      // Byte +8, which the actor set-ups count up, is not the script routines' to change.
      EXPECT_EQ(peek8(slot(k) + 8), pat(k, 8));
    }
    if (c.room == kKeep) {
      EXPECT_EQ(peek8(kRequest), 0x11u);
      EXPECT_EQ(peek8(kRoom), 0x33u);
    } else {
      EXPECT_EQ(peek8(kRequest), 255u);
      EXPECT_EQ(peek8(kStage), 0x15u);
      EXPECT_EQ(peek8(kRoom), uint32_t(c.room));
      EXPECT_EQ(peek16(0x800C3570), 0xFFFFu);
    }
  }
}

TEST_F(St15RowsTest, ActorSetUpsBindScaleAndPointTheirCueLists) {
  // Actor B points both channels at one list, while actor A has a list for each; starts tells
  // whether the set-up also starts animation 0.
  const struct {
    const char* name;
    uint32_t entry, cue_a_at, cue_a, cue_b_at, cue_b;
    bool starts;
  } rows[] = {
      {"actor A", 0x80100FF0, 0x80108504, 0x80102C54, 0x80108508, 0x80102C8C, false},
      {"actor B", 0x80101524, 0x8010851C, 0x80102E04, 0x80108520, 0x80102E04, true},
  };
  constexpr uint32_t kWork = slot(7);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(7, i));
    // Two different markers, so a pointer left unwritten can't pass for a cue list address.
    put_words(r.cue_a_at, {0x5A5A5A5A});
    put_words(r.cue_b_at, {0xA5A5A5A5});
    import_calls.clear();
    std::vector<port_test::expected_call> calls{{"func_8002F9C4", {kWork, 0}}};
    if (r.starts) calls.push_back({"func_800322A8", {kWork, 0, 0}});
    expect_calls(calls);
    // The state byte is counted up, not set to 1: the pattern's 0x72 must become 0x73.
    expect_effect(kWork, {{8, 1, uint8_t(pat(7, 8) + 1)}, {344, 4, 0x02000200}, {348, 4, 0x42100200}});
    // The actor's channel A and B cue pointers.
    expect_effect(r.cue_a_at, 4, {{0, 4, r.cue_a}});
    expect_effect(r.cue_b_at, 4, {{0, 4, r.cue_b}});
    call(r.entry, kWork);
    // ASSERT rather than EXPECT, because the next lines index the first recorded call and must not
    // run on an empty list.
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
    EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
    EXPECT_EQ(peek32(r.cue_a_at), r.cue_a);
    EXPECT_EQ(peek32(r.cue_b_at), r.cue_b);
    EXPECT_EQ(peek8(kWork + 8), uint8_t(pat(7, 8) + 1));
    if (r.starts) {
      ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
      const port_test::import_call s = calls_of("func_800322A8")[0];
      EXPECT_EQ((vector<uint32_t>{s.args[0], s.args[1], s.args[2]}), (vector<uint32_t>{kWork, 0, 0}));
    } else {
      EXPECT_TRUE(calls_of("func_800322A8").empty());
    }
  }
}

}  // namespace st15_rows_test
