/*
 * Shows one article's supplier records as table rows and writes edits straight to the database.
 * reload() fills m_rows and the cells together, so a row number is valid in both. cellEdited()
 * changes a copy of the record and keeps it once the update succeeds, while adding and deleting go
 * to the database and then reload.
 */
#include "tvrx_cs/catalogue/SupplierArticlesGrid.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QDateTime>
#include <QHeaderView>

namespace tvrx {

namespace {

// The order must match both supplierCaptions() and the cell list in reload(). SupExtra3 is 5, so
// adding 5 puts SupExtra8 at 10 and leaves 6 to 9 for extras 4 to 7; SupPrice follows at 11 and
// the count is 16.
enum SupplierColumn {
    SupArtc, SupName, SupSupplier, SupExtra1, SupExtra2, SupExtra3, SupExtra8 = SupExtra3 + 5,
    SupPrice, SupDeliveryDelay, SupPack, SupChainDelay, SupMinLot, SupColumnCount
};

QStringList supplierCaptions()
{
    QStringList c{QStringLiteral("Арт поставщика"), QStringLiteral("Название поставщика"), QStringLiteral("Поставщик"),
                  QStringLiteral("Доп. 1"), QStringLiteral("Доп.2")};
    for (int i = 3; i <= 8; ++i)
        c << QStringLiteral("Доп%1").arg(i);
    c << QStringLiteral("Цена") << QStringLiteral("Задержка доставки") << QStringLiteral("Количество в упаковке")
      << QStringLiteral("Задержка, дни") << QStringLiteral("Мин. партия");
    return c;
}

// Accepts a decimal comma as well as a point: "1,5" gives 1.5. Empty text sets ok to false and is
// therefore refused as not a number.
double typedNumber(const QString &text, bool *ok)
{
    return QString(text).trimmed().replace(u',', u'.').toDouble(ok);
}

} // namespace

TSupplierArticlesGrid::TSupplierArticlesGrid(mrl::db::Database db, QWidget *parent)
    : QTableWidget(0, SupColumnCount, parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("dbgAnalogs"));
    setHorizontalHeaderLabels(supplierCaptions());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(this, &QTableWidget::cellChanged, this, &TSupplierArticlesGrid::cellEdited);
}

void TSupplierArticlesGrid::setArticle(const QString &article)
{
    m_article = article;
    reload();
}

void TSupplierArticlesGrid::reload()
{
    // Filling cells emits cellChanged; without this flag every loaded cell would be written back
    // to the database.
    m_filling = true;
    m_rows = m_article.isEmpty() ? QList<SupplierArticle>() : LoadSupplierArticles(m_db, m_article);
    setRowCount(0);
    setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const SupplierArticle &a = m_rows[r];
        QStringList cells{a.supplierArticle, a.supplierGoodsName, a.supplierName};
        for (const QString &e : a.extra)
            cells << e;
        cells << QString::number(a.price) << QString::number(a.deliveryDelay) << QString::number(a.piecesPerPack)
              << QString::number(a.chainDelay) << QString::number(a.minLot);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // The supplier's name is display only: cellEdited() has no branch that stores it.
            if (c == SupSupplier)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            setItem(r, c, item);
        }
    }
    m_filling = false;
}

void TSupplierArticlesGrid::cellEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_rows.size())
        return;
    // Works on a copy, so a refused value or failed update leaves m_rows unchanged, and reload()
    // puts the stored data back in the grid.
    SupplierArticle a = m_rows[row];
    const QString text = item(row, column)->text();
    bool ok = true;
    if (column == SupArtc)
        a.supplierArticle = text.trimmed();
    else if (column == SupName)
        a.supplierGoodsName = text;
    else if (column >= SupExtra1 && column <= SupExtra8)
        a.extra[std::size_t(column - SupExtra1)] = text;
    else if (column == SupPrice)
        a.price = typedNumber(text, &ok);
    else if (column == SupPack)
        a.piecesPerPack = typedNumber(text, &ok);
    else if (column == SupMinLot)
        a.minLot = typedNumber(text, &ok);
    else if (column == SupDeliveryDelay || column == SupChainDelay) {
        const int v = text.trimmed().toInt(&ok);
        // Delays must fit a signed 16-bit range: 32767 passes, 40000 is refused with the same
        // message as text that is no number.
        ok = ok && v >= -32768 && v <= 32767;
        (column == SupDeliveryDelay ? a.deliveryDelay : a.chainDelay) = v;
    }
    try {
        // Thrown here so that bad input and database errors share one path: message, then reload.
        if (!ok)
            throw mrl::Error(QStringLiteral("Значение %1 не является числом").arg(text.trimmed()));
        UpdateSupplierArticle(m_db, a);
        m_rows[row] = a;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        reload();
    }
}

bool TSupplierArticlesGrid::addSupplier(const QString &code)
{
    if (m_article.isEmpty())
        return false;
    SupplierArticle a = NewSupplierArticle(m_article, quint64(QDateTime::currentMSecsSinceEpoch()));
    a.supplier = code;
    try {
        InsertSupplierArticle(m_db, a);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    reload();
    return true;
}

bool TSupplierArticlesGrid::deleteCurrent()
{
    const int row = currentRow();
    if (row < 0 || row >= m_rows.size())
        return false;
    // The keys come from m_rows at the grid's current row, which is why the two must stay in the
    // same order.
    DeleteSupplierArticle(m_db, m_rows[row].productId, m_rows[row].partnerId);
    reload();
    return true;
}

} // namespace tvrx
