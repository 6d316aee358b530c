// The special-weapon modules' entry sets and ends: every routine of a
// weapon at its console address, the module's end one past its highest
// entry (the hi address of its code), its region the weapon's private area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/binding/overlays.h"
#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace weapon_entries_test {

namespace {

// One row of expectations: the module, the end address its overlay descriptor must report, the
// value its first global must hold, and its entry addresses.
struct weapon_module {
  const port::module_def* module;
  // hi is exclusive, the last entry plus 4: q5_shl02 ends with the entry 0x800D8F08, so its hi is
  // 0x800D8F0C.
  uint32_t hi, region;
  // Keep these ascending, since they are compared position by position with the table's sorted
  // rows.
  std::vector<uint32_t> entries;
};

class WeaponEntriesTest : public port_test::OverlayTest {
 protected:
  // The twelve modules share one range of console addresses, which does no harm here: the test
  // only reads tables, descriptors and globals, and neither loads an image nor calls an entry.
  WeaponEntriesTest()
      : OverlayTest({&q5_shl02::kModule, &q5_shl03::kModule, &q5_shl04::kModule,
                     &q5_shl05::kModule, &q5_shl06::kModule, &q5_shl07::kModule,
                     &q5_shl08::kModule, &q5_shl09::kModule, &q5_shl0a::kModule,
                     &q5_shl0b::kModule, &q5_shl0c::kModule, &q5_shl0d::kModule}) {}
};

TEST_F(WeaponEntriesTest, EachModuleHoldsItsWeaponsRoutinesUpToItsHiAddress) {
  // Regions do not follow the module numbers (q5_shl04 at 0x80520000 lies below q5_shl02 at
  // 0x80540000), so each row states its own.
  const weapon_module modules[] = {
      {&q5_shl02::kModule, 0x800D8F0C, 0x80540000,
       {0x800D8804, 0x800D8854, 0x800D8C4C, 0x800D8DC4, 0x800D8F08}},
      {&q5_shl03::kModule, 0x800D8D60, 0x80560000,
       {0x800D8804, 0x800D8854, 0x800D8A7C, 0x800D8C6C, 0x800D8CF4, 0x800D8D5C}},
      {&q5_shl04::kModule, 0x800D8AE8, 0x80520000,
       {0x800D8804, 0x800D8840, 0x800D8894, 0x800D89F8, 0x800D8ADC, 0x800D8AE4}},
      {&q5_shl05::kModule, 0x800D9578, 0x80580000,
       {0x800D8804, 0x800D8928, 0x800D8B90, 0x800D8D60, 0x800D8DF4, 0x800D8FEC, 0x800D90B0,
        0x800D935C, 0x800D9450, 0x800D94C0, 0x800D9508, 0x800D9574}},
      {&q5_shl06::kModule, 0x800D8E48, 0x805A0000,
       {0x800D8804, 0x800D8854, 0x800D8A6C, 0x800D8C2C, 0x800D8CB8, 0x800D8CC0, 0x800D8D28,
        0x800D8DD8, 0x800D8E44}},
      {&q5_shl07::kModule, 0x800D8C24, 0x805C0000,
       {0x800D8804, 0x800D8840, 0x800D888C, 0x800D8C20}},
      {&q5_shl08::kModule, 0x800D8F9C, 0x805E0000,
       {0x800D8804, 0x800D8854, 0x800D8AE0, 0x800D8E38, 0x800D8F0C, 0x800D8F98}},
      {&q5_shl09::kModule, 0x800D960C, 0x80600000,
       {0x800D8804, 0x800D8848, 0x800D8884, 0x800D896C, 0x800D8A5C, 0x800D8A98, 0x800D8C64,
        0x800D8D68, 0x800D8E2C, 0x800D8E68, 0x800D8EDC, 0x800D8F50, 0x800D922C, 0x800D9398,
        0x800D942C, 0x800D947C, 0x800D9570, 0x800D9608}},
      {&q5_shl0a::kModule, 0x800D8E4C, 0x80680000,
       {0x800D8804, 0x800D8854, 0x800D8A88, 0x800D8BE8, 0x800D8E48}},
      {&q5_shl0b::kModule, 0x800D8EF8, 0x80660000,
       {0x800D8804, 0x800D8854, 0x800D8AAC, 0x800D8C1C, 0x800D8D14, 0x800D8E64, 0x800D8EF4}},
      {&q5_shl0c::kModule, 0x800D8E90, 0x80640000,
       {0x800D8804, 0x800D8840, 0x800D8A88, 0x800D8D28, 0x800D8D74, 0x800D8E8C}},
      {&q5_shl0d::kModule, 0x800D9200, 0x80620000,
       {0x800D8804, 0x800D8840, 0x800D8988, 0x800D8A6C, 0x800D8AB8, 0x800D8D08, 0x800D9010,
        0x800D91FC}},
  };
  for (const weapon_module& w : modules) {
    SCOPED_TRACE(w.module->name);
    std::vector<uint32_t> got;
    const port::fn_entry* rows = w.module->table.sorted();
    for (size_t i = 0; i < w.module->table.size(); ++i) got.push_back(rows[i].address);
    // Comparing whole vectors catches a missing, an extra and a moved entry alike, and the failure
    // prints both lists.
    EXPECT_EQ(got, w.entries);
    const overlay_desc* d = overlay_descriptor(overlay_index(w.module->name));
    // A null here ends the whole test, leaving the later modules unchecked, because the next line
    // dereferences the pointer; a failed EXPECT lets the loop go on.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->end_address, w.hi);
    ASSERT_NE(overlay(w.module), nullptr);
    // Only the first global is compared with the region's base; the module's other globals are not
    // looked at here.
    EXPECT_EQ(overlay(w.module)->globals[0], w.region);
  }
}

}  // namespace

}  // namespace weapon_entries_test
