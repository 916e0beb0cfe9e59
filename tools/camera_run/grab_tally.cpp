// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "tools/camera_run/grab_tally.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

namespace velmora::tools {

void GrabTally::add(GrabOutcome outcome, double milliseconds) {
  // The enum's values 0 to 3 index `counts_`. Each call also adds one time, so grabs() equals the
  // number of calls.
  ++counts_[static_cast<int>(outcome)];
  milliseconds_.push_back(milliseconds);
}

// Nearest rank on a copy: with 10 times, p 95 gives rank ceil(9.5) = 10, which is index 9, the
// largest. p 50 gives rank 5, index 4. p 0 maps to index 0.
double GrabTally::percentile(double p) const {
  if (milliseconds_.empty()) return 0.0;
  std::vector<double> sorted = milliseconds_;
  const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * double(sorted.size())));
  const size_t index = rank == 0 ? 0 : rank - 1;
  // nth_element puts only the chosen element in its sorted place, which is all that is read.
  std::nth_element(sorted.begin(), sorted.begin() + index, sorted.end());
  return sorted[index];
}

double GrabTally::filledPerSecond() const {
  // Guards the division while the elapsed time is unset or zero.
  if (elapsedMilliseconds_ <= 0.0) return 0.0;
  return double(count(GrabOutcome::kFilled)) * 1000.0 / elapsedMilliseconds_;
}

void GrabTally::report(std::ostream& out) const {
  // Each label is left-aligned in 41 columns, so every value starts in the same column.
  const auto line = [&out](const char* label) -> std::ostream& {
    return out << "  " << std::left << std::setw(41) << label << std::right;
  };
  line("GrabData calls:") << grabs() << "\n";
  line("frames filled:") << count(GrabOutcome::kFilled) << "\n";
  line("unfilled, bitmap size did not match:") << count(GrabOutcome::kSizeMismatch) << "\n";
  line("unfilled, camera gave no frame:") << count(GrabOutcome::kNoFrame) << "\n";
  // The fault line appears only when a fault occurred, unlike the other counts.
  if (count(GrabOutcome::kFault) > 0) {
    line("written wrongly (partly or not at all):") << count(GrabOutcome::kFault) << "\n";
  }
  out << std::fixed << std::setprecision(2);
  line("GrabData median:") << percentile(50) << " ms\n";
  line("GrabData 95th percentile:") << percentile(95) << " ms\n";
  out << std::setprecision(1);
  line("frames per second:") << filledPerSecond() << "\n";
  // Leaves fixed notation so later output to the same stream is not forced into it.
  out << std::defaultfloat;
}

}  // namespace velmora::tools
