#pragma once
// The designer's notifications to the object inspector: the designer of the
// current document sets bits (the element list changed, an element moved,
// the selection changed) and one zero-time timer serves a whole burst with
// one refresh: a list reload when the list changed, else a reselection.
//
//   manager.SetDocument(doc);
//   manager.NotifyChange(doc, TObjectManager::SelectionChanged);
//   connect(&manager, &TObjectManager::reloadElements, ...);

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace tvrx {

class TObjectManager : public QObject {
    Q_OBJECT
public:
    enum Reason { ElementsChanged = 0, ElementChanged = 1, SelectionChanged = 2 };

    explicit TObjectManager(QObject *parent = nullptr);

    // The current document (nil: none); the list is reloaded at once.
    void SetDocument(QObject *document);
    QObject *document() const { return m_document; }
    // Ignored for another document and for a reason above 7.
    void NotifyChange(QObject *document, int reason);
    // Neither a list reload nor a selection change is pending.
    bool IsSettled() const;
    bool isPending(int reason) const { return reason >= 0 && reason <= 7 && (m_pending & (1u << reason)); }
    // Runs the pending work now (what the timer does at the next idle moment).
    void flush();

signals:
    void reloadElements();
    void reselect();

private:
    QPointer<QObject> m_document;
    quint8 m_pending = 0;
    QTimer m_timer;
};

} // namespace tvrx
