#pragma once
// What the grey grid's column and group setup decides apart from its
// windows: which buttons a rights value offers, the checks of an edited
// column, and the fields of the groups.

#include "orders/frame/model/GrayGridLayout.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orders {

// The host's rights value: bit 7 the groups, the low seven bits what of a
// column may change (127: columns may also be added and deleted).
enum TColumnRight {
    crCaption = 1,
    crField = 2, // with the style
    crFontName = 4,
    crFontSize = 8,
    crFontColor = 16,
    crCharset = 32,
    crAlignment = 64,
    crAll = 127,
    crGroups = 128,
};

struct TColumnSetupButtons {
    bool add = false;
    bool change = false;
    bool remove = false;
    bool groups = false;
    bool operator==(const TColumnSetupButtons &) const = default;
};
TColumnSetupButtons ColumnSetupButtons(int rights);

// The controls of the column editor in the order they are checked.
enum class TColumnEditFault { None, Caption, Field, FontSize };
// The first fault of an edited column, with its message in Message; a
// caption the stored layout cannot hold is refused.
TColumnEditFault CheckColumnEdit(const QString &caption, const QString &field, const QString &fontSize,
                                 QString *message = nullptr);

// A group's field names in their order.
QStringList GroupMembers(const PGroupInfo &group);
// The described fields of no group, in the descriptions' order.
QStringList FreeColumns(const std::vector<PColumnInfo> &columns, const std::vector<PGroupInfo> &groups);
void AddGroupMember(PGroupInfo &group, const QString &field);
void RemoveGroupMember(PGroupInfo &group, const QString &field);
// A new group without members, free to change.
PGroupInfo NewGroup(const QString &name);

} // namespace orders
