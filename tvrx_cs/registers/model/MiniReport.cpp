/*
 * Turns the checked items of a mini-report into one grouped SELECT with bound values, caption and
 * field list, and later works on the fetched rows. BuildMiniReport lets addGroupings and then
 * addValues fill a shared MiniBuild, whose flags decide which tables are joined afterwards. The
 * aliases chosen there are the contract with the rest: totals and price hiding find columns by
 * names such as COLUMN11 or TYPDOCM_PR. CalcMiniReportTotals walks every row, so it has to run
 * before AppendMiniReportTotals adds two more. Special mini-reports are presets applied to the
 * choice before the statement is built.
 */
#include "tvrx_cs/registers/model/MiniReport.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"
#include "platform/db/Db.h"

namespace tvrx {

namespace {

// Columns the payment lines carry; the others come from the movement line.
const QSet<QString> &paymentLineColumns()
{
    // Membership here makes p() read the column from the payment line in payment-date mode. A name
    // left out is read from scl_move in either mode, so a column SCL_PMOV lacks must stay out.
    static const QSet<QString> c{"NAME_PREDM", "ID_SCLAD", "ORG_PREDM", "KOLC_PREDM", "SUM_PREDM", "COD_VALUT",
                                 "SUM_VALUT", "PARTIA", "SROK", "TYPDOCM_PR", "DATE_PREDM", "VOZVRAT_PR", "SUM_UCHET",
                                 "SUM_UCVAL", "NALOGMONEY", "NALOGVALUT", "CENA_PREDM", "VALUT_CENA", "NAL_PR_RUB",
                                 "NAL_PR_VAL"};
    return c;
}

// Working state of one statement. captionParts, group, desc, select and fields grow side by side
// in call order, and that order becomes the column order. The joined-table flags are raised by
// whatever mentions a table and read when FROM is written; a flag not raised leaves an alias
// without its table. The dialect and the choice are held by reference and must outlive it.
struct MiniBuild {
    const mrl::db::Dialect &dialect;
    const TMiniReportChoice &c;
    bool paidDates;
    QStringList captionParts, group, desc, select;
    QList<TMiniReportField> fields;
    bool goods = false, docs = false, partner = false, allArtc = false, country = false;
    bool addresses = false, lotSuppliers = false, lotRows = false, declarations = false;
    mrl::db::Params params;

    bool on(const char *item) const { return c.has(item); }
    bool any(std::initializer_list<const char *> items) const
    {
        for (const char *i : items)
            if (c.has(i))
                return true;
        return false;
    }
    // A movement column under the prefix: the payment line's in payment-date mode.
    QString p(const char *column) const
    {
        const QString col = QString::fromLatin1(column);
        return (paidDates && paymentLineColumns().contains(col) ? QStringLiteral("scl_pmov.") : QStringLiteral("scl_move."))
            + col;
    }
    // A line amount; in payment-date mode the paid part of it, 0 for a line of no quantity.
    QString share(const QString &expr) const
    {
        if (!paidDates)
            return expr;
        // A line of quantity 10 and amount 100 with 4 paid yields 100 * 4 / 10 = 40. Several
        // payment lines of one movement line each bring their own part, so the sum does not count
        // the full amount once per payment.
        return QStringLiteral("(CASE WHEN scl_move.KOLC_PREDM = 0 THEN 0 ELSE %1 * scl_pmov.KOLC_PREDM / scl_move.KOLC_PREDM END)")
            .arg(expr);
    }
    QString alias(const QString &name) const { return dialect.quoteIdentifier(name); }
    void field(const QString &name, const char *caption, bool isFloat = false, bool calculated = false)
    {
        // isFloat marks the columns that ordering by sums alone uses; calculated marks a column
        // with no SELECT expression, which ORDER BY must therefore skip.
        fields.push_back({name, QString::fromUtf8(caption), isFloat, calculated});
    }
    // One grouping: its caption part, expression, alias and descending text.
    void grouping(const char *captionPart, const QString &expr, const char *name, const char *caption, bool shown = true,
                  bool descending = true)
    {
        // A null caption part adds a column without a word in the report's caption, for columns
        // that accompany another grouping or whose caption part was added beforehand.
        if (captionPart)
            captionParts << QString::fromUtf8(captionPart);
        const QString n = QString::fromLatin1(name);
        group << expr;
        if (descending)
            desc << expr + QStringLiteral(" DESC");
        select << expr + QStringLiteral(" AS ") + alias(n);
        if (shown)
            field(n, caption);
    }
    // A grouping by a column of a joined table (Joined is set when it is checked).
    void joinedGrouping(bool &joined, const char *item, const char *captionPart, const char *column, const char *name,
                        const char *caption)
    {
        if (!c.has(item))
            return;
        joined = true;
        grouping(captionPart, QString::fromLatin1(column), name, caption);
    }
    void value(const QString &expr, const char *name, const char *caption, bool shown = true)
    {
        const QString n = QString::fromLatin1(name);
        // Floating point on both engines, whatever the column's type.
        select << QStringLiteral("CAST(%1 AS FLOAT) AS ").arg(expr) + alias(n);
        if (shown)
            field(n, caption, true);
    }
};

const char *const dateItems[] = {"Nday", "Nmesac", "Nkvartal", "Ngod", "Nnedel", "Ndaynedel"};
// Items whose amounts are in document currency. One of them checked makes addGroupings group by
// COD_VALUT, so amounts of different currencies are not added together.
const char *const currencyItems[] = {"N52", "NsumOplVal", "NuchetSumVal", "NNadbVal", "NValPrcntTorgnadb", "NNALPRODVAL"};

// Asked when document kinds are merged: the kind column is then not grouped by, and one of these
// items has to supply the grouping. The names must follow those addGroupings handles; value items
// that bring in a currency grouping do not count.
bool anyGrouping(const TMiniReportChoice &c)
{
    for (const char *i : dateItems)
        if (c.has(i))
            return true;
    for (const char *i : {"N57", "N46", "Nprodavec", "NVId_Doc", "nDopInfMini", "N45", "NVidDeatOrg", "Ncp_2", "NCreditOrg",
                          "N12", "N56", "Npostav", "N47", "NIZGOTOV", "N4", "NNameTvr", "N3", "N9", "N13", "N37", "N53",
                          "N50", "NRepOKDP", "NRepS25", "NRepS50", "NAddressOrg", "NAdressDost", "NSubGroup", "NPartPost",
                          "NGRUZDECL", "Ns50p", "NS75P", "NS100P"})
        if (c.has(i))
            return true;
    return false;
}

// Walks the grouping items in a fixed sequence, not in the order they were checked. The sequence
// sets the columns, the caption and the standard order, so moving a block changes the report's
// nesting.
void addGroupings(MiniBuild &b)
{
    const TMiniReportChoice &c = b.c;
    if (c.has("Nday"))
        b.grouping(",дням", b.dialect.dateOnly(b.p("DATE_PREDM")), "DATE_PREDM", "Дата");
    using DP = mrl::db::Dialect::DatePart;
    const struct {
        const char *item, *caption, *fieldCaption;
        DP part;
    } periods[] = {{"Nmesac", ",месяцам", "месяц", DP::Month},
                   {"Nkvartal", ",кварталам", "квартал", DP::Quarter},
                   {"Ngod", ",годам", "год", DP::Year},
                   {"Nnedel", ",неделям", "неделя", DP::IsoWeek},
                   {"Ndaynedel", ",дням недели", "день недели", DP::WeekdayMonday1}};
    // The periods share the alias DATEPART, so the first checked one in the table's order wins:
    // with Nmesac and Ngod both on, the report goes by month. Without the break the alias would be
    // selected twice.
    for (const auto &period : periods) {
        if (!c.has(period.item))
            continue;
        b.grouping(period.caption, b.dialect.datePart(period.part, b.p("DATE_PREDM")), "DATEPART", period.fieldCaption);
        // Month and quarter numbers repeat each year, so the year joins them and March of two
        // years stays on two rows. Week and weekday numbers get no year and gather over the whole
        // span.
        if (period.part == DP::Month || period.part == DP::Quarter)
            b.grouping(nullptr, b.dialect.datePart(DP::Year, b.p("DATE_PREDM")), "DATEYEAR", "Год", true, false);
        break;
    }
    b.joinedGrouping(b.docs, "nDopInfMini", ",Доп. информации", "scl_nakl.L_CP2_PLAT", "L_CP2_PLAT", "Доп. Инф.");
    b.joinedGrouping(b.docs, "N57", ",информации", "scl_nakl.L_CP1_PLAT", "L_CP1_PLAT", "Информация");
    b.joinedGrouping(b.docs, "Nprodavec", ",продавцам", "scl_nakl.FAMILY", "FAMILY", "Продавец");
    if (c.has("N46"))
        b.grouping(",контракту", b.p("CONTRACT_N"), "CONTRACT_N", "Контракт");
    if (c.has("NAddressOrg")) {
        // The other side's address: the sender's on an incoming document.
        b.addresses = true;
        b.grouping(",адресу",
                   QStringLiteral("CASE WHEN %1 = 'П' THEN scl_addn.C_ADRESS_P ELSE scl_addn.L_ADRESS_P END")
                       .arg(b.p("TYPDOCM_PR")),
                   "ADRESS", "Адрес организации");
    }
    b.joinedGrouping(b.addresses, "NAdressDost", ",адресу дост.", "scl_addn.G_POL_POR", "G_POL_POR", "Адрес доставки");
    const struct {
        const char *item, *caption, *column, *name, *fieldCaption;
    } partnerItems[] = {{"NVidDeatOrg", ",виду деятельности", "_partner.CP_1", "VIDDEAT", "Вид деят.орг."},
                        {"Ncp_2", ",типу контактов", "_partner.CP_2", "TYPE_CONACT", "Типу контактов "},
                        {"NCreditOrg", ",кредиту", "_partner.KREDIT", "KREDIT", "Кредит орг."}};
    for (const auto &item : partnerItems)
        b.joinedGrouping(b.partner, item.item, item.caption, item.column, item.name, item.fieldCaption);
    if (c.has("N45")) {
        b.captionParts << QStringLiteral(",организации");
        // The short name is grouped by even when only the full one is shown, so two firms with one
        // full name keep separate rows. It is displayed unless Nfullorg is on without Nsmallorg.
        const bool full = c.has("Nfullorg");
        if (full) {
            b.docs = true;
            b.grouping(nullptr, QStringLiteral("scl_nakl.ORGANIZNKL"), "ORGANIZNKL", "Полное имя организации");
        }
        b.grouping(nullptr, b.p("ORG_PREDM"), "ORG_PREDM", "Организация", !full || c.has("Nsmallorg"));
    }
    b.joinedGrouping(b.goods, "N56", ",группе товаров", "scl_artc.NGROUP_TVR", "NGROUP_TVR", "Группа товара");
    if (c.has("NSubGroup")) {
        b.goods = true;
        b.captionParts << QStringLiteral(",подгруппам товаров");
        static const char *const levels[] = {"NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
        static const char *const captions[] = {"Подгруппа 1", "Подгруппа 2", "Подгруппа 3", "Подгруппа 4", "Подгруппа 5"};
        // Level 0 is added without a test. With Nsubgr2 checked, indexes 0 and 1 are added and
        // index 2 meets the break, which leaves two subgroups. subgroupHasValues is optional; when
        // it is not set, no level is dropped for lack of values.
        for (int level = 0; level < 5; ++level) {
            // "Подгруппа n" stops after the n-th level; a level without values ends the walk.
            if (level > 0
                && (c.has(QStringLiteral("Nsubgr%1").arg(level))
                    || (c.subgroupHasValues && !c.subgroupHasValues(QString::fromLatin1(levels[level])))))
                break;
            b.grouping(nullptr, QStringLiteral("scl_artc.") + QLatin1String(levels[level]), levels[level], captions[level]);
        }
    }
    b.joinedGrouping(b.goods, "Npostav", ",поставщику", "scl_artc.DOP2_ARTIC", "DOP2_ARTIC", "Поставщик");
    b.joinedGrouping(b.lotSuppliers, "NPartPost", ",парт.пост.", "_partner1.NAME_USER", "NAME_USER", "Партии поставщика");
    b.joinedGrouping(b.docs, "NNameTvr", ",вид тов.", "scl_nakl.NAME_TVR", "NAME_TVR", "Вид товара");
    if (c.has("N47")) {
        b.goods = true;
        b.captionParts << QStringLiteral(",товару");
        b.grouping(nullptr, QStringLiteral("scl_artc.NAME_ARTIC"), "NAME_ARTIC", "Имя товара");
        b.grouping(nullptr, b.p("NAME_PREDM"), "NAME_PREDM", "Артикул");
        const struct {
            const char *item, *item2, *column, *name, *caption;
        } attributes[] = {{"NShowTip", nullptr, "scl_artc.TIP_TOVR", "TIP_TOVR", "Тип товара"},
                          {"NShowOKDP", "NRepOKDP", "scl_artc.OKDP_ARTIC", "OKDP_ARTIC", "Код по ОКДП"},
                          {"NShowDepart", nullptr, "scl_artc.DEPARTAM", "DEPARTAM", "Отдел"},
                          {"NShowKonK", nullptr, "scl_artc.KON_KOLCH", "KON_KOLCH", "Факт. ост."},
                          {"NShowS25", "NRepS25", "all_artc.S25", "S25", "Доп. инф."},
                          {"NShowEdnUp", nullptr, "scl_artc.EDN_V_UPAK", "EDN_V_UPAK", "Фасовка"},
                          {"NShowNal1", nullptr, "scl_artc.NAL1_ART", "NAL1_ART", "% нал."}};
        // Either name of an attribute brings it in, and once only: NShowS25 and NRepS25 together
        // give one S25 column. The NShow items count only under the goods grouping.
        for (const auto &a : attributes)
            if (c.has(a.item) || (a.item2 && c.has(a.item2))) {
                if (QLatin1String(a.column).startsWith(QLatin1String("all_artc")))
                    b.allArtc = true;
                b.grouping(nullptr, QString::fromLatin1(a.column), a.name, a.caption);
            }
    } else {
        // Without the goods grouping these two items group on their own. They sit in the else
        // branch because the table above has already taken them, and a second S25 or OKDP_ARTIC
        // would repeat an alias.
        b.joinedGrouping(b.goods, "NRepOKDP", nullptr, "scl_artc.OKDP_ARTIC", "OKDP_ARTIC", "Код по ОКДП");
        b.joinedGrouping(b.allArtc, "NRepS25", nullptr, "all_artc.S25", "S25", "Доп. инф.");
    }
    b.joinedGrouping(b.allArtc, "NRepS50", nullptr, "all_artc.S50", "S50", "Доп. инф. 2");
    if (c.has("NGRUZDECL")) {
        // The declaration is the note's text after its first no-break space.
        b.lotRows = b.declarations = true;
        const QString note = QStringLiteral("scl_srok.PPRIM");
        b.grouping(",№ тамож.деклар.",
                   b.dialect.substring(note, b.dialect.position(QStringLiteral("'\u00A0'"), note) + QStringLiteral(" + 1"),
                                       QStringLiteral("254")),
                   "NDECL", "№ груз.тамож.деклар.");
    }
    if (c.has("N4"))
        b.grouping(",партиям", b.p("PARTIA"), "PARTIA", "Партия товара");
    if (c.has("N3"))
        b.grouping(",срокам годности", b.p("SROK"), "SROK", "Срок годн.");
    const struct {
        const char *item, *column, *captionDefault;
    } lotFields[] = {{"Ns50p", "S50P", "Доп. поле 1"}, {"NS75P", "S75P", "Доп. поле 2"}, {"NS100P", "S100P", "Доп. полю 3"}};
    for (int i = 0; i < 3; ++i) {
        if (!c.has(lotFields[i].item))
            continue;
        b.lotRows = true;
        const QString caption =
            c.extraCaptions[i].isEmpty() ? QString::fromUtf8(lotFields[i].captionDefault) : c.extraCaptions[i];
        b.captionParts << QLatin1Char(',') + caption;
        // Hidden here and described by hand on the next line, since the caption may come from
        // extraCaptions at run time while grouping takes a char pointer.
        b.grouping(nullptr, QStringLiteral("scl_srok.") + QLatin1String(lotFields[i].column), lotFields[i].column, "", false);
        b.fields.push_back({QString::fromLatin1(lotFields[i].column), caption, false, false});
    }
    if (c.has("N13"))
        b.grouping(",валют.ценам", b.p("VALUT_CENA"), "VALUT_CENA", "Валют.цена");
    if (c.has("NVId_Doc"))
        b.grouping(",тип опер.", QStringLiteral("scl_move.VID_DOC"), "VID_DOC", "Тип операции");
    if (c.has("N9"))
        b.grouping(",ценам", b.p("CENA_PREDM"), "CENA_PREDM", "Цена,руб.");
    if (c.has("NIZGOTOV")) {
        b.allArtc = true;
        b.country = true;
        b.grouping(",странам-изготовителям", QStringLiteral("all_artc.COUNTRY"), "COUNTRY", "Страна-изготовитель");
    }
    // The flag is cast to an integer because the totals later compare COLUMN6 with 1 to tell paid
    // rows from unpaid ones.
    if (c.has("N37"))
        b.grouping(",оплате", QStringLiteral("CAST(scl_move.OPLATA_SCH AS INTEGER)"), "COLUMN6", "Оплата");
    if (c.has("N50"))
        b.grouping(",нал/бнал", QStringLiteral("CAST(scl_move.NOT_NAL AS INTEGER)"), "COLUMN9", "Налич");
    bool currency = false;
    for (const char *i : currencyItems)
        currency = currency || c.has(i);
    if (currency)
        b.grouping(",валюте", QStringLiteral("COALESCE(%1, '')").arg(b.p("COD_VALUT")), "COD_VALUT", "Вал");
    if (c.has("N53"))
        b.grouping(",возврату", QStringLiteral("CAST(%1 AS INTEGER)").arg(b.p("VOZVRAT_PR")), "COLUMN8", "Возврат");
    if (c.has("N12")) {
        b.grouping(",складам", b.p("ID_SCLAD"), "ID_SCLAD", "N склада");
        b.field(QStringLiteral("SCLADNAME"), "Имя склада", false, true);
    }
}

// Adds the summed columns after the groupings. Their aliases must stay as they are, since the
// totals and price hiding look them up. An item may need a column it does not show; such a column
// is selected with shown false and gets no field entry.
void addValues(MiniBuild &b, bool oneWarehouse)
{
    const TMiniReportChoice &c = b.c;
    auto sum = [](const QString &e) { return QStringLiteral("SUM(%1)").arg(e); };
    if (c.has("N14") || c.has("N59"))
        b.value(sum(b.p("KOLC_PREDM")), "COLUMN10", "Количество");
    if (c.has("NFasov")) {
        b.goods = true;
        // Thirty pieces at EDN_V_UPAK 6 count as 5 packs. With 0 the ELSE branch multiplies and
        // yields 0 with no division; nkolball5 divides by BALL5 instead and gives 0 when that is
        // 0.
        b.value(c.has("nkolball5")
                    ? sum(QStringLiteral("CASE WHEN scl_artc.BALL5 <> 0 THEN %1 / scl_artc.BALL5 ELSE 0 END").arg(b.p("KOLC_PREDM")))
                    : sum(QStringLiteral("CASE WHEN scl_artc.EDN_V_UPAK > 0 THEN %1 / scl_artc.EDN_V_UPAK ELSE %1 * scl_artc.EDN_V_UPAK END")
                              .arg(b.p("KOLC_PREDM"))),
                "FASOV", "Фасовки");
    }
    if (c.has("Nves_edinic")) {
        // The weight of what the value counts: the paid quantity in payment-date mode.
        b.goods = true;
        b.value(sum(b.p("KOLC_PREDM") + QStringLiteral(" * scl_artc.VES_EDINIC")), "VES_KOLC", "Вес");
    }
    // The payment line's own amount is the paid sum in payment-date mode; SUM_OPL of the movement
    // line would repeat for each payment.
    if (c.has("NsumOpl"))
        b.value(sum(b.paidDates ? b.p("SUM_PREDM") : QStringLiteral("scl_move.SUM_OPL")), "SUMOFSUM_OPL", "Сумма оплач.,руб.");
    if (c.has("Nball"))
        for (int n = 1; n <= 4; ++n)
            if (!c.showBalls || c.showBalls(n)) {
                static const char *const names[] = {"BALL1", "BALL2", "BALL3", "BALL4"};
                static const char *const captions[] = {"Спецштуки 1", "Спецштуки 2", "Спецштуки 3", "Спецштуки 4"};
                b.value(sum(b.share(QStringLiteral("scl_move.BALL%1").arg(n))), names[n - 1], captions[n - 1]);
            }
    if (c.has("NballNadb"))
        b.value(sum(b.share(QStringLiteral("(scl_move.BALL4 - scl_move.BALL3)"))), "BALLNADB", "Надбавка, балл");
    // SUM_UCHET is also among the payment line's columns, yet here the movement's amount is taken
    // in proportion: 80 over quantity 10 with 4 paid gives 32. The mark-ups below subtract the
    // same expression, so they agree with the accounting sum shown.
    const QString uchet = b.paidDates ? b.share(QStringLiteral("scl_move.SUM_UCHET")) : b.p("SUM_UCHET");
    const QString ucval = b.paidDates ? b.share(QStringLiteral("scl_move.SUM_UCVAL")) : b.p("SUM_UCVAL");
    // The mark-up without tax: outgoing lines of one warehouse whose N_2 digit says how.
    auto markupWithoutTax = [&](const char *sumCol, const char *taxCol, const QString &accounting) {
        // The rule depends on one warehouse's digit, so several warehouses or a negative digit
        // give a constant zero. The column is still produced, and the field list stays the same.
        if (!oneWarehouse || c.warehouseDigit < 0)
            return QStringLiteral("CAST(0 AS FLOAT)");
        const QString kind = b.p("TYPDOCM_PR") + QStringLiteral(" = 'Р'");
        // With sum 120, tax 20 and accounting sum 90, digit 0 gives (120 - 20) - 90 = 10 and other
        // digits give 120 - 90 = 30. ABS makes a tax stored with a minus reduce the sum as well.
        const QString body = c.warehouseDigit == 0
            ? QStringLiteral("(%1 - ABS(%2)) - %3").arg(b.p(sumCol), b.p(taxCol), accounting)
            : QStringLiteral("%1 - %2").arg(b.p(sumCol), accounting);
        return sum(QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(kind, body));
    };
    if (c.has("N15")) {
        b.value(sum(b.p("SUM_PREDM") + QStringLiteral(" - ") + uchet), "NADBAVKA", "Торг.надб.");
        b.value(markupWithoutTax("SUM_PREDM", "NALOGMONEY", uchet), "TN1", "Торг. надб. без налога");
    }
    if (c.has("NNadbVal")) {
        b.value(sum(b.p("SUM_VALUT") + QStringLiteral(" - ") + ucval), "NADBVAL", "Надбавка, вал.");
        b.value(markupWithoutTax("SUM_VALUT", "NALOGVALUT", ucval), "TV1", "Вал. Торг. надб. без налога");
    }
    if (c.has("NNALPROD"))
        b.value(sum(b.share(QStringLiteral("scl_move.NAL_PR_RUB"))), "NAL_PR_RUB", "Налог с продаж");
    // The mark-up items select the accounting sum as well, but only NuchetSum makes it a visible
    // field. COLUMN11 below follows the same pattern with NfactSum and N58.
    if (b.c.has("N15") || c.has("N16") || c.has("NuchetSum"))
        b.value(sum(uchet), "COLUMN12", "Уч.сумма,р", c.has("NuchetSum"));
    if (c.has("NShowRozn"))
        b.value(sum(b.share(QStringLiteral("scl_move.SUM_ROZN"))), "SUM_ROZN", "Сумма розн.");
    if (c.has("N15") || c.has("NfactSum") || c.has("N58") || c.has("N16"))
        b.value(sum(b.p("SUM_PREDM")), "COLUMN11", "Сумма, руб.", c.has("NfactSum") || c.has("N58"));
    if (c.has("N16"))
        b.field(QStringLiteral("NADBAVKAPRCNT"), "Надбавка,%", true, true);
    if (c.has("NShowNDS"))
        b.value(sum(b.p("NALOGMONEY")), "NALOGMONEY", "Сумма НДС");
    const bool curSum = c.has("N52") || c.has("NNadbVal") || c.has("NValPrcntTorgnadb");
    if (curSum)
        b.value(sum(b.p("SUM_VALUT")), "COLUMN13", "Сумма, вал.", c.has("N52"));
    if (c.has("NValPrcntTorgnadb"))
        b.field(QStringLiteral("VALPRCNTTORGNADB"), "Надбавка,%,вал.", true, true);
    if (c.has("NuchetSumVal") || c.has("NNadbVal") || c.has("NValPrcntTorgnadb"))
        b.value(sum(ucval), "SUM_UCVAL", "Сумма уч.,вал.", c.has("NuchetSumVal"));
    if (c.has("NsumOplVal"))
        b.value(sum(b.paidDates ? b.p("SUM_VALUT") : QStringLiteral("scl_move.SUMVAL_OPL")), "SUMVAL_OPL", "Сумма вал,опл.");
    if (c.has("NNALPRODVAL"))
        b.value(sum(b.share(QStringLiteral("scl_move.NAL_PR_VAL"))), "NAL_PR_VAL", "Налог с продаж,вал.");
    // A currency range without the currency sum still needs it, by currency.
    if (c.has("N60") && !c.has("N52")) {
        // N60 is not among currencyItems, so on its own it reaches this point with no currency
        // grouping. The check keeps COD_VALUT from being selected twice when another currency item
        // has already brought it in.
        bool grouped = false;
        for (const char *i : currencyItems)
            grouped = grouped || c.has(i);
        if (!grouped) {
            const QString cur = QStringLiteral("COALESCE(%1, '')").arg(b.p("COD_VALUT"));
            b.group << cur;
            b.desc << cur + QStringLiteral(" DESC");
            b.select << cur + QStringLiteral(" AS ") + b.alias(QStringLiteral("COD_VALUT"));
            b.field(QStringLiteral("COD_VALUT"), "Вал");
        }
        // With NNadbVal checked, COLUMN13 is already selected but hidden, so only its field is
        // added; selecting it again would double the alias.
        if (!curSum)
            b.value(sum(b.p("SUM_VALUT")), "COLUMN13", "Сумма, вал.");
        else
            b.field(QStringLiteral("COLUMN13"), "Сумма, вал.", true); // selected, not yet shown
    }
}

QString wholeNumber(double v)
{
    return QString::number(qRound64(v));
}

} // namespace

// Names are kept in lower case, so "NFasov" here and "Nfasov" from the settings table are one
// item.
void TMiniReportChoice::set(const QString &item, bool on)
{
    if (on)
        checked.insert(item.toLower());
    else
        checked.remove(item.toLower());
}

QString MiniReportNoGroupingText()
{
    return QStringLiteral("Выберите хотя бы один из параметров, по которому составляется мини-отчет");
}

// Builds the statement without running it. The row filter comes from BuildJournalFilterSQL, and
// the report adds its own columns, joins, ranges and order. When kinds are merged and nothing is
// grouped it returns early with noGrouping set and no SQL text, so the caller has to check that
// flag before using sql.
TMiniReportStatement BuildMiniReport(const TJournalFilterInputs &inputs, int tab, const TMiniReportChoice &c,
                                     TAccountedQuick quick)
{
    TMiniReportStatement st;
    const bool anyKind = c.has("NotTypeDoc");
    if (anyKind && !anyGrouping(c)) {
        st.noGrouping = true;
        return st;
    }
    MiniBuild b{*inputs.dialect, c, c.has("Ndatoplat"), {}, {}, {}, {}, {}};
    addGroupings(b);
    const bool oneWarehouse = !inputs.allWarehouses && inputs.warehouseIds.size() == 1;
    addValues(b, oneWarehouse);
    if (b.paidDates)
        b.captionParts << QStringLiteral(",ДАТАМ ОПЛАТЫ");

    // Ranges: bound values in HAVING.
    QStringList having;
    const struct {
        const char *item, *text;
        const char *column;
        int from;
    } ranges[] = {{"N58", "<=сумме<=", "SUM_PREDM", 0}, {"N59", "<=колич<=", "KOLC_PREDM", 2},
                  {"N60", "<=вал.сумме<=", "SUM_VALUT", 4}};
    // from is the index of the lower bound and from + 1 that of the upper: N59 uses c.ranges[2]
    // and [3] as mini_r2 and mini_r3. Distinct names let all three ranges be on together.
    for (const auto &r : ranges) {
        if (!c.has(r.item))
            continue;
        const double lo = c.ranges[r.from], hi = c.ranges[r.from + 1];
        const QString shown = r.from == 2 ? FormatQty(0, 255, lo) + QString::fromUtf8(r.text) + FormatQty(0, 255, hi)
                                          : wholeNumber(lo) + QString::fromUtf8(r.text) + wholeNumber(hi);
        b.captionParts << QLatin1Char(',') + shown;
        const QString lowName = QStringLiteral("mini_r%1").arg(r.from), highName = QStringLiteral("mini_r%1").arg(r.from + 1);
        // The test is on the group's total, not on single lines, so it belongs in HAVING. BETWEEN
        // takes in both ends, and a lower bound above the upper one matches nothing.
        having << QStringLiteral("(SUM(%1) BETWEEN :%2 AND :%3)").arg(b.p(r.column), lowName, highName);
        b.params.insert(lowName, lo);
        b.params.insert(highName, hi);
    }

    // Caption.
    QString caption = QStringLiteral("Мини-отчет");
    if (!c.name.isEmpty())
        caption += QStringLiteral(" (") + c.name + QStringLiteral(") ");
    // Each part begins with a comma, and mid(1) drops the first one: ",дням" and ",товару" give
    // "дням,товару".
    if (!b.captionParts.isEmpty())
        caption += QStringLiteral(" по ") + b.captionParts.join(QString()).mid(1);
    // The preset's title applies only on its own tab; elsewhere the lookup comes back empty and
    // the composed caption stays.
    const QString special = SpecialMiniReportCaption(c.special, tab);
    st.caption = special.isEmpty() ? caption : special;

    // Copies are taken because the kind column goes in front of SELECT and GROUP BY only. b.group
    // stays without it, and the standard order is built from b.group.
    QStringList select = b.select;
    QStringList group = b.group;
    if (!anyKind) {
        const QString kind = b.p("TYPDOCM_PR");
        select.prepend(kind + QStringLiteral(" AS ") + b.alias(QStringLiteral("TYPDOCM_PR")));
        group.prepend(kind);
        if (c.special == 0)
            b.fields.prepend({QStringLiteral("TYPDOCM_PR"), QStringLiteral("Д"), false, false});
    } else {
        // No kind to group by: an empty one, which the totals rows fill.
        select.prepend(QStringLiteral("CAST('' AS VARCHAR(1)) AS ") + b.alias(QStringLiteral("TYPDOCM_PR")));
    }

    // FROM: the filter's joins, then the report's own.
    TJournalFilterOptions o;
    o.docKind = tab;
    o.order = 255;
    // scl_artc and scl_nakl are not joined below; these two switches ask the filter for them, and
    // they arrive in its joinText.
    o.goodsJoined = b.goods;
    o.docJoined = b.docs;
    o.accounted = quick;
    o.paymentDates = b.paidDates;
    const TJournalFilter f = BuildJournalFilterSQL(inputs, o);
    QString from = QStringLiteral(" FROM SCL_MOVE scl_move") + f.sql.joinText();
    // Each payment line makes its own row next to the movement line, which is why movement amounts
    // go through share(). Lots and expiry dates may be null, and a plain = would drop such lines,
    // so nulls are matched explicitly. Payment lines of zero quantity are left out.
    if (b.paidDates)
        from += QStringLiteral(" JOIN SCL_PMOV scl_pmov ON scl_pmov.UNICUM_NUM = scl_move.UNICUM_NUM"
                               " AND scl_pmov.NAME_PREDM = scl_move.NAME_PREDM AND scl_pmov.ID_SCLAD = scl_move.ID_SCLAD"
                               " AND COALESCE(scl_pmov.PARTIA, '') = COALESCE(scl_move.PARTIA, '')"
                               " AND (scl_pmov.SROK = scl_move.SROK OR (scl_pmov.SROK IS NULL AND scl_move.SROK IS NULL))"
                               " AND scl_pmov.KOLC_PREDM <> 0"
                               " JOIN SCL_PLAT scl_plat ON scl_pmov.UNICUM_PLT = scl_plat.UNICUM_PLT");
    // The second half of the UNION adds articles found in SCL_ARTC but not in ALL_ARTC. DISTINCT
    // matters: an article listed there more than once would otherwise multiply its movement lines
    // and inflate the sums. Both branches use the alias all_artc, so only one of them may run.
    if (b.country) {
        // An article without its common row is of the default country, so
        // every article reads as one there; nothing is written for it.
        from += QStringLiteral(" LEFT JOIN (SELECT a.COD_ARTIC, a.COUNTRY, a.S25, a.S50 FROM ALL_ARTC a UNION ALL"
                               " SELECT DISTINCT sa.COD_ARTIC, CAST(:mini_country AS VARCHAR(50)), NULL, NULL FROM SCL_ARTC sa"
                               " WHERE NOT EXISTS (SELECT 1 FROM ALL_ARTC a1 WHERE a1.COD_ARTIC = sa.COD_ARTIC)) all_artc"
                               " ON all_artc.COD_ARTIC = scl_move.NAME_PREDM");
        b.params.insert(QStringLiteral("mini_country"), QStringLiteral("Россия"));
    } else if (b.allArtc) {
        from += QStringLiteral(" LEFT JOIN ALL_ARTC all_artc ON all_artc.COD_ARTIC = scl_move.NAME_PREDM");
    }
    if (b.lotRows) {
        // The lot's own row; with declarations only lots whose note holds one.
        from += QStringLiteral(" %1 SCL_SROK scl_srok ON scl_srok.ARTICUL = scl_move.NAME_PREDM"
                               " AND scl_srok.ID_SCLAD = scl_move.ID_SCLAD"
                               " AND COALESCE(scl_srok.PARTIA, '') = COALESCE(scl_move.PARTIA, '')"
                               " AND (scl_srok.SROK = scl_move.SROK OR (scl_srok.SROK IS NULL AND scl_move.SROK IS NULL))")
                    .arg(b.declarations ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN"));
        if (b.declarations)
            from += QStringLiteral(" AND ") + inputs.dialect->position(QStringLiteral("'\u00A0'"), QStringLiteral("scl_srok.PPRIM"))
                + QStringLiteral(" > 0");
    }
    if (b.addresses)
        from += QStringLiteral(" LEFT JOIN SCL_ADDN scl_addn ON scl_addn.UNICUM_NUM = scl_move.UNICUM_NUM");
    // The filter may have joined _partner already; the same alias twice would be an SQL error.
    if (b.partner && !f.partnerJoin)
        from += QStringLiteral(" LEFT JOIN _PARTNER _partner ON _partner.N_USER = scl_move.ORG_PREDM");
    // The delimiters keep codes apart: =12+ is not found in =123+. A lot naming two suppliers
    // matches both, and its lines then count under each.
    if (b.lotSuppliers)
        // The lot names its supplier as "=" + code + "+"; lots that name none drop out.
        from += QStringLiteral(" JOIN _PARTNER _partner1 ON ")
            + inputs.dialect->position(inputs.dialect->concat({QStringLiteral("'='"), QStringLiteral("_partner1.N_USER"),
                                                               QStringLiteral("'+'")}),
                                       QStringLiteral("scl_move.PARTIA"))
            + QStringLiteral(" > 0");

    mrl::db::Params params = b.params;
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + from
        + f.sql.whereClause(*inputs.dialect, params);
    if (!group.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    if (!having.isEmpty())
        sql += QStringLiteral(" HAVING ") + having.join(QStringLiteral(" AND "));

    // Order.
    if (!b.group.isEmpty()) {
        const bool descending = c.has("NSORTDesc");
        // The standard order takes precedence over the two column orders. It sorts by the grouping
        // expressions, and the kind is not among them.
        if (c.has("nSORTStandPor")) {
            sql += QStringLiteral(" ORDER BY ") + (descending ? b.desc : b.group).join(QStringLiteral(", "));
        } else if (c.has("NSORTCOLUMNS") || c.has("NSORTCOLICHSUM")) {
            // "По количествам и суммам" orders by the sums only.
            const bool sumsOnly = !c.has("NSORTCOLUMNS");
            QStringList order;
            // Only described fields are used, so hidden values do not sort. For fields ORG_PREDM
            // and COLUMN11 with sumsOnly and descending on, the result is COLUMN11 DESC, largest
            // first.
            for (const TMiniReportField &fd : b.fields)
                if (!fd.calculated && (fd.isFloat || !sumsOnly))
                    order << b.alias(fd.name) + (descending ? QStringLiteral(" DESC") : QString());
            if (!order.isEmpty())
                sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        }
    }
    st.sql = sql;
    st.params = params;
    st.fields = b.fields;
    return st;
}

// Takes the third digit from the right of N_2, or the first digit of a shorter number: 1234 gives
// 2, 45 gives 4, 7 gives 7. A missing row, a null or a minus sign in that place, as in -12,
// returns false and leaves digit as the caller set it.
bool GetWarehouseN2Digit(mrl::db::Database db, int warehouseId, int &digit)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT N_2 FROM SCLAD_R WHERE ID_SCLAD = :w"), {{"w", warehouseId}});
    if (v.isNull())
        return false;
    bool ok = false;
    const qlonglong n = v.toString().toLongLong(&ok);
    const double real = v.toDouble();
    const QString text = ok ? QString::number(n) : QString::number(qlonglong(real));
    const QChar first = text.right(3).at(0);
    if (!first.isDigit())
        return false;
    digit = first.digitValue();
    return true;
}

bool HasSubgroupValues(mrl::db::Database db, const TJournalFilterInputs &inputs, const QString &column)
{
    static const QStringList levels{"NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
    // A column name cannot be bound as a parameter, so only the five known names get into the SQL,
    // taken from this list rather than from the argument.
    const int level = levels.indexOf(column.toUpper());
    if (level < 0)
        return false;
    mrl::db::Params params;
    QString where;
    if (!inputs.allWarehouses) {
        QStringList marks;
        for (int i = 0; i < inputs.warehouseIds.size(); ++i) {
            marks << QStringLiteral(":sg_w%1").arg(i);
            params.insert(QStringLiteral("sg_w%1").arg(i), inputs.warehouseIds[i].toInt());
        }
        // IN () is not valid SQL, and no warehouses means no values.
        if (marks.isEmpty())
            return false;
        where = QStringLiteral(" WHERE ID_SCLAD IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    try {
        const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM SCL_ARTC%2) sg")
                                         .arg(levels[level], where),
                                     params);
        // One value shared by all articles divides nothing, so two are required. DISTINCT keeps
        // null as a row of its own and COUNT(*) counts it: null plus one name makes 2.
        return n.toInt() >= 2;
    } catch (const std::exception &) {
        return false; // a level that cannot be read has no values
    }
}

// ---- totals ------------------------------------------------------------------------

const QStringList &MiniReportSummedFields()
{
    // Only these columns are totalled. Prices and percentages are not among them, as their sum
    // would mean nothing.
    static const QStringList f{"SUMOFSUM_OPL", "SUMVAL_OPL", "COLUMN11", "COLUMN13", "NADBAVKA", "NADBVAL",
                               "COLUMN10",     "COLUMN12",   "SUM_UCVAL", "NAL_PR_RUB", "NAL_PR_VAL", "FASOV",
                               "BALL1",        "BALL2",      "BALL3",     "BALL4"};
    return f;
}

// Makes one pass over the rows for three separate results: column totals when NItogSum is on,
// period averages, and status sums when statusShown is set. Columns are looked up by alias and may
// be absent, in which case they are skipped or count as 0.
TMiniReportTotals CalcMiniReportTotals(mrl::data::DataSet &rows, int tab, const TMiniReportChoice &c, bool statusShown)
{
    TMiniReportTotals t;
    QList<mrl::data::Field *> summed;
    for (const QString &n : MiniReportSummedFields())
        if (mrl::data::Field *f = rows.findField(n); f && f->isVisible())
            summed << f;
    mrl::data::Field *kindField = rows.findField(QStringLiteral("TYPDOCM_PR"));
    mrl::data::Field *paid = rows.findField(QStringLiteral("COLUMN6"));
    mrl::data::Field *sum = rows.findField(QStringLiteral("COLUMN11"));
    mrl::data::Field *acc = rows.findField(QStringLiteral("COLUMN12"));
    mrl::data::Field *qty = rows.findField(QStringLiteral("COLUMN10"));
    bool period = false;
    for (const char *i : {"Nmesac", "Nkvartal", "Ngod", "Nnedel", "Ndaynedel"})
        period = period || c.has(i);
    t.averages = statusShown && period;
    const bool netting = tab == 0 || tab == 5;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const mrl::data::RowView row = rows.rowView(r);
        const QString kind = kindField ? row.value(*kindField).toString() : QString();
        if (c.has("NItogSum")) {
            // On tabs 0 and 5 kinds Р and С are subtracted: П 100 and Р 30 total 70. On other tabs
            // the same rows total 130.
            const double sign = netting && (kind == QStringLiteral("Р") || kind == QStringLiteral("С")) ? -1 : 1;
            for (mrl::data::Field *f : summed)
                t.sums[f->name().toUpper()] += sign * row.value(*f).toDouble();
        }
        if (!statusShown)
            continue;
        // Index 0 is П, 1 is Р and 2 is the rest, including the empty kind of a merged report.
        const int k = kind == QStringLiteral("П") ? 0 : kind == QStringLiteral("Р") ? 1 : 2;
        if (t.averages) {
            ++t.count[k];
            t.sum[k] += acc ? row.value(*acc).toDouble() : 0;
            t.qty[k] += qty ? row.value(*qty).toDouble() : 0;
        }
        const double s = sum ? row.value(*sum).toDouble() : 0;
        // With the payment column present, rows split by kind and paid flag, and a paid С row is
        // counted nowhere. Without it, paidOut, paidIn and unpaidOut simply hold Р, П and the
        // other kinds, with no regard to payment.
        if (c.has("N37") && paid) {
            const bool isPaid = row.value(*paid).toInt() == 1;
            if (kind == QStringLiteral("Р") && isPaid)
                t.paidOut += s;
            else if ((kind == QStringLiteral("Р") || kind == QStringLiteral("С")) && !isPaid)
                t.unpaidOut += s;
            else if (kind == QStringLiteral("П"))
                (isPaid ? t.paidIn : t.unpaidIn) += s;
        } else if (kind == QStringLiteral("Р")) {
            t.paidOut += s;
        } else if (kind == QStringLiteral("П")) {
            t.paidIn += s;
        } else {
            t.unpaidOut += s;
        }
    }
    return t;
}

// Adds a separator row of kind " " and then a totals row of kind "S", the two marks
// IsMiniReportTotalsRow tests for. Writing needs the read-only state lifted, and the former state
// is put back at the end. Controls are off meanwhile, so views do not follow each append.
void AppendMiniReportTotals(mrl::data::DataSet &rows, const TMiniReportTotals &totals)
{
    mrl::data::Field *kind = rows.findField(QStringLiteral("TYPDOCM_PR"));
    const bool wasReadOnly = rows.isReadOnly();
    rows.setReadOnly(false);
    rows.disableControls();
    rows.append();
    if (kind)
        kind->setValue(QStringLiteral(" "));
    rows.post();
    rows.append();
    if (kind)
        kind->setValue(QStringLiteral("S"));
    for (auto it = totals.sums.cbegin(); it != totals.sums.cend(); ++it)
        if (mrl::data::Field *f = rows.findField(it.key()))
            f->setValue(it.value());
    rows.post();
    rows.first();
    rows.enableControls();
    rows.setReadOnly(wasReadOnly);
}

bool IsMiniReportTotalsRow(const QString &kind)
{
    return kind == QLatin1String(" ") || kind == QLatin1String("S");
}

QStringList MiniReportAverageTexts(const TMiniReportTotals &t, const TMiniReportChoice &c)
{
    // Slots 0 to 2 hold average accounting sums and 3 to 5 average quantities, in the kind order
    // of the counters. Three rows of Р with 900 in all put 300, formatted, in slot 1. A kind with
    // no rows leaves its slots empty.
    QStringList out(6);
    if (!t.averages)
        return out;
    for (int k = 0; k < 3; ++k) {
        if (t.count[k] == 0)
            continue;
        if (c.has("NuchetSum"))
            out[k] = FormatSum(0, 255, t.sum[k] / t.count[k]);
        if (c.has("N14"))
            out[3 + k] = FormatQty(0, 255, t.qty[k] / t.count[k]);
    }
    return out;
}

const QStringList &MiniReportPriceFields()
{
    static const QStringList f{"SUMOFSUM_OPL", "SUMVAL_OPL", "COLUMN11", "CENA_PREDM", "COLUMN13", "VALUT_CENA"};
    return f;
}

void HideMiniReportIncomingSums(mrl::data::DataSet &rows, int tab)
{
    const bool incomingTab = tab == 0 || tab == 2 || tab == 5;
    for (const QString &name : MiniReportPriceFields()) {
        mrl::data::Field *f = rows.findField(name);
        if (!f)
            continue;
        // The handler runs later, when the field's text is asked for, hence the capture by value.
        // It reads the kind from the field's data set at that moment, so display is decided row by
        // row and the stored amounts are unchanged.
        f->setOnGetText([incomingTab](const mrl::data::Field &field, const QVariant &v, bool) {
            const mrl::data::Field *kindField = field.dataSet().findField(QStringLiteral("TYPDOCM_PR"));
            const QString kind = kindField ? kindField->value().toString() : QString();
            // On tabs 0, 2 and 5 an amount needs kind Р or С to be shown, so the "S" row is blank
            // there; on the other tabs only П is blanked.
            const bool known = kind == QStringLiteral("Р") || kind == QStringLiteral("С");
            if (v.isNull() || kind == QStringLiteral("П") || (incomingTab && !known))
                return QString();
            // Formatted here: the field's own text would come back to this handler.
            if (!v.canConvert<double>())
                return v.toString();
            return field.displayFormat().isEmpty() ? mrl::data::format::floatText(v.toDouble())
                                                   : mrl::data::format::formatFloat(field.displayFormat(), v.toDouble());
        });
    }
}

// ---- special mini-reports --------------------------------------------------------------

const QList<TSpecialMiniReport> &SpecialMiniReports()
{
    // The rouble and currency value lists are shared by several entries. The last number of an
    // entry is the tab its caption belongs to: 1 for "NMINI1", 2 for "NMINI2".
    static const QStringList paid{"NsumOpl"}, paidVal{"NsumOplVal"}, fact{"NfactSum"}, factVal{"N52"},
        markup{"N15", "N16"}, markupVal{"NNadbVal", "NValPrcntTorgnadb"};
    static const QList<TSpecialMiniReport> table{
        {1, "Nosnpokup", "NMINI1", "Основные покупатели ", {"N45"}, paid, paidVal, 1},
        {2, "Nosnpost", "NMINI2", "Основные поставщики", {"N45"}, fact, factVal, 2},
        {3, "Nzakupok", "NMINI3", "Товары по объему закупок", {"N47", "N14"}, fact, factVal, 2},
        {4, "Ntovarhod", "NMINI4", "Товары по объему продаж (ходовые)", {"N47", "N14"}, fact, factVal, 1},
        {5, "Ngrouphod", "NMINI5", "Группы ходовых товаров", {"N56"}, fact, factVal, 1},
        {6, "Npostavhod", "NMINI6", "Поставщики ходовых товаров", {"Npostav"}, fact, factVal, 1},
        {7, "Ntovarvygod", "NMINI7", "Наиболее выгодно реализованные  товары", {"N47"}, markup, markupVal, 1},
        {8, "NGroupvygod", "NMINI8", "Группы наиболее выгодно реализованных  товаров ", {"N56"}, markup, markupVal, 1},
        {9, "NPostavvygod", "NMINI9", "Поставщики наиболее выгодно реализованных  товаров ", {"Npostav"}, markup, markupVal, 1},
        {10, "nbestprodavec", "NMINI10", "Лучшие продавцы", {"Nprodavec"}, paid, paidVal, 1},
        {11, "Nbestreclama", "NMINI11", "Лучшая реклама", {"N57"}, paid, paidVal, 1},
    };
    return table;
}

void ApplySpecialMiniReport(TMiniReportChoice &c, int number)
{
    // Clears what a preset could clash with. Items not listed keep their state, among them the
    // ranges N58 to N60, NotTypeDoc and Ndatoplat.
    static const char *const reset[] = {
        // values
        "N14", "NfactSum", "N52", "NuchetSum", "NuchetSumVal", "NsumOpl", "NsumOplVal", "N15", "NNadbVal", "N16",
        "NValPrcntTorgnadb", "NNALPROD", "NNALPRODVAL", "Nball", "NFasov", "Nves_edinic", "nkolball5", "NballNadb",
        "NShowTip", "NShowOKDP", "NShowDepart", "NShowKonK", "NShowS25", "NShowEdnUp", "NShowNal1", "NShowNDS",
        "NShowRozn",
        // groupings
        "NDate", "Nday", "Nmesac", "Nkvartal", "Ngod", "Nnedel", "Ndaynedel", "N57", "nDopInfMini", "N46", "N45",
        "NAdressDost", "NAddressOrg", "NVidDeatOrg", "NCreditOrg", "Ncp_2", "Nprodavec", "N12", "N56", "NSubGroup",
        "Podgruppp", "Npostav", "N47", "N4", "NPartPost", "NMaterCateg", "NNameTvr", "N3", "N9", "N13", "N37", "N53",
        "N50", "NVId_Doc", "Ns50p", "NS75P", "NS100P",
        // orders
        "nSORTStandPor", "NSORTCOLUMNS"};
    for (const char *item : reset)
        c.set(item, false);
    c.set("NSORTDesc");
    c.set("NSORTCOLICHSUM");
    for (const TSpecialMiniReport &s : SpecialMiniReports()) {
        if (s.number != number)
            continue;
        c.special = number;
        for (const QString &g : s.grouping)
            c.set(g);
        const bool both = c.has("Nseeroublvalut");
        // Roubles are the fallback when none of the three currency switches is on; Nseeroublvalut
        // takes both value sets.
        if (both || c.has("Nseeroubl") || (!c.has("Nseevalut")))
            for (const QString &v : s.roubles)
                c.set(v);
        if (both || c.has("Nseevalut"))
            for (const QString &v : s.currency)
                c.set(v);
    }
}

QString SpecialMiniReportCaption(int number, int tab)
{
    for (const TSpecialMiniReport &s : SpecialMiniReports())
        if (s.number == number && s.tab == tab)
            return QString::fromUtf8(s.caption);
    return {};
}

} // namespace tvrx
