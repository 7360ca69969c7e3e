/*
 * Asks for a filter phrase and a full or partial match, and remembers phrases between runs. The
 * constructor of TSprHtr fills the list from the settings key and the destructor writes it back,
 * so the history is saved simply by the dialog going out of scope. AskFilterPhrase wraps that life
 * cycle and copies the answers out on OK.
 */
#include "tvrx_cs/registers/FilterPhraseDialog.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

TSprHtr::TSprHtr(const QString &historyKey, QWidget *parent) : QDialog(parent), m_key(historyKey)
{
    setWindowTitle(QStringLiteral("Справочники"));
    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel;
    m_prompt->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_prompt);
    m_phrase = new QComboBox;
    m_phrase->setObjectName(QStringLiteral("CB_Phraz"));
    m_phrase->setEditable(true);
    // The combo box must not add entries on Enter itself; the destructor adds the text,
    // upper-cased and checked for duplicates.
    m_phrase->setInsertPolicy(QComboBox::NoInsert);
    QStringList history;
    ReadIniStringList(m_key, history);
    m_phrase->addItems(history);
    layout->addWidget(m_phrase);
    auto *accuracy = new QGroupBox(QStringLiteral("Совпадение"));
    accuracy->setObjectName(QStringLiteral("RG_Accuran"));
    auto *choices = new QVBoxLayout(accuracy);
    m_exact = new QRadioButton(QStringLiteral("Полное"));
    m_partial = new QRadioButton(QStringLiteral("Частичное"));
    choices->addWidget(m_exact);
    choices->addWidget(m_partial);
    m_partial->setChecked(true);
    layout->addWidget(accuracy);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Runs after Cancel too, so a phrase typed and then cancelled also reaches the history.
TSprHtr::~TSprHtr()
{
    QStringList history;
    for (int i = 0; i < m_phrase->count(); ++i)
        history << m_phrase->itemText(i);
    // The comparison is case-sensitive against the upper-cased text: typing "abc" adds nothing
    // when "ABC" is listed, but adds "ABC" when only "abc" is.
    const QString typed = m_phrase->currentText().toUpper();
    if (!typed.trimmed().isEmpty() && !history.contains(typed))
        history << typed;
    history.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
    // Only so many fit; a phrase beyond them was offered once.
    WriteIniStringList(m_key, history.mid(0, MaxIniListItems));
}

bool AskFilterPhrase(const QString &historyKey, const QString &caption, const QString &prompt, QString &phrase,
                     bool &exact, bool &exclude)
{
    TSprHtr dialog(historyKey);
    dialog.setWindowTitle(caption);
    dialog.Label1()->setText(prompt);
    // Filling an empty combo box selects its first entry, so the caller's phrase has to be set
    // after the constructor, or the newest dialog would open on an old phrase.
    dialog.CB_Phraz()->setEditText(phrase);
    (exact ? dialog.exactButton() : dialog.partialButton())->setChecked(true);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The caller's variables are written only from here on, after OK. The phrase keeps its typed
    // case, although the history stores it in capitals.
    exclude = false;
    exact = dialog.exactButton()->isChecked();
    phrase = dialog.CB_Phraz()->currentText();
    return true;
}

} // namespace tvrx
