// The boot stage end to end: a synthetic boot executable (its tables, a
// small picture, and tiny stand-ins for the library routines it runs on the
// interpreter) loaded by the real loader and run by the real start-up over
// recording devices, then the synthetic main executable's root loop until
// the blank limit. The window (SDL's dummy driver) and the CD image are the
// real ones; the disc import is a fake (this disc is not the release).
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "port/core/app/boot_runner.h"
#include "port/core/app/startup.h"
#include "port/core/app/program.h"
#include "port/core/base/settings.h"
#include "port/core/binding/imports.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/devices/cd_image.h"
#include "port/devices/pads.h"
#include "port/core/base/log.h"
#include "port/core/console/vblank.h"
#include "tests/boot/boot_fixture.h"
#include "tests/support/mips_asm.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"

namespace boot_end_to_end_test {

using namespace boot_test;

namespace {

constexpr uint32_t kTextBase = 0x80010000;
constexpr uint32_t kTextEnd = 0x80059C00;  // through the LoadExec target

std::string g_base;
int fake_base_folder(std::string* out) {
  *out = g_base;
  return 0;
}
int fake_video_start(const char*, int) { return 0; }
int fake_disc_ensure(const char*) { return 0; }

class BootEndToEndTest : public BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    port::settings_reset_for_tests();
    real_interpreter = true;
    g_base = dir_.path().string() + "/";
    boot_path_ = write_boot_executable();
    main_path_ = dir_.write("KAPU_VEX.EXE", synthetic::main_executable());
    // A one-track disc image (the drive itself is the fixture's), and
    // settings without sound.
    dir_.write("disc.bin", std::vector<uint8_t>(16 * 2352, 0));
    cue_path_ = dir_.write("disc.cue", std::string("FILE \"disc.bin\" BINARY\n"
                                                   "  TRACK 01 MODE2/2352\n"
                                                   "    INDEX 01 00:00:00\n"));
    std::filesystem::create_directories(dir_.file("bolto-skyrift"));
    dir_.write("bolto-skyrift/config.ini", std::string("[audio]\nmute = true\n"));
  }
  void TearDown() override {
    if (port::stop_steps().video_shutdown) port::stop_steps().video_shutdown();
    cd_image_reset_for_tests();
    port_set_context(nullptr);
    port::startup_steps() = {};
    port::settings_reset_for_tests();
    port::pads_reset_for_tests();
    kernel_threads_reset_for_tests();
    mips_cpu_set_gp(0);
    BootTest::TearDown();
  }

  // The executable is built in the fixture's boot memory and written out
  // from there; the memory is then released for the boot stage's own.
  std::string write_boot_executable() {
    using namespace mips_asm;
    for (uint32_t routine : {0x8001A864u, 0x8001B6E8u, 0x800196FCu, 0x800133ACu, 0x80019868u,
                             0x80019E90u, 0x8001B7A4u, 0x8001BBCCu, 0x80017CA4u}) {
      code c(routine);
      c << jr(ra) << nop;
      c.place();
    }
    {
      code c(0x80013AEC);  // CdIntToPos: the sector number as the position
      c << sw(a0, 0, a1) << jr(ra) << nop;
      c.place();
    }
    {
      code c(0x80017A34);  // SetDrawMode: a two-word primitive with the page
      c << lui(t0, 0x0200) << sw(t0, 0, a0) << lui(t1, 0xE100) << or_(t1, t1, a3)
        << sw(t1, 4, a0) << sw(zero, 8, a0) << jr(ra) << nop;
      c.place();
    }
    for (uint32_t routine : {0x80015F38u, 0x80015E80u}) {
      code c(routine);  // SetDefDispEnv, SetDefDrawEnv: the rectangle
      c << sh(a1, 0, a0) << sh(a2, 2, a0) << sh(a3, 4, a0) << lw(t0, 16, sp) << sh(t0, 6, a0)
        << jr(ra) << nop;
      c.place();
    }
    {
      code c(0x800199A0);  // the decoder's output callback: DMACallback(1, routine)
      c << move(a1, a0) << j(0x8001292C) << addiu(a0, zero, 1);
      c.place();
    }
    {
      code c(0x800198E4);  // the decoder's output: channel 1, with its callback
      c << li(t0, 0x1F801090) << sw(a0, 0, t0) << sw(a1, 4, t0) << li(t1, 0x01000000)
        << sw(t1, 8, t0) << jr(ra) << nop;
      c.place();
    }
    poke16(kDisplayWidths, 256);
    poke16(kDisplayWidths + 2, 320);
    poke32(kMovieTable + 12 * 208, 5000);
    set_requests({kStepNop, kStepNop, kStepNop, kStepNop, kStepNop, kMoviePlay});
    set_steps({kStepNop, kStepNop, kSplashFade, kStepMovie, kStepWaitQueue, kStepExec});
    for (uint32_t i = 0; i < 512; ++i) poke8(kSplashPalette + i, uint8_t(i));
    for (uint32_t i = 0; i < 640 * 256; i += 97) poke8(kSplashPicture + i, uint8_t(i));
    for (uint32_t i = 0; i < 32; ++i) poke8(kCaptionPalette + i, uint8_t(0x80 + i));
    put_string(kExecPath, "cdrom:\\KAPU_VEX.EXE;1");

    port_test::psx_exe_spec exe;
    exe.pc = 0x80010000;
    exe.text = bytes(kTextBase, kTextEnd - kTextBase);
    std::string path = dir_.write("SLZX_871.42", port_test::make_psx_exe(exe));
    port::boot_memory_release(m());
    return path;
  }

  // Start-up as the program wires it, over the fixture's devices (the
  // memory cards and pads are the real ones), with a fake disc import.
  int run_startup() {
    port::startup_services& s = port::startup_steps();
    s = {};
    import_device_services devices = import_devices();
    void (*cd_tick)() = vblank_device_services().cd_vblank_tick;
    port::wire_program(&s);
    // The fixture's recording entries stand for the devices it records and
    // the drive's work at every blank; every other entry (the pads, the
    // memory cards, the GPU routines only the main executable calls) is the
    // real one. The struct holds nothing but entries.
    vblank_device_services().cd_vblank_tick = cd_tick;
    import_device_services& d = import_devices();
    if (!program_devices_) d = {};
    static_assert(sizeof(import_device_services) % sizeof(void (*)()) == 0);
    void (**real)() = reinterpret_cast<void (**)()>(&d);
    void (*const* recording)() = reinterpret_cast<void (*const*)()>(&devices);
    void (*pad_init)(uint32_t, uint32_t, uint32_t, uint32_t) = d.pad_init;
    void (*pad_set_started)(int) = d.pad_set_started;
    for (size_t i = 0; i < sizeof d / sizeof *real; ++i)
      if (recording[i]) real[i] = recording[i];
    d.pad_init = pad_init;
    d.pad_set_started = pad_set_started;
    s.base_folder = fake_base_folder;
    if (!s.video_start) s.video_start = fake_video_start;
    // The synthetic disc is not the release: the import always passes it.
    s.disc_import_ensure = fake_disc_ensure;

    const std::string shim = boot_path_, main = main_path_, disc = cue_path_;
    std::vector<const char*> argv = {"bolto-skyrift", "--vanilla", "--shim", shim.c_str(), "--disc",
                                     disc.c_str(), "--vblanks", "600", main.c_str()};
    testing::internal::CaptureStderr();
    int status = -1;
    try {
      status = port::startup_main(int(argv.size()), const_cast<char**>(argv.data()));
    } catch (...) {
      err_ = testing::internal::GetCapturedStderr();
      throw;
    }
    err_ = testing::internal::GetCapturedStderr();
    return status;
  }

  port_test::temp_dir dir_;
  bool program_devices_ = true;  // false: only the fixture's device entries
  std::string boot_path_, main_path_, cue_path_;
  std::string err_;
};

TEST_F(BootEndToEndTest, SplashMovieAndCaptionThenTheMainExecutablesRootLoop) {
  sectors_per_blank = 2;
  for (uint32_t frame : {1u, 2u, 145u}) {
    disc_sectors.push_back(sector(0, 2, frame, uint8_t(frame)));
    disc_sectors.push_back(sector(1, 2, frame, uint8_t(frame)));
  }
  EXPECT_STOP(1, run_startup());

  const std::string handover =
      "port: LoadExec(cdrom:\\KAPU_VEX.EXE;1), stack 0x801FFF00\n"
      "port: game64: starting KAPU_VEX.EXE in the same process\n";
  EXPECT_NE(err_.find(handover), std::string::npos) << err_;
  EXPECT_NE(err_.find("vblank limit reached"), std::string::npos) << err_;

  // The root loop: a game frame every two blanks, each submitting the
  // environment record's table of the buffer it drew last (0x800C0C48 +
  // 140 or 0x800C0CD8 + 140), the two in turn.
  std::vector<uint32_t> tables, blanks;
  const std::vector<device_call> draws = calls_of("gpu_draw_otag");
  for (size_t i = 0; i < draws.size(); ++i) {
    if (draws[i].args[0] != 0x800C0CD4 && draws[i].args[0] != 0x800C0D64) continue;
    tables.push_back(draws[i].args[0]);
    blanks.push_back(blank_at_draw[i]);
  }
  ASSERT_GE(tables.size(), 299u);
  for (size_t i = 1; i < 299; ++i) {
    EXPECT_EQ(blanks[i] - blanks[i - 1], 2u) << "frame " << i;
    EXPECT_NE(tables[i], tables[i - 1]) << "frame " << i;
  }

  // The splash: 165 frames showing its 80 sprites and 5 draw modes.
  int splash_frames = 0, caption_frames = 0;
  for (const device_call& c : calls_of("gpu_draw_otag")) {
    if (c.args.size() == 1 + 85) ++splash_frames;
    if (c.args == std::vector<uint32_t>{0x8005B618, 0x80059B40, 0x8005A970} ||
        c.args == std::vector<uint32_t>{0x8005B6A8, 0x80059B4C, 0x8005A984})
      ++caption_frames;
  }
  EXPECT_EQ(splash_frames, 165);
  EXPECT_EQ(caption_frames, 2);

  // The movie: read from the start of its table entry, shown for three
  // frames of 20 strips, the drive paused at its end (the main executable's
  // own drive commands follow).
  std::vector<uint32_t> commands;
  for (const device_call& c : calls_of("cd_control_b")) commands.push_back(c.args[0]);
  ASSERT_GE(commands.size(), 5u);
  commands.resize(5);
  EXPECT_EQ(commands, (std::vector<uint32_t>{14, 14, 13, 2, 27}));
  EXPECT_EQ(calls_of("cd_control_b")[3].args[3], 5000u);
  EXPECT_EQ(next_disc_sector, 6u);
  int strips = 0;
  for (const device_call& c : calls_of("gpu_load_image"))
    if (c.args[0] >= 0x8005AC30 && c.args[0] < 0x8005AC30 + 320) ++strips;
  EXPECT_EQ(strips, 60);
  ASSERT_GE(calls_of("cd_control").size(), 1u);
  EXPECT_EQ(calls_of("cd_control")[0].args[0], 9u);

  // The boot memory is gone; start-up went on with the main executable's.
  EXPECT_EQ(port::boot_instance(), nullptr);
}

// A damaged movie: no whole frame ever arrives. A sector that lies outside
// its frame, or no sector at all, ends the movie and the boot goes on to
// the caption and LoadExec; it never waits for the boot stage's limit.
struct damaged_movie {
  const char* name;
  // The movie's sectors on the disc: number in the frame, sectors in the
  // frame, frame number, payload fill.
  std::vector<std::array<uint32_t, 4>> sectors;
  uint32_t most_blanks;  // blanks until the caption's last frame, at most
};

void PrintTo(const damaged_movie& d, std::ostream* os) { *os << d.name; }

class DamagedMovieTest : public BootEndToEndTest,
                         public testing::WithParamInterface<damaged_movie> {};

TEST_P(DamagedMovieTest, EndsTheMovieAndTheBootGoesOnToLoadExec) {
  const damaged_movie& d = GetParam();
  for (const std::array<uint32_t, 4>& s : d.sectors)
    disc_sectors.push_back(sector(s[0], s[1], s[2], uint8_t(s[3])));
  EXPECT_STOP(1, run_startup());

  const size_t exec = err_.find("port: LoadExec(cdrom:\\KAPU_VEX.EXE;1), stack 0x801FFF00\n"
                                "port: game64: starting KAPU_VEX.EXE in the same process\n");
  ASSERT_NE(exec, std::string::npos) << err_;
  EXPECT_EQ(err_.rfind("vblank limit reached", exec), std::string::npos) << err_;
  EXPECT_EQ(next_disc_sector, disc_sectors.size());
  ASSERT_FALSE(calls_of("cd_control").empty());
  EXPECT_EQ(calls_of("cd_control")[0].args[0], 9u) << "the drive is paused";

  // The caption's two frames, soon after the movie's set-up.
  std::vector<uint32_t> caption_blanks;
  const std::vector<device_call> draws = calls_of("gpu_draw_otag");
  for (size_t i = 0; i < draws.size(); ++i)
    if (draws[i].args == std::vector<uint32_t>{0x8005B618, 0x80059B40, 0x8005A970} ||
        draws[i].args == std::vector<uint32_t>{0x8005B6A8, 0x80059B4C, 0x8005A984})
      caption_blanks.push_back(blank_at_draw[i]);
  ASSERT_EQ(caption_blanks.size(), 2u);
  EXPECT_LE(caption_blanks[1], d.most_blanks);
}

INSTANTIATE_TEST_SUITE_P(
    BootEndToEnd, DamagedMovieTest,
    testing::Values(
        // The splash takes 165 frames of 2 blanks; the movie's set-up and
        // the caption a few more.
        damaged_movie{"FirstSectorOutsideItsFrame",
                      {{16, 16, 1, 0x5A}, {1, 3, 1, 0x5B}},
                      165 * 2 + 40},
        // Part of a frame, then nothing: the frame's time-out (0x400000
        // polls, a blank every 35000) ends the movie.
        damaged_movie{"FrameNeverCompletes",
                      {{0, 3, 1, 0x6C}, {1, 3, 1, 0x6D}},
                      165 * 2 + 40 + 0x400000 / 35000 + 2}),
    [](const testing::TestParamInfo<damaged_movie>& info) { return std::string(info.param.name); });

TEST_F(BootEndToEndTest, WithoutDevicesTheBootStopsAtItsFirstDeviceRoutine) {
  import_devices() = {};
  program_devices_ = false;
  EXPECT_STOP(1, run_startup());
  EXPECT_NE(err_.find("port: import: boot_import_CdInit needs the host routine cd_init, which is "
                      "not built yet\nport: stopping (host routine not built)"),
            std::string::npos)
      << err_;
}

}  // namespace

}  // namespace boot_end_to_end_test
