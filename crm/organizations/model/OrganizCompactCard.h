#pragma once
// The compact card ("Подробно") of the organisations window: the data
// labels with their captions and the register fields they show, the type
// and credit texts, and the captions the option "nAssignLabel" gives them.
//
//   for (const TCompactCardLine &line : CompactCardLines()) ...
//   OrganizTypeText("К")              // "Покупатель"
//   OrganizCreditText(kreditIsNull)   // "Не проверять кредит при отпуске"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace crm {

struct TCompactCardLine {
    QString caption;
    QStringList fields; // "Тел." shows both phones
    bool payment = false; // under "Платежные реквизиты"
};
const QList<TCompactCardLine> &CompactCardLines();

// The partner type by MY_ORGANIZ; anything else empty.
QString OrganizTypeText(const QString &code);
// Whether the credit (KREDIT) is checked: a Null credit is not.
QString OrganizCreditText(bool creditIsNull);

// The lines' captions by their first field: the designed ones, or the
// register's label (OrganizFieldLabels) where it has one.
QHash<QString, QString> CompactCardCaptions(const QHash<QString, QString> &labels = {});

} // namespace crm
