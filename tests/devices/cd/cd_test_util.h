// The drive on a fake-time clock, with spies on its two callbacks and disc
// images written per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/devices/cd_audio_ring.h"
#include "port/devices/cd_drive.h"
#include "port/devices/cd_image.h"
#include "tests/support/cd_fixture.h"
#include "tests/support/clock_fixture.h"
#include "tests/support/test_kit.h"

namespace cd_test {

// One call of a callback: the blank it came in (counted by the test's own
// ticks or the clock), its status and result bytes, and for the ready
// callback the bytes CdGetSector gave (when the test asked for them).
struct callback_call {
  uint32_t blank;
  int status;
  std::vector<uint8_t> result;
  std::vector<uint8_t> data;
};

struct spy_state {
  std::vector<callback_call> ready, sync;
  uint32_t blank = 0;          // the test's blank number
  uint32_t get_words = 0;      // CdGetSector words each ready callback takes (0: none)
  void (*on_ready)() = nullptr;  // extra work inside the ready callback
};
extern spy_state g_spy;

void spy_ready(int status, const uint8_t* result);
void spy_sync(int status, const uint8_t* result);

class DriveTest : public clock_test::ClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the files and the cue sheet "game.cue" and opens it.
  void open_image(const std::string& sheet,
                  const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);
  // n data sectors whose user bytes tell sector and offset apart.
  static std::vector<uint8_t> data_track(int sectors, int32_t first_lba = 0);

  // The drive through its library calls.
  static void control(uint8_t command, std::vector<uint8_t> param = {},
                      uint8_t* result = nullptr);
  static void control_b(uint8_t command, std::vector<uint8_t> param = {},
                        uint8_t* result = nullptr);
  static void set_mode(uint8_t mode) { control(kCdlSetmode, {mode}); }
  // SetLoc to an absolute sector (BCD minute:second:frame of sector + 150).
  static std::vector<uint8_t> location(int32_t sector);
  // One blank of the engine, called directly.
  static void tick();
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  // Takes every frame the ring gives now.
  static void drain(std::vector<int16_t>* frames);

  port_test::temp_dir dir;
};

}  // namespace cd_test
