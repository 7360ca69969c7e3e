#include "tvrx_cs/shell/FunctionKeyPanels.h"

#include "clientui/MarelChild.h"
#include "tvrx_cs/shell/MainWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace tvrx {

namespace {

struct TKeyPanelWindow {
    const char *className;
    const char *panel;
};

constexpr TKeyPanelWindow kJournal{"TForm102", "Panelbut"};
constexpr TKeyPanelWindow kRegister{"TForm100", "Panelbut"};
constexpr TKeyPanelWindow kEntry{"TForm201", "PanelBut"};
constexpr TKeyPanelWindow kPayments{"TForm101", "PanelBut"};
constexpr TKeyPanelWindow kPaymentEntry{"TForm203", "PanelBut"};

bool keyItemChecked(const TForm512 &form, const char *name)
{
    const QAction *item = form.menuItem(QString::fromLatin1(name));
    return item && item->isChecked();
}

// The open window of W's class.
TMarelChild *keyWindow(const TForm512 &form, const TKeyPanelWindow &w)
{
    for (TMarelChild *child : form.childWindows())
        if (WindowClassName(child) == QLatin1String(w.className))
            return child;
    return nullptr;
}

QWidget *keyPanel(QWidget *window, const TKeyPanelWindow &w)
{
    return window ? window->findChild<QWidget *>(QString::fromLatin1(w.panel)) : nullptr;
}

void showKeyPanel(const TForm512 &form, const TKeyPanelWindow &w, bool on)
{
    if (QWidget *panel = keyPanel(keyWindow(form, w), w))
        panel->setVisible(on);
}

bool keyWindowActive(const TForm512 &form, const QWidget *window)
{
    return window && form.mdiArea()->activeSubWindow() == window;
}

// The journal's and the register's panels as Keys says; the payment
// register's only while document entry is open too.
void allPanelsFollow(const TForm512 &form, bool keys)
{
    showKeyPanel(form, kJournal, keys);
    showKeyPanel(form, kRegister, keys);
    showKeyPanel(form, kPaymentEntry, keys);
    if (keyWindow(form, kEntry))
        showKeyPanel(form, kPayments, keys);
}

const TKeyPanelWindow *keyWindowOf(const QWidget *window)
{
    if (!window)
        return nullptr;
    const QString name = WindowClassName(window);
    for (const TKeyPanelWindow *w : {&kJournal, &kRegister, &kPayments, &kPaymentEntry})
        if (name == QLatin1String(w->className))
            return w;
    return nullptr;
}

} // namespace

void FunctionKeysClick(TForm512 &form, QAction *item)
{
    const bool on = item->isChecked();
    if (!keyItemChecked(form, "N32")) {
        allPanelsFollow(form, on);
        return;
    }
    // The active one of the four windows, looked for in this order.
    for (const TKeyPanelWindow *w : {&kJournal, &kRegister, &kEntry, &kPayments, &kPaymentEntry}) {
        TMarelChild *window = keyWindow(form, *w);
        if (keyWindowActive(form, window)) {
            if (QWidget *panel = keyPanel(window, *w))
                panel->setVisible(on);
            return;
        }
    }
}

void ActivePanelOnlyClick(TForm512 &form, QAction *item)
{
    const bool keys = keyItemChecked(form, "NFKEYVISIBLE");
    if (!item->isChecked()) {
        allPanelsFollow(form, keys);
        return;
    }
    for (const TKeyPanelWindow *w : {&kJournal, &kRegister, &kPayments, &kPaymentEntry}) {
        TMarelChild *window = keyWindow(form, *w);
        if (QWidget *panel = keyPanel(window, *w))
            panel->setVisible(keys && keyWindowActive(form, window));
    }
}

void InstallFunctionKeyPanels(TForm512 &form)
{
    auto left = std::make_shared<QPointer<QMdiSubWindow>>();
    QObject::connect(form.mdiArea(), &QMdiArea::subWindowActivated, &form, [&form, left](QMdiSubWindow *window) {
        if (*left && *left != window && keyItemChecked(form, "N32"))
            if (const TKeyPanelWindow *w = keyWindowOf(*left))
                if (QWidget *panel = keyPanel(*left, *w))
                    panel->hide();
        *left = window;
        if (const TKeyPanelWindow *w = keyWindowOf(window))
            if (QWidget *panel = keyPanel(window, *w))
                panel->setVisible(keyItemChecked(form, "NFKEYVISIBLE"));
    });
}

} // namespace tvrx
