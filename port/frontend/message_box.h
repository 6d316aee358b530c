// Message boxes: the one seam through which the front end shows a box
// (tests put a fake in), and the box that tells the player why a run ended.
#pragma once

#include <SDL.h>

struct message_box_services {
  // SDL_ShowMessageBox's contract: 0 with the chosen button, or -1 (the
  // library's error then says why).
  int (*show)(const SDL_MessageBoxData* data, int* buttonid) = nullptr;
};
message_box_services& message_box_seam();

// The desktop's box. On a headless video driver (dummy, offscreen) there is
// no desktop to show it on: it fails at once.
int message_box_desktop(const SDL_MessageBoxData* data, int* buttonid);

// The box of a fatal end: the reason line, an error icon, one "OK" button,
// over the window when it is open. Nothing when the box cannot be shown.
void message_box_fatal(const char* reason);
constexpr const char kFatalBoxTitle[] = "Bolto Skyrift — stopped";
