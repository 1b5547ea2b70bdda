// Saving the query in hand to "QUERIES.DBF" and restoring one saved for the queried table.
#include "platform/base/text.h"
#include "query/builder.h"
#include "query/saved_queries.h"
#include "ui/one_read.h"
#include "ui/pick_lists.h"
#include "ui/screen_frame.h"

namespace kaveld::query::detail {

void Builder::save() {
  std::string description(30, ' ');
  ui::one_read(runtime(), context_.toolkit,
               {{"Enter a description for this query    ", description, "@!"}});
  // The operator may have restarted during the entry; area() then throws TableGone before anything
  // is saved.
  area();
  if (is_blank(description)) return;
  const SavedOutcome saved = save_query(areas(), alias_, description, query_);
  if (saved.status != SavedOutcome::Status::ok) {
    context_.toolkit.msg_wrapped(saved.message);
    area();
  }
}

void Builder::restore() {
  const SavedOutcome saved = saved_queries(areas(), alias_);
  ui::Toolkit& toolkit = context_.toolkit;
  if (saved.status == SavedOutcome::Status::no_file) {
    toolkit.msg("No saved queries found - (file QUERIES.DBF)");
  } else if (saved.status == SavedOutcome::Status::refused) {
    toolkit.msg_wrapped(saved.message);
  } else if (saved.queries.empty()) {
    toolkit.msg("No stored queries match this database");
  } else {
    std::vector<std::string> descriptions;
    for (const SavedQuery& q : saved.queries) descriptions.push_back(q.des);
    const int chosen = ui::mchoice(toolkit, descriptions, 7, 20, 17, 70, "[Select Query]");
    area();
    // Choices count from 1, so choice 3 is queries[2]; 0 leaves the query in hand as it was.
    if (chosen > 0) {
      // Trimming drops the padding of the stored field, and with it the blank a built query begins
      // with.
      const std::string text(
          platform::trim(saved.queries[static_cast<std::size_t>(chosen - 1)].fquery));
      // Saved queries are matched by alias alone, so the text may name fields this table lacks; it
      // replaces query_ only once fits_table accepts it.
      if (fits_table(text, false)) query_ = text;
    }
  }
  select_area();
}

}  // namespace kaveld::query::detail
