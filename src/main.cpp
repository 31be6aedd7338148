// The plug-in executable: answers the host's metadata, completion and command requests.

#include <iostream>

#include "base/environment.h"
#include "plugin/entry.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return plugin::Main(argc, argv, base::ProcessEnvironment());
}
