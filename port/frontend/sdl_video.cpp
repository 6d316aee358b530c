/*
 * Maps a renderer interface shaped after SDL3 onto SDL2 calls, keeping no state of its own: what
 * persists lives in SDL's window, renderer and textures. Video is initialised first, then a
 * window, its renderer and the renderer's textures are created, each depending on the one before.
 * Drawing goes through the current logical presentation, which the border fill and the pixel read
 * switch off to work in real pixels. Locks on textures and window pixels must be paired with their
 * unlocks.
 */
#include "port/frontend/sdl_video.h"

#include <SDL.h>
#include <SDL_test_font.h>

namespace {

Uint32 sdl_format(sdl_pixel_format format) {
  switch (format) {
    case sdl_pixel_format::argb8888:
      return SDL_PIXELFORMAT_ARGB8888;
    case sdl_pixel_format::xrgb8888:
      // SDL2's RGB888 is a 32-bit word with an unused top byte, not the three-byte layout; that
      // one is RGB24.
      return SDL_PIXELFORMAT_RGB888;
    case sdl_pixel_format::xbgr1555:
      return SDL_PIXELFORMAT_XBGR1555;
    case sdl_pixel_format::rgb24:
      return SDL_PIXELFORMAT_RGB24;
    case sdl_pixel_format::abgr8888:
      return SDL_PIXELFORMAT_ABGR8888;
  }
  return SDL_PIXELFORMAT_UNKNOWN;
}

// The casts hold only while both structs keep x, y, w, h in the same order and type. A null
// pointer stays null, which SDL takes as the whole texture or target.
const SDL_FRect* as_sdl(const sdl_frect* r) { return reinterpret_cast<const SDL_FRect*>(r); }
const SDL_Rect* as_sdl(const sdl_rect* r) { return reinterpret_cast<const SDL_Rect*>(r); }

}  // namespace

static_assert(sizeof(sdl_rect) == sizeof(SDL_Rect));
static_assert(sizeof(sdl_frect) == sizeof(SDL_FRect));

int sdl_init_video() {
  // Gamepad buttons are numbered by position (south, east, ...), whatever
  // their labels.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0 ? 0 : -1;
}

const char* sdl_error() { return SDL_GetError(); }
const char* sdl_video_driver() { return SDL_GetCurrentVideoDriver(); }
void sdl_quit() { SDL_Quit(); }
uint64_t sdl_ticks_ms() { return SDL_GetTicks64(); }

SDL_Window* sdl_create_window(const char* title, int w, int h) {
  return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                          SDL_WINDOW_RESIZABLE);
}

void sdl_destroy_window(SDL_Window* window) { SDL_DestroyWindow(window); }

int sdl_set_window_fullscreen(SDL_Window* window, bool on) {
  // Fullscreen on the desktop's own mode, as a borderless window.
  return SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool sdl_window_fullscreen(SDL_Window* window) {
  // The desktop-fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test also sees the
  // mode sdl_set_window_fullscreen sets.
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void sdl_set_window_size(SDL_Window* window, int w, int h) { SDL_SetWindowSize(window, w, h); }
void sdl_get_window_size(SDL_Window* window, int* w, int* h) { SDL_GetWindowSize(window, w, h); }
void sdl_get_window_position(SDL_Window* window, int* x, int* y) {
  SDL_GetWindowPosition(window, x, y);
}

sdl_pixel_format sdl_window_picture_format(SDL_Window* window) {
  return SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? sdl_pixel_format::xrgb8888
                                                                     : sdl_pixel_format::argb8888;
}

SDL_Renderer* sdl_create_renderer(SDL_Window* window) { return SDL_CreateRenderer(window, -1, 0); }
void sdl_destroy_renderer(SDL_Renderer* renderer) { SDL_DestroyRenderer(renderer); }
bool sdl_renderer_accelerated(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  return (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}
int sdl_set_render_vsync(SDL_Renderer* renderer, int interval) {
  return SDL_RenderSetVSync(renderer, interval);
}

SDL_Texture* sdl_create_texture(SDL_Renderer* renderer, sdl_pixel_format format, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(renderer, sdl_format(format), SDL_TEXTUREACCESS_STREAMING, w, h);
  // SDL blends textures that carry alpha by default; pictures are copied.
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  return t;
}

void sdl_destroy_texture(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

int sdl_set_texture_scale_mode(SDL_Texture* texture, sdl_scale_mode mode) {
  return SDL_SetTextureScaleMode(
      texture, mode == sdl_scale_mode::linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

int sdl_set_texture_blend(SDL_Texture* texture, bool blend) {
  return SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

int sdl_set_texture_modulation(SDL_Texture* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (SDL_SetTextureColorMod(texture, r, g, b) != 0) return -1;
  return SDL_SetTextureAlphaMod(texture, a);
}

int sdl_update_texture(SDL_Texture* texture, const sdl_rect* rect, const void* pixels, int pitch) {
  return SDL_UpdateTexture(texture, as_sdl(rect), pixels, pitch);
}

int sdl_lock_texture(SDL_Texture* texture, const sdl_rect* rect, void** pixels, int* pitch) {
  return SDL_LockTexture(texture, as_sdl(rect), pixels, pitch);
}

void sdl_unlock_texture(SDL_Texture* texture) { SDL_UnlockTexture(texture); }

int sdl_lock_window_pixels(SDL_Renderer* renderer, sdl_pixel_format format, void** pixels,
                           int* pitch, int* w, int* h) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      SDL_strcmp(info.name, "software") != 0)
    return -1;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  // SDL queues drawing commands; flushed here, they cannot run later and paint over the pixels the
  // caller writes.
  if (!window || SDL_RenderFlush(renderer) != 0) return -1;
  // The surface the software renderer draws into and presents.
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || !surface->format || surface->format->format != sdl_format(format)) return -1;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return -1;
  *pixels = surface->pixels;
  *pitch = surface->pitch;
  *w = surface->w;
  *h = surface->h;
  return 0;
}

void sdl_unlock_window_pixels(SDL_Renderer* renderer) {
  // The lock hands out no surface, so it is looked up again; SDL returns the same one as long as
  // the window has not been resized in between.
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

int sdl_set_render_logical_presentation(SDL_Renderer* renderer, int w, int h,
                                        sdl_logical_mode mode) {
  switch (mode) {
    case sdl_logical_mode::letterbox:
    case sdl_logical_mode::integer_scale:
      if (SDL_RenderSetLogicalSize(renderer, w, h) != 0) return -1;
      // Set in both modes, so that going from integer_scale to letterbox clears the old setting. A
      // 1600x900 canvas in a 1920x1080 window is scaled by 1.2 with letterbox, but by 1 with
      // integer_scale, leaving borders of 160 and 90 pixels.
      return SDL_RenderSetIntegerScale(
          renderer, mode == sdl_logical_mode::integer_scale ? SDL_TRUE : SDL_FALSE);
    case sdl_logical_mode::disabled:
    case sdl_logical_mode::stretch:
      // Stretching needs no logical size here: a copy with a null
      // destination covers the whole window.
      SDL_RenderSetIntegerScale(renderer, SDL_FALSE);
      return SDL_RenderSetLogicalSize(renderer, 0, 0);
  }
  return -1;
}

int sdl_set_render_scale(SDL_Renderer* renderer, float sx, float sy) {
  return SDL_RenderSetScale(renderer, sx, sy);
}

void sdl_get_render_scale(SDL_Renderer* renderer, float* sx, float* sy) {
  SDL_RenderGetScale(renderer, sx, sy);
}

// Works out where the canvas lies in output pixels, pulls its edges inward and fills up to four
// bars around what is left. For a 1600x900 canvas in a 1600x1200 window of equal density, the
// corners are at y 150 and 1050; with a reach of 3 the bars above and below are 153 rows high, and
// the side bars are 3 pixels wide.
int sdl_render_fill_around_canvas(SDL_Renderer* renderer) {
  int lw = 0, lh = 0, w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer, &lw, &lh);
  if (lw <= 0 || lh <= 0) return 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return -1;
  // The canvas's corners in window coordinates (rounded down), then in the
  // output's pixels, which a high-density window has more of.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  SDL_RenderLogicalToWindow(renderer, 0.0f, 0.0f, &x0, &y0);
  SDL_RenderLogicalToWindow(renderer, float(lw), float(lh), &x1, &y1);
  double fx = 1, fy = 1;
  int window_w = 0, window_h = 0;
  if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
    SDL_GetWindowSize(window, &window_w, &window_h);
    if (window_w > 0 && window_h > 0) {
      // Output pixels per window pixel: 800 window pixels over a 1600-pixel output give 2. Both
      // factors stay 1 when no window size is known.
      fx = double(w) / window_w;
      fy = double(h) / window_h;
    }
  }
  // A corner rounded down in window pixels can be off by nearly a whole one, which is fx or fy
  // output pixels, so the reach grows with the density: 3 at factor 1, 4 at factor 2.
  const int reach_x = 2 + int(SDL_ceil(fx)), reach_y = 2 + int(SDL_ceil(fy));
  const int kx0 = SDL_clamp(int(x0 * fx) + reach_x, 0, w);
  // The lower bound is kx0, so the edges of a tiny canvas cannot cross and give a negative width.
  const int kx1 = SDL_clamp(int(x1 * fx) - reach_x, kx0, w);
  const int ky0 = SDL_clamp(int(y0 * fy) + reach_y, 0, h);
  const int ky1 = SDL_clamp(int(y1 * fy) - reach_y, ky0, h);
  // The side bars span only the rows between the other two, so no pixel is filled twice, which
  // would show with a blended colour.
  const SDL_Rect bars[4] = {{0, 0, w, ky0},                 // above
                            {0, ky1, w, h - ky1},           // below
                            {0, ky0, kx0, ky1 - ky0},       // left
                            {kx1, ky0, w - kx1, ky1 - ky0}};  // right
  SDL_Rect some[4];
  int n = 0;
  for (const SDL_Rect& b : bars)
    if (b.w > 0 && b.h > 0) some[n++] = b;
  if (n == 0) return 0;
  // Output pixels while filling.
  const SDL_bool integer = SDL_RenderGetIntegerScale(renderer);
  // The bars are in output pixels; under the logical presentation they would be scaled and
  // shifted.
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  // Kept rather than returned at once, so the presentation is restored even when the fill fails.
  const int filled = SDL_RenderFillRects(renderer, some, n);
  SDL_RenderSetLogicalSize(renderer, lw, lh);
  SDL_RenderSetIntegerScale(renderer, integer);
  return filled;
}

int sdl_set_render_draw_color(SDL_Renderer* renderer, uint8_t r, uint8_t g, uint8_t b,
                              uint8_t a) {
  return SDL_SetRenderDrawColor(renderer, r, g, b, a);
}

int sdl_set_render_draw_blend(SDL_Renderer* renderer, bool blend) {
  return SDL_SetRenderDrawBlendMode(renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

int sdl_render_clear(SDL_Renderer* renderer) { return SDL_RenderClear(renderer); }

int sdl_render_fill_rect(SDL_Renderer* renderer, const sdl_frect* rect) {
  return SDL_RenderFillRectF(renderer, as_sdl(rect));
}

int sdl_render_rect(SDL_Renderer* renderer, const sdl_frect* rect) {
  return SDL_RenderDrawRectF(renderer, as_sdl(rect));
}

int sdl_render_texture(SDL_Renderer* renderer, SDL_Texture* texture, const sdl_rect* src,
                       const sdl_frect* dst) {
  return SDL_RenderCopyF(renderer, texture, as_sdl(src), as_sdl(dst));
}

int sdl_render_debug_text(SDL_Renderer* renderer, float x, float y, const char* text) {
  // The font routine takes whole pixels, so the fraction is cut off: 10.9 draws at 10.
  return SDLTest_DrawString(renderer, int(x), int(y), text);
}

void sdl_debug_text_cleanup() { SDLTest_CleanupTextDrawing(); }

int sdl_render_present(SDL_Renderer* renderer) {
  SDL_RenderPresent(renderer);
  return 0;
}

// Leaves the logical presentation switched off, so it has to be set again before more drawing on
// the canvas. `out` needs room for w * h words, as rows are packed at w * 4 bytes.
int sdl_render_read_pixels(SDL_Renderer* renderer, uint32_t* out, int w, int h) {
  // Reading covers the viewport only: back to window pixels first.
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_Rect all{0, 0, w, h};
  return SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, out, w * 4);
}

int sdl_get_render_output_size(SDL_Renderer* renderer, int* w, int* h) {
  return SDL_GetRendererOutputSize(renderer, w, h);
}
