// A main-executable instance for fuzz targets of game code: only the game
// files a target compiles are in its dispatch; one guest memory for the
// whole run, whose area under test the target resets before each input.
// Every import answers 0, a call by address outside the dispatch answers
// what the target says, and a trap or a stop of the run throws, so that the
// next input runs.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/binding/imports.h"
#include "port/core/runtime/guest_access.h"
#include "port/core/runtime/guest_memory.h"
#include "port/core/runtime/module.h"
#include "src/kapu_vex.exe/kapu_vex.h"

namespace game_fuzz {

// Thrown by a trap or a stop of the run.
struct ended {};

// What a call by address outside the dispatch returns.
inline uint32_t g_outside_answer = 0;

inline uint32_t call_by_address(module_instance* m, uint32_t address, const port_args* args) {
  uint32_t result = 0;
  if (port::module_dispatch(m, address, args, &result)) return result;
  return g_outside_answer;
}

inline int answer_imports(uint32_t, const char*, const port_args*, uint32_t* result) {
  *result = 0;
  return 1;
}

// The instance, made at the first input; `register_files` names the
// target's game files.
struct instance {
  port::module_def def{};
  port_context ctx{};
  module_instance m{};
  int null_fd = -1;

  explicit instance(void (*register_files)(port::fn_registry&)) {
    def.name = "KAPU_VEX.EXE";
    def.register_files = register_files;
    def.memory_pages = port::kMainMemoryPages;
    const uint32_t globals[kModuleGlobals] = {
        kapu::kStackTop, kapu::kDataBase, kapu::kDataEnd,  kapu::kStackLow,
        kapu::kStackTop, kapu::kDataBase, kapu::kStackTop, port::kMainMemorySize};
    memcpy(def.globals, globals, sizeof globals);
    def.call_by_address = call_by_address;
    ctx.main = &m;
    module_instantiate(&m, &def, &ctx);
    guest_memory_set(m.memory->data, m.memory->size);
    port::set_trap_handler([](int) { throw ended{}; });
    port::set_exit_function([](int) { throw ended{}; });
    import_set_test_responder(answer_imports);
    null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  }

  // Runs one step of the target; a trap or stop ends it. The guest stack
  // pointer and the stop flag come back to their start either way.
  // The game's lines (a stop's report among them) go nowhere, so that they
  // do not drown the fuzzer's.
  template <typename F>
  void run(F step) {
    m.globals[0] = kapu::kStackTop;
    port::log_reset_for_tests();
    fflush(stderr);
    int saved = dup(STDERR_FILENO);
    dup2(null_fd, STDERR_FILENO);
    try {
      step(&m);
    } catch (const ended&) {
    }
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    m.globals[0] = kapu::kStackTop;
  }

  uint8_t* at(uint32_t address) { return guest_ptr(address); }
  void clear(uint32_t address, uint32_t bytes) { memset(at(address), 0, bytes); }
  void put(uint32_t address, const uint8_t* data, size_t size) { memcpy(at(address), data, size); }
  void put_u32(uint32_t address, uint32_t v) { memcpy(at(address), &v, 4); }
};

}  // namespace game_fuzz
