// The sound state block and the sound registries, as far as the CD driver
// and the data loader use them: the CD-audio control, volume and mix bytes,
// the music-change bit of the sound flags, and the bank and sequence
// records the loader fills.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// CD-audio control halfword: bit 0 asks the CD driver for a mono mix; bit 15
// (bit 7 of its high byte) holds the CD audio down, so that the per-frame
// sound update leaves the CD volume and mix alone.
constexpr uint32_t kSoundCdControl = 0x800AD142;
constexpr uint32_t kSoundCdMono = 0x0001;
constexpr uint32_t kSoundCdHeld = 0x8000;
constexpr uint32_t kSoundCdVolume = 0x800AD146;      // i16
constexpr uint32_t kSoundCdFadeVolume = 0x800AD14E;  // i16, 0..127
// CdMix record: CD left to output left, CD left to output right, CD right to
// output right, CD right to output left.
constexpr uint32_t kSoundCdMix = 0x800AD154;
constexpr uint32_t kSoundCdMixBytes = 4;

// Sound flags word; bit 11 (bit 3 of its second byte) asks for a music
// change, which makes the loader reload the music bank.
constexpr uint32_t kSoundFlags = 0x80098958;
constexpr uint32_t kSoundFlagMusicChange = 0x00000800;

// Sound_bank: a bank of tones in sound memory; five records.
constexpr uint32_t kSoundBanks = 0x800C1CC8;
constexpr uint32_t kSoundBankBytes = 8;
constexpr uint32_t kSoundBankCount = 5;
constexpr uint32_t kSoundMusicBank = 4;  // the record the music's bank goes to
constexpr port::field<int16_t> kSoundBankHandle{0};   // -1: none
constexpr port::field<uint8_t> kSoundBankNumber{2};   // 255: none
constexpr port::field<uint32_t> kSoundBankSpuAddr{4};  // sound-memory address
constexpr int32_t kSoundNoBank = -1;
// The bank headers held in main memory, one buffer per record.
constexpr uint32_t kSoundBankHeaders = 0x8014B000;
constexpr uint32_t kSoundBankHeaderBytes = 6176;

// Sound_seq_rec: a music sequence (or package) in main memory; four records.
constexpr uint32_t kSoundSeqs = 0x80098AD0;
constexpr uint32_t kSoundSeqBytes = 8;
constexpr uint32_t kSoundSeqCount = 4;
constexpr port::field<uint8_t> kSoundSeqNumber{0};  // 255: none
constexpr port::field<uint8_t> kSoundSeqCountInPackage{1};
constexpr port::field<uint32_t> kSoundSeqData{4};
// Sequence data lives at offsets from this base.
constexpr uint32_t kSoundSeqArea = 0x8013B000;

inline uint32_t sound_bank(uint32_t b) { return kSoundBanks + kSoundBankBytes * b; }
inline uint32_t sound_seq(uint32_t q) { return kSoundSeqs + kSoundSeqBytes * q; }

}  // namespace kapu
