#include <ostream>

#include "app/commands.h"

namespace kaveld::app {

int cmd_index(const Args&, std::ostream&, std::ostream& err) {
  err << "kaveld index: not built yet\n";
  return 1;
}

}  // namespace kaveld::app
