// Stage 0E's floater rows of the contact dispatch, the wall reaction and the
// hop start, at their own addresses, on a work whose every byte differs:
// the whole record compared with what each writes, the hop's move and
// sound read back with their arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_floater_rows_test {

constexpr uint32_t kContact = 0x80106738, kWall = 0x80106788, kBounce = 0x801067E8;
constexpr uint32_t kFloater = 0x8009CF88 + 268 * 8;  // a 268-byte pool slot
constexpr uint32_t kRecords268 = 0x801F0800, kFloaterRec = 0x801F1400;
constexpr uint32_t kClass = 30;
constexpr uint32_t kSpan = 268;

struct write {
  uint32_t off, bytes, value;
};

struct floater_case {
  const char* name;
  uint32_t routine;
  uint8_t contact;  // +236
  uint32_t result;
  bool wall, hop;
};

const floater_case kCases[] = {
    {"wall reaction", kWall, 0x5A, 0, true, false},
    {"contact at a wall", kContact, 0x05, 1, true, false},
    {"contact at a floor step", kContact, 0x04, 0xFFFFFFFF, false, true},
    {"contact with neither", kContact, 0xFA, 0, false, false},
    {"hop start", kBounce, 0x5A, 0, false, true},
};

class FloaterRowsTest : public st0e_fixture::St0eTest {
 protected:
  FloaterRowsTest() {
    record({"func_8002FEA4", "Sound_call2"});
    poke32(0x80098928, kRecords268);
    poke32(kRecords268 + 4 * kClass, kFloaterRec);
    put_words(kFloaterRec, {0x71717171, 0x72727272, 0x7E2B7D7C, 0x7F7F7F7F});  // byte 10: 0x2B
  }
};

TEST_F(FloaterRowsTest, ContactWallAndHop) {
  for (const floater_case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < kSpan; ++i) poke8(kFloater + i, uint8_t(i * 5 + 1));
    poke8(kFloater + 2, kClass);
    poke8(kFloater + 236, c.contact);
    poke16(kFloater + 86, 0x1A34);
    poke16(kFloater + 72, 0x0021);
    std::vector<uint8_t> want = bytes(kFloater, kSpan);
    const std::vector<uint8_t> before = want;
    std::vector<field_value> fields;
    auto put = [&want, &fields](const write& w) {
      for (uint32_t i = 0; i < w.bytes; ++i) want[w.off + i] = uint8_t(w.value >> (8 * i));
      fields.push_back({w.off, w.bytes, w.value});
    };
    if (c.wall) {
      // Back to the previous block, turned about, into the turn back.
      for (uint32_t i = 0; i < 24; ++i) {
        want[20 + i] = before[44 + i];
        fields.push_back({20 + i, 1, before[44 + i]});
      }
      put({9, 1, 1});
      put({10, 1, 0});
      put({214, 2, 0x0234});
    }
    if (c.hop) {
      put({84, 2, 3712});
      put({68, 2, 384});
      put({70, 2, uint32_t(-432)});
      put({78, 2, 80});
      put({116, 1, 1});
      put({264, 2, 0x2B});
      put({9, 1, 5});
      put({10, 1, 0});
    }
    import_calls.clear();
    expect_effect(kFloater, fields);
    // The hop's sound at the floater's position, then its move.
    if (c.hop)
      expect_calls({{"Sound_call2", {348, kFloater + 20}},
                    {"func_8002FEA4", {kFloater, 384, uint32_t(-512), 0x21}}});
    else
      expect_calls({});
    EXPECT_EQ(call(c.routine, kFloater), c.result);
    const std::vector<uint8_t> got = bytes(kFloater, kSpan);
    for (uint32_t i = 0; i < kSpan; ++i) EXPECT_EQ(got[i], want[i]) << "+" << i;
    std::vector<std::vector<uint32_t>> moves, sounds;
    for (const port_test::import_call& mv : calls_of("func_8002FEA4"))
      moves.push_back({mv.args[0], mv.args[1] & 0xFFFF, mv.args[2] & 0xFFFF, mv.args[3]});
    for (const port_test::import_call& s : calls_of("Sound_call2"))
      sounds.push_back({s.args[0], s.args[1]});
    if (c.hop) {
      EXPECT_EQ(moves, (std::vector<std::vector<uint32_t>>{{kFloater, 384, 0xFE00, 0x21}}));
      EXPECT_EQ(sounds, (std::vector<std::vector<uint32_t>>{{348, kFloater + 20}}));
    } else {
      EXPECT_TRUE(moves.empty());
      EXPECT_TRUE(sounds.empty());
    }
  }
}

}  // namespace st0e_floater_rows_test
