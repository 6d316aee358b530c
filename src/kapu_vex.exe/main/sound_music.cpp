// Music slots, fades and the per-frame sound update: the two music handlers
// that open and play a sequence in one of four slots, the slots' stop and
// playing state, the four volume fades, and the update that sends every
// volume, the mono switch, the reserved voices and a delayed reverb change
// to the sound library once a frame.
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kBankMask = 0x3F;
constexpr uint32_t kSeqMask = 0x7F;
constexpr uint32_t kPackageLoop = 0x80;  // byte 1 of a package definition
constexpr uint32_t kSlotShift = 4;
constexpr uint32_t kPriorityMask = 0x0F;
constexpr uint32_t kPackageSeqMask = 0x1F;
constexpr char kBadSlotKey[] = "sound: music slot";
constexpr int kBadSlotLines = 8;

// Sequence play arguments: play mode 1, then the repeat count (1 once, 0
// without end).
constexpr uint32_t kPlayMode = 1;
constexpr uint32_t kPlayOnce = 1;
constexpr uint32_t kPlayLoop = 0;

constexpr int32_t kVolumeMax = 127;

// The fade request's fields, two bits each from bit 0: master, effects,
// music, CD audio. Bit 0 of a field means "out".
constexpr uint32_t kFadeFieldMask = 3;
constexpr uint32_t kFadeOut = 1;
constexpr uint32_t kFadeMasterShift = 0;
constexpr uint32_t kFadeEffectShift = 2;
constexpr uint32_t kFadeMusicShift = 4;
constexpr uint32_t kFadeCdShift = 6;

// CD stream stop, queued when a CD fade-out ends.
constexpr uint32_t kCdStopSub = 1;
// CD audio input of the serial volume.
constexpr uint32_t kSerialCd = 0;
// The CD mix record: CD left to output left and right, CD right to output
// right and left; the crossed entries are full in mono.
constexpr uint32_t kMixFull = 127;

constexpr uint32_t kReverbIdle = 0;
constexpr uint32_t kReverbWaiting = 1;
constexpr uint32_t kReverbDelayFrames = 30;

// Voices 15 to 23: the effect voices that a stage change silences.
constexpr uint32_t kEffectVoices = 0xFF8000;
constexpr uint32_t kKeyOff = 0;

int32_t scaled(module_instance* m, uint32_t fade, uint32_t volume) {
  return sext16(uint32_t(div_s(int32_t(mul(uint32_t(load_s16(m, fade)), uint32_t(load_s16(m, volume)))), kVolumeMax)));
}

bool slot_open(guest_rec s) {
  return s.get(kMusicAccess) != kMusicNoAccess && s.get(kMusicState) != kMusicNeverOpened;
}

// Stops the slot's sequence (the slot stays open).
void slot_stop(module_instance* m, guest_rec s) {
  uint32_t access = uint32_t(s.get(kMusicAccess));
  if (s.get(kMusicState) == kMusicSingle) {
    func_80070114(m, access);
  } else {
    func_8007013C(m, access, s.get(kMusicSeqInPackage));
  }
}

// One fade field of the request byte: a step of its factor, and the field
// cleared when the fade is over. Answers the field's value before the step.
uint32_t fade_field(module_instance* m, uint32_t shift, uint32_t factor) {
  uint32_t mode = (load_u8(m, kSoundFadeRequest) >> shift) & kFadeFieldMask;
  if (Sound_fade_step(m, mode, factor) == 0)
    store_u8(m, kSoundFadeRequest, load_u8(m, kSoundFadeRequest) & ~(kFadeFieldMask << shift));
  return mode;
}

// What both music handlers do first: the definition's bank and sequence
// registered, its slot and priority, and whether the slot takes the music.
struct music_req {
  int32_t id;
  guest_rec def;
  uint32_t bank;
  uint32_t seq;
  guest_rec slot;
  int32_t priority;
};

bool music_lookup(module_instance* m, uint32_t req, music_req& out) {
  out.id = guest_rec{m, req}.get(kSoundReqId);
  out.def = guest_rec{m, sound_def(out.id)};
  int32_t b = int32_t(Sound_bank_find(m, out.def.get(kSoundDefBank) & kBankMask));
  int32_t q = int32_t(Sound_seq_find(m, out.def.get(kSoundDefProgram) & kSeqMask));
  if (b == kSoundNoBank || q == kSoundNoBank) return false;
  uint32_t n = out.def.get(kSoundDefTone) >> kSlotShift;
  // MENDED: the console code took any slot number 0..15; a fifth slot
  // would overwrite the first task's step bytes and the voice priorities
  // behind the four slots. Such music plays nothing
  // (AMusicDefinitionPastTheFourthSlotPlaysNothing).
  if (n >= kMusicSlotCount) {
    port_log_limited(kBadSlotKey, kBadSlotLines, "sound: id %d names music slot %u", int(out.id), unsigned(n));
    return false;
  }
  out.bank = uint32_t(b);
  out.seq = uint32_t(q);
  out.slot = guest_rec{m, music_slot(n)};
  out.priority = int32_t(out.def.get(kSoundDefTone) & kPriorityMask);
  return true;
}

bool same_music_plays(module_instance* m, uint32_t req, const music_req& r) {
  return guest_rec{m, req}.get(kSoundReqA) == 0 && r.slot.get(kMusicPlaying) != 0 &&
         r.slot.get(kMusicId) == r.id;
}

// Stops and closes what the slot holds before a new open.
void slot_close(module_instance* m, guest_rec s) {
  if (!slot_open(s)) return;
  uint32_t access = uint32_t(s.get(kMusicAccess));
  slot_stop(m, s);
  if (s.get(kMusicState) == kMusicSingle) {
    SsSeqClose(m, access);
  } else {
    SsSepClose(m, access);
  }
}

}  // namespace

// Music handler for a single sequence: replaces the slot's music unless
// the same music plays on or the slot holds music of a higher priority.
uint32_t Sound_seq_play(module_instance* m, uint32_t req) {
  fn_frame f(m);
  music_req r;
  if (!music_lookup(m, req, r)) return 0;
  if (same_music_plays(m, req, r)) return 0;
  if (r.priority < r.slot.get(kMusicPriority)) return 0;
  slot_close(m, r.slot);
  guest_rec seq{m, sound_seq(r.seq)};
  int32_t access = sext16(SsSeqOpen(m, seq.get(kSoundSeqData),
                                    uint32_t(guest_rec{m, sound_bank(r.bank)}.get(kSoundBankHandle))));
  r.slot.set(kMusicAccess, uint32_t(access));
  r.slot.set(kMusicState, kMusicSingle);
  r.slot.set(kMusicPriority, uint32_t(r.priority));
  if (access != kMusicNoAccess) {
    // QUIRK: the whole byte 1 decides, so any sequence number but 0 loops.
    SsSeqPlay(m, uint32_t(access), kPlayMode, r.def.get(kSoundDefProgram) == 0 ? kPlayOnce : kPlayLoop);
    store_u16(m, kSoundMusicFade, kVolumeMax);
    r.slot.set(kMusicId, uint32_t(r.id));
  }
  return 0;
}

// Music handler for one sequence of a package: as Sound_seq_play, except
// that the same music playing on gets its fade factor back to full.
uint32_t Sound_sep_play(module_instance* m, uint32_t req) {
  fn_frame f(m);
  music_req r;
  if (!music_lookup(m, req, r)) return 0;
  if (same_music_plays(m, req, r)) {
    store_u16(m, kSoundMusicFade, kVolumeMax);
    return 0;
  }
  if (r.priority < r.slot.get(kMusicPriority)) return 0;
  slot_close(m, r.slot);
  guest_rec seq{m, sound_seq(r.seq)};
  int32_t access = sext16(SsSepOpen(m, seq.get(kSoundSeqData),
                                    uint32_t(guest_rec{m, sound_bank(r.bank)}.get(kSoundBankHandle)),
                                    seq.get(kSoundSeqCountInPackage)));
  r.slot.set(kMusicAccess, uint32_t(access));
  r.slot.set(kMusicState, kMusicPackage);
  r.slot.set(kMusicPriority, uint32_t(r.priority));
  if (access == kMusicNoAccess) return 0;
  uint32_t k = r.def.get(kSoundDefVoice) & kPackageSeqMask;
  r.slot.set(kMusicSeqInPackage, k);
  SsSepPlay(m, uint32_t(access), k, kPlayMode,
            (r.def.get(kSoundDefProgram) & kPackageLoop) ? kPlayLoop : kPlayOnce);
  store_u16(m, kSoundMusicFade, kVolumeMax);
  r.slot.set(kMusicId, uint32_t(r.id));
  return 0;
}

// Stops the music of all four slots; the slots stay open.
uint32_t func_8001B33C(module_instance* m) {
  fn_frame f(m);
  for (uint32_t n = 0; n < kMusicSlotCount; ++n) {
    guest_rec s{m, music_slot(n)};
    if (slot_open(s)) slot_stop(m, s);
  }
  return 0;
}

// Whether slot n's music plays (0 when the slot is not open).
uint32_t func_8001A0A8(module_instance* m, uint32_t n) {
  fn_frame f(m);
  guest_rec s{m, music_slot(n)};
  if (!slot_open(s)) return 0;
  return SsIsEos(m, uint32_t(s.get(kMusicAccess)), s.get(kMusicSeqInPackage));
}

// One frame of a fade on the factor at `factor`: mode 1 or 3 toward 0, mode
// 2 toward 127, by the fade step; 1 while the fade goes on, else 0.
uint32_t Sound_fade_step(module_instance* m, uint32_t mode, uint32_t factor) {
  fn_frame f(m);
  int32_t step = int32_t(load_u8(m, kSoundFadeStep));
  if ((mode & kFadeFieldMask) == 0) return 0;
  if (mode & kFadeOut) {
    int32_t v = int32_t(load_u16(m, factor)) - step;
    store_u16(m, factor, uint32_t(v > 0 ? v : 0));
    return v > 0 ? 1 : 0;
  }
  int32_t v = int32_t(load_u16(m, factor)) + step;
  store_u16(m, factor, uint32_t(v < kVolumeMax ? v : kVolumeMax));
  return v < kVolumeMax ? 1 : 0;
}

// The per-frame sound update: advances the four fades (a finished CD
// fade-out stops the CD stream), sends the master, CD and music volumes,
// the CD mix and the mono switch, then the reserved voice count when it
// changed, and a reverb change: its type at once, its depth and volume 30
// frames later.
uint32_t Sound_update(module_instance* m) {
  fn_frame f(m);
  fade_field(m, kFadeMasterShift, kSoundMasterFade);
  fade_field(m, kFadeEffectShift, kSoundEffectFade);
  fade_field(m, kFadeMusicShift, kSoundMusicFade);
  store_u8(m, kSoundFlagsByte1, load_u8(m, kSoundFlagsByte1) | kSoundVolumeUpdateBit);

  uint32_t cd = (load_u8(m, kSoundFadeRequest) >> kFadeCdShift) & kFadeFieldMask;
  if (Sound_fade_step(m, cd, kSoundCdFadeVolume) == 0) {
    if (cd & kFadeOut) func_8001D494(m, 0, kCdStopSub, 0);
    store_u8(m, kSoundFadeRequest, load_u8(m, kSoundFadeRequest) & ~(kFadeFieldMask << kFadeCdShift));
  }

  uint32_t master = uint32_t(scaled(m, kSoundMasterFade, kSoundMasterVolume));
  SsSetMVol(m, master, master);

  bool mono = load_u8(m, kSoundMono) != 0;
  if ((load_u16(m, kSoundCdControl) & kSoundCdHeld) == 0) {
    uint32_t c = uint32_t(scaled(m, kSoundCdFadeVolume, kSoundCdVolume));
    SsSetSerialVol(m, kSerialCd, c, c);
    uint32_t cross = mono ? kMixFull : 0;
    store_u8(m, kSoundCdMix + 0, kMixFull);
    store_u8(m, kSoundCdMix + 1, cross);
    store_u8(m, kSoundCdMix + 2, kMixFull);
    store_u8(m, kSoundCdMix + 3, cross);
    CdMix(m, kSoundCdMix);
  }
  if (mono) {
    func_80075AA4(m);
  } else {
    func_80075AB8(m);
  }

  for (uint32_t n = 0; n < kMusicSlotCount; ++n) {
    guest_rec s{m, music_slot(n)};
    if (!slot_open(s)) continue;
    uint32_t v = uint32_t(scaled(m, kSoundMusicFade, kSoundMusicVolume));
    uint32_t access = uint32_t(s.get(kMusicAccess));
    if (s.get(kMusicState) != kMusicSingle) {
      func_80070694(m, access, s.get(kMusicSeqInPackage), v, v);
    } else {
      func_80070634(m, access, v, v);
    }
  }
  store_u8(m, kSoundFlagsByte1, load_u8(m, kSoundFlagsByte1) & ~kSoundVolumeUpdateBit);

  uint32_t wanted = load_u8(m, kSoundVoicesWanted);
  if (wanted != load_u8(m, kSoundVoicesSet)) {
    func_80070974(m, 0);
    SsSetReservedVoice(m, wanted);
    store_u8(m, kSoundVoicesSet, wanted);
  }

  uint32_t setting = load_u32(m, kSoundReverbSetting);
  uint32_t state = load_u8(m, kSoundReverbState);
  if (state == kReverbIdle) {
    if (setting != load_u32(m, kSoundReverbApplied)) {
      SsUtSetReverbType(m, guest_rec{m, setting}.get(kReverbType));
      func_800721C4(m);
      store_u8(m, kSoundReverbCountdown, kReverbDelayFrames);
      store_u8(m, kSoundReverbState, kReverbWaiting);
    }
  } else if (state == kReverbWaiting) {
    uint32_t left = (load_u8(m, kSoundReverbCountdown) - 1) & 0xFF;
    store_u8(m, kSoundReverbCountdown, left);
    if (left == 0) {
      // The setting wanted now, which may have changed during the wait.
      guest_rec r{m, setting};
      if (r.get(kReverbType) != 0) {
        SsUtSetReverbDepth(m, r.get(kReverbDepth), r.get(kReverbDepth));
        SsSetRVol(m, r.get(kReverbVolume), r.get(kReverbVolume));
      }
      store_u8(m, kSoundReverbState, kReverbIdle);
      store_u32(m, kSoundReverbApplied, setting);
    }
  }
  return 0;
}

// From a task: waits frame by frame until no fade is requested, then keys
// off the effect voices 15 to 23.
uint32_t func_80016D64(module_instance* m) {
  fn_frame f(m);
  while (load_u8(m, kSoundFadeRequest) != 0) Task_sleep(m, 1);
  SpuSetKey(m, kKeyOff, kEffectVoices);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(sound_music,
    PORT_FN(0x80016D64, func_80016D64),
    PORT_FN(0x8001A0A8, func_8001A0A8),
    PORT_FN(0x8001AA8C, Sound_seq_play),
    PORT_FN(0x8001AC58, Sound_sep_play),
    PORT_FN(0x8001AE6C, Sound_fade_step),
    PORT_FN(0x8001AEF0, Sound_update),
    PORT_FN(0x8001B33C, func_8001B33C))
