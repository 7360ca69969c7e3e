/*
 * Runs the reference book of goods kinds by fitting the generic window with its own data set,
 * commands and buttons. ChooseVidTovr gives the list fixed fields, lets a hook compose the real
 * statement at each opening, and replaces the window's add, edit and delete handlers with local
 * functions. These share the list, the window and the set of kinds removed during this showing,
 * all of which live on the stack until the modal loop ends.
 */
#include "tvrx_cs/catalogue/VidTovrBook.h"

#include "tvrx_cs/catalogue/VidTovrEdit.h"
#include "tvrx_cs/catalogue/model/BooksVidTovr.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QSet>

namespace tvrx {

namespace {

// The list's fields from the table's own columns: same kind and size, the
// column as name and origin, at most 30 characters wide on the screen.
void vidTovrBookFields(mrl::data::SqlDataSet &list, const mrl::db::Database &db)
{
    // The condition 1=0 yields no rows but still delivers the columns, which is all that is needed
    // here.
    mrl::data::SqlDataSet probe(db, QStringLiteral("SELECT * FROM VID_TOVR_PR WHERE 1=0"));
    probe.open();
    const QStringList allowed = VidTovrPrColumns(db); // refuses names that are no plain identifiers
    for (const mrl::data::Field *f : probe.fields()) {
        if (!allowed.contains(f->name(), Qt::CaseInsensitive))
            continue;
        mrl::data::Field &field = list.addField(f->name(), f->type(), f->size());
        field.setOrigin(QStringLiteral("VID_TOVR_PR"), f->name());
        // Limits the width on screen only; the field keeps its full size.
        if (field.displayWidth() > 30)
            field.setDisplayWidth(30);
    }
}

} // namespace

QString ChooseVidTovr(bool choose, QWidget *parent)
{
    const mrl::db::Database db = GetFreeDatabase();
    // A placeholder statement without rows; the beforeOpen hook replaces it before data is read.
    mrl::data::SqlDataSet list(db, QStringLiteral("SELECT * FROM VID_TOVR_PR WHERE 1=0"));
    list.setObjectName(QStringLiteral("QueryVidTovrEP"));
    vidTovrBookFields(list, db);
    // Kinds deleted in this showing leave the list (their property rows stay).
    QSet<QString> removed;
    // Captures the set by reference, so later additions and removals count without building a new
    // function.
    const auto notRemoved = [&removed](const mrl::data::RowView &row) {
        return !removed.contains(row.value(QStringLiteral("VID_TOVR")).toString());
    };
    list.setFilter(notRemoved);
    list.setFiltered(true);

    // Declared after the list and so destroyed before it: the window never outlives the data set
    // it was given.
    TExPropVidTovrSprFrm window(parent);
    window.ModalMode = true;
    window.setWindowTitle(QStringLiteral("Справочник видов товара"));
    window.SetMasterDataSet(&list);
    window.SectionName = QStringLiteral("EP_VT");
    window.GroupBox1()->hide();
    // Composing at each opening means the list follows the scheme the window holds at that moment.
    list.hooks.beforeOpen = [&window](mrl::data::DataSet &ds) {
        static_cast<mrl::data::SqlDataSet &>(ds).setSql(
            ComposeSchemeSelect(QStringLiteral("SELECT * FROM VID_TOVR_PR WHERE 0=0"), window.Scheme(), ds,
                                QStringLiteral("VID_TOVR")));
    };

    // Returns an empty string when the list is closed or has no rows; edit and delete take that as
    // nothing to do.
    auto currentKind = [&list] {
        return list.isActive() && !list.isEmpty() ? list.fieldByName(QStringLiteral("VID_TOVR")).asString()
                                                  : QString();
    };
    // Refreshing may move the current row, so the kind just worked on is looked up again by its
    // key.
    auto reload = [&window, &list](const QString &kind) {
        window.Refresh();
        if (!kind.isEmpty())
            list.locate(QStringLiteral("VID_TOVR"), kind);
    };
    auto addKind = [&, db] {
        QString answer;
        if (!InputQuery(QStringLiteral("Ввод доп.свойств"), QStringLiteral("Вид товара:"), answer))
            return;
        // Kinds are stored trimmed and in capitals: " wood " becomes "WOOD". Blank input ends the
        // command without a message.
        answer = answer.trimmed().toUpper();
        if (answer.isEmpty())
            return;
        try {
            AddVidTovr(db, answer);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
            return;
        }
        // A kind deleted and then added again in the same showing must pass the filter, so it
        // leaves the set before the list is reloaded.
        removed.remove(answer);
        // The kind has already been added here; cancelling the card only skips the reload and does
        // not take the kind back.
        if (EditVidTovrProps(answer, &list, &window))
            reload(answer);
    };
    auto editKind = [&] {
        const QString kind = currentKind();
        if (!kind.isEmpty() && EditVidTovrProps(kind, &list, &window))
            reload(kind);
    };
    auto deleteKind = [&, db] {
        const QString kind = currentKind();
        if (kind.isEmpty())
            return;
        if (MessageDlg(QStringLiteral("Удалить ") + kind + u'?', TMsgKind::Confirmation,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        try {
            DeleteVidTovr(db, kind);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
            return;
        }
        // Reached only when DeleteVidTovr did not throw, so a refused deletion keeps its row in
        // the list.
        removed.insert(kind);
        list.setFilter(notRemoved);
    };

    window.ReplaceClick(window.ButtonAdd(), addKind);
    window.ReplaceClick(window.ButtonDel(), deleteKind);
    for (const char *item : {"N10", "N11"}) {
        QAction *a = window.Item(QString::fromLatin1(item));
        // Drops the handlers the menu item already has; otherwise they would run in addition to
        // the ones connected below.
        a->disconnect();
        a->setVisible(true);
    }
    QObject::connect(window.Item(QStringLiteral("N10")), &QAction::triggered, &window, addKind);
    QObject::connect(window.Item(QStringLiteral("N11")), &QAction::triggered, &window, deleteKind);
    window.ButtonS(1)->setText(QStringLiteral("Корр"));
    window.ButtonS(1)->show();
    window.ReplaceClick(window.ButtonS(1), editKind);
    if (choose) {
        window.ButtonS(4)->setText(QStringLiteral("Выбор"));
        window.ButtonS(4)->show();
        window.ReplaceClick(window.ButtonS(4), [&window] { window.accept(); });
    }
    window.PanelButEdit()->show();

    // Title, data set, section, hook and buttons are all in place before Setup, so whatever it
    // opens already uses them.
    window.Setup();
    if (ExecModal(window) != QDialog::Accepted)
        return {};
    // The list is still alive after the window closes, so its current row gives the choice.
    return currentKind();
}

} // namespace tvrx
