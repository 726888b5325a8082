#pragma once

// The moment the program's window has first been painted.

#include <QObject>

#include <functional>

class QWidget;

// Calls `painted` once, from the event loop, after the window's first paint event has been
// handled, so that the whole window, its children included, has been painted. Ends the event
// loop with an error if no paint comes within a minute.
class FirstPaintWatcher : public QObject
{
    Q_OBJECT

public:
    FirstPaintWatcher(QWidget *window, std::function<void()> painted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window;
    std::function<void()> painted;
    bool seen = false;
};
