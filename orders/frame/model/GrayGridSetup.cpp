/*
 * Decides which setup buttons a rights value enables, checks an edited column, and edits the
 * member lists of groups. Members keeps a mark before each field name and behind the last, and the
 * functions that change it keep that form, so that Holds and GroupMembers can read it; field names
 * are compared through NormalizeKey.
 */
#include "orders/frame/model/GrayGridSetup.h"

#include <algorithm>

namespace orders {

namespace {

const QChar kGroupMark(6);

} // namespace

TColumnSetupButtons ColumnSetupButtons(int rights)
{
    const int change = rights & crAll;
    TColumnSetupButtons b;
    // 127 allows everything on columns, 8 only the change of a column, and 128 only the groups.
    b.add = b.remove = change == crAll;
    b.change = change != 0;
    b.groups = (rights & crGroups) != 0;
    return b;
}

TColumnEditFault CheckColumnEdit(const QString &caption, const QString &field, const QString &fontSize,
                                 QString *message)
{
    // Message is written only on a fault; when the checks pass it keeps its old text.
    const auto fault = [&](TColumnEditFault f, const char *text) {
        if (message)
            *message = QString::fromUtf8(text);
        return f;
    };
    if (caption.trimmed().isEmpty())
        return fault(TColumnEditFault::Caption, "Не задан заголовок столбца");
    if (!IsStorableCaption(caption))
        return fault(TColumnEditFault::Caption, "Заголовок столбца не может содержать \"[\" и кавычки");
    if (field.isEmpty())
        return fault(TColumnEditFault::Field, "Не задано название поля");
    bool ok = false;
    fontSize.trimmed().toInt(&ok);
    if (!ok)
        return fault(TColumnEditFault::FontSize, "Не задан размер шрифта");
    return TColumnEditFault::None;
}

QStringList GroupMembers(const PGroupInfo &group)
{
    return group.Members.split(kGroupMark, Qt::SkipEmptyParts);
}

QStringList FreeColumns(const std::vector<PColumnInfo> &columns, const std::vector<PGroupInfo> &groups)
{
    QStringList out;
    for (const PColumnInfo &c : columns)
        if (std::none_of(groups.cbegin(), groups.cend(), [&](const PGroupInfo &g) { return g.Holds(c.FieldName); }))
            out << c.FieldName;
    return out;
}

void AddGroupMember(PGroupInfo &group, const QString &field)
{
    if (field.isEmpty() || group.Holds(field))
        return;
    // An empty list first needs its leading mark; after that a name and its closing mark suffice.
    if (group.Members.isEmpty())
        group.Members = kGroupMark;
    group.Members += field + kGroupMark;
}

void RemoveGroupMember(PGroupInfo &group, const QString &field)
{
    QStringList kept;
    for (const QString &m : GroupMembers(group))
        if (NormalizeKey(m) != NormalizeKey(field))
            kept << m;
    // With no name left a single mark remains, as in NewGroup, and AddGroupMember can append to
    // it.
    group.Members = kGroupMark + kept.join(kGroupMark) + (kept.isEmpty() ? QString() : QString(kGroupMark));
}

PGroupInfo NewGroup(const QString &name)
{
    PGroupInfo g;
    g.Name = name;
    g.Members = kGroupMark;
    return g;
}

} // namespace orders
