// The boot executable's display set-up and steps: splash, queue waits,
// movie request and caption.
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "src/boot/boot.h"
#include "tests/boot/boot_fixture.h"

namespace steps_test {

using namespace boot_test;

namespace {

// Runs the boot steps one frame at a time on memory the tests prepare, with the device calls
// recorded in a list. A drawing test calls begin_frame, then the step's routine, and checks the
// calls made and, through linked, the primitives that ended up in the table. begin_frame has to
// come before each drawing frame, or the links of an earlier frame would still be in the table.
class StepsTest : public BootTest {
 protected:
  // Clears the ordering table of a buffer's environment, as the frame loop
  // does, and makes it the current one.
  void begin_frame(uint32_t buffer) {
    uint32_t env = buffer ? kEnv1 : kEnv0;
    poke8(kBufferIndex, buffer);
    poke32(kCurrentEnv, env);
    // Entry i points to entry i + 1 by the low 24 bits of its address and the eighth holds the end
    // mark, so a cleared table is a chain without primitives.
    for (uint32_t i = 0; i < 8; ++i) poke32(env + 112 + 4 * i, i < 7 ? (env + 116 + 4 * i) & 0xFFFFFF : 0xFFFFFF);
  }
  // The primitives linked into the current buffer's table, in drawing order.
  std::vector<uint32_t> linked() {
    uint32_t table = peek32(kCurrentEnv) + 112;
    std::vector<uint32_t> out;
    uint32_t at = table;
    // The limit ends the walk if a bad link closes a loop; a splash frame needs fewer than 100
    // hops.
    for (int n = 0; n < 1000; ++n) {
      uint32_t link = peek32(at) & 0xFFFFFF;
      if (link == 0xFFFFFF) break;
      at = 0x80000000 | link;
      // The table's own eight words are links in the same chain and are passed over.
      if (at < table || at >= table + 32) out.push_back(at);
    }
    return out;
  }
};

TEST_F(StepsTest, DisplaySetUpForEachMode) {
  poke16(kDisplayWidths, 256);
  poke16(kDisplayWidths + 2, 320);
  for (uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    uint32_t w = mode ? 320 : 256;
    calls.clear();
    // 288 bytes cover both 144-byte environments, so a field the set-up leaves alone still reads
    // 0x5A5A.
    fill(kEnv0, 288, 0x5A);
    boot::Boot_display_setup(m(), mode);
    std::vector<std::vector<uint32_t>> envs;
    for (const device_call& c : calls) {
      if (c.name == "boot_import_SetDefDrawEnv" || c.name == "boot_import_SetDefDispEnv")
        envs.push_back({c.name == "boot_import_SetDefDrawEnv", c.args[0], c.args[1], c.args[2],
                        c.args[3], c.args[4]});
    }
    // The leading 1 marks a drawing environment. Each buffer draws at one y and displays the
    // other, 0 or 256, and the second buffer has them swapped.
    EXPECT_EQ(envs, (std::vector<std::vector<uint32_t>>{{1, 0x8005B5BC, 0, 0, w, 240},
                                                        {0, 0x8005B5A8, 0, 256, w, 240},
                                                        {1, 0x8005B64C, 0, 256, w, 240},
                                                        {0, 0x8005B638, 0, 0, w, 240}}));
    std::vector<std::vector<uint32_t>> tables;
    for (const device_call& c : calls_of("gpu_clear_otag")) tables.push_back(c.args);
    EXPECT_EQ(tables, (std::vector<std::vector<uint32_t>>{{0x8005B618, 8}, {0x8005B6A8, 8}}));
    for (uint32_t env : {kEnv0, kEnv1}) {
      // Background cleared to black, no dithering, no drawing on the
      // displayed area; the displayed area at the screen's top.
      EXPECT_EQ(bytes(env + 20 + 22, 6), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0}));
      EXPECT_EQ(peek16(env + 10), 0u);
      EXPECT_EQ(peek16(env + 8), 0x5A5Au);  // the rest stays
    }
  }
}

TEST_F(StepsTest, SplashSetUpLoadsThePictureAndBuildsItsSprites) {
  fill(kSplashSprites, 2 * 1600, 0x5A);
  boot::Boot_splash_setup(m());
  EXPECT_EQ(peek8(kStep), 2u);
  EXPECT_EQ(peek8(kStepState), 0u);
  EXPECT_EQ(peek8(kSplashLevel), 0u);
  EXPECT_EQ(peek8(kSplashHold), 0u);

  std::vector<device_call> loads = calls_of("gpu_load_image");
  ASSERT_EQ(loads.size(), 2u);
  // The first argument is not compared; the rest are x, y, width, height and source. This 256 by 1
  // strip is the palette, the second load the picture.
  EXPECT_EQ(std::vector<uint32_t>(loads[0].args.begin() + 1, loads[0].args.end()),
            (std::vector<uint32_t>{0, 240, 256, 1, 0x8001DFB8}));
  EXPECT_EQ(std::vector<uint32_t>(loads[1].args.begin() + 1, loads[1].args.end()),
            (std::vector<uint32_t>{640, 0, 320, 256, 0x8001E1C4}));

  // Sprites: group i, row r, column j; 20 bytes each, 80 per buffer.
  struct {
    uint32_t buffer, i, r, j;
  } sprites[] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 2, 3, 1}, {1, 4, 3, 3}};
  for (const auto& s : sprites) {
    // The last case, {1, 4, 3, 3}, gives index 79, the final sprite of the second buffer.
    uint32_t a = kSplashSprites + 1600 * s.buffer + 20 * (16 * s.i + 4 * s.r + s.j);
    SCOPED_TRACE(a);
    EXPECT_EQ(peek8(a + 3), 4u);
    EXPECT_EQ(bytes(a + 4, 4), (std::vector<uint8_t>{0, 0, 0, 0x64}));
    EXPECT_EQ(peek_s16(a + 8), int32_t(128 * s.i + 32 * s.j));
    EXPECT_EQ(peek_s16(a + 10), int32_t(64 * s.r));
    // The texture x starts again at 0 in each group, because each group has its own texture page.
    EXPECT_EQ(peek8(a + 12), 32 * s.j);
    EXPECT_EQ(peek8(a + 13), 64 * s.r);
    // The palette's place, y * 64 + x / 16: 240 * 64 is 0x3C00, the strip loaded above.
    EXPECT_EQ(peek16(a + 14), 0x3C00u);
    EXPECT_EQ(peek_s16(a + 16), 32);
    EXPECT_EQ(peek_s16(a + 18), 64);
  }
  // One draw mode per group and buffer: texture page 138 + i.
  std::vector<std::vector<uint32_t>> modes;
  for (const device_call& c : calls_of("boot_import_SetDrawMode"))
    modes.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
  // Page 138 is 8-bit at x 640, and each further page lies 64 to the right, so five pages span the
  // 320-wide picture.
  std::vector<std::vector<uint32_t>> expected;
  for (uint32_t buffer = 0; buffer < 2; ++buffer)
    for (uint32_t i = 0; i < 5; ++i)
      expected.push_back({kSplashModes + 60 * buffer + 12 * i, 0, 0, 138 + i, 0});
  EXPECT_EQ(modes, expected);
}

TEST_F(StepsTest, SplashFadesInHoldsAndFadesOut) {
  boot::Boot_splash_setup(m());
  std::vector<uint32_t> expected;
  for (uint32_t l = 4; l <= 128; l += 4) expected.push_back(l);
  for (int n = 0; n < 100; ++n) expected.push_back(128);
  // The counter is signed so that the loop can end below 0; an unsigned one would wrap.
  for (int l = 124; l >= 0; l -= 4) expected.push_back(uint32_t(l));
  expected.push_back(0);  // the frame that moves on

  std::vector<uint32_t> levels;
  // The expected run is 32 + 100 + 32 + 1 = 165 frames; the limit of 200 only stops a fade that
  // never moves on.
  for (int frame = 0; frame < 200 && peek8(kStep) == 2; ++frame) {
    uint32_t buffer = uint32_t(frame) & 1;
    begin_frame(buffer);
    call(kSplashFade);
    uint32_t level = peek8(kSplashLevel);
    levels.push_back(level);
    // Every sprite of the buffer has the level as its colour.
    for (uint32_t k = 0; k < 80; k += 13) {
      uint32_t a = kSplashSprites + 1600 * buffer + 20 * k;
      ASSERT_EQ(bytes(a + 4, 3), std::vector<uint8_t>(3, uint8_t(level))) << "frame " << frame;
    }
  }
  EXPECT_EQ(levels, expected);
  EXPECT_EQ(peek8(kStep), 3u);
  EXPECT_EQ(peek8(kStepState), 0u);
}

TEST_F(StepsTest, SplashGroupsAreDrawnAfterTheirDrawModes) {
  boot::Boot_splash_setup(m());
  begin_frame(1);
  call(kSplashFade);
  // Linked at the table's head, the last group comes first, its draw mode
  // before its sprites.
  std::vector<uint32_t> expected;
  // A sprite carries no texture page of its own, so its group's draw mode has to be drawn first.
  // Each primitive goes in front of those linked before it, which is why both loops count down.
  for (int i = 4; i >= 0; --i) {
    expected.push_back(kSplashModes + 60 + 12 * uint32_t(i));
    for (int k = 15; k >= 0; --k)
      expected.push_back(kSplashSprites + 1600 + 20 * (16 * uint32_t(i) + uint32_t(k)));
  }
  EXPECT_EQ(linked(), expected);
}

TEST_F(StepsTest, WaitingStepsMoveOnOnceTheQueueIsEmpty) {
  struct {
    const char* name;
    uint32_t routine;
    uint32_t pushed;  // requests the first frame queues
  } cases[] = {
      {"wait for the queue", kStepWaitQueue, 0},
      {"the movie step", kStepMovie, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    poke8(kStep, 4);
    poke8(kStepState, 0);
    poke32(kQueueRead, kQueue);
    poke32(kQueueWrite, kQueue);
    call(c.routine);
    // State 0 is the set-up frame: one drawing environment for each of the two buffers.
    EXPECT_EQ(calls_of("boot_import_SetDefDrawEnv").size(), 2u);  // display mode 0
    EXPECT_EQ(peek8(kStepState), 1u);
    EXPECT_EQ(peek32(kQueueWrite), kQueue + 16 * c.pushed);
    if (c.pushed) {
      EXPECT_EQ(peek32(kQueue), 5u);
      EXPECT_EQ(peek32(kQueue + 4), 208u);
      EXPECT_EQ(peek32(kQueue + 8), 145u);
      EXPECT_EQ(peek16(kQueue + 12), 0x2008u);
    }
    // A request still queued: the step waits.
    poke32(kQueueWrite, kQueue + 16);
    // The write pointer is set one entry past the read pointer by hand, so both routines wait on
    // the same condition.
    call(c.routine);
    EXPECT_EQ(peek8(kStep), 4u);
    EXPECT_EQ(peek8(kStepState), 1u);
    // Empty: the next step.
    poke32(kQueueWrite, kQueue);
    calls.clear();
    call(c.routine);
    EXPECT_EQ(peek8(kStep), 5u);
    EXPECT_EQ(peek8(kStepState), 0u);
    // The frame that moves on does not set the display up again.
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(StepsTest, TheCaptionShowsForTwoFramesThenLoadExec) {
  put_string(kExecPath, "cdrom:\\KAPU_VEX.EXE;1");
  poke8(kStep, 5);
  poke8(kStepState, 0);

  begin_frame(1);
  call(kStepExec);
  std::vector<device_call> loads = calls_of("gpu_load_image");
  ASSERT_EQ(loads.size(), 2u);
  // The caption's palette has 16 colours and sits one line below the splash palette, at y 241.
  EXPECT_EQ(std::vector<uint32_t>(loads[0].args.begin() + 1, loads[0].args.end()),
            (std::vector<uint32_t>{0, 241, 16, 1, 0x800461D8}));
  EXPECT_EQ(std::vector<uint32_t>(loads[1].args.begin() + 1, loads[1].args.end()),
            (std::vector<uint32_t>{640, 256, 36, 32, 0x80046204}));
  for (uint32_t buffer = 0; buffer < 2; ++buffer) {
    uint32_t a = kCaptionSprites + 20 * buffer;
    SCOPED_TRACE(buffer);
    EXPECT_EQ(bytes(a + 3, 5), (std::vector<uint8_t>{4, 0x80, 0x80, 0x80, 0x64}));
    EXPECT_EQ(peek_s16(a + 8), 160);
    EXPECT_EQ(peek_s16(a + 10), 200);
    EXPECT_EQ(peek16(a + 12), 0u);
    // 241 * 64 is 0x3C40.
    EXPECT_EQ(peek16(a + 14), 0x3C40u);
    // The caption has 4-bit texels, four to each 16-bit unit, so the 36-wide load gives 144
    // pixels.
    EXPECT_EQ(peek_s16(a + 16), 144);
    EXPECT_EQ(peek_s16(a + 18), 32);
  }
  std::vector<std::vector<uint32_t>> modes;
  for (const device_call& c : calls_of("boot_import_SetDrawMode"))
    modes.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
  EXPECT_EQ(modes, (std::vector<std::vector<uint32_t>>{{0x80059B40, 0, 0, 26, 0},
                                                       {0x80059B4C, 0, 0, 26, 0}}));
  // The set-up frame draws too: the second buffer's draw mode, then its sprite.
  EXPECT_EQ(linked(), (std::vector<uint32_t>{0x80059B4C, 0x8005A984}));

  begin_frame(0);
  calls.clear();
  call(kStepExec);
  // The second frame uploads nothing and only links the other buffer's pair.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(linked(), (std::vector<uint32_t>{0x80059B40, 0x8005A970}));

  // The third frame hands over; outside a boot run LoadExec ends the run.
  begin_frame(1);
  calls.clear();
  testing::internal::CaptureStderr();
  EXPECT_STOP(0, call(kStepExec));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("port: LoadExec(cdrom:\\KAPU_VEX.EXE;1), stack 0x801FFF00\n", 0), 0u)
      << err;
  // The order matters: drawing finishes first, then sound and pads are stopped before the next
  // executable is loaded.
  EXPECT_EQ(call_names(), (std::vector<std::string>{"gpu_draw_sync", "boot_import_sound_stop",
                                                    "pad_set_started"}));
  EXPECT_EQ(calls_of("gpu_draw_sync")[0].args, (std::vector<uint32_t>{0}));
  EXPECT_EQ(calls_of("pad_set_started")[0].args, (std::vector<uint32_t>{0}));
  // The frame that hands over links no caption.
  EXPECT_TRUE(linked().empty());
  // Gives this thread a fresh runtime state after the stopped run, so nothing of it is left for a
  // later test.
  port::this_thread_runtime() = {};
}

}  // namespace

}  // namespace steps_test
