// Rectangles built from object bounds, and their overlaps along each axis.
#include "rpRectArea.h"

#include "rpClass.h"

#include <algorithm>

TrpRectArea::TrpRectArea(const TrpComponent& C)
    : X(C.AbsLeft())
    , Y(C.AbsTop())
    , X1(C.AbsLeft() + C.Width())
    , Y1(C.AbsTop() + C.Height())
{
}

// A overlaps this horizontally (vertically) by more than 1e-4 on both sides.
bool TrpRectArea::InterceptsX(const TrpRectArea& A) const
{
    return A.X < X1 - 1e-4L && A.X1 > X + 1e-4L;
}
bool TrpRectArea::InterceptsY(const TrpRectArea& A) const
{
    return A.Y < Y1 - 1e-4L && A.Y1 > Y + 1e-4L;
}

TrpRectArea TrpRectArea::InterceptX(const TrpRectArea& A) const
{
    return { std::max(X, A.X), Y, std::min(X1, A.X1), Y1 };
}

TrpRectArea TrpRectArea::InterceptY(const TrpRectArea& A) const
{
    return { X, std::max(Y, A.Y), X1, std::min(Y1, A.Y1) };
}
