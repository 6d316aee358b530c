// Import stubs and the import dispatcher: how compiled modules reach the
// console's library routines (and the few game routines that are not
// compiled). Every stub packs its words into an argument record and hands the
// call to one dispatcher, which runs a host handler or the routine's own
// console code on the MIPS interpreter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/core/runtime/module.h"

// ---- the dispatcher -----------------------------------------------------------

// import_dispatch (declared in game.h, the target of the main executable's
// stubs) runs one imported routine by the router's "import" order: the
// optional trace, a test responder when one is set, the hook table, the host
// handlers (by console address; address 0 is told apart by name), else the
// interpreter.

// The router's steps that live here: the trace of one call (nothing unless
// --trace-imports), the test responder, and the served table.
void import_trace_call(const char* name);
int import_test_respond(uint32_t address, const char* name, const port_args* args,
                        uint32_t* result);
// 1 when a host handler served the routine (result stored); 0 for an
// address without one. At address 0 a name without a handler stops the run
// ("unbound game import").
int import_serve(uint32_t address, const char* name, const port_args* args, uint32_t* result);

// One served routine: console address (0 for the pseudo-imports, told apart
// by name), the routine's name as the import lists give it, and its host
// handler, given the calling stub's own name string and the argument words.
struct served_routine {
  uint32_t address;
  const char* name;
  uint32_t (*handler)(const char* name, const uint32_t* words);
};
// The row serving the address (at address 0: the name), or null.
const served_routine* import_served_find(uint32_t address, const char* name);
// The rows at nonzero addresses, ascending by address.
const served_routine* import_served_table(size_t* count);
// Checks a module's import list against the served table when the runtime is
// bound: an import at a served address must carry the served routine's name
// (else the stub would reach another routine's handler). A mismatch names
// both and ends the process. Its pseudo-import stubs with a served name are
// linked to their rows by their name strings (constants of the module), so
// their calls find the row without comparing names.
void import_check_list(const port::module_def* def);
// Links each stub of a module's import list (checked first) to the step of
// its order that answers it, so its calls go straight there: the main
// module's stubs by the import order, an overlay's by the "overlay into
// main" order (with the stack handed over). While the trace is on, a test
// responder or an overlay test answer is set, a bound stub takes the whole
// route; hooks and their overrides are looked up at every call. Run when
// the runtime is bound; unbinding empties the links again.
void import_bind_stubs(const port::module_def* def, const port::module_def* main);
void import_unbind_stubs(const port::module_def* def);

// --trace-imports: first-call lines and a status line every 300 blanks.
void import_set_trace(bool on);
// Where the trace reads the blank count (vblank_count unless replaced; null
// restores it). Lets tests move the clock without delivering blanks.
void import_set_trace_clock(uint32_t (*blank_count)());
// Forgets the first-call set, the recent ring and the last status blank.
void import_trace_reset();

// Test seam: a responder that answers imports before the hook table, so game
// code can be tested against exact stand-ins of the library routines that run
// on the interpreter in the real game. It returns 1 when it answered (result
// stored), 0 to let the call go on as usual. Null removes it.
using import_responder = int (*)(uint32_t address, const char* name, const port_args* args,
                                 uint32_t* result);
void import_set_test_responder(import_responder fn);

// ---- guest callbacks ------------------------------------------------------------

// A CD completion callback: the status and the 8 result bytes (or none).
using cd_callback_fn = void (*)(int status, const uint8_t* result);

// Host adapters that run the guest routines the game registered with
// VSyncCallback, CdSyncCallback and CdReadyCallback: the main module's
// dispatch, else the interpreter.
void guest_callback_vsync();
void guest_callback_cd_sync(int status, const uint8_t* result);
void guest_callback_cd_ready(int status, const uint8_t* result);
// Forgets the three remembered guest addresses (when the runtime is bound).
void import_clear_callbacks();

constexpr uint32_t kCdReadyResultAddress = 0x80218000;  // 8 bytes for the ready callback
constexpr uint32_t kCdSyncResultAddress = 0x80218008;   // 8 bytes for the sync callback
constexpr uint32_t kCdResultBytes = 8;

// ---- device services -------------------------------------------------------------

// The console devices' host routines the dispatcher serves. Each device fills
// its entries when it is built (before the runtime is bound); a call of an
// entry that is still empty names the routine and stops the run. Pointer
// arguments arrive translated (a guest pointer 0 as null); pointer results are
// host pointers into guest memory, returned to the game as guest addresses.
struct import_device_services {
  // Graphics library.
  uint32_t (*gpu_reset_graph)(uint32_t mode) = nullptr;
  uint32_t (*gpu_set_disp_mask)(uint32_t on) = nullptr;
  uint32_t (*gpu_draw_sync)(uint32_t mode) = nullptr;
  uint32_t (*gpu_load_image)(void* rect, void* pixels) = nullptr;
  void* (*gpu_clear_otag_r)(void* ot, uint32_t n) = nullptr;
  void* (*gpu_clear_otag)(void* ot, uint32_t n) = nullptr;  // forward table (boot executable)
  uint32_t (*gpu_clear_image)(void* rect, uint32_t r, uint32_t g, uint32_t b) = nullptr;
  void (*gpu_draw_otag)(void* ot) = nullptr;
  void* (*gpu_put_draw_env)(void* env) = nullptr;
  void* (*gpu_put_disp_env)(void* env) = nullptr;
  void (*gpu_set_state_addr)(uint32_t address) = nullptr;
  // CD drive.
  uint32_t (*cd_init)() = nullptr;
  uint32_t (*cd_reset)(uint32_t mode) = nullptr;
  uint32_t (*cd_sync)(uint32_t mode, uint8_t* result) = nullptr;
  cd_callback_fn (*cd_sync_callback)(cd_callback_fn fn) = nullptr;
  cd_callback_fn (*cd_ready_callback)(cd_callback_fn fn) = nullptr;
  uint32_t (*cd_control)(uint32_t command, uint8_t* param, uint8_t* result) = nullptr;
  uint32_t (*cd_control_b)(uint32_t command, uint8_t* param, uint8_t* result) = nullptr;
  uint32_t (*cd_mix)(uint8_t* volumes) = nullptr;
  uint32_t (*cd_get_sector)(void* dst, uint32_t words) = nullptr;
  // Memory cards.
  uint32_t (*card_bu_init)() = nullptr;
  uint32_t (*card_info)(uint32_t channel) = nullptr;
  uint32_t (*card_load)(uint32_t channel) = nullptr;
  uint32_t (*card_write)(uint32_t channel, uint32_t frame, uint8_t* buffer) = nullptr;
  uint32_t (*card_new_card)() = nullptr;
  uint32_t (*card_clear)(uint32_t channel) = nullptr;
  void (*card_func_8007FC88)(uint32_t x) = nullptr;
  void (*card_func_8007FCE0)() = nullptr;
  uint32_t (*card_file_open)(const char* path, uint32_t flags) = nullptr;
  uint32_t (*card_file_read)(uint32_t fd, uint8_t* buffer, uint32_t n) = nullptr;
  uint32_t (*card_file_write)(uint32_t fd, uint8_t* buffer, uint32_t n) = nullptr;
  uint32_t (*card_file_close)(uint32_t fd) = nullptr;
  uint32_t (*card_format)(const char* path) = nullptr;
  void* (*card_firstfile)(const char* pattern, void* entry) = nullptr;
  void* (*card_nextfile)(void* entry) = nullptr;
  // Pads. The receive buffers stay guest addresses: the pads check them at
  // every delivery, as the memory they lie in may be replaced meanwhile.
  void (*pad_init)(uint32_t buf1, uint32_t len1, uint32_t buf2, uint32_t len2) = nullptr;
  void (*pad_set_started)(int on) = nullptr;
  // Development host file calls.
  uint32_t (*pc_open)(const char* name, uint32_t flags, uint32_t perms) = nullptr;
  uint32_t (*pc_func_8007699C)(uint32_t x) = nullptr;
  uint32_t (*pc_read)(uint32_t fd, uint32_t n) = nullptr;
};
import_device_services& import_devices();
