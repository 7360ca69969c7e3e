/*
 * Lists the warehouse documents linked to a contract and their lines, labels both for display and
 * works out the shipped sum in the contract's currency. ScladDocsSql and CalcShippedSum share the
 * kLinked condition, so both see the same documents for a given :number and :extra. A document's
 * UNICUM_NUM is the :unicum that ScladMoveSql needs for its lines. ScladLineExchange then joins
 * the current line with its document into the record the goods intake takes.
 */
#include "crm/records/model/ScladDocs.h"

#include "crm/records/model/FieldLooks.h"

#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <cmath>

namespace crm {

// The second value is the TYPE_DOC code given to ScladDocsSql; the empty one of "Все" leaves the
// type condition out.
const TScladDocTab kScladDocTabs[5] = {
    {"Все", ""}, {"Расх. накл.", "Р"}, {"Счета", "С"}, {"Приход. накл.", "П"}, {"Сборка", "Б"},
};

namespace {

// The documents of a contract: its links of kind 1, a missing additional
// number matching an empty one on either side.
const char kLinked[] = " FROM SCL_NAKL N JOIN CRM_DOGOVOR_SCLDOC L ON L.DS_CREATEDATE = N.CREATEDATE AND L.DS_FAMILY = N.FAMILY"
                       " AND L.DS_TYPE = 1 WHERE L.DS_DG_NUMBER = :number AND COALESCE(L.DS_DG_DOPNUMBER, '') = :extra";

// The names follow the columns of ScladDocsSql, SCLAD being the alias of its subquery. Together
// with kDocService they cover the whole select list, so a column added to the statement needs an
// entry in one of the two.
constexpr FieldLook kDocLooks[] = {
    {"TYPE_DOC", "Д", 3}, {"N_PLAT_POR", "Номер", 8}, {"DOPN_SCHET", "Доп. номер", 8}, {"DATE_P_POR", "Дата", 10},
    {"ORGANIZNKL", "Организация", 12}, {"VOZVRAT_PR", "В", 3}, {"OPLATA_SCH", "О", 3}, {"OTMETKA", "Отм", 3},
    {"SUM_POR", "Сумма, руб", 12}, {"SUM_VALUT", "Сумма , вал.", 12}, {"COD_VALUT", "Код валюты", 6},
    {"VALUTROUBL", "Руб. (вал.)", 5}, {"NOT_NAL", "Нал. (безнал.)", 6}, {"STND_UCHET", "Уч.(неуч.)", 5},
    {"NALOG_POR", "Название налога", 0}, {"PRCNT_POR", "Процент налога", 0}, {"L_CP1_PLAT", "Источник информации", 0},
    {"L_CP2_PLAT", "Доп. инфо", 0}, {"CHERZ_KOGO", "Через кого", 0}, {"OSNOVANIE", "Основание", 0},
    {"NUMSCHETPL", "По счету/счету-фактуре", 0}, {"BUHSCHETPL", "Бух. счет", 0}, {"PRIMECH_NC", "Примечание(краткое)", 0},
    {"CONTR_POR", "Контракт", 0}, {"NALG2_POR", "Название налога2", 0}, {"PRCN2_POR", "Процент налога2", 0},
    {"MY_ORGANIZ", "Моя орг.", 0}, {"CONTRLDATE", "Контрольный срок оплаты", 0}, {"FAMILY", "Продавец", 0},
    {"N_ZD_NAKL", "Номер ЖД накладной", 0}, {"TOWN_OTPR", "Город отправления", 0}, {"STATION_OTPR", "Станция отправления", 0},
    {"NAME_TVR", "Категория товара", 0}, {"SUM_ROZN", "Розничная сумма", 0}, {"OTGRDATE", "Дата отгрузки", 0},
    {"OPLTDATE", "Дата оплаты", 0}, {"SCH_DATE", "Дата счета", 0}, {"OTDELDATE", "Дата передачи в отдел", 0},
    {"VOZVRDATE", "Дата возврата", 0}, {"SCLADDATE", "Дата передачи на склад", 0}, {"VID_DOC", "Тип операции", 0},
    {"BRIEFORG", "Краткое имя внешн. орг.", 0}, {"CREATEDATE", "Дата создания", 0}, {"CORRDATE", "Дата коррекции", 0},
    {"WHO_CORR", "Кто корректировал", 0}, {"WHO_OTMET", "Кто отметил", 0}, {"IS_NALPROD", "Признак налога продаж", 0},
    {"NDS_TORGN", "Налог с торговой надбавки", 0}, {"SCLAD", "Склад", 12}, {"ID_SCLAD", "Индекс склада", 0},
    {"CHAST_OPLT", "Признак част. оплаты", 0}, {"UNICUM_NUM", "Уникальный номер", 0},
};
// The link's own columns, selected from L for code that works with the link; they have no
// captions.
constexpr const char *kDocService[] = {"DS_ID", "DS_TYPE", "DS_CREATEDATE", "DS_FAMILY", "DS_DG_NUMBER", "DS_DG_DOPNUMBER"};

// The same pairing for ScladMoveSql: these names and kMoveService cover its select list.
constexpr FieldLook kMoveLooks[] = {
    {"NAME_PREDM", "Артикул", 12}, {"KOLC_PREDM", "Кол-во", 8}, {"CENA_PREDM", "Цена (руб.)", 10},
    {"KOLTREB_PR", "Требуемое кол-во", 0}, {"OPLATA_SCH", "О", 3}, {"SUM_PREDM", "Сумма + Нлг + Нац (руб.)", 12},
    {"VALUT_CENA", "Цена (вал.)", 10}, {"COD_VALUT", "Код валюты", 6}, {"SUM_VALUT", "Сумма (вал.)", 10},
    {"NACENKA", "Наценка. %", 0}, {"KOLC_OPL", "Кол-во оплаченное", 0}, {"SUM_OPL", "Сумма оплаты (руб.)", 0},
    {"NALOGMONEY", "Сумма налога (руб.)", 0}, {"NALOGVALUT", "Сумма налога (вал.)", 0}, {"VOZVRAT_PR", "В", 3},
    {"SUM_UCHET", "Учетная сумма (руб.)", 0}, {"SUM_UCVAL", "Учетная сумма (вал.)", 0}, {"SUMVAL_OPL", "Сумма оплаты (вал.)", 0},
    {"SUM_ROZN", "Сумма розничная (руб.)", 0}, {"OTMETKA", "Отм", 3}, {"VID_DOC", "Тип операции", 0},
    {"PARTIA", "Партия (серия)", 0}, {"SROK", "Срок годности", 0}, {"BALL1", "Сумма баллов1", 0}, {"BALL2", "Сумма баллов2", 0},
    {"BALL3", "Сумма баллов3", 0}, {"BALL4", "Сумма баллов4", 0}, {"BALL5", "Сумма баллов5", 0}, {"SCLAD", "Склад", 12},
    {"NAL_PR_RUB", "Сумма налога с продаж (руб.)", 0}, {"NAL_PR_VAL", "Сумма налога с продаж (вал.)", 0},
    {"NUMDCM_DOP", "Доп. номер док-та", 0}, {"NUMDOCM_PR", "Номер док-та", 0}, {"NUM_PREDMT", "Номер в документе", 0},
    {"UNICUM_NUM", "Уникальный номер", 0}, {"ID_SCLAD", "Индекс склада", 0},
};
constexpr const char *kMoveService[] = {"RECNO"};

// Null counts as not set, and a non-zero number, negative ones included, as set.
bool flag(const QVariant &v)
{
    return !v.isNull() && v.toInt() != 0;
}

// Changes only the shown text; code that reads the field's value still gets the number. Null shows
// as empty, apart from the "no" text: NOT_NAL gives "Нал" for 1, "Безнал" for 0 and nothing for
// null. A column absent from the set is skipped. The texts are captured by value because the
// handler outlives this call.
void showFlag(mrl::data::DataSet &rows, const char *column, const QString &yes, const QString &no)
{
    if (mrl::data::Field *f = rows.findField(QLatin1String(column)))
        f->setOnGetText([yes, no](const mrl::data::Field &, const QVariant &v, bool) {
            return v.isNull() ? QString() : (flag(v) ? yes : no);
        });
}

// With an empty "no" text, 0 and null look the same in these columns.
void showMarks(mrl::data::DataSet &rows)
{
    for (const char *c : {"VOZVRAT_PR", "OTMETKA", "OPLATA_SCH"})
        showFlag(rows, c, QStringLiteral("+"), QString());
}

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// The statement contains :type only when typeDoc is not empty, so the caller binds it only then;
// :number and :extra are needed in both cases.
QString ScladDocsSql(const QString &typeDoc)
{
    // The warehouse name comes from a subquery rather than a join, so a document whose warehouse
    // is not in SCLAD_R still appears, with a null name. The subquery relies on ID_SCLAD being
    // unique there.
    QString sql = QStringLiteral(
        "SELECT N.TYPE_DOC, N.N_PLAT_POR, N.DOPN_SCHET, N.DATE_P_POR, N.ORGANIZNKL, N.VOZVRAT_PR, N.OPLATA_SCH, N.OTMETKA,"
        " N.SUM_POR, N.SUM_VALUT, N.COD_VALUT, N.VALUTROUBL, N.NOT_NAL, N.STND_UCHET, N.NALOG_POR, N.PRCNT_POR, N.L_CP1_PLAT,"
        " N.L_CP2_PLAT, N.CHERZ_KOGO, N.OSNOVANIE, N.NUMSCHETPL, N.BUHSCHETPL, N.PRIMECH_NC, N.CONTR_POR, N.NALG2_POR, N.PRCN2_POR,"
        " N.MY_ORGANIZ, N.CONTRLDATE, N.FAMILY, N.N_ZD_NAKL, N.TOWN_OTPR, N.STATION_OTPR, N.NAME_TVR, N.SUM_ROZN, N.OTGRDATE,"
        " N.OPLTDATE, N.SCH_DATE, N.OTDELDATE, N.VOZVRDATE, N.SCLADDATE, N.VID_DOC, N.BRIEFORG, N.CREATEDATE, N.CORRDATE,"
        " N.WHO_CORR, N.WHO_OTMET, N.IS_NALPROD, N.NDS_TORGN,"
        " (SELECT R.NAME_SCLAD FROM SCLAD_R R WHERE R.ID_SCLAD = N.ID_SCLAD) AS SCLAD, N.ID_SCLAD, N.CHAST_OPLT, N.UNICUM_NUM,"
        " L.DS_ID, L.DS_TYPE, L.DS_CREATEDATE, L.DS_FAMILY, L.DS_DG_NUMBER, L.DS_DG_DOPNUMBER");
    // Brings in the aliases N and L used above and ends inside the WHERE clause, which is why
    // further conditions can follow with AND.
    sql += QLatin1String(kLinked);
    if (!typeDoc.isEmpty())
        sql += QStringLiteral(" AND N.TYPE_DOC = :type");
    // UNICUM_NUM settles the order of documents of the same date, so it does not change between
    // openings.
    return sql + QStringLiteral(" ORDER BY N.DATE_P_POR, N.UNICUM_NUM");
}

QString ScladMoveSql()
{
    // RECNO is selected as a service column and also orders lines that share a NUM_PREDMT.
    return QStringLiteral(
        "SELECT M.NAME_PREDM, M.KOLC_PREDM, M.CENA_PREDM, M.KOLTREB_PR, M.OPLATA_SCH, M.SUM_PREDM, M.VALUT_CENA, M.COD_VALUT,"
        " M.SUM_VALUT, M.NACENKA, M.KOLC_OPL, M.SUM_OPL, M.NALOGMONEY, M.NALOGVALUT, M.VOZVRAT_PR, M.SUM_UCHET, M.SUM_UCVAL,"
        " M.SUMVAL_OPL, M.SUM_ROZN, M.OTMETKA, M.VID_DOC, M.PARTIA, M.SROK, M.BALL1, M.BALL2, M.BALL3, M.BALL4, M.BALL5,"
        " (SELECT R.NAME_SCLAD FROM SCLAD_R R WHERE R.ID_SCLAD = M.ID_SCLAD) AS SCLAD, M.NAL_PR_RUB, M.NAL_PR_VAL, M.NUMDCM_DOP,"
        " M.NUMDOCM_PR, M.NUM_PREDMT, M.RECNO, M.UNICUM_NUM, M.ID_SCLAD"
        " FROM SCL_MOVE M WHERE M.UNICUM_NUM = :unicum ORDER BY M.NUM_PREDMT, M.RECNO");
}

void LabelScladDocs(mrl::data::DataSet &docs)
{
    ApplyFieldLooks(docs, kDocLooks, kDocService);
    // This also gives OPLATA_SCH the plain "+" handler, which the one below replaces; in the
    // reverse order the "Ч" mark would be lost.
    showMarks(docs);
    // "О": paid in full, else in part.
    if (mrl::data::Field *f = docs.findField(QStringLiteral("OPLATA_SCH")))
        f->setOnGetText([&docs](const mrl::data::Field &, const QVariant &v, bool) {
            // The handler holds docs by reference and reads CHAST_OPLT from its current row, so
            // the set must stand on the row being shown. OPLATA_SCH 0 with CHAST_OPLT 1 gives "Ч";
            // with OPLATA_SCH 1 the second column is not looked at.
            if (flag(v))
                return QStringLiteral("+");
            const mrl::data::Field *part = docs.findField(QStringLiteral("CHAST_OPLT"));
            return part && flag(part->value()) ? QStringLiteral("Ч") : QString();
        });
    showFlag(docs, "VALUTROUBL", QStringLiteral("Руб"), QStringLiteral("Вал"));
    showFlag(docs, "NOT_NAL", QStringLiteral("Нал"), QStringLiteral("Безнал"));
    showFlag(docs, "STND_UCHET", QStringLiteral("Уч"), QStringLiteral("Неуч"));
}

void LabelScladMoves(mrl::data::DataSet &lines)
{
    ApplyFieldLooks(lines, kMoveLooks, kMoveService);
    // The lines' statement has no CHAST_OPLT, so here "О" stays a plain mark without the partial
    // case.
    showMarks(lines);
}

// Takes the contract's linked "Р" documents, looks up each line's article among the contract's
// goods and adds quantity times TV_PRICE_VAL. Lines of 3 at 10.5 and 2 at 4 give 39.5. The first
// article without exactly one price ends the work with sum 0 and a message, so a partial sum is
// never returned. With no such documents the sum is 0 and there is no message.
TShippedSum CalcShippedSum(mrl::db::Database db, const QVariant &number, const QString &extra)
{
    // Comparing with NULL matches no row in SQL, so a null number is looked up as 0. The trimmed
    // extra is empty for a contract without one, which the COALESCE in both statements matches to
    // a null or empty column.
    const mrl::db::Params pair{{"number", number.isNull() ? QVariant(0) : number}, {"extra", extra.trimmed()}};
    QList<QVariant> invoices;
    {
        // The document numbers are read to the end inside this block, so the query is gone before
        // those for lines and prices run.
        mrl::db::Query q(db, QStringLiteral("SELECT N.UNICUM_NUM") + QLatin1String(kLinked) + QStringLiteral(" AND N.TYPE_DOC = 'Р'"));
        for (auto it = pair.cbegin(); it != pair.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next())
            invoices << q.value(0);
    }
    TShippedSum out;
    // DISTINCT lets an article stand in several goods rows as long as the price is the same: 10.5
    // twice is one price, while 10.5 and 11 are two and stop the calculation. The query is built
    // once and rebound for each line.
    mrl::db::Query prices(db, QStringLiteral("SELECT DISTINCT T.TV_PRICE_VAL FROM CRM_TVR T JOIN CRM_STAGE S ON S.ST_ID = T.TV_ST_ID"
                                             " JOIN CRM_DOGOVORS D ON D.DG_ID = S.ST_DG_ID JOIN CRM_PRODUCT P ON P.pr_id = T.TV_PR_ID"
                                             " WHERE D.DG_NUMBER = :number AND COALESCE(D.DG_DOPNUMBER, '') = :extra"
                                             " AND P.pr_articul = :a"));
    for (const QVariant &unicum : invoices) {
        mrl::db::Query lines(db, QStringLiteral("SELECT NAME_PREDM, KOLC_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT"));
        lines.bind(QStringLiteral("u"), unicum);
        lines.exec();
        QList<std::pair<QString, double>> items;
        // The lines are copied out and their query finished before the price query starts. The
        // article is trimmed, as padding would get in the way of the match with pr_articul.
        while (lines.next())
            items.append({text(lines.value(0)), lines.value(1).toDouble()});
        lines.finish();
        for (const auto &[article, quantity] : items) {
            prices.bind(QStringLiteral("number"), pair.value(QStringLiteral("number")));
            prices.bind(QStringLiteral("extra"), pair.value(QStringLiteral("extra")));
            prices.bind(QStringLiteral("a"), article);
            prices.exec();
            QList<double> found;
            while (prices.next())
                found << prices.value(0).toDouble();
            prices.finish();
            // None and several are refused alike, since neither gives a price to multiply by. The
            // sum gathered so far is dropped.
            if (found.size() != 1)
                return {0, QStringLiteral("Товаров с артикулом ") + article + QStringLiteral("\n\r")
                               + QStringLiteral("В договоре или нет или больше одного, поэтому не могу рассчитать сумму отгруженных "
                                                "товаров в валюте договора.")};
            out.sum += quantity * found.first();
        }
    }
    // Rounded once, after the last line, to four decimals, which removes the noise of binary
    // fractions: 3 times 0.1 comes to 0.30000000000000004 and leaves as 0.3.
    out.sum = std::round(out.sum * 10000) / 10000;
    return out;
}

// Reads the current row of both sets, so docs must stand on the document the lines belong to;
// otherwise the type, and with it the arrival flag, would come from another document.
TScladTvrExchange ScladLineExchange(const mrl::data::DataSet &docs, const mrl::data::DataSet &lines)
{
    const auto value = [](const mrl::data::DataSet &d, const char *c) { return d.fieldByName(QLatin1String(c)).value(); };
    TScladTvrExchange e;
    e.article = text(value(lines, "NAME_PREDM"));
    e.quantity = value(lines, "KOLC_PREDM").toDouble();
    e.priceRub = value(lines, "CENA_PREDM").toDouble();
    e.priceVal = value(lines, "VALUT_CENA").toDouble();
    e.currency = text(value(lines, "COD_VALUT"));
    e.markup = value(lines, "NACENKA").toDouble();
    e.sumRub = value(lines, "SUM_PREDM").toDouble();
    e.sumVal = value(lines, "SUM_VALUT").toDouble();
    e.docType = text(value(docs, "TYPE_DOC"));
    const QVariant warehouse = value(lines, "ID_SCLAD");
    // Only a null warehouse on the line falls back to the document's; a stored 0 is kept as it is.
    // If both are null the result is 0.
    e.warehouse = (warehouse.isNull() ? value(docs, "ID_SCLAD") : warehouse).toInt();
    return e;
}

QString ScladDocsCaption(bool picking, const QString &orgName)
{
    return (picking ? QStringLiteral("Выбор товаров из складских документов для организации ")
                    : QStringLiteral("Просмотр складских документов для организации "))
         + QLatin1Char('"') + orgName + QLatin1Char('"');
}

} // namespace crm
