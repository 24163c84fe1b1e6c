// Memo views: text, rotation, assignment and the nested format and highlight.
#include "rpMemoView.h"

#include "rpAssign.h"
#include "rpClass.h"

TrpCustomMemoView::TrpCustomMemoView()
{
    SetComponentStyle((ComponentStyle() & ~TrpComponentStyle(csDefaultDiff)) | csHandlesNestedProperties);
}
TrpCustomMemoView::~TrpCustomMemoView() = default;

void TrpCustomMemoView::SetText(const QString& Value)
{
    if (Value.isEmpty()) {
        FMemo.clear();
        return;
    }
    // A field's or expression's value is nearly always one line: it becomes
    // the only line as it is, without splitting.
    if (!Value.contains(u'\n') && !Value.contains(u'\r')) {
        if (FOneLine.size() == 1 && FOneLine.isDetached())
            FOneLine.front() = Value;
        else
            FOneLine = QStringList(Value);
        FMemo = FOneLine;
        return;
    }
    QString t = Value;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    FMemo = t.split(u'\n');
}

void TrpCustomMemoView::SetRotation(int Value)
{
    FRotation = Value % 360;
    if (FRotation < 0)
        FRotation += 360;
}

void TrpCustomMemoView::Assign(const TrpComponent& Source, bool CopyData)
{
    TrpView::Assign(Source, CopyData);
    const auto* memo = dynamic_cast<const TrpCustomMemoView*>(&Source);
    if (!memo || memo == this)
        return;
    FFormats.clear();
    for (const auto& f : memo->FFormats) {
        FFormats.push_back(std::make_unique<TrpFormat>());
        rpAssignProps(*FFormats.back(), *f);
    }
    FHighlights.clear();
    for (const auto& h : memo->FHighlights) {
        FHighlights.push_back(std::make_unique<TrpHighlight>());
        rpAssignProps(*FHighlights.back(), *h);
    }
}

TrpFormat* TrpCustomMemoView::DisplayFormat()
{
    if (FFormats.empty())
        FFormats.push_back(std::make_unique<TrpFormat>());
    return FFormats.front().get();
}

TrpHighlight* TrpCustomMemoView::Highlight()
{
    if (FHighlights.empty())
        FHighlights.push_back(std::make_unique<TrpHighlight>());
    return FHighlights.front().get();
}
