// Bands: the horizontal strips of a page, by kind, and their engine working fields.
#pragma once

#include "Variant.h"
#include "rpDataSetLink.h"
#include "rpFill.h"
#include "rpReportComponent.h"

#include <QString>
#include <memory>
#include <vector>

class TrpChild;
class TrpDataSet;
class TrpMemoView;

// The band kinds by their ordering numbers: the band tree orders a page's
// bands by them, and a detail's number is its master's plus one.
enum TrpBandKind : int {
    bkReportTitle = 0,
    bkReportSummary = 1,
    bkPageHeader = 2,
    bkPageFooter = 3,
    bkHeader = 4,
    bkFooter = 5,
    bkMasterData = 6, // the data bands, 6 to 11, one level each
    bkDetailData = 7,
    bkSubdetailData = 8,
    bkDataBand4 = 9,
    bkDataBand5 = 10,
    bkDataBand6 = 11,
    bkGroupHeader = 12,
    bkGroupFooter = 13,
    bkChild = 14,
    bkColumnHeader = 15,
    bkColumnFooter = 16,
    bkOverlay = 17,
};

class TrpBand : public TrpReportComponent {
    RP_CLASS_INFO
    RP_FIELD(bool, KeepChild, false)
    RP_FIELD(bool, PrintChildIfInvisible, false)
    RP_FIELD(bool, Stretched, false)
    RP_FIELD(bool, AllowSplit, false)
    RP_FIELD(bool, StartNewPage, false)
    RP_FIELD(QString, OutlineText, QString())
    RP_FIELD(bool, Vertical, false)
    RP_FIELD(QString, OnAfterCalcHeight, QString())
public:
    TrpBand();
    ~TrpBand() override;

    TrpChild* Child() const { return FChild; }
    // Refuses a chain that leads back to this band.
    void SetChild(TrpChild* Value);
    TrpCustomFill* Fill() const { return FFill.Get(); }
    TrpFillType FillType() const { return FFill.Kind(); }
    void SetFillType(TrpFillType Value) { FFill.SetKind(Value); }
    void SetFill(const TrpCustomFill& Value) { FFill.Set(Value); }
    TrpFillGap* FillGap() { return &FFillGap; }

    // Ordering number of the band kind (TrpBandKind); 0 for plain and null bands.
    virtual int BandNumber() const { return 0; }
    virtual bool IsNullBand() const { return false; }
    // Gives the band (once) a memo that paints its fill, drawn first.
    void CreateFillMemo();
    TrpMemoView* FillMemo() const { return FFillMemo; }

    void Draw(QPainter*, Extended, Extended, Extended, Extended) override { }

    // Engine working fields.
    std::vector<TrpBand*> SubBands;
    TrpBand* Header = nullptr;
    TrpBand* Footer = nullptr;
    TrpBand* Group = nullptr;
    int LineN = 0;
    int LineThrough = 0;
    int OriginalObjectsCount = -1;
    bool HasVBands = false;
    Extended StretchedHeight = 0;
    // Where the engine placed the band last (its first slice when split).
    Extended PlacedTop = 0;
    bool Overflow = false;

private:
    TrpChild* FChild = nullptr;
    TrpFillSlot FFill;
    TrpFillGap FFillGap;
    TrpMemoView* FFillMemo = nullptr;
};

class TrpDataBand : public TrpBand {
    RP_CLASS_INFO
    // No stored default: always written.
    RP_FIELD(int, RowCount, 0)
    RP_FIELD(QString, Filter, QString())
    RP_FIELD(bool, KeepTogether, false)
    RP_FIELD(bool, KeepHeader, false)
    RP_FIELD(bool, KeepFooter, false)
    RP_FIELD(bool, FooterAfterEach, false)
    RP_FIELD(bool, PrintIfDetailEmpty, false)
    RP_FIELD(int, Columns, 0)
    RP_FIELD(Extended, ColumnWidth, 0)
    RP_FIELD(Extended, ColumnGap, 0)
    RP_FIELD(QString, OnMasterDetail, QString())
public:
    TrpDataSet* DataSet() const { return FDataSet.DataSet(); }
    void SetDataSet(TrpDataSet* Value) { FDataSet.SetDataSet(Value); }
    QString DataSetName() const { return FDataSet.Name(); }
    void SetDataSetName(const QString& Value);

    int CurColumn() const { return FCurColumn; }
    // Moves the band to that column; past the last column means column 1.
    void SetCurColumn(int Value);

    Extended MaxY = 0;
    // Internal virtual data set used when RowCount is set; the data-set
    // bridge owns its kind.
    TrpDataSet* VirtualDataSet = nullptr;

private:
    TrpDataSetLink FDataSet;
    int FCurColumn = 1;
};

#define RP_BAND(Name, Base, Number)                                                                          \
    class Name : public Base {                                                                               \
        RP_CLASS_INFO                                                                                        \
    public:                                                                                                  \
        int BandNumber() const override { return Number; }                                                   \
    };

RP_BAND(TrpMasterData, TrpDataBand, bkMasterData)
RP_BAND(TrpDetailData, TrpDataBand, bkDetailData)
RP_BAND(TrpSubdetailData, TrpDataBand, bkSubdetailData)
RP_BAND(TrpDataBand4, TrpDataBand, bkDataBand4)
RP_BAND(TrpDataBand5, TrpDataBand, bkDataBand5)
RP_BAND(TrpDataBand6, TrpDataBand, bkDataBand6)
RP_BAND(TrpFooter, TrpBand, bkFooter)
RP_BAND(TrpColumnHeader, TrpBand, bkColumnHeader)
RP_BAND(TrpColumnFooter, TrpBand, bkColumnFooter)
RP_BAND(TrpReportTitle, TrpBand, bkReportTitle)
RP_BAND(TrpReportSummary, TrpBand, bkReportSummary)
RP_BAND(TrpChild, TrpBand, bkChild)
#undef RP_BAND

class TrpHeader : public TrpBand {
    RP_CLASS_INFO
    RP_FIELD(bool, ReprintOnNewPage, false)
public:
    int BandNumber() const override { return bkHeader; }
};

class TrpPageHeader : public TrpBand {
    RP_CLASS_INFO
    RP_FIELD(bool, PrintOnFirstPage, true)
public:
    int BandNumber() const override { return bkPageHeader; }
};

class TrpPageFooter : public TrpBand {
    RP_CLASS_INFO
    RP_FIELD(bool, PrintOnFirstPage, true)
    RP_FIELD(bool, PrintOnLastPage, true)
public:
    int BandNumber() const override { return bkPageFooter; }
};

class TrpGroupHeader : public TrpBand {
    RP_CLASS_INFO
    RP_FIELD(QString, Condition, QString())
    RP_FIELD(bool, KeepTogether, false)
    RP_FIELD(bool, ReprintOnNewPage, false)
    RP_FIELD(bool, ResetPageNumbers, false)
    RP_FIELD(bool, DrillDown, false)
    RP_FIELD(bool, ExpandDrillDown, false)
    RP_FIELD(bool, ShowFooterIfDrillDown, false)
    RP_FIELD(QString, DrillName, QString())
public:
    int BandNumber() const override { return bkGroupHeader; }
    QString Diff(const TrpComponent* AComponent) override;
    // The condition's value at the last group break.
    Variant LastValue;
    // Its outline entry is the current level until its footer.
    bool OutlineOpen = false;
};

class TrpGroupFooter : public TrpBand {
    RP_CLASS_INFO
    RP_FIELD(bool, HideIfSingleDataRecord, false)
public:
    int BandNumber() const override { return bkGroupFooter; }
};

class TrpOverlay : public TrpBand {
    RP_CLASS_INFO
    RP_FIELD(bool, PrintOnTop, false)
public:
    int BandNumber() const override { return bkOverlay; }
};

class TrpNullBand : public TrpBand {
    RP_CLASS_INFO
public:
    bool IsNullBand() const override { return true; }
};
