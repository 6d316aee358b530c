// The whole effects of the menu's frames, stated from what a case seeded:
// the writes a frame makes, by console address, gathered into the records
// they lie in (the menu's work, the actors, the player, the text status
// word, the draw's ordering table words) and stated before the call. The
// helpers give the writes the menu's shared pieces make: the scene draw's
// splice of the 3D table behind the menus, a tween's start and its frames,
// the player's place.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace menu_effects {

// One write of a frame: `width` bytes (1, 2 or 4) of `value` at `address`.
struct write {
  uint32_t address, width, value;
};
using writes = std::vector<write>;

inline writes operator+(writes a, const writes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

template <class Base>
class MenuEffects : public Base {
 protected:
  using Base::Base;
  using field = port_test::GameTest::field_value;

  static constexpr uint32_t kWork = 0x801DC208, kWorkBytes = 0xA4;
  static constexpr uint32_t kWorkView = 0x801DC214, kWorkCounter = 0x801DC212;
  static constexpr uint32_t kWorkStart = 0x801DC230, kWorkTarget = 0x801DC24C;
  static constexpr uint32_t kActorAWork = 0x801EE000, kActorBWork = 0x801EE800;
  static constexpr uint32_t kPlayerWork = 0x800B51B0, kPlayerBytes = 1524;
  static constexpr uint32_t kTextWord = 0x80098A58;
  static constexpr uint32_t kScenes = 0x800A4D40;  // two 4096-entry tables, 0x4000 apart
  static constexpr uint32_t kScratchBuffer = 0x1F800000;
  static constexpr uint32_t kEnvPointer = 0x80098934;

  // The records a frame's writes are stated in (those of the menu's own
  // memory and the game's that a frame writes); a write outside them is
  // stated as a record of its own width.
  struct record {
    uint32_t address, bytes;
  };
  std::vector<record> records_ = {{kWork, kWorkBytes},
                                  {kActorAWork, 960},
                                  {kActorBWork, 960},
                                  {0x801EF000, 0x1000},
                                  {kPlayerWork, kPlayerBytes},
                                  {kTextWord, 4},
                                  {kScenes, 4},
                                  {kScenes + 0x4000, 4}};
  void add_record(uint32_t address, uint32_t bytes) { records_.push_back({address, bytes}); }

  // States the whole effect of the next call: each record that the writes
  // touch holds what it held before with them laid over it, in order (a
  // later write of the same bytes replaces an earlier one).
  void expect_writes(const writes& w) {
    std::map<uint32_t, std::pair<uint32_t, std::vector<field>>> by_record;
    for (const write& x : w) {
      record r{x.address, x.width};
      for (const record& k : records_)
        if (x.address - k.address < k.bytes) {
          r = k;
          break;
        }
      auto& e = by_record[r.address];
      e.first = r.bytes;
      e.second.push_back({x.address - r.address, x.width, x.value});
    }
    for (auto& [address, e] : by_record) {
      std::vector<field> bytes;
      for (const field& f : e.second)
        for (uint32_t i = 0; i < f.width; ++i)
          bytes.push_back({f.offset + i, 1, (f.value >> (8 * i)) & 0xFF});
      this->expect_effect(address, e.first, bytes);
    }
  }

  // The start-up's clear: every word of the menu's work and of the panel's
  // records 0.
  writes start_writes() {
    writes out;
    for (uint32_t a = kWork; a < kWork + kWorkBytes; a += 4) out.push_back({a, 4, 0});
    for (uint32_t a = 0x801EF000; a < 0x801F0000; a += 4) out.push_back({a, 4, 0});
    return out;
  }

  // The scene draw's splice: the frame's 3D table (by the buffer byte at
  // the scratchpad) takes at its entry 0 the link of the 2D table's entry 32
  // (keeping its own top byte), and that entry the address of the 3D table's
  // last entry (keeping its own).
  writes splice_writes() {
    const uint32_t first = kScenes + 0x4000 * this->peek8(kScratchBuffer);
    const uint32_t entry = this->peek32(kEnvPointer) + 128;
    const uint32_t link = this->peek32(entry);
    return {{first, 4, (this->peek32(first) & 0xFF000000u) | (link & 0xFFFFFF)},
            {entry, 4, (link & 0xFF000000u) | ((first + 0x3FFC) & 0xFFFFFF)}};
  }

  // A view's six fields: target x, y, z, distance, yaw, pitch.
  struct view {
    int32_t x, y, z, distance, yaw, pitch;
  };
  static constexpr uint32_t kViewOffsets[6] = {0, 4, 8, 16, 20, 24};
  static int32_t view_field(const view& v, int i) {
    const int32_t f[6] = {v.x, v.y, v.z, v.distance, v.yaw, v.pitch};
    return f[i];
  }
  // A tween's start: the seven view words copied to the start record, the
  // six target fields (the fourth word left), the counter 16.
  writes tween_start_writes(const view& target) {
    writes out;
    for (uint32_t i = 0; i < 7; ++i)
      out.push_back({kWorkStart + 4 * i, 4, this->peek32(kWorkView + 4 * i)});
    for (int i = 0; i < 6; ++i)
      out.push_back({kWorkTarget + kViewOffsets[i], 4, uint32_t(view_field(target, i))});
    out.push_back({kWorkCounter, 2, 16});
    return out;
  }
  // A tween's frame as a menu runs it: the counter c stepped to n = c - 1,
  // each of the six view fields (target (16 - n) + start n) >> 4 from the
  // start and target records.
  writes tween_frame_writes() {
    const int32_t n = int16_t(this->peek16(kWorkCounter)) - 1;
    return writes{{kWorkCounter, 2, uint32_t(n) & 0xFFFF}} + tween_view_writes(n);
  }
  // The view's six fields at step n of a tween.
  writes tween_view_writes(int32_t n) {
    writes out;
    for (int i = 0; i < 6; ++i) {
      const int32_t start = this->peek_s32(kWorkStart + kViewOffsets[i]);
      const int32_t target = this->peek_s32(kWorkTarget + kViewOffsets[i]);
      out.push_back({kWorkView + kViewOffsets[i], 4, uint32_t((target * (16 - n) + start * n) >> 4)});
    }
    return out;
  }
  bool last_tween_frame() { return this->peek16(kWorkCounter) == 1; }

  // The views the menus turn to (B and A are the actors' places).
  view home_view() { return {64, -150, 0, 384, 0, 128}; }
  view actor_b_view() {
    return {this->peek_s16(kActorBWork + 20), this->peek_s16(kActorBWork + 22) - 118,
            this->peek_s16(kActorBWork + 24), 256, this->peek_s32(kWorkView + 20),
            this->peek_s32(kWorkView + 24)};
  }
  view panel_view() {
    view v = actor_b_view();
    v.x -= 64;
    v.distance = 224;
    return v;
  }
  view actor_a_view() {
    return {this->peek_s16(kActorAWork + 20), -150, this->peek_s16(kActorAWork + 24), 256, -336, -32};
  }

  // The player put at a place: the position and its previous copy, both
  // 16.16 forms, the angles (0, facing, 0) and their copy, +116 cleared.
  static writes place_writes(int32_t x, int32_t y, int32_t z, int32_t facing) {
    writes out;
    const int32_t p[3] = {x, y, z};
    for (uint32_t i = 0; i < 3; ++i) {
      for (uint32_t at : {20u, 44u}) out.push_back({kPlayerWork + at + 2 * i, 2, uint32_t(p[i]) & 0xFFFF});
      for (uint32_t at : {28u, 52u}) out.push_back({kPlayerWork + at + 4 * i, 4, uint32_t(p[i]) << 16});
      for (uint32_t at : {84u, 92u})
        out.push_back({kPlayerWork + at + 2 * i, 2, i == 1 ? uint32_t(facing) & 0xFFFF : 0});
    }
    out.push_back({kPlayerWork + 116, 4, 0});
    return out;
  }
  // A message opened by a window stand-in that marks a script running.
  static writes text_running() { return {{kTextWord, 4, 0x88000000}}; }
};

}  // namespace menu_effects
