#pragma once
// Finds texts a window draws cut off: labels, buttons, check boxes, group
// box titles and tab titles narrower (or, wrapped, lower) than their text in
// the widget's own font. Only widgets that are shown count.
#include <QStringList>

class QWidget;

namespace quorfront {

// One line per clipped text: "object name: text (needs N, has M)".
QStringList ClippedTexts(const QWidget& window);

}  // namespace quorfront
