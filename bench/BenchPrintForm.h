/*
 * Builds two texts that must agree: a form in a textual object format, and the rows for its
 * Source1 with a type letter after each column name. The group and sum objects of the form refer
 * to GRP and C9 by name, so a renamed column has to change on both sides.
 */
#pragma once
// The print form of bench_printform and bench_preview: 10 data columns with
// a group header, a group footer with a sum and a summary, over Rows rows
// in memory in 10 groups (the texts a FormFixture reads).

#include <QByteArray>
#include <QString>

namespace bench {

// C9 and the sums' Left of 630 (9 * 70) are written out in the texts below, so another count here
// needs them changed too.
inline constexpr int benchColumns = 10;

inline QByteArray benchTemplate()
{
    QString cells;
    for (int c = 0; c < benchColumns; ++c)
        cells += QStringLiteral("    object T%1: TQRDBText\n      Left = %2\n      Top = 1\n      Width = 68\n"
                                "      Height = 17\n      DataSource = Source1\n      DataField = 'C%1'\n    end\n")
                     .arg(c)
                     .arg(c * 70);
    // S resets at Foot and so sums one group; TS names no reset band and runs on to the summary.
    const QString form = QStringLiteral(
        "object TIDesignForm\n"
        "  object QuickReport1: TQuickReport\n    DataSource = Source1\n    TopOffsetMM = 10\n"
        "    LeftOffsetMM = 10\n    BottomOffsetMM = 10\n  end\n"
        "  object Head: TQRBand\n    Height = 20\n    BandType = rbGroupHeader\n"
        "    object G: TQRDBText\n      DataSource = Source1\n      DataField = 'GRP'\n    end\n  end\n"
        "  object Detail: TQRBand\n    Height = 19\n    BandType = rbDetail\n%1  end\n"
        "  object Foot: TQRBand\n    Height = 20\n    BandType = rbGroupFooter\n"
        "    object S: TQRDBCalc\n      Left = 630\n      DataSource = Source1\n      DataField = 'C9'\n"
        "      PrintMask = '#,##0.00'\n      ResetBand = Foot\n    end\n  end\n"
        "  object Total: TQRBand\n    Height = 20\n    BandType = rbSummary\n"
        "    object TS: TQRDBCalc\n      Left = 630\n      DataSource = Source1\n      DataField = 'C9'\n"
        "      PrintMask = '#,##0.00'\n    end\n  end\n"
        "  object Group1: TQRGroup\n    DataSource = Source1\n    DataField = 'GRP'\n"
        "    HeaderBand = Head\n    FooterBand = Foot\n  end\n"
        "  object Source1: TDataSource\n  end\n"
        "end\n")
                             .arg(cells);
    return form.toUtf8();
}

inline QByteArray benchRows(int rows)
{
    QByteArray text = "[Source1]\nGRP:S";
    for (int c = 0; c < benchColumns - 1; ++c)
        text += "\tC" + QByteArray::number(c) + ":S";
    text += "\tC9:F\n";
    for (int r = 0; r < rows; ++r) {
        // Integer division makes consecutive blocks: of 1000 rows, row 99 gives 990 / 1000 + 1 = 1
        // and row 100 gives 2. With no rows the loop is not entered, so nothing is divided by
        // zero.
        text += QStringLiteral("Группа %1").arg(r * 10 / rows + 1).toUtf8();
        for (int c = 0; c < benchColumns - 1; ++c)
            text += QStringLiteral("\tТовар %1-%2").arg(r).arg(c).toUtf8();
        text += "\t" + QByteArray::number(r * 1.25, 'f', 2) + "\n";
    }
    return text;
}

} // namespace bench
