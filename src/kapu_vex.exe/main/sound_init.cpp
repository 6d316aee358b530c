// Sound system start-up: the sound library is started and every field of
// the sound state gets its start value; and the lookups of the bank and
// sequence registries.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The library's sequence table lies in the 2816 bytes before the game
// status record: 4 access numbers with up to 4 sequences each.
constexpr uint32_t kSeqTable = 0x800C1010;
constexpr uint32_t kSeqAccessCount = 4;
constexpr uint32_t kSeqPerAccess = 4;
constexpr uint32_t kTickModeVsync = 1;
// CD audio input mixed into the output, at full volume.
constexpr uint32_t kSerialCd = 0;
constexpr uint32_t kSerialAttrMix = 0;
constexpr uint32_t kOn = 1;
constexpr uint32_t kVolumeFull = 127;
constexpr uint32_t kEffectVolumeStart = 64;
constexpr uint32_t kMusicVolumeStart = 100;
constexpr uint32_t kFadeStepStart = 4;
constexpr uint32_t kReservedVoicesStart = 15;
// SpuSetEnv's record: mask word 1, then the environment word 0.
constexpr uint32_t kSpuEnvBytes = 8;
constexpr uint32_t kSpuEnvMask = 1;
constexpr uint32_t kFreeNumber = 255;

// The index of the first of `count` records from `base` whose number byte is
// `number`, else -1.
uint32_t find_record(module_instance* m, uint32_t base, uint32_t stride, uint32_t count,
                     port::field<uint8_t> number_field, uint32_t number) {
  for (uint32_t i = 0; i < count; ++i)
    if (guest_rec{m, base + stride * i}.get(number_field) == number) return i;
  return uint32_t(kSoundNoBank);
}

}  // namespace

// Starts the sound library and gives every sound field its start value; the
// sound flags say "started" only at the end, so the drain runs from then on.
uint32_t Sound_init(module_instance* m) {
  fn_frame f(m, kSpuEnvBytes);
  func_8006B594(m);
  SsSetTableSize(m, kSeqTable, kSeqAccessCount, kSeqPerAccess);
  SsSetTickMode(m, kTickModeVsync);

  store_u8(m, kSoundFadeRequest, 0);
  store_u32(m, kSoundReqWritePtr, kSoundReqQueue);
  store_u32(m, kSoundFlags, 0);

  store_u16(m, kSoundMasterVolume, kVolumeFull);
  store_u16(m, kSoundEffectVolume, kEffectVolumeStart);
  store_u16(m, kSoundMusicVolume, kMusicVolumeStart);
  store_u8(m, kSoundFadeStep, kFadeStepStart);
  store_u16(m, kSoundCdVolume, kVolumeFull);
  store_u16(m, kSoundMasterFade, kVolumeFull);
  store_u16(m, kSoundCdFadeVolume, kVolumeFull);
  store_u16(m, kSoundEffectFade, kVolumeFull);
  store_u16(m, kSoundMusicFade, kVolumeFull);
  store_u8(m, kSoundVoicesWanted, kReservedVoicesStart);
  store_u8(m, kSoundVoicesSet, 0);

  SsSetSerialAttr(m, kSerialCd, kSerialAttrMix, kOn);
  SsSetSerialVol(m, kSerialCd, kVolumeFull, kVolumeFull);

  // No setting applied yet, so the first update applies the table's first.
  store_u8(m, kSoundReverbState, 0);
  store_u32(m, kSoundReverbSetting, kSoundReverbTable);
  store_u32(m, kSoundReverbApplied, 0);

  for (uint32_t b = 0; b < kSoundBankCount; ++b) {
    guest_rec bank{m, sound_bank(b)};
    bank.set(kSoundBankHandle, uint32_t(kSoundNoBank));
    bank.set(kSoundBankNumber, kFreeNumber);
  }
  for (uint32_t n = 0; n < kMusicSlotCount; ++n) guest_rec{m, music_slot(n)}.set(kMusicState, kMusicNeverOpened);
  for (uint32_t q = 0; q < kSoundSeqCount; ++q) guest_rec{m, sound_seq(q)}.set(kSoundSeqNumber, kFreeNumber);

  store_u32(m, kSoundListener, kPl00Work);

  store_u32(m, f.local(0), kSpuEnvMask);
  store_u32(m, f.local(4), 0);
  SpuSetEnv(m, f.local(0));
  SsStart(m);

  store_u32(m, kSoundFlags, load_u32(m, kSoundFlags) | kSoundFlagStarted);
  return 0;
}

// The index 0..4 of the first bank record registered under `number`, else -1.
uint32_t Sound_bank_find(module_instance* m, uint32_t number) {
  fn_frame f(m);
  return find_record(m, kSoundBanks, kSoundBankBytes, kSoundBankCount, kSoundBankNumber, number);
}

// The index 0..3 of the first sequence record registered under `number`, else -1.
uint32_t Sound_seq_find(module_instance* m, uint32_t number) {
  fn_frame f(m);
  return find_record(m, kSoundSeqs, kSoundSeqBytes, kSoundSeqCount, kSoundSeqNumber, number);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(sound_init,
    PORT_FN(0x80019DE0, Sound_init),
    PORT_FN(0x8001A1FC, Sound_bank_find),
    PORT_FN(0x8001A238, Sound_seq_find))
