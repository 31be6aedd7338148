#include "plugin/entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "base/output_buffer.h"
#include "cli/app.h"
#include "plugin/errors/errors.h"
#include "plugin/exit_status.h"
#include "plugin/i18n/i18n.h"
#include "plugin/i18n/languages.h"
#include "plugin/kt_plugin.h"
#include "plugin/version.h"
#include "sdk/plugin/protocol.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/ui.h"
#include "settings/settings.h"

namespace plugin {
namespace {

// The last resort for an exception thrown where no handler can catch it (a destructor, a
// function that must not throw, a callback or thread): a message and the abnormal-end status
// instead of an abort. It allocates nothing, since memory may be what ran out.
[[noreturn]] void OnTerminate() {
  const char* what = "unexpected stop";
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  try {
    std::cout.flush();
  } catch (...) {
  }
  std::fprintf(stderr, "fatal: %s\n", what);
  std::fflush(stderr);
  std::_Exit(static_cast<int>(ExitStatus::kAbnormalEnd));
}

// Start-up of the process and the request. The order matters: the version text first, since
// every answer carries it; the colour switch, which every coloured text reads; a prepared
// metadata answer, which needs nothing else; the texts; then the request.
int Start(std::vector<std::string> args, const base::Environment& env,
          std::span<const PreparedMetadata> prepared) {
  SetVersionText(settings::kPluginVersion);
  sdk::terminal::InitColorSupport(env);
  if (args.size() == 2 && args[1] == "SendMetadata") {
    if (auto answer = PreparedAnswer(prepared, env)) {
      std::cout << *answer;
      std::cout.flush();
      return ExitStatusOf({});
    }
  }
  InitTexts();

  KtPlugin kt(env);
  if (args.size() >= 2 && args[1] == "metadata") {
    std::cout << DescribeMetadata(kt) << "\n";
    std::cout.flush();
    return ExitStatusOf({});
  }
  if (args.size() >= 2 && args[1] == "SendCompletion") {
    std::vector<std::string> rewritten{args[0]};
    rewritten.insert(rewritten.end(), args.begin() + 2, args.end());
    rewritten.emplace_back(cli::kCompletionFlag);
    args = std::move(rewritten);
  }
  std::vector<std::string> request(args.begin() + (args.empty() ? 0 : 1), args.end());
  return sdk::plugin::StartWithArgs(kt, request, std::cout, env);
}

// A stop outside the plug-in's run ends the process abnormally, with its message.
base::Error AbnormalEnd(const char* message) {
  try {
    std::cout.flush();
  } catch (...) {
  }
  std::fprintf(stderr, "fatal: %s\n", message);
  std::fflush(stderr);
  return base::Error::Make<FatalStop>(message, false);
}

// Opens /dev/null on every standard stream the process was started without. Otherwise the next
// file opened would take that number, and output meant for the terminal would land in it (a
// configuration file being saved, say).
void EnsureStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      int opened = open("/dev/null", O_RDWR);
      if (opened >= 0 && opened != fd) close(opened);  // the stream stays closed: nothing to do
    }
  }
}

// A command whose output could not be written has failed, whatever it did besides: the reason
// goes to the error stream (a message meant for the output is lost with it), and a successful
// status becomes a failure.
int CheckOutput(int status, const base::OutputBuffer& out) {
  std::cout.flush();
  if (out.error() == 0) return status;
  sdk::terminal::terminalUI(std::cin, std::cout, std::cerr)
      .Failed(i18n::T("Could not write the output: {{.Error}}",
                      {{"Error", std::string(std::strerror(out.error()))}}));
  std::cerr.flush();
  return status == static_cast<int>(ExitStatus::kSuccess) ? static_cast<int>(ExitStatus::kFailure)
                                                          : status;
}

}  // namespace

void InstallLastResortHandler() { std::set_terminate(OnTerminate); }

void InitTexts() {
  i18n::UseEnglish();
  errors::Init();
}

int Main(int argc, char** argv, const base::Environment& env,
         std::span<const PreparedMetadata> prepared) noexcept {
  InstallLastResortHandler();
  EnsureStandardStreams();
  base::OutputBuffer out(STDOUT_FILENO);
  std::streambuf* const previous = std::cout.rdbuf(&out);
  int status;
  try {
    status = Start(std::vector<std::string>(argv, argv + argc), env, prepared);
  } catch (const std::exception& e) {
    status = ExitStatusOf(AbnormalEnd(e.what()));
  } catch (...) {
    status = ExitStatusOf(AbnormalEnd("unexpected error"));
  }
  status = CheckOutput(status, out);
  std::cout.rdbuf(previous);
  return status;
}

}  // namespace plugin
