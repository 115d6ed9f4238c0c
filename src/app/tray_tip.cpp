#include "app/tray_tip.h"

#include "calendar/date_format.h"

namespace tempiko::app {
namespace {

constexpr char kTitle[] = "Tempiko！";
// Month, day, hours and minutes: enough to tell a run of today from last night's.
constexpr char kOutcomeTimePattern[] = "mm/dd hh:nn";

}  // namespace

std::string TrayTipText(const LastOutcome* last, const std::string& hint,
                        const calendar::Locale& locale) {
  std::string tip = kTitle;
  if (last != nullptr) {
    tip += "\n" + last->status + " " +
           calendar::FormatDateTime(kOutcomeTimePattern, last->at.value, locale);
  }
  if (!hint.empty())
    tip += "\n" + hint;
  return CutToUtf16Units(tip, kTrayTipUnits);
}

}  // namespace tempiko::app
