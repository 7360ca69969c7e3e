#include "tvrx_cs/exchange/model/DocumentDbf.h"

#include "tvrx_cs/bank/model/ClientBankImport.h"
#include "tvrx_cs/exchange/model/DbfValues.h"

#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"

#include "platform/base/Errors.h"
#include "platform/base/FaultProtocol.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace tvrx {

using mrl::office::DbfField;
using mrl::office::DbfReader;
using mrl::office::DbfType;
using mrl::office::DbfWriter;

namespace {

const QString kDbfSeparator = QStringLiteral("------------------------------------------------------");
// The change kind of payments announced to the other workstations.
constexpr quint8 kDbfPaymentsChanged = 19;

QString dbfQuotedPath(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

DbfField dbfText(const char *name, int length)
{
    return {QString::fromLatin1(name), DbfType::Character, length, 0};
}

DbfField dbfNumber(const char *name, int length, int decimals)
{
    return {QString::fromLatin1(name), DbfType::Numeric, length, decimals};
}

DbfField dbfDate(const char *name)
{
    return {QString::fromLatin1(name), DbfType::Date, 8, 0};
}

// Writes the new table beside the kind's file (Write fills it), then keeps
// the file there as ".bak" and renames the new one in: a failed write
// leaves the old file as it was.
void dbfReplaceKeepingBackup(const QString &path, QStringList &protocol, const std::function<void(const QString &)> &write)
{
    const QString beside = path + QStringLiteral(".new");
    const QString backup = QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".bak");
    QFile::remove(beside);
    try {
        write(beside);
    } catch (...) {
        QFile::remove(beside);
        protocol << QStringLiteral("***** СБОЙ ПРИ ЭКСПОРТЕ ДАННЫХ *****");
        throw;
    }
    if (QFileInfo::exists(path)) {
        if (QFileInfo::exists(backup)) {
            if (!QFile::remove(backup)) {
                QFile::remove(beside);
                throw mrl::Error(QStringLiteral("Невозможно удалить старый резервный файл %1!").arg(dbfQuotedPath(backup)));
            }
            protocol << QStringLiteral("Удален старый %1").arg(QDir::toNativeSeparators(backup));
        }
        if (!QFile::rename(path, backup)) {
            QFile::remove(beside);
            throw mrl::Error(QStringLiteral("Невозможно переименовать старый файл %1 в %2!")
                                 .arg(dbfQuotedPath(path), dbfQuotedPath(backup)));
        }
        protocol << QStringLiteral("Cтарый %1\r\n  переименован в %2\r\n%3")
                        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup), kDbfSeparator);
    }
    RenameFileOver(beside, path);
}

// " AND <column> IN (...)" and the date range of the filter.
QString dbfFilterSql(const TDbfExportFilter &f, const QString &warehouse, const QString &date, mrl::db::Params &p)
{
    QString sql;
    if (!f.warehouses.isEmpty()) {
        QStringList markers;
        for (int i = 0; i < f.warehouses.size(); ++i) {
            markers << QStringLiteral(":w%1").arg(i);
            p.insert(QStringLiteral("w%1").arg(i), f.warehouses[i]);
        }
        sql += QStringLiteral(" AND %1 IN (%2)").arg(warehouse, markers.join(QStringLiteral(", ")));
    }
    if (f.from.isValid()) {
        sql += QStringLiteral(" AND %1 >= :dfrom").arg(date);
        p.insert(QStringLiteral("dfrom"), f.from.startOfDay());
    }
    if (f.to.isValid()) {
        sql += QStringLiteral(" AND %1 < :dto").arg(date);
        p.insert(QStringLiteral("dto"), f.to.addDays(1).startOfDay());
    }
    return sql;
}

// The lines of the journal's filter of one kind (1 outgoing, 2 incoming).
QString dbfJournalSql(const TDbfExportFilter &f, int docKind, mrl::db::Params &p)
{
    if (!f.journal)
        return {};
    TJournalFilterOptions o;
    o.docKind = docKind;
    const TJournalFilter lines = BuildJournalFilterSQL(*f.journal, o);
    return QStringLiteral(" AND M.RECNO IN (SELECT scl_move.RECNO FROM SCL_MOVE scl_move") + lines.sql.joinText() +
           lines.sql.whereClause(*f.journal->dialect, p) + QLatin1Char(')');
}

// The payments of the register's filter.
QString dbfPaymentSql(const TDbfExportFilter &f, mrl::db::Params &p)
{
    if (!f.payments)
        return {};
    const mrl::db::SqlFilter pays = BuildPaymentRegisterFilterSQL(*f.payments, 10, 255);
    return QStringLiteral(" AND P.UNICUM_PLT IN (SELECT scl_plat.UNICUM_PLT FROM SCL_PLAT scl_plat") + pays.joinText() +
           pays.whereClause(*f.payments->dialect, p) + QLatin1Char(')');
}

QString dbfFileOf(const QString &folder, TDbfExchangeKind kind)
{
    QString f = folder.trimmed();
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + QString::fromLatin1(DbfExchangeKindInfo(kind).file) + QStringLiteral(".dbf");
}

} // namespace

const QList<TDbfExchangeKindInfo> &DbfExchangeKinds()
{
    static const QList<TDbfExchangeKindInfo> kinds{
        {TDbfExchangeKind::IncomingInvoices, "Экспорт прих. накладных", "pri_nakl", true},
        {TDbfExchangeKind::OutgoingInvoices, "Экспорт расх. накладных", "ras_nakl", true},
        {TDbfExchangeKind::Payments, "Импорт плат.  документов", "plat_doc", false},
        {TDbfExchangeKind::BankExport, "Экспорт плат. документов", "nsb", true},
        {TDbfExchangeKind::BankImport, "Импорт плат.  документов", "export", false},
    };
    return kinds;
}

const TDbfExchangeKindInfo &DbfExchangeKindInfo(TDbfExchangeKind kind)
{
    for (const TDbfExchangeKindInfo &k : DbfExchangeKinds())
        if (k.kind == kind)
            return k;
    throw mrl::InternalError(QStringLiteral("Неизвестный вид обмена"));
}

QString DbfTaxGroup(double rate, bool outgoing, bool salesTax)
{
    const long whole = std::lround(std::abs(rate));
    if (whole == 0)
        return QStringLiteral("Без НДС");
    if (whole == 10 || whole == 20)
        return outgoing && salesTax ? QStringLiteral("НДС%1%+НСП").arg(whole) : QStringLiteral("НДС %1%").arg(whole);
    return QStringLiteral("НДС %1%").arg(QString::number(std::abs(rate), 'f', 1));
}

QString DbfTariff(const QString &orgCode)
{
    const QString five = orgCode.left(5);
    return five.size() == 5 && five.startsWith(QLatin1String("39")) ? QStringLiteral("Розничный")
                                                                     : QStringLiteral("Основной");
}

TDbfRunResult ExportInvoiceLines(mrl::db::Database db, TDbfExchangeKind kind, const QString &folder,
                                 const TDbfExportFilter &filter)
{
    const bool outgoing = kind == TDbfExchangeKind::OutgoingInvoices;
    if (!outgoing && kind != TDbfExchangeKind::IncomingInvoices)
        throw mrl::InternalError(QStringLiteral("Не экспорт накладных"));
    const QList<DbfField> fields =
        outgoing ? QList<DbfField>{dbfText("FLD1", 4),     dbfText("FLD2", 10),     dbfText("FLD3", 10),
                                   dbfDate("FLD4"),        dbfText("FLD5", 15),     dbfText("FLD6", 5),
                                   dbfText("FLD7", 60),    dbfText("FLD8", 10),     dbfText("FLD9", 15),
                                   dbfText("FLD10", 10),   dbfNumber("FLD11", 15, 3), dbfText("FLD12", 10),
                                   dbfNumber("FLD13", 15, 2), dbfText("FLD14", 200), dbfText("FLD15", 110)}
                 : QList<DbfField>{dbfText("FLD1", 4),     dbfText("FLD2", 10),     dbfText("FLD3", 10),
                                   dbfDate("FLD4"),        dbfText("FLD5", 15),     dbfText("FLD6", 5),
                                   dbfText("FLD7", 60),    dbfText("FLD8", 15),     dbfText("FLD9", 10),
                                   dbfNumber("FLD10", 15, 3), dbfText("FLD11", 10), dbfNumber("FLD12", 15, 2),
                                   {QStringLiteral("FLD13"), DbfType::Logical, 1, 0}, dbfText("FLD14", 200),
                                   dbfText("FLD15", 110)};
    mrl::db::Params p{{"k", outgoing ? QStringLiteral("Р") : QStringLiteral("П")}};
    const QString where = dbfFilterSql(filter, QStringLiteral("M.ID_SCLAD"), QStringLiteral("N.DATE_P_POR"), p) +
                          dbfJournalSql(filter, outgoing ? 1 : 2, p);
    mrl::db::Query q(db, QStringLiteral("SELECT N.N_PLAT_POR, N.DOPN_SCHET, N.DATE_P_POR, N.VOZVRAT_PR, N.BRIEFORG,"
                                        " S.NAME_SCLAD, M.PARTIA, M.NAME_PREDM, M.KOLC_PREDM, N.PRCNT_POR, M.SUM_PREDM,"
                                        " M.NALOGMONEY, M.NAL_PR_RUB, A.NAME_ARTIC, P.NAMEP_USER, P.NAME_USER"
                                        " FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                                        " JOIN SCLAD_R S ON S.ID_SCLAD = M.ID_SCLAD"
                                        " LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                                        " LEFT JOIN _PARTNER P ON P.N_USER = N.BRIEFORG"
                                        " WHERE N.TYPE_DOC = :k") +
                             where + QStringLiteral(" ORDER BY N.N_PLAT_POR, N.UNICUM_NUM, M.NUM_PREDMT, M.RECNO"));
    q.bindAll(p);
    q.exec();
    const QString path = dbfFileOf(folder, kind);
    TDbfRunResult r;
    int lines[2] = {0, 0};
    QSet<QString> numbers[2];
    dbfReplaceKeepingBackup(path, r.protocol, [&](const QString &file) {
        DbfWriter out(file, fields);
        while (q.next()) {
            const bool back = q.value(3).toBool();
            const QString number = q.value(0).toString();
            const QString org = q.value(4).toString().trimmed();
            const double quantity = q.value(8).toDouble();
            const double net = q.value(10).toDouble() - q.value(11).toDouble() - q.value(12).toDouble();
            const double price = quantity != 0 ? std::round(net / quantity * 100) / 100 : 0;
            QString full = q.value(14).toString().trimmed();
            if (full.isEmpty())
                full = q.value(15).toString().trimmed();
            int f = 0;
            out.setText(f++, outgoing || back ? QStringLiteral("НАКЛ") : QStringLiteral("ПО"));
            out.setText(f++, number);
            out.setText(f++, q.value(1).toString().section(QLatin1Char('/'), 0, 0).trimmed());
            out.setDate(f++, q.value(2).toDate());
            out.setText(f++, outgoing ? (back ? QStringLiteral("Возвращаем мы") : QStringLiteral("Расход"))
                                      : (back ? QStringLiteral("Возвращают нам") : QStringLiteral("Приход")));
            out.setText(f++, org.left(5));
            out.setText(f++, q.value(5).toString());
            if (outgoing)
                out.setText(f++, DbfTariff(org));
            out.setText(f++, q.value(6).toString().trimmed().left(15));
            out.setText(f++, q.value(7).toString().trimmed().left(9));
            out.setNumber(f++, quantity);
            out.setText(f++, DbfTaxGroup(q.value(9).toDouble(), outgoing, q.value(12).toDouble() != 0));
            out.setNumber(f++, price);
            if (!outgoing)
                out.setLogical(f++, false);
            out.setText(f++, q.value(13).toString());
            out.setText(f++, full);
            out.appendRow();
            ++lines[back];
            numbers[back].insert(number);
        }
        out.close();
    });
    const QString side = outgoing ? QStringLiteral("расх") : QStringLiteral("прих");
    r.protocol << QStringLiteral("Успешно экспортировано в %1:").arg(QDir::toNativeSeparators(path));
    r.protocol << QString::asprintf("  %sодных накладных   - %7d (%7d позиций)\r\n  возвр.%s. накладных - %7d (%7d позиций)",
                                    qPrintable(side), int(numbers[0].size()), lines[0], qPrintable(side),
                                    int(numbers[1].size()), lines[1]);
    r.done = true;
    return r;
}

TDbfRunResult ExportBankPayments(mrl::db::Database db, const QString &folder, const TDbfExportFilter &filter)
{
    const QList<DbfField> fields{dbfText("E_ndoc", 6),    dbfDate("E_datadoc"),    dbfNumber("E_sum", 9, 2),
                                 dbfText("E_innpay", 20), dbfText("E_orgpay", 180), dbfText("E_acpay", 20),
                                 dbfText("E_bnkpay", 180), dbfText("E_bikpay", 25), dbfText("E_korpay", 20),
                                 dbfText("E_bnkrcv", 180), dbfText("E_bikrcv", 25), dbfText("E_korrcv", 20),
                                 dbfText("E_innrcv", 20), dbfText("E_orgrcv", 180), dbfText("E_acrcv", 20),
                                 dbfText("E_osnv", 216),  dbfText("E_tabl4", 6),   dbfText("E_tabl3", 10),
                                 dbfNumber("E_Kod", 1, 0)};
    mrl::db::Params p;
    QString where = dbfFilterSql(filter, QStringLiteral("P.ID_SCLAD"), QStringLiteral("P.DATE_P_POR"), p) +
                    dbfPaymentSql(filter, p);
    for (const char *column : {"L_COD_POR", "L_DEB_POR", "L_DEB2_POR", "C_COD_POR", "C_CR1_POR", "C_CR2_POR"})
        where += QStringLiteral(" AND COALESCE(A.%1, '') <> ''").arg(QLatin1String(column));
    mrl::db::Query q(db, QStringLiteral("SELECT P.N_PLAT_POR, P.DATE_P_POR, P.SUM_POR, A.L_POST_POR, A.PLATEL_POR,"
                                        " A.L_DEB_POR, A.L_BANK_POR, A.L_COD_POR, A.L_DEB2_POR, A.C_BANK_POR, A.C_COD_POR,"
                                        " A.C_CR2_POR, A.C_POST_POR, A.POLCH_POR, A.C_CR1_POR, P.OSNOVANIE, A.OCHERPL_POR,"
                                        " A.SROKPL_POR, A.PSTEL_POR FROM SCL_PLAT P JOIN SCL_ADDP A ON A.UNICUM_PLT = P.UNICUM_PLT"
                                        " WHERE P.NOT_NAL = :bank") +
                             where + QStringLiteral(" ORDER BY P.DATE_P_POR, P.N_PLAT_POR, P.UNICUM_PLT"));
    p.insert(QStringLiteral("bank"), true);
    q.bindAll(p);
    q.exec();
    const QString path = dbfFileOf(folder, TDbfExchangeKind::BankExport);
    TDbfRunResult r;
    int count = 0;
    dbfReplaceKeepingBackup(path, r.protocol, [&](const QString &file) {
        DbfWriter out(file, fields);
        while (q.next()) {
            out.setText(0, q.value(0).toString());
            out.setDate(1, q.value(1).toDate());
            out.setNumber(2, q.value(2).toDouble());
            for (int c = 3; c <= 17; ++c)
                out.setText(c, q.value(c).toString().trimmed());
            const QVariant kind = q.value(18);
            out.setInteger(18, kind.isNull() ? 0 : kind.toBool() ? 1 : 2);
            out.appendRow();
            ++count;
        }
        out.close();
    });
    r.protocol << QStringLiteral("Успешно экспортировано в %1:").arg(QDir::toNativeSeparators(path));
    r.protocol << QString::asprintf("  платежных документов - %7d", count);
    r.done = true;
    return r;
}

namespace {

struct PlatDocRow {
    int line = 0;
    int kind = 0; // 1 bank, 0 cash
    QString payer, receiver, type;
    double sum = 0, salesTax = 0;
    QString purpose, basis;
    int number = 0;
    QDate date;
    bool payerOwn = false; // decides a bank order's direction
};

bool platDocWhole(const QString &text, qint64 &value)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || std::floor(d) != d || d < 0 || d > 99999)
        return false;
    value = qint64(d);
    return true;
}

} // namespace

TDbfRunResult ImportPaymentDocs(mrl::db::Database db, const QString &folder, const QVariant &warehouse)
{
    const QString path = dbfFileOf(folder, TDbfExchangeKind::Payments);
    TDbfRunResult r;
    if (!QFileInfo::exists(path))
        throw mrl::Error(QStringLiteral("Не найден файл импорта %1!").arg(dbfQuotedPath(path)));
    DbfReader in(path);
    const QList<DbfField> &f = in.fields();
    const auto numeric = [&](int i) { return f[i].type == DbfType::Numeric; };
    if (f.size() != 10 || !numeric(0) || f[0].decimals != 0 || f[3].type != DbfType::Character || f[3].length < 2 ||
        !numeric(4) || !numeric(7) || f[8].type != DbfType::Date || !numeric(9))
        throw mrl::Error(QStringLiteral("Структура таблицы %1 не соответствует описанию формата!").arg(QFileInfo(path).fileName()));

    r.protocol << QStringLiteral("Проверка корректности данных");
    QList<PlatDocRow> rows;
    mrl::FaultProtocol faults(r.protocol);
    const auto fault = [&](int line, int column, const QString &what, const QString &value) {
        faults.add([&] {
            return QStringLiteral("%1 Ошибка %2 (строка %3, поле %4) - %5 (%6)")
                .arg(QStringLiteral("*****"))
                .arg(faults.count())
                .arg(line)
                .arg(column)
                .arg(what, value);
        });
    };
    const auto numberAt = [&](int line, int column, const QString &what, double &value) {
        try {
            if (in.isBlank(column - 1))
                throw mrl::Error(QString());
            value = *in.number(column - 1);
            return true;
        } catch (const mrl::Error &) {
            fault(line, column, what, mrl::db::ShownValue(in.text(column - 1).trimmed()));
            return false;
        }
    };
    // A payment's sum is above zero, its sales tax not below.
    const auto moneyAt = [&](int line, int column, const QString &what, mrl::db::Sign sign, double &value) {
        if (!numberAt(line, column, what, value))
            return;
        const mrl::db::CheckedNumber c = mrl::db::OutsideMoney(value, sign);
        if (!c)
            fault(line, column, what + QStringLiteral(": ") + c.why(), mrl::db::ShownValue(in.text(column - 1).trimmed()));
        value = c.value;
    };
    int line = 0;
    while (in.next()) {
        PlatDocRow row;
        row.line = ++line;
        const QString kind = in.text(0).trimmed();
        if (kind != QLatin1String("0") && kind != QLatin1String("1"))
            fault(line, 1, QStringLiteral("неизвестный признак документа"), kind);
        row.kind = kind.toInt();
        bool own[2] = {false, false};
        bool found[2] = {false, false};
        for (int side = 0; side < 2; ++side) {
            const QString text = in.text(1 + side).trimmed();
            qint64 code = 0;
            if (!platDocWhole(text, code)) {
                fault(line, 2 + side, QStringLiteral("неверный формат имени организации"), text);
                continue;
            }
            const QString n = QString::asprintf("%05lld", code);
            (side == 0 ? row.payer : row.receiver) = n;
            const QVariant mine = db.scalar(QStringLiteral("SELECT MY_ORGANIZ FROM _PARTNER WHERE N_USER = :OID"), {{"OID", n}});
            if (!mine.isValid()) {
                fault(line, 2 + side, QStringLiteral("не найдена организации"), n);
                continue;
            }
            found[side] = true;
            own[side] = mine.toString().trimmed() == QStringLiteral("Я");
        }
        if (found[0] && found[1] && !own[0] && !own[1])
            fault(line, 2, QStringLiteral("нет \"моей организации\""), row.payer + QLatin1Char('-') + row.receiver);
        row.type = in.text(3).trimmed();
        if (row.type != QStringLiteral("ПКО") && row.type != QStringLiteral("РКО") && row.type != QStringLiteral("П/П"))
            fault(line, 4, QStringLiteral("неверный тип документа"), row.type);
        moneyAt(line, 5, QStringLiteral("сумма по документу"), mrl::db::Sign::Positive, row.sum);
        double number = 0;
        if (numberAt(line, 8, QStringLiteral("номер документа"), number)) {
            if (std::floor(number) != number || std::abs(number) > 2e9)
                fault(line, 8, QStringLiteral("номер документа"), in.text(7).trimmed());
            row.number = int(number);
        }
        try {
            row.date = in.date(8);
            if (!row.date.isValid())
                throw mrl::Error(QString());
        } catch (const mrl::Error &) {
            fault(line, 9, QStringLiteral("дата документа"), in.text(8).trimmed());
        }
        if (!in.isBlank(9))
            moneyAt(line, 10, QStringLiteral("сумма налога с продаж"), mrl::db::Sign::NotNegative, row.salesTax);
        row.purpose = in.text(5).trimmed();
        row.basis = in.text(6).trimmed();
        row.payerOwn = own[0];
        // After a fault nothing is imported: only the count goes on.
        if (faults.count() == 0)
            rows << row;
    }
    if (line == 0)
        return r;
    if (faults.count() > 0) {
        faults.close();
        r.protocol << QStringLiteral("%1\r\nИтого ошибок: %2\r\n%3")
                          .arg(kDbfSeparator)
                          .arg(faults.count())
                          .arg(kDbfSeparator);
        r.protocol << QStringLiteral("В процессе проверки таблицы %1\r\nбыло обнаружено %2 ошибок.\r\nДанные об ошибках - в окне "
                                     "\"Информация о принимаемых данных\".\r\nТребуется корректировка, импорт не выполнялся!")
                          .arg(QFileInfo(path).fileName())
                          .arg(faults.count());
        return r;
    }
    r.protocol << QStringLiteral("  Ошибок не обнаружено\r\n") + kDbfSeparator;

    // ПКО, РКО, П/П incoming, П/П outgoing: distinct numbers and rows.
    QSet<int> numbers[4];
    int counted[4] = {0, 0, 0, 0};
    int skipped = 0;
    QDate low, high;
    // Every row in one procedure transaction: a row the server refuses
    // stops the import with nothing of it stored.
    const auto incomingOf = [](const PlatDocRow &row) {
        return row.type == QStringLiteral("ПКО") || (row.type == QStringLiteral("П/П") && !row.payerOwn);
    };
    QList<mrl::db::ProcCall> calls;
    for (const PlatDocRow &row : rows) {
        const bool incoming = incomingOf(row);
        calls.append({QStringLiteral("MRL_PLATDOC_INSERT"),
                      {{"not_nal", row.kind}, {"prih", incoming}, {"cod_plat", row.payer}, {"cod_poluch", row.receiver},
                       {"sum_doc", row.sum}, {"nazn", row.purpose}, {"osnov", row.basis}, {"doc_num", row.number},
                       {"doc_date", row.date}, {"nalog_prod", row.salesTax}, {"id_scl", warehouse}},
                      false,
                      QStringLiteral("***** Неисправимая ошибка. Импорт прерван на строке %1\n").arg(row.line)
                          + mrl::db::FailureOwnMessage});
    }
    std::vector<mrl::db::ProcResult> written;
    try {
        written = mrl::db::callProcedures(db, calls);
    } catch (const mrl::Error &e) {
        const QString prefix = QStringLiteral("***** Неисправимая ошибка.");
        if (!e.message().startsWith(prefix))
            r.protocol << prefix + QStringLiteral(" Импорт прерван");
        r.protocol << e.message().split(QLatin1Char('\n'));
        return r;
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        const PlatDocRow &row = rows[qsizetype(i)];
        if (written[i].output(QStringLiteral("DUPLICATE")).toBool()) {
            ++skipped;
            continue;
        }
        const QString &type = row.type;
        const bool incoming = incomingOf(row);
        r.payments << written[i].output(QStringLiteral("UNICUM_PLT")).toInt();
        const int slot = type == QStringLiteral("ПКО") ? 0 : type == QStringLiteral("РКО") ? 1 : incoming ? 2 : 3;
        numbers[slot].insert(row.number);
        ++counted[slot];
        low = low.isValid() ? std::min(low, row.date) : row.date;
        high = high.isValid() ? std::max(high, row.date) : row.date;
    }
    if (!r.payments.isEmpty())
        NotifyDataChanged(kDbfPaymentsChanged, r.payments, 0, ToOleDate(low), ToOleDate(high), 0);
    r.protocol << QStringLiteral("Успешно импортировано:");
    r.protocol << QString::asprintf("  приходных кассовых ордеров - %7d (%7d позиций)\r\n"
                                    "  расходных кассовых ордеров - %7d (%7d позиций)\r\n"
                                    "  платежных поручений вход.  - %7d (%7d позиций)\r\n"
                                    "  платежных поручений исх.   - %7d (%7d позиций)\r\n\r\n"
                                    "  Пропущено строк            - %7d",
                                    int(numbers[0].size()), counted[0], int(numbers[1].size()), counted[1],
                                    int(numbers[2].size()), counted[2], int(numbers[3].size()), counted[3], skipped);
    r.done = true;
    return r;
}

TDbfRunResult ImportBankOrders(mrl::db::Database db, const QString &folder, const QVariant &warehouse,
                               const QString &logPath)
{
    const QString path = dbfFileOf(folder, TDbfExchangeKind::BankImport);
    if (!QFileInfo::exists(path))
        throw mrl::Error(QStringLiteral("Не найден файл импорта %1!").arg(dbfQuotedPath(path)));
    DbfReader in(path);
    const QString name = QFileInfo(path).fileName();
    if (in.fields().size() != 19)
        throw mrl::Error(QStringLiteral("Структура таблицы %1 не соответствует описанию формата!").arg(name));
    std::vector<TMyRow> rows;
    while (in.next()) {
        TMyRow row;
        const auto t = [&](int i) { return in.text(i).trimmed(); };
        row.number = t(0);
        row.date = in.date(1).startOfDay();
        if (!row.date.isValid())
            in.fail(1, QStringLiteral("нет даты документа"));
        row.sum = std::llround(mrl::db::CheckedField(in, 2, mrl::db::OutsideMoney, mrl::db::Sign::Positive) * 10000);
        row.payerInn = t(3);
        row.payerName = t(4);
        row.payerAccount = t(5);
        row.payerBank = t(6);
        row.payerBik = t(7);
        row.payerCorrAccount = t(8);
        row.receiverBank = t(9);
        row.receiverBik = t(10);
        row.receiverCorrAccount = t(11);
        row.receiverInn = t(12);
        row.receiverName = t(13);
        row.receiverAccount = t(14);
        row.purpose = t(15);
        row.priority = t(16);
        row.term = t(17);
        // 0 electronic, 1 post, 2 telegraph, 3 none.
        const double kind = in.number(18).value_or(0);
        if (kind != 0 && kind != 1 && kind != 2 && kind != 3)
            in.fail(18, QStringLiteral("тип перевода «%1» не 0, 1, 2 или 3").arg(mrl::db::ShownValue(in.text(18).trimmed())));
        row.kind = int(kind);
        rows.push_back(std::move(row));
    }
    TDbfRunResult r;
    if (rows.empty()) {
        r.protocol << QStringLiteral("Таблица %1 пуста!").arg(name);
        return r;
    }
    r.protocol = ImportClientBankRows(db, rows, warehouse, logPath, TOrgLookup::Bank).summary;
    r.done = true;
    return r;
}

} // namespace tvrx
