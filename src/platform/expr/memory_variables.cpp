/*
 * Keeps a stack of instances for each variable name and fills "&name" references in text from
 * them. names_ holds the instances, the last one being visible; levels_ records which names gained
 * a private at each level, so that pop_level knows what to remove. A name left without instances
 * is erased at once, because lookup and set take the last one unchecked.
 */
#include "platform/expr/memory_variables.h"

#include <algorithm>
#include <utility>

#include "platform/base/text.h"

namespace kaveld::platform {

namespace {

constexpr std::size_t significant = 10;

}  // namespace

MemoryVariables::MemoryVariables() : levels_(1) {}

std::string MemoryVariables::normal_name(std::string_view name) {
  // Names that agree in their first ten characters are one variable: "customer_name" and
  // "customer_no" both become "CUSTOMER_N".
  std::string normal(name.substr(0, significant));
  upper_in_place(normal);
  return normal;
}

const Value* MemoryVariables::lookup(const std::string& normal) const {
  auto it = names_.find(normal);
  return it == names_.end() ? nullptr : &it->second.back().value;
}

const Value* MemoryVariables::get(std::string_view name) const {
  return lookup(normal_name(name));
}

void MemoryVariables::set(std::string_view name, Value value) {
  std::string normal = normal_name(name);
  auto it = names_.find(normal);
  if (it != names_.end()) {
    // The assignment reaches a variable of an outer level, or the public, unless a private of this
    // level hides it.
    it->second.back().value = std::move(value);
    return;
  }
  levels_.back().push_back(normal);
  names_[normal].push_back({level(), std::move(value)});
}

void MemoryVariables::declare_public(std::string_view name) {
  std::string normal = normal_name(name);
  auto& instances = names_[normal];
  if (!instances.empty() && instances.front().level < 0) return;
  // Level -1 sorts before every private, so inserting in front keeps the order: privates at 0 and
  // 2 become -1, 0, 2.
  instances.insert(instances.begin(), Instance{-1, Value::of_logical(false)});
}

void MemoryVariables::declare_private(std::string_view name) {
  std::string normal = normal_name(name);
  auto& instances = names_[normal];
  // Reusing the instance keeps a name to one private per level, which pop_level relies on when it
  // removes a single one.
  if (!instances.empty() && instances.back().level == level()) {
    instances.back().value = Value::nil_value();
    return;
  }
  instances.push_back({level(), Value::nil_value()});
  levels_.back().push_back(std::move(normal));
}

void MemoryVariables::release(std::string_view name) {
  auto it = names_.find(normal_name(name));
  if (it == names_.end()) return;
  it->second.pop_back();
  if (it->second.empty()) names_.erase(it);
}

void MemoryVariables::mxreleas(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) release(name);
}

void MemoryVariables::release_all() {
  names_.clear();
  // The lists are emptied but the levels stay open, so later pop_level calls still match their
  // push_level.
  for (auto& names : levels_) names.clear();
}

void MemoryVariables::push_level() {
  levels_.emplace_back();
}

void MemoryVariables::pop_level() {
  if (levels_.size() == 1) return;
  int closing = level();
  for (const std::string& name : levels_.back()) {
    auto it = names_.find(name);
    // release leaves levels_ alone, so a listed name may be gone, or be listed twice after being
    // created again.
    if (it == names_.end()) continue;
    // Instances are ordered by level, so this level's private is the last one if it
    // has not been released already.
    auto& instances = it->second;
    if (instances.back().level == closing) instances.pop_back();
    if (instances.empty()) names_.erase(it);
  }
  levels_.pop_back();
}

void MemoryVariables::mrestore(const std::vector<MemVariable>& saved, bool additive) {
  if (!additive) release_all();
  for (const MemVariable& variable : saved) set(variable.name, variable.value);
}

std::string substitute_macros(std::string_view text, const MemoryVariables& variables) {
  std::string out;
  // Start of the text not yet copied; an "&" that is passed over stays in that stretch and is
  // copied with it later.
  std::size_t done = 0;
  for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
       amp = text.find('&', amp + 1)) {
    std::size_t end = amp + 1;
    if (end >= text.size() || !is_name_start(text[end])) continue;
    while (end < text.size() && is_name_char(text[end])) ++end;
    const Value* value = variables.get(text.substr(amp + 1, end - amp - 1));
    if (!value || value->type != ValueType::character) continue;
    if (end < text.size() && text[end] == '.') ++end;
    out.append(text.substr(done, amp - done));
    out.append(value->text);
    done = end;
    // The loop resumes at amp + 1, which is end, so in "&a&b" the second "&" is still found.
    amp = end - 1;
  }
  out.append(text.substr(done));
  return out;
}

}  // namespace kaveld::platform
