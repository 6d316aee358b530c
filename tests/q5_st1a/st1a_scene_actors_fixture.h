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
  // Memory as the actor models read it.
  uint32_t read8(uint32_t a) { return peek8(a); }
  uint32_t read16(uint32_t a) { return peek16(a); }
  uint32_t read32(uint32_t a) { return peek32(a); }
};

// A scene actor's model, which also reads the timeline.
template <class Test>
struct actor_model : st1a_work_model::work_model<Test> {
  uint32_t cut() const { return this->t->cut_now(); }
  int32_t timer() const { return this->t->timer_now(); }
  bool at(uint32_t c, int32_t tm) const { return cut() == c && timer() == tm; }

  uint32_t base = kWork;  // where the work lies
  // The frame's start copies and the animation shown.
  void copies() {
    this->start_copies();
    this->w[173] = this->w[172];
  }
  // A byte channel's start: cell 0, shown 255, index 0, the table's script.
  void start(uint32_t block, uint32_t script, uint32_t cell, uint32_t table, uint32_t n) {
    this->s32(block + script, this->t->read32(table + 4 * n));
    this->w[block + cell] = 0;
    this->w[block + cell + 1] = 255;
    this->w[block + cell + 2] = 0;
  }
  // One step of a byte channel (script word at +s, current, shown and
  // index bytes from +c of the block) onto its model parts of a cell grid;
  // `parts` 0: no model written. The cell shown.
  uint32_t channel(uint32_t block, uint32_t s, uint32_t c, uint32_t parts, uint32_t width, uint32_t height,
                   uint32_t columns) {
    std::vector<uint8_t>& w = this->w;
    const uint32_t script = this->g32(block + s);
    uint32_t index = w[block + c + 2];
    const uint32_t next = this->t->read8(script + index + 1);
    if (next != 126) index = next == 127 ? 0 : index + 1;
    const uint32_t cell = this->t->read8(script + index);
    if (parts && cell != w[block + c + 1]) {
      this->rec({"func_8002D404", {cell, width, height, columns}});
      this->rec({"func_8002D320", {this->g32(136), parts, cell + 0x100}});
    }
    w[block + c + 2] = uint8_t(index);
    w[block + c] = uint8_t(cell);
    w[block + c + 1] = uint8_t(cell);
    return cell;
  }
  // A timed channel's start (script word +p, index +i, frames left +i + 1
  // of the block at +840).
  void timed_start(uint32_t p, uint32_t i, uint32_t table, uint32_t n) {
    this->w[840 + i] = 0;
    this->w[840 + i + 1] = 0;
    this->s32(840 + p, this->t->read32(table + 4 * n));
  }
  // The animation's tick, or its start from frame `from` when it changed.
  void animate(uint32_t from) {
    if (this->w[172] == this->w[173]) {
      this->rec({"func_80032488", {base}});
    } else {
      this->rec({"func_800322A8", {base, this->w[172], from}});
    }
  }
  // The model bound, scale 512 and colour 0x4210, +120 cleared.
  void model_setup() {
    this->w[0] |= 2;
    this->rec({"func_8002F9C4", {base, 0}});
    this->s32(120, 0);
    this->s32(344, 0x02000200);
    this->s32(348, 0x42100200);
  }
};

// The crowd's pose cue on an actor's model.
template <class Test>
void pose_cue(actor_model<Test>& md) {
  const uint32_t stage = md.w[8];
  if (stage == 1 || stage == 3) md.w[173] = 255;
  if (stage == 1 && md.at(6, 5)) md.w[8] = 2;
  if (stage == 2 && md.at(7, 1)) {
    md.w[172] = 20;
    md.w[173] = 255;
    md.s16(840, 0);
    md.w[8] = 3;
  }
  if (stage == 3 && md.at(19, 5)) {
    md.w[8] = 4;
    md.w[252] = 15;
  }
}
// The crowd's animation cue on an actor's model.
template <class Test>
void anim_cue(actor_model<Test>& md) {
  const uint32_t stage = md.w[8];
  if (stage == 1 && md.at(27, 150)) {
    md.w[8] = 2;
    md.w[172] = 8;
  } else if (stage == 2) {
    if (md.at(27, 230)) {
      md.w[172] = 19;
    } else if (md.at(29, 1)) {
      md.w[8] = 3;
      md.w[172] = 0;
    }
  } else if (stage == 3 && md.at(29, 205)) {
    md.w[8] = 4;
    md.w[172] = 8;
  } else if (stage == 4 && md.w[167] == 255) {
    md.w[8] = 5;
    md.w[173] = 255;
  }
}

// The spark actor's first frame on its model: the model set up, its
// animation and both channels started, its shadow on.
template <class Test>
void spark_init(actor_model<Test>& md) {
  md.model_setup();
  md.w[172] = 0;
  md.w[173] = 255;
  md.w[858] = 1;
  md.s32(840, 0);
  md.start(840, 4, 12, 0x801320F0, 1);
  md.start(840, 8, 15, 0x80132100, 1);
  md.s32(8, 1);
  md.w[12] = 0;
}
// The spark actor's frame after its mode: both channels onto the model,
// the animation and, while it shows, its shadow.
template <class Test>
void spark_end(actor_model<Test>& md) {
  md.channel(840, 4, 12, 0x00050004, 62, 58, 4);
  md.channel(840, 8, 15, 0x00070006, 62, 58, 4);
  md.animate(uint32_t(md.g16(842)) & 0xFFFF);
  if (md.w[858] && (md.w[0] & 2)) md.rec({"func_8002C8CC", {kWork, 38, 512, 0}});
}
// The hovering actor's bob step with the sine `s` (of the frame counter's
// angle): its height.
template <class Test>
void bob_step(actor_model<Test>& md, uint32_t s) {
  const uint32_t angle = (md.t->read16(0x1F800002) & 0x7C) << 6;
  md.rec({"rsin", {angle}});
  const uint32_t y = uint32_t(-int32_t(s) * 64) - 0x12B0000;
  md.s32(32, y);
  md.s16(22, int32_t(y >> 16));
}
// The hovering actor's first cut with the sine 0: the bob, its animation
// and its timed channels' scripts.
template <class Test>
void hover_first_cut(actor_model<Test>& md) {
  const int32_t tm = md.timer();
  const auto a = [&](uint32_t n) { md.timed_start(0, 8, 0x80132164, n); };
  const auto b = [&](uint32_t n) { md.timed_start(4, 10, 0x801321B8, n); };
  bob_step(md, 0);
  if (tm == 1) {
    md.rec({"func_800322A8", {kWork, 0, 0}});
    b(0);
    a(0);
  } else {
    md.rec({"func_80032488", {kWork}});
  }
  if (tm == 60) b(4);
  if (tm == 170) b(0);
}

// The spark actor's cues of its steps 2 to 4 on its model (cuts 7 and 9,
// then the step timer): channel B's scripts and the animation.
template <class Test>
void spark_cues(actor_model<Test>& md) {
  const uint32_t sub = md.w[9];
  const int32_t tm = md.timer();
  const uint32_t c = md.cut();
  const auto anim = [&](uint32_t k) {
    md.w[172] = uint8_t(k);
    md.s16(842, 0);
  };
  const auto b = [&](uint32_t n) { md.start(840, 8, 15, 0x80132100, n); };
  const auto in = [](int32_t v, std::initializer_list<int32_t> l) {
    for (int32_t x : l)
      if (x == v) return true;
    return false;
  };
  if (sub == 2) {
    if (md.at(9, 1)) {
      anim(3);
      b(2);
      md.w[9] = 3;
    } else if (c == 7 && in(tm, {74, 195, 273, 403})) {
      b(5);
    } else if (c == 7 && in(tm, {103, 213, 293})) {
      b(7);
    }
  } else if (sub == 3) {
    md.w[173] = 255;
    if (md.at(10, 1)) {
      b(2);
      md.w[9] = 4;
    } else if (c == 9 && in(tm, {10, 65, 120})) {
      b(8);
    } else if (c == 9 && in(tm, {48, 90, 190, 225, 305, 370, 430})) {
      b(2);
    } else if (c == 9 && in(tm, {210, 250})) {
      b(9);
    } else if (c == 9 && in(tm, {318, 390})) {
      b(10);
    }
  } else if (sub == 4) {
    md.w[173] = 255;
    if (tm == 17 || tm == 60) b(11);
    if (tm == 45 || tm == 150) b(2);
    if (tm == 170) {
      b(11);
      md.w[9] = 5;
    }
  }
}

}  // namespace st1a_scene_actors_fixture
