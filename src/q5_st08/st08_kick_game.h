// What the kicking game's objects share: the game's phase, score, bonus and
// kick counter in the event state, the kind bits of their hit words, the
// hit volume every ball and target registers and the motion helpers of
// their frames.
#pragma once

#include <cstdint>

#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08::kick {

// The game in the event state: phase (the event's own step byte: 5 runs,
// 11 over), score, bonus (added to every score change), game timer and kick
// counter (the event's first timer word).
constexpr uint32_t kTimer = kEventState + 12;  // 0x800C4C54
using kapu::kEventBonusByte;
using kapu::kEventScoreByte;
using kapu::kEventStepCount;
using kapu::kEventVariant;
constexpr uint32_t kPhaseRunning = 5;
constexpr uint32_t kPhaseOver = 11;

// Kind bits of a hit word: the player's attack, a strike that scores or
// splits, a touch that bounces, the player's body.
constexpr uint32_t kHitAttack = 0x20000000;
constexpr uint32_t kHitStrike = 0x08000000;
constexpr uint32_t kHitTouch = 0x04000000;
constexpr uint32_t kHitBody = 0x02000000;

// Owner words: a target's, a ball's, a piece's.
constexpr uint32_t kOwnerTarget = 0x04800000;
constexpr uint32_t kOwnerBall = 0x0C800000;
constexpr uint32_t kOwnerPiece = 0x04880000;
// A volume that asks for the contact point; the volume's side and mask.
constexpr uint32_t kAskContact = 0x800000;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeMask = 128;

// Shadows: size, c and d as every object of the game passes them.
constexpr uint32_t kShadowC = 512;

// Kick sounds: the kick, the far line untouched, a touch.
constexpr uint32_t kSoundKick = 352;
constexpr uint32_t kSoundFarLine = 353;
constexpr uint32_t kSoundTouch = 354;

// The far line of the flight, the bounce speeds and the height that ends
// the leaving ball.
constexpr int32_t kFarLine = 1024;
constexpr int32_t kBounceSide = 80, kBounceRise = -60;
constexpr int32_t kGoneHeight = -600;
// The kick: rise, x and z speeds from the heading away from the player.
constexpr int32_t kKickRise = -16;

inline uint32_t phase(module_instance* m) { return load_u8(m, kEventVariant); }

// Registers a volume at the work's position raised by `rise`, with the hit
// word at `hit`; then clears the hit word.
void register_volume(module_instance* m, uint32_t work, int32_t rise, uint32_t size,
                     uint32_t hit, uint32_t owner, uint32_t extra);

// Adds the speeds +68/+70/+72 to the position and rewrites the 16.16 words.
void move_by_speed(module_instance* m, uint32_t work);
// The 16.16 words from the i16 position.
void position16_from_position(module_instance* m, uint32_t work);

// The kick's speeds away from the player: rise -16, x (rsin h x 25) >> 11,
// z (rcos h x 15) >> 9, h the heading from the ball to the player.
void kick_speeds(module_instance* m, uint32_t work);
// The bounce: rise 60, z speed 0, x speed 80 away on the side it had.
void bounce_speeds(module_instance* m, uint32_t work);

// An object's start at (x, y, z): its 16.16 words and their previous
// copies, the previous position, speeds and the words +100 and +112..+119
// cleared.
void start_at(module_instance* m, uint32_t work, int32_t x, int32_t y, int32_t z);
// A posed model's scale on all three axes and its plain colour 0x4210.
void scale_and_colour(module_instance* m, uint32_t work, int32_t scale);

// A gallery target's frame while the game does not run: no wobble, its
// base angles.
void target_hold(module_instance* m, uint32_t work);
// A gallery target's frame end: its volume `rise` above it, its animation
// and shadow.
void target_frame_end(module_instance* m, uint32_t work, int32_t rise);

// A gallery target's post (80-byte work, class 31) following `target`; none
// when the pool is full. `whole_class` writes the class with subtype 0 as
// one halfword.
void post_spawn(module_instance* m, uint32_t target, bool whole_class);

// A gallery target's heading while its wobble counter runs: the base
// heading turned by 256 + 48 k, to alternate sides by the counter.
void wobble(module_instance* m, uint32_t work, int32_t k);

}  // namespace q5_st08::kick
