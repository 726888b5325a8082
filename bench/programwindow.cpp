/*
 * Implements FirstPaintWatcher. An event filter on the window spots the first paint event and
 * queues the callback, and a one-minute timer ends the application with code 3 if no paint has
 * been seen by then.
 */
#include "programwindow.h"


#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

FirstPaintWatcher::FirstPaintWatcher(QWidget *window, std::function<void()> painted)
    : window(window)
    , painted(std::move(painted))
{
    window->installEventFilter(this);
    // The watcher is the timer's context object, so the timeout is dropped if the watcher is
    // destroyed first.
    QTimer::singleShot(60000, this, [this] {
        if (seen)
            return;
        std::fprintf(stderr, "the window was not painted\n");
        QCoreApplication::exit(3);
    });
}

bool FirstPaintWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Paint && !seen) {
        seen = true;
        // Queued: the paint of the child widgets and the flush follow this event.
        QMetaObject::invokeMethod(this, painted, Qt::QueuedConnection);
    }
    // Returning false lets the paint event reach the window as usual.
    return false;
}
