/*
 * Builds and runs the modal contract editor over one data set row. The constructor creates the
 * widgets from static column tables and then loads the row; UpdateRecord later copies back the
 * values that differ. Edits, dates and info labels are kept in hashes keyed by column name, so the
 * same name links a table entry, its widget and its field. The contract date and own organisation
 * do not wait for saving: followNumber writes them to the row at once, so that the data set can
 * renumber it. Attached files and machinery live beside the row and are handed to the contract
 * data set separately.
 */
#include "crm/records/ContractEditor.h"

#include "crm/records/ContactEditor.h"
#include "crm/records/model/ContactRecords.h"

#include "crm/records/RegisterTools.h"
#include "crm/shell/model/CrmPickers.h"
#include "crm/shell/model/CrmSettings.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/XDBEdit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {
namespace {

// One hook for the whole process. Being a function-local static, it is constructed on first use,
// so installing the questions does not depend on the initialisation order of other globals.
TContractQuestions &questionsProc()
{
    static TContractQuestions proc;
    return proc;
}

// The edits of page "Основные": caption, column, the book its "..." picks from.
const struct {
    // The column is at once the field name, the widget's object name and its key in m_edits. Order
    // matters too: it decides both the place in the grid and the "LabelN" name under which a
    // renamed caption is stored, so a new entry in the middle shifts the stored captions of those
    // after it.
    const char *caption, *column;
    TCrmPick pick;
} kEdits[] = {
    {"Номер", "DG_NUMBER", TCrmPick::None},
    {"ДопНомер", "DG_DOPNUMBER", TCrmPick::None},
    {"Код контракта", "DG_CODE_KONTRACT", TCrmPick::ContractCode},
    {"Описание", "DG_DESCR", TCrmPick::None},
    {"Сумма(руб)", "DG_SUM_RUB", TCrmPick::None},
    {"Сумма(вал)", "DG_SUM_VALUT", TCrmPick::None},
    {"Код валюты", "DG_CODVALUT", TCrmPick::Currency},
    {"Статус договора", "DG_SD_VALUE", TCrmPick::ContractStatus},
    {"Тип договора", "DG_TD_VALUE", TCrmPick::ContractType},
    {"Примечание", "DG_NOTE", TCrmPick::None},
    {"Особые отметки", "DG_SPECIAL_MARKS", TCrmPick::None},
    {"Осн. действия партнёра", "DG_REASON_PARTNER", TCrmPick::None},
    {"Осн. действия наше", "DG_REASON", TCrmPick::None},
};
const struct {
    const char *caption, *column;
} kDates[] = {{"Дата", "DG_DATE"}, {"Дата начала", "DG_DATE_BEGIN"}, {"Дата окончания", "DG_DATE_END"}};
// Page "Дополнительно", read only.
const struct {
    const char *caption, *column;
} kInfo[] = {
    {"Кто создал", "DG_CREATE_USER"}, {"Дата создания", "DG_DATE_CREATE"}, {"Кто  корр-вал", "DG_CORR_USER"},
    {"Дата коррекции", "DG_DATE_CORR"}, {"Код орг-ции", "DL_PL_N_USER"},    {"Идент.", "DG_ID"},
};

// Covers the books used in kEdits; a pick without a case here gets a button with an empty tooltip.
QString toolTipOf(TCrmPick pick)
{
    switch (pick) {
    case TCrmPick::ContractCode: return QStringLiteral("Выбор контракта  из справочника");
    case TCrmPick::Currency: return QStringLiteral("Выбор валюты  из справочника");
    case TCrmPick::ContractStatus: return QStringLiteral("Выбор статуса договора  из справочника");
    case TCrmPick::ContractType: return QStringLiteral("Выбор типа договора  из справочника");
    default: return QString();
    }
}

// Section of the user's store that holds renamed captions, keyed by label name. Changing this text
// would leave the captions already saved unread.
const QString kLabelSection = QStringLiteral("DogovorEditNameLabel");

} // namespace

// Replaces whatever was installed before; an empty function switches the questions off, since
// post() tests it before calling.
void SetContractSaveQuestions(TContractQuestions questions)
{
    questionsProc() = std::move(questions);
}

srv::ContractNumbering ContractNumberingOption(tvrx::TValueStore &store)
{
    const tvrx::TIniStorage ini(store, QStringLiteral("TfOrganiz"));
    // Per own organisation wins: it numbers after the yearly step.
    if (ini.ReadBool(QStringLiteral("nInsertDogovorGenNumberMyOrg"), false))
        return srv::ContractNumbering::ByOwnOrganisation;
    // With both options on, the result is ByOwnOrganisation, as that test has already returned;
    // with both off or absent, it is Typed.
    return ini.ReadBool(QStringLiteral("nInsertDogovorGenNumber"), false) ? srv::ContractNumbering::Yearly
                                                                          : srv::ContractNumbering::Typed;
}

void FollowNumberingOption(TCrmSession &session, TQueryDogovors &contracts)
{
    // Stores a callback, not the present answer, so a changed option takes effect at the next
    // call. The session is captured by reference and must outlive any use of the callback.
    contracts.NumberingOption = [&session] { return ContractNumberingOption(session.Store()); };
}

void PrepareNewContract(TCrmSession &session, TQueryDogovors &contracts)
{
    contracts.SetNumbering(ContractNumberingOption(session.Store()));
    // Values left from an earlier new contract must not leak into this one: a default that is
    // empty now adds no entry below, so an old entry would otherwise survive.
    contracts.NewValues.clear();
    const struct {
        const char *key, *column;
    } defaults[] = {{"defStDogovora", "DG_SD_VALUE"}, {"defTpDogovora", "DG_TD_VALUE"}, {"defValuta", "DG_CODVALUT"}};
    // Matches each column to its default by key. For example, the book with key "defValuta"
    // supplies DG_CODVALUT; if it yields an empty string, the column gets no entry in NewValues.
    for (const auto &d : defaults)
        for (const TCrmDefault &book : CrmDefaults())
            if (book.key == QLatin1String(d.key)) {
                const QString value = CrmDefaultValue(session.Db(), session.Store(), book);
                if (!value.isEmpty())
                    contracts.NewValues.insert(QLatin1String(d.column), value);
            }
}

TfDogovorEdit::TfDogovorEdit(TCrmSession &session, TQueryDogovors &contract, QWidget *parent)
    : TRowEditDialog(session, contract, QStringLiteral("TfDogovorEdit"), QStringLiteral("Редактирование договора"), parent),
      m_contract(contract)
{
    // The order is fixed: LoadRecord writes into widgets that buildUi creates. Calling the virtual
    // LoadRecord here runs this class's version, as this constructor's body is already executing.
    m_saveAnswer = QMessageBox::Yes;
    buildUi();
    LoadRecord();
}

void TfDogovorEdit::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);
    auto *main = new QWidget(Pages);
    auto *grid = new QGridLayout(main);
    int row = 0;
    // Labels are named by their place: a renamed caption is kept under that name.
    const auto label = [&](const QString &caption) {
        auto *l = new QLabel(caption, main);
        // The first label made is "Label1" (Номер). The 13 edits take 1 to 13, the three dates 14
        // to 16, and the own organisation and payment details 17 and 18.
        l->setObjectName(QStringLiteral("Label%1").arg(m_labels.size() + 1));
        l->installEventFilter(this);
        m_labels << l;
        // An empty stored caption counts as none, so the built-in one returns when the editor is
        // next built.
        const QString own = tvrx::TIniStorage(m_session.Store(), kLabelSection).ReadString(l->objectName(), QString());
        if (!own.isEmpty())
            l->setText(own);
        return l;
    };
    const auto place = [&](const QString &caption, QWidget *w) {
        QLabel *l = label(caption);
        l->setBuddy(w);
        // Fills nine rows downwards, then moves to the next pair of columns. The first date has
        // row 13, so it lands in grid row 13 % 9 = 4 with its label in column (13 / 9) * 2 = 2 and
        // its widget in column 3. The 18 fields fill rows 0 to 8 of two pairs exactly, which
        // leaves rows 9 and 10 for the files and the machinery.
        grid->addWidget(l, row % 9, (row / 9) * 2);
        grid->addWidget(w, row % 9, (row / 9) * 2 + 1);
        ++row;
    };
    for (const auto &e : kEdits) {
        const QString column = QLatin1String(e.column);
        auto *edit = new mrl::ui::TXDBEdit(main);
        edit->setObjectName(column);
        edit->setMinimumWidth(200);
        if (e.pick != TCrmPick::None) {
            edit->SetButtonVisible(true);
            edit->Button()->setToolTip(toolTipOf(e.pick));
            // The table entry and the column are captured by value because both names end with the
            // loop pass, while the button is clicked much later.
            connect(edit, &mrl::ui::TXDBEdit::OnButtonClick, this, [this, e, column] { pick(e.pick, column); });
        }
        m_edits.insert(column, edit);
        place(QString::fromUtf8(e.caption), edit);
    }
    for (const auto &d : kDates) {
        auto *date = new QDateEdit(main);
        date->setObjectName(QLatin1String(d.column));
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        m_dates.insert(QLatin1String(d.column), date);
        place(QString::fromUtf8(d.caption), date);
    }
    cbMyOrg = new QComboBox(main);
    cbMyOrg->setObjectName(QStringLiteral("DG_MYORG"));
    cbMyOrg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cbMyOrg, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Очистить поле моя организация"), this, &TfDogovorEdit::clearMyOrg);
        menu.exec(cbMyOrg->mapToGlobal(at));
    });
    place(QStringLiteral("Моя орг-ция"), cbMyOrg);
    // Of the three dates only DG_DATE is followed at once; the begin and end dates reach the row
    // in UpdateRecord.
    connect(m_dates.value(QStringLiteral("DG_DATE")), &QDateEdit::dateChanged, this,
            [this](const QDate &d) { followNumber(QStringLiteral("DG_DATE"), d); });
    connect(cbMyOrg, &QComboBox::currentIndexChanged, this, [this] {
        // The blank first entry carries an empty code, which is passed on as a null value, the
        // same form UpdateRecord uses for a cleared box.
        const QString code = cbMyOrg->currentData().toString();
        followNumber(QStringLiteral("DG_MYORG_N_USER"), code.isEmpty() ? QVariant() : QVariant(code));
    });
    cbPlat = new QComboBox(main);
    cbPlat->setObjectName(QStringLiteral("DG_PLAT"));
    place(QStringLiteral("Плат.реквизит"), cbPlat);
    Files = new TAttachListEdit(m_session.Db(), *FindAttachKind(QStringLiteral("CRM_DOGOVOR_FILES")), main);
    // Asked through a callback rather than computed once, because the answer depends on the row's
    // state, which can change while the dialog is open.
    Files->MayChange = [this] { return mayEdit(); };
    Files->NotStoredText = QStringLiteral("Файл ещё не был сохранён в базе.");
    lvFiles = Files->List;
    grid->addWidget(Files, 9, 0, 1, 4);
    // "Техника", with the technique setting only.
    pTechnique = new QWidget(main);
    auto *techniqueBox = new QHBoxLayout(pTechnique);
    techniqueBox->setContentsMargins(0, 0, 0, 0);
    techniqueBox->addWidget(new QLabel(QStringLiteral("Техника"), pTechnique));
    lvTechnique = new QTreeWidget(pTechnique);
    lvTechnique->setObjectName(QStringLiteral("lvTechnique"));
    lvTechnique->setHeaderLabels({QStringLiteral("Вид товара"), QStringLiteral("ID техники")});
    lvTechnique->setRootIsDecorated(false);
    lvTechnique->setMaximumHeight(90);
    techniqueBox->addWidget(lvTechnique, 1);
    auto *techniqueButtons = new QVBoxLayout;
    auto *addTechnique = new QPushButton(QStringLiteral("Добавить из справочника"), pTechnique);
    auto *removeTechnique = new QPushButton(QStringLiteral("Удалить"), pTechnique);
    techniqueButtons->addWidget(addTechnique);
    techniqueButtons->addWidget(removeTechnique);
    techniqueButtons->addStretch();
    techniqueBox->addLayout(techniqueButtons);
    connect(addTechnique, &QPushButton::clicked, this, [this] {
        QString chosen;
        if (PickFromBook(TCrmPick::Machinery, m_session, chosen, this) && !chosen.isEmpty())
            AddTechnique(chosen);
    });
    connect(removeTechnique, &QPushButton::clicked, this, &TfDogovorEdit::RemoveTechnique);
    // This explicit hiding is also what LoadRecord tests to decide whether to query the machinery
    // at all.
    pTechnique->setVisible(m_session.Settings().GetTechnique());
    grid->addWidget(pTechnique, 10, 0, 1, 4);
    Pages->addTab(main, QStringLiteral("Основные"));

    auto *more = new QWidget(Pages);
    auto *form = new QFormLayout(more);
    for (const auto &i : kInfo) {
        auto *value = new QLabel(more);
        value->setObjectName(QLatin1String(i.column));
        value->setFrameShape(QFrame::StyledPanel);
        m_info.insert(QLatin1String(i.column), value);
        form->addRow(QString::fromUtf8(i.caption), value);
    }
    Pages->addTab(more, QStringLiteral("Дополнительно"));
    addSaveButtons(layout);
}

void TfDogovorEdit::LoadRecord()
{
    // Filling the date and the own organisation box fires the same signals as the user's input.
    // Without this flag followNumber would take them for changes, open a browsing row for editing
    // and possibly renumber it.
    m_loading = true;
    const auto text = [this](const QString &column) {
        const mrl::data::Field *f = m_rows.findField(column);
        return f ? f->editText(f->value()) : QString();
    };
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(text(it.key()));
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it) {
        const mrl::data::Field *f = m_rows.findField(it.key());
        // A date edit has no empty state, so a null column shows today. The date shown is
        // remembered in the "shown" property, which lets UpdateRecord tell an untouched
        // placeholder from a date the user chose.
        it.value()->setDate(f && !f->isNull() ? f->asDate() : QDate::currentDate());
        it.value()->setProperty("shown", it.value()->date());
    }
    for (auto it = m_info.cbegin(); it != m_info.cend(); ++it) {
        const mrl::data::Field *f = m_rows.findField(it.key());
        it.value()->setText(f ? f->displayText() : QString());
    }
    const mrl::data::Field *id = m_rows.findField(QStringLiteral("DG_ID"));
    // A contract without an id yet is loaded as 0.
    Files->Load(id && !id->isNull() ? id->asInteger() : 0);
    lvTechnique->clear();
    m_techniqueChanged = false;
    // Uses isHidden, not isVisible: on the first load the dialog itself is not shown yet, so
    // isVisible would be false even with the technique setting on.
    if (const mrl::data::Field *id = m_rows.findField(QStringLiteral("DG_ID")); id && !id->isNull() && !pTechnique->isHidden())
        guarded([&] {
            for (const TContactMachine &m : LoadLinkedTechnique(m_session.Db(), QStringLiteral("DOGOVORS"), id->asInteger()))
                lvTechnique->insertTopLevelItem(0, new QTreeWidgetItem({m.vin, m.idTeh}));
        });
    const mrl::data::Field *myOrg = m_rows.findField(QStringLiteral("DG_MYORG_N_USER"));
    const QString own = myOrg ? myOrg->asString() : QString();
    cbMyOrg->clear();
    // The blank entry must stay at index 0: clearMyOrg selects it by that index, and the selection
    // below falls back to it when findData returns -1.
    cbMyOrg->addItem(QString(), QString());
    guarded([&] {
        for (const TQueryDogovors::TOwnOrganisation &o : m_contract.OwnOrganisations())
            cbMyOrg->addItem(o.name, o.code);
    });
    cbMyOrg->setCurrentIndex(std::max(0, cbMyOrg->findData(own)));
    // The payment details of the contract's organisation.
    const mrl::data::Field *plat = m_rows.findField(QStringLiteral("DG_N_USERPLAT"));
    cbPlat->clear();
    cbPlat->addItem(QString());
    guarded([&] { cbPlat->addItems(m_contract.PaymentDetails()); });
    cbPlat->setCurrentIndex(std::max(0, cbPlat->findText(plat ? plat->asString() : QString())));
    m_loading = false;
}

QLabel *TfDogovorEdit::Label(const QString &name) const
{
    for (QLabel *l : m_labels)
        if (l->objectName() == name)
            return l;
    return nullptr;
}

void TfDogovorEdit::SetLabelCaption(const QString &name, const QString &caption)
{
    // An unknown name returns before the store is written, so no caption is kept for a label that
    // does not exist.
    QLabel *label = Label(name);
    if (!label)
        return;
    tvrx::TIniStorage(m_session.Store(), kLabelSection).WriteString(name, caption);
    label->setText(caption);
}

bool TfDogovorEdit::eventFilter(QObject *watched, QEvent *event)
{
    // buildUi installs this filter on every caption label. A double click on one is consumed here;
    // all other events go on to QDialog.
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto *label = qobject_cast<QLabel *>(watched); label && m_labels.contains(label)) {
            RenameLabel(label);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

void TfDogovorEdit::RenameLabel(QLabel *label)
{
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("TGetNewLabelNameForDogovorEdit_"));
    ask.setWindowTitle(QStringLiteral("Редактирование метки"));
    auto *form = new QFormLayout(&ask);
    form->addRow(QStringLiteral("Текущее имя метки:"), new QLabel(label->text(), &ask));
    auto *edit = new QLineEdit(&ask);
    form->addRow(QStringLiteral("Новое имя метки:"), edit);
    auto *buttons = new QDialogButtonBox(&ask);
    QPushButton *apply = buttons->addButton(QStringLiteral("Применить"), QDialogButtonBox::AcceptRole);
    apply->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    form->addRow(buttons);
    // The label is shown in red while its new name is asked for, so the user sees which one is
    // meant. The old palette is put back whether the dialog was accepted or cancelled.
    const QPalette before = label->palette();
    QPalette red = before;
    red.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(red);
    if (ask.exec() == QDialog::Accepted)
        SetLabelCaption(label->objectName(), edit->text());
    label->setPalette(before);
}

// Compares each widget with its field and writes the differences, returning whether it wrote any.
// A date or own organisation that followNumber has already put into the row compares equal and
// does not count here.
bool TfDogovorEdit::UpdateRecord()
{
    bool changed = false;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        mrl::data::Field *f = m_rows.findField(it.key());
        const QString typed = it.value()->text().trimmed();
        if (!f || f->editText(f->value()) == typed)
            continue;
        // A typed number must fit an int: "125" passes, "12a" and "2147483648" throw. An empty one
        // is let through. The check runs only when the text differs from the field, so a stored
        // number left alone is not tested.
        if (it.key() == QLatin1String("DG_NUMBER") && !typed.isEmpty()) {
            bool ok = false;
            typed.toInt(&ok);
            if (!ok)
                throw mrl::Error(srv::CrmContractTexts().notInteger.arg(typed));
        }
        // The row is opened for editing at the first real difference, so looking at a contract
        // without changing it does not start an edit from here.
        if (!m_rows.isEditing())
            m_rows.edit();
        f->setText(typed);
        changed = true;
    }
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it) {
        const mrl::data::Field *f = m_rows.findField(it.key());
        // An empty date shows today; left so, it stays empty.
        const bool untouched = f && f->isNull() && it.value()->date() == it.value()->property("shown").toDate();
        // Take an empty DG_DATE_END opened on 5 March: it shows 5 March and stays null if left so,
        // or if the user goes to another day and back. Picking 7 March stores 7 March. A filled
        // column is written only when the day differs.
        if (f && !untouched && (f->isNull() || f->asDate() != it.value()->date())) {
            setField(it.key(), it.value()->date());
            changed = true;
        }
    }
    const auto choose = [&](const char *column, const QString &value) {
        const mrl::data::Field *f = m_rows.findField(QLatin1String(column));
        if (f && f->asString() != value) {
            setField(QLatin1String(column), value.isEmpty() ? QVariant() : QVariant(value));
            changed = true;
        }
    };
    choose("DG_MYORG_N_USER", cbMyOrg->currentData().toString());
    choose("DG_N_USERPLAT", cbPlat->currentText());
    return changed;
}

bool TfDogovorEdit::extraChanged() const
{
    return Files->Changed() || m_techniqueChanged;
}

void TfDogovorEdit::handOverExtra()
{
    // Each part is handed over only if it changed. For the machinery that means the complete list
    // of first-column values from top to bottom, not the additions and removals; the second column
    // is not passed on.
    if (Files->Changed())
        m_contract.SetAttachChanges(Files->Files(), Files->Removed(), true);
    if (m_techniqueChanged) {
        QStringList vins;
        for (int i = 0; i < lvTechnique->topLevelItemCount(); ++i)
            vins << lvTechnique->topLevelItem(i)->text(0);
        m_contract.SetTechnique(vins);
    }
}

void TfDogovorEdit::dropExtra()
{
    // Pending changes are dropped on both sides: in the widgets, and in the data set in case
    // handOverExtra has already passed them on.
    Files->Forget();
    m_techniqueChanged = false;
    m_contract.DropEditorChanges();
}

void TfDogovorEdit::post()
{
    // The questions run inside PostAndAsk, through the callback, and read the id and end date from
    // the row at that moment. A text returned is shown to the user as information.
    const QString why = m_contract.PostAndAsk([this] {
        if (questionsProc())
            questionsProc()(m_session, m_rows.fieldByName(QStringLiteral("DG_ID")).asInteger(),
                            m_rows.fieldByName(QStringLiteral("DG_DATE_END")).asDateTime(), this);
    });
    if (!why.isEmpty())
        tvrx::ShowInfo(why);
}

void TfDogovorEdit::saveRefused()
{
    // Relies on DG_NUMBER being in kEdits; for a key that is absent, value() would give a null
    // pointer.
    m_edits.value(QStringLiteral("DG_NUMBER"))->setFocus();
}

void TfDogovorEdit::pick(TCrmPick which, const QString &column)
{
    QString value;
    if (!PickFromBook(which, m_session, value, this) || value.isEmpty())
        return;
    // Changes the edit only; the row gets the value in UpdateRecord like typed text. A cancelled
    // or empty choice has returned above and keeps what was there.
    m_edits.value(column)->setText(value);
}

// Writes a changed date or own organisation straight into the row and shows the numbers that
// result. A browsing row is put into edit only if the value really differs, so choosing the same
// organisation again does nothing.
void TfDogovorEdit::followNumber(const QString &column, const QVariant &value)
{
    if (m_loading)
        return;
    guarded([&] {
        // A stored contract moved to another year or own organisation is
        // renumbered in its new scope when the options number it so (read
        // as its edit begins).
        if (m_rows.state() == mrl::data::DataSetState::Browse) {
            const mrl::data::Field *f = m_rows.findField(column);
            if (!f || f->value() == value)
                return;
            m_rows.edit();
        }
        // This shortcut is for a row in Edit; a newly inserted row goes on and has the value set
        // even when it is equal.
        if (m_rows.state() == mrl::data::DataSetState::Edit && m_rows.fieldByName(column).value() == value)
            return;
        const auto numbers = [this] {
            QVariantList out;
            for (const char *shown : {"DG_NUMBER", "DG_DOPNUMBER"})
                if (const mrl::data::Field *f = m_rows.findField(QLatin1String(shown)))
                    out << f->value();
            return out;
        };
        // Both numbers are compared before and after the change, as the edits may hold text not
        // yet in the row. If the row has 12 and the user typed 15, a date change that leaves 12 in
        // the row keeps the 15 on screen; one that renumbers to 1 replaces it.
        const QVariantList before = numbers();
        // The field's change renumbers the contract.
        m_rows.fieldByName(column).setValue(value);
        // A number typed and not renumbered stays as typed.
        if (numbers() == before)
            return;
        for (const char *shown : {"DG_NUMBER", "DG_DOPNUMBER"})
            if (const mrl::data::Field *f = m_rows.findField(QLatin1String(shown)))
                m_edits.value(QLatin1String(shown))->setText(f->editText(f->value()));
    });
}

void TfDogovorEdit::AddAttachment(const QString &path, const QString &descr)
{
    Files->Add(path, descr);
}

void TfDogovorEdit::RemoveAttachment()
{
    Files->RemoveSelected();
}

bool TfDogovorEdit::mayEdit() const
{
    const mrl::data::Field *creator = m_rows.findField(QStringLiteral("DG_CREATE_US_ID"));
    // A contract without a recorded creator, or one still being inserted, has no owner to check
    // against and may be edited.
    if (!creator || creator->isNull() || m_rows.state() == mrl::data::DataSetState::Insert)
        return true;
    // The rights check reports a refusal by throwing; here that becomes a plain false, so the user
    // gets no error message from the question itself.
    try {
        m_session.Rights().CheckEditOwnRecord(creator->asInteger());
    } catch (const mrl::Error &) {
        return false;
    }
    return true;
}

void TfDogovorEdit::SaveFileToDisk()
{
    Files->SaveSelected();
}

void TfDogovorEdit::OpenFile()
{
    Files->OpenSelected();
}

void TfDogovorEdit::AddTechnique(const QString &chosen)
{
    const QString separator = QStringLiteral("-?-");
    const qsizetype at = chosen.indexOf(separator);
    // Splits the book's answer at the first "-?-": "ABC-?-17" gives "ABC" and "17". Without the
    // separator the whole text goes into the first column and the second stays empty.
    lvTechnique->insertTopLevelItem(0, new QTreeWidgetItem({at < 0 ? chosen : chosen.left(at),
                                                            at < 0 ? QString() : chosen.mid(at + separator.size())}));
    lvTechnique->setCurrentItem(lvTechnique->topLevelItem(0));
    lvTechnique->setFocus();
    m_techniqueChanged = true;
}

void TfDogovorEdit::RemoveTechnique()
{
    if (QTreeWidgetItem *item = lvTechnique->currentItem()) {
        // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is
        // needed. With nothing selected the list is not marked as changed.
        delete item;
        m_techniqueChanged = true;
    }
}

void TfDogovorEdit::clearMyOrg()
{
    // Selecting the blank entry fires currentIndexChanged, which sends a null value through
    // followNumber to the row; if the box is already blank, no signal comes and nothing happens.
    cbMyOrg->setCurrentIndex(0);
}

void EditContract(TCrmSession &session, TQueryDogovors &contract, QWidget *parent)
{
    // The constructor loads the current row immediately, so the caller must have positioned or
    // appended it before this call.
    TfDogovorEdit editor(session, contract, parent);
    tvrx::ExecModal(editor);
    // However the dialog went, an unsaved row is not left open for the next command.
    if (contract.isEditing())
        contract.cancel();
}

} // namespace crm
