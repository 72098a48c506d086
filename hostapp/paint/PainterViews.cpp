#include "hostapp/paint/PainterViews.h"

namespace qh {

host::HResult CreateComponentPainterView(host::Ref<host::IComponentPainterView>& view) {
  view = nullptr;
  return host::E_Fail;
}

host::HResult CreateFootprintPainter(host::Ref<host::IExternalForm>& painter) {
  painter = nullptr;
  return host::E_Fail;
}

host::HResult ExportFootprintToPainter(host::IExternalForm*, const std::string&, const std::string&) {
  return host::E_Fail;
}

}  // namespace qh
