/*
 * Shows the rows of a data set as bars or lines in a dialog where the user picks the chart type
 * and limits the number of points. The data are read once, in the constructor, into m_list; draw()
 * then builds a new chart from m_list, m_limit and the selected type whenever one of those
 * settings changes. Type, limit and title are read from the workstation settings before the first
 * drawing and written back when SaveSetup() is called. ShowGraph() is the modal entry point and
 * shows a message in place of the dialog when there is nothing to draw.
 */
#include "tvrx_cs/registers/ChartWindow.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {
// The chart types offered; the saved TypeGraph is the index.
const char *const ChartTypes[] = {"Столбцы", "Линии"};
} // namespace

TGraphForm::TGraphForm(const mrl::data::DataSet &data, const QString &title, const QString &dataName, QWidget *parent)
    : QDialog(parent), m_list(LoadChartData(data)), m_section(QStringLiteral("Graphic:") + dataName), m_title(title)
{
    setObjectName(QStringLiteral("TGraphForm"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    m_view = new QChartView;
    m_view->setObjectName(QStringLiteral("Chartfx1"));
    m_view->setMinimumSize(600, 360);
    layout->addWidget(m_view, 1);
    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Макс.число значений")));
    m_spin = new QSpinBox;
    m_spin->setObjectName(QStringLiteral("SpinEdit"));
    m_spin->setRange(0, MaxChartPoints);
    m_spin->setToolTip(QStringLiteral("При 0 используются все,но не>255 значений, "));
    panel->addWidget(m_spin);
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("N3"));
    for (const char *t : ChartTypes)
        m_type->addItem(QString::fromUtf8(t));
    panel->addWidget(m_type);
    auto *save = new QPushButton(QStringLiteral("Сохранить"));
    save->setObjectName(QStringLiteral("ButtonSet"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("BitBtn1"));
    panel->addStretch(1);
    panel->addWidget(save);
    panel->addWidget(close);
    layout->addLayout(panel);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, m_section);
    // The saved index may not fit the list, so it is clamped: with two types, 5 becomes 1 and -1
    // becomes 0.
    m_type->setCurrentIndex(std::clamp(cfg.ReadInteger(QStringLiteral("TypeGraph"), 0), 0, int(std::size(ChartTypes)) - 1));
    m_limit = std::clamp(cfg.ReadInteger(QStringLiteral("Maxrows"), 0), 0, MaxChartPoints);
    m_title = cfg.ReadString(QStringLiteral("TitleGraph"), title);
    m_spin->setValue(m_limit);
    draw();
    // Connected after the settings are restored and drawn, so restoring them causes no extra
    // redraws. editingFinished comes on Enter or loss of focus, so typing 120 redraws once and not
    // for 1, 12 and 120.
    connect(m_spin, &QSpinBox::editingFinished, this, [this] { SetPointLimit(m_spin->value()); });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { draw(); });
    connect(save, &QPushButton::clicked, this, &TGraphForm::SaveSetup);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Clamps again because the method is public and a caller may pass a number the spin box would not
// allow: -5 becomes 0.
void TGraphForm::SetPointLimit(int limit)
{
    m_limit = std::clamp(limit, 0, MaxChartPoints);
    draw();
}

// Section and keys must match those the constructor reads, or the saved choice is not found at the
// next opening.
void TGraphForm::SaveSetup()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, m_section);
    cfg.WriteInteger(QStringLiteral("TypeGraph"), m_type->currentIndex());
    cfg.WriteInteger(QStringLiteral("Maxrows"), m_limit);
    cfg.WriteString(QStringLiteral("TitleGraph"), m_title);
}

// Needs m_view and m_type to exist, so the constructor calls it after creating the controls.
void TGraphForm::draw()
{
    m_drawn = ChartPointsToDraw(m_list, m_limit);
    auto *chart = new QChart;
    QString top;
    for (const QString &name : m_list.seriesNames)
        top += QLatin1Char(' ') + name;
    chart->setTitle(top);
    QStringList labels;
    for (const TGREntry &p : m_drawn)
        labels << p.label.trimmed();
    // The axis always holds 0.
    float low = 0, high = 0;
    for (const TGREntry &p : m_drawn)
        for (int s = 0; s < m_list.seriesCount(); ++s) {
            // Starting from 0 on both sides keeps the zero line in view: values 5 and 8 give the
            // range 0 to 8, values -3 and -1 give -3 to 0.
            low = std::min(low, p.values[s]);
            high = std::max(high, p.values[s]);
        }
    auto *axisX = new QBarCategoryAxis;
    axisX->append(labels);
    axisX->setTitleText(m_list.axisCaption.trimmed());
    auto *axisY = new QValueAxis;
    // With no points, or with zeros alone, low and high are both 0; the range then becomes 0 to 1
    // so that the axis has some height.
    axisY->setRange(low, high > low ? high : low + 1);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    if (m_type->currentIndex() == 0) {
        auto *bars = new QBarSeries;
        for (int s = 0; s < m_list.seriesCount(); ++s) {
            // Values and names share the index s: values[s] of a point belongs to seriesNames[s].
            auto *set = new QBarSet(m_list.seriesNames.at(s));
            for (const TGREntry &p : m_drawn)
                *set << p.values[s];
            bars->append(set);
        }
        chart->addSeries(bars);
        // An axis can be attached once both it and the series belong to the chart, so addAxis and
        // addSeries come first.
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    } else {
        for (int s = 0; s < m_list.seriesCount(); ++s) {
            auto *line = new QLineSeries;
            line->setName(m_list.seriesNames.at(s));
            // A line point's x is its position in m_drawn, counted from 0.
            for (int i = 0; i < m_drawn.size(); ++i)
                line->append(i, m_drawn.at(i).values[s]);
            chart->addSeries(line);
            line->attachAxis(axisY);
        }
    }
    // setChart() hands the previous chart back to the caller, so it is fetched beforehand and
    // deleted afterwards; otherwise each redraw would leak one.
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    if (old && old != chart)
        delete old;
}

void ShowGraph(const mrl::data::DataSet &data, const QString &title, const QString &dataName)
{
    TGraphForm form(data, title, dataName);
    // The constructor has already loaded the data, so the form can be asked before it is ever
    // shown.
    if (!form.hasData()) {
        ShowInfo(ChartNoDataText());
        return;
    }
    ExecModal(form);
}

} // namespace tvrx
