#include "app/clock_setting_text.h"

#include "sync/system_clock.h"

namespace tempiko::app {

std::string ClockSettingFailureText(int error) {
  if (RefusedForWantOfRight(error))
    return "時刻を設定できませんでした(管理者権限が必要です)";
  return "時刻を設定できませんでした(エラー " + std::to_string(error) + ")";
}

bool RefusedForWantOfRight(int error) {
  return error == sync::kErrorPrivilegeNotHeld || error == sync::kErrorAccessDenied;
}

std::string ClockRightHint(ClockRight right) {
  switch (right) {
    case ClockRight::kHeld:
      return "";
    case ClockRight::kByElevation:
      return "管理者として起動すると時刻を設定できます";
    case ClockRight::kNotHeld:
      // "システム時刻の変更" is the right's name in the system's own user-rights list, and
      // "管理者実行" the shell's "管理者として実行" cut short: the whole text fits the status line.
      return "「システム時刻の変更」権限か管理者実行が必要です";
  }
  return "";
}

}  // namespace tempiko::app
