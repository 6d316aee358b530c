// Sound requests and sound effects: the queue game code fills with
// Sound_call and Sound_call2, its drain once per frame, and the effect
// handler that keys a bank's tones on fixed voices with a pitch, a pan and
// a priority.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Handlers of the definitions, by bits 7-6 of byte 0: three words of the
// executable's data; the fourth value has none (the pitch table follows).
constexpr uint32_t kSoundHandlers = 0x80082C64;
constexpr uint32_t kSoundHandlerCount = 3;
constexpr uint32_t kHandlerShift = 6;
constexpr uint32_t kBankMask = 0x3F;
constexpr uint32_t kProgramMask = 0x7F;
constexpr uint32_t kToneShift = 4;
constexpr uint32_t kPriorityMask = 0x0F;
constexpr uint32_t kVoiceMask = 0x1F;
constexpr uint32_t kLayerShift = 5;
constexpr uint32_t kLayerMask = 3;
constexpr char kNoHandlerKey[] = "sound: no handler";
constexpr int kNoHandlerLines = 8;

// The tone records of a bank record's header follow its 32-byte bank header
// and 128 program records of 16 bytes: 16 tones of 32 bytes per program,
// programs 512 bytes apart.
constexpr uint32_t kToneRecords = kSoundBankHeaders + 32 + 128 * 16;
constexpr uint32_t kToneBytes = 32;
constexpr uint32_t kProgramBytes = 512;
constexpr port::field<uint8_t> kToneVolume{2};
constexpr port::field<uint8_t> kToneCentre{4};
constexpr port::field<uint8_t> kToneFine{5};
constexpr port::field<uint8_t> kToneNote{6};
constexpr port::field<uint16_t> kToneAdsr1{16};
constexpr port::field<uint16_t> kToneAdsr2{18};
constexpr port::field<int16_t> kToneWaveform{22};

// Per-voice priority of the effect keyed on last, and distance of the last
// positional effect accepted.
constexpr uint32_t kVoiceCount = 24;
constexpr uint32_t kLastVoice = kVoiceCount - 1;
constexpr uint32_t kVoicePriority = 0x80098B48;
constexpr uint32_t kVoiceDistance = 0x800C1CF0;

// Positional effects: heard up to 4999; beyond 3000 a sounding voice is
// taken only by a strictly higher priority.
constexpr int32_t kHearingLimit = 4999;
constexpr int32_t kNearLimit = 3000;
constexpr int32_t kDistanceScale = 5000;

// The console library's voice attribute record, built on the stack.
constexpr uint32_t kVoiceAttrBytes = 64;
constexpr port::field<uint32_t> kAttrVoices{0};
constexpr port::field<uint32_t> kAttrMask{4};
constexpr port::field<int16_t> kAttrVolLeft{8};
constexpr port::field<int16_t> kAttrVolRight{10};
constexpr port::field<uint16_t> kAttrPitch{20};
constexpr port::field<uint32_t> kAttrAddr{28};
constexpr port::field<uint16_t> kAttrAdsr1{58};
constexpr port::field<uint16_t> kAttrAdsr2{60};
// Left and right volume, pitch, waveform address, ADSR words 1 and 2.
constexpr uint32_t kAttrMaskEffect = 0x60093;

// Volumes: a tone's 0..127 times 129 gives 0..16383; pans and attenuations
// run over 128, effect volume and fade over 127.
constexpr int32_t kToneVolumeScale = 129;
constexpr int32_t kPanCentre = 128;
constexpr int32_t kVolumeMax = 127;
constexpr int32_t kCosShift = 12;

// Pitch: 4096 is a voice's own pitch; 12 semitones an octave; the tables
// hold 16.16 ratios of 0..11 semitones up and down.
constexpr uint32_t kPitchUp = 0x80082C70;
constexpr uint32_t kPitchDown = 0x80082CA0;
constexpr uint32_t kPitchBase = 4096;
constexpr int32_t kOctave = 12;
constexpr uint32_t kRatioShift = 16;
constexpr int32_t kFineSteps = 128;

int32_t vol16(int32_t v) { return sext16(uint32_t(v)); }

guest_rec listener(module_instance* m) { return guest_rec{m, load_u32(m, kSoundListener)}; }

}  // namespace

// Queues a plain sound: for an effect A is the pan and B the attenuation,
// for music A nonzero restarts the music. A full queue drops the request.
uint32_t Sound_call(module_instance* m, uint32_t id, uint32_t a, uint32_t b) {
  fn_frame f(m);
  uint32_t wp = load_u32(m, kSoundReqWritePtr);
  if (wp == kSoundReqQueueEnd) return 0;
  guest_rec r{m, wp};
  r.set(kSoundReqKind, kSoundReqPlain);
  r.set(kSoundReqId, id);
  r.set(kSoundReqA, a);
  r.set(kSoundReqB, b);
  store_u32(m, kSoundReqWritePtr, wp + kSoundReqBytes);
  return 0;
}

// Queues a sound at a position in the world, panned and attenuated by its
// direction and distance from the listener.
uint32_t Sound_call2(module_instance* m, uint32_t id, uint32_t vector) {
  fn_frame f(m);
  uint32_t wp = load_u32(m, kSoundReqWritePtr);
  if (wp == kSoundReqQueueEnd) return 0;
  guest_rec r{m, wp};
  r.set(kSoundReqKind, kSoundReqPositional);
  r.set(kSoundReqId, id);
  r.set(kSoundReqA, load_u32(m, vector));
  r.set(kSoundReqB, load_u32(m, vector + 4));
  store_u32(m, kSoundReqWritePtr, wp + kSoundReqBytes);
  return 0;
}

// Once per frame: the per-frame sound update, the music slots' playing
// flags, then every queued request handed to its definition's handler in
// the order queued; the queue is empty afterwards. Nothing happens before
// the sound system has started.
uint32_t Sound_req_drain(module_instance* m) {
  fn_frame f(m);
  if (load_u32(m, kSoundFlags) == 0) return 0;
  Sound_update(m);
  for (uint32_t n = 0; n < kMusicSlotCount; ++n)
    guest_rec{m, music_slot(n)}.set(kMusicPlaying, func_8001A0A8(m, n));
  for (uint32_t req = kSoundReqQueue; req < load_u32(m, kSoundReqWritePtr); req += kSoundReqBytes) {
    int32_t id = guest_rec{m, req}.get(kSoundReqId);
    uint32_t handler = guest_rec{m, sound_def(id)}.get(kSoundDefBank) >> kHandlerShift;
    // MENDED: the console code took the fourth handler value's word from
    // the pitch table and called it as code; such a request plays nothing
    // (TheDrainHandsRequestsToTheirHandlersInOrder).
    if (handler >= kSoundHandlerCount) {
      port_log_limited(kNoHandlerKey, kNoHandlerLines, "sound: id %d has no handler", int(id));
      continue;
    }
    call_address(m, load_u32(m, kSoundHandlers + 4 * handler), req);
  }
  store_u32(m, kSoundReqWritePtr, kSoundReqQueue);
  return 0;
}

// Plays a sound effect: the definition's tone and up to three further tones
// of its program, each on the next voice, as far as voice 23.
uint32_t Sound_se_play(module_instance* m, uint32_t req) {
  fn_frame f(m);
  uint32_t def = sound_def(guest_rec{m, req}.get(kSoundReqId));
  guest_rec d{m, def};
  int32_t b = int32_t(Sound_bank_find(m, d.get(kSoundDefBank) & kBankMask));
  if (b == kSoundNoBank) return 0;
  uint32_t v = d.get(kSoundDefVoice) & kVoiceMask;
  if (v > kLastVoice) return 0;
  uint32_t handle = uint32_t(guest_rec{m, sound_bank(uint32_t(b))}.get(kSoundBankHandle));
  uint32_t tone = kToneRecords + kSoundBankHeaderBytes * uint32_t(b) +
                  kToneBytes * (d.get(kSoundDefTone) >> kToneShift) +
                  kProgramBytes * (d.get(kSoundDefProgram) & kProgramMask);
  uint32_t layers = (d.get(kSoundDefVoice) >> kLayerShift) & kLayerMask;
  for (uint32_t k = 0; k <= layers && v + k <= kLastVoice; ++k)
    if (Sound_voice_check(m, def, req, v + k) == 1) Sound_voice_play(m, handle, def, tone + kToneBytes * k, req, v + k);
  return 0;
}

// Whether the effect may take voice v: a sounding voice yields only to an
// equal or higher priority; a positional effect must be nearer than 5000,
// and beyond 3000 needs a strictly higher priority for a sounding voice. An
// accepted positional effect leaves its distance in the voice's entry.
uint32_t Sound_voice_check(module_instance* m, uint32_t def, uint32_t req, uint32_t voice) {
  fn_frame f(m);
  uint32_t sounding = SpuGetKeyStatus(m, shl(1, voice));
  uint32_t p = guest_rec{m, def}.get(kSoundDefTone) & kPriorityMask;
  uint32_t held = load_u8(m, kVoicePriority + voice);
  if (sounding == 1 && p < held) return 0;
  guest_rec r{m, req};
  if (r.get(kSoundReqKind) != kSoundReqPositional) return 1;
  guest_rec l = listener(m);
  int32_t dz = l.get(kObjPosZ) - r.get(kSoundReqZ);
  int32_t dx = l.get(kObjPosX) - r.get(kSoundReqX);
  // QUIRK: the squared distance wraps in 32 bits for points far apart.
  int32_t dist = int32_t(SquareRoot0(m, uint32_t(dz) * uint32_t(dz) + uint32_t(dx) * uint32_t(dx)));
  if (dist > kHearingLimit) return 0;
  if (sounding == 1 && dist > kNearLimit && !(held < p)) return 0;
  store_u16(m, kVoiceDistance + 2 * voice, uint32_t(dist));
  return 1;
}

// Keys tone record `tone` on voice v with the request's volumes, the tone's
// pitch, waveform and envelope, and marks the voice with the effect's
// priority.
uint32_t Sound_voice_play(module_instance* m, uint32_t handle, uint32_t def, uint32_t tone,
                          uint32_t req, uint32_t voice) {
  fn_frame f(m, kVoiceAttrBytes);
  guest_rec attr{m, f.local(0)};
  clear_bytes(m, attr.addr, kVoiceAttrBytes);
  guest_rec t{m, tone};
  Sound_volume_calc(m, req, t.get(kToneVolume), attr.at(kAttrVolLeft.offset), attr.at(kAttrVolRight.offset),
                    load_u16(m, kVoiceDistance + 2 * voice));
  attr.set(kAttrMask, kAttrMaskEffect);
  attr.set(kAttrVoices, shl(1, voice));
  attr.set(kAttrAddr, SsUtGetVagAddr(m, uint32_t(sext16(handle)), uint32_t(t.get(kToneWaveform))));
  attr.set(kAttrPitch, Sound_pitch_fine(m, int32_t(t.get(kToneNote)) - int32_t(t.get(kToneCentre)), t.get(kToneFine)));
  attr.set(kAttrAdsr1, t.get(kToneAdsr1));
  attr.set(kAttrAdsr2, t.get(kToneAdsr2));
  store_u8(m, kVoicePriority + voice, guest_rec{m, def}.get(kSoundDefTone) & kPriorityMask);
  SpuSetKeyOnWithAttr(m, attr.addr);
  return 0;
}

// The left and right volume of a tone of volume 0..127 for a request: a
// plain request panned by A and attenuated by B, a positional one by its
// direction from the listener's heading and its distance (none at distance
// 0); then scaled by the effect volume and the effect fade.
uint32_t Sound_volume_calc(module_instance* m, uint32_t req, uint32_t volume, uint32_t left_addr,
                           uint32_t right_addr, uint32_t distance) {
  fn_frame f(m);
  guest_rec r{m, req};
  int32_t full = vol16(int32_t(volume) * kToneVolumeScale);
  int32_t left = full, right = full;
  bool mono = load_u8(m, kSoundMono) != 0;
  if (r.get(kSoundReqKind) == kSoundReqPlain) {
    int32_t a = r.get(kSoundReqA);
    int32_t b = r.get(kSoundReqB);
    if (a <= 0) {
      // QUIRK: A + 128 is taken as an unsigned 16-bit number, so a pan
      // beyond -128 wraps to a loud right side.
      right = vol16(div_s(int32_t(mul(uint32_t(full), (uint32_t(a) + kPanCentre) & 0xFFFF)), kPanCentre));
    } else {
      left = vol16(div_s(int32_t(mul(uint32_t(full), uint32_t(kPanCentre - a))), kPanCentre));
    }
    if (mono) left = right = left > right ? left : right;
    left = vol16(div_s(int32_t(mul(uint32_t(left), uint32_t(kPanCentre - b))), kPanCentre));
    right = vol16(div_s(int32_t(mul(uint32_t(right), uint32_t(kPanCentre - b))), kPanCentre));
  } else {
    int32_t dist = sext16(distance);
    if (dist == 0) {
      store_u16(m, left_addr, uint32_t(full));
      store_u16(m, right_addr, uint32_t(full));
      return 0;
    }
    guest_rec l = listener(m);
    uint32_t towards = func_8001E83C(m, l.get(kObjPosX), l.get(kObjPosZ), r.get(kSoundReqX),
                                     r.get(kSoundReqZ));
    uint32_t c = (uint32_t(l.get(kObjHeading)) - towards) & kAngleMask;
    int32_t k = int32_t(abs32(sar(int32_t(mul(ccos(m, c), uint32_t(kPanCentre))), kCosShift)));
    int32_t far_side = vol16(div_s(int32_t(mul(uint32_t(full), uint32_t(k))), kPanCentre));
    if (c < uint32_t(kHalfTurn)) {
      right = far_side;
    } else {
      left = far_side;
    }
    if (mono) left = right = left > right ? left : right;
    left = vol16(div_s(int32_t(mul(uint32_t(left), uint32_t(kDistanceScale - dist))), kDistanceScale));
    right = vol16(div_s(int32_t(mul(uint32_t(right), uint32_t(kDistanceScale - dist))), kDistanceScale));
  }
  int32_t effect = load_s16(m, kSoundEffectVolume);
  int32_t fade = load_s16(m, kSoundEffectFade);
  left = vol16(div_s(int32_t(mul(uint32_t(effect), uint32_t(left))), kVolumeMax));
  right = vol16(div_s(int32_t(mul(uint32_t(effect), uint32_t(right))), kVolumeMax));
  left = vol16(div_s(int32_t(mul(uint32_t(fade), uint32_t(left))), kVolumeMax));
  right = vol16(div_s(int32_t(mul(uint32_t(fade), uint32_t(right))), kVolumeMax));
  store_u16(m, left_addr, uint32_t(left));
  store_u16(m, right_addr, uint32_t(right));
  return 0;
}

// The pitch word of a tone played s semitones away from its centre note:
// 4096 shifted by whole octaves, times the table ratio of the remaining
// semitones.
uint32_t Sound_pitch(module_instance* m, int32_t semitones) {
  fn_frame f(m);
  uint32_t product;
  if (semitones >= 0) {
    uint32_t octaves = uint32_t(div_s(semitones, kOctave));
    product = mul(shl(kPitchBase, octaves), load_u32(m, kPitchUp + 4 * uint32_t(rem_s(semitones, kOctave))));
  } else {
    uint32_t octaves = uint32_t(div_s(-semitones, kOctave));
    product = mul(shr(kPitchBase, octaves), load_u32(m, kPitchDown + 4 * uint32_t(rem_s(-semitones, kOctave))));
  }
  return uint32_t(sar(int32_t(product), kRatioShift));
}

// The pitch word of s semitones and f/128 of the next semitone.
uint32_t Sound_pitch_fine(module_instance* m, int32_t semitones, uint32_t fine) {
  fn_frame f(m);
  int32_t p0 = int32_t(Sound_pitch(m, semitones));
  int32_t p1 = int32_t(Sound_pitch(m, semitones + 1));
  return uint32_t(p0 + div_s(int32_t(mul(uint32_t(p1 - p0), fine)), kFineSteps));
}

// Keys one voice off.
uint32_t Sound_key_off_voice(module_instance* m, uint32_t voice) {
  fn_frame f(m);
  SsUtKeyOffV(m, uint32_t(sext16(voice)));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(sound_req,
    PORT_FN(0x8001A008, Sound_call),
    PORT_FN(0x8001A050, Sound_call2),
    PORT_FN(0x8001A110, Sound_req_drain),
    PORT_FN(0x8001A274, Sound_volume_calc),
    PORT_FN(0x8001A63C, Sound_pitch),
    PORT_FN(0x8001A6DC, Sound_pitch_fine),
    PORT_FN(0x8001A744, Sound_voice_play),
    PORT_FN(0x8001A834, Sound_voice_check),
    PORT_FN(0x8001A968, Sound_se_play),
    PORT_FN(0x8001B2F0, Sound_key_off_voice))
