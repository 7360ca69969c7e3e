/*
 * Runs modal dialogs that edit one data set each through a toolbar and a grid. The base class
 * builds the widgets and does the editing; each derived dialog owns its list and hands it over
 * with Attach in its constructor. The Show functions keep the dialog on the stack until it closes.
 * From the goods types a context menu leads on to the value lists of the current type. A post or
 * delete refused with mrl::Error is shown and the dialog stays open.
 */
#include "orders/catalog/PropertyDirectoriesWindows.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace orders {

TPropertyDialog::TPropertyDialog(QWidget *parent, bool askBeforeDelete) : QDialog(parent), m_ask(askBeforeDelete)
{
    auto *tools = new QToolBar(this);
    tools->addAction(QStringLiteral("Добавить"), this, &TPropertyDialog::Add);
    tools->addAction(QStringLiteral("Сохранить"), this, &TPropertyDialog::Save);
    tools->addAction(QStringLiteral("Удалить"), this, &TPropertyDialog::Delete);
    tools->addAction(QStringLiteral("Выход"), this, &QDialog::accept);
    m_grid = new mrl::ui::DataGrid(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_grid);
    resize(480, 360);
}

// Derived constructors call this from their body, since the base is built before the member that
// holds the list. The pointer is not owned, and Add, Save and Delete use it unchecked, so it must
// be set before the toolbar can be used.
void TPropertyDialog::Attach(mrl::data::DataSet &list)
{
    m_list = &list;
    m_grid->setDataSet(&list);
}

void TPropertyDialog::Add()
{
    m_list->append();
    m_grid->setFocus();
}

void TPropertyDialog::Save()
{
    if (!m_list->isEditing())
        return;
    try {
        m_list->post();
    } catch (const mrl::Error &e) {
        // The row stays in edit for the user to correct.
        tvrx::ShowError(e.message());
    }
}

void TPropertyDialog::Delete()
{
    if (m_list->isEmpty())
        return;
    // Without m_ask, as for the equivalence groups, the row is deleted at once.
    if (m_ask && tvrx::MessageDlg(PropertyDeleteQuestion(), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
                     != QMessageBox::Yes)
        return;
    try {
        m_list->deleteRecord();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

// "Выход" comes here through accept, Esc and the window's close button through reject, so no way
// of closing skips the post. There is no way to close and drop a pending edit.
void TPropertyDialog::done(int result)
{
    // Closing posts a pending edit; a refused one keeps the dialog open.
    if (m_list && m_list->isEditing()) {
        try {
            m_list->post();
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
            return;
        }
    }
    QDialog::done(result);
}

TedNaznTov::TedNaznTov(mrl::db::Database db, QWidget *parent)
    : TPropertyDialog(parent, true), m_db(db),
      m_book(std::make_unique<tvrx::TSpravBook>(db, ProductPurposesDefinition())), m_names(PropertyListNames())
{
    setObjectName(QStringLiteral("edNaznTov"));
    setWindowTitle(QStringLiteral("Назначение товаров"));
    m_book->open();
    Attach(m_book->dataSet());
    if (TableExistsInCurrentDb(db, QStringLiteral("CS_VALUES"))) {
        m_menu = new QMenu(this);
        // Menu positions count from 0 and list numbers from 1: the first name opens list 1, the
        // third list 3.
        for (int i = 0; i < m_names.size(); ++i)
            m_menu->addAction(m_names.at(i), this, [this, i] { OpenList(i + 1); });
        Grid().setContextMenuPolicy(Qt::CustomContextMenu);
        // The grid gives the click in viewport coordinates, so the viewport has to map it; mapping
        // by the grid itself would shift the menu by the header.
        connect(&Grid(), &QWidget::customContextMenuRequested, this,
                [this](const QPoint &at) { m_menu->popup(Grid().viewport()->mapToGlobal(at)); });
    } else {
        Grid().setContextMenuPolicy(Qt::NoContextMenu);
    }
}

TedNaznTov::~TedNaznTov() = default;

void TedNaznTov::OpenList(int number)
{
    const QString type = m_book->currentValue();
    // With no current type there is nothing to list, and the range check keeps the index number -
    // 1 valid.
    if (type.isEmpty() || number < 1 || number > m_names.size())
        return;
    ShowAdditionalDirectory(m_db, type, m_names.at(number - 1), number, this);
}

TedAddSpr::TedAddSpr(mrl::db::Database db, const QString &type, const QString &listName, int number, QWidget *parent)
    : TPropertyDialog(parent, true), m_values(db, type, number, listName)
{
    setObjectName(QStringLiteral("edAddSpr"));
    setWindowTitle(AdditionalDirectoryCaption(type, listName));
    Attach(m_values.List());
}

TfProductEquivalents::TfProductEquivalents(mrl::db::Database db, QWidget *parent)
    : TPropertyDialog(parent, false), m_groups(db)
{
    setObjectName(QStringLiteral("fProductEquivalents"));
    setWindowTitle(QStringLiteral("Группы эквивалентов"));
    Attach(m_groups.List());
}

void ShowProductPurposes(mrl::db::Database db, QWidget *parent)
{
    TedNaznTov dialog(std::move(db), parent);
    tvrx::ExecModal(dialog);
}

void ShowAdditionalDirectory(mrl::db::Database db, const QString &type, const QString &listName, int number, QWidget *parent)
{
    TedAddSpr dialog(std::move(db), type, listName, number, parent);
    tvrx::ExecModal(dialog);
}

void ShowProductEquivalents(mrl::db::Database db, QWidget *parent)
{
    TfProductEquivalents dialog(std::move(db), parent);
    tvrx::ExecModal(dialog);
}

} // namespace orders
