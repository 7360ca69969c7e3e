/*
 * Keeps one article's property values in memory beside the list of property kinds, and writes
 * changes straight to the database. A kind's type letter decides which of the four value columns
 * holds a value, how typed text is converted and how the value is shown. A row normally starts in
 * newValue, takes its text through enterText and is written by post. After a successful write the
 * lists are read again, so they show what the database holds. Database errors in post and remove
 * are classified and come back as message texts.
 */
#include "tvrx_cs/goodscard/model/ArticleProps.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace tvrx::card {

namespace {

const QString ConversionError = QStringLiteral("Ошибка при преобразовании введенного значения!");

// An unknown or null type falls to the text column, as does 'C'. The names returned go into SQL
// text and must match the parameter names used in post.
const char *valueColumn(QChar type)
{
    switch (type.unicode()) {
    case 'I':
        return "ValueInt";
    case 'F':
        return "ValueFloat";
    case 'D':
        return "ValueDate";
    default:
        return "ValueChar";
    }
}

} // namespace

ServerErrorKind ClassifyServerError(int nativeError, const QString &text)
{
    const QString upper = text.toUpper();
    switch (nativeError) {
    case 515:
        return ServerErrorKind::RequiredValue;
    case 547:
        // The server also reports a failed check constraint as 547, so the number alone does not
        // prove a foreign key; the text has to name one.
        for (const char *s : {"TABLE REFERENCE", "COLUMN REFERENCE", "TABLE FOREIGN KEY", "COLUMN FOREIGN KEY"})
            if (upper.contains(QLatin1String(s)))
                return ServerErrorKind::ForeignKey;
        return ServerErrorKind::Other;
    case 2601:
        return ServerErrorKind::UniqueKey;
    case 2627:
        if (upper.contains(QLatin1String("PRIMARY KEY")))
            return ServerErrorKind::PrimaryKey;
        if (upper.contains(QLatin1String("UNIQUE KEY")))
            return ServerErrorKind::UniqueKey;
        return ServerErrorKind::Other;
    default:
        return ServerErrorKind::Other;
    }
}

ServerErrorKind ClassifyServerError(const mrl::db::SqlError &error)
{
    switch (error.kind()) {
    case mrl::db::SqlError::Kind::UniqueKey:
        return ClassifyServerError(2601, error.message());
    case mrl::db::SqlError::Kind::ForeignKey:
        // The prefix makes the text test for 547 succeed whatever the message says, since the
        // connection layer has already settled the kind.
        return ClassifyServerError(547, QStringLiteral("COLUMN FOREIGN KEY ") + error.message());
    case mrl::db::SqlError::Kind::RequiredValue:
        return ClassifyServerError(515, error.message());
    default:
        return ServerErrorKind::Other;
    }
}

QString PropertyErrorMessage(ServerErrorKind kind)
{
    switch (kind) {
    case ServerErrorKind::UniqueKey:
        return QStringLiteral("Свойство с этим кодом уже добавлено ранее!");
    case ServerErrorKind::PrimaryKey:
        return QStringLiteral("tme_PkViolation");
    case ServerErrorKind::ForeignKey:
        return QStringLiteral("Свойство с этим кодом отсутствует!");
    case ServerErrorKind::RequiredValue:
        return QStringLiteral("tme_InsNull");
    default:
        return QStringLiteral("tme_Unknown");
    }
}

QString PropValueText(QChar type, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (type.unicode()) {
    case 'D':
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case 'F':
        // Up to 15 significant digits hide binary rounding: the sum of 0.1 and 0.2 shows as 0.3.
        // Trailing zeros go too, so 2.50 shows as 2.5.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

ArticlePropList::ArticlePropList(mrl::db::Database db, QString article) : m_db(std::move(db)), m_article(std::move(article))
{
    reload();
}

// Replaces both lists, so pointers from kind() and references to single rows taken earlier must
// not be used afterwards.
void ArticlePropList::reload()
{
    m_kinds.clear();
    m_values.clear();
    // The kinds come first because the loop over the values looks up each type to pick its column.
    mrl::db::Query k(m_db, QStringLiteral("SELECT CODE, Description, ValueType FROM ArtcPropTypes ORDER BY CODE"));
    k.exec();
    while (k.next())
    {
        const QString type = k.value(2).toString().trimmed();
        m_kinds.push_back({k.value(0).toInt(), k.value(1).toString(), type.isEmpty() ? QChar() : type.at(0)});
    }
    mrl::db::Query v(m_db, QStringLiteral("SELECT ID, PropCode, ValueInt, ValueFloat, ValueChar, ValueDate FROM ArtcPropValues"
                                          " WHERE COD_ARTIC = :a ORDER BY PropCode"));
    v.bind(QStringLiteral("a"), m_article);
    v.exec();
    while (v.next()) {
        PropValue p;
        p.id = v.value(0).toInt();
        p.code = v.value(1).toInt();
        const PropKind *pk = kind(p.code);
        // A value whose kind is not in the list is read as text.
        const QChar type = pk ? pk->type : QLatin1Char('C');
        p.value = v.value(QLatin1String(valueColumn(type)));
        p.text = PropValueText(type, p.value);
        m_values.push_back(p);
    }
}

const PropKind *ArticlePropList::kind(int code) const
{
    for (const PropKind &k : m_kinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

QVector<PropKind> ArticlePropList::freeKinds() const
{
    QVector<PropKind> free;
    for (const PropKind &k : m_kinds) {
        bool used = false;
        for (const PropValue &v : m_values)
            used = used || v.code == k.code;
        if (!used)
            free.push_back(k);
    }
    return free;
}

PropValue ArticlePropList::newValue(int code, const QString &mask) const
{
    PropValue p;
    p.code = code;
    const PropKind *k = kind(code);
    // With a mask, or for an unknown kind, the row carries its code alone, with no value and no
    // text.
    if (!k || !mask.isEmpty())
        return p;
    QString start;
    switch (k->type.unicode()) {
    case 'C':
        start = QStringLiteral("<строка>");
        break;
    case 'D':
        start = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case 'F':
        start = QStringLiteral("0.00");
        break;
    default:
        start = QStringLiteral("0");
    }
    QString ignored;
    // Going through enterText keeps value and text in step: "0.00" is stored as the number 0 and
    // then shown as "0". Each starting text converts, so the error can be dropped.
    enterText(p, start, ignored);
    return p;
}

bool ArticlePropList::enterText(PropValue &row, const QString &text, QString &error) const
{
    const PropKind *k = kind(row.code);
    if (!k)
        return true; // no kind yet: typed text is ignored
    QVariant value;
    bool ok = true;
    // Empty text fails for numbers and dates but is accepted as an empty string. Numbers are
    // parsed with a decimal point whatever the system locale, so "1,5" is refused. A date must
    // exist, so "31.02.2024" is refused too.
    switch (k->type.unicode()) {
    case 'I':
        value = text.trimmed().toInt(&ok);
        break;
    case 'F':
        value = text.trimmed().toDouble(&ok);
        break;
    case 'D': {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        ok = d.isValid();
        value = d.startOfDay();
        break;
    }
    default:
        // Longer text is cut to 64 characters without a warning.
        value = text.left(64);
    }
    if (!ok) {
        error = ConversionError;
        return false;
    }
    // Assigned after the check, so a failed conversion leaves the row as it was.
    row.value = value;
    row.text = PropValueText(k->type, value);
    return true;
}

bool ArticlePropList::post(PropValue &row, QString &error)
{
    const PropKind *k = kind(row.code);
    mrl::db::Params p{{"a", m_article}, {"code", row.code}, {"id", row.id}};
    // Only the column of the kind's type gets the value and the other three are set to NULL. For
    // type 'F' and 2.5, ValueFloat is 2.5, and an update clears what an earlier kind left in
    // another column.
    for (const char *c : {"ValueInt", "ValueFloat", "ValueChar", "ValueDate"})
        p.insert(QLatin1String(c), k && QLatin1String(valueColumn(k->type)) == QLatin1String(c) ? row.value : QVariant());
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        // An ID of 0 marks a row not yet written; the insert stores the new ID in the row, so
        // posting it again updates it.
        if (row.id == 0) {
            mrl::db::Query ins(m_db, QStringLiteral("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueInt, ValueFloat,"
                                                    " ValueChar, ValueDate) VALUES (:a, :code, :ValueInt, :ValueFloat,"
                                                    " :ValueChar, :ValueDate)"));
            ins.returnId(QStringLiteral("ID"));
            ins.bindAll(p);
            ins.exec();
            row.id = ins.lastInsertId().toInt();
        } else {
            m_db.exec(QStringLiteral("UPDATE ArtcPropValues SET COD_ARTIC = :a, PropCode = :code, ValueInt = :ValueInt,"
                                     " ValueFloat = :ValueFloat, ValueChar = :ValueChar, ValueDate = :ValueDate"
                                     " WHERE ID = :id"),
                      p);
        }
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        row.id = row.id > 0 ? row.id : 0;
        error = PropertyErrorMessage(ClassifyServerError(e));
        return false;
    }
    // Outside the try, as the write is already committed: an error while reading is not reported
    // as a failed post.
    reload();
    return true;
}

// An ID that matches no row deletes nothing and still returns true.
bool ArticlePropList::remove(int id, QString &error)
{
    try {
        m_db.exec(QStringLiteral("DELETE FROM ArtcPropValues WHERE ID = :id"), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        error = PropertyErrorMessage(ClassifyServerError(e));
        return false;
    }
    reload();
    return true;
}

QStringList ArticlePropList::distinctValues(int code) const
{
    const PropKind *k = kind(code);
    if (!k)
        return {};
    const QString column = QLatin1String(valueColumn(k->type));
    // A column name cannot be bound as a parameter, so it is put into the text; it is one of
    // valueColumn's four literals. Sorting by the column itself puts 9 before 10 and dates in
    // calendar order, which sorting the shown text would not.
    mrl::db::Query q(m_db, QStringLiteral("SELECT DISTINCT %1 FROM ArtcPropValues WHERE PropCode = :c AND %1 IS NOT NULL"
                                          " ORDER BY %1")
                               .arg(column));
    q.bind(QStringLiteral("c"), code);
    q.exec();
    QStringList values;
    while (q.next())
        values << PropValueText(k->type, q.value(0));
    return values;
}

// Unlike post and remove, this lets a database error pass to the caller. The copied rows get IDs
// of their own.
void ArticlePropList::copyFrom(const QString &source)
{
    {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        m_db.exec(QStringLiteral("DELETE FROM ArtcPropValues WHERE COD_ARTIC = :a"), {{"a", m_article}});
        betweenCopySteps(m_db);
        m_db.exec(QStringLiteral("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueInt, ValueFloat, ValueChar,"
                                 " ValueDate) SELECT :new, PropCode, ValueInt, ValueFloat, ValueChar, ValueDate"
                                 " FROM ArtcPropValues WHERE COD_ARTIC = :old"),
                  {{"new", m_article}, {"old", source}});
        tx.commit();
    }
    // The block above ends the transaction object before the lists are read again.
    reload();
}

} // namespace tvrx::card
