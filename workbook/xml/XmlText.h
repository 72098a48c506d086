#pragma once
// The character level of the XML parser: which bytes are characters XML
// allows (UTF-8 only), references resolved, line ends normalised.
#include <string>

namespace workbook::xml {

enum class TextKind {
  Content,   // between tags: references resolved
  Cdata,     // a CDATA section: taken as it stands
  Attribute  // a value: references resolved, white space as spaces
};

struct TextCheck {
  const char* bad = nullptr;  // the first byte that is no allowed character
  bool special = false;       // holds '&' or a carriage return
  bool breaks = false;        // holds a tab or a line feed
};

// Checks that [p, end) is UTF-8 of characters XML allows, '<' among them
// only in a CDATA section (a text ends before one; a value must not hold
// one).
TextCheck CheckText(const char* p, const char* end, TextKind kind);

// Bytes a scan may read past its limit: the buffer must hold them.
constexpr std::size_t kScanSlack = 16;

// The first byte from p on, before limit, that is not printable ASCII or
// is '&', '<' or stop; limit when there is none. Plain texts and values
// end at such a byte and need no further look.
const char* FindSpecial(const char* p, const char* limit, char stop);

// The end of the name bytes from p on (letters, digits, '_', '-', '.',
// ':' and all of 0x80 and above), and where the first ':' among them is
// (nullptr for none). The name must end before limit + kScanSlack.
const char* ScanName(const char* p, const char*& colon);

// Appends [p, end) to out as kind reads; returns where a reference that is
// not one of the predefined entities or a character starts, else nullptr.
// The text never grows.
const char* DecodeText(const char* p, const char* end, TextKind kind, std::string& out);

// Where an incomplete UTF-8 sequence at the end of [p, end) starts; end
// when there is none.
const char* CharacterStart(const char* p, const char* end);

}  // namespace workbook::xml
