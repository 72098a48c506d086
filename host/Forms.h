#pragma once
// Windows of the host that plug-in panels embed: external forms and the
// schematic server's component painter view. The widgets are Qt widgets of
// the one application object the host owns.
#include "host/Interface.h"
#include "host/Sch.h"

class QWidget;

namespace host {

// A form made by the host for embedding in a plug-in's panel; the container
// that embeds it re-parents its widget.
class IExternalForm : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A50}"};
  virtual HResult GetFormWidget(QWidget*& widget) = 0;
};

// The schematic server's painter of one library component.
class IComponentPainterView : public IExternalForm {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A51}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == IExternalForm::IID || IExternalForm::MatchesBase(iid);
  }
  // Shows component (a component of an open library); redraw paints at once.
  virtual HResult ShowComponent(ISch_Component* component, bool redraw) = 0;
};

}  // namespace host
