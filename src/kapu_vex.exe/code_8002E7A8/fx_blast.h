// What the two model blast classes share: their running fields in the
// 72-byte effect work and the step that scales and spins the model.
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

// Writes the blast's scale and spin: the matrix a diagonal of the size,
// turned by the spin counter, one step further each frame.
void fx_blast_matrix(module_instance* m, uint32_t work, int32_t size);
// Throws the two children of a large blast (class 0x80 subtypes 5 and 6)
// at its position and size; a full pool leaves them out.
void fx_blast_children(module_instance* m, uint32_t work, uint32_t second_flags);

}  // namespace kapu
