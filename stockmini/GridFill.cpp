/*
 * Builds read-only grids, fills them from a query and paints their rows, with a few helpers for
 * dialogs and MDI windows. FillGrid turns the column setup into grid columns, writes CellText into
 * the cells and tags the headers with field names, which GridColumnOf later searches.
 * ColourGridRow sets the foreground and ShadeGridRow the background, so a row can carry both.
 */
#include "stockmini/GridFill.h"

#include "platform/db/Query.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

QTableWidget *ReadOnlyGrid(QWidget *parent, const char *objectName)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(objectName));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

QString CellText(const QVariant &v, const QString &field)
{
    if (v.isNull())
        return {};
    static const QStringList quantities{"KON_KOLCH", "OSTATOK", "KOLC_PREDM", "KOLICHN", "NACH_KOLCH"};
    static const QStringList sums{"SUM_POR", "CENA_PREDM", "SUM_PREDM"};
    if (quantities.contains(field)) {
        const double q = v.toDouble();
        // Zero is tested before rounding: 12.5 shows as 12.500 and 0 as an empty cell, but 0.0004
        // shows as 0.000.
        return q == 0 ? QString() : QString::number(q, 'f', 3);
    }
    if (sums.contains(field)) {
        const double s = v.toDouble();
        return s == 0 ? QString() : QString::number(s, 'f', 2);
    }
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

QList<QVariantList> FillGrid(mrl::db::Database db, QTableWidget *g, const GoodsQuery &q, const QList<GridColumn> &columns)
{
    QList<int> at;
    QStringList titles, fields;
    // Maps grid columns to query positions. With q.columns A, B, C and a setup of C visible, B
    // hidden, A visible, at becomes 2, 0. A visible field that the query did not select is
    // skipped.
    for (const GridColumn &c : columns)
        if (const qsizetype i = q.columns.indexOf(c.field); c.visible && i >= 0) {
            at << int(i);
            titles << c.title;
            fields << c.field;
        }
    mrl::db::Query r(db, q.sql);
    r.bindAll(q.params);
    r.exec();
    // The query has already run, so an exception from it leaves the old rows on screen. clear()
    // keeps the grid's dimensions, hence the setRowCount(0) below.
    g->clear();
    g->setColumnCount(int(at.size()));
    g->setHorizontalHeaderLabels(titles);
    // The field name goes into UserRole because the title is display text and cannot identify the
    // column.
    for (int c = 0; c < fields.size(); ++c)
        g->horizontalHeaderItem(c)->setData(Qt::UserRole, fields[c]);
    g->setRowCount(0);
    QList<QVariantList> rows;
    while (r.next()) {
        QVariantList values;
        // Values are read by position, so q.columns must follow the order of the SELECT. Hidden
        // columns are kept too, and entry i of the result matches grid row i while the grid is not
        // reordered.
        for (int c = 0; c < q.columns.size(); ++c)
            values << r.value(c);
        const int row = g->rowCount();
        g->insertRow(row);
        for (int c = 0; c < at.size(); ++c)
            g->setItem(row, c, new QTableWidgetItem(CellText(values[at[c]], fields[c])));
        rows << values;
    }
    return rows;
}

int GridColumnOf(const QTableWidget *grid, const QString &field)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (const QTableWidgetItem *h = grid->horizontalHeaderItem(c); h && h->data(Qt::UserRole).toString() == field)
            return c;
    return -1;
}

QColor GoodsKindColour(const QString &kind)
{
    if (kind == QStringLiteral("УСЛУГА"))
        return Qt::blue;
    if (kind == QStringLiteral("ХРАНЕНИЕ"))
        return Qt::darkGreen;
    // An invalid colour makes ColourGridRow leave the row alone.
    return {};
}

void ColourGridRow(QTableWidget *grid, int row, const QColor &colour)
{
    if (!colour.isValid())
        return;
    // Expects an item in every cell of the row, as FillGrid leaves it.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->item(row, c)->setForeground(colour);
}

void ShadeGridRow(QTableWidget *grid, int row, bool shaded)
{
    // An empty brush removes the item's own background, so the view's default shows again.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QTableWidgetItem *item = grid->item(row, c))
            item->setBackground(shaded ? QBrush(Qt::lightGray) : QBrush());
}

void CloseInFrame(QWidget *window)
{
    // Closing the frame also asks the inner window to close, so its closeEvent still has a say.
    if (QWidget *frame = window->parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        window->close();
}

void SaveExitButtons(QDialog *dialog, QLayout *layout, const std::function<bool()> &save)
{
    auto *saveButton = new QPushButton(QStringLiteral("Сохранить"), dialog);
    saveButton->setObjectName(QStringLiteral("BSave"));
    auto *exit = new QPushButton(QStringLiteral("Выход"), dialog);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exit);
    auto *whole = new QVBoxLayout(dialog);
    whole->addLayout(layout);
    whole->addLayout(buttons);
    // save is copied into the handler, so whatever it captures by reference must outlive the
    // dialog. A false result keeps the dialog open with its input.
    QObject::connect(saveButton, &QPushButton::clicked, dialog, [dialog, save] {
        if (save())
            dialog->accept();
    });
    QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLineEdit *FieldEdit(QWidget *parent, const char *objectName, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace stockmini
