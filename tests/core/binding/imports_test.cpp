/*
 * Checks the path of a game import from its stub through the dispatcher to whatever answers it: a
 * test responder, the hook table, a host handler or the interpreter. Fakes placed in the device
 * table and a global log show which step took a call and how its words and pointers were
 * translated. Further tests cover guest callbacks, thread stacks, the call trace and the agreement
 * between the served table and the import lists. The fakes write to globals shared by the tests,
 * so a check on them only makes sense right after the call it belongs to.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/runtime/hook_addresses.h"
#include "port/core/console/kernel.h"
#include "port/core/console/thread_hooks.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "tests/core/binding/runtime_fixture.h"

namespace imports_test {

using namespace runtime_test;

namespace {

// ---- what reached the dispatcher ------------------------------------------------

struct dispatched {
  uint32_t address;
  // Kept as a pointer, not a string, so that a test can check which module's array it came from as
  // well as its text.
  const char* name;
  // A copy, because the responder gets only a pointer to the caller's words.
  port_args args;
};
std::vector<dispatched> g_dispatched;

// Returning 1 ends the dispatch here, so no hook, host handler or interpreter runs. 0x5A5A is the
// sign that this function gave the answer.
int answer_everything(uint32_t address, const char* name, const port_args* args,
                      uint32_t* result) {
  g_dispatched.push_back({address, name, *args});
  *result = 0x5A5A;
  return 1;
}

class ImportTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_dispatched.clear();
  }
};

// Compares text, so a name from any array matches. Returns null when the list has no such import,
// which callers must check.
const port::import_stub_info* stub_named(const char* name) {
  for (const port::import_stub_info& s : kapu::kImports)
    if (strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

// ---- the stubs -----------------------------------------------------------------------

TEST_F(ImportTest, EveryStubPassesItsAddressOwnNameAndOnlyItsWords) {
  import_set_test_responder(answer_everything);
  uint32_t words[kArgWords];
  // Nonzero in each place, so a word passed beyond the stub's count cannot pass for a zero. A stub
  // of two words must deliver 0x100, 0x101 and then zeros.
  for (int i = 0; i < kArgWords; ++i) words[i] = 0x100 + uint32_t(i);
  for (const port::import_stub_info& s : kapu::kImports) {
    g_dispatched.clear();
    EXPECT_EQ(s.stub(m(), words), 0x5A5Au) << s.name;
    ASSERT_EQ(g_dispatched.size(), 1u) << s.name;
    const dispatched& d = g_dispatched[0];
    EXPECT_EQ(d.address, s.address) << s.name;
    // Compares pointers, not text.
    EXPECT_EQ(d.name, s.name) << "the stub hands over the module's own string";
    for (uint32_t k = 0; k < kArgWords; ++k)
      EXPECT_EQ(d.args.w[k], k < s.words ? words[k] : 0u) << s.name << " word " << k;
  }
}

TEST_F(ImportTest, TheListHoldsTheRoutinesWithTheirAddressesAndWordCounts) {
  struct row {
    const char* name;
    uint32_t address, words;
  };
  // The first two rows have address 0: such pseudo-imports have no guest address and are told
  // apart by name.
  const row rows[] = {
      {"port_asm_run", 0, 2},           {"port_vblank_idle", 0, 0},
      {"VSync", 0x80076A84, 1},         {"OpenEvent", 0x8007FED0, 4},
      {"InitPAD", 0x80080254, 4},       {"func_8002FEA4", 0x8002FEA4, 4},
      {"func_80043294", 0x80043294, 3}, {"SetDefDrawEnv", 0x8007C384, 5},
      {"SetDrawMode", 0x8007DF38, 5},   {"func_801D816C", 0x801D816C, 0},
  };
  for (const row& r : rows) {
    const port::import_stub_info* s = stub_named(r.name);
    ASSERT_NE(s, nullptr) << r.name;
    EXPECT_EQ(s->address, r.address) << r.name;
    EXPECT_EQ(s->words, r.words) << r.name;
  }
  // Counts the pseudo-imports, so another entry with address 0 cannot slip in unnoticed. The total
  // below does the same for the whole list.
  int at_zero = 0;
  for (const port::import_stub_info& s : kapu::kImports) at_zero += s.address == 0;
  EXPECT_EQ(at_zero, 2);
  EXPECT_EQ(std::size(kapu::kImports), 151u);
}

// ---- the dispatcher's order -------------------------------------------------------------

uint32_t record_override(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  // Logs the call under the name "override" and does not run the original. Its 99 must not reach
  // the caller, who gets 0 from the hook table.
  g_dispatched.push_back({port::kHookMoveAlongHeading, "override", {{a0, a1, a2, a3}}});
  return 99;
}
uint32_t fake_draw_sync(uint32_t mode) { return 40 + mode; }

TEST_F(ImportTest, HookThenHostHandlerThenInterpreter) {
  // One call for each step of the order. The checks between them show that an earlier step which
  // takes the call keeps it from the later ones.
  hook_set_override(port::kHookMoveAlongHeading, record_override);
  import_devices().gpu_draw_sync = fake_draw_sync;

  // Hookable: the override runs and the caller gets 0.
  EXPECT_EQ(kapu::func_8002FEA4(m(), 1, 2, 3, 4), 0u);
  ASSERT_EQ(g_dispatched.size(), 1u);
  EXPECT_EQ(g_dispatched[0].args.w[3], 4u);
  // Served: the host handler's result.
  EXPECT_EQ(kapu::DrawSync(m(), 2), 42u);
  EXPECT_TRUE(g_interp_calls.empty());
  // Anything else: the interpreter with the first eight words, its low word.
  EXPECT_EQ(kapu::SetDefDrawEnv(m(), 1, 2, 3, 4, 5), 0xC384u);
  ASSERT_EQ(g_interp_calls.size(), 1u);
  EXPECT_EQ(g_interp_calls[0].address, 0x8007C384u);
  // Five words were passed, and the interpreter's eight are filled up with zeros.
  EXPECT_EQ(g_interp_calls[0].args, (std::vector<uint32_t>{1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST_F(ImportTest, TestResponderAnswersBeforeTheHookTable) {
  // Both could answer this address. The name tells them apart: the responder logs the stub's own,
  // the override would log "override".
  hook_set_override(port::kHookMoveAlongHeading, record_override);
  import_set_test_responder(answer_everything);
  EXPECT_EQ(kapu::func_8002FEA4(m(), 1, 2, 3, 4), 0x5A5Au);
  ASSERT_EQ(g_dispatched.size(), 1u);
  EXPECT_STREQ(g_dispatched[0].name, "func_8002FEA4");
}

// ---- argument and result translation ----------------------------------------------------

void* g_seen[4];
// The plain number a fake received, kept apart from the translated pointers in g_seen.
uint32_t g_seen_word;
uint32_t fake_load_image(void* rect, void* pixels) {
  g_seen[0] = rect;
  g_seen[1] = pixels;
  return 0;
}
void* fake_clear_otag_r(void* ot, uint32_t n) {
  g_seen[0] = ot;
  g_seen_word = n;
  // Returns the address of the last of n four-byte entries. Null is passed on as null, so the test
  // can see how an empty result is turned back into a guest address.
  return ot ? static_cast<uint8_t*>(ot) + 4 * (n - 1) : nullptr;
}
uint32_t fake_cd_control(uint32_t command, uint8_t* param, uint8_t* result) {
  g_seen[0] = param;
  g_seen[1] = result;
  g_seen_word = command;
  return 1;
}
uint32_t g_pad_words[4];
// Takes plain numbers where the other fakes take pointers, because these buffers arrive as guest
// addresses.
void fake_pad_init(uint32_t b1, uint32_t l1, uint32_t b2, uint32_t l2) {
  g_pad_words[0] = b1;
  g_pad_words[1] = l1;
  g_pad_words[2] = b2;
  g_pad_words[3] = l2;
}

TEST_F(ImportTest, GuestPointersArriveTranslatedAndZeroAsNone) {
  import_devices().gpu_load_image = fake_load_image;
  import_devices().cd_control = fake_cd_control;

  // Guest address 0 must become a null pointer and not the start of RAM, although other low
  // addresses do fold onto RAM.
  EXPECT_EQ(kapu::LoadImage(m(), 0, 0x00012340), 0u);
  EXPECT_EQ(g_seen[0], nullptr);
  EXPECT_EQ(g_seen[1], host(0x80012340)) << "the low mirror folds onto RAM";

  EXPECT_EQ(kapu::CdControl(m(), 2, 0xA0012000, 0), 1u);
  EXPECT_EQ(g_seen[0], host(0x80012000)) << "the uncached mirror folds onto RAM";
  EXPECT_EQ(g_seen[1], nullptr);
  EXPECT_EQ(g_seen_word, 2u);

}

TEST_F(ImportTest, PadBuffersArriveAsGuestAddresses) {
  import_devices().pad_init = fake_pad_init;
  // The second buffer starts 16 bytes before the end of memory at 0x80E20000 and is 33 bytes long,
  // so it does not fit. InitPAD accepts it all the same.
  EXPECT_EQ(kapu::InitPAD(m(), 0x1F800010, 34, 0x80E1FFF0, 33), 0u);
  EXPECT_EQ(g_pad_words[0], 0x1F800010u);
  EXPECT_EQ(g_pad_words[1], 34u);
  EXPECT_EQ(g_pad_words[2], 0x80E1FFF0u) << "checked at delivery, not at InitPAD";
  EXPECT_EQ(g_pad_words[3], 33u);
}

TEST_F(ImportTest, PointerResultsReturnAsGuestAddresses) {
  import_devices().gpu_clear_otag_r = fake_clear_otag_r;
  // Eight entries put the last one at 0x80012000 + 4 * 7 = 0x8001201C. The fake returned a host
  // pointer, so this also checks the way back to a guest address.
  EXPECT_EQ(kapu::ClearOTagR(m(), 0x80012000, 8), 0x8001201Cu);
  EXPECT_EQ(g_seen[0], host(0x80012000));
  EXPECT_EQ(g_seen_word, 8u);
  EXPECT_EQ(kapu::ClearOTagR(m(), 0, 8), 0u) << "a null result is the guest's 0";
}

TEST_F(ImportTest, UnsupportedPseudoImportStopsTheRun) {
  port_args args;
  testing::internal::CaptureStderr();
  // With address 0 only the name can select a routine, and an unknown one stops the run with code
  // 1 instead of returning a value.
  EXPECT_STOP(1, import_dispatch(ctx(), 0, "port_no_such_routine", &args));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("port: game64: unsupported import port_no_such_routine\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find("port: stopping (unbound game import)"), std::string::npos) << err;
}

TEST_F(ImportTest, PseudoImportsAreToldApartByName) {
  struct abs_case {
    uint32_t in, out;
  };
  // The smallest integer has no positive counterpart in 32 bits and comes back unchanged,
  // 0x80000000.
  const abs_case cases[] = {{5, 5}, {uint32_t(-5), 5}, {0, 0}, {uint32_t(INT_MIN), uint32_t(INT_MIN)}};
  const char abs_name[] = "abs";  // an overlay's own string
  for (const abs_case& c : cases) {
    port_args args;
    args.w[0] = c.in;
    EXPECT_EQ(import_dispatch(ctx(), 0, abs_name, &args), c.out) << c.in;
  }
  EXPECT_EQ(kapu::port_vblank_idle(m()), 0u);
  EXPECT_TRUE(g_interp_calls.empty());
}

// An overlay's own pseudo-import names, as its import list and its stubs
// share them.
const char kOwnAbs[] = "abs";
// Separate arrays, so the dispatcher receives pointers that differ from those of the main module's
// own names.
const char kOwnMul[] = "MulMatrix2";
const char kOwnUnknown[] = "port_no_such_routine";

// Fills the stub field of hand-made import rows. The tests call import_dispatch directly, so it is
// not run.
uint32_t list_stub(module_instance*, const uint32_t*) { return 0; }

TEST_F(ImportTest, PseudoImportsOfACheckedListAnswerThroughTheirOwnNames) {
  const port::import_stub_info list[] = {
      {kOwnAbs, 0, 1, list_stub},
      {kOwnMul, 0, 2, list_stub},
      {kOwnUnknown, 0, 0, list_stub},
  };
  port::module_def def{};
  def.name = "q5_st07";
  def.imports = list;
  def.import_count = std::size(list);
  import_check_list(&def);  // an unknown name does not stop the binding

  struct call_case {
    const char* name;
    uint32_t a0, a1, result;
  };
  // The names alternate so that an answer kept from one call cannot serve the next. 0xFFFFFF85 is
  // -123, whose absolute value is 0x7B. MulMatrix2 returns the address of its second matrix.
  const call_case cases[] = {
      {kOwnAbs, 0xFFFFFF85, 0, 0x7B},
      {kOwnAbs, 0x12345678, 0, 0x12345678},
      {kOwnMul, 0x80012000, 0x80012100, 0x80012100},
      {kOwnAbs, 0x80000001, 0, 0x7FFFFFFF},
  };
  for (const call_case& c : cases) {
    port_args args;
    args.w[0] = c.a0;
    args.w[1] = c.a1;
    EXPECT_EQ(import_dispatch(ctx(), 0, c.name, &args), c.result) << c.name << " " << c.a0;
  }
  EXPECT_TRUE(g_interp_calls.empty());

  // The unknown name got through the list check above and stops the run only now, when it is
  // called.
  port_args none;
  testing::internal::CaptureStderr();
  EXPECT_STOP(1, import_dispatch(ctx(), 0, kOwnUnknown, &none));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("port: game64: unsupported import port_no_such_routine\n"), std::string::npos)
      << err;
}

// MulMatrix2(m0, m1): m1 = m0 x m1 on the 3 x 3 parts in 4.12, each sum
// shifted right by 12 (toward minus infinity) and saturated to i16.
TEST_F(ImportTest, MulMatrix2MultipliesIntoItsSecondMatrix) {
  using matrix = std::array<int16_t, 9>;
  struct mul_case {
    const char* what;
    matrix m0, m1, product;
  };
  // Row by column: the first element is (4096 * 4096 + 2048 * 4096) >> 12 = 6144. For the
  // fraction, -1 >> 12 stays -1 while 1 >> 12 is 0. In the last case -32768 * -32768 taken twice
  // is 2147483648, one more than a signed 32-bit sum can hold, and must still saturate to 32767.
  const mul_case cases[] = {
      {"identity keeps m0",
       {100, -200, 300, 4096, 5, -6, 7, 8, -32768},
       {4096, 0, 0, 0, 4096, 0, 0, 0, 4096},
       {100, -200, 300, 4096, 5, -6, 7, 8, -32768}},
      {"row by column",
       {4096, 2048, 0, 0, 0, 0, 0, 0, 0},
       {4096, 0, 8192, 4096, 8192, -4096, 0, 0, 0},
       {6144, 4096, 6144, 0, 0, 0, 0, 0, 0}},
      {"a fraction drops toward minus infinity",
       {-1, 0, 0, 0, 1, 0, 0, 0, 0},
       {1, 0, 0, 0, 1, 0, 0, 0, 0},
       {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"sums saturate",
       {32767, 32767, 0, -32768, -32768, 0, 0, 0, 0},
       {32767, -32768, 0, 32767, -32768, 0, 0, 0, 0},
       {32767, -32768, 0, -32768, 32767, 0, 0, 0, 0}},
  };
  constexpr uint32_t kM0 = 0x80012000, kM1 = 0x80012100;
  for (const mul_case& c : cases) {
    std::memcpy(host(kM0), c.m0.data(), sizeof(matrix));
    std::memcpy(host(kM1), c.m1.data(), sizeof(matrix));
    // The nine elements take 18 bytes, and these 14 fill the structure up to 32. The check below
    // reads the last of them.
    std::memset(host(kM1 + sizeof(matrix)), 0xA5, 14);  // the translation stays
    port_args args;
    args.w[0] = kM0;
    args.w[1] = kM1;
    EXPECT_EQ(import_dispatch(ctx(), 0, "MulMatrix2", &args), kM1) << c.what;
    matrix got;
    std::memcpy(got.data(), host(kM1), sizeof(matrix));
    EXPECT_EQ(got, c.product) << c.what;
    EXPECT_EQ(host(kM1 + sizeof(matrix))[13], 0xA5) << c.what;
    // The first matrix is input only and must come back as it was written.
    matrix m0;
    std::memcpy(m0.data(), host(kM0), sizeof(matrix));
    EXPECT_EQ(m0, c.m0) << c.what;
  }
  EXPECT_TRUE(g_interp_calls.empty());
}

TEST_F(ImportTest, AHostRoutineNotBuiltYetNamesItselfAndStops) {
  testing::internal::CaptureStderr();
  // No cd_init handler is set here. A served routine without its handler stops the run and does
  // not fall through to the interpreter.
  EXPECT_STOP(1, kapu::CdInit(m()));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("CdInit needs the host routine cd_init"), std::string::npos) << err;
}

// ---- strcpy and strcat -------------------------------------------------------------------

TEST_F(ImportTest, StrcpyAndStrcatCopyInsideGuestMemory) {
  put_text(0x80012000, "sky");
  put_text(0x80012100, "rift");
  put_text(0x80012200, "XXXXXXXXXX");
  // The source is given by its low mirror, 0x00012000, and is the "sky" written at 0x80012000. The
  // result is the destination address as the caller passed it.
  EXPECT_EQ(kapu::strcpy(m(), 0x80012200, 0x00012000), 0x80012200u);
  EXPECT_STREQ(reinterpret_cast<char*>(host(0x80012200)), "sky");
  // "sky" and its terminator fill offsets 0 to 3, so offset 4 is the first byte that must keep its
  // X.
  EXPECT_EQ(host(0x80012204)[0], 'X') << "nothing past the terminator";
  EXPECT_EQ(kapu::strcat(m(), 0x80012200, 0x80012100), 0x80012200u);
  EXPECT_STREQ(reinterpret_cast<char*>(host(0x80012200)), "skyrift");
  // A source that ends exactly at the end of memory still fits.
  put_text(guest_memory_size() - 3, "ab");
  // "ab" and its terminator take exactly the last three bytes, so the limit check must allow a
  // string that ends on the boundary.
  EXPECT_EQ(kapu::strcpy(m(), 0x80012300, guest_memory_size() - 3), 0x80012300u);
  EXPECT_STREQ(reinterpret_cast<char*>(host(0x80012300)), "ab");
}

using ImportDeathTest = ImportTest;

TEST_F(ImportDeathTest, StrcpyPastTheEndOfMemoryIsRefused) {
  // The first address past guest RAM. Each block below runs in a child process, so what it writes
  // to memory is gone afterwards and the next block sets up its own text.
  const uint32_t end = 0x80E20000;
  // A source without its terminator before the end of memory.
  EXPECT_DEATH(
      {
        for (uint32_t a = end - 4; a < end; ++a) port::store_u8(m(), a, 'a');
        kapu::strcpy(m(), 0x80012000, end - 4);
      },
      literal("strcpy: string at 0x80E1FFFC runs past the end of guest memory"));
  // A scratchpad string must end inside the scratchpad's 1 KiB.
  EXPECT_DEATH(
      {
        for (uint32_t a = 0x1F8003FC; a < 0x1F800404; ++a) port::store_u8(m(), a, 'a');
        kapu::strcpy(m(), 0x80012000, 0x1F8003FC);
      },
      literal("strcpy: string at 0x1F8003FC runs past the end of guest memory"));
  // A destination whose copy would pass the end.
  EXPECT_DEATH(
      {
        put_text(0x80012000, "hello");
        kapu::strcpy(m(), end - 3, 0x80012000);
      },
      literal("strcpy: destination 0x80E1FFFD (6 bytes) outside guest memory"));
  // Zero counts as no destination and is refused; it does not fold onto the start of RAM as other
  // low addresses do.
  EXPECT_DEATH(
      {
        put_text(0x80012000, "hello");
        kapu::strcpy(m(), 0, 0x80012000);
      },
      literal("strcpy: destination 0x00000000 (6 bytes) outside guest memory"));
  // The size checked for strcat covers the text already there: 3 for "abc", 5 for "hello" and 1
  // for the terminator make 9 bytes, with only 8 left.
  EXPECT_DEATH(
      {
        put_text(0x80012000, "hello");
        put_text(end - 8, "abc");
        kapu::strcat(m(), end - 8, 0x80012000);
      },
      literal("strcat: destination 0x80E1FFF8 (9 bytes) outside guest memory"));
}

// ---- guest callbacks ---------------------------------------------------------------------

cd_callback_fn g_cd_sync_fn, g_cd_ready_fn;
// Hands back the previous callback, as the device routine it stands in for is declared to do. The
// test reads the global to see which host function was installed.
cd_callback_fn set_cd_sync(cd_callback_fn fn) {
  cd_callback_fn old = g_cd_sync_fn;
  g_cd_sync_fn = fn;
  return old;
}
cd_callback_fn set_cd_ready(cd_callback_fn fn) {
  cd_callback_fn old = g_cd_ready_fn;
  g_cd_ready_fn = fn;
  return old;
}

TEST_F(ImportTest, VSyncCallbackRemembersTheGuestRoutineAndZeroRemovesIt) {
  // The guest sees only its own routine addresses: each call returns the one set before, and 0
  // when there was none. The host side has one fixed callback that looks up the remembered
  // address.
  EXPECT_EQ(kapu::VSyncCallback(m(), kMainAdd), 0u);
  // Setting the callback that is already installed returns it, which reads the current value
  // without changing it.
  EXPECT_EQ(kernel_vsync_callback(guest_callback_vsync), guest_callback_vsync);
  guest_callback_vsync();  // compiled: the main module's dispatch
  // The compiled function records the stack pointer it ran with, so a nonzero value shows that it
  // was called.
  EXPECT_NE(g_main_sp_seen, 0u);
  EXPECT_TRUE(g_interp_calls.empty());

  EXPECT_EQ(kapu::VSyncCallback(m(), kUncompiled), kMainAdd);
  guest_callback_vsync();  // not compiled: the interpreter, all words 0
  ASSERT_EQ(g_interp_calls.size(), 1u);
  EXPECT_EQ(g_interp_calls[0].address, kUncompiled);
  EXPECT_EQ(g_interp_calls[0].args, std::vector<uint32_t>(8, 0));

  EXPECT_EQ(kapu::VSyncCallback(m(), 0), kUncompiled);
  // Null is returned as the previous callback, so the host one had already been taken out.
  EXPECT_EQ(kernel_vsync_callback(nullptr), nullptr) << "VSyncCallback(0) removes the host callback";
}

TEST_F(ImportTest, CdCallbacksPassStatusAndTheirResultBytes) {
  import_devices().cd_sync_callback = set_cd_sync;
  import_devices().cd_ready_callback = set_cd_ready;
  EXPECT_EQ(kapu::CdSyncCallback(m(), kUncompiled), 0u);
  // A different address from the sync routine, so the log can show that the two callbacks are not
  // mixed up.
  EXPECT_EQ(kapu::CdReadyCallback(m(), kUncompiled + 4), 0u);
  ASSERT_EQ(g_cd_sync_fn, guest_callback_cd_sync);
  ASSERT_EQ(g_cd_ready_fn, guest_callback_cd_ready);

  const uint8_t bytes[8] = {0x22, 1, 2, 3, 4, 5, 6, 7};
  // Only the low byte of the status goes to the guest: 0x1102 arrives as 0x02. The host bytes are
  // copied to a fixed guest address, and that address is the second word.
  g_cd_sync_fn(0x1102, bytes);
  g_cd_ready_fn(0x01, bytes);
  g_cd_ready_fn(0x05, nullptr);
  ASSERT_EQ(g_interp_calls.size(), 3u);
  EXPECT_EQ(g_interp_calls[0].address, kUncompiled);
  EXPECT_EQ(g_interp_calls[0].args[0], 0x02u) << "the status's low byte";
  EXPECT_EQ(g_interp_calls[0].args[1], kCdSyncResultAddress);
  EXPECT_EQ(g_interp_calls[1].address, kUncompiled + 4);
  EXPECT_EQ(g_interp_calls[1].args[1], kCdReadyResultAddress);
  EXPECT_EQ(g_interp_calls[2].args[1], 0u) << "no result bytes: a1 = 0";
  EXPECT_EQ(memcmp(host(kCdSyncResultAddress), bytes, 8), 0);
  // The later ready call had no bytes, and the eight from the call before it are still in place.
  EXPECT_EQ(memcmp(host(kCdReadyResultAddress), bytes, 8), 0);

  EXPECT_EQ(kapu::CdSyncCallback(m(), 0), kUncompiled);
  EXPECT_EQ(g_cd_sync_fn, nullptr);
  // Binding the runtime forgets the remembered routines.
  kapu::CdReadyCallback(m(), kUncompiled);
  // A fresh binding starts without remembered routines, so the next call reports 0 and not
  // kUncompiled.
  port_runtime_bind(ctx());
  EXPECT_EQ(kapu::CdReadyCallback(m(), 0), 0u);
}

// ---- threads ---------------------------------------------------------------------------

TEST_F(ImportTest, OpenThGivesEachSlotItsGuestStackAtTheTopOfMemory) {
  const uint32_t main_sp = m()->globals[0];
  std::vector<uint32_t> handles;
  // Slot 0 belongs to the running thread, which leaves seven to open. The handle is 0xFF000000
  // with the slot number in its low bits.
  for (uint32_t slot = 1; slot <= 7; ++slot) {
    uint32_t h = kapu::OpenTh(m(), 0x80030000, 0x801FFF00, 0);
    ASSERT_EQ(h, 0xFF000000u | slot);
    handles.push_back(h);
    EXPECT_EQ(m()->globals[0], main_sp) << "the running thread's stack pointer stays";
  }
  // With the seven slots taken, another request returns 0xFFFFFFFF.
  EXPECT_EQ(kapu::OpenTh(m(), 0x80030000, 0, 0), 0xFFFFFFFFu);
  // Switching to a slot loads the stack pointer OpenTh gave it.
  const uint32_t expect[] = {0x80E20000, 0x80DE0000, 0x80DA0000, 0x80D60000,
                             0x80D20000, 0x80CE0000, 0x80CA0000};
  for (int slot = 1; slot <= 7; ++slot) {
    port_thread_switch_sp(0, slot);
    EXPECT_EQ(m()->globals[0], expect[slot - 1]) << slot;
    // Switching back must restore the main thread's own stack pointer, which the first switch
    // replaced.
    port_thread_switch_sp(slot, 0);
    EXPECT_EQ(m()->globals[0], main_sp);
  }
  for (uint32_t h : handles) EXPECT_EQ(kapu::CloseTh(m(), h), 1u);
}

// ---- interpreter hook and binding ---------------------------------------------------------

TEST_F(ImportTest, InterpreterHookOffersHookTableThenMainDispatch) {
  hook_set_override(port::kHookMoveAlongHeading, record_override);
  // Only the first two words are set. The override ignores their values, and the compiled function
  // adds them to 11.
  uint32_t args[kArgWords] = {5, 6};
  uint64_t result = 77;
  EXPECT_EQ(port_interp_call_hook(port::kHookMoveAlongHeading, args, &result), 1);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(g_dispatched.size(), 1u);
  EXPECT_EQ(port_interp_call_hook(kMainAdd, args, &result), 1);
  EXPECT_EQ(result, 11u);
  // Returning 0 tells the interpreter that nobody took the call and that it has to run the routine
  // itself.
  EXPECT_EQ(port_interp_call_hook(kUncompiled, args, &result), 0);
}

uint32_t g_state_addr;
void fake_set_state_addr(uint32_t address) { g_state_addr = address; }

TEST_F(ImportTest, BindingInstallsTheFallbackStepsAndRegistersTheGraphicsState) {
  // Must be in place before binding, since binding itself makes this call.
  import_devices().gpu_set_state_addr = fake_set_state_addr;
  // Cleared so that the check below proves binding set it again.
  ctx()->fallback = nullptr;
  port_runtime_bind(ctx());
  EXPECT_EQ(g_state_addr, 0x80097718u);
  EXPECT_EQ(ctx()->fallback, port_fallback_call);
  EXPECT_EQ(port_context_get(), ctx());
  // A call by address in an overlay window with no compiled overlay runs on
  // the interpreter; a hookable one reaches the hook table.
  hook_set_override(port::kHookMoveAlongHeading, record_override);
  EXPECT_EQ(port_call_by_address(ctx(), port::kHookMoveAlongHeading, 1, 2, 3), 0u);
  EXPECT_EQ(g_dispatched.size(), 1u);
  // The interpreter answers with the low half of the address, 0x0040.
  EXPECT_EQ(port_call_by_address(ctx(), 0x80100040, 1, 2, 3), 0x0040u);
  ASSERT_EQ(g_interp_calls.size(), 1u);
  EXPECT_EQ(g_interp_calls[0].args[2], 3u);
}

// ---- the trace ---------------------------------------------------------------------------

uint32_t g_blank;
// The trace reads the blank count through this function, so a test moves time by setting g_blank.
uint32_t trace_clock() { return g_blank; }

class TraceTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    g_blank = 0;
    import_set_trace_clock(trace_clock);
    import_set_trace(true);
    // The responder answers each call, so the captured text holds trace lines and nothing from a
    // handler or the interpreter.
    import_set_test_responder(answer_everything);
  }
  // Splits at line feeds and drops them. Text after the last line feed is left out.
  std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0, nl;
    while ((nl = text.find('\n', at)) != std::string::npos) {
      out.push_back(text.substr(at, nl - at));
      at = nl + 1;
    }
    return out;
  }
};

TEST_F(TraceTest, FirstCallOfEachRoutineAndModuleIsReportedOnce) {
  // The address and the text are the same as the main module's, so only the pointer tells the two
  // apart. That is why VSync is reported a second time, at blank 7.
  static const char overlay_vsync[] = "VSync";  // another module's name string
  testing::internal::CaptureStderr();
  g_blank = 5;
  kapu::VSync(m(), 0);
  kapu::VSync(m(), 0);
  g_blank = 7;
  kapu::DrawSync(m(), 0);
  port_args args;
  import_dispatch(ctx(), 0x80076A84, overlay_vsync, &args);
  import_dispatch(ctx(), 0x80076A84, overlay_vsync, &args);
  kapu::VSync(m(), 0);
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{"port: import: first call to VSync at blank 5",
                                      "port: import: first call to DrawSync at blank 7",
                                      "port: import: first call to VSync at blank 7"}));
}

TEST_F(TraceTest, StatusLineEveryThreeHundredBlanksWithDashesForEmptySlots) {
  // Uses up the first-call line before the capture starts. Six calls of the same name also take
  // just one of the six slots.
  for (int i = 0; i < 6; ++i) kapu::VSync(m(), 0);
  testing::internal::CaptureStderr();
  // Nothing is due at 299 or 599. The second line comes at 601, on the first call after 600, and
  // DrawSync is already in it because a call is noted before the status is printed.
  g_blank = 299;
  kapu::VSync(m(), 0);
  g_blank = 300;
  kapu::VSync(m(), 0);
  g_blank = 599;
  kapu::VSync(m(), 0);
  g_blank = 601;
  kapu::DrawSync(m(), 0);
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{
                "port: status: blank 300; recently called VSync - - - - -",
                "port: import: first call to DrawSync at blank 601",
                "port: status: blank 601; recently called VSync DrawSync - - - -"}));
}

TEST_F(TraceTest, RingKeepsTheSixMostRecentDistinctNamesInSlotOrder) {
  // Seven names for six slots: n6 takes the place of n0 in the first slot. The repeated calls of
  // n6 and n3 find their names present and move nothing, so the line is in slot order and not in
  // order of use.
  static const char names[7][4] = {"n0", "n1", "n2", "n3", "n4", "n5", "n6"};
  port_args args;
  for (const char* n : names) import_dispatch(ctx(), 0x80012000, n, &args);
  import_dispatch(ctx(), 0x80012000, names[6], &args);
  testing::internal::CaptureStderr();
  g_blank = 300;
  import_dispatch(ctx(), 0x80012000, names[3], &args);
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{"port: status: blank 300; recently called n6 n1 n2 n3 n4 n5"}));
}

TEST_F(TraceTest, AFullFirstCallSetTakesNoMoreNames) {
  // Each name needs an address of its own that stays valid, because names are told apart by
  // pointer.
  static char names[600][8];
  port_args args;
  testing::internal::CaptureStderr();
  for (int i = 0; i < 600; ++i) {
    snprintf(names[i], sizeof names[i], "r%d", i);
    import_dispatch(ctx(), 0x80012000, names[i], &args);
  }
  // Already in the set, so it is not reported again. It brings the dispatched calls to 600 + 1.
  import_dispatch(ctx(), 0x80012000, names[0], &args);
  std::vector<std::string> out = lines(testing::internal::GetCapturedStderr());
  // The set holds 512 names, r0 to r511. Later ones are called as usual but get no line.
  EXPECT_EQ(out.size(), 512u);
  EXPECT_EQ(out.front(), "port: import: first call to r0 at blank 0");
  EXPECT_EQ(out.back(), "port: import: first call to r511 at blank 0");
  EXPECT_EQ(g_dispatched.size(), 601u) << "every call still goes through";
}

TEST_F(ImportTest, NoTraceOutputWhenTheTraceIsOff) {
  // Built on the plain fixture, because TraceTest switches the trace on in its SetUp.
  import_set_test_responder(answer_everything);
  testing::internal::CaptureStderr();
  kapu::VSync(m(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---- the served table against the import lists -------------------------------------------

TEST(ServedTable, EveryServedRoutineIsAnImportOfTheMainExecutableUnderItsName) {
  size_t count = 0;
  const served_routine* rows = import_served_table(&count);
  EXPECT_EQ(count, 56u);
  for (size_t i = 0; i < count; ++i) {
    const port::import_stub_info* s = stub_named(rows[i].name);
    ASSERT_NE(s, nullptr) << rows[i].name;
    EXPECT_EQ(s->address, rows[i].address) << rows[i].name;
    // With a nonzero address the name plays no part in the lookup, so "any" still finds the row.
    // Comparing pointers also shows that no earlier row has the same address.
    EXPECT_EQ(import_served_find(rows[i].address, "any"), &rows[i]) << rows[i].name;
  }
  for (const char* pseudo : {"abs", "port_vblank_idle", "port_asm_run", "MulMatrix2"})
    EXPECT_NE(import_served_find(0, pseudo), nullptr) << pseudo;
  // A routine with a real address cannot be found by name alone, and an address four bytes off
  // does not match even with the right name.
  EXPECT_EQ(import_served_find(0, "VSync"), nullptr);
  EXPECT_EQ(import_served_find(0x80076A80, "VSync"), nullptr);
  import_check_list(&kapu::kModule);  // passes: it would end the process otherwise
}

// Only fills the stub field of the rows below; the check does not need to call it.
uint32_t stub_word(module_instance*, const uint32_t*) { return 0; }

TEST(ServedTableDeathTest, AnImportListThatNamesAServedAddressOtherwiseStopsTheBinding) {
  // The first row agrees with the served table and must pass. The second has a served address
  // under another name, and the message gives the module, the import and the name it is served as.
  const port::import_stub_info list[] = {
      {"VSync", 0x80076A84, 1, stub_word},
      {"SomethingElse", 0x8007FF10, 3, stub_word},  // OpenTh's address
  };
  port::module_def def{};
  def.name = "q5_st03";
  def.imports = list;
  def.import_count = 2;
  EXPECT_DEATH(import_check_list(&def),
               "game64: q5_st03: import SomethingElse at 0x8007FF10 is served as OpenTh");
}

}  // namespace

}  // namespace imports_test
