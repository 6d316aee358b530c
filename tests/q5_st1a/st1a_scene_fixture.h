// What the main gate ruins' scene tests share: the q5_st1a module on a
// synthetic image, the event state record at its place with a one-entry
// script whose step routine lies outside the module (its calls are
// recorded), and the services the scenes call answered with 0 unless a test
// scripts them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_scene_fixture {

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kEvPhase = kEv + 4;
constexpr uint32_t kEvSubPhase = kEv + 5;
constexpr uint32_t kEvSubStep = kEv + 6;
constexpr uint32_t kEvCutA = kEv + 8;
constexpr uint32_t kEvSkip = kEv + 10;
constexpr uint32_t kEvTimer = kEv + 16;
constexpr uint32_t kEvScript = kEv + 164;
inline constexpr uint32_t cast_slot(uint32_t k) { return kEv + 36 + 4 * k; }

constexpr uint32_t kEntry = 0x80170000;  // the script entry the tests seed
constexpr uint32_t kStep = 0x80171000;   // its step routine, outside the module
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFadeRunning = 0x80098A72;
constexpr uint32_t kRequest = 0x800C356C;

class St1aSceneTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSceneTest() {
    record({"func_80042238", "Obj_work_flag_change", "func_80048C60", "func_8001F580",
            "func_8001E6C0", "func_8001EAE8", "func_8001EC0C", "func_8001F070", "func_8001DE84",
            "func_80017C30", "func_8003697C", "func_80039820", "func_8001D494", "func_8003AC9C",
            "func_80042314", "Sound_call", "func_8001F1DC", "Cd_read_comb", "Cd_read_sync2",
            "func_8001D58C", "func_8001D878", "func_8001F158", "func_80031498", "func_80030150",
            "func_80048D08", "func_8005D7C0", "func_8005D620", "func_8005D4D4", "func_80031618",
            "func_80031734", "func_80031824", "func_80031A4C", "func_80031988", "rand",
            "SetDrawMode", "func_8001DDE4"});
    declare_scene_records();
    also_writes(0x8015C000, 12 * 8);  // map cell records 0..7 (12 bytes each), whose data the scenes change
    fill(kEv, 168, 0);
    put_words(kEntry, {0x00000000, kStep});
    poke32(kEvScript, kEntry);
    poke8(kEv, 1);
  }
  // The phase byte, the sub-phase byte.
  std::vector<uint32_t> phase() { return {peek8(kEvPhase), peek8(kEvSubPhase)}; }
  void set_phase(uint32_t phase, uint32_t sub) {
    poke8(kEvPhase, phase);
    poke8(kEvSubPhase, sub);
  }
  size_t step_calls() const {
    size_t n = 0;
    for (const port_test::address_call& c : address_calls)
      if (c.address == kStep) ++n;
    return n;
  }
  void answer(const char* name, uint32_t value) {
    answer_import(name, [value](const port_test::import_call&) { return value; });
  }
  // The stand-in `name` answers v, which the case's model keeps in `member`.
  void answer_as(const char* name, uint32_t& member, uint32_t v) {
    member = v;
    answer(name, v);
  }
  void reset_calls() {
    import_calls.clear();
    address_calls.clear();
  }

 public:
  // Memory as the scene models read it.
  uint32_t read8(uint32_t a) { return peek8(a); }
};

// A scene routine's model on an overlay of memory: the bytes it stores over
// what memory holds, and the calls it makes (not those of the routines it
// runs itself, at depth above 0).
template <class Test>
struct memory_model {
  Test* t;
  std::map<uint32_t, uint8_t> mem{};
  std::vector<port_test::expected_call> calls{};
  int depth = 0;
  uint32_t r8(uint32_t a) const {
    const auto it = mem.find(a);
    return it != mem.end() ? it->second : t->read8(a);
  }
  uint32_t r16(uint32_t a) const { return r8(a) | r8(a + 1) << 8; }
  uint32_t r32(uint32_t a) const { return r16(a) | r16(a + 2) << 16; }
  void w8(uint32_t a, uint32_t v) { mem[a] = uint8_t(v); }
  void w16(uint32_t a, uint32_t v) {
    w8(a, v);
    w8(a + 1, v >> 8);
  }
  void w32(uint32_t a, uint32_t v) {
    w16(a, v);
    w16(a + 2, v >> 16);
  }
  void rec(port_test::expected_call c) {
    if (depth == 0) calls.push_back(std::move(c));
  }
  // The work in cast slot k.
  uint32_t cast(uint32_t k) const { return r32(cast_slot(k)); }
  // The bytes stored in the `n` bytes from `area` that differ from memory,
  // as one-byte fields at their offsets.
  template <class Field>
  std::vector<Field> changed_in(uint32_t area, uint32_t n) const {
    std::vector<Field> out;
    for (const auto& [a, v] : mem)
      if (a >= area && a < area + n && v != t->read8(a)) out.push_back({a - area, 1, v});
    return out;
  }
};

}  // namespace st1a_scene_fixture
