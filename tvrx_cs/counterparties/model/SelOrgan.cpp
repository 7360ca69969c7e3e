/*
 * Carries the choice of a counterparty between the selection form and the filter values. The
 * preset functions fill the form from the values, and ApplySelOrgan writes the form back,
 * returning false when it left them untouched. In own firm mode a separate code and name are used
 * and the search options play no part. The list of earlier choices lives in the client session, so
 * it outlasts a single form.
 */
#include "tvrx_cs/counterparties/model/SelOrgan.h"

#include "client/ClientSession.h"
#include "platform/db/Db.h"
#include "tvrx_cs/core/model/OtborValues.h"

namespace tvrx {

QString SelOrganEntryText(const QString &code)
{
    // The padding becomes part of the entry, so code that stores or looks up the entry has to trim
    // it again.
    return code.left(SelOrganEntryWidth).toUpper().leftJustified(SelOrganEntryWidth, QLatin1Char(' '));
}

static QString selOrganLeftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

QString SelOrganPresetCode(const TOtborValues &values, bool myOrgMode)
{
    return selOrganLeftTrimmed(myOrgMode ? values.MyOrgCode : values.OrgCode);
}

void SelOrganPresetOptions(const TOtborValues &values, bool myOrgMode, TSelOrganForm &form)
{
    if (myOrgMode)
        return;
    form.exact = values.OrgExact;
    form.prefix = values.OrgPrefix;
    // The later tests override the earlier ones: with all three flags set, the form ends in
    // SelOrgFullOnly; with none set, it stays at SelOrgShortOrFull.
    form.nameMode = values.OrgShortName ? SelOrgShortOnly : SelOrgShortOrFull;
    if (values.OrgBriefAndFull)
        form.nameMode = SelOrgShortAndFull;
    if (values.OrgFullOnly)
        form.nameMode = SelOrgFullOnly;
    // The name is preset only in modes that also search the full name; otherwise form.name keeps
    // what it had.
    if (!values.OrgName.trimmed().isEmpty() && form.nameMode != SelOrgShortOnly)
        form.name = values.OrgName;
}

static bool selOrganUnchanged(const TSelOrganForm &form, const TSelOrganSnapshot &snapshot)
{
    const TSelOrganForm &s = snapshot.form;
    if (form.entry != s.entry || form.name != snapshot.nameAtShowing)
        return false;
    if (form.exact != s.exact || form.partialVisible() != s.partialVisible())
        return false;
    // A different prefix option counts as a change only while exact is off.
    if (!form.exact && form.prefix != s.prefix)
        return false;
    return form.nameMode == s.nameMode;
}

bool ApplySelOrgan(const TSelOrganForm &form, const TSelOrganSnapshot &snapshot, bool myOrgMode, bool filterChecked,
                   TOtborValues &values, QStringList &earlier)
{
    // A search by full name alone needs no code, so that mode skips both tests and is applied even
    // when nothing changed.
    if (form.nameMode != SelOrgFullOnly) {
        if (form.entry.trimmed().isEmpty())
            return false;
        // An unchanged form is turned away only if the filter is already checked; otherwise
        // confirming the same choice must still apply it.
        if (filterChecked && selOrganUnchanged(form, snapshot))
            return false;
    }
    // Trimmed before cutting, so the entry's padding does not use up the 8 characters.
    const QString code = CutToCapacity(form.entry.trimmed(), 8);
    if (myOrgMode) {
        values.MyOrgCode = code;
        values.MyOrgName = CutToCapacity(form.name, 70);
        return true;
    }
    values.OrgCode = code;
    values.OrgName = CutToCapacity(form.name, 150);
    if (!earlier.contains(code))
        earlier.append(code);
    values.OrgExact = form.exact;
    // The prefix option counts only while its group is shown.
    if (form.partialVisible())
        values.OrgPrefix = form.prefix;
    // At most one of the three flags becomes true. SelOrgShortOrFull clears them all, which
    // SelOrganPresetOptions reads back as the same mode.
    values.OrgBriefAndFull = form.nameMode == SelOrgShortAndFull;
    values.OrgFullOnly = form.nameMode == SelOrgFullOnly;
    values.OrgShortName = form.nameMode == SelOrgShortOnly;
    return true;
}

QString LookupPartnerName(mrl::db::Database db, const QString &entry)
{
    // Only trailing blanks, the entry's padding, are removed; leading ones stay part of the code
    // searched for.
    QString code = entry;
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    return db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{QStringLiteral("c"), code}})
        .toString();
}

namespace {

struct TSelOrganChoices {
    QStringList earlier;
};

} // namespace

// Returns a reference into the session's part, so what a caller appends is kept for the next call
// in the same session.
QStringList &SelOrganEarlierChoices()
{
    return TClientSession::Current().Part<TSelOrganChoices>().earlier;
}

} // namespace tvrx
