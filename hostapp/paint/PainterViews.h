#pragma once
// The host's painter forms that plug-in panels embed: the schematic
// server's component painter view and the PCB editor's footprint painter.
#include <string>

#include "host/Forms.h"

namespace qh {

// A new component painter view; fails when the host cannot show windows.
host::HResult CreateComponentPainterView(host::Ref<host::IComponentPainterView>& view);

// The PCB editor's footprint painter form; fails without windows.
host::HResult CreateFootprintPainter(host::Ref<host::IExternalForm>& painter);
// Draws footprintName of the PCB library at libraryPath on painter (a form
// made by CreateFootprintPainter).
host::HResult ExportFootprintToPainter(host::IExternalForm* painter, const std::string& footprintName,
                                       const std::string& libraryPath);

}  // namespace qh
