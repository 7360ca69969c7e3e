#pragma once
// TSelTovarDlg "Отбор по товару ": sets or removes the goods part of the
// main window's document filter (item "Товар") by one article code, then
// refreshes the windows that obey the filter. Opened by the filter menu and
// by the movement journal when its goods card needs an article.

#include "tvrx_cs/catalogue/model/FilterGoodsChoice.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tvrx {

class TSelTovarDlg : public QDialog {
    Q_OBJECT

public:
    // LotsMode: the article filter of the lots window (CurrentLotsWindow).
    explicit TSelTovarDlg(QWidget *parent = nullptr, bool lotsMode = false);

    QLineEdit *articleEdit() const { return m_article; }
    // "Отобрать", "Снять отбор", "Предыдущ.отбор".
    void acceptClick();
    void clearClick();
    void showPrevious();

private:
    void activate();
    void lookUpName();
    TGoodsFilterInput input() const;

    QLineEdit *m_article = nullptr;
    QGroupBox *m_nameBox = nullptr;
    QPlainTextEdit *m_name = nullptr;
    QListWidget *m_previous = nullptr;
    QRadioButton *m_full = nullptr, *m_partial = nullptr;
    QGroupBox *m_partialBox = nullptr;
    QRadioButton *m_fragment = nullptr, *m_begin = nullptr;
    QPushButton *m_ok = nullptr, *m_cancel = nullptr, *m_clear = nullptr;
    TGoodsFilterInput m_start;
    bool m_lots = false;
};

// Puts "TSelTovarDlg" and its lots mode "TSelTovarDlgLots" into the filter
// side's dialogs.
void RegisterGoodsFilterDialog();

} // namespace tvrx
