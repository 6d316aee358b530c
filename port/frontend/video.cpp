#include "port/frontend/video.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/frontend/audio.h"
#include "port/frontend/sdl_video.h"
#include "port/frontend/text_screen.h"

namespace {

constexpr int kBaseWidth = 320, kBaseHeight = 240;   // the window at scale 1
constexpr int kVramWordMask = kVideoVramWidth - 1;
constexpr int kVramRowMask = kVideoVramHeight - 1;
constexpr uint32_t kOpaque = 0xFF000000u;

// FPS counter, in window pixels before its 3x scale.
constexpr float kFpsScale = 3.0f;
constexpr float kFpsBoxAt = 2, kFpsBoxHeight = 12, kFpsTextAt = 4;
constexpr int kFpsGlyph = 8, kFpsBoxPadding = 4;
constexpr uint8_t kFpsBoxAlpha = 160;
constexpr int kFpsTextSize = 24;
constexpr uint64_t kFpsWindowMs = 500;

const char* const kOnOff[] = {"Off", "On"};
const char* const kDisplayNames[] = {"Fit", "Integer", "Fill"};

struct video_state {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  sdl_pixel_format picture_format = sdl_pixel_format::argb8888;  // both pictures' textures
  SDL_Texture* vram_texture = nullptr;   // 1024 x 512, 32-bit
  SDL_Texture* rgb24_texture = nullptr;  // 682 x 512, 32-bit; on the first 24-bit frame
  // The picture at its size in the window when that is a whole multiple
  // of it, so the window library copies it unscaled; made on first use,
  // enlarged as needed.
  SDL_Texture* scaled_texture = nullptr;
  int scaled_w = 0, scaled_h = 0;
  SDL_Texture* font_texture = nullptr;   // the start screen's
  // The renderer scales pictures itself (the graphics hardware or a GL):
  // it is handed the picture at its own size, and nearest filtering at a
  // whole factor gives the pixels the program's own scaling would.
  bool accelerated = false;
  int fps_on = 0;
  int display_mode = kDisplayFit;
  int integer_scale = 0;
  int smooth = 0;
  int vram_view = 0;
  bool redraw = false;  // the window's picture was lost or changed shape
  video_fps_meter fps;
};

video_state g_video;
video_services g_services;

// What the window shows, as last drawn: a present that would show the same
// again (the same pixels of the shown area, wherever in VRAM they lie, the
// same text screen, settings and window) draws and presents nothing.
struct shown_picture {
  bool valid = false;
  int mode[8] = {};             // the settings and sizes the picture was drawn with
  std::vector<uint16_t> words;  // the shown VRAM words, row after row
  text_screen text = {};
  uint64_t drawn = 0;           // frames drawn and presented
};
shown_picture g_shown;
std::string g_start_failure;  // why the last video_start failed

// A failed step of video_start: its line on standard error, kept for the
// caller.
int start_failed(const std::string& line) {
  g_start_failure = line;
  fprintf(stderr, "%s\n", line.c_str());
  return -1;
}

sdl_scale_mode scale_mode() {
  return g_video.smooth ? sdl_scale_mode::linear : sdl_scale_mode::nearest;
}

sdl_logical_mode logical_mode() {
  switch (g_video.display_mode) {
    case kDisplayInteger:
      return sdl_logical_mode::integer_scale;
    case kDisplayFill:
      return sdl_logical_mode::stretch;
    default:
      return sdl_logical_mode::letterbox;
  }
}

uint64_t now_ms() { return g_services.now_ms ? g_services.now_ms() : sdl_ticks_ms(); }

// A driver without a screen: a window there is never seen.
bool screenless_driver() {
  const char* driver = sdl_video_driver();
  return driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0 ||
                    strcasecmp(driver, "evdev") == 0);
}
// The window library falls back to a driver without a screen when no
// display answers. Only a driver asked for by name (SDL_VIDEODRIVER:
// tests, CI) may be one.
bool screenless_fallback() {
  const char* asked = getenv("SDL_VIDEODRIVER");
  return screenless_driver() && !(asked && *asked);
}

void destroy_texture(SDL_Texture** t) {
  if (*t) sdl_destroy_texture(*t);
  *t = nullptr;
}

// Sets the logical presentation of a canvas in the display mode.
void set_canvas(video_size canvas) {
  sdl_set_render_logical_presentation(g_video.renderer, canvas.w, canvas.h, logical_mode());
}

// No picture: the whole window black.
void show_black() {
  SDL_Renderer* r = g_video.renderer;
  sdl_set_render_draw_color(r, 0, 0, 0, 255);
  sdl_render_clear(r);
}

// Lays texture rectangle `src` over the whole canvas, with black bars
// around it. Only the bars are cleared: the picture covers the rest.
void show(SDL_Texture* texture, const sdl_rect& src) {
  SDL_Renderer* r = g_video.renderer;
  sdl_set_render_draw_color(r, 0, 0, 0, 255);
  sdl_render_fill_around_canvas(r);
  sdl_render_texture(r, texture, &src, nullptr);
}

// The whole factors by which each pixel of a picture of `a` on `canvas`
// covers kx x ky window pixels, once the canvas's logical presentation is
// set, and whether the picture then covers the whole window; false when the
// window does not show the picture at a whole multiple (the window library
// then scales it), or filters it.
bool picture_factors(const video_area& a, video_size canvas, int* kx, int* ky, bool* covers) {
  if (g_video.smooth || g_video.accelerated) return false;
  int out_w = 0, out_h = 0, window_w = 0, window_h = 0;
  const bool window = sdl_get_render_output_size(g_video.renderer, &window_w, &window_h) == 0;
  if (g_video.display_mode == kDisplayFill) {
    if (!window) return false;
    out_w = window_w;
    out_h = window_h;
  } else {
    float sx = 0, sy = 0;
    sdl_get_render_scale(g_video.renderer, &sx, &sy);
    const int s = int(sx);
    if (s < 1 || sx != float(s) || sy != sx) return false;
    out_w = canvas.w * s;
    out_h = canvas.h * s;
  }
  if (a.w < 1 || a.h < 1 || out_w % a.w != 0 || out_h % a.h != 0) return false;
  *kx = out_w / a.w;
  *ky = out_h / a.h;
  *covers = window && out_w == window_w && out_h == window_h;
  return true;
}

// A picture that covers the whole window at whole factors, converted
// straight into the window's pixels, where the software renderer would
// only have copied it there from a texture; no bars to draw around it.
// False when the renderer does not draw into those pixels.
bool draw_into_window(const uint16_t* vram, const video_area& a, bool rgb24, int kx, int ky) {
  void* pixels = nullptr;
  int pitch = 0, w = 0, h = 0;
  if (sdl_lock_window_pixels(g_video.renderer, g_video.picture_format, &pixels, &pitch, &w, &h) !=
      0)
    return false;
  const bool covers = w == a.w * kx && h == a.h * ky && pitch > 0;
  if (covers)
    video_convert_scaled(vram, a, rgb24 ? 1 : 0, kx, ky, static_cast<uint32_t*>(pixels),
                         size_t(pitch));
  sdl_unlock_window_pixels(g_video.renderer);
  return covers;
}

// Converts the picture at its window size into the scaled texture (made
// or enlarged on demand); its rectangle there. False when no texture can
// hold it.
bool upload_scaled(const uint16_t* vram, const video_area& a, bool rgb24, int kx, int ky,
                   sdl_rect* rect) {
  video_state& v = g_video;
  const int w = a.w * kx, h = a.h * ky;
  if (!v.scaled_texture || w > v.scaled_w || h > v.scaled_h) {
    destroy_texture(&v.scaled_texture);
    const int tw = std::max(w, v.scaled_w), th = std::max(h, v.scaled_h);
    v.scaled_texture = sdl_create_texture(v.renderer, v.picture_format, tw, th);
    if (!v.scaled_texture) {
      v.scaled_w = v.scaled_h = 0;
      return false;
    }
    v.scaled_w = tw;
    v.scaled_h = th;
  }
  *rect = {0, 0, w, h};
  void* pixels = nullptr;
  int pitch = 0;
  if (sdl_lock_texture(v.scaled_texture, rect, &pixels, &pitch) != 0) return false;
  video_convert_scaled(vram, a, rgb24 ? 1 : 0, kx, ky, static_cast<uint32_t*>(pixels),
                       size_t(pitch));
  sdl_unlock_texture(v.scaled_texture);
  return true;
}

// A 24-bit display: the shown rows repacked into the rgb24 texture. False
// when that texture cannot be made (the 15-bit path shows the frame).
bool draw_rgb24(const uint16_t* vram, const video_display& d) {
  video_state& v = g_video;
  if (!v.rgb24_texture) {
    v.rgb24_texture =
        sdl_create_texture(v.renderer, v.picture_format, kRgb24MaxWidth, kVideoVramHeight);
    if (!v.rgb24_texture) return false;
    sdl_set_texture_scale_mode(v.rgb24_texture, scale_mode());
  }
  const video_area a = video_rgb24_area_of(d);
  const video_size canvas = video_picture_canvas(a.w, a.h);
  set_canvas(canvas);
  if (!vram) {
    show_black();
    return true;
  }
  sdl_rect rect{0, 0, a.w, a.h};
  int kx = 1, ky = 1;
  bool covers = false;
  if (picture_factors(a, canvas, &kx, &ky, &covers)) {
    if (covers && draw_into_window(vram, a, true, kx, ky)) return true;
    sdl_rect scaled;
    if ((kx > 1 || ky > 1) && upload_scaled(vram, a, true, kx, ky, &scaled)) {
      show(v.scaled_texture, scaled);
      return true;
    }
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (sdl_lock_texture(v.rgb24_texture, &rect, &pixels, &pitch) != 0) {
    show_black();
    return true;
  }
  video_repack_24(vram, a, static_cast<uint32_t*>(pixels), size_t(pitch));
  sdl_unlock_texture(v.rgb24_texture);
  show(v.rgb24_texture, rect);
  return true;
}

void draw_15(const uint16_t* vram, const video_display& d) {
  video_state& v = g_video;
  sdl_rect src{d.x, d.y, d.width, d.height};
  // MENDED: the picture was laid on a canvas of the display area's own
  // size, so a display of 640x240 pixels (the boot splash) showed squashed
  // to 8:3 in Fit and Integer. The console showed every display mode on a
  // 4:3 screen: the display area is shown on a 4:3 canvas (test
  // AWideDisplayIsShownAtFourToThree). The whole VRAM is shown as it is.
  video_size canvas = video_picture_canvas(src.w, src.h);
  if (v.vram_view || d.width < 1 || d.height < 1) {
    src = {0, 0, kVideoVramWidth, kVideoVramHeight};
    canvas = {src.w, src.h};
  }
  set_canvas(canvas);
  video_area part;
  // A source wholly outside VRAM shows nothing of it.
  if (!vram || !video_vram_part(src.x, src.y, src.w, src.h, &part)) {
    show_black();
    return;
  }
  // A source reaching past VRAM is cut to it, and the window library
  // stretches the part over the canvas.
  const bool whole = part.x == src.x && part.y == src.y && part.w == src.w && part.h == src.h;
  int kx = 1, ky = 1;
  bool covers = false;
  if (whole && picture_factors(part, canvas, &kx, &ky, &covers)) {
    if (covers && draw_into_window(vram, part, false, kx, ky)) return;
    sdl_rect scaled;
    if ((kx > 1 || ky > 1) && upload_scaled(vram, part, false, kx, ky, &scaled)) {
      show(v.scaled_texture, scaled);
      return;
    }
  }
  video_upload_15(vram, src.x, src.y, src.w, src.h);
  show(v.vram_texture, src);
}

void draw_fps() {
  SDL_Renderer* r = g_video.renderer;
  char text[kFpsTextSize];
  snprintf(text, sizeof text, "%d FPS", g_video.fps.value);
  sdl_set_render_logical_presentation(r, 0, 0, sdl_logical_mode::disabled);
  sdl_set_render_scale(r, kFpsScale, kFpsScale);
  sdl_set_render_draw_blend(r, true);
  sdl_set_render_draw_color(r, 0, 0, 0, kFpsBoxAlpha);
  sdl_frect box{kFpsBoxAt, kFpsBoxAt, float(kFpsGlyph * int(strlen(text)) + kFpsBoxPadding),
                kFpsBoxHeight};
  sdl_render_fill_rect(r, &box);
  sdl_set_render_draw_color(r, 255, 255, 255, 255);
  sdl_render_debug_text(r, kFpsTextAt, kFpsTextAt, text);
  sdl_set_render_draw_blend(r, false);
  sdl_set_render_scale(r, 1.0f, 1.0f);
}

// Each 5-bit channel as SDL widens it: c x 255 / 31, rounded down, which
// is (c x 1053) >> 7 for every c in 0..31 (and fits 16 bits on the way).
constexpr uint32_t kWiden5Multiplier = 1053;
constexpr int kWiden5Shift = 7;
constexpr uint32_t widen5(uint32_t c) { return (c * kWiden5Multiplier) >> kWiden5Shift; }

}  // namespace

video_services& video_device_services() { return g_services; }

int video_display_mode_from(const char* display, int integer_scale) {
  if (display) {
    if (strcasecmp(display, "integer") == 0) return kDisplayInteger;
    if (strcasecmp(display, "fill") == 0) return kDisplayFill;
    if (strcasecmp(display, "fit") == 0) return kDisplayFit;
  }
  return integer_scale ? kDisplayInteger : kDisplayFit;
}

video_size video_picture_canvas(int w, int h) {
  if (int64_t(w) * 3 >= int64_t(h) * 4) return {w, int((int64_t(w) * 3 + 2) / 4)};
  return {int((int64_t(h) * 4 + 1) / 3), h};
}

int video_window_scale(long scale) {
  if (scale < 2) return 1;
  return scale > INT_MAX ? INT_MAX : int(scale);
}

int video_start(const char* title, int default_scale) {
  video_state& v = g_video;
  g_start_failure.clear();
  if (sdl_init_video() != 0) return start_failed(std::string("SDL_Init: ") + sdl_error());
  if (screenless_fallback()) {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return start_failed(std::string("no display: neither an X11 nor a Wayland display answers "
                                    "(DISPLAY ") +
                        (x11 && *x11 ? x11 : "unset") + ", WAYLAND_DISPLAY " +
                        (wayland && *wayland ? wayland : "unset") + ")");
  }
  if (g_services.input_bindings_load) g_services.input_bindings_load();

  v.integer_scale = settings_get_bool("video", "integer_scale", 0);
  v.fps_on = settings_get_bool("video", "fps", 0);
  v.smooth = settings_get_bool("video", "smooth", 0);
  const char* display = settings_get_string("video", "display");
  v.display_mode = video_display_mode_from(display, v.integer_scale);
  if (display && *display && strcasecmp(display, "fit") != 0 &&
      strcasecmp(display, "integer") != 0 && strcasecmp(display, "fill") != 0)
    port_log("config.ini: [video] display = %s is not fit, integer or fill; using %s", display,
             video_display_label());
  v.redraw = true;

  // A scale too large for a window size makes the window fail below.
  const int64_t scale = video_window_scale(settings_get_int("video", "scale", default_scale));
  const int w = int(std::min<int64_t>(kBaseWidth * scale, INT_MAX));
  const int h = int(std::min<int64_t>(kBaseHeight * scale, INT_MAX));
  v.window = sdl_create_window(title, w, h);
  if (!v.window) {
    return start_failed(std::string("SDL_CreateWindow: ") + sdl_error());
  }
  v.renderer = sdl_create_renderer(v.window);
  if (!v.renderer) {
    return start_failed(std::string("SDL_CreateRenderer: ") + sdl_error());
  }
  // A driver without a screen has no blank to wait for: asked to, the
  // window library would sleep out a display's refresh on every present.
  if (!screenless_driver()) sdl_set_render_vsync(v.renderer, 1);
  v.accelerated = sdl_renderer_accelerated(v.renderer);
  // Both pictures are converted to 32-bit pixels here, so no renderer
  // converts them again.
  v.picture_format = sdl_window_picture_format(v.window);
  v.vram_texture =
      sdl_create_texture(v.renderer, v.picture_format, kVideoVramWidth, kVideoVramHeight);
  if (!v.vram_texture) {
    return start_failed(std::string("SDL_CreateTexture: ") + sdl_error());
  }
  sdl_set_texture_scale_mode(v.vram_texture, scale_mode());
  if (settings_get_bool("video", "fullscreen", 0)) sdl_set_window_fullscreen(v.window, true);
  return 0;
}

const char* video_start_failure() { return g_start_failure.c_str(); }

void video_request_redraw() { g_video.redraw = true; }
int video_take_redraw() { return std::exchange(g_video.redraw, false) ? 1 : 0; }

void video_set_vram_view(int on) { g_video.vram_view = on; }
int video_vram_view() { return g_video.vram_view; }

int video_fullscreen() { return g_video.window && sdl_window_fullscreen(g_video.window) ? 1 : 0; }
void video_set_fullscreen(int on) {
  if (g_video.window) sdl_set_window_fullscreen(g_video.window, on != 0);
}

void video_convert_15(const uint16_t* src, uint32_t* dst, size_t count) {
  // Eight pixels at a time in vector registers (the compiler's own
  // vectoriser leaves this loop scalar at the release build's level): each
  // channel widened in 16-bit lanes, then interleaved into words.
  typedef uint16_t u16x8 __attribute__((vector_size(16)));
  typedef uint32_t u32x8 __attribute__((vector_size(32)));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    u16x8 p;
    memcpy(&p, src + i, sizeof p);
    const u16x8 r = ((p & 0x1F) * kWiden5Multiplier) >> kWiden5Shift;
    const u16x8 g = (((p >> 5) & 0x1F) * kWiden5Multiplier) >> kWiden5Shift;
    const u16x8 b = (((p >> 10) & 0x1F) * kWiden5Multiplier) >> kWiden5Shift;
    const u16x8 low = b | g << 8;       // blue, green
    const u16x8 high = r | 0xFF00;      // red, opaque alpha
    const u32x8 out =
        __builtin_convertvector(low, u32x8) | __builtin_convertvector(high, u32x8) << 16;
    memcpy(dst + i, &out, sizeof out);
  }
  for (; i < count; ++i) {
    uint32_t p = src[i];
    dst[i] = kOpaque | widen5(p & 0x1F) << 16 | widen5(p >> 5 & 0x1F) << 8 | widen5(p >> 10 & 0x1F);
  }
}

void video_convert_24_row(const uint16_t* vram_row, int x, int width, uint32_t* dst) {
  static_assert(std::endian::native == std::endian::little, "VRAM words are read as bytes");
  x &= kVramWordMask;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vram_row + x);
  // Each pixel from one 4-byte load (red, green, blue and one byte more):
  // while every load stays inside the row.
  if (2 * x + 3 * width + 1 <= 2 * kVideoVramWidth) {
    // Four pixels at a time in vector registers.
    typedef uint32_t u32x4 __attribute__((vector_size(16)));
    int j = 0;
    for (; j + 4 <= width; j += 4) {
      const uint8_t* b = bytes + 3 * j;
      uint32_t p0, p1, p2, p3;
      memcpy(&p0, b, 4);
      memcpy(&p1, b + 3, 4);
      memcpy(&p2, b + 6, 4);
      memcpy(&p3, b + 9, 4);
      const u32x4 v = {p0, p1, p2, p3};
      const u32x4 out = kOpaque | (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
      memcpy(dst + j, &out, sizeof out);
    }
    for (; j < width; ++j) {
      uint32_t v;
      memcpy(&v, bytes + 3 * j, sizeof v);
      dst[j] = kOpaque | __builtin_bswap32(v << 8);  // bytes 0, 1, 2 to red, green, blue
    }
    return;
  }
  // The row wraps past the right edge of VRAM (or its last byte is the
  // row's last): byte by byte.
  auto byte = [&](int n) -> uint32_t {
    const uint16_t word = vram_row[(x + n / 2) & kVramWordMask];
    return n & 1 ? word >> 8 : word & 0xFF;
  };
  for (int j = 0; j < width; ++j)
    dst[j] = kOpaque | byte(3 * j) << 16 | byte(3 * j + 1) << 8 | byte(3 * j + 2);
}

video_area video_rgb24_area_of(const video_display& d) {
  // The display values are the guest's: the rows are bounded by the
  // texture, x and y wrap around VRAM as the console's do.
  return {d.x & kVramWordMask, d.y & kVramRowMask, std::clamp(d.width, 1, kRgb24MaxWidth),
          std::clamp(d.height, 1, kVideoVramHeight)};
}

void video_repack_24(const uint16_t* vram, const video_area& a, uint32_t* out, size_t pitch) {
  for (int i = 0; i < a.h; ++i)
    video_convert_24_row(vram + size_t((a.y + i) & kVramRowMask) * kVideoVramWidth, a.x, a.w,
                         reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + size_t(i) * pitch));
}

namespace {

// Each of `w` pixels repeated K times: four pixels at a time in vector
// registers.
template <int K>
void widen_row(const uint32_t* src, int w, uint32_t* dst) {
  typedef uint32_t u32x4 __attribute__((vector_size(16)));
  int i = 0;
  for (; i + 4 <= w; i += 4) {
    u32x4 p;
    memcpy(&p, src + i, sizeof p);
    uint32_t* out = dst + size_t(i) * K;
    if constexpr (K == 2) {
      const u32x4 a = __builtin_shufflevector(p, p, 0, 0, 1, 1);
      const u32x4 b = __builtin_shufflevector(p, p, 2, 2, 3, 3);
      memcpy(out, &a, sizeof a);
      memcpy(out + 4, &b, sizeof b);
    } else if constexpr (K == 3) {
      const u32x4 a = __builtin_shufflevector(p, p, 0, 0, 0, 1);
      const u32x4 b = __builtin_shufflevector(p, p, 1, 1, 2, 2);
      const u32x4 c = __builtin_shufflevector(p, p, 2, 3, 3, 3);
      memcpy(out, &a, sizeof a);
      memcpy(out + 4, &b, sizeof b);
      memcpy(out + 8, &c, sizeof c);
    } else {
      static_assert(K == 4);
      const u32x4 a = __builtin_shufflevector(p, p, 0, 0, 0, 0);
      const u32x4 b = __builtin_shufflevector(p, p, 1, 1, 1, 1);
      const u32x4 c = __builtin_shufflevector(p, p, 2, 2, 2, 2);
      const u32x4 d = __builtin_shufflevector(p, p, 3, 3, 3, 3);
      memcpy(out, &a, sizeof a);
      memcpy(out + 4, &b, sizeof b);
      memcpy(out + 8, &c, sizeof c);
      memcpy(out + 12, &d, sizeof d);
    }
  }
  for (; i < w; ++i)
    for (int k = 0; k < K; ++k) dst[size_t(i) * K + k] = src[i];
}

void widen(const uint32_t* src, int w, int k, uint32_t* dst) {
  switch (k) {
    case 2:
      return widen_row<2>(src, w, dst);
    case 3:
      return widen_row<3>(src, w, dst);
    case 4:
      return widen_row<4>(src, w, dst);
    default:
      for (int i = 0; i < w; ++i) std::fill_n(dst + size_t(i) * k, k, src[i]);
  }
}

}  // namespace

void video_convert_scaled(const uint16_t* vram, const video_area& a, int rgb24, int kx, int ky,
                          uint32_t* out, size_t pitch) {
  if (a.w < 1 || a.h < 1 || kx < 1 || ky < 1) return;
  if (rgb24 ? a.w > kRgb24MaxWidth
            : a.x < 0 || a.y < 0 || a.x + a.w > kVideoVramWidth || a.y + a.h > kVideoVramHeight)
    return;
  // One source row converted, then widened into the first of its window
  // rows; the others copy that one.
  uint32_t row[kVideoVramWidth];
  const size_t bytes = size_t(a.w) * size_t(kx) * sizeof(uint32_t);
  for (int i = 0; i < a.h; ++i) {
    const int y = rgb24 ? (a.y + i) & kVramRowMask : a.y + i;
    const uint16_t* vram_row = vram + size_t(y) * kVideoVramWidth;
    uint8_t* first = reinterpret_cast<uint8_t*>(out) + size_t(i) * size_t(ky) * pitch;
    uint32_t* dst = reinterpret_cast<uint32_t*>(first);
    uint32_t* converted = kx == 1 ? dst : row;
    if (rgb24)
      video_convert_24_row(vram_row, a.x, a.w, converted);
    else
      video_convert_15(vram_row + a.x, converted, size_t(a.w));
    if (kx > 1) widen(row, a.w, kx, dst);
    for (int j = 1; j < ky; ++j) memcpy(first + size_t(j) * pitch, first, bytes);
  }
}

bool video_vram_part(int x, int y, int w, int h, video_area* part) {
  const int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(x) + w, kVideoVramWidth);
  const int64_t y1 = std::min<int64_t>(int64_t(y) + h, kVideoVramHeight);
  if (x0 >= x1 || y0 >= y1) return false;
  *part = {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
  return true;
}

void video_upload_15(const uint16_t* vram, int x, int y, int w, int h) {
  video_area part;
  if (!video_vram_part(x, y, w, h, &part)) return;
  sdl_rect rect{part.x, part.y, part.w, part.h};
  void* pixels = nullptr;
  int pitch = 0;
  if (sdl_lock_texture(g_video.vram_texture, &rect, &pixels, &pitch) != 0) return;
  for (int i = 0; i < rect.h; ++i)
    video_convert_15(vram + size_t(rect.y + i) * kVideoVramWidth + rect.x,
                     reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(i) * pitch),
                     size_t(rect.w));
  sdl_unlock_texture(g_video.vram_texture);
}

void video_fps_tick(video_fps_meter* m, uint64_t now) {
  if (!m->started) {
    m->started = true;
    m->base = now;
  }
  ++m->frames;
  const uint64_t elapsed = now - m->base;
  if (elapsed >= kFpsWindowMs) {
    m->value = int(uint64_t(m->frames) * 1000 / elapsed);
    m->frames = 0;
    m->base = now;
  }
}

void video_draw() {
  video_state& v = g_video;
  if (!v.renderer) return;
  if (g_services.start_screen_shown && g_services.start_screen_shown()) {
    if (g_services.start_screen_draw) g_services.start_screen_draw();
  } else {
    video_display d;
    if (g_services.display) g_services.display(&d);
    const uint16_t* vram = g_services.vram ? g_services.vram() : nullptr;
    bool shown = false;
    if (d.width > 0 && d.height > 0 && d.rgb24 && !v.vram_view) shown = draw_rgb24(vram, d);
    if (!shown) draw_15(vram, d);
    text_screen_draw(text_screen_get());
  }
  if (v.fps_on) draw_fps();
}

namespace {

// Compares the shown rows of VRAM (`words` words from word x of each row y
// + i, wrapping at the row's end) with the copy of the last drawn picture
// while *same holds, and takes them into the copy once one differs.
void take_rows(const uint16_t* vram, int x, int y, int words, int rows, bool* same) {
  std::vector<uint16_t>& copy = g_shown.words;
  const size_t n = size_t(words) * size_t(rows);
  if (copy.size() != n) {
    copy.assign(n, 0);
    *same = false;
  }
  uint16_t* out = copy.data();
  for (int i = 0; i < rows; ++i, out += words) {
    const uint16_t* row = vram + size_t((y + i) & kVramRowMask) * kVideoVramWidth;
    const int first = std::min(words, kVideoVramWidth - x);
    const size_t first_bytes = size_t(first) * 2, rest_bytes = size_t(words - first) * 2;
    if (*same && (memcmp(out, row + x, first_bytes) != 0 || memcmp(out + first, row, rest_bytes) != 0))
      *same = false;
    if (!*same) {
      memcpy(out, row + x, first_bytes);
      memcpy(out + first, row, rest_bytes);
    }
  }
}

// True when this frame would show what the window shows already; takes
// the frame's picture as the shown one otherwise.
bool shows_the_same() {
  video_state& v = g_video;
  const bool redraw = std::exchange(v.redraw, false);
  if (g_services.start_screen_shown && g_services.start_screen_shown()) {
    g_shown.valid = false;  // the start screen draws what it draws
    return false;
  }
  video_display d;
  if (g_services.display) g_services.display(&d);
  const uint16_t* vram = g_services.vram ? g_services.vram() : nullptr;
  int out_w = 0, out_h = 0;
  sdl_get_render_output_size(v.renderer, &out_w, &out_h);
  const bool rgb24 = d.width > 0 && d.height > 0 && d.rgb24 && !v.vram_view;
  const int mode[8] = {v.display_mode, v.smooth, v.vram_view, v.fps_on ? v.fps.value + 1 : 0,
                       out_w, out_h, vram ? d.width : -1, (d.height << 1) | (rgb24 ? 1 : 0)};
  bool same = g_shown.valid && !redraw && memcmp(mode, g_shown.mode, sizeof mode) == 0;
  memcpy(g_shown.mode, mode, sizeof mode);
  if (vram) {
    if (rgb24) {
      // The words that hold the shown bytes.
      const video_area a = video_rgb24_area_of(d);
      take_rows(vram, a.x, a.y, (3 * a.w + 1) / 2 + 1, a.h, &same);
    } else {
      video_area part{0, 0, kVideoVramWidth, kVideoVramHeight};
      if (!v.vram_view && d.width > 0 && d.height > 0 &&
          !video_vram_part(d.x, d.y, d.width, d.height, &part))
        part = {0, 0, 0, 0};
      take_rows(vram, part.x, part.y, part.w, part.h, &same);
    }
  }
  const text_screen* t = text_screen_get();
  if (same && memcmp(t, &g_shown.text, sizeof *t) != 0) same = false;
  if (!same) g_shown.text = *t;
  g_shown.valid = true;
  return same;
}

}  // namespace

void video_present() {
  if (!g_video.renderer) return;
  // An unchanged picture is neither converted, uploaded nor presented
  // again; the frames are counted as shown all the same.
  if (!shows_the_same()) {
    video_draw();
    sdl_render_present(g_video.renderer);
    ++g_shown.drawn;
  }
  video_fps_tick(&g_video.fps, now_ms());
}

uint64_t video_frames_drawn() { return g_shown.drawn; }

void video_shutdown() {
  video_state& v = g_video;
  audio_close();
  if (g_services.input_close_gamepads) g_services.input_close_gamepads();
  destroy_texture(&v.font_texture);
  destroy_texture(&v.vram_texture);
  destroy_texture(&v.rgb24_texture);
  destroy_texture(&v.scaled_texture);
  v.scaled_w = v.scaled_h = 0;
  // The debug font's glyph textures belong to the renderer.
  sdl_debug_text_cleanup();
  if (v.renderer) sdl_destroy_renderer(v.renderer);
  v.renderer = nullptr;
  if (v.window) sdl_destroy_window(v.window);
  v.window = nullptr;
  sdl_quit();
  v.fps = {};
  g_shown.valid = false;
  g_shown.words.clear();
}

const char* video_fps_label() { return kOnOff[g_video.fps_on ? 1 : 0]; }
const char* video_fps_toggle() {
  g_video.fps_on = !g_video.fps_on;
  return video_fps_label();
}

const char* video_display_label() { return kDisplayNames[g_video.display_mode]; }
const char* video_display_cycle() {
  g_video.display_mode = (g_video.display_mode + 1) % 3;
  g_video.integer_scale = g_video.display_mode == kDisplayInteger;
  return video_display_label();
}

const char* video_smooth_label() { return kOnOff[g_video.smooth ? 1 : 0]; }
const char* video_smooth_toggle() {
  g_video.smooth = !g_video.smooth;
  if (g_video.vram_texture) sdl_set_texture_scale_mode(g_video.vram_texture, scale_mode());
  if (g_video.rgb24_texture) sdl_set_texture_scale_mode(g_video.rgb24_texture, scale_mode());
  return video_smooth_label();
}

SDL_Renderer* video_renderer() { return g_video.renderer; }
SDL_Texture** video_font_texture() { return &g_video.font_texture; }
SDL_Texture* video_vram_texture() { return g_video.vram_texture; }
SDL_Window* video_window() { return g_video.window; }

int video_read_pixels(uint32_t* out, int w, int h) {
  if (!g_video.renderer) return -1;
  return sdl_render_read_pixels(g_video.renderer, out, w, h);
}
