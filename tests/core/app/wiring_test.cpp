// The program's wiring: every services entry the game's path uses is filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/app/frame_end.h"
#include "port/core/app/program.h"
#include "port/core/app/wiring.h"
#include "port/core/base/log.h"
#include "port/core/binding/imports.h"
#include "port/core/console/hwreg.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "port/devices/pads.h"
#include "port/frontend/audio.h"
#include "port/frontend/input.h"
#include "port/frontend/video.h"

namespace {

// Every services struct the wiring fills, restored after the test.
class ProgramWiringTest : public ::testing::Test {
 protected:
  void TearDown() override {
    port::startup_steps() = startup_;
    import_devices() = imports_;
    hwreg_device_models() = hwreg_;
    vblank_device_services() = vblank_;
    frame_end_device_services() = frame_end_;
    pad_device_services() = pads_;
    input_window() = window_;
    port::stop_steps() = stop_;
    video_device_services() = video_;
    audio_device_services() = audio_;
    mips_native_reset_for_tests();
  }

  port::startup_services startup_ = port::startup_steps();
  import_device_services imports_ = import_devices();
  hwreg_devices hwreg_ = hwreg_device_models();
  vblank_services vblank_ = vblank_device_services();
  frame_end_services frame_end_ = frame_end_device_services();
  pad_services pads_ = pad_device_services();
  input_window_services window_ = input_window();
  port::stop_services stop_ = port::stop_steps();
  video_services video_ = video_device_services();
  audio_services audio_ = audio_device_services();
};

TEST_F(ProgramWiringTest, TheProgramsBuildLeavesNoEntryEmpty) {
  port::startup_steps() = {};
  port::wire_program(&port::startup_steps());
  std::vector<std::string> empty;
  EXPECT_EQ(port::wire_list_empty(
                [](const char* name, void* list) {
                  static_cast<std::vector<std::string>*>(list)->push_back(name);
                },
                &empty),
            0);
  EXPECT_EQ(empty, std::vector<std::string>{});
  EXPECT_NE(port::startup_steps().main_frame_loop, nullptr);
}

TEST_F(ProgramWiringTest, AnEmptyEntryIsLoggedOnceByName) {
  port::startup_steps() = {};
  port::wire_program(&port::startup_steps());
  port::startup_steps().main_frame_loop = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(port::wire_log_empty(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: wiring: startup_steps.main_frame_loop is empty\n");
}

}  // namespace
