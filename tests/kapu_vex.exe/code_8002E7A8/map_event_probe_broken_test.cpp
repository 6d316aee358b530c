// The map event probe reads a broken cell's groups: once a cell's strength
// (attribute bits 0-11) is 0 its event regions are those of the broken
// list, whatever its damage shift.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace map_event_probe_broken_test {

namespace {

using namespace kapu;
using port_test::group_spec;
using port_test::kPl0;
using port_test::poly_spec;

constexpr uint32_t kProbeAt = 0x800514FC;
constexpr uint32_t kOut = 0x80150000;

// An entry of an event region: heights, event code (above the type byte),
// parameter.
poly_spec entry(uint32_t code, int16_t param) {
  return poly_spec{-100, 100, uint16_t(code << 8), uint16_t(param)};
}

class MapEventProbeBrokenTest : public port_test::Pl00Test {
 protected:
  MapEventProbeBrokenTest() {
    room(64, 64, 3, 3);
    square(1, 1, 1);
    put_pos(kPl0 + 20, 768, 0, 768);
    put_vector(kPl0 + 28, 768 << 16, 0, 768 << 16);
    pl().set(kPl00Heading, 300);
  }
};

TEST_F(MapEventProbeBrokenTest, ABrokenCellsEventRegionsAreItsBrokenGroups) {
  struct {
    const char* what;
    uint32_t attr;
    uint32_t event;  // parameter << 16 | code
  } const cases[] = {
      {"standing: the intact groups", 0x0001, 0x00030009},
      {"strength 0: the broken groups", 0x0000, 0x00070005},
      {"strength 0 with a damage shift", 0x3000, 0x00070005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cell(1, 512, 0, 512, c.attr, groups({group_spec{0, 512, 0, 512, {entry(9, 3)}}}),
         groups({group_spec{0, 512, 0, 512, {entry(5, 7)}}}));
    put_words(kOut, {0x11111111, 0x22222222, 0x33333333});
    EXPECT_EQ(call(kProbeAt, kPl0, 0, kOut), 1u);
    // The region's centre (768, 0, 768), the heading 300, the event.
    EXPECT_EQ(words(kOut, 3), (std::vector<uint32_t>{0x00000300, 0x012C0300, c.event}));
  }
}

}  // namespace

}  // namespace map_event_probe_broken_test
