/*
 * Gives tests a guest module built from a list of functions, memory to run it in, checks for stray
 * writes, and scratch files. A test_module registers its entries into a function table, and
 * guest_env instantiates that definition and publishes its memory for as long as the environment
 * lives. Traps and guest exits come back to the test as C++ exceptions once install_test_handlers
 * has run. Temporary folders share one process-wide root, which the process that made it removes
 * at exit.
 */
#include "tests/support/test_kit.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "port/core/base/log.h"

namespace port_test {
namespace {

[[noreturn]] void throw_trap(int code) { throw trap_error{code}; }
[[noreturn]] void throw_stop(int status) { throw stop_error{status}; }

// The entries of the test module being built (register_files has no
// argument of its own).
const std::vector<port::fn_entry>* g_building = nullptr;
// Needs g_building set, so it can only run inside the build call in test_module's constructor.
void register_building(port::fn_registry& r) {
  for (const port::fn_entry& e : *g_building) r.add(e, "test");
}

}  // namespace

void install_test_handlers() {
  port::set_trap_handler(throw_trap);
  port::set_exit_function(throw_stop);
  temp_root();  // made before any test forks, so children share it
}

test_module::test_module(std::vector<port::fn_entry> entries, const char* name,
                         uint32_t memory_pages, const uint32_t* excluded, size_t excluded_count)
    : entries_(std::move(entries)) {
  def_.name = name;
  def_.register_files = register_building;
  def_.memory_pages = memory_pages;
  def_.globals[0] = 0x80444830;
  // The last global holds the memory's size in bytes: with WebAssembly's 64 KiB pages, 2 pages
  // give 131072.
  def_.globals[kModuleGlobals - 1] = memory_pages * port::kWasmPageSize;
  def_.call_by_address = port::main_call_by_address;
  def_.excluded = excluded;
  def_.excluded_count = excluded_count;
  g_building = &entries_;
  def_.table.build(name, register_building, excluded, excluded_count);
  g_building = nullptr;
}

guest_env::guest_env(const port::module_def* def) {
  ctx_.main = &inst_;
  port::module_instantiate(&inst_, def, &ctx_);
  // Must follow instantiation, which provides the memory whose address and size are published
  // here.
  guest_memory_set(inst_.memory->data, inst_.memory->size);
  port::this_thread_runtime() = {};
}

guest_env::~guest_env() {
  // Withdrawn before the instance is freed, so the global pointer never outlives the memory.
  guest_memory_set(nullptr, 0);
  port::module_free(&inst_);
}

GuestTest::GuestTest() : module_({}), env_(module_.def()) {}

guard_bytes::guard_bytes(module_instance* m, std::vector<area> areas, uint32_t margin,
                         uint8_t pattern)
    : m_(m), pattern_(pattern) {
  // Unsigned subtraction tests both ends at once: for an area at 0x100, address 0xFF wraps to
  // 0xFFFFFFFF and falls outside.
  auto inside = [&](uint32_t a) {
    for (const area& r : areas)
      if (a - r.address < r.bytes) return true;
    return false;
  };
  for (const area& r : areas) {
    for (uint32_t k = 1; k <= margin; ++k) {
      // Pairs one byte below with one above: address 0x100, 4 bytes and margin 2 guard 0xFF,
      // 0x104, 0xFE and 0x105. Bytes inside another area are skipped, since the test may write
      // there.
      for (uint32_t a : {r.address - k, r.address + r.bytes - 1 + k}) {
        if (inside(a) || std::find(guards_.begin(), guards_.end(), a) != guards_.end()) continue;
        guards_.push_back(a);
        port::store_u8(m_, a, pattern_);
      }
    }
  }
  std::sort(guards_.begin(), guards_.end());
}

::testing::AssertionResult guard_bytes::intact() const {
  std::ostringstream changed;
  int count = 0;
  for (uint32_t a : guards_) {
    uint32_t v = port::load_u8(m_, a);
    if (v == pattern_) continue;
    // Every changed byte is counted, but only the first eight are spelled out.
    if (count++ < 8)
      changed << " 0x" << std::hex << a << " (0x" << uint32_t(pattern_) << " became 0x" << v
              << ")";
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " guard bytes changed:" << changed.str();
}

std::vector<uint8_t> make_psx_exe(const psx_exe_spec& s) {
  std::vector<uint8_t> out(2048, 0);
  memcpy(out.data(), s.magic, std::min<size_t>(8, strlen(s.magic)));
  // Stores little-endian: 0x80010000 becomes 00 00 01 80.
  auto put = [&](size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[off + i] = uint8_t(v >> (8 * i));
  };
  put(0x10, s.pc);
  put(0x14, s.gp);
  put(0x18, s.text_addr);
  // 0xFFFFFFFF asks for the real text size; another value is written as given, so a test can make
  // the header disagree with the body.
  put(0x1C, s.text_size == 0xFFFFFFFF ? uint32_t(s.text.size()) : s.text_size);
  put(0x28, s.bss_addr);
  put(0x2C, s.bss_size);
  out.insert(out.end(), s.text.begin(), s.text.end());
  return out;
}

namespace {

// Every temporary folder of one test program lives under one root folder.
// Death tests and forked children end without running destructors; their
// folders go with the root when the program that made it exits.
constexpr const char* kTempRootVariable = "BOLTO_TEST_TEMP_ROOT";
char g_temp_root[4096];
pid_t g_temp_root_owner = 0;

void remove_temp_root() {
  if (getpid() != g_temp_root_owner) return;  // a forked child leaves it to its parent
  std::error_code ec;
  std::filesystem::remove_all(g_temp_root, ec);
}

}  // namespace

const char* temp_root() {
  if (g_temp_root[0]) return g_temp_root;
  // A death-test child re-runs the program: it inherits its parent's root.
  const char* inherited = getenv(kTempRootVariable);
  // An inherited root registers no cleanup and leaves the owner at 0, so this process never
  // deletes its parent's folder.
  if (inherited && *inherited) {
    snprintf(g_temp_root, sizeof g_temp_root, "%s", inherited);
    return g_temp_root;
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "bolto-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, and the length check leaves room for the terminating zero.
  if (tmpl.size() >= sizeof g_temp_root || !mkdtemp(tmpl.data()))
    throw std::runtime_error("mkdtemp failed");
  snprintf(g_temp_root, sizeof g_temp_root, "%s", tmpl.c_str());
  g_temp_root_owner = getpid();
  setenv(kTempRootVariable, g_temp_root, 1);
  atexit(remove_temp_root);
  return g_temp_root;
}

temp_dir::temp_dir() {
  std::string tmpl = (std::filesystem::path(temp_root()) / "XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

temp_dir::~temp_dir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string temp_dir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::string p = file(name);
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return p;
}

std::string temp_dir::write(const std::string& name, const std::string& text) const {
  return write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// A file that can't be opened reads as an empty string, just like an empty file.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace port_test
