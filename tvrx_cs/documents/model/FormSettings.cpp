/*
 * Moves an entry page's print and save options between the settings store, where they sit under
 * string keys per page, and plain structs. A Read function fills a struct and the matching Apply
 * function writes it back with the reverse encoding, so the keys and encodings of a pair must
 * change together. The chosen report file is kept apart, in the workstation's configuration under
 * the report type. The list functions fix the positions that stored numbers refer to, so an entry
 * inserted in the middle changes what saved settings mean.
 */
#include "tvrx_cs/documents/model/FormSettings.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"

#include "client/SaveConfig.h"
#include "platform/data/DataSet.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace tvrx {

namespace {

QStringList utf8List(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

// The result becomes the suffix of the "Path" and "Name" keys: page 0 uses Path2, page 2 uses
// Path1. A page outside 0 to 3 shares the keys of page 3.
int PageReportType(int page)
{
    static const int types[] = {2, 3, 1, 4};
    return page >= 0 && page < 4 ? types[page] : 4;
}

QString FormSettingsCaption(int page)
{
    static const char *const captions[] = {"Настройки расходной накладной", "Настройки счета",
                                           "Настройки приходной накладной", "Настройки накладной сборки"};
    return page >= 0 && page < 4 ? QString::fromUtf8(captions[page]) : QString();
}

QStringList BuiltInFormList(int page)
{
    if (page == PageBill)
        return utf8List({"1.Стандартный счет", "2.Счет с грузополучателем", "3.Счет-предоплата",
                         "4.Счет-фактура (книжная)"});
    return utf8List({" 1.Имя,количество,цена,сумма", " 2.Артик,Имя,ед.изм,кол,цена,сумма",
                     " 3.Имя,ед.изм,упак,кол,цена,сумма", " 4.Имя,марка,сорт,фасов,ед.изм,кол,цена,сумма",
                     " 5.Артик,Имя,кол,цена,сумма", " 6.Tоварная накладная (ТОРГ-12)"});
}

TFormSettings ReadFormSettings(const TDocEntryModel &entry, int page)
{
    const TInpDocSettings &set = entry.settings;
    TFormSettings s;
    s.showArt = set.pageBool(QStringLiteral("Show_Art"), page);
    s.showKolc = set.pageBool(QStringLiteral("Show_Kolc"), page);
    // One number holds two facts: its sign tells the report-file form from a built-in one, its
    // size is the built-in form number. A stored -3 reads as the outside form with built-in form 3
    // remembered; a stored 0 reads as built-in form 1.
    const int form = set.pageInt(QStringLiteral("FormaPrint"), page);
    s.outsideForm = form < 0;
    s.builtInForm = std::max(1, std::abs(form));
    s.copies = set.pageInt(QStringLiteral("NPrnCopies"), page);
    s.preview = set.pageBool(QStringLiteral("PrnPreview"), page);
    s.order = set.pageInt(QStringLiteral("Order"), page);
    s.sortSql = set.pageText(QStringLiteral("StrAutoSrtSQL"), page);
    s.sortName = set.pageText(QStringLiteral("AutoSrtSQLName"), page);
    s.minPart = set.pageBool(QStringLiteral("Min_Part"), page);
    s.defKolc1 = set.pageBool(QStringLiteral("DefKolc1"), page);
    s.autoCurs = set.pageBool(QStringLiteral("AutoCurs"), page);
    s.multiBreak = set.pageInt(QStringLiteral("MultiBreak"), page);
    s.multiSchool = set.pageBool(QStringLiteral("MultiSchool"), page);
    s.numbering = set.pageInt(QStringLiteral("SposobNumer"), page);
    s.autoPayment = set.pageBool(QStringLiteral("AutoHidOr"), page);
    // The report file is read even when a built-in form is chosen, so the struct has the last
    // saved file at hand.
    const TSaveConfig report = TSaveConfig::Create(DestWorkstation, QStringLiteral("ReportDoc"));
    const QString k = QString::number(PageReportType(page));
    s.reportPath = report.ReadString(QStringLiteral("Path") + k, {});
    s.reportName = report.ReadString(QStringLiteral("Name") + k, {});
    return s;
}

void ApplyFormSettings(TDocEntryModel &entry, int page, const TFormSettings &s, bool onlyPrint)
{
    TInpDocSettings &set = entry.settings;
    // Reverses the sign encoding of ReadFormSettings. The form number must be at least 1: with 0
    // the sign is lost and the outside form reads back as built-in form 1.
    set.setPageValue(QStringLiteral("FormaPrint"), page, s.outsideForm ? -s.builtInForm : s.builtInForm);
    set.setPageValue(QStringLiteral("NPrnCopies"), page, std::clamp(s.copies, 0, 1000));
    if (s.outsideForm)
        SaveFormChoice(PageReportType(page), s.reportPath, s.reportName);
    if (onlyPrint)
        return;
    set.setPageValue(QStringLiteral("Show_Art"), page, s.showArt);
    set.setPageValue(QStringLiteral("Show_Kolc"), page, s.showKolc);
    set.setPageValue(QStringLiteral("PrnPreview"), page, s.preview);
    set.setPageValue(QStringLiteral("Order"), page, s.order);
    set.setPageValue(QStringLiteral("StrAutoSrtSQL"), page, s.sortSql);
    set.setPageValue(QStringLiteral("AutoSrtSQLName"), page, s.sortName);
    set.setPageValue(QStringLiteral("Min_Part"), page, s.minPart);
    set.setPageValue(QStringLiteral("DefKolc1"), page, s.defKolc1);
    set.setPageValue(QStringLiteral("AutoCurs"), page, s.autoCurs);
    set.setPageValue(QStringLiteral("MultiBreak"), page, s.multiBreak);
    // The flag is kept only together with a nonzero multiBreak; with 0 it is stored as false
    // whatever the struct says.
    set.setPageValue(QStringLiteral("MultiSchool"), page, s.multiBreak != 0 && s.multiSchool);
    set.setPageValue(QStringLiteral("SposobNumer"), page, s.numbering);
    set.setPageValue(QStringLiteral("AutoHidOr"), page, page != PageAssembly && s.autoPayment);
}

void SaveFormChoice(int reportType, const QString &path, const QString &name)
{
    TSaveConfig report = TSaveConfig::Create(DestWorkstation, QStringLiteral("ReportDoc"));
    const QString k = QString::number(reportType);
    report.WriteString(QStringLiteral("Path") + k, path.left(144));
    report.WriteString(QStringLiteral("Name") + k, name);
}

// Splits the text at commas, checks each part and joins the checked parts anew. If KOLC_PREDM is a
// field, "KOLC_PREDM desc" gives "KOLC_PREDM DESC". The first bad part ends the check. An empty
// text or a doubled comma yields an empty part and is refused too, with an empty bad name.
std::optional<QString> CheckedSortOrder(const QString &orderBy, const mrl::data::DataSet &lines, QString *bad)
{
    // Anchored at both ends: a part is one identifier and at most one direction. Parentheses,
    // quotes, dots, expressions and additions such as NULLS LAST do not match.
    static const QRegularExpression item(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)(\\s+(ASC|DESC))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList checked;
    for (const QString &part : orderBy.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part);
        const mrl::data::Field *field = m.hasMatch() ? lines.findField(m.captured(1)) : nullptr;
        if (!field) {
            if (bad)
                *bad = part.trimmed();
            return std::nullopt;
        }
        checked << field->name() + (m.captured(3).isEmpty() ? QString() : QLatin1Char(' ') + m.captured(3).toUpper());
    }
    if (checked.isEmpty())
        return std::nullopt;
    return checked.join(QStringLiteral(", "));
}

// Positions 0 to 2 mean the same on every page; a page's own modes start at 3. With the empty last
// entry the list has 9 entries on the outgoing page, 6 on the incoming one, 7 in the default case,
// and on the bill page 6 with razbNUSch or 4 without.
QStringList SaveModeList(int page, bool razbNUSch)
{
    QStringList list{QStringLiteral("Запрашивать"), QStringLiteral("Сохранить и зарегистрировать"),
                     QStringLiteral("Не сохранять")};
    switch (page) {
    case PageOutgoing:
        list << utf8List({"Сохранить как архивную (вторичную)", "Сохранить как возвратную",
                          "Переместить на другой склад моей организации", "Переместить как возвратную",
                          "Переместить и израсходовать"});
        break;
    case PageBill:
        if (razbNUSch)
            list << utf8List({"Сохранить как учитываемый с учетом свободного остатка",
                              "То же с архивацией исходного документа"});
        break;
    case PageIncoming:
        list << utf8List({"Сохранить как архивную (вторичную)", "Сохранить как возвратную"});
        break;
    default:
        list << utf8List({"Сохранить как архивную (вторичную)", "Сохранить как возвратную",
                          "Сохранить с заполнением расходной накладной"});
        break;
    }
    list << QString();
    return list;
}

QStringList PaymentStepList()
{
    return utf8List({"Запрашивать", "Не отмечать полную оплату", "Отметить документ как полностью оплаченный",
                     "Ввод платежного документа сразу", "Отметить оплату и печатать чек"});
}

QStringList BillInvoiceList()
{
    return utf8List({"Запрашивать", "Списать из резерва весь товар по накладной", "Списать из резерва весь товар по счету",
                     "Оставить товар по счету в резерве", "Отменить сохранение"});
}

TSaveBehaviour ReadSaveBehaviour(const TDocEntryModel &entry, int page)
{
    const TInpDocSettings &set = entry.settings;
    TSaveBehaviour b;
    const int count = int(SaveModeList(page, set.windowBool(QStringLiteral("RazbNUSch"))).size());
    // A stored mode the page's list does not have reads as "Запрашивать".
    b.modePosition = set.pageInt(QStringLiteral("SMD"), page) + 1;
    // On the bill page a stored 3 means position 4: valid among the 6 entries while RazbNUSch is
    // on, but past the end of the 4 left when it is off, so it becomes 0.
    if (b.modePosition < 0 || b.modePosition >= count)
        b.modePosition = 0;
    b.payment = page == PageBill ? set.windowInt(QStringLiteral("OplD1")) : set.pageInt(QStringLiteral("OplD"), page);
    b.confirmBefore = set.pageBool(QStringLiteral("CBS"), page);
    b.confirmAfter = set.pageBool(QStringLiteral("CAS"), page);
    b.checkStockOnView = set.pageBool(QStringLiteral("CMPC"), page);
    return b;
}

void ApplySaveBehaviour(TDocEntryModel &entry, int page, const TSaveBehaviour &b)
{
    TInpDocSettings &set = entry.settings;
    // Stored one lower than the position: asking is -1, saving and registering 0, not saving 1.
    // ReadSaveBehaviour adds the 1 back.
    set.setPageValue(QStringLiteral("SMD"), page, b.modePosition - 1);
    if (page == PageBill)
        set.setWindowValue(QStringLiteral("OplD1"), b.payment);
    else
        set.setPageValue(QStringLiteral("OplD"), page, b.payment);
    set.setPageValue(QStringLiteral("CBS"), page, b.confirmBefore);
    set.setPageValue(QStringLiteral("CAS"), page, b.confirmAfter);
    set.setPageValue(QStringLiteral("CMPC"), page, b.checkStockOnView);
}

} // namespace tvrx
