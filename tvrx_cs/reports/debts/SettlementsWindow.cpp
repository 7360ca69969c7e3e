/*
 * Builds the report on settlements with organisations, one organisation at a time, while the
 * window stays responsive. The chosen type button is frozen in m_builtType at the start of
 * buildProvider, and the columns, layout key and caption follow from it. During the build, events
 * are processed after each organisation, so "Прервать" or an attempt to close can raise m_stop,
 * which the loading callback checks. m_building marks that time for closeEvent. The type choice is
 * restored by the constructor and saved on closing.
 */
#include "tvrx_cs/reports/debts/SettlementsWindow.h"

#include "tvrx_cs/reports/model/SettlementsByDocuments.h"

#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "tvrx_cs/dialogs/DebtHistoryWindow.h"
#include "tvrx_cs/shell/FrmProp.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MenuSetup.h"

#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Database.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace tvrx {

namespace {

const QString kSettlementSection = QStringLiteral("Rshorg");
// Ids of type buttons: 4 is the fourth standard type, and 6 is the place "Другие..." gets after
// "Все" and the five standard types.
constexpr int kSettlementBuyers = 4, kSettlementOther = 6;

} // namespace

TRschOrgDoc::TRschOrgDoc(QWidget *parent) : TFilteredReportWindow(QStringLiteral("nRaschetOrgDoc"), parent)
{
    setWindowTitle(QStringLiteral("Отчет о расчетах с организациями по документам"));
    const TOrgTypes &types = ProgramSettings().orgTypes;
    auto *typeBox = new QGroupBox(QStringLiteral("Тип организации"), this);
    typeBox->setObjectName(QStringLiteral("TypeOrg"));
    auto *typeGrid = new QGridLayout(typeBox);
    m_types = new QButtonGroup(this);
    // The position in this list becomes the button id, the saved setting and the report type.
    // "Другие..." is added last and only if user types exist, so its absence shifts no other id.
    QStringList captions{QStringLiteral("Все")};
    for (int i = 1; i <= 5; ++i)
        captions << types.names[i];
    // Codes are looked up by the index of the combo box, which is filled from userCaptions, so the
    // two lists have to run in parallel.
    m_userCodes = types.userCodes;
    if (!types.userCaptions.isEmpty())
        captions << QStringLiteral("Другие...");
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], typeBox);
        m_types->addButton(b, i);
        // Three buttons to a row: id 4 lands in row 1, column 1, counting from zero.
        typeGrid->addWidget(b, i / 3, i % 3);
    }
    m_otherPanel = new QWidget(this);
    m_otherPanel->setObjectName(QStringLiteral("OtherPanel"));
    auto *otherLayout = new QHBoxLayout(m_otherPanel);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    m_other = new QComboBox(m_otherPanel);
    m_other->setObjectName(QStringLiteral("OtherComboBox"));
    m_other->addItems(types.userCaptions);
    otherLayout->addWidget(m_other, 1);

    m_progressBox = new QGroupBox(QStringLiteral("Идет построение отчета"), this);
    m_progressBox->setObjectName(QStringLiteral("GroupBoxGauge"));
    auto *progressLayout = new QHBoxLayout(m_progressBox);
    m_gauge = new QProgressBar(m_progressBox);
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    auto *cancel = new QPushButton(QStringLiteral("Прервать"), m_progressBox);
    cancel->setObjectName(QStringLiteral("BitBtn1"));
    // The click is delivered during a build because buildProvider processes events between
    // organisations.
    connect(cancel, &QPushButton::clicked, this, [this] { RequestStop(); });
    progressLayout->addWidget(m_gauge, 1);
    progressLayout->addWidget(cancel);
    m_progressBox->hide();

    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("OKBtn"));
    connect(build, &QPushButton::clicked, this, [this] { BuildReport(); });
    panel()->insertWidget(0, build);
    setupFormMenu();

    auto *options = new QWidget(this);
    auto *optionsLayout = new QGridLayout(options);
    optionsLayout->setContentsMargins(4, 4, 4, 0);
    optionsLayout->addWidget(typeBox, 0, 0, 2, 1);
    optionsLayout->addWidget(m_otherPanel, 0, 1);
    optionsLayout->addWidget(m_progressBox, 1, 1);
    optionsLayout->setColumnStretch(1, 1);
    if (auto *body = qobject_cast<QBoxLayout *>(widget()->layout()))
        body->insertWidget(0, options);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kSettlementSection);
    // A saved type may no longer exist. If 6 was stored and the user types are gone, captions
    // holds six entries, 0 to 5, and the choice falls back to "Все".
    int type = cfg.ReadInteger(QStringLiteral("TypeOrg"), 0);
    if (type < 0 || type >= captions.size())
        type = 0;
    int other = cfg.ReadInteger(QStringLiteral("OtherTypeOrg"), 0);
    if (other < 0 || other >= m_other->count())
        other = 0;
    m_other->setCurrentIndex(other);
    m_types->button(type)->setChecked(true);
    // idClicked fires for user clicks and not for setChecked, so the restored type needs the
    // explicit typeChanged() below to show or hide the extra panel.
    connect(m_types, &QButtonGroup::idClicked, this, [this] { typeChanged(); });
    typeChanged();
    RefreshForFilter();
}

TRschOrgDoc::~TRschOrgDoc() = default;

void TRschOrgDoc::setupFormMenu()
{
    // "Форма" in place of the settings button, its menu with the table's properties.
    QPushButton *form = settingsButton();
    form->setText(QStringLiteral("Форма"));
    form->setObjectName(QStringLiteral("BitBtnForm"));
    // Drops the button's existing click connections to this window; otherwise the earlier handler
    // would run along with the new one.
    disconnect(form, &QPushButton::clicked, this, nullptr);
    connect(form, &QPushButton::clicked, this,
            [this] { settingsMenu()->popup(mapToGlobal(QPoint(width() - 50, height() - 100))); });
    QMenu *menu = settingsMenu();
    menu->clear();
    QAction *save = menu->addAction(QStringLiteral("Сохранить текущую форму таблицы"));
    save->setObjectName(QStringLiteral("NSaveSetupJournal"));
    // The key is worked out when the action is triggered, so the layout is saved for the type last
    // built, not for the button now checked.
    connect(save, &QAction::triggered, this, [this] { RunReporting([this] { SaveGridLayout(&table(), layoutKey()); }); });
    QAction *visible = menu->addAction(QStringLiteral("Настройка видимых колонок таблицы"));
    visible->setObjectName(QStringLiteral("NVisibleJour"));
    connect(visible, &QAction::triggered, this, [this] {
        RunReporting([this] {
            // A column choice that returns false saves nothing.
            if (chooseColumns())
                SaveGridLayout(&table(), layoutKey());
        });
    });
    QAction *properties = menu->addAction(QStringLiteral("Свойства Таблицы"));
    properties->setObjectName(QStringLiteral("N1"));
    connect(properties, &QAction::triggered, this, [this] { RunReporting([this] { ShowDataSetProperties(table()); }); });
}

void TRschOrgDoc::typeChanged()
{
    m_otherPanel->setVisible(m_types->checkedId() == kSettlementOther);
}

void TRschOrgDoc::RefreshForFilter()
{
    // "Все" shows the filter's organisation while the filter is on.
    const bool org = SessionFilterMenu().IsChecked(QStringLiteral("N38")) || [] {
        TForm512 *main = MainForm();
        return main && TFormFilterMenu(*main).IsChecked(QStringLiteral("N38"));
    }();
    m_types->button(0)->setText(org ? QStringLiteral("Орг.") + OtborValues().OrgCode : QStringLiteral("Все"));
}

QString TRschOrgDoc::typeLetter(int item) const
{
    // Standard codes are one character each in button order, so item 4 takes the character at
    // index 3. Item 0 falls through to an empty letter, which buildProvider may replace with the
    // one from the filter.
    if (item >= 1 && item <= 5)
        return TOrgTypes::StandardCodes.mid(item - 1, 1);
    if (item == kSettlementOther)
        return m_userCodes.value(m_other->currentIndex());
    return {};
}

QString TRschOrgDoc::layoutKey() const
{
    // Each type has its own layout, for example "RSCHORG10-4" for buyers, since the visible
    // columns differ by type.
    return QStringLiteral("RSCHORG10-") + QString::number(m_builtType);
}

QList<TFilteredReportWindow::Column> TRschOrgDoc::columns() const
{
    using mrl::data::FieldType;
    // The type only changes visibility and tag. Every settlement field is still appended in its
    // order, so the column descriptions handed to the provider have the same count and sequence
    // for each type.
    const bool buyers = m_builtType == kSettlementBuyers;
    QList<Column> out;
    for (const TSettlementField &f : SettlementFields()) {
        Column c{{f.name, f.text ? FieldType::String : FieldType::Float, f.size}, f.label, f.text ? 0 : 11, f.visible};
        // The two VAT fields are shown for every type except buyers, while the fields starting
        // with "nal" or "Realiz" are shown for buyers alone. Other fields keep the visibility from
        // the field list.
        const bool vat = f.name == QLatin1String("NDSOPL") || f.name == QLatin1String("NDSNOTOPL");
        const bool buyerOnly = f.name.startsWith(QLatin1String("nal")) || f.name.startsWith(QLatin1String("Realiz"));
        if (vat) {
            c.visible = !buyers;
            c.tag = buyers ? -1 : 11;
        } else if (buyerOnly) {
            c.visible = buyers;
            c.tag = -1;
        }
        out.append(c);
    }
    return out;
}

std::shared_ptr<mrl::data::DataProvider> TRschOrgDoc::buildProvider()
{
    // Taken once, before any events are processed, so a click on another type during the build
    // cannot change the type of the report under way.
    m_builtType = std::max(0, m_types->checkedId());
    TForm512 *main = MainForm();
    m_builtCaption = main ? main->windowTitle() : QString();
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    const IFilterMenu &menu = session.menu();
    const TOtborValues &v = *session.inputs.values;
    const bool orgFilter = menu.IsChecked(QStringLiteral("N38"));
    TSettlementOrgChoice choice;
    choice.item = m_builtType;
    choice.letter = typeLetter(m_builtType);
    // The organisation type filter counts only under "Все"; an explicit type button takes
    // precedence over it.
    if (m_builtType == 0 && menu.IsChecked(QStringLiteral("NTipOrg")))
        choice.letter = v.OrgType;
    const TDebtHistoryContext context = DebtHistorySessionContext();
    choice.manyDoc = context.manyDoc;

    // Under "Все" the title names the filter's organisation first, then the filter's organisation
    // type, then organisations in general. For other types it quotes the combo text or the
    // button's caption.
    QString caption = QStringLiteral("Отчет о расчетах с ");
    if (m_builtType == 0 && orgFilter)
        caption += QStringLiteral("Орг.") + v.OrgCode;
    else if (m_builtType == 0 && menu.IsChecked(QStringLiteral("NTipOrg")))
        caption += QLatin1Char('"') + GetOrgTypeFilterText() + QLatin1Char('"');
    else if (m_builtType == 0)
        caption += QStringLiteral("организациями");
    else if (m_builtType == kSettlementOther)
        caption += QLatin1Char('"') + m_other->currentText() + QLatin1Char('"');
    else
        caption += QLatin1Char('"') + m_types->button(m_builtType)->text() + QLatin1Char('"');
    setWindowTitle(caption);

    // Cleared before the first processEvents(), so that a stop left from an earlier build does not
    // end this one while a stop requested from then on is kept.
    m_stop = false;
    // Shown again whatever the build's end.
    m_building = true;
    // The destructor runs on a normal return and on an exception alike. Without it a failed load
    // would leave m_building set, and closeEvent would go on refusing to close the window.
    struct Restore {
        TRschOrgDoc *w;
        ~Restore()
        {
            w->m_building = false;
            w->m_progressBox->hide();
            w->panel()->parentWidget()->show();
        }
    } restore{this};
    // Takes the panel with the "Отчет" button away, so it cannot be pressed again while events are
    // processed inside the build.
    panel()->parentWidget()->hide();
    m_progressBox->show();
    m_gauge->setValue(0);
    // Lets the progress box appear before the list of organisations is loaded, which happens ahead
    // of the first progress step.
    QApplication::processEvents();
    const QList<TSettlementOrg> orgs = LoadSettlementOrgs(db, session.inputs, choice);
    TSettlementReport report(orgFilter && v.OrgExact);
    int done = 0;
    bool stopped = false;
    // Called for each loaded organisation. Its history is added before the stop is checked, so the
    // one in hand when "Прервать" is pressed stays in the report. The gauge drops fractions: after
    // 3 of 8 organisations it shows 37. The division needs no guard, as an empty list gives
    // nothing to call this for.
    LoadSettlementHistories(db, orgs, {}, context, [&](const TSettlementOrg &o, TDebtHistoryTable &history) {
        report.AddOrganisation(o, history);
        m_gauge->setValue(int(100.0 * ++done / orgs.size()));
        QApplication::processEvents();
        stopped = m_stop;
        return !stopped;
    });
    // A stopped build is still finished and returned, with the report told that it was cut short,
    // so the organisations gathered so far are shown.
    report.Finish(stopped);
    // columns() reads m_builtType, which was set at the top, so the descriptions fit the report
    // just built.
    QList<mrl::data::ColumnInfo> infos;
    for (const Column &c : columns())
        infos.append(c.info);
    // The stored rows are moved out of the report, which must not be used after this.
    return std::make_shared<mrl::data::StoredRowsProvider>(infos, std::move(report.store()));
}

void TRschOrgDoc::afterBuild()
{
    table().first();
}

// Calls TMarelSave directly and so passes over the TFilteredReportWindow level.
void TRschOrgDoc::showEvent(QShowEvent *event)
{
    // Built on request only; the grid waits for the first build.
    TMarelSave::showEvent(event);
}

void TRschOrgDoc::closeEvent(QCloseEvent *event)
{
    // Closing while a build runs stops it first; the window closes on the next try.
    if (m_building) {
        // The callback in buildProvider sees the flag after the organisation in progress, so the
        // build ends there and not at once. Nothing is saved on this path.
        m_stop = true;
        event->ignore();
        return;
    }
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kSettlementSection);
    // Stores the buttons as they stand now, which may differ from the type last built. A missing
    // selection, -1, is stored as 0.
    cfg.WriteInteger(QStringLiteral("TypeOrg"), std::max(0, m_types->checkedId()));
    cfg.WriteInteger(QStringLiteral("OtherTypeOrg"), std::max(0, m_other->currentIndex()));
    cfg.WriteInteger(QStringLiteral("RadioGroup1"), 0);
    TFilteredReportWindow::closeEvent(event);
}

} // namespace tvrx
