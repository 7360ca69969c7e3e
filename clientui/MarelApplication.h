#pragma once
// The application object of the programs with windows. An error that an
// event handler lets out (a failed query behind a button, a refused
// connection) is shown to the user and the program goes on, as the
// message loop of the old programs did; it never ends the run.

#include <QApplication>

#include <exception>
#include <functional>

namespace tvrx {

// A program's own display of some errors (MarelCRM shows its program
// faults in "Сообщение об ошибках"): true when it showed the error. Gives
// the one it replaces.
using TEventErrorShow = std::function<bool(const std::exception &)>;
TEventErrorShow SetEventErrorShow(TEventErrorShow show);

// Runs one event's handling; mrl::Error and std::exception are shown as an
// error message, mrl::Abort ends the handling silently. True when handled.
bool RunEventHandler(const std::function<bool()> &handler);

// Calendars (the date pickers and the pop-ups of date edits) name months
// and days in the run's language, "Декабрь 2026"; the numbers and dates of
// the run keep their fixed formats. Called once the application exists.
void ShowCalendarsInRussian();

class TMarelApplication : public QApplication {
public:
    TMarelApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tvrx
