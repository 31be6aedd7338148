// The plug-in executable: answers the host's metadata, completion and command requests.

#include "base/environment.h"
#include "plugin/entry.h"
#include "plugin/prepared_metadata.h"

// The standard streams stay in step with C's: the output goes through its own buffer
// (plugin::Main), and unsyncing would allocate buffers for all six streams on every start.
int main(int argc, char** argv) {
  return plugin::Main(argc, argv, base::ProcessEnvironment(), plugin::PreparedMetadataAnswers());
}
