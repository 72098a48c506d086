/*
 * Gives the number format code for a built-in format index from a fixed table, so that cells whose
 * xf names an index with no FORMAT record can still be formatted. The code is returned as a view
 * of a string literal, so it stays valid for the whole run of the program and needs no copy.
 */
#include "workbook/format/BuiltinFormats.h"

#include <array>

namespace workbook {

namespace {

// Indexed by format number, so the order of the entries is the lookup: entry i is the code for
// index i. Indices 23 to 26 have no code of their own and read General, and East Asian date
// indices read the plain short date.
constexpr std::array<std::string_view, 50> kCodes = {
    "General",                       // 0
    "0",                             // 1
    "0.00",                          // 2
    "#,##0",                         // 3
    "#,##0.00",                      // 4
    "$#,##0_);($#,##0)",             // 5
    "$#,##0_);[Red]($#,##0)",        // 6
    "$#,##0.00_);($#,##0.00)",       // 7
    "$#,##0.00_);[Red]($#,##0.00)",  // 8
    "0%",                            // 9
    "0.00%",                         // 10
    "0.00E+00",                      // 11
    "# ?/?",                         // 12
    "# ?\?/??",                      // 13
    "m/d/yyyy",                      // 14: the short date of the system
    "d-mmm-yy",                      // 15
    "d-mmm",                         // 16
    "mmm-yy",                        // 17
    "h:mm AM/PM",                    // 18
    "h:mm:ss AM/PM",                 // 19
    "h:mm",                          // 20
    "h:mm:ss",                       // 21
    "m/d/yyyy h:mm",                 // 22
    "General",
    "General",
    "General",
    "General",  // 23-26
    "m/d/yyyy",
    "m/d/yyyy",
    "m/d/yyyy",
    "m/d/yyyy",  // 27-30: East Asian dates
    "m/d/yyyy",
    "h:mm:ss",
    "h:mm:ss",
    "h:mm",
    "h:mm",                                                                  // 31-35
    "m/d/yyyy",                                                              // 36
    "#,##0_);(#,##0)",                                                       // 37
    "#,##0_);[Red](#,##0)",                                                  // 38
    "#,##0.00_);(#,##0.00)",                                                 // 39
    "#,##0.00_);[Red](#,##0.00)",                                            // 40
    "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)",                         // 41
    "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)",          // 42
    "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)",                 // 43
    "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)",  // 44
    "mm:ss",                                                                 // 45
    "[h]:mm:ss",                                                             // 46
    "mm:ss.0",                                                               // 47
    "##0.0E+0",                                                              // 48
    "@",                                                                     // 49
};

}  // namespace

// Indices 0 to 49 read the table, 50 to 58 all share the short date, and negatives and anything
// from 59 on give General. Example: 14 gives m/d/yyyy, 57 gives m/d/yyyy, 164 gives General.
std::string_view BuiltinFormatCode(int index) {
  if (index >= 0 && index < static_cast<int>(kCodes.size())) return kCodes[index];
  if (index >= 50 && index <= 58) return "m/d/yyyy";  // East Asian dates
  return "General";
}

}  // namespace workbook
