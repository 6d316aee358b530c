#include "port/frontend/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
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

// The sound library's error report: (file, line, function, error, format,
// ...), and the routine that replaces it.
using library_error_handler = void (*)(const char* file, int line, const char* function, int error,
                                       const char* format, ...);
using library_set_handler = int (*)(library_error_handler handler);
const char kAudioTraceVariable[] = "PORT_AUDIO_TRACE";
const char kSoundLibrary[] = "libasound.so.2";
const char kSetHandlerName[] = "snd_lib_error_set_handler";

void drop_library_message(const char*, int, const char*, int, const char*, ...) {}

// The sound library the window library loads (one copy a process, so the
// handler set here is the one it reports through), kept open for the run.
void* installed_library_symbol(const char* name) {
  static void* library = dlopen(kSoundLibrary, RTLD_NOW | RTLD_LOCAL);
  return library ? dlsym(library, name) : nullptr;
}

}  // namespace

void sdl_audio_hush_library(void* (*lookup)(const char* name)) {
  if (getenv(kAudioTraceVariable)) return;
  void* found = lookup ? lookup(kSetHandlerName) : nullptr;
  if (found) reinterpret_cast<library_set_handler>(found)(drop_library_message);
}

int sdl_audio_init() {
  // MENDED: without a sound device every start printed the sound library's
  // probing of the devices, eight lines on standard error, before the
  // program's own line that it runs silent.
  sdl_audio_hush_library(installed_library_symbol);
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? 0 : -1;
}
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
