// zendel-prepare METADATA TRANSLATIONS: writes the C++ sources of what the build works out
// ahead of every start, by running the plug-in's own code: the `SendMetadata` answer of every
// supported language, and the tables of every embedded translation file.

#include <cstdio>
#include <fstream>
#include <iostream>

#include "plugin/entry.h"
#include "plugin/prepared_metadata.h"
#include "plugin/version.h"
#include "sdk/i18n/assets.h"
#include "sdk/i18n/prepared.h"
#include "settings/settings.h"

namespace {

// Written beside the target and moved into place, so a failed run leaves no half file.
bool Write(const std::string& path, const base::Result<std::string>& source) {
  if (!source) {
    std::cerr << "zendel-prepare: " << source.error().message() << "\n";
    return false;
  }
  const std::string partial = path + ".partial";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  out << *source;
  out.close();
  if (!out || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::cerr << "zendel-prepare: cannot write " << path << "\n";
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zendel-prepare METADATA_FILE TRANSLATIONS_FILE\n";
    return 2;
  }
  plugin::SetVersionText(settings::kPluginVersion);
  plugin::InitTexts();
  bool written = Write(argv[1], plugin::PreparedMetadataSource());
  written =
      Write(argv[2], sdk::i18n::PreparedTranslationsSource(sdk::i18n::EmbeddedAssets())) && written;
  return written ? 0 : 1;
}
