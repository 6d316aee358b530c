// The calls and the writes of the weapon panel's set-up and of its
// display, stated from what a case seeded: the menu's tests that run the
// panel (its own and the equipment screen's and shop's) state them with
// these. The display's writes are its quads (carved from the frame's
// primitive memory and linked into the menu's entry and the scene's), the
// models' matrices, heights, colours and flags, the wheel's counter and the
// large model's spin.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/q5_sup/menu_effects.h"
#include "tests/support/overlay_harness.h"

namespace menu_panel_calls {

template <class Base>
class PanelCalls : public Base {
 protected:
  using Base::Base;
  static constexpr uint32_t kModelRecords = 0x801EF000;
  static constexpr uint32_t kWheelList = 0x801DC0C8;
  static constexpr uint32_t kWheelSelection = 0x801DC268;
  static constexpr uint32_t kWheelCounter = 0x801DC212;
  static constexpr uint32_t kPanelLeft = 0x801DC26C;
  static constexpr uint32_t kOwnedFlags = 1216;

  uint32_t panel_rec(uint32_t k) { return kModelRecords + 80 * k; }
  uint32_t wheel_weapon(uint32_t entry) { return this->peek16(kWheelList + 2 * entry); }
  bool owns(uint32_t weapon) {
    const uint32_t n = kOwnedFlags + weapon;
    return (this->peek8(0x800BE378 + n / 8) & (0x80u >> (n % 8))) != 0;
  }

  // The set-up: each of the forty records' model bound, the wheel's weapon
  // models (records 13 to 25) after the test of their weapon's flag.
  std::vector<port_test::expected_call> panel_init_calls() {
    std::vector<port_test::expected_call> out;
    for (uint32_t k = 0; k < 40; ++k) {
      if (k >= 13 && k <= 25) out.push_back({"Sce_flag_test", {kOwnedFlags + wheel_weapon(k - 13)}});
      out.push_back({"func_8002FA10", {panel_rec(k), panel_rec(k) + 3}});
    }
    return out;
  }

  static constexpr uint32_t kPrimPointer = 0x1F800070;  // the frame's next free primitive
  static constexpr uint32_t kPrimBuffer = 0x80130000, kPrimBytes = 0x1200;
  static constexpr uint32_t kSceneTablePointer = 0x1F80003C;
  static constexpr uint32_t kPanelTop = 0x801DC26E;
  static constexpr uint32_t kBranch = 0x801DC20A, kScreenStep = 0x801DC20B;
  static constexpr uint32_t kCursor = 0x801DC29E;
  static constexpr uint32_t kSpin = 0x801DC292;

  // A quad of the panel's texture page (0x0C), linked at `entry`: code
  // 0x2C (0x2E semi-transparent), its colour word, the rectangle on the
  // screen and in the texture, the CLUT.
  struct panel_quad {
    uint32_t entry, code, colour;
    int32_t x0, y0, x1, y1;
    uint32_t u0, v0, u1, v1, clut;
  };
  // The quads' writes in the order they are carved: each 40-byte packet
  // from the frame's next free primitive on, its tag the entry's link (with
  // length 9), the entry then the packet's address (keeping its top byte);
  // the next free primitive past the last.
  menu_effects::writes quad_writes(const std::vector<panel_quad>& quads) {
    menu_effects::writes out;
    uint32_t p = this->peek32(kPrimPointer);
    std::vector<std::pair<uint32_t, uint32_t>> links;  // entry, its word now
    auto link_of = [&](uint32_t entry) -> uint32_t& {
      for (auto& l : links)
        if (l.first == entry) return l.second;
      links.push_back({entry, this->peek32(entry)});
      return links.back().second;
    };
    for (const panel_quad& q : quads) {
      uint32_t& link = link_of(q.entry);
      auto xy = [&](uint32_t at, int32_t x, int32_t y) {
        out.push_back({p + at, 2, uint32_t(x) & 0xFFFF});
        out.push_back({p + at + 2, 2, uint32_t(y) & 0xFFFF});
      };
      auto uv = [&](uint32_t at, uint32_t u, uint32_t v) {
        out.push_back({p + at, 1, u & 0xFF});
        out.push_back({p + at + 1, 1, v & 0xFF});
      };
      out.push_back({p, 4, (link & 0xFFFFFF) | 0x09000000});
      out.push_back({p + 4, 4, (q.colour & 0xFFFFFF) | q.code << 24});
      xy(8, q.x0, q.y0);
      uv(12, q.u0, q.v0);
      out.push_back({p + 14, 2, q.clut});
      xy(16, q.x1, q.y0);
      uv(20, q.u1, q.v0);
      out.push_back({p + 22, 2, 0x0C});
      xy(24, q.x0, q.y1);
      uv(28, q.u0, q.v1);
      xy(32, q.x1, q.y1);
      uv(36, q.u1, q.v1);
      link = (link & 0xFF000000u) | (p & 0xFFFFFF);
      p += 40;
    }
    for (const auto& l : links) out.push_back({l.first, 4, l.second});
    if (!quads.empty()) out.push_back({kPrimPointer, 4, p});
    return out;
  }

  static uint32_t grey(int32_t g) { return uint32_t(g & 0xFF) * 0x010101u; }
  uint32_t menu_entry() { return this->peek32(0x80098934) + 120; }
  // The stat value of wheel entry `entry`, kind `kind`, at level byte
  // `level` of the main executable's table.
  uint32_t stat(uint32_t entry, uint32_t kind, uint32_t level) {
    return this->peek8(0x8008D7E8 + 20 * entry + 4 * kind + level);
  }
  uint32_t level(uint32_t entry, uint32_t kind) {
    return this->peek8(0x800B56A4 + 8 * wheel_weapon(entry) + kind);
  }

  // A gauge row's quads (value a, row b, preview pv) with the wheel counter
  // c: 255 as 88 (with the top-level label at rest and no preview), the
  // length a (16 - |c|) >> 4, nothing below 64 before the shift.
  std::vector<panel_quad> gauge_quads(uint32_t a, int32_t b, uint32_t pv, int32_t c) {
    const int32_t px = int16_t(this->peek16(kPanelLeft)), py = int16_t(this->peek16(kPanelTop));
    const uint32_t entry = menu_entry();
    std::vector<panel_quad> out;
    int32_t v = int32_t(a);
    if (a == 255) {
      if (pv != 1 && c == 0)
        out.push_back({entry, 0x2C, 0x808080, px + 78, py + b + 96, px + 118, py + b + 104, 0, 232,
                       40, 240, 0x3D09});
      v = 88;
    }
    v *= 16 - std::abs(c);
    if (v < 64) return out;
    const int32_t l = v >> 4;
    out.push_back({entry, 0x2C, 0x808080, px + 54, py + b + 96, px + 52 + l, py + b + 104, 136,
                   8 * pv, 184, 8 * pv + 8, 0x3D09});
    out.push_back({entry, 0x2C, 0x808080, px + 52 + l, py + b + 96, px + 54 + l, py + b + 104, 184,
                   8 * pv, 186, 8 * pv + 8, 0x3D09});
    return out;
  }

  // The display's writes as it finds the memory once `before` (what the
  // frame's routine writes first) lies in it.
  menu_effects::writes panel_draw_writes(const menu_effects::writes& before = {}) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> kept;  // what the bytes held
    for (const menu_effects::write& w : before) {
      kept.push_back({w.address, this->bytes(w.address, w.width)});
      for (uint32_t i = 0; i < w.width; ++i) this->poke8(w.address + i, w.value >> (8 * i));
    }
    menu_effects::writes out = panel_draw_now();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
      for (uint32_t i = 0; i < it->second.size(); ++i) this->poke8(it->first + i, it->second[i]);
    return out;
  }
  menu_effects::writes panel_draw_now() {
    menu_effects::writes out;
    const uint32_t o = this->peek32(kWheelSelection);
    const int32_t px = int16_t(this->peek16(kPanelLeft)), py = int16_t(this->peek16(kPanelTop));
    int32_t c = int16_t(this->peek16(kWheelCounter));
    if (c != 0) {
      c += c > 0 ? -1 : 1;
      out.push_back({kWheelCounter, 2, uint32_t(c) & 0xFFFF});
    }
    const uint32_t entry = menu_entry();
    const int32_t cursor = int16_t(this->peek16(kCursor));
    const uint32_t branch = this->peek8(kBranch), step = this->peek8(kScreenStep);
    const bool shop_list = branch == 3 && step >= 5 && step <= 9;
    const bool shop_preview = branch == 3 && step >= 5 && step <= 7;
    std::vector<panel_quad> quads;
    if (shop_list) {
      const int32_t wave = int16_t(this->peek16(0x800BBCF8 + 4 * (this->peek16(0x1F800002) & 15)));
      quads.push_back({entry, 0x2E, grey(wave >> 5), px + 17, py + 96 + 12 * cursor, px + 49,
                       py + 104 + 12 * cursor, 0, 248, 8, 255, 0x3D09});
    }
    const bool have = owns(wheel_weapon(o));
    const uint32_t dim = grey(128 - 8 * std::abs(c));
    if (have) {
      for (uint32_t k = 0; k < 5; ++k)
        for (const panel_quad& q : gauge_quads(stat(o, k, level(o, k)), int32_t(12 * k), 0, c))
          quads.push_back(q);
      const uint32_t u = this->peek8(0x801DC158 + 2 * o), v = this->peek8(0x801DC158 + 2 * o + 1);
      quads.push_back({entry, 0x2C, dim, px + 26, py + 81, px + 98, py + 88, u, v, u + 72, v + 7, 0x3D08});
    }
    if (shop_preview) {
      const uint32_t v = stat(o, uint32_t(cursor), level(o, uint32_t(cursor)) + 1);
      if (v != 0)
        for (const panel_quad& q : gauge_quads(v, 12 * cursor, 1, c)) quads.push_back(q);
    }
    quads.push_back({entry, 0x2C, 0x808080, px, py, px + 128, py + 93, 0, 0, 128, 93, 0x3D09});
    quads.push_back(
        {entry, 0x2C, 0x808080, px + 128, py + 24, px + 200, py + 80, 128, 24, 200, 80, 0x3D09});
    quads.push_back({entry, 0x2C, 0x808080, px + 8, py + 93, px + 58, py + 156, 8, 93, 58, 156, 0x3D09});
    quads.push_back({this->peek32(kSceneTablePointer) + 160, 0x2C, 0x010101, px + 16, py + 16, px + 112,
                     py + 80, 136, 0, 144, 7, 0x3D09});
    // The large models: only the selected one shown, with the panel in
    // place and the weapon owned (its colour, flags 7, its spin).
    for (uint32_t k = 0; k < 13; ++k) {
      const uint32_t r = panel_rec(26 + k);
      if (k != o || px < 0) {
        out.push_back({r, 1, 0});
      } else if (have) {
        out.push_back({r + 64, 4, c == 0 ? 0x808080u : dim});
        out.push_back({r, 1, 7});
        out.push_back({kSpin, 2, uint32_t(int16_t(this->peek16(kSpin)) + 48) & 0xFFFF});
      }
    }
    // The wheel: each entry's two models 512 x identity, at 32 d + 2 c - 151.
    auto unit = [&](uint32_t r) {
      for (uint32_t i = 0; i < 9; ++i) out.push_back({r + 24 + 2 * i, 2, i % 4 == 0 ? 512u : 0u});
    };
    for (uint32_t k = 0; k < 13; ++k) {
      int32_t d = int32_t(k) - int32_t(o);
      if (d > 6) d -= 13;
      if (d < -6) d += 13;
      for (uint32_t r : {panel_rec(k), panel_rec(k + 13)}) {
        unit(r);
        out.push_back({r + 58, 2, uint32_t(32 * d + 2 * c - 151) & 0xFFFF});
      }
      out.push_back({panel_rec(k + 13) + 64, 4, k == o && c == 0 ? 0x808080u : 0x4040u});
    }
    unit(panel_rec(39));
    return out + quad_writes(quads);
  }

  // The set-up's writes: each record's header, type and subtype (5 on the
  // wheel for a weapon not owned), state 1, its position record's eight
  // bytes, grey, 512 x identity; the selection the equipped weapon's entry,
  // the wheel at rest.
  menu_effects::writes panel_init_writes() {
    menu_effects::writes out;
    for (uint32_t k = 0; k < 40; ++k) {
      const uint32_t r = panel_rec(k), s = 0x801DBF48 + 8 * k;
      const bool not_owned = k >= 13 && k <= 25 && !owns(wheel_weapon(k - 13));
      out.push_back({r, 2, 0xE007});
      out.push_back({r + 2, 1, 0x11});
      out.push_back({r + 3, 1, not_owned ? 5u : this->peek8(s + 6)});
      out.push_back({r + 8, 4, 1});
      out.push_back({r + 56, 4, this->peek32(s)});
      out.push_back({r + 60, 4, this->peek32(s + 4)});
      out.push_back({r + 64, 4, 0x808080});
      for (uint32_t i = 0; i < 9; ++i) out.push_back({r + 24 + 2 * i, 2, i % 4 == 0 ? 512u : 0u});
    }
    const int32_t equipped = int8_t(this->peek8(0x800B5322));
    return out + menu_effects::writes{{kWheelSelection, 4, this->peek16(0x801DC0A4 + 2 * equipped)},
                                      {kWheelCounter, 2, 0},
                                      {0x801DC29A, 2, 0}};
  }

  // A frame of the display: the counter's step to rest (sound 135 on the
  // frame it gets there), the selected weapon's flag for the gauges and
  // label, the large model (with the panel in place: its flag again, and
  // owned, its turn and scale), the wheel's turns by the new counter, then
  // every record scaled and those with flags bit 1 drawn. `in_place` 1 or 0
  // for a frame whose slide moves the panel before its display, else -1.
  std::vector<port_test::expected_call> panel_draw_calls(int in_place_now = -1) {
    std::vector<port_test::expected_call> out;
    const int32_t c = int16_t(this->peek16(kWheelCounter));
    const int32_t next = c > 0 ? c - 1 : c < 0 ? c + 1 : 0;
    if (c != 0 && next == 0) out.push_back({"Sound_call", {135, port_test::any_word}});
    const uint32_t o = this->peek32(kWheelSelection);
    const uint32_t flag = kOwnedFlags + wheel_weapon(o);
    out.push_back({"Sce_flag_test", {flag}});
    const bool in_place =
        in_place_now >= 0 ? in_place_now != 0 : int16_t(this->peek16(kPanelLeft)) >= 0;
    std::vector<uint32_t> flags(40);
    for (uint32_t k = 0; k < 40; ++k) flags[k] = this->peek8(panel_rec(k));
    for (uint32_t k = 26; k < 39; ++k)
      if (k != 26 + o) flags[k] = 0;
    if (!in_place) {
      flags[26 + o] = 0;
    } else {
      out.push_back({"Sce_flag_test", {flag}});
      if (owns(wheel_weapon(o))) {
        flags[26 + o] = 7;
        out.push_back({"RotMatrix", {0x801DC290, panel_rec(26 + o) + 24}});
        out.push_back({"ScaleMatrix", {panel_rec(26 + o) + 24, 0x801DC280}});
      }
    }
    for (uint32_t k = 0; k < 13; ++k) {
      out.push_back({"RotMatrixY", {uint32_t(next * 256), panel_rec(k) + 24}});
      out.push_back({"RotMatrixY", {uint32_t(next * 256), panel_rec(k + 13) + 24}});
    }
    for (uint32_t k = 0; k < 40; ++k) {
      out.push_back({"ScaleMatrix", {panel_rec(k) + 24, 0x801DC270}});
      if (flags[k] & 2) out.push_back({"func_8002A160", {panel_rec(k) + 20, flags[k]}});
    }
    return out;
  }
};

}  // namespace menu_panel_calls
