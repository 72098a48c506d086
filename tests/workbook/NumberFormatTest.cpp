// Displayed texts of numbers and texts through number format codes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "workbook/format/NumberFormat.h"

namespace {

using workbook::FormatNumber;
using workbook::NumberFormat;

// One expectation: a value, a format code, and the text FormatNumber is expected to return.
struct Case {
  double value;
  const char* code;
  const char* shown;
};

constexpr double kMonday = 40616;                                            // 2011-03-14
constexpr double kAfternoon = 40616 + (15 * 3600 + 30 * 60 + 45) / 86400.0;  // 15:30:45

// date1904 selects the 1904 date system for every case of the call; a failing case prints its
// value and code.
void ExpectAll(std::initializer_list<Case> cases, bool date1904 = false) {
  for (const Case& c : cases)
    EXPECT_EQ(FormatNumber(c.value, c.code, date1904), c.shown)
        << "value " << c.value << " in \"" << c.code << "\"";
}

// Results stay within eleven characters. 2000/3 keeps seven decimals after its three integer
// digits, and 123456789012 has twelve digits, so it switches to scientific form. An empty code
// behaves as General, and a quoted literal after General is appended.
TEST(NumberFormatTest, GeneralFitsElevenCharacters) {
  ExpectAll({
      {0, "General", "0"},
      {1234.5, "General", "1234.5"},
      {-1234.5, "General", "-1234.5"},
      {0.1 + 0.2, "General", "0.3"},
      {1.0 / 3, "General", "0.333333333"},
      {2000.0 / 3, "General", "666.6666667"},
      {12345678901.0, "General", "12345678901"},
      {123456789012.0, "General", "1.23457E+11"},
      {0.00001234, "General", "0.00001234"},
      {0.000001234, "General", "1.234E-06"},
      {1e-10, "General", "1E-10"},
      {1e100, "GENERAL", "1E+100"},
      {42, "", "42"},
      {5, "General\" pcs\"", "5 pcs"},
  });
}

// 2.675 and 1.005 are stored slightly below their decimal forms, yet the expectations round them
// up. -0.4 keeps its sign as "-0", and "#" shows nothing for a zero integer part. "?" pads a
// missing digit with a space, "_)" leaves a space the width of ")", and the "*-" fill adds
// nothing.
TEST(NumberFormatTest, FixedDecimalsRoundHalfAwayFromZeroOnTheDecimalForm) {
  ExpectAll({
      {1234.5, "0", "1235"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {2.675, "0.00", "2.68"},
      {1.005, "0.00", "1.01"},
      {-0.4, "0", "-0"},
      {0.5, "#.##", ".5"},
      {1, "#.##", "1."},
      {0, "#", ""},
      {42, "00000", "00042"},
      {1.5, "0.0#", "1.5"},
      {1.555, "0.0#", "1.56"},
      {3.5, "?.??", "3.5 "},
      {1.5, ".00", "1.50"},
      {5, "0.00_)", "5.00 "},
      {5, "0.00*-", "5.00"},
  });
}

// Each comma after the last digit placeholder divides by 1000. 1234567 becomes 1234.567 and rounds
// to 1,235, two commas turn 1234567890 into 1234.56789, shown as 1234.6, and 12 / 1000 rounds to
// 0.
TEST(NumberFormatTest, ThousandsSeparatorsAndScaling) {
  ExpectAll({
      {1234567.891, "#,##0", "1,234,568"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {-1234567.891, "#,##0", "-1,234,568"},
      {999, "#,##0", "999"},
      {0, "#,##0", "0"},
      {1234567, "#,##0,", "1,235"},
      {1234567890, "0.0,,", "1234.6"},
      {123456789, "000-00-0000", "123-45-6789"},
      {12, "0,\"k\"", "0k"},
  });
}

// 9.999 rounds to 10.00 in the mantissa and is normalised to 1.00E+01. "E-" drops the plus sign of
// a positive exponent. With "##0" before the point the exponent is a multiple of three, so 12345
// shows as 12.3E+3 and 0.0012345 as 1.2E-3.
TEST(NumberFormatTest, PercentAndScientific) {
  ExpectAll({
      {0.05, "0%", "5%"},
      {0.1234, "0.0%", "12.3%"},
      {12345.678, "0.00E+00", "1.23E+04"},
      {0.000123, "0.00E+00", "1.23E-04"},
      {0, "0.00E+00", "0.00E+00"},
      {9.999, "0.00E+00", "1.00E+01"},
      {123, "0E+0", "1E+2"},
      {1234, "0.0E-00", "1.2E03"},
      {12345, "##0.0E+0", "12.3E+3"},
      {0.0012345, "##0.0E+0", "1.2E-3"},
      {12345, "00.00E+00", "12.35E+03"},
  });
}

TEST(NumberFormatTest, Fractions) {
  ExpectAll({
      {1.25, "# ?/?", "1 1/4"},
      {0.5, "# ?/?", " 1/2"},
      {5, "# ?/?", "5    "},
      {0.333, "?/?", "1/3"},
      {1.5, "?/?", "3/2"},
      {3.14159265358979, "# ?\?/??", "3 14/99"},
      {3.14159265358979, "# ??\?/???", "3  16/113"},
      {0.75, "# ?/4", " 3/4"},
      {0.8, "# ?/8", " 6/8"},
      {2.3, "# ?/10", "2 3/10"},
  });
}

TEST(NumberFormatTest, SectionsConditionsColoursAndLiterals) {
  ExpectAll({
      {-5, "0;(0)", "(5)"},
      {5, "0;(0)", "5"},
      {0, "0;(0);\"zero\"", "zero"},
      {-5, "0;;", ""},
      {-1234.5, "#,##0.00_);[Red](#,##0.00)", "(1,234.50)"},
      {7, "[Red]0", "7"},
      {7, "[Color12]0", "7"},
      {150, "[>100]\"big\";\"small\"", "big"},
      {50, "[>100]\"big\";\"small\"", "small"},
      {5551234, "[<=9999999]###-####;(###) ###-####", "555-1234"},
      {8005551234, "[<=9999999]###-####;(###) ###-####", "(800) 555-1234"},
      {12, "0\" units\"", "12 units"},
      {12, "\\$0", "$12"},
      {-12, "\"$\"0", "-$12"},
      {1234.5, "#,##0.00 [$€-407]", "1,234.50 €"},
      {1234.5, "[$$-409]#,##0.00", "$1,234.50"},
      {0, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)", " -   "},
      {-3, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)", " (3.00)"},
      {12.5, "@", "12.5"},
  });
}

// 0.999999 days is 86399.91 seconds, which rounds to 86400 and wraps to 0:00:00. Bracketed units
// count elapsed time without wrapping: 1.5 days is 36 hours, and 0.01 days is 864 seconds, or 14
// minutes 24. "m" after "h" or before "ss" means minutes; alone it means the month. -1 and 3000000
// are expected to fill with hashes.
TEST(NumberFormatTest, DatesAndTimes) {
  ExpectAll({
      {kMonday, "yyyy-mm-dd", "2011-03-14"},
      {kMonday, "d/m/yy", "14/3/11"},
      {kMonday, "dddd, mmmm d, yyyy", "Monday, March 14, 2011"},
      {kMonday, "ddd mmm", "Mon Mar"},
      {kMonday, "mmmmm", "M"},
      {kMonday, "DD.MM.YYYY", "14.03.2011"},
      {kMonday, "[$-409]mmmm d, yyyy", "March 14, 2011"},
      {kMonday, "m", "3"},
      {kAfternoon, "hh:mm:ss", "15:30:45"},
      {kAfternoon, "h:m", "15:30"},
      {kAfternoon, "h:mm AM/PM", "3:30 PM"},
      {kAfternoon, "h:mm a/p", "3:30 p"},
      {kAfternoon, "mm:ss", "30:45"},
      {kAfternoon, "yyyy-mm-dd hh:mm", "2011-03-14 15:30"},
      {kMonday, "h AM/PM", "12 AM"},
      {0.999999, "h:mm:ss", "0:00:00"},
      {1.5, "[h]:mm", "36:00"},
      {0.01, "[mm]:ss", "14:24"},
      {1.0 / 1440, "[ss]", "60"},
      {60.5 / 86400, "mm:ss.00", "01:00.50"},
      {-1, "yyyy-mm-dd", "########"},
      {3000000, "yyyy-mm-dd", "########"},
  });
}

// The 1900 system shows serial 0 as 1900-01-00 and serial 60 as a 29 February that 1900 did not
// have, so serial 1 falls on a Sunday while serial 61 is the real Thursday, 1 March. In the 1904
// system serial 0 is 1904-01-01, and the same date lies 1462 serials lower.
TEST(NumberFormatTest, TheSpreadsheetsCalendarOf1900And1904) {
  ExpectAll({
      {0, "yyyy-mm-dd", "1900-01-00"},
      {1, "yyyy-mm-dd ddd", "1900-01-01 Sun"},
      {59, "yyyy-mm-dd", "1900-02-28"},
      {60, "yyyy-mm-dd", "1900-02-29"},
      {61, "yyyy-mm-dd ddd", "1900-03-01 Thu"},
  });
  ExpectAll(
      {
          {0, "yyyy-mm-dd ddd", "1904-01-01 Fri"},
          {1, "yyyy-mm-dd", "1904-01-02"},
          {kMonday - 1462, "yyyy-mm-dd", "2011-03-14"},
      },
      true);
}

// A text goes through the fourth section when there is one, and through "@". A code with only
// numeric sections returns the text unchanged.
TEST(NumberFormatTest, TextsUseTheTextSection) {
  struct TextCase {
    const char* text;
    const char* code;
    const char* shown;
  };
  for (const TextCase& c : {
           TextCase{"abc", "@", "abc"},
           TextCase{"abc", "\"<\"@\">\"", "<abc>"},
           TextCase{"abc", "0;0;0;\"pre \"@", "pre abc"},
           TextCase{"abc", "0.00", "abc"},
           TextCase{"abc", "0;-0", "abc"},
       })
    EXPECT_EQ(NumberFormat(c.code).FormatText(c.text), c.shown) << c.code;
}

// Date codes include elapsed-hour and locale-tagged ones; an escaped "d" or a quoted "days" is
// literal and does not make a date. Currency takes "$", "€" or a [$...] symbol outside quotes;
// "EUR" in quotes and the accounting code without a symbol are not currency.
TEST(NumberFormatTest, DateAndCurrencyFormats) {
  struct Kind {
    const char* code;
    bool date;
    bool currency;
  };
  for (const Kind& k : {
           Kind{"yyyy-mm-dd", true, false},
           Kind{"h:mm", true, false},
           Kind{"[h]:mm:ss", true, false},
           Kind{"[$-409]h:mm AM/PM", true, false},
           Kind{"General", false, false},
           Kind{"0.00E+00", false, false},
           Kind{"#,##0", false, false},
           Kind{"\"days\" 0", false, false},
           Kind{"0 \\d", false, false},
           Kind{"\"$\"#,##0.00", false, true},
           Kind{"$#,##0_);($#,##0)", false, true},
           Kind{"#,##0.00 [$€-407]", false, true},
           Kind{"#,##0.00 €", false, true},
           Kind{"[$CHF] #,##0.00", false, true},
           Kind{"#,##0.00 \"EUR\"", false, false},
           Kind{"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", false, false},
           Kind{"@", false, false},
       }) {
    const NumberFormat f(k.code);
    EXPECT_EQ(f.IsDate(), k.date) << k.code;
    EXPECT_EQ(f.IsCurrency(), k.currency) << k.code;
  }
}

TEST(NumberFormatTest, HostileCodesStayCheap) {
  // Codes come from the file: huge counts of placeholders, commas, percent
  // signs or unterminated quotes must neither hang nor crash.
  const std::string zeros(5000, '0');
  // 5000 zero placeholders pad the single digit 1 with 4999 leading zeros.
  EXPECT_EQ(FormatNumber(1, zeros, false), std::string(4999, '0') + "1");
  // The size is the "1", the point and the 5000 decimals.
  EXPECT_EQ(FormatNumber(1, "0." + zeros, false).size(), 5002u);
  // 1e300 is printed with all 301 of its integer digits.
  EXPECT_EQ(FormatNumber(1e300, "0", false).size(), 301u);
  // 5000 trailing commas divide 5 by 1000 five thousand times, which leaves 0.
  EXPECT_EQ(FormatNumber(5, "0" + std::string(5000, ','), false), "0");
  // Each "%" multiplies by 100: 300 of them turn 1 into a 1 followed by 600 zeros, and the signs
  // themselves add 300 characters.
  EXPECT_EQ(FormatNumber(1, "0" + std::string(300, '%'), false).size(), 1 + 600 + 300u);
  // An unterminated quote runs to the end of the code, and an unterminated bracket yields empty
  // text.
  EXPECT_EQ(FormatNumber(1.5, "\"open", false), "open");
  EXPECT_EQ(FormatNumber(1.5, "[Red", false), "");
  // Nine "?" stand on each side of the slash, the ninth on the left written "\?". 1/2 needs one
  // digit each, so eight spaces pad the numerator in front and the denominator behind.
  EXPECT_EQ(FormatNumber(1.5, "# ????????\?/?????????", false),
            "1 " + std::string(8, ' ') + "1/2" + std::string(8, ' '));
  // With 25 places on each side, 24 spaces pad each part of 1/2.
  const std::string wide = "# " + std::string(25, '?') + "/" + std::string(25, '?');
  EXPECT_EQ(FormatNumber(1.5, wide, false),
            "1 " + std::string(24, ' ') + "1/2" + std::string(24, ' '));
  // The denominator has seven places and 1/3 uses one of them, so six spaces follow.
  EXPECT_EQ(FormatNumber(1.0 / 3 + 1e-13, "?/???????", false), "1/3      ");
  EXPECT_EQ(FormatNumber(std::nan(""), "0", false), "#NUM!");
  // A value this large is expected in General's scientific form instead of as a fraction.
  EXPECT_EQ(FormatNumber(1e20, "?/?", false), "1E+20");
}

}  // namespace
