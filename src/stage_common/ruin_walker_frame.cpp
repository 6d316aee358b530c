// The ruin walker's frame: its colour, previous position and mode routine,
// the fading variant shown or hidden by its fade, and the hit word cleared.
#include "src/stage_common/ruin_walker_fields.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

constexpr field<int16_t> kWalkerColourSigned{350};  // bit 15 set after a fade-out

constexpr uint32_t kSoundFadeIn = 401;
constexpr uint32_t kSoundFadeOut = 400;

}  // namespace

// Once a frame: colour and previous position, a random word, the mode
// routine; the fading variant is shown while it runs, hidden again once
// fully faded out, sounds its fades and flashes when hit; the hit word is
// cleared for the next frame.
uint32_t Ruin_walker_frame(module_instance* m, const ruin_walker_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal);
  save_frame_start(m, work, {.anim = false});
  w.set(kWalkerRandom, rand(m));
  const bool fading = walker_fading(w);
  if (fading && w.get(kObjState) != 0)
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  run_state(m, c.modes, work, kObjState.offset);
  if (fading) {
    if (w.get(kObjState) != 0) {
      const int32_t red = w.get(kWalkerRed);
      if (w.get(kWalkerShown) != 0) {
        if (red == 0) {
          Sound_call2(m, kSoundFadeOut, work + kapu::kObjPos);
          w.set(kWalkerShown, 0);
        }
      } else if (red > 0) {
        Sound_call2(m, kSoundFadeIn, work + kapu::kObjPos);
        w.set(kWalkerShown, 1);
      }
      if (w.get(kWalkerColourSigned) < 0 && w.get(kWalkerBlue) == 0)
        w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
    }
    if (w.get(kWalkerHitWord) & kHitDamageBits) w.set(kWorkColour, kColourHitFlash);
  }
  w.set(kWalkerHitWord, 0);
  return 0;
}

}  // namespace stage_common
