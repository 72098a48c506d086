#include "hostapp/formats/host/SchLibWriter.h"

#include <string_view>

#include "hostapp/formats/host/HostFields.h"

namespace qh {

namespace {

void WriteParameter(TJsonWriter& out, const TSymbolParameter& p) {
  out.BeginObject();
  out.Field("name", p.Name);
  out.Field("text", p.Text);
  out.Field("hidden", p.Hidden);
  out.Field("valueType", p.ValueType);
  out.Field("state", p.State);
  out.Members(p.Extra);
  out.EndObject();
}

// Written again, a library's parameter texts are cold: asking for all of a
// list's texts at once lets their cache misses overlap.
void WriteParameters(TJsonWriter& out, const TSymbolParameters& parameters) {
  for (const auto& p : parameters) __builtin_prefetch(p->Text.data());
  WriteList(out, "parameters", parameters, [](TJsonWriter& w, const auto& p) { WriteParameter(w, *p); });
}

void WriteText(TJsonWriter& out, quor::TCodeKey key, const TSymbolText& text) {
  out.PlainKey(key.View());
  out.BeginObject();
  out.Field("text", text.Text);
  out.Field("hidden", text.Hidden);
  out.Members(text.Extra);
  out.EndObject();
}

void WritePin(TJsonWriter& out, const TSymbolPin& pin) {
  out.BeginObject();
  out.Field("designator", pin.Designator);
  out.Field("name", pin.Name);
  out.Field("description", pin.Description);
  if (pin.Place) {
    out.Field("x", pin.Place->X);
    out.Field("y", pin.Place->Y);
    out.Field("length", pin.Place->Length);
    out.Field("orientation", pin.Place->Orientation);
    out.Field("electrical", pin.Place->Electrical);
  }
  WriteParameters(out, pin.Parameters);
  out.Members(pin.Extra);
  out.EndObject();
}

// The indentation of the line being written.
std::size_t LineIndent(std::string_view text) {
  const std::size_t start = text.rfind('\n') + 1;  // 0 when there is no line break
  const std::size_t end = text.find_first_not_of(' ', start);
  return (end == std::string_view::npos ? text.size() : end) - start;
}

// The text is the same wherever the line it starts on is indented alike;
// one with ill-formed UTF-8 replaced is not kept, since it must be reported.
void WritePins(TJsonWriter& out, const TSymbolPins& pins) {
  out.PlainKey("pins");
  const std::size_t indent = LineIndent(out.Collected());
  if (indent == pins.TextIndent) return out.RawValue(pins.Text);
  const bool replacedBefore = out.Replaced();
  const std::size_t begin = out.Collected().size();
  out.BeginArray();
  for (const TSymbolPin& pin : pins.Pins) WritePin(out, pin);
  out.EndArray();
  if (replacedBefore || out.Replaced()) return;
  pins.Text = out.Collected().substr(begin);
  pins.TextIndent = indent;
}

void WriteDataFileLink(TJsonWriter& out, const TDataFileLink& link) {
  out.BeginObject();
  out.Field("entityName", link.EntityName);
  out.Field("location", link.Location);
  out.Field("fileKind", link.FileKind);
  out.Members(link.Extra);
  out.EndObject();
}

void WriteImplementation(TJsonWriter& out, const TSymbolImplementation& impl) {
  out.BeginObject();
  out.Field("modelName", impl.ModelName);
  out.Field("modelType", impl.ModelType);
  out.Field("description", impl.Description);
  out.Field("map", impl.Map);
  WriteParameters(out, impl.Parameters);
  WriteList(out, "dataFileLinks", impl.DataFileLinks, &WriteDataFileLink);
  out.Members(impl.Extra);
  out.EndObject();
}

}  // namespace

void WriteSymbolMembers(TJsonWriter& out, const TSymbol& symbol, std::initializer_list<const char*> skip) {
  out.Field("name", symbol.Name);
  out.PlainKey("aliases");
  out.Strings(symbol.Aliases);
  out.Field("description", symbol.Description);
  out.Field("sheetPartFileName", symbol.SheetPartFileName);
  WriteText(out, "designator", symbol.Designator);
  WriteText(out, "comment", symbol.Comment);
  out.Field("state", symbol.State);
  WriteParameters(out, symbol.Parameters);
  WritePins(out, *symbol.Pins);
  WriteList(out, "implementations", symbol.Implementations, &WriteImplementation);
  out.PlainKey("graphics");
  out.BeginArray();
  if (symbol.Graphics)
    for (const TJson& element : *symbol.Graphics) out.Value(element);
  out.EndArray();
  out.Members(symbol.Extra, skip);
}

void WriteSymbol(TJsonWriter& out, const TSymbol& symbol) {
  out.BeginObject();
  WriteSymbolMembers(out, symbol);
  out.EndObject();
}

namespace {

// A library saved again is cold in the cache (its last text pushed it out),
// and each symbol's parts lie scattered over the heap. While one symbol is
// written, the parts of the next two are fetched, one pointer level each,
// so that their misses overlap instead of stalling the writer one by one.
void FetchOuter(const TSymbol& symbol) {
  __builtin_prefetch(symbol.Description.data());
  __builtin_prefetch(symbol.Parameters.data());
  __builtin_prefetch(symbol.Pins.get());
  __builtin_prefetch(symbol.Implementations.data());
  __builtin_prefetch(symbol.Graphics.get());
}

void FetchInner(const TSymbol& symbol) {
  for (const auto& p : symbol.Parameters) __builtin_prefetch(p.get());
  __builtin_prefetch(symbol.Pins->Text.data());
  for (const TSymbolImplementation& impl : symbol.Implementations) {
    __builtin_prefetch(impl.Parameters.data());
    __builtin_prefetch(impl.DataFileLinks.data());
  }
}

}  // namespace

void WriteSchLib(TJsonWriter& out, const TSchLibrary& library, std::vector<TWrittenSpan>* spans) {
  WriteLibraryDocument(out, cSchLibFormat, "components", library.Extra, [&] {
    const std::vector<TSymbol>& symbols = library.Components;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const TSymbol& symbol = symbols[i];
      if (i + 2 < symbols.size()) FetchOuter(symbols[i + 2]);
      if (i + 1 < symbols.size()) FetchInner(symbols[i + 1]);
      out.BeginObject();
      const std::size_t begin = out.Collected().size();
      WriteSymbolMembers(out, symbol);
      if (spans) spans->push_back({begin, out.Collected().size()});
      out.EndObject();
    }
  });
}

void WriteSchLib(TJsonWriter& out, std::size_t count, const std::function<TSymbol(std::size_t)>& componentAt) {
  WriteLibraryDocument(out, cSchLibFormat, "components", TJson(), [&] {
    for (std::size_t i = 0; i < count; ++i) WriteSymbol(out, componentAt(i));
  });
}

}  // namespace qh
