/*
 * Collects a goods code by article, bar code or cash-register code, together with a warehouse.
 * ShowInpArticDialog carries a request through the form: Show copies it into the widgets, the
 * modal loop runs, and Take copies the widgets back whatever the answer was. The warehouse combo
 * and m_ids are filled together by fillWarehouses and must stay in the same order, because the
 * chosen position is what finds the id. The tab order is shared knowledge too: request.page, the
 * tabs and the list of edits in Show all use the same numbers.
 */
#include "tvrx_cs/documents/FormInpArtic.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// An edit that keeps what is typed in upper case.
QLineEdit *upperEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    // Only typing is converted, since textEdited does not fire for setText. Text placed by Show
    // stays in the case the request had.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(at);
        }
    });
    return edit;
}

// Stores the new edit in the caller's member through the reference and returns the page. The
// page's layout is a QVBoxLayout, which the constructor relies on when it adds more rows.
QWidget *codePage(QWidget *parent, const QString &prompt, QLineEdit *&edit, const char *name)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(prompt, page));
    edit = upperEdit(page, name, 30);
    layout->addWidget(edit);
    return page;
}

} // namespace

// The database is kept in the form because ticking "Все" can run a query while the dialog is open.
TFormInpArtic::TFormInpArtic(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    InstallHelpKey(this, 10046);
    setObjectName(QStringLiteral("FormInpArtic"));
    setWindowTitle(QStringLiteral("Ввод нового товара"));
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));

    QWidget *article = codePage(PageControl, QStringLiteral("Введите артикул нового товара"), EditArt, "EditArt");
    auto *lot = new QFormLayout;
    EditPartia = new QLineEdit(article);
    EditPartia->setObjectName(QStringLiteral("EditPartia"));
    EditPartia->setMaxLength(20);
    EditSrok = new QLineEdit(article);
    EditSrok->setObjectName(QStringLiteral("EditSrok"));
    // The mask fixes the shape of the date and not its calendar value. Its dots remain part of
    // text(), so an untouched field reads as ".." and not as an empty string.
    EditSrok->setInputMask(QStringLiteral("99.99.9999;_"));
    lot->addRow(QStringLiteral("Партия"), EditPartia);
    lot->addRow(QStringLiteral("Срок годности"), EditSrok);
    // QLayout itself has no addLayout, hence the cast to the type that codePage created.
    qobject_cast<QVBoxLayout *>(article->layout())->addLayout(lot);
    PageControl->addTab(article, QStringLiteral("По артикулу"));

    QWidget *bar = codePage(PageControl, QStringLiteral("Введите штрихкод нового товара"), EditBarCode, "EditBarCode");
    CheckBoxNP = new QCheckBox(QStringLiteral("Игнорировать партию"), bar);
    CheckBoxNP->setObjectName(QStringLiteral("CheckBoxNP"));
    bar->layout()->addWidget(CheckBoxNP);
    PageControl->addTab(bar, QStringLiteral("По штрихкоду"));
    PageControl->addTab(codePage(PageControl, QStringLiteral("Введите кассовый код нового товара"), EditCashCode,
                                 "EditCashCode"),
                        QStringLiteral("По касс.коду"));
    layout->addWidget(PageControl);

    auto *warehouse = new QHBoxLayout;
    warehouse->addWidget(new QLabel(QStringLiteral("Склад"), this));
    ComboSclad = new QComboBox(this);
    ComboSclad->setObjectName(QStringLiteral("ComboSclad"));
    warehouse->addWidget(ComboSclad, 1);
    CheckBoxAll = new QCheckBox(QStringLiteral("Все"), this);
    CheckBoxAll->setObjectName(QStringLiteral("CheckBoxAll"));
    CheckBoxAll->setToolTip(QStringLiteral("Показать все склады"));
    warehouse->addWidget(CheckBoxAll);
    layout->addLayout(warehouse);
    // toggled fires only when the state changes. Both the user's click and setChecked in Show
    // reach the refill through this connection.
    connect(CheckBoxAll, &QCheckBox::toggled, this, [this](bool all) { fillWarehouses(all); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ButtonHelp = buttons->addButton(QStringLiteral("Справочник"), QDialogButtonBox::ActionRole);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(AnswerOk); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(AnswerCancel); });
    // A button with the action role triggers neither accepted nor rejected, so it needs a
    // connection of its own to close the dialog.
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { done(AnswerNo); });
    layout->addWidget(buttons);

    // The three page captions in full.
    PageControl->setUsesScrollButtons(false);
    PageControl->setCurrentIndex(1);
    // The box starts unticked and sends no toggled signal, so the first fill has to be called
    // directly, after the combo exists.
    fillWarehouses(false);
}

// The procedure is also used with "Все" off when the configuration grants all warehouses. Names
// and ids are gathered in local lists first, so an mrl::Error halfway leaves the combo and m_ids
// as the matching pair they were. If the very first fill fails, both stay empty and Take gives
// warehouse 0.
void TFormInpArtic::fillWarehouses(bool all)
{
    QStringList names, ids;
    const TConfigType &config = Config();
    if (all || config.allWarehouses) {
        try {
            const mrl::db::ProcResult r = mrl::db::callProcedure(m_db, QStringLiteral("B_VIEW_SCLAD_GRP1"));
            const mrl::db::ResultTable &t = r.resultSet();
            for (int row = 0; row < t.rowCount(); ++row) {
                names << t.value(row, QStringLiteral("NAME_SCLAD")).toString();
                ids << t.value(row, QStringLiteral("ID_SCLAD")).toString();
            }
        } catch (const mrl::Error &) {
            // Without the procedure the list stays as it was.
            return;
        }
    } else {
        names = config.warehouseNames;
        ids = config.warehouseIds;
    }
    // Ids and names are replaced together, as Take looks up the id by the combo's position. The
    // earlier selection is lost and the first warehouse becomes current.
    m_ids = ids;
    ComboSclad->clear();
    ComboSclad->addItems(names);
    if (!names.isEmpty())
        ComboSclad->setCurrentIndex(0);
}

void TFormInpArtic::Show(const TCodeDialogRequest &request)
{
    // This has to come before the warehouse is selected: a change of the box refills the combo and
    // would throw the selection away.
    if (request.allWarehouses != CheckBoxAll->isChecked())
        CheckBoxAll->setChecked(request.allWarehouses);
    // A name takes precedence over the index. If the name is not in the list, the index is not
    // tried and the current warehouse stays selected.
    if (!request.warehouseName.isEmpty()) {
        const int at = ComboSclad->findText(request.warehouseName);
        if (at >= 0)
            ComboSclad->setCurrentIndex(at);
    } else if (request.warehouseIndex >= 0 && request.warehouseIndex < ComboSclad->count()) {
        ComboSclad->setCurrentIndex(request.warehouseIndex);
    }
    EditArt->setText(request.article);
    EditPartia->setText(request.batch);
    EditSrok->setText(request.expiry);
    EditBarCode->setText(request.barcode);
    EditCashCode->setText(request.cashCode);
    CheckBoxNP->setChecked(request.noBarParty);
    ButtonHelp->setEnabled(request.helpEnabled);
    // An unknown page falls back to the bar code page: with three tabs, both -1 and 3 become 1.
    // This check also keeps the index into the array below within bounds.
    const int page = request.page >= 0 && request.page < PageControl->count() ? request.page : 1;
    PageControl->setCurrentIndex(page);
    QLineEdit *const edits[] = {EditArt, EditBarCode, EditCashCode};
    edits[page]->setFocus();
}

// Reads all three pages and not just the open one, so codes typed on the other tabs are kept in
// the request.
void TFormInpArtic::Take(TCodeDialogRequest &request) const
{
    request.page = PageControl->currentIndex();
    request.article = EditArt->text();
    request.batch = EditPartia->text();
    request.expiry = EditSrok->text();
    request.barcode = EditBarCode->text();
    request.cashCode = EditCashCode->text();
    request.noBarParty = CheckBoxNP->isChecked();
    request.allWarehouses = CheckBoxAll->isChecked();
    request.warehouseIndex = ComboSclad->currentIndex();
    const int at = ComboSclad->currentIndex();
    // The id is 0 when nothing is selected, when the position has no id, or when the id text is
    // not a number.
    request.idSclad = at >= 0 && at < m_ids.size() ? m_ids.at(at).toInt() : 0;
}

int ShowInpArticDialog(QWidget *parent, TCodeDialogRequest &request, mrl::db::Database db)
{
    TFormInpArtic dialog(std::move(db), parent);
    dialog.Show(request);
    const int answer = ExecModal(dialog);
    // Runs after Cancel as well, so the request is overwritten in any case and the caller must go
    // by the returned answer.
    dialog.Take(request);
    // Anything but OK or No, such as a window closed by Esc, is reported as AnswerCancel.
    return answer == AnswerOk || answer == AnswerNo ? answer : int(AnswerCancel);
}

} // namespace tvrx
