/*
 * Builds the register's add-in button and runs the add-in behind a menu item. The menu is filled
 * once, at creation, with copies of the configured items of one type; a click hands the copy to
 * RunRegisterAddIn, which reads the item's description to choose between making transfers through
 * a server procedure and invoking a processing add-in. Rows, current key and filter come from the
 * register's callbacks during the run, so it works on the state of that moment. An mrl::Error
 * thrown on the way ends as a message in RunRegisterAddIn.
 */
#include "tvrx_cs/registers/RegisterAddInMenu.h"

#include "tvrx_cs/catalogue/GetSclad.h"
#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Procedure.h"

#include <QDir>
#include <optional>
#include <QMenu>
#include <QPushButton>

namespace tvrx {

namespace {

// Loads the add-in's library to see that it is there; it is not called.
void checkAddInLoads(const TAddInCollectionItem &item)
{
    // Declaration order matters: locals are destroyed in reverse, so the wrapper goes first, while
    // the host and the collection it was given still exist.
    TAddInCollection unused(AddInTypeRegistry());
    const TAddInRef<IMrlAddInHostInfo> host((new TAddInInfo(unused, item.dllName))->Interface());
    TaddInWrapper wrapper(item.dllName, item.initData, ProgramAddInFolders(), host.get());
}

void makeTransfers(QWidget *window, const TAddInCollectionItem &item, const TRegisterAddInSource &source, bool all)
{
    // Comes first, so an error thrown here reaches RunRegisterAddIn before a document is looked up
    // or a warehouse asked for.
    checkAddInLoads(item);
    mrl::db::Database db = source.connection();
    // For a single transfer the key set holds just the current row's key, so both variants go
    // through the same lookup.
    const TRegisterKeys keys = all ? source.keys() : TRegisterKeys{{}, {}, {source.current()}};
    QList<int> documents = TransferDocuments(db, keys, source.payments);
    // An empty register has the current key 0; dropping zeros turns that case into the message
    // below instead of a transfer of document 0.
    documents.removeAll(0);
    if (documents.isEmpty()) {
        ShowInfo(QStringLiteral("Нет документов для перемещения"));
        return;
    }
    const int target = ChooseScladDlg(0, false, false, window, QStringLiteral("Выберите склад для перемещения"));
    // No warehouse chosen: nothing has been changed yet, so the run simply ends.
    if (target <= 0)
        return;
    QVariantList ids;
    for (int id : documents)
        ids << id;
    const mrl::db::ProcResult r =
        mrl::db::callProcedure(db, QStringLiteral("IG_GEN_PEREM"), {{"ids", ids}, {"id_sclad", target}});
    // The procedure's answer is the first cell of its first result set. Without a result set, a
    // row or a column nothing is shown.
    if (!r.resultSets.empty() && r.resultSet().rowCount() > 0 && !r.resultSet().rows[0].isEmpty())
        ShowInfo(r.resultSet().rows[0].value(0).toString());
}

// A connection for one add-in call, removed when the call ends.
class TOwnAddInConnection {
public:
    explicit TOwnAddInConnection(const mrl::db::Database &db)
    {
        static int calls = 0;
        // The running number keeps the names apart: clones of a connection named "main" become
        // "main-addin-1", "main-addin-2" and so on, even when one call starts during another.
        m_db = db.clone(QStringLiteral("%1-addin-%2").arg(db.name()).arg(++calls));
    }
    ~TOwnAddInConnection() { m_db.remove(); }
    // Copying is forbidden because each object removes its connection when destroyed; a copy would
    // remove it twice.
    TOwnAddInConnection(const TOwnAddInConnection &) = delete;
    TOwnAddInConnection &operator=(const TOwnAddInConnection &) = delete;
    mrl::db::Database db() const { return m_db; }

private:
    mrl::db::Database m_db;
};

} // namespace

void RunRegisterAddIn(QWidget *window, const TAddInCollectionItem &item, const TRegisterAddInSource &source)
{
    const TAddInRun run = AddInRunOf(item.description);
    try {
        // Transfers return before the own connection is made, so they run on the register's
        // connection even when ownConnection is set.
        if (run == TAddInRun::Transfer || run == TAddInRun::TransferAll) {
            makeTransfers(window, item, source, run == TAddInRun::TransferAll);
            return;
        }
        TProcessingCall call;
        call.item = item;
        call.folders = ProgramAddInFolders();
        call.db = source.connection();
        // Lives to the end of the try block, past InvokeProcessingAddIn, and is destroyed when an
        // exception leaves the block too.
        std::optional<TOwnAddInConnection> own;
        if (source.ownConnection) {
            own.emplace(call.db);
            call.db = own->db();
        }
        call.connectionInfo = ProgramAddInConnection();
        if (run == TAddInRun::AllKeys) {
            // The register's controls wait while its rows are collected.
            window->setEnabled(false);
            try {
                call.keys = source.keys();
            } catch (...) {
                // Enables the window after a failure of any type, then passes the exception on;
                // otherwise the register would stay locked behind the error message.
                window->setEnabled(true);
                throw;
            }
            window->setEnabled(true);
        }
        call.number = source.current ? source.current() : 0;
        call.parentWindow = intptr_t(window->winId());
        // Holds source by reference, so it may be called only while this function is running.
        call.fillParams = [&source](TNamedParam &params) {
            if (source.filter)
                SetFilterReportParams(params, source.filter());
        };
        call.inform = [](const QString &text) { ShowInfo(text); };
        InvokeProcessingAddIn(call);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

QPushButton *CreateRegisterAddInButton(QWidget *window, const QUuid &type,
                                       const std::function<bool(const QString &)> &allowed,
                                       const TRegisterAddInSource &source)
{
    auto *button = new QPushButton(QStringLiteral("Обработка"), window);
    button->setObjectName(QStringLiteral("BtnScript"));
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("pmAddIn"));
    button->setMenu(menu);

    TAddInMenuConditions c;
    // Each condition is checked only if the one before it holds: without the right, neither the
    // database nor the folder is asked, and the add-in manager is not touched.
    c.right = allowed && allowed(QStringLiteral("DO_VBSCRIPT"));
    c.configTable = c.right && source.connection().catalogue().tableExists(QStringLiteral("scl_config"));
    c.folder = c.configTable && QDir(ProgramAddInFolder()).exists();
    QList<TAddInCollectionItem> items;
    if (c.folder) {
        try {
            TAddInsManager &manager = GetAddInsManager();
            manager.SetTypeFilter(type);
            for (int i = 0; i < manager.Count(); ++i)
                items << *manager.Item(i);
            // The manager is shared, so the type filter is taken off again for its other users.
            manager.SetTypeFilter(QUuid());
        } catch (const mrl::Error &e) {
            // A configuration that cannot be read offers no add-ins; the
            // register opens all the same.
            qWarning("%s", qUtf8Printable(e.message()));
            items.clear();
        }
        c.addIns = int(items.size());
    }
    for (int i = 0; i < items.size(); ++i) {
        QAction *action = menu->addAction(items[i].description);
        action->setObjectName(QStringLiteral("AddIn%1").arg(i));
        // The item keeps its own copy: a later change of the configuration
        // does not change what it runs.
        QObject::connect(action, &QAction::triggered, window,
                         [window, item = items[i], source] { RunRegisterAddIn(window, item, source); });
    }
    // The button is created and returned in every case; when the conditions fail it is only
    // hidden, so callers can lay it out without a null check.
    button->setVisible(AddInMenuShown(c));
    return button;
}

} // namespace tvrx
