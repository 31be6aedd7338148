#include "sdk/terminal/progress.h"

#include "base/visible_text.h"

namespace sdk::terminal {
namespace {

// Back to the start of the line, and erase from the cursor to the end of it.
constexpr std::string_view kRewrite = "\r\x1b[K";

}  // namespace

void ProgressLine::Show(std::string_view text, std::string_view state) {
  if (output_.stream == nullptr) return;
  if (output_.terminal) {
    *output_.stream << kRewrite << base::VisibleText(text) << std::flush;
    on_screen_ = true;
  } else if (!shown_ || state != last_state_) {
    *output_.stream << base::VisibleText(text) << '\n' << std::flush;
  }
  shown_ = true;
  last_state_ = state;
}

void ProgressLine::Finish() {
  if (output_.stream == nullptr || !on_screen_) return;
  *output_.stream << kRewrite << std::flush;
  on_screen_ = false;
}

}  // namespace sdk::terminal
