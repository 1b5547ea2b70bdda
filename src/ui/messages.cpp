// The message box (MSG) and the wait box (PLSWAIT).
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/toolkit.h"

namespace kaveld::ui {

namespace {

constexpr int msg_top = 8;
constexpr int msg_min_width = 16;
constexpr std::size_t msg_max_lines = 9;
constexpr std::string_view press_a_key = "Press a key...";
constexpr std::string_view please_wait = "Please wait...";

}  // namespace

std::vector<std::string_view> msg_text_lines(std::string_view text, std::size_t max_lines) {
  constexpr std::size_t width = 76;
  std::vector<std::string_view> lines;
  while (text.size() > width && lines.size() + 1 < max_lines) {
    std::size_t cut = text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = width;
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (max_lines > 0) lines.push_back(text.substr(0, width));
  return lines;
}

void Toolkit::msg_wrapped(std::string_view text) {
  msg_lines(std::nullopt, msg_text_lines(text, msg_max_lines));
}

void Toolkit::msg_lines(std::optional<double> seconds, std::span<const std::string_view> lines) {
  initsup();
  console_.setcursor(false);
  // A waiting time of 0 (or less) waits for a key like no waiting time, and so has the
  // room for "Press a key..." below the lines.
  const bool timed = seconds && *seconds > 0;
  const std::size_t n = std::min(lines.size(), msg_max_lines - (seconds ? 1 : 0));
  std::size_t longest = 0;
  for (std::size_t k = 0; k < n; ++k) longest = std::max(longest, lines[k].size());
  const int width = std::max(static_cast<int>(longest) + 1, msg_min_width);
  const int left = static_cast<int>(std::trunc((79 - width) / 2.0 - 1));
  const int bottom = msg_top + static_cast<int>(n) + (timed ? 1 : 3);

  const std::string box = makebox(msg_top, left, bottom, left + width + 2, settings_.c_popcol);
  for (std::size_t k = 0; k < n; ++k) {
    console_.devpos(msg_top + 1 + static_cast<int>(k), left + 2);
    console_.devout(lines[k]);
  }
  if (timed) {
    console_.keyboard().inkey(*seconds);
  } else {
    console_.devpos(bottom - 1, left + 2);
    console_.devout(press_a_key);
    console_.keyboard().inkey_wait();
  }
  unbox(box);
  console_.setcursor(true);
}

void Toolkit::plswait(bool on) {
  if (on)
    plswait(true, please_wait);
  else if (pl_wait_) {
    initsup();
    unbox(*pl_wait_);
    pl_wait_.reset();
  }
}

void Toolkit::plswait(bool on, std::string_view message) {
  if (on)
    plswait(true, message, 10, 20, 12, 60);
  else
    plswait(false);
}

void Toolkit::plswait(bool on, std::string_view message, int top, int left, int bottom, int right) {
  if (!on) return plswait(false);
  initsup();
  // A second wait box would hide the first under its saved cells: close the first.
  plswait(false);
  const std::string own_color = console_.setcolor();
  pl_wait_ = makebox(top, left, bottom, right, settings_.c_popcol);
  console_.devpos(top + 1, left + 1);
  console_.devout(message);
  console_.setcolor(own_color);
  // The caller goes on working without reading keys: show the box now.
  console_.present();
}

}  // namespace kaveld::ui
