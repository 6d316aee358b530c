#include "port/frontend/sdl_audio.h"

#include <SDL.h>

#include <cstring>

struct sdl_audio_stream {
  SDL_AudioDeviceID device = 0;
  sdl_audio_stream_callback callback = nullptr;
  void* user = nullptr;
  // The device buffer of the callback under way and how much of it is
  // still to fill.
  Uint8* out = nullptr;
  int left = 0;
};

namespace {

// SDL2 asks for an exact number of bytes and plays whatever the buffer
// holds afterwards: the stream's callback fills it, silence pads the rest.
void SDLCALL device_callback(void* userdata, Uint8* buffer, int length) {
  auto* s = static_cast<sdl_audio_stream*>(userdata);
  s->out = buffer;
  s->left = length;
  s->callback(s->user, s, length, length);
  if (s->left > 0) memset(s->out, 0, size_t(s->left));
  s->out = nullptr;
  s->left = 0;
}

}  // namespace

int sdl_audio_init() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? 0 : -1; }
void sdl_audio_quit() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
const char* sdl_audio_error() { return SDL_GetError(); }

sdl_audio_stream* sdl_open_audio_device_stream(int rate, int channels, int buffer_frames,
                                               sdl_audio_stream_callback callback, void* user) {
  auto* s = new sdl_audio_stream;
  s->callback = callback;
  s->user = user;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16LSB;
  want.channels = Uint8(channels);
  want.samples = Uint16(buffer_frames);
  want.callback = device_callback;
  want.userdata = s;
  // No changes allowed: SDL converts to whatever the device plays.
  s->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (s->device == 0) {
    delete s;
    return nullptr;
  }
  return s;
}

int sdl_resume_audio_stream_device(sdl_audio_stream* stream) {
  SDL_PauseAudioDevice(stream->device, 0);
  return 0;
}

void sdl_destroy_audio_stream(sdl_audio_stream* stream) {
  if (!stream) return;
  SDL_CloseAudioDevice(stream->device);
  delete stream;
}

int sdl_put_audio_stream_data(sdl_audio_stream* stream, const void* data, int bytes) {
  int n = bytes < stream->left ? bytes : stream->left;
  if (n > 0) {
    memcpy(stream->out, data, size_t(n));
    stream->out += n;
    stream->left -= n;
  }
  return 0;
}
