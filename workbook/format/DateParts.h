#pragma once
// Date serial numbers of a workbook: days since 1900-01-00 (with the
// spreadsheet's fictitious 1900-02-29, serial 60) or, in the 1904 date
// system, days since 1904-01-01; the fraction is the time of day.
#include <cstdint>
#include <optional>

namespace workbook::format {

struct DateParts {
  int year = 0, month = 0, day = 0;
  int weekday = 0;  // 0 = Sunday
  int hour = 0, minute = 0, second = 0;
  int subsecond = 0;  // in units of the requested decimals of a second
  // Elapsed time since serial 0, for [h], [m] and [s].
  std::int64_t totalHours = 0, totalMinutes = 0, totalSeconds = 0;
};

// The parts of a serial, rounded to the given decimals of a second (0 to
// 3). Nothing for serials before 0 or after 9999-12-31.
std::optional<DateParts> SplitDateSerial(double serial, bool date1904, int secondDecimals);

// Days since 1899-12-30, the calendar of automation dates; serials of the
// 1900 system before 1900-03-01 are moved past the missing leap day.
double SerialToAutomationDate(double serial, bool date1904);

// Whether a serial is inside the calendar (0 to 9999-12-31).
bool IsDateSerialInRange(double serial, bool date1904);

}  // namespace workbook::format
