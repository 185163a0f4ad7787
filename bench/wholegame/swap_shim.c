/* Loaded into the game with LD_PRELOAD by bench_wholegame: times every
 * SDL_GL_SwapWindow. Each call appends one line to the file named by
 * LYRVAN_SWAP_LOG:
 *   <monotonic us before> <monotonic us after> <calling thread's CPU us> <process CPU us>
 * written with one write() each, so a game ended by a signal loses nothing. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFunction)(void* window);

static long long Micros(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

void SDL_GL_SwapWindow(void* window) {
  static SwapFunction real = NULL;
  static int log = -2;
  if (!real) real = (SwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (log == -2) {
    const char* path = getenv("LYRVAN_SWAP_LOG");
    log = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }
  const long long before = Micros(CLOCK_MONOTONIC);
  if (real) real(window);
  const long long after = Micros(CLOCK_MONOTONIC);
  if (log >= 0) {
    char line[128];
    const int n = snprintf(line, sizeof line, "%lld %lld %lld %lld\n", before, after, Micros(CLOCK_THREAD_CPUTIME_ID),
                           Micros(CLOCK_PROCESS_CPUTIME_ID));
    if (n > 0 && write(log, line, (size_t)n) < 0) {
      /* nothing to do: the figures will miss this frame */
    }
  }
}
