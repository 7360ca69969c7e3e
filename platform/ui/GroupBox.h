#pragma once
// A group box that measures its title once. QGroupBox measures its title's
// text at every minimumSizeHint(), and a splitter or layout asks for it at
// each of its passes (some thirty times as a window is first shown).

#include <QFont>
#include <QGroupBox>
#include <QSize>
#include <QString>

namespace mrl::ui {

class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(QWidget *parent = nullptr) : QGroupBox(parent) {}
    explicit GroupBox(const QString &title, QWidget *parent = nullptr) : QGroupBox(title, parent) {}

    // QGroupBox's own, kept while the title, font, style, check box, flatness and
    // the contents' minimum size are those it was measured with.
    QSize minimumSizeHint() const override;

private:
    mutable QSize m_hint;
    mutable QSize m_contents;
    mutable QString m_title;
    mutable QFont m_font;
    mutable const QStyle *m_style = nullptr;
    mutable bool m_checkable = false;
    mutable bool m_flat = false;
};

} // namespace mrl::ui
