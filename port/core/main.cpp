// Process entry of the host.
#include <cstdio>

int main(int argc, char** argv) {
  fprintf(stderr, "game64: start-up is not available in this build yet; nothing to run\n");
  return 1;
}
