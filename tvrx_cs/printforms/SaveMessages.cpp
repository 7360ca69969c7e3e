#include "tvrx_cs/printforms/SaveMessages.h"

#include "client/ChangeRecord.h"
#include "client/ProgramSettings.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/NumberFormats.h"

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
    return setting && IsFunctionAllowedHere(QString::fromLatin1(right));
}

const QMessageBox::StandardButtons ShortageAll = QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::YesToAll;

QString quantityText(double value) { return FormatQty(0, 128, value).trimmed(); }

} // namespace

const QString DuplicateDocNumberText = QStringLiteral("Документ с таким номером уже существует.");

void ShowErrorMsg(const QString &text) { error(text); }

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

void WarnDateTooLarge() { warn(QStringLiteral("Введена очень большая дата!")); }
void ShowJournalReadError() { error(QStringLiteral("Сбой при чтении журнала (SCL_MOVE)!")); }
void WarnControlDateBeforeDocDate() { warn(QStringLiteral("Дата контрольного срока меньше даты документа!")); }
void WarnDocFieldMissing(const QString &ending)
{
    warn(QStringLiteral("Документ не может быть сохранен: не введен") + ending);
}
void WarnFormEditorRunning() { warn(QStringLiteral("Запущен редактор форм!")); }
void WarnNoCurrencyCode() { warn(QStringLiteral("Не задан код валюты")); }
void WarnNoCurrencyRate() { warn(QStringLiteral("Не задана котировка!")); }
void ShowArticleNotInCatalog(const QString &article)
{
    error(QStringLiteral("Товар с артикулом ") + article + QStringLiteral(" отсутствует в справочнике товаров!"));
}
void WarnPeriodClosed() { warn(QStringLiteral("Период закрыт! Ввод и коррекция запрещены")); }

QMessageBox::StandardButton AskClearNoteText()
{
    return ask(QStringLiteral("Стереть текст примечания?"), QMessageBox::Yes | QMessageBox::No);
}

QMessageBox::StandardButton AskEnterPaymentDoc()
{
    return ask(QStringLiteral("Будете вводить платежный документ?"),
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

QMessageBox::StandardButton AskSaveDocumentAgain()
{
    return ask(QStringLiteral("Документ уже был сохранен. Сохранить еще раз?"), QMessageBox::Yes | QMessageBox::No);
}

QMessageBox::StandardButton AskDuplicateDocNumber(bool mayContinue)
{
    if (mayContinue)
        return ask(DuplicateDocNumberText + QStringLiteral(" Продолжать сохранение?"),
                   QMessageBox::Yes | QMessageBox::Cancel);
    return box(DuplicateDocNumberText, TMsgKind::Warning, QMessageBox::Ok);
}

QMessageBox::StandardButtons GetShortageButtons()
{
    return allowedBoth(ProgramSettings().common.AllowMinus, "AllowMinus") ? ShortageAll : QMessageBox::Cancel;
}

QMessageBox::StandardButtons GetShortageButtonsFor(bool isBill)
{
    if (!isBill || allowedBoth(ProgramSettings().common.AllowSchetMinus, "AllowSchetMinus"))
        return ShortageAll;
    return QMessageBox::Cancel;
}

QString FormatStockShortageText(int kind, double limit, double entered)
{
    QString reason;
    switch (kind) {
    case 0: reason = QStringLiteral("превышает фактический остаток"); break;
    case 1: reason = QStringLiteral("превышает свободный остаток"); break;
    case 2: reason = QStringLiteral("меньше минимальной партии"); break;
    case 3: reason = QStringLiteral("превышает товарный запас"); break;
    case 4: reason = QStringLiteral("превышает фактический выписанный остаток"); break;
    case 5: reason = QStringLiteral("превышает свободный выписанный остаток"); break;
    case 9: reason = QStringLiteral("превышает остаток на дату документа"); break;
    case 10:
    case 11:
        reason = QStringLiteral("ведет к отрицательному остатку на ")
                 + FromOleDate(limit).date().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    default: break;
    }
    if (kind == 0 && !IsFunctionAllowedHere(QStringLiteral("TST_ZAP_RSH")))
        reason += QStringLiteral(" с учетом минимального товарного запаса");
    const QString tail = kind == 10 || kind == 11 ? QStringLiteral("!")
                                                  : QStringLiteral(" (") + quantityText(limit) + QStringLiteral(")!");
    const QString lead = kind == 11 ? QStringLiteral("Удаление товара в количестве (")
                                    : QStringLiteral("Введенное количество (");
    return lead + quantityText(entered) + QStringLiteral(") ") + reason + tail;
}

} // namespace tvrx
