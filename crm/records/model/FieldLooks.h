#pragma once
// The captions and widths the CRM record data sets give their columns, and
// the service columns they hide (tag -1), applied after each open.
//
//   constexpr crm::FieldLook kLooks[] = {{"ST_DESCR", "Описание", 20}};
//   crm::ApplyFieldLooks(ds, kLooks, kService);

#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/Field.h"

#include <QLatin1String>
#include <QString>

#include <span>

namespace crm {

struct FieldLook {
    const char *name, *label;
    int width; // 0 keeps the field's own
};

inline void ApplyFieldLooks(mrl::data::DataSet &ds, std::span<const FieldLook> looks, std::span<const char *const> service)
{
    for (const FieldLook &l : looks)
        if (mrl::data::Field *f = ds.findField(QLatin1String(l.name))) {
            f->setDisplayLabel(QString::fromUtf8(l.label));
            if (l.width > 0)
                f->setDisplayWidth(l.width);
        }
    for (const char *name : service)
        if (mrl::data::Field *f = ds.findField(QLatin1String(name))) {
            f->setVisible(false);
            f->setTag(-1);
        }
}

// Money as the CRM windows show it: thousands grouped, two decimals
// ("1,234,567.50", "-0.01").
inline QString MoneyFormat()
{
    return QStringLiteral(",0.00");
}
inline QString MoneyText(double value)
{
    return mrl::data::format::formatFloat(MoneyFormat(), value);
}
inline void ShowAsMoney(mrl::data::Field &f)
{
    f.setDisplayFormat(MoneyFormat());
}

} // namespace crm
