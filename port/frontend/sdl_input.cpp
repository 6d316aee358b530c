/*
 * Adapts SDL2's event queue, game controllers and keyboard to the `input_backend` function table,
 * so the input code sees plain integers and opaque handles. The instance id from a gamepad_added
 * event goes to gamepad_open, and the handle it returns serves the other gamepad calls until
 * gamepad_close. Polling events also refreshes SDL's keyboard and controller state, so the state
 * getters depend on the queue being polled regularly.
 */
#include "port/frontend/sdl_input.h"

#include <SDL.h>

namespace {

// The library delivers an added gamepad by its device index and a removed
// one by its instance id; both leave this layer as instance ids, which stay
// the same for as long as the device is plugged in.
int poll_event(input_event* out) {
  SDL_Event e;
  if (!SDL_PollEvent(&e)) return 0;
  *out = input_event{};
  switch (e.type) {
    case SDL_QUIT:
      out->kind = input_event_kind::quit;
      break;
    case SDL_KEYDOWN:
      out->kind = input_event_kind::key_down;
      out->scancode = int(e.key.keysym.scancode);
      out->repeat = e.key.repeat != 0;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      out->kind = input_event_kind::gamepad_added;
      out->device = int32_t(SDL_JoystickGetDeviceInstanceID(e.cdevice.which));
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      out->kind = input_event_kind::gamepad_removed;
      out->device = int32_t(e.cdevice.which);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out->kind = input_event_kind::window_changed;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  // An event of no interest still returns 1, with kind `other`: 0 would tell a caller draining the
  // queue that it is empty.
  return 1;
}

SDL_GameController* controller(input_gamepad* pad) {
  // Undoes the cast in gamepad_open; the handle is SDL's own pointer under another type.
  return reinterpret_cast<SDL_GameController*>(pad);
}

input_gamepad* gamepad_open(int32_t device) {
  // Opening goes by device index: find the index that holds this instance.
  int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    if (int32_t(SDL_JoystickGetDeviceInstanceID(i)) != device) continue;
    // The ids match, so no later index can: a joystick without a controller mapping ends the
    // search here.
    if (!SDL_IsGameController(i)) return nullptr;
    return reinterpret_cast<input_gamepad*>(SDL_GameControllerOpen(i));
  }
  return nullptr;
}

void gamepad_close(input_gamepad* pad) { SDL_GameControllerClose(controller(pad)); }

int32_t gamepad_id(input_gamepad* pad) {
  return int32_t(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller(pad))));
}

const char* gamepad_name(input_gamepad* pad) { return SDL_GameControllerName(controller(pad)); }

uint16_t gamepad_vendor(input_gamepad* pad) { return SDL_GameControllerGetVendor(controller(pad)); }

int gamepad_button(input_gamepad* pad, int button) {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return 0;
  return SDL_GameControllerGetButton(controller(pad), SDL_GameControllerButton(button)) ? 1 : 0;
}

int gamepad_axis(input_gamepad* pad, int axis) {
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return 0;
  return SDL_GameControllerGetAxis(controller(pad), SDL_GameControllerAxis(axis));
}

int gamepad_raw_button(input_gamepad* pad, int button) {
  SDL_Joystick* j = SDL_GameControllerGetJoystick(controller(pad));
  // The count differs from device to device, so the bound is asked of the joystick; a number
  // outside it reads as not held.
  if (!j || button < 0 || button >= SDL_JoystickNumButtons(j)) return 0;
  return SDL_JoystickGetButton(j, button) ? 1 : 0;
}

const uint8_t* keyboard_state(int* count) { return SDL_GetKeyboardState(count); }

// Filled by position, so the order must follow the fields of `input_backend`. gamepad_button,
// gamepad_axis and gamepad_raw_button share one signature, and swapping them would still compile.
const input_backend kBackend = {
    poll_event,   gamepad_open,   gamepad_close,      gamepad_id,     gamepad_name,
    gamepad_vendor, gamepad_button, gamepad_axis, gamepad_raw_button, keyboard_state,
};

}  // namespace

const input_backend& sdl_input_backend() { return kBackend; }

int sdl_input_scancode_from_name(const char* name) { return int(SDL_GetScancodeFromName(name)); }

int sdl_input_add_mapping(const char* line) { return SDL_GameControllerAddMapping(line); }

const char* sdl_input_error() { return SDL_GetError(); }

const char* sdl_input_platform() { return SDL_GetPlatform(); }
