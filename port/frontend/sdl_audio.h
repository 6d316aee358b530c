// The window library's audio side: one playback stream on the default
// device, fed from a callback on the device's own thread. This file and
// sdl_audio.cpp are the only ones that talk to SDL's audio; the calls are
// shaped after SDL3's audio streams and mapped onto an SDL2 callback device.
#pragma once

struct sdl_audio_stream;

// Called on the device thread when the stream wants `additional` more
// bytes; the callback hands them over with sdl_put_audio_stream_data.
using sdl_audio_stream_callback = void (*)(void* user, sdl_audio_stream* stream, int additional,
                                           int total);

// SDL_InitSubSystem for audio. 0, or -1 (sdl_audio_error() says why).
// The sound library under the window library (ALSA) is hushed first.
int sdl_audio_init();
// The sound library prints its own reports (its probing of the devices,
// eight lines at every start without a sound device) on standard error:
// unless PORT_AUDIO_TRACE is set, they are dropped. `lookup` finds the
// library's routine by name (null when the library is not there).
void sdl_audio_hush_library(void* (*lookup)(const char* name));
void sdl_audio_quit();
const char* sdl_audio_error();

// The default playback device as a stream of signed 16-bit little-endian
// samples, `channels` interleaved at `rate` Hz, asking for `buffer_frames`
// frames at a time. Paused until resumed; null on failure.
sdl_audio_stream* sdl_open_audio_device_stream(int rate, int channels, int buffer_frames,
                                               sdl_audio_stream_callback callback, void* user);
int sdl_resume_audio_stream_device(sdl_audio_stream* stream);
// Stops the device (waiting for a callback under way) and releases it.
void sdl_destroy_audio_stream(sdl_audio_stream* stream);

// Inside the callback: hands over `bytes` bytes. Bytes beyond what the
// device asked for are dropped; what is not handed over plays as silence.
int sdl_put_audio_stream_data(sdl_audio_stream* stream, const void* data, int bytes);
