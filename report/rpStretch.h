// Inside one band: which objects move when an object above them grows (the
// shift tree) and how they move.
#pragma once

#include "rpUnits.h"

#include <memory>
#include <vector>

class TrpBand;
class TrpComponent;
class TrpReportComponent;

// Fills the band's and its objects' ShiftChildren: an object becomes a shift
// child of the nearest objects above it that overlap it horizontally. Does
// nothing when the band's tree is already built (its ShiftChildren is not
// empty). Positions are compared absolutely, so the band's own Top counts.
void rpBuildShiftTree(TrpBand* Band);

// Moves the shift children of Node (the band or one of its objects) by
// their ShiftMode and Offset, then clears their ShiftAmount.
void rpShiftObjects(TrpReportComponent* Node, Extended Offset);

// A band's objects taken out while the band prints in pieces (slices of a
// split, the parts around a subreport printed on it). All keeps them in
// their original order; Show puts a chosen few into the band for one piece.
// The destructor puts the whole list back whatever happened.
class TrpTakenObjects {
public:
    explicit TrpTakenObjects(TrpBand* ABand);
    ~TrpTakenObjects();
    TrpTakenObjects(const TrpTakenObjects&) = delete;
    TrpTakenObjects& operator=(const TrpTakenObjects&) = delete;

    std::vector<TrpComponent*> All() const;
    // The band holds exactly Objects (in that order) until Hide.
    void Show(const std::vector<TrpComponent*>& Objects);
    // Every shown object back in its own place of the pool.
    void Hide();

private:
    TrpBand* FBand;
    std::vector<std::unique_ptr<TrpComponent>> FPool;
    std::vector<std::unique_ptr<TrpComponent>> FShown;
    std::vector<size_t> FShownAt;
};
