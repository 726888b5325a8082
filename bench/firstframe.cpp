/*
 * Measures the first frame in a fresh process, for the program's main window or for a bare
 * QMainWindow. Each mode reports a clock reading after the application is set up and another after
 * the window is built. It then shows the window under a FirstPaintWatcher, whose callback reports
 * the paint time and the settled memory figures and quits the loop.
 */
#include "firstframe.h"

#include "benchsupport.h"
#include "korvelelement.h"
#include "mainwindow.h"
#include "programwindow.h"
#include "startup.h"

#include <QApplication>
#include <QMainWindow>

#include <malloc.h>

namespace {

// The UTF-16 size of every name and meaning of the window's elements.
qint64 textBytes(const QWidget &window)
{
    qint64 bytes = 0;
    // Only direct children of the window are counted; each UTF-16 code unit takes two bytes, so a
    // five-letter name adds 10.
    const auto elements = window.findChildren<KorvelElement *>(QString(),
                                                              Qt::FindDirectChildrenOnly);
    for (const KorvelElement *element : elements) {
        bytes += element->name().size() * 2;
        for (int i = 0; i < element->meaningCount(); ++i)
            bytes += element->meaning(i).size() * 2;
    }
    return bytes;
}

void reportSettledMemory(const QWidget &window)
{
    // Pending events and deferred deletions are handled first, so that the figures describe a
    // settled process.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report("rss_kb", statusKilobytes("VmRSS"));
    report("peak_rss_kb", statusKilobytes("VmHWM"));
    // glibc's mallinfo2: uordblks is the heap in use, hblkhd the bytes held in mapped chunks.
    const struct mallinfo2 heap = mallinfo2();
    report("heap_bytes", qint64(heap.uordblks));
    report("mapped_heap_bytes", qint64(heap.hblkhd));
    report("text_bytes", textBytes(window));
}

// Where callgrind stops counting the first frame.
Q_NEVER_INLINE void reportPainted()
{
    report("painted_ns", monotonicNanoseconds());
}

int showUntilPainted(QApplication &application, QWidget &window)
{
    // The callback runs from the event loop after the first paint; the clock is read before the
    // memory work, so that work is not timed.
    FirstPaintWatcher watcher(&window, [&] {
        reportPainted();
        reportSettledMemory(window);
        application.quit();
    });
    window.show();
    // Returns the loop's exit code: 0 from quit, or the watcher's error code if no paint came.
    return application.exec();
}

} // namespace

int runProgramFrame(int argc, char **argv)
{
    QApplication application(argc, argv);
    // application_ns follows the program's own application set-up, which the bare window skips.
    setUpApplication();
    report("application_ns", monotonicNanoseconds());
    MainWindow window(nullptr);
    window.setWindowTitle(QCoreApplication::applicationName());
    report("constructed_ns", monotonicNanoseconds());
    return showUntilPainted(application, window);
}

int runBareFrame(int argc, char **argv)
{
    QApplication application(argc, argv);
    report("application_ns", monotonicNanoseconds());
    QMainWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    // A frameless window of fixed size, with none of the program's content, serves as the floor.
    window.resize(732, 521);
    report("constructed_ns", monotonicNanoseconds());
    return showUntilPainted(application, window);
}
