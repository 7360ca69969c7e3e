#include "AddIn/SharedAddIns.h"

#include "AddIn/AddInConfigBlob.h"
#include "AddIn/PriceImport.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace tvrx {

const QString kSharedAddInConfigDescription = QStringLiteral("Настроенные модули расширения");
const QString kPriceImportAddInTypeName = QStringLiteral("Импорт прайсов поставщиков");

TAddInConfigStore SharedAddInStore(mrl::db::Database db)
{
    return {[db](const QString &d) { return LoadConfigBlob(db, kSharedAddInConfigType, d); },
            [db](const QByteArray &t, const QString &d) { SaveConfigBlob(db, kSharedAddInConfigType, t, d); }};
}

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
    prices.append({QStringLiteral("ТЕХНОСН"), reader, csvInit, csvName, QStringLiteral("demo/orders-price-tehnosnab.csv"), columns});
    prices.append({QStringLiteral("КАНЦМИР"), reader, bookInit, bookName, QStringLiteral("demo/orders-price-kancmir.xlsx"),
                   columns + QList<QPair<int, QString>>{{6, QStringLiteral("ВАЛЮТА")}}});
    StorePriceImports(db, prices);
}

TProgramAddInInfo::TProgramAddInInfo(QStringList connection, mrl::db::Database db, TAddInCollection *collection, QString library,
                                     std::function<void(const QString &)> inform)
    : m_connection(std::move(connection)), m_db(std::move(db)), m_collection(collection), m_library(std::move(library)),
      m_inform(std::move(inform))
{
}

MRL_HRESULT TProgramAddInInfo::Announce(const QString &description, const QUuid &type, const QByteArray &initData)
{
    if (!m_collection || !m_collection->Matches(TAddInCollectionItem{{}, {}, type, {}, {}}))
        return MRL_S_FALSE;
    m_collection->AddIns.append(TAddInCollectionItem::Create(initData, type, description, m_library));
    return MRL_S_OK;
}

QString TProgramAddInInfo::QueryValue(const QString &sql, const QVariantMap &params)
{
    if (m_db.isNull())
        throw mrl::Error(QStringLiteral("Модулю расширения не дано соединение"));
    mrl::db::Query q(m_db, sql);
    q.bindAll(params);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

bool TProgramAddInInfo::Inform(const QString &text)
{
    if (!m_inform)
        return false;
    m_inform(text);
    return true;
}

} // namespace tvrx
