#pragma once
// OpenDocument data styles (number:number-style, number:date-style, ...)
// turned into the number format codes the format engine shows, so that a
// cell displays as it does in the same workbook saved as .xls.
#include <map>
#include <string>
#include <string_view>

#include "workbook/xml/XmlParser.h"

namespace workbook::ods {

class DataStyles {
 public:
  // Element events inside office:styles or office:automatic-styles.
  void Start(std::string_view name, const xml::Attributes& a);
  void End(std::string_view name);
  void Text(std::string_view text);

  // The format code of a data style; nothing known: "General".
  std::string CodeOf(const std::string& name) const;

 private:
  struct Style {
    std::string code;
    std::vector<std::pair<std::string, std::string>> maps;  // condition, style
  };
  void Part(std::string_view name, const xml::Attributes& a);
  void Literal(std::string_view text);
  std::string CodeOf(const std::string& name, int depth) const;

  std::map<std::string, Style> styles_;
  std::string current_;  // the name of the style being read
  std::string kind_;     // its element's local name
  bool inText_ = false;
  bool hoursSeen_ = false;
  bool elapsed_ = false;  // truncate-on-overflow="false": [h]
  std::string literal_;
};

}  // namespace workbook::ods
