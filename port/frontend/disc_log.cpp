/*
 * Passes printf-style messages on to SDL's log.
 */
#include "port/frontend/disc_log.h"

#include <SDL.h>

#include <cstdarg>

void disc_log(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  // Dropped when the category's threshold is above INFO.
  SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, format, ap);
  va_end(ap);
}
