// The sound library's own reports on standard error are dropped unless
// PORT_AUDIO_TRACE asks for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "port/frontend/sdl_audio.h"

namespace library_messages_test {

namespace {

using handler = void (*)(const char* file, int line, const char* function, int error,
                         const char* format, ...);

handler g_installed = nullptr;
int g_sets = 0;
int fake_set(handler h) {
  ++g_sets;
  g_installed = h;
  return 0;
}
// The library as the lookup finds it: only its handler's routine.
void* fake_library(const char* name) {
  return strcmp(name, "snd_lib_error_set_handler") == 0 ? reinterpret_cast<void*>(fake_set)
                                                        : nullptr;
}
void* no_library(const char*) { return nullptr; }

class LibraryMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_installed = nullptr;
    g_sets = 0;
    const char* v = getenv("PORT_AUDIO_TRACE");
    had_ = v != nullptr;
    if (had_) saved_ = v;
    unsetenv("PORT_AUDIO_TRACE");
  }
  void TearDown() override {
    if (had_)
      setenv("PORT_AUDIO_TRACE", saved_.c_str(), 1);
    else
      unsetenv("PORT_AUDIO_TRACE");
  }
  bool had_ = false;
  std::string saved_;
};

TEST_F(LibraryMessagesTest, TheLibrarysReportsAreDroppedUnlessAskedFor) {
  sdl_audio_hush_library(fake_library);
  ASSERT_EQ(g_sets, 1);
  ASSERT_NE(g_installed, nullptr);
  testing::internal::CaptureStderr();
  g_installed("pcm.c", 2666, "snd_pcm_open_noupdate", -2, "Unknown PCM %s", "default");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Asked for, the library keeps its own report.
  g_sets = 0;
  setenv("PORT_AUDIO_TRACE", "1", 1);
  sdl_audio_hush_library(fake_library);
  EXPECT_EQ(g_sets, 0);

  // No such library: nothing to hush.
  unsetenv("PORT_AUDIO_TRACE");
  sdl_audio_hush_library(no_library);
  sdl_audio_hush_library(nullptr);
  EXPECT_EQ(g_sets, 0);
}

}  // namespace

}  // namespace library_messages_test
