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
    for (const char* quiet : {"func_8002F9C4", "func_8002FFC4", "func_80032488", "func_8002C8CC",
                              "func_8002FEA4", "func_8004B414", "Sound_call"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // An animation's start keeps its number in +172, as the main module's
    // does.
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke8(c.args[0] + 172, c.args[1]);
      return 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    by_address = [this](const port_test::address_call& c) {
      if (c.address == kBehaviour && behaviour) behaviour();
      return 0u;
    };
  }

  // A work over what its slot held (the pattern) as the allocator and its
  // spawn record leave it: alive and drawn, the variant byte, state 0, at
  // (-1500, -260, 2300) in both forms and as its previous place, heading 0;
  // and fresh records of calls.
  void fresh_work(uint8_t variant) {
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork + 1, 0x20);
    poke8(kWork + 3, variant);
    poke8(kWork, 0x03);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    put_svector(kWork + 44, -1500, -260, 2300);
    put_words(kWork + 52, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    put_halves(kWork + 84, {0, 0, 0, 0});
    // What its set-up and the last frame left: the previous place and
    // angles kept, speeds and control bits clear, animation 0 running (its
    // record not at its end).
    for (uint32_t i = 0; i < 8; ++i) {
      poke8(kWork + 44 + i, peek8(kWork + 20 + i));
      poke8(kWork + 52 + i, peek8(kWork + 28 + i));
      poke8(kWork + 60 + i, peek8(kWork + 36 + i));
      poke8(kWork + 92 + i, peek8(kWork + 84 + i));
    }
    put_words(kWork + 68, {0, 0});
    poke16(kWork + 840, 0);
    poke32(kWork + 164, 0x00000400);
    poke8(kWork + 172, 0);
    poke8(kWork + 173, 0);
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
