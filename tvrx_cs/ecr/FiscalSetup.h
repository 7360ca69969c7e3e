#pragma once
// "Настройка параметров фискального регистратора": the current printer's
// general settings and receipt texts, and the driver chosen with its port,
// rate and trace. Opened by the fiscal menu's "Настройка".

#include "tvrx_cs/ecr/model/FiscalSetup.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;

namespace tvrx {

class TFiscalRegistr;

class TdlgFrSetup : public QDialog {
    Q_OBJECT
public:
    // Without a printer only "Аппаратура" can be used (the driver to take
    // at the next start); Drivers are the names the list offers.
    TdlgFrSetup(TFiscalRegistr *fr, const QStringList &drivers, QWidget *parent = nullptr);

    // "Применить": false when a check or the printer refused (said already).
    bool Apply();

private:
    void loadDriverPage(const QString &driver);
    void collect();
    void markHardware();
    void runTest();
    void chooseTraceFile(QLineEdit *edit);

    TFiscalRegistr *m_fr;
    TFiscalSetupState m_state;
    bool m_filling = false;
    QTabWidget *m_pages;
    QButtonGroup *m_onAuth, *m_cashier, *m_onQuit, *m_onCashierChange, *m_onPrint;
    QPlainTextEdit *m_addBefore, *m_invoice, *m_artcAdd, *m_addAfter;
    QComboBox *m_drivers, *m_port, *m_rate;
    QStackedWidget *m_models;
    QCheckBox *m_traceStar, *m_traceMyStar;
    QLineEdit *m_fileStar, *m_fileMyStar;
};

// Opens the dialog on the current printer, or, when none can be made, on
// "Аппаратура" alone.
void ShowFiscalSetup(QWidget *parent = nullptr);

} // namespace tvrx
