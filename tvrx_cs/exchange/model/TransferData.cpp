/*
 * Selects goods documents and payments by a transfer request, writes them with the chosen
 * reference books as a DBF packet, then closes, marks or deletes what was sent, and can pack and
 * mail the result. WritePacket does the selecting and writing and leaves the sent ids in the
 * result; FinishSent works from those ids, so it must come second, as Transfer does.
 * TransferRefBooks and TransferBooks are the fixed tables behind the request's option bits and
 * book names. The archive functions at the end are free functions that touch folders only and need
 * no database.
 */
#include "tvrx_cs/exchange/model/TransferData.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"
#include "platform/office/ZipFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace tvrx {

using mrl::db::Database;
using mrl::db::Query;

// Ties each option bit to its settings key, table and caption. The option functions below loop
// over this list, so a new row is enough for its bit to be read, stored and accepted.
// RefWholeGoods has no row here and must be handled apart.
const QList<TTransferRefBook> &TransferRefBooks()
{
    static const QList<TTransferRefBook> books = {
        {RefGoods, "DOP_ARTC", "SCL_ARTC", "Справочник товаров"},
        {RefLots, "DOP_SROK", "SCL_SROK", "Справочник партий товаров"},
        {RefBarCodes, "DOP_CODE", "SCL_CODE", "Справочник штрихкодов"},
        {RefPrices, "DOP_PRIC", "SCL_PRIC", "Справочник дополнительных цен"},
        {RefPartners, "DOP_PART", "_PARTNER", "Справочник Организаций"},
    };
    return books;
}

// Asks the reader once for each book's key and sets the book's bit on true. It is the reverse of
// TransferRefSettings; RefWholeGoods has no key, so neither of the two carries it.
quint8 TransferRefOptions(const std::function<bool(const QString &key)> &read)
{
    quint8 options = 0;
    for (const TTransferRefBook &b : TransferRefBooks())
        if (read(QString::fromLatin1(b.key)))
            options |= b.bit;
    return options;
}

// Gives a pair for cleared books too, not just for the set ones, so that storing the list can also
// turn off a choice saved earlier.
QList<std::pair<QString, bool>> TransferRefSettings(quint8 refOptions)
{
    QList<std::pair<QString, bool>> keys;
    for (const TTransferRefBook &b : TransferRefBooks())
        keys.append({QString::fromLatin1(b.key), bool(refOptions & b.bit)});
    return keys;
}

// Returns the reason for refusing the request, or an empty string when every bit and book name is
// known. Bits are checked first, so a request wrong in both ways reports the bits.
QString TransferBooksRefusal(const TTransferRequest &r)
{
    const QString text = QStringLiteral("Набор справочников для передачи называет неизвестный справочник: %1");
    quint8 known = RefWholeGoods;
    for (const TTransferRefBook &b : TransferRefBooks())
        known |= b.bit;
    // What is left after masking out the known bits is shown as two hex digits: a single leftover
    // bit of value 8 would read 0x08.
    if (const quint8 unknown = r.refOptions & ~known)
        return text.arg(QStringLiteral("0x%1").arg(unknown, 2, 16, QLatin1Char('0')));
    // WritePacket walks TransferBooks and picks the names it finds, so a misspelt book would be
    // left out without a word if it were not refused here. Letter case is ignored in both places.
    for (const QString &book : r.wholeBooks)
        if (std::none_of(TransferBooks().cbegin(), TransferBooks().cend(),
                         [&book](const TTransferBook &b) { return b.table.compare(book, Qt::CaseInsensitive) == 0; }))
            return text.arg(book);
    return {};
}

const QList<TTransferBook> &TransferBooks()
{
    // Captions in the order of the packet's books.
    static const QList<TTransferBook> books = [] {
        // Captions are matched to srv::PacketReferenceBooks by position alone. A book inserted in
        // that list needs its caption at the same index here, or the later captions shift to the
        // wrong tables; the assertion compares only the counts, and only in builds with assertions
        // on.
        const char *captions[] = {
            "Рекламы",
            "Типов операций",
            "Типов контактов",
            "Назначение товаров",
            "Город",
            "Видов деятельности",
            "Единиц измерения",
            "Единиц размеров",
            "Названий доп цен",
            "Видов товаров",
            "Контрактов",
            "Организаций",
            "Кодов валют",
            "Котировок",
            "Общих данных о товарах",
            "Товаров",
            "Дополнительных цен",
            "Партий",
            "Штрихкодов",
            "Комплектов",
            "Дополнительная информация",
            "Сертификаты",
            "Дополнит. реквизиты",
            "Значение свойств товаров",
            "Типы свойств товаров",
            "",
            "",
            "",
            "Скидки",
            "",
            "Статусов",
            "Состав товаров",
            "Сетевые магазинов",
            "",
            "Контактные лица",
            "Текст товара",
        };
        const QList<srv::TPacketBook> &list = srv::PacketReferenceBooks();
        Q_ASSERT(list.size() == int(std::size(captions)));
        QList<TTransferBook> out;
        for (int i = 0; i < list.size(); ++i)
            out << TTransferBook{list[i].table, list[i].packetTable, list[i].byWarehouse, QString::fromUtf8(captions[i])};
        return out;
    }();
    return books;
}

namespace {

// The packet table names are DBF file names; the long ones are cut as the
// fields are.
QString transferPacketName(const QString &name)
{
    // Applied to the names from TransferBooks; the companion tables that WritePacket adds itself
    // already carry upper-case names.
    return name.toUpper();
}

// Turns the option bits into the letters stored in SCL_NAKL.TYPE_DOC. DocProForma adds no letter,
// since SelectDocuments uses it as a further condition; an empty result means that no documents
// are wanted.
QStringList transferKinds(quint16 options)
{
    QStringList kinds;
    if (options & DocIncoming)
        kinds << QStringLiteral("П");
    if (options & DocOutgoing)
        kinds << QStringLiteral("Р");
    if (options & DocBill)
        kinds << QStringLiteral("С");
    if (options & DocAssembly)
        kinds << QStringLiteral("Б");
    return kinds;
}

// ":p0, :p1 ..." for Values, bound into Params.
QString transferBoundList(const QString &prefix, const QVariantList &values, mrl::db::Params &params)
{
    // Prefix "s" with the values 3 and 7 returns ":s0, :s1" and binds s0 = 3, s1 = 7. Lists in one
    // statement need different prefixes, or their marks would coincide. No values give no marks,
    // so a caller building IN (...) needs at least one.
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = QStringLiteral("%1%2").arg(prefix).arg(i);
        marks << QLatin1Char(':') + name;
        params.insert(name, values[i]);
    }
    return marks.join(QStringLiteral(", "));
}

QVariantList transferVariants(const QList<int> &ids)
{
    QVariantList out;
    for (int id : ids)
        out << id;
    return out;
}

// Returns the first column of the rows as ids, in the order the statement gives them.
QList<int> transferIds(Database &db, const QString &sql, const mrl::db::Params &params)
{
    Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// The upper bound is the start of the day after the last one, exclusive, so moments during the
// last day still count: 01.03 to 31.03 becomes >= 01.03 and < 01.04. An invalid date leaves its
// side open. The names d_s and d_f are fixed, so one statement can hold this condition once.
QString transferDateCondition(const QString &column, const TTransferRequest &r, mrl::db::Params &params)
{
    QString sql;
    if (r.from.isValid()) {
        sql += QStringLiteral(" AND %1 >= :d_s").arg(column);
        params.insert(QStringLiteral("d_s"), r.from);
    }
    if (r.to.isValid()) {
        sql += QStringLiteral(" AND %1 < :d_f").arg(column);
        params.insert(QStringLiteral("d_f"), r.to.addDays(1));
    }
    return sql;
}

// " AND <key> IN (...)": the rows the register's filter lets through, its
// parameters bound beside the caller's.
QString transferFilterCondition(const QString &key, const QString &from, const mrl::db::SqlFilter &f,
                                const mrl::db::Dialect &dialect, mrl::db::Params &params)
{
    // All four places are filled in a single pass, so a percent mark followed by a digit inside
    // the filter's own text is not taken for a place. whereClause also adds its values to the
    // parameters.
    return QStringLiteral(" AND %1 IN (SELECT %2%3%4)")
        .arg(key, from, f.joinText(), f.whereClause(dialect, params));
}

// The goods made or corrected in the period and warehouses: Goods (the
// whole goods book's row) gets the condition, and their change moments go
// as EXP_DS_ARTC.
void transferNewOrChangedGoods(const TTransferRequest &r, srv::TPacketSelection::Whole &goods,
                               QList<srv::TPacketSelection::Whole> &tables)
{
    // Both bounds are bound even for an open period, because the condition below always names
    // them; the wide default years stand in for a missing date. As above, d_f is the day after the
    // last one.
    mrl::db::Params p{{QStringLiteral("d_s"), (r.from.isValid() ? r.from : QDate(1925, 1, 1)).startOfDay()},
                      {QStringLiteral("d_f"), (r.to.isValid() ? r.to : QDate(2050, 1, 1)).addDays(1).startOfDay()}};
    const QString sclList = transferBoundList(QStringLiteral("s"), transferVariants(r.warehouses), p);
    // One text serves two tables: %1 is the alias, D inside the EXISTS for the goods and N for the
    // change rows themselves. A row counts if either its creation or its correction falls in the
    // period.
    const QString changed = QStringLiteral("((%1.ar_create_date >= :d_s AND %1.ar_create_date < :d_f) OR"
                                           " (%1.ar_corr_date >= :d_s AND %1.ar_corr_date < :d_f)) AND %1.ar_id_sclad IN (%2)");
    goods.condition = QStringLiteral("EXISTS (SELECT 1 FROM ds_artc D WHERE D.ar_cod_artic = N.COD_ARTIC AND"
                                     " D.ar_id_sclad = N.ID_SCLAD AND %1)")
                          .arg(changed.arg(QStringLiteral("D"), sclList));
    goods.params = p;
    // Not flagged as split by warehouse, since the condition already limits ar_id_sclad to the
    // requested ones.
    srv::TPacketSelection::Whole changes{QStringLiteral("ds_artc"), QStringLiteral("EXP_DS_ARTC"), false};
    changes.condition = changed.arg(QStringLiteral("N"), sclList);
    changes.params = p;
    tables << changes;
}

} // namespace

TDM::TDM(Database db) : m_db(std::move(db)) {}

// Returns the ids in ascending order without repeats. With no document kind or no warehouse chosen
// the result is empty at once, and the documents linked to payments are not looked up either.
QList<int> TDM::SelectDocuments(const TTransferRequest &r)
{
    const QStringList kinds = transferKinds(r.docOptions);
    if (kinds.isEmpty() || r.warehouses.isEmpty())
        return {};
    mrl::db::Params p;
    QVariantList kindValues(kinds.begin(), kinds.end());
    const QString kindList = transferBoundList(QStringLiteral("k"), kindValues, p);
    const QString sclList = transferBoundList(QStringLiteral("s"), transferVariants(r.warehouses), p);
    // A document belongs to a warehouse by its own ID_SCLAD or by that of at least one line, so a
    // document headed by another warehouse is still sent when one of its lines touches a requested
    // one.
    QString sql = QStringLiteral("SELECT N.UNICUM_NUM FROM SCL_NAKL N WHERE N.TYPE_DOC IN (%1)"
                                 " AND (N.ID_SCLAD IN (%2) OR EXISTS (SELECT 1 FROM SCL_MOVE M WHERE M.UNICUM_NUM = N.UNICUM_NUM"
                                 " AND M.ID_SCLAD IN (%2)))")
                      .arg(kindList, sclList);
    sql += transferDateCondition(QStringLiteral("N.DATE_P_POR"), r, p);
    // Narrows the kinds already chosen to documents with NUMSCHETPL filled in.
    if (r.docOptions & DocProForma)
        sql += QStringLiteral(" AND N.NUMSCHETPL IS NOT NULL");
    if (r.documentFilter)
        sql += transferFilterCondition(QStringLiteral("N.UNICUM_NUM"),
                                       QStringLiteral("scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl"),
                                       BuildDocRegisterFilterSQL(*r.documentFilter, 10, 255), m_db.dialect(), p);
    QList<int> docs = transferIds(m_db, sql + QStringLiteral(" ORDER BY N.UNICUM_NUM"), p);
    // Adds the documents that SCL_PMOV ties to the selected payments, whatever their kind, date,
    // warehouse or filter. The join drops links whose document is gone. With 4 and 9 selected and
    // a payment tied to 9 and 2, only 2 is appended, and the sort gives 2, 4, 9.
    if ((r.docOptions & DocLinked) && (r.payOptions & (PayBank | PayCash))) {
        for (int id : SelectPayments(r)) {
            for (int doc : transferIds(m_db, QStringLiteral("SELECT DISTINCT M.UNICUM_NUM FROM SCL_PMOV M JOIN SCL_NAKL N ON"
                                                           " N.UNICUM_NUM = M.UNICUM_NUM WHERE M.UNICUM_PLT = :u"),
                                       {{"u", id}}))
                if (!docs.contains(doc))
                    docs << doc;
        }
        std::sort(docs.begin(), docs.end());
    }
    return docs;
}

// Payments are chosen by type, period and filter; the request's warehouses do not narrow them.
QList<int> TDM::SelectPayments(const TTransferRequest &r)
{
    const bool bank = r.payOptions & PayBank, cash = r.payOptions & PayCash;
    if (!bank && !cash)
        return {};
    mrl::db::Params p;
    QString sql = QStringLiteral("SELECT P.UNICUM_PLT FROM SCL_PLAT P WHERE 1 = 1");
    // With both types wanted NOT_NAL is not tested at all. With one, the bank flag itself is the
    // value sought: cash alone binds false.
    if (bank != cash) {
        sql += QStringLiteral(" AND P.NOT_NAL = :bank");
        p.insert(QStringLiteral("bank"), bank);
    }
    sql += transferDateCondition(QStringLiteral("P.DATE_P_POR"), r, p);
    if (r.paymentFilter)
        sql += transferFilterCondition(QStringLiteral("P.UNICUM_PLT"),
                                       QStringLiteral("scl_plat.UNICUM_PLT FROM SCL_PLAT scl_plat"),
                                       BuildPaymentRegisterFilterSQL(*r.paymentFilter, 10, 255), m_db.dialect(), p);
    return transferIds(m_db, sql + QStringLiteral(" ORDER BY P.UNICUM_PLT"), p);
}

// The order matters: WritePacket throws if the packet cannot be written or read back in full, and
// then FinishSent is not reached, so no sent row is marked or deleted.
TTransferResult TDM::Transfer(const QString &folder, const TTransferRequest &r)
{
    TTransferResult result = WritePacket(folder, r);
    FinishSent(r, result);
    return result;
}

TTransferResult TDM::WritePacket(const QString &folder, const TTransferRequest &r)
{
    // Checked before any selection, so a refused request leaves the folder and the database
    // untouched.
    if (const QString refusal = TransferBooksRefusal(r); !refusal.isEmpty())
        throw mrl::Error(refusal);
    TTransferResult result;
    const QList<int> docs = SelectDocuments(r);
    const QList<int> pays = SelectPayments(r);
    // Kept for FinishSent, which must act on exactly the rows sent; selecting again later could
    // take in documents entered meanwhile.
    result.documentIds = docs;
    result.paymentIds = pays;
    srv::TPacketSelection s;
    s.documents = docs;
    s.payments = pays;
    s.warehouses = r.warehouses;
    s.warehouseTable = !r.version4;
    // RefWholeGoods only turns off the goods picked for the documents. The whole goods book itself
    // is sent when wholeBooks names SCL_ARTC.
    s.goods = (r.refOptions & RefGoods) && !(r.refOptions & RefWholeGoods);
    s.barCodes = r.refOptions & RefBarCodes;
    s.lots = r.refOptions & RefLots;
    s.prices = r.refOptions & RefPrices;
    // The whole organisation book replaces the documents' organisations.
    s.partners = (r.refOptions & RefPartners) && !r.wholeBooks.contains(QStringLiteral("_PARTNER"), Qt::CaseInsensitive);
    // Walking the fixed list rather than the request gives the packet a steady order and sends a
    // book named twice only once. The comparisons below can be exact because they use the list's
    // spelling, not the request's.
    for (const TTransferBook &b : TransferBooks()) {
        if (!r.wholeBooks.contains(b.table, Qt::CaseInsensitive))
            continue;
        srv::TPacketSelection::Whole whole{b.table, transferPacketName(b.packetTable), b.byWarehouse};
        // Without the ds_artc table there are no change moments to go by, so the goods book is
        // sent without the period condition.
        if (b.table == QLatin1String("SCL_ARTC") && r.newOrChangedGoods
            && m_db.catalogue().tableExists(QStringLiteral("ds_artc"))) {
            transferNewOrChangedGoods(r, whole, s.wholeTables);
            // One day is taken off d_f because it is the exclusive bound: a period ending 31.03 is
            // bound as 01.04 and logged as 31.03 again.
            log(QStringLiteral("Справочник %1 дата\tнач.-%2\tкон.-%3")
                    .arg(QStringLiteral("товаров"), whole.params.value(QStringLiteral("d_s")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                         whole.params.value(QStringLiteral("d_f")).toDate().addDays(-1).toString(QStringLiteral("dd.MM.yyyy"))));
        }
        s.wholeTables << whole;
        // These two books each bring a companion table that is not chosen by itself, so asking for
        // the book is enough to send both.
        if (b.table == QLatin1String("SCL_SKID"))
            s.wholeTables << srv::TPacketSelection::Whole{QStringLiteral("SCL_SKART"), QStringLiteral("EXP_SKART"), false};
        if (b.table == QLatin1String("scl_ext_artic"))
            s.wholeTables << srv::TPacketSelection::Whole{QStringLiteral("scl_extart2artic"), QStringLiteral("EXP_EXTART2ARTIC"), true};
    }
    result.header = srv::WritePacket(m_db, folder, s, m_log);
    result.documents = int(docs.size());
    result.payments = int(pays.size());

    // The packet read back whole before anything is changed here.
    const srv::TPacketHeader back = srv::ReadPacketHeader(folder);
    for (const srv::TPacketTable &t : back.tables) {
        mrl::office::DbfReader in(QDir(folder).filePath(t.name + QStringLiteral(".DBF")));
        qint64 rows = 0;
        while (in.next()) {
            // The values are dropped; reading each field takes the check through the rows'
            // contents and not just their number.
            for (int i = 0; i < in.fields().size(); ++i)
                (void)in.text(i);
            ++rows;
        }
        // A header promising 120 rows over a file that yields 118 stops the transfer here, while
        // the sent documents are still unmarked and undeleted.
        if (rows != t.rows)
            throw mrl::Error(QStringLiteral("Файл %1 записан не полностью: строк %2 из %3").arg(in.path()).arg(rows).arg(t.rows));
    }

    return result;
}

// Needs the ids that WritePacket left in the result. The closing date is settled before the
// deletions, while the sent rows are still there for the server to find it from. Each option
// passes its own list or an empty one, so documents and payments are handled independently.
void TDM::FinishSent(const TTransferRequest &r, TTransferResult &result)
{
    const QList<int> &docs = result.documentIds;
    const QList<int> &pays = result.paymentIds;
    if ((r.docOptions & DocLastDate) || (r.payOptions & PayLastDate))
        storeLastDate((r.docOptions & DocLastDate) ? docs : QList<int>(), (r.payOptions & PayLastDate) ? pays : QList<int>(),
                      r.warehouses);
    // m_maxDate outlives one call, so a later transfer on the same object reports the latest date
    // of them all, not just its own.
    if (m_maxDate.isValid() && ((r.docOptions & DocLastDate) || (r.payOptions & PayLastDate)))
        result.lastDate = m_maxDate;
    finishSent((r.docOptions & DocMark) ? docs : QList<int>(), (r.payOptions & PayMark) ? pays : QList<int>(),
               (r.docOptions & DocDelete) ? docs : QList<int>(), (r.payOptions & PayDelete) ? pays : QList<int>(), result);
}

void TDM::storeLastDate(const QList<int> &docs, const QList<int> &pays, const QList<int> &warehouses)
{
    // The warehouses are closed at the latest date sent, as the server finds it.
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        m_db, QStringLiteral("I_CLOSE_SENT_PERIOD"),
        {{"docs", transferVariants(docs)}, {"pays", transferVariants(pays)}, {"sclads", transferVariants(warehouses)}});
    // The date only moves forward: with 31.03 held, an answer of 28.02 changes nothing, nor does
    // an answer without a valid date.
    const QDate day = r.output(QStringLiteral("date")).toDate();
    if (day.isValid() && (!m_maxDate.isValid() || day > m_maxDate))
        m_maxDate = day;
}

void TDM::finishSent(const QList<int> &markDocs, const QList<int> &markPays, const QList<int> &deleteDocs,
                     const QList<int> &deletePays, TTransferResult &result)
{
    // With no ids in any list the procedure is not called, which is also the case when the options
    // were set but nothing was selected.
    if (markDocs.isEmpty() && markPays.isEmpty() && deleteDocs.isEmpty() && deletePays.isEmpty())
        return;
    if (!deletePays.isEmpty())
        log(QStringLiteral("Удаление платежей"));
    if (!deleteDocs.isEmpty())
        log(QStringLiteral("удаление накладных"));
    try {
        // The marks and the deletions stand or fall together.
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            m_db, QStringLiteral("I_FINISH_SENT"),
            {{"mark_docs", transferVariants(markDocs)}, {"mark_pays", transferVariants(markPays)},
             {"delete_docs", transferVariants(deleteDocs)}, {"delete_pays", transferVariants(deletePays)}});
        result.documentsDeleted += r.output(QStringLiteral("docs_deleted")).toInt();
        result.paymentsDeleted += r.output(QStringLiteral("pays_deleted")).toInt();
    } catch (const mrl::Error &e) {
        // One call does all the work, so the error does not show which part failed. The text
        // follows what was asked, document deletion first: marks together with payment deletions
        // are reported as a payment deletion error.
        const QString what = !deleteDocs.isEmpty()   ? QStringLiteral("Ошибка удаления накладных !")
                             : !deletePays.isEmpty() ? QStringLiteral("Ошибка удаления платежей !")
                                                     : QStringLiteral("Ошибка выставления отметки !");
        throw mrl::Error(QStringLiteral("%1\r\n%2").arg(what, e.message()));
    }
    if (result.documentsDeleted)
        log(QStringLiteral("удалено накладных записей\t%1").arg(result.documentsDeleted));
    if (result.paymentsDeleted)
        log(QStringLiteral("Удалено платежей записей\t%1").arg(result.paymentsDeleted));
}

// Both procedures take the warehouses as one comma-separated string, such as "1,4,7", unlike the
// lists passed above. If the first one throws, the second is not run.
void TDM::RecalcRemainders(const QList<int> &warehouses)
{
    QStringList ids;
    for (int w : warehouses)
        ids << QString::number(w);
    mrl::db::callProcedure(m_db, QStringLiteral("B_ALL_CALC_ARTIC"), {{"sID_SCLAD", ids.join(u',')}});
    mrl::db::callProcedure(m_db, QStringLiteral("B_RECALC_PARTIA"), {{"sID_SCLAD", ids.join(u',')}});
}

// --- packing and mailing ------------------------------------------------------

QString ArchiveFolder(const QString &exportFolder)
{
    // mkpath also succeeds when the folder is already there, so this can be called before each
    // packing.
    const QString folder = QDir(exportFolder).filePath(QStringLiteral("Архивы"));
    if (!QDir().mkpath(folder))
        throw mrl::Error(QStringLiteral("Не удалось создать папку %1").arg(folder));
    return folder;
}

// The code becomes part of a file name, so path separators, other characters Windows bars from
// names and control characters are refused rather than replaced.
QString ArchiveName(const QString &code, const QDateTime &now)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        throw mrl::Error(QStringLiteral("Отсутствует код посылки!"));
    static const QRegularExpression bad(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    if (c.contains(bad) || c == QLatin1String(".") || c == QLatin1String(".."))
        throw mrl::Error(QStringLiteral("Код посылки «%1» не может быть именем файла").arg(c));
    // Code A7 on 5 March at 14:07:09 gives A7-0305-140709.zip. MM is the month and mm the minutes.
    // There is no year, so a name can come round again.
    return QStringLiteral("%1-%2.zip").arg(c, now.toString(QStringLiteral("MMdd-hhmmss")));
}

QString PackFolder(const QString &code, const QString &exportFolder, const QString &archiveFolder, const QDateTime &now,
                   const std::function<void(const QString &)> &log)
{
    // Built first, so that a bad code is refused before the folder is read or an archive started.
    const QString name = ArchiveName(code, now);
    // Qt takes an empty path for the current directory, which would otherwise be searched and
    // packed.
    if (exportFolder.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Отсутствует путь к папке данных!"));
    QStringList files;
    // Takes the tables, their memo files and the log by name, so other files in the folder stay
    // out. Only plain files directly in it are listed, which keeps the archive subfolder out as
    // well. The names stay relative to the export folder.
    for (const QString &f : QDir(exportFolder).entryList({QStringLiteral("EXP*.DBF"), QStringLiteral("EXP*.FPT"), QStringLiteral("EXP*.DBT"), QStringLiteral("logDts.txt")},
                                                         QDir::Files, QDir::Name))
        files << f;
    const QString target = QDir(archiveFolder).filePath(name);
    if (log)
        log(QStringLiteral("Пакуем папку %1 в файл %2...").arg(exportFolder, target));
    mrl::office::ZipFiles(target, exportFolder, files);
    return target;
}

// Returns the number of archives sent, or -1 when there was none to send. The send function
// returns nothing, so it has to throw to report a failure; the archive then stays where it is for
// the next call, and the ones after it are not tried.
int MailArchives(const QString &address, const QString &archiveFolder,
                 const std::function<void(const QString &, const QString &, const QString &)> &send,
                 const std::function<void(const QString &)> &log)
{
    if (log)
        log(QStringLiteral("Поиск архива"));
    const QStringList archives = QDir(archiveFolder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    if (archives.isEmpty()) {
        if (log)
            log(QStringLiteral("В папке %1 архив для посылки не найден!").arg(archiveFolder));
        return -1;
    }
    // A subfolder of the one searched: the listing above does not descend into it, so moved
    // archives are not found again.
    const QString sent = QDir(archiveFolder).filePath(QStringLiteral("Отправленные(НП)"));
    int count = 0;
    for (const QString &a : archives) {
        const QString path = QDir(archiveFolder).filePath(a);
        if (log)
            log(QStringLiteral("посылка архива %1").arg(path));
        send(address, QStringLiteral("MARDTSDATA"), path);
        QDir().mkpath(sent);
        const QString moved = QDir(sent).filePath(a);
        // QFile::rename does not overwrite, so an older archive of the same name is removed first.
        // A move that still fails ends the run, since an archive left behind would be mailed again
        // by the next call.
        QFile::remove(moved);
        if (!QFile::rename(path, moved))
            throw mrl::Error(QStringLiteral("Не удалось перенести файл %1 в папку %2").arg(path, sent));
        if (log)
            log(QStringLiteral("перенос файлы %1 в папку %2").arg(path, moved));
        ++count;
    }
    return count;
}

} // namespace tvrx
