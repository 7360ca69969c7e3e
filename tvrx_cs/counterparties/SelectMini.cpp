/*
 * Runs a query and lets the user pick one row of its result in a small modal grid. SelectFromQuery
 * creates the form, opens the query on the form's own data set before the window is shown, and
 * passes the chosen row back through its reference and pointer arguments. ChooseGoodsName is the
 * same path with fixed captions. The data set lives inside the form, so the results are copied out
 * as text before the form goes out of scope.
 */
#include "tvrx_cs/counterparties/SelectMini.h"

#include "tvrx_cs/counterparties/model/QueryChooser.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TSelectMiniForm::TSelectMiniForm(QWidget *parent) : QDialog(parent), m_query(GetFreeDatabase(), QString())
{
    setObjectName(QStringLiteral("SelectMiniForm"));
    setWindowTitle(QStringLiteral("Выбор"));
    setMinimumSize(270, 200);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setAutoSize(true);
    m_grid->installEventFilter(this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_search = new QPushButton(QStringLiteral("Поиск"), this);
    m_search->setObjectName(QStringLiteral("BtnSearch"));
    // Buttons in a dialog are auto-default and take over Enter when focused. With that off here,
    // Enter stays with OK.
    m_search->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_search);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QPushButton::clicked, this, [this] { mrl::ui::SearchGrid(*m_grid); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });
    resize(420, 300);
}

bool TSelectMiniForm::eventFilter(QObject *watched, QEvent *event)
{
    // The modifiers are compared for equality, so Ctrl+Shift+F is not taken. Returning true keeps
    // the grid from also handling the key.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            mrl::ui::SearchGrid(*m_grid);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool SelectFromQuery(const QString &caption, const QString &sql, const QString &keyColumn, const QStringList &captions,
                     const QList<int> &widths, QString &value, QStringList *list, QWidget *parent)
{
    TSelectMiniForm form(parent);
    form.setWindowTitle(caption);
    mrl::data::SqlDataSet &q = form.query();
    q.setSql(sql);
    q.open();
    if (q.isEmpty()) {
        ShowInfo(QStringLiteral("Данные отсутствуют"));
        return false;
    }
    // Both lists may be shorter than the row: columns past their end keep the label and width they
    // had.
    for (int i = 0; i < q.fieldCount(); ++i) {
        if (i < captions.size())
            q.field(i).setDisplayLabel(captions.at(i));
        if (i < widths.size())
            q.field(i).setDisplayWidth(widths.at(i));
    }
    form.grid()->setDataSet(&q);
    q.first();
    if (!keyColumn.isEmpty() && !value.isEmpty() && q.findField(keyColumn))
        q.locate(keyColumn, value);
    if (ExecModal(form) != QDialog::Accepted || q.isEmpty())
        return false;
    // With no key column, or one the result lacks, value stays as it was and the call still
    // returns true; list is then the way to learn the choice.
    if (mrl::data::Field *key = keyColumn.isEmpty() ? nullptr : q.findField(keyColumn))
        value = key->asString();
    if (list) {
        list->clear();
        for (int i = 0; i < q.fieldCount(); ++i)
            *list << q.field(i).asString();
    }
    return true;
}

bool ChooseGoodsName(const QString &condition, QString &name, QWidget *parent)
{
    // name serves both ways: it positions the grid at the start and receives the chosen NAME_ARTIC
    // on OK.
    return SelectFromQuery(QStringLiteral("Выбор товара"), GoodsNameChooserSql(condition), QStringLiteral("NAME_ARTIC"),
                           {QStringLiteral("Наименование")}, {50}, name, nullptr, parent);
}

} // namespace tvrx
