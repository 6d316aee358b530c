// What the two model blast classes share: their running fields in the
// 72-byte effect work, the subtype bits, the start values, the rules of the
// curves both know (5 and 6) and the step that scales and spins the model.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace kapu {

constexpr port::field<uint8_t> kBlastFade = kFxFrame;  // fade counter
constexpr port::field<uint8_t> kBlastSpin = kFxTimer;  // spin counter
constexpr port::field<uint8_t> kBlastSound = kFxParam0;  // start-sound flag
constexpr port::field<int16_t> kBlastRate = kFxModelExtra0;   // growth per frame
constexpr port::field<int16_t> kBlastAccel = kFxModelExtra1;  // change of the growth per frame
constexpr uint32_t kBlastPosAndSizeBytes = 8;  // +56..+63: position and size

// The class 0x80 blast's own inputs: the size column k (0..3), the side
// byte (0: side by subtype, 1: the player's side, any other value: no hit
// volume; it also picks the model class) and the ground-shock level.
constexpr port::field<int8_t> kBlastColumn{kFxParam1.offset};
constexpr port::field<uint8_t> kBlastSide = kFxParam2;
constexpr port::field<uint8_t> kBlastShockLevel = kFxParam3;
constexpr uint8_t kBlastSideBySubtype = 0;
constexpr uint8_t kBlastSidePlayer = 1;

// Subtype bits: the size curve, the large blast, the other attack side and
// model type 0; 254 is 0xC2 without the start sound.
constexpr uint32_t kBlastCurveMask = 0x0F;
constexpr uint32_t kBlastLarge = 0x20;
constexpr uint32_t kBlastOtherSide = 0x40;
constexpr uint32_t kBlastModelType0 = 0x80;
constexpr uint32_t kBlastSilentSubtype = 254;
constexpr uint32_t kBlastSilentAs = 0xC2;

// Sides of the hit volume.
constexpr uint32_t kBlastSideA = 0xA000;
constexpr uint32_t kBlastSideDefault = 0xC000;

// Start values, the full colour level and the start sound.
constexpr uint32_t kBlastStartColour = 0x02808080;
constexpr int32_t kBlastFullLevel = 128;
constexpr uint32_t kSoundBlast = 161;
constexpr uint32_t kBlastCameraSwing = 30;

// The 254 rule and the start-sound flag: subtype 254 becomes 0xC2 and
// stays silent, any other plays the start sound. Returns the subtype.
uint32_t fx_blast_subtype(guest_rec w);
// The start values: full colour, size 0, fade counter 0, matrix cleared.
void fx_blast_reset(module_instance* m, uint32_t work);
// The model type of subtype c: 0 for 128 and up, 2 for a large blast,
// curves 4..6 their own number, any other curve 1 when the ground lies at
// least 30 below the blast, else 0.
uint32_t fx_blast_model_type(module_instance* m, uint32_t work, uint32_t c);
// One frame of growth: the rate grows by the acceleration and the size by
// the rate (both stored); returns the rate, with `t` the new size.
int32_t fx_blast_grow(guest_rec w, int32_t& t);
// The level of a fade counter that counts up from full: 0 once past 128.
int32_t fx_blast_faded_level(uint32_t fade);
// Ends the curve so that this frame still draws: size 0 and the next state
// (the release); the step goes on with size 0.
void fx_blast_end(guest_rec w, int32_t& t);
// Curve 4 past its peak: shrinks by 20 a frame (the rate is set to -20)
// and ends below size 100 (level 0); the level is size / 8, full above
// size 1024. Returns the level.
int32_t fx_blast_curve4_shrink(guest_rec w, int32_t& t);
// Curve 5: while the growth is below 130 the fade counter counts up, and
// its eighth step ends the blast (the size stays). Returns the level.
int32_t fx_blast_curve5(guest_rec w, int32_t rate);
// Curve 6: full up to size 2048, then fading by 10 a frame; faded out, the
// curve ends. Returns the level.
int32_t fx_blast_curve6(guest_rec w, int32_t& t);

// Writes the blast's scale and spin: the matrix a diagonal of the size,
// turned by the spin counter, one step further each frame.
void fx_blast_matrix(module_instance* m, uint32_t work, int32_t size);
// Throws the two children of a large blast (class 0x80 subtypes 5 and 6)
// at its position and size; a full pool leaves them out.
void fx_blast_children(module_instance* m, uint32_t work, uint32_t second_flags);

}  // namespace kapu
