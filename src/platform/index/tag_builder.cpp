#include "platform/index/tag_builder.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/index/cdx_file.h"
#include "platform/index/cdx_writer.h"
#include "platform/index/key_encoding.h"

namespace kaveld::platform {

namespace {

// A refusal found on the way; dbcreatein and ix_killtag turn it into their result.
struct Refusal {
  TagStatus status;
  Status why;
};

[[noreturn]] void refuse(TagStatus status, std::string subject, std::string problem) {
  throw Refusal{status, Status::failure(std::move(subject), std::move(problem))};
}

std::string in_quotes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

// Compiles against `area` (names resolve to its fields first), the selection restored.
std::unique_ptr<CompiledExpr> compile_in(ExprContext& context, int area, std::string_view text,
                                         std::string& error) {
  // Remembered so that the caller's selected area is the same after the compilation, whether or
  // not the text compiled.
  int was = context.areas.selected();
  context.areas.select(area);
  auto expr = CompiledExpr::compile(text, context, &error);
  context.areas.select(was);
  return expr;
}

// The value a key text gives on the first record (or the blank record of an empty table),
// which fixes the key's type and, for text, its length, as xBase does.
const Value& sample(WorkArea& area, CompiledExpr& expr) {
  // This moves the record pointer; dbcreatein and ix_killtag hold a PositionKeeper by the time
  // they get here.
  area.go_to(1);
  return expr.evaluate();
}

// What a tag's key is: its type and stored length.
struct KeyShape {
  KeyType type = KeyType::character;
  // Kept beside the key type so that the build can compare the type of each later value with that
  // of the first record.
  ValueType value_type = ValueType::character;
  int length = 0;
};

KeyShape key_shape(WorkArea& area, CompiledExpr& key, std::string_view key_text) {
  const std::string what = "index key " + in_quotes(key_text);
  KeyShape shape;
  try {
    const Value& v = sample(area, key);
    shape.value_type = v.type;
    if (!key_type_of(v.type, shape.type))
      refuse(TagStatus::bad_key, what,
             std::string("a value of type ") + type_letter(v.type) + " cannot be an index key");
    int text_length = static_cast<int>(v.text.size());
    if (shape.type == KeyType::character && text_length == 0)
      refuse(TagStatus::bad_key, what, "the key is an empty text");
    if (shape.type == KeyType::character && text_length > cdx::max_key_length)
      refuse(TagStatus::bad_key, what,
             "the key is " + std::to_string(text_length) +
                 " bytes long; an index key holds at most " + std::to_string(cdx::max_key_length));
    shape.length = key_length_of(shape.type, text_length);
  } catch (const EvalError& e) {
    refuse(TagStatus::bad_key, what, e.reason());
  }
  return shape;
}

// The keys of a tag of the old file in stored order, walked down the tree (each node
// through the entry above it) and checked as they come: the reader checks each node; this
// adds that each node ends with the separator that leads to it, that the leaves' links
// follow the tree, the order between nodes, and a step bound. A walk along the leaf links
// alone would copy a tag whose child links are swapped as a sound one that lacks keys.
// Any fault stops the change: a tag that cannot be copied whole is never written short.
class StoredKeys : public KeySource {
 public:
  StoredKeys(CdxFile& file, const CdxTag& tag, char pad) : file_(file), tag_(tag), pad_(pad) {
    leaf_ = descend(tag.root, nullptr);
  }

  bool next(std::string_view& key, std::uint32_t& recno) override {
    while (at_ >= leaf_->count()) {
      if (!next_leaf()) return false;
    }
    key = leaf_->key(at_);
    recno = leaf_->recno(at_);
    ++at_;
    if (!tag_.descending) {
      if (has_last_ && compare_entry(last_key_, last_recno_, key, recno) >= 0)
        fail("keys out of order");
      last_key_.assign(key);
      last_recno_ = recno;
      has_last_ = true;
    }
    return true;
  }

 private:
  struct Level {
    std::shared_ptr<const CdxNode> node;
    int at;  // the entry whose child is being walked
  };

  // The leftmost leaf below the node at `offset`, reached through `above` (the entry of
  // the node on top of the path, or none for the root).
  std::shared_ptr<const CdxNode> descend(std::uint32_t offset, const Level* above) {
    for (;;) {
      step();
      auto n = node(offset);
      if (above) {
        const CdxNode& parent = *above->node;
        const int last = n->count() - 1;
        if (last < 0 || compare_entry(n->key(last), n->recno(last), parent.key(above->at),
                                      parent.recno(above->at)) != 0)
          fail("the node at offset " + std::to_string(offset) +
               " does not end with the key of the entry that leads to it");
      } else if (!n->leaf && n->count() == 0) {
        fail("an interior node has no keys");
      }
      if (n->leaf) return n;
      path_.push_back(Level{n, 0});
      above = &path_.back();
      offset = n->child(0);
    }
  }

  // Moves to the leaf after the current one in the tree; false after the last leaf.
  bool next_leaf() {
    while (!path_.empty() && path_.back().at + 1 >= path_.back().node->count()) path_.pop_back();
    if (path_.empty()) {
      if (leaf_->right != cdx::no_link) fail("the last leaf links to a leaf after it");
      return false;
    }
    Level& up = path_.back();
    ++up.at;
    auto next = descend(up.node->child(up.at), &up);
    if (leaf_->right != next->offset)
      fail("the leaf at offset " + std::to_string(leaf_->offset) +
           " does not link to the leaf after it in the tree");
    leaf_ = std::move(next);
    at_ = 0;
    return true;
  }

  std::shared_ptr<const CdxNode> node(std::uint32_t offset) {
    try {
      return file_.node(tag_, offset, pad_);
    } catch (const IndexError& e) {
      stop(e.what());
    }
  }
  void step() {
    if (++steps_ > file_.block_count()) fail("node links loop");
  }
  [[noreturn]] void fail(const std::string& problem) const {
    stop(file_.path() + ": tag " + tag_.name + ": " + problem);
  }
  // The old index stays as it is; the tag can be made again under its name.
  [[noreturn]] void stop(const std::string& fault) const {
    refuse(TagStatus::failed, "",
           fault + "; tag " + tag_.name +
               " cannot be copied whole, so the index is left as it was "
               "(make the tag again under its name to replace it)");
  }

  CdxFile& file_;
  const CdxTag& tag_;
  char pad_;
  std::vector<Level> path_;
  std::shared_ptr<const CdxNode> leaf_;
  int at_ = 0;
  std::uint32_t steps_ = 0;
  bool has_last_ = false;
  std::string last_key_;
  std::uint32_t last_recno_ = 0;
};

// Lets the writer draw a new tag's keys through the same interface as StoredKeys. The sorter must
// have been finished before the first call and must outlive this object.
class SortedKeys : public KeySource {
 public:
  explicit SortedKeys(KeySorter& sorter) : sorter_(sorter) {}
  bool next(std::string_view& key, std::uint32_t& recno) override {
    return sorter_.next(key, recno);
  }

 private:
  KeySorter& sorter_;
};

// A tag of the old file to write again: its definition and where its keys come from.
struct KeptTag {
  // Points into the tag list of the open CdxFile, so it is valid only while OldIndex::file is.
  const CdxTag* tag;
  char pad;
};

// Where the index stands before the change: the open file, and which of its tags stay.
struct OldIndex {
  std::unique_ptr<CdxFile> file;
  std::vector<KeptTag> kept;
};

OldIndex read_old_index(ExprContext& context, int area_no, const std::filesystem::path& path,
                        const std::string& dropped) {
  OldIndex old;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return old;
  WorkArea& area = context.areas.area(area_no);
  old.file = CdxFile::open(path.string(), area.table->record_count());
  for (const CdxTag& tag : old.file->tags()) {
    if (tag.name == dropped) continue;
    // The pad of the stored keys depends on their type, which only the key text tells.
    std::string error;
    auto key = compile_in(context, area_no, tag.key_text, error);
    if (!key)
      refuse(TagStatus::failed, path.string(),
             "tag " + tag.name + " cannot be kept: its key " + in_quotes(tag.key_text) +
                 " does not compile here (" + error + ")");
    KeyShape shape;
    try {
      shape = key_shape(area, *key, tag.key_text);
    } catch (const Refusal& r) {
      refuse(TagStatus::failed, path.string(),
             "tag " + tag.name + " cannot be kept: " + r.why.message());
    }
    old.kept.push_back(KeptTag{&tag, CdxTag::pad_for(shape.type)});
  }
  return old;
}

// Carries a tag's stored attributes over unchanged, signature and collation included, so that
// copying does not alter its definition. Only the pad and the highest record number come from the
// caller.
TagDefinition definition_of(const CdxTag& tag, char pad, std::uint32_t max_recno) {
  TagDefinition d;
  d.name = tag.name;
  d.key_text = tag.key_text;
  d.for_text = tag.for_text;
  d.key_length = tag.key_length;
  d.pad = static_cast<unsigned char>(pad);
  d.options = tag.options;
  d.descending = tag.descending;
  d.signature = tag.signature;
  d.collation = tag.collation;
  d.max_recno = max_recno;
  return d;
}

// Writes the new index: the kept tags in their order, then `extra` (the new tag) when
// given, and makes it the table's index.
using ExtraTag = std::function<void(CdxWriter& writer)>;

void write_index(const std::filesystem::path& path, OldIndex& old, const std::string& extra_name,
                 const ExtraTag& extra, std::uint32_t max_recno, const ReplaceFaultHook& hook) {
  // The writer is given the names of all tags when it is constructed, before any keys, so they are
  // collected first and in the order in which the tags are then added.
  std::vector<std::string> names;
  for (const KeptTag& k : old.kept) names.push_back(k.tag->name);
  if (extra) names.push_back(extra_name);
  // If anything below throws, a refusal from `extra` included, this object is destroyed
  // uncommitted and removes its temporary file; the old index has not been touched.
  ReplacementFile out(path, hook);
  CdxWriter writer(out, names, true);
  for (const KeptTag& k : old.kept) {
    StoredKeys keys(*old.file, *k.tag, k.pad);
    writer.add_tag(definition_of(*k.tag, k.pad, max_recno), keys);
  }
  // Last, so a tag that is created again under an existing name moves to the end of the list.
  if (extra) extra(writer);
  writer.finish();
  out.commit();
}

// Keeps a work area's position across the build, and its selection.
class PositionKeeper {
 public:
  explicit PositionKeeper(WorkArea& area) : area_(area), recno_(area.recno) {}
  // Runs on refusals and errors as well, so a failed build also puts the record pointer back.
  ~PositionKeeper() { area_.go_to(recno_); }

 private:
  WorkArea& area_;
  std::uint32_t recno_;
};

WorkArea& exclusive_area(ExprContext& context, int area_no) {
  WorkArea& area = context.areas.area(area_no);
  if (!area.used())
    refuse(TagStatus::no_table, "", "no table is open in work area " + std::to_string(area_no));
  if (area.table->shared() || area.table->read_only())
    refuse(TagStatus::not_exclusive, area.table->path(),
           "the table must be open exclusively for reading and writing to change its index");
  return area;
}

TagResult result_of(const Refusal& r) {
  TagResult result;
  static_cast<Status&>(result) = r.why;
  result.status = r.status;
  return result;
}

}  // namespace

std::filesystem::path index_path_for(const std::filesystem::path& table_path) {
  std::filesystem::path folder = table_path.parent_path();
  std::string base = table_path.stem().string();
  std::string ext = table_path.extension().string();
  bool lower =
      !ext.empty() && std::none_of(ext.begin(), ext.end(), [](char c) { return is_upper(c); });
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    std::string name = entry.path().filename().string();
    // Whatever has the name is the index: a folder or a pipe there is refused by name.
    if (upper(name) == upper(base) + ".CDX")
      return folder.empty() ? std::filesystem::path(name) : folder / name;
  }
  return folder / (base + (lower ? ".cdx" : ".CDX"));
}

bool normal_tag_name(std::string_view name, std::string& out) {
  name = trim(name, blank_or_tab);
  if (name.empty() || name.size() > static_cast<std::size_t>(cdx::max_tag_name)) return false;
  if (!is_letter(name.front())) return false;
  for (char c : name)
    if (!is_name_char(c)) return false;
  out = upper(name);
  return true;
}

TagResult dbcreatein(ExprContext& context, int area_no, std::string_view tag_name,
                     std::string_view key_text, const TagOptions& options) {
  try {
    WorkArea& area = exclusive_area(context, area_no);
    Table& table = *area.table;
    std::string name;
    if (!normal_tag_name(tag_name, name))
      refuse(TagStatus::bad_name, "tag name " + in_quotes(tag_name),
             "a tag name has 1 to 10 letters, digits or _ and starts with a letter");
    key_text = trim(key_text, blank_or_tab);
    std::string_view for_text = trim(options.for_text, blank_or_tab);
    if (key_text.size() + for_text.size() + 2 > cdx::pool_size)
      refuse(for_text.empty() ? TagStatus::bad_key : TagStatus::bad_for, "",
             "index key and FOR condition together have " +
                 std::to_string(key_text.size() + for_text.size()) +
                 " characters; an index holds at most " + std::to_string(cdx::pool_size - 2));

    std::string error;
    auto key = compile_in(context, area_no, key_text, error);
    if (!key) refuse(TagStatus::bad_key, "index key " + in_quotes(key_text), error);
    std::unique_ptr<CompiledExpr> condition;
    if (!for_text.empty()) {
      condition = compile_in(context, area_no, for_text, error);
      if (!condition) refuse(TagStatus::bad_for, "FOR condition " + in_quotes(for_text), error);
      ValueType t = condition->result_type();
      if (t != ValueType::nil && t != ValueType::logical)
        refuse(TagStatus::bad_for, "FOR condition " + in_quotes(for_text),
               std::string("gives ") + type_letter(t) + ", not a logical value");
    }

    PositionKeeper keep(area);
    const KeyShape shape = key_shape(area, *key, key_text);
    const std::filesystem::path path = index_path_for(table.path());
    OldIndex old = read_old_index(context, area_no, path, name);
    const std::uint32_t count = table.record_count();

    TagResult result;
    ExtraTag build = [&](CdxWriter& writer) {
      // Sort runs go beside the index, where the room for the index is.
      std::filesystem::path spill = path.parent_path().empty() ? "." : path.parent_path();
      KeySorter sorter(shape.length, options.sort_budget, spill, count);
      std::string encoded;
      const std::uint64_t step = std::max<std::uint32_t>(options.progress_step, 1);
      std::uint64_t until_report = step + 1;  // the first report after `step` records
      for (std::uint32_t r = 1; r <= count; ++r) {
        if (options.progress && --until_report == 0) {
          until_report = step;
          options.progress(r - 1, count);
        }
        area.go_to(r);
        if (condition) {
          const Value* c = nullptr;
          try {
            c = &condition->evaluate();
          } catch (const EvalError& e) {
            refuse(TagStatus::bad_for, "FOR condition " + in_quotes(for_text),
                   "record " + std::to_string(r) + ": " + e.reason());
          }
          if (c->type != ValueType::logical)
            refuse(TagStatus::bad_for, "FOR condition " + in_quotes(for_text),
                   "record " + std::to_string(r) + " gives " + type_letter(c->type) +
                       ", not a logical value");
          if (!c->logical) continue;
        }
        const Value* v = nullptr;
        try {
          v = &key->evaluate();
        } catch (const EvalError& e) {
          refuse(TagStatus::bad_key, "index key " + in_quotes(key_text),
                 "record " + std::to_string(r) + ": " + e.reason());
        }
        if (v->type != shape.value_type)
          refuse(TagStatus::bad_key, "index key " + in_quotes(key_text),
                 "record " + std::to_string(r) + " gives a value of type " + type_letter(v->type) +
                     ", the first record one of type " + type_letter(shape.value_type));
        encode_key(*v, shape.type, shape.length, encoded);
        sorter.add(encoded, r);
      }
      if (options.progress) options.progress(count, count);
      sorter.finish();
      TagDefinition def;
      def.name = name;
      def.key_text = std::string(key_text);
      def.for_text = std::string(for_text);
      def.key_length = shape.length;
      def.pad = static_cast<unsigned char>(CdxTag::pad_for(shape.type));
      def.max_recno = count;
      SortedKeys keys(sorter);
      result.keys = writer.add_tag(def, keys);
    };
    write_index(path, old, name, build, count, options.fault_hook);
    old.file.reset();
    if (!table.structural_index_flag()) table.set_structural_index_flag(true);
    context.areas.reopen_index(area_no);
    result.index_path = path.string();
    result.tag_name = name;
    return result;
  } catch (const Refusal& r) {
    return result_of(r);
  } catch (const FileError& e) {
    return result_of(Refusal{TagStatus::failed, Status::failure(e.file(), e.problem())});
  }
}

TagResult ix_killtag(ExprContext& context, int area_no, std::string_view tag_name,
                     const ReplaceFaultHook& fault_hook) {
  try {
    WorkArea& area = exclusive_area(context, area_no);
    Table& table = *area.table;
    std::string name;
    const std::filesystem::path path = index_path_for(table.path());
    std::error_code ec;
    if (!normal_tag_name(tag_name, name) || !std::filesystem::exists(path, ec))
      refuse(TagStatus::no_such_tag, path.string(),
             "no tag " + in_quotes(trim(tag_name, blank_or_tab)));
    PositionKeeper keep(area);
    OldIndex old = read_old_index(context, area_no, path, name);
    if (old.kept.size() == old.file->tags().size())
      refuse(TagStatus::no_such_tag, path.string(), "no tag " + in_quotes(name));
    if (old.kept.empty()) {
      // No tag left: no index. The flag goes first, so a crash between the two steps
      // leaves an index the table does not demand rather than a demand with no index.
      old.file.reset();
      if (table.structural_index_flag()) table.set_structural_index_flag(false);
      if (::unlink(path.c_str()) != 0)
        refuse(TagStatus::failed, path.string(), "cannot delete the index file");
    } else {
      write_index(path, old, std::string(), nullptr, table.record_count(), fault_hook);
      old.file.reset();
    }
    context.areas.reopen_index(area_no);
    TagResult result;
    result.index_path = path.string();
    result.tag_name = name;
    return result;
  } catch (const Refusal& r) {
    return result_of(r);
  } catch (const FileError& e) {
    return result_of(Refusal{TagStatus::failed, Status::failure(e.file(), e.problem())});
  }
}

}  // namespace kaveld::platform
