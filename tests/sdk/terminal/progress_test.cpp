/*
 * Checks the two ways a progress line is written: on a terminal it is redrawn in place at each
 * Show, elsewhere a new line appears only when the state, the second argument, changes.
 */
#include "sdk/terminal/progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sdk::terminal {
namespace {

TEST(ProgressLineTest, OnATerminalRewritesOneLineAndClearsItAtTheEnd) {
  std::ostringstream out;
  {
    // The inner block ends the object's life before the output is compared, because its destructor
    // writes the last clearing sequence.
    ProgressLine line({&out, true});
    line.Show("waiting 1s", "a");
    line.Show("waiting 2s", "a");
    line.Show("waiting 2s", "a");
  }
  EXPECT_EQ(out.str(), "\r\x1b[Kwaiting 1s\r\x1b[Kwaiting 2s\r\x1b[Kwaiting 2s\r\x1b[K");
}

TEST(ProgressLineTest, ElsewhereWritesALinePerChangeOfStateOnly) {
  std::ostringstream out;
  {
    ProgressLine line({&out, false});
    line.Show("in_progress 2s", "in_progress");
    // The text differs but the state does not, so nothing is written.
    line.Show("in_progress 5s", "in_progress");
    line.Show("valid 9s", "valid");
  }
  EXPECT_EQ(out.str(), "in_progress 2s\nvalid 9s\n");
}

TEST(ProgressLineTest, ShowsControlCharactersAsEscapesAndNothingWithoutAStream) {
  std::ostringstream out;
  ProgressLine({&out, false}).Show("state \x1b[2J\r", "x");
  EXPECT_EQ(out.str(), "state \\x1b[2J\\x0d\n");
  // Without a stream both calls must simply do nothing.
  ProgressLine none({});
  none.Show("x", "x");
  none.Finish();
}

}  // namespace
}  // namespace sdk::terminal
