#pragma once
// The bookkeeping programs the accounting entries go to, and the forms the
// entries' accounts, analytics, amounts and dates take in their files.
//
//   const TBuhTarget &t = BuhTarget(ReadTargetCode(settings.TRANS));
//   AccountPart("41-01") == "41"; SubaccountPart("41-01", true) == "1";

#include <QDate>
#include <QList>
#include <QString>

namespace tvrx::exchange {

// Target numbers.
enum : int {
    BuhMarelDos = 0,
    Buh1CDos = 1,
    Buh1CWin = 2,
    BuhInfo = 3,
    BuhTurboDos = 4,
    BuhTurboWin = 5,
    BuhInotek = 6,
    BuhInfin = 7,
    BuhParus = 8,
    BuhLedgora = 9,
};

struct TBuhTarget {
    enum Output { DbfTable, OemText, AnsiText, ParusTables, NoFile };
    int target = 0;
    const char *caption = ""; // the combo's text
    const char *code = "";    // two characters of BUHTRANS/TRANS
    const char *fileName = ""; // in the export folder; the Парус pair is named by year
    Output output = NoFile;
};

// The ten targets in the combo's order ("Марел DOS" first).
const QList<TBuhTarget> &BuhTargets();
// The target of that number (Ledgora for a number out of range).
const TBuhTarget &BuhTarget(int target);
// The combo item of the target.
int BuhComboIndex(int target);

// BUHTRANS/TRANS read: trimmed, upper-cased, its first two characters; an
// unknown code gives Ledgora.
int ReadTargetCode(const QString &trans);
QString TargetCode(int target);

// The forms of the targets' values (blanks handled are spaces only). An
// account's subaccount follows its first "-", or its first "." in a chart
// that writes 90.1.
QChar SubaccountSeparator(const QString &account);
QString AccountPart(const QString &account);
QString SubaccountPart(const QString &account, bool stripped);
QString AccountSlashForm(const QString &account);
QString AfterHash(const QString &value);
QString SignedAnalytic(const QString &value, bool debitSide);
QString LeftJustified(const QString &text, int n);
QString RightJustified(const QString &text, int n);
QString ZeroPadded(const QString &text, int n);
// Two decimals, "." and no thousands separator.
QString AmountText(double amount);
// "dd.mm.yy".
QString ShortDate(const QDate &date);

// The export folder as typed: its ends trimmed of blanks (inner blanks
// kept), "\" taken as "/", one trailing separator dropped, runs of
// separators made one, relative to the current folder. Empty when nothing
// is left of it.
QString ExportFolderPath(const QString &typed);

} // namespace tvrx::exchange
