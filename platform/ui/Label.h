#pragma once
// A label whose one-line plain text is measured once for all labels of the
// same text, font and frame: QLabel measures its text three times at every
// text set, and a window's captions and values are the same at each opening.

#include <QFont>
#include <QHashFunctions>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

namespace mrl::ui {

class Label : public QLabel {
public:
    explicit Label(QWidget *parent = nullptr) : QLabel(parent) {}
    explicit Label(const QString &text, QWidget *parent = nullptr) : QLabel(text, parent) {}

    // QLabel's own; kept by everything its measure reads. Rich, wrapped,
    // selectable texts, buddies and pictures are measured by QLabel each time.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    struct Sizes {
        QSize hint;
        QSize minimum;
    };
    // What QLabel's measure of a plain text reads.
    struct Measured {
        QString text;
        QFont font;
        QMargins contents;
        QSize least;
        int margin = 0, indent = 0, frame = 0, alignment = 0, direction = 0, dpi = 0;
        bool operator==(const Measured &) const = default;
        friend size_t qHash(const Measured &m, size_t seed = 0)
        {
            return qHashMulti(seed, m.text, m.font, m.contents.left(), m.contents.top(), m.contents.right(),
                              m.contents.bottom(), m.least.width(), m.least.height(), m.margin, m.indent, m.frame,
                              m.alignment, m.direction, m.dpi);
        }
    };
    bool keptSizes(Sizes &sizes) const;

    mutable Measured m_measured;
    mutable Sizes m_sizes;
    mutable bool m_kept = false;
};

} // namespace mrl::ui
