#include "app/utf16_units.h"

namespace tempiko::app {
namespace {

// The length of the UTF-8 sequence that `lead` begins and the UTF-16 units its character takes;
// {1, 1} for a byte that begins none.
struct Sequence {
  std::size_t bytes;
  std::size_t units;
};

Sequence SequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t bytes = 1;
  if ((lead & 0xE0) == 0xC0)
    bytes = 2;
  else if ((lead & 0xF0) == 0xE0)
    bytes = 3;
  else if ((lead & 0xF8) == 0xF0)
    bytes = 4;
  if (at + bytes > text.size())
    return {1, 1};
  for (std::size_t i = 1; i < bytes; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
      return {1, 1};
  }
  return {bytes, bytes == 4 ? std::size_t{2} : std::size_t{1}};
}

}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char byte : utf8) {
    const auto value = static_cast<unsigned char>(byte);
    if ((value & 0xC0) != 0x80)
      ++units;  // a character starts here
    if (value >= 0xF0)
      ++units;  // beyond the first plane: a surrogate pair
  }
  return units;
}

std::string CutToUtf16Units(std::string_view utf8, std::size_t max_units) {
  std::size_t at = 0;
  std::size_t units = 0;
  while (at < utf8.size()) {
    const Sequence next = SequenceAt(utf8, at);
    if (units + next.units > max_units)
      break;
    units += next.units;
    at += next.bytes;
  }
  return std::string(utf8.substr(0, at));
}

}  // namespace tempiko::app
