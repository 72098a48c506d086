#include "workbook/xml/XmlParser.h"

#include <expat.h>

#include <array>
#include <exception>

#include "workbook/XlsError.h"

namespace workbook::xml {

namespace {

constexpr char kSeparator = '\x01';
// Far deeper than any workbook part nests.
constexpr int kMaxDepth = 256;

struct Namespace {
  std::string_view uri;
  std::string_view prefix;  // "" for SpreadsheetML's main namespace
};

constexpr std::array<Namespace, 16> kNamespaces = {{
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", ""},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", ""},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
    {"http://schemas.openxmlformats.org/package/2006/relationships", "rel"},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
    {"http://purl.oclc.org/ooxml/drawingml/main", "a"},
    {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", "office"},
    {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", "table"},
    {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", "text"},
    {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", "style"},
    {"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0", "fo"},
    {"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0", "number"},
    {"urn:oasis:names:tc:opendocument:xmlns:config:1.0", "config"},
    {"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0", "calcext"},
    {"http://schemas.openxmlformats.org/package/2006/content-types", "ct"},
}};

// "uri\x01local" as "prefix:local"; names of namespaces not known get the
// prefix "?" so they never match a name the readers look for.
void Canonical(const char* raw, std::string& out) {
  const std::string_view name(raw);
  const std::size_t cut = name.find(kSeparator);
  out.clear();
  if (cut == std::string_view::npos) {
    out.assign(name);
    return;
  }
  const std::string_view uri = name.substr(0, cut);
  // Names of one part come mostly from one namespace.
  thread_local const Namespace* last = nullptr;
  std::string_view prefix = "?";
  if (last && last->uri == uri) {
    prefix = last->prefix;
  } else {
    for (const Namespace& ns : kNamespaces)
      if (ns.uri == uri) prefix = ns.prefix, last = &ns;
  }
  if (!prefix.empty()) out.append(prefix).push_back(':');
  out.append(name.substr(cut + 1));
}

}  // namespace

struct Parser::State {
  XML_Parser parser = nullptr;
  Handler* handler = nullptr;
  std::string partName;
  std::string name;
  Attributes attributes;
  int depth = 0;
  std::string problem;            // why the parser was stopped
  std::exception_ptr exception;  // what the handler threw

  void Stop(std::string why) {
    if (problem.empty() && !exception) problem = std::move(why);
    XML_StopParser(parser, XML_FALSE);
  }

  template <class F>
  void Guard(F f) {
    if (!problem.empty() || exception) return;
    try {
      f();
    } catch (...) {
      exception = std::current_exception();
      XML_StopParser(parser, XML_FALSE);
    }
  }

  static void OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* s = static_cast<State*>(data);
    if (++s->depth > kMaxDepth) return s->Stop("its elements nest too deeply");
    s->Guard([&] {
      Canonical(name, s->name);
      auto& items = s->attributes.Items();
      std::size_t n = 0;
      for (; atts[2 * n]; ++n) {
        if (items.size() <= n) items.emplace_back();
        Canonical(atts[2 * n], items[n].first);
        items[n].second = atts[2 * n + 1];
      }
      items.resize(n);
      s->handler->Start(s->name, s->attributes);
    });
  }

  static void OnEnd(void* data, const XML_Char* name) {
    auto* s = static_cast<State*>(data);
    --s->depth;
    s->Guard([&] {
      Canonical(name, s->name);
      s->handler->End(s->name);
    });
  }

  static void OnText(void* data, const XML_Char* text, int length) {
    auto* s = static_cast<State*>(data);
    s->Guard([&] { s->handler->Text(std::string_view(text, static_cast<std::size_t>(length))); });
  }

  static void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<State*>(data)->Stop("it declares a document type, which a workbook never does");
  }

  static void OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                       const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<State*>(data)->Stop("it declares entities, which a workbook never does");
  }
};

Parser::Parser(Handler& handler, std::string partName) : state_(std::make_unique<State>()) {
  state_->parser = XML_ParserCreateNS(nullptr, kSeparator);
  if (!state_->parser) throw std::bad_alloc();
  state_->handler = &handler;
  state_->partName = std::move(partName);
  XML_SetUserData(state_->parser, state_.get());
  XML_SetElementHandler(state_->parser, State::OnStart, State::OnEnd);
  XML_SetCharacterDataHandler(state_->parser, State::OnText);
  XML_SetStartDoctypeDeclHandler(state_->parser, State::OnDoctype);
  XML_SetEntityDeclHandler(state_->parser, State::OnEntity);
  XML_SetParamEntityParsing(state_->parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

Parser::~Parser() { XML_ParserFree(state_->parser); }

void Parser::Feed(const char* data, std::size_t size, bool last) {
  State& s = *state_;
  while (size > 0 || last) {
    const int piece = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    const bool final = last && static_cast<std::size_t>(piece) == size;
    const XML_Status status = XML_Parse(s.parser, data, piece, final);
    if (s.exception) std::rethrow_exception(s.exception);
    if (!s.problem.empty())
      throw XlsError("the part \"" + s.partName + "\" cannot be read: " + s.problem);
    if (status != XML_STATUS_OK)
      throw XlsError("the part \"" + s.partName + "\" is not well-formed XML (" +
                     XML_ErrorString(XML_GetErrorCode(s.parser)) + " at line " +
                     std::to_string(XML_GetCurrentLineNumber(s.parser)) + ")");
    data += piece;
    size -= static_cast<std::size_t>(piece);
    if (final) return;
  }
}

void ParseArchivePart(zip::ZipArchive& archive, const std::string& name, Handler& handler) {
  Parser parser(handler, name);
  archive.Read(name, [&](const char* data, std::size_t size) { parser.Feed(data, size, false); });
  parser.Feed(nullptr, 0, true);
}

}  // namespace workbook::xml
