// The font record: assignment and the setters that tell the owner of a change.
#include "rpFont.h"

#include "rpClass.h"
#include "rpGraphicUtils.h"

TrpFont& TrpFont::operator=(const TrpFont& Other)
{
    Assign(Other);
    return *this;
}

void TrpFont::Assign(const TrpFont& Other)
{
    if (this == &Other)
        return;
    FName = Other.FName;
    FSize = Other.FSize;
    FColor = Other.FColor;
    FStyle = Other.FStyle;
    FCharset = Other.FCharset;
    FPixelsPerInch = Other.FPixelsPerInch;
    Changed();
}

bool TrpFont::operator==(const TrpFont& O) const
{
    return FName == O.FName && FSize == O.FSize && FColor == O.FColor && FStyle == O.FStyle
        && FCharset == O.FCharset;
}

void TrpFont::SetName(const QString& Value)
{
    FName = Value;
    Changed();
}
void TrpFont::SetSize(int Value)
{
    FSize = Value;
    Changed();
}
void TrpFont::SetColor(TrpColor Value)
{
    FColor = Value;
    Changed();
}
void TrpFont::SetStyle(TrpFontStyles Value)
{
    FStyle = Value;
    Changed();
}
void TrpFont::SetCharset(int Value)
{
    FCharset = Value;
    Changed();
}
void TrpFont::Changed()
{
    if (OnChange)
        OnChange();
}
