// Fixture of the boot module's tests: the real boot module on a fresh boot
// instance (through the real runner), the real boot bindings over recording
// device entries, the executable's interpreted routines answered by the
// test, and the clock on fake time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "port/core/runtime/guest_record.h"
#include "port/core/runtime/module.h"
#include "tests/support/clock_fixture.h"
#include "tests/support/test_kit.h"

namespace boot_test {

// One call that left the boot module: a device entry ("cd_sync",
// "gpu_load_image", ...) or an interpreted routine (by its binding's name,
// "boot_import_SetDrawMode", ...), with its words. Pointer arguments are
// recorded as guest addresses; a few entries add what they point at:
// "gpu_load_image" {rect, x, y, w, h, pixels}, "gpu_clear_image" {rect, x,
// y, w, h, r, g, b}, "cd_mix" {volumes, its 4 bytes}, "cd_control" and
// "cd_control_b" {command, param, result, param's first word},
// "gpu_draw_otag" {table, then the linked primitives in drawing order}.
struct device_call {
  std::string name;
  std::vector<uint32_t> args;
};
using device_answer = std::function<uint32_t(const device_call&)>;

// Thrown by the DrawOTag entry once the frames a test asked for are drawn,
// to leave Boot_main's endless loop.
struct frames_done {};

constexpr size_t kSectorBytes = 2048;

class BootTest : public clock_test::ClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  module_instance* m() { return &inst_; }

  // Calls the routine at `address` through the boot module's dispatch; the
  // guest stack pointer and the call depth must be back afterwards.
  template <typename... A>
  uint32_t call(uint32_t address, A... words) {
    return call_words(address, {uint32_t(words)...});
  }
  uint32_t call_words(uint32_t address, std::initializer_list<uint32_t> words);

  // Runs Boot_main until `frames` frames have been drawn.
  void run_main(int frames);

  port::guest_rec rec(uint32_t address) { return port::guest_rec{m(), address}; }
  uint32_t peek8(uint32_t a) { return port::load_u8(m(), a); }
  uint32_t peek16(uint32_t a) { return port::load_u16(m(), a); }
  int32_t peek_s16(uint32_t a) { return port::load_s16(m(), a); }
  uint32_t peek32(uint32_t a) { return port::load_u32(m(), a); }
  void poke8(uint32_t a, uint32_t v) { port::store_u8(m(), a, v); }
  void poke16(uint32_t a, uint32_t v) { port::store_u16(m(), a, v); }
  void poke32(uint32_t a, uint32_t v) { port::store_u32(m(), a, v); }
  void fill(uint32_t a, uint32_t count, uint8_t value);
  std::vector<uint8_t> bytes(uint32_t a, uint32_t count);
  void put_string(uint32_t a, const std::string& s);

  // The step and request tables of a synthetic executable: routine
  // addresses by index.
  void set_steps(std::initializer_list<uint32_t> routines);
  void set_requests(std::initializer_list<uint32_t> routines);

  // A movie sector: its header words and a payload of `fill` bytes.
  static std::vector<uint8_t> sector(uint32_t number, uint32_t count, uint32_t frame,
                                     uint8_t fill);

 public:
  std::vector<device_call> calls;
  std::vector<device_call> calls_of(const std::string& name) const;
  std::vector<std::string> call_names() const;
  // Answers by name; entries without one answer as a drive that accepts
  // everything (CdInit, CdReset, CdControl 1; CdSync 2) or 0.
  std::map<std::string, device_answer> answers;
  // When set, interpreted routines run on the real interpreter instead.
  bool real_interpreter = false;

  // What CdGetSector copies out.
  std::vector<uint8_t> current_sector = std::vector<uint8_t>(kSectorBytes, 0);
  // Sectors the drive delivers, `sectors_per_blank` at every blank, once the
  // movie reads (ReadS).
  std::vector<std::vector<uint8_t>> disc_sectors;
  size_t sectors_per_blank = 1;
  size_t next_disc_sector = 0;
  bool reading = false;
  bool pause_pending = false;

  // The CD callbacks the bindings installed (the boot adapters) or null.
  void (*cd_sync_fn)(int, const uint8_t*) = nullptr;
  void (*cd_ready_fn)(int, const uint8_t*) = nullptr;

  int frames_left = 0;
  std::vector<uint32_t> blank_at_draw;  // vblank_count() at every DrawOTag

 private:
  module_instance inst_{};
};

// Test-side copies of the module's addresses (from the executable's data
// model), so that the tests do not lean on the production constants.
constexpr uint32_t kBufferIndex = 0x1F800000;
constexpr uint32_t kFramePeriod = 0x1F800001;
constexpr uint32_t kClearRect = 0x80059B1C;
constexpr uint32_t kExecPath = 0x80059B24;
constexpr uint32_t kSkipping = 0x80059B90;
constexpr uint32_t kStripCount = 0x80059BA0;
constexpr uint32_t kMovieStop = 0x80059BA4;
constexpr uint32_t kFillAddress = 0x80059BA8;
constexpr uint32_t kLastFrame = 0x80059BB0;
constexpr uint32_t kWaitCount = 0x80059BB4;
constexpr uint32_t kStripAddress = 0x80059BB8;
constexpr uint32_t kBlankCounter = 0x80059BC0;
constexpr uint32_t kCdStatus = 0x80059BC8;
constexpr uint32_t kCdMode = 0x80059BCB;
constexpr uint32_t kCurrentEnv = 0x80059BCC;
constexpr uint32_t kRingFull = 0x80059BD0;
constexpr uint32_t kCdReady = 0x80059BD4;
constexpr uint32_t kMovieDisplay = 0x80059BD8;
constexpr uint32_t kCdError = 0x80059BDC;
constexpr uint32_t kDecodeSlot = 0x80059C04;
constexpr uint32_t kQueueWrite = 0x80059C08;
constexpr uint32_t kMovieState = 0x80059C20;
constexpr uint32_t kDecodeBusy = 0x80059C2C;
constexpr uint32_t kQueueRead = 0x80059C38;
constexpr uint32_t kFrameIndex = 0x80059C3C;
constexpr uint32_t kCdResult = 0x80059C40;
constexpr uint32_t kStep = 0x80059C50;
constexpr uint32_t kStepState = 0x80059C51;
constexpr uint32_t kSplashLevel = 0x80059C54;
constexpr uint32_t kSplashHold = 0x80059C55;
constexpr uint32_t kFillSlot = 0x80059C58;
constexpr uint32_t kSplashSprites = 0x80059C78;  // buffer 1 at 0x8005A2B8
constexpr uint32_t kSplashModes = 0x8005A8F8;    // buffer 1 at 0x8005A934
constexpr uint32_t kCaptionSprites = 0x8005A970;
constexpr uint32_t kCaptionModes = 0x80059B40;
constexpr uint32_t kStripRects = 0x8005AC30;
constexpr uint32_t kQueue = 0x8005B348;
constexpr uint32_t kPad1 = 0x8005B570;
constexpr uint32_t kPad2 = 0x8005B6C8;
constexpr uint32_t kEnv0 = 0x8005B5A8;
constexpr uint32_t kEnv1 = 0x8005B638;
constexpr uint32_t kSectorBuffer = 0x800F0000;
constexpr uint32_t kRing = 0x80100000;
constexpr uint32_t kRunLevel = 0x80120000;
constexpr uint32_t kFrameBuffers = 0x80140000;
constexpr uint32_t kDisplayWidths = 0x8001D3D8;
constexpr uint32_t kMovieTable = 0x8001D3DC;
constexpr uint32_t kRequestRoutines = 0x8001DF7C;
constexpr uint32_t kStepRoutines = 0x8001DF94;
constexpr uint32_t kSplashPalette = 0x8001DFB8;
constexpr uint32_t kSplashPicture = 0x8001E1C4;
constexpr uint32_t kCaptionPalette = 0x800461D8;
constexpr uint32_t kCaptionPicture = 0x80046204;

// Routine addresses.
constexpr uint32_t kVsyncCallback = 0x80010C18;
constexpr uint32_t kStepNop = 0x800110E4;
constexpr uint32_t kMoviePlay = 0x80011194;
constexpr uint32_t kDctOutCallback = 0x80011614;
constexpr uint32_t kCdSyncCallback = 0x800118CC;
constexpr uint32_t kCdReadyCallback = 0x80011A64;
constexpr uint32_t kSplashFade = 0x80012094;
constexpr uint32_t kStepWaitQueue = 0x800121D8;
constexpr uint32_t kStepMovie = 0x80012264;
constexpr uint32_t kStepExec = 0x80012300;

}  // namespace boot_test
