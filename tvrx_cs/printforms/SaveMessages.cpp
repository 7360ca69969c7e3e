/*
 * Shows the messages and questions that go with saving a document, and decides which answers the
 * user may give. The wrappers pair a fixed or formatted text with a message kind and buttons, and
 * all end in the same MessageDlg call. For stock shortages the choice of buttons carries the
 * permission: callers get a set of buttons here and show the message themselves.
 */
#include "tvrx_cs/printforms/SaveMessages.h"

#include "client/ProgramSettings.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

namespace tvrx {

namespace {

QMessageBox::StandardButton box(const QString &text, TMsgKind kind, QMessageBox::StandardButtons buttons)
{
    return MessageDlg(text, kind, buttons);
}

void warn(const QString &text) { box(text, TMsgKind::Warning, QMessageBox::Ok); }
void error(const QString &text) { box(text, TMsgKind::Error, QMessageBox::Ok); }
QMessageBox::StandardButton ask(const QString &text, QMessageBox::StandardButtons buttons)
{
    return box(text, TMsgKind::Confirmation, buttons);
}

// Negative balances need the workstation's switch and the user's right.
bool allowedBoth(bool setting, const char *right)
{
    // The right is asked about only when the setting is on.
    return setting && IsFunctionAllowedHere(QString::fromLatin1(right));
}

const QMessageBox::StandardButtons ShortageAll = QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::YesToAll;

} // namespace

void ShowErrorMsg(const QString &text) { error(text); }

// An empty text shows nothing, so a caller may pass a result unchecked. ShowErrorMsg has no such
// test.
void ShowWarningMsg(const QString &text)
{
    if (!text.isEmpty())
        warn(text);
}

void ShowInfoMsg(const QString &text)
{
    if (!text.isEmpty())
        box(text, TMsgKind::Information, QMessageBox::Ok);
}

void WarnDateTooLarge() { warn(DateTooLargeText); }
void ShowJournalReadError() { error(JournalReadErrorText); }
void WarnControlDateBeforeDocDate() { warn(ControlDateBeforeDocDateText); }
void WarnDocFieldMissing(const QString &ending) { warn(DocFieldMissingText(ending)); }
void WarnFormEditorRunning() { warn(FormEditorRunningText); }
void WarnNoCurrencyCode() { warn(NoCurrencyCodeText); }
void WarnNoCurrencyRate() { warn(NoCurrencyRateText); }
void ShowArticleNotInCatalog(const QString &article) { error(ArticleNotInCatalogText(article)); }
void WarnPeriodClosed() { warn(PeriodClosedText); }

QMessageBox::StandardButton AskClearNoteText()
{
    return ask(ClearNoteTextQuestion, QMessageBox::Yes | QMessageBox::No);
}

QMessageBox::StandardButton AskEnterPaymentDoc()
{
    return ask(EnterPaymentDocQuestion, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

QMessageBox::StandardButton AskSaveDocumentAgain()
{
    return ask(SaveDocumentAgainQuestion, QMessageBox::Yes | QMessageBox::No);
}

QMessageBox::StandardButton AskDuplicateDocNumber(bool mayContinue)
{
    // Without leave to continue this is a plain warning whose only button is Ok, so a caller must
    // go on only on Yes.
    if (mayContinue)
        return ask(DuplicateDocNumberQuestion, QMessageBox::Yes | QMessageBox::Cancel);
    return box(DuplicateDocNumberText, TMsgKind::Warning, QMessageBox::Ok);
}

QMessageBox::StandardButtons GetShortageButtons()
{
    // Cancel alone leaves no button for going on with the shortage.
    return allowedBoth(ProgramSettings().common.AllowMinus, "AllowMinus") ? ShortageAll : QMessageBox::Cancel;
}

QMessageBox::StandardButtons GetShortageButtonsFor(bool isBill)
{
    // Only bills are checked here; for another document the full set is returned without asking
    // the setting or the right.
    if (!isBill || allowedBoth(ProgramSettings().common.AllowSchetMinus, "AllowSchetMinus"))
        return ShortageAll;
    return QMessageBox::Cancel;
}

QString FormatStockShortageText(int kind, double limit, double entered)
{
    // The last argument is the negated right: true when the user lacks it.
    return FormatStockShortageText(kind, limit, entered, !IsFunctionAllowedHere(QStringLiteral("TST_ZAP_RSH")));
}

} // namespace tvrx
