/*
 * Asks SDL for the per-user folder and copies it into a std::string, freeing SDL's buffer.
 */
#include "port/frontend/pref_path.h"

#include <SDL.h>

int frontend_pref_path(const char* organisation, const char* application, std::string* out) {
  char* path = SDL_GetPrefPath(organisation, application);
  if (!path) {
    *out = SDL_GetError();  // the library's reason, naming the folder
    return -1;
  }
  *out = path;
  SDL_free(path);
  return 0;
}
