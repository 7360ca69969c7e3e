/*
 * Builds two CRM windows over in-memory data sets: one picks organisations and hands them to the
 * call-centre suite, the other lists contact notes and saves corrections. In the first, Make()
 * reads the organisations into m_rows and shows them through m_list, whose hidden ROW_NO column
 * ties a shown row back to m_rows. Marks are kept apart as codes, and the call buttons end in
 * call(). setOpen() switches between choosing options and working with the list, so Make() and
 * Clear() alternate. In the second, an edit posted in the grid reaches save(), which queues
 * Reload().
 */
#include "crm/CallCenter/CampaignWindows.h"

#include "crm/records/GridTools.h"
#include "crm/CallCenter/model/GroupCall.h"
#include "crm/records/model/FieldLooks.h"

#include "client/ServerCommands.h"
#include "clientui/FieldSearch.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace crm {

// The suite factory is only stored here; call() runs it for each campaign, so opening the window
// makes no backend.
TGroupsCall_::TGroupsCall_(TCrmSession &session, std::function<std::unique_ptr<ICallCentre>()> suite, QWidget *parent)
    : QWidget(parent), m_session(session), m_suite(std::move(suite))
{
    setObjectName(QStringLiteral("GroupsCall_"));
    // Closing deletes the window, so it has to live on the heap, and a pointer kept to it dangles
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Массовый обзвон организаций"));
    auto *layout = new QVBoxLayout(this);
    m_options = new QGroupBox(QStringLiteral("  Параметры выбора  "), this);
    auto *og = new QGridLayout(m_options);
    // Up to nine digits or nothing: the largest entry, 999999999, still fits a 32-bit int. An
    // empty field passes too, and Make() then leaves out that option's columns.
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
    CBoxDolg = new QCheckBox(QStringLiteral("Организация имеет задолженность более чем ( RUR )"), m_options);
    EDolg = new QLineEdit(QStringLiteral("1000"), m_options);
    CBoxH = new QCheckBox(QStringLiteral("Не было контакта более чем ( дней )"), m_options);
    EH = new QLineEdit(QStringLiteral("10"), m_options);
    CBoxP = new QCheckBox(QStringLiteral("Есть планируемый контакт"), m_options);
    RBNow = new QRadioButton(QStringLiteral("на сегодня"), m_options);
    RBExist = new QRadioButton(QStringLiteral("вообще"), m_options);
    RBNow->setChecked(true);
    for (QLineEdit *e : {EDolg, EH}) {
        e->setValidator(digits);
        e->setMaxLength(9);
        e->setEnabled(false);
    }
    RBNow->setEnabled(false);
    RBExist->setEnabled(false);
    connect(CBoxDolg, &QCheckBox::toggled, EDolg, &QWidget::setEnabled);
    connect(CBoxH, &QCheckBox::toggled, EH, &QWidget::setEnabled);
    connect(CBoxP, &QCheckBox::toggled, RBNow, &QWidget::setEnabled);
    connect(CBoxP, &QCheckBox::toggled, RBExist, &QWidget::setEnabled);
    og->addWidget(CBoxDolg, 0, 0);
    og->addWidget(EDolg, 0, 1);
    og->addWidget(CBoxH, 1, 0);
    og->addWidget(EH, 1, 1);
    og->addWidget(CBoxP, 2, 0);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RBNow);
    radios->addWidget(RBExist);
    og->addLayout(radios, 2, 1);
    layout->addWidget(m_options);
    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *caption, const char *hint, void (TGroupsCall_::*slot)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        if (*hint)
            b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    BMake = button("Сформировать", "", &TGroupsCall_::Make);
    BClear = button("Очистить", "", &TGroupsCall_::Clear);
    BCallCurrent = button("Позвонить текущей", "Позвонить текущей организации", &TGroupsCall_::CallCurrent);
    BCallSelected = button("Позвонить выбранным", "Позвонить выбранным (отмеченным) организациям", &TGroupsCall_::CallSelected);
    BCallAll = button("Позвонить всем", "Обзвон всех отобранных организаций", &TGroupsCall_::CallAll);
    layout->addLayout(buttons);
    auto *tools = new QToolBar(this);
    auto *search = new QToolButton(tools);
    search->setText(QStringLiteral("Поиск по колонке..."));
    tools->addWidget(search);
    connect(search, &QToolButton::clicked, this, [this, search] {
        QMenu menu(search);
        if (FillSearchMenu(menu))
            menu.exec(search->mapToGlobal(QPoint(0, search->height())));
    });
    layout->addWidget(tools);
    Grid = new mrl::ui::DataGrid(this);
    Grid->setReadOnly(true);
    Grid->setSortOnTitleClick(true);
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { ToggleMark(index.row()); });
    // Marked organisations in the money green, or highlighted with white text where the cell is current.
    Grid->setCellStyleHook([this](int row, bool selected) -> std::optional<mrl::ui::DataGrid::TCellStyle> {
        // The row is resolved through rowAt() and compared by code, so the colour follows the
        // organisation when the grid is sorted.
        const TCampaignOrganization *r = rowAt(row);
        if (!r || !m_marked.contains(r->code))
            return std::nullopt;
        if (selected)
            return mrl::ui::DataGrid::TCellStyle{Grid->palette().color(QPalette::Highlight), Qt::white};
        return mrl::ui::DataGrid::TCellStyle{QColor(0xc0, 0xdc, 0xc0), QColor(0, 0x80, 0x80)};
    });
    layout->addWidget(Grid, 1);
    auto *status = new QHBoxLayout;
    StatusAll = new QLabel(this);
    StatusSelected = new QLabel(this);
    status->addWidget(StatusAll);
    status->addWidget(StatusSelected);
    layout->addLayout(status);
    // Comes last, since setOpen() touches the buttons, the options box and both status labels,
    // which must exist by now.
    setOpen(false);
}

// The data set belongs to m_list and dies with the members, while Grid is a child widget that the
// QWidget base deletes later. Detaching first keeps Grid from holding a data set that is gone.
TGroupsCall_::~TGroupsCall_()
{
    Grid->setDataSet(nullptr);
}

// While the list is open the options are locked, so they keep matching the organisations shown.
// The counts are printed in both states, so callers must change m_rows and m_marked before calling
// this.
void TGroupsCall_::setOpen(bool open)
{
    BMake->setEnabled(!open);
    m_options->setEnabled(!open);
    for (QPushButton *b : {BClear, BCallCurrent, BCallSelected, BCallAll})
        b->setEnabled(open);
    updateStatus();
}

void TGroupsCall_::updateStatus()
{
    StatusAll->setText(QStringLiteral("Всего организаций: %1").arg(m_rows.size()));
    StatusSelected->setText(QStringLiteral("Выбрано: %1").arg(m_marked.size()));
}

// The optional columns follow the options: a ticked debt box with 1000 adds fdolg, the same box
// with an empty field adds nothing. setOpen(true) comes last, when the grid already has its data
// set.
void TGroupsCall_::Make()
{
    TCampaignOptions o;
    o.debt = CBoxDolg->isChecked();
    o.minDebt = EDolg->text().trimmed();
    o.noContact = CBoxH->isChecked();
    o.days = EH->text().trimmed();
    o.planned = CBoxP->isChecked();
    o.plannedToday = RBNow->isChecked();
    try {
        // If the read throws, the assignment never happens: m_rows keeps its contents and the
        // options stay enabled for another try.
        m_rows = ReadCampaignOrganizations(m_session.Db(), o, tvrx::GetServerDate(m_session.Db()));
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return;
    }
    using mrl::data::FieldType;
    struct Column {
        const char *name, *label;
        FieldType type;
        int width;
        std::function<QVariant(const TCampaignOrganization &)> value;
    };
    QList<Column> columns{{"N_User", "Кратко", FieldType::String, 11, [](const auto &r) { return QVariant(r.code); }},
                          {"FullName", "Имя организации", FieldType::String, 50, [](const auto &r) { return QVariant(r.name); }},
                          {"tel1", "Телефон 1", FieldType::String, 15, [](const auto &r) { return QVariant(r.tel1); }},
                          {"tel2", "Телефон 2", FieldType::String, 15, [](const auto &r) { return QVariant(r.tel2); }}};
    if (o.debt && !o.minDebt.isEmpty())
        columns.append({"fdolg", "Долг", FieldType::Float, 15, [](const auto &r) { return r.debt; }});
    if (o.noContact && !o.days.isEmpty()) {
        columns.append({"LastDate", "Последний контакт", FieldType::DateTime, 18, [](const auto &r) { return r.lastDate; }});
        columns.append({"InDays", "Дней", FieldType::Integer, 6, [](const auto &r) { return r.inDays; }});
    }
    if (o.planned)
        columns.append({"FirstPlanContact", "Первый план контакт", FieldType::DateTime, 18, [](const auto &r) { return r.firstPlanned; }});
    QList<mrl::data::ColumnInfo> infos;
    for (const Column &c : columns)
        infos.append({QString::fromLatin1(c.name), c.type, c.type == FieldType::String ? 255 : 0});
    infos.append({QStringLiteral("ROW_NO"), FieldType::Integer, 0});
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    for (int r = 0; r < m_rows.size(); ++r) {
        QVariantList values;
        for (const Column &c : columns)
            values << c.value(m_rows[r]);
        // The row's index in m_rows, placed last to match infos. It travels with the row when the
        // grid is sorted: if the organisation at index 7 moves to the top, rowAt(0) reads 7 and
        // returns m_rows[7].
        values << r;
        provider->addRow(values);
    }
    // Assigning m_list destroys the data set it held, so the grid lets go of it first.
    Grid->setDataSet(nullptr);
    m_list = std::make_unique<mrl::data::DataSet>();
    m_list->setProvider(provider);
    m_list->setReadOnly(true);
    m_list->open();
    for (const Column &c : columns) {
        mrl::data::Field &f = m_list->fieldByName(QString::fromLatin1(c.name));
        f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setDisplayWidth(c.width);
        if (c.type == FieldType::Float)
            ShowAsMoney(f);
    }
    m_list->fieldByName(QStringLiteral("ROW_NO")).setVisible(false);
    Grid->setDataSet(m_list.get());
    setOpen(true);
}

// The grid is detached before its data set goes, and rows and marks are emptied before setOpen()
// prints their counts. The option fields are not touched, so the next Make() starts from the same
// choice.
void TGroupsCall_::Clear()
{
    Grid->setDataSet(nullptr);
    m_list.reset();
    m_rows.clear();
    m_marked.clear();
    setOpen(false);
}

// Turns a grid row into its organisation; null means no list or a row out of range, and callers
// rely on that test. The pointer leads into m_rows and holds only until Make() or Clear() changes
// that list.
const TCampaignOrganization *TGroupsCall_::rowAt(int row) const
{
    if (!m_list || row < 0 || row >= m_list->rowCount())
        return nullptr;
    const int index = m_list->rowView(row).value(QStringLiteral("ROW_NO")).toInt();
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

void TGroupsCall_::ToggleMark(int row)
{
    const TCampaignOrganization *r = rowAt(row);
    if (!r)
        return;
    // removeAll() returns how many entries it took out; 0 means the code was not marked, so it is
    // appended. This keeps a code in m_marked at most once, and in marking order.
    if (m_marked.removeAll(r->code) == 0)
        m_marked << r->code;
    // Marks are not part of the data set, so the grid has to be told to repaint.
    Grid->viewport()->update();
    updateStatus();
}

bool TGroupsCall_::FillSearchMenu(QMenu &menu)
{
    menu.clear();
    if (!m_list) {
        tvrx::ShowInfo(QStringLiteral("Не сформирован перечень организаций."));
        return false;
    }
    Grid->storeColumnWidths();
    tvrx::FillFieldSearchPopup(menu, *m_list, [this](mrl::data::Field &f) { tvrx::ShowFieldSearch(m_session.Store(), f, *m_list, true); });
    return true;
}

// Makes a backend for this one campaign and lets it go when the try block ends. The factory and
// the sending are both inside the try, so an mrl::Error from either ends in a message.
void TGroupsCall_::call(const QList<TCampaignRow> &rows)
{
    QProgressDialog progress(QStringLiteral("Формирование заявки на обзвон"), QStringLiteral("Отмена"), 0, int(rows.size()), this);
    // With a modal dialog setValue() processes events itself, which is how a click on the cancel
    // button gets through while the campaign is being built.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    try {
        auto suite = m_suite();
        // The crm:: qualifier is needed because the member CallAll() hides the free function. The
        // callback returns false once the user has cancelled.
        const TCampaignRun run = crm::CallAll(*suite, rows, QDateTime::currentDateTime(), [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        });
        progress.reset();
        if (!run.cancelled)
            tvrx::ShowInfo(CampaignSentText(run.withoutNumber));
    } catch (const mrl::Error &e) {
        progress.reset();
        tvrx::ShowError(e.message());
    }
}

void TGroupsCall_::CallCurrent()
{
    const TCampaignOrganization *current = m_list ? rowAt(m_list->currentRow()) : nullptr;
    if (!current)
        return;
    const TCampaignOrganization &r = *current;
    // Checked before call(), so an organisation with no number to dial is reported by its code and
    // no backend is made for it.
    if (CampaignNumber(r.tel1, r.tel2).isEmpty())
        return tvrx::ShowInfo(NoNumberText(r.code));
    call({{r.code, r.tel1, r.tel2}});
}

// Rows go out in marking order, not grid order. The break takes the first organisation with the
// code, so a code repeated in m_rows gives one row, and a code no longer found gives none.
void TGroupsCall_::CallSelected()
{
    QList<TCampaignRow> rows;
    for (const QString &code : m_marked)
        for (const TCampaignOrganization &r : m_rows)
            if (r.code == code) {
                rows.append({r.code, r.tel1, r.tel2});
                break;
            }
    call(rows);
}

void TGroupsCall_::CallAll()
{
    // In the grid's order.
    QList<TCampaignRow> rows;
    for (int row = 0; m_list && row < m_list->rowCount(); ++row)
        if (const TCampaignOrganization *r = rowAt(row))
            rows.append({r->code, r->tel1, r->tel2});
    if (m_list)
        m_list->first();
    call(rows);
}

// Fields, hooks and the post strategy are set once on m_notes; Reload() later swaps only the
// provider beneath them.
TFNoteView::TFNoteView(TCrmSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("FNoteView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Просмотр примечаний контактов"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    const QDateTime now = tvrx::GetServerDate(session.Db());
    SDateTime = new QDateTimeEdit(now.addDays(-365), this);
    PoDateTime = new QDateTimeEdit(now, this);
    top->addWidget(new QLabel(QStringLiteral("С"), this));
    top->addWidget(SDateTime);
    top->addWidget(new QLabel(QStringLiteral("ПО"), this));
    top->addWidget(PoDateTime);
    auto *tools = new QToolBar(this);
    top->addWidget(tools);
    top->addStretch();
    layout->addLayout(top);

    using mrl::data::FieldType;
    m_notes = std::make_unique<mrl::data::DataSet>();
    m_notes->addField(QStringLiteral("kol"), FieldType::Integer).setReadOnly(true);
    m_notes->addField(QStringLiteral("cn_Note"), FieldType::String, 255);
    // The stored text: the contact the edit goes to.
    m_notes->addField(QStringLiteral("old_Note"), FieldType::String, 255).setVisible(false);
    m_notes->fieldByName(QStringLiteral("kol")).setDisplayLabel(QStringLiteral("Повторов"));
    m_notes->fieldByName(QStringLiteral("cn_Note")).setDisplayLabel(QStringLiteral("Примечание"));
    // No row is added here, and a note of several contacts stands for all of them.
    m_notes->hooks.beforeInsert = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    m_notes->hooks.beforeEdit = [](mrl::data::DataSet &ds) {
        if (ds.fieldByName(QStringLiteral("kol")).asInteger() > 1)
            throw mrl::Abort();
    };
    auto poster = std::make_shared<mrl::data::PostHooks>();
    poster->onModify = [this](mrl::data::RowUpdate &update) { save(update); };
    m_notes->setPostStrategy(poster);

    Grid = new mrl::ui::DataGrid(this);
    Grid->setObjectName(QStringLiteral("DBGNote"));
    connect(Grid, &mrl::ui::DataGrid::editFailed, this, [](const QString &message) { tvrx::ShowInfo(message); });
    SortOnTitleClickWidened(Grid, *m_notes);
    m_search = AddColumnSearch(tools, session.Store(), Grid, *m_notes, QStringLiteral("QNote"));
    tools->addAction(QStringLiteral("Обновить"), this, &TFNoteView::Reload);
    layout->addWidget(Grid, 1);
    Reload();
    Grid->setDataSet(m_notes.get());
    // Widths go by position: 0 is kol and 1 is cn_Note, old_Note being hidden.
    Grid->setColumnWidth(0, 55);
    Grid->setColumnWidth(1, 800);
    Grid->storeColumnWidths();
}

// m_notes is destroyed before the child Grid, so the grid must drop it here.
TFNoteView::~TFNoteView()
{
    Grid->setDataSet(nullptr);
}

void TFNoteView::Reload()
{
    using mrl::data::FieldType;
    auto rows = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {QStringLiteral("kol"), FieldType::Integer, 0},
        {QStringLiteral("cn_Note"), FieldType::String, 255},
        {QStringLiteral("old_Note"), FieldType::String, 255}});
    // Both text columns start with the same note. Changing cn_Note from "a" to "b" leaves "a" in
    // old_Note, which is what save() passes on as the text to look for.
    for (const TContactNote &n : ReadContactNotes(m_session.Db(), SDateTime->dateTime(), PoDateTime->dateTime()))
        rows->addRow({n.count, n.note, n.note});
    // An edit still open is dropped here, before the data set closes, and its text is lost.
    m_notes->cancel();
    m_notes->close();
    m_notes->setProvider(rows);
    m_notes->open();
    m_notes->first();
}

// Runs while the data set is posting, so Reload(), which closes that data set, is queued until
// control is back in the event loop. It is queued before anything can throw, so a refused save
// also brings the stored notes back.
void TFNoteView::save(mrl::data::RowUpdate &update)
{
    // The list is read again whatever the answer: the notes as they are now.
    QMetaObject::invokeMethod(this, &TFNoteView::Reload, Qt::QueuedConnection);
    // Cut to the declared length of cn_Note: of 300 characters the first 255 are kept.
    const QString text = update.newValue(QStringLiteral("cn_Note")).toString().left(255);
    if (!SaveContactNote(m_session.Db(), m_session.Rights(), update.oldValue(QStringLiteral("old_Note")).toString(), text,
                         SDateTime->dateTime(), PoDateTime->dateTime(), tvrx::GetServerDate(m_session.Db())))
        throw mrl::Abort();
}

} // namespace crm
