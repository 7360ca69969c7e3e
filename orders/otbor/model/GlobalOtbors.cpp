/*
 * Defines the filters, reads and writes them as one XML file, and turns active ones into
 * conditions on a query tree. The set creates one object per id; each object holds its value,
 * describes itself in GetText and stores its own fields through SaveValues and LoadValue. Load and
 * Save share a flag that remembers an unreadable file, so that Save can put it aside before
 * writing. The condition functions take any list holding these filters, not just the full set, and
 * reach both filters and tables by lookup. Row visibility is handled apart from the rest, because
 * rights can override the user's choice.
 */
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/CrmRights.h"
#include "client/QueryNodes.h"
#include "platform/base/Errors.h"
#include "platform/base/RegularFile.h"
#include "server/orders/OrderSecurity.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orders {

namespace otbor {
// The ids are how the window, the set and the condition functions find a filter, so each must stay
// unique. The extern declaration in the header gives these constants external linkage; without it
// a namespace-level const would be private to this source file.
const QUuid OfferDate = QUuid::fromString(u"{D484DF2B-40C5-44F7-9782-495FC51DC23D}");
const QUuid OrderDate = QUuid::fromString(u"{96B35DAD-58D8-4FBA-99DF-3F01138DEBF1}");
const QUuid OfferID = QUuid::fromString(u"{D05CA1BD-1240-4163-90E1-3DC9D600156F}");
const QUuid SupplierID = QUuid::fromString(u"{659F5E12-B3C6-4CD4-9EC9-48ED3B8C28EC}");
const QUuid TransporterID = QUuid::fromString(u"{5BE96CA1-54EF-40CF-939E-9A96B2E72C73}");
const QUuid WayBillDate = QUuid::fromString(u"{C6AD91CD-8D4D-491C-BBB5-D87709EC5B96}");
const QUuid Urgency = QUuid::fromString(u"{E0736667-4F16-4642-B940-AC8790E3D055}");
const QUuid OfferState = QUuid::fromString(u"{EAF3E216-F219-4907-BE1F-1DD07E2AF2E6}");
const QUuid MarkedOffers = QUuid::fromString(u"{D931438C-7E73-4186-B885-A85A3F05FCD6}");
const QUuid MarkedOrders = QUuid::fromString(u"{EF19B3C6-C99E-45AF-82BB-FEB09D3E985D}");
const QUuid OrderState = QUuid::fromString(u"{CC9D1BCF-EE88-4242-AAA5-6C70B4A52B2E}");
const QUuid AcceptedState = QUuid::fromString(u"{CBD06DD5-46D2-425C-968F-0DF749E4288F}");
const QUuid WayBillState = QUuid::fromString(u"{EA5140FD-00EE-42D4-AC30-FE4458A3719D}");
const QUuid RouteState = QUuid::fromString(u"{0AF7FD2B-1901-4FE6-939C-08549B072B24}");
const QUuid RouteDate = QUuid::fromString(u"{3AD16F0E-36DB-4D03-A9FA-57A59B1508B3}");
const QUuid PlanDate = QUuid::fromString(u"{7C341EA6-817C-4097-9304-FD87355E9865}");
const QUuid PFPlatDate = QUuid::fromString(u"{7E9B916A-EECB-4E7E-B082-B8FEFBC6955B}");
const QUuid Manager = QUuid::fromString(u"{D378656D-D390-4294-82C3-CCAB94C7A5AD}");
} // namespace otbor

namespace {

const QString kRoot = QStringLiteral("scm_gotbors");

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

// An empty period yields an empty text rather than a lone prefix. The prefixes end in a space, so
// the two parts join directly.
QString TOtborDate::GetText() const
{
    const QString period = TVarDate::GetText();
    return period.isEmpty() ? QString() : m_prefix + period;
}

QString TPartnerOtbor::GetText() const
{
    // Calling an empty std::function would throw, and a set may be built without a lookup, as the
    // trial set in Load is; the name is then empty.
    const QString name = m_name ? m_name(CompareString()) : QString();
    // Type 0 is equality and 1 is "contains", the same numbering AddPartnerCondition uses; other
    // types have no text.
    switch (CompareType()) {
    case 0:
        return RoleCaption() + QStringLiteral(" = ") + quoted(name);
    case 1:
        return RoleCaption() + QStringLiteral(" включает ") + quoted(name);
    default:
        return {};
    }
}

QString TUrgencyOtbor::GetText() const
{
    return QStringLiteral("Срочность = ") + quoted(CompareString());
}

// Reports a change only when the value differs, so storing the same state again does not call
// Changed.
void TDocStateOtbor::SetDocState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    Changed();
}

// The numbers match the positions in the window's list of states. 255, the cleared choice, falls
// to the default and gives an empty text.
QString TDocStateOtbor::StateText(int state)
{
    switch (state) {
    case 0: return QStringLiteral("Выполнено");
    case 1: return QStringLiteral("В работе");
    case 2: return QStringLiteral("Выполнено по реестру");
    default: return {};
    }
}

void TDocStateOtbor::SaveValues(TVarEnumerator &writer) const
{
    writer.WriteValue(QStringLiteral("DocState"), QString::number(m_state));
}

void TDocStateOtbor::LoadValue(const QString &key, const QString &text)
{
    // Goes through the setter, so a loaded state that differs from the current one is reported as
    // a change. Other keys are ignored.
    if (key == u"DocState")
        SetDocState(StoredInteger(key, text));
}

QString TMarkedOtbor::GetText() const
{
    return Value() ? QStringLiteral("отмеченные") : QStringLiteral("не отмеченные");
}

void TManagerOtbor::SetAllowedRows(int rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    Changed();
}

// Describes the stored choice, not the effective one: the rights are not consulted here. Any value
// other than 1 reads as the user's own rows.
QString TManagerOtbor::GetText() const
{
    if (m_rows == 1)
        return QStringLiteral("Отдел = ") + quoted(m_user.userDepartment);
    return QStringLiteral("Менеджер = ") + quoted(m_user.userName);
}

void TManagerOtbor::SaveValues(TVarEnumerator &writer) const
{
    writer.WriteValue(QStringLiteral("AllowedRows"), QString::number(m_rows));
}

void TManagerOtbor::LoadValue(const QString &key, const QString &text)
{
    if (key == u"AllowedRows")
        m_rows = StoredInteger(key, text);
}

// Sets rows and returns true when a restriction applies. The rights are tested from the narrowest
// result to the widest, so a user lacking both gets 0, his own rows. If only ViewOtherDepartments
// is missing, the result is 1 even when the filter holds 0 or is inactive. On false, rows still
// receives the stored number, so callers must check the result first.
bool TManagerOtbor::GetEffective(const tvrx::TSecurityRights &rights, int &rows) const
{
    if (!rights.HasRight(srv::orderitem::ViewOthers)) {
        rows = 0;
        return true;
    }
    if (!rights.HasRight(srv::orderitem::ViewOtherDepartments)) {
        rows = 1;
        return true;
    }
    rows = m_rows;
    return Active();
}

// True in exactly the cases where GetEffective ignores the filter's own settings; the two must be
// changed together.
bool TManagerOtbor::IsForced(const tvrx::TSecurityRights &rights) const
{
    return !rights.HasRight(srv::orderitem::ViewOthers) || !rights.HasRight(srv::orderitem::ViewOtherDepartments);
}

// --- the set ------------------------------------------------------------------

TGlobalOtbors::TGlobalOtbors(TOtborUser user, TPartnerNameLookup partnerName)
{
    // Every id used by the filter window must be added here with the matching type, since the
    // window dereferences its lookups unchecked. The lookup is copied into three filters, while
    // user is moved, so its use has to stay the last one.
    Add(std::make_shared<TOfferDate>());
    Add(std::make_shared<TOrderDate>());
    Add(std::make_shared<TOfferIDOtbor>(partnerName));
    Add(std::make_shared<TSupplierIDOtbor>(partnerName));
    Add(std::make_shared<TTransporterIDOtbor>(partnerName));
    Add(std::make_shared<TWayBillDate>());
    Add(std::make_shared<TUrgencyOtbor>());
    Add(std::make_shared<TDocStateOtbor>(otbor::OfferState));
    Add(std::make_shared<TMarkedOtbor>(otbor::MarkedOffers));
    Add(std::make_shared<TMarkedOtbor>(otbor::MarkedOrders));
    Add(std::make_shared<TDocStateOtbor>(otbor::OrderState));
    Add(std::make_shared<TDocStateOtbor>(otbor::AcceptedState));
    Add(std::make_shared<TDocStateOtbor>(otbor::WayBillState));
    Add(std::make_shared<TDocStateOtbor>(otbor::RouteState));
    Add(std::make_shared<TRouteDate>());
    Add(std::make_shared<TPlanDate>());
    Add(std::make_shared<TPFPlatDate>());
    Add(std::make_shared<TManagerOtbor>(std::move(user)));
}

namespace {

void loadInto(TVarList &list, const QByteArray &bytes)
{
    QXmlStreamReader r(bytes);
    // The parser's message is preferred when the text is not well-formed; otherwise the root
    // element simply has another name, and the message names the expected one.
    if (!r.readNextStartElement() || r.name() != kRoot)
        throw mrl::Error(r.hasError() ? r.errorString() : QStringLiteral("нет элемента %1").arg(kRoot));
    LoadVarsFromXML(list, r);
}

} // namespace

// Reads the bytes once and parses them twice, first into a trial set and then into this one. An
// mrl::Error from the trial leaves this set as it was, and the returned message carries its text.
// Other exception types pass through to the caller.
QString TGlobalOtbors::Load(const QString &path)
{
    // Cleared first, so the flag reflects the latest Load only.
    m_damaged = false;
    if (!QFileInfo::exists(path))
        return {};
    try {
        // The size limit, 4 MiB, is passed to the reader, and a failure to read is treated like a
        // failure to parse.
        const QByteArray bytes = mrl::readRegularFile(path, 4 * 1024 * 1024, QStringLiteral("Файл отборов"));
        // A trial on a set of its own first: a damaged file changes nothing.
        TGlobalOtbors trial({}, {});
        loadInto(trial, bytes);
        loadInto(*this, bytes);
        return {};
    } catch (const mrl::Error &e) {
        // Tells the next Save to keep the unreadable file under another name instead of
        // overwriting it.
        m_damaged = true;
        return QStringLiteral("Файл отборов %1 не прочитан (%2): отборы по умолчанию.").arg(path, e.message());
    }
}

void TGlobalOtbors::Save(const QString &path)
{
    // The existence check also protects an earlier copy: if a previous Save renamed the file but
    // then failed to write, the path is now empty, and the .bad file is not removed on the next
    // attempt.
    if (m_damaged && QFileInfo::exists(path)) {
        // QFile::rename does not overwrite, so an older .bad file has to go first.
        QFile::remove(path + QStringLiteral(".bad"));
        QFile::rename(path, path + QStringLiteral(".bad"));
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // midway does not leave a half-written file at the path.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw mrl::Error(QStringLiteral("Не удалось записать файл отборов %1: %2").arg(path, f.errorString()));
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    SaveVarsToXML(*this, w);
    w.writeEndElement();
    w.writeEndDocument();
    // Write errors met earlier also surface here, as commit then returns false. The damaged flag
    // is cleared only after success.
    if (!f.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл отборов %1: %2").arg(path, f.errorString()));
    m_damaged = false;
}

// --- conditions -----------------------------------------------------------------

void AddDateRangeCondition(tvrx::TTableNode *node, const QString &column, const TVarDate &filter)
{
    // A null node means the query has no such table, so callers can pass the result of FindTable
    // directly.
    if (!node || !filter.Active())
        return;
    const int kind = filter.GetIntervalType();
    // The range check must precede the cast below: the interval type is a plain number that may
    // come from a combo index, and TDateMode has to keep the same numbering.
    if (kind < itPeriod || kind > itAfter)
        return;
    tvrx::AddDateCondition(node, column, tvrx::TDateMode(kind), filter.DateStart().date(), filter.DateEnd().date());
}

void AddPartnerCondition(tvrx::TTableNode *node, const TPartnerOtbor &filter)
{
    // Types other than 0 and 1 add no condition, just as they have no text in GetText.
    if (!node || !filter.Active() || filter.CompareType() < 0 || filter.CompareType() > 1)
        return;
    tvrx::AddTextCondition(node, QStringLiteral("par_nuser"),
                           filter.CompareType() == 0 ? tvrx::TTextMode::Equal : tvrx::TTextMode::Contains,
                           filter.CompareString());
}

void AddUrgencyCondition(tvrx::TTableNode *node, const TUrgencyOtbor &filter)
{
    if (!node || !filter.Active())
        return;
    const QString column = QStringLiteral("SCM_Library_Urgency.Name");
    tvrx::TQueryBlockList *c = node->AddCondition();
    // Type 0 compares the whole name, with the value passed as a parameter rather than written
    // into the SQL text. Every other type is left to AddMatch.
    if (filter.CompareType() == 0) {
        c->AddText(column + QStringLiteral(" = "));
        c->AddParam(filter.CompareString(), {}, 20, tvrx::TParamType::String);
    } else {
        c->AddMatch(column, filter.CompareString(), true);
    }
}

void AddOfferDateCondition(tvrx::TTableNode *node, const TVarList &list)
{
    if (const auto *f = list.Find<TVarDate>(otbor::OfferDate))
        AddDateRangeCondition(node, QStringLiteral("bof_date"), *f);
}

void AddOrderDateCondition(tvrx::TTableNode *node, const TVarList &list)
{
    if (const auto *f = list.Find<TVarDate>(otbor::OrderDate))
        AddDateRangeCondition(node, QStringLiteral("suo_date"), *f);
}

void AddManagerCondition(tvrx::TQueryNodes &tree, const TVarList &list, const tvrx::TSecurityRights &rights)
{
    const auto *f = list.Find<TManagerOtbor>(otbor::Manager);
    // A missing manager filter is an error and not simply "no filter", because this filter also
    // carries the limits set by the user's rights; skipping it silently would drop them.
    if (!f)
        throw mrl::InternalError(QStringLiteral("Отбор по менеджеру не взят в список отборов"));
    tvrx::TTableNode *users = tree.FindTable(QStringLiteral("crm_users"));
    int rows = 0;
    // GetEffective fills rows, so it must run before the branch below. When it returns false the
    // query gets no manager condition.
    if (!users || !f->GetEffective(rights, rows))
        return;
    tvrx::TQueryBlockList *c = users->AddCondition();
    // Rows 1 matches every user of the department by its name; otherwise only the user's own id
    // matches.
    if (rows == 1) {
        c->AddText(QStringLiteral("us_dep = "));
        c->AddParam(f->User().userDepartment, {}, 60, tvrx::TParamType::String);
    } else {
        c->AddText(QStringLiteral("us_id = "));
        c->AddParam(f->User().userId, {}, 0, tvrx::TParamType::Integer);
    }
}

// Each filter is tied to one table, and a missing filter or table just adds nothing. The manager
// is not handled here, so a register calls AddManagerCondition separately.
void ApplyOtborsToQuery(tvrx::TQueryNodes &tree, const TVarList &list)
{
    AddOfferDateCondition(tree.FindTable(QStringLiteral("scm_business_offer")), list);
    AddOrderDateCondition(tree.FindTable(QStringLiteral("scm_supplier_order")), list);
    tvrx::TTableNode *partners = tree.FindTable(QStringLiteral("scm_partner"));
    // Both roles are matched against the same partner table; the register decides which applies by
    // what it puts in its list.
    for (const QUuid &id : {otbor::OfferID, otbor::SupplierID})
        if (const auto *f = list.Find<TPartnerOtbor>(id))
            AddPartnerCondition(partners, *f);
    if (const auto *f = list.Find<TVarDate>(otbor::WayBillDate))
        AddDateRangeCondition(tree.FindTable(QStringLiteral("scm_waybill")), QStringLiteral("swb_arrival_date"), *f);
    if (const auto *f = list.Find<TUrgencyOtbor>(otbor::Urgency))
        AddUrgencyCondition(tree.FindTable(QStringLiteral("SCM_Library_Urgency")), *f);
}

} // namespace orders
