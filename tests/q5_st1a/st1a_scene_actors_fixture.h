// What the main gate ruins' scene actor tests share: the q5_st1a module on
// its synthetic image, the event timeline (cut number and step timer) set
// where the main module keeps it, face scripts and routine tables seeded at
// the stage's addresses, and the model, animation, shadow and texture-cell
// calls recorded by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_scene_actors_fixture {

constexpr uint32_t kEventState = 0x800C4C48;
constexpr uint32_t kCutByte = 0x800C4C51;
constexpr uint32_t kStepTimer = 0x800C4C58;
constexpr uint32_t kWork = 0x801A0000;     // a cleared 1444-byte work
constexpr uint32_t kWork2 = 0x801A0800;
constexpr uint32_t kScripts = 0x801B0000;  // face scripts, 64 bytes apart
constexpr uint32_t kModel = 0x801B8000;    // the works' model word +136

class St1aSceneActorsTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSceneActorsTest() {
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC", "func_8002CA10",
            "func_8002D320", "func_8002FEA4", "func_80033A28", "func_8003346C", "Sound_call2"});
    // The packed offset of a cell: the cell number plus 0x100.
    answer_import("func_8002D404", [](const port_test::import_call& c) { return c.args[0] + 0x100; });
    // The actors, 1444-byte works outside the pools.
    declare_work(kWork, 1444);
    declare_work(kWork2, 1444);
    fill(kWork, 1444, 0);
    fill(kWork2, 1444, 0);
    poke32(kWork + 136, kModel);
    poke32(kWork2 + 136, kModel);
  }

  void timeline(uint32_t cut, int32_t timer) {
    poke8(kCutByte, cut);
    poke32(kStepTimer, uint32_t(timer));
  }
  // Script n at kScripts + 64 n with its bytes, named by word k of `table`.
  uint32_t script(uint32_t table, uint32_t k, uint32_t n, std::initializer_list<uint8_t> bytes) {
    const uint32_t at = kScripts + 64 * n;
    uint32_t a = at;
    for (uint8_t b : bytes) poke8(a++, b);
    poke32(table + 4 * k, at);
    return at;
  }
  // The cells written to the model, in order (the offsets' cells).
  std::vector<uint32_t> cells() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8002D320")) out.push_back(c.args[2] - 0x100);
    return out;
  }
  // The model parts written, in order.
  std::vector<uint32_t> parts() const { return args_of("func_8002D320", 1); }
  // Animation starts as (animation, start frame), and the number of ticks.
  std::vector<std::pair<uint32_t, uint32_t>> starts() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.emplace_back(c.args[1], c.args[2]);
    return out;
  }
  size_t ticks() const { return calls_of("func_80032488").size(); }
  void forget_calls() { import_calls.clear(); }

 public:
  // The timeline as the actors read it: the cut number and the step timer.
  uint32_t cut_now() { return peek8(kCutByte); }
  int32_t timer_now() { return int32_t(peek32(kStepTimer)); }
};

// A scene actor's model, which also reads the timeline.
template <class Test>
struct actor_model : st1a_work_model::work_model<Test> {
  uint32_t cut() const { return this->t->cut_now(); }
  int32_t timer() const { return this->t->timer_now(); }
  bool at(uint32_t c, int32_t tm) const { return cut() == c && timer() == tm; }
};

}  // namespace st1a_scene_actors_fixture
