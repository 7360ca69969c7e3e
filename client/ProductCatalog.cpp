/*
 * Builds the product list query, shows products with their extra prices and writes edits back to
 * the tables. TOurPriceViewDM holds two linked data sets: the extra prices follow the current
 * product through OP_PR_ID, and the hooks set in its constructor route changed rows to the code
 * that writes them. Products go through SaveCatalogProduct, which checks and writes in one
 * transaction, and postProduct turns an EServerError from it into a message with field captions.
 * The caption tables serve both the grids and these messages.
 */
#include "client/ProductCatalog.h"

#include "client/CatalogPick.h"

#include "client/ProductGroups.h"
#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace tvrx {

using mrl::data::RowUpdate;
using mrl::data::UpdateKind;
using mrl::db::ServerErrorKind;

namespace {

// The LEFT JOIN keeps products without a row in crm_ourprice; their OP_PR_ID comes back NULL,
// which the insert hook of the extra prices tests. The trailing space lets ProductListSql append
// its JOIN or WHERE.
const QString kProductSelect = QStringLiteral(
    "SELECT PR_ARTICUL, PR_NAME, PR_ID, PR_GROUPID, OU_PRICE, OP_PRVAL, OP_CODVAL, OP_VALPRICE, PR_MN_ID, OP_PR_ID, PR_WEIGHT,"
    " PR_VOLUME, PR_DISCOUNT, PR_COEF1, PR_TIP_TOVR, pr_dop1, pr_dop2, pr_dop3"
    " FROM crm_product LEFT JOIN crm_ourprice ON PR_ID = OP_PR_ID ");

using TCaption = TFieldCaption;
// The product fields as the catalogue shows them; those without a caption
// are kept hidden.
const TCaption kProductCaptions[] = {
    {"PR_ID", "Идент."},
    {"PR_ARTICUL", "Артикул"},
    {"PR_NAME", "Название"},
    {"PR_GROUPID", nullptr},
    {"PR_MN_ID", "Производитель"},
    {"OP_PR_ID", nullptr},
    {"OU_PRICE", "Цена, руб"},
    {"OP_PRVAL", "Признак валюты"},
    {"OP_CODVAL", "Код валюты"},
    {"OP_VALPRICE", "Цена, вал"},
    {"PR_WEIGHT", "Вес"},
    {"PR_VOLUME", "Объём"},
    {"PR_DISCOUNT", "Ставка дисконтирования"},
    {"PR_COEF1", "Коэффициент связи ед.изм."},
    {"PR_TIP_TOVR", "Тип товара"},
    {"pr_dop1", nullptr},
    {"pr_dop2", nullptr},
    {"pr_dop3", nullptr},
};
const TCaption kDopPriceCaptions[] = {
    {"ODC_PRICE", "Цена, руб"},
    {"ODC_VALPRICE", "Цена, вал"},
    {"ODC_RATIO", "Коэффициент, %"},
    {"ODC_PR_ID", nullptr},
    {"ODC_PRN_ID", "Название"},
};

// A column listed with a null caption falls through to the last return, so the message names the
// raw column: PR_NAME gives "Название", PR_GROUPID stays "PR_GROUPID".
QString captionOf(const TCaption *begin, const TCaption *end, const QString &column)
{
    for (const TCaption *c = begin; c != end; ++c)
        if (column.compare(QLatin1String(c->field), Qt::CaseInsensitive) == 0 && c->caption)
            return QString::fromUtf8(c->caption);
    return column;
}

// "Ошибка сохранения < … >" for a refusal of a known kind the window has no
// words of its own for; "Неопознанная ошибка поле < … >" for any other.
QString saveErrorText(const EServerError &e, const char *known)
{
    // The text in known has to end with "< ", since the column name and the closing " >" are added
    // straight after it.
    return (e.Kind() == ServerErrorKind::Unknown ? QStringLiteral("Неопознанная ошибка поле < ") : QString::fromUtf8(known))
        + e.ColumnName() + QStringLiteral(" > \n\rтаблица < ") + e.TableName() + QStringLiteral(" >\n\r") + e.ErrorText();
}

QString emptyFieldText(const QString &caption)
{
    return QStringLiteral("Поле < ") + caption + QStringLiteral(" > должно быть не пустым.");
}

// Text of spaces only counts as empty too, but a value that is kept comes back untrimmed. The
// number 0 is kept, as its text is "0".
QVariant nullIfEmpty(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
}

} // namespace

// A field listed with a caption is labelled and one listed with a null caption is hidden. An
// unlisted one is hidden only when hideOthers is set and is otherwise left as it was. Names are
// compared without regard to case, so the spelling the database returns doesn't matter.
void ApplyFieldCaptions(mrl::data::DataSet &ds, const TFieldCaption *begin, const TFieldCaption *end, bool hideOthers)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        mrl::data::Field &f = ds.field(i);
        const TFieldCaption *c = std::find_if(begin, end, [&](const TFieldCaption &c) {
            return f.name().compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0;
        });
        if (c == end) {
            if (hideOthers)
                f.setVisible(false);
        } else if (c->caption) {
            f.setDisplayLabel(QString::fromUtf8(c->caption));
        } else {
            f.setVisible(false);
        }
    }
}

// Each branch brings its own WHERE, which lets the supplier filter follow with AND. A listId
// outside the three named lists is taken as a group id: 7 without subgroups gives "WHERE
// PR_GROUPID = 7 AND PR_ID_MAIN IS NULL", while with subgroups 7 is matched against ANCESTOR.
// PR_ID_MAIN IS NULL keeps dependent products out of the list.
QString ProductListSql(int listId, bool withSubgroups, const QString &orderBy)
{
    QString sql;
    switch (listId) {
    case kProductsWithGroup: sql = kProductSelect + QStringLiteral("WHERE PR_GROUPID IS NOT NULL AND PR_ID_MAIN IS NULL"); break;
    case kProductsWithoutGroup: sql = kProductSelect + QStringLiteral("WHERE PR_GROUPID IS NULL AND PR_ID_MAIN IS NULL"); break;
    case kAllProducts: sql = kProductSelect + QStringLiteral("WHERE PR_ID_MAIN IS NULL"); break;
    default:
        // CRM_GROUPSREL pairs every group with itself as well.
        sql = kProductSelect
            + (withSubgroups ? QStringLiteral("JOIN CRM_GROUPSREL ON PR_GROUPID = GROUPID AND ANCESTOR = %1 WHERE PR_ID_MAIN IS NULL")
                             : QStringLiteral("WHERE PR_GROUPID = %1 AND PR_ID_MAIN IS NULL"))
                  .arg(listId);
    }
    // An integer id of our own, not outside text.
    if (const qint64 supplier = CatalogSupplier(); supplier >= 0)
        sql += QStringLiteral(" AND PR_ID IN (SELECT sam_pr_id FROM scm_artcmap WHERE sam_prv_id = %1)").arg(supplier);
    // The text of orderBy never enters the SQL: it only picks between two fixed columns, so an
    // empty or unknown one sorts by PR_ARTICUL.
    return sql + QStringLiteral(" ORDER BY ") + (orderBy.compare(QLatin1String("PR_NAME"), Qt::CaseInsensitive) == 0 ? QStringLiteral("PR_NAME") : QStringLiteral("PR_ARTICUL"));
}

TProductBooks TProductBooks::Read(mrl::db::Database db)
{
    TProductBooks b;
    // Runs one query to its end and hands each row to the callback. The books are kept as plain
    // lists, so showing a name needs no query, but a change in the tables isn't seen until Read
    // runs again.
    const auto read = [&](const char *sql, const std::function<void(const mrl::db::Query &)> &row) {
        mrl::db::Query q(db, QLatin1String(sql));
        q.exec();
        while (q.next())
            row(q);
    };
    read("SELECT MN_ID, MN_NAME FROM CRM_MANUFACTURE ORDER BY MN_NAME",
         [&](const mrl::db::Query &q) { b.manufacturers.append({q.value(0).toInt(), q.value(1).toString()}); });
    read("SELECT CODVALUT FROM VALUTCOD ORDER BY CODVALUT", [&](const mrl::db::Query &q) { b.currencies.append(q.value(0).toString()); });
    read("SELECT PRN_ID, PRN_NAME FROM SCM_PRICENAME ORDER BY PRN_NAME",
         [&](const mrl::db::Query &q) { b.priceNames.append({q.value(0).toInt(), q.value(1).toString()}); });
    read("SELECT SIGNIFIC, TIP_TOVAR FROM TIP_TOVR ORDER BY SIGNIFIC",
         [&](const mrl::db::Query &q) { b.goodsTypes.append({q.value(0).toString(), q.value(1).toString()}); });
    return b;
}

// The queries are given m_db because db has been moved from, so m_db has to be declared before
// them in the class. The parameter of the extra-price query bears the name of the master field,
// OP_PR_ID, which setMaster links at the end. The hooks capture this, so the object has to outlive
// any use of its data sets.
TOurPriceViewDM::TOurPriceViewDM(mrl::db::Database db)
    : m_db(std::move(db)),
      m_products(std::make_unique<TUpdatedADOQuery>(m_db, ProductListSql(kAllProducts, false))),
      m_dopPrices(std::make_unique<TUpdatedADOQuery>(
          m_db, QStringLiteral("SELECT ODC_PRICE, ODC_RATIO, ODC_VALPRICE, ODC_PR_ID, ODC_PRN_ID FROM CRM_OURDOPPRICE"
                               " WHERE ODC_PR_ID = :OP_PR_ID ORDER BY ODC_PRN_ID")))
{
    m_books = TProductBooks::Read(m_db);
    m_products->Hooks().onModify = [this](RowUpdate &u) { postProduct(u); };
    m_products->Hooks().onInsert = [this](RowUpdate &u) { postProduct(u); };
    m_products->Hooks().onDelete = [this](RowUpdate &u) { deleteProduct(u); };
    m_products->hooks.onNewRecord = [this](mrl::data::DataSet &ds) { SetNewProductDefaults(ds, m_listId); };
    m_dopPrices->Hooks().onModify = [this](RowUpdate &u) { postDopPrice(u); };
    m_dopPrices->Hooks().onInsert = [this](RowUpdate &u) { postDopPrice(u); };
    m_dopPrices->Hooks().onDelete = [this](RowUpdate &u) {
        ExecSQLCmd(m_db, QStringLiteral("DELETE FROM CRM_OURDOPPRICE WHERE ODC_PR_ID = :p AND ODC_PRN_ID = :k"),
                   {{"p", u.oldValue(QStringLiteral("ODC_PR_ID"))}, {"k", u.oldValue(QStringLiteral("ODC_PRN_ID"))}});
    };
    // With no product at all the insert is just aborted. A product whose OP_PR_ID is NULL gets a
    // message, because onNewRecord below copies that field into ODC_PR_ID and the new price would
    // have nothing to hang on.
    m_dopPrices->hooks.beforeInsert = [this](mrl::data::DataSet &) {
        if (!m_products->isActive() || m_products->rowCount() == 0)
            throw mrl::Abort();
        if (m_products->fieldByName(QStringLiteral("OP_PR_ID")).value().isNull())
            throw mrl::Error(
                QStringLiteral("У выбранного товара нет отпускной цены,\n\rДобавление дополнительной цены невозможно!"));
    };
    m_dopPrices->hooks.onNewRecord = [this](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("ODC_PR_ID")).setValue(m_products->fieldByName(QStringLiteral("OP_PR_ID")).value());
    };
    m_dopPrices->setMaster(m_products.get(), {QStringLiteral("OP_PR_ID")});
}

void TOurPriceViewDM::OpenProducts(int listId, bool withSubgroups)
{
    m_products->close();
    m_products->SetSql(ProductListSql(listId, withSubgroups));
    // The onNewRecord hook hands this to SetNewProductDefaults, so it has to match the open list:
    // a product added while group 7 is shown gets PR_GROUPID 7.
    m_listId = listId;
    m_products->open();
    setUpProductFields();
    // Runs only while the extra prices are closed. Once open, they follow the products through the
    // master link, so their captions and handlers aren't set again, whereas the product fields are
    // set up after each open.
    if (!m_dopPrices->isActive()) {
        m_dopPrices->open();
        ApplyFieldCaptions(*m_dopPrices, kDopPriceCaptions);
        mrl::data::Field &kind = m_dopPrices->fieldByName(QStringLiteral("ODC_PRN_ID"));
        kind.setOnGetText([this](const mrl::data::Field &, const QVariant &v, bool) { return BookEntryName(m_books.priceNames, v); });
        // A typed name is looked up first and stored as its id. Blank text stores NULL, and a
        // typed number is taken as the id itself, so "3" gives 3 unless a price is named "3".
        kind.setOnSetText([this](mrl::data::Field &f, const QString &text) {
            for (const auto &entry : m_books.priceNames)
                if (entry.second.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                    return f.setValue(entry.first);
            f.setValue(text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed().toInt()));
        });
    }
}

void TOurPriceViewDM::setUpProductFields()
{
    ApplyFieldCaptions(*m_products, kProductCaptions);
    m_products->fieldByName(QStringLiteral("PR_NAME")).setDisplayWidth(30);
    // The ids and codes are shown by the names of their books.
    m_products->fieldByName(QStringLiteral("PR_MN_ID"))
        .setOnGetText([this](const mrl::data::Field &, const QVariant &v, bool) { return BookEntryName(m_books.manufacturers, v); });
    m_products->fieldByName(QStringLiteral("PR_TIP_TOVR"))
        .setOnGetText([this](const mrl::data::Field &, const QVariant &v, bool) { return BookEntryName(m_books.goodsTypes, v); });
    m_products->fieldByName(QStringLiteral("OP_PRVAL")).setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
        return v.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    });
}

// Only a listId above 0 is taken as a group; for other values PR_GROUPID is NULL and the product
// starts without a group.
void SetNewProductDefaults(mrl::data::DataSet &product, int listId)
{
    product.fieldByName(QStringLiteral("PR_GROUPID")).setValue(listId > 0 ? QVariant(listId) : QVariant());
    for (const char *zero : {"OU_PRICE", "OP_VALPRICE", "PR_WEIGHT", "PR_VOLUME", "PR_DISCOUNT"})
        product.fieldByName(QLatin1String(zero)).setValue(0);
    product.fieldByName(QStringLiteral("OP_PRVAL")).setValue(false);
    product.fieldByName(QStringLiteral("PR_COEF1")).setValue(1);
}

// The length steers SaveCatalogProduct: where it isn't 0, blank text is stored as NULL, and where
// it is 0 the value is passed as it is. An entry's position gives its parameter name there, x0 to
// x11.
const TProductDetail kProductDetails[12] = {
    {"PR_DOP1_ARTIC", "Наименование( англ)", 60}, {"PR_OKDP_ARTIC", "Катал.номер", 20}, {"PR_S100", "Там. наименование", 100},
    {"PR_S50", "Код ТЭНВД", 50},                 {"PR_BALL", "% ТЭНВД", 0},             {"PR_EDIN_IZMER", "Ед.измер", 10},
    {"PR_DLINA_ART", "Длина", 0},                {"PR_SHIRIN_ART", "Ширина", 0},        {"PR_VYSOTA_ART", "Высота", 0},
    {"PR_RAZM_IZMER", "Ед.размера", 5},          {"PR_DOP3_ARTIC", "Прим1", 255},       {"PR_PRIM", "Прим2", 255},
};

// True only when all twelve columns are present. The query of ProductListSql selects none of them,
// so a save from that list leaves the details in the table as they are.
bool HasProductDetails(const mrl::data::DataSet &ds)
{
    for (const TProductDetail &d : kProductDetails)
        if (!ds.findField(QLatin1String(d.field)))
            return false;
    return true;
}

// Looks up the book values, then writes the product, its price and its details in that order: the
// last two need the id, which for a new product exists only after the INSERT. The commit comes
// after all of them, so an exception at an earlier step leaves it uncalled, and the new values in
// u are set only once it has succeeded.
void SaveCatalogProduct(mrl::db::Database db, RowUpdate &u)
{
    const auto value = [&](const char *field) { return u.newValue(QLatin1String(field)); };
    const QVariant codval = nullIfEmpty(value("OP_CODVAL"));
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // SQLite names no foreign key for these, so both engines look first.
    const QVariant mn = value("PR_MN_ID");
    // A NULL manufacturer is allowed and skips the lookup; a value not found in the book stops the
    // save before anything is written.
    if (!mn.isNull()
        && !SelectSQLValues(db, QStringLiteral("SELECT MN_ID FROM CRM_MANUFACTURE WHERE MN_ID = :m"), {{"m", mn}}).isValid())
        throw mrl::Error(QStringLiteral("Поле < Производитель > должно содержать значение существующее в справочнике."));
    if (!codval.isNull()
        && !SelectSQLValues(db, QStringLiteral("SELECT CODVALUT FROM VALUTCOD WHERE CODVALUT = :c"), {{"c", codval}})
                .isValid())
        throw mrl::Error(QStringLiteral("Поле < Валюта > должно содержать значение существующее в справочнике."));
    const mrl::db::Params product{{"a", nullIfEmpty(value("PR_ARTICUL"))}, {"n", value("PR_NAME")},
                                  {"g", value("PR_GROUPID")},              {"m", mn},
                                  {"w", value("PR_WEIGHT")},               {"v", value("PR_VOLUME")},
                                  {"d", value("PR_DISCOUNT")},             {"k", value("PR_COEF1")},
                                  {"t", nullIfEmpty(value("PR_TIP_TOVR"))}};
    QVariant id = u.oldValue(QStringLiteral("PR_ID"));
    if (u.kind() == UpdateKind::Insert) {
        mrl::db::Query q(db, QStringLiteral("INSERT INTO crm_product (PR_ARTICUL, PR_NAME, PR_GROUPID, PR_MN_ID, PR_WEIGHT,"
                                              " PR_VOLUME, PR_DISCOUNT, PR_COEF1, PR_TIP_TOVR)"
                                              " VALUES (:a, :n, :g, :m, :w, :v, :d, :k, :t)"));
        q.returnId(QStringLiteral("pr_id"));
        for (auto it = product.cbegin(); it != product.cend(); ++it)
            q.bind(it.key(), it.value());
        try {
            q.exec();
        } catch (const mrl::db::SqlError &e) {
            // postProduct catches EServerError and not SqlError, so an error of this direct exec
            // is classified here to reach its messages.
            throw EServerError(mrl::db::ClassifyServerError(e));
        }
        id = q.lastInsertId();
    } else {
        mrl::db::Params p = product;
        p.insert(QStringLiteral("id"), id);
        ExecSQLCmd(db, QStringLiteral("UPDATE crm_product SET PR_ARTICUL = :a, PR_NAME = :n, PR_GROUPID = :g, PR_MN_ID = :m,"
                                        " PR_WEIGHT = :w, PR_VOLUME = :v, PR_DISCOUNT = :d, PR_COEF1 = :k, PR_TIP_TOVR = :t"
                                        " WHERE PR_ID = :id"),
                   p);
        // The dependents take their main product's data but for the
        // article, which is each product's own, and the goods type.
        p.remove(QStringLiteral("a"));
        p.remove(QStringLiteral("t"));
        // One statement updates all dependents through PR_ID_MAIN; for a product without
        // dependents it matches no row. It uses neither :a nor :t, which were removed above.
        ExecSQLCmd(db, QStringLiteral("UPDATE crm_product SET PR_NAME = :n, PR_GROUPID = :g, PR_MN_ID = :m, PR_WEIGHT = :w,"
                                        " PR_VOLUME = :v, PR_DISCOUNT = :d, PR_COEF1 = :k WHERE PR_ID_MAIN = :id"),
                   p);
    }
    const mrl::db::Params price{{"id", id},
                                {"p", value("OU_PRICE")},
                                {"f", value("OP_PRVAL").isNull() ? QVariant(false) : QVariant(value("OP_PRVAL").toBool())},
                                {"c", codval},
                                {"v", value("OP_VALPRICE")}};
    // A new product has no price row, so the first test skips the UPDATE. For an existing product,
    // an UPDATE that changes 0 rows means it has no price row yet, and the INSERT adds one.
    if (u.kind() == UpdateKind::Insert
        || db.exec(QStringLiteral("UPDATE crm_ourprice SET OU_PRICE = :p, OP_PRVAL = :f, OP_CODVAL = :c, OP_VALPRICE = :v"
                                    " WHERE OP_PR_ID = :id"),
                     price)
               == 0)
        ExecSQLCmd(db, QStringLiteral("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_CODVAL, OP_VALPRICE)"
                                        " VALUES (:id, :p, :f, :c, :v)"),
                   price);
    if (HasProductDetails(u.dataSet())) {
        // Column names from the fixed list above, the values bound.
        QStringList sets;
        mrl::db::Params details{{"id", id}};
        for (int i = 0; i < int(std::size(kProductDetails)); ++i) {
            const TProductDetail &d = kProductDetails[i];
            const QString key = QStringLiteral("x%1").arg(i);
            sets << QStringLiteral("%1 = :%2").arg(QLatin1String(d.field), key);
            details.insert(key, d.length ? nullIfEmpty(value(d.field)) : value(d.field));
        }
        ExecSQLCmd(db, QStringLiteral("UPDATE crm_product SET %1 WHERE PR_ID = :id").arg(sets.join(QStringLiteral(", "))), details);
    }
    tx.commit();
    u.setNewValue(QStringLiteral("PR_ID"), id);
    // The price row exists by now, so OP_PR_ID is filled even for a product that had none before;
    // it is the field the extra prices hang on.
    u.setNewValue(QStringLiteral("OP_PR_ID"), id);
    u.setNewValue(QStringLiteral("OP_CODVAL"), codval);
}

void TOurPriceViewDM::postProduct(RowUpdate &u)
{
    // Only EServerError is translated; the mrl::Error of the book checks passes through with its
    // own words. PR_NAME refused as NULL, for one, becomes "Поле < Название > должно быть не
    // пустым."
    try {
        SaveCatalogProduct(m_db, u);
    } catch (const EServerError &e) {
        switch (e.Kind()) {
        case ServerErrorKind::PkViolation:
        case ServerErrorKind::UniqueViolation:
            throw mrl::Error(QStringLiteral("Товар с таким артикулом уже есть. Измените артикул."));
        case ServerErrorKind::NullViolation:
            throw mrl::Error(emptyFieldText(captionOf(std::begin(kProductCaptions), std::end(kProductCaptions), e.ColumnName())));
        case ServerErrorKind::FkViolation:
            throw mrl::Error(QStringLiteral("Ошибка поле <%1>, таблица <%2> , ограничение <%3>")
                                 .arg(e.ColumnName(), e.TableName(), e.ConstraintName()));
        default: throw mrl::Error(saveErrorText(e, "Ошибка сохранения < "));
        }
    }
}

void TOurPriceViewDM::deleteProduct(RowUpdate &u)
{
    const mrl::db::Params id{{"p", u.oldValue(QStringLiteral("PR_ID"))}};
    // The product and its dependents, each with everything that hangs on it.
    const QString mine = QStringLiteral(" IN (SELECT PR_ID FROM crm_product WHERE PR_ID = :p OR PR_ID_MAIN = :p)");
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        // The order matters: the first four deletes find their rows by a subselect on crm_product,
        // so they run while the products are still there, and the dependents go before their main
        // product. For product 10 with dependents 11 and 12 the subselect gives 10, 11 and 12.
        for (const QString &sql : {QStringLiteral("DELETE FROM CRM_OURDOPPRICE WHERE ODC_PR_ID") + mine,
                                   QStringLiteral("DELETE FROM crm_ourprice WHERE OP_PR_ID") + mine,
                                   QStringLiteral("DELETE FROM CRM_FOREIGNPRICE WHERE FP_PR_ID") + mine,
                                   QStringLiteral("DELETE FROM scm_artcmap WHERE sam_pr_id") + mine,
                                   QStringLiteral("DELETE FROM crm_product WHERE PR_ID_MAIN = :p"),
                                   QStringLiteral("DELETE FROM crm_product WHERE PR_ID = :p")})
            ExecSQLCmd(m_db, sql, id);
        tx.commit();
    } catch (const EServerError &e) {
        if (e.Kind() == ServerErrorKind::FkViolation)
            throw mrl::Error(QStringLiteral("Нельзя удалить товар.\n\rВозможно он использутся в договорах."));
        throw mrl::Error(saveErrorText(e, "Ошибка удаления < "));
    }
}

void TOurPriceViewDM::postDopPrice(RowUpdate &u)
{
    // One parameter set serves both statements. The UPDATE finds its row by the old key, :op and
    // :ok, because the edit may change ODC_PRN_ID itself: turning kind 2 into 3 sets ODC_PRN_ID =
    // 3 where it is still 2.
    const mrl::db::Params p{{"p", u.newValue(QStringLiteral("ODC_PR_ID"))},   {"k", u.newValue(QStringLiteral("ODC_PRN_ID"))},
                            {"r", u.newValue(QStringLiteral("ODC_PRICE"))},   {"v", u.newValue(QStringLiteral("ODC_VALPRICE"))},
                            {"q", u.newValue(QStringLiteral("ODC_RATIO"))},   {"op", u.oldValue(QStringLiteral("ODC_PR_ID"))},
                            {"ok", u.oldValue(QStringLiteral("ODC_PRN_ID"))}};
    try {
        if (u.kind() == UpdateKind::Insert)
            ExecSQLCmd(m_db, QStringLiteral("INSERT INTO CRM_OURDOPPRICE (ODC_PR_ID, ODC_PRN_ID, ODC_PRICE, ODC_VALPRICE, ODC_RATIO)"
                                            " VALUES (:p, :k, :r, :v, :q)"),
                       p);
        else
            ExecSQLCmd(m_db, QStringLiteral("UPDATE CRM_OURDOPPRICE SET ODC_PRN_ID = :k, ODC_PRICE = :r, ODC_VALPRICE = :v,"
                                            " ODC_RATIO = :q WHERE ODC_PR_ID = :op AND ODC_PRN_ID = :ok"),
                       p);
    } catch (const EServerError &e) {
        // The message asks for another name because ODC_PRN_ID, shown by its book name, is the
        // part of the key the user can edit; ODC_PR_ID is hidden and comes from the product.
        if (e.Kind() == ServerErrorKind::PkViolation)
            throw mrl::Error(QStringLiteral("Такая цена уже есть, измените название."));
        if (e.Kind() == ServerErrorKind::NullViolation)
            throw mrl::Error(emptyFieldText(captionOf(std::begin(kDopPriceCaptions), std::end(kDopPriceCaptions), e.ColumnName())));
        throw mrl::Error(saveErrorText(e, "Ошибка сохранения < "));
    }
}

} // namespace tvrx
