#pragma once
// The column layout of a plain table (QTableWidget) for "columns.ini":
// each column named by a field name, in the order the user sees them, with
// its caption, visibility and width in characters.

#include "client/ColumnsIni.h"

#include <QStringList>

class QTableWidget;

namespace orders {

class TTableColList : public tvrx::TColList {
public:
    // Fields: the field name of each logical column.
    TTableColList(QTableWidget &table, QStringList fields) : m_table(table), m_fields(std::move(fields)) {}
    // A line whose field the table lacks is left alone.
    void ApplyColumn(int position, const tvrx::TColInfo &column) override;
    void ReadColumns() override;

private:
    int charWidth() const;

    QTableWidget &m_table;
    QStringList m_fields;
};

} // namespace orders
