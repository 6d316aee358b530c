/*
 * Checks how the assembly sites that a module's files name become 16-byte records in guest memory.
 * Each fixture function adds its sites to an asm_site_list, with_sites puts that function into a
 * bare module, and constructing a guest_env on the module fills in the records, which the tests
 * read back through guest loads. The death tests show that the same construction ends the process
 * when a site is shared or misplaced. The last test reads one record of the main module.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "port/core/runtime/guest_access.h"
#include "port/core/runtime/module.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "tests/support/test_kit.h"

namespace asm_sites_test {

using namespace port;
using port_test::guest_env;

namespace {

// The record area is 0x2C90 bytes long, which is 713 records of 16 bytes; the texts and keys lie
// below it, from kTexts on.
constexpr uint32_t kBase = 0x80431B9C;
constexpr uint32_t kEnd = 0x8043482C;
constexpr uint32_t kTexts = 0x80420000;

void two_files(asm_site_list& l) {
  // The sites are added out of address order and one has no key, so a record must be found by its
  // address, not by its place in the list.
  static const asm_site_def a[] = {{kBase + 32, "nop; nop", "a.c:10"}, {kBase, "rtps", nullptr}};
  static const asm_site_def b[] = {{kBase + 16, "nclip", "b.c:7"}};
  asm_site_list_add(l, a, 2, "a_file.cpp");
  asm_site_list_add(l, b, 1, "b_file.cpp");
}
void twice(asm_site_list& l) {
  static const asm_site_def a[] = {{kBase + 16, "nop", "a.c:1"}};
  static const asm_site_def b[] = {{kBase + 16, "rtps", "b.c:2"}};
  asm_site_list_add(l, a, 1, "a_file.cpp");
  asm_site_list_add(l, b, 1, "b_file.cpp");
}
void between_records(asm_site_list& l) {
  static const asm_site_def a[] = {{kBase + 8, "nop", "a.c:1"}};
  asm_site_list_add(l, a, 1, "a_file.cpp");
}
void past_the_segment(asm_site_list& l) {
  // This is 0x80434820, 4 bytes into the last record, so 16 bytes from here would run 4 bytes past
  // kEnd.
  static const asm_site_def a[] = {{kEnd - 12, "nop", "a.c:1"}};
  asm_site_list_add(l, a, 1, "a_file.cpp");
}

std::string text_at(module_instance* m, uint32_t a) {
  std::string s;
  for (uint8_t c; (c = uint8_t(load_u8(m, a))) != 0; ++a) s += char(c);
  return s;
}

void no_files(fn_registry&) {}

// A module without functions whose files name the given sites.
module_def with_sites(void (*sites)(asm_site_list&)) {
  module_def d{};
  d.name = "sites";
  d.register_files = no_files;
  d.memory_pages = kMainMemoryPages;
  d.globals[0] = 0x80444830;
  d.globals[kModuleGlobals - 1] = kMainMemorySize;
  d.call_by_address = main_call_by_address;
  d.register_sites = sites;
  d.site_area = {kBase, kEnd, kTexts};
  return d;
}

TEST(AsmSites, EachFileSiteGetsItsRecordWithTextKeyAndAnUnparsedHandle) {
  module_def d = with_sites(two_files);
  guest_env env(&d);
  module_instance* m = env.m();
  struct want {
    uint32_t site;
    const char* text;
    const char* key;
  } const rows[] = {{kBase, "rtps", nullptr}, {kBase + 16, "nclip", "b.c:7"},
                    {kBase + 32, "nop; nop", "a.c:10"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    uint32_t text = load_u32(m, r.site), key = load_u32(m, r.site + 4);
    EXPECT_GE(text, kTexts);
    EXPECT_LT(text, kBase);
    EXPECT_EQ(text_at(m, text), r.text);
    // A site without a key leaves a zero word in its record, not the address of an empty string.
    if (r.key) { EXPECT_EQ(text_at(m, key), r.key); }
    else EXPECT_EQ(key, 0u);
    // The third word is -1 when read as signed and the fourth is 0: the state of a record whose
    // text has not been parsed yet.
    EXPECT_EQ(load_u32(m, r.site + 8), 0xFFFFFFFFu);
    EXPECT_EQ(load_u32(m, r.site + 12), 0u);
  }
  EXPECT_EQ(load_u32(m, kBase + 48), 0u);  // no site: untouched
  d.table.clear();
}

TEST(AsmSitesDeathTest, AMisplacedOrSharedRecordIsLoudAndNamesThePlaces) {
  module_def d1 = with_sites(twice);
  module_def d2 = with_sites(between_records);
  module_def d3 = with_sites(past_the_segment);
  EXPECT_DEATH({ guest_env env(&d1); }, "site 0x80431BAC \\(b.c:2, b_file.cpp\\) is also named by a.c:1");
  EXPECT_DEATH({ guest_env env(&d2); }, "site 0x80431BA4 \\(a.c:1, a_file.cpp\\) is not a record");
  EXPECT_DEATH({ guest_env env(&d3); }, "site 0x80434820 \\(a.c:1, a_file.cpp\\) is not a record");
}

TEST(AsmSites, TheMainModuleCarriesItsFilesSites) {
  guest_env env(&kapu::kModule);
  module_instance* m = env.m();
  const uint32_t site = 0x80431B9C;
  EXPECT_EQ(text_at(m, load_u32(m, site)),
            "lw $12, 0(%0); lw $13, 4(%0); lw $14, 8(%0); ctc2 $12, $5; ctc2 $13, $6; ctc2 $14, $7");
  EXPECT_EQ(text_at(m, load_u32(m, site + 4)), "src/kapu_vex.exe/code_8001F828:883");
}

}  // namespace

}  // namespace asm_sites_test
