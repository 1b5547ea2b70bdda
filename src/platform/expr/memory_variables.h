// Memory variables: the named values expressions see beside the fields of the tables.
//
// A name is case-insensitive and significant to ten characters ("_MTITLE1", "c_normcol").
// A public variable lives until it is released; a new one holds .F. A private variable
// belongs to a level: a routine that keeps private variables opens a level on entry and
// closes it on return, which releases the privates it created and uncovers the ones they
// hid. The visible variable of a name is its innermost private, else its public.
//
// Assigning a name that has no variable creates a private one at the current level, as
// assignment does in the xBase routines this mirrors. Level 0 is the program's own and is
// never closed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/value.h"
#include "platform/tables/mem_file.h"

namespace kaveld::platform {

class MemoryVariables {
 public:
  MemoryVariables();

  // The name as variables are known by it: upper case, at most ten characters.
  static std::string normal_name(std::string_view name);

  bool exists(std::string_view name) const { return get(name) != nullptr; }
  // The visible variable's value, or null. Valid until the variables change.
  const Value* get(std::string_view name) const;
  // As get, for a name already in normal form (the evaluator's lookup).
  const Value* lookup(const std::string& normal) const;

  // Assigns the visible variable, or creates a private one at the current level.
  void set(std::string_view name, Value value);
  // PUBLIC: a new public holds .F.; an existing public keeps its value. Privates of the
  // name stay in front of it.
  void declare_public(std::string_view name);
  // PRIVATE: a variable of the current level (nil until assigned) that hides the outer
  // ones; declaring it again at the same level makes it nil again.
  void declare_private(std::string_view name);

  // RELEASE: the visible variable of the name goes; one it hid becomes visible.
  void release(std::string_view name);
  // __MXRELEAS: releases each name in turn.
  void mxreleas(std::initializer_list<std::string_view> names);
  // Releases every variable, public and private.
  void release_all();

  void push_level();
  // Releases the privates of the current level. Level 0 stays.
  void pop_level();
  int level() const { return static_cast<int>(levels_.size()) - 1; }

  // __MRESTORE: without `additive` every variable is released first. Each restored value
  // is assigned to the visible variable of its name, or becomes a private of the current
  // level.
  void mrestore(const std::vector<MemVariable>& saved, bool additive);

 private:
  struct Instance {
    int level;  // -1 for the public
    Value value;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };

  // Every instance of a name, outermost first (the public, then privates by level).
  std::unordered_map<std::string, std::vector<Instance>, Hash, Equal> names_;
  // The names that have a private at each level.
  std::vector<std::vector<std::string>> levels_;
};

// "&name" substitution: every "&" followed by the name of a character variable is
// replaced by the variable's value; a "." right after the name ends it and is dropped
// ("&ext.TXT"). Other "&"s stay as they are. One pass: the substituted values are not
// scanned again.
std::string substitute_macros(std::string_view text, const MemoryVariables& variables);

}  // namespace kaveld::platform
