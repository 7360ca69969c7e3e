/*
 * Keeps the per-domain lists of code=mask pairs for the session and turns a written edit mask into
 * a Qt input mask. Reads go through the kept copy, which is filled from the shared configuration
 * row on first use. A write goes back to the stored row under a lock and then replaces the kept
 * copy. The mask half needs no database: QtInputMask parses the text and records which places are
 * literals, and MaskedValueText uses that record to turn the shown text into a value.
 */
#include "tvrx_cs/catalogue/model/PropMasks.h"

#include "tvrx_cs/catalogue/model/PropTypes.h"
#include "client/CustomerGroups.h"

#include "client/ClientSession.h"
#include "client/SaveConfig.h"

#include "platform/db/Dialect.h"

#include <optional>

namespace tvrx {

namespace {

// The lists of the run, by domain.
struct TPropMaskLists {
    // Empty means not read yet, while a list that was read and holds no pairs still counts as
    // read, so it is not queried again.
    std::optional<QStringList> lists[2];
};

// PropDomain throws for a domain other than 0 or 1, so it has to run before the domain is used as
// an index. The reference points into the session's part and must not be held across
// ForgetConfigLists.
QStringList &keptList(mrl::db::Database db, int domain)
{
    const TPropDomain &d = PropDomain(domain);
    std::optional<QStringList> &list = TClientSession::Current().Part<TPropMaskLists>().lists[domain];
    if (!list)
        list = SplitCommaText(ReadSharedConfigRow(db, d.maskKey));
    return *list;
}

// Compares the text before the first '=' exactly, so "1" does not find "12=99". The first match
// wins; -1 means none.
int pairIndex(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).section(u'=', 0, 0) == name)
            return i;
    return -1;
}

} // namespace

bool ReadConfigListValue(mrl::db::Database db, int domain, const QString &name, QString &value)
{
    const QStringList &list = keptList(db, domain);
    const int at = pairIndex(list, name);
    if (at < 0)
        return false;
    // Takes everything after the first '=', so a mask may itself contain that sign: "12=9=9" gives
    // "9=9".
    value = list.at(at).section(u'=', 1);
    return true;
}

bool GetArticlePropMask(mrl::db::Database db, int code, QString &mask)
{
    return ReadConfigListValue(std::move(db), 0, QString::number(code), mask);
}

void WriteConfigListValue(mrl::db::Database db, int domain, const QString &name, const QString &mask)
{
    const TPropDomain &d = PropDomain(domain);
    // The change goes onto the stored list, so that masks another
    // workstation set meanwhile are not lost; writers queue on the lock.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The lock has to come before the read: two writers that both read first would each write a
    // list without the other's pair. Its key is the domain's own row name. A dialect may give no
    // lock statement, and then none is run.
    const QString lock = db.dialect().transactionLock(QStringLiteral(":k"));
    if (!lock.isEmpty())
        db.scalar(lock, {{"k", d.maskKey}});
    QStringList changed = SplitCommaText(ReadSharedConfigRow(db, d.maskKey));
    const int at = pairIndex(changed, name);
    if (mask.isEmpty()) {
        if (at >= 0)
            changed.removeAt(at);
    } else if (at >= 0) {
        changed[at] = name + u'=' + mask;
    } else {
        changed << name + u'=' + mask;
    }
    WriteSharedConfigRow(db, d.maskKey, CommaText(changed));
    tx.commit();
    // Kept only once written, so a failed write changes nothing.
    TClientSession::Current().Part<TPropMaskLists>().lists[domain] = changed;
}

void ForgetConfigLists()
{
    TClientSession::Current().Part<TPropMaskLists>() = {};
}

TQtInputMask QtInputMask(const QString &editMask)
{
    TQtInputMask m;
    // The mask runs to the first ';' that no '\' escapes; then the switch of
    // the literals and the blank.
    int end = 0;
    // An escape counts as two characters, so "\;" does not end the mask. A lone '\' at the very
    // end steps past the text, hence the clamp that follows.
    while (end < editMask.size() && editMask.at(end) != u';')
        end += editMask.at(end) == u'\\' ? 2 : 1;
    end = std::min<int>(end, int(editMask.size()));
    const QString mask = editMask.left(end);
    if (end < editMask.size()) {
        const QString rest = editMask.mid(end + 1);
        // Only "0" drops the literals; a missing or different switch keeps them. For "99;0" the
        // blank stays '_'.
        m.keepLiterals = rest.section(u';', 0, 0) != QLatin1String("0");
        const QString blank = rest.section(u';', 1);
        if (!blank.isEmpty())
            m.blank = blank.at(0);
    }
    if (mask.isEmpty())
        return m;

    QString out;
    // Escapes characters that mean something in a Qt mask. The added '\' takes no place in the
    // edited text, so one literal adds exactly one entry, which keeps the flags aligned with the
    // shown characters.
    auto literal = [&](QChar c) {
        if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};").contains(c))
            out += u'\\';
        out += c;
        m.literal << true;
    };
    auto place = [&](char c) {
        out += QLatin1Char(c);
        m.literal << false;
    };
    // "!99/99/0000;1;_" becomes "00.00.9999;_", with literals at places 2 and 5. The digits swap
    // because '0' is the required digit here but the optional one in Qt, and '9' the reverse. Case
    // switches add no place.
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < mask.size())
                literal(mask.at(++i));
            break;
        case '!': // leading blanks of optional places: nothing in Qt
            break;
        case '<':
            if (i + 1 < mask.size() && mask.at(i + 1) == u'>') {
                // "<>" ends case conversion, which Qt writes as '!'. Both characters are consumed
                // here, or the '>' would switch to upper case.
                out += u'!';
                ++i;
            } else {
                out += u'<';
            }
            break;
        case '>':
            out += u'>';
            break;
        case 'L': place('A'); break;
        case 'l': place('a'); break;
        case 'A': place('N'); break;
        case 'a': place('n'); break;
        case 'C': place('X'); break;
        case 'c': place('x'); break;
        case '0': place('9'); break;
        case '9': place('0'); break;
        case '#': place('#'); break;
        case '/': literal(u'.'); break; // the program's date separator
        case '_': literal(u' '); break;
        default: literal(c);
        }
    }
    m.inputMask = out + u';' + m.blank;
    return m;
}

QString MaskedValueText(const QString &editMask, const QString &displayText)
{
    const TQtInputMask m = QtInputMask(editMask);
    if (m.inputMask.isEmpty())
        return displayText;
    QString value;
    // Walks text and flags together and stops at the shorter. Under "99/99;0;_" the text "12.3_"
    // gives "123 ": the dot is dropped and the empty place becomes a space, so later characters
    // keep their position.
    for (int i = 0; i < displayText.size() && i < m.literal.size(); ++i) {
        const QChar c = displayText.at(i);
        if (!m.literal.at(i))
            value += c == m.blank ? QChar(u' ') : c;
        else if (m.keepLiterals)
            value += c;
    }
    return value;
}

} // namespace tvrx
