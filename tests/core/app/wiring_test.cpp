// The program's wiring: every services entry the game's path uses is filled.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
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

namespace wiring_test {

namespace {

// Every services struct the wiring fills, restored after the test.
class ProgramWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const port::wired_struct& w : port::wired_structs()) {
      const auto* bytes = static_cast<const uint8_t*>(w.object());
      saved_.emplace_back(bytes, bytes + w.bytes);
    }
  }
  void TearDown() override {
    size_t i = 0;
    for (const port::wired_struct& w : port::wired_structs())
      std::memcpy(w.object(), saved_[i++].data(), w.bytes);
    mips_native_reset_for_tests();
  }

  // The names wire_list_empty gives now.
  static std::vector<std::string> empty_names() {
    std::vector<std::string> names;
    port::wire_list_empty(
        [](const char* name, void* list) {
          static_cast<std::vector<std::string>*>(list)->push_back(name);
        },
        &names);
    return names;
  }

  std::vector<std::vector<uint8_t>> saved_;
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

namespace {

// Each wired struct, slot by slot as it lies in memory (every entry is one
// pointer or one count): clearing any one slot of the program's wiring is
// reported as exactly one empty entry under that struct's name, and no two
// slots share a name. An entry the listing missed would report nothing.
TEST_F(ProgramWiringTest, EveryEntryOfEveryWiredStructIsReportedWhenEmpty) {
  port::startup_steps() = {};
  port::wire_program(&port::startup_steps());
  ASSERT_EQ(empty_names(), std::vector<std::string>{});
  std::set<std::string> seen;
  std::vector<std::string> silent;
  size_t slots = 0;
  for (const port::wired_struct& w : port::wired_structs()) {
    SCOPED_TRACE(w.name);
    ASSERT_EQ(w.bytes % sizeof(void*), 0u);
    auto* bytes = static_cast<uint8_t*>(w.object());
    for (size_t at = 0; at < w.bytes; at += sizeof(void*)) {
      ++slots;
      uint8_t kept[sizeof(void*)];
      std::memcpy(kept, bytes + at, sizeof kept);
      std::memset(bytes + at, 0, sizeof kept);
      const std::vector<std::string> names = empty_names();
      std::memcpy(bytes + at, kept, sizeof kept);
      if (names.empty()) {
        silent.push_back(std::string(w.name) + " +" + std::to_string(at));
        continue;
      }
      ASSERT_EQ(names.size(), 1u) << "slot +" << at;
      EXPECT_EQ(names[0].rfind(std::string(w.name) + ".", 0), 0u) << names[0];
      EXPECT_TRUE(seen.insert(names[0]).second) << names[0] << " named twice";
    }
  }
  // The FPS clock is the one entry allowed to stay empty (SDL's ticks then);
  // the program's wiring leaves it empty, so clearing it changes nothing.
  EXPECT_EQ(silent, std::vector<std::string>{"video_device_services +48"});
  EXPECT_EQ(seen.size() + silent.size(), slots);
  // The entries the hand-kept list of old had missed.
  for (const char* name : {"gpu_device_services.frame_end", "startup_steps.overlay_modules",
                           "startup_steps.overlay_module_count", "startup_steps.main_module",
                           "import_devices.pc_read", "audio_device_services.spu_mix"})
    EXPECT_EQ(seen.count(name), 1u) << name;
}

// The structs the wiring fills, each by its accessor's name, and the map
// names every one of them.
TEST_F(ProgramWiringTest, TheWiredStructsAreTheServicesAndTheMapNamesThemAll) {
  std::vector<std::string> names;
  for (const port::wired_struct& w : port::wired_structs()) names.push_back(w.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "startup_steps", "import_devices", "hwreg_device_models",
                       "vblank_device_services", "frame_end_device_services",
                       "gpu_device_services", "pad_device_services", "input_window", "stop_steps",
                       "video_device_services", "audio_device_services"}));
  std::ifstream doc(std::string(PORT_SOURCE_DIR) + "/docs/architecture.md");
  ASSERT_TRUE(doc.good());
  const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
  for (const std::string& name : names)
    EXPECT_NE(text.find("`" + name + "`"), std::string::npos) << name << " is not on the map";
}

}  // namespace

}  // namespace wiring_test
