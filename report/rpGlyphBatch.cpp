#include "rpGlyphBatch.h"

#include "rpGraphicUtils.h"

#include <QGlyphRun>
#include <QPainter>

namespace {
// The innermost active batch of this thread; each links to the one before.
thread_local TrpGlyphBatch* Innermost = nullptr;

// No clip, no window or viewport, fully opaque, painting over: the state
// gathered runs are drawn in.
bool PaintsPlainly(const QPainter& P)
{
    return !P.hasClipping() && !P.viewTransformEnabled() && P.opacity() == 1.0
        && P.compositionMode() == QPainter::CompositionMode_SourceOver;
}
} // namespace

TrpGlyphBatch::TrpGlyphBatch(QPainter* Painter)
    : FPainter(Painter)
{
    // A painter that already clips (a poster sheet's strip) would have to
    // compare clips run by run: its runs are drawn as they come.
    FActive = Painter && Painter->isActive() && rpIsPrinterCanvas(Painter) && !Painter->hasClipping();
    if (FActive) {
        FOuter = Innermost;
        Innermost = this;
    }
}

TrpGlyphBatch::~TrpGlyphBatch()
{
    if (!FActive)
        return;
    Flush();
    Innermost = FOuter;
}

TrpGlyphBatch* TrpGlyphBatch::For(const QPainter* Painter)
{
    for (TrpGlyphBatch* b = Innermost; b; b = b->FOuter)
        if (b->FPainter == Painter)
            return b;
    return nullptr;
}

bool TrpGlyphBatch::Add(const QRawFont& Font, const QColor& Color, const QList<quint32>& Glyphs,
    const QList<QPointF>& Positions, const QRectF& Box)
{
    if (!FActive || !PaintsPlainly(*FPainter) || Glyphs.size() != Positions.size())
        return false;
    const QPainter& p = *FPainter;
    if (Glyphs.isEmpty())
        return true;
    const QTransform transform = p.worldTransform(); // a copy: Flush below may set it
    // Ink may reach beyond the advances and the ascent (slanted letters,
    // accents, marks): an em around the box covers it.
    const qreal em = Font.pixelSize();
    const QRectF box = transform.mapRect(Box.adjusted(-em, -em, em, em));
    Group* group = FindGroup(Font, Color, transform);
    if (MeetsOtherGroup(box, group)) {
        // Drawn after the runs it meets, whatever order the groups take.
        Flush();
        group = nullptr;
    }
    if (!group)
        group = &NewGroup(Font, Color, transform);
    group->Glyphs.append(Glyphs);
    group->Positions.append(Positions);
    group->Bounds = group->Boxes.empty() ? box : group->Bounds.united(box);
    group->Boxes.push_back(box);
    FLastColor = Color;
    return true;
}

bool TrpGlyphBatch::MeetsOtherGroup(const QRectF& Box, const Group* Skip) const
{
    for (size_t i = 0; i < FUsed; ++i) {
        const Group& g = FGroups[i];
        if (&g == Skip || !g.Bounds.intersects(Box))
            continue;
        for (const QRectF& b : g.Boxes)
            if (b.intersects(Box))
                return true;
    }
    return false;
}

TrpGlyphBatch::Group* TrpGlyphBatch::FindGroup(
    const QRawFont& Font, const QColor& Color, const QTransform& Transform)
{
    const auto same
        = [&](const Group& G) { return G.Color == Color && G.Font == Font && G.Transform == Transform; };
    if (FLast < FUsed && same(FGroups[FLast]))
        return &FGroups[FLast];
    for (size_t i = 0; i < FUsed; ++i)
        if (same(FGroups[i])) {
            FLast = i;
            return &FGroups[i];
        }
    return nullptr;
}

TrpGlyphBatch::Group& TrpGlyphBatch::NewGroup(
    const QRawFont& Font, const QColor& Color, const QTransform& Transform)
{
    if (FUsed == FGroups.size())
        FGroups.emplace_back();
    Group& g = FGroups[FUsed];
    g.Font = Font;
    g.Color = Color;
    g.Transform = Transform;
    FLast = FUsed++;
    return g;
}

void TrpGlyphBatch::Flush()
{
    if (FUsed == 0)
        return;
    QPainter& p = *FPainter;
    // Runs were taken only while the painter painted plainly (see Add);
    // whatever clip or other way of painting is set now belongs to what
    // comes next.
    const bool changed = !PaintsPlainly(p);
    if (changed) {
        p.save();
        p.setClipping(false);
        p.setViewTransformEnabled(false);
        p.setOpacity(1.0);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QTransform before = p.worldTransform();
    QTransform at = before;
    for (size_t i = 0; i < FUsed; ++i) {
        Group& g = FGroups[i];
        if (g.Transform != at) {
            p.setWorldTransform(g.Transform);
            at = g.Transform;
        }
        p.setPen(g.Color);
        {
            QGlyphRun run;
            run.setRawFont(g.Font);
            run.setGlyphIndexes(g.Glyphs);
            run.setPositions(g.Positions);
            p.drawGlyphRun(QPointF(0, 0), run);
        } // the lists are no longer shared: clearing keeps their memory
        g.Glyphs.clear();
        g.Positions.clear();
        g.Boxes.clear();
    }
    if (changed)
        p.restore();
    else if (at != before)
        p.setWorldTransform(before);
    p.setPen(FLastColor);
    FUsed = 0;
    FLast = 0;
}
