// Stage 03's cast figures under test: q5_st03 loaded, one 960-byte work, the
// model, move and animation services answered and recorded, the solid list
// real, and one stand-in behaviour routine whose effect a test scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_cast_fixture {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kBehaviour = 0x80180000;  // a stand-in behaviour routine
constexpr uint32_t kSolidList = 0x800BC058, kSolidListEnd = 0x80098894;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kCueByte = 0x80098A5A;
constexpr uint32_t kPlayerPos = 0x800B51C4;

class CastTest : public port_test::StageLibraryTest {
 public:
  // A field of a record's whole effect, for the helpers of the cases.
  using field = field_value;

 protected:
  CastTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The kinds' 16-byte scratch vectors in the stage data (type 1's, then
    // types 2 to 4's after the talk point), and the player's talk target
    // word, which the talks take.
    also_writes(0x8011CA98, 16);
    also_writes(0x8011CAB8, 3 * 16);
    also_writes(0x800B5334, 4);
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_8002FFC4", "func_800322A8", "func_80032488",
                              "func_8002C8CC", "func_8002FEA4", "func_8004B414", "Sound_call"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    by_address = [this](const port_test::address_call& c) {
      if (c.address == kBehaviour && behaviour) behaviour();
      return 0u;
    };
  }

  // A cleared work with the variant byte, and fresh records of calls.
  void fresh_work(uint8_t variant) {
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    poke8(kWork + 3, variant);
    poke8(kWork, 0x03);
    poke32(kSolidListEnd, kSolidList);
    import_calls.clear();
    address_calls.clear();
    behaviour = nullptr;
  }

  // The kinds of this frame's solid entries.
  std::vector<uint32_t> solids() {
    std::vector<uint32_t> out;
    for (uint32_t e = kSolidList; e < peek32(kSolidListEnd); e += 12) out.push_back(peek16(e + 4));
    return out;
  }

  static bool args_are(const port_test::import_call& c, std::initializer_list<uint32_t> want) {
    size_t i = 0;
    for (uint32_t v : want)
      if (c.args[i++] != v) return false;
    return true;
  }

  std::function<void()> behaviour;
};

}  // namespace st03_cast_fixture
