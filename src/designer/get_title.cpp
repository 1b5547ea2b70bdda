// GET_TITLE: the report parameters, one form for the description, the two header lines
// and the page and print settings. The form edits the definition in place, so it shows
// what the definition holds: the defaults after a reset, a saved report's values when one
// is edited.
#include <string>
#include <vector>

#include "designer/design_session.h"
#include "engine/restart.h"
#include "platform/screen/forms.h"
#include "ui/screen_frame.h"

namespace kaveld::designer {

namespace {

constexpr std::size_t text_width = 50;

void pad_text(std::string& text) {
  if (text.size() < text_width) text.resize(text_width, ' ');
}

// A number field of the form. The parameters are numbers that a loaded definition may
// hold with a decimal part; a field the operator does not edit keeps its value as it was.
platform::Get number_field(int row, int col, double& variable, std::string_view picture,
                           std::string_view name) {
  platform::Get get;
  get.row = row;
  get.col = col;
  get.picture = std::string(picture);
  get.name = std::string(name);
  get.get = [&variable] { return platform::Value::of_number(variable, 10, 0); };
  get.set = [&variable](const platform::Value& value) { variable = value.number; };
  return get;
}

void draw_labels(engine::ReportContext& ctx) {
  platform::Console& console = ctx.console();
  const std::string& base = ctx.frame().c_base;
  struct Label {
    int row, col;
    const char* text;
  };
  static constexpr Label labels[] = {
      {7, 9, "DESCRIPTION:"},       {8, 12, "HEADER 1:"},       {9, 12, "HEADER 2:"},
      {10, 12, "  PAGE LENGTH:"},   {11, 12, "  LEFT MARGIN:"}, {12, 12, "   PAGE WIDTH:"},
      {13, 12, "   MEMO WIDTH:"},   {14, 12, "FIELD SPACING:"}, {15, 9, "COMPRESSED PRINT:"},
      {17, 10, "PRINT SUBTOTALS:"},
  };
  for (const Label& label : labels) ui::say(console, label.row, label.col, label.text, base);
  static constexpr Label notes[] = {
      {13, 32, "[ PRINTED WIDTH OF MEMO FIELD ]"},
      {14, 32, "[ SPACES BETWEEN FIELDS ON REPORT ]"},
      {15, 32, "[ APPLICABLE ONLY TO PRINTER OUTPUT ]"},
      {17, 32, "[ SUBTOTAL WHEN KEY FIELD(S) CHANGES ]"},
  };
  for (const Label& note : notes) ui::say(console, note.row, note.col, note.text, base);
}

}  // namespace

void get_title(DesignSession& session) {
  engine::ReportContext& ctx = session.ctx;
  engine::ReportDefinition& def = ctx.def;
  platform::Console& console = ctx.console();
  platform::Runtime& runtime = ctx.runtime;
  console.setcursor(true);
  engine::unbind_restart(ctx.keyboard());

  const std::string outer = ctx.toolkit.makebox(5, 5, 20, 75, ctx.frame().c_back);
  const std::string inner = ctx.toolkit.makebox(6, 7, 18, 73, ctx.frame().c_base);
  ui::paint_title_rows(console, ctx.frame(), "[  Enter Report Parameters  ]");
  ui::base_bar(console, ctx.frame(), 24, "Parameters Apply Only to Current Report");
  console.setcolor(ctx.frame().c_base);
  draw_labels(ctx);

  pad_text(def.rdesc);
  pad_text(def.mtitle1);
  pad_text(def.mtitle2);
  std::vector<platform::Get> gets{
      platform::get_field(7, 22, def.rdesc, "@!", "_RDESC"),
      platform::get_field(8, 22, def.mtitle1, "@!", "_MTITLE1"),
      platform::get_field(9, 22, def.mtitle2, "@!", "_MTITLE2"),
      number_field(10, 27, def.paglen, "99", "_PAGLEN"),
      number_field(11, 27, def.lmargin, "99", "_LMARGIN"),
      number_field(12, 27, def.rwidth, "999", "_RWIDTH"),
      number_field(13, 27, def.memwide, "99", "_MEMWIDE"),
      number_field(14, 27, def.padding, "9", "_PADDING"),
      platform::get_field(15, 27, def.compress, "Y", "_COMPRESS"),
      platform::get_field(17, 27, def.lbreak, "Y", "_LBREAK"),
  };
  platform::readmodal(console, runtime.settings(), runtime.read_state(), gets, "GET_TITLE");

  ctx.toolkit.unbox(inner);
  ctx.toolkit.unbox(outer);
  console.setcursor(false);
  engine::bind_restart(ctx);
  ui::wincl(console);
}

}  // namespace kaveld::designer
