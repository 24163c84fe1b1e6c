// Enumerations and small value types of the report object model. Kept
// apart from the classes so that code that needs one enum (the printer's
// paper orientation, the progress kinds) does not pull in the object model.
#pragma once

#include "rpUnits.h"

#include <QFlags>

// What the report reports progress for (preparation, export, printing).
enum TrpProgressType { ptRunning, ptExporting, ptPrinting };

enum TrpRestriction {
    rfDontModify = 0x1,
    rfDontSize = 0x2,
    rfDontMove = 0x4,
    rfDontDelete = 0x8,
    rfDontEdit = 0x10
};
Q_DECLARE_FLAGS(TrpRestrictions, TrpRestriction)
enum TrpPrintOnType {
    ptFirstPage = 0x1,
    ptLastPage = 0x2,
    ptOddPages = 0x4,
    ptEvenPages = 0x8,
    ptRepeatedBand = 0x10
};
Q_DECLARE_FLAGS(TrpPrintOnTypes, TrpPrintOnType)
enum TrpVisibilityType { vsPreview = 0x1, vsExport = 0x2, vsPrint = 0x4 };
Q_DECLARE_FLAGS(TrpVisibilityTypes, TrpVisibilityType)
enum TrpFrameType { ftLeft = 0x1, ftRight = 0x2, ftTop = 0x4, ftBottom = 0x8 };
Q_DECLARE_FLAGS(TrpFrameTypes, TrpFrameType)
enum TrpFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TrpFontStyles, TrpFontStyle)
// How the prepared pages treat a component: csPreviewVisible objects are
// copied to the source pages; csDefaultDiff objects are stored with AllDiff
// instead of Diff.
enum TrpComponentStyleFlag {
    csContainer = 0x1,
    csPreviewVisible = 0x2,
    csDefaultDiff = 0x4,
    csHandlesNestedProperties = 0x8
};
Q_DECLARE_FLAGS(TrpComponentStyle, TrpComponentStyleFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TrpRestrictions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TrpPrintOnTypes)
Q_DECLARE_OPERATORS_FOR_FLAGS(TrpVisibilityTypes)
Q_DECLARE_OPERATORS_FOR_FLAGS(TrpFrameTypes)
Q_DECLARE_OPERATORS_FOR_FLAGS(TrpFontStyles)
Q_DECLARE_OPERATORS_FOR_FLAGS(TrpComponentStyle)

// The enumerations of the stored form, each written once: an X-macro lists
// the identifiers in ordinal order, which makes both the enum and the names
// the stored form reads and writes (RP_ENUM_NAMES), so the two cannot drift.
#define RP_ENUM_MEMBER(Name) Name,
#define RP_ENUM_NAME(Name) #Name,
// The identifiers of Enum, for a name table: { RP_ENUM_NAMES(ALIGN) }.
#define RP_ENUM_NAMES(Enum) RP_ENUM_##Enum(RP_ENUM_NAME)

#define RP_ENUM_ALIGN(X) X(baNone) X(baLeft) X(baRight) X(baCenter) X(baWidth) X(baBottom) X(baClient)
enum TrpAlign { RP_ENUM_ALIGN(RP_ENUM_MEMBER) };
#define RP_ENUM_SHIFT_MODE(X) X(smDontShift) X(smAlways) X(smWhenOverlapped)
enum TrpShiftMode { RP_ENUM_SHIFT_MODE(RP_ENUM_MEMBER) };
#define RP_ENUM_STRETCH_MODE(X) X(smDontStretch) X(smActualHeight) X(smMaxHeight)
enum TrpStretchMode { RP_ENUM_STRETCH_MODE(RP_ENUM_MEMBER) };
#define RP_ENUM_FILL_TYPE(X) X(ftBrush) X(ftGradient) X(ftGlass)
enum TrpFillType { RP_ENUM_FILL_TYPE(RP_ENUM_MEMBER) };
#define RP_ENUM_BRUSH_STYLE(X)                                                                               \
    X(bsSolid)                                                                                               \
    X(bsClear) X(bsHorizontal) X(bsVertical) X(bsFDiagonal) X(bsBDiagonal) X(bsCross) X(bsDiagCross)
enum TrpBrushStyle { RP_ENUM_BRUSH_STYLE(RP_ENUM_MEMBER) };
#define RP_ENUM_GRADIENT_STYLE(X)                                                                            \
    X(gsHorizontal) X(gsVertical) X(gsElliptic) X(gsRectangle) X(gsVertCenter) X(gsHorizCenter)
enum TrpGradientStyle { RP_ENUM_GRADIENT_STYLE(RP_ENUM_MEMBER) };
#define RP_ENUM_FILL_ORIENTATION(X) X(foVertical) X(foHorizontal) X(foVerticalMirror) X(foHorizontalMirror)
enum TrpFillOrientation { RP_ENUM_FILL_ORIENTATION(RP_ENUM_MEMBER) };
#define RP_ENUM_FRAME_STYLE(X)                                                                               \
    X(fsSolid) X(fsDash) X(fsDot) X(fsDashDot) X(fsDashDotDot) X(fsDouble) X(fsAltDot) X(fsSquare)
enum TrpFrameStyle { RP_ENUM_FRAME_STYLE(RP_ENUM_MEMBER) };
#define RP_ENUM_HALIGN(X) X(haLeft) X(haRight) X(haCenter) X(haBlock)
enum TrpHAlign { RP_ENUM_HALIGN(RP_ENUM_MEMBER) };
#define RP_ENUM_VALIGN(X) X(vaTop) X(vaBottom) X(vaCenter)
enum TrpVAlign { RP_ENUM_VALIGN(RP_ENUM_MEMBER) };
#define RP_ENUM_FORMAT_KIND(X) X(fkText) X(fkNumeric) X(fkDateTime) X(fkBoolean)
enum TrpFormatKind { RP_ENUM_FORMAT_KIND(RP_ENUM_MEMBER) };
#define RP_ENUM_HYPERLINK_KIND(X)                                                                            \
    X(hkURL) X(hkAnchor) X(hkPageNumber) X(hkDetailReport) X(hkDetailPage) X(hkCustom)
enum TrpHyperlinkKind { RP_ENUM_HYPERLINK_KIND(RP_ENUM_MEMBER) };
#define RP_ENUM_SHAPE_KIND(X)                                                                                \
    X(skRectangle) X(skRoundRectangle) X(skEllipse) X(skTriangle) X(skDiamond) X(skDiagonal1) X(skDiagonal2)
enum TrpShapeKind { RP_ENUM_SHAPE_KIND(RP_ENUM_MEMBER) };
#define RP_ENUM_PRINTER_ORIENTATION(X) X(poPortrait) X(poLandscape)
enum TrpPrinterOrientation { RP_ENUM_PRINTER_ORIENTATION(RP_ENUM_MEMBER) };
#define RP_ENUM_DUPLEX_MODE(X) X(dmNone) X(dmVertical) X(dmHorizontal) X(dmSimplex)
enum TrpDuplexMode { RP_ENUM_DUPLEX_MODE(RP_ENUM_MEMBER) };
#define RP_ENUM_SILENT_MODE(X) X(simMessageBoxes) X(simSilent) X(simReThrow)
enum TrpSilentMode { RP_ENUM_SILENT_MODE(RP_ENUM_MEMBER) };

// A rectangle of report pixels.
struct TrpRect {
    Extended Left = 0, Top = 0, Right = 0, Bottom = 0;
};
