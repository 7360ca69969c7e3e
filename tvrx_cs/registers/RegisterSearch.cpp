/*
 * Connects the journal and the two registers to the shared search. RegisterRegisterSearches stores
 * one function per target that finds the window's data set when asked, and adds the
 * "JournalSearch" operation. That operation leads to ShowSearchDialog, which either opens the
 * article search directly or goes through PopupSearchMenu. The popup records the chosen target in
 * the shared SearchTarget() before the menu opens.
 */
#include "tvrx_cs/registers/RegisterSearch.h"

#include "tvrx_cs/dialogs/Searching.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataSet.h"
#include "platform/data/SqlDataSet.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace tvrx {

void PopupSearchMenu(int target, const QPoint &pos, bool withArticle)
{
    SearchTarget() = target;
    TForm512 *main = MainForm();
    QMenu *menu = main ? main->menu(QStringLiteral("PopupMenuSearch")) : nullptr;
    if (!menu)
        return;
    QAction *article = main->menuItem(QStringLiteral("MenuItem3"));
    if (article) {
        article->setVisible(withArticle);
        // popup() returns while the menu is still open, so the item can't be shown again after
        // that call; the hide signal does it. The connection fires once, otherwise each opening
        // would add another.
        if (!withArticle)
            QObject::connect(menu, &QMenu::aboutToHide, article, [article] { article->setVisible(true); },
                             Qt::SingleShotConnection);
    }
    menu->popup(pos);
}

void ShowSearchDialog(TForm102 &journal)
{
    QAction *report = journal.menuItem(QStringLiteral("N64"));
    if (report && report->isChecked() && SearchSourceOf(stMoveReport).data) {
        ShowSearchDialog(stMoveReport, skArticle, &journal);
        return;
    }
    // A child's frame is given in its parent's coordinates, hence the mapping to the screen below.
    // A frame at 100, 50 sized 800 by 600 gives the corner 850, 600.
    const QRect r = journal.frameGeometry();
    const QPoint corner(r.left() + r.width() - 50, r.top() + r.height() - 50);
    QWidget *parent = journal.parentWidget();
    PopupSearchMenu(stJournal, parent ? parent->mapToGlobal(corner) : corner, true);
}

namespace {

// The register's calculated columns stay off while the search walks it.
std::function<void(bool)> calculatedColumnsSwitch(mrl::data::DataSet &ds)
{
    // The hook is held through a shared pointer so that copies of the returned function share it.
    // Calls must alternate, off then on: a second off would replace the held hook with the empty
    // one. The data set is captured by reference and must outlive the function.
    auto held = std::make_shared<mrl::data::DataSet::Hook>();
    return [&ds, held](bool on) {
        if (!on) {
            *held = std::exchange(ds.hooks.onCalcFields, {});
        } else if (*held) {
            ds.hooks.onCalcFields = std::exchange(*held, {});
        }
    };
}

} // namespace

void RegisterRegisterSearches()
{
    // The window is looked up at each call, so one opened later is found and a missing one yields
    // an empty source.
    SetSearchSource(stJournal, [] {
        TForm102 *journal = JournalWindow();
        return journal ? TSearchSource{.data = journal->lines()} : TSearchSource{};
    });
    SetSearchSource(stDocRegister, [] {
        TForm100 *docs = DocRegisterWindow();
        if (!docs)
            return TSearchSource{};
        mrl::data::DataSet &ds = docs->listData();
        return TSearchSource{.data = &ds, .costly = calculatedColumnsSwitch(ds)};
    });
    SetSearchSource(stPayRegister, [] {
        TForm101 *pays = PaymentRegisterWindow();
        return pays ? TSearchSource{.data = &pays->listData()} : TSearchSource{};
    });
    RegisterMenuOperation(QStringLiteral("JournalSearch"), [](const TMenuCall &call) {
        // An argument that is not a TForm102 casts to null, and the operation then does nothing.
        TForm102 *journal = call.args.isEmpty() ? JournalWindow() : qobject_cast<TForm102 *>(call.args[0].value<QObject *>());
        if (journal)
            ShowSearchDialog(*journal);
        return QVariant();
    });
}

} // namespace tvrx
