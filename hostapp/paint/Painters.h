#pragma once
// The host's painters: a schematic component or a PCB footprint drawn from
// its library JSON object, fitted into a rectangle of the paint device. The
// same code paints widgets, PNG and SVG files.
#include <QColor>
#include <QRectF>

#include "hostapp/Json.h"

class QPainter;

namespace qh {

struct TPaintOptions {
  // Space kept free around the drawing, in device pixels.
  double Margin = 12;
  // Fills target with the painter's background first.
  bool Background = true;
};

// component: one object of a SchLib's "components" (or an IntLib's).
void PaintSymbol(QPainter& painter, const QRectF& target, const TJson& component,
                 const TPaintOptions& options = {});
// footprint: one object of a PcbLib's "footprints" (or an IntLib's).
void PaintFootprint(QPainter& painter, const QRectF& target, const TJson& footprint,
                    const TPaintOptions& options = {});

}  // namespace qh
