// The common five-state sprite effect.
#include "src/stage_common/fx_common.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kFxSprColour;
using kapu::kFxSprHalfSize;
using kapu::kFxSprTexture;
using kapu::kFxSprTurn;

constexpr field<uint8_t> kVariant = kapu::kFxParam0;  // colour or size variant
constexpr field<int8_t> kVariantS{kapu::kFxParam0.offset};
constexpr uint32_t kVariants = 3;
// The colour steps of the three colour variants (red, green, yellow).
constexpr uint32_t kColourSteps[kVariants] = {0x0008, 0x0800, 0x0808};

constexpr uint32_t kTexture = 0x3D48000E;
constexpr uint32_t kTextureRing = 0x3D48002E;
constexpr uint32_t kTextureFlare = 0x3D08000E;
constexpr uint32_t kGrey = 0x2E808080;
constexpr uint32_t kRed = 0x2E000080;
constexpr uint32_t kOptionBit = 0x20;
// The extra value read as an unsigned step.
constexpr field<uint16_t> kStep{kFxSprTurn.offset};

// One subtype's set-up: the sprite, its size and extra value, then the
// states +8..+11 (each case leaves alone what that subtype keeps).
struct fx_subtype {
  uint32_t texture;
  uint32_t colour;
  uint32_t u, v;
  int32_t size, extra;
  uint32_t state, behaviour, frame, timer;
};
constexpr fx_subtype kFlash{kTexture, kGrey, 0x40, 0x20, 48, 0, 1, 0, 0, 3};
constexpr fx_subtype kGrow{kTexture, 0, 0x40, 0x20, 1, 0, 2, 1, 0, 0};
constexpr fx_subtype kShrink{kTexture, kRed, 0x40, 0x20, 40, 16, 3, 2, 0, 0};
constexpr fx_subtype kRing{kTextureRing, kGrey, 0xE0, 0x60, 0, 0, 4, 12, 0, 0};
constexpr fx_subtype kFlare{kTextureFlare, kRed, 0xE0, 0x20, 40, 0, 3, 0, 0, 0};

void set_sprite(guest_rec w, const fx_subtype& s) {
  w.set(kFxSprTexture, s.texture);
  w.set(kapu::kFxSprU, s.u);
  w.set(kapu::kFxSprV, s.v);
}

void set_states(guest_rec w, const fx_subtype& s) {
  w.set(kapu::kObjStateWord, s.state | s.behaviour << 8 | s.frame << 16 | s.timer << 24);
}

uint32_t release(module_instance* m, uint32_t work) { return func_80031988(m, work); }

}  // namespace

// State 0: sets the sprite up by subtype (0 a flash, 1 a growing spot, 2 a
// shrinking one, 3 a growing ring that fades, 4 a shrinking flare) and
// picks the state that animates it; other subtypes only become drawn.
uint32_t Fx_common_init(module_instance* m, const fx_common_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kFxVisible);
  const uint32_t variant = w.get(kVariant);
  switch (w.get(kapu::kObjSubtype)) {
    case 0:
      set_sprite(w, kFlash);
      w.set(kFxSprColour, kFlash.colour);
      w.set(kFxSprHalfSize, uint32_t(kFlash.size));
      // The flash keeps the behaviour and frame bytes.
      w.set(kapu::kObjState, kFlash.state);
      w.set(kapu::kFxTimer, kFlash.timer);
      break;
    case 1:
      set_sprite(w, kGrow);
      if (variant < kVariants) {
        w.set(kFxSprColour, load_u32(m, c.colours.colours + 4 * variant));
        w.set(kFxSprTurn, kColourSteps[variant]);
      }
      w.set(kFxSprHalfSize, uint32_t(kGrow.size));
      set_states(w, kGrow);
      break;
    case 2:
      set_sprite(w, kShrink);
      w.set(kFxSprColour, kShrink.colour);
      w.set(kFxSprHalfSize, uint32_t(kShrink.size));
      w.set(kFxSprTurn, uint32_t(kShrink.extra));
      set_states(w, kShrink);
      break;
    case 3:
      set_sprite(w, kRing);
      w.set(kFxSprColour, kRing.colour);
      // QUIRK: the variant indexes both tables without a bound.
      w.set(kFxSprHalfSize, port::load_u8(m, c.start_sizes + variant));
      w.set(kFxSprTurn, uint32_t(kRing.extra));
      set_states(w, kRing);
      w.set(kVariant, port::load_u8(m, c.growths + variant));
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kOptionBit);
      break;
    case 4:
      set_sprite(w, kFlare);
      w.set(kFxSprColour, kFlare.colour);
      w.set(kFxSprHalfSize, uint32_t(kFlare.size));
      w.set(kFxSprTurn, uint32_t(kFlare.extra));
      set_states(w, kFlare);
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kOptionBit);
      break;
    default:
      break;
  }
  return 0;
}

// State 1: dims by 0x20 a channel and grows by 8 each call; released on
// the call that finds its counter at 1.
uint32_t Fx_common_flash(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kapu::kFxTimer);
  w.set(kapu::kFxTimer, t - 1);
  if (t == 1) return release(m, work);
  w.set(kFxSprColour, w.get(kFxSprColour) - 0x202020);
  w.set(kFxSprHalfSize, uint32_t(w.get(kFxSprHalfSize) + 8));
  return 0;
}

// State 2: takes its variant's colour and step first (variants 0 to 2),
// then grows by 6 and brightens by its step each call until it reaches 32;
// then size 0 and it rests (it is not released here).
uint32_t Fx_common_grow(module_instance* m, const fx_colours& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t behaviour = w.get(kapu::kFxBehaviour);
  if (behaviour == 0) {
    w.set(kapu::kFxBehaviour, 1);
    const uint32_t variant = w.get(kVariant);
    if (variant < kVariants) {
      w.set(kFxSprColour, load_u32(m, c.colours + 4 * variant));
      w.set(kFxSprTurn, kColourSteps[variant]);
    }
    behaviour = 1;
  }
  if (behaviour != 1) return 0;
  const int32_t size = w.get(kFxSprHalfSize);
  if (size >= 32) {
    w.set(kFxSprHalfSize, 0);
    w.set(kapu::kFxBehaviour, 2);
  } else {
    w.set(kFxSprHalfSize, uint32_t(size + 6));
    w.set(kFxSprColour, w.get(kFxSprColour) + w.get(kStep));
  }
  return 0;
}

// State 3: shrinks by 8 and dims by its step each call; released once its
// size is 0 or less.
uint32_t Fx_common_shrink(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t size = w.get(kFxSprHalfSize);
  if (size <= 0) return release(m, work);
  w.set(kFxSprHalfSize, uint32_t(size - 8));
  w.set(kFxSprColour, w.get(kFxSprColour) - w.get(kStep));
  return 0;
}

// State 4: grows by its growth step and dims by 0x0A a channel for its
// counter's frames; released when the counter is 0.
uint32_t Fx_common_fade_grow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = w.get(kapu::kFxBehaviour);
  if (n == 0) return release(m, work);
  w.set(kapu::kFxBehaviour, n - 1);
  w.set(kFxSprColour, w.get(kFxSprColour) - 0x0A0A0A);
  w.set(kFxSprHalfSize, uint32_t(w.get(kFxSprHalfSize) + w.get(kVariantS)));
  return 0;
}

}  // namespace stage_common
