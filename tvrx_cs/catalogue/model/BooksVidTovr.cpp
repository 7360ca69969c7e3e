/*
 * Reads and edits the optional property row of a goods kind, caches property names, and runs the
 * book's insert, delete and copy steps. The table check, the connection factory and the name cache
 * share one state object held by the current client session. A name request goes from
 * GetVidTovrPropName through the cache to ReadVidTovrPropName on a connection from the factory.
 * SetVidTovrConnection therefore has to run before the first request for a kind that is not blank,
 * since a failed look-up turns later ones off.
 */
#include "tvrx_cs/catalogue/model/BooksVidTovr.h"

#include "tvrx_cs/catalogue/model/BooksDataRoutines.h"

#include "client/ClientSession.h"
#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace tvrx {

const QString VidTovrArticleColumn = QStringLiteral("Артикул");

namespace {

std::function<mrl::db::Database()> &vidTovrConnect();

// What the session keeps of the goods kinds' properties.
struct TVidTovrSessionState {
    int prState = -1; // -1 undecided, 0 no, 1 yes
    std::function<mrl::db::Database()> connect;
    // The factory is fetched when a look-up runs, not when the state is built, so it can be set
    // later. Without a factory the look-up counts as failed.
    TVidTovrPropNames names{[](const QString &kind) -> std::optional<QString> {
        if (!vidTovrConnect())
            return std::nullopt;
        return ReadVidTovrPropName(vidTovrConnect()(), kind);
    }};
};

TVidTovrSessionState &vidTovrState()
{
    return TClientSession::Current().Part<TVidTovrSessionState>();
}

int &vidTovrPrState()
{
    return vidTovrState().prState;
}

std::function<mrl::db::Database()> &vidTovrConnect()
{
    return vidTovrState().connect;
}

TVidTovrPropNames &vidTovrNames()
{
    return vidTovrState().names;
}

} // namespace

// The first call in a session decides the answer, whatever database later calls pass, until
// ForgetHasVidTovrPr resets it to -1.
bool HasVidTovrPr(const mrl::db::Database &db)
{
    int &state = vidTovrPrState();
    if (state < 0)
        state = db.catalogue().tableExists(QStringLiteral("VID_TOVR_PR")) ? 1 : 0;
    return state == 1;
}

void ForgetHasVidTovrPr()
{
    vidTovrPrState() = -1;
}

// A blank kind returns before the cache is touched, so it cannot cause a failure. After a failure
// even names already cached come back empty, and VidTovrWithProps then shows the bare kind.
QString TVidTovrPropNames::Get(const QString &kind)
{
    if (kind.trimmed().isEmpty() || m_failed)
        return {};
    if (m_haveLast && kind == m_lastKind)
        return m_lastName;
    // The newest pairs first, then the older part of the ring.
    for (int i = 0; i < m_filled; ++i) {
        // Adding 256 keeps the index from going negative: with m_next 0, i = 0 gives slot 255 and
        // i = 255 gives slot 0.
        const auto &[k, name] = m_ring[std::size_t((m_next - 1 - i + 256) % 256)];
        if (k == kind) {
            m_lastKind = k;
            m_lastName = name;
            m_haveLast = true;
            return name;
        }
    }
    // Set before the call and cleared only after a result, so a look-up that throws, for instance
    // while connecting, also leaves the look-ups off.
    m_failed = true;
    const std::optional<QString> name = m_lookup(kind);
    if (!name)
        return {};
    m_failed = false;
    m_lastKind = kind;
    m_lastName = *name;
    m_haveLast = true;
    // Once 256 pairs are held, the new pair overwrites the oldest. An empty name is stored too, so
    // a kind without a property is not queried again while its pair remains.
    m_ring[std::size_t(m_next)] = {kind, *name};
    m_next = (m_next + 1) % 256;
    m_filled = std::min(m_filled + 1, 256);
    return *name;
}

// A missing row gives an empty string, which the cache keeps as an answer; nullopt is left for a
// database error, which stops further look-ups.
std::optional<QString> ReadVidTovrPropName(const mrl::db::Database &db, const QString &kind)
{
    try {
        mrl::db::Query q(db, QStringLiteral("SELECT T_NAME FROM VID_TOVR_PROP WHERE VIN = :v"));
        q.bind(QStringLiteral("v"), kind);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    } catch (const mrl::Error &) {
        return std::nullopt;
    }
}

void SetVidTovrConnection(std::function<mrl::db::Database()> connect)
{
    vidTovrConnect() = std::move(connect);
}

QString GetVidTovrPropName(const QString &kind)
{
    return vidTovrNames().Get(kind);
}

QString VidTovrWithProps(const QString &kind)
{
    const QString name = GetVidTovrPropName(kind);
    return name.isEmpty() ? kind : kind + u'/' + name;
}

QStringList VidTovrPrColumns(const mrl::db::Database &db)
{
    QStringList out;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(QStringLiteral("VID_TOVR_PR"))) {
        if (!IsPlainIdentifier(c.name))
            throw mrl::Error(QStringLiteral("Недопустимое имя колонки VID_TOVR_PR: \"%1\"").arg(c.name));
        out << c.name;
    }
    if (out.isEmpty())
        throw mrl::Error(QStringLiteral("Нет таблицы VID_TOVR_PR"));
    return out;
}

// Column names come from the catalogue because they differ between databases, and the statements
// are built from them. The constructor raises if the table has no columns or lacks VID_TOVR;
// otherwise the data set is left in insert or edit state, ready for the caller to fill and post.
TVidTovrPrRow::TVidTovrPrRow(mrl::db::Database db, const QString &kind)
    : m_db(std::move(db)), m_columns(VidTovrPrColumns(m_db))
{
    const mrl::db::Dialect &d = m_db.dialect();
    QStringList names;
    QString key;
    for (const QString &c : m_columns) {
        names << SqlColumnName(d, c);
        if (c.compare(QLatin1String("VID_TOVR"), Qt::CaseInsensitive) == 0)
            key = c;
    }
    if (key.isEmpty())
        throw mrl::Error(QStringLiteral("В таблице VID_TOVR_PR нет колонки VID_TOVR"));
    m_ds = std::make_unique<mrl::data::SqlDataSet>(
        m_db, QStringLiteral("SELECT %1 FROM VID_TOVR_PR WHERE %2 = :kind").arg(names.join(QStringLiteral(", ")),
                                                                              SqlColumnName(d, key)));
    m_ds->setObjectName(QStringLiteral("TableExProp"));
    m_ds->setParam(QStringLiteral("kind"), kind);
    auto post = std::make_shared<mrl::data::PostHooks>();
    const QStringList columns = m_columns;
    // The hooks use m_db through this, so they depend on the object staying at its address; the
    // unique_ptr member rules out copying.
    post->onInsert = [this, columns](mrl::data::RowUpdate &u) {
        QStringList cols, params;
        mrl::db::Params values;
        for (int i = 0; i < columns.size(); ++i) {
            cols << SqlColumnName(m_db.dialect(), columns[i]);
            // Parameters are named by position, c0, c1 and so on, so a Cyrillic column name never
            // becomes a parameter name.
            params << QStringLiteral(":c%1").arg(i);
            values.insert(QStringLiteral("c%1").arg(i), u.newValue(columns[i]));
        }
        m_db.exec(QStringLiteral("INSERT INTO VID_TOVR_PR (%1) VALUES (%2)")
                      .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                  values);
    };
    post->onModify = [this, columns, key](mrl::data::RowUpdate &u) {
        QStringList sets;
        // The row is found by the key value it had before the edit, under a name that cannot clash
        // with the c0, c1 series.
        mrl::db::Params values{{QStringLiteral("old_kind"), u.oldValue(key)}};
        for (int i = 0; i < columns.size(); ++i) {
            sets << SqlColumnName(m_db.dialect(), columns[i]) + QStringLiteral(" = :c%1").arg(i);
            values.insert(QStringLiteral("c%1").arg(i), u.newValue(columns[i]));
        }
        m_db.exec(QStringLiteral("UPDATE VID_TOVR_PR SET %1 WHERE %2 = :old_kind")
                      .arg(sets.join(QStringLiteral(", ")), SqlColumnName(m_db.dialect(), key)),
                  values);
    };
    m_ds->setPostStrategy(post);
    m_ds->open();
    if (m_ds->isEmpty()) {
        m_new = true;
        m_ds->append();
        m_ds->fieldByName(key).setValue(kind);
    } else {
        m_ds->edit();
    }
    // Locked last, because a new row must first receive its kind above.
    m_ds->fieldByName(key).setReadOnly(true);
}

// Defined here, where SqlDataSet is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TVidTovrPrRow::~TVidTovrPrRow() = default;

// A row without the article column, or with a blank article, gives no warning and runs no query.
// The article is compared after trimming.
QString VidTovrArticleWarning(const mrl::db::Database &db, const mrl::data::DataSet &row)
{
    const mrl::data::Field *f = row.findField(VidTovrArticleColumn);
    const QString article = f ? f->asString().trimmed() : QString();
    if (article.isEmpty())
        return {};
    mrl::db::Database conn = db;
    const bool found = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = :a"), {{"a", article}})
                           .toInt() > 0;
    return found ? QString() : QStringLiteral("Артикула ") + article + QStringLiteral(" нет в справочнике");
}

void AddVidTovr(const mrl::db::Database &db, const QString &kind)
{
    mrl::db::Database conn = db;
    conn.exec(QStringLiteral("INSERT INTO VID_TOVR (SIGNIFIC) VALUES (:k)"), {{"k", kind}});
}

void DeleteVidTovr(const mrl::db::Database &db, const QString &kind)
{
    mrl::db::Database conn = db;
    // The commit is reached only when both deletes succeed, so a refusal on VID_TOVR does not
    // commit the removal of the property name.
    mrl::db::Transaction tx(conn, mrl::db::TxMode::Write);
    conn.exec(QStringLiteral("DELETE FROM VID_TOVR_PROP WHERE VIN = :k"), {{"k", kind}});
    conn.exec(QStringLiteral("DELETE FROM VID_TOVR WHERE SIGNIFIC = :k"), {{"k", kind}});
    tx.commit();
}

void CopyVidTovrRow(const mrl::data::DataSet &source, mrl::data::DataSet &list)
{
    for (const mrl::data::Field *from : source.fields()) {
        mrl::data::Field *to = list.findField(from->name());
        // The type and size test skips a field that shares a name but is declared differently,
        // leaving the list's own value in place.
        if (to && !to->isReadOnly() && !to->isCalculated() && to->type() == from->type() && to->size() == from->size())
            to->setValue(from->value());
    }
}

} // namespace tvrx
