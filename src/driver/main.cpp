#include <cstdio>

int main() {
  std::fputs("kelvoran: the terminal frontend is not built yet\n", stderr);
  return 2;
}
