/*
 * Edits one contact, planned or historical, through the row set m_rows points at: the caller's at
 * first, later one of the editor's own when the user walks the chain or creates a next contact.
 * LoadRecord copies the row into the controls and UpdateRecord copies them back, while persons,
 * employees, files and machinery live only in their lists, each with a changed flag, until
 * SaveRecord hands them to the row set before post(). AskSave settles pending changes before the
 * window closes or moves to another contact. The free functions at file level save and open
 * attachments for other editors as well.
 */
#include "crm/records/ContactEditor.h"
#include "crm/records/StageEditors.h"

#include "crm/records/ContactPersonEditor.h"
#include "crm/records/model/AttachEdit.h"
#include "crm/records/model/ContactPersons.h"
#include "crm/shell/model/CrmPickers.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"
#include "client/ServerCommands.h"
#include "server/partners/CrmPartnerLinks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {

namespace {
// The one contact editor open; the stage picker writes into it.
TfContactsEdit *&currentEditor()
{
    // Returned by reference, so the constructor and destructor can assign through the call.
    static TfContactsEdit *editor = nullptr;
    return editor;
}
} // namespace

namespace {

// Null until SetAttachEditTable supplies a table. It is not deleted here, so whoever sets it keeps
// it alive or sets nullptr again before destroying it.
TAttachTableCRM *g_attachTable = nullptr;

const QString kNotStored = QStringLiteral("Файл ещё не был сохранён в базе.");

// The controls' columns and the field each edits.
constexpr const char *kTextColumns[] = {"CN_PURPOSE", "CN_SPECIAL_MARKS", "CN_NOTE", "CN_RESULT"};

// Table and column names cannot be bound as parameters, so they are pasted into the text; pass
// constants from the code only. For CRM_SPR_PRIOR and PR_VALUE the query becomes SELECT DISTINCT
// PR_VALUE FROM CRM_SPR_PRIOR ORDER BY PR_VALUE.
QStringList distinctValues(mrl::db::Database db, const char *table, const char *column)
{
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1").arg(QLatin1String(column), QLatin1String(table)));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A column the row set does not have gives an invalid QVariant, which isNull() reports like a
// database null and toString() turns into an empty text. Readers can therefore treat a missing
// column and an empty one alike.
QVariant fieldValue(const TContactQuery &rows, const char *name)
{
    const mrl::data::Field *f = rows.findField(QLatin1String(name));
    return f ? f->value() : QVariant();
}

} // namespace

void SetAttachEditTable(TAttachTableCRM *table)
{
    g_attachTable = table;
}

TAttachTableCRM *AttachEditTable()
{
    return g_attachTable;
}

// The row set stays the caller's and is held by pointer, so it must outlive the editor. The
// controls must exist before LoadRecord fills them.
TfContactsEdit::TfContactsEdit(TCrmSession &session, TContactQuery &rows, bool editAllowed, QWidget *parent)
    : QDialog(parent), m_session(session), m_rows(&rows), m_editAllowed(editAllowed)
{
    setObjectName(QStringLiteral("TfContactsEdit"));
    buildUi();
    LoadRecord();
    currentEditor() = this;
}

TfContactsEdit::~TfContactsEdit()
{
    // Clears the pointer only while it still names this editor; if another editor has registered
    // since, that one stays current.
    if (currentEditor() == this)
        currentEditor() = nullptr;
}

TfContactsEdit *TfContactsEdit::Current()
{
    return currentEditor();
}

QString TfContactsEdit::OrganizationCode() const
{
    return fieldValue(*m_rows, "CN_PL_N_USER").toString();
}

// Writes the stage straight into the row, unlike the other controls, which wait for UpdateRecord.
// modified() does not compare the stage, so SaveRecord and AskSave learn of this change through
// the row set's isModified(). The text is set last: when edit() or the field refuses, the box
// keeps showing the old stage.
void TfContactsEdit::SetStage(int stageId, const QString &text)
{
    try {
        if (m_rows->state() != mrl::data::DataSetState::Edit && m_rows->state() != mrl::data::DataSetState::Insert)
            m_rows->edit();
        // An id of 0 or below clears the stage to null; the "X" button uses this with SetStage(0,
        // QString()).
        m_rows->fieldByName(QStringLiteral("CN_ST_ID")).setValue(stageId > 0 ? QVariant(stageId) : QVariant());
        eStage->setText(text);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

void TfContactsEdit::buildUi()
{
    resize(760, 600);
    auto *layout = new QVBoxLayout(this);
    auto *flags = new QHBoxLayout;
    cbRuntime = new QCheckBox(QStringLiteral("Контакт в процессе"), this);
    cbAlert = new QCheckBox(QStringLiteral("Будильник"), this);
    flags->addWidget(cbRuntime);
    flags->addWidget(cbAlert);
    flags->addStretch();
    layout->addLayout(flags);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs, 1);

    auto *main = new QWidget(tabs);
    tabs->addTab(main, QStringLiteral("Основные"));
    auto *form = new QFormLayout(main);
    eDate = new QDateTimeEdit(main);
    eDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    eDate->setCalendarPopup(true);
    form->addRow(QStringLiteral("Дата"), eDate);
    auto *books = new QHBoxLayout;
    cbKind = new QComboBox(main);
    cbPrior = new QComboBox(main);
    cbInitiator = new QComboBox(main);
    for (auto [label, box] : {std::pair{"Вид", cbKind}, {"Приоритет", cbPrior}, {"Инициатор", cbInitiator}}) {
        books->addWidget(new QLabel(QString::fromUtf8(label), main));
        books->addWidget(box, 1);
    }
    form->addRow(books);
    mDescr = new QPlainTextEdit(main);
    mDescr->setObjectName(QStringLiteral("mDescr"));
    form->addRow(QStringLiteral("Описание"), mDescr);
    ePurpose = new QLineEdit(main);
    eMarks = new QLineEdit(main);
    eNote = new QLineEdit(main);
    eResult = new QLineEdit(main);
    form->addRow(QStringLiteral("Цель контакта"), ePurpose);
    form->addRow(QStringLiteral("Особые отметки"), eMarks);
    form->addRow(QStringLiteral("Примечание"), eNote);
    form->addRow(QStringLiteral("Результат"), eResult);
    cbFinal = new QCheckBox(QStringLiteral("Финальный"), main);
    form->addRow(cbFinal);

    // Builds one captioned list with its add and remove buttons. The list parameter is a reference
    // to the member pointer, so the call itself sets lbPersons or lbUsers.
    const auto listBox = [&](const char *caption, QListWidget *&list, const char *add, const char *remove, auto onAdd) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf8(caption), main));
        list = new QListWidget(main);
        list->setMaximumHeight(80);
        box->addWidget(list);
        auto *buttons = new QHBoxLayout;
        auto *a = new QPushButton(QStringLiteral("+"), main);
        a->setToolTip(QString::fromUtf8(add));
        auto *r = new QPushButton(QStringLiteral("−"), main);
        r->setToolTip(QString::fromUtf8(remove));
        buttons->addWidget(a);
        buttons->addWidget(r);
        buttons->addStretch();
        box->addLayout(buttons);
        connect(a, &QPushButton::clicked, this, onAdd);
        // The click handler runs long after this helper has returned, so it captures the list
        // pointer and the flag's address by value and not the helper's parameters.
        QListWidget *l = list;
        // Chooses the flag by comparing with lbPersons, which has been assigned by this point. On
        // the first call both pointers are the same list; on the second, list is lbUsers, so the
        // employees' flag is taken.
        bool *flag = list == lbPersons ? &m_personsChanged : &m_employeesChanged;
        connect(r, &QPushButton::clicked, this, [this, l, flag] {
            try {
                checkEditAllowed();
                if (QListWidgetItem *item = l->currentItem()) {
                    delete item;
                    *flag = true;
                }
            } catch (const mrl::Error &e) {
                tvrx::ShowInfo(e.message());
            }
        });
        return box;
    };
    auto *lists = new QHBoxLayout;
    lists->addLayout(listBox("Контактные лица", lbPersons, "Прикрепить контактное лицо", "Открепить контактное лицо", [this] { addPerson(); }));
    lists->addLayout(listBox("Наши сотрудники", lbUsers, "Прикрепить сотрудника", "Открепить сотрудника", [this] { addEmployee(); }));
    form->addRow(lists);

    lvFiles = new QTreeWidget(main);
    lvFiles->setHeaderLabels({QStringLiteral("Описание"), QStringLiteral("Имя файла")});
    lvFiles->setRootIsDecorated(false);
    lvFiles->setColumnWidth(0, 230);
    lvFiles->setMaximumHeight(90);
    auto *files = new QHBoxLayout;
    files->addWidget(lvFiles, 1);
    auto *fileButtons = new QVBoxLayout;
    // A null slot marks the remove button, which gets its own handler below in place of a member
    // function.
    for (auto [hint, slot] : {std::pair<const char *, void (TfContactsEdit::*)()>{"Добавить прикрепленный файл", &TfContactsEdit::addFile},
                              {"Удалить прикреплённый файл", nullptr},
                              {"Сохранить файл на диск", &TfContactsEdit::saveFileToDisk},
                              {"Открыть", &TfContactsEdit::openFile}}) {
        auto *b = new QPushButton(QString::fromUtf8(hint), main);
        fileButtons->addWidget(b);
        if (slot) {
            connect(b, &QPushButton::clicked, this, slot);
        } else {
            connect(b, &QPushButton::clicked, this, [this] {
                try {
                    checkEditAllowed();
                    if (QTreeWidgetItem *item = lvFiles->currentItem()) {
                        // Column 0 carries the attachment's id, with -1 for a file added in this
                        // window. Only a stored id has to be reported for deletion; a new file
                        // simply disappears with its row.
                        if (item->data(0, Qt::UserRole).toInt() != -1)
                            m_removedFiles << item->data(0, Qt::UserRole).toInt();
                        delete item;
                        m_filesChanged = true;
                    }
                } catch (const mrl::Error &e) {
                    tvrx::ShowInfo(e.message());
                }
            });
        }
    }
    files->addLayout(fileButtons);
    form->addRow(QStringLiteral("Прикреплённые файлы"), files);
    eStage = new QLineEdit(main);
    eStage->setReadOnly(true);
    auto *stage = new QHBoxLayout;
    stage->addWidget(eStage, 1);
    auto *chooseStage = new QPushButton(QStringLiteral("Выбор этапа"), main);
    // The picker is given no target field: it finds this window through Current() and calls
    // SetStage.
    connect(chooseStage, &QPushButton::clicked, this, [this] { ShowStagePicker(m_session, OrganizationCode(), this); });
    auto *clearStage = new QPushButton(QStringLiteral("X"), main);
    clearStage->setToolTip(QStringLiteral("Очистить этап"));
    connect(clearStage, &QPushButton::clicked, this, [this] { SetStage(0, QString()); });
    stage->addWidget(chooseStage);
    stage->addWidget(clearStage);
    form->addRow(QStringLiteral("Этап договора"), stage);

    pTechnique = new QWidget(main);
    auto *techniqueBox = new QHBoxLayout(pTechnique);
    techniqueBox->setContentsMargins(0, 0, 0, 0);
    lvTechnique = new QTreeWidget(pTechnique);
    lvTechnique->setHeaderLabels({QStringLiteral("Вид товара"), QStringLiteral("ID техники")});
    lvTechnique->setRootIsDecorated(false);
    lvTechnique->setColumnWidth(0, 220);
    lvTechnique->setColumnWidth(1, 150);
    lvTechnique->setMaximumHeight(90);
    lvTechnique->setSortingEnabled(true);
    lvTechnique->sortByColumn(0, Qt::AscendingOrder);
    techniqueBox->addWidget(lvTechnique, 1);
    auto *techniqueButtons = new QVBoxLayout;
    auto *bAddTechnique = new QPushButton(QStringLiteral("Добавить из справочника"), pTechnique);
    auto *bRemoveTechnique = new QPushButton(QStringLiteral("Удалить"), pTechnique);
    techniqueButtons->addWidget(bAddTechnique);
    techniqueButtons->addWidget(bRemoveTechnique);
    techniqueButtons->addStretch();
    techniqueBox->addLayout(techniqueButtons);
    connect(bAddTechnique, &QPushButton::clicked, this, &TfContactsEdit::AddTechnique);
    connect(bRemoveTechnique, &QPushButton::clicked, this, &TfContactsEdit::RemoveTechnique);
    form->addRow(QStringLiteral("Техника"), pTechnique);
    // The machinery block is built even when the setting hides it, so the code that counts or
    // reads lvTechnique needs no null check.
    pTechnique->setVisible(technique());

    auto *extra = new QWidget(tabs);
    tabs->addTab(extra, QStringLiteral("Дополнительно"));
    auto *extraForm = new QVBoxLayout(extra);
    lInfo = new QLabel(extra);
    lInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    extraForm->addWidget(lInfo);

    auto *bottom = new QHBoxLayout;
    bBack = new QPushButton(QStringLiteral("Назад"), this);
    bBack->setToolTip(QStringLiteral("Переход к предыдущему контакту в цепочке"));
    bForward = new QPushButton(QStringLiteral("Вперед"), this);
    bForward->setToolTip(QStringLiteral("Переход к следующему контакту в цепочке"));
    bNext = new QPushButton(QStringLiteral("След. контакт"), this);
    bNext->setToolTip(QStringLiteral("Создание следующего контакта в цепочке контактов на основе предыдущего"));
    auto *bSave = new QPushButton(QStringLiteral("Сохранить"), this);
    bSave->setDefault(true);
    auto *bCancel = new QPushButton(QStringLiteral("Не сохранять"), this);
    for (QPushButton *b : {bBack, bForward, bNext})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(bSave);
    bottom->addWidget(bCancel);
    layout->addLayout(bottom);
    connect(bBack, &QPushButton::clicked, this, &TfContactsEdit::GoBack);
    connect(bForward, &QPushButton::clicked, this, &TfContactsEdit::GoForward);
    connect(bNext, &QPushButton::clicked, this, &TfContactsEdit::NextContact);
    // SaveRecord throws when the row cannot be stored, so accept() is reached only after success.
    // An Abort ends the attempt silently, whereas an Error shows its text. m_closing tells
    // closeEvent that the changes are already settled.
    connect(bSave, &QPushButton::clicked, this, [this] {
        try {
            SaveRecord();
            m_closing = true;
            accept();
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            tvrx::ShowInfo(e.message()); // the window stays on the unsaved row
        }
    });
    // Resets the list flags and cancels the row's edit or insert before closing, so nothing is
    // left pending in a row set that belongs to the caller and lives on after the window.
    connect(bCancel, &QPushButton::clicked, this, [this] {
        m_personsChanged = m_employeesChanged = m_filesChanged = m_techniqueChanged = false;
        if (m_rows->state() != mrl::data::DataSetState::Browse)
            m_rows->cancel();
        m_closing = true;
        reject();
    });
}

// Throws instead of returning a flag, so a handler can make this its first step and show a refusal
// through the same catch as a database error.
void TfContactsEdit::checkEditAllowed() const
{
    if (!m_editAllowed)
        throw mrl::Error(QStringLiteral("Вам запрещена коррекция записей других пользователей."));
}

bool TfContactsEdit::technique() const
{
    return m_session.Settings().GetTechnique();
}

// A contact not stored yet has no id and therefore no stored machinery, so the list just stays
// empty.
void TfContactsEdit::loadTechnique()
{
    lvTechnique->clear();
    const QVariant id = fieldValue(*m_rows, "CN_ID");
    if (id.isNull())
        return;
    for (const TContactMachine &m : LoadContactTechnique(m_rows->Database(), id.toInt()))
        lvTechnique->insertTopLevelItem(0, new QTreeWidgetItem({m.vin, m.idTeh}));
}

// Adds one machine chosen from the book. The permission check comes before the picker, so a
// refused user never sees it; cancelling or choosing an empty text changes nothing.
void TfContactsEdit::AddTechnique()
{
    try {
        checkEditAllowed();
    } catch (const mrl::Error &e) {
        return tvrx::ShowInfo(e.message());
    }
    QString chosen;
    if (!PickFromBook(TCrmPick::Machinery, m_session, chosen, this) || chosen.isEmpty())
        return;
    const QString separator = QStringLiteral("-?-");
    // The choice holds two values joined by the separator. "A1-?-77" has it at position 2, so
    // left(2) gives "A1" and mid(2 + 3) gives "77". Without a separator the whole text becomes the
    // first value and the second stays empty.
    const qsizetype at = chosen.indexOf(separator);
    const QString vin = at < 0 ? chosen : chosen.left(at);
    const QString idTeh = at < 0 ? QString() : chosen.mid(at + separator.size());
    lvTechnique->insertTopLevelItem(0, new QTreeWidgetItem({vin, idTeh}));
    lvTechnique->setCurrentItem(lvTechnique->topLevelItem(0));
    m_techniqueChanged = true;
}

void TfContactsEdit::RemoveTechnique()
{
    try {
        checkEditAllowed();
    } catch (const mrl::Error &e) {
        return tvrx::ShowInfo(e.message());
    }
    if (QTreeWidgetItem *item = lvTechnique->currentItem()) {
        delete item;
        m_techniqueChanged = true;
    }
}

// Fills every control from the current row and starts with clean change flags. It runs on
// construction, after each save, and after m_rows is switched to another contact, so anything
// typed and not yet stored is overwritten; callers settle changes first. With keepTechnique the
// machinery list is left as shown.
void TfContactsEdit::LoadRecord(bool keepTechnique)
{
    TContactQuery &r = *m_rows;
    mrl::db::Database db = r.Database();
    // The machinery flag is set apart from the other three: when rows are kept for a next contact
    // they count as changed, because the new record has none stored yet and would otherwise be
    // posted without them.
    m_personsChanged = m_employeesChanged = m_filesChanged = false;
    // A next contact gets the machinery of the one it was made from.
    m_techniqueChanged = keepTechnique && technique() && lvTechnique->topLevelItemCount() > 0;
    if (technique() && !keepTechnique)
        loadTechnique();
    m_removedFiles.clear();
    // Reloads a box from its book and selects the row's value. When the book does not hold that
    // value, findText returns -1 and the box is left without a selection.
    const auto fill = [&](QComboBox *box, const char *table, const char *column, const char *field) {
        box->clear();
        box->addItems(distinctValues(db, table, column));
        box->setCurrentText(fieldValue(r, field).toString());
        box->setCurrentIndex(box->findText(fieldValue(r, field).toString()));
    };
    fill(cbKind, "CRM_SPR_CONTACT_VID", "CV_VALUE", "CN_CV_VALUE");
    fill(cbPrior, "CRM_SPR_PRIOR", "PR_VALUE", "CN_PR_VALUE");
    fill(cbInitiator, "CRM_SPR_INITIATOR", "IN_VALUE", "CN_IN_VALUE");
    eDate->setDateTime(fieldValue(r, "CN_DATE").toDateTime());
    mDescr->setPlainText(fieldValue(r, "CN_DESCR").toString());
    // The order must match kTextColumns, since the two arrays are walked by one index: index 0
    // pairs CN_PURPOSE with ePurpose, index 3 CN_RESULT with eResult. modified() and UpdateRecord
    // repeat the same array.
    QLineEdit *edits[] = {ePurpose, eMarks, eNote, eResult};
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(fieldValue(r, kTextColumns[i]).toString());
    cbFinal->setChecked(fieldValue(r, "CN_FIN").toBool());
    // The two flags belong to planned contacts only. For history they are hidden and unticked
    // here, and both modified() and UpdateRecord pass them over.
    const bool planned = !r.IsHistory();
    cbRuntime->setVisible(planned);
    cbAlert->setVisible(planned);
    cbRuntime->setChecked(planned && fieldValue(r, "CN_RUNTIME").toBool());
    cbAlert->setChecked(planned && fieldValue(r, "CN_ALERT").toBool());

    lbPersons->clear();
    lbUsers->clear();
    lvFiles->clear();
    const QVariant id = fieldValue(r, "CN_ID");
    // Links and files hang on the contact's id, so a contact still being inserted starts with the
    // three lists empty.
    if (!id.isNull()) {
        mrl::db::Query persons(db, QStringLiteral("SELECT CP_ID, CP_NAME, CP_NAME1, CP_NAME2, CP_PHONE FROM CRM_CONTACT_LINKS"
                                                  " JOIN CRM_CONTACT_PEOPLE ON CL_CP_ID = CP_ID WHERE CL_CN_ID = :id ORDER BY CL_ID"));
        persons.bind(QStringLiteral("id"), id);
        try {
            persons.exec();
        } catch (const mrl::Error &) {
            // Without the phone columns: the names alone.
            persons = mrl::db::Query(db, QStringLiteral("SELECT CP_ID, CP_NAME, CP_NAME1, CP_NAME2, '' FROM CRM_CONTACT_LINKS"
                                                        " JOIN CRM_CONTACT_PEOPLE ON CL_CP_ID = CP_ID WHERE CL_CN_ID = :id ORDER BY CL_ID"));
            // The query object has been replaced by a new one, so the id must be bound again. Its
            // text selects an empty literal as fifth column, which keeps value(4) below valid for
            // either query.
            persons.bind(QStringLiteral("id"), id);
            persons.exec();
        }
        while (persons.next()) {
            auto *item = new QListWidgetItem(ContactPersonText(persons.value(1).toString(), persons.value(2).toString(),
                                                               persons.value(3).toString(), persons.value(4).toString()),
                                             lbPersons);
            item->setData(Qt::UserRole, persons.value(0));
        }
        mrl::db::Query users(db, QStringLiteral("SELECT US_ID, US_LOGIN, US_NAME FROM CRM_CONTACT_USERS JOIN CRM_USERS ON CU_US_ID = US_ID"
                                                " WHERE CU_CN_ID = :id ORDER BY US_NAME"));
        users.bind(QStringLiteral("id"), id);
        users.exec();
        while (users.next()) {
            // An employee without a name is listed by login, the same rule addEmployee uses for
            // its choices.
            auto *item = new QListWidgetItem(users.value(2).toString().isEmpty() ? users.value(1).toString() : users.value(2).toString(), lbUsers);
            item->setData(Qt::UserRole, users.value(0));
        }
        for (const TRecAttachFiles &f : LoadAttachList(db, *FindAttachKind(QStringLiteral("CRM_CONTACT_FILES")), id.toInt())) {
            auto *item = new QTreeWidgetItem(lvFiles, {f.Descr, f.FileName});
            item->setData(0, Qt::UserRole, f.Id);
        }
    }
    eStage->setText(ContactStageText(db, fieldValue(r, "CN_ST_ID")));
    lInfo->setText(QStringLiteral("Код орг-ции: %1\nКто создал: %2\nДата создания: %3\nДата коррекции: %4\nИдент.: %5")
                       .arg(fieldValue(r, "CN_PL_N_USER").toString(), fieldValue(r, "CN_CREATE_US_ID").toString(),
                            fieldValue(r, "CN_DATE_CREATE").toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                            fieldValue(r, "CN_DATE_CORR").toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")), id.toString()));
    // Snapshot of the row's stored values for NextContact, which starts the following contact from
    // them. It is rebuilt on each load and so also after each save.
    m_remembered.clear();
    for (const char *c : {"CN_PL_N_USER", "CN_DATE", "CN_PR_VALUE", "CN_CV_VALUE", "CN_IN_VALUE", "CN_DESCR", "CN_PURPOSE", "CN_NOTE",
                          "CN_SPECIAL_MARKS", "CN_RESULT", "CN_RUNTIME"})
        m_remembered.insert(QLatin1String(c), fieldValue(r, c));
    SetChainButtons();
}

// The controls' values, by column.
bool TfContactsEdit::modified() const
{
    // Compares the controls with the row without changing either, so it can be asked at any time.
    // The lists and the stage are not covered: the lists have their flags, and the stage already
    // sits in the row.
    const TContactQuery &r = *m_rows;
    // Compares by the type of the control's value, so that a null field does not count as an edit.
    // A null CN_FIN against an unticked box is false against false, and a null CN_NOTE against an
    // empty line is "" against "": no difference in either case.
    const auto differs = [&](const char *column, const QVariant &v) {
        const QVariant now = fieldValue(r, column);
        if (v.typeId() == QMetaType::Bool)
            return now.toBool() != v.toBool();
        if (v.typeId() == QMetaType::QDateTime)
            return now.toDateTime() != v.toDateTime();
        return now.toString() != v.toString();
    };
    const QLineEdit *edits[] = {ePurpose, eMarks, eNote, eResult};
    for (int i = 0; i < 4; ++i)
        if (differs(kTextColumns[i], edits[i]->text()))
            return true;
    bool planned = !r.IsHistory();
    return differs("CN_DATE", eDate->dateTime()) || differs("CN_DESCR", mDescr->toPlainText()) ||
           differs("CN_CV_VALUE", cbKind->currentText()) || differs("CN_PR_VALUE", cbPrior->currentText()) ||
           differs("CN_IN_VALUE", cbInitiator->currentText()) || differs("CN_FIN", cbFinal->isChecked()) ||
           (planned && (differs("CN_RUNTIME", cbRuntime->isChecked()) || differs("CN_ALERT", cbAlert->isChecked())));
}

// Copies the controls into the row only when something differs. Returning early matters: calling
// edit() on an untouched row would put it into the edit state and run the permission check for a
// user who only looked.
void TfContactsEdit::UpdateRecord()
{
    if (!modified())
        return;
    TContactQuery &r = *m_rows;
    if (r.state() == mrl::data::DataSetState::Browse)
        r.edit(); // the own-record check refuses another user's row here
    r.fieldByName(QStringLiteral("CN_DATE")).setValue(eDate->dateTime());
    r.fieldByName(QStringLiteral("CN_DESCR")).setValue(mDescr->toPlainText());
    r.fieldByName(QStringLiteral("CN_CV_VALUE")).setValue(cbKind->currentText());
    r.fieldByName(QStringLiteral("CN_PR_VALUE")).setValue(cbPrior->currentText());
    r.fieldByName(QStringLiteral("CN_IN_VALUE")).setValue(cbInitiator->currentText());
    const QLineEdit *edits[] = {ePurpose, eMarks, eNote, eResult};
    for (int i = 0; i < 4; ++i)
        r.fieldByName(QLatin1String(kTextColumns[i])).setValue(edits[i]->text());
    r.fieldByName(QStringLiteral("CN_FIN")).setValue(cbFinal->isChecked());
    if (!r.IsHistory()) {
        r.fieldByName(QStringLiteral("CN_RUNTIME")).setValue(cbRuntime->isChecked());
        r.fieldByName(QStringLiteral("CN_ALERT")).setValue(cbAlert->isChecked());
    }
}

// Stores the controls and the lists, then reloads the window from the row. Errors pass through to
// the caller, and since the flags are cleared only after post(), a failed save leaves them set and
// can be repeated.
void TfContactsEdit::SaveRecord()
{
    UpdateRecord();
    TContactQuery &r = *m_rows;
    // Lists are not columns of the row, so they travel as pending links and must be set before
    // post(). Persons, employees and machinery go as complete lists, not as differences; the
    // changed flags tell which of them were touched.
    if (m_personsChanged || m_employeesChanged || m_filesChanged || m_techniqueChanged) {
        TPendingLinks links;
        for (int i = 0; i < lbPersons->count(); ++i)
            links.persons << lbPersons->item(i)->data(Qt::UserRole).toInt();
        for (int i = 0; i < lbUsers->count(); ++i)
            links.employees << lbUsers->item(i)->data(Qt::UserRole).toInt();
        for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lvFiles->topLevelItem(i);
            TRecAttachFiles f;
            f.Id = item->data(0, Qt::UserRole).toInt();
            f.Descr = item->text(0);
            f.FileName = item->text(1);
            f.SourcePath = item->data(1, Qt::UserRole).toString();
            // The marker -1 set by addFile becomes IsNew, and the path kept in column 1 goes along
            // as SourcePath. Stored files go with their own id.
            f.IsNew = f.Id == -1;
            links.files << f;
        }
        links.removedFiles = m_removedFiles;
        links.personsChanged = m_personsChanged;
        links.employeesChanged = m_employeesChanged;
        links.filesChanged = m_filesChanged;
        // Only the first column is sent; the second one is for display.
        for (int i = 0; i < lvTechnique->topLevelItemCount(); ++i)
            links.technique << lvTechnique->topLevelItem(i)->text(0);
        links.techniqueChanged = m_techniqueChanged;
        r.SetPendingLinks(links);
        // When only a list changed, UpdateRecord has left the row in Browse, and post() needs a
        // row in the edit or insert state.
        if (r.state() == mrl::data::DataSetState::Browse)
            r.edit();
        r.post();
    } else if (r.state() != mrl::data::DataSetState::Browse) {
        // No list changed here. An inserted row is posted even when unmodified, so saving a new
        // contact always creates it; an edit without changes is cancelled instead of written.
        if (r.isModified() || r.state() == mrl::data::DataSetState::Insert)
            r.post();
        else
            r.cancel();
    }
    m_personsChanged = m_employeesChanged = m_filesChanged = m_techniqueChanged = false;
    m_removedFiles.clear();
    // Files stored: their ids shown again.
    LoadRecord();
}

// Settles pending changes and returns whether the contact may be built upon: true when there was
// nothing to save or the save went through, false when the user declined and the changes were
// dropped. A failing save throws, leaving the row and the flags as they were.
bool TfContactsEdit::AskSave(const QString &question)
{
    const bool lists = m_personsChanged || m_employeesChanged || m_filesChanged || m_techniqueChanged;
    // Three sources have to be quiet before the question is skipped: the list flags, the controls
    // compared with the row, and the row's own modified mark, which covers a stage set by
    // SetStage. A row opened for editing but unchanged is cancelled without asking.
    if (!lists && !modified() && (m_rows->state() == mrl::data::DataSetState::Browse || !m_rows->isModified())) {
        if (m_rows->state() != mrl::data::DataSetState::Browse)
            m_rows->cancel();
        return true;
    }
    if (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        SaveRecord();
        return true;
    }
    m_personsChanged = m_employeesChanged = m_filesChanged = m_techniqueChanged = false;
    if (m_rows->state() != mrl::data::DataSetState::Browse)
        m_rows->cancel();
    return false;
}

void TfContactsEdit::closeEvent(QCloseEvent *event)
{
    // Skipped when Save or Cancel has already settled the changes, so the user is not asked a
    // second time. Either answer to the question lets the close go on.
    if (!m_closing) {
        try {
            AskSave(QStringLiteral("Сохранить изменения?"));
        } catch (const mrl::Error &e) {
            tvrx::ShowInfo(e.message());
        }
    }
    QDialog::closeEvent(event);
}

// Works out the contact's place in its chain. CN_OWNER_ID names the previous contact, and m_nextId
// keeps the following one, or -1, for GoForward. A planned contact 12 with owner 10 and no
// follower gets Back and Next contact enabled and Forward disabled.
void TfContactsEdit::SetChainButtons()
{
    bNext->setEnabled(false);
    bBack->setEnabled(false);
    bForward->setEnabled(false);
    m_nextId = -1;
    const QVariant id = fieldValue(*m_rows, "CN_ID");
    if (!id.isNull())
        m_nextId = NextInChain(m_rows->Database(), id.toInt());
    bForward->setEnabled(m_nextId != -1);
    const QVariant owner = fieldValue(*m_rows, "CN_OWNER_ID");
    bBack->setEnabled(!owner.isNull() && owner.toInt() != 0);
    // A next contact can be created only from a stored, planned contact at the end of its chain.
    // One that already has a follower offers Forward instead, so the chain does not branch from
    // here.
    bNext->setEnabled(m_nextId == -1 && !m_rows->IsHistory() && !id.isNull());
}

// Creates a fresh row set owned by the editor and destroys the earlier one of the same kind, which
// may be the very set m_rows points at. Read whatever is still needed from m_rows before calling
// this, and point m_rows at the result afterwards. GoToChainContact replaces the SQL before
// opening; NextContact opens it as it is and appends.
TContactQuery &TfContactsEdit::ownRows(bool history)
{
    const TContactDefaults defaults = TContactDefaults::Load(m_session.Db(), m_session.Store());
    if (history) {
        m_ownHistory = std::make_unique<TQueryHistory>(m_session.Db(), m_session.Rights(), defaults, SingleContactSql(-1));
        return *m_ownHistory;
    }
    m_ownPlanned = std::make_unique<TQueryContacts>(m_session.Db(), m_session.Rights(), defaults, SingleContactSql(-1));
    return *m_ownPlanned;
}

// Moves the same window to another contact of the chain. Pending changes are settled first,
// because LoadRecord overwrites the controls. Declining to save drops them and the move goes on;
// only a failed save stops it.
void TfContactsEdit::GoToChainContact(int id)
{
    try {
        AskSave(QStringLiteral("Сохранить текущую запись?"));
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return;
    }
    // History and planned contacts need different row set classes, so the kind is looked up before
    // one is created.
    const bool history = IsHistoryContact(m_session.Db(), id);
    TContactQuery &rows = ownRows(history);
    rows.SetSql(SingleContactSql(id));
    rows.open();
    m_rows = &rows;
    const int creator = rows.fieldByName(QStringLiteral("CN_CREATE_US_ID")).asInteger();
    // Worked out again for each contact, since the contacts of one chain can have different
    // creators. The creator may edit; anyone else needs right 7.
    m_editAllowed = creator == m_session.UserId() || m_session.Rights().HasRight(7);
    setWindowTitle(history ? QStringLiteral("Редактирование истории (цепочка)") : QStringLiteral("Редактирование контакта (цепочка)"));
    LoadRecord();
}

void TfContactsEdit::GoBack()
{
    const QVariant owner = fieldValue(*m_rows, "CN_OWNER_ID");
    if (!owner.isNull())
        GoToChainContact(owner.toInt());
}

void TfContactsEdit::GoForward()
{
    if (m_nextId != -1)
        GoToChainContact(m_nextId);
}

// Creates the follower of the current contact and shows it in this window. The remembered values
// are copied before AskSave because a save reloads the record and replaces m_remembered. If the
// user declines to save, the window closes and no follower is made.
void TfContactsEdit::NextContact()
{
    try {
        // The values the contact was loaded with, not the edits saved now.
        const QVariantMap remembered = m_remembered;
        if (!AskSave(QStringLiteral("Сохранить текущую запись?"))) {
            m_closing = true;
            reject();
            return;
        }
        // Taken now, while m_rows still holds the current contact: the steps below may move it to
        // history, and ownRows may destroy the set it is read from.
        const int previous = fieldValue(*m_rows, "CN_ID").toInt();
        if (tvrx::TIniStorage(m_session.Store(), QStringLiteral("TfContactsEdit")).ReadBool(QStringLiteral("ToHistory"), false) &&
            !m_rows->IsHistory())
            MoveContactToHistory(static_cast<TQueryContacts &>(*m_rows));
        TContactQuery &rows = ownRows(false);
        // Fills the organization and the link to the previous contact when append() starts the new
        // row. The handler captures local variables by reference, which is why it is removed right
        // after the append and must not stay on a set that outlives this call.
        rows.OnNewRecord = [&](TContactQuery &s) {
            s.fieldByName(QStringLiteral("CN_PL_N_USER")).setValue(remembered.value(QStringLiteral("CN_PL_N_USER")));
            s.fieldByName(QStringLiteral("CN_OWNER_ID")).setValue(previous);
        };
        rows.open();
        rows.append();
        rows.OnNewRecord = nullptr;
        // These columns are copied even when the remembered value is null, replacing whatever
        // append() put there. The texts in the next loop are copied only when set, so a null
        // leaves the appended row's own value.
        for (const char *c : {"CN_DATE", "CN_PR_VALUE", "CN_CV_VALUE", "CN_IN_VALUE", "CN_RUNTIME"})
            rows.fieldByName(QLatin1String(c)).setValue(remembered.value(QLatin1String(c)));
        for (const char *c : {"CN_DESCR", "CN_PURPOSE", "CN_NOTE", "CN_SPECIAL_MARKS", "CN_RESULT"})
            if (!remembered.value(QLatin1String(c)).isNull())
                rows.fieldByName(QLatin1String(c)).setValue(remembered.value(QLatin1String(c)));
        m_rows = &rows;
        // The new row is the user's own, whoever created the contact before it.
        m_editAllowed = true;
        // True keeps the machinery shown for the previous contact and marks it changed, so it is
        // stored with the new one.
        LoadRecord(true);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

// Lets the user choose one of the texts and adds it to the list with its id. True means the list
// gained an entry, which is what callers use to set their changed flag; cancelling or choosing an
// id already listed gives false and so causes no save.
bool TfContactsEdit::pickInto(QListWidget *list, const QString &title, const QStringList &texts, const QList<int> &ids)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, title, QString(), texts, 0, false, &ok);
    if (!ok)
        return false;
    // The texts and ids run in parallel, so the position of the chosen text finds its id.
    const int id = ids.value(texts.indexOf(chosen));
    // One already listed only gets its text again.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == id) {
            list->item(i)->setText(chosen);
            return false;
        }
    auto *item = new QListWidgetItem(chosen, list);
    item->setData(Qt::UserRole, id);
    return true;
}

// Attaches a contact person of the contact's organization. When the organization has any, the user
// picks one through pickInto; when it has none, a new person can be entered and is attached at
// once. The link itself is stored by the next SaveRecord, whereas a new person is a record of its
// own.
void TfContactsEdit::addPerson()
{
    try {
        checkEditAllowed();
        const QString code = fieldValue(*m_rows, "CN_PL_N_USER").toString();
        mrl::db::Query q(m_rows->Database(), QStringLiteral("SELECT CP_ID, CP_NAME, CP_NAME1, CP_NAME2 FROM CRM_CONTACT_PEOPLE"
                                                            " WHERE CP_PL_N_USER = :c ORDER BY CP_NAME"));
        q.bind(QStringLiteral("c"), code);
        q.exec();
        QStringList texts;
        QList<int> ids;
        while (q.next()) {
            texts << ContactPersonText(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), QString());
            ids << q.value(0).toInt();
        }
        if (texts.isEmpty()) {
            if (tvrx::MessageDlg(QStringLiteral("У организации <") + code + QStringLiteral("> нет контактных лиц.") + QStringLiteral("\n\r") +
                                     QStringLiteral("Желаете добавить новое контактное лицо?"),
                                 tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            // The new person is the choice.
            mrl::data::SqlDataSet person(m_rows->Database(), QStringLiteral("SELECT * FROM CRM_CONTACT_PEOPLE WHERE CP_ID = -1"));
            person.setUpdateTable(QStringLiteral("CRM_CONTACT_PEOPLE"), {QStringLiteral("CP_ID")});
            person.open();
            srv::EnsureCrmPartnerLink(m_rows->Database(), code);
            person.append();
            person.fieldByName(QStringLiteral("CP_PL_N_USER")).setValue(code);
            person.fieldByName(QStringLiteral("CP_DATE")).setValue(tvrx::GetServerDate(m_rows->Database()));
            // The name parts start as empty texts instead of nulls.
            for (const char *c : {"CP_NAME", "CP_NAME1", "CP_NAME2"})
                person.fieldByName(QLatin1String(c)).setValue(QString());
            // Without a confirmed person nothing is attached and the changed flag stays as it was.
            if (!EditContactPerson(person, this))
                return;
            const int id = m_rows->Database()
                               .scalar(QStringLiteral("SELECT MAX(CP_ID) FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = :c"), {{"c", code}})
                               .toInt();
            auto *item = new QListWidgetItem(ContactPersonText(person.fieldByName(QStringLiteral("CP_NAME")).asString(),
                                                               person.fieldByName(QStringLiteral("CP_NAME1")).asString(),
                                                               person.fieldByName(QStringLiteral("CP_NAME2")).asString(), QString()),
                                             lbPersons);
            item->setData(Qt::UserRole, id);
            m_personsChanged = true;
            // Leaves before pickInto, which would have no texts to offer.
            return;
        }
        if (pickInto(lbPersons, QStringLiteral("Выберите контактное лицо"), texts, ids))
            m_personsChanged = true;
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

// Offers all users from CRM_USERS, not only those of some organization, and shows the login for a
// user without a name.
void TfContactsEdit::addEmployee()
{
    try {
        checkEditAllowed();
        mrl::db::Query q(m_rows->Database(), QStringLiteral("SELECT US_ID, US_LOGIN, US_NAME FROM CRM_USERS ORDER BY US_NAME"));
        q.exec();
        QStringList texts;
        QList<int> ids;
        while (q.next()) {
            texts << (q.value(2).toString().isEmpty() ? q.value(1).toString() : q.value(2).toString());
            ids << q.value(0).toInt();
        }
        if (pickInto(lbUsers, QStringLiteral("Выберите сотрудника"), texts, ids))
            m_employeesChanged = true;
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

// Adds a file to the list only; its data waits in the row's item data until SaveRecord collects
// it. Cancelling either dialog leaves the list alone, while an empty description that is confirmed
// is accepted.
void TfContactsEdit::addFile()
{
    try {
        checkEditAllowed();
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Выберите прикрепляемый файл"));
        if (path.isEmpty())
            return;
        bool ok = false;
        const QString descr = QInputDialog::getText(this, QStringLiteral("Введите описание"), QString(), QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return;
        const TRecAttachFiles r = NewAttachRecord(path, descr);
        auto *item = new QTreeWidgetItem(lvFiles, {r.Descr, r.FileName});
        // The id -1 marks the file as not stored: selectedFileId refuses it, removal does not
        // report it, and SaveRecord turns it into IsNew.
        item->setData(0, Qt::UserRole, -1);
        item->setData(1, Qt::UserRole, r.SourcePath);
        m_filesChanged = true;
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

// Returns 0 both for no selection and for a file not stored yet, so callers only test for a
// positive id. The second case also tells the user why nothing happens.
int TfContactsEdit::selectedFileId() const
{
    const QTreeWidgetItem *item = lvFiles->currentItem();
    if (!item)
        return 0;
    const int id = item->data(0, Qt::UserRole).toInt();
    if (id == -1) {
        tvrx::ShowInfo(kNotStored);
        return 0;
    }
    return id;
}

void TfContactsEdit::saveFileToDisk()
{
    const int id = selectedFileId();
    if (id <= 0)
        return;
    SaveAttachToFile(this, m_rows->Database(), *FindAttachKind(QStringLiteral("CRM_CONTACT_FILES")), id, lvFiles->currentItem()->text(1));
}

// Shared by this editor and TAttachListEdit. The stored file name is only the suggestion; the user
// may choose another path, and cancelling ends without a message.
void SaveAttachToFile(QWidget *parent, mrl::db::Database db, const TAttachKind &kind, int id, const QString &name)
{
    // Through the program's modal runner, so a script can answer it.
    QFileDialog dialog(parent, QStringLiteral("Сохранение вложения"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(name);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    QFile f(path);
    // The content is read from the database only if the target could be opened, as || stops at the
    // first failure. write() returns a negative number on error, so an empty attachment, with 0
    // bytes written, still counts as saved.
    if (!f.open(QIODevice::WriteOnly) || f.write(ReadAttachContent(db, kind, id)) < 0)
        return tvrx::ShowInfo(QStringLiteral("Не удалось записать файл < %1 >.").arg(path));
    tvrx::ShowInfo(QStringLiteral("Файл сохранён\n\r") + path);
}

void TfContactsEdit::openFile()
{
    if (!m_editAllowed)
        ShowReadOnlyAttachNotice();
    // The editing right is passed on, so the same button opens the file for editing or for
    // viewing.
    if (const int id = selectedFileId(); id > 0)
        OpenAttachment(*FindAttachKind(QStringLiteral("CRM_CONTACT_FILES")), id, m_editAllowed);
}

void ShowReadOnlyAttachNotice()
{
    tvrx::ShowInfo(QStringLiteral("Вам запрещена коррекция записей других пользователей.\n\rПоэтому вложение будет открыто только на просмотр."));
}

// Needs the table given to SetAttachEditTable; until there is one, only a message appears and
// nothing is opened. Errors are shown here, so callers need no try block of their own.
void OpenAttachment(const TAttachKind &kind, int id, bool editAllowed)
{
    TAttachTableCRM *table = AttachEditTable();
    if (!table)
        return tvrx::ShowInfo(QStringLiteral("Вложения открываются только на просмотр: папка вложений недоступна."));
    try {
        if (editAllowed)
            table->EditAttachment(AttachLocator(kind, id));
        else
            table->OpenReadOnly(kind, id);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

// Blocks until the window closes. The editor lives on this function's stack, so its destructor
// also clears Current() before the caller goes on with its rows.
void TfContactsEdit::EditPlannedContact(TCrmSession &session, TQueryContacts &rows, bool editAllowed, QWidget *parent)
{
    TfContactsEdit editor(session, rows, editAllowed, parent);
    editor.setWindowTitle(QStringLiteral("Редактирование планируемого контакта") + QStringLiteral(" [") +
                          rows.fieldByName(QStringLiteral("CN_PL_N_USER")).asString() + QStringLiteral("]"));
    tvrx::ExecModal(editor);
}

// Starts a contact already tied to an organization and a contract stage. The row set is local and
// lasts exactly as long as the modal editor that works on it.
void TfContactsEdit::AddPlannedContactForStage(TCrmSession &session, const QString &org, int stage, QWidget *parent)
{
    TQueryContacts contacts(session.Db(), session.Rights(), TContactDefaults::Load(session.Db(), session.Store()), SingleContactSql(-1));
    // Set before append(), which is what runs it; organization and stage are captured by value, so
    // the handler does not depend on the caller's arguments.
    contacts.OnNewRecord = [org, stage](TContactQuery &rows) {
        rows.fieldByName(QStringLiteral("CN_PL_N_USER")).setValue(org);
        rows.fieldByName(QStringLiteral("CN_ST_ID")).setValue(stage);
    };
    contacts.open();
    contacts.append();
    // The editor receives the row already in the insert state, so "Сохранить" posts it and "Не
    // сохранять" cancels the insert.
    EditPlannedContact(session, contacts, true, parent);
}

// Same flow as for a planned contact; the row set's IsHistory() is what hides the two planned-only
// flags and disables creating a next contact.
void TfContactsEdit::EditHistoryContact(TCrmSession &session, TQueryHistory &rows, bool editAllowed, QWidget *parent)
{
    TfContactsEdit editor(session, rows, editAllowed, parent);
    editor.setWindowTitle(QStringLiteral("Редактирование истории [") + rows.fieldByName(QStringLiteral("CN_PL_N_USER")).asString() +
                          QStringLiteral("]"));
    tvrx::ExecModal(editor);
}

} // namespace crm
