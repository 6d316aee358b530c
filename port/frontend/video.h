// The program's one window: renderer, the textures through which the
// console's video memory becomes a picture, the presentation of each frame
// (game picture or start screen, text screen, FPS counter) and the three
// picture settings the menus change.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;

constexpr int kVideoVramWidth = 1024;
constexpr int kVideoVramHeight = 512;
constexpr int kRgb24MaxWidth = 682;   // 24-bit pixels in one 2048-byte VRAM row

// The console's display area: the VRAM rectangle shown, as the GPU holds it
// (sign-extended guest values), and whether it holds 24-bit pixels.
struct video_display {
  int32_t x = 0, y = 0, width = 320, height = 240;
  int32_t rgb24 = 0;
};

// What the presentation reads and calls in other pieces of the program.
// Every entry may be empty: no VRAM shows black; no display getter shows
// the display area a reset GPU has; the others are skipped.
struct video_services {
  const uint16_t* (*vram)() = nullptr;          // 1024 x 512 pixels
  void (*display)(video_display* out) = nullptr;
  int (*start_screen_shown)() = nullptr;        // the start screen replaces the picture
  void (*start_screen_draw)() = nullptr;
  void (*input_bindings_load)() = nullptr;      // read by video_start once SDL is up
  void (*input_close_gamepads)() = nullptr;     // by video_shutdown
  uint64_t (*now_ms)() = nullptr;               // the FPS clock; empty: SDL's
};
video_services& video_device_services();

enum video_display_mode { kDisplayFit = 0, kDisplayInteger = 1, kDisplayFill = 2 };

// [video] display (any case: "fit", "integer", "fill"; anything else, or
// none, follows integer_scale).
int video_display_mode_from(const char* display, int integer_scale);
// The canvas a display area of w x h pixels is shown on: 4:3, as the
// console's screen showed every display mode, and holding every pixel of
// the area at least once (640x240 on 640x480, 256x240 on 320x240; the odd
// side rounded to the nearest pixel).
struct video_size {
  int w, h;
};
video_size video_picture_canvas(int w, int h);

// [video] scale as the window's scale: below 2 is 1.
int video_window_scale(long scale);

// Opens SDL, reads the input bindings and [video], creates the window,
// renderer and VRAM texture. 0, or -1 after one of "SDL_Init: %s",
// "SDL_CreateWindow: %s", "SDL_CreateRenderer: %s", "SDL_CreateTexture: %s",
// or "no display: ..." when no X11 or Wayland display answers (the window
// library's fallback without a screen is taken only when SDL_VIDEODRIVER
// names it). A [video] display value that is none of the three modes is
// reported with the mode used instead.
int video_start(const char* title, int default_scale);
// Why the last video_start failed: the line it wrote, with the window
// library's own words; "" after a start that worked.
const char* video_start_failure();
// The window's picture must be drawn again (it was uncovered, resized or
// changed to or from fullscreen): set by the window's events, taken (1
// once, then 0) by a loop that draws only on change. Set by video_start.
void video_request_redraw();
int video_take_redraw();
void video_set_vram_view(int on);
int video_vram_view();
int video_fullscreen();
void video_set_fullscreen(int on);
// Draws and presents one frame; nothing when it would show the picture
// the window shows already (the same pixels of the shown area, text
// screen, settings and window size, and no redraw asked for). The start
// screen is drawn every time.
void video_present();
// Frames drawn and presented since the program started.
uint64_t video_frames_drawn();
// Releases the audio stream, gamepads, textures, renderer and window, then
// SDL.
void video_shutdown();

// The picture settings; each returns its label.
const char* video_fps_label();
const char* video_fps_toggle();
const char* video_display_label();
const char* video_display_cycle();
const char* video_smooth_label();
const char* video_smooth_toggle();

// The renderer (null while closed) and the start screen's font texture
// slot, released with the window.
SDL_Renderer* video_renderer();
SDL_Texture** video_font_texture();

// --- the pieces of a frame, exposed for measurement and tests ---

// Converts the console's 15-bit pixels to opaque 0xAARRGGBB words exactly
// as SDL converts XBGR1555 (each 5-bit channel c becomes c x 255 / 31,
// rounded down).
void video_convert_15(const uint16_t* src, uint32_t* dst, size_t count);
// One row of a 24-bit display: `width` pixels whose bytes (red, green,
// blue) run through consecutive VRAM words from word x (wrapping at 1024),
// each word giving its low byte, then its high byte; as 0xFFRRGGBB words.
void video_convert_24_row(const uint16_t* vram_row, int x, int width, uint32_t* dst);
// A rectangle of VRAM.
struct video_area {
  int x, y, w, h;
};
// The VRAM area a 24-bit display shows: x wrapped to a VRAM word, y to a
// row, width cut to 682 pixels, height kept within 1..512 rows.
video_area video_rgb24_area_of(const video_display& d);
// Repacks the area into w x h 32-bit pixels, rows `pitch` bytes apart; the
// rows wrap from VRAM row 511 to row 0.
void video_repack_24(const uint16_t* vram, const video_area& a, uint32_t* out, size_t pitch);

// The picture at its size in the window: the area's pixels converted (as
// video_convert_15 within VRAM, or when rgb24 as video_repack_24 with its
// rows wrapping) and each repeated kx times across and ky times down, into
// a.w x kx by a.h x ky pixels, rows `pitch` bytes apart. A 15-bit area
// lies within VRAM; a 24-bit one is at most 682 pixels wide.
void video_convert_scaled(const uint16_t* vram, const video_area& a, int rgb24, int kx, int ky,
                          uint32_t* out, size_t pitch);

// The frames-per-second measurement: a 500 ms window of presents.
struct video_fps_meter {
  int value = 0;
  int frames = 0;
  uint64_t base = 0;
  bool started = false;
};
void video_fps_tick(video_fps_meter* m, uint64_t now_ms);

// Everything of video_present up to the present (picture, text screen,
// FPS counter).
void video_draw();
// The frame as drawn so far, 0xAARRGGBB words, window size; 0 or -1.
int video_read_pixels(uint32_t* out, int w, int h);
SDL_Texture* video_vram_texture();
// The part of a source rectangle (guest values) that lies inside VRAM;
// false when none does.
bool video_vram_part(int x, int y, int w, int h, video_area* part);
// Uploads the part of the source rectangle that lies in VRAM into the VRAM
// texture.
void video_upload_15(const uint16_t* vram, int x, int y, int w, int h);
// Test support: the window, for sizing it.
struct SDL_Window;
SDL_Window* video_window();
