#pragma once
// The life of the plug-in process: start-up, the host's request, and the exit status.

#include <span>

#include "base/environment.h"
#include "plugin/prepared_metadata.h"

namespace plugin {

/// Answers the host's request in `argv` (element 0 is the program's path) reading `env`, and
/// returns the exit status; a metadata request that `prepared` answers takes that answer.
/// Nothing escapes: whatever is thrown, here or where no handler can reach it, ends with a
/// message and a defined status.
int Main(int argc, char** argv, const base::Environment& env,
         std::span<const PreparedMetadata> prepared = {}) noexcept;

/// Makes an exception that no handler can catch (thrown by a destructor, a function that must
/// not throw, a callback or a thread) end the process with "fatal: <what>" on the error stream
/// and the abnormal-end status, instead of an abort. Main installs it first.
void InstallLastResortHandler();

/// Loads the texts every command reads, in the order they depend on each other: the kit's and
/// the plug-in's English texts, then the error catalogue built from them (so it stays in
/// English whatever the host's language). Start-up, test harnesses and fuzz targets call it.
void InitTexts();

}  // namespace plugin
