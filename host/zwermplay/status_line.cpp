#include "host/zwermplay/status_line.h"

#include <algorithm>
#include <cstdio>

namespace zwermplay {
namespace {

constexpr int kBarWidths[] = {1, 2, 4, 6};
constexpr size_t kTitleLengths[] = {12, 24};

// Each part of the line in its forms, shortest first; a part's chosen form is
// an index into them, or -1 while it is left out.
struct Part {
  std::vector<std::string> forms;
  int chosen = -1;
};

// The levels as heard, through the volume; any sounding level shows at
// least one mark while the volume is above 0. A channel left out of the mix
// shows dashes.
std::string Bars(const std::vector<int>& levels, uint32_t silenced, int volume_percent, int width) {
  std::string bars;
  for (size_t k = 0; k < levels.size(); ++k) {
    if (!bars.empty()) bars += ' ';
    if (silenced >> k & 1) {
      bars.append(static_cast<size_t>(width), '-');
      continue;
    }
    const int level = levels[k];
    const int heard = (std::max(level, 0) * std::max(volume_percent, 0) + 99) / 100;
    const int marks = (std::min(heard, 63) * width + 62) / 63;
    bars.append(static_cast<size_t>(marks), '#');
    bars.append(static_cast<size_t>(width - marks), '.');
  }
  return bars;
}

std::string Join(const std::vector<Part>& parts) {
  std::string line;
  for (const Part& part : parts) {
    if (part.chosen < 0) continue;
    if (!line.empty()) line += "  ";
    line += part.forms[part.chosen];
  }
  return line;
}

std::string Printf(const char* format, auto... values) {
  char text[96];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

// Cuts to whole units before splitting, so no part can round up to 60: 145.918 with one decimal
// gives 1459 units, then 145 s and 9 tenths, "2:25.9". A negative time shows as zero.
std::string FormatTime(double seconds, int decimals) {
  const double scale = decimals == 0 ? 1 : decimals == 1 ? 10 : 1000;
  const long long units = static_cast<long long>(std::max(0.0, seconds) * scale);
  const long long whole = units / static_cast<long long>(scale);
  const long long fraction = units % static_cast<long long>(scale);
  std::string text = whole >= 3600 ? Printf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60)
                                   : Printf("%lld:%02lld", whole / 60, whole % 60);
  if (decimals == 1) text += Printf(".%lld", fraction);
  if (decimals == 3) text += Printf(".%03lld", fraction);
  return text;
}

std::string FormatStatus(const StatusInfo& s, int columns) {
  const size_t limit = static_cast<size_t>(std::max(columns - 1, 1));
  const int digits = static_cast<int>(std::to_string(s.song_length).size());
  enum { kTitle, kPaused, kPosition, kTempo, kTime, kVolume, kBars, kParts };
  std::vector<Part> parts(kParts);
  // A long title is cut with a '~', first to a short and then to a longer part of it.
  for (size_t length : kTitleLengths) {
    if (s.title.size() > length) parts[kTitle].forms.push_back(s.title.substr(0, length - 1) + "~");
  }
  if (!s.title.empty()) parts[kTitle].forms.push_back(s.title);
  parts[kPaused].forms = {"PAUSED"};
  parts[kPosition].forms = {Printf("%*d/%d:%02d", digits, s.order, s.song_length, s.row),
                            Printf("order %*d/%d  row %02d", digits, s.order, s.song_length, s.row)};
  parts[kTempo].forms = {Printf("%d/%d", s.speed, s.tempo), Printf("speed %2d  tempo %3d", s.speed, s.tempo)};
  const std::string total_short = s.total_seconds ? "/" + FormatTime(*s.total_seconds, 0) : "";
  const std::string total_long = s.total_seconds ? " / " + FormatTime(*s.total_seconds, 1) : "";
  parts[kTime].forms = {FormatTime(s.elapsed_seconds, 0) + total_short,
                        FormatTime(s.elapsed_seconds, 1) + total_long};
  if (s.volume_percent != 100) parts[kVolume].forms = {Printf("vol %d%%", s.volume_percent)};
  if (!s.levels.empty()) {
    for (int width : kBarWidths)
      parts[kBars].forms.push_back(Bars(s.levels, s.silenced, s.volume_percent, width));
  }

  // What must be there, then each step in turn as long as the line still fits.
  if (s.paused) parts[kPaused].chosen = 0;
  parts[kPosition].chosen = 0;
  parts[kTime].chosen = 0;
  const std::pair<int, int> steps[] = {
      {kVolume, 0}, {kBars, 0},  {kTempo, 0}, {kTime, 1},  {kPosition, 1}, {kBars, 1},
      {kTempo, 1},  {kTitle, 0}, {kBars, 2},  {kTitle, 1}, {kBars, 3},     {kTitle, 2},
  };
  for (const auto& [index, form] : steps) {
    Part& part = parts[index];
    if (part.forms.empty()) continue;
    const int before = part.chosen;
    part.chosen = std::max(before, std::min(form, static_cast<int>(part.forms.size()) - 1));
    if (Join(parts).size() > limit) part.chosen = before;
  }
  std::string line = Join(parts);
  if (line.size() > limit) line.resize(limit);
  return line;
}

}  // namespace zwermplay
