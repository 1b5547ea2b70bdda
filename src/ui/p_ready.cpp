#include "ui/p_ready.h"

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/output/port_status.h"
#include "platform/screen/achoice.h"

namespace kaveld::ui {

namespace {

constexpr int box_top = 9, box_left = 29, box_bottom = 12, box_right = 51;
constexpr int list_top = 10, list_left = 32, list_bottom = 11, list_right = 49;
constexpr int title_col = 34;
constexpr int reason_row = 14;  // below the box's shadow
constexpr std::size_t reason_width = 78;
constexpr int abort_choice = 2;

// The port number ISPRN takes for the name, -1 for a name that is none.
int parallel_port(std::string_view name) {
  static constexpr std::string_view ports[] = {"LPT1", "LPT2", "LPT3"};
  for (int n = 0; n < static_cast<int>(std::size(ports)); ++n)
    if (name == ports[n]) return n;
  return -1;
}

// Whether the port is ready now; why not in `reason`.
bool port_ready(int n, std::string& reason) {
  static constexpr std::string_view ports[] = {"LPT1", "LPT2", "LPT3"};
  const platform::PortStatus status = platform::port_status(ports[n]);
  // A setting's own problem names the setting already.
  reason = status.target.problem.empty() && !status.target.origin.empty()
               ? status.target.origin + ": " + status.reason
               : status.reason;
  return status.installed && status.ready;
}

// The retry/abort box, with the reason the port is not ready centred on the row below it;
// false when Abort was chosen.
bool retry_chosen(Toolkit& toolkit, std::string_view device, std::string_view reason) {
  platform::Console& console = toolkit.console();
  const ToolkitSettings& settings = toolkit.settings();
  const std::string& color = settings.c_base.empty() ? settings.c_popcol : settings.c_base;
  const std::string reason_cells =
      console.savescreen(reason_row, 0, reason_row, platform::Screen::max_col);
  if (!reason.empty()) {
    const std::string_view shown = reason.substr(0, reason_width);
    console.devpos(reason_row, static_cast<int>((platform::Screen::cols - shown.size()) / 2));
    console.devout(shown, color);
  }
  const std::string box = toolkit.makebox(box_top, box_left, box_bottom, box_right, color);
  console.devpos(box_top, title_col);
  std::string title = " ";
  title += device;
  title += " ERROR ";
  console.devout(title);
  static const std::vector<std::string> choices = {"Retry Printer ", "Abort         "};
  const int choice =
      platform::achoice(console, list_top, list_left, list_bottom, list_right, choices);
  toolkit.unbox(box);
  console.restscreen(reason_row, 0, reason_row, platform::Screen::max_col, reason_cells);
  return choice != abort_choice;
}

}  // namespace

bool p_ready(Toolkit& toolkit, std::string_view port) {
  toolkit.initsup();
  const std::string_view device = port.substr(0, port.find_last_not_of(' ') + 1);
  const std::string name = platform::upper(device);
  if (name.find("COM") != std::string::npos) return true;
  const int n = parallel_port(name);
  if (n < 0) return false;
  std::string reason;
  while (!port_ready(n, reason))
    if (!retry_chosen(toolkit, device, reason)) return false;
  return true;
}

bool p_ready(Toolkit& toolkit) {
  return p_ready(toolkit, "LPT1");
}

}  // namespace kaveld::ui
