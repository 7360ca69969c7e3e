/*
 * Supplies the document register: its captions, access checks, cell colours and the model that
 * reads its rows. The page number 0..4 runs through nearly all of it and picks captions, rights
 * and columns. In the model, SetShownColumns and SetOrderColumn store choices that take effect at
 * the next Reopen, which builds one SELECT through selectList, reads rows and totals, and then
 * replaces the stored state. Lines afterwards reads one document's goods from the live or archive
 * table, whichever the last successful Reopen used.
 */
#include "tvrx_cs/registers/model/DocRegister.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

namespace tvrx {

QString RegisterTabCaption(int page)
{
    static const char *const captions[] = {"Все", "Расход.Накл.", "Счета", "Приход.Накл.", "Сборка "};
    return page >= 0 && page < RegisterPageCount ? QString::fromUtf8(captions[page]) : QString();
}

// The order of the entries matters: counted from 0, entry 4 is the sort by postcode, the value
// selectList compares RegisterSortOrder with.
QStringList RegisterSortEntries()
{
    return {QStringLiteral("По дате"),       QStringLiteral("По номеру"),         QStringLiteral("По организации"),
            QStringLiteral("По дате счета"), QStringLiteral("По индексу адреса"), QStringLiteral("По номеру ж/д накл")};
}

// An unset check allows everything within the known pages. Page 0 shows all kinds, so it needs its
// own right Nreestr and all four rights of the live or archive set; pages 1 to 4 need just their
// own, at index page - 1. Other page numbers are refused.
bool RegisterTabAllowed(int page, bool archive, const TRightCheck &allowed)
{
    static const char *const live[] = {"N14", "N22", "N18", "N104"};
    static const char *const archived[] = {"NARCRASHNAKL", "NARCSCHNAKL", "NARCPRIHNAKL", "NARCSBORNAKL"};
    auto ok = [&](const char *right) { return !allowed || allowed(QLatin1String(right)); };
    const char *const *rights = archive ? archived : live;
    if (page == 0) {
        if (!ok("Nreestr"))
            return false;
        for (int i = 0; i < 4; ++i)
            if (!ok(rights[i]))
                return false;
        return true;
    }
    return page >= 1 && page <= 4 && ok(rights[page - 1]);
}

QString RegisterRefusalText()
{
    return QStringLiteral("Этот реестр Вам недоступен");
}

// Works the other way round from RegisterTabAllowed: a refused right gives true. On page 0 one
// refused right of the three is enough, while page 4 has no such right and gives false. An unset
// check forces nothing.
bool RegisterAccountedForced(int page, const TRightCheck &allowed)
{
    auto no = [&](const char *right) { return allowed && !allowed(QLatin1String(right)); };
    switch (page) {
    case 0: return no("N86_only_uch_rsh") || no("N86_only_uch_sch") || no("N86_only_uch_prh");
    case 1: return no("N86_only_uch_rsh");
    case 2: return no("N86_only_uch_sch");
    case 3: return no("N86_only_uch_prh");
    default: return false;
    }
}

// Builds the heading as a base text for the page plus suffixes in a fixed order. Page 1 with
// archive, archiveTtn and archiveView 1 gives "Реестр расходных накладных с типом операции
// ТТН(архивных). Удаленные и исправленные." A page out of range returns empty captions before an
// array is indexed.
TRegisterCaptions RegisterCaptions(const TRegisterCaptionInputs &in)
{
    static const char *const captions[] = {"Реестр всех накладных и счетов", "Реестр расходных накладных", "",
                                           "Реестр приходных накладных",
                                           "Реестр накладных сборки(приходно-расходных)"};
    static const char *const accountedMarks[] = {"(Зпр.-Н учит.)", "(Зпр.-РН учит.)", "(Зпр.-С учит.)",
                                                 "(Зпр.-ПН учит.)", ""};
    TRegisterCaptions out;
    const int page = in.page;
    if (page < 0 || page >= RegisterPageCount)
        return out;
    // A reference into out, so the suffixes added below reach the result, also after out is
    // assigned as a whole.
    QString &c = out.window;
    // Bills have four base headings, chosen by archive and customerOrders together; that is why
    // captions[2] is left empty.
    if (page == 2) {
        if (in.archive && in.customerOrders)
            out = {QStringLiteral("Реестр Бланков Заказов покупателей "), {}, QStringLiteral("Заказ"),
                   QStringLiteral("Выбор Счетов в заказ")};
        else if (in.archive)
            out = {QStringLiteral("Реестр счетов по полученным товарам"), {}, QStringLiteral("НеПолуч"),
                   QStringLiteral("Выбор счетов по неполученным товарам")};
        else if (in.customerOrders)
            out = {QStringLiteral("Счета в Заказ"), {}, QStringLiteral("БлнЗак"),
                   QStringLiteral("Выбор бланков заказов покупателей")};
        else
            out = {QStringLiteral("Реестр счетов по неполученным товарам"), {}, QStringLiteral("Получен"),
                   QStringLiteral("Выбор счетов по полученным товарам")};
        // Set after the assignments above, because each of them replaces the whole structure. The
        // text depends on customerOrders only, not on archive.
        out.archiveItem = in.customerOrders ? QStringLiteral("Заказы по необработанным товарам")
                                            : QStringLiteral("Счета по полученным товарам");
    } else {
        c = QString::fromUtf8(captions[page]);
        out.archiveItem = QStringLiteral("Архивные накладные") + (page == 0 ? QStringLiteral(" и счета") : QString());
        out.archiveButton = in.archive ? QStringLiteral("Наклад") : QStringLiteral("Архив");
        out.archiveHint = in.archive ? QStringLiteral("Возврат к реестру обычных накладных от архивных")
                                     : QStringLiteral("Выбор реестра архивных накладных");
    }
    if (page == 1 && in.invoicesShipControl)
        c += QStringLiteral(" по контрольной дате отгрузки меньше даты отгрузки");
    if (page == 2 && in.billsShipControl)
        c += QStringLiteral(" по контрольной дате отгрузки меньше текущей даты");
    if (page == 3 && in.onlyReturns)
        c += QStringLiteral(" (только возвратных)");
    if (page == 3 && !in.archive && in.noDopRash)
        c += QStringLiteral(" (Иск. доп.расходные накл.)  ");
    // Indexed by page like the captions; the entry for page 4 is empty, so assembly gets no mark.
    if (in.accountedForced)
        c += QString::fromUtf8(accountedMarks[page]);
    // Page 2 is left out because its archive headings already differ from the live ones.
    if (in.archive && page != 2)
        c += (page == 1 && in.archiveTtn ? QStringLiteral(" с типом операции ТТН") : QString())
            + QStringLiteral("(архивных)");
    if (in.archive && in.archiveView == 1)
        c += QStringLiteral(". Удаленные и исправленные.");
    else if (in.archive && in.archiveView == 2)
        c += QStringLiteral(". Полученные счета(заказы) и вторичные накладные.");
    // Values of accountedQuick other than 1 and 2 add nothing, and neither does a filter whose
    // strip is off.
    if (in.accountedStrip && in.accountedQuick == 1)
        c += QStringLiteral(", учитываемые");
    else if (in.accountedStrip && in.accountedQuick == 2)
        c += QStringLiteral(", неучитываемые");
    // Text filters are tested trimmed, so one holding only blanks adds nothing, but they are shown
    // exactly as entered.
    const TRegisterQuickFilters &q = in.quick;
    if (!q.OtbWhoCorr.trimmed().isEmpty())
        c += QStringLiteral(", кто корр.(") + q.OtbWhoCorr + QLatin1Char(')');
    if (!q.OtbBuhSchetPl.trimmed().isEmpty())
        c += QStringLiteral(", бух.счёт (") + q.OtbBuhSchetPl + QLatin1Char(')');
    if (q.OtbNPlat0)
        c += QStringLiteral(", НЕ нулевые док");
    if (!q.OtbDgNumberText.trimmed().isEmpty())
        c += QStringLiteral(", ном.дог (") + q.OtbDgNumberText + QLatin1Char(')');
    if (q.OtbDatOpl) {
        const QString fmt = QStringLiteral("dd.MM.yyyy");
        // Equal ends print as a single date, different ones as a period from the first to the
        // second.
        c += q.OtbDatOplFrom == q.OtbDatOplTo
            ? QStringLiteral(", опл. ") + q.OtbDatOplFrom.toString(fmt)
            : QStringLiteral(", опл.с ") + q.OtbDatOplFrom.toString(fmt) + QStringLiteral(" по ")
                + q.OtbDatOplTo.toString(fmt);
    }
    if (q.OtbNumDoc && !q.OtbNumDocText.isEmpty())
        c += QStringLiteral(", ном. ") + q.OtbNumDocText;
    return out;
}

QString RegisterLinesCaption(int page)
{
    static const char *const words[] = {"документу", "расходной накладной", "счету", "приходной накладной",
                                        " накладной сборки"};
    return page >= 0 && page < RegisterPageCount ? QStringLiteral("Товары по ") + QString::fromUtf8(words[page])
                                                 : QString();
}

// The filter comes first: a document that fails it is dropped whatever its kind. On pages 1 to 4
// the bit for the page's kind must be set as well; page 0 takes every kind. For example, flags
// 0x200000 (bit 21) pass on page 1 but are dropped on page 3, which tests bit 20.
TRegisterChange RegisterChangeAction(int page, quint32 flags, bool passesFilter, bool autoRefresh)
{
    if (!passesFilter)
        return TRegisterChange::Drop;
    // Bits 20..23 name the kind: incoming, outgoing, bill, assembly.
    static const int kindBit[] = {-1, 21, 22, 20, 23};
    if (page >= 1 && page <= 4 && !(flags & (1u << kindBit[page])))
        return TRegisterChange::Drop;
    return autoRefresh ? TRegisterChange::Refresh : TRegisterChange::Notice;
}

QString RegisterChangeNotice()
{
    return QStringLiteral("Были изменения в реестре, обновление Alt+F10");
}

QString MoneyCellText(const TRegisterListRow &row, double value, bool canSeePrices)
{
    // Without the right to see prices the cell is blank for purchases only. A return swaps the
    // sides: П counts when it is not returned, Р when it is, and Б in either case. Other rows
    // still show their sums.
    if (!canSeePrices) {
        const bool purchase = (row.kind == QStringLiteral("П") && !row.returned)
            || (row.kind == QStringLiteral("Р") && row.returned) || row.kind == QStringLiteral("Б");
        if (purchase)
            return {};
    }
    return FormatSum(0, 128, value);
}

// Only the first character after trimming decides: " 3abc" gives palette[3], 0x00FF00. When there
// is no leading digit the result is false and colour is left untouched, so a caller can preset its
// default.
bool ColorFromDigitText(const QString &text, quint32 &colour)
{
    static const quint32 palette[] = {0xFFFF00, 0xFFFF00, 0x000080, 0x00FF00, 0xFF00FF,
                                      0xC0C0C0, 0x0000FF, 0x808000, 0x800080, 0x00FFFF};
    const QString t = text.trimmed();
    if (t.isEmpty() || t.at(0) < QLatin1Char('0') || t.at(0) > QLatin1Char('9'))
        return false;
    colour = palette[t.at(0).unicode() - '0'];
    return true;
}

// Colours are chosen in layers, each overriding the one before: first the row's kind or its
// extra-info mark, then the delivery mark, last the control-date warning. Changing the order of
// the blocks changes which one wins.
TCellColours RegisterCellColours(const TRegisterListRow &row, const QString &column, bool selected,
                                 const TRowHighlight &h, const QDateTime &now, bool deliveryMark)
{
    constexpr quint32 white = 0xFFFFFF, black = 0, aqua = 0x00FFFF;
    TCellColours c;
    if (h.billInfo && row.kind == QStringLiteral("С") && !row.marked && !row.extraInfo.trimmed().isEmpty()) {
        // The default for extra info that does not begin with a digit; the result of the call
        // below can be ignored because the colour then stays as set here.
        quint32 mark = 0xFFFF00;
        ColorFromDigitText(row.extraInfo, mark);
        c = selected ? TCellColours{mark, black} : TCellColours{black, mark};
    } else {
        quint32 kind = 0x808000;
        if (row.kind == QStringLiteral("П"))
            kind = 0x800000;
        else if (row.kind == QStringLiteral("Р"))
            kind = black;
        else if (row.kind == QStringLiteral("С"))
            kind = 0x000080;
        // A marked row changes only the light colour of the pair, and a selected row swaps the
        // two, so its kind can still be told from the colour.
        const quint32 light = row.marked && h.markedColour ? aqua : white;
        c = selected ? TCellColours{light, kind} : TCellColours{kind, light};
    }
    static const QStringList dateColumns{QStringLiteral("OPLTPLUS"), QStringLiteral("DATE_P_POR"),
                                         QStringLiteral("CONTRLDATE")};
    // The date columns are skipped here, so a delivery mark does not cover them even when no date
    // warning follows.
    if (!h.billInfo && !row.marked && h.deliveryPoints && deliveryMark
        && !dateColumns.contains(column, Qt::CaseInsensitive))
        c = {black, selected ? 0x008000u : 0xFFFFCCu};
    // Paid documents get no date warning. For the rest the comparison is strict: a control date
    // equal to now is not yet overdue. A date that is not overdue is coloured only with
    // unpaidDates on.
    if (!row.paid && dateColumns.contains(column, Qt::CaseInsensitive)) {
        // A document without a control date counts as overdue while missing dates are highlighted.
        const bool overdue = row.controlDate.isNull() ? h.missingControl : row.controlDate < now;
        if (overdue)
            c = {white, selected ? 0x800080u : 0xFF0000u};
        else if (h.unpaidDates)
            c = {white, selected ? 0x808000u : 0x008080u};
    }
    return c;
}

// readListRows reads these columns by position, 0 for UNICUM_NUM up to 13 for L_CP2_PLAT, so a
// change of order or an insertion here must be matched there. SetOrderColumn also accepts these
// names for sorting.
const QStringList &TDocRegisterModel::FetchedColumns()
{
    static const QStringList columns{QStringLiteral("UNICUM_NUM"), QStringLiteral("TYPE_DOC"),
                                     QStringLiteral("N_PLAT_POR"), QStringLiteral("DOPN_SCHET"),
                                     QStringLiteral("DATE_P_POR"), QStringLiteral("ORGANIZNKL"),
                                     QStringLiteral("SUM_POR"),    QStringLiteral("OPLATA_SCH"),
                                     QStringLiteral("CHAST_OPLT"), QStringLiteral("VOZVRAT_PR"),
                                     QStringLiteral("VID_DOC"),    QStringLiteral("OTMETKA"),
                                     QStringLiteral("CONTRLDATE"), QStringLiteral("L_CP2_PLAT")};
    return columns;
}

// The order here is the order in which shown columns are selected and read back, whatever order
// they are asked for in. Names in JoinedColumns need their own expression in selectList; the
// others are read straight from the document table.
const QStringList &TDocRegisterModel::OptionalColumns()
{
    static const QStringList columns = [] {
        QStringList out;
        for (const char *c : {"MY_ORGANIZ", "SUM_VALUT", "COD_VALUT", "L_CP1_PLAT", "STND_UCHET", "NALOG_POR",
                              "PRCNT_POR", "CHERZ_KOGO", "OSNOVANIE", "NUMSCHETPL", "BUHSCHETPL", "PRIMECH_NC",
                              "CONTR_POR", "NOT_NAL", "VALUTROUBL", "NALG2_POR", "PRCN2_POR", "FAMILY", "N_ZD_NAKL",
                              "TOWN_OTPR", "STATION_OTPR", "NAME_TVR", "SUM_ROZN", "OTGRDATE", "OPLTDATE", "SCH_DATE",
                              "OTDELDATE", "VOZVRDATE", "SCLADDATE", "BRIEFORG", "ID_SCLAD", "CREATEDATE", "WHO_CORR",
                              "CORRDATE", "NLG_REG", "DS_DG_NUMBER", "DS_DG_DOPNUMBER", "INDEX_USER", "StatDescr"})
            out << QLatin1String(c);
        return out;
    }();
    return columns;
}

// Walks the known columns rather than the given names: unknown names fall away, duplicates count
// once, and the stored spelling is the one from OptionalColumns. selectList relies on that, as it
// compares names exactly and puts them into the SQL text.
void TDocRegisterModel::SetShownColumns(const QStringList &names)
{
    m_shown.clear();
    for (const QString &c : OptionalColumns())
        if (names.contains(c, Qt::CaseInsensitive))
            m_shown << c;
}

// An empty name removes the user's sorting. Otherwise the name must match a fetched or currently
// shown column; the list's own spelling is stored, not the caller's, because Reopen joins it into
// the ORDER BY text. On false the former order stays in force.
bool TDocRegisterModel::SetOrderColumn(const QString &name, bool descending)
{
    if (name.isEmpty()) {
        m_orderColumn.clear();
        return true;
    }
    for (const QString &c : FetchedColumns() + m_shown)
        if (c.compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            m_orderColumn = c;
            m_orderDescending = descending;
            return true;
        }
    return false;
}

// The inputs function is kept, not its result: each Reopen calls it again and so works with the
// filter values of that moment.
TDocRegisterModel::TDocRegisterModel(mrl::db::Database db, std::function<TDocFilterInputs()> inputs)
    : m_db(std::move(db)), m_inputs(std::move(inputs))
{
    // Every list asks whether contracts are linked: asked here, where the
    // window's table checks answer it, not once more at its first opening.
    if (!m_db.isNull())
        hasTable(QStringLiteral("CRM_DOGOVOR_SCLDOC"));
}

// These are selected under an alias and are not plain fields of scl_nakl. Reopen therefore sorts
// by their bare name, while other columns get the scl_nakl prefix.
const QStringList &JoinedColumns()
{
    static const QStringList columns{QStringLiteral("NLG_REG"), QStringLiteral("DS_DG_NUMBER"),
                                     QStringLiteral("DS_DG_DOPNUMBER"), QStringLiteral("INDEX_USER"),
                                     QStringLiteral("StatDescr")};
    return columns;
}

// MAX reduces several matching partner rows to one value, as a subquery used as a value must not
// return more than one row. With no partner and no delivery point the result is NULL; with several
// points it is blanks. The text refers to scl_nakl, the alias Reopen gives both the live and the
// archive table, so it serves both.
QString IndexUserExpression()
{
    // The firm's own postcode, else that of its only delivery point; several points give no single one.
    return QStringLiteral(
        "SUBSTR(CASE WHEN EXISTS(SELECT 1 FROM _PARTNER ip WHERE ip.N_USER = scl_nakl.BRIEFORG"
        " AND ip.NAME_USER = scl_nakl.ORGANIZNKL)"
        " THEN (SELECT MAX(ip.INDEX_USER) FROM _PARTNER ip WHERE ip.N_USER = scl_nakl.BRIEFORG"
        " AND ip.NAME_USER = scl_nakl.ORGANIZNKL)"
        " ELSE (CASE WHEN (SELECT COUNT(*) FROM _PARTNER_PL pp WHERE pp.N_USER = scl_nakl.BRIEFORG"
        " AND pp.N_USERPLAT = scl_nakl.ORGANIZNKL) <= 1"
        " THEN (SELECT MAX(pp.IND_DOSTAV) FROM _PARTNER_PL pp WHERE pp.N_USER = scl_nakl.BRIEFORG"
        " AND pp.N_USERPLAT = scl_nakl.ORGANIZNKL) ELSE '        ' END) END, 1, 20)");
}

// The answer is kept for the life of the model, including a negative one: a table created later is
// not noticed by this object.
bool TDocRegisterModel::hasTable(const QString &name) const
{
    auto it = m_tables.find(name);
    if (it == m_tables.end())
        it = m_tables.insert(name, m_db.catalogue().tableExists(name));
    return it.value();
}

namespace {

// The list's rows, the fetched columns and then Shown more, read by type
// without a value made for each cell: a long list's conversion is most of
// the client's part of an opening. With Totals, each row's sums are added
// to them by its kind, the retail sum read from column Retail.
QList<TRegisterListRow> readListRows(mrl::db::Query &q, int shown, TKindTotals *totals = nullptr, int retail = -1)
{
    // Shown columns follow the 14 fetched ones, so the third of them (c = 2) is read from column
    // 16.
    const int base = int(TDocRegisterModel::FetchedColumns().size());
    QList<TRegisterListRow> rows;
    rows.reserve(q.size());
    while (q.next()) {
        TRegisterListRow r;
        r.id = int(q.integer(0));
        r.kind = q.text(1);
        r.number = int(q.integer(2));
        r.dop = q.text(3);
        r.date = q.value(4).toDateTime();
        r.org = q.text(5);
        r.sum = q.number(6);
        // Keeps a NULL sum apart from a real sum of 0, which the number alone could not show.
        r.noSum = q.isNull(6);
        r.paid = q.boolean(7);
        r.partlyPaid = q.boolean(8);
        r.returned = q.boolean(9);
        r.opKind = q.text(10);
        r.marked = q.boolean(11);
        r.controlDate = q.value(12).toDateTime();
        r.extraInfo = q.text(13);
        r.shown.reserve(shown);
        for (int c = 0; c < shown; ++c)
            r.shown << q.value(base + c);
        // Must come before the row is moved into the list, since the totals still need its kind
        // and sum.
        if (totals)
            AddKindTotals(*totals, r.kind, 1, r.sum, q.number(retail));
        rows << std::move(r);
    }
    return rows;
}

} // namespace

// Returns the column list and appends to joins the joins it needs. The order is a contract with
// readListRows: the fetched columns, then exactly one expression for each shown column, then
// possibly the postcode for sorting. A join is added only for columns really shown, because Reopen
// takes its faster way when joins stays empty.
QString TDocRegisterModel::selectList(int page, bool archive, QStringList &joins) const
{
    const bool contracts = hasTable(QStringLiteral("CRM_DOGOVOR_SCLDOC"));
    // The operation state is kept for live documents of the kinds whose lines sit in cells.
    const bool statePage = page == 1 || page == 3 || (page == 2 && statesOnBills) || (page == 4 && statesOnAssemblies);
    const bool states = !archive && statePage && hasTable(QStringLiteral("CurrNaklStat"));
    bool addn = false, contract = false, state = false;
    QStringList select;
    for (const QString &c : FetchedColumns())
        select << QStringLiteral("scl_nakl.") + c;
    for (const QString &c : m_shown) {
        if (c == QLatin1String("NLG_REG")) {
            select << QStringLiteral("scl_addn.NLG_REG AS NLG_REG");
            addn = true;
        } else if (c.startsWith(QLatin1String("DS_DG_"))) {
            // Without the contract table the column is still selected, as NULL, so that the
            // columns after it keep their positions.
            select << (contracts ? QStringLiteral("dg.") + c : QStringLiteral("NULL")) + QStringLiteral(" AS ") + c;
            contract = contract || contracts;
        } else if (c == QLatin1String("INDEX_USER")) {
            select << IndexUserExpression() + QStringLiteral(" AS INDEX_USER");
        } else if (c == QLatin1String("StatDescr")) {
            // The same placeholder serves archive lists, pages without states and databases
            // without the state table.
            select << (states ? QStringLiteral("CurrNaklStat.StatDescr") : QStringLiteral("NULL"))
                   + QStringLiteral(" AS StatDescr");
            state = state || states;
        } else {
            select << QStringLiteral("scl_nakl.") + c;
        }
    }
    // The sort by postcode needs the postcode whether it is shown or not.
    if (DocRegisterState().RegisterSortOrder == 4 && !m_shown.contains(QStringLiteral("INDEX_USER")))
        select << IndexUserExpression() + QStringLiteral(" AS INDEX_USER");
    // Joins are added after the loop and by flag, so that both contract columns, when shown
    // together, share one join.
    if (addn)
        joins << QStringLiteral(" LEFT JOIN SCL_ADDN scl_addn ON scl_addn.UNICUM_NUM = scl_nakl.UNICUM_NUM");
    // The link has no document id here; it matches on creation date and FAMILY, with DS_TYPE 1 for
    // live documents and 2 for archived ones.
    if (contract)
        joins << QStringLiteral(" LEFT JOIN CRM_DOGOVOR_SCLDOC dg ON dg.DS_CREATEDATE = scl_nakl.CREATEDATE"
                                " AND dg.DS_FAMILY = scl_nakl.FAMILY AND dg.DS_TYPE = %1")
                     .arg(archive ? 2 : 1);
    if (state)
        // A state of kind 1 belongs to receipts and assemblies, of kind 2 to sales, bills and assemblies.
        joins << QStringLiteral(" LEFT JOIN CurrNaklStat ON CurrNaklStat.UNICUM_NUM = scl_nakl.UNICUM_NUM"
                                " AND ((CurrNaklStat.doc_type = 1 AND scl_nakl.TYPE_DOC IN ('%1', '%2'))"
                                " OR (CurrNaklStat.doc_type = 2 AND scl_nakl.TYPE_DOC IN ('%3', '%4', '%2')))")
                     .arg(srv::KindIncoming, srv::KindAssembly, srv::KindOutgoing, srv::KindBill);
    return select.join(QStringLiteral(", "));
}

// Loads the list into local variables first and stores it at the end. An mrl::Error gives false
// with its message in m_error; other exceptions pass through to the caller.
bool TDocRegisterModel::Reopen(int page, bool archive)
{
    try {
        const TDocFilterInputs in = m_inputs();
        TTotalsSource source;
        source.archive = archive;
        // The server's time is asked for only when the control-date filter for bills will use it,
        // which spares the other openings that call.
        const bool needsClock = page == 2 && filters.billsShipControl;
        SqlCondition extra = RegisterExtraCondition(m_db.dialect(), filters, page, archive, needsClock ? ServerNow(m_db) : QDateTime());
        // A linked bill narrows just one opening of the live page 1. It stays pending while other
        // pages or the archive are opened.
        const bool billView = linkedBill && page == 1 && !archive;
        if (billView)
            extra.add(linkedBill->filter);
        source.filter = BuildDocRegisterFilterSQL(in, page, DocRegisterState().RegisterSortOrder, extra, archive);
        mrl::db::Params params;
        const QString from = archive ? QStringLiteral(" FROM SCL_ARCN scl_nakl") : QStringLiteral(" FROM SCL_NAKL scl_nakl");
        // A copy, so that the user's sort column goes into the list's statement only and not into
        // the filter the totals use.
        mrl::db::SqlFilter listed = source.filter;
        // Put in front, so the configured sort order still decides among equal values. SUM_POR
        // descending, for example, becomes "scl_nakl.SUM_POR DESC" before the other terms.
        if (!m_orderColumn.isEmpty())
            listed.orderBy.prepend((JoinedColumns().contains(m_orderColumn) ? QString() : QStringLiteral("scl_nakl."))
                                   + m_orderColumn
                                   + (m_orderDescending ? QStringLiteral(" DESC") : QString()));
        QStringList joins;
        QString select = selectList(page, archive, joins);
        // Without the shown columns' joins the list has a row for each header
        // its totals count: they are summed from the rows as they are read,
        // not by a second statement over the same filter. A join may repeat
        // a header, and then the totals' own statement counts them.
        const bool onePerHeader = joins.isEmpty();
        // Added last, after the shown columns and a possible postcode for sorting. That is why the
        // retail sum is read below from column fieldCount() - 1 and not from a fixed position.
        if (onePerHeader)
            select += QStringLiteral(", scl_nakl.SUM_ROZN");
        mrl::db::Query q(m_db, QStringLiteral("SELECT ") + select + from + listed.joinText() + joins.join(QString())
                                   + listed.whereClause(m_db.dialect(), params) + listed.orderClause());
        // Must follow the building of the statement, because whereClause fills params while it
        // writes the text.
        q.bindAll(params);
        // The totals need no order, and listed already holds its own copy of the sort terms.
        source.filter.orderBy.clear();
        QList<TRegisterListRow> rows;
        TKindTotals kindTotals;
        if (onePerHeader) {
            q.exec();
            rows = readListRows(q, int(m_shown.size()), &kindTotals, q.fieldCount() - 1);
        } else {
            // The totals go to the server with the list: it sums while the list's rows are read here.
            mrl::db::Query totals = KindTotalsQuery(m_db, source);
            // The answers are told apart by address, so the handling does not depend on which of
            // the two arrives first.
            mrl::db::Query::execEach({&q, &totals}, [&](mrl::db::Query &answer) {
                if (&answer == &totals)
                    kindTotals = ReadKindTotals(totals);
                else
                    rows = readListRows(q, int(m_shown.size()));
            });
        }
        // The line totals are a further calculation over the same filter, done only when
        // lineTotals is on; otherwise the panels are emptied.
        const TDecimalsSettings digits = DecimalsSettings();
        const TLinePanels panels = lineTotals
            ? LineTotalsTexts(ComputeLineTotals(m_db, source, digits.Znak_drb, digits.Colc_drb))
            : TLinePanels();
        // Members change only from here on, after the queries have answered: a query that fails
        // leaves the former rows, totals and page in place.
        m_rows = std::move(rows);
        m_kindTotals = kindTotals;
        m_actual = ActualTotalsText(kindTotals);
        m_source = source;
        m_linePanels = panels;
        m_page = page;
        m_archive = archive;
        m_error.clear();
        // The text is copied before linkedBill is reset below; on any other opening the shown bill
        // is cleared.
        m_shownBill = billView ? linkedBill->text : QString();
        if (billView)
            linkedBill.reset();
        return true;
    } catch (const mrl::Error &e) {
        m_error = e.message();
        // The view served this reopen even when it failed.
        if (page == 1 && !archive)
            linkedBill.reset();
        return false;
    }
}

// The id must come from the list now loaded, because m_archive, set by the last successful Reopen,
// picks the table. The left join keeps goods lines without an article entry, and RECNO settles the
// order of lines with the same number. Unlike Reopen, errors are not caught here and reach the
// caller.
QList<TRegisterLine> TDocRegisterModel::Lines(int id) const
{
    const QString table = m_archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    mrl::db::Query q(m_db, QStringLiteral("SELECT l.NAME_PREDM, a.NAME_ARTIC, l.KOLC_PREDM, l.CENA_PREDM, l.SUM_PREDM"
                                          " FROM %1 l LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = l.NAME_PREDM"
                                          " AND a.ID_SCLAD = l.ID_SCLAD WHERE l.UNICUM_NUM = :id"
                                          " ORDER BY l.NUM_PREDMT, l.RECNO")
                               .arg(table));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    QList<TRegisterLine> out;
    while (q.next())
        out << TRegisterLine{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                             q.value(4).toDouble()};
    return out;
}

} // namespace tvrx
