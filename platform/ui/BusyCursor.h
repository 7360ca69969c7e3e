#pragma once
// The administrator's busy cursor: the hourglass while a command runs, the
// normal cursor while a modal dialog of that command (a question, a form)
// waits for the user, and at every idle moment of the program.
//
//   TCursorThread busy;                 // once, for the program's life
//   { TBusyCommand command; job->CheckDatabase(); }
//
// Qt cannot set the cursor from a second thread, so where the suite's older
// programs watched the message queue from one, this watches the event loop
// itself: the loop about to wait is an idle moment, and a modal window
// going away hands the cursor back to the command that opened it.

#include <QObject>

namespace mrl::ui {

class TCursorThread : public QObject {
public:
    TCursorThread();
    ~TCursorThread() override;
    TCursorThread(const TCursorThread &) = delete;
    TCursorThread &operator=(const TCursorThread &) = delete;

    // The service of the program; null when none is running.
    static TCursorThread *instance();
    // Commands running now (nested ones counted).
    int busyDepth() const { return m_depth; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TBusyCommand;
    friend void MarkInterfaceIdle();
    void enter();
    void leave();
    void idle();
    void show(bool busy);
    int m_depth = 0;
    bool m_shown = false;
    bool m_busy = false;
};

// The user interface waits for the user: the normal cursor from now until
// a command is busy again.
void MarkInterfaceIdle();

// A command's scope: busy from here to its end (also when it raises).
class TBusyCommand {
public:
    TBusyCommand();
    ~TBusyCommand();
    TBusyCommand(const TBusyCommand &) = delete;
    TBusyCommand &operator=(const TBusyCommand &) = delete;
};

} // namespace mrl::ui
