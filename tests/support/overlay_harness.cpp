#include "tests/support/overlay_harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "port/core/binding/hooks.h"
#include "port/core/binding/overlays.h"

namespace port_test {
namespace {

OverlayTest* g_current = nullptr;

int harness_fallback(uint32_t address, const port_args* args, uint32_t* result) {
  return g_current ? g_current->serve_fallback(address, args, result) : 0;
}

int harness_answer(uint32_t address, const char* name, const port_args* args, uint32_t* result) {
  return g_current ? g_current->answer_overlay_import(address, name, args, result) : 0;
}

// The coverage report's record of the rows that ran: with PORT_ROW_LOG set
// to a folder, every (overlay, address) a compiled overlay served by its
// address is written, once, to a file of this process in that folder when
// the program ends.
struct row_log {
  const char* folder = std::getenv("PORT_ROW_LOG");
  std::set<std::pair<int, uint32_t>> rows;

  ~row_log() {
    if (!folder || rows.empty()) return;
    const std::string path =
        std::string(folder) + "/rows-" + std::to_string(long(getpid())) + ".txt";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
      for (const auto& [index, address] : rows)
        std::fprintf(f, "%s 0x%08X\n", overlay_name(index), unsigned(address));
      std::fclose(f);
    }
  }
};

row_log& the_row_log() {
  static row_log log;
  return log;
}

void log_row(int index, uint32_t address) { the_row_log().rows.emplace(index, address); }

}  // namespace

OverlayTest::OverlayTest(std::vector<const port::module_def*> overlays,
                         const port::module_def* main)
    : GameTest(main), modules_(std::move(overlays)) {
  g_current = this;
  ctx()->fallback = harness_fallback;
  previous_context_ = port_context_get();
  port_set_context(ctx());
  rebind();
  fill_pools_with_pattern();
}

void OverlayTest::fill_pools_with_pattern() {
  struct pool {
    uint32_t base, records, size, first_id;
  };
  static constexpr pool kPools[] = {
      {0x8009F108, 16, 960, 32},  {0x800C3580, 4, 1444, 64},  {0x8009CF88, 32, 268, 96},
      {0x800BFB20, 16, 268, 16},  {0x800A3B40, 64, 72, 128},  {0x800A2D08, 16, 36, 192},
      {0x800BF118, 32, 80, 224},
  };
  for (const pool& p : kPools) {
    fill_pattern(p.base, p.records * p.size);
    for (uint32_t n = 0; n < p.records; ++n) {
      poke8(p.base + p.size * n, 0);
      poke8(p.base + p.size * n + 1, uint8_t(p.first_id + n));
    }
  }
}

void OverlayTest::as_allocated(uint32_t work, bool large) {
  poke16(work + 2, 0);
  poke32(work + 4, 0x00030000);
  for (uint32_t at : {8u, 12u, 16u}) poke32(work + at, 0);
  if (large) {
    poke32(work + 116, 0);
    poke32(work + 120, 0);
  }
}

OverlayTest::~OverlayTest() {
  overlays_reset_for_tests();
  port_set_context(previous_context_);
  g_current = nullptr;
}

void OverlayTest::rebind() {
  overlays_reset_for_tests();
  for (const port::module_def* def : modules_)
    EXPECT_TRUE(overlay_install_module(def)) << def->name << " has no row";
  overlays_bind(ctx());
  overlay_set_test_answer(harness_answer);
  if (the_row_log().folder) overlay_set_call_observer(log_row);
}

int OverlayTest::serve_fallback(uint32_t address, const port_args* args, uint32_t* result) {
  if (hook_table_call(address, args, result)) {
    *result = 0;
    return 1;
  }
  if (port::in_overlay_window(address) && overlay_call(address, args, result)) return 1;
  address_call c{address, {}};
  std::copy(args->w, args->w + kArgWords, c.args.w);
  return answer_address_call(c, result);
}

// Only calls of compiled main functions are the overlay answer's: it records
// them and answers the scripted ones; every other import goes on to the
// import dispatcher, whose test responder (GameTest's) records and answers it.
int OverlayTest::answer_overlay_import(uint32_t address, const char* name, const port_args* args,
                                       uint32_t* result) {
  if (!m()->def->table.find(address)) return 0;
  import_call c{address, name, {}};
  std::copy(args->w, args->w + kArgWords, c.args.w);
  import_calls.push_back(c);
  const import_answer* answer = scripted_answer(c.name);
  if (!answer) return 0;
  *result = (*answer)(c);
  return 1;
}

uint32_t OverlayTest::call_by_address(uint32_t address, std::initializer_list<uint32_t> words) {
  port_args args;
  size_t i = 0;
  for (uint32_t w : words) args.w[i++] = w;
  return checked_call(address, {},
                      [&] { return port::main_call_by_address(m(), address, &args); });
}

void OverlayTest::load_image(const port::module_def* module,
                             const std::array<uint32_t, 16>& words) {
  // A module the fixture did not install has no rows: the calls would run
  // without its code.
  EXPECT_TRUE(std::find(modules_.begin(), modules_.end(), module) != modules_.end())
      << module->name << " is loaded but not among the fixture's modules";
  for (uint32_t i = 0; i < words.size(); ++i) poke32(module->load_address + 4 * i, words[i]);
  overlay_set_check(overlay_index(module->name), overlay_check_value(words.data()));
}

void OverlayTest::load(const port::module_def* module) {
  load_image(module, image_words(uint32_t(overlay_index(module->name)) + 1));
}

std::array<uint32_t, 16> OverlayTest::image_words(uint32_t seed) {
  std::array<uint32_t, 16> words;
  for (uint32_t i = 0; i < words.size(); ++i) words[i] = seed * 0x01000193u + i * 0x00010001u;
  return words;
}

module_instance* OverlayTest::overlay(const port::module_def* module) {
  return overlay_instance(overlay_index(module->name));
}

}  // namespace port_test
