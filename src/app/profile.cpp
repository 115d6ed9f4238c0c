#include "app/profile.h"

namespace tempiko::app {

std::vector<std::string> NamesThatFit(const std::vector<std::string>& names,
                                      std::size_t buffer_size) {
  std::vector<std::string> fitting;
  std::size_t used = 1;  // the zero byte that ends the list
  for (const std::string& name : names) {
    if (used + name.size() + 1 > buffer_size)
      break;
    used += name.size() + 1;
    fitting.push_back(name);
  }
  return fitting;
}

}  // namespace tempiko::app
