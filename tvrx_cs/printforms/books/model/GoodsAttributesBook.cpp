/*
 * Maintains attributes of second-level goods groups and the list of values allowed for each
 * attribute. Names and values are trimmed and checked first, then written through a wrapper that
 * turns a unique key violation into the book's own message. No duplicates are searched for
 * beforehand, so the wording for repeats depends on the unique keys of the tables. An attribute is
 * addressed by its id, a value by its attribute's id together with its text.
 */
#include "tvrx_cs/printforms/books/model/GoodsAttributesBook.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

namespace tvrx {

namespace {

// The text is trimmed first, so blanks alone count as empty and do not count towards the length.
// Callers must store the returned text, not their argument.
QString attrText(const QString &caption, const QString &text, int length)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw mrl::Error(QStringLiteral("Поле \"%1\" должно быть заполнено").arg(caption));
    if (t.size() > length)
        throw mrl::Error(QStringLiteral("Поле \"%1\" длиннее %2 символов").arg(caption).arg(length));
    return t;
}

QString attrName(const QString &name) { return attrText(QStringLiteral("Атрибут"), name, 100); }
QString attrValue(const QString &value) { return attrText(QStringLiteral("Значение"), value, 200); }

// A repeat is told by its kind: the engines name the key differently.
template <typename Write>
void attrWrite(const QString &repeatText, Write write)
{
    // The statement has to run inside this try, which is why callers pass it as a callable.
    // Failures other than a repeat are rethrown unchanged and keep their kind.
    try {
        write();
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(repeatText);
        throw;
    }
}

const QString kNameRepeat = QStringLiteral("Названия атрибутов не могут повторяться внутри группы");
const QString kValueRepeat = QStringLiteral("Значения атрибутов не могут повторяться");

} // namespace

TGoodsAttributesBook::TGoodsAttributesBook(mrl::db::Database db) : m_db(std::move(db)) {}

QList<TAttributeGroup> TGoodsAttributesBook::Groups() const
{
    // Engines join strings differently, so the dialect builds both expressions. RTRIM keeps column
    // padding out of the result: codes "01" and "05" give "01/05".
    const mrl::db::Dialect &d = m_db.dialect();
    const QString caption = d.concat({QStringLiteral("RTRIM(g1.gr_descr)"), QStringLiteral("'/'"),
                                      QStringLiteral("RTRIM(g.gr_descr)")});
    const QString codes = d.concat({QStringLiteral("RTRIM(g1.gr_code)"), QStringLiteral("'/'"),
                                    QStringLiteral("RTRIM(g.gr_code)")});
    mrl::db::Query q(m_db);
    // g1 is the parent of g. Requiring that g1 has no parent keeps exactly the second level: top
    // groups find no g1 in the join, and deeper groups have a g1 with a parent of its own. The
    // bare 2 in ORDER BY means the second selected column, the caption, which settles equal codes.
    q.exec(QStringLiteral("SELECT g.gr_id, %1 FROM msc_groupTvr g JOIN msc_groupTvr g1 ON g1.gr_id = g.gr_parent_id"
                          " WHERE g1.gr_parent_id IS NULL ORDER BY %2, 2")
               .arg(caption, codes));
    QList<TAttributeGroup> out;
    while (q.next())
        out << TAttributeGroup{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

QList<TGoodsAttribute> TGoodsAttributesBook::Attributes(int groupId) const
{
    mrl::db::Query q(m_db);
    // The name decides the order between attributes that carry the same number.
    q.exec(QStringLiteral("SELECT IDATTR, gr_id, NUMATTR, NMATTR FROM ART_ATTRLIST WHERE gr_id = :g"
                          " ORDER BY NUMATTR, NMATTR"),
           {{QStringLiteral("g"), groupId}});
    QList<TGoodsAttribute> out;
    while (q.next())
        out << TGoodsAttribute{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                               q.value(3).toString().trimmed()};
    return out;
}

QStringList TGoodsAttributesBook::Values(int attributeId) const
{
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT VALUE FROM ART_ATTRVALUES WHERE IDATTR = :a ORDER BY VALUE"),
           {{QStringLiteral("a"), attributeId}});
    QStringList out;
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

int TGoodsAttributesBook::NextNumber(int groupId) const
{
    // In a const method m_db is const, so the query goes through a local copy of the handle.
    mrl::db::Database db = m_db;
    // MAX over no rows is NULL, which COALESCE turns into 0, so an empty group starts at 1.
    // Numbers 1, 2 and 7 give 8; gaps are not filled.
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(NUMATTR), 0) + 1 FROM ART_ATTRLIST WHERE gr_id = :g"),
                       {{QStringLiteral("g"), groupId}})
        .toInt();
}

int TGoodsAttributesBook::AddAttribute(int groupId, const QString &name, int number)
{
    // Id 0 stands for no group chosen. This is tested before the name, so the user is told about
    // the missing group first.
    if (groupId == 0)
        throw mrl::Error(QStringLiteral("Перед вводом атрибутов необходимо выбрать группу"));
    const QString text = attrName(name);
    int id = 0;
    // attrWrite calls the lambda before it returns, so capturing locals by reference is sound and
    // id is set by the time it is returned.
    attrWrite(kNameRepeat, [&] {
        mrl::db::Query q(m_db, QStringLiteral("INSERT INTO ART_ATTRLIST (gr_id, NUMATTR, NMATTR) VALUES (:g, :n, :name)"));
        q.returnId(QStringLiteral("IDATTR"));
        q.bind(QStringLiteral("g"), groupId);
        // A positive number is taken as given; zero, the default, or a negative one asks for the
        // next number of the group.
        q.bind(QStringLiteral("n"), number > 0 ? number : NextNumber(groupId));
        q.bind(QStringLiteral("name"), text);
        q.exec();
        id = q.lastInsertId().toInt();
    });
    return id;
}

void TGoodsAttributesBook::SaveAttribute(const TGoodsAttribute &attribute)
{
    // Only the number and the name are written. The attribute stays in its group whatever groupId
    // the argument carries.
    const QString text = attrName(attribute.name);
    attrWrite(kNameRepeat, [&] {
        m_db.exec(QStringLiteral("UPDATE ART_ATTRLIST SET NUMATTR = :n, NMATTR = :name WHERE IDATTR = :id"),
                  {{QStringLiteral("n"), attribute.number},
                   {QStringLiteral("name"), text},
                   {QStringLiteral("id"), attribute.id}});
    });
}

void TGoodsAttributesBook::RemoveAttribute(int attributeId)
{
    // Both deletes belong to one transaction, and an exception from either skips the commit. The
    // values go first because they refer to the attribute by IDATTR.
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    m_db.exec(QStringLiteral("DELETE FROM ART_ATTRVALUES WHERE IDATTR = :id"), {{QStringLiteral("id"), attributeId}});
    m_db.exec(QStringLiteral("DELETE FROM ART_ATTRLIST WHERE IDATTR = :id"), {{QStringLiteral("id"), attributeId}});
    tx.commit();
}

void TGoodsAttributesBook::AddValue(int attributeId, const QString &value)
{
    if (attributeId == 0)
        throw mrl::Error(QStringLiteral("Перед вводом значений необходимо выбрать атрибут"));
    const QString text = attrValue(value);
    attrWrite(kValueRepeat, [&] {
        m_db.exec(QStringLiteral("INSERT INTO ART_ATTRVALUES (IDATTR, VALUE) VALUES (:a, :v)"),
                  {{QStringLiteral("a"), attributeId}, {QStringLiteral("v"), text}});
    });
}

void TGoodsAttributesBook::RenameValue(int attributeId, const QString &oldValue, const QString &newValue)
{
    const QString text = attrValue(newValue);
    attrWrite(kValueRepeat, [&] {
        // The old text is part of the search condition and is bound as given, whereas the new one
        // is the trimmed, checked text.
        m_db.exec(QStringLiteral("UPDATE ART_ATTRVALUES SET VALUE = :v WHERE IDATTR = :a AND VALUE = :old"),
                  {{QStringLiteral("a"), attributeId}, {QStringLiteral("v"), text}, {QStringLiteral("old"), oldValue}});
    });
}

void TGoodsAttributesBook::RemoveValue(int attributeId, const QString &value)
{
    // The attribute id limits the delete, so the same text under another attribute stays.
    m_db.exec(QStringLiteral("DELETE FROM ART_ATTRVALUES WHERE IDATTR = :a AND VALUE = :v"),
              {{QStringLiteral("a"), attributeId}, {QStringLiteral("v"), value}});
}

} // namespace tvrx
