/*
 * Wires the two menu actions to the installed entries generator. Both go through one lambda that
 * makes the entries and reports the count: the first passes the current id, the second the page
 * number after a confirmation.
 */
#include "tvrx_cs/registers/RegisterEntryItems.h"

#include "client/AccountingEntries.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tvrx {

void ConnectRegisterEntryItems(QAction *one, QAction *all, QWidget *parent, TRegisterEntrySource source)
{
    // Checked once, here: a generator installed later does not bring the items up. run fetches it
    // again at each click, so it has to stay installed while the items can be used.
    const bool on = AccountingEntries() != nullptr;
    for (QAction *a : {one, all}) {
        a->setVisible(on);
        a->setEnabled(on);
    }
    if (!on)
        return;
    auto run = [source](int mode, int number) {
        mrl::db::Database db = source.database();
        const int count = AccountingEntries()->MakeEntries(db, {}, mode, number);
        MessageDlg(EntriesPreparedMessage(count), TMsgKind::Information, QMessageBox::Ok);
    };
    QObject::connect(one, &QAction::triggered, parent, [source, run] {
        const int id = source.currentId();
        // An empty register gives 0, which only sounds the alarm.
        if (id <= 0) {
            BeepAlarm();
            return;
        }
        run(source.documentMode, id);
    });
    QObject::connect(all, &QAction::triggered, parent, [source, run] {
        const QString question = QStringLiteral("Вы хотите передать бухгалтерские операции для\r       отобранных ")
                                 + QString::fromUtf8(source.selectionWord) + QStringLiteral(" документов?");
        if (MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        run(source.selectionMode, source.page());
    });
    // Archived documents give no entries.
    if (source.archive) {
        // Asked at each opening of the menu, as the view can change meanwhile. An action whose
        // parent is not a menu keeps its visibility.
        if (auto *menu = qobject_cast<QMenu *>(one->parent()))
            QObject::connect(menu, &QMenu::aboutToShow, one, [one, source] { one->setVisible(!source.archive()); });
    }
}

} // namespace tvrx
