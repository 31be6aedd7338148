// zendel-docs DIR: writes the reference pages of the `catalog` commands below DIR
// (DIR/commands/*.md, DIR/man/man1/*.1). `make docs` runs it on docs/.

#include <iostream>

#include "cli/docs.h"
#include "plugin/reference_docs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zendel-docs DIR\n";
    return 2;
  }
  base::Error err = cli::WriteDocFiles(argv[1], plugin::ReferencePages());
  if (!err.ok()) {
    std::cerr << "zendel-docs: " << err.message() << "\n";
    return 1;
  }
  return 0;
}
