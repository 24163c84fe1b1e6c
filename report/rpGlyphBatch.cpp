#include "rpGlyphBatch.h"

#include "rpGraphicUtils.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRegion>
#include <optional>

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

// The painter's clip when it is one rectangle on the untransformed page
// (a text that does not fit its box); an empty rectangle when the painter
// does not clip; nullopt when it clips otherwise.
std::optional<QRect> ClipRectangle(const QPainter& P)
{
    if (!P.hasClipping())
        return QRect();
    if (!P.worldTransform().isIdentity())
        return std::nullopt;
    const QRegion clip = P.clipRegion();
    if (clip.rectCount() != 1 || clip.boundingRect().isEmpty())
        return std::nullopt;
    return clip.boundingRect();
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
        FGroups.swap(Spare());
    }
}

TrpGlyphBatch::~TrpGlyphBatch()
{
    if (!FActive)
        return;
    Flush();
    Innermost = FOuter;
    // Parked without their fonts, which must not outlive the application.
    for (Group& g : FGroups)
        g.Font = QRawFont();
    if (Spare().empty())
        Spare().swap(FGroups);
}

std::vector<TrpGlyphBatch::Group>& TrpGlyphBatch::Spare()
{
    thread_local std::vector<Group> spare;
    return spare;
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
    if (!FActive || Glyphs.size() != Positions.size())
        return false;
    const QPainter& p = *FPainter;
    const std::optional<QRect> clip = ClipRectangle(p);
    if (!clip || p.viewTransformEnabled() || p.opacity() != 1.0
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (Glyphs.isEmpty())
        return true;
    const QTransform transform = p.worldTransform(); // a copy: Flush below may set it
    // Ink may reach beyond the advances and the ascent (slanted letters,
    // accents, marks): an em around the box covers it; a clip keeps it in.
    const qreal em = Font.pixelSize();
    QRectF box = transform.mapRect(Box.adjusted(-em, -em, em, em));
    if (clip->isValid())
        box &= QRectF(*clip);
    Group* group = FindGroup(Font, Color, transform, *clip);
    if (MeetsOtherGroup(box, group)) {
        // Drawn after the runs it meets, whatever order the groups take.
        Flush();
        group = nullptr;
    }
    if (!group)
        group = &NewGroup(Font, Color, transform, *clip);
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
    const QRawFont& Font, const QColor& Color, const QTransform& Transform, const QRect& Clip)
{
    const auto same = [&](const Group& G) {
        return G.Color == Color && G.Clip == Clip && G.Font == Font && G.Transform == Transform;
    };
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
    const QRawFont& Font, const QColor& Color, const QTransform& Transform, const QRect& Clip)
{
    if (FUsed == FGroups.size())
        FGroups.emplace_back();
    Group& g = FGroups[FUsed];
    g.Font = Font;
    g.Color = Color;
    g.Transform = Transform;
    g.Clip = Clip;
    FLast = FUsed++;
    return g;
}

void TrpGlyphBatch::Flush()
{
    if (FUsed == 0)
        return;
    QPainter& p = *FPainter;
    // Runs were taken only while the painter painted plainly, perhaps
    // clipped to a rectangle (see Add); whatever it has set now belongs to
    // what comes next.
    bool clipped = false;
    for (size_t i = 0; i < FUsed && !clipped; ++i)
        clipped = FGroups[i].Clip.isValid();
    const bool changed = clipped || !PaintsPlainly(p);
    if (changed) {
        p.save();
        p.setClipping(false);
        p.setViewTransformEnabled(false);
        p.setOpacity(1.0);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QTransform before = p.worldTransform();
    QTransform at = before;
    QRect clip;
    for (size_t i = 0; i < FUsed; ++i) {
        Group& g = FGroups[i];
        if (g.Clip != clip) {
            // Clips were taken on the untransformed page only.
            if (g.Clip.isValid()) {
                p.resetTransform();
                at = QTransform();
                p.setClipRect(g.Clip);
            } else
                p.setClipping(false);
            clip = g.Clip;
        }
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
