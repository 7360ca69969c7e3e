/*
 * Reads the numbered pairs of one ini section into a hash, stopping at the first gap.
 */
#include "crm/shell/model/OrganizLayout.h"

namespace crm {

QHash<QString, QString> OrganizLayoutCaptions(const mrl::IniFile &columns)
{
    const QString section = QStringLiteral("qPartner");
    QHash<QString, QString> captions;
    for (int i = 0; i <= 100; ++i) {
        const QString field = columns.readString(section, QStringLiteral("QPf%1").arg(i), QString()).trimmed();
        if (field.isEmpty())
            break;
        // insert replaces, so of two entries naming one field the later caption stays.
        captions.insert(field.toUpper(), columns.readString(section, QStringLiteral("QPd%1").arg(i), QString()));
    }
    return captions;
}

} // namespace crm
