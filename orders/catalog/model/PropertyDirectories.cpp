/*
 * Supplies the data sets and texts behind the property dialogs. Both list classes own an
 * SqlDataSet, name the table and key it writes to, install their hooks and open it in the
 * constructor, so List is ready for use at once. The hooks fill in, check or hide columns that the
 * user should not have to deal with.
 */
#include "orders/catalog/model/PropertyDirectories.h"

#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Catalogue.h"

namespace orders {

QStringList PropertyListNames()
{
    // The position in the result ties the parts together: "Razmer.0" is the name of list 1, whose
    // rows carry CS_N_FIELD = 1, and "Razmer.2" that of list 3.
    const tvrx::TSaveConfig ini = tvrx::TSaveConfig::Create(tvrx::DestShared, QStringLiteral("Razmer_Global"));
    return {ini.ReadString(QStringLiteral("Razmer.0"), QStringLiteral("Цвет")),
            ini.ReadString(QStringLiteral("Razmer.1"), QStringLiteral("Размер")),
            ini.ReadString(QStringLiteral("Razmer.2"), QStringLiteral("Объем"))};
}

bool TableExistsInCurrentDb(mrl::db::Database db, const QString &table)
{
    return db.catalogue().tableExists(table);
}

QString AdditionalDirectoryCaption(const QString &type, const QString &listName)
{
    return QStringLiteral("Свойства типа %1 справочник %2").arg(type, listName);
}

QString PropertyDeleteQuestion()
{
    return QStringLiteral("Удалить запись ?");
}

tvrx::SpravKindDef ProductPurposesDefinition()
{
    return *tvrx::SpravKindFor(30, {});
}

TAdditionalValues::TAdditionalValues(mrl::db::Database db, const QString &type, int number, const QString &listName)
    : m_type(type), m_number(number),
      m_list(db, QStringLiteral("SELECT CS_ID, CS_TIP_TOVR, CS_N_FIELD, CS_VALUE FROM CS_VALUES"
                                " WHERE CS_TIP_TOVR = :type AND CS_N_FIELD = :n ORDER BY CS_ID"))
{
    m_list.setObjectName(QStringLiteral("qAddSpr"));
    m_list.setUpdateTable(QStringLiteral("CS_VALUES"), {QStringLiteral("CS_ID")});
    m_list.setParam(QStringLiteral("type"), type);
    m_list.setParam(QStringLiteral("n"), number);
    // Both columns are hidden from the user, so they are filled here. Without them a new value
    // would not match the WHERE above and would be missing at the next opening.
    m_list.hooks.onNewRecord = [type, number](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("CS_TIP_TOVR")).setValue(type);
        ds.fieldByName(QStringLiteral("CS_N_FIELD")).setValue(number);
    };
    m_list.hooks.afterOpen = [listName](mrl::data::DataSet &ds) {
        // Only the value stays visible, compared without regard to case as databases may report
        // column names differently. With an empty listName the column keeps its own label.
        for (mrl::data::Field *f : ds.fields())
            f->setVisible(f->name().compare(QLatin1String("CS_VALUE"), Qt::CaseInsensitive) == 0);
        if (!listName.isEmpty())
            ds.fieldByName(QStringLiteral("CS_VALUE")).setDisplayLabel(listName);
    };
    // Comes last, as the parameters and afterOpen must be in place before the select runs.
    m_list.open();
}

TProductEquivalentsList::TProductEquivalentsList(mrl::db::Database db)
    : m_list(db, QStringLiteral("SELECT PE_ID, PE_NAME FROM CRM_PRODUCT_EQUIVALENT ORDER BY PE_NAME"))
{
    m_list.setObjectName(QStringLiteral("qProductEquivalents"));
    m_list.setUpdateTable(QStringLiteral("CRM_PRODUCT_EQUIVALENT"), {QStringLiteral("PE_ID")});
    m_list.hooks.beforePost = [](mrl::data::DataSet &ds) {
        // Throwing here stops the post, so the row stays in edit and nothing is written. A name
        // made of spaces counts as empty.
        if (ds.fieldByName(QStringLiteral("PE_NAME")).asString().trimmed().isEmpty())
            throw mrl::Error(QStringLiteral("Не задано название группы эквивалентов"));
    };
    m_list.hooks.afterOpen = [](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("PE_ID")).setVisible(false);
        ds.fieldByName(QStringLiteral("PE_NAME")).setDisplayLabel(QStringLiteral("Название"));
    };
    m_list.open();
}

} // namespace orders
