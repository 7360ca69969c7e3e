#pragma once
// "7.Отчет о расчетах с организациями по документам": for the chosen
// organisation type, or the organisation of the global filter, each
// organisation's settlement history turned into report rows with totals
// (model/SettlementsByDocuments.h). Built on "Отчет" only; the stop button
// ends the build between organisations.

#include "tvrx_cs/reports/ReportWindow.h"

#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QProgressBar;

namespace tvrx {

class TRschOrgDoc : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TRschOrgDoc(QWidget *parent = nullptr);
    ~TRschOrgDoc() override;

    QButtonGroup *typeGroup() const { return m_types; }
    QComboBox *otherCombo() const { return m_other; }
    // Asks the running build to stop after the current organisation.
    void RequestStop() { m_stop = true; }
    // The filter changed: only the caption of "Все" follows it.
    void RefreshForFilter() override;

protected:
    std::shared_ptr<mrl::data::DataProvider> buildProvider() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override;
    QString printKey() const override { return QStringLiteral("Print:RSCHORG"); }
    QStringList printHeader() const override { return {m_builtCaption}; }
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void typeChanged();
    // "Форма": the table's form saved, its visible columns, its properties.
    void setupFormMenu();
    QString typeLetter(int item) const;

    QButtonGroup *m_types = nullptr;
    QComboBox *m_other = nullptr;
    QWidget *m_otherPanel = nullptr;
    QGroupBox *m_progressBox = nullptr;
    QProgressBar *m_gauge = nullptr;
    QStringList m_userCodes;
    QString m_builtCaption;
    int m_builtType = 0;
    bool m_stop = false;
    bool m_building = false;
};

} // namespace tvrx
