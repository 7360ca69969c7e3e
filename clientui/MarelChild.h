#pragma once
// The bases of every child window of the main window.
//
// TMarelChild is an MDI sub-window with the hooks the main window calls: a
// change of window state, a request from an outside program, the two steps
// of a change of the chosen warehouses, and the refresh after change
// notifications. TMarelSave adds a placement and grid fonts that outlive the
// session, kept per window class in variraze.ini, and remembers the display
// settings of the window's fields once they are restored.
//
//   class TForm202 : public TMarelSave { ... };   // builds its widgets, then
//   auto *w = new TForm202; w->Loaded();          // the window factory does this
//
// Dialogs that keep their placement the same way derive from
// TMarelSaveDialog.

#include "clientui/DefaultFields.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QRect>
#include <QString>

#include <vector>

class QTableView;

namespace tvrx {

class TValueStore;

// Window states as the placement record writes them.
enum TWindowStateCode : int { WindowNormal = 0, WindowMinimised = 1, WindowMaximised = 2 };
int WindowStateCode(Qt::WindowStates states);

// Reads up to MaxCount integers from Text into Values: characters other
// than digits and '-' are skipped, a leading '-' makes a number negative
// ("-" alone reads 0), the character that ends a number is dropped. Values
// past the count read are set to 0 (Values is resized to MaxCount). Returns
// the count read.
int ParseIntList(QString text, std::vector<int> &values, int maxCount);

// The name a window class is kept under: its class name without namespace.
QString WindowClassName(const QObject *window);

// The window's placement record "left top width height state" of section
// DESKTOP of variraze.ini; false when there is none fit to use (not exactly
// five numbers, or a state above 2).
bool ReadWindowPlacement(const QString &className, QRect &rect, int &state);
void WriteWindowPlacement(const QString &className, const QRect &rect, int state);
// The same record in section DESKTOP of a value store (the
// customer-relations programs' mc.ini).
bool ReadWindowPlacement(TValueStore &store, const QString &className, QRect &rect, int &state);
void WriteWindowPlacement(TValueStore &store, const QString &className, const QRect &rect, int state);

// Applies the grid fonts of allsclad.ini (sections "common:FONT-COLUMN" and
// "common:FONT-TITLE") to every grid inside Window.
void ApplyGridFonts(QWidget *window);

// Whether windows save their settings as they close: the main window's
// "Автосохранение установок", which it keeps here while it exists; false
// when there is no main window.
bool IsAutoSaveOn();
void SetAutoSaveOn(bool on);

class TMarelChild : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit TMarelChild(QWidget *parent = nullptr);
    ~TMarelChild() override;

    // The hooks, in this order; empty in the base.
    virtual void WindowStateChanged(int newState);
    virtual bool CanHandleRequest(qint64 request);
    virtual void BeforeChangedSclad();
    virtual void AfterChangedSclad();
    virtual void RefreshChanges();

    // The answer to an outside program's request: 1 when the window can
    // handle it, else 0.
    int WMCanHandle(qint64 request) { return CanHandleRequest(request) ? 1 : 0; }

    int WindowStateNow() const { return WindowStateCode(windowState()); }
    bool isLoading() const { return m_loading; }

protected:
    void changeEvent(QEvent *event) override;
    bool m_loading = true;

private:
    int m_previousState = WindowNormal;
};

class TMarelSave : public TMarelChild {
    Q_OBJECT

public:
    explicit TMarelSave(QWidget *parent = nullptr);
    ~TMarelSave() override;

    // Once the window's widgets exist: restores the settings (any failure
    // leaves the window as designed) and ends the loading.
    void Loaded();
    // Placement, grid fonts, then the field defaults are remembered.
    virtual void RestoreSettings();
    // Writes the placement record under the class name.
    virtual void SaveSettings();

    TDefaultFields &DefaultFields() { return m_defaultFields; }
    // The rectangle the window has when neither minimised nor maximised.
    QRect NormalRect() const { return m_normalRect; }
    // A window of fixed size takes only the position of its placement.
    virtual bool IsSizeable() const;
    // Placements go to Store's section DESKTOP instead of variraze.ini.
    void SetPlacementStore(TValueStore *store) { m_store = store; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void trackNormalRect();

    TDefaultFields m_defaultFields;
    QRect m_normalRect;
    TValueStore *m_store = nullptr;
    bool m_settingsSaved = false;
    // Taken while the whole object exists: a destructor sees only the base.
    QString m_className;
};

// The child window base of the customer-relations programs: the placement
// kept in the value store's section DESKTOP under the class name.
class TSaveForm : public TMarelSave {
    Q_OBJECT

public:
    explicit TSaveForm(TValueStore &store, QWidget *parent = nullptr) : TMarelSave(parent) { SetPlacementStore(&store); }
};

// A modal dialog that keeps its placement like TMarelSave windows.
class TMarelSaveDialog : public QDialog {
    Q_OBJECT

public:
    explicit TMarelSaveDialog(QWidget *parent = nullptr);
    ~TMarelSaveDialog() override;

    // Once the widgets exist: placement and grid fonts.
    void Loaded();
    virtual void SaveSettings();

    // Closing with auto-save on saves the placement.
    void done(int result) override;

private:
    QString m_className; // taken while the whole object exists
};

} // namespace tvrx
