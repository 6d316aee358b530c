// Small flat effects of the 72-byte pool that carry a sprite record: the
// common five-state sprite effect (a set-up by subtype and four animations
// that end by releasing the work), and the burst of small sprites thrown
// out in a ring or an arc that rise, fall and fade. Each copy on its
// overlay's tables.
#pragma once

#include <array>
#include <cstddef>

#include "src/stage_common/prelude.h"

namespace stage_common {

// The common effect's data as each stage's module carries it: the start
// sizes and the growth steps (three bytes each, by variant), then, from the
// next word, the colour words by variant (GPU command 0x2E in red, green
// and yellow, picked by a byte 0 to 2).
constexpr uint8_t kFxCommonSizes[6] = {32, 32, 8, 8, 8, 2};
constexpr uint32_t kFxCommonColours[3] = {0x2E000080, 0x2E008000, 0x2E008080};
constexpr size_t kFxCommonDataBytes = sizeof kFxCommonSizes + sizeof kFxCommonColours;

// A module's data block: `lead` (the module's own bytes before the
// effect's), the sizes, `Pad` zero bytes to the colours' word, the colours
// little-endian.
template <size_t Pad, size_t Lead = 0>
constexpr std::array<uint8_t, Lead + Pad + kFxCommonDataBytes> fx_common_block(
    const std::array<uint8_t, Lead>& lead = {}) {
  std::array<uint8_t, Lead + Pad + kFxCommonDataBytes> out{};
  size_t at = 0;
  for (uint8_t b : lead) out[at++] = b;
  for (uint8_t b : kFxCommonSizes) out[at++] = b;
  at += Pad;
  for (uint32_t w : kFxCommonColours)
    for (uint32_t i = 0; i < 4; ++i) out[at++] = uint8_t(w >> (8 * i));
  return out;
}

// The colour words by variant (three u32) in a copy's module data.
struct fx_colours {
  uint32_t colours;
};

// Fx_common's set-up tables: start sizes and growth steps by variant (three
// bytes each), and the colour words.
struct fx_common_tables {
  uint32_t start_sizes;
  uint32_t growths;
  fx_colours colours;
};

// The burst sprites' state table and record tables (16-byte records for
// subtype 0, 20-byte ones for the others).
struct fx_burst_tables {
  uint32_t states;
  uint32_t records16;
  uint32_t records20;
};

uint32_t Fx_common_init(module_instance* m, const fx_common_tables& c, uint32_t work);
uint32_t Fx_common_flash(module_instance* m, uint32_t work);
uint32_t Fx_common_grow(module_instance* m, const fx_colours& c, uint32_t work);
uint32_t Fx_common_shrink(module_instance* m, uint32_t work);
uint32_t Fx_common_fade_grow(module_instance* m, uint32_t work);
// The growth state's second compiled form behaves the same.
constexpr auto Fx_common_grow2 = Fx_common_grow;

uint32_t Fx_burst_sprites_spawn(module_instance* m, const fx_burst_tables& c, uint32_t subtype,
                                uint32_t record, int32_t count, uint32_t pos);
uint32_t Fx_arc_sprites_spawn(module_instance* m, const fx_burst_tables& c, uint32_t subtype,
                              uint32_t record, int32_t count, uint32_t pos, int32_t start,
                              int32_t end);
uint32_t Fx_burst_sprite_main(module_instance* m, const fx_burst_tables& c, uint32_t work);
uint32_t Fx_burst_sprite_start(module_instance* m, uint32_t work);
uint32_t Fx_burst_sprite_rise(module_instance* m, uint32_t work);
uint32_t Fx_burst_sprite_fall(module_instance* m, uint32_t work);

}  // namespace stage_common
