// Prepared pages that draw a line of text each, "Страница N" followed by the
// names a user's log holds, so that what reached a printer can be read back
// from its PDF with poppler-utils.
#pragma once

#include "FakePrintSource.h"

#include <QPainter>

class TTextPrintSource : public TFakePrintSource {
public:
    static QString PageText(int Number)
    {
        return QStringLiteral("Страница %1 «Жигули» №5 & <ВАЗ>").arg(Number);
    }

    void DrawPage(int Index, QPainter* Canvas, long double ScaleX, long double ScaleY, long double OffsetX,
        long double OffsetY) override
    {
        TFakePrintSource::DrawPage(Index, Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
        if (!Canvas)
            return;
        Canvas->save();
        Canvas->translate(double(OffsetX), double(OffsetY));
        Canvas->scale(double(ScaleX), double(ScaleY));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(12); // report pixels, scaled with the page
        Canvas->setFont(font);
        Canvas->drawText(QPointF(96, 96), PageText(Index + 1));
        Canvas->restore();
    }
};
