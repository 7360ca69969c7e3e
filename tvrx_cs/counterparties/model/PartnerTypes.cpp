/*
 * Holds the register's tabs in one list and answers questions about them by index or by letter.
 * The constructor fixes the layout the other methods rely on: the six standard tabs at 0 to 5,
 * extra types from 6 on. Rights are not stored; they are asked through the caller's callback at
 * each call, so a changed right shows at the next question.
 */
#include "tvrx_cs/counterparties/model/PartnerTypes.h"

namespace tvrx {

namespace {

struct StandardPartnerType {
    const char *letter;
    const char *right;
    const char *fallbackCaption;
    const char *typeTableName;
};

// The position is the tab index, and typeTableRows pairs entry i with tab i, so the order must not
// change. Entry 0 has no type name because it is skipped there.
const StandardPartnerType kStandardPartnerTypes[] = {
    {"", "OrgVse", "Все", nullptr},
    {"П", "OrgPart", "Партнеры", "Партнер"},
    {"Д", "OrgDil", "Дилеры", "Дилер"},
    {"Т", "OrgPost", "Поставщики", "Поставщик"},
    {"К", "OrgPokup", "Покупатели", "Покупатель"},
    {"Я", "OrgMoi", "Мои фирмы", "Моя орган-я"},
};

} // namespace

TPartnerTypes::TPartnerTypes(const QString &standardPages, const QStringList &extraNames, const QString &extraLetters)
{
    const QStringList captions = standardPages.split(QLatin1Char(','));
    // Always makes six tabs, whatever the setting holds. "Все,,Дилеры" gives tab 1 the built-in
    // "Партнеры", and tabs 3 to 5 their built-in captions as well; captions after the sixth are
    // ignored.
    for (int i = 0; i < 6; ++i) {
        const StandardPartnerType &t = kStandardPartnerTypes[i];
        QString caption = i < captions.size() ? captions.at(i).trimmed() : QString();
        if (caption.isEmpty())
            caption = QString::fromUtf8(t.fallbackCaption);
        m_tabs.append({caption, QString::fromUtf8(t.letter), QString::fromLatin1(t.right)});
    }
    // Names and letters are paired by position: names "A,B" with letters "XY" become tab 6 with X
    // and OrgList1, and tab 7 with Y and OrgList2. Reordering the setting therefore also moves the
    // rights.
    for (int n = 0; n < extraNames.size() && n < extraLetters.size(); ++n)
        m_tabs.append({extraNames.at(n).trimmed(), extraLetters.mid(n, 1), QStringLiteral("OrgList%1").arg(n + 1)});
}

TPartnerTypes TPartnerTypes::fromSettings(const QString &standardPages, const QString &pages, const QString &codPages)
{
    QStringList names;
    // Splitting an empty text yields one empty name, which would become a tab without a caption if
    // a letter were set.
    if (!pages.trimmed().isEmpty())
        names = pages.split(QLatin1Char(','));
    return TPartnerTypes(standardPages, names, codPages.trimmed());
}

QString TPartnerTypes::letterOfTab(int index) const
{
    return index > kAllTab && index < count() ? m_tabs.at(index).letter : QString();
}

int TPartnerTypes::tabOfLetter(const QString &letter) const
{
    if (letter.isEmpty())
        return -1;
    // Starts after "Все"; when two types share a letter, the earlier tab is returned.
    for (int i = 1; i < count(); ++i)
        if (m_tabs.at(i).letter == letter)
            return i;
    return -1;
}

QString TPartnerTypes::typeName(const QString &letter) const
{
    const int tab = tabOfLetter(letter);
    return tab < 0 ? QString() : m_tabs.at(tab).caption;
}

bool TPartnerTypes::mayOpen(int index, const TRightCheck &allowed) const
{
    // The range is tested first, so an index outside the list reaches neither the list nor the
    // callback.
    return index >= 0 && index < count() && allowed(m_tabs.at(index).right);
}

QStringList TPartnerTypes::deniedLetters(const TRightCheck &allowed) const
{
    QStringList letters;
    for (int i = 1; i < count(); ++i)
        if (!allowed(m_tabs.at(i).right))
            letters << m_tabs.at(i).letter;
    return letters;
}

QList<std::pair<QString, QString>> TPartnerTypes::typeTableRows() const
{
    QList<std::pair<QString, QString>> rows;
    for (int i = 1; i <= kOwnFirmsTab; ++i)
        rows.append({m_tabs.at(i).letter, QString::fromUtf8(kStandardPartnerTypes[i].typeTableName)});
    rows.append({QString(), QStringLiteral("Отсутствует")});
    for (int i = kOwnFirmsTab + 1; i < count(); ++i)
        rows.append({m_tabs.at(i).letter, m_tabs.at(i).caption});
    return rows;
}

int TPartnerTypes::startTab(int wanted, const TRightCheck &allowed) const
{
    if (mayOpen(wanted, allowed))
        return wanted;
    // Extra tabs are not tried as a fallback; one opens only when it is the wanted tab.
    for (int i = kAllTab; i <= kOwnFirmsTab; ++i)
        if (mayOpen(i, allowed))
            return i;
    return -1;
}

} // namespace tvrx
