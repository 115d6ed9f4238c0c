/*
 * Reads the user's regional settings into a calendar::Locale, starting from Locale::Japanese so
 * that each item the system does not answer keeps that base value. Date and time formats pass
 * through TranslateRegionalFormat, which walks the Windows format once, rewriting its quoted
 * literals, AM/PM markers and 24-hour letters into the program's pattern language. QuotedLiteral
 * shares the walk's index and leaves it on a literal's last character.
 */
#include "win32/win32_locale.h"

#include <windows.h>

#include "win32/text_encoding.h"

namespace tempiko::win32 {
namespace {

std::string LocaleText(LCTYPE item, const char* fallback) {
  wchar_t buffer[256];
  // The length counts the terminating zero: 0 means failure and 1 means empty text, and both fall
  // back.
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 256);
  if (length <= 1)
    return fallback;
  return WideToUtf8(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
}

// Reads the Windows quoted literal that opens at `i` ('' standing for one quote, inside or
// outside quotes), leaves `i` on its last character and returns it quoted for the pattern
// language.
std::string QuotedLiteral(std::string_view format, std::size_t& i) {
  std::string literal;
  // Two quotes at the start stand for one quote character; `i` stays on the second one.
  if (i + 1 < format.size() && format[i + 1] == '\'') {
    ++i;
    return "\"'\"";
  }
  // Inside quotes, '' adds one quote and a lone quote ends the literal; a literal that is never
  // closed runs to the end of the format. For 'de' the loop collects d and e and stops on the
  // closing quote.
  for (++i; i < format.size(); ++i) {
    if (format[i] != '\'') {
      literal += format[i];
    } else if (i + 1 < format.size() && format[i + 1] == '\'') {
      literal += '\'';
      ++i;
    } else {
      break;
    }
  }
  // With no double quote inside, the whole literal goes between double quotes: de becomes "de".
  if (literal.find('"') == std::string::npos)
    return '"' + literal + '"';
  std::string quoted;  // rare: a literal holding both kinds of quote, one character at a time
  // Each character is quoted on its own: a double quote between single quotes, anything else
  // between double quotes, so a"b becomes "a"'"'"b".
  for (char ch : literal)
    quoted += ch == '"' ? std::string("'\"'") : '"' + std::string(1, ch) + '"';
  return quoted;
}

}  // namespace

std::string TranslateRegionalFormat(std::string_view windows_format) {
  std::string result;
  const std::size_t n = windows_format.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = windows_format[i];
    if (c == '\'') {
      // QuotedLiteral leaves `i` on the closing quote, and the loop's ++i steps past it.
      result += QuotedLiteral(windows_format, i);
    } else if (c == 't') {
      // A run of t's, t or tt, becomes one ampm: "h:mm tt" gives "h:mm ampm".
      while (i + 1 < n && windows_format[i + 1] == 't')
        ++i;
      result += "ampm";
    } else if (c == 'H') {
      // Both H and h come out as h, so "HH:mm" gives "hh:mm".
      result += 'h';
    } else {
      // Every other character, including y, M, d, m and s, is copied unchanged.
      result += c;
    }
  }
  return result;
}

calendar::Locale ReadUserLocale() {
  calendar::Locale locale = calendar::Locale::Japanese();
  locale.short_date_format = TranslateRegionalFormat(LocaleText(LOCALE_SSHORTDATE, "yyyy/MM/dd"));
  locale.long_date_format =
      TranslateRegionalFormat(LocaleText(LOCALE_SLONGDATE, "yyyy'年'M'月'd'日'"));
  locale.long_time_format = TranslateRegionalFormat(LocaleText(LOCALE_STIMEFORMAT, "H:mm:ss"));
  locale.short_time_format = TranslateRegionalFormat(LocaleText(LOCALE_SSHORTTIME, "H:mm"));
  // Separators and AM/PM texts are plain text, not formats, so they are not translated.
  locale.date_separator = LocaleText(LOCALE_SDATE, "/");
  locale.time_separator = LocaleText(LOCALE_STIME, ":");
  locale.time_am = LocaleText(LOCALE_S1159, "午前");
  locale.time_pm = LocaleText(LOCALE_S2359, "午後");
  for (int month = 0; month < 12; ++month) {
    const auto index = static_cast<std::size_t>(month);
    // The fallback is the base locale's own name for that month.
    locale.short_month_names[index] =
        LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + month),
                   locale.short_month_names[index].c_str());
    locale.long_month_names[index] = LocaleText(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + month),
                                                locale.long_month_names[index].c_str());
  }
  // Windows counts the days from Monday; the program from Sunday.
  for (int day = 0; day < 7; ++day) {
    // Windows' first day is Monday: Monday goes to index 1 and Sunday, day 6, to index 0.
    const auto index = static_cast<std::size_t>((day + 1) % 7);
    locale.short_day_names[index] = LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + day),
                                               locale.short_day_names[index].c_str());
    locale.long_day_names[index] = LocaleText(static_cast<LCTYPE>(LOCALE_SDAYNAME1 + day),
                                              locale.long_day_names[index].c_str());
  }
  return locale;
}

}  // namespace tempiko::win32
