// The sound system: the sound state block (volumes, fades, the CD mix, the
// reserved voices and the reverb change), the sound request queue, the bank
// and sequence registries the loader fills, the four music slots, and the
// routines that queue, play and update sounds.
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
constexpr uint32_t kSoundMasterVolume = 0x800AD144;  // i16, 0..127
constexpr uint32_t kSoundCdVolume = 0x800AD146;      // i16
constexpr uint32_t kSoundEffectVolume = 0x800AD148;  // i16
constexpr uint32_t kSoundMusicVolume = 0x800AD14A;   // i16
// Fade factors (i16, 0..127), moved by the fade requests.
constexpr uint32_t kSoundMasterFade = 0x800AD14C;
constexpr uint32_t kSoundCdFadeVolume = 0x800AD14E;
constexpr uint32_t kSoundEffectFade = 0x800AD150;
constexpr uint32_t kSoundMusicFade = 0x800AD152;
// CdMix record: CD left to output left, CD left to output right, CD right to
// output right, CD right to output left.
constexpr uint32_t kSoundCdMix = 0x800AD154;
constexpr uint32_t kSoundCdMixBytes = 4;
// Voices the sound library reserves for itself: the count wanted and the
// count last set in the library.
constexpr uint32_t kSoundVoicesWanted = 0x800AD158;
constexpr uint32_t kSoundVoicesSet = 0x800AD159;
// Reverb change: state (0 idle, 1 waiting for the depth), frames left, the
// wanted setting and the setting last applied (addresses of 4-byte settings
// in the executable's table: type, volume, depth).
constexpr uint32_t kSoundReverbState = 0x800AD15A;
constexpr uint32_t kSoundReverbCountdown = 0x800AD15B;
constexpr uint32_t kSoundReverbSetting = 0x800AD15C;
constexpr uint32_t kSoundReverbApplied = 0x800AD160;
constexpr uint32_t kSoundReverbTable = 0x800821F8;
constexpr port::field<uint8_t> kReverbType{0};
constexpr port::field<uint8_t> kReverbVolume{1};
constexpr port::field<uint8_t> kReverbDepth{2};

// Fade request byte: four 2-bit fields (0 idle, 1 or 3 out, 2 in) for the
// master, effect, music and CD fades, from bit 0 up; and the step per frame.
constexpr uint32_t kSoundFadeRequest = 0x80098788;
constexpr uint32_t kSoundFadeStep = 0x80098840;

// The mono option of the game status record (nonzero: mono).
constexpr uint32_t kSoundMono = 0x800C1B68;

// The object the positional sounds are heard from (the player's work).
constexpr uint32_t kSoundListener = 0x80098A50;

// Sound flags word; bit 11 (bit 3 of its second byte) asks for a music
// change, which makes the loader reload the music bank.
constexpr uint32_t kSoundFlags = 0x80098958;
constexpr uint32_t kSoundFlagStarted = 0x00000001;
constexpr uint32_t kSoundFlagMusicChange = 0x00000800;
// Bit 10 of the flags, set while the per-frame update sends the volumes.
constexpr uint32_t kSoundFlagsByte1 = 0x80098959;
constexpr uint32_t kSoundVolumeUpdateBit = 0x04;

// Sound_req: the 20-byte request queued by Sound_call and Sound_call2; 24
// from kSoundReqQueue, the write pointer at the first free one.
constexpr uint32_t kSoundReqQueue = 0x800BE4F8;
constexpr uint32_t kSoundReqBytes = 20;
constexpr uint32_t kSoundReqCount = 24;
// One past the queue: the primitive list that follows is also used as kPrimList.
constexpr uint32_t kSoundReqQueueEnd = kSoundReqQueue + kSoundReqCount * kSoundReqBytes;
constexpr uint32_t kSoundReqWritePtr = 0x80098938;
constexpr port::field<uint8_t> kSoundReqKind{0};  // 0 plain, 1 positional
constexpr port::field<int16_t> kSoundReqId{2};
// Plain: A is the pan (or, for music, "restart"), B the attenuation.
// Positional: the two words of the position vector, x and z in their low
// halfwords.
constexpr port::field<int32_t> kSoundReqA{4};
constexpr port::field<int32_t> kSoundReqB{8};
constexpr port::field<int16_t> kSoundReqX{4};
constexpr port::field<int16_t> kSoundReqZ{8};
constexpr uint32_t kSoundReqPlain = 0;
constexpr uint32_t kSoundReqPositional = 1;

// Sound_def: four bytes per sound id in the executable's data.
constexpr uint32_t kSoundDefs = 0x8008241C;
constexpr uint32_t kSoundDefBytes = 4;
constexpr port::field<uint8_t> kSoundDefBank{0};     // bits 7-6 handler, 5-0 bank
constexpr port::field<uint8_t> kSoundDefProgram{1};  // effects: program; music: loop bit 7, sequence
constexpr port::field<uint8_t> kSoundDefTone{2};     // bits 7-4 tone or slot, 3-0 priority
constexpr port::field<uint8_t> kSoundDefVoice{3};    // effects: bits 6-5 layers, 4-0 voice
inline uint32_t sound_def(int32_t id) { return kSoundDefs + kSoundDefBytes * uint32_t(id); }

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

// Music_slot: four slots of eight bytes.
constexpr uint32_t kMusicSlots = 0x80098AF8;
constexpr uint32_t kMusicSlotBytes = 8;
constexpr uint32_t kMusicSlotCount = 4;
constexpr port::field<int16_t> kMusicAccess{0};  // -1: the last open failed
constexpr port::field<uint8_t> kMusicState{2};
constexpr port::field<int8_t> kMusicPriority{3};
constexpr port::field<uint8_t> kMusicSeqInPackage{4};
constexpr port::field<uint8_t> kMusicPlaying{5};
constexpr port::field<int16_t> kMusicId{6};
constexpr uint32_t kMusicSingle = 0;     // a single sequence is open
constexpr uint32_t kMusicPackage = 1;    // a sequence package is open
constexpr uint32_t kMusicNeverOpened = 255;
constexpr int32_t kMusicNoAccess = -1;
inline uint32_t music_slot(uint32_t n) { return kMusicSlots + kMusicSlotBytes * n; }

uint32_t Sound_init(module_instance* m);
uint32_t Sound_bank_find(module_instance* m, uint32_t number);
uint32_t Sound_seq_find(module_instance* m, uint32_t number);

uint32_t Sound_call(module_instance* m, uint32_t id, uint32_t a, uint32_t b);
uint32_t Sound_call2(module_instance* m, uint32_t id, uint32_t vector);
uint32_t Sound_req_drain(module_instance* m);
uint32_t Sound_se_play(module_instance* m, uint32_t req);
uint32_t Sound_voice_check(module_instance* m, uint32_t def, uint32_t req, uint32_t voice);
uint32_t Sound_voice_play(module_instance* m, uint32_t handle, uint32_t def, uint32_t tone,
                          uint32_t req, uint32_t voice);
uint32_t Sound_volume_calc(module_instance* m, uint32_t req, uint32_t volume, uint32_t left,
                           uint32_t right, uint32_t distance);
uint32_t Sound_pitch(module_instance* m, int32_t semitones);
uint32_t Sound_pitch_fine(module_instance* m, int32_t semitones, uint32_t fine);
uint32_t Sound_key_off_voice(module_instance* m, uint32_t voice);

uint32_t Sound_seq_play(module_instance* m, uint32_t req);
uint32_t Sound_sep_play(module_instance* m, uint32_t req);
uint32_t func_8001B33C(module_instance* m);
uint32_t func_8001A0A8(module_instance* m, uint32_t slot);
uint32_t Sound_fade_step(module_instance* m, uint32_t mode, uint32_t factor);
uint32_t Sound_update(module_instance* m);
uint32_t func_80016D64(module_instance* m);

// Per-stage music hooks (executable data).
constexpr uint32_t kStageMusicHooks = 0x800823A0;  // called with 0 (current) or 1 (requested)

}  // namespace kapu
