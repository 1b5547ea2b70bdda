#include <ostream>

#include "app/commands.h"

namespace kaveld::app {

int cmd_eval(const Args&, std::ostream&, std::ostream& err) {
  err << "kaveld eval: not built yet\n";
  return 1;
}

}  // namespace kaveld::app
