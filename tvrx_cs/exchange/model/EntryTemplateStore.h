#pragma once
// The entry templates as the editor keeps them: the lists of its five modes
// (sections, subsections, kinds of operation, transfer groups, templates),
// each post and delete in a transaction of its own with bound values, the
// kind of operation added to VID_OPER on the way, and a refused write told
// in the user's words.
//
//   TEntryTemplateStore store(db);
//   TTemplateRow row = TTemplateRow::Fresh();
//   row.text["NAME_ARTIC"] = "Реализация <<N>>"; ...
//   if (const QString refusal = store.Post(row); !refusal.isEmpty()) show(refusal);

#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace tvrx::exchange {

// The columns of a template as the editor shows them.
struct TTemplateColumn {
    const char *name;
    const char *title; // the grid's title
    enum Kind { Text, Number, Flag } kind;
    int width; // characters of a text column
};
const std::vector<TTemplateColumn> &TemplateColumns();
// The grid title of Column ("Поле  должно быть заполнено" takes an empty one).
QString TemplateColumnTitle(const QString &column);

// One template: its values by column name; ID_BUH null until it is stored.
struct TTemplateRow {
    QHash<QString, QVariant> values;
    // A new row: every flag clear, texts empty, NAL 0 and AVTO 0.
    static TTemplateRow Fresh();
    QVariant id() const { return values.value(QStringLiteral("ID_BUH")); }
    QString text(const char *column) const { return values.value(QLatin1String(column)).toString(); }
    bool flag(const char *column) const { return values.value(QLatin1String(column)).toBool(); }
    // Checking one summation switch (SUM_PO_DOK, PO_TOVAR, RASH_NAKL_PEREM)
    // clears the other two.
    void SetSummation(const char *column, bool on);
    // A copy to insert: every column but ID_BUH.
    TTemplateRow Copy() const;
};

// A row of a list mode: its text and, for the templates, the template.
struct TTemplateListRow {
    QStringList cells;
    std::optional<TTemplateRow> row;
};

enum TTemplateListMode { ListSections = 0, ListSubsections = 1, ListKinds = 2, ListGroups = 3, ListTemplates = 4 };

// What the list of templates (mode 4) is filtered by.
struct TTemplateFilter {
    TTemplateListMode from = ListTemplates; // the mode whose row was chosen
    QString section, subsection, kind, group;
};

// The box caption of a mode ("Подразделы раздела " + the section ...).
QString TemplateListCaption(TTemplateListMode mode, const TTemplateFilter &filter);
// "раздела " + the section, "вида " + the kind ..., empty for all templates.
QString TemplateSelectionText(const TTemplateFilter &filter);

// "Выбор функции": the functions of the entry formulas, in their order.
struct TFormulaFunction {
    QString text, description;
};
const std::vector<TFormulaFunction> &FormulaFunctions();

// "Тип товара": the formula SUM_AKCIZ with Type, or the error when the
// formula is none of SUM_AKCIZ.
struct TExciseFormula {
    QString formula;
    QString error;
};
TExciseFormula ExciseFormula(const QString &formula, const QString &type);

class TEntryTemplateStore {
public:
    explicit TEntryTemplateStore(mrl::db::Database db);

    std::vector<TTemplateListRow> List(TTemplateListMode mode, const TTemplateFilter &filter = {}) const;
    QStringList Subsections(const QString &section) const;
    QStringList Kinds() const;
    QStringList Groups() const;
    QStringList Sections() const;
    QStringList GoodsTypes() const;

    // Empty when the template is valid; else "Не введено имя операции!" or
    // "Не введен дебет или кредит счета!".
    static QString Validate(const TTemplateRow &row);
    // Inserts (no ID_BUH) or updates the template, and adds its kind of
    // operation to VID_OPER unless it is there in any case, in one
    // transaction. Gives the refusal's text, empty when stored; Row gets
    // its number.
    QString Post(TTemplateRow &row);
    QString Delete(const TTemplateRow &row);
    mrl::db::Database database() const { return m_db; }

private:
    mrl::db::Database m_db;
};

} // namespace tvrx::exchange
