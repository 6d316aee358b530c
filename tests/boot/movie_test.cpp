// The intro movie: sectors assembled into the ring by the CdReady callback,
// the player's states, the decoder's strips, and the CD stop.
#include <string>
#include <vector>

#include "port/core/console/hwreg.h"
#include "src/boot/boot.h"
#include "tests/boot/boot_fixture.h"
#include "tests/support/mips_asm.h"

namespace movie_test {

using namespace boot_test;

namespace {

class MovieTest : public BootTest {
 protected:
  // The slot being filled and the ring flags.
  void seed_ring(uint32_t slot, std::vector<uint8_t> full, bool skipping) {
    poke32(kFillSlot, slot);
    poke32(kFillAddress, kRing + 0x8000 * slot);
    for (uint32_t i = 0; i < 4; ++i) poke8(kRingFull + i, full[i]);
    poke32(kSkipping, skipping);
  }
  void deliver(const std::vector<uint8_t>& s, uint32_t status = 1) {
    current_sector = s;
    call(kCdReadyCallback, status, 0x80218008);
  }
  // A slot holding a whole frame of `count` sectors, ready to decode.
  void seed_ready_frame(uint32_t slot, uint32_t count, uint32_t frame_number) {
    uint32_t frame = kRing + 0x8000 * slot;
    poke16(frame + 6, count);
    poke32(frame + 8, frame_number);
    poke8(kRingFull + slot, 1);
    poke32(kDecodeSlot, slot);
  }
  void seed_two_frames() {
    seed_ready_frame(1, 3, 2);
    seed_ready_frame(0, 4, 1);
  }
};

TEST_F(MovieTest, SectorsAreAssembledIntoTheRing) {
  fill(kRing, 0x8000, 0xEE);
  seed_ring(0, {0, 0, 0, 0}, false);
  // A frame of three sectors arriving out of order.
  for (uint32_t n : {1u, 0u, 2u}) deliver(sector(n, 3, 7, uint8_t(0x10 + n)));
  for (uint32_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(peek16(kRing + 32 * n + 4), n);          // the header
    EXPECT_EQ(peek32(kRing + 32 * n + 8), 7u);
    uint32_t payload = kRing + 32 * 3 + 2016 * n;      // behind all three headers
    EXPECT_EQ(bytes(payload, 2016), std::vector<uint8_t>(2016, uint8_t(0x10 + n)));
  }
  EXPECT_EQ(peek8(kRing + 32 * 3 + 2016 * 3), 0xEEu);  // nothing behind the frame
  EXPECT_EQ(bytes(kRingFull, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(peek32(kFillSlot), 1u);
  EXPECT_EQ(peek32(kFillAddress), 0x80108000u);
  EXPECT_EQ(peek32(kWaitCount), 128u);
  EXPECT_EQ(calls_of("cd_get_sector").at(0).args, (std::vector<uint32_t>{0x800F0000, 512}));

  // The last slot wraps to the first.
  seed_ring(3, {0, 0, 0, 0}, false);
  deliver(sector(0, 1, 8, 0x33));
  EXPECT_EQ(peek8(kRingFull + 3), 1u);
  EXPECT_EQ(peek32(kFillSlot), 0u);
  EXPECT_EQ(peek32(kFillAddress), 0x80100000u);
}

TEST_F(MovieTest, SkippingWaitsForTheStartOfAFrame) {
  struct {
    const char* name;
    bool skipping;
    std::vector<uint8_t> full;
    uint32_t n, count;
    bool written, skipping_after;
  } cases[] = {
      {"sector 3 of 10 while skipping is ignored", true, {0, 0, 0, 0}, 3, 10, false, true},
      {"sector 0 ends the skipping and starts a frame", true, {0, 0, 0, 0}, 0, 10, true, false},
      {"a full slot starts the skipping", false, {1, 0, 0, 0}, 0, 10, false, true},
      {"sector 0 into a full slot keeps skipping", true, {1, 0, 0, 0}, 0, 10, false, true},
      {"a sector in the middle of a frame", false, {0, 0, 0, 0}, 3, 10, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(kRing, 0x8000, 0xEE);
    seed_ring(0, c.full, c.skipping);
    deliver(sector(c.n, c.count, 1, 0x44));
    EXPECT_EQ(peek8(kRing + 32 * c.n), c.written ? 0x60u : 0xEEu);
    EXPECT_EQ(peek8(kRing + 32 * c.count + 2016 * c.n), c.written ? 0x44u : 0xEEu);
    EXPECT_EQ(peek32(kSkipping), uint32_t(c.skipping_after));
    EXPECT_EQ(peek32(kFillSlot), 0u);
  }
}

// A sector whose header or payload would land outside its frame's 32 KiB
// slot (a damaged dump: another kind of sector at the movie's place) is
// not stored; the movie ends after the current frame, as at its last one.
TEST_F(MovieTest, ASectorOutsideItsSlotIsSkippedAndEndsTheMovie) {
  struct {
    const char* name;
    uint32_t n, count;
    bool stored;
  } cases[] = {
      {"the last sector of a 16-sector frame fills the slot exactly", 15, 16, true},
      {"a 17th sector's payload runs past the slot", 16, 16, false},
      {"1024 headers leave no room for a payload", 0, 1024, false},
      {"a header of all ones", 0xFFFF, 0xFFFF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    port::log_reset_for_tests();
    fill(kRing, 4 * 0x8000, 0xEE);
    seed_ring(0, {0, 0, 0, 0}, false);
    poke32(kMovieStop, 0);
    testing::internal::CaptureStderr();
    deliver(sector(c.n, c.count, 1, 0x44));
    const std::string err = testing::internal::GetCapturedStderr();
    uint32_t payload = kRing + 32 * c.count + 2016 * c.n;
    if (c.stored) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(peek8(payload + 2015), 0x44u);
      EXPECT_EQ(peek32(kMovieStop), 0u);
    } else {
      EXPECT_EQ(err, "port: boot: movie sector " + std::to_string(c.n) + " of " +
                         std::to_string(c.count) +
                         " lies outside its frame; skipped, the movie ends\n");
      EXPECT_EQ(bytes(kRing, 4 * 0x8000), std::vector<uint8_t>(4 * 0x8000, 0xEE));
      EXPECT_EQ(peek32(kMovieStop), 1u);
      EXPECT_EQ(peek8(kRingFull), 0u);
    }
  }
}

TEST_F(MovieTest, AnUnexpectedReadyStatusIsAnError) {
  poke8(kCdError, 0x01);
  deliver(sector(0, 1, 1, 0x44), 5);
  EXPECT_EQ(peek8(kCdStatus), 0x80u);
  EXPECT_EQ(peek8(kCdError), 0x05u);
  EXPECT_EQ(peek32(kWaitCount), 128u);
  EXPECT_EQ(call_names(), (std::vector<std::string>{"cd_ready_callback"}));
  EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{0}));
}

TEST_F(MovieTest, ACdCommandCompletesOrFails) {
  struct {
    uint32_t status;
    uint32_t ready, cd_status, error;
  } cases[] = {{2, 1, 0, 0x01}, {5, 0, 0x80, 0x09}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    calls.clear();
    poke8(kCdReady, 0);
    poke8(kCdStatus, 1);
    poke8(kCdError, 0x01);
    call(kCdSyncCallback, c.status, 0x80218000);
    EXPECT_EQ(peek8(kCdReady), c.ready);
    EXPECT_EQ(peek8(kCdStatus), c.cd_status);
    EXPECT_EQ(peek8(kCdError), c.error);
    ASSERT_EQ(call_names(), (std::vector<std::string>{"cd_sync_callback"}));
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{0}));
  }
}

TEST_F(MovieTest, AFrameIsReadyWhenItsSlotIsFull) {
  constexpr uint32_t kOut = 0x80108000 - 16;
  poke32(kDecodeSlot, 2);
  poke16(kRing + 0x10000 + 6, 9);
  EXPECT_EQ(boot::Boot_movie_frame_ready(m(), kOut, kOut + 4), 0u);
  poke8(kRingFull + 2, 1);
  EXPECT_EQ(boot::Boot_movie_frame_ready(m(), kOut, kOut + 4), 1u);
  EXPECT_EQ(peek32(kOut + 4), 0x80110000u);
  EXPECT_EQ(peek32(kOut), 0x80110000u + 32 * 9);
}

TEST_F(MovieTest, BringingTheDriveToTheMovieMode) {
  struct {
    const char* name;
    uint32_t mode;
    uint32_t wait;
    bool setmode;
  } cases[] = {
      {"a mode without bit 7 waits two frames", 0x00, 2, true},
      {"another mode with bit 7", 0x80, 0, true},
      {"already in the movie mode", 200, 0, false},
  };
  // Without a wait the movie starts in the same call, and plays its first
  // frame; its first two frames are there as soon as the drive reads.
  answers["cd_control_b"] = [&](const device_call& k) {
    if (k.args[0] == 27) seed_two_frames();
    return 1u;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    poke32(kMovieState, 1);
    poke8(kCdReady, 1);
    poke8(kCdMode, c.mode);
    poke32(kWaitCount, 77);
    poke32(kQueueRead, kQueue);
    call(kMoviePlay);
    // The wait runs down in the same call when it was set.
    EXPECT_EQ(peek32(kWaitCount), c.wait ? c.wait - 1 : 255u);
    EXPECT_EQ(peek8(kCdMode), 200u);
    bool setmode = false;
    for (const device_call& k : calls_of("cd_control_b"))
      setmode |= k.args[0] == 14 && k.args[1] == 0x80059BCB;
    EXPECT_EQ(setmode, c.setmode);
  }
  // While the drive is busy the player waits in its state.
  calls.clear();
  poke32(kMovieState, 1);
  poke8(kCdReady, 0);
  call(kMoviePlay);
  EXPECT_EQ(peek32(kMovieState), 1u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MovieTest, TheFirstStateClearsAndSetsTheStrips) {
  fill(kStripRects, 320, 0x5A);
  poke32(kMovieState, 0);
  poke8(kCdReady, 0);  // the drive is busy: it is stopped first
  poke32(kQueueRead, kQueue);
  call(kMoviePlay);
  EXPECT_EQ(calls_of("cd_control").size(), 1u);
  ASSERT_EQ(calls_of("gpu_clear_image").size(), 1u);
  const std::vector<uint32_t> clear = calls_of("gpu_clear_image")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(clear.begin() + 1, clear.end()),
            (std::vector<uint32_t>{0, 0, 320, 480, 0, 0, 0}));
  EXPECT_EQ(calls_of("gpu_draw_sync").size(), 1u);
  for (uint32_t k : {0u, 7u, 19u}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek_s16(kStripRects + 8 * k), int32_t(16 * k));
    EXPECT_EQ(peek_s16(kStripRects + 8 * k + 2), 0);
    EXPECT_EQ(peek_s16(kStripRects + 8 * k + 4), 16);
    EXPECT_EQ(peek_s16(kStripRects + 8 * k + 6), 240);
    EXPECT_EQ(peek_s16(kStripRects + 160 + 8 * k), int32_t(16 * k));
    EXPECT_EQ(peek_s16(kStripRects + 160 + 8 * k + 2), 256);
  }
  EXPECT_EQ(peek32(kMovieState), 1u);  // the drive's stop has not finished yet
}

TEST_F(MovieTest, WhatEndsTheMovieAfterTheCurrentFrame) {
  struct {
    const char* name;
    uint32_t pressed;
    uint32_t frame_number;
    uint32_t stop, error;
    uint32_t state_after;
  } cases[] = {
      {"playing on", 0x0000, 40, 0, 0, 3},
      {"other buttons do not skip", 0x0041, 40, 0, 0, 3},
      {"START", 0x0008, 40, 0, 0, 4},
      {"CIRCLE", 0x2000, 40, 0, 0, 4},
      {"the last frame", 0x0000, 145, 0, 0, 4},
      {"the stop word", 0x0000, 40, 1, 0, 4},
      {"a CD error", 0x0000, 40, 0, 8, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    poke32(kMovieState, 3);
    poke32(kQueueRead, kQueue);
    poke32(kQueue, 5);
    poke16(kQueue + 12, 0x2008);
    poke32(kLastFrame, 145);
    poke16(kPad1 + 42, c.pressed);
    poke32(kMovieStop, c.stop);
    poke8(kCdError, c.error);
    poke32(kFrameIndex, 1);
    seed_ready_frame(1, 5, c.frame_number);
    call(kMoviePlay);
    EXPECT_EQ(peek32(kMovieState), c.state_after);
    // The frame is decoded either way: the older data from run-level buffer
    // 1 into frame buffer 1, the new frame's data into run-level buffer 0.
    EXPECT_EQ(call_names(),
              (std::vector<std::string>{"boot_import_mdec_reset", "boot_import_mdec_out_callback",
                                        "boot_import_mdec_in", "boot_import_mdec_out",
                                        "boot_import_mdec_vlc"}));
    EXPECT_EQ(calls[0].args[0], 1u);
    EXPECT_EQ(calls[1].args[0], 0x80011614u);
    EXPECT_EQ(calls[2].args[0], 0x80130000u);
    EXPECT_EQ(calls[2].args[1], 0u);
    EXPECT_EQ(calls[3].args[0], 0x80140000u + 153600);
    EXPECT_EQ(calls[3].args[1], 1920u);
    EXPECT_EQ(calls[4].args[0], 0x80108000u + 32 * 5);
    EXPECT_EQ(calls[4].args[1], 0x80120000u);
    EXPECT_EQ(peek32(kFrameIndex), 0u);
    EXPECT_EQ(peek32(kStripCount), 0u);
    EXPECT_EQ(peek32(kStripAddress), 0x80140000u + 153600);
    EXPECT_EQ(peek32(kDecodeBusy), 1u);  // the decoder stand-in sent no strips
    EXPECT_EQ(peek8(kRingFull + 1), 0u);
    EXPECT_EQ(peek32(kDecodeSlot), 2u);
  }
}

// While playing, a stop word set while no whole frame is in the ring ends
// the wait and the movie (state 4) at once, nothing decoded and no
// time-out.
TEST_F(MovieTest, AStopWhileWaitingForAFrameEndsTheMovie) {
  poke32(kMovieState, 3);
  poke32(kQueueRead, kQueue);
  poke32(kQueue, 5);
  poke16(kQueue + 12, 0x2008);
  poke32(kLastFrame, 145);
  poke8(kCdError, 0);
  fill(kRingFull, 4, 0);
  poke32(kDecodeSlot, 1);
  poke32(kMovieStop, 1);
  calls.clear();
  call(kMoviePlay);
  EXPECT_EQ(peek32(kMovieState), 4u);
  EXPECT_TRUE(calls_of("boot_import_mdec_vlc").empty());
  EXPECT_TRUE(calls_of("boot_import_mdec_reset").empty());
  EXPECT_EQ(peek8(kCdError), 0u) << "no time-out";
  EXPECT_EQ(peek32(kDecodeSlot), 1u);
}

TEST_F(MovieTest, TheEndingStatesStopTheDriveAndDropTheRequest) {
  poke32(kQueueRead, kQueue);
  poke32(kQueueWrite, kQueue + 16);
  poke32(kQueue, 5);
  poke32(kMovieDisplay, 1);
  poke8(kFramePeriod, 1);
  poke32(kMovieState, 4);
  call(kMoviePlay);
  EXPECT_EQ(peek32(kMovieState), 5u);
  EXPECT_EQ(calls_of("boot_import_mdec_out_callback").at(0).args[0], 0u);
  EXPECT_EQ(calls_of("cd_control").size(), 1u);
  EXPECT_EQ(peek32(kMovieDisplay), 1u);

  call(kMoviePlay);
  EXPECT_EQ(peek32(kMovieState), 0u);
  EXPECT_EQ(peek32(kMovieDisplay), 0u);
  EXPECT_EQ(peek32(kQueueWrite), kQueue);
  EXPECT_EQ(peek32(kQueue), 0u);
  EXPECT_EQ(peek8(kFramePeriod), 2u);
}

TEST_F(MovieTest, CdStopFadesTheVolumeOutAndPauses) {
  poke8(kCdError, 0x18);
  int syncs = 0;
  answers["cd_sync"] = [&](const device_call&) { return ++syncs < 2 ? 0u : 2u; };
  boot::Boot_cd_stop(m());
  std::vector<std::vector<uint32_t>> volumes;
  for (const device_call& c : calls_of("cd_mix"))
    volumes.push_back({c.args[1], c.args[2], c.args[3], c.args[4]});
  ASSERT_EQ(volumes.size(), 127u);
  for (uint32_t i = 0; i < 127; ++i) EXPECT_EQ(volumes[i], (std::vector<uint32_t>{127 - i, 0, 127 - i, 0}));

  std::vector<std::string> rest;
  for (const device_call& c : calls)
    if (c.name != "cd_mix") rest.push_back(c.name);
  EXPECT_EQ(rest, (std::vector<std::string>{"cd_ready_callback", "cd_sync_callback", "cd_sync",
                                            "cd_sync", "cd_control"}));
  EXPECT_EQ(calls_of("cd_ready_callback")[0].args, (std::vector<uint32_t>{0}));
  EXPECT_EQ(calls_of("cd_sync_callback")[0].args, (std::vector<uint32_t>{1}));
  EXPECT_EQ(calls_of("cd_sync")[0].args, (std::vector<uint32_t>{1, 0x80059C40}));
  const std::vector<uint32_t> pause = calls_of("cd_control")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(pause.begin(), pause.begin() + 3),
            (std::vector<uint32_t>{9, 0, 0x80059C40}));
  EXPECT_EQ(peek8(kCdError), 0u);
}

TEST_F(MovieTest, StartingTheMovie) {
  poke32(kMovieState, 2);
  poke32(kWaitCount, 0);
  poke32(kQueueRead, kQueue);
  poke32(kQueue, 5);
  poke32(kQueue + 4, 3);    // movie table entry 3
  poke32(kQueue + 8, 145);  // last frame
  poke32(kMovieTable + 12 * 3, 4321);
  fill(kRingFull, 4, 1);
  poke8(kCdError, 0x10);
  poke8(kCdReady, 1);
  // The first two frames are there as soon as the drive reads: the first
  // one's data is decoded at the start, and playing goes on at once with
  // the second.
  answers["cd_control_b"] = [&](const device_call& c) {
    if (c.args[0] == 27) seed_two_frames();
    return 1u;
  };
  call(kMoviePlay);
  EXPECT_EQ(peek32(kMovieState), 3u);
  EXPECT_EQ(peek32(kFrameIndex), 1u);
  EXPECT_EQ(peek32(kWaitCount), 255u);
  EXPECT_EQ(peek8(kCdStatus), 1u);
  EXPECT_EQ(peek8(kCdError), 0u);
  EXPECT_EQ(peek8(kCdReady), 0u);
  EXPECT_EQ(peek32(kLastFrame), 145u);
  EXPECT_EQ(peek32(kMovieDisplay), 1u);
  EXPECT_EQ(peek8(kFramePeriod), 1u);
  EXPECT_EQ(bytes(kRingFull, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(peek32(kDecodeSlot), 2u);
  EXPECT_EQ(peek32(kFillAddress), 0x80100000u);
  EXPECT_EQ(calls_of("boot_import_CdIntToPos").at(0).args[0], 4321u);
  EXPECT_EQ(calls_of("cd_ready_callback").at(0).args, (std::vector<uint32_t>{1}));
  std::vector<std::vector<uint32_t>> vlc;
  for (const device_call& c : calls_of("boot_import_mdec_vlc")) vlc.push_back({c.args[0], c.args[1]});
  EXPECT_EQ(vlc, (std::vector<std::vector<uint32_t>>{{0x80100000 + 32 * 4, 0x80120000},
                                                     {0x80108000 + 32 * 3, 0x80130000}}));
  EXPECT_EQ(calls_of("boot_import_mdec_in").at(0).args[0], 0x80120000u);
  EXPECT_EQ(calls_of("boot_import_mdec_out").at(0).args[0], 0x80140000u);
  std::vector<device_call> volumes = calls_of("cd_mix");
  ASSERT_EQ(volumes.size(), 127u);
  EXPECT_EQ(volumes.front().args[1], 0u);
  EXPECT_EQ(volumes.back().args[1], 126u);
}

// The decoder's 20 strips come through the DMA completion callback: the
// executable's own decoder routines run on the interpreter, and the
// callback reaches the compiled Movie_dct_out_callback through the boot
// executable's native table.
TEST_F(MovieTest, AFrameIsDecodedInTwentyStrips) {
  using namespace mips_asm;
  constexpr uint32_t kOutRuns = 0x80108000;  // the output routine counts its runs here
  real_interpreter = true;
  for (uint32_t routine : {0x800196FCu, 0x80019868u, 0x80019E90u}) {
    code c(routine);
    c << jr(ra) << nop;
    c.place();
  }
  {
    // Output callback: DMACallback(1, routine) through the native table.
    code c(0x800199A0);
    c << move(a1, a0) << j(0x8001292C) << addiu(a0, zero, 1);
    c.place();
  }
  {
    // Output: channel 1 moves a1 words to a0, with its completion callback.
    code c(0x800198E4);
    c << li(t0, 0x1F801090) << sw(a0, 0, t0) << sw(a1, 4, t0) << li(t1, 0x01000000)
      << sw(t1, 8, t0) << li(t2, kOutRuns) << lw(t3, 0, t2) << addiu(t3, t3, 1) << sw(t3, 0, t2)
      << jr(ra) << nop;
    c.place();
  }
  poke32(kOutRuns, 0);
  poke32(kMovieState, 3);
  poke32(kQueueRead, kQueue);
  poke32(kQueue, 5);
  poke32(kLastFrame, 145);
  poke32(kFrameIndex, 0);
  seed_ready_frame(0, 5, 40);
  call(kMoviePlay);

  EXPECT_EQ(peek32(kOutRuns), 20u);
  EXPECT_EQ(peek32(kStripCount), 20u);
  EXPECT_EQ(peek32(kStripAddress), 0x80140000u + 20 * 7680);
  EXPECT_EQ(peek32(kDecodeBusy), 0u);
  EXPECT_EQ(hwreg_read(0x1F801090, 4), 0x80140000u + 19 * 7680);  // the last strip
  EXPECT_EQ(hwreg_set_dma_callback(1, 0), 0u);  // removed after the 20th
  EXPECT_EQ(peek32(kMovieState), 3u);
}

}  // namespace

}  // namespace movie_test
