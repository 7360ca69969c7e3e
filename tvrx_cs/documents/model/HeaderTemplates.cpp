/*
 * Moves the current page's header between a document and an ini section in both directions, driven
 * by tables that pair a key with the member, combo or requisite it stands for. Loading ends with
 * the registration numbers, which look a side up in _PARTNER and overwrite what the earlier keys
 * put there, so the order of its steps matters. Saving walks the same tables, so a row added to
 * one is both written and read back. A key that fails is passed over on load; on save the
 * remaining keys are still written and the first failure is raised at the end.
 */
#include "tvrx_cs/documents/model/HeaderTemplates.h"

#include "client/ConfigType.h"
#include "client/TextRoutines.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>

namespace tvrx {

namespace {

const QString kSection = QStringLiteral("1");
constexpr char16_t kUnchanged = 0x00A0;

using CT = TGoodsDocument::ComboText;

// The page's text controls in the order they are read and written.
struct TemplateText {
    THeaderItem item;
    // A pointer to member, so one table serves both the load, which assigns through it, and the
    // save, which reads through it.
    QString TPageHeader::*field;
    bool billHasIt; // the bill page keeps no account, through-whom or basis
};
const TemplateText kTexts[] = {
    {THeaderItem::Date, &TPageHeader::date, true},
    {THeaderItem::ControlTerm, &TPageHeader::controlTerm, true},
    {THeaderItem::Account, &TPageHeader::account, false},
    {THeaderItem::Number, &TPageHeader::number, true},
    {THeaderItem::NumberSuffix, &TPageHeader::suffix, true},
    {THeaderItem::ByBill, &TPageHeader::byBill, true},
    {THeaderItem::Recipient, &TPageHeader::recipient, true},
    {THeaderItem::Sender, &TPageHeader::sender, true},
    {THeaderItem::ThroughWhom, &TPageHeader::throughWhom, false},
    {THeaderItem::Basis, &TPageHeader::basis, false},
    {THeaderItem::Info, &TPageHeader::info, true},
};

struct TemplateCombo {
    THeaderItem item;
    CT which;
};
// Combo texts have no TPageHeader member here; they are read and set through the document by page
// and kind.
const TemplateCombo kCombos[] = {
    {THeaderItem::Contract, CT::Contract},
    {THeaderItem::WhereLearned, CT::WhereLearned},
    {THeaderItem::OperationKind, CT::OperationKind},
};

// The additional information, widths as the document keeps them.
struct TemplateInfo {
    const char *key;
    QString TDocAdditionalInfo::*field;
    int width;
};
// These keys carry no page-dependent control name, so a template saved on one page fills them on
// any other. The width cuts the text on load and on save alike.
const TemplateInfo kInfo[] = {
    {"OTGRDATE", &TDocAdditionalInfo::OTGRDATE, 20},   {"TOWN_OTPR", &TDocAdditionalInfo::TOWN_OTPR, 20},
    {"STATION_OTPR", &TDocAdditionalInfo::STATION_OTPR, 60}, {"N_ZD_NAKL", &TDocAdditionalInfo::N_ZD_NAKL, 20},
    {"SCH_DATE", &TDocAdditionalInfo::SCH_DATE, 20},   {"OPLTDATE", &TDocAdditionalInfo::OPLTDATE, 20},
    {"NAME_TVR", &TDocAdditionalInfo::NAME_TVR, 20},   {"OTDELDATE", &TDocAdditionalInfo::OTDELDATE, 20},
    {"VOZVRDATE", &TDocAdditionalInfo::VOZVRDATE, 20}, {"SCLADDATE", &TDocAdditionalInfo::SCLADDATE, 20},
};

// The requisites of the two sides: the key's middle part, the requisite of
// the receiving (L_) and of the sending (C_) side, and the _PARTNER column
// that fills it from the register. The capacity of the requisite is the width.
struct TemplateSide {
    const char *part;
    const char *receiving;
    const char *sending;
    const char *orgColumn;
};
// The key part and the _PARTNER column are not always the same name: COD_USER is filled from
// COD_B_USER, Crd1_USER from SCT_B_USER, INN_User from PST_B_USER. Keep the columns in step with
// the SELECT in fillSide; one missing there would read as empty text.
const TemplateSide kSides[] = {
    {"NAMEP_USER", "PLATEL_POR", "POLCH_POR", "NAMEP_USER"}, {"ADRES_USER", "L_ADRESS_P", "C_ADRESS_P", "ADRES_USER"},
    {"BANK_USER", "L_BANK_POR", "C_BANK_POR", "BANK_USER"},  {"TOWNB_USER", "L_TOWN_POR", "C_TOWN_POR", "TOWNB_USER"},
    {"COD_USER", "L_COD_POR", "C_COD_POR", "COD_B_USER"},    {"Crd1_USER", "L_DEB_POR", "C_CR1_POR", "SCT_B_USER"},
    {"Crd2_USER", "L_DEB2_POR", "C_CR2_POR", "SCT_2_USER"},  {"TEL1_USER", "L_TEL1_PLA", "C_TEL1_POR", "TEL1_USER"},
    {"TEL2_USER", "L_TEL2_PLA", "C_TEL2_POR", "TEL2_USER"},  {"FAX_USER", "L_FAX_PLAT", "C_FAX_POR", "FAX_USER"},
    {"INN_User", "L_INN_POR", "C_INN_POR", "PST_B_USER"},    {"OKONH_User", "L_OKONH", "C_OKONH", "OKONH_USER"},
    {"OKPO_User", "L_OKPO_POR", "C_OKPO_POR", "OKPO_USER"},
};

// Requisites outside the two sides.
const std::pair<const char *, const char *> kOtherRequisites[] = {
    {"G_Otp_User", "G_OTPR_POR"},
    {"G_Pol_User", "G_POL_POR"},
    {"N_Doc_User", "N_PR_DOC"},
};

// For the first row of kSides this gives "L_NAMEP_USER" when receiving, stored in PLATEL_POR, and
// "C_NAMEP_USER" when sending, stored in POLCH_POR.
QString sideKey(bool receiving, const TemplateSide &s)
{
    return QLatin1String(receiving ? "L_" : "C_") + QLatin1String(s.part);
}

// The key's text; empty when it is absent or marks "unchanged".
std::optional<QString> templateText(const mrl::IniFile &ini, const QString &key)
{
    try {
        std::optional<QString> v = ini.value(kSection, key);
        // The whole value is compared, so a no-break space inside a longer text is ordinary
        // content. An empty value is returned as present, which is how a template clears a field.
        if (!v || *v == QString(QChar(kUnchanged)))
            return std::nullopt;
        return v;
    } catch (const mrl::Error &) { // one bad key is passed over
        return std::nullopt;
    }
}

// Target is touched only when the key yields a text. Width 0 means no cut.
void applyText(const mrl::IniFile &ini, const QString &key, QString &target, int width = 0)
{
    if (key.isEmpty())
        return;
    if (const std::optional<QString> v = templateText(ini, key))
        target = width > 0 ? v->left(width) : *v;
}

// A side of the document from the organisation of RegNumber: its name in
// the side's field, its requisites in the side's buffers and, when the side
// is the counterparty's, its code as the document's organisation. No such
// organisation: the side's name and requisites become empty.
void fillSide(TDocEntryModel &entry, int page, bool receiving, const QString &regNumber, mrl::db::Database &db)
{
    QVariantMap org;
    bool ok = false;
    // A number that does not parse skips the query and leaves org empty, which then clears the
    // side just as an unknown number does.
    const double number = regNumber.trimmed().toDouble(&ok);
    if (ok) {
        // Several organisations may share a registration number; the ordering makes the one with
        // the lowest N_USER win.
        mrl::db::Query q(db, QStringLiteral("SELECT N_USER, NAME_USER, NAMEP_USER, ADRES_USER, BANK_USER, TOWNB_USER,"
                                            " COD_B_USER, SCT_B_USER, SCT_2_USER, TEL1_USER, TEL2_USER, FAX_USER,"
                                            " PST_B_USER, OKONH_USER, OKPO_USER FROM _PARTNER WHERE REGIS_USER = :r"
                                            " ORDER BY N_USER"));
        q.bind(QStringLiteral("r"), number);
        q.exec();
        if (q.next())
            for (int i = 0; i < q.fieldCount(); ++i)
                org.insert(q.fields().at(i).name.toUpper(), q.value(i));
    }
    // Column names went into the map in upper case, so lookups here must be upper case too. A
    // column not in the map gives empty text.
    const auto text = [&](const char *column) { return org.value(QLatin1String(column)).toString().trimmed(); };
    TPageHeader &h = entry.header(page);
    (receiving ? h.recipient : h.sender) = text("NAME_USER").left(HeaderItemInfo(THeaderItem::Recipient).width);
    TDocValues &values = entry.doc.values(page);
    for (const TemplateSide &s : kSides)
        values.requisites.setText(QLatin1String(receiving ? s.receiving : s.sending), text(s.orgColumn));
    // On the outgoing and bill pages the counterparty is the receiver, on the others the sender.
    // On PageIncoming a receiving side gives true == false, so OrgCode stays as it is, while the
    // sending side gives false == false and sets it.
    const bool counterparty = receiving == (page == PageOutgoing || page == PageBill);
    if (counterparty)
        values.OrgCode = text("N_USER").left(8);
}

} // namespace

QString NewDocTemplatePath()
{
    return Config().clientFolder + QStringLiteral("/ini_nakl.ini");
}

void LoadDocTemplate(TDocEntryModel &entry, const QString &path, mrl::db::Database db)
{
    if (!QFileInfo(path).isFile())
        return;
    const mrl::IniFile ini(QFileInfo(path).absoluteFilePath());
    const int page = entry.currentPage();
    if (page < 0)
        return;
    TPageHeader &h = entry.header(page);
    TDocValues &values = entry.doc.values(page);

    // The radio groups take an item index; one past their two items is passed over.
    const std::pair<THeaderItem, bool TPageHeader::*> radios[] = {
        {THeaderItem::PaymentForm, &TPageHeader::cash},
        {THeaderItem::Accounted, &TPageHeader::accounted},
        {THeaderItem::Calculation, &TPageHeader::inRoubles},
    };
    // Item 0 stands for true and item 1 for false. An absent key reads as -1 and, like 2 or more,
    // leaves the field alone.
    for (const auto &[item, field] : radios) {
        const int index = ini.readInteger(kSection, HeaderControlName(item, page), -1);
        if (index == 0 || index == 1)
            h.*field = index == 0;
    }
    for (const TemplateText &t : kTexts)
        if (page != PageBill || t.billHasIt)
            applyText(ini, HeaderControlName(t.item, page), h.*(t.field), HeaderItemInfo(t.item).width);
    // SaveDocTemplate writes these two keys from any page, but they are taken over only when the
    // bill page is current.
    if (page == PageBill) {
        applyText(ini, QStringLiteral("EditSchDir"), h.director, 75);
        applyText(ini, QStringLiteral("EditSchBuhg"), h.accountant, 75);
    }
    for (const TemplateCombo &c : kCombos)
        if (const std::optional<QString> v = templateText(ini, HeaderControlName(c.item, page)))
            entry.doc.setComboText(page, c.which, v->left(HeaderItemInfo(c.item).width));

    for (const TemplateInfo &i : kInfo)
        applyText(ini, QLatin1String(i.key), values.AdditionalInfo.*(i.field), i.width);
    // Must come before the registration numbers below, since fillSide may replace the code with
    // that of the organisation it finds.
    applyText(ini, QStringLiteral("Sokr"), values.OrgCode, 8);
    for (bool receiving : {true, false})
        for (const TemplateSide &s : kSides)
            if (const std::optional<QString> v = templateText(ini, sideKey(receiving, s)))
                values.requisites.setText(QLatin1String(receiving ? s.receiving : s.sending), *v);
    // The payment document number lives in two places, the requisite N_PR_DOC and PayDocNo; both
    // are set here so that they agree, the latter cut to 12 characters.
    for (const auto &[key, column] : kOtherRequisites)
        if (const std::optional<QString> v = templateText(ini, QLatin1String(key))) {
            values.requisites.setText(QLatin1String(column), *v);
            if (QLatin1String(column) == QLatin1String("N_PR_DOC"))
                values.PayDocNo = v->left(12);
        }
    // A present value that does not parse as a date gives today's date; an absent or "unchanged"
    // one leaves PayDocDate alone. SaveDocTemplate does not write this key, nor the two
    // registration numbers below.
    if (const std::optional<QString> v = templateText(ini, QStringLiteral("D_Doc_User"))) {
        QDateTime when;
        values.PayDocDate = TryParseDate(*v, when) ? when.date() : QDate::currentDate();
    }
    // Runs last so that the register's data wins over the names and requisites read above. A blank
    // number is skipped and does not clear the side, unlike one that matches no organisation.
    for (const auto &[key, receiving] : {std::pair{"KomuRegN", true}, std::pair{"OtKogoRegN", false}}) {
        const std::optional<QString> v = templateText(ini, QLatin1String(key));
        if (!v || v->trimmed().isEmpty())
            continue;
        // fillSide queries before it assigns anything, so a failed query leaves the side with the
        // values loaded so far, and the other side still gets its turn.
        try {
            fillSide(entry, page, receiving, *v, db);
        } catch (const mrl::Error &) { // the side stays as it was
        }
    }
}

void SaveDocTemplate(const TDocEntryModel &entry, const QString &path)
{
    const int page = entry.currentPage();
    if (page < 0)
        return;
    mrl::IniFile ini(QFileInfo(path).absoluteFilePath());
    QString failure;
    // Keeps the first message only and lets the remaining keys be written; the error is raised
    // after the last one.
    const auto write = [&](const QString &key, const QString &value) {
        try {
            ini.writeString(kSection, key, value);
        } catch (const mrl::Error &e) {
            if (failure.isEmpty())
                failure = e.message();
        }
    };
    const TPageHeader &h = entry.header(page);
    const TDocValues &values = entry.doc.values(page);
    // The inverse of the load: true is written as item "0", false as "1".
    write(HeaderControlName(THeaderItem::PaymentForm, page), h.cash ? QStringLiteral("0") : QStringLiteral("1"));
    write(HeaderControlName(THeaderItem::Accounted, page), h.accounted ? QStringLiteral("0") : QStringLiteral("1"));
    write(HeaderControlName(THeaderItem::Calculation, page), h.inRoubles ? QStringLiteral("0") : QStringLiteral("1"));
    // Texts are written uncut; the control's width is applied when they are loaded.
    for (const TemplateText &t : kTexts)
        if (page != PageBill || t.billHasIt)
            write(HeaderControlName(t.item, page), h.*(t.field));
    for (const TemplateCombo &c : kCombos)
        write(HeaderControlName(c.item, page), entry.doc.comboText(page, c.which));
    // Director and accountant come from the bill page whichever page is current, as the other
    // values do not.
    const TPageHeader &bill = entry.header(PageBill);
    write(QStringLiteral("EditSchDir"), bill.director);
    write(QStringLiteral("EditSchBuhg"), bill.accountant);
    for (const TemplateInfo &i : kInfo)
        write(QLatin1String(i.key), (values.AdditionalInfo.*(i.field)).left(i.width));
    write(QStringLiteral("Sokr"), values.OrgCode.left(8));
    for (bool receiving : {true, false})
        for (const TemplateSide &s : kSides)
            write(sideKey(receiving, s), values.requisites.text(QLatin1String(receiving ? s.receiving : s.sending)));
    // N_PR_DOC is written from the requisites, not from PayDocNo.
    for (const auto &[key, column] : kOtherRequisites)
        write(QLatin1String(key), values.requisites.text(QLatin1String(column)));
    // Keys written before or after the failed one are not rolled back, so the file may hold a
    // partly updated template.
    if (!failure.isEmpty())
        throw mrl::Error(QStringLiteral("Шаблон документа %1 не записан: %2").arg(path, failure));
}

} // namespace tvrx
