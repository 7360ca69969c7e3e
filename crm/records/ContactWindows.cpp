#include "crm/records/ContactWindows.h"

#include "crm/records/ContactEditor.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace crm {
namespace {

QString sortText(const mrl::data::DataSet &rows, const QString &field, bool desc)
{
    const mrl::data::Field *f = rows.findField(field);
    return (desc ? QStringLiteral("Cорт. по убыванию поле <") : QStringLiteral("Cорт. по возрастанию поле <")) +
           (f ? f->displayLabel() : field) + QStringLiteral(">");
}

// Runs Work; a refusal is shown, the window stays.
template <class F>
void guarded(F work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

QStatusBar *statusBar(QWidget *parent, QLabel *&first, QLabel *&second)
{
    auto *bar = new QStatusBar(parent);
    first = new QLabel(parent);
    first->setMinimumWidth(300);
    second = new QLabel(parent);
    second->setMinimumWidth(300);
    bar->addWidget(first);
    bar->addWidget(second);
    return bar;
}

} // namespace

TfContactRegister::TfContactRegister(TCrmSession &session, bool history, QWidget *parent)
    : QWidget(parent), m_session(session), m_history(history)
{
    setObjectName(history ? QStringLiteral("TfHistory") : QStringLiteral("TfContacts"));
    setWindowTitle(history ? QStringLiteral("История контактов") : QStringLiteral("Контакты"));
    m_register = std::make_unique<TContactRegister>(history, session.Otbors(), session.Db(), session.Rights(),
                                                    TContactDefaults::Load(session.Db(), session.Store()));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    QAction *edit = tools->addAction(QStringLiteral("Коррекция "), this, &TfContactRegister::EditCurrent);
    edit->setShortcut(Qt::Key_F4);
    QAction *remove = tools->addAction(QStringLiteral("Удаление"), this, &TfContactRegister::DeleteCurrent);
    remove->setShortcut(Qt::CTRL | Qt::Key_Delete);
    if (!history)
        tools->addAction(QStringLiteral("Перенести в историю"), this, &TfContactRegister::MoveToHistory);
    tools->addAction(QStringLiteral("Обновить"), this, [this] { guarded([this] { m_register->Rebuild(); refresh(); }); });
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);
    layout->addWidget(statusBar(this, m_sortLabel, m_countLabel));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfContactRegister::EditCurrent);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const mrl::data::Field *f = m_grid->fieldAt(column))
            guarded([&] {
                if (m_register->SortBy(f->name()))
                    refresh();
            });
    });
    m_register->LoadSort(session.Store());
    m_register->OnRebuilt = [this] { refresh(); };
    guarded([this] { m_register->Rebuild(); });
    m_grid->setDataSet(&m_register->Rows());
    refresh();
}

TfContactRegister::~TfContactRegister()
{
    m_register->SaveSort(m_session.Store());
}

void TfContactRegister::refresh()
{
    m_grid->setDataSet(&m_register->Rows());
    setWindowTitle(m_register->Caption().trimmed());
    m_sortLabel->setText(sortText(m_register->Rows(), m_register->SortField(), m_register->Descending()));
    m_countLabel->setText(QStringLiteral("Записей : ") + QString::number(m_register->Rows().recordCount()));
}

void TfContactRegister::EditCurrent()
{
    TContactQuery &rows = m_register->Rows();
    if (rows.isEmpty())
        return;
    const int creator = rows.fieldByName(QStringLiteral("CN_CREATE_US_ID")).asInteger();
    const bool allowed = creator == m_session.UserId() || m_session.Rights().HasRight(7);
    guarded([&] {
        if (m_history)
            TfContactsEdit::EditHistoryContact(m_session, static_cast<TQueryHistory &>(rows), allowed, this);
        else
            TfContactsEdit::EditPlannedContact(m_session, static_cast<TQueryContacts &>(rows), allowed, this);
    });
}

void TfContactRegister::DeleteCurrent()
{
    TContactQuery &rows = m_register->Rows();
    if (rows.isEmpty())
        return;
    const QString question = m_history ? QStringLiteral("Удалить запись в истории контактов?") : QStringLiteral("Удалить контакт?");
    if (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    guarded([&] { rows.deleteRecord(); });
    refresh();
}

void TfContactRegister::MoveToHistory()
{
    TContactQuery &rows = m_register->Rows();
    if (m_history || rows.isEmpty())
        return;
    guarded([&] {
        MoveContactToHistory(static_cast<TQueryContacts &>(rows));
        m_register->Rebuild();
    });
    refresh();
}

TfContactPeople::TfContactPeople(TCrmSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("TfContactPeople"));
    setWindowTitle(QStringLiteral("Контактные лица"));
    m_register = std::make_unique<TContactPeopleRegister>(session.Otbors(), session.Db());
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    QAction *remove = tools->addAction(QStringLiteral("Удаление"), this, [this] {
        if (m_register->Rows().isEmpty() ||
            tvrx::MessageDlg(QStringLiteral("Удалить контактное лицо?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) !=
                QMessageBox::Ok)
            return;
        guarded([this] { m_register->Rows().deleteRecord(); });
        refresh();
    });
    remove->setShortcut(Qt::CTRL | Qt::Key_Delete);
    tools->addAction(QStringLiteral("Обновить"), this, [this] { guarded([this] { m_register->Rebuild(); refresh(); }); });
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid, 1);
    QLabel *sort = nullptr;
    layout->addWidget(statusBar(this, sort, m_countLabel));
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, sort](int column) {
        if (const mrl::data::Field *f = m_grid->fieldAt(column))
            guarded([&] {
                if (m_register->SortBy(f->name())) {
                    sort->setText(sortText(m_register->Rows(), m_register->SortField(), m_register->Descending()));
                    refresh();
                }
            });
    });
    m_register->LoadSort(session.Store());
    m_register->OnRebuilt = [this] { refresh(); };
    guarded([this] { m_register->Rebuild(); });
    sort->setText(sortText(m_register->Rows(), m_register->SortField(), m_register->Descending()));
    refresh();
}

TfContactPeople::~TfContactPeople()
{
    m_register->SaveSort(m_session.Store());
}

void TfContactPeople::refresh()
{
    m_grid->setDataSet(&m_register->Rows());
    setWindowTitle(m_register->Caption().trimmed());
    m_countLabel->setText(QStringLiteral("Записей : ") + QString::number(m_register->Rows().recordCount()));
}

} // namespace crm
