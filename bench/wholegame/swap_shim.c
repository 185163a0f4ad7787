/* Loaded into the game with LD_PRELOAD by bench_wholegame: times every
 * SDL_GL_SwapWindow. Each call appends one line to the file named by
 * LYRVAN_SWAP_LOG:
 *   <monotonic us before> <monotonic us after> <calling thread's CPU us> <process CPU us>
 * written with one write() each, so a game ended by a signal loses nothing.
 *
 * It also notes each piece of code a JIT-compiling GL driver makes for a
 * drawing state (Mesa's llvmpipe makes an LLVM module per shader variant,
 * named after it: "fs3_variant1", "setup_variant_2", "draw_llvm_vs_variant0"),
 * one line each in the file named by LYRVAN_SHADER_LOG:
 *   <monotonic us> <module name> */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFunction)(void* window);
typedef void* (*ModuleCreateFunction)(const char* name, void* context);

static long long Micros(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

/* The log named by an environment variable, opened once; -1 when none. */
static int OpenLog(int* fd, const char* variable) {
  int now = __atomic_load_n(fd, __ATOMIC_ACQUIRE);
  if (now != -2) return now;
  const char* path = getenv(variable);
  int opened = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  int expected = -2;
  if (!__atomic_compare_exchange_n(fd, &expected, opened, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
    if (opened >= 0) close(opened);  /* another thread opened it first */
    return expected;
  }
  return opened;
}

static void WriteLine(int fd, const char* line, int n) {
  if (fd >= 0 && n > 0 && write(fd, line, (size_t)n) < 0) {
    /* nothing to do: the figures will miss this line */
  }
}

void SDL_GL_SwapWindow(void* window) {
  static SwapFunction real = NULL;
  static int log = -2;
  if (!real) real = (SwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  const int fd = OpenLog(&log, "LYRVAN_SWAP_LOG");
  const long long before = Micros(CLOCK_MONOTONIC);
  if (real) real(window);
  const long long after = Micros(CLOCK_MONOTONIC);
  char line[128];
  const int n = snprintf(line, sizeof line, "%lld %lld %lld %lld\n", before, after, Micros(CLOCK_THREAD_CPUTIME_ID),
                         Micros(CLOCK_PROCESS_CPUTIME_ID));
  WriteLine(fd, line, n);
}

void* LLVMModuleCreateWithNameInContext(const char* name, void* context) {
  static int log = -2;
  ModuleCreateFunction real = (ModuleCreateFunction)dlsym(RTLD_NEXT, "LLVMModuleCreateWithNameInContext");
  char line[160];
  const int n = snprintf(line, sizeof line, "%lld %s\n", Micros(CLOCK_MONOTONIC), name ? name : "?");
  WriteLine(OpenLog(&log, "LYRVAN_SHADER_LOG"), line, n);
  return real ? real(name, context) : NULL;
}
