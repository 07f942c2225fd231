// SPDX-License-Identifier: MIT
// Linked into a window program, this ends it at its first paint and prints
// when that was (CLOCK_REALTIME, so a script can subtract its own start
// time) and the peak memory so far. The program's own code is unchanged:
// the probe hooks in when the toolkit's application object is made.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

class FirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!done_ && event->type() == QEvent::Paint && widget &&
        widget->isWindow()) {
      done_ = true;
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf(
          "first_paint_ns=%lld peak_rss_kib=%ld\n",
          static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
          usage.ru_maxrss);
      std::fflush(stdout);
      // Once the paint is done, close as a user would.
      QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    }
    return false;
  }

 private:
  bool done_ = false;
};

void InstallProbe() {
  QCoreApplication::instance()->installEventFilter(
      new FirstPaint);  // lives as long as the application
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
