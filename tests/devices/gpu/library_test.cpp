// The library routines over guest memory: ordering tables and their walk,
// drawing and display environments, ResetGraph and the state block, image
// uploads, the guards on guest areas, and the seams to the frame end, the
// stop report and the import dispatcher.
#include <string>
#include <vector>

#include "port/core/app/wiring.h"
#include "port/core/console/draw_env.h"
#include "port/core/runtime/game.h"
#include "tests/devices/gpu/gpu_fixture.h"
#include "tests/support/mips_asm.h"

namespace library_test {

using namespace gpu_test;

namespace {

// Checks the graphics library routines by placing their structures in guest memory, calling them,
// and reading back guest memory, VRAM, the GPU state and the text on stderr. A DrawOTag walk
// finishes with the frame end, which calls present and then clears the counters; tests of a walk
// therefore read the copy in g_presented, while tests that call run or PutDrawEnv read the live
// counters. Log lines are mostly compared whole, so a changed wording fails here too.
constexpr uint32_t kTable = 0x80012340;
// The tests rely on this layout: the kept drawing environment at offset 16 with 92 bytes, then the
// display environment at 16 + 92 = 108 with 20 bytes, ending at 128. ResetGraph reads its two
// sizes at offsets 128 and 148.
constexpr uint32_t kStateBlock = 0x80097718;
constexpr uint32_t kEnv = 0x80020000;
constexpr uint32_t kBuilder = 0x80100000;
constexpr uint32_t kMemoryEnd = 0x80E20000;  // end of the main module's guest memory

// These are globals because present is installed as a plain function and has no fixture object to
// write to; the constructor clears them for each test.
gpu_counters g_presented;
int g_frames;
void present() {
  // Has to be a copy: the live counters are back at zero by the time gpu_draw_otag returns.
  g_presented = gpu_get_counters();
  ++g_frames;
}

class GpuLibrary : public GpuTest {
 protected:
  // The base constructor has already run and emptied the services, so the hooks set here last for
  // the test. They lead from the walk to port_frame_end and from there to present.
  GpuLibrary() {
    gpu_device_services().frame_end = port_frame_end;
    frame_end_device_services().video_present = present;
    frame_end_device_services().gpu_clear_counters = gpu_clear_counters;
    g_presented = {};
    g_frames = 0;
  }
  // The base class does not restore the builder address. Left alone, it would make a later test
  // run whatever lies at kBuilder in its own fresh memory.
  ~GpuLibrary() override { gpu_set_draw_env_builder(kMipsDrawEnvBuilderBoot); }
};

// ---- ordering tables --------------------------------------------------------------------

TEST_F(GpuLibrary, ClearOTagRChainsFromTheLastEntryToTheFirst) {
  struct row {
    uint32_t n;
    std::vector<uint32_t> entries;  // then one untouched word
  };
  // Entry 0 ends the list and each later entry links to the one before it by the low 24 bits of
  // its address: entry 1 holds 0x012340, the address of entry 0. A count of 0 still writes the end
  // mark into entry 0.
  const row rows[] = {
      {1, {0x00FFFFFF}},
      {4, {0x00FFFFFF, 0x00012340, 0x00012344, 0x00012348}},
      {0, {0x00FFFFFF}},
  };
  for (const row& r : rows) {
    // The pattern makes a write past the last entry visible; six words cover the longest row and
    // the word after it.
    for (uint32_t i = 0; i < 6; ++i) poke32(kTable + 4 * i, 0xDEADBEEF);
    EXPECT_EQ(gpu_clear_otag_r(guest_ptr(kTable), r.n), guest_ptr(kTable));
    for (uint32_t i = 0; i < r.entries.size(); ++i)
      EXPECT_EQ(peek32(kTable + 4 * i), r.entries[i]) << "n " << r.n << " entry " << i;
    EXPECT_EQ(peek32(kTable + 4 * uint32_t(r.entries.size())), 0xDEADBEEFu) << "n " << r.n;
  }
}

TEST_F(GpuLibrary, ClearOTagChainsForward) {
  for (uint32_t i = 0; i < 4; ++i) poke32(kTable + 4 * i, 0xDEADBEEF);
  EXPECT_EQ(gpu_clear_otag(guest_ptr(kTable), 3), guest_ptr(kTable));
  // Here the links run upwards: entry 0 holds 0x012344, the address of entry 1, and the last entry
  // carries the end mark.
  EXPECT_EQ(peek32(kTable), 0x00012344u);
  EXPECT_EQ(peek32(kTable + 4), 0x00012348u);
  EXPECT_EQ(peek32(kTable + 8), 0x00FFFFFFu);
  EXPECT_EQ(peek32(kTable + 12), 0xDEADBEEFu);
  // Unlike the reversed form, a count of 0 writes nothing at all.
  gpu_clear_otag(guest_ptr(kTable + 12), 0);
  EXPECT_EQ(peek32(kTable + 12), 0xDEADBEEFu);
}

TEST_F(GpuLibrary, AReversedTableDrawsItsPacketsAndAZeroLengthPacketCounts) {
  gpu_clear_otag_r(guest_ptr(kTable), 4);
  // A fill hangs off entry 2: entry 2 -> packet -> entry 1.
  constexpr uint32_t kFill = 0x80013000;
  // The packet must pick up the old link of entry 2 before the next line replaces it. In the other
  // order it would read its own address and link to itself.
  packet(kFill, peek32(kTable + 8), {cmd(0x02, 8), 0x00070000, 0x00010010});
  poke32(kTable + 8, kFill & 0xFFFFFF);
  // A reversed table is walked from its highest entry: 3, 2, the fill, 1, 0.
  gpu_draw_otag(guest_ptr(kTable + 12));
  EXPECT_EQ(g_frames, 1);
  EXPECT_EQ(g_presented.packets, 5u);  // four empty entries and the fill
  EXPECT_EQ(g_presented.commands, 1u);
  EXPECT_EQ(g_presented.fills, 1u);
  EXPECT_EQ(pixel(15, 7), 0x0001);
}

// A list that comes round to a packet it has drawn ends there with a line:
// each 64 x 64 quad of the cycle is drawn once, and the next frame's walk
// draws them again.
TEST_F(GpuLibrary, ACyclicTableEndsWhereItComesRound) {
  // The corners are (0, 0), (64, 0), (0, 64) and (64, 64). Header and five words take 24 bytes, so
  // packets 0x20 apart do not overlap.
  auto quad = [](uint32_t at, uint32_t link) {
    packet(at, link, {cmd(0x28, 8), 0x00000000, 0x00000040, 0x00400000, 0x00400040});
  };
  struct row {
    const char* name;
    std::vector<uint32_t> packets;  // each links to the next, the last to `back_to`
    uint32_t back_to;
    const char* line;
  };
  const row rows[] = {
      {"one packet linked to itself", {0x80010000}, 0x80010000,
       "port: gpu: ordering table returns to packet 0x010000; list ended\n"},
      {"three packets, the third back to the second", {0x80010000, 0x80010020, 0x80010040},
       0x80010020, "port: gpu: ordering table returns to packet 0x010020; list ended\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    port::log_reset_for_tests();
    for (size_t i = 0; i < r.packets.size(); ++i)
      quad(r.packets[i], (i + 1 < r.packets.size() ? r.packets[i + 1] : r.back_to) & 0xFFFFFF);
    // The second pass shows that no record of visited packets is carried over: the same packets
    // are drawn and the same line is logged without a log reset in between.
    for (int frame = 1; frame <= 2; ++frame) {
      g_frames = 0;
      testing::internal::CaptureStderr();
      gpu_draw_otag(guest_ptr(r.packets[0]));
      EXPECT_EQ(testing::internal::GetCapturedStderr(), r.line) << "frame " << frame;
      EXPECT_EQ(g_frames, 1);
      EXPECT_EQ(g_presented.packets, r.packets.size()) << "frame " << frame;
      // At most 64 x 64 pixels per packet of the cycle.
      EXPECT_EQ(g_presented.polygons, r.packets.size()) << "frame " << frame;
    }
    EXPECT_EQ(pixel(63, 63), 0x0001);
  }
}

TEST_F(GpuLibrary, ALinkOutsideGuestMemoryEndsTheWalkAndTheFrameEndsOnce) {
  // 0xFFFFF0 is not the end mark 0xFFFFFF, but it points beyond the end at 0xE20000. Such a link
  // ends the list without a message, unlike a packet that starts inside memory and runs out of it.
  packet(0x80010000, 0xFFFFF0, {cmd(0x02, 8), 0x00000000, 0x00010010});
  testing::internal::CaptureStderr();
  gpu_draw_otag(guest_ptr(0x80010000));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_frames, 1);
  EXPECT_EQ(g_presented.packets, 1u);
  EXPECT_EQ(pixel(0, 0), 0x0001);
}

TEST_F(GpuLibrary, APacketRunningPastGuestMemoryEndsTheWalkWithALine) {
  constexpr uint32_t kLast = kMemoryEnd - 8;  // header and one word fit, not two
  packet(0x80010000, kLast, {cmd(0x02, 8), 0x00000000, 0x00010010});
  // The header claims two words, so the packet needs 12 bytes where 8 remain. It is refused as a
  // whole and does not enter the packet count.
  poke32(kLast, 0x02FFFFFF);
  poke32(kLast + 4, 0);
  testing::internal::CaptureStderr();
  gpu_draw_otag(guest_ptr(0x80010000));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: gpu: packet at 0x80E1FFF8 (2 words) runs past guest memory; list ended\n");
  EXPECT_EQ(g_frames, 1);
  EXPECT_EQ(g_presented.packets, 1u);
  EXPECT_EQ(pixel(0, 0), 0x0001);
}

TEST_F(GpuLibrary, AHeaderAcrossTheEndOfGuestMemoryEndsTheWalkWithALine) {
  // Only two of the four header bytes lie inside memory, so no length can be read and the message
  // gives 0 words.
  packet(0x80010000, kMemoryEnd - 2, {cmd(0x02, 8), 0x00000000, 0x00010010});
  testing::internal::CaptureStderr();
  gpu_draw_otag(guest_ptr(0x80010000));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: gpu: packet at 0x80E1FFFE (0 words) runs past guest memory; list ended\n");
  EXPECT_EQ(g_frames, 1);
  EXPECT_EQ(g_presented.packets, 1u);
}

// ---- environments ----------------------------------------------------------------------

// A builder that writes a five-word packet: page and dither, offset, and a
// background fill; it returns its first argument.
uint32_t place_builder() {
  using namespace mips_asm;
  // Places real MIPS code in guest memory. At run time a0 holds the address of the packet to
  // write, and each store goes through t0, so the code needs no stack.
  code c(kBuilder);
  auto store = [&](uint32_t value, int32_t offset) {
    c << li(t0, value) << sw(t0, offset, a0);
  };
  store(0x05000000, 0);
  store(0xE1000208, 4);                      // page x 512, dither
  store(0xE5000000 | 8 << 11 | 16, 8);       // offset (16, 8)
  store(0x02000008, 12);                     // fill, red 1
  store(0x00020020, 16);                     // at (32, 2)
  store(0x00010010, 20);                     // 16 x 1
  // The move sits in the delay slot of the jump: it executes before control reaches the caller, so
  // v0 is set in time.
  c << jr(ra) << move(v0, a0);
  return c.place();
}

TEST_F(GpuLibrary, PutDrawEnvRunsTheBuilderDecodesItsPacketAndKeepsTheEnvironment) {
  gpu_set_state_addr(kStateBlock);
  gpu_set_draw_env_builder(place_builder());
  // Each of the 92 bytes gets its own value, so a copy that is shifted or cut short cannot match
  // by chance.
  for (uint32_t i = 0; i < 92; ++i) guest_ptr(kEnv)[i] = uint8_t(i);
  EXPECT_EQ(gpu_put_draw_env(guest_ptr(kEnv)), guest_ptr(kEnv));
  const gpu_draw_state& s = gpu_state();
  EXPECT_EQ(s.tpage_x, 512);
  EXPECT_EQ(s.dither, 1);
  EXPECT_EQ(s.offset_x, 16);
  EXPECT_EQ(s.offset_y, 8);
  // The fill lands at x 32 to 47 in row 2, exactly as written in the packet; the offset (16, 8)
  // set just before it does not move it.
  for (uint32_t x = 32; x < 48; ++x) EXPECT_EQ(pixel(x, 2), 0x0001) << x;
  EXPECT_EQ(pixel(48, 2), 0u);
  // The builder's packet starts 28 bytes into the environment. Its length of 5 stays, and its link
  // changes from 0 to the end mark.
  EXPECT_EQ(peek32(kEnv + 28), 0x05FFFFFFu) << "the packet became a list end";
  // Compared with the environment as it stands after the call, so the kept copy has to include the
  // packet the builder wrote and its changed link.
  for (uint32_t i = 0; i < 92; ++i)
    EXPECT_EQ(guest_ptr(kStateBlock + 16)[i], guest_ptr(kEnv)[i]) << "byte " << i;
  EXPECT_EQ(guest_ptr(kStateBlock + 108)[0], 0u) << "nothing beyond the 92 bytes";
  EXPECT_EQ(gpu_get_counters().packets, 1u);
  EXPECT_EQ(gpu_current_packet(), nullptr);
}

TEST_F(GpuLibrary, PutDispEnvSignExtendsTheRectangleAndKeepsTheEnvironment) {
  gpu_set_state_addr(kStateBlock);
  // Read as signed 16-bit values: 0xFFF0 is -16, 0x0140 is 320 and 0xFF00 is -256.
  const uint16_t fields[] = {0xFFF0, 0x0010, 0x0140, 0xFF00};
  for (int i = 0; i < 4; ++i) poke16(kEnv + 2 * uint32_t(i), fields[i]);
  for (uint32_t i = 8; i < 20; ++i) guest_ptr(kEnv)[i] = uint8_t(0x40 + i);
  // Byte 17 is the one that must come out as rgb24; it is set after the loop, which gave it
  // another value.
  guest_ptr(kEnv)[17] = 1;
  EXPECT_EQ(gpu_put_disp_env(guest_ptr(kEnv)), guest_ptr(kEnv));
  const gpu_display_state& d = gpu_get_display();
  EXPECT_EQ(d.x, -16);
  EXPECT_EQ(d.y, 16);
  EXPECT_EQ(d.width, 320);
  EXPECT_EQ(d.height, -256);
  EXPECT_EQ(d.rgb24, 1);
  for (uint32_t i = 0; i < 20; ++i)
    EXPECT_EQ(guest_ptr(kStateBlock + 108)[i], guest_ptr(kEnv)[i]) << "byte " << i;
}

TEST_F(GpuLibrary, ResetGraphServesModes035AndLogsOnce) {
  struct row {
    uint32_t mode;
    bool served;
  };
  // Mode 11 equals 3 in its low three bits and is served like it, while the log still prints 11.
  // Mode 1 must leave both the block and the log untouched.
  const row rows[] = {{0, true}, {1, false}, {3, true}, {5, true}, {11, true}};
  for (const row& r : rows) {
    gpu_set_state_addr(kStateBlock);
    for (uint32_t i = 0; i < 160; ++i) guest_ptr(kStateBlock)[i] = 0xA5;
    // The sizes are signed too, so 0x8000 shows up in the log as -32768.
    poke16(kStateBlock + 128, 1024);
    poke16(kStateBlock + 148, 0x8000);
    std::vector<uint8_t> before(guest_ptr(kStateBlock), guest_ptr(kStateBlock) + 160);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gpu_reset_graph(r.mode), 0u);
    std::string log = testing::internal::GetCapturedStderr();
    const uint8_t* b = guest_ptr(kStateBlock);
    SCOPED_TRACE(testing::Message() << "mode " << r.mode);
    if (!r.served) {
      EXPECT_EQ(log, "");
      EXPECT_EQ(std::vector<uint8_t>(b, b + 160), before);
      continue;
    }
    EXPECT_EQ(log, "port: ResetGraph(" + std::to_string(r.mode) + "): VRAM 1024x-32768\n");
    // Bytes 4 to 7 are the two sizes in little-endian order, 0x0400 and 0x8000, taken from offsets
    // 128 and 148. The loops below expect 0xFF over both kept environments and no change from 128
    // on.
    const uint8_t head[16] = {0, 1, 0, 0, 0x00, 0x04, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(b[i], head[i]) << "byte " << i;
    for (uint32_t i = 16; i < 128; ++i) EXPECT_EQ(b[i], 0xFF) << "byte " << i;
    for (uint32_t i = 128; i < 160; ++i) EXPECT_EQ(b[i], before[i]) << "byte " << i;
  }
}

TEST_F(GpuLibrary, WithoutAStateBlockTheRoutinesTouchNoGuestMemory) {
  // The fixture leaves the state address at 0. A routine that used it as a base would write at
  // offsets 16 to 127 from there, inside these 256 bytes.
  for (uint32_t i = 0; i < 256; ++i) guest_ptr(0x80000000)[i] = 0x5A;
  testing::internal::CaptureStderr();
  EXPECT_EQ(gpu_reset_graph(0), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: ResetGraph(0): VRAM 0x0\n");
  gpu_set_draw_env_builder(place_builder());
  gpu_put_draw_env(guest_ptr(kEnv));
  // The display x is set even though there is no block to keep the environment in.
  poke16(kEnv, 8);
  gpu_put_disp_env(guest_ptr(kEnv));
  EXPECT_EQ(gpu_get_display().x, 8);
  for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(guest_ptr(0x80000000)[i], 0x5A) << i;
}

// ---- images ----------------------------------------------------------------------------

TEST_F(GpuLibrary, LoadImageWrapsAtColumn1024) {
  constexpr uint32_t kRect = 0x80030000, kPixels = 0x80030010;
  const uint16_t rect[] = {1020, 5, 8, 1};
  for (int i = 0; i < 4; ++i) poke16(kRect + 2 * uint32_t(i), rect[i]);
  for (uint16_t i = 0; i < 8; ++i) poke16(kPixels + 2 * i, uint16_t(0x8001 + i));
  // These two pixels border the wrapped rectangle, columns 1020 to 1023 and 0 to 3, and would show
  // one column too many on either side.
  set_pixel(4, 5, 0x1111);
  set_pixel(1019, 5, 0x2222);
  EXPECT_EQ(gpu_load_image(guest_ptr(kRect), guest_ptr(kPixels)), 0u);
  const uint32_t columns[] = {1020, 1021, 1022, 1023, 0, 1, 2, 3};
  for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(pixel(columns[i], 5), 0x8001 + i) << columns[i];
  EXPECT_EQ(pixel(4, 5), 0x1111);
  EXPECT_EQ(pixel(1019, 5), 0x2222);
}

TEST_F(GpuLibrary, ClearImageFillsItsRectangleUnmasked) {
  constexpr uint32_t kRect = 0x80030000;
  // Columns 1022, 1023 and 0 and rows 511 and 0: the rectangle wraps both ways. Its width of 3 is
  // kept exactly, not widened to 16 columns as the fill command does. The colour is 31 | 1 << 5 |
  // 2 << 10 = 0x083F.
  const uint16_t rect[] = {1022, 511, 3, 2};
  for (int i = 0; i < 4; ++i) poke16(kRect + 2 * uint32_t(i), rect[i]);
  EXPECT_EQ(gpu_clear_image(guest_ptr(kRect), 255, 8, 16), 0u);
  for (uint32_t x : {1022u, 1023u, 0u})
    for (uint32_t y : {511u, 0u}) EXPECT_EQ(pixel(x, y), 0x083F) << x << "," << y;
  EXPECT_EQ(pixel(1, 0), 0u);
  EXPECT_EQ(pixel(1021, 511), 0u);
}

// ---- guards on guest areas ---------------------------------------------------------------

using GpuLibraryDeathTest = GpuLibrary;

TEST_F(GpuLibraryDeathTest, AnAreaOutsideGuestMemoryEndsTheProcessNamingTheRoutine) {
  // EXPECT_DEATH runs its statement in a child process, so the test goes on to the next routine
  // with its memory and GPU state unharmed.
  EXPECT_DEATH(gpu_draw_otag(nullptr),
               literal("gpu_draw_otag: ordering table at 0x00000000 (4 bytes) outside guest "
                       "memory"));
  EXPECT_DEATH(gpu_put_draw_env(guest_ptr(kMemoryEnd - 64)),
               literal("gpu_put_draw_env: drawing environment at 0x80E1FFC0 (92 bytes) outside "
                       "guest memory"));
  EXPECT_DEATH(gpu_put_disp_env(nullptr),
               literal("gpu_put_disp_env: display environment at 0x00000000 (20 bytes)"));
  EXPECT_DEATH(gpu_clear_otag_r(guest_ptr(kMemoryEnd - 16), 5),
               literal("gpu_clear_otag_r: ordering table at 0x80E1FFF0 (20 bytes) outside"));
  // 0x40000000 entries of 4 bytes make 2^32 bytes, which a 32-bit product would turn into 0 and
  // let through. The message proves that the size is computed in a wider type.
  EXPECT_DEATH(gpu_clear_otag(guest_ptr(kMemoryEnd - 16), 0x40000000),
               literal("gpu_clear_otag: ordering table at 0x80E1FFF0 (4294967296 bytes)"));
  EXPECT_DEATH(gpu_load_image(nullptr, guest_ptr(kEnv)),
               literal("gpu_load_image: rectangle at 0x00000000 (8 bytes)"));
  EXPECT_DEATH(gpu_clear_image(nullptr, 0, 0, 0),
               literal("gpu_clear_image: rectangle at 0x00000000 (8 bytes)"));
}

TEST_F(GpuLibraryDeathTest, LoadImageChecksTheWholePixelArea) {
  constexpr uint32_t kRect = 0x80030000;
  const uint16_t rect[] = {0, 0, 16, 16};  // 512 bytes of pixels
  for (int i = 0; i < 4; ++i) poke16(kRect + 2 * uint32_t(i), rect[i]);
  // The area starts inside memory, but only 256 of its 512 bytes fit, so checking the start
  // address alone would not stop it.
  EXPECT_DEATH(gpu_load_image(guest_ptr(kRect), guest_ptr(kMemoryEnd - 256)),
               literal("gpu_load_image: pixel area at 0x80E1FF00 (512 bytes) outside guest "
                       "memory"));
  // No size limit of its own: a 2048 x 1 rectangle wraps twice.
  const uint16_t wide[] = {0, 9, 2048, 1};
  for (int i = 0; i < 4; ++i) poke16(kRect + 2 * uint32_t(i), wide[i]);
  for (uint32_t i = 0; i < 2048; ++i) poke16(0x80040000 + 2 * i, uint16_t(i));
  gpu_load_image(guest_ptr(kRect), guest_ptr(0x80040000));
  // Columns are written in order and the second round covers the first: column 0 gets pixel 0 and
  // then pixel 1024, and column 1023 ends with pixel 2047.
  EXPECT_EQ(pixel(0, 9), 1024);
  EXPECT_EQ(pixel(1023, 9), 2047);
  // Nothing is read for an empty rectangle.
  const uint16_t empty[] = {0, 0, 0, 16};
  for (int i = 0; i < 4; ++i) poke16(kRect + 2 * uint32_t(i), empty[i]);
  // With a width of 0 the pixel pointer may even be null, so the check must not run before the
  // size is known to be empty.
  EXPECT_EQ(gpu_load_image(guest_ptr(kRect), nullptr), 0u);
}

// ---- oversized triangles ----------------------------------------------------------------

TEST_F(GpuLibrary, AnOversizedTriangleIsCountedAndReportedUnderTheTrace) {
  constexpr uint32_t kAt = 0x80010000;
  // From -600 to 500 is 1100 columns, too wide to draw. In the dump -600 appears in its 11-bit
  // form, 2048 - 600 = 0x5A8.
  const std::vector<uint32_t> tri = {cmd(0x20, 255), vtx(-600, 0), vtx(500, 0), vtx(0, 10)};
  for (raster_path path : kBothPaths) {
    raster_set_path(path);
    // Has to be set inside the loop, as the end of each round turns the trace off again.
    gpu_set_trace(true);
    packet(kAt, 0xFFFFFF, tri);
    testing::internal::CaptureStderr();
    gpu_draw_otag(guest_ptr(kAt));
    // The dump shows twelve words from the header on. The packet has five; the zeros are the
    // untouched memory after it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "gpu: oversized (-600,0) (500,0) (0,10), packet 0x80010000 cmd 20\n"
              " 04ffffff 200000ff 000005a8 000001f4 000a0000 00000000 00000000 00000000"
              " 00000000 00000000 00000000 00000000\n")
        << path_name(path);
    EXPECT_EQ(g_presented.oversized, 1u);
    EXPECT_EQ(pixel(0, 0), 0u);

    // At the end of guest memory only the words inside it are shown.
    constexpr uint32_t kLast = kMemoryEnd - 20;
    // Placed 20 bytes before the end, so the dump must stop after five words.
    packet(kLast, 0xFFFFFF, tri);
    testing::internal::CaptureStderr();
    gpu_draw_otag(guest_ptr(kLast));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "gpu: oversized (-600,0) (500,0) (0,10), packet 0x80e1ffec cmd 20\n"
              " 04ffffff 200000ff 000005a8 000001f4 000a0000\n");

    // Without the trace: counted only.
    gpu_set_trace(false);
    testing::internal::CaptureStderr();
    gpu_draw_otag(guest_ptr(kAt));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_presented.oversized, 1u);
  }
}

TEST_F(GpuLibrary, AnOversizedTriangleOutsideAPacketHasNoWords) {
  gpu_set_trace(true);
  testing::internal::CaptureStderr();
  // The height of 600 is what makes this one oversized. The words reach the decoder without a
  // packet, so the report has address 0, command 00 and no second line.
  run({cmd(0x20, 255), vtx(0, 0), vtx(10, 0), vtx(0, 600)});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gpu: oversized (0,0) (10,0) (0,600), packet 0x00000000 cmd 00\n");
  EXPECT_EQ(gpu_get_counters().oversized, 1u);
}

// ---- reset, display flag, seams -------------------------------------------------------------

TEST_F(GpuLibrary, ResetGivesTheStartingDisplayAndDrawingArea) {
  // Moves the display, area, offset and flag away from their starting values first; otherwise the
  // checks after the reset could pass without it doing anything.
  gpu_set_display(5, 6, 7, 8, 1);
  run({0xE3000000 | 5, 0xE4000000 | 6, 0xE5000000 | 3, cmd(0x02, 8), 0, 0x00010010});
  gpu_set_disp_mask(1);
  gpu_reset();
  const gpu_display_state& d = gpu_get_display();
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.width, 320);
  EXPECT_EQ(d.height, 240);
  EXPECT_EQ(d.rgb24, 0);
  const gpu_draw_state& s = gpu_state();
  EXPECT_EQ(s.area_left, 0);
  EXPECT_EQ(s.area_right, 1023);
  EXPECT_EQ(s.area_bottom, 511);
  EXPECT_EQ(s.offset_x, 0);
  EXPECT_EQ(pixel(0, 0), 0u);
  EXPECT_EQ(gpu_get_counters().commands, 0u);
  EXPECT_EQ(gpu_display_enabled(), 1) << "the display flag is not reset";
  gpu_display_enable_clear();
  EXPECT_EQ(gpu_display_enabled(), 0);
}

TEST_F(GpuLibrary, TheStopReportShowsTheDisplayAndAMaskedDisplay) {
  port::wire_gpu();
  // Three commands: a fill, a triangle and 0x03, which is not served and appears in the report as
  // unknown.
  run({cmd(0x02, 8), 0, 0x00010010, cmd(0x20), vtx(0, 0), vtx(1, 0), vtx(0, 1), 0x03000000});
  for (uint32_t on : {0u, 1u}) {
    // 0 masks the display and 1 shows it; only the first round expects the "(masked)" note.
    EXPECT_EQ(gpu_set_disp_mask(on), on);
    port::log_reset_for_tests();
    testing::internal::CaptureStderr();
    EXPECT_STOP(1, port_stop(1, "test"));
    std::string err = testing::internal::GetCapturedStderr();
    std::string masked = on ? "" : " (masked)";
    EXPECT_NE(err.find("display 320x240 at (0,0)" + masked +
                       "; GPU: 3 commands, 1 polygons, 0 rects, 0 lines, 1 fills, 1 unknown\n"),
              std::string::npos)
        << err;
  }
  // The fixture's destructor does not name the stop steps, so the test empties the list itself.
  port::stop_steps() = {};
}

TEST_F(GpuLibrary, TheImportDispatcherReachesDrawOTagAndTheFrameEnds) {
  port::wire_gpu();
  // Set after wire_gpu, so that the wiring cannot replace it.
  frame_end_device_services().video_present = present;
  packet(0x80010000, 0xFFFFFF, {cmd(0x02, 8), 0x00000000, 0x00010010});
  port_args args{};
  // The packet lies at 0x80010000; the dispatcher has to map this address to the same memory
  // before the walk starts.
  args.w[0] = 0x00010000;  // a low mirror of the table's address
  EXPECT_EQ(import_dispatch(ctx(), 0x8007D62C, "DrawOTag", &args), 0u);
  EXPECT_EQ(pixel(0, 0), 0x0001);
  EXPECT_EQ(g_frames, 1);
  EXPECT_EQ(port_frame_count(), 1u);
  EXPECT_EQ(gpu_get_counters().commands, 0u) << "cleared by the frame end";
  port::stop_steps() = {};
}

}  // namespace

}  // namespace library_test
