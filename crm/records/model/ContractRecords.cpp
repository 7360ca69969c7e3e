/*
 * Connects a contract data set to handlers for opening, entering, editing, posting and deleting,
 * with rows saved and deleted by stored procedures. A contract number passes through three steps:
 * propose shows one, Renumber replaces or restores it during an edit, and writeRow tells the
 * procedure whether it was kept. m_proposed, m_stored and m_renumbered carry that state between
 * the handlers. Linked machines and file changes wait in members until the next post, which sends
 * them and then drops them.
 */
#include "crm/records/model/ContractRecords.h"

#include "crm/records/model/FieldLooks.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>

namespace crm {
namespace {

constexpr FieldLook kContractLooks[] = {
    {"DG_NUMBER", "Номер", 0},
    {"DG_DOPNUMBER", "ДопНомер", 10},
    {"DG_TD_VALUE", "Тип договора", 12},
    {"DG_SD_VALUE", "Статус договора", 15},
    {"DG_DATE", "Дата", 12},
    {"DG_CODE_KONTRACT", "Контракт", 0},
    {"DG_DATE_BEGIN", "Дата начала", 12},
    {"DG_DATE_END", "Дата окончания", 12},
    {"DG_DESCR", "Описание", 20},
    {"DG_NOTE", "Примечание", 20},
    {"DG_SPECIAL_MARKS", "Особые отметки", 20},
    {"DG_REASON_PARTNER", "Основание действия партнёра", 25},
    {"DG_REASON", "Основание действия наше", 25},
    {"DG_SUM_RUB", "Сумма(руб)", 8},
    {"DG_SUM_VALUT", "Сумма(вал)", 8},
    {"DG_CODVALUT", "Код валюты", 10},
    {"DG_CREATE_USER", "Кто создал", 10},
    {"DG_CORR_USER", "Кто корректировал", 14},
    {"DG_DATE_CREATE", "Дата создания", 16},
    {"DG_DATE_CORR", "Дата коррекции", 16},
    {"DG_MYORG", "Моя организация", 12},
    {"DG_NAME_ORG", "Внешняя организация", 12},
    {"DL_PL_N_USER", "Краткое имя орг.", 12},
    {"DG_ID", "Идент.", 10},
    {"DG_PLAT", "Доп.плат.реквизит", 12},
};
constexpr const char *kContractService[] = {"DG_ID", "DG_CREATE_US_ID", "DG_CORR_US_ID", "DG_MYORG_N_USER", "DG_N_USERPLAT"};

QString notListed(const QString &text, const mrl::data::Field &f)
{
    // Both texts go in with one arg call, so a "%2" typed by the user is shown as it is and not
    // replaced by the label.
    return QStringLiteral("Значения «%1» нет в списке поля «%2».").arg(text, f.displayLabel());
}

} // namespace

TQueryDogovors::TQueryDogovors(mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &sql,
                               srv::ContractNumbering numbering, QObject *parent)
    : SqlDataSet(std::move(db), sql, parent), m_rights(rights), m_numbering(numbering)
{
    setPostStrategy(m_hooks);
    hooks.onNewRecord = [this](mrl::data::DataSet &) { newRecord(); };
    // The field handlers are attached after opening because they depend on which columns the
    // statement selected; a register without one of them simply goes without its handler.
    hooks.afterOpen = [this](mrl::data::DataSet &) {
        ApplyFieldLooks(*this, kContractLooks, kContractService);
        // Numbered per own organisation, a new contract's number follows its
        // date and own organisation while it is entered.
        for (const char *name : {"DG_DATE", "DG_MYORG_N_USER"})
            if (mrl::data::Field *f = findField(QLatin1String(name)))
                f->setOnChange([this](mrl::data::Field &) {
                    // newRecord writes the date and the organisation one after the other and
                    // proposes once at the end; without m_starting each of these writes would
                    // propose a number of its own.
                    if (m_starting || m_numbering != srv::ContractNumbering::ByOwnOrganisation)
                        return;
                    if (state() == mrl::data::DataSetState::Insert)
                        propose();
                    else
                        Renumber();
                });
        // The registers show the own organisation by its name and the
        // payment detail by its own; a text typed there must be one of the
        // lists the editor offers, and is stored in the contract's column.
        mrl::data::Field *myOrg = findField(QStringLiteral("DG_MYORG"));
        if (myOrg && findField(QStringLiteral("DG_MYORG_N_USER")))
            myOrg->setOnSetText([this](mrl::data::Field &f, const QString &text) {
                QVariant code;
                if (!text.isEmpty()) {
                    // The name must match exactly, case included; if two organisations share a
                    // name, the first one read gives the code.
                    for (const TOwnOrganisation &o : OwnOrganisations())
                        if (o.name == text) {
                            code = o.code;
                            break;
                        }
                    // Thrown before either field is written, so the name and its code never
                    // disagree after a refused text.
                    if (code.isNull())
                        throw mrl::Error(notListed(text, f));
                }
                f.setValue(text.isEmpty() ? QVariant() : QVariant(text));
                // The renumbering handler sits on this code column, not on the name, so the code
                // has to be written for the number to follow the organisation.
                fieldByName(QStringLiteral("DG_MYORG_N_USER")).setValue(code);
            });
        mrl::data::Field *plat = findField(QStringLiteral("DG_PLAT"));
        if (plat && findField(QStringLiteral("DG_N_USERPLAT")))
            plat->setOnSetText([this](mrl::data::Field &f, const QString &text) {
                // The list is that of PartnerCode, which therefore has to be set before a text is
                // entered. Unlike the own organisation there is no separate code: both columns
                // receive the same text.
                if (!text.isEmpty() && !PaymentDetails().contains(text))
                    throw mrl::Error(notListed(text, f));
                const QVariant name = text.isEmpty() ? QVariant() : QVariant(text);
                f.setValue(name);
                fieldByName(QStringLiteral("DG_N_USERPLAT")).setValue(name);
            });
    };
    hooks.beforeEdit = [this](mrl::data::DataSet &) {
        m_renumbered = false;
        // The numbering mode is asked for again at each edit, so a changed setting applies without
        // reopening the data set.
        if (NumberingOption)
            m_numbering = NumberingOption();
        const auto value = [this](const char *c) {
            const mrl::data::Field *f = findField(QLatin1String(c));
            return f ? f->value() : QVariant();
        };
        // What Renumber compares with and goes back to. A column that was not selected reads as
        // year 0 or an empty text, the same values Renumber uses for it, so its absence never
        // counts as a move.
        m_stored = {value("DG_DATE").toDate().year(), value("DG_MYORG_N_USER").toString().trimmed(), value("DG_NUMBER"),
                    value("DG_DOPNUMBER")};
        m_rights.CheckEditOwnRecord(fieldByName(QStringLiteral("DG_CREATE_US_ID")).asInteger());
    };
    hooks.beforeDelete = [this](mrl::data::DataSet &) {
        m_rights.CheckDeleteOwnRecord(fieldByName(QStringLiteral("DG_CREATE_US_ID")).asInteger());
    };
    // Inserts and changes share one procedure; writeRow tells them apart by passing @DG_ID 0 for a
    // new row.
    m_hooks->onInsert = m_hooks->onModify = [this](mrl::data::RowUpdate &u) { writeRow(u); };
    m_hooks->onDelete = [this](mrl::data::RowUpdate &u) {
        mrl::db::callProcedure(database(), QStringLiteral("CRM_DOGOVOR_DELETE"),
                               {{"@DG_ID", u.oldValue(QStringLiteral("DG_ID"))}, {"@US_ID", m_rights.UserId()}});
    };
}

void TQueryDogovors::newRecord()
{
    const QDate today = QDate::currentDate();
    const auto set = [this](const QString &name, const QVariant &v) {
        if (mrl::data::Field *f = findField(name))
            f->setValue(v);
    };
    m_starting = true;
    set(QStringLiteral("DG_DATE"), today);
    set(QStringLiteral("DG_DATE_BEGIN"), today);
    set(QStringLiteral("DG_DATE_END"), today);
    set(QStringLiteral("DG_DOPNUMBER"), QString());
    set(QStringLiteral("DG_CREATE_US_ID"), m_rights.UserId());
    set(QStringLiteral("DG_CORR_US_ID"), m_rights.UserId());
    // Caller's values come after the defaults and replace them, and before propose, so the number
    // is worked out from the date and organisation the contract really starts with.
    for (auto it = NewValues.cbegin(); it != NewValues.cend(); ++it)
        set(it.key(), it.value());
    m_starting = false;
    // Forgets the proposal of the previous record; in the Typed mode none takes its place.
    m_proposed = {};
    if (m_numbering != srv::ContractNumbering::Typed)
        propose();
}

// Overwrites whatever DG_NUMBER holds, a number typed by hand included. DG_NUMBER must be among
// the selected columns, while the date, organisation and DG_DOPNUMBER may be missing.
void TQueryDogovors::propose()
{
    const mrl::data::Field *date = findField(QStringLiteral("DG_DATE"));
    const mrl::data::Field *org = findField(QStringLiteral("DG_MYORG_N_USER"));
    m_proposed = srv::ProposeContractNumber(database(), m_numbering, date ? date->value().toDate() : QDate::currentDate(),
                                            org ? org->asString() : QString());
    fieldByName(QStringLiteral("DG_NUMBER")).setValue(m_proposed.number);
    if (m_numbering == srv::ContractNumbering::ByOwnOrganisation)
        if (mrl::data::Field *extra = findField(QStringLiteral("DG_DOPNUMBER")))
            extra->setValue(m_proposed.extra);
}

// Queried anew on each call, so a text typed into DG_PLAT is checked against the current list.
QStringList TQueryDogovors::PaymentDetails() const
{
    QStringList out;
    mrl::db::Query q(database(), QStringLiteral("SELECT N_USERPLAT FROM _PARTNER_PL WHERE N_USER = :org"
                                                " AND N_USERPLAT IS NOT NULL AND N_USERPLAT <> '' ORDER BY N_USERPLAT"));
    q.bind(QStringLiteral("org"), PartnerCode);
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QList<TQueryDogovors::TOwnOrganisation> TQueryDogovors::OwnOrganisations() const
{
    QList<TOwnOrganisation> out;
    mrl::db::Query q(database(), QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER WHERE MY_ORGANIZ = :me ORDER BY NAME_USER"));
    q.bind(QStringLiteral("me"), QStringLiteral("Я"));
    q.exec();
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

void TQueryDogovors::SetTechnique(const QStringList &vins)
{
    // An empty list still counts as set and is sent as such at the next post; only
    // DropEditorChanges returns to "nothing to send".
    m_technique = vins;
}

void TQueryDogovors::DropEditorChanges()
{
    SetAttachChanges({}, {}, false);
    m_technique.reset();
}

// Only a change of year or own organisation moves a contract. Number 41 of 2023 redated to 2024
// gets a new proposal; redated back to 2023 it shows 41 again. Another day within 2023 changes
// nothing.
void TQueryDogovors::Renumber()
{
    if (state() != mrl::data::DataSetState::Edit || m_numbering != srv::ContractNumbering::ByOwnOrganisation)
        return;
    const mrl::data::Field *date = findField(QStringLiteral("DG_DATE"));
    const mrl::data::Field *org = findField(QStringLiteral("DG_MYORG_N_USER"));
    const bool moved = (date ? date->value().toDate().year() : 0) != m_stored.year
        || (org ? org->value().toString().trimmed() : QString()) != m_stored.myOrg;
    if (moved) {
        // Repeated on every further change while the contract is away from its stored year and
        // organisation, as each pair may have its own number.
        propose();
    } else if (m_renumbered) {
        // Restored only if an earlier call had replaced the number; otherwise a number the user
        // typed during this edit would be lost on a mere change of day.
        fieldByName(QStringLiteral("DG_NUMBER")).setValue(m_stored.number);
        if (mrl::data::Field *extra = findField(QStringLiteral("DG_DOPNUMBER")))
            extra->setValue(m_stored.extra);
    }
    m_renumbered = moved;
}

void TQueryDogovors::writeRow(mrl::data::RowUpdate &u)
{
    const bool inserting = u.kind() == mrl::data::UpdateKind::Insert;
    mrl::db::Params p;
    // A column the statement did not select is left out of the call instead of being sent empty.
    for (const QString &column : srv::ContractColumns())
        if (findField(column))
            p.insert(QLatin1Char('@') + column, u.newValue(column));
    // A number kept as proposed is taken from the counter at the commit.
    const bool kept = (inserting || m_renumbered) && m_numbering != srv::ContractNumbering::Typed
        && u.newValue(QStringLiteral("DG_NUMBER")).toInt() == m_proposed.number;
    p.insert(QStringLiteral("@DG_ID"), inserting ? 0 : u.oldValue(QStringLiteral("DG_ID")).toInt());
    p.insert(QStringLiteral("@PARTNER_CODE"), PartnerCode);
    // With 57 proposed and 57 still in the field the numbering mode is passed on; with 60 typed
    // instead, or "57a", which toInt reads as 0, Typed is passed. An edit that was not renumbered
    // also passes Typed.
    p.insert(QStringLiteral("@NUMBERING"), int(kept ? m_numbering : srv::ContractNumbering::Typed));
    p.insert(QStringLiteral("@US_ID"), m_rights.UserId());
    if (m_attachChanged)
        AddAttachParams(p, m_items, m_removed);
    if (m_technique) {
        // The separate flag distinguishes an emptied list, which arrives as empty text, from
        // machines that were not touched, where neither parameter is passed.
        p.insert(QStringLiteral("@TECHNIQUE_SET"), true);
        p.insert(QStringLiteral("@TECHNIQUE"), m_technique->join(QLatin1Char('\n')));
    }
    const mrl::db::ProcResult r = mrl::db::callProcedure(database(), QStringLiteral("CRM_DOGOVOR_SAVE"), p);
    // Comes after the call, so if the procedure throws, the files and machines are still there for
    // another post.
    DropEditorChanges();
    m_renumbered = false;
    // The row takes over what the procedure returned, as a new contract's key and the number
    // finally given may differ from what the row held before.
    u.setNewValue(QStringLiteral("DG_ID"), r.output(QStringLiteral("DG_ID")));
    u.setNewValue(QStringLiteral("DG_NUMBER"), r.output(QStringLiteral("DG_NUMBER")));
    if (findField(QStringLiteral("DG_DOPNUMBER")))
        u.setNewValue(QStringLiteral("DG_DOPNUMBER"), r.output(QStringLiteral("DG_DOPNUMBER")));
    if (findField(QStringLiteral("DG_CORR_US_ID")))
        u.setNewValue(QStringLiteral("DG_CORR_US_ID"), m_rights.UserId());
    m_justInserted = r.output(QStringLiteral("JUST_INSERTED")).toBool();
}

void TQueryDogovors::SetAttachChanges(const QList<TRecAttachFiles> &items, const QList<int> &removed, bool changed)
{
    // The lists count only with the flag set; without it writeRow passes no file parameters,
    // whatever they contain.
    m_items = items;
    m_removed = removed;
    m_attachChanged = changed;
}

QString TQueryDogovors::PostAndAsk(const std::function<void()> &questions)
{
    // An error raised by the post leaves here at once, so the questions are put only for a
    // contract that was saved.
    post();
    return srv::ContractWriter::AfterSave(questions);
}

} // namespace crm
