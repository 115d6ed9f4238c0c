#include "app/elevated_start.h"

namespace tempiko::app {

std::string ElevationFailureText(int error) {
  return "管理者として起動できませんでした(エラー " + std::to_string(error) + ")";
}

}  // namespace tempiko::app
