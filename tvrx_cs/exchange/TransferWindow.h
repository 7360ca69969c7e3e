#pragma once
// "Передача данных для удаленного склада (Клиент-Сервер)": what goes into
// the packet, the export folder, packing and mailing, and the transfer log.
// The work is the data module's (model/TransferData.h); the window keeps
// the choices and their settings (section Transfer).

#include "clientui/MarelChild.h"
#include "tvrx_cs/exchange/model/TransferData.h"

#include "client/LogRecorder.h"

#include <QDialog>
#include <QMap>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace tvrx {

// "Справочники для передачи документов": which books go with the sent
// documents (RefOptions); OK keeps the ticks, cancel drops them.
class TFrm_OPtList : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_OPtList(quint8 refOptions, QWidget *parent = nullptr);
    // The options with the dialog's ticks.
    quint8 Options() const;
    QCheckBox *check(const QString &name) const { return m_checks.value(name); }

private:
    quint8 m_options;
    QMap<QString, QCheckBox *> m_checks;
};

class TFrmDTS : public TMarelSave {
    Q_OBJECT

public:
    explicit TFrmDTS(QWidget *parent = nullptr);
    ~TFrmDTS() override;

    // Once after the window is shown: the data module, the settings.
    void PrepareTransfer();

    // "Передать"; false when refused or failed (the log tells).
    bool Transfer();
    void PackNow();
    void MailNow();

    // The choices as the data module takes them.
    TTransferRequest Request() const;
    // The books sent with the documents ("Доп. справочники").
    quint8 RefOptions() const { return m_refOptions; }
    void EditRefOptions();
    QString ExportFolder() const;
    void SetExportFolder(const QString &folder);
    QCheckBox *check(const QString &name) const { return m_checks.value(name); }
    const QStringList &LogLines() const { return m_log.Lines(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QCheckBox *addCheck(QLayout *layout, const QString &name, const QString &caption, bool checked = true);
    void loadSettings();
    void saveSettings();
    void logLine(const QString &line);
    void sendMail(const QString &address, const QString &subject, const QString &file);
    void runScriptedVariants(const TTransferRequest &r);

    std::unique_ptr<TDM> m_dm;
    TLogRecorder m_log;
    QMap<QString, QCheckBox *> m_checks;
    QStringList m_bookNames;
    QTabWidget *m_pages = nullptr;
    QRadioButton *m_keep = nullptr, *m_delete = nullptr;
    QRadioButton *m_noMark = nullptr, *m_mark = nullptr;
    QRadioButton *m_clientServer = nullptr, *m_version4 = nullptr;
    QLineEdit *m_folder = nullptr, *m_code = nullptr, *m_email = nullptr, *m_archive = nullptr;
    quint8 m_refOptions = RefGoods | RefBarCodes | RefLots | RefPrices | RefPartners;
    QPlainTextEdit *m_logView = nullptr;
    QProgressBar *m_progress = nullptr;
    QStatusBar *m_status = nullptr;
    bool m_deleteAllowed = true;
    bool m_krevista = false; // "Кревиста": kv_GroupOtsr and its scripts are there
    bool m_services = false; // "МарелУслуги": vrd_nakl and its scripts are there
    bool m_goodsChanges = false; // ds_artc keeps when goods were made and corrected
};

void RegisterTransferWindow();

} // namespace tvrx
