#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tempiko::app {

// The program's texts are UTF-8; the system's buffers count UTF-16 units. These two answer for
// the buffers of a fixed size: the shell's paths and the tray icon's tip.

// How many UTF-16 units the UTF-8 text takes.
std::size_t Utf16Length(std::string_view utf8);

// The longest beginning of `utf8` that takes at most `max_units` UTF-16 units, cut between two
// characters: a character beyond the basic plane (two units, a surrogate pair) is kept whole or
// left out whole. A byte that begins no valid character counts as the one unit it becomes.
std::string CutToUtf16Units(std::string_view utf8, std::size_t max_units);

}  // namespace tempiko::app
