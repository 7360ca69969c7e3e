/*
 * Moves sales from offline cash registers into the database and goods lists from the database into
 * the registers. An entry routine takes the running mark, prepares the device's files and calls
 * importDevice or exportDevice, which choose by capability bits between one exchange for the hall
 * and one per register. importSales stores a batch in one procedure transaction, has the device
 * delete its sales, and then ImportKatranSales turns the batch into a document. Optional driver
 * abilities are found with ofl::query, a null result selecting the plain path. Failures travel as
 * mrl::Error and gain the register's and the hall's names on the way; RunOfflineCashExchange turns
 * them into notices, while the single-hall routines raise them to the caller.
 */
#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/PendingChanges.h"
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDir>
#include <QRegularExpression>
#include <QHostInfo>
#include <QSysInfo>

#include <cmath>
#include <optional>
#include <vector>

namespace tvrx {

using mrl::db::callProcedure;
using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcResult;
using mrl::db::Query;
using mrl::db::ResultTable;

IOfflineExchangeUi::~IOfflineExchangeUi() = default;

namespace {

// One mark for the whole process: while it is set, each of the four entry routines that exchange
// data returns false at once instead of starting a second exchange.
bool g_exchangeRunning = false;

// Sets the running mark for one entry routine, cleared also on failure.
class TExchangeRun {
public:
    // The member is initialised before the body runs, so it records the mark as it was found. A
    // nested guard sees true, gets m_entered false, and sets a mark that is set already.
    TExchangeRun() : m_entered(!g_exchangeRunning) { g_exchangeRunning = true; }
    ~TExchangeRun()
    {
        // Only the guard that found the mark clear may clear it. If a refused nested call cleared
        // it, a third call could start while the first exchange is still running.
        if (m_entered)
            g_exchangeRunning = false;
    }
    bool entered() const { return m_entered; }

private:
    bool m_entered;
};

// A machine name given in the exchange wins; an empty one means the computer the program runs on.
QString machineOf(const TOfflineExchange &ex)
{
    return ex.machineName.isEmpty() ? OfflineMachineName() : ex.machineName;
}

ofl::Currency toCurrency(double value)
{
    // Rounds to the nearest unit of the fixed-point scale, because a product such as 0.29 * 100
    // can come out just below the whole number in binary and plain truncation would lose a unit.
    return ofl::Currency(std::llround(value * double(ofl::CurrencyScale)));
}

double fromCurrency(ofl::Currency value)
{
    return double(value) / double(ofl::CurrencyScale);
}

// A bar code as the register hands it: its whole number, no leading zeros.
QVariant barcodeText(ofl::Currency value)
{
    // Integer division drops the fractional part. A value below one whole unit, zero or negative
    // gives a null QVariant, so the procedure receives "no bar code" and not the text "0".
    const qint64 whole = value / ofl::CurrencyScale;
    return whole > 0 ? QVariant(QString::number(whole)) : QVariant();
}

// The rows of a result table as a data set crossing the interfaces.
class TResultRows final : public ofl::IOflRowSource {
public:
    // Keeps a reference and not a copy, so the table must outlive this object and must not be
    // replaced while rows are being read.
    explicit TResultRows(const ResultTable &table) : m_table(table) {}
    QStringList columns() const override { return m_table.fields; }
    bool next() override { return ++m_row < m_table.rowCount(); }
    QVariant value(const QString &column) const override { return m_table.value(m_row, column); }

private:
    const ResultTable &m_table;
    // Starts before the first row: the first next() moves to row 0, and on an empty table it
    // returns false. value() is meaningful only after a next() that returned true.
    int m_row = -1;
};

// Sends the rows one by one through AddProduct, between one StartExport and one CommitExport. A
// refused product does not end the export by itself: with a user interface the user decides,
// without one a notice is left and the next row follows.
void exportRows(TOfflineExchange &ex, const std::shared_ptr<ofl::IOFLProducts> &exporter, bool clearFirst,
                const ResultTable &rows)
{
    // Leaves before ClearProducts, so an empty list does not wipe the goods already in the
    // register.
    if (rows.rowCount() == 0)
        return;
    std::shared_ptr<ofl::IOFLProducts> target = exporter;
    // Clearing needs the optional IOFLProducts2. A driver without it gets the rows added to what
    // it holds, even when clearFirst is set.
    if (clearFirst)
        if (auto cleared = ofl::query<ofl::IOFLProducts2>(exporter)) {
            cleared->ClearProducts();
            target = cleared;
        }
    // Both sides must take part: the table has to carry aParam1 and the driver has to offer
    // IOFLProductProperty. Otherwise property stays null and the parameter is skipped for each
    // row.
    const bool withParam = rows.indexOf(QStringLiteral("aParam1")) >= 0;
    const auto property = withParam ? ofl::query<ofl::IOFLProductProperty>(exporter) : nullptr;
    target->StartExport();
    try {
        for (int i = 0; i < rows.rowCount(); ++i) {
            const auto value = [&](const char *column) { return rows.value(i, QString::fromLatin1(column)); };
            const int plu = value("ACode").toInt();
            const QString name = value("AName").toString();
            // Read through text, so a code stored as characters converts too; text that is not a
            // number gives 0.
            const double barcode = value("ABarCode").toString().toDouble();
            const int code = target->AddProduct(plu, name, toCurrency(barcode), toCurrency(value("APrice").toDouble()),
                                                value("ANumber").toDouble(), value("ASection").toInt(),
                                                value("ATaxGroup").toInt(), true);
            // Set before the result code is looked at, so the parameter is sent even for a product
            // that AddProduct refused.
            if (property)
                property->SetProductParam(plu, int(value("aParam1").toDouble()));
            if (code == 0)
                continue;
            const QString question = QStringLiteral("Товар %1 \r\nПЛУ %2\r\nШтрихкод %3\r\nне может быть "
                                                    "экспортирован.\r\nКод ошибки драйвера %4.\r\nПродолжить экспорт?")
                                         .arg(name)
                                         .arg(plu)
                                         .arg(QString::number(barcode, 'f', 2))
                                         .arg(code);
            if (!ex.ui) {
                // Keeps the part before the last line, since nobody is there to answer: "...Код
                // ошибки драйвера 5.\r\nПродолжить экспорт?" is noted as "...Код ошибки драйвера
                // 5."
                ex.notices << question.section(QStringLiteral("\r\nПродолжить"), 0, 0);
                continue;
            }
            // A refusal leaves only the loop. CommitExport below still runs, so the products sent
            // so far are committed.
            if (!ex.ui->ContinueExport(question))
                break;
        }
    } catch (...) {
        // The driver gets its CommitExport on failure too, so StartExport is not left without its
        // pair; the failure then goes on to the caller unchanged.
        target->CommitExport();
        throw;
    }
    target->CommitExport();
}

// A driver's own query (IOflQueryRows) read under the read-only gate, its
// parameters bound; other data sets are left as they are.
void openDriverQuery(TOfflineExchange &ex, ofl::IOflRowSource &rows)
{
    // Recognised by its C++ type and not by interface id. TResultRows is not an IOflQueryRows, so
    // it passes through here untouched.
    auto *driverQuery = dynamic_cast<ofl::IOflQueryRows *>(&rows);
    if (!driverQuery)
        return;
    QString sql = driverQuery->Sql();
    // :0, :1 ... as parameters, never the colon of a time such as '10:30'.
    static const QRegularExpression positional(QStringLiteral("(?<![\\w:]):(\\d+)\\b"));
    // Gives the numbered parameters names that can be bound: "KOD = :0 AND T > '10:30'" becomes
    // "KOD = :p0 AND T > '10:30'". The colon in the time follows a digit, which the look-behind
    // refuses.
    sql.replace(positional, QStringLiteral(":p\\1"));
    ResultTable table;
    try {
        mrl::db::runReadOnly(ex.db, [&] {
            Query q(ex.db, sql);
            const QVariantList params = driverQuery->Parameters();
            // The driver may hand over more values than its text mentions; a parameter without a
            // place in the text is not bound.
            for (int i = 0; i < params.size(); ++i)
                if (sql.contains(QStringLiteral(":p%1").arg(i)))
                    q.bind(QStringLiteral("p%1").arg(i), params[i]);
            q.exec();
            table = ResultTable::fromQuery(q);
        });
    } catch (const mrl::Error &e) {
        // Only the text is rebuilt, with the driver's name for the query put in front; the message
        // of the database is kept.
        throw mrl::Error(QStringLiteral("Запрос \"%1\" не выполнен: %2").arg(driverQuery->Origin(), e.message()));
    }
    // The rows are copied into memory first and handed over after the read-only run has ended, so
    // the driver does not read from an open query.
    driverQuery->SetRows(table.fields, std::move(table.rows));
}

ResultTable productsOfList(TOfflineExchange &ex, int listId, bool withParam)
{
    // The parameter is named @KTRN_ID but takes the id of a products list, not of a hall. The
    // variant ending in 1 is called for drivers that accept a product parameter.
    const ProcResult r = callProcedure(ex.db, withParam ? QStringLiteral("A_ARTC_2_KATRAN1") : QStringLiteral("A_ARTC_2_KATRAN"),
                                       {{"@KTRN_ID", listId}});
    return r.resultSets.empty() ? ResultTable{} : r.resultSet();
}

// Chooses between two ways of exporting: a driver with IOFLSelfExport takes a whole data set and
// sends it itself, any other gets the rows through exportRows. A null exporter means nothing to
// do.
void exportList(TOfflineExchange &ex, int listId, const std::shared_ptr<ofl::IOFLProducts> &exporter, bool clearFirst)
{
    if (!exporter)
        return;
    if (auto self = ofl::query<ofl::IOFLSelfExport>(exporter)) {
        std::shared_ptr<ofl::IOflRowSource> rows = self->GetProductsDataSet(listId);
        // Declared outside the block below because TResultRows only refers to it; it has to live
        // until ExportDataSet has returned.
        ResultTable table;
        if (!rows) {
            table = productsOfList(ex, listId, false);
            rows = std::make_shared<TResultRows>(table);
        }
        // Runs before ClearProducts on purpose of order: when the driver's query fails, the
        // exception leaves here and the register still has its goods.
        openDriverQuery(ex, *rows);
        if (clearFirst)
            if (auto cleared = ofl::query<ofl::IOFLProducts2>(exporter))
                cleared->ClearProducts();
        self->ExportDataSet(*rows);
        return;
    }
    exportRows(ex, exporter, clearFirst, productsOfList(ex, listId, bool(ofl::query<ofl::IOFLProductProperty>(exporter))));
}

struct TEngineRegisterRow {
    int code = 0;
    int products = 0;
    QString description;
};

// Reads the rows into a list before returning, so no query of this function is open while callers
// run further procedures for each register. Registers without a products list are left out by the
// SQL.
QList<TEngineRegisterRow> registersWithLists(Database &db, int ktrnId)
{
    Query q(db, QStringLiteral("SELECT ECR_CODE, ECR_PRODUCTS, ECR_DESCRIPTION FROM SCL_ECRD"
                               " WHERE KTRN_ID = :k AND ECR_PRODUCTS IS NOT NULL ORDER BY ECR_CODE"));
    q.bind(QStringLiteral("k"), ktrnId);
    q.exec();
    QList<TEngineRegisterRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return rows;
}

QString hallDescription(Database &db, int ktrnId)
{
    return db.scalar(QStringLiteral("SELECT KTRN_DESCRIPTION FROM SCL_KLIST WHERE KTRN_ID = :k"), {{"k", ktrnId}})
        .toString();
}

// A failure of one register, named when the hall's failure is told.
class TRegisterFailure final : public mrl::Error {
public:
    TRegisterFailure(const QString &ecr, const QString &message) : mrl::Error(message), m_ecr(ecr) {}
    const QString &ecr() const { return m_ecr; }

private:
    QString m_ecr;
};

// The hall's name for a message; its id when the database cannot say (the
// failure being told may be the lost connection itself).
QString hallNameForMessage(Database &db, int ktrnId)
{
    try {
        const QString name = hallDescription(db, ktrnId);
        if (!name.isEmpty())
            return name;
    } catch (const mrl::Error &) {
    }
    // Reached for an unknown or unnamed hall as well as after a database error, so building the
    // message does not replace the failure being told.
    return QString::number(ktrnId);
}

// Runs one hall's exchange; a failure, the driver's own text kept, is
// raised again naming the hall and the register where it is known.
template <class Fn>
void namingHall(TOfflineExchange &ex, int ktrnId, Fn &&fn)
{
    try {
        fn();
    } catch (const TRegisterFailure &e) {
        // This handler must stand before the mrl::Error one: TRegisterFailure derives from
        // mrl::Error, and the general handler would otherwise catch it and lose the register's
        // name.
        throw mrl::Error(OfflineHallMessage(hallNameForMessage(ex.db, ktrnId), e.ecr(), e.message()));
    } catch (const mrl::Error &e) {
        throw mrl::Error(OfflineHallMessage(hallNameForMessage(ex.db, ktrnId), {}, e.message()));
    }
}

void importSales(TOfflineExchange &ex, int ktrnId, int ecrCode, const std::shared_ptr<ofl::IOFLSales> &sales);

// Each register of the hall that has a products list and that the device
// finds, with its register object.
template <class Fn>
void forEachRegister(TOfflineExchange &ex, int ktrnId, const std::shared_ptr<ofl::IOFLDevice> &device, Fn &&fn)
{
    const auto list = device->GetECRList();
    if (!list)
        return;
    // Outside the try, so a failure to read the registers is told with the hall's name only.
    for (const TEngineRegisterRow &reg : registersWithLists(ex.db, ktrnId)) {
        try {
            // A register known to the database but not found by the device is passed over without
            // a notice.
            if (list->Locate(reg.code))
                if (const auto ecr = list->GetECR())
                    fn(reg, *ecr);
        } catch (const TRegisterFailure &) {
            // A failure that already names its register goes on as it is; the next handler would
            // wrap it a second time.
            throw;
        } catch (const mrl::Error &e) {
            // Ends the loop: registers after the failed one are not visited in this run. A
            // register without a description is named by its code.
            throw TRegisterFailure(reg.description.isEmpty() ? QString::number(reg.code) : reg.description,
                                   e.message());
        }
    }
}

// A device able to do both is read register by register, the dedicated way being tested first. The
// export side tests the batch way first. With neither bit set nothing happens.
void importDevice(TOfflineExchange &ex, int ktrnId, const std::shared_ptr<ofl::IOFLDevice> &device)
{
    const ofl::ofld_Caps caps = device->GetCaps();
    if (caps & ofl::ofld_DedicatedImport) {
        forEachRegister(ex, ktrnId, device, [&](const TEngineRegisterRow &reg, ofl::IOFL_ECR &ecr) {
            importSales(ex, ktrnId, reg.code, ecr.GetSales(reg.description));
        });
    } else if (caps & ofl::ofld_BatchImport) {
        // -1 means that the sales belong to the hall and not to one register; importSales sends it
        // to the procedures as a null ID_ECR.
        importSales(ex, ktrnId, -1, device->GetSales(hallDescription(ex.db, ktrnId)));
    }
}

void exportDevice(TOfflineExchange &ex, int ktrnId, const std::shared_ptr<ofl::IOFLDevice> &device, bool clearFirst)
{
    const ofl::ofld_Caps caps = device->GetCaps();
    if (caps & ofl::ofld_BatchExport) {
        Query q(ex.db, QStringLiteral("SELECT ID_ECRD, PR_NUM, PR_DESCR FROM SCL_KPROD WHERE KTRN_ID = :k ORDER BY PR_NUM"));
        q.bind(QStringLiteral("k"), ktrnId);
        q.exec();
        // Collected before any list is exported, since exportList runs procedures and queries on
        // the same database.
        QList<std::tuple<int, int, QString>> lists;
        while (q.next())
            lists.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
        const auto products = device->GetProductsList();
        if (!products)
            return;
        for (const auto &[id, number, description] : lists) {
            if (products->Locate(number))
                exportList(ex, id, products->GetProducts(description), clearFirst);
            // A device without ofld_MultipleGoods is offered only the list with the lowest PR_NUM,
            // and the loop ends here even when Locate did not find that number.
            if (!(caps & ofl::ofld_MultipleGoods))
                break;
        }
    } else if (caps & ofl::ofld_DedicatedExport) {
        forEachRegister(ex, ktrnId, device, [&](const TEngineRegisterRow &reg, ofl::IOFL_ECR &ecr) {
            exportList(ex, reg.products, ecr.GetProducts(reg.description), clearFirst);
        });
    }
}

// The settings section of a batch's register, "Katran" when it has none.
QString templateSection(Database &db, int batchId)
{
    const QVariant code = db.scalar(QStringLiteral("SELECT K.ECR_CODE FROM SCL_ECRD K, SCL_ECR P"
                                                   " WHERE K.ID_ECRD = P.ID_ECRD AND P.ID_CODE = :b"),
                                    {{"b", batchId}});
    if (code.isValid() && !code.isNull()) {
        const QString own = QStringLiteral("Katran:") + code.toString();
        const QString marker(QChar(160));
        // The marker is the default for a missing key, so getting it back means the section has no
        // "Komu". For a register with code 5, "Katran:5" is used when that key is there, otherwise
        // the common "Katran".
        if (TSaveConfig::Create(DestWorkstation, own).ReadString(QStringLiteral("Komu"), marker) != marker)
            return own;
    }
    return QStringLiteral("Katran");
}

// Takes a comma or a point as the decimal sign and ignores spaces around: " 12,5 " gives 12.5.
// Empty text or text that is not a number gives 0 and no error.
double lenientNumber(QString text)
{
    bool ok = false;
    const double v = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : 0;
}

// Builds the parameter set of I_FROM_KTRN from the template section. ImportKatranSales adds
// @not_found itself and reads some of these flags back for its notifications, so the key names
// must agree in both places.
Params katranParams(const TSaveConfig &s, int batchId)
{
    const auto text = [&s](const char *key, const QString &def = {}) { return s.ReadString(QLatin1String(key), def); };
    const auto flag = [&s](const char *key, bool def) { return s.ReadBool(QLatin1String(key), def); };
    Params p;
    p.insert(QStringLiteral("@id_code"), batchId);
    const QString number = text("Num").trimmed();
    bool numberOk = false;
    const int n = number.toInt(&numberOk);
    // Only a clean whole number is sent: "15" gives 15, while "15a" or an empty text gives null.
    p.insert(QStringLiteral("@n_plat_por"), numberOk ? QVariant(n) : QVariant());
    p.insert(QStringLiteral("@dopn_schet"), text("NumDop"));
    p.insert(QStringLiteral("@organiznkl"), text("Komu", QStringLiteral("не задано")));
    p.insert(QStringLiteral("@my_organiz"), text("OtKogo", QStringLiteral("не задано")));
    p.insert(QStringLiteral("@nalog_por"), text("nalog_por"));
    p.insert(QStringLiteral("@prcnt_por"), lenientNumber(text("prcnt_por", QStringLiteral("0"))));
    p.insert(QStringLiteral("@nalg2_por"), text("nalg2_por"));
    p.insert(QStringLiteral("@prcn2_por"), lenientNumber(text("prcn2_por", QStringLiteral("0"))));
    p.insert(QStringLiteral("@stnd_uchet"), flag("stnd_uchet", true));
    // Plain text fields whose template key is the parameter's name without "@"; a key missing in
    // the section is sent as an empty string.
    for (const char *key : {"l_cp1_plat", "l_cp2_plat", "cherz_kogo", "osnovanie", "buhschetpl", "contr_por",
                            "n_zd_nakl", "town_otpr", "station_otpr", "name_tvr", "vid_doc", "l_adress_p",
                            "l_bank_por", "l_town_por", "l_cod_por", "l_deb_por", "polch_por", "c_adress_p",
                            "c_bank_por", "c_town_por", "c_cod_por", "c_cr1_por", "c_cr2_por", "l_deb2_por",
                            "l_tel1_pla", "l_tel2_pla", "l_fax_plat", "platel_por", "c_tel1_por", "c_tel2_por",
                            "c_fax_por", "c_inn_por", "c_okonh", "c_okpo_por", "l_inn_por", "l_okonh", "l_okpo_por",
                            "g_otpr_por", "g_pol_por"})
        p.insert(QStringLiteral("@") + QLatin1String(key), text(key));
    p.insert(QStringLiteral("@not_nal"), flag("not_nal", true));
    p.insert(QStringLiteral("@valutroubl"), flag("valutroubl", true));
    p.insert(QStringLiteral("@brieforg"), text("brieforg", QStringLiteral("-")));
    p.insert(QStringLiteral("@stndnal_off"), false);
    p.insert(QStringLiteral("@rozn_part"), flag("rozn_part", false));
    p.insert(QStringLiteral("@family"), Config().userName);
    p.insert(QStringLiteral("@group_scl"), true);
    p.insert(QStringLiteral("@by_disc"), flag("ByDisc", true));
    p.insert(QStringLiteral("@by_vat"), flag("ByVAT", false));
    p.insert(QStringLiteral("@w_balls"), s.ReadInteger(QStringLiteral("Ball"), 0));
    p.insert(QStringLiteral("@id_perem"), s.ReadInteger(QStringLiteral("ID_perem"), 0));
    p.insert(QStringLiteral("@oplata_sch"), flag("Oplata", true));
    // Switches the template does not keep are off.
    p.insert(QStringLiteral("@otmetka"), false);
    p.insert(QStringLiteral("@is_nalprod"), 0);
    return p;
}

// The parameters of a call made line after line: each key is placed once
// and its value replaced in place, so that no line looks its keys up again.
// A map a call still shares is copied first, and its places found anew.
class TLineParams {
public:
    explicit TLineParams(Params fixed) : m_params(std::move(fixed)) {}
    const Params &params() const { return m_params; }
    // Slot numbers the key for the caller, 0, 1, ...
    QVariant &at(std::size_t slot, const QString &key)
    {
        // Queuing a line copies the map, which may then share its data with the queued call.
        // Places found before that would still point into the shared data, and writing through
        // them could change a line already queued, so they are dropped.
        if (!m_params.isDetached())
            m_places.clear();
        if (slot >= m_places.size())
            m_places.resize(slot + 1);
        // The first use of a slot inserts its key with a null value, replacing what the fixed part
        // held. The caller therefore has to assign through the returned reference at once, as the
        // loop in importSales does.
        if (!m_places[slot])
            m_places[slot] = m_params.insert(key, QVariant());
        return m_places[slot]->value();
    }

private:
    Params m_params;
    std::vector<std::optional<Params::iterator>> m_places;
};

// Reads one sales object to its end, stores it as a batch, and only then lets the device delete
// it. The calls are gathered first and run together, so a driver that fails while being read has
// changed nothing in the database.
void importSales(TOfflineExchange &ex, int ktrnId, int ecrCode, const std::shared_ptr<ofl::IOFLSales> &sales)
{
    if (!sales)
        return;
    // Sales that stay in the register are read after the last one stored.
    const auto resume = ofl::query<ofl::IOflSalesResume>(sales);
    // Has to come before any sale is read. The moment is asked for the same hall and register that
    // the batch will carry; when none is stored, the driver receives an invalid QDateTime.
    if (resume)
        resume->ResumeAfter(callProcedure(ex.db, QStringLiteral("A_ECR_LAST_SALE"),
                                          {{"ID_KTRN", ktrnId}, {"ID_ECR", ecrCode == -1 ? QVariant() : QVariant(ecrCode)}})
                                .output(QStringLiteral("LAST_SALE_AT"))
                                .toDateTime());
    const ofl::Currency freeMoney = sales->GetFreeMoney();
    // Only no money and no sales together mean nothing to store. Free money without a single sale
    // still makes a batch, then with a header and no lines.
    if (freeMoney == 0 && sales->Get_EOF())
        return;
    const auto sales2 = ofl::query<ofl::IOFLSales2>(sales);
    const auto sales3 = ofl::query<ofl::IOFLSales3>(sales);
    const auto claim = ofl::query<ofl::IOflSalesClaim>(sales);
    // The batch's header, its lines and the register's last moment are one
    // procedure transaction: a refused line leaves no batch behind.
    const QString claimName = claim ? claim->Claim() : QString();
    QList<mrl::db::ProcCall> calls;
    // Must stay the first call: the lines refer to its UNIQUE_ID as the output of call 0, and the
    // batch id is taken from the front result below.
    calls.append({QStringLiteral("A_I_ECR"),
                  {{"ID_KTRN", ktrnId},
                   {"ID_ECR", ecrCode == -1 ? QVariant() : QVariant(ecrCode)},
                   {"DATE", QDateTime(QDate::currentDate(), QTime())},
                   {"FREEMONEY", fromCurrency(freeMoney)},
                   {"CLAIM", claimName.isEmpty() ? QVariant() : QVariant(claimName)}}});
    // Names as the procedures read them: found at once, line after line.
    Params fixed{{"ID_ECR", mrl::db::EarlierOutput(0, QStringLiteral("UNIQUE_ID"))},
                 {"734DATE", QDateTime::currentDateTime()}};
    fixed.insert(QStringLiteral("KTRN_CHECK"), sales2 ? 1 : 0);
    // Zeros for drivers without IOFLSales2. With it the loop overwrites four of the five;
    // KtrnIncSum stays 0.
    for (const char *key : {"KtrnDecSun", "KtrnIncSum", "KtrnPrice", "KtrnRetNumber", "KtrnRetSum"})
        fixed.insert(QLatin1String(key), 0.0);
    if (!sales3)
        fixed.insert(QStringLiteral("SALED_COUNT"), 1.0);
    TLineParams line(std::move(fixed));
    // Each number belongs to one key for the whole loop. Giving two keys the same number would
    // write the second value into the first key's place.
    enum : std::size_t { Amount, Plu, Barcode, DecSum, Price, RetNumber, RetSum, Sum, SaleCount, RetCount };
    while (!sales->Get_EOF()) {
        line.at(Amount, QStringLiteral("AMOUNT")) = sales->GetQuantity();
        // The capabilities are asked for each sale, through the driver of the current row. Without
        // a driver they count as 0, and the line carries neither a code nor a bar code.
        const auto driver = sales->Get_Driver();
        const ofl::ofld_Caps caps = driver ? driver->GetCaps() : 0;
        line.at(Plu, QStringLiteral("KTRN_CODE")) = caps & ofl::ofld_LookupByPLU ? QVariant(sales->GetPLU()) : QVariant();
        line.at(Barcode, QStringLiteral("BARCODE")) =
            caps & ofl::ofld_LookupByBarCode ? barcodeText(sales->GetBarCode()) : QVariant();
        double returned = 0;
        if (sales2) {
            line.at(DecSum, QStringLiteral("KtrnDecSun")) = fromCurrency(sales2->GetDecSum());
            line.at(Price, QStringLiteral("KtrnPrice")) = fromCurrency(sales2->GetPrice());
            returned = sales2->GetRetQuantity();
            line.at(RetNumber, QStringLiteral("KtrnRetNumber")) = returned;
            line.at(RetSum, QStringLiteral("KtrnRetSum")) = fromCurrency(sales2->GetRetSum());
            line.at(Sum, QStringLiteral("SUM")) = fromCurrency(sales2->GetSum());
        }
        if (sales3) {
            line.at(SaleCount, QStringLiteral("SALED_COUNT")) = sales3->GetSaleCount();
            line.at(RetCount, QStringLiteral("RETURNED_COUNT")) = sales3->GetRetCount();
        } else {
            // Without IOFLSales3 the returned quantity stands in for the count of returns: a line
            // with 2 returned sends 2, and a driver without IOFLSales2 sends 0.
            line.at(RetCount, QStringLiteral("RETURNED_COUNT")) = returned;
        }
        calls.append({QStringLiteral("A_I_SALE_KTRN"), line.params()});
        sales->Next();
    }
    // Asked after the loop, when the sales have been read to the end. It joins the same list, so
    // the stored moment moves forward only together with the lines it covers.
    if (resume && resume->LastMoment().isValid())
        calls.append({QStringLiteral("A_ECR_SET_LAST_SALE"),
                      {{"ID_ECR", mrl::db::EarlierOutput(0, QStringLiteral("UNIQUE_ID"))},
                       {"LAST_SALE_AT", resume->LastMoment()}}});
    const int batch = mrl::db::callProcedures(ex.db, calls).front().output(QStringLiteral("UNIQUE_ID")).toInt();
    // Must follow callProcedures: if storing fails, the exception skips this line and the sales
    // stay with the device for another attempt.
    sales->DeleteAll();
    ImportKatranSales(ex, batch);
}

} // namespace

QString OfflineHallMessage(const QString &hall, const QString &ecr, const QString &message)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a hall's name is not
    // taken for a place. Hall "Зал 1" without a register gives "Торговый зал «Зал 1»: ...".
    if (ecr.isEmpty())
        return QStringLiteral("Торговый зал «%1»: %2").arg(hall, message);
    return QStringLiteral("Торговый зал «%1», касса «%2»: %3").arg(hall, ecr, message);
}

QString OfflineMachineName()
{
    QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QHostInfo::localHostName();
    // Cut to 50 characters; the exchange compares the result with KTRN_MACHINE_NAME, so a longer
    // computer name matches only a value stored with the same cut.
    return name.left(50);
}

bool OfflineExchangeRunning()
{
    return g_exchangeRunning;
}

// Has to run before the device is asked for sales or goods, as the entry routines do. A device
// without IOflFileExchange needs no preparation.
void PrepareDeviceFiles(TOfflineExchange &ex, const std::shared_ptr<ofl::IOFLDevice> &device)
{
    const auto files = ofl::query<ofl::IOflFileExchange>(device);
    if (!files)
        return;
    if (!ex.exchangeFolder.isEmpty()) {
        QDir().mkpath(ex.exchangeFolder);
        files->SetExchangeFolder(ex.exchangeFolder);
    }
    // The check captures its own copy of the database object and not ex, because the driver may
    // keep the function after this routine has returned.
    Database db = ex.db;
    files->SetClaimCheck([db](const QString &claim) mutable {
        return callProcedure(db, QStringLiteral("A_ECR_CLAIMED"), {{"@CLAIM", claim}}).returnValue == 1;
    });
}

// Runs the automatic import for the halls of one machine. False means only that an exchange was
// running already; failures of halls are left in ex.notices and the result is still true.
bool RunOfflineCashExchange(TOfflineExchange &ex)
{
    TExchangeRun run;
    if (!run.entered())
        return false;
    Query q(ex.db, QStringLiteral("SELECT KTRN_ID, DEVICE_GUID, DEVICE_DATA_STREAM, KTRN_TYPE FROM SCL_KLIST"
                                  " WHERE KTRN_MACHINE_NAME = :m ORDER BY KTRN_ID"));
    q.bind(QStringLiteral("m"), machineOf(ex));
    q.exec();
    QList<std::tuple<int, QString, QByteArray>> halls;
    while (q.next()) {
        const QString guid = q.value(1).toString();
        // Only halls that accept data automatically (bit 0 of KTRN_TYPE).
        if (guid.size() == 38 && (q.value(3).toInt() & 1))
            halls.push_back({q.value(0).toInt(), guid, q.value(2).toByteArray()});
    }
    for (const auto &[id, guid, blob] : halls) {
        std::shared_ptr<ofl::IOFLDevice> device;
        try {
            device = CreateDeviceFromSettings(*ex.registry, guid, blob);
        } catch (const mrl::Error &e) {
            // A malformed class id or damaged settings blob costs only its own hall. The message
            // is built here because namingHall has not been entered yet.
            ex.notices << OfflineHallMessage(hallNameForMessage(ex.db, id), {}, e.message());
            continue;
        }
        if (!device)
            continue;
        // A hall whose register fails is named and left for the next pass;
        // its register's transaction is rolled back, the other halls go on.
        try {
            namingHall(ex, id, [&] {
                PrepareDeviceFiles(ex, device);
                importDevice(ex, id, device);
            });
        } catch (const mrl::Error &e) {
            ex.notices << e.message();
        }
    }
    return true;
}

bool ImportHallSales(TOfflineExchange &ex, int ktrnId, const std::shared_ptr<ofl::IOFLDevice> &device)
{
    TExchangeRun run;
    if (!run.entered() || !device)
        return false;
    // A device with no import ability is not an error: nothing is read and the result is true.
    // False is kept for a running exchange or a null device.
    if (device->GetCaps() & (ofl::ofld_BatchImport | ofl::ofld_DedicatedImport))
        namingHall(ex, ktrnId, [&] {
            PrepareDeviceFiles(ex, device);
            importDevice(ex, ktrnId, device);
        });
    return true;
}

bool ExportHallProducts(TOfflineExchange &ex, int ktrnId, const std::shared_ptr<ofl::IOFLDevice> &device,
                        bool clearFirst)
{
    TExchangeRun run;
    if (!run.entered() || !device)
        return false;
    // The file preparation lies inside the capability test, so no exchange folder is made for a
    // device that cannot export.
    if (device->GetCaps() & (ofl::ofld_BatchExport | ofl::ofld_DedicatedExport))
        namingHall(ex, ktrnId, [&] {
            PrepareDeviceFiles(ex, device);
            exportDevice(ex, ktrnId, device, clearFirst);
        });
    return true;
}

// Sends the lines of one document to one products list, adding to what the register holds, for
// nothing is cleared on this path. True is returned also when the list, the device or the batch
// ability is absent; a driver's failure is raised.
bool ExportDocumentToHall(TOfflineExchange &ex, const ResultTable &lines, int ktrnId, int unicumNum, int listId)
{
    TExchangeRun run;
    if (!run.entered())
        return false;
    Query q(ex.db, QStringLiteral("SELECT P.PR_NUM, K.DEVICE_GUID, P.PR_DESCR, K.DEVICE_DATA_STREAM FROM SCL_KPROD P,"
                                  " SCL_KLIST K WHERE P.KTRN_ID = K.KTRN_ID AND K.KTRN_ID = :k AND P.ID_ECRD = :l"));
    q.bindAll({{"k", ktrnId}, {"l", listId}});
    q.exec();
    if (!q.next())
        return true;
    const int number = q.value(0).toInt();
    const QString description = q.value(2).toString();
    const QString guid = q.value(1).toString();
    const QByteArray blob = q.value(3).toByteArray();
    // The needed values are copied out above, and the query is closed before the driver's own
    // queries use the connection.
    q.finish();
    namingHall(ex, ktrnId, [&] {
        const auto device = CreateDeviceFromSettings(*ex.registry, guid, blob);
        if (!device || !(device->GetCaps() & ofl::ofld_BatchExport))
            return;
        PrepareDeviceFiles(ex, device);
        const auto list = device->GetProductsList();
        if (!list || !list->Locate(number))
            return;
        const auto exporter = list->GetProducts(description);
        if (!exporter)
            return;
        if (auto self = ofl::query<ofl::IOFLSelfExport>(exporter)) {
            std::shared_ptr<ofl::IOflRowSource> rows = self->GetDocumentDataSet(ktrnId, unicumNum);
            if (!rows)
                rows = std::make_shared<TResultRows>(lines);
            openDriverQuery(ex, *rows);
            self->ExportDataSet(*rows);
        } else {
            exportRows(ex, exporter, false, lines);
        }
    });
    return true;
}

quint32 KatranInvoiceFlags(bool accounted, bool cash, bool inRoubles)
{
    // Three bits are fixed, and each argument sets exactly one bit of its pair. All three true
    // gives bits 0, 3, 21, 4, 6 and 8, which is 0x200159.
    quint32 flags = (1u << 0) | (1u << 3) | (1u << 21);
    flags |= accounted ? 1u << 4 : 1u << 5;
    flags |= cash ? 1u << 6 : 1u << 7;
    flags |= inRoubles ? 1u << 8 : 1u << 9;
    return flags;
}

QList<int> KatranEventWarehouses(const QString &events)
{
    QList<int> ids;
    const QStringList parts = events.split(QLatin1Char(','));
    // The last part follows the last comma: not an id.
    for (int i = 0; i + 1 < parts.size() && ids.size() < 32; ++i)
        ids << parts[i].trimmed().toInt();
    return ids;
}

// Calls I_FROM_KTRN until it gives a final answer, and returns the document's unicum_num, or 0
// when no document was made. Refusals by code are told to the user or noted, whereas database
// errors are raised.
int ImportKatranSales(TOfflineExchange &ex, int batchId)
{
    const TSaveConfig section = TSaveConfig::Create(DestWorkstation, templateSection(ex.db, batchId));
    Params p = katranParams(section, batchId);
    const bool sayOk = section.ReadBool(QStringLiteral("SayOK"), true);
    const auto tell = [&ex](const QString &text, bool error) {
        if (!ex.ui)
            ex.notices << text;
        else if (error)
            ex.ui->ShowError(text);
        else
            ex.ui->ShowInformation(text);
    };
    // Goes from 0 to 1 to 2 over the repeated calls. The first code 4 only raises it to 1 and
    // calls again; the next one must bring the missing goods as a result set, and after the user
    // agrees to skip them the call is made with 2.
    p.insert(QStringLiteral("@not_found"), 0);
    for (;;) {
        const ProcResult r = callProcedure(ex.db, QStringLiteral("I_FROM_KTRN"), p);
        const int code = r.returnValue;
        if (code == -1) {
            tell(QStringLiteral("Подгрузка не найдена"), true);
            return 0;
        }
        if (code == 1) {
            tell(QStringLiteral("Документ с таким номером существует"), true);
            return 0;
        }
        if (code == 4) {
            // With nobody to ask, the first code 4 is final and no second call is made.
            if (!ex.ui) {
                ex.notices << QStringLiteral("Подгрузка %1 не принята: товара нет в справочнике (%2)")
                                  .arg(batchId)
                                  .arg(r.output(QStringLiteral("name_predm")).toString());
                return 0;
            }
            if (p.value(QStringLiteral("@not_found")).toInt() == 0) {
                p.insert(QStringLiteral("@not_found"), 1);
                continue;
            }
            // Without a list to show there is nothing to ask about, so a missing result set counts
            // as a refusal.
            if (r.resultSets.empty() || !ex.ui->SkipMissingGoods(r.resultSet()))
                return 0;
            p.insert(QStringLiteral("@not_found"), 2);
            continue;
        }
        if (code != 0) {
            tell(QStringLiteral("Код ") + QString::number(code), true);
            return 0;
        }
        const QString events = r.output(QStringLiteral("scl_events")).toString();
        if (!events.isEmpty()) {
            const QList<int> ids = KatranEventWarehouses(events);
            const double date = ToOleDate(r.output(QStringLiteral("date_doc")).toDateTime());
            // Taken from the parameters the procedure has just been given, so the notification
            // describes the document as it was stored and not a template changed since.
            const quint32 flags = KatranInvoiceFlags(p.value(QStringLiteral("@stnd_uchet")).toBool(),
                                                     p.value(QStringLiteral("@not_nal")).toBool(),
                                                     p.value(QStringLiteral("@valutroubl")).toBool());
            NotifyDataChanged(19, ids, 0, date, date, flags);
            NotifyDataChanged(13, ids, 0, 0, 0, 0);
            NotifyDataChanged(18, ids, 0, date, date, flags);
        }
        // Success is told only on screen; an unattended run adds no notice for it.
        if (sayOk && ex.ui)
            ex.ui->ShowInformation(QStringLiteral("Документ(ы) сохранен(ы) и зарегистрирован(ы)"));
        return r.output(QStringLiteral("unicum_num")).toInt();
    }
}

} // namespace tvrx
