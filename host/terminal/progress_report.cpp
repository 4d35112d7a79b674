/*
 * Stamps figures with the real time since Start just before they become text. Show and End share
 * last_, which End falls back on when it gets no new figures.
 */
#include "host/terminal/progress_report.h"

namespace host {

void ProgressReport::Start() { start_ = std::chrono::steady_clock::now(); }

double ProgressReport::RealSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressReport::Show(Progress progress) {
  progress.real_seconds = RealSeconds();
  last_ = ProgressText(progress);
  line_.Show(last_);
  ended_ = false;
}

void ProgressReport::End(std::optional<Progress> progress) {
  // With no line on the screen there is nothing to end, and ended_ keeps its value.
  if (!line_.Shown()) return;
  if (progress) {
    progress->real_seconds = RealSeconds();
    last_ = ProgressText(*progress);
  }
  line_.End(last_);
  ended_ = true;
}

}  // namespace host
