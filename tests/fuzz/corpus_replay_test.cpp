// Replays the committed fuzz inputs (fuzz/corpus/<target>/ and fuzz/crashes/<target>/) through
// their targets in the sanitizer build, so that a fault a fuzzer once found, or a seed that
// stops passing, fails the suite. A target's failed check becomes a test failure here instead
// of an abort.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/targets.h"

namespace fuzz {
namespace {

std::vector<std::string>& RecordedFailures() {
  static std::vector<std::string> failures;
  return failures;
}

void RecordFailure(std::string_view message) { RecordedFailures().emplace_back(message); }

std::vector<std::filesystem::path> InputsOf(const std::string& name) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"corpus", "crashes"}) {
    std::filesystem::path dir = std::filesystem::path(ZENDEL_SOURCE_DIR) / "fuzz" / folder / name;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class CorpusReplayTest : public ::testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    RecordedFailures().clear();
    previous_ = SetFailureHandler(&RecordFailure);
  }
  void TearDown() override { SetFailureHandler(previous_); }

 private:
  FailureHandler previous_ = nullptr;
};

TEST_P(CorpusReplayTest, EveryCommittedInputPasses) {
  const Target& target = GetParam();
  const auto files = InputsOf(target.name);
  // Every target has seeds: an empty folder would test nothing.
  EXPECT_FALSE(files.empty()) << "no inputs for " << target.name;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RecordedFailures().clear();
    target.function(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (const auto& failure : RecordedFailures()) {
      ADD_FAILURE() << file.filename().string() << ": " << failure;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplayTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace fuzz
