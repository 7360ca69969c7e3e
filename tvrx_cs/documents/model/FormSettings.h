#pragma once
// "Форма накладной" and "Настройка сохранения" of an entry page without
// their widgets: the page's settings of section InpDoc as the two dialogs
// show them, the lists they offer, and what OK takes back. The save mode is
// a position in the page's own list, so one number means different modes
// on different pages.
//
//   TFormSettings s = ReadFormSettings(entry, page);
//   s.copies = 2;
//   ApplyFormSettings(entry, page, s, false);

#include <QString>
#include <QStringList>

#include <optional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;

// The report type of a page's report-file forms (section ReportDoc): 2, 3,
// 1, 4 for pages 0 to 3, 4 for any other.
int PageReportType(int page);
QString FormSettingsCaption(int page);
// The built-in forms offered on the page, in form-number order.
QStringList BuiltInFormList(int page);

struct TFormSettings {
    bool showArt = true, showKolc = false;
    bool outsideForm = false; // "Внешняя (Генератор)"
    int builtInForm = 1;      // from 1
    int copies = 1;
    bool preview = true;
    int order = 0; // "Не нужен", "По артикулам", "По наименованиям", the user sort
    QString sortSql, sortName;
    bool minPart = false, defKolc1 = false, autoCurs = false;
    int multiBreak = 0;
    bool multiSchool = false;
    int numbering = 1;
    bool autoPayment = false;
    QString reportPath, reportName; // the report-file form
};
TFormSettings ReadFormSettings(const TDocEntryModel &entry, int page);
// OK: the settings back to the page; with OnlyPrint ("FrmVvodOnlyPrn"
// denied) only the print form, the report-file form and the copies.
void ApplyFormSettings(TDocEntryModel &entry, int page, const TFormSettings &settings, bool onlyPrint);
// TFormUstn_ID.SaveFormChoice: "Path" k and "Name" k of section ReportDoc.
void SaveFormChoice(int reportType, const QString &path, const QString &name);

// A user sort as the lines table can take it: every name a field of Lines,
// each with an optional ASC or DESC; none (with the bad name in Bad) when a
// name is not a field, so no text of a setting reaches an ORDER BY.
std::optional<QString> CheckedSortOrder(const QString &orderBy, const mrl::data::DataSet &lines, QString *bad = nullptr);

// "Настройка сохранения".
struct TSaveBehaviour {
    int modePosition = 0; // in SaveModeList, 0 "Запрашивать"
    int payment = 0;      // OplD, or OplD1 on the bill page
    bool confirmBefore = false, confirmAfter = true, checkStockOnView = true;
};
// The page's save modes: "Запрашивать", the page's entries, one empty entry.
QStringList SaveModeList(int page, bool razbNUSch);
QStringList PaymentStepList();
QStringList BillInvoiceList();
TSaveBehaviour ReadSaveBehaviour(const TDocEntryModel &entry, int page);
void ApplySaveBehaviour(TDocEntryModel &entry, int page, const TSaveBehaviour &behaviour);

inline constexpr const char *kReportNotFoundText = "Отчет не найден";
inline constexpr const char *kSortNotSetText = "Сортировка не настроена!";
inline constexpr const char *kSortFieldText = "В сортировке указано поле, которого нет в документе: %1";

} // namespace tvrx
