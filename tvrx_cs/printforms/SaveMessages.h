#pragma once
// The messages windows share when documents and payments are saved: three
// plain boxes, the fixed warnings and questions of the save checks, and
// the stock-shortage text with the buttons its question offers. One copy
// of every text, so every window words it the same.

#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

#include <QMessageBox>
#include <QString>

namespace tvrx {

// Error: shown also when empty. Warning and information: nothing for an
// empty text.
void ShowErrorMsg(const QString &text);
void ShowWarningMsg(const QString &text);
void ShowInfoMsg(const QString &text);

void WarnDateTooLarge();
void ShowJournalReadError();
void WarnControlDateBeforeDocDate();
// Ending carries the grammatical ending and the field ("о количество товара").
void WarnDocFieldMissing(const QString &ending);
void WarnFormEditorRunning();
void WarnNoCurrencyCode();
void WarnNoCurrencyRate();
void ShowArticleNotInCatalog(const QString &article);
void WarnPeriodClosed();

QMessageBox::StandardButton AskClearNoteText();      // Yes, No
QMessageBox::StandardButton AskEnterPaymentDoc();    // Yes, No, Cancel
QMessageBox::StandardButton AskSaveDocumentAgain();  // Yes, No
// MayContinue: the question with Yes and Cancel; else the warning with OK.
QMessageBox::StandardButton AskDuplicateDocNumber(bool mayContinue);

// The buttons of the shortage question: Yes, Cancel and All (YesToAll)
// when negative balances are allowed, else Cancel alone.
QMessageBox::StandardButtons GetShortageButtons();
QMessageBox::StandardButtons GetShortageButtonsFor(bool isBill);

// The shortage text with the current user's minimum-stock right.
QString FormatStockShortageText(int kind, double limit, double entered);

} // namespace tvrx
