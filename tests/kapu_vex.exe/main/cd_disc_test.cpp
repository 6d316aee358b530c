// The CD driver on the host's own drive model over a disc image written by
// the test: a combined file queued with Cd_read_comb streams in through the
// served CD library and its callback adapters and is unpacked in place.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "port/core/binding/imports.h"
#include "port/core/console/thread_hooks.h"
#include "port/devices/cd_drive.h"
#include "port/devices/cd_image.h"
#include "tests/support/cd_fixture.h"
#include "tests/support/game_harness.h"

namespace cd_disc_test {

namespace {

using bytes_t = std::vector<uint8_t>;

constexpr uint32_t kCdInitAt = 0x8001B3E4;
constexpr uint32_t kCdDriverAt = 0x8001C95C;
constexpr uint32_t kCdReadCombAt = 0x8001D440;
constexpr uint32_t kQueue = 0x800A3A40;
constexpr uint32_t kQueueWritePtr = 0x800989A4;
constexpr uint32_t kWorkImage = 0x800AD168;
constexpr uint32_t kDirtyLines = 0x80098868;

// Stores the word low byte first, so 0x80120000 becomes 00 00 12 80. There is no bounds check: the
// buffer must already hold at + 4 bytes.
void put_word(bytes_t& b, size_t at, uint32_t w) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(w >> (8 * i));
}

class CdDiscTest : public port_test::GameTest {
 protected:
  // The device table is copied in the initialiser list, before the body overwrites its entries, so
  // the destructor can put the former services back.
  CdDiscTest() : saved_devices_(import_devices()) {
    cd_reset_state();
    import_devices().cd_init = cd_init;
    import_devices().cd_reset = cd_reset;
    import_devices().cd_sync = cd_sync;
    import_devices().cd_sync_callback = cd_sync_callback;
    import_devices().cd_ready_callback = cd_ready_callback;
    import_devices().cd_control = cd_control;
    import_devices().cd_control_b = cd_control_b;
    import_devices().cd_mix = cd_mix;
    import_devices().cd_get_sector = cd_get_sector;
    port_thread_hooks_set_instance(m());  // the callback adapters run on this instance
    pass_through({"CdInit", "CdReset", "CdSync", "CdSyncCallback", "CdReadyCallback", "CdControl", "CdControlB",
                  "CdGetSector", "CdMix"});
    // A wait that idles inside the driver advances the drive by one blank; otherwise the drive
    // would stand still until the test loop ticked it.
    answer_import("port_vblank_idle", [](const port_test::import_call&) {
      cd_vblank_tick();
      return 0u;
    });
  }
  ~CdDiscTest() override {
    cd_reset_state();
    import_clear_callbacks();
    cd_image_reset_for_tests();
    port_thread_hooks_set_instance(nullptr);
    import_devices() = saved_devices_;
  }

  import_device_services saved_devices_;
  port_test::temp_dir dir;
};

TEST_F(CdDiscTest, ACombinedFileStreamsInFromTheDiscImage) {
  // Sectors 0..15 filler, then file 7: a raw chunk of 3000 bytes for
  // 0x80120000, a palette chunk for VRAM line 480, and the end.
  bytes_t raw(3000);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 13 + 5);
  bytes_t palette(64);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(0xC0 + i);
  // Five sectors: 0 holds the raw chunk's header, 1 and 2 its data (2048 + 952 bytes), 3 the
  // palette chunk, 4 the end mark.
  bytes_t file(5 * 2048, 0);
  // The third word counts the header's own sector too: one plus two of data makes 3.
  const uint32_t raw_header[] = {0, 3000, 3, 0x80120000};
  for (size_t i = 0; i < 4; ++i) put_word(file, 4 * i, raw_header[i]);
  std::copy(raw.begin(), raw.end(), file.begin() + 2048);
  // 16 by 2 entries of two bytes each account for the 64 palette bytes.
  const uint32_t palette_header[] = {4, 0, 0, 0, 480, 16, 2};
  for (size_t i = 0; i < 7; ++i) put_word(file, 3 * 2048 + 4 * i, palette_header[i]);
  // Palette data shares its header's sector, starting 256 bytes in, whereas raw data begins in the
  // next sector.
  std::copy(palette.begin(), palette.end(), file.begin() + 3 * 2048 + 256);
  put_word(file, 4 * 2048, 0xFFFFFFFF);
  // Sixteen filler sectors put the file at sector 16, and a read from too early a sector would
  // deliver 0xEE.
  bytes_t user(16 * 2048, 0xEE);
  user.insert(user.end(), file.begin(), file.end());
  cd_fixture::write_bytes(dir.file("game.bin"), cd_fixture::wrap_user_data(user));
  dir.write("game.cue", std::string("FILE \"game.bin\" BINARY\nTRACK 01 MODE2/2352\n"));
  ASSERT_EQ(cd_image_open(dir.file("game.cue").c_str()), 0);

  put_words(0x80087680, {0x8001B4C4, 0x8001B4CC, 0x8001B858, 0, 0x8001B89C, 0, 0x8001BB4C, 0x8001C824});
  // Records are 12 bytes long: start sector, length in bytes, and the file's first word, here 0
  // like raw_header[0].
  put_words(0x80082CD0 + 12 * 7, {16, uint32_t(file.size()), 0});
  // The raw data's last sector carries 1096 bytes beyond the 3000, which must not spill past the
  // destination.
  port_test::guard_bytes g = guard({{0x80120000, 3000}, {kWorkImage, 64}}, 64);

  testing::internal::CaptureStderr();
  call(kCdInitAt);
  call(kCdReadCombAt, 7);
  int frames = 0;
  // The queue is empty once the write pointer is back at its base; the frame limit ends a transfer
  // that hangs.
  while (peek32(kQueueWritePtr) != kQueue && frames < 100) {
    call(kCdDriverAt);
    cd_vblank_tick();  // two blanks a game frame
    cd_vblank_tick();
    ++frames;
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(frames, 100);
  // 2340 is a 2352-byte raw sector without its 12 sync bytes.
  EXPECT_THAT(err, testing::HasSubstr("CD: ReadN from sector 16 (2340 bytes)"));
  EXPECT_EQ(bytes(0x80120000, 3000), raw);
  EXPECT_EQ(bytes(kWorkImage, 64), palette);
  EXPECT_EQ(peek32(kDirtyLines), 1u);
  EXPECT_TRUE(g.intact());
}

}  // namespace

}  // namespace cd_disc_test
