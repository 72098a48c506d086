#pragma once
// The package structure of an .xlsx file: relationships and part names.
#include <string>
#include <string_view>
#include <vector>

#include "workbook/zip/ZipArchive.h"

namespace workbook::xlsx {

struct Relationship {
  std::string id;
  std::string type;    // the last part of the type URI ("worksheet", "styles")
  std::string target;  // the part name, resolved
};

// The relationships of part ("" for the package's own); none when the
// part has no relationship part.
std::vector<Relationship> ReadRelationships(zip::ZipArchive& archive, const std::string& part);
// The part a relationship target names, relative to the part holding it.
std::string ResolveTarget(const std::string& fromPart, std::string_view target);
const Relationship* FindById(const std::vector<Relationship>& rels, std::string_view id);
const Relationship* FindByType(const std::vector<Relationship>& rels, std::string_view type);

}  // namespace workbook::xlsx
