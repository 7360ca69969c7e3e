#pragma once
// The run-time designer of print forms. A document opened for editing is
// shown in its design window: elements are selected with the mouse, moved
// and resized on the 8-pixel grid, inserted from the palette, deleted with
// Delete, brought to the front or sent to the back; data sets, data sources
// and other elements without a place on the page show as picture holders.
//
// The palette, the element dialogs and the inspector work through this
// class and the few functions below, never through the window's widgets:
//
//   connect(&DesignerEvents(), &FormDesignerEvents::currentDesignerChanged, ...);
//   connect(designer, &TIFormDesigner::selectionChanged, inspector, ...);
//   designer->insertElement("TProgLabel");     // placed at the next click
//   element->setProperty("Left", 16); designer->elementChanged(element);
//   SetEditElementHook([](TIFormDesigner &d, QObject *e) { ... });
//
// Elements are the objects of platform/print (FormElement and its classes);
// "the document" stands for no selection.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace mrl::print {
class TIDesignForm;
class TQuickReport;
}

namespace tvrx {

class TIFormDesigner : public QWidget {
    Q_OBJECT
public:
    // Takes the document (loaded for editing) and shows it in design state.
    explicit TIFormDesigner(std::unique_ptr<mrl::print::TIDesignForm> document, QWidget *parent = nullptr);
    ~TIFormDesigner() override;

    mrl::print::TIDesignForm &document() const;

    // The selected element; null when the document itself is selected.
    QObject *selected() const;
    // Selects Element (null: the document) and says so.
    void select(QObject *element);

    bool modified() const;
    void setModified(bool modified = true);

    // The file the document was opened from or saved to (empty: none).
    QString path() const;

    // The class the next left click places, empty when none.
    QString pendingClass() const;

    // An element was changed from outside the window (a dialog, the
    // inspector): its place and look follow and the document is modified.
    void elementChanged(QObject *element);

    // Preview of Report (the document's first report when null) with the
    // print document and factory the designer was opened with.
    void previewReport(mrl::print::TQuickReport *report = nullptr);

    // "Сохранить" (AskName false) and "Сохранить как": false when nothing
    // was written (a cancelled dialog, a failed write; the message shown).
    bool save(bool askName);

    // Where "Сохранить" writes a document kept elsewhere than in a template
    // file (a report of the database): the hook stores it or raises
    // mrl::Error (the message shown, the form stays modified). "Сохранить
    // как" still writes a file, which the window then belongs to.
    using SaveHook = std::function<void(mrl::print::TIDesignForm &document)>;
    void setSaveHook(SaveHook hook);

    // The context menu's items for the selection (none for the document):
    // "Проверка синтаксиса" for a scripted report, "Просмотр отчета" for a
    // report, then the two ordering items; runContextItem() runs one.
    QStringList contextMenuItems() const;
    void runContextItem(const QString &item);
    // Front and back: the element's place among its siblings in the stream.
    void bringToFront();
    void sendToBack();

    // The page (one widget drawing every element), for tests and the
    // inspector's placement; an element's place on it (null when it does not
    // show) and the element drawn topmost at a point of it (null: the page).
    QWidget *page() const;
    QRect elementRect(QObject *element) const;
    QObject *elementAt(QPoint pagePoint) const;
    QList<QWidget *> handleWidgets() const;
    // Becomes the current design window (as on activation).
    void makeCurrent();

public slots:
    // Places one element of ClassName at the next click on the document
    // (snapped to the grid); an unknown class is refused with a message.
    void insertElement(const QString &className);
    // Opens the element's dialog through the installed hook.
    void editElement(QObject *element);
    // Delete: frees the selected element (and its holder); the document
    // becomes selected.
    void deleteSelected();

signals:
    // The selection changed; empty list: the document itself.
    void selectionChanged(const QList<QObject *> &elements);
    void modifiedChanged(bool modified);
    // Elements were inserted or removed.
    void elementsChanged();
    // An element was moved or resized in the window.
    void geometryChanged(QObject *element);
    // A placed element (the palette goes back to its arrow); also emitted
    // with null when a pending placement is dropped.
    void elementInserted(QObject *element);

    // The grab handles were placed (once for a burst of moves).
    void handlesPlaced();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void requestHandleUpdate();
    void placeHandles();
    bool insertElementAt(QPoint pagePoint);
    void showContextMenu(QPoint globalPos);
    void beginDrag(QPoint pagePoint);
    void dragTo(QPoint pagePoint);
    void endDrag();

    struct Private;
    std::unique_ptr<Private> d;
};

// The dialog of an element ("Параметры элемента отчета"); the designer
// calls it from editElement() and from a double click on an element.
using EditElementHook = std::function<void(TIFormDesigner &designer, QObject *element)>;
void SetEditElementHook(EditElementHook hook);

// Designer mode: on while print forms are being edited. Switching it on
// needs the right "use_designer" (without it nothing happens); switching it
// off closes every design window and stays on when one refuses. The hook
// runs on each real change (the inspector and palette come and go with it).
using DesignModeHook = std::function<void(bool active)>;
void SetDesignModeHook(DesignModeHook hook);
bool SetDesignerActive(bool active); // the state after the call
bool IsDesignerActive();

// The design window last activated (null when none is open).
TIFormDesigner *CurrentFormDesigner();

class FormDesignerEvents : public QObject {
    Q_OBJECT
signals:
    void currentDesignerChanged(tvrx::TIFormDesigner *designer);
    void designerActiveChanged(bool active);
};
FormDesignerEvents &DesignerEvents();

// "Новый", "Открыть" of the designer's menu and the print settings'
// editor buttons: a design window for a new document, a template file, or
// a built-in form. Null when the mode could not be switched on (no right)
// or the template did not load (the message shown).
TIFormDesigner *NewDesignDocument(QWidget *parent = nullptr);
TIFormDesigner *OpenDesignDocumentFile(const QString &path, QWidget *parent = nullptr);
// A document loaded for editing elsewhere (a report of the database), in a
// window of its own over Owner (usable while Owner is a modal dialog).
TIFormDesigner *OpenDesignDocument(std::unique_ptr<mrl::print::TIDesignForm> document, QWidget *owner = nullptr);

} // namespace tvrx
