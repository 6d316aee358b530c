// Import stubs and the import dispatcher: how compiled modules reach the
// console's library routines (and the few game routines that are not
// compiled). Every stub packs its words into an argument record and hands the
// call to one dispatcher, which runs a host handler or the routine's own
// console code on the MIPS interpreter.
#pragma once

#include <cstdint>

#include "port/core/module.h"

// ---- the dispatcher -----------------------------------------------------------

// Runs one imported routine: the optional trace, a test responder when one is
// set, the hook table, the host handlers (a switch on the console address;
// address 0 is told apart by name), else the interpreter. `name` is the
// calling module's own string constant: the trace tells modules apart by it.
uint32_t import_dispatch(port_context* ctx, uint32_t address, const char* name,
                         const port_args* args);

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
  // Pads.
  void (*pad_init)(uint8_t* buf1, uint32_t len1, uint8_t* buf2, uint32_t len2) = nullptr;
  void (*pad_set_started)(int on) = nullptr;
  // Development host file calls.
  uint32_t (*pc_open)(const char* name, uint32_t flags, uint32_t perms) = nullptr;
  uint32_t (*pc_func_8007699C)(uint32_t x) = nullptr;
  uint32_t (*pc_read)(uint32_t fd, uint32_t n) = nullptr;
};
import_device_services& import_devices();

// ---- import stubs ------------------------------------------------------------------

namespace port {

// One row of a module's import list, for listings and tests: the stub's name
// string (the module's own), console address, word count and the stub itself
// taking its words from a record.
struct import_stub_info {
  const char* name;
  uint32_t address;
  uint32_t words;
  game_entry stub;
};

}  // namespace port

// A module folder lists its imports once, one line per routine:
//   PORT_IMPORT(VSync, 0x80076A84, 1)
// and expands the list twice, in its header with PORT_IMPORT_DECLARE and in
// one source file with PORT_IMPORT_DEFINE(target, ...), where target is the
// module's way into the dispatcher: import_dispatch for the main executable,
// overlay_call_main for an overlay. Each stub is then
//   uint32_t VSync(module_instance* m, uint32_t a0);
// and its name string is a constant of that module alone.
#define PORT_IMPORT_PARAMS_0
#define PORT_IMPORT_PARAMS_1 , uint32_t a0
#define PORT_IMPORT_PARAMS_2 PORT_IMPORT_PARAMS_1, uint32_t a1
#define PORT_IMPORT_PARAMS_3 PORT_IMPORT_PARAMS_2, uint32_t a2
#define PORT_IMPORT_PARAMS_4 PORT_IMPORT_PARAMS_3, uint32_t a3
#define PORT_IMPORT_PARAMS_5 PORT_IMPORT_PARAMS_4, uint32_t a4
#define PORT_IMPORT_PARAMS_6 PORT_IMPORT_PARAMS_5, uint32_t a5
#define PORT_IMPORT_PARAMS_7 PORT_IMPORT_PARAMS_6, uint32_t a6
#define PORT_IMPORT_PARAMS_8 PORT_IMPORT_PARAMS_7, uint32_t a7
#define PORT_IMPORT_PARAMS_9 PORT_IMPORT_PARAMS_8, uint32_t a8
#define PORT_IMPORT_PARAMS_10 PORT_IMPORT_PARAMS_9, uint32_t a9
#define PORT_IMPORT_PARAMS_11 PORT_IMPORT_PARAMS_10, uint32_t a10
#define PORT_IMPORT_PARAMS_12 PORT_IMPORT_PARAMS_11, uint32_t a11
#define PORT_IMPORT_PARAMS_13 PORT_IMPORT_PARAMS_12, uint32_t a12
#define PORT_IMPORT_PARAMS_14 PORT_IMPORT_PARAMS_13, uint32_t a13
#define PORT_IMPORT_PARAMS_15 PORT_IMPORT_PARAMS_14, uint32_t a14
#define PORT_IMPORT_PARAMS_16 PORT_IMPORT_PARAMS_15, uint32_t a15

#define PORT_IMPORT_STORE_0
#define PORT_IMPORT_STORE_1 args.w[0] = a0;
#define PORT_IMPORT_STORE_2 PORT_IMPORT_STORE_1 args.w[1] = a1;
#define PORT_IMPORT_STORE_3 PORT_IMPORT_STORE_2 args.w[2] = a2;
#define PORT_IMPORT_STORE_4 PORT_IMPORT_STORE_3 args.w[3] = a3;
#define PORT_IMPORT_STORE_5 PORT_IMPORT_STORE_4 args.w[4] = a4;
#define PORT_IMPORT_STORE_6 PORT_IMPORT_STORE_5 args.w[5] = a5;
#define PORT_IMPORT_STORE_7 PORT_IMPORT_STORE_6 args.w[6] = a6;
#define PORT_IMPORT_STORE_8 PORT_IMPORT_STORE_7 args.w[7] = a7;
#define PORT_IMPORT_STORE_9 PORT_IMPORT_STORE_8 args.w[8] = a8;
#define PORT_IMPORT_STORE_10 PORT_IMPORT_STORE_9 args.w[9] = a9;
#define PORT_IMPORT_STORE_11 PORT_IMPORT_STORE_10 args.w[10] = a10;
#define PORT_IMPORT_STORE_12 PORT_IMPORT_STORE_11 args.w[11] = a11;
#define PORT_IMPORT_STORE_13 PORT_IMPORT_STORE_12 args.w[12] = a12;
#define PORT_IMPORT_STORE_14 PORT_IMPORT_STORE_13 args.w[13] = a13;
#define PORT_IMPORT_STORE_15 PORT_IMPORT_STORE_14 args.w[14] = a14;
#define PORT_IMPORT_STORE_16 PORT_IMPORT_STORE_15 args.w[15] = a15;

#define PORT_IMPORT_DECLARE(name, address, words) \
  uint32_t name(module_instance* m PORT_IMPORT_PARAMS_##words);

#define PORT_IMPORT_DEFINE(target, name, address, words)                  \
  static const char port_import_name_##name[] = #name;                    \
  uint32_t name(module_instance* m PORT_IMPORT_PARAMS_##words) {          \
    port_args args;                                                        \
    PORT_IMPORT_STORE_##words                                              \
    return target(m->ctx, (address), port_import_name_##name, &args);     \
  }

// A row of the module's import_stub_info table (after PORT_IMPORT_DEFINE).
#define PORT_IMPORT_INFO(name, address, words) \
  ::port::import_stub_info{port_import_name_##name, (address), (words), &::port::game_fn_entry<name>},
