// zendel-prepare-metadata FILE: writes the C++ source holding the `SendMetadata` answer of every
// supported language, worked out by running the plug-in's own code (the build runs it).

#include <cstdio>
#include <fstream>
#include <iostream>

#include "plugin/entry.h"
#include "plugin/prepared_metadata.h"
#include "plugin/version.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zendel-prepare-metadata FILE\n";
    return 2;
  }
  plugin::SetVersionText(settings::kPluginVersion);
  plugin::InitTexts();
  auto source = plugin::PreparedMetadataSource();
  if (!source) {
    std::cerr << "zendel-prepare-metadata: " << source.error().message() << "\n";
    return 1;
  }
  // Written beside the target and moved into place, so a failed run leaves no half file.
  const std::string path = argv[1], partial = path + ".partial";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  out << *source;
  out.close();
  if (!out || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::cerr << "zendel-prepare-metadata: cannot write " << path << "\n";
    std::remove(partial.c_str());
    return 1;
  }
  return 0;
}
