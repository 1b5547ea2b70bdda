/*
 * Opens a chosen table in a work area and then settles the order its records are read in.
 * open_table leaves the area selected, and choose_tag works on whichever area is selected, so it
 * has to follow open_table for the same table.
 */
#include "designer/table_open.h"

#include "engine/restart.h"
#include "engine/tag_choice.h"
#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/index/area_index.h"
#include "platform/screen/keys.h"

namespace kaveld::designer {

bool open_table(DesignSession& session, int area, const std::string& name) {
  engine::ReportContext& ctx = session.ctx;
  platform::WorkAreas& areas = ctx.runtime.areas();
  areas.select(area);
  std::string message;
  if (!areas.use(name, false, "", 1, true, &message)) {
    engine::fail(ctx, name, message);
    return false;
  }
  // Without tags there is no order 1 to set, and the table stays in natural order.
  if (platform::ix_tagcoun(areas) > 0) {
    if (const platform::Status ordered = platform::dbsetorder(areas, 1); !ordered) {
      engine::fail(ctx, name, ordered.message());
      return false;
    }
  }
  try {
    // The first read of the order's nodes: a damaged tag shows here.
    areas.current().go_top();
  } catch (const platform::FileError& e) {
    engine::fail(ctx, name, e.what());
    return false;
  }
  return true;
}

std::string choose_tag(DesignSession& session) {
  engine::ReportContext& ctx = session.ctx;
  platform::WorkAreas& areas = ctx.runtime.areas();
  const std::string tag(platform::trim(engine::selectag(ctx)));
  const bool escaped = ctx.keyboard().lastkey() == platform::keys::escape;
  if (ctx.control.redo) return {};
  if (!tag.empty() && !escaped && platform::dbsetorder(areas, tag)) return tag;
  // open_table made the first tag the controlling order, so leaving without a usable tag has to
  // set order 0 explicitly.
  platform::dbsetorder(areas, 0);
  return {};
}

}  // namespace kaveld::designer
