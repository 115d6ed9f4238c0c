#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/utf16_units.h"
#include "calendar/date_time.h"
#include "calendar/locale.h"

namespace tempiko::app {

// The tray icon's tip holds 128 UTF-16 units with its terminating zero (NOTIFYICONDATAW).
inline constexpr std::size_t kTrayTipUnits = 127;

// What the tip tells besides the program's name: the last run's outcome as the status line said
// it, and when.
struct LastOutcome {
  std::string status;
  calendar::LocalTime at{};
};

// The tip: "Tempiko！" first; after a run, its outcome and local time on the next line; then,
// when given, what would let the program set the clock. Cut to the tip's size.
std::string TrayTipText(const LastOutcome* last, const std::string& hint,
                        const calendar::Locale& locale);

}  // namespace tempiko::app
