// Text for a PDF writer or a printer, gathered over a page and drawn in a
// few glyph runs. Those painters pay for every glyph run (a text object
// with its font and colour written into the page, compressed with it), and
// a report page is hundreds of short runs; gathered by font, colour,
// transform and clip rectangle (a text that does not fit its box) they come
// out in a handful.
//
// What is drawn stays in the order it was drawn:
// - runs are only gathered into different groups when they do not overlap
//   (a run that meets another group's run first draws everything), so the
//   order in which the groups come out cannot matter;
// - nothing else may be drawn while runs are gathered: whoever draws
//   anything but gathered text calls Flush first. The page drawing does so
//   before every object that draws more than its text (TrpView::
//   DrawsOnlyText), a memo before its fill and frame, the text drawing
//   before a run it draws itself (rules, a fallback font, a clip that is no
//   plain rectangle), and the batch itself when it ends, i.e. at the end of
//   each page.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <vector>

class QPainter;

class TrpGlyphBatch {
public:
    // Gathers only on a PDF or printer painter that does not clip; on any
    // other painter the batch takes nothing and runs are drawn as they come.
    explicit TrpGlyphBatch(QPainter* Painter);
    // Draws what is left.
    ~TrpGlyphBatch();
    TrpGlyphBatch(const TrpGlyphBatch&) = delete;
    TrpGlyphBatch& operator=(const TrpGlyphBatch&) = delete;

    // The batch gathering for Painter on this thread, or nullptr.
    static TrpGlyphBatch* For(const QPainter* Painter);

    // Takes a run of Glyphs at Positions (the painter's coordinates) in
    // Font and Color, to be drawn with the painter's present transform and
    // clip rectangle. Box: the run's advances from ascent to descent. False
    // when the run cannot wait (a clip that is not one rectangle on the
    // untransformed page, or painting other than plainly): the caller
    // flushes and draws it itself.
    bool Add(const QRawFont& Font, const QColor& Color, const QList<quint32>& Glyphs,
        const QList<QPointF>& Positions, const QRectF& Box);
    // Draws everything gathered, leaving the painter's state as it was
    // except the pen, which is that of the last run taken (as if it had
    // been drawn at once).
    void Flush();

private:
    struct Group {
        QRawFont Font;
        QColor Color;
        QTransform Transform;
        QRect Clip; // device space; invalid: none
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
        QRectF Bounds; // device space, all of Boxes
        std::vector<QRectF> Boxes; // device space, one per run
    };
    // Groups parked between batches of this thread: a batch lasts one page,
    // and the next page's batch takes over their lists' memory.
    static std::vector<Group>& Spare();
    // Another group than Skip with a run whose box meets Box.
    bool MeetsOtherGroup(const QRectF& Box, const Group* Skip) const;
    // The group in use for these, or nullptr.
    Group* FindGroup(
        const QRawFont& Font, const QColor& Color, const QTransform& Transform, const QRect& Clip);
    // A group in use from now on, empty.
    Group& NewGroup(
        const QRawFont& Font, const QColor& Color, const QTransform& Transform, const QRect& Clip);

    QPainter* FPainter;
    TrpGlyphBatch* FOuter = nullptr; // the batch active before this one
    bool FActive = false;
    // Groups in use come first; the others keep their lists' memory.
    std::vector<Group> FGroups;
    size_t FUsed = 0;
    size_t FLast = 0; // the group of the last run taken
    QColor FLastColor;
};
