#include <cstdio>

int main() {
  std::puts("zendel");
  return 0;
}
