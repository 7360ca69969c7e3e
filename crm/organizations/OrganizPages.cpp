/*
 * Builds the pages of the organisation window and two dialogs that go with them. Each page works
 * for the organisation in m_code: Reload fills it from the database, and without a code its
 * editing actions do nothing. The general information page tracks unsaved edits with m_modified,
 * while the grid pages share a query, a button bar and a Reload that reruns the query, usually
 * after a change went through a model function. The payers page edits its rows in TOrgPlat, which
 * posts one row and reports its number so that the grid can return to it. TfOrganzPeople edits
 * directly in its grid, and its post hooks pass each row to the table's own routines.
 */
#include "crm/organizations/OrganizPages.h"

#include "crm/organizations/OrganizCard.h"
#include "crm/organizations/model/OrganizCard.h"
#include "crm/organizations/model/OrganizPages.h"
#include "crm/shell/model/CrmPickers.h"
#include "server/partners/PayerRows.h"

#include "client/IniStorage.h"
#include "clientui/ExcelExport.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "clientui/StaffWindow.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PickListDelegate.h"
#include "platform/data/DataProvider.h"
#include "platform/data/DataSetModel.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QPlainTextEdit>
#include <QUrl>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace crm {

// The buttons do not close the dialog themselves: the callbacks decide that, so a refused save can
// leave it open. The save button is the default one, so Enter saves.
void AddSaveButtons(QDialog *dialog, QBoxLayout *layout, const char *saveName, const char *cancelName,
                    std::function<void()> save, std::function<void()> cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("Сохранить"), dialog);
    ok->setObjectName(QLatin1String(saveName));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(save));
    auto *no = new QPushButton(QStringLiteral("Не сохранять"), dialog);
    no->setObjectName(QLatin1String(cancelName));
    QObject::connect(no, &QPushButton::clicked, dialog, std::move(cancel));
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addLayout(buttons);
}

// General information

TOrganizInfoPage::TOrganizInfoPage(TCrmSession &session, QWidget *parent) : TOrganizPage(session, parent)
{
    // The controls are built from the table of PartnerInfoFields and kept in m_controls under
    // their column names. Loading, saving and the rights all go through these names, so a field
    // added to the table takes part in them without more code here.
    setObjectName(QStringLiteral("tsInfo"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &caption, std::function<void()> action) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, std::move(action));
        bar->addWidget(b);
    };
    button("bInfoSave", QStringLiteral("Сохранить изменения"), [this] { SaveChanges(); });
    button("bInfoCancel", QStringLiteral("Отказаться от сохранения"), [this] { CancelChanges(); });
    button("bInfoWww", QStringLiteral("Перейти на страницу"), [this] { OpenWebPage(); });
    bar->addStretch(1);
    layout->addLayout(bar);
    auto *fields = new QGridLayout;
    auto *memos = new QVBoxLayout;
    // Read before the loop, since the initiator's combo is filled from it; Reload and SaveChanges
    // later use the same pairs to turn an id into a name and back.
    m_initiators = Initiators(session.Db());
    int row = 0;
    for (const TInfoField &f : PartnerInfoFields()) {
        const QString column = QLatin1String(f.column);
        QWidget *control = nullptr;
        if (f.memo) {
            auto *memo = new QPlainTextEdit(this);
            memo->setMaximumHeight(60);
            // Texts set while Reload runs do not count as edits: m_loading is true then, so the
            // flag keeps its value. The other kinds of control follow the same rule.
            connect(memo, &QPlainTextEdit::textChanged, this, [this] { m_modified = m_modified || !m_loading; });
            auto *caption = new QLabel(QString::fromUtf8(f.label), this);
            m_labels.insert(column, caption);
            memos->addWidget(caption);
            memos->addWidget(memo);
            control = memo;
        } else if (f.listTable || column == QLatin1String("PI_INITIATOR")) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            if (column == QLatin1String("PI_INITIATOR")) {
                for (const auto &i : m_initiators)
                    combo->addItem(i.second);
            } else {
                QStringList values = DistinctValues(session.Db(), QLatin1String(f.listTable), QLatin1String(f.listColumn));
                values.removeAll(QString());
                combo->addItems(values);
            }
            // Connected after the items are added, because the first item added to an empty combo
            // becomes current and would otherwise count as an edit.
            connect(combo, &QComboBox::currentTextChanged, this, [this] { m_modified = m_modified || !m_loading; });
            control = combo;
        } else {
            auto *edit = new QLineEdit(this);
            connect(edit, &QLineEdit::textChanged, this, [this] { m_modified = m_modified || !m_loading; });
            control = edit;
        }
        control->setObjectName(column);
        m_controls.insert(column, control);
        if (f.memo)
            continue;
        // The second level of the source and the sphere beside the first.
        if (!*f.label) {
            // An empty label marks a second level. Its first level has already advanced row, hence
            // row - 1: with the first level in row 4, row is now 5, and this control goes to row
            // 4, column 2, with the button in column 3. The first level must therefore come
            // directly before it in the field table.
            fields->addWidget(control, row - 1, 2);
            // Both levels chosen at once from their two-level book.
            const bool source = column == QLatin1String("PI_SOURCE_INFO2");
            auto *pick = new QPushButton(QStringLiteral("Выбрать из справочника"), this);
            pick->setObjectName(source ? QStringLiteral("bSourceInfo") : QStringLiteral("bSphere"));
            connect(pick, &QPushButton::clicked, this, [this, source] { ChooseFromBook(source); });
            fields->addWidget(pick, row - 1, 3);
            m_pickers << pick;
            continue;
        }
        auto *caption = new QLabel(QString::fromUtf8(f.label), this);
        m_labels.insert(column, caption);
        fields->addWidget(caption, row, 0);
        // Most controls cover columns 1 and 2; the first levels of source and sphere take only
        // column 1 and leave column 2 for the second level.
        fields->addWidget(control, row, 1, 1, column == QLatin1String("PI_SOURCE_INFO") || column == QLatin1String("PI_SPHERE") ? 1 : 2);
        ++row;
    }
    // The casts below are unchecked: the field table must contain PI_LEVEL as a plain edit and
    // PI_REGION as a column with a list, or these lines work on the wrong kind of control.
    static_cast<QLineEdit *>(m_controls.value(QStringLiteral("PI_LEVEL")))->setToolTip(QStringLiteral("0 - это максимальня важность"));
    m_controls.value(QStringLiteral("PI_REG_DATE"))->installEventFilter(this);
    connect(static_cast<QComboBox *>(m_controls.value(QStringLiteral("PI_REGION"))), &QComboBox::currentTextChanged, this,
            [this] { narrowTowns(); });
    auto *columns = new QHBoxLayout;
    columns->addLayout(fields, 1);
    columns->addLayout(memos, 1);
    layout->addLayout(columns);
    layout->addStretch(1);
}

// Editing needs right 3 or being the curator of this organisation. The answer is worked out anew
// at each call, so SaveChanges also notices a curator changed since the page was loaded.
bool TOrganizInfoPage::mayEdit() const
{
    if (m_code.isEmpty())
        return false;
    return m_session.Rights().HasRight(3) || IsOrganizCurator(m_session.Db(), m_session.UserId(), m_code);
}

void TOrganizInfoPage::Reload()
{
    // Without an organisation the row is an empty map, so the loop below overwrites the controls
    // of the previous one instead of leaving them shown.
    const QVariantMap row = m_code.isEmpty() ? QVariantMap() : ReadPartnerInfo(m_session.Db(), m_code);
    m_loading = true;
    for (const TInfoField &f : PartnerInfoFields()) {
        const QString column = QLatin1String(f.column);
        QString shown = OrganizCardText(column, row.value(column));
        // The column stores an id, but the combo shows a name. The null test matters because toInt
        // turns null into 0, which would match an initiator whose id is 0. An id that is not in
        // the list is shown as empty.
        if (column == QLatin1String("PI_INITIATOR")) {
            shown.clear();
            for (const auto &i : m_initiators)
                if (!row.value(column).isNull() && i.first == row.value(column).toInt())
                    shown = i.second;
        }
        QWidget *control = m_controls.value(column);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(shown);
        else if (auto *combo = qobject_cast<QComboBox *>(control))
            combo->setCurrentText(shown);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            memo->setPlainText(shown);
    }
    // A region whose text stays the same emits no signal, so the town list is narrowed here too,
    // once all the texts are in place.
    narrowTowns();
    const bool editable = mayEdit();
    for (QWidget *control : m_controls)
        control->setEnabled(editable);
    for (QWidget *pick : m_pickers)
        pick->setEnabled(editable);
    // Region and town each need a right of their own besides the right to edit. These lines must
    // follow the loop, which enables all the controls alike.
    m_controls.value(QStringLiteral("PI_REGION"))->setEnabled(editable && m_session.Rights().HasRight(35));
    m_controls.value(QStringLiteral("PI_TOWN"))->setEnabled(editable && m_session.Rights().HasRight(36));
    // The flags are reset last, after every change of text the loading itself has caused.
    m_loading = false;
    m_modified = false;
}

// A column with no label in the hash, or an empty one, keeps its present caption. The second
// levels have no caption at all and so are not in m_labels.
void TOrganizInfoPage::AssignLabels(const QHash<QString, QString> &labels)
{
    for (auto it = m_labels.begin(); it != m_labels.end(); ++it)
        if (const QString label = labels.value(it.key()); !label.isEmpty())
            it.value()->setText(label);
}

QString TOrganizInfoPage::Caption(const QString &column) const
{
    const QLabel *label = m_labels.value(column);
    return label ? label->text() : QString();
}

void TOrganizInfoPage::ChooseFromBook(bool source)
{
    if (!mayEdit())
        return;
    QString group, subgroup;
    // Both books are opened through functions of the same signature, so the flag picks the
    // function as well as the pair of columns. A cancelled choice leaves both levels as they were.
    if (!(source ? SelectInfoSource : SelectSphere)(m_session, group, subgroup, this))
        return;
    SetText(source ? QStringLiteral("PI_SOURCE_INFO") : QStringLiteral("PI_SPHERE"), group);
    SetText(source ? QStringLiteral("PI_SOURCE_INFO2") : QStringLiteral("PI_SPHERE2"), subgroup);
}

// Offers only the towns of the chosen region. The town already entered is kept even when it is not
// among them, so changing the region never changes the town by itself.
void TOrganizInfoPage::narrowTowns()
{
    auto *town = static_cast<QComboBox *>(m_controls.value(QStringLiteral("PI_TOWN")));
    const QString kept = town->currentText();
    // Clearing and refilling change the combo's text for a moment; unblocked, that would mark the
    // page as modified after a mere change of list. The first town added also becomes current,
    // which is why the kept text is set again at the end.
    const QSignalBlocker quiet(town);
    town->clear();
    town->addItems(TownsOfRegion(m_session.Db(), text(QStringLiteral("PI_REGION"))));
    town->setCurrentText(kept);
}

// Reads any of the three kinds of control by column name; an unknown column gives an empty string.
QString TOrganizInfoPage::text(const QString &column) const
{
    QWidget *control = m_controls.value(column);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        return memo->toPlainText();
    return {};
}

// The controls' change signals still fire here, so a text that really changes marks the page as
// modified, unlike one set during Reload.
void TOrganizInfoPage::SetText(const QString &column, const QString &value)
{
    QWidget *control = m_controls.value(column);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(value);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentText(value);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(value);
}

// True means that nothing is left to save, which includes the case where nothing was changed. On a
// refusal m_modified stays set and the controls keep their texts, so the user can correct them and
// try again.
bool TOrganizInfoPage::SaveChanges()
{
    if (!m_modified || m_code.isEmpty())
        return true;
    if (!mayEdit()) {
        tvrx::ShowInfo(QStringLiteral("Вам запрещено редактирование организации."));
        return false;
    }
    QVariantMap values;
    try {
        for (const TInfoField &f : PartnerInfoFields()) {
            const QString column = QLatin1String(f.column);
            if (column == QLatin1String("PI_INITIATOR")) {
                // An initiator that is not in the book keeps the stored one.
                const QString typed = text(column).trimmed();
                // An empty box clears the initiator with a null integer. This differs from a name
                // that is not found: that puts no entry in the map at all.
                if (typed.isEmpty())
                    values.insert(column, QVariant(QMetaType(QMetaType::Int)));
                for (const auto &i : m_initiators)
                    if (i.second == typed)
                        values.insert(column, i.first);
                continue;
            }
            values.insert(column, OrganizCardValue(column, text(column)));
        }
        // Reading the texts and writing the row share one try block, so an error in converting a
        // single value prevents the whole write.
        SavePartnerInfo(m_session.Db(), m_code, values);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return false;
    }
    m_modified = false;
    return true;
}

// The flag is cleared and Reload then brings back the stored values, which also undoes changes to
// the town list.
void TOrganizInfoPage::CancelChanges()
{
    m_modified = false;
    Reload();
}

// Tells the caller whether it may leave the present organisation: true when nothing was changed,
// the edits were saved or they were given up, false only when the save was refused. Any answer but
// Yes gives the edits up.
bool TOrganizInfoPage::SettleEdits()
{
    if (!m_modified)
        return true;
    if (tvrx::MessageDlg(QStringLiteral("Сохранить изменения общих свойств партнёра?"), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        return SaveChanges();
    CancelChanges();
    return true;
}

// Saves without a question, unlike SettleEdits. A refusal is shown by SaveChanges but does not
// hold the caller, and the flag is cleared in either case.
void TOrganizInfoPage::settle()
{
    if (m_modified)
        SaveChanges();
    m_modified = false;
}

void TOrganizInfoPage::OpenWebPage()
{
    const QString www = text(QStringLiteral("PI_WWW")).trimmed();
    if (!m_code.isEmpty() && !www.isEmpty())
        QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + www));
}

// The filter sees the event before the edit does, so it has to test for itself that the edit is
// enabled. Returning true keeps the double click from also selecting text in the edit.
bool TOrganizInfoPage::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the registration date: today.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_controls.value(QStringLiteral("PI_REG_DATE"))
        && static_cast<QWidget *>(watched)->isEnabled()) {
        SetText(QStringLiteral("PI_REG_DATE"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        return true;
    }
    return TOrganizPage::eventFilter(watched, event);
}

// The page owns the kept layouts. They are only collected here; SaveGridLayouts writes them all
// into the file it is given.
void TOrganizPage::KeepGridLayout(mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, const QString &section, const QString &prefix)
{
    m_kept.push_back(std::make_unique<TKeptGridLayout>(m_session.Store(), grid, rows, section, prefix));
}

void TOrganizPage::SaveGridLayouts(mrl::IniFile &file) const
{
    for (const std::unique_ptr<TKeptGridLayout> &kept : m_kept)
        kept->SaveInto(file);
}

TOrganizGridPage::TOrganizGridPage(TCrmSession &session, const QString &sql, const QString &param, QWidget *parent)
    : TOrganizPage(session, parent), m_rows(new mrl::data::SqlDataSet(session.Db(), sql, this)), m_param(param)
{
    // The labels are set after every open, since Reload closes and reopens the query. The query is
    // not opened in this constructor; the first open comes with Reload.
    m_rows->hooks.afterOpen = [this](mrl::data::DataSet &) { labelFields(); };
    auto *layout = new QVBoxLayout(this);
    m_bar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item of the bar, and addButton relies on that.
    bar->addStretch(1);
    layout->addWidget(m_bar);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);
}

QWidget *TOrganizGridPage::addButton(const QString &objectName, const QString &caption, std::function<void()> action)
{
    auto *button = new QPushButton(caption, m_bar);
    button->setObjectName(objectName);
    connect(button, &QPushButton::clicked, this, std::move(action));
    auto *bar = static_cast<QHBoxLayout *>(m_bar->layout());
    // Inserts in front of the closing stretch. With two buttons the bar counts three items, so the
    // third button goes to index 2 and the stretch moves to index 3.
    bar->insertWidget(bar->count() - 1, button);
    return button;
}

// Covers a missing organisation and a query that is not open yet as well as one without rows. The
// row actions call it before they read a field of the current row.
bool TOrganizGridPage::empty() const
{
    return m_code.isEmpty() || !m_rows->isActive() || m_rows->isEmpty();
}

void TOrganizGridPage::Reload()
{
    // The query is closed first so that the new parameter takes effect with the next open; the
    // afterOpen hook has then labelled the fields by the time the grid is given the rows.
    m_rows->close();
    m_rows->setParam(m_param, m_code);
    m_rows->open();
    m_grid->setDataSet(m_rows);
}

// Machinery

TOrganizMachineryPage::TOrganizMachineryPage(TCrmSession &session, QWidget *parent)
    : TOrganizGridPage(session, OrganizMachinerySql(), QStringLiteral("Partner"), parent)
{
    setObjectName(QStringLiteral("tsTechnique"));
    m_grid->setObjectName(QStringLiteral("dbgTechnique"));
    KeepGridLayout(m_grid, *m_rows, QStringLiteral("TfOrganizT"), QStringLiteral("QTE"));
    addButton(QStringLiteral("bAddTechnique"), QStringLiteral("Добавить из справочника"), [this] { AddMachinery(); });
    addButton(QStringLiteral("bDelTechnique"), QStringLiteral("Открепить от организации"), [this] { DetachMachinery(); });
    // The machinery's own columns are corrected in the grid; a row corrected
    // here belongs to the organisation afterwards.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Corrections made in the grid are written to this one table, and VIN finds the row. That is
    // why labelFields makes VIN read-only.
    m_rows->setUpdateTable(QStringLiteral("VID_TOVR_PROP"), {QStringLiteral("VIN")});
    m_rows->hooks.afterPost = [this](mrl::data::DataSet &rows) {
        AttachOrganizMachinery(m_session.Db(), m_code, rows.fieldByName(QStringLiteral("VIN")).asString());
    };
    // A row deleted in the grid only leaves the organisation: the machinery stays in its book.
    m_rows->hooks.beforeDelete = [this](mrl::data::DataSet &rows) {
        DetachOrganizMachinery(m_session.Db(), m_code, rows.fieldByName(QStringLiteral("VIN")).asString());
        // Abort stops the deletion after the row has been detached, so the data set deletes
        // nothing itself. DeleteRow expects this exception and then reloads to make the row
        // disappear from the grid.
        throw mrl::Abort();
    };
    auto *remove = new QAction(QStringLiteral("Открепить от организации"), m_grid);
    remove->setObjectName(QStringLiteral("actDelTechniqueRow"));
    remove->setShortcut(Qt::CTRL | Qt::Key_Delete);
    // The shortcut works only while the grid itself has the focus; in an open cell editor
    // Ctrl+Delete remains an editing key.
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &TOrganizMachineryPage::DeleteRow);
    m_grid->addAction(remove);
}

void TOrganizMachineryPage::DeleteRow()
{
    if (empty())
        return;
    try {
        // This ends in Abort even when all went well, because the beforeDelete hook throws it.
        // Abort is therefore passed over in silence, and only an Error is shown.
        m_rows->deleteRecord();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    Reload();
}

void TOrganizMachineryPage::labelFields()
{
    // The machinery is known by its kind: the key stays as it is.
    if (mrl::data::Field *vin = m_rows->findField(QStringLiteral("VIN")))
        vin->setReadOnly(true);
    static const struct {
        const char *field;
        const char *label;
    } labels[] = {
        {"VIN", "Вид товара"},    {"ID_TEH", "ID техники"},      {"DATE_0", "Дата изготов."},   {"N_CHAS", "№ кузова"},
        {"N_ENG", "№ двигателя"}, {"TECH_PAS", "Тех. паспорт"},  {"GUAR_BEG", "Нач. гарантии"}, {"GUAR_END", "Кон. гарантии"},
        {"LL", "Пробег"},         {"COD_ARTIC", "Артикул"},      {"T_NAME", "Наименование"},    {"BRAND", "Бренд"},
        {"PTS", "ПТС"},           {"PTS_DATE", "Дата ПТС"},      {"N_H", "НормоЧасы"},          {"COMM", "Примечание"},
    };
    // A field missing from the query is skipped, and a field missing from this list keeps its own
    // label.
    for (const auto &l : labels)
        if (mrl::data::Field *f = m_rows->findField(QLatin1String(l.field)))
            f->setDisplayLabel(QString::fromUtf8(l.label));
}

// A VIN given by the caller is attached at once; an empty one opens the picker, and cancelling
// that changes nothing. The rows are read again even after an error, so the grid shows what is
// stored.
void TOrganizMachineryPage::AddMachinery(const QString &vin)
{
    if (m_code.isEmpty())
        return;
    QString chosen = vin;
    if (chosen.isEmpty() && !PickMachineryVin(m_session, chosen, this))
        return;
    try {
        AttachOrganizMachinery(m_session.Db(), m_code, chosen);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    Reload();
}

// Detaches the current machinery directly, without the way through the data set's delete that
// DeleteRow takes. Neither of them asks for a confirmation.
void TOrganizMachineryPage::DetachMachinery()
{
    if (empty())
        return;
    try {
        DetachOrganizMachinery(m_session.Db(), m_code, m_rows->fieldByName(QStringLiteral("VIN")).asString());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    Reload();
}

// Managers

namespace {

// The right needed to appoint a curator, and also to remove a manager who is the curator.
const int kCuratorRight = 16;

} // namespace

TOrganizManagersPage::TOrganizManagersPage(TCrmSession &session, QWidget *parent)
    : TOrganizGridPage(session, OrganizManagersSql(), QStringLiteral("pN_USER"), parent)
{
    setObjectName(QStringLiteral("tsManagers"));
    m_grid->setObjectName(QStringLiteral("dbgManagers"));
    addButton(QStringLiteral("bManagersAdd"), QStringLiteral("Добавить"), [this] { AddManager(); });
    addButton(QStringLiteral("bManagersDel"), QStringLiteral("Удалить"), [this] { RemoveManager(); });
    addButton(QStringLiteral("bManagersKurator"), QStringLiteral("Установить менеджера куратором"), [this] { MakeCurator(); });
}

void TOrganizManagersPage::labelFields()
{
    // All fields are hidden first, so a column added to the query stays out of the grid until it
    // is listed below.
    for (int i = 0; i < m_rows->fieldCount(); ++i)
        m_rows->fields().at(i)->setVisible(false);
    const struct {
        const char *field;
        const char *label;
        int width;
    } shown[] = {{"US_LOGIN", "Логин", 15}, {"US_NAME", "ФИО", 60}, {"US_DESCR", "Описание", 60}, {"MN_KURATOR", "Куратор", 8}};
    int index = 0;
    for (const auto &s : shown)
        if (mrl::data::Field *f = m_rows->findField(QLatin1String(s.field))) {
            f->setDisplayLabel(QString::fromUtf8(s.label));
            f->setDisplayWidth(s.width);
            f->setVisible(true);
            // The index grows only for fields that exist, so the positions have no gaps: without
            // US_NAME, US_DESCR would take position 1 instead of 2.
            f->setIndex(index++);
        }
    if (mrl::data::Field *f = m_rows->findField(QStringLiteral("MN_KURATOR")))
        f->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
            // Null is tested first, because toBool would turn it into false and show "Нет" for a
            // value that was never set.
            return v.isNull() ? QString() : v.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
        });
}

// Zero means that no user was given, and the selection window is opened. A refused addition is
// shown and leaves the grid as it is; only a successful one reloads it.
void TOrganizManagersPage::AddManager(int userId)
{
    if (m_code.isEmpty())
        return;
    int chosen = userId;
    if (chosen == 0) {
        QString id, name;
        if (!tvrx::SelectUserName(m_session.Db(), m_session.Rights(), m_session.Store(), id, name))
            return;
        chosen = id.toInt();
    }
    try {
        AddOrganizManager(m_session.Db(), m_code, chosen);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return;
    }
    Reload();
}

void TOrganizManagersPage::RemoveManager()
{
    if (empty())
        return;
    // Only the curator's own row needs the extra right; other managers can be detached without it.
    if (m_rows->fieldByName(QStringLiteral("MN_KURATOR")).asBoolean() && !m_session.Rights().HasRight(kCuratorRight)) {
        tvrx::ShowInfo(QStringLiteral("Вам запрещено изменение куратора организации."));
        return;
    }
    if (tvrx::MessageDlg(QStringLiteral("Открепить менеджера от организации?"), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    try {
        RemoveOrganizManager(m_session.Db(), m_rows->fieldByName(QStringLiteral("MN_ID")).asInt64());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    Reload();
}

// The right is checked before the question, so a user without it is refused at once. Reloading
// afterwards is what refreshes the "Куратор" column of the other managers too.
void TOrganizManagersPage::MakeCurator()
{
    if (empty())
        return;
    if (!m_session.Rights().HasRight(kCuratorRight)) {
        tvrx::ShowInfo(QStringLiteral("Вам запрещено изменение куратора организации."));
        return;
    }
    if (tvrx::MessageDlg(QStringLiteral("Вы уверены, что желаете сделать текущего менеджера куратором?"),
                         tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    try {
        MakeOrganizCurator(m_session.Db(), m_rows->fieldByName(QStringLiteral("MN_ID")).asInt64());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    Reload();
}

// Additional payment details

TOrganizPayersPage::TOrganizPayersPage(TCrmSession &session, QWidget *parent)
    : TOrganizGridPage(session, OrganizPayersSql(), QStringLiteral("N_USER"), parent)
{
    setObjectName(QStringLiteral("tsDopPlat"));
    m_grid->setObjectName(QStringLiteral("dbgDopPlat"));
    addButton(QStringLiteral("bDopPlatAdd"), QStringLiteral("Добавить"), [this] { AddRow(); });
    addButton(QStringLiteral("bDopPlatEdit"), QStringLiteral("Коррекция"), [this] { EditRow(); });
    addButton(QStringLiteral("bDopPlatDel"), QStringLiteral("Удалить"), [this] { DeleteRow(); });
    addButton(QStringLiteral("bDopPlatCopy"), QStringLiteral("Копировать плат. реквизиты в новые"), [this] { CopyRow(); });
    // The cells of this grid keep the base page's NoEditTriggers, so a double click is free to
    // open the dialog.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { EditRow(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const mrl::data::Field *f = m_grid->fieldAt(column))
            SortBy(f->name());
    });
    SortByFrontColumn(m_grid, [this](const QString &field) { SortBy(field); });
    // Created in the constructor because Reload writes the sort field into it each time.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbDopPlatSort"));
    layout()->addWidget(m_status);
}

void SortByFrontColumn(mrl::ui::DataGrid *grid, std::function<void(const QString &field)> sort)
{
    // The grid puts the field in its new place first; the move it undoes
    // on the header arrives with another target.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, grid, [grid, sort = std::move(sort)](int, int, int to) {
        // Only a column dropped in the first place sorts. Dragging the fourth column to the front
        // reports target 0 and sorts; the header move that undoes it goes from 0 back to 3 and is
        // ignored here.
        if (to != 0)
            return;
        if (const mrl::data::Field *f = grid->fieldAt(0))
            sort(f->name());
    });
}

bool TOrganizPayersPage::SortBy(const QString &column)
{
    // Only a column of the details themselves; the reversed order does not apply here.
    const QString sql = OrganizPayersSql(column);
    // The query shows whether the column was accepted: it then ends with the column's name. The
    // space in front makes the whole name count: "USER" alone would otherwise match a query ending
    // in "BANK_USER". A refusal leaves the rows and the present order untouched.
    if (!sql.endsWith(u' ' + column, Qt::CaseInsensitive))
        return false;
    // Set before Reload, which reads it for the status line.
    m_sortField = column.toUpper();
    // Remembers the current row by its number before the query closes, so that it can be found
    // again in the new order. Zero stands for no row.
    const qint64 keep = empty() ? 0 : m_rows->fieldByName(QStringLiteral("RECNO_PARTPLAT")).asInt64();
    m_rows->close();
    m_rows->setSql(sql);
    Reload();
    if (keep != 0)
        m_rows->locate(QStringLiteral("RECNO_PARTPLAT"), keep);
    return true;
}

void TOrganizPayersPage::Reload()
{
    // The base Reload has to come first: opening the query labels the fields, and the status line
    // shows the label of the sort field. While that field is not found, the angle brackets stay
    // empty.
    TOrganizGridPage::Reload();
    const mrl::data::Field *sorted = m_rows->findField(m_sortField);
    m_status->setText(QStringLiteral("Доп. платежные реквизиты сортировка по полю <") + (sorted ? sorted->displayLabel() : QString()) + u'>');
}

void TOrganizPayersPage::labelFields()
{
    for (int i = 0; i < m_rows->fieldCount(); ++i) {
        mrl::data::Field *f = m_rows->fields().at(i);
        // A field for which there is no label keeps its own; the organisation's code is hidden, as
        // it is the same in all the rows shown.
        if (const QString label = OrganizPayerLabel(f->name()); !label.isEmpty())
            f->setDisplayLabel(label);
        if (f->name().compare(QLatin1String("N_USER"), Qt::CaseInsensitive) == 0)
            f->setVisible(false);
    }
}

// Opens the dialog for a new row when recno is 0, otherwise for that row. The grid is reloaded
// however the dialog ends, but it moves to a row only when one was saved.
void TOrganizPayersPage::runDialog(qint64 recno, const QVariantMap &values)
{
    TOrgPlat dialog(m_session, this);
    if (tvrx::TIniStorage(m_session.Store(), QStringLiteral("TfOrganiz")).ReadBool(kAssignLabelOption, false))
        dialog.AssignLabels();
    dialog.Prepare(m_code, recno, values);
    tvrx::ExecModal(dialog);
    Reload();
    if (dialog.SavedRecno() != 0)
        m_rows->locate(QStringLiteral("RECNO_PARTPLAT"), dialog.SavedRecno());
}

// The values prefill the new row. If there are any, the dialog counts them as unsaved changes.
void TOrganizPayersPage::AddRow(const QVariantMap &values)
{
    if (m_code.isEmpty())
        return;
    runDialog(0, values);
}

void TOrganizPayersPage::EditRow()
{
    if (m_code.isEmpty())
        return;
    // An empty list starts its first row.
    if (empty()) {
        runDialog(0, {});
        return;
    }
    const qint64 recno = m_rows->fieldByName(QStringLiteral("RECNO_PARTPLAT")).asInt64();
    // The dialog gets the whole row read afresh from the database, not the values shown in the
    // grid.
    runDialog(recno, srv::ReadPayerRow(m_session.Db(), recno));
}

void TOrganizPayersPage::DeleteRow()
{
    if (empty())
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить запись?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    try {
        srv::DeletePayerRow(m_session.Db(), m_rows->fieldByName(QStringLiteral("RECNO_PARTPLAT")).asInt64());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    Reload();
}

void TOrganizPayersPage::CopyRow()
{
    if (empty())
        return;
    // A copy gets its own unique code when it is saved.
    QVariantMap values = srv::ReadPayerRow(m_session.Db(), m_rows->fieldByName(QStringLiteral("RECNO_PARTPLAT")).asInt64());
    // Both keys of the original are taken out, and runDialog gets 0, so the copy is posted as a
    // new row and the original is left alone.
    values.remove(QStringLiteral("UNIC_CODE"));
    values.remove(QStringLiteral("RECNO_PARTPLAT"));
    runDialog(0, values);
}

// The payment details dialog

namespace {

// Decides the group box of each control: these columns go to the payment details, all others to
// the address details. A new payer column therefore appears among the addresses unless it is named
// here.
const QStringList kPaymentColumns = {"N_USERPLAT", "NAMEP_USER", "BANK_USER",  "SCT_B_USER", "SCT_2_USER", "COD_B_USER",
                                     "TOWNB_USER", "PST_B_USER", "OKONH_USER", "OKPO_USER",  "KPP"};

// The combo boxes and the book of their lists.
QString listOf(const QString &column)
{
    // The bank's town and the address town share one list of towns. An empty result means that the
    // column gets a plain edit.
    if (column == QLatin1String("TOWNB_USER") || column == QLatin1String("GOROD"))
        return QStringLiteral("GOROD");
    if (column == QLatin1String("KONTRAKT"))
        return QStringLiteral("_KONTRCT");
    return {};
}

} // namespace

TOrgPlat::TOrgPlat(TCrmSession &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("OrgPlat"));
    setWindowTitle(QStringLiteral("Коррекция доп. платежных реквизитов"));
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *paymentBox = new QGroupBox(QStringLiteral("Дополнительные платежные реквизиты"), this);
    auto *addressBox = new QGroupBox(QStringLiteral("Дополнительные адресные реквизиты"), this);
    auto *payment = new QGridLayout(paymentBox);
    auto *address = new QGridLayout(addressBox);
    columns->addWidget(paymentBox);
    columns->addWidget(addressBox);
    layout->addLayout(columns);
    // One control is made for each payer column and kept under the column's name, which Prepare
    // and Save use to fill and to read it.
    for (const srv::TPayerColumn &c : srv::PayerColumns()) {
        const QString column = QLatin1String(c.name);
        QGridLayout *grid = kPaymentColumns.contains(column) ? payment : address;
        QWidget *control = nullptr;
        if (const QString book = listOf(column); !book.isEmpty()) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            combo->addItems(DistinctValues(session.Db(), book, QStringLiteral("SIGNIFIC")));
            // Adding items makes the first one current; without this a new row would start with
            // the first town or contract of the book.
            combo->setCurrentIndex(-1);
            connect(combo, &QComboBox::currentTextChanged, this, [this] { m_modified = true; });
            control = combo;
        } else {
            auto *edit = new QLineEdit(this);
            if (c.length > 0)
                edit->setMaxLength(c.length);
            // textEdited reports typing only, while the combos report any change of text. Values
            // set by code are therefore counted in SetText.
            connect(edit, &QLineEdit::textEdited, this, [this] { m_modified = true; });
            control = edit;
        }
        control->setObjectName(column);
        m_controls.insert(column, control);
        // An empty QGridLayout already reports one row, so the first control lands in row 1, the
        // next in row 2, and row 0 stays empty.
        const int row = grid->rowCount();
        auto *caption = new QLabel(QString::fromUtf8(c.label), this);
        m_labels.insert(column, caption);
        grid->addWidget(caption, row, 0);
        grid->addWidget(control, row, 1);
    }
    // A row below the last control takes the spare height, so the shorter payment box keeps its
    // controls together at the top.
    payment->setRowStretch(payment->rowCount(), 1);
    AddSaveButtons(
        this, layout, "OKBtn", "CancelBtn",
        [this] {
            if (Save())
                accept();
        },
        [this] {
            if (Cancel())
                reject();
        });
}

// Replaces the captions by the labels used in the grid. KNTRS_USER is left out and keeps the
// caption of the column table, as do columns without such a label.
void TOrgPlat::AssignLabels()
{
    for (auto it = m_labels.begin(); it != m_labels.end(); ++it)
        if (const QString label = OrganizPayerLabel(it.key()); !label.isEmpty() && it.key() != QLatin1String("KNTRS_USER"))
            it.value()->setText(label);
}

QString TOrgPlat::Caption(const QString &column) const
{
    const QLabel *label = m_labels.value(column);
    return label ? label->text() : QString();
}

void TOrgPlat::Prepare(const QString &code, qint64 recno, const QVariantMap &values)
{
    m_code = code;
    m_recno = recno;
    // Goes through all the controls, not just the given values, so a column missing from the map
    // does not keep an old text.
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
        SetText(it.key(), OrganizCardText(it.key(), values.value(it.key())));
    // A copy's values are a change to save; a row's own are not.
    m_modified = recno == 0 && !values.isEmpty();
}

void TOrgPlat::SetText(const QString &column, const QString &text)
{
    QWidget *control = m_controls.value(column);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentText(text);
    // QLineEdit::setText does not emit textEdited, so the change is recorded here. It counts even
    // when the text stays the same.
    m_modified = true;
}

QString TOrgPlat::text(const QString &column) const
{
    QWidget *control = m_controls.value(column);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    return {};
}

// True lets the dialog close. A refusal beeps, shows the reason and keeps both the texts and
// m_modified, so the user can correct the row and save again.
bool TOrgPlat::Save()
{
    // Nothing changed: no row, not even an empty new one.
    if (!m_modified)
        return true;
    QVariantMap row{{QStringLiteral("N_USER"), m_code}};
    try {
        for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
            row.insert(it.key(), OrganizCardValue(it.key(), text(it.key())));
        // An m_recno of 0 posts a new row. The returned number is kept so that the page can move
        // to the saved row after its reload.
        m_saved = srv::PostPayerRow(m_session.Db(), row, m_recno, m_session.Settings().GetInnUnic());
    } catch (const mrl::Error &e) {
        QApplication::beep();
        tvrx::ShowInfo(e.message());
        return false;
    }
    m_modified = false;
    return true;
}

// Asks only when there is something to lose; without changes the dialog may close at once.
bool TOrgPlat::Cancel()
{
    return !m_modified
           || tvrx::MessageDlg(QStringLiteral("Вы отказываетесь от изменения дополнительных реквизитов?"),
                               tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
                  == QMessageBox::Yes;
}

} // namespace crm

namespace crm {

// Responsible persons

TfOrganzPeople::TfOrganzPeople(TCrmSession &session, const QString &code, QWidget *parent)
    : QDialog(parent), m_session(session), m_code(code),
      m_rows(new mrl::data::SqlDataSet(session.Db(), PartnerPeopleSql(), this))
{
    setObjectName(QStringLiteral("fOrganzPeople"));
    setWindowTitle(QStringLiteral("Ответственные лица"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    QPushButton *edit = button("bEdit", QStringLiteral("Правка"), QStringLiteral("Коррекция"));
    auto *menu = new QMenu(edit);
    menu->addAction(QStringLiteral("Добавить"), this, [this] { AddRow(); })->setObjectName(QStringLiteral("N1"));
    menu->addAction(QStringLiteral("Коррекция"), this, [this] { EditRow(); })->setObjectName(QStringLiteral("N3"));
    menu->addAction(QStringLiteral("Удалить"), this, [this] { DeleteRow(); })->setObjectName(QStringLiteral("N2"));
    edit->setMenu(menu);
    connect(button("bPrint", QStringLiteral("В Excel"), QStringLiteral("передать в Excel")), &QPushButton::clicked, this,
            [this] { ToExcel(); });
    button("bHelp", QStringLiteral("Помощь"), QString());
    connect(button("bExit", QStringLiteral("Выход"), QString()), &QPushButton::clicked, this, &QDialog::accept);
    bar->addStretch(1);
    layout->addLayout(bar);
    // The rows are written through the one routine of the table, in its transaction.
    auto hooks = std::make_shared<mrl::data::PostHooks>();
    // Builds a person from one side of the update: the values before the change or those after it.
    // Only the role code is trimmed; the other texts pass as they are.
    const auto person = [](const mrl::data::RowUpdate &u, bool old) {
        const auto value = [&](const char *field) {
            return (old ? u.oldValue(QLatin1String(field)) : u.newValue(QLatin1String(field))).toString();
        };
        return TPartnerPerson{value("PP_CODE").trimmed(), value("PP_TYPE"), value("PP_POSITION"), value("PP_NAME")};
    };
    hooks->onInsert = [this, person](mrl::data::RowUpdate &u) {
        // Whatever was typed, the organisation is the dialog's.
        u.setNewValue(QStringLiteral("PP_PL_N_USER"), m_code);
        // The null pointer stands for the missing earlier state; a modified row passes its old
        // values there instead.
        SavePartnerPerson(m_session.Db(), m_code, person(u, false), nullptr);
    };
    hooks->onModify = [this, person](mrl::data::RowUpdate &u) {
        const TPartnerPerson old = person(u, true);
        SavePartnerPerson(m_session.Db(), m_code, person(u, false), &old);
    };
    // A deleted row is described by its old values, the ones it was stored with.
    hooks->onDelete = [this, person](mrl::data::RowUpdate &u) { DeletePartnerPerson(m_session.Db(), m_code, person(u, true)); };
    m_rows->setPostStrategy(hooks);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    connect(m_grid, &mrl::ui::DataGrid::editFailed, this, [](const QString &message) { tvrx::ShowInfo(message); });
    layout->addWidget(m_grid, 1);
    // Comes last, as it needs the post hooks in place and the grid created.
    reload();
    resize(760, 360);
}

void TfOrganzPeople::reload()
{
    // Runs at the start and again after a failed deletion, so the widths, labels and pick lists
    // are set up anew with each opening of the query.
    m_rows->close();
    m_rows->setParam(QStringLiteral("pUser"), m_code);
    m_rows->open();
    const struct {
        const char *field, *label;
        int width;
    } shown[] = {{"PP_CODE", "Код", 10}, {"PP_TYPE", "Падеж", 14}, {"PP_POSITION", "Должность", 30}, {"PP_NAME", "ФИО", 30}};
    for (int i = 0; i < m_rows->fieldCount(); ++i)
        m_rows->fields().at(i)->setVisible(false);
    int index = 0;
    for (const auto &s : shown)
        if (mrl::data::Field *f = m_rows->findField(QLatin1String(s.field))) {
            f->setDisplayLabel(QString::fromUtf8(s.label));
            f->setDisplayWidth(s.width);
            f->setVisible(true);
            f->setIndex(index++);
        }
    // The case shown and typed as its word; a word that is none changes nothing.
    if (mrl::data::Field *f = m_rows->findField(QStringLiteral("PP_TYPE"))) {
        f->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) { return CaseWord(v.toString()); });
        // Takes the shown word back to its stored letter. For an unknown word CaseLetter gives an
        // empty string, and the field keeps its value instead of being emptied.
        f->setOnSetText([](mrl::data::Field &field, const QString &text) {
            if (const QString letter = CaseLetter(text.trimmed()); !letter.isEmpty())
                field.setAsString(letter);
        });
    }
    m_grid->setDataSet(m_rows);
    // A row is written when it is left, not at each cell.
    m_grid->dataModel()->setPostOnEdit(false);
    // The pick list offers the words and not the letters, because a chosen item passes through the
    // same conversion as typed text.
    QStringList cases;
    for (const auto &c : PartnerPersonCases())
        cases << c.second;
    mrl::ui::SetFieldPickList(m_grid, QStringLiteral("PP_CODE"), PartnerPersonRoles());
    mrl::ui::SetFieldPickList(m_grid, QStringLiteral("PP_TYPE"), cases);
}

// True means that no row is left in editing, which also holds when none was being edited.
bool TfOrganzPeople::PostRow()
{
    if (!m_rows->isEditing())
        return true;
    try {
        m_rows->post();
    } catch (const mrl::Error &e) {
        // The row stays being edited with what was typed.
        tvrx::ShowInfo(e.message());
        return false;
    }
    return true;
}

// Called before each action that would leave the row being edited. Yes posts it and any other
// answer drops it; only a refused post returns false, and the caller must then stop with the row
// still open.
bool TfOrganzPeople::settle()
{
    if (!m_rows->isEditing())
        return true;
    if (tvrx::MessageDlg(QStringLiteral("Сохранить изменения?"), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        m_rows->cancel();
        return true;
    }
    return PostRow();
}

void TfOrganzPeople::AddRow()
{
    if (!settle())
        return;
    m_rows->append();
    // The organisation is set as soon as the row is appended, so it is there while the user types;
    // the insert hook sets it again when the row is written.
    m_rows->fieldByName(QStringLiteral("PP_PL_N_USER")).setValue(m_code);
    m_grid->setFocus();
}

void TfOrganzPeople::EditRow()
{
    if (m_rows->isEmpty() || !settle())
        return;
    m_rows->edit();
    m_grid->setFocus();
}

void TfOrganzPeople::DeleteRow()
{
    // settle comes before the test for rows: dropping a row just added may leave the list empty,
    // and then there is nothing to ask about.
    if (!settle() || m_rows->isEmpty()
        || tvrx::MessageDlg(QStringLiteral("Удалить запись?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
               != QMessageBox::Ok)
        return;
    try {
        m_rows->deleteRecord();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        // Reads the stored rows again, so the grid does not depend on the state in which the
        // failed deletion left the data set.
        reload();
    }
}

// The edited row is settled first, so the export does not contain a half-typed one. An empty
// result means that settling was refused or the export failed.
QString TfOrganzPeople::ToExcel()
{
    if (!settle())
        return {};
    try {
        return tvrx::ExportQueryToExcel(*m_rows, {windowTitle()});
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    return {};
}

// accept, reject and closing the window all end in done, so this one check covers every way out of
// the dialog.
void TfOrganzPeople::done(int result)
{
    // A row being edited is saved or dropped first; a refused save keeps the dialog.
    if (!settle())
        return;
    QDialog::done(result);
}

} // namespace crm
