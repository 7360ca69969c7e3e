#pragma once
// The object inspector "Параметры элемента отчета": the element selected in
// the current design document, its kind, its common visual values and a
// page of the values of its class, each control bound to a property of the
// element by name (tvrx_cs/printforms/inspector/model/InspectorPages.h). An
// edit goes straight into the element and marks the document modified; the
// page then shows what the element accepted. The inspector's menu
// "Генератор" runs the designer's commands.
//
// The inspector knows the designer only through TInspectorHost; the
// designer's notifications reach it through the object manager, so a burst
// of them costs one refresh.

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QStackedWidget;

namespace mrl::print {
class TIDesignForm;
}

namespace tvrx {

class TObjectManager;
struct InspectorControl;
struct InspectorPage;

// What the inspector needs of the designer.
class TInspectorHost {
public:
    virtual ~TInspectorHost() = default;
    // The current design document; nullptr when none.
    virtual mrl::print::TIDesignForm *document() const = 0;
    // Its selected element; nullptr for the document itself.
    virtual QObject *selected() const = 0;
    virtual void select(QObject *element) = 0;
    // An element was changed by the inspector or a dialog: the document is
    // modified and the element drawn again.
    virtual void elementChanged(QObject *element) = 0;
    // The menu's commands.
    virtual void newDocument() = 0;
    virtual void openDocument(const QString &path) = 0;
    virtual bool save(bool askName) = 0;
    virtual void preview() = 0;
    virtual void leaveDesigner() = 0;
};

class TObjectInspector : public QWidget {
    Q_OBJECT
public:
    TObjectInspector(TInspectorHost &host, TObjectManager &manager, QWidget *parent = nullptr);
    ~TObjectInspector() override;

    // Refills the element list from the document and shows the selection.
    void FillElementList();
    // Shows Element (nullptr: nothing selected); never writes back.
    void ShowElement(QObject *element);
    QObject *shownElement() const { return m_element; }
    bool updating() const { return m_updating; }

    // The control of that name on the pages or the common panel.
    QWidget *control(const QString &name) const;
    QMenuBar *menu() const { return m_menu; }
    QWidget *controlPanel() const { return m_controlPanel; }
    QStackedWidget *notebook() const { return m_notebook; }
    QComboBox *elementCombo() const { return m_objectCombo; }
    QLabel *componentType() const { return m_componentType; }
    QPushButton *fontButton() const { return m_fontButton; }
    QPushButton *colorButton() const { return m_colorButton; }
    QWidget *colorRect() const { return m_colorRect; }

    // Applies the control of that name as if the user had changed it.
    void ApplyControl(const QString &name);
    // Runs a button of a page (a dialog) on the shown element.
    void RunButton(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;
    // the menu item's check mark follows the window however it is shown
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Bound;
    QWidget *buildControl(const InspectorControl &spec, QWidget *parent);
    void showControl(const Bound &bound);
    void applyBound(const Bound &bound);
    void fillList(const Bound &bound);
    void showCommon();
    void menuCommand(int tag);
    void chooseFont();
    void chooseColor();
    QObject *findReference(const InspectorControl &spec, const QString &name) const;

    TInspectorHost &m_host;
    TObjectManager &m_manager;
    QPointer<QObject> m_element;
    bool m_updating = false;
    struct Private;
    std::unique_ptr<Private> d;
    QMenuBar *m_menu;
    QWidget *m_controlPanel;
    QStackedWidget *m_notebook;
    QComboBox *m_objectCombo;
    QLabel *m_componentType;
    QPushButton *m_fontButton;
    QPushButton *m_colorButton;
    QWidget *m_colorRect;
};

} // namespace tvrx
