#pragma once
// The master-detail link of a print form's table, as the dialog
// "Связывание таблиц по индексу" edits it: the table's indexes (from the
// schema), the master data set's fields, and the links of index fields to
// master fields in link order.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace schema {
class IDatabaseInfo;
} // namespace schema

namespace tvrx {

struct TTableIndex {
    QString name; // as the list shows it: an unnamed index is "Первичный"
    QStringList fields;
};

class TTableLinkModel {
public:
    // IndexFieldNames, IndexName and MasterFields are the table's values;
    // the existing links are rebuilt from them.
    TTableLinkModel(QList<TTableIndex> indexes, QStringList masterFields, const QString &indexFieldNames,
                    const QString &indexName, const QString &masterFieldsText);

    const QList<TTableIndex> &indexes() const { return m_indexes; }
    int currentIndex() const { return m_current; }
    // Lists the index's fields as the detail fields and clears the links.
    void chooseIndex(int index);
    const QStringList &detailFields() const { return m_detail; }
    const QStringList &masterFields() const { return m_master; }
    const QList<QPair<QString, QString>> &links() const { return m_links; }
    // The grid's rows: "detail -> master".
    QStringList linkTexts() const;

    bool canLink(int detailRow, int masterRow) const;
    // Moves the detail field into the links with the master field.
    void link(int detailRow, int masterRow);
    // Removes a link; its detail field goes back to its first place.
    void remove(int linkRow);
    void clear();

    // What OK writes: the links' fields joined by ";".
    QString indexFieldNames() const;
    QString masterFieldsText() const;

private:
    void returnDetail(const QString &field);

    QList<TTableIndex> m_indexes;
    QStringList m_allMaster;
    QStringList m_master;
    QStringList m_detail;
    QList<QPair<QString, QString>> m_links;
    int m_current = -1;
};

// The names and indexes the designer's lists offer.
// The template database names of the read-only gate, as the session maps them.
QStringList DesignerDatabaseNames();
// The read-only procedures registered with the gate.
QStringList DesignerStoredProcNames();
// The schema the lists read; by default the installed company schema files
// (read once). Tests set their own; nullptr puts the default back.
void SetDesignerSchema(std::shared_ptr<const schema::IDatabaseInfo> source);
const schema::IDatabaseInfo &DesignerSchema();
// The schema's table names, sorted without regard to case.
QStringList DesignerTableNames(const schema::IDatabaseInfo &source);
// The table's primary key and indexes; empty for a table the schema lacks.
QList<TTableIndex> DesignerTableIndexes(const schema::IDatabaseInfo &source, const QString &table);

} // namespace tvrx
