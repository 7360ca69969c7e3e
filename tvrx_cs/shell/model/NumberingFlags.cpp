#include "tvrx_cs/shell/model/NumberingFlags.h"

namespace tvrx {

namespace {

constexpr int kOwnBits = 2047; // bits 0..10, the dialog's

int keepHighBits(int old, int value)
{
    return (old & ~kOwnBits) | (value & kOwnBits);
}

} // namespace

TNumberingFlags DecodeNumberingFlags(int n5)
{
    TNumberingFlags f;
    f.common = (n5 & NumberingCommon) != 0;
    const int bits = f.common ? (n5 >> 5) & 31 : n5 & 31;
    f.assembly = bits & 1;
    f.bills = bits & 2;
    f.outgoing = bits & 4;
    f.incoming = bits & 8;
    f.byOrganisation = bits & 16;
    return f;
}

int EncodeNumberingFlags(const TNumberingFlags &f)
{
    const int bits = (f.incoming ? 8 : 0) + (f.outgoing ? 4 : 0) + (f.bills ? 2 : 0) + (f.assembly ? 1 : 0)
        + (f.byOrganisation ? 16 : 0);
    return f.common ? bits * 32 + NumberingCommon : bits;
}

QString NonAccountedLetters(int n5)
{
    QString letters;
    if (n5 & 8)
        letters += u'П';
    if (n5 & 4)
        letters += u'Р';
    if (n5 & 2)
        letters += u'С';
    if (n5 & 1)
        letters += u'Б';
    return letters;
}

bool SeparateByOrganisation(int n5)
{
    return (n5 & 16) != 0;
}

bool NumbersByCounter(int n5)
{
    return (n5 & NumberingByCounter) != 0;
}

QList<TNumberingWrite> PlanNumberingWrites(const QList<TNumberingRow> &rows, int newValue)
{
    QList<TNumberingWrite> writes;
    const bool common = (newValue & NumberingCommon) != 0;
    for (const TNumberingRow &row : rows) {
        if (common)
            writes.append({row.warehouse, keepHighBits(row.n5, (row.n5 & 31) + newValue)});
        else if (row.marked || (row.n5 & NumberingCommon))
            writes.append({row.warehouse, keepHighBits(row.n5, newValue)});
    }
    return writes;
}

} // namespace tvrx
