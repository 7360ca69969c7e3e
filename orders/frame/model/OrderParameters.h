#pragma once
// "Параметры": the program parameters of scm_parametrs that the orders side
// and its add-ins read (the warehouse of receipts, our organisation, the
// taxes, how a supplier is chosen), each chosen from its list or a switch.
// Only VALUE_NASTR of existing rows is written, in one transaction; rows
// are neither added nor removed, and on PostgreSQL only administrators may
// write them (the server refuses anyone else).
//
//   TOrderParameters p(db);
//   p.SetValue("NDS", "10");
//   p.Save();

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orders {

struct TOrderParameterDef {
    QString inside;  // INSIDE_NAME_NASTR
    QString caption; // the label or the check box's text
    bool flag;       // "True"/"False" in a check box; else chosen from a list
};

// The dialog's parameters in its order.
const QList<TOrderParameterDef> &OrderParameterDefs();

struct TParamChoice {
    QString key;
    QString text;
};

class TOrderParameters {
public:
    // Reads the values; a parameter without its row is not configured.
    explicit TOrderParameters(mrl::db::Database db);

    bool IsConfigured(const QString &inside) const { return m_loaded.contains(inside); }
    // "Параметр %s не настроен" for each parameter without its row; empty when all have one.
    QStringList Missing() const;
    QString Value(const QString &inside) const { return m_values.value(inside); }
    // Raises mrl::Error for a parameter that is not configured.
    void SetValue(const QString &inside, const QString &value);
    // The allowed values of a list parameter, in the order shown.
    QList<TParamChoice> Choices(const QString &inside) const;
    bool Modified() const;
    // Writes the changed values; a refusal raises mrl::Error with the
    // message shown and leaves the stored values and the edits as they were.
    void Save();

private:
    mrl::db::Database m_db;
    QHash<QString, QString> m_loaded;
    QHash<QString, QString> m_values;
};

} // namespace orders
