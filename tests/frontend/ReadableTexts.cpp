/*
 * Finds texts that a shown window draws cut off. ClippedTexts visits the window's shown labels and
 * buttons, then its group boxes and tab bars. Each check compares what the text needs in the
 * widget's own font with the room the widget has, and appends a line made by Describe. Labels and
 * buttons also go through CheckInside, which reports a widget that sticks out of any ancestor up
 * to the window, or that overlaps a label or button beside it. The caller shows the window and
 * lets its layouts settle first, because sizes are read as they stand.
 */
#include "tests/frontend/ReadableTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace quorfront {

namespace {

// Falls back to the class name when the widget has no object name, so that every line still says
// which widget it means.
QString Describe(const QWidget& widget, const QString& text, int needs, int has) {
  const QString name = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                     : widget.objectName();
  return QStringLiteral("%1: \"%2\" (needs %3, has %4)").arg(name, text).arg(needs).arg(has);
}

// The widest line of text as drawn, mnemonic ampersands left out.
int TextWidth(const QFontMetrics& metrics, QString text) {
  // A single ampersand marks a mnemonic and takes no room, while "&&" draws one "&". The lookahead
  // removes each "&" not followed by another, so "&File" becomes "File" and "A&&B" becomes "A&B".
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  int widest = 0;
  // Multi-line text needs the width of its longest line, not of the whole string.
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

void CheckLabel(const QLabel& label, QStringList& clipped) {
  // Rich text is skipped because its markup would be measured as if it were drawn.
  if (label.text().isEmpty() || label.textFormat() == Qt::RichText) return;
  // The label's margin is taken off each of the four sides of the contents rectangle before its
  // width is compared.
  const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
  if (label.wordWrap()) {
    // A wrapped label can always fit its width, so the check is whether the height it asks for at
    // its current width exceeds its real height.
    const int needs = label.heightForWidth(label.width());
    if (needs > label.height()) clipped << Describe(label, label.text(), needs, label.height());
    return;
  }
  // A negative indent, such as the default of -1, counts as no indent rather than giving room
  // back.
  const int needs = TextWidth(label.fontMetrics(), label.text()) + std::max(label.indent(), 0);
  if (needs > room.width()) clipped << Describe(label, label.text(), needs, room.width());
}

// A button draws its text inside its frame; a check box or radio
// button after its indicator: the style's size for the contents says how
// much it needs.
void CheckButton(const QAbstractButton& button, QStringList& clipped) {
  if (button.text().isEmpty()) return;
  const QStyle* style = button.style();
  int needs = TextWidth(button.fontMetrics(), button.text());
  // The style's size hint for a check box or radio button already includes the indicator and the
  // gap before the text, so it replaces the plain text width.
  if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
    needs = button.sizeHint().width();
  } else if (qobject_cast<const QPushButton*>(&button)) {
    // The label is drawn inside the frame and clipped to it.
    needs += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
  }
  if (needs > button.width()) clipped << Describe(button, button.text(), needs, button.width());
}

void CheckGroupBox(const QGroupBox& box, QStringList& clipped) {
  const int needs = TextWidth(box.fontMetrics(), box.title());
  if (needs > box.width()) clipped << Describe(box, box.title(), needs, box.width());
}

void CheckTabBar(const QTabBar& bar, QStringList& clipped) {
  for (int i = 0; i < bar.count(); ++i) {
    const int needs = TextWidth(bar.fontMetrics(), bar.tabText(i));
    const int has = bar.tabRect(i).width();
    if (needs > has) clipped << Describe(bar, bar.tabText(i), needs, has);
  }
}

// A widget hidden by any ancestor up to the window, or collapsed to zero width, draws nothing and
// is not checked.
bool Shown(const QWidget& widget, const QWidget& window) { return widget.isVisibleTo(&window) && widget.width() > 0; }

// A fixed-size window, and every panel in it, cuts off what its layout
// could not fit; a widget laid over another hides part of it.
void CheckInside(const QWidget& widget, const QWidget& window, QStringList& clipped) {
  // The widget's rectangle is taken in window coordinates so that it can be compared with each
  // ancestor's rectangle mapped the same way.
  const QRect drawn(widget.mapTo(&window, QPoint(0, 0)), widget.size());
  // Walks outward through the parents and reports only the first ancestor that does not hold the
  // widget whole. Needs and has are the two right edges.
  for (const QWidget* outer = widget.parentWidget(); outer; outer = outer->parentWidget()) {
    const QRect room(outer->mapTo(&window, QPoint(0, 0)), outer->size());
    if (!room.contains(drawn)) {
      clipped << Describe(widget, QStringLiteral("cut off by ") + outer->objectName(), drawn.right(), room.right());
      return;
    }
    // The walk stops at the window, so the window's own parents never count.
    if (outer == &window) break;
  }
  if (!widget.parentWidget()) return;
  // Only direct siblings are compared, because their geometries share the parent's coordinates.
  // Each of two overlapping widgets reports the other, so one overlap gives two lines.
  for (const QWidget* sibling : widget.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool text = qobject_cast<const QLabel*>(sibling) || qobject_cast<const QAbstractButton*>(sibling);
    if (sibling == &widget || !text || !sibling->isVisibleTo(&window)) continue;
    if (sibling->geometry().intersects(widget.geometry()))
      clipped << Describe(widget, QStringLiteral("overlaps ") + sibling->objectName(), 0, 0);
  }
}

}  // namespace

// Group boxes and tab bars are checked for their own text only, not for being cut off by a parent
// or overlapped.
QStringList ClippedTexts(const QWidget& window) {
  QStringList clipped;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!Shown(*label, window)) continue;
    CheckLabel(*label, clipped);
    CheckInside(*label, window, clipped);
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!Shown(*button, window)) continue;
    CheckButton(*button, clipped);
    CheckInside(*button, window, clipped);
  }
  for (const QGroupBox* box : window.findChildren<QGroupBox*>())
    if (Shown(*box, window)) CheckGroupBox(*box, clipped);
  for (const QTabBar* bar : window.findChildren<QTabBar*>())
    if (Shown(*bar, window)) CheckTabBar(*bar, clipped);
  return clipped;
}

}  // namespace quorfront
