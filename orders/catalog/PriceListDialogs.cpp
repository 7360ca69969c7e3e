/*
 * Opens two modal windows of the catalog: the price import settings, which get a host object for
 * the add-ins, and an editable list of names. Both work on the caller's database and return only
 * once their window is closed, so the objects they use can live in the function itself.
 */
#include "orders/catalog/PriceListDialogs.h"
#include "orders/catalog/model/NameBooks.h"

#include "AddIn/SharedAddIns.h"
#include "clientui/MessageDlg.h"
#include "clientui/PriceImportSetup.h"
#include "clientui/ProductGroupTree.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>
#include <QVBoxLayout>

namespace orders {

void ShowPriceImportSettings(mrl::db::Database db, const QStringList &connection, QWidget *parent)
{
    auto *host = new tvrx::TProgramAddInInfo(connection, db, nullptr, QString(), [](const QString &text) { tvrx::ShowInfo(text); });
    // The host is made with new and never deleted here: this reference holds it through its
    // interface. It is declared before the window and so is released after it.
    const tvrx::TAddInRef<IMrlAddInHostInfo> held(host->Interface());
    tvrx::TvwPriceImports window(db, tvrx::ConfiguredPriceReaders(db), tvrx::TAddInFolders({}, QStringLiteral("exp")), held.get(),
                                 parent);
    tvrx::ExecModal(window);
}

void ShowNameBook(mrl::db::Database db, int book, QWidget *parent)
{
    // Book 0 is the price names, any other number the manufacturers.
    TNameBookDM dm(db, book == 0 ? TNameBook::PriceNames : TNameBook::Manufacturers);
    QDialog window(parent);
    window.setWindowTitle(dm.Caption());
    auto *tools = new QToolBar(&window);
    auto *grid = new mrl::ui::DataGrid(&window);
    grid->setDataSet(&dm.Rows());
    // Wraps an action so that a refusal is shown to the user and the window stays open. The action
    // is copied into the slot, as step's argument is gone by the time of a click.
    const auto step = [&](const std::function<void()> &f) { return [f] { tvrx::RunShowingRefusal(f); }; };
    QObject::connect(tools->addAction(QStringLiteral("Добавить")), &QAction::triggered, &window, step([&] { dm.Rows().append(); }));
    QObject::connect(tools->addAction(QStringLiteral("Сохранить")), &QAction::triggered, &window, step([&] {
                         // Posting makes sense only with a record being edited or added.
                         if (dm.Rows().state() == mrl::data::DataSetState::Edit || dm.Rows().state() == mrl::data::DataSetState::Insert)
                             dm.Rows().post();
                     }));
    QObject::connect(tools->addAction(QStringLiteral("Удалить")), &QAction::triggered, &window, step([&] {
                         // An empty list has no current record to delete.
                         if (dm.Rows().rowCount() > 0)
                             dm.Rows().deleteRecord();
                     }));
    QObject::connect(tools->addAction(QStringLiteral("Выход")), &QAction::triggered, &window, &QDialog::accept);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(tools);
    layout->addWidget(grid);
    window.resize(420, 480);
    tvrx::ExecModal(window);
    // The grid lets go of the rows before they and the window are destroyed.
    grid->setDataSet(nullptr);
}

} // namespace orders
