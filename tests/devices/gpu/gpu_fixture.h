// Fixture of the graphics tests: a fresh guest memory and a reset GPU per
// test, word encoders for commands, and a runner that draws the same words
// on both rasterizer paths.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "port/core/app/frame_end.h"
#include "port/core/base/log.h"
#include "port/core/console/mips_cpu.h"
#include "port/devices/gpu.h"
#include "port/devices/raster.h"
#include "tests/support/test_kit.h"

namespace gpu_test {

// A vertex word: 11-bit x and y.
constexpr uint32_t vtx(int32_t x, int32_t y) {
  return (uint32_t(y) & 0x7FF) << 16 | (uint32_t(x) & 0x7FF);
}
// A command word with its colour.
constexpr uint32_t cmd(uint32_t command, uint32_t r = 0, uint32_t g = 0, uint32_t b = 0) {
  return command << 24 | (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF);
}
// A colour word.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return cmd(0, r, g, b); }
// A 15-bit pixel from 5-bit channels.
constexpr uint16_t px15(uint32_t r, uint32_t g, uint32_t b) {
  return uint16_t(r | g << 5 | b << 10);
}
// A texture word: u, v and the upper half (palette or page).
constexpr uint32_t tex(uint32_t u, uint32_t v, uint32_t upper = 0) {
  return upper << 16 | (v & 0xFF) << 8 | (u & 0xFF);
}
// The palette field of a first texture word.
constexpr uint32_t clut(uint32_t x, uint32_t y) { return y << 6 | x / 16; }

class GpuTest : public port_test::GuestTest {
 protected:
  GpuTest() {
    gpu_reset();
    gpu_set_trace(false);
    gpu_set_state_addr(0);
    gpu_set_disp_mask(0);
    gpu_device_services() = {};
    raster_set_path(raster_path::fast);
    mips_cpu_set_call_hook(nullptr);
    mips_native_reset_for_tests();
    frame_end_reset_for_tests();
    port::log_reset_for_tests();
  }
  ~GpuTest() override {
    raster_set_path(raster_path::fast);
    gpu_set_trace(false);
    gpu_set_state_addr(0);
    gpu_device_services() = {};
    frame_end_reset_for_tests();
    port::log_reset_for_tests();
  }

  static uint16_t pixel(uint32_t x, uint32_t y) { return *gpu_vram_at(x, y); }
  static void set_pixel(uint32_t x, uint32_t y, uint16_t v) { *gpu_vram_at(x, y) = v; }
  static void run(const std::vector<uint32_t>& words) {
    gpu_gp0_execute(words.data(), uint32_t(words.size()));
  }

  static void poke32(uint32_t address, uint32_t value) {
    uint8_t* p = guest_ptr(address);
    memcpy(p, &value, 4);
  }
  static uint32_t peek32(uint32_t address) {
    uint32_t v;
    memcpy(&v, guest_ptr(address), 4);
    return v;
  }
  static void poke16(uint32_t address, uint16_t value) { memcpy(guest_ptr(address), &value, 2); }
  static void poke_words(uint32_t address, const std::vector<uint32_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) poke32(address + 4 * uint32_t(i), words[i]);
  }
  // A packet at `address`: header (length, link) and its words.
  static void packet(uint32_t address, uint32_t link, const std::vector<uint32_t>& words) {
    poke32(address, uint32_t(words.size()) << 24 | (link & 0xFFFFFF));
    poke_words(address + 4, words);
  }
};

// A death-test pattern that matches `text` literally.
inline std::string literal(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) out += '\\';
    out += ch;
  }
  return out;
}

inline const char* path_name(raster_path p) {
  return p == raster_path::fast ? "fast" : "reference";
}

constexpr raster_path kBothPaths[] = {raster_path::reference, raster_path::fast};

}  // namespace gpu_test
