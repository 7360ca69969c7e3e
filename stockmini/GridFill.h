#pragma once
// The read-only lists of stockmini's windows: made alike, filled from a
// query by their visible columns, closed with their MDI frame.

#include "stockmini/model/GoodsDirectory.h"
#include "stockmini/model/GridColumnsSetup.h"

#include "platform/db/Database.h"

#include <QColor>
#include <QList>
#include <QVariantList>

#include <functional>

class QDialog;
class QLayout;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace stockmini {

QTableWidget *ReadOnlyGrid(QWidget *parent, const char *objectName);
// A value as a list shows it: quantities with three decimals and nothing
// for zero, sums with two, dates as "dd.mm.yyyy".
QString CellText(const QVariant &value, const QString &field);
// The grid's visible Columns in their order, those Query selected; gives the
// rows as read (every column of Query).
QList<QVariantList> FillGrid(mrl::db::Database db, QTableWidget *grid, const GoodsQuery &query,
                             const QList<GridColumn> &columns);
// The grid column that shows Field (as FillGrid filled it), -1 when none does.
int GridColumnOf(const QTableWidget *grid, const QString &field);
// Services in blue, storage units in green; other kinds keep the list's colour.
QColor GoodsKindColour(const QString &kind);
// Every cell of Row in Colour; an invalid colour changes nothing.
void ColourGridRow(QTableWidget *grid, int row, const QColor &colour);
// A card's text field named ObjectName holding at most MaxLength characters
// (no limit when 0).
QLineEdit *FieldEdit(QWidget *parent, const char *objectName, int maxLength);
// Layout under Dialog with "Сохранить" and "Выход" below: "Сохранить"
// closes the dialog when Save succeeds, "Выход" closes it.
void SaveExitButtons(QDialog *dialog, QLayout *layout, const std::function<bool()> &save);
// Row on a grey background (what the document already holds), or the list's own.
void ShadeGridRow(QTableWidget *grid, int row, bool shaded);
// Closes Window, or the MDI frame it sits in.
void CloseInFrame(QWidget *window);

} // namespace stockmini
