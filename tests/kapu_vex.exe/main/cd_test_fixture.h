// The CD driver on a scripted drive: the handler and sub-command tables
// seeded as the game's data pairs them, the driver started, and helpers to
// queue files and run driver steps with blanks between them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"
#include "tests/support/scripted_cd.h"

namespace cd_test {

// Routines by address.
constexpr uint32_t kCdInitAt = 0x8001B3E4;
constexpr uint32_t kCdDriverAt = 0x8001C95C;
constexpr uint32_t kCdAudioStopAt = 0x8001CB7C;
constexpr uint32_t kCdPauseAt = 0x8001CB30;
constexpr uint32_t kCdSetModeAt = 0x8001D324;
constexpr uint32_t kCdMixVolumeAt = 0x8001D394;
constexpr uint32_t kCdReadCombAt = 0x8001D440;
constexpr uint32_t kCdReqReadAt = 0x8001D468;
constexpr uint32_t kCdReqXaAt = 0x8001D414;
constexpr uint32_t kCdSubAt = 0x8001D494;
constexpr uint32_t kCdReqXaIdAt = 0x8001D58C;
constexpr uint32_t kCdSeekIdAt = 0x8001D648;
constexpr uint32_t kCdRequestSeekAt = 0x8001D6D8;
constexpr uint32_t kCdReqSeekFileAt = 0x8001D7AC;
constexpr uint32_t kCdReqPopAt = 0x8001CAAC;
constexpr uint32_t kCdReadSyncAt = 0x8001D7E4;
constexpr uint32_t kCdReadSync2At = 0x8001D838;
constexpr uint32_t kCdReadWaitAt = 0x8001D888;
constexpr uint32_t kCdControlRetryAt = 0x8001D254;
constexpr uint32_t kCdControlBRetryAt = 0x8001D2BC;
constexpr uint32_t kXaReadingAt = 0x8001D878;
constexpr uint32_t kPauseSyncCallback = 0x8001CC08;
constexpr uint32_t kSeekSyncCallback = 0x8001C7F0;
constexpr uint32_t kReadReadyCallback = 0x8001CD60;
constexpr uint32_t kStreamReadyCallback = 0x8001D078;

// The queue.
constexpr uint32_t kQueue = 0x800A3A40;
constexpr uint32_t kQueueHead = 0x80098A84;
constexpr uint32_t kQueueWritePtr = 0x800989A4;

// Driver variables.
constexpr uint32_t kHandlerState = 0x800989C4;
constexpr uint32_t kSecondState = 0x800989C8;
constexpr uint32_t kStepCounter = 0x80098828;
constexpr uint32_t kErrors = 0x8009896C;
constexpr uint32_t kPauseDone = 0x80098964;
constexpr uint32_t kReadState = 0x800988C0;
constexpr uint32_t kAudioMark = 0x800988D0;
constexpr uint32_t kModeByte = 0x800988EC;
constexpr uint32_t kResult = 0x80098A98;
constexpr uint32_t kLastStatus = 0x80098AB8;
constexpr uint32_t kWriteSlot = 0x80098998;
constexpr uint32_t kParseSlot = 0x800987A8;
constexpr uint32_t kSlotFull = 0x80098B38;
constexpr uint32_t kSlots = 0x800B5DB0;
constexpr uint32_t kAudioStatus = 0x80098B42;
constexpr uint32_t kMuteState = 0x800988DC;
constexpr uint32_t kSavedVolume = 0x80098994;
constexpr uint32_t kXaEnd = 0x800989B0;
constexpr uint32_t kXaLastId = 0x800989B8;
constexpr uint32_t kXaLastStart = 0x800989BC;
constexpr uint32_t kXaLastEnd = 0x800989C0;
constexpr uint32_t kFiles = 0x80082CD0;

// Sound state.
constexpr uint32_t kCdControl = 0x800AD142;
constexpr uint32_t kCdVolume = 0x800AD146;
constexpr uint32_t kCdFadeVolume = 0x800AD14E;
constexpr uint32_t kCdMix = 0x800AD154;

// Drive commands.
constexpr uint32_t kNop = 1, kSetloc = 2, kReadN = 6, kPause = 9, kSetfilter = 13, kSetmode = 14,
                   kGetlocP = 17, kSeekL = 22, kReadS = 27;

class CdTest : public port_test::GameTest {
 protected:
  CdTest() : cd(*this, m()) {
    // Handlers by command and sub-command routines, as the game's data holds them.
    put_words(0x80087680, {0x8001B4C4, 0x8001B4CC, 0x8001B858, 0, 0x8001B89C, 0, 0x8001BB4C, 0x8001C824});
    put_words(0x80087670, {0x8001B63C, 0x8001B644, 0x8001B6FC, 0x8001B7B4});
    call(kCdInitAt);
    cd.forget_commands();
    cd.mixes.clear();
    import_calls.clear();
  }

  // Cd_file record n.
  void file(uint32_t n, int32_t sector, int32_t length, uint32_t first_word) {
    put_words(kFiles + 12 * n, {uint32_t(sector), uint32_t(length), first_word});
  }
  void step() { call(kCdDriverAt); }
  bool queue_empty() { return peek32(kQueueWritePtr) == kQueue; }
  // Driver steps, each followed by one blank with up to `sectors` sectors,
  // until the queue is empty; the number of steps, or -1 after `limit`.
  int run(int sectors, int limit = 300) {
    for (int n = 1; n <= limit; ++n) {
      step();
      if (queue_empty()) return n;
      cd.blank(sectors);
      if (HasFailure()) return -1;
    }
    return -1;
  }
  std::vector<uint32_t> command(uint32_t n) { return words(kQueue + 16 * n, 4); }

  // A combined file from 2048-byte sectors.
  static std::vector<uint8_t> sectors(const std::vector<std::vector<uint8_t>>& list) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& s : list) {
      std::vector<uint8_t> sector = s;
      sector.resize(2048, 0);
      out.insert(out.end(), sector.begin(), sector.end());
    }
    return out;
  }
  // A chunk header sector with the given words from +0.
  static std::vector<uint8_t> header(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> s(2048, 0);
    size_t at = 0;
    for (int32_t w : words) {
      for (int i = 0; i < 4; ++i) s[at + size_t(i)] = uint8_t(uint32_t(w) >> (8 * i));
      at += 4;
    }
    return s;
  }
  // `n` bytes of a pattern that differs with the seed and along the sector.
  static std::vector<uint8_t> pattern(uint8_t seed, size_t n = 2048) {
    std::vector<uint8_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = uint8_t(seed + i * 7);
    return s;
  }

  port_test::scripted_cd cd;
};

}  // namespace cd_test
