/*
 * Builds `calendar::Locale` values from a table of regional short-date and long-time settings for
 * the date-time text tests and fuzz targets. MakeLocale starts from the Japanese locale and can
 * swap in English month and day names through EnglishNames. It then overwrites the patterns, am/pm
 * markers and separators with the entry's own. PrintTo gives each table entry its name as its
 * label in gtest output.
 */
#pragma once

// Regional date and time settings of several countries, for the tests and fuzz targets of the
// date-time text forms.

#include <ostream>

#include "calendar/locale.h"

namespace tempiko::fakes {

// Takes the locale by value and replaces only the four name lists, so every other field of the
// argument comes back unchanged.
inline calendar::Locale EnglishNames(calendar::Locale locale) {
  locale.short_month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  locale.long_month_names = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
  // The day lists begin with Sunday at index 0.
  locale.short_day_names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  locale.long_day_names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                           "Thursday", "Friday", "Saturday"};
  return locale;
}

// The regional short date and long time as the Win32 adapter hands them over (translated into
// the program's pattern language), with the locale's separators and markers.
struct RegionalFormats {
  const char* name;
  const char* short_date;
  const char* long_time;
  // These defaults are the Japanese markers. An entry that sets no marker keeps them even when its
  // time pattern has no marker in it.
  const char* am = "午前";
  const char* pm = "午後";
  const char* date_separator = "/";
  const char* time_separator = ":";
  bool english_names = false;
};

inline calendar::Locale MakeLocale(const RegionalFormats& formats) {
  // Every field this function does not set afterwards keeps the Japanese locale's value.
  calendar::Locale locale = calendar::Locale::Japanese();
  // The names are swapped first so that the entry's patterns, markers and separators, set below,
  // are never overwritten.
  if (formats.english_names)
    locale = EnglishNames(locale);
  locale.short_date_format = formats.short_date;
  locale.long_time_format = formats.long_time;
  locale.time_am = formats.am;
  locale.time_pm = formats.pm;
  locale.date_separator = formats.date_separator;
  locale.time_separator = formats.time_separator;
  return locale;
}

// Designated initializers must follow the member order, so `.am`/`.pm` come before
// `.date_separator` and `.english_names` in every entry.
inline const RegionalFormats kRegionalFormats[] = {
    {.name = "Japanese", .short_date = "yyyy/MM/dd", .long_time = "h:mm:ss"},
    {.name = "Japanese, kanji between the numbers",
     .short_date = "yyyy\"年\"M\"月\"d\"日\"",
     .long_time = "h\"時\"mm\"分\"ss\"秒\""},
    {.name = "US", .short_date = "M/d/yyyy", .long_time = "h:mm:ss ampm", .am = "AM", .pm = "PM"},
    {.name = "UK, two-digit year", .short_date = "dd/MM/yy", .long_time = "hh:mm:ss"},
    {.name = "German", .short_date = "dd.MM.yyyy", .long_time = "hh:mm:ss", .date_separator = "."},
    {.name = "Finnish, minutes after dots",
     .short_date = "d.M.yyyy",
     .long_time = "h.mm.ss",
     .time_separator = "."},
    {.name = "Korean, marker first",
     .short_date = "yyyy-MM-dd",
     .long_time = "ampm h:mm:ss",
     .am = "오전",
     .pm = "오후",
     .date_separator = "-"},
    {.name = "Hungarian, blanks in the date",
     .short_date = "yyyy. MM. dd.",
     .long_time = "h:mm:ss",
     .date_separator = ". "},
    {.name = "Bulgarian, quoted suffixes",
     .short_date = "d.M.yyyy \"г.\"",
     .long_time = "h:mm:ss \"ч.\"",
     .date_separator = "."},
    {.name = "month names, lower-case am/pm",
     .short_date = "dd-MMM-yy",
     .long_time = "h:mm:ss am/pm",
     .english_names = true},
    {.name = "day and long month names, a/p",
     .short_date = "dddd, MMMM d, yyyy",
     .long_time = "hh:mm:ss A/P",
     .english_names = true},
    {.name = "short day name, quoted blank",
     .short_date = "ddd' 'yyyy/M/d",
     .long_time = "H:nn:ss"},
    {.name = "letters that mean nothing", .short_date = "yyyy x MM x dd", .long_time = "hh:mm:ss"},
};

// Found by argument-dependent lookup, so parameterised tests print only the entry's name.
inline void PrintTo(const RegionalFormats& formats, std::ostream* os) {
  *os << formats.name;
}

}  // namespace tempiko::fakes
