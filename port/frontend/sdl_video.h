// The window library's video side, as the front end uses it: window,
// renderer, streaming textures, logical presentation, filled shapes and the
// 8x8 debug font. This file and sdl_video.cpp are the only ones that talk
// to SDL's video; the calls are shaped after SDL3's, the way the program's
// design names them, and mapped onto SDL2 here.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

struct sdl_rect {
  int x, y, w, h;
};
struct sdl_frect {
  float x, y, w, h;
};

enum class sdl_pixel_format {
  argb8888,   // 32-bit words 0xAARRGGBB
  xrgb8888,   // the same words, the top byte unused
  xbgr1555,   // the console's 15-bit pixel: red low, blue high, bit 15 unused
  rgb24,      // bytes red, green, blue
  abgr8888,   // 32-bit words 0xAABBGGRR (bytes red, green, blue, alpha)
};

enum class sdl_scale_mode { nearest, linear };

// How a logical canvas of w x h maps onto the window.
enum class sdl_logical_mode {
  disabled,       // window pixels
  letterbox,      // whole canvas, largest fit, black borders
  integer_scale,  // largest whole-number scale that fits, centred
  stretch,        // canvas over the whole window (draw with a null destination)
};

// SDL_Init of video and gamepads (gamepad buttons by position, not by the
// labels printed on them). 0, or -1 (sdl_error() says why).
int sdl_init_video();
const char* sdl_error();
// The name of the video driver in use ("x11", "wayland", "offscreen", ...);
// null before sdl_init_video.
const char* sdl_video_driver();
// SDL_Quit: every subsystem.
void sdl_quit();
// Milliseconds since the library started.
uint64_t sdl_ticks_ms();

// A resizable window of w x h pixels; null on failure.
SDL_Window* sdl_create_window(const char* title, int w, int h);
void sdl_destroy_window(SDL_Window* window);
int sdl_set_window_fullscreen(SDL_Window* window, bool on);
bool sdl_window_fullscreen(SDL_Window* window);
void sdl_set_window_size(SDL_Window* window, int w, int h);
void sdl_get_window_size(SDL_Window* window, int* w, int* h);
void sdl_get_window_position(SDL_Window* window, int* x, int* y);
// The 32-bit format to upload opaque pictures in: the window's own when it
// is XRGB8888 (a software renderer then copies rows without changing each
// pixel's format), else ARGB8888. Both take the same words.
sdl_pixel_format sdl_window_picture_format(SDL_Window* window);

// The default renderer of the window; null on failure.
SDL_Renderer* sdl_create_renderer(SDL_Window* window);
// Whether the renderer draws with the graphics hardware's (or a GL's)
// scaling, rather than the window library's software renderer.
bool sdl_renderer_accelerated(SDL_Renderer* renderer);
void sdl_destroy_renderer(SDL_Renderer* renderer);
int sdl_set_render_vsync(SDL_Renderer* renderer, int interval);

// A streaming texture, drawn without blending; null on failure.
SDL_Texture* sdl_create_texture(SDL_Renderer* renderer, sdl_pixel_format format, int w, int h);
void sdl_destroy_texture(SDL_Texture* texture);
int sdl_set_texture_scale_mode(SDL_Texture* texture, sdl_scale_mode mode);
// Blends the texture's pixels by their alpha when on (off: copies them).
int sdl_set_texture_blend(SDL_Texture* texture, bool blend);
// Multiplies the texture's colour and alpha by these when it is drawn.
int sdl_set_texture_modulation(SDL_Texture* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
int sdl_update_texture(SDL_Texture* texture, const sdl_rect* rect, const void* pixels,
                       int pitch);
// Write access to a rectangle of a streaming texture until the unlock.
int sdl_lock_texture(SDL_Texture* texture, const sdl_rect* rect, void** pixels, int* pitch);
void sdl_unlock_texture(SDL_Texture* texture);

// The window's own pixels, for writing while the renderer is the window
// library's software renderer, which draws into them (and presents them as
// they are); what the renderer was given before lands first. Only in
// `format`, w x h, rows `pitch` bytes apart, until the unlock. -1 for any
// other renderer or window format: nothing to unlock then.
int sdl_lock_window_pixels(SDL_Renderer* renderer, sdl_pixel_format format, void** pixels,
                           int* pitch, int* w, int* h);
void sdl_unlock_window_pixels(SDL_Renderer* renderer);

int sdl_set_render_logical_presentation(SDL_Renderer* renderer, int w, int h,
                                        sdl_logical_mode mode);
int sdl_set_render_scale(SDL_Renderer* renderer, float sx, float sy);
// The scale from logical to window pixels the logical presentation set.
void sdl_get_render_scale(SDL_Renderer* renderer, float* sx, float* sy);
int sdl_set_render_draw_color(SDL_Renderer* renderer, uint8_t r, uint8_t g, uint8_t b,
                              uint8_t a);
int sdl_set_render_draw_blend(SDL_Renderer* renderer, bool blend);
// Clears the whole window, whatever the logical presentation.
int sdl_render_clear(SDL_Renderer* renderer);
int sdl_render_fill_rect(SDL_Renderer* renderer, const sdl_frect* rect);
// Fills the window around the logical canvas in the draw colour (nothing
// when no logical presentation is set: the canvas is the whole window).
// The canvas's place in the window's pixels is known to a pixel or two, so
// the fill reaches a few pixels into it, where a picture drawn over the
// whole canvas then covers it. The logical presentation stays as it is.
int sdl_render_fill_around_canvas(SDL_Renderer* renderer);
// A one-pixel outline.
int sdl_render_rect(SDL_Renderer* renderer, const sdl_frect* rect);
// Copies `src` (texture pixels; null: all) onto `dst` (null: the whole
// logical area). A source reaching outside the texture is cut to it.
int sdl_render_texture(SDL_Renderer* renderer, SDL_Texture* texture, const sdl_rect* src,
                       const sdl_frect* dst);
// Text in the 8x8 debug font (8 pixels a character) in the draw colour.
int sdl_render_debug_text(SDL_Renderer* renderer, float x, float y, const char* text);
// Releases the debug font's glyphs; due before their renderer goes.
void sdl_debug_text_cleanup();
int sdl_render_present(SDL_Renderer* renderer);

// Reads the whole window as 0xAARRGGBB words, row by row, before the
// present (w x h words). 0, or -1.
int sdl_render_read_pixels(SDL_Renderer* renderer, uint32_t* out, int w, int h);
int sdl_get_render_output_size(SDL_Renderer* renderer, int* w, int* h);
