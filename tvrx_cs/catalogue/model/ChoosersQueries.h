#pragma once
// What the small pickers of the client list and hand back, without their
// dialogs: the selects of the article, lot and own-firm choosers, the texts
// of the payer/receiver organisation combo, and the warehouse chooser's
// items and answers.
//
// Values the user or a caller supplies (a kind letter, a code) are bound
// parameters; the conditions a caller adds to the article chooser come from
// program code, with their values as parameters of the caller's data set.

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl::db {
class Database;
}

namespace tvrx {

// Every article code once with the largest of its names over all
// warehouses; Condition (program code, may be blank) restricts the rows.
QString ArticleChooserSql(const QString &condition);
// The lot numbers of SCL_SROK that are neither NULL nor empty, once each,
// ascending.
QString LotChooserSql();
// N_USER, NAME_USER of the counterparties whose MY_ORGANIZ is :kind, by code.
QString OwnOrgChooserSql();
// The values of article property :code, once each, in order, from the
// column of ValueType's first letter (ValueChar for any other).
QString PropValueChooserSql(const QString &valueType);

// The payer/receiver combo: "code", the character 160, "- ", "name".
QString PayerOrgText(const QString &code, const QString &name);
// The inverse of a text the user typed or picked: without the character 160
// the whole text is the code and the name empty; the name is cut to 255.
void SplitPayerOrgText(const QString &text, QString &code, QString &name);
// The combo's first text: the composition when Name is given, else when the
// counterparty Code has a name in _PARTNER, else Code alone.
QString PayerOrgInitialText(const mrl::db::Database &db, const QString &code, const QString &name);
// One item per own firm (MY_ORGANIZ "Я"), by code.
QStringList PayerOrgItems(const mrl::db::Database &db);

// The warehouse chooser over the warehouses chosen at login.
struct TScladChoiceItem {
    int id = 0;
    QString name;
};

class TScladChoice {
public:
    static const QString AllItem; // "<ВСЕ СКЛАДЫ>"

    TScladChoice(QList<TScladChoiceItem> warehouses, int current, bool viewOnly, bool allowAll);

    QStringList Items() const;
    // The item selected when the dialog opens: Current's warehouse (only
    // without the all-warehouses item), else the first.
    int InitialIndex() const { return m_initial; }
    // The list cannot be changed (only without the all-warehouses item).
    bool ViewOnly() const { return m_viewOnly && !m_allowAll; }
    // The answer: -1 (with the all item) or 0 unless accepted with a list
    // that can be changed; then 0 for the all item, else the warehouse id.
    int Result(bool accepted, int index) const;

private:
    QList<TScladChoiceItem> m_warehouses;
    bool m_viewOnly;
    bool m_allowAll;
    int m_initial = 0;
};

} // namespace tvrx
