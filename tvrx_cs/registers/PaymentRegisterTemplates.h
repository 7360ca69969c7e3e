#pragma once
// The payment templates as filters of the payment register: the settings
// menu's "Отбор по шаблонам" (NPlatOtbor, one item per template and "Все")
// and "Быстрый отбор по шаблонам платежей" (NTemplShow), which shows the
// quick tabs "TabSetTempl" of the current page ("Все", on the page of all
// kinds "С шабл." and "Без шабл.", then the page's templates). A chosen
// template brings up the page of its kind; its fixed values are bound.

#include <QObject>

class QBoxLayout;
class QMenu;
class QTabBar;

namespace tvrx {

class TForm101;

class TPaymentRegisterTemplates : public QObject {
public:
    // Adds the items to Form's settings menu and the tabs to Layout at Index.
    TPaymentRegisterTemplates(TForm101 &form, QBoxLayout *layout, int index);

    // The filter menu from Gus_templ again (hidden without templates), and
    // the quick tabs of the current page while they are shown.
    void Refill();
    // Tag: a template's gs_id, -1 none, -2 the payments matching some
    // template, -3 those matching none (the page of all kinds only).
    void Choose(int tag);
    int chosen() const { return m_chosen; }
    QMenu *filterMenu() const { return m_menu; }
    QTabBar *quickTabs() const { return m_tabs; }

private:
    void fillTabs();
    void markChosen();

    TForm101 &m_form;
    QMenu *m_menu = nullptr;
    QTabBar *m_tabs = nullptr;
    int m_chosen = -1;
    int m_tabsPage = -1;
    bool m_filling = false;
};

} // namespace tvrx
