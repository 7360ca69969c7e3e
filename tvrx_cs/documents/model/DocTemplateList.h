#pragma once
// The list of the templates window "Шаблоны документов": every row of
// Inn_Templ, edited in place and written row by row. Columns an older
// database lacks are shown empty and never written; the cash, currency and
// accounting switches show through Inn_LookUp.

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QMap>
#include <QStringList>

namespace mrl::db {
class SqlError;
}

namespace tvrx {

// "Расх.", "Счёт.", "Прих.", "Сборка": the base kinds by index.
const QStringList &DocTemplateKindNames();
// The index of a kind name (without case, trimmed); -1 for any other text.
int DocTemplateKindIndex(const QString &text);

// Warehouse ids as the template keeps them: joined by " , ".
QString JoinTemplateWarehouses(const QStringList &ids);
// The ids of a kept list; text that is no list of numbers gives none.
QStringList TemplateWarehouseIds(const QString &text);

// The captions of the switches by their stored value.
struct TTemplateLookups {
    QMap<int, QString> payment, currency, accounting; // lk_DispOpl, lk_DispRub, lk_DispUch
};
// The rows of Inn_LookUp the window shows, put there when missing.
TTemplateLookups LoadTemplateLookups(mrl::db::Database db);

// The message a failed post or delete of a template shows: its kind, then
// the object, key and column the server named, each after a tab.
QString TemplatePostErrorMessage(const mrl::db::SqlError &error, const mrl::data::DataSet &list);

class TDocTemplateList {
public:
    explicit TDocTemplateList(mrl::db::Database db);

    mrl::data::SqlDataSet &dataSet() { return m_list; }
    const TTemplateLookups &lookups() const { return m_lookups; }
    // Opens the list (fields made on the first open); raises on a database error.
    void open();
    void refresh();

    // The shown switch column's stored column ("Oplat" -> "tm_Oplat"); empty for others.
    static QString switchColumn(const QString &lookupField);
    // The captions a switch column offers, in value order.
    QStringList switchCaptions(const QString &lookupField) const;
    // Puts the value of Caption into the switch of LookupField (edit mode).
    void setSwitch(const QString &lookupField, const QString &caption);

    // "Документ -'name' " of the current row.
    QString statusText() const;

private:
    void makeFields();
    const QMap<int, QString> &lookupOf(const QString &lookupField) const;

    mrl::db::Database m_db;
    mrl::data::SqlDataSet m_list;
    TTemplateLookups m_lookups;
    bool m_fieldsMade = false;
};

} // namespace tvrx
