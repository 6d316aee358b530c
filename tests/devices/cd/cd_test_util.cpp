/*
 * Shared support for the CD drive tests. Spy callbacks append each call to the global g_spy,
 * stamped with the current blank count; tick advances that count and runs the drive for one blank.
 * The fixture resets the drive, image, ring and spy around each test, and its helpers build images
 * and send commands.
 */
#include "tests/devices/cd/cd_test_util.h"

#include "port/core/console/vblank.h"
#include "port/devices/cd_audio.h"

namespace cd_test {

spy_state g_spy;

void spy_ready(int status, const uint8_t* result) {
  callback_call c{g_spy.blank, status, std::vector<uint8_t>(result, result + 8), {}};
  if (g_spy.get_words) {
    // Filled with 0xAA first, so bytes that cd_get_sector leaves alone can be recognised.
    c.data.assign(size_t(g_spy.get_words) * 4, 0xAA);
    cd_get_sector(c.data.data(), g_spy.get_words);
  }
  g_spy.ready.push_back(c);
  // Runs after the record is stored, so the hook already sees this call in g_spy.ready.
  if (g_spy.on_ready) g_spy.on_ready();
}

void spy_sync(int status, const uint8_t* result) {
  g_spy.sync.push_back({g_spy.blank, status, std::vector<uint8_t>(result, result + 8), {}});
}

void DriveTest::SetUp() {
  clock_test::ClockTest::SetUp();
  cd_image_reset_for_tests();
  cd_reset_state();
  cd_ring_reset();
  g_spy = {};
  vblank_device_services().cd_vblank_tick = cd_vblank_tick;
}

void DriveTest::TearDown() {
  cd_reset_state();
  cd_image_reset_for_tests();
  cd_ring_reset();
  g_spy = {};
  clock_test::ClockTest::TearDown();
}

void DriveTest::open_image(const std::string& sheet,
                           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  for (const auto& f : files) dir.write(f.first, f.second);
  std::string cue = dir.write("game.cue", sheet);
  testing::internal::CaptureStderr();
  int opened = cd_image_open(cue.c_str());
  std::string log = testing::internal::GetCapturedStderr();
  // A failure shows the captured log, but ASSERT_EQ returns only from this helper; the calling
  // test goes on.
  ASSERT_EQ(opened, 0) << log;
}

std::vector<uint8_t> DriveTest::data_track(int sectors, int32_t first_lba) {
  std::vector<uint8_t> user(size_t(sectors) * cd_fixture::kUser);
  // Mixes the sector number with the offset, so misplaced data shows up. Values wrap at 256.
  for (size_t i = 0; i < user.size(); ++i)
    user[i] = uint8_t((i / cd_fixture::kUser) * 37 + i * 11 + (i >> 9));
  return cd_fixture::wrap_user_data(user, first_lba);
}

void DriveTest::control(uint8_t command, std::vector<uint8_t> param, uint8_t* result) {
  // Pads a three-byte location to the four bytes the call reads; an empty list stays empty and is
  // passed as null.
  param.resize(param.empty() ? 0 : 4);
  cd_control(command, param.empty() ? nullptr : param.data(), result);
}

void DriveTest::control_b(uint8_t command, std::vector<uint8_t> param, uint8_t* result) {
  param.resize(param.empty() ? 0 : 4);
  cd_control_b(command, param.empty() ? nullptr : param.data(), result);
}

std::vector<uint8_t> DriveTest::location(int32_t sector) {
  // Disc time starts 150 frames before sector 0, at 75 frames a second: sector 16 is frame 166, or
  // 00:02:16, in BCD.
  int32_t at = sector + 150;
  auto bcd = [](int v) { return uint8_t((v / 10) << 4 | (v % 10)); };
  return {bcd(at / 4500), bcd(at / 75 % 60), bcd(at % 75)};
}

void DriveTest::tick() {
  // Counted first, so callbacks fired by this tick carry the new number.
  ++g_spy.blank;
  cd_vblank_tick();
}

void DriveTest::drain(std::vector<int16_t>* frames) {
  int16_t l, r;
  while (cd_ring_buffered() > 0 && cd_ring_take(&l, &r)) {
    frames->push_back(l);
    frames->push_back(r);
  }
}

}  // namespace cd_test
