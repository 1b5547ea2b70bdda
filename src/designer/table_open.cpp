#include "designer/table_open.h"

#include "engine/restart.h"
#include "engine/tag_choice.h"
#include "platform/base/text.h"
#include "platform/index/area_index.h"
#include "platform/screen/keys.h"

namespace kaveld::designer {

bool open_table(DesignSession& session, int area, const std::string& name) {
  engine::ReportContext& ctx = session.ctx;
  platform::WorkAreas& areas = ctx.runtime.areas();
  areas.select(area);
  if (!areas.use(name, false, "", 1, true)) {
    engine::fail(ctx, name);
    return false;
  }
  if (platform::ix_tagcoun(areas) > 0 && !platform::dbsetorder(areas, 1)) {
    engine::fail(ctx, name);
    return false;
  }
  areas.current().go_top();
  return true;
}

std::string choose_tag(DesignSession& session) {
  engine::ReportContext& ctx = session.ctx;
  platform::WorkAreas& areas = ctx.runtime.areas();
  const std::string tag(platform::trim(engine::selectag(ctx)));
  const bool escaped = ctx.keyboard().lastkey() == platform::keys::escape;
  if (ctx.control.redo) return {};
  if (!tag.empty() && !escaped && platform::dbsetorder(areas, tag)) return tag;
  platform::dbsetorder(areas, 0);
  return {};
}

}  // namespace kaveld::designer
