// Kit for tests of the sound system: the game's sound addresses as
// literals, a started sound system (empty queue, free registries, slots
// never opened, the player as listener), synthetic sound definitions, and
// the sound library's calls read back as text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"

namespace port_test {

class SoundTest : public GameTest {
 protected:
  // Functions under test.
  static constexpr uint32_t kInitAt = 0x80019DE0;
  static constexpr uint32_t kCallAt = 0x8001A008;
  static constexpr uint32_t kCall2At = 0x8001A050;
  static constexpr uint32_t kPlayingAt = 0x8001A0A8;
  static constexpr uint32_t kDrainAt = 0x8001A110;
  static constexpr uint32_t kBankFindAt = 0x8001A1FC;
  static constexpr uint32_t kSeqFindAt = 0x8001A238;
  static constexpr uint32_t kVolumeAt = 0x8001A274;
  static constexpr uint32_t kPitchAt = 0x8001A63C;
  static constexpr uint32_t kPitchFineAt = 0x8001A6DC;
  static constexpr uint32_t kVoicePlayAt = 0x8001A744;
  static constexpr uint32_t kVoiceCheckAt = 0x8001A834;
  static constexpr uint32_t kSePlayAt = 0x8001A968;
  static constexpr uint32_t kSeqPlayAt = 0x8001AA8C;
  static constexpr uint32_t kSepPlayAt = 0x8001AC58;
  static constexpr uint32_t kFadeStepAt = 0x8001AE6C;
  static constexpr uint32_t kUpdateAt = 0x8001AEF0;
  static constexpr uint32_t kKeyOffAt = 0x8001B2F0;
  static constexpr uint32_t kStopAllAt = 0x8001B33C;
  static constexpr uint32_t kFadeWaitAt = 0x80016D64;
  static constexpr uint32_t kHeadingToAt = 0x8001E83C;

  // The game's sound addresses.
  static constexpr uint32_t kCdControl = 0x800AD142;
  static constexpr uint32_t kMasterVolume = 0x800AD144;
  static constexpr uint32_t kCdVolume = 0x800AD146;
  static constexpr uint32_t kEffectVolume = 0x800AD148;
  static constexpr uint32_t kMusicVolume = 0x800AD14A;
  static constexpr uint32_t kMasterFade = 0x800AD14C;
  static constexpr uint32_t kCdFade = 0x800AD14E;
  static constexpr uint32_t kEffectFade = 0x800AD150;
  static constexpr uint32_t kMusicFade = 0x800AD152;
  static constexpr uint32_t kCdMixRecord = 0x800AD154;
  static constexpr uint32_t kVoicesWanted = 0x800AD158;
  static constexpr uint32_t kVoicesSet = 0x800AD159;
  static constexpr uint32_t kReverbState = 0x800AD15A;
  static constexpr uint32_t kReverbCountdown = 0x800AD15B;
  static constexpr uint32_t kReverbSetting = 0x800AD15C;
  static constexpr uint32_t kReverbApplied = 0x800AD160;
  static constexpr uint32_t kReverbTable = 0x800821F8;
  static constexpr uint32_t kFadeRequest = 0x80098788;
  static constexpr uint32_t kFadeStep = 0x80098840;
  static constexpr uint32_t kWritePtr = 0x80098938;
  static constexpr uint32_t kFlags = 0x80098958;
  static constexpr uint32_t kFlagsByte1 = 0x80098959;
  static constexpr uint32_t kListener = 0x80098A50;
  static constexpr uint32_t kPlayer = 0x800B51B0;
  static constexpr uint32_t kMono = 0x800C1B68;
  static constexpr uint32_t kQueue = 0x800BE4F8;
  static constexpr uint32_t kQueueEnd = 0x800BE6D8;
  static constexpr uint32_t kDefs = 0x8008241C;
  static constexpr uint32_t kHandlers = 0x80082C64;
  static constexpr uint32_t kPitchUp = 0x80082C70;
  static constexpr uint32_t kPitchDown = 0x80082CA0;
  static constexpr uint32_t kBanks = 0x800C1CC8;
  static constexpr uint32_t kSeqs = 0x80098AD0;
  static constexpr uint32_t kSlots = 0x80098AF8;
  static constexpr uint32_t kVoicePriority = 0x80098B48;
  static constexpr uint32_t kVoiceDistance = 0x800C1CF0;
  static constexpr uint32_t kTones = 0x8014B820;
  static constexpr uint32_t kCdQueue = 0x800A3A40;
  static constexpr uint32_t kCdQueueWritePtr = 0x800989A4;

  static uint32_t bank(uint32_t b) { return kBanks + 8 * b; }
  static uint32_t seq(uint32_t q) { return kSeqs + 8 * q; }
  static uint32_t slot(uint32_t n) { return kSlots + 8 * n; }
  static uint32_t tone(uint32_t b, uint32_t p, uint32_t t) { return kTones + 6176 * b + 512 * p + 32 * t; }

  // The state Sound_init leaves (seeded directly, so that these tests do not
  // rest on it), an empty CD queue, and the mono option off.
  SoundTest() {
    empty_sound_queue();
    poke32(kFlags, 1);
    for (uint32_t b = 0; b < 5; ++b) put_words(bank(b), {0x00FFFFFF, 0});
    for (uint32_t q = 0; q < 4; ++q) put_words(seq(q), {0x000000FF, 0});
    for (uint32_t n = 0; n < 4; ++n) put_words(slot(n), {0x00FF0000, 0});
    poke32(kListener, kPlayer);
    poke32(kCdQueueWritePtr, kCdQueue);
  }

  void def(int32_t id, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    const uint32_t at = kDefs + 4 * uint32_t(id);
    poke8(at, b0);
    poke8(at + 1, b1);
    poke8(at + 2, b2);
    poke8(at + 3, b3);
  }
  void register_bank(uint32_t b, uint32_t number, int32_t handle) {
    poke16(bank(b), uint32_t(handle));
    poke8(bank(b) + 2, number);
  }
  void register_seq(uint32_t q, uint32_t number, uint32_t count, uint32_t data) {
    poke8(seq(q), number);
    poke8(seq(q) + 1, count);
    poke32(seq(q) + 4, data);
  }
  // A slot: access, state, priority, sequence in package, playing, id.
  void set_slot(uint32_t n, int32_t access, uint32_t state, uint32_t priority, uint32_t seq_in_package,
                uint32_t playing, int32_t id) {
    poke16(slot(n), uint32_t(access));
    poke8(slot(n) + 2, state);
    poke8(slot(n) + 3, priority);
    poke8(slot(n) + 4, seq_in_package);
    poke8(slot(n) + 5, playing);
    poke16(slot(n) + 6, uint32_t(id));
  }
  std::vector<uint8_t> slot_bytes(uint32_t n) { return bytes(slot(n), 8); }

  // A request record (kind, id, A, B) at `at`.
  void put_request(uint32_t at, uint32_t kind, int32_t id, uint32_t a, uint32_t b) {
    poke8(at, kind);
    poke16(at + 2, uint32_t(id));
    poke32(at + 4, a);
    poke32(at + 8, b);
  }

  // Answers each named routine with `value`.
  void answer_all(std::initializer_list<const char*> names, uint32_t value = 0) {
    for (const char* n : names)
      answer_import(n, [value](const import_call&) { return value; });
  }
  // Every routine the per-frame update may call, answered with 0.
  void quiet_update() {
    answer_all({"SsSetMVol", "SsSetSerialVol", "CdMix", "func_80075AA4", "func_80075AB8", "func_80070634",
                "func_80070694", "func_80070974", "SsSetReservedVoice", "SsUtSetReverbType", "func_800721C4",
                "SsUtSetReverbDepth", "SsSetRVol", "SsIsEos"});
  }

  // The recorded library calls among `names`, as "name(w0,w1,...)" with the
  // routine's first `words` words: small values in signed decimal, others
  // (addresses) in hexadecimal.
  std::vector<std::string> lib_calls(std::initializer_list<std::pair<const char*, int>> names) const {
    std::vector<std::string> out;
    for (const import_call& c : import_calls) {
      for (const auto& [name, count] : names) {
        if (c.name != name) continue;
        std::string s = c.name + "(";
        for (int i = 0; i < count; ++i) s += (i ? "," : "") + word_text(c.args[size_t(i)]);
        out.push_back(s + ")");
      }
    }
    return out;
  }
  static std::string word_text(uint32_t w) {
    int32_t v = int32_t(w);
    if (v >= -65536 && v < 65536) return std::to_string(v);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", w);
    return buf;
  }
};

}  // namespace port_test
