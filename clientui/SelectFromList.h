#pragma once
// TSelListForm "Выбор из списка": the user picks one line of a list.
//
//   const int i = SelectFromList("Выберите место вызова-источник", "Места вызова отсутствуют", places, 0);
//   if (i < 0) return;   // cancelled, or nothing to choose from
//
// An empty list shows EmptyMessage as a warning and gives -1 without a
// dialog. OK is enabled only while a line is selected; a double click on a
// line acts as OK.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace tvrx {

class TSelListForm : public QDialog {
    Q_OBJECT

public:
    explicit TSelListForm(QWidget *parent = nullptr);

    QListWidget *MainListBox() const { return m_list; }
    QPushButton *OkBitBtn() const { return m_ok; }
    QPushButton *CancelBitBtn() const { return m_cancel; }

private:
    void updateOk();
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The chosen line's index, or -1 when the user cancelled or the list was
// empty. A non-empty Caption replaces "Выбор из списка".
int SelectFromList(const QString &caption, const QString &emptyMessage, const QStringList &lines, int initialIndex);

} // namespace tvrx
