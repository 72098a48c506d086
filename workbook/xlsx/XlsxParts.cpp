/*
 * Reads a package part's relationships from its matching .rels part under _rels. Each internal
 * target is turned into a package path resolved against the source part's folder. Relationships
 * can then be found by id or by the last segment of their type. A part with no .rels part yields
 * no relationships.
 */
#include "workbook/xlsx/XlsxParts.h"

#include "workbook/xml/XmlParser.h"

namespace workbook::xlsx {

namespace {

class RelationshipsHandler final : public xml::Handler {
 public:
  RelationshipsHandler(const std::string& part, std::vector<Relationship>& rels)
      : part_(part), rels_(rels) {}

  void Start(std::string_view name, const xml::Attributes& a) override {
    // External targets are skipped. The type keeps only what follows its last slash; with no
    // slash, npos + 1 wraps to 0 and the type is kept whole.
    if (name != "rel:Relationship" || a.Get("TargetMode") == "External") return;
    std::string_view type = a.Get("Type");
    type = type.substr(type.rfind('/') + 1);
    rels_.push_back({std::string(a.Get("Id")), std::string(type), ResolveTarget(part_, a.Get("Target"))});
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}

 private:
  const std::string& part_;
  std::vector<Relationship>& rels_;
};

std::string FolderOf(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

}  // namespace

std::vector<Relationship> ReadRelationships(zip::ZipArchive& archive, const std::string& part) {
  const std::size_t slash = part.rfind('/');
  // For example, "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and "a.xml" gives
  // "_rels/a.xml.rels".
  const std::string relsPart = slash == std::string::npos
                                   ? "_rels/" + part + ".rels"
                                   : part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
  std::vector<Relationship> rels;
  if (!archive.Has(relsPart)) return rels;
  RelationshipsHandler handler(part, rels);
  xml::ParseArchivePart(archive, relsPart, handler);
  return rels;
}

std::string ResolveTarget(const std::string& fromPart, std::string_view target) {
  std::string path;
  // A leading slash makes the target relative to the package root; otherwise it is relative to the
  // source part's folder.
  if (!target.empty() && target.front() == '/') {
    target.remove_prefix(1);
  } else {
    path = FolderOf(fromPart);
  }
  path.append(target);
  // Fold "." and ".." segments.
  std::vector<std::string> segments;
  std::size_t start = 0;
  // The loop runs up to start == size so that a final segment is taken. Empty segments from
  // doubled slashes are skipped, and ".." above the root is dropped. For example, "xl/worksheets/"
  // with "../media/a.png" gives "xl/media/a.png".
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& s : segments) resolved += (resolved.empty() ? "" : "/") + s;
  return resolved;
}

const Relationship* FindById(const std::vector<Relationship>& rels, std::string_view id) {
  // When ids repeat, the first match wins; FindByType works the same way for repeated types.
  for (const Relationship& r : rels)
    if (r.id == id) return &r;
  return nullptr;
}

const Relationship* FindByType(const std::vector<Relationship>& rels, std::string_view type) {
  for (const Relationship& r : rels)
    if (r.type == type) return &r;
  return nullptr;
}

}  // namespace workbook::xlsx
