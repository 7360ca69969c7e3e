#include "tvrx_cs/shell/FrmProp.h"

#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FieldSetup.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

QTreeWidget *listView(QWidget *parent, const QStringList &headers, const QList<int> &widths)
{
    auto *view = new QTreeWidget(parent);
    view->setRootIsDecorated(false);
    view->setHeaderLabels(headers);
    for (int i = 0; i < widths.size(); ++i)
        view->header()->resizeSection(i, widths[i]);
    return view;
}

bool isFloat(const mrl::data::Field &f)
{
    return f.type() == mrl::data::FieldType::Float || f.type() == mrl::data::FieldType::Currency;
}

} // namespace

TFrmProp::TFrmProp(const mrl::data::DataSet &dataSet, const QString &filtersText, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_pages(new QTabWidget(this)),
      m_values(listView(this, {QStringLiteral("Поле"), QStringLiteral("Заголовок"), QStringLiteral("Значение"),
                               QStringLiteral("Индекс(видимость)"), QStringLiteral("Формат")},
                        {150, 150, 150, 150, 500})),
      m_params(listView(this, {QStringLiteral("Название"), QStringLiteral("Тип"), QStringLiteral("Значение")}, {100, 50, 500})),
      m_sql(new QPlainTextEdit(this)), m_filters(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Свойства"));
    m_sql->setReadOnly(true);
    m_filters->setReadOnly(true);

    // The visible fields first, then the hidden ones, each in field order.
    const QList<mrl::data::Field *> fields = dataSet.fields();
    for (bool visible : {true, false})
        for (const mrl::data::Field *f : fields) {
            if (f->isVisible() != visible)
                continue;
            const QString format = visible && isFloat(*f) ? f->displayFormat() : QString();
            new QTreeWidgetItem(m_values, {QStringLiteral("%1 %2").arg(f->name(), FieldTypeText(*f)), f->displayLabel(),
                                           dataSet.isActive() && !dataSet.isEmpty() ? f->asString() : QString(),
                                           QStringLiteral("%1(%2)").arg(f->index()).arg(visible ? QStringLiteral(" вид.") : QStringLiteral(" невид.")),
                                           format});
        }

    auto *sqlPage = new QWidget(this);
    auto *sqlLayout = new QVBoxLayout(sqlPage);
    if (const auto *query = dynamic_cast<const mrl::data::SqlDataSet *>(&dataSet)) {
        for (auto it = dataSet.params().constBegin(); it != dataSet.params().constEnd(); ++it)
            new QTreeWidgetItem(m_params, {it.key(), ParamTypeName(it.value()), it.value().toString()});
        m_sql->setPlainText(query->sql());
    } else {
        m_sql->setPlainText(QStringLiteral("Нет данных"));
    }
    sqlLayout->addWidget(m_params);
    sqlLayout->addWidget(m_sql);
    m_filters->setPlainText(filtersText);

    m_pages->addTab(m_values, QStringLiteral("Значение"));
    m_pages->addTab(sqlPage, QStringLiteral("Sql"));
    m_pages->addTab(m_filters, QStringLiteral("Отборы"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(800, 400);
}

void ShowDataSetProperties(const mrl::data::DataSet &dataSet, const QString &filtersText)
{
    TFrmProp form(dataSet, filtersText);
    ExecModal(form);
}

} // namespace tvrx
