#pragma once

#include <string_view>

#include "app/settings_file.h"
#include "sync/program_shell.h"

namespace tempiko::app {

// The command-line switch of an unattended start, from the first argument alone.
enum class StartSwitch {
  kNone,              // an interactive start
  kNetworkRun,        // "-d": one synchronisation with the time server, then the program ends
  kSimpleCorrection,  // "-s": one drift correction, then the program ends
};

// The switches of an unattended start: one synchronisation, or one simple correction.
inline constexpr char kUnattendedRunSwitch[] = "-d";
inline constexpr char kSimpleCorrectionSwitch[] = "-s";

// The switch the first argument names: exactly "-d" or "-s", case-sensitive; anything else
// ("-D", "/d", "-dx", nothing) is an interactive start.
StartSwitch ParseStartSwitch(std::string_view first_argument);

// How long the program lives after the start: "-d" for its one run, anything else until its
// window is closed ("-s" closes the window itself, when it has corrected).
sync::ProgramLife ProgramLifeOf(StartSwitch start_switch);

// The options page keeps the start-up delay within these seconds.
inline constexpr int kMaxStartDelaySeconds = 999;

// How long an unattended start waits before it creates the window, in seconds: the stored
// delay, brought into 0 to 999 as the options page shows it (a negative one would otherwise
// mean a wait of decades). An interactive start waits for nothing and does not read the file.
int StartDelaySeconds(StartSwitch start_switch, SettingsFile& settings);

}  // namespace tempiko::app
