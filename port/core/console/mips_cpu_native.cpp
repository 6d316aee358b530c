// The native call tables: guest routines of the two executables that the
// host serves itself when interpreted code reaches them, and the
// draw-environment builder that the graphics library runs on the interpreter.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/runtime/guest_memory.h"
#include "port/core/console/kernel.h"
#include "port/core/console/draw_env.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/runtime/module.h"

namespace {

// One entry of a call table. The lookup compares only `address`, for exact equality, so a row
// catches a call to the routine's first instruction and not a jump into its middle.
struct native_row {
  uint32_t address;
  mips_native_fn fn;
  const char* name;
};

// Guest RECT of LoadImage.
constexpr uint32_t kRectSize = 8;
// Byte offsets inside the 8-byte RECT of two 16-bit fields.
constexpr uint32_t kRectWidth = 4;
constexpr uint32_t kRectHeight = 6;
constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;

constexpr uint32_t kBootMovieDctOutCallback = 0x80011614;

module_instance* g_boot = nullptr;
bool g_use_main = false;
mips_load_image_fn g_load_image = nullptr;
// Starts at the boot executable's builder and stays there until gpu_set_draw_env_builder names
// another address.
uint32_t g_draw_env_builder = kMipsDrawEnvBuilderBoot;

// The step through uint32_t stops sign extension into the upper half, which callers read as v1: -1
// becomes 0x00000000FFFFFFFF, not sixty-four set bits.
uint64_t word(int32_t v) { return uint32_t(v); }

uint64_t row_vsync(const uint32_t* a) { return word(kernel_vsync(int32_t(a[0]))); }
uint64_t row_reset_callback(const uint32_t*) {
  kernel_reset_callback();
  return 0;
}
uint64_t row_interrupt_callback(const uint32_t* a) {
  return kernel_interrupt_callback(a[0], a[1]);
}
uint64_t row_dma_callback(const uint32_t* a) { return kernel_dma_callback(a[0], a[1]); }
uint64_t row_deliver_event(const uint32_t* a) {
  kernel_deliver_event(a[0], a[1]);
  return 0;
}
uint64_t row_open_event(const uint32_t* a) {
  return word(kernel_open_event(a[0], a[1], a[2], a[3]));
}
uint64_t row_wait_event(const uint32_t* a) { return word(kernel_wait_event(a[0])); }
uint64_t row_test_event(const uint32_t* a) { return word(kernel_test_event(a[0])); }
uint64_t row_enable_event(const uint32_t*) { return word(kernel_enable_event()); }
uint64_t row_close_event(const uint32_t* a) { return word(kernel_close_event(a[0])); }
uint64_t row_disable_event(const uint32_t*) { return word(kernel_disable_event()); }

[[noreturn]] void fatal(const char* line) {
  fputs(line, stderr);
  fflush(stderr);
  abort();
}

// LoadImage of the boot executable: the rectangle and the whole pixel area
// must lie in guest memory before the graphics library copies them.
uint64_t row_boot_load_image(const uint32_t* a) {
  const uint8_t* rect = guest_range_ptr(a[0], kRectSize);
  int width = 0, height = 0;
  if (rect) {
    // Signed on purpose of the check below: a stored 0xFFFF reads as -1 and fails the lower bound
    // instead of passing as 65535. memcpy also avoids any alignment demand on the guest address.
    int16_t w, h;
    memcpy(&w, rect + kRectWidth, 2);
    memcpy(&h, rect + kRectHeight, 2);
    width = w;
    height = h;
  }
  const uint8_t* pixels = nullptr;
  // The bounds come before the multiplication, so the product cannot overflow: at most 1024 * 512
  // * 2 = 1,048,576 bytes, at two bytes per pixel. An unreadable RECT leaves both sizes 0 and
  // therefore `pixels` null.
  if (width >= 1 && width <= kVramWidth && height >= 1 && height <= kVramHeight)
    pixels = guest_range_ptr(a[1], uint32_t(width * height * 2));
  if (!rect || !pixels) {
    fprintf(stderr, "mips_cpu: LoadImage of a bad rectangle (RECT at 0x%08X, %d x %d, pixels at "
                    "0x%08X)\n",
            a[0], width, height, a[1]);
    fflush(stderr);
    abort();
  }
  // Tested last, so a bad rectangle is reported as such even when no host routine is installed.
  if (!g_load_image) fatal("mips_cpu: LoadImage has no host routine in this build\n");
  return g_load_image(rect, pixels);
}

// The movie decoder's output-done callback is compiled into the boot module.
uint64_t row_boot_movie_dct_out_callback(const uint32_t* a) {
  // Ten words are copied, so the caller's array must hold at least ten, not just a0..a3.
  port_args args;
  for (int i = 0; i < 10; ++i) args.w[i] = a[i];
  uint32_t result = 0;
  // The null test must stay first, as it keeps the dispatch from running without an instance. The
  // callback's own result is dropped and the guest sees 0.
  if (!g_boot || !port::module_dispatch(g_boot, kBootMovieDctOutCallback, &args, &result))
    fatal("mips_cpu: the boot module has no compiled Movie_dct_out_callback\n");
  return 0;
}

constexpr native_row kMainRows[] = {
    {0x80076A84, row_vsync, "VSync"},
    {0x80076C68, row_reset_callback, "ResetCallback"},
    {0x80076C98, row_interrupt_callback, "InterruptCallback"},
    {0x80076CC8, row_dma_callback, "DMACallback"},
    {0x8007FEC0, row_deliver_event, "DeliverEvent"},
    {0x8007FED0, row_open_event, "OpenEvent"},
    {0x8007FEE0, row_wait_event, "WaitEvent"},
    {0x8007FEF0, row_test_event, "TestEvent"},
    {0x8007FF00, row_enable_event, "EnableEvent"},
};

constexpr native_row kBootRows[] = {
    {0x80016DEC, row_boot_load_image, "LoadImage"},
    {0x800126E8, row_vsync, "VSync"},
    {0x8001AA28, row_open_event, "OpenEvent"},
    {0x8001AA38, row_enable_event, "EnableEvent"},
    {0x8001B784, row_close_event, "CloseEvent"},
    {0x8001B794, row_disable_event, "DisableEvent"},
    {0x8001A2A4, row_deliver_event, "DeliverEvent"},
    {0x800128CC, row_reset_callback, "ResetCallback"},
    {0x800128FC, row_interrupt_callback, "InterruptCallback"},
    {0x8001292C, row_dma_callback, "DMACallback"},
    {kBootMovieDctOutCallback, row_boot_movie_dct_out_callback, "Movie_dct_out_callback"},
};

// The interpreter looks for rows only inside the code area it offers to
// compiled code, so every row must lie there.
constexpr bool rows_in_code_area(const native_row* rows, size_t n) {
  // The range is half-open: 0x80010000 would pass and 0x80080000 would not. The highest main row,
  // 0x8007FF00, passes.
  for (size_t i = 0; i < n; ++i)
    if (rows[i].address < kMipsCodeAreaBase || rows[i].address >= kMipsCodeAreaEnd) return false;
  return true;
}
// A row outside the area breaks the build here instead of being silently passed over at run time.
static_assert(rows_in_code_area(kMainRows, sizeof kMainRows / sizeof kMainRows[0]));
static_assert(rows_in_code_area(kBootRows, sizeof kBootRows / sizeof kBootRows[0]));

}  // namespace

mips_native_fn mips_native_find(uint32_t address) {
  const native_row* rows = nullptr;
  size_t count = 0;
  // The main table wins even while a boot instance is still recorded. With neither selected,
  // `count` stays 0 and the result is null.
  if (g_use_main) {
    rows = kMainRows;
    count = sizeof kMainRows / sizeof kMainRows[0];
  } else if (g_boot) {
    rows = kBootRows;
    count = sizeof kBootRows / sizeof kBootRows[0];
  }
  for (size_t i = 0; i < count; ++i)
    if (rows[i].address == address) return rows[i].fn;
  return nullptr;
}

void mips_native_use_main() {
  // Sticky: only the test reset clears this flag, so a later mips_native_use_boot records its
  // instance without changing the active table.
  g_use_main = true;
  mips_cpu_forget_offers();
}

void mips_native_use_boot(module_instance* boot) {
  g_boot = boot;
  // Needed on every switch: an address such as 0x80016DEC, met while no table was active, may be
  // remembered as plain code, and its new row would then not be reached.
  mips_cpu_forget_offers();
}

void mips_native_set_load_image(mips_load_image_fn fn) { g_load_image = fn; }

void mips_native_reset_for_tests() {
  // The LoadImage routine and the draw-environment builder address keep their values across this
  // reset.
  g_use_main = false;
  g_boot = nullptr;
  mips_cpu_forget_offers();
}

uint32_t gpu_call_guest_set_draw_env(const uint32_t* args8) {
  // The cast keeps v0, the low word of the run's result, and discards v1.
  return uint32_t(mips_cpu(g_draw_env_builder, args8));
}

void gpu_set_draw_env_builder(uint32_t address) { g_draw_env_builder = address; }
