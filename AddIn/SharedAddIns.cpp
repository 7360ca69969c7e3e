/*
 * Reads and extends the stored collection of configured modules, scans libraries for what they
 * offer, and runs one configured module inside a database transaction. In a scan,
 * TProgramAddInInfo turns a library's announcements into collection items; in a run, it answers
 * the module's queries. RunAddInModule opens the transaction first and then switches the host to
 * guarded mode, where QueryValue maps the module's own transaction onto a savepoint. Guarded mode
 * has to end before the commit, so that work the module left open is undone and not saved.
 */
#include "AddIn/SharedAddIns.h"

#include "AddIn/AddInConfigBlob.h"
#include "AddIn/PriceImport.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace tvrx {

// Also the key of the stored row: it goes to LoadConfigBlob and SaveConfigBlob together with the
// type, so with another text the existing configuration would not be found.
const QString kSharedAddInConfigDescription = QStringLiteral("Настроенные модули расширения");
const QString kPriceImportAddInTypeName = QStringLiteral("Импорт прайсов поставщиков");

// Both lambdas hold their own copy of the database handle, so the store stays usable after this
// function returns.
TAddInConfigStore SharedAddInStore(mrl::db::Database db)
{
    return {[db](const QString &d) { return LoadConfigBlob(db, kSharedAddInConfigType, d); },
            [db](const QByteArray &t, const QString &d) { SaveConfigBlob(db, kSharedAddInConfigType, t, d); }};
}

// The collection is local and hands out pointers to its items, so the matching ones are copied
// into the result before it goes away.
QList<TAddInCollectionItem> ConfiguredAddIns(mrl::db::Database db, const TAddInTypeRegistry &registry, const QUuid &type)
{
    TAddInCollection stored(registry);
    stored.LoadFromConfig(SharedAddInStore(db), kSharedAddInConfigDescription);
    stored.typeFilter = type;
    QList<TAddInCollectionItem> items;
    for (int i = 0; i < stored.FilteredCount(); ++i)
        items << *stored.GetFilteredItem(i);
    return items;
}

QList<TAddInCollectionItem> ConfiguredPriceReaders(mrl::db::Database db)
{
    TAddInTypeRegistry registry;
    registry.Register(kPriceImportAddInType, kPriceImportAddInTypeName);
    return ConfiguredAddIns(db, registry, kPriceImportAddInType);
}

void ConfigureDemoOrderPriceImports(mrl::db::Database db)
{
    TAddInTypeRegistry types;
    types.Register(kPriceImportAddInType, kPriceImportAddInTypeName);
    TAddInCollection configured(types);
    // Loaded before the append because the save below writes the collection as a whole; entries
    // already stored go back with the two new ones.
    configured.LoadFromConfig(SharedAddInStore(db), kSharedAddInConfigDescription);
    const QString reader = QStringLiteral("libcsv_price_reader.so");
    const QByteArray csvInit = "cp1251|ОПТОВАЯ|;|2", bookInit = "xlsx|ОПТОВАЯ||2";
    const QString csvName = QStringLiteral("Прайс-лист CSV (Windows-1251), с заголовком"), bookName = QStringLiteral("Прайс-лист Excel, с заголовком");
    configured.AddIns.append(TAddInCollectionItem::Create(csvInit, kPriceImportAddInType, csvName, reader));
    configured.AddIns.append(TAddInCollectionItem::Create(bookInit, kPriceImportAddInType, bookName, reader));
    configured.SaveToConfig(SharedAddInStore(db), kSharedAddInConfigDescription);
    QList<TFPPrice> prices = LoadPriceImports(db);
    const QList<QPair<int, QString>> columns{{0, QStringLiteral("АРТИКУЛ_ПОСТАВЩИКА")}, {1, QStringLiteral("ИМЯ_ТОВАРА")},
                                             {2, QStringLiteral("ЦЕНА")},               {3, QStringLiteral("КОЛВО_В_УПАК")},
                                             {4, QStringLiteral("МИН_ПАРТИЯ")},         {5, QStringLiteral("ЗАДЕРЖКА_ВЫПОЛНЕНИЯ")}};
    // Reader, init data and name are the same values as in the module entry above, so the import
    // and its configured module agree. The field codes 0 to 5 are shared by both price lists; the
    // Excel one adds 6 for the currency.
    prices.append({QStringLiteral("ТЕХНОСН"), reader, csvInit, csvName, QStringLiteral("demo/orders-price-tehnosnab.csv"), columns});
    prices.append({QStringLiteral("КАНЦМИР"), reader, bookInit, bookName, QStringLiteral("demo/orders-price-kancmir.xlsx"),
                   columns + QList<QPair<int, QString>>{{6, QStringLiteral("ВАЛЮТА")}}});
    StorePriceImports(db, prices);
}

// The collection is borrowed, not owned: it must outlive the host, and it is null when the host
// serves a module run.
TProgramAddInInfo::TProgramAddInInfo(QStringList connection, mrl::db::Database db, TAddInCollection *collection, QString library,
                                     std::function<void(const QString &)> inform)
    : m_connection(std::move(connection)), m_db(std::move(db)), m_collection(collection), m_library(std::move(library)),
      m_inform(std::move(inform))
{
}

MRL_HRESULT TProgramAddInInfo::Announce(const QString &description, const QUuid &type, const QByteArray &initData)
{
    // Without a collection, as in a module run, or with a type the collection does not take, the
    // announcement is declined with MRL_S_FALSE and nothing is added.
    if (!m_collection || !m_collection->Matches(TAddInCollectionItem{{}, {}, type, {}, {}}))
        return MRL_S_FALSE;
    m_collection->AddIns.append(TAddInCollectionItem::Create(initData, type, description, m_library));
    return MRL_S_OK;
}

namespace {

enum class TModuleTxWord { None, Begin, Commit, Rollback };

// What a module's statement does to its own transaction: "BEGIN [TRAN]",
// "START TRANSACTION", "COMMIT", "END", "ROLLBACK" (not "ROLLBACK TO").
TModuleTxWord moduleTxWord(const QString &sql)
{
    // The second group catches the TO of a rollback to a savepoint. "rollback" gives an empty
    // group and counts as Rollback; "ROLLBACK WORK TO sp" fills it and ends as None, an ordinary
    // statement. Text that does not start with a letter after white space is None too.
    static const QRegularExpression word(QStringLiteral("^\\s*([A-Za-z]+)(\\s+(?:TRANSACTION\\s+|WORK\\s+)?TO\\b)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = word.match(sql);
    if (!m.hasMatch())
        return TModuleTxWord::None;
    const QString first = m.captured(1).toUpper();
    if (first == QLatin1String("BEGIN") || first == QLatin1String("START"))
        return TModuleTxWord::Begin;
    if (first == QLatin1String("COMMIT") || first == QLatin1String("END"))
        return TModuleTxWord::Commit;
    if (first == QLatin1String("ROLLBACK") && m.captured(2).isEmpty())
        return TModuleTxWord::Rollback;
    return TModuleTxWord::None;
}

// Differs from the name QueryInSavepoint uses, so a query's savepoint can nest inside the module's
// transaction without the two being confused.
const QString kModuleSavepoint = QStringLiteral("addin_module_tx");

} // namespace

QString QueryInSavepoint(mrl::db::Database db, const std::function<QString()> &query)
{
    return mrl::db::inSavepoint(db, QStringLiteral("addin_query"), query);
}

void TProgramAddInInfo::BeginGuardedCall()
{
    m_guarded = true;
    m_moduleTransaction = false;
}

// Must run while the host's transaction is still open, since the savepoint lives inside it.
void TProgramAddInInfo::EndGuardedCall()
{
    if (m_moduleTransaction)
        mrl::db::rollBackSavepoint(m_db, kModuleSavepoint);
    m_guarded = m_moduleTransaction = false;
}

QString TProgramAddInInfo::QueryValue(const QString &sql, const QVariantMap &params)
{
    if (m_db.isNull())
        throw mrl::Error(QStringLiteral("Модулю расширения не дано соединение"));
    // Gives the first column of the first row as text; no row gives an empty string.
    const auto value = [&] {
        mrl::db::Query q(m_db, sql);
        q.bindAll(params);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    };
    if (!m_guarded)
        return value();
    // The module's own transaction is a savepoint of the call's.
    switch (moduleTxWord(sql)) {
    case TModuleTxWord::Begin:
        // A second BEGIN sets no further savepoint, so the module has one level of transaction at
        // most, and the next COMMIT or ROLLBACK closes it.
        if (!m_moduleTransaction)
            m_db.exec(QStringLiteral("SAVEPOINT ") + kModuleSavepoint);
        m_moduleTransaction = true;
        return {};
    // Releasing the savepoint only merges the work into the host's transaction. After BEGIN,
    // INSERT, COMMIT the row is still lost if the call then fails. A COMMIT with nothing open does
    // nothing.
    case TModuleTxWord::Commit:
        if (m_moduleTransaction)
            m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + kModuleSavepoint);
        m_moduleTransaction = false;
        return {};
    case TModuleTxWord::Rollback:
        if (m_moduleTransaction)
            mrl::db::rollBackSavepoint(m_db, kModuleSavepoint);
        m_moduleTransaction = false;
        return {};
    case TModuleTxWord::None:
        break;
    }
    return QueryInSavepoint(m_db, value);
}

void ScanProgramAddInFolder(TAddInCollection &collection, const TAddInFolders &folders, const QStringList &connectionInfo,
                            const std::function<void(const QString &)> &report)
{
    for (const QString &path : folders.Libraries(report)) {
        // One host per library, because Announce records the host's library path in each item. The
        // null database makes QueryValue raise mrl::Error during a scan.
        const TAddInRef<IMrlAddInHostInfo> info((new TProgramAddInInfo(connectionInfo, {}, &collection, path, {}))->Interface());
        try {
            // Only mrl::Error is caught, so the scan goes on with the next library; any other
            // exception ends it.
            EnumerateAddIns(path, folders, info.get());
        } catch (const mrl::Error &e) {
            if (report)
                report(e.message());
        }
    }
}

void RunAddInModule(const TAddInModuleCall &call, const TAddInCollectionItem &item, const MrlGuid &iid,
                    const QString &kind, const std::function<MRL_HRESULT(IMrlUnknown *, IMrlAddInHostInfo *)> &run)
{
    mrl::db::Database db = call.db;
    // The plain pointer is kept beside the reference because the guarded-call methods are not part
    // of the interface.
    auto *host = new TProgramAddInInfo(call.connection, db, nullptr, item.dllName, call.inform);
    const TAddInRef<IMrlAddInHostInfo> hostRef(host->Interface());
    TaddInWrapper wrapper(item.dllName, item.initData, call.folders, hostRef.get());
    // Typed as IMrlUnknown but obtained for iid, which is what lets RunAddInModuleAs cast it to
    // the interface it wants.
    const auto addIn = TAddInRef<IMrlUnknown>::Borrow(wrapper.AddIn()).As<IMrlUnknown>(iid);
    if (!addIn && !call.refusal.isEmpty())
        throw mrl::Error(call.refusal);
    if (!addIn)
        throw mrl::Error(QStringLiteral("Модуль «%1» библиотеки %2 не является %3").arg(item.description, item.dllName, kind));
    // Whatever the module did, no transaction of its outlives the call.
    struct TEngineGuard {
        // Declared before the transaction and therefore destroyed after it: the engine is asked
        // about leftover transactions only once the host's own has ended.
        mrl::db::Database db;
        ~TEngineGuard() { db.rollbackForeignTransaction(); }
    } engineGuard{db};
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    host->BeginGuardedCall();
    MRL_HRESULT result = MRL_E_FAIL;
    try {
        result = run(addIn.get(), hostRef.get());
    } catch (...) {
        // Guarded mode ends on this path too, before the exception leaves and the transaction is
        // dropped uncommitted.
        host->EndGuardedCall();
        throw;
    }
    host->EndGuardedCall();
    // A failure raised here skips the commit, so the module's writes are undone even where it had
    // issued its own COMMIT.
    CheckAddInCall(result, wrapper.AddIn());
    tx.commit();
}

// False tells the caller that the text was shown to nobody, as in a folder scan, where the host
// has no callback.
bool TProgramAddInInfo::Inform(const QString &text)
{
    if (!m_inform)
        return false;
    m_inform(text);
    return true;
}

} // namespace tvrx
