#include "hostapp/paint/PainterViews.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "common/Text.h"
#include "hostapp/server/Host.h"
#include "common/Files.h"
#include "hostapp/documents/JsonDocument.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchObjects.h"
#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/paint/Application.h"
#include "hostapp/paint/Painters.h"
#include "hostapp/paint/ViewZoom.h"

namespace qh {

namespace {

// Paints a snapshot of one symbol or footprint (Item), or only its
// background while it shows nothing.
template <class Item>
class TPainterWidget final : public QWidget {
 public:
  using TPaintFunction = void (*)(QPainter&, const QRectF&, const Item&, const TPaintOptions&);

  TPainterWidget(TPaintFunction paint, QRgb background) : paint_(paint), background_(background) {
    setMinimumSize(120, 90);
    PrepareZoomableView(*this);
  }

  void Show(Item item) {
    item_ = std::move(item);
    zoom_.Fit();
  }
  void Clear() { item_.reset(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(background_));
    if (item_) paint_(painter, zoom_.Apply(QRectF(rect())), *item_, TPaintOptions{});
  }
  bool event(QEvent* event) override {
    if (!zoom_.Handle(*event, *this)) return QWidget::event(event);
    update();
    return true;
  }

 private:
  TPaintFunction paint_;
  QRgb background_;
  std::optional<Item> item_;
  TViewZoom zoom_;
};

// A host form owning its widget. The container that embeds the widget
// hands it back before it goes; should anything else delete it, the guard
// notices and it is not deleted twice.
template <class Interface, class Item>
class TPainterForm : public host::Object<Interface> {
 public:
  using TWidget = TPainterWidget<Item>;

  TPainterForm(typename TWidget::TPaintFunction paint, QRgb background) : widget_(new TWidget(paint, background)) {}
  ~TPainterForm() override { delete widget_.data(); }
  TPainterForm(const TPainterForm&) = delete;
  TPainterForm& operator=(const TPainterForm&) = delete;

  host::HResult GetFormWidget(QWidget*& widget) override {
    widget = widget_.data();
    return widget ? host::S_Ok : host::E_Fail;
  }
  TWidget* Widget() const { return widget_.data(); }

 protected:
  void Redraw(bool now) {
    if (!widget_) return;
    if (now)
      widget_->repaint();
    else
      widget_->update();
  }

 private:
  QPointer<TWidget> widget_;
};

class TComponentPainterView final : public TPainterForm<host::IComponentPainterView, TSymbol> {
 public:
  TComponentPainterView() : TPainterForm(&PaintSymbol, cSymbolBackground) {}

  // Only the host's own components can be shown: their values are the drawing.
  host::HResult ShowComponent(host::ISch_Component* component, bool redraw) override {
    auto* own = dynamic_cast<TSchComponent*>(component);
    if (!own || !Widget()) return host::E_Fail;
    Widget()->Show(own->Values());
    Redraw(redraw);
    return host::S_Ok;
  }
};

class TFootprintPainter final : public TPainterForm<host::IExternalForm, TPcbFootprint> {
 public:
  TFootprintPainter() : TPainterForm(&PaintFootprint, cFootprintBackground) {}

  // A footprint that was not found leaves the painter empty.
  host::HResult Show(std::optional<TPcbFootprint> footprint) {
    if (!Widget()) return host::E_Fail;
    const bool found = footprint.has_value();
    if (found)
      Widget()->Show(std::move(*footprint));
    else
      Widget()->Clear();
    Redraw(true);
    return found ? host::S_Ok : host::E_Fail;
  }
};

// The first footprint named name of a library.
std::optional<TPcbFootprint> FirstNamed(TPcbLibrary library, const std::string& name) {
  for (TPcbFootprint& footprint : library.Footprints)
    if (quor::SameText(footprint.Name, name)) return std::move(footprint);
  return std::nullopt;
}

// The footprint as the open document holds it (with unsaved edits), else
// as the library file holds it; none when neither has it.
std::optional<TPcbFootprint> FindFootprint(const std::string& name, const std::string& libraryPath) {
  const host::Ref<host::IServerDocument> open = FindOpenDocument(TheHost().Client(), libraryPath);
  if (auto* library = dynamic_cast<TPcbLibDocument*>(open.Get())) {
    for (const auto& footprint : library->Footprints())
      if (quor::SameText(footprint->Name(), name)) return footprint->Values();
    return std::nullopt;
  }
  std::string text;
  if (!quor::ReadFileText(libraryPath, text)) return std::nullopt;
  try {
    return FirstNamed(ReadPcbLib(text), name);
  } catch (const EJsonFormat&) {
    return std::nullopt;
  }
}

}  // namespace

host::HResult CreateComponentPainterView(host::Ref<host::IComponentPainterView>& view) {
  view = nullptr;
  if (!MakeWidgetsApplication()) return host::E_Fail;
  view = host::MakeRef<TComponentPainterView>();
  return host::S_Ok;
}

host::HResult CreateFootprintPainter(host::Ref<host::IExternalForm>& painter) {
  painter = nullptr;
  if (!MakeWidgetsApplication()) return host::E_Fail;
  painter = host::MakeRef<TFootprintPainter>();
  return host::S_Ok;
}

host::HResult ExportFootprintToPainter(host::IExternalForm* painter, const std::string& footprintName,
                                       const std::string& libraryPath) {
  auto* own = dynamic_cast<TFootprintPainter*>(painter);
  if (!own) return host::E_Fail;
  return own->Show(FindFootprint(footprintName, libraryPath));
}

}  // namespace qh
