#include "port/core/binding/overlays.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "port/core/binding/guest_router.h"
#include "port/core/base/log.h"

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// Table order fixes each overlay's region.
const char* const kOverlayNames[kOverlayCount] = {
    "q5_shl04", "q5_shl02", "q5_shl03", "q5_shl05", "q5_shl06", "q5_shl07", "q5_shl08",
    "q5_shl09", "q5_shl0d", "q5_shl0c", "q5_shl0b", "q5_shl0a", "q5_st00",  "q5_st01",
    "q5_st02",  "q5_st03",  "q5_st04",  "q5_st05",  "q5_st06",  "q5_st07",  "q5_st08",
    "q5_st09",  "q5_st0a",  "q5_st0b",  "q5_st0c",  "q5_st0d",  "q5_st0e",  "q5_st0f",
    "q5_st10",  "q5_st11",  "q5_st12",  "q5_st13",  "q5_st14",  "q5_st15",  "q5_st16",
    "q5_st17",  "q5_st18",  "q5_st19",  "q5_st1a",  "q5_st1b",  "q5_st1c",  "q5_st1d",
    "q5_st1e",  "q5_sup",
};

// Where a row's check value comes from.
enum class check_state { from_desc, set, unset };

struct overlay_row {
  const overlay_desc* desc;
  overlay_desc own;  // the descriptor of an installed module
  bool bound;
  bool announced;
  check_state check_from;
  uint64_t check;  // when set
  // Its group of rows whose files begin alike (-1: none), and the longer
  // comparison: the digest of its file's words from the load address to
  // its end (none when its image was short of its end).
  int group = -1;
  bool imaged = false;
  uint32_t image_words = 0;
  uint64_t image_digest = 0;
  port_context ctx;  // the main context with this overlay's stack-pointer global
  module_instance instance;
};

overlay_row g_rows[kOverlayCount];

// Rows of one load address whose files begin alike, and which of them the
// code in RAM was found to be at the last comparison.
struct alike_group {
  uint32_t load = 0;
  std::vector<int> members;      // shortest range first
  // Word offsets from the load address to watch: where two members' files
  // first and last differ, and each member's last word.
  std::vector<uint32_t> probes;
  std::vector<uint32_t> seen;  // the words there at the last comparison
  std::vector<uint32_t> now;
  bool compared = false;
  uint64_t running = 0;  // bit i: row i's code is the one in RAM
};
std::vector<alike_group> g_groups;
int (*g_test_answer)(uint32_t, const char*, const port_args*, uint32_t*) = nullptr;
void (*g_call_observer)(int, uint32_t) = nullptr;
// False when PORT_OVERLAY_NATIVE=0 sends every overlay call to the
// interpreter, or before the overlays are bound. The context is the current
// run's (port_context_get).
bool g_enabled = false;

[[noreturn]] void outgrows_region(const char* name, uint32_t region) {
  fprintf(stderr, "game64: overlay %s does not fit its region 0x%08X-0x%08X\n", name, region,
          region + kOverlayRegionBytes);
  port::abnormal_end();
}

// The overlay's data segments and the globals that describe its layout (all
// but the last, the memory's end) must lie inside its region.
void check_region(const overlay_desc* d, uint32_t region) {
  const uint64_t end = uint64_t(region) + kOverlayRegionBytes;
  const port::module_def* m = d->module;
  for (size_t i = 0; i < m->segment_count; ++i) {
    const port::data_segment& s = m->segments[i];
    if (s.address < region || uint64_t(s.address) + s.size > end) outgrows_region(d->name, region);
  }
  for (int i = 0; i < kModuleGlobals - 1; ++i)
    if (m->globals[i] < region || m->globals[i] > end) outgrows_region(d->name, region);
}

void instantiate(int index, port_context* main_ctx) {
  overlay_row& r = g_rows[index];
  check_region(r.desc, overlay_region_base(index));
  r.ctx = *main_ctx;
  r.ctx.caller_sp = &r.instance.globals[0];
  port::module_instantiate(&r.instance, r.desc->module, &r.ctx, module_memory_get(main_ctx->main));
  r.bound = true;
}

bool row_check(const overlay_row& r, uint64_t* check) {
  switch (r.check_from) {
    case check_state::set:
      *check = r.check;
      return true;
    case check_state::unset:
      return false;
    case check_state::from_desc:
      break;
  }
  if (!r.desc) return false;
  *check = r.desc->check;
  return true;
}

uint64_t check_in_memory(module_instance* main, uint32_t load_address) {
  uint32_t words[kOverlayCheckWords];
  for (int i = 0; i < kOverlayCheckWords; ++i)
    words[i] = port::load_u32(main, load_address + uint32_t(i) * 4);
  return overlay_check_value(words);
}

uint64_t digest(uint64_t h, const uint32_t* words, size_t count) {
  for (size_t i = 0; i < count; ++i) h = (h ^ words[i]) * kFnvPrime;
  return h;
}

// The group's rows whose file's code is the one now in RAM. The whole
// range is compared again only when a word that tells two of the files
// apart, or a row's last word, has changed since the last time: the game
// loads a file in address order, so loading another of them changes the
// words where it first differs from what was there, and the last of those
// and its last word once it is all in.
uint64_t running_rows(alike_group& g, module_instance* main) {
  g.now.resize(g.probes.size());
  for (size_t i = 0; i < g.probes.size(); ++i)
    g.now[i] = port::load_u32(main, g.load + 4 * g.probes[i]);
  if (g.compared && g.now == g.seen) return g.running;
  g.seen.swap(g.now);
  g.compared = true;
  g.running = 0;
  // One pass over the longest range: the shorter ranges' digests are its
  // first steps.
  uint64_t h = kFnvOffset;
  uint32_t done = 0;
  for (int index : g.members) {
    const overlay_row& r = g_rows[index];
    if (!r.imaged) continue;
    for (; done < r.image_words; ++done)
      h = (h ^ port::load_u32(main, g.load + 4 * done)) * kFnvPrime;
    if (h == r.image_digest) g.running |= uint64_t(1) << index;
  }
  return g.running;
}

// The first and the last word offset below both images' ends where they
// differ; false when they differ nowhere there.
bool differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, uint32_t* first,
                 uint32_t* last) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return false;
  size_t j = n - 1;
  while (a[j] == b[j]) --j;
  *first = uint32_t(i);
  *last = uint32_t(j);
  return true;
}

// An overlay's call through a guest function pointer (the router's "overlay
// call by address" order): the main module's call by address, on the
// overlay's stack pointer handed over to the main module.
uint32_t call_by_address_through_main(port_context* ctx, uint32_t address, const port_args* args) {
  module_instance* main = ctx->main;
  port::sp_handover hand(ctx->caller_sp, &main->globals[0]);
  uint32_t result = 0;
  guest_route(guest_order_id::overlay_call_by_address, ctx, address, nullptr, args, &result);
  return result;
}

}  // namespace

const char* overlay_name(int index) {
  return index >= 0 && index < kOverlayCount ? kOverlayNames[index] : nullptr;
}

int overlay_index(const char* name) {
  for (int i = 0; i < kOverlayCount; ++i)
    if (strcmp(kOverlayNames[i], name) == 0) return i;
  return -1;
}

uint32_t overlay_region_base(int index) {
  return kOverlayRegionBase + uint32_t(index) * kOverlayRegionBytes;
}

bool overlay_install(const overlay_desc* desc) {
  int i = overlay_index(desc->name);
  if (i < 0) return false;
  g_rows[i].desc = desc;
  return true;
}

bool overlay_install_module(const port::module_def* def) {
  int i = overlay_index(def->name);
  if (i < 0) return false;
  overlay_row& r = g_rows[i];
  r.own = {def->name, def->load_address, port::module_entry_end(def), 0, def};
  r.desc = &r.own;
  // The check value follows from the player's disc: unset until it is set.
  if (r.check_from == check_state::from_desc) r.check_from = check_state::unset;
  return true;
}

const overlay_desc* overlay_descriptor(int index) {
  return index >= 0 && index < kOverlayCount ? g_rows[index].desc : nullptr;
}

module_instance* overlay_instance(int index) {
  if (index < 0 || index >= kOverlayCount || !g_rows[index].bound) return nullptr;
  return &g_rows[index].instance;
}

void overlay_set_check(int index, uint64_t check) {
  if (index < 0 || index >= kOverlayCount) return;
  g_rows[index].check_from = check_state::set;
  g_rows[index].check = check;
}

void overlay_unset_check(int index) {
  if (index < 0 || index >= kOverlayCount) return;
  g_rows[index].check_from = check_state::unset;
}

bool overlay_check_of(int index, uint64_t* check) {
  if (index < 0 || index >= kOverlayCount) return false;
  return row_check(g_rows[index], check);
}

uint64_t overlay_check_value(const uint32_t* words) {
  return digest(kFnvOffset, words, kOverlayCheckWords);
}

void overlay_tell_apart(const std::vector<overlay_image>& images) {
  g_groups.clear();
  for (overlay_row& r : g_rows) r.group = -1;
  // Rows by load address and check value.
  std::map<std::pair<uint32_t, uint64_t>, std::vector<const overlay_image*>> alike;
  for (const overlay_image& image : images) {
    uint64_t check = 0;
    if (image.index < 0 || image.index >= kOverlayCount) continue;
    const overlay_row& r = g_rows[image.index];
    if (!r.desc || !row_check(r, &check)) continue;
    alike[{r.desc->load_address, check}].push_back(&image);
  }
  for (auto& [key, rows] : alike) {
    alike_group g;
    g.load = key.first;
    for (size_t a = 0; a < rows.size(); ++a) {
      overlay_row& r = g_rows[rows[a]->index];
      const std::vector<uint32_t>& words = rows[a]->words;
      r.group = int(g_groups.size());
      r.image_words = (r.desc->end_address - r.desc->load_address) / 4;
      r.imaged = words.size() >= r.image_words;
      r.image_digest = r.imaged ? digest(kFnvOffset, words.data(), r.image_words) : 0;
      g.members.push_back(rows[a]->index);
      if (r.image_words) g.probes.push_back(r.image_words - 1);
      for (size_t b = 0; b < a; ++b) {
        uint32_t first = 0, last = 0;
        if (!differences(words, rows[b]->words, &first, &last)) continue;
        g.probes.push_back(first);
        g.probes.push_back(last);
      }
    }
    std::sort(g.probes.begin(), g.probes.end());
    g.probes.erase(std::unique(g.probes.begin(), g.probes.end()), g.probes.end());
    std::stable_sort(g.members.begin(), g.members.end(),
                     [](int a, int b) { return g_rows[a].image_words < g_rows[b].image_words; });
    g_groups.push_back(std::move(g));
  }
}

wasm_rt_memory_t* module_memory_get(module_instance* instance) {
  return instance->ctx->main->memory;
}

void overlays_bind(port_context* ctx) {
  const char* native = getenv("PORT_OVERLAY_NATIVE");
  if (native && strcmp(native, "0") == 0) {
    g_enabled = false;
    return;
  }
  g_enabled = true;
  for (int i = 0; i < kOverlayCount; ++i)
    if (g_rows[i].desc && !g_rows[i].bound) instantiate(i, ctx);
}

int overlay_call(uint32_t address, const port_args* args, uint32_t* result) {
  module_instance* main = port_main_instance();
  if (!g_enabled || !main) return 0;
  bool checked = false;
  uint32_t checked_load = 0;
  uint64_t check = 0;
  int group_seen = -1;
  uint64_t running = 0;
  for (int index = 0; index < kOverlayCount; ++index) {
    overlay_row& r = g_rows[index];
    if (!r.bound) continue;
    const overlay_desc* d = r.desc;
    if (address < d->load_address || address >= d->end_address) continue;
    // Overlays that share a load address share one computation.
    if (!checked || d->load_address != checked_load) {
      check = check_in_memory(main, d->load_address);
      checked_load = d->load_address;
      checked = true;
    }
    uint64_t expected;
    if (!row_check(r, &expected) || check != expected) continue;
    // MENDED: of two modules whose files begin alike and that both have the
    // called address, the first in table order ran, over the other's code
    // and data. A row whose file begins as others' do runs only when the
    // longer comparison finds its file's code in RAM.
    if (r.group >= 0) {
      if (r.group != group_seen) {
        running = running_rows(g_groups[size_t(r.group)], main);
        group_seen = r.group;
      }
      if (!(running >> index & 1)) continue;
    }
    // MENDED: the first module whose check value matched was the only one
    // asked, and an address it does not serve went to the interpreter even
    // when another module of the same check value serves it (two overlay
    // files that begin alike), so that module's code never ran. Every
    // module whose check value matches is asked in table order.
    const port::fn_entry* entry = r.instance.def->table.find(address);
    if (!entry) continue;
    // Named before its first call runs, so that a stop inside names it.
    if (!r.announced) {
      port_log("game64: running compiled %s overlay", d->name);
      r.announced = true;
    }
    uint32_t value;
    {
      port::sp_handover hand(&main->globals[0], &r.instance.globals[0]);
      value = entry->fn(&r.instance, args->w);
    }
    if (result) *result = value;
    if (g_call_observer) g_call_observer(index, address);
    return 1;
  }
  return 0;
}

uint32_t overlay_call_main(port_context* ctx, uint32_t address, const char* name,
                           const port_args* args) {
  module_instance* main = ctx->main;
  port::sp_handover hand(ctx->caller_sp, &main->globals[0]);
  uint32_t result = 0;
  guest_route(guest_order_id::overlay_to_main, main->ctx, address, name, args, &result);
  return result;
}

uint32_t overlay_module_call_by_address(module_instance* m, uint32_t address,
                                        const port_args* args) {
  return call_by_address_through_main(m->ctx, address, args);
}

uint32_t overlay_call_by_address(port_context* ctx, uint32_t address, uint32_t a0, uint32_t a1,
                                 uint32_t a2) {
  port_args args = port_args_of(a0, a1, a2);
  return call_by_address_through_main(ctx, address, &args);
}

void overlay_set_call_observer(void (*fn)(int, uint32_t)) { g_call_observer = fn; }

void overlay_set_test_answer(int (*fn)(uint32_t, const char*, const port_args*, uint32_t*)) {
  g_test_answer = fn;
}

bool overlay_test_answer_set() { return g_test_answer != nullptr; }

int overlay_test_answer(uint32_t address, const char* name, const port_args* args,
                        uint32_t* result) {
  return g_test_answer && g_test_answer(address, name, args, result);
}

void overlays_reset_for_tests() {
  for (overlay_row& r : g_rows) r = overlay_row{};
  g_groups.clear();
  g_enabled = false;
  g_test_answer = nullptr;
  g_call_observer = nullptr;
}
