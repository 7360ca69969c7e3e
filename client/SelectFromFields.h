#pragma once
// The select list of a pane from the columns it shows: a column is read
// when it is shown or forced, every other one stands as NULL, so joins and
// sub-queries of hidden columns cost nothing.
//
//   const QString list = BuildSelectFromFields(lines, {"UNICUM_NUM", "RECNO"}, columns);
//   lines.setSql("SELECT " + list + " FROM SCL_MOVE l ...");

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct TSelectColumn {
    const char *name;
    QString expression; // empty: the line table's column ("l." + name)
};

// The select list of Columns over DataSet's fields (by name, without regard
// to case); a column whose field the data set has not is left out.
QString BuildSelectFromFields(const mrl::data::DataSet &dataSet, const QStringList &forced,
                              const QList<TSelectColumn> &columns);

} // namespace tvrx
