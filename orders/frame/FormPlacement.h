#pragma once
// The placement of a MarelOrder window in the user's forms.ini (section
// DESKTOP, under the window's class name, the record saved forms write):
// restored when the window first shows in its MDI sub-window (or alone),
// written as it closes. A record that cannot be read or written leaves
// the window as designed.
//
//   KeepFormPlacement(this);   // in the window's constructor
//
// TKeptSplitters keeps the sizes of its splitters' panes in the same
// section (or one it is given), each under its key ("HSplit", "VSplit"):
// restored when the window first shows, written when the keeper goes (a
// window member); a size not stored, or not fitting, keeps the design.
//
//   m_splits = std::make_unique<TKeptSplitters>(this);
//   m_splits->Keep(QStringLiteral("HSplit"), split, 0);   // the upper pane's height

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QSplitter;
class QWidget;

namespace orders {

void KeepFormPlacement(QWidget *window);

class TKeptSplitters : public QObject {
public:
    explicit TKeptSplitters(QWidget *window, const QString &section = {});
    ~TKeptSplitters() override;
    // Pane: the pane of a two-pane splitter whose size is kept.
    void Keep(const QString &key, QSplitter *splitter, int pane);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    struct TSplit {
        QString key;
        QPointer<QSplitter> splitter;
        int pane;
    };
    QPointer<QWidget> m_window;
    QString m_class;
    QList<TSplit> m_splits;
    bool m_shown = false;
};

} // namespace orders
