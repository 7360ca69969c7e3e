#include "crm/CallCenter/CampaignWindows.h"

#include "crm/CallCenter/model/GroupCall.h"

#include "client/ServerCommands.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace crm {

namespace {

QString shown(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return QLocale(QLocale::Russian, QLocale::Russia).toString(v.toDateTime(), QStringLiteral("dd.MM.yyyy hh:mm"));
    if (v.typeId() == QMetaType::Double)
        return QLocale(QLocale::Russian, QLocale::Russia).toString(v.toDouble(), 'f', 2);
    return v.toString();
}

} // namespace

TGroupsCall_::TGroupsCall_(TCrmSession &session, std::function<std::unique_ptr<ICallCentre>()> suite, QWidget *parent)
    : QWidget(parent), m_session(session), m_suite(std::move(suite))
{
    setObjectName(QStringLiteral("GroupsCall_"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Массовый обзвон организаций"));
    auto *layout = new QVBoxLayout(this);
    m_options = new QGroupBox(QStringLiteral("  Параметры выбора  "), this);
    auto *og = new QGridLayout(m_options);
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
    Grid = new QTableWidget(this);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSortingEnabled(false);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ToggleMark(row); });
    layout->addWidget(Grid, 1);
    auto *status = new QHBoxLayout;
    StatusAll = new QLabel(this);
    StatusSelected = new QLabel(this);
    status->addWidget(StatusAll);
    status->addWidget(StatusSelected);
    layout->addLayout(status);
    setOpen(false);
}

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
        m_rows = ReadCampaignOrganizations(m_session.Db(), o, tvrx::GetServerDate(m_session.Db()));
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return;
    }
    struct Column {
        QString label;
        int width;
        std::function<QVariant(const TCampaignOrganization &)> value;
    };
    QList<Column> columns{{QStringLiteral("Кратко"), 11, [](const auto &r) { return QVariant(r.code); }},
                          {QStringLiteral("Имя организации"), 50, [](const auto &r) { return QVariant(r.name); }},
                          {QStringLiteral("Телефон 1"), 15, [](const auto &r) { return QVariant(r.tel1); }},
                          {QStringLiteral("Телефон 2"), 15, [](const auto &r) { return QVariant(r.tel2); }}};
    if (o.debt && !o.minDebt.isEmpty())
        columns.append({QStringLiteral("Долг"), 15, [](const auto &r) { return r.debt; }});
    if (o.noContact && !o.days.isEmpty()) {
        columns.append({QStringLiteral("Последний контакт"), 18, [](const auto &r) { return r.lastDate; }});
        columns.append({QStringLiteral("Дней"), 6, [](const auto &r) { return r.inDays; }});
    }
    if (o.planned)
        columns.append({QStringLiteral("Первый план контакт"), 18, [](const auto &r) { return r.firstPlanned; }});
    Grid->clear();
    Grid->setColumnCount(int(columns.size()));
    Grid->setRowCount(int(m_rows.size()));
    const int charWidth = Grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < columns.size(); ++c) {
        Grid->setHorizontalHeaderItem(c, new QTableWidgetItem(columns[c].label));
        Grid->setColumnWidth(c, columns[c].width * charWidth + 8);
        for (int r = 0; r < m_rows.size(); ++r)
            Grid->setItem(r, c, new QTableWidgetItem(shown(columns[c].value(m_rows[r]))));
    }
    setOpen(true);
}

void TGroupsCall_::Clear()
{
    m_rows.clear();
    m_marked.clear();
    Grid->clear();
    Grid->setRowCount(0);
    Grid->setColumnCount(0);
    setOpen(false);
}

void TGroupsCall_::ToggleMark(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const QString code = m_rows[row].code;
    const bool marked = m_marked.removeAll(code) == 0;
    if (marked)
        m_marked << code;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].code == code)
            for (int c = 0; c < Grid->columnCount(); ++c)
                if (QTableWidgetItem *item = Grid->item(r, c)) {
                    item->setBackground(marked ? QColor(0xc0, 0xdc, 0xc0) : QBrush());
                    item->setForeground(marked ? QColor(0, 0x80, 0x80) : QBrush());
                }
    updateStatus();
}

void TGroupsCall_::call(const QList<TCampaignRow> &rows)
{
    QProgressDialog progress(QStringLiteral("Формирование заявки на обзвон"), QStringLiteral("Отмена"), 0, int(rows.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    try {
        auto suite = m_suite();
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
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    const TCampaignOrganization &r = m_rows[row];
    if (CampaignNumber(r.tel1, r.tel2).isEmpty())
        return tvrx::ShowInfo(NoNumberText(r.code));
    call({{r.code, r.tel1, r.tel2}});
}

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
    QList<TCampaignRow> rows;
    for (const TCampaignOrganization &r : m_rows)
        rows.append({r.code, r.tel1, r.tel2});
    call(rows);
}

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
    tools->addAction(QStringLiteral("Обновить"), this, &TFNoteView::Reload);
    top->addWidget(tools);
    top->addStretch();
    layout->addLayout(top);
    Grid = new QTableWidget(0, 2, this);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Повторов"), QStringLiteral("Примечание")});
    Grid->setColumnWidth(0, 55);
    Grid->setColumnWidth(1, 800);
    connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_loading && item->column() == 1)
            SaveNote(item->row(), item->text());
    });
    layout->addWidget(Grid, 1);
    Reload();
}

void TFNoteView::Reload()
{
    m_loading = true;
    m_notes = ReadContactNotes(m_session.Db(), SDateTime->dateTime(), PoDateTime->dateTime());
    Grid->setRowCount(int(m_notes.size()));
    for (int r = 0; r < m_notes.size(); ++r) {
        auto *count = new QTableWidgetItem(QString::number(m_notes[r].count));
        count->setFlags(count->flags() & ~Qt::ItemIsEditable);
        Grid->setItem(r, 0, count);
        auto *note = new QTableWidgetItem(m_notes[r].note);
        // A note of several contacts stands for all of them: not corrected here.
        if (m_notes[r].count > 1)
            note->setFlags(note->flags() & ~Qt::ItemIsEditable);
        Grid->setItem(r, 1, note);
    }
    m_loading = false;
}

void TFNoteView::SaveNote(int row, const QString &text)
{
    if (row < 0 || row >= m_notes.size() || m_notes[row].count != 1)
        return;
    try {
        SaveContactNote(m_session.Db(), m_session.Rights(), m_notes[row].note, text.left(255), SDateTime->dateTime(),
                        PoDateTime->dateTime(), tvrx::GetServerDate(m_session.Db()));
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
    Reload();
}

} // namespace crm
