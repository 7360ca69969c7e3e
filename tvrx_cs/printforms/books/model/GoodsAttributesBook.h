#pragma once
// The goods attributes book (ART_ATTRLIST, ART_ATTRVALUES) without its
// window: the second-level goods groups, their attributes and the allowed
// values of an attribute, with the book's messages for repeats.
//
//   TGoodsAttributesBook book(GetFreeDatabase());
//   const int attr = book.AddAttribute(groupId, "Цвет");   // "№" the next of the group
//   book.AddValue(attr, "Красный");

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvrx {

struct TAttributeGroup {
    int id = 0;
    QString caption; // the parent's name, "/", the group's name
};

struct TGoodsAttribute {
    int id = 0;
    int groupId = 0;
    int number = 0;
    QString name;
};

class TGoodsAttributesBook {
public:
    explicit TGoodsAttributesBook(mrl::db::Database db);

    // The groups one level below the top, by the codes "parent/group", then
    // by the caption.
    QList<TAttributeGroup> Groups() const;
    QList<TGoodsAttribute> Attributes(int groupId) const;
    QStringList Values(int attributeId) const;

    // The greatest "№" of the group plus 1 (1 for the first).
    int NextNumber(int groupId) const;
    // The new attribute's IDATTR (the insert's identity). GroupId 0 is
    // refused: "Перед вводом атрибутов необходимо выбрать группу".
    int AddAttribute(int groupId, const QString &name, int number = 0);
    void SaveAttribute(const TGoodsAttribute &attribute);
    // The attribute and its values, together.
    void RemoveAttribute(int attributeId);

    // AttributeId 0 is refused: "Перед вводом значений необходимо выбрать атрибут".
    void AddValue(int attributeId, const QString &value);
    void RenameValue(int attributeId, const QString &oldValue, const QString &newValue);
    void RemoveValue(int attributeId, const QString &value);

private:
    mrl::db::Database m_db;
};

} // namespace tvrx
