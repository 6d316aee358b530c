/*
 * Runs the boot module against recording CD, graphics and pad entries, so that a test can check
 * which calls it makes and in what order. SetUp installs these entries and the interpreter runner;
 * they reach the running test through g_test, and record() logs a call and picks its return value.
 * Time moves the drive: commands only set flags, and the blank tick later turns them into
 * callbacks. Boot_main is left by an exception thrown from the draw entry. TearDown removes the
 * entries before it clears g_test.
 */
#include "tests/boot/boot_fixture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "port/core/app/boot_bindings.h"
#include "port/core/app/boot_runner.h"
#include "port/core/base/log.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/console/hwreg.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "port/core/runtime/guest_memory.h"
#include "src/boot/boot.h"

namespace boot_test {
namespace {

// The device entries are plain function pointers and cannot carry a fixture, so they find the
// running test here. Valid only between SetUp and TearDown.
BootTest* g_test = nullptr;

// Null stays 0 instead of being translated, so a test can expect 0 for an absent pointer.
uint32_t addr(const void* host) { return host ? guest_addr_of_ptr(host) : 0; }

uint32_t word_at(const uint8_t* p) {
  if (!p) return 0;
  uint32_t w;
  memcpy(&w, p, 4);
  return w;
}

// A RECT's address and its four fields.
std::vector<uint32_t> rect_words(const void* rect) {
  // The RECT must not be null: its 8 bytes are read unconditionally.
  const uint8_t* r = static_cast<const uint8_t*>(rect);
  std::vector<uint32_t> out = {addr(r)};
  for (int i = 0; i < 4; ++i) {
    int16_t v;
    memcpy(&v, r + 2 * i, 2);
    // Sign-extended before it is stored, so a coordinate of -1 is recorded as 0xFFFFFFFF, not
    // 0xFFFF.
    out.push_back(uint32_t(int32_t(v)));
  }
  return out;
}

// The call is logged before its answer runs, so an answer sees itself as the last entry of
// `calls`. The answer gets the local copy, which stays valid even if it clears or extends that
// list.
uint32_t record(const char* name, std::vector<uint32_t> args, uint32_t by_default) {
  BootTest* t = g_test;
  device_call c{name, std::move(args)};
  t->calls.push_back(c);
  auto it = t->answers.find(name);
  return it == t->answers.end() ? by_default : it->second(c);
}

// ---- device entries ------------------------------------------------------------------

uint32_t fake_cd_init() { return record("cd_init", {}, 1); }
uint32_t fake_cd_reset(uint32_t mode) { return record("cd_reset", {mode}, 1); }
uint32_t fake_cd_sync(uint32_t mode, uint8_t* result) {
  return record("cd_sync", {mode, addr(result)}, 2);
}
// Commands keep their parameter block's first word.
uint32_t fake_cd_control(uint32_t command, uint8_t* param, uint8_t* result) {
  // Only marks the pause; the completion callback comes at a later blank tick, whatever value is
  // returned here.
  if (command == 9) g_test->pause_pending = true;
  return record("cd_control", {command, addr(param), addr(result), word_at(param)}, 1);
}
uint32_t fake_cd_control_b(uint32_t command, uint8_t* param, uint8_t* result) {
  // From this command on, the blank tick delivers sectors.
  if (command == 27) g_test->reading = true;
  return record("cd_control_b", {command, addr(param), addr(result), word_at(param)}, 1);
}
// The four volume bytes.
uint32_t fake_cd_mix(uint8_t* volumes) {
  return record("cd_mix", {addr(volumes), volumes[0], volumes[1], volumes[2], volumes[3]}, 1);
}
uint32_t fake_cd_get_sector(void* dst, uint32_t words) {
  const std::vector<uint8_t>& s = g_test->current_sector;
  // Limited to the sector's own size: 512 words copy all 2048 bytes, and a larger request copies
  // no more.
  memcpy(dst, s.data(), std::min<size_t>(size_t(words) * 4, s.size()));
  return record("cd_get_sector", {addr(dst), words}, 1);
}
cd_callback_fn fake_cd_sync_callback(cd_callback_fn fn) {
  // Only whether a handler was given is recorded (1 or 0), since a host function has no guest
  // address. The previous handler is returned.
  record("cd_sync_callback", {fn != nullptr}, 0);
  return std::exchange(g_test->cd_sync_fn, fn);
}
cd_callback_fn fake_cd_ready_callback(cd_callback_fn fn) {
  record("cd_ready_callback", {fn != nullptr}, 0);
  return std::exchange(g_test->cd_ready_fn, fn);
}

uint32_t fake_reset_graph(uint32_t mode) { return record("gpu_reset_graph", {mode}, 0); }
uint32_t fake_set_disp_mask(uint32_t on) { return record("gpu_set_disp_mask", {on}, 0); }
uint32_t fake_draw_sync(uint32_t mode) { return record("gpu_draw_sync", {mode}, 0); }
// The RECT's address and fields, then the pixels' address.
uint32_t fake_load_image(void* rect, void* pixels) {
  std::vector<uint32_t> args = rect_words(rect);
  args.push_back(addr(pixels));
  return record("gpu_load_image", args, 0);
}
// A forward ordering table, as the graphics library builds it.
void* fake_clear_otag(void* ot, uint32_t n) {
  uint32_t base = addr(ot);
  for (uint32_t i = 0; i < n; ++i) {
    // A link holds the low 24 bits of the next entry's address, and 0xFFFFFF ends the chain. With
    // the table at 0x8005B618, entry 0 gets 0x05B61C.
    uint32_t link = i + 1 < n ? (base + 4 * (i + 1)) & 0xFFFFFF : 0xFFFFFF;
    memcpy(static_cast<uint8_t*>(ot) + 4 * i, &link, 4);
  }
  record("gpu_clear_otag", {base, n}, 0);
  return ot;
}
// The RECT's address and fields, then the colour.
uint32_t fake_clear_image(void* rect, uint32_t r, uint32_t g, uint32_t b) {
  std::vector<uint32_t> args = rect_words(rect);
  args.insert(args.end(), {r, g, b});
  return record("gpu_clear_image", args, 0);
}
// The table's address, then every primitive linked into it, in drawing
// order.
void fake_draw_otag(void* ot) {
  g_test->blank_at_draw.push_back(vblank_count());
  uint32_t table = addr(ot);
  std::vector<uint32_t> args = {table};
  uint32_t at = table;
  // The bound keeps a chain that loops back on itself from hanging the test.
  for (int n = 0; n < 100000; ++n) {
    uint32_t link = word_at(guest_ptr(at)) & 0xFFFFFF;
    if (link == 0xFFFFFF) break;
    // Links lack the top byte, so it is put back: 0x05B61C becomes 0x8005B61C.
    at = 0x80000000 | link;
    // Addresses inside the table's 32 bytes (eight entries) are links, not primitives, and are
    // left out. A frame with nothing linked in therefore records the table alone.
    if (at < table || at >= table + 32) args.push_back(at);
  }
  record("gpu_draw_otag", args, 0);
  // Thrown after recording, so the last frame is in the log too. With frames_left at 0 nothing is
  // thrown, and the boot runs until it leaves by itself.
  if (g_test->frames_left > 0 && --g_test->frames_left == 0) throw frames_done{};
}
void* fake_put_draw_env(void* env) {
  record("gpu_put_draw_env", {addr(env)}, 0);
  return env;
}
void* fake_put_disp_env(void* env) {
  record("gpu_put_disp_env", {addr(env)}, 0);
  return env;
}
void fake_pad_init(uint32_t b1, uint32_t l1, uint32_t b2, uint32_t l2) {
  record("pad_init", {b1, l1, b2, l2}, 0);
}
void fake_pad_set_started(int on) { record("pad_set_started", {uint32_t(on)}, 0); }

// The drive at every blank: a pause finishes (the CdSync callback), and
// while the movie reads, the next sectors arrive (the CdReady callback).
void fake_cd_vblank_tick() {
  BootTest* t = g_test;
  static const uint8_t kResult[8] = {};
  if (t->pause_pending && t->cd_sync_fn) {
    // Cleared before the callback, so a pause requested from inside it stays pending for a later
    // blank.
    t->pause_pending = false;
    t->cd_sync_fn(2, kResult);
  }
  for (size_t k = 0; k < t->sectors_per_blank; ++k) {
    // Checked again for every sector, because the callback may remove itself after any of them.
    if (!t->reading || !t->cd_ready_fn || t->next_disc_sector >= t->disc_sectors.size()) break;
    // The sector must be in place before the callback runs, since the handler fetches it through
    // cd_get_sector.
    t->current_sector = t->disc_sectors[t->next_disc_sector++];
    t->cd_ready_fn(1, kResult);
  }
}

// The executable's own routines: recorded under their binding's name.
uint64_t fake_interpreter(uint32_t address, const uint32_t* args8) {
  if (g_test->real_interpreter) return mips_cpu(address, args8);
  const char* name = "unknown routine";
  for (const port::boot_binding_info& b : port::kBootBindings)
    if (b.address == address) name = b.name;
  // All eight argument words are recorded whatever the routine takes, so expectations on whole
  // argument lists need eight values.
  return record(name, std::vector<uint32_t>(args8, args8 + 8), 0);
}

}  // namespace

void BootTest::SetUp() {
  ClockTest::SetUp();
  g_test = this;
  // This state outlives a single test, so it is reset here as well as in TearDown.
  kernel_events_reset_for_tests();
  mips_native_reset_for_tests();
  mips_cpu_set_call_hook(nullptr);
  hwreg_reset();
  hwreg_device_models() = {};
  port::this_thread_runtime() = {};

  import_device_services& d = import_devices();
  // Drops entries from earlier use; those not assigned below keep their default value.
  d = {};
  d.cd_init = fake_cd_init;
  d.cd_reset = fake_cd_reset;
  d.cd_sync = fake_cd_sync;
  d.cd_control = fake_cd_control;
  d.cd_control_b = fake_cd_control_b;
  d.cd_mix = fake_cd_mix;
  d.cd_get_sector = fake_cd_get_sector;
  d.cd_sync_callback = fake_cd_sync_callback;
  d.cd_ready_callback = fake_cd_ready_callback;
  d.gpu_reset_graph = fake_reset_graph;
  d.gpu_set_disp_mask = fake_set_disp_mask;
  d.gpu_draw_sync = fake_draw_sync;
  d.gpu_load_image = fake_load_image;
  d.gpu_clear_otag = fake_clear_otag;
  d.gpu_clear_image = fake_clear_image;
  d.gpu_draw_otag = fake_draw_otag;
  d.gpu_put_draw_env = fake_put_draw_env;
  d.gpu_put_disp_env = fake_put_disp_env;
  d.pad_init = fake_pad_init;
  d.pad_set_started = fake_pad_set_started;
  vblank_device_services().cd_vblank_tick = fake_cd_vblank_tick;
  port_interp_set_runner(fake_interpreter);

  port::boot_set_module({&boot::kModule, boot::Boot_main});
  port::boot_memory_create(&inst_);
}

void BootTest::TearDown() {
  // Releasing twice is harmless: a test may have released the instance.
  port::boot_memory_release(&inst_);
  port::boot_set_module({});
  port_interp_set_runner(nullptr);
  import_devices() = {};
  hwreg_device_models() = {};
  hwreg_reset();
  kernel_events_reset_for_tests();
  mips_native_reset_for_tests();
  port::this_thread_runtime() = {};
  g_test = nullptr;
  ClockTest::TearDown();
}

uint32_t BootTest::call_words(uint32_t address, std::initializer_list<uint32_t> words) {
  port_args args;
  size_t i = 0;
  for (uint32_t w : words) args.w[i++] = w;
  uint32_t sp = m()->globals[0];
  uint32_t result = 0;
  // An address without a routine fails the test and yields 0 instead of ending the run.
  if (!port::module_dispatch(m(), address, &args, &result)) {
    ADD_FAILURE() << "no boot routine at 0x" << std::hex << address;
    return 0;
  }
  EXPECT_EQ(m()->globals[0], sp) << "guest stack pointer after the call at 0x" << std::hex
                                 << address;
  EXPECT_EQ(port::this_thread_runtime().depth, 0u) << "call depth after the call";
  return result;
}

void BootTest::run_main(int frames) {
  frames_left = frames;
  uint32_t sp = m()->globals[0];
  try {
    boot::Boot_main(m());
    ADD_FAILURE() << "Boot_main returned";
  } catch (const frames_done&) {
  }
  // The exception left Boot_main in mid-frame, so this also checks that unwinding restored the
  // guest stack pointer and, below, the call depth.
  EXPECT_EQ(m()->globals[0], sp);
  EXPECT_EQ(port::this_thread_runtime().depth, 0u);
}

void BootTest::fill(uint32_t a, uint32_t count, uint8_t value) {
  for (uint32_t i = 0; i < count; ++i) poke8(a + i, value);
}

std::vector<uint8_t> BootTest::bytes(uint32_t a, uint32_t count) {
  std::vector<uint8_t> out(count);
  for (uint32_t i = 0; i < count; ++i) out[i] = uint8_t(peek8(a + i));
  return out;
}

void BootTest::put_string(uint32_t a, const std::string& s) {
  // Runs one step past the text to write the terminating zero: "AB" takes three bytes.
  for (size_t i = 0; i <= s.size(); ++i) poke8(a + uint32_t(i), i < s.size() ? uint8_t(s[i]) : 0);
}

void BootTest::set_steps(std::initializer_list<uint32_t> routines) {
  uint32_t i = 0;
  // Entries beyond the list keep their contents. The table has room for nine words before
  // kSplashPalette.
  for (uint32_t r : routines) poke32(kStepRoutines + 4 * i++, r);
}

void BootTest::set_requests(std::initializer_list<uint32_t> routines) {
  uint32_t i = 0;
  // Six words fit before kStepRoutines; a seventh would overwrite the first step.
  for (uint32_t r : routines) poke32(kRequestRoutines + 4 * i++, r);
}

std::vector<uint8_t> BootTest::sector(uint32_t number, uint32_t count, uint32_t frame,
                                      uint8_t fill) {
  // The first 32 bytes become the header and the other 2016 keep `fill`. Fields are written low
  // byte first, so frame 145 is stored as 0x91, 0, 0, 0; `number` and `count` keep only their low
  // 16 bits.
  std::vector<uint8_t> s(kSectorBytes, fill);
  auto put16 = [&](size_t at, uint32_t v) {
    s[at] = uint8_t(v);
    s[at + 1] = uint8_t(v >> 8);
  };
  put16(0, 0x0160);
  put16(2, 0x8001);
  put16(4, number);
  put16(6, count);
  for (int i = 0; i < 4; ++i) s[8 + i] = uint8_t(frame >> (8 * i));
  // Zeroes the rest of the header, so that `fill` shows up only in the payload.
  for (size_t i = 12; i < 32; ++i) s[i] = 0;
  return s;
}

// Returns copies in call order, and an empty list when the name was never called.
std::vector<device_call> BootTest::calls_of(const std::string& name) const {
  std::vector<device_call> out;
  for (const device_call& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

std::vector<std::string> BootTest::call_names() const {
  std::vector<std::string> out;
  for (const device_call& c : calls) out.push_back(c.name);
  return out;
}

}  // namespace boot_test
