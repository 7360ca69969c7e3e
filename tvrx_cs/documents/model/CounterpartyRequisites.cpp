/*
 * Puts a chosen organisation into a document as one of its two sides and lets the document follow
 * from that choice: discount, control term, contract, currency, signatories. ChosenOrg is the
 * shared record between the steps: CopyOrgRequisites or LookupOrgByValue fills it,
 * CopyOrgToDocSide writes it to the sender or recipient side, and ApplyCounterparty or
 * ApplyOwnFirm draws the consequences. Side 1 is the recipient and side 0 the sender; which of
 * them is the counterparty depends on the page. Choosing a counterparty may bring in an own firm
 * through the same record, so the counterparty is saved before and put back afterwards.
 */
#include "tvrx_cs/documents/model/CounterpartyRequisites.h"

#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/DocRequisites.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/db/Query.h"

#include <QDate>

#include <cstdlib>

namespace tvrx {

namespace {

// The columns of _PARTNER a typed look-up reads.
const char *const kOrgColumns =
    "N_USER, SKIDKAPRCNT, ADRES_USER, DOPRG_USER, REGIS_USER, NAME_USER, NAMEP_USER, BANK_USER, SCT_B_USER,"
    " SCT_2_USER, COD_B_USER, TOWNB_USER, PST_B_USER, OKONH_USER, OKPO_USER, TEL1_USER, TEL2_USER, FAX_USER,"
    " KREDIT, CP_1, CP_2, PRIMECH, KPP, DOST_ADRESS, VALUTA";

// Keys are put in capitals because the callers look columns up by capital names, whatever case the
// driver reports. If two columns share a name, the later one stays.
QVariantMap rowOf(mrl::db::Query &q)
{
    QVariantMap row;
    for (int i = 0; i < q.fieldCount(); ++i)
        row.insert(q.fields().at(i).name.toUpper(), q.value(i));
    return row;
}

// The first row of a statement, empty without one.
QVariantMap firstRow(mrl::db::Database &db, const QString &sql, const QVariantMap &params)
{
    mrl::db::Query q(db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    // An empty map stands for "no such row"; callers test it with isEmpty or read empty values
    // from it.
    return q.next() ? rowOf(q) : QVariantMap();
}

// The payer row's requisites that replace the organisation's.
struct TPayerText {
    // Pointer to the member to fill, which lets one loop copy the whole table.
    QString TChosenOrg::*member;
    const char *column;
    int capacity;
};
// Some columns are named differently in the payer row: the short name comes from N_USERPLAT and
// the address from UR_ADRESS. The phones are missing here because one column holds both and
// CopyOrgRequisites has to split it.
constexpr TPayerText kPayerTexts[] = {
    {&TChosenOrg::NAME_USER, "N_USERPLAT", 50},   {&TChosenOrg::NAMEP_USER, "NAMEP_USER", 110},
    {&TChosenOrg::ADRES_USER, "UR_ADRESS", 100},  {&TChosenOrg::BANK_USER, "BANK_USER", 100},
    {&TChosenOrg::TOWNB_USER, "TOWNB_USER", 28},  {&TChosenOrg::COD_B_USER, "COD_B_USER", 20},
    {&TChosenOrg::SCT_B_USER, "SCT_B_USER", 40},  {&TChosenOrg::SCT_2_USER, "SCT_2_USER", 40},
    {&TChosenOrg::PST_B_USER, "PST_B_USER", 12},  {&TChosenOrg::OKONH_USER, "OKONH_USER", 20},
    {&TChosenOrg::OKPO_USER, "OKPO_USER", 20},    {&TChosenOrg::KPP, "KPP", 20},
    {&TChosenOrg::DOST_ADRESS, "DOST_ADRESS", 255},
};

} // namespace

// The two roles to offer, the expected one first: on an outgoing page an own firm starts as
// supplier and a foreign organisation as receiver. Tag 0 is the receiver throughout, tag 1 the
// payer or supplier.
std::array<TOrgRoleItem, 2> OrgRoleItems(int page, bool own)
{
    const QString payer = QStringLiteral("Организация-плательщик"), receiver = QStringLiteral("Организация-получатель"),
                  supplier = QStringLiteral("Организация-поставщик");
    if (page == PageBill)
        return own ? std::array<TOrgRoleItem, 2>{{{receiver, 0}, {payer, 1}}}
                   : std::array<TOrgRoleItem, 2>{{{payer, 1}, {receiver, 0}}};
    if (own != (page == PageOutgoing))
        return {{{receiver, 0}, {supplier, 1}}};
    return {{{supplier, 1}, {receiver, 0}}};
}

// Turns a role tag into a document side. On a bill the payer (1) is side 1, the recipient side.
// Elsewhere the tag is reversed: receiver 0 gives side 1, supplier 1 gives side 0.
int OrgRoleSide(int page, int tag)
{
    return page == PageBill ? tag : std::abs(tag - 1);
}

// Agrees with isCounterpartySide after OrgRoleSide: on an outgoing page tag 0 becomes side 1, on a
// bill tag 1 stays side 1, and both are the counterparty's.
bool OrgRoleIsCounterparty(int page, int tag)
{
    return page == PageOutgoing ? tag == 0 : tag == 1;
}

// Reads the digits right after the first "гк-": "гк-15 дней" gives 15. Without the mark, or with
// anything but a digit straight after it, the result is -9999, which callers compare against as
// "no number". The mark is matched in small letters.
int ExtractGkNumber(const QString &text)
{
    const int at = text.indexOf(QStringLiteral("гк-"));
    if (at < 0)
        return -9999;
    int i = at + 3, n = 0;
    bool any = false;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        n = n * 10 + (text[i].unicode() - '0');
        any = true;
        ++i;
    }
    return any ? n : -9999;
}

// The tag is a document side here, not a role. True means that a row was taken into ChosenOrg; it
// does not tell whether the document accepted it, since the results of the later steps are not
// passed on.
bool TCounterparty::LookupOrgByValue(const QString &column, const QString &value, int tag)
{
    // The column comes from a fixed pair, never from input.
    const QString col = column.compare(QLatin1String("REGIS_USER"), Qt::CaseInsensitive) == 0 ? QStringLiteral("REGIS_USER")
                                                                                              : QStringLiteral("N_USER");
    // Codes are kept in capitals: a code typed in small letters finds its
    // organisation too, as on the case-blind server of old.
    const bool byCode = col == QLatin1String("N_USER");
    mrl::db::Query q(m_db, QStringLiteral("SELECT %1 FROM _PARTNER WHERE %2 = :v%3 ORDER BY N_USER")
                               .arg(QLatin1String(kOrgColumns), col,
                                    byCode ? QStringLiteral(" OR N_USER = :upper") : QString()));
    if (col == QLatin1String("REGIS_USER")) {
        bool ok = false;
        // REGIS_USER is compared as a number, so text that does not convert cannot match and is
        // reported as not found without running the query.
        const double number = value.trimmed().toDouble(&ok);
        if (!ok) {
            WarnEntry(QStringLiteral("Организация не найдена"));
            return false;
        }
        q.bind(QStringLiteral("v"), number);
    } else {
        q.bind(QStringLiteral("v"), value.trimmed());
        q.bind(QStringLiteral("upper"), value.trimmed().toUpper());
    }
    q.exec();
    QList<QVariantMap> rows;
    // Two rows are enough to tell a single match from several.
    while (q.next() && rows.size() < 2)
        rows << rowOf(q);
    if (rows.isEmpty()) {
        WarnEntry(QStringLiteral("Организация не найдена"));
        return false;
    }
    if (rows.size() > 1 &&
        AskEntry({QStringLiteral("Найдено несколько таких организаций. Подставить любую?"), TPromptKind::Warning,
                  {AnswerNo, AnswerOk}}) != AnswerOk)
        return false;
    // After the user accepted any of several, the second in N_USER order is taken.
    takeOrgRow(rows.size() > 1 ? rows[1] : rows[0]);
    // ApplyOrgChoice counts fields from 2 and takes the 2 off again: side 0 travels as field 2,
    // side 1 as field 3.
    ApplyOrgChoice(tag + 2);
    return true;
}

// Overwrites the fields from one _PARTNER row, cutting texts to their capacities. An empty map
// clears them, so nothing of the previous organisation survives in these fields when a code is not
// found.
void TCounterparty::takeOrgRow(const QVariantMap &r)
{
    TChosenOrg &o = ChosenOrg;
    auto text = [&](const char *name, int capacity) { return r.value(QLatin1String(name)).toString().left(capacity); };
    // The texts of the record with their capacities.
    const struct {
        QString TChosenOrg::*member;
        const char *column;
        int capacity;
    } texts[] = {
        {&TChosenOrg::N_USER, "N_USER", 8},          {&TChosenOrg::ADRES_USER, "ADRES_USER", 100},
        {&TChosenOrg::NAME_USER, "NAME_USER", 50},   {&TChosenOrg::NAMEP_USER, "NAMEP_USER", 110},
        {&TChosenOrg::BANK_USER, "BANK_USER", 100},  {&TChosenOrg::SCT_B_USER, "SCT_B_USER", 40},
        {&TChosenOrg::SCT_2_USER, "SCT_2_USER", 40}, {&TChosenOrg::COD_B_USER, "COD_B_USER", 20},
        {&TChosenOrg::TOWNB_USER, "TOWNB_USER", 28}, {&TChosenOrg::PST_B_USER, "PST_B_USER", 12},
        {&TChosenOrg::OKONH_USER, "OKONH_USER", 20}, {&TChosenOrg::OKPO_USER, "OKPO_USER", 20},
        {&TChosenOrg::TEL1_USER, "TEL1_USER", 20},   {&TChosenOrg::TEL2_USER, "TEL2_USER", 20},
        {&TChosenOrg::FAX_USER, "FAX_USER", 20},     {&TChosenOrg::KPP, "KPP", 20},
        {&TChosenOrg::DOST_ADRESS, "DOST_ADRESS", 255},
    };
    for (const auto &t : texts)
        o.*t.member = text(t.column, t.capacity);
    o.SKIDKAPRCNT = r.value(QStringLiteral("SKIDKAPRCNT")).toDouble();
    o.DOPRG_USER = r.value(QStringLiteral("DOPRG_USER")).toString();
    o.REGIS_USER = r.value(QStringLiteral("REGIS_USER")).toDouble();
    // A null KREDIT reads as 0 below, so this flag is what tells "no limit entered" from a limit
    // of zero.
    o.KreditSet = !r.value(QStringLiteral("KREDIT")).isNull();
    o.KREDIT = r.value(QStringLiteral("KREDIT")).toDouble();
    // Both contact columns are joined and then cut to 30 characters, so a long CP_1 can push CP_2
    // out; CP_2 is also kept whole below.
    o.Contacts = (text("CP_1", 255) + QLatin1Char(' ') + text("CP_2", 255)).trimmed().left(30);
    o.PRIMECH = r.value(QStringLiteral("PRIMECH")).toString();
    o.CP_2 = r.value(QStringLiteral("CP_2")).toString();
}

// Fills ChosenOrg from the organisation and, if one was chosen, lays the payer row over it. False
// comes back when the control term has run out and the choice is refused; the record then already
// holds the organisation's own requisites. An unknown code gives an empty record and True.
bool TCounterparty::CopyOrgRequisites(const QString &code, bool payerChosen, int payerRecNo)
{
    TChosenOrg &o = ChosenOrg;
    o.DOP1.clear();
    o.PayerRecNo = 0;
    const QVariantMap org = firstRow(m_db, QStringLiteral("SELECT %1 FROM _PARTNER WHERE N_USER = :c").arg(QLatin1String(kOrgColumns)),
                                     {{QStringLiteral("c"), code}});
    takeOrgRow(org);
    // takeOrgRow leaves VALUTA alone, so it is set here.
    o.VALUTA = org.value(QStringLiteral("VALUTA")).toString().left(12);
    const QVariantMap payer =
        payerChosen ? firstRow(m_db, QStringLiteral("SELECT * FROM _PARTNER_PL WHERE N_USER = :c AND RECNO_PARTPLAT = :r"),
                               {{QStringLiteral("c"), code}, {QStringLiteral("r"), payerRecNo}})
                    : QVariantMap();
    // Set by the row actually found, not by the request: a payer number without a row counts as no
    // payer.
    o.PayerChosen = !payer.isEmpty();
    if (!o.PayerChosen)
        return true;
    const int checkDate = m_entry.settings.windowInt(QStringLiteral("CheckDateDR"));
    const QDate term = payer.value(QStringLiteral("KNTRS_USER")).toDate();
    const QDate docDate =
        QDate::fromString(m_entry.header(m_entry.currentPage()).date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    // A term that falls on the document date still passes. If either date is empty or unreadable,
    // nothing is checked. CheckDateDR 1 asks the user, 2 and above refuses.
    if (checkDate > 0 && term.isValid() && docDate.isValid() && term < docDate) {
        if (checkDate >= 2) {
            ErrorEntry(QStringLiteral("Контрольный срок истек!"));
            return false;
        }
        if (AskEntry({QStringLiteral("Контрольный срок истек! Продолжить?"), TPromptKind::Warning, {AnswerNo, AnswerOk}}) !=
            AnswerOk)
            return false;
    }
    // With SLCTSPRKTK an empty payer value keeps the organisation's.
    const bool keepEmpty = m_entry.env.specialMode;
    const auto put = [keepEmpty](QString &member, const QString &value) {
        if (!value.isEmpty() || !keepEmpty)
            member = value;
    };
    // Must come after takeOrgRow, whose values these replace.
    for (const TPayerText &t : kPayerTexts)
        put(o.*t.member, payer.value(QLatin1String(t.column)).toString().left(t.capacity));
    const QString phones = payer.value(QStringLiteral("TELEFON")).toString();
    // "111,222" gives the phones 111 and 222. Without a comma the first 20 characters are the
    // first phone and the next 20 the second.
    const int comma = phones.indexOf(QLatin1Char(','));
    put(o.TEL1_USER, (comma >= 0 ? phones.left(comma) : phones).left(20));
    put(o.TEL2_USER, (comma >= 0 ? phones.mid(comma + 1) : phones.mid(20)).left(20));
    // A stop mark is not replaced by the payer's contract, because ApplyCounterparty recognises a
    // stopped organisation by this very field.
    if (m_entry.settings.windowBool(QStringLiteral("DopRgFromDopContr")) && o.DOPRG_USER != QString::fromUtf8(kStopMark))
        put(o.DOPRG_USER, payer.value(QStringLiteral("KONTRAKT")).toString());
    o.DOP1 = payer.value(QStringLiteral("DOP1")).toString();
    o.PayerRecNo = payer.value(QStringLiteral("RECNO_PARTPLAT")).toInt();
    return true;
}

// Entry for a role picked by tag; ChosenOrg must be filled beforehand. The copy comes first
// because ApplyCounterparty may refuse and clear the recipient, which a later copy would write
// back.
void TCounterparty::ApplyOrgRole(int tag)
{
    const int page = m_entry.currentPage();
    CopyOrgToDocSide(OrgRoleSide(page, tag));
    if (OrgRoleIsCounterparty(page, tag))
        ApplyCounterparty();
    else
        ApplyOwnFirm();
}

// Text that cannot be looked up opens the register and returns False, which here means "not
// decided yet" rather than "not found".
bool TCounterparty::LookupTypedOrg(const QString &text, int tag)
{
    const QString typed = text.trimmed();
    const int by = m_entry.settings.windowInt(QStringLiteral("SearchOrgBy"));
    if (!TypedTextLooksUp(typed)) {
        // the register decides, once the user has chosen there
        if (openRegister)
            openRegister(tag);
        return false;
    }
    const bool taken = LookupOrgByValue(by == 2 ? QStringLiteral("REGIS_USER") : QStringLiteral("N_USER"), typed, tag);
    // The name typed no longer belongs to the code stored before, so a failed look-up of the
    // counterparty drops that code. An own firm that is not found leaves it alone.
    if (!taken && isCounterpartySide(tag))
        m_entry.doc.values(m_entry.currentPage()).OrgCode.clear();
    return taken;
}

// SearchOrgBy 2 accepts any non-empty text, 1 accepts up to 8 characters, the length N_USER is cut
// to in takeOrgRow. With other settings nothing typed is looked up.
bool TCounterparty::TypedTextLooksUp(const QString &text) const
{
    const QString typed = text.trimmed();
    const int by = m_entry.settings.windowInt(QStringLiteral("SearchOrgBy"));
    return !typed.isEmpty() && (by == 2 || (by == 1 && typed.size() <= 8));
}

// Up to PageBill the counterparty stands on the recipient side, on later pages on the sender side.
bool TCounterparty::isCounterpartySide(int side) const
{
    const int page = m_entry.currentPage();
    return page <= PageBill ? side > 0 : side <= 0;
}

// Same path as ApplyOrgRole, but starting from a field number, and with the same need to copy
// before applying.
void TCounterparty::ApplyOrgChoice(int field)
{
    const int side = field - 2;
    CopyOrgToDocSide(side);
    if (isCounterpartySide(side))
        ApplyCounterparty();
    else
        ApplyOwnFirm();
}

// Expects the own firm in ChosenOrg, since the contact persons are searched by its N_USER. Pages
// other than bills are left as they are.
void TCounterparty::ApplyOwnFirm()
{
    const int page = m_entry.currentPage();
    if (page != PageBill || !signatoriesFromCrm)
        return;
    // The bill's signatories: the own firm's director and accountant among its CRM contact persons.
    const auto person = [this](const QString &code) {
        // With several people of one code the first by name signs.
        const QVariantMap row = firstRow(m_db,
                                         QStringLiteral("SELECT PP_POSITION, PP_NAME FROM CRM_PARTNER_PEOPLE"
                                                        " WHERE PP_PL_N_USER = :n AND PP_TYPE = :t AND PP_CODE = :c"
                                                        " ORDER BY PP_NAME"),
                                         {{QStringLiteral("n"), ChosenOrg.N_USER},
                                          {QStringLiteral("t"), QStringLiteral("И")},
                                          {QStringLiteral("c"), code}});
        // No row gives an empty optional and the header keeps its signatory; a row with blank
        // fields gives an empty text, which does overwrite it. Position and name are joined by a
        // space.
        return row.isEmpty() ? std::optional<QString>()
                             : std::optional<QString>((row.value(QStringLiteral("PP_POSITION")).toString().trimmed() +
                                                       QLatin1Char(' ') + row.value(QStringLiteral("PP_NAME")).toString().trimmed())
                                                          .trimmed());
    };
    TPageHeader &h = m_entry.header(page);
    if (const std::optional<QString> director = person(QStringLiteral("ДИР")))
        h.director = *director;
    if (const std::optional<QString> accountant = person(QStringLiteral("БУХ")))
        h.accountant = *accountant;
}

// Writes ChosenOrg to one side of the document. Both refusals come before the first write to their
// side, so after False the header and requisites are as they were.
bool TCounterparty::CopyOrgToDocSide(int side)
{
    const int page = m_entry.currentPage();
    const TChosenOrg &o = ChosenOrg;
    // With this right denied a counterparty may not go in with its main requisites; a payer row
    // must have been chosen. Own firms are exempt.
    if (!o.PayerChosen && isCounterpartySide(side) && denied(QStringLiteral("OuterOrgMainRekv"))) {
        WarnEntry(QStringLiteral("Должны быть доп.реквизиты!"));
        return false;
    }
    TRequisites &r = m_entry.doc.values(page).requisites;
    TPageHeader &h = m_entry.header(page);
    if (side > 0) {
        // The header prefers the short name and falls back on the full one; POLCH_POR on the
        // sender side does the reverse.
        h.recipient = o.NAME_USER.isEmpty() ? o.NAMEP_USER : o.NAME_USER;
        const std::pair<const char *, const QString *> to[] = {
            {"PLATEL_POR", &o.NAMEP_USER}, {"L_ADRESS_P", &o.ADRES_USER}, {"L_BANK_POR", &o.BANK_USER},
            {"L_TOWN_POR", &o.TOWNB_USER}, {"L_COD_POR", &o.COD_B_USER},  {"L_DEB_POR", &o.SCT_B_USER},
            {"L_DEB2_POR", &o.SCT_2_USER}, {"L_TEL1_PLA", &o.TEL1_USER},  {"L_TEL2_PLA", &o.TEL2_USER},
            {"L_FAX_PLAT", &o.FAX_USER},   {"L_INN_POR", &o.PST_B_USER},  {"L_OKONH", &o.OKONH_USER},
            {"L_OKPO_POR", &o.OKPO_USER},  {"L_KPP", &o.KPP}};
        for (const auto &[column, value] : to)
            r.setText(QLatin1String(column), *value);
        r.setText(QStringLiteral("G_POL_POR"), o.DOST_ADRESS.left(150));
    } else {
        // The mark was left by chooseOwnFirmByMark for this page. While it is empty, or the bill
        // has no recipient yet, an own firm is accepted without comparison.
        const QString &mark = m_dop1Mark.at(std::size_t(page));
        if (page == PageBill && m_entry.settings.windowBool(QStringLiteral("MyOrgDOP1")) && !h.recipient.isEmpty() &&
            !mark.isEmpty() && mark != o.DOP1) {
            WarnEntry(QStringLiteral("Организация должна быть с признаком ") + mark);
            return false;
        }
        h.sender = o.NAME_USER;
        const std::pair<const char *, const QString *> from[] = {
            {"C_ADRESS_P", &o.ADRES_USER}, {"C_BANK_POR", &o.BANK_USER}, {"C_TOWN_POR", &o.TOWNB_USER},
            {"C_COD_POR", &o.COD_B_USER},  {"C_CR1_POR", &o.SCT_B_USER}, {"C_CR2_POR", &o.SCT_2_USER},
            {"C_TEL1_POR", &o.TEL1_USER},  {"C_TEL2_POR", &o.TEL2_USER}, {"C_FAX_POR", &o.FAX_USER},
            {"C_INN_POR", &o.PST_B_USER},  {"C_OKONH", &o.OKONH_USER},   {"C_OKPO_POR", &o.OKPO_USER},
            {"C_KPP", &o.KPP}};
        r.setText(QStringLiteral("POLCH_POR"), o.NAMEP_USER.isEmpty() ? o.NAME_USER : o.NAMEP_USER);
        for (const auto &[column, value] : from)
            r.setText(QLatin1String(column), *value);
        // The own firm's OKONH "1" sells for cash.
        if (page <= PageBill && m_entry.settings.windowBool(QStringLiteral("OKONH2Nal")))
            h.cash = o.OKONH_USER.trimmed() == QLatin1String("1");
    }
    return true;
}

// Draws the consequences of the counterparty in ChosenOrg. The refusals, for a stopped
// organisation and for debts, stand before discount, term, contract and currency are changed; both
// clear the recipient and return False.
bool TCounterparty::ApplyCounterparty()
{
    const int page = m_entry.currentPage();
    const TChosenOrg &o = ChosenOrg;
    TPageHeader &h = m_entry.header(page);
    if (o.DOPRG_USER == QString::fromUtf8(kStopMark)) {
        bool warn = false;
        // A bill warns about a stopped organisation whatever the rights; an outgoing page warns if
        // either right is denied, other pages look at CORR_StopListOrg alone.
        if (page == PageBill)
            warn = true;
        else if (page == PageOutgoing)
            warn = denied(QStringLiteral("CORR_StopListOrg")) || denied(QStringLiteral("RshStopOrg"));
        else
            warn = denied(QStringLiteral("CORR_StopListOrg"));
        if (warn) {
            WarnEntry(QStringLiteral("Организация имеет признак \"СТОП\""));
            // After the warning an outgoing page refuses outright. The other pages refuse if
            // SchStopOrg is denied and otherwise go on.
            if (page == PageOutgoing || denied(QStringLiteral("SchStopOrg"))) {
                h.recipient.clear();
                return false;
            }
        }
    }
    TDocValues &v = m_entry.doc.values(page);
    TPageState &st = m_entry.doc.state(page);
    const TInpDocSettings &set = m_entry.settings;
    const QString previousCode = v.OrgCode;
    // Stored before the debt check, which is handed nothing but the page; the old code is kept to
    // be put back on refusal.
    v.OrgCode = o.N_USER;
    // A bill to a counterparty over its debt limits is not drawn up.
    if (page == PageBill && m_entry.debtCheck) {
        const bool creditSet = v.CreditSet;
        // Lent to the check for one call: the document's own CreditSet returns whether or not the
        // bill is refused.
        v.CreditSet = o.KreditSet;
        const bool refused = m_entry.debtCheck(page);
        v.CreditSet = creditSet;
        if (refused) {
            v.OrgCode = previousCode;
            h.recipient.clear();
            return false;
        }
    }
    // A discount is a negative markup: SKIDKAPRCNT 5 gives -5.
    st.LineMarkup = -o.SKIDKAPRCNT;
    if (page <= PageBill)
        st.CounterpartyDiscount = -o.SKIDKAPRCNT;
    if (set.windowBool(QStringLiteral("ZagrInf")))
        h.info = o.Contacts;
    // The control term by the organisation's own term (KSfromRegN); a term
    // that is no number leaves the term as it was.
    if (const int byOrg = set.windowInt(QStringLiteral("KSfromRegN")); byOrg > 0 && page <= PageIncoming) {
        std::optional<int> days;
        if (byOrg == 2) {
            bool ok = false;
            // Way 2 reads the days from DOPRG_USER; text there that is no whole number leaves days
            // empty, and CalcControlDate is not called.
            const int n = o.DOPRG_USER.trimmed().toInt(&ok);
            if (ok)
                days = n;
        } else if (byOrg == 3) {
            const int gk = ExtractGkNumber(o.PRIMECH);
            days = gk == -9999 ? std::nullopt : std::optional<int>(gk);
        } else {
            days = int(o.REGIS_USER);
        }
        // Way 3 calls even without a number and passes the empty value on.
        if (days || byOrg == 3)
            CalcControlDate(m_entry, page, 2, days);
    }
    // An empty VALUTA means that the page calculates in roubles.
    if (set.windowBool(QStringLiteral("RubValOrg")))
        h.inRoubles = o.VALUTA.trimmed().isEmpty();
    const int contrFromDopRg = set.windowInt(QStringLiteral("ContrFromDopRg"));
    // A setting of 2 applies to every page, any other positive one to bills. The text may already
    // be the payer's contract, if CopyOrgRequisites put it into DOPRG_USER. It is set before
    // repriceLines, so lines are repriced with the new contract in place.
    if (contrFromDopRg == 2 || (contrFromDopRg > 0 && page == PageBill))
        m_entry.doc.setComboText(page, TGoodsDocument::ComboText::Contract, o.DOPRG_USER);
    // The lines already there are priced for the new counterparty.
    if (repriceLines && !m_entry.doc.isEmpty(page))
        repriceLines(page);
    if (const int typCont = set.windowInt(QStringLiteral("TypCont2Inf")); typCont == 1 || (typCont >= 2 && page <= PageBill))
        m_entry.doc.setComboText(page, TGoodsDocument::ComboText::WhereLearned, o.CP_2);
    // A later own-firm choice by mark can replace both names again through ApplyOwnFirm.
    if (page == PageBill && m_entry.env.tmpInterface == -3) {
        h.director = o.CP_2;
        h.accountant = o.PRIMECH;
    }
    // The link belonged to the former counterparty. GkNumber becomes -9999 when the remark has no
    // number.
    v.CrmLink = {};
    v.GkNumber = ExtractGkNumber(o.PRIMECH);
    st.Saved = false;
    if (afterChoice)
        afterChoice(page);
    // The own firm that serves the counterparty.
    if (page <= PageBill && set.windowBool(QStringLiteral("Valut2MyOrg")) && !o.VALUTA.trimmed().isEmpty()) {
        // The look-up below fills ChosenOrg with the own firm, so the counterparty is set aside
        // and restored. Side 0 is the own firm's on these pages, so the look-up leads to
        // ApplyOwnFirm and does not come back into this method.
        const TChosenOrg counterparty = ChosenOrg;
        h.sender = o.VALUTA.trimmed();
        LookupTypedOrg(h.sender, 0);
        ChosenOrg = counterparty;
    } else if (page == PageBill && set.windowBool(QStringLiteral("MyOrgDOP1"))) {
        chooseOwnFirmByMark();
    }
    return true;
}

// Finds the own firm whose payer row bears the same DOP1 as the counterparty's first payer row and
// makes it the bill's sender. Expects the counterparty in ChosenOrg and leaves it there.
void TCounterparty::chooseOwnFirmByMark()
{
    const int page = m_entry.currentPage();
    QString &mark = m_dop1Mark.at(std::size_t(page));
    // Cleared before the look-up below: CopyOrgToDocSide would otherwise hold the incoming firm
    // against the mark of the previous counterparty and could refuse it.
    mark.clear();
    const QString dop1 = m_db.scalar(QStringLiteral("SELECT DOP1 FROM _PARTNER_PL WHERE N_USER = :c ORDER BY RECNO_PARTPLAT"),
                                     {{"c", ChosenOrg.N_USER}})
                             .toString();
    if (dop1.isEmpty()) {
        // Without a mark the bill is the firm's own that keeps the books.
        m_entry.header(page).sender = m_entry.env.ownFirmName;
        const TChosenOrg books = CurrentOrgRequisites();
        StoreDocRequisites(m_entry.doc.values(page), &books);
        return;
    }
    const QVariantMap own = firstRow(m_db,
                                     QStringLiteral("SELECT L.* FROM _PARTNER_PL L JOIN _PARTNER P ON P.N_USER = L.N_USER"
                                                    " WHERE P.MY_ORGANIZ = :own AND L.DOP1 = :d ORDER BY L.N_USER, L.RECNO_PARTPLAT"),
                                     {{QStringLiteral("own"), QStringLiteral("Я")}, {QStringLiteral("d"), dop1}});
    // No own firm bears the mark: the sender stays and the page's mark remains empty, so a firm
    // chosen by hand is not compared.
    if (own.isEmpty())
        return;
    // The own firm comes in as if its code were typed into "От кого".
    const TChosenOrg counterparty = ChosenOrg;
    LookupOrgByValue(QStringLiteral("N_USER"), own.value(QStringLiteral("N_USER")).toString(), 0);
    // Set after the look-up, from here on binding any own firm chosen for this bill.
    mark = dop1;
    // Its payer row's requisites over the side (with SLCTSPRKTK empty ones skipped).
    TRequisites &r = m_entry.doc.values(page).requisites;
    const std::pair<const char *, const char *> sides[] = {
        {"NAMEP_USER", "POLCH_POR"}, {"BANK_USER", "C_BANK_POR"}, {"SCT_B_USER", "C_CR1_POR"},
        {"SCT_2_USER", "C_CR2_POR"}, {"COD_B_USER", "C_COD_POR"}, {"TOWNB_USER", "C_TOWN_POR"},
        {"PST_B_USER", "C_INN_POR"}, {"OKONH_USER", "C_OKONH"},   {"OKPO_USER", "C_OKPO_POR"},
        {"UR_ADRESS", "C_ADRESS_P"}, {"KPP", "C_KPP"}};
    const bool skipEmpty = m_entry.env.specialMode;
    const QString name = own.value(QStringLiteral("N_USERPLAT")).toString();
    if (!name.isEmpty() || !skipEmpty)
        m_entry.header(page).sender = name;
    // These go over the main requisites the look-up has just written, so the order of the two
    // matters. Outside special mode an empty payer value blanks the field.
    for (const auto &[column, side] : sides) {
        const QString value = own.value(QLatin1String(column)).toString();
        if (!value.isEmpty() || !skipEmpty)
            r.setText(QLatin1String(side), value);
    }
    // Callers go on with the counterparty, not with the firm looked up here.
    ChosenOrg = counterparty;
}

// Tag 5 also drops the stored code, since edited text need not match that organisation any more;
// any edit marks the page unsaved.
void TCounterparty::PartyFieldEdited(int tag)
{
    if (tag == 5)
        m_entry.doc.values(m_entry.currentPage()).OrgCode.clear();
    m_entry.doc.state(m_entry.currentPage()).Saved = false;
}

// Besides answering, it warns the user itself, so callers need no message of their own. A contract
// of blanks counts as missing. Outgoing pages and bills have separate rights, and on other pages a
// contract is not demanded.
bool TCounterparty::ContractMissing() const
{
    const int page = m_entry.currentPage();
    if (!m_entry.doc.comboText(page, TGoodsDocument::ComboText::Contract).trimmed().isEmpty())
        return false;
    const bool missing = (page == PageOutgoing && denied(QStringLiteral("InpWithoutContrR"))) ||
                         (page == PageBill && denied(QStringLiteral("InpWithoutContrS")));
    if (missing)
        WarnEntry(QStringLiteral("Не задан контракт!"));
    return missing;
}

} // namespace tvrx
