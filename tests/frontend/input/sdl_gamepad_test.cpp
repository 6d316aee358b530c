/*
 * Tests the input poll end to end by attaching virtual gamepads to SDL, setting their raw buttons
 * and axes, and checking both the pad records and the text printed on stdout. A test attaches its
 * pads first and then calls poll, which has the input code take in the pending changes and fill
 * two records. SDL and the port's settings, log and input state are global, so SetUp and TearDown
 * reset them around each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/devices/pads.h"
#include "port/frontend/bindings.h"
#include "port/frontend/input.h"
#include "tests/support/test_kit.h"

namespace sdl_gamepad_test {

namespace {

// The input poll over the windowing library itself (dummy drivers), with
// virtual gamepads standing in for real ones.
class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::settings_reset_for_tests();
    port::log_reset_for_tests();
    port::input_reset_for_tests();
    // With this hint off, SDL reports face buttons by position, so raw button 1 is the east button
    // whatever label a pad carries.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // The file does not exist and the load still returns 0, which leaves the settings at their
    // defaults for the bindings read next.
    ASSERT_EQ(settings_load(dir_.file("absent.ini").c_str(), 0), 0);
    input_bindings_load();
    // Whatever the machine has plugged in is not part of the test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    port::input_reset_for_tests();
    for (SDL_Joystick* j : sticks_)
      if (j) SDL_JoystickClose(j);
    // Counts down because detaching a device shifts the indexes of those after it. Real devices
    // are left alone.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_Quit();
    port::settings_reset_for_tests();
  }

  // A virtual gamepad: 6 axes, 17 buttons (so raw buttons 15 and 16 exist).
  // Returns its joystick, opened for setting its state.
  SDL_Joystick* attach(const char* name, uint16_t vendor) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 17;
    desc.vendor_id = vendor;
    desc.product_id = 0x0101;
    desc.name = name;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and cannot be
    // used in a function that returns a pointer.
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    sticks_.push_back(j);
    // Triggers at rest.
    SDL_JoystickSetVirtualAxis(j, 4, -32768);
    // A virtual axis starts at 0, the middle of its range, which for a trigger would read as half
    // pulled.
    SDL_JoystickSetVirtualAxis(j, 5, -32768);
    return j;
  }
  // Unplugs a virtual gamepad (its device index shifts as others come and go).
  void detach(SDL_Joystick* j) {
    // Read before the close below, since the handle cannot be used after it.
    SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (SDL_Joystick*& s : sticks_)
      if (s == j) s = nullptr;
    SDL_JoystickClose(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  std::string poll(pad_record* records) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(input_poll_events(records), 1);
    return testing::internal::GetCapturedStdout();
  }

  port_test::temp_dir dir_;
  std::vector<SDL_Joystick*> sticks_;
};

TEST_F(SdlGamepadTest, GamepadsTakeTheTwoSlotsAndLeaveThem) {
  attach("Odin Virtual", 0x0001);
  SDL_Joystick* second = attach("Virtual Pad", 0x2020);
  attach("Plain Pad", 0x0002);
  pad_record r[2];
  EXPECT_EQ(poll(r),
            "pad 1: Odin Virtual (Thor layout: face buttons remapped)\n"
            "pad 2: Virtual Pad (Thor layout: face buttons remapped)\n")
      << "the third gamepad is ignored";
  EXPECT_EQ(r[1].connected, 1);

  detach(second);
  EXPECT_EQ(poll(r), "pad 2: disconnected\n");
  EXPECT_EQ(r[0].connected, 1);
  EXPECT_EQ(r[1].connected, 0);
}

TEST_F(SdlGamepadTest, ButtonsAxesAndTheRemappedLayout) {
  SDL_Joystick* odin = attach("Odin Virtual", 0x0001);
  SDL_Joystick* plain = attach("Plain Pad", 0x0002);
  pad_record r[2];
  poll(r);
  EXPECT_EQ(r[0].buttons, 0);
  EXPECT_EQ(r[1].buttons, 0);

  SDL_JoystickSetVirtualButton(odin, 1, 1);  // east
  SDL_JoystickSetVirtualButton(plain, 1, 1);
  SDL_JoystickSetVirtualAxis(odin, 0, 3300);
  SDL_JoystickSetVirtualAxis(plain, 3, 32767);
  poll(r);
  EXPECT_EQ(r[0].buttons, 0x4000) << "east is cross on the remapped pad";
  EXPECT_EQ(r[1].buttons, 0x2000) << "east is circle on a plain pad";
  // The stick is scaled from 16 bits to a byte: (3300 + 32768) / 256 is 140, or 0x8C, and the full
  // 32767 gives 255.
  EXPECT_EQ(r[0].left_x, 0x8C);
  EXPECT_EQ(r[1].right_y, 0xFF);

  SDL_JoystickSetVirtualButton(odin, 1, 0);
  SDL_JoystickSetVirtualButton(plain, 1, 0);
  SDL_JoystickSetVirtualButton(odin, 15, 1);
  SDL_JoystickSetVirtualButton(odin, 16, 1);
  SDL_JoystickSetVirtualButton(plain, 15, 1);
  SDL_JoystickSetVirtualAxis(plain, 5, 32767);
  poll(r);
  EXPECT_EQ(r[0].buttons, 0x0300) << "raw buttons 15 and 16 stand in for the triggers";
  EXPECT_EQ(r[1].buttons, 0x0200) << "a plain pad's triggers are its trigger axes only";
}

}  // namespace

}  // namespace sdl_gamepad_test
