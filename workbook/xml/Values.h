#pragma once
// Attribute and element texts of workbook parts as numbers, colours and
// dates; nothing for a text that is none.
#include <cstdint>
#include <optional>
#include <string_view>

namespace workbook::xml {

std::optional<double> ParseDouble(std::string_view text);
// A whole number from 0 to max.
std::optional<std::uint64_t> ParseCount(std::string_view text, std::uint64_t max);
// "RRGGBB" or "AARRGGBB" (alpha ignored) as 0x00BBGGRR.
std::optional<std::int32_t> ParseHexColour(std::string_view text);
// An ISO 8601 date or date and time ("2011-03-14", "2011-03-14T18:00:00")
// as days since 1899-12-30 with the time as fraction.
std::optional<double> ParseIsoDateTime(std::string_view text);
// An ISO 8601 duration of a day's time ("PT18H00M00S") in days.
std::optional<double> ParseIsoDuration(std::string_view text);
// Days since 1899-12-30 as a serial of the 1900 date system, which counts
// a 29 February 1900 that never was.
double AutomationDateToSerial(double days);
// The spreadsheet's error code of an error name ("#DIV/0!" is 7); #N/A for
// a name it does not know.
int ErrorCodeOfName(std::string_view name);
// An RGB colour (0x00BBGGRR) lightened (tint > 0) or darkened (tint < 0)
// as spreadsheet themes do.
std::int32_t ApplyTint(std::int32_t colour, double tint);

}  // namespace workbook::xml
