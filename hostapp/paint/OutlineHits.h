#pragma once
// Which points lie on the outline of any of a set of boxes. Symbols may
// have tens of thousands of pins and boxes: one sweep over both costs
// n log n where asking every box for every pin costs pins times boxes.
#include <QPointF>
#include <QRectF>

#include <vector>

namespace qh {

// For each point, whether it lies on the outline of one of boxes (normalized
// rectangles) within tolerance: inside the box grown by tolerance and not
// inside the box shrunk by it (edges included in both). A box too small to
// shrink counts whole; points and boxes with coordinates that are not
// finite meet nothing.
std::vector<bool> PointsOnOutlines(const std::vector<QRectF>& boxes, const std::vector<QPointF>& points,
                                   double tolerance);

}  // namespace qh
