/*
 * Maintains the property kinds of one domain, from the words a user types to the rows in the types
 * table. The Read functions turn typed text into a code or type letter, and TPropTypeList writes
 * the row in a transaction and reloads its list after a success. Database refusals are first
 * classified by kind and then worded for the user, separately for posts and deletes. A row carries
 * its stored code and type beside the edited ones, and the writes rely on these to find the row
 * and to notice a changed type.
 */
#include "tvrx_cs/catalogue/model/PropTypes.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace tvrx {

namespace {

// The position in the array must equal the id, since PropDomain indexes by it. Cells and routes
// share one types table but keep values in two tables, so a check of use has to look at both.
const TPropDomain kPropDomains[] = {
    {0, QStringLiteral("ArtcPropTypes"), {QStringLiteral("ArtcPropValues")}, QStringLiteral("товаров"),
     QStringLiteral("товары"), QStringLiteral("ArtcPropMasks")},
    {1, QStringLiteral("CellPropTypes"), {QStringLiteral("CellPropValues"), QStringLiteral("CWPropValues")},
     QStringLiteral("ячеек и маршрутов"), QStringLiteral("ячейки и маршруты"), QStringLiteral("CellPropMasks")},
};

// The order here is the order of the pick list. ReadPropValueType does not use this table, so a
// new word also needs a branch there.
const struct {
    char letter;
    const char *word;
} kPropTypeWords[] = {{'C', "строка(64)"}, {'I', "целое"}, {'F', "дробное"}, {'D', "дата"}};

} // namespace

// The reference is to a static table, so TPropTypeList can hold it for its whole life.
const TPropDomain &PropDomain(int domain)
{
    if (domain < 0 || domain > 1)
        throw mrl::InternalError(QStringLiteral("Нет области свойств %1").arg(domain));
    return kPropDomains[domain];
}

// The comparison is exact, so a letter padded with blanks finds no word; reload() trims the column
// for this reason.
QString PropValueTypeText(const QString &type)
{
    for (const auto &w : kPropTypeWords)
        if (type == QLatin1Char(w.letter))
            return QString::fromUtf8(w.word);
    return {};
}

QStringList PropValueTypeWords()
{
    QStringList words;
    for (const auto &w : kPropTypeWords)
        words << QString::fromUtf8(w.word);
    return words;
}

// Decides by the first letters alone, so a beginning such as "ст" is enough for C. "дата" and
// "дробное" share their first letter and need the second; a single "д" is therefore refused.
TPropTypeInput ReadPropValueType(const QString &text, QString &type)
{
    const QString t = text.toLower();
    if (t.isEmpty())
        return TPropTypeInput::Empty;
    const QChar first = t.at(0), second = t.size() > 1 ? t.at(1) : QChar();
    QString letter;
    if (first == u'д' && second == u'а')
        letter = QStringLiteral("D");
    else if (first == u'д' && second == u'р')
        letter = QStringLiteral("F");
    else if (first == u'с')
        letter = QStringLiteral("C");
    else if (first == u'ц')
        letter = QStringLiteral("I");
    else
        return TPropTypeInput::Refused;
    type = letter;
    return TPropTypeInput::Accepted;
}

// Blanks alone count as empty and clear the code. A number outside the int range, such as
// 3000000000, fails like any other text, and code then keeps its former value.
bool ReadPropCode(const QString &text, QVariant &code, QString &error)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        code = QVariant();
        return true;
    }
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok) {
        error = QStringLiteral("Код свойства должен быть целым числом: \"%1\"!").arg(t);
        return false;
    }
    code = value;
    return true;
}

// Separates a repeated code from other unique violations, because only the former has a message
// that names the code.
TPropErrorKind ClassifyPropError(const mrl::db::SqlError &error)
{
    using K = mrl::db::SqlError::Kind;
    switch (error.kind()) {
    case K::UniqueKey:
        // The code is the types table's key; the engines name it either by
        // the key ("PK_...") or by its column.
        return error.constraint().startsWith(QLatin1String("PK"), Qt::CaseInsensitive) ||
                       error.column().compare(QLatin1String("CODE"), Qt::CaseInsensitive) == 0
                   ? TPropErrorKind::PrimaryKey
                   : TPropErrorKind::UniqueKey;
    case K::ForeignKey:
        return TPropErrorKind::Reference;
    case K::RequiredValue:
        return TPropErrorKind::RequiredValue;
    default:
        return TPropErrorKind::Other;
    }
}

QString PropPostErrorText(TPropErrorKind kind, const TPropDomain &domain, const TPropTypeRow &row)
{
    switch (kind) {
    case TPropErrorKind::None:
        return QStringLiteral("tme_None");
    case TPropErrorKind::PrimaryKey:
        return QStringLiteral("Свойство с кодом %1 уже определено ранее!").arg(row.code.toInt());
    case TPropErrorKind::UniqueKey:
        return QStringLiteral("tme_UnqViolation");
    // Arises when the code of a stored row is changed while values still refer to it: going from
    // 12 to 15 names 12 as the old code and 15 as the new one.
    case TPropErrorKind::Reference:
        return QStringLiteral("Код %1 не может быть изменен на %2, поскольку уже используется для свойств %3!")
            .arg(row.oldCode)
            .arg(row.code.toInt())
            .arg(domain.genitive);
    case TPropErrorKind::RequiredValue:
        return QStringLiteral("Код свойства должен быть установлен!");
    default:
        return QStringLiteral("tme_Unknown");
    }
}

QString PropDeleteErrorText(TPropErrorKind kind, const TPropDomain &domain)
{
    switch (kind) {
    case TPropErrorKind::None:
        return QStringLiteral("tme_None");
    case TPropErrorKind::PrimaryKey:
        return QStringLiteral("tme_PkViolation");
    case TPropErrorKind::UniqueKey:
        return QStringLiteral("tme_UnqViolation");
    case TPropErrorKind::Reference:
        return QStringLiteral("Удаление свойства невозможно, так как есть %1 его использующие!").arg(domain.plural);
    case TPropErrorKind::RequiredValue:
        return QStringLiteral("tme_InsNull");
    default:
        return QStringLiteral("tme_Unknown");
    }
}

// An unknown domain throws while the members are initialised, before any query runs.
TPropTypeList::TPropTypeList(mrl::db::Database db, int domain) : m_db(std::move(db)), m_domain(PropDomain(domain))
{
    reload();
}

void TPropTypeList::reload()
{
    m_rows.clear();
    mrl::db::Query q(m_db, QStringLiteral("SELECT CODE, Description, ValueType FROM %1 ORDER BY CODE").arg(m_domain.typesTable));
    q.exec();
    while (q.next()) {
        TPropTypeRow row;
        row.code = q.value(0).toInt();
        row.description = q.value(1).toString();
        row.valueType = q.value(2).toString().trimmed();
        // These three fields record the state in the table. post() finds the row by oldCode and
        // detects a type change against oldValueType, so editing code or valueType must leave them
        // alone.
        row.stored = true;
        row.oldCode = row.code.toInt();
        row.oldValueType = row.valueType;
        m_rows.push_back(row);
    }
}

// The row is not stored and its code is NULL, so post() refuses it until a code is set and then
// inserts it.
TPropTypeRow TPropTypeList::newRow()
{
    TPropTypeRow row;
    row.valueType = QStringLiteral("C");
    row.description = QStringLiteral("<Название дополнительного свойства>");
    return row;
}

// Adds up the domain's values tables: 3 cell values and 2 route values with the code give 5.
int TPropTypeList::valuesUsing(int code) const
{
    int count = 0;
    for (const QString &table : m_domain.valuesTables)
        count += mrl::db::Database(m_db)
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PropCode = :code").arg(table), {{"code", code}})
                     .toInt();
    return count;
}

TPropPostResult TPropTypeList::post(TPropTypeRow &row)
{
    TPropPostResult result;
    // Refused here too: an engine may number a key left empty itself.
    if (row.code.isNull())
        return {false, PropPostErrorText(TPropErrorKind::RequiredValue, m_domain, row), {}};
    // Changes are made on a copy, so that a failed write leaves the caller's row as the user typed
    // it.
    TPropTypeRow written = row;
    mrl::db::Params p{{"CODE", row.code}, {"Description", row.description}, {"ValueType", row.valueType},
                      {"OLD_CODE", row.oldCode}};
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        // A new row skips this check, as it has no stored type to compare with.
        if (row.stored && row.valueType != row.oldValueType) {
            // Held until the end: a value written meanwhile waits for it (its
            // reference to the code needs the row), so the count stays true.
            m_db.scalar(QStringLiteral("SELECT CODE FROM %1 WHERE CODE = :OLD_CODE").arg(m_domain.typesTable) +
                            m_db.dialect().forUpdate(),
                        {{"OLD_CODE", row.oldCode}});
            // The values refer to the stored code, whatever the row says now.
            if (valuesUsing(row.oldCode) > 0) {
                // The parameters were already built from the edited type, so both they and the
                // copy must be put back, or the table and the returned row would differ. Example:
                // code 12 is stored as C and has 4 values; a post with F and a new description
                // saves the description, keeps C, and returns saved with an error text.
                written.valueType = row.oldValueType;
                p.insert(QStringLiteral("ValueType"), row.oldValueType);
                result.error = QStringLiteral("Тип значения не может быть изменен, поскольку уже используется в свойствах %1!")
                                   .arg(m_domain.genitive);
            } else {
                result.warning =
                    QStringLiteral("Проверьте не используется ли старый тип значений свойств в тексте хранимых процедур в базе!");
            }
        }
        // The row is found by its stored code, which lets the same statement change the code
        // itself.
        if (row.stored)
            m_db.exec(QStringLiteral("UPDATE %1 SET CODE = :CODE, Description = :Description, ValueType = :ValueType"
                                     " WHERE CODE = :OLD_CODE")
                          .arg(m_domain.typesTable),
                      p);
        else
            m_db.exec(QStringLiteral("INSERT INTO %1 (CODE, Description, ValueType) VALUES (:CODE, :Description, :ValueType)")
                          .arg(m_domain.typesTable),
                      p);
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        // Builds a fresh result, so a warning or type error set before the failure is not reported
        // for a write that did not happen.
        return {false, PropPostErrorText(ClassifyPropError(e), m_domain, row), {}};
    }
    // Only after the commit does the row take on its new stored state. An inserted row thus
    // becomes an update at the next post, and a changed code becomes the one to search by.
    written.stored = true;
    written.oldCode = written.code.toInt();
    written.oldValueType = written.valueType;
    row = written;
    result.saved = true;
    reload();
    return result;
}

// A row that was never stored has nothing to delete and counts as success. For a stored row
// oldCode is used, so an unsaved edit of the code cannot delete another row. Values in use are not
// counted first; a foreign key refusal from the database becomes the message.
QString TPropTypeList::remove(const TPropTypeRow &row)
{
    if (!row.stored)
        return {};
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE CODE = :OLD_CODE").arg(m_domain.typesTable), {{"OLD_CODE", row.oldCode}});
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        return PropDeleteErrorText(ClassifyPropError(e), m_domain);
    }
    // The argument may be a reference into rows(), which reload() empties, so row must not be used
    // after this call.
    reload();
    return {};
}

} // namespace tvrx
