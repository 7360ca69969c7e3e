/*
 * Translates the numbering bits of a warehouse to dialog flags and back, and reads single bits for
 * list columns.
 */
#include "tvrx_cs/shell/model/NumberingFlags.h"

namespace tvrx {

TNumberingFlags DecodeNumberingFlags(int n5)
{
    TNumberingFlags f;
    f.common = (n5 & NumberingCommon) != 0;
    // With the common bit the five flags come from bits 5..9: 1216 is 1024 + 6 * 32, 1216 >> 5 is
    // 38, and 38 & 31 leaves 6, bills and outgoing.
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

} // namespace tvrx
