// The C math library (libm) loaded when the program first calls into it,
// not at every start: the title screen needs none of it, and loading it
// (its file, its relocations, its pages) took a twentieth of the time to
// the title screen (bench/start_up_bench). Each function the program calls
// is defined here and passed on to libm's own, found once with dlsym, so the
// results are libm's to the last bit. The executable then needs libm only
// where it calls a function of libm not defined here: the start-up
// benchmark lists the libraries mapped at the title screen.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

void* MathLibrary() {
  static void* const library = [] {
    void* const opened = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (opened == nullptr) {
      std::fprintf(stderr, "kelvoran: cannot load the math library: %s\n", dlerror());
      std::abort();
    }
    return opened;
  }();
  return library;
}

template <typename Function>
Function Find(const char* name) {
  void* const found = dlsym(MathLibrary(), name);
  if (found == nullptr) {
    std::fprintf(stderr, "kelvoran: the math library has no %s\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

}  // namespace

// Each definition stands for the C library's own, by its name; `Result` is a
// type, which parentheses would not allow.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KELVORAN_PASS_ON(Result, name, Parameters, arguments)       \
  extern "C" Result name Parameters noexcept {                      \
    static const auto function = Find<Result(*) Parameters>(#name); \
    return function arguments;                                      \
  }

KELVORAN_PASS_ON(double, exp, (double x), (x))
KELVORAN_PASS_ON(double, log, (double x), (x))
KELVORAN_PASS_ON(double, log10, (double x), (x))
KELVORAN_PASS_ON(double, log1p, (double x), (x))
KELVORAN_PASS_ON(double, pow, (double x, double y), (x, y))
KELVORAN_PASS_ON(double, hypot, (double x, double y), (x, y))
KELVORAN_PASS_ON(double, fmod, (double x, double y), (x, y))
KELVORAN_PASS_ON(double, fmax, (double x, double y), (x, y))
KELVORAN_PASS_ON(double, sqrt, (double x), (x))
KELVORAN_PASS_ON(double, round, (double x), (x))
KELVORAN_PASS_ON(double, floor, (double x), (x))
KELVORAN_PASS_ON(float, floorf, (float x), (x))
KELVORAN_PASS_ON(double, ceil, (double x), (x))
KELVORAN_PASS_ON(long, lround, (double x), (x))
KELVORAN_PASS_ON(float, nearbyintf, (float x), (x))
// The standard library's std::from_chars sets the rounding mode with these.
KELVORAN_PASS_ON(int, fegetround, (), ())
KELVORAN_PASS_ON(int, fesetround, (int mode), (mode))

// NOLINTEND(bugprone-macro-parentheses)
#undef KELVORAN_PASS_ON
