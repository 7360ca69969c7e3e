#pragma once
// Small modal dialogs of the counterparty register: the unlink (and attach)
// question TfUnLinksOrganiz and the default mail parameters TfMailParams.

#include "tvrx_cs/counterparties/model/PartnerMail.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace tvrx {

class TfUnLinksOrganiz : public QDialog {
    Q_OBJECT
public:
    explicit TfUnLinksOrganiz(QWidget *parent = nullptr);
    // Replaces the choices ("Всех групп", "Текущей группы" by default) in
    // as many columns; Checked is preselected.
    void setChoices(const QString &title, const QStringList &choices, int checked);
    int choice() const;
    QGroupBox *rg1() const { return m_box; }

private:
    QGroupBox *m_box = nullptr;
    QButtonGroup *m_group = nullptr;
};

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
