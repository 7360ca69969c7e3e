/*
 * Fills the template lookup and three document templates, then saves the documents that go with
 * them through SaveDemoDocument. The warehouse must already hold three stocked goods, which the
 * sales, bills and invoices share. The order of the saves matters: a bill is saved, then saved
 * again as a correction, and the basis text of its two invoices is read back from the archived
 * first version. A shortage of goods or a missing archive row throws instead of leaving a partial
 * demo unnoticed.
 */
#include "server/documents/DemoDocTemplates.h"

#include "server/DemoRows.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>

namespace srv {

namespace {

// Goes both into the template's tm_Osnov and into the basis of the two retail sales, so a sale and
// its template carry the same text.
const char *const kRetailBasis = "Розничная продажа";

// One article as read from SCL_ARTC; vatRate is in percent and the price already includes that
// tax.
struct Goods {
    QString article;
    double price = 0;
    double vatRate = 0;
};

// Builds a rouble line whose sum includes the tax. With a price of 600, a quantity of 2 and a rate
// of 20, the sum is 1200 and the tax 1200 * 20 / 120 = 200.
TStagingLine line(int number, const Goods &g, double quantity, const QString &kind, int warehouse)
{
    TStagingLine l;
    l.number = number;
    l.article = g.article;
    l.kind = kind;
    l.quantity = l.requested = quantity;
    l.price = g.price;
    l.sum = g.price * quantity;
    l.currency = QStringLiteral("RUB");
    l.tax = l.sum * g.vatRate / (100 + g.vatRate);
    l.warehouse = warehouse;
    // Both stock tests are requested for bills as well as outgoing invoices; an incoming line adds
    // goods and needs neither.
    l.testFact = l.testFree = kind != KindIncoming;
    return l;
}

// Each row carries the captions of three switches for one item index, so the index in lk_Value has
// to agree with the switch values stored by fillTemplates.
void fillLookups(mrl::db::Database &db)
{
    for (const TTemplateLookupRow &r : kTemplateLookupRows)
        InsertDemoRow(db, QStringLiteral("Inn_LookUp"),
                      {{QStringLiteral("lk_Value"), r.value},
                       {QStringLiteral("lk_DispOpl"), QString::fromUtf8(r.payment)},
                       {QStringLiteral("lk_DispRub"), QString::fromUtf8(r.currency)},
                       {QStringLiteral("lk_DispUch"), QString::fromUtf8(r.accounting)}});
}

void fillTemplates(mrl::db::Database &db)
{
    // The switches hold the entry window's item index: 0 cash, accounted, roubles.
    const DemoRow common{{QStringLiteral("tm_AllSclads"), true}, {QStringLiteral("tm_Visible"), true}};
    // Every template starts as a copy of the common columns and appends its own; columns it does
    // not name are left out of its row.
    DemoRow retail = common;
    retail << std::pair{QStringLiteral("tm_code"), QVariant(QStringLiteral("Розница"))}
           << std::pair{QStringLiteral("tm_BazeType"), QVariant(0)}
           << std::pair{QStringLiteral("tm_Osnov"), QVariant(QString::fromUtf8(kRetailBasis))}
           << std::pair{QStringLiteral("tm_Oplat"), QVariant(0)}
           << std::pair{QStringLiteral("tm_lblOsnov"), QVariant(QStringLiteral("Продажа"))}
           << std::pair{QStringLiteral("tm_Znak_Drb"), QVariant(0)};
    InsertDemoRow(db, QStringLiteral("Inn_Templ"), retail);
    DemoRow giveBack = common;
    giveBack << std::pair{QStringLiteral("tm_code"), QVariant(QStringLiteral("Возврат поставщику"))}
             << std::pair{QStringLiteral("tm_BazeType"), QVariant(2)}
             << std::pair{QStringLiteral("tm_Osnov"), QVariant(QStringLiteral("Возврат товара поставщику"))}
             << std::pair{QStringLiteral("tm_Uch"), QVariant(0)};
    InsertDemoRow(db, QStringLiteral("Inn_Templ"), giveBack);
    DemoRow far = common;
    // The id is set by hand here, unlike in the two templates above, because this template exists
    // for its large number.
    far << std::pair{QStringLiteral("tm_id"), QVariant(kDemoFarTemplateId)}
        << std::pair{QStringLiteral("tm_code"), QVariant(QStringLiteral("Сборка комплектов"))}
        << std::pair{QStringLiteral("tm_BazeType"), QVariant(3)}
        << std::pair{QStringLiteral("tm_Osnov"), QVariant(QStringLiteral("Сборка подарочных наборов"))};
    InsertDemoRow(db, QStringLiteral("Inn_Templ"), far);
}

} // namespace

// Lookups and templates come first, then the goods are chosen, then the documents are saved. The
// dates count back from today, and none of them lies in the future.
void FillDemoDocTemplates(mrl::db::Database &db, int main, const QDate &today)
{
    fillLookups(db);
    fillTemplates(db);
    QList<Goods> goods;
    {
        // The outgoing invoices below take 1 + 2 + 3 = 6 of the first article and 2 of the second,
        // so a stock of 20 leaves room for them. COALESCE keeps goods without a type: comparing
        // NULL with the service type would drop them.
        mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s"
                                            " AND KON_KOLCH >= 20 AND COALESCE(TIP_TOVR, '') <> :service ORDER BY COD_ARTIC"));
        q.bindAll({{"s", main}, {"service", QStringLiteral("УСЛУГА")}});
        q.exec();
        while (q.next() && goods.size() < 3)
            goods << Goods{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
    }
    // The code below indexes up to goods[2], so fewer than three goods must stop it here.
    if (goods.size() < 3)
        throw mrl::InternalError(QStringLiteral("Нет товаров для демонстрационных шаблонов документов"));
    // Two cash sales made with "Розница": opened, they show the template again.
    for (int i = 0; i < 2; ++i)
        SaveDemoDocument(db, KindOutgoing, today.addDays(-3 + i), QStringLiteral("ИПОРЛОВ"),
                         {line(1, goods[i], 1 + i, KindOutgoing, main)},
                         {{"not_nal", true}, {"osnovanie", QString::fromUtf8(kRetailBasis)}});
    // A bill corrected once, its first version kept in the archive; two
    // invoices issued on it and not yet paid.
    const QString buyer = QStringLiteral("ПРОДМАРК");
    const QDate billDate = today.addDays(-7);
    const int bill = SaveDemoDocument(db, KindBill, billDate, buyer, {line(1, goods[0], 4, KindBill, main)});
    // The number given to the bill is passed back in with the correction, so both versions bear
    // the same one.
    const QVariant number = db.scalar(QStringLiteral("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", bill}});
    // The second save names the first bill in corr_unicum and raises the quantity from 4 to 5;
    // need_arc asks for the earlier version to be kept, and the archive query below depends on
    // that.
    SaveDemoDocument(db, KindBill, billDate, buyer, {line(1, goods[0], 5, KindBill, main)},
                     {{"corr_unicum", bill}, {"need_arc", 1}, {"n_plat_por", number}});
    // The archived version is looked up by the id returned from the first save.
    mrl::db::Query archived(db, QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET, DATE_P_POR FROM SCL_ARCN WHERE UNICUM_NUM = :u"));
    archived.bind(QStringLiteral("u"), bill);
    archived.exec();
    if (!archived.next())
        throw mrl::InternalError(QStringLiteral("Демонстрационный счет не попал в архив"));
    // The number and its suffix are joined without a space, then come a space and the day-first
    // date. Number 57 with suffix A gives "57A" before the date. The values come from the archive
    // row, so the basis names the bill as it was first issued.
    const QString basis = QString::number(archived.value(0).toLongLong()) + archived.value(1).toString().trimmed() +
                          QLatin1Char(' ') + archived.value(2).toDate().toString(QStringLiteral("dd.MM.yyyy"));
    // The invoices are dated one and two days after the bill, for 2 and 3 pieces, which together
    // make the 5 of the corrected bill.
    for (int i = 0; i < 2; ++i)
        SaveDemoDocument(db, KindOutgoing, billDate.addDays(1 + i), buyer, {line(1, goods[0], 2 + i, KindOutgoing, main)},
                         {{"osnovanie", basis}});
    // Two accounted bills of one buyer, to be merged into one.
    for (int i = 0; i < 2; ++i)
        SaveDemoDocument(db, KindBill, today.addDays(-2), QStringLiteral("ГАСТРОНМ"),
                         {line(1, goods[1 + i], 3, KindBill, main)});
}

} // namespace srv
