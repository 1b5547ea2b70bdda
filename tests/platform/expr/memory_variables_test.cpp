// Public and private variables, levels, release and restore, "&" substitution.
#include <gtest/gtest.h>

#include <string>

#include "platform/expr/memory_variables.h"

namespace kaveld::platform {
namespace {

// Follows named variables through declaration, assignment, levels, release and restore, and then
// through "&" substitution in texts. Each test builds its own `MemoryVariables`, so nothing
// carries over between them. Opening a level lets privates cover outer variables of the same name,
// and closing it drops them and uncovers the outer ones. The checks read variables through one
// helper that turns a missing variable, a logical and nil into distinct texts, so a single
// comparison also tells whether the variable exists.
std::string text_of(const MemoryVariables& v, const char* name) {
  const Value* value = v.get(name);
  if (!value) return "(none)";
  if (value->type == ValueType::logical) return value->logical ? ".T." : ".F.";
  if (value->type == ValueType::nil) return "nil";
  return value->text;
}

TEST(MemoryVariables, ANewPublicIsFalseAndKeepsItsValueWhenDeclaredAgain) {
  MemoryVariables v;
  v.declare_public("c_normcol");
  EXPECT_EQ(text_of(v, "C_NORMCOL"), ".F.");
  v.set("C_NormCol", Value::of_text("W/B"));
  v.declare_public("C_NORMCOL");
  EXPECT_EQ(text_of(v, "c_normcol"), "W/B");
}

TEST(MemoryVariables, NamesAreSignificantToTenCharacters) {
  MemoryVariables v;
  // Stored as _MTITLE1_E. Lookups are cut the same way, so _MTITLE1_OTHER becomes _MTITLE1_O and
  // finds nothing.
  v.set("_MTITLE1_EXTRA", Value::of_text("a"));
  EXPECT_EQ(text_of(v, "_mtitle1_e"), "a");
  EXPECT_EQ(text_of(v, "_MTITLE1_OTHER"), "(none)");
  EXPECT_EQ(text_of(v, "_MTITLE1_E_ANYTHING"), "a");
}

TEST(MemoryVariables, PrivatesHideOuterVariablesUntilTheirLevelCloses) {
  MemoryVariables v;
  v.declare_public("X");
  v.set("X", Value::of_text("public"));
  v.push_level();
  v.declare_private("X");
  // A new private holds nil, where a new public holds false.
  EXPECT_EQ(text_of(v, "X"), "nil");
  v.set("X", Value::of_text("level 1"));
  // Assigning to an unknown name creates a private of the current level, so Y is gone once level 1
  // closes.
  v.set("Y", Value::of_text("created by assignment"));
  v.push_level();
  EXPECT_EQ(text_of(v, "X"), "level 1");  // a routine sees its callers' privates
  // Assignment goes to the visible variable, here the private of level 1, and creates no new one
  // at level 2.
  v.set("X", Value::of_text("assigned at level 2"));
  v.pop_level();
  EXPECT_EQ(text_of(v, "X"), "assigned at level 2");
  v.pop_level();
  EXPECT_EQ(text_of(v, "X"), "public");
  EXPECT_EQ(text_of(v, "Y"), "(none)");
  v.pop_level();  // level 0 stays
  EXPECT_EQ(v.level(), 0);
  EXPECT_EQ(text_of(v, "X"), "public");
}

TEST(MemoryVariables, ReleaseUncoversWhatTheReleasedVariableHid) {
  MemoryVariables v;
  v.declare_public("PL_WAIT");
  v.set("PL_WAIT", Value::of_text("outer"));
  v.push_level();
  v.declare_private("PL_WAIT");
  v.set("PLS_TOP", Value::of_text("10"));
  // Names match in any case, and one that doesn't exist is passed over.
  v.mxreleas({"pl_wait", "pls_top", "never_was"});
  EXPECT_EQ(text_of(v, "PL_WAIT"), "outer");
  EXPECT_FALSE(v.exists("PLS_TOP"));
  v.set("PLS_TOP", Value::of_text("again"));
  v.pop_level();
  EXPECT_FALSE(v.exists("PLS_TOP"));
  EXPECT_EQ(text_of(v, "PL_WAIT"), "outer");
}

TEST(MemoryVariables, RestoreAssignsVisibleVariablesAndAddsPrivates) {
  MemoryVariables v;
  v.declare_public("C_NORMCOL");
  v.declare_public("C_XPLODE");
  v.set("OTHER", Value::of_text("kept only when additive"));
  std::vector<MemVariable> saved = {{"C_NORMCOL", Value::of_text("W/B")},
                                    {"C_EXTRA", Value::of_text("extra")}};
  v.push_level();
  v.mrestore(saved, true);
  EXPECT_EQ(text_of(v, "C_NORMCOL"), "W/B");
  EXPECT_EQ(text_of(v, "C_XPLODE"), ".F.");
  EXPECT_EQ(text_of(v, "OTHER"), "kept only when additive");
  v.pop_level();
  EXPECT_EQ(text_of(v, "C_NORMCOL"), "W/B");  // it was the public that took the value
  EXPECT_FALSE(v.exists("C_EXTRA"));          // the restored private went with its level

  // A restore that is not additive first drops the variables there are. C_EXTRA is created at
  // level 0 this time, so it stays.
  v.mrestore(saved, false);
  EXPECT_FALSE(v.exists("OTHER"));
  EXPECT_FALSE(v.exists("C_XPLODE"));
  EXPECT_EQ(text_of(v, "C_EXTRA"), "extra");
}

TEST(SubstituteMacros, ReplacesCharacterVariablesOnly) {
  MemoryVariables v;
  v.set("EXT", Value::of_text("DBF"));
  v.set("N", Value::of_number(5, 10, 0));
  v.set("LOOP", Value::of_text("&LOOP"));
  struct Case {
    const char* text;
    const char* result;
  };
  // A point ends the name and is used up, so "&EXT.X" gives DBFX and a second point stays.
  // "&EXT_2" is read as the longer name EXT_2, which is not set. When nothing is replaced, the "&"
  // and the point remain. An inserted text is not scanned again, or "&LOOP" would never end.
  const Case cases[] = {
      {"FILE.&EXT", "FILE.DBF"}, {"&EXT.X", "DBFX"}, {"&ext..", "DBF."},   {"&EXT&EXT", "DBFDBF"},
      {"& EXT", "& EXT"},        {"&", "&"},         {"a&&EXT", "a&DBF"},  {"&N", "&N"},
      {"&NOSUCH.", "&NOSUCH."},  {"&LOOP", "&LOOP"}, {"&EXT_2", "&EXT_2"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(substitute_macros(c.text, v), c.result) << c.text;
}

}  // namespace
}  // namespace kaveld::platform
