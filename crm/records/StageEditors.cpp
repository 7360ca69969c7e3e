/*
 * Edits one row of a contract's stages, payments, events or goods in a modal dialog, and lets the
 * user pick a stage for a contact in a window that is not modal. The base dialog binds controls to
 * columns: LoadRecord fills them from the current row, UpdateRecord writes back what the user
 * changed, and Save or DontSave ends the row's edit state. Derived dialogs build their form and
 * then call finish, which needs the controls already bound. Attachments travel beside the row
 * through the extra hooks. The stage picker keeps a single live instance and hands its choice to
 * the open contact editor.
 */
#include "crm/records/StageEditors.h"

#include "crm/records/ContactEditor.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/model/FieldLooks.h"
#include "crm/shell/model/CrmPickers.h"

#include "clientui/DataSetRoutines.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/XDBEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace crm {
namespace {

// Holds the one process-wide callback that SetStageSaveQuestions replaces and TfStageEdit::post
// calls. It starts empty, so the caller has to test it before use.
TStageQuestions &questionsProc()
{
    static TStageQuestions proc;
    return proc;
}

// True while the row has an edit or insert under way. Callers test it before edit(), because a row
// being inserted must stay an insert, and before post() or cancel(), which need something open.
bool rowOpen(const mrl::data::DataSet &rows)
{
    return rows.state() == mrl::data::DataSetState::Edit || rows.state() == mrl::data::DataSetState::Insert;
}

// However a dialog went, an unsaved row is not left open for the next command.
void leaveClosed(mrl::data::DataSet &rows)
{
    if (rowOpen(rows))
        rows.cancel();
}

// A failed query leaves the list empty instead of stopping the dialog from opening. The combo
// boxes filled from it are editable, so a code can still be typed by hand.
QStringList currencies(mrl::db::Database db)
{
    QStringList out;
    guarded([&] { out = tvrx::DistinctValues(db, QStringLiteral("VALUTCOD"), QStringLiteral("CODVALUT"), true); });
    return out;
}

} // namespace

void SetStageSaveQuestions(TStageQuestions questions)
{
    questionsProc() = std::move(questions);
}

// The data set is held by reference and its current row is the one edited, so it has to outlive
// the dialog and stay on that row while the dialog is open.
TRowEditDialog::TRowEditDialog(TCrmSession &session, mrl::data::DataSet &rows, const QString &name, const QString &title,
                               QWidget *parent)
    : QDialog(parent), m_session(session), m_rows(rows)
{
    setObjectName(name);
    setWindowTitle(title);
}

// The control is named after its column and recorded in m_bound. The order of these add calls is
// both the order on the form and the order in which UpdateRecord writes the fields, which matters
// when setting one field recomputes another.
mrl::ui::TXDBEdit *TRowEditDialog::addText(QFormLayout *form, const QString &caption, const QString &column)
{
    auto *edit = new mrl::ui::TXDBEdit(this);
    edit->setObjectName(column);
    edit->setMinimumWidth(220);
    form->addRow(caption, edit);
    m_bound << Bound{column, Kind::Text, edit};
    return edit;
}

QComboBox *TRowEditDialog::addList(QFormLayout *form, const QString &caption, const QString &column, const QStringList &items,
                                   bool editable)
{
    auto *box = new QComboBox(this);
    box->setObjectName(column);
    box->setEditable(editable);
    box->addItems(items);
    form->addRow(caption, box);
    m_bound << Bound{column, Kind::List, box};
    return box;
}

QDateEdit *TRowEditDialog::addDate(QFormLayout *form, const QString &caption, const QString &column)
{
    auto *date = new QDateEdit(this);
    date->setObjectName(column);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    form->addRow(caption, date);
    m_bound << Bound{column, Kind::Date, date};
    return date;
}

QCheckBox *TRowEditDialog::addCheck(QFormLayout *form, const QString &caption, const QString &column)
{
    auto *check = new QCheckBox(caption, this);
    check->setObjectName(column);
    form->addRow(QString(), check);
    m_bound << Bound{column, Kind::Check, check};
    return check;
}

// A read-only value: LoadRecord fills the label with the field's display text, and UpdateRecord
// skips this kind, so nothing is written back from it.
void TRowEditDialog::addInfo(QFormLayout *form, const QString &caption, const QString &column)
{
    auto *value = new QLabel(this);
    value->setObjectName(column);
    value->setFrameShape(QFrame::StyledPanel);
    form->addRow(caption, value);
    m_bound << Bound{column, Kind::Info, value};
}

void TRowEditDialog::addStamps(QFormLayout *form, const QString &prefix)
{
    addInfo(form, QStringLiteral("Кто создал"), prefix + QStringLiteral("CREATE_USER"));
    addInfo(form, QStringLiteral("Кто  корректировал"), prefix + QStringLiteral("CORR_USER"));
    addInfo(form, QStringLiteral("Дата создания"), prefix + QStringLiteral("DATE_CREATE"));
    addInfo(form, QStringLiteral("Дата коррекции"), prefix + QStringLiteral("DATE_CORR"));
}

// The words on the buttons are the stored values themselves: LoadRecord checks the button whose
// text equals the field's text, and UpdateRecord writes the text of the checked one. Changing a
// caption therefore changes the data. The group box is what gets bound, and its buttons are found
// again as its children.
void TRowEditDialog::addChoice(QFormLayout *form, const QString &caption, const QString &column, const QStringList &words)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(column);
    auto *layout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (const QString &w : words) {
        auto *b = new QRadioButton(w, box);
        group->addButton(b);
        layout->addWidget(b);
    }
    form->addRow(box);
    m_bound << Bound{column, Kind::Choice, box};
}

// Call it last when building a form: LoadRecord walks m_bound, so a control added afterwards would
// stay unfilled. The size is fixed before the values are loaded.
void TRowEditDialog::finish(QWidget *body)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(body);
    addSaveButtons(layout);
    setFixedSize(sizeHint());
    LoadRecord();
}

void TRowEditDialog::addSaveButtons(QBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("bSave"));
    save->setDefault(true);
    QPushButton *dont = buttons->addButton(QStringLiteral("Не сохранять"), QDialogButtonBox::RejectRole);
    dont->setObjectName(QStringLiteral("bCancel"));
    // The buttons' own clicks are connected rather than the box's accepted and rejected signals,
    // so the dialog ends through Save or DontSave and the row is dealt with on either way out.
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(dont, &QPushButton::clicked, this, &TRowEditDialog::DontSave);
    layout->addWidget(buttons);
}

// Looks up the bound widget by column and returns null for a column that was not added. Callers
// cast the result without a test, so they must pass a column bound as a text field.
QWidget *TRowEditDialog::Control(const QString &column) const
{
    for (const Bound &b : m_bound)
        if (b.column == column)
            return b.widget;
    return nullptr;
}

// Can be called again while the dialog is open, as TfTovarEdit does to show recomputed sums. A
// column the data set lacks shows as empty, unchecked or, for a date, as today.
void TRowEditDialog::LoadRecord()
{
    for (const Bound &b : m_bound) {
        const mrl::data::Field *f = m_rows.findField(b.column);
        const QString text = f ? f->editText(f->value()) : QString();
        // The text as loaded is kept on the control so that UpdateRecord can tell a value the user
        // typed from one that merely went stale because the row changed underneath.
        b.widget->setProperty("loaded", text);
        switch (b.kind) {
        case Kind::Text: static_cast<QLineEdit *>(b.widget)->setText(text); break;
        case Kind::List: static_cast<QComboBox *>(b.widget)->setCurrentText(text); break;
        case Kind::Date: {
            auto *d = static_cast<QDateEdit *>(b.widget);
            d->setDate(f && !f->isNull() ? f->asDate() : QDate::currentDate());
            // The date put on screen is remembered, not just the fact that the field was null.
            // Comparing with it later, rather than with the current day, keeps an untouched empty
            // date empty even if the dialog stays open past midnight.
            d->setProperty("shown", d->date());
            break;
        }
        case Kind::Check: static_cast<QCheckBox *>(b.widget)->setChecked(f && f->asBoolean()); break;
        case Kind::Info: static_cast<QLabel *>(b.widget)->setText(f ? f->displayText() : QString()); break;
        case Kind::Choice:
            for (QRadioButton *r : b.widget->findChildren<QRadioButton *>())
                r->setChecked(r->text() == text);
            break;
        }
    }
}

// Puts the chosen value into the control, not into the row; it reaches the field with the next
// UpdateRecord, like typed text. A cancelled or empty choice leaves the control as it was.
void TRowEditDialog::pick(int which, const QString &column)
{
    QString value;
    if (!PickFromBook(TCrmPick(which), m_session, value, this) || value.isEmpty())
        return;
    static_cast<QLineEdit *>(Control(column))->setText(value);
}

// Writes a field directly, opening the row for editing first if needed. A column the data set does
// not have is passed over silently. An invalid QVariant clears the field, which is how UnlinkEvent
// uses it.
void TRowEditDialog::setField(const QString &column, const QVariant &value)
{
    mrl::data::Field *f = m_rows.findField(column);
    if (!f)
        return;
    if (!rowOpen(m_rows))
        m_rows.edit();
    f->setValue(value);
}

// Returns whether this call wrote anything, not whether the row has unsaved changes. An earlier
// call or a direct setField may already have modified the row, which is why closeEvent also looks
// at isModified.
bool TRowEditDialog::UpdateRecord()
{
    bool changed = false;
    // A control left as it was loaded keeps what the row computed since
    // (a sum following the quantity).
    const auto typed = [&](mrl::data::Field *f, const QString &text, const QWidget *control) {
        // Say the quantity was 2 and the sum 200 when loaded, and the user types 3. Writing the
        // quantity makes the row's sum 300, while the sum box still shows 200. That differs from
        // the field but equals the loaded text, so it is skipped and 300 stays. Had the user also
        // typed 290 as the sum, it would match neither text and be written over the 300.
        if (f->editText(f->value()) == text || control->property("loaded").toString().trimmed() == text)
            return;
        // The row is opened at the first real difference, so looking at a record and leaving it
        // does not put it into edit state.
        if (!rowOpen(m_rows))
            m_rows.edit();
        f->setText(text);
        changed = true;
    };
    for (const Bound &b : m_bound) {
        mrl::data::Field *f = m_rows.findField(b.column);
        if (!f)
            continue;
        switch (b.kind) {
        case Kind::Text: typed(f, static_cast<QLineEdit *>(b.widget)->text().trimmed(), b.widget); break;
        case Kind::List: typed(f, static_cast<QComboBox *>(b.widget)->currentText().trimmed(), b.widget); break;
        case Kind::Date: {
            const auto *d = static_cast<QDateEdit *>(b.widget);
            // An empty date shows today; left so, it stays empty.
            const bool untouched = f->isNull() && d->date() == d->property("shown").toDate();
            // A date equal to the stored one is not written, so the row is not opened for it. For
            // a null field the stored date is not consulted: whatever the user moved the control
            // to is written.
            if (!untouched && (f->isNull() || f->asDate() != d->date())) {
                setField(b.column, d->date());
                changed = true;
            }
            break;
        }
        case Kind::Check: {
            const bool on = static_cast<QCheckBox *>(b.widget)->isChecked();
            // A null flag differs from both states of the box, so it is written as false even if
            // the user did not touch the box, and that counts as a change.
            if (f->isNull() || f->asBoolean() != on) {
                setField(b.column, on);
                changed = true;
            }
            break;
        }
        case Kind::Choice:
            // With no button checked nothing is written, so a stored word that matches none of the
            // buttons survives.
            for (const QRadioButton *r : b.widget->findChildren<QRadioButton *>())
                if (r->isChecked())
                    typed(f, r->text(), b.widget);
            break;
        case Kind::Info: break;
        }
    }
    return changed;
}

// Overridden where saving takes more than a plain post; Save calls it inside its guarded block, so
// an exception thrown here keeps the dialog open.
void TRowEditDialog::post()
{
    m_rows.post();
}

// Returns true once the row is dealt with and the dialog accepted. On failure the dialog stays
// open with the typed values, the row's edit state and the attachment changes as they are, so the
// user can correct and try again.
bool TRowEditDialog::Save()
{
    bool saved = false;
    guarded([&] {
        UpdateRecord();
        // The attachment changes have to reach the data set before post(), which runs while they
        // are set there. They are forgotten only after success, so extraChanged() still answers
        // true in the test below.
        if (extraChanged()) {
            // Only the attachments changed: the row is posted all the same.
            handOverExtra();
            if (!rowOpen(m_rows))
                m_rows.edit();
        }
        if (rowOpen(m_rows)) {
            if (m_rows.isModified() || extraChanged() || postsUnchanged())
                post();
            else
                m_rows.cancel();
        }
        // Set as the last step of the block, so it stays false if anything before it throws.
        saved = true;
    });
    if (!saved) {
        saveRefused();
        return false;
    }
    dropExtra();
    // Must be set before accept(): a close event arriving from there then passes straight through
    // closeEvent instead of starting the save question again.
    m_done = true;
    accept();
    return true;
}

// Discards everything: the pending attachment changes, and the open row including values written
// to it while the dialog was up. It calls the base class's reject, since the override in this
// class would lead back into close().
void TRowEditDialog::DontSave()
{
    dropExtra();
    leaveClosed(m_rows);
    m_done = true;
    QDialog::reject();
}

// Escape in a QDialog arrives here. Sending it through close() gives it the same save question as
// the window's close button.
void TRowEditDialog::reject()
{
    close();
}

void TRowEditDialog::closeEvent(QCloseEvent *event)
{
    if (m_done) {
        QDialog::closeEvent(event);
        return;
    }
    bool changed = false;
    // The controls are written to the row first, because text still sitting in a control would
    // otherwise not count as a change and would be lost without a question.
    guarded([&] { changed = UpdateRecord(); });
    // All three tests are needed: text written just now, attachments changed beside the row, and
    // fields modified earlier, such as an event linked by its button.
    if ((changed || extraChanged() || (rowOpen(m_rows) && m_rows.isModified()))
        && tvrx::MessageDlg(QStringLiteral("Сохранить изменения?"), tvrx::TMsgKind::Confirmation, m_saveAnswer | QMessageBox::No)
               == m_saveAnswer) {
        // A refused save ignores the event, so the window stays open. Any answer other than the
        // save one falls through to DontSave, and so does a dialog in which nothing changed,
        // without a question.
        if (!Save())
            event->ignore();
        return;
    }
    DontSave();
}

TfStageEdit::TfStageEdit(TCrmSession &session, TQueryStage &stage, bool mayCorrect, QWidget *parent)
    : TRowEditDialog(session, stage, QStringLiteral("TfStageEdit"), QStringLiteral("Редактирование этапа договора"), parent),
      m_stage(stage), m_mayCorrect(mayCorrect)
{
    Pages = new QTabWidget(this);
    auto *main = new QWidget(Pages);
    auto *form = new QFormLayout(main);
    addText(form, QStringLiteral("Номер"), QStringLiteral("ST_NUMBER"));
    mrl::ui::TXDBEdit *status = addText(form, QStringLiteral("Статус"), QStringLiteral("ST_SD_VALUE"));
    status->SetButtonVisible(true);
    status->Button()->setToolTip(QStringLiteral("Выбор статуса этапа из справочника"));
    connect(status, &mrl::ui::TXDBEdit::OnButtonClick, this, [this] { pick(int(TCrmPick::ContractStatus), QStringLiteral("ST_SD_VALUE")); });
    addDate(form, QStringLiteral("Дата начала"), QStringLiteral("ST_DATE_BEGIN"));
    addDate(form, QStringLiteral("Дата окончания"), QStringLiteral("ST_DATE_END"));
    addText(form, QStringLiteral("Сумма(руб)"), QStringLiteral("ST_SUM_RUB"));
    addText(form, QStringLiteral("Сумма(вал)"), QStringLiteral("ST_SUM_VALUT"));
    QStringList codes;
    guarded([&] { codes = tvrx::DistinctValues(session.Db(), QStringLiteral("CRM_STAGE"), QStringLiteral("ST_CODE"), true); });
    addList(form, QStringLiteral("Код этапа"), QStringLiteral("ST_CODE"), codes, true);
    addList(form, QStringLiteral("Код валюты"), QStringLiteral("ST_CODVALUT"), currencies(session.Db()), true);
    mrl::ui::TXDBEdit *descr = addText(form, QStringLiteral("Описание"), QStringLiteral("ST_DESCR"));
    descr->SetButtonVisible(true);
    descr->Button()->setToolTip(QStringLiteral("Выбор описания этапа из справочника"));
    connect(descr, &mrl::ui::TXDBEdit::OnButtonClick, this, [this] { pick(int(TCrmPick::StageDescr), QStringLiteral("ST_DESCR")); });
    addText(form, QStringLiteral("Условие"), QStringLiteral("ST_COND"));
    addText(form, QStringLiteral("Примечание"), QStringLiteral("ST_NOTE"));

    Files = new TAttachListEdit(session.Db(), *FindAttachKind(QStringLiteral("CRM_STAGE_FILES")), main);
    // Asked through the member each time the list needs to know, so the attachments follow the
    // right given to this dialog. The text fields are not locked by it.
    Files->MayChange = [this] { return m_mayCorrect; };
    lvFiles = Files->List;
    form->addRow(Files);
    Pages->addTab(main, QStringLiteral("Основные"));

    auto *more = new QWidget(Pages);
    auto *info = new QFormLayout(more);
    addInfo(info, QStringLiteral("Кто создал"), QStringLiteral("ST_CREATE_USER"));
    addInfo(info, QStringLiteral("Дата создания"), QStringLiteral("ST_DATE_CREATE"));
    addInfo(info, QStringLiteral("Кто  корр-вал"), QStringLiteral("ST_CORR_USER"));
    addInfo(info, QStringLiteral("Дата коррекции"), QStringLiteral("ST_DATE_CORR"));
    Pages->addTab(more, QStringLiteral("Дополнительно"));
    finish(Pages);
    // Attachments are found by the stage's id. A stage that has none yet, such as a new one,
    // starts with an empty list.
    if (const mrl::data::Field *id = stage.findField(QStringLiteral("ST_ID")); id && !id->isNull())
        Files->Load(id->asInteger());
}


void TfStageEdit::AddAttachment(const QString &path, const QString &descr)
{
    Files->Add(path, descr);
}

void TfStageEdit::RemoveAttachment()
{
    Files->RemoveSelected();
}

bool TfStageEdit::extraChanged() const
{
    return Files->Changed();
}

// Passes the added and removed files to the stage query with the flag set; dropExtra takes them
// back with empty lists and the flag cleared, so they do not stick to a later post of another
// stage.
void TfStageEdit::handOverExtra()
{
    m_stage.SetAttachChanges(Files->Files(), Files->Removed(), true);
}

void TfStageEdit::dropExtra()
{
    Files->Forget();
    m_stage.SetAttachChanges({}, {}, false);
}

// The questions callback, if one was set, gets the contract id and end date read from the stage
// row at the moment PostAndAsk calls it. A text that comes back is shown to the user but does not
// keep the dialog open; for Save only an exception means failure.
void TfStageEdit::post()
{
    const QString why = m_stage.PostAndAsk([this] {
        if (questionsProc())
            questionsProc()(m_session, m_stage.fieldByName(QStringLiteral("ST_DG_ID")).asInteger(),
                            m_stage.fieldByName(QStringLiteral("ST_DATE_END")).asDateTime(), this);
    });
    if (!why.isEmpty())
        tvrx::ShowInfo(why);
}

TfOplataEdit::TfOplataEdit(TCrmSession &session, TQueryStageDetail &payments, QWidget *parent)
    : TRowEditDialog(session, payments, QStringLiteral("TfOplataEdit"), QStringLiteral("Редактирование оплаты"), parent)
{
    auto *body = new QWidget(this);
    auto *form = new QFormLayout(body);
    addText(form, QStringLiteral("Описание"), QStringLiteral("OP_DESCR"));
    addDate(form, QStringLiteral("Дата"), QStringLiteral("OP_DATE"));
    addText(form, QStringLiteral("Сумма(руб)"), QStringLiteral("OP_SUM_RUB"));
    addText(form, QStringLiteral("Сумма(вал)"), QStringLiteral("OP_SUM_VALUT"));
    addList(form, QStringLiteral("Код валюты"), QStringLiteral("OP_CODVALUT"), currencies(session.Db()), true);
    addChoice(form, QStringLiteral("Кто платит"), QStringLiteral("OP_WHOPAYER"), {QStringLiteral("Партнёр"), QStringLiteral("Мы")});
    addList(form, QStringLiteral("Факт оплаты"), QStringLiteral("OP_ISOPL"), {QStringLiteral("Да"), QStringLiteral("Нет")}, false);
    auto *link = new QHBoxLayout;
    // Not bound to a column: the row stores the event's id in OP_EV_ID while the box shows its
    // description. LoadRecord does not touch it, so the constructor, LinkEvent and UnlinkEvent
    // each have to set the text themselves.
    EventText = new QLineEdit(body);
    EventText->setObjectName(QStringLiteral("edEvent"));
    EventText->setReadOnly(true);
    link->addWidget(EventText, 1);
    auto *add = new QToolButton(body);
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Добавить"));
    connect(add, &QToolButton::clicked, this, &TfOplataEdit::LinkEvent);
    auto *remove = new QToolButton(body);
    remove->setText(QStringLiteral("-"));
    remove->setToolTip(QStringLiteral("Удалить"));
    connect(remove, &QToolButton::clicked, this, &TfOplataEdit::UnlinkEvent);
    link->addWidget(add);
    link->addWidget(remove);
    form->addRow(QStringLiteral("Ссылка на событие"), link);
    addStamps(form, QStringLiteral("OP_"));
    finish(body);
    guarded([&] { EventText->setText(GetEventDescr(session.Db(), payments.fieldByName(QStringLiteral("OP_EV_ID")).value())); });
}

// Offers the events of the payment's own stage, taken from OP_ST_ID. The id goes straight into the
// row rather than through a control; if that fails, the shown description stays unchanged because
// it is set afterwards.
void TfOplataEdit::LinkEvent()
{
    QString descr;
    int id = 0;
    if (!SelectStageEvent(m_session.Db(), m_rows.fieldByName(QStringLiteral("OP_ST_ID")).asInteger(), descr, id, this))
        return;
    guarded([&] {
        setField(QStringLiteral("OP_EV_ID"), id);
        EventText->setText(descr);
    });
}

void TfOplataEdit::UnlinkEvent()
{
    guarded([&] {
        setField(QStringLiteral("OP_EV_ID"), QVariant());
        EventText->clear();
    });
}

TfEventEdit::TfEventEdit(TCrmSession &session, TQueryStageDetail &events, QWidget *parent)
    : TRowEditDialog(session, events, QStringLiteral("TfEventEdit"), QStringLiteral("Редактирование события"), parent)
{
    auto *body = new QWidget(this);
    auto *form = new QFormLayout(body);
    addText(form, QStringLiteral("Описание"), QStringLiteral("EV_DESCR"));
    addDate(form, QStringLiteral("Дата"), QStringLiteral("EV_DATE"));
    addCheck(form, QStringLiteral("Будильник"), QStringLiteral("EV_ALERT"));
    addStamps(form, QStringLiteral("EV_"));
    finish(body);
}

TfTovarEdit::TfTovarEdit(TCrmSession &session, TQueryStageGoods &goods, QWidget *parent)
    : TRowEditDialog(session, goods, QStringLiteral("TfTovarEdit"), QStringLiteral("Редактирование товара"), parent)
{
    auto *body = new QWidget(this);
    auto *form = new QFormLayout(body);
    addInfo(form, QStringLiteral("Артикул(внут)"), QStringLiteral("PR_ARTICUL"));
    addInfo(form, QStringLiteral("Название"), QStringLiteral("PR_NAME"));
    addInfo(form, QStringLiteral("Приход"), QStringLiteral("TV_IS_ARRIVAL"));
    // In this order: the quantity and the discounted prices recompute the
    // sums, and sums typed after them are kept.
    addText(form, QStringLiteral("Цена(руб)"), QStringLiteral("TV_PRICE_RUB"));
    addText(form, QStringLiteral("Цена(вал)"), QStringLiteral("TV_PRICE_VAL"));
    addText(form, QStringLiteral("Цена со скидкой(руб)"), QStringLiteral("TV_PRICE_RUB_END"));
    addText(form, QStringLiteral("Цена со скидкой(вал)"), QStringLiteral("TV_PRICE_VAL_END"));
    addText(form, QStringLiteral("Количество"), QStringLiteral("TV_KOLVO"));
    addText(form, QStringLiteral("Сумма(руб)"), QStringLiteral("TV_SUM_RUB"));
    addText(form, QStringLiteral("Сумма(вал)"), QStringLiteral("TV_SUM_VAL"));
    // Picking a currency fills this box alone; prices and sums are not touched by the pick.
    mrl::ui::TXDBEdit *currency = addText(form, QStringLiteral("Код валюты"), QStringLiteral("TV_CODVALUT"));
    currency->SetButtonVisible(true);
    currency->Button()->setToolTip(QStringLiteral("Выбор валюты  из справочника"));
    connect(currency, &mrl::ui::TXDBEdit::OnButtonClick, this, &TfTovarEdit::PickCurrency);
    addText(form, QStringLiteral("Описание"), QStringLiteral("TV_DESCR"));
    addStamps(form, QStringLiteral("TV_"));
    finish(body);
    // Leaving the quantity or a discounted price shows the sums it gives.
    for (const char *driver : {"TV_PRICE_RUB_END", "TV_PRICE_VAL_END", "TV_KOLVO"})
        connect(static_cast<QLineEdit *>(Control(QLatin1String(driver))), &QLineEdit::editingFinished, this, [this] {
            // UpdateRecord lets the row recompute its sums, and LoadRecord then shows them and
            // makes them the new loaded texts. With price 100 and quantity changed from 2 to 3,
            // the sum box goes from 200 to 300 on leaving the field. If nothing changed the reload
            // is skipped.
            guarded([this] {
                if (UpdateRecord())
                    LoadRecord();
            });
        });
}

void TfTovarEdit::PickCurrency()
{
    pick(int(TCrmPick::Currency), QStringLiteral("TV_CODVALUT"));
}

namespace {

// The extra arguments go between the rows and the parent, as in TfStageEdit's constructor with
// mayCorrect. Once the modal loop ends, a row still open is cancelled, so the caller gets the data
// set back in browse state however the dialog ended.
template <class Editor, class Rows, class... More>
void runEditor(TCrmSession &session, Rows &rows, QWidget *parent, More... more)
{
    Editor editor(session, rows, more..., parent);
    tvrx::ExecModal(editor);
    leaveClosed(rows);
}

} // namespace

void EditStage(TCrmSession &session, TQueryStage &stage, bool mayCorrect, QWidget *parent)
{
    runEditor<TfStageEdit>(session, stage, parent, mayCorrect);
}

void EditPayment(TCrmSession &session, TQueryStageDetail &payments, QWidget *parent)
{
    runEditor<TfOplataEdit>(session, payments, parent);
}

void EditEvent(TCrmSession &session, TQueryStageDetail &events, QWidget *parent)
{
    runEditor<TfEventEdit>(session, events, parent);
}

void EditStageGoods(TCrmSession &session, TQueryStageGoods &goods, QWidget *parent)
{
    runEditor<TfTovarEdit>(session, goods, parent);
}

// Sets descr and eventId only when it returns true. A failed query, a stage without events and a
// cancelled dialog all return false and leave them as they were.
bool SelectStageEvent(mrl::db::Database db, int stageId, QString &descr, int &eventId, QWidget *parent)
{
    // Declared before the dialog on purpose of lifetime: locals are destroyed in reverse order, so
    // the grid showing these rows is gone before the data set is.
    mrl::data::SqlDataSet events(db, QStringLiteral("SELECT EV_DATE, EV_DESCR, EV_ID FROM CRM_EVENTS WHERE EV_ST_ID = :st ORDER BY EV_DATE, EV_ID"));
    bool opened = false;
    guarded([&] {
        events.setParam(QStringLiteral("st"), stageId);
        events.open();
        opened = true;
    });
    if (!opened)
        return false;
    if (events.isEmpty()) {
        tvrx::ShowInfo(QStringLiteral("У текущего этапа нет событий"));
        return false;
    }
    events.fieldByName(QStringLiteral("EV_DATE")).setDisplayLabel(QStringLiteral("Дата"));
    events.fieldByName(QStringLiteral("EV_DESCR")).setDisplayLabel(QStringLiteral("Описание"));
    events.fieldByName(QStringLiteral("EV_DESCR")).setDisplayWidth(255);
    events.fieldByName(QStringLiteral("EV_ID")).setVisible(false);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TfEventGetForOplata"));
    dialog.setWindowTitle(QStringLiteral("Выберите событие для оплаты"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *grid = new mrl::ui::DataGrid(&dialog);
    grid->setObjectName(QStringLiteral("gEvents"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setDataSet(&events);
    layout->addWidget(grid);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *choose = buttons->addButton(QStringLiteral("Выбрать"), QDialogButtonBox::AcceptRole);
    choose->setDefault(true);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click presses the button, so both ways of choosing end in the same accept.
    QObject::connect(grid, &QAbstractItemView::doubleClicked, choose, &QPushButton::click);
    layout->addWidget(buttons);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted || events.isEmpty())
        return false;
    // The choice is the data set's current row. EV_ID is hidden in the grid but stays in the query
    // because it is read here.
    descr = events.fieldByName(QStringLiteral("EV_DESCR")).asString();
    eventId = events.fieldByName(QStringLiteral("EV_ID")).asInteger();
    return true;
}

namespace {

// Returns a reference to the pointer so the constructor, closeEvent and the destructor can change
// it. Null means that no picker is open.
TfmStageUtil *&pickerInstance()
{
    static TfmStageUtil *picker = nullptr;
    return picker;
}

// Names the columns by the aliases the contracts query in the constructor returns, in the same
// order; a column added to one needs its entry in the other to get a caption.
constexpr FieldLook kPickerContractLooks[] = {
    {"DG_NUMBER", "Номер", 0},          {"DG_DOPNUMBER", "Доп.номер", 0},         {"DG_DATE", "Дата", 0},
    {"DG_SD_VALUE", "Статус договора", 0}, {"DG_TD_VALUE", "Тип договора", 0},     {"DG_CODE_KONTRACT", "Код контракта", 0},
    {"DG_DATE_BEGIN", "Дата начала", 0}, {"DG_DATE_END", "Дата окончания", 0},    {"DG_DESCR", "Описание", 0},
    {"DG_NOTE", "Примечание", 0},       {"DG_CODVALUT", "Код валюты", 0},         {"DG_SPECIAL_MARKS", "Особые отметки", 0},
    {"DG_SUM_RUB", "Сумма, руб.", 0},   {"DG_SUM_VALUT", "Сумма, вал.", 0},       {"DG_REASON_PARTNER", "Основание действия партнёра", 0},
    {"DG_REASON", "Основание действия наше", 0}, {"DG_MYORG_N_USER", "Моя организация", 0}, {"DG_ID", "Идент.", 0},
};
constexpr FieldLook kPickerStageLooks[] = {
    {"ST_NUMBER", "Номер", 0},         {"ST_SD_VALUE", "Статус этапа", 0}, {"ST_DATE_BEGIN", "Дата начала", 0},
    {"ST_DATE_END", "Дата окончания", 0}, {"ST_DESCR", "Описание", 0},    {"ST_NOTE", "Примечание", 0},
    {"ST_SUM_RUB", "Сумма", 0},         {"ST_SUM_VALUT", "Сумма валютная", 0}, {"ST_CODVALUT", "Код валюты", 0},
    {"ST_CODE", "Код", 0},              {"ST_COND", "Условие", 0},          {"ST_ID", "Идент.", 0},
};
constexpr const char *kPickerService[] = {"DG_CREATE_US_ID"};

} // namespace

TfmStageUtil::TfmStageUtil(TCrmSession &session, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TfmStageUtil"));
    setWindowTitle(QStringLiteral("Выбор этапа договора"));
    pickerInstance() = this;
    // The link table ties contracts to organisations, so a contract shows up for every
    // organisation linked to it. The query is not opened here but in SetOrganization, once the
    // code is known.
    m_contracts = std::make_unique<mrl::data::SqlDataSet>(
        session.Db(), QStringLiteral("SELECT D.DG_NUMBER, D.DG_DOPNUMBER, D.DG_DATE, D.DG_SD_VALUE, D.DG_TD_VALUE, D.DG_CODE_KONTRACT,"
                                     " D.DG_DATE_BEGIN, D.DG_DATE_END, D.DG_DESCR, D.DG_NOTE, D.DG_CODVALUT, D.DG_SPECIAL_MARKS, D.DG_SUM_RUB,"
                                     " D.DG_SUM_VALUT, D.DG_REASON_PARTNER, D.DG_REASON, D.DG_MYORG_N_USER, D.DG_ID"
                                     " FROM CRM_DOGOVORS D JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                                     " WHERE L.DL_PL_N_USER = :n_user ORDER BY D.DG_DATE, D.DG_ID"));
    m_contracts->hooks.afterOpen = [](mrl::data::DataSet &d) { ApplyFieldLooks(d, kPickerContractLooks, kPickerService); };
    // Makes the stages follow the current contract. It can fire only after m_contracts is opened,
    // and by then m_stages, created below, exists.
    m_contracts->hooks.afterScroll = [this](mrl::data::DataSet &) { reloadStages(); };
    m_stages = std::make_unique<mrl::data::SqlDataSet>(
        session.Db(), QStringLiteral("SELECT S.ST_NUMBER, S.ST_SD_VALUE, S.ST_DATE_BEGIN, S.ST_DATE_END, S.ST_DESCR, S.ST_NOTE, S.ST_SUM_RUB,"
                                     " S.ST_SUM_VALUT, S.ST_CODVALUT, S.ST_CODE, S.ST_COND, S.ST_ID"
                                     " FROM CRM_STAGE S WHERE S.ST_DG_ID = :dg_id ORDER BY S.ST_ID"));
    m_stages->hooks.afterOpen = [](mrl::data::DataSet &d) { ApplyFieldLooks(d, kPickerStageLooks, {}); };
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    for (mrl::ui::DataGrid **grid : {&m_contractGrid, &m_stageGrid}) {
        *grid = new mrl::ui::DataGrid(split);
        (*grid)->setEditTriggers(QAbstractItemView::NoEditTriggers);
        (*grid)->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    connect(m_stageGrid, &QAbstractItemView::doubleClicked, this, &TfmStageUtil::Choose);
    layout->addWidget(split, 1);
    auto *buttons = new QDialogButtonBox(this);
    connect(buttons->addButton(QStringLiteral("Выбрать"), QDialogButtonBox::AcceptRole), &QPushButton::clicked, this, &TfmStageUtil::Choose);
    connect(buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole), &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
}

void TfmStageUtil::closeEvent(QCloseEvent *event)
{
    // Gone for the next ShowStagePicker at once, freed once the event is done.
    if (pickerInstance() == this)
        pickerInstance() = nullptr;
    deleteLater();
    QWidget::closeEvent(event);
}

TfmStageUtil::~TfmStageUtil()
{
    // The test matters because deletion is deferred: a new picker may have been opened between
    // this one's close and its destruction, and its pointer must not be cleared.
    if (pickerInstance() == this)
        pickerInstance() = nullptr;
}

TfmStageUtil *TfmStageUtil::Instance()
{
    return pickerInstance();
}

// The code is kept even if the query fails, since Choose compares it with the contact editor's
// organisation. The parameter is changed while the query is closed, and the stages are reloaded
// explicitly instead of counting on a scroll event.
void TfmStageUtil::SetOrganization(const QString &code)
{
    m_code = code;
    guarded([&] {
        m_contracts->close();
        m_contracts->setParam(QStringLiteral("n_user"), code);
        m_contracts->open();
        m_contractGrid->setDataSet(m_contracts.get());
        reloadStages();
    });
}

void TfmStageUtil::reloadStages()
{
    guarded([&] {
        m_stages->close();
        // With no contracts the query runs for id 0, as there is no row to read DG_ID from.
        m_stages->setParam(QStringLiteral("dg_id"), m_contracts->isEmpty() ? 0 : m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger());
        m_stages->open();
        m_stageGrid->setDataSet(m_stages.get());
    });
}

// Builds the text the contact editor shows for the stage, from the current rows of both data sets;
// empty if either has no rows. Both number parts are trimmed, so "15 " and "/1" join as "15/1".
QString TfmStageUtil::StageLine() const
{
    if (m_stages->isEmpty() || m_contracts->isEmpty())
        return QString();
    const auto text = [](const mrl::data::DataSet &d, const char *name) {
        return d.fieldByName(QLatin1String(name)).asString().trimmed();
    };
    const auto date = [](const mrl::data::DataSet &d, const char *name) {
        return d.fieldByName(QLatin1String(name)).asDate().toString(QStringLiteral("dd.MM.yyyy"));
    };
    // The number and the additional number run together, as on the contract's papers.
    return QStringLiteral("Статус №") + text(*m_stages, "ST_NUMBER") + QStringLiteral(" Дата начала:") + date(*m_stages, "ST_DATE_BEGIN")
        + QStringLiteral(" Дата окончания:") + date(*m_stages, "ST_DATE_END") + QStringLiteral(" Статус этапа - ") + text(*m_stages, "ST_SD_VALUE")
        + QStringLiteral(" Договора № ") + text(*m_contracts, "DG_NUMBER") + text(*m_contracts, "DG_DOPNUMBER") + QStringLiteral(" от ")
        + date(*m_contracts, "DG_DATE");
}

// Returns whether a contact editor took the stage. Without stages the picker stays open; otherwise
// it closes even when no editor took the choice. The id and text are read before close().
bool TfmStageUtil::Choose()
{
    if (m_stages->isEmpty())
        return false;
    // An editor of another organisation's contact does not take this one's stage.
    TfContactsEdit *editor = TfContactsEdit::Current();
    const bool taken = editor && editor->OrganizationCode() == m_code;
    if (taken)
        editor->SetStage(m_stages->fieldByName(QStringLiteral("ST_ID")).asInteger(), StageLine());
    close();
    return taken;
}

// An open picker is reused and switched to the given organisation, in which case session and
// parent are not used. The returned pointer is good until the window closes, because closing
// schedules its deletion.
TfmStageUtil *ShowStagePicker(TCrmSession &session, const QString &code, QWidget *parent)
{
    TfmStageUtil *picker = TfmStageUtil::Instance();
    if (!picker)
        picker = new TfmStageUtil(session, parent);
    picker->SetOrganization(code);
    picker->show();
    picker->raise();
    return picker;
}

} // namespace crm
