#include <ostream>

#include "app/commands.h"

namespace kaveld::app {

int cmd_tags(const Args&, std::ostream&, std::ostream& err) {
  err << "kaveld tags: not built yet\n";
  return 1;
}

}  // namespace kaveld::app
