#pragma once
// "Отчет о движении товарно-материальных ценностей": the setup dialog over
// the report's options, and the report's view on tab 8 of the goods
// movement journal (the journal's item "N64").

#include "tvrx_cs/reports/movement/model/MoveReport.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TForm102;

class TSetMoveOtchet : public QDialog {
    Q_OBJECT
public:
    explicit TSetMoveOtchet(TForm102 &journal);
    ~TSetMoveOtchet() override;

    void LoadSettings(bool useSaved);
    void StoreSettings(bool writeLast, bool writeSaved);
    // Runs the report into the journal; false when it failed or was
    // cancelled (the table is then empty and the caption says so).
    bool BuildReport(int tab);

    TMoveReportOptions &options() { return m_options; }
    QCheckBox *flagBox(const QString &key) const { return m_boxes.value(key.toLower()); }
    QComboBox *choiceBox(const QString &key) const { return m_choices.value(key.toLower()); }
    QGroupBox *progressBox() const { return m_progressBox; }
    // "Отмена" of the progress box.
    void RequestCancel() { m_cancel = true; }

private:
    void sync();
    void readControls();

    TForm102 &m_journal;
    TMoveReportOptions m_options;
    QHash<QString, QCheckBox *> m_boxes;
    QHash<QString, QComboBox *> m_choices;
    QSpinBox *m_levels = nullptr;
    QLineEdit *m_postFrom = nullptr, *m_postTo = nullptr;
    QWidget *m_buttons = nullptr;
    QGroupBox *m_progressBox = nullptr;
    QProgressBar *m_gauge = nullptr;
    bool m_cancel = false;
    bool m_syncing = false;
};

// The report's rows of the journal shown now (null before a run).
mrl::data::DataSet *MoveReportTable(TForm102 &journal);
// Makes the journal's item "N64" and its tab 8 build the report.
void RegisterMovementReport();

} // namespace tvrx
