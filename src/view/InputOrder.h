#pragma once
// The order of the user's input across the program's windows.
//
// A window manager may hold the pointer at a press (a synchronous grab of the button, to
// raise and focus the window it was pressed in) and hand the press on only once it has done
// its work, which on a busy machine can take seconds; the keys typed meanwhile come at once,
// and the pointer's events in between may never come. Such a press, older than input the
// program has already taken, would act after it: a tab chosen before the typing would switch
// the editor after it, and the keys and drags that follow would go into a part the user has
// left. It is dropped before Qt gives it a receiver, with the double click it makes; the moves
// and the release that follow it then find no pressed widget and reach nothing. Events without
// a time (made by the program itself) and events the program sends itself are let through.
#include <QObject>

class QWindow;

namespace view {

class InputOrder : public QObject {
public:
    // Watches the input of a window of the program; a window watched already stays watched once.
    void watch(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool seen_ = false;
    quint32 latest_ = 0;   // the window system's time of the latest input taken (it wraps)
};

} // namespace view
