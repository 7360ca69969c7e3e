#pragma once
// The organisation edit cards: the full TfOrganizEdit and the simplified
// TfOrganizEditMini (one class, Mini choosing), modal over one organisation.
// Closing saves: the questions, then one call of MRL_PARTNER_SAVE; a refused
// save keeps the card open with everything typed. The full card of an
// existing organisation has the page "Техника" when the setting is on.
//
//   TfOrganizEdit card(session, false, this);
//   card.PrepareNew({{"MY_ORGANIZ", "К"}});  card.TargetGroup = 12;
//   card.exec();  if (!card.SavedCode().isEmpty()) ...

#include "crm/organizations/model/OrganizCard.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace crm {

class TOrganizMachineryPage;

// The machinery book's choice of a VIN ("Добавить из справочника"); the
// shell, which owns the books, installs it at start.
using TMachineryPicker = std::function<bool(TCrmSession &, QString &vin, QWidget *parent)>;
void SetMachineryPicker(TMachineryPicker picker);
bool PickMachineryVin(TCrmSession &session, QString &vin, QWidget *parent);

class TfOrganizEdit : public QDialog {
    Q_OBJECT

public:
    TfOrganizEdit(TCrmSession &session, bool mini, QWidget *parent = nullptr);
    ~TfOrganizEdit() override;

    // A new organisation: Defaults over the empty card (closing it without
    // a change saves nothing), then Values as if typed (a copy).
    void PrepareNew(const QVariantMap &defaults, const QVariantMap &values = {});
    // The organisation Code; false when it is gone (the message shown).
    bool PrepareEdit(const QString &code, bool codeReadOnly = true);

    bool AskPage = false;
    int TargetGroup = -1;
    bool AddCurator = false;
    bool NumericCode = false; // a new one without a code takes the next number

    bool IsMini() const { return m_mini; }
    QLineEdit *Edit(const QString &field) const { return m_edits.value(field); }
    QWidget *Control(const QString &field) const;
    QCheckBox *CreditCheck() const { return m_credit; }
    QButtonGroup *Types() const { return m_types; }
    QTabWidget *Pages() const { return m_pages; }
    // The page "Техника" (null without the setting or the mini card).
    TOrganizMachineryPage *MachineryPage() const { return m_machineryPage; }
    // The code stored by the last save; empty when nothing was saved.
    const QString &SavedCode() const { return m_savedCode; }

    // The captions of the fields the labels name (the register's, while the
    // option "nAssignLabel" is on when the card is made); the credit check
    // box follows its field's.
    void AssignEditLabels(const QHash<QString, QString> &labels);
    QString Caption(const QString &field) const;

    void SetValue(const QString &field, const QVariant &value);
    // The record as the controls hold it (raises on a bad number or date).
    QVariantMap Values() const;
    // The closing: questions and the save; false keeps the card open.
    bool TrySave();
    void SendMail();
    void done(int result) override;

private:
    void buildWidgets();
    QString typeCaption() const;

    TCrmSession &m_session;
    const bool m_mini;
    QString m_oldCode;
    QVariantMap m_initial;
    QString m_savedCode;
    bool m_cancelPressed = false;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QWidget *> m_controls; // combo boxes and the memo
    QHash<QString, QLabel *> m_labels;
    QPlainTextEdit *m_inform = nullptr;
    QCheckBox *m_credit = nullptr;
    QButtonGroup *m_types = nullptr;
    QList<TOrganizTab> m_typeItems;
    QTabWidget *m_pages = nullptr;
    TOrganizMachineryPage *m_machineryPage = nullptr;
};

} // namespace crm
