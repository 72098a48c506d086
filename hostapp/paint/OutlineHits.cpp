#include "hostapp/paint/OutlineHits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace qh {

namespace {

// A closed rectangle [X0, X1] x [Y0, Y1].
struct TBand {
  double X0, X1, Y0, Y1;
};

// The largest number below x: makes a half-open interval closed.
double Below(double x) { return std::nextafter(x, -HUGE_VAL); }
double Above(double x) { return std::nextafter(x, HUGE_VAL); }

bool Finite(const QRectF& box) {
  return std::isfinite(box.left()) && std::isfinite(box.right()) && std::isfinite(box.top()) &&
         std::isfinite(box.bottom());
}

// The grown box less the shrunk one as disjoint closed bands: the two
// sides at full height, then the two ends between them.
void AddBands(std::vector<TBand>& bands, const QRectF& box, double t) {
  const double l = box.left(), r = box.right(), b = box.top(), e = box.bottom();
  if (r - l <= 2 * t || e - b <= 2 * t) {
    bands.push_back({l - t, r + t, b - t, e + t});
    return;
  }
  bands.push_back({l - t, Below(l + t), b - t, e + t});
  bands.push_back({Above(r - t), r + t, b - t, e + t});
  bands.push_back({l + t, r - t, b - t, Below(b + t)});
  bands.push_back({l + t, r - t, Above(e - t), e + t});
}

// Adds to a range of positions and reads one position's sum.
class TRangeCounter {
 public:
  explicit TRangeCounter(std::size_t size) : tree_(size + 1, 0) {}
  void Add(std::size_t first, std::size_t last, int value) {
    Put(first, value);
    Put(last + 1, -value);
  }
  long long At(std::size_t index) const {
    long long sum = 0;
    for (std::size_t i = index + 1; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

 private:
  void Put(std::size_t index, int value) {
    for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += value;
  }
  std::vector<long long> tree_;
};

// At one x, bands open before points are asked about and close after.
enum EEventKind { eOpen, eAsk, eClose };

struct TEvent {
  double X;
  EEventKind Kind;
  std::size_t Index;  // of the band or the point
};

}  // namespace

std::vector<bool> PointsOnOutlines(const std::vector<QRectF>& boxes, const std::vector<QPointF>& points,
                                   double tolerance) {
  std::vector<bool> hits(points.size(), false);
  std::vector<TBand> bands;
  for (const QRectF& box : boxes)
    if (Finite(box)) AddBands(bands, box, tolerance);
  // The points' heights, sorted: a band covers a run of them.
  std::vector<double> ys;
  std::vector<TEvent> events;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!std::isfinite(points[i].x()) || !std::isfinite(points[i].y())) continue;
    ys.push_back(points[i].y());
    events.push_back({points[i].x(), eAsk, i});
  }
  if (bands.empty() || ys.empty()) return hits;
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  for (std::size_t i = 0; i < bands.size(); ++i) {
    events.push_back({bands[i].X0, eOpen, i});
    events.push_back({bands[i].X1, eClose, i});
  }
  std::sort(events.begin(), events.end(),
            [](const TEvent& a, const TEvent& b) { return a.X != b.X ? a.X < b.X : a.Kind < b.Kind; });
  TRangeCounter covered(ys.size());
  const auto rowOf = [&](double y) { return static_cast<std::size_t>(std::lower_bound(ys.begin(), ys.end(), y) - ys.begin()); };
  for (const TEvent& event : events) {
    if (event.Kind == eAsk) {
      hits[event.Index] = covered.At(rowOf(points[event.Index].y())) > 0;
      continue;
    }
    const TBand& band = bands[event.Index];
    const std::size_t first = rowOf(band.Y0);
    const std::size_t end = static_cast<std::size_t>(std::upper_bound(ys.begin(), ys.end(), band.Y1) - ys.begin());
    if (first < end) covered.Add(first, end - 1, event.Kind == eOpen ? 1 : -1);
  }
  return hits;
}

}  // namespace qh
