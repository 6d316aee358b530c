#include "src/stage_common/field/ripples.h"

#include "src/stage_common/imports.h"

namespace stage_common {

namespace {

using port::load_s16;

// The caller's origin of its ripples.
constexpr field<int16_t> kOriginX{28};
constexpr field<int16_t> kOriginY{30};
constexpr field<int16_t> kOriginZ{32};

// The sprite record: one 32 x 32 cell (u 128..159, v 64..95), light blue,
// semi-transparent.
constexpr field<uint32_t> kSprCommand{4};
constexpr field<uint16_t> kSprX{8};
constexpr field<uint16_t> kSprY{10};
constexpr field<uint32_t> kSprCornerA{12};
constexpr field<uint32_t> kSprZ{16};
constexpr field<uint32_t> kSprCornerB{20};
constexpr field<uint32_t> kSprSize{24};
constexpr field<uint32_t> kSprCornerC{28};
constexpr field<uint32_t> kSprFlags{32};  // the listed sprite's flags word
constexpr field<uint32_t> kSprCornerD{36};
constexpr uint32_t kCommand = 0x2EF0A0A0;
constexpr uint32_t kCornerA = 0x3D484080;
constexpr uint32_t kCornerB = 0x000E409F;
constexpr uint32_t kCornerC = 0x00005F80;
constexpr uint32_t kCornerD = 0x00005F9F;

constexpr int32_t kDrift = 30;  // units along the heading per age step
constexpr int32_t kSink = 4;
constexpr int32_t kSide = 100;
constexpr int32_t kQuarter = 1024;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr int32_t kPairSize = 128, kSingleSize = 64;

int32_t fx(int32_t a, int32_t b) { return (a * b) >> 12; }

// Takes a sprite record and writes it; a full list (no record) skips the
// sprite.
void put_sprite(module_instance* m, int32_t x, int32_t y, int32_t z, int32_t size) {
  const uint32_t s = func_8002D464(m);
  if (s == 0) return;
  guest_rec r{m, s};
  r.set(kSprCommand, kCommand);
  r.set(kSprX, uint32_t(x));
  r.set(kSprY, uint32_t(y));
  r.set(kSprCornerA, kCornerA);
  r.set(kSprZ, uint32_t(z) & 0xFFFF);
  r.set(kSprCornerB, kCornerB);
  r.set(kSprSize, uint32_t(size));
  r.set(kSprCornerC, kCornerC);
  r.set(kSprFlags, 0);
  r.set(kSprCornerD, kCornerD);
}

void side_sprite(module_instance* m, uint32_t work, uint32_t h, int32_t age, int32_t side_turn) {
  guest_rec w{m, work};
  const int32_t sin_h = int32_t(rsin(m, h));
  const int32_t x0 = w.get(kOriginX);
  const int32_t cos_h = int32_t(rcos(m, h));
  const int32_t y0 = w.get(kOriginY);
  const int32_t z0 = w.get(kOriginZ);
  const uint32_t s = (h + uint32_t(side_turn)) & kAngleMask;
  const int32_t sin_s = int32_t(rsin(m, s));
  const int32_t cos_s = int32_t(rcos(m, s));
  put_sprite(m, x0 + fx(sin_h, kDrift * age) + fx(sin_s, kSide), y0 + kSink * age,
             z0 + fx(cos_h, kDrift * age) + fx(cos_s, kSide), kPairSize - kSink * age);
}

}  // namespace

// Two ripple sprites 100 units to either side of the heading.
uint32_t Ripple_pair_add(module_instance* m, uint32_t work, uint32_t heading, uint32_t age) {
  fn_frame f(m);
  const int32_t c = port::sext8(age);
  side_sprite(m, work, heading, c, kQuarter);
  side_sprite(m, work, heading, c, -kQuarter);
  return 0;
}

// One ripple sprite on the heading.
uint32_t Ripple_add(module_instance* m, uint32_t work, uint32_t heading, uint32_t age) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t c = port::sext8(age);
  const int32_t sin_h = int32_t(rsin(m, heading));
  const int32_t cos_h = int32_t(rcos(m, heading));
  put_sprite(m, w.get(kOriginX) + fx(sin_h, kDrift * c), w.get(kOriginY) + kSink * c,
             w.get(kOriginZ) + fx(cos_h, kDrift * c), kSingleSize - kSink * c);
  return 0;
}

}  // namespace stage_common
