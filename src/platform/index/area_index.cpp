/*
 * Binds the tags of a compound index file to a work area and serves the xBase index calls on the
 * current area. An AreaIndex holds the open file and, while a tag is in control, its compiled
 * expressions and a cursor; set_order builds these together. The cursor calls back into record_key
 * when it needs a record's key, while dbseek has search_key turn a value into key bytes, seeks
 * with them and then settles the area. AreaIndex itself tells the area nothing: the service
 * functions call order_changed() after they replace an index or set an order.
 */
#include "platform/index/area_index.h"

#include <cmath>
#include <filesystem>
#include <typeinfo>

#include "platform/base/check.h"
#include "platform/base/file_error.h"
#include "platform/files/files.h"
#include "platform/tables/companion_file.h"

namespace kaveld::platform {

// Belongs to the controlling tag: set_order fills it along with cursor_ and order_, and natural
// order leaves it null.
struct AreaIndex::Compiled {
  std::unique_ptr<CompiledExpr> key;
  std::unique_ptr<CompiledExpr> condition;  // null without a FOR text
  KeyType type = KeyType::character;
  std::string scratch;
};

namespace {

// Both number types read "numeric", so a message speaks of the kind of value and not of the 4 or 8
// bytes that store it.
const char* key_type_name(KeyType t) {
  switch (t) {
    case KeyType::character:
      return "character";
    case KeyType::numeric:
    case KeyType::integer:
      return "numeric";
    case KeyType::date:
      return "date";
    case KeyType::logical:
      return "logical";
    case KeyType::datetime:
      return "date-time";
  }
  KAVELD_UNREACHABLE("every key type is named above");
}

// The type an expression yields: known from binding, or from a trial evaluation on the
// current record when it depends on the data.
bool type_of_expr(CompiledExpr& expr, ValueType& out, std::string& error) {
  // A nil type from binding means that the type depends on the data, and then the trial value
  // decides. If that is nil too, `out` stays nil and set_order refuses the expression.
  out = expr.result_type();
  try {
    // The trial run also proves the text can be evaluated at all.
    const Value& v = expr.evaluate();
    if (out == ValueType::nil) out = v.type;
  } catch (const EvalError& e) {
    error = e.reason();
    return false;
  }
  return true;
}

// The class is final, so comparing types is enough, and costs a seek less than a cast.
AreaIndex* index_of(WorkArea& area) {
  // Null stands both for an area without an index and for one with another kind of index attached,
  // so the services treat the two alike.
  AttachedIndex* index = area.index.get();
  return index && typeid(*index) == typeid(AreaIndex) ? static_cast<AreaIndex*>(index) : nullptr;
}

}  // namespace

// The table's record count at this moment becomes the file's record limit: a tag entry that names
// a higher record is reported as damage when its node is decoded.
AreaIndex::AreaIndex(Table& table, ExprContext& context, const std::string& path)
    : table_(table), context_(context), file_(CdxFile::open(path, table.record_count())) {}

// Defined here because destroying compiled_ needs the complete Compiled type, which the header
// only declares.
AreaIndex::~AreaIndex() = default;

const CdxTag* AreaIndex::controlling_tag() const {
  return order_ == 0 ? nullptr : &file_->tags()[static_cast<std::size_t>(order_ - 1)];
}

Status AreaIndex::set_order(std::string_view name) {
  // find_tag counts from 0 and orders count from 1, so the tag at position 2 becomes order 3. A
  // name can therefore never select order 0, natural order.
  int found = file_->find_tag(name);
  if (found < 0) return Status::failure(file_->path(), "no tag named " + std::string(name));
  return set_order(found + 1);
}

Status AreaIndex::set_order(int n) {
  if (n == 0) {
    cursor_.reset();
    compiled_.reset();
    order_ = 0;
    return {};
  }
  if (n < 0 || n > static_cast<int>(file_->tags().size()))
    return Status::failure(file_->path(), "no tag number " + std::to_string(n));
  const CdxTag& tag = file_->tags()[static_cast<std::size_t>(n - 1)];
  auto refuse = [&](const std::string& why) {
    return Status::failure(file_->path(), "tag " + tag.name + " " + why);
  };
  if (!tag.collation.empty())
    return refuse("orders its keys by the collation " + tag.collation +
                  ", which this program cannot reproduce");

  // Everything is built in locals and moved into the members after the last check, so a refusal at
  // any point leaves the present expressions, cursor and order working together.
  auto compiled = std::make_unique<Compiled>();
  std::string error;
  compiled->key = CompiledExpr::compile(tag.key_text, context_, &error);
  if (!compiled->key) return refuse("has the key expression " + tag.key_text + ": " + error);
  ValueType type;
  if (!type_of_expr(*compiled->key, type, error))
    return refuse("has the key expression " + tag.key_text + ", which fails: " + error);
  // A nullable tag stores one marker byte ahead of the value. A nullable number with a stored
  // length of 9 thus has 8 value bytes and is numeric; with 5 it has 4 and is integer.
  int length = tag.key_length - (tag.nullable() ? 1 : 0);
  switch (type) {
    case ValueType::character:
      compiled->type = KeyType::character;
      break;
    case ValueType::number:
      // Integer fields of the later format keep 4-byte keys; every other number 8.
      if (length == 4) {
        compiled->type = KeyType::integer;
        break;
      }
      compiled->type = KeyType::numeric;
      break;
    case ValueType::date:
      compiled->type = KeyType::date;
      break;
    case ValueType::logical:
      compiled->type = KeyType::logical;
      break;
    case ValueType::datetime:
      compiled->type = KeyType::datetime;
      break;
    default:
      return refuse("has a key of type " + std::string(type_name(type)) +
                    ", which no index key can hold");
  }
  // Character keys may have any length. The other types need the size key_length_of gives, because
  // search_key encodes them at fixed lengths of 8, 4 or 1 bytes.
  if (compiled->type != KeyType::character && length != key_length_of(compiled->type, length))
    return refuse("holds keys of " + std::to_string(length) + " bytes, which no " +
                  key_type_name(compiled->type) + " key has");

  if (!tag.for_text.empty()) {
    compiled->condition = CompiledExpr::compile(tag.for_text, context_, &error);
    if (!compiled->condition) return refuse("has the FOR condition " + tag.for_text + ": " + error);
    // `type` can be reused here, as the key's type is already kept in compiled->type.
    if (!type_of_expr(*compiled->condition, type, error))
      return refuse("has the FOR condition " + tag.for_text + ", which fails: " + error);
    if (type != ValueType::logical)
      return refuse("has the FOR condition " + tag.for_text + ", which is not logical");
  }

  // This move comes first because the cursor's constructor reads compiled_->type. The callback
  // captures `this`, so the cursor must not outlive this object or be handed to another one. The
  // cursor takes the tag's position from 0, order_ its number from 1.
  compiled_ = std::move(compiled);
  cursor_ = std::make_unique<TagCursor>(
      *file_, n - 1, compiled_->type,
      [this](std::uint32_t recno, std::string& key) { return record_key(recno, key); });
  order_ = n;
  return {};
}

// False means that the record has no entry in the tag: it cannot be read, or the FOR condition
// does not hold. A key that cannot be computed is thrown as IndexError instead, so the two cases
// stay apart. The record is read first because the expressions are evaluated on the table's
// current record.
bool AreaIndex::record_key(std::uint32_t recno, std::string& key) {
  if (!compiled_ || !table_.read(recno)) return false;
  const CdxTag& tag = *controlling_tag();
  try {
    if (compiled_->condition) {
      // The type is tested again for each record, since set_order's trial run showed it for one
      // record only.
      const Value& holds = compiled_->condition->evaluate();
      if (holds.type != ValueType::logical || !holds.logical) return false;
    }
    const Value& v = compiled_->key->evaluate();
    if (tag.nullable())
      encode_nullable_key(v, compiled_->type, tag.key_length, key);
    else
      encode_key(v, compiled_->type, tag.key_length, key);
  } catch (const EvalError& e) {
    // A run over the table catches file faults; a key that cannot be computed for this
    // record means the tag cannot be followed from here.
    throw IndexError(file_->path(), "tag " + tag.name + ": the key of record " +
                                        std::to_string(recno) + " cannot be computed: " + e.what());
  }
  return true;
}

bool AreaIndex::search_key(const Value& value, std::string& key, bool& exact_possible,
                           std::string& problem) const {
  const CdxTag* tag = controlling_tag();
  if (!tag) {
    problem = "no controlling order";
    return false;
  }
  exact_possible = true;
  KeyType type = compiled_->type;
  key.clear();
  // Lines the sought key up with the stored ones, whose first byte is the marker that set_order
  // takes off the length.
  if (tag->nullable()) key.push_back(static_cast<char>(0x80));
  auto mismatch = [&] {
    problem = file_->path() + ": tag " + tag->name + " has " + key_type_name(type) +
              " keys; the value sought is " + type_name(value.type);
    return false;
  };
  std::string encoded;
  switch (type) {
    case KeyType::character:
      if (!value.is_text()) return mismatch();
      // Text is neither padded nor cut to the key length, so "SMI" stays three bytes and can match
      // every key that begins with them.
      key += value.text;
      return true;
    case KeyType::numeric:
      if (value.type != ValueType::number) return mismatch();
      encode_key(value, type, 8, encoded);
      break;
    case KeyType::integer: {
      if (value.type != ValueType::number) return mismatch();
      // A fraction lies between two integer keys: the next larger one is where a soft
      // seek stops.
      double up = std::ceil(value.number);
      // For 3.5 the key is made from 4 and exact_possible is false, so reaching a stored 4 does
      // not count as found. For 7 the two are equal and a match is real.
      exact_possible = up == value.number;
      encode_key(Value::of_number(up, 11, 0), type, 4, encoded);
      break;
    }
    case KeyType::date:
      if (value.type != ValueType::date) return mismatch();
      encode_key(value, type, 8, encoded);
      break;
    case KeyType::datetime:
      // A date stands for the midnight that starts it.
      if (value.type != ValueType::datetime && value.type != ValueType::date) return mismatch();
      encode_key(value, type, 8, encoded);
      break;
    case KeyType::logical:
      if (value.type != ValueType::logical) return mismatch();
      encode_key(value, type, 1, encoded);
      break;
  }
  key += encoded;
  return true;
}

void install_index_support(WorkAreas& areas, ExprContext& context) {
  // The context is captured by reference and must live as long as the opener can be called. Null
  // means that the table has no index beside it; an IndexError from a damaged file is not caught
  // here and passes to whoever opens the table.
  areas.set_index_opener([&context](Table& table) -> std::unique_ptr<AttachedIndex> {
    auto path = find_companion_file(table.path(), indexext());
    if (!path) return nullptr;
    return std::make_unique<AreaIndex>(table, context, *path);
  });
}

std::string indexext() {
  return ".CDX";
}

Status dbsetindex(ExprContext& context, const std::string& path) {
  WorkArea& area = context.areas.current();
  if (!area.used()) return Status::failure(path, "no table is open in the current work area");
  // When nothing matches, resolve_name gives back the name itself, so a missing file is reported
  // by the open below under the name the caller gave.
  std::string found = resolve_name(path).string();
  std::unique_ptr<AreaIndex> index;
  try {
    index = std::make_unique<AreaIndex>(*area.table, context, found);
  } catch (const IndexError& e) {
    return Status::failure(e.file(), e.problem());
  }
  // The old index is replaced only once the new one has opened, so a failed call leaves the area's
  // index and order in force.
  area.index = std::move(index);
  area.order_changed();
  return {};
}

void dbclearind(WorkAreas& areas) {
  WorkArea& area = areas.current();
  area.index.reset();
  area.order_changed();
}

int indexord(WorkAreas& areas) {
  AreaIndex* index = index_of(areas.current());
  return index ? index->order() : 0;
}

std::string indexkey(WorkAreas& areas, int n) {
  AreaIndex* index = index_of(areas.current());
  if (!index) return "";
  // In natural order n is still 0 after this, and the range test below then gives "".
  if (n == 0) n = index->order();
  const auto& tags = index->file().tags();
  if (n < 1 || n > static_cast<int>(tags.size())) return "";
  return tags[static_cast<std::size_t>(n - 1)].key_text;
}

namespace {

// Serves numbers and names alike. `natural` marks a request for order 0, which succeeds without an
// index because the area is in natural order already; any other request then fails.
template <typename Which>
Status set_order_of(WorkAreas& areas, const Which& which, bool natural) {
  WorkArea& area = areas.current();
  AreaIndex* index = index_of(area);
  if (!index) {
    if (natural) return {};
    std::string table = area.used() ? area.table->path() : std::string("work area");
    return Status::failure(table, "no index is open");
  }
  Status result = index->set_order(which);
  area.order_changed();
  return result;
}

}  // namespace

Status dbsetorder(WorkAreas& areas, int n) {
  return set_order_of(areas, n, n == 0);
}

Status dbsetorder(WorkAreas& areas, std::string_view name) {
  return set_order_of(areas, name, false);
}

int ix_tagcoun(WorkAreas& areas) {
  AreaIndex* index = index_of(areas.current());
  return index ? static_cast<int>(index->file().tags().size()) : 0;
}

std::vector<TagInfo> ix_taginfo(WorkAreas& areas) {
  std::vector<TagInfo> out;
  if (AreaIndex* index = index_of(areas.current()))
    for (const auto& tag : index->file().tags())
      out.push_back({tag.name, tag.key_text, tag.for_text});
  return out;
}

std::string ix_indexna(WorkAreas& areas) {
  AreaIndex* index = index_of(areas.current());
  return index ? std::filesystem::path(index->file().path()).filename().string() : "";
}

bool dbseek(WorkAreas& areas, const Value& value, std::optional<bool> soft, std::string* problem) {
  WorkArea& area = areas.current();
  AreaIndex* index = index_of(area);
  TagCursor* cursor = index ? index->cursor() : nullptr;
  if (!cursor) return false;
  std::string key, why;
  bool exact_possible = true;
  bool found = false;
  bool stand = false;
  if (index->search_key(value, key, exact_possible, why)) {
    // The seek stands first so that it moves the cursor even when no key can be equal: a soft seek
    // for 3.5 needs the place it reaches. With soft seek off, that same search ends at record 0.
    found = cursor->seek(key) && exact_possible;
    stand = found || soft.value_or(areas.settings().softseek);
  } else if (problem) {
    *problem = why;
  }
  // A value that cannot be a key also arrives here, with `stand` and `found` both false, so the
  // area leaves its old record instead of seeming to have found something.
  area.settle(stand ? cursor->recno() : 0);
  area.found = found;
  return found;
}

}  // namespace kaveld::platform
