#pragma once
// "Настройка элементов" (TFrmDesDoc): the visible texts of another window's
// controls, renamed in a tree and kept in variraze.ini, section
// "ScladForms.<class of the window>", under each control's objectName; a
// tab under "<tab widget>.<index>". "Загрузить" puts the kept texts back.
//
//   ShowElementSettings(window);     // a new settings window over Window

#include "clientui/MarelChild.h"

#include <QPointer>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TFrmDesDoc : public TMarelChild {
    Q_OBJECT

public:
    explicit TFrmDesDoc(QWidget *parent = nullptr);

    void SetTarget(QWidget *window);
    QWidget *Target() const { return m_target; }
    QTreeWidget *TreeView() const { return m_tree; }
    QLineEdit *Edit1() const { return m_edit; }

    // The text a control shows; empty for classes without one.
    static QString GetControlText(const QWidget *control);
    // Changes the control's text; TabIndex >= 0 names a tab of a tab widget.
    static void SetControlText(QWidget *control, const QString &text, int tabIndex);
    // The key a control's text is kept under; raises mrl::Error
    // "Компонент %s не имеет имени!" for a control without a name.
    static QString ControlKey(const QWidget *control);
    // The section of Window's texts.
    static QString SectionName(const QWidget *window);

    void SaveControlText(QWidget *control, const QString &text);
    // "Правка": the selected control gets Edit1's text, trimmed, and keeps it.
    void EditClick();
    // "Загрузить" and "Очистить".
    void LoadClick();
    void ClearClick();

private:
    void expand(QTreeWidgetItem *node);
    QTreeWidgetItem *controlNode(QWidget *control);

    QPointer<QWidget> m_target;
    QTreeWidget *m_tree;
    QLineEdit *m_edit;
};

// The main window's "Анализатор" for its active child window.
TFrmDesDoc *ShowElementSettings(QWidget *window);

} // namespace tvrx
