#include <ostream>

#include "app/commands.h"

namespace kaveld::app {

int cmd_dump(const Args&, std::ostream&, std::ostream& err) {
  err << "kaveld dump: not built yet\n";
  return 1;
}

}  // namespace kaveld::app
