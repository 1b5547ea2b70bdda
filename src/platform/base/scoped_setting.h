// A setting changed for a stretch of work: the guard gives it the value the work needs and
// puts back the value it had on every way out of the stretch, a thrown fault included, so
// no later work runs with a setting left over from an interrupted one.
#pragma once

#include <utility>

namespace kaveld::platform {

template <class T>
class ScopedSetting {
 public:
  ScopedSetting(T& setting, T value) : setting_(setting), saved_(std::exchange(setting, value)) {}
  ~ScopedSetting() { setting_ = std::move(saved_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  T& setting_;
  T saved_;
};

}  // namespace kaveld::platform
