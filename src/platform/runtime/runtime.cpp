#include "platform/runtime/runtime.h"

#include <stdexcept>
#include <utility>

#include "platform/index/area_index.h"

namespace kaveld::platform {

namespace {

// Runs while backend_ is initialised, so a null pointer throws before console_ dereferences it.
std::unique_ptr<Backend> required(std::unique_ptr<Backend> backend) {
  if (!backend) throw std::invalid_argument("the runtime needs a backend");
  return backend;
}

}  // namespace

Runtime::Runtime(std::unique_ptr<Backend> backend)
    : backend_(required(std::move(backend))),
      console_(*backend_),
      output_(console_),
      areas_(settings_),
      context_{areas_, variables_, settings_, &error_handler_} {
  context_.today = [this] { return backend_->today(); };
  install_index_support(areas_, context_);
}

}  // namespace kaveld::platform
