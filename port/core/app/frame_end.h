// The host's once-a-frame work at the end of every DrawOTag, and pictures of
// the host VRAM.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;

// Counts the frame, drains the --wav recorder, takes a due --dump-at
// picture, runs the mod panel, polls the window and input (a closed window
// stops the run with status 0) and presents, then clears the GPU counters.
void port_frame_end();

// Writes the whole 1024x512 VRAM as a binary PPM picture. 0, or -1 when the
// file cannot be written (the system's error for the path is printed).
int vram_write_ppm(const char* path);

// Frames ended since the last clock reset.
uint32_t port_frame_count();
void port_frame_count_reset();

// Name of the --dump-at picture for a blank number: the --dump path without a
// final ".ppm" (only when the path is longer than four characters), a hyphen,
// the number and ".ppm". Returns what snprintf returns.
int vram_dump_name(char* out, size_t size, const char* dump_path, unsigned long blank);

// The frame end's steps that belong to other devices. Each subsystem installs
// its entry when it starts; an empty entry is skipped (an empty input poll
// counts as "window still open"; without VRAM no picture can be written).
struct frame_end_services {
  void (*mods_panel_frame)() = nullptr;
  int (*input_poll_events)() = nullptr;  // 0 when the player closed the window
  void (*video_present)() = nullptr;
  void (*gpu_clear_counters)() = nullptr;
  const uint16_t* (*gpu_get_vram)() = nullptr;  // kVramWidth x kVramHeight pixels
};
frame_end_services& frame_end_device_services();

// Test support: frame counter, --dump-at cursor and services as at start.
void frame_end_reset_for_tests();
