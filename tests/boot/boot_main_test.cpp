// Boot_main's start-up and frame loop, and the module's call by address.
#include <string>
#include <vector>

#include "port/core/app/boot_runner.h"
#include "port/core/console/vblank.h"
#include "src/boot/boot.h"
#include "tests/boot/boot_fixture.h"

namespace boot_main_test {

using namespace boot_test;

namespace {

class BootMainTest : public BootTest {
 protected:
  // Widths of display modes 0 and 1, the LoadExec target, and the request
  // routines (only kind 5, the movie, does something).
  void seed_executable() {
    poke16(kDisplayWidths, 256);
    poke16(kDisplayWidths + 2, 320);
    put_string(kExecPath, "cdrom:\\KAPU_VEX.EXE;1");
    set_requests({kStepNop, kStepNop, kStepNop, kStepNop, kStepNop, kMoviePlay});
  }

  std::vector<uint32_t> blanks_per_frame() const {
    std::vector<uint32_t> out;
    for (size_t i = 1; i < blank_at_draw.size(); ++i)
      out.push_back(blank_at_draw[i] - blank_at_draw[i - 1]);
    return out;
  }
};

TEST_F(BootMainTest, StartUpCallsInOrder) {
  seed_executable();
  set_steps({kStepNop, kStepNop, kSplashFade});
  fill(kQueue, 256, 0xA5);
  int cd_init_calls = 0;
  answers["cd_init"] = [&](const device_call&) { return ++cd_init_calls < 3 ? 0u : 1u; };
  run_main(1);

  const std::vector<std::string> expected = {
      "cd_init", "cd_init", "cd_init",  // until the drive answers
      "cd_sync", "cd_control_b",        // Setmode
      "boot_import_sound_start", "gpu_reset_graph", "boot_import_mdec_reset",
      "boot_import_800133AC", "pad_init", "pad_set_started", "gpu_clear_image",
      // display set-up of mode 1
      "boot_import_SetDefDrawEnv", "boot_import_SetDefDispEnv", "boot_import_SetDefDrawEnv",
      "boot_import_SetDefDispEnv", "gpu_clear_otag", "gpu_clear_otag",
      "boot_import_SsSetSerialAttr", "boot_import_SsSetSerialVol", "gpu_set_disp_mask",
      // splash set-up
      "gpu_load_image", "gpu_load_image", "boot_import_SetDrawMode", "boot_import_SetDrawMode",
      "boot_import_SetDrawMode", "boot_import_SetDrawMode", "boot_import_SetDrawMode",
      "boot_import_SetDrawMode", "boot_import_SetDrawMode", "boot_import_SetDrawMode",
      "boot_import_SetDrawMode", "boot_import_SetDrawMode",
      // the first frame
      "gpu_put_disp_env", "gpu_put_draw_env", "gpu_draw_otag"};
  EXPECT_EQ(call_names(), expected);

  auto args = [&](const char* name) { return calls_of(name).at(0).args; };
  EXPECT_EQ(args("cd_sync"), (std::vector<uint32_t>{1, 0x80059C40}));
  EXPECT_EQ(args("cd_control_b")[0], 14u);
  EXPECT_EQ(args("cd_control_b")[1], 0x80059BCBu);
  EXPECT_EQ(args("cd_control_b")[2], 0x80059C40u);
  EXPECT_EQ(args("gpu_reset_graph"), (std::vector<uint32_t>{0}));
  EXPECT_EQ(args("boot_import_mdec_reset")[0], 0u);
  EXPECT_EQ(args("boot_import_800133AC")[0], 0u);
  EXPECT_EQ(args("pad_init"), (std::vector<uint32_t>{0x8005B570, 8, 0x8005B6C8, 8}));
  EXPECT_EQ(args("pad_set_started"), (std::vector<uint32_t>{1}));
  EXPECT_EQ(args("gpu_clear_image")[0], 0x80059B1Cu);
  const std::vector<uint32_t> clear = args("gpu_clear_image");
  EXPECT_EQ(std::vector<uint32_t>(clear.begin() + 5, clear.end()),
            (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(args("boot_import_SetDefDrawEnv"),
            (std::vector<uint32_t>{0x8005B5BC, 0, 0, 320, 240, 0, 0, 0}));
  EXPECT_EQ(args("boot_import_SsSetSerialAttr"),
            (std::vector<uint32_t>{0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(args("boot_import_SsSetSerialVol"),
            (std::vector<uint32_t>{0, 127, 127, 0, 0, 0, 0, 0}));
  EXPECT_EQ(args("gpu_set_disp_mask"), (std::vector<uint32_t>{1}));
  EXPECT_EQ(args("gpu_put_disp_env"), (std::vector<uint32_t>{0x8005B5A8}));
  EXPECT_EQ(args("gpu_put_draw_env"), (std::vector<uint32_t>{0x8005B5BC}));
  EXPECT_EQ(args("gpu_draw_otag")[0], 0x8005B618u);

  // The state it leaves: an empty queue (only the kinds are cleared), the
  // pads' start word, buffer 0 at two blanks a frame, the splash step.
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(peek32(kQueue + 16 * i), 0u) << "entry " << i;
    EXPECT_EQ(peek32(kQueue + 16 * i + 4), 0xA5A5A5A5u) << "entry " << i;
  }
  EXPECT_EQ(peek32(kQueueWrite), kQueue);
  EXPECT_EQ(peek32(kQueueRead), kQueue);
  EXPECT_EQ(peek32(kPad1 + 52), 0x4001u);
  EXPECT_EQ(peek32(kPad2 + 52), 0x4001u);
  EXPECT_EQ(peek8(kCdReady), 1u);
  EXPECT_EQ(peek32(kCurrentEnv), kEnv0);
  EXPECT_EQ(peek8(kBufferIndex), 0u);
  EXPECT_EQ(peek8(kFramePeriod), 2u);
  EXPECT_EQ(peek8(kStep), 2u);
  // Two VSync(0) waits (the second one counted by the VSync callback), then
  // the frame's own wait for its second blank.
  EXPECT_EQ(blank_at_draw, (std::vector<uint32_t>{3}));
}

TEST_F(BootMainTest, TheSplashRunsAtTwoBlanksAFrame) {
  seed_executable();
  set_steps({kStepNop, kStepNop, kSplashFade});
  run_main(8);
  EXPECT_EQ(blanks_per_frame(), (std::vector<uint32_t>(7, 2)));
  // Each frame shows the buffer built the frame before, alternating.
  std::vector<uint32_t> tables;
  for (const device_call& c : calls_of("gpu_draw_otag")) tables.push_back(c.args[0]);
  EXPECT_EQ(tables, (std::vector<uint32_t>{0x8005B618, 0x8005B6A8, 0x8005B618, 0x8005B6A8,
                                           0x8005B618, 0x8005B6A8, 0x8005B618, 0x8005B6A8}));
  EXPECT_EQ(peek8(kSplashLevel), 28u);
}

TEST_F(BootMainTest, TheMoviePlaysAtOneBlankAFrameUntilItsLastFrame) {
  seed_executable();
  set_steps({kStepNop, kStepNop, kStepMovie, kStepNop});
  poke32(kMovieTable + 12 * 208, 1234);
  // Three frames of two sectors, the drive delivering a frame per blank;
  // the third is the movie's last (145).
  sectors_per_blank = 2;
  for (uint32_t frame : {1u, 2u, 145u}) {
    disc_sectors.push_back(sector(0, 2, frame, uint8_t(frame)));
    disc_sectors.push_back(sector(1, 2, frame, uint8_t(frame)));
  }
  run_main(9);

  // Splash rate while the request starts; the frame that starts reading
  // waits in its polls for the first two movie frames (one blank each);
  // then one blank a frame until the movie is over, and back to two.
  EXPECT_EQ(blanks_per_frame(), (std::vector<uint32_t>{2, 2, 2, 1, 1, 2, 2, 2}));

  std::vector<uint32_t> commands, params;
  for (const device_call& c : calls_of("cd_control_b")) {
    commands.push_back(c.args[0]);
    params.push_back(c.args[1]);
  }
  EXPECT_EQ(commands, (std::vector<uint32_t>{14, 14, 13, 2, 27}));
  EXPECT_EQ(calls_of("cd_control_b")[1].args[3] & 0xFF, 200u);      // Setmode 200
  EXPECT_EQ(calls_of("cd_control_b")[2].args[3] & 0xFFFF, 0x0101u);  // file 1, channel 1
  ASSERT_EQ(calls_of("boot_import_CdIntToPos").size(), 1u);
  EXPECT_EQ(calls_of("boot_import_CdIntToPos")[0].args[0], 1234u);
  EXPECT_EQ(params[3], calls_of("boot_import_CdIntToPos")[0].args[1]);  // Setloc
  EXPECT_EQ(params[4], 0u);                                               // ReadS

  // Each frame's data is decoded into the run-level buffers in turn; the
  // decoder then turns the older one into a frame buffer.
  std::vector<std::vector<uint32_t>> vlc, in, out;
  for (const device_call& c : calls_of("boot_import_mdec_vlc")) vlc.push_back({c.args[0], c.args[1]});
  for (const device_call& c : calls_of("boot_import_mdec_in")) in.push_back({c.args[0], c.args[1]});
  for (const device_call& c : calls_of("boot_import_mdec_out")) out.push_back({c.args[0], c.args[1]});
  EXPECT_EQ(vlc, (std::vector<std::vector<uint32_t>>{
                     {0x80100040, 0x80120000}, {0x80108040, 0x80130000}, {0x80110040, 0x80120000}}));
  EXPECT_EQ(in, (std::vector<std::vector<uint32_t>>{{0x80120000, 0}, {0x80130000, 0}}));
  EXPECT_EQ(out, (std::vector<std::vector<uint32_t>>{{0x80140000, 1920}, {0x80165800, 1920}}));

  // Three frames uploaded the picture decoded last in 20 strips each.
  std::vector<device_call> loads = calls_of("gpu_load_image");
  ASSERT_EQ(loads.size(), 2u + 60u);
  EXPECT_EQ(loads[2].args, (std::vector<uint32_t>{0x8005ACD0, 0, 256, 16, 240, 0x80140000}));
  EXPECT_EQ(loads[21].args,
            (std::vector<uint32_t>{0x8005ACD0 + 8 * 19, 304, 256, 16, 240, 0x80140000 + 7680 * 19}));
  EXPECT_EQ(loads[22].args, (std::vector<uint32_t>{0x8005AC30, 0, 0, 16, 240, 0x80165800}));

  // The drive was paused, the request dropped, and the step went on.
  ASSERT_EQ(calls_of("cd_control").size(), 1u);
  EXPECT_EQ(calls_of("cd_control")[0].args[0], 9u);
  EXPECT_EQ(peek32(kMovieDisplay), 0u);
  EXPECT_EQ(peek32(kMovieState), 0u);
  EXPECT_EQ(peek32(kQueueWrite), kQueue);
  EXPECT_EQ(peek8(kFramePeriod), 2u);
  EXPECT_EQ(peek8(kStep), 3u);
  EXPECT_EQ(peek8(kCdReady), 1u);
}

TEST_F(BootMainTest, AMovieThatNeverArrivesIsDroppedAndTheBootGoesOnToLoadExec) {
  seed_executable();
  set_steps({kStepNop, kStepNop, kStepMovie, kStepExec});
  std::vector<uint32_t> errors_at_reset;
  answers["cd_reset"] = [&](const device_call&) {
    errors_at_reset.push_back(peek8(kCdError));
    return 1u;
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(port::boot_run(m()), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "port: LoadExec(cdrom:\\KAPU_VEX.EXE;1), stack 0x801FFF00\n");

  // The third frame polled for its first movie frame 0x400000 times, a
  // blank every 35000 polls; the frame rate of the movie stays. The next
  // frame drops the request, the one after moves on to the caption. The
  // time-out's error drops it once: the error bits are cleared with it and
  // the queue's write pointer stays at the queue.
  EXPECT_EQ(blanks_per_frame(), (std::vector<uint32_t>{2, 2, 119, 1, 1, 1, 1}));
  EXPECT_EQ(errors_at_reset, (std::vector<uint32_t>{0x10, 0x10}))
      << "the time-out's reset, then the frame loop's";
  EXPECT_EQ(peek8(kCdError), 0u);
  EXPECT_EQ(peek32(kQueueWrite), kQueue);
  EXPECT_EQ(peek8(kCdMode), 255u);
  EXPECT_EQ(calls_of("cd_reset").size(), 2u);
  EXPECT_EQ(calls_of("cd_reset")[0].args, (std::vector<uint32_t>{0}));
  EXPECT_EQ(peek8(kStep), 3u);

  // The caption was in the last two frames, its draw mode first.
  std::vector<device_call> draws = calls_of("gpu_draw_otag");
  ASSERT_EQ(draws.size(), 8u);
  EXPECT_EQ(draws[5].args, (std::vector<uint32_t>{0x8005B6A8}));
  EXPECT_EQ(draws[6].args, (std::vector<uint32_t>{0x8005B618, 0x80059B40, 0x8005A970}));
  EXPECT_EQ(draws[7].args, (std::vector<uint32_t>{0x8005B6A8, 0x80059B4C, 0x8005A984}));

  // Before LoadExec: drawing finished, sound and pads stopped.
  std::vector<std::string> names = call_names();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
            (std::vector<std::string>{"gpu_clear_otag", "gpu_draw_sync", "boot_import_sound_stop",
                                      "pad_set_started"}));
  EXPECT_EQ(calls.back().args, (std::vector<uint32_t>{0}));
}

TEST_F(BootMainTest, BootCallRunsTheSixRoutinesByAddress) {
  const uint32_t routines[] = {kStepNop,       kMoviePlay,    kSplashFade,
                               kStepWaitQueue, kStepMovie,    kStepExec};
  // A state in which every one of them leaves its own trace.
  auto seed = [&] {
    for (uint32_t a = 0x80059B00; a < 0x8005B800; a += 4) poke32(a, 0);
    calls.clear();
    poke16(kDisplayWidths, 256);
    poke32(kCurrentEnv, kEnv0);
    poke32(kMovieState, 5);
    poke32(kMovieDisplay, 1);
    poke32(kQueueRead, kQueue);
    poke32(kQueueWrite, kQueue + 16);
    poke32(kQueue, 5);
  };
  struct trace {
    std::vector<uint8_t> data;
    std::vector<std::string> names;
    bool operator==(const trace&) const = default;
  };
  auto take = [&] { return trace{bytes(0x80059B00, 0x1D00), call_names()}; };

  std::vector<trace> seen;
  for (uint32_t address : routines) {
    SCOPED_TRACE(address);
    seed();
    call(address);
    trace direct = take();
    seed();
    port_args args;
    EXPECT_EQ(boot::Boot_call(m(), address, &args), 0u);
    EXPECT_TRUE(take() == direct);
    for (const trace& other : seen) EXPECT_FALSE(other == direct);
    seen.push_back(direct);
  }

  for (uint32_t address : {kVsyncCallback, kCdSyncCallback, kCdReadyCallback, kDctOutCallback,
                           kSplashFade + 4, 0x80012304u, 0u}) {
    SCOPED_TRACE(address);
    port_args args;
    EXPECT_TRAP(5, boot::Boot_call(m(), address, &args));
  }
}

TEST_F(BootMainTest, TheModuleDescription) {
  EXPECT_EQ(m()->globals[0], 0x80210000u);
  EXPECT_EQ(m()->memory->size, 0x80420000u);
  // The dispatch holds the ten routines with guest addresses, and only them.
  const port::fn_entry* e = boot::kModule.table.sorted();
  std::vector<uint32_t> addresses;
  for (size_t i = 0; i < boot::kModule.table.size(); ++i) addresses.push_back(e[i].address);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0x80010C18, 0x800110E4, 0x80011194, 0x80011614,
                                              0x800118CC, 0x80011A64, 0x80012094, 0x800121D8,
                                              0x80012264, 0x80012300}));
}

}  // namespace

}  // namespace boot_main_test
