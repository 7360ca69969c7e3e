#pragma once
// Questions, messages, input boxes and modal dialogs go through here, so
// that tests (and scripted runs) can answer them without a person: with a
// responder installed nothing is shown and the responder gives the answer.
//
//   if (MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
//       throw mrl::Abort();

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;

namespace tvrx {

enum class TMsgKind { Information, Warning, Error, Confirmation };

struct TMessageRequest {
    QString text;
    TMsgKind kind = TMsgKind::Information;
    QMessageBox::StandardButtons buttons;
    int helpContext = 0;
    // The button Enter answers; none: DefaultMessageButton's.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // The box's caption; empty: the kind's ("Подтверждение" ...).
    QString caption;
};

using TMessageResponder = std::function<QMessageBox::StandardButton(const TMessageRequest &)>;
using TInputResponder = std::function<bool(const QString &caption, const QString &prompt, QString &value)>;
// Gets the dialog already built; returns its result code.
using TModalRunner = std::function<int(QDialog &)>;

// Each returns the previous one; an empty one restores the real dialogs.
TMessageResponder SetMessageResponder(TMessageResponder responder);
TInputResponder SetInputResponder(TInputResponder responder);
TModalRunner SetModalRunner(TModalRunner runner);

// The button pressed (NoButton when the box was closed otherwise).
// The button Enter answers: OK, else Yes, else Retry; never the "for all"
// buttons, which let every later case through too.
QMessageBox::StandardButton DefaultMessageButton(QMessageBox::StandardButtons buttons);
QMessageBox::StandardButton MessageDlg(const QString &text, TMsgKind kind, QMessageBox::StandardButtons buttons,
                                       int helpContext = 0);
// A box with its own default button or caption.
QMessageBox::StandardButton MessageDlg(const TMessageRequest &request);
// Information with an OK button.
void ShowInfo(const QString &text);
// An error with an OK button.
void ShowError(const QString &text);
// A one-line input box; false when cancelled. Value is the proposal on entry.
bool InputQuery(const QString &caption, const QString &prompt, QString &value);
// Runs Dialog modally (or through the installed runner).
int ExecModal(QDialog &dialog);

} // namespace tvrx
