/*
 * Feeds a window of products with the suppliers and supplier prices of the current product, and
 * saves edits of all three through stored procedures. It works in two modes. At first the product
 * query is the master and the two detail queries follow it by SAM_PR_ID. After UseServerCursor the
 * products come from a paged list, SetCurrentRow reopens the details by hand, and the product
 * query holds just the one row being added or edited. Posting a row reaches the database through
 * the update hooks set in the constructor, and setUpFields has to run again after a query is
 * reopened.
 */
#include "client/ForeignPrice.h"

#include "client/ProductGroups.h"
#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <algorithm>

namespace tvrx {

using mrl::data::RowUpdate;
using mrl::data::UpdateKind;

namespace {

// PR_ID is selected twice because the detail queries and the paged list know the product by the
// name SAM_PR_ID. The left join keeps products that have no price row, with nulls in the OP_ and
// OU_ columns. The text ends in its FROM clause, so callers can append a WHERE or a further JOIN.
const QString kProductColumns = QStringLiteral(
    "SELECT PR_ARTICUL, PR_NAME, PR_ID, PR_ID AS SAM_PR_ID, PR_GROUPID, PR_MN_ID, PR_PE_ID, PR_TYPE, PR_WEIGHT, PR_VOLUME, PR_DISCOUNT,"
    " PR_COEF1, OP_PR_ID, OU_PRICE, OP_PRVAL, OP_CODVAL, OP_VALPRICE, PR_TIP_TOVR, PR_DOP1, PR_DOP2, PR_DOP3, PR_DOP1_ARTIC,"
    " PR_OKDP_ARTIC, PR_S100, PR_S50, PR_BALL, PR_EDIN_IZMER, PR_DLINA_ART, PR_SHIRIN_ART, PR_VYSOTA_ART, PR_RAZM_IZMER,"
    " PR_DOP3_ARTIC, PR_PRIM"
    " FROM crm_product LEFT JOIN crm_ourprice ON OP_PR_ID = PR_ID");

using TCaption = TFieldCaption;

// A null caption makes ProductCaption answer an empty string, the same as for a column that is not
// listed.
const TCaption kProductCaptions[] = {
    {"PR_ARTICUL", "Артикул"},       {"PR_NAME", "Наименование"},  {"SAM_PR_ID", nullptr},        {"PR_GROUPID", nullptr}, {"PR_ID", nullptr},
    {"PR_MN_ID", "Производитель"},   {"PR_PE_ID", nullptr},        {"PR_TYPE", "Тип"},            {"PR_WEIGHT", "Вес"},
    {"PR_VOLUME", "Объем"},          {"PR_DISCOUNT", "Дисконт"},   {"PR_COEF1", "Коэффициент"},   {"OP_PR_ID", nullptr},
    {"OU_PRICE", "Цена"},            {"OP_PRVAL", "Валюта"},       {"OP_CODVAL", "Код валюты"},   {"OP_VALPRICE", "Валют.цена"},
    {"PR_TIP_TOVR", "Назн. товара"}, {"PR_DOP1", nullptr},         {"PR_DOP2", nullptr},          {"PR_DOP3", nullptr},
    {"PR_DOP1_ARTIC", "Наименование"},  {"PR_OKDP_ARTIC", "Катал.номер"}, {"PR_S100", "Там. наименование"}, {"PR_S50", "Код ТЭНВД"},
    {"PR_BALL", "% ТЭНВД"},             {"PR_EDIN_IZMER", "Ед.измер"},   {"PR_DLINA_ART", "Длина"},           {"PR_SHIRIN_ART", "Ширина"},
    {"PR_VYSOTA_ART", "Высота"},        {"PR_RAZM_IZMER", "Ед.размера"}, {"PR_DOP3_ARTIC", "Прим1"},          {"PR_PRIM", "Прим2"},
};

const TCaption kProviderCaptions[] = {
    {"SAM_PRV_ID", "Поставщик"},
    {"SAM_ARTC", "Артикул поставщика"},
    {"SAM_NAME", "Наименование товара поставщика"},
    {"SAM_PIECEPERPACK", "Кол в упаковке"},
    {"SAM_DELIVERYDELAY", "Задержка доставки"},
    {"SAM_MINPARTIA", "Мин. партия"},
    {"SAM_PRICE", "Базовая цена"},
    {"SAM_CODVAL", "Валюта"},
    {"SAM_CHAINDELAY", "Время в пути"},
    {"SAM_AVAILABLE", "Наличие у поставщика"},
    {"SAM_EXTRA1", "Доп 1"},
    {"SAM_EXTRA2", "Доп 2"},
    {"SAM_UPDATEDATE", "Дат корр"},
    {"SAM_EXTRA3", "Доп3"},
    {"SAM_EXTRA4", "Доп4"},
    {"SAM_EXTRA5", "Доп5"},
    {"SAM_EXTRA6", "Доп6"},
    {"SAM_EXTRA7", "Доп7"},
    {"SAM_EXTRA8", "Доп8"},
    {"SAM_PR_ID", nullptr},
    {"PAR_NUSER", nullptr},
};

const TCaption kPriceCaptions[] = {
    {"FP_PAR_ID", "Поставщик"}, {"FP_PRICE", "Цена поставщика"}, {"FP_PRN_ID", "Условие поставки"}, {"FP_PR_ID", nullptr}};

QVariant value(const RowUpdate &u, const char *field)
{
    return u.newValue(QLatin1String(field));
}

// Turns a blank text into null and trims the rest: "  USD " becomes "USD", and three blanks become
// null.
QVariant textOrNull(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : QVariant(v.toString().trimmed());
}

} // namespace

QString GetProductSelectSql(int group, bool withSubgroups)
{
    switch (group) {
    case kAllProducts: return kProductColumns;
    case kProductsWithoutGroup: return kProductColumns + QStringLiteral(" WHERE PR_GROUPID IS NULL");
    case kProductsWithGroup: return kProductColumns + QStringLiteral(" WHERE PR_GROUPID IS NOT NULL");
    default: break;
    }
    // CRM_GROUPSREL pairs every group with itself too: the group's own
    // products come first, then those of the groups below it.
    QString sql = kProductColumns + QStringLiteral(" WHERE PR_GROUPID = %1").arg(group);
    // UNION ALL keeps duplicates, so the second half must leave out the group itself. For group 7
    // the first half takes PR_GROUPID = 7 and the second takes the groups whose ANCESTOR is 7
    // except 7; without that last condition the group's own products would be listed twice.
    if (withSubgroups)
        sql += QStringLiteral(" UNION ALL ") + kProductColumns
             + QStringLiteral(" JOIN CRM_GROUPSREL ON GROUPID = PR_GROUPID WHERE ANCESTOR = %1 AND GROUPID <> %1").arg(group);
    return sql;
}

TForeignPriceDM::TForeignPriceDM(mrl::db::Database db)
    : m_db(std::move(db)),
      m_products(std::make_unique<TUpdatedADOQuery>(m_db, GetProductSelectSql(kAllProducts, false))),
      m_providers(std::make_unique<TUpdatedADOQuery>(
          m_db, QStringLiteral("SELECT SAM_PRV_ID, SAM_ARTC, SAM_NAME, SAM_PIECEPERPACK, SAM_DELIVERYDELAY, SAM_MINPARTIA, SAM_PRICE,"
                               " SAM_CODVAL, SAM_CHAINDELAY, SAM_AVAILABLE, SAM_EXTRA1, SAM_EXTRA2, SAM_UPDATEDATE, SAM_EXTRA3,"
                               " SAM_EXTRA4, SAM_EXTRA5, SAM_EXTRA6, SAM_EXTRA7, SAM_EXTRA8, SAM_PR_ID, par_nuser AS PAR_NUSER"
                               " FROM scm_artcmap LEFT JOIN scm_partner ON par_id = sam_prv_id WHERE SAM_PR_ID = :SAM_PR_ID"
                               " ORDER BY SAM_ARTC"))),
      // Only the suppliers that have a row for the product.
      m_prices(std::make_unique<TUpdatedADOQuery>(
          m_db, QStringLiteral("SELECT FP_PAR_ID, FP_PRICE, FP_PRN_ID, FP_PR_ID FROM CRM_FOREIGNPRICE"
                               " JOIN scm_artcmap ON sam_pr_id = FP_PR_ID AND sam_prv_id = FP_PAR_ID"
                               " WHERE FP_PR_ID = :SAM_PR_ID ORDER BY FP_PAR_ID, FP_PRN_ID")))
{
    // The books and the supplier list are read once here, and the text callbacks of setUpFields
    // look names up in them instead of querying for each cell. The three queries are not opened
    // yet; ShowGroup or SetCurrentRow does that.
    m_books = TProductBooks::Read(m_db);
    readSuppliers();
    m_products->Hooks().onInsert = [this](RowUpdate &u) {
        // BeginEditCurrent posts a copy of an existing product into the local rows. Without this
        // check that post would be saved as a product of its own.
        if (m_copying)
            return;
        SaveCatalogProduct(m_db, u);
        // SAM_PR_ID is just an alias in the select, so an inserted row gets it by hand from the
        // PR_ID it holds after the save. The detail queries and the delete hook find the product
        // by this column.
        u.setNewValue(QStringLiteral("SAM_PR_ID"), u.newValue(QStringLiteral("PR_ID")));
    };
    m_products->Hooks().onModify = [this](RowUpdate &u) {
        if (!m_copying)
            SaveCatalogProduct(m_db, u);
    };
    m_products->Hooks().onDelete = [this](RowUpdate &u) {
        mrl::db::callProcedure(m_db, QStringLiteral("SCM_PRODUCT_DELETE"), {{"pr_id", u.oldValue(QStringLiteral("SAM_PR_ID"))}});
    };
    m_products->hooks.onNewRecord = [this](mrl::data::DataSet &ds) {
        // The group shown last goes into the defaults, so ShowGroup has to store m_group before a
        // product is added.
        SetNewProductDefaults(ds, m_group);
        ds.fieldByName(QStringLiteral("PR_TYPE")).setValue(0);
    };
    m_providers->Hooks().onInsert = [this](RowUpdate &u) { saveProvider(u); };
    m_providers->Hooks().onModify = [this](RowUpdate &u) { saveProvider(u); };
    m_providers->Hooks().onDelete = [this](RowUpdate &u) {
        mrl::db::callProcedure(m_db, QStringLiteral("SCM_ARTCMAP_DELETE"),
                               {{"sam_pr_id", u.oldValue(QStringLiteral("SAM_PR_ID"))}, {"sam_prv_id", u.oldValue(QStringLiteral("SAM_PRV_ID"))}});
    };
    m_providers->hooks.beforeInsert = [this](mrl::data::DataSet &) {
        // A supplier row is keyed by its product. With none current the insert is abandoned here,
        // before onNewRecord could store a null SAM_PR_ID.
        if (currentProductId().isNull())
            throw mrl::Abort();
    };
    // The provisional article keeps the low 32 bits of the clock, so it is at most eight hex
    // digits long.
    m_providers->hooks.onNewRecord = [this](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("SAM_PR_ID")).setValue(currentProductId());
        // A provisional article the user replaces: the moment's ticks in hex.
        ds.fieldByName(QStringLiteral("SAM_ARTC"))
            .setValue(QString::number(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFF, 16));
        ds.fieldByName(QStringLiteral("SAM_CODVAL")).setValue(QString());
        for (const auto &[field, v] : {std::pair{"SAM_PIECEPERPACK", 1}, {"SAM_DELIVERYDELAY", 0}, {"SAM_MINPARTIA", 1},
                                       {"SAM_CHAINDELAY", 0}, {"SAM_PRICE", 0}})
            ds.fieldByName(QLatin1String(field)).setValue(v);
    };
    m_prices->Hooks().onInsert = [this](RowUpdate &u) { savePrice(u); };
    m_prices->Hooks().onModify = [this](RowUpdate &u) { savePrice(u); };
    m_prices->Hooks().onDelete = [this](RowUpdate &u) {
        // The old values name the row as the database holds it, even if its kind or supplier was
        // changed in the local rows before the delete. One price is identified by kind, product
        // and supplier together.
        ExecSQLCmd(m_db, QStringLiteral("DELETE FROM CRM_FOREIGNPRICE WHERE FP_PRN_ID = :k AND FP_PR_ID = :p AND FP_PAR_ID = :s"),
                         {{"k", u.oldValue(QStringLiteral("FP_PRN_ID"))},
                          {"p", u.oldValue(QStringLiteral("FP_PR_ID"))},
                          {"s", u.oldValue(QStringLiteral("FP_PAR_ID"))}});
    };
    // Silently nothing while the product has no supplier to price.
    m_prices->hooks.beforeInsert = [this](mrl::data::DataSet &) {
        if (!m_providers->isActive() || m_providers->rowCount() == 0)
            throw mrl::Abort();
    };
    m_prices->hooks.onNewRecord = [this](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("FP_PR_ID")).setValue(currentProductId());
        // Takes the supplier the provider rows stand on; beforeInsert has already made sure that
        // there is one.
        ds.fieldByName(QStringLiteral("FP_PAR_ID")).setValue(m_providers->fieldByName(QStringLiteral("SAM_PRV_ID")).value());
    };
    // Links both details to the product query: their :SAM_PR_ID parameter takes its value from the
    // master's column of that name. UseServerCursor undoes these links.
    m_providers->setMaster(m_products.get(), {QStringLiteral("SAM_PR_ID")});
    m_prices->setMaster(m_products.get(), {QStringLiteral("SAM_PR_ID")});
}

void TForeignPriceDM::readSuppliers()
{
    m_suppliers.clear();
    // The left join also lists organisations without a scm_partner row. Their par_id is null and
    // reads as 0, which is why other methods test parId > 0 before they use an id.
    mrl::db::Query q(m_db, QStringLiteral("SELECT s.par_id, p.N_USER, p.NAME_USER FROM _PARTNER p"
                                          " LEFT JOIN scm_partner s ON s.par_nuser = p.N_USER WHERE p.MY_ORGANIZ = 'Т'"
                                          " ORDER BY p.NAME_USER"));
    q.exec();
    while (q.next())
        m_suppliers.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
}

// An id that is not in the list is shown as its number, so 12 gives "12", and null gives an empty
// text. Entries without an id are passed over, so a 0 in the data cannot match the first of them.
QString TForeignPriceDM::supplierName(const QVariant &parId) const
{
    for (const TPriceListSupplier &s : m_suppliers)
        if (s.parId > 0 && s.parId == parId.toInt())
            return s.name;
    return parId.isNull() ? QString() : parId.toString();
}

QVariant TForeignPriceDM::currentProductId() const
{
    // In paged mode the product query is closed or holds the row being edited, so the current
    // product comes from the paged list, where row -1 means none. A null result means "no product"
    // to the callers in both modes.
    if (m_paged)
        return m_currentRow >= 0 ? m_paged->value(m_currentRow, QStringLiteral("SAM_PR_ID")) : QVariant();
    if (!m_products->isActive() || m_products->rowCount() == 0)
        return {};
    return m_products->fieldByName(QStringLiteral("SAM_PR_ID")).value();
}

void TForeignPriceDM::UseServerCursor(mrl::db::Database cursorDb, int pageSize)
{
    m_paged = std::make_unique<TPagedRows>(std::move(cursorDb), GetProductSelectSql(m_group, m_withSubgroups),
                                           QStringLiteral("SAM_PR_ID"), pageSize);
    // The details are closed and unlinked from the product query, which from now on opens only for
    // editing. Left linked, they would follow that temporary row instead of the row chosen in the
    // paged list.
    m_providers->close();
    m_prices->close();
    m_providers->setMaster(nullptr, {});
    m_prices->setMaster(nullptr, {});
    m_products->close();
}

void TForeignPriceDM::followCurrentRow()
{
    const QVariant id = currentProductId();
    for (TUpdatedADOQuery *rows : {m_providers.get(), m_prices.get()}) {
        rows->close();
        // Does by hand what the master link did before. With no product the id -1 is used, so both
        // queries still open and have their columns, but find no rows for a real product.
        rows->setParam(QStringLiteral("SAM_PR_ID"), id.isNull() ? QVariant(-1) : id);
        rows->open();
    }
    setUpFields();
}

void TForeignPriceDM::SetCurrentRow(int row)
{
    if (!m_paged)
        return;
    // Loads further pages until the wanted row is there or nothing more comes. With 100 rows
    // loaded and 100 more per fetch, row 250 takes two fetches.
    while (row >= m_paged->rowCount() && m_paged->fetchMore() > 0) {
    }
    // A row past the end becomes the last one: 9 in a list of 9 rows gives 8. An empty list is
    // handled apart, because std::clamp needs an upper bound that is not below the lower one.
    m_currentRow = m_paged->rowCount() == 0 ? -1 : std::clamp(row, 0, m_paged->rowCount() - 1);
    followCurrentRow();
}

// FindServerRow passes on whatever column it is given, so a caller asks here first. Case does not
// matter: "pr_name" is accepted.
bool TForeignPriceDM::IsServerSearchColumn(const QString &column)
{
    return column.compare(QLatin1String("PR_ARTICUL"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("PR_NAME"), Qt::CaseInsensitive) == 0;
}

bool TForeignPriceDM::FindServerRow(const QString &field, const QString &text, bool contains, bool backward, bool next)
{
    if (!m_paged)
        return false;
    // A repeated search is given the current row to start from, and a new one -1. A row below 0
    // means not found, and the current row then stays where it was.
    const int row = m_paged->findText(field, text, contains, backward, next ? m_currentRow : -1);
    if (row < 0)
        return false;
    SetCurrentRow(row);
    return true;
}

void TForeignPriceDM::SortServerList(const QString &field)
{
    if (!m_paged)
        return;
    m_paged->setSortField(field);
    // The new order takes effect with the reload. Row numbers from before then stand for other
    // products, so the list goes back to its first row.
    m_paged->reload();
    SetCurrentRow(0);
}

void TForeignPriceDM::openEditable()
{
    m_products->close();
    // The condition is never true, so the query brings the columns without any rows. That gives
    // append a row layout to fill without loading the product list.
    m_products->SetSql(kProductColumns + QStringLiteral(" WHERE 1 = 0"));
    m_products->open();
    setUpFields();
}

void TForeignPriceDM::BeginNew()
{
    if (!m_paged)
        return;
    // The append runs onNewRecord, which fills in the defaults. Nothing reaches the database until
    // the row is posted and the insert hook saves it.
    openEditable();
    m_products->append();
}

void TForeignPriceDM::DeleteCurrent()
{
    const QVariant id = currentProductId();
    if (!m_paged || id.isNull())
        return;
    // The procedure is called directly, because in paged mode the product query does not hold the
    // row and its delete hook would not run.
    mrl::db::callProcedure(m_db, QStringLiteral("SCM_PRODUCT_DELETE"), {{"pr_id", id}});
    const int row = m_currentRow;
    m_paged->reload();
    // The old position now holds the product that followed the deleted one. If the last of five
    // rows, row 4, was deleted, SetCurrentRow clamps it to row 3.
    SetCurrentRow(row);
}

QString TForeignPriceDM::ProductCaption(const QString &column)
{
    for (const TCaption &c : kProductCaptions)
        if (column.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return c.caption ? QString::fromUtf8(c.caption) : QString();
    return {};
}

// Makes the current product of the paged list an editable row: it is appended to the empty product
// query, posted there without a save, and then put into edit state. A later post is therefore a
// modification with old values, which the onModify hook saves.
void TForeignPriceDM::BeginEditCurrent()
{
    if (!m_paged || m_currentRow < 0)
        return;
    openEditable();
    // Has to be set before the post and cleared on both ways out. Left on, it would make the hooks
    // skip the user's own save without a word.
    m_copying = true;
    try {
        m_products->append();
        // Columns are matched by name, and one the paged list lacks keeps its default. The copied
        // values replace those that onNewRecord has just filled in.
        for (mrl::data::Field *f : m_products->fields())
            if (const int c = m_paged->columnIndex(f->name()); c >= 0)
                f->setValue(m_paged->value(m_currentRow, c));
        m_products->post();
    } catch (...) {
        m_copying = false;
        m_products->cancel();
        m_products->close();
        throw;
    }
    m_copying = false;
    m_products->edit();
}

void TForeignPriceDM::EndEdit()
{
    if (!m_paged)
        return;
    // Whatever has not been posted is dropped here, so a save has to come before this call.
    // Afterwards just the current row is read again, which shows the saved values without
    // reloading the list.
    if (m_products->isEditing())
        m_products->cancel();
    m_products->close();
    if (m_currentRow >= 0)
        m_paged->refreshRow(m_currentRow);
}

void TForeignPriceDM::ShowGroup(int group, bool withSubgroups)
{
    if (m_paged) {
        m_group = group;
        m_withSubgroups = withSubgroups;
        m_paged->setSql(GetProductSelectSql(group, withSubgroups));
        m_paged->reload();
        SetCurrentRow(0);
        return;
    }
    // Every way out below has to call enableControls, including the one by exception; otherwise
    // the controls would stay detached from the product rows.
    m_products->disableControls();
    m_products->close();
    m_products->SetSql(GetProductSelectSql(group, withSubgroups));
    m_group = group;
    try {
        m_products->open();
        // Sets up the products before the details open. The second call below is needed because
        // setUpFields skips queries that are not open, which on the first ShowGroup is the case
        // for both details here.
        setUpFields();
        if (!m_providers->isActive())
            m_providers->open();
        if (!m_prices->isActive())
            m_prices->open();
        setUpFields();
    } catch (...) {
        m_products->enableControls();
        throw;
    }
    m_products->enableControls();
}

void TForeignPriceDM::ClearProviderCurrency()
{
    TUpdatedADOQuery &rows = *m_providers;
    if (!rows.isActive() || rows.rowCount() == 0)
        return;
    // If the user is already editing the row, only the value is changed and the post or cancel is
    // left to the user. Otherwise the method opens, posts and on failure cancels an edit of its
    // own.
    const bool editing = rows.state() == mrl::data::DataSetState::Edit || rows.state() == mrl::data::DataSetState::Insert;
    if (!editing)
        rows.edit();
    try {
        // The empty text becomes null on its way to the database, through textOrNull in
        // saveProvider.
        rows.fieldByName(QStringLiteral("SAM_CODVAL")).setValue(QString());
        if (!editing)
            rows.post();
    } catch (...) {
        if (!editing)
            rows.cancel();
        throw;
    }
}

void TForeignPriceDM::setUpFields()
{
    if (m_products->isActive()) {
        ApplyFieldCaptions(*m_products, kProductCaptions, true);
        m_products->fieldByName(QStringLiteral("PR_ARTICUL")).setRequired(true);
        m_products->fieldByName(QStringLiteral("PR_NAME")).setRequired(true);
        m_products->fieldByName(QStringLiteral("PR_NAME")).setDisplayWidth(30);
        m_products->fieldByName(QStringLiteral("PR_MN_ID"))
            .setOnGetText([this](const mrl::data::Field &, const QVariant &v, bool) { return BookEntryName(m_books.manufacturers, v); });
        m_products->fieldByName(QStringLiteral("PR_TIP_TOVR"))
            .setOnGetText([this](const mrl::data::Field &, const QVariant &v, bool) { return BookEntryName(m_books.goodsTypes, v); });
        // A product without a price row has null here, which toBool reads as false, so it shows
        // "Нет".
        m_products->fieldByName(QStringLiteral("OP_PRVAL")).setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
            return v.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
        });
    }
    if (m_providers->isActive()) {
        ApplyFieldCaptions(*m_providers, kProviderCaptions, true);
        for (const auto &[field, width] : {std::pair{"SAM_PRV_ID", 24}, {"SAM_ARTC", 16}, {"SAM_NAME", 30}, {"SAM_AVAILABLE", 12}})
            m_providers->fieldByName(QLatin1String(field)).setDisplayWidth(width);
        mrl::data::Field &supplier = m_providers->fieldByName(QStringLiteral("SAM_PRV_ID"));
        supplier.setOnGetText([this](const mrl::data::Field &, const QVariant &v, bool) { return supplierName(v); });
        // Typed by name or code; an organisation without its orders-side row
        // keeps its code until the save makes the row.
        supplier.setOnSetText([this](mrl::data::Field &f, const QString &text) {
            // A name or a code is accepted, without regard to case or outer blanks, and the first
            // match in name order wins. A text that matches nothing raises an error and leaves the
            // field as it was.
            for (const TPriceListSupplier &s : m_suppliers)
                if (s.name.compare(text.trimmed(), Qt::CaseInsensitive) == 0 || s.code.compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                    // The code has to go along with the id: saveProvider sends it as par_nuser,
                    // and afterwards finds by it the list entry that still lacks an id.
                    m_providers->fieldByName(QStringLiteral("PAR_NUSER")).setValue(s.code);
                    return f.setValue(s.parId > 0 ? QVariant(s.parId) : QVariant(-1));
                }
            throw mrl::Error(QStringLiteral("Нет поставщика «%1»").arg(text.trimmed()));
        });
    }
    if (m_prices->isActive()) {
        ApplyFieldCaptions(*m_prices, kPriceCaptions, true);
        for (const auto &[field, width] : {std::pair{"FP_PAR_ID", 20}, {"FP_PRICE", 10}, {"FP_PRN_ID", 12}})
            m_prices->fieldByName(QLatin1String(field)).setDisplayWidth(width);
        m_prices->fieldByName(QStringLiteral("FP_PAR_ID"))
            .setOnGetText([this](const mrl::data::Field &, const QVariant &v, bool) { return supplierName(v); });
        m_prices->fieldByName(QStringLiteral("FP_PAR_ID")).setOnSetText([this](mrl::data::Field &f, const QString &text) {
            // Unlike the supplier rows, a price needs a supplier that already has an id, because
            // savePrice sends no organisation code from which one could be made.
            for (const TPriceListSupplier &s : m_suppliers)
                if (s.parId > 0 && (s.name.compare(text.trimmed(), Qt::CaseInsensitive) == 0 || s.code.compare(text.trimmed(), Qt::CaseInsensitive) == 0))
                    return f.setValue(s.parId);
            throw mrl::Error(QStringLiteral("Поставщик \"%1\" не продает этот товар").arg(text.trimmed()));
        });
        mrl::data::Field &kind = m_prices->fieldByName(QStringLiteral("FP_PRN_ID"));
        kind.setRequired(true);
        kind.setOnGetText([this](const mrl::data::Field &, const QVariant &v, bool) { return BookEntryName(m_books.priceNames, v); });
        // The user types the name and the field stores the id from the price-name book. A name
        // that is not in the book raises an error.
        kind.setOnSetText([this](mrl::data::Field &f, const QString &text) {
            for (const auto &entry : m_books.priceNames)
                if (entry.second.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                    return f.setValue(entry.first);
            throw mrl::Error(QStringLiteral("Нет условия поставки «%1»").arg(text.trimmed()));
        });
    }
}

void TForeignPriceDM::saveProvider(RowUpdate &u)
{
    // The supplier is part of the row's key and can be changed by an edit, so the previous one is
    // sent as old_prv_id. For a new row it is null.
    mrl::db::Params p{{"sam_pr_id", value(u, "SAM_PR_ID")},
                      {"sam_prv_id", value(u, "SAM_PRV_ID")},
                      {"par_nuser", value(u, "PAR_NUSER")},
                      {"old_prv_id", u.kind() == UpdateKind::Insert ? QVariant() : u.oldValue(QStringLiteral("SAM_PRV_ID"))}};
    // These columns go over unchanged under their lower-case names, SAM_ARTC as sam_artc. The ones
    // that need a replacement for blank or null are added one by one below.
    for (const char *column : {"SAM_ARTC", "SAM_NAME", "SAM_DELIVERYDELAY", "SAM_CHAINDELAY", "SAM_AVAILABLE", "SAM_EXTRA1",
                               "SAM_EXTRA2", "SAM_EXTRA3", "SAM_EXTRA4", "SAM_EXTRA5", "SAM_EXTRA6", "SAM_EXTRA7", "SAM_EXTRA8"})
        p.insert(QString::fromLatin1(column).toLower(), value(u, column));
    p.insert(QStringLiteral("SAM_CODVAL"), textOrNull(value(u, "SAM_CODVAL")));
    // A cleared pack size is none.
    p.insert(QStringLiteral("sam_pieceperpack"), value(u, "SAM_PIECEPERPACK").isNull() ? QVariant(0) : value(u, "SAM_PIECEPERPACK"));
    p.insert(QStringLiteral("sam_minpartia"), value(u, "SAM_MINPARTIA"));
    p.insert(QStringLiteral("sam_price"), value(u, "SAM_PRICE").isNull() ? QVariant(0) : value(u, "SAM_PRICE"));
    const mrl::db::ProcResult r = mrl::db::callProcedure(m_db, QStringLiteral("SCM_ARTCMAP_SAVE"), p);
    // The procedure answers the supplier's id, which replaces the -1 that setUpFields stores for
    // an organisation without one. The local row then has the key by which later edits and deletes
    // find it.
    const QVariant partner = r.output(QStringLiteral("sam_prv_id"));
    u.setNewValue(QStringLiteral("SAM_PRV_ID"), partner);
    // The date is not among the parameters; the row shows this computer's time until it is read
    // again.
    u.setNewValue(QStringLiteral("SAM_UPDATEDATE"), QDateTime::currentDateTime());
    // The organisation now has its id for the next rows.
    for (TPriceListSupplier &s : m_suppliers)
        if (s.code == value(u, "PAR_NUSER").toString() && s.parId <= 0)
            s.parId = partner.toInt();
}

void TForeignPriceDM::savePrice(RowUpdate &u)
{
    // Kind and supplier are both editable and part of the key, so a modification also sends their
    // old values, and an insert sends nulls. A cleared price is stored as 0.
    const bool insert = u.kind() == UpdateKind::Insert;
    mrl::db::callProcedure(m_db, QStringLiteral("SCM_FOREIGNPRICE_SAVE"),
                           {{"fp_prn_id", value(u, "FP_PRN_ID")},
                            {"fp_pr_id", value(u, "FP_PR_ID")},
                            {"fp_par_id", value(u, "FP_PAR_ID")},
                            {"fp_price", value(u, "FP_PRICE").isNull() ? QVariant(0) : value(u, "FP_PRICE")},
                            {"old_prn_id", insert ? QVariant() : u.oldValue(QStringLiteral("FP_PRN_ID"))},
                            {"old_par_id", insert ? QVariant() : u.oldValue(QStringLiteral("FP_PAR_ID"))}});
}

std::unique_ptr<TFTovarSelection> TForeignPriceDM::Pick() const
{
    // Has to come first: the lambda below reads the current row without checking that there is
    // one.
    if (currentProductId().isNull())
        return nullptr;
    const auto product = [this](const char *field) {
        return m_paged ? m_paged->value(m_currentRow, QLatin1String(field)) : m_products->fieldByName(QLatin1String(field)).value();
    };
    // A null, or a number that Fixed4 cannot take, becomes the default amount instead of an error.
    const auto money = [](const QVariant &v) {
        return v.isNull() ? mrl::Fixed4() : mrl::Fixed4::fromDouble(v.toDouble()).value_or(mrl::Fixed4());
    };
    QString supplier, currency;
    mrl::Fixed4 price;
    // Without a supplier row the product is still returned, with empty supplier and currency and
    // the default price.
    if (m_providers->isActive() && m_providers->rowCount() > 0) {
        supplier = supplierName(m_providers->fieldByName(QStringLiteral("SAM_PRV_ID")).value());
        currency = m_providers->fieldByName(QStringLiteral("SAM_CODVAL")).value().toString();
        // The current price row goes before the supplier's base price: with a base of 10 and a
        // price row of 12.5 the result is 12.5. The base counts only when there is no price row at
        // all; an empty price in an existing row does not fall back to it.
        price = m_prices->isActive() && m_prices->rowCount() > 0 ? money(m_prices->fieldByName(QStringLiteral("FP_PRICE")).value())
                                                                   : money(m_providers->fieldByName(QStringLiteral("SAM_PRICE")).value());
    }
    return std::make_unique<TFTovarSelection>(product("PR_ARTICUL").toString(), currency, price, supplier,
                                                    product("SAM_PR_ID").toInt(), product("PR_NAME").toString());
}

} // namespace tvrx
