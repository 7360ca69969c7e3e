/*
 * Builds the context menu of a payment number box from the numbering stored in the database and
 * carries out its choices. A right click on the box fetches the database and the page's context
 * and makes a new menu, whose items hold copies of what was read. Choosing a method or the counter
 * switch goes through applyMethod, which writes both settings together, and the value item goes
 * through setCounterValue. Nothing is kept between popups, so a change shows when the menu is next
 * opened.
 */
#include "tvrx_cs/payments/PaymentNumberingMenu.h"

#include "tvrx_cs/catalogue/GetSclad.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/payments/model/PaymentNumbering.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "platform/base/Errors.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

namespace tvrx {

namespace {

const QString kNumberingRightCode = QStringLiteral("N117");

void applyMethod(mrl::db::Database db, int method, bool byCounter)
{
    if (!AskFunctionAllowed(kNumberingRightCode))
        return;
    if (AskEntry({PaymentNumberingQuestion(method, byCounter), TPromptKind::Confirmation, {AnswerOk, AnswerCancel}}) !=
        AnswerOk)
        return;
    SetPaymentNumbering(db, method, byCounter);
}

void setCounterValue(QWidget *parent, mrl::db::Database db, const TPaymentNumberingContext &c)
{
    const TPaymentNumbering n = ReadPaymentNumbering(db);
    TPaymentCounterScope scope{0, c.receipt, c.bank, {}};
    QString caption = PaymentKindCaption(c.receipt, c.bank);
    // The method's two bits set how narrow the counter is: value 2 adds the organisation, and
    // without value 1 a warehouse is asked for. Method 0 asks for a warehouse, 1 uses neither, 2
    // uses both and 3 only the organisation.
    if (n.method & 2) {
        if (c.ownOrg.trimmed().isEmpty()) {
            ErrorEntry(QStringLiteral("Не задана организация!"));
            return;
        }
        scope.ownOrg = c.ownOrg.trimmed();
        caption += QStringLiteral(", орг. ") + scope.ownOrg;
    }
    if (!(n.method & 1)) {
        const int warehouse = ChooseScladOrAll(parent);
        if (warehouse < 0)
            return;
        scope.warehouse = warehouse;
    }
    const QString current = QString::number(ReadPaymentCounter(db, scope));
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, QStringLiteral("Значение счетчика"), caption, QLineEdit::Normal, current, &ok);
    // An unchanged answer writes nothing. The comparison is of text, so 007 over a current 7 goes
    // on to be parsed.
    if (!ok || answer.trimmed() == current)
        return;
    const std::optional<int> value = ParsePaymentCounter(answer);
    if (!value) {
        ErrorEntry(BadPaymentCounterMessage());
        return;
    }
    SetPaymentCounter(db, scope, *value);
}

} // namespace

QMenu *MakePaymentNumberingMenu(QLineEdit *box, mrl::db::Database db, const TPaymentNumberingContext &context)
{
    auto *menu = new QMenu(box);
    const TPaymentNumbering state = ReadPaymentNumbering(db);
    QMenu *methods = menu->addMenu(QStringLiteral("Установить нумерацию"));
    // The group keeps one method checked. Qt still reports a click on the checked one, so choosing
    // it again asks and writes like any other.
    auto *group = new QActionGroup(menu);
    for (int method = 0; method < 4; ++method) {
        QAction *a = methods->addAction(PaymentNumberingCaption(method));
        a->setObjectName(QStringLiteral("NSposNum%1").arg(method));
        a->setCheckable(true);
        a->setChecked(method == state.method);
        group->addAction(a);
        QObject::connect(a, &QAction::triggered, menu, [db, method, state] { applyMethod(db, method, state.byCounter); });
    }
    // Both hidden unless a site shows them.
    QAction *counter = menu->addAction(QStringLiteral("По счетчику"));
    counter->setObjectName(QStringLiteral("N50"));
    counter->setCheckable(true);
    counter->setChecked(state.byCounter);
    counter->setVisible(false);
    QObject::connect(counter, &QAction::triggered, menu, [db, state] { applyMethod(db, state.method, !state.byCounter); });
    QAction *value = menu->addAction(QStringLiteral("Установка значения счетчика"));
    value->setObjectName(QStringLiteral("N51"));
    value->setVisible(false);
    QObject::connect(value, &QAction::triggered, menu, [box, db, context] { setCounterValue(box, db, context); });
    return menu;
}

void InstallPaymentNumberingMenu(QLineEdit *box, std::function<mrl::db::Database()> database,
                                 std::function<TPaymentNumberingContext()> context)
{
    // The custom policy replaces the line edit's standard context menu.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box, &QLineEdit::customContextMenuRequested, box, [box, database, context](const QPoint &at) {
        QMenu *menu = MakePaymentNumberingMenu(box, database(), context());
        // popup returns while the menu is still open, so the menu must delete itself on closing.
        // That also drops a check mark set by a click the user then cancelled.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(box->mapToGlobal(at));
    });
}

} // namespace tvrx
