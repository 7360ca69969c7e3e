#pragma once
// "График": the rows of a data set drawn as a chart, with a limit on the
// number of points; the chart's type, limit and title are kept per data set
// in the section "Graphic:" + its name.

#include "tvrx_cs/registers/model/ChartData.h"

#include <QDialog>

class QChartView;
class QComboBox;
class QSpinBox;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TGraphForm : public QDialog {
    Q_OBJECT
public:
    TGraphForm(const mrl::data::DataSet &data, const QString &title, const QString &dataName, QWidget *parent = nullptr);

    // False when the data have nothing to chart (the message was shown).
    bool hasData() const { return !m_list.isEmpty(); }
    void SetPointLimit(int limit);
    int pointLimit() const { return m_limit; }
    // The points drawn now.
    const QList<TGREntry> &drawn() const { return m_drawn; }
    QChartView *chartView() const { return m_view; }
    void SaveSetup();

private:
    void draw();

    TSortGRList m_list;
    QList<TGREntry> m_drawn;
    QString m_section;
    QString m_title;
    int m_limit = 0;
    QChartView *m_view = nullptr;
    QComboBox *m_type = nullptr;
    QSpinBox *m_spin = nullptr;
};

// Shows the chart of Data modally; DataName names its settings.
void ShowGraph(const mrl::data::DataSet &data, const QString &title, const QString &dataName);

} // namespace tvrx
