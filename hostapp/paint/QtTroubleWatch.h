#pragma once
// Qt reports what it could not draw (a glyph it had no memory for, a
// device it could not paint on) only as a warning and draws on without it.
// While one of these lives, such warnings are kept, so that a picture that
// may be incomplete is not reported as done. They are still printed.
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace qh {

class TQtTroubleWatch {
 public:
  TQtTroubleWatch() {
    troubled_ = false;
    first_.clear();
    previous_ = qInstallMessageHandler(&Handle);
  }
  ~TQtTroubleWatch() { qInstallMessageHandler(previous_); }
  TQtTroubleWatch(const TQtTroubleWatch&) = delete;
  TQtTroubleWatch& operator=(const TQtTroubleWatch&) = delete;

  // Whether a warning or critical message came while it lived, and the first.
  bool Troubled() const { return troubled_; }
  const QString& First() const { return first_; }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !troubled_) {
      troubled_ = true;
      first_ = message;
    }
    if (previous_)
      previous_(type, context, message);
    else
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline bool troubled_ = false;
  static inline QString first_;
};

}  // namespace qh
