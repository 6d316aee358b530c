// The writes of stage 02's script steps, by address, as the steps' cases
// state them: a store, an addition to an i16 or an i32, or the drawn bit of
// a cast work's flags, each named in the script's terms (a cast's
// behaviour, place and heading, a background record on or off, its place
// and steps, a room switch, the tint, the shake). A case lays them over the
// records as they are before the call and states each record's whole
// effect with them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/q5_st02/st02_fixture.h"

namespace st02_writes {

constexpr uint32_t kCast = 0x8009F108;  // cast n at kCast + 960 n
constexpr uint32_t kCastBytes = 960;
constexpr uint32_t kBg = 0x800BBA90;  // record k at kBg + 56 k
constexpr uint32_t kBgBytes = 56;
constexpr uint32_t kGlobals = 0x8010A5D0;  // screen effect word .. tint mode
constexpr uint32_t kGlobalsBytes = 0x28;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kRequestBytes = 0x1C;

constexpr uint32_t kScreenY = 0x8010A5DC, kShake = 0x8010A5E0, kTintOn = 0x8010A5E4,
                   kTintR = 0x8010A5E8, kTintG = 0x8010A5EC, kTintB = 0x8010A5F0,
                   kTintMode = 0x8010A5F4;

inline uint32_t cast(uint32_t n) { return kCast + kCastBytes * n; }
inline uint32_t bg(uint32_t k) { return kBg + kBgBytes * k; }

// One expected write: a store of `size` bytes, an addition to an i16 or an
// i32, or the drawn bit of a cast work's flags.
struct W {
  enum Kind { kStore, kAdd16, kAdd32, kDrawn } kind;
  uint32_t a;
  uint32_t size;
  uint32_t v;
};
using Ws = std::vector<W>;

inline W st(uint32_t a, uint32_t size, uint32_t v) { return {W::kStore, a, size, v}; }
inline Ws beh(uint32_t n, uint32_t b) { return {st(cast(n) + 9, 2, b)}; }
inline Ws show(uint32_t n) { return {{W::kDrawn, cast(n), 1, 1}}; }
inline Ws hide(uint32_t n) { return {{W::kDrawn, cast(n), 1, 0}}; }
inline Ws pos(uint32_t n, int32_t x, int32_t y, int32_t z) {
  return {st(cast(n) + 28, 4, uint32_t(x) << 16), st(cast(n) + 32, 4, uint32_t(y) << 16),
          st(cast(n) + 36, 4, uint32_t(z) << 16)};
}
inline Ws heading(uint32_t n, int32_t h) { return {st(cast(n) + 86, 2, uint32_t(h))}; }
inline Ws on(uint32_t k) { return {st(bg(k), 1, 3)}; }
inline Ws off(uint32_t k) { return {st(bg(k), 1, 0)}; }
inline Ws rec_pos(uint32_t k, int32_t x, int32_t y) {
  return {st(bg(k) + 4, 4, uint32_t(x) << 16), st(bg(k) + 8, 4, uint32_t(y) << 16)};
}
inline Ws sx(uint32_t k, int32_t s) { return {st(bg(k) + 32, 2, uint32_t(s))}; }
inline Ws sy(uint32_t k, int32_t s) { return {st(bg(k) + 34, 2, uint32_t(s))}; }
inline Ws sx_add(uint32_t k, int32_t d) { return {{W::kAdd16, bg(k) + 32, 2, uint32_t(d)}}; }
inline Ws sy_add(uint32_t k, int32_t d) { return {{W::kAdd16, bg(k) + 34, 2, uint32_t(d)}}; }
inline Ws add32(uint32_t a, int32_t d) { return {{W::kAdd32, a, 4, uint32_t(d)}}; }
inline Ws room(uint32_t r) {
  return {st(0x800C3560, 4, 0), st(0x800C3564, 2, 0), st(0x800C356A, 2, 0),
          st(0x800C356C, 1, 255), st(0x800C356D, 1, 0), st(0x800C356E, 1, 2),
          st(0x800C356F, 1, r),   st(0x800C3570, 2, 0xFFFF)};
}
inline Ws tint(uint32_t c, uint32_t mode) {
  return {st(kTintOn, 1, 1), st(kTintR, 1, c), st(kTintG, 1, c), st(kTintB, 1, c),
          st(kTintMode, 1, mode)};
}
inline Ws tint_off() { return {st(kTintOn, 1, 0)}; }
inline Ws shake(uint32_t s) { return {st(kShake, 1, s)}; }
inline Ws byte(uint32_t a, uint32_t v) { return {st(a, 1, v)}; }

inline Ws all(std::initializer_list<Ws> parts) {
  Ws out;
  for (const Ws& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The records the steps write: the five cast works, the eleven background
// records, the stage globals and the stage-change request.
struct Area {
  uint32_t a, n;
};
inline std::vector<Area> step_areas() {
  std::vector<Area> out;
  for (uint32_t n = 0; n < 5; ++n) out.push_back({cast(n), kCastBytes});
  out.push_back({kBg, 11 * kBgBytes});
  out.push_back({kGlobals, kGlobalsBytes});
  out.push_back({kRequest, kRequestBytes});
  return out;
}

// A fixture that states a step's writes over the records as they are.
class StepWrites : public st02_fixture::St02Test {
 protected:
  // The records' bytes with the writes laid over them, in order.
  std::vector<uint8_t> with_writes(const Area& r, const Ws& w) {
    std::vector<uint8_t> img = bytes(r.a, r.n);
    for (const W& x : w) {
      if (x.a < r.a || x.a + x.size > r.a + r.n) continue;
      const uint32_t i = x.a - r.a;
      uint32_t v = x.v;
      if (x.kind == W::kDrawn) {
        img[i] = uint8_t(x.v ? (img[i] | 2) : (img[i] & ~2));
        continue;
      }
      if (x.kind == W::kAdd16) v = uint32_t(img[i] | (img[i + 1] << 8)) + x.v;
      if (x.kind == W::kAdd32)
        v = uint32_t(img[i] | (img[i + 1] << 8) | (img[i + 2] << 16) | (uint32_t(img[i + 3]) << 24)) + x.v;
      for (uint32_t b = 0; b < x.size; ++b) img[i + b] = uint8_t(v >> (8 * b));
    }
    return img;
  }
  // States the next call's whole effect on the step records (and `more`):
  // each holds what it holds now with the writes laid over it.
  void expect_step(const Ws& w, const std::vector<Area>& more = {}) {
    std::vector<Area> areas = step_areas();
    areas.insert(areas.end(), more.begin(), more.end());
    for (const Area& r : areas) {
      const std::vector<uint8_t> now = bytes(r.a, r.n), want = with_writes(r, w);
      std::vector<field_value> fields;
      for (uint32_t i = 0; i < r.n; ++i)
        if (want[i] != now[i]) fields.push_back({i, 1, want[i]});
      expect_effect(r.a, r.n, fields);
    }
  }
};

}  // namespace st02_writes
