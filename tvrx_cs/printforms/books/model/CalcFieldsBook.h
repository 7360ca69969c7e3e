#pragma once
// The calculated register fields (scl_configCalc) as the editor
// "Редактор расчетных полей" keeps them: the rows of one register type,
// their writes, and the check of a formula.
//
//   TCalcFieldsBook book(GetFreeDatabase());
//   TCalcField f = NewCalcField("Н");
//   f.label = "Строк"; f.formula = "select count(*) from SCL_MOVE where UNICUM_NUM = @unicum_num";
//   f.id = book.Insert(f);                       // the insert's own key
//   const QString failure = book.Check(f.formula); // empty when it runs

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <utility>

namespace tvrx {

struct TCalcField {
    int id = 0; // 0: not saved yet
    QString registerType;
    QString label;
    QString fieldType = QStringLiteral("ftFloat");
    int size = 0;
    int displaySize = 10;
    QString formula;
};

// The items of "Расчетные поля для" with their codes, in the list's order.
const QList<std::pair<QString, QString>> &CalcRegisterTypes();
// The field types the grid offers.
const QStringList &CalcFieldTypes();
// A new row's defaults for RegisterType.
TCalcField NewCalcField(const QString &registerType);
// "Имя поля: fcalc25<id>", or "Поле не сохранено" for a row without a key.
QString CalcFieldNameText(int id);

class TCalcFieldsBook {
public:
    explicit TCalcFieldsBook(mrl::db::Database db);

    QList<TCalcField> Fields(const QString &registerType) const;
    // The new row's cc_id, as its own insert returns it. Texts longer than
    // their columns are refused before any statement.
    int Insert(const TCalcField &field);
    void Update(const TCalcField &field);
    void Remove(int id);
    // Empty when the formula runs; else "Ошибка: " and the failure.
    QString Check(const QString &formula) const;

private:
    mrl::db::Database m_db;
};

} // namespace tvrx
