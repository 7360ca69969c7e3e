#pragma once
// Small modal dialogs of the counterparty register: the unlink (and attach)
// question TfUnLinksOrganiz (shared with the organisation program) and the
// default mail parameters TfMailParams.

#include "clientui/UnLinksOrganiz.h"
#include "tvrx_cs/counterparties/model/PartnerMail.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace tvrx {

class TfMailParams : public QDialog {
    Q_OBJECT
public:
    explicit TfMailParams(QWidget *parent = nullptr);
    void setParams(const TMailParams &params);
    TMailParams params() const;
    // "Добавить файл" with the file already chosen, "Удалить файл".
    void addFile(const QString &path);
    void removeSelectedFile();
    QListWidget *lbAttach() const { return m_attach; }

private:
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QListWidget *m_attach = nullptr;
};

} // namespace tvrx
