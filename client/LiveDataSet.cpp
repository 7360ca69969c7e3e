/*
 * Turns each row change into a snapshot of field values and runs the SQL text registered for that
 * kind of change. Both constructors install a Poster, which hands the updates it receives to Post;
 * Post takes the snapshot with ChangeOf and either runs it at once or appends it to m_pending for
 * ApplyUpdates. Both routes end in ApplyUpdateSql, which binds the parameters, calls the hook and
 * then a virtual Exec method.
 */
#include "client/LiveDataSet.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"

namespace tvrx {

using mrl::data::Field;
using mrl::data::RowUpdate;
using mrl::db::Database;
using mrl::db::Query;

namespace {

const QString OldPrefix = QStringLiteral("OLD_");

// Runs Work inside a transaction of its own unless Db is in one already.
template<typename Work>
void inOwnTransaction(Database db, Work &&work)
{
    // Work joins a transaction that is already open, and ending that one is up to whoever began
    // it. Otherwise the commit below is reached only when work returns normally, so an exception
    // skips it.
    if (db.inTransaction()) {
        work();
        return;
    }
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    work();
    tx.commit();
}

} // namespace

// Holds a plain reference to its data set, so it must not be used once that data set is destroyed.
class TLiveDataSet::Poster : public mrl::data::PostStrategy {
public:
    explicit Poster(TLiveDataSet &owner) : m_owner(owner) {}
    void apply(RowUpdate &update) override { m_owner.Post(update); }

private:
    TLiveDataSet &m_owner;
};

TLiveDataSet::TLiveDataSet(QObject *parent) : SqlDataSet(parent)
{
    setPostStrategy(std::make_shared<Poster>(*this));
}

TLiveDataSet::TLiveDataSet(const Database &db, const QString &sql, QObject *parent)
    : SqlDataSet(db, sql, parent)
{
    setPostStrategy(std::make_shared<Poster>(*this));
}

TLiveDataSet::~TLiveDataSet() = default;

// The kind serves as an index into the three elements of m_sql, so its values must stay within 0
// to 2.
void TLiveDataSet::SetUpdateSql(UpdateKind kind, const QString &text) { m_sql[int(kind)] = text; }

QString TLiveDataSet::UpdateSql(UpdateKind kind) const { return m_sql[int(kind)]; }

void TLiveDataSet::SetCachedMode(bool cached)
{
    if (isActive())
        throw mrl::InternalError(QStringLiteral("Режим кэширования изменяется только у закрытого набора данных"));
    m_cached = cached;
    // Drops the changes still waiting, even when the mode stays the same; call ApplyUpdates first
    // to keep them.
    m_pending.clear();
}

// Copies the values out, so a change kept in m_pending no longer depends on the row or on the
// update object. Calculated fields are left out, and an insert gets no old values.
TLiveDataSet::Change TLiveDataSet::ChangeOf(const RowUpdate &update)
{
    Change change{update.kind(), {}, {}};
    for (const Field *f : update.dataSet().fields()) {
        if (f->isCalculated())
            continue;
        const QString name = f->name().toUpper();
        if (update.kind() != UpdateKind::Insert)
            change.oldValues.insert(name, update.oldValue(*f));
        change.newValues.insert(name, update.newValue(*f));
    }
    return change;
}

void TLiveDataSet::Post(RowUpdate &update)
{
    const Change change = ChangeOf(update);
    if (m_cached) {
        m_pending.push_back(change);
        return;
    }
    inOwnTransaction(database(), [&] { ApplyUpdateSql(change); });
}

void TLiveDataSet::ApplyUpdates()
{
    if (m_pending.empty())
        return;
    inOwnTransaction(database(), [&] {
        // Changes run in the order they were posted. The loop walks m_pending itself, so a hook
        // must not post to this data set meanwhile.
        for (const Change &change : m_pending)
            ApplyUpdateSql(change);
    });
    // Reached only when no change has thrown; after an exception the whole list is still there for
    // another attempt.
    m_pending.clear();
}

void TLiveDataSet::ApplyUpdateSql(const Change &change)
{
    const QString &text = m_sql[int(change.kind)];
    // A change with nowhere to go must not pass for saved.
    if (text.trimmed().isEmpty())
        throw mrl::InternalError(QStringLiteral("Набору данных «%1» не задан оператор изменения вида %2")
                                     .arg(objectName())
                                     .arg(int(change.kind)));
    Query q(database(), text);
    // In a modify, :OLD_ID takes the stored ID and :NAME the new NAME. If there is no field X, a
    // parameter :OLD_X can still match a field really called OLD_X. A parameter that matches
    // nothing is left for the hook to bind.
    for (const QString &param : q.parameterNames()) {
        const QString upper = param.toUpper();
        if (upper.startsWith(OldPrefix) && change.oldValues.contains(upper.mid(OldPrefix.size())))
            q.bind(param, change.oldValues.value(upper.mid(OldPrefix.size())));
        else if (change.newValues.contains(upper))
            q.bind(param, change.newValues.value(upper));
        else if (change.oldValues.contains(upper))
            q.bind(param, change.oldValues.value(upper));
    }
    bool apply = true;
    if (OnBeforeApplySql)
        OnBeforeApplySql(*this, change.kind, apply, q);
    // Refusing the statement counts as success: nothing is thrown, so ApplyUpdates goes on and
    // later drops this change with the others.
    if (!apply)
        return;
    switch (change.kind) {
    case UpdateKind::Modify: ExecModifySql(q); break;
    case UpdateKind::Insert: ExecInsertSql(q); break;
    case UpdateKind::Delete: ExecDeleteSql(q); break;
    }
}

void TLiveDataSet::ExecInsertSql(Query &query) { query.exec(); }
void TLiveDataSet::ExecModifySql(Query &query) { query.exec(); }
void TLiveDataSet::ExecDeleteSql(Query &query) { query.exec(); }

TLiveDataSet *ConvertToLiveDataSet(mrl::data::SqlDataSet *&query)
{
    if (!query)
        throw mrl::InternalError(QStringLiteral("ConvertToLiveDataSet: нет набора данных"));
    if (query->isActive())
        throw mrl::InternalError(QStringLiteral("ConvertToLiveDataSet: набор %1 открыт").arg(query->objectName()));
    auto *live = new TLiveDataSet(query->database(), query->sql(), query->parent());
    for (const mrl::data::Field *old : query->fields()) {
        mrl::data::Field &f = old->isCalculated() ? live->addCalculatedField(old->name(), old->type(), old->size())
                                                  : live->addField(old->name(), old->type(), old->size());
        f.setDisplayLabel(old->displayLabel());
        f.setDisplayWidth(old->displayWidth());
        f.setVisible(old->isVisible());
        f.setReadOnly(old->isReadOnly());
        f.setRequired(old->isRequired());
        f.setTag(old->tag());
        f.setDisplayFormat(old->displayFormat());
        f.setKey(old->isKey());
        f.setOrigin(old->originTable(), old->originColumn());
    }
    if (query->master())
        live->setMaster(query->master(), query->masterFields(), query->masterParams());
    const QString name = query->objectName();
    // The fields and the master link had to be copied before this, as they are read from the old
    // object. Only the caller's pointer is redirected; other raw pointers to the old data set
    // dangle from here on.
    delete query;
    live->setObjectName(name);
    query = live;
    return live;
}

} // namespace tvrx
