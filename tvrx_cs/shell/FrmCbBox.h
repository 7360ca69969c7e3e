#pragma once
// TFrmCbBox, the small dialog that asks for one value in a combo box, and
// the calls that other windows use it through.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace tvrx {

class TFrmCbBox : public QDialog {
    Q_OBJECT

public:
    explicit TFrmCbBox(QWidget *parent = nullptr);

    QComboBox *ComboBox() const { return m_combo; }
    QLabel *Prompt() const { return m_prompt; }
    QPushButton *BtnOk() const { return m_ok; }
    QPushButton *BtnCancel() const { return m_cancel; }
    QPushButton *BtnDelete() const { return m_delete; }

    // Set up for one question: caption, prompt, the value and the offered items.
    void Setup(const QString &caption, const QString &prompt, const QString &value, const QStringList &items);
    // The trimmed text of the box.
    QString Text() const;

private:
    QLabel *m_prompt;
    QComboBox *m_combo;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_delete;
};

// On OK the trimmed text becomes Value; true when it is not empty. Cancel gives false.
bool AskComboValue(const QString &caption, const QString &prompt, QString &value, const QStringList &items);
// As AskComboValue, with the button "Снять отбор", which closes like OK but
// sets Apply to false (OK sets it true); true again only for a non-empty text.
bool AskComboFilterValue(const QString &caption, const QString &prompt, QString &value, bool &apply,
                         const QStringList &items);
// As AskComboValue, with the button "Удалить" wired to OnDelete (the dialog stays open).
bool AskComboValueWithDelete(const QString &caption, const QString &prompt, QString &value,
                             const std::function<void(TFrmCbBox &)> &onDelete, const QStringList &items);

} // namespace tvrx
