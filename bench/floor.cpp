// The floor of start-up cost: a C++ program that only prints a string.
#include <iostream>

int main() {
  std::cout << "{\"Name\":\"floor\"}";
  return 0;
}
