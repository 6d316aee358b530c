// A generator's frame while examining is switched off (flag 1565): the
// player's talk target and the generator's own examine word are cleared
// whatever they hold; with the flag clear both are left.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_generator_no_examine_test {

constexpr uint32_t kGenRun = 0x801161D4;
constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kHitRecord0 = 0x80122620;
constexpr uint32_t kOtherWork = 0x8009F108;

class St00GeneratorNoExamineTest : public st00_stage::St00Test {
 protected:
  St00GeneratorNoExamineTest() : St00Test() {
    declare_work(kWork, 80);  // the generator, seeded outside the pools
    load(&q5_st00::kModule);
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return c.args[0] == 1565 && no_examine ? 1u : 0u;
    });
    for (const char* quiet : {"func_800341BC", "func_80051B68"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  bool no_examine = false;
};

TEST_F(St00GeneratorNoExamineTest, ExaminingSwitchedOffClearsBothTargets) {
  for (bool off : {true, false}) {
    SCOPED_TRACE(off);
    no_examine = off;
    // The generator over what its record held (the pattern), as the
    // allocator hands it out and its set-up leaves it in state 1: in use
    // and drawn (+0 bits 0x02 and 0x04).
    fill_pattern(kWork, 80);
    as_allocated(kWork, false);
    poke8(kWork, 0x07);
    poke8(kWork + 1, 70);           // its slot id
    poke8(kWork + 3, 0);            // subtype 0: hit record 0
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 5);            // five frames to the next spark
    poke8(kWork + 10, 100);         // full hit points
    poke32(kWork + 16, 0x8011CD14);  // its examine entry
    put_svector(kWork + 56, 200, -60, 400);
    poke32(kWork + 64, 0x123456);
    fill(kHitRecord0, 16, 0);  // as the set-up clears it: no hit
    poke32(kTalkTarget, kOtherWork);  // the player talks to another work
    std::vector<field_value> fields = {{9, 1, 4}, {64, 4, 0x808080}};
    if (off) fields.push_back({16, 4, 0});
    expect_effect(kWork, fields);
    if (off) expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_calls({{"Sce_flag_test", {1565}},
                  {"func_800341BC", {port_test::any_word, 80, 0, 0x8000, 70, kHitRecord0,
                                     0x4000000, 0x800000, 0}},
                  {"func_80051B68", {kWork, 5, 0xFFFFFFFF, 0}}});
    call(kGenRun, kWork);
    if (!off) {
      EXPECT_EQ(peek32(kTalkTarget), kOtherWork);
    }
  }
}

}  // namespace st00_generator_no_examine_test
