#include "port/frontend/message_box.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <mutex>
#include <string>

#include "port/core/console/vblank.h"
#include "port/frontend/message_text.h"
#include "port/frontend/video.h"

namespace {

message_box_services g_seam{message_box_desktop};

// The window library shows a desktop box from a process it forks; that
// process must end with the program (SIGINT, SIGTERM, any end), not stay
// on the desktop with a box nobody waits for.
pid_t g_forking_pid = 0;
void note_forking_process() { g_forking_pid = getpid(); }
void end_child_with_parent() {
  // The child shows the box and nothing else: the program's stop signals
  // are not its own.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The program may have ended before the line above.
  if (getppid() != g_forking_pid) _exit(1);
#endif
}
void box_children_end_with_program() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(note_forking_process, nullptr, end_child_with_parent); });
}

}  // namespace

message_box_services& message_box_seam() { return g_seam; }

// SDL's message box on a headless video driver has no desktop to appear
// on; SDL would still fork a helper process for it, which can deadlock a
// many-threaded process. Such a box fails at once instead.
int message_box_desktop(const SDL_MessageBoxData* data, int* buttonid) {
  box_children_end_with_program();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
  if (driver &&
      (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0)) {
    SDL_SetError("no desktop to show a message box on (video driver %s)", driver);
    return -1;
  }
  // The text laid out for the screen the box appears on.
  SDL_Rect screen{};
  const int display = data->window ? SDL_GetWindowDisplayIndex(data->window) : 0;
  const int width = SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) == 0 ? screen.w : 0;
  const std::string text = message_box_text(data->message, data->title, message_box_columns(width));
  SDL_MessageBoxData laid = *data;
  laid.message = text.c_str();
  return SDL_ShowMessageBox(&laid, buttonid);
}

void message_box_fatal(const char* reason) {
  if (!g_seam.show) return;
  // MENDED: while the box waited for OK the clock's watchdog kept
  // delivering blanks and logging every five seconds that the run is not
  // reproducible. The run is over: the clock stops first (from any
  // thread, taking no lock), so nothing runs or is said while the box is up.
  vblank_clock_stop_at_exit();
  const SDL_MessageBoxButtonData ok = {
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_ERROR;
  box.window = video_window();
  box.title = kFatalBoxTitle;
  box.message = reason && *reason ? reason : "The run ended on an unknown error.";
  box.numbuttons = 1;
  box.buttons = &ok;
  int button = -1;
  g_seam.show(&box, &button);
}
