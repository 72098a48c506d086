/*
 * Turns a date serial into calendar fields and elapsed times. SplitDateSerial rounds the serial to
 * ticks of the requested second decimals, separates whole days from the time of day, and converts
 * the day through CivilFromSerialDay, which moves both date systems onto days since 1899-12-30 and
 * handles the 1900 system's serials 0 and 60 itself before CivilFromDays does the general calendar
 * arithmetic.
 */
#include "workbook/format/DateParts.h"

#include <cmath>

namespace workbook::format {

namespace {

constexpr int k1904Offset = 1462;                  // 1904-01-01 in days since 1899-12-30
constexpr double kEndOfCalendar = 2958466;         // 10000-01-01 in days since 1899-12-30
constexpr std::int64_t kDayFromUnixEpoch = 25569;  // 1970-01-01 in days since 1899-12-30

struct CivilDate {
  int year, month, day;
};

// Days since 1899-12-30 to the proleptic Gregorian calendar.
CivilDate CivilFromDays(std::int64_t days) {
  // Moves to days since 0000-03-01, 719468 days before 1970-01-01, so that each year starts in
  // March and a leap day falls at its end.
  std::int64_t z = days - kDayFromUnixEpoch + 719468;
  // era counts 400-year cycles of 146097 days, rounded toward minus infinity for negative z.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so 10 and 11 are January and February, which belong to the
  // following year.
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

CivilDate CivilFromSerialDay(std::int64_t day, bool date1904) {
  if (date1904) return CivilFromDays(day + k1904Offset);
  // Serial 0 is the fictitious 1900-01-00 and serial 60 the missing 1900-02-29. Serials 1 to 59
  // lag days since 1899-12-30 by one: serial 1 becomes day 2, 1900-01-01, while serial 61 stays
  // 61, 1900-03-01.
  if (day == 0) return {1900, 1, 0};
  if (day == 60) return {1900, 2, 29};
  return CivilFromDays(day < 60 ? day + 1 : day);
}

// Powers of ten for 0 to 3 decimals of a second; a negative n gives 1.
std::int64_t Pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

bool IsDateSerialInRange(double serial, bool date1904) {
  // The end is exclusive and lies 1462 days lower in the 1904 system, since its serials count from
  // a later day.
  return serial >= 0 && serial < kEndOfCalendar - (date1904 ? k1904Offset : 0);
}

double SerialToAutomationDate(double serial, bool date1904) {
  if (date1904) return serial + k1904Offset;
  // 1900-system serials from 1 to just below 60 gain a day; serial 60 and everything after it are
  // left as they are.
  return serial >= 1 && serial < 60 ? serial + 1 : serial;
}

std::optional<DateParts> SplitDateSerial(double serial, bool date1904, int secondDecimals) {
  if (!std::isfinite(serial) || !IsDateSerialInRange(serial, date1904)) return std::nullopt;
  const std::int64_t perSecond = Pow10(secondDecimals);
  const std::int64_t perDay = 86400 * perSecond;
  // Rounding the whole serial in ticks lets a time such as 23:59:59.9996 with 3 decimals carry
  // into the next day. Example with 0 decimals: serial 0.5 gives 43200 ticks, day 0, hour 12.
  const std::int64_t ticks = std::llround(serial * static_cast<double>(perDay));
  const std::int64_t day = ticks / perDay;
  // Checked again because rounding can carry a serial just below the end onto the first day past
  // the calendar.
  if (!IsDateSerialInRange(static_cast<double>(day), date1904)) return std::nullopt;
  const std::int64_t seconds = ticks / perSecond;

  DateParts parts;
  const CivilDate civil = CivilFromSerialDay(day, date1904);
  parts.year = civil.year;
  parts.month = civil.month;
  parts.day = civil.day;
  // 1899-12-30 was a Saturday, so day 0 gives 6. The 1900-system serial is used unshifted: serial
  // 61, 1900-03-01, gives (61 + 6) % 7 = 4, Thursday.
  parts.weekday = static_cast<int>((day + (date1904 ? k1904Offset : 0) + 6) % 7);
  parts.subsecond = static_cast<int>(ticks % perSecond);
  parts.second = static_cast<int>(seconds % 60);
  parts.minute = static_cast<int>(seconds / 60 % 60);
  parts.hour = static_cast<int>(seconds / 3600 % 24);
  // The totals count from serial 0 and are truncated, not rounded: 1.75 days gives 42 hours.
  parts.totalSeconds = seconds;
  parts.totalMinutes = seconds / 60;
  parts.totalHours = seconds / 3600;
  return parts;
}

}  // namespace workbook::format
