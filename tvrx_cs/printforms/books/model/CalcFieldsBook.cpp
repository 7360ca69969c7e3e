/*
 * Stores the rows of scl_configCalc for one register type at a time and tries out their formulas.
 * Insert and Update take their values from one shared helper, which trims the texts and checks
 * their lengths before either statement runs. A row has id 0 until Insert returns its key, and the
 * caller has to keep that key for a later Update or Remove. Each write is a single statement, and
 * no transaction is opened here.
 */
#include "tvrx_cs/printforms/books/model/CalcFieldsBook.h"

#include "client/UserCalcFields.h"
#include "platform/base/Errors.h"
#include "platform/db/Db.h"

namespace tvrx {

namespace {

// Equal length passes: with a limit of 50, a text of 50 characters is accepted and one of 51
// throws. The callers pass text that is already trimmed, so outer blanks do not count.
void calcCheckLength(const QString &caption, const QString &text, int length)
{
    if (text.size() > length)
        throw mrl::Error(QStringLiteral("Поле \"%1\" длиннее %2 символов").arg(caption).arg(length));
}

// The keys must match the placeholders of both the INSERT and the UPDATE; Update adds "id" itself.
// The formula is passed on exactly as typed, with neither a trim nor a length check.
mrl::db::Params calcParams(const TCalcField &f)
{
    calcCheckLength(QStringLiteral("Наименование"), f.label.trimmed(), 50);
    calcCheckLength(QStringLiteral("Тип"), f.fieldType.trimmed(), 50);
    return {{QStringLiteral("type"), f.registerType},
            {QStringLiteral("label"), f.label.trimmed()},
            {QStringLiteral("ftype"), f.fieldType.trimmed()},
            {QStringLiteral("size"), f.size},
            {QStringLiteral("formula"), f.formula},
            {QStringLiteral("dsize"), f.displaySize}};
}

} // namespace

const QList<std::pair<QString, QString>> &CalcRegisterTypes()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // callers may keep the returned reference.
    static const QList<std::pair<QString, QString>> types = {
        {QStringLiteral("реестра накладных (документы)"), calccode::Nakl},
        {QStringLiteral("реестра накладных (товары)"), calccode::NaklLines},
        {QStringLiteral("справочника партий"), calccode::Lots},
        {QStringLiteral("журнала движения"), calccode::Journal},
        {QStringLiteral("справочника товаров"), calccode::Goods},
        {QStringLiteral("мини-отчета"), calccode::MiniReport},
        {QStringLiteral("справочника организаций"), calccode::Partners},
        {QStringLiteral("реестра платежей (документы)"), calccode::Payments},
        {QStringLiteral("реестра платежей (товары)"), calccode::PaymentLines},
        {QStringLiteral("окна ввода складских документов"), calccode::Entry},
    };
    return types;
}

const QStringList &CalcFieldTypes()
{
    static const QStringList types = {QStringLiteral("ftString"), QStringLiteral("ftInteger"),
                                      QStringLiteral("ftFloat"), QStringLiteral("ftDate")};
    return types;
}

TCalcField NewCalcField(const QString &registerType)
{
    TCalcField f;
    f.registerType = registerType;
    return f;
}

QString CalcFieldNameText(int id)
{
    // The shown name is derived from the key, so it cannot exist before the row is saved.
    return id != 0 ? QStringLiteral("Имя поля: ") + UserCalcFieldName(id) : QStringLiteral("Поле не сохранено");
}

TCalcFieldsBook::TCalcFieldsBook(mrl::db::Database db) : m_db(std::move(db)) {}

QList<TCalcField> TCalcFieldsBook::Fields(const QString &registerType) const
{
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT cc_id, cc_ReestrType, cc_DisplayLabel, cc_TypeField, cc_SizeField, cc_DisplaySize,"
                          " cc_Formula FROM scl_configCalc WHERE cc_ReestrType = :type ORDER BY cc_id"),
           {{QStringLiteral("type"), registerType}});
    QList<TCalcField> out;
    while (q.next()) {
        TCalcField f;
        f.id = q.value(0).toInt();
        f.registerType = q.value(1).toString().trimmed();
        // Trimming drops any blank padding from the short texts; the formula below is taken as
        // stored, since its blanks and line breaks belong to the user's text.
        f.label = q.value(2).toString().trimmed();
        f.fieldType = q.value(3).toString().trimmed();
        f.size = q.value(4).toInt();
        f.displaySize = q.value(5).toInt();
        f.formula = q.value(6).toString();
        out << f;
    }
    return out;
}

int TCalcFieldsBook::Insert(const TCalcField &field)
{
    mrl::db::Query q(m_db, QStringLiteral("INSERT INTO scl_configCalc (cc_ReestrType, cc_DisplayLabel, cc_TypeField,"
                                          " cc_SizeField, cc_Formula, cc_DisplaySize)"
                                          " VALUES (:type, :label, :ftype, :size, :formula, :dsize)"));
    // The key column is named before exec, so that lastInsertId below can hand back the key of
    // this very insert.
    q.returnId(QStringLiteral("cc_id"));
    q.bindAll(calcParams(field));
    q.exec();
    return q.lastInsertId().toInt();
}

void TCalcFieldsBook::Update(const TCalcField &field)
{
    mrl::db::Params params = calcParams(field);
    params.insert(QStringLiteral("id"), field.id);
    // The count of changed rows tells whether the row was still there. Zero means no row has this
    // id, which is reported as a deletion by another user.
    if (m_db.exec(QStringLiteral("UPDATE scl_configCalc SET cc_ReestrType = :type, cc_DisplayLabel = :label,"
                                 " cc_TypeField = :ftype, cc_SizeField = :size, cc_Formula = :formula,"
                                 " cc_DisplaySize = :dsize WHERE cc_id = :id"),
                  params) == 0)
        throw mrl::Error(QStringLiteral("Поле удалено другим пользователем"));
}

void TCalcFieldsBook::Remove(int id)
{
    // The count is not looked at, so removing a row that is already gone passes silently.
    m_db.exec(QStringLiteral("DELETE FROM scl_configCalc WHERE cc_id = :id"), {{QStringLiteral("id"), id}});
}

QString TCalcFieldsBook::Check(const QString &formula) const
{
    // A failing formula is an answer here, not an exception: its mrl::Error becomes the returned
    // text, and an empty string means success. Exceptions of other types still reach the caller.
    try {
        CheckUserCalcFormula(m_db, formula);
        return QString();
    } catch (const mrl::Error &e) {
        return QStringLiteral("Ошибка: ") + e.message();
    }
}

} // namespace tvrx
