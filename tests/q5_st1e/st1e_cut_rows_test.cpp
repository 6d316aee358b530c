// Stage 1E's cut routines called at their own entries on their frames and
// on a frame they do not name, with twelve cast works filled with a
// pattern: every field of every slot is compared with what the cut writes
// (behaviours, sub-states, drawn bits, places, headings) and the room switch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_cut_rows_test {

using std::vector;

constexpr uint32_t kEvent = port_test::kStageEventState;
// The signed frame number of a case is stored here as a 32-bit word just before the cut is called,
// so a routine can be entered directly on frame 140 without running the frames before it.
constexpr uint32_t kCounter = kEvent + 16;
constexpr uint32_t kRequest = 0x800C356C, kStage = 0x800C356E, kRoom = 0x800C356F;
constexpr uint32_t kCast = 0x80140000;
// The compared window of each work. The furthest field a case writes is the heading at +86 and
// +87, so 96 bytes cover every expected write, and the 0x400 spacing keeps the windows apart.
constexpr uint32_t kBytes = 96;

uint32_t slot(uint32_t k) { return kCast + 0x400 * k; }
// Since 11 and 0x31 are both odd, no two bytes of a slot's window are equal, and the same offset
// differs in all twelve slots. A value copied from the wrong offset or slot therefore shows. Slot
// 0 byte 9 is 0x57 + 99 = 0xBA.
uint8_t pat(uint32_t k, uint32_t i) { return uint8_t(0x31 * k + 0x57 + 11 * i); }

// Each kind stands for one edit of a work's bytes, spelled out in the switch of the test. The
// kinds that take no operand leave the value of their write at 0.
enum what { kBehaviour, kSubStateUp, kSubStateSet, kShow, kHide, kX, kY, kZ, kHeading };
struct write {
  uint32_t slot;
  what w;
  uint32_t value = 0;
};
// One call of one cut on frame t. The writes are applied in list order, and an empty list means
// that the cast must stay untouched on that frame.
struct cut_case {
  const char* name;
  uint32_t cut;
  int32_t t;
  int room;  // -1: none
  vector<write> writes;
};

// Places are 32-bit words with the whole part in the upper half: 0xFF8D0000 is -115. Frames such
// as 139, next to the acting frame 140, pin the exact frame.
const cut_case kCases[] = {
    {"talkers 1/2 at 0", 0x801004F8, 0, -1, {{2, kBehaviour, 1}, {3, kBehaviour, 2}}},
    {"talkers 1/2 at 1", 0x801004F8, 1, -1, {}},
    {"talkers 2/0 at 0", 0x80100530, 0, -1, {{2, kBehaviour, 2}, {3, kBehaviour, 0}}},
    {"hide 2 at 0", 0x80100568, 0, -1, {{2, kHide}, {1, kSubStateUp}}},
    {"show 2 at 0", 0x801005B0, 0, -1, {{2, kBehaviour, 0}, {2, kShow}, {3, kBehaviour, 2}}},
    {"show 2 at 140", 0x801005B0, 140, -1, {{2, kSubStateUp}}},
    {"show 2 at 139", 0x801005B0, 139, -1, {}},
    {"step 1 at 0", 0x8010061C, 0, -1, {{1, kSubStateUp}, {2, kHide}}},
    {"show 2, talk 1 at 0", 0x80100664, 0, -1,
     {{2, kBehaviour, 1}, {2, kShow}, {1, kBehaviour, 1}, {3, kBehaviour, 2}}},
    {"show 2, talk 1 at 190", 0x80100664, 190, -1, {{1, kSubStateUp}}},
    {"place 1 at 0", 0x801006E0, 0, -1,
     {{1, kX, 0xFF8D0000}, {1, kBehaviour, 2}, {1, kZ, 0xFEE50000}, {1, kHeading, 3300}}},
    {"talkers then step at 0", 0x80100720, 0, -1, {{2, kBehaviour, 1}, {3, kBehaviour, 2}}},
    {"talkers then step at 35", 0x80100720, 35, -1, {{1, kSubStateUp}}},
    {"talkers 3/1 at 0", 0x80100780, 0, -1, {{2, kBehaviour, 3}, {3, kBehaviour, 1}}},
    {"show crowd at 0", 0x801008F0, 0, -1,
     {{4, kShow}, {5, kShow}, {6, kShow}, {7, kShow}, {9, kShow}, {10, kShow}}},
    {"show 8 and 11 at 0", 0x80100998, 0, -1,
     {{11, kShow}, {8, kX, 0xF4480000}, {8, kHeading, 2048}, {8, kShow}}},
    {"show 8 and 11 at 210", 0x80100998, 210, -1, {{11, kBehaviour, 1}, {8, kBehaviour, 1}}},
    {"place 8 and 0 at 0", 0x80100A14, 0, -1,
     {{8, kX, 0xF1DC0000}, {8, kHeading, 1200}, {0, kX, 0xFC180000}, {0, kY, 0xE8900000},
      {0, kBehaviour, 2}, {0, kZ, 0xD5080000}, {0, kHeading, 3850}}},
    {"place 8 and 0 at 89", 0x80100A14, 89, -1, {{0, kBehaviour, 0}}},
    {"room 1 return at 0", 0x80100A90, 0, 1,
     {{4, kHide}, {5, kHide}, {6, kHide}, {7, kHide}, {9, kHide}, {10, kHide}, {8, kHide}, {11, kHide},
      {0, kHide}, {1, kBehaviour, 3}, {1, kX, 0xFFA10000}, {1, kY, 0xFFA40000}, {1, kShow},
      {2, kBehaviour, 1}, {2, kShow}, {3, kBehaviour, 2}, {3, kShow}}},
    {"room 1 return at 120", 0x80100A90, 120, -1, {{1, kSubStateSet, 3}}},
    {"talkers 4/2 at 0", 0x80100C2C, 0, -1, {{2, kBehaviour, 4}, {3, kBehaviour, 2}}},
    {"place 1, talk at 0", 0x80100C64, 0, -1,
     {{1, kBehaviour, 4}, {1, kX, 0xFFB90000}, {1, kY, 0xFF9F0000}}},
    {"place 1, talk at 5", 0x80100C64, 5, -1, {}},
};

class St1eCutRowsTest : public port_test::StageLibraryTest {
 protected:
  St1eCutRowsTest() : StageLibraryTest({&q5_st1e::kModule}) {
    load(&q5_st1e::kModule);
  }
};

TEST_F(St1eCutRowsTest, EachCutWritesWhatItNamesOnItsFrameAndNothingElse) {
  for (const cut_case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Rebuilt for each case together with the works, so that no case depends on what an earlier
    // one left behind.
    vector<vector<uint8_t>> expect(12);
    for (uint32_t k = 0; k < 12; ++k) {
      poke32(kEvent + 36 + 4 * k, slot(k));
      for (uint32_t i = 0; i < kBytes; ++i) {
        poke8(slot(k) + i, pat(k, i));
        expect[k].push_back(pat(k, i));
      }
    }
    // Three marks that differ from each other and from the values a room switch stores, so both a
    // missing and an unwanted switch can be told.
    poke8(kRequest, 0x11);
    poke8(kStage, 0x22);
    poke8(kRoom, 0x33);
    for (const write& w : c.writes) {
      vector<uint8_t>& e = expect[w.slot];
      // Stores the low byte first, as the works hold their words: 0xFF8D0000 at +28 becomes 00 00
      // 8D FF.
      auto put32 = [&](uint32_t at, uint32_t v) {
        for (uint32_t b = 0; b < 4; ++b) e[at + b] = uint8_t(v >> (8 * b));
      };
      switch (w.w) {
        // A new behaviour also restarts its sub-state at 0, so +10 is expected to change even
        // though the table names only the behaviour.
        case kBehaviour: e[9] = uint8_t(w.value); e[10] = 0; break;
        // Counts up from the pattern, not from 0: slot 2 holds 0x27 at +10, so 0x28 is expected.
        case kSubStateUp: e[10] = uint8_t(e[10] + 1); break;
        case kSubStateSet: e[10] = uint8_t(w.value); break;
        // Only bit 1 changes and the other flags stay: showing turns slot 5's 0x4C into 0x4E,
        // hiding turns slot 4's 0x1B into 0x19.
        case kShow: e[0] |= 2; break;
        case kHide: e[0] &= uint8_t(~2); break;
        case kX: put32(28, w.value); break;
        case kY: put32(32, w.value); break;
        case kZ: put32(36, w.value); break;
        case kHeading: e[86] = uint8_t(w.value); e[87] = uint8_t(w.value >> 8); break;
      }
    }
    poke32(kCounter, uint32_t(c.t));
    // The whole effect on each of the twelve cast works: the bytes the
    // cut's writes give them over the pattern.
    for (uint32_t k = 0; k < 12; ++k) {
      // Only bytes that end up different from the pattern are listed, so showing a slot whose bit
      // 1 is already set adds no field.
      std::vector<field_value> fields;
      for (uint32_t i = 0; i < kBytes; ++i)
        if (expect[k][i] != pat(k, i)) fields.push_back({i, 1, expect[k][i]});
      expect_effect(slot(k), kBytes, fields);
    }
    // The room switch: request 255 to the room of stage 0x1E at the
    // origin, facing 0, the placement not kept, no fades.
    expect_effect(0x800C3558, 28,
                  c.room < 0 ? std::vector<field_value>{}
                             : std::vector<field_value>{{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255},
                                                        {21, 1, 0}, {22, 1, 0x1E}, {23, 1, uint32_t(c.room)},
                                                        {24, 2, 0xFFFF}});
    call(c.cut, kEvent);
    // Compares the full windows as well, so bytes that should have kept the pattern are checked
    // along with the written ones.
    for (uint32_t k = 0; k < 12; ++k) {
      SCOPED_TRACE(testing::Message() << "slot " << k);
      EXPECT_EQ(bytes(slot(k), kBytes), expect[k]);
    }
    if (c.room < 0) {
      EXPECT_EQ(peek8(kRequest), 0x11u);
      EXPECT_EQ(peek8(kRoom), 0x33u);
    } else {
      EXPECT_EQ(peek8(kRequest), 255u);
      EXPECT_EQ(peek8(kStage), 0x1Eu);
      EXPECT_EQ(peek8(kRoom), uint32_t(c.room));
    }
  }
}

}  // namespace st1e_cut_rows_test
