#pragma once
// "Справочники": asks for a filter value, offering the phrases typed before
// under a history key of the workstation settings, and whether the value
// must match fully or in part.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tvrx {

class TSprHtr : public QDialog {
    Q_OBJECT
public:
    TSprHtr(const QString &historyKey, QWidget *parent = nullptr);
    // Keeps the text typed, upper-cased, in the history.
    ~TSprHtr() override;

    QLabel *Label1() const { return m_prompt; }
    QComboBox *CB_Phraz() const { return m_phrase; }
    QRadioButton *exactButton() const { return m_exact; }   // "Полное"
    QRadioButton *partialButton() const { return m_partial; } // "Частичное"
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QString m_key;
    QLabel *m_prompt = nullptr;
    QComboBox *m_phrase = nullptr;
    QRadioButton *m_exact = nullptr;
    QRadioButton *m_partial = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// True when confirmed: Phrase is the text as typed, Exact whether "Полное"
// was chosen, Exclude cleared. Cancelled, all three stay as they were.
bool AskFilterPhrase(const QString &historyKey, const QString &caption, const QString &prompt, QString &phrase,
                     bool &exact, bool &exclude);

} // namespace tvrx
