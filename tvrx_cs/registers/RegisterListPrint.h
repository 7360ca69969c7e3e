#pragma once
// The goods-document register printed as a list ("Печать реестра") and
// its current document sent as a PDF to the desktop mail client
// ("Отправить по e-mail").
//
//   AddRegisterListPrintItems(form, printMenu);   // the two items
//   PrintRegisterList(form);                       // the grid print menu

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace tvrx {

class TForm100;

// What the header of the printed list is made of.
struct TRegisterListHeader {
    QDate today;
    QString mainCaption;  // the main window's caption: it names the global filter
    QStringList totals;   // the totals lines shown, in the register's order
    bool currencyShown = false;
    QString currencyBox, currencyText;
    QString goodsKindLabel; // the display label of NAME_TVR
    QString salaryText;     // the salary panel
};
QStringList RegisterListHeaderLines(const TRegisterListHeader &header);
// The header of Form's list as it shows now.
TRegisterListHeader RegisterListHeaderOf(TForm100 &form, const QDate &today);

// PrintDBGrid over the register's list with the settings "Print:ReestrNakl".
void PrintRegisterList(TForm100 &form);

// The message the mail client gets: the PDF attached, the document named
// in the subject, the counterparty's address when it is a valid one.
struct TRegisterMail {
    QString pdf;
    QString subject;
    QString address;
};
// The argument list of xdg-email for the message.
QStringList RegisterMailArguments(const TRegisterMail &mail);

// Prints the current document without preview into a PDF file (Print
// runs the register's print command) and hands it to xdg-email. Without
// xdg-email on the workstation nothing is printed and the user is told.
// The report printer is put back as it was, also when printing fails.
void SendRegisterDocByMail(TForm100 &form, const std::function<void()> &print);

// "Печать реестра" (NPrintReestr) and "Отправить по e-mail" (NSendByMail)
// of the print menu.
QAction *AddRegisterListPrintItem(TForm100 &form, QMenu *menu);
QAction *AddRegisterMailItem(TForm100 &form, QMenu *menu);

} // namespace tvrx
