// The start screen's canvas on the window's renderer: a logical 1600x900
// canvas letterboxed into the window, float rectangles, and the font atlas
// as a white texture whose alpha is the coverage.
#include <vector>

#include "port/frontend/sdl_video.h"
#include "port/frontend/start_font.h"
#include "port/frontend/start_screen.h"
#include "port/frontend/video.h"

namespace {

class renderer_canvas final : public start_canvas {
 public:
  explicit renderer_canvas(SDL_Renderer* r) : r_(r) {}

  void begin(int w, int h, start_rgba clear) override {
    sdl_set_render_draw_color(r_, clear.r, clear.g, clear.b, clear.a);
    sdl_render_clear(r_);
    sdl_set_render_logical_presentation(r_, w, h, sdl_logical_mode::letterbox);
  }

  void set_blend(bool on) override { sdl_set_render_draw_blend(r_, on); }

  void fill_rect(const sdl_frect& rect, start_rgba c) override {
    sdl_set_render_draw_color(r_, c.r, c.g, c.b, c.a);
    sdl_render_fill_rect(r_, &rect);
  }

  bool atlas_ready() override {
    SDL_Texture** slot = video_font_texture();
    if (*slot) return true;
    SDL_Texture* t = sdl_create_texture(r_, sdl_pixel_format::abgr8888, kFontAtlasWidth, kFontAtlasHeight);
    if (!t) return false;
    // White everywhere, the coverage as alpha: bytes red, green, blue, alpha.
    std::vector<uint32_t> pixels(size_t(kFontAtlasWidth) * kFontAtlasHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x00FFFFFFu | uint32_t(kFontAtlas[i]) << 24;
    if (sdl_update_texture(t, nullptr, pixels.data(), kFontAtlasWidth * 4) != 0 ||
        sdl_set_texture_blend(t, true) != 0) {
      sdl_destroy_texture(t);
      return false;
    }
    sdl_set_texture_scale_mode(t, sdl_scale_mode::linear);
    *slot = t;
    return true;
  }

  void atlas_copy(const sdl_rect& src, const sdl_frect& dst, start_rgba c) override {
    SDL_Texture* t = *video_font_texture();
    sdl_set_texture_modulation(t, c.r, c.g, c.b, c.a);
    sdl_render_texture(r_, t, &src, &dst);
  }

 private:
  SDL_Renderer* r_;
};

}  // namespace

void start_screen_draw() {
  SDL_Renderer* r = video_renderer();
  if (!r) return;
  renderer_canvas canvas(r);
  start_screen_draw_on(canvas, start_screen_current());
}
