/*
 * Reads and writes contract stages through a data set over the caller's statement, whose column
 * part SelectText supplies. Opening runs labelFields, appending runs newRecord, and a post runs
 * writeRow, which calls the save procedure with the row and any attachment changes left by
 * SetAttachChanges. Those changes must therefore be handed over before the post they belong to.
 * PostAndAsk adds follow-up questions after a post, and MarkStageDone uses the same data set to
 * change the status of a single stage.
 */
#include "crm/records/model/StageRecords.h"

#include "client/ServerCommands.h"
#include "crm/records/model/FieldLooks.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "server/crm/ContractWriter.h"

#include <QDate>
#include <QStringList>

namespace crm {

namespace {

// Captions for the stage's columns and those of the joined contract and organisation. With
// kStageService they cover the columns of SelectText; "Номер этапа" and "Статус этапа" are the
// long titles that ShortTitles replaces.
constexpr FieldLook kStageLooks[] = {
    {"ST_NUMBER", "Номер этапа", 0},      {"ST_SD_VALUE", "Статус этапа", 15},   {"ST_DATE_BEGIN", "Дата начала", 12},
    {"ST_DATE_END", "Дата окончания", 12}, {"ST_CODE", "Код", 7},                 {"ST_DESCR", "Описание", 20},
    {"ST_COND", "Условие", 10},           {"ST_NOTE", "Примечание", 14},          {"ST_SUM_RUB", "Сум(руб)", 10},
    {"ST_SUM_VALUT", "Сум(вал)", 10},     {"ST_CODVALUT", "Код валюты", 0},
    {"ST_CREATE_USER", "Кто создал", 15},  {"ST_CORR_USER", "Кто корректировал", 18},       {"ST_DATE_CORR", "Дата коррекции", 0},
    {"ST_DATE_CREATE", "Дата создания", 0}, {"ST_ID", "Идент.", 5},              {"DG_NUMBER", "Номер договора", 5},
    {"DG_DOPNUMBER", "Доп.номер договора", 5}, {"N_USER", "Краткое имя орг.", 8}, {"NAME_USER", "Имя орг.", 25},
};
constexpr const char *kStageService[] = {"ST_CREATE_US_ID", "ST_DG_ID", "ST_CORR_US_ID"};

} // namespace

// Only wires the hooks; the caller sets the parameters of its statement and opens it. The
// statement has to select ST_CREATE_US_ID, which the checks before an edit and a delete read.
TQueryStage::TQueryStage(mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &sql,
                         const QString &defaultCurrency, QObject *parent)
    : SqlDataSet(std::move(db), sql, parent), m_rights(rights), m_currency(defaultCurrency)
{
    setPostStrategy(m_hooks);
    hooks.onNewRecord = [this](mrl::data::DataSet &) { newRecord(); };
    hooks.afterOpen = [this](mrl::data::DataSet &) { labelFields(); };
    hooks.beforeEdit = [this](mrl::data::DataSet &) {
        m_rights.CheckEditOwnRecord(fieldByName(QStringLiteral("ST_CREATE_US_ID")).asInteger());
    };
    hooks.beforeDelete = [this](mrl::data::DataSet &) {
        m_rights.CheckDeleteOwnRecord(fieldByName(QStringLiteral("ST_CREATE_US_ID")).asInteger());
    };
    // One writer for both; it recognises an insert by the kind of the update and then sends the id
    // 0.
    m_hooks->onInsert = m_hooks->onModify = [this](mrl::data::RowUpdate &u) { writeRow(u); };
    m_hooks->onDelete = [this](mrl::data::RowUpdate &u) {
        mrl::db::callProcedure(database(), QStringLiteral("CRM_STAGE_DELETE"),
                               {{"@ST_ID", u.oldValue(QStringLiteral("ST_ID"))}, {"@US_ID", m_rights.UserId()}});
    };
}

// Gives the column part alone, and the caller adds FROM. The names carry no table prefix, so the
// caller's joins must supply all of them and keep them unambiguous.
QString TQueryStage::SelectText(TColumnOrder order)
{
    // The contract window's order, the ids the windows need last.
    static const char *const kColumns[] = {
        "ST_NUMBER",    "ST_SD_VALUE",    "ST_DATE_BEGIN", "ST_DATE_END",  "ST_CODE",        "ST_DESCR",
        "ST_COND",      "ST_NOTE",        "ST_SUM_RUB",    "ST_SUM_VALUT", "ST_CODVALUT",    "ST_CREATE_USER",
        "ST_CORR_USER", "ST_DATE_CORR",   "ST_DATE_CREATE", "NAME_USER",   "N_USER",         "ST_ID",
        "ST_CREATE_US_ID", "ST_DG_ID",    "ST_CORR_US_ID", "DG_NUMBER",    "DG_DOPNUMBER"};
    QStringList names;
    for (const char *c : kColumns)
        names << QLatin1String(c);
    // The register shows the organisation and the contract's numbers right after the description.
    if (order == TColumnOrder::Register) {
        // ST_DESCR stands at index 5, so the four columns land at 6 to 9 and ST_COND moves to 10.
        // This works because all four stand after ST_DESCR in the list: taking one out from before
        // it would shift the insertion point.
        int at = int(names.indexOf(QLatin1String("ST_DESCR"))) + 1;
        for (const char *moved : {"NAME_USER", "N_USER", "DG_NUMBER", "DG_DOPNUMBER"}) {
            names.removeOne(QLatin1String(moved));
            names.insert(at++, QLatin1String(moved));
        }
    }
    QStringList columns;
    for (const QString &name : std::as_const(names)) {
        // The two logins are not columns of the stage, so they are looked up by user id; a user
        // not found gives null and the stage's row remains.
        if (name == QLatin1String("ST_CREATE_USER"))
            columns << QStringLiteral("(SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = ST_CREATE_US_ID) AS ST_CREATE_USER");
        else if (name == QLatin1String("ST_CORR_USER"))
            columns << QStringLiteral("(SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = ST_CORR_US_ID) AS ST_CORR_USER");
        else
            columns << name;
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
}

// Replaces what an earlier call left. With changed false the lists are not sent, whatever they
// hold.
void TQueryStage::SetAttachChanges(const QList<TRecAttachFiles> &items, const QList<int> &removed, bool changed)
{
    m_items = items;
    m_removed = removed;
    m_attachChanged = changed;
}

void TQueryStage::labelFields()
{
    ApplyFieldLooks(*this, kStageLooks, kStageService);
    // Comes after ApplyFieldLooks, which sets the long titles. The flag is read at each open, so
    // it has to be set before the open it should affect.
    if (ShortTitles) {
        fieldByName(QStringLiteral("ST_NUMBER")).setDisplayLabel(QStringLiteral("Номер"));
        fieldByName(QStringLiteral("ST_SD_VALUE")).setDisplayLabel(QStringLiteral("Статус"));
    }
}

// Leaves ST_DG_ID empty: the caller sets the contract before posting. Fields that the statement
// lacks are skipped.
void TQueryStage::newRecord()
{
    const auto set = [this](const char *name, const QVariant &v) {
        if (mrl::data::Field *f = findField(QLatin1String(name)))
            f->setValue(v);
    };
    // The period is the workstation's day; the creation time the server's clock.
    const QDate today = QDate::currentDate();
    const QDateTime now = tvrx::GetServerDate(database());
    set("ST_DATE_BEGIN", today);
    set("ST_DATE_END", today);
    set("ST_CREATE_US_ID", m_rights.UserId());
    set("ST_CORR_US_ID", m_rights.UserId());
    set("ST_DATE_CREATE", now);
    set("ST_DATE_CORR", now);
    set("ST_CODVALUT", m_currency);
}

// Taking the attachments out of the members first means that a failing procedure call cannot leave
// them for a later post of another stage. A repeated post carries them only after a new
// SetAttachChanges.
void TQueryStage::writeRow(mrl::data::RowUpdate &u)
{
    // The pending attachments go with this post, whether it succeeds or not.
    const QList<TRecAttachFiles> items = std::exchange(m_items, {});
    const QList<int> removed = std::exchange(m_removed, {});
    const bool attachChanged = std::exchange(m_attachChanged, false);
    const bool inserting = u.kind() == mrl::data::UpdateKind::Insert;
    mrl::db::Params p;
    for (const QString &column : srv::StageColumns())
        if (findField(column))
            p.insert(QLatin1Char('@') + column, u.newValue(column));
    // The id 0 stands for a new stage; the procedure returns the real one, which goes back into
    // the row below.
    p.insert(QStringLiteral("@ST_ID"), inserting ? 0 : u.oldValue(QStringLiteral("ST_ID")).toInt());
    p.insert(QStringLiteral("@ST_DG_ID"), u.newValue(QStringLiteral("ST_DG_ID")));
    p.insert(QStringLiteral("@US_ID"), m_rights.UserId());
    // Without attachment changes these parameters are left out, as in the post made by
    // MarkStageDone.
    if (attachChanged)
        AddAttachParams(p, items, removed);
    const mrl::db::ProcResult r = mrl::db::callProcedure(database(), QStringLiteral("CRM_STAGE_SAVE"), p);
    u.setNewValue(QStringLiteral("ST_ID"), r.output(QStringLiteral("ST_ID")));
    if (findField(QStringLiteral("ST_CORR_US_ID")))
        u.setNewValue(QStringLiteral("ST_CORR_US_ID"), m_rights.UserId());
}

// An exception from the post leaves before the questions, so they are asked about a saved stage
// only. An empty result means either no failure or no questions asked.
QString TQueryStage::PostAndAsk(const std::function<void()> &questions)
{
    post();
    return AskAfterSave ? srv::ContractWriter::AfterSave(questions) : QString();
}

void MarkStageDone(mrl::db::Database db, const tvrx::TSecurityRights &rights, int stageId)
{
    // The subselect takes one organisation, the smallest N_USER of the contract's links, so
    // several links do not multiply the stage's row; the left join keeps a contract without any.
    // No currency is passed, as no row is added here.
    TQueryStage stage(db, rights,
                      TQueryStage::SelectText() +
                          QStringLiteral(" FROM CRM_STAGE JOIN CRM_DOGOVORS ON DG_ID = ST_DG_ID"
                                         " LEFT JOIN _PARTNER ON N_USER = (SELECT MIN(DL_PL_N_USER) FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = DG_ID)"
                                         " WHERE ST_ID = :st"));
    stage.setParam(QStringLiteral("st"), stageId);
    stage.open();
    if (stage.isEmpty())
        return;
    // Goes through edit and post so that the own-record check and CRM_STAGE_SAVE apply as in the
    // editor; calling post directly asks no follow-up questions.
    stage.edit();
    stage.fieldByName(QStringLiteral("ST_SD_VALUE")).setValue(QStringLiteral("ВЫПОЛНЕННЫЙ"));
    stage.post();
}

} // namespace crm
